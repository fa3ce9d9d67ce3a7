// The enumerations and small records that shader files name and the batch code applies: colour
// and alpha generators, texture-coordinate modifiers, vertex deformations, sort classes, waves,
// and the kinds of default shader a requester may ask for. Plain values; any thread.
#pragma once

#include "core/EnumTable.h"
#include "graphics/render/GLApi.h"

#include <cstdint>
#include <string>
#include <vector>

enum class ColorGen : int32_t
{
    Identity, Vertex, VertexAndConstant, Constant, Origin, OriginAndConstant, Wave, WaveAndLineOfSight,
    CodeGenerated, SameAsPreviousStage, EntityLight, Saved, SavedAndConstant, Sphere, SphereAndConstant,
    SphereAndEntityLight, VertexAndNormal, Planet, PlanetAndConstant,
    Count
};

enum class AlphaGen : int32_t
{
    Identity, Constant, Wave, CodeGenerated, StageGenerated, Specular,
    Count
};

enum class UVMod : int32_t
{
    None, Scroll, Scale, Offset, Rotate, Flip,
    Count
};

enum class DeformVertsType : int32_t
{
    None, Offset, Wave, Wind, MinZ,
    Count
};

// Sort classes, in drawing order. Transparent is 8 and AdvancedTransparent 9.
enum class SortType : int32_t
{
    First, OpaqueBackground, TransparentBackground, OpaqueBackground2, TransparentBackground2, Opaque,
    ShadowSetup, Shadow, Transparent, AdvancedTransparent, Additive,
    Count
};

// The look of a shader made around a texture when no definition has the name; also the texture
// kind handed to the texture loader (6 to 8 keep full quality, 8 reads the .tga itself).
enum DefaultShaderKind : int32_t
{
    ShaderKindPlain = 0,
    ShaderKindVertexColored = 1,
    ShaderKindBlendedTile = 2,
    ShaderKindSphereLit = 3,
    ShaderKindAdditiveBlended = 4,
    ShaderKindAlphaBlended = 5,
    ShaderKindInterface = 6,
    ShaderKindInterfaceRepeat = 7,
    ShaderKindInterfaceTga = 8
};

// base + amplitude x sin(2 pi (seconds / 60 x frequency + phase + offset)).
struct WaveParams
{
    float base = 0.0f;
    float amplitude = 1.0f;
    float frequency = 1.0f;
    float phase = 0.0f;
};

struct DeformVertsEntry
{
    DeformVertsType type = DeformVertsType::None;
    float amount = 0.0f; // Offset
    float spread = 0.0f; // Wave and Wind
    WaveParams wave;     // Wave and Wind
    float minZ = 0.0f;   // MinZ
};

struct UVModEntry
{
    UVMod type = UVMod::None;
    float scrollU = 0.0f;
    float scrollV = 0.0f;
    float scaleU = 0.0f;
    float scaleV = 0.0f;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
    float rotate = 0.0f; // degrees
    bool flipU = false;
    bool flipV = false;
};

// What a shader file sets for the whole shader, beside its stages: the GL state its surfaces are
// drawn with and what the world reads of it. A definition holds it as read, and every shader built
// from the definition takes a copy.
struct ShaderState
{
    bool cullEnabled = true;
    GLenum cullFace = GL_BACK;
    bool testDepth = true;
    bool writeDepth = true;
    GLenum depthFunc = GL_LEQUAL;
    float depthNear = 0.0f;
    float depthFar = 1.0f;
    bool writeColor = true;
    bool needsNormals = false;
    bool needsNormalsWithBetterLighting = false;
    SortType sort = SortType::Opaque;
    std::string blendGroup;
    int32_t blendGroupHash = 0;
    bool blendable = true;
    std::vector<DeformVertsEntry> deformVerts;
    bool stencilEnabled = false;
    GLenum stencilFunc = GL_ALWAYS;
    int32_t stencilRef = 0;
    GLenum stencilFail = GL_KEEP;
    GLenum stencilDepthFail = GL_KEEP;
    GLenum stencilPass = GL_KEEP;
    bool useMipMaps = true;
    bool useFiltering = true;
    bool blocksCollision = false;
    bool blocksSight = false;
    bool useShaderTime = false;
    bool highlightsSurface = false;
};

// The five named enumerations of the shader files; filled once by fillShaderEnumerations (the
// shader system does it when it is made) and read-only afterwards.
extern EnumTable colorGenTable;
extern EnumTable alphaGenTable;
extern EnumTable uvModTable;
extern EnumTable deformVertsTypeTable;
extern EnumTable sortTypeTable;
void fillShaderEnumerations();

// How a stage hands its colours to GL: 0 per-vertex RGB, 1 per-vertex RGBA, 2 constant RGB,
// 3 constant RGBA. The sphere generators use per-vertex colour only with r_betterLighting.
int32_t computeVertexColorMode(ColorGen colorGen, AlphaGen alphaGen, bool forcedAlpha);
