// A platform for tests that need one installed but no window, thread or clock of the machine: it
// answers every question with "no" or nothing, reads the local clock from its own fields, and ends
// the program on a fatal error. Tests set the expansion flag, the clock and the thread id they need.
#pragma once

#include "core/PlatformSystem.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testing_support
{
class QuietPlatform : public PlatformSystem
{
public:
    void sleep(uint32_t) override {}
    [[noreturn]] void fatalError(const char*) override { std::abort(); }
    bool pumpMessages() override { return true; }
    void afterQuit() override {}
    std::string inputBox(const char*, const char*, const std::string& defaultAnswer) override { return defaultAnswer; }
    bool askYesNo(const char*, const char*) override { return false; }
    int writeRegistryString(RegistryRoot, const char*, const char*, const char*) override { return 2; }
    int readRegistryString(RegistryRoot, const char*, const char*, std::string&) override { return 2; }
    int readRegistryNumber(RegistryRoot, const char*, const char*, uint32_t&) override { return 2; }
    ThreadHandle startThread(ThreadFunction, uint32_t, void*) override { return 0; }
    bool joinThread(ThreadHandle) override { return false; }
    [[noreturn]] void endThread() override { std::abort(); }
    uint32_t currentThreadId() override { return threadId; }
    int getProcessPriority() override { return 0; }
    void setProcessPriority(int) override {}
    bool copyToClipboard(void*, const std::string&, bool) override { return false; }
    void pasteFromClipboard(void*, std::string&) override {}
    bool isWindows() override { return false; }
    bool isMac() override { return false; }
    bool isLinux() override { return true; }

    int clockHour = 0;
    int clockMinute = 0;
    int clockSecond = 0;
    uint32_t threadId = 1;

protected:
    void readLocalClock(int& hour24, int& minute, int& second) override
    {
        hour24 = clockHour;
        minute = clockMinute;
        second = clockSecond;
    }
};

// The same, whose fatal error writes its text to the error stream and ends the program with
// code 1, as a death test expects.
class ExitingPlatform : public QuietPlatform
{
public:
    [[noreturn]] void fatalError(const char* text) override
    {
        std::fprintf(stderr, "%s", text);
        std::fflush(stderr);
        // A death test's child ends here without the exit handlers: the leak check would report
        // what the tests before it left in the process and spoil the text the test compares.
        std::_Exit(1);
    }
};
}
