// The bundled objects as the started game loads them: every "Object" entry makes an entity whose
// use effect, use skill and definition attachments resolve, models without a file yet included,
// and nothing logs a warning or an error.
#include "core/Database.h"
#include "definitions/GameSettings.h"
#include "server/creatures/Skill.h"
#include "server/game/Game.h"
#include "server/objects/Chest.h"
#include "server/objects/Door.h"
#include "server/objects/Entity.h"
#include "server/objects/Projectile.h"
#include "server/objects/Torch.h"
#include "server/objects/Trap.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Starts the whole application, builds entities from the bundled database entries and checks that
// the names written in those entries have become usable pointers. The first two tests walk the
// entries by type and skip the base-only ones; the last breaks a torch and looks for what it
// leaves behind. Entities put into the Game's table are taken out and deleted by the test, and the
// entity count must end where it began. The log's problem lines are read after the application has
// quit, and each one becomes a failure.
TEST(BundledObjectsTest, EveryObjectLoadsQuietly)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    // The opening screen's world already holds its stars and planets.
    const int32_t entitiesBefore = g_game->countEntities();
    int objects = 0;
    for (DatabaseEntry* entry = g_database->findFirstEntryOfType(DatabaseEntryType::Object); entry;
         entry = g_database->findNextEntryOfType(entry))
    {
        if (entry->baseOnly())
            continue;
        ++objects;
        auto* object = new Entity();
        object->setEntry(entry);
        object->initForLevel(-1);
        EXPECT_FALSE(object->modelName.empty()) << entry->name();
        // The comparison works both ways: an entry that names an effect must have a pointer, and
        // one that names none must have null. A misspelled name gives true against false and
        // fails.
        EXPECT_EQ(!entry->getString("UseStatusEffect").empty(), object->useStatusEffect != nullptr) << entry->name();
        EXPECT_EQ(!entry->getString("UseSkill").empty(), object->useSkill != nullptr) << entry->name();
        ASSERT_GE(g_game->addEntity(object, 0, false), 0);
        Entity::addDefinitionAttachments(entry, object);
        std::vector<std::string> attachments;
        // Counts the attachments the entry lists, so that one dropped while loading shows up as a
        // smaller number on the object.
        entry->getStringList("Attachment", attachments, true, false);
        EXPECT_EQ(object->attachments.size(), attachments.size()) << entry->name();
        // The object leaves the table before it is deleted, so the table never holds a pointer to
        // freed memory.
        g_game->removeEntity(object);
        delete object;
    }
    // The lower bound keeps the loop from passing merely because it found no entries.
    EXPECT_GE(objects, 3);
    EXPECT_LE(objects, 60) << "the world objects, the weather's puddles and the allies' beacon";
    EXPECT_EQ(g_game->countEntities(), entitiesBefore);
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

// The bundled chests, doors, projectiles and traps: each entry loads into its class and is set
// up for a level without a warning or an error; every trap's skill and every named projectile,
// beam and chest trap resolves.
TEST(BundledObjectsTest, EveryChestDoorProjectileAndTrapLoadsQuietly)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    const int32_t entitiesBefore = g_game->countEntities();
    // Gathers the entries before they are used, so each type's count can be checked ahead of
    // building anything. The pointers still belong to the database.
    const auto entriesOf = [](DatabaseEntryType type) {
        std::vector<DatabaseEntry*> found;
        for (DatabaseEntry* entry = g_database->findFirstEntryOfType(type); entry;
             entry = g_database->findNextEntryOfType(entry))
            if (!entry->baseOnly())
                found.push_back(entry);
        return found;
    };

    const std::vector<DatabaseEntry*> traps = entriesOf(DatabaseEntryType::Trap);
    EXPECT_GE(traps.size(), 3u);
    for (DatabaseEntry* entry : traps)
    {
        // Setting the entry is enough to resolve the skill, so the trap can live on the stack; it
        // never enters the Game's table and needs no removal.
        Trap trap;
        trap.setEntry(entry);
        EXPECT_NE(trap.trapSkill, nullptr) << entry->name();
    }
    const std::vector<DatabaseEntry*> projectiles = entriesOf(DatabaseEntryType::Projectile);
    EXPECT_GE(projectiles.size(), 5u);
    for (DatabaseEntry* entry : projectiles)
    {
        Projectile projectile;
        projectile.setEntry(entry);
        EXPECT_FALSE(projectile.modelName.empty()) << entry->name();
    }
    const std::vector<DatabaseEntry*> chests = entriesOf(DatabaseEntryType::Chest);
    EXPECT_GE(chests.size(), 12u);
    for (DatabaseEntry* entry : chests)
    {
        auto* chest = new Chest();
        chest->setEntry(entry);
        // The item level is given before the set-up for a level, so it is already in place when
        // initForLevel runs.
        chest->setItemLevel(5);
        chest->initForLevel(-1);
        // Checked in one direction: a chest whose entry names no trap is not required to have a
        // null trapEntry.
        if (!entry->getString("Trap").empty())
        {
            EXPECT_NE(chest->trapEntry, nullptr) << entry->name();
        }
        ASSERT_GE(g_game->addEntity(chest, 0, false), 0);
        g_game->removeEntity(chest);
        delete chest;
    }
    const std::vector<DatabaseEntry*> doors = entriesOf(DatabaseEntryType::Door);
    EXPECT_GE(doors.size(), 5u);
    for (DatabaseEntry* entry : doors)
    {
        auto* door = new Door();
        door->setEntry(entry);
        // Doors join the table before initForLevel, the reverse of the chests' order above. After
        // the set-up a double-wide door must have its other half, and a single one must have none.
        ASSERT_GE(g_game->addEntity(door, 0, false), 0);
        door->initForLevel(-1);
        EXPECT_EQ(door->getOtherHalf() != nullptr, door->doubleWide) << entry->name();
        // The other half is an entity of its own, so it has to be removed and deleted as well.
        // This happens first, while the door that leads to it still exists.
        if (Door* second = door->getOtherHalf())
        {
            g_game->removeEntity(second);
            delete second;
        }
        g_game->removeEntity(door);
        delete door;
    }
    // These chests are looked up by name and type together, so an entry of another type does not
    // satisfy the check.
    for (const char* name : {"ChestBonusNormal", "ChestBonusDecent", "ChestBonusGood", "ChestBonusGreat",
                             "ChestPlanetCache", "ChestPlanetVault", "ChestRewardSmall", "ChestRewardMedium",
                             "ChestDeadBodyUniqueMale", "ChestDeadBodyUniqueFemale", "ChestStatueMale",
                             "ChestStatueFemale", "ChestPersonalGift"})
        EXPECT_NE(Entity::findEntryOfType(name, DatabaseEntryType::Chest), nullptr) << name;
    EXPECT_EQ(g_game->countEntities(), entitiesBefore) << "every object made here is gone again";
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

// The bundled red torch breaks into its bundled remains, broken open where the torch stood; each
// depth's bonus chest names a bundled chest, the great one lying deeper than the good one.
TEST(BundledObjectsTest, TheRedTorchBreaksIntoItsRemainsAndEveryBonusChestIsBundled)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    ASSERT_NE(g_gameSettings, nullptr);
    const GameSettings& s = *g_gameSettings;
    EXPECT_GT(s.bonusChestGoodDepth, 0);
    EXPECT_GT(s.bonusChestGreatDepth, s.bonusChestGoodDepth);
    // The names come from the loaded settings, not from literals, so a changed setting that points
    // at no bundled chest fails here.
    for (const std::string* name :
         {&s.bonusChestNormalName, &s.bonusChestDecentName, &s.bonusChestGoodName, &s.bonusChestGreatName})
        EXPECT_NE(Entity::findEntryOfType(*name, DatabaseEntryType::Chest), nullptr) << *name;

    const int32_t entitiesBefore = g_game->countEntities();
    auto* torch = new Torch();
    torch->setEntryByName("ObjectRedTorch");
    WorldPosition spot;
    spot.zone = 0;
    spot.x = 40.0f;
    spot.y = 40.0f;
    // Position and destination are the same point, so the torch has nowhere to move and the search
    // below can use that point.
    torch->setPosition(spot);
    torch->setDestination(spot);
    ASSERT_GE(g_game->addEntity(torch, 0, false), 0);
    // The break happens within this call: no Game update runs between the hit and the checks. The
    // torch is marked for removal but not yet gone.
    torch->applyDamage(5, nullptr, false, false, false, false, false, false, false, true);
    EXPECT_TRUE(torch->isBeingRemoved());
    std::vector<Entity*> near;
    g_game->findEntitiesInRadius(spot, 0.5f, false, near);
    Chest* remains = nullptr;
    // The search may return other entities at the spot, the torch among them, so the cast picks
    // out the chest. If there were several chests, the last one found would be kept.
    for (Entity* entity : near)
        if (auto* chest = dynamic_cast<Chest*>(entity))
            remains = chest;
    ASSERT_NE(remains, nullptr);
    EXPECT_EQ(remains->getEntry()->name(), "ChestTorchRemains");
    // The remains must already be open, not a closed chest that someone still has to break.
    EXPECT_TRUE(remains->broken);
    g_game->removeEntity(remains);
    delete remains;
    // The torch was only marked for removal, so the test takes it out and deletes it itself. Both
    // it and its remains must be gone for the count to match.
    g_game->removeEntity(torch);
    delete torch;
    EXPECT_EQ(g_game->countEntities(), entitiesBefore);
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
