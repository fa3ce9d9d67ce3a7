// A creature's experience and reputation: awards scaled by their kind and the level difference,
// the death penalty's experience debt, level-ups with their attribute gains up to the level cap,
// and reputation levels won and lost.
#include "server/creatures/Sentient.h"

#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"

#include <algorithm>
#include <cmath>

namespace
{
// The floating-text font of experience gains.
constexpr int32_t ExperienceFont = 6;
// Lifetime handed to the timed attachment that levelUp puts on the creature's helmet tag.
constexpr float LevelUpModelSeconds = 2.0f;

// The settings multiplier of an ExperienceKind; 1 for the kinds without one.
float experienceKindMultiplier(int32_t kind)
{
    const GameSettings& s = currentSettings();
    switch (kind)
    {
    case ExperienceKind::SecretDiscovery:
        return s.secretDiscoveryXpMult;
    case ExperienceKind::LevelDiscovery:
        return s.levelDiscoveryXpMult;
    case ExperienceKind::PlanetDiscovery:
        return s.planetDiscoveryXpMult;
    case ExperienceKind::PickLock:
        return s.pickLockXpMult;
    case ExperienceKind::DisarmedTrap:
        return s.disarmedTrapXpMult;
    case ExperienceKind::LevelCleared:
        return s.levelClearedXpMult;
    case ExperienceKind::LegendWin:
        return s.legendWinXpMult;
    default:
        return 1.0f;
    }
}

// Narrows a 64-bit sum back to a stat's 32 bits by clamping, so 3000000000 becomes 2147483647
// instead of wrapping to a negative number.
int32_t toInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
}

// ---------------------------------------------------------------------------------------------
// Experience

int32_t Sentient::awardExperience(int32_t sourceLevel, int32_t kind, float amount)
{
    // Leaving here, before payXpDebt, means that a creature barred from experience pays off no
    // debt and earns its covenant nothing.
    if (!canGainXp())
        return 0;
    amount *= experienceKindMultiplier(kind);
    const int32_t level = getStat(CharacterStat::Level);
    const float difference = currentSettings().levelDifferenceMultiplier(sourceLevel, level, true);
    // An amount of 1 is worth 100 points at a multiplier of 1. The base is rounded down and the
    // share up: amount 0.5 gives 50, and a share factor of 0.75 turns that into 37.5, so 38.
    const int32_t base = floorToInt(difference * 100.0f * amount);
    const int32_t shared = ceilToInt(static_cast<float>(base) * getXpShareFactor());
    const float modified = g_game ? g_game->getModifiedValue(position.zone, static_cast<float>(shared),
                                                             ModifiedChanceType::Experience)
                                  : static_cast<float>(shared);
    const int32_t granted = floorToInt(modified);

    // payXpDebt lowers the debt stat as a side effect, so it must run just once per award. The sum
    // is 64-bit because two large 32-bit values could overflow.
    int64_t xp = int64_t(getStat(CharacterStat::Xp)) + payXpDebt(granted);
    int64_t needed = getStat(CharacterStat::XpNeeded);
    // A creature already at the cap stops one point short of the next level, so the loop below
    // doesn't run for it.
    if (xp >= needed && getStat(CharacterStat::Level) >= LevelCap)
        xp = needed - 1;
    // A table that asks for no experience has no levels to give.
    while (xp >= needed && needed >= 1)
    {
        // Reached when a level gained in this same loop hit the cap. The remainder is kept: 2500
        // points against 1000 needed leave 500.
        if (getStat(CharacterStat::Level) >= LevelCap)
        {
            xp %= needed;
            break;
        }
        // The price of the level being left is taken off before levelUp, because XpNeeded is read
        // again afterwards for the new level. With 1500 points and 1000 needed, 500 carry over.
        xp -= needed;
        levelUp(false);
        needed = getStat(CharacterStat::XpNeeded);
    }
    stats.set(CharacterStat::Xp, toInt(xp));

    if (Covenant* covenant = getCovenant())
    {
        // The covenant, the floating text and the return value all use the full grant, not the
        // smaller amount left after paying debt.
        covenant->addInfluenceFromXp(sourceLevel, kind, granted);
        covenant->recordAdventureXp(this, granted);
    }
    // An award that rounds down to nothing shows no text. The inner format builds the font code
    // "^f006" from ExperienceFont.
    if (granted >= 1)
        sendCommand(formatString("dmg %d %s+%s$$xp$$", entityNumber,
                                 formatString("%c%c%03d", '^', 'f', ExperienceFont).c_str(),
                                 formatIntWithSeparators(granted).c_str()));
    return granted;
}

// Returns how much the debt really rose, which is less than the penalty when the ceiling cuts it.
int32_t Sentient::addXpDebt()
{
    const float fraction = g_game ? g_game->getTunables().xpDebtPerDeath : 0.0f;
    const int32_t needed = getStat(CharacterStat::XpNeeded);
    const int32_t debt = getStat(CharacterStat::XpDebt);
    const int64_t added = ceilToInt(fraction * static_cast<float>(needed));
    // The debt stops at the experience needed for the level: at 1000 needed and a fraction of
    // 0.25, a debt of 900 rises to 1000 and the method returns 100.
    const int32_t newDebt = toInt(std::min<int64_t>(int64_t(debt) + added, needed));
    // A debt already above that ceiling, for example after XpNeeded fell, stays as it is instead
    // of shrinking through a death.
    stats.set(CharacterStat::XpDebt, std::max(newDebt, debt));
    return getStat(CharacterStat::XpDebt) - debt;
}

// Returns the part of an award that counts as experience and lowers the debt by the award, down to
// zero.
int32_t Sentient::payXpDebt(int32_t award)
{
    const int32_t debt = getStat(CharacterStat::XpDebt);
    if (debt <= 0)
        return award;
    // While in debt only half of an award counts; the other half pays the debt off.
    if (award < debt)
    {
        // An award of 30 against a debt of 100 leaves 70 owed and returns 15.
        stats.set(CharacterStat::XpDebt, debt - award);
        return ceilToInt(static_cast<float>(award) * 0.5f);
    }
    stats.set(CharacterStat::XpDebt, 0);
    // What exceeds the debt counts in full, the part that covered it by half: 250 against 100
    // gives 150 + 50 = 200.
    return toInt(int64_t(award) - debt + ceilToInt(static_cast<float>(debt) * 0.5f));
}

// Lowers the debt outside an award, so no experience is converted as in payXpDebt.
void Sentient::reduceXpDebt(int32_t amount)
{
    stats.subtractClamped(CharacterStat::XpDebt, amount, 0);
}

// Returns false, with nothing changed, at the level cap. A quiet level-up skips updateStats, so
// the refill below then uses the maximums from before the gains.
bool Sentient::levelUp(bool quiet)
{
    const int32_t level = getStat(CharacterStat::Level);
    if (level >= LevelCap)
        return false;
    stats.set(CharacterStat::Level, level + 1);
    if (characterClass)
    {
        const CharacterClassValues& c = characterClass->getValues();
        // The five attributes a level raises; the captain rating is not among them.
        const int32_t gains[] = {c.strengthPerLevel, c.dexterityPerLevel, c.vitalityPerLevel,
                                 c.intelligencePerLevel, c.spiritPerLevel};
        // The index links gains to the stats from BaseStrength on, so both must keep the same
        // order.
        for (int32_t a = 0; a < 5; ++a)
        {
            if (gains[a] == 0)
                continue;
            // A database without the "Max" key of an attribute sets no limit.
            const int32_t cap = currentSettings().getMaxBaseAttribute(a);
            stats.addClamped(CharacterStat::BaseStrength + a, gains[a], cap > 0 ? cap : -1);
        }
    }
    // Must come before the refill, which copies the maximums that belong to the new level.
    if (!quiet)
        updateStats(false);
    // A dead creature is not revived by a level-up; one without health at all still gets its
    // shields filled.
    if (maxHealth < 1 || health > 0)
    {
        health = maxHealth;
        if (characterClass && characterClass->getValues().maxPowerOnLevelUp)
            stats.set(CharacterStat::Power, getStat(CharacterStat::MaxPower));
        stats.set(CharacterStat::Shields, getStat(CharacterStat::MaxShields));
    }
    if (getCovenant() && g_gameSettings)
        Entity::createTimedAttachment(g_gameSettings->modelNameLevelUp, "tag_helmet", this, LevelUpModelSeconds);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reputation

int32_t Sentient::awardReputation(int32_t amount, int32_t sourceLevel)
{
    const GameSettings& s = currentSettings();
    // The source's level goes first and the creature's own second; loseReputation passes them the
    // other way round.
    const int32_t gained = floorToInt(s.levelDifferenceMultiplier(sourceLevel, getStat(CharacterStat::Level), true) *
                                      static_cast<float>(amount));
    int64_t points = int64_t(getStat(CharacterStat::ReputationPoints)) + gained;
    int64_t needed = getStat(CharacterStat::ReputationPointsNeeded);
    if (points >= needed && getStat(CharacterStat::ReputationLevel) == s.maxReputationLevel)
        points = needed - 1;
    while (points >= needed && needed >= 1)
    {
        if (getStat(CharacterStat::ReputationLevel) >= s.maxReputationLevel)
        {
            points %= needed;
            break;
        }
        // updateStats replaces the points needed, so the old threshold is saved and subtracted.
        // With 250 points, 100 needed and then 200, one level is gained and 150 points remain.
        const int64_t inForce = needed;
        stats.add(CharacterStat::ReputationLevel, 1);
        updateStats(false);
        reputationLevelUp();
        needed = getStat(CharacterStat::ReputationPointsNeeded);
        points -= inForce;
    }
    stats.set(CharacterStat::ReputationPoints, toInt(points));
    return gained;
}

// Takes points and, where the settings allow it, levels. The return value is the computed loss,
// even when the points were stopped at zero.
int32_t Sentient::loseReputation(int32_t amount, int32_t sourceLevel)
{
    const GameSettings& s = currentSettings();
    const int32_t lost = floorToInt(s.levelDifferenceMultiplier(getStat(CharacterStat::Level), sourceLevel, true) *
                                    static_cast<float>(amount));
    int64_t points = int64_t(getStat(CharacterStat::ReputationPoints)) - lost;
    while (points < 0)
    {
        // Each step down borrows the lower level's threshold, read after updateStats: 20 points
        // less 50 make -30, and a lower level needing 100 leaves 70. At level 0, or when levels
        // can't be lost, the points end at 0.
        if (s.canLoseReputationLevel && getStat(CharacterStat::ReputationLevel) > 0)
        {
            stats.add(CharacterStat::ReputationLevel, -1);
            updateStats(false);
            points += getStat(CharacterStat::ReputationPointsNeeded);
        }
        else
            points = 0;
    }
    stats.set(CharacterStat::ReputationPoints, toInt(points));
    return lost;
}
