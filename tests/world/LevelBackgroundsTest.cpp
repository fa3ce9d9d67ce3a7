// A level's backgrounds: a base layer tiled over the level and its margin (a kind with MaxUses
// placed that often, then the others), scattered pictures, the farthest first and the same on
// every peer; the five screen-layer lists, shaders only when all are as long; nothing at all for
// a count of 0; no base layer for a size or distance that would never advance or never end.
#include "world/Level.h"

#include "core/Database.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "definitions/BackgroundElement.h"
#include "tests/core/CapturedLog.h"
#include "tests/world/WorldFixture.h"
#include "world/AreaDefinition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using testing_support::WorldFixture;

namespace
{
void levelBackgroundsRequestShader(const std::string& name, int32_t& handle, int32_t parameter)
{
    ResourceHandle shader;
    shader.adopt(handle);
    g_resourceSystem->request(name.empty() ? name : name + ".sdr", shader, parameter);
    handle = shader.detach();
}

const char* const entries = R"(
Field { Type Area MinBackgroundElements 3 MaxBackgroundElements 3 BaseBackground Tile BaseBackground Other
        BaseBackgroundSize 256 BaseBackgroundDistance 2 Background Far Background Near Background Missing
        ScreenLayerTexture "Layers/dust" ScreenLayerTexture "Layers/haze" ScreenLayerForeground 1
        ScreenLayerForeground 0 ScreenLayerSize 1 ScreenLayerSize 2 ScreenLayerAlpha 0.5 ScreenLayerAlpha 0.25
        ScreenLayerScrollSpeed 0.1 ScreenLayerScrollSpeed 0.2 }
Empty { Base Field MinBackgroundElements 0 MaxBackgroundElements 0 }
Uneven { Base Field ScreenLayerSize 3 }
Flat { Base Field BaseBackgroundSize 0 }
Endless { Base Field BaseBackgroundDistance 0 }
Fine { Base Field BaseBackgroundSize 0.00001 }
Crowded { Type Area MinBackgroundElements 2000000000 MaxBackgroundElements 2000000000 Background Missing }
Tile { Type Background Texture "Back/tile" MinSize 10 MaxSize 20 MaxUses 3 Weight 1000 MinDist 1 MaxDist 1 }
Other { Type Background Texture "Back/other" MinSize 10 MaxSize 20 Weight 1 MinDist 1 MaxDist 1 }
Far { Type Background Texture "Back/far" MinSize 5 MaxSize 6 MaxUses 1 Weight 1 MinDist 8 MaxDist 9 RotationRandom 1 }
Near { Type Background Texture "Back/near" MinSize 5 MaxSize 6 Weight 1 MinDist 3 MaxDist 4 }
)";

// What a peer draws of one element.
struct Drawn
{
    const BackgroundDefinition* definition;
    float x, y, size, distance, rotation;
    bool isBase;
    bool operator==(const Drawn&) const = default;
};

class LevelBackgroundsTest : public WorldFixture
{
protected:
    LevelBackgroundsTest() : previousDatabase(g_database)
    {
        EXPECT_TRUE(database.loadSubDatabaseText("test.gdb", entries, -1, DatabaseEntryType::None, -1));
        g_database = &database;
        settings.buildBackgroundRegistry();
        BackgroundElement::setShaderAssigner(levelBackgroundsRequestShader);
    }
    ~LevelBackgroundsTest() override
    {
        world.reset();
        BackgroundElement::setShaderAssigner(nullptr);
        g_database = previousDatabase;
    }

    // A level of the area entry with the seed, built with its graphics.
    Level* buildLevel(const char* areaName, int32_t seed = 77)
    {
        auto area = std::make_unique<AreaDefinition>();
        area->entry = database.findEntry(areaName);
        Level* level = world.appendLevel(std::make_unique<Level>());
        level->area = area.get();
        level->seed = seed;
        areas.push_back(std::move(area));
        level->addWatcher(1);
        loadAll();
        level->build();
        EXPECT_TRUE(level->getMap()->graphicsLoaded);
        return level;
    }

    static std::vector<Drawn> drawn(const Level& level)
    {
        std::vector<Drawn> out;
        for (const auto& element : level.getMap()->backgrounds)
            out.push_back({element->getDefinition(), element->getX(), element->getY(), element->getSize(),
                           element->getDistance(), element->getRotation(), element->isBaseTile()});
        return out;
    }

    const BackgroundDefinition* kind(const char* name) { return settings.findBackgroundByEntry(database.findEntry(name)); }

    Database database;
    std::vector<std::unique_ptr<AreaDefinition>> areas;

private:
    Database* previousDatabase;
};
}

TEST_F(LevelBackgroundsTest, ABaseLayerAndScatteredPicturesFarthestFirst)
{
    const Level* level = buildLevel("Field");
    const std::vector<Drawn> elements = drawn(*level);
    // The level is 12 units wide: from -512 to 6 + 512 in steps of 256, five by five.
    ASSERT_EQ(elements.size(), 25u + 3u);
    int32_t tiles = 0;
    int32_t bases = 0;
    int32_t far = 0;
    for (size_t i = 0; i < elements.size(); ++i)
    {
        const Drawn& e = elements[i];
        if (i > 0)
        {
            EXPECT_LE(e.distance, elements[i - 1].distance) << i;
        }
        if (e.isBase)
        {
            ++bases;
            tiles += e.definition == kind("Tile") ? 1 : 0;
            EXPECT_EQ(e.size, 128.0f);
            EXPECT_EQ(e.distance, 2.0f);
            EXPECT_EQ(std::fmod(e.x + 512.0f, 256.0f), 0.0f);
        }
        else
        {
            far += e.definition == kind("Far") ? 1 : 0;
            EXPECT_TRUE(e.definition == kind("Far") || e.definition == kind("Near"));
        }
    }
    EXPECT_EQ(bases, 25);
    EXPECT_EQ(tiles, 3) << "Tile outweighs Other a thousand to one until its three uses are gone";
    EXPECT_LE(far, 1);
    // The base tiles share one distance and come in the reverse of their order of making.
    EXPECT_EQ(elements.back().x, -512.0f);
    EXPECT_EQ(elements.back().y, -512.0f);
    EXPECT_EQ(elements[3].x, 512.0f);
    EXPECT_EQ(elements[3].y, 512.0f);

    // The same level seed gives the same backgrounds.
    EXPECT_EQ(drawn(*buildLevel("Field")), elements);
    EXPECT_NE(drawn(*buildLevel("Field", 78)), elements);
}

TEST_F(LevelBackgroundsTest, ScreenLayersNeedListsOfOneLength)
{
    Level* level = buildLevel("Field");
    const LevelMap& map = *level->getMap();
    ASSERT_EQ(map.screenLayerShaders.size(), 2u);
    EXPECT_EQ(g_resourceSystem->getName(map.screenLayerShaders[1].index()), "Layers/haze.sdr");
    EXPECT_TRUE(level->isScreenLayerForeground(0));
    EXPECT_FALSE(level->isScreenLayerForeground(1));
    EXPECT_EQ(level->getScreenLayerSize(1), 2.0f);
    EXPECT_EQ(level->getScreenLayerAlpha(0), 0.5f);
    EXPECT_EQ(level->getScreenLayerScrollSpeed(1), 0.2f);
    EXPECT_EQ(level->getScreenLayerSize(2), 0.0f);
    EXPECT_FALSE(level->isScreenLayerForeground(-1));

    // Released with the graphics: every picture and layer gives its reference back.
    const int32_t haze = map.screenLayerShaders[1].index();
    const int32_t tile = level->getMap()->backgrounds.back()->getTextureHandle();
    ASSERT_GE(tile, 0);
    level->releaseBackgrounds();
    EXPECT_TRUE(map.backgrounds.empty());
    EXPECT_TRUE(map.screenLayerSizes.empty());
    EXPECT_EQ(g_resourceSystem->referenceCount(haze), 0);
    EXPECT_EQ(g_resourceSystem->referenceCount(tile), 0);

    // The size lists of the entry and its base are joined: three sizes for two textures.
    const LevelMap& uneven = *buildLevel("Uneven")->getMap();
    EXPECT_TRUE(uneven.screenLayerShaders.empty());
    EXPECT_EQ(uneven.screenLayerSizes, (std::vector<float>{3.0f, 1.0f, 2.0f}));
}

TEST_F(LevelBackgroundsTest, NothingForNoElementsAndNoBaseLayerThatCouldNotEnd)
{
    const LevelMap& empty = *buildLevel("Empty")->getMap();
    EXPECT_TRUE(empty.backgrounds.empty());
    EXPECT_TRUE(empty.screenLayerShaders.empty());
    EXPECT_TRUE(empty.screenLayerSizes.empty()) << "not even the layers the area lists";

    // A step too small to move the coordinate would never end either; it is reported.
    CapturedLog log;
    for (const char* area : {"Flat", "Endless", "Fine"})
    {
        const std::vector<Drawn> elements = drawn(*buildLevel(area));
        EXPECT_EQ(elements.size(), 3u) << area;
        for (const Drawn& e : elements)
            EXPECT_FALSE(e.isBase) << area;
    }
    EXPECT_TRUE(log.contains("Area Fine: a base background of size 1e-05 at distance 2 cannot be laid\n"))
        << log.text();

    // A count beyond any level's use is cut and reported.
    EXPECT_TRUE(drawn(*buildLevel("Crowded")).empty());
    EXPECT_TRUE(log.contains("Area Crowded asks for 2000000000 background elements; 65536 are laid\n")) << log.text();
}
