// How a configuration file (user.cfg and the key-binding lines in it) holds a value so that the
// tokenizer reads back exactly the bytes that were written. A plain word is written bare and any
// other value in double quotes with its quote characters escaped, as the files always held them.
// The tokenizer cannot read back a quoted value that holds a line end or ends in a backslash (the
// backslash would escape the closing quote), so such a value has its backslashes, quote
// characters and line ends written as "\xHH" and its line ends with the word "Escaped". Readers
// that predate that word ignore it as they ignore any word after a value, and still read every
// other line. Free functions without state; any thread.
#pragma once

#include <string>
#include <string_view>

class Tokenizer;

// The word after the values of a line whose tokens are escaped.
inline constexpr std::string_view configEscapedWord = "Escaped";

// True when value cannot be written bare (or, with alwaysQuote, quoted) so that it reads back.
bool configTokenNeedsEscapes(std::string_view value, bool alwaysQuote);
// Appends the token that reads back as value: bare when possible unless alwaysQuote, else quoted;
// on an escaped line (one token needs escapes) every token is quoted and escaped.
void appendConfigToken(std::string& out, std::string_view value, bool alwaysQuote, bool escapedLine);
// A token read from a line that ends with "Escaped", its "\xHH" turned back into bytes. Any other
// backslash stays as it is.
std::string decodeConfigToken(std::string_view token);

// One user.cfg line: the name, the value and, when needed, the word "Escaped".
std::string configVariableLine(std::string_view name, std::string_view value);
// One key-binding line: "VirtualKey", the action, the key text in quotes, the pad button.
std::string configBindingLine(std::string_view action, std::string_view keyText, int padButton);

// Reads the words left on the tokenizer's line; true when one of them is "Escaped".
bool skipRestOfConfigLine(Tokenizer& tokenizer);
