#include "core/CriticalSection.h"

#include "core/MemorySystem.h"

#include <atomic>
#include <mutex>

namespace
{
// The lock made while no platform is installed.
class StandardCriticalSection : public CriticalSection
{
public:
    void lock() override { m_mutex.lock(); }
    void unlock() override { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex; // re-entrant for its owning thread
};

std::atomic<CriticalSection::Factory> installedFactory{nullptr};
}

std::unique_ptr<CriticalSection> CriticalSection::create()
{
    if (Factory factory = installedFactory.load())
        return factory();
    return std::make_unique<StandardCriticalSection>();
}

void CriticalSection::setFactory(Factory factory)
{
    installedFactory.store(factory);
}

CriticalSectionLock::CriticalSectionLock(CriticalSection* section) : m_section(section)
{
    if (m_section)
        m_section->lock();
}

CriticalSectionLock::~CriticalSectionLock()
{
    if (m_section)
        m_section->unlock();
}

// Keeps the allocator, and with it the replaced global operators, in every program that links this.
[[gnu::used]] static const void* const keepAllocator = &g_memorySystemAnchor;
