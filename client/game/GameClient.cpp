/*
 * Holds the client's mirror of the running game, with tables of entities, covenants and quests
 * beside the outcome marks, clock and settings. registerCommands creates the one instance behind
 * g_gameClient, loads its settings and fonts and then registers the commands; shutdown deletes it.
 * Between games the instance stays: reset empties the per-game state, and resetForNewWorld also
 * restarts the camera, message filters and menus. readBaselines decodes the server's records into
 * one reference message per kind, which getBaseline hands out. The remaining queries address the
 * tables by index and answer a bad index with null, -1 or 0.
 */
#include "client/game/GameClient.h"

#include "client/objects/CovenantClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/Database.h"
#include "core/Log.h"
#include "core/ResourceSystem.h"
#include "core/BitStream.h"
#include "core/ColorSystem.h"
#include "core/LogSystem.h"
#include "core/UserVarSystem.h"
#include "core/CommandSystem.h"
#include "core/PeerText.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/GameSettingsTexts.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/render/RendererServices.h"
#include "graphics/sound/SoundServices.h"
#include "model/CovenantBase.h"
#include "model/NetObjectKind.h"
#include "model/QuestBase.h"
#include "net/ClientSystem.h"
#include "net/transport/GameMessages.h"
#include "ui/framework/UIServices.h"

#include <algorithm>
#include <cstdio>

// Null before registerCommands and again after shutdown, so code that can run outside that span
// has to test it.
GameClient* g_gameClient = nullptr;

namespace
{
// findShortestTimeLeadershipQuest reads the quest's definition on the strength of this test alone,
// so isValid must stay part of it.
bool isOpen(const QuestBase& quest)
{
    return quest.isValid() && !quest.failed && !quest.completed;
}

PlayerClient* clientLocalPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

// The fonts of every font type stay loaded while the client game lives: the precached resources
// hold them, so texts in any font draw without waiting for a load.
void holdFonts(std::vector<ResourceHandle>& held)
{
    if (!g_resourceSystem || !g_gameSettings)
        return;
    for (int32_t type = 0; type < FontType::Count; ++type)
    {
        const std::string& name = g_gameSettings->getFontName(type);
        if (name.empty())
            continue;
        ResourceHandle handle;
        g_resourceSystem->request(name, handle);
        if (handle.isSet())
            held.push_back(std::move(handle));
    }
}

// The per-covenant message filters name the covenants of one world: a new world starts them clear.
void clearCovenantMessageFilters()
{
    if (!g_userVarSystem)
        return;
    // The longest name, ui_textImportantRace31, has 22 characters, so 40 leave room for the
    // terminator and for larger numbers. The loops write 64 variables, two for each of 32 covenant
    // indices.
    char name[40];
    for (const char* pattern : {"ui_textImportantRace%d", "ui_textIgnoreRace%d"})
        for (int32_t covenant = 0; covenant < 32; ++covenant)
        {
            std::snprintf(name, sizeof(name), pattern, covenant);
            g_userVarSystem->setString(name, "0");
        }
}

}

GameClient::GameClient()
{
    // Every slot exists from the start and is null until filled. An entity's number is its index
    // here, and the table's size is the upper bound the other methods check against.
    entities.resize(entityTableSize);
}

GameClient::~GameClient() = default;

EntityClient* GameClient::getEntityClient(int32_t number) const
{
    return number >= 0 && number < static_cast<int32_t>(entities.size()) ? entities[static_cast<size_t>(number)].get()
                                                                          : nullptr;
}

void GameClient::registerCommands()
{
    // A second call leaves the running client game and its commands as they are.
    if (g_gameClient)
        return;
    g_gameClient = new GameClient();
    g_gameClient->loadSettings();
    // The fonts join the precache list that loadSettings has filled, so both are held until the
    // client game is deleted.
    holdFonts(g_gameClient->precachedResources);
    registerCommandSet();
    registerLevelCallbacks();
    g_gameClient->createUnlocks();
}

// Only the given mode changes; others that are on stay on. Switching a mode on ends a drag in
// progress, switching one off does not touch it.
void GameClient::setItemMode(ItemMode mode, bool on)
{
    itemModes[static_cast<size_t>(mode)] = on;
    if (on && g_uiServices)
        g_uiServices->endDrag();
}

void GameClient::playSettingSound(const char* key) const
{
    if (g_soundServices && g_gameSettings)
        g_soundServices->playAtLocalPlayer(g_gameSettings->getSettingText(key));
}

void GameClient::shutdown()
{
    // While the destructor runs, g_gameClient still points at the object being destroyed. Without
    // a client game the delete does nothing.
    delete g_gameClient;
    g_gameClient = nullptr;
}

// Null means there is no reference for this kind, either because the kind is out of range or
// because its record was empty. The message stays owned by the table and is gone after the next
// readBaselines.
DeltaMessage* GameClient::getBaseline(int32_t kind)
{
    if (kind < 0 || kind >= static_cast<int32_t>(baselines.size()))
        return nullptr;
    return baselines[static_cast<size_t>(kind)].get();
}

// The profile's name wins, then the local player's, then the PlayerName variable. Each source is
// passed over when it is missing or empty, and the last may itself give an empty name.
std::string GameClient::getUserName() const
{
    if (profile && !profile->userName.empty())
        return profile->userName;
    if (const PlayerClient* player = clientLocalPlayer(); player && !player->getName().empty())
        return player->getName();
    return g_userVarSystem ? g_userVarSystem->getString("PlayerName") : std::string();
}

// Works in two passes. The first only copies the records out of the stream, so a bad length leaves
// the earlier baselines untouched. The second replaces the table and decodes; if it returns false,
// the kinds before the failing one are already filled.
bool GameClient::readBaselines(BitStream& stream)
{
    std::vector<BitStream> records(NetObjectKind::Count);
    for (BitStream& record : records)
    {
        const int32_t bits = stream.readInt(32);
        // Each record is its length in bits as a 32-bit number, followed by that many bits. The
        // length is checked against what is left in the stream before the copy loop relies on it.
        if (stream.hasFailed() || bits < 0 || !stream.fitsRemaining(bits, 1))
        {
            stream.markFailed();
            return false;
        }
        record.setBitPacked(true);
        // Copies at most 32 bits at a time: a record of 70 bits goes over as 32, 32 and 6.
        for (int32_t left = bits; left > 0; left -= 32)
        {
            const int32_t chunk = left < 32 ? left : 32;
            record.writeBits(stream.readBits(chunk, false), chunk);
        }
    }
    if (stream.hasFailed())
        return false;
    baselineRecords = std::move(records);
    // The old messages go before the first record is read, so a record that looks up an earlier
    // kind finds the new baseline and not one of the previous set.
    baselines.clear();
    baselines.resize(NetObjectKind::Count);
    // Each record is read as the server wrote it, a whole message without a reference, in kind
    // order (a world record's covenants are coded against the covenant baseline of that moment).
    for (int32_t kind = 0; kind < NetObjectKind::Count; ++kind)
    {
        BitStream& record = baselineRecords[static_cast<size_t>(kind)];
        // An empty record leaves its slot null, and getBaseline then returns null for that kind.
        if (record.getBitCount() == 0)
            continue;
        record.rewind();
        record.beginMessageRead(nullptr, false);
        // The result is kept and not acted on at once, because the record has to leave message
        // mode and give up its message on failure too.
        const bool read = readBaselineRecord(kind, record);
        record.setMessageMode(false);
        std::unique_ptr<DeltaMessage> message = record.takeMessage();
        if (!read || record.hasFailed() || !message || message->isCorrupt())
            return false;
        baselines[static_cast<size_t>(kind)] = std::move(message);
    }
    return true;
}

// The same object serves game after game, so a new per-game field needs its line here. The
// profile, settings, sounds, precached resources, baselines and spare entities are left alone.
void GameClient::reset()
{
    gameRunning = false;
    levelStarted = false;
    firstStateSeen = false;
    gameTime = TimeSpan();
    clockStep = 1.0f;
    visibilityDirty = false;
    // The client's own entities (4000 and above) outlive a game; the server's mirrors do not.
    for (int32_t number = 0; number < mirroredEntityCount && number < static_cast<int32_t>(entities.size()); ++number)
        entities[static_cast<size_t>(number)].reset();
    scratchEntity.reset();
    hourOfDay = 0.0f;
    dayOfYear = 0;
    defeatHolds = false;
    lossCountdown = 0.0f;
    winKind = GameOutcomeKind::None;
    losingKind = GameOutcomeKind::None;
    confirmWin = false;
    confirmWinShown = false;
    alliedVictoryShown = false;
    ambientLightScale = 1.0f;
    lightLevel = 1.0f;
    ambientColor = {1.0f, 1.0f, 1.0f};
    ambientTransition = 0.0f;
    winProgress = {};
    winBonusDefinitions = {-1, -1};
    expansionBonusDefinitions = {-1, -1, -1, -1};
    expansionBonusesEarned = {};
    townNpcTypes.clear();
    townNpcNames.clear();
    levelCovenantMasks.clear();
    // Count is one past the last kind, so it equals no kind that can have been read.
    lastKindRead = NetObjectKind::Count;
    // This destroys the covenants and quests, so a pointer obtained from getCovenantClient or
    // getQuest must not be kept across a reset.
    covenants.clear();
    quests.clear();
    knownWorldModifiers.clear();
    gameWon = false;
    gameLost = false;
    endOfGameChangePending = false;
    // Set directly and not through setSelectedCovenant, so the local player's onCovenantSelected
    // is not called.
    selectedCovenant = -1;
    uiSelectedIndex = -1;
    // The end screens, the shake and the step's timers start afresh with the next game.
    endScreenHold = false;
    endScreenShown = false;
    loseScreenShown = false;
    shakeStrength = 0.0f;
    shakeDecay = 0.0f;
    announceTimer = {};
    townAttackTimer = {};
    autoSaveTimer = {};
    autoSavedInPause = false;
    // The service modes and the level's base sound of the last game.
    itemModes = {};
    currentBaseSoundName.clear();
}

void GameClient::resetForNewWorld()
{
    reset();
    // The camera starts afresh, without the old world's shake. The sector map rebuilds its
    // explored image when the new world's first level starts (startLevel).
    if (g_rendererServices)
        g_rendererServices->resetCamera();
    clearCovenantMessageFilters();
    if (g_uiServices)
    {
        // The order matters: closing after showing would close the game menus as well.
        g_uiServices->closeAllMenus();
        g_uiServices->showGameMenus();
    }
}

// Writes into the caller's string and returns a reference to that same string, so the result lives
// only as long as the caller's variable.
std::string& GameClient::getCovenantName(std::string& text, int32_t covenantIndex)
{
    const CovenantBase* covenant = getCovenantClient(covenantIndex);
    // A computer covenant is named by its definition's own text, a token of our content that is
    // translated; any other name is a peer's text and is shown as it stands.
    if (!covenant || covenant->name.empty() || covenant->name == covenant->getDefinitionName())
        text = coloredCovenantName(covenant);
    else
        text = makeColorCode(covenant->getColor()) + inertPeerText(covenant->name) + makeColorCode(static_cast<int32_t>(ColorType::Pop));
    return text;
}

// The server applies world modifiers; the client's ambient objects are the server's.
void GameClient::applyWorldModifiers(const DatabaseEntry*, int32_t, float&) {}

// Example: a strongest power of 300 against 100 gives 3, or 2 with a cap of 2. A cap of 0 or less
// means no cap. The result is 1 when either covenant is missing, when this one is itself the
// strongest, or when its power is not above 0, which also keeps the division from a zero.
float GameClient::getLeaderStrengthRatio(int32_t covenantIndex)
{
    // The strongest covenant the player knows against this one, capped by the setting.
    const CovenantBase* covenant = getCovenantClient(covenantIndex);
    // With no known covenant the listed index is -1, for which the lookup returns null.
    const CovenantBase* strongest = getCovenantClient(getListedCovenant(0));
    if (!covenant || !strongest || covenant == strongest)
        return 1.0f;
    const int32_t own = covenant->getPower();
    if (own <= 0)
        return 1.0f;
    const float ratio = static_cast<float>(strongest->getPower()) / static_cast<float>(own);
    return maxCovenantPowerQuestRewardMult > 0.0f ? std::min(ratio, maxCovenantPowerQuestRewardMult) : ratio;
}

// Takes the lowest free slot of the client's own range and returns its number, or -1 when all are
// taken. The slot stays occupied until releaseFakeEntity is called with that number.
int32_t GameClient::createFakeEntity()
{
    for (int32_t number = firstFakeEntity; number < static_cast<int32_t>(entities.size()); ++number)
    {
        std::unique_ptr<EntityClient>& slot = entities[static_cast<size_t>(number)];
        if (slot)
            continue;
        // Released entities are used again before a new one is allocated.
        if (spareEntities.empty())
            slot = std::make_unique<EntityClient>();
        else
        {
            slot = std::move(spareEntities.back());
            spareEntities.pop_back();
        }
        // Needed for both paths: a spare still carries the number of the slot it had before.
        slot->entityNumber = number;
        return number;
    }
    return -1;
}

void GameClient::releaseFakeEntity(int32_t index)
{
    // Numbers below firstFakeEntity are refused, so this cannot take away an entity outside the
    // client's own range. A second release of the same number finds the slot empty and does
    // nothing.
    if (index < firstFakeEntity || index >= static_cast<int32_t>(entities.size()))
        return;
    std::unique_ptr<EntityClient>& slot = entities[static_cast<size_t>(index)];
    if (!slot)
        return;
    // A spare starts afresh: the next client-side model sets its own model and place.
    slot->releaseModelHandle();
    slot->setEntry(nullptr);
    // The move leaves the slot null, which is what createFakeEntity looks for.
    spareEntities.push_back(std::move(slot));
}

namespace
{
// The sounds of the "GameSystem" entry, in the order of GameClient::sounds; the thruster loops
// and the achievement sound follow under fixed names.
constexpr const char* soundKeys[] = {
    "SoundNameItemPickup",     "SoundNameItemRepair",    "SoundNameQuestComplete",     "SoundNameQuestFailed",
    "SoundNameMessageAlert",   "SoundNameChatAlert",     "SoundNameInvalidAction",     "SoundNameLostEffect",
    "SoundNameBuyItem",        "SoundNameSellItem",      "SoundNameUseSlot",           "SoundNameSkillIncrease",
    "SoundNameAttributeIncrease", "SoundNameWonGame",    "SoundNameLostGame",          "SoundNameTownAttackWarning",
};
constexpr const char* fixedSounds[] = {
    "Sounds/Ship/Thrusters_loop.wav",
    "Sounds/Ship/Thrusters_loop.snd",
    "Sounds/achievementUnlocked.ogg",
};
// 16 keys and 3 fixed names must make up SoundCount, since loadSettings fills the table by running
// through both lists. A sound added on one side alone stops the build.
static_assert(std::size(soundKeys) + std::size(fixedSounds) == GameClient::SoundCount);

void requestResource(const std::string& name, ResourceHandle& handle)
{
    // Released first, so an empty name or a missing resource system leaves the handle unset and
    // not on its former resource.
    handle.release();
    if (!name.empty() && g_resourceSystem)
        g_resourceSystem->request(name, handle);
}
}

void GameClient::loadSettings()
{
    const DatabaseEntry* settings = g_database ? g_database->findEntry("GameSystem") : nullptr;
    if (!settings)
    {
        // Without its settings the game runs silent.
        if (g_database)
            logPrint(LogError, "GameSystem database entry not found!\n");
        return;
    }
    // One index runs through both loops: the keys fill places 0 to 15 and the fixed names 16 to
    // 18. The thruster loops are thus at SoundCount - 3 and SoundCount - 2, which holds only while
    // they stay ahead of the achievement sound at the end of fixedSounds.
    size_t next = 0;
    for (const char* key : soundKeys)
        requestResource(settings->getString(key), sounds[next++]);
    for (const char* name : fixedSounds)
        requestResource(name, sounds[next++]);
    // The thruster loops are the local player's movement sounds.
    playerMovementSounds[0] = sounds[SoundCount - 3];
    playerMovementSounds[1] = sounds[SoundCount - 2];
    themeMusicName = settings->getString("ThemeMusicName");
    musicFadeTime = settings->getFloat("MusicFadeTime", 0.0f);
    // The default of 0 switches the cap in getLeaderStrengthRatio off.
    maxCovenantPowerQuestRewardMult = settings->getFloat("MaxCovenantPowerQuestRewardMult", 0.0f);
    std::vector<std::string> names;
    settings->getStringList("precache", names, true, false);
    for (const std::string& name : names)
    {
        ResourceHandle handle;
        requestResource(name, handle);
        // Only a handle that was set is kept; holding it in the list is what keeps the resource
        // requested.
        if (handle.isSet())
            precachedResources.push_back(std::move(handle));
    }
}

// ---------------------------------------------------------------------------------------------
// Covenants

CovenantBase* GameClient::getCovenantClient(int32_t index)
{
    return index >= 0 && index < getCovenantCount() ? covenants[static_cast<size_t>(index)].get() : nullptr;
}

// Creation only appends: with three covenants in the table the new one gets index 3. This keeps
// covenantIndex equal to the place in the vector, by which the lookups find it. A full table gives
// null.
CovenantBase* GameClient::getCovenantClient(bool create, int32_t index)
{
    if (CovenantBase* found = getCovenantClient(index))
        return found;
    if (!create || getCovenantCount() >= CovenantBase::MaxCovenants)
        return nullptr;
    auto covenant = std::make_unique<CovenantClient>();
    covenant->covenantIndex = getCovenantCount();
    covenants.push_back(std::move(covenant));
    return covenants.back().get();
}

CovenantBase* GameClient::getLastCovenantClient()
{
    // With an empty table this asks for index -1 and gets null.
    return getCovenantClient(getCovenantCount() - 1);
}

// The argument is a rank and the result a covenant index. If covenants 0, 1 and 2 are all listed
// with powers 50, 90 and 90, the order is 1, 2, 0, so rank 0 gives 1 and rank 3 gives -1. The list
// is built and sorted anew on each call, so ranks can shift whenever powers do.
int32_t GameClient::getListedCovenant(int32_t n)
{
    const int32_t playerCovenant = g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
    std::vector<const CovenantBase*> listed;
    for (const std::unique_ptr<CovenantBase>& covenant : covenants)
        if (covenant && !covenant->eliminated && covenant->knowsCovenant(playerCovenant))
            listed.push_back(covenant.get());
    // The strongest first; equal power keeps the table's order.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const CovenantBase* a, const CovenantBase* b) { return a->getPower() > b->getPower(); });
    if (n < 0 || n >= static_cast<int32_t>(listed.size()))
        return -1;
    return listed[static_cast<size_t>(n)]->covenantIndex;
}

std::string GameClient::getColoredShortName(int32_t index)
{
    return coloredCovenantShortName(getCovenantClient(index));
}

// Covenant i is asked about j, and only its side is read. Both indices are checked, and a bad one
// gives 0.
int32_t GameClient::getRelationState(int32_t i, int32_t j)
{
    CovenantBase* covenant = getCovenantClient(i);
    return covenant && j >= 0 && j < getCovenantCount() ? covenant->getTreaty(j) : 0;
}

int32_t GameClient::getTradeRouteSize(int32_t i, int32_t j)
{
    CovenantBase* covenant = getCovenantClient(i);
    return covenant && j >= 0 && j < getCovenantCount() ? covenant->getTradeRoute(j) : 0;
}

// Eliminated covenants count here, while getListedCovenant leaves them out, so this number can be
// larger than the number of ranks.
int32_t GameClient::countKnownCovenants()
{
    const int32_t player = g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
    int32_t known = 0;
    for (int32_t i = 0; i < getCovenantCount(); ++i)
    {
        const CovenantBase* covenant = getCovenantClient(i);
        if (covenant && player >= 0 && covenant->knowsCovenant(player))
            ++known;
    }
    return known;
}

// The player's own side is left out, since only the others' feelings are shown. Between two other
// covenants at 40 and 60 the result is 50; if a is the player, only b's value counts. A side
// without a record adds 0.
float GameClient::getShownRelation(int32_t a, int32_t b)
{
    const int32_t player = g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
    if (a == player && b == player)
        return 0.5f;
    // Only existing records are read: getRelation would make a missing one (at 50), and drawing
    // the screen must not change the mirror.
    const auto toward = [this](int32_t from, int32_t to) {
        CovenantBase* covenant = getCovenantClient(from);
        return covenant && to >= 0 && to < covenant->getRelationCount() ? covenant->getRelation(to) : 0.0f;
    };
    float sum = 0.0f;
    if (a != player)
        sum += toward(a, b);
    if (b != player)
        sum += toward(b, a);
    // Halved only when both sides were added; with the player on one side the sum is already the
    // single value.
    return a != player && b != player ? sum / 2.0f : sum;
}

void GameClient::setSelectedCovenant(int32_t index)
{
    // Choosing the same covenant again stops here, so the player is told only of a change. The new
    // index is stored before the call, so a handler that reads selectedCovenant sees it.
    if (index == selectedCovenant)
        return;
    selectedCovenant = index;
    if (PlayerClient* player = clientLocalPlayer())
        player->onCovenantSelected(index);
}

void GameClient::listTechnologyKnowledgeOffers(int32_t, std::vector<std::string>&) {}
void GameClient::listContactOffers(int32_t, std::vector<std::string>&) {}
void GameClient::listPlanetKnowledgeOffers(int32_t, std::vector<std::string>&) {}


// ---------------------------------------------------------------------------------------------
// Quests

QuestBase* GameClient::getQuest(int32_t index) const
{
    return index >= 0 && index < getQuestCount() ? quests[static_cast<size_t>(index)].get() : nullptr;
}

bool GameClient::hasQuestOfKinds(std::initializer_list<int32_t> questTypes, bool skipQuiet) const
{
    for (const std::unique_ptr<QuestBase>& quest : quests)
    {
        // A completed quest is passed over only if it has not also failed: a failed one still
        // counts as present, completed or not. Quests with waveFlag never count, and quiet ones
        // only when skipQuiet is false.
        if (!quest || !quest->definition || (quest->completed && !quest->failed) || quest->waveFlag ||
            (skipQuiet && quest->definition->quiet))
            continue;
        if (std::find(questTypes.begin(), questTypes.end(), quest->questType) != questTypes.end())
            return true;
    }
    return false;
}

// The parameter hides the member of the same name: the question is about the kind passed in, not
// the outcome stored in the client game.
bool GameClient::hasQuestPreventingWin(int32_t winKind) const
{
    return std::any_of(quests.begin(), quests.end(), [&](const std::unique_ptr<QuestBase>& quest) {
        return quest && isOpen(*quest) && quest->preventsWin(winKind);
    });
}

const QuestBase* GameClient::findShortestTimeLeadershipQuest() const
{
    const QuestBase* shortest = nullptr;
    // Means nothing until a first quest is found, which is why the comparison below tests shortest
    // first.
    float least = 0.0f;
    for (const std::unique_ptr<QuestBase>& quest : quests)
    {
        // A maxTime of 0 or less marks a quest without a time limit, which has no time left to
        // compare.
        if (!quest || !isOpen(*quest) || !quest->definition->leadership || quest->definition->maxTime <= 0.0f)
            continue;
        const float left = quest->getTimeLeft(gameTime);
        // The strict comparison keeps the earlier quest on a tie: of 30, 12 and 12 left, the
        // second is returned.
        if (!shortest || left < least)
        {
            shortest = quest.get();
            least = left;
        }
    }
    return shortest;
}

// Returns the first match in the caller's order, not the lowest index. Indices outside the quest
// table are passed over, because getQuest gives null for them.
int32_t GameClient::findSolvedQuest(const std::vector<int32_t>& questIndices) const
{
    for (const int32_t index : questIndices)
        if (const QuestBase* quest = getQuest(index); quest && quest->isValid() && quest->completed && !quest->failed)
            return index;
    return -1;
}

// Each flag that is true narrows the count. With all three false every leadership quest that has
// not failed is counted, completed ones included. Without a local player the result is 0 whatever
// the flags.
int32_t GameClient::countLeadershipQuests(bool notHeld, bool notCompleted, bool notPreventingWin) const
{
    const PlayerClient* player = clientLocalPlayer();
    if (!player)
        return 0;
    int32_t count = 0;
    for (int32_t index = 0; index < getQuestCount(); ++index)
    {
        const QuestBase* quest = getQuest(index);
        if (!quest || quest->failed || !quest->definition || !quest->definition->leadership)
            continue;
        const QuestDefinition& definition = *quest->definition;
        // One of the five win kinds is enough to leave the quest out.
        if (notPreventingWin && (definition.preventsWinDiplomatic || definition.preventsWinMilitary ||
                                 definition.preventsWinEconomic || definition.preventsWinFear ||
                                 definition.preventsWinLegend))
            continue;
        if (notCompleted && quest->completed)
            continue;
        // Quests the player holds are found by their index in this table, so the loop needs the
        // index and not just the quest.
        if (notHeld && player->findQuest(index))
            continue;
        ++count;
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// World modifiers

int32_t GameClient::getKnownWorldModifier(int32_t n) const
{
    return n >= 0 && n < getKnownWorldModifierCount() ? knownWorldModifiers[static_cast<size_t>(n)].entryId : -1;
}

int32_t GameClient::getKnownWorldModifierLevel(int32_t n) const
{
    // The same n addresses the same record as in getKnownWorldModifier, so the two results belong
    // together; -1 stands for an n outside the list.
    return n >= 0 && n < getKnownWorldModifierCount() ? knownWorldModifiers[static_cast<size_t>(n)].level : -1;
}
