/*
 * Gathers facts about the machine by two routes: system calls whose results are converted
 * directly, and text files read whole and then searched line by line. The searches of processor
 * and sound card text are functions of their own that take the text as an argument, so they also
 * work on text from elsewhere. Nothing is kept between calls, and a failed read turns into an
 * empty or zero result instead of an error.
 */
#include "platform/host/HostMachine.h"

#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace
{
std::string readText(const char* path)
{
    std::ifstream file(path);
    if (!file)
        return {};
    std::ostringstream text;
    // Copies until the stream ends instead of asking for the size first, because files under /proc
    // report a size of 0.
    text << file.rdbuf();
    return text.str();
}

std::string trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The value of KEY="value" or KEY=value in an os-release text.
std::string osReleaseValue(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        // The equals sign is part of the comparison, so that VERSION does not match a line
        // starting with VERSION_ID=.
        if (line.compare(0, key.size() + 1, key + "=") != 0)
            continue;
        std::string value = line.substr(key.size() + 1);
        // The size check keeps a lone quote, which is both front and back, from being taken for a
        // pair. Escapes inside the quotes stay as they are.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}
}

bool hostCpuid(uint32_t leaf, HostCpuidLeaf& out)
{
    // Cleared first, so that a false answer leaves zeros and no values of an earlier leaf.
    out = {};
#if defined(__x86_64__) || defined(__i386__)
    unsigned int a = 0, b = 0, c = 0, d = 0;
    // __get_cpuid checks the leaf against the highest one the processor offers.
    if (!__get_cpuid(leaf, &a, &b, &c, &d))
        return false;
    out = {a, b, c, d};
    return true;
#else
    (void)leaf;
    return false;
#endif
}

std::string hostOperatingSystem()
{
    std::string name = osReleaseValue(readText("/etc/os-release"), "PRETTY_NAME");
    utsname kernel{};
    if (uname(&kernel) == 0)
    {
        if (!name.empty())
            name += ", ";
        name += std::string(kernel.sysname) + " " + kernel.release + " " + kernel.machine;
    }
    return name;
}

std::string hostCpuInfoValue(const std::string& key)
{
    return hostCpuInfoValueIn(readText("/proc/cpuinfo"), key);
}

std::string hostCpuInfoValueIn(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t colon = line.find(':');
        // The key is trimmed because the file pads it with tabs before the colon. Only the first
        // colon splits the line, so a value may contain more of them.
        if (colon == std::string::npos || trim(line.substr(0, colon)) != key)
            continue;
        return trim(line.substr(colon + 1));
    }
    return {};
}

int hostProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf answers -1 on failure, which becomes 0 here.
    return count > 0 ? int(count) : 0;
}

uint64_t hostTotalRamBytes()
{
    struct sysinfo facts{};
    if (sysinfo(&facts) != 0)
        return 0;
    // totalram counts units of mem_unit bytes; widening before the multiplication keeps large
    // sizes from overflowing where long has 32 bits.
    return uint64_t(facts.totalram) * facts.mem_unit;
}

std::vector<std::string> hostSoundCards()
{
    return hostSoundCardsIn(readText("/proc/asound/cards"));
}

std::vector<std::string> hostSoundCardsIn(const std::string& text)
{
    // Each card is a line " 0 [ID             ]: driver - Long name", followed by an indented line.
    std::vector<std::string> cards;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        const std::string head = trim(line);
        // A card's line starts with its number, so the indented second line is dropped unless it
        // too begins with a digit and contains "]:".
        if (head.empty() || head[0] < '0' || head[0] > '9' || head.find("]:") == std::string::npos)
            continue;
        // The search starts behind the identifier: "0 [PCH ]: HDA-Intel - HDA Intel PCH" gives
        // "HDA Intel PCH". Without a dash, everything after "]:" is the name.
        const size_t dash = head.find(" - ", head.find("]:"));
        cards.push_back(dash == std::string::npos ? trim(head.substr(head.find("]:") + 2))
                                                  : trim(head.substr(dash + 3)));
    }
    return cards;
}

std::string hostUserName()
{
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name)
        return entry->pw_name;
    return {};
}

std::string hostComputerName()
{
    utsname kernel{};
    return uname(&kernel) == 0 ? std::string(kernel.nodename) : std::string();
}

std::string hostHomeFolder()
{
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

bool hostDiskSpace(const std::string& path, uint64_t& freeBytes, uint64_t& totalBytes)
{
    freeBytes = totalBytes = 0;
    struct statvfs facts{};
    if (statvfs(path.c_str(), &facts) != 0)
        return false;
    // f_bavail leaves out the blocks reserved for the superuser, so free space is what an ordinary
    // user can fill. Both counts are in units of f_frsize.
    freeBytes = uint64_t(facts.f_bavail) * facts.f_frsize;
    totalBytes = uint64_t(facts.f_blocks) * facts.f_frsize;
    return true;
}

std::string hostLocaleName()
{
    // LC_ALL comes first because it overrides the others; a variable set to an empty string counts
    // as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && value[0])
            return value;
    return {};
}
