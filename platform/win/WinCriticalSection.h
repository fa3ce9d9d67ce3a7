// The platform's CriticalSection over the host's recursive mutex: re-entrant for its owning
// thread. Made through CriticalSection::create() once the platform is installed; owned by the
// system that made it; any thread.
#pragma once

#include "core/CriticalSection.h"
#include "platform/host/HostThreads.h"

class WinCriticalSection : public CriticalSection
{
public:
    void lock() override;
    void unlock() override;

    // The factory installed into CriticalSection by the platform.
    static std::unique_ptr<CriticalSection> make();

private:
    HostRecursiveMutex m_mutex; // the host lock
};
