// The ship's endurance on every tick: stamina spent while it moves under attack and regained after
// a pause, hunger that grows in hunger mode until the player starves, and the penalties of a power
// load above the ship's capacity. Each turns into status effects from the database; what they do
// is theirs.
#include "core/Database.h"
#include "core/RandomSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "server/creatures/StatusEffect.h"
#include "server/game/Game.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
// The range within which attackers count as attacking the moving ship.
constexpr float StaminaAttackRange = 300.0f;

constexpr const char* NoStaminaEffect = "StatusEffectNoStamina";
constexpr const char* StarvingEffect = "StatusEffectStarving";
constexpr const char* OverloadEffect = "StatusEffectOverloadPenalty";

int32_t roundRandomly(float amount)
{
    return g_randomSystem ? g_randomSystem->roundRandomly(amount) : static_cast<int32_t>(amount);
}
}

void Player::restartStaminaDelay()
{
    const CharacterClass* characterClass = getCharacterClass();
    const float delay = characterClass ? characterClass->getValues().staminaPauseTime : 0.0f;
    staminaDelay.minTime = staminaDelay.maxTime = delay;
    staminaDelay.duration = staminaDelay.remaining = delay;
    staminaDelay.active = true;
}

void Player::updateStamina(float seconds)
{
    const CharacterClass* characterClass = getCharacterClass();
    if (!g_gameSettings || !g_gameSettings->useStamina || !characterClass)
        return;
    const CharacterClassValues& values = characterClass->getValues();
    if (moving && isUnderAttack(false, false, true, StaminaAttackRange, false))
    {
        stats.subtractClamped(CharacterStat::Stamina, roundRandomly(values.staminaDrain * seconds), 0);
        restartStaminaDelay();
    }
    // Every tick at 0, not only the first: the effect's own stacking rule keeps one.
    if (stats.get(CharacterStat::Stamina) == 0)
        addStatusEffectByName(NoStaminaEffect, this, 1, 0);
    if (staminaDelay.active && staminaDelay.remaining > 0.0f)
        return;
    stats.addClamped(CharacterStat::Stamina, roundRandomly(values.staminaRegen * seconds),
                     std::max(0, stats.get(CharacterStat::MaxStamina)));
}

void Player::updateHunger(float seconds)
{
    if (!hasFlag(PlayerFlag::Hunger) || !g_gameSettings)
        return;
    const int32_t maxHunger = g_gameSettings->maxHunger;
    const bool wasStarving = stats.get(CharacterStat::Hunger) >= maxHunger;
    stats.set(CharacterStat::Hunger,
              stats.get(CharacterStat::Hunger) + roundRandomly(g_gameSettings->hungerPerSecond * seconds));
    if (stats.get(CharacterStat::Hunger) < maxHunger)
        return;
    addStatusEffectByName(StarvingEffect, this, 1, 0);
    if (!wasStarving)
        sendCommand(Game::buildMessageLine(MessageType::Personal, "$$PlayerStarving$$", 1, 0, -1, -1));
}

void Player::updateOverloadPenalty()
{
    const int32_t capacity = stats.get(CharacterStat::MaxPowerLoad);
    const int32_t load = stats.get(CharacterStat::PowerLoad);
    if (capacity == 0 || !g_gameSettings || !g_database)
        return;
    const float step = g_gameSettings->powerOverloadPenaltyPercent;
    DatabaseEntry* effect = g_database->findEntry(OverloadEffect);
    if (!effect || step <= 0.0f)
        return;
    // Ended penalties linger in the list until the next pass of the effects: only live ones count.
    const auto& effects = getStatusEffectList();
    const auto have = static_cast<int32_t>(std::count_if(
        effects.begin(), effects.end(), [effect](const std::unique_ptr<StatusEffect>& one) {
            return !one->ended && one->getEntry() == effect;
        }));
    int32_t want = 0;
    if (capacity < load)
    {
        const float over = static_cast<float>(load) / static_cast<float>(capacity) - 1.0f;
        want = std::min(static_cast<int32_t>(std::ceil(over / step)), g_gameSettings->powerOverloadMaxPenalties);
    }
    for (int32_t added = have; added < want; ++added)
        addStatusEffect(effect, this, 1, 0);
    for (int32_t ended = want; ended < have; ++ended)
        endStatusEffect(effect, false);
}
