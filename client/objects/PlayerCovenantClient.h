// The client's mirror of the local player's covenant: the state every covenant shares and what the
// diplomacy screens read of the player's side (requests and statements waiting for an answer, the
// raid flags, the recruit on offer, the covenants it ignores). Held by the client system while a
// game runs; main thread only.
//
// Every ServerData fills the covenant's own state (readNetworkState); the diplomacy messages do not
// fill the mirror yet: until they do nothing waits.
#pragma once

#include "model/CovenantBase.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BitStream;
class EntityBase;
class RecruitBase;

class PlayerCovenantClient : public CovenantBase
{
public:
    // A statement a covenant made to the player's covenant.
    struct Statement
    {
        int32_t covenantIndex = -1;
        std::string text;
    };

    // The covenant inventory is an InventoryClient.
    PlayerCovenantClient();
    ~PlayerCovenantClient() override;

    bool isPlayerCovenant() const override { return true; }

    // The session's part: the covenant block of Connect (a new covenant's: its name, no
    // inventory, no members); the step after a ServerData and a new world's reset.
    void writeConnectData(BitStream& stream) const;
    // The covenant's block of ServerData, as the server's player covenant writes it: name, home,
    // index, inventory, the recruits by slot, the fun stats of the world, three stats, the
    // eliminated flag, the raid flags and target, the lifestone and the partner. The recruit
    // records are read and dropped until the client keeps its recruits. False, the stream failed,
    // for a damaged block (a recruit count above the recruit slots or longer than the stream, a
    // slot outside them, a damaged inventory or record); then only the inventory may have taken
    // what it read before the fault, and the message is rejected.
    bool readNetworkState(BitStream& stream);
    void afterServerData() {}
    void resetForNewWorld() {}

    // The files of the player's covenant: the global inventory (chars/global.cov) and the history
    // under a character's name (chars/<name>.his), kept by the covenant file format; until then
    // there is nothing to write and nothing loads.
    virtual bool saveGlobalInventory() { return true; }
    virtual bool loadGlobalInventory() { return false; }
    virtual bool saveHistory(const std::string& /*characterName*/) { return true; }
    virtual bool loadHistory(const std::string& /*characterName*/) { return false; }

    // The place of an outstanding diplomacy request or covenant statement; -1 when none.
    int32_t findDiplomacyRequest() const { return diplomacyRequests.empty() ? -1 : 0; }
    int32_t findCovenantStatement() const { return statements.empty() ? -1 : 0; }
    // The text of the statement of the covenant at an index; "" when it made none.
    std::string getCovenantStatementText(int32_t covenantIndex) const;
    bool isFriendBeingRaided() const { return friendBeingRaided; }
    // The recruit offer names the entity (false without one).
    bool isPotentialRecruit(const EntityBase* entity) const;
    bool isIgnoringCovenant(int32_t covenantIndex) const
    {
        return covenantIndex >= 0 && covenantIndex < MaxCovenants && ignoredCovenants.test(covenantIndex);
    }

    std::vector<int32_t> diplomacyRequests; // covenant indices asking for an answer
    std::vector<Statement> statements;
    // The three alarm requests of ServerData: raided, its alert time runs, it has a raid target.
    bool beingRaided = false;
    bool beingAttacked = false;
    bool raiding = false;
    bool friendBeingRaided = false;
    int32_t recruitOffer = -1; // entity number of the recruit on offer, -1 none
    std::bitset<MaxCovenants> ignoredCovenants;
    IntArray funStats{CovenantFunStat::Count};     // worlds conquered, lost ... by CovenantFunStat, over its life
    IntArray lastFunStats{CovenantFunStat::Count}; // ... as the server last sent them for this world
    int32_t recruitCount = 0;                      // its recruits as last sent
    // What the character file keeps of the covenant: its crew by place (null where a place is
    // free), the leading covenant and the leader the player knew when they were last announced
    // (-1 none), and per covenant index the last statement made to the player and its lock.
    std::vector<std::unique_ptr<RecruitBase>> recruits;
    int32_t announcedLeader = -1;
    int32_t announcedKnownLeader = -1;
    std::vector<std::string> statementTexts;
    std::vector<bool> statementLocks;

    // The history the charts of the relations screen draw, recorded as game days pass: per
    // snapshot and covenant the five power components (House, AbsoluteInfluence, People, Items,
    // LifeStone) and the four influence components (adventure, competition, world, transferred),
    // and per component the lowest and highest value ever recorded.
    static constexpr int32_t HistoryComponents = 9;
    using HistoryRecord = std::array<int32_t, HistoryComponents>;
    struct HistorySnapshot
    {
        std::vector<HistoryRecord> covenants; // by covenant index; shorter when covenants joined later
    };
    std::vector<HistorySnapshot> history;
    HistoryRecord historyLowest{};
    HistoryRecord historyHighest{};
};
