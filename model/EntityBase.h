// EntityBase is the root of every placeable object of the world on both sides: the server's Entity
// family (chests, doors, gates, projectiles, creatures, the player's ship) and the client's
// EntityClient family that mirrors them. It holds the state both sides exchange (place, heading,
// facing, health, covenant, light, scale, transparency, model, attachment, flag words) and the
// virtual questions every world object answers, with neutral answers here, so that shared code
// (combat, quests, interface, drawing) can ask any entity alike. Owned by the Game's entity table
// or the client's mirror table; main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/Listener.h"
#include "core/RandomTimer.h"
#include "core/ResourceHandle.h"
#include "core/Vector2.h"
#include "core/WorldPosition.h"
#include "definitions/Enumerations.h"
#include "graphics/render/GraphicsServices.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

class CharacterClass;
class IntArray;
class InventoryBase;
class ItemBase;
class SkillBase;
class StatusEffectBase;

// Bits of EntityBase::flags named by the shared model; the classes that use further bits name them.
namespace EntityFlags
{
enum Value : uint32_t
{
    HideModel = 0x1,    // the model is not drawn
    TakeNoDamage = 0x2, // hits do no damage
    Hidden = 0x400,     // hidden from players and opponents
};
}

class EntityBase : public Listener
{
public:
    EntityBase() = default;
    // The model handle releases its reference itself; the timers belong to the owning class.
    ~EntityBase() override = default;
    // An entity is one object of the world; a copy would share the timers its owner registered.
    EntityBase(const EntityBase&) = delete;
    EntityBase& operator=(const EntityBase&) = delete;

    // The virtual questions, in the order every world object answers them (after those of
    // SimpleData and Listener), with the answers of a plain object. They are defined here so that
    // the definitions library, which asks entities but links below this one, needs nothing of it.

    // Place and heading: copied in; a destination is then snapped to the tile grid and wrapped
    // into the neighbouring zone while "UseCollision" is on.
    virtual void setPosition(const WorldPosition& newPosition) { position = newPosition; }
    virtual void setDestination(const WorldPosition& newDestination)
    {
        destination = newDestination;
        destination.snapAndWrap();
    }
    // Health and covenant: the fields.
    virtual int32_t getHealth() const { return health; }
    virtual int32_t getMaxHealth() const { return maxHealth; }
    // The value of the entity's timed event (a countdown, a charge ...) and its maximum, in
    // seconds; 0 for an entity without one.
    virtual float getTimedEventValue(bool /*maximum*/) const { return 0.0f; }
    // The status effects on the entity, in the order it keeps them, appended; none by default.
    virtual void getStatusEffects(std::vector<StatusEffectBase*>& /*out*/) const {}
    virtual void setCovenantIndex(int32_t index) { covenantIndex = index; }
    virtual int32_t getCovenantIndex() const { return covenantIndex; }
    // (cos, sin) of the facing; out is filled and returned.
    virtual Vector2& getFacingVector(Vector2& out) const
    {
        out = Vector2::fromAngle(facing);
        return out;
    }
    virtual float getScale() const { return scale; }
    // Model resources: nothing here; the classes with models load and release them.
    virtual void releaseModel() {}
    virtual void loadModel(const std::string& /*path*/, ResourceHandle& /*handle*/) {}
    // Ticks: every entity takes them. update counts the registered timers down, starts "idle"
    // once the model has loaded and advances the animation clock; overrides run it first.
    virtual bool needsUpdate() const { return true; }
    virtual void update(float seconds);
    // Appends the solid entities near the path of `path` from this entity whose solid type has
    // its bit (1 << solidType) in solidMask; nothing here.
    virtual void collectEntitiesAlong(std::vector<EntityBase*>& /*out*/, const Vector2& /*path*/,
                                      uint32_t /*solidMask*/) const
    {
    }
    // Equipment rules: anything goes.
    virtual bool meetsItemRequirement(int32_t /*requirement*/) const { return true; }
    virtual bool canEquipAt(int32_t /*group*/, int32_t /*place*/, const ItemBase* /*item*/) const { return true; }
    virtual bool canEquipItemType(int32_t /*itemType*/) const { return true; }
    // Stats (CharacterStat indices) and inventory: none.
    virtual const IntArray* getStats() const { return nullptr; }
    virtual int32_t getStat(int32_t /*stat*/) const { return 0; }
    virtual InventoryBase* getInventory() const { return nullptr; }
    // The item at a place of a group (group 1 is the equipment); overrides answer null for a
    // group that does not exist and a place outside it.
    virtual ItemBase* getInventoryItem(int32_t /*group*/, int32_t /*place*/) const { return nullptr; }
    virtual bool hasFreeSlot(int32_t /*group*/) const { return false; }
    virtual void onItemAdded(int32_t /*group*/, int32_t /*place*/, ItemBase* /*item*/, bool /*flag*/) {}
    virtual void onItemRemoved(int32_t /*group*/, int32_t /*place*/, ItemBase* /*item*/) {}
    // Animation: the clock runs (false freezes it); events are ignored here.
    virtual bool isAnimating() const { return true; }
    virtual void onAnimationEvent(int32_t /*animation*/, int32_t /*kind*/, int32_t /*frame*/) {}
    virtual float getAlpha() const { return alpha; }
    // Combat and movement of a plain object: attackable, breakable, turns but does not move or
    // fly, no NPC role, no speed.
    virtual bool canAttack(const EntityBase* /*target*/) const { return true; }
    virtual bool isBreakable() const { return true; }
    virtual bool isTargetingFriendlyNpc() const { return false; }
    virtual bool canTurn() const { return true; }
    virtual bool canMove() const { return false; }
    virtual bool canFly() const { return false; }
    virtual int32_t getNpcType() const { return 0; }
    virtual float getMoveSpeed() const { return 0.0f; }
    // Tells the player's client that an item cannot go into both hands; nothing here.
    virtual void notifyCantEquipTwoHanded(bool /*first*/, bool /*second*/) {}
    // Plays "idle" looping at priority 2 unless something outranks it; the argument is unused.
    virtual void playIdleAnimation(int32_t unused);
    // Skills: none.
    virtual void applySkillLevels(int32_t /*level*/) {}
    virtual float getSkillBonus(int32_t /*first*/, int32_t /*second*/) const { return 0.0f; }
    // Kinds of object: an inanimate thing that is no pet.
    virtual bool isLockable() const { return false; }
    virtual bool isInanimate() const { return true; }
    virtual bool isPet() const { return false; }
    // The player's challenge modes; only player classes answer true.
    virtual bool isCursedMode() const { return false; }
    virtual bool isUnluckyMode() const { return false; }
    virtual bool isPovertyMode() const { return false; }
    virtual bool isBareBonesMode() const { return false; }
    virtual bool isNoLifeMode() const { return false; }
    virtual bool isFragileMode() const { return false; }
    virtual bool isClumsyMode() const { return false; }
    virtual bool isPrimaDonnaMode() const { return false; }
    virtual bool canBeStunned() const { return true; }
    virtual const CharacterClass* getCharacterClass() const { return nullptr; }
    virtual bool isActor() const { return false; }
    // Seconds between attacks.
    virtual float getAttackTime() const { return 1.5f; }
    virtual bool isPlanet() const { return false; }
    virtual bool isStar() const { return false; }
    // The equipment place the item would go to; Hold (34) stands for no place.
    virtual int32_t findEquipSlot(const ItemBase* /*item*/) const { return EquipedLocation::Hold; }
    virtual bool isActive() const { return true; }
    virtual bool isSharedStash() const { return false; }
    // The player's challenge mode "hardcore".
    virtual bool isHardcoreMode() const { return false; }

    // Life, asked through the virtual health questions. Dead needs a maximum of at least 1, so an
    // object without health is never dead; a dead body is a dead animate object that is no pet.
    bool isDead() const;
    bool isAlive() const;
    bool isDeadBody() const;
    // Adds the amount (negative too) while health is below the maximum, cut to the maximum;
    // nothing at or above it.
    void addHealthCapped(int32_t amount);

    // The light the entity casts, colour and fall-off together.
    void setLight(const Color& color, float falloff);
    void getLight(Color& color, float& falloff) const;

    // Turns toward a position (away from it when asked); facing stays in (-180, 180].
    void faceTowards(const WorldPosition& target, bool away);
    // Turns `turner` toward `target` when both exist, differ, and the settings let entities change
    // direction instantly ("CanEverChangeDirectionInstantly"); otherwise nothing.
    static void faceEntity(const EntityBase* target, EntityBase* turner, bool away);
    // Planar distance between the two positions across zones, less both radii when asked (then
    // negative for overlapping entities). A missing entity is 1e10 away, never in range.
    static float distanceTo(const EntityBase* from, const EntityBase* to, bool lessRadii);
    // Whether an attack of the attacker reaches the target: a skill with a definition decides by
    // its range test; without one, closer than two grid cells ("GridSize") with both radii
    // subtracted. False without a target.
    static bool isTargetInReach(const EntityBase* attacker, const SkillBase* skill, const EntityBase* target);

    // Mean damage per second of the entity's stats; 0 without stats.
    float getDamagePerSecond() const;
    // ---- model and animation state ----

    // Event kinds of onAnimationEvent; entry and exit carry frame -1.
    enum AnimationEventKind : int32_t
    {
        AnimationFrame = 0,
        AnimationEntry = 1,
        AnimationExit = 2,
    };
    // Loop modes: play once and go back to idle, loop, or stop and hold the last frame (any other
    // value acts as play once).
    enum AnimationLoopMode : int32_t
    {
        PlayOnce = 0,
        Loop = 1,
        Hold = 2,
    };
    // Priorities the rules give a meaning: 1 always replaces, 2 is idle, 6 to 8 are the client's
    // own animations that a request for an interruptible one does not force away, and an
    // animation started at 14 is replaced by any request. Callers give the others their meaning.
    static constexpr int32_t OverridePriority = 1;
    static constexpr int32_t IdlePriority = 2;
    static constexpr int32_t ServerControlledPriority = 14;

    // Loads the model of that name ("Models/" put in front) unless it is the current one, in any
    // letter case; an empty name does nothing. The file is reached through loadModel, whose
    // resource manager opens it only inside the asset folders.
    void setModel(const std::string& name);
    // Switches to another model: the last processed animation gets its exit event and the
    // current one is forgotten; idle starts again once the new model has loaded.
    void setModelHandle(const ResourceHandle& handle);
    // Drops the model and its name; the animation fields stay as they are.
    void releaseModelHandle();
    // A bone or tag of the model; -1 without a model or when absent.
    int32_t findAttachPoint(const std::string& name) const;
    // One of the model's animations of that name, any case, drawn on random stream 0; -1 without
    // a model, for an empty name or when absent.
    int32_t pickAnimationIndex(const std::string& name) const;
    // The model's record of an animation; false, out untouched, without one.
    bool getAnimationRecord(int32_t index, ModelAnimationFacts& out) const;
    bool getAnimation(const std::string& name, ModelAnimationFacts& out) const;
    bool isPlayingAnimation(const std::string& name) const;
    // Starts an animation, by name or by index, when its priority lets it replace the playing one
    // (higher, or the playing one started at 14, or priority 1, or forced); true when it started.
    // Asking again for the playing animation without force only raises its priority (never to 1)
    // and takes the loop mode. interruptible forces unless the playing animation has priority 6..8.
    bool playAnimation(const std::string& name, int32_t priority, int32_t mode, bool force);
    bool startAnimationIndex(int32_t index, int32_t priority, int32_t mode, bool force, bool interruptible);
    // Ends the current animation and hands over to idle.
    void stopAnimation();
    void stopAnimationNamed(const std::string& name);
    // One step of the animation clock, then the step's events: exit, entry, frames in order.
    void advanceAnimation(float seconds);
    // The animation the renderer blends from: the current one while paused.
    int32_t getBlendAnimation() const { return animationPaused ? animation : blendAnimation; }

    // Sum of the effective maximum durability of the items in the 35 equipment places.
    int32_t sumEquippedDurability() const;
    // True for an equipment place inside the class's race-specific table that names the item kind
    // it takes; false without a class.
    bool hasRaceSpecificEquipSlot(int32_t group, int32_t place) const;

    // State shared by server and client, in the order it is declared.
    std::vector<RandomTimer*> timers; // registered by the owning class (not owned); counted down
    WorldPosition position;           // where the entity is
    WorldPosition destination;        // where it is heading
    float facing = 0.0f;              // degrees, (-180, 180]
    float height = 0.0f;              // above the ground; the client draws the model that high
    bool solid = true;                // blocks others ("Solid")
    int32_t solidType = 0;            // SolidType ("SolidType"); the client sets Pet for pets
    std::string name;                 // the entity's own name (a player's character name)
    int32_t entityNumber = -1;        // slot in the entity table; -1 while unregistered
    int32_t maxHealth = 0;
    int32_t health = 0;
    int32_t covenantIndex = -1;       // covenant 0..31, -1 none
    Color lightColor;                 // "LightColor"
    float lightFalloff = 0.0f;        // "LightFalloff"
    Vector2 lightOffset;              // displacement of the light (flickering torches jitter it)
    int32_t lightType = 0;            // LightType
    float scale = 1.0f;               // model scale ("Scale")
    ResourceHandle model;             // the model resource; -1 for none
    std::string modelName;            // "Models/" and the model's name
    // The animation state; indices into the model's animation list (-1 none), times in frames.
    int32_t blendAnimation = -1;      // drawn blending into the start of a new one
    float blendTime = 0.0f;           // time in blendAnimation to blend from
    int32_t animation = -1;           // current animation
    std::string animationName;        // its name
    float animationTime = 0.0f;       // its clock
    int32_t animationFrameCount = 0;
    int32_t animationPriority = 0;    // the priority it was started with
    float animationFps = 0.0f;
    bool matchMoveSpeed = false;      // the clock runs at the entity's speed over the animation's
    float animationMoveSpeed = 0.0f;  // distance per second the animation moves
    bool animationJustStarted = false; // set at a start, cleared by the next clock step
    int32_t loopMode = PlayOnce;      // AnimationLoopMode
    int32_t lastAnimation = -1;       // processed at the last clock step
    float lastAnimationTime = -1.0f;  // clock value at the last clock step
    bool animationPaused = false;     // the model editor's pause
    bool animationFinished = false;   // reached its end during this clock step
    bool animationHeld = false;       // a hold-mode animation reached its end
    int32_t animationStartCount = 0;  // grows at every start, so a mirror tells a restart apart
    float modelScreenWidth = 0.0f;    // drawn size of the model; 64 after every model change
    float modelScreenHeight = 0.0f;   // floating texts are lifted by it
    float radius = 0.0f;              // collision and reach radius ("Radius")
    uint32_t statusEffectFlags = 0;   // union of the active status effects' flag words
    uint32_t entityStates = 0;        // EntityState bits (bit i for state i) the entity is in now
    uint32_t flags = 0;               // EntityFlags; sent with every entity update
    float alpha = 1.0f;               // opacity of the model
    int32_t attachedTo = -1;          // entity number this one is attached to; -1 none
    int32_t attachPoint = -1;         // bone or tag of the parent's model; -1 its origin
    std::bitset<8> hiddenSurfaces;    // model surfaces not drawn (bit i = surface i)
    bool alwaysRelevant = false;      // sent to every player, never purged for distance
    bool blocksSight = false;         // blocks line of sight ("BlocksSight")
};
