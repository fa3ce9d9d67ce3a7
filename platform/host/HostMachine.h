// Facts about the host machine from Linux: /proc/cpuinfo, /proc/asound/cards, /etc/os-release,
// uname, sysinfo, statvfs, the password database and the processor's identification
// instruction. Each fact is empty or 0 when it cannot be read. Any thread; nothing is cached.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The four registers of one processor identification leaf.
struct HostCpuidLeaf
{
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

// False on processors without the instruction or beyond its highest leaf.
bool hostCpuid(uint32_t leaf, HostCpuidLeaf& out);

// The distribution's name and the kernel, e.g. "Debian GNU/Linux 12 (bookworm), Linux 6.1.0 x86_64".
std::string hostOperatingSystem();
// The value of the first "key : value" line of /proc/cpuinfo with that key.
std::string hostCpuInfoValue(const std::string& key);
// The same, looked up in the given text (the file's contents).
std::string hostCpuInfoValueIn(const std::string& text, const std::string& key);
int hostProcessorCount();
uint64_t hostTotalRamBytes();
// Names of the sound cards, in card order.
std::vector<std::string> hostSoundCards();
// The card names of a /proc/asound/cards text.
std::vector<std::string> hostSoundCardsIn(const std::string& text);
std::string hostUserName();
std::string hostComputerName();
std::string hostHomeFolder();
// Free and total bytes of the file system holding path; false when it cannot be asked.
bool hostDiskSpace(const std::string& path, uint64_t& freeBytes, uint64_t& totalBytes);
// The language and region the user runs under (LC_ALL, LC_MESSAGES or LANG), e.g. "en_GB.UTF-8".
std::string hostLocaleName();
