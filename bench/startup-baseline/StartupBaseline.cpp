// The floor the game's start-up is measured against: a program that does what the platform
// unavoidably does for the game's window and nothing of the game's own. It loads the shared
// libraries the game loads, opens a window on the display with the OpenGL context the game asks for
// (a compatibility context, double-buffered, 8 bits a colour, 24 depth and 8 stencil bits, no
// multisampling: the game's settings by default) and opens the sound device, as the game's sound
// start does, then says so on standard output and ends. The libraries are the ones the game's own
// program names (its DT_NEEDED list, read from the file given as the argument), loaded in that
// order with their dependencies, so the two load exactly the same set. bench/app times both from
// the same start. With "--until-interrupted" after the program it stays until Ctrl+C (SIGINT) or
// 30 s, then closes the sound device, the context and the window and ends: the floor of the
// game's stop, timed the same way.
#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>
#include <csignal>
#include <ctime>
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
    // Ctrl+C is taken by the wait below, not by a handler: it is blocked before any thread starts,
    // so every thread inherits that (SDL's own handler would otherwise turn it into an event).
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
    const bool untilInterrupted = argc > 2 && std::strcmp(argv[2], "--until-interrupted") == 0;
    if (argc > 1)
        for (const std::string& name : neededLibraries(argv[1]))
            if (!dlopen(name.c_str(), RTLD_NOW | RTLD_GLOBAL))
                std::fprintf(stderr, "%s\n", dlerror());
    // The game's window: its default size, shown, with the context current on this thread.
    SDL_Window* window = nullptr;
    SDL_GLContext glContext = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
    {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window = SDL_CreateWindow("Tolv Envoy", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (window)
            glContext = SDL_GL_CreateContext(window);
    }
    if (!glContext)
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    if (context)
        alcMakeContextCurrent(context);
    std::puts(!glContext ? "no window" : context ? "ready" : "no sound device");
    std::fflush(stdout);
    if (untilInterrupted)
    {
        const timespec limit{30, 0};
        sigtimedwait(&interrupt, nullptr, &limit);
    }
    if (context)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device)
        alcCloseDevice(device);
    if (glContext)
        SDL_GL_DeleteContext(glContext);
    if (window)
        SDL_DestroyWindow(window);
    SDL_Quit();
    return context && glContext ? 0 : 1;
}
