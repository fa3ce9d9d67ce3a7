// The palette of the game's 155 named colours and the helpers around colours: reading a colour
// from a database or menu value, the "^c" in-text colour codes, stripping and reading in-text
// codes, and packing colours for the renderer, the texture compressor and the HTML export.
// One ColorSystem is created early at start-up and lives until shutdown; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A colour as the whole system passes it: red, green and blue floats, nominally 0 to 1.
struct Color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// The palette, one row per colour in ColorType order: name, red, green, blue. The name is both
// the enumerator and the text that data files use. Pop (145) is not a colour but the code that
// restores the colour before the last colour code; its entry stays black. None (146) is what a
// lookup of a text that names no colour yields.
#define TE_COLOR_TYPE_ROWS(ROW) \
    ROW(White, 1, 1, 1) \
    ROW(Red, 1, 0, 0) \
    ROW(Green, 0, 1, 0) \
    ROW(Blue, 0, 0, 1) \
    ROW(Grey, 0.502, 0.502, 0.502) \
    ROW(Yellow, 1, 1, 0) \
    ROW(Orange, 1, 0.647, 0) \
    ROW(Purple, 0.502, 0, 0.502) \
    ROW(Cyan, 0, 1, 1) \
    ROW(Pink, 1, 0.784, 0.796) \
    ROW(Black, 0, 0, 0) \
    ROW(AliceBlue, 0.941, 0.973, 1) \
    ROW(AntiqueWhite, 0.98, 0.922, 0.843) \
    ROW(Aqua, 0, 1, 1) \
    ROW(Aquamarine, 0.502, 1, 0.831) \
    ROW(Azure, 0.941, 1, 1) \
    ROW(Beige, 0.961, 0.961, 0.863) \
    ROW(Bisque, 1, 0.894, 0.769) \
    ROW(BlancheDalmond, 1, 0.922, 0.804) \
    ROW(BlueViolet, 0.541, 0.169, 0.886) \
    ROW(Bronze, 0.72, 0.53, 0.04) \
    ROW(Brown, 0.647, 0.165, 0.165) \
    ROW(Burlywood, 0.871, 0.722, 0.529) \
    ROW(CadetBlue, 0.373, 0.62, 0.627) \
    ROW(Chartreuse, 0.502, 1, 0) \
    ROW(Chocolate, 0.824, 0.412, 0.118) \
    ROW(Copper, 0.72, 0.53, 0.04) \
    ROW(Coral, 1, 0.502, 0.314) \
    ROW(CornflowerBlue, 0.392, 0.584, 0.929) \
    ROW(Cornsilk, 1, 0.973, 0.863) \
    ROW(Crimson, 0.863, 0.078, 0.235) \
    ROW(DarkBlue, 0, 0, 0.545) \
    ROW(DarkCyan, 0, 0.545, 0.545) \
    ROW(DarkGoldenrod, 0.722, 0.525, 0.043) \
    ROW(DarkGreen, 0, 0.392, 0) \
    ROW(DarkGrey, 0.663, 0.663, 0.663) \
    ROW(DarkKhaki, 0.741, 0.718, 0.42) \
    ROW(DarkMagenta, 0.545, 0, 0.545) \
    ROW(DarkOliveGreen, 0.333, 0.42, 0.184) \
    ROW(DarkOrange, 1, 0.549, 0) \
    ROW(DarkOrchid, 0.6, 0.196, 0.8) \
    ROW(DarkRed, 0.545, 0, 0) \
    ROW(DarkPink, 0.5, 0, 0.25) \
    ROW(DarkPurple, 0.5, 0, 0.5) \
    ROW(DarkSalmon, 0.914, 0.588, 0.478) \
    ROW(DarkSeaGreen, 0.553, 0.737, 0.561) \
    ROW(DarkSlateBlue, 0.282, 0.239, 0.545) \
    ROW(DarkSlateGrey, 0.184, 0.31, 0.31) \
    ROW(DarkTurquoise, 0, 0.871, 0.82) \
    ROW(DarkViolet, 0.58, 0, 0.827) \
    ROW(DarkYellow, 0.5, 0.5, 0) \
    ROW(DeepPink, 1, 0.078, 0.576) \
    ROW(DeepSkyBlue, 0, 0.749, 1) \
    ROW(DimGrey, 0.412, 0.412, 0.412) \
    ROW(DodgerBlue, 0.118, 0.565, 1) \
    ROW(FireBrick, 0.698, 0.133, 0.133) \
    ROW(FloralWhite, 1, 0.98, 0.941) \
    ROW(ForestGreen, 0.133, 0.545, 0.133) \
    ROW(Fuchsia, 1, 0, 1) \
    ROW(Gainsboro, 0.863, 0.863, 0.863) \
    ROW(GhostWhite, 0.973, 0.973, 1) \
    ROW(Gold, 1, 0.843, 0) \
    ROW(Goldenrod, 0.855, 0.647, 0.125) \
    ROW(GreenYellow, 0.678, 1, 0.184) \
    ROW(Honeydew, 0.941, 1, 0.941) \
    ROW(HotPink, 1, 0.412, 0.706) \
    ROW(IndianRed, 0.804, 0.361, 0.361) \
    ROW(Indigo, 0.294, 0, 0.51) \
    ROW(Ivory, 1, 1, 0.941) \
    ROW(Khaki, 0.941, 0.902, 0.549) \
    ROW(Lavender, 0.902, 0.902, 0.98) \
    ROW(LavenderBlush, 1, 0.941, 0.961) \
    ROW(Lawngreen, 0.486, 0.988, 0) \
    ROW(LemonChiffon, 1, 0.98, 0.804) \
    ROW(LightBlue, 0.678, 0.847, 0.902) \
    ROW(LightCoral, 0.941, 0.502, 0.502) \
    ROW(LightCyan, 0.878, 1, 1) \
    ROW(LightGoldenrod, 0.98, 0.98, 0.824) \
    ROW(LightGreen, 0.565, 0.933, 0.565) \
    ROW(LightGrey, 0.827, 0.827, 0.827) \
    ROW(LightPink, 1, 0.714, 0.757) \
    ROW(LightSalmon, 1, 0.627, 0.478) \
    ROW(LightSeaGreen, 0.125, 0.698, 0.667) \
    ROW(LightSkyBlue, 0.529, 0.808, 0.98) \
    ROW(LightSlateGrey, 0.467, 0.533, 0.6) \
    ROW(LightSteelBlue, 0.69, 0.769, 0.871) \
    ROW(LightYellow, 1, 1, 0.878) \
    ROW(Lime, 0, 1, 0) \
    ROW(LimeGreen, 0.196, 0.804, 0.196) \
    ROW(Linen, 0.98, 0.941, 0.902) \
    ROW(Magenta, 1, 0, 1) \
    ROW(Maroon, 0.502, 0, 0) \
    ROW(MediumAquamarine, 0.4, 0.804, 0.667) \
    ROW(MediumBlue, 0, 0, 0.804) \
    ROW(MediumOrchid, 0.729, 0.333, 0.827) \
    ROW(MediumPurple, 0.576, 0.439, 0.859) \
    ROW(MediumSeaGreen, 0.235, 0.702, 0.443) \
    ROW(MediumSlateBlue, 0.482, 0.408, 0.933) \
    ROW(MediumSpringGreen, 0, 0.98, 0.604) \
    ROW(MediumTurquoise, 0.282, 0.82, 0.8) \
    ROW(MediumVioletRed, 0.78, 0.082, 0.522) \
    ROW(MidnightBlue, 0.098, 0.098, 0.439) \
    ROW(MintCream, 0.961, 1, 0.98) \
    ROW(MistyRose, 1, 0.894, 0.882) \
    ROW(Moccasin, 1, 0.894, 0.71) \
    ROW(NavajoWhite, 1, 0.871, 0.678) \
    ROW(Navy, 0, 0, 0.502) \
    ROW(OldLace, 0.992, 0.961, 0.902) \
    ROW(OliveDrab, 0.42, 0.557, 0.137) \
    ROW(OrangeRed, 1, 0.271, 0) \
    ROW(Orchid, 0.855, 0.439, 0.839) \
    ROW(PaleGoldenrod, 0.933, 0.91, 0.667) \
    ROW(PaleGreen, 0.596, 0.984, 0.596) \
    ROW(PaleTurquoise, 0.686, 0.933, 0.933) \
    ROW(PaleVioletRed, 0.859, 0.439, 0.576) \
    ROW(PapayaWhip, 1, 0.937, 0.835) \
    ROW(PeachPuff, 1, 0.855, 0.725) \
    ROW(Peru, 0.804, 0.522, 0.247) \
    ROW(Plum, 0.867, 0.627, 0.867) \
    ROW(PowderBlue, 0.69, 0.878, 0.902) \
    ROW(RosyBrown, 0.737, 0.561, 0.561) \
    ROW(RoyalBlue, 0.255, 0.412, 0.882) \
    ROW(SaddleBrown, 0.545, 0.271, 0.075) \
    ROW(Salmon, 0.98, 0.502, 0.447) \
    ROW(SandyBrown, 0.957, 0.643, 0.376) \
    ROW(SeaGreen, 0.18, 0.545, 0.341) \
    ROW(SeaShell, 1, 0.961, 0.933) \
    ROW(Sienna, 0.627, 0.322, 0.176) \
    ROW(Silver, 0.753, 0.753, 0.753) \
    ROW(SkyBlue, 0.529, 0.808, 0.922) \
    ROW(SlateBlue, 0.416, 0.353, 0.804) \
    ROW(Snow, 1, 0.98, 0.98) \
    ROW(SpringGreen, 0, 1, 0.502) \
    ROW(SteelBlue, 0.275, 0.51, 0.706) \
    ROW(Tan, 0.824, 0.706, 0.549) \
    ROW(Teal, 0, 0.502, 0.502) \
    ROW(Thistle, 0.847, 0.749, 0.847) \
    ROW(Tomato, 1, 0.388, 0.278) \
    ROW(Turquoise, 0.251, 0.878, 0.816) \
    ROW(Violet, 0.933, 0.51, 0.933) \
    ROW(Wheat, 0.961, 0.871, 0.702) \
    ROW(Whitesmoke, 0.961, 0.961, 0.961) \
    ROW(YellowGreen, 0.604, 0.804, 0.196) \
    ROW(GreenRelationLike, 0.25, 0.75, 0) \
    ROW(OrangeRelationDislike, 0.75, 0.25, 0) \
    ROW(Pop, 0, 0, 0) \
    ROW(None, 1, 1, 1) \
    ROW(LightPurple, 1, 0, 1) \
    ROW(LightRed, 0.75, 0, 0) \
    ROW(BruntRed, 0.914, 0.302, 0.302) \
    ROW(DrakkMaroon, 0.51, 0.082, 0.122) \
    ROW(FringeBlue, 0.678, 0.871, 0.906) \
    ROW(LightIndigo, 0.515, 0, 0.893) \
    ROW(DarkerOrange, 1, 0.45, 0) \
    ROW(DarkLimeGreen, 0.098, 0.402, 0.098)

// The ColorType enumeration: a palette index. Data and streams carry the plain integer.
enum class ColorType : int32_t
{
#define TE_COLOR_TYPE_ENUMERATOR(name, red, green, blue) name,
    TE_COLOR_TYPE_ROWS(TE_COLOR_TYPE_ENUMERATOR)
#undef TE_COLOR_TYPE_ENUMERATOR
};

constexpr int32_t colorTypeCount = 155;

// The value names of ColorType in value order, as data files spell them.
inline constexpr std::array<const char*, colorTypeCount> colorTypeNames = {
#define TE_COLOR_TYPE_NAME(name, red, green, blue) #name,
    TE_COLOR_TYPE_ROWS(TE_COLOR_TYPE_NAME)
#undef TE_COLOR_TYPE_NAME
};

// The palette value of a name, ignoring the case of ASCII letters; a text that names no colour
// yields None (146) without a message, which parseColor takes to mean "read numbers instead".
int32_t colorTypeFromName(std::string_view name);

class ColorSystem
{
public:
    ColorSystem();

    // Palette colours of the running ColorSystem (g_colorSystem). An index outside 0..154 gives
    // White. Without a ColorSystem the first form returns black and the second leaves `colour`
    // as the caller had it.
    static Color getColor(int32_t index);
    static void getColor(int32_t index, Color& colour);

    // The colour a database or menu value names: the empty text is Black, a palette name in any
    // letter case is that entry, anything else is read as "red green blue" numbers (missing ones
    // are 0, values are used unclamped).
    Color parseColor(std::string_view text) const;

private:
    std::array<Color, colorTypeCount> palette; // built once by the constructor, read-only after
};

// The running colour system; set by whoever creates it at start-up, null before and after.
extern ColorSystem* g_colorSystem;

// Stores parseColor(text) into `colour`; before the colour system exists it logs an error and
// leaves `colour` unchanged.
void setColorFromText(Color& colour, std::string_view text);

// "^c" + the index in three digits: "^c001" for 1. A name outside the palette gives "^c146".
std::string makeColorCode(int32_t index);
std::string makeColorCodeFromName(std::string_view name);

// Colour arithmetic.
void clampColorToUnit(Color& colour);
void scaleColor(Color& colour, float factor);
bool colorsEqual(const Color& a, const Color& b);
bool colorsNear(const Color& a, const Color& b, float tolerance);

// Packed forms: RGBA bytes for vertex colours (red in the low byte), 5-6-5 for texture blocks
// (from components on the 0..255 scale) and "#rrggbb" for the HTML export.
uint32_t packColorRGBA(const Color& colour, float alpha);
uint16_t packColorRGB565(const Color& colour);
std::string colorToHtml(const Color& colour);

// In-text codes: a caret, a letter and three digits ("^c001"). stripTextCodes removes every code
// of the letters c, f, g, h, l and v and every other caret.
void stripTextCodes(std::string& text);

// Reads the code at `position`: false when fewer than five characters remain or there is no
// caret. Otherwise `letter` receives the letter; for c, f, g, h, l and v `number` receives the
// three characters as digits (not checked to be digits) and the result is true.
bool parseTextCode(std::string_view text, size_t position, char& letter, int32_t& number);
// The same on a displayed (UTF-16) text; tests use the low eight bits of each unit.
bool parseTextCodeWide(std::u16string_view text, size_t position, char16_t& letter, int32_t& number);
// How many positions of a displayed text parseTextCodeWide accepts.
int32_t countTextCodes(std::u16string_view text);
