// PlayerCovenant is the player's side in diplomacy: the covenant whose leader is a player's ship
// rather than an NPC. It owns the player's home base (covenant stash, bookshelf, personal stash,
// lifestone and covenant gate, made at the settings' start tile), the crew hired into it, a
// record mirroring the player's NPC partner, and four reserved counters its client is sent.
//
// It is made by the server's connect handler while "UsingCovenants" is on and filled from the
// client's upload in two steps: readConnectBlock parses the block and checks it without touching
// anything, and applyConnectData makes the home base and stores it, so that a damaged upload
// leaves the Game as it was. Every ServerData to its client carries writeServerData.
//
// Owned by the Game's covenant list; main thread only.
#pragma once

#include "core/IntArray.h"
#include "core/RandomTimer.h"
#include "core/SafePointer.h"
#include "core/WorldPosition.h"
#include "server/covenants/Covenant.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BitStream;
class Inventory;
class Player;

// A covenant block of a Connect upload, read and checked, not yet stored.
struct PlayerCovenantUpload
{
    std::string name;
    std::unique_ptr<Inventory> inventory; // none: the stash gets its starting bag
    bool hasMembers = false;
    std::vector<std::pair<int32_t, std::unique_ptr<Recruit>>> members; // slot, record
    IntArray stats{CovenantStat::Count};
    int32_t lifestoneHealth = -1;
    int32_t lifestoneMaxHealth = -1;

    PlayerCovenantUpload();
    ~PlayerCovenantUpload();
    PlayerCovenantUpload(PlayerCovenantUpload&&) noexcept;
    PlayerCovenantUpload& operator=(PlayerCovenantUpload&&) noexcept;
};

class PlayerCovenant : public Covenant
{
public:
    // Places of the covenant stash page (inventory group Stash).
    static constexpr int32_t StashPlaces = 8;

    // Reserved counters at 0, the stash page sized, "MaxRecruits" empty member places, the
    // "RacePlayer" definition and the "FactionPlayer" faction.
    PlayerCovenant();
    ~PlayerCovenant() override;

    bool isPlayerCovenant() const override { return true; }

    // The party follows who has joined and left; the party rules arrive with the player's side.
    virtual void updateParty() {}
    // ---- Raids and shared adventures (PlayerCovenantRaids.cpp).
    // A raid on the covenant of that index (nothing for one that names none): the player's raid
    // gates beside its lifestone, the listed member places brought into the party.
    void startRaid(int32_t target, const std::vector<int32_t>& slots, Player* by);
    void bringRaidParty(Covenant& raided, const std::vector<int32_t>& slots, Player* by);
    // The raid's end: the player's raid records, the Game's end of the raid, the party, gates
    // and crew sent home.
    virtual void stopRaid(Player* by);
    void onRaidEnded(Covenant* other, int32_t oldTreaty) override;
    bool isRaidEnemy(const Sentient* creature) const override;
    void countRaidForces(int32_t& standing, int32_t& down) const override;
    bool raidHasArrived() const override { return raidArrived; }
    // A raid on it was beaten off: its player's defence records. A raid on it that the Game ends
    // while it stands counts as beaten off.
    void onRaidRepelled();
    void onRaidOver(Covenant* /*raider*/) override { onRaidRepelled(); }
    void onDestroyed(int32_t cause, int32_t kill, int32_t announce) override;
    void startAdventuringWith(Covenant* other) override;
    void stopAdventuringWith(Covenant* other) override;
    // Where its players arrive at its base: the base's gate; zone -1 while it has no base.
    virtual WorldPosition getGatePosition() const { return gatePosition; }
    // A covenant's offer to the side goes to the player it is addressed to, who answers it with
    // "acceptOffer" or "rejectOffer"; nothing without a player.
    void receiveOffer(Covenant* from, const TradeOffer& offer, Player* player) override;
    // The other covenant's verdict on its answer ("dipRes") and the lapse of an offer it had not
    // answered ("offerExpired") go to its player's client.
    void notifyOfferResult(Covenant* other, int32_t response) override;
    void onOfferExpired(Covenant* other) override;

    // ---- Joining.
    // The raid target, the eliminated flag, the relations and the alert are cleared; the gate
    // link is let go.
    void reset();
    // The home base around the settings' "StartPosition" tile: each object whose entry exists,
    // the personal stash only without "UsePersonalStashes"; an object the Game refuses is
    // destroyed. Then the pedestals.
    void createHomeBase();
    // The Connect block: name, covenant inventory, members with their slots, the 16 statistics and
    // the lifestone's health. False, with a log line, for a damaged stream or an upload the rules
    // do not allow: a member slot outside 0..MaxRecruits-1 or given twice, a count outside
    // 0..MaxRecruits.
    static bool readConnectBlock(BitStream& stream, PlayerCovenantUpload& upload);
    // A covenant's name as a line to a player shows it: a player's covenant named itself, so its
    // name is escaped as text from a peer; a computer covenant's is the Game's.
    static std::string nameInLine(const Covenant* covenant);
    // Makes the home base, then stores the upload: its name, inventory (or one "Bag1" in the
    // stash), members (each brought into the world unless the covenant is eliminated), statistics
    // and lifestone health capped at its maximum (-1 and -1 without members).
    void applyConnectData(PlayerCovenantUpload& upload);
    // The block of every ServerData to its client.
    virtual void writeServerData(BitStream& stream);

    // ---- At play (PlayerCovenantPlay.cpp).
    Player* getPlayer() const;
    // Its player's level; the stored level while it has none.
    int32_t getLevel() const override;
    // Its player, whose money is the side's unless crystals are its gold.
    Sentient* getLeader() const override;
    // The covenant's tick, then: the raid begins (War, the Game's raid) once the player is within
    // 300 of the raided covenant's home; the partner record mirrors the player's NPC partner when
    // that one is a hireable town NPC of no covenant; the automatic offers.
    void update(float dt) override;
    // ---- Diplomacy with its player (PlayerCovenantDiplomacy.cpp).
    // The verdict on an offer it made: an accepted one is carried out; "dipRes" to the player,
    // except while its automatic offers run.
    void onOfferAnswered(Covenant* other, const TradeOffer& offer, bool accepted, int32_t response,
                         Player* player) override;
    // "dmg" over every player with the signed change, its reason and the other's name; none for 0.
    void printRelationChange(Covenant* by, float amount, const std::string& text) override;
    // Every player hears of it (unless only chat is sent); the legend grows either way.
    void onFirstContact(Covenant* other) override;
    // Every 27 to 33 s, what it knows is offered to each covenant it trades with.
    void updateAutoOffers(float dt);
    // People and Items count its player too.
    void recountPeople() override;
    void recountItems() override;
    // The stash of a deal is its player's inventory: the group in the low 16 bits of the position,
    // the place in the high 16. What it is given goes to that player (the owner given, else its
    // own), onto the ground beside it when it has no room.
    Item* getStashItem(int32_t position) const override;
    Item* removeStashItem(int32_t position, Player* owner) override;
    void storeItem(Item* item, Player* owner) override;
    // Every player hears it.
    void onWarDeclared(Covenant* attacker, bool isAttacker) override;
    // It destroyed that covenant: every player counts one more covenant destroyed.
    void onCovenantDestroyed(Covenant* destroyed) override;
    // The House group is its player's own (its guards and relics); every other group is the
    // covenant's. None without a player for House, or for a place outside the group.
    ItemBase* getInventoryItem(int32_t group, int32_t place) const;
    // Deletes the item of that place, read the same way; nothing where there is none.
    void deleteInventoryItem(int32_t group, int32_t place);
    // Its members and its player.
    int32_t getMemberCount() const { return countMembers() + 1; }
    // The actor of the member place; none unless allowed, for an empty place or one outside the list.
    Actor* getMemberActor(int32_t index, bool allow) const;
    // The member of that place leaves the covenant at its player's word: its equipment drops
    // beside it, it stops following the player and leaves the world, and the place is emptied.
    // Nothing without a player or for an empty place or one outside the list.
    virtual void kickOut(int32_t index, Player* by);
    // A member's actor goes back to stand beside the lifestone, its home there.
    void sendMemberHome(Actor* npc);
    // A free spot within 5 rings of the lifestone (the stone's place when none is free); without
    // a lifestone the Game's start position.
    WorldPosition positionNearLifestone(const Entity* entity) const;
    // The same about the covenant gate; zone -1 without a gate.
    WorldPosition positionNearCovenantGate(const Entity* entity) const;
    // Before a world is replaced: each member record takes its actor's state.
    void storeMemberActors();
    // In the new world: the home base again, every member brought back beside the lifestone,
    // then resetForNewWorld.
    void rebuildForNewWorld();
    // No money, no influence, the lifestone's values again and at full health, no guards: the
    // guard items of its player's House places 0-3 are deleted with them.
    void resetForNewWorld();
    // Its player left for good: its members and home base leave the world and it counts as
    // eliminated; it keeps its place in the Game's list, so that every covenant index holds.
    void dissolve();
    // The objects of its home base leave the world.
    void removeHomeBase();

    WorldPosition gatePosition;
    SafePointer player;       // the Player who leads the side; none while it is between worlds
    IntArray reservedCounters{4}; // sent to the client, never changed by the server
    SafePointer covenantGate; // the home base's "ObjectGateCovenant"
    bool raidArrived = false; // the player reached the raided covenant's lifestone
    RandomTimer autoOfferTimer; // until the next automatic offers
    bool autoOffersRunning = false; // answers to automatic offers are not reported to the player
    std::unique_ptr<Recruit> partnerRecord; // mirrors the player's NPC partner
    std::vector<SafePointer> homeBase; // the objects createHomeBase made

private:
    // It raids, its player leads, and the treaty with the target is Raid.
    bool isRaidRunning() const;
    // The automatic offers to one partner over a trade route of that size.
    void makeAutoOffers(Covenant& partner, int32_t route);
    WorldPosition findSpotNear(const WorldPosition& centre, const Entity* entity) const;
};
