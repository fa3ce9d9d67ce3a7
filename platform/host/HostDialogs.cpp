/*
 * Shows modal boxes and reports how the user answered, or that no box could be shown. Errors and
 * two-button questions go to SDL's own message boxes; a text question runs a small window with its
 * own event loop, where HostTextQuestion holds the answer and state while the functions here wrap,
 * draw and clean up. Each box calls hostFinishVideoStart before its first SDL call. The terminal
 * prompt at the end uses no SDL.
 */
#include "platform/host/HostDialogs.h"

#include "platform/host/HostFont.h"
#include "platform/host/HostTextQuestion.h"
#include "platform/host/HostVideo.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace
{
// The ids SDL reports back for the pressed button; both differ from the -1 that stands for no
// button.
constexpr int buttonAccept = 1;
constexpr int buttonDecline = 0;

HostDialogResult askTwoButtons(Uint32 kind, const char* title, const char* text, const char* accept,
                               const char* decline)
{
    hostFinishVideoStart();
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, buttonAccept, accept},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, buttonDecline, decline},
    };
    SDL_MessageBoxData box{};
    box.flags = kind;
    box.window = nullptr;
    box.title = title;
    box.message = text;
    box.numbuttons = SDL_arraysize(buttons);
    box.buttons = buttons;
    // Stays -1 when the box is closed without a button, which then counts as declined.
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        return HostDialogResult::Unavailable;
    return pressed == buttonAccept ? HostDialogResult::Accepted : HostDialogResult::Declined;
}

// The text box's layout: font pixels drawn as squares of this size, a margin around everything,
// and the longest line in characters before the question wraps.
constexpr int fontScale = 2;
// In window pixels, while the glyph sizes below are font pixels multiplied by fontScale.
constexpr int margin = 12;
constexpr int lineColumns = 48;
// One font pixel of space between characters, and three between lines below, scaled with the
// glyph.
constexpr int characterWidth = (hostGlyphWidth + 1) * fontScale;
constexpr int lineHeight = (hostGlyphHeight + 3) * fontScale;
constexpr const char* hint = "Enter: OK    Escape: Cancel";

// The question cut into lines of at most lineColumns characters, at blanks where it can be.
std::vector<std::string> wrapLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::string word;
    auto endWord = [&] {
        if (word.empty())
            return;
        // The 1 is the blank that joins the word on. A line of 40 columns takes a word of 7 (48 in
        // all), but a word of 8 would make 49 and starts a new line.
        if (!line.empty() && hostTextColumns(line) + 1 + hostTextColumns(word) > lineColumns)
        {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        word.clear();
    };
    for (const char c : text)
    {
        if (c == '\n')
        {
            // The pending word must join its line before the break ends it. The line is pushed
            // even when empty, so a blank line in the text is kept: "a\n\nb" gives "a", "" and
            // "b".
            endWord();
            lines.push_back(line);
            line.clear();
        }
        else if (c == ' ')
            endWord();
        else
            word += c;
    }
    endWord();
    // An empty text still gives one empty line, while a single break at the end of the text adds
    // none.
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

// The end of text that fits in columns characters, so that the caret stays in view.
std::string tailThatFits(const std::string& text, int columns)
{
    size_t start = 0;
    while (hostTextColumns(std::string_view(text).substr(start)) > columns)
    {
        // Drops one whole UTF-8 character from the front: bytes of the form 10xxxxxx continue a
        // character, so the cut moves past them. For a two-byte character start goes from 0 to 2.
        ++start;
        while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            ++start;
    }
    return text.substr(start);
}

void drawTextBox(SDL_Renderer* renderer, const std::vector<std::string>& questionLines, const std::string& answer,
                 int width)
{
    SDL_SetRenderDrawColor(renderer, 32, 36, 44, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, 230, 230, 230, 255);
    int y = margin;
    for (const std::string& line : questionLines)
    {
        hostDrawText(renderer, margin, y, fontScale, line);
        y += lineHeight;
    }
    y += lineHeight / 2;
    const SDL_Rect field{margin - 4, y - 4, width - 2 * margin + 8, lineHeight + 4};
    SDL_SetRenderDrawColor(renderer, 12, 14, 18, 255);
    SDL_RenderFillRect(renderer, &field);
    SDL_SetRenderDrawColor(renderer, 140, 150, 170, 255);
    SDL_RenderDrawRect(renderer, &field);
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    // One column is held back for the caret, so 47 columns of answer and the underscore fill the
    // 48.
    const std::string shown = tailThatFits(answer, lineColumns - 1);
    hostDrawText(renderer, margin, y, fontScale, shown + "_");
    y += lineHeight * 2;
    SDL_SetRenderDrawColor(renderer, 150, 160, 180, 255);
    hostDrawText(renderer, margin, y, fontScale, hint);
    SDL_RenderPresent(renderer);
}
}

HostDialogResult hostShowError(const char* title, const char* text)
{
    hostFinishVideoStart();
    // Any way of closing the box counts as accepted; only a failure to show it is reported
    // differently.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr) != 0)
        return HostDialogResult::Unavailable;
    return HostDialogResult::Accepted;
}

HostDialogResult hostAskOkCancel(const char* title, const char* text)
{
    return askTwoButtons(SDL_MESSAGEBOX_WARNING, title, text, "OK", "Cancel");
}

HostDialogResult hostAskYesNo(const char* title, const char* text)
{
    return askTwoButtons(SDL_MESSAGEBOX_INFORMATION, title, text, "Yes", "No");
}

HostDialogResult hostAskText(const char* title, const char* question, const std::string& defaultAnswer,
                             std::string& answer)
{
    // The box may come before the game's window has started SDL's video, or without one.
    hostFinishVideoStart();
    // Remembered so that video is shut down below only if this call started it.
    const bool startedVideo = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (startedVideo && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return HostDialogResult::Unavailable;

    const std::vector<std::string> questionLines = wrapLines(question ? question : "");
    const int width = lineColumns * characterWidth + 2 * margin;
    // Below the question come half a line of space, two lines for the field and one for the hint;
    // the four extra lines cover these 3.5 with half a line to spare.
    const int height = static_cast<int>(questionLines.size() + 4) * lineHeight + 2 * margin;
    SDL_Window* window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_SHOWN);
    // A failed window leaves the renderer null too, so the one test below catches both failures.
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer)
    {
        if (window)
            SDL_DestroyWindow(window);
        if (startedVideo)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return HostDialogResult::Unavailable;
    }

    HostTextQuestion asked(defaultAnswer);
    const unsigned windowId = SDL_GetWindowID(window);
    SDL_StartTextInput();
    // Drawn once before the loop, which redraws only when handle returns true.
    drawTextBox(renderer, questionLines, asked.answer(), width);
    while (asked.state() == HostTextQuestion::State::Asking)
    {
        SDL_Event event;
        // A timeout without an event just tests the state again.
        if (!SDL_WaitEventTimeout(&event, 250))
            continue;
        if (asked.handle(event, windowId))
            drawTextBox(renderer, questionLines, asked.answer(), width);
    }
    SDL_StopTextInput();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    if (asked.quitRequested())
    {
        // Back in the queue for the game's message pump, so SDL stays up to hold it.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    else if (startedVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (asked.state() != HostTextQuestion::State::Accepted)
        return HostDialogResult::Declined;
    // Written only on acceptance; with any other result the caller's string keeps its value.
    answer = asked.answer();
    return HostDialogResult::Accepted;
}

bool hostReadTerminalLine(const char* prompt, std::string& line)
{
    // Leaves before prompting or clearing line, so redirected input is not consumed.
    if (!isatty(STDIN_FILENO))
        return false;
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    line.clear();
    // c is an int so that EOF stays distinct from a byte of value 255.
    for (int c = std::fgetc(stdin); c != EOF; c = std::fgetc(stdin))
    {
        // Enter alone succeeds with an empty line, unlike an input that ends with nothing typed.
        if (c == '\n')
            return true;
        line += static_cast<char>(c);
    }
    // The input ended: a line without its break still counts, an empty end does not.
    std::clearerr(stdin);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return !line.empty();
}
