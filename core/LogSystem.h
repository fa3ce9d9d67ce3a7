// The log of the program: normal and developer text go to the debug system at levels 0 and 1.
// One object, made by the application's system creation and reached through g_logSystem; any
// thread that may print.
#pragma once

#include "core/LogSystemBase.h"

class LogSystem : public LogSystemBase
{
public:
    void print(const std::string& text) override;
    void printDeveloper(const std::string& text) override;
};

// The global log; null before system creation and after shutdown.
extern LogSystemBase* g_logSystem;
