// The Game's side of diplomacy: the one place where a treaty or trade route between two covenants
// changes, always on both sides at once, with what the change means for third covenants (allies
// honouring their treaties, raiders meeting new enemies, resentment at a separate peace), the
// announcements, the sounds and the start-a-war and build-an-alliance win bonuses. Also the
// covenant registry's small helpers and the reward chest placed next to a player.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/objects/Chest.h"
#include "server/objects/Projectile.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace
{
// Gives an empty string while no settings are loaded, so an announcement made then carries an
// empty parameter instead of failing.
std::string treatyName(int32_t treaty)
{
    return g_gameSettings ? g_gameSettings->coloredTreatyName(treaty) : std::string();
}

std::string routeName(int32_t route)
{
    return g_gameSettings ? g_gameSettings->coloredTradeRouteName(route) : std::string();
}

// The two definitions of a win-bonus pair, in either order.
bool isBonusPair(const std::array<const DatabaseEntry*, 2>& pair, const Covenant* a, const Covenant* b)
{
    const DatabaseEntry* first = a->getDefinitionEntry();
    const DatabaseEntry* second = b->getDefinitionEntry();
    // Without these checks a missing entry could count as a match: an unset pair and two covenants
    // without a definition entry would compare null with null and hand out the bonus.
    if (!first || !second || !pair[0] || !pair[1])
        return false;
    // The entries are compared as pointers, so a match means the very same database objects,
    // whatever their names say.
    return (pair[0] == first && pair[1] == second) || (pair[0] == second && pair[1] == first);
}

std::string colorNameOf(const DatabaseEntry* entry)
{
    return entry ? entry->getString("ColorName") : std::string();
}

constexpr const char* BonusChestEntry = "ChestRewardMedium";
}

// ---------------------------------------------------------------------------------------------
// Treaties

void Game::setCovenantRelation(int32_t a, int32_t b, int32_t treaty, bool silent, Entity* responsible)
{
    // The body runs once, or a second time when a war turns into a raid. A pass reads the old
    // treaties, tells the covenants of a broken pact, writes both sides, announces, applies the
    // consequences and last tells the quests. The consequences call back into this method for
    // third covenants, so both sides of this pair must be stored before they start.
    for (;;)
    {
        Covenant* first = getCovenant(a);
        Covenant* second = getCovenant(b);
        // Unknown indices, a covenant paired with itself and eliminated covenants end here.
        // Callers rely on this: the loops over all covenants after a signed pact may name the same
        // covenant twice.
        if (!first || !second || first == second || first->eliminated || second->eliminated)
            return;
        // Stands before the check for an unchanged treaty, so even a call that changes nothing can
        // set the flag. Just the side passed as a is looked at, so the order of the arguments
        // matters here.
        if (!gameStarted && first->isPlayerCovenant())
            gameStarted = true;
        // Both old values are kept because the two sides are overwritten below, while the texts,
        // the ceasefire check and onPeaceMade still need what was there before.
        const int32_t oldA = first->getTreaty(b);
        const int32_t oldB = second->getTreaty(a);
        // A war declared on a covenant one raids (or that raids one) stays a raid.
        if (treaty == CovenantTreaty::War && (first->raidTarget == b || second->raidTarget == a))
        {
            // If a raids b and War is asked for, the next pass runs with Raid, without news and
            // without a responsible entity. It cannot loop further, since the treaty is no longer
            // War. While raidTarget is set, the pair therefore cannot be moved to plain War;
            // endRaid clears it first for that reason.
            treaty = CovenantTreaty::Raid;
            silent = true;
            responsible = nullptr;
            continue;
        }
        // Both sides must already agree before the call counts as done, so a pair that differs on
        // one side is still written. This return also ends the recursion through
        // applyWarDeclaration: a war the pair already has on both sides is not declared again.
        if (oldA == treaty && oldB == treaty)
            return;

        // Runs before the new treaty is written, so a covenant that looks up this pair while it
        // hears the news still finds the pact. The pair itself is told as well. Replacing one pact
        // by another, or by a ceasefire, is not reported as a break.
        if (isPactTreaty(oldB) &&
            (treaty == CovenantTreaty::Peace || treaty == CovenantTreaty::War || treaty == CovenantTreaty::Raid))
            for (size_t i = 0; i < covenants.size(); ++i)
                if (Covenant* other = covenants[i]; other && !other->eliminated)
                    other->onTreatyBroken(a, b, oldB, responsible);

        first->setTreatyAt(b, treaty, clock, false);
        second->setTreatyAt(a, treaty, clock, false);

        if (!silent)
        {
            std::string nameA;
            std::string nameB;
            getCovenantName(nameA, a);
            getCovenantName(nameB, b);
            std::string text;
            const bool afterCeasefire = oldA == CovenantTreaty::Ceasefire || oldB == CovenantTreaty::Ceasefire;
            // Raid has no text of its own here, because startRaid sends that message itself. Peace
            // after Unknown leaves the text empty too, so a first contact that ends in peace
            // passes without news.
            switch (treaty)
            {
            case CovenantTreaty::War:
                text = afterCeasefire ? makeLocKey("XAndYHaveEndedCeasefire", "%s %s", nameA.c_str(), nameB.c_str())
                                      : makeLocKey("XDeclaresWarOnY", "%s %s %s", nameA.c_str(),
                                                   treatyName(CovenantTreaty::War).c_str(), nameB.c_str());
                break;
            case CovenantTreaty::Peace:
                if (isPactTreaty(oldA))
                    text = makeLocKey("XCancelledTreatyWithY", "%s %s %s", nameA.c_str(), treatyName(oldA).c_str(),
                                      nameB.c_str());
                else if (oldA != CovenantTreaty::Unknown)
                    text = makeLocKey("XAndYDeclarePeace", "%s %s", nameA.c_str(), nameB.c_str());
                break;
            case CovenantTreaty::Alliance:
                text = makeLocKey("XAndYHaveForgedAnAlliance", "%s %s %s", nameA.c_str(), nameB.c_str(),
                                  treatyName(CovenantTreaty::Alliance).c_str());
                break;
            case CovenantTreaty::NonAggressionPact:
            case CovenantTreaty::MutualProtectionPact:
                text = makeLocKey("XAndYHaveSignedZTreaty", "%s %s %s", nameA.c_str(), nameB.c_str(),
                                  treatyName(treaty).c_str());
                break;
            case CovenantTreaty::Ceasefire:
                text = makeLocKey("XAndYHaveSignedCeasefire", "%s %s", nameA.c_str(), nameB.c_str());
                break;
            default:
                break;
            }
            if (!text.empty())
                announceCovenantNews(first, second, nullptr, text, 5);
        }

        switch (treaty)
        {
        case CovenantTreaty::War:
        // Raid shares the path of War: it cuts the trade route, calls in the partners and can earn
        // the bonus for starting a war.
        case CovenantTreaty::Raid:
            // A war that resumes after a ceasefire has no further consequences.
            if (oldA != CovenantTreaty::Ceasefire && oldB != CovenantTreaty::Ceasefire)
                applyWarDeclaration(first, second);
            break;
        case CovenantTreaty::Peace:
            onPeaceMade(first, second, oldA, oldB);
            break;
        case CovenantTreaty::Ceasefire:
            first->forgetHostilitiesWith(second);
            second->forgetHostilitiesWith(first);
            removeProjectilesBetween(first, second);
            break;
        case CovenantTreaty::NonAggressionPact:
            onNonAggressionPactSigned(first, second);
            break;
        case CovenantTreaty::MutualProtectionPact:
            onMutualProtectionPactSigned(first, second);
            break;
        case CovenantTreaty::Alliance:
            onAllianceSigned(first, second);
            break;
        default:
            break;
        }

        // By index: a quest may change the list while it hears.
        for (size_t i = 0; i < quests.size(); ++i)
            if (Quest* quest = quests[i]; quest && quest->isValid())
                quest->onCovenantRelation(a, b, treaty);
        return;
    }
}

void Game::applyWarDeclaration(Covenant* a, Covenant* b)
{
    if (!a || !b)
        return;
    // Here a is the attacker and b the defender, and the order decides who calls whom below. The
    // route is cut silently, yet the other covenants still hear of it through onThirdPartyTreaty.
    setTradeRoute(a, b, TradeRoute::None, true);
    a->onWarDeclared(b, true);
    b->onWarDeclared(a, false);

    // Defenders honour their treaties. By index: joining wars recurse into this list.
    for (size_t i = 0; i < covenants.size(); ++i)
    {
        Covenant* c = covenants[i];
        if (!c || c->eliminated || c == a || c == b)
            continue;
        // The treaties are read afresh for each covenant, because a war joined earlier in this
        // loop may have drawn this one in already.
        const int32_t tB = b->getTreaty(c->covenantIndex);
        const int32_t tA = a->getTreaty(c->covenantIndex);
        if (isWarTreaty(tA))
            continue;
        // A covenant helps the defender when its tie to b is stronger than its tie to a. With a
        // mutual protection pact to b and a non-aggression pact to a it joins; with a protection
        // pact to both it stays out. An alliance with b outweighs a protection pact with a, but
        // not an alliance with a.
        const bool joins =
            (tB == CovenantTreaty::MutualProtectionPact && tA != CovenantTreaty::MutualProtectionPact &&
             tA != CovenantTreaty::Alliance) ||
            (tB == CovenantTreaty::Alliance && tA != CovenantTreaty::Alliance);
        if (!joins)
            continue;
        std::string nameA, nameB, nameC;
        getCovenantName(nameA, a->covenantIndex);
        getCovenantName(nameB, b->covenantIndex);
        getCovenantName(nameC, c->covenantIndex);
        announceCovenantNews(c, a, b,
                             makeLocKey("DeclareWarHonorTreaty", "%s %s %s %s %s", nameC.c_str(),
                                        treatyName(tB).c_str(), nameB.c_str(),
                                        treatyName(CovenantTreaty::War).c_str(), nameA.c_str()),
                             0);
        // Silent, since the news above already names the treaty that is honoured. The joining
        // covenant is passed first and so counts as the attacker in the nested call, where a is
        // the defender and may in turn call on its own pact partners and allies.
        setCovenantRelation(c->covenantIndex, a->covenantIndex, CovenantTreaty::War, true, nullptr);
    }

    // The attacker's partners join only through an alliance.
    for (size_t i = 0; i < covenants.size(); ++i)
    {
        Covenant* c = covenants[i];
        if (!c || c->eliminated || c == a || c == b)
            continue;
        const int32_t tB = b->getTreaty(c->covenantIndex);
        const int32_t tA = a->getTreaty(c->covenantIndex);
        // A mutual protection pact with the attacker does not oblige anyone. A covenant allied
        // with both sides is skipped here and in the loop above, so it stays neutral, and one
        // already at war with b has nothing left to declare.
        if (isWarTreaty(tB) || tA != CovenantTreaty::Alliance || tB == CovenantTreaty::Alliance)
            continue;
        std::string nameA, nameB, nameC;
        getCovenantName(nameA, a->covenantIndex);
        getCovenantName(nameB, b->covenantIndex);
        getCovenantName(nameC, c->covenantIndex);
        announceCovenantNews(c, b, a,
                             makeLocKey("DeclareWarHonorTreaty", "%s %s %s %s %s", nameC.c_str(),
                                        treatyName(CovenantTreaty::Alliance).c_str(), nameA.c_str(),
                                        treatyName(CovenantTreaty::War).c_str(), nameB.c_str()),
                             0);
        setCovenantRelation(c->covenantIndex, b->covenantIndex, CovenantTreaty::War, true, nullptr);
    }

    if (playerCovenantKnows(a, b))
        playSoundForAllPlayers("Sounds/declaredWar.snd", 0.0f, 1.0f);

    // Joined wars pass through here too, so the pair can earn the bonus by honouring a treaty as
    // well as by a direct declaration. The flag limits it to one time, and the defender's level
    // sets the level of the chests.
    if (!warBonusEarned && isBonusPair(winBonusWar, a, b))
    {
        giveBonusChests(b->getLevel(),
                        makeLocKey("BonusChestForStartingWar", "%s %s", colorNameOf(winBonusWar[0]).c_str(),
                                   colorNameOf(winBonusWar[1]).c_str()),
                        false);
        warBonusEarned = true;
    }
}

void Game::onMutualProtectionPactSigned(Covenant* a, Covenant* b)
{
    if (!a || !b)
        return;
    // A signer answers just for raids running against its new partner, not for plain wars. If c
    // raids b and has no protection pact with a, c and a go to war. The signers are not skipped:
    // should a itself be raiding b, the call would name a twice and return without effect.
    for (size_t i = 0; i < covenants.size(); ++i)
    {
        Covenant* c = covenants[i];
        if (!c || c->eliminated)
            continue;
        if (c->raidTarget == b->covenantIndex && !a->hasProtectionPact(c->covenantIndex))
            setCovenantRelation(c->covenantIndex, a->covenantIndex, CovenantTreaty::War, false, nullptr);
        if (c->raidTarget == a->covenantIndex && !b->hasProtectionPact(c->covenantIndex))
            setCovenantRelation(c->covenantIndex, b->covenantIndex, CovenantTreaty::War, false, nullptr);
    }
    if (playerCovenantKnows(a, b))
        playSoundForAllPlayers("Sounds/mutualProtectionPactSigned.ogg", 0.0f, 1.0f);
}

void Game::onNonAggressionPactSigned(Covenant* a, Covenant* b)
{
    // No null check is needed before this call, because playerCovenantKnows copes with null
    // covenants.
    if (playerCovenantKnows(a, b))
        playSoundForAllPlayers("Sounds/non-aggressionAgreementSigned.ogg", 0.0f, 1.0f);
}

void Game::onAllianceSigned(Covenant* a, Covenant* b)
{
    if (!a || !b)
        return;
    // Goes further than the protection pact: each new ally enters the other's wars, raids or not,
    // unless it is allied with the enemy. The new ally is passed first, so it is the one declaring
    // war and the enemy's own partners may answer. These calls are not silent.
    for (size_t i = 0; i < covenants.size(); ++i)
    {
        Covenant* c = covenants[i];
        if (!c || c->eliminated)
            continue;
        if (c != b && isWarTreaty(c->getTreaty(b->covenantIndex)) &&
            a->getTreaty(c->covenantIndex) != CovenantTreaty::Alliance)
            setCovenantRelation(a->covenantIndex, c->covenantIndex, CovenantTreaty::War, false, nullptr);
        // Reads the treaties after the call above, so it may see the war a has just entered. If b
        // and c already hold that war on both sides, setCovenantRelation returns at once and
        // nothing is announced twice.
        if (c != a && isWarTreaty(c->getTreaty(a->covenantIndex)) &&
            b->getTreaty(c->covenantIndex) != CovenantTreaty::Alliance)
            setCovenantRelation(b->covenantIndex, c->covenantIndex, CovenantTreaty::War, false, nullptr);
    }
    if (playerCovenantKnows(a, b))
        playSoundForAllPlayers("Sounds/allianceSigned.ogg", 0.0f, 1.0f);

    // One time, like the war bonus, but here the level comes from the covenant passed first.
    if (!allianceBonusEarned && isBonusPair(winBonusAlliance, a, b))
    {
        giveBonusChests(a->getLevel(),
                        makeLocKey("BonusChestForBuildingAlliance", "%s %s",
                                   colorNameOf(winBonusAlliance[0]).c_str(), colorNameOf(winBonusAlliance[1]).c_str()),
                        false);
        allianceBonusEarned = true;
    }
}

void Game::onPeaceMade(Covenant* a, Covenant* b, int32_t oldA, int32_t oldB)
{
    if (!a || !b)
        return;
    // The old treaties come in as parameters because setCovenantRelation has already written Peace
    // on both sides, so getTreaty could no longer tell what was ended.
    a->onRaidEnded(b, oldA);
    b->onRaidEnded(a, oldB);
    removeProjectilesBetween(a, b);
    for (size_t i = 0; i < covenants.size(); ++i)
    {
        Covenant* c = covenants[i];
        if (!c || c->eliminated || c == a || c == b || c->isPlayerCovenant())
            continue;
        const CovenantDefinition* definition = c->getDefinition();
        // Without a definition both limits are 0, and without a random system the lower limit is
        // used as it stands.
        const float low = definition ? definition->RelationChangeMinEndedSharedWar : 0.0f;
        const float high = definition ? definition->RelationChangeMaxEndedSharedWar : 0.0f;
        // The resentment of a separate peace: a shared war ended without this covenant.
        if (isWarTreaty(c->getTreaty(a->covenantIndex)))
        {
            // The change falls on the partner that made peace with the enemy: if c still fights a,
            // its relation to b shifts. A covenant at war with both sides passes both checks and
            // gets two separate rolls.
            const float amount = g_randomSystem ? g_randomSystem->randomFloatRange(low, high, 0) : low;
            c->changeRelationBy(b->covenantIndex, amount, false, nullptr, 3);
        }
        if (isWarTreaty(c->getTreaty(b->covenantIndex)))
        {
            const float amount = g_randomSystem ? g_randomSystem->randomFloatRange(low, high, 0) : low;
            c->changeRelationBy(a->covenantIndex, amount, false, nullptr, 3);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Trade routes and raids

void Game::setTradeRoute(Covenant* a, Covenant* b, int32_t size, bool silent)
{
    if (!a || !b || a == b || a->eliminated || b->eliminated)
        return;
    // Read before the two writes below, since cancelling is recognised by a route that at least
    // one side had recorded until now.
    const int32_t oldA = a->getTradeRoute(b->covenantIndex);
    const int32_t oldB = b->getTradeRoute(a->covenantIndex);
    a->setTradeRouteAt(b->covenantIndex, size, clock);
    b->setTradeRouteAt(a->covenantIndex, size, clock);
    const bool cancelled =
        size == TradeRoute::None && (oldA != TradeRoute::None || oldB != TradeRoute::None);
    // Stands before the silent check, so third covenants also learn of routes cut by a war.
    // Cancelling a route that neither side had is not reported.
    if (cancelled)
        for (size_t i = 0; i < covenants.size(); ++i)
            if (Covenant* other = covenants[i]; other && !other->eliminated)
                other->onThirdPartyTreaty(a->covenantIndex, b->covenantIndex, oldA);
    if (silent)
        return;
    std::string nameA;
    std::string nameB;
    getCovenantName(nameA, a->covenantIndex);
    getCovenantName(nameB, b->covenantIndex);
    std::string text;
    if (cancelled)
    {
        // The side that still recorded the route names its size.
        const int32_t oldSize = oldA != TradeRoute::None ? oldA : oldB;
        text = makeLocKey("XCancelledYTradeRouteWithZ", "%s %s %s", nameA.c_str(), routeName(oldSize).c_str(),
                          nameB.c_str());
    }
    else if (oldA != size || oldB != size)
        text = makeLocKey("XAndYStartZTradeRoute", "%s %s %s", nameA.c_str(), nameB.c_str(), routeName(size).c_str());
    const Covenant* own = getFirstPlayerCovenant();
    if (text.empty() || !own)
        return;
    sendMessage(own == a ? MessageType::Personal : MessageType::Announcement, text, 1, 0, a->covenantIndex, -1);
}

void Game::startRaid(int32_t raider, int32_t target)
{
    Covenant* attacker = getCovenant(raider);
    Covenant* victim = getCovenant(target);
    if (!attacker || !victim || attacker == victim)
        return;
    if (Covenant* own = getFirstPlayerCovenant())
    {
        std::string nameA;
        std::string nameB;
        getCovenantName(nameA, raider);
        getCovenantName(nameB, target);
        // Read before the raid is set, because the relation change below can start further wars.
        // The message is personal for the victim itself and for a surviving covenant with a
        // protection pact to the victim.
        const bool personal = own == victim || (!own->eliminated && own->hasProtectionPact(target));
        sendMessage(personal ? MessageType::Personal : MessageType::Announcement,
                    makeLocKey("XIsRaidingY", "%s %s", nameA.c_str(), nameB.c_str()), 1, 0, target, -1);
    }
    // The victim hears of the raid while the old treaty still stands; the consequences for trade,
    // partners and quests follow from setCovenantRelation.
    victim->onRaided(raider);
    setCovenantRelation(raider, target, CovenantTreaty::Raid, false, nullptr);
    playSoundForAllPlayers("Sounds/startedRaid.ogg", 0.0f, 1.0f);
}

void Game::endRaid(int32_t raider, int32_t target)
{
    Covenant* attacker = getCovenant(raider);
    Covenant* victim = getCovenant(target);
    if (!attacker || !victim || attacker == victim)
        return;
    // Must come before the change to War further down: as long as raidTarget names the victim,
    // setCovenantRelation would turn that War back into Raid. It is also cleared when the raid has
    // already ended in another treaty or with an elimination, where nothing else is left to do.
    attacker->raidTarget = -1;
    if (attacker->eliminated || victim->eliminated || attacker->getTreaty(target) != CovenantTreaty::Raid)
        return;
    std::string nameA;
    std::string nameB;
    getCovenantName(nameA, raider);
    getCovenantName(nameB, target);
    sendMessage(MessageType::Announcement, makeLocKey("XHasStoppedRaidingY", "%s %s", nameA.c_str(), nameB.c_str()),
                1, 0, -1, -1);
    // After a raid the two stay at war, unless the target raids back.
    if (victim->raidTarget != raider)
        setCovenantRelation(raider, target, CovenantTreaty::War, true, nullptr);
    victim->onRaidOver(attacker);
    // Checked a second time because onRaidOver may have eliminated one of them, and then the town
    // does not comment on the defence.
    if (attacker->eliminated || victim->eliminated)
        return;
    // The raider is tested first, so a raid by a player covenant takes its topic from the raider,
    // whoever was the target. The defender's name comes first in the parameters.
    const char* topic = attacker->isPlayerCovenant()  ? "CovenantDefendedPlayerRaid"
                        : victim->isPlayerCovenant() ? "PlayerDefendedRaid"
                                                     : "CovenantDefendedRaid";
    queueNpcReactions(topic, makeLocParams("%s %s", nameB.c_str(), nameA.c_str()), 0, nullptr, nullptr);
}

void Game::notifyTradeWithEnemy(const void* trade, int32_t traderA, int32_t traderB, int32_t amount)
{
    for (size_t i = 0; i < covenants.size(); ++i)
    {
        Covenant* c = covenants[i];
        // Does not test who is at war with whom: all surviving covenants except the two traders
        // are told, and judging the trade is left to onTradeWithEnemy.
        if (c && !c->eliminated && c->covenantIndex != traderA && c->covenantIndex != traderB)
            c->onTradeWithEnemy(trade, traderA, traderB, amount);
    }
}

void Game::announceLifestoneDanger(int32_t covenantIndex, float fraction)
{
    const Covenant* covenant = getCovenant(covenantIndex);
    // At half or more nothing is said. From 0.25 up to 0.5 the lifestone is threatened, below 0.25
    // it is in danger, so 0.4 gives the milder text and 0.2 the stronger one.
    if (!covenant || covenant->eliminated || fraction >= 0.5f)
        return;
    std::string name;
    getCovenantName(name, covenantIndex);
    const char* key = fraction < 0.25f ? "%s $$CovenantsLifestoneInDanger$$" : "%s $$CovenantsLifestoneIsThreatened$$";
    sendMessage(MessageType::Announcement, formatString(key, name.c_str()), 1, 0, -1, -1);
}

// ---------------------------------------------------------------------------------------------
// Registry helpers

namespace
{
// The visit for the covenant and every other covenant in a slot.
template <class Visit>
void forEachOtherCovenant(const std::vector<Covenant*>& covenants, Covenant* covenant, Visit visit)
{
    if (!covenant)
        return;
    // Eliminated covenants are visited as well, unlike in the loops above. The list is walked by
    // iterator, so a visit must not add or remove covenants.
    for (Covenant* other : covenants)
        if (other && other != covenant)
            visit(*covenant, *other);
}
}

void Game::clearTreatiesOf(int32_t covenantIndex)
{
    // Writes Peace directly on both sides instead of going through setCovenantRelation, which
    // would return at once for an eliminated covenant and would otherwise bring announcements,
    // resentment and quest calls.
    forEachOtherCovenant(covenants, getCovenant(covenantIndex), [](Covenant& covenant, Covenant& other) {
        covenant.setTreaty(other.covenantIndex, CovenantTreaty::Peace);
        other.setTreaty(covenant.covenantIndex, CovenantTreaty::Peace);
    });
}

void Game::clearTradeRoutesOf(int32_t covenantIndex)
{
    // Bypasses setTradeRoute in the same way, so no third covenant is told and no message is sent
    // from here.
    forEachOtherCovenant(covenants, getCovenant(covenantIndex), [](Covenant& covenant, Covenant& other) {
        covenant.setTradeRoute(other.covenantIndex, TradeRoute::None);
        other.setTradeRoute(covenant.covenantIndex, TradeRoute::None);
    });
}

int32_t Game::countSurvivingCovenants(bool includePlayerCovenants) const
{
    int32_t count = 0;
    for (const Covenant* covenant : covenants)
        if (covenant && !covenant->eliminated && (includePlayerCovenants || !covenant->isPlayerCovenant()))
            ++count;
    return count;
}

bool Game::isCombatant(const Entity* entity) const
{
    if (!entity)
        return false;
    if (entity->getCovenant() || dynamic_cast<const Player*>(entity))
        return true;
    const auto* actor = dynamic_cast<const Actor*>(entity);
    // Outside the covenants a creature counts by rarity or as a pet: a monster of Normal rarity
    // does not, unless it is a pet. An actor without a monster type can still qualify as a pet.
    return actor && ((actor->monsterType && actor->monsterType->getRarity() != MonsterRarity::Normal) || actor->isPet());
}

bool Game::playerCovenantKnows(const Covenant* a, const Covenant* b) const
{
    Covenant* own = getPlayerCovenant();
    if (!own)
        return false;
    if (own == a || own == b)
        return true;
    // Knowing one of the two is enough. The covenant must be known and its treaty must also differ
    // from Unknown.
    for (const Covenant* other : {a, b})
        if (other && own->knowsCovenant(other->covenantIndex) &&
            own->getTreaty(other->covenantIndex) != CovenantTreaty::Unknown)
            return true;
    return false;
}

int32_t Game::findReusableCovenantSlot() const
{
    Covenant* own = getPlayerCovenant();
    int32_t firstDestroyed = -1;
    for (const Covenant* covenant : covenants)
    {
        if (!covenant || !covenant->eliminated)
            continue;
        if (firstDestroyed < 0)
            firstDestroyed = covenant->covenantIndex;
        // A destroyed covenant the player has not met is preferred. With slots 2 and 5 destroyed
        // and 2 already known, the result is 5; if both are known it is 2. Empty slots are passed
        // over, and -1 means nothing can be reused.
        if (own && !own->knowsCovenant(covenant->covenantIndex))
            return covenant->covenantIndex;
    }
    return firstDestroyed;
}

void Game::removeProjectilesBetween(const Covenant* a, const Covenant* b)
{
    if (!a || !b)
        return;
    for (const EntitySlot& slot : entities)
    {
        auto* projectile = slot.entity && slot.entity->getKind() == NetObjectKind::Projectile
                               ? dynamic_cast<Projectile*>(slot.entity)
                               : nullptr;
        if (!projectile)
            continue;
        const Entity* shooter = projectile->getOwnerEntity();
        const Entity* target = projectile->getTargetEntity();
        const Covenant* from = shooter ? shooter->getCovenant() : nullptr;
        const Covenant* to = target ? target->getCovenant() : nullptr;
        // Both directions count. A projectile without a shooter or a target has a null covenant on
        // that side and cannot match, since a and b are not null. Removal is left to a Delete
        // event, so nothing is deleted inside the walk over the entities.
        if ((from == a && to == b) || (from == b && to == a))
            projectile->postEvent(EntityEvent::Delete, 0.0f);
    }
}

Entity* Game::placeRewardChest(Player* player, const DatabaseEntry* chestEntry, int32_t level)
{
    if (!player || !chestEntry || !g_spawnSystem)
        return nullptr;
    Entity* chest = g_spawnSystem->createChest(-1, chestEntry, level);
    if (!chest)
        return nullptr;
    // A roll of 0.4 puts the chest 25 + 40 = 65 units away. Without a random system it lands 25
    // units along the first axis.
    const float distance = 25.0f + 100.0f * (g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f);
    const Vector2 direction = g_randomSystem ? g_randomSystem->randomUnitVector2(0) : Vector2{1.0f, 0.0f};
    WorldPosition spot = WorldPosition::offsetCopy(player->position, direction * distance);
    if (g_worldServices && g_worldServices->isLevelLoaded(spot.zone) && g_gameSettings)
    {
        // Any ring limit that covers a block serves.
        const int32_t rings = std::max(g_gameSettings->blockGridWidth, 1);
        WorldPosition free;
        // Searches outwards from the rolled spot, ring 0 first, and takes the first free place. If
        // no ring has one, or the level is not loaded, the rolled spot is kept as it is.
        for (int32_t ring = 0; ring <= rings; ++ring)
            if (findFreeSpotOnRing(spot, ring, free, chest, false, false, 0))
            {
                spot = free;
                break;
            }
    }
    chest->setPosition(spot);
    chest->setDestination(spot);
    chest->facing = -135.0f;
    chest->setOwner(player);
    // On success the chest belongs to the game's entities. A negative result means it was not
    // taken over, so it is still owned here and must be deleted; callers then get null, as for the
    // other failures.
    if (addEntity(chest, 0, true) < 0)
    {
        delete chest;
        return nullptr;
    }
    return chest;
}

void Game::giveBonusChests(int32_t level, const std::string& line, bool randomFacing)
{
    const DatabaseEntry* chest = g_database ? g_database->findEntry(BonusChestEntry, "", DatabaseEntryType::Chest) : nullptr;
    if (!chest || chest->getType() != DatabaseEntryType::Chest)
        return;
    for (size_t i = 0; i < players.size(); ++i)
        if (Player* player = players[i])
            if (Entity* placed = placeRewardChest(player, chest, level))
            {
                // Overrides the fixed facing from placeRewardChest. The war and alliance bonuses
                // both pass false and keep it.
                if (randomFacing)
                    placed->facing = g_randomSystem ? g_randomSystem->randomFloatRange(-180.0f, 180.0f, 0) : 0.0f;
                // Sent just to players whose chest was really placed.
                sendMessageTo(line, MessageType::Personal, player, 1);
            }
}
