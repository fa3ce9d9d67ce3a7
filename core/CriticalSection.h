// The program's one lock type: a re-entrant lock whose holder may take it again and must release
// it as often as it took it. Each owning system (log, file system, resources, graphics) keeps its
// own instance; any thread may lock and unlock. The platform installs the factory that makes them.
#pragma once

#include <memory>

class CriticalSection
{
public:
    virtual ~CriticalSection() = default;

    virtual void lock() = 0;
    virtual void unlock() = 0;

    // Makes a lock of the installed platform; before a platform has installed its factory (tools,
    // tests that need no platform) a lock over the standard library's recursive mutex is made, so
    // that core systems never face a missing lock.
    static std::unique_ptr<CriticalSection> create();

    using Factory = std::unique_ptr<CriticalSection> (*)();
    // Installs the platform's factory; null restores the standard-library lock.
    static void setFactory(Factory factory);
};

// Holds a critical section for the life of a scope. A null lock is accepted and ignored, so that a
// system can guard its work before its lock exists.
class CriticalSectionLock
{
public:
    explicit CriticalSectionLock(CriticalSection* section);
    explicit CriticalSectionLock(CriticalSection& section) : CriticalSectionLock(&section) {}
    ~CriticalSectionLock();

    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection* m_section; // the held lock, or null
};
