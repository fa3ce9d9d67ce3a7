// A Gate moves the player who uses it: to the base of the player's covenant, to the linked gate
// of a pair on another level, down to a dungeon level, between teleporter pads of one name, or a
// number of levels onward. World gates and jump gates are points a player must first activate
// before they serve for travel. World creation makes the world's gates (and links the pairs), the
// spawn system places gates of "Object" entries and secrets open pairs of secret gates. Owned by
// the Game's table; main thread only.
#pragma once

#include "core/SafePointer.h"
#include "definitions/SettingsEnumerations.h"
#include "server/objects/Entity.h"

#include <cstdint>
#include <string>

class Player;

class Gate : public Entity
{
public:
    // Where sounds of a passage are heard, how long its effect shows, and the collision mask of
    // the free spot a player arrives on beside a linked gate.
    static constexpr float SoundRange = 300.0f;
    static constexpr float EffectSeconds = 2.0f;
    static constexpr int32_t ArrivalCollisionMask = 23;
    static constexpr int32_t ArrivalRings = 4;

    Gate() = default;
    ~Gate() override = default;

    // The gate at the other end of a pair; null for a gate without one or once it is gone.
    Gate* getLinkedGate() const { return linkedGate.getAs<Gate>(); }
    void setLinkedGate(Gate* gate) { linkedGate = gate; }

    // ---- Entity slots.
    // The Entity's keys, then the gate's own; "GateType" only when the entry has it.
    void loadFromEntry(DatabaseEntry* definition) override;
    // The linked gate's zone and point, resent until acknowledged; -1, 0, 0 without one.
    void writeKindState(BitStream& stream, const Entity* receiver) const override;
    // Only a player travels; every use by a player ends with the replacement step.
    void use(Entity* user) override;
    bool canBePurged() const override { return false; }
    // World creation makes the world, dungeon, town and jump gates again: only the others save.
    bool isSaved() const override;
    // Type, used flag and the linked gate's entity number (-1 for none).
    void writeSave(BitStream& stream) const override;
    void readSave(int32_t version, BitStream& stream) override;
    int32_t getKind() const override { return NetObjectKind::Gate; }

    // Moves the player to the destination: a world gate's passage may be vetoed by quests (then a
    // shallower level the quests allow takes its place when the way led to the town), then the
    // warp, the sounds and the effect.
    void teleport(const WorldPosition& destination, Player* player);
    // The TeleporterEnd gate of the name (case-insensitive): one on this gate's level first, then
    // the nearer, then the lowest entity number; none without one.
    Gate* findTeleporterEnd(const std::string& name) const;
    // The level the gate stands on. (The Entity's getLevel stays its Level stat, which the
    // level upkeep reads for every entity.)
    int32_t levelIndex() const { return position.zone; }

    int32_t gateType = GateType::World; // a link's gate carries the link's kind
    std::string gateName;               // pairs teleporters, names start positions
    std::string soundName;
    std::string effectName;
    int32_t teleportLevelOffset = 0;
    const DatabaseEntry* replaceWhenUsed = nullptr;
    bool gateToSpecialRoom = false;
    bool used = false; // a secret pair has populated its level

private:
    // The first free spot on rings 0..4 around the linked gate; its position when none is free or
    // its level has no built map.
    WorldPosition arrivalBesideLinkedGate(const Player* player) const;
    // Rings the first use of a secret gate: the find and the special room of its level.
    void populateSecretLevel(Player* player);
    // A gate "ReplaceWhenUsed" names its successor, which takes its place.
    void replaceAfterUse();

    SafePointer linkedGate;
};
