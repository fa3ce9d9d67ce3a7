// What the world, the levels and the shared model need to know of loaded models and shaders:
// a model's animations, collision footprint, sight blocking, object type, map shader and
// placement variation, and a shader's collision, sight and blending facts. Models and shaders are
// named by the index of their resource entry (ResourceHandle::index()). The renderer implements
// it and installs itself in g_graphicsServices while it exists; with none installed, or for a
// resource it does not know, every answer is neutral: no animations, a footprint of one tile that
// blocks only its corner cell, nothing blocks sight or collision and every shader blends on its
// own. The answers never need an OpenGL context, so a headless server can build collision.
// Main thread only.
#pragma once

#include "core/Matrix3.h"
#include "core/WorldPosition3D.h"

#include <cstdint>
#include <string>
#include <string_view>

// One animation of a model as the animation state of an entity plays it.
struct ModelAnimationFacts
{
    std::string name;
    float framesPerSecond = 0.0f;
    int32_t frameCount = 0;        // frames of its animation resource; 0 while not loaded
    float moveSpeed = 0.0f;        // distance the animation moves per second
    bool matchMoveSpeed = false;   // played at the mover's speed
    bool matchAttackSpeed = false; // played at the attack rate
    bool matchSkillSpeed = false;  // played at the skill's rate
};

// The collision footprint of a model standing on a tile.
struct ModelFootprint
{
    int32_t width = 0;   // grid cells; below 1 means the cells of one tile
    int32_t height = 0;
    int32_t offsetX = 0; // collisionGridOffset
    int32_t offsetY = 0;
};

// How a placed object varies from one placement to the next.
struct ModelPlacementFacts
{
    bool randomRotation = false;
    bool randomScale = false;
    float minScale = 1.0f;
    float maxScale = 1.0f;
    float scale = 1.0f;
};

class GraphicsServices
{
public:
    virtual ~GraphicsServices() = default;

    // Models.
    virtual int32_t getAnimationCount(int32_t /*model*/) const { return 0; }
    // False, with out untouched, for an index outside the model's animations.
    virtual bool getAnimation(int32_t /*model*/, int32_t /*index*/, ModelAnimationFacts& /*out*/) const
    {
        return false;
    }
    // One of the animations of that name (any case), drawn from random stream 0; -1 for none.
    virtual int32_t pickAnimation(int32_t /*model*/, std::string_view /*name*/) const { return -1; }
    // A bone or tag index (tags after the bones); -1 for none.
    virtual int32_t findBoneOrTag(int32_t /*model*/, std::string_view /*name*/) const { return -1; }
    virtual ModelFootprint getFootprint(int32_t /*model*/) const { return {}; }
    // Whether footprint cell (x, y) blocks with the object turned to facing (0 to 7); the mask
    // turns with the facing. A model without collision data blocks only the tile's last cell.
    virtual bool isCollisionCell(int32_t /*model*/, int32_t /*facing*/, int32_t x, int32_t y,
                                 int32_t cellsPerTile) const
    {
        return x == cellsPerTile - 1 && y == cellsPerTile - 1;
    }
    virtual bool modelBlocksSight(int32_t /*model*/) const { return false; }
    // The kind of world object the model makes ("" for scenery).
    virtual std::string getObjectType(int32_t /*model*/) const { return {}; }
    // The shader the sector map shows for the model: its entry index, -1 for none.
    virtual int32_t getMapShader(int32_t /*model*/) const { return -1; }
    virtual bool usesDefaultMapShader(int32_t /*model*/) const { return false; }
    virtual ModelPlacementFacts getPlacementFacts(int32_t /*model*/) const { return {}; }

    // Shaders and textures.
    // The entry of one of the renderer's built-in textures; -1 for none.
    virtual int32_t getCommonTexture(int32_t /*index*/) const { return -1; }
    virtual bool shaderBlocksCollision(int32_t /*shader*/) const { return false; }
    virtual bool shaderBlocksSight(int32_t /*shader*/) const { return false; }
    // The group whose tiles blend into each other; the shader's own name unless it names one.
    virtual std::string getBlendGroup(int32_t /*shader*/, std::string_view ownName) const
    {
        return std::string(ownName);
    }
    // False when the shader is marked dontBlend.
    virtual bool shaderBlends(int32_t /*shader*/) const { return true; }

    // ---- Posed attach points (the client's equipment and effects follow them) ----
    // Bones plus tags of a loaded model; 0 when it is not loaded or has no skeleton.
    virtual int32_t getAttachPointCount(int32_t /*model*/) const { return 0; }
    // Where an attach point of a model placed at (position, rotation) with a scale stands under an
    // animation at a frame, blended from a previous animation at its frame; false, the outputs
    // untouched, when the model cannot pose it (not loaded, no skeleton, no animation file).
    virtual bool getAttachPointTransform(int32_t /*model*/, const WorldPosition3D& /*position*/,
                                         const Matrix3& /*rotation*/, int32_t /*attachPoint*/,
                                         int32_t /*animation*/, float /*frame*/, float /*scale*/,
                                         int32_t /*previousAnimation*/, float /*previousFrame*/,
                                         WorldPosition3D& /*outPosition*/, Matrix3& /*outRotation*/) const
    {
        return false;
    }
};

// The running renderer's answers, or null while there is none.
inline GraphicsServices* g_graphicsServices = nullptr;

// The renderer's answers, or the neutral ones while there is no renderer.
inline const GraphicsServices& graphicsServices()
{
    static const GraphicsServices neutral;
    return g_graphicsServices ? *g_graphicsServices : neutral;
}
