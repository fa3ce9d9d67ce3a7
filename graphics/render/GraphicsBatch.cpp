// Batches: a shader made current, its geometry collected, then drawn once per stage with the GL
// state each stage asks for, every change through the state mirror.
#include "graphics/render/GraphicsSystem.h"

#include "client/game/GameClient.h"
#include "client/objects/RenderedEntity.h"
#include "core/ColorSystem.h"
#include "core/TimerSystem.h"
#include "graphics/render/LightingSystem.h"
#include "graphics/render/Shader.h"
#include "graphics/render/TextureResource.h"
#include "model/EntityBase.h"
#include "net/ClientSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;
const Color white{1.0f, 1.0f, 1.0f};

Color multiply(const Color& a, const Color& b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}

Color scaled(const Color& a, float factor)
{
    return {a.r * factor, a.g * factor, a.b * factor};
}

Color add(const Color& a, const Color& b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

// The RGB bytes of a colour with alpha byte 0 (the alpha step fills it in).
uint32_t packRgb(const Color& color)
{
    return packColorRGBA(color, 0.0f) & 0x00FFFFFFu;
}

uint32_t withAlphaByte(uint32_t packed, uint32_t alpha)
{
    // Alpha lives in the top byte of the word. The value must fit in 0 to 255, as higher bits
    // would be lost in the shift.
    return (packed & 0x00FFFFFFu) | (alpha << 24);
}

uint32_t alphaByte(float alpha)
{
    // Rounds to the nearest byte, so 0.5 becomes 128. The clamp comes before the cast because a
    // wave can leave 0 to 1, and casting a negative float to an unsigned type is undefined.
    const float scaledAlpha = std::floor(alpha * 255.0f + 0.5f);
    return static_cast<uint32_t>(std::clamp(scaledAlpha, 0.0f, 255.0f));
}

float fraction(float value)
{
    // The sign is kept: -1.25 gives -0.25, so backward scrolling stays backward.
    return value - std::trunc(value);
}

// The pulse of a highlighted entity: 0.6 to 1.0 and back about every 0.94 seconds.
float highlightPulse()
{
    // With no timer the sine is 0 and the factor rests at 0.8.
    const float milliseconds = g_timerSystem ? static_cast<float>(g_timerSystem->getMilliseconds()) : 0.0f;
    return (std::sin(milliseconds / 150.0f) + 1.0f) * 0.2f + 0.6f;
}

// The entity whose light stands for the batch's: its owner when it has one.
RenderedEntity* lightingEntity(RenderedEntity* entity)
{
    if (!entity)
        return nullptr;
    RenderedEntity* owner = entity->getOwnerEntity();
    return owner ? owner : entity;
}

bool isHighlighted(RenderedEntity* entity)
{
    // The owner is asked when there is one, so an attached entity pulses together with whatever
    // carries it. A dying entity does not pulse.
    RenderedEntity* lit = lightingEntity(entity);
    return lit && lit->isHighlighted() && !lit->isDying();
}

Color entityLight(RenderedEntity* entity)
{
    const EntityBase* shared = entity ? entity->getSharedEntity() : nullptr;
    if (!shared)
        return white;
    Color color;
    // getLight fills in a falloff as well, which is not needed here.
    float falloff = 0.0f;
    shared->getLight(color, falloff);
    return color;
}

bool readVar(const UserVarRef& ref)
{
    // A variable that is not ready counts as off, without a report.
    return ref.isReady(false) && ref.getBool();
}

// A variable that decides whether a stage is drawn: one read too early is reported and counts as off.
bool readReportedVar(const UserVarRef& ref)
{
    return ref.isReady(true) && ref.getBool();
}

Color batchLightAt(const Vector3& position)
{
    return g_lightingSystem ? g_lightingSystem->lightAtRender(position) : white;
}
}

float evaluateWave(const WaveParams& wave, float offset)
{
    // Time is divided by 60, so frequency is in cycles per minute, while phase and offset are in
    // whole cycles. With base 0.5, amplitude 0.5, phase 0.25 and time 0 the sine is 1 and the
    // result 1.0. Nothing is clamped, so callers must cope with values outside 0 to 1.
    const float seconds = g_timerSystem ? g_timerSystem->runningTime().seconds : 0.0f;
    return wave.base + wave.amplitude * std::sin(twoPi * (seconds / 60.0f * wave.frequency + wave.phase + offset));
}

// ---------------------------------------------------------------------------------------------
// Batch set-up

void GraphicsSystem::beginBatch(Shader* shader)
{
    // Starts from nothing: origin, rotation, entity and shader time are reset too, so set them
    // after this call. Clearing a vector keeps its memory, which spares an allocation for each
    // batch.
    batch.shader = shader;
    batch.origin = {};
    batch.hasRotation = false;
    batch.entity = nullptr;
    batch.shaderTime = 0.0f;
    batch.indices.clear();
    batch.positions.clear();
    batch.normals.clear();
    batch.texCoords.clear();
    batch.modifiedTexCoords.clear();
    batch.colors.clear();
    batch.savedLight.clear();
    batch.codeColors.clear();
    // The per-stage lists are kept (with their memory) for later, larger shaders.
    const size_t stages = shader ? shader->stages.size() : 0;
    if (batch.stageAlphas.size() < stages)
        batch.stageAlphas.resize(stages);
    for (size_t i = 0; i < stages; ++i)
        batch.stageAlphas[i].clear();
}

// Call this after beginBatch, which clears the flag. The old matrix stays stored, so readers must
// test hasRotation before using it.
void GraphicsSystem::setBatchRotation(const Matrix3& rotation)
{
    batch.rotation = rotation;
    batch.hasRotation = true;
}

void GraphicsSystem::advanceTime(float frameSeconds)
{
    // The frame time is recorded even while paused; just the shader clock stops.
    batch.frameTime = frameSeconds;
    if (g_clientSystem && g_clientSystem->isPaused())
        return;
    batch.shaderClock += frameSeconds;
    // Subtracting keeps the remainder, so 60.01 becomes 0.01 and no time is lost. One subtraction
    // is enough for frames shorter than a minute. Scrolling divides this clock by 60, so a whole
    // number of repeats per minute passes the wrap without a jump.
    if (batch.shaderClock > 60.0f)
        batch.shaderClock -= 60.0f;
}

void GraphicsSystem::clearLights()
{
    if (g_lightingSystem)
        g_lightingSystem->clearLights();
}

int32_t GraphicsSystem::getStageColorMode(const ShaderStage& stage) const
{
    // The mode stored with the stage does not allow for a surface alpha other than 1, so it is
    // computed again for one. The modes, as applyStage reads them: 0 is RGB per vertex, 1 is RGBA
    // per vertex, 2 is one RGB colour, and the rest are one RGBA colour.
    const bool forcedAlpha = batch.surface && batch.surface->alpha != 1.0f;
    const bool sphere = stage.colorGen == ColorGen::Sphere || stage.colorGen == ColorGen::SphereAndConstant ||
                        stage.colorGen == ColorGen::SphereAndEntityLight;
    if (forcedAlpha || sphere)
        return computeVertexColorMode(stage.colorGen, stage.alphaGen, forcedAlpha);
    return stage.colorMode;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void GraphicsSystem::flushBatch(RenderSurface* surface, bool fullBright)
{
    Shader* shader = batch.shader;
    if (batch.indices.empty() || !shader)
    {
        // An empty batch still undoes the surface's transform, which would otherwise carry over to
        // whatever is drawn next.
        if (surface)
            surface->restoreTransform();
        return;
    }
    // Stored for the helpers, which read the surface's alpha from the batch. Without a surface, as
    // in 2-D drawing, the pass is 0 and the alpha counts as 1.
    batch.surface = surface;
    // Has to come before the vertex pointer is set and locked, since it moves the positions in
    // place. It runs once per flush, so all stages share the moved vertices.
    applyDeformations();
    const int32_t pass = surface ? surface->pass : 0;
    GLStateCache& state = *glState;

    // Pass 3 marks both sides of each triangle. The face is handed back unchanged so that the
    // mirror keeps it.
    if (pass == 3)
        state.setCulling(false, state.cullFace);
    else
        state.setCulling(shader->cullEnabled, shader->cullFace);
    state.setDepthFunc(shader->depthFunc);
    state.setDepthTest(shader->testDepth);
    // Pass 1 can write depth but no colour, pass 2 colour but no depth, and pass 3 neither: it
    // leaves its trace in the stencil buffer. Other passes follow the shader for both.
    state.setDepthWrite(pass == 2 || pass == 3 ? false : shader->writeDepth);
    state.setDepthRange(shader->depthNear, shader->depthFar);
    state.setColorWrite(pass == 1 || pass == 3 ? false : shader->writeColor);
    if (pass == 3)
    {
        // Consecutive pass 3 batches need the same stencil function, so it is sent just when
        // something else is set. A forced call gets past the cache's own overdraw test, which is
        // why the variable is read here first.
        const bool held = state.stencilEnabled && state.stencilFunc == GL_ALWAYS && state.stencilRef == 4;
        if (!held && !readVar(var(RenderVar::MeasureOverdraw)))
            state.setStencilFunc(true, GL_ALWAYS, 4, true);
        // Writes the reference value 4 wherever a fragment passes the stencil and depth tests.
        state.setStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    }
    else
    {
        // The function goes first because setStencilOp drops its call while the mirror says the
        // stencil test is off.
        state.setStencilFunc(shader->stencilEnabled, shader->stencilFunc, shader->stencilRef);
        state.setStencilOp(shader->stencilFail, shader->stencilDepthFail, shader->stencilPass);
    }

    const GLsizei vertexCount = static_cast<GLsizei>(batch.positions.size());
    state.setVertexArray(true);
    g_gl.VertexPointer(3, GL_FLOAT, 0, batch.positions.data());
    // Locking lets the driver reuse transformed vertices from stage to stage. The positions must
    // not change until the unlock; applyStage fills colour and texture coordinate lists, not
    // positions. The extension may be absent, hence the test.
    if (g_gl.LockArraysEXT)
        g_gl.LockArraysEXT(0, vertexCount);

    // Pass 1 writes no colour, so the later stages would add nothing to look at and the first one
    // is enough.
    const size_t stageCount = pass == 1 ? std::min<size_t>(1, shader->stages.size()) : shader->stages.size();
    for (size_t stage = 0; stage < stageCount; ++stage)
        applyStage(*shader->stages[stage], stage, pass, fullBright || (surface && surface->fullBright));

    if (g_gl.UnlockArraysEXT)
        g_gl.UnlockArraysEXT();
    // Must run before restoreTransform, because the vertices are in the surface's own space and
    // need its matrix.
    drawBatchOverlays();

    const int32_t triangles = static_cast<int32_t>(batch.indices.size() / 3);
    batch.trianglesDrawn += triangles;
    batch.trianglePassesDrawn += triangles * static_cast<int32_t>(shader->stages.size());
    if (surface)
        surface->restoreTransform();
    // Cleared so that code between batches does not take this surface's alpha for its own.
    batch.surface = nullptr;
}

void GraphicsSystem::applyStage(const ShaderStage& stage, size_t stageIndex, int32_t pass, bool fullBright)
{
    const Shader& shader = *batch.shader;
    GLStateCache& state = *glState;
    const bool standardBlend =
        stage.blendEnabled && stage.blendSrc == GL_SRC_ALPHA && stage.blendDst == GL_ONE_MINUS_SRC_ALPHA;
    // A full white stage with ordinary alpha blending is treated as the glowing layer and depends
    // on the Emissive variable. Both early returns come before any GL call, so a skipped stage
    // leaves no state behind.
    if (stage.colorGen == ColorGen::Identity && standardBlend && shader.writeColor &&
        !readReportedVar(var(RenderVar::Emissive)))
        return;
    if (stage.alphaGen == AlphaGen::Specular && !readReportedVar(var(RenderVar::Specular)))
        return;

    state.setTexCoordArray(true);
    // Modified coordinates go to a list of their own, so the originals remain for the following
    // stages.
    if (!stage.uvMods.empty())
    {
        applyTexCoordModifiers(stage);
        g_gl.TexCoordPointer(2, GL_FLOAT, 0, batch.modifiedTexCoords.data());
    }
    else
        g_gl.TexCoordPointer(2, GL_FLOAT, 0, batch.texCoords.data());

    // A surface alpha other than 1 overrides the stage's own blending; otherwise an opaque stage
    // would ignore the alpha and stay solid during a fade.
    const bool surfaceBlends = batch.surface && batch.surface->alpha != 1.0f;
    if (surfaceBlends)
        state.setBlend(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else
        state.setBlend(stage.blendEnabled, stage.blendSrc, stage.blendDst);

    const int32_t colorMode = getStageColorMode(stage);
    // Colours come first: most colour generators write the whole word with a zero alpha byte, and
    // the alpha step then fills in just that byte. The other way round the alpha would be wiped.
    computeStageColors(stage, colorMode, fullBright);
    computeStageAlphas(stage, stageIndex, colorMode, pass);
    switch (colorMode)
    {
    case 0:
        state.setColorArray(true);
        // The stride of 4 with three components steps over the unused alpha byte of each packed
        // word.
        g_gl.ColorPointer(3, GL_UNSIGNED_BYTE, 4, batch.colors.data());
        break;
    case 1:
        state.setColorArray(true);
        g_gl.ColorPointer(4, GL_UNSIGNED_BYTE, 0, batch.colors.data());
        break;
    case 2:
        state.setColorArray(false);
        g_gl.Color3f(batch.constantColor[0], batch.constantColor[1], batch.constantColor[2]);
        break;
    default:
        state.setColorArray(false);
        g_gl.Color4f(batch.constantColor[0], batch.constantColor[1], batch.constantColor[2], batch.constantColor[3]);
        break;
    }

    // Pass 3 discards nearly clear texels, so holes in a texture such as a fence do not mark the
    // stencil buffer.
    if (pass == 3)
        state.setAlphaTest(true, GL_GREATER, 0.1f);
    else
        state.setAlphaTest(stage.alphaTestEnabled, stage.alphaFunc, stage.alphaRef);

    const ResourceHandle& textureHandle = stage.getTextureAt(shader.useShaderTime, batch.shaderTime);
    bindShaderTexture(textureHandle);
    const TextureResource* texture = getTextureResource(textureHandle);
    // In pass 2 an unblended stage is blended for the sake of the fade. A 32-bit texture's alpha
    // channel was not used for blending before and would now make holes, so the alpha is taken
    // from the colour alone.
    const bool ignoreTextureAlpha = pass == 2 && stage.alphaGen == AlphaGen::Identity && !stage.blendEnabled &&
                                    texture && texture->bitsPerPixel == 32;
    state.setTexEnvModulate(!ignoreTextureAlpha, textureEnvCombine);

    state.setWrap(static_cast<GLint>(stage.clampU), static_cast<GLint>(stage.clampV), true);
    // Reading the error also resets GL's flag; the value itself is not used.
    g_gl.GetError();
    // A mipmap filter on a texture without its whole chain makes the texture incomplete in GL,
    // which then draws as if untextured. Such textures therefore get plain linear filtering.
    if (!shader.useFiltering)
        state.setFilters(GL_NEAREST, GL_NEAREST);
    else if (!shader.useMipMaps || (texture && !texture->hasWholeMipChain()))
        state.setFilters(GL_LINEAR, GL_LINEAR);
    else
    {
        const UserVarRef& filtering = var(RenderVar::FilteringQuality);
        const int quality = filtering.isReady(false) ? filtering.getInt() : 0;
        // Quality 1 picks the nearest mipmap level and 2 blends between two levels. Other values,
        // and a variable that is not ready, ignore the mipmaps.
        const GLint minification =
            quality == 1 ? GL_LINEAR_MIPMAP_NEAREST : (quality == 2 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        state.setFilters(minification, GL_LINEAR);
    }
    g_gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indices.size()), GL_UNSIGNED_INT, batch.indices.data());
}

// ---------------------------------------------------------------------------------------------
// Vertices, colours, alphas and texture coordinates of a stage

void GraphicsSystem::applyDeformations()
{
    const Shader& shader = *batch.shader;
    std::vector<Vector3>& positions = batch.positions;
    const std::vector<Vector3>& normals = batch.normals;
    // Offset and Wave push along the normal, so vertices beyond the end of the normal list stay
    // put. A batch without normals, such as a 2-D one, is not moved by them at all.
    const size_t withNormals = std::min(positions.size(), normals.size());
    // The entries apply in the shader's order, each to the result of the one before: a MinZ ahead
    // of an Offset limits the height before the push, not after it.
    for (const DeformVertsEntry& deform : shader.deformVerts)
    {
        switch (deform.type)
        {
        case DeformVertsType::Offset:
            for (size_t k = 0; k < withNormals; ++k)
                positions[k] = positions[k] + normals[k] * deform.amount;
            break;
        case DeformVertsType::Wave:
        {
            const float seconds = g_timerSystem ? g_timerSystem->runningTime().seconds : 0.0f;
            const WaveParams& wave = deform.wave;
            for (size_t k = 0; k < withNormals; ++k)
            {
                const Vector3& p = positions[k];
                // The phase depends on the vertex's position times spread, so the surface ripples;
                // with a spread of 0 all vertices would move in step. Frequency is in cycles per
                // minute, as in evaluateWave.
                const float w = wave.base + wave.amplitude * std::sin(twoPi * ((p.x + p.y * p.y + p.z) * deform.spread +
                                                                              wave.phase + seconds / 60.0f * wave.frequency));
                positions[k] = p + normals[k] * w;
            }
            break;
        }
        case DeformVertsType::Wind:
        {
            if (!readVar(var(RenderVar::DetailModelMovement)))
                break;
            // The offset is in cycles and comes from the batch's place, so neighbours do not sway
            // in step: 5 units apart in x means 0.55 of a cycle apart.
            const float w = evaluateWave(deform.wave, (batch.origin.x + batch.origin.y) * 0.11f);
            float windX = 0.0f;
            float windY = 0.0f;
            float gust = 0.0f;
            float intensity = 0.0f;
            if (g_gameClient)
            {
                g_gameClient->getWind(windX, windY, gust);
                intensity = g_gameClient->getWeatherIntensity();
            }
            Vector3 direction{windX * intensity, windY * intensity, 0.0f};
            // With no wind, or no game client, the direction would be zero and could not be
            // normalised, so the sway goes along x instead.
            if (direction.x == 0.0f && direction.y == 0.0f)
                direction = {1.0f, 0.0f, 0.0f};
            direction.normalize();
            if (batch.hasRotation)
                direction = Matrix3::transform(direction, batch.rotation);
            direction = direction * w;
            // Stronger weather widens the sway: intensity 0.5 with gust 2 doubles it, and calm
            // weather leaves the wave's own size.
            direction = direction * (intensity * gust + 1.0f);
            // The shift grows with height, so a plant's foot at z 0 stays rooted. With a wave
            // value of 0.02 and no gust, a vertex at z 100 moves 2 units.
            for (Vector3& p : positions)
                p = p + direction * p.z;
            break;
        }
        case DeformVertsType::MinZ:
            for (Vector3& p : positions)
                p.z = std::max(p.z, deform.minZ);
            break;
        default:
            break;
        }
    }
}

void GraphicsSystem::computeStageColors(const ShaderStage& stage, int32_t colorMode, bool fullBright)
{
    const size_t count = batch.positions.size();
    std::vector<uint32_t>& colors = batch.colors;
    // Resizing to the same count keeps the previous stage's contents, on which SameAsPreviousStage
    // depends.
    colors.resize(count);
    const bool perVertexMode = colorMode == 0 || colorMode == 1;
    const bool betterLighting = readVar(var(RenderVar::BetterLighting));
    const Color stageColor = stage.color;
    // An origin of zero stands for geometry whose vertices are already in render space. One light
    // sample at the origin would say nothing about where such vertices are, so several cases below
    // then sample each vertex even without better lighting.
    const bool zeroOrigin = batch.origin.x == 0.0f && batch.origin.y == 0.0f && batch.origin.z == 0.0f;
    // Takes a vertex to render space: rotation first, then the origin. The other order would swing
    // the batch about the render origin.
    auto worldPosition = [&](size_t k) {
        const Vector3& p = batch.positions[k];
        return batch.origin + (batch.hasRotation ? Matrix3::transformTransposed(p, batch.rotation) : p);
    };
    bool constant = false;
    Color constantColor = white;
    auto setConstant = [&](const Color& color) {
        constant = true;
        constantColor = color;
    };

    switch (stage.colorGen)
    {
    case ColorGen::Identity:
        setConstant(white);
        break;
    case ColorGen::Vertex:
    case ColorGen::VertexAndConstant:
    {
        const bool multiplyConstant = stage.colorGen == ColorGen::VertexAndConstant;
        if (stage.saveLight)
            batch.savedLight.resize(count);
        const bool oneSample = !betterLighting && !zeroOrigin;
        // With a single sample the light is looked up once, ahead of the loop, instead of once per
        // vertex.
        const Color sample = fullBright ? white : (oneSample ? batchLightAt(batch.origin) : white);
        for (size_t k = 0; k < count; ++k)
        {
            const Color light = fullBright || oneSample ? sample : batchLightAt(worldPosition(k));
            // Saved before the stage colour is multiplied in, so a later Saved stage starts from
            // the bare light.
            if (stage.saveLight)
                batch.savedLight[k] = light;
            colors[k] = packRgb(multiplyConstant ? multiply(light, stageColor) : light);
        }
        break;
    }
    case ColorGen::Constant:
        setConstant(stageColor);
        break;
    case ColorGen::Origin:
    case ColorGen::OriginAndConstant:
    {
        Color light = fullBright ? white : batchLightAt(batch.origin);
        const bool pulse = isHighlighted(batch.entity);
        // Full brightness switches the pulse off for plain Origin but not for OriginAndConstant.
        if (pulse && (!fullBright || stage.colorGen == ColorGen::OriginAndConstant))
            light = scaled(light, highlightPulse());
        setConstant(stage.colorGen == ColorGen::OriginAndConstant ? multiply(light, stageColor) : light);
        break;
    }
    case ColorGen::Wave:
    case ColorGen::WaveAndLineOfSight:
    {
        // The same value goes to all three channels, giving a grey that swings with time; the
        // visibility factor then dims it where the origin is hidden from view.
        float v = evaluateWave(stage.colorWave, 0.0f);
        if (stage.colorGen == ColorGen::WaveAndLineOfSight && g_lightingSystem)
            v *= g_lightingSystem->getVisibility({viewZone.zone, batch.origin.x, batch.origin.y, true});
        setConstant({v, v, v});
        break;
    }
    case ColorGen::CodeGenerated:
        // Copies whole words, alpha byte included. Vertices without a code colour keep what the
        // list held before.
        for (size_t k = 0; k < count && k < batch.codeColors.size(); ++k)
            colors[k] = batch.codeColors[k];
        break;
    // Nothing is written, so both the colour list and the constant colour stay as the stage before
    // left them. It has no meaning for a first stage.
    case ColorGen::SameAsPreviousStage:
        break;
    case ColorGen::EntityLight:
        setConstant(fullBright ? white : entityLight(batch.entity));
        break;
    case ColorGen::Saved:
    case ColorGen::SavedAndConstant:
        // Needs an earlier stage of the same batch with saveLight, since beginBatch empties the
        // saved list. With an empty list the loop does not run and the old colours remain.
        for (size_t k = 0; k < count && k < batch.savedLight.size(); ++k)
            colors[k] = packRgb(stage.colorGen == ColorGen::SavedAndConstant
                                    ? multiply(batch.savedLight[k], stageColor)
                                    : batch.savedLight[k]);
        break;
    case ColorGen::Sphere:
    case ColorGen::SphereAndConstant:
    case ColorGen::SphereAndEntityLight:
    {
        Color factor = white;
        if (stage.colorGen == ColorGen::SphereAndConstant)
            factor = stageColor;
        else if (stage.colorGen == ColorGen::SphereAndEntityLight)
            factor = entityLight(batch.entity);
        const bool hasFactor = stage.colorGen != ColorGen::Sphere;
        // fillSphereColors uses the entity without testing it, so this test must stay. In the
        // other cases one light sample at the origin serves all vertices.
        if (batch.entity && betterLighting)
            fillSphereColors(hasFactor ? &factor : nullptr, fullBright);
        else if (stage.colorGen == ColorGen::Sphere)
            setConstant(fullBright ? white : batchLightAt(batch.origin));
        else
            setConstant(multiply(batchLightAt(batch.origin), factor));
        break;
    }
    case ColorGen::VertexAndNormal:
    {
        if (fullBright)
        {
            setConstant(white);
            break;
        }
        if (!betterLighting && !zeroOrigin)
        {
            setConstant(batchLightAt(batch.origin));
            break;
        }
        for (size_t k = 0; k < count; ++k)
        {
            // A vertex without a normal is lit as if it faced straight up.
            Vector3 normal = k < batch.normals.size() ? batch.normals[k] : Vector3{0.0f, 0.0f, 1.0f};
            if (batch.hasRotation)
                normal = Matrix3::transformTransposed(normal, batch.rotation);
            const Color light =
                g_lightingSystem ? g_lightingSystem->lightAtRenderNormal(worldPosition(k), normal) : white;
            colors[k] = packRgb(light);
        }
        break;
    }
    case ColorGen::Planet:
    case ColorGen::PlanetAndConstant:
    {
        if (fullBright)
        {
            setConstant(white);
            break;
        }
        if (!betterLighting && !zeroOrigin)
        {
            setConstant(batchLightAt(batch.origin));
            break;
        }
        Color starColor;
        Vector3 starPosition;
        const bool star = g_lightingSystem && g_lightingSystem->getStarLight(viewZone, starColor, starPosition);
        if (stage.colorGen == ColorGen::PlanetAndConstant)
            starColor = multiply(starColor, stageColor);
        // One direction, from the batch's origin, serves all vertices, which suits a light far
        // away compared with the size of the batch.
        Vector3 toStar = starPosition - batch.origin;
        toStar.normalize();
        for (size_t k = 0; k < count; ++k)
        {
            Color color{0.0f, 0.0f, 0.0f};
            if (star)
            {
                Vector3 normal = k < batch.normals.size() ? batch.normals[k] : Vector3{};
                if (batch.hasRotation)
                    normal = Matrix3::transformTransposed(normal, batch.rotation);
                // Brightness is the cosine of the angle to the star: full when facing it, half at
                // 60 degrees. The far side, and everything when there is no star, stays black.
                const float facing = toStar.dot(normal);
                if (facing > 0.0f)
                    color = scaled(starColor, facing);
            }
            colors[k] = packRgb(color);
        }
        break;
    }
    default:
        break;
    }

    if (constant)
    {
        batch.constantColor[0] = constantColor.r;
        batch.constantColor[1] = constantColor.g;
        batch.constantColor[2] = constantColor.b;
        // In per-vertex modes GL reads the list and not the constant, so the colour is copied to
        // each vertex. A constant colour can still need this mode when its alpha differs per
        // vertex.
        if (perVertexMode)
            std::fill(colors.begin(), colors.end(), packRgb(constantColor));
    }
}

void GraphicsSystem::fillSphereColors(const Color* factor, bool fullBright)
{
    RenderedEntity* entity = lightingEntity(batch.entity);
    // The six light colours are worked out once per entity and frame and then shared by its other
    // batches, and by entities with the same owner. The first batch of the frame therefore settles
    // whether they are full bright.
    if (entity->lightCubeFrame != frameNumber)
    {
        if (fullBright)
            entity->lightCube.fill(white);
        else if (g_lightingSystem)
            g_lightingSystem->computeSphereColors(entity->getRotation(), entity->getLightPosition(), entity->lightCube);
        else
            entity->lightCube.fill(white);
        if (isHighlighted(batch.entity))
        {
            const float pulse = highlightPulse();
            for (Color& color : entity->lightCube)
                color = scaled(color, pulse);
        }
        entity->lightCubeFrame = frameNumber;
    }
    // Works on a copy, because the factor belongs to this stage; multiplying the stored colours
    // would tint the next batch as well.
    std::array<Color, 6> cube = entity->lightCube;
    if (factor)
        for (Color& color : cube)
            color = multiply(color, *factor);

    std::vector<uint32_t>& colors = batch.colors;
    // When all six colours lie within 0.01 of the first, blending by normal would barely show, so
    // one colour is used for every vertex.
    const bool uniform = std::all_of(cube.begin(), cube.end(), [&](const Color& c) { return colorsNear(c, cube[0], 0.01f); });
    if (uniform)
    {
        std::fill(colors.begin(), colors.end(), packRgb(cube[0]));
        return;
    }
    for (size_t k = 0; k < colors.size(); ++k)
    {
        const Vector3 n = k < batch.normals.size() ? batch.normals[k] : Vector3{};
        // The sign tests take -0 as negative for x and z but as positive for y.
        const Color& cx = cube[std::signbit(n.x) ? 3 : 2];
        const Color& cy = cube[n.y >= 0.0f ? 1 : 0];
        const Color& cz = cube[std::signbit(n.z) ? 5 : 4];
        // Each axis adds the colour of the side the normal points to, weighted by its size. A
        // normal of (0.6, 0, 0.8) gives 0.6 * cube[2] + 0.8 * cube[4]. A missing normal is zero
        // and gives black.
        colors[k] = packRgb(add(add(scaled(cx, std::fabs(n.x)), scaled(cy, std::fabs(n.y))), scaled(cz, std::fabs(n.z))));
    }
}

void GraphicsSystem::computeStageAlphas(const ShaderStage& stage, size_t stageIndex, int32_t colorMode, int32_t pass)
{
    // Modes 0 and 2 send no alpha, so there is nothing to compute.
    if (colorMode != 1 && colorMode != 3)
        return;
    const float surfaceAlpha = batch.surface ? batch.surface->alpha : 1.0f;
    std::vector<uint32_t>& colors = batch.colors;
    bool constant = true;
    // This is the Identity result: the surface's alpha alone, which is 1 without a surface.
    float alpha = surfaceAlpha;
    switch (stage.alphaGen)
    {
    case AlphaGen::Identity:
        break;
    case AlphaGen::Constant:
        alpha = stage.alphaConstant * surfaceAlpha;
        break;
    case AlphaGen::Wave:
        alpha = evaluateWave(stage.alphaWave, 0.0f) * surfaceAlpha;
        break;
    case AlphaGen::CodeGenerated:
        constant = false;
        // Replaces just the alpha byte, leaving the colour that computeStageColors chose. Vertices
        // beyond the end of the code colours keep their byte.
        for (size_t k = 0; k < colors.size() && k < batch.codeColors.size(); ++k)
            colors[k] = withAlphaByte(colors[k], batch.codeColors[k] >> 24);
        break;
    case AlphaGen::StageGenerated:
    {
        constant = false;
        // The per-stage list may be missing or shorter than the batch; the loop then stops early
        // or does not run.
        const std::vector<uint8_t>* alphas = stageIndex < batch.stageAlphas.size() ? &batch.stageAlphas[stageIndex] : nullptr;
        for (size_t k = 0; alphas && k < colors.size() && k < alphas->size(); ++k)
            colors[k] = withAlphaByte(colors[k], (*alphas)[k]);
        break;
    }
    case AlphaGen::Specular:
    {
        Color starColor;
        Vector3 starPosition;
        if (!g_lightingSystem || !g_lightingSystem->getStarLight(viewZone, starColor, starPosition))
        {
            // Without a star there is no highlight. The alpha stays constant at 0, which makes a
            // blended stage vanish instead of showing stale values.
            alpha = 0.0f;
            break;
        }
        constant = false;
        const float factor = stage.specularFactor * (pass == 2 ? surfaceAlpha : 1.0f);
        for (size_t k = 0; k < colors.size(); ++k)
        {
            const Vector3& local = batch.positions[k];
            const Vector3 p = batch.origin + (batch.hasRotation ? Matrix3::transformTransposed(local, batch.rotation) : local);
            Vector3 n = k < batch.normals.size() ? batch.normals[k] : Vector3{};
            if (batch.hasRotation)
                n = Matrix3::transformTransposed(n, batch.rotation);
            Vector3 light = starPosition - p;
            light.normalize();
            const float d = n.dot(light);
            // Mirrors the light direction about the normal. With the light straight along the
            // normal d is 1 and the mirrored ray is the normal itself.
            const Vector3 reflected = n * (2.0f * d) - light;
            Vector3 view = cameraPosition - p;
            view.normalize();
            const float s = reflected.dot(view);
            // The cube narrows the highlight: s 1 with factor 1 gives 255, while s 0.8 gives 0.512
            // * 255, rounded to 131. An odd power keeps the sign, so a reflection pointing away
            // from the camera is negative and is clamped to 0.
            const float value = std::round(s * s * s * factor * 255.0f);
            colors[k] = withAlphaByte(colors[k], static_cast<uint32_t>(std::clamp(value, 0.0f, 255.0f)));
        }
        break;
    }
    default:
        break;
    }
    // Per-vertex alphas are already in the list, and the constant below would overwrite them.
    if (!constant)
        return;
    // Mode 3 reads the alpha from here; mode 1 reads it from the vertex list, so it is copied into
    // each word below.
    batch.constantColor[3] = alpha;
    if (colorMode == 1)
    {
        const uint32_t byte = alphaByte(alpha);
        for (uint32_t& color : colors)
            color = withAlphaByte(color, byte);
    }
}

void GraphicsSystem::applyTexCoordModifiers(const ShaderStage& stage)
{
    std::vector<TexCoord>& out = batch.modifiedTexCoords;
    // Starts from the batch's own coordinates for each stage, so changes do not pile up. Within a
    // stage they do build on each other in order: a Scale after a Scroll scales the scrolled
    // distance too.
    out = batch.texCoords;
    for (const UVModEntry& mod : stage.uvMods)
    {
        switch (mod.type)
        {
        case UVMod::Scroll:
        {
            const float t = batch.shaderClock / 60.0f;
            // The speed is in repeats per minute: at clock 15 a scrollU of 2 gives 0.5. Dropping
            // whole repeats looks the same on a repeating texture and keeps the coordinates small
            // and precise.
            const float du = fraction(t * mod.scrollU);
            const float dv = fraction(t * mod.scrollV);
            for (TexCoord& c : out)
            {
                c.u += du;
                c.v += dv;
            }
            break;
        }
        case UVMod::Scale:
            for (TexCoord& c : out)
            {
                c.u *= mod.scaleU;
                c.v *= mod.scaleV;
            }
            break;
        case UVMod::Offset:
            for (TexCoord& c : out)
            {
                c.u += mod.offsetU;
                c.v += mod.offsetV;
            }
            break;
        case UVMod::Rotate:
        {
            const float radians = mod.rotate * std::numbers::pi_v<float> / 180.0f;
            const float c = std::cos(radians);
            const float s = std::sin(radians);
            for (TexCoord& t : out)
            {
                // Both old values are kept because t.u is overwritten before the second formula
                // needs it.
                const float u = t.u;
                const float v = t.v;
                // The added terms move the pivot to the texture's middle. At 90 degrees the result
                // is (1 - v, u): (0.5, 0.5) stays where it is and (0, 0) goes to (1, 0). The angle
                // is fixed and does not change with time.
                t.u = c * u - s * v + (0.5f - 0.5f * c + 0.5f * s);
                t.v = s * u + c * v + (0.5f - 0.5f * s - 0.5f * c);
            }
            break;
        }
        case UVMod::Flip:
            for (TexCoord& c : out)
            {
                // Mirrors about the middle of the texture, so 0.25 becomes 0.75; each axis has its
                // own flag.
                if (mod.flipU)
                    c.u = 1.0f - c.u;
                if (mod.flipV)
                    c.v = 1.0f - c.v;
            }
            break;
        default:
            break;
        }
    }
}

// The debug views of a batch: its normals as lines and its triangles as white wire.
void GraphicsSystem::drawBatchOverlays()
{
    const UserVarRef& showNormals = var(RenderVar::ShowNormals);
    if (showNormals.isReady(false) && showNormals.getBool())
    {
        const Color first = ColorSystem::getColor(0);
        const Vector3 color{first.r, first.g, first.b};
        const size_t count = std::min(batch.positions.size(), batch.normals.size());
        for (size_t k = 0; k < count; ++k)
        {
            // The line starts a quarter unit behind the vertex and is 5 units long, so it ends
            // 4.75 units in front. The short tail makes its root visible from behind the surface.
            const Vector3 start = batch.positions[k] - batch.normals[k] * 0.25f;
            drawLine3D(color, start, start + batch.normals[k] * 5.0f, 1.0f);
        }
    }
    const UserVarRef& showTris = var(RenderVar::ShowTris);
    const int trisMode = showTris.isReady(false) ? showTris.getInt() : 0;
    if (trisMode == 0)
        return;
    GLStateCache& state = *glState;
    // Mode 2 shows hidden triangles as well, while other non-zero modes keep the depth test as it
    // is. The next flushBatch sets the test again from its shader.
    if (trisMode == 2)
        state.setDepthTest(false);
    state.setPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    state.setColorArray(false);
    state.setTexCoordArray(false);
    const TextureResource* whiteTexture = getShaderTexture(getBuiltInShader(BuiltInShader::White));
    bindTexture(whiteTexture ? whiteTexture->glName : -1);
    g_gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    g_gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indices.size()), GL_UNSIGNED_INT, batch.indices.data());
    // Filled polygons have to be restored here, because flushBatch does not set the polygon mode
    // and the next batch would be drawn as wire.
    state.setPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}
