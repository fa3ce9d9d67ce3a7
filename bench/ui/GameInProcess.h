// The game started in this process on the repository's content, with a fresh user folder, its
// window at 1280 x 720 without a swap interval (llvmpipe under Xvfb on a machine without a
// display), for the benchmarks that time what the game draws. A system a benchmark installs before
// it (a client system of its own) is kept, as the program keeps a system made before its start.
#pragma once

#include "app/Application.h"
#include "app/SystemCreation.h"
#include "core/ResourceSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "platform/win/WinPlatformSystem.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace bench
{
class GameInProcess
{
public:
    GameInProcess()
    {
        home = std::filesystem::temp_directory_path() / ("te-menubench-" + std::to_string(getpid()));
        std::filesystem::create_directories(home / "TolvEnvoy" / "User");
        std::ofstream(home / "TolvEnvoy" / "User" / "user.cfg")
            << "r_width \"1280\"\nr_height \"720\"\nmonitorSync \"0\"\nautoBuildTextures \"0\"\n";
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        if (chdir(TE_SOURCE_DIR) != 0)
            std::abort();
        overrideSystemRole("platform", [] { installHostPlatform(PlatformDialogs::Suppress); });
        initApplication(nullptr, 1);
        settle();
    }
    ~GameInProcess()
    {
        shutdownApplication(false);
        clearSystemRoleOverrides();
        std::filesystem::remove_all(home);
    }
    GameInProcess(const GameInProcess&) = delete;
    GameInProcess& operator=(const GameInProcess&) = delete;

    // Frames until the textures and fonts asked for so far are loaded: the loader thread draws
    // them on the frame's context between frames.
    static void settle()
    {
        for (int frame = 0; frame < 20; ++frame)
            g_graphicsSystem->drawFrame(0.016f);
        g_resourceSystem->waitForQueue();
        for (int frame = 0; frame < 20; ++frame)
            g_graphicsSystem->drawFrame(0.016f);
    }

private:
    std::filesystem::path home;
};
}
