// Threads, sleeping, process priority and the recursive mutex of the host (POSIX). Free functions
// for the platform layer above; every function may be called from any thread.
#pragma once

#include <cstdint>
#include <mutex>

using HostThreadFunction = void (*)(void* argument);

// Starts a joinable thread running function(argument) and returns its handle, 0 when it could not
// start. stackSize 0 takes the default size; a smaller request than the default is raised to it,
// as sanitizer builds need deep stacks.
uint64_t hostStartThread(HostThreadFunction function, uint32_t stackSize, void* argument);
// Waits for a thread of hostStartThread to end and frees it; false for 0 or a failed wait.
bool hostJoinThread(uint64_t thread);
// Ends the calling thread, unwinding its stack.
[[noreturn]] void hostEndThread();
// The kernel's id of the calling thread (never 0).
uint32_t hostCurrentThreadId();
// Sleeps ms milliseconds; 0 yields the processor.
void hostSleep(uint32_t ms);

// The nice value of the process, and a request to change it (refused quietly without privilege).
int hostGetProcessPriority();
void hostSetProcessPriority(int priority);

// A lock its owning thread may take again; unlocked as often as it was locked.
class HostRecursiveMutex
{
public:
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex; // the POSIX recursive mutex underneath
};
