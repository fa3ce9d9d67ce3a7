// Collects the log lines printed while it lives, for tests that check the system's own messages.
// One at a time; main thread only.
#pragma once

#include "core/Log.h"

#include <string>
#include <vector>

class CapturedLog
{
public:
    struct Line
    {
        int level;
        std::string text;
    };

    CapturedLog()
    {
        current() = this;
        setLogSink(&CapturedLog::receive);
    }
    ~CapturedLog()
    {
        setLogSink(nullptr);
        current() = nullptr;
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    std::string text() const
    {
        std::string all;
        for (const Line& line : lines_)
            all += line.text;
        return all;
    }
    bool contains(const std::string& part) const { return text().find(part) != std::string::npos; }
    // The warning and error lines, joined.
    std::string complaints() const
    {
        std::string all;
        for (const Line& line : lines_)
            if (line.level >= LogWarning)
                all += line.text;
        return all;
    }
    void clear() { lines_.clear(); }

private:
    static CapturedLog*& current()
    {
        static CapturedLog* active = nullptr;
        return active;
    }
    static void receive(int level, const char* text)
    {
        if (current())
            current()->lines_.push_back({level, text});
    }

    std::vector<Line> lines_; // in printing order
};
