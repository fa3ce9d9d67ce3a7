// What a client entity queues for the renderer each frame (its model with its shadow and outline
// passes, its over-head icon) and draws in the 2-D pass (floating combat texts, status bars, its
// name label), where its model stands, and how a server's damage text is classified and coloured.
// Main thread only, inside the frame.
#include "client/objects/EntityClient.h"

#include "client/game/GameClient.h"
#include "client/objects/CovenantClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/StatusEffectClient.h"
#include "core/ColorSystem.h"
#include "core/Database.h"
#include "core/ResourceSystem.h"
#include "core/UserVarSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsServices.h"
#include "graphics/render/RenderModel.h"
#include "graphics/render/RendererServices.h"
#include "model/CovenantBase.h"
#include "net/ClientSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace
{
// Palette entries (ColorType) of the texts and bars.
constexpr int32_t White = 0, Red = 1, Green = 2, Blue = 3, Grey = 4, Yellow = 5, Orange = 6, Black = 10,
                  ForestGreen = 57, Maroon = 91;
// Built-in textures (CommonTexture) of the overlay: the bars' gradient, the quest marks.
constexpr int32_t BarTexture = 11;
constexpr int32_t QuestAvailableIcon = 12;
constexpr int32_t QuestTargetIcon = 13;
// Fonts of the overlay: the floating texts' and the name labels'.
constexpr int32_t FloatingTextFont = 3;
constexpr int32_t NameLabelFont = 2;
// The screen point the client's projection gives a point behind the perspective camera.
constexpr float BehindTheCamera = 10000.0f;
// Entity flags the overlay tests.
constexpr uint32_t NoStatusBars = 0x2;
constexpr uint32_t EscortDone = 0x100;
constexpr uint32_t QuestTargetFlag = 0x200;
// Only the drawing stops while this flag is set; updateOverlays still ages the texts, so they can
// expire unseen.
constexpr uint32_t NoFloatingTexts = EntityFlags::Hidden;
// The virtual screen's bottom.
constexpr float ScreenBottom = 480.0f;
// Treaties (CovenantTreaty) the bar colour tests.
constexpr int32_t War = 3;

// The drawn model's size on the virtual screen, measured each time its model is queued: the width
// of its box and how far the box reaches above the entity's ground point (the overhead height that
// lifts the floating texts, status bars and name label; below 0 for a body lying wholly below its
// ground point). Left as it was while the box cannot be measured.
void measureScreenSize(EntityClient& entity)
{
    float width = 0.0f;
    float length = 0.0f;
    float lowest = 0.0f;
    float highest = 0.0f;
    // When the bounds can't be had, the entity keeps the size last measured, and the overlays go
    // on hanging at that height.
    if (!g_clientSystem || !entity.getPickBounds(width, length, lowest, highest))
        return;
    const WorldPosition3D at = entity.getModelPosition();
    const WorldPosition& place = entity.position;
    // The ground point is the entity's own position at height 0, the same point the overlays
    // project as their anchor. Subtracting modelScreenHeight from that anchor therefore lands on
    // the top of the box, even when the model itself stands higher or at an owner's tag.
    const Vector2 ground = g_clientSystem->projectPosition(WorldPosition3D{place.zone, place.x, place.y, 0.0f, place.wraps});
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    // Each bit of the corner number picks a side: bit 0 for x, bit 1 for y, bit 2 for the height.
    // Corner 5 (binary 101) is x + width / 2, y - length / 2, at highest.
    for (int corner = 0; corner < 8; ++corner)
    {
        const WorldPosition3D point{at.zone, at.x + ((corner & 1) ? width : -width) * 0.5f,
                                    at.y + ((corner & 2) ? length : -length) * 0.5f,
                                    at.z + ((corner & 4) ? highest : lowest), at.wraps};
        const Vector2 screen = g_clientSystem->projectPosition(point);
        // A corner behind the perspective camera has no place on the screen.
        if (screen.x == BehindTheCamera && screen.y == BehindTheCamera)
            return;
        // Corner 0 seeds the three extremes, so their starting zeros never count as a point on the
        // screen.
        left = corner == 0 ? screen.x : std::min(left, screen.x);
        right = corner == 0 ? screen.x : std::max(right, screen.x);
        top = corner == 0 ? screen.y : std::min(top, screen.y);
    }
    // Both sizes are written only after all eight corners have projected, so an early return can't
    // leave a new width beside an old height. Screen y grows downward: a ground point at 300 with
    // the box's top at 220 gives a height of 80.
    entity.modelScreenWidth = right - left;
    entity.modelScreenHeight = ground.y - top;
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// The second argument is the answer when the variable system or the variable itself is missing. A
// registered variable decides by its own value, so a stored 0 turns off something that defaults to
// on.
bool userVarSet(const char* name, bool unregistered)
{
    const UserVar* variable = g_userVarSystem ? g_userVarSystem->find(name) : nullptr;
    return variable ? variable->getInt() != 0 : unregistered;
}

// ramp(a, b, t): 0 up to a, 1 from b, linear between.
float ramp(float a, float b, float t)
{
    if (t <= a)
        return 0.0f;
    // An empty interval jumps straight to 1 past a, which also keeps the division below away from
    // zero. ramp(2, 3, 2.25) gives 0.25.
    if (t >= b || b <= a)
        return 1.0f;
    return (t - a) / (b - a);
}

float cameraZoom()
{
    const float zoom = g_clientSystem ? g_clientSystem->getCamera().zoom : 1.0f;
    // Callers divide by the result, so a zoom of zero or less is replaced by 1.
    return zoom > 0.0f ? zoom : 1.0f;
}

// The "UISystem" entry's sizes of the status bars.
struct BarLayout
{
    float width = 32.0f;
    float height = 3.0f;
    float spacing = 2.0f;
};

// The entry is looked up on each call. Without the database or the entry the defaults of BarLayout
// stand, 32 by 3 with a spacing of 2.
BarLayout barLayout()
{
    BarLayout layout;
    if (const DatabaseEntry* entry = g_database ? g_database->findEntry("UISystem") : nullptr)
    {
        layout.width = entry->getFloat("HealthBarWidth", layout.width);
        layout.height = entry->getFloat("HealthBarHeight", layout.height);
        layout.spacing = entry->getFloat("HealthBarSpacing", layout.spacing);
    }
    return layout;
}

const PlayerClient* localPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

int32_t playerCovenantIndex()
{
    return g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
}

// A maximum below 1 counts as full, which also avoids dividing by zero. Values outside the range
// are clamped, so 150 of 100 fills the bar and -5 empties it.
float drawFraction(int32_t value, int32_t maximum)
{
    if (maximum < 1)
        return 1.0f;
    return std::clamp(static_cast<float>(value) / static_cast<float>(maximum), 0.0f, 1.0f);
}
}

// The first matching test wins, so the order is part of the result. The markers come before the
// tests on the leading character: "+50$$xp$$" is Experience, not Heal.
int32_t combatTextKindOf(std::string_view text)
{
    if (contains(text, "$$xp$$"))
        return CombatTextKind::Experience;
    // A minus sign anywhere in the text, not just in front of the number, makes it a loss; the
    // relation texts below follow the same rule.
    if (contains(text, "$$rp$$"))
        return contains(text, "-") ? CombatTextKind::ReputationLoss : CombatTextKind::ReputationGain;
    if (contains(text, "$$RelationPrint"))
        return contains(text, "-") ? CombatTextKind::RelationLoss : CombatTextKind::RelationGain;
    // A heal starts with a plus and at least one more character, or has '^' first and the plus at
    // index 5 with something after it: "+12" and "^1234+5" both match, a lone "+" does not.
    if ((text.size() > 1 && text[0] == '+') || (text.size() > 6 && text[0] == '^' && text[5] == '+'))
        return CombatTextKind::Heal;
    // These have to be tested before the digit test, or a text such as "5$$GP$$" would be taken
    // for damage.
    for (const char* word : {"$$Hap$$", "$$UHap$$", "$$GP$$", "$$SP$$", "$$CP$$"})
        if (contains(text, word))
            return CombatTextKind::Other;
    // The cast matters because isdigit is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])))
        return CombatTextKind::Damage;
    // These words are found anywhere in the text and with exact case, so they catch combat results
    // that don't begin with a number.
    for (const char* word : {"CritHitPrint", "CrushHitPrint", "StunHitPrint", "DeepHitPrint", "Miss", "Block", "Parry",
                             "Deflection", "Dodge"})
        if (contains(text, word))
            return CombatTextKind::Damage;
    return CombatTextKind::Other;
}

// New texts go to the end, which keeps the list ordered from oldest to youngest; drawFloatingTexts
// relies on that order when it stacks them. The kind is fixed here, while the colour is chosen
// anew at each draw.
void EntityClient::showCombatText(const std::string& text)
{
    floatingTexts.push_back({text, 0.0f, combatTextKindOf(text)});
}

void EntityClient::updateOverlays(float seconds)
{
    if (!floatingTexts.empty())
    {
        // Without game settings both lifetimes are 0, so the texts are dropped at the next update.
        const float damageLife = g_gameSettings ? g_gameSettings->damageEventMaxTime : 0.0f;
        const float relationLife = g_gameSettings ? g_gameSettings->relationEventMaxTime : 0.0f;
        for (FloatingText& text : floatingTexts)
            text.age += seconds;
        // Only the two relation kinds use the relation lifetime; reputation texts live as long as
        // damage. drawFloatingTexts makes the same choice for its fade, so the two must change
        // together or texts would vanish before or after they have faded out.
        std::erase_if(floatingTexts, [&](const FloatingText& text) {
            const bool relation =
                text.kind == CombatTextKind::RelationGain || text.kind == CombatTextKind::RelationLoss;
            return text.age >= (relation ? relationLife : damageLife);
        });
    }
    // A duration of 0 means that no progress is running. Reaching the end clears both values,
    // which also takes the progress bar away, since drawStatusBars wants an elapsed time strictly
    // between 0 and the duration.
    if (progressDuration > 0.0f)
    {
        progressElapsed += seconds;
        if (progressElapsed >= progressDuration)
        {
            progressElapsed = 0.0f;
            progressDuration = 0.0f;
        }
    }
}

// True for the local player's mirror and for an entity that holds a player slot, so other
// connected players count as well.
bool EntityClient::isPlayerShip() const
{
    return isLocalPlayerMirror() || (g_clientSystem && g_clientSystem->findPlayerSlot(this) != -1);
}

bool EntityClient::isOwnCovenant() const
{
    const int32_t own = playerCovenantIndex();
    // The player's index must be valid first; otherwise a player without a covenant (-1) would
    // match an entity whose index is -1 too.
    return own >= 0 && getCovenantIndex() == own;
}

// A pool counts only if its maximum is positive, so an entity without shields (0 of 0) isn't
// damaged by lacking them.
bool EntityClient::isDamaged() const
{
    return (maxHealth >= 1 && health < maxHealth) || (maxShields > 0 && shields < maxShields) ||
           (maxArmorPlating >= 1 && armorPlating < maxArmorPlating);
}

// Green and red are for player ships, the darker pair for the player's covenant and NPCs that
// can't be attacked, yellow and white for the rest. Reputation and relation gains count as good
// only over a player ship; elsewhere they take the same colour as damage.
int32_t EntityClient::combatTextColor(int32_t kind) const
{
    const bool good = kind == CombatTextKind::Heal || kind == CombatTextKind::Experience;
    if (isPlayerShip())
        return good || kind == CombatTextKind::ReputationGain || kind == CombatTextKind::RelationGain ? Green : Red;
    if (isOwnCovenant() || (npc && !isAttackable()))
        return good ? ForestGreen : Maroon;
    return good ? Yellow : White;
}

// The first match decides. Covenant members and player ships are settled before the hostile marks,
// so a member flagged as a renegade still gets a green bar.
int32_t EntityClient::statusBarColor() const
{
    if (isOwnCovenant() || isPlayerShip())
        return Green;
    if (npcRenegade || npcPrisoner || npcRereVirare || npcThief)
        return Red;
    const int32_t covenant = getCovenantIndex();
    // NPCs without a covenant are settled here, so the tests below see only entities with a
    // covenant or ones that aren't NPCs.
    if (npc && covenant < 0)
        return isAttackable() ? Red : Yellow;
    // Any relation but war gives orange. At war the entity falls through to the later tests and
    // usually ends at the attackable check.
    if (covenant >= 0 && g_gameClient && g_gameClient->getRelationState(covenant, playerCovenantIndex()) != War)
        return Orange;
    if (isPet() || usableObject)
        return isPet() ? Green : Yellow;
    if (offersNewQuest() && !findQuestOfNpc())
        return Yellow;
    return isAttackable() ? Red : Yellow;
}

// ---------------------------------------------------------------------------------------------
// Where the model stands

Matrix3 EntityClient::getRotationMatrix() const
{
    // An orientation stored through setRotationMatrix wins over the facing.
    if (rotationOverride.m != Matrix3().m)
        return rotationOverride;
    // A rotationOverride equal to a default-built matrix counts as not set, so storing that matrix
    // hands the orientation back to the facing.
    return Matrix3::fromYaw(facing);
}

// While no anchor is set, each call refreshes the stored position from the entity's ground point
// at height 0. It doesn't set anchorSet, so getModelPosition goes on using the entity's own
// height.
WorldPosition3D EntityClient::getAnchorPosition()
{
    if (!anchorSet)
        anchorPosition = WorldPosition3D{position.zone, position.x, position.y, 0.0f, position.wraps};
    return anchorPosition;
}

// There are three cases: a free entity stands at its anchor or its own position, an attached one
// with a tag follows that tag on the posed owner, and an attached one without a tag stands on the
// owner's ground point.
void EntityClient::getModelPosition(WorldPosition3D& where, Matrix3& orientation) const
{
    EntityClient* owner = attachedTo >= 0 && g_gameClient ? g_gameClient->getEntityClient(attachedTo) : nullptr;
    // A missing owner makes the entity free again. The test against itself is needed because the
    // tag branch asks the owner's getTagPosition, which calls back into this method and would
    // never end for an entity attached to itself.
    if (!owner || fakeAttach || owner == this)
    {
        where = anchorSet ? anchorPosition : WorldPosition3D{position.zone, position.x, position.y, height, position.wraps};
        orientation = getRotationMatrix();
        return;
    }
    if (ownerTag != -1)
    {
        // The owner resolves its own place first, so a chain of attachments is followed link by
        // link up to a free entity.
        owner->getTagPosition(ownerTag, where, orientation);
        return;
    }
    where = WorldPosition3D{owner->position.zone, owner->position.x, owner->position.y, 0.0f, owner->position.wraps};
    orientation = owner->getRotationMatrix();
}

WorldPosition3D EntityClient::getModelPosition() const
{
    WorldPosition3D where;
    Matrix3 orientation;
    getModelPosition(where, orientation);
    return where;
}

// The four outputs are written only on success. They give the full ground extents and the lowest
// and highest offsets from the model's position, already scaled.
bool EntityClient::getPickBounds(float& width, float& length, float& bottom, float& top) const
{
    if (!model.isSet() || animation < 0 || !g_resourceSystem || !g_resourceSystem->isLoaded(model.index()))
        return false;
    // The cast gives null if the loaded resource isn't a render model, and the check below then
    // reports no bounds.
    const auto* loaded = dynamic_cast<const RenderModel*>(g_resourceSystem->getResource(model));
    float radius = 0.0f;
    Vector3 low;
    Vector3 high;
    if (!loaded || !loaded->getAnimationBounds(animation, animationTime, radius, low, high))
        return false;
    // The box turned with the entity: the ground extents of its turned sides.
    const float scaled = getScale();
    const float sideX = std::abs(high.x - low.x) * scaled;
    const float sideY = std::abs(high.y - low.y) * scaled;
    const Matrix3 turn = getRotationMatrix();
    // Each extent adds what both sides of the box contribute along one world axis. With sides 2
    // and 1, a quarter turn gives a width of 0 * 2 + 1 * 1 = 1 and a length of 2; at 45 degrees
    // both come to about 2.12. The absolute values keep opposite signs from cancelling.
    width = std::abs(turn.at(0, 0)) * sideX + std::abs(turn.at(0, 1)) * sideY;
    length = std::abs(turn.at(1, 0)) * sideX + std::abs(turn.at(1, 1)) * sideY;
    // The heights are taken from the unturned box, so a tilt stored in the rotation override
    // doesn't change them.
    bottom = std::min(low.z, high.z) * scaled;
    top = std::max(low.z, high.z) * scaled;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The model's passes

void EntityClient::draw()
{
    // Returning here also leaves out the over-head icon, which is queued at the end of drawModel.
    if ((flags & EntityFlags::HideModel) != 0)
        return;
    WorldPosition3D where;
    Matrix3 orientation;
    getModelPosition(where, orientation);
    drawModel(where, orientation);
}

// Queues the body first, then its shadow and outline, the looks of status effects and the
// equipment, and finally the icon. The place comes from the caller, but the pose, skin and alpha
// are the entity's own.
void EntityClient::drawModel(const WorldPosition3D& where, const Matrix3& orientation)
{
    if (getAlpha() <= 0.0f)
    {
        // Hidden now: once it shows again it fades in rather than popping up.
        if (!fadingIn && !(g_clientSystem && g_clientSystem->isPaused()))
        {
            fadingIn = true;
            fadeAlpha = 0.0f;
        }
        // A fully transparent entity queues nothing, not even its icon, and keeps the screen size
        // last measured.
        return;
    }
    RendererServices* renderer = g_rendererServices;
    // When the renderer doesn't draw the player's own entity, the mirror stops before its size is
    // measured, so its overlays use the last height known.
    if (!renderer || (isLocalPlayerMirror() && !renderer->drawsOwnEntity()))
        return;
    ClientDrawPass pass;
    pass.entity = this;
    pass.position = where;
    pass.rotation = orientation;
    pass.scale = getScale();
    pass.alpha = getAlpha();
    if (model.isSet() && animation >= 0)
    {
        // The pass holds the address of this entity's handle, not a copy of it.
        pass.model = &model;
        pass.skin = getSkin();
        pass.skinOverride = currentSkinOverride();
        pass.animation = animation;
        pass.animationTime = animationTime;
        pass.blendAnimation = getBlendAnimation();
        renderer->queueEntitySurface(pass);
        // draw() has already turned back on this flag, so the test matters only when drawModel is
        // entered directly.
        const bool hidden = (flags & EntityFlags::HideModel) != 0;
        if (castsShadow && !hidden)
        {
            const int32_t shadows = renderer->shadowModeForEntities();
            ClientDrawPass shadow = pass;
            // Mode 1 queues one round shadow for the whole entity, without a model and at half
            // alpha; equipment adds none in that mode. Modes 2 to 4 cast the model itself, and any
            // other value casts nothing.
            if (shadows == 1)
            {
                shadow.kind = ClientDrawPass::CircleShadow;
                shadow.model = nullptr;
                shadow.alpha = 0.5f;
                renderer->queueEntitySurface(shadow);
            }
            else if (shadows >= 2 && shadows <= 4)
            {
                shadow.kind = ClientDrawPass::Shadow;
                renderer->queueEntitySurface(shadow);
            }
        }
        const EntityBase* hovered = g_clientSystem ? g_clientSystem->getHoveredEntity() : nullptr;
        if ((hovered == this || isRelatedToTarget()) && highlight && !secret)
        {
            ClientDrawPass outline = pass;
            outline.kind = ClientDrawPass::Outline;
            outline.outlineStyle = getOutlineStyle();
            renderer->queueEntitySurface(outline);
        }
        // The shadow and outline were made on copies, so pass still describes the plain model
        // here. queueEquipmentSurfaces depends on that, because it adds shadows, outlines and
        // glows only to a pass of kind Model.
        queueEffectLooks(pass);
        queueEquipmentSurfaces(pass);
        if (renderer->showsTagAxes())
            drawTagAxes();
        measureScreenSize(*this);
    }
    // This stands outside the model test, so an entity whose model or animation isn't set can
    // still show its icon.
    drawOverheadIcon();
}

void EntityClient::drawTagAxes()
{
    RendererServices* renderer = g_rendererServices;
    if (!renderer || !model.isSet())
        return;
    const int32_t points = graphicsServices().getAttachPointCount(model.index());
    // The lengths differ so that the axes can be told apart by size as well as by colour: red is
    // row 0 at 10, green row 1 at 5 and blue row 2 at 2.5.
    const struct
    {
        Color color;
        float length;
    } axes[3] = {{{1.0f, 0.0f, 0.0f}, 10.0f}, {{0.0f, 1.0f, 0.0f}, 5.0f}, {{0.0f, 0.0f, 1.0f}, 2.5f}};
    for (int32_t point = 0; point < points; ++point)
    {
        WorldPosition3D where;
        Matrix3 orientation;
        getTagPosition(point, where, orientation);
        for (int axis = 0; axis < 3; ++axis)
            renderer->drawWorldLine(where, orientation.row(axis) * axes[axis].length, axes[axis].color);
    }
}

// Returns -1 for no quest mark. The target mark is tested first, so an entity that is a target and
// also offers a quest shows only the target icon.
int32_t EntityClient::overheadIconTexture() const
{
    // Members of the player's covenant carry no icon, connected players' ships excepted.
    if (isLocalPlayerMirror() || (isOwnCovenant() && !isPlayerShip()))
        return -1;
    // A rescue mark waits until the entity is fully opaque, so it doesn't appear during a fade-in.
    // An escort mark goes once the done flag is set.
    const bool questTarget = (canBeRescued && getAlpha() >= 1.0f) || (flags & QuestTargetFlag) != 0 ||
                             isDeliveryTarget() || isPlanetQuestTarget() ||
                             (canBeEscorted && (flags & EscortDone) == 0) || hasPlayerQuest();
    if (questTarget)
        return QuestTargetIcon;
    if (offersNewQuest())
        return QuestAvailableIcon;
    return -1;
}

void EntityClient::drawOverheadIcon()
{
    // An entity with a health pool loses its icon when its health falls below 1. One with a
    // maximum below 1 has no such pool and isn't treated as dead.
    if (!drawIcons || (maxHealth >= 1 && health < 1) || !g_rendererServices)
        return;
    const int32_t texture = overheadIconTexture();
    // Without a quest mark a covenant's entity shows its covenant's crest (its own members none).
    const ResourceHandle* crest =
        texture < 0 && !isLocalPlayerMirror() && !(isOwnCovenant() && !isPlayerShip()) ? getOverheadCrest() : nullptr;
    if (texture < 0 && !crest)
        return;
    ClientDrawPass icon;
    icon.kind = ClientDrawPass::Billboard;
    icon.entity = this;
    // Exactly one of the two is in use: either texture names a built-in quest mark and shader is
    // null, or texture is -1 and shader holds the crest.
    icon.texture = texture;
    icon.shader = crest;
    icon.position = WorldPosition3D{position.zone, position.x, position.y, iconHeight, position.wraps};
    icon.size = g_gameSettings ? g_gameSettings->overHeadIconSize : 1.0f;
    icon.alpha = g_gameSettings ? g_gameSettings->overHeadIconAlpha : 1.0f;
    g_rendererServices->queueEntitySurface(icon);
}

// Returns null rather than an unset handle, so the caller needs a single test. Projectiles carry
// no crest even when they belong to a covenant.
const ResourceHandle* EntityClient::getOverheadCrest() const
{
    const int32_t covenant = getCovenantIndex();
    if (covenant < 0 || !g_gameClient || getEntryType() == DatabaseEntryType::Projectile)
        return nullptr;
    auto* mirror = dynamic_cast<CovenantClient*>(g_gameClient->getCovenantClient(covenant));
    if (!mirror)
        return nullptr;
    const ResourceHandle& crest = mirror->getSmallCrest();
    return crest.isSet() ? &crest : nullptr;
}

// Queues the model once more for each status effect that has a shader. Called after the body's own
// pass, it copies that pass and so keeps the same place and pose.
void EntityClient::queueEffectLooks(const ClientDrawPass& modelPass)
{
    RendererServices* renderer = g_rendererServices;
    if (!renderer)
        return;
    const auto queueLooks = [&](const EntityClient& bearer, bool ownedOnly) {
        for (const auto& effect : bearer.statusEffectObjects)
        {
            // Effects borrowed from the owner show on this entity only if they are marked to reach
            // children; its own effects need no such mark.
            if (ownedOnly && !effect->shaderOnChild)
                continue;
            // The choice depends on the entity being drawn, not on the bearer of the effect. A
            // planet falls back to the ordinary shader when the effect has none for planets.
            const ResourceHandle* shader = isPlanet() && effect->planetVictimShaderHandle.isSet()
                                               ? &effect->planetVictimShaderHandle
                                               : &effect->victimShaderHandle;
            if (!shader->isSet())
                continue;
            ClientDrawPass look = modelPass;
            look.kind = ClientDrawPass::EffectLook;
            look.shader = shader;
            renderer->queueEntitySurface(look);
            // The look pass isn't of kind Model, so this call repeats only the attached models
            // with the effect's shader and adds no further shadows, outlines or glows.
            if (effect->shaderOnEquipment)
                queueEquipmentSurfaces(look);
        }
    };
    queueLooks(*this, false);
    // Only the direct owner is asked; effects further up a chain of attachments don't reach this
    // entity.
    const EntityClient* owner = attachedTo >= 0 && g_gameClient ? g_gameClient->getEntityClient(attachedTo) : nullptr;
    if (owner && owner != this)
        queueLooks(*owner, true);
}

// ---------------------------------------------------------------------------------------------
// Tags and equipment on the posed model

void EntityClient::getTagPosition(int32_t tag, WorldPosition3D& where, Matrix3& orientation) const
{
    // The model's own place is filled in first, so a tag of -1 or an unset model yields that place
    // instead of leaving the outputs untouched.
    getModelPosition(where, orientation);
    if (tag == -1 || !model.isSet())
        return;
    // The results are written into where and orientation, so the inputs are copied to keep them
    // from being overwritten while they are still being read.
    const WorldPosition3D base = where;
    const Matrix3 turned = orientation;
    graphicsServices().getAttachPointTransform(model.index(), base, turned, tag, animation, animationTime, getScale(),
                                               getBlendAnimation(), blendTime, where, orientation);
}

int32_t EntityClient::findEquippedModelTag(int32_t place, const std::string& tagName) const
{
    // A place from an effect file outside 0..34 names no attachment.
    if (place < 0 || place >= AttachmentPlaces)
        return -1;
    const EquipmentAttachment& attachment = equipment[static_cast<size_t>(place)];
    // Both halves must exist: a model on the place, and the tag on this body that carries it.
    // Without the second the equipment isn't drawn either.
    if (!attachment.modelHandle.isSet() || findAttachPoint(attachment.tagName) < 0)
        return -1;
    return graphicsServices().findBoneOrTag(attachment.modelHandle.index(), tagName);
}

// The result gets as exact as the data allows: the model's place for a bad place or a missing
// attachment, the body's tag when the equipment's own tag is negative, and otherwise that tag on
// the equipment's model.
void EntityClient::getEquippedModelTagPosition(int32_t place, int32_t tag, WorldPosition3D& where,
                                               Matrix3& orientation) const
{
    getModelPosition(where, orientation);
    if (place < 0 || place >= AttachmentPlaces)
        return;
    const EquipmentAttachment& attachment = equipment[static_cast<size_t>(place)];
    const int32_t bodyTag = attachment.modelHandle.isSet() ? findAttachPoint(attachment.tagName) : -1;
    if (bodyTag < 0)
        return;
    getTagPosition(bodyTag, where, orientation);
    if (tag < 0)
        return;
    const WorldPosition3D base = where;
    const Matrix3 turned = orientation;
    // Equipment models are posed at animation 0, time 0 and without a blend, the same pose
    // queueEquipmentSurfaces draws them in.
    graphicsServices().getAttachPointTransform(attachment.modelHandle.index(), base, turned, tag, 0, 0.0f,
                                               attachment.scale, -1, 0.0f, where, orientation);
}

// The entity keeps the built skin, and callers get a plain pointer to it. The pointer doesn't
// survive a rebuild or the end of the override, so it should be fetched anew for each pass.
const RenderSkin* EntityClient::currentSkinOverride()
{
    if (!hasSkinOverride)
    {
        builtSkin.reset();
        return nullptr;
    }
    // Built once per change of the retextured surfaces, after the base skin has loaded.
    if ((builtSkinStale || !builtSkin) && g_rendererServices)
    {
        builtSkin = g_rendererServices->makeEntitySkin(&model, skinHandle.isSet() ? &skinHandle : nullptr,
                                                       skinSurfaceTextures);
        // If no skin could be made, the stale mark stays set and the next call tries again.
        builtSkinStale = !builtSkin;
    }
    return builtSkin.get();
}

// Runs for the plain model pass and again for each effect look that covers equipment. What it is
// given decides how much it queues: any pass other than Model yields just the attached models.
void EntityClient::queueEquipmentSurfaces(const ClientDrawPass& modelPass)
{
    RendererServices* renderer = g_rendererServices;
    if (!renderer)
        return;
    const DatabaseEntryType type = getEntryType();
    // Something lying on the ground is its own attachment: its scale is the entity's alone.
    const bool groundThing = type == DatabaseEntryType::Item || type == DatabaseEntryType::Money ||
                             type == DatabaseEntryType::QuestItem;
    const bool modelPassItself = modelPass.kind == ClientDrawPass::Model;
    const EntityBase* hovered = g_clientSystem ? g_clientSystem->getHoveredEntity() : nullptr;
    // Equipment is outlined only while the entity is hovered, whereas the body is also outlined
    // when it is related to the target.
    const bool outlined = modelPassItself && hovered == this && highlight && !secret;
    const int32_t shadows = modelPassItself && castsShadow ? renderer->shadowModeForEntities() : 0;
    for (int32_t place = 0; place < AttachmentPlaces; ++place)
    {
        const EquipmentAttachment& attachment = equipment[static_cast<size_t>(place)];
        if (!attachment.modelHandle.isSet())
        {
            // A rarity without a model of its own glows on the body's surface of its place.
            if (!modelPassItself || attachment.rarityGlow == 0 || !characterClass)
                continue;
            // A negative surface means the class has none for this place, so no glow is looked up.
            // The pass queued below keeps the body's model and pose and only adds the glow shader
            // and the surface number.
            const int32_t surface = characterClass->getSurface(place);
            const ResourceHandle* glow = surface >= 0 ? renderer->rarityGlowShader(attachment.rarityGlow) : nullptr;
            if (!glow)
                continue;
            ClientDrawPass body = modelPass;
            body.kind = ClientDrawPass::Glow;
            body.shader = glow;
            body.glowSurface = surface;
            body.equipmentPlace = place;
            renderer->queueEntitySurface(body);
            continue;
        }
        const int32_t tag = findAttachPoint(attachment.tagName);
        // Without its tag on the body there is nowhere to put the model, so the place is left out.
        if (tag < 0)
            continue;
        ClientDrawPass pass = modelPass;
        getTagPosition(tag, pass.position, pass.rotation);
        pass.model = &attachment.modelHandle;
        // The copied pass still carries the body's skins and animation, which don't belong to the
        // equipment's model, so all of them are reset.
        pass.skin = nullptr;
        pass.skinOverride = nullptr;
        pass.animation = 0;
        pass.animationTime = 0.0f;
        pass.blendAnimation = -1;
        pass.equipmentPlace = place;
        // On a body with scale 1.5, an attachment with scale 0.8 is drawn at 1.2; on a ground item
        // it is drawn at 1.5.
        pass.scale = groundThing ? getScale() : getScale() * attachment.scale;
        renderer->queueEntitySurface(pass);
        if (!modelPassItself)
            continue;
        if (shadows >= 2 && shadows <= 4)
        {
            ClientDrawPass shadow = pass;
            shadow.kind = ClientDrawPass::Shadow;
            renderer->queueEntitySurface(shadow);
        }
        if (outlined)
        {
            ClientDrawPass outline = pass;
            outline.kind = ClientDrawPass::Outline;
            outline.outlineStyle = getOutlineStyle();
            renderer->queueEntitySurface(outline);
        }
        // A place without rarity isn't filtered out beforehand here; a null shader is what skips
        // the glow.
        if (const ResourceHandle* glow = renderer->rarityGlowShader(attachment.rarityGlow))
        {
            ClientDrawPass shine = pass;
            shine.kind = ClientDrawPass::Glow;
            shine.shader = glow;
            renderer->queueEntitySurface(shine);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The 2-D overlay

void EntityClient::drawOverlay()
{
    if (!isInSight())
        return;
    drawFloatingTexts();
    drawStatusBars();
    drawNameLabel();
}

void EntityClient::drawFloatingTexts()
{
    if ((flags & NoFloatingTexts) != 0 || floatingTexts.empty() || !g_rendererServices || !g_clientSystem)
        return;
    RendererServices& renderer = *g_rendererServices;
    const float zoom = cameraZoom();
    Vector2 anchor = g_clientSystem->projectPosition(
        WorldPosition3D{position.zone, position.x, position.y, 0.0f, position.wraps});
    // The model's measured height is already its size on the screen at this zoom; only the gap
    // above it scales.
    anchor.y -= modelScreenHeight + 32.0f / zoom;
    const bool damageShown = userVarSet("ui_showDamageNumbers", true);
    const PlayerClient* player = localPlayer();
    // The raid setting hides experience only while the local player is in a raid, and it counts as
    // off when it isn't registered.
    const bool xpShown = userVarSet("ui_showXpNumbers", true) &&
                         !(userVarSet("ui_hideNumbersDuringRaids", false) && player && player->isInRaid());
    const bool relationShown = userVarSet("ui_showRelationNumbers", true);
    const float speed = g_gameSettings ? g_gameSettings->damageEventSpeed : 0.0f;
    const float fade = g_gameSettings ? g_gameSettings->damageEventFadeTime : 0.0f;
    float limit = ScreenBottom;
    for (const FloatingText& text : floatingTexts)
    {
        // Texts switched off by the settings are skipped before the stacking limit moves, so they
        // leave no gaps.
        const int32_t kind = text.kind;
        if ((kind == CombatTextKind::Damage || kind == CombatTextKind::Heal) && !damageShown)
            continue;
        if (kind == CombatTextKind::Experience && !xpShown)
            continue;
        if ((kind == CombatTextKind::RelationGain || kind == CombatTextKind::RelationLoss) && !relationShown)
            continue;
        const bool relation = kind == CombatTextKind::RelationGain || kind == CombatTextKind::RelationLoss;
        const float life = g_gameSettings ? (relation ? g_gameSettings->relationEventMaxTime
                                                      : g_gameSettings->damageEventMaxTime)
                                          : 0.0f;
        // The text stays opaque until the last part of its life. With a life of 3 and a fade of 1,
        // an age of 2.25 gives an alpha of 0.75. With a fade of 0 it stays opaque up to its
        // removal.
        const float alpha = 1.0f - ramp(life - fade, life, text.age);
        // The smaller y is the higher place. With the anchor at 300 and a speed of 20, a text of
        // age 1 sits at 280; if it is 12 tall, the limit becomes 270, and a new text that would
        // start at 300 is drawn at 270.
        const float y = std::min(anchor.y - speed * text.age, limit);
        const Vector2 size = renderer.measureOverlayText(text.text, FloatingTextFont);
        renderer.drawOverlayText(text.text, FloatingTextFont, anchor.x - size.x / 2.0f, y,
                                 std::clamp(combatTextColor(kind), 0, 154), alpha);
        // A younger text never covers an older one: it rises above it.
        limit = y - size.y + 2.0f;
    }
}

void EntityClient::drawStatusBars()
{
    if (!userVarSet("ui_inGameHealthBars", false) || !g_rendererServices || !g_clientSystem)
        return;
    const bool own = isLocalPlayerMirror();
    const bool ship = isPlayerShip();
    // The local player's own bars skip the visibility and damage checks that others have to pass;
    // the setting tested further down can still hide them.
    bool healthTest = own;
    if (!own)
    {
        const bool hidden = (flags & EntityFlags::HideModel) != 0;
        healthTest = !(getAlpha() < 0.4f || hidden || (flags & NoStatusBars) != 0) && (isDamaged() || ship);
    }
    const bool shieldsTest = maxShields > 0 && (isDamaged() || ship);
    const bool armorTest = maxArmorPlating >= 1 && (isDamaged() || ship);
    const bool powerTest = ship;
    // Both bounds are strict, so the duration is above 0 whenever the progress bar divides by it.
    const bool progressTest = progressElapsed > 0.0f && progressElapsed < progressDuration;
    if (!healthTest && !shieldsTest && !armorTest && !powerTest && !progressTest)
        return;
    // Bars over player ships need this second setting as well, and it covers the other connected
    // players too.
    if (ship && !userVarSet("ui_playerHealthBar", false))
        return;

    RendererServices& renderer = *g_rendererServices;
    const float zoom = cameraZoom();
    const BarLayout layout = barLayout();
    const float width = layout.width / zoom;
    const float height = layout.height / zoom;
    // Bar sizes shrink as the zoom value grows: with the defaults and a zoom of 2, a row is (3 +
    // 2) / 2 = 2.5.
    const float row = (layout.height + layout.spacing) / zoom;
    Vector2 anchor = g_clientSystem->projectPosition(
        WorldPosition3D{position.zone, position.x, position.y, 0.0f, position.wraps});
    // modelScreenHeight was measured on the projected screen, so it isn't divided by the zoom
    // again; only the gap is.
    anchor.y -= 22.0f / zoom + modelScreenHeight;
    const float left = anchor.x - width / 2.0f;
    const float alpha = getAlpha();
    // Each bar is drawn twice: a full-width black backing, then the coloured part shortened from
    // the right.
    const auto bar = [&](float top, float filled, int32_t color) {
        renderer.drawOverlayImage(BarTexture, left, top, width, height, Black, alpha);
        renderer.drawOverlayImage(BarTexture, left, top, width * filled, height, color, alpha);
    };

    const int32_t barColor = statusBarColor();
    const bool friendly = own || ship || isOwnCovenant();
    // Starting one row higher for each extra pool keeps the health bar at the anchor. With the
    // anchor at 200, rows of 5 and both pools shown, shields are at 190, armour at 195 and health
    // at 200.
    float top = anchor.y - row * static_cast<float>((shieldsTest ? 1 : 0) + (armorTest ? 1 : 0));
    if (shieldsTest)
    {
        // On friendly entities each pool has its own colour; on others shields and armour share
        // the colour of the health bar, which shows the entity's standing.
        bar(top, drawFraction(shields, maxShields), friendly ? Blue : barColor);
        top += row;
    }
    if (armorTest)
    {
        bar(top, drawFraction(armorPlating, maxArmorPlating), friendly ? Grey : barColor);
        top += row;
    }
    // The health bar has no test of its own here: once any test above has let the method go on, it
    // is drawn.
    bar(top, drawFraction(health, maxHealth), barColor);
    top += row;
    if (powerTest)
        bar(top, drawFraction(power, maxPower), Yellow);
    if (progressTest)
        bar(top, progressElapsed / progressDuration, White);
}

void EntityClient::drawNameLabel()
{
    if (isLocalPlayerMirror() || !userVarSet("ui_showPlayerNames", false) || !g_rendererServices || !g_clientSystem)
        return;
    const bool ship = isPlayerShip();
    const int32_t type = getNpcType();
    // Labels go to player ships, planets, and NPCs that are vendors or of type 1, 2 or 3;
    // everything else goes unnamed.
    const bool labelled = ship || (npc && (vendor || type == 1 || type == 2 || type == 3)) || isPlanet();
    if (!labelled)
        return;
    const std::string text = getTooltipText(true, true, false, false);
    if (text.empty())
        return;
    const Vector2 size = g_rendererServices->measureOverlayText(text, NameLabelFont);
    Vector2 anchor = g_clientSystem->projectPosition(
        WorldPosition3D{position.zone, position.x, position.y, 0.0f, position.wraps});
    // The gap of 22 isn't scaled by the zoom here. The label is then centred on the anchor with
    // its lower edge on it: a text 40 wide and 10 high over (100, 200) starts at (80, 190).
    anchor.y -= modelScreenHeight + 22.0f;
    g_rendererServices->drawOverlayText(text, NameLabelFont, anchor.x - size.x / 2.0f, anchor.y - size.y,
                                        White, 1.0f);
}
