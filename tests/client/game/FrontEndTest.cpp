// The front end before a game: user profiles in their file, the saved characters with the hall of
// heroes, the new character's checks, options and use-slot rotation, and the new world's line,
// lists and defaults. Definitions come from text, files go to a fresh per-user folder.
#include "client/game/FrontEnd.h"

#include "client/game/GameClient.h"
#include "client/objects/CharacterFile.h"
#include "client/objects/PlayerClient.h"
#include "core/BitStream.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/LocalizationText.h"
#include "core/UserVarSystem.h"
#include "definitions/QuestDefinition.h"
#include "client/objects/QuestClient.h"
#include "graphics/render/RendererServices.h"
#include "graphics/sound/SoundServices.h"
#include "net/ClientSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/definitions/DefinitionDatabaseFixture.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The tests depend on the order and the gaps here. ClassPilot comes first and is class 0 for saved
// characters. ClassHybrid isn't official and lets the player choose two trees. ClassPilot and
// ClassArcher share two of their three trees. AdventureDeep isn't official and starts locked, and
// winning AdventureRim unlocks it.
const char* const frontEndDefinitions = R"(
ClassPilot
{
	Type			Class
	Name			"$$ClassPilot$$"
	PlayerClass		1
	OfficialClass		1
	Male			1
	SkillTree		TreeGuns
	SkillTree		TreeShields
	SkillTree		TreeEngines
}

ClassArcher
{
	Type			Class
	Name			"$$ClassArcher$$"
	PlayerClass		1
	OfficialClass		1
	Male			1
	SkillTree		TreeBows
	SkillTree		TreeShields
	SkillTree		TreeEngines
}

ClassHybrid
{
	Type			Class
	Name			"$$ClassHybrid$$"
	PlayerClass		1
	PlayerChosenSkillTrees	2
}

TreeGuns
{
	Type			SkillTree
	Skill			SkillSlash
}

TreeShields
{
	Type			SkillTree
	Skill			SkillBlock
}

TreeEngines
{
	Type			SkillTree
}

TreeBows
{
	Type			SkillTree
	Skill			SkillShoot
}

SkillSlash
{
	Type			Skill
	ItemRequirement		WeaponSword
}

SkillBlock
{
	Type			Skill
	ItemRequirement		shield
}

SkillShoot
{
	Type			Skill
	ItemRequirement		WeaponBow
}

AdventureRim
{
	Type			Adventure
	Name			"$$AdventureRim$$"
	OfficialAdventure	1
	UnlockOnWin		AdventureDeep
	BronzeTrophyMinScore	100
	SilverTrophyMinScore	200
	GoldTrophyMinScore	300
	TextFile		"Texts/Adventures/rim.txt"
}

AdventureDeep
{
	Type			Adventure
	Name			"$$AdventureDeep$$"
	Unlocks			1
}
)";

// Keeps each sound call as a line of text, so a test can compare the kind of call, the owner and
// the key in one go.
class FrontEndSound : public SoundServices
{
public:
    bool isSoundOn() const override { return true; }
    void playOwnedSound(const ResourceHandle&, int32_t owner, int32_t key, bool, const WorldPosition3D&) override
    {
        events.push_back(formatString("play %d %d", owner, key));
    }
    // The parameters are key then owner, but the text is written owner first to match the play
    // line.
    void stopOwnedSound(int32_t key, int32_t owner) override { events.push_back(formatString("stop %d %d", owner, key)); }
    void stopAllChannels() override { events.push_back("stop all"); }
    std::vector<std::string> events;
};

// Records the loading screen and the cursor changes in the order they are asked for.
class FrontEndRenderer : public RendererServices
{
public:
    void drawLoadingScreen() override { events.push_back("loading screen"); }
    void setCursor(int cursor) override { events.push_back(formatString("cursor %d", cursor)); }
    std::vector<std::string> events;
};

// Runs the front end on its own command system, variables, game and client, with the per-user
// folder in a temporary place. A test calls buildWith first, then sets variables and runs the
// commands a menu would run, and reads the results from variables, lists or files.
class FrontEndTest : public testing_support::DefinitionDatabaseFixture
{
protected:
    FrontEndTest()
        : root("frontend"), savedCommands(g_commandSystem), savedVars(g_userVarSystem), savedGame(g_gameClient),
          savedClient(g_clientSystem)
    {
        // Comes before anything that reads or writes user files, so those go to the temporary
        // folder.
        testing_support::installTestFileSystem(root);
        g_commandSystem = &commands;
        g_userVarSystem = &vars;
        g_gameClient = &game;
        g_clientSystem = &client;
        // One pair of variables for each race, set to 0 before any character is written or read.
        for (const char* list : {"ui_textImportantRace%d", "ui_textIgnoreRace%d"})
            for (int32_t race = 0; race < CharacterFile::RaceCount; ++race)
                vars.setInt(formatString(list, race), 0);
    }
    ~FrontEndTest() override
    {
        // Some tests point this at a player on their own stack, which is gone by the time the
        // fixture is torn down.
        client.localPlayer = nullptr;
        g_commandSystem = savedCommands;
        g_userVarSystem = savedVars;
        g_gameClient = savedGame;
        g_clientSystem = savedClient;
        FileSystem::uninstall();
    }

    // Builds the definitions, with extra settings keys where a test needs them, and then registers
    // the commands. The constructor has already put the test's command and variable systems behind
    // the globals, so the registrations land there.
    void buildWith(const std::string& settingsKeys = "")
    {
        build(frontEndDefinitions, settingsKeys);
        // Also registers variables with their defaults, such as the equipment colour option that a
        // later test reads without setting it.
        GameClient::registerCommandSet();
    }

    // The checks report their reason through this variable. A test clears it before each case,
    // because a check that passes is expected to leave it empty.
    std::string lastError() { return vars.getString("LastError"); }
    bool exists(const std::string& name) { return g_fileSystem->fileExists(DirUser, name); }
    std::string fileBytes(const std::string& name)
    {
        std::string bytes;
        // A missing file fails the test but still returns an empty string, so the caller carries
        // on.
        EXPECT_TRUE(g_fileSystem->readWholeFile(name, DirUser, bytes)) << name;
        return bytes;
    }

    // A saved character of the first class: its level and experience, hardcore or not.
    void saveCharacter(const std::string& name, int32_t level, int32_t xp, int32_t xpNeeded, bool hardcore,
                       bool dead = false)
    {
        // Writes the character through CharacterFile, so the lists and the hall read the same
        // format as the game does.
        PlayerClient player;
        player.setName(name);
        player.maxHealth = 100;
        // Zero health is what makes the saved character count as dead.
        player.health = dead ? 0 : 100;
        // Index 0 is ClassPilot, the first class of the definitions; the character list shows that
        // name.
        player.stats.set(CharacterStat::Class, 0);
        player.stats.set(CharacterStat::Level, level);
        player.stats.set(CharacterStat::Xp, xp);
        player.stats.set(CharacterStat::XpNeeded, xpNeeded);
        player.stats.set(CharacterStat::SkillTree1, -1);
        player.stats.set(CharacterStat::SkillTree2, -1);
        player.stats.set(CharacterStat::Hull, -1);
        // Zeroes all the counters first. The two strongest-monster entries are set to -1
        // afterwards, and the loop would overwrite them if it came later.
        for (int32_t stat = 0; stat < CharacterFunStat::Count; ++stat)
            player.funStats.set(stat, 0);
        player.funStats.set(CharacterFunStat::StrongestMonsterDefeated, -1);
        player.funStats.set(CharacterFunStat::StrongestMonsterKilledBy, -1);
        player.playerFlags.set(PlayerFlag::Hardcore, hardcore);
        BitStream stream;
        CharacterFile::write(stream, player, nullptr);
        // ASSERT returns only from this helper, so a failed save is reported and the test goes on.
        // The file name comes from CharacterFile, which drops characters a file name can't have:
        // "Vel/Ro" becomes VelRo.
        ASSERT_TRUE(g_fileSystem->saveFileSafely(
            CharacterFile::fileName(name),
            std::string_view(reinterpret_cast<const char*>(stream.data()), static_cast<size_t>(stream.size()))));
    }

    // Declared before the systems below, so it is destroyed after them and the folder outlives
    // everything that may still use it.
    testing_support::TempFolder root;
    CommandSystem* savedCommands;
    UserVarSystem* savedVars;
    GameClient* savedGame;
    ClientSystem* savedClient;
    CommandSystem commands;
    UserVarSystem vars;
    GameClient game;
    ClientSystem client;
};

// ---- User profiles ----

TEST_F(FrontEndTest, AProfileSavedAndLoadedBackIsByteIdentical)
{
    buildWith();
    UserProfile profile;
    profile.userName = "Ann";
    profile.difficulty = 2;
    // Stored by hand because AdventureRim unlocks this one on a win. Loading the won record must
    // then find nothing new to unlock.
    profile.addUnlock("AdventureDeep");
    profile.addUnlock("Bestiary");
    profile.userStats.set(UserProfile::TrophyPointsStat, 40);
    profile.adventureRecords.emplace_back();
    profile.adventureRecords[0].adventure = entry("AdventureRim");
    profile.adventureRecords[0].highestStats.set(CharacterStat::Score, 250);
    // A negative value shows that the sign survives the file.
    profile.adventureRecords[0].lowestFunStats.set(3, -7);
    profile.adventureRecords[0].winningClasses = {"ClassPilot"};
    // Killed twice, so the count must come back as 2 rather than as a mere mark.
    profile.countKill(entry("ClassArcher")->id());
    profile.countKill(entry("ClassArcher")->id());
    profile.countDeath(entry("ClassPilot")->id());
    ASSERT_TRUE(profile.save());
    const std::string first = fileBytes("chars/Ann.usr");

    UserProfile loaded;
    // The spelling in the call must not replace the stored name. The second save goes to the file
    // of "Ann", and its bytes are compared with the first.
    ASSERT_TRUE(loaded.load("ann")) << "the file is found whatever the letter case";
    EXPECT_EQ(loaded.userName, "Ann");
    EXPECT_EQ(loaded.getValue(UserProfile::TrophyPointsStat), 40);
    EXPECT_EQ(loaded.getKillCount("ClassArcher"), 2);
    EXPECT_EQ(loaded.getDeathCount("ClassPilot"), 1);
    // The stored score of 250 lies between silver at 200 and gold at 300.
    EXPECT_TRUE(loaded.isAtTrophyTier(0, "SilverTrophyMinScore", "GoldTrophyMinScore"));
    EXPECT_TRUE(loaded.newUnlocks.empty()) << "the won adventure's unlock was stored already";
    // Saving what was just loaded must give the same bytes, so loading may neither add, drop nor
    // reorder anything.
    ASSERT_TRUE(loaded.save());
    EXPECT_EQ(fileBytes("chars/Ann.usr"), first);
}

// A stored stat array longer than ours keeps its first values; a shorter one leaves the rest at 0;
// a count beyond the bytes left is a damaged file that loads nothing.
TEST_F(FrontEndTest, ProfileFilesWithOtherArraySizesAndDamagedCounts)
{
    buildWith();
    // Writes a profile field by field with a free choice of two counts. Stat i holds i + 1, so a
    // value shows which position it was read from. The order of the writes has to follow the order
    // in which load reads them.
    const auto file = [](int32_t statCount, int32_t recordCount) {
        BitStream stream;
        stream.writeInt(32, UserProfile::Version);
        stream.writeString("Bo");
        stream.writeInt(32, 1);
        stream.writeStringList({"AdventureDeep"});
        stream.writeInt(32, statCount);
        for (int32_t i = 0; i < statCount; ++i)
            stream.writeInt(32, i + 1);
        stream.writeInt(32, recordCount);
        stream.writeInt(32, 0);
        stream.writeInt(32, 0);
        return std::string(reinterpret_cast<const char*>(stream.data()), static_cast<size_t>(stream.size()));
    };
    // Five stats too many. They have to be read past, or the record count after them would be
    // taken from the surplus values.
    ASSERT_TRUE(g_fileSystem->saveFileSafely("chars/Bo.usr", file(CharacterStat::Num + 5, 0)));
    UserProfile longer;
    ASSERT_TRUE(longer.load("Bo"));
    // The last stat we know, at index Num - 1, holds Num.
    EXPECT_EQ(longer.getValue(CharacterStat::Num - 1), CharacterStat::Num);
    EXPECT_TRUE(longer.isUnlocked("adventuredeep"));

    ASSERT_TRUE(g_fileSystem->saveFileSafely("chars/Bo.usr", file(3, 0)));
    UserProfile shorter;
    ASSERT_TRUE(shorter.load("Bo"));
    // Three stats were stored as 1, 2 and 3, so index 2 holds 3 and index 3 was not in the file.
    EXPECT_EQ(shorter.getValue(2), 3);
    EXPECT_EQ(shorter.getValue(3), 0);

    // Claims a million records with only two more numbers behind the count.
    ASSERT_TRUE(g_fileSystem->saveFileSafely("chars/Bo.usr", file(3, 1000000)));
    CapturedLog log;
    UserProfile damaged;
    EXPECT_FALSE(damaged.load("Bo"));
    EXPECT_TRUE(log.contains("damaged")) << log.text();
    // The name and the unlocks come before the bad count in the file, so an empty profile shows
    // that a failed load keeps none of what it had read.
    EXPECT_TRUE(damaged.userName.empty());
    EXPECT_TRUE(damaged.unlocks.empty());
}

// A save cut off before the new file takes the name leaves the old profile readable.
TEST_F(FrontEndTest, AProfileSaveCutOffLeavesTheOldOneReadable)
{
    buildWith();
    UserProfile profile;
    profile.userName = "Cy";
    profile.difficulty = 1;
    ASSERT_TRUE(profile.save());
    profile.difficulty = 3;
    // Returning true stops the save at that step. Here the new contents never replace the file
    // under its final name.
    g_fileSystem->setSaveInterruption([](SafeSaveStep step) { return step == SafeSaveStep::Replace; });
    CapturedLog log;
    EXPECT_FALSE(profile.save());
    // Taken off at once, so later saves and the teardown run through.
    g_fileSystem->setSaveInterruption(nullptr);
    EXPECT_TRUE(log.contains("Could not save the user profile")) << log.text();
    UserProfile loaded;
    ASSERT_TRUE(loaded.load("Cy"));
    // The value of the first save, not the 3 that was being written.
    EXPECT_EQ(loaded.difficulty, 1);
}

TEST_F(FrontEndTest, UsersListNameCheckAndDeletion)
{
    buildWith();
    UserProfile stored;
    stored.userName = "Dara Vel";
    ASSERT_TRUE(stored.save());
    // An empty file can't be read as a profile, but its name is still a user name in the list.
    ASSERT_TRUE(g_fileSystem->writeTextFile(DirUser, "chars/Broken.usr", ""));
    FrontEnd::List users;
    commands.fillList(users, "getAvailableUsers");
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].text, "") << "an unreadable file still has its row";
    EXPECT_EQ(users[0].value, "Broken");
    EXPECT_EQ(users[1].text, "Dara Vel");
    EXPECT_EQ(users[1].value, "Dara Vel");

    // The path and the extension are stripped and the rest is compared without regard to case, so
    // the second row becomes "dara vel" and clashes with "Dara Vel". Of "<>?" nothing is left,
    // which counts as an empty name.
    const struct
    {
        const char* typed;
        bool passes;
        const char* error;
    } names[] = {
        {"", false, "$$ErrorUserNameEmpty$$"},
        {"C:\\profiles\\dara vel.usr", false, "$$ErrorUserNameUsed$$"},
        {"<>?", false, "$$ErrorUserNameEmpty$$"},
        {"Eli", true, ""},
    };
    for (const auto& name : names)
    {
        SCOPED_TRACE(name.typed);
        vars.setString("LastError", "");
        vars.setString("NewUserName", name.typed);
        EXPECT_EQ(commands.verify("verifyUserName"), name.passes);
        EXPECT_EQ(lastError(), name.error);
    }
    EXPECT_FALSE(exists("chars/Eli.usr")) << "the check creates no file";

    // Deleting a user spelled in another case removes the current profile too.
    vars.setString("UserName", "Dara Vel");
    // Loads the profile named by UserName, so that the deletion below has a current one to drop.
    FrontEnd::loadCurrentProfile();
    ASSERT_NE(game.getProfile(), nullptr);
    vars.setString("UserName", "DARA VEL");
    EXPECT_TRUE(commands.executeLocal("deleteUser", true));
    EXPECT_EQ(game.getProfile(), nullptr);
    EXPECT_EQ(vars.getString("UserName"), "");
    EXPECT_FALSE(exists("chars/Dara Vel.usr"));
}

TEST_F(FrontEndTest, WinningAnAdventureTwiceKeepsOneRecordOfExtremes)
{
    // Points of 1, 3 and 5 make the steps between tiers differ, so the total tells which steps
    // were paid.
    buildWith("\tBronzeTrophyPoints 1\n\tSilverTrophyPoints 3\n\tGoldTrophyPoints 5\n");
    UserProfile profile;
    profile.userName = "Fen";
    PlayerClient player;
    // 150 reaches only bronze at 100; the second win's 320 passes gold at 300.
    player.stats.set(CharacterStat::Score, 150);
    player.stats.set(CharacterStat::Level, 9);
    profile.recordAdventureWon("AdventureRim", player);
    player.stats.set(CharacterStat::Score, 320);
    player.stats.set(CharacterStat::Level, 4);
    // The other spelling must find the first record instead of adding a second.
    profile.recordAdventureWon("adventurerim", player);
    profile.recordAdventureWon("AdventureDeep", player); // not official: nothing
    ASSERT_EQ(profile.getAdventureRecordCount(), 1);
    using Array = UserProfile::RecordArray;
    // The second win has the lower level, 4, and the higher score, 320, so lows and highs have to
    // be kept apart for each stat.
    EXPECT_EQ(profile.getRecordValue(0, Array::LowestStats, CharacterStat::Level), 4);
    EXPECT_EQ(profile.getRecordValue(0, Array::HighestStats, CharacterStat::Level), 9);
    EXPECT_EQ(profile.getRecordValue(0, Array::HighestStats, CharacterStat::Score), 320);
    // Two wins with the same class list it once.
    EXPECT_EQ(profile.adventureRecords[0].winningClasses, std::vector<std::string>{"ClassPilot"});
    // The second win pays the difference, 5 - 1 = 4, which makes 5; paying gold in full would give
    // 6.
    EXPECT_EQ(profile.getValue(UserProfile::TrophyPointsStat), 5) << "bronze 1, then the rise to gold";
    EXPECT_TRUE(profile.newUnlocks.empty()) << "a win's unlocks come with the next load";
    // The test itself doesn't save, so recording the win must have done it.
    EXPECT_TRUE(exists("chars/Fen.usr"));
}

// ---- Saved characters and the hall of heroes ----

// Worked out in 32-bit floats: 20 + 30/120 - 1 = 19.25; x 1.2 = 23.1. 10 + 0.5 - 1 = 9.5;
// x 1.2 x 1.2 = 13.68.
TEST_F(FrontEndTest, HeroScores)
{
    buildWith();
    // Poverty, Ego and Unlucky each multiply by 1.2. With 0 experience needed the fraction is left
    // out: 10 - 1 = 9, and semi-hardcore takes a quarter, 2.25. The last row has both flags, and
    // hardcore wins, so no quarter is taken. 19.25 and 2.25 are exact in binary and lie halfway,
    // so one decimal rounds them to the even digit, 19.2 and 2.2.
    const struct
    {
        int32_t level, xp, needed;
        std::vector<int32_t> flags;
        float score;
        const char* shown;
    } cases[] = {
        {20, 30, 120, {PlayerFlag::Hardcore}, 19.25f, "19.2"},
        {20, 30, 120, {PlayerFlag::Hardcore, PlayerFlag::Poverty}, 23.1f, "23.1"},
        {10, 50, 100, {PlayerFlag::Hardcore, PlayerFlag::Ego, PlayerFlag::Unlucky}, 13.68f, "13.7"},
        {10, 50, 0, {PlayerFlag::SemiHardcore}, 9.0f * 0.25f, "2.2"},
        {10, 50, 100, {PlayerFlag::SemiHardcore, PlayerFlag::Hardcore}, 9.5f, "9.5"},
    };
    for (const auto& c : cases)
    {
        PlayerClient player;
        player.stats.set(CharacterStat::Level, c.level);
        player.stats.set(CharacterStat::Xp, c.xp);
        player.stats.set(CharacterStat::XpNeeded, c.needed);
        for (int32_t flag : c.flags)
            player.playerFlags.set(flag);
        std::string text;
        EXPECT_FLOAT_EQ(FrontEnd::heroScore(player, text), c.score) << text;
        // The colour codes on both sides pin the whole number; without them "9.5" would also be
        // found inside "19.5".
        EXPECT_NE(text.find(std::string("^v102") + c.shown + "^v000"), std::string::npos) << text;
    }
}

TEST_F(FrontEndTest, TheHallListsTheTenBestHardcoreHeroes)
{
    buildWith();
    EXPECT_EQ(FrontEnd::hallOfHeroesText(), "$$HardcoreHeroNone$$");
    // Two digits in the name make the order by name the same as the order by level, so list index
    // 11 is Hero12. Only the strongest is dead, which shows that a dead hero keeps its rank.
    for (int32_t level = 1; level <= 12; ++level)
        saveCharacter(formatString("Hero%02d", level), level, 0, 100, true, level == 12);
    // Level 60 would lead the hall if hardcore were not required.
    saveCharacter("Softie", 60, 0, 100, false);
    const std::string text = FrontEnd::hallOfHeroesText();
    size_t separators = 0;
    for (size_t at = text.find("$$HardcoreHeroSeparator$$"); at != std::string::npos;
         at = text.find("$$HardcoreHeroSeparator$$", at + 1))
        ++separators;
    // One separator for each hero shown. Levels 12 down to 3 fill the ten places, so Hero02 and
    // Hero01 drop out.
    EXPECT_EQ(separators, 10u);
    EXPECT_NE(text.find(makeLocKey("HardcoreHero", "%d", 10)), std::string::npos);
    EXPECT_EQ(text.find(makeLocKey("HardcoreHero", "%d", 11)), std::string::npos);
    EXPECT_EQ(text.find("Hero02"), std::string::npos);
    EXPECT_EQ(text.find("Softie"), std::string::npos) << "not hardcore";
    EXPECT_LT(text.find("Hero12"), text.find("Hero11")) << "best first";
    EXPECT_LT(text.find("Hero11"), text.find("Hero03"));
    EXPECT_NE(text.find("$$HardcoreHeroDead$$"), std::string::npos);

    FrontEnd::List characters;
    commands.fillList(characters, "getAvailableCharacters");
    // The character list isn't limited like the hall: all twelve heroes and Softie are in it.
    ASSERT_EQ(characters.size(), 13u);
    EXPECT_EQ(characters[0].value, "Hero01");
    // Found at position 0, so the row begins with the name, and the level and class follow on the
    // next line.
    EXPECT_EQ(characters[11].text.find("Hero12\n  $$level$$ 12 $$ClassPilot$$\n  "), 0u) << characters[11].text;
    EXPECT_NE(characters[11].text.find("(^c001$$Dead$$^c145)"), std::string::npos);
    EXPECT_EQ(characters[10].text.find("$$Dead$$"), std::string::npos);
}

TEST_F(FrontEndTest, ParsingAndDeletingACharacter)
{
    buildWith();
    saveCharacter("Vel/Ro", 7, 0, 100, false);
    // Files that belong to the character besides its .chr. Deleting the character has to remove
    // them as well.
    for (const char* extension : {"his", "map", "wld"})
        ASSERT_TRUE(g_fileSystem->writeTextFile(DirUser, std::string("chars/VelRo.") + extension, "x"));
    vars.setString("PlayerName", "Vel/Ro");
    EXPECT_TRUE(commands.executeLocal("parseCharacter", true));
    EXPECT_EQ(vars.getInt("ParsedCharacterLevel"), 7);
    EXPECT_EQ(vars.getInt("WorldAvailableToLoad"), 1);
    // Written as "0" rather than left empty.
    EXPECT_EQ(vars.getString("ParsedCharacterBeatNormal"), "0");

    // Names the same character in capitals. Deletion must take it as the same one, remove the
    // files and clear the variable, so that nothing offers to resume a character that is gone.
    vars.setString("resumeGameChar", "VEL/RO");
    EXPECT_TRUE(commands.executeLocal("deleteCharacter", true));
    for (const char* extension : {"chr", "his", "map", "wld"})
        EXPECT_FALSE(exists(std::string("chars/VelRo.") + extension)) << extension;
    EXPECT_EQ(vars.getString("resumeGameChar"), "");
}

// ---- Character creation ----

TEST_F(FrontEndTest, CharacterNameCheck)
{
    // With these two settings the covenant's name is checked too. Without them the first row below
    // would pass.
    buildWith("\tUsingCovenants 1\n\tPlayerCovenantHasName 1\n");
    saveCharacter("Vel", 1, 0, 100, false);
    // The first row has a good character name and fails on the covenant alone. "<>?" has no usable
    // character left and counts as empty, and "vEL" clashes with the saved "Vel" in spite of its
    // case.
    const struct
    {
        const char* name;
        const char* covenant;
        bool passes;
        const char* error;
    } cases[] = {
        {"Nova", "", false, "$$ErrorCovenantNameEmpty$$"},
        {"", "Crew", false, "$$ErrorCharacterNameEmpty$$"},
        {"<>?", "Crew", false, "$$ErrorCharacterNameEmpty$$"},
        {"Vel", "Crew", false, "$$ErrorCharacterNameUsed$$"},
        {"vEL", "Crew", false, "$$ErrorCharacterNameUsed$$"},
        {"Nova", "Crew", true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        vars.setString("LastError", "");
        vars.setString("PlayerName", c.name);
        vars.setString("CovenantName", c.covenant);
        EXPECT_EQ(commands.verify("verifyCharName"), c.passes);
        EXPECT_EQ(lastError(), c.error);
    }
    // A name that passes is only checked; its file comes with the first save.
    EXPECT_FALSE(exists("chars/Nova.chr"));
}

TEST_F(FrontEndTest, ClassCheckAndThePreviewOfAClass)
{
    buildWith();
    vars.setString("PlayerClass", "ClassNone");
    EXPECT_FALSE(verifyClass());
    EXPECT_EQ(lastError(), "$$ErrorInvalidClass$$");
    // Found in spite of its case. Because this class lets the player choose its trees, the two
    // HybridTree variables are checked as well.
    vars.setString("PlayerClass", "classhybrid");
    vars.setString("HybridTree1", "TreeGuns");
    // SkillSlash exists but is a skill, not a tree, so finding a definition of that name isn't
    // enough.
    vars.setString("HybridTree2", "SkillSlash");
    EXPECT_FALSE(verifyClass());
    EXPECT_EQ(lastError(), "$$ErrorInvalidHybrid$$");
    vars.setString("HybridTree2", "TreeBows");
    EXPECT_TRUE(verifyClass());

    // The gender goes onto the class name as typed, giving "ClassPilotmale", while the model is
    // still picked without regard to case.
    vars.setString("PlayerGender", "male");
    EXPECT_TRUE(commands.executeLocal("updateNewCharacterClass ClassPilot", true));
    EXPECT_EQ(vars.getString("PlayerClass"), "ClassPilotmale");
    EXPECT_EQ(vars.getString("NewCharacterModel"), "Models/playerMaleHuman.mdl");
    // The sword and the shield follow from the item requirements of the class's skills:
    // WeaponSword in TreeGuns and shield in TreeShields.
    EXPECT_EQ(vars.getString("NewCharacterWeaponModel"), "Models/weapons/swords1_long.mdl");
    EXPECT_EQ(vars.getString("NewCharacterShieldModel"), "Models/Armor/kiteshield.mdl");
    EXPECT_EQ(vars.getString("NewCharacterSkin"), "Models/Players/maleHuman/newCharacterCloth.skn");
    // ClassArcher has TreeShields too, so its bow has to win over the shield requirement and clear
    // the shield the previous class left.
    EXPECT_TRUE(commands.executeLocal("updateNewCharacterClass ClassArcher", true));
    EXPECT_EQ(vars.getString("NewCharacterBowModel"), "Models/weapons/bows_flatbow.mdl");
    EXPECT_EQ(vars.getString("NewCharacterShieldModel"), "") << "a bow class never gets a shield";
    EXPECT_TRUE(commands.executeLocal("updateNewCharacterGender Female", true));
    // The old suffix is replaced: "ClassArchermale" becomes "ClassArcherFemale", not a name with
    // both genders.
    EXPECT_EQ(vars.getString("PlayerClass"), "ClassArcherFemale");
    EXPECT_EQ(vars.getString("NewCharacterModel"), "Models/playerFemaleHuman.mdl");
}

TEST_F(FrontEndTest, RandomOptionsDrawNothingAtChanceZeroAndHybridsComeFromTwoClasses)
{
    buildWith("\tRandomPlayerOptionChance 0\n");
    // Set beforehand to show that the command writes "0" rather than leaving the option as it was.
    vars.setString("PlayerUnlucky", "1");
    const uint32_t before = random.getState(0);
    EXPECT_TRUE(commands.executeLocal("randomPlayerOptions", true));
    // The generator's state is unchanged, so a chance of 0 skips the draw itself and later random
    // results don't shift.
    EXPECT_EQ(random.getState(0), before);
    for (const char* option : {"PlayerUnlucky", "PlayerPoverty", "PlayerSemiHardcore"})
        EXPECT_EQ(vars.getString(option), "0") << option;

    // ClassPilot and ClassArcher are the two candidates: one tree of each.
    EXPECT_TRUE(commands.executeLocal("pickRandomHybrid", true));
    const std::vector<std::string> pilot = {"TreeGuns", "TreeShields", "TreeEngines"};
    const std::vector<std::string> archer = {"TreeBows", "TreeShields", "TreeEngines"};
    const auto among = [](const std::vector<std::string>& trees, const std::string& name) {
        return std::find(trees.begin(), trees.end(), name) != trees.end();
    };
    const std::string first = vars.getString("HybridTree1");
    const std::string second = vars.getString("HybridTree2");
    // TreeShields and TreeEngines belong to both classes, and either class may come first, so both
    // assignments are tried. Two trees that only one class has, such as TreeGuns twice, would
    // fail.
    EXPECT_TRUE((among(pilot, first) && among(archer, second)) || (among(archer, first) && among(pilot, second)))
        << first << " " << second;
}

TEST_F(FrontEndTest, UseSlotRotationBothWaysAndOnlyOverTheBar)
{
    buildWith();
    PlayerClient player;
    client.localPlayer = &player;
    // Gives slot n a binding whose first value is n, so the order after a rotation can be read off
    // directly.
    const auto fill = [&player] {
        for (int32_t slot = 0; slot < 4; ++slot)
            player.setUseSlotBinding(slot, {0, slot, slot, -1, 0});
    };
    const auto firsts = [&player] {
        std::vector<int32_t> out;
        for (int32_t slot = 0; slot < 4; ++slot)
            out.push_back(player.getUseSlotBinding(slot).first);
        return out;
    };
    fill();
    EXPECT_TRUE(commands.executeLocal("rotateUserSlots 1 3", true));
    // The binding of slot 3 moves to slot 1, and those of 1 and 2 each shift up by one.
    EXPECT_EQ(firsts(), (std::vector<int32_t>{0, 3, 1, 2}));
    fill();
    EXPECT_TRUE(commands.executeLocal("rotateUserSlots 3 0", true));
    // The other way round: slot 0's binding goes to slot 3, and the others shift down by one.
    EXPECT_EQ(firsts(), (std::vector<int32_t>{1, 2, 3, 0}));
    fill();
    // An index beyond the bar, a negative one and a move onto itself change nothing. The command
    // still counts as executed, so the result has to be read from the slots.
    for (const char* line : {"rotateUserSlots 0 99", "rotateUserSlots -1 2", "rotateUserSlots 2 2"})
        EXPECT_TRUE(commands.executeLocal(line, true)) << line;
    EXPECT_EQ(firsts(), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(player.useSlotBindings.size(), 4u) << "the list never grows to a refused index";
}

// ---- New-world options ----

TEST_F(FrontEndTest, TheNewWorldLineAndTheDefaultDifficulty)
{
    buildWith();
    vars.setString("WorldName", "Rim");
    vars.setString("CovenantStartingLevel", "3");
    vars.setString("CovenantDifficultyLevel", "Champion");
    vars.setString("WorldDifficultyLevel", "Normal");
    vars.setString("NumCovenants", "6");
    vars.setString("MonsterStartingLevel", "25");
    // Set beforehand so that the command can be seen to lower it.
    game.levelStarted = true;
    FrontEndSound sound;
    FrontEndRenderer renderer;
    // The fixture doesn't replace sound and renderer, so this test does. They are put back right
    // after the command because the recorders live only as long as this test.
    SoundServices* savedSound = g_soundServices;
    RendererServices* savedRenderer = g_rendererServices;
    g_soundServices = &sound;
    g_rendererServices = &renderer;
    EXPECT_TRUE(commands.executeLocal("startNewWorld", true));
    g_soundServices = savedSound;
    g_rendererServices = savedRenderer;
    ASSERT_EQ(client.getCommandQueue().size(), 1u);
    // The name goes last, after the covenant level and difficulty, the world difficulty, the
    // number of covenants and the monster level.
    EXPECT_EQ(client.getCommandQueue()[0].line, "NewWorld 3 Champion Normal 6 25 Rim");
    EXPECT_FALSE(game.levelStarted);
    // The loading screen is drawn before the cursor changes.
    EXPECT_EQ(renderer.events, (std::vector<std::string>{"loading screen", "cursor 7"}));
    EXPECT_EQ(sound.events, std::vector<std::string>{"stop all"});
    vars.setString("WorldName", "");
    EXPECT_TRUE(commands.executeLocal("startNewWorld", true));
    // An empty name becomes "World", so the line still has its last argument. It is the second
    // line in the queue, since nothing has taken the first.
    EXPECT_EQ(client.getCommandQueue()[1].line, "NewWorld 3 Champion Normal 6 25 World");

    // Each level is tried on both sides of a step: 24 is still Normal and 25 already Champion, and
    // the same holds at 50 and 75.
    const struct
    {
        const char* level;
        const char* difficulty;
    } levels[] = {{"0", "Normal"},    {"24", "Normal"}, {"25", "Champion"},  {"49", "Champion"},
                  {"50", "Elite"},    {"74", "Elite"},  {"75", "Legendary"}, {"200", "Legendary"}};
    for (const auto& level : levels)
    {
        vars.setString("MonsterStartingLevel", level.level);
        EXPECT_TRUE(commands.executeLocal("ChooseWorldDifficultyLevelDefault", true));
        EXPECT_EQ(vars.getString("WorldDifficultyLevel"), level.difficulty) << level.level;
    }
}

TEST_F(FrontEndTest, NewWorldLists)
{
    buildWith("\tMinAiCovenants 3\n\tMaxAiCovenants 5\n");
    // Fills a list by its command name and keeps only the values, which is what a menu stores on a
    // choice.
    const auto values = [this](const char* name) {
        FrontEnd::List list;
        commands.fillList(list, name);
        std::vector<std::string> out;
        for (const InfoRow& row : list)
            out.push_back(row.value);
        return out;
    };
    // The range 3 to 5 from the settings, with 0 put in front for no covenants at all.
    EXPECT_EQ(values("getNumCovenantOptions"), (std::vector<std::string>{"0", "3", "4", "5"}));
    EXPECT_EQ(values("getWorldNames"), (std::vector<std::string>{"AdventureRim", "AdventureDeep"}));
    EXPECT_TRUE(values("getUserWorldNames").empty()) << "the unofficial adventure is locked without a profile";
    EXPECT_EQ(values("getClassNames"), (std::vector<std::string>{"ClassPilot", "ClassArcher", "ClassHybrid"}));
    EXPECT_EQ(values("getAvailableWorldShapes").size(), 15u);

    for (const char* world : {"global", "Halcyra", "Northreach"})
        ASSERT_TRUE(g_fileSystem->writeTextFile(DirUser, std::string("chars/") + world + ".pwl", "x"));
    // Matches "Northreach" in spite of its case. That world is then offered as the last one
    // instead of by its name, and "global" isn't offered at all, which leaves Halcyra.
    vars.setString("LastPersistentWorldName", "northreach");
    EXPECT_EQ(values("getPersistentWorldNames"),
              (std::vector<std::string>{"$$NewPersistentWorld$$", "$$LastPersistentWorld$$", "Halcyra"}));
    EXPECT_TRUE(commands.executeLocal("ChoosePersistentWorldDefault", true));
    // With a last world known, that is the default rather than a new one.
    EXPECT_EQ(vars.getString("PersistentWorldName"), "$$LastPersistentWorld$$");

    vars.setString("ChosenWorld", "AdventureRim");
    // The first argument names the variable that holds the adventure, and the second the variable
    // that receives its text file.
    EXPECT_TRUE(commands.executeLocal("updateStory ChosenWorld StoryFile", true));
    EXPECT_EQ(vars.getString("StoryFile"), "Texts/Adventures/rim.txt");
    EXPECT_TRUE(commands.executeLocal("selectBestAdventure ChosenWorld Adventure AdventureRim", true));
    EXPECT_EQ(vars.getString("ChosenWorld"), "AdventureRim");
}

// A muted voice that is not forced plays nothing but still stops the story voice running.
TEST_F(FrontEndTest, AMutedStoryVoiceOnlyStops)
{
    buildWith();
    FrontEndSound sound;
    SoundServices* savedSound = g_soundServices;
    g_soundServices = &sound;
    vars.setString("ChosenWorld", "AdventureRim");
    vars.setString("s_muteVoice", "1");
    // The last argument, 0, means the voice isn't forced.
    EXPECT_TRUE(commands.executeLocal("playStoryVoice ChosenWorld 0", true));
    // Owner -1 and key -3 are the story voice's channel. No play line follows.
    EXPECT_EQ(sound.events, std::vector<std::string>{"stop -1 -3"});
    EXPECT_TRUE(commands.executeLocal("stopStoryVoice", true));
    // The explicit stop adds its own event, even though nothing was playing.
    EXPECT_EQ(sound.events.size(), 2u);
    g_soundServices = savedSound;
}

TEST_F(FrontEndTest, OnlyTheLocalPlayersHelmetFollowsItsOption)
{
    buildWith();
    PlayerClient player;
    EntityClient other;
    client.localPlayer = &player;
    // With the option off, the other entity still has its helmet drawn; only the local player's is
    // hidden.
    vars.setString("ui_drawPlayerHelmet", "0");
    EXPECT_TRUE(FrontEnd::drawsHelmet(&other));
    EXPECT_FALSE(FrontEnd::drawsHelmet(&player));
    vars.setString("ui_drawPlayerHelmet", "1");
    EXPECT_TRUE(FrontEnd::drawsHelmet(&player));
    EXPECT_TRUE(FrontEnd::colorCodesEquipment()) << "registered with 1 by the command set";
}

// The lose conditions count the open quests on a level whose kind is ancient, or follows the player.
TEST_F(FrontEndTest, TheThreatsCountOnlyOpenQuestsOnALevel)
{
    buildWith();
    QuestDefinition ancient;
    ancient.ancient = true;
    QuestDefinition hunter;
    hunter.followPlayer = true;
    // Adds one quest to the game's list. The quest points at a definition that lives on the test's
    // stack and doesn't own it.
    const auto add = [this](const QuestDefinition* definition, int32_t level, bool completed, bool failed) {
        auto quest = std::make_unique<QuestClient>();
        quest->definition = definition;
        quest->level = level;
        quest->completed = completed;
        quest->failed = failed;
        game.quests.push_back(std::move(quest));
    };
    // Of the ancient quests, those on levels 2 and 3 count; the one without a level (-1) and the
    // completed one don't. Of the hunters, the failed one drops out and one is left. The quest
    // without a definition belongs to neither kind and must be passed over without being read.
    add(&ancient, 2, false, false);
    add(&ancient, 3, false, false);
    add(&ancient, -1, false, false);
    add(&ancient, 2, true, false);
    add(&hunter, 4, false, false);
    add(&hunter, 4, false, true);
    add(nullptr, 4, false, false);
    EXPECT_EQ(FrontEnd::countAncientCovenants(), 2);
    EXPECT_EQ(FrontEnd::countBountyHunters(), 1);
}
}
