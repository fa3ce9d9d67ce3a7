// The log interface every system may call: normal text and developer text. The base does nothing;
// LogSystem hands both to the debug system. One object, reached through g_logSystem; any thread
// that may print.
#pragma once

#include <string>

class LogSystemBase
{
public:
    virtual ~LogSystemBase() = default;

    // Called once during start-up.
    virtual void startup() {}
    virtual void print(const std::string& text) { (void)text; }
    virtual void printDeveloper(const std::string& text) { (void)text; }
    // A third text channel no system uses.
    virtual void printOther(const std::string& text) { (void)text; }
};
