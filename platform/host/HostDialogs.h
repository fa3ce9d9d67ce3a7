// Modal message boxes through SDL, which opens its own connection to the display and needs no
// window. Main thread only. When no display can show a box the caller is told so and prints the
// text itself.
#pragma once

enum class HostDialogResult
{
    Accepted,   // OK / the affirmative button
    Declined,   // Cancel / the negative button or the box was closed
    Unavailable // no display could show the box
};

// An error box with one OK button.
HostDialogResult hostShowError(const char* title, const char* text);
// A warning box with OK (accept) and Cancel (decline).
HostDialogResult hostAskOkCancel(const char* title, const char* text);
