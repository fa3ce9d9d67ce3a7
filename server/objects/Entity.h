// Entity is the server's placeable object: everything that stands in a level and that clients see
// (objects, chests, doors, gates, projectiles, items on the ground and, through Sentient, every
// creature and player). It adds to the shared EntityBase what only the authoritative side has: a
// definition loaded from its database entry, use actions, hazards, attachments bound to the tags of
// its model, collision rules, damage and death, the timed changes that fade, scale, move, spread
// and remove it, line of sight, and the common part of its network and save records. Kinds derive
// from it and override the virtual operations below; each operation's default is a plain
// object's answer.
//
// The Game's entity table owns every entity in the world. An entity leaves the world through its
// "delete" event (Entity::postEvent), never by being deleted in place by the code that ends it.
// Main thread only.
#pragma once

#include "core/SafePointer.h"
#include "model/EntityBase.h"
#include "model/NetObjectKind.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Attachment;
class BitStream;
class Covenant;
class DamageList;
class DeltaMessage;
class Event;
class Hazard;
class Projectile;
class ServerClient;
class Skill;
class StatusEffectBase;
class Trap;
struct ProjectileLaunch;

// Bits of EntityBase::flags that only the server sets.
namespace EntityFlags
{
enum ServerValue : uint32_t
{
    FreeSkills = 0x4,        // its skills cost it no power (a debug aid)
    Unnoticed = 0x10,        // aggression scans pass it (and its followers) by
    DebugDamage = 0x8,       // a creature's damage lists gain 100000 physical (a debug aid)
    CannotDie = 0x20,        // damage that would kill restores full health instead
    NeverOpponent = 0x40,    // no actor takes it as an opponent
    IgnoresCollision = 0x80, // every spot counts as free for it
    QuestFlag = 0x100,       // set and read by quests
    QuestFlag2 = 0x200,      // a second quest flag
    GalaxyObject = 0x800,    // placed by world creation among the galaxy's objects: a planet not yet discovered
    DebugSpeed = 0x1000,     // a creature moves ten times as fast (a debug aid)
};
}

// Collision masks: bit n set means the entity is stopped by solid entities of SolidType n; bit 0
// also stops it at the level's solid cells.
namespace CollisionMask
{
enum Value : int32_t
{
    Ghost = 0,
    Sight = 1,
    Player = 21,
    Teleport = 23,
    Spider = 37,
    Normal = 53,
    Liquid = 57,
};
}

// The event types an entity handles, in the order they are defined at start-up.
enum class EntityEvent : int32_t
{
    Delete,     // no payload: the Game removes the entity, then it is deleted
    FadeRemove, // no payload: fades out over a second and deletes
    FadeTo,     // float target alpha, float step
    ScaleTo,    // float target scale, float step
    MoveTo,     // int 32 target zone, float target x, float target y, float step
    Spread,     // float fade-in time, float scale-in time, float move time
    Trigger,    // no payload: onTrigger with the nearest player
    Count
};

// What hitting an entity reached: recorded by applyDamage for the hit sound.
namespace HitKind
{
enum Value : int32_t
{
    None = 0,
    Shields = 1,
    ArmorPlating = 2,
    Health = 3,
    Components = 4,
};
}

// The common save header of an entity, as the world loader gets it back.
struct EntitySaveHeader
{
    WorldPosition position; // the wrap flag set
    float facing = 0.0f;    // degrees
    std::string modelName;
    std::string entryName;  // "" without definition
    int32_t savedId = -1;   // the entity number when it was saved
    int32_t covenantIndex = -1;
};

class Entity : public EntityBase
{
public:
    // Gradual changes advance in steps of this many seconds.
    static constexpr float EventStep = 0.05f;

    Entity();
    // Releases the model, leaves its parent, takes its attachments out of the Game and deletes
    // them, and releases the objects partnered with it when it gave a status effect.
    ~Entity() override;

    // ---- Listener (EntityEvents.cpp). The listener type "Entity" (registered by the Game's
    // set-up) and its start-up callbacks: the seven event types and their handlers.
    static void defineEvents();
    static void registerHandlers();
    // The type record of an entity event; null before defined.
    static const Event* eventType(EntityEvent event);
    static const Event* deleteEvent() { return eventType(EntityEvent::Delete); }
    ListenerType* getListenerType() const override;

    // ---- Loading. A new definition (SimpleData::setEntry) runs loadFromEntry; kinds call the
    // Entity reading first from their own. A null entry reads nothing.
    void initFromDatabase(DatabaseEntry* entry) override;
    virtual void loadFromEntry(DatabaseEntry* entry);

    // ---- What the shared base answers differently on the server.
    // Moves the entity between the Game's level quadtrees, then takes the position.
    void setPosition(const WorldPosition& newPosition) override;
    void releaseModel() override;
    // Asks the server for the model resource and publishes its name to the clients.
    void loadModel(const std::string& path, ResourceHandle& handle) override;
    // The shared update, then the per-tick flags and entity state bits cleared, then every hazard.
    void update(float seconds) override;
    // An object has no stats; a covenant's life stone answers its covenant's defence, armour and
    // resistances.
    int32_t getStat(int32_t stat) const override;

    // ---- Entity's own virtual operations, with a plain object's answers.
    // Health from the definition's "MinHealthPerLevel" and "MaxHealthPerLevel" for the level.
    virtual void initForLevel(int32_t levelIndex);
    virtual void setLevel(int32_t newLevel) { level = newLevel; }
    virtual bool canStandAt(const WorldPosition& /*position*/) const { return false; }
    virtual void getStatusEffects(std::vector<StatusEffectBase*>& /*out*/) const {}
    // The kind's part of a network record, written right after the common state.
    virtual void writeKindState(BitStream& /*stream*/, const Entity* /*receiver*/) const {}
    // Shields first, then armour plating, then (with damageItems) items and crew, then health.
    virtual void applyDamage(int32_t amount, Entity* source, bool overTime, bool reactive, bool critical,
                             bool crushing, bool stunning, bool deepWound, bool damageItems, bool bypassShields);
    // Adds to health up to the maximum and returns the change applied; with show the players in
    // sight hear of the requested amount.
    virtual int32_t changeHealth(int32_t amount, Entity* source, bool show);
    virtual void onDamageType(Entity* source, int32_t amount, int32_t damageType);
    // False for an object that takes no damage and has exactly 1 health as its maximum.
    virtual bool canBeHurt() const;
    // The Game's covenant of the covenant index; none for a negative or unknown index.
    virtual Covenant* getCovenant() const;
    virtual void onAttackedBy(Entity* /*attacker*/) {}
    // A player took it as its target, or let go of it; the creatures' rules take note.
    virtual void onTargetedBy(Entity* /*player*/) {}
    virtual void onUntargetedBy(Entity* /*player*/) {}
    virtual bool canReceiveStatusEffect(const DatabaseEntry* /*effect*/, const Entity* /*inflicter*/) const
    {
        return false;
    }
    virtual bool hasStatusEffect(int32_t /*statusType*/) const { return false; }
    // A status effect of the definition (or of the named entry) at the level, caused by the
    // inflicter; sourceKey names the item, skill or object that keeps it (0 none). Only creatures
    // take them.
    virtual void addStatusEffectByName(const std::string& /*name*/, Entity* /*inflicter*/, int32_t /*level*/,
                                       int32_t /*sourceKey*/)
    {
    }
    virtual void addStatusEffect(DatabaseEntry* /*effect*/, Entity* /*inflicter*/, int32_t /*level*/,
                                 int32_t /*sourceKey*/)
    {
    }
    virtual void handleSimpleEvent(int32_t /*kind*/, Entity* /*other*/) {}
    // The effects this entity maintains on the target under the key end (a boarder's hold).
    virtual void releaseMaintainedEffects(Entity* /*target*/, int32_t /*key*/) {}
    // Who attacked it, remembered by creatures; objects forget at once.
    virtual void addAttacker(Entity* /*attacker*/) {}
    virtual void removeAttacker(const Entity* /*attacker*/) {}
    // The user receives the object's use status effect (nothing from a dead object).
    virtual void use(Entity* user);
    // A player clicked the object: its use effect, skill, disappearing and sound.
    virtual void activate(Entity* user);
    // The user stops using the object: the effect it gave is taken off again.
    virtual void toggleUse(Entity* user);
    virtual void recordCombatEvent(int32_t /*kind*/, int32_t /*value*/) {}
    virtual float adjustByStatusEffects(int32_t /*kind*/, float value, Entity* /*other*/) { return value; }
    // Whether damage that passed its status effects may still hurt it.
    virtual bool isDamageable() const { return true; }
    // Position, health and the playing animation, to the log.
    virtual void printDebugInfo() const;
    virtual void setStat(int32_t /*stat*/, int32_t /*value*/) {}
    virtual Entity* getTarget() const { return nullptr; }
    // Whether the entity goes to the client whose player is the viewer although it lies outside
    // the client's view.
    virtual bool isRelevantTo(const ServerClient* client, const Entity* viewer) const;
    virtual void addRelatedEntities(std::vector<Entity*>& /*out*/) const {}
    // What the Game's queries ask. A plain object is nobody's ally and everybody's enemy.
    virtual bool isAlly(const Entity* /*other*/) const { return false; }
    virtual bool isEnemy(const Entity* /*other*/) const { return true; }
    virtual void getHitSoundName(int32_t /*kind*/, std::string& out) const { out.clear(); }
    // What combat and skills ask of a target: special hits take hold on it, its own combat
    // effect of an AttackSoundType ("": the settings'), where its user aims (its own position),
    // its reaction to a skill used on it, and whether it may be consumed.
    virtual bool canBeCriticallyHit() const { return true; }
    virtual bool canGetDeepWounds() const { return true; }
    virtual void getCombatEffectName(int32_t /*kind*/, std::string& out) const { out.clear(); }
    virtual void getAimPosition(WorldPosition& out) const { out = position; }
    virtual void onSkillUsedOn(Entity* /*user*/, Skill* /*skill*/) {}
    virtual bool canBeEaten() const { return false; }
    virtual void getVoiceSoundName(int32_t /*kind*/, std::string& out) const { out.clear(); }
    virtual void addDamageBonuses(Skill* /*skill*/, Entity* /*target*/, DamageList& /*damage*/) {}
    // Where the entity belongs; the empty position for an object.
    virtual void getHomePosition(WorldPosition& out) const;
    virtual void onHit(Entity* /*attacker*/, bool /*reactive*/) {}
    virtual void onMissed(Entity* /*attacker*/, int32_t /*missType*/) {}
    virtual void onAttackMissed(Entity* /*target*/, int32_t /*missType*/) {}
    // The default teleport: the first free spot around the position on a built level.
    virtual void warp(const WorldPosition& target, int32_t flag);
    virtual void pickLock(Entity* /*user*/) {}
    // Told by the Game once it has its entity number; its attachments follow the number.
    virtual void onAddedToGame(int32_t argument);
    virtual bool isUntargetable() const { return false; }
    virtual bool canBePurged() const { return !alwaysRelevant; }
    virtual bool canBeTriggered() const { return false; }
    virtual void setTriggerName(const std::string& /*name*/) {}
    // A trigger fired by `triggerer` (none for a trigger without one) announced its name.
    virtual void onTrigger(Entity* /*triggerer*/, const std::string& /*name*/) {}
    virtual bool isTargetable() const { return false; }
    // Whether the world save writes it: not marked DontSave, bound to no parent, with a model and
    // a definition, and not being removed.
    virtual bool isSaved() const;
    // The kind's save record, right after the common save header.
    virtual void writeSave(BitStream& /*stream*/) const {}
    virtual void readSave(int32_t /*version*/, BitStream& /*stream*/) {}
    // The NetObjectKind of the entity's network record.
    virtual int32_t getKind() const { return NetObjectKind::Entity; }
    virtual void setOwner(Entity* /*owner*/) {}
    virtual Entity* getOwner() const { return nullptr; }
    virtual float getHitDurabilityMult() const { return 1.0f; }
    virtual void giveItem(DatabaseEntry* /*definition*/, bool /*random*/, int32_t /*level*/, bool /*replace*/) {}
    virtual bool canBeAttacked() const { return false; }
    virtual int32_t awardExperience(int32_t /*sourceLevel*/, int32_t /*kind*/, float /*amount*/) { return 0; }
    virtual bool isNpcPartner(const Entity* /*other*/) const { return false; }
    virtual int32_t absorbByArmorPlating(int32_t amount) { return amount; }
    virtual int32_t damageItemsAndCrew(int32_t amount) { return amount; }
    virtual bool isAlwaysSentOnLevel() const { return false; }
    virtual void onCovenantChanged(Covenant* /*covenant*/, bool /*flag*/) {}
    // A change it caused in the covenant's relation toward its own covenant, by the amount.
    virtual void onRelationChangeCaused(Covenant* /*covenant*/, float /*amount*/) {}
    virtual bool hasFancyDeath() const { return false; }
    virtual Entity* getNpcPartner() const { return nullptr; }
    // An entity near it was killed (the Game asks every entity with a covenant in range).
    virtual void onThreatKilledNearby(Entity* /*killed*/, Entity* /*killer*/) {}
    virtual bool allowsMoney() const { return true; }
    virtual bool allowsTechnology() const { return true; }
    virtual bool allowsCrew() const { return true; }
    // Its Level stat.
    virtual int32_t getLevel() const;
    virtual float getCurrentSpeed() const { return 0.0f; }
    virtual void jostle(float /*strength*/) {}
    // It saw the killer kill the victim nearby; an actor tells its covenant.
    virtual void onKillWitnessed(Entity* /*victim*/, Entity* /*killer*/) {}
    // The name of its faction: its own override when set, else its definition's ("" for none).
    std::string getFactionName() const
    {
        return factionNameOverride.empty() ? getDefinitionFactionName() : factionNameOverride;
    }
    virtual std::string getDefinitionFactionName() const { return std::string(); }
    std::string factionNameOverride; // a faction given to this one entity (quests, spawns)
    // Lightning struck near it; creatures take note, objects ignore it.
    virtual void onLightningNear(const WorldPosition& /*strike*/) {}
    // A gust of that strength: a torch whose wind threshold is above 0 and at most the strength
    // goes out; everything else stands.
    virtual void blowOut(float /*strength*/) {}

    // ---- What projectiles and traps tell the entity that launched or sprang them; the creatures'
    // rules answer (a player keeps the largest damage total, and counts its disarms).
    // A projectile it owns has dealt this much damage so far.
    virtual void reportDamageDealt(int32_t /*total*/) {}
    // It disarmed the trap.
    virtual void onTrapDisarmed(Trap* /*trap*/) {}
    // The database entry of that name when it is of the type; none otherwise.
    static DatabaseEntry* findEntryOfType(std::string_view name, DatabaseEntryType type);
    // A new projectile of the launch's definition, prepared and added to the Game; none for a
    // name without a "Projectile" entry or a full table (Projectile.cpp).
    static Projectile* spawnProjectile(const ProjectileLaunch& launch);

    // ---- Sounds, health, directions, covenants.
    // Plays the sound at the entity's position for its own client and every player within range.
    void playSound(const std::string& soundName, float range, float value) const;
    // Health over maximum health; 1 for an entity without health.
    float getHealthFraction() const;
    // The CompassDirection of the angle to the other entity, taken from the entity's facing.
    int32_t getRelativeDirection(const Entity& other) const;
    // The database entry id of its covenant's definition; -1 without either.
    int32_t getCovenantDefinitionId() const;

    // ---- Placement, sight and models.
    // warp to the first free spot of the four rings around the position (its own mask), or to
    // the position itself.
    void warpNear(const WorldPosition& target);
    // Whether a sees b: the same entity, touching (closer than two grid cells, both radii
    // subtracted), anywhere on the same level when the settings allow it, or with no wall or
    // sight-blocking entity on the line between their destinations. False without a.
    static bool hasLineOfSight(const Entity* a, const Entity* b);
    // Seconds the named animation of the entity's model lasts; 0 without one.
    float getAnimationDuration(std::string_view name) const;
    // The mask of a collision mask name, any case; an empty name keeps the mask.
    void setCollisionMask(std::string_view name);
    // Whether the server may send it: always ready, or its model has loaded.
    bool isReadyToSend() const;
    // The created entity's creator becomes the root of the source's chain of creations.
    static void setCreator(Entity* source, Entity* created);
    // No definition, or a definition without "DontRespawn".
    bool canRespawn() const;

    // ---- Timed changes (EntityEvents.cpp), each one event pending at a time per type.
    // Hands an event to the Game's delayed events for this entity.
    void postEvent(std::unique_ptr<Event> event, float delay);
    void postEvent(EntityEvent event, float delay);
    // Starts or replaces a fade of alpha to the target over time seconds (a fade to the same
    // target keeps running).
    void fadeTo(float target, float time);
    // From alpha 0 to 1 over time seconds.
    void fadeIn(float time);
    void scaleTo(float target, float time);
    // From scale 0 to the current scale.
    void scaleIn(float time);
    // A straight slide to the target.
    void moveTo(const WorldPosition& target, float time);
    // Fades out and deletes; stops being solid at once.
    void fadeRemove(float time);
    // A "delete" is due, or pending while a fade runs.
    bool isBeingRemoved() const;
    // A copy of the entity's object on a free spot next to it, faded, scaled and slid in.
    void spreadCopy(float fadeInTime, float scaleInTime, float moveTime);
    // Handlers of the seven event types.
    void onDeleteEvent(Event& event);
    void onFadeRemoveEvent(Event& event);
    void onFadeToEvent(Event& event);
    void onScaleToEvent(Event& event);
    void onMoveToEvent(Event& event);
    void onSpreadEvent(Event& event);
    void onTriggerEvent(Event& event);

    // ---- Attachments (EntityAttachments.cpp): entities bound to the tags of this one's model.
    // A new entity showing the model, bound to the owner's tag and added to the Game; none without
    // an owner or when the table is full.
    static Entity* createAttachment(Entity* owner, const std::string& modelName, const std::string& tagName,
                                    float attachScale, DatabaseEntry* entry);
    // The same at scale 1 with its model hidden, deleted after the lifetime; none without a model.
    static Entity* createTimedAttachment(const std::string& modelName, const std::string& tagName, Entity* owner,
                                         float lifetime);
    // Binds to the parent's tag without joining the parent's list.
    void attachTo(Entity* parent, const std::string& tagName);
    void detach();
    static void addAttachment(Entity* child, Entity* owner);
    // The entity of the attach parent's number; none when unbound.
    Entity* getAttachParent() const;
    // Removes one attachment of that model on that tag (any tag when either is unbound).
    bool removeAttachmentByModel(const std::string& modelName, const std::string& tagName);
    // Unbinds, takes out of the Game and deletes every attachment.
    void deleteAttachments();
    // Every attachment's parent number becomes the owner's current number.
    void updateAttachmentParents();
    // The attachment a definition describes (one of its random choices), and its item.
    static void createFromAttachment(const Attachment* definition, Entity* owner);
    // The attachments the entry's "Attachment" keys name, and their removal again.
    static void addDefinitionAttachments(const DatabaseEntry* entry, Entity* owner);
    static void removeDefinitionAttachments(const DatabaseEntry* entry, Entity* owner);
    static void addAttachmentList(const std::vector<const Attachment*>& definitions, Entity* owner);
    // The index of a bone or tag point of the model; -1 without a model or such a point.
    int32_t findAttachPoint(std::string_view tagName) const;

    // ---- Hazards: one per "Hazard" name of the definition.
    void loadHazards(const std::vector<std::string>& names);
    void addHazard(const std::string& entryName);
    // The rounded strength of the first hazard of the source type (Physical: the object's ground
    // weakness) whose rounded strength is above 0; 0 when none.
    int32_t getHazardSourceStrength() const;
    int32_t getHazardSourceStrengthOfType(int32_t damageType) const;
    // Some hazard of it burns.
    bool isFlammable() const;

    // ---- Records (EntityRecords.cpp).
    // The common state, entries in their fixed order; receiver is the player of the client the
    // record is for (none for baselines). Resent-until-acknowledged flags go with the entries.
    void writeNetworkState(BitStream& stream, bool baseline, const Entity* receiver) const;
    // One entity update: the entity number (13 bits) and the kind (4 bits), then in the
    // bit-packed form a delta message against reference holding the common and the kind's state;
    // the message stays in the stream for the caller to keep as the next reference.
    void writeNetworkRecord(BitStream& stream, DeltaMessage* reference, const Entity* receiver) const;
    void writeSaveHeader(BitStream& stream) const;
    // False, with out untouched and the stream failed, when the stream ends early or holds a bad
    // position: nothing may be made from a partial header.
    static bool readSaveHeader(BitStream& stream, EntitySaveHeader& out);

    // ---- State.
    int32_t level = 0;                          // level number for loot, damage, spawned content
    DatabaseEntry* useStatusEffect = nullptr;   // "UseStatusEffect": given to users
    std::string useSoundName;                   // "UseSoundName": played on activation
    std::unique_ptr<Skill> useSkill;            // "UseSkill": performed on activators
    bool disappearAfterUse = false;             // "DisappearAfterUse"
    bool disappearOnDeath = false;              // "DisappearOnDeath"
    std::vector<SafePointer> attachments;       // entities bound to its tags, in order
    bool modelChosen = false;                   // the model was set first; loading keeps it
    bool movable = true;                        // others may move it; false for "HoldPosition"
    std::vector<std::unique_ptr<Hazard>> hazards; // what it carries
    bool isSecondarySpawn = false;              // spawned by a spread, hazard, projectile or quest
    bool dontSave = false;                      // "DontSave"
    int32_t collisionMask = CollisionMask::Normal; // what stops it
    bool spawnFlag = false;                     // the spawn system's and quests' mark
    bool alwaysReadyToSend = false;             // sent regardless of view and model readiness
    SafePointer creator;                        // the entity whose action created it
    int32_t lastHitKind = HitKind::None;        // what the last damage reached
    int32_t savedId = -1;                       // its entity number when the world was saved
    bool easyToFind = false;                    // a quest shows it to the players wherever it is
    // Its death has been credited (handleKill ran) and it has not been hit alive since: a blow that
    // lands on it before it is removed, or that an earlier blow of the same moment forestalled, is
    // no second kill.
    bool killHandled = false;

private:
    // Which attachment each "Attachment" definition of the entry became, so that removal takes
    // away the one made and draws nothing.
    struct DefinitionAttachmentChoice
    {
        const Attachment* listed = nullptr; // the definition the entry names
        const Attachment* made = nullptr;   // the one made (a random choice of listed)
    };
    std::vector<DefinitionAttachmentChoice> definitionAttachmentChoices;

    // createFromAttachment, answering the attachment made (the definition or its random choice).
    static const Attachment* makeFromAttachment(const Attachment* definition, Entity* owner);
    // The pending event of a type for this entity; null when none.
    Event* findPendingEvent(EntityEvent event) const;
    // Starts a gradual change of alpha (FadeTo) or scale (ScaleTo) from current to target.
    void startValueChange(EntityEvent event, float current, float target, float time);
    // One step of such a change: the next value, or the target once reached.
    void stepValueChange(Event& event, EntityEvent type);
};

// Weak entity lists: delete every entity still alive and empty the list; remove the first
// element that refers to the entity.
void deleteEntityList(std::vector<SafePointer>& list);
void removeFromEntityList(std::vector<SafePointer>& list, const Entity* entity);
