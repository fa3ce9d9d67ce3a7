// Victory and defeat: the conditions the world's settings switch on, the end of a game as won or
// lost with its announcements, the answer to an ally's victory, and the covenant scores (the
// weakest covenant, the average power) that the tests and the diplomacy rules use.
#include "server/game/Game.h"

#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>

namespace
{
// These kinds are handed to each quest's preventsWin through isWinTypePreventedByQuest, and
// checkDefeat stores the first three in lossKind. Their values must therefore agree with whatever
// else reads those two.
constexpr int32_t KindDiplomatic = 38;
constexpr int32_t KindMilitary = 39;
constexpr int32_t KindEconomic = 40;
constexpr int32_t KindFear = 41;
constexpr int32_t KindLegend = 42;

// A quest that is neither failed nor complete.
bool victoryIsUnfinished(const Quest* quest)
{
    // Null is accepted and counts as finished, so loops over the quest table can pass its empty
    // entries straight in.
    return quest && quest->isValid() && !quest->failed && !quest->completed;
}

// Without a world the multiplier is 1, which leaves the point targets unscaled.
float sectionMinLevelsMult()
{
    return g_world ? g_world->getSectionMinLevelsMult() : 1.0f;
}

int32_t lowestMonsterLevel()
{
    return g_world ? g_world->getLowestMonsterLevel() : 1;
}

// Gives "s" for 0, 2 or 3 and nothing for 1, and nothing at all in a language whose texts don't
// form plurals that way.
std::string pluralEnding(int32_t count)
{
    return g_localizationSystem && g_localizationSystem->addsPluralEnding() && count != 1 ? "s" : "";
}
}

// ---------------------------------------------------------------------------------------------
// Quests that hold a victory back

bool Game::isWinPreventedByQuest() const
{
    // A single unfinished quest with this mark holds back all kinds of victory, since checkVictory
    // stops on it before testing any condition. The test below is narrower and blocks one kind.
    for (const Quest* quest : quests)
        if (victoryIsUnfinished(quest) && quest->definition && quest->definition->preventsWin)
            return true;
    return false;
}

bool Game::isWinTypePreventedByQuest(int32_t winKind) const
{
    // Asks the quest object itself and not its definition, so the answer can differ by kind of
    // victory for the same quest.
    for (const Quest* quest : quests)
        if (victoryIsUnfinished(quest) && quest->preventsWin(winKind))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// The single conditions

bool Game::isAllCovenantsAllied() const
{
    if (!g_gameSettings || !g_gameSettings->winConditionAllCovenantsAllied || isWinTypePreventedByQuest(KindDiplomatic))
        return false;
    // With one survivor or none there is no general alliance to speak of. The case of exactly one
    // belongs to isAlliedWithWinningCovenant, so the two conditions can't both hold.
    if (countSurvivingCovenants(false) <= 1)
        return false;
    for (Covenant* covenant : covenants)
    {
        if (!covenant || covenant->eliminated || covenant->isPlayerCovenant())
            continue;
        // The inner loop doesn't skip the player's covenant, so the computer covenants must be
        // allied with it as well as with each other. With A, B and the player's P, the pairs A-B,
        // A-P, B-A and B-P are all tested, and one without an alliance fails the condition.
        for (const Covenant* other : covenants)
            if (other && other != covenant && !other->eliminated &&
                covenant->getTreaty(other->covenantIndex) != CovenantTreaty::Alliance)
                return false;
    }
    return true;
}

bool Game::isAlliedWithWinningCovenant() const
{
    if (!g_gameSettings || !g_gameSettings->winConditionAlliedWithWinningCovenant)
        return false;
    // Exactly one survivor is what makes a covenant the winning one; the treaty test below then
    // decides whether its victory is shared.
    if (countSurvivingCovenants(false) != 1 || isWinTypePreventedByQuest(KindMilitary))
        return false;
    const Covenant* own = getPlayerCovenant();
    if (!own)
        return false;
    for (Covenant* covenant : covenants)
        if (covenant && !covenant->eliminated && !covenant->isPlayerCovenant() &&
            covenant->getTreaty(own->covenantIndex) != CovenantTreaty::Alliance)
            return false;
    return true;
}

bool Game::isEconomicVictory() const
{
    if (!g_gameSettings || !g_gameSettings->winConditionEconomicPoints || isWinTypePreventedByQuest(KindEconomic))
        return false;
    // Reaching the target exactly is enough. This target grows out of both the lowest monster
    // level and the section multiplier, while the fear and legend targets use the multiplier
    // alone.
    return economicPoints >= g_gameSettings->economicPointsForWin(lowestMonsterLevel(), sectionMinLevelsMult());
}

bool Game::isFearVictory() const
{
    if (!g_gameSettings || !g_gameSettings->winConditionFearPoints || isWinTypePreventedByQuest(KindFear))
        return false;
    return fearPoints >= g_gameSettings->fearPointsForWin(sectionMinLevelsMult());
}

bool Game::isLegendVictory() const
{
    if (!g_gameSettings || !g_gameSettings->winConditionLegendPoints || isWinTypePreventedByQuest(KindLegend))
        return false;
    return legendPoints >= g_gameSettings->legendPointsForWin(sectionMinLevelsMult());
}

bool Game::isAllCovenantsEnemies() const
{
    if (!g_gameSettings || !g_gameSettings->loseConditionAllCovenantsEnemies)
        return false;
    // Takes the covenant from the local player, so without a local player, or with one who has no
    // covenant, this loss can't occur.
    const Player* local = getLocalPlayer();
    const Covenant* own = local ? local->getCovenant() : nullptr;
    if (!own)
        return false;
    // A single surviving covenant with any treaty other than war is enough to avert the loss.
    for (Covenant* covenant : covenants)
        if (covenant && !covenant->eliminated && !covenant->isPlayerCovenant() &&
            covenant->getTreaty(own->covenantIndex) != CovenantTreaty::War)
            return false;
    return true;
}

bool Game::isWinningCovenantNotAlly() const
{
    // Uses the same count of one as isAlliedWithWinningCovenant, so the same event ends as a win
    // or a loss depending on the treaty.
    if (!g_gameSettings || !g_gameSettings->loseConditionWinningCovenantNotAlly || countSurvivingCovenants(false) != 1)
        return false;
    const Covenant* own = getPlayerCovenant();
    // The first surviving covenant that isn't the player's settles the answer. Having no covenant
    // of one's own counts as not being allied, whereas the matching win test simply says no.
    for (Covenant* covenant : covenants)
        if (covenant && !covenant->eliminated && !covenant->isPlayerCovenant())
            return !own || covenant->getTreaty(own->covenantIndex) != CovenantTreaty::Alliance;
    return false;
}

bool Game::isEconomicLoss() const
{
    if (!g_gameSettings || !g_gameSettings->loseConditionEconomicPoints)
        return false;
    // Wins and losses share the one economicPoints counter, with losses on its negative side: for
    // a loss target of 500, -500 or lower loses and -499 does not.
    return economicPoints <= -g_gameSettings->economicPointsForLoss(lowestMonsterLevel());
}

// ---------------------------------------------------------------------------------------------
// The tests

bool Game::checkVictory(bool force)
{
    if (!worldRunning || adventureMode || !g_gameSettings)
        return false;
    // The call matters beyond its result, because checkDefeat may set lossKind. A defeat condition
    // stops the victory test here only once gameOver is set.
    if (checkDefeat() && gameOver)
        return false;
    const Player* local = getLocalPlayer();
    if (!local || isWinPreventedByQuest())
        return false;
    // Any one of these wins outright. Each checks its own setting first, so a condition the world
    // has switched off is simply false.
    if (isAllCovenantsAllied() || isAlliedWithWinningCovenant() || isEconomicVictory() || isFearVictory() ||
        isLegendVictory())
        return true;
    const GameSettings& settings = *g_gameSettings;
    // The remaining settings are taken in order and the first one switched on decides alone: with
    // this one on, the quest conditions below are not reached.
    if (settings.winConditionCovenantsEliminated)
        return countSurvivingCovenants(false) == 0;
    if (settings.winConditionAllPlayerQuestsSolved)
    {
        // Remembers whether the player holds any quest, so an empty quest log doesn't count as
        // everything solved.
        bool holdsAny = false;
        for (size_t id = 0; id < quests.size(); ++id)
        {
            const Quest* quest = quests[id];
            if (!quest)
                continue;
            // The quest's index in the table is its id; a negative slot means the local player
            // doesn't hold it, and it has no say in the result.
            const int32_t slot = local->findQuestSlot(static_cast<int32_t>(id));
            if (slot < 0)
                continue;
            holdsAny = true;
            // Completion is read from the player's own slot, not from the quest. A quest marked
            // optional may stay open without spoiling the win.
            if (!local->questSlots[static_cast<size_t>(slot)]->completed &&
                !(quest->definition && quest->definition->optional))
                return false;
        }
        return holdsAny;
    }
    if (settings.winConditionAllWorldQuestsSolved)
    {
        // While world quests are still pending the list may be incomplete, so no win is given;
        // force skips this wait.
        if (worldQuestsPending && !force)
            return false;
        for (const Quest* quest : quests)
            if (quest && quest->isValid() && !quest->failed && !(quest->definition && quest->definition->optional))
                return false;
        return true;
    }
    return false;
}

// Besides answering, this records the reason: the first three conditions set lossKind. The
// covenant and NPC conditions further down leave it at its former value, so a caller must not read
// it as the cause of those.
bool Game::checkDefeat()
{
    if (!worldRunning || adventureMode || !g_gameSettings)
        return false;
    const Player* local = getLocalPlayer();
    if (!local)
        return false;
    if (isAllCovenantsEnemies())
    {
        lossKind = KindDiplomatic;
        return true;
    }
    if (isWinningCovenantNotAlly())
    {
        lossKind = KindMilitary;
        return true;
    }
    if (isEconomicLoss())
    {
        lossKind = KindEconomic;
        return true;
    }
    if (g_gameSettings->loseConditionCovenantEliminated)
        if (const Covenant* own = local->getCovenant(); own && own->eliminated)
            return true;
    if (g_gameSettings->loseConditionMainNpcsDead)
    {
        // Follows the same rule as health elsewhere: an NPC with a maximum below 1 can't be dead.
        // A missing NPC counts as not alive.
        const auto isAlive = [](const Actor* npc) { return npc && (npc->getHealth() > 0 || npc->getMaxHealth() < 1); };
        // An NPC counts as petrified as long as a Petrify quest can be found for it.
        const auto isPetrified = [this](const Actor* npc) {
            return npc && findQuestForNpc(npc, QuestType::Petrify, -1) != nullptr;
        };
        bool anyStanding = false;
        for (int32_t type : {NpcType::Warmaster, NpcType::Apothecary, NpcType::Steward})
        {
            const Actor* npc = getTownNpcOfType(type);
            const int32_t attitude = g_factionSystem ? g_factionSystem->getAttitude(npc, local) : Attitude::Neutral;
            // To stand, an NPC must be alive, at least neutral to the local player and not
            // petrified. One such NPC among the three prevents the loss at the next test, so an
            // apothecary turned hostile counts as lost even in full health.
            if (isAlive(npc) && attitude >= Attitude::Neutral && !isPetrified(npc))
                anyStanding = true;
        }
        if (!anyStanding)
            return true;
        // A second way to lose, which a standing warmaster doesn't prevent: the apothecary is dead
        // or missing while the steward is petrified. A steward who is missing altogether doesn't
        // trigger it.
        const Actor* apothecary = getTownNpcOfType(NpcType::Apothecary);
        const Actor* steward = getTownNpcOfType(NpcType::Steward);
        if (!isAlive(apothecary) && steward && isPetrified(steward))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Ending the game

void Game::winGame(bool fullWin)
{
    gameOver = true;
    gameWon = true;
    std::string key;
    if (g_gameSettings && !g_gameSettings->wonGameText.empty())
    {
        const auto& texts = g_gameSettings->wonGameText;
        int32_t pick = g_randomSystem ? g_randomSystem->randomInt(static_cast<int32_t>(texts.size()), 0) : 0;
        // The clamp guards the index whatever the random call returns: with 3 texts, a result of 3
        // becomes 2. The list is known not to be empty here, so the upper bound is at least 0.
        key = texts[static_cast<size_t>(std::clamp(pick, 0, static_cast<int32_t>(texts.size()) - 1))];
        // The settings' text may carry "$$" marks; makeLocKey gets the key without them.
        replaceAll(key, "$$", "");
    }
    const std::string firstLevel = g_worldServices ? g_worldServices->getLevelDisplayName(0) : std::string();
    const std::string text = makeLocKey(key, "%s %s %s %d %d %d %d", firstLevel.c_str(), bestQuestTitle.c_str(),
                                        toughestKillName.c_str(), questsSolvedCount, closedQuestCounts[0],
                                        closedQuestCounts[1], innocentNpcsKilled);
    sendToAllPlayers(formatString("wonGameText \"%s\"", text.c_str()));

    // Both values must be taken before eliminateAllCovenants marks the covenants as eliminated;
    // counted afterwards, the survivors credited to the players below would be gone.
    const bool allied = g_gameSettings && g_gameSettings->winConditionAllCovenantsAllied;
    const int32_t allies = countSurvivingCovenants(false);
    if (g_gameSettings && g_gameSettings->usingCovenants)
        eliminateAllCovenants();

    // Stays at -1 when the world's definition has no such key, so a missing key isn't mistaken for
    // flag 0. The range test in the loop then keeps setFlag from being called with -1 or with a
    // number above 82.
    int32_t winFlag = -1;
    if (g_world && g_world->getDefinition() && g_world->getDefinition()->findValue("WinPlayerFlag"))
        winFlag = g_world->getDefinition()->getInt("WinPlayerFlag");
    for (size_t i = 0; i < players.size(); ++i)
    {
        Player* player = players[i];
        if (!player)
            continue;
        if (allied)
            player->addFunStat(CharacterFunStat::AlliesRisenToPower, allies);
        // fullWin is passed through to each player; alliedVictoryAccept gives false, for a victory
        // won by an ally.
        player->onGameWon(fullWin);
        if (winFlag >= 0 && winFlag <= 82)
            player->setFlag(winFlag, true);
    }
}

// The kind passed in replaces whatever checkDefeat stored in lossKind.
void Game::loseGame(int32_t kind)
{
    lossKind = kind;
    gameOver = true;
    gameLost = true;
    // The announcement tests the loss conditions afresh and doesn't look at kind, so covenants,
    // treaties and points must still be as they were when the game was lost.
    announceSectorLoss();
    for (size_t i = 0; i < players.size(); ++i)
        if (Player* player = players[i])
            player->onGameLost();
}

void Game::eliminateAllCovenants()
{
    for (Covenant* covenant : covenants)
    {
        if (!covenant)
            continue;
        // The covenant is told of its end before the flag is set, so during this call eliminated
        // still has its former value. Only null entries are skipped: the player's covenant goes
        // too, and one eliminated earlier is told again.
        covenant->onDestroyed(0, 0, 0);
        covenant->eliminated = true;
    }
}

void Game::announceSectorWin()
{
    std::string text;
    // Works out the reason again from the current state, so it has to run before winGame
    // eliminates the covenants; with none surviving, the first two tests fail. A win by
    // elimination or by quests matches no branch, leaves the text empty and sends nothing.
    if (isAlliedWithWinningCovenant())
    {
        for (const Covenant* covenant : covenants)
            if (covenant && !covenant->eliminated && !covenant->isPlayerCovenant())
            {
                std::string name;
                getCovenantName(name, covenant->covenantIndex);
                text = makeLocKey("WonSectorMilitary", "%s", name.c_str());
            }
    }
    else if (isAllCovenantsAllied())
    {
        const int32_t count = countSurvivingCovenants(false);
        // The count is at least 2 here, because isAllCovenantsAllied rejects anything less, so the
        // ending depends on the language alone.
        text = makeLocKey("WonSectorDiplomatic", "%d %s", count, pluralEnding(count).c_str());
    }
    else if (isEconomicVictory())
        text = makeLocKey("WonSectorEconomic");
    else if (isFearVictory())
        text = makeLocKey("WonSectorFear");
    else if (isLegendVictory())
        text = makeLocKey("WonSectorLegend");
    if (!text.empty())
        sendMessage(MessageType::Announcement, text, 1, 0, -1, -1);
}

void Game::announceSectorLoss()
{
    std::string text;
    // The order decides the text when several losses hold: a sole surviving covenant at war with
    // the player meets both this test and the next, and is announced as the military loss.
    if (isWinningCovenantNotAlly())
        text = makeLocKey("LostSectorMilitary");
    else if (isAllCovenantsEnemies())
        text = makeLocKey("LostSectorDiplomatic");
    else if (isEconomicLoss())
        text = makeLocKey("LostSectorEconomic");
    if (!text.empty())
        sendMessage(MessageType::Announcement, text, 1, 0, -1, -1);
}

void Game::alliedVictoryAcceptCommand(const CommandArguments&, ServerClient*, Player* player)
{
    alliedVictoryAccept(player);
}

void Game::alliedVictoryRejectCommand(const CommandArguments&, ServerClient*, Player* player)
{
    alliedVictoryReject(player);
}

void Game::alliedVictoryAccept(Player*)
{
    if (!allyHasWon)
        return;
    // The offer is cleared before it is acted on, so a second answer, from this player or another,
    // finds nothing to accept or reject.
    allyHasWon = false;
    winGame(false);
}

void Game::alliedVictoryReject(Player* player)
{
    Covenant* own = player ? player->getCovenant() : nullptr;
    // A player without a covenant can't reject; the offer then stays open, since allyHasWon is
    // cleared after this test.
    if (!allyHasWon || !own)
        return;
    allyHasWon = false;
    for (size_t i = 0; i < covenants.size(); ++i)
    {
        Covenant* covenant = covenants[i];
        if (!covenant || covenant->eliminated || covenant->isPlayerCovenant())
            continue;
        // Refusing turns all surviving computer covenants against the player's, not just the ally
        // that won.
        setCovenantRelation(covenant->covenantIndex, own->covenantIndex, CovenantTreaty::War, false, nullptr);
        const CovenantDefinition* definition = covenant->getDefinition();
        // The treaty and the relation value are set separately. Setting the value last makes
        // MaxWarRelation the one that stands, whatever the treaty change did to it; without a
        // definition it is 0.
        covenant->setRelation(own->covenantIndex, definition ? definition->MaxWarRelation : 0.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Scores

Covenant* Game::getWeakestCovenant() const
{
    // Stays null when no other covenant survives, so callers must allow for that. The comparison
    // is strict, so of two equally weak covenants the one earlier in the list is returned.
    Covenant* weakest = nullptr;
    for (Covenant* covenant : covenants)
        if (covenant && !covenant->eliminated && !covenant->isPlayerCovenant() &&
            (!weakest || covenant->getPower() < weakest->getPower()))
            weakest = covenant;
    return weakest;
}

float Game::getAverageCovenantPower() const
{
    float sum = 0.0f;
    int32_t count = 0;
    for (const Covenant* covenant : covenants)
        if (covenant && !covenant->eliminated && !covenant->isPlayerCovenant())
        {
            sum += static_cast<float>(covenant->getPower());
            ++count;
        }
    // Averages the surviving computer covenants: powers of 10 and 20 give 15, and an eliminated
    // one with 90 changes nothing. With none left the answer is 0, which avoids dividing by zero.
    return count == 0 ? 0.0f : sum / static_cast<float>(count);
}
