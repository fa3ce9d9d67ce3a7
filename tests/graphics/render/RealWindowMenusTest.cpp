// The opening menus through a real window, context and driver (an X display is needed; the test
// command provides a virtual one): the frame read back before the swap holds the menus' textures
// and texts where the bundled menu files place them, and a click of the window's mouse on a
// button runs the button's command.
#include "platform/win/WinGraphicsSystem.h"

#include "core/FileSystem.h"
#include "core/ResourceSystem.h"
#include "core/input/InputSystem.h"
#include "graphics/render/TextureRtx.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FrameReadingGraphics.h"
#include "tests/support/NeutralGraphics.h"
#include "ui/framework/UISystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <functional>

namespace
{
using testing_support::FrameReadingGraphics;

// The buttons' art is blue, darker at the bottom; its frame lighter blue.
bool buttonBlue(int r, int g, int b)
{
    return b > 40 && b > r + 20 && b > g;
}

// Text is drawn white (and yellow under the pointer): bright in red and green.
bool textBright(int r, int g, int)
{
    return r > 180 && g > 180;
}

bool black(int r, int g, int b)
{
    return r == 0 && g == 0 && b == 0;
}

// The opening menus are drawn once the loader has made their textures and fonts.
bool openingMenusDrawn(const FrameReadingGraphics& graphics)
{
    return graphics.countIn(160, 64, 480, 120, textBright) > 200 &&
           graphics.countIn(82, 402, 558, 446, buttonBlue) > 5000 &&
           graphics.countIn(64, 126, 576, 142, [](int r, int, int b) { return b > 100 && b >= r; }) > 500;
}

// Frames until the opening menus are drawn (at most 300), then one more.
void runUntilDrawn(testing_support::AppHarness& app, const FrameReadingGraphics& graphics)
{
    app.runFramesUntil([&] { return openingMenusDrawn(graphics); });
    app.runFrames(1);
}

// Buttons of the main menu (the first, Options and the last): each its art and its caption.
void expectButtonsDrawn(const FrameReadingGraphics& graphics)
{
    for (const float top : {152.0f, 312.0f, 392.0f})
    {
        SCOPED_TRACE(top);
        EXPECT_GT(graphics.countIn(222, top + 2, 250, top + 34, buttonBlue), 500u) << "the button's art";
        EXPECT_GT(graphics.countIn(250, top + 6, 390, top + 30, textBright), 40u) << "its caption";
    }
}

// The window's button goes down and up where the input system last saw the cursor.
void pushClick(uint32_t windowId)
{
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
    {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = windowId;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    }
}

void pushKey(uint32_t windowId, SDL_Scancode scancode)
{
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP})
    {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = windowId;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    }
}
}

TEST(RealWindowMenusTest, OpeningMenusAreOnScreenAndAnswerTheMouse)
{
    testing_support::useGraphics<FrameReadingGraphics>();
    testing_support::AppHarness app;
    app.writeUserFile("user.cfg", "monitorSync \"0\"\n");
    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<FrameReadingGraphics*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);
    ASSERT_TRUE(g_uiSystem->isMenuShown("Main"));
    ASSERT_TRUE(g_uiSystem->isMenuShown("Help"));

    // The textures and fonts load on the loader thread while the first frames run.
    runUntilDrawn(app, *graphics);
    ASSERT_EQ(graphics->width, 800);

    // The title's letters, the title bar, the three buttons with their captions, the hint panel.
    EXPECT_GT(graphics->countIn(160, 64, 480, 120, textBright), 200u);
    EXPECT_GT(graphics->countIn(64, 126, 576, 142, [](int r, int, int b) { return b > 100 && b >= r; }), 500u);
    expectButtonsDrawn(*graphics);
    EXPECT_GT(graphics->countIn(82, 402, 558, 446, buttonBlue), 5000u) << "the hint panel";
    EXPECT_GT(graphics->countIn(90, 410, 550, 440, textBright), 100u) << "the hint";
    // The hint fits its panel: nothing bright beside it.
    EXPECT_EQ(graphics->countIn(0, 400, 78, 448, textBright) + graphics->countIn(562, 400, 640, 448, textBright), 0u);
    // Beside the menus the screen keeps its clear colour.
    EXPECT_EQ(graphics->countIn(10, 200, 200, 380, [](int r, int g, int b) { return !black(r, g, b); }), 0u);

    // The Help button's letter hides the help; a click of the window's mouse with the cursor on
    // the Options button (the middle of its rectangle) opens the options.
    SDL_Window* window = static_cast<SDL_Window*>(g_graphicsSystem->getWindowHandle());
    const uint32_t windowId = SDL_GetWindowID(window);
    pushKey(windowId, SDL_SCANCODE_H);
    app.runFrames(2);
    EXPECT_FALSE(g_uiSystem->isMenuShown("Help"));
    SDL_WarpMouseInWindow(window, 400, 413);
    app.runFrames(2);
    EXPECT_EQ(g_inputSystem->getMouseX(), 320);
    EXPECT_EQ(g_inputSystem->getMouseY(), 330);
    pushClick(windowId);
    app.runFrames(2);
    EXPECT_TRUE(g_uiSystem->isMenuShown("Options"));
    EXPECT_TRUE(app.problemLines().empty());
    app.quit();
}

// A start killed while it wrote the texture caches (before they were written through a temporary
// name) left the buttons' cache cut short, newer than its .tga: the next start builds it again and
// the buttons are drawn with their art, not as white blocks.
TEST(RealWindowMenusTest, ACacheCutShortIsBuiltAgainAtTheNextStart)
{
    testing_support::useGraphics<FrameReadingGraphics>();
    testing_support::AppHarness app;
    // The uncompressed caches, which the start builds when they are missing or bad.
    app.writeUserFile("user.cfg", "monitorSync \"0\"\ncompressedTextures \"0\"\n");
    const std::string button = app.baseDir() + "/Assets/Textures/UI/button";
    TgaConverter converter(button);
    ASSERT_TRUE(converter.convert());
    std::string whole;
    ASSERT_TRUE(readDiskFile(button + ".rtx", whole));
    ASSERT_TRUE(replaceDiskFile(button + ".rtx", whole.substr(0, whole.size() / 2)));
    ASSERT_FALSE(isWholeRtxFile(button + ".rtx"));

    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<FrameReadingGraphics*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);
    std::string rebuilt;
    ASSERT_TRUE(readDiskFile(button + ".rtx", rebuilt));
    EXPECT_TRUE(rebuilt == whole);
    runUntilDrawn(app, *graphics);
    expectButtonsDrawn(*graphics);
    EXPECT_TRUE(app.problemLines().empty());
    app.quit();
}
