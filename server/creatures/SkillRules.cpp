// A skill's life beside its uses: the tick (reuse countdown, the use checks of computer-controlled
// owners, the passive effect, automatic use, boarding), its owner and level rises, the bonuses it
// adds to its holder's stats at its level, and the rating a monster chooses its skills by.
#include "server/creatures/Skill.h"

#include "core/Database.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/SkillDefinition.h"
#include "model/StatusEffectBase.h"
#include "server/creatures/Actor.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/StatusEffect.h"
#include "server/player/Player.h"

#include <algorithm>

namespace
{
// A use check waits its time varied by this share either way.
constexpr float UseCheckVariation = 0.1f;
// A rating gains up to this share of itself at random, so that equals do not always tie.
constexpr float RatingJitter = 0.05f;
// "MaxUserRarity" from this rarity on holds no limit.
constexpr int32_t NoRarityLimit = MonsterRarity::Boss;

// Turns a signed sum of bonuses into a factor that stays above 0: 0.5 gives 1.5, and -0.5 gives 1
// / 1.5, about 0.67.
float rulesSignedFactor(float sum)
{
    return sum >= 0.0f ? 1.0f + sum : 1.0f / (1.0f - sum);
}

float healthFraction(const Entity* entity)
{
    // No entity counts as full health, so rate gives a finishing skill nothing when there is no
    // target.
    return entity ? entity->getHealthFraction() : 1.0f;
}

// Whether the owner carries a live effect of the definition at the level.
bool carriesEffect(const Sentient& owner, const DatabaseEntry* definition, int32_t level, bool anyLevel)
{
    // Effects that have ended may still be in the list and do not count.
    for (const std::unique_ptr<StatusEffect>& effect : owner.getStatusEffectList())
        if (effect && !effect->ended && effect->getEntry() == definition && (anyLevel || effect->getLevel() == level))
            return true;
    return false;
}

// A target worth saving a skill for. The Game's rule for tough enemies is not written yet: none is.
bool isToughEnemy(const Entity& /*owner*/, const Entity& /*target*/)
{
    return false;
}
}

// ---------------------------------------------------------------------------------------------
// The tick

void Skill::update(float seconds, ItemBase* item)
{
    const int32_t level = getLevel();
    // At level 0 nothing runs, not even the countdown of the base class.
    if (!definition || level == 0)
        return;
    SkillBase::update(seconds);
    const SkillDefinitionValues& values = definition->getValues();
    auto* user = dynamic_cast<Entity*>(owner);

    // The use check of an owner that is no player.
    if (ownerPlayer)
    {
        enabled = true;
    }
    else
    {
        // A skill that cannot be used right now loses its enabled state and has to pass a new
        // timed check, provided the definition has a check time.
        if (enabled && user && canUse(user, user->getTarget(), NormalUse, false, nullptr) != SkillUseResult::Success)
            restartUseCheck();
        if (const float checkTime = definition->getUseCheckTime(level); checkTime > 0.0f)
        {
            if (!useCheckTimer.active)
            {
                restartUseCheck();
            }
            else
            {
                useCheckTimer.remaining = std::max(0.0f, useCheckTimer.remaining - seconds);
                // When the wait is over a roll decides whether the skill is enabled until the next
                // roll. With a check time of 10 seconds the waits lie between 9 and 11.
                if (useCheckTimer.remaining <= 0.0f && g_randomSystem)
                {
                    enabled = g_randomSystem->chance(definition->getUseCheckChance(level), 0);
                    const float next = g_randomSystem->varyByFraction(checkTime, UseCheckVariation);
                    useCheckTimer.duration = useCheckTimer.remaining = next;
                }
            }
        }
    }

    // The passive effect at the skill's level.
    if (values.passive && ownerSentient)
        if (const StatusEffectBase* effect = definition->getStatusEffect())
            if (!carriesEffect(*ownerSentient, effect->getEntry(), level, false) && g_combatSystem)
                g_combatSystem->inflictStatusEffect(ownerSentient, effect->getEntry(), ownerSentient, level);

    // Automatic use against a projectile.
    if (values.autoUse && !(cooldown.active && cooldown.remaining > 0.0f) && ownerSentient && g_randomSystem &&
        g_randomSystem->chance(definition->getUseCheckChance(level), 0))
        if (Entity* projectile = findProjectileTarget(ownerSentient, true))
            use(projectile, this, ownerSentient, TriggeredUse, true, item);

    if (values.boardEnemy)
        updateBoarding(item);
}

void Skill::restartUseCheck()
{
    if (ownerPlayer)
    {
        enabled = true;
        return;
    }
    const float checkTime = definition ? definition->getUseCheckTime(getLevel()) : 0.0f;
    // Without a check time there is no timer that could enable the skill again, so it must not be
    // disabled here.
    if (checkTime <= 0.0f || !g_randomSystem)
        return;
    useCheckTimer.active = true;
    useCheckTimer.minTime = useCheckTimer.maxTime = checkTime;
    useCheckTimer.duration = useCheckTimer.remaining = g_randomSystem->varyByFraction(checkTime, UseCheckVariation);
    enabled = false;
}

void Skill::setOwner(EntityBase* newOwner)
{
    SkillBase::setOwner(newOwner);
    // Both stay null when the owner is of another kind or is taken away; the passive effect, the
    // level bonuses and the player's exemption from use checks depend on them, so owners must be
    // set through here.
    ownerSentient = dynamic_cast<Sentient*>(newOwner);
    ownerPlayer = dynamic_cast<Player*>(newOwner);
}

void Skill::onLevelRaised(int32_t newLevel)
{
    if (!ownerSentient || !definition)
        return;
    // The item comes from level 2 on; learning the skill at level 1 brings none.
    if (const DatabaseEntry* list = definition->getAddItemInList(); list && newLevel > 1)
        ownerSentient->equipNewItem(list);
    if (!definition->getValues().applyStatsOnIncrease)
        return;
    const IntArray& changes = definition->getStatChangeTable();
    // Written into the owner's stats for good at each rise, and added in 64 bits so that a large
    // stat is held at the limit and does not wrap. Negative changes are ignored.
    for (int32_t stat = 0; stat < SkillDefinition::StatCount; ++stat)
        if (const int32_t change = changes.get(stat); change > 0)
            ownerSentient->setStat(stat, clampToInt(int64_t(ownerSentient->getStat(stat)) + change));
}

bool Skill::isBoardingSkill() const
{
    return definition && definition->getValues().boardEnemy;
}

void Skill::refreshPassiveEffect(bool suppress)
{
    if (!definition || !definition->getValues().passive || !ownerSentient || suppress)
        return;
    const StatusEffectBase* effect = definition->getStatusEffect();
    // Ends the effect at whatever level the owner carries it, so that the next update finds it
    // missing and inflicts it again at the current level.
    if (effect && carriesEffect(*ownerSentient, effect->getEntry(), 0, true))
        ownerSentient->endStatusEffect(effect->getEntry(), false);
}

// ---------------------------------------------------------------------------------------------
// Bonuses at the skill's level

void Skill::addStatContribution(int32_t stat, int32_t pass, const Entity* /*holder*/, float& sum) const
{
    if (!definition || (pass != 0 && pass != 1))
        return;
    const SkillDefinitionValues& values = definition->getValues();
    // With applyStatsOnIncrease, onLevelRaised has already written the gain into the stats, so
    // adding it here would count it twice.
    if (values.applyStatsOnIncrease || values.applyStatsOnUse)
        return;
    const int32_t level = getLevel();
    if (level >= 1)
        sum += static_cast<float>(skillStatGainAtLevel(stat, *definition, level));
}

float Skill::getPercentContribution(int32_t stat, const Entity* /*holder*/) const
{
    const int32_t level = getLevel();
    return definition && level >= 1 ? definition->getStatMult(stat, level) : 0.0f;
}

float Skill::getDynamicStatContribution(int32_t stat, bool first) const
{
    return first ? getDynamicFlatValue(stat, nullptr) : getDynamicPercentValue(stat);
}

float Skill::getDynamicFlatValue(int32_t stat, const Skill* context) const
{
    const int32_t level = getLevel();
    if (!definition || level < 1)
        return 0.0f;
    float value = definition->getDynamicStatChange(level, stat);
    if (stat == DynamicCharacterStat::ExtraDamage && ownerSentient)
    {
        const float perRage = definition->getExtraDamagePerRage(level);
        if (perRage != 0.0f)
        {
            // Power that the context skill will spend does not raise its damage. With a Power of
            // 60, a need of 20, 0.5 per point and a strength factor of 0.25 the bonus is 0.5 * 40
            // * 1.25 = 25. Without a context the whole Power counts.
            const int32_t needed = context ? context->getPowerNeeded(ownerSentient) : 0;
            const float extra = static_cast<float>(int64_t(ownerSentient->getStat(CharacterStat::Power)) - needed);
            value += perRage * extra * rulesSignedFactor(ownerSentient->getStrengthDamageFactor());
        }
    }
    return value;
}

float Skill::getDynamicPercentValue(int32_t stat) const
{
    const int32_t level = getLevel();
    return definition && level >= 1 ? definition->getDynamicStatMult(level, stat) : 0.0f;
}

bool Skill::enhancesContext(const Skill* context, int32_t key) const
{
    if (!definition)
        return false;
    // Key 0 means that no status effect is asked about; otherwise the key is the id of the
    // effect's entry, as scaleByInflicter passes it.
    const DatabaseEntry* effect = key != 0 && g_database ? g_database->getEntryById(key) : nullptr;
    return definition->enhances(context, effect, false);
}

// ---------------------------------------------------------------------------------------------
// Rating

void Skill::rate(Entity* user)
{
    // Cleared first, so each early return below leaves the skill unwanted, whatever it was rated
    // before.
    priority = 0.0f;
    if (!definition || !enabled || !user || (cooldown.active && cooldown.remaining > 0.0f))
        return;
    const SkillDefinitionValues& values = definition->getValues();
    if (values.passive)
        return;
    Entity* target = user->getTarget();
    if (values.saveForToughEnemies && (!target || !isToughEnemy(*user, *target)))
        return;
    if (const auto* actor = dynamic_cast<const Actor*>(user);
        actor && values.maxUserRarity < NoRarityLimit && actor->rarity > values.maxUserRarity)
        return;
    // Rated with the same check that a real use has to pass, so a skill that would fail gets no
    // priority.
    if (canUse(user, target, NormalUse, false, nullptr) != SkillUseResult::Success)
        return;

    const float base = values.basePriority;
    const StatusEffectBase* effect = definition->getStatusEffect();
    const DatabaseEntry* effectEntry = effect ? effect->getEntry() : nullptr;
    float resisted = 0.0f;
    if (target)
        resisted = currentSettings().resistancePercent(
            target->getStat(resistanceStatOfDamageType(definition->getMainDamageType())),
            user->getStat(CharacterStat::Level));
    switch (values.skillType)
    {
    case SkillType::Dot:
        // Damage over time is worth less the weaker the target already is. With a base of 0.8, a
        // target at 60% health and 25% resisted, the rating is (0.8 - 0.4) * 0.75 = 0.3.
        if (target && target->canReceiveStatusEffect(effectEntry, user))
            priority = (base - (1.0f - healthFraction(target))) * (1.0f - resisted);
        break;
    case SkillType::DirectDamage:
        if (target)
            priority = base * (1.0f - resisted);
        break;
    case SkillType::Situational:
        if (target && target->hasStatusEffect(values.requiredEnemyStatus))
            priority = base;
        break;
    case SkillType::Finish:
    {
        const float fraction = healthFraction(target);
        // The base priority plays no part: below 10% health the skill rates 1, below 20% it rates
        // 0.75, otherwise 0.
        priority = fraction < 0.1f ? 1.0f : fraction < 0.2f ? 0.75f : 0.0f;
        break;
    }
    case SkillType::Heal:
        if (Entity* weakest = getSkillTarget(user))
        {
            const int64_t missing = int64_t(weakest->getMaxHealth()) - weakest->getHealth();
            // Healing waits until the missing health is at least one full heal. getHealAmount may
            // roll a critical heal, which doubles the amount and so the bar for this rating.
            const bool tooLittle = missing < getHealAmount(weakest, user);
            // A healer that shares its own health helps those at least 2 points below it: with 100
            // health it passes over an ally at 99 and may heal one at 98.
            const bool noShare = values.shareHealth && weakest->getHealth() >= user->getHealth() - 1;
            if (!tooLittle && !noShare)
                priority = base - healthFraction(weakest);
        }
        break;
    case SkillType::Buff:
        if (getSkillTarget(user))
            priority = base;
        break;
    case SkillType::Debuff:
        if (target && target->canReceiveStatusEffect(effectEntry, user))
            priority = base;
        break;
    case SkillType::Stealth:
        if (!(user->entityStates & (1u << EntityState::Stealthed)))
            priority = base;
        break;
    default:
        priority = base;
        break;
    }
    // Hiding and unhiding replace whatever the skill type gave, so the choice depends on the
    // user's present state. With both settings hide has the last word.
    const bool hidden = (user->flags & EntityFlags::Hidden) != 0;
    if (values.unhide)
        priority = hidden ? 1.0f : 0.0f;
    if (values.hide)
        priority = hidden ? 0.0f : 1.0f;
    // Ratings of 0 or below get nothing added, so chance cannot make an unwanted skill wanted; 0.8
    // can rise to 0.84.
    if (priority > 0.0f && g_randomSystem)
        priority += g_randomSystem->randomFloat(RatingJitter * priority, 0);
}

float Skill::getBuffHate(const Entity* user) const
{
    if (!definition)
        return 0.0f;
    const float hate = definition->getSilentHateChange(getLevel());
    const auto* sentient = dynamic_cast<const Sentient*>(user);
    return sentient ? sentient->applyDynamicStat(DynamicCharacterStat::HateChange, this, 0, hate) : hate;
}

int32_t Skill::getHealAmount(const Entity* target, const Entity* healer) const
{
    if (!definition)
        return 0;
    const int32_t heal = definition->getHeal(getLevel(), target);
    const auto* sentient = dynamic_cast<const Sentient*>(healer);
    if (!sentient || !g_randomSystem)
        return heal;
    const float critical = sentient->getDynamicStatValue(DynamicCharacterStat::CriticalHeal, this, 0);
    // The critical chance is in percent points, so 15 doubles about 15 heals in 100. The doubling
    // is done in 64 bits and held to the range of the result.
    return g_randomSystem->randomFloat(100.0f, 0) < critical ? clampToInt(int64_t(heal) * 2) : heal;
}
