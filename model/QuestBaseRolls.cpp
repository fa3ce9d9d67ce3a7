// What a quest rolls again on each side from its seed (counts, rewards, cost, deadline), the
// levels it takes place on, the reward queries scaled by the giver's covenant and by distance,
// and the kill counting. Every draw is on random stream 3 in a fixed order: the server and every
// client must draw the same numbers.
#include "model/QuestBase.h"

#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "model/GameBase.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// setupFromDefinition seeds this stream once and then draws from it in sequence. Adding, removing
// or moving a draw changes the numbers that follow it, down to the deadline.
constexpr int32_t RollsQuestStream = 3;

int32_t rollsUniformInt(int32_t lo, int32_t hi)
{
    return g_randomSystem ? g_randomSystem->randomIntRange(lo, hi, RollsQuestStream) : lo;
}

float uniformFloat(float lo, float hi)
{
    return g_randomSystem ? g_randomSystem->randomFloatRange(lo, hi, RollsQuestStream) : lo;
}

float spawnChanceOf(const MonsterType* monster)
{
    // A missing monster counts as chance 0, which drops the count ranges to their floors: 2 to 2
    // in getCountRange, 1 to 1 in spawnChanceRange.
    return monster ? monster->getSpawnChance() : 0.0f;
}

// A count times a per-monster amount, held inside the 32-bit range.
int32_t scaledCount(int32_t perMonster, int32_t count)
{
    // Widened before the multiplication, as the product may not fit 32 bits: 100000 times 100000
    // is held at 2147483647 instead of overflowing.
    const int64_t product = static_cast<int64_t>(perMonster) * count;
    return static_cast<int32_t>(std::clamp<int64_t>(product, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The sum of two amounts, held inside the 32-bit range.
int32_t addClamped(int32_t a, int32_t b)
{
    // Rewards are added up over several targets, so the sum is formed in 64 bits and held at the
    // limit rather than wrapping to a negative reward.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

float xpMultiplierOf(int32_t rarity)
{
    // A rarity outside the table leaves the experience unscaled.
    if (!g_gameSettings || rarity < 0 || rarity >= MonsterRarity::Count)
        return 1.0f;
    return g_gameSettings->xpMultMonster[static_cast<size_t>(rarity)];
}

float averageMoney(int32_t level)
{
    // Without settings the average is 0, and so are the money rewards and costs derived from it.
    return g_gameSettings ? g_gameSettings->averageMoneyForLevel(level) : 0.0f;
}

bool worldGenerated()
{
    return g_worldServices && g_worldServices->isGenerated();
}
}

// ---- counts ----

void QuestBase::getCountRange(int32_t& lo, int32_t& hi) const
{
    // A fixed count wins over a range, and a range counts only if both ends are at least 1.
    // Callers must have checked definition, which is used here without a test.
    if (definition->count >= 1)
    {
        lo = hi = definition->count;
        return;
    }
    if (definition->minCount >= 1 && definition->maxCount >= 1)
    {
        lo = definition->minCount;
        hi = definition->maxCount;
        return;
    }
    // Counted from the monster's spawn chance, never below two.
    const float chance = spawnChanceOf(monsterType);
    // With multipliers 0.5 and 1.5, a chance of 20 gives 10 to 30. A chance of 90 gives 45 to 100,
    // because 135 is capped, and a chance of 2 gives 2 to 3, because the lower 1 is raised.
    lo = truncateToInt(definition->minCountMult * chance);
    if (lo <= 2)
        lo = 2;
    else if (lo >= 100)
        lo = 100;
    const int32_t h = truncateToInt(chance * definition->maxCountMult);
    // If the upper value is not above the lower one, both are equal, so the range handed to the
    // roll is never reversed.
    hi = h > lo ? std::min(h, 100) : lo;
}

void QuestBase::spawnChanceRange(const MonsterType* monster, int32_t& lo, int32_t& hi) const
{
    const float chance = spawnChanceOf(monster);
    // Unlike getCountRange this can go down to 1 and ignores the definition's count, minCount and
    // maxCount. Callers that honour a fixed count test it themselves.
    lo = std::clamp(truncateToInt(definition->minCountMult * chance), 1, 100);
    const int32_t h = truncateToInt(chance * definition->maxCountMult);
    hi = h > lo ? std::min(h, 100) : lo;
}

// ---- rewards ----

void QuestBase::addReward(int32_t count, int32_t rarity)
{
    // Each call makes two draws, experience first and money second. With 10 to 15 per monster and
    // a count of 4 the roll is between 40 and 60; a roll of 50 at a rarity multiplier of 2 adds
    // 100.
    const int32_t roll = rollsUniformInt(scaledCount(definition->xpMinRewardPerMonster, count),
                                    scaledCount(definition->xpMaxRewardPerMonster, count));
    // Adds to the field, so the caller zeroes both rewards before the first call.
    xpReward = addClamped(xpReward, truncateToInt(xpMultiplierOf(rarity) * static_cast<float>(roll)));
    const float money = averageMoney(level) * static_cast<float>(count);
    const float lo = money * definition->moneyRewardMinMultiplier;
    const float hi = money * definition->moneyRewardMaxMultiplier;
    moneyReward = addClamped(moneyReward, truncateToInt(uniformFloat(lo, hi)));
}

void QuestBase::rollRewards(int32_t rarity)
{
    // Starting from zero lets the set-up run again without piling rewards on top of the earlier
    // ones.
    xpReward = 0;
    moneyReward = 0;
    // Without targets, one roll covers the whole requiredCount. With targets, each has its own
    // roll by its own count and rarity, and the rarity argument is ignored. The counts must
    // therefore be set before this is called.
    if (targets.empty())
    {
        addReward(requiredCount, rarity);
        return;
    }
    for (const QuestTarget& target : targets)
        addReward(target.required, target.rarity);
}

// The count of an item quest and its rewards, assigned rather than added and without a rarity.
void QuestBase::rollItemCount(int32_t lo, int32_t hi)
{
    // The count is drawn first because both reward ranges are scaled by it; experience and money
    // follow.
    requiredCount = rollsUniformInt(lo, hi);
    xpReward = rollsUniformInt(scaledCount(definition->xpMinRewardPerMonster, requiredCount),
                          scaledCount(definition->xpMaxRewardPerMonster, requiredCount));
    const float money = averageMoney(level) * static_cast<float>(requiredCount);
    moneyReward = truncateToInt(
        uniformFloat(money * definition->moneyRewardMinMultiplier, money * definition->moneyRewardMaxMultiplier));
}

// ---- the set-up ----

void QuestBase::setupFromDefinition(bool /*restoring*/)
{
    // A quest that cannot be set up keeps its fields as they are and draws nothing.
    if (level == -1 || !definition || aborted || !g_randomSystem)
        return;
    // Restarting the stream from the quest's own seed makes a second run repeat the first,
    // whatever was drawn on the stream in between.
    g_randomSystem->setState(RollsQuestStream, seed);
    // Boss has no case in the switch below, so its rewards are rolled here, with requiredCount as
    // it already stands.
    if (questType == QuestType::Boss)
        rollRewards(BossRarity);

    int32_t lo = 0;
    int32_t hi = 0;
    switch (questType)
    {
    case QuestType::KillMonsters:
    case QuestType::Recruit:
    case QuestType::Uprising:
    case QuestType::Infestation:
    case QuestType::KillCovenantMember:
    {
        getCountRange(lo, hi);
        requiredCount = rollsUniformInt(lo, hi);
        // A missing (0) multiplier leaves the count alone, as 1 does: scaling by it would ask
        // for no kills at all.
        const float mult = definition->dungeonCountMult;
        // Rounding up keeps a small count from falling to nothing: 7 kills at 0.5 become 4, and 1
        // stays 1.
        if (mult != 1.0f && mult > 0.0f)
        {
            if (worldGenerated())
            {
                if (g_worldServices->isDungeonLevel(getFirstTargetLevel()))
                    requiredCount = ceilToInt(mult * static_cast<float>(requiredCount));
            }
            else
                pendingWorldSetup = true;
        }
        // Rolled after the dungeon scaling, so the rewards follow the scaled count.
        rollRewards(0);
        break;
    }
    case QuestType::WarAgainstBarbarians:
        // When there are no targets, the rewards are rolled for a single kill, and the real count
        // is drawn afterwards. Swapping the steps would multiply the reward by the count and
        // change the order of draws.
        requiredCount = 1;
        rollRewards(0);
        spawnChanceRange(monsterType, lo, hi);
        requiredCount = rollsUniformInt(lo, hi);
        break;
    case QuestType::UniqueMonsterSpotted:
    case QuestType::Assassin:
    case QuestType::IncomingObject:
    case QuestType::DestroyPlanet:
    case QuestType::GuardPlanet:
    case QuestType::GhostRevenge:
    case QuestType::Revenge:
        requiredCount = 1;
        rollRewards(MonsterRarity::Unique);
        break;
    case QuestType::ScoutLocation:
    case QuestType::MonsterScout:
    case QuestType::MonsterHunter:
    case QuestType::Renegade:
    case QuestType::Thief:
    case QuestType::RenegadeAttack:
        requiredCount = 1;
        rollRewards(0);
        break;
    case QuestType::KillMonsterGroup:
    case QuestType::Meeting:
        // Set before rollRewards, which reads required from each target. The rewards then come to
        // one kill per group member.
        for (QuestTarget& target : targets)
            target.required = 1;
        rollRewards(0);
        break;
    case QuestType::RescueNpc:
    case QuestType::Delivery:
    case QuestType::Escort:
    case QuestType::Kidnapping:
    case QuestType::NeededItem:
    case QuestType::Sabotage:
    case QuestType::Propaganda:
    {
        requiredCount = 1;
        rollRewards(0);
        const float money = averageMoney(level);
        // The cost is drawn after experience and money, from the average money at the quest's
        // level. It is not scaled by distance or covenant here.
        cost = truncateToInt(uniformFloat(money * definition->costMinMultiplier, money * definition->costMaxMultiplier));
        break;
    }
    case QuestType::Trigger:
        // A positive triggerSpawnedStartTime adds one to the goal: a count of 3 becomes 4.
        requiredCount = definition->count + (definition->triggerSpawnedStartTime > 0.0f ? 1 : 0);
        rollRewards(0);
        break;
    case QuestType::Siege:
        rollRewards(0);
        break;
    case QuestType::MonsterQuestItem:
    case QuestType::DeadlyPoison:
    case QuestType::Plague:
    case QuestType::Petrify:
    case QuestType::Illness:
        // A fixed count becomes a range with equal ends and still passes through the roll in
        // rollItemCount.
        if (definition->count >= 1)
            lo = hi = definition->count;
        else
            spawnChanceRange(monsterType, lo, hi);
        rollItemCount(lo, hi);
        break;
    case QuestType::LevelQuestItem:
    case QuestType::PoisonedSupply:
        if (definition->count >= 1)
            lo = hi = definition->count;
        else
        {
            // Taken from the definition as they are, with neither the spawn chance nor the 1 to
            // 100 limits applied.
            lo = definition->minCount;
            hi = definition->maxCount;
        }
        rollItemCount(lo, hi);
        break;
    case QuestType::ClearLevel:
        // Drawn before the rewards, which depend on it when the quest has no targets.
        requiredCount = rollsUniformInt(definition->minCount, definition->maxCount);
        rollRewards(0);
        break;
    case QuestType::MonsterQuest:
        if (!targets.empty())
        {
            spawnChanceRange(targets[0].monsterType, lo, hi);
            targets[0].required = rollsUniformInt(lo, hi);
        }
        // With nothing required, the second target adds no reward, and countKill never credits it
        // because killed is not below required. Its reward draws are still made in rollRewards.
        if (targets.size() > 1)
            targets[1].required = 0;
        rollRewards(0);
        break;
    case QuestType::TreasureMap:
    case QuestType::Evidence:
    case QuestType::TownAttack:
        // addReward is called directly with a count of 1, so neither requiredCount nor the targets
        // affect the reward. The fields are zeroed first because it adds.
        xpReward = 0;
        moneyReward = 0;
        addReward(1, 0);
        break;
    case QuestType::PlanetKnowledge:
    case QuestType::TechnologyKnowledge:
    case QuestType::Colonize:
    case QuestType::DestroyCovenant:
    case QuestType::ProtectCovenant:
    case QuestType::AllyCovenant:
    case QuestType::StartWar:
    case QuestType::StartAlliance:
    case QuestType::StopWar:
    case QuestType::PreventWinType:
    case QuestType::MostPowerfulCovenant:
    case QuestType::NotMostPowerfulCovenant:
    case QuestType::ActivateAllGates:
        // The goal is a single event, so the reward is that of one unit, whatever targets exist.
        requiredCount = 1;
        xpReward = 0;
        moneyReward = 0;
        addReward(1, 0);
        break;
    default:
        break;
    }

    // The time is the last draw. Without a maxTime there is no draw and the deadline is left
    // alone.
    if (definition->maxTime > 0.0f)
    {
        float duration = uniformFloat(definition->minTime, definition->maxTime);
        if (definition->useDifficultyTimeMult)
        {
            const GameBase* game = getGame();
            // With no game to ask, Average is assumed. The multiplier is applied after the draw,
            // so difficulty changes the duration but not the number drawn.
            const int32_t difficulty = game ? game->getDifficulty() : CovenantDifficultyLevel::Average;
            if (g_gameSettings && difficulty >= 0 && difficulty < CovenantDifficultyLevel::Count)
                duration *= g_gameSettings->difficultyTimeMult[static_cast<size_t>(difficulty)];
        }
        // The multipliers stack: 600 seconds at 1.5 for difficulty and 2 for world size become
        // 1800.
        if (definition->useWorldSizeTimeMult && worldGenerated())
            duration *= g_worldServices->getQuestTimeMult();
        // Counted from the quest's start and not from the present, so a set-up repeated later
        // arrives at the same deadline.
        deadline = startTime.addSeconds(duration);
    }
}

// ---- target levels ----

void QuestBase::resolveTargetLevels() const
{
    // -1 means unresolved. If the function leaves early, the getters see -1 and try again on the
    // next call, for instance once the world services exist.
    firstTargetLevel = -1;
    secondTargetLevel = -1;
    if (!definition || !definition->hasWorldLevel || !g_worldServices)
        return;
    const WorldServices& world = *g_worldServices;
    // Town quests use level 0 for both targets, ahead of any rule by quest type.
    if (definition->inTown)
    {
        firstTargetLevel = 0;
        secondTargetLevel = 0;
        return;
    }
    if (questType == QuestType::Escort)
    {
        // The escort's first level is picked for one monster level lower than its second. Both use
        // the same stored levelPick, so no new draw is made.
        firstTargetLevel =
            world.pickLevelForMonsterLevel(level - 1, levelPick, false, originLevel, definition->maxLevelsAway);
        secondTargetLevel =
            world.pickLevelForMonsterLevel(level, levelPick, false, originLevel, definition->maxLevelsAway);
        return;
    }
    if (questType == QuestType::Siege)
    {
        // The second level stays at -1, as it does for the remaining quests below.
        firstTargetLevel = 1;
        return;
    }
    // A fixed area takes precedence over the pick, and then levelBonus, aboveGroundOnly and
    // maxLevelsAway play no part.
    if (definition->defaultArea)
        firstTargetLevel = world.findLevelByAreaEntry(definition->defaultArea);
    else
        firstTargetLevel = world.pickLevelForMonsterLevel(level + definition->levelBonus, levelPick,
                                                          definition->aboveGroundOnly, originLevel,
                                                          definition->maxLevelsAway);
}

int32_t QuestBase::getFirstTargetLevel() const
{
    if (firstTargetLevel == -1)
        resolveTargetLevels();
    return firstTargetLevel;
}

int32_t QuestBase::getSecondTargetLevel() const
{
    // Tests the first level on purpose: the second is validly -1 for many quests, so testing it
    // would resolve the levels again on each call.
    if (firstTargetLevel == -1)
        resolveTargetLevels();
    return secondTargetLevel;
}

bool QuestBase::involvesLevel(int32_t levelIndex) const
{
    // Finished or failed quests no longer lay claim to a level.
    if (!isValid() || failed || completed)
        return false;
    const int32_t first = getFirstTargetLevel();
    if (first == -1 || questType == QuestType::Traps || questType == QuestType::WanderingVendor)
        return false;
    // secondTargetLevel can be read directly because getFirstTargetLevel above has already
    // resolved both.
    if (levelIndex == first || levelIndex == secondTargetLevel)
        return true;
    // These three types also involve the level where the quest was given.
    return (questType == QuestType::Delivery || questType == QuestType::Colonize ||
            questType == QuestType::NeededItem) &&
           levelIndex == originLevel;
}

// ---- reward queries ----

float QuestBase::distanceFactor(float bonus) const
{
    const int32_t first = getFirstTargetLevel();
    int32_t jumps = 0;
    // If either end is unknown the distance is 0, which makes the factor exactly 1.
    if (originLevel != -1 && first != -1 && g_worldServices)
        jumps = g_worldServices->jumpDistance(originLevel, first);
    const float b = bonus * static_cast<float>(jumps);
    // A negative bonus divides instead of subtracting, so the factor stays above zero at any
    // distance. Over 2 jumps, a bonus of 0.25 gives 1.5, and -0.25 gives 1 / 1.5, about 0.67.
    return b >= 0.0f ? 1.0f + b : 1.0f / (1.0f - b);
}

float QuestBase::leaderRatio() const
{
    const GameBase* game = getGame();
    // The ratio is queried through a non-const method, hence the cast. Without a game the ratio is
    // 1 and rewards stay unscaled.
    return game ? const_cast<GameBase*>(game)->getLeaderStrengthRatio(covenantIndex) : 1.0f;
}

int32_t QuestBase::getXpRewardFor(int32_t playerLevel) const
{
    if (!g_gameSettings)
        return 0;
    // The stored reward is not changed; the result is worked out for each player. 100 experience
    // at a level multiplier of 0.5 and a distance factor of 1.5 gives 75.
    const float mult = g_gameSettings->levelDifferenceMultiplier(level, playerLevel, true);
    return floorToInt(mult * static_cast<float>(xpReward) *
                      distanceFactor(g_gameSettings->questPerLevelDistanceXpBonus));
}

int32_t QuestBase::getMoneyReward(bool scaled) const
{
    if (!g_gameSettings)
        return moneyReward;
    // The unscaled form still applies the race-to-race multiplier, but neither the giver's
    // strength ratio nor the distance.
    if (!scaled)
        return floorToInt(static_cast<float>(moneyReward) * g_gameSettings->raceToRaceQuestMoneyRewardMult);
    return floorToInt(static_cast<float>(moneyReward) * leaderRatio() *
                      distanceFactor(g_gameSettings->questPerLevelDistanceMoneyBonus));
}

float QuestBase::getRelationReward() const
{
    if (!definition)
        return 0.0f;
    // Without settings the bonus is 0 and distance has no effect, while the strength ratio still
    // counts.
    const float bonus = g_gameSettings ? g_gameSettings->questPerLevelDistanceRelationBonus : 0.0f;
    return definition->relationReward * leaderRatio() * distanceFactor(bonus);
}

// ---- time ----

float QuestBase::getTimeLeft(const TimeSpan& now) const
{
    // A deadline that has been reached or passed gives 0, never a negative time.
    if (!TimeSpan::isGreater(deadline, now))
        return 0.0f;
    const TimeSpan left = now.difference(deadline);
    // Folded from days down to seconds in double and narrowed only at the end: 1 day, 2 hours, 3
    // minutes and 4 seconds make 93784.
    const double seconds =
        ((static_cast<double>(left.days) * 24.0 + left.hours) * 60.0 + left.minutes) * 60.0 + left.seconds;
    return static_cast<float>(seconds);
}

// ---- kills ----

bool QuestBase::countKill(const MonsterType* killed, int32_t levelIndex)
{
    if (failed || !killed || completed || !isAvailable() || !definition)
        return false;

    // On the target level a kill counts whatever the monster's type, except for inanimate
    // archetypes. Kills on other levels fall through to the checks below.
    if (questType == QuestType::ClearLevel && levelIndex == getFirstTargetLevel())
    {
        const MonsterArchetype* archetype = killed->getArchetype();
        if (archetype && archetype->inanimate)
            return false;
        addProgress(1);
        return true;
    }

    if (!targets.empty() && questType != QuestType::Meeting)
    {
        // A kill is credited to the first matching target that is not yet full, and to that one
        // alone. Two targets of the same type are thus filled one after the other. The type must
        // match exactly; a base type is not considered.
        for (QuestTarget& target : targets)
            if (target.monsterType == killed && target.killed < target.required)
            {
                ++target.killed;
                addProgress(1);
                return true;
            }
        return false;
    }

    const MonsterType* wanted = getMonsterType(0);
    // For a single wanted monster, a type directly based on it counts as well. Only one step of
    // base is followed.
    if (!wanted || (killed != wanted && killed->base != wanted))
        return false;

    switch (questType)
    {
    case QuestType::Uprising:
    case QuestType::WarAgainstBarbarians:
        // These two types count kills on their target level only, while KillMonsters and Recruit
        // below accept any level.
        if (levelIndex != getFirstTargetLevel())
            return false;
        addProgress(1);
        return true;
    case QuestType::KillMonsters:
    case QuestType::Recruit:
        addProgress(1);
        return true;
    case QuestType::MonsterQuest:
        if (targets.empty())
            return false;
        if (definition->specificLevel && levelIndex != getFirstTargetLevel())
            return false;
        if (targets[0].monsterType != killed || targets[0].killed >= targets[0].required)
            return false;
        ++targets[0].killed;
        return true;
    default:
        // UniqueMonsterSpotted, Boss, Assassin and the like count their goal elsewhere.
        return false;
    }
}
