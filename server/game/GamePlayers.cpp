// The registry of the players that joined the world (whether each still holds this sector's
// teleport stone and which jump gate it is bound to), kept across leaving and rejoining and
// saved with the world, and the teleport stone's announcement.
#include "server/game/Game.h"

#include "core/BitStream.h"
#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "net/ServerSystem.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <vector>

namespace
{
// Files of this version or older carry no bound jump gate.
constexpr int32_t LastVersionWithoutBoundGate = 107;
// A record is at least an id and a flag.
constexpr int64_t LeastRecordBits = 33;
}

Game::PlayerRecord& Game::getPlayerRecord(const Player& player)
{
    for (PlayerRecord& record : playerRecords)
        if (record.playerId == player.characterId)
            return record;
    playerRecords.push_back({player.characterId, true, 0});
    return playerRecords.back();
}

void Game::writePlayerRecords(BitStream& stream) const
{
    stream.writeUInt(32, static_cast<uint32_t>(playerRecords.size()));
    for (const PlayerRecord& record : playerRecords)
    {
        stream.writeUInt(32, record.playerId);
        stream.writeBool(record.hasTeleportStone);
        stream.writeInt(32, record.boundJumpGate);
    }
}

bool Game::readPlayerRecords(BitStream& stream, int32_t version)
{
    const uint32_t count = stream.readUInt(32);
    if (stream.hasFailed() || !stream.fitsRemaining(count, LeastRecordBits))
    {
        stream.markFailed();
        return false;
    }
    std::vector<PlayerRecord> read;
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        PlayerRecord record;
        record.playerId = stream.readUInt(32);
        record.hasTeleportStone = stream.readBool();
        record.boundJumpGate = version > LastVersionWithoutBoundGate ? stream.readInt(32) : 0;
        read.push_back(record);
    }
    if (stream.hasFailed())
        return false;
    playerRecords = std::move(read);
    return true;
}

void Game::announceTeleportStone(Player* player)
{
    if (!player)
        return;
    getPlayerRecord(*player).hasTeleportStone = false;
    const std::string name = getDisplayName(player, false, false);
    sendMessage(MessageType::Announcement,
                makeLocKey(player->isMale() ? "UsedTeleportStoneMale" : "UsedTeleportStoneFemale", "%s", name.c_str()),
                1, 0, -1, -1);
}

namespace
{
// The client's name as it may stand inside the message's quoted text; a peer chose it.
std::string clientNameOf(const Player& player)
{
    return g_serverSystem ? escapePeerText(g_serverSystem->getClientName(&player)) : std::string();
}
}

void Game::playerJoined(Player* player)
{
    if (!player)
        return;
    raiseTownNpcLevels(player);
    for (const Quest* quest : quests)
        if (quest && quest->definition && quest->definition->autoGiveToPlayer)
            player->giveQuest(quest->questId);
    syncJoiningPlayer(player);
    startBeginningQuest(player);
    if (g_serverSystem && g_serverSystem->isMultiplayer())
        sendMessage(MessageType::System, makeLocKey("PlayerJoinedGame", "%s", clientNameOf(*player).c_str()), 1, 0,
                    -1, -1);
    const PlayerRecord& record = getPlayerRecord(*player);
    player->setFlag(Player::TeleportStoneFlag, record.hasTeleportStone);
    player->boundJumpGate = record.boundJumpGate;
    player->activateGate(0, false);
}

void Game::playerLeft(Player* player)
{
    if (!player)
        return;
    sendMessage(MessageType::System, makeLocKey("PlayerLeftGame", "%s", clientNameOf(*player).c_str()), 1, 0, -1, -1);
}
