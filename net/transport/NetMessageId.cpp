/*
 * Looks up message properties by raw id in one constant table. findNetMessage does the range check
 * and hands out a row, and the name and scramble queries go through it, so an id outside the table
 * reaches them as a null row. The table is indexed directly, which makes its row order part of its
 * correctness.
 */
#include "net/transport/NetMessageId.h"

namespace
{
using enum NetMessageId;
using enum NetMessageDirection;

// A new id needs NetMessageIdCount raised and its row placed at its value. A row left out at the
// end is zero-filled, so its id reads 0 and the check below stops the build.
constexpr NetMessageRow messageTable[NetMessageIdCount] = {
    {FindServer, "FindServer", ClientToServer, false},
    {ClientInput, "ClientInput", ClientToServer, true},
    {FindServerResponse, "FindServerResponse", ServerToClient, false},
    {ServerData, "ServerData", ServerToClient, true},
    {Join, "Join", ClientToServer, false},
    {JoinResponse, "JoinResponse", ServerToClient, false},
    {ReadyToConnect, "ReadyToConnect", ClientToServer, true},
    {ReadyToConnectResponse, "ReadyToConnectResponse", ServerToClient, true},
    {Connect, "Connect", ClientToServer, true},
    {ConnectResponse, "ConnectResponse", ServerToClient, true},
    {NewWorld, "NewWorld", ServerToClient, true},
    {Disconnect, "Disconnect", Both, true},
    {Alive, "Alive", Both, true},
    {LeaveGame, "LeaveGame", ClientToServer, true},
    {OutOfGameClientData, "OutOfGameClientData", ClientToServer, true},
    {OutOfGameServerData, "OutOfGameServerData", ServerToClient, true},
    {Fragment, "Fragment", Both, false},
    {AssistedJoin, "AssistedJoin", MasterToServer, false},
    {JoinInvite, "JoinInvite", ServerToClient, false},
    {NotLoggedIntoMasterServer, "NotLoggedIntoMasterServer", FromMasterServer, false},
    {ReadyToPlay, "ReadyToPlay", ClientToServer, true},
};

// The rows stand in id order, so an id is its own index.
constexpr bool rowsInIdOrder()
{
    for (int32_t i = 0; i < NetMessageIdCount; ++i)
        if (static_cast<int32_t>(messageTable[i].id) != i)
            return false;
    return true;
}
static_assert(rowsInIdOrder());
}

const NetMessageRow* findNetMessage(int32_t id)
{
    // Id 20 gives the last row, 21 or -1 gives null.
    return id >= 0 && id < NetMessageIdCount ? &messageTable[id] : nullptr;
}

const char* netMessageName(int32_t id)
{
    const NetMessageRow* row = findNetMessage(id);
    return row ? row->name : "Unknown";
}

bool isScrambledNetMessage(int32_t id)
{
    const NetMessageRow* row = findNetMessage(id);
    // The null test comes first, so an unknown id answers true without touching a row.
    return !row || row->scrambled;
}
