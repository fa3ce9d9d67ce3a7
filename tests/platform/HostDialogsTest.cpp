#include "platform/host/HostDialogs.h"
#include "platform/host/HostFont.h"
#include "platform/host/HostTextQuestion.h"
#include "platform/win/WinPlatformSystem.h"
#include "tests/core/CapturedLog.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::vector<uint8_t> glyphOf(char c)
{
    std::vector<uint8_t> rows;
    for (int row = 0; row < hostGlyphHeight; ++row)
        rows.push_back(hostGlyphRow(c, row));
    return rows;
}

SDL_Event textEvent(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    return event;
}

SDL_Event keyEvent(SDL_Keycode key)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event closeEvent(unsigned windowId)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = windowId;
    return event;
}

SDL_Event quitEvent()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}
}

// Every printable character has a glyph of its own; only the blank is empty, and anything else
// shows as '?'. A UTF-8 sequence counts as one character.
TEST(HostFontTest, EveryPrintableCharacterHasItsOwnGlyph)
{
    std::set<std::vector<uint8_t>> seen;
    for (char c = ' '; c <= '~'; ++c)
    {
        const std::vector<uint8_t> glyph = glyphOf(c);
        EXPECT_TRUE(seen.insert(glyph).second) << "glyph of '" << c << "' repeats another";
        bool lit = false;
        for (uint8_t row : glyph)
        {
            EXPECT_LT(row, 1 << hostGlyphWidth) << c;
            lit = lit || row != 0;
        }
        EXPECT_EQ(lit, c != ' ') << c;
    }
    EXPECT_EQ(glyphOf('\t'), glyphOf('?'));
    EXPECT_EQ(glyphOf('\xc3'), glyphOf('?'));
    // The letter L: its upright, then its foot.
    EXPECT_EQ(glyphOf('L'), (std::vector<uint8_t>{0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}));
    EXPECT_EQ(hostTextColumns("Env\xc3\xa9y"), 5);
    EXPECT_EQ(hostTextColumns(""), 0);
}

// The answer grows with typed text and loses whole characters to Backspace; Enter, Escape, a close
// of the box's own window and a quit end the question, and nothing changes it afterwards.
TEST(HostTextQuestionTest, EventsEditAndEndTheAnswer)
{
    constexpr unsigned box = 7;
    struct Case
    {
        const char* name;
        std::vector<SDL_Event> events;
        HostTextQuestion::State state;
        std::string answer;
        bool quit;
    };
    const Case cases[] = {
        {"typed after the default", {textEvent("Ka"), textEvent("\xc3\xa9l"), keyEvent(SDLK_RETURN)},
         HostTextQuestion::State::Accepted, "TolvKa\xc3\xa9l", false},
        {"backspace takes a whole character",
         {textEvent("\xc3\xa9"), keyEvent(SDLK_BACKSPACE), keyEvent(SDLK_BACKSPACE), keyEvent(SDLK_KP_ENTER)},
         HostTextQuestion::State::Accepted, "Tol", false},
        {"backspace on nothing", {keyEvent(SDLK_BACKSPACE), keyEvent(SDLK_BACKSPACE), keyEvent(SDLK_BACKSPACE),
                                  keyEvent(SDLK_BACKSPACE), keyEvent(SDLK_BACKSPACE), keyEvent(SDLK_RETURN)},
         HostTextQuestion::State::Accepted, "", false},
        {"escape", {textEvent("x"), keyEvent(SDLK_ESCAPE), textEvent("y"), keyEvent(SDLK_RETURN)},
         HostTextQuestion::State::Declined, "Tolvx", false},
        {"another window closes", {closeEvent(box + 1), textEvent("!")}, HostTextQuestion::State::Asking, "Tolv!",
         false},
        {"the box closes", {closeEvent(box)}, HostTextQuestion::State::Declined, "Tolv", false},
        {"quit", {quitEvent(), keyEvent(SDLK_RETURN)}, HostTextQuestion::State::Declined, "Tolv", true},
        {"done is done", {keyEvent(SDLK_RETURN), textEvent("late"), keyEvent(SDLK_ESCAPE)},
         HostTextQuestion::State::Accepted, "Tolv", false},
    };
    for (const Case& c : cases)
    {
        HostTextQuestion question("Tolv");
        for (const SDL_Event& event : c.events)
            question.handle(event, box);
        EXPECT_EQ(question.state(), c.state) << c.name;
        EXPECT_EQ(question.answer(), c.answer) << c.name;
        EXPECT_EQ(question.quitRequested(), c.quit) << c.name;
    }
}

namespace
{
const char* resultName(HostDialogResult result)
{
    switch (result)
    {
    case HostDialogResult::Accepted:
        return "accepted";
    case HostDialogResult::Declined:
        return "declined";
    default:
        return "unavailable";
    }
}
}

// The box of our own, on a real display, answered by events that stand for the keyboard. It runs
// in a child process: the display libraries keep a few allocations past SDL's shutdown, which the
// leak check would report, and the other tests expect SDL's video not to be started.
TEST(HostDialogsDeathTest, TextBoxTakesTheTypedAnswer)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    EXPECT_EXIT(
        {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
                std::_Exit(2);
            for (SDL_Event event : {textEvent(" Prime"), keyEvent(SDLK_RETURN)})
                SDL_PushEvent(&event);
            std::string answer = "untouched";
            HostDialogResult result = hostAskText(
                "Name", "What is the name of your ship? It is shown to every other captain in the sector.", "Tolv",
                answer);
            std::fprintf(stderr, "typed: %s %s\n", answer.c_str(), resultName(result));

            // A quit while the box is open declines it and stays in the queue for the game.
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            SDL_Event quit = quitEvent();
            SDL_PushEvent(&quit);
            answer = "untouched";
            result = hostAskText("Name", "Ship?", "Tolv", answer);
            SDL_PumpEvents();
            std::fprintf(stderr, "quit: %s %s %s\n", answer.c_str(), resultName(result),
                         SDL_HasEvent(SDL_QUIT) ? "queued" : "lost");
            std::fflush(stderr);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "typed: Tolv Prime accepted\nquit: untouched declined queued\n");
}

namespace
{
// Standard input replaced for the life of the object: by the end of a pipe holding text (no
// terminal), or by a pseudo-terminal whose other side holds text.
class ReplacedInput
{
public:
    static ReplacedInput pipeWith(const std::string& text)
    {
        int ends[2] = {-1, -1};
        EXPECT_EQ(pipe(ends), 0);
        EXPECT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(ends[1]);
        return ReplacedInput(ends[0], -1);
    }
    static ReplacedInput terminalWith(const std::string& text)
    {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        EXPECT_EQ(grantpt(master), 0);
        EXPECT_EQ(unlockpt(master), 0);
        const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        EXPECT_GE(slave, 0);
        EXPECT_EQ(write(master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        return ReplacedInput(slave, master);
    }
    ReplacedInput(ReplacedInput&& moved) noexcept : saved(moved.saved), peer(moved.peer) { moved.saved = -1; }
    ~ReplacedInput()
    {
        if (saved < 0)
            return;
        std::fflush(stdin);
        dup2(saved, STDIN_FILENO);
        close(saved);
        if (peer >= 0)
            close(peer);
        std::clearerr(stdin);
    }

private:
    ReplacedInput(int replacement, int peer) : saved(dup(STDIN_FILENO)), peer(peer)
    {
        dup2(replacement, STDIN_FILENO);
        close(replacement);
    }
    int saved;
    int peer;  // the terminal's other side, kept open while it is read
};
}

// Without a display the text question is asked on the terminal when there is one, and otherwise
// answered with its default; the yes/no question is answered no. Each says so in the log, and no
// answer ever reaches the log.
TEST(HostDialogsTest, QuestionsWithoutDisplay)
{
    WinPlatformSystem platform(PlatformDialogs::Suppress);
    {
        ReplacedInput input = ReplacedInput::pipeWith("secret\n");
        CapturedLog log;
        EXPECT_EQ(platform.inputBox("Password", "Server password?", "none"), "none");
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogWarning);
        EXPECT_EQ(log.lines()[0].text, "No display for the question \"Password\": its default answer is taken\n");
    }
    {
        ReplacedInput input = ReplacedInput::terminalWith("hunter2\n\n");
        CapturedLog log;
        testing::internal::CaptureStderr();
        EXPECT_EQ(platform.inputBox("Password", "Server password?", "none"), "hunter2");
        EXPECT_EQ(platform.inputBox("Password", "Server password?", "none"), "none") << "an empty line keeps it";
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Password: Server password? Password: Server password? ");
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_EQ(log.lines()[0].level, LogNormal);
        EXPECT_EQ(log.lines()[0].text, "No display for the question \"Password\": answered on the terminal\n");
        EXPECT_EQ(log.text().find("hunter2"), std::string::npos);
    }
    CapturedLog log;
    EXPECT_FALSE(platform.askYesNo("Overwrite", "Replace the saved world?"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogWarning);
    EXPECT_EQ(log.lines()[0].text, "No display for the question \"Overwrite\": answered no\n");
}
