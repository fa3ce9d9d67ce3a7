// The set-up of a new quest: its level from the world's monster levels, its names drawn from the
// quest stream, the duplicate test, the relation and war conditions, and a restore that keeps
// every choice the save holds; a follow-up's planet taken from its parent's, the parent handed on
// by the quests that start others, and the unique-monster, spawn and movement conditions.
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/MonsterType.h"
#include "server/covenants/ActorCovenant.h"
#include "server/player/PersistentRace.h"
#include "server/player/PersistentWorld.h"
#include "tests/server/quests/QuestFixture.h"
#include "tests/support/QuietPlatform.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
const char* const questPopulateEntries =
    "QuestTen\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tDefaultLevel 10\n\tDuplicatesAllowed 1\n}\n"
    "QuestTop\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tDefaultLevel 10\n\tAlwaysMaxLevel 1\n"
    "\tDuplicatesAllowed 1\n}\n"
    "QuestNamed\n{\n\tType Quest\n\tQuestType RescueNpc\n\tNeedRandomNpcName 1\n\tNeedRandomNpcGender 1\n\tEntitiesAlreadySpawned 1\n"
    "\tDefaultLevel 10\n\tStartSuccess 4\n}\n"
    "QuestFriends\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tMaxRelation 99\n\tDuplicatesAllowed 1\n}\n"
    "QuestAnyone\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tMaxRelation 100.5\n\tDuplicatesAllowed 1\n}\n"
    "QuestWary\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tMinRelation 60\n\tMaxRelation 100\n"
    "\tDuplicatesAllowed 1\n}\n"
    "QuestSomeNpc\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tPickRandomNpc 1\n\tDuplicatesAllowed 1\n}\n"
    "QuestUnique\n{\n\tType Quest\n\tQuestType ScoutLocation\n}\n"
    // A parent about a planet, and follow-ups that choose a covenant planet from it.
    "QuestSource\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tDuplicatesAllowed 1\n}\n"
    "QuestSpread\n{\n\tType Quest\n\tQuestType Plague\n\tPickRandomCovenantPlanet 1\n\tDuplicatesAllowed 1\n}\n"
    "QuestNeed\n{\n\tType Quest\n\tQuestType NeededItem\n\tPickRandomCovenantPlanet 1\n\tDuplicatesAllowed 1\n}\n"
    "QuestCarry\n{\n\tType Quest\n\tQuestType Delivery\n\tPickRandomCovenantPlanet 1\n\tDuplicatesAllowed 1\n}\n"
    "QuestSpoil\n{\n\tType Quest\n\tQuestType Sabotage\n\tPickRandomCovenantPlanet 1\n\tDuplicatesAllowed 1\n}\n"
    "QuestRumour\n{\n\tType Quest\n\tQuestType Propaganda\n\tPickRandomCovenantPlanet 1\n\tDuplicatesAllowed 1\n}\n"
    "QuestVisit\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tPickRandomCovenantPlanet 1\n\tDuplicatesAllowed 1\n}\n"
    "QuestCross\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tPickRandomCovenantPlanet 1\n\tCrossRaceChance 1\n"
    "\tDuplicatesAllowed 1\n}\n"
    // Follow-ups that take their parent's giver and pay it success points.
    "QuestLead\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tDuplicatesAllowed 1\n\tNextQuest QuestAfter\n}\n"
    "QuestAfter\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tDuplicatesAllowed 1\n\tUseNpcFromPreviousQuest 1\n"
    "\tSuccessForParent 2\n}\n"
    // The monster conditions.
    "QuestUniqueHunt\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tHasWorldLevel 1\n\tHasUniqueMonster 1\n"
    "\tDuplicatesAllowed 1\n}\n"
    "QuestUniqueAlways\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tHasWorldLevel 1\n\tHasUniqueMonster 1\n"
    "\tAlwaysAdd 1\n}\n"
    "QuestSwarmShell\n{\n\tType Quest\n\tQuestType Shell\n\tHasWorldLevel 1\n\tMonsterSpawnChanceMult 2\n"
    "\tDuplicatesAllowed 1\n}\n"
    "QuestRunnerShell\n{\n\tType Quest\n\tQuestType Shell\n\tHasWorldLevel 1\n\tRequiresMonstersThatMove 1\n"
    "\tDuplicatesAllowed 1\n}\n"
    "ArchetypeWalker\n{\n\tType MonsterArchetype\n\tCanMove 1\n}\n"
    "ArchetypeRooted\n{\n\tType MonsterArchetype\n\tCanMove 0\n}\n"
    "MonsterWalker\n{\n\tType MonsterType\n\tArchetype ArchetypeWalker\n\tMinLevel 1\n\tMaxLevel 20\n}\n"
    "MonsterRooted\n{\n\tType MonsterType\n\tArchetype ArchetypeRooted\n\tMinLevel 1\n\tMaxLevel 20\n}\n"
    // Covenant planets weighed by the unrest of earlier worlds.
    "QuestUnrest\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tPickRandomCovenantPlanet 1\n"
    "\tWeightByPersistentUnrest 1\n\tDuplicatesAllowed 1\n}\n"
    "Korr\n{\n\tType Covenant\n\tName Korr\n}\n"
    "Vash\n{\n\tType Covenant\n\tName Vash\n}\n";

class QuestPopulatePlanet : public Actor
{
public:
    bool isPlanet() const override { return true; }
};

// The quest stream replayed by hand: state x 724605 + 1977310 (mod 2^32), two steps per float.
uint32_t step(uint32_t state)
{
    return state * 724605u + 1977310u;
}

class QuestPopulateTest : public QuestFixture
{
protected:
    QuestPopulateTest() { setUpGame(questPopulateEntries, 1); }

    std::unique_ptr<Quest> make(const char* entryName)
    {
        auto quest = std::make_unique<Quest>();
        EXPECT_TRUE(quest->initialize(game->clock, 1, 5, entry(entryName), 0)) << entryName;
        return quest;
    }
};

TEST_F(QuestPopulateTest, TheLevelComesFromTheWorldsMonsterLevels)
{
    struct Case
    {
        const char* entryName;
        int32_t lowest;
        int32_t level;
    };
    const Case cases[] = {{"QuestTen", 1, 10}, {"QuestTen", 3, 13}, {"QuestTop", 3, 50}};
    for (const Case& c : cases)
    {
        questWorld.lowestLevel = c.lowest;
        auto quest = make(c.entryName);
        quest->begin(nullptr, nullptr, nullptr, 0);
        EXPECT_FALSE(quest->aborted) << c.entryName;
        EXPECT_EQ(quest->level, c.level) << c.entryName << " lowest " << c.lowest;
    }
}

// The two names of a rescue and the first one's gender, drawn in that order from stream 3.
TEST_F(QuestPopulateTest, NamesAndGenderAreDrawnFromTheQuestStream)
{
    const uint32_t start = 12345u;
    const uint32_t first = step(start);
    const uint32_t second = step(first);
    const uint32_t a = step(second);
    const uint32_t b = step(a);
    const float gender = static_cast<float>(((a >> 16) | (b & 0xFFFF0000u)) & 0x7FFFFFFFu) / 2147483648.0f;

    auto quest = make("QuestNamed");
    random.setState(3, start);
    quest->begin(nullptr, nullptr, nullptr, 0);
    ASSERT_FALSE(quest->aborted);
    EXPECT_EQ(quest->nameSeeds[0], first);
    EXPECT_EQ(quest->nameSeeds[1], second);
    EXPECT_EQ(quest->nameIsMale[0], gender < 0.5f);
    EXPECT_EQ(quest->level, 10);
    EXPECT_EQ(quest->success, 4);

    // A restore keeps level, names and success points.
    quest->level = 7;
    random.setState(3, 999u);
    quest->populate(true, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(quest->level, 7);
    EXPECT_EQ(quest->nameSeeds[0], first);
    EXPECT_EQ(quest->nameSeeds[1], second);
    EXPECT_EQ(quest->success, 4);
}

TEST_F(QuestPopulateTest, TheRelationIsTestedOnlyInsideItsBounds)
{
    auto* giver = new Covenant();
    auto* other = new Covenant();
    game->addCovenant(giver);
    game->addCovenant(other);
    auto* npc = spawn<Actor>(1, 20.0f, 20.0f);
    npc->covenantIndex = giver->covenantIndex;
    auto* target = spawn<Actor>(1, 30.0f, 20.0f);
    target->covenantIndex = other->covenantIndex;
    struct Case
    {
        const char* entryName;
        float relation;
        bool aborted;
    };
    const Case cases[] = {{"QuestFriends", 100.0f, true},
                          {"QuestFriends", 99.0f, false},
                          {"QuestAnyone", 100.0f, false},
                          {"QuestWary", 50.0f, true},
                          {"QuestWary", 60.0f, false}};
    for (const Case& c : cases)
    {
        giver->setRelation(other->covenantIndex, c.relation);
        auto quest = make(c.entryName);
        quest->primaryEntity.assign(npc);
        quest->secondaryEntity.assign(target);
        quest->begin(nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(quest->aborted, c.aborted) << c.entryName << " at " << c.relation;
    }
}

TEST_F(QuestPopulateTest, SetUpFailsWithoutATownNpcOrAsADuplicate)
{
    auto lonely = make("QuestSomeNpc");
    lonely->begin(nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(lonely->aborted);

    // The Game's creation discards a quest whose set-up failed: the second of a kind is no quest.
    EXPECT_NE(game->createRandomQuest(entry("QuestUnique"), nullptr, 1, false, false), nullptr);
    EXPECT_EQ(game->createRandomQuest(entry("QuestUnique"), nullptr, 1, false, false), nullptr);
    EXPECT_EQ(countQuests("QuestUnique"), 1);
}
}

namespace
{
class QuestParentPlanetTest : public QuestPopulateTest
{
protected:
    QuestParentPlanetTest()
    {
        home = addRace();
        other = addRace();
        parentPlanet = planetOf(home);
        sisterPlanet = planetOf(home);
        otherPlanet = planetOf(other);
        townsman = spawn<Actor>(0, 12.0f, 12.0f);
    }

    ActorCovenant* addRace()
    {
        auto* race = new ActorCovenant();
        game->addCovenant(race);
        return race;
    }
    QuestPopulatePlanet* planetOf(const Covenant* covenant)
    {
        auto* planet = spawn<QuestPopulatePlanet>(1, 20.0f + static_cast<float>(planets++) * 10.0f, 20.0f);
        planet->covenantIndex = covenant->covenantIndex;
        return planet;
    }
    // The primary entities the follow-up chose over sixteen draws (null for a failed choice).
    std::set<const Entity*> choices(const char* child, const char* parentEntry, Entity* parentSecondary)
    {
        std::set<const Entity*> chosen;
        Quest* parent = addQuest(parentEntry, parentPlanet, parentSecondary);
        for (uint32_t seed = 1; seed <= 16; ++seed)
        {
            random.setState(0, seed * 7919u);
            auto quest = make(child);
            quest->begin(nullptr, nullptr, nullptr, 0, parent);
            // A failed choice ends the set-up before anything else can.
            const Entity* primary = quest->getPrimaryEntity();
            EXPECT_TRUE(primary || quest->aborted) << child;
            chosen.insert(primary);
        }
        return chosen;
    }

    ActorCovenant* home = nullptr;
    ActorCovenant* other = nullptr;
    QuestPopulatePlanet* parentPlanet = nullptr;
    QuestPopulatePlanet* sisterPlanet = nullptr;
    QuestPopulatePlanet* otherPlanet = nullptr;
    Actor* townsman = nullptr;
    int32_t planets = 0;
};

// The parent is about a planet of "home" (which has a second planet); "other" has one planet.
TEST_F(QuestParentPlanetTest, AFollowUpTakesItsPlanetFromItsParentsPlanetByType)
{
    struct Case
    {
        const char* child;
        const char* parent;
        const char* secondary; // "other planet", "townsman" or none
        std::set<const Entity*> expected;
    };
    const Case cases[] = {
        {"QuestSpread", "QuestSource", nullptr, {parentPlanet, sisterPlanet}},
        {"QuestNeed", "QuestNeed", nullptr, {parentPlanet, sisterPlanet}},
        {"QuestNeed", "QuestSource", nullptr, {parentPlanet}},
        {"QuestCarry", "QuestSource", "other planet", {otherPlanet}},
        {"QuestCarry", "QuestSource", "townsman", {nullptr}},
        {"QuestSpoil", "QuestSource", "other planet", {otherPlanet}},
        {"QuestSpoil", "QuestSource", nullptr, {nullptr}},
        {"QuestRumour", "QuestSource", "other planet", {otherPlanet}},
        {"QuestRumour", "QuestSource", "townsman", {parentPlanet}},
        {"QuestVisit", "QuestSource", "other planet", {parentPlanet}},
    };
    for (const Case& c : cases)
    {
        Entity* secondary = !c.secondary ? nullptr
                            : std::string(c.secondary) == "townsman" ? static_cast<Entity*>(townsman)
                                                                     : otherPlanet;
        EXPECT_EQ(choices(c.child, c.parent, secondary), c.expected)
            << c.child << " after " << c.parent << " with " << (c.secondary ? c.secondary : "no secondary");
    }
}

// A repeat of the parent's quest crosses to another covenant only when that one and the parent
// planet's covenant know each other; with none to cross to its set-up fails.
TEST_F(QuestParentPlanetTest, ACrossingGoesOnlyToACovenantThatKnowsTheParentsCovenant)
{
    const std::set<const Entity*> failed = {nullptr};
    EXPECT_EQ(choices("QuestCross", "QuestCross", nullptr), failed);
    game->makeFirstContact(other, home);
    EXPECT_EQ(choices("QuestCross", "QuestCross", nullptr), std::set<const Entity*>{otherPlanet});
    // Another quest's parent is no reason to cross.
    EXPECT_EQ(choices("QuestCross", "QuestSource", nullptr), std::set<const Entity*>{parentPlanet});
}

// A follow-up started from a quest's moment is that quest's child: it takes the giver and pays
// success points to it; the next quest of a chain starts on its own.
TEST_F(QuestPopulateTest, FollowUpsInheritFromTheirParentButTheNextQuestDoesNot)
{
    auto* giver = spawn<Actor>(0, 14.0f, 14.0f);
    Quest* lead = addQuest("QuestLead", giver);
    lead->startChainedQuests({"QuestAfter"}, {1.0f}, true, false);
    ASSERT_EQ(countQuests("QuestAfter"), 1);
    const Quest* after = nullptr;
    for (int32_t id = 0; id < game->getQuestListSize(); ++id)
        if (const Quest* quest = game->getQuest(id); quest && quest->getDefinitionEntry() == entry("QuestAfter"))
            after = quest;
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getPrimaryEntity(), giver);
    EXPECT_TRUE(after->hasParentQuest);
    EXPECT_EQ(lead->success, 2);

    ASSERT_NE(lead->startNextQuest(), nullptr);
    EXPECT_EQ(countQuests("QuestAfter"), 2);
    EXPECT_EQ(lead->success, 2) << "the next quest has no parent to pay";
}

// The first target level (2) must be able to hold a unique monster unless the quest is always
// added; a quest that makes its monster more common needs one the level spawns; one that needs a
// moving monster refuses a rooted one. A shell takes its monster from its parent.
TEST_F(QuestPopulateTest, MonsterConditionsOfTheFirstTargetLevel)
{
    settings.buildMonsterRegistries();
    const MonsterType* walker = settings.findMonsterType("MonsterWalker");
    const MonsterType* rooted = settings.findMonsterType("MonsterRooted");
    ASSERT_TRUE(walker && rooted);
    const int32_t target = questWorld.targetLevel;
    struct Case
    {
        const char* entryName;
        const MonsterType* monster;
        bool uniqueAllowed;
        bool spawned;
        bool aborted;
    };
    const Case cases[] = {
        {"QuestUniqueHunt", nullptr, true, false, false},  {"QuestUniqueHunt", nullptr, false, false, true},
        {"QuestUniqueAlways", nullptr, false, false, false}, {"QuestSwarmShell", walker, false, true, false},
        {"QuestSwarmShell", walker, false, false, true},   {"QuestSwarmShell", nullptr, false, true, true},
        {"QuestRunnerShell", walker, false, false, false}, {"QuestRunnerShell", rooted, false, false, true},
        {"QuestRunnerShell", nullptr, false, false, true},
    };
    for (const Case& c : cases)
    {
        questWorld.uniqueLevels.clear();
        questWorld.spawnable.clear();
        if (c.uniqueAllowed)
            questWorld.uniqueLevels.insert(target);
        if (c.spawned)
            questWorld.spawnable.insert({target, walker});
        Quest* parent = addQuest("QuestSource");
        parent->monsterType = c.monster;
        auto quest = make(c.entryName);
        quest->begin(nullptr, nullptr, nullptr, 0, parent);
        EXPECT_EQ(quest->getFirstTargetLevel(), target) << c.entryName;
        EXPECT_EQ(quest->aborted, c.aborted)
            << c.entryName << " with " << (c.monster ? c.monster->getEntry()->name() : "no monster")
            << (c.uniqueAllowed ? ", unique allowed" : "") << (c.spawned ? ", spawned" : "");
    }
}
}

namespace
{
// Korr has a record of earlier worlds but no power; Vash has power but no record. Where the
// expansion's records exist the unrest weighs (only Korr can be drawn); without them, or without
// the flag, power weighs (only Vash).
TEST_F(QuestPopulateTest, PersistentUnrestWeighsTheGiversCovenantOnlyWithTheExpansion)
{
    settings.buildCovenantDefinitionRegistry();
    testing_support::QuietPlatform platform;
    PersistentWorld records;
    // The program's platform and registry come back however the test ends.
    struct Installed
    {
        PlatformSystem* platform = g_platform;
        PersistentWorld* records = g_persistentWorld;
        ~Installed()
        {
            g_platform = platform;
            g_persistentWorld = records;
        }
    } installed;
    g_platform = &platform;
    g_persistentWorld = &records;

    auto* korr = new ActorCovenant();
    korr->setDefinitionByName("Korr");
    game->addCovenant(korr);
    auto* vash = new ActorCovenant();
    vash->setDefinitionByName("Vash");
    game->addCovenant(vash);
    ASSERT_TRUE(korr->getDefinition() && vash->getDefinition());
    records.getRace(korr->getDefinition()->getIndex(), true)->appearances = 3;
    settings.covenantPowerMult[0] = 1.0f;
    vash->stats.set(CovenantStat::House, 10);
    auto* korrPlanet = spawn<QuestPopulatePlanet>(1, 20.0f, 20.0f);
    korrPlanet->covenantIndex = korr->covenantIndex;
    auto* vashPlanet = spawn<QuestPopulatePlanet>(1, 40.0f, 20.0f);
    vashPlanet->covenantIndex = vash->covenantIndex;

    struct Case
    {
        const char* entryName;
        bool expansion;
        const Entity* planet;
    };
    const Case cases[] = {{"QuestUnrest", true, korrPlanet}, {"QuestUnrest", false, vashPlanet},
                          {"QuestVisit", true, vashPlanet}};
    for (const Case& c : cases)
    {
        platform.setExpansionPresent(c.expansion);
        for (uint32_t seed = 1; seed <= 8; ++seed)
        {
            random.setState(0, seed * 104729u);
            auto quest = make(c.entryName);
            quest->begin(nullptr, nullptr, nullptr, 0);
            EXPECT_EQ(quest->getPrimaryEntity(), c.planet) << c.entryName << (c.expansion ? " with" : " without")
                                                          << " the expansion, seed " << seed;
        }
    }
}
}
