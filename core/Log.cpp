#include "core/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
std::atomic<LogSink> installedSink{nullptr};
}

void setLogSink(LogSink sink)
{
    installedSink.store(sink);
}

void logPrint(int level, const char* format, ...)
{
    // Size the buffer from vsnprintf's own result so that nothing is ever cut.
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (needed > 0)
    {
        std::vector<char> buffer(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(needed));
    }
    va_end(args);

    if (LogSink sink = installedSink.load())
        sink(level, text.c_str());
    else
        std::fputs(text.c_str(), stderr);
}
