// The client's mirror of one entity of the game: what the interface reads of a monster, a vendor
// or an NPC it points at (its definition's flags, its archetype, rarity, level, power, the action
// it times, its quests and their dialogue) on top of the state every entity shares. The client
// game makes one per entity number the server names and hands it every update of that number:
// the common part and the kind part, read entry for entry as the server's entity writes them
// (EntityClientState.cpp). Owned by the client game's entity table; main thread only.
#pragma once

#include "client/objects/RenderedEntity.h"
#include "graphics/render/RenderModel.h"
#include "core/Matrix3.h"
#include "core/Vector3.h"
#include "core/WorldPosition3D.h"
#include "definitions/Enumerations.h"
#include "model/EntityBase.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BitStream;
class Event;
class CharacterClass;
class Hull;
class MonsterArchetype;
class MonsterType;
class QuestBase;
class StatusEffectClient;
struct ClientDrawPass;

// One status effect of a mirrored entity as the server lists it: its definition's id, its level
// and the whole seconds it has left (0 without a limit). An effect the next list names again keeps
// its record (and whatever a later visual keeps with it).
struct MirroredStatusEffect
{
    int32_t definitionId = -1;
    int32_t level = 0;
    int32_t secondsLeft = 0;
    bool confirmed = false;
};

// What a floating combat text over an entity tells: damage (a number, a hit print or an avoidance
// word), a heal, experience, a reputation gain or loss, anything else (money, happiness), a
// relation gain or loss. It decides the text's colour and whether it is shown.
namespace CombatTextKind
{
enum Value : int32_t
{
    Damage = 0,
    Heal = 1,
    Experience = 2,
    ReputationGain = 3,
    ReputationLoss = 4,
    Other = 5,
    RelationGain = 6,
    RelationLoss = 7,
};
}

// The kind of a text the server sent with "dmg", first match of the rules in order.
int32_t combatTextKindOf(std::string_view text);

// One text rising over an entity: its text, its age in seconds and its CombatTextKind.
struct FloatingText
{
    std::string text;
    float age = 0.0f;
    int32_t kind = CombatTextKind::Other;
};

class EntityClient : public EntityBase, public RenderedEntity
{
public:
    EntityClient();
    ~EntityClient() override;

    // ---- Reading the server's updates (EntityClientState.cpp) ----
    // Binding to a definition entry (through setEntryById) loads what the mirror keeps of it.
    void initFromDatabase(DatabaseEntry* newEntry) override;
    // The common part of an update, then the kind part of its NetObjectKind; false, the stream
    // failed, for a damaged one (a status-effect list longer than the stream could hold).
    bool readNetworkState(BitStream& stream);
    virtual bool readKindState(int32_t kind, BitStream& stream);
    // The character class (its model and radius come with it); nothing when unchanged.
    virtual void setClass(int32_t index);
    // Whether this mirror stands at the local player's entity number (the local player's mirror).
    bool isLocalPlayerMirror() const;

    // The "EntityClient" listener type (animation events); null before it is registered.
    ListenerType* getListenerType() const override;
    // EntityBase's questions answered from the mirror.
    bool isLockable() const override { return lockable; }
    bool isInanimate() const override { return inanimate; }
    bool isPet() const override { return isPetFlag; }
    bool isPlanet() const override { return lightType == PlanetLightType; }
    bool isSharedStash() const override { return sharedStash; }
    float getMoveSpeed() const override { return baseMoveSpeed; }
    const CharacterClass* getCharacterClass() const override { return characterClass; }
    int32_t getStat(int32_t stat) const override;
    // RenderedEntity: item entities carry their rarity.
    bool isItemEntity() const override { return isItem; }
    int32_t getItemValue() const override { return itemRarity; }

    const EntityBase* getSharedEntity() const override { return this; }
    // The NpcType of its archetype; None without one.
    int32_t getNpcType() const override;

    // The entity's level (its covenant's for a covenant's entity).
    virtual int32_t getLevel() const;
    // The mouse-over text (EntityClientTooltip.cpp): the name line only when short; without
    // anyKind only monsters and the local player's mirror answer; withPosition adds the level of a
    // monster and the player's own mark; known = examined (the lock and trap lines).
    virtual std::string getTooltipText(bool shortText, bool anyKind, bool withPosition, bool known) const;

    // What the maps ask of the entity: the colour it is drawn in (its highlight colour; false when
    // it has none), whether one of its states keeps it on the map, and whether it carries an item
    // that hides it.
    virtual bool getMapColor(Vector3& color) const { return getHighlightColorRgb(color); }
    virtual bool isAlwaysOnMap() const { return false; }
    virtual bool carriesHidingItem() const { return false; }
    // What a click on the entity would do for the local player (an InteractionCode; the flags say
    // whether the click is the pointer's and whether it is forced) and whether the local player
    // sees it. Neutral until the entity queries answer: nothing to do, and seen.
    virtual int32_t getInteractionType(bool act, bool fromHelp) const;
    virtual bool isVisibleToPlayer() const;
    // The box the entity is picked by on screen (its width and length in world units, and the
    // heights of its bottom and top above the model's position, which a body lying below the plane
    // of the ships has below 0): its model's current animation's bounds at the animation's time,
    // scaled and turned with the entity; false while it has no loaded model playing an animation,
    // so that it cannot be picked.
    virtual bool getPickBounds(float& width, float& length, float& bottom, float& top) const;
    // Whether the entity is friendly to the local player; not until the entity queries answer.
    virtual bool isFriendly() const { return isFriendlyTarget(); }
    // The name of the entity's history text (a text resource) shown by showHistory; "" none.
    virtual std::string getHistoryText() const { return {}; }

    // The database flags of the entity's definition (its entry): "Vendor", "GuardVendor", "Gambler".
    bool isVendor() const { return getBool("Vendor"); }
    bool isGuardVendor() const { return getBool("GuardVendor"); }
    bool isGambler() const { return getBool("Gambler"); }

    // Tests over the entity's quest list, against the client game's quest table: a quest that
    // is open and that the local player does not hold; a valid quest completed without failing;
    // the quest index.
    bool offersNewQuest() const;
    bool hasSolvedQuest() const;
    bool hasQuest(int32_t questIndex) const;
    // The texts of the entity's current quest dialogue; "" when none.
    const std::string& getQuestQuestion() const { return questQuestion; }
    std::string getQuestAnswer(int32_t n) const;

    static constexpr int32_t PlanetLightType = 5;
    static constexpr int32_t EquipmentCount = 10; // the appearance entries of a creature's update

    const MonsterArchetype* archetype = nullptr;    // a monster's archetype, null for none
    const MonsterType* monsterType = nullptr;       // a monster's type, null for none
    int32_t monsterRarity = MonsterRarity::Normal;
    int32_t timedAction = TimedAction::None;        // what the entity is busy with
    int32_t level = 0;
    int32_t power = 0;
    int32_t maxPower = 0;
    int32_t shields = 0;
    int32_t maxShields = 0;
    int32_t armorPlating = 0;
    int32_t maxArmorPlating = 0;
    std::array<int32_t, EquipmentCount> equipmentIds{}; // a creature's appearance entries (-1 none)

    // ---- The common part ----
    int32_t ownerTag = -1;               // the tag of the owner's model it sits on
    int32_t modelIndex = -1;             // the server's handle index of its model
    int32_t animationSerial = -1;        // the server's start count of the animation last started
    std::vector<bool> perPlayerFlags;    // kept, read by nothing here
    std::vector<MirroredStatusEffect> statusEffects;

    // ---- Definition ----
    int32_t characterClassIndex = -1;
    const CharacterClass* characterClass = nullptr;
    bool npc = false;
    int32_t npcType = 0;
    std::string npcTitle;
    bool npcGhost = false, npcRenegade = false, npcPrisoner = false, npcRereVirare = false, npcThief = false;
    bool stash = false, playerStash = false, sharedStash = false, bookshelf = false, pedestal = false;
    bool usableObject = false, toggleUsableObject = false, useOnlyWhenSolid = false;
    bool canAlwaysUseFromHelp = false, lifeStone = false;
    bool npcList = false, canAttack = false, noDirectAttack = false, gate = false, townGate = false;
    int32_t gateType = 0;
    bool vendor = false, canRepairItems = false, guardVendor = false, gambler = false, talks = false;
    bool givesQuests = false, canBeRescued = false, canReceiveDelivery = false, canGiveDelivery = false;
    bool canBeEscorted = false, canBeSelected = true;
    bool inanimate = true, itemsCanChangeSkin = true, isPetFlag = false, lockable = false;
    bool hideFromMiniMap = false, storeInWorldMap = false, hideFromWorldMap = false, showAltHelp = false;
    bool hasBlip = true, castsShadow = true, drawIcons = true, fakeAttach = false, secret = false;
    bool highlight = true, hideWhenOutOfSight = false, mapPriority = false, alwaysShowOnRadar = false;
    bool usePlanetOutline = false, useStarbaseOutline = false;
    bool useMapShaderWhenSolid = false, alwaysUseMapShader = false, useDefaultMapShader = false;
    bool isItem = false;
    int32_t itemType = 0;
    float iconHeight = 0.0f;
    float selectRadius = 0.0f;
    float selectSize[2] = {0.0f, 0.0f};
    float selectSizeMult = 1.0f;
    float turnSpeed = 0.0f;
    float blipTextureSize = 0.0f;
    float randomYawRate = 0.0f, randomPitchRate = 0.0f, randomRollRate = 0.0f;
    float sizeFactor = 1.0f;
    std::string randomNameFile;
    std::string randomName;              // made from the name seed, or a chest's own name
    std::string textFile;
    std::string skinName;                // "SkinName"
    ResourceHandle skinHandle;
    ResourceHandle mapShader;
    ResourceHandle blipTexture;
    std::vector<ResourceHandle> precachedResources; // kept so the definition's resources stay loaded

    // ---- The kind part ----
    float baseMoveSpeed = 0.0f;
    bool following = false;
    uint32_t nameSeed = 0;
    int32_t kindValueA = 0, kindValueB = 0; // kept, read by nothing here
    int32_t attackSpeed = 0;
    bool kindFlag = false;                  // kept, read by nothing here
    int32_t hullIndex = -1;
    const Hull* hullDefinition = nullptr;   // the settings' hull of hullIndex, null for none
    bool locked = false;
    float lockPickChance = 1.0f;
    float trapPerceptionChance = 1.0f;
    int32_t trapDefinitionId = -1;
    float disarmChance = 0.0f;
    int32_t itemRarity = 0;
    int32_t itemPrice = 0;
    bool identified = false;
    int32_t moneyAmount = 0;
    const DatabaseEntry* questItem = nullptr;      // a quest item's source entry
    const DatabaseEntry* questItemOwner = nullptr; // the entry that owns it
    WorldPosition gateDestination{-1, 0.0f, 0.0f};
    // A projectile's beam ends and its target point.
    bool beam = false;
    WorldPosition projectileTarget;
    std::string title;                              // the title line of its mouse-over text
    std::vector<int32_t> questIndices;              // the quests it offers or holds
    std::string questQuestion;
    std::array<std::string, 4> questAnswers;

    // ---- Between the server's updates: glide, turn, bank and fade (EntityClientMotion.cpp) ----
    // One frame of the mirror: the clock and animation, the progress bar, a gate's animation, the
    // turn and the glide toward the server's last values, and the fade-in.
    void update(float seconds) override;
    // A new position or facing from the server: the mirror glides or turns to it over the time
    // between two world states; a jump farther than a tile is taken at once.
    void setNetworkTarget(const WorldPosition& target);
    void setNetworkFacing(float angle);
    void updateRotation(float seconds, bool reset);
    void updateInterpolation(float seconds, bool snap);
    // The opacity drawing, picking and the minimap use: the fade while fading in, times the
    // visibility of its place when it hides out of sight, times its owner's.
    float getAlpha() const override;
    // The bank angle drawing uses.
    virtual float getRoll() const { return roll; }
    // A gate that sends somewhere, or whose jump gate the local player has activated.
    bool isGateActive() const;

    WorldPosition interpStart;   // where the glide began
    WorldPosition interpTarget;  // the server's last position
    bool hasTarget = false;      // a position came from the server
    bool moving = false;         // gliding toward interpTarget
    float moveSpeed = 0.0f;      // glide speed, world units a second
    float turnRate = 0.0f;       // turn toward the server's facing, degrees a second
    float yaw = 0.0f;            // the drawn heading, pitch and bank, degrees
    float pitch = 0.0f;
    float roll = 0.0f;
    int32_t turnDirection = 0;   // sign of the turn left to make
    bool hasOrientation = false; // the drawn orientation was built from yaw, pitch and roll
    float fadeAlpha = 0.0f;      // the alpha while fading in
    bool fadingIn = false;       // drawing found it invisible and fades it back in
    float lightFade = 0.0f;      // a new light comes up over half a second
    float progressElapsed = 0.0f; // the progress bar of a timed action
    float progressDuration = 0.0f;
    int32_t progressKind = 0;     // 8: the death timer, which outlives death
    // Grows whenever a mirror is made or deleted or takes an update or a definition that may move
    // its destination or change its solidity: the local player's obstacle cells are rebuilt then.
    inline static uint64_t layoutStamp = 0;
    // ---- Drawing, status bars and floating combat texts (EntityClientDraw.cpp) ----
    // The renderer's slots: the model's passes (nothing with HideModel), and in the 2-D pass the
    // floating texts, status bars and name label of an entity in sight.
    virtual void draw();
    virtual void drawModel(const WorldPosition3D& position, const Matrix3& orientation);
    virtual void drawOverlay();
    void drawFloatingTexts();
    void drawStatusBars();
    void drawNameLabel();
    void drawOverheadIcon();
    // With the renderer's tag-debug setting: three lines from every bone and tag of the posed
    // model along its axes, x 10 units in red, y 5 in green, z 2.5 in blue.
    void drawTagAxes();
    // "dmg": the text classified and added to the floating texts.
    void showCombatText(const std::string& text);
    // Ages the floating texts (dropping those past their lifetime) and runs the timed bar,
    // clearing it once full.
    void updateOverlays(float seconds);
    // Where the model stands: the fixed anchor, its own position at its altitude, or its owner's
    // tag; and how it is turned (the stored orientation, else the facing).
    WorldPosition3D getModelPosition() const override;
    void getModelPosition(WorldPosition3D& position, Matrix3& orientation) const;
    Matrix3 getRotationMatrix() const;
    WorldPosition3D getAnchorPosition();
    // The ColorType of a floating text of a kind over this entity.
    int32_t combatTextColor(int32_t kind) const;
    // The colour the health bar and the other non-own bars take.
    int32_t statusBarColor() const;
    // Health below its maximum, shields or plating below theirs.
    bool isDamaged() const;
    // In sight of the local player (drawn overlays); the visibility field answers once it exists.
    virtual bool isInSight() const;
    // Whether the entity may be attacked by the local player: its status effects, else canAttack.
    virtual bool isAttackable() const;
    // The entity is the local player's or a connected player's ship, or of the player's covenant.
    bool isPlayerShip() const;
    bool isOwnCovenant() const;
    // The over-head icon's texture (CommonTexture), -1 for none.
    int32_t overheadIconTexture() const;

    std::vector<FloatingText> floatingTexts; // oldest first
    // A fixed place the model is drawn at instead of its position.
    WorldPosition3D anchorPosition;
    bool anchorSet = false;
public:
    // The entity's status effects as client objects, in order of arrival (EntityClientEffects.cpp):
    // an update unconfirms them, confirms (or makes) each effect it lists by definition id and
    // source value, then drops the ones it left out. Entries that are neither a StatusEffect nor a
    // MonsterEnhancement make none; "Hide" effects are not shown.
    StatusEffectClient* findStatusEffect(int32_t definitionId, int32_t sourceValue) const;
    void refreshStatusEffect(int32_t definitionId, int32_t sourceValue, float value);
    void unconfirmStatusEffects();
    void removeUnconfirmedStatusEffects();
    void collectShownStatusEffects(std::vector<StatusEffectClient*>& list) const;
    std::vector<std::unique_ptr<StatusEffectClient>> statusEffectObjects;

    // ---- Interaction codes, highlight colours and the lock and trap lines (EntityClientInteraction.cpp) ----
    // The HighlightColor (a ColorType) of the entity's outline and blip; the colour's RGB, false
    // without a blip or colour.
    int32_t getHighlightColor() const;
    bool getHighlightColorRgb(Vector3& rgb) const;
    // The examined lock and trap lines of a chest or a door, appended.
    void appendLockText(std::string& text, bool known) const;
    void appendTrapText(std::string& text, bool known) const;
    // The name line of a gate and where it leads, with its use hint (EntityClientTooltip.cpp).
    std::string getGateText(bool shortText) const;
    bool isMonster() const;
    // 0..3 among the local player's party members, -1 none.
    int32_t partyMemberIndex() const;
    bool isPartyMember() const { return partyMemberIndex() != -1; }

    // ---- Entity queries (EntityClientQueries.cpp) ----
    bool drawSuppressed = false; // hidden from drawing and clicks
    bool isHidden() const;
    // The mirror of its owner (the local player for the player's number), null for none.
    EntityClient* getOwnerMirror() const;
    RenderedEntity* getOwnerEntity() override { return getOwnerMirror(); }
    // An item, money or quest item lying still on the ground (not falling).
    bool isLandedItem() const;
    bool isCovenantAtWarWith(int32_t covenant) const;
    // The interaction code says attack (2).
    bool isAttackableByCode() const { return getInteractionType(true, false) == 2; }
    bool isFriendlyTarget() const;
    bool acceptsForcedUse() const;
    bool hasPlayerQuest() const;
    bool givesQuest(int32_t questId) const { return hasQuest(questId); }
    bool isRescueTarget() const;
    bool isDeliveryTarget() const;
    bool isPlanetQuestTarget() const;
    bool isGiveDeliveryNpc() const;
    bool isEscortNpc() const;
    bool isBuilt() const;
    bool isLocalPlayerQuestItem() const;
    bool isRelatedToTarget() const;
    float getItemAlpha() const;
    bool canGamble() const;
    bool canReducePowerLoad() const;
    bool canEnhanceItem() const;
    bool canIncreaseDurability() const;
    bool canCustomOrder() const;
    bool canOrderNewItem() const;
    bool canOrderNewGoodsItem() const;
    bool canOrderNewCrew() const;
    bool canOrderBomb() const;
    bool canHireSpy() const;
    bool canRetrain() const;
    float getCovenantCostMult() const;
    bool isMale() const;

    // ---- Equipment hung on the model and retextured skin surfaces (EntityClientEquipment.cpp) ----
    // One equipment place: the definition on it (-1 none), the model shown at the tag of the
    // body model, its scale and its rarity glow (0, or 5 Set, 6 Unique, 7 Artifact, 8 Legendary).
    struct EquipmentAttachment
    {
        int32_t definitionId = -1;
        ResourceHandle modelHandle;
        float scale = 1.0f;
        std::string tagName;
        int32_t rarityGlow = 0;
    };
    static constexpr int32_t AttachmentPlaces = 35;
    std::array<EquipmentAttachment, AttachmentPlaces> equipment;
    // Puts a definition (-1 none) on a place 0..34 (others are ignored); alwaysShow shows its model
    // without "ShowOnBody" (items on the ground).
    void attachSkins(int32_t definitionId, int32_t place, bool alwaysShow);
    // The private skin: the surfaces whose texture differs from the "SkinName" skin, by surface
    // index; drawing takes these names over the base skin's.
    bool hasSkinOverride = false;
    std::map<int32_t, std::string> skinSurfaceTextures;
    void setSkinSurface(int32_t surface, const std::string& textureName);
    void restoreSkinSurface(int32_t surface);
    void setSkinOverride(const std::map<int32_t, std::string>* skin);

    // ---- Animation events of the model (EntityClientAnimation.cpp) ----
    // The 15 event types (defined once at start-up) and their handlers on the "EntityClient" type.
    static void registerAnimationEvents();
    static void bindAnimationEvents();
    void onAnimationEvent(int32_t animation, int32_t kind, int32_t frame) override;
    void onSoundEvent(Event& event);
    void onLoopSoundEvent(Event& event);
    void onStopLoopSoundEvent(Event& event);
    void onStartEffectEvent(Event& event);
    void onStopEffectEvent(Event& event);
    void onSpawnEffectEvent(Event& event);
    void onStartBeamEvent(Event& event);
    void onStopBeamEvent(Event& event);
    void onStartSwipeEvent(Event& event);
    void onStopSwipeEvent(Event& event);
    void onStartClientModelSwipeEvent(Event& event);
    void onStopClientModelSwipeEvent(Event& event);
    void onStartAttachedSwipeEvent(Event& event);
    void onStopAttachedSwipeEvent(Event& event);
    void onPlayDatabaseSoundEvent(Event& event);
    // Skins and lost effects of the client mirrors (EntityClientEffects.cpp)
    // The skin the model is drawn with: the entity's skin handle when set, else null (the model's
    // own); a private skin made for the entity takes its place where one exists.
    virtual const ResourceHandle* getSkin() const { return skinHandle.isSet() ? &skinHandle : nullptr; }
    // On the local player's mirror only: the lost-effect sound for an effect that went, unless
    // another effect still counts as the same one (not for "AlwaysPlayLostEffectSound"), and only
    // for an effect of a minute or more or one flagged to sound.
    void playEffectLostSound(const StatusEffectClient& effect) const;

    // The drawing's hooks (EntityClientDraw.cpp): its outline colour (a ColorType), and the passes
    // of its equipment attachments, queued after each pass of its own model.
    virtual int32_t getOutlineStyle() const { return 0; }
    virtual void queueEquipmentSurfaces(const ClientDrawPass& modelPass);
    // Its status effects' looks, and those of its owner's effects shown on what it owns, queued
    // as passes of the model with each look's shader.
    void queueEffectLooks(const ClientDrawPass& modelPass);
    // The small crest of its covenant over it; null without a covenant, for a projectile and
    // without a crest.
    const ResourceHandle* getOverheadCrest() const;

    // ---- Equipment and tags on the posed model (EntityClientDraw.cpp, EntityClientEquipment.cpp) ----
    // Where a tag of the model stands under the current animation (the model position for -1 or
    // without a model); a tag of the model hung on an equipment place, found by name and placed.
    void getTagPosition(int32_t tag, WorldPosition3D& where, Matrix3& orientation) const override;
    int32_t findEquippedModelTag(int32_t place, const std::string& tagName) const override;
    void getEquippedModelTagPosition(int32_t place, int32_t tag, WorldPosition3D& where,
                                     Matrix3& orientation) const override;
    // The private skin the renderer built from skinSurfaceTextures, rebuilt once they change;
    // null without an override (or before the base skin loaded).
    const RenderSkin* currentSkinOverride();
    std::unique_ptr<RenderSkin> builtSkin;
    bool builtSkinStale = true;

    // ---- Map, label, item and quest queries (EntityClientQueries.cpp) ----
    // Drawn on the minimap (or the world map): its flags, its owner, its blip colour, whether its
    // level is explored or its place in sight, and its status effects decide.
    bool isShownOnMiniMap(bool worldMap) const;
    // The label shown over it while Alt is held: landed items worth a label, active chests,
    // objects usable now and gates, in sight and on screen.
    bool showsAltLabel(bool altHeld) const;
    // An item on the ground against the local player's equipment: the player's item at a place
    // is worth less than this one's value at a price factor (an empty place counts as emptyCounts);
    // an upgrade for any place it could take; and the label filter (true: not worth a label).
    bool isBetterThanEquipped(int32_t group, int32_t place, float factor, bool emptyCounts) const;
    bool isUpgradeForPlayer(float factor, bool emptyCounts) const;
    bool isUpgradeWorthShowing() const;
    // What lies on the ground shows its own model as its icon (place 0), held at place 0's tag.
    bool hasItemIcon() const;
    void copyItemIcon(ResourceHandle& handle) const;
    void getOwnerTagPosition(WorldPosition3D& where, Matrix3& orientation) const;
    // The first game quest of its list that names its monster type (the first target's for the
    // group kinds, else the quest's own); null when none.
    const QuestBase* findQuestOfNpc() const;
    int32_t findQuestIndexOfNpc() const; // the same quest's index in the game's table; -1 none
    // The texts of that quest, "" when there is none: its description, or the text of a kind.
    enum class QuestTextKind
    {
        Title,
        Description,
        Progress,
    };
    std::string getQuestText() const;
    std::string getQuestTextOfKind(QuestTextKind kind) const;
    // The name seed of the kind part: the random name, and with a monster type the random head
    // texture, size and spin, all drawn from stream 3 seeded with it; nothing when unchanged.
    void setNameSeed(uint32_t seed);
    // The ship's hull: the entry of that index of the settings' hull list, none out of range.
    void setHullDefinition(int32_t index);
    bool nameSeedApplied = false;
    // Base scale (the owner's when owned) times the seeded size factor.
    float getScale() const override;
    // A model named by the server or the class is requested from the resources by its name.
    void loadModel(const std::string& path, ResourceHandle& handle) override;
};
