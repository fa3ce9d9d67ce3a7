// What a level draws behind its ground and over its screen: a base layer of background pictures
// tiled across the level, pictures scattered at random depths, and a few full-screen layers. All
// of it comes from the level area's database entry and from random stream 2 as the layout left
// it (seeded with the level's seed), so every peer builds the same backgrounds for a level.
#include "world/Level.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "definitions/BackgroundDefinition.h"
#include "definitions/BackgroundElement.h"
#include "definitions/GameSettings.h"
#include "world/AreaDefinition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t backgroundsLayoutStream = 2;
// The load parameter of background pictures and screen layers.
constexpr int32_t pictureParameter = 5;
// The base layer starts this far outside the level and reaches as far beyond it.
constexpr float baseMargin = 512.0f;
// More pictures than this behind one level is a data error (a step or distance near 0, a huge
// count): what is asked beyond it is not laid, so that building a level always ends.
constexpr int64_t maxElements = 65536;

// The number of steps of `size` from -baseMargin while below extent; -1 when a step would not
// move the float coordinate at all.
int64_t tilingSteps(float size, float extent)
{
    if (!(extent > -baseMargin))
        return 0;
    if (-baseMargin + size == -baseMargin || extent + size == extent)
        return -1;
    const double steps = std::ceil((static_cast<double>(extent) + baseMargin) / size);
    return steps > static_cast<double>(maxElements) ? maxElements + 1 : static_cast<int64_t>(steps);
}

// The background kinds a list key names, drawn by weight; a kind that reached its MaxUses drops
// out of the draw.
class WeightedKinds
{
public:
    WeightedKinds(const DatabaseEntry& entry, const char* key)
    {
        std::vector<std::string> names;
        entry.getStringList(key, names, true, false);
        for (const std::string& name : names)
        {
            DatabaseEntry* found = g_database ? g_database->findEntry(name, "", DatabaseEntryType::Background) : nullptr;
            const BackgroundDefinition* kind = found && g_gameSettings ? g_gameSettings->findBackgroundByEntry(found) : nullptr;
            if (!kind)
                continue;
            kinds.push_back({kind, 0});
            total += kind->getWeight();
        }
    }

    // One draw of stream 2; null when nothing is chosen.
    const BackgroundDefinition* draw()
    {
        const float roll = g_randomSystem ? g_randomSystem->nextFloat(backgroundsLayoutStream) * total : 0.0f;
        float sum = 0.0f;
        for (Kind& kind : kinds)
        {
            const int32_t maxUses = kind.definition->getMaxUses();
            if (maxUses > 0 && kind.uses >= maxUses)
                continue;
            sum += kind.definition->getWeight();
            if (sum >= roll)
            {
                chosen = &kind;
                return kind.definition;
            }
        }
        chosen = nullptr;
        return nullptr;
    }

    // Counts a use of the kind the last draw chose.
    void countUse()
    {
        if (!chosen)
            return;
        ++chosen->uses;
        const int32_t maxUses = chosen->definition->getMaxUses();
        if (maxUses > 0 && chosen->uses >= maxUses)
            total -= chosen->definition->getWeight();
    }

private:
    struct Kind
    {
        const BackgroundDefinition* definition;
        int32_t uses;
    };
    std::vector<Kind> kinds;
    float total = 0.0f;
    Kind* chosen = nullptr;
};

template <typename Value>
Value valueAt(const std::vector<Value>& values, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < values.size() ? values[static_cast<size_t>(index)] : Value{};
}
}

void Level::buildBackgrounds()
{
    if (!map || !area || !area->entry || !g_randomSystem)
        return;
    const DatabaseEntry& entry = *area->entry;
    int32_t count =
        g_randomSystem->randomIntRange(entry.getInt("MinBackgroundElements"), entry.getInt("MaxBackgroundElements"),
                                       backgroundsLayoutStream);
    if (count == 0)
        return;
    if (count > maxElements)
    {
        logPrint(LogError, "Area %s asks for %d background elements; %d are laid\n", entry.name().c_str(), count,
                 static_cast<int32_t>(maxElements));
        count = static_cast<int32_t>(maxElements);
    }

    // The base layer: one picture per square of BaseBackgroundSize across the level and its
    // margin. A size that is not positive would never advance and a distance of 0 would never
    // end, so such data lays no base layer; nor does a tiling that could not be finished.
    WeightedKinds baseKinds(entry, "BaseBackground");
    const float size = entry.getFloat("BaseBackgroundSize", 0.0f);
    const float distance = entry.getFloat("BaseBackgroundDistance", 0.0f);
    const float levelWidth = g_gameSettings ? g_gameSettings->levelWidth : 0.0f;
    const float extent = distance != 0.0f ? levelWidth / distance + baseMargin : 0.0f;
    const int64_t steps = size > 0.0f && distance != 0.0f ? tilingSteps(size, extent) : 0;
    if (steps < 0 || steps * steps > maxElements)
    {
        logPrint(LogError, "Area %s: a base background of size %g at distance %g cannot be laid\n",
                 entry.name().c_str(), static_cast<double>(size), static_cast<double>(distance));
    }
    else if (steps > 0)
    {
        for (float y = -baseMargin; y < extent; y += size)
        {
            for (float x = -baseMargin; x < extent; x += size)
            {
                const BackgroundDefinition* kind = baseKinds.draw();
                if (!kind)
                    continue;
                auto element = std::make_unique<BackgroundElement>();
                element->init(kind);
                element->placeAsBase(x, y, size * 0.5f, distance);
                map->backgrounds.push_back(std::move(element));
                baseKinds.countUse();
            }
        }
    }

    WeightedKinds scattered(entry, "Background");
    for (int32_t i = 0; i < count; ++i)
    {
        const BackgroundDefinition* kind = scattered.draw();
        if (!kind)
            continue;
        auto element = std::make_unique<BackgroundElement>();
        element->init(kind);
        map->backgrounds.push_back(std::move(element));
        scattered.countUse();
    }

    // Farthest first; equal distances keep their order of creation, the same on every peer.
    std::stable_sort(map->backgrounds.begin(), map->backgrounds.end(),
                     [](const auto& a, const auto& b) { return a->getDistance() < b->getDistance(); });
    std::reverse(map->backgrounds.begin(), map->backgrounds.end());

    std::vector<std::string> textures;
    entry.getStringList("ScreenLayerTexture", textures, true, false);
    entry.getBoolList("ScreenLayerForeground", map->screenLayerForeground, true, false);
    entry.getFloatList("ScreenLayerSize", map->screenLayerSizes, true, false);
    entry.getFloatList("ScreenLayerAlpha", map->screenLayerAlphas, true, false);
    entry.getFloatList("ScreenLayerScrollSpeed", map->screenLayerScrollSpeeds, true, false);
    const size_t layers = textures.size();
    if (map->screenLayerForeground.size() != layers || map->screenLayerSizes.size() != layers ||
        map->screenLayerAlphas.size() != layers || map->screenLayerScrollSpeeds.size() != layers)
        return;
    map->screenLayerShaders.resize(layers);
    for (size_t i = 0; i < layers; ++i)
    {
        int32_t handle = map->screenLayerShaders[i].detach();
        BackgroundElement::assignShader(textures[i], handle, pictureParameter);
        map->screenLayerShaders[i].adopt(handle);
    }
}

void Level::releaseBackgrounds()
{
    if (!map)
        return;
    map->backgrounds.clear();
    map->screenLayerShaders.clear();
    map->screenLayerForeground.clear();
    map->screenLayerSizes.clear();
    map->screenLayerAlphas.clear();
    map->screenLayerScrollSpeeds.clear();
}

bool Level::isScreenLayerForeground(int32_t index) const
{
    return map && valueAt(map->screenLayerForeground, index);
}

float Level::getScreenLayerSize(int32_t index) const
{
    return map ? valueAt(map->screenLayerSizes, index) : 0.0f;
}

float Level::getScreenLayerAlpha(int32_t index) const
{
    return map ? valueAt(map->screenLayerAlphas, index) : 0.0f;
}

float Level::getScreenLayerScrollSpeed(int32_t index) const
{
    return map ? valueAt(map->screenLayerScrollSpeeds, index) : 0.0f;
}
