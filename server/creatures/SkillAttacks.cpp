// What a performed skill does to the creatures it acts on: an offensive skill strikes its victims
// (the attack through combat, its own damage, hate, status effects, projectiles, power, steals and
// boarding) and a supportive skill helps its recipients (heals, cures, shared health, stats).
#include "server/creatures/Skill.h"

#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "definitions/SkillDefinition.h"
#include "model/DamageList.h"
#include "model/StatusEffectBase.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/Sentient.h"
#include "server/game/Game.h"

#include <algorithm>
#include <cmath>

namespace
{
// Who a skill's victims and recipients are among the Game's entities.
constexpr uint32_t LivingEnemies = EntityQueryFlags::Enemies | EntityQueryFlags::Alive;
constexpr uint32_t LivingEnemiesAndObjects = LivingEnemies | EntityQueryFlags::Untargetable;
// The query that uses these flags is made with the victim as its source, so NotSource leaves out
// the victim itself; the skill's user is taken out of the result separately.
constexpr uint32_t RandomHateVictims = EntityQueryFlags::Any | EntityQueryFlags::NotSource | EntityQueryFlags::Alive |
                                       EntityQueryFlags::NotAlly | EntityQueryFlags::Targetable;

// Null is ignored and a repeated entity is dropped, so callers can pass optional pointers and
// overlapping groups. The order of first insertion is kept, which puts the main target at the
// front.
void addOnce(std::vector<Entity*>& list, Entity* entity)
{
    if (entity && std::find(list.begin(), list.end(), entity) == list.end())
        list.push_back(entity);
}

// The maximum must be at least 1, so that an entity without health of its own is not taken for a
// corpse: 0 of 50 is dead, 0 of 0 is not.
bool isNowDead(const Entity* entity)
{
    return entity->getMaxHealth() >= 1 && entity->getHealth() < 1;
}

DatabaseEntry* effectEntry(const SkillDefinition& definition)
{
    const StatusEffectBase* effect = definition.getStatusEffect();
    return effect ? effect->getEntry() : nullptr;
}

// The user's SkillDamage factor for the skill; 1 for a user that is no creature.
float skillDamageFactor(const Entity* user, const Skill* skill)
{
    // The stat is applied to a base of 1, so what comes back can be multiplied straight into a
    // damage list.
    const auto* creature = dynamic_cast<const Sentient*>(user);
    return creature ? creature->applyDynamicStat(DynamicCharacterStat::SkillDamage, skill, 0, 1.0f) : 1.0f;
}
}

// ---------------------------------------------------------------------------------------------
// Victims and recipients

bool Skill::aimPositionFor(const Entity* user, WorldPosition& out) const
{
    // The aim is written to out before any check, so after a false result out holds the raw aim
    // and must not be used as a place in range.
    user->getAimPosition(out);
    if (out.zone != user->position.zone)
    {
        // Zones that are no neighbours lie fifty zones apart after the conversion.
        WorldPosition converted = out;
        // The conversion works on a copy, because out has to keep the zone it was aimed in when
        // the aim is accepted.
        converted.convertToZone(user->position.zone);
        // An aim without a zone is refused, and so is one that lies more than two zone widths or
        // heights from the user once both are in the same coordinates. A neighbouring zone passes
        // this test.
        if (out.zone < 0 || std::fabs(converted.x - user->position.x) > 2.0f * zoneGeometry.width ||
            std::fabs(converted.y - user->position.y) > 2.0f * zoneGeometry.height)
            return false;
    }
    // Without a definition the range is 0, which pulls every aim back to the user's own position
    // instead of failing.
    const float maxRange = definition ? definition->getValues().maxRange : 0.0f;
    Vector2 toAim = WorldPosition::difference(user->position, out);
    // normalize returns the old length and leaves a unit vector, so an aim that is too far is
    // shortened, not refused: aimed 30 away with a range of 12, the result lies 12 from the user
    // in the same direction.
    if (const float distance = toAim.normalize(); distance > maxRange)
        out = WorldPosition::offsetCopy(user->position, toAim * maxRange);
    return true;
}

// Builds the list in order of importance: the main enemy, the target of a target projectile, then
// enemies around the centre. It does not judge attitude or status; attackTargets runs
// isValidVictim on each entry afterwards.
void Skill::collectVictims(Entity* user, Entity* target, const WorldPosition& centre, std::vector<Entity*>& out) const
{
    out.clear();
    const SkillDefinitionValues& values = definition->getValues();
    Entity* first = nullptr;
    // A given target goes before the one the user has selected. For a skill that needs no enemy,
    // first stays null and the target can still be found by the search around the centre.
    if (values.needsEnemy)
        first = target ? target : (user ? user->getTarget() : nullptr);
    addOnce(out, first);
    if (values.targetProjectileMaxSpeed != 0.0f && target)
        addOnce(out, target);
    if (!user || !g_game || (values.extraEnemies <= 0 && !values.allEnemies))
        return;
    std::vector<Entity*> candidates;
    // The search is centred on the given place, which is the aimed position for a mouse skill,
    // while the user stays the source of the query.
    g_game->findEntities(user, values.maxRange, values.allObjects ? LivingEnemiesAndObjects : LivingEnemies, centre,
                         false, candidates);
    // The main enemy is already listed, so it is taken out here; otherwise a random draw below
    // could be spent on it and one extra enemy would be lost.
    std::erase(candidates, first);
    if (values.allEnemies)
    {
        // allEnemies outranks extraEnemies: everyone found is taken and no draw is made.
        for (Entity* candidate : candidates)
            addOnce(out, candidate);
        return;
    }
    // Draws without putting back, so nobody is picked twice, and stops early when the candidates
    // run out: five extra enemies wanted with three around gives three.
    for (int32_t n = 0; n < values.extraEnemies && !candidates.empty() && g_randomSystem; ++n)
    {
        // The roll is scaled to the size and cut to an index: 0.6 with four candidates gives 2.4,
        // so index 2. The limit keeps a roll of exactly 1 from pointing past the end.
        const auto pick = std::min(candidates.size() - 1, static_cast<size_t>(g_randomSystem->nextFloat(0) *
                                                                              static_cast<float>(candidates.size())));
        addOnce(out, candidates[pick]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}

void Skill::collectRecipients(Entity* user, Entity* target, std::vector<Entity*>& out) const
{
    out.clear();
    const SkillDefinitionValues& values = definition->getValues();
    const auto* creature = dynamic_cast<const Sentient*>(user);
    const auto* targetCreature = dynamic_cast<const Sentient*>(target);
    // The target has to be friendly in one of three ways: ally of the user, friendly by the
    // creature's own judgement, or at peace with it. If it is not, the skill falls through to the
    // user itself where self or statusEffectOnSelf is set.
    if (values.needsFriend && target && !target->isInanimate() && user &&
        (user->isAlly(target) || (creature && targetCreature && creature->isFriendlyTo(targetCreature)) ||
         (creature && creature->isAtPeaceWith(target))))
        addOnce(out, target);
    else if (values.self || values.statusEffectOnSelf)
        addOnce(out, user);
    // Allies and pets come on top of the target or the user chosen above, and addOnce keeps
    // someone who belongs to several groups from being helped twice.
    if (values.allAllies && user && g_game)
    {
        std::vector<Entity*> allies;
        g_game->findEntities(user, values.maxRange, EntityQueryFlags::Allies, user->position, false, allies);
        for (Entity* ally : allies)
            addOnce(out, ally);
    }
    if (values.allPets && creature)
    {
        std::vector<Sentient*> followers;
        creature->getFollowers(followers);
        // Followers are not all pets; a follower that is no actor or lacks the pet mark is passed
        // over.
        for (Sentient* follower : followers)
            if (dynamic_cast<Actor*>(follower) && follower->isPet())
                addOnce(out, follower);
    }
}

// The common gate for attackTargets, supportTargets and useOnDeadBody. The order of the tests
// counts, since some of them answer at once and so skip all that follow.
bool Skill::isValidVictim(const Entity* entity, const Entity* user) const
{
    if (!entity)
        return false;
    const SkillDefinitionValues& values = definition->getValues();
    if (values.requiredEnemyStatus != 0 && !entity->hasStatusEffect(values.requiredEnemyStatus))
        return false;
    // The user passes here for an effect on itself before attitude or mobility is looked at, but
    // after the required status, which holds for the user too.
    if (values.statusEffectOnSelf && entity == user)
        return true;
    // For a corpse skill this alone decides; attitude and victimMustMove play no part.
    if (values.needsDeadBody)
        return entity->isDeadBody();
    const auto* from = dynamic_cast<const Sentient*>(user);
    // Without a faction system, or with a user that is no creature, the attitude counts as neutral
    // and neither of the two refusals below applies.
    const int32_t attitude =
        g_factionSystem && from ? g_factionSystem->getAttitude(from->getFactionHolder(), dynamic_cast<const Sentient*>(entity))
                                : Attitude::Neutral;
    // One supportive flag is enough to make the skill friendly. A friendly skill refuses those the
    // user hates; otherwise a skill that picks enemies refuses those the user loves, and one that
    // does neither accepts any attitude.
    const bool friendly = values.self || values.needsFriend || values.allAllies || values.allPets;
    if (friendly && attitude == Attitude::Hate)
        return false;
    if (!friendly && (values.needsEnemy || values.extraEnemies > 0 || values.allEnemies) && attitude == Attitude::Love)
        return false;
    return !values.victimMustMove || entity->canMove();
}

// The order matters: the definition's damage is scaled first and ExtraDamage is added afterwards,
// so the extra is not multiplied. With 10 to 20 damage, a factor of 1.5 and an extra of 4, the
// list holds 15 to 30 plus 4 physical.
void Skill::buildSkillDamage(Entity* user, const Entity* victim, DamageList& out) const
{
    const float distance = user && victim ? positionDistance(user->position, victim->position) : 0.0f;
    definition->addDamage(sourceItem, getLevel(), out, distance);
    out.scale(skillDamageFactor(user, this));
    const auto* creature = dynamic_cast<const Sentient*>(user);
    if (!creature || !g_gameSettings)
        return;
    const float base = g_gameSettings->dynamicStatBase[DynamicCharacterStat::ExtraDamage];
    // The cut to a whole number drops fractions, so an extra of 0.9 adds nothing.
    const auto extra = static_cast<int32_t>(creature->applyDynamicStat(DynamicCharacterStat::ExtraDamage, this, 0, base));
    if (extra > 0)
        out.add(DamageType::Physical, extra, extra);
}

// ---------------------------------------------------------------------------------------------
// Attacks

bool Skill::attackTargets(Entity* target, Entity* user, ItemBase* item, bool& stealSuccess)
{
    if (!definition)
        return false;
    const SkillDefinitionValues& values = definition->getValues();
    const int32_t level = getLevel();
    WorldPosition centre = user ? user->position : WorldPosition();
    // The aim is checked before anyone is collected, so a use out of range reports its failure and
    // leaves no trace on any creature.
    if (user && values.useMousePosition && !aimPositionFor(user, centre))
    {
        showUseFailure(SkillUseResult::OutOfRange, user);
        return false;
    }
    std::vector<Entity*> victims;
    collectVictims(user, target, centre, victims);
    auto* userCreature = dynamic_cast<Sentient*>(user);
    int32_t total = 0;
    for (Entity* victim : victims)
    {
        // An unfit victim is passed over by itself; the others are still struck.
        if (!isValidVictim(victim, user))
            continue;
        if (userCreature)
            userCreature->notifyFollowersOfAttack(victim);
        // r is the result of the latest blow, and 0 stands for a blow that did nothing. Later
        // steps read it to decide about the status effect, on-kill conditions and the total.
        int32_t r = 0;
        if (values.attack && g_combatSystem)
            r = g_combatSystem->attackWithBonuses(user, victim, this, false, 1.0f);
        else if (values.magicAttack && g_combatSystem)
            r = g_combatSystem->dealDamageWithBonuses(user, victim, this, 1.0f, values.canMiss);
        clearConsumedEvents(user, victim);
        // A blow without result ends the work on this victim, unless the skill always works. A
        // magic attack with a projectile goes on as well, because its projectile still has to be
        // fired below.
        if (r == 0 && !values.alwaysWorks &&
            (values.attack || (values.magicAttack && values.projectile.empty())))
            continue;
        DamageList own;
        buildSkillDamage(user, victim, own);
        const bool ownDamage = own.hasDamage();
        // When the skill brings damage of its own, this result replaces that of the attack above,
        // and the effect and on-kill tests below go by it.
        if (ownDamage && g_combatSystem)
            r = g_combatSystem->dealDamage(user, victim, own, false, false, nullptr, values.canMiss);
        if (auto* actor = dynamic_cast<Actor*>(victim))
        {
            // Passes an amount of hate through the user's HateChange stat; a user that is no
            // creature causes the plain amount.
            const auto hate = [&](float amount) {
                return userCreature ? userCreature->applyDynamicStat(DynamicCharacterStat::HateChange, this, 0, amount)
                                    : amount;
            };
            if (const float h = definition->getHateChange(level); h != 0.0f)
            {
                Entity* hated = user;
                // The hate is turned onto a random living bystander near the victim in place of
                // the user. The user is removed from the draw, and with nobody left hated is null.
                if (values.randomHateVictim && g_game && g_randomSystem)
                {
                    std::vector<Entity*> others;
                    g_game->findEntities(victim, values.maxRange, RandomHateVictims, victim->position, false, others);
                    std::erase(others, user);
                    hated = others.empty() ? nullptr
                                           : others[std::min(others.size() - 1,
                                                             static_cast<size_t>(g_randomSystem->nextFloat(0) *
                                                                                 static_cast<float>(others.size())))];
                }
                actor->addHate(hated, hate(h), 0);
            }
            // This second kind of hate goes to the user even when the first was turned onto
            // someone else.
            if (const float s = definition->getSilentHateChange(level); s != 0.0f)
                actor->addHate(user, hate(s), 0);
            if (const float d = definition->getReduceAllHate(level); d != 0.0f)
                actor->decayHate(d);
            if (values.clearEnemies)
                actor->clearOpponents();
        }
        if (values.enemyEvent != 0)
            victim->handleSimpleEvent(values.enemyEvent, nullptr);
        auto* victimCreature = dynamic_cast<Sentient*>(victim);
        if (values.interrupt && victimCreature)
            victimCreature->stopUsingSkill();
        if (DatabaseEntry* effect = effectEntry(*definition);
            effect && !values.projStatusEffect && !values.statusEffectOnSelf)
        {
            // A chance of 0 or less means that no draw is made and the effect is not held back,
            // not that it fails.
            const bool drawFailed = values.statusEffectChance > 0.0f && g_randomSystem &&
                                    !g_randomSystem->chance(values.statusEffectChance, 0);
            // The effect is withheld when the skill's own damage came to nothing. A skill without
            // own damage depends on the draw alone.
            if (!drawFailed && !(ownDamage && r == 0))
            {
                victim->addStatusEffect(effect, user, level, 0);
                if (Covenant* covenant = victim->getCovenant())
                    covenant->onMemberAttacked(victim, user, 0, false);
                if (values.monsterAddAsFollower && victimCreature && userCreature)
                    Sentient::addFollower(-1, victimCreature, userCreature);
            }
        }
        // With projectileOnKill a projectile leaves only if this blow had a result and the victim
        // is now dead, so a victim that was struck for 0 does not set it off.
        if (!values.projectile.empty() && !values.alwaysWorks && (!values.projectileOnKill || (r != 0 && isNowDead(victim))))
        {
            WorldPosition aim;
            if (user)
                user->getAimPosition(aim);
            fireProjectile(user, victim, aim, false);
            for (int32_t extra = definition->getProjExtras(level); extra > 0; --extra)
                fireProjectile(user, victim, aim, true);
            // Each entry is a number of 45 degree steps from the user's facing, and 0 marks an
            // unused one. Facing 170 with an entry of 1 gives 215, which is brought back to -145.
            for (const int32_t k : values.projAdditionalDir)
            {
                if (k == 0 || !user)
                    continue;
                const float saved = user->facing;
                user->facing = normalizeAngle180(saved + static_cast<float>(k) * 45.0f);
                fireProjectile(user, victim, aim, true);
                // The turn is meant for this one shot, so the facing is restored before the next
                // entry; otherwise the angles would add up.
                user->facing = saved;
            }
        }
        // A failed hit strength draw ends the work on this victim here. Damage, hate, status
        // effect and projectiles have already happened; the visual, dispel, power, noise, theft,
        // movement, boarding and the share in the total are skipped.
        if (values.hitStrength > 0.0f)
        {
            const float chance = definition->getHitStrengthChance(level, victim->getLevel());
            if (!(chance > 0.0f) || !g_randomSystem || !g_randomSystem->chance(chance, 0))
                continue;
        }
        if (!values.targetEffect.empty() && g_game)
            g_game->spawnTemporaryModel(values.targetEffect, victim->position, values.effectTime, nullptr);
        if (!values.dispelEffectName.empty() && victimCreature)
            victimCreature->weakenStatusEffects(values.dispelEffectName, values.dispelEffectStrength);
        // The power gained is also held from falling. If none is gained, for instance because the
        // victim survived an on-kill skill, haltsPowerDrop can still hold what the user has.
        if (userCreature && values.powerAdded >= 1 && (!values.powerAddedOnKill || (r != 0 && isNowDead(victim))))
        {
            userCreature->addPower(values.powerAdded);
            userCreature->holdPowerRising();
        }
        else if (userCreature && values.haltsPowerDrop)
            userCreature->holdPowerRising();
        if (values.noiseRange > 0.0f && g_game)
            g_game->makeNoise(victim, user, values.noiseRange);
        // The flag is set and not cleared here, so one successful theft among several victims is
        // enough, and the caller has to start it as false.
        if (values.steal >= 1 && userCreature && victimCreature && g_randomSystem)
            if (userCreature->stealGold(victimCreature,
                                        static_cast<int32_t>(g_randomSystem->varyByFraction(static_cast<float>(values.steal), 0.1f))))
                stealSuccess = true;
        moveVictim(victim, user, true);
        if (values.boardEnemy)
            startBoarding(victim, user, item);
        total += r;
    }
    // The damage is reported once for the whole use, as a sum over the victims, and not at all
    // when it is 0.
    if (user && total >= 1)
        user->reportDamageDealt(total);
    // True means that there was somebody to act on, not that anyone was hit: a use where all
    // victims were unfit or missed also counts.
    return !victims.empty();
}

// Called by attackTargets with surprise and by supportTargets without, so friends who are moved do
// not get the surprise effect. Both call it after showing the target effect at the old place.
void Skill::moveVictim(Entity* victim, Entity* user, bool surprise)
{
    if (!teleports() || !teleportVictim(victim, user))
        return;
    const SkillDefinitionValues& values = definition->getValues();
    if (surprise)
        victim->addStatusEffectByName("StatusEffectTeleportSurprise", user, 1, 0);
    // The same visual a second time, now at the position the victim has after teleportVictim.
    if (!values.hideSecondTeleportEffect && !values.targetEffect.empty() && g_game)
        g_game->spawnTemporaryModel(values.targetEffect, victim->position, values.effectTime, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Support

bool Skill::supportTargets(Entity* target, Entity* user)
{
    if (!definition)
        return false;
    const SkillDefinitionValues& values = definition->getValues();
    const int32_t level = getLevel();
    std::vector<Entity*> recipients;
    collectRecipients(user, target, recipients);
    auto* userCreature = dynamic_cast<Sentient*>(user);
    for (Entity* recipient : recipients)
    {
        if (!isValidVictim(recipient, user))
            continue;
        auto* creature = dynamic_cast<Sentient*>(recipient);
        if (!values.projectile.empty())
        {
            WorldPosition aim;
            if (user)
                user->getAimPosition(aim);
            fireProjectile(user, recipient, aim, false);
        }
        if (DatabaseEntry* effect = effectEntry(*definition))
        {
            recipient->addStatusEffect(effect, user, level, 0);
            // The effect has just been added, so a count of 0 says that the recipient does not
            // carry it now. In that case the cancel effect is given instead.
            if (creature && !values.effectCancelEffect.empty() && creature->countStatusEffectsOfDefinition(effect) == 0)
                recipient->addStatusEffectByName(values.effectCancelEffect, user, level, 0);
            if (creature)
                creature->notifyEnemyBuffed(user, static_cast<int32_t>(getBuffHate(user)));
        }
        DamageList own;
        buildSkillDamage(user, recipient, own);
        // The damage of a supportive skill is the price of using it: the user is both source and
        // victim, and the last argument keeps it from missing.
        if (own.hasDamage() && g_combatSystem && user)
            g_combatSystem->dealDamage(user, user, own, false, false, nullptr, false);
        // With healPercent set, the step runs even for an amount of 0.
        if (const int32_t b = getHealAmount(recipient, user); b != 0 || values.healPercent > 0.0f)
        {
            recipient->changeHealth(b, user, true);
            if (userCreature)
                userCreature->recordHealing(b);
        }
        // Half the difference moves from the user to the recipient, measured after the heal above:
        // 80 and 30 become 55 and 55. If the recipient has as much as the user or more, or is the
        // user, c is not positive and nothing moves.
        if (values.shareHealth && user)
            if (const int32_t c = (user->getHealth() - recipient->getHealth()) / 2; c > 0)
            {
                recipient->changeHealth(c, user, true);
                user->applyDamage(c, user, false, false, false, false, false, false, true, false);
            }
        if (values.refresh > 0 && creature)
            creature->changeStamina(values.refresh);
        if (!values.dispelEffectName.empty() && creature)
            creature->weakenStatusEffects(values.dispelEffectName, values.dispelEffectStrength);
        // A named cure takes away effects by name; without a name, it goes through the damage
        // types the definition lists.
        if (const float cure = definition->getCureEffectStrength(level); cure > 0.0f && creature)
        {
            if (!values.cureEffectName.empty())
                creature->cureStatusEffects(values.cureEffectName, cure);
            else
                for (const int32_t type : definition->getCureEffectDamageTypes())
                    creature->cureStatusEffectsOfType(type, cure);
        }
        if (values.powerAdded > 0 && userCreature)
            userCreature->addPower(values.powerAdded);
        if (!values.targetEffect.empty() && g_game)
            g_game->spawnTemporaryModel(values.targetEffect, recipient->position, values.effectTime, nullptr);
        if (values.unhide)
            recipient->flags &= ~static_cast<uint32_t>(EntityFlags::Hidden);
        // Hiding comes after unhiding, so a skill with both flags leaves the recipient hidden.
        if (values.hide)
            recipient->flags |= EntityFlags::Hidden;
        if (values.identifyAll && creature)
            creature->identifyAll();
        if (values.repairAll && creature)
            creature->repairAll();
        moveVictim(recipient, user, false);
        if (values.clearEnemies)
            if (auto* actor = dynamic_cast<Actor*>(recipient))
                actor->clearOpponents();
        if (values.applyStatsOnUse && creature)
        {
            const IntArray& changes = definition->getStatChangeTable();
            // Only positive changes are applied. Shields and armor plating are filled up to the
            // recipient's own maximum, while the other stats pass -1 in place of a cap.
            for (int32_t stat = 0; stat < CharacterStat::Num; ++stat)
                if (const int32_t o = changes.get(stat); o > 0)
                {
                    if (stat == CharacterStat::Shields)
                        creature->addToStat(stat, o, creature->getStat(CharacterStat::MaxShields));
                    else if (stat == CharacterStat::ArmorPlating)
                        creature->addToStat(stat, o, creature->getStat(CharacterStat::MaxArmorPlating));
                    else
                        creature->addToStat(stat, o, -1);
                }
        }
    }
    // As with attackTargets, this tells that recipients were found, not that any of them passed
    // isValidVictim.
    return !recipients.empty();
}
