/*
 * Checks how a quest entry becomes a QuestDefinition: how its keys are read, what missing, empty
 * or unknown values turn into, and what the settings then make of all quests together. A test
 * loads definition text into the fixture's database and binds an entry with loadQuest, or builds
 * the registries with makeSettings when planet types, totals or chains matter. A CapturedLog is
 * opened after the loading and just before the step under test, so that it holds the messages of
 * that step alone.
 */
#include "definitions/QuestDefinition.h"

#include "core/NumericUtil.h"
#include "definitions/Enumerations.h"
#include "definitions/SettingsEnumerations.h"
#include "tests/core/CapturedLog.h"
#include "tests/definitions/QuestTestDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Entries that quest keys point at, of several types.
const char* const targets = R"(
Rebels { Type Covenant }
Traders { Type Covenant }
Smuggling { Type Crime }
Rebels2 { Type Crime }
Poisoned { Type StatusEffect }
Crawler { Type MonsterType }
Beacon { Type Object }
RewardBlade { Type Item }
Desert { Type PlanetType }
)";

// Googletest makes a new fixture for each test, so every test starts with a fresh database that
// holds only the targets. Quests loaded later can refer to these by name. The definitions keep
// pointers to entries of that database and must not outlive the fixture.
class QuestDefinitionTest : public QuestTestDatabase
{
protected:
    QuestDefinitionTest()
    {
        fillSettingsEnumerations();
        load(targets);
    }

    // The definition of one entry, loaded the way the registry binds it.
    QuestDefinition loadQuest(const char* name)
    {
        QuestDefinition quest;
        quest.setEntry(entry(name));
        return quest;
    }
};

TEST_F(QuestDefinitionTest, ReadsEveryKindOfKey)
{
    load(R"(
Q
{
    Type Quest
    QuestType KillMonsters
    MinCount 4
    MaxCountMult 1.5
    ArmorReward 1
    SellItem 0
    TownDefenseReward "Town Guard"
    EndText "$$QuestEnd$$"
    TitleText "$$QuestTitle$$"
    TitleList First
    TitleList Second
    OnStartQuestChance 0.25
    NpcReward steward
    MinItemRarity Rare
    RequiresEmptySlotType Light
    RequiredDifficulty Elite
    ItemReward RewardBlade
    SpecificCovenant Traders
    Crime Smuggling
    StatusEffect Poisoned
    CovenantStat Money
    CharStat Level
    RequiredCovenantAttribute Militant
    ReturnNpcType Tutor
    NeedNpcType None
    RelationChange2ndNpcOf1stNpc -2.5
    BestQuestBonus 7
}
)");
    // Each enumeration key in this entry has a known name, so binding must log nothing.
    CapturedLog log;
    QuestDefinition quest = loadQuest("Q");
    EXPECT_TRUE(log.lines().empty()) << log.text();

    EXPECT_EQ(quest.questType, QuestType::KillMonsters);
    EXPECT_EQ(quest.minCount, 4);
    EXPECT_FLOAT_EQ(quest.maxCountMult, 1.5f);
    // Flags are numbers in the data: 0 is false, and 1 as well as the 7 of BestQuestBonus are
    // true.
    EXPECT_TRUE(quest.armorReward);
    EXPECT_FALSE(quest.sellItem);
    EXPECT_TRUE(quest.bestQuestBonus);
    EXPECT_EQ(quest.townDefenseReward, "Town Guard");
    EXPECT_EQ(quest.texts[QuestText::EndText], "$$QuestEnd$$");
    EXPECT_EQ(quest.texts[QuestText::TitleText], "$$QuestTitle$$");
    // A text the entry leaves out still has its slot, as an empty string.
    EXPECT_EQ(quest.texts[QuestText::Text], "");
    EXPECT_EQ(quest.titleList, (std::vector<std::string>{"First", "Second"}));
    // A list key written once gives a list of one.
    EXPECT_EQ(quest.onStartQuestChance, (std::vector<float>{0.25f}));
    // The data writes "steward": enumeration names are found whatever their letter case.
    EXPECT_EQ(quest.npcReward, NpcType::Steward);
    EXPECT_EQ(quest.minItemRarity, ItemRarity::Rare);
    EXPECT_EQ(quest.requiresEmptySlotType, ItemSlotType::Light);
    EXPECT_EQ(quest.requiredDifficulty, WorldDifficultyLevel::Elite);
    EXPECT_EQ(quest.itemReward, entry("RewardBlade"));
    EXPECT_EQ(quest.specificCovenant, entry("Traders"));
    EXPECT_EQ(quest.crime, entry("Smuggling"));
    EXPECT_EQ(quest.statusEffect, entry("Poisoned"));
    EXPECT_EQ(quest.covenantStat, CovenantStat::Money);
    EXPECT_EQ(quest.charStat, CharacterStat::Level);
    EXPECT_EQ(quest.requiredCovenantAttribute.text, "Militant");
    // The attribute carries the character sum of its text, and the comparison is set to respect
    // letter case.
    EXPECT_EQ(quest.requiredCovenantAttribute.sum, sumChars("Militant"));
    EXPECT_FALSE(quest.requiredCovenantAttribute.caseInsensitive);
    EXPECT_EQ(quest.returnNpcType, NpcType::Tutor);
    EXPECT_EQ(quest.needNpcType, NpcType::None);
    EXPECT_FLOAT_EQ(quest.relationChange2ndNpcOf1stNpc, -2.5f);
    // Accessors that the settings sum and search by follow the fields.
    EXPECT_EQ(quest.getQuestType(), QuestType::KillMonsters);
}

TEST_F(QuestDefinitionTest, MissingKeysReadAsNothingAndEnumerationsReportTheEmptyName)
{
    load("Empty { Type Quest }");
    CapturedLog log;
    QuestDefinition quest = loadQuest("Empty");

    // Every enumeration key is converted even when missing, except the three with a value of
    // their own for "absent".
    const std::vector<std::string> expected = {
        "Unknown QuestType name \n",    "Unknown NpcType name \n",      "Unknown ItemRarity name \n",
        "Unknown ItemSlotType name \n", "Unknown NpcType name \n",      "Unknown NpcType name \n",
    };
    std::vector<std::string> lines;
    for (const CapturedLog::Line& line : log.lines())
    {
        EXPECT_EQ(line.level, LogError);
        lines.push_back(line.text);
    }
    EXPECT_EQ(lines, expected);

    EXPECT_EQ(quest.questType, QuestType::None);
    EXPECT_EQ(quest.covenantStat, QuestDefinition::NoCovenantStat);
    // A bound entry without CharStat gives CharacterStat::None, whereas a definition that never
    // saw an entry holds NoCharacterStat.
    EXPECT_EQ(quest.charStat, CharacterStat::None);
    EXPECT_EQ(quest.requiredDifficulty, QuestDefinition::AnyDifficulty);
    EXPECT_EQ(quest.count, 0);
    EXPECT_EQ(quest.maxTime, 0.0f);
    EXPECT_FALSE(quest.eventOnly);
    EXPECT_TRUE(quest.nextQuest.empty());
    EXPECT_TRUE(quest.excludeCovenant.empty());
    EXPECT_EQ(quest.itemReward, nullptr);
    EXPECT_EQ(quest.minPlanetType, nullptr);
    EXPECT_EQ(quest.requiredCovenantAttribute.sum, 0);
    // The four answer slots exist even when no answer key is written, so indexes 0 to 3 can be
    // used without a size check.
    ASSERT_EQ(quest.answerQuestNames.size(), 4u);
    ASSERT_EQ(quest.answerQuestOnlyOne.size(), 4u);
}

TEST_F(QuestDefinitionTest, NullEntryLeavesTheDefinitionAsConstructed)
{
    CapturedLog log;
    QuestDefinition quest;
    // With no entry nothing is converted, so not even the complaints about empty enumeration names
    // appear, and the values set at construction remain.
    quest.initFromDatabase(nullptr);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(quest.covenantStat, QuestDefinition::NoCovenantStat);
    EXPECT_EQ(quest.charStat, QuestDefinition::NoCharacterStat);
    EXPECT_EQ(quest.requiredDifficulty, QuestDefinition::AnyDifficulty);
    EXPECT_EQ(quest.questType, 0);
    EXPECT_EQ(quest.answerQuestChances.size(), 4u);
}

// The required attribute is matched against a covenant's attributes, letter case included.
TEST_F(QuestDefinitionTest, RequiredAttributeMatchesCovenantAttributes)
{
    load(R"(
Warlike { Type Covenant CovenantAttribute Militant CovenantAttribute Traders }
Wants { Type Quest QuestType War RequiredCovenantAttribute Militant }
WantsLower { Type Quest QuestType War RequiredCovenantAttribute militant }
)");
    // g_gameSettings is null from the fixture's constructor until this call; the covenant is bound
    // and asked only once settings exist.
    makeSettings();
    CovenantDefinition covenant;
    covenant.setEntry(entry("Warlike"));
    EXPECT_TRUE(covenant.hasAttribute(loadQuest("Wants").requiredCovenantAttribute));
    EXPECT_FALSE(covenant.hasAttribute(loadQuest("WantsLower").requiredCovenantAttribute));
}

TEST_F(QuestDefinitionTest, ValuesComeThroughTheBaseChainAndListsMerge)
{
    load(R"(
Parent
{
    Type Quest
    BaseOnly 1
    QuestType Boss
    MinCount 3
    Count 5
    DuplicateQuest FromBase
}
Child
{
    Base Parent
    Count 0
    DuplicateQuest Own1
    DuplicateQuest Own2
}
)");
    // Child writes neither Type nor QuestType and gets both from Parent. BaseOnly on Parent does
    // not hinder this.
    QuestDefinition quest = loadQuest("Child");
    EXPECT_EQ(quest.questType, QuestType::Boss);
    EXPECT_EQ(quest.minCount, 3);
    // A written 0 is a value like any other: it replaces the 5 of Parent and does not count as
    // missing.
    EXPECT_EQ(quest.count, 0);
    // Lists are joined instead of replaced, the entry's own values first and those of its base
    // after them.
    EXPECT_EQ(quest.duplicateQuest, (std::vector<std::string>{"Own1", "Own2", "FromBase"}));
}

TEST_F(QuestDefinitionTest, EntryReferencesResolveSilentlyOrNotAtAll)
{
    load(R"(
Refs
{
    Type Quest
    QuestType Trigger
    ItemReward NoSuchItem
    StatusEffect ""
    TriggerSpawn Crawler
    TriggerObject Beacon
    DefaultItem rewardblade
    ExcludeCovenant Rebels
    ExcludeCovenant Rebbels
    ExcludeCovenant Traders
    Crime Rebels2
}
)");
    CapturedLog log;
    QuestDefinition quest = loadQuest("Refs");
    // Refs leaves out NpcReward and other enumeration keys, so some lines are expected. A name
    // that finds no entry, such as NoSuchItem or Rebbels, must add no line of another kind.
    for (const CapturedLog::Line& line : log.lines())
        EXPECT_EQ(line.text.find("Unknown"), 0u) << line.text; // only the enumerations speak

    // A name that finds nothing and an empty name both end as a null pointer, so users of these
    // fields have to check for null.
    EXPECT_EQ(quest.itemReward, nullptr);
    EXPECT_EQ(quest.statusEffect, nullptr);
    // No type is imposed: a monster type and an object both resolve; names ignore case.
    EXPECT_EQ(quest.triggerSpawn, entry("Crawler"));
    EXPECT_EQ(quest.triggerObject, entry("Beacon"));
    EXPECT_EQ(quest.defaultItem, entry("RewardBlade"));
    // The misspelt covenant is dropped, the others keep their order.
    EXPECT_EQ(quest.excludeCovenant, (std::vector<DatabaseEntry*>{entry("Rebels"), entry("Traders")}));
    // Rebels2 begins with the name of a covenant; the look-up compares the whole name.
    EXPECT_EQ(quest.crime, entry("Rebels2"));
}

TEST_F(QuestDefinitionTest, EnumerationsWithAnAbsentValueOfTheirOwn)
{
    // One set of keys with the values and the log text it must lead to. The 8 in the difficulty
    // column is the value of AnyDifficulty.
    struct Case
    {
        const char* keys;
        int32_t covenantStat;
        int32_t charStat;
        int32_t difficulty;
        const char* logged; // "" for no line about these keys
    };
    // Missing and empty differ by key. CovenantStat is "absent" only when the key is missing: an
    // empty or unknown name is logged and falls back to GuardCosts. RequiredDifficulty treats an
    // empty name like a missing key and stays silent, but an unknown name is logged and becomes 0,
    // the same value as Normal.
    const Case cases[] = {
        {"", QuestDefinition::NoCovenantStat, CharacterStat::None, QuestDefinition::AnyDifficulty, ""},
        {"CovenantStat Gold", CovenantStat::GuardCosts, CharacterStat::None, 8, "Unknown CovenantStat name Gold\n"},
        {"CovenantStat \"\"", CovenantStat::GuardCosts, CharacterStat::None, 8, "Unknown CovenantStat name \n"},
        {"CovenantStat technology", CovenantStat::Technology, CharacterStat::None, 8, ""},
        {"CharStat Xp", QuestDefinition::NoCovenantStat, CharacterStat::Xp, 8, ""},
        {"RequiredDifficulty \"\"", QuestDefinition::NoCovenantStat, CharacterStat::None, 8, ""},
        {"RequiredDifficulty Normal", QuestDefinition::NoCovenantStat, CharacterStat::None, 0, ""},
        {"RequiredDifficulty Hardest", QuestDefinition::NoCovenantStat, CharacterStat::None, 0,
         "Unknown WorldDifficultyLevel name Hardest\n"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // All cases share the fixture's database, so each needs an entry name of its own, E0 to
        // E7.
        const std::string name = "E" + std::to_string(n++);
        // The fixed keys give a valid name to each enumeration that would otherwise complain,
        // which leaves the log to the keys of the case.
        load(name + " { Type Quest QuestType Boss NpcReward None MinItemRarity Normal RequiresEmptySlotType None "
                    "ReturnNpcType None NeedNpcType None " +
             c.keys + " }");
        CapturedLog log;
        QuestDefinition quest = loadQuest(name.c_str());
        EXPECT_EQ(quest.covenantStat, c.covenantStat) << c.keys;
        EXPECT_EQ(quest.charStat, c.charStat) << c.keys;
        EXPECT_EQ(quest.requiredDifficulty, c.difficulty) << c.keys;
        EXPECT_EQ(log.text(), c.logged) << c.keys;
    }
}

TEST_F(QuestDefinitionTest, AnswerSlotsAndFollowUpListsAreKeptAsRead)
{
    load(R"(
Talk
{
    Type Quest
    QuestType Meeting
    OnAnswer1QuestName Yes1
    OnAnswer1QuestName Yes2
    OnAnswer3QuestAlwaysOne 1
    OnAnswer4QuestName Never
    OnStartQuestName A
    OnStartQuestName B
    OnStartQuestName C
    OnStartQuestChance 0.5
    OnStartQuestChance 0.25
    OnFailQuestOnlyOne 1
}
)");
    QuestDefinition quest = loadQuest("Talk");
    ASSERT_EQ(quest.answerQuestNames.size(), 4u);
    EXPECT_TRUE(quest.answerQuestNames[0].empty());
    // The number in the key is the index itself, counted from 0: OnAnswer1QuestName fills slot 1,
    // and OnAnswer3QuestAlwaysOne sets the last flag.
    EXPECT_EQ(quest.answerQuestNames[1], (std::vector<std::string>{"Yes1", "Yes2"}));
    EXPECT_TRUE(quest.answerQuestNames[2].empty());
    EXPECT_TRUE(quest.answerQuestNames[3].empty()); // slot 4 does not exist
    EXPECT_EQ(quest.answerQuestAlwaysOne, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(quest.answerQuestOnlyOne, (std::vector<bool>{false, false, false, false}));

    EXPECT_EQ(quest.onStartQuestName, (std::vector<std::string>{"A", "B", "C"}));
    // Names and chances are separate lists and are not evened out. Three names stand beside two
    // chances here, so the chance list needs its own size check before it is read by a name's
    // index.
    EXPECT_EQ(quest.onStartQuestChance, (std::vector<float>{0.5f, 0.25f}));
    // The only-one and always-one flags are independent; setting the first leaves the second
    // false.
    EXPECT_TRUE(quest.onFailQuestOnlyOne);
    EXPECT_FALSE(quest.onFailQuestAlwaysOne);
}

TEST_F(QuestDefinitionTest, RegistryFindsPlanetTypesByExactNameAndSumsEveryWeight)
{
    load(R"(
Second { Type PlanetType }
First
{
    Type Quest
    QuestType Thief
    RandomQuestChance 2.5
    MinPlanetType Desert
    RequiredPlanetType desert
}
Hidden { Type Quest BaseOnly 1 QuestType Thief RandomQuestChance 100 }
Event
{
    Type Quest
    QuestType Thief
    EventOnly 1
    RandomQuestChance 0.5
    RandomEventChance 4
}
Zero { Type Quest QuestType Siege }
)");
    // makeSettings registers the planet types before the quests, because a quest looks up its
    // planet types while it is bound. In the other order minPlanetType would stay null.
    GameSettings& settings = makeSettings();
    const auto& quests = settings.questDefinitions();
    // Four quests are written, but Hidden is BaseOnly and gets no record, which leaves First,
    // Event and Zero at indexes 0 to 2.
    ASSERT_EQ(quests.size(), 3);
    EXPECT_EQ(quests.get(0)->minPlanetType, settings.findPlanetType("Desert"));
    EXPECT_NE(quests.get(0)->minPlanetType, nullptr);
    EXPECT_EQ(quests.get(0)->requiredPlanetType, nullptr); // differs in case only

    // First and Event are both Thief quests; the search by type returns the earlier one.
    EXPECT_EQ(settings.findQuestDefinitionByType(QuestType::Thief), quests.get(0));
    EXPECT_EQ(settings.findQuestDefinitionByType(QuestType::Siege), quests.get(2));
    // 2.5 from First and 0.5 from Event. EventOnly does not keep a quest's chance out of this
    // total, while the 100 of Hidden is counted nowhere.
    EXPECT_FLOAT_EQ(settings.randomQuestChanceTotal, 3.0f);
    EXPECT_FLOAT_EQ(settings.randomEventChanceTotal, 4.0f);
}
}

namespace
{
// A, B and C form one loop through three different kinds of link, closed by "a", which finds A
// despite its letter case. Self is a loop of one. D reaches E by two lists, which is no loop, and
// the name Missing leads nowhere and is passed over without a message.
TEST_F(QuestDefinitionTest, ChainsThatLoopAreReportedOnceEach)
{
    load(R"(
A { Type Quest QuestType Shell OnStartQuestName B }
B { Type Quest QuestType Shell OnAnswer2QuestName C OnFailQuestName Missing }
C { Type Quest QuestType Shell NextQuest a }
Self { Type Quest QuestType Shell OnSolveQuestName Self }
D { Type Quest QuestType Shell OnCompleteQuestName E OnEventQuestName E }
E { Type Quest QuestType Shell }
)");
    GameSettings& settings = makeSettings();
    // Opened after makeSettings, because binding these quests logs errors for the enumeration keys
    // they leave out, which would spoil the line count.
    CapturedLog log;
    EXPECT_EQ(settings.checkQuestChains(), 2);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, LogWarning);
    // The message names the quest whose link closes the loop and the one it returns to. The search
    // enters at A, so the closing link is the one from C.
    EXPECT_EQ(log.lines()[0].text, "Quest C leads back to A: the quest chain loops\n");
    EXPECT_EQ(log.lines()[1].text, "Quest Self leads back to Self: the quest chain loops\n");
}
}
