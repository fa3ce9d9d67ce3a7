// Text that another machine chose (a client's name, a chat line, an offer's wording) placed inside
// a quoted argument of a command line that this machine builds. The line must split into the same
// arguments on the receiving side, and the text must be shown as the peer typed it: its "$$"
// would otherwise open translation tokens, its carets colour and font codes, its backslashes
// escape the quote that follows. Stateless; any thread.
#pragma once

#include <string>
#include <string_view>

// The code placed after each character that could start a mark-up sequence: a position mark with
// a value other than 0, which the text renderer records and never draws.
inline constexpr std::string_view InertTextCode = "^g001";

// The peer's text as it may stand between the double quotes of an argument: control characters
// and line breaks dropped; the quote characters (also the typographic 0x93 and 0x94) escaped with
// a backslash; every character that begins a token, parameter, placeholder, code or escape
// ($ @ # ~ < > ^ \) followed by InertTextCode, and preceded by it too when it opens the text, so
// that no such sequence forms inside the text or with the text around it.
std::string escapePeerText(std::string_view text);
// The same for a peer's text that is shown rather than sent (a widget's text): the mark-up is
// made inert alike, but quotes stay as they are, since no command line is split around them.
std::string inertPeerText(std::string_view text);
