// The player's score beyond its kills: named bonuses shown over its ship, killing sprees counted
// over windows of game time, and what the end of a sector writes into its records and score.
#include "server/player/Player.h"

#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/CombatSystem.h"
#include "server/game/Game.h"
#include "server/objects/Chest.h"
#include "server/objects/Item.h"
#include "world/World.h"

#include <cmath>

namespace
{
constexpr const char* BonusSound = "Sounds/Items/uniqueSpawn.ogg";
constexpr float BonusSoundRange = 100.0f;

// The Game's victory kinds that count a win of their own kind; the kind is the counter.
constexpr int32_t kindedWins[] = {CharacterFunStat::GamesWonDiplomatic, CharacterFunStat::GamesWonMilitary,
                                  CharacterFunStat::GamesWonEconomic, CharacterFunStat::GamesWonFear,
                                  CharacterFunStat::GamesWonLegend};

// The differences are taken in double, so subtracting the parts cannot overflow. Parts may be
// negative and balance out: from day 0 23:59:50 to day 1 00:00:05 gives 1440 - 1380 - 59 = 1
// minute, then 60 - 45 = 15 seconds.
float elapsedSeconds(const TimeSpan& from, const TimeSpan& to)
{
    const double minutes = (double(to.days) - from.days) * 1440.0 + (double(to.hours) - from.hours) * 60.0 +
                           (double(to.minutes) - from.minutes);
    return static_cast<float>(minutes * 60.0 + (double(to.seconds) - from.seconds));
}

// A monster's spree key: the entry of its type, or of the ordinary type it is a version of.
const DatabaseEntry* monsterKillKey(const Actor& actor)
{
    const MonsterType* type = actor.monsterType;
    if (!type)
        return nullptr;
    // If the named base type is not found, the version's own entry serves as the key. An actor
    // without a type yields null, which updateSpree refuses, so such kills count towards no spree.
    if (!type->baseMonsterTypeName.empty() && g_gameSettings)
        if (const MonsterType* base = g_gameSettings->findMonsterType(type->baseMonsterTypeName))
            return base->entry;
    return type->entry;
}

// No living monster is left in the Game: no actor of no covenant that is no NPC stands and can be
// targeted.
bool allMonstersKilled(const Game& game)
{
    // The scan covers the whole entity table and stops at the first monster still standing. A
    // table without monsters counts as all killed.
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
    {
        const auto* actor = dynamic_cast<const Actor*>(game.getEntity(number));
        if (actor && !actor->isNpc() && !actor->getCovenant() && actor->isAlive() && actor->isTargetable())
            return false;
    }
    return true;
}

void multiplyScore(IntArray& stats, float multiplier)
{
    if (multiplier == 1.0f)
        return;
    // The product is rounded down, so 101 times 1.5 becomes 151. It is clamped before the cast
    // because converting a double outside the int32 range is undefined.
    const double scaled = std::floor(double(stats.get(CharacterStat::Score)) * multiplier);
    stats.set(CharacterStat::Score, static_cast<int32_t>(std::clamp(scaled, double(INT32_MIN), double(INT32_MAX))));
}
}

// ---------------------------------------------------------------------------------------------
// Bonuses

void Player::awardBonus(const std::string& prefix, const std::string& name, int32_t score)
{
    // Bonuses below 1 do nothing at all: no text, no sound and no count. Otherwise the player's
    // own score, the sharing through the Game and the client's text all use the same amount, while
    // BonusScores counts bonuses, not their points.
    if (score < 1)
        return;
    const std::string text =
        makeLocKey(name, "%s %s", formatIntWithSeparators(score).c_str(), prefix.c_str());
    sendCommand(formatString("dmg %d %s", entityNumber, text.c_str()));
    stats.addClamped(CharacterStat::Score, score, -1);
    if (g_game)
        g_game->shareScore(this, score);
    addFunStat(CharacterFunStat::BonusScores, 1);
    playSound(BonusSound, BonusSoundRange, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Sprees

void Player::checkKillSprees(const Entity* killed)
{
    const GameSettings& s = currentSettings();
    const TimeSpan now = g_game ? g_game->clock : TimeSpan();
    if (const auto* actor = dynamic_cast<const Actor*>(killed))
    {
        const DatabaseEntry* key = monsterKillKey(*actor);
        // Each bonus has its own tracker, so one kill can complete several sprees at once. A score
        // setting of 0 switches a bonus off before updateSpree is reached, so its tracker is not
        // fed either.
        if (s.bonusKillingSpreeScore > 0 &&
            updateSpree(key, now, s.bonusKillingSpreeTime, s.bonusKillingSpreeCount, false, KillingSpree))
        {
            // The courage bonus replaces the killing spree's when the player's health is below the
            // threshold; the two are never paid for the same spree. It depends on the killing
            // spree's window and count, and so on that bonus being enabled.
            if (s.bonusCourageSpreeScore > 0 && health < s.bonusCourageSpreeHealth)
                awardBonus(std::string(), "BonusCourageSpree", s.bonusCourageSpreeScore);
            else
                awardBonus(std::string(), "BonusKillingSpree", s.bonusKillingSpreeScore);
        }
        if (s.bonusSpecificKillingSpreeScore > 0 &&
            updateSpree(key, now, s.bonusSpecificKillingSpreeTime, s.bonusSpecificKillingSpreeCount, true,
                        SpecificKillingSpree))
            awardBonus(actor->monsterType && actor->monsterType->entry ? actor->monsterType->entry->getString("Name")
                                                                       : std::string(),
                       "BonusSpecificKillingSpree", s.bonusSpecificKillingSpreeScore);
        if (s.bonusMassacreScore > 0 &&
            updateSpree(key, now, s.bonusMassacreTime, s.bonusMassacreCount, false, Massacre))
            awardBonus(std::string(), "BonusMassacre", s.bonusMassacreScore);
        return;
    }
    // Objects count only if they are chests, keyed by their own entry. Actor kills have returned
    // before this point.
    if (dynamic_cast<const Chest*>(killed) && s.bonusObjectKillingSpreeScore > 0 &&
        updateSpree(killed->getEntry(), now, s.bonusObjectKillingSpreeTime, s.bonusObjectKillingSpreeCount, false,
                    ObjectKillingSpree))
        awardBonus(std::string(), "BonusObjectKillingSpree", s.bonusObjectKillingSpreeScore);
}

bool Player::updateSpree(const DatabaseEntry* key, const TimeSpan& now, float window, int32_t count, bool specific,
                         int32_t tracker)
{
    if (!key || tracker < 0 || tracker >= SpreeTrackerCount)
        return false;
    std::vector<SpreeEntry>& kills = spreeTrackers[static_cast<size_t>(tracker)];
    // The new kill is added before the old ones are dropped, so it counts towards its own spree.
    // Entries are therefore in order of time, and the loop can stop at the first one inside the
    // window. With a window of 5, kills at 0 and 3 and a new one at 7, the first is 7 seconds old
    // and goes, leaving two.
    kills.push_back({key, now});
    size_t first = 0;
    while (first < kills.size() && elapsedSeconds(kills[first].time, now) > window)
        ++first;
    if (specific)
        while (first < kills.size() && kills[first].key != key)
            ++first;
    kills.erase(kills.begin(), kills.begin() + static_cast<std::ptrdiff_t>(first));
    if (static_cast<int32_t>(kills.size()) < count)
        return false;
    // Starting over keeps one run of kills from paying again with each further kill: with a count
    // of 3, the third kill pays and the next bonus needs three more.
    kills.clear();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The end of a sector

void Player::onGameWon(bool fullWin)
{
    onSectorEnd(fullWin);
}

void Player::onGameLost()
{
    onSectorLost();
}

// The order is deliberate for the score: quest rewards come first, then the multipliers one after
// another, each working on the result of the one before. A score of 1000 becomes 1500 at 1.5 and
// then 750 at 0.5.
void Player::onSectorEnd(bool ownVictory)
{
    addFunStat(ownVictory ? CharacterFunStat::GamesWon : CharacterFunStat::GamesPartiallyWon, 1);
    Game* game = g_game;
    // The win by kind is counted on a partial victory as well, since ownVictory only chooses the
    // counter above.
    if (game)
        for (int32_t counter : kindedWins)
            if (game->victoryKind == counter)
                addFunStat(counter, 1);

    const GameSettings& s = currentSettings();
    if (game && s.shouldSolveAllQuestsOnWin)
        for (int32_t id = 0; id < game->getQuestListSize(); ++id)
        {
            Quest* quest = game->getQuest(id);
            const int32_t slot = quest ? findQuestSlot(quest->questId) : -1;
            if (slot < 0)
                continue;
            // Completion is judged by the player's own copy in its slot, while the rewards are
            // given by the Game's quest. Quests the player does not hold are passed over.
            const Quest& copy = *questSlots[static_cast<size_t>(slot)];
            if (!copy.completed || copy.failed)
                continue;
            quest->giveRewards(this);
            game->finishSolvedQuest(this, quest->questId);
        }

    const DatabaseEntry* sector = g_world ? g_world->getDefinition() : nullptr;
    if (game)
    {
        if (sector)
        {
            std::vector<std::string> names;
            sector->getStringList("UnlockOnWin", names, true, false);
            // The sector's unlocks join those that onTriggerFired collected during play, and the
            // loop below sends the whole list to this player.
            game->unlocks.insert(game->unlocks.end(), names.begin(), names.end());
        }
        for (const std::string& unlock : game->unlocks)
            sendCommand(formatString("unlock %s", unlock.c_str()));
    }

    if (game && g_world)
        multiplyScore(stats, g_world->timeScoreMultiplier(game->clock));
    const int32_t deaths = funStats.get(CharacterFunStat::Deaths);
    // The number of deaths is the index: no deaths uses entry 0, and a count beyond the end of the
    // list leaves the score unchanged.
    if (deaths >= 0 && deaths < static_cast<int32_t>(s.deathScoreMultList.size()))
        multiplyScore(stats, s.deathScoreMultList[static_cast<size_t>(deaths)]);
    // The raid counter DestroyedByMonsters keeps counting; the sweep has its own record.
    killedAllMonsters = game && allMonstersKilled(*game);
    if (killedAllMonsters)
        multiplyScore(stats, s.killAllMonstersScoreMult);
    // The comparison is >=, so a sector with NumSecrets of 0 grants this multiplier to a player
    // who found none.
    if (sector && getStat(CharacterStat::SecretsFound) >= sector->getInt("NumSecrets"))
        multiplyScore(stats, s.foundAllSecretsScoreMult);
}

void Player::onSectorLost()
{
    addFunStat(CharacterFunStat::GamesLost, 1);
    // Only a living player with this flag dies with the lost sector. Health is set to 0 before
    // handleKill, which gets the player as both of its entities.
    if (hasFlag(PlayerFlag::HonourableDeath) && maxHealth > 0 && health > 0)
    {
        health = 0;
        if (g_combatSystem)
            g_combatSystem->handleKill(this, this, false, nullptr);
    }
}

void Player::onTriggerFired(const std::string& unlockName)
{
    if (g_game)
        g_game->unlocks.push_back(unlockName);
}

void Player::recordItemStatistics(const Item* item)
{
    // Only a usable weapon with limited uses that works without being equipped is counted;
    // everything else leaves the records alone.
    if (!item || !item->canBeUsed || !item->weapon || item->infiniteUses || item->mustBeEquippedToUse)
        return;
    addFunStat(CharacterFunStat::DoomsdayWeaponsUsed, 1);
    if (!g_game)
        return;
    const GameSettings& s = currentSettings();
    // Fear and legend points belong to the Game, not to the player, so they need a running one,
    // while the player's own counter above does not.
    g_game->fearPoints += s.fearChangeDoomsdayWeaponUsed;
    g_game->legendPoints += s.legendChangeDoomsdayWeaponUsed;
}
