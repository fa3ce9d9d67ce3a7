// The client game's step: its objects advance, the covenant rankings are rebuilt and a new leader
// announced, the end-of-game screens come up, the auto-save counts down (also while paused: one
// save per pause), the town-attack warning sounds, and the screen shakes. Main thread only.
#include "client/game/ClientEventCommands.h"
#include "client/game/GameClient.h"

#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/CommandSystem.h"
#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/render/RendererServices.h"
#include "model/CovenantBase.h"
#include "net/ClientSystem.h"
#include "tools/EditorServices.h"
#include "world/World.h"
#include "ui/framework/UIServices.h"

#include <algorithm>

namespace
{
// announceLeaders() restarts this wait on each pass, so a lead that is gained and lost again
// within it is not announced.
constexpr float AnnounceSeconds = 30.0f;
constexpr float TownAttackWarningSeconds = 5.0f;
// MessageType of an events-list line.
constexpr int32_t EventsLine = 3;

PlayerCovenantClient* updatePlayerCovenant()
{
    return g_clientSystem ? g_clientSystem->playerCovenant.get() : nullptr;
}

// The text without its "$$" token markers: what is spoken.
std::string withoutTokenMarkers(std::string text)
{
    replaceAll(text, "$$", "");
    return text;
}

// autoSaveTime when it is registered and above 0, else 0.
float autoSaveSeconds()
{
    // Looked up again on each call, so a changed setting takes effect the next time the auto-save
    // timer is started.
    const UserVar* variable = g_userVarSystem ? g_userVarSystem->find("autoSaveTime") : nullptr;
    const float seconds = variable ? variable->getFloat() : 0.0f;
    return seconds > 0.0f ? seconds : 0.0f;
}

// The position in a ranking sorted from the highest score, so 0 is the leader; -1 when the
// covenant is not listed.
int32_t rankOf(const std::vector<CovenantRank>& ranking, int32_t covenantIndex)
{
    for (size_t i = 0; i < ranking.size(); ++i)
        if (ranking[i].covenant == covenantIndex)
            return static_cast<int32_t>(i);
    return -1;
}
}

void GameClient::updateAmbientLight(float frameSeconds)
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    // The level editor lights its own level, not the player's zone.
    const bool editing = g_levelEditorServices && g_levelEditorServices->isActive();
    // Zone -1 stands for no level of the player's: no game running, no local player, or the level
    // editor active.
    const int32_t zone = gameRunning && player && !editing ? player->position.zone : -1;
    Color target = g_world ? g_world->getLevelSunColor(zone, hourOfDay) : Color{};
    // Scaled before the comparison, so a change of ambientLightScale also sets off a transition.
    target = {target.r * ambientLightScale, target.g * ambientLightScale, target.b * ambientLightScale};
    if (target.r != ambientColor.r || target.g != ambientColor.g || target.b != ambientColor.b)
    {
        const float transition = g_world ? g_world->getLevelColorTransitionTime(zone) : 0.0f;
        // ambientTransition holds the time read at the previous change. If that or the present one
        // is 0 the colour jumps; coming from a level with 0 into one with 2 seconds, the first
        // change is therefore immediate.
        if (transition > 0.0f && ambientTransition > 0.0f)
        {
            // Each component moves toward its target by the frame's share of the transition.
            const float stepBy = frameSeconds / transition;
            // The step is a fixed amount, not a share of the distance left: a 0.02 s frame of a 2
            // s transition moves a component by 0.01, so a difference of 0.5 takes about 50
            // frames. The min and max stop it from passing the target.
            const auto approach = [stepBy](float from, float to) {
                return from < to ? std::min(to, from + stepBy) : std::max(to, from - stepBy);
            };
            ambientColor = {approach(ambientColor.r, target.r), approach(ambientColor.g, target.g),
                            approach(ambientColor.b, target.b)};
        }
        else
            ambientColor = target;
        ambientTransition = transition;
    }
    // The weather works on a copy, so its darkening does not build up in ambientColor, where the
    // next frame's transition continues.
    Color lit = ambientColor;
    darkenLightByWeather(lit.r, lit.g, lit.b);
    const bool paused = g_clientSystem && g_clientSystem->isPaused();
    if ((lit.r != 0.0f || lit.g != 0.0f || lit.b != 0.0f) && !paused && g_rendererServices)
        g_rendererServices->addSunLight(lit);
}

// One step of the game. The timers count down first, so one that runs out is acted on in the same
// step, and the rankings are rebuilt before announceLeaders() reads them. Only the ambient light
// goes by frameSeconds; everything else that takes a time uses step.
void GameClient::update(float step, float frameSeconds)
{
    announceTimer.countDown(step);
    townAttackTimer.countDown(step);
    if (PlayerCovenantClient* own = updatePlayerCovenant())
        own->recordHistory();
    for (std::unique_ptr<EntityClient>& entity : entities)
        if (entity)
        {
            // The entity's own step (the shared entity's slot, whatever the mirror makes of it).
            static_cast<EntityBase&>(*entity).update(step);
            entity->updateOverlays(step);
        }
    if (PlayerCovenantClient* own = updatePlayerCovenant())
        own->update(step);
    updateWeather(step);
    if (levelStarted)
    {
        // The lost screen may follow the won screen in the same step, never the reverse.
        if (gameWon && !endScreenHold && !endScreenShown)
            showWonScreen();
        // showWonScreen() leaves loseScreenShown false, so this can still pass right after it.
        // showLostScreen() sets both flags, which keeps the won screen from coming up later.
        if (gameLost && !endScreenHold && !loseScreenShown)
            showLostScreen();
    }
    updateAmbientLight(frameSeconds);
    if (g_rendererServices)
        g_rendererServices->setLightLevel(lightLevel);
    rebuildRankings();
    // A timer that was never started counts as due, so the first pass need not wait.
    if (updatePlayerCovenant() && (!announceTimer.active || announceTimer.hasRunOut()))
        announceLeaders();
    updateLevelSoundBank(step);
    updateWhilePaused(step);
    // The warning repeats every TownAttackWarningSeconds for as long as such a quest is found, and
    // sounds at once when the timer is not running.
    if (g_clientSystem && g_clientSystem->localPlayer &&
        hasQuestOfKinds({QuestType::TownAttack, QuestType::Siege, QuestType::Assassin, QuestType::RenegadeAttack,
                         QuestType::MonsterScout},
                        true) &&
        (!townAttackTimer.active || townAttackTimer.hasRunOut()))
    {
        playPlayerSound(SoundTownAttackWarning);
        townAttackTimer.start(TownAttackWarningSeconds);
    }
    if (g_inputSystem)
        g_inputSystem->rumble(shakeStrength);
    updateShake(step);
    checkUnlocks(false);
}

// Moves the screen by new random offsets each step while the strength fades in a straight line,
// then puts the offsets back to zero.
void GameClient::updateShake(float step)
{
    if (shakeStrength > 0.0f)
    {
        const UserVar* canShake = g_userVarSystem ? g_userVarSystem->find("ui_canShakeScreen") : nullptr;
        if (!canShake)
        {
            if (g_userVarSystem)
                g_userVarSystem->logError("Trying to reference a userVar before it has been set up!\n");
        }
        else if (canShake->getInt() != 0)
        {
            for (float& offset : shakeOffsets)
            {
                const float r = g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
                // Maps r to the range around zero: 0 gives -shakeStrength, 0.5 gives 0 and 1 gives
                // +shakeStrength.
                offset = -shakeStrength + r * 2.0f * shakeStrength;
            }
            if (g_rendererServices)
                g_rendererServices->setShakeOffsets(shakeOffsets[0], shakeOffsets[1], shakeOffsets[2]);
        }
        // Outside the setting's test, so a shake also runs out while ui_canShakeScreen is 0 and
        // does not resume when it is switched on later.
        shakeStrength -= step * shakeDecay;
        return;
    }
    shakeOffsets = {};
    if (g_rendererServices)
        g_rendererServices->setShakeOffsets(0.0f, 0.0f, 0.0f);
}

void GameClient::updateWhilePaused(float seconds)
{
    if (!levelStarted)
        return;
    autoSaveTimer.countDown(seconds);
    // Starts the countdown when the level begins, and also when autoSaveTime is raised above 0
    // during play.
    if (!autoSaveTimer.active && autoSaveSeconds() > 0.0f)
        autoSaveTimer.start(autoSaveSeconds());
    const bool paused = g_clientSystem && g_clientSystem->isPaused();
    // Leaving the pause clears the mark, so the next pause may have its own save.
    if (autoSavedInPause && !paused)
        autoSavedInPause = false;
    if (!autoSaveTimer.hasRunOut())
        return;
    // In one long pause only the first run-out saves; later ones just restart the timer. With
    // autoSaveTime at 300, a pause of 1000 seconds gives one save, not three.
    if (!(autoSavedInPause && paused))
    {
        saveRunningGame(false);
        autoSavedInPause = paused;
    }
    // A setting of 0 stops the timer here; the check near the top starts it again once the setting
    // is above 0.
    const float next = autoSaveSeconds();
    if (next > 0.0f)
        autoSaveTimer.start(next);
    else
        autoSaveTimer.active = false;
}

void GameClient::saveRunningGame(bool endOfGame)
{
    // The game's own saveGame callback goes first. The client system's fallback takes no argument,
    // so endOfGame has no effect there.
    if (saveGame)
        saveGame(endOfGame);
    else if (g_clientSystem && g_clientSystem->saveRunningGame)
        g_clientSystem->saveRunningGame();
}

void GameClient::rebuildRankings()
{
    const int32_t count = getCovenantCount();
    // An empty slot keeps its default CovenantRank, so both lists have getCovenantCount() entries.
    // The loop indexes covenants by that count, so the table must be at least as long.
    influenceRanking.assign(static_cast<size_t>(count), CovenantRank());
    powerRanking.assign(static_cast<size_t>(count), CovenantRank());
    for (int32_t i = 0; i < count; ++i)
    {
        const CovenantBase* covenant = covenants[static_cast<size_t>(i)].get();
        if (!covenant)
            continue;
        influenceRanking[static_cast<size_t>(i)] = {i, covenant->stats.get(CovenantStat::AbsoluteInfluence)};
        powerRanking[static_cast<size_t>(i)] = {i, covenant->getPower()};
    }
    // std::sort does not promise any order among equal scores, so code that reads the rankings
    // must not rely on which of two tied covenants comes first.
    const auto higher = [](const CovenantRank& a, const CovenantRank& b) { return a.score > b.score; };
    std::sort(influenceRanking.begin(), influenceRanking.end(), higher);
    std::sort(powerRanking.begin(), powerRanking.end(), higher);
}

// Answers from the last rebuildRankings(), not from the covenant's present influence.
int32_t GameClient::getInfluenceRank(int32_t covenantIndex) const
{
    return rankOf(influenceRanking, covenantIndex);
}

int32_t GameClient::getPowerRank(int32_t covenantIndex) const
{
    return rankOf(powerRanking, covenantIndex);
}

void GameClient::announceLeaders()
{
    PlayerCovenantClient* own = updatePlayerCovenant();
    if (!own)
        return;
    const int32_t influenceLeader = influenceRanking.empty() ? -1 : influenceRanking.front().covenant;
    const int32_t powerLeader = getListedCovenant(0);
    const auto announce = [this](const char* token, int32_t covenantIndex) {
        std::string name;
        getCovenantName(name, covenantIndex);
        showMessage(makeLocKey(token, "%s", name.c_str()), EventsLine, false, true, 0, -1, -1);
    };
    // A recorded leader of -1 means there is nothing to compare with, so that pass only records.
    // Going from 2 to 5 is announced; going from -1 to 5 is silent.
    if (influenceLeader != own->announcedLeader && influenceLeader != -1 && own->announcedLeader != -1)
    {
        const CovenantBase* leader = influenceLeader < getCovenantCount() ? getCovenantClient(influenceLeader) : own;
        // While nobody has any influence the front of the ranking means nothing, so a leader needs
        // at least 1.
        if (leader && leader->stats.get(CovenantStat::AbsoluteInfluence) >= 1)
            announce("LeadingCovenantInInfluenceIsNow", influenceLeader);
    }
    if (powerLeader != own->announcedKnownLeader && powerLeader != -1 && own->announcedKnownLeader != -1)
    {
        const int32_t p = own->covenantIndex;
        CovenantBase* leader = getCovenantClient(powerLeader);
        const bool ownLeads = powerLeader == p;
        // The index is checked before getTreaty() uses it. Another covenant must have a treaty
        // value other than 0 with the player's; the player's own lead skips that question.
        const bool known = leader && p >= 0 && p < leader->getRelationCount() &&
                           (ownLeads || leader->getTreaty(p) != 0);
        const bool fullCovenant = g_gameSettings && g_gameSettings->playerCovenantAFullCovenant;
        if (known && (!ownLeads || fullCovenant))
            announce("LeadingCovenantInPowerIsNow", powerLeader);
    }
    // Recorded even when the message was held back. If an unknown covenant takes the lead and the
    // player meets it later, its standing lead is not announced then.
    own->announcedLeader = influenceLeader;
    own->announcedKnownLeader = powerLeader;
    announceTimer.start(AnnounceSeconds);
}

void GameClient::showWonScreen()
{
    // A win is saved only with persistent characters, whereas showLostScreen() saves in either
    // case.
    if (g_gameSettings && g_gameSettings->persistentCharacters)
        saveRunningGame(true);
    endScreenShown = true;
    loseScreenShown = false;
    if (PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr)
        player->showHelpTopic("WonGame");
    playPlayerSound(SoundWonGame);
    speakText(withoutTokenMarkers(wonGameText));
    recordWonAdventure();
    // Evaluates the whole unlock list at once instead of the slice that update() checks each step.
    checkUnlocks(true);
    // Without forceWin no menu opens, and the win is marked only by the help topic, the sound and
    // the spoken text.
    if (g_gameSettings && g_gameSettings->forceWin)
    {
        if (g_uiServices)
        {
            g_uiServices->closeAllMenus();
            g_uiServices->showGameMenus();
        }
        if (g_commandSystem)
            g_commandSystem->executeLocal("showMenu WinGame", false);
    }
}

void GameClient::showLostScreen()
{
    saveRunningGame(true);
    // Set so that later steps do not open either end screen again.
    endScreenShown = true;
    loseScreenShown = true;
    if (g_uiServices)
    {
        g_uiServices->closeAllMenus();
        g_uiServices->showGameMenus();
    }
    if (g_commandSystem)
        g_commandSystem->executeLocal("showMenu LoseGame", false);
    playPlayerSound(SoundLostGame);
    // Picked anew for each loss and kept, so the spoken text is the stored one without its
    // markers.
    lostGameText = g_gameSettings ? g_gameSettings->randomLostGameText() : std::string();
    speakText(withoutTokenMarkers(lostGameText));
}

namespace ClientEventCommands
{
// Stores the text that showWonScreen() speaks later. Without an argument it clears the stored
// text, and the log still gets a line.
void wonGameText(const CommandArguments& arguments)
{
    if (!g_gameClient || !g_clientSystem || !g_clientSystem->localPlayer)
        return;
    g_gameClient->wonGameText = arguments.empty() ? std::string() : arguments[0];
    g_gameClient->addGameLogLine(g_gameClient->wonGameText);
}

void shake(const CommandArguments& arguments)
{
    if (!g_gameClient)
        return;
    const float strength = arguments.size() > 0 ? parseFloatText(arguments[0]) : 0.0f;
    const float seconds = arguments.size() > 1 ? parseFloatText(arguments[1]) : 0.0f;
    // A duration above 0 is needed for the division. Strength 2 over 4 seconds gives a decay of
    // 0.5 per second, which uses up the strength just as the time ends; a missing or zero duration
    // stops a running shake.
    if (seconds > 0.0f)
    {
        g_gameClient->shakeStrength = strength;
        g_gameClient->shakeDecay = strength / seconds;
    }
    else
        g_gameClient->shakeStrength = 0.0f;
}
}
