// The bundled quests as the game starts them: every name a quest's follow-ups, stops, duplicates
// and planet-wide starts use is a bundled quest, every follow-up list has one chance a name, and
// the chains the quest rules need to be played are there; the lines the quests send and the town
// talk about them read in English with every parameter in place.
#include "core/Database.h"
#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "server/quests/Quest.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TranslatedLines.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Walks the loaded definitions once, checking each reference by database lookup and each chance
// list by its length, and tallies the rarer features on the way. The tallies are tested after the
// loop, so content that lost one of those features fails even though every remaining name
// resolves.
TEST(QuestContentTest, BundledQuestsNameOnlyBundledQuests)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    const auto& definitions = g_gameSettings->questDefinitions();
    // The floor keeps the loop below from passing on an empty or mostly missing set of
    // definitions.
    ASSERT_GT(definitions.size(), 90);
    // The type is compared on the found entry as well, so an entry of another type under the same
    // name does not count as a quest.
    const auto isQuest = [](const std::string& name) {
        const DatabaseEntry* entry = g_database->findEntry(name, "", DatabaseEntryType::Quest);
        return entry && entry->getType() == DatabaseEntryType::Quest;
    };
    int32_t fallbackChains = 0;
    int32_t solvedBits = 0;
    int32_t leadership = 0;
    int32_t sounds = 0;
    int32_t dialogs = 0;
    for (int i = 0; i < definitions.size(); ++i)
    {
        const QuestDefinition& d = *definitions.get(i);
        const std::string name = d.getEntry()->name();
        // These three fields hold one name each, and an empty string means the quest does not use
        // the field, so only a filled one has to resolve.
        std::vector<std::string> single = {d.nextQuest, d.startQuestOnAllEnemyPlanets, d.startQuestOnAllPlanets};
        for (const std::string& listed : single)
            EXPECT_TRUE(listed.empty() || isQuest(listed)) << name << " names " << listed;
        // The lists are walked through pointers, which avoids copying them. Here an unused
        // follow-up is an empty list, so unlike the single names above, each element present has
        // to resolve.
        for (const auto* list : {&d.duplicateQuest, &d.onFinishStopQuestName, &d.onStartQuestName,
                                 &d.onEventQuestName, &d.onFailQuestName, &d.onCompleteQuestName, &d.onSolveQuestName})
            for (const std::string& listed : *list)
                EXPECT_TRUE(isQuest(listed)) << name << " names " << listed;
        for (const auto& names : d.answerQuestNames)
            for (const std::string& listed : names)
                EXPECT_TRUE(isQuest(listed)) << name << " names " << listed;
        // Names and chances are separate lists matched by position, so a length mismatch would
        // leave a name without a chance or a chance without a name. The duplicate and stop lists
        // have no chances to compare.
        EXPECT_EQ(d.onStartQuestName.size(), d.onStartQuestChance.size()) << name;
        EXPECT_EQ(d.onEventQuestName.size(), d.onEventQuestChance.size()) << name;
        EXPECT_EQ(d.onFailQuestName.size(), d.onFailQuestChance.size()) << name;
        EXPECT_EQ(d.onCompleteQuestName.size(), d.onCompleteQuestChance.size()) << name;
        EXPECT_EQ(d.onSolveQuestName.size(), d.onSolveQuestChance.size()) << name;
        // Each answer has its own pair of lists. The index runs over the name lists and is used
        // for the chances too, so the chances need at least as many answers.
        for (size_t a = 0; a < d.answerQuestNames.size(); ++a)
            EXPECT_EQ(d.answerQuestNames[a].size(), d.answerQuestChances[a].size()) << name << " answer " << a;

        // Counts a quest only when both flags are set and the fail list has a name, since the
        // flags have nothing to choose from in an empty list.
        fallbackChains += d.onFailQuestOnlyOne && d.onFailQuestAlwaysOne && !d.onFailQuestName.empty() ? 1 : 0;
        // A negative result counts as having no solved bit; 0 is a valid one.
        solvedBits += d.solvedFlag(0) >= 0 ? 1 : 0;
        leadership += d.leadership ? 1 : 0;
        if (!d.startQuestSound.empty())
        {
            // Sound names are relative to the Assets folder of the source tree, and the file
            // itself is looked for on disk.
            ++sounds;
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(testing_support::sourceDir()) / "Assets" /
                                                d.startQuestSound))
                << name << " plays " << d.startQuestSound;
        }
        // Adds at most one per quest: a quest with both a start and a solve dialog still counts as
        // 1.
        dialogs += !d.onStartDialog.empty() || !d.onFailDialog.empty() || !d.onSolveDialog.empty() ? 1 : 0;
    }
    EXPECT_GE(fallbackChains, 1);
    EXPECT_GE(solvedBits, 1);
    EXPECT_GE(leadership, 1);
    EXPECT_GE(sounds, 1);
    EXPECT_GE(dialogs, 1);
    app.quit();
    // Read after quitting, so problems reported during shutdown fail the test too.
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

TEST(QuestContentTest, QuestLinesReadWithTheirParameters)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    // Each number is how many parameters the line is given; 0 marks a text that takes none.
    const std::vector<std::pair<const char*, int>> keys = {
        {"QuestSkipped", 1}, {"GateUnblocked", 1}, {"QuestXFailed", 1}, {"QuestCovKillRenegade", 3},
        {"QuestCovKillThief", 1}, {"QuestCovKillMonsterScout", 2}, {"QuestCovKillMonsterHunter", 3},
        {"QuestCovLocatedNeededItem", 2}, {"QuestCovKillMonster", 2}, {"QuestNewNpcAnnouncement", 2},
        {"NotEnoughMoney", 0}, {"QuestBossStartTalk", 4}, {"QuestBossSolvedTalk", 4},
        {"QuestRescueFailedTalk1", 4}, {"QuestRescueFailedTalk2", 4}};
    testing_support::expectLinesReadWhole(keys);
    app.quit();
}

// The announcements and kill lines of the bundled quests read whole with the parameters their
// quest types give them; a quest that follows another takes the variant made for that parent's
// entry, else for its type, else its own line.
TEST(QuestContentTest, AnnouncementsAndKillLinesReadWithTheirParameters)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    const auto& definitions = g_gameSettings->questDefinitions();
    int32_t announced = 0;
    for (int i = 0; i < definitions.size(); ++i)
    {
        const QuestDefinition& d = *definitions.get(i);
        const std::string& key = d.texts[QuestText::AnnounceText];
        // A quest that is not announced may leave its text empty, so it is skipped before the key
        // is checked.
        if (!d.announce)
            continue;
        ++announced;
        EXPECT_FALSE(key.empty()) << d.getEntry()->name() << " is announced without a text";
    }
    EXPECT_GE(announced, 5);
    // The counts have to agree with what the quest types supply when announcing: an uprising
    // passes 4 values and a war 3, and a variant such as QuestWarAnnounceFromMeeting gets the same
    // 3 as the line it replaces.
    const std::vector<std::pair<const char*, int>> keys = {
        {"QuestUniqueMonsterSpottedAnnounce", 4}, {"QuestIncomingObjectAnnounce", 3}, {"QuestUprisingAnnounce", 4},
        {"QuestWarAnnounce", 3}, {"QuestWarAnnounceFromMeeting", 3}, {"QuestTruceAnnounce", 2},
        {"QuestTruceAnnounceFromQuestWar", 2}, {"QuestTownAttackAnnounce", 3}, {"QuestEventWarWar", 3},
        {"QuestEventEndWar", 2}, {"QuestKilledNpc", 1}, {"QuestKilledMonster", 1}, {"QuestDestroyedObject", 1},
        {"QuestKilledMonsterScout", 1}, {"QuestKilledMonsterSlayer", 1}, {"QuestKilledMonsterHunter", 1},
        {"QuestKilledRenegade", 2}, {"QuestKilledRevenge", 1}, {"QuestKilledThief", 0}, {"QuestKilledRecruit", 1},
        {"QuestKilledRescueNpc", 1}, {"QuestKilledEscort", 1}, {"QuestKilledDeadlyPoison", 1},
        {"QuestKilledPetrify", 1}, {"QuestKilledKidnapping", 1}, {"QuestSuccessTownAttack", 1},
        {"QuestFailureTownAttack", 1}, {"KnownXTechnology", 1}, {"QuestNewNpcAnnouncement", 2},
        {"EnhancementFleetOfFoot2", 0}, {"StatusEffectThiefStealth", 0}};
    testing_support::expectLinesReadWhole(keys);

    const auto definitionOf = [](const char* name) {
        return g_gameSettings->findQuestDefinitionByEntry(
            g_database->findEntry(name, "", DatabaseEntryType::Quest));
    };
    // These quests are never initialized or added to a game. Only their definitions are set, which
    // is all the choice of a key is given to work with here.
    Quest war;
    war.definition = definitionOf("QuestWar");
    Quest meeting;
    meeting.definition = definitionOf("QuestMeeting");
    Quest truce;
    truce.definition = definitionOf("QuestTruce");
    Quest boss;
    boss.definition = definitionOf("QuestBoss");
    // Stops here if an entry is gone, because the key lookups below depend on all four
    // definitions.
    ASSERT_TRUE(war.definition && meeting.definition && truce.definition && boss.definition);
    // The variant key is the quest's own key, then "From", then the parent's entry name:
    // QuestTruceAnnounce + From + QuestWar. The next check uses the parent's type instead, which
    // gives Meeting without the Quest prefix.
    EXPECT_EQ(truce.getAnnounceTextKey(&war), "QuestTruceAnnounceFromQuestWar") << "the parent's entry";
    EXPECT_EQ(war.getAnnounceTextKey(&meeting), "QuestWarAnnounceFromMeeting") << "the parent's type";
    EXPECT_EQ(war.getAnnounceTextKey(&boss), "QuestWarAnnounce") << "no variant for the parent";
    EXPECT_EQ(war.getAnnounceTextKey(nullptr), "QuestWarAnnounce");
    app.quit();
}
