// The one UDP transport of the process. The server session, the client session and the
// master-server client each own a NetSocket and hand whole messages to it: it opens and binds the
// sockets, polls them without blocking, sends and receives datagrams, carries messages between the
// client and the server of this process through an in-process queue instead of a socket, cuts
// messages longer than 1,300 bytes into Fragment datagrams, simulates loss and duplication for
// testing and writes the optional traces. It knows nothing of a message beyond its id byte.
//
// One object for the life of the program (g_networkSystem), made by the platform layer, whose
// WinNetworkSystem fills in the socket library's start-up and clean-up and the socket calls; this
// base has no sockets (every socket call fails) but keeps the in-process queue. Main thread only.
#pragma once

#include "core/TimeSpan.h"
#include "core/UserVarRef.h"
#include "net/transport/FragmentAssembly.h"
#include "net/transport/LocalPacket.h"
#include "net/transport/NetAddress.h"
#include "net/transport/NetSocket.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class BitStream;

// The fixed ports of the protocol; the sessions' ports come from the user variables.
constexpr int32_t GameServerPort = 26504;
constexpr int32_t GameClientPort = 26503;
constexpr int32_t MasterServerClientPort = 26505;
constexpr int32_t MasterServerPort = 26508;

class NetworkSystem
{
public:
    // Longest message sent whole to a remote peer; longer ones travel in fragments of this size.
    static constexpr int32_t FragmentBytes = FragmentAssembly::FragmentBytes;
    // Longest datagram one receive reads.
    static constexpr int32_t MaxDatagramBytes = 65535;

    NetworkSystem();
    virtual ~NetworkSystem();
    NetworkSystem(const NetworkSystem&) = delete;
    NetworkSystem& operator=(const NetworkSystem&) = delete;

    // ---- The platform's slots.
    // Starts the socket library; true when it may be used. The base has none.
    virtual bool startup();
    // Releases the socket library; shutdown calls it only when the start-up succeeded.
    virtual void cleanup();
    // Shuts the socket down for sending and closes it (the platform's part); marks it closed.
    virtual void closeSocket(NetSocket& socket);

    // ---- Set-up.
    // Registers the n_* user variables and the three ports.
    virtual void registerVars();
    // Once per process, by the session that opens a socket first: outside local-only mode it logs
    // "Initializing networking" and starts the socket library (tried once); the transport is
    // ready after a start-up that worked, or at once in local-only mode.
    void init();
    bool isReady() const { return ready; }
    bool isStarted() const { return started; }
    // All traffic stays in the process. Set at construction; the sessions change it as they
    // start (process-wide: it affects every socket at once).
    bool isLocalOnly() const { return localOnly; }
    void setLocalOnly(bool on) { localOnly = on; }
    // A peer inside the process: local-only mode, or an address of family 1.
    bool isLocalPeer(const NetAddress& address) const { return localOnly || address.isLocal(); }

    // ---- Sockets.
    // Creates the socket, allows broadcasts when asked, sets both buffers to 100,000 bytes and
    // binds it to its bound address (a port of 0 becomes the one the system chose). True when
    // usable; in local-only mode, or when it is open already, true without touching anything.
    bool openSocket(NetSocket& socket, bool broadcast);
    // A datagram waits for the socket: in the in-process queue for its port, or on the socket.
    bool isReadable(const NetSocket& socket);
    // One datagram for the socket: the first in-process packet for its port (the source is then
    // the sender's address with family 1, and a bit-packed packet makes the stream bit-packed),
    // else one from the socket. The stream holds the datagram's bytes, to be read from the start;
    // the source is cleared first. False, with nothing read, when none waits; an empty datagram or
    // one longer than MaxDatagramBytes is dropped the same way.
    bool receive(NetAddress& source, BitStream& stream, const NetSocket& socket);
    // Reads and discards everything waiting for the socket.
    void drainSocket(const NetSocket& socket);
    // Hands every datagram waiting for the socket, with its sender, to the session's dispatcher.
    void receiveAll(const NetSocket& socket, const std::function<void(const NetAddress&, BitStream&)>& dispatch);

    // ---- Sending.
    // One datagram: dropped at random under n_simulatePacketLoss (reported as sent), queued in
    // the process for a local peer, else sent on the socket; twice under
    // n_simulateDuplicateMessages. An empty message or a socket error ("Failed to send network
    // message") gives false.
    bool send(const BitStream& message, const NetSocket& socket, const NetAddress& destination);
    // The message in Fragment datagrams of at most FragmentBytes, numbered with the override when
    // one is set (then cleared), else with the counter (then advanced). A message whose last
    // piece would be exactly FragmentBytes long gets a final fragment of one zero byte. False
    // when any fragment failed.
    bool sendFragmented(const NetSocket& socket, const NetAddress& destination, const BitStream& message);
    // How the sessions send a message: the bytes after the id scrambled in place with the
    // client id when the id travels scrambled to that peer, then in fragments to a remote peer
    // when longer than FragmentBytes, else whole.
    bool sendMessage(BitStream& message, const NetSocket& socket, const NetAddress& destination, uint32_t clientId);
    // The next fragment message number; a resend under the number of its first sending sets the
    // override, a client's resent Connect steps the counter back.
    int32_t getFragmentCounter() const { return fragmentCounter; }
    void setFragmentOverride(int32_t number) { fragmentOverride = number; }
    void stepFragmentCounterBack() { --fragmentCounter; }
    // Whether the bytes after the id travel scrambled to that peer (never to a local one).
    bool isScrambledId(int32_t id, const NetAddress& address) const;

    // ---- Traces.
    // With n_printPacketLoss: a number below the last one is out of order, each one skipped
    // between them is lost.
    void logSequenceGap(const NetAddress& peer, int32_t received, int32_t last);
    // Logs a session's message-name line ("SR - Join") when n_printMessageNames is above 0; at 1
    // the lines of local peers are left out.
    void printMessageName(const std::string& line, const NetAddress& peer);

    // ---- Ports: a variable's value when it lies in 1000..100000, else the default.
    enum class Port
    {
        Server,
        Client,
        MasterServerClient
    };
    int32_t getPort(Port which) const;
    static int32_t usablePort(int32_t value, int32_t defaultPort);
    // A session's socket (server or client) for local-only play or for remote peers: the
    // transport takes the mode and starts, a socket not yet open is bound to the port's variable
    // (127.0.0.1 when local-only, else every address), and whatever waits for it is discarded. A
    // socket that cannot be opened ends the program with "Failed to setup networking socket!".
    void openSessionSocket(NetSocket& socket, bool remote, Port port);

    // ---- Addresses.
    // Family 2 and the port; the address is 127.0.0.1 in local-only mode, else 255.255.255.255
    // for broadcast, else 0.0.0.0 for any, else this machine's own.
    void makeAddress(NetAddress& out, int32_t port, bool broadcast, bool any);
    // Family 2, the port and the IPv4 address of dotted-quad text (a trailing line feed is
    // allowed); 0.0.0.0 when the text is no such address.
    NetAddress addressFromText(std::string_view text, int32_t port);
    // Dotted-quad text without a line feed.
    std::string addressToText(const NetAddress& address);
    // The host's first IPv4 address as "%d.%d.%d.%d\n", or "" when the look-up fails.
    std::string lookUpHostAddress(const std::string& hostName);
    // This machine's address in the same form: the first IPv4 address of an interface that is up
    // and not the loopback, else 127.0.0.1. (The host name's own address may be 127.0.1.1, from
    // which the kernel never answers: a client would refuse its server's answers.)
    std::string getLocalAddressText();
    static void splitAddress(const NetAddress& address, int32_t& a, int32_t& b, int32_t& c, int32_t& d);
    // Four unsigned 8-bit octets, first octet first, then the port in host order as 16 bits.
    static void writeAddress(BitStream& stream, const NetAddress& address);
    // Reads what writeAddress wrote into an Internet address; false when the stream failed.
    static bool readAddress(BitStream& stream, NetAddress& out);

    // Packets waiting in the in-process queue.
    size_t countQueued() const { return localQueue.size(); }

    // Bytes per second sent to the server port and to the client port over the last whole
    // sample of at least a second (the debug overlay's "%.1f/%.1f Bps").
    float bytesPerSecondToServer = 0.0f;
    float bytesPerSecondToClient = 0.0f;

protected:
    // ---- The socket calls, answered by the platform layer; the base has no sockets.
    enum class SocketOption
    {
        Broadcast,
        ReceiveBuffer,
        SendBuffer
    };
    // A new UDP socket's handle, -1 when none could be made.
    virtual int createSocket() { return -1; }
    virtual bool setSocketOption(int /*handle*/, SocketOption /*option*/, int /*value*/) { return false; }
    // Binds to the address; a port of 0 is replaced by the one the system chose.
    virtual bool bindSocket(int /*handle*/, NetAddress& /*address*/) { return false; }
    // A datagram waits, asked without waiting.
    virtual bool pollReadable(int /*handle*/) { return false; }
    // One datagram of the two pieces, one after the other (the second may be empty).
    virtual bool sendDatagram(int /*handle*/, const uint8_t* /*head*/, size_t /*headSize*/, const uint8_t* /*body*/,
                              size_t /*bodySize*/, const NetAddress& /*destination*/)
    {
        return false;
    }
    // Reads one datagram into the buffer without waiting; its full length (more than the
    // capacity when it was cut short), or -1 when none was read.
    virtual int32_t receiveDatagram(int /*handle*/, uint8_t* /*buffer*/, int32_t /*capacity*/, NetAddress& /*source*/)
    {
        return -1;
    }
    // Dotted-quad text to an address in network order, and back.
    virtual bool parseAddressText(std::string_view /*text*/, uint32_t& /*address*/) { return false; }
    virtual std::string formatAddressText(uint32_t /*address*/) { return std::string(); }
    // The first IPv4 address of a host name, in network order.
    virtual bool resolveHost(const std::string& /*hostName*/, uint32_t& /*address*/) { return false; }
    // The first IPv4 address of an interface that is up and not the loopback, in network order.
    virtual bool findInterfaceAddress(uint32_t& /*address*/) { return false; }

    bool started = false; // the socket library was started

private:
    // One datagram of two pieces (a fragment's header and its bytes), through every step of send.
    bool sendPieces(const uint8_t* head, size_t headSize, const uint8_t* body, size_t bodySize, bool bitPacked,
                    const NetSocket& socket, const NetAddress& destination);
    void queueLocal(const uint8_t* head, size_t headSize, const uint8_t* body, size_t bodySize, bool bitPacked,
                    const NetSocket& socket, const NetAddress& destination);
    void printLength(size_t bytes, const NetAddress& destination);
    // Adds to the bandwidth sample of the destination's port, closing the sample after a second.
    void countSentBytes(size_t bytes, const NetAddress& destination);
    std::string addressLine(uint32_t address);

    bool ready = false;            // init has run and the transport may be used
    bool startAttempted = false;   // the socket library's start-up was tried
    bool localOnly = true;         // all traffic stays in the process
    std::deque<LocalPacket> localQueue;            // the in-process queue, in arrival order
    std::vector<std::vector<uint8_t>> spareBytes;  // byte buffers of received packets, for reuse
    std::vector<uint8_t> receiveBuffer;            // one datagram from a socket

    UserVarRef simulatePacketLoss;
    UserVarRef simulateDuplicateMessages;
    UserVarRef printMessageLengths;
    UserVarRef printMessageNames;
    UserVarRef printPacketLoss;
    UserVarRef portServer;
    UserVarRef portClient;
    UserVarRef portMasterServerClient;

    // Process-wide fragment numbering.
    int32_t fragmentCounter = 0;
    int32_t fragmentOverride = -1; // -1 when unset

    // The bandwidth sample: its start on the timer's up-time clock and the bytes sent since.
    TimeSpan sampleStart;
    int32_t serverBytes = 0;
    int32_t clientBytes = 0;
};

extern NetworkSystem* g_networkSystem;
