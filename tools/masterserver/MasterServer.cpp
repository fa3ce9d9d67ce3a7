/*
 * Answers the master server's wire one datagram at a time: poll hands what arrives to handle,
 * which reads the clear header and either starts a login or looks up the session it names.
 * handleLogin opens the login block with the private key, and the key inside sets up that
 * session's cipher, which then decrypts its requests and seals its answers. The sessions map is
 * the shared state: a registration fills in the server fields of its session, and lists and relays
 * read them there. So a client has to log in before it can register, and register before it is
 * listed or relayed to.
 */
#include "tools/masterserver/MasterServer.h"

#include "core/BitStream.h"
#include "net/NetworkSystem.h"
#include "net/master/MasterServerClient.h"
#include "net/transport/NetMessageId.h"

#include <cstdarg>

namespace
{
// Compared after bit 30 of the client's version has been masked off.
constexpr int32_t ExpectedVersion = 30;
// Sent in the result field of a LoginAnswer, where an accepted login carries 0.
constexpr int32_t RefusedProtocol = 1;
}

MasterServer::MasterServer(NetworkSystem& network, const NetSocket& socket, Options options)
    : network(network), socket(socket), options(std::move(options))
{
    // The parameter hides the member of the same name and has been moved from, so this-> is needed
    // to reach the stored path.
    if (!this->options.eventFile.empty())
        events = std::fopen(this->options.eventFile.c_str(), "w");
}

MasterServer::~MasterServer()
{
    if (events)
        std::fclose(events);
}

void MasterServer::event(const char* format, ...)
{
    // Without an event file, or when it could not be opened, events stays null and logging does
    // nothing.
    if (!events)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(events, format, arguments);
    va_end(arguments);
    std::fputc('\n', events);
    // Flushed per line so that a reader sees the event while the server is still running.
    std::fflush(events);
}

void MasterServer::poll()
{
    network.receiveAll(socket, [this](const NetAddress& sender, BitStream& stream) { handle(stream, sender); });
}

// Writes the type in the clear and appends the body encrypted with the session's cipher. A
// LoginAnswer also carries a clear result of 0 before the body. If encryption fails, nothing is
// sent.
void MasterServer::sendSealed(Session& session, uint32_t type, const BitStream& body, const NetAddress& to)
{
    BitStream out;
    out.setBitPacked(true);
    out.writeUInt(4, type);
    if (type == static_cast<uint32_t>(MasterMessageType::LoginAnswer))
        out.writeInt(32, 0);
    if (session.cipher.encryptBody(body, out))
        network.send(out, socket, to);
}

// Goes out unencrypted, since there is no session whose cipher could seal it.
void MasterServer::sendNotLoggedIn(int32_t sessionId, const NetAddress& to)
{
    BitStream out;
    out.setBitPacked(true);
    out.writeUInt(4, static_cast<uint32_t>(MasterMessageType::NotLoggedIn));
    out.writeInt(32, sessionId);
    network.send(out, socket, to);
    event("notloggedin %d", sessionId);
}

void MasterServer::handle(BitStream& stream, const NetAddress& sender)
{
    stream.setBitPacked(true);
    stream.rewind();
    const uint32_t mark = stream.readUInt(32);
    const auto type = static_cast<MasterMessageType>(stream.readUInt(4));
    // One field with two meanings: in a Login it is the client's nonce, in other messages the
    // session id.
    const int32_t identification = stream.readInt(32);
    if (stream.hasFailed() || mark != MasterServerClient::FrameMark)
        return;
    if (type == MasterMessageType::Login)
    {
        handleLogin(stream, sender, identification);
        return;
    }
    const auto found = sessions.find(identification);
    if (found == sessions.end())
    {
        sendNotLoggedIn(identification, sender);
        return;
    }
    Session& session = *found->second;
    BitStream body;
    // A body that does not decrypt gets no answer, only an event, and the session stays as it was.
    if (!session.cipher.decryptBody(stream, body))
    {
        event("refused %d", identification);
        return;
    }
    switch (type)
    {
    case MasterMessageType::ServerListRequest:
    {
        const int32_t level = body.readInt(32);
        event("list %d level %d", identification, level);
        // The forgotten flag lets this happen once per run, so a client that logs in again gets
        // its list.
        if (options.forgetAtFirstList && !forgotten)
        {
            forgotten = true;
            // This destroys the object behind session, so only identification may be used from
            // here on, and the branch has to return before sendListAnswer.
            sessions.erase(found);
            sendNotLoggedIn(identification, sender);
            return;
        }
        sendListAnswer(session, nullptr);
        break;
    }
    case MasterMessageType::SearchByName:
    {
        const std::string text = body.readString();
        event("search %d %s", identification, text.c_str());
        sendListAnswer(session, &text);
        break;
    }
    case MasterMessageType::ZoneChange:
    {
        event("zone %d %d", identification, body.readInt(32));
        BitStream answer;
        answer.setBitPacked(true);
        answer.writeInt(32, identification);
        sendSealed(session, static_cast<uint32_t>(MasterMessageType::Acknowledge), answer, sender);
        break;
    }
    case MasterMessageType::RegisterGameServer:
    {
        session.level = body.readInt(32);
        session.name = body.readString();
        session.clients = body.readInt(32);
        session.maxPlayers = body.readInt(32);
        session.password = body.readBool();
        if (!NetworkSystem::readAddress(body, session.ownAddress) || body.hasFailed())
            return;
        // The address the registration came from is where relays are sent; the one named in the
        // body is only passed on in lists.
        session.gameAddress = sender;
        session.listed = true;
        event("register %d %s %d/%d level %d port %d", identification, session.name.c_str(), session.clients,
              session.maxPlayers, session.level, sender.hostPort());
        break;
    }
    case MasterMessageType::UnregisterGameServer:
        // The session itself stays, so the client can register again without a new login.
        session.listed = false;
        event("unregister %d", identification);
        break;
    case MasterMessageType::Logout:
        event("logout %d", identification);
        sessions.erase(found);
        break;
    case MasterMessageType::JoinRelay:
    {
        NetAddress server;
        NetworkSystem::readAddress(body, server);
        const int32_t serverId = body.readInt(32);
        const auto host = sessions.find(serverId);
        // The requested id has to belong to a session that is registered right now; otherwise the
        // request is dropped without an answer.
        if (body.hasFailed() || host == sessions.end() || !host->second->listed)
            return;
        // The game server learns the client's game port as the relay request came from it.
        BitStream relayed;
        relayed.setBitPacked(true);
        NetworkSystem::writeAddress(relayed, sender);
        BitStream out;
        out.setBitPacked(true);
        // This goes to a game server rather than a master server client, so it starts with an
        // 8-bit NetMessageId instead of the 4-bit master type.
        out.writeUInt(8, static_cast<uint32_t>(NetMessageId::AssistedJoin));
        // Sealed with the host's cipher, not the requester's, because the host is the one who has
        // to open it.
        if (host->second->cipher.encryptBody(relayed, out))
            network.send(out, socket, host->second->gameAddress);
        event("relay %d to %d port %d", identification, serverId, host->second->gameAddress.hostPort());
        break;
    }
    default:
        break;
    }
}

void MasterServer::handleLogin(BitStream& stream, const NetAddress& sender, int32_t nonce)
{
    const uint32_t one = stream.readUInt(32);
    const int32_t version = stream.readInt(32);
    const int32_t zoneListVersion = stream.readInt(32);
    const int32_t zone = stream.readInt(32);
    // Two words are read and dropped to bring the stream to the platform field.
    stream.readUInt(32);
    stream.readUInt(32);
    const int32_t platform = stream.readInt(32);
    if (stream.hasFailed() || one != 1)
        return;
    // Bit 30 is ignored: 30 and 1073741854 (30 + 2^30) both pass, while 31 is refused.
    if ((version & ~(1 << 30)) != ExpectedVersion)
    {
        BitStream out;
        out.setBitPacked(true);
        out.writeUInt(4, static_cast<uint32_t>(MasterMessageType::LoginAnswer));
        out.writeInt(32, RefusedProtocol);
        // The nonce goes back in the clear because no session key has been read yet.
        out.writeUInt(32, static_cast<uint32_t>(nonce));
        network.send(out, socket, sender);
        event("refused login version %d", version);
        return;
    }
    BitStream block;
    std::array<uint8_t, MasterCipher::KeyBytes> key{};
    std::array<uint8_t, MasterCipher::NonceBytes> sessionNonce{};
    if (!MasterCipher::decryptLoginBlock(options.privateKey, stream, block))
    {
        event("undecryptable login");
        return;
    }
    const uint32_t echoed = block.readUInt(32);
    // The nonce inside the encrypted block has to equal the one in the clear header, which ties
    // the two parts of the datagram together.
    if (!MasterCipher::readSessionKey(block, key, sessionNonce) || echoed != static_cast<uint32_t>(nonce))
    {
        event("damaged login");
        return;
    }
    auto session = std::make_unique<Session>();
    session->cipher.setSessionKey(key.data(), sessionNonce.data());
    session->address = sender;
    // Ids count up from 100 and are not reused after a logout, so an old id finds no session.
    const int32_t id = nextSessionId++;
    BitStream body;
    body.setBitPacked(true);
    body.writeInt(32, id);
    // With list version 1 here, a client at 0 gets true, the version, the count and the name and
    // host pairs; a client at 1 gets just the false bit.
    const bool sendZones = zoneListVersion < options.zoneListVersion && !options.zones.empty();
    body.writeBool(sendZones);
    if (sendZones)
    {
        body.writeInt(32, options.zoneListVersion);
        body.writeInt(32, static_cast<int32_t>(options.zones.size()));
        for (const Zone& each : options.zones)
        {
            body.writeString(each.name);
            body.writeString(each.host);
        }
    }
    sendSealed(*session, static_cast<uint32_t>(MasterMessageType::LoginAnswer), body, sender);
    event("login %d zone %d zones %d platform %d", id, zone, zoneListVersion, platform);
    sessions[id] = std::move(session);
}

// A null search lists every registered server. Otherwise the name has to contain the text, case
// included, and an empty text matches all. The answer goes to the address the session logged in
// from.
void MasterServer::sendListAnswer(Session& session, const std::string* search)
{
    std::vector<const Session*> listed;
    for (const auto& [id, each] : sessions)
        if (each->listed && (!search || each->name.find(*search) != std::string::npos))
            listed.push_back(each.get());
    BitStream body;
    body.setBitPacked(true);
    body.writeInt(32, static_cast<int32_t>(listed.size()));
    for (const Session* each : listed)
    {
        NetworkSystem::writeAddress(body, each->gameAddress);
        body.writeBool(true);
        NetworkSystem::writeAddress(body, each->ownAddress);
        body.writeString(each->name);
        body.writeInt(32, each->clients);
        body.writeInt(32, each->maxPlayers);
        body.writeBool(each->password);
        int32_t serverId = -1;
        // The collected pointers no longer carry their map key, so it is looked up again; it is
        // the id that JoinRelay expects for this server.
        for (const auto& [id, candidate] : sessions)
            if (candidate.get() == each)
                serverId = id;
        body.writeInt(32, serverId);
        body.writeInt(32, each->level);
    }
    sendSealed(session, static_cast<uint32_t>(MasterMessageType::ServerList), body, session.address);
}
