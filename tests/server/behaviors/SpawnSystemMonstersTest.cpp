/*
 * Checks how the spawn system rolls rarities, builds and places monsters, fills spawn groups and
 * picks random positions. The fixture loads a small definition set, gives four levels one shared
 * area and points the global world at its own. Several tests copy or reset the state of a random
 * stream and replay the draws next to the real call, so the number and order of draws are part of
 * what they pin down. Monsters that a test creates without placing are deleted by that test, while
 * the group test takes its actors back out of the game's entity table.
 */
#include "core/RandomSystem.h"
#include "tests/server/creatures/ActorFixture.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// The spawn settings (half Minor; of the rest, plain below 50, Major from 50) and an area whose
// rarity chances fall with the rarity, higher at night, planets' separate.
const char* const spawnDefinitions = R"(
SpawnSystem
{
	Type				Info
	MonsterEnchantmentNormalChance	50
	MonsterEnchantmentMajorChance	50
	MonsterRareMinLevel		4
	MonsterVeryRareMinLevel		6
}

AreaMonsters
{
	Type				Area
	RandomLevelGenerator		Normal
	MonsterChanceCommon		0.9
	MonsterChanceUncommon		0.6
	MonsterChanceRare		0.5
	MonsterChanceVeryRare		0.4
	MonsterChanceUnique		0.3
	MonsterNightChanceCommon	1
	MonsterNightChanceUncommon	1
	MonsterNightChanceRare		1
	MonsterNightChanceVeryRare	1
	MonsterNightChanceUnique	1
}

GroupOfTwo
{
	Type				Info
	MonstersMin			2
	MonstersMax			2
	MonstersRarity			Normal
}

MonsterGroupBrute
{
	Type				MonsterType
	Archetype			ArchetypeBrute
	Name				"$$MonsterBrute$$"
	MinLevel			1
	MaxLevel			20
	SpawnChance			1
}

MonsterGroupLurker
{
	Type				MonsterType
	Archetype			ArchetypeLurker
	Name				"$$MonsterLurker$$"
	MinLevel			1
	MaxLevel			20
	SpawnChance			1
}
)";

class SpawnSystemMonstersTest : public testing_support::ActorFixture
{
protected:
    // The old global world is saved in the initializer list, before the body replaces it, so the
    // destructor can put it back.
    SpawnSystemMonstersTest() : ActorFixture(spawnDefinitions), savedWorld(g_world)
    {
        spawner.load();
        area.load(entry("AreaMonsters"));
        // Levels 0 to 3 share one area, so rarity chances are the same on each of them and only
        // monsterLevel sets them apart. Index 9, used further down, therefore has no level.
        for (int i = 0; i < 4; ++i)
            world.appendLevel(std::make_unique<Level>())->area = &area;
        g_world = &world;
    }
    ~SpawnSystemMonstersTest() override
    {
        // The game is reset while g_world still points at this fixture's world; the members
        // themselves are destroyed only after this body has run.
        game->reset();
        g_world = savedWorld;
    }

    // The const_cast only lets this const helper call entry(); the effects are counted by their
    // definition entry.
    int32_t count(const Actor& actor, const char* definition) const
    {
        return actor.countStatusEffectsOfDefinition(const_cast<SpawnSystemMonstersTest*>(this)->entry(definition));
    }
    // Which enhancement a monster gets is random, so the tests check the sum over the candidates.
    // The EnhancementRarity effects are left out here and counted on their own.
    int32_t randomEnhancements(const Actor& actor) const
    {
        return count(actor, "EnhancementMinorSpikes") + count(actor, "EnhancementMajorFury") +
               count(actor, "EnhancementPlainArmour") + count(actor, "EnhancementNpcCharm");
    }

    // Levels of 4 x 4 blocks of 4 x 4 tiles.
    void useBlocksOfFourTiles()
    {
        // These values must agree with each other: 16 tiles per level over 4 per block gives 4
        // blocks across and down, hence 16 blocks, and the widths are the same tile counts times
        // tileSize.
        settings.blockTileWidth = settings.blockTileHeight = 4;
        settings.levelTileWidth = settings.levelTileHeight = 16;
        settings.blocksAcross = settings.blocksDown = 4;
        settings.blockCount = 16;
        settings.blockWidth = settings.blockHeight = 4.0f * settings.tileSize;
        settings.levelWidth = settings.levelHeight = 16.0f * settings.tileSize;
    }

    World* savedWorld;
    // Declared before world and so destroyed after it, because the levels in world keep a plain
    // pointer to this area.
    AreaDefinition area;
    World world;
};

// The climb replayed on the stream: each rarity above the start is reached while its chance
// beats the next draw and the level's monster level allows it.
TEST_F(SpawnSystemMonstersTest, RarityClimbsWhileTheDrawsPass)
{
    struct Case
    {
        const char* name;
        int32_t monsterLevel;
        int32_t start;
        int32_t max;
        bool night;
        std::vector<float> chances; // by rarity 1.. as the area gives them
    };
    // Traced by the minimum levels: at monster level 5, rarity 3 (needs 4) is reached and rarity 4
    // (needs 6) is refused, giving 3. At monster level 3 the climb from 1 reaches 2 and stops
    // before 3.
    const Case cases[] = {
        {"day, up to Unique", 20, 0, 5, false, {0.9f, 0.6f, 0.5f, 0.4f, 0.3f}},
        {"night chances of 1 always climb to the maximum", 20, 0, 4, true, {1, 1, 1, 1, 1}},
        {"a monster level of 5 stops below VeryRare", 5, 0, 7, true, {1, 1, 1, 1, 1}},
        {"a level of 3 stops below Rare", 3, 1, 7, true, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        world.getLevel(1)->monsterLevel = c.monsterLevel;
        // No clock is set here: a sunrise start of 30 goes with the cases that expect the night
        // chances, and 0 with those that expect the day chances.
        settings.sunriseStart = c.night ? 30 : 0;
        settings.sunsetEnd = 24;
        // Indexed by rarity; the 4 and 6 repeat MonsterRareMinLevel and MonsterVeryRareMinLevel
        // from the definitions above and must change with them.
        const int32_t minLevels[] = {0, 0, 0, 4, 6, 0, 0, 0};
        RandomSystem replay;
        // Copied before the real roll, so both start from the same point in the stream; each later
        // case goes on from where the previous roll left it.
        replay.setState(0, random.getState(0));
        int32_t expected = c.start;
        for (int32_t r = c.start + 1; r <= c.max; ++r)
        {
            // Tested before the draw: a rarity refused by level uses up no random number, which
            // the state comparison below depends on.
            if (c.monsterLevel < minLevels[r])
                break;
            const float x = replay.nextFloat(0);
            // Index 0 holds the chance of rarity 1. Past the end of the list the chance is 0,
            // which takes one draw and ends the climb.
            const float chance = r - 1 < static_cast<int32_t>(c.chances.size()) ? c.chances[r - 1] : 0.0f;
            // The comparison is strict, so a draw equal to the chance stops. By day, draws of 0.3,
            // 0.5 and 0.7 pass 0.9 and 0.6 but fail 0.5, leaving rarity 2.
            if (!(chance > x))
                break;
            expected = r;
        }
        EXPECT_EQ(spawner.rollMonsterRarity(c.start, 1, type("MonsterBrute"), c.max), expected) << c.name;
        EXPECT_EQ(random.getState(0), replay.getState(0)) << c.name << ": the draws are exactly those";
    }
    // Even a start of 2 is dropped to Normal for this type.
    EXPECT_EQ(spawner.rollMonsterRarity(2, 1, type("MonsterSleeper"), 7), MonsterRarity::Normal)
        << "AlwaysNormalRarity";
}

TEST_F(SpawnSystemMonstersTest, ARareMonsterGetsOneEnhancementAndARareNpcThree)
{
    Actor* rare = spawner.createMonster(type("MonsterBrute"), MonsterRarity::Rare, 5, false, false, false, 1);
    ASSERT_NE(rare, nullptr);
    EXPECT_EQ(rare->rarity, MonsterRarity::Rare);
    EXPECT_EQ(count(*rare, "EnhancementRarityRare"), 1);
    EXPECT_EQ(randomEnhancements(*rare), 1);

    Actor* npc = spawner.createMonster(type("MonsterTownsman"), MonsterRarity::Rare, 5, false, false, false, 1);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(count(*npc, "EnhancementRarityRare"), 0) << "no rarity effect on an NPC";
    EXPECT_EQ(count(*npc, "EnhancementNpcCharm"), 3);

    // The fifth argument is the one that differs from the calls above; it suppresses the random
    // enhancements although the rarity asked for is still Rare.
    Actor* plain = spawner.createMonster(type("MonsterBrute"), MonsterRarity::Rare, 5, false, true, false, 1);
    EXPECT_EQ(randomEnhancements(*plain), 0) << "noEnhancements";
    // These monsters were created but not placed, so the test still owns them.
    delete rare;
    delete npc;
    delete plain;
}

TEST_F(SpawnSystemMonstersTest, LegendAndUniqueRollsFallBackToTheVersionsThereAre)
{
    // The fallback changes the type as well as the rarity: asking for a Legend brute yields
    // MonsterBruteKing, which carries the Unique effect and none of the random enhancements.
    Actor* legend = spawner.createMonster(type("MonsterBrute"), MonsterRarity::Legend, 5, false, false, false, 1);
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->monsterType, type("MonsterBruteKing")) << "no legend version: the unique one";
    EXPECT_EQ(legend->rarity, MonsterRarity::Unique);
    EXPECT_EQ(count(*legend, "EnhancementRarityUnique"), 1);
    EXPECT_EQ(randomEnhancements(*legend), 0);

    // With neither version to fall back on, the type stays the same and the rarity drops to
    // VeryRare, which brings two random enhancements.
    Actor* veryRare =
        spawner.createMonster(type("MonsterBruteRaider"), MonsterRarity::Legend, 5, false, false, false, 1);
    ASSERT_NE(veryRare, nullptr);
    EXPECT_EQ(veryRare->monsterType, type("MonsterBruteRaider")) << "no unique version either";
    EXPECT_EQ(veryRare->rarity, MonsterRarity::VeryRare);
    EXPECT_EQ(count(*veryRare, "EnhancementRarityVeryRare"), 1);
    EXPECT_EQ(randomEnhancements(*veryRare), 2);

    EXPECT_EQ(spawner.createMonster(nullptr, 0, 1, false, false, false, 1), nullptr);
    delete legend;
    delete veryRare;
}

// A quest's creature rolls its rarity from Normal at most to the rarity its quest allows: with
// every night chance 1 the roll climbs to that bound (Unique the highest the area gives, which
// takes the type's unique version); a negative bound reads as Normal.
TEST_F(SpawnSystemMonstersTest, AQuestCreatureRollsItsRarityUpToItsQuestsBound)
{
    // A monster level of 20 clears both minimum levels, 4 and 6, so only the bound and the area's
    // chances can end the climb.
    world.getLevel(1)->monsterLevel = 20;
    settings.sunriseStart = 30;
    settings.sunsetEnd = 24;
    struct Case
    {
        int32_t bound;
        int32_t rarity;
        const char* type;
    };
    const Case cases[] = {
        {MonsterRarity::Normal, MonsterRarity::Normal, "MonsterBrute"},
        {MonsterRarity::VeryRare, MonsterRarity::VeryRare, "MonsterBrute"},
        {MonsterRarity::Boss, MonsterRarity::Unique, "MonsterBruteKing"},
        {-1, MonsterRarity::Normal, "MonsterBrute"},
    };
    for (const Case& c : cases)
    {
        // A fresh variable for each case, so that the block passed in is -1 whatever an earlier
        // call did with it.
        int32_t block = -1;
        Actor* made = game->spawnMonsterOnLevel(entry("MonsterBrute"), 1, block, 5, c.bound);
        ASSERT_NE(made, nullptr) << c.bound;
        EXPECT_EQ(made->rarity, c.rarity) << c.bound;
        EXPECT_EQ(made->monsterType, type(c.type)) << c.bound;
    }
}

TEST_F(SpawnSystemMonstersTest, PlacingAddsTheMonsterAtItsHomeAndKeepsThePositionOfAnUnbuiltLevel)
{
    Actor* placed = spawner.createMonster(type("MonsterBrute"), 0, 3, false, false, false, 2);
    ASSERT_TRUE(spawner.placeMonster(at(2, 10.0f, 10.0f), placed, nullptr, false));
    // A number of 0 or more shows that the monster has a place in the game's entity table.
    EXPECT_GE(placed->entityNumber, 0);
    ASSERT_TRUE(placed->hasHome());
    WorldPosition home;
    placed->getHomePosition(home);
    // Home is compared with the monster's final position, not with the requested (10, 10), so the
    // check also holds if placing moved it.
    EXPECT_EQ(positionDistance(home, placed->position), 0.0f);

    Actor* unbuilt = spawner.createMonster(type("MonsterBrute"), 0, 3, false, false, false, 3);
    // Both coordinates are fractional, so rounding to whole units would show, and both are exact
    // as floats, which makes the exact comparison valid.
    ASSERT_TRUE(spawner.placeMonster(at(3, 7.25f, 9.5f), unbuilt, nullptr, false));
    EXPECT_EQ(unbuilt->position.x, 7.25f) << "a level that is not built takes the position unchanged";
    EXPECT_EQ(unbuilt->position.y, 9.5f);
}
}

namespace
{
// The actors on a level, taken out of the Game.
std::vector<std::unique_ptr<Actor>> takeActorsOf(Game& game, int32_t zone)
{
    // Each actor is removed from the game before a unique_ptr takes it, so it has one owner at a
    // time. The dynamic_cast also skips empty slots and other entities, and the level holds no
    // actors afterwards.
    std::vector<std::unique_ptr<Actor>> taken;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (auto* actor = dynamic_cast<Actor*>(game.getEntity(number)); actor && actor->position.zone == zone)
        {
            game.removeEntity(actor);
            taken.emplace_back(actor);
        }
    return taken;
}
}

// A spawn group of "MonstersMin" and "MonstersMax" 2: two monsters of the one type the level drew
// for the whole group, inside the block; the draw differs between groups. A group whose level does
// not exist brings nobody.
TEST_F(SpawnSystemMonstersTest, AGroupOfTwoMonstersIsOfOneTypeInsideTheBlock)
{
    useBlocksOfFourTiles();
    Level& level = *world.getLevel(1);
    level.monsterLevel = 5;
    level.addMonsterType(const_cast<MonsterType*>(type("MonsterGroupBrute")));
    level.addMonsterType(const_cast<MonsterType*>(type("MonsterGroupLurker")));
    const DatabaseEntry& group = *entry("GroupOfTwo");
    // The block's lower corner: two blocks across and one down, which is 8 and 4 tiles, inside the
    // level of 4 x 4 blocks.
    const WorldPosition origin = at(1, 2.0f * g_gameSettings->blockWidth, g_gameSettings->blockHeight);
    std::set<const MonsterType*> drawn;
    for (uint32_t seed = 1; seed <= 12; ++seed)
    {
        g_randomSystem->setState(0, seed);
        spawner.spawnGroup(group, origin, 1);
        // The vector frees the pair at the end of each round, so the next count starts from an
        // empty level.
        const std::vector<std::unique_ptr<Actor>> made = takeActorsOf(*game, 1);
        ASSERT_EQ(made.size(), 2u) << seed;
        EXPECT_EQ(made[0]->monsterType, made[1]->monsterType) << seed;
        drawn.insert(made[0]->monsterType);
        for (const auto& actor : made)
        {
            EXPECT_GE(actor->position.x, origin.x) << seed;
            EXPECT_LE(actor->position.x, origin.x + g_gameSettings->blockWidth) << seed;
            EXPECT_GE(actor->position.y, origin.y) << seed;
            EXPECT_LE(actor->position.y, origin.y + g_gameSettings->blockHeight) << seed;
        }
    }
    // Relies on the twelve fixed seeds bringing up both types at least once.
    EXPECT_EQ(drawn.size(), 2u) << "each group draws its own type";

    spawner.spawnGroup(group, at(9, 0.0f, 0.0f), 1);
    EXPECT_TRUE(takeActorsOf(*game, 9).empty());
}

// Up to ten positions of the level are drawn: the first allowed one is taken, and where none is
// allowed (all of level 0 inside the start's safe zone) the tenth, replayed on the stream.
TEST_F(SpawnSystemMonstersTest, ARandomSpawnPositionIsTheFirstAllowedOrElseTheTenthDrawn)
{
    // Draws from the same global streams as the call under test, so the streams must be seeded
    // again before each replay and each real call.
    const auto replay = [this](int32_t levelIndex, int32_t draws) {
        WorldPosition last;
        for (int32_t i = 0; i < draws; ++i)
            last = world.getLevel(levelIndex)->randomPosition();
        return last;
    };
    // Both streams are reset, so the positions repeat whichever of the two they draw from.
    const auto seed = [] {
        g_randomSystem->setState(0, 99u);
        g_randomSystem->setState(1, 4711u);
    };
    useBlocksOfFourTiles();
    // A radius this large covers the whole of level 0, so every position drawn there is refused.
    g_gameSettings->safeZoneDistance = 1.0e9f;

    seed();
    const WorldPosition tenth = replay(0, 10);
    // Shows that the ninth and tenth positions differ; otherwise stopping one draw early would go
    // unnoticed.
    const WorldPosition ninth = [&] {
        seed();
        return replay(0, 9);
    }();
    ASSERT_FALSE(WorldPosition::equals(tenth, ninth)) << "the draws differ";
    seed();
    EXPECT_TRUE(WorldPosition::equals(spawner.randomSpawnPosition(0), tenth));

    seed();
    const WorldPosition first = replay(1, 1);
    seed();
    EXPECT_TRUE(WorldPosition::equals(spawner.randomSpawnPosition(1), first)) << "outside level 0 the first is allowed";
}
