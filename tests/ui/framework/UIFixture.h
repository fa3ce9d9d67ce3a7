// The user interface over the few systems it needs, without the rest of the game: a file system
// over a fresh folder (menu files go to its UI folder), the user variables (set up) with their
// commands, the command registry, the colours, the input system's pointer, a clock the test
// moves, the resource manager (without its thread) and the shaders, a renderer without a window
// that records the images and texts drawn, and a registered UISystem. Each test gets its own.
#pragma once

#include "core/ColorSystem.h"
#include "core/CommandSystem.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/TimerSystem.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "net/ClientSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/support/FileSystemFixture.h"
#include "graphics/render/ShaderSystem.h"
#include "tests/support/NeutralGraphics.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/framework/UIWidget.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace ui_testing
{
// A clock that stands still until the test moves it.
class ManualTimer : public TimerSystem
{
public:
    uint32_t getMilliseconds() override { return now; }
    // Moves the clock on and ticks.
    void advance(uint32_t milliseconds)
    {
        now += milliseconds;
        tick();
    }
    uint32_t now = 0;
};

// The renderer without a window, recording the 2-D drawing the interface asks for.
class RecordingGraphics : public testing_support::NeutralGraphicsSystem
{
public:
    struct Image
    {
        int32_t shader;
        float x0, y0, x1, y1;
        Vector3 color;
        float alpha;
        bool tile;
    };
    struct Text
    {
        std::string text;
        float x, y;
        Vector3 color;
    };

    void drawImage(const ResourceHandle& shader, float x0, float y0, float x1, float y1, const Vector3& color,
                   float alpha, bool, bool tile, bool) override
    {
        images.push_back({shader.index(), x0, y0, x1, y1, color, alpha, tile});
    }
    void drawText(const std::string& value, const ResourceHandle&, float x, float y, const Vector3& color, bool,
                  float, float) override
    {
        texts.push_back({value, x, y, color});
    }
    // Texts drawn wide (the text events') with their alpha; with measures set, measuring gives 5
    // units a character of the longest line and 12 a line, in any font (else the fonts decide).
    struct WideText
    {
        WideString text;
        float x, y;
        float alpha;
    };
    void drawTextWide(const ResourceHandle&, const WideString& value, float x, float y, const Vector3&, bool,
                      float alpha, float) override
    {
        wideTexts.push_back({value, x, y, alpha});
    }
    void measureTextWide(const WideString& value, Vector2& size, const ResourceHandle& font) override
    {
        if (!measures)
        {
            NeutralGraphicsSystem::measureTextWide(value, size, font);
            return;
        }
        size_t longest = 0;
        size_t lines = value.empty() ? 0 : 1;
        size_t current = 0;
        for (char16_t c : value)
            if (c == u'\n')
            {
                ++lines;
                current = 0;
            }
            else
                longest = std::max(longest, ++current);
        size = {5.0f * static_cast<float>(longest), 12.0f * static_cast<float>(lines)};
    }
    // The platform's cursors: the kinds listed have a hardware cursor; every kind has a texture.
    bool hasCursor(int kind) override { return std::find(hardware.begin(), hardware.end(), kind) != hardware.end(); }
    ResourceHandle getCursorTexture(int kind) override
    {
        ResourceHandle texture;
        assignShader("Textures/Cursors/cursor" + std::to_string(kind), texture, 0);
        return texture;
    }
    void clearRecord()
    {
        images.clear();
        texts.clear();
        wideTexts.clear();
    }

    std::vector<Image> images;
    std::vector<Text> texts;
    std::vector<WideText> wideTexts;
    bool measures = false;
    std::vector<int> hardware;
};

// A widget that counts what the UI system asks of it.
class CountingWidget : public UIWidget
{
public:
    void draw() override { ++draws; }
    void update(float seconds) override
    {
        ++updates;
        UIWidget::update(seconds);
    }
    bool repeatClick(int32_t button, bool down) override
    {
        clicks.push_back({button, down});
        return UIWidget::repeatClick(button, down);
    }
    void dropHere() override { ++drops; }
    void widgetCommand(const std::string& line) override { commandLines.push_back(line); }

    int draws = 0;
    int updates = 0;
    int drops = 0;
    std::vector<std::pair<int32_t, bool>> clicks;
    std::vector<std::string> commandLines;
};

class UIFixture : public ::testing::Test
{
protected:
    UIFixture() : root("ui"), random(1)
    {
        testing_support::installTestFileSystem(root);
        userVars = std::make_unique<UserVarSystem>();
        userVars->setSetUp(true);
        g_userVarSystem = userVars.get();
        g_commandSystem = &commands;
        userVars->registerCommands();
        g_colorSystem = &colors;
        g_inputSystem = &input;
        g_timerSystem = &timer;
        timer.tick();
        g_randomSystem = &random;
        g_clientSystem = &client;
        resources = std::make_unique<ResourceSystem>();
        g_resourceSystem = resources.get();
        shaders = std::make_unique<ShaderSystem>();
        g_shaderSystem = shaders.get();
        shaders->loadAll();
        graphics = std::make_unique<RecordingGraphics>();
        g_graphicsSystem = graphics.get();
        graphics->setViewport(0, 0, 640, 480, true);
        ui = std::make_unique<UISystem>();
        g_uiSystem = ui.get();
        // No menu files yet: the variables and commands, and the system is ready.
        ui->registerCommands();
    }

    ~UIFixture() override
    {
        ui.reset();
        g_uiSystem = nullptr;
        graphics.reset();
        g_graphicsSystem = nullptr;
        shaders.reset();
        g_shaderSystem = nullptr;
        resources.reset();
        g_resourceSystem = nullptr;
        g_randomSystem = nullptr;
        g_clientSystem = nullptr;
        g_timerSystem = nullptr;
        g_inputSystem = nullptr;
        g_colorSystem = nullptr;
        g_commandSystem = nullptr;
        userVars.reset();
        g_userVarSystem = nullptr;
        FileSystem::uninstall();
    }

    // A menu file in the asset folder's UI folder.
    void writeMenu(const std::string& fileName, const std::string& text)
    {
        root.write("Game/Assets/UI/" + fileName, text);
    }
    // A menu read from text and added to the UI system (as a file's menu would be).
    UIMenu* addMenu(const std::string& text, const std::string& type = "Menu")
    {
        std::unique_ptr<UIMenu> made = UISystem::createMenu(type);
        UIMenu* menu = ui->addMenu(std::move(made));
        Tokenizer tokenizer(text);
        menu->parseBody(tokenizer);
        menu->collectSubMenuTabs();
        return menu;
    }
    // A counting widget added to a menu.
    CountingWidget* addCounter(UIMenu* menu, const std::string& keys)
    {
        auto widget = std::make_unique<CountingWidget>();
        const std::string block = "{ " + keys + " }";
        Tokenizer tokenizer(block);
        widget->parseBlock(tokenizer);
        CountingWidget* added = widget.get();
        added->parentMenu = menu;
        menu->addWidget(std::move(widget));
        return added;
    }
    void setVar(const std::string& name, const std::string& value) { userVars->setString(name, value); }
    bool run(const std::string& line) { return commands.executeLocal(line, true); }
    void pointAt(int32_t x, int32_t y) { input.setVirtualMousePosition(x, y); }
    // A press and a release of the left button at a point.
    bool clickAt(int32_t x, int32_t y)
    {
        pointAt(x, y);
        const bool taken = ui->handleButton(0, true, x, y);
        ui->handleButton(0, false, x, y);
        return taken;
    }

    testing_support::TempFolder root;
    CommandSystem commands;
    ColorSystem colors;
    InputSystem input;
    ManualTimer timer;
    RandomSystem random;
    // The client with the in-game flag a test may set.
    struct FixtureClient : ClientSystem
    {
        using ClientSystem::inGame;
    };
    FixtureClient client;
    std::unique_ptr<UserVarSystem> userVars;
    std::unique_ptr<ResourceSystem> resources;
    std::unique_ptr<ShaderSystem> shaders;
    std::unique_ptr<RecordingGraphics> graphics;
    std::unique_ptr<UISystem> ui;
};
}
