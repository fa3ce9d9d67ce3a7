// The client's mirror of the game as the application spine sees it: its creation with its
// commands, the HUD message list and the opening-screen flag. It answers shared code's questions
// as a GameBase on the client side. One object while the client game exists (g_gameClient).
// Main thread only.
#pragma once

#include "core/ResourceHandle.h"
#include "core/WorldPosition.h"
#include "model/GameBase.h"

#include <array>
#include <cstdint>
#include <string>

class CovenantBase;
class ItemBase;
class RecruitBase;
class RenderedEntity;

// The client's item modes: a click on an item slot repairs, pays, gambles ... instead of picking
// the item up. Each is switched by the console command of its name with an on/off argument.
enum class ItemMode : int32_t
{
    Repair, PayCrew, Gambling, ReducePowerLoad, Enhance, IncreaseDurability, CustomOrder,
    Count
};

class GameClient : public GameBase
{
public:
    GameClient() = default;
    virtual ~GameClient() = default;

    // Start-up: creates the client game and registers its commands, lists and verify functions.
    static void registerCommands();
    // Program shutdown: tears the client game down and deletes it.
    static void shutdown();

    // Adds a line to the HUD's message list (with the message sound unless silent).
    virtual void addMessageLine(const std::string& text, bool silent);

    // Shared code's questions, answered from the client's mirrors: no baselines, covenants or
    // world modifiers are mirrored yet.
    DeltaMessage* getBaseline(int32_t kind) override;
    std::string& getCovenantName(std::string& text, int32_t covenantIndex) override;
    void applyWorldModifiers(const DatabaseEntry* ambientObject, int32_t level, float& chance) override;
    float getLeaderStrengthRatio(int32_t covenantIndex) override;
    void loadSettings() override;
    int32_t getDifficulty() const override { return difficulty; }

    // The wind the detail models sway in (direction and gust factor) and the weather's intensity;
    // still air until the client's weather runs.
    virtual void getWind(float& x, float& y, float& gust) const
    {
        x = 0.0f;
        y = 0.0f;
        gust = 0.0f;
    }
    virtual float getWeatherIntensity() const { return 0.0f; }
    // The weather's intensity at the local player's zone times the weather scale of the weather
    // settings: what weather particles emit by. None until the client's weather runs.
    virtual float getWeatherParticleScale() const { return 0.0f; }
    // The line-of-sight brightness of a position, 0 to 1, from the client's visibility field; all
    // bright until the client keeps one.
    virtual float getVisibility(const WorldPosition& /*position*/) const { return 1.0f; }
    // Whether the player sees the cell of a position now (fog of war); everything is seen until
    // the client keeps its visibility field.
    virtual bool isCellVisible(const WorldPosition& /*position*/) const { return true; }
    // Whether the player choosing a teleport destination can jump to a level; none can until the
    // client mirrors the known gates.
    virtual bool canJumpToLevel(int32_t /*level*/) const { return false; }
    // The map texture of an entity covering a level tile (a planet colours the map under it);
    // none until the entity table is mirrored.
    virtual ResourceHandle getEntityMapTextureAt(int32_t /*level*/, int32_t /*column*/, int32_t /*row*/) const
    {
        return {};
    }

    // The covenant table as the UI reads it, none mirrored yet: the covenant at an index (never
    // created here), the one with the highest index, and the n-th of the power ranking that the
    // player's covenant knows (-1 past its end).
    virtual CovenantBase* getCovenantClient(int32_t /*index*/) { return nullptr; }
    virtual CovenantBase* getLastCovenantClient() { return nullptr; }
    virtual int32_t getListedCovenant(int32_t /*n*/) { return -1; }

    // The item modes (ItemMode); switching one on ends a drag.
    bool isItemMode(ItemMode mode) const { return itemModes[static_cast<size_t>(mode)]; }
    void setItemMode(ItemMode mode, bool on);
    // The sound a "GameSystem" setting names ("SoundNameItemPickup", "SoundNameSkillIncrease"),
    // played at the local player.
    void playSettingSound(const char* key) const;
    // What the slots ask of the client's quests and crew, neutral until they are mirrored: whether
    // an active NeededItem quest asks for the item, the crew member the player targets, and the
    // preview character's skill raise (its points spent locally, then "updateFakePlayer").
    virtual bool isItemNeededByQuest(const ItemBase* /*item*/) const { return false; }
    virtual RecruitBase* getTargetRecruit() { return nullptr; }
    virtual void raisePreviewSkill(int32_t /*tree*/, int32_t /*place*/) {}
    // The entity table: 0 to 3999 mirror the server's entities, 4000 to 4099 are the fake entities
    // that carry client-side models (model particles). createFakeEntity makes a client entity in
    // the first empty fake slot and gives its index, -1 when all are used (as they are until the
    // table is mirrored); releaseFakeEntity deletes the one at an index of 4000 or more.
    static constexpr int32_t firstFakeEntity = 4000;
    static constexpr int32_t entityTableSize = 4100;
    virtual int32_t createFakeEntity() { return -1; }
    virtual void releaseFakeEntity(int32_t /*index*/) {}
    // The client entity attached to an entity at one of its tags (its parent entity number and
    // parent tag); null for none.
    virtual RenderedEntity* findAttachedEntity(const RenderedEntity* /*entity*/, int32_t /*tag*/) { return nullptr; }

    // Set while the opening screen's world runs behind the main menu.
    bool openingScreen = false;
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
};

extern GameClient* g_gameClient;
