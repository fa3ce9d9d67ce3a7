// What projectile, trap and chest tests share: a combat system that records every blow it is asked
// to deal (and deals it to the victim's health), and a spawn system that answers trap tables and
// counts the loot it is asked for. Installed for the test's life. Main thread only.
#pragma once

#include "model/DamageList.h"
#include "server/creatures/CombatSystem.h"
#include "tests/server/objects/EntityFixture.h"

#include <string>
#include <vector>

namespace testing_support
{
class RecordingCombat : public CombatSystem
{
public:
    struct Blow
    {
        Entity* attacker = nullptr;
        Entity* victim = nullptr;
        float minDamage = 0.0f; // the list's first entry
        float maxDamage = 0.0f;
        bool rolled = false;    // with a hit roll
        bool constant = false;
    };

    int32_t attack(Entity* attacker, Entity* victim, Skill*, bool, const DamageList& damage) override
    {
        return record(attacker, victim, damage, true, false);
    }
    int32_t dealDamage(Entity* attacker, Entity* victim, const DamageList& damage, bool constant, bool, Skill*,
                       bool) override
    {
        return record(attacker, victim, damage, false, constant);
    }

    std::vector<Blow> blows;
    int32_t dealt = 10; // what each blow answers and takes from the victim's health

private:
    int32_t record(Entity* attacker, Entity* victim, const DamageList& damage, bool rolled, bool constant)
    {
        Blow blow{attacker, victim, 0.0f, 0.0f, rolled, constant};
        if (!damage.getEntries().empty())
        {
            blow.minDamage = damage.getEntries().front().minDamage;
            blow.maxDamage = damage.getEntries().front().maxDamage;
        }
        blows.push_back(blow);
        if (victim)
            victim->health -= dealt;
        return dealt;
    }
};

class LootSpawner : public FixtureSpawner
{
public:
    DatabaseEntry* randomTrapForLevel(int32_t level) override
    {
        trapLevels.push_back(level);
        return trapTable;
    }
    int32_t rollDropCount(int32_t minimum, int32_t, int32_t) override { return minimum; }
    void dropMoneyAt(int32_t bonus, int32_t level, const WorldPosition&) override
    {
        gifts.push_back("gold " + std::to_string(bonus) + " " + std::to_string(level));
    }
    int32_t fillChest(Chest*, int32_t, int32_t, int32_t, float breakChance) override
    {
        gifts.push_back("fill " + std::to_string(breakChance));
        return filled;
    }

    DatabaseEntry* trapTable = nullptr; // what every trap table answers
    int32_t filled = 1;                 // the number of items fillChest makes
    std::vector<int32_t> trapLevels;
    std::vector<std::string> gifts;
};

class ProjectileFixture : public EntityFixture
{
protected:
    ProjectileFixture() : savedCombat(g_combatSystem), savedLootSpawner(g_spawnSystem)
    {
        g_combatSystem = &combat;
        g_spawnSystem = &loot;
    }
    ~ProjectileFixture() override
    {
        game->reset();
        g_spawnSystem = savedLootSpawner;
        g_combatSystem = savedCombat;
    }

    // A living creature at the place with health to lose.
    TestEntity* creature(int32_t zone, float x, float y, int32_t healthPoints = 100)
    {
        TestEntity* made = spawn(zone, x, y);
        made->maxHealth = healthPoints;
        made->health = healthPoints;
        return made;
    }
    // An owner that may attack the victims and counts them as enemies.
    static void makeEnemies(TestEntity* owner, std::initializer_list<TestEntity*> victims)
    {
        for (TestEntity* victim : victims)
        {
            owner->enemies.insert(victim);
            owner->attackable.insert(victim);
        }
    }
    // Runs the projectile's update count times, dt seconds each.
    static void fly(Entity* projectile, int count, float dt)
    {
        for (int i = 0; i < count; ++i)
            projectile->update(dt);
    }
    bool deletePending(const Entity* entity) const
    {
        return game->findDelayedEvent(Entity::deleteEvent(), entity) != nullptr;
    }

    CombatSystem* savedCombat;
    SpawnSystem* savedLootSpawner;
    RecordingCombat combat;
    LootSpawner loot;
};
}
