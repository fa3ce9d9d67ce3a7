// A QuestDefinition is the read-only description of one kind of quest or world event, built
// from one "Quest" database entry when the settings build their registries: counts, rewards,
// timing, texts, levels and availability, follow-up chains, world-event outcomes, NPCs, monsters
// and triggers. The settings own every definition; the quest logic reads the fields directly.
// Built and read on the main thread only.
#pragma once

#include "core/SimpleData.h"
#include "definitions/CovenantDefinition.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class DatabaseEntry;
class PlanetType;

// The positions of the twelve texts in QuestDefinition::texts; the names are the keys.
namespace QuestText
{
enum Value : int32_t
{
    AnnounceText,
    TitleText,
    Text,
    ThanksText,
    EventText,
    LateText,
    SolveText,
    TalkToText,
    KilledText,
    SolvedByNpcText,
    NpcDiedText,
    EndText,
    Count
};
}

class QuestDefinition : public SimpleData
{
public:
    // Values that stand for "none" where the enumeration has no such value.
    static constexpr int32_t NoCovenantStat = 17;  // CovenantStat absent
    static constexpr int32_t NoCharacterStat = 159; // CharStat absent (CharacterStat None)
    static constexpr int32_t AnyDifficulty = 8;     // RequiredDifficulty empty
    static constexpr int AnswerSlotCount = 4;

    QuestDefinition();
    ~QuestDefinition() override;

    // Reads every key of the entry; a null entry leaves the definition as constructed.
    void initFromDatabase(DatabaseEntry* entry) override;

    // What the settings search by and sum up.
    int32_t getQuestType() const { return questType; }
    // The player flag that marks the quest solved: QuestSolvedBitExact when the entry gives it,
    // else QuestSolvedBit plus the section offset; -1 when the entry gives neither (or -1).
    int32_t solvedFlag(int32_t sectionOffset) const;
    float getRandomQuestChance() const { return randomQuestChance; }
    float getRandomEventChance() const { return randomEventChance; }

    // Every key of the entry, one field each, in the order of their groups. Missing keys read as
    // 0, false, empty or no reference; enumerations as described with their fields.

    // Identity and counts.
    // kind of quest or event; selects the set-up and progress rules of the quest logic
    int32_t questType = 0;
    // multiplier of the goal monster type's spawn chance giving the least count
    float minCountMult = 0.0f;
    // multiplier of the goal monster type's spawn chance giving the most count
    float maxCountMult = 0.0f;
    int32_t minCount = 0;                         // least count, used when it and MaxCount are both above 0
    int32_t maxCount = 0;                         // most count, used when it and MinCount are both above 0
    int32_t count = 0;                            // fixed count, used when above 0
    // multiplier of the count when the quest takes place in a dungeon level
    float dungeonCountMult = 0.0f;
    float spawnExtrasMinPercent = 0.0f;           // smallest share of extra monsters spawned with the quest goal
    float spawnExtrasMaxPercent = 0.0f;           // largest share of extra monsters spawned with the quest goal
    int32_t maxMonsters = 0;                      // cap on the monsters the quest spawns

    // Rewards.
    int32_t xpMinRewardPerMonster = 0;            // smallest experience reward per counted monster
    int32_t xpMaxRewardPerMonster = 0;            // largest experience reward per counted monster
    float moneyRewardMinMultiplier = 0.0f;        // lower multiplier of the money reward
    float moneyRewardMaxMultiplier = 0.0f;        // upper multiplier of the money reward
    float costMinMultiplier = 0.0f;               // lower multiplier of what the quest costs the player
    float costMaxMultiplier = 0.0f;               // upper multiplier of what the quest costs the player
    bool armorReward = false;                     // the item reward is armour
    bool weaponReward = false;                    // the item reward is a weapon
    bool sellItem = false;                        // the quest sells its item
    int32_t npcReward = 0;                        // NpcType of the NPC that is the reward
    std::string townDefenseReward;                // name of the town-defence reward
    bool itemRewardSecret = false;                // the reward item stays secret
    float townRewardChance = 0.0f;                // chance of a town reward
    bool teleportStoneReward = false;             // a teleport stone is part of the reward
    int32_t outfitTown = 0;                       // amount of the town-outfit reward
    int32_t scoreBase = 0;                        // score for completing the quest
    int32_t scorePerCount = 0;                    // additional score per counted target
    // database entry of a fixed reward item (any type; null when absent)
    DatabaseEntry* itemReward = nullptr;
    DatabaseEntry* chestReward = nullptr;         // database entry of a reward chest (any type; null when absent)
    float reputationMult = 0.0f;                  // multiplier of the reputation reward
    float reputationChange = 0.0f;                // reputation change on completion
    float startMult = 0.0f;                       // starting value of the quest's effect multiplier
    float multChange = 0.0f;                      // amount added to the effect multiplier at each supply change
    float maxMult = 0.0f;                         // the effect multiplier grows only while it is below this value
    bool noDuplicateRewards = false;              // the same reward is not given twice
    int32_t reputationChangeSuccess = 0;          // reputation change with the quest giver on success
    int32_t reputationChangeFail = 0;             // reputation change with the quest giver on failure
    bool personalChest = false;                   // the reward chest is personal
    float relationReward = 0.0f;                  // covenant relation gained by solving the quest
    float fearReward = 0.0f;                      // fear progress gained by solving the quest
    float legendReward = 0.0f;                    // legend progress gained by solving the quest
    // flag held as the integer 0 or 1; the best-quest record adds it as a bonus
    bool bestQuestBonus = false;

    // Reward items.
    int32_t magicChance = 0;                      // chance that a reward item is magic
    int32_t minSpread = 0;                        // smallest level spread of a generated reward item
    int32_t maxSpread = 0;                        // largest level spread of a generated reward item
    float aboveLevelChance = 0.0f;                // chance that a reward item is above the quest level
    int32_t aboveLevelSpread = 0;                 // how far above the quest level such an item may be
    int32_t maxItemGenerationTries = 0;           // tries allowed when generating a fitting reward item
    float classSkewChance = 0.0f;                 // chance of skewing the reward item to the class
    int32_t minItemRarity = 0;                    // lowest ItemRarity of a generated reward item
    float uniqueChance = 0.0f;                    // chance of a unique version
    float legendChance = 0.0f;                    // chance of a legend version

    // Timing and announcements.
    float minTime = 0.0f;                         // least time limit, in seconds
    float maxTime = 0.0f;                         // most time limit, in seconds; no time limit when not above 0
    bool showTime = false;                        // the remaining time is shown to the player
    bool object = false;                          // the quest concerns an object
    bool announce = false;                        // the quest is announced when it starts
    bool announceCovenant = false;                // the announcement names the covenant involved
    bool announceEvenWhenHidden = false;          // announced even when the quest is hidden
    bool centerAnnouncement = false;              // the announcement is shown in the centre of the screen
    bool eventOnly = false;                       // the definition is used only as a world event
    float minEventTime = 0.0f;                    // smallest delay before the quest's event happens
    float maxEventTime = 0.0f;                    // largest delay before the quest's event happens
    // no announcement when the quest started none of its follow-up quests
    bool dontAnnounceIfNoStartedQuests = false;
    bool useDifficultyTimeMult = false;           // time limits are scaled by the difficulty's time multiplier
    bool useWorldSizeTimeMult = false;            // time limits are scaled by the world size's time multiplier
    bool important = false;                       // the quest is marked as important
    std::string announceSound;                    // sound played with the announcement
    std::string solveSound;                       // sound played when the quest is solved
    std::string startQuestSound;                  // sound played when the quest starts
    bool optional = false;                        // the quest is optional
    bool hideLevel = false;                       // the quest's level is not shown
    bool epic = false;                            // the quest is an epic quest
    bool hidden = false;                          // the quest is not listed for the player
    bool stayHidden = false;                      // the quest stays hidden after it is discovered
    bool quiet = false;                           // the quest produces no messages
    bool showRaceInTitle = false;                 // the covenant's race is shown in the title
    bool easyToFind = false;                      // the quest goal is marked so that it is easy to find
    bool hideProgress = false;                    // the quest's progress is not shown
    bool completeOnTimeOut = false;               // the quest completes when its time runs out
    bool completeOnGameWin = false;               // winning the sector completes the quest

    // Texts.
    // The twelve texts, indexed by QuestText.
    std::array<std::string, QuestText::Count> texts;
    std::vector<std::string> titleList;           // alternative titles; one is chosen per quest
    std::vector<std::string> textList;            // alternative descriptions; one is chosen per quest
    std::vector<std::string> malePronoun;         // pronoun texts used for a male NPC
    std::vector<std::string> femalePronoun;       // pronoun texts used for a female NPC
    std::string npcTypeName;                      // display name of the NPC type the quest concerns
    std::string questionFormat;                   // format of the question the quest asks
    std::vector<std::string> answerFormat;        // formats of the possible answers, in order

    // Levels and success.
    int32_t minEventLevelDiff = 0;                // smallest level difference of the quest's event
    int32_t maxEventLevelDiff = 0;                // largest level difference of the quest's event
    int32_t levelChange = 0;                      // fixed change of the quest level
    int32_t startSuccess = 0;                     // success value the quest starts with
    float successMult = 0.0f;                     // multiplier of success gains
    int32_t minSuccess = 0;                       // success needed to solve the quest
    int32_t successForParent = 0;                 // success passed on to the parent quest
    int32_t minLevelChange = 0;                   // smallest change of the quest level against its source
    int32_t maxLevelChange = 0;                   // largest change of the quest level against its source
    int32_t forceLevel = 0;                       // fixed quest level (0 when not forced)
    int32_t levelBonus = 0;                       // levels added to the quest level
    bool alwaysHigherLevel = false;               // the quest level is always above the player's
    int32_t defaultLevel = 0;                     // level used when no other source gives one
    bool alwaysMaxLevel = false;                  // the quest always takes the highest level allowed
    int32_t maxLevelsAway = 0;                    // largest level distance between the quest's source and goal

    // Availability conditions.
    // CovenantAttribute name the covenant must have, for CovenantDefinition::hasAttribute
    HashedName requiredCovenantAttribute;
    int32_t minLevel = 0;                         // lowest player level for the quest
    int32_t minReputationLevel = 0;               // lowest reputation level for the quest
    float minGameTime = 0.0f;                     // game time that must have passed before the quest is offered
    int32_t requiredDifficulty = AnyDifficulty;   // WorldDifficultyLevel the world must have
    const PlanetType* minPlanetType = nullptr;    // lowest PlanetType of the planet where the quest starts
    const PlanetType* requiredPlanetType = nullptr; // PlanetType the planet must have
    bool duplicatesAllowed = false;               // several quests of this definition may run at once
    bool noDuplicatesOfSameType = false;          // no second running quest of this definition
    bool noDuplicatesOfSameQuestType = false;     // no second running quest of the same QuestType
    bool noDuplicatesOfSameCovenant = false;      // no second running quest for the same covenant
    bool skipIfSolved = false;                    // skipped when the player solved it before
    bool hasWorldLevel = false;                   // the quest has a world level
    bool hasDestWorldLevel = false;               // the quest has a destination world level
    bool aboveGroundOnly = false;                 // only levels above ground qualify
    bool requiresUnexploredLevel = false;         // the goal level must be unexplored
    bool inTown = false;                          // the quest takes place in a town
    bool notInTown = false;                       // the quest never takes place in a town
    bool noPlayerInTown = false;                  // no player in the town
    bool tutorialEnd = false;                     // tutorial-end flag
    int32_t questSolvedBit = 0;                   // quest-solved bit of the quest
    int32_t questSolvedBitExact = 0;              // exact quest-solved bit
    float randomQuestChance = 0.0f;               // weight of the definition in the random choice of quests
    float randomEventChance = 0.0f;               // weight of the definition in the random choice of world events
    float variantChance = 0.0f;                   // variant chance
    bool unlockClass = false;                     // unlock-class flag
    bool playerMustHaveToProgress = false;        // a player must have the quest for it to progress
    bool onlyOnePlayerAtATime = false;            // only one player at a time
    bool playerCanOnlyDoOneAtATime = false;       // a player can do only one at a time
    bool canPickPlayerCovenant = false;           // the player's covenant may be chosen as the quest's covenant
    bool canOnlyAcceptInPerson = false;           // the quest can only be accepted face to face
    int32_t requiresEmptySlotType = 0;            // ItemSlotType in which the player needs a free slot
    float minRelation = 0.0f;                     // lowest covenant relation for the quest
    float maxRelation = 0.0f;                     // highest covenant relation for the quest
    bool onlyDuringWar = false;                   // offered only while the covenant is at war
    bool notDuringWarWithPlayer = false;          // not offered while the covenant is at war with the player
    bool onlyCovenantLeader = false;              // only the covenant's leader gives the quest
    bool notCovenantLeader = false;               // the covenant's leader never gives the quest

    // Chains, dialogues and automatic handling.
    bool randomizeOnXQuestsOrder = false;         // randomise the order of the On...Quest lists
    std::vector<std::string> onStartQuestName;    // quests started when this quest starts
    std::vector<float> onStartQuestChance;        // chance of each of those quests, by position
    bool onStartQuestOnlyOne = false;             // at most one of them is started
    bool onStartQuestAlwaysOne = false;           // always one of them is started
    std::vector<std::string> onEventQuestName;    // quests started when the quest's event happens
    std::vector<float> onEventQuestChance;        // chance of each, by position
    bool onEventQuestOnlyOne = false;             // at most one of them is started
    bool onEventQuestAlwaysOne = false;           // always one of them is started
    std::vector<std::string> onFailQuestName;     // quests started when this quest fails
    std::vector<float> onFailQuestChance;         // chance of each, by position
    bool onFailQuestOnlyOne = false;              // at most one of them is started
    bool onFailQuestAlwaysOne = false;            // always one of them is started
    std::vector<std::string> onCompleteQuestName; // quests started when this quest completes
    std::vector<float> onCompleteQuestChance;     // chance of each, by position
    bool onCompleteQuestOnlyOne = false;          // at most one of them is started
    bool onCompleteQuestAlwaysOne = false;        // always one of them is started
    std::vector<std::string> onSolveQuestName;    // quests started when this quest is solved
    std::vector<float> onSolveQuestChance;        // chance of each, by position
    bool onSolveQuestOnlyOne = false;             // at most one of them is started
    bool onSolveQuestAlwaysOne = false;           // always one of them is started
    std::vector<std::string> onFinishStopQuestName; // quests stopped when this quest finishes
    std::string startQuestOnAllEnemyPlanets;      // quest started on every enemy planet
    std::string startQuestOnAllPlanets;           // quest started on every planet
    float startQuestOnAllPlanetsChance = 0.0f;    // chance per planet of that quest
    std::vector<std::string> duplicateQuest;      // names of quests that count as duplicates
    std::string onStartDialog;                    // dialogue shown when the quest starts
    std::string onFailDialog;                     // dialogue shown when the quest fails
    std::string onSolveDialog;                    // dialogue shown when the quest is solved
    std::string nextQuest;                        // quest that follows this one
    bool activeQuest = false;                     // active-quest flag
    bool autoGiveToPlayer = false;                // the quest is given to the player without asking
    bool autoGiveToPlayerWhenCompleted = false;   // the quest is given to the player once completed
    bool autoShowQuest = false;                   // the quest is shown to the player at once
    bool autoSolveQuest = false;                  // the quest solves itself when its goal is met
    bool autoSolveQuestByPlayer = false;          // the quest solves itself when the player meets its goal
    bool spawnEventsWhenCompleted = false;        // the quest's events still spawn after completion

    // Answer slots 0 to 3, read from "OnAnswer%dQuestName", "OnAnswer%dQuestChance",
    // "OnAnswer%dQuestOnlyOne" and "OnAnswer%dQuestAlwaysOne"; all four exist even when unused.
    std::vector<std::vector<std::string>> answerQuestNames;   // quests started by answer n
    std::vector<std::vector<float>> answerQuestChances;       // chance of each of them, by position
    std::vector<bool> answerQuestOnlyOne;                     // at most one of them is started
    std::vector<bool> answerQuestAlwaysOne;                   // always one of them is started

    // Event chances.
    float uprisingChance = 0.0f;                  // chance of an uprising
    float formGroupChance = 0.0f;                 // chance that a group forms
    float overthrowAttemptChance = 0.0f;          // chance of an attempt to overthrow a leader
    float overthrowFailureWarChance = 0.0f;       // chance of war after a failed overthrow
    float bossChance = 0.0f;                      // chance that the goal is a boss
    float supplyChangeChance = 0.0f;              // chance of a supply change
    float spreadChance = 0.0f;                    // spread chance
    float spawnChance = 0.0f;                     // spawn chance
    float gateOutChance = 0.0f;                   // chance that monsters leave through a gate
    float gateInChance = 0.0f;                    // chance that monsters come in through a gate
    float siegeAttackChance = 0.0f;               // chance of an attack during a siege
    float rescueChance = 0.0f;                    // chance of a rescue
    float deathChance = 0.0f;                     // chance of a death
    float ghostRevengeChance = 0.0f;              // chance of a ghost's revenge
    float revengeChance = 0.0f;                   // chance of revenge
    float showThiefChance = 0.0f;                 // chance that a thief shows himself
    float stealItemChance = 0.0f;                 // chance that an item is stolen
    float thiefLeaveChance = 0.0f;                // chance that a thief leaves
    float recruitChance = 0.0f;                   // chance of a recruitment
    float groupAttackChance = 0.0f;               // chance that a group attacks
    float projectileChance = 0.0f;                // chance of a projectile
    float npcGatherSuccessChance = 0.0f;          // chance that an NPC's gathering succeeds
    float npcGatherFailureChance = 0.0f;          // chance that an NPC's gathering fails
    float npcGatherRescueChance = 0.0f;           // chance that a gathering NPC needs rescue
    float npcGatherNothingChance = 0.0f;          // chance that a gathering NPC finds nothing
    float npcEscapeRescueChance = 0.0f;           // chance that an escaping NPC needs rescue
    float kidnapChance = 0.0f;                    // chance of a kidnapping
    float splitChance = 0.0f;                     // split chance
    float addFollowerChance = 0.0f;               // chance that a follower joins
    float winWarChance = 0.0f;                    // chance of winning a war
    float npcDeathChance = 0.0f;                  // chance that an NPC dies
    float stealChance = 0.0f;                     // chance of a theft
    float noEventChance = 0.0f;                   // chance that nothing happens

    // Covenant-level outcomes, subraces, town attacks and ending.
    float covenantSplitChance = 0.0f;             // chance that a covenant splits
    float covenantOverthrowChance = 0.0f;         // chance that a covenant's leader is overthrown
    float planetLeavesCovenantChance = 0.0f;      // chance that a planet leaves its covenant
    float destroyShipChance = 0.0f;               // chance that a ship is destroyed
    float zombieChance = 0.0f;                    // chance of zombies
    float technologyDestructionChance = 0.0f;     // chance that technology is destroyed
    float subraceSplitChance = 0.0f;              // chance that a subrace splits off
    float subraceJoinChance = 0.0f;               // chance that a subrace joins
    std::string subraceName;                      // name of the subrace
    float subracePlayerRelationBoost = 0.0f;      // relation with the player given to the subrace
    float townAttackChance = 0.0f;                // chance of an attack on a town
    int32_t townAttackMinLevel = 0;               // lowest level for such a town attack
    float endChance = 0.0f;                       // chance that the quest ends
    bool endOnSuccess = false;                    // the quest ends on success
    float attackTownCenterChance = 0.0f;          // chance that the attack goes to the town centre

    // Effects on statistics, relations, planets and the sector.
    int32_t covenantStat = NoCovenantStat;        // CovenantStat the quest changes
    float covenantRelationChange = 0.0f;          // change of covenant relation
    int32_t charStat = NoCharacterStat;           // CharacterStat the quest changes
    float statMinPercentChange = 0.0f;            // smallest percentage change of the stat
    float statMaxPercentChange = 0.0f;            // largest percentage change of the stat
    int32_t statMinChange = 0;                    // smallest absolute change of the stat
    int32_t statMaxChange = 0;                    // largest absolute change of the stat
    bool useStatAverage = false;                  // the change uses the stat's average
    bool useStatHigh = false;                     // the change uses the stat's high value
    bool statCanGoNegative = false;               // the stat may fall below zero
    std::string planetTypeChange;                 // name of the PlanetType a planet changes to
    bool planetTypeChangeOnlyWorse = false;       // the planet type may only get worse
    bool planetTypeChangeOnlyBetter = false;      // the planet type may only get better
    // database entry of a status effect applied by the quest (null when the name is empty)
    DatabaseEntry* statusEffect = nullptr;
    bool applyStatusEffectOnPickup = false;       // the status effect is applied when the quest item is picked up
    std::string planetStatusEffect;               // name of a status effect applied to a planet
    std::string systemStatusEffect;               // name of a status effect applied to a star system
    float hateMult = 0.0f;                        // hate multiplier
    std::string worldModifier;                    // name of a world modifier applied by the quest
    DatabaseEntry* crime = nullptr;               // database entry of the Crime the quest concerns (type Crime)
    float specificHappinessChange = 0.0f;         // change of happiness
    float relationChangeSolvedForEnemy = 0.0f;    // relation change when the quest is solved for an enemy
    float relationChangeSolvedForFriend = 0.0f;   // relation change when the quest is solved for a friend
    float relationChange2ndNpcOf1stNpc = 0.0f;    // relation change of the second NPC towards the first
    float relationChange1stNpcOf2ndNpc = 0.0f;    // relation change of the first NPC towards the second
    bool mineralsForShip = false;                 // minerals-for-ship quest
    float escalateOtherQuestTryChance = 0.0f;     // chance to try to escalate another quest
    float escalateOtherQuestChance = 0.0f;        // chance that the escalation succeeds
    int32_t escalateOtherQuestTypeIndex = 0;      // index of the kind of quest escalated
    float escalateOtherQuestAmount = 0.0f;        // amount of the escalation
    bool preventsWin = false;                     // a running quest prevents any win of the sector
    bool preventsWinDiplomatic = false;           // prevents a diplomatic win
    bool preventsWinMilitary = false;             // prevents a military win
    bool preventsWinEconomic = false;             // prevents an economic win
    bool preventsWinFear = false;                 // prevents a fear win
    bool preventsWinLegend = false;               // prevents a legend win

    // Choice of covenants, planets and parties.
    bool pickRandomCovenantPlanet = false;        // picks a random planet of the covenant
    bool pickRandomCovenantPlanetInSystem = false; // picks a random planet of the covenant in the same system
    float crossRaceChance = 0.0f;                 // chance that the quest crosses to another race
    // database entry of the covenant the quest belongs to (type Covenant)
    DatabaseEntry* specificCovenant = nullptr;
    // covenants (type Covenant) that may not take part; names that match no entry are dropped
    std::vector<DatabaseEntry*> excludeCovenant;
    float maxDistance = 0.0f;                     // largest distance between the quest's places
    int32_t maxSystemDistanceFromSource = 0;      // largest number of systems between source and goal
    bool blocksGate = false;                      // the quest blocks a gate
    bool highStress = false;                      // high-stress quest
    bool thirdPartyQuestGiver = false;            // the quest giver acts for another party
    bool keepWithinCovenant = false;              // all parties come from the same covenant
    bool canCovenantSolve = false;                // a computer-controlled covenant may solve the quest
    bool canSearchForEnemy = false;               // the quest may search for an enemy
    float maxSearchEstimateDistance = 0.0f;       // largest distance of a search estimate
    bool wantLatestData = false;                  // the search wants the latest data
    bool onlyEnemies = false;                     // only enemies qualify
    bool canTransferToAnotherPlanet = false;      // the quest may move to another planet
    bool canTransferToAnotherPlanet2 = false;     // the quest's second party may move to another planet
    bool weightByWeakness = false;                // covenants are weighted by weakness in the choice
    bool weightByPower = false;                   // covenants are weighted by power in the choice
    bool weightByPersistentUnrest = false;        // planets are weighted by persistent unrest in the choice
    bool rescuedFreighter = false;                // the rescued party is a freighter
    bool startsAtHomePlanet = false;              // the quest starts at the covenant's home planet
    bool followPlayer = false;                    // follow-the-player flag
    bool useDestCovenantFromPreviousQuest = false; // takes the destination covenant of the previous quest
    bool useNpcFromPreviousQuest = false;         // takes the NPC of the previous quest
    bool useEnemyOfNpcFromPreviousQuest = false;  // takes the enemy of the previous quest's NPC
    bool ancient = false;                         // ancient-quest flag
    bool starbase = false;                        // starbase quest
    bool starbaseBuilding = false;                // starbase-building quest
    bool leadership = false;                      // leadership quest

    // NPCs, victims and parent quests.
    bool returnForReward = false;                 // the player returns for the reward
    bool returnToMonster = false;                 // the player returns to a monster
    bool returnToSpecificNpc = false;             // the player returns to a specific NPC
    int32_t returnNpcType = 0;                    // NpcType of the NPC to return to
    int32_t needNpcType = 0;                      // NpcType the quest needs
    bool pickRandomNpc = false;                   // a random NPC is picked
    int32_t minItemsStolen = 0;                   // fewest items a thief steals
    int32_t maxItemsStolen = 0;                   // most items a thief steals
    bool syncSeedWithParent = false;              // the random seed is synchronised with the parent quest
    bool syncNpcName = false;                     // the NPC name is synchronised with the parent quest
    bool syncNpcName2 = false;                    // the second NPC name is synchronised with the parent quest
    bool syncNpc = false;                         // the NPC is synchronised with the parent quest
    bool syncVictim = false;                      // the victim is synchronised with the parent quest
    int32_t maxSyncTries = 0;                     // tries allowed when synchronising with the parent quest
    bool needRandomNpcName = false;               // the quest needs a random NPC name
    bool needRandomNpcGender = false;             // the quest needs a random NPC gender
    bool needVictim = false;                      // the quest needs a victim
    bool useNpcAsVictim = false;                  // the quest's NPC is the victim
    bool removeNpc1 = false;                      // the first NPC is removed
    bool removeNpc2 = false;                      // the second NPC is removed
    bool removeNpc3 = false;                      // the third NPC is removed
    bool goalMonsterQuestion = false;             // the question is asked by the goal monster
    bool questGiverQuestion = false;              // the question is asked by the quest giver
    bool failIfNoVictims = false;                 // the quest fails when there are no victims
    bool failIfDeclined = false;                  // the quest fails when the player declines it
    bool addNpcToTown = false;                    // the quest's NPC is added to the town
    bool needsGuard = false;                      // the quest needs a guard
    bool aggressiveNpc = false;                   // the quest's NPC is aggressive

    // Monsters, items, areas and waves.
    std::string effectModelName;                  // name of the effect model
    float monsterRarityMultiplier = 0.0f;         // monster rarity multiplier
    bool hasUniqueMonster = false;                // the quest involves a unique monster
    float minHealth = 0.0f;                       // lowest health of the goal
    float maxHealth = 0.0f;                       // highest health of the goal
    bool needsMonsterType = false;                // the quest needs a monster type
    std::string monsterType;                      // name of the monster type of the goal
    float damageMult = 0.0f;                      // damage multiplier
    float safeRange = 0.0f;                       // safe range around the player
    float playerNearDistance = 0.0f;              // distance at which a player counts as near
    bool noEventsNearPlayer = false;              // no events near a player
    float monsterSpawnChanceMult = 0.0f;          // monster spawn chance multiplier
    bool requiresMonstersThatMove = false;        // only monsters that can move qualify
    std::string defaultMonster;                   // monster used when none is chosen otherwise
    std::string defaultMonsterArchetype;          // monster archetype used when none is chosen otherwise
    // database entry of the item used when none is chosen otherwise (any type)
    DatabaseEntry* defaultItem = nullptr;
    float defaultItemChance = 0.0f;               // chance of using that item
    // database entry of the area used when none is chosen otherwise (any type)
    DatabaseEntry* defaultArea = nullptr;
    bool alwaysAdd = false;                       // always-add flag
    std::string extraEnhancement;                 // name of an extra enhancement given to the goal monster
    int32_t numWaves = 0;                         // number of attack waves
    float timeBetweenWaves = 0.0f;                // time between waves
    float timeBetweenWavesChange = 0.0f;          // change of that time after each wave
    float timeBetweenWavesMin = 0.0f;             // shortest time between waves
    float extraMonstersPerWave = 0.0f;            // monsters added per wave
    bool fallenHero = false;                      // fallen-hero quest
    std::string specialRoom;                      // name of a special room the quest needs

    // Triggers and behaviour flags.
    bool canRemoveFromAge = false;                // the quest may be removed by age
    bool canSolveFromClient = false;              // the quest can be solved from the client
    bool dontEndNearPlayer = false;               // the quest does not end near a player
    bool canPickupExtra = false;                  // extra pickups allowed
    float alpha = 0.0f;                           // alpha (transparency) value
    bool entitiesAlreadySpawned = false;          // the quest's entities exist already
    std::string triggerName;                      // name of the trigger the quest uses
    DatabaseEntry* triggerFocus = nullptr;        // database entry the trigger focuses on (any type)
    bool triggerFocusStar = false;                // the trigger focuses on the star
    DatabaseEntry* triggerObject = nullptr;       // database entry of the trigger's object (any type)
    bool triggerObjectFade = false;               // the trigger's object fades
    DatabaseEntry* triggerSpawn = nullptr;        // database entry spawned by the trigger (any type)
    DatabaseEntry* triggerSpawnFail = nullptr;    // database entry spawned when the trigger fails (any type)
    float triggerSpawnedStartTime = 0.0f;         // delay before the first triggered spawn
    float triggerSpawnedNextTime = 0.0f;          // delay between triggered spawns
    bool ownKind = false;                         // own-kind flag
    bool specificLevel = false;                   // specific-level flag
    bool betNoDeath = false;                      // the bet is lost when the player dies
    bool failIfPlayerDiesWithQuest = false;       // the quest fails when its holder dies
    bool failIfItemBreaks = false;                // the quest fails when the quest item breaks
    bool failIfItemMoves = false;                 // the quest fails when the quest item is moved
    bool solveConditionFood = false;              // food is the solve condition
    bool noPortal = false;                        // no portal is made for the quest
    bool edgeOfTown = false;                      // at the edge of the town
};
