// The client's mirror of the local player's covenant: the state every covenant shares and what the
// diplomacy screens read of the player's side (requests and statements waiting for an answer, the
// raid flags, the recruit on offer, the covenants it ignores). Held by the client system while a
// game runs; main thread only.
//
// Covenant messages do not fill the mirror yet: until they do nothing waits and nothing is raided.
#pragma once

#include "model/CovenantBase.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

class BitStream;
class EntityBase;

class PlayerCovenantClient : public CovenantBase
{
public:
    // A statement a covenant made to the player's covenant.
    struct Statement
    {
        int32_t covenantIndex = -1;
        std::string text;
    };

    bool isPlayerCovenant() const override { return true; }

    // The session's part: the covenant block of Connect (a new covenant's: its name, no
    // inventory, no members); the covenant's block of ServerData (false: not read until the client
    // mirrors it); the step after a ServerData and a new world's reset.
    void writeConnectData(BitStream& stream) const;
    bool readNetworkState(BitStream& /*stream*/) { return false; }
    void afterServerData() {}
    void resetForNewWorld() {}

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
    bool beingRaided = false;
    bool beingAttacked = false;
    bool raiding = false;
    bool friendBeingRaided = false;
    int32_t recruitOffer = -1; // entity number of the recruit on offer, -1 none
    std::bitset<MaxCovenants> ignoredCovenants;
    IntArray funStats{CovenantFunStat::Count}; // worlds conquered, lost ... by CovenantFunStat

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
