// A skill's use: the one entry of every use, the ordered checks whether the skill may be used now
// with their result codes, the messages and reports to the player, the power a use costs, and the
// targets a monster picks for it.
#include "server/creatures/Skill.h"

#include "core/EventSystem.h"
#include "core/IntArray.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/SkillDefinition.h"
#include "model/ItemBase.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Sentient.h"
#include "server/game/Game.h"
#include "server/objects/Projectile.h"
#include "server/player/Player.h"

#include <vector>

namespace
{
// "NoAttackers" asks whether an attacker is within this distance.
constexpr float UnderAttackRange = 300.0f;

// The stats of a user without any (an object): every value 0.
const IntArray& statsOf(const Entity& user)
{
    // Static, because a reference to it is returned and must outlive the call. All users without
    // stats share this one array.
    static const IntArray none{CharacterStat::Num};
    const IntArray* stats = user.getStats();
    return stats ? *stats : none;
}

// A skill or casting animation is playing on the user.
bool playsSkillAnimation(const Entity& user)
{
    return user.animation >= 0 && !user.animationFinished &&
           (user.animationPriority == AnimationPriority::SpecialAttack ||
            user.animationPriority == AnimationPriority::SpecialAttackStart);
}

// The message type of a code's text: a line of the message list with a sound for power and
// stamina, without one for the others.
int32_t messageTypeOf(SkillUseResult code)
{
    return code == SkillUseResult::NotEnoughPower || code == SkillUseResult::NotEnoughStamina ? MessageType::Refusal
                                                                                               : MessageType::Centre;
}
}

// ---------------------------------------------------------------------------------------------
// The use

bool Skill::use(Entity* target, Skill* skill, Entity* user, int32_t mode, bool keepTimedAction, ItemBase* item)
{
    // Leaves without any message or report, unlike a use that canUse refuses.
    if (!skill || !skill->definition)
        return false;
    // With automatic attacks the range and enemy tests ask about the user's own target.
    Entity* checked = currentSettings().autoAttack && user ? user->getTarget() : target;
    // keepTimedAction is passed as canUse's ignoreStatRequirement, so a use that spares the timed
    // action also skips the stat requirement. Only this check sees the substituted target; perform
    // still gets the one the caller gave.
    const SkillUseResult code = skill->canUse(user, checked, mode, keepTimedAction, item);
    // Starting from Failed lets a refused use share the failure handling below with a performance
    // that failed.
    int32_t result = Failed;
    if (code != SkillUseResult::Success)
    {
        showUseFailure(code, user);
    }
    else
    {
        result = skill->perform(user, target, mode, keepTimedAction, item);
        if (result == Performed)
        {
            const float reuse = skill->getScaledCooldown();
            skill->cooldown.active = true;
            // Both bounds get the same value, so the timer has no spread: a scaled cooldown of 4
            // seconds gives 4 for the minimum, maximum, duration and remaining time.
            skill->cooldown.minTime = skill->cooldown.maxTime = reuse;
            skill->cooldown.duration = skill->cooldown.remaining = reuse;
            sendUsed(user, item, skill, true);
            skill->restartUseCheck();
            if (auto* sentient = dynamic_cast<Sentient*>(user); sentient && !keepTimedAction)
                sentient->cancelTimedAction();
            return true;
        }
        if (result == NotPerformed)
            return false;
    }
    // Failed and Scheduled both arrive here. A scheduled use is thus also reported with flag 0 and
    // answers false, but only a failed one goes on to the idle animation and the SkillFinished
    // event.
    sendUsed(user, item, skill, false);
    if (user && result == Failed)
    {
        const SkillDefinitionValues& values = skill->definition->getValues();
        // Applies to cast completions and triggered uses of a skill that names an animation. An
        // idle animation already playing is left alone, so it does not start over.
        if (mode != NormalUse && (!values.animation.empty() || !values.castingAnimation.empty()) &&
            !user->isPlayingAnimation("idle"))
            user->playAnimation("idle", EntityBase::IdlePriority, EntityBase::Loop, true);
        user->handleSimpleEvent(SimpleEvent::SkillFinished, nullptr);
    }
    return false;
}

// The order of the tests decides which code, and so which message, the player gets: a dead user
// whose skill is also cooling gets UserDead, not Cooling.
SkillUseResult Skill::canUse(Entity* user, Entity* target, int32_t mode, bool ignoreStatRequirement,
                             const ItemBase* item) const
{
    if (!user || !definition)
        return SkillUseResult::Unavailable;
    // A user with a maximum health of 0, such as an object, cannot count as dead and passes.
    if (user->getMaxHealth() > 0 && user->getHealth() < 1)
        return SkillUseResult::UserDead;
    if (!ignoreStatRequirement && !meetsStatRequirement(user))
        return SkillUseResult::NotLearned;
    const SkillDefinitionValues& values = definition->getValues();
    auto* sentient = dynamic_cast<Sentient*>(user);
    // When a spell is blocked, canAct is asked again as if it were no spell. If that passes, only
    // spells are held back and the code is BlockedSpells; otherwise it is Blocked.
    if (sentient && !sentient->canAct(values.spell, values.basicAttack))
        return values.spell && sentient->canAct(false, values.basicAttack) ? SkillUseResult::BlockedSpells
                                                                           : SkillUseResult::Blocked;
    if (mode == NormalUse && !enabled)
        return SkillUseResult::Unavailable;
    // A missing target passes this test; whether one is required is not decided here.
    if ((values.needsEnemy || values.needsDeadBody) && target && !Entity::hasLineOfSight(user, target))
        return SkillUseResult::CantSee;
    // Such a skill is aimed at a point, so the line to the aim position is tested, whether or not
    // there is a target.
    if (!values.projectile.empty() && values.alwaysWorks && values.checkMousePosition && g_game)
    {
        WorldPosition aim;
        user->getAimPosition(aim);
        if (g_game->isLineBlocked(user->position, aim, 0, user, nullptr, nullptr))
            return SkillUseResult::CantSee;
    }
    if (cooldown.active && cooldown.remaining > 0.0f)
        return SkillUseResult::Cooling;
    if (mode == NormalUse && values.waitForAnim && user->isPlayingAnimation(animationName()))
        return SkillUseResult::Busy;
    // These tests hold for normal uses only. A cast completion belongs to a use already under way
    // and would otherwise be refused as Busy because of itself.
    if (mode == NormalUse && sentient)
    {
        if (sentient->isUsingSkill(this))
            return SkillUseResult::Busy;
        const bool anyUsePending =
            g_game && g_game->findDelayedEvent(Sentient::eventType(CreatureEvent::UseSkill), sentient);
        // A low-priority skill gives way to any pending use or playing skill animation of the
        // creature, not just to its own.
        if (values.lowPriority && (anyUsePending || playsSkillAnimation(*user)))
            return SkillUseResult::Busy;
    }
    if (values.noAttackers && sentient && sentient->isUnderAttack(false, false, true, UnderAttackRange, false))
        return SkillUseResult::InViewOfEnemies;
    // A user that is no creature is tested with morale 0, so a morale window that leaves out 0
    // refuses it.
    const float morale = sentient ? sentient->getMorale() : 0.0f;
    // A user without health has no share of it to test.
    const bool healthOutside =
        user->getMaxHealth() >= 1 && !definition->isHealthInWindow(user->getHealth(), user->getMaxHealth());
    if (!definition->isMoraleInWindow(morale) || healthOutside)
        return SkillUseResult::Busy;
    if (values.targetMustBeEdible && (!target || !target->canBeEaten()))
        return SkillUseResult::MustBeEdible;
    // The shared rules come last and give the final code. They receive the user's stats, or the
    // zero array, and its current entity states.
    return SkillBase::use(user, statsOf(*user), target, user->entityStates, mode != NormalUse, item);
}

void Skill::showUseFailure(SkillUseResult code, Entity* user)
{
    // A null user ends here too, since dynamic_cast of a null pointer gives null.
    auto* sentient = dynamic_cast<Sentient*>(user);
    if (!sentient)
        return;
    const CharacterClass* characterClass = sentient->getCharacterClass();
    const std::string text = skillUseMessage(code, characterClass ? characterClass->getValues().powerName : "");
    if (!text.empty())
        sentient->showMessage(text, messageTypeOf(code));
}

void Skill::sendUsed(Entity* user, const ItemBase* item, const Skill* skill, bool success)
{
    if (!dynamic_cast<Player*>(user) || !g_game)
        return;
    const int32_t flag = success ? 1 : 0;
    // An item takes precedence over the skill it grants: group 2, slot 5 and success send
    // "usedItem 2 5 1", and the skill is not mentioned.
    if (item)
        g_game->sendToClientOf(user, formatString("usedItem %d %d %d", item->groupIndex, item->slotIndex, flag));
    else if (skill)
        g_game->sendToClientOf(user, formatString("usedSkill %d %d %d", skill->tree, skill->place, flag));
}

bool Skill::skipsEnemyCheck() const
{
    return boarding;
}

// ---------------------------------------------------------------------------------------------
// Costs and targets

int32_t Skill::getPowerNeeded(const Entity* user) const
{
    // A user with the FreeSkills flag pays nothing, whatever the level or source item. A null user
    // gets the plain cost.
    if (!definition || (user && (user->flags & EntityFlags::FreeSkills)))
        return 0;
    const int32_t cost = skillPowerCost(*definition, getLevel(), sourceItem);
    const auto* sentient = dynamic_cast<const Sentient*>(user);
    return sentient ? sentient->applyDynamicStat(DynamicCharacterStat::PowerNeeded, this, 0, cost) : cost;
}

Entity* Skill::getSkillTarget(Entity* user) const
{
    if (!definition || !user)
        return nullptr;
    const SkillDefinitionValues& values = definition->getValues();
    auto* sentient = dynamic_cast<Sentient*>(user);
    if ((values.skillType == SkillType::Heal || values.skillType == SkillType::Buff) && sentient)
    {
        std::vector<Sentient*> group;
        sentient->collectGroupInRange(group, values.maxRange);
        if (values.skillType == SkillType::Heal)
        {
            Sentient* weakest = nullptr;
            // Starting at 1 with a strict comparison leaves out members at full health. Fractions
            // 1.0, 0.4 and 0.4 pick the first 0.4; if nobody is hurt, the answer is null.
            float lowest = 1.0f;
            for (Sentient* member : group)
            {
                if (!member || member->isDead())
                    continue;
                const float fraction = member->getHealthFraction();
                if (fraction < lowest)
                {
                    lowest = fraction;
                    weakest = member;
                }
            }
            return weakest;
        }
        const StatusEffectBase* effect = definition->getStatusEffect();
        if (!effect)
            return nullptr;
        // The user is added at the end, so a group member that can take the effect is preferred to
        // it.
        group.push_back(sentient);
        for (Sentient* member : group)
            if (member && !member->isDead() && member->canReceiveStatusEffect(effect->getEntry(), user))
                return member;
        return nullptr;
    }
    // Heals and buffs of a user that is no creature are also decided here, without a group search.
    return values.self ? user : user->getTarget();
}

Entity* Skill::findProjectileTarget(Entity* user, bool enemiesOnly) const
{
    if (!definition || !user || !g_game)
        return nullptr;
    const SkillDefinitionValues& values = definition->getValues();
    std::vector<Entity*> found;
    g_game->findEntities(user, values.maxRange, EntityQueryFlags::Alive | EntityQueryFlags::Projectiles,
                         user->position, false, found);
    const auto* holder = dynamic_cast<const Sentient*>(user);
    const Sentient* factionHolder = holder ? holder->getFactionHolder() : nullptr;
    std::vector<Entity*> candidates;
    for (Entity* entity : found)
    {
        const auto* projectile = dynamic_cast<const Projectile*>(entity);
        // The current speed counts, not the base speed: 20 with a factor of 1.5 is 30 and fails a
        // maximum of 25. Projectiles with a maximum health below 1 are passed over as well.
        if (!projectile || projectile->speed * projectile->speedFactor > values.targetProjectileMaxSpeed ||
            projectile->getMaxHealth() < 1)
            continue;
        // Hostility is judged by the shooter, so a projectile whose owner is gone is never a
        // candidate.
        Entity* shooter = projectile->getOwnerEntity();
        if (!shooter || !user->canAttack(shooter))
            continue;
        if (enemiesOnly)
        {
            const auto* enemy = dynamic_cast<const Sentient*>(shooter);
            // The attitude falls back to Neutral when the faction system, the faction holder or a
            // creature as shooter is missing. With enemiesOnly such a projectile is then rejected.
            const int32_t attitude =
                g_factionSystem && factionHolder && enemy ? g_factionSystem->getAttitude(factionHolder, enemy)
                                                          : Attitude::Neutral;
            if (attitude != Attitude::Hate && attitude != Attitude::Dislike)
                continue;
        }
        candidates.push_back(entity);
    }
    // The empty test must come before the draw, as there would be no valid index to pick.
    if (candidates.empty() || !g_randomSystem)
        return nullptr;
    return candidates[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(candidates.size()), 0))];
}

// The first kind flag that is set decides alone, in the order friend, enemy, dead body, lock. A
// skill that needs both a friend and an enemy is judged as a friend skill.
bool Skill::isValidTargetFor(Entity* target) const
{
    if (!definition || !target)
        return false;
    const SkillDefinitionValues& values = definition->getValues();
    // Null when the skill has no owner; the friend and enemy answers below check for that.
    auto* user = dynamic_cast<Entity*>(owner);
    if (values.needsFriend)
    {
        const auto* actor = dynamic_cast<const Actor*>(target);
        // An NPC with covenant index -1 suits any friend skill, even one without an owner. Other
        // NPCs must share the owner's covenant or, like all remaining targets, pass isAlly.
        if (actor && actor->isNpc() &&
            (actor->getCovenantIndex() == -1 || (user && actor->getCovenantIndex() == user->getCovenantIndex())))
            return true;
        return user && user->isAlly(target);
    }
    if (values.needsEnemy)
        return user && user->canAttack(target);
    if (values.needsDeadBody)
        return target->isDeadBody();
    if (values.needsLockAbleObject)
        return target->isAlive() && target->isLockable();
    // A skill with none of these needs accepts no target here, so false does not mean that it
    // cannot be used.
    return false;
}
