// QuestBase is the state of one quest that the server's Quest and the client's QuestClient share:
// its kind (a QuestDefinition and its QuestType), the level and seed everything random about it is
// drawn from, the counts to reach, the rewards, the deadline, the generated names and whether it is
// completed or failed. Only the seed and the persistent state travel (QuestStateRecord); both sides
// roll the same counts, rewards, target levels and names again from the seed on random stream 3,
// so the order of those draws is part of the network protocol.
//
// Life cycle: initialize (definition, level, seed), rollFromSeed, start (the side's own set-up),
// setupFromDefinition; createWithParent, createForSubject and copyFrom run that order. The texts
// (titles, progress, failure, reward, description, thanks) are built the same on both sides from
// the state. Owned by its holder (the Game's quest list, a player's slot, the client's mirror);
// main thread only.
#pragma once

#include "core/TimeSpan.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class BitStream;
class CovenantDefinition;
class DatabaseEntry;
class EntityBase;
class GameBase;
class ItemBase;
class MonsterType;
class QuestDefinition;

// One record of a quest's target list: how many of one monster kind are done and needed. Plain
// data, copied by value.
struct QuestTarget
{
    int32_t killed = 0;                       // done so far (killed, met ...)
    int32_t required = 0;                     // needed; rolled, never streamed
    const MonsterType* monsterType = nullptr; // owned by the settings
    int32_t rarity = 0;                       // MonsterRarity of the reward roll: Normal unless Unique or Legend
};

// What one quest record carries, read into locals before the quest takes any of it, so that a
// record that cannot be read whole changes nothing. The rows absent from a side or an old save
// keep the quest's values (the *Read flags say which were present).
struct QuestStateRecord
{
    int32_t level = -1;
    uint32_t seed = 0;
    int32_t progress = 0;
    const DatabaseEntry* definitionEntry = nullptr; // null: the reference named no quest
    TimeSpan startTime;
    int32_t questId = -1;
    bool failed = false;
    int32_t failReason = 0;
    bool obsolete = false;
    bool completedRead = false; // saves before version 127 lack the flag
    bool completed = false;
    int32_t nameSlotsRead = 2;  // 3 on the network and from save version 140
    std::array<uint32_t, 3> nameSeeds{};
    std::array<bool, 3> nameIsMale{};
    int32_t originLevel = -1;
    int32_t covenantIndex = -1;
    bool secondCovenantRead = false; // saves before version 107 lack it
    int32_t secondCovenantIndex = -1;
    bool monsterTypeRead = false;    // a save whose present flag was false keeps the quest's
    const MonsterType* monsterType = nullptr;
    const DatabaseEntry* questItem = nullptr;
    const DatabaseEntry* sellItem = nullptr;
    std::vector<QuestTarget> targets; // monster type and killed of each record
    bool waveFlagRead = false;        // network only
    bool waveFlag = false;
    bool parentRead = false;          // network, and saves from version 111
    const QuestDefinition* parentDefinition = nullptr;
    const DatabaseEntry* parentSubjectEntry = nullptr;
    uint32_t parentSubjectNameSeed = 0;
    const CovenantDefinition* parentSubjectCovenant = nullptr;
    bool seenRead = false;            // saves from version 131
    bool seen = false;

    // Reads the rows of one side and version (saveVersion 0 for the network). False, with the
    // stream marked failed, when the stream ran short or a count was out of range.
    bool read(BitStream& stream, bool isSave, int32_t saveVersion);
};

class QuestBase
{
public:
    // Save versions at which rows joined the save record.
    static constexpr int32_t SaveVersionSecondCovenant = 107;
    static constexpr int32_t SaveVersionParent = 111;
    static constexpr int32_t SaveVersionCompleted = 127;
    static constexpr int32_t SaveVersionSeen = 131;
    static constexpr int32_t SaveVersionThirdName = 140;
    // The most target records a record may carry; a larger count rejects the record.
    static constexpr int32_t MaxTargets = 64;
    // The rarity the Boss quest's rewards and monster colour use (MonsterRarity Boss).
    static constexpr int32_t BossRarity = 7;

    QuestBase();
    virtual ~QuestBase();
    QuestBase(const QuestBase&) = default;
    QuestBase& operator=(const QuestBase&) = default;

    // ---- The eleven virtual operations, in slot order.
    // Subclasses clear their own fields; called last by clear.
    virtual void reset() {}
    // Once after the initialisation and the seed roll, before the set-up; restoring is true when
    // the quest was just read from a stream. The server picks level, names, NPCs and covenants.
    virtual void start(bool /*restoring*/, const QuestBase* /*parent*/, EntityBase* /*subject*/, int32_t /*a*/,
                       int32_t /*b*/)
    {
    }
    // Counts, rewards, cost and deadline rolled from the seed (QuestBaseRolls.cpp).
    virtual void setupFromDefinition(bool restoring);
    // Whether the quest may be offered.
    virtual bool isAvailable() const { return true; }
    // Every count reached, and the completed flag set.
    virtual void complete();
    // Failed; obsolete shows the failure as an obsolescence. The extra value is the server's.
    virtual void fail(bool isObsolete, int32_t extra);
    // The game of this side: the server's Game or the client's GameClient.
    virtual GameBase* getGame() const = 0;
    // Whether the quest can be handed in at an NPC of that NpcType; the server adds entity tests.
    virtual bool isQuestTarget(int32_t npcType, const EntityBase* npc, const EntityBase* asker) const;
    // The NPCs of the quest's town.
    virtual int32_t getTownNpcCount() const = 0;
    virtual void getTownNpcName(std::string& text, int32_t index) const = 0;
    virtual int32_t getTownNpcType(int32_t index) const = 0;

    // ---- Life cycle.
    // Every field back to an empty quest, then reset. The id, type, cost, start time, deadline,
    // the name seeds and the third name slot stay.
    void clear();
    // Sets the quest up for a definition entry at a level with a seed. False, nothing changed,
    // when it holds this set-up already (unless the world was not ready for the last set-up);
    // false after clearing for level -1 or an entry that names no quest definition.
    bool initialize(const TimeSpan& time, int32_t newLevel, uint32_t newSeed, const DatabaseEntry* entry,
                    int32_t newProgress);
    // The values drawn from the seed before the start: the level pick, the count, the recruit's
    // level, the town NPC or text-list entry and the text index.
    void rollFromSeed(bool keepCount);
    // Becomes a copy of another quest (a player's linked copy of a master quest); nothing for null.
    void copyFrom(const QuestBase* source);
    // The whole creation in order: initialise, roll, start, set up.
    void createWithParent(int32_t newLevel, uint32_t newSeed, const TimeSpan& time, const DatabaseEntry* entry,
                          const QuestBase* parent);
    void createForSubject(int32_t newLevel, uint32_t newSeed, const TimeSpan& time, const DatabaseEntry* entry,
                          EntityBase* subject, int32_t a, int32_t b);

    // ---- State and progress.
    bool isValid() const;
    const DatabaseEntry* getDefinitionEntry() const;
    // False when failed; with recount the counts decide, else the stored flag.
    bool isComplete(bool recount) const;
    // Adds to progress while the count is not reached, completing the quest when the counts say so.
    void addProgress(int32_t n);
    // The recounting completion test; sets the completed flag when it holds.
    bool recheckComplete();
    // Takes the larger progress and kill counts of another copy of the quest.
    void mergeProgress(const QuestBase* other);
    // The monster kind of a target of a target-list quest, else the quest's own.
    const MonsterType* getMonsterType(int32_t index) const;
    // Stores a name seed, forgetting the slot's cached name when it changes.
    void setNameSeed(int32_t slot, uint32_t newSeed);
    // Stores the level the quest was offered on, forgetting cached target levels that depend on it.
    void setOriginLevel(int32_t index);
    // The item a NeededItem quest asks for, at or above the quest level.
    bool isNeededItem(const ItemBase* item) const;
    // Whether picking up an item of that entry counts for the quest.
    bool needsItem(const DatabaseEntry* itemEntry) const;
    // Whether an NPC gathering quest (or a Debt) has run longer than the seconds given.
    bool isGatherOverdue(const TimeSpan& now, float seconds) const;
    // Whether a running quest keeps the sector from being won in that way (38 diplomatic ...
    // 42 legend, the numbers the victory checks pass).
    bool preventsWin(int32_t winKind) const;
    // Whether the quest is one of the target-list types (one monster kind per target record).
    bool isTargetListType() const;
    // Whether the quest concerns one of the town's NPCs.
    bool isTownNpcType() const;

    // ---- Rolls, rewards and target levels (QuestBaseRolls.cpp).
    void getCountRange(int32_t& lo, int32_t& hi) const;
    void rollRewards(int32_t rarity);
    void addReward(int32_t count, int32_t rarity);
    int32_t getXpRewardFor(int32_t playerLevel) const;
    int32_t getMoneyReward(bool scaled) const;
    float getRelationReward() const;
    // Works out the levels the quest takes place on; cached while they are found.
    void resolveTargetLevels() const;
    int32_t getFirstTargetLevel() const;
    int32_t getSecondTargetLevel() const;
    // Whether a level is one the quest sends its holder to.
    bool involvesLevel(int32_t levelIndex) const;
    // Seconds until the deadline; 0 once it passed.
    float getTimeLeft(const TimeSpan& now) const;
    // Counts a killed monster of that kind on that level; true when it counted.
    bool countKill(const MonsterType* killed, int32_t levelIndex);

    // ---- Names and text keys (QuestBaseNames.cpp).
    void formatLevelName(std::string& text, bool plain, bool second, bool origin) const;
    static void monsterDisplayName(const MonsterType* monster, std::string& text, int32_t type, bool withRarity,
                                   bool withAddition, bool plural, int32_t count);
    void formatMonsterName(int32_t count, bool plural, std::string& text, bool withRarity, bool withAddition,
                           int32_t targetIndex) const;
    std::string getGeneratedName(int32_t slot) const;
    std::string generateName(int32_t slot) const;
    std::string getCovenantName(int32_t which) const;
    std::string getParentSubjectName() const;
    std::string getTitleKey() const;
    std::string getTextKey() const;
    std::string getAnnounceTextKey(const QuestBase* other) const;
    std::string getPronounKey(bool male) const;
    std::string questItemCountName(int32_t count) const;
    std::string sellItemText() const;
    void questItemName(std::string& text) const;
    void neededItemName(std::string& text) const;
    int32_t questItemLevel() const;
    // Sets stream 3 to the first name seed for the draws of a text and returns the state it had,
    // which the caller puts back: a text built between a quest's initialisation and its set-up
    // must not move the quest's draws.
    uint32_t seedTextStream() const;
    // The character class a Recruit text names (the first class), looked up with the text stream
    // seeded.
    std::string recruitClassName() const;

    // ---- Titles, progress, failure, reward, question and answer (QuestBaseTexts.cpp).
    void buildTitle(std::string& text, bool inList, int32_t playerLevelIndex, bool withEmptyText,
                    bool withLevelIndex) const;
    void buildProgressText(std::string& text, bool full) const;
    void buildFailureText(std::string& text) const;
    bool hasAnyProgress() const;
    void buildRewardText(int32_t playerLevel, std::string& text) const;
    void buildQuestionText(std::string& text) const;
    void buildAnswerText(int32_t index, std::string& text) const;

    // ---- Description and thanks (QuestBaseDescription.cpp).
    void buildDescription(std::string& text, int32_t playerLevel, const TimeSpan& now) const;
    void buildThanksText(std::string& text, int32_t playerLevel) const;
    std::string buildTargetLine(const QuestTarget& target) const;

    // ---- The quest record (QuestBaseStream.cpp).
    // Writes the record of one side (saves by name, the network by number).
    void write(BitStream& stream, bool isSave) const;
    // Reads a record of one side and version (0 for the network); true when it re-rolled the
    // quest. A record that cannot be read whole marks the stream failed and changes nothing: the
    // caller looks at BitStream::hasFailed.
    bool read(BitStream& stream, bool reroll, bool isSave, int32_t saveVersion);

    // ---- Fields. What the record carries is listed with QuestStateRecord; the rest is rolled.
    const QuestDefinition* definition = nullptr; // the quest kind; owned by the settings
    std::vector<QuestTarget> targets;            // per-target counts of the target-list types
    int32_t level = -1;                          // quest level; -1 marks an empty quest
    uint32_t seed = 0;                           // seed of every random draw of the quest
    int32_t questType = 0;                       // QuestType, copied from the definition
    int32_t questId = -1;                        // number in the server's quest list
    int32_t townNpcIndex = 0;                    // town NPC, or entry of the definition's TextList
    int32_t textIndex = -1;                      // chosen TextList/TitleList entry; -1 none
    bool aborted = false;                        // start found the quest impossible
    int32_t progress = 0;                        // count reached (quests without target records)
    int32_t requiredCount = 0;                   // count to reach
    bool live = true;                            // the server's abandon step waits while false
    const MonsterType* monsterType = nullptr;    // the quest's monster kind; owned by the settings
    const DatabaseEntry* questItem = nullptr;    // the item the quest is about
    const DatabaseEntry* sellItem = nullptr;     // an item the quest giver sells with the quest
    int32_t xpReward = 0;                        // rolled experience reward
    int32_t moneyReward = 0;                     // rolled money reward in copper
    int32_t cost = 0;                            // rolled cost in copper
    float levelPick = 0.0f;                      // chooses among candidate target levels
    mutable int32_t firstTargetLevel = -1;       // cached target level; -1 until worked out
    mutable int32_t secondTargetLevel = -1;      // second cached target level (Escort)
    int32_t originLevel = -1;                    // level the quest was offered on
    std::array<uint32_t, 3> nameSeeds{};         // seeds of the three generated names
    mutable std::array<std::string, 3> generatedNames; // caches; emptied when their seed changes
    std::array<bool, 3> nameIsMale{};            // gender of generated person names
    int32_t recruitLevel = 0;                    // level of the recruit (Recruit)
    bool failed = false;
    int32_t failReason = 0;                      // why the server failed it, 1..12; 0 none
    bool obsolete = false;                       // the failure was an obsolescence
    bool completed = false;                      // stored completion flag
    TimeSpan startTime;                          // game time at creation
    TimeSpan deadline;                           // startTime plus the rolled duration
    bool pendingWorldSetup = false;              // the dungeon count waited for the world
    bool waveFlag = false;                       // the server's wave logic runs (clients only see it)
    int32_t covenantIndex = -1;                  // covenant of the quest giver
    int32_t secondCovenantIndex = -1;            // target or partner covenant
    const QuestDefinition* parentDefinition = nullptr;    // the quest this one follows from
    const DatabaseEntry* parentSubjectEntry = nullptr;    // that quest's subject
    uint32_t parentSubjectNameSeed = 0;                   // name seed of the subject
    const CovenantDefinition* parentSubjectCovenant = nullptr; // covenant of the subject
    mutable std::string parentSubjectName;       // cache of the subject's display name
    bool seen = false;                           // the local player opened the quest's text

private:
    // The parts of the texts that several builders share.
    std::string paragraph(const std::string& key, bool thanks) const;
    std::string killSentence() const;
    std::string monsterName(int32_t count, bool plural, int32_t targetIndex = 0) const;
    std::string monsterNamePlus(int32_t targetIndex) const;
    std::string levelName(bool plain, bool second, bool origin) const;
    std::string textListEntry() const;
    std::string plainMonsterName() const;
    std::string archetypeWord() const;
    std::string handInLine() const;
    float distanceFactor(float bonus) const;
    float leaderRatio() const;
    void rollItemCount(int32_t lo, int32_t hi);
    void spawnChanceRange(const MonsterType* monster, int32_t& lo, int32_t& hi) const;
    void applyRecord(const QuestStateRecord& record, bool isSave, bool& changed);
    bool lacksNeededMonster() const;

protected:
    // "s" when the language adds plural endings and the count is not 1.
    static std::string pluralEnding(int32_t count);
};
