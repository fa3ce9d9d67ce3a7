// Modal boxes through SDL, which opens its own connection to the display and needs no game
// window. Main thread only. When no display can show a box the caller is told so and answers in
// its own way (standard error, the terminal, a default).
#pragma once

#include <string>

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
// A question box with Yes (accept) and No (decline).
HostDialogResult hostAskYesNo(const char* title, const char* text);

// A text question in a small window of our own (SDL has no text box): the question above a line
// that holds the answer, the default at first. Enter accepts and fills answer with the typed
// text; Escape or closing the window declines. A quit request that arrives while the box is open
// declines it and is put back in the event queue for the game.
HostDialogResult hostAskText(const char* title, const char* question, const std::string& defaultAnswer,
                             std::string& answer);

// Writes prompt to standard error and reads one line from standard input when that is a
// terminal; false when it is none or the input ends. The line break is not kept.
bool hostReadTerminalLine(const char* prompt, std::string& line);
