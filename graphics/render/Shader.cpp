/*
 * Builds a shader by one of three routes, tried in a fixed order: a blended tile when the kind
 * asks for it, then a definition found by name, then a default look around a single texture. The
 * definition and texture routes request textures from the resource system, while the tile route
 * takes texture handles from shaders that are already loaded. Each route appends to the stage
 * list, so it expects a shader without stages. Afterwards getTextureAt chooses which texture of a
 * finished stage to draw.
 */
#include "graphics/render/Shader.h"

#include "core/FileSystem.h"
#include "core/NumericUtil.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/TimerSystem.h"
#include "core/Tokenizer.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderDefinition.h"
#include "graphics/render/ShaderSystem.h"

#include <cmath>

namespace
{
// Without a renderer (tools) nothing can say yes; a variable read too early is reported when asked.
bool shaderCompressedTexturesInUse(bool report)
{
    if (!g_graphicsSystem)
        return false;
    const UserVarRef& compressed = g_graphicsSystem->var(RenderVar::CompressedTextures);
    // The order matters: the value is read only once the variable is ready, and the driver is
    // asked only when the setting is on.
    return compressed.isReady(report) && compressed.getBool() && g_graphicsSystem->hasCompressedTextureUpload();
}

// The look of a default shader of each kind (any other kind is Plain).
void applyKind(Shader& shader, ShaderStage& stage, int32_t kind)
{
    switch (kind)
    {
    case ShaderKindVertexColored:
        shader.cullEnabled = false;
        stage.colorGen = ColorGen::Vertex;
        stage.clampU = stage.clampV = GL_REPEAT;
        break;
    case ShaderKindSphereLit:
        stage.colorGen = ColorGen::Sphere;
        stage.clampU = stage.clampV = GL_REPEAT;
        // This need belongs to the whole shader, not the stage, so the kind sets it on the shader
        // directly.
        shader.needsNormalsWithBetterLighting = true;
        break;
    case ShaderKindAdditiveBlended:
    case ShaderKindAlphaBlended:
        shader.cullEnabled = false;
        // Blended surfaces leave the depth buffer alone, so that they do not hide what is drawn
        // behind them later.
        shader.writeDepth = false;
        stage.blendEnabled = true;
        stage.clampU = stage.clampV = GL_CLAMP;
        stage.colorGen = ColorGen::CodeGenerated;
        stage.alphaGen = AlphaGen::CodeGenerated;
        if (kind == ShaderKindAdditiveBlended)
        {
            shader.sort = SortType::Additive;
            // One and One add the stage to the picture: 0.25 drawn over 0.5 gives 0.75, whatever
            // the alpha.
            stage.blendSrc = GL_ONE;
            stage.blendDst = GL_ONE;
        }
        else
        {
            shader.sort = SortType::Transparent;
            // Here alpha weighs the two: at alpha 0.25 the result is a quarter of the stage and
            // three quarters of what was there.
            stage.blendSrc = GL_SRC_ALPHA;
            stage.blendDst = GL_ONE_MINUS_SRC_ALPHA;
        }
        break;
    case ShaderKindInterface:
    case ShaderKindInterfaceRepeat:
    case ShaderKindInterfaceTga:
        shader.cullEnabled = false;
        shader.writeDepth = false;
        shader.testDepth = false;
        shader.useMipMaps = false;
        shader.sort = SortType::Transparent;
        stage.blendEnabled = true;
        stage.blendSrc = GL_SRC_ALPHA;
        stage.blendDst = GL_ONE_MINUS_SRC_ALPHA;
        // Clamping to the edge keeps the border colour out of filtered edge texels, which plain
        // GL_CLAMP can mix in.
        stage.clampU = stage.clampV = kind == ShaderKindInterfaceRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        stage.colorGen = ColorGen::CodeGenerated;
        stage.alphaGen = AlphaGen::CodeGenerated;
        break;
    default:
        stage.colorGen = ColorGen::Identity;
        stage.clampU = stage.clampV = GL_CLAMP;
        break;
    }
}
}

std::string cacheTextureExtension(bool report)
{
    return shaderCompressedTexturesInUse(report) ? "ctx" : "rtx";
}

std::string textureExtensionFor(int32_t kind)
{
    // Passing false keeps this lookup quiet when the variable is not ready; the lookup for defined
    // stages passes true.
    return kind == ShaderKindInterfaceTga ? "tga" : cacheTextureExtension(false);
}

// Animation frames take precedence: when there are any, the single texture is not requested. File
// names keep their base and change only the extension, so "flame.tga" is requested as "flame.rtx"
// or "flame.ctx". The definition's needs for normals are not copied here, because the definition
// has already gathered them into the shader state.
void ShaderStage::initFromDefinition(const ShaderStageDefinition& definition)
{
    const std::string extension = cacheTextureExtension(true);
    if (!definition.animFrames.empty())
    {
        animRate = definition.animRate;
        for (const std::string& frame : definition.animFrames)
        {
            // The handle is added even without a resource system, so the frame count still matches
            // the definition.
            animFrames.emplace_back();
            if (g_resourceSystem)
                g_resourceSystem->request(replaceExtension(frame, extension), animFrames.back(), ShaderKindPlain);
        }
    }
    else if (g_resourceSystem && !definition.texture.empty())
        g_resourceSystem->request(replaceExtension(definition.texture, extension), texture, ShaderKindPlain);

    blendEnabled = definition.blendEnabled;
    blendSrc = definition.blendSrc;
    blendDst = definition.blendDst;
    clampU = definition.clampU;
    clampV = definition.clampV;
    colorGen = definition.colorGen;
    color = definition.color;
    colorWave = definition.colorWave;
    alphaGen = definition.alphaGen;
    alphaConstant = definition.alphaConstant;
    specularFactor = definition.specularFactor;
    alphaWave = definition.alphaWave;
    uvMods = definition.uvMods;
    colorMode = definition.colorMode;
    alphaTestEnabled = definition.alphaTestEnabled;
    alphaFunc = definition.alphaFunc;
    alphaRef = definition.alphaRef;
}

const ResourceHandle& ShaderStage::getTextureAt(bool useShaderTime, float time) const
{
    if (animFrames.empty())
        return texture;
    float t = time;
    if (!useShaderTime)
        t = g_timerSystem ? g_timerSystem->runningTime().seconds : 0.0f;
    const int32_t count = static_cast<int32_t>(animFrames.size());
    // With 4 frames at rate 10, time 0.75 gives floor(7.5) = 7, which the wrap below brings back
    // into range.
    int32_t index = static_cast<int32_t>(std::floor(animRate * t));
    if (count == 1)
        index = 0;
    // Wraps the index into 0 to count - 1. With 4 frames, 7 becomes 7 - 4 * 1 = 3, and a negative
    // -1 becomes -1 - 4 * -1 = 3, where the % operator would have left -1.
    if (index < 0 || index > count - 1)
        index -= count * static_cast<int32_t>(std::floor(static_cast<float>(index) / static_cast<float>(count)));
    return animFrames[static_cast<size_t>(index)];
}

Shader::Shader()
{
    // A shader keeps nothing of a file: it is built from definitions and texture names.
    keepsBuffer = false;
}

bool Shader::build(const std::string& resourceName, int32_t kind)
{
    const std::string base = stripExtension(resourceName);
    // Tiles are recognised by kind before any lookup, because their name is a list of resource
    // indices and not a name to search for.
    if (kind == ShaderKindBlendedTile)
    {
        buildBlendedTile(base);
        return false;
    }
    if (const ShaderDefinition* definition = g_shaderSystem ? g_shaderSystem->findDefinition(base) : nullptr)
    {
        copyDefinition(*definition);
        return true;
    }
    buildAroundTexture(base, kind);
    return false;
}

void Shader::copyDefinition(const ShaderDefinition& definition)
{
    // Copies just the base class that both types share, which carries all the render states at
    // once; the stages need converting one by one below.
    static_cast<ShaderState&>(*this) = definition;
    for (const auto& stageDefinition : definition.stages)
    {
        auto stage = std::make_unique<ShaderStage>();
        stage->initFromDefinition(*stageDefinition);
        stages.push_back(std::move(stage));
    }
    shaderNumber = definition.number;
}

void Shader::buildAroundTexture(const std::string& base, int32_t kind)
{
    // The shader name "wall.sdr" arrives here as "wall" and becomes "wall.rtx", "wall.ctx" or
    // "wall.tga".
    const std::string textureFile = base + "." + textureExtensionFor(kind);
    auto stage = std::make_unique<ShaderStage>();
    if (g_resourceSystem)
        g_resourceSystem->request(textureFile, stage->texture, kind);
    applyKind(*this, *stage, kind);
    // The mode depends on both generators, so it is computed after applyKind has set them.
    stage->colorMode = computeVertexColorMode(stage->colorGen, stage->alphaGen, false);
    stages.push_back(std::move(stage));
    blendGroup = textureFile;
    // The hash is taken from the group name and must be refreshed whenever that name changes.
    blendGroupHash = sumChars(blendGroup);
}

// "BT 12 57 3": one stage per component shader, each drawing that shader's first texture with the
// vertex colours, the later ones blended over the earlier by their per-vertex alphas. The tile draws
// in the place and with the depth of its own ground, the first component: a ground defined as the
// scene's background stays the background when it is blended.
void Shader::buildBlendedTile(const std::string& base)
{
    Tokenizer tokenizer(base);
    std::string token;
    // Drops the leading "BT", so that in "BT 12 57 3" the loop starts with i = 0 at entry 12, the
    // ground.
    tokenizer.nextToken(token, true);
    bool usesConstants = false;
    for (size_t i = 0; tokenizer.nextToken(token, true); ++i)
    {
        // The handle value names a table entry: take a reference of our own while working on it.
        const int32_t index = toInt(token);
        Shader* source = nullptr;
        // An index outside the table still yields a stage, only without a texture, so later
        // components keep their places.
        const bool known = g_resourceSystem && index >= 0 && index < g_resourceSystem->entryCount();
        if (known)
            g_resourceSystem->addReference(index);
        // This runs on the loader thread: waiting here for an entry nobody will load would never end.
        if (known && g_resourceSystem->isLoaded(index))
            source = dynamic_cast<Shader*>(g_resourceSystem->getResource(index));
        if (i == 0 && source)
        {
            sort = source->sort;
            testDepth = source->testDepth;
            writeDepth = source->writeDepth;
            depthFunc = source->depthFunc;
            depthNear = source->depthNear;
            depthFar = source->depthFar;
        }
        auto stage = std::make_unique<ShaderStage>();
        // Passing false selects the running clock and ignores the 0. An animated source therefore
        // gives the frame showing at build time, and the tile stays on it, since only that one
        // handle is copied.
        if (source && !source->stages.empty())
            stage->texture = source->stages[0]->getTextureAt(false, 0.0f);
        stage->colorGen = ColorGen::Vertex;
        stage->clampU = stage->clampV = GL_REPEAT;
        if (i >= 1)
        {
            stage->alphaGen = AlphaGen::StageGenerated;
            stage->blendEnabled = true;
            stage->blendSrc = GL_SRC_ALPHA;
            stage->blendDst = GL_ONE_MINUS_SRC_ALPHA;
            stage->colorGen = ColorGen::SameAsPreviousStage;
        }
        if (source && !source->stages.empty() &&
            (source->stages[0]->colorGen == ColorGen::Constant ||
             source->stages[0]->colorGen == ColorGen::VertexAndConstant))
        {
            // The ground combines its constant with the vertex colours; later stages combine
            // theirs with the light saved by the first stage.
            stage->colorGen = i == 0 ? ColorGen::VertexAndConstant : ColorGen::SavedAndConstant;
            stage->color = source->stages[0]->color;
            usesConstants = true;
        }
        stage->colorMode = computeVertexColorMode(stage->colorGen, stage->alphaGen, false);
        stages.push_back(std::move(stage));
        // Released only now, after the last use of source; the stage holds its own reference on
        // the texture.
        if (known)
            g_resourceSystem->release(index);
    }
    if (usesConstants && !stages.empty())
    {
        // Once a component has a constant colour, the previous stage's colours may be tinted. For
        // sources Vertex, Constant, Vertex the third stage must not inherit the second's tint, so
        // it reads the light saved by stage 0 instead.
        stages[0]->saveLight = true;
        stages[0]->colorMode = 0;
        for (size_t i = 1; i < stages.size(); ++i)
        {
            if (stages[i]->colorGen == ColorGen::SameAsPreviousStage)
                stages[i]->colorGen = ColorGen::Saved;
            stages[i]->colorMode = 1;
        }
    }
    cullEnabled = false;
    isComposite = true;
}
