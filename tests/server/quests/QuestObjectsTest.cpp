// What the object quests place: the traps still missing, trigger objects on a circle, the town
// attack's gate at a share of its health, and a treasure map lowered to the world's levels.
#include "server/objects/TrapGround.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

using namespace testing_support;

namespace
{
// Ground traps made where asked, as the level's trap table would place them.
class TrapSpawner : public RulesSpawner
{
public:
    TrapGround* spawnRandomTrap(int32_t level, const WorldPosition& position) override
    {
        auto* trap = new TrapGround();
        trap->setLevel(level);
        trap->setPosition(position);
        if (g_game->addEntity(trap, 0, false) < 0)
        {
            delete trap;
            return nullptr;
        }
        ++traps;
        return trap;
    }
    int32_t traps = 0;
};

const char* const questObjectsEntries =
    "QuestTraps\n{\n\tType Quest\n\tQuestType Traps\n\tCount 5\n}\n"
    "QuestTotems\n{\n\tType Quest\n\tQuestType Trigger\n\tTriggerObject Totem\n\tCount 4\n\tMaxDistance 100\n"
    "\tMaxSyncTries 3\n\tEasyToFind 1\n\tHasWorldLevel 1\n}\n"
    "QuestAttack\n{\n\tType Quest\n\tQuestType TownAttack\n}\n"
    "QuestMap\n{\n\tType Quest\n\tQuestType TreasureMap\n}\n"
    "Totem\n{\n\tType Object\n}\n";

class QuestObjectsTest : public QuestFixture
{
protected:
    QuestObjectsTest()
    {
        setUpGame(questObjectsEntries, 1);
        g_spawnSystem = &traps;
    }
    ~QuestObjectsTest() override
    {
        game->reset();
        g_spawnSystem = &rulesSpawner;
    }
    TrapSpawner traps;
};

// requiredCount 5 with 2 done: three traps, each reporting its removal; restoring places none and
// marks the loaded ones again.
TEST_F(QuestObjectsTest, ATrapsQuestPlacesTheMissingTrapsOnly)
{
    Quest* quest = addQuest("QuestTraps");
    quest->requiredCount = 5;
    quest->progress = 2;
    EXPECT_TRUE(quest->generateObjectContent(false, nullptr, nullptr));
    EXPECT_EQ(traps.traps, 3);
    EXPECT_EQ(quest->questEntityCount, 3);
    for (const SafePointer& place : quest->questEntities)
    {
        auto* trap = place.getAs<TrapGround>();
        ASSERT_NE(trap, nullptr);
        EXPECT_TRUE(trap->questTrap);
        trap->questTrap = false;
    }
    quest->generateObjectContent(true, nullptr, nullptr);
    EXPECT_EQ(traps.traps, 3) << "a restored quest places nothing";
    for (const SafePointer& place : quest->questEntities)
        EXPECT_TRUE(place.getAs<TrapGround>()->questTrap);

    // A removed trap of the quest counts; the last one completes it. Held by a player, the
    // quest stays listed.
    ASSERT_TRUE(players[0]->giveQuest(quest->questId));
    for (const SafePointer& place : std::vector<SafePointer>(quest->questEntities))
        quest->onTrapRemoved(place.getAs<Entity>());
    EXPECT_EQ(quest->progress, 5);
    EXPECT_TRUE(quest->completed);

    // Complete and held by nobody, it goes at the next removal of any trap.
    const int32_t id = quest->questId;
    players[0]->getQuestSlot(players[0]->findQuestSlot(id))->clear();
    game->notifyQuestsOfTrapDisarmed(nullptr);
    EXPECT_EQ(game->getQuest(id), nullptr);
}

// Count 4, MaxDistance 100 around the primary: 0, 90, 180 and 270 degrees, 100 from the centre.
TEST_F(QuestObjectsTest, TriggerObjectsStandOnACircleAroundTheCentre)
{
    Actor* primary = spawn<Actor>(2, 32.0f, 32.0f);
    Quest* quest = addQuest("QuestTotems", primary);
    ASSERT_TRUE(quest->generateObjectContent(false, nullptr, nullptr));
    ASSERT_FALSE(quest->aborted);
    ASSERT_EQ(quest->questEntityCount, 4);
    std::set<std::pair<int, int>> offsets;
    for (const SafePointer& place : quest->questEntities)
    {
        const Entity* object = place.getAs<Entity>();
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->easyToFind);
        const Vector2 d = WorldPosition::difference(primary->position, object->position);
        offsets.insert({static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y))});
    }
    const std::set<std::pair<int, int>> expected{{100, 0}, {0, 100}, {-100, 0}, {0, -100}};
    EXPECT_EQ(offsets, expected);

    // Without a primary entity there is no centre: the set-up fails.
    Quest* lost = addQuest("QuestTotems");
    EXPECT_FALSE(lost->generateObjectContent(false, nullptr, nullptr));
    EXPECT_TRUE(lost->aborted);
}

// A gate of maximum health 7 at multiplier 0.5 keeps ceiling(3.5) = 4; at 1 it stays whole; with
// multiplier 0 no gate is placed at all.
TEST_F(QuestObjectsTest, TheTownAttackGateKeepsItsShareOfHealthRoundedUp)
{
    struct Case
    {
        float mult;
        int32_t health;
    };
    for (const Case& c : {Case{0.5f, 4}, Case{1.0f, 7}})
    {
        Actor* gate = spawn<Actor>(0, 20.0f, 20.0f);
        gate->maxHealth = 7;
        gate->health = 7;
        Quest* quest = addQuest("QuestAttack", nullptr, gate);
        quest->townAttackHealthMult = c.mult;
        quest->generateObjectContent(true, nullptr, nullptr);
        EXPECT_EQ(gate->health, c.health) << c.mult;
        EXPECT_TRUE(gate->isSpecialMonster()) << gate->specialMonster << " " << gate->rarity;
    }
    Quest* quest = addQuest("QuestAttack");
    quest->townAttackHealthMult = 0.0f;
    quest->generateObjectContent(false, nullptr, nullptr);
    EXPECT_EQ(quest->getSecondaryEntity(), nullptr);
}

// Level 40 in a world whose highest monster level is 30 becomes 30; without a chest entry for the
// map the set-up then fails.
TEST_F(QuestObjectsTest, ATreasureMapIsLoweredToTheWorldsHighestLevel)
{
    questWorld.highestLevel = 30;
    Quest* quest = addQuest("QuestMap");
    quest->level = 40;
    quest->generateObjectContent(false, nullptr, nullptr);
    EXPECT_EQ(quest->level, 30);
    EXPECT_TRUE(quest->aborted);
}
}
