// Facts about the machine, gathered once at start-up by the platform and written to the log so
// that a user's log.txt describes the computer it came from; also the two window-state flags the
// frame loop, client, input, sound and graphics consult each frame. One object in g_systemInfo;
// main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SystemInfo
{
public:
    SystemInfo() = default;
    virtual ~SystemInfo() = default;

    // Gathers the facts and logs the report (developer level).
    virtual void logReport() = 0;

    // Processor feature table: bit index to name ("FPU", "MMX", ... "SSE3").
    static constexpr int featureCount = 30;
    static const char* featureName(int index);
    void setFeature(int index);
    bool hasFeature(int index) const;
    // Appends the name of every set feature to the features text, in index order, ", " between.
    void buildFeatureText();

    // The facts of the report.
    const std::string& operatingSystem() const { return m_operatingSystem; }
    const std::string& cpuType() const { return m_cpuType; }
    const std::string& cpuName() const { return m_cpuName; }
    const std::string& cpuFeatures() const { return m_cpuFeatures; }
    uint32_t featureSet() const { return m_featureSet; }
    int32_t ramMegabytes() const { return m_ramMegabytes; }
    const std::vector<std::string>& soundDevices() const { return m_soundDevices; }

    // Written by the window's event handling; without a window (or before it is first activated)
    // the game counts as inactive, so an idle frame loop sleeps instead of spinning.
    bool isWindowActive() const { return m_windowActive; }
    void setWindowActive(bool active) { m_windowActive = active; }
    bool isWindowMinimised() const { return m_windowMinimised; }
    void setWindowMinimised(bool minimised) { m_windowMinimised = minimised; }

protected:
    // The six report lines, from the facts as they stand.
    void writeReport() const;

    std::string m_operatingSystem;           // description of the system and its edition
    std::string m_cpuType;                   // processor vendor text
    std::string m_cpuName;                   // processor brand text
    std::string m_cpuFeatures;               // names of the supported features
    uint32_t m_featureSet = 0;               // one bit per entry of the feature table
    int32_t m_ramMegabytes = 0;              // total physical memory in megabytes
    std::vector<std::string> m_soundDevices; // sound output devices; the first is the sound card

private:
    bool m_windowActive = false;    // the window has the input focus
    bool m_windowMinimised = false; // the window is minimised
};

// The program's machine facts; null until system creation makes them.
extern SystemInfo* g_systemInfo;
