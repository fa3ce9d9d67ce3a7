/*
 * Creates, resets and tears down the single global game object along with the kill-listener list
 * and the combat, faction and stat systems it runs beside. Starting an adventure either resumes a
 * saved world or creates a new one, and only then marks the world as running, which lets level
 * callbacks take effect. The rest answers questions about covenants and players and passes kills
 * on to listeners. Player slots may be null after a removal, so the player lookups test for that,
 * while a covenant's index is its position in the list.
 */
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/EnumTable.h"
#include "core/ListenerType.h"
#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "core/SmallHelpers.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/GameSettingsTexts.h"
#include "net/server/ServerSystem.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/StatSystem.h"
#include "server/behaviors/BehaviorStack.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/objects/Entity.h"
#include "server/objects/Trap.h"
#include "server/objects/WorldModifier.h"
#include "server/player/PersistentWorld.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <iterator>

Game* g_game = nullptr;

namespace
{
// The server's listener classes, parents first; event ids are handed out in this order.
struct ListenerTypeRow
{
    // The names link a class to its parent in text form; an empty parentName marks the root, which
    // also has no callbacks to run.
    const char* className;
    const char* parentName;
    ListenerType::Callback defineEvents;
    ListenerType::Callback registerHandlers;
};

const ListenerTypeRow gameListenerTypes[] = {
    {"Listener", "", nullptr, nullptr},
    {"Entity", "Listener", &Entity::defineEvents, &Entity::registerHandlers},
    {"Sentient", "Entity", &Sentient::defineEvents, &Sentient::registerHandlers},
    {"Actor", "Sentient", &Actor::defineEvents, &Actor::registerHandlers},
    {"Player", "Sentient", &Player::defineEvents, &Player::registerHandlers},
    {"Trap", "Listener", &Trap::defineEvents, &Trap::registerHandlers},
};

// A name's position is its numeric value, because fillTable uses the array index: "Beam" becomes
// 2. Inserting a name in the middle renumbers those after it.
const char* const projectileTypeNames[] = {"Normal", "Ring", "Beam", "Lob", "Straight", "StraightLob", "MovingRing"};

// Position is value here too, so "Quests" is 3. The order has to follow ModifiedChanceType.
const char* const modifiedChanceTypeNames[] = {
    "WeatherFront", "MonsterIdleSound", "GroundTraps", "Quests", "Events", "TownAttack", "Gargoyles",
    "ObjectTraps", "Locks", "Money", "Technology", "Chests", "Objects", "Lightning", "Tornado",
    "EntityLighting", "WorldLighting", "CursedItemTries", "QuestEventTime", "RespawnTime", "Experience",
    "Monsters", "MonsterRarity", "StartingQuests", "NpcKilledReputationChange", "QuestFailedReputationChange",
    "BaseAggressionRange", "NpcMoney", "CovenantMoney", "BanishReputation", "AmbientObjectChance",
    "PositiveReputationChange", "ReputationFight", "ActivityTime", "LeadershipQuests",
};

// Catches a name added or dropped on one side only. It compares counts, so two swapped names still
// compile.
static_assert(std::size(modifiedChanceTypeNames) == ModifiedChanceType::Count);

// The table is a local static, built on the first call, so it exists for whichever code asks
// first. It holds no names until the Game constructor has filled it.
EnumTable& projectileTypes()
{
    static EnumTable table;
    return table;
}

EnumTable& modifiedChanceTypes()
{
    static EnumTable table;
    return table;
}

// N is deduced from the array, so the table's size follows the list of names without a separate
// count to maintain.
template <size_t N>
void fillTable(EnumTable& table, const char* name, const char* const (&names)[N])
{
    table.init(name, static_cast<int>(N));
    for (size_t i = 0; i < N; ++i)
        table.setValueName(static_cast<int>(i), names[i]);
}
}

const EnumTable& projectileTypeTable()
{
    return projectileTypes();
}

const EnumTable& modifiedChanceTypeTable()
{
    return modifiedChanceTypes();
}

std::string modifiedChanceTypeName(int index)
{
    return modifiedChanceTypes().valueName(index);
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void Game::setUpGameRules()
{
    // A second call while a game exists changes nothing, so the listener types and commands are
    // not registered twice.
    if (g_game)
        return;
    // The constructor runs before the systems below are set up here, and g_game is still null
    // while it runs. Code reached from the constructor can't count on either.
    g_game = new Game();
    // The list has to exist before the systems that join it.
    if (!g_killListeners)
        g_killListeners = new std::vector<GameSystem*>();
    CombatSystem::setUp();
    if (!g_factionSystem)
        g_factionSystem = new FactionSystem();
    StatSystem::create();
    for (const ListenerTypeRow& row : gameListenerTypes)
        registerListenerType(row.className, row.parentName, row.defineEvents, row.registerHandlers);
    registerPlayerCommands();
    g_game->buildBaselines();
}

void Game::shutDownGameRules()
{
    // This reset runs the quest and entity destructors while the stat, faction and combat systems
    // still exist. The destructor resets once more at the end, when those systems are gone and the
    // world has already been emptied.
    if (g_game)
    {
        g_game->reset();
        g_game->worldRunning = false;
    }
    // The listeners leave the kill-listener list as they go, so they go before it.
    StatSystem::destroy();
    delete g_factionSystem;
    g_factionSystem = nullptr;
    CombatSystem::shutDown();
    delete g_killListeners;
    g_killListeners = nullptr;
    delete g_game;
    g_game = nullptr;
}

// The entity slots get their fixed number before the body runs, since reset walks them. Reset
// comes last because it takes the starting loss countdown from the game settings.
Game::Game() : weather(std::make_unique<Weather>()), entities(EntityTableSize)
{
    if (g_userVarSystem)
        activeActorsVariable = UserVarRef(g_userVarSystem->findOrCreate("ai_numActive", "0", true));
    // The callbacks are static and carry no instance; they reach the game through g_game and
    // return at once while it is null.
    if (g_worldServices)
        g_worldServices->addLevelCallbacks(&Game::onLevelBuilt, &Game::onLevelReleased);
    loadSettings();
    fillTable(projectileTypes(), "ProjectileType", projectileTypeNames);
    fillTable(modifiedChanceTypes(), "ModifiedChanceType", modifiedChanceTypeNames);
    reset();
}

Game::~Game()
{
    reset();
    deleteAllPointers(covenants);
}

// Brings the game back to having no world. The constructor, the destructor and the shutdown all
// use it, so it has to cope with empty lists and missing global systems. A new per-world field
// needs its starting value here, or it carries over into the next world.
void Game::reset()
{
    // The tax timer runs on across worlds: only the first world after start-up pays at once.
    for (int32_t i = 0; i < GameTimer::Count; ++i)
        if (i != GameTimer::Tax)
            timers[static_cast<size_t>(i)].active = false;
    victoryHoldTime = 0.0f;
    randomQuestsBegun = false;
    gameOver = false;
    rewardsGiven = false;
    allyHasWon = false;
    defeatHolds = false;
    winAwaitingConfirmation = false;
    winConfirmed = false;
    lossKind = 0;
    worldRunning = false;
    worldCreated = false;
    gameStarted = false;
    gameWon = false;
    gameLost = false;
    victoryKind = 0;
    playerRecords.clear();
    economicPoints = 0.0f;
    fearPoints = 0.0f;
    legendPoints = 0.0f;
    worldQuestsPending = false;
    toughestKillName.clear();
    questsSolvedCount = 0;
    innocentNpcsKilled = 0;
    winBonusKeepAlive = nullptr;
    winBonusDestroy = nullptr;
    winBonusAlliance = {};
    winBonusWar = {};
    allianceBonusEarned = false;
    warBonusEarned = false;
    planetOwnerMasks.clear();
    mainGate = nullptr;
    // The clock starts over, and the slots' freedAt times are cleared below as well, so no time
    // from the old world is compared with the new clock.
    clock = TimeSpan();
    day = 0;
    hours = 0.0;
    builtLevels.clear();
    levelRecords.clear();
    bonusChestPlaced.clear();
    bonusChestTaken.clear();
    refillCovenantStartPositions();
    clearDelayedEvents();
    // The quests go first: a player that goes abandons the copies it holds, and a master still
    // listed would fail and start its follow-ups in a world that is being taken down.
    deleteAllPointers(quests);
    // Each entity leaves its slot before it goes, so nothing its destructor asks finds it there.
    for (EntitySlot& slot : entities)
    {
        Entity* entity = slot.entity;
        slot.entity = nullptr;
        slot.freedAt = TimeSpan();
        if (!entity)
            continue;
        // With its number gone too, the entity no longer claims a slot while its destructor runs.
        entity->entityNumber = -1;
        delete entity;
    }
    // Only forgets the pointers; the player objects are entities and are deleted through their
    // slots.
    players.clear();
    // The covenants outlast the entities because players point to them, and a player's destructor
    // may still need its covenant.
    deleteAllPointers(covenants);
    deleteAllPointers(worldModifiers);
    closedQuestCounts[0] = closedQuestCounts[1] = 0;
    bestQuestScore = 0;
    bestQuestTitle.clear();
    toughestKillValue = 0;
    pendingPlayerCovenant = PendingPlayerCovenant();
    nameList.clear();
    unlocks.clear();
    secretLevelCursor = -1;
    extraQuestEntries.clear();
    extraQuestWeights.clear();
    extraQuestTotal = 0.0f;
    extraEventEntries.clear();
    extraEventWeights.clear();
    extraEventTotal = 0.0f;
    banishments.clear();
    townNpcs.clear();
    npcReactionLines.clear();
    npcFighters.clear();
    initialQuestsPending = false;
    nearestTownPosition = WorldPosition();
    priceFactors = {1.0f, 1.0f, 1.0f};
    if (weather)
        weather->clear();
    // Without settings the countdown starts at zero.
    lossCountdown = g_gameSettings ? g_gameSettings->loseTime : 0.0f;
}

// Ends with a running world or returns early without one. The parameters for levels, difficulty
// and covenant count matter only when a new world is created; a resumed one is loaded by
// secondName.
void Game::startAdventure(const AdventureParams& params)
{
    adventureMode = params.adventureMode;
    difficulty = params.covenantDifficulty;
    if (g_spawnSystem)
        g_spawnSystem->clearWorldModifierEnhancements();
    // A loaded character resumes its world; one without a world file gets a new one.
    const bool resumed = params.loadedCharacter && !params.secondName.empty() && loadWorld(params.secondName);
    if (resumed && g_persistentWorld)
        g_persistentWorld->load();
    // A new character gets a new world, and so does a loaded one whose secondName is set but whose
    // world failed to load. A loaded character with an empty secondName takes neither path, so
    // unless a world already exists the start ends at the worldCreated test below.
    if (!resumed && (!params.loadedCharacter || !params.secondName.empty()))
    {
        if (g_persistentWorld)
        {
            // The selection comes before the load, so that the load works on the persistent world
            // named by the user variable. The resumed path above loads without selecting.
            g_persistentWorld->select(g_userVarSystem ? g_userVarSystem->getString("PersistentWorldName") : "");
            g_persistentWorld->load();
        }
        createWorld(params.monsterStartingLevel, params.covenantStartingLevel, params.covenantDifficulty,
                    params.worldDifficulty, params.covenantCount, params.worldName);
        // Success is read from worldCreated, so town NPCs are set up only in a world that really
        // came about.
        if (worldCreated)
        {
            populateTownNpcSlots();
            pairRoommates();
        }
    }
    if (!worldCreated)
        return;
    // Until this is set, onLevelBuilt ignores the levels it is told of.
    worldRunning = true;
    // An empty or unknown adventure name leaves the entry null and the title empty, and then no
    // message is sent.
    const DatabaseEntry* adventure =
        g_database && !params.adventureName.empty() ? g_database->findEntry(params.adventureName) : nullptr;
    const std::string adventureTitle = adventure ? adventure->getString("Name") : std::string();
    if (!adventureTitle.empty())
        sendMessage(MessageType::System, makeLocKey("AdventureStarted", "%s", adventureTitle.c_str()), 1, 0, -1, -1);
}

// Levels 4, 7 and 8 give minimum 4, maximum 8 and average 6, from 19 / 3 rounded. Empty player
// slots and excludedPlayer don't count; passing null excludes nobody.
void Game::getPlayerLevelRange(int& minimum, int& average, int& maximum, const Player* excludedPlayer) const
{
    minimum = 100;
    maximum = 0;
    int64_t sum = 0;
    int32_t count = 0;
    for (const Player* player : players)
    {
        if (!player || player == excludedPlayer)
            continue;
        const int32_t level = player->getStat(CharacterStat::Level);
        minimum = std::min(minimum, level);
        maximum = std::max(maximum, level);
        sum += level;
        ++count;
    }
    // With nobody counted, the starting values 100 and 0 would be left as the range and the
    // average would divide by zero, so all three become 0.
    if (count == 0)
    {
        minimum = average = maximum = 0;
        return;
    }
    average = roundToInt(static_cast<float>(sum) / static_cast<float>(count));
}

// ---------------------------------------------------------------------------------------------
// What shared code asks

std::string& Game::getCovenantName(std::string& text, int32_t covenantIndex)
{
    // The result is written into the caller's string and the same reference is returned, so it
    // lives as long as that string. An unknown index passes null on to coloredCovenantName.
    text = coloredCovenantName(getCovenant(covenantIndex));
    return text;
}

// Tells how many times stronger the leader is, up to a cap: leader 300 against 120 gives 2.5, or 2
// if the cap is 2. An unknown covenant, the leader itself and a covenant without power all get the
// neutral 1, the last also avoiding a division by zero. Player covenants can be the leader here.
float Game::getLeaderStrengthRatio(int32_t covenantIndex)
{
    const Covenant* covenant = getCovenant(covenantIndex);
    if (!covenant)
        return 1.0f;
    float leaderPower = 0.0f;
    const Covenant* leader = getLeadingCovenant(true, &leaderPower);
    if (!leader || leader == covenant)
        return 1.0f;
    const float power = static_cast<float>(covenant->getPower());
    if (power <= 0.0f)
        return 1.0f;
    const float cap = g_gameSettings ? g_gameSettings->maxCovenantPowerQuestRewardMult : 1.0f;
    return std::min(leaderPower / power, cap);
}

// ---------------------------------------------------------------------------------------------
// Levels

void Game::onLevelBuilt(int32_t level)
{
    if (!g_game || !g_game->worldRunning)
        return;
    // Recorded before the steps below, so isLevelBuilt already answers true for this level while
    // they run.
    g_game->builtLevels.push_back(level);
    g_game->moveEntitiesOffBlockedSpots(level);
    g_game->placeBonusChest(level);
    g_game->announceSpecialLevel(level);
    // By index: a quest's content may start or end quests.
    for (int32_t id = 0; id < g_game->getQuestListSize(); ++id)
        if (Quest* quest = g_game->getQuest(id); quest && quest->isValid() && quest->getFirstTargetLevel() == level)
            quest->onTargetLevelLoaded();
}

void Game::onLevelReleased(int32_t level)
{
    // Unlike onLevelBuilt, this doesn't ask whether the world is running, so a level recorded
    // earlier is still taken off the list after the world has stopped.
    if (!g_game)
        return;
    std::vector<int32_t>& built = g_game->builtLevels;
    const auto found = std::find(built.begin(), built.end(), level);
    if (found != built.end())
        built.erase(found);
}

bool Game::isLevelBuilt(int32_t level) const
{
    return std::find(builtLevels.begin(), builtLevels.end(), level) != builtLevels.end();
}

void Game::notifyKill(Entity* killer, Entity* victim)
{
    // Without a listener list the kill goes untold. The size is read again on each pass, so a
    // listener that joins during the loop hears of this same kill.
    if (!g_killListeners)
        return;
    // By index: a listener may join while the kill is told.
    for (size_t i = 0; i < g_killListeners->size(); ++i)
        (*g_killListeners)[i]->onKill(killer, victim, false);
}

// ---------------------------------------------------------------------------------------------
// Covenants

Covenant* Game::getCovenant(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(covenants.size()))
        return nullptr;
    return covenants[static_cast<size_t>(index)];
}

// Looks the name up in the database first, then compares definition entries by pointer. Eliminated
// covenants are passed over, so null can mean an unknown name or a covenant no longer in play.
Covenant* Game::findCovenantByName(std::string_view name) const
{
    const DatabaseEntry* entry = g_database ? g_database->findEntry(name, "", DatabaseEntryType::Covenant) : nullptr;
    if (!entry || entry->getType() != DatabaseEntryType::Covenant)
        return nullptr;
    for (Covenant* covenant : covenants)
        if (covenant && !covenant->eliminated && covenant->getDefinitionEntry() == entry)
            return covenant;
    return nullptr;
}

void Game::addCovenant(Covenant* covenant)
{
    if (!covenant)
        return;
    // The index is taken before the push, so it equals the covenant's position and getCovenant
    // finds it again. The game owns the covenant from here on: reset deletes it.
    covenant->covenantIndex = static_cast<int32_t>(covenants.size());
    covenants.push_back(covenant);
    // A loaded world kept the player's side's standing until its covenant came back.
    applyPendingPlayerCovenant(covenant);
}

Covenant* Game::getLeadingCovenant(bool includePlayerCovenants, float* power) const
{
    Covenant* leader = nullptr;
    float best = 0.0f;
    for (Covenant* covenant : covenants)
    {
        if (!covenant || covenant->eliminated || (!includePlayerCovenants && covenant->isPlayerCovenant()))
            continue;
        const float own = static_cast<float>(covenant->getPower());
        // The first candidate leads even with zero power; after that only a strictly greater power
        // takes over, so a tie goes to the earlier covenant. Powers 50, 80, 80 make the second one
        // leader.
        if (!leader || own > best)
        {
            leader = covenant;
            best = own;
        }
    }
    // Receives 0 when no covenant qualifies, so callers should look at the returned pointer to
    // tell that from a leader without power.
    if (power)
        *power = best;
    return leader;
}

// ---------------------------------------------------------------------------------------------
// Players

Player* Game::getPlayer(int32_t index) const
{
    // Null also comes back for a valid index whose player has been removed.
    if (index < 0 || index >= static_cast<int32_t>(players.size()))
        return nullptr;
    return players[static_cast<size_t>(index)];
}

int32_t Game::countPlayers() const
{
    // Counts filled slots, which can be fewer than players.size(): three slots with one removed
    // player give 2.
    return static_cast<int32_t>(std::count_if(players.begin(), players.end(), [](Player* p) { return p; }));
}

Covenant* Game::getFirstPlayerCovenant() const
{
    // Looks at slot 0 alone, so it gives null when that slot is empty even if other players have a
    // covenant. getPlayerCovenant searches on instead.
    const Player* first = getPlayer(0);
    return first ? first->getCovenant() : nullptr;
}

Covenant* Game::getPlayerCovenant() const
{
    for (const Player* player : players)
        if (player)
            if (Covenant* covenant = player->getCovenant())
                return covenant;
    return nullptr;
}

int32_t Game::getPlayerCovenantIndex() const
{
    const Covenant* covenant = getPlayerCovenant();
    return covenant ? covenant->covenantIndex : -1;
}

bool Game::isPlayerCovenant(const Covenant* covenant) const
{
    if (!covenant)
        return false;
    for (const Player* player : players)
        if (player && player->getCovenant() == covenant)
            return true;
    return false;
}

Player* Game::getLocalPlayer() const
{
    if (!g_serverSystem)
        return nullptr;
    // The local player index is used as an entity number, not as a position in players. The cast
    // gives null if that entity is missing or isn't a player.
    return dynamic_cast<Player*>(getEntity(g_serverSystem->getLocalPlayerIndex()));
}

Player* Game::findNearestPlayerTo(const WorldPosition& position) const
{
    Player* nearest = nullptr;
    float best = 0.0f;
    for (Player* player : players)
    {
        if (!player)
            continue;
        const float distance = WorldPosition::difference(player->position, position).length();
        // Strictly less, so of two players equally far away the one in the earlier slot is kept.
        if (!nearest || distance < best)
        {
            nearest = player;
            best = distance;
        }
    }
    return nearest;
}

Player* Game::getRandomPlayer() const
{
    const int32_t count = countPlayers();
    if (count == 0 || !g_randomSystem)
        return nullptr;
    // The pick counts filled slots only. With slots A, empty, C and a pick of 1, A lowers it to 0,
    // the empty slot leaves it alone, and C is returned.
    int32_t pick = g_randomSystem->randomInt(count, 0);
    for (Player* player : players)
        if (player && pick-- == 0)
            return player;
    return nullptr;
}

// Appends to whatever the list already holds, unlike collectOtherPlayers, which clears it first.
void Game::collectPlayers(std::vector<Player*>& out) const
{
    for (Player* player : players)
        if (player)
            out.push_back(player);
}

void Game::collectOtherPlayers(const Player* player, std::vector<Player*>& out) const
{
    out.clear();
    for (Player* other : players)
        if (other && other != player)
            out.push_back(other);
}

int32_t Game::getWorldSizeId() const
{
    return g_worldServices ? g_worldServices->getWorldSizeId() : -1;
}

void Game::removePlayer(Player* player)
{
    // A null player would match an already emptied slot, so the test below rejects null before
    // anything is read from it. On success the slot is set to null rather than erased: removing
    // player 1 of three leaves player 2 at index 2. The player object itself is not deleted here.
    const auto found = std::find(players.begin(), players.end(), player);
    if (!player || found == players.end())
        return;
    if (g_worldServices)
        g_worldServices->removeWatcher(player->entityNumber);
    *found = nullptr;
}

WorldPosition Game::makeWorldPosition(const Vector2& vector, int32_t zone)
{
    WorldPosition position;
    position.zone = zone;
    position.x = vector.x;
    position.y = vector.y;
    position.wraps = true;
    return position;
}
