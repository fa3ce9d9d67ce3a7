// The one scanner of every text format: database, configuration and key-binding lines, command
// lines, console history, localisation, menus, shaders, effects, fonts and areas. It splits text
// into blank-separated tokens, skips // and /* */ comments, honours double quotes (also the
// Windows-1252 typographic quotes 0x93 and 0x94) with backslash-escaped quotes inside them, and
// reads 8-bit or UTF-16 text. A small value over a buffer the caller owns and keeps alive; one
// thread at a time.
//
// Every read says whether the search may cross line ends: formats read the first word of a line
// crossing lines and the rest of that line without, until a read finds nothing. Open quotes and
// open block comments carry over from one read to the next. A quote character inside a word is
// an ordinary character of that word; quoted strings start at the beginning of a token.
#pragma once

#include "core/StringUtil.h"
#include "core/Vector2.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Tokenizer
{
public:
    // Building. The text ends at its length; every byte value, 0xFF included, is text.
    Tokenizer() = default;
    Tokenizer(const char* text, size_t length);
    explicit Tokenizer(std::string_view text);
    // Over a whole file's bytes: when they begin with FF FE the rest is read as UTF-16
    // little-endian, else as 8-bit text.
    static Tokenizer overFile(const char* bytes, size_t count);

    // Core scan. True when a token was found, possibly empty (for "" in the text).
    bool scanToken(WideString& out, bool crossLines);
    // The same, with each unit narrowed to its low byte.
    bool nextToken(std::string& out, bool crossLines);
    // The same as a view: into the text itself when the token is 8-bit and holds no escaped
    // quote, else into scratch, which then holds the token. The view lives as long as the text
    // and scratch do (scratch until it is used again). Loaders that keep few tokens read this way
    // without making a string per token.
    bool nextTokenView(std::string_view& out, std::string& scratch, bool crossLines);

    // Convenience reads.
    std::string readString(bool crossLines);     // the next token, or "" when there is none
    WideString readWideString();                 // the next token of this line, or ""
    bool expectToken(std::string_view word);     // next token (crossing lines) equals word, any case
    bool readFloat(bool crossLines, float& out); // atof of the token; out untouched when none
    bool readInt(bool crossLines, int& out);     // atoi of the token; out untouched when none
    bool readBool(bool& out);                    // this line only; atoi of the token != 0
    float getFloat(bool crossLines);             // 0 at the end of the text
    int getInt(bool crossLines);                 // 0 at the end of the text
    bool getBool();                              // false at the end of the line
    // The next two tokens of this line as x and y; 0 for each one missing.
    Vector2 readVector2();

    // State, for loaders and formats that report or resume where they stand.
    bool atEnd() const;
    size_t offset() const { return static_cast<size_t>(position_ - begin_); }
    // The line (from 1) the scan stands on; for reports of bad values, it counts from the start.
    int32_t lineNumber() const;
    bool inQuote() const { return inQuote_; }
    bool isWide() const { return wide_; }
    void setWide(bool wide) { wide_ = wide; }
    void setBigEndian(bool bigEndian) { bigEndian_ = bigEndian; }

private:
    // Finds the next token's units; start and end are byte offsets from begin. The scan is one
    // template for both unit widths, so that 8-bit text is read a byte at a time directly.
    bool scanRange(bool crossLines, size_t& start, size_t& end, bool& sawQuote);
    template <bool Wide>
    bool scanUnits(bool crossLines, size_t& start, size_t& end, bool& sawQuote);
    bool endedAt(size_t at) const;
    unsigned unitAt(size_t at) const;
    template <typename String>
    void copyRange(String& out, size_t start, size_t end, bool sawQuote) const;
    // The next token's units into out, wide or narrowed to bytes by the string's type.
    template <typename String>
    bool scanInto(String& out, bool crossLines);

    const uint8_t* begin_ = nullptr;    // start of the text
    const uint8_t* position_ = nullptr; // where the next scan starts
    int32_t length_ = 0;                // length of the text in bytes
    bool inQuote_ = false;              // inside a quoted string; carries over to the next scan
    bool inBlockComment_ = false;       // inside /* */; carries over, so a comment may span lines
    size_t blockOpenedAt_ = 0;          // offset of the "/*" that opened the comment
    bool wide_ = false;                 // 16-bit units instead of bytes
    bool bigEndian_ = false;            // with wide, each unit's two bytes are swapped
};
