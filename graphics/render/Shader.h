// A Shader is the loaded form of a shader name: built on the resource loader thread from the
// definition of that name, or around the texture of that name when no definition has it, or (for
// blended terrain tiles) out of other shaders. Drawables hold a handle to its resource entry
// ("<name>.sdr", assignShader); the batch code applies its render states and stages. Owned by the
// resource manager; written only while the loader builds it, read on the main thread afterwards.
#pragma once

#include "core/ColorSystem.h"
#include "core/Resource.h"
#include "core/ResourceHandle.h"
#include "graphics/render/GLApi.h"
#include "graphics/render/ShaderTypes.h"

#include <memory>
#include <string>
#include <vector>

class ShaderDefinition;
struct ShaderStageDefinition;

// One textured pass of a shader. Holds one reference on each texture handle.
class ShaderStage
{
public:
    // Requests the stage's textures (with the cache extension) and copies the stage's fields.
    void initFromDefinition(const ShaderStageDefinition& definition);
    // The texture to draw at a time: the animation frame of the time (the clock's seconds unless
    // the shader keeps its own time), or the one texture.
    const ResourceHandle& getTextureAt(bool useShaderTime, float time) const;

    bool blendEnabled = false;
    GLenum blendSrc = GL_ONE;
    GLenum blendDst = GL_ZERO;
    GLenum clampU = GL_CLAMP;
    GLenum clampV = GL_CLAMP;
    ColorGen colorGen = ColorGen::Identity;
    Color color;
    WaveParams colorWave;
    AlphaGen alphaGen = AlphaGen::Identity;
    float alphaConstant = 0.0f;
    float specularFactor = 0.0f;
    WaveParams alphaWave;
    std::vector<UVModEntry> uvMods;
    int32_t colorMode = 2;
    bool alphaTestEnabled = false;
    GLenum alphaFunc = 0;
    float alphaRef = 0.0f;
    bool saveLight = false; // later stages read the light this one saves
    ResourceHandle texture;
    std::vector<ResourceHandle> animFrames;
    float animRate = 0.0f;
};

class Shader : public Resource, public ShaderState
{
public:
    Shader();

    // Composite shaders reload after the plain ones whose stages they copy.
    int getKind() const override { return getReloadGroup(); }
    int getReloadGroup() const { return isComposite ? 1 : 0; }

    // Builds the shader of a resource name ("<name>.sdr") for a requester's kind; true when a
    // definition supplied it. The caller holds the shader lock.
    bool build(const std::string& resourceName, int32_t kind);

    std::vector<std::unique_ptr<ShaderStage>> stages;
    int32_t shaderNumber = -1;
    bool isComposite = false; // a blended tile made of other shaders

private:
    void copyDefinition(const ShaderDefinition& definition);
    void buildAroundTexture(const std::string& base, int32_t kind);
    void buildBlendedTile(const std::string& base);
};

// The texture file extension a default shader of that kind reads: "tga" for the cursor kind,
// else the cache kind in use ("ctx" when compressed textures are on and the driver takes them).
std::string textureExtensionFor(int32_t kind);
// The cache extension in use for the textures of defined shaders; report logs a variable read
// before the registry is set up.
std::string cacheTextureExtension(bool report);
