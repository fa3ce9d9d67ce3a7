/*
 * Runs a text question as a small state machine fed with SDL events. While it is asking, typed
 * text is appended to the answer, which starts as the default; accepting or declining is final,
 * and later events are left to the caller. A true result means the event was used or the window
 * needs drawing again.
 */
#include "platform/host/HostTextQuestion.h"

#include <SDL.h>

HostTextQuestion::HostTextQuestion(std::string defaultAnswer) : answer_(std::move(defaultAnswer))
{
}

bool HostTextQuestion::handle(const SDL_Event& event, unsigned windowId)
{
    if (state_ != State::Asking)
        return false;
    switch (event.type)
    {
    case SDL_TEXTINPUT:
        answer_ += event.text.text;
        return true;
    case SDL_KEYDOWN:
        switch (event.key.keysym.sym)
        {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            state_ = State::Accepted;
            return true;
        case SDLK_ESCAPE:
            state_ = State::Declined;
            return true;
        case SDLK_BACKSPACE:
            // Nothing to remove, so the event counts as unused.
            if (answer_.empty())
                return false;
            // Continuation bytes of UTF-8 go with the byte that starts their character.
            while (!answer_.empty() && (static_cast<unsigned char>(answer_.back()) & 0xC0) == 0x80)
                answer_.pop_back();
            // Removes the starting byte itself: for "é" (C3 A9) the loop took A9 and this takes
            // C3.
            if (!answer_.empty())
                answer_.pop_back();
            return true;
        default:
            return false;
        }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE && event.window.windowID == windowId)
        {
            state_ = State::Declined;
            return true;
        }
        // Shown, exposed or resized: draw again.
        return event.window.windowID == windowId;
    case SDL_QUIT:
        state_ = State::Declined;
        quitRequested_ = true;
        return true;
    default:
        return false;
    }
}
