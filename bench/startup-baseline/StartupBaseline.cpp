// The floor the game's start-up is measured against: a program that loads the shared libraries the
// game loads and opens the sound device, as the game's sound start does, then says so on standard
// output and ends. The libraries are the ones the game's own program names (its DT_NEEDED list,
// read from the file given as the argument), loaded in that order with their dependencies, so the
// two load exactly the same set. bench/app times both from the same start.
#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>
#include <elf.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The names in the DT_NEEDED entries of a 64-bit ELF program.
std::vector<std::string> neededLibraries(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    if (bytes.size() < sizeof(Elf64_Ehdr))
        return names;
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shoff + uint64_t(header.e_shnum) * sizeof(Elf64_Shdr) > bytes.size())
        return names;
    auto section = [&](std::size_t index) {
        Elf64_Shdr shdr;
        std::memcpy(&shdr, bytes.data() + header.e_shoff + index * sizeof(Elf64_Shdr), sizeof shdr);
        return shdr;
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i)
    {
        const Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC || dynamic.sh_link >= header.e_shnum)
            continue;
        const Elf64_Shdr strings = section(dynamic.sh_link);
        for (uint64_t at = dynamic.sh_offset; at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size &&
                                              at + sizeof(Elf64_Dyn) <= bytes.size();
             at += sizeof(Elf64_Dyn))
        {
            Elf64_Dyn entry;
            std::memcpy(&entry, bytes.data() + at, sizeof entry);
            if (entry.d_tag == DT_NEEDED && strings.sh_offset + entry.d_un.d_val < bytes.size())
                names.emplace_back(bytes.data() + strings.sh_offset + entry.d_un.d_val);
        }
    }
    return names;
}
}

int main(int argc, char** argv)
{
    if (argc > 1)
        for (const std::string& name : neededLibraries(argv[1]))
            if (!dlopen(name.c_str(), RTLD_NOW | RTLD_GLOBAL))
                std::fprintf(stderr, "%s\n", dlerror());
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    if (context)
        alcMakeContextCurrent(context);
    std::puts(context ? "ready" : "no sound device");
    std::fflush(stdout);
    if (context)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device)
        alcCloseDevice(device);
    return context ? 0 : 1;
}
