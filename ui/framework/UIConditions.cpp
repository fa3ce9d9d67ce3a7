// The UI conditions: one selection on the condition id, each row reading the client's state (the
// local player and its covenant, the target, the game's tables and outcome), user variables, the
// profile, the session and the platform. Rows whose rule is a flag or a comparison read a table;
// a missing object makes a row false unless the row says otherwise. Nothing here changes the game.
#include "ui/framework/UIWidget.h"

#include "client/game/GameClient.h"
#include "client/game/GlobalStatistics.h"
#include "client/objects/CovenantClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/CommandSystem.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/FileSystem.h"
#include "core/LocalizationText.h"
#include "core/PlatformSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SkillDefinition.h"
#include "graphics/render/GraphicsSystem.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"
#include "model/QuestBase.h"
#include "model/SkillBase.h"
#include "model/SkillListBase.h"
#include "net/ClientSystem.h"
#include "net/master/MasterServerClient.h"
#include "net/server/ServerSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/MapServices.h"
#include "ui/widgets/UIHelp.h"
#include "ui/widgets/UISkillSlot.h"
#include "world/World.h"

#include <cmath>

namespace
{
using enum UICondition::Value;

// Answers yes-or-no questions for widgets. evaluateCondition takes a condition id and reads the
// client's globals afresh on each call; no result is kept here. The small helpers fetch an object
// behind a null check, so a case can test the pointer and go on in the same expression. Ids that
// differ by just a flag, a mode or a range share one body, which finds its table row by id and
// applies one common test. Rules that need loops or several sources have functions of their own,
// which the cases call.
constexpr int32_t EquipmentGroup = 1;
constexpr int32_t EquipmentPlaces = 35; // positions 0 to 34
// Compared with the player's action code by both GateMapOn and IsGalaxyMap, so a change here moves
// the two conditions together.
constexpr int32_t GateMapAction = 14;

// ---- The objects the rows read; null when absent ----

PlayerClient* localPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

PlayerCovenantClient* localCovenant()
{
    // The cast gives null for a missing covenant and also for one that is not a
    // PlayerCovenantClient, so callers need a single test.
    return g_clientSystem ? dynamic_cast<PlayerCovenantClient*>(g_clientSystem->getPlayerCovenant()) : nullptr;
}

// Gives -1 without a client system. Callers pass the value on as it is, so they don't need a test
// of their own.
int32_t localCovenantIndex()
{
    return g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
}

EntityClient* targetEntity()
{
    return g_clientSystem ? dynamic_cast<EntityClient*>(g_clientSystem->getTargetEntity(true)) : nullptr;
}

// The covenant of the target, through its index in the game's covenant table.
CovenantBase* targetCovenant(const EntityClient& target)
{
    return g_gameClient ? g_gameClient->getCovenantClient(target.getCovenantIndex()) : nullptr;
}

int32_t playerStat(const PlayerClient& player, CharacterStat::Value stat)
{
    return player.getStat(stat);
}

// The item at an equipment position of the player's, null for none. The player's own record
// (PlayerClient) holds the inventory; the ship's entry in the entity table carries none.
const ItemBase* equippedItem(int32_t place)
{
    // Without a local player entity no place counts as filled, even when the player's record
    // exists. NothingEquipped is then true and the conditions about damaged items or unhappy crew
    // are false.
    if (!g_clientSystem || !g_clientSystem->localPlayer || !g_clientSystem->getLocalPlayerEntity())
        return nullptr;
    return g_clientSystem->localPlayer->getInventoryItem(EquipmentGroup, place);
}

// Walks the places from first to last, both included, and stops at the first item that passes the
// test. Empty places are skipped, so the test always gets an item. The player argument is only
// checked for null; the items come from equippedItem, which reads the local player itself.
template <typename Test>
bool anyEquipped(const PlayerClient* player, int32_t first, int32_t last, Test test)
{
    if (!player)
        return false;
    for (int32_t place = first; place <= last; ++place)
        if (const ItemBase* item = equippedItem(place); item && test(*item))
            return true;
    return false;
}

const QuestBase* gameQuest(int32_t index)
{
    return g_gameClient ? g_gameClient->getQuest(index) : nullptr;
}

// A missing quest is not open, so callers may read the quest's fields after this test without
// another null check.
bool isOpenQuest(const QuestBase* quest)
{
    return quest && !quest->failed && !quest->completed;
}

// The world's database entry, null without a world or an entry of its name.
const DatabaseEntry* worldEntry()
{
    // The whole chain before the question mark is the condition, so the database is searched only
    // when the world, the database and a name are all there.
    return g_world && g_database && !g_world->getName().empty() ? g_database->findEntry(g_world->getName()) : nullptr;
}

// A missing variable system reads as false. For a row that wants false, such as NewCharacter, this
// makes the condition true.
bool userVarBool(const char* name)
{
    return g_userVarSystem && g_userVarSystem->getBool(name);
}

int32_t userVarInt(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->getInt(name) : 0;
}

std::string userVarText(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->getString(name) : std::string();
}

bool isMultiplayerSession()
{
    return g_clientSystem && g_clientSystem->isMultiplayerSession();
}

bool isNetworkedServer()
{
    return g_serverSystem && g_serverSystem->isRemoteAllowed();
}

// ---- Row tables ----

// Rows whose covenant-definition flag a vendor target needs.
struct VendorFlagRow
{
    int32_t id;
    bool (CovenantBase::*flag)() const;
    bool needsExpansion;
};
// The flags are pointers to member functions, called on the target's covenant. Only the enhancing
// row sets needsExpansion, so it also fails when the platform reports no expansion, whatever the
// covenant allows.
constexpr VendorFlagRow vendorFlagRows[] = {
    {VendorCanReducePowerLoad, &CovenantBase::canReducePowerLoad, false},
    {VendorCanEnhanceItem, &CovenantBase::canEnhanceItem, true},
    {VendorCanIncreaseDurability, &CovenantBase::canIncreaseDurability, false},
    {VendorCanCustomOrder, &CovenantBase::canCustomOrder, false},
    {VendorCanOrderNewItem, &CovenantBase::canOrderNewItem, false},
    {VendorCanOrderNewGoodsItem, &CovenantBase::canOrderNewGoodsItem, false},
    {VendorCanOrderNewCrew, &CovenantBase::canOrderNewCrew, false},
    {VendorCanOrderBomb, &CovenantBase::canOrderBomb, false},
    {VendorCanHireSpy, &CovenantBase::canHireSpy, false},
    {VendorCanRetrain, &CovenantBase::canRetrain, false},
};

// Rows true while the target's MonsterRarity lies in a range (planets excepted).
struct RarityRow
{
    int32_t id;
    int32_t lowest;
    int32_t highest;
};
// Both ends of a range count, and the comparison relies on the numeric order of the rarities. The
// champion and elite rows run between two named rarities; the others have equal ends and match
// exactly one.
constexpr RarityRow rarityRows[] = {
    {ChampionMonster, MonsterRarity::Common, MonsterRarity::Uncommon},
    {EliteMonster, MonsterRarity::Rare, MonsterRarity::VeryRare},
    {UniqueMonster, MonsterRarity::Unique, MonsterRarity::Unique},
    {LegendMonster, MonsterRarity::Legend, MonsterRarity::Legend},
    {BossMonster, MonsterRarity::Boss, MonsterRarity::Boss},
};

// Rows that test a user variable by name: true while it reads `wanted`.
struct UserVarRow
{
    int32_t id;
    const char* name;
    bool wanted;
};
// The last row is turned round: NewCharacter holds while CharacterLoaded reads false, the others
// while their variable reads true.
constexpr UserVarRow userVarRows[] = {
    {MultiplayerUIPath, "MultiplayerUIPath", true},
    {NewWorldUIPath, "NewWorldUIPath", true},
    {EditorFullLevelMode, "EditorFullLevel", true},
    {FullUseSlots, "fullUseSlots", true},
    {NewCharacter, "CharacterLoaded", false},
};

// Rows that read one of the player's flags.
struct PlayerFlagRow
{
    int32_t id;
    int32_t flag;
};
constexpr PlayerFlagRow playerFlagRows[] = {
    {Hardcore, PlayerFlag::Hardcore},         {SemiHardcore, PlayerFlag::SemiHardcore},
    {Cursed, PlayerFlag::Cursed},             {LonerChallenge, PlayerFlag::Loner},
    {HasTeleportStone, PlayerFlag::TeleportStone},
};

// The game's vendor modes among its item modes.
struct ItemModeRow
{
    int32_t id;
    ItemMode mode;
};
constexpr ItemModeRow itemModeRows[] = {
    {AreGambling, ItemMode::Gambling},
    {AreReducingPowerLoad, ItemMode::ReducePowerLoad},
    {AreEnhancingItem, ItemMode::Enhance},
    {AreIncreasingDurability, ItemMode::IncreaseDurability},
    {AreCustomOrdering, ItemMode::CustomOrder},
};

// Supplies whose price factor above 1 marks them low.
struct SupplyRow
{
    int32_t id;
    float GameClient::*factor;
};
// Pointers to data members, read from the game client on each evaluation. A factor of exactly 1 is
// not low, while 1.2 is.
constexpr SupplyRow supplyRows[] = {
    {FoodSupplyLow, &GameClient::foodSupplyPriceFactor},
    {DrinkSupplyLow, &GameClient::drinkSupplyPriceFactor},
    {ItemSupplyLow, &GameClient::itemSupplyPriceFactor},
};

// The flags of the player's covenant.
struct CovenantFlagRow
{
    int32_t id;
    bool PlayerCovenantClient::*flag;
    bool PlayerCovenantClient::*orFlag;
};
// A null orFlag means the first flag decides alone. evaluateCondition tests it before reading
// through it, because reading through a null member pointer is undefined.
constexpr CovenantFlagRow covenantFlagRows[] = {
    {BeingRaided, &PlayerCovenantClient::beingRaided, nullptr},
    {BeingRaidedOrAttacked, &PlayerCovenantClient::beingRaided, &PlayerCovenantClient::beingAttacked},
    {FriendBeingRaided, &PlayerCovenantClient::friendBeingRaided, nullptr},
    {Raiding, &PlayerCovenantClient::raiding, nullptr},
};

// The pet modes: 0 defensive, 1 aggressive, 2 inactive.
struct PetModeRow
{
    int32_t id;
    int32_t mode;
};
constexpr PetModeRow petModeRows[] = {{AggressivePets, 1}, {DefensivePets, 0}, {InactivePets, 2}};

// The classes named by the class rows.
struct ClassRow
{
    int32_t id;
    const char* className;
};
// The names are turned into class indexes by the game settings on each evaluation, so they must
// match the names the settings know.
constexpr ClassRow classRows[] = {
    {PlayerWarrior, "Warrior"}, {PlayerRogue, "Rogue"}, {PlayerPriest, "Priest"}, {PlayerMage, "Mage"}};

// The difficulties a character may start and the variable that unlocks each otherwise.
struct CanPlayRow
{
    int32_t id;
    int32_t difficulty;
    const char* beatVar;
};
constexpr CanPlayRow canPlayRows[] = {
    {CanPlayChampion, WorldDifficultyLevel::Champion, "ParsedCharacterBeatNormal"},
    {CanPlayElite, WorldDifficultyLevel::Elite, "ParsedCharacterBeatChampion"},
    {CanPlayLegendary, WorldDifficultyLevel::Legendary, "ParsedCharacterBeatElite"},
    {CanPlayUltimate, WorldDifficultyLevel::Ultimate, "ParsedCharacterBeatLegendary"},
};

// The trophy metals, each with the next one up ("" for the highest).
struct TrophyRow
{
    int32_t bestId;
    int32_t scoreId;
    const char* minScoreKey;
    const char* nextMinScoreKey;
};
// Each row serves two ids: bestId judges the profile's record of a world, scoreId the player's
// score in the running one. Only the best rule uses the next metal's key. The score rule looks at
// its own minimum alone, so with minimums of 100, 200 and 300 a score of 250 satisfies both bronze
// and silver.
constexpr TrophyRow trophyRows[] = {
    {BestTrophyBronze, ScoreTrophyBronze, "BronzeTrophyMinScore", "SilverTrophyMinScore"},
    {BestTrophySilver, ScoreTrophySilver, "SilverTrophyMinScore", "GoldTrophyMinScore"},
    {BestTrophyGold, ScoreTrophyGold, "GoldTrophyMinScore", ""},
};

// Win and losing kinds, and the quests that prevent a win.
struct OutcomeRow
{
    int32_t id;
    int32_t kind;
};
constexpr OutcomeRow wonRows[] = {
    {WonGameDiplomatic, GameOutcomeKind::Diplomatic}, {WonGameMilitary, GameOutcomeKind::Military},
    {WonGameEconomic, GameOutcomeKind::Economic},     {WonGameFear, GameOutcomeKind::Fear},
    {WonGameLegend, GameOutcomeKind::Legend},
};
// Compared with the game's losingKind, while the won rows are compared with winKind. A kind
// therefore belongs in the table of the field that can hold it.
constexpr OutcomeRow losingRows[] = {
    {AreLosingDiplomatic, GameOutcomeKind::Diplomatic}, {AreLosingMilitary, GameOutcomeKind::Military},
    {AreLosingEconomic, GameOutcomeKind::Economic},     {AreLosingQuests, GameOutcomeKind::Quests},
};
constexpr OutcomeRow preventedRows[] = {
    {WinGamePreventedDiplomatic, GameOutcomeKind::Diplomatic}, {WinGamePreventedMilitary, GameOutcomeKind::Military},
    {WinGamePreventedEconomic, GameOutcomeKind::Economic},     {WinGamePreventedFear, GameOutcomeKind::Fear},
    {WinGamePreventedLegend, GameOutcomeKind::Legend},
};

// The row of an id in a table; every caller passes an id the table holds.
template <typename Row, size_t N>
const Row& rowOf(const Row (&rows)[N], int32_t id)
{
    // Works for any table whose rows have an id member; the array's length is deduced, so a table
    // can grow without a change here.
    for (const Row& row : rows)
        if (row.id == id)
            return row;
    // Reached only by an id the table lacks, and it keeps the returned reference valid. A case
    // label added without its row would be answered by the first row: a new class id, for
    // instance, would be tested as the Warrior.
    return rows[0];
}

// ---- Rules with logic of their own ----

// The flag rule: the flag number from the widget's user-var value (one less for the previous
// flag), the player's flag while it plays without the global flags, else the user's.
bool testFlag(int32_t flag)
{
    const PlayerClient* player = localPlayer();
    // A player without a game client still answers from its own flags. The global flags answer
    // when there is no player, or when the game sets useGlobalFlags; without a game client they
    // read as not set.
    if (player && !(g_gameClient && g_gameClient->useGlobalFlags))
        return player->isPlayerFlagSet(flag);
    return g_gameClient && g_gameClient->isGlobalPlayerFlagSet(flag);
}

bool playerFlagFromValue(const std::string& value, int32_t less)
{
    if (value.empty())
        return false;
    // With less at 1, the value 5 tests flag 4. The value 0 then gives -1, which the range check
    // turns away, so the first flag has no previous one and reads false. Numbers from
    // PlayerFlag::Count up are turned away as well.
    const int32_t flag = toInt(value) - less;
    if (flag < 0 || flag >= PlayerFlag::Count)
        return false;
    return testFlag(flag);
}

// The challenge rule: the highest challenge flag (1 to 18) set decides the starting level needed.
bool isChallengeReady()
{
    const int32_t level = userVarInt("MonsterStartingLevel");
    // Counting down makes the first flag found the highest one set; the loop returns there and
    // lower flags no longer matter.
    for (int32_t flag = 18; flag >= 1; --flag)
    {
        const PlayerClient* player = localPlayer();
        // The player's own flags answer whenever there is a player. Unlike testFlag, this rule
        // does not look at useGlobalFlags.
        const bool set = player ? player->isPlayerFlagSet(flag) : g_gameClient && g_gameClient->isGlobalPlayerFlagSet(flag);
        if (!set)
            continue;
        // The highest challenge has none after it, so no level makes the player ready.
        if (flag == 18)
            return false;
        if (flag == 17)
            return level >= 100;
        // Flag 1 asks for level 12, flag 2 for 18 and flag 10 for 66, six levels more for each
        // step. The 6 asked for when no flag is set fits the same line at flag 0.
        return level >= 6 * flag + 6;
    }
    return level >= 6;
}

// The trophy rule over the profile's best score of the named world.
bool hasBestTrophy(const TrophyRow& row, const std::string& worldName)
{
    const UserProfile* profile = g_gameClient ? g_gameClient->getProfile() : nullptr;
    const DatabaseEntry* entry = g_database && !worldName.empty() ? g_database->findEntry(worldName) : nullptr;
    if (!profile || !entry)
        return false;
    // The record is looked up by the entry's own name rather than by the text passed in. The next
    // metal's key goes along so that the profile can judge this tier against the one above; for
    // gold it is empty.
    return profile->isAtTrophyTier(profile->findWorldRecord(entry->name()), row.minScoreKey, row.nextMinScoreKey);
}

bool hasScoreTrophy(const TrophyRow& row)
{
    const DatabaseEntry* entry = worldEntry();
    const PlayerClient* player = localPlayer();
    // Reads the player's present score, so the answer can change while the world is played. An
    // AwardTrophy of 0 in the world's entry rules trophies out whatever the score.
    return entry && player && playerStat(*player, CharacterStat::Score) >= entry->getInt(row.minScoreKey) &&
           entry->getInt("AwardTrophy") != 0;
}

// The difficulty named by "WorldDifficultyLevel" (Normal when unknown) and its starting level.
int32_t chosenDifficulty()
{
    const std::string name = userVarText("WorldDifficultyLevel");
    // Case is ignored in the comparison, and the index of the matching name is the difficulty
    // itself, so the name table must keep the order of the difficulty values.
    for (int32_t level = 0; level < WorldDifficultyLevel::Count; ++level)
        if (equalsNoCase(worldDifficultyLevelNames[level], name))
            return level;
    return WorldDifficultyLevel::Normal;
}

int32_t difficultyStart(int32_t difficulty)
{
    // The range check protects the array read below. The 0 given without settings is a start that
    // a character of any level from 0 up meets.
    if (!g_gameSettings || difficulty < 0 || difficulty >= WorldDifficultyLevel::Count)
        return 0;
    return g_gameSettings->difficultyMonsterLevelStart[static_cast<size_t>(difficulty)];
}

bool bestLevelAtLeast25()
{
    if (!g_globalStatistics)
        return false;
    std::string text;
    // Starts at 0, so a lookup that fills in nothing counts as below 25. The text is needed for
    // the call, but only the number is used.
    int value = 0;
    g_globalStatistics->getBestRecordText(StatisticTypeBest, StatisticLevel, nullptr, nullptr, text, value);
    return value >= 25;
}

bool profileHoldsClassWin()
{
    const UserProfile* profile = g_gameClient ? g_gameClient->getProfile() : nullptr;
    if (!profile)
        return false;
    // World and class come from user variables, not from the running world or the local player, so
    // the answer follows the names held there even before a game has started.
    return profile->recordHasWinningClass(profile->findWorldRecord(userVarText("WorldName")),
                                          userVarText("PlayerClass"));
}

bool hasUserAdventureSave()
{
    // A session joined as a client gets no save, while a networked server still does. This is the
    // same test as IsMultiplayerClientOnly.
    if (isMultiplayerSession() && !isNetworkedServer())
        return false;
    const UserProfile* profile = g_gameClient ? g_gameClient->getProfile() : nullptr;
    if (!profile || profile->userName.empty() || !g_fileSystem)
        return false;
    // The file is named after the user, so the earlier check for an empty user name has to come
    // first.
    return g_fileSystem->fileExists(4, FileSystem::buildSafeFileName("chars", profile->userName, "wld"));
}

bool supportsSeveralLanguages()
{
    if (!g_commandSystem)
        return false;
    std::vector<InfoRow> languages;
    g_commandSystem->fillList(languages, "getSupportedLanguages");
    // One language leaves nothing to choose from, so two entries are the least that count.
    return languages.size() >= 2;
}

// Some pair i <= j of the table's covenants has a treaty other than Peace (routes: a route).
bool anyCovenantPair(bool routes)
{
    if (!g_gameClient)
        return false;
    const int32_t count = g_gameClient->getCovenantCount();
    // Starting j at i asks for each pair once and also for a covenant with itself. Three covenants
    // give six questions: 0-0, 0-1, 0-2, 1-1, 1-2 and 2-2. The first hit ends the search.
    for (int32_t i = 0; i < count; ++i)
        for (int32_t j = i; j < count; ++j)
            if (routes ? g_gameClient->getTradeRouteSize(i, j) != 0
                       : g_gameClient->getRelationState(i, j) != CovenantTreaty::Peace)
                return true;
    return false;
}

// The purchase rule in its safe form: the offer lists are built for the covenant's own index, so
// the selected covenant (and the bestiary and text events its change would bring) is never
// touched by a look at the condition.
bool hasPurchaseDesire(const CovenantBase* covenant)
{
    // The cast serves as two tests: it fails for a missing covenant and for one that is not a
    // CovenantClient.
    if (!g_gameClient || !dynamic_cast<const CovenantClient*>(covenant))
        return false;
    std::vector<std::string> offers;
    // The three calls receive the same list, and only whether it is empty at the end matters, not
    // what was offered.
    g_gameClient->listTechnologyKnowledgeOffers(covenant->covenantIndex, offers);
    g_gameClient->listContactOffers(covenant->covenantIndex, offers);
    g_gameClient->listPlanetKnowledgeOffers(covenant->covenantIndex, offers);
    return !offers.empty();
}

bool anyCovenantAtWarWithPlayer()
{
    if (!g_gameClient || !g_gameClient->gameRunning)
        return false;
    const int32_t playerIndex = localCovenantIndex();
    // Each covenant in the table is asked about the player's index, the player's own included, and
    // the first one at war ends the search. Empty table places are passed over.
    for (int32_t i = 0; i < g_gameClient->getCovenantCount(); ++i)
        if (CovenantBase* covenant = g_gameClient->getCovenantClient(i); covenant && covenant->isAtWar(playerIndex, false))
            return true;
    return false;
}

bool questNotice(const PlayerClient* player)
{
    if (!player)
        return false;
    // Tells a player with no quests from one whose quests are merely unfinished. The notice shows
    // for the first and for a completed quest, but not when every held quest is open or failed.
    bool anyValid = false;
    for (int32_t slot = 0; slot < PlayerClient::QuestSlotCount; ++slot)
    {
        if (!player->hasQuestInSlot(slot))
            continue;
        anyValid = true;
        const QuestBase* quest = player->findQuest(player->getQuestIndexInSlot(slot));
        if (quest->completed && !quest->failed)
            return true;
    }
    return !anyValid;
}

bool hasUnacknowledgedQuest(const PlayerClient* player)
{
    if (!player)
        return false;
    for (int32_t slot = 0; slot < PlayerClient::QuestSlotCount; ++slot)
        if (player->hasQuestInSlot(slot))
        {
            const QuestBase* quest = player->findQuest(player->getQuestIndexInSlot(slot));
            // Only a quest given automatically can count, so one without that mark is ignored even
            // when unseen. A single match is enough.
            if (quest->definition->autoGiveToPlayer && !quest->seen)
                return true;
        }
    return false;
}

bool hasLeadershipQuest()
{
    if (!localPlayer() || !g_gameClient)
        return false;
    // Searches the game's quest table rather than the player's slots; the player only has to
    // exist. Failed quests are left out, but a completed one still counts.
    for (int32_t index = 0; index < g_gameClient->getQuestCount(); ++index)
        if (const QuestBase* quest = gameQuest(index); quest && !quest->failed && quest->definition && quest->definition->leadership)
            return true;
    return false;
}

bool hasCompletedLeadershipQuest()
{
    const QuestBase* quest = gameQuest(userVarInt("SelectedQuest"));
    // SelectedQuest is an index into the game's table, not a slot. isValid is asked before the
    // definition is read, and a quest that is both completed and failed does not count.
    return quest && quest->isValid() && quest->definition->leadership && !quest->failed && quest->completed;
}

// The unlock rule: the profile's list, else the global statistics', else the player's.
bool isUnlocked(const std::string& unlock)
{
    const UserProfile* profile = g_gameClient ? g_gameClient->getProfile() : nullptr;
    // A profile that lacks the unlock does not end the search; the statistics and then the player
    // are still asked, and one of the three is enough.
    if (profile && profile->hasUnlock(unlock))
        return true;
    if (g_globalStatistics && g_globalStatistics->hasUnlock(unlock))
        return true;
    const PlayerClient* player = localPlayer();
    return player && player->hasUnlock(unlock);
}

bool isSkillPassive(const UIWidget* parent)
{
    // Only a UISkillSlot parent can lead to a skill. With another kind of parent, an empty slot or
    // a skill without a definition, the answer is false.
    const auto* slot = dynamic_cast<const UISkillSlot*>(parent);
    const SkillBase* skill = slot ? slot->findSkill() : nullptr;
    return skill && skill->definition && skill->definition->getValues().passive;
}

bool isLowMana(const PlayerClient* player)
{
    // The player passed in comes from the client system, so once it is known to exist the system
    // can be read without a check of its own.
    if (!player || !g_clientSystem->getLocalPlayerEntity())
        return false;
    const SkillListBase* skills = player->getSkillList();
    const SkillBase* skill = skills ? skills->findByTreeAndIndex(0, 1) : nullptr;
    if (!skill || !skill->definition)
        return false;
    // Compares the cost of one particular skill at its current level with the power left. A cost
    // of 30 is low mana at 29 power but not at 30.
    return skillPowerCost(*skill->definition, skill->getLevel(), nullptr) > playerStat(*player, CharacterStat::Power);
}

bool isLowHealth(const EntityBase* entity, const CovenantBase* covenant)
{
    // An entity decides alone; the covenant's lifestone is looked at only when there is none. The
    // maximum is checked first to avoid a division by zero, and the doubles keep the fraction that
    // whole numbers would drop. With a maximum of 100, a health of 24 is low and 25 is not.
    if (entity)
        return entity->getMaxHealth() >= 1 &&
               static_cast<double>(entity->getHealth()) / static_cast<double>(entity->getMaxHealth()) < 0.25;
    return covenant && covenant->getLifestoneMaxHealth() >= 1 &&
           static_cast<double>(covenant->getLifestoneHealth()) / static_cast<double>(covenant->getLifestoneMaxHealth()) <
               0.25;
}
}

// Player and game are fetched once and may be null in every case. Each body returns its result
// directly, and labels stacked above a body share it. Two quest bodies call this function again
// with ParentWidgetSelected, which reads only the parent widget, so the recursion ends after one
// step.
bool UIWidget::evaluateCondition(int32_t id) const
{
    const PlayerClient* player = localPlayer();
    GameClient* game = g_gameClient;
    switch (id)
    {
    // ---- Widget and menu state ----
    case ParentWidgetSelected:
    {
        const UIWidget* parent = parentWidget.getAs<UIWidget>();
        return parent && parent->selected;
    }
    case ParentWidgetVisible:
    {
        const UIWidget* parent = parentWidget.getAs<UIWidget>();
        return parent && parent->isShown(false);
    }
    case StatMaxed: return isAtMaximum();
    case BaseStatAtMin: return canChange();
    case SubmenuSelected: return parentMenu && subMenuIndex == parentMenu->selectedSubMenu;
    case AlwaysTrue: return true;
    case ParentSkillIsPassive: return isSkillPassive(parentWidget.getAs<UIWidget>());
    case AnyBagsOpen:
        return g_uiSystem && (g_uiSystem->isMenuShown("bag0") || g_uiSystem->isMenuShown("bag1") ||
                              g_uiSystem->isMenuShown("bag2") || g_uiSystem->isMenuShown("bag3"));

    // ---- User variables ----
    case TextMatchesUserVar:
        // The text is compared without its localization markers and with case counting, whereas
        // UserVarMatchesDefault ignores case. Both stay false until the variable system is set up.
        return userVar.get() && g_userVarSystem && g_userVarSystem->isSetUp() && stripLocMarkers(text) == userVar.getString();
    case UserVarSet: return userVar.get() && userVar.getBool();
    // The exact opposite of UserVarSet, so a widget without a variable counts as not set.
    case UserVarNotSet: return !(userVar.get() && userVar.getBool());
    case UserVarHasValue: return userVar.get() && !userVar.getString().empty();
    case UserVarDeleteVerification: return userVar.get() && equalsNoCase(userVar.getString(), "delete");
    case UserVarMatchesDefault:
        return userVar.get() && g_userVarSystem && g_userVarSystem->isSetUp() &&
               equalsNoCase(userVar.getString(), pendingUserVarValue);
    case ValidDatabaseEntry:
    {
        const std::string entryName = userVar.get() ? userVar.getString() : std::string();
        return g_database && !entryName.empty() && g_database->findEntry(entryName);
    }
    case CanResumeGame: return !userVarText("resumeGameChar").empty();
    case MultiplayerUIPath:
    case NewWorldUIPath:
    case EditorFullLevelMode:
    case FullUseSlots:
    case NewCharacter:
    {
        const UserVarRow& row = rowOf(userVarRows, id);
        return userVarBool(row.name) == row.wanted;
    }

    // ---- The player's character ----
    case AttributePoints: return player && playerStat(*player, CharacterStat::AttributePointsLeft) > 0;
    case SkillPoints: return player && playerStat(*player, CharacterStat::SkillPointsLeft) > 0;
    case LowMana: return isLowMana(player);
    case NearLevelUp:
        // The threshold is nine tenths of the experience needed, rounded up, and must be exceeded.
        // With 105 needed it is 94.5, rounded to 95, so 95 is not yet near and 96 is.
        return player && static_cast<float>(playerStat(*player, CharacterStat::Xp)) >
                             std::ceil(static_cast<float>(0.9 * playerStat(*player, CharacterStat::XpNeeded)));
    case ItemSet1: return player && player->activeItemSet == 0;
    case ItemSet2: return player && player->activeItemSet == 1;
    case NothingEquipped:
        return player && !anyEquipped(player, 0, EquipmentPlaces - 1, [](const ItemBase&) { return true; });
    case PlayerWarrior:
    case PlayerRogue:
    case PlayerPriest:
    case PlayerMage:
        return g_clientSystem && g_gameSettings &&
               g_clientSystem->getLocalPlayerClass() == g_gameSettings->getClassIndexByName(rowOf(classRows, id).className);
    case Hardcore:
    case SemiHardcore:
    case Cursed:
    case LonerChallenge:
    case HasTeleportStone:
        return player && player->isPlayerFlagSet(rowOf(playerFlagRows, id).flag);
    case CanResurrect:
        // A hardcore player is refused outright, a semi-hardcore one needs base vitality left, and
        // for the rest neither limit applies.
        return player && !player->isHardcoreMode() &&
               (!player->isSemiHardcore() || playerStat(*player, CharacterStat::BaseVitality) > 0);
    case LivesLeft:
        // Lives are counted only when the settings limit them. Otherwise the condition holds even
        // without a player.
        if (g_gameSettings && g_gameSettings->limitedLives)
            return player && playerStat(*player, CharacterStat::Lives) >= 1;
        return true;
    case ItemAlmostBroken:
        return anyEquipped(player, 0, EquipmentPlaces - 1,
                           [](const ItemBase& item) { return item.isBadlyDamaged() && item.isBreakable(); });
    case ItemBroken:
        return anyEquipped(player, 0, EquipmentPlaces - 1, [](const ItemBase& item) { return item.isBroken(); });
    case CrewUnhappy:
        return anyEquipped(player, 0, EquipmentPlaces - 1, [](const ItemBase& item) { return item.isCrewUnhappy(); });
    case CrewLeft:
        return anyEquipped(player, 0, EquipmentPlaces - 1, [](const ItemBase& item) { return item.isCrewLeaving(); });
    case StayStill: return player && player->isStayingStill();
    // One range covers the weapons only while the places from Heavy1 to Light10 are numbered in a
    // single run.
    case WeaponEquipped:
        // The weapon places are the heavy, medium and light hard points.
        return anyEquipped(player, EquipedLocation::Heavy1, EquipedLocation::Light10, [](const ItemBase&) { return true; });
    case AggressivePets:
    case DefensivePets:
    case InactivePets:
        // The mode alone is not enough: without a pet all three mode conditions are false.
        return player && player->petMode == rowOf(petModeRows, id).mode && player->countPets() > 0;
    case HavePets: return player && player->countPets() > 0;
    case NotEnoughPowerLoad:
        return player && playerStat(*player, CharacterStat::PowerLoad) > playerStat(*player, CharacterStat::MaxPowerLoad);
    case AlmostNotEnoughPowerLoad:
        // Stays true once the limit itself is passed, so it can hold together with
        // NotEnoughPowerLoad. With a maximum of 100, a load of 90 is false, 91 is true and 120 is
        // true for both.
        return player && static_cast<double>(playerStat(*player, CharacterStat::PowerLoad)) >
                             0.9 * static_cast<double>(playerStat(*player, CharacterStat::MaxPowerLoad));
    // Only a player in an escape pod prevents saving; having no player does not.
    case CanSave: return !(player && player->isPlayerFlagSet(PlayerFlag::InEscapePod));
    case IsSpecifiedClass:
    {
        // A player exists only with a client system, so testing the player also guards the call on
        // the system.
        const EntityBase* entity = player ? g_clientSystem->getLocalPlayerEntity() : nullptr;
        const CharacterClass* characterClass = entity ? entity->getCharacterClass() : nullptr;
        return characterClass && equalsNoCase(characterClass->getEntryName(), conditionText);
    }
    case PlayerFlagSet: return playerFlagFromValue(pendingUserVarValue, 0);
    case PreviousPlayerFlagSet: return playerFlagFromValue(pendingUserVarValue, 1);
    case ReadyChallenge: return isChallengeReady();

    // ---- The widget's entity ----
    case EntityValid: return resolveEntity() != nullptr;
    case EntityDead:
    {
        const EntityBase* entity = resolveEntity();
        return entity && entity->isDead();
    }
    case EntityHasHealth:
    {
        const EntityBase* entity = resolveEntity();
        return entity && entity->getMaxHealth() > 0;
    }
    case EntityHasPower:
    {
        // maxPower is read from EntityClient, so an entity of another class gives null here and
        // the condition is false.
        const auto* entity = dynamic_cast<const EntityClient*>(resolveEntity());
        return entity && entity->maxPower > 0;
    }
    case ValidTimedEvent:
    {
        const auto* entity = dynamic_cast<const EntityClient*>(resolveEntity());
        return entity && entity->timedAction != TimedAction::None;
    }
    case HaveCovenant:
    {
        const EntityBase* entity = resolveEntity();
        return entity && entity->getCovenantIndex() != -1;
    }
    case LowHealth:
    {
        const EntityBase* entity = resolveEntity();
        return isLowHealth(entity, entity ? nullptr : resolveCovenant(true));
    }
    case ClientValid: return g_clientSystem && g_clientSystem->getSessionEntityNumber(entityIndex) != -1;
    case MultiplayerClientValid:
        // isMultiplayerSession is false without a client system, so the second half may use the
        // pointer unchecked. The order of the two tests matters.
        return isMultiplayerSession() && g_clientSystem->getSessionEntityNumber(entityIndex) != -1;

    // ---- The target ----
    case ChampionMonster:
    case EliteMonster:
    case UniqueMonster:
    case LegendMonster:
    case BossMonster:
    {
        const EntityClient* target = targetEntity();
        const RarityRow& row = rowOf(rarityRows, id);
        // Planets are ruled out before the rarity is compared, so a planet never counts as a
        // monster of rank, whatever its monsterRarity holds.
        return target && !target->isPlanet() && target->monsterRarity >= row.lowest && target->monsterRarity <= row.highest;
    }
    case NormalVendor:
    {
        const EntityClient* target = targetEntity();
        return target && target->isVendor() && !target->isGuardVendor() && !target->isGambler();
    }
    case VendorCanRepairItems:
    {
        const EntityClient* target = targetEntity();
        return target && target->isVendor() && target->archetype && target->archetype->canRepairItems;
    }
    case VendorCanGamble:
    {
        const EntityClient* target = targetEntity();
        const CovenantBase* covenant = target ? targetCovenant(*target) : nullptr;
        // A vendor qualifies in either of two ways: by being a gambler itself or through its
        // covenant's permission. A gambler therefore passes even without a covenant.
        return target && target->isVendor() && (target->isGambler() || (covenant && covenant->canGamble()));
    }
    case VendorCanReducePowerLoad:
    case VendorCanEnhanceItem:
    case VendorCanIncreaseDurability:
    case VendorCanCustomOrder:
    case VendorCanOrderNewItem:
    case VendorCanOrderNewGoodsItem:
    case VendorCanOrderNewCrew:
    case VendorCanOrderBomb:
    case VendorCanHireSpy:
    case VendorCanRetrain:
    {
        const VendorFlagRow& row = rowOf(vendorFlagRows, id);
        const EntityClient* target = targetEntity();
        // The covenant is left null for a target that is no vendor, so the single null check below
        // covers a missing target, a non-vendor and a missing covenant.
        const CovenantBase* covenant = target && target->isVendor() ? targetCovenant(*target) : nullptr;
        if (!covenant || !(covenant->*row.flag)())
            return false;
        return !row.needsExpansion || (g_platform && g_platform->expansionPresent());
    }
    case VendorHasRepairDiscount:
    {
        const EntityClient* target = targetEntity();
        if (!target || !target->isVendor() || !target->archetype || !target->archetype->canRepairItems)
            return false;
        const CovenantBase* covenant = targetCovenant(*target);
        // Without a covenant the factor is taken as 1, which is no discount. A factor of 0.9 is
        // one.
        return (covenant ? covenant->getRepairCostMult() : 1.0f) < 1.0f;
    }
    case GuardVendor:
    {
        const EntityClient* target = targetEntity();
        return target && target->isGuardVendor();
    }
    case Gambler:
    {
        const EntityClient* target = targetEntity();
        return target && target->isGambler();
    }
    case TutorialQuest:
    {
        const EntityClient* target = targetEntity();
        return target && target->offersNewQuest() && target->getNpcType() == NpcType::Tutor;
    }
    case IsWarmaster:
    {
        const EntityClient* target = targetEntity();
        return target && target->getNpcType() == NpcType::Warmaster;
    }
    case CanFight:
    {
        const EntityClient* target = targetEntity();
        // A target without an archetype is taken as able to fight. Only an archetype that says
        // otherwise makes this false, and HasInventory follows the same pattern.
        return target && (!target->archetype || target->archetype->canBeHurt);
    }
    case HasInventory:
    {
        const EntityClient* target = targetEntity();
        return target && (!target->archetype || target->archetype->attachmentsAllowed);
    }
    case HasQuestAnswer0:
    case HasQuestAnswer1:
    case HasQuestAnswer2:
    case HasQuestAnswer3:
    {
        const EntityClient* target = targetEntity();
        // The answer number is the distance from the first id, so the four ids must stay
        // consecutive: HasQuestAnswer2 asks for answer 2.
        return target && !target->getQuestAnswer(id - HasQuestAnswer0).empty();
    }
    case PotentialRecruit:
    {
        const PlayerCovenantClient* own = localCovenant();
        return own && own->isPotentialRecruit(targetEntity());
    }

    // ---- The game's vendor modes ----
    case AreGambling:
    case AreReducingPowerLoad:
    case AreEnhancingItem:
    case AreIncreasingDurability:
    case AreCustomOrdering:
        return game && game->isItemMode(rowOf(itemModeRows, id).mode);

    // ---- Covenants and diplomacy ----
    case AtWar: return anyCovenantAtWarWithPlayer();
    case AtWarWithCovenant:
    {
        CovenantBase* selectedOne = game ? game->getCovenantClient(game->selectedCovenant) : nullptr;
        return selectedOne && selectedOne->isAtWar(localCovenantIndex(), false);
    }
    case OutstandingDiplomacyRequest:
    {
        const PlayerCovenantClient* own = localCovenant();
        return own && own->findDiplomacyRequest() != -1;
    }
    case OutstandingCovenantStatement:
    {
        const PlayerCovenantClient* own = localCovenant();
        return own && own->findCovenantStatement() != -1;
    }
    case BeingRaided:
    case BeingRaidedOrAttacked:
    case FriendBeingRaided:
    case Raiding:
    {
        const PlayerCovenantClient* own = localCovenant();
        const CovenantFlagRow& row = rowOf(covenantFlagRows, id);
        return own && (own->*row.flag || (row.orFlag && own->*row.orFlag));
    }
    case ImportantCovenant:
    {
        CovenantBase* covenant = resolveCovenant(true);
        PlayerCovenantClient* own = localCovenant();
        if (!covenant || !own)
            return false;
        // The player's own covenant always counts. For another one the treaty is read from both
        // sides, and war on either side is enough.
        return covenant->covenantIndex == own->covenantIndex || isWarTreaty(own->getTreaty(covenant->covenantIndex)) ||
               isWarTreaty(covenant->getTreaty(own->covenantIndex));
    }
    case AliveKnownAiCovenant:
    {
        const CovenantBase* covenant = resolveCovenant(true);
        const PlayerCovenantClient* own = localCovenant();
        // Knowledge is asked of the other covenant: it has to know the player's, not the other way
        // round.
        return covenant && own && covenant->covenantIndex != own->covenantIndex && !covenant->eliminated &&
               covenant->knowsCovenant(own->covenantIndex);
    }
    case CovenantValid: return resolveCovenant(true) != nullptr;
    case AreIgnoringCovenant:
    {
        const CovenantBase* covenant = resolveCovenant(true);
        const PlayerCovenantClient* own = localCovenant();
        return covenant && own && own->isIgnoringCovenant(covenant->covenantIndex);
    }
    case AlliedWithCovenant:
    {
        CovenantBase* covenant = resolveCovenant(true);
        const PlayerCovenantClient* own = localCovenant();
        // The alliance is read from the other covenant's treaty with the player's, not from the
        // player's own record.
        return covenant && own && covenant->getTreaty(own->covenantIndex) == CovenantTreaty::Alliance;
    }
    // With rel_simplify off the condition always holds. With it on, it holds only when some pair
    // has a treaty to show, and the next condition does the same for trade routes.
    case ShowTreaties: return !userVarBool("rel_simplify") || anyCovenantPair(false);
    case ShowTradeRoutes: return !userVarBool("rel_simplify") || anyCovenantPair(true);
    case HasPurchaseDesire: return hasPurchaseDesire(resolveCovenant(false));

    // ---- Quests ----
    case QuestNotice: return questNotice(player);
    case HasQuestAvailable:
    {
        // When the widget has a covenant, that covenant answers alone, even with no. The target is
        // asked only when there is none.
        if (const auto* covenant = dynamic_cast<const CovenantClient*>(resolveCovenant(false)))
            return covenant->hasNewQuest();
        const EntityClient* target = targetEntity();
        return target && target->offersNewQuest();
    }
    case HasQuestAvailableInSystem:
    {
        const auto* covenant = dynamic_cast<const CovenantClient*>(resolveCovenant(false));
        return player && covenant && covenant->hasNewQuestInLevel(player->getPosition().zone);
    }
    case HasSolvedQuest:
    {
        if (const auto* covenant = dynamic_cast<const CovenantClient*>(resolveCovenant(false)))
            return covenant->hasQuestToTurnIn();
        // Without a covenant this falls back to the widget's own entity, whereas HasQuestAvailable
        // falls back to the target.
        const auto* entity = dynamic_cast<const EntityClient*>(resolveEntity());
        return entity && entity->hasSolvedQuest();
    }
    case ValidQuest0:
    case ValidQuest1:
    case ValidQuest2:
    case ValidQuest3:
    case ValidQuest4:
    case ValidQuest5:
    case ValidQuest6:
    case ValidQuest7:
    case ValidQuest8:
    case ValidQuest9:
        // The distance from the first id is the slot, so ValidQuest3 asks for slot 3. The ten ids
        // must stay consecutive, and so must those of the Invalid group below.
        return player && player->hasQuestInSlot(id - ValidQuest0);
    case InvalidQuest0:
    case InvalidQuest1:
    case InvalidQuest2:
    case InvalidQuest3:
    case InvalidQuest4:
    case InvalidQuest5:
    case InvalidQuest6:
    case InvalidQuest7:
    case InvalidQuest8:
    case InvalidQuest9:
        // Negates the whole test, so without a player every slot counts as invalid.
        return !(player && player->hasQuestInSlot(id - InvalidQuest0));
    case ValidSelectedQuest:
    case FailedSelectedQuest:
    case CompletedSelectedQuest:
    case NeedItemFromSelectedQuest:
    case CanSearchForEnemyFromSelectedQuest:
    {
        if (!evaluateCondition(ParentWidgetSelected) || !player)
            return false;
        // The variable holds a slot number here. CanSkipSelectedQuest reads the same variable as a
        // quest index, so widgets using the two need different values in it.
        const int32_t slot = userVar.get() ? userVar.getInt() : -1;
        if (!player->hasQuestInSlot(slot))
            return false;
        const int32_t questIndex = player->getQuestIndexInSlot(slot);
        // Two records of one quest: the player's tells whether it was failed or completed, the
        // game's tells its kind and whether it is still open. Either may be missing, so each case
        // checks the one it reads.
        const QuestBase* held = player->findQuest(questIndex);
        const QuestBase* quest = gameQuest(questIndex);
        switch (id)
        {
        case FailedSelectedQuest: return held && held->failed;
        case CompletedSelectedQuest: return held && !held->failed && held->completed;
        case NeedItemFromSelectedQuest: return isOpenQuest(quest) && quest->questType == QuestType::NeededItem;
        case CanSearchForEnemyFromSelectedQuest:
            return isOpenQuest(quest) && quest->definition && quest->definition->canSearchForEnemy;
        // Left for ValidSelectedQuest: coming this far already means that the parent is selected
        // and the slot holds a quest.
        default: return true;
        }
    }
    case CanSkipSelectedPlayerQuest:
        return evaluateCondition(ParentWidgetSelected) && player &&
               player->canSkipQuest(player->getQuestIndexInSlot(userVar.get() ? userVar.getInt() : -1));
    case CanSkipSelectedQuest:
    {
        if (!player)
            return false;
        const int32_t questIndex = userVar.get() ? userVar.getInt() : -1;
        // A quest that already sits in one of the player's slots is answered with false here;
        // CanSkipSelectedPlayerQuest is the condition that judges held quests.
        for (int32_t slot = 0; slot < PlayerClient::QuestSlotCount; ++slot)
            if (player->hasQuestInSlot(slot) && player->getQuestIndexInSlot(slot) == questIndex)
                return false;
        return player->canSkipQuest(questIndex);
    }
    case TownBeingAttacked:
        return game && game->hasQuestOfKinds({QuestType::TownAttack, QuestType::Assassin, QuestType::RenegadeAttack,
                                              QuestType::MonsterScout});
    case TownBeingSieged: return game && game->hasQuestOfKinds({QuestType::Siege});
    case TimedQuest: return player && player->findShortestTimeQuest();
    case TimedLeadershipQuest: return game && game->findShortestTimeLeadershipQuest();
    case HaveAnyUnacknowledgedQuests: return hasUnacknowledgedQuest(player);
    case HasLeadershipQuestAvailable: return game && game->countLeadershipQuests(true, false, true) > 0;
    case HasLeadershipQuest: return hasLeadershipQuest();
    case HasCompletedLeadershipQuest: return hasCompletedLeadershipQuest();
    case WinGamePreventedDiplomatic:
    case WinGamePreventedMilitary:
    case WinGamePreventedEconomic:
    case WinGamePreventedFear:
    case WinGamePreventedLegend:
        return game && game->hasQuestPreventingWin(rowOf(preventedRows, id).kind);

    // ---- Trade between players ----
    case OutstandingTradeRequest: return player && player->requestingPlayer != -1;
    case TradeFinalized: return player && player->isTradeFinalized();
    case TradeFinalizedOtherSide: return player && player->isTradeFinalizedByPartner();
    case HasTradeWait: return player && player->tradeConfirmDelay > 0.0f;
    case RequestingTrade: return player && player->requestingTrade;

    // ---- The outcome of the game ----
    case WonGame: return game && game->isGameWon();
    case LostGame: return game && game->isGameLost();
    case WonGameDiplomatic:
    case WonGameMilitary:
    case WonGameEconomic:
    case WonGameFear:
    case WonGameLegend:
        // A matching kind alone does not count; the game must also be won or be waiting in
        // confirmWin. AreLosing with a kind works alike, with losing or lost as the second test.
        return game && game->winKind == rowOf(wonRows, id).kind && (game->confirmWin || game->isGameWon());
    case ConfirmWin: return game && game->confirmWin;
    // Holds without a game too, since only a lost game prevents the return.
    case CanReturnToGame: return !(game && game->isGameLost());
    case AreLosing: return game && game->losing;
    case AreLosingDiplomatic:
    case AreLosingMilitary:
    case AreLosingEconomic:
    case AreLosingQuests:
        return game && game->losingKind == rowOf(losingRows, id).kind && (game->losing || game->isGameLost());

    // ---- Profile, front end and world ----
    case UserPoints: return game && game->getProfile() && game->getProfile()->getValue(96) > 0;
    case UserLoaded: return game && game->getProfile();
    case CanPlayChampion:
    case CanPlayElite:
    case CanPlayLegendary:
    case CanPlayUltimate:
    {
        const CanPlayRow& row = rowOf(canPlayRows, id);
        // Either way in is enough: the character's level reaching the difficulty's start, or the
        // row's variable being set. With a start of 40, level 40 passes without the variable.
        return userVarInt("ParsedCharacterLevel") >= difficultyStart(row.difficulty) || userVarBool(row.beatVar);
    }
    case BelowDifficultyMinLevel:
    case OutOfDifficultyRange:
    {
        int32_t level = toInt(text);
        // A text that reads as 0 is taken as level 1 before both comparisons.
        if (level == 0)
            level = 1;
        const int32_t difficulty = chosenDifficulty();
        const int32_t start = difficultyStart(difficulty);
        if (id == BelowDifficultyMinLevel)
            return level < start;
        // The range is the starting level and the one above it. With a start of 20, levels 20 and
        // 21 are inside while 19 and 22 are out; Ultimate4 has no upper end.
        return level < start || (difficulty != WorldDifficultyLevel::Ultimate4 && level > start + 1);
    }
    case UltimateDifficulty: return chosenDifficulty() == WorldDifficultyLevel::Ultimate;
    case CanPlayHardcore:
    case CanPlayCursed:
    case CanPlayLonerChallenge:
        return bestLevelAtLeast25();
    case Unlocked: return isUnlocked(unlockName);
    case BestTrophyBronze:
    case BestTrophySilver:
    case BestTrophyGold:
    {
        // The widget's condition text goes before its variable. With neither, the name is empty
        // and hasBestTrophy answers false.
        const std::string worldName = !conditionText.empty() ? conditionText : userVar.get() ? userVar.getString() : "";
        // rowOf matches on a member called id, which trophy rows lack because they carry two, so
        // the best and score groups each search their own column.
        for (const TrophyRow& row : trophyRows)
            if (row.bestId == id)
                return hasBestTrophy(row, worldName);
        return false;
    }
    case ScoreTrophyBronze:
    case ScoreTrophySilver:
    case ScoreTrophyGold:
        for (const TrophyRow& row : trophyRows)
            if (row.scoreId == id)
                return hasScoreTrophy(row);
        return false;
    case ClassWonAdventure: return profileHoldsClassWin();
    case TutorialRecommended:
    {
        const UserProfile* profile = game ? game->getProfile() : nullptr;
        // Either unlock is enough to stop the recommendation. Without a profile nothing is
        // recommended.
        return profile && !profile->hasUnlock("TutorialCompleted") && !profile->hasUnlock("Adventure2");
    }
    case NewBeastiaryUnlocked:
    {
        const UserProfile* profile = game ? game->getProfile() : nullptr;
        return profile && profile->getNewUnlocksText().find("BeastiaryEntryUnlock") != std::string::npos;
    }
    case NewAwardUnlocked:
    {
        const UserProfile* profile = game ? game->getProfile() : nullptr;
        // A new super secret also counts as a new award, so this holds whenever
        // NewSuperSecretUnlocked does.
        return profile && (profile->hasNewUnlockContaining("Award") || profile->hasNewUnlockContaining("SuperSecret"));
    }
    case NewSuperSecretUnlocked:
    {
        const UserProfile* profile = game ? game->getProfile() : nullptr;
        return profile && profile->hasNewUnlockContaining("SuperSecret");
    }
    case SpecificUnlockUnlocked:
    {
        const UserProfile* profile = game ? game->getProfile() : nullptr;
        return profile && profile->hasNewUnlock(unlockName);
    }
    // Asks for the multiplier at a default TimeSpan; a world that gives no more than 1 there
    // counts as untimed.
    case AdventureTimed: return g_world && g_world->timeScoreMultiplier(TimeSpan()) > 1.0f;
    case HaveUserAdventureSave: return hasUserAdventureSave();
    case HasStoryVoice:
    {
        const DatabaseEntry* entry = worldEntry();
        return entry && !entry->getString("VoiceFile").empty();
    }
    case HasWorldName:
    {
        const DatabaseEntry* entry = worldEntry();
        return entry && !entry->getString("Name").empty();
    }
    case FoodSupplyLow:
    case DrinkSupplyLow:
    case ItemSupplyLow:
        return game && game->*(rowOf(supplyRows, id).factor) > 1.0f;

    // ---- Maps and display ----
    case MiniMapOn: return g_miniMapServices && g_miniMapServices->isShown();
    case GateMapOn: return player && player->getActionCode() == GateMapAction;
    case IsGalaxyMap:
        // Either source is enough: the world map's galaxy view or the player's gate map action.
        // GateMapOn looks at the second alone.
        return (g_worldMapServices && g_worldMapServices->isGalaxyView()) ||
               (player && player->getActionCode() == GateMapAction);
    case ExtraTextEvents: return g_graphicsSystem && g_graphicsSystem->getTextEventScrollOffset() > 0;
    case ShowingItems:
    case ShowingLootText:
        return g_uiSystem && g_uiSystem->areItemLabelsShown();
    // Judged by the position of the view, not of the player, so the answer can change when only
    // the view moves.
    case OutOfStarSystem: return g_gameSettings && g_clientSystem && g_gameSettings->isOutOfLevel(g_clientSystem->getViewPosition());

    // ---- Platform, session and servers ----
    case IsWindows: return g_platform && g_platform->isWindows();
    case IsMac: return g_platform && g_platform->isMac();
    case IsLinux: return g_platform && g_platform->isLinux();
    case MultiLanguageSupport: return supportsSeveralLanguages();
    // Covers both sides of a networked game. A server that also plays in the session satisfies
    // this, IsMultiplayerServer and IsMultiplayerClient, but not IsMultiplayerClientOnly, which is
    // kept for those who merely joined.
    case IsMultiplayer: return isMultiplayerSession() || isNetworkedServer();
    case IsMultiplayerServer: return isNetworkedServer();
    case IsServer: return g_serverSystem && g_serverSystem->isRunning();
    case IsMultiplayerClient: return isMultiplayerSession();
    case IsMultiplayerClientOnly: return isMultiplayerSession() && !isNetworkedServer();
    case CanGetMoreInternetServers: return g_masterServerClient && g_masterServerClient->canRequestServerList();
    case CanSearchForServer: return g_masterServerClient && g_masterServerClient->canSearch();
    // Without a master server client this is false, so an absent list is not reported as an empty
    // one.
    case NoServersFound: return g_masterServerClient && g_masterServerClient->isListEmpty();

    // None, CovenantPoints and ids outside the table.
    default: return false;
    }
}
