// The interface's queries of a mirrored entity that read the map, the local player's equipment and
// the name seed: whether it shows on the minimap or the world map, whether it gets an Alt label,
// whether an item on the ground is worth a label, and the look every client draws from the same
// seed.
#include "tests/client/game/ClientGameFixture.h"

#include "client/objects/StatusEffectClient.h"
#include "core/Database.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "ui/widgets/MapServices.h"

#include <gtest/gtest.h>

using namespace client_game_testing;

namespace
{
constexpr char entityClientQueriesEntries[] = R"(
Raider { Type MonsterType }
Drone { Type MonsterType HeadSurface 3 randomHeadTexture "Skins/droneA" randomHeadTexture "Skins/droneB" randomHeadTexture "Skins/droneC" RandomScale 1 MinRandomScale 0.5 MaxRandomScale 1.5 RandomYawRotation 1 MinRandomYawRotation 10 MaxRandomYawRotation 20 }
Junk { Type Item ItemLevel 5 }
Tonic { Type Item ItemLevel 12 }
Portal { Type Object Gate 1 }
)";

// A world map that knows level 0 and has explored all of it.
class KnownLevels : public WorldMapServices
{
public:
    bool isLevelKnown(int32_t level) const override { return level == 0; }
    float getExploredLevel(int32_t, int32_t, int32_t zone) const override { return zone == 0 && explored ? 1.0f : 0.0f; }
    bool explored = true;
};

class EntityClientQueriesTest : public ClientGameFixture
{
protected:
    EntityClientQueriesTest() : savedDatabase(g_database), savedMap(g_worldMapServices), savedRandom(g_randomSystem)
    {
        EXPECT_TRUE(database.loadSubDatabaseText("queries.gdb", entityClientQueriesEntries, -1, DatabaseEntryType::None, -1));
        g_database = &database;
        g_worldMapServices = &map;
        g_randomSystem = &random;
    }
    ~EntityClientQueriesTest() override
    {
        g_database = savedDatabase;
        g_worldMapServices = savedMap;
        g_randomSystem = savedRandom;
    }
    EntityClient* make(int32_t number, const char* definition)
    {
        EntityClient* e = addEntity(number);
        e->setEntry(database.findEntry(definition));
        return e;
    }

    Database database;
    KnownLevels map;
    RandomSystem random{1u};
    Database* savedDatabase;
    WorldMapServices* savedMap;
    RandomSystem* savedRandom;
};

// A living, attackable monster of an explored, known level shows on the minimap; each of the
// rules that hide it, and the world map's last step (only party NPCs pass it).
TEST_F(EntityClientQueriesTest, MiniMapBlips)
{
    const auto raider = [this]() {
        EntityClient* e = make(60, "Raider");
        e->position = {0, 10.0f, 10.0f};
        e->maxHealth = 10;
        e->health = 10;
        e->canAttack = true;
        return e;
    };
    EXPECT_TRUE(raider()->isShownOnMiniMap(false));
    EXPECT_FALSE(raider()->isShownOnMiniMap(true)) << "the world map shows only party NPCs of this group";
    EXPECT_FALSE([&] { auto* e = raider(); e->hideFromMiniMap = true; return e; }()->isShownOnMiniMap(false));
    EXPECT_FALSE([&] { auto* e = raider(); e->alpha = 0.0f; return e; }()->isShownOnMiniMap(false));
    EXPECT_FALSE([&] { auto* e = raider(); e->health = 0; return e; }()->isShownOnMiniMap(false));
    EXPECT_FALSE([&] { auto* e = raider(); e->secret = true; return e; }()->isShownOnMiniMap(false));
    EXPECT_FALSE([&] { auto* e = raider(); e->position.zone = 1; return e; }()->isShownOnMiniMap(false));
    EXPECT_FALSE([&] { auto* e = raider(); e->hasBlip = false; return e; }()->isShownOnMiniMap(false));
    EntityClient* cloaked = raider();
    auto cloak = std::make_unique<StatusEffectClient>();
    cloak->hideFromMiniMap = true;
    cloaked->statusEffectObjects.push_back(std::move(cloak));
    EXPECT_FALSE(cloaked->isShownOnMiniMap(false));
    // Always relevant entities show whatever their colour.
    EntityClient* beacon = raider();
    beacon->hasBlip = false;
    beacon->alwaysRelevant = true;
    EXPECT_TRUE(beacon->isShownOnMiniMap(false));
    // An unexplored tile shows it while its place is in sight, and hides it out of sight (with
    // the line of sight on and its field not built yet, nothing is in sight).
    map.explored = false;
    EXPECT_TRUE(raider()->isShownOnMiniMap(false));
    GameSettings settings;
    settings.showLineOfSight = true;
    settings.gridSize = 1.0f;
    GameSettings* savedSettings = g_gameSettings;
    g_gameSettings = &settings;
    EXPECT_FALSE(raider()->isShownOnMiniMap(false));
    g_gameSettings = savedSettings;
}

// The Alt label: gates, landed items and usable objects while Alt is held; not without Alt, not
// for what hides from the minimap without asking for Alt help, and not for worthless items while
// the player hides them.
TEST_F(EntityClientQueriesTest, AltLabels)
{
    EXPECT_TRUE(make(61, "Portal")->showsAltLabel(true));
    EXPECT_FALSE(make(61, "Portal")->showsAltLabel(false));
    EntityClient* hidden = make(61, "Portal");
    hidden->hideFromMiniMap = true;
    EXPECT_FALSE(hidden->showsAltLabel(true));
    hidden->showAltHelp = true;
    EXPECT_TRUE(hidden->showsAltLabel(true));
    EntityClient* lever = make(61, "Raider");
    lever->toggleUsableObject = true;
    lever->useOnlyWhenSolid = true;
    lever->solid = false;
    EXPECT_FALSE(lever->showsAltLabel(true));
    lever->solid = true;
    EXPECT_TRUE(lever->showsAltLabel(true));

    player.stats.set(CharacterStat::Level, 20);
    player.stats.set(CharacterStat::Money, 10000);
    EntityClient* junk = make(62, "Junk");
    junk->itemType = ItemType::Heavy;
    junk->itemPrice = 10;
    EXPECT_TRUE(junk->showsAltLabel(true));
    setVar("ui_hideCrappyItems", "1");
    EXPECT_FALSE(junk->showsAltLabel(true));
}

// Which items on the ground are not worth a label (true): with nothing worn every place is empty,
// so an item is an upgrade only where empty places count (factor 0.25); a rich player then labels
// it only from half its level on. Exempt kinds, special rarities, drinks of a fitting level and a
// poor player's finds are always worth it.
TEST_F(EntityClientQueriesTest, WhichItemsAreWorthALabel)
{
    player.stats.set(CharacterStat::Level, 20);
    const struct
    {
        const char* definition;
        int32_t type;
        int32_t rarity;
        int32_t money;
        bool worthless;
    } cases[] = {
        {"Junk", ItemType::Heavy, ItemRarity::Normal, 10000, true},    // item level 5 < 10
        {"Tonic", ItemType::Heavy, ItemRarity::Normal, 10000, false},  // item level 12 >= 10
        {"Junk", ItemType::Heavy, ItemRarity::Normal, 100, false},     // 5% of 100 is not above 10
        {"Junk", ItemType::Heavy, ItemRarity::Set, 10000, false},
        {"Junk", ItemType::Bag, ItemRarity::Normal, 10000, false},
        {"Junk", ItemType::Potion, ItemRarity::Normal, 10000, false},
        {"Tonic", ItemType::Drink, ItemRarity::Normal, 10000, false}, // 12 >= 20 - 10
        {"Junk", ItemType::Drink, ItemRarity::Normal, 10000, true},
    };
    for (const auto& c : cases)
    {
        player.stats.set(CharacterStat::Money, c.money);
        EntityClient* item = make(63, c.definition);
        item->itemType = c.type;
        item->itemRarity = c.rarity;
        item->itemPrice = 10;
        EXPECT_EQ(item->isUpgradeWorthShowing(), c.worthless)
            << c.definition << " type " << c.type << " rarity " << c.rarity << " money " << c.money;
    }
    // An empty place counts as the caller says.
    EntityClient* item = make(63, "Junk");
    EXPECT_TRUE(item->isBetterThanEquipped(InventoryGroupIndex::Equipment, 5, 0.5f, true));
    EXPECT_FALSE(item->isBetterThanEquipped(InventoryGroupIndex::Equipment, 5, 0.5f, false));
}

// The same seed draws the same head texture, size and spin on every client (stream 3 replayed
// here), a repeated seed draws nothing, and the size scales the drawn model.
TEST_F(EntityClientQueriesTest, TheSeedDrawsTheLook)
{
    MonsterType drone;
    drone.entry = database.findEntry("Drone");
    EntityClient* first = make(64, "Drone");
    EntityClient* second = make(65, "Drone");
    first->monsterType = second->monsterType = &drone;
    first->setNameSeed(1234u);
    second->setNameSeed(1234u);

    RandomSystem replay(1u);
    replay.setState(3, 1234u);
    const char* textures[] = {"Skins/droneA", "Skins/droneB", "Skins/droneC"};
    const std::string texture = textures[replay.randomInt(3, 3)];
    const float size = replay.randomFloatRange(0.5f, 1.5f, 3);
    const float spin = replay.randomFloatRange(10.0f, 20.0f, 3);
    for (EntityClient* e : {first, second})
    {
        EXPECT_EQ(e->skinSurfaceTextures.at(3), texture);
        EXPECT_EQ(e->sizeFactor, size);
        EXPECT_EQ(e->randomYawRate, spin);
    }
    first->scale = 2.0f;
    EXPECT_EQ(first->getScale(), 2.0f * size);

    first->sizeFactor = 9.0f;
    first->setNameSeed(1234u);
    EXPECT_EQ(first->sizeFactor, 9.0f) << "an unchanged seed draws nothing";
    first->setNameSeed(99u);
    EXPECT_NE(first->sizeFactor, 9.0f);
}
}
