// Text events over the interface's fixture: adding and replacing by kind, centring, fading, the
// message log's limit, scroll, hide and pause under a clock the test moves, and the log's part of
// the character file.
#include "client/game/GameClient.h"
#include "core/BitStream.h"
#include "tests/ui/framework/UIFixture.h"

namespace
{
using ui_testing::UIFixture;

class PausedClient : public ClientSystem
{
public:
    bool isPaused() const override { return true; }
};

class TextEventsTest : public UIFixture
{
protected:
    TextEventsTest()
    {
        // The renderer's variables and commands (the interface's fixture leaves them out).
        graphics->registerCommands();
        graphics->measures = true;
        game.gameRunning = true;
        g_gameClient = &game;
    }
    ~TextEventsTest() override { g_gameClient = nullptr; }

    void addLog(const std::string& text, float seconds = 30.0f)
    {
        graphics->addTextEvent(text, 0.0f, 0.0f, seconds, TextEventKind::Log, false, true);
    }
    // One frame's text events: the update, then both passes.
    void frame(uint32_t milliseconds = 0)
    {
        if (milliseconds)
            timer.advance(milliseconds);
        graphics->clearRecord();
        graphics->updateTextEvents();
        graphics->drawTextEvents(true);
        graphics->drawTextEvents(false);
    }
    std::vector<std::string> drawnTexts() const
    {
        std::vector<std::string> out;
        for (const auto& text : graphics->wideTexts)
            out.push_back(wideToNarrow(text.text));
        return out;
    }
    std::vector<std::string> keptTexts() const
    {
        std::vector<std::string> out;
        for (const TextEvent& event : graphics->getTextEvents())
            out.push_back(event.text);
        return out;
    }

    GameClient game;
};

TEST_F(TextEventsTest, AddingReplacesByKindUnlessStackedOrNone)
{
    for (const char* text : {"one", "two", "three"})
        graphics->addTextEvent(text, 10.0f, 10.0f, 2.0f, 5, false, false);
    EXPECT_EQ(keptTexts(), (std::vector<std::string>{"three"}));
    graphics->addTextEvent("a", 0.0f, 0.0f, 2.0f, 0, false, false);
    graphics->addTextEvent("b", 0.0f, 0.0f, 2.0f, 0, false, false);
    graphics->addTextEvent("c", 0.0f, 0.0f, 2.0f, 3, false, true);
    graphics->addTextEvent("d", 0.0f, 0.0f, 2.0f, 3, false, true);
    EXPECT_EQ(keptTexts(), (std::vector<std::string>{"three", "a", "b", "c", "d"}));
    EXPECT_EQ(graphics->findTextEvent(0), nullptr);
    EXPECT_EQ(graphics->findTextEvent(3)->text, "c");

    // 12 characters measure 60 x 12: the centre (100, 100) puts the corner at (70, 94).
    graphics->addTextEvent("twelve chars", 100.0f, 100.0f, 2.0f, 7, true, false);
    const TextEvent* centred = graphics->findTextEvent(7);
    EXPECT_FLOAT_EQ(centred->x, 70.0f);
    EXPECT_FLOAT_EQ(centred->y, 94.0f);
    // An escaped newline becomes a line of its own.
    graphics->addTextEvent("up\\ndown", 0.0f, 0.0f, 2.0f, 9, false, false);
    EXPECT_EQ(graphics->findTextEvent(9)->wideText, u"up\ndown");
}

// A centre text is fully visible for 1.5 s, fades over the next second and is gone after it.
TEST_F(TextEventsTest, CenterTextFadesAndGoes)
{
    graphics->addCenterText("Saved");
    const std::pair<uint32_t, float> steps[] = {{0, 1.0f}, {1500, 1.0f}, {500, 0.5f}, {250, 0.25f}};
    for (const auto& [milliseconds, alpha] : steps)
    {
        frame(milliseconds);
        ASSERT_EQ(drawnTexts(), (std::vector<std::string>{"Saved"})) << milliseconds;
        EXPECT_NEAR(graphics->wideTexts[0].alpha, alpha, 1e-4f);
        // The dark box behind it, of its size, at three quarters of its alpha.
        ASSERT_EQ(graphics->images.size(), 1u);
        EXPECT_FLOAT_EQ(graphics->images[0].x1 - graphics->images[0].x0, 25.0f);
        EXPECT_NEAR(graphics->images[0].alpha, alpha * 0.75f, 1e-4f);
    }
    frame(300);
    EXPECT_TRUE(graphics->getTextEvents().empty());
}

// The log keeps ui_maxTextEventsSaved entries (the oldest go at the next frame), expired entries
// stay (inactive) until then, and the log box covers what is shown.
TEST_F(TextEventsTest, LogLimitAndBox)
{
    setVar("ui_maxTextEventsSaved", "5");
    for (const char* text : {"1", "2", "3", "4", "5", "6"})
        addLog(text);
    EXPECT_EQ(graphics->getLogCount(), 6);
    frame();
    EXPECT_EQ(keptTexts(), (std::vector<std::string>{"2", "3", "4", "5", "6"}));
    EXPECT_EQ(graphics->getLogCount(), 5);
    // The removed entry still showed: the shown ones never outnumber the kept ones, so the scroll
    // back cannot go below the newest entry.
    EXPECT_EQ(graphics->getLogVisible(), 5);
    run("prevTextEvent");
    EXPECT_EQ(graphics->getTextEventScrollOffset(), 0);

    // Five one-character entries, stacked upward from the oldest; the box is 5 + 4 wide and five
    // lines high, its bottom a line under the log's position, 2 to the left.
    ASSERT_EQ(drawnTexts(), (std::vector<std::string>{"2", "3", "4", "5", "6"}));
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(graphics->wideTexts[i].y, -12.0f * static_cast<float>(i));
    ASSERT_EQ(graphics->images.size(), 1u);
    EXPECT_FLOAT_EQ(graphics->images[0].x0, -2.0f);
    EXPECT_FLOAT_EQ(graphics->images[0].y0, 12.0f - 60.0f);
    EXPECT_FLOAT_EQ(graphics->images[0].x1, 7.0f);
    EXPECT_FLOAT_EQ(graphics->images[0].y1, 12.0f);
    EXPECT_FLOAT_EQ(graphics->images[0].alpha, 0.5f);

    // Expired entries stay in the log, inactive and undrawn; ui_maxTextEventsShown cuts the rest.
    frame(32000);
    EXPECT_EQ(graphics->getLogCount(), 5);
    EXPECT_EQ(graphics->getLogVisible(), 0);
    EXPECT_TRUE(drawnTexts().empty());
    setVar("ui_maxTextEventsShown", "2");
    for (const char* text : {"7", "8", "9"})
        addLog(text);
    frame();
    EXPECT_EQ(drawnTexts(), (std::vector<std::string>{"8", "9"}));
}

// Scrolling back stops at the oldest kept entry, returns to the newest after ui_textEventsTime
// seconds; stepping forward at the newest hides the oldest shown entry; hiding hides all until
// a new entry comes.
TEST_F(TextEventsTest, LogScrollAndHide)
{
    setVar("ui_textEventsTime", "10");
    for (int i = 0; i < 5; ++i)
        addLog("old" + std::to_string(i), 0.0f);
    frame(1100);
    for (int i = 0; i < 3; ++i)
        addLog("new" + std::to_string(i));
    ASSERT_EQ(graphics->getLogCount(), 8);
    ASSERT_EQ(graphics->getLogVisible(), 3);
    std::vector<int32_t> offsets;
    for (int i = 0; i < 7; ++i)
    {
        run("prevTextEvent");
        offsets.push_back(graphics->getTextEventScrollOffset());
    }
    EXPECT_EQ(offsets, (std::vector<int32_t>{1, 2, 3, 4, 5, 5, 5}));
    frame(9000);
    EXPECT_EQ(graphics->getTextEventScrollOffset(), 5);
    frame(1100);
    EXPECT_EQ(graphics->getTextEventScrollOffset(), 0);

    run("nextTextEvent");
    EXPECT_EQ(graphics->getLogVisible(), 2);
    frame();
    EXPECT_EQ(drawnTexts(), (std::vector<std::string>{"new1", "new2"}));

    run("hideTextEvents");
    for (int i = 0; i < 2; ++i)
    {
        frame(100);
        EXPECT_TRUE(drawnTexts().empty());
    }
    addLog("fresh");
    frame();
    EXPECT_EQ(drawnTexts(), (std::vector<std::string>{"fresh"}));
}

// While paused (and under a full-screen menu) log entries do not age; other events do.
TEST_F(TextEventsTest, PausedLogDoesNotAge)
{
    PausedClient paused;
    g_clientSystem = &paused;
    addLog("kept", 1.0f);
    graphics->addTextEvent("other", 0.0f, 0.0f, 1.0f, 5, false, false);
    for (int i = 0; i < 30; ++i)
        frame(100);
    EXPECT_EQ(drawnTexts(), (std::vector<std::string>{"kept"}));
    EXPECT_FLOAT_EQ(graphics->wideTexts[0].alpha, 1.0f);
    g_clientSystem = &client;
    frame(2100);
    EXPECT_TRUE(drawnTexts().empty());
    EXPECT_EQ(graphics->getLogVisible(), 0);
}

// Nothing is drawn without drawUI, during the opening screen or while no game is shown.
TEST_F(TextEventsTest, DrawnOnlyOverAGame)
{
    graphics->addCenterText("x");
    setVar("drawUI", "0");
    frame();
    EXPECT_TRUE(drawnTexts().empty());
    setVar("drawUI", "1");
    game.openingScreen = true;
    frame();
    EXPECT_TRUE(drawnTexts().empty());
    game.openingScreen = false;
    game.gameRunning = false;
    frame();
    EXPECT_TRUE(drawnTexts().empty());
    game.gameRunning = true;
    frame();
    EXPECT_EQ(drawnTexts().size(), 1u);
}

// The log in the character file: written and read back in order; a count beyond the log's limit
// or beyond the stream's end reads no more than there is and keeps.
TEST_F(TextEventsTest, LogInTheCharacterFile)
{
    for (const char* text : {"a", "b", "c", "d"})
        addLog(text);
    graphics->addCenterText("not saved");
    BitStream stream;
    graphics->writeTextEventLog(stream);
    stream.rewind();
    EXPECT_TRUE(graphics->readTextEventLog(stream));
    EXPECT_EQ(keptTexts(), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(graphics->getLogCount(), 4);
    EXPECT_EQ(graphics->getLogVisible(), 4);

    BitStream longCount;
    longCount.writeInt(32, 1000000);
    longCount.writeString("only");
    longCount.rewind();
    EXPECT_FALSE(graphics->readTextEventLog(longCount));
    EXPECT_EQ(keptTexts(), (std::vector<std::string>{"only"}));

    setVar("ui_maxTextEventsSaved", "2");
    BitStream overLimit;
    overLimit.writeInt(32, 3);
    for (const char* text : {"x", "y", "z"})
        overLimit.writeString(text);
    overLimit.rewind();
    EXPECT_TRUE(graphics->readTextEventLog(overLimit));
    EXPECT_EQ(keptTexts(), (std::vector<std::string>{"x", "y"}));
}
}
