// Recruit is a crew member a covenant hired, on the server: the shared RecruitBase record, the
// actor it is in the world when it has one, the covenant it belongs to, and the win and loss
// streaks of the fights it has away from every player. The record outlives its actor: while the
// actor is in the world the actor's state is the truth, and storeFromNpc copies it back before the
// actor goes. Besides its save form it has two network forms: the one a client uploads with its
// covenant at Connect (readConnect) and the one the player's client is sent with its covenant in
// every ServerData (writeNetwork). Owned by its covenant; main thread only.
#pragma once

#include "core/SafePointer.h"
#include "core/WorldPosition.h"
#include "model/RecruitBase.h"
#include "server/creatures/Sentient.h"
#include "server/objects/Inventory.h"

#include <algorithm>
#include <cstdint>

class Actor;
class BitStream;
class Covenant;

class Recruit : public RecruitBase
{
public:
    // Its own inventory, which its save record carries.
    Recruit() { inventory = std::make_unique<Inventory>(); }
    // A linked actor is told to leave the world.
    ~Recruit() override;

    // The save form: the record (taken from its actor first, so a save holds the actor's state),
    // then whether it is a hero. Reading takes them back in that order.
    void write(BitStream& stream) const override;
    bool read(int32_t saveVersion, BitStream& stream) override;

    // The stat of its actor when it has one, else of its stored record.
    int32_t getStat(int32_t stat) const
    {
        const Sentient* body = actor.getAs<Sentient>();
        return body ? body->getStat(stat) : stats.get(stat);
    }
    int32_t getLevel() const { return getStat(CharacterStat::Level); }
    // The item at an equipment place: its actor's while it has one, else the stored record's.
    ItemBase* getEquippedItem(int32_t place) const
    {
        const Sentient* body = actor.getAs<Sentient>();
        const InventoryBase* items = body ? body->getInventory() : inventory.get();
        return items ? items->getItem(InventoryGroupIndex::Equipment, place) : nullptr;
    }
    // ---- Where it adventures.
    // The level it adventures in; its covenant is told (a computer covenant marks it visited).
    void setAdventureLevel(int32_t level);
    // To a level of about the monster level of the one it is in (its own Level while it is in
    // none) plus the offset, never below 1: one draw of stream 0 picks it, and the covenant may
    // refuse the move. Nothing when no level fits.
    void moveToLevelNear(int32_t offset);
    // A streak of fights moves it a level of monsters up or down.
    void changeLevel(int32_t step) { moveToLevelNear(step); }

    // ---- Network forms.
    // The client's upload: definition, the 158 stats, the inventory, the enhancement ids, the name
    // seed and the skill ids. False (the stream failed) for a damaged inventory, a count of
    // MaxUploadedCount or more or one the rest of the stream cannot hold.
    bool readConnect(BitStream& stream);
    // The record for the player's client: the actor's state while it has one (with its entity
    // number), else the stored record without entity, enhancements, seed or skills.
    void writeNetwork(BitStream& stream);

    // ---- The actor.
    // Copies the actor's definition, stats, items and skills into the record; nothing for null.
    void storeFromNpc(const Actor* npc);
    // A new actor of the record's monster type (none when the database lacks it) with the
    // record's stats, items and enhancements, linked to the record and carrying the covenant's
    // recruit effect and its traits' effects, at full health. With restore the actor takes the record's name seed,
    // else the record takes the actor's.
    Actor* createNpc(Covenant* covenant, bool restore);
    // The linked actor stands at the position with its home there and joins the Game's table;
    // an actor the table refuses is deleted and unlinked.
    void placeNpc(const WorldPosition& position);
    // The actor's state is stored, the actor leaves the world and is unlinked.
    void withdrawNpc();
    // Links the actor (none: unlinks). Unless skipTitle, the actor joins the covenant and gets
    // "EnhancementRecruit" + "Hero" or "Basic" + its class's display name, and the record takes
    // its name seed.
    void attachNpc(Actor* npc, bool skipTitle);
    // The ids of the MonsterEnhancement status effects the actor carries.
    void refreshEnhancementIds();

    SafePointer actor;         // the actor it is in the world; none while stored away
    int32_t covenantIndex = -1; // the covenant that owns it
    bool isHero = false;       // a hero rather than a basic recruit
    int32_t winStreak = 0;     // fights won in a row
    int32_t lossStreak = 0;    // fights lost in a row
    bool leader = false;       // the covenant's leader
    bool away = false;         // gone with a raid or an adventure
    int32_t levelIndex = -1;   // the level it adventures in; -1 at home
};
