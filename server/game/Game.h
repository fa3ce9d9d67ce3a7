// Game is the server's rules object: it owns the authoritative simulation of one sector. It holds
// the 4000-slot entity table with its per-level quadtrees and spatial queries, the player list,
// the covenants, the level records, the quests and the delayed events; it tells players what
// happens through "msg" lines and answers the 102 command lines their clients send. One object
// from start-up (Game::setUpGameRules) to shutdown (Game::shutDownGameRules), reached through
// g_game; between games it is reset, not remade. Shared code reaches it as a GameBase. Main
// thread only.
#pragma once

#include "core/BitStream.h"
#include "core/CommandRecord.h"
#include "core/RandomTimer.h"
#include "core/SafePointer.h"
#include "core/TimeSpan.h"
#include "core/UserVarRef.h"
#include "core/Vector2.h"
#include "core/WorldPosition.h"
#include "model/GameBase.h"
#include "server/game/GameTunables.h"
#include "server/game/LevelRecord.h"
#include "server/game/ScratchLists.h"
#include "server/objects/Weather.h"

#include <array>
#include <cstdint>
#include <utility>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Actor;
class BehaviorStack;
class BitStream;
class Covenant;
class CovenantDefinition;
class DatabaseEntry;
class EnumTable;
struct EntitySaveHeader;
class Entity;
class Event;
class Gate;
class Item;
class ItemBase;
class Listener;
class MonsterArchetype;
class MonsterType;
class NpcChat;
class Player;
class Quest;
class Sentient;
class TradeOffer;
class ServerClient;
class TradeOffer;
struct TradeOfferItem;
class SimpleData;
class WorldModifier;

// The world parameters a new game starts with.
struct AdventureParams
{
    bool multiplayer = false;
    bool loadedCharacter = false;
    int covenantStartingLevel = 0;
    int covenantDifficulty = 0;
    int worldDifficulty = 0;
    int covenantCount = 0;
    std::string worldName;
    // The persistent world's name for a new world, the local player's name for a loaded character.
    std::string secondName;
    int monsterStartingLevel = 0;
    // No random quests, no world save, no victory checks.
    bool adventureMode = false;
    // The database entry of the adventure played; its "Name" is announced at the start.
    std::string adventureName;
};

// Filter bits of Game::findEntities. Requirements must all hold; a candidate that meets them is
// taken when at least one include bit holds for it.
namespace EntityQueryFlags
{
enum Value : uint32_t
{
    Any = 0x1,               // include: every candidate
    Allies = 0x2,            // include: allies of the source
    Enemies = 0x4,           // include: enemies of the source, or hated or disliked by its faction
    Liked = 0x8,             // include: liked or loved by the source
    NotSource = 0x10,        // required: not the source itself
    Dead = 0x20,             // include: has health and none left
    Alive = 0x40,            // required: has health left
    Projectiles = 0x80,      // include: projectiles
    NotAlly = 0x100,         // required: not an ally of the source
    NeutralOrBetter = 0x200, // include: regarded neutral or better by the source
    NoCovenant = 0x400,      // required: belongs to no covenant
    Chests = 0x800,          // include: chests
    Attackable = 0x1000,     // required: a source that may attack it
    Targetable = 0x2000,     // required: targetable
    NotLiked = 0x4000,       // required: regarded below like by the source
    Torches = 0x8000,        // include: torches
    Untargetable = 0x10000,  // include: explicitly untargetable
    LineOfSight = 0x20000,   // required: the source sees it
    Pets = 0x40000,          // required: a pet
};
}

// How a client shows a "msg" line; 0, 1 and 8 are only requests to Game::sendCovenantMessage.
namespace MessageType
{
enum Value : int32_t
{
    CovenantNews = 0,      // personal when it is the player's covenant, else an announcement
    CovenantAllyNews = 1,  // personal also for protected and allied covenants
    Personal = 2,          // a timed text at the first message position
    Announcement = 3,      // a message-log line; not sent while only chat goes out
    Refusal = 4,           // a line of the HUD's message list
    Centre = 5,            // a text at the screen centre for 1.5 seconds
    PersonalSecond = 6,    // a timed text at the second message position
    System = 7,            // a system line for every client, even one without a player
    CovenantKnownNews = 8, // an announcement only about covenants the player's side knows
};
}

// The values that world modifiers adjust (Game::getModifiedValue), in the order of their names in
// modifiedChanceTypeTable.
namespace ModifiedChanceType
{
enum Value : int32_t
{
    WeatherFront,
    MonsterIdleSound,
    GroundTraps,
    Quests,
    Events,
    TownAttack,
    Gargoyles,
    ObjectTraps,
    Locks,
    Money,
    Technology,
    Chests,
    Objects,
    Lightning,
    Tornado,
    EntityLighting,
    WorldLighting,
    CursedItemTries,
    QuestEventTime,
    RespawnTime,
    Experience,
    Monsters,
    MonsterRarity,
    StartingQuests,
    NpcKilledReputationChange,
    QuestFailedReputationChange,
    BaseAggressionRange,
    NpcMoney,
    CovenantMoney,
    BanishReputation,
    AmbientObjectChance,
    PositiveReputationChange,
    ReputationFight,
    ActivityTime,
    LeadershipQuests,
    Count
};
}

// An NPC the town is voting out or has banished, checked every frame until its case is finished.
struct BanishmentRecord
{
    SafePointer npc;
    bool finished = false;
};

// A line a town NPC may say for a while about something that happened: only NPCs of its type
// (and of its covenant, when it names one) say it, to its player when it names one. A record
// whose time has run out is free for the next line.
struct NpcReactionLine
{
    int32_t npcType = 0;       // NpcType of the NPCs that may say it
    std::string text;          // the line, a translation token with its parameters
    float remaining = 0.0f;    // seconds it stays sayable while above 0
    SafePointer player;        // the one player it is said to, when forPlayer is set
    bool forPlayer = false;
    int32_t covenantIndex = -1; // only NPCs of that covenant say it; -1 any
};

// The four covert operations, with the kind of the "timer" line each shows.
namespace CovertOperation
{
enum Value : int32_t
{
    Rumor,
    Propaganda,
    Espionage,
    Sabotage,
    Count
};
}

// The Game's countdown timers.
namespace GameTimer
{
enum Value : int32_t
{
    NewQuest,
    NewLeadershipQuest,
    NewEvent,
    DeleteOldQuests,
    Tax,
    EntityPurge,
    WinConfirmation,
    Spare,
    Count
};
}

class Game : public GameBase
{
public:
    static constexpr int32_t EntityTableSize = 4000;
    // Seconds of game time a freed entity number rests before it is given out again.
    static constexpr float EntityNumberRestSeconds = 1.0f;
    // The answer of distanceToNearestPlayer when there is no player.
    static constexpr float NoPlayerDistance = 10000.0f;

    // ---- Life cycle (Game.cpp)
    // Start-up, once: the Game, the kill listeners, combat, factions and statistics, the listener
    // types, the player commands and the baselines. Shutdown deletes them again.
    static void setUpGameRules();
    static void shutDownGameRules();

    Game();
    virtual ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Back to the state without a world: every entity, player, covenant, quest and pending event
    // gone, clocks and flags zeroed, the entity table's 4000 slots empty.
    virtual void reset();
    // Starts play with the given world parameters.
    virtual void startAdventure(const AdventureParams& params);
    // A new world around the connected players: they and their covenant outlive the reset and
    // come back into it. A player that finds no place in the table ends the program.
    void readdPlayers(const AdventureParams& params);
    // Writes the world save file of the running game under the player's name (GameSave.cpp).
    virtual void saveWorld(const std::string& playerName);
    virtual bool isAdventureMode() const { return adventureMode; }
    // The smallest Level of the players (counted from 100 down), their average rounded to the
    // nearest whole level and the largest, leaving out one player (none: every player); all 0
    // without such a player.
    virtual void getPlayerLevelRange(int& minimum, int& average, int& maximum, const Player* excludedPlayer) const;

    // What shared code asks of either side's game.
    DeltaMessage* getBaseline(int32_t kind) override;
    std::string& getCovenantName(std::string& text, int32_t covenantIndex) override;
    void applyWorldModifiers(const DatabaseEntry* ambientObject, int32_t level, float& chance) override;
    float getLeaderStrengthRatio(int32_t covenantIndex) override;
    // Reads the Game's own tunables from the "GameSystem" entry, with the behaviour stacks and the
    // covenant start positions (GameSettingsLoad.cpp).
    void loadSettings() override;
    int32_t getDifficulty() const override { return difficulty; }

    // The one baseline message per NetObjectKind that the first delta of each object is coded
    // against; built once while the rules are set up (GameBaselines.cpp).
    virtual void buildBaselines();

    // Level hooks the World calls when a level's map has been built or released.
    static void onLevelBuilt(int32_t level);
    static void onLevelReleased(int32_t level);
    bool isLevelBuilt(int32_t level) const;
    // Steps of a level being built: players and movable entities standing where they may not
    // move to free spots (GameQuestUpkeep.cpp); the rest belongs to later rules.
    virtual void moveEntitiesOffBlockedSpots(int32_t level);
    // A level's bonus chest by its depth, once per level and never again after it was taken
    // (GameKills.cpp).
    virtual void placeBonusChest(int32_t level);
    // A level holding a special room gets the town talking about it (GameServices.cpp).
    virtual void announceSpecialLevel(int32_t level);

    // Tells every kill listener, in list order.
    void notifyKill(Entity* killer, Entity* victim);

    // ---- Players and covenants (Game.cpp). Out-of-range indices give null, -1 or false.
    Covenant* getCovenant(int32_t index) const;
    // The first surviving covenant whose definition is the Covenant entry of that name.
    Covenant* findCovenantByName(std::string_view name) const;
    const std::vector<Covenant*>& getCovenants() const { return covenants; }
    // Takes ownership; the covenant's index becomes its place in the list.
    void addCovenant(Covenant* covenant);
    // The surviving covenant of highest power (the first of equals), player covenants only when
    // asked, with its power.
    Covenant* getLeadingCovenant(bool includePlayerCovenants, float* power = nullptr) const;

    Player* getPlayer(int32_t index) const; // a slot's content, null for an empty slot
    int32_t getPlayerSlotCount() const { return static_cast<int32_t>(players.size()); }
    int32_t countPlayers() const;
    bool hasPlayers() const { return countPlayers() > 0; }
    Covenant* getFirstPlayerCovenant() const; // of the player in slot 0
    Covenant* getPlayerCovenant() const;      // of the first player that has one
    int32_t getPlayerCovenantIndex() const;
    bool isPlayerCovenant(const Covenant* covenant) const;
    Player* getLocalPlayer() const;
    // Nearest in the plane, dead players included; the first found wins a tie.
    Player* findNearestPlayerTo(const WorldPosition& position) const;
    Player* getRandomPlayer() const;
    void collectPlayers(std::vector<Player*>& out) const;
    void collectOtherPlayers(const Player* player, std::vector<Player*>& out) const;
    int32_t getWorldSizeId() const;
    // Empties the player's slot (the slot stays, so other players keep their indices).
    void removePlayer(Player* player);

    // Helpers for other rules.
    template <class T, class U>
    static void appendPointers(std::vector<T*>& destination, const std::vector<U*>& source)
    {
        destination.insert(destination.end(), source.begin(), source.end());
    }
    static WorldPosition makeWorldPosition(const Vector2& vector, int32_t zone);
    static bool isZeroVector(const Vector2& vector) { return vector.x == 0.0f && vector.y == 0.0f; }

    // ---- Entity table (GameEntities.cpp)
    // Puts the entity into the first slot freed at least a second of game time ago (else the one
    // freed longest ago), calls its onAddedToGame and files it in its level's quadtree. -1 when
    // the table is full; the caller then keeps the entity.
    int32_t addEntity(Entity* entity, int32_t argument, bool allowForcedPurge);
    // Frees the entity's slot, cancels its events and tells the clients; the entity is not
    // deleted. False for null or an entity not in the table.
    bool removeEntity(Entity* entity);
    // Removes and deletes at once, or posts the entity's "delete" event for the next pass.
    void deleteEntity(Entity* entity, bool immediately);
    int32_t countEntities() const;
    // The entity at a number; none outside 0..3999 or for an empty slot.
    Entity* getEntity(int32_t entityNumber) const;
    Entity* findEntityByDefinition(const DatabaseEntry* definition, int32_t level) const;
    Entity* findEntityByDefinitionOf(const SimpleData* definition, int32_t level) const;
    Entity* findEntityBySaveId(int32_t savedId) const;
    // Every entity hears the trigger's name; every open Trigger quest gets the source.
    void fireTrigger(const std::string& name, Entity* source, Entity* triggerer);
    bool areAllMonstersDead() const;
    // Empties the least recently visited level that nobody is near, when the table is crowded
    // and the purge timer has run out, or at once when forced (GameLevels.cpp).
    virtual void purgeEntities(bool forced, int32_t excludedLevel);

    // Quadtree upkeep, called as entities enter, move and leave.
    void addToQuadtree(Entity* entity);
    void moveEntityInQuadtree(Entity* entity, const WorldPosition& oldPosition, const WorldPosition& newPosition);
    void removeFromQuadtree(Entity* entity);
    // Empties out, then adds the entity numbers filed near the position (radius + 64 with widen)
    // on its level and its eight neighbours.
    void queryQuadtree(const WorldPosition& position, float radius, bool widen, std::vector<int32_t>& out);
    void collectLevelEntities(int32_t level, std::vector<int32_t>& out) const;
    // The record of a level of the World, made on first use; null outside the World's levels.
    LevelRecord* getLevelRecord(int32_t level);

    // Queries. Each empties out, then fills it; out is the caller's and is not touched by queries
    // that run inside this one.
    void findEntitiesInRadius(const WorldPosition& position, float radius, bool subtractRadii,
                              std::vector<Entity*>& out);
    void findEntities(const Entity* source, float radius, uint32_t flags, const WorldPosition& position,
                      bool addSourceRadius, std::vector<Entity*>& out);
    void findEntitiesNearEntity(const Entity* entity, std::vector<Entity*>& out, float radius, uint32_t flags,
                                bool addSourceRadius);
    Entity* findNearestEntity(uint32_t flags, const Entity* source, const WorldPosition& position, float radius);
    Player* findNearestPlayer(const WorldPosition& position, bool livingOnly) const;
    float distanceToNearestPlayer(const WorldPosition& position) const;
    Player* findNearestPlayerByJumps(int32_t level) const;
    bool isPlayerOnLevel(int32_t level) const;

    // Free spots and lines. Masks are collision masks (0: the entity's own).
    bool isSpotFree(const WorldPosition& position, const Entity* entity, int32_t mask, bool skipWalkTest);
    bool isSpotClear(const WorldPosition& position);
    bool findFreeSpotOnRing(const WorldPosition& center, int32_t ring, WorldPosition& out, const Entity* entity,
                            bool useClearTest, bool allowOtherLevel, int32_t mask);
    bool findFreeSpot(const WorldPosition& source, WorldPosition& out, int32_t ringCount, const Entity* entity,
                      bool useClearTest, bool allowOtherLevel, bool fallBack, int32_t mask);
    // Walls (sight cells for mask 1, solid cells otherwise) on the line, then, with a source,
    // solid entities across it; the entity hit goes to hit when asked.
    bool isLineBlocked(const WorldPosition& from, const WorldPosition& to, int32_t mask, const Entity* source,
                       const Entity* ignored, Entity** hit);

    // ---- Own settings, behaviour stacks and covenant start positions (GameSettingsLoad.cpp)
    // A stack for every monster archetype whose entry names one.
    void buildBehaviorStacks();
    const std::vector<std::unique_ptr<BehaviorStack>>& getBehaviorStacks() const { return behaviorStacks; }
    const BehaviorStack* findBehaviorStack(const MonsterArchetype* archetype) const;
    // Clones the archetype's behaviours into the actor; nothing for an archetype without a stack.
    void applyBehaviorStack(const MonsterArchetype* archetype, Actor& actor) const;
    // Whether the monster set up last hid: read and cleared by the next set-up, set again when
    // that one hides, so monsters of a group hide together more readily.
    bool takeMonsterHidFlag() { return std::exchange(lastMonsterHid, false); }
    void setMonsterHidFlag() { lastMonsterHid = true; }
    // A start position for a computer covenant: a planet of the galaxy when there is one to suit
    // it, else a position drawn from the start positions without replacement (the bag refills
    // when empty). Zone -1 when the galaxy has no planet near the drawn point.
    void drawCovenantStartPosition(WorldPosition& out, bool ignoreGalaxy, const Covenant* covenant);
    void refillCovenantStartPositions();
    int32_t countCovenantStartPositionsLeft() const { return covenantPositionsLeft; }
    // The unowned planet of the position's level that suits the covenant best (the highest
    // population it could hold there, above 0; the first of equals); none when none suits it. For a
    // point of the sector map (no level), that of the nearest star system that has one.
    virtual Actor* findBestFreePlanet(const WorldPosition& position, const Covenant* covenant);
    const GameTunables& getTunables() const { return tunables; }

    // ---- Level records: population, respawns and purges (GameLevels.cpp)
    // Fits the records to the World's levels, with the per-level bonus-chest flags, and resets
    // the faction reputations; for a new or loaded world.
    void resizeLevelRecords();
    int32_t getLevelRecordCount() const { return static_cast<int32_t>(levelRecords.size()); }
    // Bit tests of a block cell; the record is sized first when it is not yet.
    bool isBlockPopulated(LevelRecord& record, int32_t block);
    bool wasBlockEverPopulated(LevelRecord& record, int32_t block);
    // Marks the block populated (counted once) and stamps the record's visit.
    void setBlockPopulated(LevelRecord& record, int32_t block);
    // Marks a block cell protected: its entities are never purged and it stays populated.
    void setLevelCellBit(int32_t level, int32_t block);
    bool isLevelCellBitSet(int32_t level, int32_t block);
    // Asks the spawn system to fill one block that is not yet populated; forced, it fills it
    // even when it already is.
    void populateBlock(int32_t level, int32_t block, bool firstTime, bool force = false);
    // Fills the blocks around a position: one step each way when small, else SpawnSteps steps.
    void populateAround(const WorldPosition& center, bool small);
    // While the world runs: the blocks around every player, then the Tutor when missing.
    void populateAroundPlayers();
    // Places the Tutor in its town slot and remembers it as the tutorial's guide, when the Game has
    // none and the first player has not ended the tutorial (GameTownNpcs.cpp).
    virtual void placeTutorIfMissing();
    // A monster is to come back at the position after delay seconds (varied by 5 % and passed
    // through the world modifiers); a kill also speeds up the level's other respawns.
    void queueRespawn(const WorldPosition& position, float delay, bool countAsKill);
    // The level's respawns count down; those due come back or wait another MonsterRespawnTime.
    void updateLevelRespawns(int32_t level, LevelRecord& record, float dt);
    // A monster of a definition on the level for a quest, in the given block or a drawn one
    // (written back; -1 when none could take it), at the monster level argument (-1: the type's
    // level for the place); null for a negative level.
    Actor* spawnMonsterOnLevel(const DatabaseEntry* definition, int32_t level, int32_t& block, int32_t argument,
                               int32_t flags);
    // Unpopulates the record's unprotected blocks, drops its respawns and removes its purgeable
    // entities outside protected blocks (at once, or through their delete events). True when
    // something was removed.
    bool purgeLevel(LevelRecord& record, bool immediately);
    // A level kept for the quest upkeep.
    void flagLevel(int32_t level);
    bool isLevelFlagged(int32_t level) const;
    // A player stands on the level or on one of its eight neighbours.
    bool isPlayerOnOrNextToLevel(int32_t level) const;
    // A planet within the radius belonging to the covenant (any owned planet for none).
    virtual bool hasPlanetNear(const WorldPosition& position, const Covenant* covenant, float radius) const;
    // The record's saved form; reading sizes the record to the level geometry first and fails
    // (false, the stream failed) on a short stream.
    static void writeLevelRecord(const LevelRecord& record, BitStream& stream);
    bool readLevelRecord(LevelRecord& record, BitStream& stream);

    // ---- The tick (GameTick.cpp)
    // Advances the world by one frame of dt seconds; nothing happens while player slot 0 is empty.
    virtual void update(float dt);
    // "Active actors = %d" every frame while "ai_numActive" is set.
    void logActiveActors();
    // The win counts as confirmed: the confirmation timer ran out, or every player confirmed.
    bool isWinConfirmed() const;
    // Now and then a projectile of the level's ambient table, or a small group, flies across a
    // random player's position (GameAmbient.cpp).
    virtual void spawnAmbientProjectiles();
    // Victory and defeat (GameVictory.cpp).
    virtual bool checkVictory(bool force);
    // The player's side may share a victory: it is allied with every surviving covenant, or the
    // leading covenant (not the player's) is allied with everybody (GameCovenantDestruction.cpp).
    virtual bool isAlliedVictoryAvailable();
    virtual void announceSectorWin();
    // Once per game, before the win is confirmed: chests by the kind of victory, the kind's own
    // reward and the keep-alive bonus for every player, then the town, reputation, the covenants'
    // records and the quests that end with the win (GameRewards.cpp).
    virtual void giveWinRewards();
    virtual void winGame(bool fullWin);
    // Records the defeat kind in lossKind when a covenant-based defeat holds.
    virtual bool checkDefeat();
    virtual void loseGame(int32_t kind);
    // One step of the front item search (GameSearches.cpp).
    virtual void updateItemSearches();

    // ---- The quest registry (GameQuests.cpp). Ids from outside are checked: a negative id, one
    // beyond the list or an empty entry gives null or false and changes nothing.
    Quest* getQuest(int32_t id) const;
    int32_t getQuestListSize() const { return static_cast<int32_t>(quests.size()); }
    // Creations: each returns the registered quest or null; none in adventure mode. A parent is the
    // quest that starts this one: the new quest may take its subject, planet and names from it.
    Quest* createRandomQuest(const DatabaseEntry* entry, Entity* giver, int32_t level, bool raiseOnly, bool held,
                             Quest* parent = nullptr);
    Quest* createQuestFromDefinition(const DatabaseEntry* entry, Entity* target, Entity* other, int32_t extra,
                                     bool held, bool& eventRan);
    Quest* tryCreateQuest(const DatabaseEntry* entry, Entity* target, Entity* other, bool held, bool& eventRan);
    Quest* createQuestOfType(int32_t questType, Entity* giver);
    Quest* createUniqueMonsterSpottedQuest(Entity* monster);
    // A quest of the type that follows the parent (may be null), about the entity, at the
    // parent's level: set up, registered and announced; null when its set-up failed.
    Quest* startQuestOfType(int32_t questType, Quest* parent, Entity* entity);
    // The level open quests measure their events against: the highest player level, else the
    // world's lowest monster level (GameQuestReference.cpp).
    int32_t getQuestReferenceLevel() const;
    // Every open quest's next event step produces an event, whatever its timer says.
    bool forceQuestEvents = false;
    Quest* createRandomEvent();
    // The level of a new quest (-1 draws one from the range).
    int32_t pickQuestLevel(int32_t level, bool raiseOnly);
    // The player has solved this quest before and the definition skips solved quests.
    bool shouldSkipSolvedQuest(const Quest* quest) const;
    // Registers the quest in the first empty entry (else at the end); its id is that index. The
    // quest then runs its start effects and is announced (following the parent, when given).
    void addQuest(Quest* quest, Entity* giver, const Quest* parent = nullptr);
    int32_t findFreeQuestIndex() const;
    // Releases the quest's content, deletes it and empties its entry.
    void removeQuest(int32_t id);
    bool removeQuestIfUnheld(int32_t id);
    // Closing.
    void finishSolvedQuest(Player* player, int32_t id);
    void completeQuest(int32_t id);
    void closeQuestForPlayers(int32_t id);
    // Fails the quest (with the failure reason it holds), closes it for the players and removes
    // it unless one still holds it: the quest may be gone afterwards.
    void failQuestForPlayers(Quest& quest, bool obsolete);
    void solveQuestForCovenant(int32_t id, Covenant* covenant);
    void notifyCovenantsOfQuestSolved(bool flag, Covenant* solver);
    void failQuestsOfNpc(Entity* npc, int32_t reason);
    void failQuestsInvolving(Entity* entity, Quest* exceptQuest);
    void abandonQuest(int32_t id);
    void skipQuest(int32_t id, Player* player);
    void syncPlayerQuestProgress(int32_t id);
    void syncPlayerQuestState(int32_t id);
    void notifyPlayersQuestSolved(int32_t id, Player* solver);
    // The copies of computer covenants.
    void copyQuestToCovenants(const Quest* quest);
    void clearCovenantQuests();
    // A computer covenant took on the recruit of quest id: the quest is solved in its name.
    void onQuestRecruitJoined(int32_t id, Actor* recruit);
    // Queries, over the registered quests in id order.
    bool isQuestTypeActive(int32_t questType) const;
    Quest* findQuestOfType(int32_t questType) const;
    Quest* findQuestForNpc(const Entity* entity, int32_t questType, int32_t role) const;
    // The places in the quest list of the quests whose target, for the asking player, is the NPC
    // of that NPC type.
    void collectQuestsTargeting(int32_t npcType, const Entity* npc, const Entity* asker,
                                std::vector<int32_t>& out) const;
    Quest* findHeldQuestForEntry(const DatabaseEntry* entry) const;
    bool isQuestHeld(int32_t id) const;
    bool isQuestCompletedByAnyPlayer(int32_t id) const;
    bool isLevelInQuest(int32_t level) const;
    bool isQuestLevelOccupied(int32_t level) const;
    bool isUniqueMonsterInQuest(const MonsterType* monsterType) const;
    void collectFreeUniqueMonsters(int32_t rarity, int32_t minLevel, int32_t maxLevel,
                                   std::vector<MonsterType*>& out) const;
    void collectQuestsOfCovenant(const Covenant* covenant, std::vector<Quest*>& out) const;
    int32_t countActiveQuests() const;
    float getQuestMonsterRarityMult(int32_t level, const MonsterType* monsterType) const;
    bool isChestFreeOfQuests(const Entity* chest) const;
    bool isDuplicateQuestPresent(const Quest* quest) const;
    bool isTownDefenseRewardPresent(const Quest* quest) const;
    bool checkGateBlockedByQuests(const WorldPosition& from, const WorldPosition& to, std::string& reason) const;
    // Held without "Optional", held with it, not held without it, not held with it.
    void sortQuestsForPlayer(std::vector<Quest*>& list, const Player* player) const;
    // Removes the oldest quest that has fallen below the players' levels, when the timer allows.
    void deleteOldQuests();
    // A quest-start item used by a player: its quest (held since the item dropped, or made now
    // at the level the item carries in its count) goes to the player. False when the player has
    // no free slot or the user is no player.
    bool startQuestFromItem(const ItemBase* item, Entity* user);
    // World events passed to every quest.
    void notifyQuestsOfMeeting(Entity* actor, Entity* other);
    void notifyQuestsOfTrapDisarmed(Entity* trap);
    void onChestOpened(Entity* opener, Entity* chest);
    void notifyQuestsOfFood(ItemBase* item, Entity* npc, bool given);
    void notifyQuestsOfInfestationHit(Entity* object, bool hit);
    void notifyQuestsOfRaisedMonster(Entity* oldMonster, Entity* newMonster);
    // Extra random quest and event choices that world modifiers add and take back.
    void addRandomQuestChance(const std::string& entryName, float weight);
    void removeRandomQuestChance(const std::string& entryName, float weight);
    void addRandomEventChance(const std::string& entryName, float weight);
    void removeRandomEventChance(const std::string& entryName, float weight);

    // ---- Town NPC slots (GameTownNpcs.cpp). A slot's index is its place in the settings' "NpcType"
    // list; its place and facing come from the World's town layout. Slots outside the list hold
    // nothing and count as unusable.
    int32_t getTownNpcCount() const { return static_cast<int32_t>(tunables.npcTypes.size()); }
    int32_t getTownNpcSlotType(int32_t slot) const; // NpcType; 0 outside the list
    // The slot exists, its place is on a level, and it needs no house or a house stands there.
    bool isSlotUsable(int32_t slot) const;
    bool isNpcTypeOffered(int32_t npcType) const;
    int32_t findTownNpcSlot(int32_t npcType) const;
    // The first usable slot of the type whose NPC is missing or dead; -1 when none.
    int32_t findFreeTownNpcSlot(int32_t npcType) const;
    int32_t findSlotOfNpc(const Entity* npc) const;
    Actor* getTownNpc(int32_t slot) const;
    // The NPC leaves the slot it held and becomes the slot's NPC, the slot's place its home;
    // nothing for a slot outside the list or no NPC.
    void assignTownSlot(int32_t slot, Actor* npc);
    Actor* getTownNpcOfType(int32_t npcType) const;
    void forgetTownNpc(const Entity* npc);
    int32_t countLivingTownNpcs() const;
    // A living town NPC drawn uniformly (stream 0); null when none lives.
    Actor* pickRandomTownNpc() const;
    // Alive, and no Kidnapping or Petrify quest concerns it.
    bool isAvailableTownNpc(const Actor* npc) const;
    Actor* pickRandomTownNpcOfType(int32_t npcType) const;
    Actor* findTownNpcByName(int32_t nameIndex, bool male) const;
    // A new NPC of the type for the slot (of the definition, or one drawn among the type's monster
    // types), placed, turned, paid and added to the table; null when none could be made.
    Actor* createTownNpc(int32_t npcType, int32_t slot, const MonsterType* definition);
    // The slot's NPC made anew (the slot forgets its NPC when none is made) and raised to the
    // players' highest level.
    Actor* spawnTownNpc(int32_t slot, const MonsterType* definition);
    // Fills the slots of a new world by their chances.
    void populateTownNpcSlots();
    // The angle an NPC standing at the position in the slot faces: towards the town centre when
    // the layout says so, else by the slot's "NpcDirection".
    float getTownNpcFacing(int32_t slot, const WorldPosition& position) const;

    // ---- Town life (GameTownLife.cpp)
    // The line the NPC says to the player: an introduction, a word about a relationship, a live
    // reaction line, or one of its chats (for talk the "Normal" ones, else those of the topic).
    // False, with out empty, when it has nothing to say; outChat names the chat used.
    bool buildNpcChatLine(Actor* npc, Player* player, bool isTalk, const std::string& topic, int32_t topicHash,
                          std::string& out, const NpcChat** outChat);
    // Spreads an event over the town: NPCs of the type (any for 0) that have a line on the topic
    // may take it up as a reaction line, with the event's parameter block in it.
    void queueNpcReactions(const std::string& topic, const std::string& parameters, int32_t npcType, Player* player,
                           const Covenant* covenant);
    void addNpcReactionLine(int32_t npcType, const std::string& text, float seconds, Player* player,
                            int32_t covenantIndex);
    virtual void updateNpcReactionLines(float dt);
    // A live line the NPC of that covenant, type and name may say to the player; taking it gives
    // the one with the most time left (the first of equals) and ends it.
    bool hasNpcReactionLine(const Player* player, int32_t covenantIndex, int32_t npcType,
                            const std::string& npcName) const;
    bool takeNpcReactionLine(const Player* player, int32_t covenantIndex, int32_t npcType, const std::string& npcName,
                             std::string& out);
    const std::vector<NpcReactionLine>& getNpcReactionLines() const { return npcReactionLines; }
    // The weather's tick; a new front that rains on the town centre gets the town talking.
    virtual void updateWeather(float dt);
    // The town's grief at losing an NPC: family, friends (by how much above 50 they liked it) and
    // those who saw it.
    void applyNpcLossHappiness(const Actor* npc, float family, float friendsMultiplier, float inView);
    // NPCs sharing a grid block may marry at the start of an adventure.
    void pairRoommates();
    int32_t findRoommateIndex(const Actor* npc) const;
    void assignVisitTarget(int32_t index, Actor* actor);
    void moveNpcNear(const Entity* anchor, Entity* npc, int32_t tries);
    void raiseTownNpcLevels(const Player* player);

    // ---- Town order (GameTownOrder.cpp)
    // A crime caught: the criminal's happiness, the victim's and the town's reputation of it, the
    // announcement and the fine. The victim may be none.
    void punishCrime(int32_t crimeIndex, Entity* victim, Actor* criminal);
    // A crime of the Crime entry proven against the criminal (a solved evidence quest): punished as
    // if caught in the act. Nothing without a known crime or a criminal Actor.
    void reportCrime(const DatabaseEntry* crime, Entity* victim, Entity* criminal);
    // A negative multiplier fines the criminal that share of its level's average money.
    void fineCriminal(Sentient* criminal, float fineMult);
    // The price of an NPC's food at a level.
    int32_t moneyForLevel(int32_t level) const;
    // vote false queues the NPC for the town's vote; vote true holds it.
    void checkBanishment(Actor* npc, bool vote);
    // The tick's step: the queued NPC's vote is held and its case finished.
    virtual void checkBanishment(BanishmentRecord& record, bool fromUpdate);
    float getBanishReputationLevel() const;
    void npcLeavesTown(Actor* npc, bool voluntary);
    void onNpcAttacked(Actor* victim, Entity* attacker);
    // Every entity with a covenant within "MaxDistanceThreateningMonster" of the killed one hears
    // of the kill.
    void tellThreatKilledNearby(Entity* killed, Entity* killer);
    void startNpcFight(Player* player, Actor* npc);
    // "npcFight": a fight with the NPC the player talks to.
    void commandNpcFight(Player& player);
    void onFightStopped(Entity* first, Entity* second);
    void addNpcFighter(Actor* npc);
    // Fighters no player fights any longer end their fight.
    virtual void updateNpcFights();
    const std::vector<SafePointer>& getNpcFighters() const { return npcFighters; }

    // ---- Donations and the lottery (GameDonations.cpp). Items given here are the Game's: each
    // ends up with a town NPC or is sold into the lottery and deleted.
    // Armour goes down the line of town NPCs who wear worse; anything else to the lottery.
    void donateItem(Item* item, bool silent);
    // The item's sell value goes to the lottery NPC's pot; the item is deleted.
    void addToLottery(Item* item, bool silent);
    // Now and then a random town NPC wins the pot (each time the event timer runs out).
    void drawLottery();
    void donateWarmasterItem();
    // "npcDonation": the player's donation to the NPC it talks to.
    void commandNpcDonation(Player& player);
    // The NPC's Debt quests complete when it holds no debt any more.
    void completeDebtQuests(const Entity* npc, bool enabled);
    // One of the eight starting armours, by two draws.
    std::string pickStartingArmorName() const;

    // ---- Quest upkeep and initial quests (GameQuestUpkeep.cpp)
    // Once per tick: the first quests of a new world, random quests, leadership quests and
    // events on their timers, replacement NPCs, the lottery, old quests, and every quest's update.
    virtual void updateQuests(float dt);
    void createInitialQuests();
    // Quests and world modifiers that user variables "Quest_<entry>" and "WorldModifier_<name>"
    // holding a number other than 0 ask for.
    void createForcedQuests();
    void applyForcedWorldModifiers();
    int32_t getMinInitialQuests(int32_t level) const;
    int32_t getMaxInitialQuests(int32_t level) const;
    // The chance for a count of open quests: that of the first threshold above the count; 0 past
    // every threshold.
    static float chanceForQuestCount(int32_t count, const std::vector<int32_t>& thresholds,
                                     const std::vector<float>& chances);
    // A quest of that entry when the town's slot of the type is usable and its NPC is gone.
    void ensureTownNpcQuest(int32_t npcType, const std::string& questName);
    // An NPC gathering or Debt quest that has run at least time seconds; null when none.
    Quest* pickRandomDueQuest(float time) const;
    // Quests offer positions of the first level; the one nearest the town centre is kept until
    // the next upkeep.
    void considerTownPosition(const WorldPosition& position);
    bool isNight() const;
    // No monster left to come or alive on the level, and no quest about it.
    bool isLevelCleared(int32_t level);
    int32_t countLeadershipQuests() const;
    // A quest drawn from the player covenant definition's leadership quests, made without a giver
    // (GameQueries.cpp); null without a player covenant or when none came of it.
    virtual Quest* createLeadershipQuest();

    // ---- NPC, quest, travel and query commands (GameNpcCommands.cpp)
    // The player answers the question of the actor it talks to; every open quest hears it.
    void answerQuestQuestion(Player* player, int32_t answerIndex);
    // "entityInfo": the entity's description goes to the server's log; needs no player.
    void entityInfoCommand(const CommandArguments& arguments, ServerClient* client, Player* player);

    // ---- World modifiers (GameWorldModifiers.cpp)
    // The value passed through every active modifier in list order.
    float getModifiedValue(int32_t level, float value, int32_t kind) const;
    // Puts every modifier of the list into effect; after a world is made or loaded.
    void activateWorldModifiers();
    bool canAddWorldModifier(const std::string& name) const;
    // Creates, activates and appends the modifier of that entry; none for an unknown name.
    WorldModifier* addWorldModifier(const std::string& name);
    // Deactivates and removes the first modifier made from that entry.
    void removeWorldModifier(const std::string& name);
    // Some modifier keeps town NPC slots of this NpcType empty.
    bool isWorldModifierTarget(int32_t npcType) const;
    // No modifier prevents high-stress quests.
    bool allowsHighStressQuests() const;
    std::vector<WorldModifier*>& getWorldModifiers() { return worldModifiers; }

    // ---- Effects of objects (GameEffects.cpp)
    // A plain entity showing the model at the position for lifetime seconds, turned towards
    // faceTowards when given; none when no player is within 1000 or the table is full.
    Entity* spawnTemporaryModel(const std::string& modelName, const WorldPosition& position, float lifetime,
                                const Entity* faceTowards);
    // One of the definition's "FancyDeathEffect" (fancy) or "DeathEffect" models, shown at the
    // entity's position for five seconds.
    void playDeathEffect(const Entity* entity, bool fancy);
    bool hasDeathEffect(const Entity* entity) const;
    // An entity is being destroyed: the entities of its level that it partners release it.
    void onEntityRemoved(Entity* entity);

    // ---- Services of objects: secrets, noise and quests (GameServices.cpp)
    // A secret or illusion was found: the legend counter grows, and unless silent each recipient
    // (every player while score or experience is shared, else a finding player) hears of it and
    // gains its stat, experience and score. The entry, when given, names the message and sound.
    void secretFound(Entity* finder, int32_t level, bool secret, bool illusion, bool silent,
                     const DatabaseEntry* entry);
    // Every quest hears that a stepper set off a projectile lying on the ground.
    void notifyQuestsOfSteppedOn(Entity* projectile, Entity* stepper);
    // The next secret level not yet handed out is linked two ways (a pair of secret gates) to a
    // position on an ordinary level, and its monster level becomes one more than that level's.
    // False when the position is on no level, no secret level is left or the gates find no room.
    bool giveOutSecretLevel(const WorldPosition& from);

    // ---- Game services (GameServices.cpp)
    // "confirmWin": the issuing player confirms the won sector; the last confirmation (or the
    // timer the first one starts) wins it.
    void confirmWinCommand(const CommandArguments& arguments, ServerClient* client, Player* player);
    // A player, an actor a player owns, or a member of a player covenant.
    bool isPlayerSide(const Entity* entity) const;
    // The entity itself when it is a player, the player owning an actor; else none.
    Player* getOwningPlayer(const Entity* entity) const;
    // The gate of the player's covenant base, else the world's player gate on level 0; zone -1
    // without a player.
    WorldPosition getPlayerGatePosition(const Player* player) const;
    // Money for every player (split among them when the settings say so), counted as economic
    // points.
    void awardMoney(int32_t amount);
    // Reputation gained or lost by every player, each told with a floating number.
    void changeReputationOfPlayers(int32_t amount, int32_t sourceLevel);
    // Seconds for an opener of a level to open a chest, or scan a planet, of an item level.
    float chestOpenTime(int32_t itemLevel, int32_t level) const;
    float planetScanTime(int32_t itemLevel, int32_t level) const;
    // The health factor of the difficulty for an actor; 1 for none and for town NPCs.
    float getDifficultyHealthMult(const Actor* actor, int32_t worldDifficulty) const;
    bool isAnyPlayerInTown() const;
    bool isAnyPlayerInLevel(int32_t level) const;
    bool isNearGate(const WorldPosition& position, float radius);
    bool isNearPlanet(const WorldPosition& position, float radius);
    bool isOnAnyPlayersScreen(const WorldPosition& position) const;
    // The nearest solid entity within the radius that can be attacked.
    Entity* findNearestAttackable(const WorldPosition& position, float radius);
    // The actor's monster type; for unique, legend and boss monsters the type they are made from.
    const MonsterType* getBaseMonsterType(const Actor* actor) const;
    bool isTargetOfAnyPlayer(const Entity* entity) const;
    // The gate of the level is activated for the player and, when gates are shared, for every
    // other player; each of them may then have completed its quest to activate every gate.
    void activateGateForPlayers(int32_t level, Player* player);
    // The level's first world or jump gate (in the level's table order); none without one.
    Gate* findLevelGate(int32_t level) const;
    bool hasAnyPlayerVisitedLevel(int32_t level) const;
    // The factions of the two entities make peace when they are at war; false when they are not
    // (or either has no faction).
    bool endFactionWar(const Entity* a, const Entity* b);
    // A picked-up item counts for the first quest (the player's own first) whose item test takes
    // it; false when none does.
    bool collectQuestItem(Player* player, ItemBase* item);
    // The first complete, not failed quest that the NPC may take in: a monster quest only at its
    // own monster, others by the quest's target test with the NPC's type.
    Quest* findSolvableQuest(const Entity* npc, int32_t npcType) const;
    Quest* findCompletedQuestOfCovenant(const Covenant* covenant) const;
    // Escorted NPCs follow the player through a dungeon gate; the quests' escort rules.
    virtual void bringEscortsThroughGate(Player* player, const WorldPosition& before, const WorldPosition& destination);
    // Every open quest whose kill test accepts the victim (of no covenant) advances.
    void countQuestKill(Entity* victim);
    // Where town attackers arrive: on the far border of the level from the town centre.
    WorldPosition getRandomBorderPosition() const;
    // A chance passed through the world-wide modifiers, then through the NPC's own.
    float getActivityChance(const DatabaseEntry* activity, const Actor* npc, float chance) const;
    // The item effects of the settings: as many as the shortest of their four lists; false, out
    // untouched, for an index outside them.
    int32_t getItemEffectCount() const;
    bool getItemEffect(int32_t index, ItemEffect& out) const;
    // A player or creature brought back: its NewNpc quests' effects, and a player's clone cost.
    void onPlayerResurrected(Entity* entity);
    // A unique or legend monster appeared: a quest about it, or gone again when a quest already
    // uses its type.
    void onUniqueMonsterSpawned(Actor* monster, const MonsterType* otherType);
    // The five settings of a family (Min, Max, Base, Increase and Decrease per level) applied to an
    // item level and an opener's level.
    static float timeForLevels(float minimum, float maximum, float base, float increase, float decrease,
                               int32_t itemLevel, int32_t level);

    // ---- Kills and monster upgrades (GameKills.cpp)
    // What an actor's death brings about: reputation, fear and legend, a lost freighter's derelict
    // or rescue quest, the level cleared, war quests, witnesses and the respawn.
    void onActorKilled(Actor* victim, Entity* killer);
    // A monster that killed may grow into a stronger monster of its type.
    void upgradeMonsterAfterKill(Entity* victim, Actor* killer);

    // ---- Earthquakes and noise (GameEarthquakes.cpp)
    // Shakes the screens of the players near the epicentre and, on a dungeon level, weakens the
    // ground of the objects within the magnitude and along a random path from near the epicentre.
    void earthquake(const WorldPosition& epicentre, float magnitude);
    // One point of a quake: the object's ground weakness (or the bare ground's, without one) may
    // grow, and the hazard object of the new weakness takes its place.
    void weakenGround(Entity* object, const WorldPosition& point, const WorldPosition& epicentre, float magnitude);
    // A chest broken or a door forced: the victim is caught by surprise and the creatures within
    // range of the object hear it.
    void makeNoise(Entity* victim, Entity* object, float range);

    // ---- Delayed events (GameEvents.cpp)
    // Posts a pooled event to a target after delay seconds (0: the next pass); the Game returns
    // it to the pool once delivered or dropped.
    void postDelayedEvent(std::unique_ptr<Event> event, Listener* target, float delay);
    // The same for an event its creator keeps: it is marked kept and never pooled.
    void postKeptEvent(Event& event, Listener* target, float delay);
    // Cancels every pending event of the type aimed at the target; true when any was.
    bool cancelDelayedEvent(const Event* type, const Listener* target);
    // The first pending, uncancelled event of the type aimed at the target; null when none.
    Event* findDelayedEvent(const Event* type, const Listener* target);
    void cancelEventsFor(const Listener* target);
    // One pass: cancelled events leave, due events are delivered.
    void updateDelayedEvents(float dt);
    void clearDelayedEvents();
    int32_t countDelayedEvents() const { return static_cast<int32_t>(delayedEvents.size()); }
    // Delivers at once to the entities findEntities finds around the source, in order found.
    void broadcastEventInRange(std::unique_ptr<Event> event, const Entity* source, float radius, uint32_t flags);
    void broadcastEventInRange(Event& keptEvent, const Entity* source, float radius, uint32_t flags);
    // Every living entity but the source within radius hears "HeardSound" about the heard one.
    void broadcastHeardSound(const Entity* source, Entity* heard, float radius);
    void deliverEventToList(std::unique_ptr<Event> event, const std::vector<Listener*>& listeners);
    void deliverEventToList(Event& keptEvent, const std::vector<Listener*>& listeners);

    // ---- Messages (GameMessages.cpp)
    void sendToClientOf(const Entity* entity, const std::string& line);
    void sendToAllPlayers(const std::string& line);
    // Players closer than range to the position, and alsoThisPlayer whatever its distance.
    void sendToPlayersInRange(const std::string& line, const WorldPosition& position, float range,
                              const Entity* alsoThisPlayer);
    // Each player hears the sound at its own position.
    void playSoundForAllPlayers(const std::string& soundName, float range, float volume);
    // "msg" lines. Each is false, and sends nothing, for an announcement (final type 3) while
    // the settings send only chat.
    bool sendMessage(int32_t messageType, const std::string& text, int32_t logMessage, int32_t messageSpecificType,
                     int32_t covenantIndex1, int32_t covenantIndex2);
    bool sendMessageInRange(int32_t messageType, const std::string& text, const WorldPosition& position, float range,
                            int32_t messageSpecificType);
    bool sendMessageTo(const std::string& text, int32_t messageType, const Entity* player, int32_t logMessage);
    // News about a covenant, typed by whether it is, protects or is known to the first player's.
    bool sendCovenantMessage(const Covenant* covenant, int32_t messageType, const std::string& text,
                             int32_t messageSpecificType);
    // The "msg" line itself.
    static std::string buildMessageLine(int32_t messageType, const std::string& text, int32_t logMessage,
                                        int32_t messageSpecificType, int32_t covenantIndex1, int32_t covenantIndex2);

    // ---- Player commands (GameCommands.cpp)
    using PlayerCommandHandler = void (Game::*)(const CommandArguments& arguments, ServerClient* client,
                                                Player* player);
    // Registers the 102 commands the clients send, in their protocol order.
    static void registerPlayerCommands();
    // "chat": the client's name and the text go to every client as a system line.
    void chatCommand(const CommandArguments& arguments, ServerClient* client, Player* player);
    // Handlers kept outside the class (the item and character commands, GameItemCommands.cpp); the
    // table runs them only with an issuing player.
    using PlayerCommandFunction = void (*)(Game& game, const CommandArguments& arguments, Player& player);

    // ---- Services of items and the tutorial (GameItems.cpp)
    // Every other occupied player's Score grows by the amount, while the settings share score.
    void shareScore(const Entity* player, int32_t amount);
    // Seconds a holder of the level needs to identify an item of that level requirement.
    float identifyTime(int32_t itemLevel, int32_t level) const;
    // The tutorial is over: its guide fades out, and with removeQuests the quests handed in at the
    // Tutor leave the Game.
    void endTutorial(bool removeQuests);
    // The name of an entity in messages: empty for none; with withCovenant the covenant it
    // belongs to follows in brackets.
    std::string getDisplayName(const Entity* entity, bool withCovenant, bool decorated) const;
    // The same name as an argument of an announcement or news line: a name the data gives (a
    // creature's type name, which may be a translation token) stands as it is, any other name (a
    // generated or a player's one) is escaped to show as written; a covenant's name likewise
    // (coloredCovenantNameInLine).
    std::string getDisplayNameInLine(const Entity* entity, bool withCovenant) const;
    // An item used by a holder for a player who is someone else: every quest hears of it.
    void notifyQuestsOfItemUse(Entity* holder, ItemBase* item, Entity* player);

    // ---- Needed items (GameNeededItems.cpp): NeededItem quests over the quest list, in order.
    // Every quest of the NPC that the item at the place of its Loot group satisfies completes;
    // the item is deleted once when any did.
    void handInNeededItem(Entity* npc, int32_t place);
    // The first such quest is solved for the NPC's covenant; the item goes with it.
    void handInNeededItemForCovenant(Entity* npc, int32_t place);
    bool doesNpcNeedItemOf(const Entity* npc, const DatabaseEntry* itemEntry, int32_t itemLevel) const;
    bool doesNpcNeedItem(const Entity* npc, const ItemBase* item) const;
    bool isItemNeededByAnyQuest(const ItemBase* item) const;

    // ---- Start announcement, statues and statistics (GameStatistics.cpp)
    // The opening line, the known world modifiers and the win bonuses, to every player.
    virtual void announceGameStart();
    void announceWinBonuses();
    // A statue of the player at the town centre, announced.
    virtual void raiseStatue(Player* player);
    // One more solved quest; the best score and title (ties replace).
    virtual void recordSolvedQuest(const Quest* quest);
    // A dying actor: an innocent NPC counted, or the toughest kill kept (ties replace).
    virtual void recordKill(const Actor* victim);
    int32_t toughestKillValue = 0; // the experience worth of toughestKillName's kill

    // ---- Super secrets, shared experience and powerups (GameStart.cpp)
    // A super secret found: every player when score is shared, else the finder when a player,
    // hears of it and gains the score.
    void superSecretFound(Entity* finder);
    // The other players gain the same experience while experience is shared.
    void shareExperience(Entity* player, int32_t level, int32_t kind, float amount);
    // A player joining others takes the first other player's Score and SecretsFound while score is
    // shared, and, while gates are shared, every gate either of them has activated.
    void syncJoiningPlayer(Player* player);
    // The first unsolved quest of the beginning chain for the player, unless one is still open or
    // the new world's first quests are still to come.
    void startBeginningQuest(Player* player);
    // The World's secret levels one after another; -1 after the last, until the cursor is reset
    // (to before the first) with the Game.
    int32_t nextSecretLevel();
    // The unlocks earned in this game, in order; "" outside the list.
    std::string getUnlock(int32_t index) const;
    std::vector<std::string> unlocks;
    int32_t secretLevelCursor = -1;
    // "shiftPowerupsDown" and "shiftPowerupsUp": nothing without powerup slots.
    void shiftPowerupsDownCommand(const CommandArguments& arguments, ServerClient* client, Player* player);
    void shiftPowerupsUpCommand(const CommandArguments& arguments, ServerClient* client, Player* player);

    // ---- Ceasefires, beacons and covenant services (GameCovenantServices.cpp)
    // "Ceasefire" and "RequestBeacon": the covenant of the index (none when out of range).
    void ceasefireCommand(const CommandArguments& arguments, ServerClient* client, Player* player);
    void requestBeaconCommand(const CommandArguments& arguments, ServerClient* client, Player* player);
    // The player buys a ceasefire from a covenant at war with its own, unless under attack.
    void requestCeasefire(Player* player, Covenant* covenant);
    void makeCeasefire(Covenant* own, Covenant* other, Player* player);
    // An ally hands the player its beacon item (expansion data only).
    void requestBeacon(Player* player, Covenant* covenant);
    // A beacon item used at a position: the allied covenant of the entry gets a new beacon object
    // there, its old one fading.
    virtual void placeBeacon(const DatabaseEntry* covenantEntry, Player* player, const WorldPosition& position);
    // A triggered beacon that is its covenant's current one fades and is forgotten.
    void removeBeacon(Entity* beacon);
    void sendCovenantStatement(const std::string& statement, const Covenant* covenant, const Player* player);
    void sendCovenantStatementToAll(const Covenant* covenant, const std::string& statement);
    // Over the surviving covenants that are not the players'.
    int32_t getTotalRivalPower() const;
    Covenant* getLastRivalCovenant() const;
    bool isCeasefireBetween(Covenant* a, Covenant* b) const;
    bool doCovenantsKnowEachOther(const Covenant* a, const Covenant* b) const;
    bool isCovenantDefinitionInPlay(const DatabaseEntry* definition) const;
    // One planet, or below a third of the leader's power (player covenants aside); true for none.
    bool isCovenantWeak(const Covenant* covenant) const;
    // Every other surviving covenant sets up its starting relation with the new one.
    void introduceCovenant(Covenant* newcomer);
    // Every surviving computer covenant's relation to the entity's covenant changes by the amount.
    void changeRelationsTowards(const Entity* entity, float amount);
    // Quests against the leading computer covenant and for the weakest, by how far they stand
    // from the average (expansion data only; GameCovenantServices.cpp).
    virtual void spawnKarmaQuests();
    // The chance on the line from (1, low) to (maxMult, high) at the ratio clamped to [1, maxMult].
    static float karmaChance(float ratio, float maxMult, float low, float high);
    // Whether the offer's items but the skipped one (-1 none) are worth more to the receiver than
    // to the giver (or the reverse); false without a receiver or for a skipped index outside it.
    bool doesOfferFavourReceiver(const TradeOffer& offer, const Covenant* giver, const Covenant* receiver,
                                 int32_t skipped) const;
    bool doesOfferFavourGiver(const TradeOffer& offer, const Covenant* giver, const Covenant* receiver,
                              int32_t skipped) const;
    // The registry's proposals, kept when they are computer covenants.
    Covenant* getRegistryKeepAliveTarget() const;
    Covenant* getRegistryDestroyTarget() const;
    // The registry's alliance proposal, kept only when both may make an alliance.
    std::pair<Covenant*, Covenant*> getRegistryAlliancePair() const;

    // ---- The world save file (GameSave.cpp)
    static constexpr int32_t WorldSaveVersion = 150;
    // Reads chars/<name>.wld and rebuilds the world; false when there is no such file. A file that
    // cannot be read whole ends the program with the fatal message, as a newer one does.
    bool loadWorld(const std::string& playerName);
    // The file's content, items in order. Reading regenerates the World and restores the rest;
    // false, the world then unusable and to be reset, for a damaged, short or newer file.
    void writeWorldSave(BitStream& stream);
    bool readWorldSave(BitStream& stream);
    // A saved entity's object made from its header's entry and place; none for an unknown entry.
    Entity* createSavedEntity(const EntitySaveHeader& header);
    // References by saved id: queued while a load reads its entities, then resolved.
    void beginDeferredReferences();
    void resolveDeferredReferences();
    void readEntityReference(BitStream& stream, SafePointer& reference);
    // The player's covenant's standing kept with the world, applied when that covenant is added.
    void writePlayerCovenantBlock(BitStream& stream);
    bool readPlayerCovenantBlock(BitStream& stream);
    void applyPendingPlayerCovenant(Covenant* covenant);
    // A loaded world keeps the player's side's standing for the covenant added next.
    bool hasPendingPlayerCovenant() const { return pendingPlayerCovenant.present; }
    struct PendingPlayerCovenant
    {
        bool present = false;
        std::array<int32_t, 4> counters{};
        std::vector<int32_t> treaties;
        std::vector<int32_t> routes;
        int32_t last = 0;
    };
    PendingPlayerCovenant pendingPlayerCovenant;
    std::vector<std::string> nameList; // names the Game has handed out, kept with the world

    // ---- World state and baselines (GameWorldState.cpp, GameBaselines.cpp)
    // What the sector's victory rules hold, as the world state and the save read it: covenant
    // definition indices of the win bonuses (-1 none), the victory state and the planet owners.
    struct SectorState
    {
        bool gameWon = false;
        bool gameLost = false;
        int32_t victoryKind = 0;
        std::array<float, 3> progress{}; // economic, fear, legend
        int32_t keepAlive = -1;
        int32_t destroy = -1;
        std::array<int32_t, 2> alliance{-1, -1};
        std::array<int32_t, 2> war{-1, -1};
        bool allianceEarned = false;
        bool warEarned = false;
        std::vector<uint32_t> planetOwnerMasks; // by level
    };
    void collectSectorState(SectorState& out) const;
    // The world's part of a client's state: clock, victory, covenants, town NPCs, quests, prices,
    // the weather at the viewer (none: level 0 at 0, 0), world modifiers and planet owners. Gives a
    // town NPC without a name its generated one.
    void writeWorldState(BitStream& stream, const Entity* viewer);
    // The seventeen records in kind order, for the join response: each its bit count, then its
    // bits.
    void writeBaselines(BitStream& stream);
    // The record of a kind (its stream, bit-packed, with its message); null outside 0..16.
    const BitStream* getBaselineRecord(int32_t kind) const;
    static constexpr int32_t BaselineCount = 17;
    // A list of the world state: in message mode a list-element entry opened with the count,
    // otherwise the count as an int.
    static void beginStateList(BitStream& stream, int32_t count);
    static void endStateList(BitStream& stream);
    // The persistent world the players' sector belongs to.
    std::string persistentWorldName() const;

    // ---- World creation (GameWorldCreation.cpp)
    // A new world from the front end's options (six inputs; the rest from user variables):
    // generation, world modifiers, gates, the bodies of every system, stashes, the computer
    // covenants with their homes, relations and planets, and the clock. Nothing when the Game
    // already holds a world.
    void createWorld(int32_t monsterStartingLevel, int32_t covenantStartingLevel, int32_t covenantDifficulty,
                     int32_t worldDifficulty, int32_t covenantCount, const std::string& worldName);
    // Every gate of the World; after a load (loading) the secret gates come from the save.
    void createGates(bool loading);
    // Two gates that lead to each other, or neither.
    bool createGatePair(const WorldPosition& positionA, const std::string& entryA, int32_t typeA,
                        const WorldPosition& positionB, const std::string& entryB, int32_t typeB);
    void createConnectingGates(int32_t level, int32_t linkIndex);
    void createStashes();
    void createComputerCovenants(int32_t covenantStartingLevel, int32_t covenantDifficulty, int32_t worldDifficulty,
                                 int32_t covenantCount, int32_t planetsPerCovenant);
    // The keep-alive, destroy, alliance and war bonus covenants of a new world
    // (GameCovenantServices.cpp).
    virtual void chooseWinBonuses();
    bool isWorldCreated() const { return worldCreated; }
    Entity* getMainGate() const;

    // ---- Star systems and planets (GameSystemBodies.cpp)
    // Stars, planets and nebulae of every level that has a star; once per new world.
    void createSystemBodies();
    // The first planet of the position's level within 50 units on both axes; none without one.
    Actor* findPlanetAt(const WorldPosition& position);
    // Bit (covenant index mod 32) of a level's mask is set while that covenant owns a planet there.
    void updatePlanetOwnerMask(int32_t level);
    uint32_t getPlanetOwnerMask(int32_t level) const;
    const std::vector<uint32_t>& getPlanetOwnerMasks() const { return planetOwnerMasks; }
    void listPlanetsOfLevel(int32_t level, bool ownedOnly, std::vector<Entity*>& out) const;
    Actor* pickRandomOwnedPlanet(int32_t level) const;
    Actor* pickPlanetOfRandomCovenant(const WorldPosition* fromPosition, bool byDistance, bool allowPlayers,
                                      Covenant* reference);
    Entity* pickOtherPlanetOfOwner(Entity* entity) const;
    // An unowned planet becomes the covenant's (announced as news unless it is no planet).
    bool colonizePlanet(Entity* planet, Covenant* covenant, bool flag);
    // The planet and its followers change hands; the callers announce it.
    void transferPlanet(Entity* planet, Covenant* covenant);
    // Most name retries a planet gets before a repeated name stays (a name list may run dry).
    static constexpr int32_t MaxPlanetRenames = 32;

    // ---- Random covenant choice (GameCovenantChoice.cpp)
    Covenant* pickRandomCovenant(bool allowPlayers, Covenant* reference, bool byPower, bool onlyMet,
                                 bool notAtWarOrRaid, bool byDistance, const WorldPosition* fromPosition,
                                 bool bySharedWar, bool byWeakness, bool byHostility, bool byRecord);
    const CovenantDefinition* pickMissingCovenantDefinition() const;
    int32_t averageCovenantStat(int32_t stat) const;

    // ---- Covenant relations (GameRelations.cpp). Treaties and routes change on both sides at
    // once, only here.
    void setCovenantRelation(int32_t a, int32_t b, int32_t treaty, bool silent, Entity* responsible);
    void setTradeRoute(Covenant* a, Covenant* b, int32_t size, bool silent);
    void applyWarDeclaration(Covenant* a, Covenant* b);
    void onNonAggressionPactSigned(Covenant* a, Covenant* b);
    void onMutualProtectionPactSigned(Covenant* a, Covenant* b);
    void onAllianceSigned(Covenant* a, Covenant* b);
    void onPeaceMade(Covenant* a, Covenant* b, int32_t oldA, int32_t oldB);
    void startRaid(int32_t raider, int32_t target);
    void endRaid(int32_t raider, int32_t target);
    void notifyTradeWithEnemy(const void* trade, int32_t traderA, int32_t traderB, int32_t amount);
    void announceLifestoneDanger(int32_t covenantIndex, float fraction);
    void clearTreatiesOf(int32_t covenantIndex);
    void clearTradeRoutesOf(int32_t covenantIndex);
    int32_t getCovenantCount() const { return static_cast<int32_t>(covenants.size()); }
    int32_t countSurvivingCovenants(bool includePlayerCovenants) const;
    bool isCombatant(const Entity* entity) const;
    // The player covenant is one of them or has met one of them.
    bool playerCovenantKnows(const Covenant* a, const Covenant* b) const;
    // A chest of the entry at the level, placed near the player and owned by it; none when it
    // could not be made or added.
    Entity* placeRewardChest(Player* player, const DatabaseEntry* chestEntry, int32_t level);
    // A win bonus earned: every player gets a "ChestRewardMedium" of the level placed beside it
    // (at a random facing when asked) and, when it got one, the personal line.
    void giveBonusChests(int32_t level, const std::string& line, bool randomFacing);
    // Every projectile flying between members of the two covenants goes.
    void removeProjectilesBetween(const Covenant* a, const Covenant* b);
    // The first destroyed covenant the player covenant never met, else the first destroyed one;
    // -1 when none is destroyed.
    int32_t findReusableCovenantSlot() const;

    // ---- Races and covenant news (GameRaces.cpp)
    void announceCovenantNews(const Covenant* a, const Covenant* b, const Covenant* c, const std::string& text,
                              int32_t messageSpecificType);
    void makeFirstContact(Covenant* a, Covenant* b);
    bool splitRace(Covenant* covenant);
    Covenant* spawnNewRace(Entity* planet, const std::string& race, float boost, Covenant* parent);
    bool splitSubrace(Entity* planet, const std::string& race, Quest* quest, float chance, float boost);
    void givePlanetToKillerRace(Entity* planet, Covenant* owner, Entity* killer);
    void overthrowCovenant(Covenant* covenant);
    void defectPlanet(Entity* planet);
    void transferShips(Sentient* newLeader, Sentient* oldLeader);
    void notifyPlanetKnown(Covenant* covenant, Entity* planet);
    void notifyTechnologyKnown(Covenant* covenant, int32_t technology);
    int32_t actorWorth(const Sentient* actor) const;
    // An item's value x its price factor, times its stack when it stacks or starts a quest,
    // rounded up; 0 for none.
    static int64_t itemWorth(const ItemBase* item);

    // ---- Covenant destruction (GameCovenantDestruction.cpp)
    void onCovenantMemberKilled(Entity* victim, Entity* killer);
    void onCovenantDestroyed(Covenant* destroyed, Covenant* destroyer, const WorldPosition& position);

    // ---- Victory services (GameVictory.cpp)
    bool isWinPreventedByQuest() const;
    bool isWinTypePreventedByQuest(int32_t winKind) const;
    Covenant* getWeakestCovenant() const;
    float getAverageCovenantPower() const;
    void eliminateAllCovenants();
    void announceSectorLoss();
    // The answers to an ally's victory, each only while it waits: accepting wins the sector in
    // part; refusing puts every surviving computer covenant at war with the player's covenant at
    // its "MaxWarRelation".
    void alliedVictoryAccept(Player* player);
    void alliedVictoryReject(Player* player);
    // "alliedVictoryAccept" and "alliedVictoryReject" from the issuing player.
    void alliedVictoryAcceptCommand(const CommandArguments& arguments, ServerClient* client, Player* player);
    void alliedVictoryRejectCommand(const CommandArguments& arguments, ServerClient* client, Player* player);
    // The single conditions, each false while its setting is off.
    bool isAllCovenantsAllied() const;
    bool isAlliedWithWinningCovenant() const;
    bool isEconomicVictory() const;
    bool isFearVictory() const;
    bool isLegendVictory() const;
    bool isAllCovenantsEnemies() const;
    bool isWinningCovenantNotAlly() const;
    bool isEconomicLoss() const;

    // ---- Deals with covenants and trades between players (GameDeals.cpp)
    // The offer a client's line carries: the kind, the covenant index and the item triples from
    // the third argument on. False, with nothing read into out, when an item is malformed: a side
    // outside 0..2, a kind outside 1..15, a negative influence, money or crystal amount, a route
    // size outside 0..5, or a covenant, quest or level it names that does not exist.
    bool parseOffer(const CommandArguments& arguments, int32_t& covenantIndex, TradeOffer& out) const;
    static bool isOfferGoodsOnly(const TradeOffer& offer);
    // Influence, money and crystals given by both sides: only the difference stays, given by the
    // side that gave more.
    static void netOfferAmounts(TradeOffer& offer);
    bool validateOffer(const TradeOffer& offer, Covenant* a, Covenant* b, Player* player);
    void executeOffer(TradeOffer& offer, Covenant* offering, Covenant* answering, Player* player);
    bool isTalkingToPlayer(const Covenant* covenant) const;
    void announcePeaceRejected(const Covenant* offering, const Covenant* answering, bool accepted);
    bool validatePlayerTrade(const TradeOffer& offer, Player* first, Player* second) const;
    bool executePlayerTrade(TradeOffer& offer, Player* first, Player* second);
    // The player's handlers: "offer" (also the player's side of a trade with another player),
    // "acceptOffer" and "rejectOffer" (only for the offer the covenant put to the player).
    void commandOffer(Player& player, const CommandArguments& arguments);
    void commandAnswerOffer(Player& player, const CommandArguments& arguments, bool accepted);
    // A covenant's offer goes to the player's client and is remembered as the one to answer.
    void sendOfferToPlayer(Covenant* from, Player* player, const TradeOffer& offer);

    // ---- Covert operations between covenants (GameInfluence.cpp). Planning levels are 0..2;
    // any other level does nothing.
    // A player's operation against a planet (at it, or the nearest of the covenant's from afar),
    // resolved when its delayed event returns to the player.
    void startCovertOperation(Player& player, int32_t operation, int32_t planning, bool atPlanet,
                              int32_t covenantIndex, bool positive, int32_t subjectIndex);
    void influenceRumor(Covenant* acting, Covenant* target, int32_t planning);
    void resolveRumor(Actor* planet, Covenant* acting, Player* player, int32_t planning, bool positive,
                      int32_t subjectIndex, bool atPlanet);
    void resolvePropaganda(Covenant* acting, Player* player, Actor* planet, int32_t planning, bool atPlanet);
    void resolveEspionage(Covenant* acting, Player* player, Actor* planet, int32_t planning, bool atPlanet);
    void resolveSabotage(Covenant* acting, Player* player, Actor* planet, int32_t planning, bool atPlanet);
    // The failure kind drawn by five weights: a uniform value in [0, sum) picks the first kind
    // whose running sum exceeds it (0 when none does).
    static int32_t pickFailureKind(const std::array<float, 5>& weights);

    // ---- Start position, technology, planets and quest queries (GameQueries.cpp). A quest is
    // open when it has an id and a definition; unfinished when it is open and neither failed nor
    // completed.
    // Where a new player starts: in adventure mode at the first planet of a random covenant, else
    // 200 units north of level 0's jump gate, else at the settings' start position.
    WorldPosition getStartPosition();
    // A planet was discovered: every computer covenant that has not explored it asks for its
    // survey ("QuestPlanetKnowledge"), and the sector's legend grows.
    void onPlanetDiscovered(Entity* planet, bool discovered);
    // A player used a technology item: the technology quests hear of it, the covenants that want
    // it ask for its blueprints ("QuestTechnologyKnowledge") and everybody is told. False without
    // the player, the item or its definition, or without the quest entry.
    bool onTechnologyDiscovered(Player* player, ItemBase* technology);
    // One of the unfinished needed-item quests about the planet that a covenant may solve, drawn
    // at random, is solved by the solver: when a draw is below the chance (chance > 0) or when no
    // player holds it. The id of the quest solved (which may be gone with it); -1 when none was.
    int32_t letCovenantSolveNeededItem(Entity* planet, Actor* solver, float chance);
    // A unique, legend or boss monster attacks a planet of a covenant: news for those who know it.
    void announceMonsterAttackingPlanet(Entity* planet, Entity* monster);
    // The first quest that is about the entity and escalates others escalates by the amount.
    bool escalateQuests(Entity* entity, int32_t amount);
    // A living enemy within the radius that the entity sees, that shows (alpha above 0) and is an
    // actor that can move; false without an entity.
    bool countVisibleEnemies(const Entity* entity, float radius);
    // Unfinished quests of one type about the planet (primary entity; secondary for Colonize).
    bool isPlanetInNeededItemQuest(const Entity* planet) const;
    bool isGuardPlanetTarget(const Actor* planet) const;
    // Only Colonize quests of the covenant that a player holds count.
    bool hasColonizeQuestAt(const WorldPosition& position, const Covenant* covenant);
    // One of the level's planets drawn uniformly; none without one.
    Actor* pickRandomPlanetInLevel(int32_t level);
    // A player stands in the level or in one of the eight neighbours of the player's own level.
    bool isLevelNearAnyPlayer(int32_t level) const;
    // Questions about the quests the players hold in their slots.
    bool isCovenantQuestHeldInLevel(const Covenant* covenant, int32_t level) const;
    bool isTechnologyQuestHeld(const DatabaseEntry* technology) const;
    bool doesAnyCovenantWantTech(const DatabaseEntry* technology) const;
    // The player activated a gate: its unfinished ActivateAllGates quests complete once it knows
    // every level's gate.
    void checkActivateAllGatesQuests(Player* player);
    // A quest of the entry named, with the planet as its target; null when none came of it.
    Quest* createOperationQuest(const char* entryName, Entity* planet);
    void completePropagandaQuests(Entity* planet, Entity* actor);
    void completeSabotageQuests(Entity* planet, Entity* actor);
    // An item broke (FailIfItemBreaks) or a player gave it away (FailIfItemMoves): every unfinished
    // quest with that flag whose default item the item is (or derives from), and that its owner
    // holds, fails, is closed for the players and goes unless still held.
    void failQuestsForLostItem(const ItemBase* item, const Entity* owner);
    void failQuestsForMovedItem(const ItemBase* item, const Player* player);
    // A starbase was finished: the unfinished quests to stop its owner's starbase building fail
    // (reason 9), are closed for the players and go unless still held.
    void notifyQuestsOfStarbaseLoss(Entity* starbase);
    // Something left the player's inventory: the quests that fail when their item moves hear of it.
    void onPlayerLostItem(Player* player, ItemBase* item);
    // Members of the entity's group (its followers) that are actors on that ship mission.
    int32_t countGroupMembersOfType(const Entity* entity, int32_t shipMission) const;

    // ---- Players' records, teleport stones (GamePlayers.cpp). A record is kept for every player
    // that joined the world, by its character id, for as long as the world exists.
    struct PlayerRecord
    {
        uint32_t playerId = 0;
        bool hasTeleportStone = true;
        int32_t boundJumpGate = 0;
    };
    // The player's record; made {id, stone, 0} and appended when it has none.
    PlayerRecord& getPlayerRecord(const Player& player);
    const std::vector<PlayerRecord>& getPlayerRecords() const { return playerRecords; }
    // The registry block of the world save; files of version 107 or older lack the bound gate.
    // Reading fails (false, the stream failed, the registry unchanged) on a short stream or a
    // count that cannot fit.
    void writePlayerRecords(BitStream& stream) const;
    bool readPlayerRecords(BitStream& stream, int32_t version);
    // The player used its stone: its record loses it and everybody hears of it.
    void announceTeleportStone(Player* player);
    // A player entered the game: town NPCs rise to its level, it gets the quests handed to every
    // player (and the items of the quests it holds are placed), it catches up with the others
    // and takes copies of their keys, a network game hears its name, its record gives back its
    // stone and bound gate (a new player's record is made: it holds a stone and is bound to the
    // start level's gate), it knows the start level's gate and its stashes are made.
    void playerJoined(Player* player);
    // A player left the game: its stashes go, every client hears its name, in every game; its
    // record stays.
    void playerLeft(Player* player);
    // With ShouldShareKeys, a key the picker took is copied into a free key place of every other
    // player, who is shown its pickup text; a copy without room is deleted.
    void shareKeyWithPlayers(Player* picker, const ItemBase* key);
    // With ShouldShareKeys, the joining player gets a copy of every key the others carry in
    // their backpacks, quietly, as far as its key places reach.
    void giveSharedKeys(Player* player);
    std::vector<PlayerRecord> playerRecords;

    // ---- Quest searches and jump gates (GameSearches.cpp)
    // A pending search for an item a quest needs; only the front one of the list advances.
    struct ItemSearch
    {
        SafePointer requester;                 // the Player; empty once it is gone
        const DatabaseEntry* item = nullptr;   // the wanted item's entry
        int32_t minimumLevel = 0;
        int32_t nextEntity = 0;                // where the scan goes on
        bool found = false;
        bool hasPosition = false;              // the quest's primary entity had one
        WorldPosition position;
    };
    // The paid searches of the "SearchForItem" and "SearchForEnemy" commands; questIndex is the
    // quest's id.
    void searchForItem(Player* player, int32_t questIndex);
    void searchForEnemy(Player* player, int32_t questIndex);
    // Queues a search unless the same requester, item and level is already waiting.
    void addItemSearch(Player* player, const DatabaseEntry* item, int32_t minimumLevel, const Entity* primary);
    const std::vector<ItemSearch>& getItemSearches() const { return itemSearches; }
    // Owners among covenants 0..30 of the level's planets; 0 and false outside the mask list.
    int32_t countPlanetOwners(int32_t level) const;
    bool ownsPlanetInLevel(int32_t level, int32_t covenantIndex) const;
    // The fare into the level for the player covenant, set by one owner or (without) by all.
    int32_t getJumpGatePrice(int32_t level, Covenant* playerCovenant, Covenant* owner);
    bool canUseJumpGate(const Player* player, int32_t level) const;
    bool payForJumpGate(Player* player, int32_t level);
    // The owners of the level's planets share the amount; false when nobody owns one.
    bool payPlanetOwners(int32_t level, int32_t amount);
    // The player binds itself to the jump gate of its level, paying the bind price.
    void bindPlayerToJumpGate(Player* player);
    void announceGateBinding(int32_t level, Player* player);
    // The level's jump gate position (zone -1 when its gate is none or no jump gate).
    WorldPosition getJumpGatePosition(int32_t level) const;
    bool isAnyPlayerBoundTo(int32_t level) const;
    std::vector<ItemSearch> itemSearches; // in request order; not saved

    // ---- Deaths and deliveries (GameDeaths.cpp)
    // A living thing died: its quests fail, every quest and computer covenant hears of it, the
    // town grieves an NPC of no covenant, and a planet destroyed by the player's side adds fear
    // and legend.
    void onEntityKilled(Entity* victim, Entity* killer);
    // Everybody hears of the player's death; quests that fail with their holder's death fail, and
    // in the only-hope mode the death loses the game.
    void onPlayerKilled(Player* player, Entity* killer);
    // A town NPC died: its quests fail, the sector hears of it once (unless silent), the town
    // reacts to the killer, the NPC's family, friends and onlookers grieve, and every town NPC's
    // record of it turns dead.
    void onNpcKilled(Actor* npc, Entity* killer, bool silent);
    void applyPlayerDeathLoss(Player* player);
    // A dead-body chest where the dead entity lay (none for a creature that is no NPC); the
    // entity goes with the next pass.
    void spawnDeadBody(Entity* killer, Entity* dead);
    // "delivery" and "colonize": the first quest that takes it; else "DontHavePackageForX" to the
    // player alone.
    void deliverPackage(Player* player, Actor* npc);
    void commandColonize(Player* player, Actor* planet);

    // ---- Quest events offered to the master quests (GameQuestEvents.cpp), in list order.
    // A package or colonists handed over: true when a quest took them.
    bool onPlayerDeliver(Player* player, Entity* recipient);
    bool onPlayerDeliverColonists(Player* player, Entity* planet);
    // A player attacked a special monster.
    void onSpecialMonsterAttacked(Entity* victim, Entity* attacker);
    // A quest's NPC (not a town NPC) leaves the world: the other open quests about it fail.
    void onQuestNpcLeaving(Entity* entity, Quest* leaving);
    // A player warped; the quests that are set up hear of it.
    void onPlayerWarped(Player* player, const WorldPosition& from, const WorldPosition& to);
    // A quest object was used or opened.
    void onTriggerUsed(Entity* user, Entity* object);
    // The highest value of a covenant stat over the living covenants; 0 without any.
    int32_t getHighestCovenantStat(int32_t stat) const;

    // ---- State of world creation, relations and victory.
    bool worldCreated = false;       // a new world was made; blocks a second creation
    bool gameStarted = false;        // the player's covenant has changed a relation
    bool gameWon = false;
    bool gameLost = false;
    int32_t victoryKind = 0;         // 38..42 once the rewards name it
    float economicPoints = 0.0f;     // the three victory progress values
    float fearPoints = 0.0f;
    float legendPoints = 0.0f;
    bool worldQuestsPending = false; // world creation set it; the quest registry clears it
    // End-of-game figures the statistics keep; the won-game text names them.
    std::string toughestKillName;
    int32_t questsSolvedCount = 0;
    int32_t innocentNpcsKilled = 0;
    // Win bonuses: covenant definition entries (none by default), a pair for the alliance and
    // war bonuses.
    const DatabaseEntry* winBonusKeepAlive = nullptr;
    const DatabaseEntry* winBonusDestroy = nullptr;
    std::array<const DatabaseEntry*, 2> winBonusAlliance{};
    std::array<const DatabaseEntry*, 2> winBonusWar{};
    bool allianceBonusEarned = false;
    bool warBonusEarned = false;

    // ---- State read by the tick, the save and the other rules.
    TimeSpan clock;                // game time since the world began
    int32_t day = 0;               // day of the year, 0..359
    double hours = 0.0;            // hour of the day, 0..24
    float lastFrameTime = 0.0f;    // seconds of the latest update
    bool worldRunning = false;     // a world was made or loaded and play may run
    std::array<float, 3> priceFactors{1.0f, 1.0f, 1.0f}; // food, drink, every other item type
    std::array<RandomTimer, GameTimer::Count> timers;    // counted down by the update

    // Victory and defeat.
    float victoryHoldTime = 0.0f;  // seconds a victory condition has held
    float lossCountdown = 0.0f;    // seconds left of a holding defeat; LoseTime at reset
    int32_t lossKind = 0;          // the defeat kind the check recorded
    bool randomQuestsBegun = false;
    bool gameOver = false;
    bool rewardsGiven = false;
    bool allyHasWon = false;
    bool defeatHolds = false;
    bool winAwaitingConfirmation = false;
    bool winConfirmed = false;

    // Quests.
    int32_t closedQuestCounts[2] = {0, 0}; // closed with the failure flag clear, and set
    int32_t bestQuestScore = 0;            // highest quest level + "BestQuestBonus" solved
    std::string bestQuestTitle;
    std::vector<DatabaseEntry*> extraQuestEntries; // random-quest choices added by modifiers
    std::vector<float> extraQuestWeights;
    float extraQuestTotal = 0.0f;
    std::vector<DatabaseEntry*> extraEventEntries;
    std::vector<float> extraEventWeights;
    float extraEventTotal = 0.0f;

    std::vector<BanishmentRecord> banishments; // checked by the tick in order
    bool initialQuestsPending = false;         // a new world waits for its first quests
    WorldPosition nearestTownPosition;         // the quests' offer nearest the town this upkeep
    std::unique_ptr<Weather> weather;          // the world's fronts; made with the Game
    std::vector<bool> bonusChestPlaced;        // per level
    std::vector<bool> bonusChestTaken;         // per level
    // The tutorial's guide while the tutorial runs.
    SafePointer tutorialGuide;

protected:
    // The dispatch of one registered command to the running Game's handler.
    static void runPlayerCommand(PlayerCommandHandler handler, const CommandArguments& arguments,
                                 ServerClient* client, Player* player);

    // Whether the candidate passes the requirements and one include bit of the flags.
    bool passesQuery(const Entity* source, const Entity* candidate, uint32_t flags);
    // The quadtree of a level of the World; made when asked to create, else null until then.
    Quadtree* levelTree(int32_t level, bool create);
    // The slot an entity may take; -1 when the table is full.
    int32_t findFreeSlot() const;
    // Takes the event out of the game's hands: back to the pool unless kept.
    static void recycle(Event* event);
    // Clears the handler results and delivers the event when the listener handles its type.
    static void deliverNow(Event& event, Listener* listener);
    void broadcast(Event* event, const Entity* source, float radius, uint32_t flags);
    void deliverToList(Event* event, const std::vector<Listener*>& listeners);
    void post(Event* event, Listener* target, float delay);

    // The entity table: 4000 slots, each with the game time it was last freed. An entity in a
    // slot is owned by the table until it is removed.
    struct EntitySlot
    {
        Entity* entity = nullptr;
        TimeSpan freedAt;
    };
    std::vector<EntitySlot> entities;

    std::vector<Player*> players;       // in the table too; a removed player leaves a null slot
    std::vector<Covenant*> covenants;   // owned; the index is the covenant index
    std::vector<Quest*> quests;         // owned; the index is the quest id
    std::vector<LevelRecord> levelRecords; // by level index
    GameTunables tunables;              // the Game's own settings
    std::vector<std::unique_ptr<BehaviorStack>> behaviorStacks; // one per archetype naming one
    bool lastMonsterHid = false; // the monster set up last hid (takeMonsterHidFlag)
    std::vector<Vector2> covenantPositionBag; // start positions left to draw come first
    int32_t covenantPositionsLeft = 0;
    std::vector<WorldModifier*> worldModifiers; // owned; active while listed
    std::vector<int32_t> builtLevels;   // levels whose maps are built, in the order they were
    std::vector<SafePointer> townNpcs;  // the NPC of each town slot, by slot
    std::vector<NpcReactionLine> npcReactionLines; // free records (no time left) are reused
    std::vector<uint32_t> planetOwnerMasks; // by level: bit c while covenant c owns a planet there
    SafePointer mainGate;               // the World's main gate, once placed
    std::vector<SafePointer> npcFighters; // NPCs carrying the fight effect; empty entries reused
    std::vector<Event*> delayedEvents;  // pending, in posting order; owned unless kept
    std::vector<BitStream> baselines;   // by NetObjectKind; each bit-packed with its message
    bool deferringReferences = false;   // a load is reading its entities
    std::vector<SafePointer*> deferredReferences; // queued with their saved ids until resolved
    std::vector<int32_t> deferredReferenceIds;
    UserVarRef activeActorsVariable;    // "ai_numActive": log the active actors every frame
    bool adventureMode = false;         // set by the last start: the world is never saved
    int32_t difficulty = 1;             // CovenantDifficultyLevel of the last start

    // The record, sized to the level geometry on first use.
    static void initializeLevelRecord(LevelRecord& record);
    // The purge's level: the earliest visited candidate not yet tried; -1 when none.
    int32_t pickLevelToPurge(int32_t excludedLevel, const std::vector<bool>& tried) const;
    // The definition entry a creation uses at a level: a variant of the entry when it spawns
    // variants, else the entry; with randomFallback a random quest (or event) when that gives none.
    const DatabaseEntry* chooseQuestEntry(const DatabaseEntry* entry, int32_t level, bool randomFallback, bool event);
    // A new quest of the entry at the level, initialised and set up; null when the entry has no
    // definition.
    Quest* setUpQuest(const DatabaseEntry* entry, int32_t level, bool held, Entity* giver, Entity* target,
                      Entity* other, int32_t extra, const Quest* parent = nullptr);
    // The quest's skip-if-solved replacement (registered), the quest deleted; null when the
    // quest stays.
    Quest* replaceSolvedQuest(Quest* quest, bool& replaced);
    static void discardQuest(Quest* quest);
    // The entity table's occupants slot by slot, taken before a quest is set up: whatever stands
    // in a slot afterwards and is not the same entity came with the set-up.
    std::vector<const Entity*> entityTableSnapshot() const;
    // Takes out of the world what a quest placed since the snapshot when the quest goes before any
    // player saw it (its set-up failed, or it was made only to be dropped): the creatures it marked
    // as its own and the entities it refers to. What stood before (a townsperson, a planet, an
    // adopted monster) stays.
    void removeQuestPlacements(const Quest& quest, const std::vector<const Entity*>& before);
    int32_t skipChainDepth = 0; // skip-if-solved replacements running inside one another

    // Lists of the queries, one per nesting depth.
    ScratchLists<int32_t> numberLists;
    ScratchLists<Entity*> entityLists;
};

extern Game* g_game;

// Enumerations the Game fills when it is made: projectile kinds (read by the projectile loader)
// and the values world modifiers adjust.
const EnumTable& projectileTypeTable();
const EnumTable& modifiedChanceTypeTable();
// The name of a ModifiedChanceType value; "" outside the table.
std::string modifiedChanceTypeName(int index);
