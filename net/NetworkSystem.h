// The UDP network system: sockets and the in-process queue between the local client and server.
// An abstract role filled by the platform layer's implementation (g_networkSystem); this base
// sends nothing. Main thread only.
#pragma once

class NetworkSystem
{
public:
    NetworkSystem() = default;
    virtual ~NetworkSystem() = default;

    // Registers the n_* user variables.
    virtual void registerVars();
    // Releases the socket layer; shutdown calls it only when the system was started.
    virtual void cleanup();
    bool isStarted() const { return started; }

    // Bytes per second sent to the server port and to the client port, kept by the send path.
    float bytesPerSecondToServer = 0.0f;
    float bytesPerSecondToClient = 0.0f;

protected:
    bool started = false; // the socket layer was brought up
};

extern NetworkSystem* g_networkSystem;
