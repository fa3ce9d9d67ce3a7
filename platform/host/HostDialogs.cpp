#include "platform/host/HostDialogs.h"

#include <SDL.h>

namespace
{
constexpr int buttonOk = 1;
constexpr int buttonCancel = 0;
}

HostDialogResult hostShowError(const char* title, const char* text)
{
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr) != 0)
        return HostDialogResult::Unavailable;
    return HostDialogResult::Accepted;
}

HostDialogResult hostAskOkCancel(const char* title, const char* text)
{
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, buttonOk, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, buttonCancel, "Cancel"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_WARNING;
    box.window = nullptr;
    box.title = title;
    box.message = text;
    box.numbuttons = SDL_arraysize(buttons);
    box.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        return HostDialogResult::Unavailable;
    return pressed == buttonOk ? HostDialogResult::Accepted : HostDialogResult::Declined;
}
