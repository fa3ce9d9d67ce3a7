// The registry of the players that joined the world (whether each still holds this sector's
// teleport stone and which jump gate it is bound to), kept across leaving and rejoining and
// saved with the world; players joining and leaving, the teleport stone's announcement and the
// keys the players share.
#include "server/game/Game.h"

#include "core/BitStream.h"
#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "net/server/ServerSystem.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <algorithm>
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
    for (size_t i = 0; i < quests.size(); ++i)
    {
        Quest* quest = quests[i];
        if (!quest)
            continue;
        if (quest->definition && quest->definition->autoGiveToPlayer)
            player->giveQuest(quest->questId);
        if (quest->spawnPending && player->findQuestSlot(quest->questId) >= 0)
            quest->placePendingItems();
    }
    syncJoiningPlayer(player);
    giveSharedKeys(player);
    startBeginningQuest(player);
    if (g_serverSystem && g_serverSystem->isRemoteAllowed())
        sendMessage(MessageType::System, makeLocKey("PlayerJoinedGame", "%s", clientNameOf(*player).c_str()), 1, 0,
                    -1, -1);
    const PlayerRecord& record = getPlayerRecord(*player);
    player->setFlag(Player::TeleportStoneFlag, record.hasTeleportStone);
    player->boundLevel = record.boundJumpGate;
    player->setGateKnown(0);
    player->createStashes();
}

void Game::playerLeft(Player* player)
{
    if (!player)
        return;
    player->removeStashes();
    sendMessage(MessageType::System, makeLocKey("PlayerLeftGame", "%s", clientNameOf(*player).c_str()), 1, 0, -1, -1);
}

// ---------------------------------------------------------------------------------------------
// Shared keys

namespace
{
// A new key of the definition in the first empty key place of the player's backpack row; false
// (the copy deleted) when there is none. The place is found here rather than through
// addToFreePlace: the backpack row lets only bags be placed by the item rules, which would
// refuse every key.
bool giveKeyCopy(Player& player, DatabaseEntry* definition, Item*& made)
{
    made = nullptr;
    const GameSettings* settings = g_gameSettings;
    if (!settings || !definition)
        return false;
    // Made (and its numbers rolled) before the room is known, as a copy that is then deleted is.
    auto* copy = new Item();
    copy->setEntry(definition);
    copy->validate();
    Inventory& items = player.getItems();
    const int64_t first = std::max(settings->inventoryKeysStart, 0);
    const int64_t end = std::min<int64_t>(int64_t(settings->inventoryKeysStart) + settings->inventoryNumKeys,
                                          items.getGroupSize(InventoryGroupIndex::Main));
    for (int64_t p = first; p < end; ++p)
    {
        const int32_t place = static_cast<int32_t>(p);
        if (items.getItem(InventoryGroupIndex::Main, place))
            continue;
        items.addItem(InventoryGroupIndex::Main, place, copy, 1, false);
        made = copy;
        return true;
    }
    delete copy;
    return false;
}

bool sharesKeys()
{
    return g_gameSettings && g_gameSettings->shouldShareKeys;
}
}

void Game::shareKeyWithPlayers(Player* picker, const ItemBase* key)
{
    if (!picker || !key || !key->isKey() || !key->getEntry() || !sharesKeys())
        return;
    for (Player* other : players)
    {
        if (!other || other == picker)
            continue;
        Item* copy = nullptr;
        if (giveKeyCopy(*other, key->getEntry(), copy))
            copy->sendPickupText(other);
    }
}

void Game::giveSharedKeys(Player* player)
{
    if (!player || !sharesKeys())
        return;
    for (const Player* other : players)
    {
        if (!other || other == player)
            continue;
        // The copies go into the joining player's own inventory: the other one's is only read.
        const Inventory& items = other->getItems();
        const int32_t size = items.getGroupSize(InventoryGroupIndex::Main);
        for (int32_t place = 0; place < size; ++place)
        {
            const ItemBase* item = items.getItem(InventoryGroupIndex::Main, place);
            Item* copy = nullptr;
            if (item && item->isKey())
                giveKeyCopy(*player, item->getEntry(), copy);
        }
    }
}
