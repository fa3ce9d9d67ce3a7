// The character's exports: the forum mark-up of a fixture player against its golden file, the
// HTML page's structure, file names and escaping, the colour-code tables of both forms, the
// placeholder pages, the mail, and what is shown when a file cannot be written.
#include "client/game/CharacterExport.h"

#include "core/ColorSystem.h"
#include "core/Database.h"
#include "core/FileSystem.h"
#include "core/PlatformSystem.h"
#include "definitions/GameSettings.h"
#include "model/ItemBase.h"
#include "tests/client/game/ClientGameFixture.h"
#include "tests/support/FileSystemFixture.h"
#include "tests/support/QuietPlatform.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace
{
using namespace client_game_testing;

// The fixture's constructor loads this text into its own Database. The equipment test finds "Hull"
// by that entry name, and the `<1>` in the entry's Name puts angle brackets into the item text for
// the escaping check.
const char* const exportEntries = R"(
GameSystem
{
	Type			Info
	Version			"1.042"
	CopperToSilverConversion	100
	SilverToGoldConversion	100
}

ClassPilot
{
	Type			Class
	PlayerClass		1
	PowerName		"Energy"
}

Hull
{
	Type			Item
	Name			"$$Hull<1>$$"
	ItemType		Other
}
)";

// The player of the sheets: its title, speed, worth and equipment are the test's.
class ExportPlayer : public TestPlayer
{
public:
    std::string getTitleText() const override { return title; }
    float getMoveSpeed() const override { return 12.0f; }
    int32_t getHealth() const override { return 80; }
    int32_t getMaxHealth() const override { return 100; }
    int32_t getGroupWorth(int32_t) const override { return 250; }
    int32_t getTotalWorth() const override { return 12345; }
    // Only group 1 holds anything, so a lookup in another group, or at a place missing from the
    // map, gives null. The returned pointer is borrowed; the map keeps ownership.
    ItemBase* getInventoryItem(int32_t group, int32_t place) const override
    {
        const auto found = equipped.find(place);
        return group == 1 && found != equipped.end() ? found->second.get() : nullptr;
    }
    // By the forum table, ^c026 opens Sienna and ^c145 becomes the closing tag, so this default
    // title makes one balanced coloured span around "Pilot".
    std::string title = "Level 3 ^c026Pilot^c145";
    std::map<int32_t, std::unique_ptr<ItemBase>> equipped;
};

// Stands in for the platform during the mail test, so the clipboard text and the opened addresses
// can be checked without touching the desktop.
class RecordingPlatform : public testing_support::QuietPlatform
{
public:
    bool copyToClipboard(void*, const std::string& text, bool asHtml) override
    {
        clipboard = text;
        html = asHtml;
        return true;
    }
    void pasteFromClipboard(void*, std::string&) override {}
    // The address is recorded before the result is given, so a refused opening still adds to the
    // list. The mail test relies on this when it expects two entries after the second, failing
    // call.
    bool openUrl(const std::string& address) override
    {
        opened.push_back(address);
        return opens;
    }
    std::string clipboard;
    bool html = false;
    bool opens = true;
    std::vector<std::string> opened;
};

class CharacterExportTest : public ClientGameFixture
{
protected:
    // The initializer list copies the global pointers before the body replaces them. The base
    // constructor has already run by then, so client, commands and playerMirror are ready for use
    // here.
    CharacterExportTest()
        : root("exports"), savedDatabase(g_database), savedSettings(g_gameSettings), savedColors(g_colorSystem)
    {
        testing_support::installTestFileSystem(root);
        g_database = &database;
        EXPECT_TRUE(database.loadSubDatabaseText("exports.gdb", exportEntries, -1, DatabaseEntryType::None, -1));
        g_colorSystem = &colors;
        // GameSettings::build takes no arguments, so the entries are loaded and reachable through
        // g_database before it is called. The destructor deletes the object that g_gameSettings
        // then points to.
        GameSettings::build();
        // Replaces the base fixture's plain player with ann. She takes the same entity number as
        // playerMirror, so the shields and armour set on the mirror below belong to her entity.
        client.localPlayer = &ann;
        ann.entityNumber = PlayerEntity;
        ann.setName("Ann");
        playerMirror->shields = 40;
        playerMirror->maxShields = 50;
        playerMirror->armorPlating = 30;
        playerMirror->maxArmorPlating = 60;
        // ResistancePhysical gets a value that stands out, 99, because the HTML test checks that
        // this stat's label does not appear on the page.
        const std::pair<int32_t, int32_t> stats[] = {
            {CharacterStat::Class, 0},         {CharacterStat::Power, 7},           {CharacterStat::MaxPower, 9},
            {CharacterStat::ItemDps, 1234},    {CharacterStat::Attack, 15},        {CharacterStat::Defense, 11},
            {CharacterStat::Radar, 4},         {CharacterStat::Money, 12345},      {CharacterStat::Strength, 10},
            {CharacterStat::Dexterity, 11},    {CharacterStat::Vitality, 12},      {CharacterStat::Intelligence, 13},
            {CharacterStat::Spirit, 14},       {CharacterStat::Captain, 15},       {CharacterStat::AttributePointsLeft, 2},
            {CharacterStat::ResistanceFire, 1}, {CharacterStat::ResistanceCold, 2}, {CharacterStat::ResistancePoison, 3},
            {CharacterStat::ResistanceLightning, 4}, {CharacterStat::ResistanceMagic, 5}, {CharacterStat::SecretsFound, 2},
            {CharacterStat::ResistancePhysical, 99},
        };
        for (const auto& [stat, value] : stats)
            ann.stats.set(stat, value);
        // The values agree with each other where they are related: 20 kills over 4 deaths is 5 per
        // death. The play time of 3723000 ms is 1 hour, 2 minutes and 3 seconds, so each part of a
        // split time is non-zero and different.
        const std::pair<int32_t, int32_t> funStats[] = {
            {CharacterFunStat::Kills, 20},        {CharacterFunStat::Deaths, 4},
            {CharacterFunStat::KillsPerDeath, 5}, {CharacterFunStat::GoldFound, 250},
            {CharacterFunStat::TimePlayedMilliSeconds, 3723000}, {CharacterFunStat::MaxDamageDealt, 300},
            {CharacterFunStat::MaxDamageTaken, 120}, {CharacterFunStat::MaxDamageDealtAtOnce, 90},
            {CharacterFunStat::EscapePodSuccess, 1}, {CharacterFunStat::QuestsSolved, 6},
            {CharacterFunStat::GamesWon, 3},      {CharacterFunStat::GamesLost, 1},
            {CharacterFunStat::GamesWonMilitary, 2},
        };
        for (const auto& [stat, value] : funStats)
            ann.funStats.set(stat, value);
        for (const int32_t kill : {8, 10, 12, 14})
            ann.funStats.set(kill, -1);
    }
    // Runs before the base destructor, which puts back the other globals. The local player is
    // cleared first because ann is a member of this class and is destroyed before the base's
    // client. The built settings must be deleted before the saved pointer overwrites
    // g_gameSettings, or the wrong object would be freed.
    ~CharacterExportTest() override
    {
        client.localPlayer = nullptr;
        delete g_gameSettings;
        g_gameSettings = savedSettings;
        g_database = savedDatabase;
        g_colorSystem = savedColors;
        FileSystem::uninstall();
    }
    // Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed read is
    // therefore reported with the file name, and the caller carries on with whatever bytes it got.
    std::string userFile(const std::string& name)
    {
        std::string bytes;
        EXPECT_TRUE(g_fileSystem->readWholeFile(name, DirUser, bytes)) << name;
        return bytes;
    }
    // The file cannot be opened for writing: a folder stands in its place (the tests may run as
    // root, whom a read-only folder does not stop).
    void blockUserFile(const std::string& name)
    {
        // Shows that the user folder accepts files, so a later export failure comes from the
        // folder standing at the export's name and not from an unusable location.
        ASSERT_TRUE(g_fileSystem->writeTextFile(DirUser, "probe.txt", "x"));
        std::filesystem::create_directories(g_fileSystem->fullPath(name, DirUser));
    }
    // Keeps the order in which the renderer received the texts and drops position, lifetime and
    // kind, so tests can compare the whole list and notice extra or repeated lines.
    std::vector<std::string> shownTexts() const
    {
        std::vector<std::string> shown;
        for (const ShownText& text : renderer.texts)
            shown.push_back(text.text);
        return shown;
    }

    // Declared first in this class, so the temporary folder is destroyed after the other members,
    // once the destructor body has uninstalled the file system.
    testing_support::TempFolder root;
    Database* savedDatabase;
    GameSettings* savedSettings;
    ColorSystem* savedColors;
    Database database;
    ColorSystem colors;
    // Declared after database, so it is destroyed earlier: equipped items that were given database
    // entries go away while those entries still exist.
    ExportPlayer ann;
};

TEST_F(CharacterExportTest, ForumMarkupOfAnnEqualsTheGoldenFile)
{
    EXPECT_TRUE(commands.executeLocal("exportForumMarkup", false));
    // The whole file is compared, so changing a fixture value that the forum sheet prints also
    // means updating the golden file.
    EXPECT_EQ(userFile("Ann.txt"), testing_support::readFile(testing_support::fixtureDir() + "/exports/Ann.txt"));
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"$$CharacterExportedToForumMarkup$$"});
}

TEST_F(CharacterExportTest, ForumColourCodes)
{
    struct Case
    {
        const char* text;
        const char* markup;
    };
    // Only ^c145 closes a colour. Any other colour code opens a new tag without closing the
    // previous one, so "^c005a^c005b" yields two openings and no end. Several codes may share a
    // name, as 003 and 007 both give Gray, while ^f codes and a lone caret pass through unchanged.
    const Case cases[] = {
        {"^c026x^c145", "[COLOR=\"Sienna\"]x[/COLOR]"},
        {"^c121", "[COLOR=\"Blue\"]"},
        {"^c003", "[COLOR=\"Gray\"]"},
        {"^c005a^c005b", "[COLOR=\"YellowGreen\"]a[COLOR=\"YellowGreen\"]b"},
        {"^c007", "[COLOR=\"Gray\"]"},
        {"^c061", "[COLOR=\"SandyBrown\"]"},
        {"^c147^c128", "[COLOR=\"Purple\"][COLOR=\"Silver\"]"},
        {"^f001keep^c001", "^f001keep[COLOR=\"Red\"]"},
        {"no codes ^", "no codes ^"},
    };
    for (const Case& c : cases)
    {
        // The conversion edits its argument in place, so each case works on a copy and c.text
        // stays intact for the failure message.
        std::string text = c.text;
        CharacterExport::convertColorCodesToBbcode(text);
        EXPECT_EQ(text, c.markup) << c.text;
    }
}

TEST_F(CharacterExportTest, ForumMarkupEscapesBracketsInNames)
{
    ann.setName("[b]Ann");
    std::string text;
    CharacterExport::buildCharacterBbcode(text);
    // rfind with position 0 can match only at the very start, which makes this a starts-with
    // check. The noparse tags keep the "[b]" in the name from being read as mark-up.
    EXPECT_EQ(text.rfind("[SIZE=\"3\"][B][CENTER][noparse][b]Ann[/noparse][/CENTER]", 0), 0u) << text.substr(0, 80);
    EXPECT_TRUE(commands.executeLocal("exportForumMarkup", false));
    EXPECT_FALSE(userFile("[b]Ann.txt").empty());
}

TEST_F(CharacterExportTest, HtmlColourCodes)
{
    struct Case
    {
        const char* text;
        bool dark;
        const char* html;
    };
    // Each colour code becomes an opening FONT tag and nothing is closed. The second argument
    // picks the variant: ^c145 is light grey for a dark page and black for a light one, and
    // yellow's ff components drop to bf, about three quarters, on the light page.
    const Case cases[] = {
        {"^c145a^c001b^c145", true, "<FONT color=#CCCCCC>a<FONT color=#ff0000>b<FONT color=#CCCCCC>"},
        {"^c145", false, "<FONT color=#000000>"},
        {"^c005", true, "<FONT color=#ffff00>"},
        {"^c005", false, "<FONT color=#bfbf00>"},
        {"^c031", true, "<FONT color=#00008b>"}, // a component below 16/255 keeps two digits
        {"^c200", true, "<FONT color=#ffffff>"}, // outside the palette: entry 0
        {"^g001x^v002", true, "^g001x^v002"},    // left for stripTextCodes
    };
    for (const Case& c : cases)
    {
        std::string text = c.text;
        CharacterExport::convertColorCodesToHtml(text, c.dark);
        EXPECT_EQ(text, c.html) << c.text;
    }
}

TEST_F(CharacterExportTest, HtmlPageOfAnEscapedNameInTheUserFolder)
{
    ann.setName("Ann<b>");
    ann.title = "\"Ace\" & ^c001Pilot";
    EXPECT_TRUE(commands.executeLocal("exportHtml Character", false));
    // The angle brackets are dropped from the file name, so "Ann<b>" is saved as "Annb.htm", while
    // the page itself keeps them in escaped form.
    const std::string page = userFile("Annb.htm");
    // The title's own quotes and ampersand are escaped while the FONT tag stays raw, which
    // requires escaping to come before the colour conversion.
    EXPECT_EQ(page.rfind("<html><head><title>Ann&lt;b&gt;</title></head><body bgcolor=\"#000000\" text=\"#CCCCCC\">"
                         "<h1><center>Ann&lt;b&gt;</center></h1>"
                         "<h2><center>&quot;Ace&quot; &amp; <FONT color=#ff0000>Pilot</center></h2>"
                         "<h2>$$Stats$$</h2><p>$$Shields$$: 40 / 50<br>",
                         0),
              0u)
        << page.substr(0, 300);
    // The fixture's player has a null skill list, and the section must still appear, with an empty
    // body.
    EXPECT_NE(page.find("<h2>$$Skills$$</h2><p><br></p>"), std::string::npos);
    // The fixture sets no value for GamesWonLegend, so an unset count has to print as 0. The rest
    // of the string pins the end of the page.
    EXPECT_NE(page.find("$$GamesWonLegend$$: 0<br></p><a href=\"https://www.quenby-entertainment.com/tolvenvoy/\">"
                        "Tolv Envoy / Quenby Entertainment</a></body></html>"),
              std::string::npos);
    EXPECT_EQ(page.find("ResistancePhysical"), std::string::npos);
    EXPECT_EQ(page.find('\n'), std::string::npos);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"$$CharacterExportedToHTML$$"});
}

TEST_F(CharacterExportTest, EquipmentShowsEscapedItemTexts)
{
    auto hull = std::make_unique<ItemBase>();
    hull->setEntry(database.findEntry("Hull"));
    std::string description;
    hull->buildDescription(&ann, nullptr, ItemDescriptionOptions{}, description);
    // Guards the test itself: without an angle bracket in the description, the escaping check
    // below would prove nothing.
    ASSERT_NE(description.find('<'), std::string::npos);
    ann.equipped[3] = std::move(hull);
    std::string page;
    CharacterExport::writeCharacterHtml(page, true);
    // Repeats the page's text steps in an order that matters. Escaping comes first, since later it
    // would also escape the FONT and br tags that the following steps add. Stripping follows the
    // colour conversion, which still needs the ^c codes.
    std::string expected = CharacterExport::escapeHtml(description) + "<br><br></p>";
    CharacterExport::convertColorCodesToHtml(expected, true);
    stripTextCodes(expected);
    replaceAll(expected, "\n", "<br>");
    EXPECT_NE(page.find("<h2>$$Equipment$$</h2><p>"), std::string::npos);
    EXPECT_NE(page.find(expected), std::string::npos) << page;
}

TEST_F(CharacterExportTest, NothingWrittenMeansNoSuccessLine)
{
    // A target other than the three spelt exactly writes nothing.
    EXPECT_TRUE(commands.executeLocal("exportHtml character", false));
    EXPECT_FALSE(g_fileSystem->fileExists(DirUser, "Ann.htm"));
    blockUserFile("Ann.htm");
    blockUserFile("Ann.txt");
    EXPECT_TRUE(commands.executeLocal("exportHtml Character", false));
    EXPECT_TRUE(commands.executeLocal("exportForumMarkup", false));
    // One failure line comes from the misspelt target and two from the blocked files. The commands
    // themselves still return true, so the shown text is what tells the player.
    EXPECT_EQ(shownTexts(), std::vector<std::string>(3, "$$CharacterExportFailed$$"));
}

TEST_F(CharacterExportTest, PlaceholderPages)
{
    client.playerCovenant = std::make_unique<PlayerCovenantClient>();
    client.playerCovenant->name = "Rim & Co";
    EXPECT_TRUE(CharacterExport::writeExportHtml("Covenant"));
    // The whole file is compared, line breaks included. The "&" in the covenant's name shows that
    // placeholder pages escape names as well.
    EXPECT_EQ(userFile("covenant.htm"), "<html>\n<head>\n<title>Rim &amp; Co</title>\n</head>\n<body>\n<h1>\n"
                                        "<center>Rim &amp; Co</center>\n</h1>\n<h2>\nBlah\n</h2>\n");
    EXPECT_TRUE(CharacterExport::writeExportHtml("GlobalStats"));
    EXPECT_EQ(userFile("globalStats.htm"), "<html>\n<head>\n<title>blah</title>\n</head>\n<body>\n<h1>\n"
                                           "<center>blah</center>\n</h1>\n<h2>\nBlah\n</h2>\n");
    client.playerCovenant.reset();
}

TEST_F(CharacterExportTest, MailPutsThePlainPageOnTheClipboardAndOpensTheMailLink)
{
    RecordingPlatform platform;
    PlatformSystem* savedPlatform = g_platform;
    g_platform = &platform;
    EXPECT_TRUE(commands.executeLocal("emailCharHtml", false));
    EXPECT_TRUE(platform.html);
    // The mailed page goes straight from head to heading, without the body tag that sets the
    // exported page's dark colours, and its default text colour is black.
    EXPECT_EQ(platform.clipboard.rfind("<html><head><title>Ann</title></head><h1>", 0), 0u);
    EXPECT_NE(platform.clipboard.find("<FONT color=#000000>"), std::string::npos);
    ASSERT_EQ(platform.opened.size(), 1u);
    EXPECT_EQ(platform.opened[0], "mailto:?subject=My%20Tolv%20Envoy%20character&body=Highlight%20this%20sentence%20"
                                  "and%20hit%20Ctrl-V%20to%20add%20character");
    // A single mail command shows this line twice, and both are expected.
    EXPECT_EQ(shownTexts(), std::vector<std::string>(2, "$$OpeningEmail$$"));
    // A desktop without a mail handler: logged, and the page stays on the clipboard.
    platform.opens = false;
    EXPECT_FALSE(CharacterExport::emailCharacterHtml());
    EXPECT_EQ(platform.opened.size(), 2u);
    EXPECT_EQ(platform.clipboard.rfind("<html>", 0), 0u);
    // The recorder is a local object, so the global pointer must be put back before the test
    // returns.
    g_platform = savedPlatform;
}
}
