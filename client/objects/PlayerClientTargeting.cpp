// The local player's target helpers for the key bindings and the mouse wheel: the target cycles
// through the covenant's recruits, the attackable monsters and the friendly targets in entity
// order, wrapping at the ends; the nearest enemy and projectile are found for the click and item
// rules; and the use hints show the icons of use slots that have just become ready beside the
// ship. Main thread only.
#include "client/objects/PlayerClient.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "client/objects/RecruitClient.h"
#include "core/UserVarSystem.h"
#include "core/WorldPosition3D.h"
#include "definitions/GameSettings.h"
#include "graphics/render/RendererServices.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIServices.h"

namespace
{
constexpr int32_t TargetingAttackCode = 2;
constexpr int32_t MirrorCount = GameClient::mirroredEntityCount;

PlayerCovenantClient* targetingPlayerCovenant()
{
    // Null without a client or a covenant; callers test for it.
    return g_clientSystem ? g_clientSystem->playerCovenant.get() : nullptr;
}

// The mirror of a server entity (0 to 3999; the client's own entities above are never targets).
EntityClient* mirror(int32_t number)
{
    return g_gameClient && number >= 0 && number < MirrorCount ? g_gameClient->getEntityClient(number) : nullptr;
}

bool isLiving(const EntityClient& entity)
{
    // Things without health of their own have a maximum below 1 and so are never living, which
    // keeps them out of the enemy searches.
    return entity.getMaxHealth() >= 1 && entity.getHealth() >= 1;
}

// The first number of the walk from the one after `current` (upward, or downward) around the
// table whose mirror passes; -1 when none does. The current number itself comes last.
template <class Test>
int32_t walkFrom(int32_t current, bool upward, Test&& passes)
{
    // With 4000 mirrors, going up from 3999 starts at 0 and going down from 0 starts at 3999.
    // Adding the count before the remainder keeps it from turning negative. Without a current
    // number the walk starts at the end it moves away from.
    const int32_t start = current < 0 ? (upward ? 0 : MirrorCount - 1)
                                      : (upward ? current + 1 : current - 1 + MirrorCount) % MirrorCount;
    // Going down is done by adding one less than the count: 5 + 3999 = 4004, and the remainder is
    // 4. Both directions thus share one loop without negative numbers.
    const int32_t step = upward ? 1 : MirrorCount - 1;
    for (int32_t i = 0, number = start; i < MirrorCount; ++i, number = (number + step) % MirrorCount)
        if (EntityClient* entity = mirror(number); entity && passes(*entity))
            return number;
    return -1;
}
}

// ---------------------------------------------------------------------------------------------
// Recruits

void PlayerClient::rebuildPartyRecruitIndices()
{
    const PlayerCovenantClient* covenant = targetingPlayerCovenant();
    // Outside a game, or without a covenant, the previous list is kept rather than emptied.
    if (!covenant || !g_clientSystem || !g_clientSystem->isInGame())
        return;
    partyRecruitIndices.clear();
    // The slots follow the order of the party; a member who has no recruit slot is left out, so
    // the list can be shorter than the party.
    for (int32_t number : party)
        if (const int32_t slot = covenant->findRecruitIndex(mirror(number)); slot != -1)
            partyRecruitIndices.push_back(slot);
}

bool PlayerClient::selectRecruitFrom(int32_t step)
{
    // The walk starts from the living target, or else from the hovered entity. If that start is
    // not a recruit of the covenant, nothing is selected.
    EntityClient* start = getTarget();
    if (!start || (start->getMaxHealth() > 0 && start->getHealth() < 1))
        start = getHoverEntity();
    PlayerCovenantClient* covenant = targetingPlayerCovenant();
    if (!start || !covenant || !g_gameSettings)
        return false;
    const int32_t from = covenant->findRecruitIndex(start);
    const int32_t slots = g_gameSettings->maxRecruits;
    if (from == -1 || slots <= 0)
        return false;
    // Adding the slot count keeps a backward step positive: from 0 with 5 slots, (0 - 1 + 5) % 5
    // is 4. Empty slots and recruits without a mirror are skipped. The loop ends on coming back to
    // its start, which relies on steps of 1 or -1.
    for (int32_t slot = (from + step + slots) % slots; slot != from; slot = (slot + step + slots) % slots)
    {
        const RecruitClient* recruit = covenant->getRecruit(slot);
        if (EntityClient* body = recruit ? mirror(recruit->entityNumber) : nullptr)
        {
            // Passing false keeps the current action and its open menus while the target moves to
            // another recruit.
            setTarget(body, false);
            return true;
        }
    }
    return false;
}

bool PlayerClient::selectPrevRecruit()
{
    return selectRecruitFrom(-1);
}

bool PlayerClient::selectNextRecruit()
{
    return selectRecruitFrom(1);
}

bool PlayerClient::selectFirstRecruit(bool partyOnly)
{
    PlayerCovenantClient* covenant = targetingPlayerCovenant();
    const int32_t slots = g_gameSettings ? g_gameSettings->maxRecruits : 0;
    // A missing covenant or missing settings simply end the loop at once, which then counts as
    // nothing found.
    for (int32_t slot = 0; covenant && slot < slots; ++slot)
    {
        const RecruitClient* recruit = covenant->getRecruit(slot);
        EntityClient* body = recruit ? mirror(recruit->entityNumber) : nullptr;
        if (body && (!partyOnly || isPartyMember(recruit->entityNumber)))
        {
            setTarget(body, false);
            return true;
        }
    }
    // With no match the target is cleared directly and not through setTarget, so the current
    // action goes on; the pending skill is dropped by hand for the same reason as there.
    pendingSkill = {-1, -1};
    target = nullptr;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Enemies and allies

void PlayerClient::selectEnemy(bool upward, bool nearOnly, float maximumDistance, bool onScreenOnly)
{
    // Near means within two grid cells: a grid size of 32 gives 64.
    const float nearGap = 2.0f * (g_gameSettings ? g_gameSettings->getGridSize() : 0.0f);
    const int32_t own = entityNumber;
    const int32_t current = getTargetNumber();
    // The cheap tests come first, and the distance is measured only when a limit was asked for.
    // The player is excluded by number because the walk covers the whole table.
    const int32_t found = walkFrom(current, upward, [&](const EntityClient& entity) {
        if (entity.entityNumber == own || !isLiving(entity) || entity.isHidden() ||
            entity.getEntryType() != DatabaseEntryType::MonsterType ||
            entity.getInteractionType(true, false) != TargetingAttackCode)
            return false;
        if (nearOnly || maximumDistance > 0.0f)
        {
            const float gap = EntityBase::distanceTo(this, &entity, true);
            // The near limit is exclusive and the maximum inclusive: a gap of exactly the near
            // limit fails, one of exactly the maximum passes. A maximum of 0 or less means no
            // limit.
            if ((nearOnly && gap >= nearGap) || (maximumDistance > 0.0f && gap > maximumDistance))
                return false;
        }
        return !onScreenOnly || !g_gameClient || g_gameClient->isCellVisible(entity.position);
    });
    // The only candidate already targeted: nothing changes.
    if (found != -1 && found != current)
        setTarget(mirror(found), true);
}

void PlayerClient::selectNextEnemy(bool nearOnly, float maximumDistance, bool onScreenOnly)
{
    selectEnemy(true, nearOnly, maximumDistance, onScreenOnly);
}

void PlayerClient::selectPrevEnemy(bool nearOnly, float maximumDistance, bool onScreenOnly)
{
    selectEnemy(false, nearOnly, maximumDistance, onScreenOnly);
}

void PlayerClient::selectNextAlly()
{
    const int32_t own = entityNumber;
    const int32_t current = getTargetNumber();
    const int32_t found = walkFrom(current, true, [&](const EntityClient& entity) {
        // Being hidden or far away does not matter here, unlike in the search for enemies.
        return entity.entityNumber != own && entity.getMaxHealth() > 0 && entity.getHealth() > 0 &&
               entity.isFriendly();
    });
    // The current target is the last number walked, so finding it means there is no other friend.
    // A real change also ends the current action.
    if (found != -1 && found != current)
        setTarget(mirror(found), true);
}

namespace
{
// The living, unhidden mirror of a definition type that answers an attack, nearest to the player
// by centre distance; the lower number wins a tie.
EntityClient* findNearest(const PlayerClient& player, DatabaseEntryType type, bool skipInanimate)
{
    EntityClient* best = nullptr;
    float bestDistance = 0.0f;
    // The whole table is scanned with no distance limit, so the result can be far off; callers
    // that need a range must check it themselves.
    for (int32_t number = 0; number < MirrorCount; ++number)
    {
        EntityClient* entity = mirror(number);
        if (!entity || number == player.entityNumber || !isLiving(*entity) || entity->isHidden() ||
            entity->getEntryType() != type || (skipInanimate && entity->isInanimate()) ||
            entity->getInteractionType(true, false) != TargetingAttackCode)
            continue;
        const float distance = EntityBase::distanceTo(&player, entity, false);
        if (!best || distance < bestDistance)
        {
            best = entity;
            bestDistance = distance;
        }
    }
    return best;
}
}

EntityClient* PlayerClient::findNearestEnemy() const
{
    // Inanimate monsters are skipped here, though cycling with selectEnemy does reach them.
    return findNearest(*this, DatabaseEntryType::MonsterType, true);
}

EntityClient* PlayerClient::findNearestProjectile() const
{
    // Projectiles may be inanimate, but the living test still applies, so one without health is
    // not found.
    return findNearest(*this, DatabaseEntryType::Projectile, false);
}

// ---------------------------------------------------------------------------------------------
// Use hints

void PlayerClient::buildUseHints()
{
    // One empty hint is made for each configured offset, so the number of offsets limits how many
    // icons show at once. Building again drops the hints on display.
    useHints.clear();
    if (!g_gameSettings)
        return;
    for (const Vector2& offset : g_gameSettings->useHintOffset)
    {
        UseHint hint;
        hint.offsetX = offset.x;
        hint.offsetY = offset.y;
        useHints.push_back(std::move(hint));
    }
}

void PlayerClient::addUseHint(SafeClass* widget)
{
    if (!widget || !userFlag("ui_showUseHints"))
        return;
    // The settings may come after the player (the front end's player is made first).
    if (useHints.empty())
        buildUseHints();
    // The first free place is taken; when all are in use the new hint is dropped. The same widget
    // can hold several places, as duplicates are not looked for.
    for (UseHint& hint : useHints)
        if (!hint.widget)
        {
            hint.widget = widget;
            hint.alpha = 0.0f;
            hint.fadingIn = true;
            return;
        }
}

void PlayerClient::updateUseHints(float seconds)
{
    // Speeds are opacity per second. Without settings both are 0 and the hints stand still.
    const float fadeIn = g_gameSettings ? g_gameSettings->useHintFadeInSpeed : 0.0f;
    const float fadeOut = g_gameSettings ? g_gameSettings->useHintFadeOutSpeed : 0.0f;
    for (UseHint& hint : useHints)
    {
        if (!hint.widget)
            continue;
        if (hint.fadingIn)
        {
            // At a speed of 2, a step of 0.1 seconds adds 0.2: from 0.9 the sum of 1.1 is cut to
            // 1, and fading out begins with the next update.
            hint.alpha += seconds * fadeIn;
            if (hint.alpha > 1.0f)
            {
                hint.alpha = 1.0f;
                hint.fadingIn = false;
            }
            continue;
        }
        hint.alpha -= seconds * fadeOut;
        if (hint.alpha < 0.0f)
        {
            hint.alpha = 0.0f;
            // Clearing the widget frees the place for addUseHint; the offsets stay.
            hint.widget = nullptr;
        }
    }
}

void PlayerClient::drawUseHints() const
{
    if (!g_rendererServices || !g_uiServices || !g_gameSettings)
        return;
    // Any projection that places the hints beside the ship serves; the renderer's is the view's.
    const Vector2 anchor =
        g_rendererServices->projectPosition(WorldPosition3D{position.zone, position.x, position.y, 0.0f, position.wraps});
    const float size = g_gameSettings->useHintSize;
    for (const UseHint& hint : useHints)
        if (hint.widget)
            g_uiServices->drawWidgetIcon(hint.widget.get(), anchor.x + hint.offsetX, anchor.y + hint.offsetY, size,
                                         size, hint.alpha);
}

PlayerClient* PlayerClient::getSelfTarget()
{
    // A friendly target, or an NPC that cannot be attacked, yields null so that it is not replaced
    // by the player; with no target or a hostile one the player is returned.
    const EntityClient* current = getTarget();
    if (current && ((current->npc && !current->isAttackable()) || current->isFriendlyTarget()))
        return nullptr;
    return this;
}

void PlayerClient::clearUseHints()
{
    // Only the widgets are cleared. Opacity and direction may keep old values, since addUseHint
    // sets both anew.
    for (UseHint& hint : useHints)
        hint.widget = nullptr;
}

void PlayerClient::removeUseHint(SafeClass* widget)
{
    // The loop does not stop at the first match, because the widget may have been added more than
    // once.
    for (UseHint& hint : useHints)
        if (hint.widget.get() == widget)
            hint.widget = nullptr;
}
