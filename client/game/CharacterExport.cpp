/*
 * Turns the local player's character into an HTML page or forum mark-up, for a file in the user
 * folder or for a mail. buildSheet gathers the figures into a Sheet of headed sections, whose
 * lines may still hold $$ tokens and ^c colour codes. Each writer lays that sheet out with its own
 * tags, translates the finished text in one pass, turns the colour codes into its format's colour
 * tags and strips the codes that remain. The sheet must be built with the Escape that matches the
 * writer, since names and item texts are escaped before the tags go round them. Player, settings
 * and services come from globals that may be null, and the code tests them before use.
 */
#include "client/game/CharacterExport.h"

#include "client/game/GameClient.h"
#include "client/game/UnlockCommands.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/ColorSystem.h"
#include "core/FileSystem.h"
#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "core/Log.h"
#include "core/StringUtil.h"
#include "core/TimeSpan.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/SkillDefinition.h"
#include "graphics/render/RendererServices.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"
#include "model/MoneyText.h"
#include "model/SkillBase.h"
#include "model/SkillListBase.h"
#include "net/ClientSystem.h"
#include "net/client/WebLinks.h"

#include <cstdarg>
#include <cstdio>

namespace CharacterExport
{
namespace
{
// The palette has entries 0 to 154; 145 is the default text colour.
constexpr int32_t PaletteSize = 155;
constexpr int32_t DefaultTextColor = 145;
// The inventory group read for the equipment section and priced for the equipment worth; both must
// use the same group or the list and the sum disagree.
constexpr int32_t EquipmentGroup = 1;
// Places 0 to 34 of the group are asked for; an empty place gives a null item and is skipped.
constexpr int32_t EquipmentPlaces = 35;
// Together with SkillPlaces this fixes the layout of the skill stats: 3 trees of 20 places take 60
// consecutive stat numbers from Skill1 on.
constexpr int32_t SkillTrees = 3;
constexpr int32_t SkillPlaces = 20;

// The mail of "emailCharHtml".
constexpr const char* MailSubject = "My Tolv Envoy character";
// The mail itself carries only this sentence; the page waits on the clipboard for the user to
// paste over it.
constexpr const char* MailBody = "Highlight this sentence and hit Ctrl-V to add character";

// The page builder's tags.
enum Tag
{
    // The values index tagNames, so a new tag needs its name at the same position there.
    TagHtml, TagHead, TagTitle, TagBody, TagP, TagH1, TagH2, TagCenter
};
constexpr const char* tagNames[] = {"html", "head", "title", "body", "p", "h1", "h2", "center"};

// The attributes go in unchanged after one space, so the caller supplies them fully quoted, as the
// dark body tag does.
void openTag(std::string& out, Tag tag, const char* attributes = nullptr)
{
    out += "<";
    out += tagNames[tag];
    if (attributes)
    {
        out += " ";
        out += attributes;
    }
    out += ">";
}

// Nothing tracks which tags are open: callers close them in reverse order of opening, such as H1
// then CENTER, closed as CENTER then H1.
void closeTag(std::string& out, Tag tag)
{
    out += "</";
    out += tagNames[tag];
    out += ">";
}

// Neither string is escaped here, so both must already be fit for HTML, the target also for a
// double-quoted attribute.
void appendLink(std::string& out, const std::string& target, const std::string& text)
{
    out += "<a href=\"" + target + "\">" + text + "</a>";
}

// Declared apart from its body to carry the attribute, which lets the compiler check each call's
// arguments against its pattern. Strings must therefore be passed with c_str().
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    va_list arguments;
    va_start(arguments, pattern);
    // The text is kept in a local so that va_end runs before the function returns.
    std::string text = formatStringV(pattern, arguments);
    va_end(arguments);
    return text;
}

std::string statToken(int32_t stat)
{
    return enumValueText(stat, characterStatNames, true);
}

std::string funStatToken(int32_t stat)
{
    return enumValueText(stat, characterFunStatNames, true);
}

// Square brackets in a name would be read as forum tags, so such a name is wrapped whole: "[AB]
// Max" becomes "[noparse][AB] Max[/noparse]". A name without brackets stays as it is.
std::string escapeMarkupName(const std::string& text)
{
    if (text.find_first_of("[]") == std::string::npos)
        return text;
    return "[noparse]" + text + "[/noparse]";
}

// Markup leaves the text unchanged, so only HTML output is altered here; names that need bracket
// protection go through escapeMarkupName instead.
std::string escapeText(const std::string& text, Escape escape)
{
    return escape == Escape::Html ? escapeHtml(text) : text;
}

// The file in the user folder for a name from outside; "" when nothing of the name is left.
std::string exportFileName(const std::string& name, const char* extension)
{
    // The folder given is empty, so the built path can begin with the separator; dropping it keeps
    // the path relative to the user folder.
    std::string path = FileSystem::buildSafeFileName("", name, extension);
    if (!path.empty() && path.front() == '/')
        path.erase(0, 1);
    // A result no longer than the dot and the extension has no name in it: for "htm" that is 4
    // characters, so ".htm" gives "" while "a.htm" is kept.
    return path.size() > std::string(".").append(extension).size() ? path : std::string();
}

// An empty path counts as a failed write, which is how a name that exportFileName rejects reaches
// the caller as an ordinary export failure.
bool writeUserFile(const std::string& path, const std::string& text)
{
    return !path.empty() && g_fileSystem && g_fileSystem->writeTextFile(DirUser, path, text);
}

// Does nothing when no renderer services are set, so the export itself does not depend on a
// screen.
void showExported(const char* token)
{
    if (g_rendererServices)
        g_rendererServices->showTextEvent(token, 320.0f, 240.0f, 1.0f, 0, true);
}

// Null while there is no client system or it has no local player; every export starts from this
// test.
PlayerClient* playerOfThisClient()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

// The local player's mirror in the entity table: its shields and plating are the ship's.
const EntityClient* localMirror()
{
    const PlayerClient* player = playerOfThisClient();
    return player ? player->getEntityMirror() : nullptr;
}

// Percent-encoding of a mailto link's parts (RFC 6068): unreserved characters stay.
std::string percentEncode(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        // Taken as unsigned so that a byte above 127 prints as two hex digits; a negative char
        // would be widened to eight. A space becomes "%20" and a comma "%2C".
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~')
            out += c;
        else
            out += format("%%%02X", byte);
    }
    return out;
}

// Replaces every occurrence of each ^cNNN colour code, first code first, by what the number
// gives, until no colour code is left.
template <typename Replacement>
void convertColorCodes(std::string& text, Replacement replacement)
{
    // No colour code stands before this position, so each search can start here instead of at the
    // beginning. The replacement must not contain the code it replaces, or the loop would find it
    // again without end.
    size_t from = 0;
    while (true)
    {
        size_t position = text.find('^', from);
        char letter = 0;
        int32_t number = 0;
        // Passes over a caret that starts no valid code and over codes with another letter; those
        // stay in the text for stripTextCodes to deal with later.
        while (position != std::string::npos &&
               !(parseTextCode(text, position, letter, number) && letter == 'c'))
            position = text.find('^', position + 1);
        if (position == std::string::npos)
            return;
        // A colour code is five characters: the caret, the letter and three digits. All its
        // occurrences are replaced at once, so the replacement is worked out once per colour. With
        // the forum tags, "^c005Hi^c145" becomes "[COLOR="YellowGreen"]Hi[/COLOR]" in two rounds.
        const std::string code = text.substr(position, 5);
        replaceAll(text, code, replacement(number));
        from = position;
    }
}
}

// Without a localization system the text comes back as it is, with its $$ tokens still in it.
std::string translated(const std::string& text)
{
    return g_localizationSystem ? g_localizationSystem->translateLine(text) : text;
}

// Works in one pass over the source, so the ampersand of an entity just written is not escaped
// again: "<" gives "&lt;" and not "&amp;lt;". Carets and dollar signs pass through, which keeps
// colour codes and tokens readable for the later steps.
std::string escapeHtml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Fills the sheet that both writers print. It returns false, with the sheet left empty, when there
// is no mirror or no character class; callers must then print nothing from it. The class is needed
// for the power's name, the mirror for shields and plating.
bool buildSheet(const PlayerClient& player, const EntityClient* mirror, Escape escape, Sheet& out)
{
    out = Sheet{};
    const CharacterClass* characterClass = player.getCharacterClass();
    if (!mirror || !characterClass)
        return false;
    // Translates first and escapes second, so that characters brought in by the translation are
    // escaped too. It serves texts from elsewhere, such as item descriptions; the sheet's own
    // lines keep their tokens until the writer translates the whole page.
    const auto outside = [escape](const std::string& text) { return escapeText(translated(text), escape); };
    // Name and title do not use the helper above, because in forum mark-up they need their square
    // brackets protected, which escapeText does not do.
    out.name = escape == Escape::Html ? escapeHtml(player.getName()) : escapeMarkupName(player.getName());
    out.title = escape == Escape::Html ? escapeHtml(translated(player.getTitleText()))
                                       : escapeMarkupName(translated(player.getTitleText()));
    const auto stat = [&player](int32_t index) { return player.getStat(index); };
    const auto fun = [&player](int32_t index) { return player.getFunStat(index); };

    // The last member asks the HTML writer for an extra break at the end of the section; only the
    // skills section sets it, and the forum writer ignores it.
    Section stats{"$$Stats$$", {}, false};
    // ItemDps is held in hundredths and shown with one decimal: 1234 prints as 12.3. The empty
    // strings are blank lines between groups.
    stats.lines = {
        format("$$Shields$$: %d / %d", mirror->shields, mirror->maxShields),
        format("$$ArmorPlating$$: %d / %d", mirror->armorPlating, mirror->maxArmorPlating),
        format("$$Health$$: %d / %d", player.getHealth(), player.getMaxHealth()),
        format("%s: %d / %d", characterClass->getValues().powerName.c_str(), stat(CharacterStat::Power),
               stat(CharacterStat::MaxPower)),
        "",
        format("%s: %0.1f", statToken(CharacterStat::ItemDps).c_str(), stat(CharacterStat::ItemDps) / 100.0),
        format("%s: %d", statToken(CharacterStat::Attack).c_str(), stat(CharacterStat::Attack)),
        format("%s: %d", statToken(CharacterStat::Defense).c_str(), stat(CharacterStat::Defense)),
        "",
    };
    // The move speed is the answer when the ship has no thrust or no settings are loaded;
    // otherwise the speed is worked out from thrust and weight, with the move speed as one of the
    // inputs.
    const float moveSpeed = player.getMoveSpeed();
    const float maxSpeed = stat(CharacterStat::Thrust) > 0 && g_gameSettings
                               ? g_gameSettings->speedFromThrust(stat(CharacterStat::Thrust), stat(CharacterStat::Weight),
                                                                 moveSpeed, 100.0f, true)
                               : moveSpeed;
    stats.lines.push_back(format("$$MaxSpeed$$: %0.0f", maxSpeed));
    stats.lines.push_back(format("%s: %d", statToken(CharacterStat::Radar).c_str(), stat(CharacterStat::Radar)));
    stats.lines.push_back("");
    stats.lines.push_back("$$Money$$: " + formatMoney(stat(CharacterStat::Money), false));
    out.sections.push_back(std::move(stats));

    Section attributes{"$$Attributes$$", {}, false};
    for (const int32_t attribute : {CharacterStat::Strength, CharacterStat::Dexterity, CharacterStat::Vitality,
                                    CharacterStat::Intelligence, CharacterStat::Spirit, CharacterStat::Captain})
        attributes.lines.push_back(format("%s: %d", statToken(attribute).c_str(), stat(attribute)));
    attributes.lines.push_back("");
    attributes.lines.push_back(format("$$AttributePointsLeft$$: %d", stat(CharacterStat::AttributePointsLeft)));
    out.sections.push_back(std::move(attributes));

    Section resistances{"$$Resistances$$", {}, false};
    for (const int32_t resistance : {CharacterStat::ResistanceFire, CharacterStat::ResistanceCold,
                                     CharacterStat::ResistancePoison, CharacterStat::ResistanceLightning,
                                     CharacterStat::ResistanceMagic})
        resistances.lines.push_back(format("%s: %d", statToken(resistance).c_str(), stat(resistance)));
    out.sections.push_back(std::move(resistances));

    Section skills{"$$Skills$$", {}, true};
    if (const SkillListBase* list = player.getSkillList())
        for (int32_t tree = 0; tree < SkillTrees; ++tree)
            for (int32_t place = 0; place < SkillPlaces; ++place)
            {
                // A place with no skill, a skill with no definition and a basic skill are all left
                // out of the list.
                const SkillBase* skill = list->findByTreeAndIndex(tree, place);
                const SkillDefinition* definition = skill ? skill->definition : nullptr;
                if (!definition || definition->getValues().basicSkill)
                    continue;
                // A skill without a stat requirement is driven by its own stat, found from its
                // position: tree 2, place 5 reads Skill1 + 45. Any other skill takes its level
                // from the stat it requires.
                const bool treeSkill = definition->getStatRequirement() == CharacterStat::None;
                const int32_t driving = treeSkill
                                            ? stat(CharacterStat::Skill1 + tree * SkillPlaces + place)
                                            : skillLevelFromStat(stat(definition->getStatRequirement()), *definition);
                // Both values must be above zero: the stat that drives the skill and the level the
                // skill itself reports. The printed number is the skill's own level, not the
                // driving value.
                const int32_t level = skill->getLevel();
                if (driving > 0 && level > 0)
                    skills.lines.push_back(format("%s lvl %d", definition->getValues().name.c_str(), level));
            }
    out.sections.push_back(std::move(skills));

    Section equipment{"$$Equipment$$", {}, false};
    const CovenantBase* covenant = g_clientSystem ? g_clientSystem->playerCovenant.get() : nullptr;
    for (int32_t place = 0; place < EquipmentPlaces; ++place)
        if (const ItemBase* item = player.getInventoryItem(EquipmentGroup, place))
        {
            std::string description;
            item->buildDescription(&player, covenant, ItemDescriptionOptions{}, description);
            equipment.lines.push_back(outside(description));
            // A blank line after each item keeps descriptions of several lines apart.
            equipment.lines.push_back("");
        }
    out.sections.push_back(std::move(equipment));

    Section funStats{"$$FunStats$$", {}, false};
    auto& lines = funStats.lines;
    const auto funLine = [&](int32_t index) { lines.push_back(format("%s: %d", funStatToken(index).c_str(), fun(index))); };
    const auto funText = [&](int32_t index, const std::string& text) {
        lines.push_back(funStatToken(index) + ": " + text);
    };
    for (const int32_t index : {CharacterFunStat::Kills, CharacterFunStat::Deaths, CharacterFunStat::KillsPerDeath})
        funLine(index);
    lines.push_back("");
    funText(CharacterFunStat::GoldFound, formatMoney(fun(CharacterFunStat::GoldFound), false));
    // Play time is split over two stats, whole days and the milliseconds beside them; the
    // milliseconds are passed as unsigned.
    funText(CharacterFunStat::TimePlayedMilliSeconds,
            formatShortDuration(fun(CharacterFunStat::TimePlayedDays),
                                static_cast<uint32_t>(fun(CharacterFunStat::TimePlayedMilliSeconds))));
    for (const int32_t index : {CharacterFunStat::MaxDamageDealt, CharacterFunStat::MaxDamageTaken,
                                CharacterFunStat::MaxDamageDealtAtOnce, CharacterFunStat::EscapePodSuccess})
        funLine(index);
    lines.push_back("");
    lines.push_back("$$EquipmentWorth$$: " + formatMoney(player.getGroupWorth(EquipmentGroup), false));
    lines.push_back("$$InventoryWorth$$: " + formatMoney(player.getTotalWorth(), false));
    funLine(CharacterFunStat::QuestsSolved);
    lines.push_back(format("%s: %d", statToken(CharacterStat::SecretsFound).c_str(), stat(CharacterStat::SecretsFound)));
    lines.push_back("");
    // Each of these records takes two neighbouring stats, the named one and the next, and both are
    // needed to get the monster's text. That text is translated and escaped like an item
    // description; without a game client it is empty and only the label prints.
    for (const int32_t index : {CharacterFunStat::StrongestMonsterDefeated, CharacterFunStat::ToughestBattleWon,
                                CharacterFunStat::StrongestMonsterKilledBy, CharacterFunStat::WeakestMonsterKilledBy})
        funText(index, outside(g_gameClient ? g_gameClient->getSavedMonsterText(fun(index), fun(index + 1), true)
                                            : std::string()));
    lines.push_back("");
    for (const int32_t index :
         {CharacterFunStat::GamesWon, CharacterFunStat::GamesLost, CharacterFunStat::GamesAbandoned,
          CharacterFunStat::AlliesRisenToPower, CharacterFunStat::CovenantsDestroyed, CharacterFunStat::PlanetsDestroyed,
          CharacterFunStat::DoomsdayWeaponsUsed, CharacterFunStat::GamesWonDiplomatic, CharacterFunStat::GamesWonMilitary,
          CharacterFunStat::GamesWonEconomic, CharacterFunStat::GamesWonFear, CharacterFunStat::GamesWonLegend})
        funLine(index);
    out.sections.push_back(std::move(funStats));
    return true;
}

// ---- HTML ----

void convertColorCodesToHtml(std::string& text, bool dark)
{
    // The default colour is answered before the palette is asked, because it depends on the page:
    // light grey on the dark page, the same as its body text, and black on the plain one. Numbers
    // outside 0 to 154 fall back to palette entry 0.
    convertColorCodes(text, [dark](int32_t number) {
        if (number == DefaultTextColor)
            return std::string(dark ? "<FONT color=#CCCCCC>" : "<FONT color=#000000>");
        Color colour = ColorSystem::getColor(number >= 0 && number < PaletteSize ? number : 0);
        // Yellow on a white page cannot be read: the plain page darkens it.
        if (!dark && number == 5)
            colour = Color{0.75f, 0.75f, 0.0f};
        return "<FONT color=" + colorToHtml(colour) + ">";
    });
}

// Appends the page to the text given and leaves it untouched when there is no player or no sheet.
// The dark page is the one written to a file, the plain one goes to the mail.
void writeCharacterHtml(std::string& out, bool dark)
{
    const PlayerClient* player = playerOfThisClient();
    Sheet sheet;
    if (!player || !buildSheet(*player, localMirror(), Escape::Html, sheet))
        return;
    std::string page;
    openTag(page, TagHtml);
    openTag(page, TagHead);
    openTag(page, TagTitle);
    page += sheet.name;
    closeTag(page, TagTitle);
    closeTag(page, TagHead);
    if (dark)
        openTag(page, TagBody, "bgcolor=\"#000000\" text=\"#CCCCCC\"");
    openTag(page, TagH1);
    openTag(page, TagCenter);
    page += sheet.name;
    closeTag(page, TagCenter);
    closeTag(page, TagH1);
    openTag(page, TagH2);
    openTag(page, TagCenter);
    page += sheet.title;
    closeTag(page, TagCenter);
    closeTag(page, TagH2);
    for (const Section& section : sheet.sections)
    {
        openTag(page, TagH2);
        page += section.heading;
        closeTag(page, TagH2);
        openTag(page, TagP);
        for (const std::string& line : section.lines)
            page += line + "<br>";
        // Every line already ends in a break, so this adds an empty line below the section.
        if (section.pageTrailingBreak)
            page += "<br>";
        closeTag(page, TagP);
    }
    appendLink(page, ProductPage, ProductLinkText);
    closeTag(page, TagBody);
    closeTag(page, TagHtml);

    // The order matters from here on. Translation comes first because it can bring in colour codes
    // and newlines; the colour codes are converted before stripTextCodes, which would otherwise
    // remove them. The FONT tags arrive after escaping, so they stay working tags.
    std::string finished = translated(page);
    convertColorCodesToHtml(finished, dark);
    stripTextCodes(finished);
    // HTML shows a newline as a mere space, so those inside item descriptions or translated texts
    // become breaks.
    replaceAll(finished, "\n", "<br>");
    out += finished;
}

// Writes the page named by the argument and returns whether the file was written. The names are
// compared exactly, and an unknown or empty one returns false, so the caller shows its failure
// line.
bool writeExportHtml(const std::string& what)
{
    if (what == "Character")
    {
        const PlayerClient* player = playerOfThisClient();
        if (!player)
            return false;
        std::string page;
        writeCharacterHtml(page, true);
        // The file is named after the player, so the name goes through exportFileName first; the
        // other two pages have fixed file names and skip that step.
        if (!writeUserFile(exportFileName(player->getName(), "htm"), page))
        {
            logPrint(LogError, "Could not export character!\n");
            return false;
        }
        return true;
    }
    if (what == "Covenant")
    {
        const PlayerCovenantClient* covenant = g_clientSystem ? g_clientSystem->playerCovenant.get() : nullptr;
        if (!covenant)
            return false;
        // A covenant with no name of its own goes by its definition's name. The result is escaped
        // once here and then used in both the title and the heading.
        const std::string name = escapeHtml(covenant->name.empty() ? covenant->getDefinitionName() : covenant->name);
        const std::string page = "<html>\n<head>\n<title>" + name + "</title>\n</head>\n<body>\n<h1>\n<center>" + name +
                                 "</center>\n</h1>\n<h2>\nBlah\n</h2>\n";
        if (!writeUserFile("covenant.htm", page))
        {
            logPrint(LogError, "Could not export character!\n");
            return false;
        }
        return true;
    }
    if (what == "GlobalStats")
    {
        const std::string page = "<html>\n<head>\n<title>blah</title>\n</head>\n<body>\n<h1>\n<center>blah</center>\n"
                                 "</h1>\n<h2>\nBlah\n</h2>\n";
        if (!writeUserFile("globalStats.htm", page))
        {
            logPrint(LogError, "Could not export globalStats!\n");
            return false;
        }
        return true;
    }
    return false;
}

// The page has to be on the clipboard before the mail program opens, since the mail's text tells
// the user to paste it. The result says only whether the link could be opened, not whether a mail
// was sent.
bool emailCharacterHtml()
{
    std::string page;
    writeCharacterHtml(page, false);
    showExported("$$OpeningEmail$$");
    if (g_platform)
        g_platform->copyToClipboard(nullptr, page, true);
    // The link goes to the desktop's opener directly: its fallback would put the body on the
    // clipboard in place of the page.
    const bool opened =
        openWebPage(buildMailToAddress("", percentEncode(MailSubject), percentEncode(MailBody), false));
    if (!opened)
        logPrint(LogWarning, "Could not open the mail program for the character page\n");
    showExported("$$OpeningEmail$$");
    return opened;
}

// ---- Forum mark-up ----

void closeBbcodeStyle(std::string& out, int style)
{
    switch (style)
    {
    case 0: out += "\n"; break;
    case 2: out += "[/SIZE]"; break;
    case 3: out += "[/CENTER]"; break;
    default: out += "[/B][/SIZE]"; break;
    }
}

void appendBbcodeLink(std::string& out, const std::string& target, const std::string& text)
{
    out += "[URL=\"" + target + "\"]" + text + "[/URL]";
}

void convertColorCodesToBbcode(std::string& text)
{
    struct NamedColor
    {
        int32_t number;
        const char* name;
    };
    // Forum colours go by name, so only these palette numbers have a match and several are near
    // rather than exact; 95 and 147 share one name. Any number not listed becomes Gray.
    static constexpr NamedColor names[] = {
        {1, "Red"},        {2, "Green"},     {4, "Gray"},        {5, "YellowGreen"}, {6, "Orange"},
        {8, "Cyan"},       {26, "Sienna"},   {32, "DeepSkyBlue"}, {35, "DimGray"},   {61, "SandyBrown"},
        {95, "Purple"},    {121, "Blue"},    {128, "Silver"},    {147, "Purple"},
    };
    convertColorCodes(text, [](int32_t number) {
        // The return to the default colour is what ends a coloured stretch here, so it gives the
        // closing tag instead of a colour of its own.
        if (number == DefaultTextColor)
            return std::string("[/COLOR]");
        const char* name = "Gray";
        for (const NamedColor& named : names)
            if (named.number == number)
                name = named.name;
        return "[COLOR=\"" + std::string(name) + "\"]";
    });
}

// Appends the forum text and leaves the output untouched when no sheet can be built. It differs
// from the HTML writer in keeping newlines as they are, for they are the line breaks of this
// format.
void buildCharacterBbcode(std::string& out)
{
    const PlayerClient* player = playerOfThisClient();
    Sheet sheet;
    if (!player || !buildSheet(*player, localMirror(), Escape::Markup, sheet))
        return;
    std::string text = "[SIZE=\"3\"][B][CENTER]" + sheet.name;
    closeBbcodeStyle(text, 3);
    closeBbcodeStyle(text, 1);
    text += "[SIZE=\"3\"][CENTER]" + sheet.title;
    closeBbcodeStyle(text, 3);
    closeBbcodeStyle(text, 2);
    for (size_t i = 0; i < sheet.sections.size(); ++i)
    {
        const Section& section = sheet.sections[i];
        text += "[SIZE=\"3\"]" + section.heading;
        closeBbcodeStyle(text, 2);
        text += "\n\n";
        for (const std::string& line : section.lines)
            text += line + "\n";
        // The last section is closed by the link's newline.
        if (i + 1 < sheet.sections.size())
            text += "\n";
    }
    closeBbcodeStyle(text, 0);
    appendBbcodeLink(text, ProductPage, ProductLinkText);

    // Same order as for the HTML page: translate, convert the colours, then strip the codes left
    // over. Stripping earlier would lose the colours.
    std::string finished = translated(text);
    convertColorCodesToBbcode(finished);
    stripTextCodes(finished);
    out += finished;
}

bool writeExportBbcode()
{
    const PlayerClient* player = playerOfThisClient();
    if (!player)
        return false;
    std::string text;
    buildCharacterBbcode(text);
    if (!writeUserFile(exportFileName(player->getName(), "txt"), text))
    {
        logPrint(LogError, "Could not export character!\n");
        return false;
    }
    return true;
}
}

namespace ExportCommands
{
// The exported line is shown only when the file was written; otherwise the error line.
void exportHtml(const CommandArguments& arguments)
{
    // With no argument an empty name is passed on, which matches no page and so ends in the
    // failure line.
    if (CharacterExport::writeExportHtml(arguments.empty() ? std::string() : arguments[0]))
        CharacterExport::showExported("$$CharacterExportedToHTML$$");
    else
        CharacterExport::showExported("$$CharacterExportFailed$$");
}

// The result is not used: emailCharacterHtml shows its own line on screen and logs a link that
// would not open.
void emailCharHtml(const CommandArguments&)
{
    CharacterExport::emailCharacterHtml();
}

void exportForumMarkup(const CommandArguments&)
{
    // Takes no argument, since the character is the only thing exported as forum mark-up.
    if (CharacterExport::writeExportBbcode())
        CharacterExport::showExported("$$CharacterExportedToForumMarkup$$");
    else
        CharacterExport::showExported("$$CharacterExportFailed$$");
}
}
