// The world's answers about places and levels: coordinates carried across level borders, solid
// and sight cells (off the world everything is solid; without UseCollision nothing is, though
// walls still block sight), the cells around a point within a radius, the fixed answers for any
// index outside the level list, the level chosen for a monster level, gate objects, and the time
// ratings with their tooltip and the areas' traps and music.
#include "core/TimeSpan.h"
#include "core/UserVarSystem.h"
#include "tests/world/PlayFixture.h"
#include "world/AreaDefinition.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using testing_support::PlayFixture;

namespace
{
// WorldUntimed leaves out the great time on purpose, and AreaQuiet has neither music, traps nor
// gate names, so the tests can see what is answered when a key is missing. AreaWild's offsets of
// -1 and 1 let a level of monster level 5 cover 4 to 6. AreaQuiet and AreaHidden reach 5 levels
// upwards, yet one has no monster chance and the other is secret.
const char* const queryEntries = R"(
WorldTimed
{
	Type	Info
	WorldSize	SizePlay
	GreatTimeInSeconds	100
	GreatTimeScoreMult	1.5
	GoodTimeInSeconds	200
	GoodTimeScoreMult	1.25
	MusicName	"Music/world.ogg"
	BeginningQuest	QuestFirst
	BeginningQuestCovenant	CovenantFirst
	PlayerStatusEffect	EffectFirst
}
WorldUntimed
{
	Type	Info
	WorldSize	SizePlay
	GoodTimeInSeconds	200
	GoodTimeScoreMult	1.25
}
AreaWild
{
	Type	Area
	MonsterChancePerBlock	0.3
	MinMonsterLevelOffset	-1
	MaxMonsterLevelOffset	1
	TrapsAllowed	1
	MusicName	"Music/wild.ogg"
	EntranceGateName	ObjectEntrance
	DownGateName	ObjectDown
	UpGateName	ObjectUp
}
AreaQuiet
{
	Type	Area
	MonsterChancePerBlock	0
	MaxMonsterLevelOffset	5
}
AreaHidden
{
	Type	Area
	MonsterChancePerBlock	0.3
	MaxMonsterLevelOffset	5
	SecretLevel	1
}
)";

// Google Test builds a new fixture object for each test, so levels, links and settings made
// through it in one test are not carried by the object into the next. The world starts as
// WorldTimed; a test that needs other times generates again.
class WorldQueryTest : public PlayFixture
{
protected:
    WorldQueryTest()
    {
        // The entry text has to be handed over before the loads below, which look their areas up
        // by name in g_database.
        start(queryEntries, "WorldTimed");
        wild.load(g_database->findEntry("AreaWild"));
        quiet.load(g_database->findEntry("AreaQuiet"));
        hidden.load(g_database->findEntry("AreaHidden"));
    }

    // Tests pass the addresses of these members to addLevel and compare levels by the areas' entry
    // pointers, so they are members of the fixture and not locals of the constructor.
    AreaDefinition wild;
    AreaDefinition quiet;
    AreaDefinition hidden;
};

// Wraps the setter so that a time can be written inside an expectation.
TimeSpan seconds(float value)
{
    TimeSpan time;
    time.setSeconds(value);
    return time;
}
}

TEST_F(WorldQueryTest, CoordinatesAreCarriedIntoTheNeighbouringLevel)
{
    // Levels are numbered row by row: 3 lies west of level 4, 5 east, 1 at smaller y and 7 at
    // larger y.
    makeGrid(3, 3); // level 4 in the middle; 16 x 16 tiles, 32 x 32 grid cells a level
    struct Case
    {
        int32_t level, x, y;
        LevelCoordinates tile;
    };
    // Each axis is carried on its own. Tile (-1, 16) of level 4 goes west to level 3 with x = 15,
    // then on to level 6 with y = 0. Where there is no neighbour the level becomes -1 but the
    // coordinate is still wrapped, as in {0, -1, 5}; starting from level -1 leaves the coordinates
    // as they were.
    const Case cases[] = {
        {4, 5, 7, {4, 5, 7}},     {4, -1, 5, {3, 15, 5}},   {4, 16, 5, {5, 0, 5}},   {4, 5, -1, {1, 5, 15}},
        {4, 5, 16, {7, 5, 0}},    {4, -1, 16, {6, 15, 0}},  {4, 16, 16, {8, 0, 0}},  {4, 16, -1, {2, 0, 15}},
        {4, -1, -1, {0, 15, 15}}, {0, -1, 5, {-1, 15, 5}},  {-1, 3, 3, {-1, 3, 3}},
    };
    for (const Case& c : cases)
    {
        const LevelCoordinates tile = world.wrapTileCoordinates(c.level, c.x, c.y);
        EXPECT_EQ(tile.level, c.tile.level) << c.level << ": " << c.x << ", " << c.y;
        EXPECT_EQ(tile.x, c.tile.x) << c.level << ": " << c.x << ", " << c.y;
        EXPECT_EQ(tile.y, c.tile.y) << c.level << ": " << c.x << ", " << c.y;
    }
    // The same carrying with 32 cells a side: x = 32 is the first column of the level to the east,
    // y = -1 the last row of the one before it, which together is level 2.
    const LevelCoordinates cell = world.wrapGridCoordinates(4, 32, -1);
    EXPECT_EQ(cell.level, 2);
    EXPECT_EQ(cell.x, 0);
    EXPECT_EQ(cell.y, 31);

    // Tiles of 2 units, blocks of 8 units, four blocks across.
    const LevelCoordinates tile = World::tileOfPosition(place(4, 5.9f, 4.1f));
    // Divisions round down: 5.9 / 2 = 2.95 and 4.1 / 2 = 2.05 both give tile 2.
    EXPECT_EQ(tile.x, 2);
    EXPECT_EQ(tile.y, 2);
    // Column 9 / 8 = 1 and row 17 / 8 = 2, so the cell is 2 * 4 + 1 = 9.
    const LevelBlockCell block = World::blockIndexOfPosition(place(4, 9.0f, 17.0f));
    EXPECT_EQ(block.level, 4);
    EXPECT_EQ(block.cell, 9);
    // The way back takes the cell first and the level second. Cell 9 is column 1, row 2, so its
    // centre is 1 * 8 + 4 = 12 and 2 * 8 + 4 = 20.
    const WorldPosition centre = World::blockCenterPosition(9, 4);
    EXPECT_EQ(centre.x, 12.0f);
    EXPECT_EQ(centre.y, 20.0f);
    // The rules' form: the same cell, and none off the level's blocks or the world.
    EXPECT_EQ(world.blockCellOfPosition(place(4, 9.0f, 17.0f)), 9);
    // A small negative coordinate must not be cut to column 0, which plain truncation of -0.5 / 8
    // would do.
    EXPECT_EQ(world.blockCellOfPosition(place(4, -0.5f, 17.0f)), -1);
    // 32.5 / 8 gives row 4, one past the last row 3.
    EXPECT_EQ(world.blockCellOfPosition(place(4, 9.0f, 32.5f)), -1);
    EXPECT_EQ(world.blockCellOfPosition(place(99, 9.0f, 17.0f)), -1);
}

TEST_F(WorldQueryTest, SolidAndSightCellsAcrossBorders)
{
    makeGrid(2, 1); // level 1 east of level 0
    Level& west = *world.getLevel(0);
    buildMap(west);
    // The two flags are solid and sight-blocking, in that order. One cell gets only the first and
    // the other only the second, so a query that read the wrong flag would show up.
    setSolid(west, 10, 10, true, false);
    setSolid(west, 12, 10, false, true);

    // Cell centres are at x.5; a position rounds to the nearest centre, halves upwards.
    EXPECT_TRUE(world.isSolidAt(place(0, 10.5f, 10.5f)));
    EXPECT_TRUE(world.isSolidAt(place(0, 10.9f, 10.1f)));
    // 11.0 is halfway between the centres 10.5 and 11.5 and goes to the upper one, so cell 10
    // covers 10.0 up to but not including 11.0.
    EXPECT_FALSE(world.isSolidAt(place(0, 11.0f, 10.5f)));
    EXPECT_FALSE(world.blocksSightAt(place(0, 10.5f, 10.5f)));
    EXPECT_TRUE(world.blocksSightAt(place(0, 12.5f, 10.5f)));
    // West of level 0 lies nothing; east lies level 1, solid while it has no map.
    EXPECT_TRUE(world.isSolidAt(place(0, -0.2f, 5.5f)));
    EXPECT_TRUE(world.blocksSightAt(place(0, -0.2f, 5.5f)));
    // 32.2 is cell 0 of level 1. The same position is asked again after buildMap, so only the
    // missing map can account for the change.
    EXPECT_TRUE(world.isSolidAt(place(0, 32.2f, 5.5f)));
    buildMap(*world.getLevel(1));
    EXPECT_FALSE(world.isSolidAt(place(0, 32.2f, 5.5f)));
    EXPECT_TRUE(world.isSolidAt(place(5, 1.0f, 1.0f))) << "no such level";
    EXPECT_TRUE(world.blocksSightAt(place(-1, 1.0f, 1.0f)));

    // The cells around a point: rings out to the radius, the outer corners only when within it.
    EXPECT_TRUE(world.isSolidWithin(place(0, 10.5f, 10.5f), 0.0f));
    // The centre cell is solid, and radius 0 above finds it; a negative radius does not look even
    // there.
    EXPECT_FALSE(world.isSolidWithin(place(0, 10.5f, 10.5f), -1.0f)) << "no cells for a negative radius";
    EXPECT_FALSE(world.isSolidWithin(place(0, 11.5f, 10.5f), 0.9f)) << "less than a cell: its own only";
    // From cell (11, 10) the solid cell (10, 10) is exactly 1 away, and a distance equal to the
    // radius counts.
    EXPECT_TRUE(world.isSolidWithin(place(0, 11.5f, 10.5f), 1.0f));
    EXPECT_FALSE(world.isSolidWithin(place(0, 11.5f, 11.5f), 1.0f)) << "the diagonal lies 1.41 away";
    EXPECT_TRUE(world.isSolidWithin(place(0, 11.5f, 11.5f), 1.5f));
    // From x = 1.5 a radius of 2 reaches x = -0.5, which has no level and therefore counts as
    // solid.
    EXPECT_TRUE(world.isSolidWithin(place(0, 1.5f, 5.5f), 2.0f)) << "beyond the west edge";

    // Without collision nothing is solid, but walls still block sight.
    gameSettings().useCollision = false;
    EXPECT_FALSE(world.isSolidAt(place(0, 10.5f, 10.5f)));
    // Stepping off the edge of an existing level is no longer solid with collision off, whereas a
    // position whose own level index does not exist, as in the next check, stays solid.
    EXPECT_FALSE(world.isSolidAt(place(0, -0.2f, 5.5f)));
    EXPECT_TRUE(world.isSolidAt(place(7, 1.0f, 1.0f)));
    EXPECT_TRUE(world.blocksSightAt(place(0, 12.5f, 10.5f)));
}

TEST_F(WorldQueryTest, AnyIndexGetsAnAnswer)
{
    // Exactly one level is added, so that 0 is the only index inside the list and 1 is the first
    // one past its end.
    Level& level = addLevel(&wild);
    level.monsterLevel = 4;
    // Every question about an index outside the list, with its fixed answer.
    const struct
    {
        // The name goes into the failure message, since all rows share one expectation.
        const char* name;
        // Returns true when the answer for the index is the fixed one. The questions differ in
        // arguments and result types, and this wrapper lets one loop ask them all.
        std::function<bool(int32_t)> answersAsFixed;
    } rows[] = {
        {"getLevel", [&](int32_t i) { return world.getLevel(i) == nullptr; }},
        {"getLevelMonsterLevel", [&](int32_t i) { return world.getLevelMonsterLevel(i) == 1; }},
        {"pickMonsterTypeForLevel",
         [&](int32_t i) {
             // The level is also an output. Starting it at -5, a value no level here has, shows
             // that it is left untouched when no monster type is found.
             int32_t monsterLevel = -5;
             return world.pickMonsterTypeForLevel(i, monsterLevel) == nullptr && monsterLevel == -5;
         }},
        {"randomChestForLevel", [&](int32_t i) { return world.randomChestForLevel(i) == nullptr; }},
        {"getLevelDisplayName", [&](int32_t i) { return world.getLevelDisplayName(i).empty(); }},
        {"levelHasGate", [&](int32_t i) { return !world.levelHasGate(i); }},
        {"getLevelGatePosition", [&](int32_t i) { return world.getLevelGatePosition(i).zone == -1; }},
        {"rollMonstersForCell", [&](int32_t i) { return world.rollMonstersForCell(i, 0, true, 1.0f) == 0; }},
        {"rollChestsForCell", [&](int32_t i) { return world.rollChestsForCell(i, 0, 1.0f) == 0; }},
        {"isSpecialRoomCell", [&](int32_t i) { return !world.isSpecialRoomCell(i, 0); }},
        {"isCellInUsedArea", [&](int32_t i) { return !world.isCellInUsedArea(i, 0, 0); }},
        {"isCellEmpty", [&](int32_t i) { return world.isCellEmpty(i, 0, 0); }},
        {"isCellReachable", [&](int32_t i) { return !world.isCellReachable(i, 0, 0); }},
        {"rollTrapsForBlock", [&](int32_t i) { return world.rollTrapsForBlock(i, 1.0f) == 0; }},
        {"rollObjectsForBlock", [&](int32_t i) { return world.rollObjectsForBlock(i, 1.0f) == 0; }},
        {"isLevelLoaded", [&](int32_t i) { return !world.isLevelLoaded(i); }},
        {"isLevelLoading", [&](int32_t i) { return !world.isLevelLoading(i); }},
        {"levelHasMonsterType", [&](int32_t i) { return !world.levelHasMonsterType(i, nullptr); }},
        {"getLevelSoundFileName", [&](int32_t i) { return world.getLevelSoundFileName(i).empty(); }},
        {"isDungeonLevel", [&](int32_t i) { return !world.isDungeonLevel(i); }},
        {"getRootLevel", [&](int32_t i) { return world.getRootLevel(i) == -1; }},
        {"getLevelSunColor",
         [&](int32_t i) {
             const Color c = world.getLevelSunColor(i, 12.0f);
             return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f;
         }},
        {"getLevelColorTransitionTime", [&](int32_t i) { return world.getLevelColorTransitionTime(i) == 0.0f; }},
        {"getMonsterChance", [&](int32_t i) { return world.getMonsterChance(i, 0, false) == 0.0f; }},
        {"getLevelTreasureMapChestName", [&](int32_t i) { return world.getLevelTreasureMapChestName(i).empty(); }},
        {"areUniqueMonstersAllowed", [&](int32_t i) { return !world.areUniqueMonstersAllowed(i); }},
        {"getLevelTextFile", [&](int32_t i) { return world.getLevelTextFile(i).empty(); }},
        {"randomPositionInLevel", [&](int32_t i) { return world.randomPositionInLevel(i).zone == -1; }},
        {"randomPositionInBlock", [&](int32_t i) { return world.randomPositionInBlock(i, 0, 0).zone == -1; }},
        {"getDownLevel", [&](int32_t i) { return world.getDownLevel(i) == -1; }},
        {"canLevelBePurged", [&](int32_t i) { return !world.canLevelBePurged(i); }},
        {"randomQuestItemForLevel", [&](int32_t i) { return world.randomQuestItemForLevel(i) == nullptr; }},
        {"isHouseBlockAt", [&](int32_t i) { return !world.isHouseBlockAt(place(i, 1.0f, 1.0f)); }},
        {"areTrapsAllowed", [&](int32_t i) { return !world.areTrapsAllowed(i); }},
        {"getLevelMapShader", [&](int32_t i) { return !world.getLevelMapShader(i).isSet(); }},
        {"getLevelMusicName", [&](int32_t i) { return world.getLevelMusicName(i) == "Music/world.ogg"; }},
        {"getTileShader", [&](int32_t i) { return !world.getTileShader(i, 0, 0).isSet(); }},
        {"getNeighborLevel", [&](int32_t i) { return world.getNeighborLevel(i, 1) == -1; }},
        {"jumpDistance to level 0", [&](int32_t i) { return world.jumpDistance(i, 0) == 100; }},
    };
    // One below the list, one just past its single level and one far beyond, to catch checks that
    // test only one end.
    for (const int32_t outside : {-1, 1, 5000})
        for (const auto& row : rows)
            EXPECT_TRUE(row.answersAsFixed(outside)) << row.name << " of " << outside;

    // Inside, the level's own answers.
    EXPECT_EQ(world.getLevelMonsterLevel(0), 4);
    EXPECT_EQ(world.getRootLevel(0), 0);
    EXPECT_TRUE(world.areTrapsAllowed(0));
    EXPECT_EQ(world.findLevelByAreaEntry(wild.entry), 0);
    // The quiet area is loaded but no level uses it, so knowing an area is not enough to find a
    // level.
    EXPECT_EQ(world.findLevelByAreaEntry(quiet.entry), -1);
    EXPECT_EQ(world.findLevelByAreaEntry(nullptr), -1);
    EXPECT_EQ(world.getBeginningQuest(0), "QuestFirst");
    // The world entry names one beginning quest, so index 1 is already past the end and gives an
    // empty name; the covenant below is asked for -1 in the same way.
    EXPECT_EQ(world.getBeginningQuest(1), "");
    EXPECT_EQ(world.getBeginningQuestCovenant(0), "CovenantFirst");
    EXPECT_EQ(world.getBeginningQuestCovenant(-1), "");
    EXPECT_EQ(world.getPlayerStatusEffect(0), "EffectFirst");
}

TEST_F(WorldQueryTest, MonstersOfALevelAreSoughtWhereTheyLiveExactLevelsFirst)
{
    // Monster levels 5, 6 and 7 of a wild area (each covering its own level +-1), a dungeon at
    // 6, a secret level and a level without monsters at 6.
    auto make = [&](AreaDefinition* area, int32_t monsterLevel, bool dungeon = false) {
        // Levels get their indices in the order of these calls, and that order decides which
        // candidate a fraction picks below.
        Level& level = addLevel(area);
        level.monsterLevel = monsterLevel;
        level.isDungeon = dungeon;
        return level.index;
    };
    const int32_t five = make(&wild, 5);
    const int32_t six = make(&wild, 6);
    const int32_t seven = make(&wild, 7);
    const int32_t dungeon = make(&wild, 6, true);
    make(&hidden, 6);
    make(&quiet, 6);

    // The third argument leaves dungeons out. Otherwise the dungeon would be a second exact match,
    // and a fraction of 0.9 would take it.
    EXPECT_EQ(world.pickLevelForMonsterLevel(6, 0.9f, true, -1, 0), six) << "exact, though 5 and 7 cover 6 too";
    // With dungeons allowed there are two exact matches, six and then the dungeon. The fraction is
    // scaled by their number: 0.0 gives position 0, and 0.5 * 2 gives position 1.
    EXPECT_EQ(world.pickLevelForMonsterLevel(6, 0.0f, false, -1, 0), six);
    EXPECT_EQ(world.pickLevelForMonsterLevel(6, 0.5f, false, -1, 0), dungeon);
    EXPECT_EQ(world.pickLevelForMonsterLevel(6, 1.0f, false, -1, 0), dungeon) << "a fraction of 1 takes the last";
    // Level seven covers 6 to 8 and is the only one to reach 8 that may be picked.
    EXPECT_EQ(world.pickLevelForMonsterLevel(8, 0.0f, true, -1, 0), seven) << "no exact level: the ranges";
    EXPECT_EQ(world.pickLevelForMonsterLevel(4, 0.7f, true, -1, 0), five);
    // The secret and the monsterless level would both reach 6 + 5 = 11, so -1 shows that they are
    // passed over in the search by ranges too.
    EXPECT_EQ(world.pickLevelForMonsterLevel(10, 0.0f, false, -1, 0), -1);

    // Within a number of jumps of a level.
    link(*world.getLevel(five), *world.getLevel(seven));
    // Five itself, at no jumps, and seven, at one, are within reach. Neither is exactly 6 but both
    // cover it, so the ranges decide: fraction 0.0 takes five, and 0.9 * 2 = 1.8 takes seven.
    EXPECT_EQ(world.pickLevelForMonsterLevel(6, 0.0f, true, five, 1), five) << "six is not linked";
    EXPECT_EQ(world.pickLevelForMonsterLevel(6, 0.9f, true, five, 1), seven);
    EXPECT_EQ(world.pickLevelForMonsterLevel(6, 0.0f, true, five, 0), six) << "no jump limit";
}

TEST_F(WorldQueryTest, GateObjectsByLinkKind)
{
    // Only the wild area names gate objects. The quiet level is used as the other end, so a name
    // from AreaWild must come from the level given as third argument.
    const int32_t up = addLevel(&wild).index;
    const int32_t other = addLevel(&quiet).index;
    // Kinds 1, 4 and 3 give names that do not occur in AreaWild; only kind 2 looks at the area.
    EXPECT_EQ(world.getGateObjectName(1, other, up, true), "ObjectGate");
    EXPECT_EQ(world.getGateObjectName(4, other, up, true), "ObjectSecretGate");
    EXPECT_EQ(world.getGateObjectName(3, other, up, true), "ObjectWormhole");
    EXPECT_EQ(world.getGateObjectName(2, up, up, true), "ObjectDown") << "down into a level of the same area";
    // The other end now has a different area, which turns the way down into an entrance; with
    // false as the last argument the area's up gate is used.
    EXPECT_EQ(world.getGateObjectName(2, other, up, true), "ObjectEntrance");
    EXPECT_EQ(world.getGateObjectName(2, other, up, false), "ObjectUp");
    // There is no level 9 to take an area from, so the name is empty.
    EXPECT_EQ(world.getGateObjectName(2, other, 9, false), "");
}

TEST_F(WorldQueryTest, FinishingTimesAreRated)
{
    struct Case
    {
        float seconds;
        bool great, good;
        float mult;
    };
    // Both limits are exclusive, and a time that meets neither keeps the score unchanged with a
    // multiplier of 1.
    const Case cases[] = {
        {99.0f, true, true, 1.5f},     // great and good: the great multiplier alone
        {100.0f, false, true, 1.25f},  // exactly the great time is not great
        {199.5f, false, true, 1.25f},
        {200.0f, false, false, 1.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(world.isGreatTime(seconds(c.seconds)), c.great) << c.seconds;
        EXPECT_EQ(world.isGoodTime(seconds(c.seconds)), c.good) << c.seconds;
        EXPECT_EQ(world.timeScoreMultiplier(seconds(c.seconds)), c.mult) << c.seconds;
    }
    // 99 seconds is below both limits, so both ratings carry ^c002. The limits of 100 and 200
    // seconds are written as 1:40 and 3:20.
    EXPECT_EQ(world.formatTimeTooltip(seconds(99.0f)),
              "$$CurrentTime~< 1:39@@>~$$\n\n^c002$$GreatTime~< 1:40@@>~$$^c145\n^c002$$GoodTime~< 3:20@@>~$$^c145");
    // 3725 = 3600 + 2 * 60 + 5, so an hours part appears and the minutes are padded to two digits.
    // Both limits are missed, which changes the code before each rating to ^c001.
    EXPECT_EQ(world.formatTimeTooltip(seconds(3725.0f)),
              "$$CurrentTime~< 1:02:05@@>~$$\n\n^c001$$GreatTime~< 1:40@@>~$$^c145\n^c001$$GoodTime~< 3:20@@>~$$^c145");

    // Music and traps come from the area, the world's music where the area has none.
    const int32_t wildLevel = addLevel(&wild).index;
    const int32_t quietLevel = addLevel(&quiet).index;
    EXPECT_EQ(world.getLevelMusicName(wildLevel), "Music/wild.ogg");
    EXPECT_EQ(world.getLevelMusicName(quietLevel), "Music/world.ogg");
    // AreaQuiet has no TrapsAllowed key, and a missing key means no traps.
    EXPECT_FALSE(world.areTrapsAllowed(quietLevel));

    // Without a great time nothing is great.
    ASSERT_TRUE(generate("WorldUntimed", 1u));
    // Zero is the shortest time there is, and it still has to be below the limit; the missing
    // great time counts as 0, and 0 is not less than 0.
    EXPECT_FALSE(world.isGreatTime(seconds(0.0f)));
    EXPECT_EQ(world.timeScoreMultiplier(seconds(0.0f)), 1.25f);
    // The great time is still listed, as 0:00 with the code of a missed rating.
    EXPECT_EQ(world.formatTimeTooltip(seconds(0.0f)),
              "$$CurrentTime~< 0:00@@>~$$\n\n^c001$$GreatTime~< 0:00@@>~$$^c145\n^c002$$GoodTime~< 3:20@@>~$$^c145");

    // The name is kept in the user variable "WorldName", made when missing.
    UserVarSystem vars;
    // The global is put back at the end because vars is a local and would leave it dangling. The
    // check in between is an EXPECT, which lets the test run on to that step when it fails.
    UserVarSystem* previous = g_userVarSystem;
    g_userVarSystem = &vars;
    world.setName("WorldTimed");
    EXPECT_EQ(vars.getString("WorldName"), "WorldTimed");
    g_userVarSystem = previous;
}
