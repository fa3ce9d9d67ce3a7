// The player's own state block of every ServerData to its client: the character sheet with its
// derived display values, the personal gates, skills, inventory, followers, statistics, quests,
// known gates, trade state, flags, music and two settings. Other clients never see it.
#include "server/player/Player.h"

#include "core/BitStream.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "model/KnownGateTable.h"
#include "server/creatures/StatusEffect.h"
#include "server/objects/Inventory.h"

#include <cmath>

namespace
{
constexpr bool Flagged = true;
constexpr bool Plain = false;

// Entries 19 to 74: the stats after PowerRising, in their order.
constexpr int32_t sheetStats[] = {116, 117, 87, 88, 89, 78, 72, 73, 74, 75, 76, 77, 80, 86, 90, 91, 79, 125, 95,
                                  96,  97,  94, 118, 119, 98, 114, 115, 99, 100, 101, 102, 103, 104, 112, 113, 120,
                                  121, 122, 81, 111, 123, 124, 108, 105, 106, 107, 137, 139, 140, 141, 148, 149, 154,
                                  155, 156, 157};
static_assert(std::size(sheetStats) == 56);

// The percent entries: the DynamicCharacterStat, the attribute stat (-1 none) and the class factor.
struct PercentRow
{
    int32_t dynamicStat;
    int32_t attribute;
    float CharacterClassValues::* factor;
};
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
    PowerRegenDynamic = 17,
    HealthRegenDynamic = 18,
    ShieldsRegenDynamic = 19,
    ArmorRegenDynamic = 20
};

float dynamicBase(int32_t dynamicStat)
{
    return g_gameSettings ? g_gameSettings->dynamicStatBase[static_cast<size_t>(dynamicStat)] : 0.0f;
}

int32_t entityNumberOf(const SafePointer& pointer)
{
    const Entity* entity = pointer.getAs<Entity>();
    return entity ? entity->entityNumber : -1;
}
}

void Player::writeServerData(BitStream& stream)
{
    const CharacterClass* characterClass = getCharacterClass();
    stream.writeInt(32, entityNumber, Flagged);
    stream.writeString(modelName, Flagged);
    stream.writeInt(32, animation, Plain);
    stream.writeInt(32, animationPriority, Plain);
    stream.writeInt(32, loopMode, Plain);
    // A priority-1 animation is announced once.
    if (animationPriority == 1)
        animationPriority = 0;
    for (int32_t stat = 0; stat < 12; ++stat)
        stream.writeInt(32, getStat(stat), Flagged);
    stream.writeInt(32, getStat(85), Plain);
    for (int32_t stat : sheetStats)
        stream.writeInt(32, getStat(stat), Flagged);

    for (const PercentRow& row : percentRows)
    {
        float value = dynamicBase(row.dynamicStat);
        if (row.attribute >= 0 && characterClass)
            value += static_cast<float>(getStat(row.attribute)) * (characterClass->getValues().*row.factor);
        value = applyDynamicStat(row.dynamicStat, nullptr, 0, value);
        stream.writeInt(32, static_cast<int32_t>(std::floor(value * 100.0f)), Flagged);
    }

    const auto hundredths = [](float value) { return static_cast<int32_t>(std::floor(100.0f * value)); };
    const int32_t healthRegen =
        getStat(92) + hundredths(applyDynamicStat(HealthRegenDynamic, nullptr, 0, dynamicBase(HealthRegenDynamic)));
    float powerRegen = dynamicBase(PowerRegenDynamic);
    if (characterClass)
    {
        powerRegen += characterClass->getValues().basePowerRegen;
        powerRegen += static_cast<float>(getStat(10)) * (characterClass->getValues().powerRegenPerSpr + getSkillBonus(93, 10));
        powerRegen += static_cast<float>(getStat(9)) * (characterClass->getValues().powerRegenPerInt + getSkillBonus(93, 9));
        const int32_t load = getStat(140);
        const int32_t maxLoad = getStat(141);
        if (characterClass->getValues().powerRegenFromUnusedPowerLoad > 0.0f && load < maxLoad)
            powerRegen += static_cast<float>(maxLoad - load) * characterClass->getValues().powerRegenFromUnusedPowerLoad;
    }
    powerRegen = applyDynamicStat(PowerRegenDynamic, nullptr, 0, powerRegen);
    const int32_t armorRegen =
        getStat(147) + hundredths(applyDynamicStat(ArmorRegenDynamic, nullptr, 0, dynamicBase(ArmorRegenDynamic)));
    const float shieldsBase = (characterClass ? characterClass->getValues().baseShieldsRegen : 0.0f) + dynamicBase(ShieldsRegenDynamic);
    const int32_t shieldsRegen = getStat(144) + hundredths(applyDynamicStat(ShieldsRegenDynamic, nullptr, 0, shieldsBase));
    stream.writeInt(32, healthRegen, Flagged);
    stream.writeInt(32, hundredths(static_cast<float>(getStat(93)) + powerRegen), Flagged);
    stream.writeInt(32, armorRegen, Flagged);
    stream.writeInt(32, shieldsRegen, Flagged);

    for (const PlayerGateSlot& gate : gates)
    {
        stream.writeInt(32, gate.position.zone, Plain);
        stream.writeFloat(gate.position.x, Plain);
        stream.writeFloat(gate.position.y, Plain);
    }
    for (int32_t stat = 12; stat < 72; ++stat)
        stream.writeInt(32, getStat(stat), Flagged);
    stream.writeUInt(32, flags, Plain);
    getItems().writeAll(stream, false);
    stream.writeString(name, Flagged);

    std::vector<int32_t> followerNumbers;
    for (const SafePointer& follower : followers)
        if (const Entity* entity = follower.getAs<Entity>())
            followerNumbers.push_back(entity->entityNumber);
    stream.writeIntList(followerNumbers, Plain);

    for (int32_t stat = 0; stat < CharacterFunStat::Count; ++stat)
    {
        int32_t value = funStats.get(stat);
        // Time played goes in whole seconds.
        if (stat == CharacterFunStat::TimePlayedMilliSeconds)
            value = value / 1000 * 1000;
        stream.writeInt(32, value, Flagged);
    }

    uint32_t states = 0;
    for (const auto& effect : statusEffects)
        if (effect)
            states |= effect->getEntityStateBits();
    if (isUnderAttack(false, false, true, 300.0f, false))
        states |= 1u << EntityState::HasEnemies;
    stream.writeUInt(32, states, Plain);

    for (const auto& quest : questSlots)
        quest->write(stream, false);
    if (knownGates)
        knownGates->writeActivated(stream);
    else
        KnownGateTable().writeActivated(stream);

    const Player* partner = getTradePartner();
    stream.writeInt(32, entityNumberOf(autoTarget), Plain);
    stream.writeInt(32, entityNumberOf(tradeRequestFrom), Flagged);
    stream.writeInt(32, entityNumberOf(tradePartner), Flagged);
    stream.writeInt(32, tradeSequence, Flagged);
    stream.writeInt(32, partner ? partner->tradeState : -1, Flagged);
    stream.writeBoolList(levelBits, Plain);
    std::vector<bool> flagList(static_cast<size_t>(FlagCount));
    for (int32_t flag = 0; flag < FlagCount; ++flag)
        flagList[static_cast<size_t>(flag)] = playerFlags.test(static_cast<size_t>(flag));
    stream.writeBoolList(flagList, Flagged);
    stream.writeInt(32, musicIntensity.getCurrentMusicId(), Plain);
    stream.writeFloat(musicIntensity.getVolume(), Plain);
    stream.writeInt(32, petStance, Plain);
    stream.writeInt(32, boundLevel, Plain);
}
