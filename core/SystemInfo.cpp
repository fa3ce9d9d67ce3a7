/*
 * Keeps processor features as bits of one number, turns them into a readable list and logs the
 * gathered facts. Set the features first, then build the text, then write the report, because each
 * step reads only what is already stored.
 */
#include "core/SystemInfo.h"

#include "core/Log.h"

SystemInfo* g_systemInfo = nullptr;

namespace
{
constexpr const char* featureNames[SystemInfo::featureCount] = {
    "FPU",  "MMX",  "SSE",  "SSE2", "CLFL", "3DNOW", "3DNOW+", "TSC",   "CX8",  "CMOV",
    "VME",  "DE",   "PSE",  "MSR",  "PAE",  "MCE",   "APIC",   "SEP",   "MTRR", "PGE",
    "MCA",  "PAT",  "PSE36", "FXSR", "DTES", "SS",   "HTT",    "TM1",   "MP",   "SSE3",
};
}

const char* SystemInfo::featureName(int index)
{
    return index >= 0 && index < featureCount ? featureNames[index] : "";
}

void SystemInfo::setFeature(int index)
{
    // The check also keeps the shift below the 32 bits of the set; index 3 (SSE2) sets the value
    // 8.
    if (index >= 0 && index < featureCount)
        m_featureSet |= 1u << index;
}

bool SystemInfo::hasFeature(int index) const
{
    return index >= 0 && index < featureCount && (m_featureSet & (1u << index)) != 0;
}

void SystemInfo::buildFeatureText()
{
    // Bits 0 and 2 alone give "FPU, SSE". Call once, since a second call appends the list again.
    bool first = true;
    for (int index = 0; index < featureCount; ++index)
    {
        if (!hasFeature(index))
            continue;
        if (!first)
            m_cpuFeatures += ", ";
        m_cpuFeatures += featureNames[index];
        first = false;
    }
}

void SystemInfo::writeReport() const
{
    logPrint(LogDeveloper, "OS: %s\n", m_operatingSystem.c_str());
    logPrint(LogDeveloper, "CPU Type: %s\n", m_cpuType.c_str());
    logPrint(LogDeveloper, "CPU Name: %s\n", m_cpuName.c_str());
    logPrint(LogDeveloper, "CPU Features: %s\n", m_cpuFeatures.c_str());
    logPrint(LogDeveloper, "Sound card: %s\n", m_soundDevices.empty() ? "" : m_soundDevices.front().c_str());
    logPrint(LogDeveloper, "RAM: %d MByte!\n", m_ramMegabytes);
}
