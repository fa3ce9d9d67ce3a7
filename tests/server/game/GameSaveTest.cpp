// The world save file: a bundled world written, read back and written again gives the same bytes;
// a newer, damaged or short file is refused whole; gates, torches and triggers come back as their
// own classes with their state, a gate's link to a partner stored after it included; the players'
// registry (stone and bound gate) survives the save, and the file selects its persistent world.
#include "core/BitStream.h"
#include "core/RandomSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "definitions/GameSettings.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/objects/Gate.h"
#include "server/objects/Torch.h"
#include "server/objects/Trigger.h"
#include "server/objects/WorldModifier.h"
#include "server/player/PersistentWorld.h"
#include "tests/server/game/RulesFixture.h"
#include "tests/support/AppHarness.h"
#include "world/Level.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
std::vector<uint8_t> gameSaveBytesOf(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

BitStream gameSaveStreamOf(const std::vector<uint8_t>& bytes)
{
    BitStream stream;
    stream.assignBytes(bytes.data(), bytes.size());
    return stream;
}

std::string savedEntityNames()
{
    std::string names;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (const Entity* entity = g_game->getEntity(number); entity && entity->isSaved())
            names += entity->getEntryName() + " ";
    return names;
}

// The vendors among the saved entities and the items they stock.
std::pair<int, int> vendorsAndStock()
{
    int vendors = 0;
    int stock = 0;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (const auto* vendor = dynamic_cast<const Vendor*>(g_game->getEntity(number)); vendor && vendor->isSaved())
        {
            ++vendors;
            stock += vendor->stockItemCount() + vendor->marketMoney;
        }
    return {vendors, stock};
}

// A new world of the bundled content (seed 20240611) with that many computer covenants.
void newWorld(int32_t covenants)
{
    g_game->reset();
    AdventureParams params;
    params.loadedCharacter = true;
    g_game->startAdventure(params);
    g_randomSystem->setState(0, 20240611u);
    g_game->createWorld(5, 3, 1, 0, covenants, "World");
}

int32_t wordAt(const std::vector<uint8_t>& bytes, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}
}

TEST(GameSaveTest, ALoadedWorldSavedAgainGivesTheSameBytesAndDamagedFilesAreRefused)
{
    testing_support::AppHarness app;
    // The persistent world the file names is chosen only with the expansion data.
    app.addExpansion();
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    newWorld(0);
    ASSERT_GT(g_world->getLevelCount(), 0);
    // A trader with its stock and market money.
    const MonsterType* traderType = g_gameSettings->findMonsterType("MonsterTraderCaptain");
    ASSERT_NE(traderType, nullptr);
    auto* trader = dynamic_cast<Vendor*>(
        g_spawnSystem->spawnMonster(traderType, g_game->getStartPosition(), -1, MonsterRarity::Normal, MonsterRarity::Normal));
    ASSERT_NE(trader, nullptr);
    trader->restockAll();
    trader->marketMoney = 75;
    g_game->day = 120;
    g_game->bestQuestScore = 7;
    g_game->bestQuestTitle = "$$QuestNeededItemTitle$$";
    g_game->playerRecords.clear();
    ASSERT_NE(g_persistentWorld, nullptr);
    g_persistentWorld->select("Northreach");
    BitStream noRecords;
    g_game->writeWorldSave(noRecords);
    // One player used this sector's stone and is bound to the gate of level 3; one is untouched.
    g_game->playerRecords = {{41u, false, 3}, {9u, true, 0}};

    BitStream first;
    g_game->writeWorldSave(first);
    const std::vector<uint8_t> saved = gameSaveBytesOf(first);
    EXPECT_EQ(saved.size(), noRecords.size() + 2 * 3 * 4) << "a record is three words: id, stone, gate";
    ASSERT_GE(saved.size(), 8u);
    EXPECT_EQ(wordAt(saved, 0), 150) << "the version comes first";
    const int32_t levels = g_world->getLevelCount();
    const int32_t entities = g_game->countEntities();

    const std::string before = savedEntityNames();
    const std::pair<int, int> vendors = vendorsAndStock();
    ASSERT_EQ(vendors.first, 1);
    EXPECT_GT(vendors.second, 0);
    g_game->playerRecords = {{77u, true, 5}};
    g_persistentWorld->select("Elsewhere");
    BitStream reading = gameSaveStreamOf(saved);
    ASSERT_TRUE(g_game->readWorldSave(reading));
    EXPECT_EQ(g_persistentWorld->getName(), "Northreach") << "the file selects its persistent world";
    EXPECT_EQ(reading.getCursor(), reading.size());
    EXPECT_EQ(g_world->getLevelCount(), levels);
    EXPECT_EQ(g_game->day, 120);
    EXPECT_EQ(g_game->bestQuestTitle, "$$QuestNeededItemTitle$$");
    const std::vector<Game::PlayerRecord>& records = g_game->getPlayerRecords();
    ASSERT_EQ(records.size(), 2u) << "the file's registry replaces the one in memory";
    EXPECT_EQ(records[0].playerId, 41u);
    EXPECT_FALSE(records[0].hasTeleportStone);
    EXPECT_EQ(records[0].boundJumpGate, 3);
    EXPECT_EQ(records[1].playerId, 9u);
    EXPECT_TRUE(records[1].hasTeleportStone);
    EXPECT_EQ(records[1].boundJumpGate, 0);
    EXPECT_GT(g_game->countEntities(), 0);
    EXPECT_LE(g_game->countEntities(), entities) << "gates and stashes come again, players never";

    EXPECT_EQ(savedEntityNames(), before);
    EXPECT_EQ(vendorsAndStock(), vendors) << "a trader comes back a trader, with its stock";
    // A loaded world saved with no tick in between, loaded and saved again, gives the same bytes.
    BitStream second;
    g_game->writeWorldSave(second);
    const std::vector<uint8_t> loadedSave = gameSaveBytesOf(second);
    EXPECT_EQ(loadedSave.size(), saved.size());
    BitStream readingAgain = gameSaveStreamOf(loadedSave);
    ASSERT_TRUE(g_game->readWorldSave(readingAgain));
    BitStream third;
    g_game->writeWorldSave(third);
    EXPECT_TRUE(gameSaveBytesOf(third) == loadedSave) << "no tick between a load and a save changes a byte";

    // A newer file and a file cut short anywhere are refused.
    std::vector<uint8_t> newer = saved;
    newer[0] = 151;
    BitStream newerStream = gameSaveStreamOf(newer);
    EXPECT_FALSE(g_game->readWorldSave(newerStream));
    for (const size_t cut : {size_t{3}, saved.size() / 3, saved.size() / 2, saved.size() - 1})
    {
        BitStream shortStream = gameSaveStreamOf(std::vector<uint8_t>(saved.begin(), saved.begin() + static_cast<long>(cut)));
        EXPECT_FALSE(g_game->readWorldSave(shortStream)) << cut;
    }
    // Older files: version 147 has no second seed (from 148) but the win confirmation (from 147);
    // version 145 has neither and gains the minimal leadership involvement.
    g_game->winAwaitingConfirmation = true;
    BitStream fresh;
    g_game->writeWorldSave(fresh);
    std::vector<uint8_t> current = gameSaveBytesOf(fresh);
    // The second seed follows the version, the name "World", the difficulty and the first seed.
    constexpr size_t SecondSeedAt = 4 + 6 + 4 + 4;
    std::vector<uint8_t> v147 = current;
    v147.erase(v147.begin() + SecondSeedAt, v147.begin() + SecondSeedAt + 4);
    v147[0] = 147;
    BitStream v147Stream = gameSaveStreamOf(v147);
    ASSERT_TRUE(g_game->readWorldSave(v147Stream));
    EXPECT_EQ(g_world->getSecondSeed(), 0u);
    EXPECT_TRUE(g_game->winAwaitingConfirmation);
    EXPECT_EQ(v147Stream.getCursor(), v147Stream.size());

    // The tail after the defeat kind: the confirmation, six empty bonus names, two flags and the
    // persistent world's name.
    const std::string persistent = g_game->persistentWorldName();
    const size_t confirmationAt = v147.size() - (4 + 6 + 8 + persistent.size() + 1);
    std::vector<uint8_t> v145 = v147;
    v145.erase(v145.begin() + static_cast<long>(confirmationAt), v145.begin() + static_cast<long>(confirmationAt) + 4);
    v145[0] = 145;
    BitStream v145Stream = gameSaveStreamOf(v145);
    ASSERT_TRUE(g_game->readWorldSave(v145Stream));
    EXPECT_FALSE(g_game->winAwaitingConfirmation);
    int leadership = 0;
    for (const WorldModifier* modifier : g_game->getWorldModifiers())
        leadership += modifier->getEntryName() == "WorldModifierLeadershipInvolvementMinimal" ? 1 : 0;
    EXPECT_EQ(leadership, 1) << "there once, added for a file before version 146";

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

namespace
{
// A new object of the bundled entry on level 1, in the Game.
template <class Kind>
Kind* placeObject(const char* entryName, float x)
{
    auto* object = new Kind();
    object->setEntryByName(entryName);
    WorldPosition spot;
    spot.zone = 1;
    spot.x = x;
    spot.y = 30.0f;
    object->setPosition(spot);
    object->setDestination(spot);
    EXPECT_GE(g_game->addEntity(object, 0, false), 0) << entryName;
    return object;
}

// The saved entity of the entry standing at x on level 1, or none.
template <class Kind>
Kind* findObject(const char* entryName, float x)
{
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (Entity* entity = g_game->getEntity(number);
            entity && entity->getEntryName() == entryName && entity->position.zone == 1 && entity->position.x == x)
            return dynamic_cast<Kind*>(entity);
    return nullptr;
}
}

// A joined player's covenant stands in the list after the computer covenants; the world saved then
// names only the computer covenants in its list (a player's covenant comes back with its player),
// and it reads back.
TEST(GameSaveTest, AWorldSavedAfterAPlayersCovenantJoinedReadsBack)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    newWorld(2);
    const int32_t computers = g_game->getCovenantCount();
    ASSERT_GT(computers, 0);
    auto* side = new PlayerCovenant();
    g_game->addCovenant(side);
    side->setDefinitionByName("RacePlayer");

    BitStream saved;
    g_game->writeWorldSave(saved);
    BitStream reading = gameSaveStreamOf(gameSaveBytesOf(saved));
    ASSERT_TRUE(g_game->readWorldSave(reading)) << "no blank covenant block refuses the file";
    EXPECT_EQ(reading.getCursor(), reading.size());
    ASSERT_EQ(g_game->getCovenantCount(), computers);
    for (const Covenant* covenant : g_game->getCovenants())
    {
        ASSERT_NE(dynamic_cast<const ActorCovenant*>(covenant), nullptr);
        EXPECT_NE(covenant->getDefinition(), nullptr) << covenant->covenantIndex;
    }
    EXPECT_TRUE(app.problemLines().empty()) << app.problemLines().front();
}

TEST(GameSaveTest, GatesTorchesAndTriggersComeBackWithTheirState)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    newWorld(0);
    ASSERT_GT(g_world->getLevelCount(), 1);

    Gate* start = placeObject<Gate>("ObjectTeleporterStart", 11.0f);
    Gate* end = placeObject<Gate>("ObjectTeleporterEnd", 12.0f);
    ASSERT_GT(end->entityNumber, start->entityNumber) << "the start's partner is stored after it";
    start->setLinkedGate(end);
    end->setLinkedGate(start);
    start->used = true;
    placeObject<Torch>("ObjectRedTorch", 13.0f)->setLit(false);
    placeObject<Torch>("ObjectBaseTorch", 14.0f);
    Trigger* plate = placeObject<Trigger>("ObjectPressurePlate", 15.0f);
    plate->fire(nullptr);
    ASSERT_TRUE(plate->isTriggered());

    BitStream saved;
    g_game->writeWorldSave(saved);
    saved.rewind();
    ASSERT_TRUE(g_game->readWorldSave(saved));

    Gate* loadedStart = findObject<Gate>("ObjectTeleporterStart", 11.0f);
    Gate* loadedEnd = findObject<Gate>("ObjectTeleporterEnd", 12.0f);
    ASSERT_NE(loadedStart, nullptr);
    ASSERT_NE(loadedEnd, nullptr);
    EXPECT_EQ(loadedStart->gateType, GateType::TeleporterStart);
    EXPECT_TRUE(loadedStart->used);
    EXPECT_FALSE(loadedEnd->used);
    EXPECT_EQ(loadedStart->getLinkedGate(), loadedEnd) << "linked although its partner came later";
    EXPECT_EQ(loadedEnd->getLinkedGate(), loadedStart);
    Torch* red = findObject<Torch>("ObjectRedTorch", 13.0f);
    Torch* plain = findObject<Torch>("ObjectBaseTorch", 14.0f);
    ASSERT_NE(red, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(red->isLit());
    EXPECT_EQ(red->lightFalloff, 0.0f) << "reading refreshes the light";
    EXPECT_TRUE(plain->isLit());
    Trigger* loadedPlate = findObject<Trigger>("ObjectPressurePlate", 15.0f);
    ASSERT_NE(loadedPlate, nullptr);
    EXPECT_TRUE(loadedPlate->isTriggered());
    EXPECT_EQ(loadedPlate->getTriggerName(), "VaultDoor");

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

namespace
{
class GameReferencesTest : public testing_support::RulesFixture
{
};
}

TEST_F(GameReferencesTest, AReferenceToAnEntityStoredLaterIsLinkedOnceAllAreRead)
{
    BitStream ids;
    ids.writeInt(32, 17);
    ids.writeInt(32, -1);
    ids.writeInt(32, 17);
    ids.rewind();
    SafePointer early;
    SafePointer none;
    game->beginDeferredReferences();
    game->readEntityReference(ids, early);
    game->readEntityReference(ids, none);
    EXPECT_EQ(early.get(), nullptr) << "not linked while the entities are read";
    Entity* later = spawn(0, 5.0f, 5.0f);
    later->savedId = 17;
    game->resolveDeferredReferences();
    EXPECT_EQ(early.get(), later);
    EXPECT_EQ(none.get(), nullptr);
    // Outside a load a reference resolves at once.
    SafePointer direct;
    game->readEntityReference(ids, direct);
    EXPECT_EQ(direct.get(), later);
}

namespace
{
// What a resumed captain finds where it left: every level's name and neighbours, and where
// the start gate puts a ship.
std::string levelsAndStart()
{
    std::string text;
    for (int32_t index = 0; index < g_world->getLevelCount(); ++index)
    {
        Level* level = g_world->getLevel(index);
        text += std::to_string(index) + ":" + level->getDisplayName();
        for (int32_t direction = 0; direction < 8; ++direction)
            text += "," + std::to_string(level->getNeighbor(direction));
        text += " ";
    }
    const WorldPosition start = g_game->getStartPosition();
    return text + "start " + std::to_string(start.zone) + " " + std::to_string(start.x) + " " +
           std::to_string(start.y);
}
}

// The world is made again from its seeds on every resume, whatever the random streams went
// through before (the opening screen's game draws from them): the same levels under the same
// numbers, so a saved zone and position lead to the same place.
TEST(GameSaveTest, AWorldReadBackAfterOtherDrawsHasTheSameLevelsUnderTheSameNumbers)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    newWorld(2);
    const std::string made = levelsAndStart();
    BitStream saved;
    g_game->writeWorldSave(saved);
    const std::vector<uint8_t> bytes = gameSaveBytesOf(saved);
    for (const uint32_t state : {7u, 99991u})
    {
        for (int32_t stream = 0; stream < RandomSystem::streamCount; ++stream)
            g_randomSystem->setState(stream, state + static_cast<uint32_t>(stream));
        BitStream reading = gameSaveStreamOf(bytes);
        ASSERT_TRUE(g_game->readWorldSave(reading));
        EXPECT_EQ(levelsAndStart(), made) << "read back after the streams stood at " << state;
    }
    g_game->reset();
    app.quit();
}
