// The effects over the renderer without a window: the effect loaders registered, a client whose
// entity table, pause and local player the test sets, a client game with fake-entity slots and
// weather, a timer whose frame lasts what the test says, and entities whose tags, owner, alpha and
// flags the test places. Effect files are written into the assets and loaded before they are
// asked for (no loader thread runs: a request of a file not loaded yet would wait for ever).
#pragma once

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/RenderedEntity.h"
#include "core/TimerSystem.h"
#include "graphics/effects/BeamEffect.h"
#include "graphics/effects/EffectDefinition.h"
#include "graphics/effects/EffectSystem.h"
#include "graphics/effects/ParticleEffect.h"
#include "graphics/effects/SwipeEffect.h"
#include "model/EntityBase.h"
#include "net/ClientSystem.h"
#include "tests/graphics/model/ModelFixture.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace effects_testing
{
// An entity the test places: its own position and turn, tags by name at fixed places, an owner,
// the shared state that alpha, death, hiding and covenant come from, and its light.
class TestEntity : public RenderedEntity
{
public:
    const EntityBase* getSharedEntity() const override { return &shared; }
    RenderedEntity* getOwnerEntity() override { return owner; }
    WorldPosition3D getModelPosition() const override { return position; }
    int32_t findBoneOrTag(const std::string& name) const override
    {
        const auto found = tagNames.find(name);
        return found == tagNames.end() ? -1 : found->second;
    }
    void getTagPosition(int32_t tag, WorldPosition3D& at, Matrix3& orientation) const override
    {
        const auto found = tags.find(tag);
        at = found == tags.end() ? position : found->second.first;
        orientation = found == tags.end() ? getRotation() : found->second.second;
    }
    int32_t findEquippedModelTag(int32_t location, const std::string& name) const override
    {
        return location == equippedLocation ? findBoneOrTag(name) : -1;
    }
    EntityLight getLight() const override { return light; }
    bool isItemEntity() const override { return itemValue >= 0; }
    int32_t getItemValue() const override { return itemValue; }
    void setModelHandle(const ResourceHandle& handle) override { model = handle; }
    void placeModel(const WorldPosition3D& at, float placedScale, float placedAlpha) override
    {
        position = at;
        scale = placedScale;
        alpha = placedAlpha;
    }
    void update(float seconds) override { updatedFor += seconds; }

    // A tag of that name and index standing at a place, turned so.
    void addTag(const std::string& name, int32_t index, const WorldPosition3D& at, const Matrix3& orientation = {})
    {
        tagNames[name] = index;
        tags[index] = {at, orientation};
    }
    void moveTag(int32_t index, const WorldPosition3D& at, const Matrix3& orientation = {})
    {
        tags[index] = {at, orientation};
    }

    EntityBase shared;
    RenderedEntity* owner = nullptr;
    WorldPosition3D position{0, 100.0f, 100.0f, 0.0f, true};
    std::map<std::string, int32_t> tagNames;
    std::map<int32_t, std::pair<WorldPosition3D, Matrix3>> tags;
    int32_t equippedLocation = -1;
    EntityLight light;
    int32_t itemValue = -1; // an item entity from 0 on
    ResourceHandle model;   // what a fake entity was given
    float scale = 0.0f;
    float alpha = 0.0f;
    float updatedFor = 0.0f;
};

// The client: an entity table by index, the local player's table entry and pause.
class TestClient : public ClientSystem
{
public:
    bool isPaused() const override { return paused; }
    EntityBase* getLocalPlayerEntity() override { return localEntry ? &localEntry->shared : nullptr; }
    RenderedEntity* getEntity(int32_t id, bool localPlayerFirst) override
    {
        if (localPlayerFirst && localEntry && localPlayer && id == localEntry->shared.entityNumber)
            return localPlayer;
        const auto found = table.find(id);
        return found == table.end() ? nullptr : found->second;
    }
    WorldPosition getViewPosition() const override { return view; }

    bool paused = false;
    TestEntity* localEntry = nullptr;
    std::map<int32_t, RenderedEntity*> table;
    WorldPosition view;
};

// The client game: fake entities in the slots from 4000 (as many as the test allows), weather,
// wind and the entity attached to another at a tag.
class TestGame : public GameClient
{
public:
    explicit TestGame(TestClient& client) : client(client) {}
    int32_t createFakeEntity() override
    {
        for (int32_t i = 0; i < fakeSlots; ++i)
            if (!fakes[static_cast<size_t>(i)])
            {
                fakes[static_cast<size_t>(i)] = std::make_unique<TestEntity>();
                client.table[firstFakeEntity + i] = fakes[static_cast<size_t>(i)].get();
                return firstFakeEntity + i;
            }
        return -1;
    }
    void releaseFakeEntity(int32_t index) override
    {
        client.table.erase(index);
        fakes[static_cast<size_t>(index - firstFakeEntity)].reset();
        ++released;
    }
    RenderedEntity* findAttachedEntity(const RenderedEntity* entity, int32_t tag) override
    {
        return entity == parent && tag == parentTag ? attached : nullptr;
    }
    float getWeatherParticleScale() const override { return weatherScale; }
    float getWeatherIntensity() const override { return weatherIntensity; }
    void getWind(float& x, float& y, float& gust) const override
    {
        x = wind.x;
        y = wind.y;
        gust = 0.0f;
    }

    TestClient& client;
    int32_t fakeSlots = 100;
    std::array<std::unique_ptr<TestEntity>, 100> fakes;
    int32_t released = 0;
    const RenderedEntity* parent = nullptr;
    int32_t parentTag = -1;
    RenderedEntity* attached = nullptr;
    float weatherScale = 0.0f;
    float weatherIntensity = 0.0f;
    Vector2 wind;
};

class TestTimer : public TimerSystem
{
public:
    uint32_t getMilliseconds() override { return now; }
    // The last frame lasted this long.
    void frame(uint32_t milliseconds)
    {
        tick();
        now += milliseconds;
        tick();
    }
    uint32_t now = 1000;
};
}

class EffectFixture : public BasicModelFixture<>
{
protected:
    using TestEntity = effects_testing::TestEntity;

    EffectFixture()
        : previousClient(g_clientSystem), previousGame(g_gameClient), previousTimer(g_timerSystem),
          previousEffects(g_effectSystem)
    {
        g_clientSystem = &client;
        g_gameClient = &game;
        g_timerSystem = &timer;
        timer.frame(50);
        effects = std::make_unique<EffectSystem>();
        g_effectSystem = effects.get();
        effects->registerLoaders();
        startRenderer();
        random.setState(0, 12345u);
    }
    ~EffectFixture() override
    {
        effects.reset();
        definitions.clear();
        g_effectSystem = previousEffects;
        g_clientSystem = previousClient;
        g_gameClient = previousGame;
        g_timerSystem = previousTimer;
    }

    // Writes Effects/<name> and loads it (with the shaders and models it names).
    void writeEffect(const std::string& name, const std::string& text)
    {
        writeAsset("Effects/" + name, text);
        ResourceHandle& handle = definitions.emplace_back();
        g_resourceSystem->request("Effects/" + name, handle);
        loadAll();
    }
    template <class Definition>
    const Definition* definitionOf(const std::string& name)
    {
        ResourceHandle& handle = definitions.emplace_back();
        g_resourceSystem->request("Effects/" + name, handle);
        loadAll();
        return dynamic_cast<const Definition*>(g_resourceSystem->getResource(handle));
    }
    void steps(int count, float dt = 0.05f)
    {
        for (int i = 0; i < count; ++i)
            effects->update(dt);
    }
    // The random stream as the effects will draw from it, to replay their draws.
    RandomSystem replay() const
    {
        RandomSystem copy(0);
        copy.setState(0, random.getState(0));
        return copy;
    }
    // The surfaces of a kind in the frame's list; queued first empties the list and has every
    // live effect queue its surfaces.
    template <class Surface>
    std::vector<const Surface*> surfacesOf() const
    {
        std::vector<const Surface*> found;
        for (RenderSurface* surface : graphics->getFrameSurfaces())
            if (const auto* kind = dynamic_cast<const Surface*>(surface))
                found.push_back(kind);
        return found;
    }
    template <class Surface>
    std::vector<const Surface*> queued()
    {
        graphics->beginSurfaceFrame();
        effects->addSurfaces();
        return surfacesOf<Surface>();
    }
    ParticleEffect* onlyEffect() const
    {
        return effects->getLiveEffects().size() == 1 ? effects->getLiveEffects()[0] : nullptr;
    }

    effects_testing::TestClient client;
    effects_testing::TestGame game{client};
    effects_testing::TestTimer timer;
    std::unique_ptr<EffectSystem> effects;
    std::vector<ResourceHandle> definitions;

private:
    ClientSystem* previousClient;
    GameClient* previousGame;
    TimerSystem* previousTimer;
    EffectSystem* previousEffects;
};
