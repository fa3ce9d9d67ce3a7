// The Game's small world with what objects need besides: a definition database written by the
// test (its skill and attachment registries built), a colour system, a model description with
// tag points and animations, and a spawn system that makes the objects spreads ask for. Entities
// of the test are deleted with the Game before the database goes. Main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/Database.h"
#include "graphics/render/GraphicsServices.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/objects/Entity.h"
#include "tests/server/game/GameFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace testing_support
{
// One model (index 3) with a skeleton of two bones and two tag points after them, and three
// animations: "idle" (10 frames at 10 per second), "attack" (12 frames, at the attack speed) and
// "cast" (8 frames, at the skill speed).
class FixtureModels : public GraphicsServices
{
public:
    static constexpr int32_t ModelIndex = 3;

    int32_t getAnimationCount(int32_t model) const override
    {
        return model == ModelIndex ? static_cast<int32_t>(animations.size()) : 0;
    }
    bool getAnimation(int32_t model, int32_t index, ModelAnimationFacts& out) const override
    {
        if (model != ModelIndex || index < 0 || index >= getAnimationCount(model))
            return false;
        out = animations[static_cast<size_t>(index)];
        return true;
    }
    int32_t pickAnimation(int32_t model, std::string_view name) const override
    {
        for (int32_t i = 0; i < getAnimationCount(model); ++i)
            if (animations[static_cast<size_t>(i)].name == name)
                return i;
        return -1;
    }
    int32_t findBoneOrTag(int32_t model, std::string_view name) const override
    {
        if (model != ModelIndex)
            return -1;
        const auto found = points.find(std::string(name));
        return found == points.end() ? -1 : found->second;
    }

    std::map<std::string, int32_t> points{{"bone_root", 0}, {"bone_gun", 1}, {"tag_turret", 2}, {"tag_top", 3}};
    std::vector<ModelAnimationFacts> animations{
        {"idle", 10.0f, 10, 0.0f, false, false, false},
        {"attack", 30.0f, 12, 0.0f, false, true, false},
        {"cast", 30.0f, 8, 0.0f, false, false, true},
    };
};

// Makes a plain entity of the named entry at the position and adds it, as the spawning rules will.
class FixtureSpawner : public SpawnSystem
{
public:
    Entity* spawnObject(const std::string& name, const WorldPosition& where, bool secondary) override
    {
        auto* made = new Entity();
        // Marked before loading, as the spawning rules do: the hazards it loads read the mark.
        made->isSecondarySpawn = secondary;
        made->setEntryByName(name);
        made->setPosition(where);
        made->setDestination(where);
        if (g_game->addEntity(made, 0, false) < 0)
        {
            delete made;
            return nullptr;
        }
        spawned.push_back(name);
        return made;
    }
    // No block is worth filling unless a test says so: the Game's own rules are under test.
    bool isBlockCentreSpawnable(int32_t /*blockIndex*/, int32_t /*levelIndex*/) override { return spawnableBlocks; }
    std::vector<std::string> spawned;
    bool spawnableBlocks = false;
};

class EntityFixture : public GameFixture
{
protected:
    EntityFixture()
        : savedDatabase(g_database), savedColors(g_colorSystem), savedGraphics(g_graphicsServices),
          savedSpawner(g_spawnSystem)
    {
        g_colorSystem = &colors;
        g_graphicsServices = &models;
        g_spawnSystem = &spawner;
        settings.onScreenDistance = 20.0f;
    }
    ~EntityFixture() override
    {
        // The entities read their definitions while they go.
        game->reset();
        g_spawnSystem = savedSpawner;
        g_graphicsServices = savedGraphics;
        g_colorSystem = savedColors;
        g_database = savedDatabase;
    }

    // Loads the entries as sub-database 5 (so entry ids are 5 x 65536 + place) and builds the
    // skill and attachment registries from them.
    void define(const std::string& text)
    {
        ASSERT_TRUE(database.loadSubDatabaseText("objects.gdb", text, 5, DatabaseEntryType::None, -1));
        g_database = &database;
        settings.buildSkillRegistry();
        settings.buildAttachmentRegistry();
    }
    DatabaseEntry* entry(const char* name) { return database.findEntry(name); }

    // A new entity of the class loaded from the entry, placed and added to the Game.
    template <class T = Entity>
    T* place(const char* entryName, int32_t zone, float x, float y)
    {
        T* made = new T();
        if (entryName)
            made->setEntry(entry(entryName));
        made->setPosition(at(zone, x, y));
        made->setDestination(made->position);
        EXPECT_GE(game->addEntity(made, 0, false), 0);
        return made;
    }

    // Runs the delayed events in steps of the entities' gradual changes.
    void runSteps(int count)
    {
        for (int i = 0; i < count; ++i)
            game->updateDelayedEvents(Entity::EventStep);
    }

    Database* savedDatabase;
    ColorSystem* savedColors;
    GraphicsServices* savedGraphics;
    SpawnSystem* savedSpawner;

    Database database;
    ColorSystem colors;
    FixtureModels models;
    FixtureSpawner spawner;
};
}
