// A quest's world helpers: a treasure map's chest solves the quest the moment it is used (or
// only completes it when the reward waits for the return), a discarded Trigger quest takes its
// objects away, a quest monster without a type fails the set-up, one without an allowed spot
// stands where the spawn system's tenth draw put it, and the victims still alive.
#include "core/RandomSystem.h"
#include "tests/server/quests/QuestFixture.h"
#include "world/Level.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testing_support;

namespace
{
const char* const questWorldHelpersEntries =
    "QuestMap\n{\n\tType Quest\n\tQuestType TreasureMap\n}\n"
    "QuestMapReturn\n{\n\tType Quest\n\tQuestType TreasureMap\n\tReturnForReward 1\n}\n"
    "QuestTotems\n{\n\tType Quest\n\tQuestType Trigger\n\tTriggerObject Totem\n}\n"
    "QuestBoss\n{\n\tType Quest\n\tQuestType Boss\n}\n"
    "QuestBossInTown\n{\n\tType Quest\n\tQuestType Boss\n\tHasWorldLevel 1\n\tInTown 1\n}\n"
    "ArchetypeBrute\n{\n\tType MonsterArchetype\n\tInitChance 1\n\tSpawnChance 1\n}\n"
    "MonsterBrute\n{\n\tType MonsterType\n\tArchetype ArchetypeBrute\n\tMinLevel 1\n\tMaxLevel 20\n}\n"
    "Totem\n{\n\tType Object\n}\n";

class QuestWorldHelpersTest : public QuestFixture
{
protected:
    QuestWorldHelpersTest() { setUpGame(questWorldHelpersEntries, 1); }
};

TEST_F(QuestWorldHelpersTest, UsingTheMapsChestSolvesTheQuestAtOnce)
{
    Player* player = players[0];
    Entity* chest = spawn<Entity>(1, 20.0f, 20.0f);
    Entity* other = spawn<Entity>(1, 30.0f, 20.0f);
    Quest* quest = addQuest("QuestMap");
    quest->questObject.assign(chest);
    const int32_t id = quest->questId;
    ASSERT_TRUE(player->giveQuest(id));
    game->onTriggerUsed(player, other);
    EXPECT_FALSE(quest->completed) << "another object";
    game->onTriggerUsed(player, chest);
    EXPECT_EQ(game->getQuest(id), nullptr) << "solved and gone";
    EXPECT_EQ(player->findQuestSlot(id), -1);

    Quest* waiting = addQuest("QuestMapReturn");
    waiting->questObject.assign(chest);
    ASSERT_TRUE(player->giveQuest(waiting->questId));
    game->onTriggerUsed(player, chest);
    EXPECT_TRUE(waiting->completed) << "the reward waits for the return";
    EXPECT_GE(player->findQuestSlot(waiting->questId), 0);
}

TEST_F(QuestWorldHelpersTest, ADiscardedTriggerQuestTakesItsObjectsAway)
{
    Entity* totem = spawn<Entity>(1, 20.0f, 20.0f);
    Entity* focus = spawn<Entity>(1, 30.0f, 20.0f);
    Quest* quest = addQuest("QuestTotems");
    quest->addQuestEntity(totem);
    quest->focusObject.assign(focus);
    SafePointer totemLeft(totem);
    SafePointer focusLeft(focus);
    quest->cleanUp();
    EXPECT_EQ(quest->focusObject.get(), nullptr);
    game->updateDelayedEvents(0.05f);
    EXPECT_EQ(totemLeft.get(), nullptr);
    EXPECT_EQ(focusLeft.get(), nullptr);
}

TEST_F(QuestWorldHelpersTest, AQuestMonsterWithoutATypeFailsTheSetUp)
{
    Quest* quest = addQuest("QuestBoss");
    quest->monsterType = nullptr;
    quest->spawnQuestMonster();
    EXPECT_TRUE(quest->aborted);
    EXPECT_EQ(quest->getSecondaryEntity(), nullptr);
}

// All of level 0 lies inside the start's safe zone, so no spot of it is allowed: the monster stands
// on the tenth spot drawn (the spawn system's ten tries), not on one of a hundred.
TEST_F(QuestWorldHelpersTest, AQuestMonsterWithoutAnAllowedSpotStandsOnTheTenthDrawn)
{
    World world;
    for (int i = 0; i < 4; ++i)
        world.appendLevel(std::make_unique<Level>());
    World* const savedWorld = g_world;
    g_world = &world;
    settings.safeZoneDistance = 1.0e9f;
    settings.buildMonsterRegistries();
    const auto seed = [] {
        g_randomSystem->setState(0, 99u);
        g_randomSystem->setState(1, 4711u);
    };
    seed();
    WorldPosition tenth;
    WorldPosition eleventh;
    for (int32_t i = 0; i < 11; ++i)
        (i < 10 ? tenth : eleventh) = world.getLevel(0)->randomPosition();
    ASSERT_FALSE(WorldPosition::equals(tenth, eleventh)) << "the draws differ";

    Quest* quest = addQuest("QuestBossInTown");
    quest->monsterType = settings.findMonsterType("MonsterBrute");
    ASSERT_EQ(quest->getFirstTargetLevel(), 0);
    seed();
    quest->spawnQuestMonster();
    EXPECT_FALSE(quest->aborted);
    const Entity* monster = quest->getSecondaryEntity();
    ASSERT_NE(monster, nullptr);
    EXPECT_TRUE(WorldPosition::equals(monster->position, tenth));
    EXPECT_EQ(world.getLevel(0)->randomPosition().x, eleventh.x) << "no further spot was drawn";

    game->reset();
    g_world = savedWorld;
}

// A victim lives while it has health, or when it has no health to lose; a missing one does not.
TEST_F(QuestWorldHelpersTest, LivingVictimsAreCounted)
{
    Quest* quest = addQuest("QuestBoss");
    Actor* well = spawn<Actor>(1, 10.0f, 10.0f);
    well->maxHealth = 10;
    well->health = 3;
    Actor* dead = spawn<Actor>(1, 12.0f, 10.0f);
    dead->maxHealth = 10;
    dead->health = 0;
    Actor* statue = spawn<Actor>(1, 14.0f, 10.0f);
    quest->victims.resize(4);
    quest->victims[0].sentient.assign(well);
    quest->victims[1].sentient.assign(dead);
    quest->victims[2].sentient.assign(statue);
    EXPECT_EQ(quest->countLivingVictims(), 2);
    EXPECT_EQ(quest->getFirstVictim().sentient.get(), well);
}
}
