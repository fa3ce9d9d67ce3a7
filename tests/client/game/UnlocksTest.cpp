// Unlocks: the slices evaluated frame by frame, each condition's first failing case, the trophy
// tiers, granting and announcing, the achievement texts and the unlock commands.
#include "client/game/GlobalStatistics.h"
#include "client/game/UnlockClient.h"
#include "client/game/UserProfile.h"
#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "tests/client/game/ClientGameFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using namespace client_game_testing;

// Loads small entry texts into a private Database and checks what UnlockClient, UserProfile and
// GameClient make of them. A test adds unlock entries, plants state in the user's profile or in
// the global store, then evaluates or grants. A granted user unlock ends up in the profile, any
// other in store.unlockNames with a log line and a call of the achievement hook. The world sets
// two official adventures beside a homebrew one, and two official player classes beside a class
// that is not for players, because the conditions that ask for all of them count just the
// official, playable ones.
const char* const unlockWorld = R"(
AdventureRim
{
	Type			Adventure
	OfficialAdventure	1
	BronzeTrophyMinScore	500
	SilverTrophyMinScore	1000
	GoldTrophyMinScore	2000
}

AdventureDeep
{
	Type			Adventure
	OfficialAdventure	1
	BronzeTrophyMinScore	500
	SilverTrophyMinScore	1000
	GoldTrophyMinScore	2000
}

AdventureHomebrew
{
	Type			Adventure
}

ClassPilot
{
	Type			Class
	PlayerClass		1
	OfficialClass		1
}

ClassArcher
{
	Type			Class
	PlayerClass		1
	OfficialClass		1
}

ClassMonster
{
	Type			Class
	OfficialClass		1
}

ArchetypePirate
{
	Type			MonsterArchetype
	ArchetypeName		"Pirate"
}

UnlockTemplate
{
	Type			Unlock
	BaseOnly		1
}
)";

class UnlocksTest : public ClientGameFixture
{
public:
    // The cases of the condition table reach the fixture through a reference.
    using ClientGameFixture::player;

    // The globals are redirected before the world text is loaded, and the previous pointers are
    // kept for the destructor.
    UnlocksTest() : savedDatabase(g_database), savedSettings(g_gameSettings), savedStatistics(g_globalStatistics)
    {
        g_database = &database;
        g_gameSettings = &settings;
        g_globalStatistics = &store;
        EXPECT_TRUE(database.loadSubDatabaseText("unlocks.gdb", unlockWorld, -1, DatabaseEntryType::None, -1));
        // Three different values, so the points alone tell which tier was reached.
        settings.bronzeTrophyPoints = 1;
        settings.silverTrophyPoints = 2;
        settings.goldTrophyPoints = 3;
        settings.usingCovenants = false;
        // The hook is static and captures this fixture, so it must be cleared before the fixture
        // goes.
        GameClient::unlockAchievementHook = [this](const std::string& name) { reported.push_back(name); };
    }
    ~UnlocksTest() override
    {
        GameClient::unlockAchievementHook = nullptr;
        // Released before the globals are put back, so the profile is torn down while they still
        // point at this fixture's objects.
        game.profile.reset();
        g_globalStatistics = savedStatistics;
        g_gameSettings = savedSettings;
        g_database = savedDatabase;
    }

    // Unlock entries of the given keys, named Unlock<name>, added to the database.
    void addUnlock(const std::string& name, const std::string& keys)
    {
        // The entry's key carries the Unlock prefix, while granting and RequiresUnlock use the
        // bare UnlockName. With "Mine" and "UseUser 1" the entry is UnlockMine and the granted
        // name is Mine. Several keys are passed as one string with line breaks between them.
        const std::string text = "Unlock" + name + "\n{\n\tType Unlock\n\tUnlockName \"" + name + "\"\n" + keys + "\n}\n";
        ASSERT_TRUE(database.loadSubDatabaseText("more.gdb", text, -1, DatabaseEntryType::None, -1));
    }
    UnlockClient unlockOf(const std::string& name)
    {
        // A new object on each call, separate from game.unlocks; what lasts between calls is what
        // grant() wrote to the profile or the store.
        UnlockClient unlock;
        unlock.setEntry(database.findEntry("Unlock" + name));
        return unlock;
    }
    // Creates the profile on first use. Calling it is therefore a change of state: before it, user
    // unlocks fail with NeedsProfile and grant() does nothing for them.
    UserProfile& profile()
    {
        if (!game.profile)
            game.profile = std::make_unique<UserProfile>();
        return *game.profile;
    }
    // A won adventure with its best Score and winning classes.
    void won(const char* adventure, int32_t score, std::vector<std::string> classes = {})
    {
        UserProfile::AdventureRecord record;
        record.adventure = database.findEntry(adventure);
        record.highestStats.set(CharacterStat::Score, score);
        record.winningClasses = std::move(classes);
        // Appends without looking for an earlier record of the same adventure, so a caller that
        // wants a single record must clear the list first.
        profile().adventureRecords.push_back(std::move(record));
    }
    size_t announcements() const
    {
        size_t count = 0;
        for (const std::string& line : game.logLines)
            count += line.find("XAchievementUnlocked") != std::string::npos;
        return count;
    }

    Database* savedDatabase;
    GameSettings* savedSettings;
    GlobalStatistics* savedStatistics;
    Database database;
    GameSettings settings;
    GlobalStatistics store;
    std::vector<std::string> reported;
};

TEST_F(UnlocksTest, FramesCheckSixUnlocksEachAndAWonGameChecksAll)
{
    // Thirteen is two full slices of six and one left over, so the third call is a short slice.
    // With no keys an unlock has no condition to fail and is earned at its first check.
    for (int32_t i = 0; i < 13; ++i)
        addUnlock(formatString("U%02d", i), "");
    game.createUnlocks();
    ASSERT_EQ(game.unlocks.size(), 13u); // the BaseOnly template is not an unlock
    // Lists the names in the order they were granted, without their leading U: "U07" becomes "07
    // ".
    const auto granted = [this] {
        std::string names;
        for (const std::string& name : store.unlockNames)
            names += name.substr(1) + " ";
        return names;
    };
    game.checkUnlocks(false);
    EXPECT_EQ(granted(), "00 01 02 03 04 05 ");
    game.checkUnlocks(false);
    EXPECT_EQ(granted(), "00 01 02 03 04 05 06 07 08 09 10 11 ");
    game.checkUnlocks(false);
    EXPECT_EQ(granted(), "00 01 02 03 04 05 06 07 08 09 10 11 12 ");
    // The short slice reached the end of the list, so the cursor wrapped to 0; the next call takes
    // 0 to 5 again and leaves it at 6.
    EXPECT_EQ(game.nextUnlock, 0);
    game.checkUnlocks(false);
    EXPECT_EQ(game.nextUnlock, 6);
    // Each was announced and reported once, though evaluated again.
    EXPECT_EQ(announcements(), 13u);
    EXPECT_EQ(reported.size(), 13u);

    // A won game checks every unlock in its step and the next slice starts over.
    store.unlockNames.clear();
    // Puts the cursor in the middle of the list, to show that a won game also checks the unlocks
    // before it.
    game.nextUnlock = 6;
    game.checkUnlocks(true);
    EXPECT_EQ(store.unlockNames.size(), 13u);
    EXPECT_EQ(game.nextUnlock, 0);
    EXPECT_TRUE(commands.executeLocal("checkUnlocks", false));
}

TEST_F(UnlocksTest, TrophyTiers)
{
    struct Case
    {
        int32_t score;
        int32_t points;
    };
    // Scores on both sides of each threshold show that the minimum itself counts: 999 is still
    // bronze with 1 point, 1000 is silver with 2. Above gold nothing more is gained.
    for (const Case c : {Case{499, 0}, Case{500, 1}, Case{999, 1}, Case{1000, 2}, Case{1999, 2}, Case{2000, 3},
                         Case{5000, 3}})
    {
        profile().adventureRecords.clear();
        won("AdventureRim", c.score);
        EXPECT_EQ(profile().trophyPoints("AdventureRim"), c.points) << c.score;
    }
}

// Each condition fails alone, then holds once its state is given.
TEST_F(UnlocksTest, EachConditionsFirstFailingCase)
{
    struct Case
    {
        const char* name;
        const char* keys;
        // The before step must leave this condition as the first one unmet, and the after step
        // adds just what it lacks, keeping the rest.
        UnlockClient::Condition failing;
        std::function<void(UnlocksTest&)> before;
        std::function<void(UnlocksTest&)> after;
    };
    // Leaves the state the loop has reset: no profile, an empty store and an empty bestiary.
    const auto nothing = [](UnlocksTest&) {};
    const auto withProfile = [](UnlocksTest& t) { t.profile(); };
    // Some cases turn on exact sums or limits. Score has 100 + 150 = 250 of 300 until the homebrew
    // adventure adds 50, so unofficial scores count there. Silver fails at 999 in one of the two
    // official adventures. OneAll needs both classes in the same adventure and matches
    // "classpilot" regardless of case, while EveryClass accepts them spread over two. GlobalStat
    // uses ">", so 20 fails against 20 and a second record with 21 passes. CheckFlag 3 is the
    // fourth flag, counted from 0, and a single record having it is enough.
    const Case cases[] = {
        {"User", "UseUser 1", UnlockClient::NeedsProfile, nothing, withProfile},
        {"Bestiary", "PlayerUnlockName ArchetypePirate", UnlockClient::PlayerUnlock, nothing,
         [](UnlocksTest& t) { t.player.bestiaryKills.emplace_back(t.database.findEntry("ArchetypePirate")->id(), 1); }},
        {"Score", "TotalScore 300", UnlockClient::TotalScore,
         [](UnlocksTest& t) { t.won("AdventureRim", 100), t.won("AdventureDeep", 150); },
         [](UnlocksTest& t) { t.won("AdventureHomebrew", 50); }},
        {"Wins", "AdventuresWon 2", UnlockClient::AdventuresWon, [](UnlocksTest& t) { t.won("AdventureRim", 0); },
         [](UnlocksTest& t) { t.won("AdventureDeep", 0); }},
        {"AllWins", "WonAllAdventures 1", UnlockClient::WonAllAdventures,
         [](UnlocksTest& t) { t.won("AdventureRim", 0); }, [](UnlocksTest& t) { t.won("AdventureDeep", 0); }},
        {"Silver", "AtLeastSilverTrophies 1", UnlockClient::AtLeastSilverTrophies,
         [](UnlocksTest& t) { t.won("AdventureRim", 1000), t.won("AdventureDeep", 999); },
         [](UnlocksTest& t) { t.profile().adventureRecords[1].highestStats.set(CharacterStat::Score, 2500); }},
        {"Gold", "AllGoldTrophies 1", UnlockClient::AllGoldTrophies,
         [](UnlocksTest& t) { t.won("AdventureRim", 2000), t.won("AdventureDeep", 1999); },
         [](UnlocksTest& t) { t.profile().adventureRecords[1].highestStats.set(CharacterStat::Score, 9000); }},
        {"OneAll", "WonAdventureWithAllChars 1", UnlockClient::WonAdventureWithAllChars,
         [](UnlocksTest& t) { t.won("AdventureRim", 0, {"ClassPilot"}), t.won("AdventureDeep", 0, {"ClassArcher"}); },
         [](UnlocksTest& t) { t.profile().adventureRecords[1].winningClasses.push_back("classpilot"); }},
        {"EveryClass", "WonWithAllChars 1", UnlockClient::WonWithAllChars,
         [](UnlocksTest& t) { t.won("AdventureRim", 0, {"ClassPilot"}); },
         [](UnlocksTest& t) { t.won("AdventureDeep", 0, {"ClassArcher"}); }},
        {"UserStat", "UseUser 1\nStatName Kills\nStatValue 10\nStatCompareFunction >=\nStatUseMax 1", UnlockClient::Stat,
         withProfile,
         [](UnlocksTest& t) {
             // The profile from the before step holds no record, so the stat fails there; without
             // that profile NeedsProfile would come first. Ten kills meet ">= 10" exactly.
             t.won("AdventureRim", 0);
             t.profile().adventureRecords[0].highestFunStats.set(CharacterFunStat::Kills, 10);
         }},
        {"GlobalStat", "StatName Level\nStatNormal 1\nStatValue 20\nStatCompareFunction >", UnlockClient::Stat,
         [](UnlocksTest& t) { t.store.findOrAddRecord("Ann", "").stats.set(CharacterStat::Level, 20); },
         [](UnlocksTest& t) { t.store.findOrAddRecord("Bo", "").stats.set(CharacterStat::Level, 21); }},
        {"Required", "RequiresUnlock A\nRequiresUnlock B", UnlockClient::RequiresUnlock,
         [](UnlocksTest& t) { t.store.addUnlockName("a"); }, [](UnlocksTest& t) { t.store.addUnlockName("B"); }},
        {"AnyOf", "AtLeastOneUnlock A\nAtLeastOneUnlock B", UnlockClient::AtLeastOneUnlock, nothing,
         [](UnlocksTest& t) { t.store.addUnlockName("b"); }},
        {"Flags", "CheckFlag 3\nCheckClass NoSuchClass", UnlockClient::CheckFlags,
         [](UnlocksTest& t) { t.store.findOrAddRecord("Ann", "").playerFlags = {true, true, true, false}; },
         [](UnlocksTest& t) { t.store.findOrAddRecord("Bo", "").playerFlags = {false, false, false, true}; }},
    };
    for (const Case& c : cases)
    {
        // Without this reset the wins, records and names of earlier cases could satisfy later
        // ones. The database keeps its added entries, which is why each case has its own name.
        game.profile.reset();
        store.destroy();
        player.bestiaryKills.clear();
        addUnlock(c.name, c.keys);
        // One object is asked before and after the change, so its answer has to follow the current
        // profile, store and bestiary.
        UnlockClient unlock = unlockOf(c.name);
        c.before(*this);
        EXPECT_EQ(unlock.firstFailedCondition(), c.failing) << c.name;
        c.after(*this);
        EXPECT_EQ(unlock.firstFailedCondition(), UnlockClient::Earned) << c.name;
    }
}

TEST_F(UnlocksTest, ConditionEdgeCases)
{
    // Needing oneself is never met.
    addUnlock("Loop", "RequiresUnlock Loop");
    // Puts some name in the store, so the failure comes from Loop's own name being absent and not
    // from an empty list.
    store.addUnlockName("Other");
    EXPECT_EQ(unlockOf("Loop").firstFailedCondition(), UnlockClient::RequiresUnlock);
    // With no records, a win with every class fails while official classes exist.
    addUnlock("EveryClass", "UseUser 1\nWonWithAllChars 1");
    // An empty profile gets past UseUser; otherwise the result would be NeedsProfile.
    profile();
    EXPECT_EQ(unlockOf("EveryClass").firstFailedCondition(), UnlockClient::WonWithAllChars);
    // An unknown StatName is no stat condition; an unknown comparison is ">" (the default).
    addUnlock("BadStat", "StatName NoSuchStat\nStatValue 5\nStatCompareFunction >=");
    EXPECT_EQ(unlockOf("BadStat").statIndex, -1);
    EXPECT_TRUE(unlockOf("BadStat").isEarned());
    addUnlock("BadCompare", "StatName Kills\nStatValue 5\nStatCompareFunction bigger");
    EXPECT_EQ(unlockOf("BadCompare").statCompare, 0);
    // The comparisons, on a global best record of 5 kills.
    store.findOrAddRecord("Ann", "").funStats.set(CharacterFunStat::Kills, 5);
    // Value and limit are both 5, so exactly the comparisons that include equality are earned.
    const std::pair<const char*, bool> compares[] = {{">", false}, {">=", true}, {"=", true}, {"<", false}, {"<=", true}};
    for (const auto& [function, earned] : compares)
    {
        // Keeps the comparison signs out of the entry names and still makes them distinct: ">"
        // gives CompareG1, ">=" CompareG2, "=" CompareE1 and "<=" CompareL2.
        const std::string name = std::string("Compare") + (function[0] == '>' ? "G" : function[0] == '<' ? "L" : "E") +
                                 std::to_string(std::string(function).size());
        addUnlock(name, std::string("StatName Kills\nStatValue 5\nStatCompareFunction ") + function);
        EXPECT_EQ(unlockOf(name).isEarned(), earned) << function;
    }
}

TEST_F(UnlocksTest, GrantingKeepsUserUnlocksQuietAndAnnouncesGlobalOnesOnce)
{
    addUnlock("Mine", "UseUser 1");
    addUnlock("Ours", "");
    unlockOf("Mine").grant(); // no profile: nothing
    profile();
    // The name goes into both the profile's unlocks and its newUnlocks list, while the store and
    // the log stay untouched.
    unlockOf("Mine").grant();
    EXPECT_TRUE(profile().isUnlocked("Mine"));
    EXPECT_EQ(profile().newUnlocks, std::vector<std::string>{"Mine"});
    EXPECT_TRUE(store.unlockNames.empty());
    EXPECT_EQ(announcements(), 0u);

    unlockOf("Ours").grant();
    // The first grant has already put the name in the store, so this one adds no second name, log
    // line or hook call.
    unlockOf("Ours").grant();
    EXPECT_EQ(store.unlockNames, std::vector<std::string>{"Ours"});
    ASSERT_EQ(announcements(), 1u);
    EXPECT_EQ(game.logLines.back(), makeLocKey("XAchievementUnlocked", "$$%s$$", "Ours"));
    // Mine is missing here although it was granted: user unlocks don't reach the hook.
    EXPECT_EQ(reported, std::vector<std::string>{"Ours"});
}

TEST_F(UnlocksTest, AchievementTexts)
{
    addUnlock("Veteran", "UnlockDesc VeteranDesc\nStatName Level\nStatNormal 1\nStatValue 2000\nStatCompareFunction >=");
    addUnlock("Rich", "UnlockDesc RichDesc\nStatName EquipmentWorth\nStatOther 1\nStatValue 100\nStatCompareFunction >=");
    addUnlock("Score", "UnlockDesc ScoreDesc\nUseUser 1\nTotalScore 1500");
    // Has to follow addUnlock, since getUnlockText and findUnlock work on the unlocks the game has
    // created.
    game.createUnlocks();
    store.findOrAddRecord("Ann", "").stats.set(CharacterStat::Level, 25);

    std::string text;
    // The name is found regardless of case. The description gets the required value with a
    // thousands separator, the best value so far and its holder: 2,000, 25 and Ann. Passing false
    // puts the title line in front; the call with true below leaves it out.
    ASSERT_TRUE(game.getUnlockText("veteran", false, text));
    EXPECT_EQ(text, "$$Veteran$$\n" + makeLocKey("VeteranDesc", "%s %s %s", "2,000", "25", "Ann") +
                        "\n$$AchievementLocked$$");
    text.clear();
    ASSERT_TRUE(game.getUnlockText("Score", true, text));
    // With no profile there is no score and no holder, so the arguments are 0 and an empty name.
    EXPECT_EQ(text, makeLocKey("ScoreDesc", "%s %s %s", "1,500", "0", "") + "\n$$AchievementLocked$$");
    // The stored name alone turns the text to unlocked; no record was given the EquipmentWorth the
    // entry asks for.
    store.addUnlockName("Rich");
    EXPECT_NE(game.findUnlock("Rich")->getAchievementText(true).find("$$AchievementUnlocked$$"), std::string::npos);
    EXPECT_FALSE(game.getUnlockText("Nothing", false, text));
}

TEST_F(UnlocksTest, UnlockCommands)
{
    database.loadSubDatabaseText("monster.gdb", "ArchetypeDrone\n{\n\tType MonsterArchetype\n}\n", -1,
                                 DatabaseEntryType::None, -1);
    // Without a profile the server's unlock fills the bestiary.
    EXPECT_TRUE(server("unlock ArchetypeDrone"));
    EXPECT_TRUE(player.isInBestiary("ArchetypeDrone"));
    // An unknown name is still accepted as a command but adds nothing, so the bestiary stays at
    // one entry.
    EXPECT_TRUE(server("unlock NoSuchEntry"));
    EXPECT_EQ(player.bestiaryKills.size(), 1u);
    // With one the profile gains the name; cheat_lock takes it away again.
    profile();
    EXPECT_TRUE(server("unlock AdventureDeep"));
    EXPECT_TRUE(profile().isUnlocked("AdventureDeep"));
    // Runs as a local command, the route that is open to cheat_lock; the same command sent through
    // server() is refused below.
    EXPECT_TRUE(commands.executeLocal("cheat_lock AdventureDeep", false));
    EXPECT_FALSE(profile().isUnlocked("AdventureDeep"));
    // The client's own unlock commands never run from a server line.
    EXPECT_FALSE(server("cheat_lock AdventureRim"));
    // The first test runs this command locally with success, so the refusal here comes from where
    // the line arrives and not from the command itself.
    EXPECT_FALSE(server("checkUnlocks"));
}

TEST_F(UnlocksTest, NewUnlocksTextNamesEachKindOfEntry)
{
    EXPECT_EQ(profile().getNewUnlocksText(), "$$NoNewUnlocks$$\n");
    addUnlock("GoldAward", "");
    addUnlock("Plain", "");
    // Seven names give six lines in list order. Plain leaves a blank line between the award and
    // the class, and the last two names together add one more. Archetypes, adventures and classes
    // are listed by entry name, while GoldAward and Plain are bare UnlockNames.
    profile().newUnlocks = {"ArchetypePirate", "AdventureRim", "GoldAward", "Plain", "ClassPilot", "NoSuchName",
                            "UnlockTemplate"};
    // ClassPilot has no PlayerName in the world text; it is set here so the class line has a name
    // to show. AdventureRim is left without a title, hence the empty argument in its line.
    database.findEntry("ClassPilot")->setKeyValue("PlayerName", "Pilot");
    EXPECT_EQ(profile().getNewUnlocksText(), makeLocKey("BeastiaryEntryUnlock", "%s", "Pirate") + "\n" +
                                                 makeLocKey("NextAdventureUnlock", "%s", "") + "\n" +
                                                 makeLocKey("AwardUnlock", "%s", "GoldAward") + "\n" + "\n" +
                                                 makeLocKey("ClassUnlock", "%s %s", "Pilot", "") + "\n" + "\n");
}
}
