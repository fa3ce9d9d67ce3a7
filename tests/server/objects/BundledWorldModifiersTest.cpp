// The bundled world modifiers and the Game's own settings as the started game reads them: the
// thirteen modifiers that the new-game options add by name exist, every modifier's lists pair up
// and name entries that exist, random picks find candidates, and the "GameSystem" entry gives a
// start position per computer covenant and parallel item-effect lists; nothing logs a warning or
// an error.
#include "core/Database.h"
#include "core/SmallHelpers.h"
#include "definitions/GameSettings.h"
#include "server/game/Game.h"
#include "server/objects/WorldModifier.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Starts the whole application on its bundled data, then checks the modifiers named by the
// new-game options, builds every usable modifier entry in the database, and looks at the tunables
// the running game has read. The checks need the started app because they read the globals g_game,
// g_database and g_gameSettings. Quitting comes before the last loop, so problems logged while
// shutting down fail the test as well.
TEST(BundledWorldModifiersTest, ModifiersAndTheGameSettingsLoadQuietly)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);

    const char* const optionModifiers[] = {
        "WorldModifierVerySlowPace", "WorldModifierSlowPace", "WorldModifierNormalPace",
        "WorldModifierFastPace", "WorldModifierVeryFastPace", "WorldModifierSlowNpcPace",
        "WorldModifierNormalNpcPace", "WorldModifierFastNpcPace", "WorldModifierDangerousMonsters",
        "WorldModifierLeadershipInvolvementMinimal", "WorldModifierLeadershipInvolvementLight",
        "WorldModifierLeadershipInvolvementMedium", "WorldModifierLeadershipInvolvementHeavy",
    };
    for (const char* name : optionModifiers)
    {
        EXPECT_TRUE(g_game->canAddWorldModifier(name)) << name;
        const DatabaseEntry* entry = g_database->findEntry(name);
        // An assertion rather than an expectation, because the next line reads through the
        // pointer.
        ASSERT_NE(entry, nullptr) << name;
        // World and Level count as drawing weights here: an entry with neither can enter a game by
        // name but is left out of the random picks counted below.
        EXPECT_EQ(entry->getInt("World") + entry->getInt("Level"), 0) << name << " is never drawn";
    }

    int drawn = 0;
    for (DatabaseEntry* entry = g_database->findFirstEntryOfType(DatabaseEntryType::WorldModifier); entry;
         entry = g_database->findNextEntryOfType(entry))
    {
        // Base-only entries exist to be inherited from, so no modifier is made of them.
        if (entry->baseOnly())
            continue;
        // The vector holds the single modifier so that deleteAllPointers can free it at the end of
        // the pass.
        std::vector<WorldModifier*> made{WorldModifier::create(entry)};
        const WorldModifier& modifier = *made[0];
        EXPECT_FALSE(entry->getString("Name").empty()) << entry->name();
        std::vector<std::string> listed;
        // The raw list is read again from the entry, so a name that the modifier dropped while
        // loading shows up as a difference in size.
        entry->getStringList("MonsterArchetype", listed, true, false);
        EXPECT_EQ(modifier.monsterArchetypes.size(), listed.size()) << entry->name();
        for (const std::string& name : modifier.monsterArchetypes)
            EXPECT_NE(g_gameSettings->findMonsterArchetype(name), nullptr) << entry->name() << " " << name;
        for (const auto* list : {&modifier.objectTypes, &modifier.ambientObjects, &modifier.enhancements})
            for (const DatabaseEntry* named : *list)
                EXPECT_NE(named, nullptr) << entry->name();
        for (const auto* names : {&modifier.questTypes, &modifier.eventTypes})
            for (const std::string& name : *names)
                EXPECT_NE(g_database->findEntry(name), nullptr) << entry->name() << " " << name;
        if (entry->getInt("World") != 0 || entry->getInt("Level") != 0)
            ++drawn;
        deleteAllPointers(made);
    }
    // Bounds on the bundled data: adding or removing a drawn modifier beyond 3 to 5 means changing
    // these lines too.
    EXPECT_GE(drawn, 3);
    EXPECT_LE(drawn, 5);

    const GameTunables& tunables = g_game->getTunables();
    // Each computer covenant needs its own start position; spare positions are allowed.
    EXPECT_GE(static_cast<int32_t>(tunables.covenantPositions.size()), g_gameSettings->maxAiCovenants);
    EXPECT_GT(tunables.spawnSteps, 0);
    EXPECT_GT(tunables.createQuestTries, 0);
    EXPECT_GT(tunables.purgeEntitiesThreshold, 0.0f);
    EXPECT_FALSE(tunables.itemEffectSlots.empty());
    EXPECT_EQ(tunables.itemEffectModifiers.size(), tunables.itemEffectSlots.size());
    EXPECT_EQ(tunables.itemEffectStatusEffects.size(), tunables.itemEffectSlots.size());
    EXPECT_EQ(tunables.itemEffectBatches.size(), tunables.itemEffectSlots.size());
    for (size_t i = 0; i < tunables.itemEffectSlots.size(); ++i)
    {
        EXPECT_NE(tunables.itemEffectModifiers[i], nullptr) << i;
        EXPECT_NE(tunables.itemEffectStatusEffects[i], nullptr) << i;
    }

    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
