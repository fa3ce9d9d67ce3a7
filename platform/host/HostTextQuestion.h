// The editing state of a modal text question (the platform's input box): the answer as typed so
// far, starting from the default, and whether the question is answered. It takes SDL's events, so
// the box's window and a test feed it alike. Main thread only.
#pragma once

#include <string>

union SDL_Event;

class HostTextQuestion
{
public:
    enum class State
    {
        Asking,
        Accepted, // Enter
        Declined  // Escape, the window closed or the program asked to quit
    };

    explicit HostTextQuestion(std::string defaultAnswer);

    // Typed text is appended; Backspace removes the last character (a whole UTF-8 sequence);
    // Enter accepts; Escape, closing the window and a quit decline. windowId is the box's window:
    // a close of another window is not the box's. Returns whether the shown state changed.
    bool handle(const SDL_Event& event, unsigned windowId);

    State state() const { return state_; }
    const std::string& answer() const { return answer_; }
    // The program asked to quit while the box was open; the caller passes the request on.
    bool quitRequested() const { return quitRequested_; }

private:
    std::string answer_;         // UTF-8, as typed
    State state_ = State::Asking;
    bool quitRequested_ = false; // an SDL_QUIT ended the question
};
