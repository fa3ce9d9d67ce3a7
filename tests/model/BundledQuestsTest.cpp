// The bundled quests in the running game: every quest type builds its title, description, thanks,
// progress, failure, question and answers with an English text for every token; a table of
// bundled quests on fixed seeds gives golden titles and descriptions; and a quest followed from
// another quest speaks of its parent. Counts and rewards in the golden texts are replayed from
// stream 3; invented names are asked of the name generator with the file and seed the rules name.
#include "core/LocalizationSystem.h"
#include "core/NameGenerator.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "model/MoneyText.h"
#include "core/LocalizationText.h"
#include "tests/model/QuestFixtures.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace
{
using quest_testing::QuestGame;
using quest_testing::QuestWorld;
using quest_testing::TestQuest;

// What a server's start would have chosen for a quest: its monster, names, covenants, origin,
// items and, for the target-list types, two targets.
void serverLikeStart(TestQuest& quest, uint32_t seed)
{
    // The callback outlives this function inside the quest, so it holds the seed by value.
    quest.onStart = [seed](TestQuest& q, bool restoring, const QuestBase*) {
        // A restored quest already has its values; choosing them again would overwrite them.
        if (restoring)
            return;
        const QuestDefinition& d = *q.definition;
        // Definitions without a default monster fall back to the pirate raider, so a monster's
        // name is there for texts that need one.
        const std::string monsterName = d.defaultMonster.empty() ? "MonsterPirateRaider" : d.defaultMonster;
        q.monsterType = g_gameSettings->findMonsterType(monsterName);
        for (int32_t slot = 0; slot < 3; ++slot)
        {
            // Each slot gets its own seed: quest seed 7 gives 217, 218 and 219. The golden tests
            // repeat this formula to ask the name generator for the same names, so the two must
            // change together.
            q.setNameSeed(slot, seed * 31u + static_cast<uint32_t>(slot));
            // Bit number slot of the seed decides. Seed 7 is binary 111, so all three are male;
            // seed 9 is 1001, so only slot 0 is.
            q.nameIsMale[static_cast<size_t>(slot)] = ((seed >> slot) & 1u) != 0;
        }
        // These index the fixture's covenant list, where 0 is Korrath and 1 is Vashari; the golden
        // titles rely on that order.
        q.covenantIndex = 0;
        q.secondCovenantIndex = 1;
        q.setOriginLevel(0);
        q.questItem = g_database->findEntry("ItemNavigationBeacon");
        q.sellItem = g_database->findEntry("ItemRepairKit");
        // Other quest types keep their list without these targets, so their texts do not gain
        // target lines.
        if (q.isTargetListType())
            q.targets = {QuestTarget{0, 0, g_gameSettings->findMonsterType("MonsterPirateRaider"), 0},
                         QuestTarget{0, 0, g_gameSettings->findMonsterType("MonsterRedbeard"), 0}};
    };
}

// Every text a quest shows in the states a player meets it in.
std::vector<std::string> bundledQuestsShownTexts(TestQuest& quest)
{
    std::vector<std::string> texts;
    std::string text;
    for (bool inList : {false, true})
    {
        quest.buildTitle(text, inList, 3, true, true);
        texts.push_back(text);
    }
    quest.buildDescription(text, 4, quest.startTime);
    texts.push_back(text);
    quest.buildThanksText(text, 4);
    texts.push_back(text);
    for (bool full : {false, true})
    {
        quest.buildProgressText(text, full);
        texts.push_back(text);
    }
    quest.buildQuestionText(text);
    texts.push_back(text);
    for (int32_t answer = 0; answer < 2; ++answer)
    {
        quest.buildAnswerText(answer, text);
        texts.push_back(text);
    }
    // Adds nothing for a quest without targets, so the number of texts differs between quest
    // types.
    for (const QuestTarget& target : quest.targets)
        texts.push_back(quest.buildTargetLine(target));
    return texts;
}

// The running game with a world, a game and a name generator for the quests.
class BundledQuests
{
public:
    // The previous world is saved before the body replaces the global, so the destructor can put
    // it back.
    BundledQuests() : previousWorld(g_worldServices)
    {
        // A level's name is found by its position, so level 3 is Reach; reordering the list
        // changes the golden texts.
        world.names = {"Home", "Lane", "Pit", "Reach", "Rim", "Void", "Core"};
        world.roots = {{2, 1}};
        // Levels 1 to 6 are spread over levels 1 to 3 and anything else gets -1. Level 4 gives 4 %
        // 3 + 1 = 2, and level 5 gives 3.
        world.pickAnswer = [](int32_t wanted) { return wanted >= 1 && wanted < 7 ? wanted % 3 + 1 : -1; };
        g_worldServices = &world;
        game.covenants = {"$$CovenantKorrathName$$", "$$CovenantVashariName$$"};
    }
    // Without this the global would point at a destroyed member. The tests keep the fixture in an
    // inner block, so the restore happens before the app quits.
    ~BundledQuests() { g_worldServices = previousWorld; }
    // A copy would have its own world while the global still pointed at the first one, and both
    // would restore it.
    BundledQuests(const BundledQuests&) = delete;
    BundledQuests& operator=(const BundledQuests&) = delete;

    void create(TestQuest& quest, const char* name, int32_t level, uint32_t seed)
    {
        // The quest only borrows the fixture's game, so it must not be used after the fixture is
        // gone.
        quest.game = &game;
        quest.npcs = {{"Orla Venn", NpcType::Apothecary}, {"Bram Coil", NpcType::Normal}};
        // This only stores the start callback, so it has to come before createWithParent;
        // otherwise the quest would be set up without its monster, names and covenants.
        serverLikeStart(quest, seed);
        quest.createWithParent(level, seed, TimeSpan(1, 8, 0, 0.0f), g_database->findEntry(name), nullptr);
    }

    QuestWorld world;
    QuestGame game;
    WorldServices* previousWorld;
};

std::string translated(const std::string& text)
{
    return g_localizationSystem->translateLine(text);
}
}

TEST(BundledQuestsTest, EveryQuestTypeShowsEnglishTexts)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    {
        BundledQuests bundled;
        // Counts the quests that were really built, so the check after the loop can tell that none
        // was left out.
        int32_t built = 0;
        for (const auto& definition : g_gameSettings->questDefinitions().records())
        {
            const std::string name = definition->getEntryName();
            // The two seeds vary the names and the failure: seed 3 has male names in slots 0 and
            // 1, seed 8 in none of the three.
            for (uint32_t seed : {3u, 8u})
            {
                // Adds the quest and seed to every failure inside the loop, which the bare texts
                // would not reveal.
                SCOPED_TRACE(name + " seed " + std::to_string(seed));
                TestQuest quest;
                bundled.create(quest, name.c_str(), 4, seed);
                ASSERT_TRUE(quest.isValid());
                ++built;
                // Open, with some progress, failed, and completed.
                std::vector<std::string> texts = bundledQuestsShownTexts(quest);
                // Both kinds of progress are set, the quest's own counter and the kills of each
                // target, because a quest may show either.
                quest.progress = 1;
                for (QuestTarget& target : quest.targets)
                    target.killed = 1;
                for (const std::string& text : bundledQuestsShownTexts(quest))
                    texts.push_back(text);
                // Gives a reason from 1 to 12, here 1 + 3 = 4 for seed 3 and 1 + 8 = 9 for seed 8.
                // It is set before fail so the texts gathered next can use it.
                quest.failReason = 1 + static_cast<int32_t>(seed % 12);
                quest.fail(false, 0);
                for (const std::string& text : bundledQuestsShownTexts(quest))
                    texts.push_back(text);
                // The flag is cleared by hand so the same quest can go on to its completed state.
                quest.failed = false;
                quest.complete();
                for (const std::string& text : bundledQuestsShownTexts(quest))
                    texts.push_back(text);

                std::string title;
                quest.buildTitle(title, false, -1, false, false);
                // Needed as its own check, because an empty text contains no leftover token and
                // would pass the loop below.
                EXPECT_FALSE(title.empty());
                for (const std::string& text : texts)
                {
                    const std::string shown = translated(text);
                    EXPECT_EQ(shown.find("$$"), std::string::npos) << text << "\n -> " << shown;
                    EXPECT_EQ(shown.find("##"), std::string::npos) << text << "\n -> " << shown;
                }
            }
        }
        // Two seeds for each definition. Adding or removing a bundled quest definition means
        // changing the 122.
        EXPECT_EQ(built, 2 * 122);
    }
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(app.problemLines().empty()) << app.problemLines().front();
    app.quit();
}

// The quests that kills start by name are bundled under those names with their kinds.
TEST(BundledQuestsTest, TheQuestsKillsStartAreBundled)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    const std::pair<const char*, int32_t> named[] = {
        {"QuestRescueContainment", QuestType::RescueNpc}, {"QuestRescueEngine", QuestType::RescueNpc},
        {"QuestRescueLifeSupport", QuestType::RescueNpc}, {"QuestRescuePowerPlant", QuestType::RescueNpc},
        {"QuestRescueDisabled", QuestType::RescueNpc},    {"BaseQuestWar", QuestType::War},
        {"BaseQuestWarAgainstTown", QuestType::TownAttack},
    };
    for (const auto& [name, type] : named)
    {
        // The search is limited to quest entries, so an entry of another type under the same name
        // would not satisfy it.
        const DatabaseEntry* entry = g_database->findEntry(name, "", DatabaseEntryType::Quest);
        ASSERT_NE(entry, nullptr) << name;
        // A second lookup, since an entry in the database does not by itself prove that a
        // definition was made from it.
        const QuestDefinition* definition = g_gameSettings->findQuestDefinitionByEntry(entry);
        ASSERT_NE(definition, nullptr) << name;
        EXPECT_EQ(definition->getQuestType(), type) << name;
    }
    EXPECT_TRUE(app.problemLines().empty()) << app.problemLines().front();
    app.quit();
}

TEST(BundledQuestsTest, TitlesAndDescriptionsOnFixedSeeds)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    {
        BundledQuests bundled;
        // Replays the draws of a quest's set-up: stream 3 set to the seed again.
        auto replay = [](uint32_t seed) {
            // A separate generator is used so the replay leaves the game's own streams where they
            // are. Each call starts again from the seed, so its first draw matches the quest's
            // first draw.
            RandomSystem stream(0u);
            stream.setState(3, seed);
            return stream;
        };
        // Each call creates a new quest, then applies the optional change, then builds the title.
        // The change therefore acts on a finished quest and cannot alter what was drawn during
        // creation.
        auto titleOf = [&](const char* name, uint32_t seed, const std::function<void(TestQuest&)>& change) {
            TestQuest quest;
            bundled.create(quest, name, 5, seed);
            // An empty function, passed as nullptr in the table, means the quest is used as
            // created.
            if (change)
                change(quest);
            std::string text;
            quest.buildTitle(text, false, -1, false, false);
            return text;
        };

        // Counts replayed: Pirate raiders spawn with chance 10 (their archetype's): 0.5 x 10 .. 1.5 x
        // 10; a ClearLevel quest draws 10..20. Names: the second name of seed 7 is 7 x 31 + 1.
        const int32_t raiders = replay(21u).randomIntRange(5, 15, 3);
        const int32_t hostiles = replay(22u).randomIntRange(10, 20, 3);
        // The male list is right because bit 1 of seed 7 is set, which is how serverLikeStart
        // chooses for slot 1.
        const std::string rescued = g_nameGenerator->generateName("npcsMale", 7u * 31u + 1u);
        // An empty name would let a title without any name match the expected text.
        ASSERT_FALSE(rescued.empty());
        struct Case
        {
            const char* quest;
            uint32_t seed;
            std::function<void(TestQuest&)> change;
            std::string expected;
        };
        // Cases 0 and 4 are read again by index after the loop, so new cases belong at the end.
        const Case cases[] = {
            {"QuestBoss", 20u,
             [](TestQuest& q) { q.monsterType = g_gameSettings->findMonsterType("MonsterPirateDreadnought"); },
             "$$QuestBossTitle~<^c009Pirate dreadnought^c145@@>~$$"},
            {"QuestKillMonsters", 21u, nullptr,
             "$$QuestKillMonstersTitle~<" + std::to_string(raiders) + "@@Pirate raiders@@>~$$"},
            {"QuestClearLevel", 22u, nullptr,
             "$$QuestClearLevelTitle~<" + std::to_string(hostiles) + "@@^c002Reach^c145@@>~$$"},
            {"QuestRescueNpc", 7u, nullptr, "$$QuestRescueNpcTitle~<" + rescued + " ($$CovenantVashariName$$)@@>~$$"},
            {"QuestStartWar", 1u, nullptr,
             "$$QuestStartWarTitle~<$$CovenantKorrathName$$@@$$CovenantVashariName$$@@>~$$"},
            {"QuestLocateAnySystem", 1u, nullptr, "$$QuestLocateAnySystemTitle$$"},
            {"QuestPreventWinType", 1u, nullptr, "$$QuestPreventWinTypeTitle$$"},
            {"QuestRecruit", 1u, nullptr, "$$QuestRecruitTitle$$$$QuestRecruitTitle~<1@@Pirate raider@@>~$$"},
            {"QuestKidnapping", 1u, [](TestQuest& q) { q.fail(false, 0); },
             "$$QuestTitleKindappingFailed$$ $$QuestFailed$$"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.quest);
            EXPECT_EQ(titleOf(c.quest, c.seed, c.change), c.expected);
            // A whole second quest is built, so this fails if the title depends on state left
            // behind by the first and not on the seed alone.
            EXPECT_EQ(titleOf(c.quest, c.seed, c.change), c.expected) << "the same in a second quest";
        }
        EXPECT_EQ(translated(cases[0].expected), "Lair of ^c009Pirate dreadnought^c145");
        EXPECT_EQ(translated(cases[4].expected), "Kindling: The Korrath Dominion and The Vashari Exchange");

        // A Boss quest's description; its rewards replayed: experience 10 x 60..90 (the Boss
        // factor), money 0.8..1.2 x the average of level 5.
        TestQuest boss;
        bundled.create(boss, "QuestBoss", 5, 20u);
        // Changed after creation, as in the table's Boss case; the rewards were drawn before this
        // and are not affected.
        boss.monsterType = g_gameSettings->findMonsterType("MonsterPirateDreadnought");
        // One generator serves both rewards, and experience must be drawn before money as the
        // quest does it. Swapping the draws would give different numbers for both.
        RandomSystem draws = replay(20u);
        const int32_t xp = 10 * draws.randomIntRange(60, 90, 3);
        const float average = g_gameSettings->averageMoneyForLevel(5);
        // The cast drops the fraction, so the float arithmetic here has to stay the same as the
        // quest's to give the same whole number.
        const int32_t money = static_cast<int32_t>(draws.randomFloatRange(average * 0.8f, average * 1.2f, 3));
        // Asserted first, because the expected description below is put together from these two
        // numbers.
        ASSERT_EQ(boss.xpReward, xp);
        ASSERT_EQ(boss.moneyReward, money);
        std::string description;
        boss.buildDescription(description, 5, boss.startTime);
        // Level 5 picks level 5 % 3 + 1 = 3, Reach, no jumps away.
        EXPECT_EQ(description, "$$QuestBossTitle~<^c009Pirate dreadnought^c145@@>~$$\n\n"
                               "$$QuestBossText~<^c009Pirate dreadnought^c145@@^c002Reach^c145@@@@>~$$\n"
                               "$$Location$$: ^c002Reach^c145\n"
                               "$$QuestLevel$$: 5\n"
                               "\n"
                               "$$Reward$$: " +
                                   formatIntWithSeparators(xp) + " $$XP$$ & 200 $$Score$$ & " +
                                   formatMoney(money, false) + " & 5 $$Reputation$$\n");
    }
    app.quit();
}

// A ghost that rose from a Boss quest's wreck: its text is the variant written for that parent,
// and it names the parent's monster in the Boss colour.
TEST(BundledQuestsTest, AFollowUpQuestSpeaksOfItsParent)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    {
        BundledQuests bundled;
        TestQuest ghost;
        bundled.create(ghost, "QuestGhostRevenge", 5, 9u);
        ghost.monsterType = g_gameSettings->findMonsterType("MonsterRedbeard");
        // create passes no parent, so the parent's definition and its monster are filled in by
        // hand.
        ghost.parentDefinition = g_gameSettings->findQuestDefinitionByEntry(g_database->findEntry("QuestBoss"));
        ghost.parentSubjectEntry = g_database->findEntry("MonsterPirateDreadnought");
        ghost.nameIsMale[0] = true;
        // Emptied after the gender is set, so no name kept from creation gets into the texts.
        ghost.generatedNames = {};
        // The key is the quest's own text key, then From, then the name of the parent's entry.
        EXPECT_EQ(ghost.getTextKey(), "QuestGhostRevengeTextFromQuestBoss");
        EXPECT_EQ(ghost.getParentSubjectName(), "^c009Pirate dreadnought^c145");

        std::string description;
        ghost.buildDescription(description, 5, ghost.startTime);
        // Slot 0 of seed 9 has the name seed 9 x 31 + 0 = 279, and the first covenant is index 0.
        const std::string n0 = g_nameGenerator->generateName("npcsMale", 9u * 31u) + " ($$CovenantKorrathName$$)";
        const std::string paragraph = "$$QuestGhostRevengeTextFromQuestBoss~<" + n0 +
                                      "@@^c006Redbeard^c145@@a@@Pirate corsair@@^c009Pirate dreadnought^c145@@>~$$";
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // title and first paragraph and leaves the lines after them open.
        EXPECT_EQ(description.rfind("$$QuestGhostRevengeTitle~<" + n0 + "@@>~$$\n\n" + paragraph + "\n", 0), 0u)
            << description;
        // The English sentence leaves out the first argument, the generated name, so it can be
        // written out in full.
        EXPECT_EQ(translated(paragraph), "Something returned from the wreck of ^c009Pirate dreadnought^c145: "
                                         "^c006Redbeard^c145, a Pirate corsair no longer.");
        // Its thanks use its own key.
        std::string thanks;
        ghost.buildThanksText(thanks, 5);
        EXPECT_NE(translated(thanks).find("^c006Redbeard^c145 rests at last."), std::string::npos) << thanks;
    }
    app.quit();
}
