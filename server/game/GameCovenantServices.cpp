// The Game's services between the players and the computer covenants: ceasefires bought from a
// covenant at war, beacons asked of allies and placed, statements of covenants, and the small
// covenant queries of diplomacy, quests and victory.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/PlatformSystem.h"
#include "core/StringUtil.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Sentient.h"
#include "server/game/GameCommandArguments.h"
#include "server/objects/Entity.h"
#include "server/player/Player.h"

#include <algorithm>

namespace
{
// A player under attack this near may not negotiate.
constexpr float CeasefireSafeRange = 300.0f;
// A beacon replaced or triggered fades out over this long.
constexpr float BeaconFadeSeconds = 1.0f;

bool expansionData()
{
    return g_platform && g_platform->expansionPresent();
}

bool isSurviving(const Covenant* covenant)
{
    return covenant && !covenant->eliminated;
}

// The text of a message with the covenant's name as its one parameter.
std::string aboutCovenant(Game& game, const char* key, const Covenant& covenant)
{
    std::string name;
    game.getCovenantName(name, covenant.covenantIndex);
    return makeLocKey(key, "%s", name.c_str());
}
}

// ---------------------------------------------------------------------------------------------
// Commands

void Game::ceasefireCommand(const CommandArguments& arguments, ServerClient*, Player* player)
{
    requestCeasefire(player, getCovenant(CommandArgument::number(arguments, 0)));
}

void Game::requestBeaconCommand(const CommandArguments& arguments, ServerClient*, Player* player)
{
    requestBeacon(player, getCovenant(CommandArgument::number(arguments, 0)));
}

// ---------------------------------------------------------------------------------------------
// Ceasefire

void Game::requestCeasefire(Player* player, Covenant* covenant)
{
    Covenant* own = player ? player->getCovenant() : nullptr;
    if (!own || !covenant || covenant->getTreaty(own->covenantIndex) != CovenantTreaty::War)
        return;
    if (player->isUnderAttack(CeasefireSafeRange))
    {
        sendMessageTo(makeLocKey("CeasefireNotSafe"), MessageType::Personal, player, 0);
        return;
    }
    const int32_t price =
        g_gameSettings ? g_gameSettings->ceasefireCost(covenant->getLevel(), covenant->getRelation(own->covenantIndex))
                       : 0;
    const int32_t money = player->getStat(CharacterStat::Money);
    if (money < price)
    {
        sendMessageTo(makeLocKey("NotEnoughMoney"), MessageType::Personal, player, 0);
        return;
    }
    player->setStat(CharacterStat::Money, std::max(0, money - price));
    makeCeasefire(own, covenant, player);
}

// TODO(relations): Game::setCovenantRelation(own, other, Ceasefire, not silent, player), which
// changes both sides at once and announces it.
void Game::makeCeasefire(Covenant* own, Covenant* other, Player*)
{
    own->setTreaty(other->covenantIndex, CovenantTreaty::Ceasefire);
    other->setTreaty(own->covenantIndex, CovenantTreaty::Ceasefire);
}

// ---------------------------------------------------------------------------------------------
// Beacons

void Game::requestBeacon(Player* player, Covenant* covenant)
{
    Covenant* own = player ? player->getCovenant() : nullptr;
    if (!own || !covenant || !expansionData() || covenant->getTreaty(own->covenantIndex) != CovenantTreaty::Alliance)
        return;
    const DatabaseEntry* definition = covenant->getDefinitionEntry();
    const std::string itemName = definition ? definition->getString("Beacon") : std::string();
    const DatabaseEntry* item = itemName.empty() || !g_database ? nullptr : g_database->findEntry(itemName);
    if (!item)
        return;
    if (player->hasItemOfDefinition(item))
    {
        sendMessageTo(aboutCovenant(*this, "AlreadyHaveBeacon", *covenant), MessageType::Refusal, player, 1);
        return;
    }
    bool inBackpack = false;
    bool dropped = false;
    player->receiveItemOfDefinition(item, 0, player->getLevel(), inBackpack, dropped);
    if (inBackpack)
        sendMessageTo(aboutCovenant(*this, "BeaconReceived", *covenant), MessageType::Personal, player, 1);
    else if (dropped)
        sendMessageTo(aboutCovenant(*this, "BeaconReceivedGround", *covenant), MessageType::Personal, player, 1);
}

void Game::placeBeacon(const DatabaseEntry* covenantEntry, Player* player, const WorldPosition& position)
{
    if (!expansionData() || !covenantEntry || !player)
        return;
    auto* covenant = dynamic_cast<ActorCovenant*>(findCovenantByName(covenantEntry->name()));
    if (!covenant)
    {
        sendMessageTo(makeLocKey("BeaconInvalidRace", "%s", covenantEntry->getString("ColorName").c_str()),
                      MessageType::Refusal, player, 1);
        return;
    }
    const Covenant* own = player->getCovenant();
    if (!own || covenant->getTreaty(own->covenantIndex) != CovenantTreaty::Alliance)
    {
        sendMessageTo(aboutCovenant(*this, "BeaconNotAlly", *covenant), MessageType::Refusal, player, 1);
        return;
    }
    if (Entity* old = covenant->beacon.getAs<Entity>())
        old->fadeRemove(BeaconFadeSeconds);
    Entity* beacon = createBeaconObject();
    if (beacon)
    {
        beacon->covenantIndex = covenant->covenantIndex;
        beacon->setPosition(position);
        beacon->setDestination(position);
        if (addEntity(beacon, 0, false) < 0)
        {
            delete beacon;
            beacon = nullptr;
        }
    }
    covenant->setBeacon(beacon);
}

// TODO(triggers): a Trigger of the entry "ObjectBeacon" once triggers exist.
Entity* Game::createBeaconObject()
{
    auto* beacon = new Entity();
    beacon->setEntryByName("ObjectBeacon");
    return beacon;
}

void Game::removeBeacon(Entity* beacon)
{
    if (!beacon)
        return;
    auto* covenant = dynamic_cast<ActorCovenant*>(getCovenant(beacon->covenantIndex));
    if (!covenant || covenant->beacon.get() != beacon)
        return;
    beacon->fadeRemove(BeaconFadeSeconds);
    covenant->setBeacon(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Statements and queries

void Game::sendCovenantStatement(const std::string& statement, const Covenant* covenant, const Player* player)
{
    if (!player || !covenant || statement.empty())
        return;
    sendToClientOf(player, formatString("covenantStatement %d %s", covenant->covenantIndex, statement.c_str()));
}

void Game::sendCovenantStatementToAll(const Covenant* covenant, const std::string& statement)
{
    for (const Player* player : players)
        sendCovenantStatement(statement, covenant, player);
}

int32_t Game::getTotalRivalPower() const
{
    int32_t total = 0;
    for (const Covenant* covenant : covenants)
        if (isSurviving(covenant) && !covenant->isPlayerCovenant())
            total += covenant->getPower();
    return total;
}

Covenant* Game::getLastRivalCovenant() const
{
    Covenant* last = nullptr;
    int32_t count = 0;
    for (Covenant* covenant : covenants)
        if (isSurviving(covenant) && !covenant->isPlayerCovenant())
        {
            last = covenant;
            ++count;
        }
    return count == 1 ? last : nullptr;
}

bool Game::isCeasefireBetween(Covenant* a, Covenant* b) const
{
    if (!a)
        return false;
    if (b && b->knowsCovenant(a->covenantIndex) && b->getTreaty(a->covenantIndex) == CovenantTreaty::Ceasefire)
        return true;
    return b && a->getTreaty(b->covenantIndex) == CovenantTreaty::Ceasefire;
}

bool Game::doCovenantsKnowEachOther(const Covenant* a, const Covenant* b) const
{
    if (!a || !b)
        return false;
    return a->knowsCovenant(b->covenantIndex) || b->knowsCovenant(a->covenantIndex);
}

bool Game::isCovenantDefinitionInPlay(const DatabaseEntry* definition) const
{
    for (const Covenant* covenant : covenants)
        if (isSurviving(covenant) && covenant->getDefinitionEntry() == definition)
            return true;
    return false;
}
