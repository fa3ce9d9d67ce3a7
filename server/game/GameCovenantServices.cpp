// The Game's services between the players and the computer covenants: ceasefires bought from a
// covenant at war, beacons asked of allies and placed, statements of covenants, and the small
// covenant queries of diplomacy, quests and victory.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "definitions/TradeOffer.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Sentient.h"
#include "server/game/GameCommandArguments.h"
#include "server/objects/Entity.h"
#include "server/objects/Trigger.h"
#include "server/player/PersistentWorld.h"
#include "server/player/Player.h"

#include <algorithm>
#include <utility>

namespace
{
// A player under attack this near may not negotiate.
constexpr float CeasefireSafeRange = 300.0f;
// A beacon replaced or triggered fades out over this long.
constexpr float BeaconFadeSeconds = 1.0f;
// The Object entry every placed beacon is made from.
constexpr const char* BeaconEntry = "ObjectBeacon";

// Gates the beacons, the alliance and war bonuses and the karma quests. Without a platform system
// the answer is no.
bool expansionData()
{
    return g_platform && g_platform->expansionPresent();
}

// Also takes null, so the loops over the covenants can pass empty slots without a test of their
// own.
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
    // The treaty is read from the other covenant's side, and only a war can be bought off.
    // Anything else, including a missing player or covenant, ends without a message.
    Covenant* own = player ? player->getCovenant() : nullptr;
    if (!own || !covenant || covenant->getTreaty(own->covenantIndex) != CovenantTreaty::War)
        return;
    // Attacked: an attacker in sight within the range.
    if (player->isUnderAttack(false, false, true, CeasefireSafeRange, false))
    {
        sendMessageTo(makeLocKey("CeasefireNotSafe"), MessageType::Personal, player, 0);
        return;
    }
    // The price depends on the other covenant's level and on its relation to the player's
    // covenant. Without settings it is 0 and the ceasefire costs nothing.
    const int32_t price =
        g_gameSettings ? g_gameSettings->ceasefireCost(covenant->getLevel(), covenant->getRelation(own->covenantIndex))
                       : 0;
    const int32_t money = player->getStat(CharacterStat::Money);
    // Having exactly the price is enough: 500 money against a price of 500 passes and leaves 0.
    if (money < price)
    {
        sendMessageTo(makeLocKey("NotEnoughMoney"), MessageType::Personal, player, 0);
        return;
    }
    player->setStat(CharacterStat::Money, std::max(0, money - price));
    makeCeasefire(own, covenant, player);
}

// Checks nothing and takes no payment; requestCeasefire has done both by then. Both covenants must
// exist, since their indices are read straight away.
void Game::makeCeasefire(Covenant* own, Covenant* other, Player* player)
{
    setCovenantRelation(own->covenantIndex, other->covenantIndex, CovenantTreaty::Ceasefire, false, player);
}

// ---------------------------------------------------------------------------------------------
// Beacons

void Game::requestBeacon(Player* player, Covenant* covenant)
{
    // A beacon can be asked only of a covenant allied with the player's own, and only with the
    // expansion present. A request that fails here gets no answer.
    Covenant* own = player ? player->getCovenant() : nullptr;
    if (!own || !covenant || !expansionData() || covenant->getTreaty(own->covenantIndex) != CovenantTreaty::Alliance)
        return;
    const DatabaseEntry* definition = covenant->getDefinitionEntry();
    // The covenant's definition names its beacon item. A covenant without a definition, without
    // that name or with a name the database lacks has no beacon to give, and the request ends
    // silently.
    const std::string itemName = definition ? definition->getString("Beacon") : std::string();
    const DatabaseEntry* item = itemName.empty() || !g_database ? nullptr : g_database->findEntry(itemName);
    if (!item)
        return;
    // A player can hold just one beacon of a given covenant; asking again brings a refusal instead
    // of a second item.
    if (player->hasItemOfDefinition(item))
    {
        sendMessageTo(aboutCovenant(*this, "AlreadyHaveBeacon", *covenant), MessageType::Refusal, player, 1);
        return;
    }
    bool inBackpack = false;
    bool dropped = false;
    // The two flags report where the item went and select the message. If neither is set, the
    // player is told nothing.
    player->receiveItemOfDefinition(item, 0, player->getLevel(), inBackpack, dropped);
    if (inBackpack)
        sendMessageTo(aboutCovenant(*this, "BeaconReceived", *covenant), MessageType::Personal, player, 1);
    else if (dropped)
        sendMessageTo(aboutCovenant(*this, "BeaconReceivedGround", *covenant), MessageType::Personal, player, 1);
}

// Puts an ally's beacon into the world: finds the covenant, checks the alliance, fades the
// previous beacon, creates the new one and records it with the covenant. Each covenant keeps a
// single current beacon.
void Game::placeBeacon(const DatabaseEntry* covenantEntry, Player* player, const WorldPosition& position)
{
    if (!expansionData() || !covenantEntry || !player)
        return;
    // The covenant is looked up by the name of its definition entry. It must be an ActorCovenant,
    // because the beacon link is kept there; no match and a covenant of another kind both lead to
    // the same refusal.
    auto* covenant = dynamic_cast<ActorCovenant*>(findCovenantByName(covenantEntry->name()));
    if (!covenant)
    {
        sendMessageTo(makeLocKey("BeaconInvalidRace", "%s", covenantEntry->getString("ColorName").c_str()),
                      MessageType::Refusal, player, 1);
        return;
    }
    // requestBeacon tested the alliance when the item was handed out, but the treaty may have
    // changed since, so it is tested again at the time of placing.
    const Covenant* own = player->getCovenant();
    if (!own || covenant->getTreaty(own->covenantIndex) != CovenantTreaty::Alliance)
    {
        sendMessageTo(aboutCovenant(*this, "BeaconNotAlly", *covenant), MessageType::Refusal, player, 1);
        return;
    }
    // The old beacon is only told to fade and may still exist for a moment. removeBeacon therefore
    // compares a beacon with the covenant's current one before it clears the link.
    if (Entity* old = covenant->allyBeacon.getAs<Entity>())
        old->fadeRemove(BeaconFadeSeconds);
    // The beacon is a trigger: firing it takes it away again (removeBeacon).
    auto* beacon = new Trigger();
    beacon->setEntryByName(BeaconEntry);
    // removeBeacon finds the covenant again through this index, so it has to be set on the beacon.
    beacon->covenantIndex = covenant->covenantIndex;
    beacon->setPosition(position);
    beacon->setDestination(position);
    // On a negative result the world has not taken the beacon, which is deleted here. The null
    // then passed to setBeacon also drops the link to the old beacon, which is already fading.
    if (addEntity(beacon, 0, false) < 0)
    {
        delete beacon;
        beacon = nullptr;
    }
    covenant->setBeacon(beacon);
}

// Acts only on the beacon its covenant currently has. If a replaced one fires while it fades,
// nothing happens and the link to its successor stays intact.
void Game::removeBeacon(Entity* beacon)
{
    if (!beacon)
        return;
    auto* covenant = dynamic_cast<ActorCovenant*>(getCovenant(beacon->covenantIndex));
    if (!covenant || covenant->allyBeacon.get() != beacon)
        return;
    beacon->fadeRemove(BeaconFadeSeconds);
    covenant->setBeacon(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Statements and queries

void Game::sendCovenantStatement(const std::string& statement, const Covenant* covenant, const Player* player)
{
    // Takes null for player and covenant, so sendCovenantStatementToAll can pass on each player
    // slot without testing it.
    if (!player || !covenant || statement.empty())
        return;
    // Quoted: the statement carries covenant and planet names, which may hold blanks.
    sendToClientOf(player, formatString("covenantStatement %d \"%s\"", covenant->covenantIndex, statement.c_str()));
}

void Game::sendCovenantStatementToAll(const Covenant* covenant, const std::string& statement)
{
    for (const Player* player : players)
        sendCovenantStatement(statement, covenant, player);
}

// Sums the power of all surviving covenants that are not a player covenant. Treaties play no part,
// so allies of the player are included.
int32_t Game::getTotalRivalPower() const
{
    int32_t total = 0;
    for (const Covenant* covenant : covenants)
        if (isSurviving(covenant) && !covenant->isPlayerCovenant())
            total += covenant->getPower();
    return total;
}

// Finds the rival only when exactly one is left. Null therefore means either none or at least two,
// and a caller cannot tell which.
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
    // The last one seen is the answer only for a count of 1; with two or more it would be an
    // arbitrary pick.
    return count == 1 ? last : nullptr;
}

// A ceasefire recorded on either side is enough. The second covenant's record counts only if it
// knows the first; the first one's record is read without that condition. If either covenant is
// null the answer is no.
bool Game::isCeasefireBetween(Covenant* a, Covenant* b) const
{
    if (!a)
        return false;
    if (b && b->knowsCovenant(a->covenantIndex) && b->getTreaty(a->covenantIndex) == CovenantTreaty::Ceasefire)
        return true;
    return b && a->getTreaty(b->covenantIndex) == CovenantTreaty::Ceasefire;
}

// Knowledge on one side suffices, so the result does not depend on the order of the arguments.
bool Game::doCovenantsKnowEachOther(const Covenant* a, const Covenant* b) const
{
    if (!a || !b)
        return false;
    return a->knowsCovenant(b->covenantIndex) || b->knowsCovenant(a->covenantIndex);
}

// A covenant that has been eliminated no longer counts, even while it is still in the list.
bool Game::isCovenantDefinitionInPlay(const DatabaseEntry* definition) const
{
    for (const Covenant* covenant : covenants)
        if (isSurviving(covenant) && covenant->getDefinitionEntry() == definition)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Win bonuses

namespace
{
// A chance given by the settings: true on a draw of stream 0 below it, never for 0 or less.
bool roll(float chance)
{
    // The tests run from left to right, so a chance of 0 or less makes no draw at all and leaves
    // the random stream where it was. Without a random system the answer is false.
    return chance > 0.0f && g_randomSystem && g_randomSystem->chance(chance, 0);
}
}

// Draws up to four bonus goals, each with its own chance: a covenant to keep alive, one to
// destroy, a pair to ally and a pair to set at war. They are kept as definition entries. The old
// goals are cleared first, so an early return leaves none, and contradictions between the goals
// are removed at the end.
void Game::chooseWinBonuses()
{
    winBonusKeepAlive = nullptr;
    winBonusDestroy = nullptr;
    winBonusAlliance = {};
    winBonusWar = {};
    // Sectors with leadership quests have those instead.
    if (adventureMode || !g_gameSettings ||
        (expansionData() && getModifiedValue(-1, 1.0f, ModifiedChanceType::LeadershipQuests) > 0.0f))
        return;
    // The fallback when the registry proposes nobody for the single-covenant goals. The two pair
    // goals have no such fallback and stay empty.
    const auto pickAny = [this](Covenant* reference) {
        return pickRandomCovenant(false, reference, false, false, false, false, nullptr, false, false, false, false);
    };

    Covenant* keepAlive = nullptr;
    if (roll(g_gameSettings->winBonusKeepCovenantAliveChance))
    {
        Covenant* proposed = getRegistryKeepAliveTarget();
        keepAlive = proposed ? proposed : pickAny(nullptr);
        if (keepAlive)
            winBonusKeepAlive = keepAlive->getDefinitionEntry();
    }
    if (roll(g_gameSettings->winBonusDestroyCovenantChance))
    {
        Covenant* proposed = getRegistryDestroyTarget();
        Covenant* destroy = proposed ? proposed : pickAny(keepAlive);
        if (destroy)
        {
            // onCovenantDestroyed compares this entry with that of a fallen covenant to give out
            // the bonus chests.
            winBonusDestroy = destroy->getDefinitionEntry();
            // A registry target is an ActorCovenant, but the fallback draw may give another kind,
            // which has no level-up here.
            if (auto* computer = dynamic_cast<ActorCovenant*>(destroy))
                computer->levelUp(true);
        }
    }
    if (expansionData() && roll(g_gameSettings->winBonusBuildAllianceChance))
    {
        const std::pair<Covenant*, Covenant*> pair = getRegistryAlliancePair();
        // Both entries are required, so the alliance goal is either a full pair or empty.
        if (pair.first && pair.second && pair.first->getDefinitionEntry() && pair.second->getDefinitionEntry())
            winBonusAlliance = {pair.first->getDefinitionEntry(), pair.second->getDefinitionEntry()};
    }
    if (expansionData() && roll(g_gameSettings->winBonusStartWarChance))
    {
        const std::pair<Covenant*, Covenant*> pair =
            g_persistentWorld ? g_persistentWorld->chooseWarPair(covenants) : std::pair<Covenant*, Covenant*>{};
        // A war is worth a bonus only between covenants that get along, and each must hold a
        // relation of at least 40 to the other. With 55 on one side and 38 on the other no war
        // goal is set.
        if (pair.first && pair.second && pair.first->getRelation(pair.second->covenantIndex) >= 40.0f &&
            pair.second->getRelation(pair.first->covenantIndex) >= 40.0f)
            winBonusWar = {pair.first->getDefinitionEntry(), pair.second->getDefinitionEntry()};
    }
    // The same covenant cannot be both protected and hunted, so the protection wins. Two unset
    // goals compare equal as well, and clearing then changes nothing.
    if (winBonusKeepAlive == winBonusDestroy)
        winBonusDestroy = nullptr;
    // The pair is compared in both orders: a war of A and B contradicts an alliance of B and A.
    // The alliance stays and the war goal is dropped.
    if ((winBonusWar[0] == winBonusAlliance[0] && winBonusWar[1] == winBonusAlliance[1]) ||
        (winBonusWar[0] == winBonusAlliance[1] && winBonusWar[1] == winBonusAlliance[0]))
        winBonusWar = {};
}

std::pair<Covenant*, Covenant*> Game::getRegistryAlliancePair() const
{
    // Starts as an empty pair without a persistent world, which the test below turns away like any
    // other incomplete pair.
    std::pair<Covenant*, Covenant*> pair =
        g_persistentWorld ? g_persistentWorld->chooseAlliancePair(covenants) : std::pair<Covenant*, Covenant*>{};
    // A definition that asks for a relation above 100 rules an alliance out: 80 is accepted, 101
    // is not. A missing covenant or definition is refused as well.
    const auto allowsAlliance = [](const Covenant* covenant) {
        const CovenantDefinition* definition = covenant ? covenant->getDefinition() : nullptr;
        return definition && definition->RelationForAlliance <= 100.0f;
    };
    // One unsuitable partner discards the whole pair, and no other pair is looked for.
    if (!allowsAlliance(pair.first) || !allowsAlliance(pair.second))
        return {};
    return pair;
}

// Weak means no covenant at all, a single planet left, or less than 33 percent of the leader's
// power. Against a leader of 1000, a power of 300 is weak and 400 is not.
bool Game::isCovenantWeak(const Covenant* covenant) const
{
    if (!covenant || covenant->countPlanets() == 1)
        return true;
    float leaderPower = 0.0f;
    // The call also fills in leaderPower. Without a leading covenant there is nothing to measure
    // against, and the covenant is not called weak.
    if (!getLeadingCovenant(false, &leaderPower))
        return false;
    return static_cast<float>(covenant->getPower()) < 0.33f * leaderPower;
}

// Sets up only the view the surviving covenants have of the newcomer; its own view of them is not
// touched here. The newcomer may already be in the list, and the comparison keeps it from being
// introduced to itself.
void Game::introduceCovenant(Covenant* newcomer)
{
    for (Covenant* covenant : covenants)
        if (isSurviving(covenant) && covenant != newcomer)
            covenant->initRelationWith(newcomer);
}

// Changes how the computer covenants see the entity's covenant, not the other way round. An entity
// without a covenant changes nothing.
void Game::changeRelationsTowards(const Entity* entity, float amount)
{
    const Covenant* target = entity ? entity->getCovenant() : nullptr;
    if (!target)
        return;
    // The cause of a change towards someone's side as a whole.
    constexpr int32_t SideCause = 9;
    for (Covenant* covenant : covenants)
        if (isSurviving(covenant) && dynamic_cast<ActorCovenant*>(covenant))
            covenant->changeRelationBy(target->covenantIndex, amount, amount > 0.0f, nullptr, SideCause);
}

// ---------------------------------------------------------------------------------------------
// Karma quests

float Game::karmaChance(float ratio, float maxMult, float low, float high)
{
    // A line that starts and ends at ratio 1 has only its start: no division by its zero width.
    if (maxMult <= 1.0f)
        return low;
    // Linear between ratio 1 and maxMult. With maxMult 3, low 0.1 and high 0.5, a ratio of 2 gives
    // 0.1 + 1/2 * 0.4 = 0.3. The clamp holds a ratio of 5 at 0.5 and one of 0.5 at 0.1.
    const float clamped = std::clamp(ratio, 1.0f, maxMult);
    return low + (clamped - 1.0f) / (maxMult - 1.0f) * (high - low);
}

// Works against lopsided games: the further the leader is above the average power, the likelier a
// negative quest for it, and the further the weakest is below, the likelier a positive one. The
// two rolls are independent, so both quests, one or none may come.
void Game::spawnKarmaQuests()
{
    if (!expansionData() || !g_gameSettings || countSurvivingCovenants(false) <= 1)
        return;
    const GameSettings& settings = *g_gameSettings;
    const float average = getAverageCovenantPower();
    const auto spawnFor = [this](Covenant* covenant, std::string (GameSettings::*pick)() const) {
        // The planet is drawn once and shared by all the attempts; only the quest is drawn anew.
        Actor* planet = covenant->getRandomPlanet(nullptr);
        for (int32_t attempt = 0; attempt < 10; ++attempt)
        {
            const std::string name = (g_gameSettings->*pick)();
            const DatabaseEntry* entry =
                name.empty() || !g_database ? nullptr : g_database->findEntry(name, "", DatabaseEntryType::Quest);
            bool merged = false;
            // Either a new quest or one merged into an existing quest counts as success and ends
            // the attempts. After ten failures the covenant goes without a quest this time.
            if (createQuestFromDefinition(entry, planet, nullptr, 0, false, merged) || merged)
                return;
        }
    };
    if (Covenant* leader = getLeadingCovenant(false); leader && average > 0.0f)
    {
        // A leader with 900 against an average of 300 has a ratio of 3. The average was tested to
        // be above 0, as it is the divisor.
        const float ratio = static_cast<float>(leader->getPower()) / average;
        if (roll(karmaChance(ratio, settings.karmaNegativeMaxPowerMult, settings.karmaNegativeMinChance,
                             settings.karmaNegativeMaxChance)))
            spawnFor(leader, &GameSettings::pickKarmaNegativeQuest);
    }
    if (Covenant* weakest = getWeakestCovenant(); weakest && weakest->getPower() > 0)
    {
        // The ratio is turned round so that weakness makes it grow: an average of 300 against a
        // power of 100 gives 3. A weakest covenant with no power is left out because its power is
        // the divisor.
        const float ratio = average / static_cast<float>(weakest->getPower());
        if (roll(karmaChance(ratio, settings.karmaPositiveMaxPowerMult, settings.karmaPositiveMinChance,
                             settings.karmaPositiveMaxChance)))
            spawnFor(weakest, &GameSettings::pickKarmaPositiveQuest);
    }
}

// Only an ActorCovenant is accepted from the registry. Anything else becomes null, and
// chooseWinBonuses then draws a covenant at random.
Covenant* Game::getRegistryKeepAliveTarget() const
{
    Covenant* proposed = g_persistentWorld ? g_persistentWorld->chooseKeepAliveCovenant(covenants) : nullptr;
    return dynamic_cast<ActorCovenant*>(proposed) ? proposed : nullptr;
}

Covenant* Game::getRegistryDestroyTarget() const
{
    Covenant* proposed = g_persistentWorld ? g_persistentWorld->chooseDestroyCovenant(covenants) : nullptr;
    return dynamic_cast<ActorCovenant*>(proposed) ? proposed : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Offers

namespace
{
// The summed worth of the offer's items but the skipped one, to the receiver from both sides;
// false for no receiver or a skipped index outside the offer.
bool sumOffer(const TradeOffer& offer, const Covenant* giver, const Covenant* receiver, int32_t skipped,
              float& receiverSide, float& giverSide)
{
    const std::vector<TradeOfferItem>& items = offer.getItems();
    // An index of -1 skips nothing. For an offer of three items the valid values run from -1 to 2;
    // beyond that the sums are left unset and the caller must not use them.
    if (!receiver || skipped < -1 || skipped >= static_cast<int32_t>(items.size()))
        return false;
    receiverSide = 0.0f;
    giverSide = 0.0f;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (static_cast<int32_t>(i) == skipped)
            continue;
        // Both sums are the receiver's ratings; the giver's own opinion of the items does not
        // enter. The first argument tells which side the item is rated for.
        receiverSide += receiver->rateOfferItem(1, items[i], giver, 0);
        giverSide += receiver->rateOfferItem(0, items[i], giver, 0);
    }
    return true;
}
}

// The comparison is strict. On equal sums neither this nor doesOfferFavourGiver is true, and
// executeOffer then announces no payer. An offer that cannot be summed favours nobody.
bool Game::doesOfferFavourReceiver(const TradeOffer& offer, const Covenant* giver, const Covenant* receiver,
                                   int32_t skipped) const
{
    float receiverSide = 0.0f;
    float giverSide = 0.0f;
    return sumOffer(offer, giver, receiver, skipped, receiverSide, giverSide) && receiverSide > giverSide;
}

bool Game::doesOfferFavourGiver(const TradeOffer& offer, const Covenant* giver, const Covenant* receiver,
                                int32_t skipped) const
{
    float receiverSide = 0.0f;
    float giverSide = 0.0f;
    return sumOffer(offer, giver, receiver, skipped, receiverSide, giverSide) && giverSide > receiverSide;
}
