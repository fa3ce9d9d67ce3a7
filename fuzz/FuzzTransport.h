// The transport the datagram targets share: the user variables (set up), a message pool and a
// network system that takes remote peers but has no sockets, so whatever is answered goes nowhere.
// Log lines are dropped. Made once and kept for the program's life.
#pragma once

#include "core/Log.h"
#include "core/MessagePool.h"
#include "core/UserVarSystem.h"
#include "net/NetworkSystem.h"

struct FuzzTransport
{
    FuzzTransport()
    {
        setLogSink(dropLine);
        g_userVarSystem = &vars;
        vars.setSetUp(true);
        g_messagePool = &pool;
        g_networkSystem = &network;
        network.registerVars();
        network.setLocalOnly(false);
    }

    UserVarSystem vars;
    MessagePool pool;
    NetworkSystem network;

private:
    static void dropLine(int, const char*) {}
};
