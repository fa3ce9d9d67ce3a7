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
