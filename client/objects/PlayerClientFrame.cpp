// The local player's per-frame step: the action kept consistent with the world, the equipped
// items and the skills advanced, failed quests declined, the level announced, the player's own
// sounds (the timed action's loop, the timed quest's tick, low health, shields and plating down,
// installations) and the warning help topics; the copy of its entity mirror each drawn frame;
// the server's item timers and warps. Main thread only.
#include "client/objects/PlayerClient.h"
#include "client/objects/QuestClient.h"

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "core/input/InputSystem.h"
#include "core/ResourceHandle.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/render/RendererServices.h"
#include "graphics/sound/SoundServices.h"
#include "model/ItemBase.h"
#include "model/QuestBase.h"
#include "model/SkillListBase.h"
#include "net/ClientSystem.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t FrameEquipmentPlaces = 35;
constexpr float ShieldsDownRepeatSeconds = 30.0f;
// Actions (InteractionCode) the upkeep knows.
constexpr int32_t NoAction = 0, Dead = 1, Attack = 2, WalkTo = 4, Vendor = 22, QuestGiver = 24, SolveQuest = 25;

// The loop each timed action plays while it runs (TimedAction values 2 to 18).
struct ActivitySoundRow
{
    int32_t action;
    const char* key;
};
constexpr ActivitySoundRow activitySounds[] = {
    {2, "SoundNameIdentifying"},         {3, "SoundNameOpeningChest"},     {4, "SoundNameSearchingSecretStash"},
    {5, "SoundNameSearchingDeadBody"},   {6, "SoundNameSearchingObject"},  {7, "SoundNameCreatingGate"},
    {9, "SoundNameScanning"},            {10, "SoundNameEscapePod"},       {11, "SoundNameResearchingAnomaly"},
    {12, "SoundNameMiningRock"},         {13, "SoundNameSabotage"},        {14, "SoundNamePropaganda"},
    {15, "SoundNameEspionage"},          {16, "SoundNameRumor"},           {17, "SoundNamePlantingBomb"},
    {18, "SoundNameDefusingBomb"},
};

const char* activitySoundKey(int32_t action)
{
    for (const ActivitySoundRow& row : activitySounds)
        if (row.action == action)
            return row.key;
    return nullptr;
}

float countDown(float timer, float seconds)
{
    return timer > seconds ? timer - seconds : 0.0f;
}
}

void PlayerClient::startItemTimer(int32_t index, float seconds)
{
    // 0 is no timer, and the server never names one past the last.
    if (index < 1 || index >= ItemTimerCount)
        return;
    ItemTimerState& timer = itemTimers[static_cast<size_t>(index)];
    timer.active = true;
    timer.duration = seconds;
    timer.remaining = seconds;
}

void PlayerClient::warpTo(const WorldPosition& where)
{
    teleport(where);
    moving = false;
    if (EntityClient* mirror = getEntityMirror())
        mirror->setPosition(where);
}

void PlayerClient::playOwnSound(const std::string& settingKey, int32_t key, bool loop) const
{
    if (!g_soundServices || !g_gameSettings)
        return;
    const std::string name = g_gameSettings->getSettingText(settingKey);
    if (name.empty() || !g_resourceSystem)
        return;
    ResourceHandle sound;
    g_resourceSystem->request(name, sound);
    const WorldPosition3D at{position.zone, position.x, position.y, 0.0f, position.wraps};
    g_soundServices->playOwnedSound(sound, entityNumber, key, loop, at);
}

void PlayerClient::stopOwnSound(int32_t key) const
{
    if (g_soundServices)
        g_soundServices->stopOwnedSound(key, entityNumber);
}

void PlayerClient::update(float seconds)
{
    EntityClient* mirror = getEntityMirror();
    if (!mirror)
        return;
    refreshUseSlots();

    // The stay-still toggle flips on a press of either key while the toggle mode is on.
    if (g_userVarSystem && g_userVarSystem->find("ui_useStayStillToggle") &&
        g_userVarSystem->getBool("ui_useStayStillToggle"))
    {
        if (isStayStillKeyDown(true))
            stayStillToggle = !stayStillToggle;
    }
    else
        stayStillToggle = false;

    updateHover();
    // Its own glide, turn and fade, as every mirror's.
    EntityClient::update(seconds);
    updateHeldButtons();

    // The action follows the world: a revived player, a lost target, a dead enemy, a death. An
    // action that ends for want of its target closes its menus with it: a quest giver's menu
    // left open would go on offering work from nobody.
    EntityClient* target = getTarget();
    if (actionCode == Dead && (mirror->maxHealth < 1 || mirror->health >= 1))
        actionCode = NoAction;
    if (!target && actionCode != Dead)
        chooseNpcMenu(NoAction, false);
    if (actionCode == Attack && target && target->isDead())
        chooseNpcMenu(NoAction, false);
    if (mirror->isDead() &&
        !(g_gameClient && g_gameClient->levelStarted && g_gameClient->gameLost && !g_gameClient->endScreenHold))
        actionCode = Dead;
    // A walk to something ends in what a click beside it does: the NPC's menu opens on arrival.
    if (actionCode == WalkTo && target && isNextToTarget())
        chooseNpcMenu(target->getInteractionType(true, false), false);
    if ((actionCode == Vendor || actionCode == QuestGiver || actionCode == SolveQuest) && target &&
        (target->maxHealth < 1 || target->health < 1))
        chooseNpcMenu(NoAction, false);
    if (talkingToCovenant)
        actionCode = ActionTalkingToCovenant;

    if (isStayingStill())
        stopMoving();
    // Standing still beside what it works with, the ship turns to it.
    const bool facesWork = (actionCode >= 5 && actionCode <= 11) ||
                           (actionCode >= 15 && actionCode <= 30 && actionCode != ActionPickUp);
    if (!move(seconds) && facesWork && target && EntityBase::distanceTo(this, target, false) < 100.0f)
        faceTowards(target->position, false);
    if (g_gameClient)
        g_gameClient->refreshVisibility();
    updatePendingSkill();
    keepIdleAnimation();

    // The skills are the player's own: their levels, the trees chosen and the points are in the
    // player's stats, which the entity mirror does not carry.
    if (SkillListBase* skills = getSkillList())
        skills->update(this, getCharacterClass(), seconds);
    if (inventory)
        for (int32_t place = 0; place < FrameEquipmentPlaces; ++place)
            if (ItemBase* item = inventory->getItem(InventoryGroupIndex::Equipment, place))
                item->update(seconds);

    // The quests' announcements; a failed quest is given back until the server takes it away.
    QuestClient::updateSlots(*this);
    const UserVar* declineFailed = g_userVarSystem ? g_userVarSystem->find("ui_declineFailedQuests") : nullptr;
    for (int32_t slot = 0; slot < QuestSlotCount; ++slot)
    {
        const QuestBase* quest = g_gameClient ? g_gameClient->getQuest(getQuestIndexInSlot(slot)) : nullptr;
        if (!quest || !quest->failed)
            continue;
        if (!g_userVarSystem)
            break;
        if (!declineFailed)
        {
            g_userVarSystem->logError("Trying to reference a userVar before it has been set up!\n");
            break;
        }
        if (declineFailed->getInt() == 0 || !g_clientSystem)
            continue;
        // Once: a queued line rides in every ClientInput until the server acknowledges it.
        const std::string line = formatString("declineQuest %d", slot);
        const std::vector<QueuedCommand>& queued = g_clientSystem->getCommandQueue();
        if (std::none_of(queued.begin(), queued.end(), [&](const QueuedCommand& command) { return command.line == line; }))
            g_clientSystem->queueServerCommand(line);
    }

    announceLevel();

    // The timed action's loop.
    const int32_t kind = mirror->progressKind;
    if (kind != activitySound)
    {
        if (const char* key = activitySoundKey(kind))
        {
            stopOwnSound(ActivitySoundKey);
            playOwnSound(key, ActivitySoundKey, true);
            activitySound = kind;
        }
        else if (activitySound != 0)
        {
            stopOwnSound(ActivitySoundKey);
            if (activitySound == TimedAction::IdentifyingItem)
                playOwnSound("SoundNameDoneIdentifying", 0, false);
            activitySound = 0;
        }
    }

    // The most urgent timed quest ticks through its last minute, once a second.
    if (const QuestBase* urgent = findShortestTimeQuest(); urgent && g_gameClient)
    {
        const int32_t left = static_cast<int32_t>(std::ceil(urgent->getTimeLeft(g_gameClient->gameTime)));
        if (left < 60 && left != lastTickSecond)
        {
            playOwnSound("SoundNameTimeTick", 0, false);
            lastTickSecond = left;
        }
    }

    const int32_t lowHealthLevel = g_gameSettings ? g_gameSettings->lowHealthSoundWarningLevel : 0;
    if (mirror->health >= 1 && mirror->health < lowHealthLevel)
    {
        if (!lowHealthSoundOn)
        {
            playOwnSound("SoundNameLowHealth", LowHealthSoundKey, true);
            lowHealthSoundOn = true;
        }
    }
    else if (lowHealthSoundOn)
    {
        stopOwnSound(LowHealthSoundKey);
        lowHealthSoundOn = false;
    }

    addShipLight();

    // A target far away is let go, unless it is a crew member of the player's covenant; the action
    // with it ends, its menus too (a townsman that flew off while its menu stood open).
    if (target && g_gameSettings && EntityBase::distanceTo(mirror, target, false) > g_gameSettings->maxSelectedEntityDistance &&
        !(target->npc && target->getCovenantIndex() >= 0 && target->getCovenantIndex() == mirror->getCovenantIndex()))
    {
        chooseNpcMenu(NoAction, false);
        pendingSkill = {-1, -1};
        setTarget(nullptr, true);
    }

    updateUseHints(seconds);

    // Warnings, each offered once per player.
    if (mirror->maxHealth > 0 && static_cast<float>(mirror->health) < 0.75f * static_cast<float>(mirror->maxHealth))
        showHelpTopic("LowHealth");
    if (mirror->power < mirror->maxPower / 4)
        showHelpTopic("LowMana");
    if (getStat(CharacterStat::MaxPowerLoad) < getStat(CharacterStat::PowerLoad))
        showHelpTopic("Overloaded");
    const int32_t thrust = getStat(CharacterStat::Thrust);
    if (thrust < 1 || (g_gameSettings && g_gameSettings->speedFromThrust(thrust, getStat(CharacterStat::Weight), 100.0f,
                                                                          100.0f, true) < 140.0f))
        showHelpTopic("LowSpeed");
    if (const EntityClient* member = g_gameClient ? g_gameClient->getEntityClient(getPartyMemberNumber(0)) : nullptr;
        member && static_cast<float>(member->health) < static_cast<float>(member->maxHealth) / 2.0f)
        showHelpTopic("PartyMemberLowHealth");
    if (mirror->isDead())
        showHelpTopic("Death");
    if (inventory)
        for (int32_t place = 0; place < FrameEquipmentPlaces; ++place)
            if (const ItemBase* item = inventory->getItem(InventoryGroupIndex::Equipment, place);
                item && item->isBadlyDamaged())
            {
                showHelpTopic("Durability");
                break;
            }
    if (g_gameClient && g_gameClient->hasQuestOfKinds({QuestType::TownAttack, QuestType::Siege, QuestType::Assassin,
                                                        QuestType::RenegadeAttack, QuestType::MonsterScout}))
        showHelpTopic("WaysBackToTown");

    shieldsDownTimer = countDown(shieldsDownTimer, seconds);
    armorDownTimer = countDown(armorDownTimer, seconds);
    tradeConfirmDelay = countDown(tradeConfirmDelay, seconds);
    for (ItemTimerState& timer : itemTimers)
        if (timer.active)
        {
            timer.remaining = countDown(timer.remaining, seconds);
            timer.active = timer.remaining > 0.0f;
        }
    removeFinishedQuestWaypoints();
}

void PlayerClient::keepIdleAnimation()
{
    constexpr int32_t IdlePriority = 6, StealthIdlePriority = 7;
    constexpr uint32_t StealthBit = 1u << 12;
    if ((statusFlags & StealthBit) != 0)
    {
        if (!playAnimation("idleStealth", StealthIdlePriority, Loop, false))
            playAnimation("idle", IdlePriority, Loop, false);
    }
    else if (hasBowEquipped())
    {
        if (!playAnimation("idleBow", IdlePriority, Loop, false))
            playAnimation("idle", IdlePriority, Loop, false);
    }
    else
        playAnimation("idle", IdlePriority, Loop, false);
}

void PlayerClient::addShipLight() const
{
    // Black is no light.
    if ((lightColor.r == 0.0f && lightColor.g == 0.0f && lightColor.b == 0.0f) || lightFalloff <= 0.0f ||
        !g_rendererServices)
        return;
    constexpr float LightAhead = 4.0f;
    Vector2 ahead;
    getFacingVector(ahead);
    const WorldPosition3D at{position.zone, position.x + ahead.x * LightAhead, position.y + ahead.y * LightAhead, 0.0f,
                             position.wraps};
    g_rendererServices->addStepLight(at, lightColor, lightFalloff);
}

void PlayerClient::syncFromMirror()
{
    EntityClient* mirror = getEntityMirror();
    if (!mirror)
        return;
    // The client leads its own ship (once it stands somewhere).
    if (position.zone != -1)
        mirror->setPosition(position);
    // Its light and covenant are the server's.
    lightColor = mirror->lightColor;
    lightFalloff = mirror->lightFalloff;
    if (mirror->getCovenantIndex() != getCovenantIndex())
        setCovenantIndex(mirror->getCovenantIndex());
    const int32_t oldShields = stats.get(CharacterStat::Shields);
    const int32_t oldPlating = stats.get(CharacterStat::ArmorPlating);
    stats.set(CharacterStat::Power, mirror->power);
    stats.set(CharacterStat::MaxPower, mirror->maxPower);
    stats.set(CharacterStat::Shields, mirror->shields);
    stats.set(CharacterStat::MaxShields, mirror->maxShields);
    stats.set(CharacterStat::ArmorPlating, mirror->armorPlating);
    stats.set(CharacterStat::MaxArmorPlating, mirror->maxArmorPlating);
    if (mirror->shields < 1 && oldShields > 0 && mirror->maxShields > 0 && shieldsDownTimer <= 0.0f)
    {
        playOwnSound("SoundNameShieldsDown", 0, false);
        shieldsDownTimer = ShieldsDownRepeatSeconds;
    }
    if (mirror->armorPlating < 1 && oldPlating > 0 && mirror->maxArmorPlating > 0 && armorDownTimer <= 0.0f)
    {
        playOwnSound("SoundNameArmorPlatingDestroyed", 0, false);
        armorDownTimer = ShieldsDownRepeatSeconds;
    }
    if (mirror->armorPlating < oldPlating)
        showHelpTopic("Damage");
}

void PlayerClient::announceLevel()
{
    const int32_t level = position.zone;
    const std::string levelName = level >= 0 && g_worldServices ? g_worldServices->getLevelDisplayName(level) : "";
    if (levelName == announcedLevelName)
        return;
    announcedLevelName = levelName;
    if (levelName.empty() || !g_rendererServices)
        return;
    const bool known = level == 0 || level >= static_cast<int32_t>(discoveredLevels.size()) ||
                       discoveredLevels[static_cast<size_t>(level)];
    g_rendererServices->showTextEvent(formatString(known ? "$$Entering$$ %s" : "$$Discovered$$ %s", levelName.c_str()),
                                      320.0f, 100.0f, 5.0f, 2, true);
}

bool PlayerClient::isOnRadar(const EntityClient* entity) const
{
    if (!entity)
        return false;
    if (entity->isPlanet() || entity->gate || entity->playerStash || entity->sharedStash || entity->isOwnCovenant() ||
        entity->alwaysShowOnRadar)
        return true;
    const EntityClient* mirror = getEntityMirror();
    if (!mirror || !g_gameSettings)
        return false;
    return g_gameSettings->radarRange(entity->getLevel(), getStat(CharacterStat::Radar)) >
           EntityBase::distanceTo(mirror, entity, false);
}

void PlayerClient::startInstallSound()
{
    stopOwnSound(InstallSoundKey);
    playOwnSound("SoundNameComponentInstalling", InstallSoundKey, true);
    installSoundOn = true;
}

void PlayerClient::updateInstallSound()
{
    installSoundOn = false;
    if (inventory)
        for (int32_t place = 0; place < FrameEquipmentPlaces; ++place)
            if (const ItemBase* item = inventory->getItem(InventoryGroupIndex::Equipment, place);
                item && item->installing && item->installTimeLeft > 0.0f)
                installSoundOn = true;
    playOwnSound("SoundNameComponentInstalled", 0, false);
    if (!installSoundOn)
        stopOwnSound(InstallSoundKey);
}

void PlayerClient::updateHover()
{
    if (!g_clientSystem || !g_inputSystem)
        return;
    hoverEntity = g_clientSystem->pickEntityAt(static_cast<float>(g_inputSystem->getMouseX()),
                                               static_cast<float>(g_inputSystem->getMouseY()), nullptr, false);
}

void PlayerClient::updateHeldButtons()
{
    if (!g_inputSystem)
        return;
    const int x = g_inputSystem->getMouseX();
    const int y = g_inputSystem->getMouseY();
    if (leftButtonHeld[0])
    {
        if (leftButtonHeld[1])
            handleButton(0, true, x, y);
        else if (g_clientSystem)
        {
            // Dragging with the button down steers: off the precise ground the flat plane answers.
            WorldPosition point = g_clientSystem->screenToWorld(static_cast<float>(x), static_cast<float>(y), false);
            if (point.zone < 0)
                point = g_clientSystem->screenToWorld(static_cast<float>(x), static_cast<float>(y), true);
            setMoveDestination(point);
        }
    }
    if (rightButtonHeld[0] && rightButtonHeld[1])
        handleButton(1, true, x, y);
}
