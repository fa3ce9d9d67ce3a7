// The spawn system loaded over a small item world: the Game with its small world and a connected
// player (the item tests' fixture), a "SpawnSystem" entry, plain, weapon, armour, food, crew,
// unique, set, technology, quest and covenant items, two magic-modifier families and a cursed
// one, and money. Tests shape the tables they need from these (the tables are the spawn system's
// own fields). Replay repeats stream 0 draw by draw on a generator of its own, for golden values
// worked out from the rules. Main thread only.
#pragma once

#include "core/RandomSystem.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/objects/ItemGround.h"
#include "tests/server/objects/ItemFixture.h"

#include <string>
#include <vector>

namespace testing_support
{
inline const char* const spawnFixtureEntries = R"(
SpawnSystem { Type Info MaxNormalItemLevel 50 MinLevelSpread 2 MaxLevelSpread 10 MinSetItemLevelSpread 2
              MaxSetItemLevelSpread 6 MinItemDropLevelSpread 1 MaxItemDropLevelSpread 6 ItemNormalLevelSpreadMult 1
              ItemCommonLevelSpreadMult 1 ItemUncommonLevelSpreadMult 0.5 ItemCommonChance 50 ItemUncommonChance 40
              MonsterRareItemChance 1 MonsterRareMinItems 2 MonsterRareMaxItems 3 MonsterRareIncreasedMagicChance 50
              MonsterRareLevelIncrease 1 ExtraSetItemChance 1 TechnologyMinLevelBonus 0 TechnologyMaxLevelBonus 3 }
Defaults { Type Item BaseOnly 1 ItemType Other ItemRequirement None ItemTimer None DurabilityTiedToStat None
           ValueMult 1 MaxStack 1 BaseValue 10 ModifiersAllowed 1 MaxModifiers -1 }
Tolv { Type Covenant Name "$$Tolv$$" }
ModBase { Type MagicModifier BaseOnly 1 MagicRequirement None ItemTypeRequirement Other RequirementsMult 1 }
SharpMods { Base ModBase BaseOnly 1 }
Sharp { Base SharpMods Prefix 1 Name "$$Sharp$$" SpawnChance 5 AvailableAtAllLevels 1 }
LuckMods { Base ModBase BaseOnly 1 }
OfLuck { Base LuckMods Name "$$OfLuck$$" SpawnChance 5 AvailableAtAllLevels 1 }
DoomMods { Base ModBase BaseOnly 1 }
Doom { Base DoomMods Prefix 1 Name "$$Doom$$" Cursed 1 }
Widget { Base Defaults Name "$$Widget$$" ItemLevel 1 SpawnChance 10 AvailableAtMaxLevel 1 }
Plain { Base Defaults Name "$$Plain$$" ItemLevel 1 SpawnChance 10 AvailableAtMaxLevel 1 ModifiersAllowed 0 }
Blade { Base Defaults Name "$$Blade$$" ItemLevel 1 ItemRequirement WeaponSword SpawnChance 10 AvailableAtMaxLevel 1 }
Coat { Base Defaults Name "$$Coat$$" ItemLevel 1 ItemRequirement ArmorCloth SpawnChance 10 AvailableAtMaxLevel 1 }
Bread { Base Defaults Name "$$Bread$$" ItemLevel 1 ItemType Food SpawnChance 10 AvailableAtMaxLevel 1 }
Gadget { Base Defaults Name "$$Gadget$$" ItemLevel 1 CanBeUsedForTech 1 SpawnChance 10 AvailableAtMaxLevel 1 }
Sailor { Base Defaults Name "$$Sailor$$" ItemLevel 1 Crew 1 DurabilityBase 20 SpawnChance 10 AvailableAtMaxLevel 1 }
Note { Base Defaults Name "$$Note$$" ItemLevel 1 OnlySpawnFromKills 1 SpawnChance 10 AvailableAtMaxLevel 1 }
Banner { Base Defaults Name "$$Banner$$" ItemLevel 1 Covenant Tolv SpawnChance 10 AvailableAtMaxLevel 1 }
Relic { Base Defaults Name "$$Relic$$" ItemLevel 1 Unique 1 SpawnChance 10 AvailableAtMaxLevel 1 }
SetPair { Base Defaults BaseOnly 1 Item PairLeft Item PairRight Item PairMissing Item PairHigh }
PairLeft { Base Defaults Name "$$PairLeft$$" ItemLevel 5 Set SetPair SpawnChance 10 AvailableAtMaxLevel 1 }
PairRight { Base Defaults Name "$$PairRight$$" ItemLevel 5 Set SetPair }
PairHigh { Base Defaults Name "$$PairHigh$$" ItemLevel 40 Set SetPair }
ItemTechnology { Base Defaults Name "$$Technology$$" ItemType Technology MaxStack 10 }
Money { Base Defaults Type Money Name "$$Money$$" MaxStack 1000000 }
)";

inline const char* const spawnFixtureSettings = R"(
TileSize 2
GridSize 1
UseCollision 1
LevelTileWidth 4
LevelTileHeight 4
InitDurabilityMin 1
InitDurabilityMax 1
BaseItemTimeOnGround 30
ItemNormalTimeOnGroundMult 1
ItemCommonRandomMagicModifiers 1
ItemUncommonRandomMagicModifiers 2
ItemRareRandomMagicModifiers 3
ItemVeryRareRandomMagicModifiers 2
MinMoneyBase 40
MaxMoneyBase 40
CrewHappinessStart 60
CrewHappinessMax 100
)";

// Stream 0 from a seed, on a generator of its own: the test walks the draws the rules make.
class Replay
{
public:
    explicit Replay(uint32_t seed) : random(0) { random.setState(0, seed); }
    float draw() { return random.nextFloat(0); }
    // A raw step of the state (an item's seed is one).
    void step() { random.nextState(0); }
    void skip(int draws)
    {
        for (int i = 0; i < draws; ++i)
            draw();
    }
    // p > 0 and p above a draw; no draw for p <= 0.
    bool chance(float p) { return p > 0.0f && p > draw(); }
    uint32_t state() const { return random.getState(0); }

private:
    RandomSystem random;
};

class SpawnFixture : public ItemFixture
{
protected:
    SpawnFixture() : savedSpawner(g_spawnSystem) {}
    ~SpawnFixture() override
    {
        // Ground items go with the Game while the spawn system is still the one they knew.
        game->reset();
        g_spawnSystem = savedSpawner;
    }

    void SetUp() override
    {
        startGame(spawnFixtureEntries, spawnFixtureSettings);
        g_spawnSystem = &spawner;
        spawner.load();
    }

    // A table of exactly these entries, each available at every level with its chance.
    void onlyIn(LevelChanceTable& table, std::initializer_list<std::pair<const char*, float>> definitions)
    {
        table.clear();
        for (const auto& [name, chance] : definitions)
        {
            LevelChanceEntry made;
            made.definition = entry(name);
            made.minLevel = 1;
            made.maxLevel = LevelChanceTable::MaxLevel;
            made.chance = chance;
            table.add(made);
        }
    }

    std::vector<std::string> groundNames() const
    {
        std::vector<std::string> names;
        for (const ItemGround* ground : groundItems())
            names.push_back(ground->getItem() && ground->getItem()->getEntry() ? ground->getItem()->getEntry()->name()
                                                                               : "?");
        return names;
    }
    void seed(uint32_t state) { random.setState(0, state); }

    SpawnSystem* savedSpawner;
    SpawnSystem spawner;
};
}
