// The client's mirror of the game: its creation with its commands, the HUD message list, the
// opening-screen flag, and the state the interface reads (the covenant and quest tables, the
// outcome of the game, the vendor modes, the profile). It answers shared code's questions as a
// GameBase on the client side. One object while the client game exists (g_gameClient).
// Main thread only.
//
// The server's messages do not fill the mirror yet: its tables stay empty and its flags clear
// until they do, so every question below has the answer of a game that holds nothing.
#pragma once

#include "client/game/ClientWeather.h"
#include "client/game/UnlockClient.h"
#include "client/game/UserProfile.h"
#include "client/objects/PlayerCovenantClient.h"
#include "definitions/TradeOffer.h"
#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "core/ResourceHandle.h"
#include "core/TimeSpan.h"
#include "core/WorldPosition.h"
#include "model/GameBase.h"
#include "model/PlayerFlags.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BitStream;
struct InfoRow;
class CovenantBase;
class MessageFieldReader;
class EntityBase;
class EntityClient;
class ItemBase;
class QuestBase;
class RecruitBase;
class RenderedEntity;

// The client's item modes: a click on an item slot repairs, pays, gambles ... instead of picking
// the item up. Each is switched by the console command of its name with an on/off argument.
enum class ItemMode : int32_t
{
    Repair, PayCrew, Gambling, ReducePowerLoad, Enhance, IncreaseDurability, CustomOrder,
    Count
};

// The kinds of win and loss the game reports (CharacterFunStat values).
namespace GameOutcomeKind
{
enum Value : int32_t
{
    None = 0,
    Diplomatic = 38,
    Military = 39,
    Economic = 40,
    Fear = 41,
    Legend = 42,
    Quests = 43,
};
}

// One world modifier the game knows: its database entry id and its level (-1 for every level).
struct KnownWorldModifier
{
    int32_t entryId = -1;
    int32_t level = -1;
};

// A countdown the client shows or waits on: running while active, never below 0.
struct DisplayTimer
{
    bool active = false;
    float remaining = 0.0f;
    float duration = 0.0f;
    void start(float seconds)
    {
        active = true;
        remaining = seconds;
        duration = seconds;
    }
    void countDown(float seconds)
    {
        if (active)
            remaining = remaining > seconds ? remaining - seconds : 0.0f;
    }
    bool hasRunOut() const { return active && remaining <= 0.0f; }
};

// One entry of a covenant ranking: the covenant index and its score.
struct CovenantRank
{
    int32_t covenant = 0;
    int32_t score = 0;
};

class GameClient : public GameBase
{
public:
    GameClient();
    virtual ~GameClient();

    // Start-up: creates the client game (once: a second call changes nothing), loads its
    // settings and registers its command set (GameClientCommands.cpp): the commands, list
    // functions, validators and user variables counted below and the "EntityClient" listener type.
    static void registerCommands();
    static constexpr int32_t CommandCount = 163;
    static constexpr int32_t ListFunctionCount = 49;
    static constexpr int32_t VerifyFunctionCount = 3;
    static constexpr int32_t UserVariableCount = 86;
    // Program shutdown: tears the client game down and deletes it.
    static void shutdown();

    // Adds a line to the HUD's message list (with the message sound unless silent).
    virtual void addMessageLine(const std::string& text, bool silent);

    // ---- The session's part (the client system calls these) ----
    // The name a Join carries: the user profile's, else the local player's when it has one, else
    // the user variable PlayerName.
    std::string getUserName() const;
    // The seventeen baseline records of a JoinResponse, each its bit count and its bits, each
    // decoded by its kind's reader into the baseline the server's blocks are delta-coded against.
    // False for a damaged block.
    bool readBaselines(BitStream& stream);
    // The game's part of a ServerData after the session block: the world, the removed entities
    // and the entity updates, each read as the server writes it (what has no mirror yet is
    // decoded and dropped). False, the stream failed, for a damaged block.
    virtual bool receiveGameState(MessageFieldReader& reader);
    // A baseline record of a kind, read by that kind's reader into a passing object (the world's
    // into this game); false, the stream failed, for a damaged one.
    bool readBaselineRecord(int32_t kind, BitStream& stream);
    // The readers of the game's part of a ServerData (GameClientState.cpp), one per block, each
    // applying what it reads to the mirrors: the world block, the removal notices and one entity
    // update (its number and NetObjectKind read by the caller). False, the stream failed, for a
    // damaged block (a count beyond its limit is logged).
    bool readGameState(BitStream& stream);
    void readRemovedEntities(const std::vector<int32_t>& numbers);
    bool readEntityUpdate(int32_t number, int32_t kind, BitStream& stream);
    // The first world state of a game starts the level.
    void startLevel();
    // The sector map rebuilds its explored-area image when the World's first level asks for it.
    void refreshSectorMap();
    // The registrations of registerCommands.
    static void registerCommandSet();
    // Between games: the game state goes; a new world: reset, camera reset, all menus closed and
    // the in-game menus shown.
    virtual void reset();
    virtual void resetForNewWorld();
    // The client game's steps: a fixed step of the frame (with the frame's seconds), and the
    // frame while paused.
    virtual void update(float step, float frameSeconds);
    virtual void updateWhilePaused(float frameSeconds);
    // The game's own reason to stand still (a cut scene, a tutorial step); none yet.
    virtual bool isPausedByGame() const { return isLoseScreenUp(); }
    // The local player's shared stash (chars/global.sav, GameClientStash.cpp); false when
    // nothing was written or read.
    virtual bool saveSharedStash();
    virtual bool loadSharedStash();

    // Shared code's questions, answered from the client's mirrors. A covenant's name is its
    // coloured name; a name a player gave it is shown as typed, never read as mark-up.
    DeltaMessage* getBaseline(int32_t kind) override;
    std::string& getCovenantName(std::string& text, int32_t covenantIndex) override;
    void applyWorldModifiers(const DatabaseEntry* ambientObject, int32_t level, float& chance) override;
    float getLeaderStrengthRatio(int32_t covenantIndex) override;
    void loadSettings() override;
    int32_t getDifficulty() const override { return difficulty; }

    // The wind the detail models sway in (the world state's direction, no gust) and the weather
    // intensity of the local player's level (0 without a player or outside the levels)
    // (GameClientWeather.cpp).
    virtual void getWind(float& x, float& y, float& gust) const;
    virtual float getWeatherIntensity() const;
    // That intensity times the world state's weather scale: what weather particles emit by and
    // what the light is darkened by.
    virtual float getWeatherParticleScale() const { return getEffectiveWeatherIntensity(); }
    // The line-of-sight brightness of a position, 0 to 1, from the client's visibility field (its
    // soft edge; GameClientVisibility.cpp).
    virtual float getVisibility(const WorldPosition& position) const;
    // Whether the player sees the cell of a position now (fog of war): isPositionVisible.
    virtual bool isCellVisible(const WorldPosition& position) const;
    // Whether the player choosing a teleport destination can jump to a level: its jump gate is
    // activated and a covenant is present there, or the player is bound to it (GameClientMap.cpp).
    virtual bool isLevelShownOnMap(int32_t level) const;
    // The map texture of an entity covering a level tile (a planet colours the map under it);
    // none when no such entity stands there (GameClientMap.cpp).
    virtual ResourceHandle getEntityMapTextureAt(int32_t level, int32_t column, int32_t row) const;
    // What the maps ask of the levels: the price of a jump to a level, the hint that tells how its
    // jump gate is activated (appended), whether a known open quest lies there, the quests there
    // as lines behind the indent, and whether a covenant allied to the player's is present there.
    virtual int32_t jumpPrice(int32_t level) const;
    virtual void appendJumpGateActivationHint(int32_t level, std::string& text) const;
    virtual bool hasQuestInLevel(int32_t level) const;
    virtual std::string getQuestsInLevelText(int32_t level, const std::string& indent) const;
    virtual bool hasAlliedPresence(int32_t level) const;
    // The mirror of the server's entity of a number (0 to 3999); null while the slot is empty (as
    // every slot is until the table is mirrored).
    static constexpr int32_t mirroredEntityCount = 4000;
    virtual EntityClient* getEntityClient(int32_t number) const;

    // ---- The covenant table; the player's covenant is the last ----
    int32_t getCovenantCount() const { return static_cast<int32_t>(covenants.size()); }
    // The covenant at an index (never created here); null outside the table.
    virtual CovenantBase* getCovenantClient(int32_t index);
    // The same; with create set, an index outside the table appends a new covenant mirror at the
    // table's end (its index the table's size, whatever was asked: the world block's reader asks
    // for the next index in order).
    CovenantBase* getCovenantClient(bool create, int32_t index);
    // The one with the highest index (the player's); null for an empty table.
    virtual CovenantBase* getLastCovenantClient();
    // The covenant index of the n-th entry of the power ranking that the player's covenant knows
    // and that is not destroyed; -1 past its end.
    virtual int32_t getListedCovenant(int32_t n);
    // The covenant's short name between its colour code and "^c145"; "" outside the table.
    std::string getColoredShortName(int32_t index);
    // Treaty of covenant i with j (0 for an unknown index), and the size of their trade route.
    int32_t getRelationState(int32_t i, int32_t j);
    int32_t getTradeRouteSize(int32_t i, int32_t j);
    // The covenants the player's covenant knows, itself included: those that know it.
    int32_t countKnownCovenants();
    // How covenants a and b regard each other as the relations screen shows it: each one's
    // relation toward the other, leaving out the player's covenant's own, averaged when both
    // count; 0.5 for the player's covenant with itself. A missing record counts 0.
    float getShownRelation(int32_t a, int32_t b);
    // The covenant selected on the covenant screens; a change is told to the local player.
    void setSelectedCovenant(int32_t index);
    // The offers of a kind that the player could make to the covenant at an index, appended; the
    // trade screen's lists, none while no trade is mirrored.
    virtual void listTechnologyKnowledgeOffers(int32_t covenantIndex, std::vector<std::string>& out);
    virtual void listContactOffers(int32_t covenantIndex, std::vector<std::string>& out);
    virtual void listPlanetKnowledgeOffers(int32_t covenantIndex, std::vector<std::string>& out);
    // The text coloured by the covenants present on a level; the text as it is until the
    // client mirrors where covenants stand.
    virtual std::string colorByCovenants(const std::string& text, int32_t level);

    // ---- The quest table, by quest index ----
    int32_t getQuestCount() const { return static_cast<int32_t>(quests.size()); }
    QuestBase* getQuest(int32_t index) const;
    // A quest with a definition, not completed without having failed, whose attack waves are
    // not over, of one of the QuestTypes; with skipQuiet a quest whose definition is Quiet does not
    // count.
    bool hasQuestOfKinds(std::initializer_list<int32_t> questTypes, bool skipQuiet = false) const;
    // A valid open quest whose definition prevents that kind of win (GameOutcomeKind).
    bool hasQuestPreventingWin(int32_t winKind) const;
    // The valid open Leadership quest with MaxTime above 0 and the least time left; null when none.
    const QuestBase* findShortestTimeLeadershipQuest() const;
    // The first of the quest indices that names a valid quest completed without failing (the
    // solved quest of an entity's or a covenant's list); -1 when none.
    int32_t findSolvedQuest(const std::vector<int32_t>& questIndices) const;
    // Unfailed Leadership quests, with the filters asked: not held by the local player, not
    // completed, not preventing a win. 0 without a local player.
    int32_t countLeadershipQuests(bool notHeld, bool notCompleted, bool notPreventingWin) const;

    // ---- Quest texts for the quest slots and the interface (GameClientQuestHelpers.cpp) ----
    // The title of a valid quest of the table as seen from the view position (inList as the
    // quest title takes it); "" for an index outside the table or a quest that is not valid.
    std::string getQuestTitle(int32_t questIndex, bool inList) const;
    // The description of a valid quest for the local player's level at the game clock; "" without
    // a local player or for an index outside the table or a quest that is not valid.
    std::string getQuestDescription(int32_t questIndex) const;
    // The covenant of the table with the most kills (the first of equals); null for an empty table.
    const CovenantBase* findLeadingKillCovenant() const;

    // ---- The outcome of the game ----
    // The counts the victory and defeat screens show (GameClientTextSources.cpp): the destroyed
    // covenants of the table but the player's; the covenants not destroyed other than the one at
    // playerCovenant (with knownOnly, only those that know it); and those of them allied to it
    // (0 for an index outside the table).
    int32_t countDestroyedCovenants(int32_t playerCovenant) const;
    int32_t countAliveCovenants(int32_t playerCovenant, bool knownOnly) const;
    int32_t countAllies(int32_t playerCovenant) const;
    // The first of the power ranking that getListedCovenant lists (the strongest covenant not
    // destroyed that knows the player's, the first of equals), found in one walk; -1 for none.
    int32_t getLeadingListedCovenant() const;
    // A game runs, the won (lost) flag is set and no end-of-game change is pending.
    bool isGameWon() const { return gameRunning && gameWon && !endOfGameChangePending; }
    bool isGameLost() const { return gameRunning && gameLost && !endOfGameChangePending; }
    // A bit of the user's flag set kept by the game; false outside 0..82.
    bool isGlobalPlayerFlagSet(int32_t bit) const
    {
        return bit >= 0 && bit < static_cast<int32_t>(globalPlayerFlags.size()) && globalPlayerFlags.test(bit);
    }

    // ---- The world's modifiers the game knows ----
    int32_t getKnownWorldModifierCount() const { return static_cast<int32_t>(knownWorldModifiers.size()); }
    int32_t getKnownWorldModifier(int32_t n) const;
    int32_t getKnownWorldModifierLevel(int32_t n) const;

    // The user's profile; null when none is loaded.
    UserProfile* getProfile() const { return profile.get(); }

    // The item modes (ItemMode); switching one on ends a drag.
    bool isItemMode(ItemMode mode) const { return itemModes[static_cast<size_t>(mode)]; }
    void setItemMode(ItemMode mode, bool on);
    // The sound a "GameSystem" setting names ("SoundNameItemPickup", "SoundNameSkillIncrease"),
    // played at the local player.
    void playSettingSound(const char* key) const;
    // What the slots ask of the client's quests and crew, neutral until they are mirrored: whether
    // an active NeededItem quest asks for the item, the crew member the player targets, and the
    // preview character's skill raise (its points spent locally, then "updateFakePlayer").
    virtual bool isItemNeededByQuest(const ItemBase* item) const;
    // Whether the entity is where such a quest delivers the item, and the quest's line for the
    // item's tooltip built from the token, for a player in the zone.
    virtual bool isNeededItemTarget(const ItemBase* item, const EntityBase* entity) const;
    virtual void appendNeededItemText(const ItemBase* item, const std::string& token, int32_t zone,
                                      std::string& text) const;
    virtual RecruitBase* getTargetRecruit() { return nullptr; }
    // The remembered text of a monster type with its info value (its level shown with the flag);
    // "" until the client remembers monsters.
    virtual std::string getSavedMonsterText(int32_t type, int32_t info, bool withLevel) const;
    virtual void raisePreviewSkill(int32_t tree, int32_t place);
    // The entity table: 0 to 3999 mirror the server's entities, 4000 to 4099 are the fake entities
    // that carry client-side models (model particles). createFakeEntity makes a client entity in
    // the first empty fake slot and gives its index, -1 when all are used (as they are until the
    // table is full); releaseFakeEntity gives the one at an index of 4000 or more back to the spare
    // entities that the next one is taken from.
    static constexpr int32_t firstFakeEntity = 4000;
    static constexpr int32_t entityTableSize = 4100;
    virtual int32_t createFakeEntity();
    virtual void releaseFakeEntity(int32_t index);
    // The client entity attached to an entity at one of its tags (its parent entity number and
    // parent tag); null for none.
    virtual RenderedEntity* findAttachedEntity(const RenderedEntity* entity, int32_t tag);

    // Set while the opening screen's world runs behind the main menu.
    bool openingScreen = false;
    // The front end's background game runs (saving, the pause text and variable are suppressed
    // and LAN answers are let in).
    bool backgroundGame = false;
    // The two game-state flags: a game state was received, and the first is still pending.
    bool gameStateReceived = false;
    bool firstStatePending = false;
    // The index the UI selected, sent with ClientInput in place of a target for action code 31.
    int32_t uiSelectedIndex = -1;
    // Set while a game runs on the client: the renderer draws the 3-D scene only then.
    bool gameRunning = false;
    // The covenants' difficulty of the game the client plays (CovenantDifficultyLevel).
    int32_t difficulty = 1;
    // The front end shows its character selection.
    bool characterSelection = false;
    // An item that can be thrown or filled was used from a slot: the next click aims it, and
    // Escape ends the mode.
    bool throwItemMode = false;
    bool fillItemMode = false;
    // The group and place of the item being thrown or filled.
    int32_t throwGroup = 0;
    int32_t throwPlace = -1;
    int32_t fillGroup = 0;
    int32_t fillPlace = -1;
    // The covenant the player selected on the covenant screens, -1 for none.
    int32_t selectedCovenant = -1;
    // The calendar day of the game's year, 0 to 359 (freezing weather before day 90).
    int32_t dayOfYear = 0;
    // The player's line of sight does not darken the scene.
    bool lineOfSightDisabled = false;
    // The local player's two looping movement sounds; sound scales them by
    // s_volumePlayerMovement. None until the client game requests them.
    std::array<ResourceHandle, 2> playerMovementSounds;
    // By ItemMode.
    std::array<bool, static_cast<size_t>(ItemMode::Count)> itemModes{};

    // ---- The mirror of the server's world (GameClientState.cpp) ----
    // The entity table by entity number: 0 to 3999 mirror the server's entities, 4000 to 4099
    // hold the client's own. An update the server sends for a number outside 0..3999 is read into
    // the scratch mirror and dropped: the server never touches the client's own entities.
    std::vector<std::unique_ptr<EntityClient>> entities;
    std::unique_ptr<EntityClient> scratchEntity;
    std::vector<std::unique_ptr<EntityClient>> spareEntities; // given back by releaseFakeEntity
    // Game seconds between the last two world states; 1 when the clock stood or jumped.
    float clockStep = 1.0f;
    // The first world state of the game was applied to a started level; one was seen.
    bool levelStarted = false;
    bool firstStateSeen = false;
    // The NetObjectKind of the last entity update read; NetObjectKind::Count when none.
    int32_t lastKindRead = 17;
    float hourOfDay = 0.0f;
    bool defeatHolds = false;     // the world block's third flag
    float lossCountdown = 0.0f;   // the world block's float
    // The covenant definition indices of the win bonuses (keep alive, destroy; with the expansion
    // data the alliance and war pairs and whether they were earned).
    std::array<int32_t, 2> winBonusDefinitions{-1, -1};
    std::array<int32_t, 4> expansionBonusDefinitions{-1, -1, -1, -1};
    std::array<bool, 2> expansionBonusesEarned{};
    std::vector<int32_t> townNpcTypes;
    std::vector<std::string> townNpcNames;
    // The weather at the local player (intensity, wind x and y) and the lights of the world.
    std::array<float, 3> weatherValues{};
    float ambientLightScale = 1.0f;
    float lightLevel = 1.0f;
    // The scene's ambient light as it stands (white at reset) and the zone's transition seconds
    // it last moved with (GameClientUpdate.cpp).
    Color ambientColor{1.0f, 1.0f, 1.0f};
    float ambientTransition = 0.0f;
    void updateAmbientLight(float frameSeconds);
    std::array<float, 3> winProgress{}; // economic, fear, legend
    bool alliedVictoryShown = false;
    // Per level, bit i: covenant i holds a planet there.
    std::vector<int32_t> levelCovenantMasks;
    // The "GameSystem" settings of the client: the sounds (the sixteen SoundName keys, then the
    // two thruster loops and the achievement sound), the theme music and its fade, and the
    // precached resources that stay loaded while the client game lives.
    static constexpr int32_t SoundCount = 19;
    std::array<ResourceHandle, SoundCount> sounds;
    std::string themeMusicName;
    float musicFadeTime = 0.0f;
    float maxCovenantPowerQuestRewardMult = 0.0f;
    std::vector<ResourceHandle> precachedResources;

    // The mirrored tables: covenants by index (the player's last) and quests by quest index.
    std::vector<std::unique_ptr<CovenantBase>> covenants;
    std::vector<std::unique_ptr<QuestBase>> quests;
    std::vector<KnownWorldModifier> knownWorldModifiers;
    // The baseline records of the join, by NetObjectKind, and the messages decoded from them
    // (the kinds the client reads so far).
    std::vector<BitStream> baselineRecords;
    std::vector<std::unique_ptr<DeltaMessage>> baselines;
    std::unique_ptr<UserProfile> profile;
    TimeSpan gameTime; // the game clock
    // The music the server chose for the local player (database entry id, -1 none) and its
    // intensity; the music selection plays it.
    int32_t musicEntryId = -1;
    float musicIntensity = 0.0f;
    // The shared stash was read this session (its groups may be saved back).
    bool sharedStashLoaded = false;

    // The outcome, as the server reports it: won and lost, the pending mark the commands
    // "adventureWon" and "adventureLost" set until the next game state is read, the confirm-win
    // and losing flags, and the kinds (GameOutcomeKind).
    bool gameWon = false;
    bool gameLost = false;
    bool endOfGameChangePending = false;
    bool confirmWin = false;
    bool losing = false;
    int32_t winKind = GameOutcomeKind::None;
    int32_t losingKind = GameOutcomeKind::None;
    // Price factors of the supplies (above 1 when scarce).
    float foodSupplyPriceFactor = 1.0f;
    float drinkSupplyPriceFactor = 1.0f;
    float itemSupplyPriceFactor = 1.0f;
    // The user's flag set, used in place of the player's while useGlobalFlags is set.
    bool useGlobalFlags = false;
    std::bitset<PlayerFlag::Count> globalPlayerFlags;
    // Texts the server sends: the last diplomacy response, the NPC chat, the persistent world.
    std::string diplomacyResponse;
    std::string npcChatText;
    std::string persistentWorldName;

    // ---- Server events, message lines and the game's step (GameClientEvents.cpp,
    // GameClientMessages.cpp, GameClientUpdate.cpp) ----
    // "msg": the line shown by its type, and a centre or relation-change line kept silently in
    // the events list too unless only chat lines are sent.
    void onMsg(int32_t type, const std::string& text, bool log, int32_t category, int32_t covenant1, int32_t covenant2);
    // A line routed to its screen place by MessageType through the filters of the events list.
    virtual void showMessage(const std::string& text, int32_t type, bool noSound, bool log, int32_t category,
                             int32_t covenant1, int32_t covenant2);
    // "dipRes": the covenant's answer text for a CovenantResponse; nothing for an unknown covenant.
    void setDiplomacyResponse(int32_t covenantIndex, int32_t responseIndex);
    // The entity names of the mouse-over texts: a monster's with its rarity colour and rank, an
    // NPC's with its covenant and title, a starbase's build progress.
    void appendMonsterName(std::string& text, int32_t rarity, const std::string& name, bool npc, bool withName,
                           bool withRank, int32_t level) const;
    void appendNpcName(const EntityClient* entity, std::string& text, bool withName, bool withTitle) const;
    void appendBuildProgress(const EntityClient* entity, std::string& text) const;
    // A sound of the sounds table played once on the local player's channel.
    void playPlayerSound(int32_t sound) const;
    // A line for the local player's game log, which stamps it with the game clock.
    virtual void addGameLogLine(const std::string& text);
    // Stand-ins until their owners answer: the user profile's kill and death counts by monster
    // archetype, the recruit record (its index in the player covenant's list) whose NPC is an
    // entity (-1 none), the weather's step, the level sound bank's
    // step, the unlock checks (all at once with the flag), the won adventure of the profile and
    // the spoken end-of-game text.
    virtual void countProfileKill(int32_t databaseIndex, bool death);
    virtual int32_t findRecruitRecordOf(int32_t /*entityNumber*/) const { return -1; }
    virtual void updateWeather(float seconds);
    virtual void updateLevelSoundBank(float seconds);
    virtual void checkUnlocks(bool all);
    virtual void recordWonAdventure();
    virtual void speakText(const std::string& text);
    // The position of a covenant in the influence or power ranking, -1 when absent.
    int32_t getInfluenceRank(int32_t covenantIndex) const;
    int32_t getPowerRank(int32_t covenantIndex) const;
    // The steps of update, in their order (GameClientUpdate.cpp).
    void rebuildRankings();
    void announceLeaders();
    void showWonScreen();
    void showLostScreen();
    void updateShake(float step);
    // Message sounds and text lifetimes by MessageType.
    static constexpr int32_t SoundMessageAlert = 4, SoundChatAlert = 5, SoundInvalidAction = 6, SoundWonGame = 13,
                             SoundLostGame = 14, SoundTownAttackWarning = 15;

    // ---- Unlocks and achievements, and the character's exports (GameClientUnlocks.cpp,
    // CharacterExport.cpp) ----
    static constexpr int32_t SoundAchievement = 18;
    // One unlock per database entry of type Unlock (BaseOnly entries skipped), in database order;
    // made once when the client's commands are registered.
    void createUnlocks();
    // The unlock of that name (case ignored); null when none.
    const UnlockClient* findUnlock(const std::string& name) const;
    // Appends the achievement text of the unlock of that name; false (nothing appended) when none.
    bool getUnlockText(const std::string& name, bool shortForm, std::string& out) const;
    // The platform's achievement service, told each global unlock's name (the application sets it).
    static inline std::function<void(const std::string&)> unlockAchievementHook;
    // The developer's content checks ("test_check*" commands, in their row order from 0), run by
    // the tools the application links; the commands do nothing while it is unset.
    static inline std::function<void(int32_t check, const std::vector<std::string>& arguments)> contentCheckHook;
    std::vector<std::unique_ptr<UnlockClient>> unlocks;
    int32_t nextUnlock = 0; // the first unlock of the next frame's slice

    DisplayTimer announceTimer;   // leading-covenant announcements
    DisplayTimer autoSaveTimer;
    DisplayTimer townAttackTimer; // the town-attack warning's repeat
    std::vector<CovenantRank> influenceRanking; // highest first
    std::vector<CovenantRank> powerRanking;
    bool endScreenHold = false;
    bool endScreenShown = false;
    bool loseScreenShown = false;
    bool autoSavedInPause = false; // one auto-save per pause
    float shakeStrength = 0.0f;    // "shake": the camera shakes this far, decaying per second
    float shakeDecay = 0.0f;
    std::array<float, 3> shakeOffsets{};
    std::string wonGameText;  // "wonGameText"
    std::string lostGameText; // drawn from LostGameText when the game is lost
    // The running game's save (the spine's); the client session's when unset.
    std::function<void(bool endOfGame)> saveGame;
    void saveRunningGame(bool endOfGame);

    // ---- Diplomacy, offers and the player's dealings (GameClientOffers.cpp, GameClientDiplomacy.cpp,
    // GameClientOperations.cpp, GameClientPartyCommands.cpp, GameClientQuestCommands.cpp,
    // GameClientOrders.cpp, GameClientTips.cpp) ----
    // The offer being built for the selected covenant (or the player trade), and the work record
    // the server's offer lines are parsed into.
    TradeOffer currentOffer;
    DiplomacyOffer incomingOffer;
    // Why the selected covenant's relation changed, by cause, and the targeted planet's status
    // (two storages, seven rates, then a time the server may withhold with a negative value).
    std::array<float, 10> relationCauses{};
    std::array<float, 10> planetStatus{};
    bool confirmWinShown = false;
    // The offer model: its look-ups, the one way items are added (one amount of a kind per side)
    // and sent ("offer" with a kind, then every item).
    bool offerContains(int32_t side, int32_t kind, int32_t amount) const;
    void addToCurrentOffer(const TradeOfferItem& item);
    void sendOffer(int32_t kind);
    CovenantBase* getSelectedCovenantClient();
    int32_t getSideInfluence(int32_t side);
    int32_t getSideCrystals(int32_t side);
    int32_t getSideMoney(int32_t side);
    // The trade screens' lists (the UI list functions forward here).
    void listAmountRows(std::vector<InfoRow>& list, int32_t side, bool money, bool influence, bool crystals);
    void listTradeItems(std::vector<InfoRow>& list, int32_t side, bool all);
    void listTreatyOptions(std::vector<InfoRow>& list, int32_t side);
    void listContacts(std::vector<InfoRow>& list, int32_t side);
    void listJumpGates(std::vector<InfoRow>& list);
    void listPlanetKnowledge(std::vector<InfoRow>& list);
    void listTechnologyKnowledge(std::vector<InfoRow>& list);
    void listOfferSide(std::vector<InfoRow>& list, const TradeOffer& offer, int32_t side);
    void listCurrentTreaties(std::vector<InfoRow>& list);
    void listCovenantsForAgreement(std::vector<InfoRow>& list, int32_t type, int32_t side);
    bool hasCovenantsForAgreement(int32_t type, int32_t side);
    // The item an offer's packed reference names: the player's own for side 0, the selected
    // covenant's offered row (Loot group) for side 1.
    ItemBase* findOfferItem(int32_t side, int32_t reference);
    // Covenants for the screens (GameClientDiplomacy.cpp).
    bool isCovenantReachable(int32_t index);
    std::string getPlanetStatusText(int32_t index);
    // The cost rule of the repairs and orders, shared with the tests (GameClientOrders.cpp).
    int32_t repairAllCost();
    // The armed item thrown at a place ("ThrowObject") or used to fill the object under the
    // pointer ("FillObject"); either way the item is no longer armed.
    void throwObjectAt(const WorldPosition& position);
    void fillObjectAt(float x, float y);
    void setAlliedVictoryShown(bool show);
    void setConfirmWinShown(bool show);
    // The covenants present at a level (all 32 bits of its mask), counting only those that know
    // the player's covenant when asked; the lists of other known covenants exclude one covenant.
    bool isCovenantAtLevel(int32_t level, int32_t covenant) const;
    int32_t countCovenantsAtLevel(int32_t level, bool knownOnly);
    void listOtherKnownCovenants(std::vector<InfoRow>& list, int32_t excluded);
    // ---- Ambience: weather, level sound banks, voice and music (GameClientWeather.cpp,
    // GameClientSoundBanks.cpp, GameClientServices.cpp) ----
    ClientWeather weather;
    float getEffectiveWeatherIntensity() const;
    // The scene light darkened by the weather and brightened by a lightning flash.
    void darkenLightByWeather(float& red, float& green, float& blue) const;
    // The level sound banks by level index (none: unset), as the World makes levels available
    // and takes them away; the level the local player is in plays its bank.
    std::vector<ResourceHandle> levelResourceHandles;
    std::string currentBaseSoundName;
    void requestLevelResource(int32_t level);
    void releaseLevelResource(int32_t level);
    // Registers the two above with the World (once, at start-up).
    static void registerLevelCallbacks();
    // The NPC's voice (owner and key -3) and the music: the menus', the theme, the server's
    // override or the level's, cross-faded over musicFadeTime.
    static constexpr int32_t VoiceKey = -3;
    int32_t npcChatSoundOwner = -1;
    void stopVoice();
    void updateMusic();
    void setMusicOverride(int32_t entryId, float volume);
    std::string currentMusicName;
    ResourceHandle currentMusic;
    int32_t musicOverrideId = -1;
    float musicOverrideVolume = 1.0f;
    std::string musicOverrideName;
    // The player trade's offer starts empty when a partner is named.
    void clearCurrentOffer() { currentOffer = TradeOffer(); }
    // "useCurrentPowerup": the item in the first place of the first group is used.
    void useCurrentPowerup();
    // The "DialogSoundSystem" key of a spoken text, and the track the music wants now (with its
    // volume factor).
    static std::string voiceKeyOf(const std::string& text);
    std::string chooseMusic(float& volume) const;
    // An open quest of a level whose giver (when mirrored) knows the player's covenant.
    bool isQuestOfferedInLevel(const QuestBase& quest, int32_t level) const;
    // ---- Line of sight: the 49 x 49 field of shadowed cells around the local player (GameClientVisibility.cpp) ----
    static constexpr int32_t VisibilitySide = 49;
    static constexpr int32_t VisibilityCells = VisibilitySide * VisibilitySide;
    using VisibilityBits = std::bitset<VisibilityCells>;
    // With "ShowLineOfSight" on and a local player: the field is rebuilt when the player stands
    // somewhere new or a sight blocker changed (the previous field with it), else nothing.
    void refreshVisibility();
    // Casts the 192 rays from the centre cell into the hidden field and its soft copy (without
    // each ray's first shadowed cell).
    void updateVisibility(const WorldPosition& centre, VisibilityBits& hidden, VisibilityBits& soft);
    // Whether a position's cell or one of its eight neighbours is lit in a field built at a
    // centre; false for a field never built, true without "ShowLineOfSight".
    bool isCellVisible(const WorldPosition& position, const VisibilityBits& field, const WorldPosition& centre) const;
    bool isPositionVisible(const WorldPosition& position) const;
    // 0 to 1: the current field's answer blended with the previous one's while the player moves
    // between two rebuilds.
    float getVisibilityFactor(const WorldPosition& position, bool soft) const;
    // A change of an entity that blocks sight has the field rebuilt in the next frame.
    void markVisibilityDirty(const EntityClient* entity);
    static bool isSightBlocker(const EntityClient* entity);
    WorldPosition visibilityCentre;
    WorldPosition previousVisibilityCentre;
    VisibilityBits hiddenCells, hiddenCellsSoft, previousHiddenCells, previousHiddenCellsSoft;
    bool visibilityBuilt = false;         // the current fields hold a rebuild
    bool previousVisibilityBuilt = false; // ... and the previous ones
    bool visibilityDirty = false;
    int32_t visibilityRebuilds = 0;       // counts updateVisibility calls
    static constexpr int32_t SoundLostEffect = 7; // a status effect of the player's ended

    // ---- Lookups and quest helpers for the maps, effects, menus and quest texts
    // (GameClientServices.cpp, GameClientOrders.cpp) ----
    // A new track is requested and starts once its load settled, so that no frame waits on it.
    bool musicStartPending = false;
    float pendingMusicVolume = 1.0f;
    void startSettledMusic();
    // The game is lost and its lose screen is up (the session stands still behind it).
    bool isLoseScreenUp() const;
    // The map texture of the map-shaded entity within 4 units of a tile's corner point; unset
    // when none. The shaded entities are listed again when the game clock moved on.
    ResourceHandle getMapShaderAt(int32_t zone, int32_t column, int32_t row);
    std::vector<int32_t> mapShaderEntities;
    double mapShaderStamp = -1.0;
    // The first mirror sitting on an entity at an owner tag; null for no entity or tag -1.
    EntityClient* findOwnedEntity(const EntityBase* entity, int32_t ownerTag) const;
    // A player class the profile may pick (unlocked, flagged PlayerClass), drawn from stream 0.
    const DatabaseEntry* pickRandomPlayerClass() const;
    bool isCovenantDefinitionAlive(const DatabaseEntry* definitionEntry) const;
    // "reloadCollision": the models again, and every level's tile flags cleared.
    void reloadCollision();
    // With weather in the world (MaxFronts above 0) the rain and snow effects ride on the local
    // player from the level's start (GameClientWeather.cpp).
    void attachWeatherEffects();
    // The NeededItem quests that ask for an item (the covenant giving it knows the player's).
    bool asksForItem(const QuestBase& quest, const ItemBase* item) const;
    // ---- The front end (FrontEnd*.cpp): the player flags of the last parsed character ----
    std::bitset<PlayerFlag::Count> parsedCharacterFlags;
};

// The name of a LeadershipInvolvement value; "" outside the table.
std::string leadershipInvolvementName(int32_t value);

extern GameClient* g_gameClient;
