/*
 * Fills one background kind from its database entry and draws random offsets within its limit.
 * Initialisation has to run first, since the offset range is zero until then.
 */
#include "definitions/BackgroundDefinition.h"

#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/KeyTable.h"

namespace
{
// Level layout draws come from the layout stream, so a level repeats from its seed.
constexpr int32_t layoutStream = 2;
}

BackgroundDefinition::~BackgroundDefinition() = default;

void BackgroundDefinition::initFromDatabase(DatabaseEntry* newEntry)
{
    static const KeyRow<BackgroundDefinition, float> floatKeys[] = {
        {"MinSize", &BackgroundDefinition::minSize},   {"MaxSize", &BackgroundDefinition::maxSize},
        {"Weight", &BackgroundDefinition::weight},     {"MinDist", &BackgroundDefinition::minDist},
        {"MaxDist", &BackgroundDefinition::maxDist},   {"Rotation", &BackgroundDefinition::rotation},
        {"ZoomFactor", &BackgroundDefinition::zoomFactor},
    };
    // A null entry leaves each field as it was.
    if (!newEntry)
        return;
    texture = newEntry->getString("Texture");
    KeyTable::readRows(*newEntry, *this, floatKeys);
    maxUses = newEntry->getInt("MaxUses");
    rotationRandom = newEntry->getInt("RotationRandom") != 0;
    maxOffset = parseVector2(newEntry->getString("MaxOffset"));
}

Vector2 BackgroundDefinition::randomOffset() const
{
    if (!g_randomSystem)
        return {};
    Vector2 offset;
    // Separate statements fix the draw order, which two draws inside one argument list would not.
    // With a MaxOffset of "10 4", x falls within -10 to 10 and y within -4 to 4.
    offset.x = g_randomSystem->randomFloatRange(-maxOffset.x, maxOffset.x, layoutStream);
    offset.y = g_randomSystem->randomFloatRange(-maxOffset.y, maxOffset.y, layoutStream);
    return offset;
}
