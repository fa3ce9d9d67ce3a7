// What a client entity queues and draws: the classification and colour of floating texts, the
// status bars' rows (the progress bar over the power bar), the fade-in after being hidden, where
// an attached entity's model stands, and the over-head icon of the dead.
#include "client/objects/StatusEffectClient.h"
#include "core/Database.h"
#include "definitions/CharacterClass.h"
#include "graphics/render/GraphicsServices.h"
#include "tests/client/game/ClientGameFixture.h"

#include <gtest/gtest.h>

using namespace client_game_testing;

namespace
{
TEST(CombatTextKindTest, TheRulesInOrder)
{
    const struct
    {
        const char* text;
        int32_t kind;
    } cases[] = {
        {"25", CombatTextKind::Damage},
        {"+25", CombatTextKind::Heal},
        {"^c002+25", CombatTextKind::Heal},
        {"+", CombatTextKind::Other},
        {"^c002+", CombatTextKind::Other},  // a colour code and a plus sign alone: not longer than 6
        {"^c001-12", CombatTextKind::Other},
        {"+40$$xp$$", CombatTextKind::Experience},
        {"^c002+3$$rp$$", CombatTextKind::ReputationGain},
        {"-3$$rp$$", CombatTextKind::ReputationLoss},
        {"+2$$RelationPrint$$", CombatTextKind::RelationGain},
        {"-2$$RelationPrint$$", CombatTextKind::RelationLoss},
        {"^c002+5$$Hap$$", CombatTextKind::Heal},  // the heal rule comes before happiness
        {"^c0015$$UHap$$", CombatTextKind::Other},
        {"12$$GP$$", CombatTextKind::Other},       // money before digits
        {"$$CritHitPrint##40##$$", CombatTextKind::Damage},
        {"$$Block$$", CombatTextKind::Damage},
        {"$$Dodge$$", CombatTextKind::Damage},
        {"$$GambleWin$$", CombatTextKind::Other},
        {"", CombatTextKind::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(combatTextKindOf(c.text), c.kind) << c.text;
}

class EntityClientDrawTest : public ClientGameFixture
{
protected:
    // Overlay calls: images (texture, top, width, colour) and texts.
    class OverlayRenderer : public RecordingRenderer
    {
    public:
        struct Image
        {
            int32_t texture;
            float top;
            float width;
            int32_t color;
        };
        void drawOverlayImage(int32_t texture, float, float y, float width, float, int32_t color, float) override
        {
            images.push_back({texture, y, width, color});
        }
        void queueEntitySurface(const ClientDrawPass& pass) override
        {
            passes.push_back(pass.kind);
            shaders.push_back(pass.shader ? pass.shader->index() : -1);
        }
        std::vector<Image> images;
        std::vector<int32_t> passes;
        std::vector<int32_t> shaders; // the pass's shader entry, -1 none
    };

    EntityClientDrawTest()
    {
        g_rendererServices = &overlay;
        setVar("ui_inGameHealthBars", "1");
        setVar("ui_playerHealthBar", "1");
    }

    OverlayRenderer overlay;
};

// Colours by kind for the player's ship, a crew member of its covenant and a stranger.
TEST_F(EntityClientDrawTest, TextColoursByWhoseEntity)
{
    client.playerCovenant = std::make_unique<PlayerCovenantClient>();
    client.playerCovenant->covenantIndex = 1;
    EntityClient* crew = addEntity(30);
    crew->setCovenantIndex(1);
    EntityClient* stranger = addEntity(31);
    constexpr int32_t White = 0, Red = 1, Green = 2, Yellow = 5, ForestGreen = 57, Maroon = 91;
    const int32_t expected[][3] = {
        // own ship, crew, stranger
        {Red, Maroon, White},          // damage
        {Green, ForestGreen, Yellow},  // heal
        {Green, ForestGreen, Yellow},  // experience
        {Green, Maroon, White},        // reputation gain
        {Red, Maroon, White},          // reputation loss
        {Red, Maroon, White},          // other
        {Green, Maroon, White},        // relation gain
        {Red, Maroon, White},          // relation loss
    };
    for (int32_t kind = 0; kind < 8; ++kind)
    {
        SCOPED_TRACE(kind);
        EXPECT_EQ(playerMirror->combatTextColor(kind), expected[kind][0]);
        EXPECT_EQ(crew->combatTextColor(kind), expected[kind][1]);
        EXPECT_EQ(stranger->combatTextColor(kind), expected[kind][2]);
    }
}

// The player's ship shows health, then its power row with the progress bar over it; rows step
// by the bar height plus spacing (3 + 2 without the database's "UISystem" entry).
TEST_F(EntityClientDrawTest, TheProgressBarTakesThePowerRow)
{
    playerMirror->maxHealth = 100;
    playerMirror->health = 100;
    playerMirror->maxPower = 40;
    playerMirror->power = 10;
    playerMirror->progressDuration = 3.0f;
    playerMirror->progressElapsed = 1.5f;
    playerMirror->drawStatusBars();
    constexpr int32_t Bar = 11, Black = 10, Green = 2, Yellow = 5, White = 0;
    ASSERT_EQ(overlay.images.size(), 6u);
    for (const auto& image : overlay.images)
        EXPECT_EQ(image.texture, Bar);
    const float healthTop = overlay.images[0].top;
    EXPECT_EQ(overlay.images[0].color, Black);
    EXPECT_EQ(overlay.images[1].color, Green);
    EXPECT_FLOAT_EQ(overlay.images[1].width, 32.0f);
    EXPECT_EQ(overlay.images[3].color, Yellow);
    EXPECT_FLOAT_EQ(overlay.images[3].width, 8.0f); // 10 of 40
    EXPECT_FLOAT_EQ(overlay.images[2].top, healthTop + 5.0f);
    EXPECT_EQ(overlay.images[5].color, White);
    EXPECT_FLOAT_EQ(overlay.images[5].top, healthTop + 5.0f) << "in the power row";
    EXPECT_FLOAT_EQ(overlay.images[5].width, 16.0f);

    // A stranger at full health with nothing running shows nothing.
    overlay.images.clear();
    EntityClient* stranger = addEntity(31);
    stranger->maxHealth = 50;
    stranger->health = 50;
    stranger->drawStatusBars();
    EXPECT_TRUE(overlay.images.empty());
    stranger->health = 20;
    stranger->drawStatusBars();
    EXPECT_EQ(overlay.images.size(), 2u);
}

// Not drawn at alpha 0, and fading in once seen again; the dead carry no over-head icon.
TEST_F(EntityClientDrawTest, HiddenEntitiesFadeInAndTheDeadCarryNoIcon)
{
    EntityClient* entity = addEntity(32);
    entity->alpha = 0.0f;
    entity->draw();
    EXPECT_TRUE(overlay.passes.empty());
    EXPECT_TRUE(entity->fadingIn);
    EXPECT_EQ(entity->fadeAlpha, 0.0f);

    entity->alpha = 1.0f;
    entity->canBeRescued = true;
    entity->update(1.0f); // the fade-in runs its course
    entity->draw();
    EXPECT_EQ(overlay.passes, std::vector<int32_t>{ClientDrawPass::Billboard}) << "the rescue mark; no model to queue";
    entity->maxHealth = 10;
    entity->health = 0;
    overlay.passes.clear();
    entity->draw();
    EXPECT_TRUE(overlay.passes.empty());
}

// An attached entity stands at its owner (its owner's position at height 0) unless fakeAttach
// keeps it at its own place at its own altitude.
TEST_F(EntityClientDrawTest, AnAttachedEntityFollowsItsOwner)
{
    EntityClient* owner = addEntity(33);
    owner->position = {0, 40.0f, 50.0f};
    EntityClient* attached = addEntity(34);
    attached->position = {0, 5.0f, 6.0f};
    attached->height = 3.0f;
    attached->attachedTo = 33;
    WorldPosition3D where = attached->getModelPosition();
    EXPECT_FLOAT_EQ(where.x, 40.0f);
    EXPECT_FLOAT_EQ(where.y, 50.0f);
    EXPECT_EQ(where.z, 0.0f);
    attached->fakeAttach = true;
    where = attached->getModelPosition();
    EXPECT_FLOAT_EQ(where.x, 5.0f);
    EXPECT_FLOAT_EQ(where.z, 3.0f);
}

// A status effect's look queues the model again with the look's shader (the planet's variant on a
// planet), an owner's effect shown on what it owns adds its look, and the equipment hook follows
// the model and each look flagged for equipment.
TEST_F(EntityClientDrawTest, StatusEffectLooksFollowTheModel)
{
    struct Equipped : EntityClient
    {
        void queueEquipmentSurfaces(const ClientDrawPass& pass) override
        {
            equipment.push_back(pass.shader ? pass.shader->index() : -1);
        }
        std::vector<int32_t> equipment;
    };
    const auto effect = [](int32_t shader, int32_t planetShader, bool onEquipment, bool onChild) {
        auto made = std::make_unique<StatusEffectClient>();
        made->victimShaderHandle.adopt(shader);
        if (planetShader != -1)
            made->planetVictimShaderHandle.adopt(planetShader);
        made->shaderOnEquipment = onEquipment;
        made->shaderOnChild = onChild;
        return made;
    };
    EntityClient* owner = addEntity(36);
    owner->statusEffectObjects.push_back(effect(20, -1, false, true));
    owner->statusEffectObjects.push_back(effect(21, -1, false, false)); // not shown on what it owns
    Equipped* ship = addEntity<Equipped>(35);
    ship->model.adopt(5);
    ship->animation = 0;
    ship->attachedTo = 36;
    ship->statusEffectObjects.push_back(effect(9, 12, true, false));
    ship->statusEffectObjects.push_back(std::make_unique<StatusEffectClient>()); // no look
    ship->draw();
    using P = ClientDrawPass;
    EXPECT_EQ(overlay.passes, (std::vector<int32_t>{P::Model, P::EffectLook, P::EffectLook}));
    EXPECT_EQ(overlay.shaders, (std::vector<int32_t>{-1, 9, 20}));
    EXPECT_EQ(ship->equipment, (std::vector<int32_t>{9, -1}));

    overlay.passes.clear();
    overlay.shaders.clear();
    ship->lightType = EntityClient::PlanetLightType;
    ship->draw();
    EXPECT_EQ(overlay.shaders, (std::vector<int32_t>{-1, 12, 20}));
}

// Equipment hangs at its tag of the posed body: the attachment model is queued at the tag's place,
// scaled by the body and by its own scale, with its shadow, outline and rarity glow passes; a
// rarity without a model glows on the body's surface of its place; a place whose tag the body
// lacks shows nothing; and the retextured body is drawn with a private skin built once.
TEST_F(EntityClientDrawTest, EquipmentHangsOnTheBodysTags)
{
    constexpr int32_t Body = 5, Gun = 7, WeaponTag = 4;
    struct Poser : GraphicsServices
    {
        int32_t findBoneOrTag(int32_t model, std::string_view name) const override
        {
            return model == Body && name == "Weapon" ? WeaponTag : -1;
        }
        bool getAttachPointTransform(int32_t model, const WorldPosition3D& position, const Matrix3& rotation,
                                     int32_t point, int32_t, float, float scale, int32_t, float,
                                     WorldPosition3D& out, Matrix3& outRotation) const override
        {
            if (model != Body || point != WeaponTag)
                return false;
            out = position;
            out.x += 10.0f * scale; // the tag sits 10 units ahead of the body, scaled with it
            outRotation = rotation;
            return true;
        }
    } poser;
    struct EquipRenderer : RecordingRenderer
    {
        void queueEntitySurface(const ClientDrawPass& pass) override { passes.push_back(pass); }
        int32_t shadowModeForEntities() const override { return 2; }
        std::unique_ptr<RenderSkin> makeEntitySkin(const ResourceHandle*, const ResourceHandle*,
                                                   const std::map<int32_t, std::string>& surfaces) override
        {
            builtFrom.push_back(surfaces);
            return std::make_unique<RenderSkin>();
        }
        const ResourceHandle* rarityGlowShader(int32_t rarity) const override
        {
            return rarity == 6 ? &uniqueGlow : (rarity == 8 ? &legendaryGlow : nullptr);
        }
        std::vector<ClientDrawPass> passes;
        std::vector<std::map<int32_t, std::string>> builtFrom;
        ResourceHandle uniqueGlow, legendaryGlow;
    } recorder;
    recorder.uniqueGlow.adopt(30);
    recorder.legendaryGlow.adopt(31);
    GraphicsServices* savedServices = g_graphicsServices;
    g_graphicsServices = &poser;
    g_rendererServices = &recorder;

    Database database;
    ASSERT_TRUE(database.loadSubDatabaseText("pilot.gdb", "Pilot { Type Class SurfaceHeavy1 2 }", -1,
                                             DatabaseEntryType::None, -1));
    CharacterClass pilot;
    pilot.setEntry(database.findEntry("Pilot"));
    EntityClient* ship = addEntity(40);
    ship->characterClass = &pilot;
    ship->position = {0, 100.0f, 50.0f};
    ship->scale = 2.0f;
    ship->model.adopt(Body);
    ship->animation = 0;
    EntityClient::EquipmentAttachment& gun = ship->equipment[5];
    gun.modelHandle.adopt(Gun);
    gun.tagName = "Weapon";
    gun.scale = 1.5f;
    gun.rarityGlow = 6;
    EntityClient::EquipmentAttachment& stray = ship->equipment[6]; // its tag is not on the body
    stray.modelHandle.adopt(Gun);
    stray.tagName = "Tail";
    ship->equipment[1].rarityGlow = 8; // plating without a model: the body's surface 2 glows
    ship->setSkinSurface(2, "hullPlatedMale");

    ship->draw();
    ship->draw();
    using P = ClientDrawPass;
    std::vector<int32_t> kinds;
    for (const ClientDrawPass& pass : recorder.passes)
        kinds.push_back(pass.kind);
    const std::vector<int32_t> frame = {P::Model, P::Shadow, P::Glow, P::Model, P::Shadow, P::Glow};
    std::vector<int32_t> twice = frame;
    twice.insert(twice.end(), frame.begin(), frame.end());
    ASSERT_EQ(kinds, twice);
    const ClientDrawPass& body = recorder.passes[0];
    EXPECT_EQ(body.model->index(), Body);
    ASSERT_NE(body.skinOverride, nullptr);
    EXPECT_EQ(recorder.builtFrom.size(), 1u) << "the private skin is built once, not every frame";
    EXPECT_EQ(recorder.builtFrom[0].at(2), "hullPlatedMale");
    const ClientDrawPass& bodyGlow = recorder.passes[2];
    EXPECT_EQ(bodyGlow.shader, &recorder.legendaryGlow);
    EXPECT_EQ(bodyGlow.glowSurface, 2);
    EXPECT_EQ(bodyGlow.model->index(), Body);
    const ClientDrawPass& hung = recorder.passes[3];
    EXPECT_EQ(hung.model->index(), Gun);
    EXPECT_EQ(hung.equipmentPlace, 5);
    EXPECT_EQ(hung.skinOverride, nullptr);
    EXPECT_FLOAT_EQ(hung.position.x, 120.0f);
    EXPECT_FLOAT_EQ(hung.scale, 3.0f);
    EXPECT_EQ(recorder.passes[4].model->index(), Gun);
    EXPECT_EQ(recorder.passes[5].shader, &recorder.uniqueGlow);
    // Effects and swipes find the gun's tags through the place; a place without a model none.
    EXPECT_EQ(ship->findEquippedModelTag(6, "Muzzle"), -1);
    EXPECT_EQ(ship->findEquippedModelTag(35, "Muzzle"), -1);

    // Taken off, the skin goes back to the base: the override is dropped.
    ship->setSkinOverride(nullptr);
    recorder.passes.clear();
    ship->draw();
    EXPECT_EQ(recorder.passes[0].skinOverride, nullptr);
    g_graphicsServices = savedServices;
    g_rendererServices = &overlay;
}

// With the tag-debug setting every bone and tag of the posed model shows its three axes from its
// place: the orientation's rows, 10, 5 and 2.5 units long, in red, green and blue. Without the
// setting, or for a model the renderer has not loaded, nothing is drawn.
TEST_F(EntityClientDrawTest, TagAxesFollowThePosedAttachPoints)
{
    constexpr int32_t Body = 5;
    struct Poser : GraphicsServices
    {
        int32_t getAttachPointCount(int32_t model) const override { return model == Body ? 2 : 0; }
        bool getAttachPointTransform(int32_t, const WorldPosition3D& position, const Matrix3& rotation, int32_t point,
                                     int32_t, float, float, int32_t, float, WorldPosition3D& out,
                                     Matrix3& outRotation) const override
        {
            out = position;
            out.z += static_cast<float>(point + 1); // bone 0 one unit up, the tag two
            outRotation = rotation;
            return true;
        }
    } poser;
    struct AxisRenderer : RecordingRenderer
    {
        bool showsTagAxes() const override { return shown; }
        void drawWorldLine(const WorldPosition3D& from, const Vector3& offset, const Color& color) override
        {
            lines.push_back({from, offset, color});
        }
        struct Line
        {
            WorldPosition3D from;
            Vector3 offset;
            Color color;
        };
        bool shown = true;
        std::vector<Line> lines;
    } recorder;
    GraphicsServices* savedServices = g_graphicsServices;
    g_graphicsServices = &poser;
    g_rendererServices = &recorder;
    EntityClient* ship = addEntity(41);
    ship->position = {0, 100.0f, 50.0f};
    ship->facing = 90.0f;
    ship->model.adopt(Body);
    ship->animation = 0;
    ship->draw();

    ASSERT_EQ(recorder.lines.size(), 6u);
    WorldPosition3D where;
    Matrix3 turned;
    ship->getModelPosition(where, turned);
    const float lengths[3] = {10.0f, 5.0f, 2.5f};
    const Color colors[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (size_t i = 0; i < recorder.lines.size(); ++i)
    {
        const auto& line = recorder.lines[i];
        const int axis = static_cast<int>(i % 3);
        EXPECT_FLOAT_EQ(line.from.z, where.z + static_cast<float>(i / 3 + 1)) << i;
        const Vector3 expected = turned.row(axis) * lengths[axis];
        EXPECT_NEAR(line.offset.x, expected.x, 1e-5f) << i;
        EXPECT_NEAR(line.offset.y, expected.y, 1e-5f) << i;
        EXPECT_NEAR(line.offset.z, expected.z, 1e-5f) << i;
        EXPECT_EQ(line.color.r, colors[axis].r) << i;
        EXPECT_EQ(line.color.g, colors[axis].g) << i;
        EXPECT_EQ(line.color.b, colors[axis].b) << i;
    }

    recorder.lines.clear();
    recorder.shown = false;
    ship->draw();
    recorder.shown = true;
    ship->model.adopt(6);
    ship->draw();
    EXPECT_TRUE(recorder.lines.empty());
    g_graphicsServices = savedServices;
    g_rendererServices = &overlay;
}
}

// Zoomed in, the measured height of the model is already its size on the screen: the floating
// texts start that height plus the zoomed gap of 32 above the ground point, not the height zoomed
// a second time.
TEST_F(EntityClientDrawTest, FloatingTextsRiseFromTheDrawnModelsTopWhenZoomed)
{
    class ZoomedRenderer : public OverlayRenderer
    {
    public:
        CameraFacts getCameraFacts() const override
        {
            CameraFacts facts;
            facts.zoom = 0.4f;
            return facts;
        }
        void drawOverlayText(const std::string&, int32_t, float, float y, int32_t, float) override
        {
            textTops.push_back(y);
        }
        std::vector<float> textTops;
    } zoomed;
    g_rendererServices = &zoomed;
    EntityClient* stranger = addEntity(31);
    stranger->position = {0, 0.0f, 0.0f, true};
    stranger->modelScreenHeight = 50.0f;
    stranger->floatingTexts.push_back({"25", 0.0f, CombatTextKind::Damage});
    stranger->drawFloatingTexts();
    g_rendererServices = &overlay;
    ASSERT_EQ(zoomed.textTops.size(), 1u);
    const float ground = client.projectPosition(WorldPosition3D{0, 0.0f, 0.0f, 0.0f, true}).y;
    EXPECT_FLOAT_EQ(zoomed.textTops[0], ground - 50.0f - 32.0f / 0.4f);
}
