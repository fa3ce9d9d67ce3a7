/*
 * Checks how the game hands out, finds and frees the numbers of its entities, each number being a
 * slot in the table. The tests spawn entities through the fixture, act on the game and then
 * compare numbers, look-ups and what the world and the clients were told. Slot reuse depends on
 * the game clock, which some tests set by hand, while a delayed deletion depends on a pass of the
 * event list. Removing an entity only takes it out of the table, so the caller still has to delete
 * it.
 */
#include "core/Database.h"
#include "core/PlatformSystem.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/creatures/Actor.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/game/GameFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using testing_support::GameFixture;
using testing_support::TestEntity;

class GameEntityTableTest : public GameFixture
{
protected:
    void setClock(float seconds) { game->clock = TimeSpan(0, 0, 0, 0.0f).addSeconds(seconds); }
};

// A freed number rests a second of game time; when every free slot is fresh, the one freed longest
// ago is taken.
TEST_F(GameEntityTableTest, NewEntitiesTakeTheFirstRestedSlotElseTheLongestFreed)
{
    // At 10 s the slots never used have rested well over a second, so the eight spawns get 0 to 7
    // in order.
    setClock(10.0f);
    std::vector<TestEntity*> made;
    for (int i = 0; i < 8; ++i)
        made.push_back(spawn(0, 5.0f, 5.0f));
    EXPECT_EQ(made[5]->entityNumber, 5);

    ASSERT_TRUE(game->removeEntity(made[5]));
    EXPECT_EQ(made[5]->entityNumber, -1);
    EXPECT_EQ(game->getEntity(5), nullptr);
    delete made[5];
    // Slot 5 has rested 0 s at this point and is passed over, 6 and 7 are taken, so the scan ends
    // at 8.
    TestEntity* next = spawn(0, 5.0f, 5.0f);
    EXPECT_EQ(next->entityNumber, 8) << "slot 5 was freed this very second; slot 8 has rested since the start";

    // Fill the table, then free slots 100 (at 20.0 s) and 50 (at 20.3 s).
    while (game->countEntities() < Game::EntityTableSize)
        spawn(0, 5.0f, 5.0f);
    setClock(20.0f);
    Entity* hundred = game->getEntity(100);
    game->removeEntity(hundred);
    delete hundred;
    setClock(20.3f);
    Entity* fifty = game->getEntity(50);
    game->removeEntity(fifty);
    delete fifty;
    // Slot 100 has rested 0.5 s and slot 50 only 0.2 s, both short of a second. Age decides, so
    // 100 goes first although 50 comes earlier in the table.
    setClock(20.5f);
    EXPECT_EQ(spawn(0, 5.0f, 5.0f)->entityNumber, 100);
    EXPECT_EQ(spawn(0, 5.0f, 5.0f)->entityNumber, 50);
}

TEST_F(GameEntityTableTest, AFullTableRefusesWithTheLogLineAndTheCallerKeepsTheEntity)
{
    setClock(5.0f);
    while (game->countEntities() < Game::EntityTableSize)
        spawn(0, 5.0f, 5.0f);
    auto extra = std::make_unique<TestEntity>();
    {
        CapturedLog log;
        EXPECT_EQ(game->addEntity(extra.get(), 0, false), -1);
        EXPECT_EQ(log.text(), "Couldn't add entity, too many entities\n");
    }
    {
        // The third argument asks for a purge once the scan has found no free slot, followed by
        // another scan; hence two log lines, the purge first.
        CapturedLog log;
        EXPECT_EQ(game->addEntity(extra.get(), 0, true), -1);
        EXPECT_EQ(log.text(), "Forced entity purge\nCouldn't add entity, too many entities\n")
            << "the purge freed nothing, so the second scan fails too";
    }
    EXPECT_EQ(extra->entityNumber, -1);

    game->reset();
    EXPECT_EQ(game->countEntities(), 0);
    EXPECT_EQ(game->getEntity(Game::EntityTableSize - 1), nullptr);
    EXPECT_EQ(game->getEntity(Game::EntityTableSize), nullptr) << "numbers beyond the table name nothing";
    EXPECT_EQ(game->getEntity(-1), nullptr);
    EXPECT_EQ(game->addEntity(extra.get(), 0, false), 0) << "every slot is free again";
    // Taken out again before the unique_ptr deletes it, or the table would be left with a pointer
    // to a dead object.
    game->removeEntity(extra.get());
}

TEST_F(GameEntityTableTest, AddingHandsOverTheArgumentAndFilesTheEntity)
{
    auto* entity = new TestEntity();
    entity->position = at(0, 20.0f, 20.0f);
    const int32_t number = game->addEntity(entity, 42, false);
    EXPECT_EQ(entity->addedWith, 42);
    std::vector<int32_t> filed;
    game->collectLevelEntities(0, filed);
    EXPECT_EQ(filed, (std::vector<int32_t>{number}));
    EXPECT_EQ(game->addEntity(entity, 0, false), number) << "a second add keeps the one slot";
    EXPECT_EQ(game->countEntities(), 1);
}

TEST_F(GameEntityTableTest, PlayersKeepTheirSlotsWhenOthersLeave)
{
    Player* first = connectPlayer("Ada", 0, 1.0f, 1.0f);
    Player* second = connectPlayer("Bo", 0, 2.0f, 2.0f);
    Player* third = connectPlayer("Cy", 0, 3.0f, 3.0f);
    // Kept in a local because removal sets entityNumber to -1, and the watcher check below needs
    // the old number.
    const int32_t secondNumber = second->entityNumber;

    // Removing the middle player leaves a hole: Cy stays at index 2, so the slot count remains 3
    // while only 2 players are counted. Code that walks the slots must expect a null in between.
    game->removeEntity(second);
    EXPECT_EQ(game->getPlayer(1), nullptr);
    EXPECT_EQ(game->getPlayer(2), third);
    EXPECT_EQ(game->getPlayerSlotCount(), 3);
    EXPECT_EQ(game->countPlayers(), 2);
    EXPECT_EQ(world.removedWatchers, (std::vector<int32_t>{secondNumber})) << "the player's watcher once";
    delete second;

    Player* fourth = connectPlayer("Di", 0, 4.0f, 4.0f);
    EXPECT_EQ(game->getPlayer(1), fourth) << "the first empty slot";
    EXPECT_EQ(game->getPlayer(0), first);
    // The list starts with a wrong entry on purpose: collectOtherPlayers has to clear it, leave
    // out the player asked about and go by slot, so Di at 1 comes before Cy at 2.
    std::vector<Player*> others{first};
    game->collectOtherPlayers(first, others);
    EXPECT_EQ(others, (std::vector<Player*>{fourth, third}));
}

TEST_F(GameEntityTableTest, RemovingCancelsEventsForgetsTheWatcherAndTellsTheClients)
{
    Player* player = connectPlayer("Ada", 0, 1.0f, 1.0f);
    TestEntity* crate = spawn(0, 5.0f, 5.0f);
    const int32_t number = crate->entityNumber;
    game->postDelayedEvent(events.createEvent(Entity::deleteEvent()), crate, 3.0f);
    // The client was sent the crate: it holds a reference of it.
    ServerClient* client = server.findClientOfPlayer(player);
    client->storeReference(nullptr, NetObjectKind::Entity, number);

    ASSERT_TRUE(game->removeEntity(crate));
    EXPECT_EQ(game->findDelayedEvent(Entity::deleteEvent(), crate), nullptr);
    EXPECT_EQ(world.removedWatchers, (std::vector<int32_t>{number}));
    ASSERT_EQ(client->removals.size(), 1u);
    EXPECT_EQ(client->removals[0].entity, number);
    std::vector<int32_t> filed;
    game->collectLevelEntities(0, filed);
    EXPECT_EQ(filed, (std::vector<int32_t>{player->entityNumber}));
    EXPECT_FALSE(game->removeEntity(crate)) << "no longer in the table";
    EXPECT_FALSE(game->removeEntity(nullptr));
    delete crate;
    // 5 s is past the 3 s the event was posted for; were it still live, it would act on the crate
    // that has just been deleted.
    game->updateDelayedEvents(5.0f); // the cancelled delete goes quietly
}

TEST_F(GameEntityTableTest, DeletingLaterWaitsForTheNextEventPass)
{
    TestEntity* later = spawn(0, 5.0f, 5.0f);
    TestEntity* now = spawn(0, 6.0f, 5.0f);
    game->deleteEntity(now, true);
    EXPECT_EQ(game->countEntities(), 1);

    // Without the immediate flag the entity keeps its slot until an event pass; a pass of 0 s is
    // enough, since the deletion carries no delay.
    game->deleteEntity(later, false);
    EXPECT_EQ(game->getEntity(0), later);
    game->updateDelayedEvents(0.0f);
    EXPECT_EQ(game->countEntities(), 0);
    game->deleteEntity(nullptr, false);
}

TEST_F(GameEntityTableTest, LookupsByDefinitionSavedIdAndTrigger)
{
    PlatformSystem* platform = g_platform;
    g_platform = nullptr;
    Database database;
    ASSERT_TRUE(database.loadSubDatabaseText("objects.gdb", "Crate { Type Object }\nBarrel { Type Object }\n", -1,
                                             DatabaseEntryType::None, -1));
    g_platform = platform;
    DatabaseEntry* crateEntry = database.findEntry("Crate");

    // Spawned first, so it has the lower slot and wins a search over all levels (-1), although its
    // level number is higher.
    TestEntity* onTwo = spawn(2, 5.0f, 5.0f);
    TestEntity* onOne = spawn(1, 5.0f, 5.0f);
    onTwo->setEntry(crateEntry);
    onOne->setEntry(crateEntry);
    onOne->savedId = 77;
    EXPECT_EQ(game->findEntityByDefinition(crateEntry, -1), onTwo) << "slot order";
    EXPECT_EQ(game->findEntityByDefinition(crateEntry, 1), onOne);
    EXPECT_EQ(game->findEntityByDefinition(database.findEntry("Barrel"), -1), nullptr);
    EXPECT_EQ(game->findEntityByDefinitionOf(onOne, 1), onOne);
    EXPECT_EQ(game->findEntityByDefinitionOf(nullptr, 1), nullptr);
    EXPECT_EQ(game->findEntityBySaveId(77), onOne);
    EXPECT_EQ(game->findEntityBySaveId(-1), nullptr) << "unsaved entities carry -1";

    game->fireTrigger("lever", onTwo, onOne);
    ASSERT_EQ(onTwo->triggers.size(), 1u);
    EXPECT_EQ(onTwo->triggers[0].first, onOne);
    EXPECT_EQ(onTwo->triggers[0].second, "lever");
    EXPECT_EQ(onOne->triggers.size(), 1u);
    // The entities outlive the local database, which goes at the end of this test, so their
    // pointers into it are cleared first.
    onTwo->setEntry(nullptr);
    onOne->setEntry(nullptr);
}

class TargetableActor : public Actor
{
public:
    bool isTargetable() const override { return true; }
    bool isPet() const override { return pet; }
    bool pet = false;
};

TEST_F(GameEntityTableTest, MonstersToDefeatLeaveOutSecretMonstersNpcsAndPets)
{
    MonsterArchetype npcArchetype;
    npcArchetype.npc = true;
    MonsterType secret;
    secret.secretMonster = true;
    MonsterType npc;
    npc.archetype = &npcArchetype;

    struct Case
    {
        const MonsterType* type;
        bool pet;
        int32_t health;
        bool allDead;
    };
    const Case cases[] = {
        {nullptr, false, 5, false}, {nullptr, false, 0, true}, {&secret, false, 5, true},
        {&npc, false, 5, true},     {nullptr, true, 5, true},
    };
    for (const Case& c : cases)
    {
        // Empties the table, or the living monster of the first row would keep every later row
        // from being true.
        game->reset();
        spawn(0, 1.0f, 1.0f); // not an actor
        auto* actor = spawn<TargetableActor>(0, 2.0f, 2.0f);
        actor->monsterType = c.type;
        actor->pet = c.pet;
        actor->maxHealth = 5;
        actor->health = c.health;
        EXPECT_EQ(game->areAllMonstersDead(), c.allDead) << (c.type == &secret) << (c.type == &npc) << c.pet;
    }
}
} // namespace
