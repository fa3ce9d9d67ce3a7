// Covert operations between covenants: rumours (about a third covenant, or draining a covenant's
// influence), propaganda, espionage and sabotage against a planet. Each costs money by the target
// covenant's level, succeeds by chance and, failing, draws one of five failure kinds; a caught
// operation is reported to its victim. Players start them as timed actions; computer covenants and
// hired spies call the resolvers directly.
#include "server/game/Game.h"

#include "core/Event.h"
#include "core/EventSystem.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/objects/Item.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "server/behaviors/SpawnSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
// The "timer" line's kind for each operation.
constexpr int32_t operationTimerKinds[CovertOperation::Count] = {16, 14, 15, 13};
// Indexed by operation, as is operationTimerKinds, so both must list their entries in the order of
// the CovertOperation values.
const char* const tooFarKeys[CovertOperation::Count] = {"TooFarRumor", "TooFarPropaganda", "TooFarEspionage",
                                                        "TooFarSabotage"};
// Why a covenant changes its relation: a rumour.
constexpr int32_t RumorCause = 7;
// How the news of an operation is typed.
constexpr int32_t CovertNewsType = 3;

// One operation's settings.
struct OperationSettings
{
    // These four point into the arrays of g_gameSettings rather than copy them, so the struct must
    // not outlive the settings. The first three are indexed by planning, failureWeights by failure
    // kind.
    const std::array<float, RumorPlanning::Count>* costPerLevel;
    const std::array<float, RumorPlanning::Count>* chance;
    const std::array<float, RumorPlanning::Count>* time;
    const std::array<float, RumorFailureType::Count>* failureWeights;
    // The two away multipliers apply only when the operation is not made at the planet itself.
    float awayCostMult;
    float awayChanceMult;
    // Checked only in startCovertOperation, and only for an operation ordered from afar; the
    // resolvers do not look at distance.
    float range;
};

// Gathers one operation's settings so that cost, chance and failure code can be shared by all
// four. It dereferences g_gameSettings unchecked, so each caller tests that pointer first.
OperationSettings settingsOf(int32_t operation)
{
    const GameSettings& s = *g_gameSettings;
    switch (operation)
    {
    case CovertOperation::Rumor:
        return {&s.rumorCostPerLevel, &s.rumorChance, &s.rumorTime, &s.rumorFailureChance,
                s.rumorNotAtPlanetCostMult, s.rumorNotAtPlanetChanceMult, s.maxRumorDistance};
    case CovertOperation::Propaganda:
        return {&s.propagandaCostPerLevel, &s.propagandaChance, &s.propagandaTime, &s.propagandaFailureChance,
                s.propagandaNotAtPlanetCostMult, s.propagandaNotAtPlanetChanceMult, s.maxPropagandaDistance};
    case CovertOperation::Espionage:
        return {&s.espionageCostPerLevel, &s.espionageChance, &s.espionageTime, &s.espionageFailureChance,
                s.espionageNotAtPlanetCostMult, s.espionageNotAtPlanetChanceMult, s.maxEspionageDistance};
    // Sabotage is the default branch, so any other value would get its settings too;
    // startCovertOperation rejects values out of range before it calls this.
    default:
        return {&s.sabotageCostPerLevel, &s.sabotageChance, &s.sabotageTime, &s.sabotageFailureChance,
                s.sabotageNotAtPlanetCostMult, s.sabotageNotAtPlanetChanceMult, s.maxSabotageDistance};
    }
}

// Must hold before planning is used as an index: the lookups cast it to size_t, which would turn a
// negative value into a huge one.
bool isPlanning(int32_t planning)
{
    return planning >= 0 && planning < RumorPlanning::Count;
}

// A null covenant counts as not alive, so callers can pass the result of a lookup directly.
bool influenceIsAlive(const Covenant* covenant)
{
    return covenant && !covenant->eliminated;
}

// ceil(base x the price-increase multiplier of base); the base is the cost per level of the
// planning times the target's level, times the away multiplier from afar.
int32_t operationCost(const OperationSettings& s, int32_t planning, const Covenant* target, bool atPlanet)
{
    // With 100 per level, a target of level 5 and an away multiplier of 1.5, base is 750; if the
    // price multiplier for 750 is 1.25, the cost is ceil(937.5) = 938.
    float base = (*s.costPerLevel)[static_cast<size_t>(planning)] * static_cast<float>(target->getLevel());
    if (!atPlanet)
        base = base * s.awayCostMult;
    // The price multiplier is looked up for the base after the away multiplier, so distance can
    // change it as well.
    const double cost = std::ceil(double(base) * g_gameSettings->priceIncreaseMultiplier(base));
    // Clamped while still a double, because converting a value outside the int32_t range would be
    // undefined. A negative cost becomes 0 and so cannot pay the actor.
    return static_cast<int32_t>(std::clamp(cost, 0.0, double(std::numeric_limits<int32_t>::max())));
}

// The acting player pays from its money, else the covenant from its own; false when it cannot.
bool payForOperation(Game& game, Covenant* acting, Player* player, int32_t cost)
{
    // With a player given, the covenant's own money is neither checked nor touched, even if the
    // player has too little.
    if (player)
    {
        if (player->getStat(CharacterStat::Money) < cost)
        {
            game.sendToClientOf(player, Game::buildMessageLine(MessageType::Refusal, "$$NotEnoughMoney$$", 1, 0, -1, -1));
            return false;
        }
        player->addToStat(CharacterStat::Money, -cost, -1);
        return true;
    }
    // A covenant that cannot pay is refused silently; only a player gets a message.
    if (acting->stats.get(CovenantStat::Money) < cost)
        return false;
    acting->stats.subtractClamped(CovenantStat::Money, cost, 0);
    return true;
}

// -1 on success, else the failure kind.
int32_t rollOutcome(const OperationSettings& s, int32_t planning, bool atPlanet, const Covenant* acting,
                    const Covenant* target)
{
    // Example: a chance of 0.5 from afar with a multiplier of 0.8 is 0.4; a success factor of 1.5
    // and a resistance factor of 0.5 make it 0.3. The resistance factor is multiplied in, so a
    // lower value protects the target better.
    float chance = (*s.chance)[static_cast<size_t>(planning)];
    if (!atPlanet)
        chance = chance * s.awayChanceMult;
    chance = chance * acting->getFactor(CovenantMultiplier::SpySuccessChance) *
             target->getFactor(CovenantMultiplier::SpyResistance);
    // Without a random system an operation cannot succeed; the failure kind is then picked with a
    // roll of 0.
    if (g_randomSystem && g_randomSystem->chance(chance))
        return -1;
    return Game::pickFailureKind(*s.failureWeights);
}

// Names the player only when the acting covenant is a player covenant and a player is given;
// otherwise the covenant's name stands in the news.
std::string actorName(const Game& game, const Covenant* acting, const Player* player)
{
    if (acting->isPlayerCovenant() && player)
        return game.getDisplayName(player, false, false);
    return acting->getName();
}

// Does nothing without a player, so the resolvers can call it for operations run by computer
// covenants too.
void tellPlayer(Game& game, Player* player, const std::string& text)
{
    if (player)
        game.sendToClientOf(player, Game::buildMessageLine(MessageType::Personal, text, 1, 0, -1, -1));
}

// What a roll means for a planet operation. The resolvers test notCaught first and stop there,
// then apply effect, announce the news and finally report a caught operation to the target.
struct Outcome
{
    // Must not be null: keyText reads its first character to see whether there is a text.
    const char* key; // "" for a line without a text of its own
    bool effect;
    bool caught;
    bool notCaught; // only the acting player is told
};

// The outcome of a planet operation by its roll; backfires have no text and no effect.
Outcome planetOutcome(int32_t roll, const char* success, const char* partial, const char* complete)
{
    switch (roll)
    {
    case -1:
        return {success, true, false, false};
    // A partial failure still takes effect, but the target learns who did it.
    case RumorFailureType::Partial:
        return {partial, true, true, false};
    case RumorFailureType::NotCaught:
        return {"", false, false, true};
    case RumorFailureType::Complete:
        return {complete, false, true, false};
    // Both backfires end here. All flags are false, so the resolver skips the effect and the
    // report and goes on to announceCovenantNews with an empty text.
    default:
        return {"", false, false, false};
    }
}

std::string keyText(const char* key, const std::string& parameters)
{
    // An empty key stays an empty string instead of becoming a localization key without a name.
    return *key ? makeLocKeyFromParams(key, parameters) : std::string();
}
}

// Weighted draw: the position in the array is the failure kind. The weights need not add up to 1,
// because the roll is taken over their sum.
int32_t Game::pickFailureKind(const std::array<float, 5>& weights)
{
    float sum = 0.0f;
    for (const float weight : weights)
        sum += weight;
    // Example: weights 2, 1, 1, 0, 0 have the sum 4. A roll of 2.5 is not passed by the running
    // total 2 but is by 3, so kind 1 is returned.
    const float roll = g_randomSystem ? g_randomSystem->randomFloat(sum) : 0.0f;
    float running = 0.0f;
    for (size_t kind = 0; kind < weights.size(); ++kind)
    {
        running += weights[kind];
        // Strictly greater, so that a kind of weight 0 is not picked here: with a roll of 0 and a
        // first weight of 0, the search moves on to the next kind.
        if (running > roll)
            return static_cast<int32_t>(kind);
    }
    // Reached when the running total does not pass the roll, as when all weights are 0.
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Starting an operation

void Game::startCovertOperation(Player& player, int32_t operation, int32_t planning, bool atPlanet,
                                int32_t covenantIndex, bool positive, int32_t subjectIndex)
{
    // planning and operation index tables below, so both ranges are checked before anything else
    // happens. Nothing is charged in this method: payment is made in the resolvers.
    if (!player.getCovenant() || !isPlanning(planning) || operation < 0 || operation >= CovertOperation::Count ||
        !g_gameSettings || !g_eventSystem)
        return;
    // A rumour needs a living covenant to be about. resolveRumor tests this again, since the
    // covenant may be eliminated while the timer runs.
    if (operation == CovertOperation::Rumor && !influenceIsAlive(getCovenant(subjectIndex)))
        return;
    const OperationSettings s = settingsOf(operation);
    Actor* planet = nullptr;
    // At the planet, the target is the NPC the player is dealing with and covenantIndex is
    // ignored. The cast gives null when there is no partner or it is no Actor, which the check
    // after this block catches.
    if (atPlanet)
        planet = dynamic_cast<Actor*>(player.getNpcPartner());
    else
    {
        const Covenant* covenant = getCovenant(covenantIndex);
        if (!covenant)
            return;
        // From afar only the covenant is chosen; the planet is its nearest one on the player's
        // level.
        planet = covenant->findNearestPlanetOnLevel(player.position);
        // Having no planet on this level gives the same refusal as one too far away. A distance
        // exactly equal to the range is accepted.
        if (!planet || WorldPosition::difference(planet->position, player.position).length() > s.range)
        {
            sendToClientOf(&player, buildMessageLine(MessageType::Refusal,
                                                     makeLocKey(tooFarKeys[operation], "%s",
                                                                covenant->getName().c_str()),
                                                     1, 0, -1, -1));
            return;
        }
    }
    if (!planet)
        return;
    const float duration = (*s.time)[static_cast<size_t>(planning)];
    // Comes after all refusals, so a refused order leaves a running action alone, and before the
    // new event is posted, so it cannot cancel that one.
    player.cancelTimedAction();
    std::unique_ptr<Event> event = g_eventSystem->createEvent(Sentient::covertEvent(operation));
    if (!event)
        return;
    // The order of the writes is a contract with the handler: planet, planning, for a rumour also
    // positive and subjectIndex, then atPlanet. A reader must branch on the operation in the same
    // way.
    event->writeEntity(planet);
    event->payload.writeInt(32, planning);
    if (operation == CovertOperation::Rumor)
    {
        event->payload.writeBool(positive);
        event->payload.writeInt(32, subjectIndex);
    }
    event->payload.writeBool(atPlanet);
    // Hands over ownership, so the payload must be complete by now. The event is aimed at the
    // player and delivered once duration has been counted down.
    postDelayedEvent(std::move(event), &player, duration);
    // Lets the client show the same duration that the posted event waits.
    sendToClientOf(&player, formatString("timer %d %f %d", player.entityNumber, duration,
                                         operationTimerKinds[operation]));
}

// ---------------------------------------------------------------------------------------------
// Resolvers

void Game::influenceRumor(Covenant* acting, Covenant* target, int32_t planning)
{
    // This rumour is aimed at the target's influence and has no acting player. It rolls for itself
    // instead of using rollOutcome, so the spy success and resistance factors play no part.
    if (!acting || !target || !isPlanning(planning) || !g_gameSettings)
        return;
    const OperationSettings s = settingsOf(CovertOperation::Rumor);
    // Priced as if at the planet, so without the away multiplier.
    const int32_t cost = operationCost(s, planning, target, true);
    if (acting->stats.get(CovenantStat::Money) < cost)
        return;
    // Paid before the roll, so a failed attempt costs as much as a successful one.
    acting->stats.subtractClamped(CovenantStat::Money, cost, 0);

    const bool success = g_randomSystem && g_randomSystem->chance((*s.chance)[static_cast<size_t>(planning)]);
    const int32_t roll = success ? -1 : pickFailureKind(*s.failureWeights);
    const char* key = "";
    int32_t direction = 0; // -1 the target loses influence, +1 it gains
    bool caught = false;
    // Three things follow from the roll: the text, the direction in which influence moves, and
    // whether the target learns of it. Unlike in planetOutcome, the backfires have texts and an
    // effect here.
    switch (roll)
    {
    case -1:
        key = "RumorSuccess";
        direction = -1;
        break;
    case RumorFailureType::Partial:
        key = "RumorPartialFailure";
        direction = -1;
        caught = true;
        break;
    case RumorFailureType::Complete:
        key = "RumorCompleteFailure";
        caught = true;
        break;
    case RumorFailureType::UnknownBackfire:
        key = "RumorUnknownBackfire";
        direction = 1;
        break;
    case RumorFailureType::CompleteBackfire:
        key = "RumorCompleteBackfire";
        direction = 1;
        caught = true;
        break;
    default: // NotCaught: nothing happens and nobody is told
        break;
    }
    int32_t amount = 0;
    if (direction != 0)
    {
        // Without a random system the smallest percentage is used.
        const float percent =
            g_randomSystem ? g_randomSystem->randomFloatRange(g_gameSettings->rumorMinPercentChange,
                                                              g_gameSettings->rumorMaxPercentChange)
                           : g_gameSettings->rumorMinPercentChange;
        // The size follows the average over covenants, not the target's own influence. With an
        // average of 1000 and a percent value of 0.125, wanted is 125; a target holding 80 limits
        // the amount to 80.
        const double wanted = std::ceil(double(averageCovenantStat(CovenantStat::AbsoluteInfluence)) * percent);
        // Kept at 0 or above because std::clamp needs an upper bound not below its lower one. The
        // bound holds for gains too, so a target without influence gains nothing from a backfire.
        const double most = std::max(0, target->getInfluence());
        amount = static_cast<int32_t>(std::clamp(wanted, 0.0, most));
        // An amount of 0 leaves the tally untouched, but the message below is still sent and shows
        // 0.
        if (amount >= 1)
            target->influence.addCapped(InfluenceTally::Transferred, direction * amount,
                                        direction < 0 ? std::numeric_limits<int32_t>::max()
                                                      : g_gameSettings->maxInfluence);
    }
    const Covenant* first = getFirstPlayerCovenant();
    // The empty key of the NotCaught case keeps it silent. The first player covenant reads its own
    // operations as personal messages and those of others as announcements.
    if (*key && first)
        sendMessage(acting == first ? MessageType::Personal : MessageType::Announcement,
                    makeLocKey(key, "%s %s %s", target->getName().c_str(), formatIntWithSeparators(amount).c_str(),
                               acting->getName().c_str()),
                    1, 0, acting->covenantIndex, -1);
    // The same call resolveRumor makes for a negative rumour, which passes its positive flag here.
    if (caught)
        target->onRumor(acting, false);
}

void Game::resolveRumor(Actor* planet, Covenant* acting, Player* player, int32_t planning, bool positive,
                        int32_t subjectIndex, bool atPlanet)
{
    if (!planet || !acting || !isPlanning(planning) || !g_gameSettings)
        return;
    Covenant* target = planet->getCovenant();
    Covenant* subject = getCovenant(subjectIndex);
    // All of this is tested before payment, so a rumour that has become pointless costs nothing.
    // The subject must be a third covenant that the target already knows.
    if (!influenceIsAlive(target) || !influenceIsAlive(subject) || subject == target || !target->knowsCovenant(subject->covenantIndex))
        return;
    const OperationSettings s = settingsOf(CovertOperation::Rumor);
    if (!payForOperation(*this, acting, player, operationCost(s, planning, target, atPlanet)))
        return;
    const int32_t roll = rollOutcome(s, planning, atPlanet, acting, target);
    // Success and partial failure have a text for each sign of the rumour; a complete failure has
    // one for both.
    const Outcome outcome = planetOutcome(roll, positive ? "PositiveRumorSuccess" : "NegativeRumorSuccess",
                                          positive ? "PositiveRumorPartialFailure" : "NegativeRumorPartialFailure",
                                          "RumorCompleteFailure");
    if (outcome.notCaught)
    {
        tellPlayer(*this, player,
                   makeLocKey("RumorFailureNotCaught", "%s %s", target->getName().c_str(), subject->getName().c_str()));
        // Leaves before the news and the report, so the target gets no sign of the attempt. The
        // money stays spent.
        return;
    }
    if (outcome.effect)
    {
        // The range of the change comes from the target's definition, so covenants can differ in
        // how easily they are swayed. Without a definition both ends stay 0 and the change is 0.
        const CovenantDefinition* definition = target->getDefinition();
        float low = 0.0f;
        float high = 0.0f;
        if (definition)
        {
            low = positive ? definition->RelationChangeMinPositiveRumor : definition->RelationChangeMinNegativeRumor;
            high = positive ? definition->RelationChangeMaxPositiveRumor : definition->RelationChangeMaxNegativeRumor;
        }
        const float amount = g_randomSystem ? g_randomSystem->randomFloatRange(low, high) : low;
        target->changeRelationBy(subject->covenantIndex, amount, positive, nullptr, RumorCause);
    }
    // Built for all outcomes that get this far; keyText drops it when the outcome has no text.
    const std::string parameters = makeLocParams("%s %s %s", target->getName().c_str(), subject->getName().c_str(),
                                                 acting->getName().c_str());
    announceCovenantNews(acting, target, subject, keyText(outcome.key, parameters), CovertNewsType);
    if (outcome.caught)
        target->onRumor(acting, positive);
}

void Game::resolvePropaganda(Covenant* acting, Player* player, Actor* planet, int32_t planning, bool atPlanet)
{
    if (!planet || !acting || !isPlanning(planning) || !g_gameSettings)
        return;
    Covenant* target = planet->getCovenant();
    if (!target)
        return;
    const OperationSettings s = settingsOf(CovertOperation::Propaganda);
    if (!payForOperation(*this, acting, player, operationCost(s, planning, target, atPlanet)))
        return;
    const Outcome outcome = planetOutcome(rollOutcome(s, planning, atPlanet, acting, target), "PropagandaSuccess",
                                          "PropagandaPartialFailure", "PropagandaCompleteFailure");
    const std::string planetName = getDisplayName(planet, false, false);
    // Built early because it serves two exits: the NotCaught roll, and an effect that could not be
    // brought about.
    const std::string notCaught = makeLocKey("PropagandaFailureNotCaught", "%s", planetName.c_str());
    if (outcome.notCaught)
    {
        tellPlayer(*this, player, notCaught);
        return;
    }
    // Escalating what is already at the planet comes first. Only if that reports false is a new
    // quest made, and only then does completePropagandaQuests run.
    if (outcome.effect && !escalateQuests(planet, 1000))
    {
        const char* entryName = "QuestNeededItemRebellionUnlimitedDistance";
        // The second chance is drawn only if the first fails: unrest gets 0.75, riot 0.25 x 0.75 =
        // 0.1875 and rebellion the remaining 0.0625. Without a random system it is rebellion.
        if (g_randomSystem && g_randomSystem->chance(0.75f))
            entryName = "QuestNeededItemUnrestUnlimitedDistance";
        else if (g_randomSystem && g_randomSystem->chance(0.75f))
            entryName = "QuestNeededItemRiotUnlimitedDistance";
        // When no quest can be made, the player is told the same as for NotCaught, and the return
        // also skips the news and the report, even if the roll was a partial failure.
        if (!createOperationQuest(entryName, planet))
        {
            tellPlayer(*this, player, notCaught);
            return;
        }
        completePropagandaQuests(planet, player);
    }
    announceCovenantNews(acting, target, nullptr,
                         keyText(outcome.key, makeLocParams("%s %s", planetName.c_str(),
                                                            actorName(*this, acting, player).c_str())),
                         CovertNewsType);
    if (outcome.caught)
        target->onPropaganda(acting);
}

void Game::resolveEspionage(Covenant* acting, Player* player, Actor* planet, int32_t planning, bool atPlanet)
{
    if (!planet || !acting || !isPlanning(planning) || !g_gameSettings)
        return;
    Covenant* target = planet->getCovenant();
    if (!target)
        return;
    const OperationSettings s = settingsOf(CovertOperation::Espionage);
    if (!payForOperation(*this, acting, player, operationCost(s, planning, target, atPlanet)))
        return;
    const Outcome outcome = planetOutcome(rollOutcome(s, planning, atPlanet, acting, target), "EspionageSuccess",
                                          "EspionagePartialFailure", "EspionageCompleteFailure");
    const std::string planetName = getDisplayName(planet, false, false);
    const std::string notCaught = makeLocKey("EspionageFailureNotCaught", "%s", planetName.c_str());
    if (outcome.notCaught)
    {
        tellPlayer(*this, player, notCaught);
        return;
    }
    // Stays empty on a complete failure or a backfire, where nothing is stolen, and is passed to
    // the news like that.
    std::string technologyName;
    if (outcome.effect)
    {
        const DatabaseEntry* technology = target->createItemFromDefinition();
        // The technology's name is that of an item of it, made only to be named.
        if (technology && g_spawnSystem)
            if (Item* item = g_spawnSystem->createTechnologyItem(target->getLevel(), technology))
            {
                item->getDisplayName(technologyName, false, false);
                // The item is owned here and must be deleted; the one a player covenant receives
                // is made separately below.
                delete item;
            }
        // An empty name covers several cases at once: no technology, no spawn system or no item
        // made. Each ends as an unnoticed failure, before anything is handed over.
        if (technologyName.empty())
        {
            tellPlayer(*this, player, notCaught);
            return;
        }
        // A computer covenant takes the technology directly. For a player covenant an item of the
        // target's level is given at the planet's position.
        if (!acting->isPlayerCovenant())
            acting->takeTechItem(technology);
        else if (g_spawnSystem)
            g_spawnSystem->giveTechnologyItem(technology, planet->position, target->getLevel());
    }
    announceCovenantNews(acting, target, nullptr,
                         keyText(outcome.key, makeLocParams("%s %s %s", planetName.c_str(),
                                                            actorName(*this, acting, player).c_str(),
                                                            technologyName.c_str())),
                         CovertNewsType);
    if (outcome.caught)
        target->onEspionage(acting);
}

void Game::resolveSabotage(Covenant* acting, Player* player, Actor* planet, int32_t planning, bool atPlanet)
{
    if (!planet || !acting || !isPlanning(planning) || !g_gameSettings)
        return;
    Covenant* target = planet->getCovenant();
    if (!target)
        return;
    const OperationSettings s = settingsOf(CovertOperation::Sabotage);
    if (!payForOperation(*this, acting, player, operationCost(s, planning, target, atPlanet)))
        return;
    const Outcome outcome = planetOutcome(rollOutcome(s, planning, atPlanet, acting, target), "SabotageSuccess",
                                          "SabotagePartialFailure", "SabotageCompleteFailure");
    const std::string planetName = getDisplayName(planet, false, false);
    const std::string notCaught = makeLocKey("SabotageFailureNotCaught", "%s", planetName.c_str());
    if (outcome.notCaught)
    {
        tellPlayer(*this, player, notCaught);
        return;
    }
    if (outcome.effect)
    {
        const char* entryName = "QuestNeededItemPoisonedFoodSupplyUnlimitedDistance";
        // Each chance is drawn only after the ones before it failed, which makes the four about
        // equal: 0.25, then 0.75 x 0.33 = 0.2475, then half of the remaining 0.5025, and the other
        // half for poisoned food. Changing one number shifts all later ones.
        if (g_randomSystem && g_randomSystem->chance(0.25f))
            entryName = "QuestNeededItemRadiationLeakUnlimitedDistance";
        else if (g_randomSystem && g_randomSystem->chance(0.33f))
            entryName = "QuestNeededItemPowerGridFailureUnlimitedDistance";
        else if (g_randomSystem && g_randomSystem->chance(0.5f))
            entryName = "QuestNeededItemPoisonedWaterSupplyUnlimitedDistance";
        // As with propaganda, a quest that cannot be made ends the operation quietly after
        // payment, with neither news nor report.
        if (!createOperationQuest(entryName, planet))
        {
            tellPlayer(*this, player, notCaught);
            return;
        }
        // Runs only once the new quest exists. Sabotage makes a new quest each time it takes
        // effect, without trying escalateQuests first.
        completeSabotageQuests(planet, player);
    }
    announceCovenantNews(acting, target, nullptr,
                         keyText(outcome.key, makeLocParams("%s %s", planetName.c_str(),
                                                            actorName(*this, acting, player).c_str())),
                         CovertNewsType);
    // Last, so the target reacts after the quest and the news are in place.
    if (outcome.caught)
        target->onSabotage(acting);
}
