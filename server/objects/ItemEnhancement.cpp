// The changes an item takes for good: a vendor's gambles on its power load, a socket or its
// durability, a chip fitted into a socket, and the ego levels that weapons and crew members gain
// from kills.
#include "server/objects/Item.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/Skill.h"
#include "server/game/Game.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// The modifier that adds a socket.
constexpr const char* SocketModifierName = "ModifierChipSocket1";
// The roll an added socket takes.
constexpr float SocketModifierValue = 0.5f;

// Does nothing without a running Game or a player, so callers may pass a null player. An
// announcement is sent with a last argument of 1, other message types with 0.
void enhancementTell(const Entity* player, const std::string& text, int32_t type)
{
    if (g_game && player)
        g_game->sendMessageTo(text, type, player, type == MessageType::Announcement ? 1 : 0);
}

void playAtPlayer(const Sentient* player, const char* sound)
{
    if (player)
        player->playSound(sound, 0.0f, Item::SoundVolume);
}

// Without a random system the result is the low end, so a gamble then gives the smallest gain or
// damage its settings name.
float drawBetween(float low, float high)
{
    return g_randomSystem ? g_randomSystem->randomFloatRange(low, high, 0) : low;
}

int32_t ceilOf(float value)
{
    return truncateToInt(std::ceil(value));
}
}

// Takes one point off the maximum, then one off the current durability, a step that cannot push it
// below zero. Callers first check that the effective maximum is at least 1.
void Item::takeGambleDamage()
{
    changeMaxDurability(-1);
    if (durability >= 1)
        --durability;
}

// ---------------------------------------------------------------------------------------------
// Vendors' gambles

bool Item::reducePowerLoad(Sentient* player)
{
    const GameSettings& rules = currentSettings();
    const int32_t base = statBonuses.get(CharacterStat::PowerLoad);
    // The floor is the higher of a share of the base load and a fixed minimum: a base of 40, a
    // multiplier of 0.5 and a minimum of 5 give 20.
    const int32_t lowest = std::max(floorToInt(static_cast<float>(base) * rules.reducePowerLoadMinMult),
                                    rules.reducePowerLoadMin);
    // A base below 1 is refused here as well, which keeps zero out of the division in the roll
    // below.
    if (base < 1 || powerLoad <= lowest)
    {
        enhancementTell(player, makeLocKey("CantReducePowerLoadMore"), MessageType::Personal);
        return false;
    }
    // The chance shrinks as load comes off: at load 30 of base 40 it is three quarters of the
    // multiplier. The damage roll is made only after this one fails, so an attempt can also end
    // with no change and no sound.
    if (roll(rules.reducePowerLoadChanceMult * static_cast<float>(powerLoad) / static_cast<float>(base)))
    {
        const float r = drawBetween(rules.reducePowerLoadMinReduceMult, rules.reducePowerLoadMaxReduceMult);
        // With r at 0.25, load 30 loses 8 (7.5 rounded up) and becomes 22. Load 21 would lose 6
        // and fall to 15, so a floor of 20 stops it there.
        powerLoad = std::max(powerLoad - ceilOf(r * static_cast<float>(powerLoad)), lowest);
        if (player)
            player->updateStats(false);
        playAtPlayer(player, GambleSuccessSound);
    }
    else if (roll(rules.reducePowerLoadDamageChance) && getEffectiveMaxDurability() >= 1)
    {
        takeGambleDamage();
        playAtPlayer(player, GambleFailureSound);
    }
    // True means the gamble was made, whether it helped, harmed or changed nothing; false means it
    // was refused before any roll.
    return true;
}

void Item::enhance(Sentient* player)
{
    const GameSettings& rules = currentSettings();
    if (!modifiersAllowed || rarity == ItemRarity::Legendary)
    {
        enhancementTell(player, makeLocKey("CantEnhanceItemMore"), MessageType::Personal);
        return;
    }
    // Adding 1 keeps the divisor from being zero at rarity 0 and makes higher rarities harder to
    // improve: rarity 3 gets a quarter of the multiplier.
    if (roll(rules.enhanceItemChanceMult / static_cast<float>(rarity + 1)))
    {
        DatabaseEntry* socket =
            g_database ? g_database->findEntry(SocketModifierName, "", DatabaseEntryType::MagicModifier) : nullptr;
        // A won roll still ends here, without sound or damage, when the modifier is not found or
        // the item does not accept it.
        if (!socket || socket->getType() != DatabaseEntryType::MagicModifier ||
            !addMagicModifier(socket, SocketModifierValue, false))
            return;
        reapplyMagicModifiers();
        if (player)
            player->updateStats(false);
        playAtPlayer(player, GambleSuccessSound);
    }
    else if (roll(rules.enhanceItemDamageChance) && getEffectiveMaxDurability() >= 1)
    {
        takeGambleDamage();
        playAtPlayer(player, GambleFailureSound);
    }
}

void Item::increaseDurability(Sentient* player)
{
    if (!entry || !player || getEffectiveMaxDurability() < 1)
        return;
    const GameSettings& rules = currentSettings();
    if (crew)
    {
        enhancementTell(player, makeLocKey("CantIncreaseDurabilityCrew"), MessageType::Personal);
        return;
    }
    if (unbreakable)
    {
        enhancementTell(player, makeLocKey("CantIncreaseDurabilityUnbreakable"), MessageType::Personal);
        return;
    }
    // Items tied to armor plating take their base from that bonus. Others compute it from the
    // definition: 20 plus 1.5 per level at item level 10 gives 35, which a maximum multiplier of 2
    // turns into a cap of 70.
    const int32_t base =
        durabilityTiedToStat == CharacterStat::ArmorPlating
            ? statBonuses.get(CharacterStat::MaxArmorPlating)
            : floorToInt(entry->getFloat("DurabilityBase", 0.0f) +
                         entry->getFloat("DurabilityPerLevel", 0.0f) * static_cast<float>(entry->getInt("ItemLevel")));
    const int32_t cap = floorToInt(rules.increaseDurabilityMaxMult * static_cast<float>(base));
    // The cap is a divisor in the roll below, so a cap of zero must not get past this point.
    if (cap < 1)
        return;
    const int32_t current = getEffectiveMaxDurability();
    if (current >= cap)
    {
        enhancementTell(player, makeLocKey("CantIncreaseDurabilityMore"), MessageType::Personal);
        return;
    }
    // The nearer the maximum is to the cap, the smaller the chance: with a cap of 70 it is half
    // the multiplier at 35 and a tenth of it at 63.
    if (roll(rules.increaseDurabilityChanceMult * static_cast<float>(cap - current) / static_cast<float>(cap)))
    {
        const float r = drawBetween(rules.increaseDurabilityMinIncreaseMult, rules.increaseDurabilityMaxIncreaseMult);
        // The sum is made in 64 bits so that a huge maximum cannot overflow before it is cut to
        // the cap. With r at 0.25 and a cap of 70, 35 rises by 9 to 44, while 63 would reach 79
        // and stops at 70.
        const int32_t raised = static_cast<int32_t>(
            std::min<int64_t>(cap, int64_t(current) + ceilOf(r * static_cast<float>(current))));
        changeMaxDurability(raised - current);
        player->updateStats(false);
        playAtPlayer(player, GambleSuccessSound);
    }
    else if (roll(rules.increaseDurabilityDamageChance))
    {
        const float r = drawBetween(rules.increaseDurabilityMinDamageMult, rules.increaseDurabilityMaxDamageMult);
        // A failure here costs a share of the effective maximum instead of the single point of
        // takeGambleDamage: r at 0.25 and a maximum of 35 make 9 points of damage.
        damageDurability(ceilOf(r * static_cast<float>(current)), player, true);
        playAtPlayer(player, GambleFailureSound);
    }
}

// ---------------------------------------------------------------------------------------------
// Chips in sockets

bool Item::insertChip(Item* chip, Item* target, Sentient* player)
{
    // These refusals give no message. On success the chip object itself is left as it was, so
    // removing it from wherever it is kept falls to the caller.
    if (!chip || !target || !chip->fitsIntoSocket || chip->magicModifiers.empty())
        return false;
    if (target->emptySockets <= 0)
    {
        enhancementTell(player, "$$NoSocketsWarning$$", MessageType::Refusal);
        return false;
    }
    // The chip's ego level serves as the level the player must have reached. Without a player this
    // test is skipped.
    if (player && player->getStat(CharacterStat::Level) < chip->egoLevel)
    {
        enhancementTell(player, "$$CouldntAddChipWarningLevel$$", MessageType::Refusal);
        return false;
    }
    // Just the first modifier of the chip is fitted; further ones in its list are ignored.
    const MagicModifierRoll fitted = chip->magicModifiers.front();
    // Read before the modifier goes in, because the bonus may differ once the modifiers are
    // reapplied.
    const int32_t loadBefore = target->statBonuses.get(CharacterStat::PowerLoad);
    if (fitted.entry && target->addMagicModifier(fitted.entry, fitted.value, false))
    {
        // The chip fills one socket.
        for (size_t i = 0; i < target->magicModifiers.size(); ++i)
        {
            // The search runs after the chip was accepted, so a refused chip costs no socket. It
            // stops at the first modifier that adds a socket, leaving later ones in place.
            const DatabaseEntry* recorded = target->magicModifiers[i].entry;
            if (recorded && recorded->getInt("AddsSocket") != 0)
            {
                target->removeMagicModifier(static_cast<int32_t>(i));
                break;
            }
        }
        target->reapplyMagicModifiers();
        // The load moves by the change in the bonus instead of being set to it: a bonus going from
        // 12 to 15 adds 3 to whatever powerLoad holds.
        target->powerLoad += target->statBonuses.get(CharacterStat::PowerLoad) - loadBefore;
        return true;
    }

    // addMagicModifier has already refused by now; the tests below merely choose the text. An
    // unmet requirement is named before a duplicate when both apply.
    const char* reason = "$$CouldntAddChipWarning$$";
    const DatabaseEntry* modifier = fitted.entry;
    if (modifier)
    {
        const int32_t requirement = magicRequirementFromName(modifier->getString("MagicRequirement"));
        const auto& accepted = target->magicRequirements;
        const bool requirementMet = requirement == MagicRequirement::None ||
                                    std::find(accepted.begin(), accepted.end(), requirement) != accepted.end() ||
                                    (requirement == MagicRequirement::Durability && target->maxDurability >= 1);
        const bool duplicatesAllowed =
            currentSettings().allowDuplicateMagicModifierTypes || modifier->getInt("AllowDuplicates") != 0;
        bool duplicate = false;
        for (const MagicModifierRoll& recorded : target->magicModifiers)
            if (recorded.entry && (recorded.entry == modifier || recorded.entry->base() == modifier->base()))
                duplicate = true;
        if (!requirementMet)
            reason = "$$CouldntAddChipWarningRequirement$$";
        else if (!duplicatesAllowed && duplicate)
            reason = "$$CouldntAddChipWarningDuplicate$$";
    }
    enhancementTell(player, reason, MessageType::Refusal);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Ego levels

float Item::enemyTypeFactor(const Entity* victim) const
{
    // Anything but an actor with a known archetype is neutral. Enemies are searched first, so an
    // archetype in both lists counts as an enemy.
    const Actor* actor = dynamic_cast<const Actor*>(victim);
    const MonsterArchetype* archetype = actor && actor->monsterType ? actor->monsterType->getArchetype() : nullptr;
    if (!archetype)
        return 0.0f;
    if (std::find(egoEnemies.begin(), egoEnemies.end(), archetype) != egoEnemies.end())
        return egoEnemyBonus;
    if (std::find(egoFriends.begin(), egoFriends.end(), archetype) != egoFriends.end())
        return egoFriendBonus;
    return 0.0f;
}

bool Item::rollEgoLevelUp(Sentient* holder, const Entity* killer, const Entity* victim, bool anySkill,
                          const Skill* skill)
{
    if (!holder || !victim || !ego || drone || !isWorking())
        return false;
    // The ego level must be below the holder's level, and the holder itself must have made the
    // kill.
    if (egoLevel >= holder->getStat(CharacterStat::Level) || killer != holder || !victim->isActor())
        return false;
    const bool isWeapon = weapon || isWeaponBasicType();
    if (!isWeapon && !crew)
        return false;
    // A weapon learns from kills by a skill that matches its requirement, unless anySkill waives
    // that; crew members skip this test.
    if (isWeapon && !crew && !anySkill && !(skill && skill->definition && skill->matchesWeaponType(itemRequirement)))
        return false;

    const GameSettings& rules = currentSettings();
    float f = 0.0f;
    const int32_t xpNeeded = holder->getStat(CharacterStat::XpNeeded);
    // The more experience the holder's level needs, the smaller the chance: a multiplier of 1 and
    // 2000 needed give 0.05. A need below 1 leaves f at zero, so the minimum chance applies.
    if (xpNeeded >= 1)
        f = rules.levelDifferenceMultiplier(victim->getLevel(), egoLevel, true) * 100.0f / static_cast<float>(xpNeeded);
    // The minimum is applied before the later factors, so these can still take the chance below
    // it: 0.02 halved for a friend type is 0.01.
    float chance = std::max(rules.minEgoLevelChance, rules.egoChanceMult * f);
    const float enemyFactor = enemyTypeFactor(victim);
    if (enemyFactor > 0.0f)
        chance *= 2.0f;
    else if (enemyFactor < 0.0f)
        chance *= 0.5f;
    if (crew)
    {
        const float h = crewHappiness;
        // Two straight lines meet at factor 1 where happiness equals crewHappinessStart. With a
        // range of 0 to 100, a start of 50, and multipliers of 0.5 for mad and 2 for happy, 25
        // gives 0.75 and 75 gives 1.5. An empty span also gives 1.
        float happiness = 1.0f;
        if (h >= rules.crewHappinessStart)
        {
            const float span = rules.crewHappinessMax - rules.crewHappinessStart;
            const float t = span != 0.0f ? (h - rules.crewHappinessStart) / span : 0.0f;
            happiness = 1.0f + t * (rules.happyEgoChanceMult - 1.0f);
        }
        else
        {
            const float span = rules.crewHappinessStart - rules.crewHappinessMin;
            const float t = span != 0.0f ? (h - rules.crewHappinessMin) / span : 1.0f;
            happiness = rules.madEgoChanceMult + t * (1.0f - rules.madEgoChanceMult);
        }
        chance *= happiness;
        const int32_t crewCount = holder->countCrew();
        if (crewCount > 1)
            chance /= static_cast<float>(crewCount);
    }
    return roll(chance);
}

void Item::egoLevelUp(Sentient* holder)
{
    // Neither the chance nor a weapon's level limit is tested again here, so callers need a yes
    // from rollEgoLevelUp first.
    if (!holder || !entry)
        return;
    const GameSettings& rules = currentSettings();
    const bool sendsNews = !rules.sendOnlyChatMessages;
    if (!crew)
    {
        // Both per-level figures go into the maximum physical damage. Without a random system the
        // fraction is dropped: 1.25 plus 1.5 is 2.75 and adds 2.
        const float perLevel = entry->getFloat("MinDamagePerLevel", 0.0f) + entry->getFloat("MaxDamagePerLevel", 0.0f);
        const int32_t gain = g_randomSystem ? g_randomSystem->roundRandomly(perLevel) : truncateToInt(perLevel);
        maxDamage[DamageType::Physical] += gain;
        if (sendsNews)
            enhancementTell(holder, makeLocKey("EgoWeaponLevelUp", "%d", gain), MessageType::Announcement);
        ++egoLevel;
    }
    else
    {
        const int32_t holderLevel = holder->getStat(CharacterStat::Level);
        bool advanced = false;
        int32_t raisedAttribute = -1;
        int32_t raise = 0;
        for (MagicModifierRoll& recorded : magicModifiers)
        {
            if (!recorded.entry || !g_spawnSystem)
                continue;
            // A modifier of level 0 or 1 asks for level 2. One without a successor, or whose
            // successor is above the holder's level, is passed over for the next in the list.
            const int32_t nextLevel = std::max(recorded.entry->getInt("ItemLevel"), 1) + 1;
            DatabaseEntry* next = g_spawnSystem->findNextModifier(recorded.entry, nextLevel);
            if (!next || holderLevel < next->getInt("ItemLevel"))
                continue;
            // The attributes are noted before the modifiers are reapplied, so that the gain can be
            // told afterwards. If several rise, the last one found is announced.
            std::array<int32_t, AttributeCount> before{};
            for (int32_t a = 0; a < AttributeCount; ++a)
                before[static_cast<size_t>(a)] = statBonuses.get(CharacterStat::Strength + a);
            recorded.entry = next;
            const int32_t oldMax = maxDurability;
            reapplyMagicModifiers();
            // The durability values come back from the definition, the maximum never lower.
            maxDurability = std::max(oldMax, maxDurability);
            repairFully(holder);
            egoLevel = std::max(egoLevel, itemLevel);
            for (int32_t a = 0; a < AttributeCount; ++a)
            {
                const int32_t stat = CharacterStat::Strength + a;
                const int32_t difference = statBonuses.get(stat) - before[static_cast<size_t>(a)];
                if (difference > 0)
                {
                    raisedAttribute = stat;
                    raise = difference;
                }
            }
            advanced = true;
            break;
        }
        // Crew whose modifiers could not advance may still gain a plain ego level, as long as they
        // stay within the holder's level.
        if (!advanced && isBoardingSkill() && egoLevel < holderLevel)
        {
            ++egoLevel;
            advanced = true;
        }
        if (advanced)
        {
            const float change = changeCrewHappiness(rules.crewHappinessChangeLevelUp, holder);
            std::string shown;
            getDisplayName(shown, true, true);
            if (sendsNews && raisedAttribute >= 0)
                enhancementTell(holder,
                     makeLocKey("EgoCrewLevelUpDetail", "%s %d %s %.1f", shown.c_str(), raise,
                                makeLocKey(characterStatNames[raisedAttribute]).c_str(), static_cast<double>(change)),
                     MessageType::Announcement);
            else if (sendsNews)
                enhancementTell(holder, makeLocKey("EgoCrewLevelUp", "%s %.1f", shown.c_str(), static_cast<double>(change)),
                     MessageType::Announcement);
            holder->playSound(CrewLevelUpSound, rules.onScreenDistance, SoundVolume);
        }
    }
    // The skills hold their own copy of the level, so it is set again before the holder's stats
    // are updated.
    for (Skill* skill : {static_cast<Skill*>(getUseSkill()), static_cast<Skill*>(getSecondSkill())})
        if (skill)
            skill->fixedLevel = skillLevel();
    holder->updateStats(false);
}
