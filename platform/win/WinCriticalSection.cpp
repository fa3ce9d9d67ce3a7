/*
 * Passes lock and unlock straight to the host mutex; make() builds a fresh one.
 */
#include "platform/win/WinCriticalSection.h"

void WinCriticalSection::lock()
{
    m_mutex.lock();
}

void WinCriticalSection::unlock()
{
    m_mutex.unlock();
}

std::unique_ptr<CriticalSection> WinCriticalSection::make()
{
    return std::make_unique<WinCriticalSection>();
}
