// The model files over the renderer without a window (which answers GraphicsServices and assigns
// the skins' shaders): the model loaders registered, game settings with a tile of 2 units cut
// into 4 x 4 collision cells, the settings' name tables and random streams seeded 1. Files are
// written into the assets and loaded by running the loader's steps.
#pragma once

#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/model/ModelResource.h"
#include "graphics/render/ModelLoaders.h"
#include "tests/graphics/model/ModelFileBuilder.h"
#include "tests/graphics/render/RendererFixture.h"

#include <string>

template <class Graphics = testing_support::NeutralGraphicsSystem>
class BasicModelFixture : public BasicRendererFixture<Graphics>
{
protected:
    BasicModelFixture() : previousSettings(g_gameSettings), previousRandom(g_randomSystem)
    {
        fillSettingsEnumerations();
        settings.tileSize = 2.0f;
        settings.gridCellsPerTile = 4;
        g_gameSettings = &settings;
        g_randomSystem = &random;
        registerModelLoaders();
    }
    ~BasicModelFixture() override
    {
        handles.clear();
        g_gameSettings = previousSettings;
        g_randomSystem = previousRandom;
    }

    // The resource of a file (written first when bytes are given), loaded with what it names.
    template <class Kind = ModelResource>
    Kind* load(const std::string& name, const std::string& bytes = std::string())
    {
        if (!bytes.empty())
            this->writeAsset(name, bytes);
        ResourceHandle& handle = handles.emplace_back();
        g_resourceSystem->request(name, handle, 0);
        this->loadAll();
        return dynamic_cast<Kind*>(g_resourceSystem->getResource(handle));
    }

    // A model of one bone carrying a flat square of side 2 (surface id 0, four vertices, two
    // triangles) and an "idle" animation of one frame at the origin; its files are base plus mds,
    // mdm, mda, skn and mdl, the skin's shader "Textures/<name>". More model keys may follow.
    void writeSquareModel(const std::string& base, const std::string& moreKeys = std::string())
    {
        using namespace testing_support;
        TestSurface square;
        square.indices = {0, 1, 2, 0, 2, 3};
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : corners)
        {
            TestVertex vertex;
            vertex.u = (corner[0] + 1.0f) / 2.0f;
            vertex.v = (corner[1] + 1.0f) / 2.0f;
            vertex.weights = {{0, {corner[0], corner[1], 0.0f}, 1.0f}};
            square.vertices.push_back(vertex);
        }
        square.collapse = {0, 0, 1, 0};
        TestFrame frame;
        frame.bones = {{{0.0f, 0.0f, 0.0f, 1.0f}, {}}};
        frame.pointA = {-1.0f, -1.0f, 0.0f};
        frame.pointB = {1.0f, 1.0f, 0.0f};
        frame.radius = 1.5f;
        const std::string name = base.substr(base.rfind('/') + 1);
        this->writeAsset(base + ".mds", skeletonFile({{-1, "root"}}));
        this->writeAsset(base + ".mdm", meshFile(3, {square}));
        this->writeAsset(base + ".mda", animationFile(2, {frame}));
        this->writeAsset(base + ".skn", "surface 0 Textures/" + name + "\n");
        this->writeAsset(base + ".mdl", "skeleton " + base + ".mds\nmesh " + base + ".mdm\nskin " + base +
                                            ".skn\nanimations\n{\n idle " + base + "\n{\n}\n}\n" + moreKeys + "\n");
    }

    GameSettings settings;
    RandomSystem random{1u};
    std::vector<ResourceHandle> handles;

private:
    GameSettings* previousSettings;
    RandomSystem* previousRandom;
};

using ModelFixture = BasicModelFixture<>;
