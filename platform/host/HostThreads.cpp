/*
 * Wraps POSIX threads, the scheduler and the nice value in free functions that keep no state
 * between calls. A thread's handle is its pthread_t widened to 64 bits, with 0 standing for a
 * failed start, which hostJoinThread turns away. A new thread gets its function and argument
 * through a heap block, which passes to the thread once it has been created.
 */
#include "platform/host/HostThreads.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace
{
// Smallest stack given to a thread: the default of the C library's threads.
constexpr size_t minimumStackBytes = 8u << 20;

struct ThreadStart
{
    HostThreadFunction function;
    void* argument;
};

void* threadEntry(void* startBlock)
{
    // Copied and freed before the call, as the function may leave through hostEndThread and never
    // return here.
    ThreadStart start = *static_cast<ThreadStart*>(startBlock);
    delete static_cast<ThreadStart*>(startBlock);
    start.function(start.argument);
    return nullptr;
}
}

uint64_t hostStartThread(HostThreadFunction function, uint32_t stackSize, void* argument)
{
    static_assert(sizeof(pthread_t) <= sizeof(uint64_t), "a thread handle must hold a pthread_t");
    if (!function)
        return 0;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return 0;
    pthread_attr_setstacksize(&attributes, std::max<size_t>(stackSize, minimumStackBytes));
    auto* start = new ThreadStart{function, argument};
    pthread_t thread;
    const int result = pthread_create(&thread, &attributes, threadEntry, start);
    pthread_attr_destroy(&attributes);
    if (result != 0)
    {
        // No thread exists to free the block, so it still belongs to this function.
        delete start;
        return 0;
    }
    return static_cast<uint64_t>(thread);
}

bool hostJoinThread(uint64_t thread)
{
    if (thread == 0)
        return false;
    return pthread_join(static_cast<pthread_t>(thread), nullptr) == 0;
}

void hostEndThread()
{
    pthread_exit(nullptr);
}

uint32_t hostCurrentThreadId()
{
    return static_cast<uint32_t>(gettid());
}

void hostSleep(uint32_t ms)
{
    if (ms == 0)
        sched_yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int hostGetProcessPriority()
{
    // -1 is also a valid nice value, so errno tells a failure apart.
    errno = 0;
    const int value = getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? value : 0;
}

void hostSetProcessPriority(int priority)
{
    setpriority(PRIO_PROCESS, 0, priority);
}
