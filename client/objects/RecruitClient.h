// A RecruitClient is the client's record of one crew member of the local player's covenant: the
// shared recruit record with an InventoryClient, the entity number of its body in the world and
// the name the crew screens show (rebuilt when its level changes). The player covenant reads one
// per listed crew slot and one for the party partner from every ServerData, and uploads them when
// the client connects. Owned by the PlayerCovenantClient; main thread only.
#pragma once

#include "model/RecruitBase.h"

#include <cstdint>
#include <string>

class BitStream;

class RecruitClient : public RecruitBase
{
public:
    RecruitClient();

    // The record the server's player covenant writes for it; false, the stream failed, for a
    // damaged one. Then its name follows its entity when that is in the client's table.
    bool readNetworkState(BitStream& stream);
    // The record of the Connect message: definition, stats, inventory, the two id lists and the
    // name index, as the server's recruit reads it.
    void writeConnectRecord(BitStream& stream) const;

    int32_t entityNumber = -1; // its body in the world; -1 none
    bool stale = false;        // not yet listed again while the covenant reads its crew
    std::string name;          // its display name
    int32_t nameLevel = -1;    // the entity level the name was made for

private:
    void refreshName();
};
