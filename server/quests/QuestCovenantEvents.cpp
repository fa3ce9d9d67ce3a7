// Quest types that are events rather than tasks: the moment they are set up they change a
// covenant's stats or relations, a planet's stats, population, enhancement or type, or the
// alliances of the galaxy, and tell the players in a news line. None of them fails the set-up:
// without the subject it needs, an event changes nothing. Also the closing steps that every
// quest type runs after its own content.
#include "server/quests/Quest.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettingsTexts.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/objects/Item.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The news kind and specific types of these events.
constexpr int32_t NewsKind = MessageType::CovenantKnownNews;
// Passed as the last argument of the news lines that report a changed stat, population,
// enhancement or newly gained technology; the influence and guard lines pass 0 there.
constexpr int32_t NewsChange = 2;
// Failed reinforcements that move the quest to another planet before the tries end.
constexpr int32_t MaxReinforcementMoves = 10;
// A covenant's last planet keeps at least this population (thousands).
constexpr float LastPlanetPopulation = 0.25f;
// Smallest population change (thousands) worth making and telling.
constexpr float SmallestPopulationChange = 0.1f;
// Relations the gang-up sets: toward the leader at most, toward each other at least.
constexpr float GangUpWarRelation = 35.0f;
constexpr float GangUpAllyRelation = 85.0f;
// The cause code of relation changes made by quests.
constexpr int32_t QuestRelationCause = 9;

// Gives null for a null entity, for an entity that is no Actor and for an Actor that is no planet,
// so callers can pass whatever they hold and test only the result.
Actor* covenantEventsAsPlanet(Entity* entity)
{
    auto* actor = dynamic_cast<Actor*>(entity);
    return actor && actor->isPlanet() ? actor : nullptr;
}

// Without a random system the low bound is taken, so an event still runs, with its smallest
// configured value; randomCount falls back in the same way.
float randomFraction(float low, float high)
{
    return g_randomSystem ? g_randomSystem->randomFloatRange(low, high, 0) : low;
}

int32_t randomCount(int32_t low, int32_t high)
{
    return g_randomSystem ? g_randomSystem->randomIntRange(low, high, 0) : low;
}

// A covenant's coloured name in a news line; a name a player gave it shows as written.
std::string covenantName(const Covenant* covenant)
{
    return coloredCovenantNameInLine(covenant);
}

// The change of a stat of value v against the base b: a share of the base plus a flat amount; a
// stat that may not go negative stops at 0.
int32_t statChange(const QuestDefinition& d, int32_t v, int32_t b)
{
    // With a share of 0.1, a base of 200 and a flat draw of -5 the change is 20 - 5 = 15. Both
    // parts may be negative, so the sign of the result is known only after they are added.
    const float share = randomFraction(d.statMinPercentChange, d.statMaxPercentChange);
    int32_t change = roundToInt(share * static_cast<float>(b)) + randomCount(d.statMinChange, d.statMaxChange);
    // Shortens a loss that would cross zero: v = 10 with a change of -25 gives -10. A value
    // already below zero is left out of the clamp, since -v would then turn the loss into a gain.
    if (!d.statCanGoNegative && change < 0 && v >= 0 && v + change < 0)
        change = -v;
    return change;
}

// "<quality> <name> <version>" of a technology entry: its QualityName token, the "KnownXTechnology"
// text of its Name and its TechVersion as a Roman numeral.
std::string technologyText(const DatabaseEntry& technology)
{
    // The quality goes in as a token of its own between $$ marks, not as finished text. An entry
    // without QualityName starts directly with the name, and a version below 1 adds no numeral.
    std::string text;
    const std::string quality = technology.getString("QualityName");
    if (!quality.empty())
        text = "$$" + quality + "$$ ";
    text += makeLocKey("KnownXTechnology", "%s", technology.getString("Name").c_str());
    if (const int32_t version = technology.getInt("TechVersion"); version >= 1)
        text += " " + romanNumeral(version);
    return text;
}

// May return null, either because no covenant was picked or because the picked one yields no
// planet; both callers give up in that case.
Actor* randomCovenantPlanet(Game& game)
{
    Covenant* covenant = game.pickRandomCovenant(true, nullptr, false, false, false, false, nullptr, false, false,
                                                 false, false);
    return covenant ? covenant->getRandomPlanet(nullptr) : nullptr;
}
}

// The result tells whether the closing steps are to follow, not whether the event changed
// something: a stat change that finds no covenant still returns true, while a gang-up returns
// false even when it succeeds.
bool Quest::generateCovenantEventContent(bool restoring, const Quest* parent, Entity* entity)
{
    Game* g = game();
    if (!g || !definition)
        return false;
    const QuestDefinition& d = *definition;
    // Events take effect once, when the quest is made; a restored one only keeps to whether its
    // type runs the closing steps.
    if (restoring)
        return questType != QuestType::PlanetTypeChange && questType != QuestType::Reinforcements &&
               questType != QuestType::Defection && questType != QuestType::GangUpOnLeader &&
               questType != QuestType::PlanetEnhancementChange;
    // An empty key silences the news and between helpers below but does not stop the event: the
    // change is made all the same. The influence and guard events use fixed keys and do not depend
    // on this one.
    const std::string key = getAnnounceTextKey(parent);
    const Entity* primary = primaryEntity.getAs<Entity>();
    Covenant* primaryCovenant = primary ? primary->getCovenant() : nullptr;
    // For a line about one covenant; the caller still builds the text when the key is empty, and
    // it is then dropped here.
    auto news = [&](const Covenant* covenant, const std::string& text, int32_t specific) {
        if (!key.empty())
            g->sendCovenantMessage(covenant, NewsKind, text, specific);
    };
    // For a line that concerns two covenants; b may be null, as in the reinforcement and defection
    // news.
    auto between = [&](const Covenant* a, const Covenant* b, const std::string& text) {
        if (!key.empty())
            g->announceCovenantNews(a, b, nullptr, text, 0);
    };

    switch (questType)
    {
    case QuestType::CovenantStatChange:
    {
        if (d.covenantStat == QuestDefinition::NoCovenantStat)
            return true;
        Covenant* covenant = nullptr;
        // An event started on a planet hits that planet's covenant. The weights and the player
        // setting of the definition matter only for the random pick.
        if (const Actor* planet = covenantEventsAsPlanet(entity))
            covenant = planet->getCovenant();
        else
            covenant = g->pickRandomCovenant(d.canPickPlayerCovenant, nullptr, d.weightByPower, false, false, false,
                                             nullptr, false, d.weightByWeakness, false, false);
        if (!covenant || !isCovenantAllowed(covenant))
            return true;
        // v is what the covenant has and guards the zero limit, while b is what the share is taken
        // from. With v = 40, an average of 100 and a share of 0.1, useStatAverage gives +10 where
        // the covenant's own value would give +4. The average wins if both flags are set.
        const int32_t v = covenant->stats.get(d.covenantStat);
        const int32_t b = d.useStatAverage ? g->averageCovenantStat(d.covenantStat)
                          : d.useStatHigh  ? g->getHighestCovenantStat(d.covenantStat)
                                           : v;
        const int32_t change = statChange(d, v, b);
        if (change == 0)
            return true;
        covenant->stats.add(d.covenantStat, change);
        // The line gets the size without its sign, so whether it was a gain or a loss has to come
        // from the text behind the key.
        const int32_t size = std::abs(change);
        news(covenant,
             makeLocKey(key, "%s %s %s %s", covenantName(covenant).c_str(), formatIntWithSeparators(size).c_str(),
                        pluralEnding(size).c_str(), getStakeText().c_str()),
             NewsChange);
        return true;
    }

    case QuestType::CovenantRelationChange:
    {
        Covenant* a = nullptr;
        // The planet's covenant is used only if it is an ActorCovenant; otherwise a random one is
        // picked, just as when there is no planet.
        if (const Actor* planet = covenantEventsAsPlanet(entity); planet && dynamic_cast<ActorCovenant*>(planet->getCovenant()))
            a = planet->getCovenant();
        else
            a = g->pickRandomCovenant(false, nullptr, false, false, false, false, nullptr, false, false, false, false);
        Covenant* b = a ? g->pickRandomCovenant(false, a, false, false, false, false, nullptr, false, false, false, false)
                        : nullptr;
        // Two different covenants are needed, and a must already know b. This also covers a failed
        // pick, because b stays null when a is null.
        if (!a || !b || a == b || !a->knowsCovenant(b->covenantIndex) || d.covenantRelationChange == 0.0f)
            return true;
        // Changes how b stands toward a; the opposite direction is not touched here. The news
        // names a first and b second.
        b->changeRelationBy(a->covenantIndex, d.covenantRelationChange, d.covenantRelationChange > 0.0f, nullptr,
                            QuestRelationCause);
        between(a, b, makeLocKey(key, "%s %s", covenantName(a).c_str(), covenantName(b).c_str()));
        return true;
    }

    case QuestType::PlanetStatChange:
    {
        if (d.charStat == QuestDefinition::NoCharacterStat)
            return true;
        Actor* planet = covenantEventsAsPlanet(entity);
        if (!planet)
            planet = randomCovenantPlanet(*g);
        if (!planet)
            return true;
        // The planet's own value serves as both the current value and the base, so the average and
        // highest settings play no part. A stat of 50 with a share of -0.2 and no flat amount
        // becomes 40.
        const int32_t v = planet->getStat(d.charStat);
        const int32_t change = statChange(d, v, v);
        if (change == 0)
            return true;
        planet->setStat(d.charStat, v + change);
        const int32_t size = std::abs(change);
        news(planet->getCovenant(),
             makeLocKey(key, "%s %s %s", g->getDisplayNameInLine(planet, true).c_str(),
                        formatIntWithSeparators(size).c_str(), pluralEnding(size).c_str()),
             NewsChange);
        return true;
    }

    case QuestType::PopulationChange: changePopulation(parent, entity); return true;

    case QuestType::TechnologyBreakthrough:
    {
        // The parent's planet, else the quest's own, when a computer covenant holds it.
        const Actor* planet = covenantEventsAsPlanet(parent ? parent->getPrimaryEntity() : entity);
        // The cast also drops a planet held by another kind of covenant. The random pick after it
        // goes through the same cast, so covenant can still be null below.
        auto* covenant = dynamic_cast<ActorCovenant*>(planet ? planet->getCovenant() : nullptr);
        if (!covenant)
            covenant = dynamic_cast<ActorCovenant*>(
                g->pickRandomCovenant(false, nullptr, false, false, false, false, nullptr, false, false, false, false));
        // A missing or disallowed covenant leaves technology null, and that is what keeps the next
        // condition from dereferencing covenant.
        const DatabaseEntry* technology = covenant && isCovenantAllowed(covenant) ? covenant->getResearchTarget() : nullptr;
        if (!technology || !covenant->takeTechItem(technology))
            return true;
        news(covenant, makeLocKey(key, "%s %s", covenantName(covenant).c_str(), technologyText(*technology).c_str()),
             NewsChange);
        return true;
    }

    case QuestType::TechStolenSold:
    {
        // The quest's primary covenant is the seller when it has one; the buyer is picked
        // afterwards, and only if there is a seller.
        Covenant* thief = primaryCovenant
                              ? primaryCovenant
                              : g->pickRandomCovenant(true, nullptr, false, false, false, false, nullptr, false, false,
                                                      false, false);
        Covenant* buyer = thief ? g->pickRandomCovenant(d.canPickPlayerCovenant, thief, false, false, false, false,
                                                        nullptr, false, false, false, false)
                                : nullptr;
        // The technology comes from the seller, and the buyer must accept it. If either step fails
        // the event returns false, so the closing steps do not follow.
        const DatabaseEntry* technology = buyer && buyer != thief ? thief->createItemFromDefinition() : nullptr;
        if (!technology || !buyer->takeTechItem(technology))
            return false;
        // A technology item made only to be named.
        std::string itemName;
        if (Item* item = g_spawnSystem ? g_spawnSystem->createTechnologyItem(level, technology) : nullptr)
        {
            item->getDisplayName(itemName, true, false);
            // The item is owned here and belongs to nobody else, so it is deleted as soon as its
            // name has been copied out.
            delete item;
        }
        // The buyer already has the technology at this point. If no item could be made, the name
        // is empty and just the news is left out.
        if (!itemName.empty())
            between(thief, buyer,
                    makeLocKey(key, "%s %s %s %s", covenantName(thief).c_str(), covenantName(buyer).c_str(),
                               itemName.c_str(), getStakeText().c_str()));
        return true;
    }

    case QuestType::InfluenceGain:
    case QuestType::InfluenceLoss:
    {
        Covenant* covenant =
            g->pickRandomCovenant(true, nullptr, false, false, false, false, nullptr, false, false, false, false);
        if (!covenant)
            return true;
        // A share of the living covenants' average, never more than the covenant holds itself.
        const double share = double(g->averageCovenantStat(CovenantStat::AbsoluteInfluence)) *
                             double(randomFraction(d.statMinPercentChange, d.statMaxPercentChange));
        // Rounded up, so a small positive share still moves at least 1, then limited by the
        // covenant's own influence for gains as well as losses. An average of 1010 with a share of
        // 0.05 gives 50.5, so 51; a covenant holding 30 moves 30, and one holding nothing ends the
        // event below.
        const int32_t amount = static_cast<int32_t>(std::min(std::ceil(share), double(covenant->getInfluence())));
        if (amount < 1)
            return true;
        const bool gain = questType == QuestType::InfluenceGain;
        // The amount stays positive up to here and gets its sign from the quest type, so the same
        // number can be shown in the news.
        covenant->influence.addCapped(InfluenceTally::World, gain ? amount : -amount);
        g->sendCovenantMessage(primaryCovenant, NewsKind,
                               makeLocKey(gain ? "QuestAnnounceInfluenceGain" : "QuestAnnounceInfluenceLoss", "%s %s",
                                          covenantName(covenant).c_str(), formatIntWithSeparators(amount).c_str()),
                               0);
        return true;
    }

    case QuestType::GuardBreaksFree:
    {
        Covenant* covenant =
            g->pickRandomCovenant(true, nullptr, false, false, false, false, nullptr, false, false, false, false);
        if (!covenant || !g_randomSystem)
            return true;
        // A single place is drawn. If no guard stands there the event ends quietly; the other
        // places are not tried.
        const int32_t place = g_randomSystem->randomInt(4, 0);
        if (!covenant->guardAt(place))
            return true;
        // The ending follows the name as read, not its coloured form, which always ends in a
        // colour code.
        const std::string plain = covenant->name.empty() ? covenant->getDefinitionName() : covenant->name;
        g->sendCovenantMessage(primaryCovenant, NewsKind,
                               makeLocKey("QuestAnnounceGuardBreaksFree", "%s%s", covenantName(covenant).c_str(),
                                          possessiveSuffix(plain).c_str()),
                               0);
        covenant->releaseGuard(place);
        return true;
    }

    case QuestType::PlanetEnhancementChange: return changePlanetEnhancement();

    case QuestType::PlanetTypeChange:
        if (Actor* planet = covenantEventsAsPlanet(primaryEntity.getAs<Entity>()))
            planet->changePlanetType(d.planetTypeChange, d.planetTypeChangeOnlyBetter, d.planetTypeChangeOnlyWorse, key,
                                     false);
        // False whether or not a planet was found, matching what a restored quest of this type
        // returns.
        return false;

    case QuestType::GangUpOnLeader: gangUpOnLeader(); return false;

    case QuestType::Reinforcements:
    case QuestType::Defection:
    {
        Actor* planet = covenantEventsAsPlanet(primaryEntity.getAs<Entity>());
        auto* covenant = dynamic_cast<ActorCovenant*>(planet ? planet->getCovenant() : nullptr);
        if (!covenant)
            return false;
        // The number of ships aimed for; done counts those that really came or left, and it is
        // done that the news reports.
        const int32_t n = randomCount(d.minCount, d.maxCount);
        int32_t done = 0;
        if (questType == QuestType::Reinforcements)
        {
            // Failures move the quest to a sister planet; the eleventh ends the tries, so a
            // covenant that can add nothing never holds the set-up.
            int32_t moves = 0;
            // A success stays on the same planet and a failure moves on. The moves are counted
            // over the whole event and are not reset by a success, so the loop ends after at most
            // n successes and eleven failures, or earlier when no other planet is found.
            while (done < n && planet)
            {
                if (covenant->launchFreeShipsForPlanet(planet))
                    ++done;
                else if (moves < MaxReinforcementMoves)
                {
                    ++moves;
                    // The quest itself moves along: its primary entity is afterwards the last
                    // planet tried, or none.
                    primaryEntity.assign(g->pickOtherPlanetOfOwner(planet));
                    planet = covenantEventsAsPlanet(primaryEntity.getAs<Entity>());
                }
                else
                    break;
            }
        }
        else
            // The planet's covenant lets its ships go one at a time.
            while (done < n && covenant->removeOneShipOfPlanet(planet))
                ++done;
        // Nothing is told when no ship came or left, nor for a hidden quest unless its definition
        // wants that announced.
        if (done > 0 && (!isHidden || d.announceEvenWhenHidden))
        {
            // Read again because the loop may have moved the primary entity; it can be null by
            // now, whereas covenant was fixed before the loop.
            const Entity* now = primaryEntity.getAs<Entity>();
            between(now ? now->getCovenant() : nullptr, nullptr,
                    makeLocKey(key, "%s %d %s", covenantName(covenant).c_str(), done, pluralEnding(done).c_str()));
        }
        return false;
    }

    default: return true;
    }
}

// Uses the game and the definition unchecked, so it may be called only after
// generateCovenantEventContent has tested both. With a parent the planet comes from the parent and
// entity is ignored; if neither gives a planet, a random covenant's planet is taken.
void Quest::changePopulation(const Quest* parent, Entity* entity)
{
    Game* g = game();
    const QuestDefinition& d = *definition;
    // 1. The planet.
    Actor* planet = nullptr;
    if (parent)
    {
        // For these three parent types the affected planet is the secondary entity; for the others
        // it is the primary one.
        const bool second = parent->questType == QuestType::Delivery || parent->questType == QuestType::Sabotage ||
                            parent->questType == QuestType::Propaganda;
        planet = covenantEventsAsPlanet(second ? parent->getSecondaryEntity() : parent->getPrimaryEntity());
    }
    else
        planet = covenantEventsAsPlanet(entity);
    if (!planet)
        planet = randomCovenantPlanet(*g);
    if (!planet)
        return;
    // Done before the change is worked out, so the quest points at this planet even when the
    // population ends up unchanged.
    primaryEntity.assign(planet);
    const Covenant* covenant = planet->getCovenant();
    // 2-5. The change, held within what the planet and its covenant allow.
    const float p = planet->getPopulationThousands();
    // Everything here is in thousands: p = 2.0 with a share of -0.3 and a flat draw of 0 gives c =
    // -0.6. The limits below then narrow c one after the other.
    float c = randomFraction(d.statMinPercentChange, d.statMaxPercentChange) * p +
              static_cast<float>(randomCount(d.statMinChange, d.statMaxChange));
    // A loss can empty the planet but not take it below zero.
    if (-c > p)
        c = -p;
    // Protects a covenant's last planet: p = 1.0 and c = -0.9 would leave 0.1, so c becomes 0.25 -
    // 1.0 = -0.75. A planet already under the limit loses nothing, since the difference would be
    // positive and turn the loss into growth.
    if (p + c < LastPlanetPopulation && c < 0.0f && covenant && covenant->countPlanets() == 1)
        c = p < LastPlanetPopulation ? 0.0f : LastPlanetPopulation - p;
    if (c > 0.0f)
    {
        const float m = planet->getMaxPopulationFor(covenant);
        // Growth stops at the maximum: p = 4.5, m = 5 and c = 2 leave c = 0.5. A planet at or over
        // its maximum gains nothing but is not cut back either.
        c = p >= m ? 0.0f : std::min(c, m - p);
    }
    // 6.
    if (std::fabs(c) < SmallestPopulationChange)
        return;
    planet->setPopulation(p + c, true);
    // An empty planet that gains people grows by all of them.
    const float percent = p > 0.0f ? std::fabs(c) / p * 100.0f : 100.0f;
    const std::string key = getAnnounceTextKey(parent);
    if (!key.empty())
        g->sendCovenantMessage(covenant, NewsKind,
                               makeLocKey(key, "%s %.1f %.1f%%", g->getDisplayNameInLine(planet, true).c_str(),
                                          static_cast<double>(std::fabs(c)),
                                          static_cast<double>(percent)),
                               NewsChange);
    // Reached only when the population really changed; the early returns above skip the follow-up
    // quests along with the news.
    startChainedQuests(d.onStartQuestName, d.onStartQuestChance, d.onStartQuestOnlyOne, d.onStartQuestAlwaysOne);
}

// Returns true only when no listed enhancement fits the planet. A completed change returns false,
// as do a missing planet or entry, a blocking effect and lists of unequal length.
bool Quest::changePlanetEnhancement()
{
    Game* g = game();
    auto* planet = covenantEventsAsPlanet(primaryEntity.getAs<Entity>());
    const DatabaseEntry* entry = getDefinitionEntry();
    if (!planet || !entry)
        return false;
    // A planet that carries this effect is exempt from the change altogether.
    const std::string invalid = entry->getString("InvalidPlanetEnhancement");
    if (!invalid.empty() && planet->hasStatusEffectNamed(invalid))
        return false;
    std::vector<std::string> from;
    std::vector<std::string> to;
    entry->getStringList("PlanetEnhancementChangeFrom", from, true, false);
    entry->getStringList("PlanetEnhancementChangeTo", to, true, false);
    // The lists are read as pairs by index, so unequal lengths leave no way to tell what turns
    // into what.
    if (from.size() != to.size())
        return false;
    // The list size stands for "nothing chosen", which also covers two empty lists.
    size_t chosen = from.size();
    // The first fitting pair wins, and an empty From fits every planet. With From {A, empty} and
    // To {B, C}, a planet with A gets B and all others get C; pairs placed after an empty From are
    // never reached.
    for (size_t i = 0; i < from.size() && chosen == from.size(); ++i)
        if (from[i].empty() || planet->hasStatusEffectNamed(from[i]))
            chosen = i;
    // No enhancement to change: the closing steps still follow.
    if (chosen == from.size())
        return true;
    // An empty name, or one the database does not know, is shown as the normal state, so the news
    // can tell of an enhancement that appears or vanishes.
    const auto displayName = [](const std::string& name) {
        const DatabaseEntry* named = name.empty() || !g_database ? nullptr : g_database->findEntry(name, "", DatabaseEntryType::None);
        return named ? named->getString("Name") : makeLocKey("PlanetEnhancementNormal");
    };
    if (!from[chosen].empty())
        planet->endStatusEffectByName(from[chosen]);
    // An empty To means the old enhancement just ends. The old one is removed first, so the two
    // are not on the planet together because of this change.
    if (!to[chosen].empty())
        planet->addStatusEffectByName(to[chosen], planet, level, 0);
    const std::string key = getAnnounceTextKey(nullptr);
    if (!key.empty())
        g->sendCovenantMessage(planet->getCovenant(), NewsKind,
                               makeLocKey(key, "%s %s %s", g->getDisplayNameInLine(planet, true).c_str(),
                                          displayName(from[chosen]).c_str(), displayName(to[chosen]).c_str()),
                               NewsChange);
    return false;
}

// Expects a valid game, which generateCovenantEventContent has checked. The quest's own covenant
// must exist and not be the leader; it is the one the news is sent for, but it joins the gang-up
// only if it qualifies as a candidate.
void Quest::gangUpOnLeader()
{
    Game* g = game();
    const Entity* primary = covenantEventsAsPlanet(primaryEntity.getAs<Entity>());
    Covenant* own = primary ? primary->getCovenant() : nullptr;
    Covenant* leader = g->getLeadingCovenant(true);
    if (!own || !leader || own == leader)
        return;
    int32_t free = 0;
    std::vector<Covenant*> candidates;
    for (Covenant* covenant : g->getCovenants())
    {
        // The leader is exempt from the agreement test so that it is counted too; others bound to
        // it by an agreement stay out.
        if (!covenant || covenant->eliminated || (covenant != leader && covenant->hasAgreement(leader->covenantIndex)))
            continue;
        // Player covenants count here but are never made candidates. With leader L, player P and
        // computer covenants A and B, where B has an agreement with L, free is 3 and the
        // candidates are just A.
        ++free;
        if (covenant != leader && !g->isPlayerCovenant(covenant))
            candidates.push_back(covenant);
    }
    if (free < 2)
        return;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        Covenant* m = candidates[i];
        g->setCovenantRelation(m->covenantIndex, leader->covenantIndex, CovenantTreaty::War, false, nullptr);
        // Lowers only a relation that is too good: 60 drops to 35, while 20 stays. The leader's
        // own view of m is not set here.
        if (m->getRelation(leader->covenantIndex) > GangUpWarRelation)
            m->setRelation(leader->covenantIndex, GangUpWarRelation);
        // Starting at i + 1 handles each pair once and never pairs a covenant with itself; three
        // candidates make three alliances.
        for (size_t j = i + 1; j < candidates.size(); ++j)
        {
            Covenant* o = candidates[j];
            g->setCovenantRelation(m->covenantIndex, o->covenantIndex, CovenantTreaty::Alliance, false, nullptr);
            if (m->getRelation(o->covenantIndex) < GangUpAllyRelation)
                m->setRelation(o->covenantIndex, GangUpAllyRelation);
            // Each side keeps its own relation value, so both are raised separately: 40 becomes
            // 85, while 90 stays.
            if (o->getRelation(m->covenantIndex) < GangUpAllyRelation)
                o->setRelation(m->covenantIndex, GangUpAllyRelation);
        }
    }
    const std::string key = getAnnounceTextKey(nullptr);
    if (!key.empty())
        g->announceCovenantNews(own, nullptr, nullptr, makeLocKey(key), 0);
}

// ---------------------------------------------------------------------------------------------
// The closing steps

void Quest::runClosingSteps(bool restoring)
{
    Game* g = game();
    if (!g || !definition)
        return;
    const QuestDefinition& d = *definition;
    // A quest that has failed or is complete gets no status effects, which matters when such a
    // quest is restored.
    const bool open = !failed && !isComplete(false);
    if (d.monsterSpawnChanceMult > 0.0f && g_worldServices)
    {
        // Keys of their own, apart from the world modifiers' (from 0x40000000).
        static int32_t nextSpawnBoostKey = 0x20000000;
        // Zero means no key yet. The counter is shared by all quests, and a quest that already has
        // a key keeps it, so a repeated call names the same boost.
        if (spawnBoostKey == 0)
            spawnBoostKey = nextSpawnBoostKey++;
        g_worldServices->addLevelSpawnBoost(getFirstTargetLevel(), getMonsterType(0), d.monsterSpawnChanceMult,
                                            spawnBoostKey);
    }
    Entity* primary = primaryEntity.getAs<Entity>();
    if (open && primary && !d.planetStatusEffect.empty())
        primary->addStatusEffectByName(d.planetStatusEffect, primary, level, 0);
    if (open && !d.systemStatusEffect.empty())
    {
        // The numbers are collected before any effect is added, and each is looked up again in the
        // loop, so an entity that is gone by then is skipped.
        std::vector<int32_t> numbers;
        g->collectLevelEntities(getFirstTargetLevel(), numbers);
        // May be null, in which case the effects are added without a source.
        Entity* source = secondaryEntity.getAs<Entity>();
        for (int32_t number : numbers)
            if (Entity* target = g->getEntity(number))
                target->addStatusEffectByName(d.systemStatusEffect, source, level, 0);
    }
    // The spawn boost and status effects above are set up again for a restored quest; the world
    // modifier and the origin below are settled once, when the quest is made.
    if (restoring)
        return;
    if (!d.worldModifier.empty())
        g->addWorldModifier(d.worldModifier);
    if (d.returnToSpecificNpc && primary)
    {
        // Makes the primary entity's zone and covenant the place and side the quest comes from; -1
        // stands for no covenant.
        setOriginLevel(primary->position.zone);
        covenantIndex = primary->getCovenant() ? primary->getCovenant()->covenantIndex : -1;
        const Entity* secondary = secondaryEntity.getAs<Entity>();
        // Only these three types take their second covenant from the secondary entity; for the
        // others secondCovenantIndex keeps its value.
        if (secondary && (questType == QuestType::Delivery || questType == QuestType::Sabotage ||
                          questType == QuestType::Propaganda))
            secondCovenantIndex = secondary->getCovenant() ? secondary->getCovenant()->covenantIndex : -1;
    }
}
