// The text sources of the outcome of the game, the clock, the user profile and the front end,
// over the fake client state extended with a world of a size, victory points, quests and a
// profile with adventure records; golden texts written out by hand.
#include "tests/ui/framework/UIGameFixture.h"

#include "client/game/UserProfile.h"
#include "core/PlatformSystem.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace
{
using namespace ui_testing;
using namespace UITextSource;

const char* const outcomeEntries = R"(
WorldSizeWide
{
	Type	Info
	Name	Wide
	SectionMinLevelsMult	1.5
}
Pilot
{
	Type	Class
	Name	"$$ClassPilotName$$"
	PlayerChosenSkillTrees	2
}
Gunnery
{
	Type	SkillTree
	Name	"$$GunneryTree$$"
}
OtherWorld
{
	Type	Info
	BronzeTrophyMinScore	1000
	SilverTrophyMinScore	2000
	GoldTrophyMinScore	3000
}
Engines
{
	Type	SkillTree
	Name	"$$EnginesTree$$"
}
)";

// Puts a world of the "Wide" size behind g_world for the length of a test. Tests change the fake
// game state step by step and read the text again after each change, so later expectations in a
// test depend on the earlier steps.
class UIOutcomeTextsTest : public UIGameFixture
{
protected:
    UIOutcomeTextsTest() : savedWorld(g_world)
    {
        // EXPECT and not ASSERT, because a gtest ASSERT returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(database.loadSubDatabaseText("outcome.gdb", outcomeEntries, -1, DatabaseEntryType::None, -1));
        world.loadWorldSize("WorldSizeWide");
        // The size is selected by its Name key, "Wide", while it is loaded by its entry name,
        // "WorldSizeWide".
        world.selectWorldSizeByName("Wide");
        g_world = &world;
    }
    // The destructor body runs before the members are destroyed, so g_world stops pointing at the
    // world member while that still exists.
    ~UIOutcomeTextsTest() override { g_world = savedWorld; }

    // The text a widget with these keys gets from one source. strParam carries a source's own
    // argument, such as a stat or trophy name; keys such as "userVar adventure" tell the widget
    // where to find the world it is about.
    std::string textOf(int32_t id, const std::string& strParam = "", const std::string& keys = "")
    {
        return widget(keys)->textFromSource(id, -1, strParam);
    }
    // n computer covenants, then the player's, every one knowing the player's.
    void addCovenants(int32_t n)
    {
        // The computer covenants must come first: they take indices 0 to n - 1 and the player's
        // gets n, the index the treaties below and in the tests are set towards. Treaties are set
        // on the computer covenants' side, and none is set here between two of them.
        for (int32_t i = 0; i < n; ++i)
            addCovenant("Raiders");
        own = addPlayerCovenant();
        for (int32_t i = 0; i < n; ++i)
            game.getCovenantClient(i)->setTreaty(n, CovenantTreaty::Peace);
    }
    // The game owns the profile, and a second call would replace it and end the first reference.
    UserProfile& addProfile()
    {
        game.profile = std::make_unique<UserProfile>();
        return *game.profile;
    }
    // A won adventure with its best score and a stat's lowest and highest values.
    UserProfile::AdventureRecord& addRecord(UserProfile& profile, const char* adventure, int32_t score)
    {
        // Just the adventure and its score are filled in; callers add other stats or winning
        // classes through the returned reference straight away, and later reach a record by its
        // index.
        profile.adventureRecords.emplace_back();
        UserProfile::AdventureRecord& record = profile.adventureRecords.back();
        record.adventure = entry(adventure);
        record.highestStats.set(CharacterStat::Score, score);
        return record;
    }

    World world;
    World* savedWorld;
};

TEST_F(UIOutcomeTextsTest, ProgressCountsTheCovenants)
{
    // Four computer covenants at 0 to 3 and the player's at 4. In the golden texts an argument
    // ends with "@@", and a count of exactly one picks a separate "One" text, while 0 and 3 share
    // the plural one.
    addCovenants(4);
    EXPECT_EQ(textOf(MilitaryWinProgress), "$$WinProgressStart$$$$WinProgressDestroyed~<0@@>~$$");
    game.getCovenantClient(0)->eliminated = true;
    EXPECT_EQ(textOf(MilitaryWinProgress), "$$WinProgressStart$$$$WinProgressOneDestroyed~<1@@>~$$");
    game.getCovenantClient(1)->eliminated = true;
    game.getCovenantClient(2)->eliminated = true;
    EXPECT_EQ(textOf(MilitaryWinProgress), "$$WinProgressStart$$$$WinProgressDestroyed~<3@@>~$$");
    EXPECT_EQ(textOf(MilitaryWinRemaining), "$$ForMilitaryWin$$$$WinRemainingOneDestroy~<1@@>~$$");
    // The count stays at 3 with the player's covenant eliminated too. The flag is cleared again
    // because the diplomatic texts below need the player in the game.
    own->eliminated = true;
    EXPECT_EQ(textOf(MilitaryWinProgress), "$$WinProgressStart$$$$WinProgressDestroyed~<3@@>~$$") << "not the player's";
    own->eliminated = false;

    // One ally of the one left; the player's covenant first in the power ranking.
    game.getCovenantClient(3)->setTreaty(4, CovenantTreaty::Alliance);
    // Pairs of covenant index and power, strongest first. With the player's covenant 4 in front
    // the rank reads 1st and the remaining text has no rank part; swapping the pairs below adds
    // it. Nothing is left to destroy or ally, since the one survivor is an ally.
    game.powerRanking = {{4, 90}, {3, 50}};
    EXPECT_EQ(textOf(DiplomaticWinProgress),
              "$$WinProgressStart$$$$WinProgressDestroyed~<3@@>~$$$$WinProgressSeperator$$"
              "$$WinProgressOneAlliance~<1@@>~$$$$WinProgressSeperator$$$$WinProgressRank~<1st@@>~$$");
    EXPECT_EQ(textOf(DiplomaticWinRemaining), "$$ForDiplomaticWin$$$$WinRemainingDestroyAlly~<0@@>~$$");
    game.powerRanking = {{3, 90}, {4, 50}};
    EXPECT_EQ(textOf(DiplomaticWinRemaining),
              "$$ForDiplomaticWin$$$$WinRemainingDestroyAlly~<0@@>~$$$$WinRemainingRank$$");
    EXPECT_EQ(textOf(AllianceWinProgress), "$$WinProgressStart$$$$WinProgressDestroyed~<3@@>~$$$$WinProgressSeperator$$"
                                           "$$WinProgressOneAlliance~<1@@>~$$");
    // At war the survivor no longer counts as an ally, so the remaining count goes from 0 to 1.
    game.getCovenantClient(3)->setTreaty(4, CovenantTreaty::War);
    EXPECT_EQ(textOf(AllianceWinRemaining), "$$ForAllianceWin$$$$WinRemainingOneDestroyAlly~<1@@>~$$");
}

TEST_F(UIOutcomeTextsTest, ConditionRules)
{
    // Of the three computer covenants, 2 is eliminated and 1 has not met the player, which leaves
    // covenant 0 as the one known race, and an unknown race still to find.
    addCovenants(3);
    game.getCovenantClient(2)->eliminated = true;
    game.getCovenantClient(1)->setTreaty(3, CovenantTreaty::Unknown);
    EXPECT_EQ(textOf(TolvWinProgressMilitary),
              "$$WinConditionAllyMostPowerful$$ $$WinConditionAllyMostPowerfulNo$$\n"
              "$$WinConditionKnownRaces$$ $$WinConditionKnownRacesCountLast~<1@@>~$$\n"
              "$$WinConditionUnknownRaces$$ $$WinConditionUnknownRacesYes$$");
    // The alliance alone turns the first answer to Yes; this test sets no power ranking.
    game.getCovenantClient(0)->setTreaty(3, CovenantTreaty::Alliance);
    EXPECT_EQ(textOf(TolvLoseProgressMilitary),
              "$$WinConditionAllyMostPowerful$$ $$WinConditionAllyMostPowerfulYes$$\n"
              "$$WinConditionKnownRaces$$ $$LoseConditionKnownRacesCountLast~<1@@>~$$\n"
              "$$WinConditionUnknownRaces$$ $$LoseConditionUnknownRacesYes$$");
    // Covenants 0 and 1 are not allied with each other; the player's is allied with 0 only.
    EXPECT_EQ(textOf(TolvWinProgressDiplomatic),
              "$$WinConditionAlliedWithEveryone$$ $$WinConditionAlliedWithEveryoneNo$$\n"
              "$$WinConditionEveryonElseAlliedWithEveryone$$ $$WinConditionEveryonElseAlliedWithEveryoneNo$$\n"
              "$$WinConditionMoreThanOneRace$$ $$WinConditionMoreThanOneRaceYes$$\n"
              "$$WinConditionUnknownRaces$$ $$WinConditionUnknownRacesYes$$");
    // Covenant 0 is at war but 1 is still unknown, so the war is not yet with everyone.
    game.getCovenantClient(0)->setTreaty(3, CovenantTreaty::War);
    EXPECT_EQ(textOf(TolvLoseProgressDiplomatic),
              "$$LoseConditionWarWithEveryone$$ $$LoseConditionWarWithEveryoneNo$$\n"
              "$$WinConditionUnknownRaces$$ $$LoseConditionUnknownRacesYes$$");
    // Covenant 2 still holds the peace treaty from addCovenants, yet the answer becomes Yes: an
    // eliminated covenant is left out.
    game.getCovenantClient(1)->setTreaty(3, CovenantTreaty::War);
    EXPECT_EQ(textOf(TolvLoseProgressDiplomatic),
              "$$LoseConditionWarWithEveryone$$ $$LoseConditionWarWithEveryoneYes$$\n"
              "$$WinConditionUnknownRaces$$ $$LoseConditionUnknownRacesNo$$") << "every one at war knows it";
    client.playerCovenant = nullptr;
    EXPECT_EQ(textOf(TolvLoseProgressDiplomatic), "");
}

// Green once the goal is reached, orange from nine tenths, red below; a loss runs the other way.
TEST_F(UIOutcomeTextsTest, PointGoalsAndTheirColours)
{
    // 1,000 times the world size's 1.5 is a goal of 1,500, and nine tenths of that is 1,350: 1,425
    // is orange and 1,200 red. A colour code is "^c" and three digits, so "^c0021,500.0" is colour
    // 002 followed by 1,500.0.
    g_gameSettings->fearPointsNeededForWin = 1000.0f;
    const std::pair<float, const char*> cases[] = {
        {1500.0f, "$$WinConditionFearPoints$$ ^c0021,500.0 / 1,500.0^c145"},
        {1425.0f, "$$WinConditionFearPoints$$ ^c0051,425.0 / 1,500.0^c145"},
        {1200.0f, "$$WinConditionFearPoints$$ ^c0011,200.0 / 1,500.0^c145"},
    };
    for (const auto& [points, golden] : cases)
    {
        game.winProgress[1] = points;
        EXPECT_EQ(textOf(TolvWinProgressFear), golden) << points;
    }
    // The loss goal is 2 clone costs of 50 each, 100 in all; the zero cost per level keeps the
    // level out of it.
    g_gameSettings->economicPointsNeededForLoss = 2.0f;
    g_gameSettings->cloneCostBase = 50.0f;
    g_gameSettings->cloneCostPerLevel = 0.0f;
    // Loss points count downwards and are shown with the sign turned: -100 reads 100.0 and is red,
    // -50 is halfway and orange, and a gain of 20 reads -20.0 and is green.
    const std::pair<float, const char*> losses[] = {
        {-100.0f, "$$LoseConditionEconomicPoints$$ ^c001100.0 / 100.0^c145"},
        {-50.0f, "$$LoseConditionEconomicPoints$$ ^c00550.0 / 100.0^c145"},
        {20.0f, "$$LoseConditionEconomicPoints$$ ^c002-20.0 / 100.0^c145"},
    };
    for (const auto& [points, golden] : losses)
    {
        game.winProgress[0] = points;
        EXPECT_EQ(textOf(TolvLoseProgressEconomic), golden) << points;
    }
}

TEST_F(UIOutcomeTextsTest, BonusGoals)
{
    // Both covenants are Raiders, so no Traders exist in this test. With no bonus definitions set
    // yet, the three texts below are the "None" ones.
    addCovenants(2);
    EXPECT_EQ(textOf(TolvWinBonusKeepAlive), "$$WinBonusKeepCovenantAliveNone~<@@>~$$");
    EXPECT_EQ(textOf(TolvWinBonusDestroy), "$$WinBonusDestroyCovenantNone$$");
    EXPECT_EQ(textOf(TolvBonusBuildAlliance), "$$TolvBonusBuildAllianceNone$$");
    const int32_t raidersKind = g_gameSettings->findCovenantDefinitionIndex("Raiders");
    const int32_t tradersKind = g_gameSettings->findCovenantDefinitionIndex("Traders");
    // The first definition is the kind to keep alive, the second the kind to destroy.
    game.winBonusDefinitions = {raidersKind, tradersKind};
    EXPECT_EQ(textOf(TolvWinBonusKeepAlive), "$$WinBonusKeepCovenantAlive~<$$RaidersShort$$@@>~$$");
    // The bonus text gets a colour once the win is confirmed; before that it has none.
    game.confirmWin = true;
    EXPECT_EQ(textOf(TolvWinBonusKeepAlive), "^c002$$WinBonusKeepCovenantAlive~<$$RaidersShort$$@@>~$$");
    // Both have to go, as either one would leave a Raiders covenant alive.
    game.getCovenantClient(0)->eliminated = true;
    game.getCovenantClient(1)->eliminated = true;
    EXPECT_EQ(textOf(TolvWinBonusKeepAlive), "^c001$$WinBonusKeepCovenantAlive~<$$RaidersShort$$@@>~$$");
    EXPECT_EQ(textOf(TolvWinBonusDestroy), "^c002$$WinBonusDestroyCovenant~<@@>~$$") << "no traders alive";
    // Both Raiders are already eliminated here, so the green comes from the earned flag and not
    // from their survival. The unearned second bonus adds no name.
    game.expansionBonusDefinitions = {raidersKind, tradersKind, -1, -1};
    game.expansionBonusesEarned = {true, false};
    EXPECT_EQ(textOf(TolvBonusBuildAlliance), "^c002$$WinBonusBuildAlliance~<$$RaidersShort$$@@@@>~$$");
    EXPECT_EQ(textOf(TolvBonusStartWar), "$$TolvBonusStartWarNone$$");
}

TEST_F(UIOutcomeTextsTest, LeadershipThreatAndClock)
{
    addPlayer();
    addGameQuest("LeaderQuest", 4);
    // A failed quest is not counted, which brings the number to 0.
    game.getQuest(0)->failed = true;
    EXPECT_EQ(textOf(TolvLoseProgressLeadershipQuests), "$$LoseConditionLeadershipQuests~<0@@@@>~$$") << "no colour";
    game.getQuest(0)->failed = false;
    // 3,725 seconds are 1 hour, 2 minutes and 5 seconds, the time the golden text shows while the
    // game time is still zero.
    game.getQuest(0)->deadline.setSeconds(3725.0f);
    EXPECT_EQ(textOf(TolvLoseProgressLeadershipQuests),
              "^c005$$LoseConditionLeadershipQuestsWithTime~<1@@@@ 1:02:05@@>~$$^c145");
    // 3,666 seconds into the game, 1:01:06, leaves 59 seconds to the deadline. Setting the game
    // time back to zero below leaves the full 3,725, well over the threshold.
    game.gameTime.setSeconds(3725.0f - 59.0f);
    EXPECT_EQ(textOf(GameTime), " 1:01:06");
    EXPECT_EQ(textOf(ShortestTimeLeadershipQuestTime), " 0:59") << "below the threshold of 300 seconds";
    game.gameTime = TimeSpan();
    EXPECT_EQ(textOf(ShortestTimeLeadershipQuestTime), " 1:02:00") << "seconds show as 00 from 300 seconds on";
    // The half second is dropped: 90.5 shows as 1:30.
    game.lossCountdown = 90.5f;
    EXPECT_EQ(textOf(LoseTime), " 1:30");
}

TEST_F(UIOutcomeTextsTest, ScoreBonuses)
{
    FakePlayer& local = addPlayer();
    // The number of deaths is the index into the list: one death reads 1.25, shown as +25%, and
    // five deaths lie past its two values.
    g_gameSettings->deathScoreMultList = {1.5f, 1.25f};
    g_gameSettings->killAllMonstersScoreMult = 1.1f;
    local.funStats.set(CharacterFunStat::Deaths, 1);
    EXPECT_EQ(textOf(DeathsScoreBonus), "+25%");
    local.funStats.set(CharacterFunStat::Deaths, 5);
    EXPECT_EQ(textOf(DeathsScoreBonus), "$$NoScoreBonus$$") << "outside the list";
    EXPECT_EQ(textOf(KillAllMonstersScoreBonus), "$$NoScoreBonus$$");
    local.funStats.set(CharacterFunStat::DestroyedByMonsters, 1);
    EXPECT_EQ(textOf(KillAllMonstersScoreBonus), "+10%");
}

TEST_F(UIOutcomeTextsTest, ProfileStatisticsAndTrophies)
{
    // These must come before addProfile: without a profile the name is empty and the trophy count
    // is 0.
    EXPECT_EQ(textOf(UserName), "") << "no profile";
    EXPECT_EQ(textOf(NumTrophies, "bronze"), "0");
    UserProfile& profile = addProfile();
    profile.userName = "Vesna";
    profile.difficulty = 1;
    EXPECT_EQ(textOf(UserDifficulty), "$$" + worldDifficultyLevelName(1) + "Diff$$");
    // A best stat without records is -1, unlike the 0 that an adventure without a record gives
    // further down.
    EXPECT_EQ(textOf(UserBestStat, "Score"), "-1") << "no records";
    // The scores 250 and 1,200 add up to the total of 1,450, and the best is the larger one.
    // SecretsFound is set in one record, so its total is 4.
    addRecord(profile, "TestWorld", 250).highestStats.set(CharacterStat::SecretsFound, 4);
    addRecord(profile, "OtherWorld", 1200).winningClasses = {"Gunner"};
    profile.adventureRecords[0].lowestStats.set(CharacterStat::SecretsFound, 2);
    EXPECT_EQ(textOf(UserTotalScore), "1,450");
    EXPECT_EQ(textOf(UserTotalStat, "SecretsFound"), "4");
    EXPECT_EQ(textOf(UserBestStat, "Score"), "1,200");
    setVar("adventure", "TestWorld");
    EXPECT_EQ(textOf(AdventureHighestStat, "SecretsFound", "userVar adventure"), "4");
    EXPECT_EQ(textOf(AdventureLowestStat, "SecretsFound", "userVar adventure"), "2");
    setVar("adventure", "DeepCold");
    EXPECT_EQ(textOf(AdventureHighestStat, "SecretsFound", "userVar adventure"), "0") << "no record";

    // TestWorld's bands are 100, 200 and 300: a best score of 250 is a silver trophy; 1,200 in
    // OtherWorld a bronze one.
    EXPECT_EQ(textOf(NumTrophies, "bronze"), "1");
    // A record counts for its highest band alone: the 250 in TestWorld also passes the bronze
    // score of 100, yet bronze stays at 1.
    EXPECT_EQ(textOf(NumTrophies, "Silver"), "1");
    EXPECT_EQ(textOf(NumTrophies, "gold"), "0");
    // The class comes from the user variable, and Gunner is among the winners of the OtherWorld
    // record alone.
    setVar("PlayerClass", "Gunner");
    EXPECT_EQ(textOf(NumAdventuresClassWon), "1");
    setVar("shownWorld", "TestWorld");
    EXPECT_EQ(textOf(TrophyScores, "", "userVar shownWorld"),
              "$$ScoreForBronzeTrophy~<100@@>~$$$$ScoreForSilverTrophy~<200@@>~$$$$ScoreForGoldTrophy~<300@@>~$$");
    EXPECT_EQ(textOf(TrophyScores, "", "conditionText DeepCold"), "") << "no trophies awarded";
}

TEST_F(UIOutcomeTextsTest, FrontEndScreens)
{
    // Pilot chooses its trees, so the two HybridTree variables supply the middle argument, joined
    // by a single backslash, which the C++ literal writes as two.
    setVar("PlayerClass", "Pilot");
    setVar("PlayerName", "Vesna");
    setVar("PlayerGender", "Female");
    setVar("HybridTree1", "Gunnery");
    setVar("HybridTree2", "Engines");
    EXPECT_EQ(textOf(CreateCharacterInfo), "$$CreateCharacterInfo~<Vesna@@$$GunneryTree$$ \\ $$EnginesTree$$@@Female@@>~$$");
    // A tree name without an entry gives an empty name, but the separator stays.
    setVar("HybridTree2", "Nothing");
    // Each mode adds its own line with its own colour code and reset, hardcore before hunger.
    setVar("PlayerHardcore", "1");
    setVar("PlayerHunger", "1");
    EXPECT_EQ(textOf(CreateCharacterInfo), "$$CreateCharacterInfo~<Vesna@@$$GunneryTree$$ \\ @@Female@@>~$$"
                                           "^c005\n$$HardcoreMode$$^c145^c005\n$$HungerMode$$^c145");
    // The HybridTree variables are still set, but a Warrior shows its class name instead. The two
    // modes are cleared so that their lines go away.
    setVar("PlayerClass", "Warrior");
    setVar("PlayerHardcore", "0");
    setVar("PlayerHunger", "0");
    EXPECT_EQ(textOf(CreateCharacterInfo), "$$CreateCharacterInfo~<Vesna@@$$ClassWarriorName$$@@Female@@>~$$");

    setVar("MonsterStartingLevel", "12");
    setVar("WorldDifficultyLevel", "Hard");
    EXPECT_EQ(textOf(CreateWorldInfo), "$$CreateWorldInfo~<12@@$$Hard$$@@>~$$");
    EXPECT_EQ(textOf(GameBlurb), "$$TolvBlurb$$");
    // The expansion adds its blurb after the base one and does not replace it.
    platform.setExpansionPresent(true);
    EXPECT_EQ(textOf(GameBlurb), "$$TolvBlurb$$$$TolvBlurb2$$");
}
}
