/*
 * Sets up one background picture from successive draws on one random stream, and loads and
 * releases its texture through a single shared assigner function. The assigner has to be installed
 * before an element is initialised, or that element stays without a picture. Destruction hands the
 * texture back by the same route.
 */
#include "definitions/BackgroundElement.h"

#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/WorldPosition.h"
#include "definitions/BackgroundDefinition.h"

namespace
{
constexpr int32_t backgroundElementLayoutStream = 2;
// The resource manager's load parameter for background pictures.
constexpr int32_t pictureLoadParameter = 5;

// Returns a reference so that the setter can write the same pointer that the other functions read.
BackgroundElement::ShaderAssigner& shaderAssigner()
{
    static BackgroundElement::ShaderAssigner assigner = nullptr;
    return assigner;
}
}

void BackgroundElement::setShaderAssigner(ShaderAssigner assigner)
{
    shaderAssigner() = assigner;
}

void BackgroundElement::assignShader(const std::string& name, int32_t& handle, int32_t loadParameter)
{
    if (shaderAssigner())
    {
        shaderAssigner()(name, handle, loadParameter);
        return;
    }
    if (g_resourceSystem)
        g_resourceSystem->release(handle);
    // Marks the handle as empty, so the destructor does not release it a second time.
    handle = -1;
}

BackgroundElement::~BackgroundElement()
{
    if (textureHandle != -1)
        assignShader(std::string(), textureHandle, pictureLoadParameter);
}

void BackgroundElement::placeAsBase(float baseX, float baseY, float baseSize, float baseDistance)
{
    x = baseX;
    y = baseY;
    size = baseSize;
    distance = baseDistance;
    isBase = true;
}

void BackgroundElement::init(const BackgroundDefinition* newDefinition)
{
    definition = newDefinition;
    if (!definition || !g_randomSystem)
        return;
    if (shaderAssigner())
        shaderAssigner()(definition->getTexture(), textureHandle, pictureLoadParameter);

    // The draw order decides the layout a seed gives. A fixed rotation takes no draw here, so
    // changing RotationRandom also changes the values of x, y and whatever draws later from this
    // stream.
    RandomSystem& random = *g_randomSystem;
    size = random.randomFloatRange(definition->getMinSize(), definition->getMaxSize(), backgroundElementLayoutStream);
    distance = random.randomFloatRange(definition->getMinDist(), definition->getMaxDist(), backgroundElementLayoutStream);
    rotation = definition->isRotationRandom() ? random.randomFloatRange(0.0f, 360.0f, backgroundElementLayoutStream)
                                              : definition->getRotation();
    const float width = zoneGeometry.width;
    const float height = zoneGeometry.height;
    // The range is twice the zone and centred on it: a width of 100 gives x from -50 to 150.
    x = random.randomFloatRange(-0.5f * width, 1.5f * width, backgroundElementLayoutStream);
    y = random.randomFloatRange(-0.5f * height, 1.5f * height, backgroundElementLayoutStream);
    if (distance > 0.0f)
    {
        x = x / distance;
        y = y / distance;
    }
    // Added after the division, so distance does not shrink the offset.
    const Vector2 offset = definition->randomOffset();
    x += offset.x;
    y += offset.y;
}
