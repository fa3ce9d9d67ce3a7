/*
 * Turns palette indices, names and number texts into colours, and colours into packed or printable
 * forms. The constructor copies the constant rows into the palette; lookups by index then go
 * through g_colorSystem and depend on that pointer being set, while the arithmetic, packing and
 * in-text code functions work on their arguments alone. The code readers and the stripper accept
 * the same letters but differ on digits: only the stripper requires them.
 */
#include "core/ColorSystem.h"

#include "core/EnumTable.h"
#include "core/Log.h"
#include "core/Tokenizer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

ColorSystem* g_colorSystem = nullptr;

namespace
{
constexpr Color paletteRows[] = {
#define TE_COLOR_TYPE_PALETTE_ROW(name, red, green, blue) {float(red), float(green), float(blue)},
    TE_COLOR_TYPE_ROWS(TE_COLOR_TYPE_PALETTE_ROW)
#undef TE_COLOR_TYPE_PALETTE_ROW
};
static_assert(std::size(paletteRows) == colorTypeCount);

constexpr int32_t colorPop = static_cast<int32_t>(ColorType::Pop);
constexpr int32_t colorNone = static_cast<int32_t>(ColorType::None);
constexpr int32_t colorBlack = static_cast<int32_t>(ColorType::Black);
// Data and streams store these as plain integers, so inserting or moving a row above them fails
// here instead of silently renumbering.
static_assert(colorPop == 145 && colorNone == 146 && colorBlack == 10);

bool isCodeLetter(unsigned int letter)
{
    return letter == 'c' || letter == 'f' || letter == 'g' || letter == 'h' || letter == 'l' || letter == 'v';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One packed byte of packColorRGBA: halves round to even, out-of-range values are held at the
// ends (negative components and NaN give 0).
uint32_t unitToByte(float component)
{
    const float scaled = std::nearbyint(component * 255.0f);
    // Written as a negated test because every comparison with NaN is false: NaN lands here and
    // does not reach the cast, where it would be undefined. A component of 0.5 scales to 127.5,
    // which rounds to the even 128.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled > 255.0f)
        return 255;
    return static_cast<uint32_t>(scaled);
}

// floor(value) held to 0..255; NaN gives 0.
int32_t floorToByte(float value)
{
    const float floored = std::floor(value);
    if (!(floored > 0.0f))
        return 0;
    if (floored > 255.0f)
        return 255;
    return static_cast<int32_t>(floored);
}
}

int32_t colorTypeFromName(std::string_view name)
{
    return findEnumValue(colorTypeNames.data(), name, colorTypeCount, colorNone, "ColorType", true);
}

ColorSystem::ColorSystem()
{
    for (int32_t i = 0; i < colorTypeCount; ++i)
        palette[i] = paletteRows[i];
    // Pop restores a colour and has none of its own.
    palette[colorPop] = Color{};
}

Color ColorSystem::getColor(int32_t index)
{
    Color colour;
    getColor(index, colour);
    return colour;
}

void ColorSystem::getColor(int32_t index, Color& colour)
{
    if (g_colorSystem == nullptr)
        return;
    if (index < 0 || index >= colorTypeCount)
        index = 0;
    colour = g_colorSystem->palette[index];
}

Color ColorSystem::parseColor(std::string_view text) const
{
    if (text.empty())
        return palette[colorBlack];
    const int32_t index = colorTypeFromName(text);
    if (index != colorNone)
        return palette[index];
    Tokenizer numbers(text);
    Color colour;
    colour.r = numbers.getFloat(false);
    colour.g = numbers.getFloat(false);
    colour.b = numbers.getFloat(false);
    return colour;
}

void setColorFromText(Color& colour, std::string_view text)
{
    if (g_colorSystem == nullptr)
    {
        logPrint(LogError, "Color system not available yet!");
        return;
    }
    colour = g_colorSystem->parseColor(text);
}

std::string makeColorCode(int32_t index)
{
    // Texts are built with colour codes every frame: a palette index is spelt out by hand.
    if (index >= 0 && index <= 999)
    {
        const char code[] = {'^', 'c', static_cast<char>('0' + index / 100), static_cast<char>('0' + index / 10 % 10),
                             static_cast<char>('0' + index % 10)};
        return std::string(code, sizeof code);
    }
    char code[32];
    // %03d sets a least width, not a limit: 1000 gives ^c1000 and -1 gives ^c-01.
    std::snprintf(code, sizeof(code), "%c%c%03d", '^', 'c', index);
    return code;
}

std::string makeColorCodeFromName(std::string_view name)
{
    return makeColorCode(colorTypeFromName(name));
}

void clampColorToUnit(Color& colour)
{
    // Dividing by the largest component keeps the ratios: (2, 1, 0.5) becomes (1, 0.5, 0.25).
    // Colours below 1 throughout are not brightened, and negative components are not raised to 0.
    const float largest = std::max({colour.r, colour.g, colour.b});
    if (largest >= 1.0f)
    {
        colour.r /= largest;
        colour.g /= largest;
        colour.b /= largest;
    }
}

void scaleColor(Color& colour, float factor)
{
    colour.r *= factor;
    colour.g *= factor;
    colour.b *= factor;
}

bool colorsEqual(const Color& a, const Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

bool colorsNear(const Color& a, const Color& b, float tolerance)
{
    // Both bounds are strict, so a tolerance of 0 rejects even identical colours.
    auto near = [tolerance](float x, float y) { return x - tolerance < y && y < x + tolerance; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b);
}

uint32_t packColorRGBA(const Color& colour, float alpha)
{
    return unitToByte(colour.r) | (unitToByte(colour.g) << 8) | (unitToByte(colour.b) << 16) |
           (unitToByte(alpha) << 24);
}

uint16_t packColorRGB565(const Color& colour)
{
    // Adding half a step (4 of 8, or 2 of 4 for green) makes the shifts round to the nearest
    // level: red 100 becomes 104, and 104 >> 3 is 13. The hold at 255 matters, since green 255
    // would otherwise reach 257, whose 64 after the shift spills into red's bits.
    const int32_t red = floorToByte(colour.r + 4.0f + 0.5f);
    const int32_t green = floorToByte(colour.g + 2.0f + 0.5f);
    const int32_t blue = floorToByte(colour.b + 4.0f + 0.5f);
    return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

std::string colorToHtml(const Color& colour)
{
    // Exactly # plus six digits and the terminator; floorToByte holds each component to two hex
    // digits.
    char html[8];
    std::snprintf(html, sizeof(html), "#%02x%02x%02x", floorToByte(colour.r * 255.0f + 0.5f),
                  floorToByte(colour.g * 255.0f + 0.5f), floorToByte(colour.b * 255.0f + 0.5f));
    return html;
}

void stripTextCodes(std::string& text)
{
    // Everything before the caret being looked at is already caret-free, so one pass from left to
    // right removes the same characters as searching again from the start after each removal.
    std::string kept;
    kept.reserve(text.size());
    size_t at = 0;
    while (at < text.size())
    {
        if (text[at] != '^')
        {
            kept.push_back(text[at]);
            ++at;
            continue;
        }
        // For ^^c001 the first caret fails this test and goes alone, then the second starts a full
        // code, leaving nothing.
        if (at + 5 <= text.size() && isCodeLetter(static_cast<unsigned char>(text[at + 1])) &&
            isDigit(text[at + 2]) && isDigit(text[at + 3]) && isDigit(text[at + 4]))
            at += 5;
        else
            at += 1;
    }
    text = std::move(kept);
}

bool parseTextCode(std::string_view text, size_t position, char& letter, int32_t& number)
{
    // The position test comes first because the unsigned subtraction would wrap for a position
    // past the end.
    if (position >= text.size() || text.size() - position < 5 || text[position] != '^')
        return false;
    letter = text[position + 1];
    if (!isCodeLetter(static_cast<unsigned char>(letter)))
        return false;
    // Unchecked characters can take the number beyond 999 or below 0: ^c0x1 gives 0 + 720 + 1 =
    // 721.
    number = 100 * (text[position + 2] - '0') + 10 * (text[position + 3] - '0') + (text[position + 4] - '0');
    return true;
}

bool parseTextCodeWide(std::u16string_view text, size_t position, char16_t& letter, int32_t& number)
{
    // Does no bounds check of its own, so it may be called only after the length test below.
    auto low = [&text, position](size_t offset) { return static_cast<int32_t>(text[position + offset] & 0xff); };
    if (position >= text.size() || text.size() - position < 5 || text[position] != u'^')
        return false;
    letter = text[position + 1];
    if (!isCodeLetter(static_cast<unsigned int>(low(1))))
        return false;
    number = 100 * (low(2) - '0') + 10 * (low(3) - '0') + (low(4) - '0');
    return true;
}

int32_t countTextCodes(std::u16string_view text)
{
    int32_t count = 0;
    char16_t letter;
    int32_t number;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // The scan advances one unit at a time and digits are unchecked, so accepted positions can
        // overlap: ^c^c001 counts 2.
        if (parseTextCodeWide(text, i, letter, number))
            ++count;
    }
    return count;
}
