// The client's own record of the local player's covenant, the side the player leads in diplomacy:
// the state every covenant shares plus its inventory (kept in chars/global.cov), its crew and
// party partner, the pending diplomacy offer and the last statement of every other covenant, the
// per-character counters, the covenants' history for the charts (kept in chars/<name>.his) and the
// alarm and lifestone warnings. Held by the client system across games; main thread only.
//
// Every ServerData fills its state (readNetworkState); the client frame's step runs update and
// recordHistory; the client's files save and load the inventory and the history
// (PlayerCovenantClientFiles.cpp), and the Connect message carries its block.
#pragma once

#include "client/objects/RecruitClient.h"
#include "core/TimeSpan.h"
#include "definitions/TradeOffer.h"
#include "model/CovenantBase.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BitStream;
class EntityBase;

// A covenant's pending diplomacy offer to the player's covenant: its items and the response it
// asks for, with the two values the server sends beside them, all copied together.
struct DiplomacyOffer
{
    TradeOffer offer;
    int32_t response = 0; // CovenantResponse
    bool flag = false;
    int32_t value = 0;
};

class PlayerCovenantClient : public CovenantBase
{
public:
    // The sounds of the covenant's warnings and of a covenant's request.
    static constexpr const char* AlarmSound = "Sounds/alarm.ogg";
    static constexpr const char* RequestSound = "Sounds/treatyRequest.snd";
    // Seconds between two soundings of the alarm.
    static constexpr float AlarmSeconds = 5.0f;
    // The screen text of lifestone warnings: place, seconds and event id.
    static constexpr float WarningX = 320.0f;
    static constexpr float WarningY = 240.0f;
    static constexpr float WarningSeconds = 5.0f;
    static constexpr int32_t WarningEvent = 5;

    // The covenant of the "RacePlayer" definition with an InventoryClient, "MaxRecruits" empty
    // crew slots and no partner, its per-game state cleared.
    PlayerCovenantClient();
    ~PlayerCovenantClient() override;

    bool isPlayerCovenant() const override { return true; }

    // Clears the per-game state: history, lifestone fraction, alarm requests, leaders, offers,
    // statements and their locks. Called when the server starts a new world.
    void reset();
    void resetForNewWorld() { reset(); }
    void afterServerData() {}

    // The covenant's block of ServerData, as the server's player covenant writes it: name, home,
    // index, inventory, the recruits by slot, the fun stats of the world, three stats, the
    // destroyed flag, the three alarm requests, the raid target, the lifestone and the partner.
    // False, the stream failed, for a damaged block (a recruit count above the recruit slots or
    // longer than the stream, a damaged inventory or record); a slot index outside the slots is
    // read into a scratch record and dropped.
    bool readNetworkState(BitStream& stream);
    // The step: the treaties others hold toward the player's covenant, the alarm, the lifestone
    // warnings.
    void update(float seconds);

    // ---- Crew ----
    // Null for an index outside the slots or an empty slot.
    RecruitClient* getRecruit(int32_t index) const;
    // The slot of the recruit whose body is the entity; -1 for none.
    int32_t findRecruitIndex(const EntityBase* entity) const;
    bool isPartner(const EntityBase* entity) const;
    // One (name, slot) row per occupied slot, in slot order.
    void listRecruits(std::vector<std::pair<std::string, std::string>>& rows) const;

    // ---- Offers and statements, by covenant index ----
    // Stores a covenant's offer (not while its statement is locked), sounding a request when the
    // offer has items.
    void setCovenantOffer(int32_t covenantIndex, const DiplomacyOffer& offer);
    DiplomacyOffer* getCovenantOffer(int32_t covenantIndex);
    void clearCovenantOffer(int32_t covenantIndex);
    void setOfferAside(int32_t covenantIndex);
    // The lowest covenant index whose live mirror has an offer not set aside; -1 none.
    int32_t firstCovenantWithOffer() const;
    // Stores a covenant's statement (not while it is locked), sounding a request when a statement
    // follows none.
    void setCovenantStatement(int32_t covenantIndex, const std::string& text);
    std::string getCovenantStatement(int32_t covenantIndex) const;
    int32_t firstCovenantWithStatement() const;
    bool isStatementLocked(int32_t covenantIndex) const;
    // Some covenant at mutual protection or alliance with the player's covenant is being raided.
    bool isAllyRaided() const;

    // What the interface asks under its older names.
    int32_t findDiplomacyRequest() const { return firstCovenantWithOffer(); }
    int32_t findCovenantStatement() const { return firstCovenantWithStatement(); }
    std::string getCovenantStatementText(int32_t covenantIndex) const { return getCovenantStatement(covenantIndex); }
    bool isFriendBeingRaided() const { return isAllyRaided(); }
    // The recruit offer names the entity (false without one).
    bool isPotentialRecruit(const EntityBase* entity) const;
    bool isIgnoringCovenant(int32_t covenantIndex) const
    {
        return covenantIndex >= 0 && covenantIndex < MaxCovenants && ignoredCovenants.test(covenantIndex);
    }

    // ---- Files and the upload (PlayerCovenantClientFiles.cpp) ----
    // The Connect message's covenant block: nothing when players share the covenant; else name,
    // the inventory when it was loaded, and the crew, stats and lifestone when a character file
    // gave them.
    void writeConnectBlock(BitStream& stream) const;
    void writeConnectData(BitStream& stream) const { writeConnectBlock(stream); }
    // chars/global.cov, unless players share the covenant; loading returns whether it read one.
    virtual bool saveGlobalInventory();
    virtual bool loadGlobalInventory();
    // chars/<name>.his under the cleaned character name; a missing file leaves the history.
    virtual bool saveHistory(const std::string& characterName);
    virtual bool loadHistory(const std::string& characterName);
    // Appends the record of each game minute passed (zero-filled for skipped minutes).
    void recordHistory();
    // The history file's body (after nothing: the whole file) and its reader; a damaged file
    // fails without changing the history.
    void writeHistory(BitStream& stream) const;
    bool readHistory(BitStream& stream);

    // The three alarm requests of ServerData (the first two ask for the alarm; the third is
    // stored as sent), and the alarm they sound.
    bool beingRaided = false;
    bool beingAttacked = false;
    bool raiding = false;
    bool alarmOn = false;
    float alarmTimer = 0.0f;
    bool friendBeingRaided = false; // isAllyRaided at the last step
    int32_t recruitOffer = -1; // entity number of the recruit on offer, -1 none
    std::bitset<MaxCovenants> ignoredCovenants;
    IntArray funStats{CovenantFunStat::Count};     // worlds conquered, lost ... by CovenantFunStat, over its life
    IntArray lastFunStats{CovenantFunStat::Count}; // ... as the server last sent them for this world
    int32_t recruitCount = 0;                      // its recruits as last sent
    bool inventoryLoaded = false;                  // chars/global.cov was read
    bool characterLoaded = false;                  // a character file gave its block
    // Its crew by slot (RecruitClients; null where a slot is free) and its party partner (entity
    // number -1 without one); the leading covenant and the leader the player knew when they were
    // last announced (-1 none); per covenant index the last statement made to the player and its
    // lock, and the pending offers with the ones set aside.
    std::vector<std::unique_ptr<RecruitBase>> recruits;
    RecruitClient partner;
    int32_t announcedLeader = -1;
    int32_t announcedKnownLeader = -1;
    std::vector<std::string> statementTexts;
    std::vector<bool> statementLocks;
    std::vector<DiplomacyOffer> offers;
    std::vector<bool> offersSetAside;
    float lastLifestoneFraction = 1.0f;

    // The history the charts of the relations screen draw, one record per game minute: per
    // covenant the five power components (House, AbsoluteInfluence, People, Items, LifeStone) and
    // the four influence components (adventure, competition, world, transferred), and per
    // component the lowest and highest value ever recorded (both start at 0).
    static constexpr int32_t HistoryComponents = 9;
    static constexpr int32_t HistoryVersion = 2;
    using HistoryRecord = std::array<int32_t, HistoryComponents>;
    struct HistorySnapshot
    {
        std::vector<HistoryRecord> covenants; // by covenant index
    };
    std::vector<HistorySnapshot> history;
    HistoryRecord historyLowest{};
    HistoryRecord historyHighest{};
    TimeSpan nextHistoryTime; // game time at which the next record is due

private:
    // The game's covenant count (0 without a client game).
    static int32_t gameCovenantCount();
};
