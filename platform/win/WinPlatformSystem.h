// The platform services over the host layer (SDL2 and POSIX): single-instance check, sleep, the
// fatal-error box, the event pump, threads, priority, clipboard and the platform queries. One
// object in g_platform, installed first at start-up by installHostPlatform and deleted among the
// last systems. Main thread only, except the thread services.
#pragma once

#include "core/PlatformSystem.h"
#include "platform/host/HostEvents.h"
#include "platform/host/HostInstanceLock.h"

#include <atomic>
#include <string>

// Whether the platform may open modal boxes. Tests and unattended runs suppress them: the texts
// then go to standard error (or the terminal) and the program acts as on a machine without a
// display.
enum class PlatformDialogs
{
    Show,
    Suppress
};

class WinPlatformSystem : public PlatformSystem
{
public:
    explicit WinPlatformSystem(PlatformDialogs dialogs = PlatformDialogs::Show);
    ~WinPlatformSystem() override;

    void checkSingleInstance() override;
    void sleep(uint32_t ms) override;
    [[noreturn]] void fatalError(const char* text) override;
    // A box of our own where a display exists; else a line read from standard input when it is a
    // terminal, else the default answer. Without a box, one log line says what happened.
    std::string inputBox(const char* title, const char* question, const std::string& defaultAnswer) override;
    bool pumpMessages() override;
    // After a quit (the command, a quit message or Ctrl+C) sleeps no longer wait: the frame that
    // saw it reaches its sleep and goes on to shutdown at once.
    void afterQuit() override { m_quitting = true; }
    // A Yes/No box where a display exists; else no, with a log line.
    bool askYesNo(const char* title, const char* question) override;
    bool terminationRequested() override;

    int writeRegistryString(RegistryRoot root, const char* keyPath, const char* valueName,
                            const char* text) override;
    int readRegistryString(RegistryRoot root, const char* keyPath, const char* valueName,
                           std::string& text) override;
    int readRegistryNumber(RegistryRoot root, const char* keyPath, const char* valueName,
                           uint32_t& number) override;

    ThreadHandle startThread(ThreadFunction function, uint32_t stackSize, void* argument) override;
    bool joinThread(ThreadHandle thread) override;
    [[noreturn]] void endThread() override;
    uint32_t currentThreadId() override;

    int getProcessPriority() override;
    void setProcessPriority(int priority) override;

    bool copyToClipboard(void* window, const std::string& text, bool asHtml) override;
    void pasteFromClipboard(void* window, std::string& text) override;
    bool openUrl(const std::string& address) override;

    bool isWindows() override { return false; }
    bool isMac() override { return false; }
    bool isLinux() override { return true; }

    // The game window's procedure: receives every event the message pump takes.
    void setWindowProcedure(HostEventHandler procedure) { m_windowProcedure = procedure; }
    // Tests and unattended runs switch the boxes off after system creation made the platform.
    void setDialogs(PlatformDialogs dialogs) { m_dialogs = dialogs; }
    // Folder of the single-instance lock file; the user folder unless set (tests).
    void setInstanceLockFolder(const std::string& folder) { m_instanceLockFolder = folder; }

protected:
    void readLocalClock(int& hour24, int& minute, int& second) override;

private:
    PlatformDialogs m_dialogs;              // whether boxes may be shown
    HostInstanceLock m_instanceLock;        // held from the single-instance check to destruction
    std::string m_instanceLockFolder;       // where the lock file lives; "" = the user folder
    HostEventHandler m_windowProcedure = nullptr; // receiver of pumped events, or null
    std::atomic<bool> m_quitting{false};    // a quit was seen: sleeps return at once
};

// Makes a WinPlatformSystem the program's platform (deleting any previous one) and installs its
// critical sections as the ones CriticalSection::create() makes.
void installHostPlatform(PlatformDialogs dialogs = PlatformDialogs::Show);
// Deletes the installed platform and restores the standard-library critical sections.
void uninstallHostPlatform();
