// The player's own state block of every ServerData to its client: the character sheet with its
// derived display values, the personal gates, skills, inventory, followers, statistics, quests,
// known gates, trade state, flags, music and two settings. Other clients never see it.
#include "server/player/Player.h"

#include "core/BitStream.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "model/KnownGateTable.h"
#include "model/PlayerServerRecord.h"
#include "server/creatures/StatusEffect.h"
#include "server/objects/Inventory.h"

#include <cmath>

namespace
{
// The percent entries: the DynamicCharacterStat, the attribute stat (-1 none) and the class factor.
struct PercentRow
{
    int32_t dynamicStat;
    int32_t attribute;
    // May be null only where attribute is -1, because the loop in writeServerData reads it for
    // every other row.
    float CharacterClassValues::* factor;
};
// The rows are written to the sheet in this order, so moving, adding or removing one shifts all
// derived values after it.
constexpr PercentRow percentRows[] = {
    {0, 9, &CharacterClassValues::criticalPerInt},          // CriticalHit
    {1, 6, &CharacterClassValues::crushingBlowPerStr},      // CrushingBlow
    {2, -1, nullptr},                                 // StunningBlow
    {3, 7, &CharacterClassValues::deepWoundsPerDex},        // DeepWounds
    {13, 9, &CharacterClassValues::criticalPerInt},         // CriticalHeal
    {21, 9, &CharacterClassValues::criticalPerInt},         // MagicCriticalHit
    {22, 7, &CharacterClassValues::magicCrushingBlowPerDex} // MagicCrushingBlow
};

enum DynamicStat : int32_t
{
    // These values are indexes into dynamicStatBase and must keep its numbering.
    PowerRegenDynamic = 17,
    HealthRegenDynamic = 18,
    ShieldsRegenDynamic = 19,
    ArmorRegenDynamic = 20
};

float dynamicBase(int32_t dynamicStat)
{
    // The index is not range-checked, so callers must pass a valid one; without settings every
    // base is 0.
    return g_gameSettings ? g_gameSettings->dynamicStatBase[static_cast<size_t>(dynamicStat)] : 0.0f;
}

// An empty pointer, or one to something that is not an Entity, is sent as -1.
int32_t entityNumberOf(const SafePointer& pointer)
{
    const Entity* entity = pointer.getAs<Entity>();
    return entity ? entity->entityNumber : -1;
}
}

// Fills one local record and writes it in a single step at the end. It is not a pure read: it also
// resets a one-time animation priority, so calling it twice gives different records.
void Player::writeServerData(BitStream& stream)
{
    const CharacterClass* characterClass = getCharacterClass();
    PlayerServerRecord record;
    record.entityNumber = entityNumber;
    record.model = modelName;
    record.animation = animation;
    record.animationPriority = animationPriority;
    record.loopMode = loopMode;
    // A priority-1 animation is announced once.
    if (animationPriority == 1)
        animationPriority = 0;
    for (int32_t i = 0; i < PlayerServerRecord::SheetStoredStats; ++i)
        record.sheet[static_cast<size_t>(i)] = getStat(PlayerServerRecord::sheetStats[static_cast<size_t>(i)]);
    // The derived values continue right after the stored ones: seven percent rows, then four
    // regeneration values. The sheet needs room for these eleven, and the index only moves
    // forward.
    size_t derived = PlayerServerRecord::SheetStoredStats;

    for (const PercentRow& row : percentRows)
    {
        // Example with no further modifier: a base of 0.25, an attribute of 8 and a factor of
        // 0.03125 give 0.5, stored as 50. Without a class only the base counts.
        float value = dynamicBase(row.dynamicStat);
        if (row.attribute >= 0 && characterClass)
            value += static_cast<float>(getStat(row.attribute)) * (characterClass->getValues().*row.factor);
        value = applyDynamicStat(row.dynamicStat, nullptr, 0, value);
        record.sheet[derived++] = static_cast<int32_t>(std::floor(value * 100.0f));
    }

    // Rounds down, not towards zero: 0.125 becomes 12 and -0.125 becomes -13.
    const auto hundredths = [](float value) { return static_cast<int32_t>(std::floor(100.0f * value)); };
    const int32_t healthRegen =
        getStat(92) + hundredths(applyDynamicStat(HealthRegenDynamic, nullptr, 0, dynamicBase(HealthRegenDynamic)));
    float powerRegen = dynamicBase(PowerRegenDynamic);
    if (characterClass)
    {
        powerRegen += characterClass->getValues().basePowerRegen;
        // The skill bonus is added to the gain per point, so it is multiplied by the attribute as
        // well.
        powerRegen += static_cast<float>(getStat(10)) * (characterClass->getValues().powerRegenPerSpr + getSkillBonus(93, 10));
        powerRegen += static_cast<float>(getStat(9)) * (characterClass->getValues().powerRegenPerInt + getSkillBonus(93, 9));
        const int32_t load = getStat(140);
        const int32_t maxLoad = getStat(141);
        // Unused load adds power: 60 of 100 with a factor of 0.25 gives 10 more. The load test
        // keeps an overfull load from taking power away.
        if (characterClass->getValues().powerRegenFromUnusedPowerLoad > 0.0f && load < maxLoad)
            powerRegen += static_cast<float>(maxLoad - load) * characterClass->getValues().powerRegenFromUnusedPowerLoad;
    }
    // Applied after the class parts are summed, so modifiers act on the whole sum, but not on stat
    // 93, which joins later.
    powerRegen = applyDynamicStat(PowerRegenDynamic, nullptr, 0, powerRegen);
    const int32_t armorRegen =
        getStat(147) + hundredths(applyDynamicStat(ArmorRegenDynamic, nullptr, 0, dynamicBase(ArmorRegenDynamic)));
    const float shieldsBase = (characterClass ? characterClass->getValues().baseShieldsRegen : 0.0f) + dynamicBase(ShieldsRegenDynamic);
    const int32_t shieldsRegen = getStat(144) + hundredths(applyDynamicStat(ShieldsRegenDynamic, nullptr, 0, shieldsBase));
    // The order is health, power, armor, shields.
    record.sheet[derived++] = healthRegen;
    // Unlike the other three, stat 93 is in whole units and is scaled together with the rest: 2
    // plus 0.5 gives 250.
    record.sheet[derived++] = hundredths(static_cast<float>(getStat(93)) + powerRegen);
    record.sheet[derived++] = armorRegen;
    record.sheet[derived++] = shieldsRegen;

    record.playerGate = gates[0].position;
    record.raidGate = gates[1].position;
    for (int32_t stat = 0; stat < PlayerServerRecord::SkillStatCount; ++stat)
        record.skills[static_cast<size_t>(stat)] = getStat(PlayerServerRecord::FirstSkillStat + stat);
    record.entityFlags = flags;
    // The record only borrows the inventory, and likewise the quests and known gates below; they
    // must stay alive until the write.
    record.inventory = &getItems();
    record.name = name;
    // Followers whose pointer no longer leads to an entity are left out, so the list may be
    // shorter than the party's.
    for (const SafePointer& follower : followers)
        if (const Entity* entity = follower.getAs<Entity>())
            record.party.push_back(entity->entityNumber);

    for (int32_t stat = 0; stat < CharacterFunStat::Count; ++stat)
    {
        int32_t value = funStats.get(stat);
        // Time played goes in whole seconds.
        if (stat == CharacterFunStat::TimePlayedMilliSeconds)
            value = value / 1000 * 1000;
        record.funStats[static_cast<size_t>(stat)] = value;
    }

    uint32_t states = 0;
    // The bits of all active effects are joined, so two effects with the same state set it once.
    for (const auto& effect : statusEffects)
        if (effect)
            states |= effect->getEntityStateBits();
    if (isUnderAttack(false, false, true, 300.0f, false))
        states |= 1u << EntityState::HasEnemies;
    record.statusFlags = states;

    // Empty slots are passed too, so each quest keeps its slot position in the record.
    for (size_t slot = 0; slot < questSlots.size(); ++slot)
        record.quests[slot] = questSlots[slot].get();
    record.knownGates = knownGates.get();

    const Player* partner = getTradePartner();
    record.serverTarget = entityNumberOf(autoTarget);
    record.tradeRequester = entityNumberOf(tradeRequestFrom);
    record.tradePartner = entityNumberOf(tradePartner);
    record.tradeRevision = tradeSequence;
    // Taken from the partner's tradeState, not the player's own; -1 means there is no partner.
    record.partnerFinalizedRevision = partner ? partner->tradeState : -1;
    record.discoveredLevels = levelBits;
    // Sized first, because the loop assigns by index and does not append.
    record.playerFlags.resize(static_cast<size_t>(FlagCount));
    for (int32_t flag = 0; flag < FlagCount; ++flag)
        record.playerFlags[static_cast<size_t>(flag)] = playerFlags.test(static_cast<size_t>(flag));
    record.musicId = musicIntensity.getCurrentMusicId();
    record.musicIntensity = musicIntensity.getVolume();
    record.petStance = petStance;
    record.boundLevel = boundLevel;
    record.write(stream);
}
