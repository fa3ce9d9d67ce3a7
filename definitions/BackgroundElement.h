// A BackgroundElement is one picture behind a level's play field, set up from a
// BackgroundDefinition with draws from random stream 2: its size, distance, rotation and place.
// Owned by its level, which may lay it as a tile of the level's base layer; it holds one
// reference on its picture. Main thread only.
#pragma once

#include <cstdint>
#include <string>

class BackgroundDefinition;

class BackgroundElement
{
public:
    // Points a resource handle at the picture of a name (a shader, or a texture of that name) with
    // a load parameter, releasing what it held; an empty name only releases. The renderer
    // installs it; until then elements keep no picture.
    using ShaderAssigner = void (*)(const std::string& name, int32_t& handle, int32_t loadParameter);
    static void setShaderAssigner(ShaderAssigner assigner);
    // Runs the installed assigner for any user of shaders (levels, areas). Without one the
    // handle is only released: nothing can load a shader yet.
    static void assignShader(const std::string& name, int32_t& handle, int32_t loadParameter);

    BackgroundElement() = default;
    // Gives the picture back.
    ~BackgroundElement();
    BackgroundElement(const BackgroundElement&) = delete;
    BackgroundElement& operator=(const BackgroundElement&) = delete;

    // Sets the element up from a definition. The level's size is the zone size of the world.
    void init(const BackgroundDefinition* definition);
    // Makes the element a tile of the base layer: placed, sized and set back by the level.
    void placeAsBase(float baseX, float baseY, float baseSize, float baseDistance);

    const BackgroundDefinition* getDefinition() const { return definition; }
    int32_t getTextureHandle() const { return textureHandle; }
    float getSize() const { return size; }
    float getDistance() const { return distance; }
    float getRotation() const { return rotation; }
    float getX() const { return x; }
    float getY() const { return y; }
    bool isBaseTile() const { return isBase; }

private:
    const BackgroundDefinition* definition = nullptr; // registry-owned
    int32_t textureHandle = -1; // resource handle of the picture; -1 for none
    float size = 0.0f;          // drawn between MinSize and MaxSize
    float distance = 0.0f;      // drawn between MinDist and MaxDist
    float rotation = 0.0f;      // degrees
    float x = 0.0f;             // place, divided by the distance when that is positive
    float y = 0.0f;
    bool isBase = false;        // a tile of the level's base layer, not a scattered picture
};
