// The server's frame: Game::update runs its steps in a fixed order (timers and delayed events,
// the players' surroundings and the levels, every entity and covenant, the quests, the town and
// the weather, taxes, the clock, victory and defeat, the calendar and the per-world lists).
#include "server/game/Game.h"

#include "core/Log.h"
#include "definitions/GameSettings.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace
{
// Seconds a victory must hold before the sector counts as won.
constexpr float VictoryHoldSeconds = 3.0f;
constexpr int32_t DaysPerYear = 360;
constexpr double HoursPerDay = 24.0;
}

void Game::update(float dt)
{
    // 1. Nothing moves while there is no first player.
    lastFrameTime = dt;
    if (!getPlayer(0))
        return;
    const GameSettings* settings = g_gameSettings;

    // 2-3. Timers, then the delayed events.
    for (RandomTimer& timer : timers)
        timer.update(dt);
    updateDelayedEvents(dt);

    // 4-5. Random quests begin once a player has left the town (or at once when the town is not
    // the first level); levels remember their visitors.
    if (!randomQuestsBegun && settings && !settings->townIsFirstLevel)
        randomQuestsBegun = true;
    for (size_t i = 0; i < players.size(); ++i)
    {
        const Player* player = players[i];
        if (!player)
            continue;
        const int32_t level = player->position.zone;
        if (!randomQuestsBegun && level != -1 && level != 0)
            randomQuestsBegun = true;
        if (LevelRecord* record = getLevelRecord(level))
            record->lastVisit = clock;
    }

    // 6-9. The players' surroundings, ambient projectiles, respawns and purges.
    populateAroundPlayers();
    spawnAmbientProjectiles();
    for (size_t i = 0; i < levelRecords.size(); ++i)
        updateLevelRespawns(static_cast<int32_t>(i), levelRecords[i], dt);
    purgeEntities(false, -1);

    // 10. Every entity that asks for it; by slot, since an update may add or remove entities.
    for (int32_t i = 0; i < EntityTableSize; ++i)
    {
        Entity* entity = entities[static_cast<size_t>(i)].entity;
        if (entity && entity->needsUpdate())
            entity->update(dt);
    }

    // 11-12. Covenants, quests, the town and the weather.
    for (size_t i = 0; i < covenants.size(); ++i)
        if (Covenant* covenant = covenants[i])
            covenant->update(dt);
    updateQuests(dt);
    updateNpcReactionLines(dt);
    updateWeather(dt);

    // 13. Taxes, once per period; the timer survives resets.
    RandomTimer& taxTimer = timers[GameTimer::Tax];
    if (!taxTimer.active || taxTimer.isExpired())
    {
        for (size_t i = 0; i < covenants.size(); ++i)
            if (Covenant* covenant = covenants[i])
                covenant->payUpkeep();
        // The period is fixed, so the timer is set without a random draw: the timer runs on
        // across worlds, and a draw here would move the play stream of the first world after
        // start-up but not of a later one made from the same seed.
        taxTimer.minTime = settings ? settings->taxPeriod : 0.0f;
        taxTimer.maxTime = taxTimer.minTime;
        taxTimer.active = true;
        taxTimer.duration = taxTimer.minTime;
        taxTimer.remaining = taxTimer.duration;
    }

    // 14. The clock.
    clock.seconds += dt;
    clock.normalize();

    // 15. Victory: held for three seconds, then won or awaiting confirmation. The hold time is
    // kept when the condition breaks.
    if (!gameOver && !allyHasWon)
    {
        bool holds = checkVictory(false);
        if (!holds && isAlliedVictoryAvailable())
        {
            const Covenant* first = getFirstPlayerCovenant();
            holds = first && getLeadingCovenant(true) == first;
        }
        if (holds)
        {
            if (victoryHoldTime < VictoryHoldSeconds && !winAwaitingConfirmation && !winConfirmed)
                victoryHoldTime += dt;
            else if (settings && settings->confirmWin && !winConfirmed)
            {
                winAwaitingConfirmation = true;
                if (!rewardsGiven)
                    announceSectorWin();
                giveWinRewards();
            }
            else
                winGame(true);
        }
    }

    // 16. Confirmation.
    if (isWinConfirmed())
    {
        timers[GameTimer::WinConfirmation].active = false;
        winAwaitingConfirmation = false;
        winConfirmed = true;
        winGame(true);
    }

    // 17. An ally leads an allied victory: the player chooses.
    if (!allyHasWon && !gameOver && isAlliedVictoryAvailable())
    {
        const Covenant* first = getFirstPlayerCovenant();
        if (getLeadingCovenant(true) != first)
            allyHasWon = true;
    }

    // 18. Defeat counts down while it holds and is never refilled.
    if (checkDefeat())
    {
        defeatHolds = true;
        if (!gameOver)
        {
            lossCountdown -= dt;
            if (lossCountdown <= 0.0f)
            {
                lossCountdown = 0.0f;
                loseGame(lossKind);
            }
        }
    }
    else
        defeatHolds = false;

    // 19. The calendar: 360 days of 24 hours.
    hours += static_cast<double>(settings ? settings->realToWorldTimeFactor : 0.0f) * static_cast<double>(dt) / 3600.0;
    if (hours > HoursPerDay)
    {
        ++day;
        hours -= HoursPerDay;
        if (day >= DaysPerYear)
            day = 0;
    }

    // 20. Banishments; finished cases leave the list.
    for (size_t i = 0; i < banishments.size(); ++i)
        checkBanishment(banishments[i], true);
    std::erase_if(banishments, [](const BanishmentRecord& record) { return record.finished; });

    // 21. Fights, searches and the debug count.
    updateNpcFights();
    updateItemSearches();
    logActiveActors();
}

bool Game::isWinConfirmed() const
{
    if (!winAwaitingConfirmation)
        return false;
    if (timers[GameTimer::WinConfirmation].isExpired())
        return true;
    if (!hasPlayers())
        return false;
    return std::all_of(players.begin(), players.end(),
                       [](const Player* player) { return !player || player->winConfirmed; });
}

void Game::logActiveActors()
{
    if (!activeActorsVariable.isReady(false) || activeActorsVariable.getInt() == 0)
        return;
    int32_t active = 0;
    for (const EntitySlot& slot : entities)
        if (const Actor* actor = dynamic_cast<const Actor*>(slot.entity); actor && actor->active)
            ++active;
    logPrint(LogNormal, "Active actors = %d\n", active);
}
