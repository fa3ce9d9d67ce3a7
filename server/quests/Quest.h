// Quest is the server's quest. Every quest of a game is one master Quest at its id in the Game's
// quest list; each holder taking part in it (a player's quest slot, a computer covenant) owns a
// separate record that is a linked copy of the master and reaches it by id through
// Game::getQuest. A copy never holds the participants itself: getPrimaryEntity and
// getSecondaryEntity follow it to the master. Every reference to an entity is a safe reference
// and is tested before use.
//
// The body is split by topic: the record and its life cycle (Quest.cpp), small operations
// (QuestOperations.cpp), target and duplicate tests (QuestTargets.cpp), the quest's own entities,
// quest monsters and covenant solves (QuestEntities.cpp), placed objects, traps and waves
// (QuestObjects.cpp), covenant and planet events (QuestCovenantEvents.cpp), NPC events
// (QuestNpcEvents.cpp), world helpers (QuestWorldHelpers.cpp), follow-up quests and town talk
// (QuestChains.cpp), what completion and failure do in the world (QuestOutcomes.cpp), start
// conditions and acceptance (QuestStart.cpp), set-up (QuestPopulate.cpp), the per-tick update
// (QuestUpdate.cpp), rewards (QuestRewards.cpp), and solving and accepting (QuestSolving.cpp).
// Owned by the Game (masters) or by the holder (copies); main thread only.
#pragma once

#include "core/RandomTimer.h"
#include "core/SafePointer.h"
#include "core/WorldPosition.h"
#include "definitions/SettingsEnumerations.h"
#include "model/QuestBase.h"

#include <cstdint>
#include <string>
#include <vector>

class Actor;
class BitStream;
class Covenant;
class DatabaseEntry;
class Entity;
class Game;
class Item;
class ItemBase;
class MonsterType;
class Player;
class Sentient;

// A victim of a quest: the creature while it lives, and the key it is found again by (the entity
// number when covenantIndex is -1, the member index within that covenant otherwise, -1 for the
// local player).
struct VictimRecord
{
    SafePointer sentient;
    int32_t covenantIndex = -1;
    int32_t key = -1;
};

class Quest : public QuestBase
{
public:
    // Why a quest failed (failReason); the values the quest rules set.
    enum FailReason : int32_t
    {
        NoFailReason = 0,
        GiverKilled = 1,
        NpcDied = 2,
        NpcGaveUp = 3,
        EnemyObjective = 4,
        NpcSolved = 5,
        CovenantSolved = 6,
        PlayerKilled = 7,
        NpcRenegade = 8,
        TimeRanOut = 9,
        PlanetTypeInvalid = 10,
        SecondaryDied = 11,
        ExtraGiverDied = 12,
    };
    // The reason Game::loseGame is given when a failed leadership quest loses the game.
    static constexpr int32_t LeadershipLossReason = 43;

    Quest();
    ~Quest() override;
    Quest(const Quest&) = delete;
    Quest& operator=(const Quest&) = delete;

    // ---- What the shared quest asks of its side (Quest.cpp).
    void reset() override;
    bool isAvailable() const override;
    GameBase* getGame() const override;
    // The Game's town NPC slots: their number, the name of a slot's NPC ("" when empty) and
    // the slot's NpcType.
    int32_t getTownNpcCount() const override;
    void getTownNpcName(std::string& text, int32_t index) const override;
    int32_t getTownNpcType(int32_t index) const override;

    // ---- The record and its life cycle (Quest.cpp).
    // Neither completed, failed nor closed.
    bool isOpen() const { return !completed && !failed && !closed; }
    // The master this record follows: itself for a master; null when the id names no quest.
    Quest* getMaster() const;
    // The participants, read from the master.
    Entity* getPrimaryEntity() const;
    Entity* getSecondaryEntity() const;
    Entity* getQuestObject() const;
    // The player learns roughly where the quest's enemy (its secondary entity, made again when
    // missing) is: a point at most the definition's MaxSearchEstimateDistance from it
    // ("enemySearch"); nothing without one or for a finished quest (QuestReactions.cpp).
    void searchForEnemy(Player* player);
    // The holder declines, leaves or is destroyed. A master may be deleted by it.
    void abandon();
    // The player has the quest's solved flag (QuestSolvedBitExact, else QuestSolvedBit plus the
    // world's difficulty index).
    bool isSolvedByPlayer(const Player* player) const;
    // The player skips a quest it solved before: the quest ends and its next quest starts. The
    // master is deleted by it.
    void skip(Player* player);
    // A covenant solved the quest of another: it is paid for it and the giver's relation moves.
    void payCovenantSolver(Covenant* solver);

    // ---- Set-up (QuestPopulate.cpp).
    // The start slot of a server quest: who gives it, what it is aimed at and the creator's extra
    // value; the quest fixes its level, names, NPCs and covenants and places its content.
    void begin(Entity* /*giver*/, Entity* target, Entity* other, int32_t extra, const Quest* parent = nullptr)
    {
        populate(false, parent, target, other, extra);
    }
    // A record read back from a stream lets its content re-establish what the record lacks.
    void start(bool restoring, const QuestBase* parent, EntityBase* subject, int32_t a, int32_t b) override;
    // Turns a freshly initialised master into a playable quest, or marks it aborted (the set-up
    // failed) for its creator to discard. Restoring skips every choice.
    void populate(bool restoring, const QuestBase* parent, Entity* entity, Entity* second, int32_t value);
    // What a new quest is about, chosen by its type: monsters, target records, NPCs, covenants,
    // its item, and a faction war or truce; aborted when none is found (QuestSubjects.cpp).
    void chooseSubjects(const Quest* parent, Entity* entity, Entity* second, int32_t value);
    // The per-type content: its monsters and NPCs (QuestCreatures.cpp), then its objects, waves
    // and events with the closing steps (QuestObjects.cpp), which skip an aborted quest.
    void generateContent(bool restoring, const QuestBase* parent, Entity* entity, Entity* second)
    {
        generateCreatureContent(restoring, dynamic_cast<const Quest*>(parent), entity, second);
        generatePlacedContent(restoring, dynamic_cast<const Quest*>(parent), entity, second);
    }

    // ---- Start conditions and acceptance (QuestStart.cpp).
    // The lowest level at which a quest of the entry may start: its MinLevel, or more when the
    // entries its GetMinLevelFrom or StartQuestOnAllPlanets name need more; 0 for none.
    static int32_t getQuestMinLevel(const DatabaseEntry* entry);
    // Every start condition of the definition holds.
    bool canStart() const;
    // The base's rolls; a KillCovenantMember quest whose covenant is too small is aborted.
    void setupFromDefinition(bool restoring) override;
    // The player may take the quest; a refusal tells the player why.
    bool checkAcceptRules(Player* player) const;
    // Takes the bet and fills the slot the quest needs with its item; false: the quest is not
    // taken (and nothing was kept from the player).
    bool applyAcceptCosts(Player* player);

    // ---- Solving and accepting (QuestSolving.cpp).
    // The player (may be null) solved the quest: announcements, closing effects, follow-ups.
    void onSolved(Player* player);
    // The player took the quest into a slot.
    void onAccepted(Player* player);
    // A computer covenant solved the quest before the players.
    void onSolvedByCovenant(Covenant* covenant);
    // The solve sound and the solve text.
    void announceSolved(Player* player);
    // Replaces the quest's share of the Game's supply multiplier (food or other goods).
    void setSupplyMult(float oldMult, float newMult);

    // ---- Rewards (QuestRewards.cpp).
    // Pays the solved quest out to the player; nothing without a player.
    void giveRewards(Player* player);
    // The armour or weapon reward (QuestEquipmentRewards.cpp): a random item of the quest's level
    // and kind, redrawn at the class skew chance while the player (when given) cannot wear it;
    // null when the tries found none. The player receives it; false when none could be given.
    Item* generateRewardItem(Player* player, float classSkewChance) const;
    bool giveEquipmentReward(Player* player, float classSkewChance);
    // Every computer covenant's relation to the solver's covenant moves by its own relation to
    // the giver's covenant, and some say what they think of it (QuestReactions.cpp).
    void applyCovenantReactions(Player* player);
    // Builds the quest's texts for the NPC that gives it (none for a quest without a giver).
    void buildText(Entity* /*giver*/) {}

    // ---- Small operations (QuestOperations.cpp).
    float getPrimaryHealthFraction() const;
    // Takes the parent's level and seed and rolls again; false without parent.
    bool syncSeedWithParent(const Quest* parent);
    // Re-seeds (stream 0, MaxSyncTries times at most) until the first target level is the one
    // given; false when it never is.
    bool retargetToLevel(int32_t levelIndex);
    // Name slot 0 (copyNpcName) or 1 (copyNpcName2) takes the NPC's generated name and gender.
    void copyNpcName(const Entity* npc);
    void copyNpcName2(const Entity* npc);
    void copyNpcNameFromQuest(const Quest* other);
    // Whether a picked-up item (or the item a ground entity holds) counts for the quest.
    bool isQuestItemFor(const Entity* item) const;
    bool acceptsItem(const ItemBase* item) const;
    // Whether the NPC is the quest's primary (which 0) or secondary (which 1) entity, or of the
    // definition's DefaultMonster type.
    bool concernsNpc(int32_t which, const Entity* npc) const;
    // The name of the database entry the quest's NPC is made from.
    void npcArchetypeName(std::string& text, const std::string& baseName, int32_t nameSlot) const;
    // A player's copy takes the master's progress (syncProgressFrom) or its target records
    // (syncTargetsFrom, when the lengths differ).
    void syncProgressFrom(const Quest& master);
    void syncTargetsFrom(const Quest& master);
    // The town NPC of the quest's slot becomes its victim, the slot drawn again (stream 0 seeds,
    // 10 tries) while the NPC does not qualify; false when none did.
    bool pickPetrifyVictim();
    bool pickIllnessVictim();
    // The child takes the parent's definition and its subject: monster type, name and covenant.
    static void copyParentSubject(const Quest* parent, Quest& child);
    // The covenant of the primary (which 0) or secondary (which 1) entity.
    Covenant* getEntityCovenant(int32_t which) const;
    bool isOfSubrace(const Entity* entity) const;
    // The first surviving covenant of the parent subject's covenant definition.
    Covenant* findCovenantOfDefinition() const;
    bool areCovenantsAtWar() const;
    bool isAtWarWithPlayer() const;
    // OnlyCovenantLeader and NotCovenantLeader.
    bool isCovenantAllowed(const Covenant* covenant) const;
    // A regular monster type of the quest's level related to the given one: a faction that does
    // not dislike its faction (byFaction), else one of its archetype's followers; drawn on stream
    // 0. With none related, anyWhenNone draws among all the level's regular types, else null.
    const MonsterType* pickRelatedMonsterType(const MonsterType* type, bool byFaction, bool anyWhenNone) const;

    // ---- Target and duplicate tests (QuestTargets.cpp).
    bool isQuestTarget(int32_t npcType, const EntityBase* npc, const EntityBase* asker) const override;
    // Whether the completed quest can be handed in at the entity.
    bool isSolveTarget(const Entity* entity, const Entity* asker) const;
    // Whether the quest ties that monster type (its unique, or a target's).
    bool usesMonsterType(const MonsterType* type) const;
    // Whether the quest counts as offered on behalf of the covenant.
    bool isFromCovenant(const Covenant* covenant) const;
    // Whether a new quest duplicates this existing master, given the new one's "DuplicateQuest"
    // entries.
    bool isDuplicateOf(const Quest* newQuest, const std::vector<const DatabaseEntry*>& entries) const;
    bool conflictsWith(const Quest* newQuest, const std::vector<const DatabaseEntry*>& entries) const
    {
        return isDuplicateOf(newQuest, entries);
    }
    // Whether two covenant quests (QuestTypes 74 to 82) work against each other.
    static bool areCovenantGoalsInConflict(const Quest& newQuest, const Quest& existing);
    // x and y have the QuestTypes a and b, in either order.
    static bool isTypePair(int32_t a, int32_t b, const Quest& x, const Quest& y);

    // ---- The quest's entities, quest monsters and covenant solves (QuestEntities.cpp).
    // Adds to the first free place (else at the end); nothing for null.
    void addQuestEntity(Entity* entity);
    int32_t findQuestEntity(const Entity* entity) const;
    bool removeQuestEntity(const Entity* entity);
    void recountQuestEntities();
    // Every live entity of the list gets a "delete" event; the list keeps its length.
    void removeQuestEntities();
    // Marks the actor as the quest's special monster.
    static void prepareQuestMonster(Actor* actor, bool always);
    void adoptQuestEntity(Entity* entity);
    // Places the items still waiting for a player on the loaded first target level.
    void spawnPendingQuestItems();
    void placePendingItems() { spawnPendingQuestItems(); }
    // Fills the guarded block of the first target level once that level is loaded.
    void spawnGuard();
    // The Game loaded the quest's first target level.
    void onTargetLevelLoaded();
    // The killer's covenant solves the quest instead of the players; true when it did.
    bool checkCovenantKill(Entity* killer);
    bool covenantSolve(Entity* solver, Covenant* solverCovenant);
    void solveByCovenant(Actor* actor, Covenant* covenant);
    // The quest announcement: type 3 to everyone, when the first player's covenant knows the
    // covenant of the primary entity (or there is none).
    void announce(const std::string& text) const;

    // ---- Follow-up quests and town talk (QuestChains.cpp).
    // The Quest entry of that name; null for an empty name or any other entry.
    static const DatabaseEntry* findQuestEntry(const std::string& name);
    // The entry of the first quest definition of the type; null for none.
    static const DatabaseEntry* findFirstEntryOfType(int32_t type);
    Quest* startNextQuest();
    bool tryStartChainedQuest(const DatabaseEntry* entry, float chance);
    void startChainedQuests(const std::vector<std::string>& names, const std::vector<float>& chances, bool onlyOne,
                            bool alwaysOne);
    void startQuestOnAllEnemyPlanets(const std::string& name);
    bool startQuestOnAllPlanets(const std::string& name);
    void startTownTalk(const std::string& key);

    // ---- Completion and failure (QuestOutcomes.cpp).
    void complete() override;
    // isObsolete: the quest became obsolete rather than failed by the players; noOnFailQuests
    // (non-zero) keeps its on-fail quests from starting.
    void fail(bool isObsolete, int32_t noOnFailQuests) override;
    // Fails every open master quest of the named entries (a NeededItem quest only those of its
    // own primary entity).
    void stopQuests(const std::vector<std::string>& names);
    void setSolvedFlag(Player* player) const;
    // The quest's planet died or left: the quest moves to another planet of the same covenant;
    // true when it did.
    bool transferToAnotherPlanet(const Entity* entity);
    void syncNameSlotToPlayers(int32_t slot);
    void startWarAfterMeeting();
    // The player answered the question the NPC asked.
    void answerQuestion(Actor* npc, int32_t answer, Player* player);
    void addNewTownNpc(const Actor* actor);

    // ---- Outcomes.
    // The player solved the quest (the Game's closing step).
    void solve(Player* player) { onSolved(player); }
    // A town NPC tries its hand at the quest (an activity's odd job), its definition's gathering
    // chances weighed by the three factors; the gathering rules.
    void npcGather(Entity* npc, float successMult, float failureMult, float nothingMult);
    // An NPC it is about leaves; true when the quest moved to another entity instead of failing.
    bool tryMoveToOtherEntity(Entity* npc) { return transferToAnotherPlanet(npc); }
    // Whether the quest's own logic keeps it from being removed for its age.
    bool isKeptFromAging() const { return false; }
    // False, with the reason written, to keep a passage between two positions shut: an open
    // BlocksGate quest whose first target level lies on the way (QuestGates.cpp).
    bool allowsPassage(const WorldPosition& from, const WorldPosition& to, std::string& reason) const;
    // Whether a NewNpc quest gives its effect to the entity brought back.
    bool acceptsResurrected(const Entity* /*entity*/) const { return false; }
    // Whether a monster of the definition, type and position counts as a kill for the quest.
    bool acceptsKill(const Entity* /*victim*/) const { return false; }

    // ---- The per-tick update (QuestUpdate.cpp).
    // One game step: completion, hidden quests, standing conditions, the per-type step and, for
    // masters, the deadline and the war conditions. The holder is the Player whose slot this
    // record is (null for a master).
    void update(float dt, Player* holder = nullptr);
    // Open, with a positive MaxTime whose deadline lies strictly before the Game clock (for a
    // Recruit quest: and no player has completed it).
    bool isDeadlinePassed() const;
    // A hunting monster in a level without players takes a near level link that brings it closer
    // to the nearest living player.
    void huntTowardPlayers(Entity& hunter);
    // The late consequences of an open quest; true when they took over this step (the quest has
    // ended or changed and may be gone) (QuestEvents.cpp).
    bool runEventStep(float dt);
    // The next invasion wave of a TownAttack: first when the quest is made (QuestWaves.cpp).
    void startNextWave(bool first);
    // A Meeting whose players went away: the leaders still alive each start a war against the
    // barbarians and are spotted alone in their level; the meeting fails (EnemyObjective) and may
    // be deleted by it (QuestMeetings.cpp).
    void breakOffMeeting();

    // ---- What happens in the world.
    // An entity died (killer null when nothing killed it): a finished quest ignores it; otherwise
    // the quest's type decides whether it completes, advances or fails (QuestKills.cpp). The
    // quest may be deleted by it.
    void onKill(Entity* victim, Entity* killer);
    // A unique monster, a boss or a monster of a listed type killed something: one more kill
    // for the quests about it.
    void onMonsterKilledSomething(Entity* killer);
    // A trigger object of the world fired; a Trigger quest looks whether it was one of its own.
    void onTriggerFired(Entity* trigger);
    void onMeeting(Entity* /*actor*/, Entity* /*other*/) {}
    // A stepper set off a projectile lying on the ground.
    void onProjectileSteppedOn(Entity* /*projectile*/, Entity* /*stepper*/) {}
    void onFoodGiven(ItemBase* item, Entity* npc, bool given);
    // A town object an Infestation quest counts was destroyed (hit) by a player.
    void onInfestationHit(Entity* object, bool hit);
    // A creature raised or summoned another: a town attacker's joins the attack.
    void onMonsterRaised(Entity* raiser, Entity* raised);
    // Two covenants changed their treaty; quests waiting for an alliance, a war or a peace end.
    void onCovenantRelation(int32_t a, int32_t b, int32_t treaty);
    // A covenant was destroyed; quests aimed at it complete or fail.
    void onCovenantDestroyed(const Covenant* covenant);
    // A planet was colonised; knowledge and colonise quests about it fail.
    void onPlanetColonized(const Entity* planet);
    // A covenant learned of a planet or a technology.
    void onPlanetKnown(const Covenant* covenant, const Entity* planet);
    void onTechnologyKnown(const Covenant* covenant, int32_t technology);
    // A player discovered a technology item of that definition; a technology quest it satisfies
    // completes.
    void onTechnologyFound(const DatabaseEntry* technology);
    // Its trouble grows by the amount (an unrest that a propaganda stirs further).
    void escalate(int32_t amount);
    // A holder used an item for a player who is someone else.
    void onItemUsed(Entity* /*holder*/, ItemBase* /*item*/, Entity* /*player*/) {}

    // ---- Outside events from afar and the Game's questions (QuestOutsideHooks.cpp); each hook
    // may delete the quest.
    // The NPC died, left or changed sides: a quest it gives moves to another planet of its
    // covenant or is voided with the reason (not once a player solved it).
    void onNpcGone(Entity* npc, int32_t reason);
    // A quest NPC leaves the world: an open quest about it is voided with the reason.
    void onNpcLeaving(Entity* npc, int32_t reason);
    // A player died: a held quest (not one completed) fails with PlayerKilled.
    void failIfHeldOnPlayerDeath();
    // The quest's item broke (owner) or left the player: a held quest whose definition says so
    // is voided.
    void failIfItemBreaks(const ItemBase* item, const Entity* owner);
    void failIfItemMoves(const ItemBase* item, const Player* player);
    // A station's building finished: a quest to stop that starbase ran out of time.
    void onStationCompleted(const Entity* station);
    // The player side killed a member of a covenant: one more for the quest against it.
    void onCovenantMemberKilled(const Entity* victim);
    // What the Game's item search looks for: an open NeededItem quest's item and level; null
    // (level 0) for any other quest.
    const DatabaseEntry* getNeededItemSearch(int32_t& levelOut) const;
    // A PlanetKnowledge quest whose planet is settled or no longer wanted is obsolete: while
    // setting up it is aborted, else it fails and is released; false when it stays.
    bool checkPlanetKnowledgeObsolete(bool settingUp);

    // ---- Objects, items, traps and waves; covenant and planet events; the closing steps
    // (QuestObjects.cpp, QuestCovenantEvents.cpp).
    // The content of the object, wave and event types, then the closing steps every type shares
    // (after the monsters and NPCs of the other types). Aborted when content that must exist
    // cannot be placed.
    void generatePlacedContent(bool restoring, const Quest* parent, Entity* entity, Entity* second);
    // The object, item, trap and wave types; false when the type is none of them or its rules
    // skip the closing steps.
    bool generateObjectContent(bool restoring, const Quest* parent, Entity* entity);
    // The covenant and planet events; false when the type is none of them or its rules skip the
    // closing steps.
    bool generateCovenantEventContent(bool restoring, const Quest* parent, Entity* entity);
    // Spawn boost, status effects, world modifier and the return NPC, after the type's content.
    void runClosingSteps(bool restoring);

    // ---- NPC events (QuestNpcEvents.cpp).
    // The player frees the captive NPC (RescueNpc, Kidnapping); forced skips the safety tests.
    void rescue(Actor* npc, Player* player, bool forced);
    // The player hands over a package or brings colonists; false when the quest does not take it.
    bool deliverPackage(Player* player, Entity* recipient);
    bool deliverColonists(Player* player, Entity* planet);
    // The NPC of the player's Escort quest follows the player.
    void startEscort(Actor* npc, Player* player);
    // A player attacked a special monster: a Meeting about its kind has begun.
    void onSpecialMonsterAttacked(Entity* victim, Entity* attacker);
    // A ground trap that reports its removal is gone: one more for a Traps quest of it.
    void onTrapRemoved(Entity* trap);
    // The quest's NPCs that its definition lets go (force: the primary one too) fade out; a
    // planet never leaves. The references are cleared before the Game hears of it.
    void removeQuestNpcs(bool force);

    // ---- World helpers (QuestWorldHelpers.cpp).
    // Takes back what the quest placed in the world; when the Game discards or deletes it.
    void cleanUp();
    void releaseContent() { cleanUp(); }
    // The references let go of.
    void clearPrimaryEntity() { primaryEntity.assign(nullptr); }
    void clearSecondaryEntity() { secondaryEntity.assign(nullptr); }
    // The recruit NPC of a Recruit quest, made from the first name seed and placed at the
    // town's recruit slot.
    void createPotentialRecruit();
    void placeRecruit();
    // The quest's monster type: a free boss type of the world's level range (stream 0).
    void pickQuestMonster();
    // The quest monster at a random spot of the first target level; aborted when it finds none.
    void spawnQuestMonster();
    // Where a town attack happens, announced when asked.
    void startTownAttack(const Quest* parent, bool announce);
    // Where a quest monster comes from to attack the town: the town's edge when the town is the
    // first level, else a random point at 0.95 of half a width from the centre of the quest's
    // level (stream 0) (QuestTownAttacks.cpp).
    WorldPosition getTownAttackPosition() const;
    // Saved victim keys turned into entities again.
    void resolveVictims();
    int32_t countLivingVictims() const;
    VictimRecord getFirstVictim() const;
    // A player warped: an escorted NPC near its old place comes along.
    void onPlayerWarped(Player* player, const WorldPosition& from, const WorldPosition& to);
    // A quest object (a quest chest, a trigger object) was used or opened.
    void onTriggerUsed(Entity* user, Entity* object);

    // ---- The save record (QuestSave.cpp).
    // A master's record inside the world file, after the shared quest record.
    void writeSave(BitStream& stream) const;
    // Reads a record of the file's version into a fresh master and brings it back to life; false,
    // with the stream failed, when the record cannot be read whole.
    bool readSave(BitStream& stream, int32_t version);

    // ---- Events of an open quest (QuestEvents.cpp).
    // The event timer's multiplier for the number of players and the world modifiers.
    float getEventTimeMult() const;
    // A victim not yet of this quest (only that entity when given); empty when none qualifies.
    VictimRecord pickVictim(Entity* only);
    void addVictim(const VictimRecord& victim);
    bool isVictim(const Entity* entity) const;

    // ---- Event actions (QuestEventActions.cpp).
    Quest* findStrongestBossSighting() const;
    bool isGroupFormationBlocked() const;
    bool isReturnNpcAlive() const;
    // The event timer runs the seconds shorter (not below 0) while it is active.
    void shortenEventTimer(float seconds);
    void escalateOtherQuests();
    void groupSplits();
    void groupAddsFollower();
    void winWar();
    void recruitRenegade();
    // A town NPC solves the quest by gathering (true), or dies trying.
    bool gatherSuccess(Actor* npc);
    void gatherFailure(Actor* npc);

    // ---- Thieves, robbers and ship losses (QuestThieves.cpp).
    bool pickThiefSlot(int32_t slot) const;
    // True only when the thief got away because no shop was left (giveUp).
    bool placeThief(bool giveUp);
    void thiefSteals();
    void thiefDisappears();
    void thiefWins();
    void robNearby();
    void destroyPlanetShip(Entity* planet);
    // The covenant of the secondary entity (else the primary's) forgets its research, announced.
    void destroyTechnology();

    // ---- Waves and sieges (QuestWaves.cpp).
    // Every live attacker of the list shells a random point of the town.
    void launchSiegeVolley();

    // ---- Kills (QuestKills.cpp).
    // Whether the entity is the NPC an open quest protects: the one to rescue (or of the
    // DefaultMonster type) or the kidnapped one, the recipient of a delivery, the escorted NPC.
    bool isRescueTarget(const Entity* entity) const;
    bool isDeliveryTarget(const Entity* entity) const;
    bool isEscortTarget(const Entity* entity) const;
    // The first living actor of the type (in the level, or anywhere for -1); null for none.
    static Actor* findActorOfType(const MonsterType* type, int32_t levelIndex);

    // ---- The start announcement (QuestAnnouncement.cpp).
    // A new master's start dialogue, follow-up quests and announcement line (force: even when
    // its definition does not announce it).
    void announceStart(const Quest* parent, bool force);
    // The announcement token of the key with the parameters of the quest's type.
    std::string buildAnnouncement(const std::string& key) const;
    // What the quest puts at stake, as its texts name it.
    std::string getStakeText() const;

    // ---- Quest creatures (QuestCreatures.cpp).
    // The monsters and NPCs of the quest's type placed in the world (or, restoring, found
    // again); aborted when one that must exist cannot be made.
    void generateCreatureContent(bool restoring, const Quest* parent, Entity* entity, Entity* second);
    // A marked creature of the type in the level's block (-1: a free one, written back) at the
    // monster level (-1: the type's for the place); null when none could be placed.
    Actor* spawnQuestCreature(const MonsterType* type, int32_t levelIndex, int32_t& block, int32_t monsterLevel);
    // The quest's NPC of the kind ("Rescue", "Escort" ...) in the first target level, named from
    // the name slot; the block it was placed in (-1 when it stands at a random position) is
    // written to placedBlock when given.
    Actor* spawnQuestNpcOfKind(const std::string& kind, int32_t nameSlot, int32_t* placedBlock = nullptr);
    // A living creature of the type (in the level, -1 anywhere) adopted, else a new one.
    Actor* adoptOrSpawn(const MonsterType* type, int32_t levelIndex, int32_t monsterLevel);

    // ---- Fields beyond the shared record. Kept by reset unless marked "reset".
    SafePointer primaryEntity;      // reset; the NPC, planet or monster the quest is about
    SafePointer secondaryEntity;    // recipient, NPC to rescue, incoming object, attacker
    SafePointer thirdEntity;        // the giver of a ThirdPartyQuestGiver quest, a Meeting's second NPC
    SafePointer questObject;        // the chest made for the quest
    SafePointer focusObject;        // the object of a Trigger quest's TriggerFocus
    bool isLinkedCopy = false;      // a holder's copy; questId names the master
    RandomTimer eventTimer;         // periodic events and late consequences
    int32_t success = 0;            // reset; success points
    float effectMult = 1.0f;        // reset; multiplier on a Game-wide supply multiplier
    std::vector<VictimRecord> victims;
    bool victimsNeedResolving = false; // reset; victims hold keys only
    WorldPosition townAttackPosition;  // where a TownAttack quest happens
    float townAttackHealthMult = 1.0f; // reset
    std::vector<SafePointer> questEntities; // entities placed for the quest; a freed place is reused
    int32_t questEntityCount = 0;   // reset; live places filled by the quest's additions
    bool thiefHidden = false;       // reset
    bool spawnPending = false;      // reset; its quest items are still to be placed
    int32_t guardSlot = -1;         // reset; a spawn place of the first target level still to fill
    bool hasParentQuest = false;    // reset
    const DatabaseEntry* questStatusEffect = nullptr; // reset
    bool meetingStarted = false;    // reset
    bool goalQuestionOpen = false;  // reset; a GoalMonsterQuestion is pending
    int32_t groupState = 0;         // reset; the answer given, the state of a group quest
    bool isHidden = false;          // not offered until something claims it (until completed)
    bool wasSolved = false;         // reset
    int32_t wavesLeft = 0;          // reset
    float waveTimer = 0.0f;         // reset
    int32_t fallenHeroIndex = -1;   // reset
    bool betPlaced = false;         // reset
    bool targetKilled = false;      // reset
    bool statusEffectApplied = false; // reset
    bool closed = false;            // closed for the players by the Game
    bool busy = false;              // being worked on by the Game; loops over the list pass it by
    int32_t spawnBoostKey = 0;      // its monster's spawn boost on the first target level; 0 none

private:
    Game* game() const;
    // The event step's parts (QuestEvents.cpp); each true when the quest ended or changed.
    bool endByEvent(bool obsolete, int32_t noOnFailQuests, int32_t reason);
    void restartEventTimer();
    bool runEvents();
    bool runLaterEvents();
    bool runThiefEvents();
    void spreadToNewVictim();
    void attemptOverthrow();
    bool isEscortAwayFromPlayers(const Entity& npc) const;
    bool runRescueEvent();
    void runGatherRescueEvent();
    bool runEndEvent();
    bool isPlayerNearQuestActors() const;
    // Fails the quest (reason -1 keeps its reason) and closes it for the players; the quest may
    // be deleted by it (QuestOutsideEvents.cpp).
    void voidQuest(bool obsolete, int32_t reason, int32_t noOnFailQuests = 0);
    // The quest's monster name (decorated as the news lines show it) and its first target level.
    std::string monsterText(int32_t count, bool plural, int32_t targetIndex = 0) const;
    std::string firstLevelText() const;
    const DatabaseEntry* definitionEntry() const { return getDefinitionEntry(); }
    void copyNameInto(int32_t slot, const Entity* npc);
    // The victim pick of pickPetrifyVictim and pickIllnessVictim with the test the NPC must pass.
    template <class Accepts>
    bool pickTownVictim(Accepts accepts);
    void spawnTriggerReplacements();
    // NeededItem: the shop planet chosen and stocked with the item; false when none fits.
    bool placeNeededItemShop();
    // NeededItem with ThirdPartyQuestGiver: the one who gives the quest for the covenant.
    bool placeThirdPartyGiver(const Covenant& giverCovenant);
    // The events with several steps (QuestCovenantEvents.cpp). changePlanetEnhancement is true
    // when the closing steps follow.
    void changePopulation(const Quest* parent, Entity* entity);
    bool changePlanetEnhancement();
    void gangUpOnLeader();

    // A monster leaving a group or a meeting goes its own way: a UniqueMonsterSpotted quest is
    // made about it and it moves to a random place of its level (QuestMeetings.cpp).
    void sendOffAlone(Entity* monster);
    // Kills (QuestKills.cpp): the texts, the town talk and the steps of one type's kill.
    std::string killMonsterName(int32_t targetIndex) const;
    std::string killMonsterTypeName() const;
    void killTownTalk(const std::string& key, const std::string& parameters, bool withCovenant) const;
    // Fails with the reason, for the players too; the quest may be deleted by it.
    void failForKill(int32_t reason);
    void onGroupMemberKilled(const Entity* victim);
    void onTownAttackerKilled(Entity* victim, Entity* killer);
    void onProtectedNpcKilled(Entity* victim, Entity* killer);
    // The start announcement (QuestAnnouncement.cpp): one value of the parameter table.
    std::string announcementValue(int32_t which) const;
    // Quest creatures (QuestCreatures.cpp): the steps of the larger types.
    // The definition's options for a creature just placed in the block (-1: not placed in one).
    void placeGuardedCreature(Actor* creature, int32_t block);
    void placeGroup(bool restoring, const Quest* parent);
    void placeRescueNpc(bool restoring, const Quest* parent, Entity* entity);
    void placeRenegade(bool restoring, const Quest* parent, Entity* entity);
    void placeUprising();
    Actor* createWanderingVendor();
    // The chest of the fallen hero's belongings beside the creature; false when none was made.
    bool placeFallenHeroChest(const Entity* creature);
    // The planet a Delivery, Sabotage or Propaganda quest goes to (mustKnow: of a covenant that
    // knows the giver's or is known by it); null for none.
    Entity* pickDestinationPlanet(const Quest* parent, bool mustKnow);
    // Between two planets the covenants must know each other and both names come from the planets;
    // planetsOnly: both must be planets. False when the destination does not fit.
    bool nameDestination(bool planetsOnly);
};
