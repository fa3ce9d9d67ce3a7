// The operating-system services the engine uses: sleeping, fatal errors, the window message pump,
// threads, the clipboard, the settings store, byte order, the platform's identity and the local
// time. One object, created first at start-up and reached through g_platform; the thread services,
// the loader-thread test and the byte-order helpers may be used from any thread, the rest from the
// main thread.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

class PlatformSystem
{
public:
    PlatformSystem() = default;
    virtual ~PlatformSystem() = default;

    PlatformSystem(const PlatformSystem&) = delete;
    PlatformSystem& operator=(const PlatformSystem&) = delete;

    // Offers to stop when another copy of the program runs; the base does nothing.
    virtual void checkSingleInstance() {}
    // Gives up the processor for ms milliseconds; 0 only yields.
    virtual void sleep(uint32_t ms) = 0;
    // Shows the text in a "Critical Error" box and ends the process with exit code 1.
    [[noreturn]] virtual void fatalError(const char* text) = 0;
    // A modal text question: the answer typed, or defaultAnswer when the question is cancelled or
    // nobody can answer it.
    virtual std::string inputBox(const char* title, const char* question, const std::string& defaultAnswer) = 0;
    // Handles pending window messages; false once a quit message was among them.
    virtual bool pumpMessages() = 0;
    // Called by the "quit" command after it cleared the running flag.
    virtual void afterQuit() = 0;
    // A modal question answered with yes (true) or no.
    virtual bool askYesNo(const char* title, const char* question) = 0;
    // True when the process was asked to end (Ctrl+C, a termination request) and no message pump
    // has taken the request yet; start-up looks between its steps. The base knows of none.
    virtual bool terminationRequested() { return false; }

    // The operating system's settings store. Each returns 0 on success, else an error code, and
    // leaves its out value at "" or 0 on failure.
    enum class RegistryRoot
    {
        CurrentUser,
        LocalMachine
    };
    virtual int writeRegistryString(RegistryRoot root, const char* keyPath, const char* valueName,
                                    const char* text) = 0;
    virtual int readRegistryString(RegistryRoot root, const char* keyPath, const char* valueName,
                                   std::string& text) = 0;
    virtual int readRegistryNumber(RegistryRoot root, const char* keyPath, const char* valueName,
                                   uint32_t& number) = 0;

    // Threads: the resource loader is the program's one worker.
    using ThreadFunction = void (*)(void* argument);
    // A started thread, as joinThread takes it; 0 names none.
    using ThreadHandle = uint64_t;
    // Starts a thread running function(argument); stackSize 0 takes the default. 0 when it could
    // not start. Whoever starts a thread joins it before deleting anything the thread uses.
    virtual ThreadHandle startThread(ThreadFunction function, uint32_t stackSize, void* argument) = 0;
    // Waits until the thread has ended, endThread included, and lets go of it. False for 0, or
    // when the thread could not be waited for.
    virtual bool joinThread(ThreadHandle thread) = 0;
    // Ends the calling thread; called last by a thread started above. The thread's stack unwinds
    // as it ends, so no noexcept function may be on it.
    [[noreturn]] virtual void endThread() = 0;
    // Id of the calling thread; never 0.
    virtual uint32_t currentThreadId() = 0;

    virtual int getProcessPriority() = 0;
    virtual void setProcessPriority(int priority) = 0;

    // Text clipboard. window is the platform's window handle, or null.
    virtual bool copyToClipboard(void* window, const std::string& text, bool asHtml) = 0;
    // Appends the clipboard's text to text; nothing when the clipboard cannot be read.
    virtual void pasteFromClipboard(void* window, std::string& text) = 0;
    // Hands a web or mail address to the desktop's opener (no shell); false when it was refused.
    virtual bool openUrl(const std::string& /*address*/) { return false; }

    virtual bool isWindows() = 0;
    virtual bool isMac() = 0;
    virtual bool isLinux() = 0;

    // Fills every output that is not null: hour on a 12-hour dial (0 becomes 12), minute, second.
    void getLocalTime(int* hour, int* minute, int* second);

    // Resource loader thread: it stores its id when it starts; 0 before.
    void setLoaderThreadId(uint32_t id) { m_loaderThreadId.store(id); }
    uint32_t loaderThreadId() const { return m_loaderThreadId.load(); }
    bool isLoaderThread() { return currentThreadId() == m_loaderThreadId.load(); }

    // Expansion data present: set at start-up when "expansionPresent.txt" exists.
    bool expansionPresent() const { return m_expansionPresent; }
    void setExpansionPresent(bool present) { m_expansionPresent = present; }

    // Byte order. Stored formats are little-endian on every host; these are identities on
    // little-endian hosts and swap bytes on big-endian ones. They are plain functions so that the
    // byte readers and writers work without an installed platform and without a virtual call per
    // value.
    static constexpr bool isBigEndian() { return std::endian::native == std::endian::big; }
    static constexpr uint16_t littleToHostU16(uint16_t value) { return orderU16(value); }
    static constexpr int16_t littleToHostS16(int16_t value) { return int16_t(orderU16(uint16_t(value))); }
    static constexpr uint32_t littleToHostU32(uint32_t value) { return orderU32(value); }
    static constexpr int32_t littleToHostS32(int32_t value) { return int32_t(orderU32(uint32_t(value))); }
    static constexpr uint16_t hostToLittleU16(uint16_t value) { return orderU16(value); }
    static constexpr int16_t hostToLittleS16(int16_t value) { return int16_t(orderU16(uint16_t(value))); }
    static constexpr uint32_t hostToLittleU32(uint32_t value) { return orderU32(value); }
    static constexpr int32_t hostToLittleS32(int32_t value) { return int32_t(orderU32(uint32_t(value))); }
    // Reads a float stored little-endian at bytes (any alignment).
    static float littleToHostFloat(const void* bytes);
    // The word whose in-memory bytes are value stored little-endian.
    static uint32_t hostToLittleFloat(float value) { return orderU32(std::bit_cast<uint32_t>(value)); }
    static double littleToHostDouble(const void* bytes);
    static uint64_t hostToLittleDouble(double value) { return orderU64(std::bit_cast<uint64_t>(value)); }

protected:
    // The local wall-clock time on a 24-hour dial.
    virtual void readLocalClock(int& hour24, int& minute, int& second) = 0;

private:
    static constexpr uint16_t orderU16(uint16_t v) { return isBigEndian() ? __builtin_bswap16(v) : v; }
    static constexpr uint32_t orderU32(uint32_t v) { return isBigEndian() ? __builtin_bswap32(v) : v; }
    static constexpr uint64_t orderU64(uint64_t v) { return isBigEndian() ? __builtin_bswap64(v) : v; }

    std::atomic<uint32_t> m_loaderThreadId{0}; // written by the loader thread, read by any thread
    bool m_expansionPresent = false;           // expansion asset folder holds its marker file
};

// The program's platform; null until the platform layer installs one.
extern PlatformSystem* g_platform;

// "%2d:%02d" with the 12-hour hour and the minute of the local time; "" without a platform.
std::string formatClockTime();
