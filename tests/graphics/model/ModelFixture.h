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

class ModelFixture : public RendererFixture
{
protected:
    ModelFixture() : previousSettings(g_gameSettings), previousRandom(g_randomSystem)
    {
        fillSettingsEnumerations();
        settings.tileSize = 2.0f;
        settings.gridCellsPerTile = 4;
        g_gameSettings = &settings;
        g_randomSystem = &random;
        registerModelLoaders();
    }
    ~ModelFixture() override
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
            writeAsset(name, bytes);
        ResourceHandle& handle = handles.emplace_back();
        g_resourceSystem->request(name, handle, 0);
        loadAll();
        return dynamic_cast<Kind*>(g_resourceSystem->getResource(handle));
    }

    GameSettings settings;
    RandomSystem random{1u};
    std::vector<ResourceHandle> handles;

private:
    GameSettings* previousSettings;
    RandomSystem* previousRandom;
};
