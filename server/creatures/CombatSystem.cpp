// The combat system's life and its attacks: the range test, the special-hit rolls, the hit roll,
// the avoidance of a miss, the hit sound and the combat effects.
#include "server/creatures/CombatSystem.h"

#include "core/Database.h"
#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/RuleFormulas.h"
#include "model/DamageList.h"
#include "net/server/ServerSystem.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/Skill.h"
#include "server/game/Game.h"
#include "server/player/Player.h"

#include <algorithm>
#include <array>

// Carries an attack from its first checks to its sound and effect. The other damage methods build
// or pass on a damage list and end in attack or dealDamage, which share one course: special hits
// are rolled, then the hit, then runEntries takes the list through the pipeline and the outcome is
// reported. A failed hit roll turns off to handleMiss instead. The random draws share stream 0, so
// moving, adding or dropping a roll changes the results of those after it. setUp must run before
// g_combatSystem is used, and shutDown ends its life.
CombatSystem* g_combatSystem = nullptr;

namespace
{
// The hit and miss sounds are heard this far; the combat effect is shown while a player is this
// near and lasts this long.
constexpr float AttackSoundRange = 400.0f;
constexpr float EffectPlayerRange = 1000.0f;
constexpr float EffectSeconds = 5.0f;

// The text of a miss by AvoidanceKind; an evasion shows the empty text.
constexpr std::array<const char*, AvoidanceKind::Count> avoidanceTexts = {"Miss",  "Block", "Parry",
                                                                          "Deflection", "Dodge", ""};

// Attack against defence is undefined when both ratings shift to 0; every caller then acts as
// for a chance that is not above 0.
bool contestUndefined(int32_t attack, int32_t defense)
{
    return attack == defense && attack <= 0;
}

// The bonus is a factor on the whole rating, not an addition, and applies only while the target is
// strictly nearer than the radar range. With a bonus of 1.25, an attack of 101 becomes 126.25 and
// is floored to 126.
int32_t radarAdjustedAttack(const Entity& attacker, const Entity& target, int32_t attack)
{
    const GameSettings& s = currentSettings();
    const float range = s.radarRange(target.getLevel(), attacker.getStat(CharacterStat::Radar));
    if (range > EntityBase::distanceTo(&attacker, &target, false))
        return floorToInt(s.radarAttackBonus * static_cast<float>(attack));
    return attack;
}

// Turns a signed bonus into a factor that stays above 0: 0.5 gives 1.5, while -1 gives 1 / 2 =
// 0.5. A penalty, however large, can therefore shrink a chance but not make it negative.
float systemSignedFactor(float bonus)
{
    return bonus >= 0.0f ? 1.0f + bonus : 1.0f / (1.0f - bonus);
}
}

// ---------------------------------------------------------------------------------------------
// Life

void CombatSystem::setUp()
{
    // A second call keeps the existing object and its settings; nothing is read again.
    if (g_combatSystem)
        return;
    g_combatSystem = new CombatSystem();
    g_combatSystem->loadSettings();
    if (g_userVarSystem)
        g_combatSystem->showCombatEffects = UserVarRef(g_userVarSystem->findOrCreate("ShowCombatEffects", "1", true));
}

void CombatSystem::loadSettings()
{
    // A missing database is handled like a missing entry: the error is logged and the time is set
    // to 0.
    const DatabaseEntry* entry = g_database ? g_database->findEntry("CombatSystem") : nullptr;
    if (!entry)
    {
        logPrint(LogError, "CombatSystem database entry no found!\n");
        combatEventTime = 0.0f;
        return;
    }
    combatEventTime = entry->getFloat("CombatEventTime", 0.0f);
}

void CombatSystem::shutDown()
{
    // Deleting null does nothing, so this may be called without a setUp. Clearing the pointer is
    // what lets a later setUp make a new object.
    delete g_combatSystem;
    g_combatSystem = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Attacks

int32_t CombatSystem::attack(Entity* attacker, Entity* target, Skill* source, bool forceHit, const DamageList& damage)
{
    if (!attacker || !target || target->isDead())
        return 0;
    // Struck alive: whatever death an earlier life of it had, a kill now is a new one.
    target->killHandled = false;
    // A forced hit skips this range test only; the hit roll below still applies and can still
    // miss.
    if (!forceHit && !EntityBase::isTargetInReach(attacker, source, target))
        return 0;

    auto* sentient = dynamic_cast<Sentient*>(attacker);
    SpecialHits hits;
    if (sentient && target->canBeCriticallyHit())
    {
        // The special hits are rolled before the hit roll, so a blow that then misses has already
        // used their draws. The deep wound takes a draw only from a target that can get one.
        hits.critical = rollHitKind(source, target, sentient, CriticalHit, true);
        hits.crushing = rollHitKind(source, target, sentient, CrushingBlow, true);
        hits.stunning = rollHitKind(source, target, sentient, StunningBlow, true);
        if (target->canGetDeepWounds())
            hits.deepWound = rollHitKind(source, target, sentient, DeepWounds, true);
    }
    // The target learns of its attacker before the hit roll, so a miss counts as being attacked
    // too.
    target->onAttackedBy(attacker);
    if (!rollHit(target, attacker, source))
    {
        handleMiss(attacker, target, false);
        return 0;
    }
    recordPair(target, attacker, EntityState::Hit);

    // These starting values matter: runEntries only replaces them when a non-Physical entry ends
    // above bestAmount. A purely Physical attack leaves 0 and shows no elemental effect.
    int32_t bestAmount = 0;
    int32_t bestType = DamageType::Physical;
    const int32_t total = runEntries(attacker, target, damage, hits, PipelineOptions{}, bestAmount, bestType);

    // The attack's conclusion.
    if (bestAmount >= 1)
        showElementalEffect(bestType, target);
    // Told before reportDamage, so the attacker hears of its damage before any kill is credited.
    // Totals of 0 or less are passed on as well.
    if (sentient)
        sentient->onDealtDamage(total, target, true, hits.critical, hits.crushing, hits.deepWound, false);
    if (total < 0)
    {
        // Negative damage heals.
        target->changeHealth(-total, nullptr, false);
    }
    else
    {
        // A total of 0 still goes through here for its floating text; reportDamage then stops
        // before the kill and the covenant.
        reportDamage(target, total, attacker, hits, false, true, source);
        if (total >= 1)
        {
            // reportDamage may have run the target's death by now, so code from here on can be
            // working on a dead target.
            target->onHit(attacker, false);
            if (hits.deepWound && sentient)
            {
                // The total is passed as the level: a blow of 40 gives a deep wound of 40, while
                // the stunning blow below always passes 1.
                target->addStatusEffectByName("StatusEffectDeepWound", attacker, total, 0);
                recordPair(target, attacker, EntityState::DeepWounds);
            }
            if (hits.stunning)
                target->addStatusEffectByName("StatusEffectStunningBlow", attacker, 1, 0);
        }
    }
    // Must follow runEntries, because the sound depends on the target's lastHitKind. It plays for
    // a total of 0 or a healing one too.
    playHitSound(attacker, target, hits);
    return total;
}

int32_t CombatSystem::attackWithBonuses(Entity* attacker, Entity* target, Skill* source, bool forceHit, float scale)
{
    // Tested here as well as in attack, because buildOwnDamage uses the attacker before attack
    // could refuse it.
    if (!attacker || !target || target->isDead())
        return 0;
    DamageList damage;
    buildOwnDamage(attacker, target, source, scale, damage);
    return attack(attacker, target, source, forceHit, damage);
}

int32_t CombatSystem::dealDamage(Entity* attacker, Entity* target, const DamageList& damage, bool overTime,
                                 bool reactive, Skill* source, bool hitRoll)
{
    if (!attacker || !target || target->isDead())
        return 0;
    // reportDamage credits a kill only while this flag is clear and handleKill sets it. Clearing
    // it on a living target lets one that came back to life be credited again.
    target->killHandled = false;
    target->onAttackedBy(attacker);
    auto* sentient = dynamic_cast<Sentient*>(attacker);
    SpecialHits hits;
    // Damage over time rolls no special hits and so takes no draws for them.
    if (sentient && target->canBeCriticallyHit() && !overTime)
    {
        // hitRoll doubles as adjustByAttack: when Attack is not rolled against Defense, the two do
        // not bend the critical chance either.
        hits.critical = rollHitKind(source, target, sentient, CriticalHit, hitRoll);
        hits.crushing = rollHitKind(source, target, sentient, CrushingBlow, hitRoll);
    }
    // Without hitRoll the damage cannot miss, and rollHit is not called, so no draw is spent.
    if (hitRoll && !rollHit(target, attacker, source))
    {
        // A plain miss shows its text only when the attacker is a player; an avoided blow shows
        // one regardless.
        handleMiss(attacker, target, dynamic_cast<Player*>(attacker) != nullptr);
        return 0;
    }
    recordPair(target, attacker, EntityState::Hit);

    PipelineOptions options;
    options.armor = false;
    // Damage over time is not split again, so it does not start a further lasting effect of its
    // own.
    options.basicEffect = !overTime;
    options.overTime = overTime;
    options.reactive = reactive;
    int32_t bestAmount = 0;
    int32_t bestType = DamageType::Physical;
    const int32_t total = runEntries(attacker, target, damage, hits, options, bestAmount, bestType);

    if (sentient)
        sentient->onDealtDamage(total, target, false, hits.critical, hits.crushing, false, overTime);
    // Unlike attack, a total of 0 sends no floating text on this path.
    if (total >= 1)
    {
        reportDamage(target, total, attacker, hits, overTime, false, source);
        // The target is passed the Sentient form of the attacker, which is null when something
        // else, such as a trap, dealt the damage.
        if (!overTime)
            target->onHit(sentient, reactive);
    }
    playHitSound(attacker, target, hits);
    return total;
}

int32_t CombatSystem::dealDamageWithBonuses(Entity* attacker, Entity* target, Skill* source, float scale,
                                            bool hitRoll)
{
    if (!attacker)
        return 0;
    DamageList damage;
    buildOwnDamage(attacker, target, source, scale, damage);
    return dealDamage(attacker, target, damage, false, false, source, hitRoll);
}

int32_t CombatSystem::dealDamageOfType(int32_t amount, Entity* attacker, Entity* target, int32_t damageType,
                                       bool overTime, bool reactive)
{
    DamageList damage;
    // The amount is given for both bounds, so the entry has no spread of its own.
    damage.add(damageType, amount, amount);
    return dealDamage(attacker, target, damage, overTime, reactive, nullptr, false);
}

int32_t CombatSystem::areaDamage(int32_t amount, Entity* attacker, const WorldPosition& centre, float radius,
                                 int32_t damageType, bool everyone)
{
    DamageList damage;
    damage.add(damageType, amount, amount);
    return damageInRadius(centre, attacker, radius, damage, everyone);
}

int32_t CombatSystem::damageInRadius(const WorldPosition& centre, Entity* attacker, float radius,
                                     const DamageList& damage, bool everyone)
{
    if (!g_game)
        return 0;
    // Any widens the search to all living entities, the attacker's friends included; the attacker
    // itself is left out in the loop below.
    const uint32_t flags = everyone ? EntityQueryFlags::Alive | EntityQueryFlags::Any
                                    : EntityQueryFlags::Alive | EntityQueryFlags::Enemies | EntityQueryFlags::Torches;
    std::vector<Entity*> found;
    g_game->findEntities(attacker, radius, flags, centre, false, found);
    // By number: a blow may remove an entity that is still to come.
    std::vector<int32_t> numbers;
    numbers.reserve(found.size());
    for (const Entity* entity : found)
        numbers.push_back(entity->entityNumber);
    // Summed in 64 bits and clamped at the end: two results of 2,000,000,000 give 2,147,483,647
    // instead of overflowing.
    int64_t total = 0;
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        Entity* entity = numbers[i] >= 0 ? g_game->getEntity(numbers[i]) : nullptr;
        // The number may be free or already belong to a new entity. Comparing the pointers catches
        // both without reading through the old one, which may be gone.
        if (!entity || entity != found[i] || entity == attacker)
            continue;
        // Each entity gets its own special-hit rolls, so one blast can be critical for one target
        // and ordinary for the next.
        total += dealDamage(attacker, entity, damage, false, false, nullptr, false);
    }
    return clampToInt(total);
}

void CombatSystem::inflictStatusEffect(Entity* target, DatabaseEntry* definition, Entity* inflicter, int32_t level)
{
    if (target)
        target->addStatusEffect(definition, inflicter, level, 0);
}

void CombatSystem::inflictStatusEffectByName(Entity* target, const std::string& name, Entity* inflicter,
                                             int32_t level, int32_t sourceKey)
{
    if (target)
        target->addStatusEffectByName(name, inflicter, level, sourceKey);
}

int32_t CombatSystem::runEntries(Entity* attacker, Entity* target, const DamageList& damage, const SpecialHits& hits,
                                 const PipelineOptions& options, int32_t& bestAmount, int32_t& bestType)
{
    int64_t total = 0;
    for (int32_t i = 0; i < damage.size(); ++i)
    {
        const int32_t final = damageEntry(attacker, target, damage, i, hits, options);
        total += final;
        const int32_t type = damage.getEntries()[static_cast<size_t>(i)].damageType;
        // Entries of 30 Physical, then 12 and 20 of two other types, total 62 with a best amount
        // of 20. On a tie the earlier entry keeps its place.
        if (type != DamageType::Physical && final > bestAmount)
        {
            bestAmount = final;
            bestType = type;
        }
    }
    return clampToInt(total);
}

void CombatSystem::buildOwnDamage(Entity* attacker, Entity* target, Skill* source, float scale, DamageList& out)
{
    attacker->addDamageBonuses(source, target, out);
    if (scale != 1.0f)
        out.scale(scale);
}

// ---------------------------------------------------------------------------------------------
// Rolls

bool CombatSystem::rollHit(Entity* target, Entity* attacker, Skill* source)
{
    if (!target || !attacker)
        return false;
    int32_t attackRating = attacker->getStat(CharacterStat::Attack);
    const int32_t eccm = attacker->getStat(CharacterStat::ECCM);
    // The skill's bonuses need both a Sentient attacker and a skill; otherwise the plain rating
    // stands. The radar factor comes after them and so multiplies the bonuses too.
    if (const auto* sentient = dynamic_cast<const Sentient*>(attacker); sentient && source)
        attackRating = sentient->applyDynamicStat(DynamicCharacterStat::Attack, source, 0, attackRating);
    attackRating = radarAdjustedAttack(*attacker, *target, attackRating);
    int32_t defense = target->getStat(CharacterStat::Defense);
    const int32_t ecm = target->getStat(CharacterStat::ECM);
    // Only the excess of ECM counts: Defense 100 with ECM 30 against ECCM 10 becomes 120, and an
    // ECCM of 30 or more leaves it at 100. The 64-bit sum keeps high ratings from overflowing
    // before the clamp.
    if (eccm < ecm)
        defense = clampToInt(int64_t(defense) + ecm - eccm);
    if (contestUndefined(attackRating, defense))
        return false;
    const float chance = contestChance(attackRating, defense);
    // Written as a negation so that a chance that is not a number also misses. No draw is taken on
    // this way out.
    if (!(chance > 0.0f) || !g_randomSystem)
        return false;
    return g_randomSystem->nextFloat(0) < chance;
}

float CombatSystem::getHitKindChance(Skill* source, Entity* target, Sentient* attacker, int32_t kind,
                                     bool adjustByAttack)
{
    if (!attacker || !target)
        return 0.0f;
    // kind serves directly as the DynamicCharacterStat number, so the two enumerations must stay
    // in step.
    float chance = attacker->getDynamicStatValue(kind, source, 0);
    if (const auto* defender = dynamic_cast<const Sentient*>(target))
        chance = defender->applyDefensiveDynamicStat(kind, chance);
    if (kind != CriticalHit || !adjustByAttack)
        return chance;
    const GameSettings& s = currentSettings();
    // This takes the bare Attack stat with radar alone; the skill's bonuses and ECM, which rollHit
    // counts, play no part.
    const int32_t a = radarAdjustedAttack(*attacker, *target, attacker->getStat(CharacterStat::Attack));
    const int32_t d = target->getStat(CharacterStat::Defense);
    float fromAttack = 0.0f;
    // Holds when the contest is undefined: the attack side then has factor 1 and the defence side
    // its configured maximum.
    float fromDefense = s.criticalHitBonusFromDefenseMax;
    if (!contestUndefined(a, d))
    {
        fromAttack = s.criticalBonusFromAttack(a, d);
        fromDefense = s.criticalBonusFromDefense(a, d);
    }
    // A chance of 10 with bonuses of 0.5 and -0.25 gives 10 * 1.5 * 0.8 = 12 percent.
    return chance * systemSignedFactor(fromAttack) * systemSignedFactor(fromDefense);
}

bool CombatSystem::rollHitKind(Skill* source, Entity* target, Sentient* attacker, int32_t kind, bool adjustByAttack)
{
    if (!g_randomSystem)
        return false;
    // Drawn before the chance is known, so even a chance of 0 uses up a draw. The comparison is
    // strict: a chance of 25 succeeds on 24.9 and fails on 25.
    const float roll = g_randomSystem->randomFloat(100.0f, 0);
    return getHitKindChance(source, target, attacker, kind, adjustByAttack) > roll;
}

int32_t CombatSystem::rollAvoidance(Entity* target)
{
    // A target that cannot move, or has no speed, avoids nothing, and no draw is made for it.
    if (!target || !target->canMove() || target->getMoveSpeed() <= 0.0f || !g_randomSystem)
        return AvoidanceKind::Miss;
    const int32_t defense = target->getStat(CharacterStat::Defense);
    int64_t roll = truncateToInt(g_randomSystem->nextFloat(0) * static_cast<float>(defense));
    // Float rounding can lift the product to the full Defense; this brings the roll back to the
    // highest valid value.
    if (roll == defense)
        roll = int64_t(defense) - 1;
    if (roll < 1)
        return AvoidanceKind::Miss;
    // The avoidance stats in the order they take their share of the roll.
    constexpr std::array<std::pair<int32_t, int32_t>, 5> shares = {{
        {CharacterStat::Block, AvoidanceKind::Block},
        {CharacterStat::Parry, AvoidanceKind::Parry},
        {CharacterStat::Deflection, AvoidanceKind::Deflection},
        {CharacterStat::Dodge, AvoidanceKind::Dodge},
        {CharacterStat::Evade, AvoidanceKind::Evade},
    }};
    // Each stat takes its own slice of the roll. With Block 20 and Parry 10, a roll of 15 falls to
    // -5 and is a block; 25 leaves 5, then -5, and is a parry. A roll that outlasts all the slices
    // is a plain miss, so reordering the list or raising a stat shifts the slices behind it.
    for (const auto& [stat, kind] : shares)
    {
        roll -= target->getStat(stat);
        if (roll < 0)
            return kind;
    }
    return AvoidanceKind::Miss;
}

void CombatSystem::handleMiss(Entity* attacker, Entity* target, bool missText)
{
    const int32_t kind = rollAvoidance(target);
    // The state is found by offset, so the EntityState values from Block on must keep the order of
    // AvoidanceKind.
    if (kind != AvoidanceKind::Miss)
        recordPair(target, attacker, EntityState::Block + kind - AvoidanceKind::Block);
    if ((kind != AvoidanceKind::Miss || missText) && g_game)
        g_game->sendToPlayersInRange(
            formatString("dmg %d $$%s$$", target->entityNumber, avoidanceTexts[static_cast<size_t>(kind)]),
            target->position, currentSettings().onScreenDistance, nullptr);
    const int32_t sound = attackSoundTypeFor(0, kind, false, false, false, false);
    std::string soundName;
    attacker->getHitSoundName(sound, soundName);
    if (!soundName.empty())
        target->playSound(soundName, AttackSoundRange, 0.0f);
    showCombatEffect(target, sound, attacker);
    // Both sides are told last and get the same kind, so target and attacker agree on how the blow
    // failed.
    target->onMissed(attacker, kind);
    attacker->onAttackMissed(target, kind);
}

void CombatSystem::playHitSound(Entity* attacker, Entity* target, const SpecialHits& hits)
{
    const int32_t sound =
        attackSoundTypeFor(target->lastHitKind, 0, true, hits.critical, hits.crushing, hits.deepWound);
    std::string soundName;
    attacker->getHitSoundName(sound, soundName);
    // An empty name means no sound, but the combat effect below is still tried.
    if (g_serverSystem && !soundName.empty())
        g_serverSystem->playSoundAt(soundName, target->entityNumber, target->position, AttackSoundRange, 0.0f, false);
    showCombatEffect(target, sound, attacker);
}

// ---------------------------------------------------------------------------------------------
// Effects

void CombatSystem::showCombatEffect(Entity* target, int32_t kind, Entity* attacker)
{
    if (!target || !attacker || !g_game || !showCombatEffects.isReady(false) || showCombatEffects.getInt() == 0)
        return;
    // A dead target that has a death effect gets no combat effect on top of it.
    if (target->isDead() && g_game->hasDeathEffect(target))
        return;
    if (g_game->distanceToNearestPlayer(target->position) > EffectPlayerRange)
        return;
    std::string name;
    target->getCombatEffectName(kind, name);
    // The target's own effect name wins and the settings are the fallback. The range test guards
    // the array index, so an unknown kind without a name shows nothing.
    if (name.empty() && kind >= 0 && kind < AttackSoundType::Count)
        name = currentSettings().combatEffect[static_cast<size_t>(kind)];
    if (name.empty())
        return;
    if (Entity* effect = Entity::createTimedAttachment(name, "origin", target, EffectSeconds))
        effect->alwaysRelevant = true;
}

void CombatSystem::showElementalEffect(int32_t damageType, Entity* target)
{
    // Follows the same switch as showCombatEffect but does not test how near a player is.
    if (!target || !g_game || !showCombatEffects.isReady(false) || showCombatEffects.getInt() == 0)
        return;
    if (damageType < 0 || damageType >= DamageType::Count)
        return;
    const std::string& name = currentSettings().combatElementalEffect[static_cast<size_t>(damageType)];
    if (name.empty())
        return;
    // Placed by position rather than attached to the target as the combat effect is.
    if (Entity* effect = g_game->spawnTemporaryModel(name, target->position, EffectSeconds, nullptr))
        effect->alwaysRelevant = true;
}
