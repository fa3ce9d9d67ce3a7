/*
 * Turns one quest entry into a filled quest definition, mostly by walking tables that pair a key
 * with the member it fills. initFromDatabase runs the tables by value type, then handles what a
 * plain row cannot express: references looked up through g_database or g_gameSettings, values that
 * need a marker for an absent key, and the numbered answer keys. Both globals are consulted during
 * that call, so they must be set beforehand for the references to resolve. solvedFlag later
 * combines the stored bit numbers with a fresh look at the entry to learn which keys were given.
 */
#include "definitions/QuestDefinition.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "definitions/SettingsEnumerations.h"

#include <string_view>

namespace
{
using QD = QuestDefinition;

// Keys that name other definitions keep their own rows: each kind resolves its name its own way.
// An entry reference; the type, when not None, is where the name search starts.
struct EntryKey
{
    const char* key;
    // A pointer to member, so that one loop can assign all the listed fields through
    // this->*row.field. Its type admits only non-const DatabaseEntry pointers, which is why planet
    // types need a row type of their own.
    DatabaseEntry* QD::*field;
    DatabaseEntryType startType;
};
// These rows resolve through g_gameSettings to a built PlanetType instead of a raw entry, so they
// carry no start type for a name search.
struct PlanetTypeKey
{
    const char* key;
    const PlanetType* QD::*field;
};

// QuestType comes first: it is the first key read.
const EnumKeyRow<QD> enumKeys[] = {
    {"QuestType", &QD::questType, questTypeFromName},
    {"NpcReward", &QD::npcReward, npcTypeFromName},
    {"MinItemRarity", &QD::minItemRarity, itemRarityFromName},
    {"RequiresEmptySlotType", &QD::requiresEmptySlotType, itemSlotTypeFromName},
    {"ReturnNpcType", &QD::returnNpcType, npcTypeFromName},
    {"NeedNpcType", &QD::needNpcType, npcTypeFromName},
};

// In QuestText order.
const char* const textArrayKeys[QuestText::Count] = {
    "AnnounceText", "TitleText", "Text",    "ThanksText",      "EventText",   "LateText",
    "SolveText",    "TalkToText", "KilledText", "SolvedByNpcText", "NpcDiedText", "EndText",
};

const PlanetTypeKey planetTypeKeys[] = {
    {"MinPlanetType", &QD::minPlanetType},
    {"RequiredPlanetType", &QD::requiredPlanetType},
};

// The member type is part of the row type, so a row whose member is not an int32_t does not
// compile here. Go by the member and not by the key's wording when adding one: MagicChance is a
// whole number and belongs here, while the other keys ending in Chance that hold a single number
// are in the float table.
const KeyRow<QD, int32_t> questDefinitionIntKeys[] = {
    {"MinCount", &QD::minCount},
    {"MaxCount", &QD::maxCount},
    {"Count", &QD::count},
    {"MaxMonsters", &QD::maxMonsters},
    {"XpMinRewardPerMonster", &QD::xpMinRewardPerMonster},
    {"XpMaxRewardPerMonster", &QD::xpMaxRewardPerMonster},
    {"OutfitTown", &QD::outfitTown},
    {"ScoreBase", &QD::scoreBase},
    {"ScorePerCount", &QD::scorePerCount},
    {"ReputationChangeSuccess", &QD::reputationChangeSuccess},
    {"ReputationChangeFail", &QD::reputationChangeFail},
    {"MagicChance", &QD::magicChance},
    {"MinSpread", &QD::minSpread},
    {"MaxSpread", &QD::maxSpread},
    {"AboveLevelSpread", &QD::aboveLevelSpread},
    {"MaxItemGenerationTries", &QD::maxItemGenerationTries},
    {"MinEventLevelDiff", &QD::minEventLevelDiff},
    {"MaxEventLevelDiff", &QD::maxEventLevelDiff},
    {"LevelChange", &QD::levelChange},
    {"StartSuccess", &QD::startSuccess},
    {"MinSuccess", &QD::minSuccess},
    {"SuccessForParent", &QD::successForParent},
    {"MinLevelChange", &QD::minLevelChange},
    {"MaxLevelChange", &QD::maxLevelChange},
    {"ForceLevel", &QD::forceLevel},
    {"LevelBonus", &QD::levelBonus},
    {"DefaultLevel", &QD::defaultLevel},
    {"MaxLevelsAway", &QD::maxLevelsAway},
    {"MinLevel", &QD::minLevel},
    {"MinReputationLevel", &QD::minReputationLevel},
    {"QuestSolvedBit", &QD::questSolvedBit},
    {"QuestSolvedBitExact", &QD::questSolvedBitExact},
    {"TownAttackMinLevel", &QD::townAttackMinLevel},
    {"StatMinChange", &QD::statMinChange},
    {"StatMaxChange", &QD::statMaxChange},
    {"EscalateOtherQuestTypeIndex", &QD::escalateOtherQuestTypeIndex},
    {"MaxSystemDistanceFromSource", &QD::maxSystemDistanceFromSource},
    {"MinItemsStolen", &QD::minItemsStolen},
    {"MaxItemsStolen", &QD::maxItemsStolen},
    {"MaxSyncTries", &QD::maxSyncTries},
    {"NumWaves", &QD::numWaves},
};
// Each row stands alone. The Min and Max keys of a pair are read as two unrelated numbers, and
// initFromDatabase does not compare or swap them afterwards, so code that draws from such a range
// gets them just as the entry states them.
const KeyRow<QD, float> questDefinitionFloatKeys[] = {
    {"MinCountMult", &QD::minCountMult},
    {"MaxCountMult", &QD::maxCountMult},
    {"DungeonCountMult", &QD::dungeonCountMult},
    {"SpawnExtrasMinPercent", &QD::spawnExtrasMinPercent},
    {"SpawnExtrasMaxPercent", &QD::spawnExtrasMaxPercent},
    {"MoneyRewardMinMultiplier", &QD::moneyRewardMinMultiplier},
    {"MoneyRewardMaxMultiplier", &QD::moneyRewardMaxMultiplier},
    {"CostMinMultiplier", &QD::costMinMultiplier},
    {"CostMaxMultiplier", &QD::costMaxMultiplier},
    {"TownRewardChance", &QD::townRewardChance},
    {"ReputationMult", &QD::reputationMult},
    {"ReputationChange", &QD::reputationChange},
    {"StartMult", &QD::startMult},
    {"MultChange", &QD::multChange},
    {"MaxMult", &QD::maxMult},
    {"RelationReward", &QD::relationReward},
    {"FearReward", &QD::fearReward},
    {"LegendReward", &QD::legendReward},
    {"AboveLevelChance", &QD::aboveLevelChance},
    {"ClassSkewChance", &QD::classSkewChance},
    {"UniqueChance", &QD::uniqueChance},
    {"LegendChance", &QD::legendChance},
    {"MinTime", &QD::minTime},
    {"MaxTime", &QD::maxTime},
    {"MinEventTime", &QD::minEventTime},
    {"MaxEventTime", &QD::maxEventTime},
    {"SuccessMult", &QD::successMult},
    {"MinGameTime", &QD::minGameTime},
    {"RandomQuestChance", &QD::randomQuestChance},
    {"RandomEventChance", &QD::randomEventChance},
    {"VariantChance", &QD::variantChance},
    {"MinRelation", &QD::minRelation},
    {"MaxRelation", &QD::maxRelation},
    {"StartQuestOnAllPlanetsChance", &QD::startQuestOnAllPlanetsChance},
    {"UprisingChance", &QD::uprisingChance},
    {"FormGroupChance", &QD::formGroupChance},
    {"OverthrowAttemptChance", &QD::overthrowAttemptChance},
    {"OverthrowFailureWarChance", &QD::overthrowFailureWarChance},
    {"BossChance", &QD::bossChance},
    {"SupplyChangeChance", &QD::supplyChangeChance},
    {"SpreadChance", &QD::spreadChance},
    {"SpawnChance", &QD::spawnChance},
    {"GateOutChance", &QD::gateOutChance},
    {"GateInChance", &QD::gateInChance},
    {"SiegeAttackChance", &QD::siegeAttackChance},
    {"RescueChance", &QD::rescueChance},
    {"DeathChance", &QD::deathChance},
    {"GhostRevengeChance", &QD::ghostRevengeChance},
    {"RevengeChance", &QD::revengeChance},
    {"ShowThiefChance", &QD::showThiefChance},
    {"StealItemChance", &QD::stealItemChance},
    {"ThiefLeaveChance", &QD::thiefLeaveChance},
    {"RecruitChance", &QD::recruitChance},
    {"GroupAttackChance", &QD::groupAttackChance},
    {"ProjectileChance", &QD::projectileChance},
    {"NpcGatherSuccessChance", &QD::npcGatherSuccessChance},
    {"NpcGatherFailureChance", &QD::npcGatherFailureChance},
    {"NpcGatherRescueChance", &QD::npcGatherRescueChance},
    {"NpcGatherNothingChance", &QD::npcGatherNothingChance},
    {"NpcEscapeRescueChance", &QD::npcEscapeRescueChance},
    {"KidnapChance", &QD::kidnapChance},
    {"SplitChance", &QD::splitChance},
    {"AddFollowerChance", &QD::addFollowerChance},
    {"WinWarChance", &QD::winWarChance},
    {"NpcDeathChance", &QD::npcDeathChance},
    {"StealChance", &QD::stealChance},
    {"NoEventChance", &QD::noEventChance},
    {"CovenantSplitChance", &QD::covenantSplitChance},
    {"CovenantOverthrowChance", &QD::covenantOverthrowChance},
    {"PlanetLeavesCovenantChance", &QD::planetLeavesCovenantChance},
    {"DestroyShipChance", &QD::destroyShipChance},
    {"ZombieChance", &QD::zombieChance},
    {"TechnologyDestructionChance", &QD::technologyDestructionChance},
    {"SubraceSplitChance", &QD::subraceSplitChance},
    {"SubraceJoinChance", &QD::subraceJoinChance},
    {"SubracePlayerRelationBoost", &QD::subracePlayerRelationBoost},
    {"TownAttackChance", &QD::townAttackChance},
    {"EndChance", &QD::endChance},
    {"AttackTownCenterChance", &QD::attackTownCenterChance},
    {"CovenantRelationChange", &QD::covenantRelationChange},
    {"StatMinPercentChange", &QD::statMinPercentChange},
    {"StatMaxPercentChange", &QD::statMaxPercentChange},
    {"HateMult", &QD::hateMult},
    {"SpecificHappinessChange", &QD::specificHappinessChange},
    {"RelationChangeSolvedForEnemy", &QD::relationChangeSolvedForEnemy},
    {"RelationChangeSolvedForFriend", &QD::relationChangeSolvedForFriend},
    {"RelationChange2ndNpcOf1stNpc", &QD::relationChange2ndNpcOf1stNpc},
    {"RelationChange1stNpcOf2ndNpc", &QD::relationChange1stNpcOf2ndNpc},
    {"EscalateOtherQuestTryChance", &QD::escalateOtherQuestTryChance},
    {"EscalateOtherQuestChance", &QD::escalateOtherQuestChance},
    {"EscalateOtherQuestAmount", &QD::escalateOtherQuestAmount},
    {"CrossRaceChance", &QD::crossRaceChance},
    {"MaxDistance", &QD::maxDistance},
    {"MaxSearchEstimateDistance", &QD::maxSearchEstimateDistance},
    {"MonsterRarityMultiplier", &QD::monsterRarityMultiplier},
    {"MinHealth", &QD::minHealth},
    {"MaxHealth", &QD::maxHealth},
    {"DamageMult", &QD::damageMult},
    {"SafeRange", &QD::safeRange},
    {"PlayerNearDistance", &QD::playerNearDistance},
    {"MonsterSpawnChanceMult", &QD::monsterSpawnChanceMult},
    {"DefaultItemChance", &QD::defaultItemChance},
    {"TimeBetweenWaves", &QD::timeBetweenWaves},
    {"TimeBetweenWavesChange", &QD::timeBetweenWavesChange},
    {"TimeBetweenWavesMin", &QD::timeBetweenWavesMin},
    {"ExtraMonstersPerWave", &QD::extraMonstersPerWave},
    {"Alpha", &QD::alpha},
    {"TriggerSpawnedStartTime", &QD::triggerSpawnedStartTime},
    {"TriggerSpawnedNextTime", &QD::triggerSpawnedNextTime},
};
// Flags that look like opposites, such as InTown and NotInTown or PlanetTypeChangeOnlyWorse and
// PlanetTypeChangeOnlyBetter, are separate members, and setting one does not clear the other. The
// OnlyOne and AlwaysOne flags of the start, event, fail, complete and solve lists are plain rows
// here; those of the answers have a number inside the key and are read in the slot loop of
// initFromDatabase.
const KeyRow<QD, bool> questDefinitionFlagKeys[] = {
    {"ArmorReward", &QD::armorReward},
    {"WeaponReward", &QD::weaponReward},
    {"SellItem", &QD::sellItem},
    {"ItemRewardSecret", &QD::itemRewardSecret},
    {"TeleportStoneReward", &QD::teleportStoneReward},
    {"NoDuplicateRewards", &QD::noDuplicateRewards},
    {"PersonalChest", &QD::personalChest},
    {"BestQuestBonus", &QD::bestQuestBonus},
    {"ShowTime", &QD::showTime},
    {"Object", &QD::object},
    {"Announce", &QD::announce},
    {"AnnounceCovenant", &QD::announceCovenant},
    {"AnnounceEvenWhenHidden", &QD::announceEvenWhenHidden},
    {"CenterAnnouncement", &QD::centerAnnouncement},
    {"EventOnly", &QD::eventOnly},
    {"DontAnnounceIfNoStartedQuests", &QD::dontAnnounceIfNoStartedQuests},
    {"UseDifficultyTimeMult", &QD::useDifficultyTimeMult},
    {"UseWorldSizeTimeMult", &QD::useWorldSizeTimeMult},
    {"Important", &QD::important},
    {"Optional", &QD::optional},
    {"HideLevel", &QD::hideLevel},
    {"Epic", &QD::epic},
    {"Hidden", &QD::hidden},
    {"StayHidden", &QD::stayHidden},
    {"Quiet", &QD::quiet},
    {"ShowRaceInTitle", &QD::showRaceInTitle},
    {"EasyToFind", &QD::easyToFind},
    {"HideProgress", &QD::hideProgress},
    {"CompleteOnTimeOut", &QD::completeOnTimeOut},
    {"CompleteOnGameWin", &QD::completeOnGameWin},
    {"AlwaysHigherLevel", &QD::alwaysHigherLevel},
    {"AlwaysMaxLevel", &QD::alwaysMaxLevel},
    {"DuplicatesAllowed", &QD::duplicatesAllowed},
    {"NoDuplicatesOfSameType", &QD::noDuplicatesOfSameType},
    {"NoDuplicatesOfSameQuestType", &QD::noDuplicatesOfSameQuestType},
    {"NoDuplicatesOfSameCovenant", &QD::noDuplicatesOfSameCovenant},
    {"SkipIfSolved", &QD::skipIfSolved},
    {"HasWorldLevel", &QD::hasWorldLevel},
    {"HasDestWorldLevel", &QD::hasDestWorldLevel},
    {"AboveGroundOnly", &QD::aboveGroundOnly},
    {"RequiresUnexploredLevel", &QD::requiresUnexploredLevel},
    {"InTown", &QD::inTown},
    {"NotInTown", &QD::notInTown},
    {"NoPlayerInTown", &QD::noPlayerInTown},
    {"TutorialEnd", &QD::tutorialEnd},
    {"UnlockClass", &QD::unlockClass},
    {"PlayerMustHaveToProgress", &QD::playerMustHaveToProgress},
    {"OnlyOnePlayerAtATime", &QD::onlyOnePlayerAtATime},
    {"PlayerCanOnlyDoOneAtATime", &QD::playerCanOnlyDoOneAtATime},
    {"CanPickPlayerCovenant", &QD::canPickPlayerCovenant},
    {"CanOnlyAcceptInPerson", &QD::canOnlyAcceptInPerson},
    {"OnlyDuringWar", &QD::onlyDuringWar},
    {"NotDuringWarWithPlayer", &QD::notDuringWarWithPlayer},
    {"OnlyCovenantLeader", &QD::onlyCovenantLeader},
    {"NotCovenantLeader", &QD::notCovenantLeader},
    {"RandomizeOnXQuestsOrder", &QD::randomizeOnXQuestsOrder},
    {"OnStartQuestOnlyOne", &QD::onStartQuestOnlyOne},
    {"OnStartQuestAlwaysOne", &QD::onStartQuestAlwaysOne},
    {"OnEventQuestOnlyOne", &QD::onEventQuestOnlyOne},
    {"OnEventQuestAlwaysOne", &QD::onEventQuestAlwaysOne},
    {"OnFailQuestOnlyOne", &QD::onFailQuestOnlyOne},
    {"OnFailQuestAlwaysOne", &QD::onFailQuestAlwaysOne},
    {"OnCompleteQuestOnlyOne", &QD::onCompleteQuestOnlyOne},
    {"OnCompleteQuestAlwaysOne", &QD::onCompleteQuestAlwaysOne},
    {"OnSolveQuestOnlyOne", &QD::onSolveQuestOnlyOne},
    {"OnSolveQuestAlwaysOne", &QD::onSolveQuestAlwaysOne},
    {"ActiveQuest", &QD::activeQuest},
    {"AutoGiveToPlayer", &QD::autoGiveToPlayer},
    {"AutoGiveToPlayerWhenCompleted", &QD::autoGiveToPlayerWhenCompleted},
    {"AutoShowQuest", &QD::autoShowQuest},
    {"AutoSolveQuest", &QD::autoSolveQuest},
    {"AutoSolveQuestByPlayer", &QD::autoSolveQuestByPlayer},
    {"SpawnEventsWhenCompleted", &QD::spawnEventsWhenCompleted},
    {"EndOnSuccess", &QD::endOnSuccess},
    {"UseStatAverage", &QD::useStatAverage},
    {"UseStatHigh", &QD::useStatHigh},
    {"StatCanGoNegative", &QD::statCanGoNegative},
    {"PlanetTypeChangeOnlyWorse", &QD::planetTypeChangeOnlyWorse},
    {"PlanetTypeChangeOnlyBetter", &QD::planetTypeChangeOnlyBetter},
    {"ApplyStatusEffectOnPickup", &QD::applyStatusEffectOnPickup},
    {"MineralsForShip", &QD::mineralsForShip},
    {"PreventsWin", &QD::preventsWin},
    {"PreventsWinDiplomatic", &QD::preventsWinDiplomatic},
    {"PreventsWinMilitary", &QD::preventsWinMilitary},
    {"PreventsWinEconomic", &QD::preventsWinEconomic},
    {"PreventsWinFear", &QD::preventsWinFear},
    {"PreventsWinLegend", &QD::preventsWinLegend},
    {"PickRandomCovenantPlanet", &QD::pickRandomCovenantPlanet},
    {"PickRandomCovenantPlanetInSystem", &QD::pickRandomCovenantPlanetInSystem},
    {"BlocksGate", &QD::blocksGate},
    {"HighStress", &QD::highStress},
    {"ThirdPartyQuestGiver", &QD::thirdPartyQuestGiver},
    {"KeepWithinCovenant", &QD::keepWithinCovenant},
    {"CanCovenantSolve", &QD::canCovenantSolve},
    {"CanSearchForEnemy", &QD::canSearchForEnemy},
    {"WantLatestData", &QD::wantLatestData},
    {"OnlyEnemies", &QD::onlyEnemies},
    {"CanTransferToAnotherPlanet", &QD::canTransferToAnotherPlanet},
    {"CanTransferToAnotherPlanet2", &QD::canTransferToAnotherPlanet2},
    {"WeightByWeakness", &QD::weightByWeakness},
    {"WeightByPower", &QD::weightByPower},
    {"WeightByPersistentUnrest", &QD::weightByPersistentUnrest},
    {"RescuedFreighter", &QD::rescuedFreighter},
    {"StartsAtHomePlanet", &QD::startsAtHomePlanet},
    {"FollowPlayer", &QD::followPlayer},
    {"UseDestCovenantFromPreviousQuest", &QD::useDestCovenantFromPreviousQuest},
    {"UseNpcFromPreviousQuest", &QD::useNpcFromPreviousQuest},
    {"UseEnemyOfNpcFromPreviousQuest", &QD::useEnemyOfNpcFromPreviousQuest},
    {"Ancient", &QD::ancient},
    {"Starbase", &QD::starbase},
    {"StarbaseBuilding", &QD::starbaseBuilding},
    {"Leadership", &QD::leadership},
    {"ReturnForReward", &QD::returnForReward},
    {"ReturnToMonster", &QD::returnToMonster},
    {"ReturnToSpecificNpc", &QD::returnToSpecificNpc},
    {"PickRandomNpc", &QD::pickRandomNpc},
    {"SyncSeedWithParent", &QD::syncSeedWithParent},
    {"SyncNpcName", &QD::syncNpcName},
    {"SyncNpcName2", &QD::syncNpcName2},
    {"SyncNpc", &QD::syncNpc},
    {"SyncVictim", &QD::syncVictim},
    {"NeedRandomNpcName", &QD::needRandomNpcName},
    {"NeedRandomNpcGender", &QD::needRandomNpcGender},
    {"NeedVictim", &QD::needVictim},
    {"UseNpcAsVictim", &QD::useNpcAsVictim},
    {"RemoveNpc1", &QD::removeNpc1},
    {"RemoveNpc2", &QD::removeNpc2},
    {"RemoveNpc3", &QD::removeNpc3},
    {"GoalMonsterQuestion", &QD::goalMonsterQuestion},
    {"QuestGiverQuestion", &QD::questGiverQuestion},
    {"FailIfNoVictims", &QD::failIfNoVictims},
    {"FailIfDeclined", &QD::failIfDeclined},
    {"AddNpcToTown", &QD::addNpcToTown},
    {"NeedsGuard", &QD::needsGuard},
    {"AggressiveNpc", &QD::aggressiveNpc},
    {"HasUniqueMonster", &QD::hasUniqueMonster},
    {"NeedsMonsterType", &QD::needsMonsterType},
    {"NoEventsNearPlayer", &QD::noEventsNearPlayer},
    {"RequiresMonstersThatMove", &QD::requiresMonstersThatMove},
    {"AlwaysAdd", &QD::alwaysAdd},
    {"FallenHero", &QD::fallenHero},
    {"CanRemoveFromAge", &QD::canRemoveFromAge},
    {"CanSolveFromClient", &QD::canSolveFromClient},
    {"DontEndNearPlayer", &QD::dontEndNearPlayer},
    {"CanPickupExtra", &QD::canPickupExtra},
    {"EntitiesAlreadySpawned", &QD::entitiesAlreadySpawned},
    {"TriggerFocusStar", &QD::triggerFocusStar},
    {"TriggerObjectFade", &QD::triggerObjectFade},
    {"OwnKind", &QD::ownKind},
    {"SpecificLevel", &QD::specificLevel},
    {"BetNoDeath", &QD::betNoDeath},
    {"FailIfPlayerDiesWithQuest", &QD::failIfPlayerDiesWithQuest},
    {"FailIfItemBreaks", &QD::failIfItemBreaks},
    {"FailIfItemMoves", &QD::failIfItemMoves},
    {"SolveConditionFood", &QD::solveConditionFood},
    {"NoPortal", &QD::noPortal},
    {"EdgeOfTown", &QD::edgeOfTown},
};
// Several of these values name other things, for example NextQuest, PlanetTypeChange and
// MonsterType, yet they stay text and are not looked up here. A name that matches nothing is
// therefore not noticed while the quest is read, and whoever uses the member has to deal with it.
// In return, a quest can name another one without either having to be read first.
const KeyRow<QD, std::string> questDefinitionTextKeys[] = {
    {"TownDefenseReward", &QD::townDefenseReward},
    {"AnnounceSound", &QD::announceSound},
    {"SolveSound", &QD::solveSound},
    {"StartQuestSound", &QD::startQuestSound},
    {"NpcTypeName", &QD::npcTypeName},
    {"QuestionFormat", &QD::questionFormat},
    {"StartQuestOnAllEnemyPlanets", &QD::startQuestOnAllEnemyPlanets},
    {"StartQuestOnAllPlanets", &QD::startQuestOnAllPlanets},
    {"OnStartDialog", &QD::onStartDialog},
    {"OnFailDialog", &QD::onFailDialog},
    {"OnSolveDialog", &QD::onSolveDialog},
    {"NextQuest", &QD::nextQuest},
    {"SubraceName", &QD::subraceName},
    {"PlanetTypeChange", &QD::planetTypeChange},
    {"PlanetStatusEffect", &QD::planetStatusEffect},
    {"SystemStatusEffect", &QD::systemStatusEffect},
    {"WorldModifier", &QD::worldModifier},
    {"EffectModelName", &QD::effectModelName},
    {"MonsterType", &QD::monsterType},
    {"DefaultMonster", &QD::defaultMonster},
    {"DefaultMonsterArchetype", &QD::defaultMonsterArchetype},
    {"ExtraEnhancement", &QD::extraEnhancement},
    {"SpecialRoom", &QD::specialRoom},
    {"TriggerName", &QD::triggerName},
};
// The start, event, fail, complete and solve name lists each have a chance list under the matching
// key in floatListKeys, such as OnStartQuestName with OnStartQuestChance. OnFinishStopQuestName
// and DuplicateQuest have none.
const KeyRow<QD, std::vector<std::string>> questDefinitionTextListKeys[] = {
    {"TitleList", &QD::titleList},
    {"TextList", &QD::textList},
    {"MalePronoun", &QD::malePronoun},
    {"FemalePronoun", &QD::femalePronoun},
    {"AnswerFormat", &QD::answerFormat},
    {"OnStartQuestName", &QD::onStartQuestName},
    {"OnEventQuestName", &QD::onEventQuestName},
    {"OnFailQuestName", &QD::onFailQuestName},
    {"OnCompleteQuestName", &QD::onCompleteQuestName},
    {"OnSolveQuestName", &QD::onSolveQuestName},
    {"OnFinishStopQuestName", &QD::onFinishStopQuestName},
    {"DuplicateQuest", &QD::duplicateQuest},
};
// Read independently of the name lists, and initFromDatabase does not even out the lengths. Three
// names in OnFailQuestName with two numbers in OnFailQuestChance stay three and two, so do not
// index one list by the size of the other without a check.
const KeyRow<QD, std::vector<float>> floatListKeys[] = {
    {"OnStartQuestChance", &QD::onStartQuestChance},
    {"OnEventQuestChance", &QD::onEventQuestChance},
    {"OnFailQuestChance", &QD::onFailQuestChance},
    {"OnCompleteQuestChance", &QD::onCompleteQuestChance},
    {"OnSolveQuestChance", &QD::onSolveQuestChance},
};
// Only Crime and SpecificCovenant give the search a type to start from; the other nine rows pass
// None. A new row needs a DatabaseEntry pointer member and nothing else, since the loop in
// initFromDatabase picks it up.
const EntryKey entryKeys[] = {
    {"ItemReward", &QD::itemReward, DatabaseEntryType::None},
    {"ChestReward", &QD::chestReward, DatabaseEntryType::None},
    {"StatusEffect", &QD::statusEffect, DatabaseEntryType::None},
    {"Crime", &QD::crime, DatabaseEntryType::Crime},
    {"SpecificCovenant", &QD::specificCovenant, DatabaseEntryType::Covenant},
    {"DefaultItem", &QD::defaultItem, DatabaseEntryType::None},
    {"DefaultArea", &QD::defaultArea, DatabaseEntryType::None},
    {"TriggerFocus", &QD::triggerFocus, DatabaseEntryType::None},
    {"TriggerObject", &QD::triggerObject, DatabaseEntryType::None},
    {"TriggerSpawn", &QD::triggerSpawn, DatabaseEntryType::None},
    {"TriggerSpawnFail", &QD::triggerSpawnFail, DatabaseEntryType::None},
};

// The four answer slots; "%d" takes the slot number.
// "OnAnswer" + the answer's number + one of these.
constexpr const char* AnswerKeyStart = "OnAnswer";
// The endings keep the word Quest in front, so a slot's name key has the form OnAnswer, number,
// QuestName. They must match the keys in the data letter for letter, because the full key is put
// together from these parts and appears nowhere as a whole.
constexpr const char* AnswerNameKeyEnd = "QuestName";
constexpr const char* AnswerChanceKeyEnd = "QuestChance";
constexpr const char* AnswerOnlyOneKeyEnd = "QuestOnlyOne";
constexpr const char* AnswerAlwaysOneKeyEnd = "QuestAlwaysOne";

// Shared by the entryKeys loop and the ExcludeCovenant list, so both treat an empty name and a
// missing database alike: the result is null and no search is made. The returned entry still
// belongs to the database; callers keep the bare pointer and must not delete it.
DatabaseEntry* findEntryFrom(const std::string& name, DatabaseEntryType startType)
{
    if (name.empty() || !g_database)
        return nullptr;
    // The middle argument is left empty on purpose of the call's shape: only the name and the
    // start type vary between callers.
    return g_database->findEntry(name, "", startType);
}
}

// Sizes the four answer containers up front, one element per slot. The slot loop in
// initFromDatabase writes to them by index and never appends, so without these sizes it would
// write past the end. The definition can also be asked for any slot before it is read: the lists
// are then empty and the flags false.
QuestDefinition::QuestDefinition()
    : answerQuestNames(AnswerSlotCount),
      answerQuestChances(AnswerSlotCount),
      answerQuestOnlyOne(AnswerSlotCount, false),
      answerQuestAlwaysOne(AnswerSlotCount, false)
{
}

// Frees the strings and lists this object holds. The entries and planet types it points to are not
// deleted, as they were only looked up and not created here.
QuestDefinition::~QuestDefinition() = default;

// Reads every table and then the special cases, overwriting what the members held. The order of
// the table calls matters little, since no row depends on another, but the derived steps further
// down each need their own text read first. Nothing is reported to the caller: references that
// cannot be resolved simply end up null or, for excluded covenants, left out.
void QuestDefinition::initFromDatabase(DatabaseEntry* source)
{
    // A null source leaves the definition as it was, with no member touched. The check has to come
    // before the reference below is bound, because all later reads go through that reference.
    if (!source)
        return;
    const DatabaseEntry& e = *source;

    KeyTable::readRows(e, *this, enumKeys);
    KeyTable::readRows(e, *this, questDefinitionIntKeys);
    KeyTable::readRows(e, *this, questDefinitionFloatKeys);
    KeyTable::readRows(e, *this, questDefinitionFlagKeys);
    KeyTable::readRows(e, *this, questDefinitionTextKeys);
    // Slot and key are matched by position alone: index 0 reads AnnounceText, index 2 reads Text
    // and index 11 reads EndText. Reordering QuestText without textArrayKeys would put texts into
    // the wrong slots without an error. A slot added to the enumeration without a key leaves a
    // null pointer at the array's end, which this loop would pass on to readText.
    for (int i = 0; i < QuestText::Count; ++i)
        KeyTable::readText(e, textArrayKeys[i], texts[i]);
    KeyTable::readRows(e, *this, questDefinitionTextListKeys);
    KeyTable::readRows(e, *this, floatListKeys);
    // Assigns in every case, so a name that is empty or finds nothing sets the member to null
    // instead of leaving an older pointer in place. Users of these members must expect null.
    for (const EntryKey& row : entryKeys)
        this->*row.field = findEntryFrom(e.getString(row.key), row.startType);
    // The name goes to findPlanetType as read, even when empty, so the outcome for an unknown or
    // empty name is decided there. Without g_gameSettings both members become null. The lookup
    // happens once, here, and is not repeated later, so planet types must be available through the
    // settings object before quests are read.
    for (const PlanetTypeKey& row : planetTypeKeys)
        this->*row.field = g_gameSettings ? g_gameSettings->findPlanetType(e.getString(row.key)) : nullptr;

    // Values outside their enumerations stand for "none" or "any" when the key is absent.
    covenantStat = e.findValue("CovenantStat") ? covenantStatFromName(e.getString("CovenantStat")) : NoCovenantStat;
    // The fallback depends on whether the key is there, not on what it says. An entry that gives
    // CharStat with an unknown name still goes through characterStatFromName and gets that
    // function's answer, not NoCharacterStat.
    charStat = e.findValue("CharStat") ? characterStatFromName(e.getString("CharStat")) : NoCharacterStat;
    // Tested by its text, unlike the two stats above: a RequiredDifficulty that is present but
    // empty also counts as any difficulty. Filtering the empty text first keeps it away from
    // worldDifficultyLevelFromName, whose result could not be told apart from a difficulty that
    // was really asked for.
    const std::string difficulty = e.getString("RequiredDifficulty");
    requiredDifficulty = difficulty.empty() ? AnyDifficulty : worldDifficultyLevelFromName(difficulty);

    // The sum is computed from the text just stored, so the two must be set in this order and
    // always together. Changing the text alone later would leave a sum that belongs to the old
    // one.
    requiredCovenantAttribute.text = e.getString("RequiredCovenantAttribute");
    requiredCovenantAttribute.sum = sumChars(requiredCovenantAttribute.text);
    // Matches the sum above, which was taken from the text with its letter case unchanged.
    requiredCovenantAttribute.caseInsensitive = false;

    std::vector<std::string> names;
    e.getStringList("ExcludeCovenant", names, true, false);
    // Clearing first keeps a second call from adding the same covenants again on top of the
    // earlier ones.
    excludeCovenant.clear();
    // Names that find no covenant are dropped, so the list never holds null and can be walked
    // without checks. It may be shorter than the key's list: three names with one unknown give two
    // entries, and positions no longer line up with the names. If g_database is not set, the list
    // stays empty and nothing is excluded.
    for (const std::string& name : names)
        if (DatabaseEntry* covenant = findEntryFrom(name, DatabaseEntryType::Covenant))
            excludeCovenant.push_back(covenant);

    // The four key lists are built with the same start and the same slot count, so one index
    // addresses the same answer in all of them. Only the ending differs.
    const std::vector<std::string>& nameKeys = KeyTable::numberedKeys(AnswerKeyStart, AnswerSlotCount, AnswerNameKeyEnd);
    const std::vector<std::string>& chanceKeys = KeyTable::numberedKeys(AnswerKeyStart, AnswerSlotCount, AnswerChanceKeyEnd);
    const std::vector<std::string>& onlyOneKeys =
        KeyTable::numberedKeys(AnswerKeyStart, AnswerSlotCount, AnswerOnlyOneKeyEnd);
    const std::vector<std::string>& alwaysOneKeys =
        KeyTable::numberedKeys(AnswerKeyStart, AnswerSlotCount, AnswerAlwaysOneKeyEnd);
    // Carries each answer's names, chances and two flags over to the same index of the four
    // containers, so index n describes one answer across all of them. The number within the key is
    // chosen by numberedKeys; code that uses these members should go by the index. As with the
    // other quest lists, the counts of names and chances in a slot are not compared.
    for (int n = 0; n < AnswerSlotCount; ++n)
    {
        const size_t i = static_cast<size_t>(n);
        e.getStringList(nameKeys[i], answerQuestNames[n], true, false);
        e.getFloatList(chanceKeys[i], answerQuestChances[n], true, false);
        answerQuestOnlyOne[n] = e.getBool(onlyOneKeys[i]);
        answerQuestAlwaysOne[n] = e.getBool(alwaysOneKeys[i]);
    }
}

// Gives the number of the flag that marks this quest as solved, or -1 when there is none.
// QuestSolvedBitExact wins and is used as it stands; QuestSolvedBit is relative and gets
// sectionOffset added. With a sectionOffset of 100, a QuestSolvedBit of 5 gives 105, while a
// QuestSolvedBitExact of 40 gives 40 even if both keys are present. The numbers come from members
// filled by initFromDatabase, so that must have run first.
int32_t QuestDefinition::solvedFlag(int32_t sectionOffset) const
{
    // May be null, in which case both numbers below become -1 and so does the result. The entry is
    // needed because the members hold some number either way and cannot show whether their key was
    // given.
    const DatabaseEntry* entry = getEntry();
    // A key the entry does not give reads as -1, which no player holds.
    const int32_t exact = entry && entry->findValue("QuestSolvedBitExact") ? questSolvedBitExact : -1;
    const int32_t bit = entry && entry->findValue("QuestSolvedBit") ? questSolvedBit : -1;
    // An exact number written as -1 in the entry is treated like an absent key and falls through
    // to QuestSolvedBit.
    if (exact != -1)
        return exact;
    // The offset is added only to a real bit. Adding it to -1 would turn "no flag" into a
    // valid-looking number: with an offset of 100 the result would be 99, a flag that could belong
    // to another quest.
    return bit != -1 ? bit + sectionOffset : -1;
}
