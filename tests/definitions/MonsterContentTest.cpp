// The bundled monster and magic-modifier entries load at start-up without a complaint.

#include "definitions/GameSettings.h"

#include "definitions/Enumerations.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

namespace
{
// Runs the whole program start-up, reads the finished registries through the global settings, then
// quits and searches the log. Where the other monster tests bring their own small data, this one
// depends on the bundled content.
TEST(MonsterContentTest, StartUpLoadsTheBundledMonsters)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);
    const GameSettings& settings = *g_gameSettings;

    // The three counts are exact, so adding or removing a bundled entry means changing the number
    // here, and the message that lists what it includes.
    EXPECT_EQ(settings.monsterArchetypes().size(), 46)
        << "with the tornado, the hive brood, the fighter, covenant civilians, orbital stations and the four civilian kinds on them, the wandering "
           "trader, the town's games keeper and volunteer and the 15 quest NPCs (rescue, escort, delivery, renegade, ghost and third "
           "party of each sex, revenge, thief, recruit)";
    EXPECT_EQ(settings.monsterTypes().size(), 74) << "with the tornado, the baseline actor, the mercenary broker, the "
                                                     "fighter drone, four covenant civilian ships, a station and the four civilian kinds of station, the "
                                                     "town attack's portal, the wandering trader, the volunteer "
                                                     "and one type per quest NPC archetype";
    EXPECT_EQ(settings.magicModifiers().size(), 36)
        << "with the socket, the three relics' modifiers and the curse of cursed captains";
    // Attributes are looked up by class index, so the two registries must have the same length.
    EXPECT_EQ(settings.monsterAttributes().size(), settings.characterClasses().size());

    int uniques = 0;
    for (const auto& type : settings.monsterTypes().records())
    {
        ASSERT_NE(type->archetype, nullptr) << type->getEntry()->name();
        if (type->rarity == MonsterRarity::Unique)
        {
            ++uniques;
            // A unique type has to lead back to a different type, its ordinary version, and carry
            // that version's name; getting itself back would mean that the link was not made.
            EXPECT_NE(type->getBaseVersion(), type.get());
            EXPECT_FALSE(type->baseName.empty());
        }
    }
    EXPECT_EQ(uniques, 2);
    const MonsterType* corsair = settings.findMonsterType("MonsterPirateCorsair");
    ASSERT_NE(corsair, nullptr);
    // Stops the test unless there is exactly one version, because the next line reads the first
    // element.
    ASSERT_EQ(corsair->uniqueVersions.size(), 1u);
    EXPECT_EQ(corsair->uniqueVersions[0]->baseName, "Pirate corsair");
    // A lower bound and not an exact count, unlike the registry sizes above.
    EXPECT_GT(settings.countSpawnableMonsterTypes(10), 4);

    // The names the monsters give resolve against the bundled classes, attachments, chats,
    // formations and planet types.
    const MonsterArchetype* pirate = settings.findMonsterArchetype("ArchetypePirate");
    ASSERT_NE(pirate, nullptr);
    // The same class index selects both the character class and the attributes record, so the
    // checks below also show that the two registries line up.
    const CharacterClass* melee = settings.getCharacterClass(pirate->classIndex);
    ASSERT_NE(melee, nullptr);
    EXPECT_EQ(melee->getEntryName(), "ClassMonsterMelee");
    const MonsterAttributes* attributes = settings.getMonsterAttributes(pirate->classIndex);
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->baseAttributes[0], 14);
    EXPECT_EQ(pirate->attachments.size(), 1u);
    EXPECT_NE(pirate->formation, nullptr);
    EXPECT_EQ(settings.findMonsterArchetype("ArchetypeSentinel")->attachments.size(), 2u);
    EXPECT_EQ(settings.findMonsterArchetype("ArchetypeTrader")->npcChats.size(), 2u);
    EXPECT_NE(settings.findMonsterType("MonsterLivingAsteroid")->planetType, nullptr);

    const MagicModifier* reinforced = settings.findMagicModifierByEntry(g_database->findEntry("MagicReinforced"));
    ASSERT_NE(reinforced, nullptr);
    EXPECT_EQ(reinforced->getStatChange(CharacterStat::Armor, 2), 7);
    // The log is read after the program has quit, so the checks that use the settings all come
    // before this point.
    app.quit();

    const std::string log = app.logText();
    // These are beginnings of messages, so one text covers a family: "Unknown " matches an unknown
    // enumeration name as well as an unknown monster type. On failure the whole log is printed, to
    // show which name was at fault.
    for (const char* complaint : {"Unknown ", "Missing monster archetype", "Couldn't find base"})
        EXPECT_EQ(log.find(complaint), std::string::npos) << complaint << " in\n" << log;
}
}
