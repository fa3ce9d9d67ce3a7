// Where a new player starts, what a discovered planet or technology sets off, a great monster's
// attack on a planet, and the questions other rules ask about the Game's quests and planets; with
// the quests a covert operation starts, escalates or completes, and the quests that fail with a
// lost item or starbase.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/GameSettingsTexts.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "model/ItemBase.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/objects/Gate.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace
{
// The escalation kind of an unrest quest that propaganda stirs.
constexpr int32_t EscalatesUnrest = 1;
// A new player starts this far from the first level's jump gate, towards lower y.
constexpr float StartOffsetFromJumpGate = 200.0f;

// The entry check of this file's quest searches. Removed quests leave null entries in the list, so
// null is an ordinary case here; after a true answer the caller may read the definition without
// testing it again, as escalateQuests and letCovenantSolveNeededItem do.
bool isOpen(const Quest* quest)
{
    return quest && quest->isValid() && quest->definition;
}

// Failed and completed are separate flags, so both have to be clear. Searches that must also see
// completed quests use isOpen instead, as escalateQuests does.
bool isUnfinished(const Quest* quest)
{
    return isOpen(quest) && !quest->failed && !quest->completed;
}

// An unfinished quest of the type is about the entity.
bool isPrimaryOfUnfinishedQuest(const std::vector<Quest*>& quests, int32_t type, const Entity* entity)
{
    for (const Quest* quest : quests)
        if (isUnfinished(quest) && quest->questType == type && quest->getPrimaryEntity() == entity)
            return true;
    return false;
}

// The entry of that name when it is a quest entry.
const DatabaseEntry* queriesFindQuestEntry(const std::string& name)
{
    // The result's type is tested again below, so an entry of another kind counts as not found. An
    // empty name or an absent database gives null too, which the callers take as "this quest does
    // not exist here" and start nothing.
    const DatabaseEntry* entry =
        g_database && !name.empty() ? g_database->findEntry(name, "", DatabaseEntryType::Quest) : nullptr;
    return entry && entry->getType() == DatabaseEntryType::Quest ? entry : nullptr;
}
}

// ---------------------------------------------------------------------------------------------
// Start position, planets and technology

WorldPosition Game::getStartPosition()
{
    // Three sources are tried in order: in adventure mode the first planet of a randomly picked
    // covenant, then the jump gate of level 0, then the position from the settings. The first that
    // yields a place wins.
    if (adventureMode)
    {
        // A covenant without planets (or none at all) falls through to the other rules.
        const Covenant* covenant =
            pickRandomCovenant(false, nullptr, false, false, false, false, nullptr, false, false, false, false);
        if (const Actor* planet = covenant ? covenant->getFirstPlanet() : nullptr)
            return planet->position;
    }
    // Level 0 may have a gate of another type, and that one does not count. The start is shifted
    // by (0, -200) from the gate's own position, so the player does not begin on top of it.
    if (const Gate* gate = findLevelGate(0); gate && gate->gateType == GateType::JumpGate)
        return WorldPosition::offsetCopy(gate->position, Vector2{0.0f, -StartOffsetFromJumpGate});
    return g_gameSettings ? g_gameSettings->getStartPosition() : WorldPosition();
}

// One discovery can create several quests, one for each living covenant that does not know the
// planet yet and has a planet of its own to act as giver. A call with discovered false changes
// nothing.
void Game::onPlanetDiscovered(Entity* planet, bool discovered)
{
    if (!planet || !discovered)
        return;
    // The entry is looked up before anything else happens: without it the call ends here, and the
    // legend points at the end are not added either.
    const DatabaseEntry* entry = queriesFindQuestEntry("QuestPlanetKnowledge");
    if (!entry)
        return;
    for (size_t i = 0; i < covenants.size(); ++i)
    {
        // Only covenants of the ActorCovenant class take part; for other kinds, and for empty
        // entries, the cast gives null and they are passed over.
        auto* covenant = dynamic_cast<ActorCovenant*>(covenants[i]);
        if (!covenant || covenant->eliminated || covenant->knowsPlanet(planet))
            continue;
        // The survey is asked for at one of its own planets; a covenant without one asks nobody.
        Actor* giver = covenant->getRandomPlanet(nullptr);
        bool eventRan = false;
        if (giver)
            createQuestFromDefinition(entry, giver, planet, 0, false, eventRan);
    }
    // Outside the loop, so the points are added once for a discovery, however many covenants asked
    // for a survey and even if none did.
    if (g_gameSettings)
        legendPoints += g_gameSettings->legendChangePlanetDiscovered;
}

// Tells the open quests first, then lets interested covenants ask for the technology, then
// announces it. The result is true only when the announcement was sent; the quests have already
// heard of the technology when a missing quest entry makes it false.
bool Game::onTechnologyDiscovered(Player* player, ItemBase* technologyItem)
{
    const DatabaseEntry* technology = technologyItem ? technologyItem->getEntry() : nullptr;
    if (!player || !technology)
        return false;
    // By index: a quest may change the list while it hears.
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i])
            quest->onTechnologyFound(technology);
    const DatabaseEntry* entry = queriesFindQuestEntry("QuestTechnologyKnowledge");
    if (!entry)
        return false;
    for (size_t i = 0; i < covenants.size(); ++i)
    {
        Covenant* covenant = covenants[i];
        // Eliminated covenants are passed over before their wishes are asked, so only living ones
        // that want this technology can become the source of a quest.
        if (!covenant || covenant->eliminated || !covenant->wantsTechItem(technology))
            continue;
        Actor* giver = covenant->getRandomPlanet(nullptr);
        bool eventRan = false;
        // Unlike the planet survey, this quest gets no target entity; the technology travels as
        // its entry id instead.
        if (giver)
            createQuestFromDefinition(entry, giver, nullptr, technology->id(), false, eventRan);
    }
    // Sent whether or not a covenant made a quest of it. The text takes the item's display name
    // and its ItemLevel, in the order of the "%s %d" format.
    sendMessage(MessageType::Announcement,
                makeLocKey("DiscoveredXTechnology", "%s %d", itemDisplayName(technology).c_str(),
                           technology->getInt("ItemLevel")),
                1, 0, -1, -1);
    return true;
}

// Picks one unfinished needed-item quest about the planet at random and may let a covenant solve
// it. Returns the id of the solved quest, or -1 when there was no candidate or the quest was left
// alone.
int32_t Game::letCovenantSolveNeededItem(Entity* planet, Actor* solver, float chance)
{
    if (!planet || !g_randomSystem)
        return -1;
    std::vector<Quest*> candidates;
    for (Quest* quest : quests)
        if (isUnfinished(quest) && quest->questType == QuestType::NeededItem && quest->definition->canCovenantSolve &&
            quest->getPrimaryEntity() == planet)
            candidates.push_back(quest);
    if (candidates.empty())
        return -1;
    Quest* quest = candidates[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(candidates.size())))];
    // A quest nobody holds is taken in every case; the chance matters only for a held one. With
    // chance 0.3, a draw of 0.2 takes the quest even if it is held, while a draw of 0.7 takes it
    // only if it is not. With chance 0 no number is drawn.
    const bool taken = chance > 0.0f ? g_randomSystem->nextFloat(0) < chance || !isQuestHeld(quest->questId)
                                     : !isQuestHeld(quest->questId);
    if (!taken)
        return -1;
    // Copied before the quest is solved, so the return value does not depend on the quest object
    // still being there afterwards.
    const int32_t id = quest->questId;
    quest->solveByCovenant(solver, solver ? solver->getCovenant() : nullptr);
    return id;
}

// Makes news only when the target is a planet that belongs to a covenant and the attacker is an
// actor of a rarity above VeryRare; lesser monsters attack without an announcement.
void Game::announceMonsterAttackingPlanet(Entity* planet, Entity* monster)
{
    const auto* attacker = dynamic_cast<const Actor*>(monster);
    const Covenant* owner = planet && planet->isPlanet() ? planet->getCovenant() : nullptr;
    // The rarity it was spawned with: a boss made of an ordinary kind is still a boss.
    if (!owner || !attacker || attacker->rarity <= MonsterRarity::VeryRare)
        return;
    // Without the world services the level name stays empty and the news goes out all the same.
    const std::string levelName =
        g_worldServices ? g_worldServices->getLevelDisplayName(planet->position.zone) : std::string();
    const std::string text =
        makeLocKey("XMonsterAttackingPlanetYInZ", "%s %s %s", getDisplayNameInLine(monster, true).c_str(),
                   getDisplayNameInLine(planet, false).c_str(), levelName.c_str());
    announceCovenantNews(owner, nullptr, nullptr, text, 0);
}

// ---------------------------------------------------------------------------------------------
// Questions about planets, enemies and levels

bool Game::countVisibleEnemies(const Entity* entity, float radius)
{
    // The answer is yes or no: the search stops at the first enemy that counts and keeps no
    // number.
    if (!entity)
        return false;
    auto found = entityLists.lease();
    findEntities(entity, radius, EntityQueryFlags::Alive | EntityQueryFlags::Enemies, entity->position, false,
                 found.list());
    for (const Entity* candidate : found.list())
    {
        const auto* actor = dynamic_cast<const Actor*>(candidate);
        // The query selects by distance and enmity alone, so sight is tested here: a fully
        // transparent enemy (alpha 0) or one behind an obstacle does not count.
        if (!actor || !(actor->getAlpha() > 0.0f) || !Entity::hasLineOfSight(entity, actor))
            continue;
        // Only an archetype that says it cannot move rules an enemy out. An actor without a
        // monster type or archetype still counts as an enemy.
        const MonsterArchetype* archetype = actor->monsterType ? actor->monsterType->getArchetype() : nullptr;
        if (!archetype || archetype->canMove)
            return true;
    }
    return false;
}

bool Game::isPlanetInNeededItemQuest(const Entity* planet) const
{
    // The null test matters: without it a null planet would match any unfinished quest of this
    // type whose primary entity is null.
    return planet && isPrimaryOfUnfinishedQuest(quests, QuestType::NeededItem, planet);
}

bool Game::isGuardPlanetTarget(const Actor* planet) const
{
    return planet && planet->isPlanet() && isPrimaryOfUnfinishedQuest(quests, QuestType::GuardPlanet, planet);
}

// True only if all of this holds for one quest: it is an unfinished Colonize quest, the planet at
// the position is its secondary entity, it comes from the given covenant, and it is held. An offer
// nobody took up does not count.
bool Game::hasColonizeQuestAt(const WorldPosition& position, const Covenant* covenant)
{
    const Actor* planet = findPlanetAt(position);
    if (!planet)
        return false;
    for (const Quest* quest : quests)
        if (isUnfinished(quest) && quest->questType == QuestType::Colonize && quest->getSecondaryEntity() == planet &&
            quest->isFromCovenant(covenant) && isQuestHeld(quest->questId))
            return true;
    return false;
}

// Gathers the planets of the level first and draws once among them, so each has the same chance.
// Null when the level has no planet or there is no random system.
Actor* Game::pickRandomPlanetInLevel(int32_t level)
{
    auto numbers = numberLists.lease();
    collectLevelEntities(level, numbers.list());
    std::vector<Actor*> planets;
    for (int32_t number : numbers.list())
        if (auto* actor = dynamic_cast<Actor*>(getEntity(number)); actor && actor->isPlanet())
            planets.push_back(actor);
    if (planets.empty() || !g_randomSystem)
        return nullptr;
    return planets[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(planets.size())))];
}

// Near means the player's own level or one directly next to it. With a player in level 4, level 4
// and its direct neighbours are near, but a neighbour's neighbour is not unless it also borders
// level 4.
bool Game::isLevelNearAnyPlayer(int32_t level) const
{
    if (level < 0)
        return false;
    for (const Player* player : players)
    {
        const int32_t zone = player ? player->position.zone : -1;
        if (zone < 0)
            continue;
        if (zone == level)
            return true;
        // Without the world services this loop does not run, and only the player's own level can
        // match.
        for (int32_t direction = 0; direction < neighborDirectionCount && g_worldServices; ++direction)
            if (g_worldServices->getNeighborLevel(zone, direction) == level)
                return true;
    }
    return false;
}

// Members are matched by their exact shipMission value. An entity that is not a Sentient leads no
// group and gives 0; followers that are not Actors are left out of the count.
int32_t Game::countGroupMembersOfType(const Entity* entity, int32_t shipMission) const
{
    const auto* leader = dynamic_cast<const Sentient*>(entity);
    if (!leader)
        return 0;
    std::vector<Sentient*> members;
    leader->getFollowers(members);
    int32_t count = 0;
    for (const Sentient* member : members)
        if (const auto* actor = dynamic_cast<const Actor*>(member); actor && actor->shipMission == shipMission)
            ++count;
    return count;
}

// ---------------------------------------------------------------------------------------------
// Questions about the quests the players hold

bool Game::isCovenantQuestHeldInLevel(const Covenant* covenant, int32_t level) const
{
    return std::any_of(players.begin(), players.end(), [covenant, level](const Player* player) {
        return player && player->hasQuestAtLevelFromCovenant(covenant, level);
    });
}

bool Game::isTechnologyQuestHeld(const DatabaseEntry* technology) const
{
    return std::any_of(players.begin(), players.end(), [technology](const Player* player) {
        return player && player->hasTechnologyKnowledgeQuest(technology);
    });
}

bool Game::doesAnyCovenantWantTech(const DatabaseEntry* technology) const
{
    if (!technology)
        return false;
    for (const Covenant* covenant : covenants)
        if (covenant && covenant->wantsTechItem(technology))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Quests made, completed and failed here

bool Game::escalateQuests(Entity* entity, int32_t amount)
{
    if (!entity)
        return false;
    // At most one quest is escalated by a call: the first in list order that passes the tests.
    // Later quests about the same entity stay as they are.
    for (Quest* quest : quests)
    {
        if (!isOpen(quest) || quest->failed)
            continue;
        // A completed quest can still escalate if its definition keeps spawning events after
        // completion. This is why the loop starts from isOpen and tests failed and completed
        // apart.
        if (quest->completed && !quest->definition->spawnEventsWhenCompleted)
            continue;
        if (quest->getPrimaryEntity() != entity || quest->definition->escalateOtherQuestTypeIndex != EscalatesUnrest)
            continue;
        quest->escalate(amount);
        return true;
    }
    return false;
}

// The planet is passed as the quest's giver, with no target. A null name becomes an empty one,
// finds no entry and gives null, so the caller has to expect null.
Quest* Game::createOperationQuest(const char* entryName, Entity* planet)
{
    const DatabaseEntry* entry = queriesFindQuestEntry(entryName ? entryName : "");
    if (!entry)
        return nullptr;
    bool eventRan = false;
    return createQuestFromDefinition(entry, planet, nullptr, 0, false, eventRan);
}

void Game::completePropagandaQuests(Entity* planet, Entity* actor)
{
    // Only a player's operation completes these quests; when the actor is null or another kind of
    // entity, they stay open.
    if (!dynamic_cast<Player*>(actor))
        return;
    // By index: a completed quest may start its follow-ups.
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i]; isOpen(quest) && !quest->failed && !quest->completed &&
                                      quest->questType == QuestType::Propaganda && quest->getSecondaryEntity() == planet)
            completeQuest(quest->questId);
}

void Game::completeSabotageQuests(Entity* planet, Entity* actor)
{
    // As for propaganda, the actor must be a player, and the planet is matched against the quest's
    // secondary entity.
    if (!dynamic_cast<Player*>(actor))
        return;
    // By index: a completed quest may start its follow-ups.
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i]; isOpen(quest) && !quest->failed && !quest->completed &&
                                      quest->questType == QuestType::Sabotage && quest->getSecondaryEntity() == planet)
            completeQuest(quest->questId);
}

// The quest's name is chosen by the definition of the players' covenant. Without a covenant, a
// definition or a matching quest entry, nothing is made. The quest has neither giver nor target.
Quest* Game::createLeadershipQuest()
{
    const Covenant* own = getPlayerCovenant();
    const CovenantDefinition* definition = own ? own->getDefinition() : nullptr;
    const DatabaseEntry* entry = definition ? queriesFindQuestEntry(definition->pickLeadershipQuestName()) : nullptr;
    if (!entry)
        return nullptr;
    bool eventRan = false;
    return createQuestFromDefinition(entry, nullptr, nullptr, 0, false, eventRan);
}

void Game::checkActivateAllGatesQuests(Player* player)
{
    if (!player || !player->hasActivatedAllGates())
        return;
    // One player with all gates activated completes every unfinished quest of this type. The index
    // loop allows the list to change while completeQuest runs.
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i]; isUnfinished(quest) && quest->questType == QuestType::ActivateAllGates)
            completeQuest(quest->questId);
}

void Game::failQuestsForLostItem(const ItemBase* item, const Entity* owner)
{
    // By index: closing and removing a quest empties its entry but keeps the others in place.
    for (size_t i = 0; item && i < quests.size(); ++i)
        if (Quest* quest = quests[i])
            quest->failIfItemBreaks(item, owner);
}

void Game::failQuestsForMovedItem(const ItemBase* item, const Player* player)
{
    // A null item or player ends the loop before its first step, so the quests are not asked about
    // something that does not exist.
    for (size_t i = 0; item && player && i < quests.size(); ++i)
        if (Quest* quest = quests[i])
            quest->failIfItemMoves(item, player);
}

void Game::onPlayerLostItem(Player* player, ItemBase* item)
{
    // Losing an item is treated like moving it, so the quests answer through failIfItemMoves and
    // not failIfItemBreaks.
    failQuestsForMovedItem(item, player);
}

void Game::notifyQuestsOfStarbaseLoss(Entity* starbase)
{
    for (size_t i = 0; starbase && i < quests.size(); ++i)
        if (Quest* quest = quests[i])
            quest->onStationCompleted(starbase);
}
