#include "core/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace
{
std::atomic<LogSink> installedSink{nullptr};

// The texts of the living secret masks; the count lets a line pass without the lock when none is.
std::mutex maskLock;
std::vector<std::string> maskedTexts;
std::atomic<size_t> maskedCount{0};
}

LogSecretMask::LogSecretMask(const std::vector<std::string>& texts) : firstIndex(std::string::npos)
{
    // Nearly every command line has nothing to hide; those take no lock.
    if (texts.empty())
        return;
    std::lock_guard<std::mutex> hold(maskLock);
    firstIndex = maskedTexts.size();
    for (const std::string& text : texts)
        if (!text.empty())
            maskedTexts.push_back(text);
    maskedCount = maskedTexts.size();
}

LogSecretMask::~LogSecretMask()
{
    if (firstIndex == std::string::npos)
        return;
    std::lock_guard<std::mutex> hold(maskLock);
    if (firstIndex < maskedTexts.size())
        maskedTexts.resize(firstIndex);
    maskedCount = maskedTexts.size();
}

void maskLoggedSecrets(std::string& line)
{
    if (maskedCount.load() == 0)
        return;
    std::lock_guard<std::mutex> hold(maskLock);
    for (const std::string& text : maskedTexts)
    {
        // One left-to-right pass per text: the mask never holds the text it replaces again.
        std::string shown;
        size_t from = 0;
        for (size_t at = line.find(text); at != std::string::npos; at = line.find(text, from))
        {
            shown.append(line, from, at - from);
            shown += "****";
            from = at + text.size();
        }
        if (from == 0)
            continue;
        shown.append(line, from, std::string::npos);
        line = std::move(shown);
    }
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
    {
        sink(level, text.c_str());
        return;
    }
    maskLoggedSecrets(text);
    std::fputs(text.c_str(), stderr);
}
