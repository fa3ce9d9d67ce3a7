// The bundled skills, classes, hulls and the other definitions of this folder load at start-up
// without a single complaint, and every name they give finds its entry.
#include "core/CommandSystem.h"
#include "core/Database.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "model/StatusEffectBase.h"

#include "tests/core/CapturedLog.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace
{
// Loads a fresh record of each bundled entry again and returns what it logged.
template <typename Record>
std::string reloadAll(const DefinitionRegistry<Record>& registry)
{
    CapturedLog log;
    for (const auto& record : registry.records())
    {
        Record again;
        again.setEntry(record->getEntry());
    }
    return log.text();
}
}

TEST(BundledCharacterDefinitionsTest, LoadAtStartUpWithoutErrors)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);
    const GameSettings& settings = *g_gameSettings;

    // The entries of each type in the bundled files, BaseOnly ones left out.
    EXPECT_EQ(settings.skills().size(), 58); // the 55 of skills.gdb, per-level ones among them, and three of traps
    EXPECT_EQ(settings.skillTrees().size(), 7);
    EXPECT_EQ(settings.hulls().size(), 4);
    EXPECT_EQ(settings.characterClasses().size(), 18); // 8 of classes.gdb, 10 of the front end's
    EXPECT_EQ(settings.attachments().size(), 5);
    EXPECT_EQ(settings.npcChats().size(), 17); // 11, three about quests and three about lost planets
    EXPECT_EQ(settings.planetTypes().size(), 5);
    EXPECT_EQ(settings.backgrounds().size(), 5);
    EXPECT_EQ(settings.formations().size(), 2);

    EXPECT_EQ(reloadAll(settings.skills()), "");
    EXPECT_EQ(reloadAll(settings.skillTrees()), "");
    EXPECT_EQ(reloadAll(settings.hulls()), "");
    EXPECT_EQ(reloadAll(settings.characterClasses()), "");
    EXPECT_EQ(reloadAll(settings.attachments()), "");
    EXPECT_EQ(reloadAll(settings.npcChats()), "");
    EXPECT_EQ(reloadAll(settings.planetTypes()), "");
    EXPECT_EQ(reloadAll(settings.backgrounds()), "");
    EXPECT_EQ(reloadAll(settings.formations()), "");

    // Every name a bundled definition gives resolves.
    for (const auto& tree : settings.skillTrees().records())
        for (const SkillDefinition* skill : tree->getSkills())
            EXPECT_NE(skill, nullptr) << tree->getEntry()->name();
    for (const auto& skill : settings.skills().records())
    {
        const DatabaseEntry& entry = *skill->getEntry();
        if (!entry.getString("StatusEffect").empty())
        {
            EXPECT_NE(skill->getStatusEffect()->getEntry(), nullptr) << entry.name();
        }
        if (!entry.getString("PerLevel").empty())
        {
            EXPECT_NE(skill->getPerLevel(), nullptr) << entry.name();
        }
        std::vector<std::string> linked;
        entry.getStringList("Skill", linked, true, false);
        EXPECT_EQ(skill->getSkillList().size(), linked.size()) << entry.name();
    }
    for (const auto& characterClass : settings.characterClasses().records())
    {
        const DatabaseEntry& entry = *characterClass->getEntry();
        std::vector<std::string> trees;
        entry.getStringList("SkillTree", trees, true, false);
        EXPECT_EQ(characterClass->getSkillTrees().size(), trees.size()) << entry.name();
        EXPECT_EQ(characterClass->getStartingHull() >= 0, !entry.getString("StartingHull").empty()) << entry.name();
        EXPECT_EQ(characterClass->getEndingHull() >= 0, !entry.getString("EndingHull").empty()) << entry.name();
        EXPECT_EQ(characterClass->getBaseClassIndex() >= 0, !entry.getString("BaseClass").empty()) << entry.name();
    }
    for (const char* name : {"ClassMonsterGeneric", "ClassMonsterMelee", "ClassMonsterRanged", "ClassMonsterCaster",
                             "ClassMonsterBoss"})
        EXPECT_NE(settings.findCharacterClass(name), nullptr) << name;
    for (const auto& attachment : settings.attachments().records())
    {
        std::vector<std::string> names;
        attachment->getEntry()->getStringList("RandomAttachment", names, true, false);
        EXPECT_EQ(attachment->getRandomAttachments().size(), names.size()) << attachment->getEntry()->name();
    }
    for (const auto& planetType : settings.planetTypes().records())
    {
        const std::string& degrade = planetType->getDegradePlanetType();
        if (!degrade.empty())
        {
            EXPECT_NE(settings.findPlanetType(degrade), nullptr) << degrade;
        }
    }
    // The hulls form one line of upgrades.
    EXPECT_EQ(settings.getHull(0)->nextHull(), settings.getHull(1));
    EXPECT_EQ(settings.getHull(1)->nextHull(), settings.getHull(2));

    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

// A captain's ship moves at its class's base speed: a class a player can pick without one leaves
// the ship where it starts, whatever the player clicks or holds.
TEST(BundledCharacterDefinitionsTest, EveryCaptainsClassGivesTheShipASpeed)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);
    int captainsClasses = 0;
    for (const auto& characterClass : g_gameSettings->characterClasses().records())
    {
        const DatabaseEntry& entry = *characterClass->getEntry();
        if (entry.getInt("PlayerClass") == 0)
            continue;
        ++captainsClasses;
        EXPECT_GT(entry.getInt("BaseSpeed"), 0) << entry.name();
    }
    EXPECT_GE(captainsClasses, 6); // each of the three classes in both genders, and the hybrids
    app.quit();
}

// The menus' stand-in classes (the demonstration player's and the skill-tree screen's fallback)
// have the vanguard's skill trees to show, and neither is ever offered to a new character.
TEST(BundledCharacterDefinitionsTest, TheMenusStandInClassesAreNeverOfferedToANewCharacter)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    const CharacterClass* vanguard = g_gameSettings->findCharacterClass("ClassVanguard");
    ASSERT_NE(vanguard, nullptr);
    for (const char* name : {"ClassFake", "ClassWarrior"})
    {
        const CharacterClass* standIn = g_gameSettings->findCharacterClass(name);
        ASSERT_NE(standIn, nullptr) << name;
        EXPECT_GT(standIn->getSkillTreeCount(), 0) << name;
        EXPECT_EQ(standIn->getSkillTreeCount(), vanguard->getSkillTreeCount()) << name;
    }
    for (const char* listName : {"getClassNames", "getUserClassNames"})
    {
        std::vector<InfoRow> rows;
        g_commandSystem->fillList(rows, listName);
        if (std::string_view(listName) == "getClassNames")
        {
            EXPECT_GE(rows.size(), 4u) << "the captains' classes are offered";
        }
        for (const InfoRow& row : rows)
        {
            EXPECT_NE(row.value, "ClassFake") << listName;
            EXPECT_NE(row.value, "ClassWarrior") << listName;
        }
    }
    app.quit();
}
