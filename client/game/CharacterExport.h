// The character leaving the game: the local player's sheet (name and title, stats, attributes,
// resistances, skills, equipment with full item texts, fun statistics) written as an HTML page
// (a file in the user folder, or the clipboard and a prepared mail) or as forum mark-up (a text
// file in the user folder), and the two placeholder pages of the covenant and the global
// statistics. Both forms carry the same sections and lines; only the mark-up, the line breaks and
// the colours differ. Texts from outside (the player's name and title, item and monster texts)
// are escaped for the form they go into. Main thread only, when a command runs.
#pragma once

#include <string>
#include <vector>

class EntityClient;
class PlayerClient;

namespace CharacterExport
{
// The page's closing link.
inline constexpr const char* ProductPage = "https://www.quenby-entertainment.com/tolvenvoy/";
inline constexpr const char* ProductLinkText = "Tolv Envoy / Quenby Entertainment";

// One section of the sheet: its heading token and its lines ("" an empty line), and whether the
// page closes it with one more empty line (the skills).
struct Section
{
    std::string heading;
    std::vector<std::string> lines;
    bool pageTrailingBreak = false;
};
// How the sheet escapes a text from outside; the name and title, item and monster texts go
// through it after they are translated.
enum class Escape
{
    Html,   // & < > " as entities
    Markup, // a name with [ or ] inside [noparse]
};
struct Sheet
{
    std::string name;  // escaped
    std::string title; // escaped
    std::vector<Section> sections;
};
// The sheet of the local player; false (sheet empty) without a local player, its entity mirror
// or its character class.
bool buildSheet(const PlayerClient& player, const EntityClient* mirror, Escape escape, Sheet& out);
// The text translated (tokens expanded) and narrowed to the low byte of each character.
std::string translated(const std::string& text);
// & < > " as HTML entities.
std::string escapeHtml(const std::string& text);

// ---- HTML ----
// "Character" (<name>.htm), "Covenant" (covenant.htm) or "GlobalStats" (globalStats.htm) in the
// user folder; any other text does nothing. True only when a file was written.
bool writeExportHtml(const std::string& what);
// The character page: black (the file) or plain (the mail); empty without a local player, its
// entity mirror or its class.
void writeCharacterHtml(std::string& out, bool dark);
// Every ^cNNN colour code as a font tag; other codes are left for stripTextCodes.
void convertColorCodesToHtml(std::string& text, bool dark);
// The plain page on the clipboard and the mail program opened with the prepared message; false
// (logged) when the mail program could not be opened.
bool emailCharacterHtml();

// ---- Forum mark-up ----
// <name>.txt in the user folder; true only when it was written.
bool writeExportBbcode();
void buildCharacterBbcode(std::string& out);
// The end of a style: 0 a newline, 2 [/SIZE], 3 [/CENTER], any other [/B][/SIZE].
void closeBbcodeStyle(std::string& out, int style);
void appendBbcodeLink(std::string& out, const std::string& target, const std::string& text);
// Every ^cNNN colour code as a [COLOR] tag (145, the default colour, closes it).
void convertColorCodesToBbcode(std::string& text);
}
