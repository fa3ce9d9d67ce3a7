// What the client's game and entities hand the renderer through its services: text events that
// always stack, the centre line, the camera shake, the 2-D overlay images and texts of the
// entities (floating texts, status bars, name labels, over-head icons) and the passes of their
// models.
#include "graphics/render/GraphicsSystem.h"

#include "client/objects/RenderedEntity.h"
#include "core/ColorSystem.h"
#include "core/ResourceSystem.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/model/Skin.h"
#include "graphics/render/LightingSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "model/EntityBase.h"

namespace
{
Vector3 paletteColor(int32_t index)
{
    const Color color = ColorSystem::getColor(index < 0 ? 0 : (index > 154 ? 154 : index));
    return {color.r, color.g, color.b};
}

// The built-in fonts by the overlay's font number.
constexpr int overlayFonts[] = {CommonSmallDefaultFont, CommonDefaultFont, CommonDefaultFont, CommonDefaultFont};

const ResourceHandle* overlayFont(GraphicsSystem& graphics, int32_t font)
{
    return graphics.getCommonTexture(overlayFonts[font < 0 || font > 3 ? 1 : font]);
}

template <typename T> const T* loadedResource(const ResourceHandle* handle)
{
    if (!handle || !handle->isSet() || !g_resourceSystem || !g_resourceSystem->isLoaded(handle->index()))
        return nullptr;
    return dynamic_cast<const T*>(g_resourceSystem->getResource(*handle));
}

// The skin a pass draws with: the entity's private one, else its SkinName skin, else none (the
// model's own).
const RenderSkin* passSkin(const ClientDrawPass& pass)
{
    if (pass.skinOverride)
        return pass.skinOverride;
    return loadedResource<Skin>(pass.skin);
}

// The mesh surfaces whose skin id is the glowing surface, as a bit mask over the model's surfaces.
MeshSurfaceMask surfaceMaskOf(const ResourceHandle* modelHandle, int32_t surfaceId, std::vector<uint32_t>& bits)
{
    MeshSurfaceMask mask;
    const RenderModel* model = loadedResource<RenderModel>(modelHandle);
    if (!model)
        return mask;
    const int32_t count = model->meshSurfaceCount();
    bits.assign(static_cast<size_t>((count + 31) / 32), 0u);
    for (int32_t i = 0; i < count; ++i)
        if (model->meshSurfaceId(i) == surfaceId)
            bits[static_cast<size_t>(i / 32)] |= 1u << (i % 32);
    mask.count = count;
    mask.bits = bits.data();
    return mask;
}
}

void GraphicsSystem::showNewTextEvent(const std::string& text, float x, float y, float seconds, int32_t kind,
                                      bool centred)
{
    addTextEvent(text, x, y, seconds, kind, centred, true);
}

void GraphicsSystem::showCenterText(const std::string& text)
{
    addCenterText(text);
}

void GraphicsSystem::setShakeOffsets(float x, float y, float z)
{
    shakeOffset = {x, y, z};
}

void GraphicsSystem::drawOverlayImage(int32_t commonTexture, float x, float y, float width, float height,
                                      int32_t color, float alpha)
{
    if (const ResourceHandle* texture = getCommonTexture(commonTexture))
        drawImage(*texture, x, y, x + width, y + height, paletteColor(color), alpha);
}

void GraphicsSystem::drawOverlayText(const std::string& text, int32_t font, float x, float y, int32_t color,
                                     float alpha)
{
    if (const ResourceHandle* handle = overlayFont(*this, font))
        drawText(text, *handle, x, y, paletteColor(color), true, alpha, 0.0f);
}

Vector2 GraphicsSystem::measureOverlayText(const std::string& text, int32_t font) const
{
    Vector2 size;
    auto& self = const_cast<GraphicsSystem&>(*this);
    if (const ResourceHandle* handle = overlayFont(self, font))
        self.measureText(text, size, *handle);
    return size;
}

bool GraphicsSystem::drawsOwnEntity() const
{
    const UserVarRef& drawPlayer = var(RenderVar::DrawPlayer);
    return !drawPlayer.isReady(false) || drawPlayer.getBool();
}

bool GraphicsSystem::showsTagAxes() const
{
    const UserVarRef& showTags = var(RenderVar::ShowTags);
    return showTags.isReady(false) && showTags.getBool();
}

void GraphicsSystem::drawWorldLine(const WorldPosition3D& from, const Vector3& offset, const Color& color)
{
    glState->setDepthTest(true);
    glState->setDepthWrite(true);
    const Vector3 start = toRenderPosition(from);
    drawLine3D({color.r, color.g, color.b}, start, start + offset, 1.0f);
}

void GraphicsSystem::assignShaderByName(const std::string& name, ResourceHandle& handle, int32_t kind)
{
    assignShader(name, handle, kind);
}

void GraphicsSystem::addStepLight(const WorldPosition3D& position, const Color& color, float intensity)
{
    if (g_lightingSystem)
        g_lightingSystem->addLight(position, color, intensity, LightType::Player, false);
}

void GraphicsSystem::addSunLight(const Color& color)
{
    if (g_lightingSystem)
        g_lightingSystem->addLight(WorldPosition3D{}, color, 0.0f, LightType::Sun, false);
}

void GraphicsSystem::queueEntitySurface(const ClientDrawPass& pass)
{
    if (pass.kind == ClientDrawPass::CircleShadow)
    {
        if (const ResourceHandle* shadow = getCommonTexture(CommonShadow))
            addGroundQuad(pass.position, *shadow, 32.0f * pass.scale, false, Vector3());
        return;
    }
    if (pass.kind == ClientDrawPass::GroundIcon)
    {
        if (pass.shader && pass.shader->isSet())
            addGroundQuad(pass.position, *pass.shader, pass.size, false, Vector3());
        return;
    }
    if (pass.kind == ClientDrawPass::Billboard)
    {
        // The over-head icon faces the camera, white, at the entity's alpha for icons; a
        // covenant's crest comes as its own shader.
        if (const ResourceHandle* icon = pass.shader ? pass.shader : getCommonTexture(pass.texture))
            addParticle(pass.position, 0.0f, pass.size, pass.size, {1.0f, 1.0f, 1.0f}, pass.alpha, 0.0f, 0, nullptr,
                        *icon);
        return;
    }
    if (!pass.model)
        return;
    ModelDrawRequest request;
    request.entity = pass.entity;
    request.model = pass.model;
    request.skin = passSkin(pass);
    request.animationIndex = pass.animation < 0 ? 0 : pass.animation;
    request.animationFrame = pass.animationTime;
    request.position = pass.position;
    request.rotation = pass.rotation;
    request.scale = pass.scale;
    request.alpha = pass.alpha;
    request.fullBright = pass.entity && pass.entity->fullBright;
    request.overrideShader = pass.kind == ClientDrawPass::EffectLook || pass.kind == ClientDrawPass::Glow ? pass.shader
                                                                                                           : nullptr;
    if (pass.kind == ClientDrawPass::Shadow)
    {
        // Cast away from the sun, as the level's own objects cast theirs.
        request.alpha = 1.0f;
        request.projectedShadow = true;
        request.shadowSource = g_lightingSystem ? g_lightingSystem->sunPosition(pass.position) : pass.position;
    }
    else if (pass.kind == ClientDrawPass::Outline)
    {
        // The outline style is the entity's interaction colour (a ColorType).
        const EntityBase* shared = pass.entity ? pass.entity->getSharedEntity() : nullptr;
        request.overrideShader = getOutlineShader(pass.outlineStyle, shared && shared->isPlanet(), false);
    }
    else if (pass.kind == ClientDrawPass::Glow && pass.glowSurface >= 0)
    {
        // A rarity without an attachment model glows on the body's surface of its place only.
        std::vector<uint32_t> bits;
        const MeshSurfaceMask mask = surfaceMaskOf(pass.model, pass.glowSurface, bits);
        if (mask.count > 0)
            addModel(request, false, &mask);
        return;
    }
    addModel(request, false);
}

std::unique_ptr<RenderSkin> GraphicsSystem::makeEntitySkin(const ResourceHandle* model, const ResourceHandle* baseSkin,
                                                           const std::map<int32_t, std::string>& surfaces)
{
    // The copy is made once the base is loaded; until then the entity keeps asking.
    const Skin* base = loadedResource<Skin>(baseSkin);
    if (!base)
        if (const RenderModel* resource = loadedResource<RenderModel>(model))
            base = dynamic_cast<const Skin*>(resource->defaultSkin());
    if (!base)
        return nullptr;
    auto skin = std::make_unique<Skin>();
    skin->copyFrom(*base);
    for (const auto& [surface, name] : surfaces)
        skin->setSurfaceShaderByName(surface, name);
    return skin;
}

const ResourceHandle* GraphicsSystem::rarityGlowShader(int32_t rarity) const
{
    if (rarity < 5 || rarity > 8)
        return nullptr;
    const ResourceHandle* shader = getEffectGlowShader(rarity);
    return shader && shader->isSet() ? shader : nullptr;
}
