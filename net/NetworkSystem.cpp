/*
 * Moves messages between sessions by two routes: peers in this process get packets queued under a
 * destination port, others get datagrams through the virtual socket calls. sendMessage scrambles
 * where needed and picks fragments or a single send; both end in sendPieces, which applies
 * simulated loss and duplication, traces and byte counts. Incoming traffic is pulled by
 * receiveAll, which alternates isReadable and receive and passes each datagram to a callback. A
 * session starts with openSessionSocket, which sets the local-only mode, starts the transport and
 * fixes the bound port that the queue is matched on.
 */
#include "net/NetworkSystem.h"

#include "core/BitStream.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "net/transport/GameMessages.h"

#include <algorithm>
#include <array>
#include <cstring>

NetworkSystem* g_networkSystem = nullptr;

namespace
{
constexpr int32_t SocketBufferBytes = 100000;
constexpr int32_t FirstUsablePort = 1000;
constexpr int32_t LastUsablePort = 100000;
// A peer can claim any gap in its numbers; the trace names at most this many lost ones a time.
constexpr int64_t MaxLostPacketLines = 100;
// Byte buffers of received in-process packets kept for the next sends (enough for the fragments
// of a long message).
constexpr size_t SpareBuffersKept = 64;

// A variable's value, neutral while it cannot be read (no registry, or a transport used before
// the configuration was read, as the tools and tests do).
float floatOf(const UserVarRef& variable)
{
    return variable.isReady(false) ? variable.getFloat() : 0.0f;
}

int intOf(const UserVarRef& variable)
{
    return variable.isReady(false) ? variable.getInt() : 0;
}

// Seconds from one reading of the up-time clock to a later one (without normalising a span).
double secondsBetween(const TimeSpan& from, const TimeSpan& to)
{
    // Days, hours and minutes become one count of minutes, and the fractional seconds are added
    // apart. From minute 59, second 59.5 to hour 1, minute 0, second 0.5 gives (60 - 59) * 60 +
    // (0.5 - 59.5) = 1 second.
    auto wholeMinutes = [](const TimeSpan& t) {
        return int64_t{t.days} * 1440 + int64_t{t.hours} * 60 + t.minutes;
    };
    return static_cast<double>(wholeMinutes(to) - wholeMinutes(from)) * 60.0 + (to.seconds - from.seconds);
}

UserVarRef registerVar(const char* name, const char* defaultValue)
{
    // Without a registry the reference wraps null, which floatOf and intOf read as 0: the
    // simulations and traces stay off and the ports take their defaults.
    return UserVarRef(g_userVarSystem ? g_userVarSystem->findOrCreate(name, defaultValue, true) : nullptr);
}
}

NetworkSystem::NetworkSystem() = default;

NetworkSystem::~NetworkSystem() = default;

bool NetworkSystem::startup()
{
    return false;
}

void NetworkSystem::cleanup()
{
    started = false;
}

void NetworkSystem::closeSocket(NetSocket& socket)
{
    // The bound address is left alone, and in-process packets already queued for its port stay
    // there until they are received or drained.
    socket.handle = -1;
    socket.open = false;
}

void NetworkSystem::registerVars()
{
    simulatePacketLoss = registerVar("n_simulatePacketLoss", "0.0");
    simulateDuplicateMessages = registerVar("n_simulateDuplicateMessages", "0");
    printMessageLengths = registerVar("n_printMessageLengths", "0");
    printMessageNames = registerVar("n_printMessageNames", "0");
    printPacketLoss = registerVar("n_printPacketLoss", "0");
    portServer = registerVar("PortServer", "26504");
    portClient = registerVar("PortClient", "26503");
    portMasterServerClient = registerVar("PortMSClient", "26505");
}

void NetworkSystem::init()
{
    // A failed start-up is not tried again. Local-only mode leaves startAttempted unset, so a
    // process that began local can still start the socket library when a session later wants
    // remote peers.
    if (startAttempted)
        return;
    if (!localOnly)
    {
        logPrint(LogNormal, "Initializing networking\n");
        startAttempted = true;
        started = startup();
        if (!started)
            return;
    }
    ready = true;
}

// ---- sockets ----

bool NetworkSystem::openSocket(NetSocket& socket, bool broadcast)
{
    // Local-only success leaves the handle and the open flag untouched: the queue needs only the
    // port in socket.bound.
    if (localOnly || socket.open)
        return true;
    const int handle = createSocket();
    if (handle < 0)
        return false;
    socket.handle = handle;
    socket.open = true;
    if (broadcast && !setSocketOption(handle, SocketOption::Broadcast, 1))
        return false;
    if (!setSocketOption(handle, SocketOption::ReceiveBuffer, SocketBufferBytes) ||
        !setSocketOption(handle, SocketOption::SendBuffer, SocketBufferBytes))
        return false;
    // socket.bound is passed by reference so that a port chosen by the system is written back;
    // isReadable and receive match queued packets against it.
    return bindSocket(handle, socket.bound);
}

void NetworkSystem::openSessionSocket(NetSocket& socket, bool remote, Port port)
{
    // The mode has to be set first, because init, makeAddress and openSocket all branch on it.
    setLocalOnly(!remote);
    init();
    // An open socket keeps the address it is bound to.
    if (!socket.open)
        makeAddress(socket.bound, getPort(port), false, true);
    if (!openSocket(socket, true) && g_platform)
        g_platform->fatalError("Failed to setup networking socket!");
    // Packets left for this port from before, queued or on the socket, would otherwise reach the
    // new session's dispatcher.
    drainSocket(socket);
}

bool NetworkSystem::isReadable(const NetSocket& socket)
{
    const uint16_t port = socket.bound.hostPort();
    // The queue is looked at before the open flag, since a local-only socket is never opened yet
    // still gets packets. receive tries the two sources in the same order.
    for (const LocalPacket& packet : localQueue)
        if (packet.destinationPort == port)
            return true;
    if (!socket.open || localOnly)
        return false;
    return pollReadable(socket.handle);
}

bool NetworkSystem::receive(NetAddress& source, BitStream& stream, const NetSocket& socket)
{
    source = NetAddress{};
    const uint16_t port = socket.bound.hostPort();
    const auto packet = std::find_if(localQueue.begin(), localQueue.end(),
                                     [port](const LocalPacket& p) { return p.destinationPort == port; });
    if (packet != localQueue.end())
    {
        // The flag is only turned on here, never off; a datagram from the socket leaves the
        // stream's packing as the caller set it.
        if (packet->bitPacked)
            stream.setBitPacked(true);
        stream.assignBytes(packet->bytes.data(), packet->bytes.size());
        source = packet->sender;
        // The stored sender is the sending socket's bound address. Marking it local makes
        // isLocalPeer true for it, so a reply goes back through the queue to that port even when
        // local-only mode is off.
        source.family = NetFamilyLocal;
        // The buffer is moved out before erase destroys its packet, and queueLocal takes it up
        // again to spare an allocation. Beyond the limit it is freed with the packet.
        if (spareBytes.size() < SpareBuffersKept)
            spareBytes.push_back(std::move(packet->bytes));
        localQueue.erase(packet);
        return true;
    }
    if (localOnly || !socket.open)
        return false;
    receiveBuffer.resize(MaxDatagramBytes);
    NetAddress from;
    const int32_t length = receiveDatagram(socket.handle, receiveBuffer.data(), MaxDatagramBytes, from);
    // A length above the capacity means the datagram was cut short, so its partial bytes are not
    // handed on.
    if (length <= 0 || length > MaxDatagramBytes)
        return false;
    stream.assignBytes(receiveBuffer.data(), static_cast<size_t>(length));
    source = from;
    return true;
}

void NetworkSystem::drainSocket(const NetSocket& socket)
{
    receiveAll(socket, [](const NetAddress&, BitStream&) {});
}

void NetworkSystem::receiveAll(const NetSocket& socket,
                               const std::function<void(const NetAddress&, BitStream&)>& dispatch)
{
    BitStream stream;
    NetAddress sender;
    // A readable socket can still yield nothing, for instance an empty datagram, so a failed
    // receive is skipped and polling goes on. Packets that the dispatcher itself queues for this
    // port are handled in the same loop.
    while (isReadable(socket))
    {
        stream.reset();
        if (receive(sender, stream, socket))
            dispatch(sender, stream);
    }
}

// ---- sending ----

bool NetworkSystem::send(const BitStream& message, const NetSocket& socket, const NetAddress& destination)
{
    return sendPieces(message.data(), static_cast<size_t>(message.size()), nullptr, 0, message.isBitPacked(), socket,
                      destination);
}

bool NetworkSystem::sendPieces(const uint8_t* head, size_t headSize, const uint8_t* body, size_t bodySize,
                               bool bitPacked, const NetSocket& socket, const NetAddress& destination)
{
    const float loss = floatOf(simulatePacketLoss);
    // Applies to queued and socket traffic alike, and to each fragment separately, so a long
    // message can lose just one piece. A drop returns before the length trace and the byte count.
    if (loss > 0.0f && g_randomSystem && g_randomSystem->nextFloat(0) < loss)
    {
        if (intOf(printPacketLoss) != 0)
            logPrint(LogNormal, "Packet dropped (sending/testing)\n");
        return true;
    }
    const size_t total = headSize + bodySize;
    if (total == 0)
        return false;
    const int copies = intOf(simulateDuplicateMessages) != 0 ? 2 : 1;
    if (isLocalPeer(destination))
    {
        for (int copy = 0; copy < copies; ++copy)
            queueLocal(head, headSize, body, bodySize, bitPacked, socket, destination);
    }
    else
    {
        for (int copy = 0; copy < copies; ++copy)
        {
            if (!sendDatagram(socket.handle, head, headSize, body, bodySize, destination))
            {
                logPrint(LogNormal, "Failed to send network message\n");
                return false;
            }
        }
    }
    // Reached only when no copy failed. The size is traced and counted once even when the datagram
    // was duplicated, and for a fragment it includes the header.
    if (intOf(printMessageLengths) != 0)
        printLength(total, destination);
    countSentBytes(total, destination);
    return true;
}

void NetworkSystem::queueLocal(const uint8_t* head, size_t headSize, const uint8_t* body, size_t bodySize,
                               bool bitPacked, const NetSocket& socket, const NetAddress& destination)
{
    LocalPacket& packet = localQueue.emplace_back();
    if (!spareBytes.empty())
    {
        packet.bytes = std::move(spareBytes.back());
        spareBytes.pop_back();
    }
    // A reused buffer still has its old length; this fits it to the new packet, and the two copies
    // then fill every byte.
    packet.bytes.resize(headSize + bodySize);
    if (headSize > 0)
        std::memcpy(packet.bytes.data(), head, headSize);
    // send passes a null body of size 0, and memcpy must not be given a null pointer even for zero
    // bytes.
    if (bodySize > 0)
        std::memcpy(packet.bytes.data() + headSize, body, bodySize);
    packet.bitPacked = bitPacked;
    packet.destinationPort = destination.hostPort();
    packet.sender = socket.bound;
}

void NetworkSystem::printLength(size_t bytes, const NetAddress& destination)
{
    const char* format = nullptr;
    // The direction is told by the fixed protocol ports, not by the port variables, so a datagram
    // to any other port is not traced.
    switch (destination.hostPort())
    {
    case GameServerPort:
        format = "c2s %d to %s\n";
        break;
    case GameClientPort:
        format = "s2c %d to %s\n";
        break;
    case MasterServerClientPort:
        format = "2msc %d to %s\n";
        break;
    case MasterServerPort:
        format = "2ms %d to %s\n";
        break;
    default:
        return;
    }
    logPrint(LogNormal, format, static_cast<int>(bytes), addressToText(destination).c_str());
}

void NetworkSystem::countSentBytes(size_t bytes, const NetAddress& destination)
{
    if (g_timerSystem)
    {
        const TimeSpan& now = g_timerSystem->runningTime();
        const double elapsed = secondsBetween(sampleStart, now);
        // The old sample is closed before this datagram is added, so its bytes open the next one.
        // 3000 bytes to the server port over 1.5 seconds give 2000 per second. Only a send checks
        // the clock, so the rates keep their last values while nothing is sent.
        if (elapsed >= 1.0)
        {
            bytesPerSecondToServer = static_cast<float>(serverBytes / elapsed);
            bytesPerSecondToClient = static_cast<float>(clientBytes / elapsed);
            serverBytes = 0;
            clientBytes = 0;
            sampleStart = now;
        }
    }
    const int32_t count = static_cast<int32_t>(std::min<size_t>(bytes, MaxDatagramBytes));
    if (destination.hostPort() == GameServerPort)
        serverBytes += count;
    else if (destination.hostPort() == GameClientPort)
        clientBytes += count;
}

bool NetworkSystem::sendFragmented(const NetSocket& socket, const NetAddress& destination, const BitStream& message)
{
    const bool overridden = fragmentOverride >= 0;
    // The number travels as 16 bits: a counter of 65536 goes out as 0, and one stepped back from 0
    // to -1 goes out as 65535.
    const uint32_t number = static_cast<uint32_t>(overridden ? fragmentOverride : fragmentCounter) & 0xFFFFu;
    const uint8_t* bytes = message.data();
    const int32_t total = message.size();
    static constexpr uint8_t zero = 0;
    bool sentAll = true;
    BitStream header;
    // Sends one header and its bytes as two pieces of a single datagram. A failure only clears
    // sentAll; the remaining fragments are still sent.
    auto sendFragment = [&](int32_t offset, const uint8_t* piece, int32_t length) {
        FragmentMessage fields;
        fields.number = static_cast<int32_t>(number);
        fields.offset = offset;
        fields.length = length;
        header.reset();
        writeMessage(header, fields);
        if (!sendPieces(header.data(), static_cast<size_t>(header.size()), piece, static_cast<size_t>(length), true,
                        socket, destination))
            sentAll = false;
    };
    // A message of 3000 bytes goes as 1300 at offset 0, 1300 at 1300 and 400 at 2600, the short
    // piece marking the end. One of 2600 bytes has no short piece, so a zero byte follows at
    // offset 2600.
    for (int32_t offset = 0; offset < total;)
    {
        const int32_t remaining = total - offset;
        const int32_t length = std::min(remaining, FragmentBytes);
        sendFragment(offset, bytes + offset, length);
        offset += length;
        // A fragment of the full size means that more follow: one zero byte ends the message.
        if (remaining == FragmentBytes)
            sendFragment(offset, &zero, 1);
    }
    // A resend under an override uses up no new number, and the override holds for one message
    // only.
    if (overridden)
        fragmentOverride = -1;
    else
        ++fragmentCounter;
    return sentAll;
}

bool NetworkSystem::sendMessage(BitStream& message, const NetSocket& socket, const NetAddress& destination,
                                uint32_t clientId)
{
    if (message.empty())
        return false;
    // Scrambling covers the whole message before it is cut, so a receiver has to join the
    // fragments before undoing it. The caller's stream stays scrambled afterwards.
    if (isScrambledId(message.data()[0], destination))
        message.scramble(clientId);
    if (!isLocalPeer(destination) && message.size() > FragmentBytes)
        return sendFragmented(socket, destination, message);
    return send(message, socket, destination);
}

bool NetworkSystem::isScrambledId(int32_t id, const NetAddress& address) const
{
    return !isLocalPeer(address) && isScrambledNetMessage(id);
}

// ---- traces ----

void NetworkSystem::logSequenceGap(const NetAddress& peer, int32_t received, int32_t last)
{
    if (intOf(printPacketLoss) == 0)
        return;
    const std::string text = addressToText(peer);
    if (received < last)
    {
        logPrint(LogNormal, "Out of order packet - %d (%s)\n", received, text.c_str());
        return;
    }
    // The sums are 64-bit so that last + 1 cannot overflow. With last 5, a received 8 names 6 and
    // 7, while a received 1000 names only 6 to 105. Equal numbers log nothing.
    const int64_t end = std::min<int64_t>(received, int64_t{last} + 1 + MaxLostPacketLines);
    for (int64_t lost = int64_t{last} + 1; lost < end; ++lost)
        logPrint(LogNormal, "Lost packet - %d (%s)\n", static_cast<int32_t>(lost), text.c_str());
}

void NetworkSystem::printMessageName(const std::string& line, const NetAddress& peer)
{
    const int level = intOf(printMessageNames);
    if (level <= 0 || (level == 1 && isLocalPeer(peer)))
        return;
    logPrint(LogNormal, "%s\n", line.c_str());
}

// ---- ports ----

int32_t NetworkSystem::usablePort(int32_t value, int32_t defaultPort)
{
    // A variable that cannot be read arrives as 0, which is below the range and so gives the
    // default.
    return value >= FirstUsablePort && value <= LastUsablePort ? value : defaultPort;
}

int32_t NetworkSystem::getPort(Port which) const
{
    switch (which)
    {
    case Port::Server:
        return usablePort(intOf(portServer), GameServerPort);
    case Port::Client:
        return usablePort(intOf(portClient), GameClientPort);
    case Port::MasterServerClient:
        return usablePort(intOf(portMasterServerClient), MasterServerClientPort);
    }
    return 0;
}

// ---- addresses ----

void NetworkSystem::makeAddress(NetAddress& out, int32_t port, bool broadcast, bool any)
{
    if (localOnly)
        out = NetAddress::fromOctets(127, 0, 0, 1, static_cast<uint16_t>(port));
    else if (broadcast)
        out = NetAddress::fromOctets(255, 255, 255, 255, static_cast<uint16_t>(port));
    else if (any)
        out = NetAddress::fromOctets(0, 0, 0, 0, static_cast<uint16_t>(port));
    else
        out = addressFromText(getLocalAddressText(), port);
}

NetAddress NetworkSystem::addressFromText(std::string_view text, int32_t port)
{
    // The look-ups end their text with a line feed.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    NetAddress address = NetAddress::fromOctets(0, 0, 0, 0, static_cast<uint16_t>(port));
    uint32_t parsed = 0;
    if (parseAddressText(text, parsed))
        address.address = parsed;
    return address;
}

std::string NetworkSystem::addressToText(const NetAddress& address)
{
    return formatAddressText(address.address);
}

std::string NetworkSystem::addressLine(uint32_t address)
{
    // The line feed does not hinder passing the result back to addressFromText, which strips it.
    return formatAddressText(address) + "\n";
}

std::string NetworkSystem::lookUpHostAddress(const std::string& hostName)
{
    uint32_t address = 0;
    return resolveHost(hostName, address) ? addressLine(address) : std::string();
}

std::string NetworkSystem::getLocalAddressText()
{
    uint32_t address = 0;
    if (!findInterfaceAddress(address))
        address = NetAddress::fromOctets(127, 0, 0, 1, 0).address;
    return addressLine(address);
}

void NetworkSystem::splitAddress(const NetAddress& address, int32_t& a, int32_t& b, int32_t& c, int32_t& d)
{
    a = address.octet(0);
    b = address.octet(1);
    c = address.octet(2);
    d = address.octet(3);
}

void NetworkSystem::writeAddress(BitStream& stream, const NetAddress& address)
{
    for (int i = 0; i < 4; ++i)
        stream.writeUInt(8, address.octet(i));
    stream.writeUInt(16, address.hostPort());
}

bool NetworkSystem::readAddress(BitStream& stream, NetAddress& out)
{
    std::array<uint8_t, 4> octets{};
    for (uint8_t& octet : octets)
        octet = static_cast<uint8_t>(stream.readUInt(8));
    const uint16_t port = static_cast<uint16_t>(stream.readUInt(16));
    // One check after all 48 bits covers every read, and on failure the caller's address keeps its
    // former value.
    if (stream.hasFailed())
        return false;
    out = NetAddress::fromOctets(octets[0], octets[1], octets[2], octets[3], port);
    return true;
}
