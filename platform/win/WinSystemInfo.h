// The machine facts of SystemInfo as Linux gives them (processor identification, /proc, sysinfo,
// statvfs, uname, the password database), plus the keyboard repeat timing the input layer reads.
// Made by system creation into g_systemInfo; filled once by logReport; main thread only.
#pragma once

#include "core/SystemInfo.h"

#include <cstdint>
#include <string>

class WinSystemInfo : public SystemInfo
{
public:
    void logReport() override;

    // Processor vendors by the identification's vendor text; -1 for others.
    enum VendorType
    {
        VendorIntel = 0,
        VendorAmd = 2
    };
    static int vendorType(const std::string& vendor);
    // The feature set from the identification words: leaf 1's edx and ecx and leaf 0x80000001's
    // edx (0 when the processor has no such leaf).
    static uint32_t decodeFeatures(int vendor, uint32_t standardEdx, uint32_t standardEcx, uint32_t extendedEdx);

    // Keyboard repeat timing in seconds from the classic settings: delay 0..3, speed 0..31.
    static float repeatDelayFromSetting(int delay) { return 0.25f + 0.75f * float(delay) / 3.0f; }
    static float repeatIntervalFromSetting(int speed) { return 1.0f / (2.5f + 27.5f * float(speed) / 31.0f); }
    float initialRepeatDelay() const { return m_initialRepeatDelay; }
    float repeatInterval() const { return m_repeatInterval; }

    int processorCount() const { return m_processorCount; }
    int processorMegahertz() const { return m_processorMegahertz; }
    const std::string& localeName() const { return m_localeName; }
    const std::string& computerName() const { return m_computerName; }
    const std::string& userName() const { return m_userName; }
    const std::string& homeFolder() const { return m_homeFolder; }
    uint64_t freeDiskBytes() const { return m_freeDiskBytes; }
    uint64_t totalDiskBytes() const { return m_totalDiskBytes; }

private:
    void gatherProcessor();

    // The desktop's usual settings (delay 1, fastest speed); Linux offers no portable query.
    float m_initialRepeatDelay = repeatDelayFromSetting(1); // seconds before the first repeat
    float m_repeatInterval = repeatIntervalFromSetting(31); // seconds between repeats
    int m_processorCount = 0;     // processors online
    int m_processorMegahertz = 0; // clock speed the kernel reports
    std::string m_localeName;     // language and region of the user
    std::string m_computerName;   // host name
    std::string m_userName;       // login name
    std::string m_homeFolder;     // the user's home
    uint64_t m_freeDiskBytes = 0;  // free bytes on the home folder's disk
    uint64_t m_totalDiskBytes = 0; // size of that disk
};
