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
    ThreadStart start = *static_cast<ThreadStart*>(startBlock);
    delete static_cast<ThreadStart*>(startBlock);
    start.function(start.argument);
    return nullptr;
}
}

bool hostStartThread(HostThreadFunction function, uint32_t stackSize, void* argument)
{
    if (!function)
        return false;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attributes, std::max<size_t>(stackSize, minimumStackBytes));
    auto* start = new ThreadStart{function, argument};
    pthread_t thread;
    const int result = pthread_create(&thread, &attributes, threadEntry, start);
    pthread_attr_destroy(&attributes);
    if (result != 0)
    {
        delete start;
        return false;
    }
    return true;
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
    errno = 0;
    const int value = getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? value : 0;
}

void hostSetProcessPriority(int priority)
{
    setpriority(PRIO_PROCESS, 0, priority);
}
