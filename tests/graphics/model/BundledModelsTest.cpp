// The bundled models: every model path the database and the game's code name loads with its
// skeleton, mesh, tags and skin, each animation poses the skeleton, each skin names a texture of
// the assets, the kinds carry the animations and tags the rules ask for, and nothing is reported.
#include "core/Database.h"
#include "core/FileSystem.h"
#include "core/ResourceSystem.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "graphics/model/MeshResource.h"
#include "graphics/model/ModelResource.h"
#include "graphics/model/SkeletonResource.h"
#include "graphics/model/Skin.h"
#include "graphics/model/TagsResource.h"
#include "graphics/render/ShaderDefinition.h"
#include "graphics/render/ShaderSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "tests/core/CapturedLog.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
// Every model path of the bundled database files and the area files, and those the game's code
// and settings name.
const char* const bundledModels[] = {
    "Models/Captains/corsair.mdl", "Models/Captains/mystic.mdl", "Models/Captains/vanguard.mdl",
    "Models/Celestial/planet.mdl", "Models/Celestial/star.mdl", "Models/Chests/bonusDecent.mdl",
    "Models/Chests/bonusGood.mdl", "Models/Chests/bonusGreat.mdl", "Models/Chests/bonusNormal.mdl",
    "Models/Chests/cargoCrate.mdl", "Models/Chests/cargoPod.mdl", "Models/Chests/giftCrate.mdl",
    "Models/Chests/planetCache.mdl", "Models/Chests/planetVault.mdl", "Models/Chests/rewardMedium.mdl",
    "Models/Chests/rewardSmall.mdl", "Models/Chests/statueFemale.mdl", "Models/Chests/statueMale.mdl",
    "Models/Chests/strongbox.mdl", "Models/Chests/torchRemains.mdl", "Models/Chests/wreckFemale.mdl",
    "Models/Chests/wreckMale.mdl", "Models/Creatures/hiveMite.mdl", "Models/Creatures/voidBeast.mdl",
    "Models/Doors/blastDoor.mdl", "Models/Doors/bulkhead.mdl", "Models/Doors/hatch.mdl",
    "Models/Doors/hologramWall.mdl", "Models/Doors/secretPanel.mdl", "Models/Effects/bossAura.mdl",
    "Models/Effects/debrisBurst.mdl", "Models/Effects/dustBurst.mdl", "Models/Effects/hackedMissile.mdl",
    "Models/Effects/legendAura.mdl", "Models/Effects/levelUp.mdl",
    "Models/Effects/lightningBolt.mdl", "Models/Effects/lightningBoltExplosionWeather.mdl",
    "Models/Effects/lightningDest.mdl", "Models/Effects/lightningSource.mdl", "Models/Effects/mortarBurst.mdl",
    "Models/Effects/plasmaVent.mdl", "Models/Effects/projectileHit.mdl", "Models/Effects/rareAura.mdl",
    "Models/Effects/shockPulse.mdl",
    "Models/Effects/stasisField.mdl", "Models/Effects/steamCloud.mdl", "Models/Effects/teleport.mdl",
    "Models/Effects/teleportFlash.mdl", "Models/Effects/tornado.mdl", "Models/Effects/uniqueAura.mdl",
    "Models/Effects/veryRareAura.mdl", "Models/Objects/ancientShrine.mdl",
    "Models/Objects/beacon.mdl", "Models/Objects/bookshelf.mdl", "Models/Objects/burningWreck.mdl",
    "Models/Objects/covenantStash.mdl", "Models/Objects/debrisA.mdl", "Models/Objects/debrisB.mdl",
    "Models/Objects/debrisC.mdl", "Models/Objects/debrisSwitch.mdl", "Models/Objects/deepTeleporter.mdl",
    "Models/Objects/derelictHull.mdl", "Models/Objects/dockingTube.mdl", "Models/Objects/gateLever.mdl",
    "Models/Objects/gateRuins.mdl", "Models/Objects/groundCrack.mdl", "Models/Objects/groundFissure.mdl",
    "Models/Objects/hatch.mdl", "Models/Objects/hiddenSwitch.mdl", "Models/Objects/jumpGate.mdl",
    "Models/Objects/mainGate.mdl", "Models/Objects/plasmaVent.mdl", "Models/Objects/pressurePlate.mdl",
    "Models/Objects/puddleIce.mdl", "Models/Objects/puddleWater.mdl", "Models/Objects/repairBeacon.mdl",
    "Models/Objects/secretAlcove.mdl", "Models/Objects/secretGate.mdl", "Models/Objects/sharedStash.mdl",
    "Models/Objects/shieldPylon.mdl", "Models/Objects/stash.mdl", "Models/Objects/teleporterPad.mdl",
    "Models/Objects/torch.mdl", "Models/Objects/townGate.mdl", "Models/Objects/unstableGate.mdl",
    "Models/Objects/wormhole.mdl", "Models/Parts/antenna.mdl", "Models/Parts/organicSpines.mdl",
    "Models/Parts/turretHeavy.mdl", "Models/Parts/turretLight.mdl", "Models/Projectiles/arcBeam.mdl",
    "Models/Projectiles/mortarShell.mdl", "Models/Projectiles/railSlug.mdl", "Models/Projectiles/seekerMissile.mdl",
    "Models/Projectiles/shockRing.mdl", "Models/Projectiles/trapDart.mdl", "Models/Ships/drone.mdl",
    "Models/Ships/freighter.mdl", "Models/Ships/pirateHull.mdl", "Models/Ships/shuttle.mdl",
    "Models/Ships/tolvCruiser.mdl", "Models/Ships/tolvFrigate.mdl", "Models/Ships/tolvScout.mdl",
    "Models/Ships/warlordFlagship.mdl", "Models/Stations/sentinel.mdl", "Models/Traps/dartLauncher.mdl",
    "Models/Traps/pressurePlate.mdl", "Models/Traps/stasisEmitter.mdl",
    // The model editor's sample.
    "Models/Samples/armature.mdl",
};

// Animations and attach points each folder's models carry for the rules that play and find them.
struct FolderNeeds
{
    const char* folder;
    std::vector<const char*> animations;
    std::vector<const char*> points;
};
const FolderNeeds folderNeeds[] = {
    {"Models/Ships/", {"idle", "walk", "walkSlow", "attack", "useSkill", "jump", "fall", "dying", "dead", "idleBow",
                       "walkBow", "dyingBow", "throwItem", "useItem"},
     {"origin", "hull", "tag_turret", "tag_top", "tag_back", "muzzle", "tag_helmet", "tag_relic"}},
    {"Models/Captains/", {"idle", "walk", "attack", "dying", "dead", "idleBow", "walkBow", "dyingBow"}, {"origin"}},
    {"Models/Creatures/", {"idle", "walk", "attack", "dying", "dead"}, {"origin", "muzzle"}},
    {"Models/Stations/", {"idle", "attack", "dying", "dead"}, {"origin"}},
    {"Models/Doors/", {"idle", "closed", "opening", "open", "closing", "break", "breaking", "broken"}, {"origin"}},
    {"Models/Chests/", {"idle", "closed", "opening", "open"}, {"origin"}},
    {"Models/Traps/", {"idle", "triggered", "active"}, {"origin"}},
    {"Models/Objects/", {"idle", "idleOn", "idleOff", "active", "triggered"}, {"origin"}},
    {"Models/Effects/", {"idle"}, {"origin"}},
    {"Models/Projectiles/", {"idle"}, {"origin"}},
    {"Models/Celestial/", {"idle"}, {"origin"}},
    {"Models/Parts/", {"idle"}, {"origin"}},
};

}

// The list above holds every path the database files name.
TEST(BundledModelsTest, TheListHoldsEveryModelTheDataNames)
{
    const std::set<std::string> listed(std::begin(bundledModels), std::end(bundledModels));
    const std::regex modelPath("\"(Models/[^\"]+)\"");
    std::vector<std::string> files;
    for (const char* folder : {"Database", "Levels"})
    {
        const std::string root = std::string(TE_SOURCE_DIR) + "/Assets/" + folder;
        std::vector<std::string> names;
        for (const char* extension : {"gdb", "ara"})
        {
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(root, error))
                if (entry.path().extension() == std::string(".") + extension)
                    names.push_back(entry.path().string());
        }
        for (const std::string& name : names)
        {
            std::string text;
            ASSERT_TRUE(readDiskFile(name, text));
            for (std::sregex_iterator it(text.begin(), text.end(), modelPath), end; it != end; ++it)
                EXPECT_TRUE(listed.count((*it)[1].str())) << (*it)[1].str() << " in " << name;
        }
    }
}

TEST(BundledModelsTest, EveryModelLoadsWhole)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    CapturedLog log;
    std::vector<ResourceHandle> handles(std::size(bundledModels));
    for (size_t i = 0; i < std::size(bundledModels); ++i)
        g_resourceSystem->request(bundledModels[i], handles[i]);
    for (size_t i = 0; i < std::size(bundledModels); ++i)
    {
        const std::string path = bundledModels[i];
        SCOPED_TRACE(path);
        const auto* model = dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(handles[i]));
        ASSERT_NE(model, nullptr);
        const SkeletonResource* skeleton = model->getSkeleton();
        const MeshResource* mesh = model->getMesh();
        const Skin* skin = model->getSkin();
        ASSERT_TRUE(skeleton && mesh && skin && model->getTags());
        EXPECT_TRUE(model->hasSkeletonAndMesh());
        EXPECT_LT(mesh->getHighestBone(), skeleton->getBoneCount());
        for (int32_t s = 0; s < mesh->getSurfaceCount(); ++s)
        {
            const SkinEntry* entry = skin->findSurface(mesh->getSurface(s).surfaceId);
            ASSERT_NE(entry, nullptr) << "surface " << s;
            // A skin names a texture, or a shader of the shader files that draws one.
            const ShaderDefinition* defined = g_shaderSystem->findDefinition(stripExtension(entry->shader.getName()));
            const std::string texture = defined && !defined->stages.empty()
                                            ? defined->stages[0]->texture
                                            : replaceExtension(entry->shader.getName(), "tga");
            EXPECT_TRUE(g_fileSystem->fileExists(DirAssets, texture)) << texture;
            EXPECT_FALSE(mesh->getSurface(s).collapse.empty()) << "a level-of-detail order";
        }
        ASSERT_GE(model->animationCount, 1);
        for (int32_t a = 0; a < model->animationCount; ++a)
            EXPECT_NE(model->poseableAnimation(a), nullptr) << model->getAnimation(a)->name;
        for (const FolderNeeds& needs : folderNeeds)
        {
            if (path.rfind(needs.folder, 0) != 0)
                continue;
            for (const char* animation : needs.animations)
                EXPECT_GE(model->pickAnimation(animation), 0) << animation;
            for (const char* point : needs.points)
                EXPECT_GE(model->findBoneOrTag(point), 0) << point;
        }
    }
    EXPECT_EQ(log.complaints(), "");
}

// The planets and stars as a system draws them, each body its model's bounds at its type's scale.
// The system's bodies lie below the plane of the ships and the town's people stand around its star:
// a star that a first system can have reaches past the town's people on every side, so that its
// disc shows between them, yet it stays well within the system; every planet, on its ring within 0.8
// of the system's reach, is drawn inside the system and is no larger than that star; a second or
// third star, as far from the centre as such stars are placed, is drawn inside the system too. The
// radii other rules measure nearness and choosing by are those of the picture, not more.
TEST(BundledModelsTest, TheSectorsWorldsFitTheirStarSystems)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);
    const float half = g_gameSettings->levelWidth * 0.5f;
    const float ringsReach = g_gameSettings->outOfLevelDistance * 0.8f;
    ASSERT_GT(half, 0.0f);

    // How far the town's people and stashes stand from the town's centre.
    const DatabaseEntry* home = g_database->findEntry("AreaHomeSystem");
    ASSERT_NE(home, nullptr);
    const Vector2 centre = parseVector2(home->getString("TownCenterPosition"));
    std::vector<std::string> places;
    home->getStringList("NpcPosition", places, true, false);
    places.push_back(home->getString("PlayerStashPosition"));
    places.push_back(home->getString("SharedStashPosition"));
    float townReach = 0.0f;
    for (const std::string& place : places)
    {
        const Vector2 at = parseVector2(place);
        townReach = std::max(townReach, std::hypot(at.x - centre.x, at.y - centre.y));
    }
    ASSERT_GT(townReach, 0.0f);

    float smallestFirstStar = 1e9f;
    float widestPlanet = 0.0f;
    int stars = 0;
    int planets = 0;
    const auto& types = g_gameSettings->monsterTypes();
    for (int i = 0; i < types.size(); ++i)
    {
        const MonsterType* type = types.get(i);
        const MonsterArchetype* archetype = type ? type->getArchetype() : nullptr;
        if (!archetype || (archetype->getArchetypeName() != "Star" && archetype->getArchetypeName() != "Planet"))
            continue;
        const bool star = archetype->getArchetypeName() == "Star";
        const std::string path = !type->modelName.empty() ? type->modelName : archetype->modelName;
        const std::string name = type->getEntry()->name();
        SCOPED_TRACE(name + " " + path);
        ResourceHandle handle;
        g_resourceSystem->request(path, handle);
        const auto* model = dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(handle));
        ASSERT_NE(model, nullptr);
        float radius = 0.0f;
        Vector3 low;
        Vector3 high;
        ASSERT_TRUE(model->getAnimationBounds(model->pickAnimation("idle"), 0.0f, radius, low, high));
        const float width = std::max(high.x - low.x, high.y - low.y) * type->getScale();
        EXPECT_LE(width, half * 1.3f) << "as large as the system";
        EXPECT_LE(archetype->radius, width * 0.5f);
        EXPECT_LE(archetype->selectRadius, width * 0.5f);
        if (star && name != "MonsterNebula")
        {
            ++stars;
            EXPECT_LE(g_gameSettings->maxDistanceBetweenStars + width * 0.5f, half)
                << "a second star drawn past the system's edge";
            if (type->getEntry()->getInt("MinLevel") <= 1)
            {
                EXPECT_GT(width * 0.5f, townReach) << "the town's people cover the star";
                smallestFirstStar = std::min(smallestFirstStar, width);
            }
        }
        else
        {
            // The planets' rings and the nebula (a star's model) lie anywhere within the rings' reach.
            EXPECT_LE(ringsReach + width * 0.5f, half) << "drawn past the system's edge";
            if (!star)
            {
                ++planets;
                widestPlanet = std::max(widestPlanet, width);
            }
        }
    }
    EXPECT_GE(stars, 4);
    EXPECT_GE(planets, 5);
    EXPECT_LE(widestPlanet, smallestFirstStar);
}

// The charted sector as a new game starts it: the home planet on its ring and the town's people at
// their posts about the system's centre, each drawn as its model's bounds at its scale. The town's
// hulls lie over the planes of the bodies below them, so none may reach into the middle half of
// the home planet's disc: it shows in the picture of the start.
TEST(BundledModelsTest, TheTownsShipsLeaveTheHomePlanetInSight)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.startSmallWorld("AdventureCharted"));
    app.runFrames(2);
    ASSERT_TRUE(g_game->isWorldCreated());

    const auto drawnWidth = [](const std::string& path, float scale) {
        ResourceHandle handle;
        g_resourceSystem->request(path, handle);
        const auto* model = dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(handle));
        float radius = 0.0f;
        Vector3 low;
        Vector3 high;
        if (!model || !model->getAnimationBounds(model->pickAnimation("idle"), 0.0f, radius, low, high))
            return -1.0f;
        return std::max(high.x - low.x, high.y - low.y) * scale;
    };
    const Actor* planet = nullptr;
    std::vector<const Actor*> townsfolk;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
    {
        const auto* actor = dynamic_cast<const Actor*>(g_game->getEntity(number));
        if (!actor || actor->position.zone != 0)
            continue;
        if (actor->isPlanet() && actor->getEntryName() == "PlanetTerranMedium" && !planet)
            planet = actor;
        else if (actor->npc)
            townsfolk.push_back(actor);
    }
    ASSERT_NE(planet, nullptr) << "no home planet";
    ASSERT_GE(townsfolk.size(), 8u);
    const float planetRadius = drawnWidth(planet->modelName, planet->getScale()) * 0.5f;
    ASSERT_GT(planetRadius, 0.0f);
    for (const Actor* person : townsfolk)
    {
        SCOPED_TRACE(person->getEntryName() + " " + person->modelName);
        const float width = drawnWidth(person->modelName, person->getScale());
        ASSERT_GT(width, 0.0f);
        const float apart = std::hypot(person->position.x - planet->position.x, person->position.y - planet->position.y);
        EXPECT_GE(apart, width * 0.5f + planetRadius * 0.5f) << "over the home planet";
    }
    g_game->reset();
    app.quit();
}
