/*
 * Checks how the settings object is filled from database text and how its lookups answer. A
 * typical test loads small databases written in place, runs the version check, the tunables
 * reader, the item variants or some of the registries, and compares fields, records and captured
 * log lines. The fixture swaps the program's platform, database and settings globals for its own
 * and puts them back afterwards. Fatal errors are checked in death tests, and the last test starts
 * the application on its bundled data.
 */
#include "definitions/GameSettings.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "core/DebugSystem.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/WorldPosition.h"
#include "tests/support/QuietPlatform.h"
#include "tests/support/AppHarness.h"

#include "tests/support/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The log sink is a plain function with no place for a test's own data, so the lines go to one
// vector shared by the file, and the fixture empties it before each of its tests.
std::vector<std::string> logged;

void captureLog(int, const char* text)
{
    logged.push_back(text);
}

int countLogged(const std::string& line)
{
    // Whole lines are compared, so an expected text needs its closing line break too.
    return static_cast<int>(std::count(logged.begin(), logged.end(), line));
}

// A database of the test's own files as the program's database; without a platform a fatal
// error is a log line, not the end of the test program.
class SettingsTest : public ::testing::Test
{
protected:
    SettingsTest() : platform(g_platform), previousDatabase(g_database), previousSettings(g_gameSettings)
    {
        // The initialiser list has already saved the old globals, so they may be overwritten from
        // here on.
        g_platform = nullptr;
        g_database = &database;
        g_gameSettings = nullptr;
        logged.clear();
        setLogSink(captureLog);
    }
    ~SettingsTest() override
    {
        setLogSink(nullptr);
        // build() leaves its object in the global, and the fixture has to free it. This must come
        // before the old pointer is put back, or the program's own settings would be deleted. If
        // nothing was built the pointer is null, which delete accepts.
        delete g_gameSettings;
        g_gameSettings = previousSettings;
        g_database = previousDatabase;
        g_platform = platform;
    }

    void load(const char* fileName, const std::string& text, int32_t index = -1, int32_t link = -1)
    {
        // ASSERT_TRUE returns only from this helper: a text that does not load marks the test as
        // failed, but the rest of the test still runs.
        ASSERT_TRUE(database.loadSubDatabaseText(fileName, text, index, DatabaseEntryType::None, link));
    }
    // The "GameSystem" entry with these key lines, then the reader on it.
    void readSettings(const std::string& keyLines)
    {
        load("gameSystem.gdb", "GameSystem\n{\nType Info\n" + keyLines + "\n}\n");
        // Entries that the keys refer to have to be loaded before this call, since names are
        // turned into entry pointers here.
        settings.loadFromDatabase();
    }
    DatabaseEntry* entry(const char* name) { return database.findEntry(name); }

    Database database;
    GameSettings settings;

private:
    PlatformSystem* platform;
    Database* previousDatabase;
    GameSettings* previousSettings;
};

// ---- version check ----

struct VersionCase
{
    const char* keys;
    bool passes;
};

class VersionCheckTest : public SettingsTest, public ::testing::WithParamInterface<VersionCase>
{
};

TEST_P(VersionCheckTest, ComparesTheVersionTextAndEveryExpansionMinimum)
{
    load("gameSystem.gdb", std::string("GameSystem\n{\n") + GetParam().keys + "\n}\n");
    EXPECT_EQ(settings.checkVersion(), GetParam().passes) << GetParam().keys;
    // checkVersion also stores the text it found, even when the check fails; with no Version key
    // both sides are empty.
    EXPECT_EQ(settings.version, entry("GameSystem")->getString("Version"));
    // A locale with a decimal comma must not turn "1.05" into 1.
    testing_support::DecimalCommaLocale comma;
    // Cut to 1, the minimum 1.05 would no longer exceed the version, and a case that must fail
    // would pass.
    EXPECT_EQ(settings.checkVersion(), GetParam().passes) << GetParam().keys << " under a decimal-comma locale";
}

// A minimum fails the check when it is greater than the version as a number: 1.05 and 1.1 are
// above 1.042, 1.0 is not, and an equal one passes. The second minimum can fail where the first
// passed, and an empty value ends the numbering just as a missing key does.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCheckTest,
    ::testing::Values(VersionCase{"Version \"1.042\"", true},
                      VersionCase{"Version \"1.042\" ExpansionMinVersion1 \"1.042\"", true},
                      VersionCase{"Version \"1.042\" ExpansionMinVersion1 \"1.05\"", false},
                      VersionCase{"Version \"1.042\" ExpansionMinVersion1 \"1.0\" ExpansionMinVersion2 \"1.1\"", false},
                      // Numbering stops at the first missing key.
                      VersionCase{"Version \"1.042\" ExpansionMinVersion2 \"9.9\"", true},
                      VersionCase{"Version \"1.042\" ExpansionMinVersion1 \"\" ExpansionMinVersion2 \"9.9\"", true},
                      // The version is compared as text, not as a number.
                      VersionCase{"Version \"1.0420\"", false}, VersionCase{"Version \"1.04\"", false},
                      VersionCase{"Type Info", false}));

TEST_F(SettingsTest, NoGameSystemEntryFailsTheCheck)
{
    load("other.gdb", "Other { Version \"1.042\" }\n");
    EXPECT_FALSE(settings.checkVersion());
}

// A mismatch stops the program through the platform's fatal error with the exact text.
using testing_support::ExitingPlatform;

TEST_F(SettingsTest, VersionMismatchIsFatal)
{
    load("gameSystem.gdb", "GameSystem { Version \"1.041\" }\n");
    // The statement runs in a child process, so the local platform it installs leaves no dangling
    // global in the test program. It is needed because with the fixture's null platform the error
    // would only be logged and the child would not exit with code 1.
    EXPECT_EXIT(
        {
            ExitingPlatform exiting;
            g_platform = &exiting;
            GameSettings::build();
        },
        ::testing::ExitedWithCode(1),
        "^Version mismatch! Please apply the latest patch \\(even if you have applied it before\\)\\. Note: some "
        "mods can also cause this issue\\.$");
}

// The file name of an unreadable save reaches the box whole, however long its path.
TEST(SettingsDeathTest, BadSaveGameShowsTheWholeFileName)
{
    // A message buffer of fixed size could cut a name this long; the pattern asks for the name's
    // end, so a cut one fails.
    const std::string fileName = "chars/" + std::string(3000, 'x') + "end.wld";
    EXPECT_EXIT(
        {
            ExitingPlatform exiting;
            g_platform = &exiting;
            fatalBadSaveGame(fileName);
        },
        ::testing::ExitedWithCode(1),
        "^Save game is either corrupt or from a newer version than the game: chars/x+end\\.wld$");
}

TEST_F(SettingsTest, BuildRunsOnce)
{
    load("gameSystem.gdb", "GameSystem { Version \"1.042\" MaxLevel \"7\" }\n");
    GameSettings::build();
    GameSettings* first = g_gameSettings;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->maxLevel, 7);
    // The second call must find the global set and build nothing, so that pointers taken after the
    // first stay good.
    GameSettings::build();
    EXPECT_EQ(g_gameSettings, first);
}

// ---- item quality variants ----

TEST_F(SettingsTest, QualityVariantsAndLegendaryTwins)
{
    // The last argument gives this file a link, without which no variants are made. Each Quality
    // key names a variant and shifts its level: Terrible by -2, Poor by -1, Good by +1 and
    // Excellent by +2.
    load("items.gdb", R"(
Sword { Type Item ItemLevel 2 QualityTerrible Rusty QualityGood Fine }
Relic { Type Item Artifact 1 QualityGood Shiny }
SetRing { Type Item Set Circle QualityGood Shiny }
Crown { Type Item Unique 1 QualityPoor Bent }
Axe { Type Item ItemLevel 10 QualityPoor Chipped QualityExcellent Masterwork }
)",
         0, 5);
    const int before = database.entryCount();
    settings.addItemQualityVariants();

    DatabaseEntry* twin = entry("Relic-Legendary");
    ASSERT_NE(twin, nullptr);
    // The twin has the artifact as its base and overrides the mark it would otherwise take over,
    // so Artifact reads 0 and Legendary 1.
    EXPECT_EQ(twin->base(), entry("Relic"));
    EXPECT_EQ(twin->getInt("Artifact"), 0);
    EXPECT_EQ(twin->getInt("Legendary"), 1);
    EXPECT_EQ(entry("Relic-Shiny"), nullptr) << "an artifact gets only its twin";
    // Set and unique items get neither a variant nor a twin, which the entry count below confirms:
    // one twin and four variants make five.
    EXPECT_EQ(entry("SetRing-Shiny"), nullptr);
    EXPECT_EQ(entry("Crown-Bent"), nullptr);

    struct Expected
    {
        const char* name;
        const char* base;
        const char* quality;
        const char* level;
    };
    for (const Expected& expected : {Expected{"Sword-Rusty", "Sword", "Rusty", "1"}, // 2 - 2, but at least 1
                                     Expected{"Sword-Fine", "Sword", "Fine", "3"},
                                     Expected{"Axe-Chipped", "Axe", "Chipped", "9"},
                                     Expected{"Axe-Masterwork", "Axe", "Masterwork", "12"}})
    {
        DatabaseEntry* variant = entry(expected.name);
        ASSERT_NE(variant, nullptr) << expected.name;
        EXPECT_TRUE(variant->madeAtRunTime());
        EXPECT_EQ(variant->base(), entry(expected.base));
        EXPECT_EQ(variant->getString("QualityName"), expected.quality);
        EXPECT_EQ(variant->getString("ItemLevel"), expected.level);
        EXPECT_EQ(variant->getType(), DatabaseEntryType::Item);
    }
    // Five made; the variants themselves got none, and a second call adds nothing.
    EXPECT_EQ(database.entryCount(), before + 5);
    EXPECT_TRUE(settings.itemQualityVariantsMade());
    settings.addItemQualityVariants();
    EXPECT_EQ(database.entryCount(), before + 5);
}

TEST_F(SettingsTest, VariantsWithoutALinkedFileAreSkipped)
{
    // The link keeps its default of -1 here. The work still counts as done afterwards, although
    // nothing was made.
    load("items.gdb", "Sword { Type Item QualityGood Fine }\n");
    settings.addItemQualityVariants();
    EXPECT_EQ(entry("Sword-Fine"), nullptr);
    EXPECT_TRUE(settings.itemQualityVariantsMade());
}

// ---- tunables ----

TEST_F(SettingsTest, EachKindOfKeyIsRead)
{
    // Target has to exist before the reader runs, because FillTarget becomes an entry pointer and
    // that entry's ItemLevel is copied next to it.
    load("things.gdb", "Target { ItemLevel 12 }\nSource { }\n");
    readSettings(R"(
MaxLevel "3"
EasyGoalEachLevel "0.75"
CanLoseReputationLevel "1"
UnexploredMapColor "200"
ModelNameLevelUp "Effects/levelUp.mdl"
LowHealthStatusEffectName "Bleeding"
LowHealthStatusEffectName "Dazed"
EarthquakeWeaknessHazardLevel "3"
EarthquakeWeaknessHazardLevel "5"
DeathScoreMult "0.5"
FillSource "Source"
FillTarget "Target"
FillRemoveChance "0.25"
DrawDistance "60 45"
PlayerLightColor "0.5 0.25 1"
ItemRareColor "Blue"
ItemUniqueColor "NotAColour"
XpMultMonsterRare "1.5"
AttackSoundCriticalHit "Sounds/crit.wav"
ValueEachPointArmorPlatingRepairPerKill "4"
MaxBaseCaptain "80"
BalanceArmorPiecePercentHead "25"
BalanceWeaponBowPerLevel "1.5"
DifficultyLivesChangeUltimate4 "-3"
RumorCostPerLevelWellCrafted "40"
SabotageFailureChanceCompleteBackfire "0.05"
TreatyColorAlliance "Green"
Version "1.042"
)");
    EXPECT_EQ(settings.maxLevel, 3);
    // No key above sets this one, yet it is 100 and not 0 as other missing numbers are.
    EXPECT_EQ(settings.maxItemLevel, 100);
    EXPECT_FLOAT_EQ(settings.easyGoalEachLevel, 0.75f);
    EXPECT_TRUE(settings.canLoseReputationLevel);
    EXPECT_EQ(settings.unexploredMapColor, 200);
    EXPECT_EQ(settings.modelNameLevelUp, "Effects/levelUp.mdl");
    // A key given more than once makes a list in the order of its lines.
    EXPECT_EQ(settings.lowHealthStatusEffectName, (std::vector<std::string>{"Bleeding", "Dazed"}));
    EXPECT_EQ(settings.earthquakeWeaknessHazardLevel, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(settings.fillTarget, (std::vector<DatabaseEntry*>{entry("Target")}));
    EXPECT_EQ(settings.fillTargetItemLevel, (std::vector<int32_t>{12}));
    EXPECT_FLOAT_EQ(settings.drawDistance.x, 60.0f);
    EXPECT_FLOAT_EQ(settings.drawDistance.y, 45.0f);
    EXPECT_FLOAT_EQ(settings.playerLightColor.g, 0.25f);
    EXPECT_EQ(settings.version, "1.042");
    // Composed keys, indexed by the enumeration's value.
    EXPECT_EQ(settings.itemColor[ItemRarity::Rare].color, colorTypeFromName("Blue"));
    EXPECT_EQ(settings.itemColor[ItemRarity::Rare].code, makeColorCode(colorTypeFromName("Blue")));
    // A missing or unknown colour name becomes 146 without a log line, and the text code is built
    // from that number.
    EXPECT_EQ(settings.itemColor[ItemRarity::Unique].color, 146) << "unknown names are quiet";
    EXPECT_EQ(settings.itemColor[ItemRarity::Unique].code, "^c146");
    EXPECT_EQ(settings.itemColor[ItemRarity::Normal].color, 146) << "a missing key is the empty name";
    EXPECT_FLOAT_EQ(settings.xpMultMonster[MonsterRarity::Rare], 1.5f);
    EXPECT_EQ(settings.attackSound[AttackSoundType::CriticalHit], "Sounds/crit.wav");
    EXPECT_FLOAT_EQ(settings.valueEachPoint[ItemAttribute::ArmorPlatingRepairPerKill], 4.0f);
    EXPECT_EQ(settings.maxBaseAttribute[5], 80);
    EXPECT_FLOAT_EQ(settings.balanceArmorPiecePercent[ItemType::Head], 0.25f) << "a percentage, stored / 100";
    EXPECT_FLOAT_EQ(settings.balancePerLevel[ItemRequirement::WeaponBow], 1.5f);
    EXPECT_EQ(settings.difficultyLivesChange[WorldDifficultyLevel::Ultimate4], -3);
    EXPECT_FLOAT_EQ(settings.rumorCostPerLevel[RumorPlanning::WellCrafted], 40.0f);
    EXPECT_FLOAT_EQ(settings.sabotageFailureChance[RumorFailureType::CompleteBackfire], 0.05f);
    EXPECT_EQ(settings.treatyColor[CovenantTreaty::Alliance].color, colorTypeFromName("Green"));
    // Lookups into them.
    EXPECT_EQ(settings.getMaxBaseAttribute(5), 80);
    EXPECT_EQ(settings.getMaxBaseAttribute(6), 0);
    EXPECT_EQ(settings.getMaxBaseAttribute(-1), 0);
    // One DeathScoreMult line makes a list of one. Indices outside it give 1, which changes
    // nothing in a multiplication.
    EXPECT_FLOAT_EQ(settings.deathScoreMult(0), 0.5f);
    EXPECT_FLOAT_EQ(settings.deathScoreMult(1), 1.0f);
    EXPECT_FLOAT_EQ(settings.deathScoreMult(-1), 1.0f);
    // This returns the key's raw text, not the number parsed from it; an unknown key gives an
    // empty text.
    EXPECT_EQ(settings.getSettingText("EasyGoalEachLevel"), "0.75");
    EXPECT_EQ(settings.getSettingText("NoSuchKey"), "");
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(SettingsTest, MissingKeysReadAsNothing)
{
    readSettings("");
    EXPECT_EQ(settings.maxLevel, 0);
    EXPECT_FLOAT_EQ(settings.tileSize, 0.0f);
    EXPECT_FALSE(settings.useCollision);
    EXPECT_TRUE(settings.gameName.empty());
    EXPECT_TRUE(settings.deathScoreMultList.empty());
    // MaxLevel reads as 0 here, and the list still holds element 0, so level 0 remains a valid
    // index.
    EXPECT_EQ(settings.xpMultEachLevel, std::vector<float>{1.0f});
    EXPECT_TRUE(settings.abandonXpPenalty) << "\"SkipAbandonXpPenalty\" is stored inverted";
    EXPECT_EQ(settings.startTileX, 0);
    EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(SettingsTest, LevelFactorsRepeatTheLastFactorGiven)
{
    readSettings(R"(
MaxLevel "5"
XpMultEachLevel2 "1.5"
XpMultEachLevel4 "2"
XpMultEachLevel9 "7"
MaxReputationLevel "2"
ReputationMultEachLevel1 "3"
SkipAbandonXpPenalty "1"
)");
    // A level with no key copies the level before it, starting from element 0, which is 1: level 1
    // stays 1, level 3 repeats 1.5 and level 5 repeats 2. The key for level 9 lies past MaxLevel
    // and is ignored.
    EXPECT_EQ(settings.xpMultEachLevel, (std::vector<float>{1.0f, 1.0f, 1.5f, 1.5f, 2.0f, 2.0f}));
    EXPECT_EQ(settings.reputationMultEachLevel, (std::vector<float>{1.0f, 3.0f, 3.0f}));
    EXPECT_FALSE(settings.abandonXpPenalty);
}

// A damaged level count must not make the reader allocate and walk billions of factors.
TEST_F(SettingsTest, HugeLevelCountIsBounded)
{
    readSettings("MaxLevel \"2147483647\"\nXpMultEachLevel3 \"2\"\n");
    // 1000 levels and element 0 make 1001, and the levels after 3 repeat its factor up to the end.
    EXPECT_EQ(settings.xpMultEachLevel.size(), 1001u);
    EXPECT_FLOAT_EQ(settings.xpMultEachLevel.back(), 2.0f);
    // The %d is part of the logged text: the message names the keys by their pattern, not by one
    // level.
    EXPECT_EQ(countLogged("GameSystem: 2147483647 levels for XpMultEachLevel%d is out of range, reading 1000\n"), 1);
}

TEST_F(SettingsTest, MismatchedParallelListsAreEmptied)
{
    load("things.gdb", "A { ItemLevel 4 }\nB { ItemLevel 8 }\nC { }\n");
    // Lines at the same position in a group's lists form one rule, so lists of unequal length
    // cannot be paired. Three sources and targets against two chances empty the whole group, with
    // the item levels derived from it. The positive karma quest has one name and one chance and is
    // kept.
    readSettings(R"(
FillSource "A"
FillSource "B"
FillSource "C"
FillTarget "A"
FillTarget "B"
FillTarget "C"
FillRemoveChance "0.1"
FillRemoveChance "0.2"
PlanetChestName "Cache"
PlanetChestName "Vault"
PlanetChestRequiredStatusEffect ""
PlanetChestRequiredStatusEffect "Key"
PlanetChestText "A cache"
PlanetChestText "A vault"
PlanetChestChance "0.5"
KarmaNegativeQuestName "Blight"
KarmaPositiveQuestName "Harvest"
KarmaPositiveQuestChance "1"
)");
    EXPECT_TRUE(settings.fillSource.empty());
    EXPECT_TRUE(settings.fillTarget.empty());
    EXPECT_TRUE(settings.fillRemoveChance.empty());
    EXPECT_TRUE(settings.fillTargetItemLevel.empty());
    EXPECT_TRUE(settings.planetChestName.empty());
    EXPECT_TRUE(settings.planetChestRequiredStatusEffect.empty());
    EXPECT_TRUE(settings.planetChestText.empty());
    EXPECT_TRUE(settings.planetChestChance.empty());
    EXPECT_TRUE(settings.karmaNegativeQuestName.empty());
    EXPECT_TRUE(settings.karmaNegativeQuestChance.empty());
    EXPECT_EQ(settings.karmaPositiveQuestName, std::vector<std::string>{"Harvest"});
    EXPECT_EQ(settings.karmaPositiveQuestChance, std::vector<float>{1.0f});
    EXPECT_EQ(countLogged("FillSource/FillTarget/FillRemoveChance don't match\n"), 1);
    EXPECT_EQ(countLogged("PlanetChestName/PlanetChestRequiredStatusEffect/PlanetChestText/PlanetChestChance don't "
                          "match\n"),
              1);
    EXPECT_EQ(countLogged("KarmaNegativeQuestName/KarmaNegativeQuestChance don't match\n"), 1);
    EXPECT_EQ(logged.size(), 3u);
}

TEST_F(SettingsTest, FillRulesPickTheNearestTargetLevel)
{
    load("things.gdb", "Crate { }\nBarrel { }\nLow { ItemLevel 10 }\nHigh { ItemLevel 14 }\nTop { ItemLevel 30 }\n");
    // Read by position, the rules are Crate to Low at 0.1, Barrel to Top at 0.2, Crate to High at
    // 0.3, Crate to a missing entry at 0.4 and Crate to Top at 0.5. The missing entry keeps its
    // place as null with item level 0, so the lists stay equally long.
    readSettings(R"(
FillSource "Crate"
FillSource "Barrel"
FillSource "Crate"
FillSource "Crate"
FillSource "Crate"
FillTarget "Low"
FillTarget "Top"
FillTarget "High"
FillTarget "Nowhere"
FillTarget "Top"
FillRemoveChance "0.1"
FillRemoveChance "0.2"
FillRemoveChance "0.3"
FillRemoveChance "0.4"
FillRemoveChance "0.5"
)");
    ASSERT_EQ(settings.fillTarget.size(), 5u);
    EXPECT_EQ(settings.fillTarget[3], nullptr);
    EXPECT_EQ(settings.fillTargetItemLevel[3], 0);
    float chance = -1.0f;
    // Only rules of the given source compete, by the distance between the asked level and the
    // target's. For 12, Low (10) and High (14) are both 2 away; for 13, High is 1 away and Low 3.
    EXPECT_EQ(settings.findFillTarget(entry("Crate"), 12, chance), entry("Low")) << "a tie keeps the first";
    EXPECT_FLOAT_EQ(chance, 0.1f);
    EXPECT_EQ(settings.findFillTarget(entry("Crate"), 13, chance), entry("High"));
    EXPECT_FLOAT_EQ(chance, 0.3f);
    // Level 2 is 2 away from the null target's level 0 but 8 from Low, so a null result can still
    // come with a chance.
    EXPECT_EQ(settings.findFillTarget(entry("Crate"), 2, chance), nullptr) << "the empty target lies nearest";
    EXPECT_FLOAT_EQ(chance, 0.4f);
    chance = -1.0f;
    // No rule starts from Low, so chance keeps the caller's value, which tells this null from the
    // one above.
    EXPECT_EQ(settings.findFillTarget(entry("Low"), 12, chance), nullptr);
    EXPECT_FLOAT_EQ(chance, -1.0f);
}

TEST_F(SettingsTest, TileGridAndLevelGeometry)
{
    readSettings(R"(
TileSize "2"
GridSize "0.5"
GridOffset "0.25"
LevelTileWidth "100"
LevelTileHeight "50"
BlockTileWidth "8"
BlockTileHeight "5"
StartPosition "0.5 0.25"
)");
    // A single TileSize serves as width and height. Block counts use whole blocks only: 100 / 8
    // gives 12 with 4 tiles left over, while the level keeps its full width of 100 x 2 = 200.
    EXPECT_FLOAT_EQ(settings.tileWidth, 2.0f);
    EXPECT_FLOAT_EQ(settings.tileHeight, 2.0f);
    EXPECT_FLOAT_EQ(settings.gridWidth, 0.5f);
    EXPECT_FLOAT_EQ(settings.gridInverse, 2.0f);
    EXPECT_FLOAT_EQ(settings.gridHalfX, 0.25f);
    EXPECT_FLOAT_EQ(settings.gridOffsetY, 0.25f);
    EXPECT_EQ(settings.blocksAcross, 12);
    EXPECT_EQ(settings.blocksDown, 10);
    EXPECT_EQ(settings.blockCount, 120);
    EXPECT_FLOAT_EQ(settings.levelWidth, 200.0f);
    EXPECT_FLOAT_EQ(settings.levelHeight, 100.0f);
    EXPECT_FLOAT_EQ(settings.blockWidth, 16.0f);
    EXPECT_FLOAT_EQ(settings.levelCenterX, 100.0f);
    EXPECT_FLOAT_EQ(settings.levelMiddleY, 50.0f);
    // A tile of 2 holds 4 cells of 0.5, which turns tiles into cells: 100 x 4 = 400 across the
    // level, 8 x 4 = 32 across a block.
    EXPECT_EQ(settings.gridCellsPerTile, 4);
    EXPECT_EQ(settings.levelGridWidth, 400);
    EXPECT_EQ(settings.blockGridWidth, 32);
    EXPECT_EQ(settings.blockGridHeight, 20);
    // The start is given as a fraction of the level and rounded down to a tile: 0.25 x 50 = 12.5
    // becomes 12.
    EXPECT_EQ(settings.startTileX, 50);
    EXPECT_EQ(settings.startTileY, 12);
}

TEST_F(SettingsTest, ZeroBlockOrGridSizesLeaveTheirCountsAtZero)
{
    // Block and grid sizes are missing and read as 0, so the counts that divide by them stay 0.
    // Values that need only the tile size are still worked out.
    readSettings("TileSize \"2\"\nLevelTileWidth \"100\"\nLevelTileHeight \"50\"\n");
    EXPECT_EQ(settings.blocksAcross, 0);
    EXPECT_EQ(settings.gridCellsPerTile, 0);
    EXPECT_FLOAT_EQ(settings.gridInverse, 0.0f);
    EXPECT_FLOAT_EQ(settings.levelWidth, 200.0f);
}

TEST_F(SettingsTest, FontsBecomePathsOfTheFontFolder)
{
    // The folder and the ending are added only where they are missing, and letter case does not
    // matter in recognising them: fonts/small.FNT stays as written. A font without a key has an
    // empty path.
    readSettings(R"(
FontDefault "arial"
FontSmallDefault "fonts/small.FNT"
FontItem "Fonts/item"
)");
    EXPECT_EQ(settings.fontPaths[FontType::Default], "Fonts/arial.fnt");
    EXPECT_EQ(settings.fontPaths[FontType::SmallDefault], "fonts/small.FNT");
    EXPECT_EQ(settings.fontPaths[FontType::Item], "Fonts/item.fnt");
    EXPECT_EQ(settings.fontPaths[FontType::XP], "");
    EXPECT_EQ(settings.getFontName(FontType::Default), "Fonts/arial.fnt");
    // Indices outside the list fall back to the first font.
    EXPECT_EQ(settings.getFontName(99), settings.getFontName(0));
    EXPECT_EQ(settings.getFontName(-1), settings.getFontName(0));
}

TEST_F(SettingsTest, TradeRoutesAndHintOffsets)
{
    readSettings(R"(
TradeRouteNoneValid "1"
TradeRouteNoneStart "3"
TradeRouteHugeMaxPercent "0.4"
TradeRouteHugeIncreasePerHour "12"
UseHintOffset "0 1.5"
UseHintOffset "2"
)");
    EXPECT_TRUE(settings.tradeRoutes[TradeRoute::None].valid) << "None has its own record";
    EXPECT_FLOAT_EQ(settings.tradeRoutes[TradeRoute::None].start, 3.0f);
    EXPECT_FALSE(settings.tradeRoutes[TradeRoute::Huge].valid);
    EXPECT_FLOAT_EQ(settings.tradeRoutes[TradeRoute::Huge].maxPercent, 0.4f);
    EXPECT_FLOAT_EQ(settings.tradeRoutes[TradeRoute::Huge].increasePerHour, 12.0f);
    ASSERT_EQ(settings.useHintOffset.size(), 2u);
    // The second offset gives one number only, so its y stays 0.
    EXPECT_FLOAT_EQ(settings.useHintOffset[0].y, 1.5f);
    EXPECT_FLOAT_EQ(settings.useHintOffset[1].x, 2.0f);
    EXPECT_FLOAT_EQ(settings.useHintOffset[1].y, 0.0f);
}

// ---- registries ----

TEST_F(SettingsTest, RegistriesFollowDatabaseOrderAndLetterCaseRules)
{
    // ClassWarrior takes its type from Base but not the BaseOnly mark: it gets a record while Base
    // itself gets none. ClassMage sits in a second file to show that files follow in load order.
    load("classes.gdb", R"(
Base { Type Class BaseOnly 1 }
ClassWarrior { Base Base }
MyClassClass { Type Class }
ClassMonsterGeneric { Type Class }
Warrior { Type SkillTree }
Fire { Type SkillTree }
Roamer { Type PlanetType }
Wedge { Type Formation }
)");
    load("more.gdb", "ClassMage { Type Class }\n");
    // Each registry has its own build call. Those for monster archetypes and personalities are not
    // made here, so their lookups below ask with nothing built.
    settings.buildCharacterClassRegistry();
    settings.buildSkillTreeRegistry();
    settings.buildPlanetTypeRegistry();
    settings.buildFormationRegistry();

    ASSERT_EQ(settings.characterClasses().size(), 4);
    const char* order[] = {"ClassWarrior", "MyClassClass", "ClassMonsterGeneric", "ClassMage"};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(settings.getCharacterClass(i)->getEntryName(), order[i]);
        EXPECT_EQ(settings.getCharacterClass(i)->getIndex(), i);
    }
    EXPECT_EQ(settings.getCharacterClass(4), nullptr);
    EXPECT_EQ(settings.getCharacterClass(-1), nullptr);
    EXPECT_EQ(settings.findCharacterClass("classwarrior"), settings.getCharacterClass(0));
    EXPECT_EQ(settings.findCharacterClass("Base"), nullptr) << "BaseOnly entries make no record";
    EXPECT_EQ(settings.genericMonsterClassIndex(), 2);
    // The name is the entry's without the word Class, wherever it occurs: MyClassClass becomes My.
    // An index with no class gives an empty text.
    EXPECT_EQ(settings.getClassMonsterName(0), "Warrior");
    EXPECT_EQ(settings.getClassMonsterName(1), "My");
    EXPECT_EQ(settings.getClassMonsterName(9), "");

    EXPECT_EQ(settings.findSkillTree("warrior"), nullptr) << "skill trees match letter case";
    EXPECT_EQ(settings.findSkillTree("Warrior"), settings.getSkillTree(0));
    EXPECT_EQ(settings.findSkillTreeIndex("Fire"), 1);
    EXPECT_EQ(settings.findSkillTreeIndex("fire"), -1);
    EXPECT_EQ(settings.getSkillTree(2), nullptr);
    EXPECT_EQ(settings.getSkillTree(-1), nullptr);
    EXPECT_EQ(settings.findPlanetType(""), nullptr);
    EXPECT_EQ(settings.findPlanetType("Roamer"), settings.planetTypes().get(0));
    EXPECT_EQ(settings.findFormation(""), nullptr);
    EXPECT_EQ(settings.findFormation("Wedge"), settings.formations().get(0));
    EXPECT_EQ(settings.findMonsterArchetype(""), nullptr);
    EXPECT_EQ(settings.findPersonality(""), nullptr);
}

TEST_F(SettingsTest, LookupsByEntry)
{
    load("defs.gdb", R"(
Theft { Type Crime }
Arson { Type Crime }
Nebula { Type Background }
Cruiser { Type Hull }
Frigate { Type Hull }
)");
    settings.buildCrimeRegistry();
    settings.buildBackgroundRegistry();
    settings.buildHullRegistry();
    // Positions are counted per type: Frigate is the fifth entry of the file but hull 1. Null and
    // entries of another type find nothing, which is null for the pointer lookups and -1 for the
    // index one.
    EXPECT_EQ(settings.findCrimeByEntry(entry("Arson")), settings.crimes().get(1));
    EXPECT_EQ(settings.findCrimeByEntry(nullptr), nullptr);
    EXPECT_EQ(settings.findCrimeByEntry(entry("Nebula")), nullptr);
    EXPECT_EQ(settings.findBackgroundByEntry(entry("Nebula")), settings.backgrounds().get(0));
    EXPECT_EQ(settings.findHullIndexByEntry(entry("Frigate")), 1);
    EXPECT_EQ(settings.getHull(1)->getIndex(), 1);
    EXPECT_EQ(settings.findHullIndexByEntry(nullptr), -1);
    EXPECT_EQ(settings.findHullIndexByEntry(entry("Theft")), -1);
}

// A record that remembers what its loader saw.
class Probe : public SimpleData
{
public:
    void initFromDatabase(DatabaseEntry* newEntry) override
    {
        ++loads;
        // Copies index as it stands while loading, so the test can tell whether it was set before
        // or after.
        indexAtLoad = index;
        name = newEntry ? newEntry->name() : "";
    }
    int loads = 0;
    int index = -1;
    // Starts at -2, unlike index, so that a recorded -1 proves the loader ran.
    int indexAtLoad = -2;
    std::string name;
};

TEST_F(SettingsTest, RegistryBindsBeforeItIndexes)
{
    load("a.gdb", "Zeta { Type Skill }\nAlpha { Type Skill }\nHidden { Type Skill BaseOnly 1 }\n");
    load("b.gdb", "beta { Type Skill }\nOther { Type Hull }\n");
    DefinitionRegistry<Probe> registry;
    // The registry gets its steps as callbacks: make a record, bind it to its entry, tell it its
    // index. Binding through setEntry is what runs the loader, once for each record.
    registry.build(
        database, DatabaseEntryType::Skill, [] { return std::make_unique<Probe>(); },
        [](Probe& probe, DatabaseEntry* e) { probe.setEntry(e); }, [](Probe& probe, int i) { probe.index = i; });
    ASSERT_EQ(registry.size(), 3);
    const char* names[] = {"Zeta", "Alpha", "beta"};
    for (int i = 0; i < 3; ++i)
    {
        const Probe* probe = registry.get(i);
        EXPECT_EQ(probe->name, names[i]);
        EXPECT_EQ(probe->loads, 1);
        EXPECT_EQ(probe->indexAtLoad, -1) << "the loader runs before the index is given";
        EXPECT_EQ(probe->index, i);
    }
    // The entry is spelled beta, so the exact search for Beta fails while the other search finds
    // BETA at index 2.
    EXPECT_EQ(registry.findIndexExact("Beta"), -1);
    EXPECT_EQ(registry.findIndexAnyCase("BETA", true), 2);
    EXPECT_EQ(registry.findIndexAnyCase("alpha", false), 1);
    EXPECT_EQ(registry.findIndexAnyCase("Hidden", true), -1);
    EXPECT_EQ(registry.findByEntryId(database, entry("Alpha")->id()), registry.get(1));
    EXPECT_EQ(registry.findByEntryId(database, -1), nullptr);
    // Other exists in the database but is a Hull, so its id has no record in this registry.
    EXPECT_EQ(registry.findByEntryId(database, entry("Other")->id()), nullptr);
    EXPECT_EQ(registry.findByEntryId(database, 77 * 65536), nullptr);
    registry.clear();
    EXPECT_TRUE(registry.empty());
}

// ---- references on streams ----

TEST_F(SettingsTest, EntryReferencesByIdAndByName)
{
    load("a.gdb", "First { }\nSecond { }\n");
    for (bool byName : {false, true})
    {
        BitStream stream;
        // Reader and writer use the same mode and order. A missing reference, written as -1, has
        // to come back as null without marking the stream as failed.
        writeEntryReference(stream, entry("Second")->id(), byName);
        writeEntryReference(stream, -1, byName);
        stream.rewind();
        EXPECT_EQ(readEntryReference(stream, byName), entry("Second")) << byName;
        EXPECT_EQ(readEntryReference(stream, byName), nullptr) << byName;
        EXPECT_FALSE(stream.hasFailed());
    }
}

TEST_F(SettingsTest, MonsterTypeReferences)
{
    load("monsters.gdb", R"(
GameSystem { Version "1.042" }
Beasts { Type MonsterArchetype ArchetypeName Beast }
Wolf { Type MonsterType Archetype Beasts }
Bear { Type MonsterType Archetype Beasts }
)");
    // The GameSystem entry is there for the version check inside build(). The reference functions
    // take no settings object, so this test builds the global one instead of filling the
    // fixture's.
    GameSettings::build();
    ASSERT_NE(g_gameSettings, nullptr);
    MonsterType* bear = g_gameSettings->findMonsterType("bear");
    ASSERT_NE(bear, nullptr);
    EXPECT_EQ(bear, g_gameSettings->getMonsterType(1));
    EXPECT_EQ(bear->getRegistryIndex(), 1);
    EXPECT_EQ(g_gameSettings->findMonsterTypeByEntryId(entry("Bear")->id()), bear);
    EXPECT_EQ(g_gameSettings->findMonsterTypeByEntryId(-1), nullptr);
    for (bool byName : {false, true})
    {
        BitStream stream;
        writeMonsterTypeReference(bear, stream, byName);
        writeMonsterTypeReference(nullptr, stream, byName);
        stream.rewind();
        EXPECT_EQ(readMonsterTypeReference(stream, byName), bear) << byName;
        EXPECT_EQ(readMonsterTypeReference(stream, byName), nullptr) << byName;
    }
}

// ---- the whole start-up ----

TEST(SettingsStartUpTest, BundledSettingsBuildWithoutErrors)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);
    const GameSettings& settings = *g_gameSettings;
    EXPECT_EQ(settings.getVersion(), "1.042");
    EXPECT_GT(settings.maxLevel, 0);
    EXPECT_EQ(settings.xpMultEachLevel.size(), static_cast<size_t>(settings.maxLevel) + 1);
    EXPECT_GT(settings.levelWidth, 0.0f);
    EXPECT_GT(settings.blockCount, 0);
    EXPECT_GT(settings.gridCellsPerTile, 0);
    // zoneGeometry is a separate global that must agree with the level size in the settings once
    // start-up is done.
    EXPECT_FLOAT_EQ(zoneGeometry.width, settings.levelWidth);
    EXPECT_FLOAT_EQ(zoneGeometry.height, settings.levelHeight);
    EXPECT_FALSE(settings.getFontName(FontType::Default).empty());
    for (const SettingsColorCode& color : settings.itemColor)
        EXPECT_NE(color.color, 146) << "every rarity names a palette colour";
    // The keys that name things of other files are all given, and their parallel lists agree
    // (else the reader would have emptied them).
    EXPECT_EQ(settings.fillSource.size(), 2u);
    EXPECT_EQ(settings.fillTarget.size(), 2u);
    EXPECT_EQ(settings.fillTargetItemLevel, (std::vector<int32_t>{1, 10})) << "the ItemLevel of each energy cell";
    EXPECT_EQ(settings.statusEffectAtFriendlyPlanet, "EffectRepairNanites");
    EXPECT_EQ(settings.lowHealthStatusEffectName, (std::vector<std::string>{"EffectBerserk"}));
    EXPECT_EQ(settings.earthquakeWeaknessHazardName.size(), 2u);
    EXPECT_EQ(settings.earthquakeWeaknessHazardLevel, (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(settings.earthquakeWeaknessHazardChance.size(), 2u);
    EXPECT_EQ(settings.bonusChestNormalName, "ChestBonusNormal");
    EXPECT_EQ(settings.bonusChestGreatName, "ChestBonusGreat");
    std::string name, effect, text;
    float chance = 0.0f;
    // The index picks the same place in all four parallel lists, so 1 is the second chest.
    settings.getPlanetChest(1, name, effect, text, chance);
    EXPECT_EQ(name, "ChestPlanetVault");
    EXPECT_EQ(effect, "EffectCloaked");
    EXPECT_EQ(text, "$$PlanetChestVaultText$$");
    EXPECT_FLOAT_EQ(chance, 0.03f);
    EXPECT_EQ(settings.persistentQuest, (std::vector<std::string>{"QuestInfestation", "QuestPlague"}));
    // The application is stopped before its problem lines are read, so that those logged while it
    // quits can count too. Each line becomes a failure of its own and the loop goes on.
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
}
