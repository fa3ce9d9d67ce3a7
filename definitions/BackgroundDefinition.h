// A BackgroundDefinition describes one kind of picture behind a level's play field: texture, size
// and distance ranges, rotation, random offset and how often a level may use it. Built from a
// Background entry; owned by the settings object's registry and read-only after the settings are
// built. Main thread only (the offset draws advance random stream 2).
#pragma once

#include "core/SimpleData.h"
#include "core/Vector2.h"

#include <cstdint>
#include <string>

class BackgroundDefinition : public SimpleData
{
public:
    ~BackgroundDefinition() override;
    void initFromDatabase(DatabaseEntry* entry) override;

    // A random shift within +-MaxOffset on each axis, x drawn first, from random stream 2.
    Vector2 randomOffset() const;

    const std::string& getTexture() const { return texture; }
    float getMinSize() const { return minSize; }
    float getMaxSize() const { return maxSize; }
    int32_t getMaxUses() const { return maxUses; }
    float getWeight() const { return weight; }
    float getMinDist() const { return minDist; }
    float getMaxDist() const { return maxDist; }
    bool isRotationRandom() const { return rotationRandom; }
    float getRotation() const { return rotation; }
    const Vector2& getMaxOffset() const { return maxOffset; }
    float getZoomFactor() const { return zoomFactor; }

private:
    std::string texture;         // "Texture": the picture's name
    float minSize = 0.0f;        // "MinSize"
    float maxSize = 0.0f;        // "MaxSize"
    int32_t maxUses = 0;         // "MaxUses": elements of this kind a level may use
    float weight = 0.0f;         // "Weight": weight when kinds are chosen
    float minDist = 0.0f;        // "MinDist": distance behind the play field
    float maxDist = 0.0f;        // "MaxDist"
    bool rotationRandom = false; // "RotationRandom": rotation drawn at random
    float rotation = 0.0f;       // "Rotation": fixed rotation in degrees otherwise
    Vector2 maxOffset;           // "MaxOffset": "x y", largest random offset per axis
    float zoomFactor = 0.0f;     // "ZoomFactor"
};
