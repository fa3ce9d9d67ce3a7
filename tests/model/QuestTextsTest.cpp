// The texts of a quest: titles by quest type and their markers, progress, failure and reward
// lines, the names inside them (levels, monsters, invented persons and planets, parents, items),
// and the description and thanks texts. Expected texts are written out from the rules by hand;
// invented names are asked of the name generator with the seed file and seed the rules choose.
#include "tests/model/QuestFixtures.h"

#include "core/FileSystem.h"
#include "core/NameGenerator.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "model/MoneyText.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace
{
using quest_testing::TestQuest;

const char* const questTextsQuests = R"(
QDefaults { Type Quest BaseOnly 1 NpcReward None ReturnNpcType None NeedNpcType None MinItemRarity Normal
            RequiresEmptySlotType None TitleText T Text X }
Lair { Base QDefaults QuestType Boss HasWorldLevel 1 }
Hunt { Base QDefaults QuestType KillMonsters Count 4 NeedsMonsterType 1 HasWorldLevel 1 }
Sweep { Base QDefaults QuestType ClearLevel MinCount 5 MaxCount 5 HasWorldLevel 1 }
Spoiler { Base QDefaults QuestType PreventWinType }
Thief { Base QDefaults QuestType Thief }
Kindling { Base QDefaults QuestType StartWar }
Cargo { Base QDefaults QuestType MonsterQuestItem Count 2 }
Taken { Base QDefaults QuestType Kidnapping }
Hiring { Base QDefaults QuestType Recruit Count 1 }
Side { Base QDefaults QuestType Thief Optional 1 }
Racial { Base QDefaults QuestType Thief ShowRaceInTitle 1 }
Turncoat { Base QDefaults QuestType Renegade NeedRandomNpcName 1 }
Stalker { Base QDefaults QuestType MonsterHunter }
Named { Base QDefaults QuestType MonsterHunter DefaultMonster Raider }
Scouts { Base QDefaults QuestType MonsterScout }
Rescue { Base QDefaults QuestType RescueNpc NeedRandomNpcName 1 NeedRandomNpcGender 1 }
Poison { Base QDefaults QuestType DeadlyPoison }
Colony { Base QDefaults QuestType Colonize PickRandomCovenantPlanet 1 }
Titles { Base QDefaults QuestType Thief TitleText "" Text "" TitleList TA TitleList TB TextList XA TextList "" }
Pronouns { Base QDefaults QuestType Debt MalePronoun He MalePronoun Him FemalePronoun She }
Relations { Base QDefaults QuestType StopWar RelationReward 2 ReputationChangeSuccess 0 }
SoldArmor { Base QDefaults QuestType StopWar ArmorReward 1 SellItem 1 ReputationChangeSuccess 0 }
Rich { Base QDefaults QuestType StopWar ArmorReward 1 WeaponReward 1 ChestReward Cache TeleportStoneReward 1
       RelationReward 1.5 FearReward 2 LegendReward -1 ScoreBase 50 ScorePerCount 10 ReputationChangeSuccess 5 }
Hidden { Base QDefaults QuestType KillMonsters Count 4 NeedsMonsterType 1 HideProgress 1 }
Pack { Base QDefaults QuestType KillMonsterGroup }
Members { Base QDefaults QuestType KillCovenantMember Count 3 }
Timed { Base QDefaults QuestType Thief MinTime 60 MaxTime 60 ShowTime 1 }
Charting { Base QDefaults QuestType LocateAnySystem ThanksText Y }
Empty { Base QDefaults QuestType Thief Text "" TextList "" }
Return { Base QDefaults QuestType Thief ReturnForReward 1 ReturnNpcType Warmaster }
Ransom { Base QDefaults QuestType Kidnapping QuestionFormat Q AnswerFormat A1 AnswerFormat "" CostMinMultiplier 100
         CostMaxMultiplier 100 }
Asking { Base QDefaults QuestType Thief QuestionFormat Q AnswerFormat A1 }
)";

class QuestTextsTest : public quest_testing::QuestFixture
{
protected:
    QuestTextsTest() : names("quest-names"), previousNames(g_nameGenerator)
    {
        testing_support::installTestFileSystem(names);
        for (const char* file : {"ships", "planets", "npcsMale", "npcsFemale"})
            names.write(std::string("Game/Assets/Names/") + file + ".txt",
                        std::string("parms 1 3 7 0.5\n") + file + " Vega Rigel Alcor Mirach Tarvos Keldan Orsk\n");
        g_nameGenerator = &generator;
    }
    ~QuestTextsTest() override
    {
        g_nameGenerator = previousNames;
        FileSystem::uninstall();
    }

    void SetUp() override
    {
        buildQuests(questTextsQuests, "ShowQuestLevelIndex 1\n");
        game.covenants = {"Drakk", "Kesh"};
        world.names = {"Home", "Lane", "Pit", "Reach", "Rim"};
        world.roots = {{2, 1}}; // Pit lies below Lane
        world.pickAnswer = [](int32_t wanted) { return wanted >= 0 && wanted < 5 ? wanted : -1; };
        useWorld();
    }

    // A level-2 quest whose start sets the monster, covenants and name seeds.
    void make(TestQuest& quest, const char* definition, const char* monsterName = nullptr)
    {
        const MonsterType* chosen = monsterName ? monster(monsterName) : nullptr;
        quest.onStart = [chosen](TestQuest& q, bool, const QuestBase*) {
            q.monsterType = chosen;
            q.covenantIndex = 0;
            q.secondCovenantIndex = 1;
            q.setNameSeed(0, 1001u);
            q.setNameSeed(1, 2002u);
            q.setNameSeed(2, 3003u);
        };
        create(quest, definition, 2, 7u);
    }
    std::string title(const QuestBase& quest, bool inList = false)
    {
        std::string text;
        quest.buildTitle(text, inList, -1, false, false);
        return text;
    }
    std::string name(const char* file, uint32_t seed) { return generator.generateName(file, seed); }

    testing_support::TempFolder names;
    NameGenerator generator;
    NameGenerator* previousNames;
};
}

TEST_F(QuestTextsTest, TitlesByQuestType)
{
    struct Case
    {
        const char* definition;
        const char* monster;
        std::string expected;
    };
    const Case cases[] = {
        // A Boss is coloured as a boss even when its type is of Normal rarity.
        {"Lair", "Raider", "$$T~<^c009Raider^c145@@>~$$"},
        // The generic title: count and plural name; a Unique monster alone.
        {"Hunt", "Raider", "$$T~<4@@Raiders@@>~$$"},
        {"Hunt", "Redbeard", "$$T~<^c006Redbeard^c145@@>~$$"},
        // The level's plain name.
        {"Sweep", nullptr, "$$T~<5@@^c002Pit^c145@@>~$$"},
        {"Spoiler", nullptr, "$$T$$"},
        {"Thief", nullptr, "$$T$$"},
        {"Kindling", nullptr, "$$T~<Drakk@@Kesh@@>~$$"},
        // Count, monster, archetype word with its plural ending, and a name it does not invent.
        {"Cargo", "Raider", "$$T~<2@@Raider@@hull plates@@@@>~$$"},
        // Both Recruit tokens outside lists, the class named by the generic one.
        {"Hiring", "Raider", "$$T$$$$T~<1@@Raider@@>~$$"},
        {"Side", nullptr, "$$T$$ ($$QuestOptionalShort$$)"},
        {"Racial", nullptr, "$$T$$ (Drakk)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.definition);
        TestQuest quest;
        make(quest, c.definition, c.monster);
        EXPECT_EQ(title(quest), c.expected);
    }

    // A list shows the simple Recruit title and never the markers.
    TestQuest hiring;
    make(hiring, "Hiring", "Raider");
    EXPECT_EQ(title(hiring, true), "$$QuestTitleRecruitSimple$$");
    TestQuest side;
    make(side, "Side");
    EXPECT_EQ(title(side, true), "$$T$$");
    side.completed = true;
    EXPECT_EQ(title(side), "$$T$$ $$QuestCompleted$$");
    EXPECT_EQ(title(side, true), "$$T$$");
    side.fail(true, 0);
    EXPECT_EQ(title(side), "$$T$$ $$QuestObsolete$$");
    side.obsolete = false;
    EXPECT_EQ(title(side), "$$T$$ $$QuestFailed$$");

    TestQuest taken;
    make(taken, "Taken");
    taken.fail(false, 0);
    EXPECT_EQ(title(taken), "$$QuestTitleKindappingFailed$$ $$QuestFailed$$");

    // The player's level, the level index, and the empty slot.
    TestQuest sweep;
    make(sweep, "Sweep");
    std::string text;
    sweep.buildTitle(text, false, 2, false, true);
    EXPECT_EQ(text, "$$QuestTitlePlayerInQuestLevel$$$$T~<5@@^c002Pit^c145@@>~$$$$QuestLevelInTitle~<2@@>~$$");
    sweep.buildTitle(text, false, 3, false, false);
    EXPECT_EQ(text, "$$T~<5@@^c002Pit^c145@@>~$$");
    TestQuest hunt;
    make(hunt, "Hunt");
    hunt.buildTitle(text, false, -1, true, false);
    EXPECT_EQ(text, "$$QuestSlotEmpty$$") << "it needs a monster and has none";
    hunt.buildTitle(text, false, -1, false, false);
    EXPECT_EQ(text, "");
    TestQuest empty;
    empty.buildTitle(text, false, -1, true, false);
    EXPECT_EQ(text, "$$QuestSlotEmpty$$");
}

TEST_F(QuestTextsTest, NamesOfLevelsMonstersAndPersons)
{
    TestQuest sweep;
    make(sweep, "Sweep");
    std::string text;
    sweep.formatLevelName(text, false, false, false);
    EXPECT_EQ(text, "^c002$$LevelUnderLevel~<Pit@@Lane@@>~$$^c145");
    sweep.formatLevelName(text, true, false, false);
    EXPECT_EQ(text, "^c002Pit^c145");
    sweep.formatLevelName(text, false, false, true);
    EXPECT_EQ(text, "^c002^c145") << "no origin level";

    // Renegades are named, not typed; scouts and hunters carry their word unless the hunt names
    // its monster.
    TestQuest turncoat;
    make(turncoat, "Turncoat", "Raider");
    turncoat.formatMonsterName(1, false, text, true, false, 0);
    EXPECT_EQ(text, name("ships", 2002u) + " (Kesh)");
    EXPECT_FALSE(name("ships", 2002u).empty());
    TestQuest stalker;
    make(stalker, "Stalker", "Raider");
    stalker.formatMonsterName(1, false, text, true, false, 0);
    EXPECT_EQ(text, "Raider $$MonsterHunter$$");
    TestQuest named;
    make(named, "Named", "Raider");
    named.formatMonsterName(1, false, text, true, false, 0);
    EXPECT_EQ(text, "Raider");
    TestQuest scouts;
    make(scouts, "Scouts", "Redbeard");
    scouts.formatMonsterName(2, true, text, true, true, 0);
    EXPECT_EQ(text, "^c006Raiders^c145$$MonsterTypeAddition~<a@@Raider@@>~$$ $$MonsterScout$$");

    // Invented names: the seed file follows the definition; a covenant is added in parentheses.
    TestQuest rescue;
    make(rescue, "Rescue");
    rescue.nameIsMale = {true, false, false};
    rescue.generatedNames = {};
    EXPECT_EQ(rescue.getGeneratedName(0), name("npcsMale", 1001u) + " (Drakk)");
    EXPECT_EQ(rescue.getGeneratedName(1), name("npcsFemale", 2002u) + " (Kesh)");
    EXPECT_EQ(rescue.getGeneratedName(2), name("npcsFemale", 3003u));
    rescue.setNameSeed(1, 42u);
    EXPECT_EQ(rescue.getGeneratedName(1), name("npcsFemale", 42u) + " (Kesh)") << "a new seed forgets the name";
    TestQuest colony;
    make(colony, "Colony");
    EXPECT_EQ(colony.generateName(0), name("planets", 1001u));
    EXPECT_EQ(colony.generateName(1), name("planets", 2002u));
    EXPECT_EQ(colony.generateName(2), name("ships", 3003u));

    // Town victims: the NPC's own name, with its trade unless it is a plain townsperson.
    struct Victim
    {
        int32_t npcType;
        std::string suffix;
    };
    for (const Victim& v : {Victim{NpcType::Warmaster, " ($$NpcTypeWarmaster$$)"}, Victim{NpcType::OneShot, ""},
                            Victim{NpcType::Normal, ""}})
    {
        SCOPED_TRACE(v.npcType);
        TestQuest taken;
        taken.npcs = {{"Orla", v.npcType}};
        make(taken, "Taken");
        ASSERT_EQ(taken.townNpcIndex, 0);
        EXPECT_EQ(taken.getGeneratedName(0), "Orla" + v.suffix);
    }
    // Without NPCs the draw names nobody: no name, nothing read out of range.
    TestQuest lonely;
    make(lonely, "Taken");
    EXPECT_EQ(lonely.townNpcIndex, -1);
    EXPECT_EQ(lonely.getGeneratedName(0), "");
    EXPECT_EQ(title(lonely), "$$T~<@@>~$$");
    TestQuest poisoned;
    poisoned.npcs = {{"Orla", NpcType::Apothecary}};
    make(poisoned, "Poison");
    EXPECT_EQ(poisoned.getGeneratedName(0), name("ships", 1001u) + " ($$NpcTypeApothecary$$) (Drakk)");
    std::string listed;
    poisoned.buildTitle(listed, true, -1, false, false);
    EXPECT_EQ(listed, "$$T~<Orla@@>~$$") << "a list shows the town NPC";

    // The parent's subject: its monster, or a ship of a renegade with its covenant.
    TestQuest child;
    make(child, "Thief");
    child.parentDefinition = g_gameSettings->findQuestDefinitionByEntry(entry("Hunt"));
    child.parentSubjectEntry = entry("Redbeard");
    EXPECT_EQ(child.getParentSubjectName(), "^c006Redbeard^c145");
    TestQuest follower;
    make(follower, "Thief");
    follower.parentDefinition = g_gameSettings->findQuestDefinitionByEntry(entry("Turncoat"));
    follower.parentSubjectNameSeed = 5u;
    EXPECT_EQ(follower.getParentSubjectName(), name("ships", 5u));

    // Keys from the lists at the drawn index; pronouns from their lists.
    TestQuest titles;
    make(titles, "Titles");
    for (int32_t index : {0, 1})
    {
        titles.textIndex = index;
        EXPECT_EQ(titles.getTitleKey(), index == 0 ? "TA" : "TB");
        EXPECT_EQ(titles.getTextKey(), index == 0 ? "XA" : "");
    }
    TestQuest pronouns;
    make(pronouns, "Pronouns");
    EXPECT_EQ(pronouns.getPronounKey(true), "He");
    EXPECT_EQ(pronouns.getPronounKey(false), "She");
    EXPECT_EQ(titles.getPronounKey(true), "");

    // Items: plural names, the quality colour of a sold item.
    titles.questItem = entry("Crate");
    EXPECT_EQ(titles.questItemCountName(3), "Crates");
    EXPECT_EQ(titles.questItemCountName(1), "Crate");
    titles.questItem = entry("Beacon");
    EXPECT_EQ(titles.questItemCountName(2), "Beacons");
    titles.sellItem = entry("Relic");
    EXPECT_EQ(titles.sellItemText(), "^c006Relic^c145");
}

TEST_F(QuestTextsTest, FailureProgressAndRewardLines)
{
    struct Failure
    {
        const char* definition;
        int32_t reason;
        std::string expected;
    };
    for (const Failure& f :
         {Failure{"Thief", 9, "$$QuestProgressFailed$$ ^c001($$QuestFailTimeRanOut$$)^c145\n"},
          Failure{"Thief", 13, "$$QuestProgressFailed$$ ^c001()^c145\n"},
          Failure{"Thief", 0, "$$QuestProgressFailed$$\n"},
          Failure{"Rescue", 11, "$$QuestProgressFailed$$ ^c001($$QuestFailRescueNpcDied$$)^c145\n"},
          Failure{"Thief", 11, "$$QuestProgressFailed$$ ^c001($$QuestFailNpcDied$$)^c145\n"},
          Failure{"Thief", 1, "$$QuestProgressFailed$$ ^c001($$QuestFailGiverKilled$$)^c145\n"}})
    {
        SCOPED_TRACE(f.reason);
        TestQuest quest;
        make(quest, f.definition);
        quest.failReason = f.reason;
        std::string text;
        quest.buildFailureText(text);
        EXPECT_EQ(text, f.expected);
    }

    // Progress: none before the first kill, then the count still to go.
    TestQuest hunt;
    make(hunt, "Hunt", "Raider");
    std::string text;
    EXPECT_FALSE(hunt.hasAnyProgress());
    ASSERT_TRUE(hunt.countKill(monster("Raider"), 0));
    EXPECT_TRUE(hunt.hasAnyProgress());
    hunt.buildProgressText(text, false);
    EXPECT_EQ(text, "$$QuestProgressKillMonsterPartial~<3@@>~$$");
    hunt.buildProgressText(text, true);
    EXPECT_EQ(text, "$$QuestProgressKillMonsterFull~<3@@Raiders@@>~$$");
    hunt.fail(true, 0);
    hunt.buildProgressText(text, false);
    EXPECT_EQ(text, "$$QuestProgressObsolete$$");
    TestQuest hidden;
    make(hidden, "Hidden", "Raider");
    hidden.progress = 1;
    hidden.buildProgressText(text, true);
    EXPECT_EQ(text, "");
    TestQuest pack;
    make(pack, "Pack");
    pack.targets = {QuestTarget{1, 1, nullptr, 0}, QuestTarget{0, 1, nullptr, 0}};
    pack.buildProgressText(text, false);
    EXPECT_EQ(text, "$$QuestProgressMonsterGroupPartial~<1@@@@>~$$");
    TestQuest members;
    make(members, "Members");
    members.progress = 1;
    members.buildProgressText(text, true);
    EXPECT_EQ(text, "$$QuestProgressKillCovenantMemberFull~<2@@Kesh@@s@@>~$$");

    // A damaged save's counts: the count still to go saturates instead of overflowing.
    members.progress = std::numeric_limits<int32_t>::min();
    members.buildProgressText(text, false);
    EXPECT_EQ(text, "$$QuestProgressKillCovenantMemberPartial~<2147483647@@s@@>~$$");
    members.progress = 3;
    members.requiredCount = std::numeric_limits<int32_t>::min();
    members.buildProgressText(text, false);
    EXPECT_EQ(text, "$$QuestProgressKillCovenantMemberPartial~<-2147483648@@s@@>~$$");

    // Rewards: the relation alone; an armour that is sold starts the line without being named.
    TestQuest relations;
    make(relations, "Relations");
    text.clear();
    relations.buildRewardText(2, text);
    EXPECT_EQ(text, "$$Reward$$: 2.0 $$Relation$$\n");
    TestQuest sold;
    make(sold, "SoldArmor");
    text.clear();
    sold.buildRewardText(2, text);
    EXPECT_EQ(text, "$$Reward$$: \n");
    TestQuest thief;
    make(thief, "Thief");
    thief.xpReward = 0;
    text = "kept";
    thief.buildRewardText(2, text);
    EXPECT_EQ(text, "kept") << "nothing to give, nothing said";

    // Every item in its order, joined by " & ".
    TestQuest rich;
    make(rich, "Rich");
    rich.xpReward = 1234;
    rich.moneyReward = 250;
    text.clear();
    rich.buildRewardText(2, text);
    EXPECT_EQ(text, "$$Reward$$: 1,234 $$XP$$ & 60 $$Score$$ & " + formatMoney(250, false) +
                        " & 5 $$Reputation$$ & $$RandomArmorReward$$ & $$RandomWeaponReward$$ & Old cache & "
                        "$$TeleportStoneRecharged$$ & 1.5 $$Relation$$ & 2.0 $$FearPoints$$ & -1.0 $$LegendPoints$$\n");

    // Question and answers: a ransom names the victim and the price; other quests ask plainly.
    TestQuest ransom;
    ransom.npcs = {{"Orla", NpcType::Normal}};
    make(ransom, "Ransom");
    ASSERT_GT(ransom.cost, 0);
    ransom.buildQuestionText(text);
    EXPECT_EQ(text, "$$Q~<Orla@@" + formatMoney(ransom.cost, false) + "@@>~$$");
    ransom.buildAnswerText(0, text);
    EXPECT_EQ(text, "$$A1~<Orla@@" + formatMoney(ransom.cost, false) + "@@>~$$");
    for (int32_t index : {-1, 1, 2})
    {
        ransom.buildAnswerText(index, text);
        EXPECT_EQ(text, "") << index;
    }
    TestQuest asking;
    make(asking, "Asking");
    asking.buildQuestionText(text);
    EXPECT_EQ(text, "$$Q$$");
    asking.buildAnswerText(0, text);
    EXPECT_EQ(text, "$$A1$$");
    TestQuest empty;
    text = "x";
    empty.buildQuestionText(text);
    EXPECT_EQ(text, "");
}

TEST_F(QuestTextsTest, DescriptionsAndThanks)
{
    // Title, paragraph, location, level, reward (none here).
    TestQuest hunt;
    make(hunt, "Hunt", "Raider");
    ASSERT_EQ(hunt.getFirstTargetLevel(), 2);
    hunt.xpReward = 0;
    hunt.moneyReward = 0;
    std::string text;
    hunt.buildDescription(text, 2, TimeSpan());
    EXPECT_EQ(text, "$$T~<4@@Raiders@@>~$$\n\n"
                    "$$X~<Raiders@@4@@@@>~$$\n"
                    "$$PossibleLocation$$: ^c002$$LevelUnderLevel~<Pit@@Lane@@>~$$^c145\n"
                    "$$QuestLevel$$: 2\n"
                    "\n");

    // After a kill the partial progress line shows.
    ASSERT_TRUE(hunt.countKill(monster("Raider"), 0));
    hunt.buildDescription(text, 2, TimeSpan());
    EXPECT_NE(text.find("$$QuestLevel$$: 2\n\n$$QuestProgressKillMonsterPartial~<3@@>~$$\n"), std::string::npos)
        << text;

    // A Boss is at its location; a quest without a time limit shows no time.
    TestQuest lair;
    make(lair, "Lair", "Raider");
    lair.buildDescription(text, 2, TimeSpan());
    EXPECT_NE(text.find("\n$$Location$$: ^c002"), std::string::npos) << text;
    EXPECT_EQ(text.find("$$TimeLeft$$"), std::string::npos);
    TestQuest timed;
    make(timed, "Timed");
    timed.buildDescription(text, 2, TimeSpan(0, 0, 0, 15.0f));
    EXPECT_NE(text.find("$$TimeLeft$$: " + formatDuration(45.0f, true, 0.05f, 0.0f) + "\n"), std::string::npos)
        << text;

    // No text key, no paragraph: the title and two newlines.
    TestQuest empty;
    make(empty, "Empty");
    empty.textIndex = 0;
    empty.buildDescription(text, 2, TimeSpan());
    EXPECT_EQ(text, "$$T$$\n\n");

    // The hand-in line of a quest returned to a kind of NPC.
    TestQuest returned;
    make(returned, "Return");
    returned.buildDescription(text, 2, TimeSpan());
    EXPECT_NE(text.find("$$TalkToNpcType~<$$NpcTypeWarmaster$$@@>~$$\n"), std::string::npos) << text;

    // Thanks: its own key with an empty parameter list for a LocateAnySystem quest.
    TestQuest charting;
    make(charting, "Charting");
    charting.xpReward = 0;
    charting.buildThanksText(text, 2);
    EXPECT_EQ(text, "$$T$$\n\n$$Y~<@@>~$$\n\n");

    // Target lines: a Unique monster in its colour with its kind, and the kills so far.
    TestQuest pack;
    make(pack, "Pack");
    EXPECT_EQ(pack.buildTargetLine(QuestTarget{1, 2, monster("Redbeard"), 0}),
              "$$Kill$$ 2 ^c006Redbeard^c145s (Raider)(1 $$killed$$)\n");
    EXPECT_EQ(pack.buildTargetLine(QuestTarget{1, 1, monster("Skiff"), 0}), "$$Kill$$ Skiff$$QuestTextPartCompleted$$\n");
    EXPECT_EQ(pack.buildTargetLine(QuestTarget{0, 1, monster("Skiff"), 0}), "$$Kill$$ Skiff\n");

    // A Recruit text names a class with stream 3 seeded, and leaves the stream as it found it.
    TestQuest hiring;
    make(hiring, "Hiring", "Raider");
    g_randomSystem->setState(3, 12345u);
    hiring.buildThanksText(text, 2);
    EXPECT_EQ(g_randomSystem->getState(3), 12345u);
    EXPECT_NE(text.find("$$X~<"), std::string::npos);
}
