// The bundled attack skills hurt what they are fired at: a skill attacks (and deals its damage)
// only when it needs an enemy, hits all enemies or aims at projectiles; an attack skill without
// any of them is performed, costs its power and leaves the enemy unhurt. A new captain's basic
// attack wears a pirate beside it down.
#include "core/DatabaseEntry.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/SkillDefinition.h"
#include "definitions/SkillTree.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Skill.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BundledPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(BundledAttackSkillsTest, EveryAttackSkillAimsAtAnEnemy)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    std::vector<std::string> harmless;
    int attacks = 0;
    for (const auto& record : g_gameSettings->skills().records())
    {
        if (!record)
            continue;
        const SkillDefinitionValues& values = record->getValues();
        if (!values.attack && !values.magicAttack)
            continue;
        ++attacks;
        if (!values.needsEnemy && !values.allEnemies && !(values.targetProjectileMaxSpeed > 0.0f))
            harmless.push_back(record->getEntry() ? record->getEntry()->name() : "?");
    }
    EXPECT_GE(attacks, 5);
    EXPECT_EQ(harmless, std::vector<std::string>());
    app.quit();
}

TEST(BundledAttackSkillsTest, ANewVanguardsBasicAttackHurtsAPirate)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    Player* player = testing_support::playerAtTheFirstPlanet(1000);
    ASSERT_NE(player, nullptr);
    const CharacterClass* characterClass = g_gameSettings->findCharacterClass("ClassVanguard");
    ASSERT_NE(characterClass, nullptr);
    const int32_t index = g_gameSettings->getClassIndexByName("ClassVanguard");
    ASSERT_EQ(g_gameSettings->getCharacterClass(index), characterClass);
    player->setCharacterClass(index, false);
    player->setHullByIndex(characterClass->getStartingHull(), true);
    player->setClassBaseAttributes();
    player->getItems().resizeContainerGroups();
    player->updateStats(false);
    player->giveStartingEquipment();
    player->updateStats(false);
    WorldPosition near = player->position;
    near.x += 5.0f;
    Actor* pirate = g_spawnSystem->spawnMonster(g_gameSettings->findMonsterType("MonsterPirateRaider"), near, -1,
                                                MonsterRarity::Normal, MonsterRarity::Normal);
    ASSERT_NE(pirate, nullptr);
    // The class's skill trees are laid out by the first frame.
    g_game->update(0.1f);
    const Skill* basic = player->findSkillAt(0, 0);
    ASSERT_TRUE(basic && basic->definition);
    ASSERT_TRUE(basic->definition->getValues().basicAttack);

    // The captain targets the pirate (as the client reports an attack on it) and fires a few times,
    // the reuse time and the shot's animation let through between shots; a shot may miss.
    player->setAction(2, static_cast<uint32_t>(pirate->entityNumber));
    const int32_t full = pirate->health;
    for (int shot = 0; shot < 8 && pirate->health == full; ++shot)
    {
        player->setStat(CharacterStat::Power, 100);
        player->useSkillAt(0, 0, pirate);
        for (int step = 0; step < 30; ++step)
            g_game->update(0.1f);
    }
    EXPECT_LT(pirate->health, full) << "eight shots left the pirate unhurt";

    g_game->reset();
    app.quit();
}

// The attack key and a click on an enemy use the first skill of a class's first tree: for every
// class a new character picks (its trees fixed by the class), that skill attacks an enemy. A
// gendered class adds its third tree before its base's two, so a repair skill there made the
// vanguard's attack key repair nobody ("Out of range.").
TEST(BundledAttackSkillsTest, EveryNewCharactersFirstSkillAttacks)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    int offered = 0;
    for (int32_t i = 0; i < g_gameSettings->characterClasses().size(); ++i)
    {
        const CharacterClass* characterClass = g_gameSettings->getCharacterClass(i);
        const DatabaseEntry* entry = characterClass ? characterClass->getEntry() : nullptr;
        if (!entry || !entry->getBool("PlayerClass") || !entry->getBool("OfficialClass") ||
            characterClass->getValues().playerChosenSkillTrees > 0)
            continue;
        ++offered;
        SCOPED_TRACE(entry->name());
        const SkillTree* first = characterClass->getSkillTree(0, nullptr);
        ASSERT_TRUE(first && !first->getSkills().empty() && first->getSkills().front());
        const SkillDefinitionValues& values = first->getSkills().front()->getValues();
        EXPECT_TRUE((values.attack || values.magicAttack) && values.needsEnemy) << values.textureName;
    }
    EXPECT_GE(offered, 4);
    app.quit();
}
