// The renderer without a window (NeutralGraphicsSystem, or a test's own kind of it) over the core systems it needs: a file system over a fresh folder
// tree, the user-variable registry (set up), the command registry, the resource manager without
// its thread (tests run the loader's steps themselves), the shader library and a recording GL
// table that also checks every call is made under the GL context lock. Each test gets its own.
#pragma once

#include "core/ColorSystem.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/ResourceSystem.h"
#include "core/UserVarSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "platform/win/WinPlatformSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/support/FileSystemFixture.h"
#include "tests/support/GLRecorder.h"
#include "tests/support/NeutralGraphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

template <class Graphics>
class BasicRendererFixture : public ::testing::Test
{
protected:
    BasicRendererFixture() : root("render")
    {
        testing_support::installTestFileSystem(root);
        userVars = std::make_unique<UserVarSystem>();
        userVars->setSetUp(true);
        g_userVarSystem = userVars.get();
        g_colorSystem = &colors;
        g_commandSystem = &commands;
        g_resourceSystem = new ResourceSystem();
        g_shaderSystem = new ShaderSystem();
        g_shaderSystem->loadAll();
        graphics = new Graphics();
        g_graphicsSystem = graphics;
        graphics->registerCommands();
        recorder.checkLocksOf(graphics);
    }

    ~BasicRendererFixture() override
    {
        if (g_resourceSystem->isLoaderRunning())
        {
            g_resourceSystem->requestStop();
            while (g_resourceSystem->isLoaderRunning())
                std::this_thread::yield();
        }
        delete g_graphicsSystem;
        g_graphicsSystem = nullptr;
        delete g_shaderSystem;
        g_shaderSystem = nullptr;
        delete g_resourceSystem;
        g_resourceSystem = nullptr;
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
        g_colorSystem = nullptr;
        FileSystem::uninstall();
        if (platformInstalled)
            uninstallHostPlatform();
    }

    // Sets a user variable as a console line would.
    void set(const std::string& name, const std::string& value) { g_userVarSystem->setString(name, value); }
    void writeAsset(const std::string& name, const std::string& bytes) { root.write("Game/Assets/" + name, bytes); }
    // The loader's step until nothing is left to load.
    void loadAll()
    {
        while (g_resourceSystem->loadNext())
        {
        }
    }
    // The loader on its own thread, as in the game (restarts wait for its queue); the tests then
    // leave the loader's steps to it.
    void startLoaderThread()
    {
        installHostPlatform(PlatformDialogs::Suppress);
        platformInstalled = true;
        g_resourceSystem->init();
    }
    // Opens the (neutral) window and sets GL up; the record starts empty afterwards.
    void startRenderer()
    {
        graphics->initGL(1);
        recorder.clear();
    }

    testing_support::TempFolder root;
    testing_support::GLRecorder recorder;
    CommandSystem commands;
    ColorSystem colors;
    std::unique_ptr<UserVarSystem> userVars;
    Graphics* graphics = nullptr;
    bool platformInstalled = false;
};

using RendererFixture = BasicRendererFixture<testing_support::NeutralGraphicsSystem>;
