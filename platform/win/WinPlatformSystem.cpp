#include "platform/win/WinPlatformSystem.h"

#include "core/Log.h"
#include "platform/host/HostClock.h"
#include "platform/host/HostDialogs.h"
#include "platform/host/HostThreads.h"
#include "platform/win/WinCriticalSection.h"

#include "core/Log.h"
#include "core/StringUtil.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// The name the single-instance claim goes by.
constexpr const char* instanceLockName = "TolvEnvoyOnlyOnce";
constexpr const char* instancePrompt = "Tolv Envoy might already have a copy running, continue?";

// This host has no settings store of the operating system: every access reports "not found".
constexpr int registryNotFound = 2;
}

WinPlatformSystem::WinPlatformSystem(PlatformDialogs dialogs) : m_dialogs(dialogs)
{
}

WinPlatformSystem::~WinPlatformSystem() = default;

void WinPlatformSystem::checkSingleInstance()
{
    const std::string folder =
        m_instanceLockFolder.empty() ? HostInstanceLock::defaultFolder() : m_instanceLockFolder;
    const HostInstanceLock::Claim claim = m_instanceLock.acquire(folder, instanceLockName);
    if (claim == HostInstanceLock::Claim::Taken)
        return;

    // A folder the game cannot write (read-only, or XDG_DATA_HOME naming a file) is the likelier
    // reason, and nothing will be saved: the user hears of it before the question.
    if (claim == HostInstanceLock::Claim::CannotWrite)
    {
        const std::string problem = formatString("Can't write to %s", folder.c_str());
        logPrint(LogError, "%s\n", problem.c_str());
        HostDialogResult shown = HostDialogResult::Unavailable;
        if (m_dialogs == PlatformDialogs::Show)
            shown = hostShowError("Possible Error", problem.c_str());
        if (shown == HostDialogResult::Unavailable)
            std::fprintf(stderr, "%s\n", problem.c_str());
    }

    HostDialogResult answer = HostDialogResult::Unavailable;
    if (m_dialogs == PlatformDialogs::Show)
        answer = hostAskOkCancel("Possible Error", instancePrompt);
    if (answer == HostDialogResult::Declined)
    {
        std::fflush(nullptr);
        std::_Exit(1);
    }
    // Nobody can answer without a display: say so and run alongside the other copy.
    if (answer == HostDialogResult::Unavailable)
        std::fprintf(stderr, "%s\n", instancePrompt);
}

bool WinPlatformSystem::terminationRequested()
{
    return hostQuitRequested();
}

void WinPlatformSystem::sleep(uint32_t ms)
{
    // A quit signal cuts a sleep short, so that the next frame sees it; once the quit is seen,
    // sleeps only yield.
    if (m_quitting && ms > 0)
        return;
    hostIdleWait(ms);
}

void WinPlatformSystem::fatalError(const char* text)
{
    const char* shown = text ? text : "";
    // Standard error first: a box on a display nobody watches (a virtual one) would keep the
    // reason hidden while it waits.
    std::fprintf(stderr, "Critical Error: %s\n", shown);
    std::fflush(stderr);
    if (m_dialogs == PlatformDialogs::Show)
        hostShowError("Critical Error", shown);
    // End at once: the other systems may be half built, and the loader thread may still run, so
    // no destructor of a global may run after this point.
    std::fflush(nullptr);
    std::_Exit(1);
}

std::string WinPlatformSystem::inputBox(const char* title, const char* question, const std::string& defaultAnswer)
{
    const char* name = title ? title : "";
    const char* text = question ? question : "";
    if (m_dialogs == PlatformDialogs::Show)
    {
        std::string typed;
        const HostDialogResult result = hostAskText(name, text, defaultAnswer, typed);
        if (result == HostDialogResult::Accepted)
            return typed;
        if (result == HostDialogResult::Declined)
            return defaultAnswer;
    }
    // No box: a user at a terminal answers there; an empty line keeps the default. Neither the
    // default nor the answer is shown or logged, since either may be a password.
    std::string line;
    const std::string prompt = std::string(name) + ": " + text + " ";
    if (hostReadTerminalLine(prompt.c_str(), line))
    {
        logPrint(LogNormal, "No display for the question \"%s\": answered on the terminal\n", name);
        return line.empty() ? defaultAnswer : line;
    }
    logPrint(LogWarning, "No display for the question \"%s\": its default answer is taken\n", name);
    return defaultAnswer;
}

bool WinPlatformSystem::askYesNo(const char* title, const char* question)
{
    const char* name = title ? title : "";
    if (m_dialogs == PlatformDialogs::Show)
    {
        const HostDialogResult result = hostAskYesNo(name, question ? question : "");
        if (result != HostDialogResult::Unavailable)
            return result == HostDialogResult::Accepted;
    }
    logPrint(LogWarning, "No display for the question \"%s\": answered no\n", name);
    return false;
}

bool WinPlatformSystem::pumpMessages()
{
    const bool running = hostPumpEvents(m_windowProcedure);
    if (!running)
        m_quitting = true;
    return running;
}

int WinPlatformSystem::writeRegistryString(RegistryRoot, const char*, const char*, const char*)
{
    return registryNotFound;
}

int WinPlatformSystem::readRegistryString(RegistryRoot, const char*, const char*, std::string& text)
{
    text.clear();
    return registryNotFound;
}

int WinPlatformSystem::readRegistryNumber(RegistryRoot, const char*, const char*, uint32_t& number)
{
    number = 0;
    return registryNotFound;
}

PlatformSystem::ThreadHandle WinPlatformSystem::startThread(ThreadFunction function, uint32_t stackSize,
                                                           void* argument)
{
    return hostStartThread(function, stackSize, argument);
}

bool WinPlatformSystem::joinThread(ThreadHandle thread)
{
    return hostJoinThread(thread);
}

void WinPlatformSystem::endThread()
{
    hostEndThread();
}

uint32_t WinPlatformSystem::currentThreadId()
{
    return hostCurrentThreadId();
}

int WinPlatformSystem::getProcessPriority()
{
    return hostGetProcessPriority();
}

void WinPlatformSystem::setProcessPriority(int priority)
{
    hostSetProcessPriority(priority);
}

bool WinPlatformSystem::copyToClipboard(void*, const std::string& text, bool)
{
    // SDL offers only the text flavour; HTML goes there unchanged, as the caller built it.
    return hostSetClipboardText(text);
}

bool WinPlatformSystem::openUrl(const std::string& address)
{
    return hostOpenUrl(address);
}

void WinPlatformSystem::pasteFromClipboard(void*, std::string& text)
{
    hostGetClipboardText(text);
}

void WinPlatformSystem::readLocalClock(int& hour24, int& minute, int& second)
{
    hostLocalTime(hour24, minute, second);
}

void installHostPlatform(PlatformDialogs dialogs)
{
    delete g_platform;
    g_platform = new WinPlatformSystem(dialogs);
    CriticalSection::setFactory(&WinCriticalSection::make);
}

void uninstallHostPlatform()
{
    CriticalSection::setFactory(nullptr);
    delete g_platform;
    g_platform = nullptr;
}
