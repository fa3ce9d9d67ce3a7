// A mirror's model: the server names it by a shared handle whose name may reach the client after
// the entity does, the client loads it by that name, and a click picks the entity by the box its
// model's current animation covers, scaled and turned with the entity.
#include "client/objects/EntityClient.h"
#include "core/BitStream.h"
#include "core/Resource.h"
#include "core/ResourceSystem.h"
#include "graphics/render/RenderModel.h"
#include "tests/client/game/ClientGameFixture.h"

#include <gtest/gtest.h>

using namespace client_game_testing;

namespace
{
// A model whose first animation covers 8 x 4 x 3 units, from 1 below its position to 2 above; it
// has no other.
class BoxModel : public Resource, public RenderModel
{
public:
    bool getAnimationBounds(int32_t animation, float, float& radius, Vector3& minimum, Vector3& maximum) const override
    {
        if (animation != 0)
            return false;
        radius = 5.0f;
        minimum = {-4.0f, -2.0f, -1.0f};
        maximum = {4.0f, 2.0f, 2.0f};
        return true;
    }
};

constexpr int32_t ShipNumber = 40;

class EntityClientModelTest : public ClientGameFixture
{
protected:
    EntityClientModelTest() : savedResources(g_resourceSystem)
    {
        resources = std::make_unique<ResourceSystem>();
        g_resourceSystem = resources.get();
        resources->registerExtension(
            [](const std::string&, const char*, int32_t, int32_t) { return std::make_unique<BoxModel>(); }, nullptr,
            "mdl", MemoryGeneral, false, "", false);
        ship = addEntity(ShipNumber);
    }
    ~EntityClientModelTest() override
    {
        // The mirrors let go of their models while the resources still stand.
        game.entities[static_cast<size_t>(ShipNumber)].reset();
        resources.reset();
        g_resourceSystem = savedResources;
    }

    void loadAll()
    {
        while (resources->loadNext())
        {
        }
    }

    // The common part of an update in the word form, naming the model by its shared handle.
    static void writeCommon(BitStream& stream, int32_t model)
    {
        stream.writeInt(32, -1);
        stream.writeUInt(32, 0);
        stream.writeBool(true);
        stream.writeInt(32, -1);
        for (int i = 0; i < 2; ++i)
        {
            stream.writeInt(32, 0);
            stream.writeFloat(1.0f);
            stream.writeFloat(2.0f);
        }
        stream.writeInt(13, -1);
        stream.writeInt(32, -1);
        for (int i = 0; i < 4; ++i)
            stream.writeFloat(0.0f);
        stream.writeInt(32, 0);
        stream.writeFloat(0.0f);
        stream.writeFloat(0.0f);
        stream.writeInt(32, model);
        stream.writeInt(32, 10);
        stream.writeInt(32, 10);
        stream.writeInt(32, -1);
        stream.writeUInt(2, 1);
        stream.writeInt(32, 0);
        stream.writeFloat(0.0f);
        stream.writeFloat(1.0f);
        stream.writeFloat(1.0f);
        stream.writeBoolList({});
        stream.writeBool(false);
        stream.writeInt(32, 0);
    }

    bool readUpdate(int32_t model)
    {
        BitStream stream;
        writeCommon(stream, model);
        stream.rewind();
        return ship->readNetworkState(stream);
    }

    ResourceSystem* savedResources;
    std::unique_ptr<ResourceSystem> resources;
    EntityClient* ship = nullptr;
};
}

// The model's name comes after the entity: the first update leaves it without a model, the next
// one after the name arrived loads it by that name.
TEST_F(EntityClientModelTest, AModelWhoseNameArrivesLateLoadsWithTheNextUpdate)
{
    ASSERT_TRUE(readUpdate(12));
    EXPECT_FALSE(ship->model.isSet()) << "no name is known for handle 12 yet";

    // The index still names a sound of an earlier line: that is no model, and the loader is not
    // asked for it under the models' folder.
    ASSERT_TRUE(client.setSharedHandle(12, "Sounds/levelUp.ogg"));
    ASSERT_TRUE(readUpdate(12));
    EXPECT_FALSE(ship->model.isSet()) << "a sound's name is not taken for the model";

    ASSERT_TRUE(client.setSharedHandle(12, "Models/Ships/box.mdl"));
    ASSERT_TRUE(readUpdate(12));
    ASSERT_TRUE(ship->model.isSet()) << "the named model is requested";
    EXPECT_EQ(resources->getName(ship->model.index()), "Models/Ships/box.mdl");
}

// A mirror is picked by its model's current animation's box: none without an animation or a
// loaded model; the box grows with the scale (below the position too) and turns with the facing.
TEST_F(EntityClientModelTest, ThePickBoxIsTheAnimationsBoundsScaledAndTurned)
{
    float width = 0.0f;
    float length = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    EXPECT_FALSE(ship->getPickBounds(width, length, bottom, top)) << "no model";

    ship->setModel("Models/Ships/box.mdl");
    ASSERT_TRUE(ship->model.isSet());
    ship->animation = 0;
    EXPECT_FALSE(ship->getPickBounds(width, length, bottom, top)) << "the model is not loaded yet";

    loadAll();
    ship->animation = -1;
    EXPECT_FALSE(ship->getPickBounds(width, length, bottom, top)) << "no current animation";

    ship->animation = 0;
    ship->scale = 2.0f;
    ship->facing = 0.0f;
    ASSERT_TRUE(ship->getPickBounds(width, length, bottom, top));
    EXPECT_NEAR(width, 16.0f, 0.01f);
    EXPECT_NEAR(length, 8.0f, 0.01f);
    EXPECT_NEAR(bottom, -2.0f, 0.01f);
    EXPECT_NEAR(top, 4.0f, 0.01f);

    ship->facing = 90.0f;
    ASSERT_TRUE(ship->getPickBounds(width, length, bottom, top));
    EXPECT_NEAR(width, 8.0f, 0.01f);
    EXPECT_NEAR(length, 16.0f, 0.01f);

    ship->animation = 1;
    EXPECT_FALSE(ship->getPickBounds(width, length, bottom, top)) << "an animation without bounds";
}

namespace
{
// Records the overlay's texts: where each was drawn, each measuring 40 x 10.
class LabelRenderer : public RecordingRenderer
{
public:
    void drawOverlayText(const std::string& text, int32_t, float x, float y, int32_t, float) override
    {
        drawn.push_back({text, x, y});
    }
    Vector2 measureOverlayText(const std::string&, int32_t) const override { return {40.0f, 10.0f}; }
    struct Text
    {
        std::string text;
        float x;
        float y;
    };
    std::vector<Text> drawn;
};

// The highest point on the virtual screen of the box model (8 x 4 x 3 units, from 1 below its
// position to 2 above) drawn at a height, scaled, unturned.
float boxTopOnScreen(const ClientSystem& client, const WorldPosition& at, float height, float scale)
{
    float top = 1e9f;
    for (int corner = 0; corner < 8; ++corner)
    {
        const WorldPosition3D point{at.zone, at.x + ((corner & 1) ? 4.0f : -4.0f) * scale,
                                    at.y + ((corner & 2) ? 2.0f : -2.0f) * scale,
                                    height + ((corner & 4) ? 2.0f : -1.0f) * scale, at.wraps};
        top = std::min(top, client.projectPosition(point).y);
    }
    return top;
}
}

// A planet's name stands 22 above the top of its drawn model, however large the model is drawn
// and also for a body that lies wholly below its ground point; until the model is first drawn
// the name stands at the fixed height a model change sets.
TEST_F(EntityClientModelTest, TheNameLabelStandsJustAboveTheDrawnModel)
{
    LabelRenderer labels;
    g_rendererServices = &labels;
    setVar("ui_showPlayerNames", "1");
    ship->lightType = EntityClient::PlanetLightType;
    ship->name = "Terran world";
    ship->position = {0, 40.0f, 30.0f};
    ship->setModel("Models/Ships/box.mdl");
    loadAll();
    ship->animation = 0;
    ship->facing = 0.0f;
    const WorldPosition3D groundPoint{0, 40.0f, 30.0f, 0.0f, ship->position.wraps};
    const float ground = client.projectPosition(groundPoint).y;

    ship->drawNameLabel();
    ASSERT_EQ(labels.drawn.size(), 1u);
    EXPECT_EQ(labels.drawn[0].text, "Terran world");
    EXPECT_FLOAT_EQ(labels.drawn[0].y + 10.0f, ground - 64.0f - 22.0f) << "not drawn yet";

    const struct
    {
        float scale;
        float height;
    } cases[] = {{1.0f, 0.0f}, {3.0f, 0.0f}, {1.0f, -10.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " height " << c.height);
        ship->scale = c.scale;
        ship->height = c.height;
        labels.drawn.clear();
        ship->draw();
        ship->drawNameLabel();
        ASSERT_EQ(labels.drawn.size(), 1u);
        const float top = boxTopOnScreen(client, ship->position, c.height, c.scale);
        EXPECT_NEAR(labels.drawn[0].y + 10.0f, top - 22.0f, 0.01f) << "its bottom 22 above the model";
        EXPECT_NEAR(labels.drawn[0].x, client.projectPosition(groundPoint).x - 20.0f, 0.01f) << "centred";
        if (c.height < 0.0f)
            EXPECT_GT(labels.drawn[0].y + 10.0f, ground - 22.0f) << "a body below its ground point";
        else
            EXPECT_LT(top, ground) << "the model rises above its ground point";
    }
}
