/*
 * Collects facts about the machine through the host functions and keeps them in members for the
 * report. The control path starts in logReport, which reads the operating system, hands over to
 * gatherProcessor, then takes memory, sound, user and disk facts and calls writeReport once all
 * are stored. For the processor, raw identification registers become a vendor text, the text
 * becomes a table index, and that index decides which rows of the feature table count. Where the
 * identification instruction is unavailable, the kernel's own description supplies the names and
 * no feature is set.
 */
#include "platform/win/WinSystemInfo.h"

#include "platform/host/HostMachine.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Vendor texts of the identification's leaf 0, by vendor type.
constexpr const char* vendorNames[] = {
    "GenuineIntel", "UMC UMC UMC ", "AuthenticAMD", "CyrixInstead", "NexGenDriven",
    "CentaurHauls", "RiseRiseRise", "SiS SiS SiS ", "GenuineTMx86", "Geode by NSC",
};

// Names the register a rule tests, so that the table can stay constant data while decodeFeatures
// supplies the values.
enum class Word
{
    StandardEdx, // leaf 1
    StandardEcx, // leaf 1, second feature word
    ExtendedEdx  // leaf 0x80000001
};

// Restricts a rule to one vendor, because the same bit can stand for different features: bit 19 of
// the standard edx sets feature 4 on Intel and feature 28 on AMD.
enum class Only
{
    AnyVendor,
    Intel,
    Amd
};

struct FeatureRule
{
    int feature; // index in the feature table
    Word word;
    // Shift count within the 32-bit word, so it must stay in 0..31.
    int bit;
    Only vendor;
};

// Where each feature's bit lies; a feature with two rows is set by either.
constexpr FeatureRule featureRules[] = {
    {0, Word::StandardEdx, 0, Only::AnyVendor},  {1, Word::StandardEdx, 23, Only::AnyVendor},
    {1, Word::ExtendedEdx, 22, Only::Amd},       {2, Word::StandardEdx, 25, Only::AnyVendor},
    {3, Word::StandardEdx, 26, Only::AnyVendor}, {4, Word::StandardEdx, 19, Only::Intel},
    {5, Word::ExtendedEdx, 31, Only::Amd},       {6, Word::ExtendedEdx, 30, Only::Amd},
    {7, Word::StandardEdx, 4, Only::AnyVendor},  {8, Word::StandardEdx, 8, Only::AnyVendor},
    {9, Word::StandardEdx, 15, Only::AnyVendor}, {10, Word::StandardEdx, 1, Only::AnyVendor},
    {11, Word::StandardEdx, 2, Only::AnyVendor}, {12, Word::StandardEdx, 3, Only::AnyVendor},
    {13, Word::StandardEdx, 5, Only::AnyVendor}, {14, Word::StandardEdx, 6, Only::AnyVendor},
    {15, Word::StandardEdx, 7, Only::AnyVendor}, {16, Word::StandardEdx, 9, Only::AnyVendor},
    {17, Word::StandardEdx, 11, Only::AnyVendor}, {18, Word::StandardEdx, 12, Only::AnyVendor},
    {19, Word::StandardEdx, 13, Only::AnyVendor}, {20, Word::StandardEdx, 14, Only::AnyVendor},
    {21, Word::StandardEdx, 16, Only::AnyVendor}, {22, Word::StandardEdx, 17, Only::AnyVendor},
    {23, Word::StandardEdx, 24, Only::AnyVendor}, {24, Word::StandardEdx, 21, Only::Intel},
    {25, Word::StandardEdx, 27, Only::Intel},    {26, Word::StandardEdx, 28, Only::Intel},
    {27, Word::StandardEdx, 29, Only::Intel},    {28, Word::StandardEdx, 19, Only::Amd},
    {29, Word::StandardEcx, 0, Only::AnyVendor},
};

// Reads the registers as characters in memory order and cuts at the first zero byte. Without a
// zero byte, find gives npos and substr keeps the whole text, as with a 12-character vendor text
// that fills all three words.
std::string registersText(const uint32_t* words, int count)
{
    std::string text(size_t(count) * 4, '\0');
    std::memcpy(text.data(), words, text.size());
    return text.substr(0, text.find('\0'));
}
}

// The result is the position in vendorNames, so the table's order is fixed by VendorIntel = 0 and
// VendorAmd = 2. The comparison is exact, trailing spaces included.
int WinSystemInfo::vendorType(const std::string& vendor)
{
    for (int type = 0; type < int(std::size(vendorNames)); ++type)
        if (vendor == vendorNames[type])
            return type;
    return -1;
}

// Walks the rule table and sets one result bit per matching rule. An unknown vendor (-1) still
// gets the AnyVendor rows. On AMD, extended bit 22 alone is enough to set feature 1, even when
// standard bit 23 is clear.
uint32_t WinSystemInfo::decodeFeatures(int vendor, uint32_t standardEdx, uint32_t standardEcx, uint32_t extendedEdx)
{
    uint32_t features = 0;
    for (const FeatureRule& rule : featureRules)
    {
        if ((rule.vendor == Only::Intel && vendor != VendorIntel) || (rule.vendor == Only::Amd && vendor != VendorAmd))
            continue;
        const uint32_t word = rule.word == Word::StandardEdx   ? standardEdx
                              : rule.word == Word::StandardEcx ? standardEcx
                                                               : extendedEdx;
        // The unsigned 1u matters for the rule on bit 31, where shifting a signed 1 would reach
        // the sign bit.
        if (word & (1u << rule.bit))
            features |= 1u << rule.feature;
    }
    return features;
}

void WinSystemInfo::gatherProcessor()
{
    m_processorCount = hostProcessorCount();
    // atoi stops at the decimal point, so "2399.998" gives 2399; an empty text gives 0.
    m_processorMegahertz = std::atoi(hostCpuInfoValue("cpu MHz").c_str());

    HostCpuidLeaf leaf;
    if (!hostCpuid(0, leaf))
    {
        // No identification instruction: the kernel's description is all there is.
        m_cpuType = hostCpuInfoValue("vendor_id");
        m_cpuName = hostCpuInfoValue("model name");
        if (m_cpuName.empty())
            m_cpuName = m_cpuType;
        buildFeatureText();
        return;
    }
    // Leaf 0 spreads the vendor text over ebx, edx, ecx in this order; any other order scrambles
    // it and vendorType finds no match.
    const uint32_t vendorWords[3] = {leaf.ebx, leaf.edx, leaf.ecx};
    m_cpuType = registersText(vendorWords, 3);
    const int vendor = vendorType(m_cpuType);

    HostCpuidLeaf standard;
    hostCpuid(1, standard);
    HostCpuidLeaf extendedTop;
    // Leaf 0x80000000 reports in eax the highest extended leaf, which the two conditions below
    // test before asking for more.
    hostCpuid(0x80000000u, extendedTop);
    HostCpuidLeaf extended;
    if (extendedTop.eax > 0x80000000u)
        hostCpuid(0x80000001u, extended);

    // Greater than 0x80000003 means that leaf 0x80000004 exists, the last of the three that
    // together hold the 48-byte brand text.
    if (extendedTop.eax > 0x80000003u)
    {
        uint32_t brand[12] = {};
        for (uint32_t part = 0; part < 3; ++part)
        {
            HostCpuidLeaf piece;
            hostCpuid(0x80000002u + part, piece);
            brand[part * 4 + 0] = piece.eax;
            brand[part * 4 + 1] = piece.ebx;
            brand[part * 4 + 2] = piece.ecx;
            brand[part * 4 + 3] = piece.edx;
        }
        m_cpuName = registersText(brand, 12);
        // Some processors pad the brand text with leading spaces. A text of nothing but spaces is
        // emptied, so the vendor text takes its place below.
        m_cpuName.erase(0, m_cpuName.find_first_not_of(' ') == std::string::npos ? m_cpuName.size()
                                                                                 : m_cpuName.find_first_not_of(' '));
    }
    if (m_cpuName.empty())
        m_cpuName = m_cpuType;

    const uint32_t features = decodeFeatures(vendor, standard.edx, standard.ecx, extended.edx);
    for (int index = 0; index < featureCount; ++index)
        if (features & (1u << index))
            setFeature(index);
    buildFeatureText();
}

void WinSystemInfo::logReport()
{
    m_operatingSystem = hostOperatingSystem();
    if (m_operatingSystem.empty())
        m_operatingSystem = "Unknown";
    gatherProcessor();
    // Shifting by 20 divides by 1048576: 8589934592 bytes become 8192 megabytes.
    m_ramMegabytes = int32_t(hostTotalRamBytes() >> 20);
    m_soundDevices = hostSoundCards();
    m_localeName = hostLocaleName();
    m_computerName = hostComputerName();
    m_userName = hostUserName();
    m_homeFolder = hostHomeFolder();
    // Without a home folder there is no disk to ask about, and both sizes keep their earlier
    // values, 0 at first.
    if (!m_homeFolder.empty())
        hostDiskSpace(m_homeFolder, m_freeDiskBytes, m_totalDiskBytes);
    writeReport();
}
