/*
 * Builds and resets the local player, and answers questions about its quests, pets, gates, use
 * slots, help topics and equipment. The constructor creates the quest records and gate tables and
 * ends in reset; resetForNewWorld runs the same reset and then takes over the world's identity,
 * while clearCharacter empties the character itself. A slot's quest is kept in two parallel
 * arrays, the record in quests and its index in questSlots, which the resets empty together. The
 * global services may be absent, and the queries then fall back to a neutral answer.
 */
#include "client/objects/PlayerClient.h"

#include "client/game/GameClient.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/VectorMath.h"
#include "client/objects/InventoryClient.h"
#include "core/BitStream.h"
#include "client/objects/RenderedEntity.h"
#include "core/UserVarSystem.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/CharacterClass.h"
#include "definitions/Hull.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SkillDefinition.h"
#include "model/InventoryGroup.h"
#include "model/SkillBase.h"
#include "model/EntityBase.h"
#include "model/KnownGateTable.h"
#include "model/QuestBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIServices.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace
{
// findShortestTimeQuest reads the quest's definition straight after this test, so isValid has to
// keep implying that there is one.
bool isOpen(const QuestBase& quest)
{
    return quest.isValid() && !quest.failed && !quest.completed;
}
}

bool PlayerClient::isStayingStill() const
{
    if (g_userVarSystem && g_userVarSystem->getBool("ui_useStayStillToggle"))
        return stayStillToggle;
    return isStayStillKeyDown(false);
}

bool PlayerClient::isStayStillKeyDown(bool pressedThisFrame)
{
    if (!g_clientSystem || g_clientSystem->isTextInputActive())
        return false;
    return g_clientSystem->isVirtualKeyDown("VirtualStayStill1", pressedThisFrame) ||
           g_clientSystem->isVirtualKeyDown("VirtualStayStill2", pressedThisFrame);
}

int32_t PlayerClient::getQuestIndexInSlot(int32_t slot) const
{
    return slot >= 0 && slot < QuestSlotCount ? questSlots[static_cast<size_t>(slot)] : -1;
}

bool PlayerClient::hasQuestInSlot(int32_t slot) const
{
    const int32_t index = getQuestIndexInSlot(slot);
    const QuestBase* quest = index != -1 ? findQuest(index) : nullptr;
    return quest && quest->isValid();
}

bool PlayerClient::canSkipQuest(int32_t questIndex) const
{
    const QuestBase* held = findQuest(questIndex);
    // A quest held as completed and not failed is refused even when its solved flag is set; one
    // that failed or is still open goes on to the flag test.
    if (held && held->completed && !held->failed)
        return false;
    const QuestBase* quest = g_gameClient ? g_gameClient->getQuest(questIndex) : nullptr;
    if (!quest || !quest->definition)
        return false;
    // Without world services the flag of difficulty 0 is asked.
    const int32_t section = g_worldServices ? g_worldServices->worldDifficultyLevel() : 0;
    return isPlayerFlagSet(quest->definition->solvedFlag(section));
}

const QuestBase* PlayerClient::findShortestTimeQuest() const
{
    const QuestBase* shortest = nullptr;
    float least = 0.0f;
    const TimeSpan now = g_gameClient ? g_gameClient->gameTime : TimeSpan();
    // One filter for both passes; the flag adds the Important condition, which only the game's own
    // table has to meet.
    auto consider = [&](const QuestBase* quest, bool important) {
        if (!quest || !isOpen(*quest) || quest->definition->maxTime <= 0.0f || quest->definition->leadership)
            return;
        if (important && !quest->definition->important)
            return;
        const float left = quest->getTimeLeft(now);
        // The comparison is strict, so a tie keeps the quest met first: with 30, 12 and 12 seconds
        // left the second is returned. The value of least means nothing until shortest is set.
        if (!shortest || left < least)
        {
            shortest = quest;
            least = left;
        }
    };
    for (int32_t slot = 0; slot < QuestSlotCount; ++slot)
        if (const int32_t index = getQuestIndexInSlot(slot); index != -1)
            consider(findQuest(index), false);
    // This pass comes after the slots, so at equal time a quest the player holds wins over one of
    // the game's table.
    if (g_gameSettings && g_gameSettings->considerUnacceptedTimedQuests && g_gameClient)
        for (int32_t index = 0; index < g_gameClient->getQuestCount(); ++index)
            consider(g_gameClient->getQuest(index), true);
    return shortest;
}

int32_t PlayerClient::countPets() const
{
    if (!g_clientSystem)
        return 0;
    int32_t count = 0;
    // Numbers without a table entry or a shared entity are passed over, so the result can be
    // smaller than the list.
    for (const int32_t number : pets)
    {
        RenderedEntity* entity = g_clientSystem->getEntity(number, false);
        const EntityBase* shared = entity ? entity->getSharedEntity() : nullptr;
        if (shared && shared->isPet())
            ++count;
    }
    return count;
}

void PlayerClient::setUseSlotBinding(int32_t index, const UseSlotBinding& binding)
{
    // The comparison goes through getUseSlotBinding, which gives an empty binding past the end of
    // the list; storing an empty one there therefore neither grows the list nor notifies the
    // interface.
    if (index < 0 || index >= MaxUseSlots || getUseSlotBinding(index) == binding)
        return;
    // Storing at place 7 in a list of 3 grows it to 8, and places 3 to 6 get default bindings of
    // kind 2.
    if (useSlotBindings.size() <= static_cast<size_t>(index))
        useSlotBindings.resize(static_cast<size_t>(index) + 1);
    useSlotBindings[static_cast<size_t>(index)] = binding;
    if (g_uiServices)
        g_uiServices->notifyPlayerChanged(false);
}

UseSlotBinding PlayerClient::getUseSlotBinding(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= useSlotBindings.size())
        return {};
    return useSlotBindings[static_cast<size_t>(index)];
}

bool PlayerClient::hasActivatedGate(int32_t level) const
{
    const KnownGateTable* gates = getKnownGates();
    if (!gates)
        return false;
    const int32_t difficulty = g_worldServices ? g_worldServices->worldDifficultyLevel() : 0;
    // The first entry that matches both level and difficulty decides, even when its answer is
    // false; a gate activated at another difficulty does not count.
    for (int32_t i = 0; i < gates->size(); ++i)
        if (const KnownGate& gate = gates->entry(i); gate.levelIndex == level && gate.difficulty == difficulty)
            return gate.activated;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Help topics

bool PlayerClient::isHelpTopicRead(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < helpTopicsRead.size() && helpTopicsRead[static_cast<size_t>(index)];
}

void PlayerClient::followHelpTopicChain(const std::string& topic, bool force)
{
    // Only in a game that has started, never in the front end's demonstration game.
    if (!g_uiServices || !g_gameClient || !(g_gameClient->levelStarted || g_gameClient->firstStateSeen) ||
        g_gameClient->characterSelection || g_gameClient->backgroundGame || g_gameClient->openingScreen)
        return;
    std::string name = topic;
    // The chain is followed to its first unread topic; one that comes round to a read topic
    // again ends after every topic has been looked at once.
    for (int32_t step = 0; !name.empty() && step <= g_uiServices->getHelpTopicCount(); ++step)
    {
        // A name the interface does not know ends the chain, with nothing marked or offered.
        const int32_t index = g_uiServices->findHelpTopic(name);
        if (index < 0)
            return;
        if (!isHelpTopicRead(index))
        {
            // Offered once: the next call for this topic goes on along its chain.
            markHelpTopic(index);
            g_uiServices->offerHelpTopic(index);
            if (force)
            {
                // The variable is set before the menu is shown, so that it already names the topic
                // when the menu opens.
                if (g_userVarSystem)
                    g_userVarSystem->setString("helpTopic", name);
                g_uiServices->setMenuVisible("helpTopic", true);
            }
            return;
        }
        name = g_uiServices->getNextHelpTopic(index);
        // The force holds for the named topic alone: once the chain has moved on, the next unread
        // topic is offered without opening its menu.
        force = false;
    }
}

void PlayerClient::setHelpTopicRead(int32_t index)
{
    if (index < 0)
        return;
    markHelpTopic(index);
    // Going through the virtual showHelpTopic lets a derived player's override take part. The
    // topic is marked first, and an empty next name ends the chain there.
    if (g_uiServices)
        showHelpTopic(g_uiServices->getNextHelpTopic(index), false);
}

void PlayerClient::markHelpTopic(int32_t index)
{
    if (index < 0)
        return;
    // Marking topic 5 in an empty list makes six bits, of which the first five stay unread.
    if (static_cast<size_t>(index) >= helpTopicsRead.size())
        helpTopicsRead.resize(static_cast<size_t>(index) + 1, false);
    helpTopicsRead[static_cast<size_t>(index)] = true;
}

void PlayerClient::setAllHelpTopicsRead()
{
    const size_t count = g_uiServices ? static_cast<size_t>(g_uiServices->getHelpTopicCount()) : 0;
    // The larger size is taken so that the list never shrinks: 40 topics and 12 bits give 40 set
    // bits, while without the interface the 12 present bits are set.
    helpTopicsRead.assign(std::max(count, helpTopicsRead.size()), true);
}

void PlayerClient::resetHelpTopics()
{
    // The bits have to be cleared before the start topic is shown: were it still read, the chain
    // would step past it and lose the force that opens its menu.
    helpTopicsRead.assign(helpTopicsRead.size(), false);
    if (g_uiServices)
        showHelpTopic(g_uiServices->getStartHelpTopic(), true);
}

// Sets only the name and the choices; stats, inventory, quests and flags are left as they are, and
// clearCharacter is what empties those.
void PlayerClient::setUpNewCharacter(const std::string& characterName)
{
    name = characterName;
    loadedCharacter = false;
    characterClass = 0;
    skillTree1 = 0;
    skillTree2 = 0;
}

void PlayerClient::clearCharacter()
{
    stats.clear();
    funStats.clear();
    // The old inventory is destroyed here with what it owns, so item pointers taken from it must
    // not be used afterwards. The new one has no owner until setOwner is called.
    inventory = std::make_unique<InventoryClient>();
    inventory->setOwner(this);
    for (size_t slot = 0; slot < quests.size(); ++slot)
    {
        quests[slot]->clear();
        questSlots[slot] = -1;
    }
    // Starts at 2 because only the two tables read from the character file are dropped; the live
    // tables 0 and 1 of the current world stay.
    for (size_t table = 2; table < knownGates.size(); ++table)
        knownGates[table]->clear();
    useSlotBindings.clear();
    wayPoints.clear();
    discoveredLevels.clear();
    partyRecruitIndices.clear();
    bestiaryKills.clear();
    bestiaryKilledBy.clear();
    storedPositions = {};
    worldIdentity = {};
    playerFlags.reset();
    maxHealth = 0;
    health = 0;
    // The name, the chosen class and the skill trees are not touched, so a caller that wants those
    // gone has to set them itself.
    loadedCharacter = false;
}

// ---------------------------------------------------------------------------------------------
// The object, its reset and its slots

namespace
{
// The player's sounds by "GameSystem" key, in the order of soundHandles.
constexpr std::array<const char*, 24> playerSoundKeys = {
    "SoundNameIdentifying", "SoundNameDoneIdentifying", "SoundNameOpeningChest", "SoundNameSearchingSecretStash",
    "SoundNameSearchingDeadBody", "SoundNameSearchingObject", "SoundNameCreatingGate", "SoundNameScanning",
    "SoundNameTradeRequest", "SoundNamePropaganda", "SoundNameEspionage", "SoundNameSabotage", "SoundNameRumor",
    "SoundNameMiningRock", "SoundNameResearchingAnomaly", "SoundNameEscapePod", "SoundNamePlantingBomb",
    "SoundNameDefusingBomb", "SoundNameShieldsDown", "SoundNameArmorPlatingDestroyed", "SoundNameComponentInstalled",
    "SoundNameComponentInstalling", "SoundNameTimeTick", "SoundNameLowHealth"};
constexpr int32_t AdditiveShaderKind = 4;
constexpr int32_t StartFacingDirection = 3; // south-east on the compass: -45 degrees
constexpr int32_t ResetAnimationPriority = 6;
constexpr float SamePositionDistance = 0.01f;
constexpr int32_t SkillTreeCount = 3;
constexpr int32_t SkillPlaceCount = 20;

// With an empty name or no resource system the handle is left as it was, so a sound missing from
// the settings is simply not requested.
void requestResource(const std::string& name, ResourceHandle& handle)
{
    if (!name.empty() && g_resourceSystem)
        g_resourceSystem->request(name, handle);
}
}

PlayerClient::PlayerClient()
{
    // The array starts out filled with 0, which would read as a quest index, so each slot is set
    // to the empty mark -1.
    questSlots.fill(-1);
    // The records must exist before reset runs, since it clears each of them without a null test.
    for (auto& quest : quests)
        quest = std::make_unique<QuestClient>();
    // Odd tables get true and even ones false: 0 and 2 are the level tables, 1 and 3 the section
    // tables.
    for (size_t table = 0; table < knownGates.size(); ++table)
        knownGates[table] = std::make_unique<KnownGateTable>(table % 2 == 1);
    inventory->setOwner(this);
    // A shader of the shader files, made additive should the files lack it.
    if (g_resourceSystem)
        g_resourceSystem->request("SelectedTarget.sdr", selectedTargetShader, AdditiveShaderKind);
    if (g_gameSettings)
        for (size_t i = 0; i < playerSoundKeys.size(); ++i)
            requestResource(g_gameSettings->getSettingText(playerSoundKeys[i]), soundHandles[i]);
    // The level-up effect and its sound load now, so that the first level-up does not stall.
    requestResource("Sounds/levelUp.ogg", levelUpSound);
    requestResource("Models/Effects/levelUp.mdl", levelUpModel);
    if (g_randomSystem)
        characterSeed = g_randomSystem->nextSeed(0, false);
    // Comes last because it needs the quest records and the first gate table built above.
    reset();
}

PlayerClient::~PlayerClient()
{
    releaseButton(0);
    releaseButton(1);
}

void PlayerClient::reset()
{
    const WorldPosition start = g_gameSettings ? g_gameSettings->getStartPosition() : WorldPosition{0, 0.0f, 0.0f, true};
    position = start;
    facing = normalizeAngle180(directionToAngle(StartFacingDirection));
    yaw = facing;
    // The destination follows the position, so that the player does not set off for where it was
    // heading before the reset.
    destination = position;
    playAnimation("idle", ResetAnimationPriority, Loop, false);
    reachedWaypoint = true;
    lastStepCode = 0;
    hasWaypoint = false;
    isMoving = false;
    needsPath = false;
    path[0] = 0;
    path[1] = 0;
    followTarget = nullptr;
    isFollowing = false;
    actionCode = 0;
    releaseButton(0);
    releaseButton(1);
    // Zone -1 marks both gates, the player's and the raid's, as not set.
    storedPositions = {WorldPosition{-1, 0.0f, 0.0f, true}, WorldPosition{-1, 0.0f, 0.0f, true}};
    party.clear();
    for (size_t slot = 0; slot < quests.size(); ++slot)
    {
        quests[slot]->clear();
        questSlots[slot] = -1;
    }
    // Without the mirror, getHealth and getMaxHealth answer from the player's own values.
    entityMirror = nullptr;
    target = nullptr;
    serverTargetEntity = -1;
    requestingPlayer = -1;
    tradePartner = -1;
    // Both marks must differ from tradeStateNumber, which becomes 0 below; if they were equal, the
    // trade would count as finalized by both sides.
    ownFinalizeMark = -1;
    partnerFinalizeMark = -1;
    finalizedTradeOther = -1;
    tradeStateNumber = 0;
    requestingTrade = false;
    // Only the live level table is emptied; the section table and the two tables from the
    // character file survive a reset.
    knownGates[0]->clear();
    speed = 0.0f;
    roll = 0.0f;
    talkingToCovenant = false;
    pendingSkill = {-1, -1};
    leftButtonHeld[2] = false;
    stayStillToggle = false;
    thrusterOn = false;
    wayPoints.clear();
}

void PlayerClient::resetForNewWorld()
{
    reset();
    captureWorldIdentity();
    // A use sent into the old world is never answered.
    if (skillList)
        for (const auto& skill : skillList->getSkills())
            if (auto* own = dynamic_cast<SkillClient*>(skill.get()))
                own->pending = false;
}

int32_t PlayerClient::getHealth() const
{
    const EntityClient* mirror = getEntityMirror();
    return mirror ? mirror->getHealth() : health;
}

int32_t PlayerClient::getMaxHealth() const
{
    const EntityClient* mirror = getEntityMirror();
    return mirror ? mirror->getMaxHealth() : maxHealth;
}

void PlayerClient::setPosition(const WorldPosition& newPosition)
{
    // The zone is compared first, so the same x and y in another zone still count as a move. An
    // ignored step leaves the old position in place to measure from, so small steps away from it
    // take effect once they add up to 0.01.
    if (newPosition.zone == position.zone && positionDistance(position, newPosition) < SamePositionDistance)
        return;
    position = newPosition;
    if (g_worldServices)
        g_worldServices->updateWatcherPosition(-1, position);
}

float PlayerClient::getMoveSpeed() const
{
    return static_cast<float>(stats.get(CharacterStat::Movement));
}

SkillBase* PlayerClient::getSkill(int32_t tree, int32_t place) const
{
    if (!skillList || tree < 0 || tree >= SkillTreeCount || place < 0 || place >= SkillPlaceCount)
        return nullptr;
    return skillList->findByTreeAndIndex(tree, place);
}

const CharacterClass* PlayerClient::getCharacterClass() const
{
    // The class is looked up by the Class stat, not by the member characterClass, which holds the
    // choice for a new character; the two can differ.
    return g_gameSettings ? g_gameSettings->getCharacterClass(stats.get(CharacterStat::Class)) : nullptr;
}

float PlayerClient::getItemTimerLeft(int32_t timer) const
{
    if (timer < 1 || timer >= ItemTimerCount)
        return 0.0f;
    const ItemTimerState& state = itemTimers[static_cast<size_t>(timer)];
    // A timer still marked active whose time has run below 0 gives 0, so callers never see a
    // negative time.
    return state.active && state.remaining > 0.0f ? state.remaining : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Equipment rules and who the player may attack

bool PlayerClient::meetsItemRequirement(int32_t requirement) const
{
    if (requirement == ItemRequirement::None)
        return true;
    // The local pointer hides the member characterClass, which is an index. The class is asked
    // before the skills, and either one is enough.
    if (const CharacterClass* characterClass = getCharacterClass(); characterClass && characterClass->hasItemRequirement(requirement))
        return true;
    if (!skillList)
        return false;
    // A skill counts only from level 1 on; one that is listed but not learned grants nothing.
    for (const auto& skill : skillList->getSkills())
        if (skill && skill->definition && skill->getLevel() > 0 && skill->definition->grantsItemRequirement(requirement))
            return true;
    return false;
}

bool PlayerClient::canEquipAt(int32_t group, int32_t place, const ItemBase* item) const
{
    // Hull and class restrict the equipment places alone; in the other groups an item may lie
    // anywhere as far as this check goes.
    if (group != InventoryGroupIndex::Equipment)
        return true;
    // A missing hull or class restricts nothing. When both are there, the hull must have the place
    // and the class must accept the item in it.
    if (const Hull* hull = getHull(); hull && !hull->hasEquipSlot(place))
        return false;
    const CharacterClass* characterClass = getCharacterClass();
    return !characterClass || characterClass->canEquipInSlot(place, item);
}

bool PlayerClient::hasFreeSlot(int32_t group) const
{
    // A missing inventory or an unknown group counts as full.
    const InventoryGroup* found = inventory ? inventory->findGroup(group) : nullptr;
    return found && found->hasFreePlace();
}

bool PlayerClient::canAttack(const EntityBase* other) const
{
    // The cast gives null for a null pointer as well as for an entity that is not an EntityClient,
    // and neither can be attacked.
    const auto* entity = dynamic_cast<const EntityClient*>(other);
    return entity && entity->getInteractionType(false, false) == ActionAttack;
}

bool PlayerClient::isTargetingFriendlyNpc() const
{
    const EntityClient* selected = getTarget();
    // The test against -1 is needed because a player and an NPC that both have no covenant would
    // otherwise compare equal and pass as friends.
    return selected && selected->npc && getCovenantIndex() != -1 && selected->getCovenantIndex() == getCovenantIndex();
}
