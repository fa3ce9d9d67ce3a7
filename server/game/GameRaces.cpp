// The races of the galaxy change: a race splits, a new race or a sub-race breaks away, a race is
// overthrown by its rebels, a planet defects, a planet destroyed by a monster falls to that
// monster's race. New races take the slots of destroyed covenants. Also covenant news for the
// players, first contacts, the quests' notices of knowledge, and two services of the covenants.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/NewUndeadMark.h"
#include "server/objects/Item.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <cmath>

namespace
{
// A computer covenant without a leader keeps its money in its own purse: a share of a parent's
// money is read and taken there, and a new covenant, which has no leader yet, keeps it there.
int32_t moneyHeldBy(const Covenant& covenant)
{
    // A covenant that is no ActorCovenant answers with getMoney(). handOverShare makes the same
    // cast on the parent, so a share worked out from this amount is taken from the purse it was
    // read from. Change the two together.
    const auto* computer = dynamic_cast<const ActorCovenant*>(&covenant);
    return computer ? computer->getMoneyKeptWithoutLeader() : covenant.getMoney();
}

// Takes the share from the parent's purse and puts the same amount into the revived covenant's.
// The share is not checked against what the parent holds, so callers derive it from moneyHeldBy.
// The cap concerns the receiving side only: splitRace passes the settings' maxMoney, the sub-race
// paths pass -1.
void handOverShare(Covenant& parent, ActorCovenant& revived, int32_t share, int32_t cap)
{
    if (auto* computer = dynamic_cast<ActorCovenant*>(&parent))
        computer->spendMoneyKeptWithoutLeader(share, 0);
    else
        parent.spendMoney(share);
    revived.gainMoneyKeptWithoutLeader(share, cap);
}

// An index of 0 or more also proves that g_gameSettings exists. Callers rely on this: they test
// the index first and then use g_gameSettings without a check of their own.
int32_t definitionIndexNamed(const std::string& name)
{
    return g_gameSettings && !name.empty() ? g_gameSettings->covenantDefinitions().findIndexExact(name) : -1;
}

// Definitions are compared by pointer, and eliminated covenants do not count, so a race that died
// out may come back. With null for except, the parent itself is searched too.
bool isSurvivingWith(const Game& game, const CovenantDefinition* definition, const Covenant* except)
{
    for (const Covenant* covenant : game.getCovenants())
        if (covenant && covenant != except && !covenant->eliminated && covenant->getDefinition() == definition)
            return true;
    return false;
}

int32_t planetName(std::string& out, Game& game, const Entity* planet)
{
    out = game.getDisplayName(planet, false, false);
    return 0;
}

// A planet's move between covenants in a line: the key with the planet's and both covenants'
// names.
std::string planetMoveLine(Game& game, const char* key, const Entity* planet, const Covenant& from,
                           const Covenant& to)
{
    // The order of the values is fixed as planet, old owner, new owner. The localized texts of the
    // keys passed in must expect them in that order.
    std::string planetText;
    planetName(planetText, game, planet);
    std::string fromName;
    std::string toName;
    game.getCovenantName(fromName, from.covenantIndex);
    game.getCovenantName(toName, to.covenantIndex);
    return makeLocKey(key, "%s %s %s", planetText.c_str(), fromName.c_str(), toName.c_str());
}
}

// ---------------------------------------------------------------------------------------------
// News and contact

void Game::announceCovenantNews(const Covenant* a, const Covenant* b, const Covenant* c, const std::string& text,
                                int32_t messageSpecificType)
{
    // The news is judged from the side of player 0's covenant alone, and without one nothing is
    // sent. It is enough that one of the three covenants has a treaty other than Unknown with it.
    // Null entries are skipped. The third covenant counts only for this test: the message itself
    // carries the indices of the first two, with -1 for a null one.
    const Player* first = getPlayer(0);
    Covenant* own = first ? first->getCovenant() : nullptr;
    if (!own)
        return;
    bool known = false;
    for (const Covenant* covenant : {a, b, c})
        if (covenant && const_cast<Covenant*>(covenant)->getTreaty(own->covenantIndex) != CovenantTreaty::Unknown)
            known = true;
    if (!known)
        return;
    sendMessage(MessageType::Announcement, text, 1, messageSpecificType, a ? a->covenantIndex : -1,
                b ? b->covenantIndex : -1);
}

void Game::makeFirstContact(Covenant* a, Covenant* b)
{
    // The two directions are handled apart, because one side may already know the other. Only a
    // direction that is still Unknown becomes Peace and calls its hook, so a repeated call for
    // covenants that know each other changes nothing. The second treaty is read after the first
    // hook has run.
    if (!a || !b || a == b)
        return;
    bool playerMet = false;
    if (a->getTreaty(b->covenantIndex) == CovenantTreaty::Unknown)
    {
        // The treaty is written before the hook is called, so onFirstContact already finds Peace
        // in place and not Unknown.
        a->setTreaty(b->covenantIndex, CovenantTreaty::Peace);
        a->onFirstContact(b);
        playerMet = playerMet || b->isPlayerCovenant();
    }
    if (b->getTreaty(a->covenantIndex) == CovenantTreaty::Unknown)
    {
        b->setTreaty(a->covenantIndex, CovenantTreaty::Peace);
        b->onFirstContact(a);
        playerMet = playerMet || a->isPlayerCovenant();
    }
    // The flag is raised only when a covenant has newly recorded the player's side. Contacts
    // between two computer covenants, and repeated meetings, end here without starting the
    // strategy or completing quests.
    if (!playerMet)
        return;
    // Meeting the player's side is its first change of a relation: the computer covenants'
    // strategy begins here in a game played in peace too, not only after a war or a broken treaty.
    gameStarted = true;
    // The loop goes by index and reads the size anew on each pass, because completeQuest works on
    // the quests while they are being walked. The index doubles as the quest's id.
    for (size_t id = 0; id < quests.size(); ++id)
        if (const Quest* quest = quests[id]; quest && quest->questType == QuestType::LocateAnyRace)
            completeQuest(static_cast<int32_t>(id));
}

// ---------------------------------------------------------------------------------------------
// Revived slots

namespace
{
// A destroyed slot takes the race: its definition, set up at the planet with the parent's level
// and difficulty, with an empty purse: what the destroyed covenant left there is not the new
// race's. Null when the slot is missing or no computer covenant.
ActorCovenant* reviveSlot(Game& game, int32_t slot, int32_t definitionIndex, const Covenant& parent,
                          const Entity& planet)
{
    // The cast of a null pointer gives null, so a missing slot and a covenant of another kind
    // leave by the same return, before anything has been changed.
    auto* covenant = dynamic_cast<ActorCovenant*>(game.getCovenant(slot));
    if (!covenant)
        return nullptr;
    covenant->stats.set(CovenantStat::Money, 0);
    covenant->setDefinitionIndex(definitionIndex);
    // From here on the slot counts as alive in the scans that test this flag. Nothing below can
    // undo the revival, so callers make all their own refusals before they call reviveSlot.
    covenant->eliminated = false;
    covenant->extra = false;
    // The race takes its planets over from the parent: no colony of its own.
    covenant->setUp(parent.getLevel(), parent.difficulty, planet.position, true, true);
    covenant->updateLifestoneStats();
    return covenant;
}
}

// The relations of a revived slot: fresh records both ways, then Peace with every covenant that
// had met the parent.
static void setUpRevivedRelations(Game& game, ActorCovenant& revived, Covenant& parent, bool othersForget)
{
    // The clearing must come before inheritContacts, which would otherwise have its result wiped.
    // Other covenants drop their record of this slot only when othersForget is set, and a player's
    // covenant keeps its record even then.
    revived.clearRelationRecords();
    if (othersForget)
        for (Covenant* other : game.getCovenants())
            if (other && other != &revived && !other->isPlayerCovenant())
                other->clearRelationRecord(revived.covenantIndex);
    revived.inheritContacts(&parent, false);
}

// Every open quest whose definition passes the test fails and leaves.
template <class Test>
static void failQuestsWhere(Game& game, Test test)
{
    for (int32_t id = 0; id < game.getQuestListSize(); ++id)
    {
        Quest* quest = game.getQuest(id);
        // The definition is checked before the test is called, so the tests passed in may read
        // quest.definition freely. Quests that have already failed or been completed are left
        // alone.
        if (!quest || quest->failed || quest->completed || !quest->definition || !test(*quest))
            continue;
        game.failQuestForPlayers(*quest, true);
    }
}

// ---------------------------------------------------------------------------------------------
// Splits

bool Game::splitRace(Covenant* covenant)
{
    // The split first gathers everything that can refuse it: the limit of living covenants, the
    // rebels' definition, a planet to start from and a slot. Only then is the slot revived, given
    // its relations and plans, and handed planets and money. A false return therefore leaves
    // covenants and planets as they were.
    if (!covenant || covenant->eliminated || countSurvivingCovenants(true) >= CovenantBase::MaxCovenants)
        return false;
    const CovenantDefinition* own = covenant->getDefinition();
    const int32_t rebels = own ? definitionIndexNamed(own->RebelsVersion) : -1;
    const CovenantDefinition* rebelDefinition = rebels >= 0 ? g_gameSettings->getCovenantDefinition(rebels) : nullptr;
    // A race can exist only once among the living here: while the rebels' race survives anywhere,
    // no second covenant of it is split off.
    if (!rebelDefinition || isSurvivingWith(*this, rebelDefinition, nullptr))
        return false;

    std::vector<Actor*> planets;
    covenant->collectPlanets(planets);
    std::vector<Actor*> inCivilWar;
    for (Actor* planet : planets)
        if (planet->isInCivilWar())
            inCivilWar.push_back(planet);
    // Planets in civil war come first, and one of them is drawn. Without any, the draw is repeated
    // after each planet is added and the last one stands: with three planets it draws from one,
    // then two, then all three, and the third draw decides. It thus takes one random number per
    // planet. Without planets the pointer stays null and the split is refused.
    Actor* split = nullptr;
    if (!inCivilWar.empty())
        split = inCivilWar[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(inCivilWar.size()), 0))];
    else
    {
        std::vector<Actor*> gathered;
        for (Actor* planet : planets)
        {
            gathered.push_back(planet);
            split = gathered[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(gathered.size()), 0))];
        }
    }
    if (!split)
        return false;
    const int32_t slot = findReusableCovenantSlot();
    if (slot < 0)
        return false;
    ActorCovenant* revived = reviveSlot(*this, slot, rebels, *covenant, *split);
    if (!revived)
        return false;
    setUpRevivedRelations(*this, *revived, *covenant, true);
    revived->copyPlansFrom(covenant);

    // The count comes from the list gathered before any transfer, so it stays the parent's former
    // total, which the money share below is measured against.
    const int32_t before = static_cast<int32_t>(planets.size());
    transferPlanet(split, revived);
    int32_t moved = 1;
    // Each further planet in civil war follows with a chance of 75 percent. The first one is left
    // out, as it has already moved and been counted. If the first was drawn from a peaceful
    // covenant, this list is empty and exactly one planet moves.
    for (Actor* planet : inCivilWar)
        if (planet != split && g_randomSystem->nextFloat(0) < 0.75f)
        {
            transferPlanet(planet, revived);
            ++moved;
        }
    if (before > 0)
    {
        // The money follows the planets, rounded up. With 1000 in the purse, 3 of 8 planets take
        // 375 and 1 of 3 takes 334. If all planets moved, the factor is 1 and the whole purse
        // goes.
        const int32_t share = static_cast<int32_t>(
            std::ceil(static_cast<double>(moved) / before * static_cast<double>(moneyHeldBy(*covenant))));
        handOverShare(*covenant, *revived, share, g_gameSettings->maxMoney);
    }
    // When the rebels took everything, the parent is finished off, with the new covenant named its
    // main enemy first. The flag is read again just before onDestroyed, so a covenant already
    // eliminated is not destroyed a second time.
    if (covenant->countPlanets() == 0)
    {
        covenant->makeMainEnemy(revived->covenantIndex);
        if (!covenant->eliminated)
            covenant->onDestroyed(0, 1, 1);
    }
    // The line about a split into two is sent only while both halves exist. A parent that lost all
    // its planets gets no such line.
    if (!covenant->eliminated)
    {
        std::string oldName;
        std::string newName;
        getCovenantName(oldName, covenant->covenantIndex);
        getCovenantName(newName, revived->covenantIndex);
        sendMessage(MessageType::Announcement, makeLocKey("RaceSplitInto2", "%s %s", oldName.c_str(), newName.c_str()),
                    1, 0, -1, -1);
    }
    // The test looks at the quest's definition alone, so such quests end whichever covenant they
    // are about.
    failQuestsWhere(*this, [](const Quest& quest) { return quest.definition->covenantSplitChance > 0.0f; });
    return true;
}

Covenant* Game::spawnNewRace(Entity* planet, const std::string& race, float boost, Covenant* parent)
{
    // The parent gives level, difficulty, plans and a share of money, but need not be the planet's
    // owner: the two are never compared. Null means refusal, and every refusal happens before the
    // slot is changed.
    if (!planet || !parent || countSurvivingCovenants(true) >= CovenantBase::MaxCovenants)
        return nullptr;
    const int32_t definition = definitionIndexNamed(race);
    if (definition < 0 || isSurvivingWith(*this, g_gameSettings->getCovenantDefinition(definition), nullptr))
        return nullptr;
    const int32_t slot = findReusableCovenantSlot();
    if (slot < 0)
        return nullptr;
    ActorCovenant* revived = reviveSlot(*this, slot, definition, *parent, *planet);
    if (!revived)
        return nullptr;
    // Unlike in a split, the parent's contacts are not inherited. The boost towards the player's
    // covenant must come after the clearing, which would otherwise erase it, and it applies only
    // when positive.
    revived->clearRelationRecords();
    if (Covenant* own = getPlayerCovenant(); own && boost > 0.0f)
        revived->changeRelationBy(own->covenantIndex, boost, true, nullptr, 8);
    revived->copyPlansFrom(parent);
    // The share depends on the setting alone and not on the number of planets. With a purse of
    // 1001 and a multiplier of 0.25 the product is 250.25, so 251 is handed over.
    const int32_t share = static_cast<int32_t>(
        std::ceil(static_cast<double>(moneyHeldBy(*parent)) * g_gameSettings->subraceStartingGoldMult));
    handOverShare(*parent, *revived, share, -1);
    // The planet loses its owner before it is colonized, so colonizePlanet finds it without a
    // covenant. This path does not go through transferPlanet.
    planet->setCovenantIndex(-1);
    colonizePlanet(planet, revived, true);
    std::string name;
    getCovenantName(name, revived->covenantIndex);
    sendMessage(MessageType::Announcement, makeLocKey("NewRaceX", "%s", name.c_str()), 1, 0, -1, -1);
    return revived;
}

bool Game::splitSubrace(Entity* planet, const std::string& race, Quest* quest, float chance, float boost)
{
    // There are two outcomes. If another living covenant already has the wanted race, the planet
    // simply joins it. Otherwise a new covenant is revived for the race, provided it descends from
    // the owner's. The limit of living covenants is tested first and so holds for both.
    Covenant* owner = planet ? planet->getCovenant() : nullptr;
    if (!owner || owner->eliminated || countSurvivingCovenants(true) >= CovenantBase::MaxCovenants)
        return false;
    const int32_t definition = definitionIndexNamed(race);
    if (definition < 0)
        return false;
    const CovenantDefinition* raceDefinition = g_gameSettings->getCovenantDefinition(definition);
    // These names are read before the planet moves and before its owner can be destroyed, so the
    // messages below tell of the state before the change.
    std::string planetText;
    planetName(planetText, *this, planet);
    std::string ownerName;
    getCovenantName(ownerName, owner->covenantIndex);

    for (Covenant* existing : covenants)
    {
        if (!existing || existing == owner || existing->eliminated || existing->getDefinition() != raceDefinition)
            continue;
        // The first match ends the search: the function returns from inside the loop, so the list
        // is not walked further after the transfer or a destruction. On this path chance and boost
        // play no part, and only the given quest fails.
        transferPlanet(planet, existing);
        std::string existingName;
        getCovenantName(existingName, existing->covenantIndex);
        sendMessage(MessageType::Announcement,
                    makeLocKey("PlanetXLeftYForZ", "%s %s %s", planetText.c_str(), ownerName.c_str(),
                               existingName.c_str()),
                    1, 0, -1, -1);
        if (quest)
            failQuestForPlayers(*quest, true);
        if (owner->countPlanets() == 0)
        {
            owner->makeMainEnemy(existing->covenantIndex);
            owner->destroyIfNoPlanets(0);
        }
        return true;
    }

    // A new covenant may break away only if its database entry inherits from the owner's. A race
    // without that descent can still receive the planet through the loop above, but cannot be
    // founded here.
    const DatabaseEntry* raceEntry = raceDefinition->getEntry();
    if (!raceEntry || !raceEntry->inheritsFrom(owner->getDefinitionEntry()))
        return false;
    const int32_t slot = findReusableCovenantSlot();
    if (slot < 0)
        return false;
    ActorCovenant* revived = reviveSlot(*this, slot, definition, *owner, *planet);
    if (!revived)
        return false;
    // The relations are set up before the boost, because this call clears the revived covenant's
    // records.
    setUpRevivedRelations(*this, *revived, *owner, true);
    if (Covenant* own = getPlayerCovenant(); own && boost > 0.0f)
        revived->changeRelationBy(own->covenantIndex, boost, true, nullptr, 8);
    revived->copyPlansFrom(owner);
    const int32_t share = static_cast<int32_t>(
        std::ceil(static_cast<double>(moneyHeldBy(*owner)) * g_gameSettings->subraceStartingGoldMult));
    handOverShare(*owner, *revived, share, -1);
    transferPlanet(planet, revived);
    int32_t moved = 1;

    // The given quest may itself be among those that end below, so its name is read first.
    const std::string questName = quest && quest->definition ? quest->definition->getEntryName() : std::string();
    // Without a given quest only the one planet moves. With one, other open quests for the same
    // sub-race may pull their planets along. The chance is rolled last in the condition, so random
    // numbers are spent only on quests that match.
    if (quest)
        for (int32_t id = 0; id < getQuestListSize(); ++id)
        {
            Quest* other = getQuest(id);
            if (!other || other->failed || other->completed || !other->definition ||
                !(other->definition->subraceSplitChance > 0.0f) || other->definition->subraceName != race ||
                !g_randomSystem->chance(chance, 0))
                continue;
            // The planet is fetched before the quest is failed, so nothing has to be read from the
            // quest afterwards. A quest whose primary entity is missing or no planet stays open.
            Entity* primary = other->getPrimaryEntity();
            if (!primary || !primary->isPlanet())
                continue;
            failQuestForPlayers(*other, true);
            // A quest about the planet that broke away (the given quest's, often) moves nothing more.
            if (primary->covenantIndex == revived->covenantIndex)
                continue;
            transferPlanet(primary, revived);
            ++moved;
        }

    // All covenants are checked and not just the owner, because the planets of the other quests
    // may have belonged to anyone.
    for (Covenant* covenant : covenants)
        if (covenant && !covenant->eliminated && covenant != revived && covenant->countPlanets() == 0)
        {
            covenant->makeMainEnemy(revived->covenantIndex);
            covenant->destroyIfNoPlanets(0);
        }

    // The most specific text wins. For RaceShadowSubraceZombie the key with the quest's name is
    // tried first, then SubraceSplitRaceShadowSubraceZombie, and the plain SubraceSplit remains
    // when neither exists or there is no localization system.
    std::string key = "SubraceSplit";
    const bool localized = g_localizationSystem != nullptr;
    if (!questName.empty() && localized && g_localizationSystem->hasKey("SubraceSplit" + race + "From" + questName))
        key = "SubraceSplit" + race + "From" + questName;
    else if (localized && g_localizationSystem->hasKey("SubraceSplit" + race))
        key = "SubraceSplit" + race;
    std::string newName;
    getCovenantName(newName, revived->covenantIndex);
    // The text counts the planets beyond the first. Three moved planets give 2 with the ending
    // "s", two give 1 without it, and one gives 0, again with "s", in languages where
    // addsPluralEnding holds.
    const int32_t further = moved - 1;
    const bool plural = localized && g_localizationSystem->addsPluralEnding() && further != 1;
    sendMessage(MessageType::Announcement,
                makeLocKey(key, "%s %s %d %s", ownerName.c_str(), newName.c_str(), further, plural ? "s" : ""), 1, 0,
                -1, -1);
    return true;
}

void Game::givePlanetToKillerRace(Entity* planet, Covenant* owner, Entity* killer)
{
    auto* planetActor = dynamic_cast<Actor*>(planet);
    if (!planetActor || !owner || !killer || countSurvivingCovenants(true) >= CovenantBase::MaxCovenants)
        return;
    // A planet whose population multiplier times its size is not above zero is refused, since no
    // race could live on it.
    const MonsterType* planetType = planetActor->monsterType;
    if (!planetType || !planetType->planetType ||
        !(planetType->planetType->getMaxPopulationMult() * static_cast<float>(planetType->planetSize) > 0.0f))
        return;
    auto* killerActor = dynamic_cast<Actor*>(killer);
    std::string race;
    float chance = 0.0f;
    // The mark goes before the killer's own archetype and makes the fall certain. A killer with
    // neither leaves the race name empty, which definitionIndexNamed turns into -1, so the call
    // ends without effect.
    if (killerActor && NewUndeadMark::isBorneBy(*killerActor))
    {
        race = "RaceShadowSubraceZombie";
        chance = 1.0f;
    }
    else if (killerActor && killerActor->monsterType && killerActor->monsterType->getArchetype())
    {
        race = killerActor->monsterType->getArchetype()->subraceName;
        chance = killerActor->monsterType->getArchetype()->subracePlanetDestroyedChance;
    }
    // The roll decides as long as the owner still has planets. If none are counted, the planet
    // falls even after a failed roll, but a valid race is still needed.
    if (!(g_randomSystem->chance(chance, 0) || owner->countPlanets() == 0))
        return;
    const int32_t definition = definitionIndexNamed(race);
    if (definition < 0)
        return;
    const CovenantDefinition* raceDefinition = g_gameSettings->getCovenantDefinition(definition);

    // A living computer covenant of the race receives the planet. If the owner itself is of that
    // race, nothing changes hands.
    Covenant* target = nullptr;
    for (Covenant* covenant : covenants)
        if (covenant && !covenant->eliminated && covenant->getDefinition() == raceDefinition)
        {
            if (covenant == owner)
                return;
            if (dynamic_cast<ActorCovenant*>(covenant))
                target = covenant;
            break;
        }
    if (!target)
    {
        // The first eliminated covenant in the list is taken. If reviveSlot refuses it, no other
        // is tried and the planet stays as it is.
        Covenant* destroyed = nullptr;
        for (Covenant* covenant : covenants)
            if (covenant && covenant->eliminated)
            {
                destroyed = covenant;
                break;
            }
        ActorCovenant* revived = destroyed ? reviveSlot(*this, destroyed->covenantIndex, definition, *owner, *planet)
                                           : nullptr;
        if (!revived)
            return;
        // Here the other covenants keep their records of this slot, unlike in the two kinds of
        // split above.
        setUpRevivedRelations(*this, *revived, *owner, false);
        revived->copyPlansFrom(owner);
        target = revived;
    }

    // The count is taken before the transfer and the share is one planet's part of the money,
    // rounded up: 1000 over 3 planets gives 334, and over 1 planet all 1000. With no planets
    // counted no money moves, which also avoids a division by zero.
    const int32_t planetsLeft = owner->countPlanets();
    if (planetsLeft > 0)
    {
        const int32_t money = owner->stats.get(CovenantStat::Money);
        const int32_t share = static_cast<int32_t>(std::ceil(static_cast<double>(money) / planetsLeft));
        if (share > 0)
        {
            owner->stats.set(CovenantStat::Money, std::max(0, money - share));
            target->stats.set(CovenantStat::Money, target->stats.get(CovenantStat::Money) + share);
        }
    }
    transferPlanet(planet, target);

    const CovenantDefinition* newDefinition = target->getDefinition();
    // The killer stays as the planet's follower only if the new race recruits monsters, the planet
    // can construct and has no follower yet. Special monsters, those always ready to be sent and
    // those of rarity Unique or above are left out. A killer without a monster type passes the
    // rarity test.
    if (killerActor && newDefinition && newDefinition->CanRecruitMonsters &&
        planetActor->canConstruct() && !planetActor->getFirstFollower() &&
        !killerActor->isSpecialMonster() && !killerActor->alwaysReadyToSend &&
        (!killerActor->monsterType || killerActor->monsterType->getRarity() < MonsterRarity::Unique))
    {
        Sentient::addFollower(-1, killerActor, planetActor);
        killerActor->setCovenantIndex(target->covenantIndex);
    }

    if (owner->countPlanets() == 0)
    {
        owner->makeMainEnemy(target->covenantIndex);
        owner->destroyIfNoPlanets(0);
    }
    // This goes through announceCovenantNews, so it is shown only if player 0's covenant knows the
    // old or the new owner. The owner is still read here after its possible destruction.
    announceCovenantNews(owner, target, nullptr,
                         planetMoveLine(*this, "PlanetXTakenFromYToZ", planet, *owner, *target), 0);
    // War is declared only for an owner that survived the loss.
    if (!owner->eliminated)
        setCovenantRelation(owner->covenantIndex, target->covenantIndex, CovenantTreaty::War, false, nullptr);
}

void Game::overthrowCovenant(Covenant* covenant)
{
    // The covenant keeps its slot and only its definition is exchanged, so neither a free slot nor
    // the limit of covenants matters. This cast is also what makes the static_cast below valid.
    if (!covenant || covenant->eliminated || !dynamic_cast<ActorCovenant*>(covenant))
        return;
    const CovenantDefinition* own = covenant->getDefinition();
    const int32_t rebels = own ? definitionIndexNamed(own->RebelsVersion) : -1;
    if (rebels < 0 || isSurvivingWith(*this, g_gameSettings->getCovenantDefinition(rebels), nullptr))
        return;
    // The old name must be read before the definition changes, or the message would name the
    // rebels twice.
    std::string oldName;
    getCovenantName(oldName, covenant->covenantIndex);
    covenant->setDefinitionIndex(rebels);
    covenant->updateLifestoneStats();
    static_cast<ActorCovenant*>(covenant)->resetRelations();
    if (!covenant->eliminated)
    {
        std::string newName;
        getCovenantName(newName, covenant->covenantIndex);
        sendMessage(MessageType::Announcement, makeLocKey("RaceOverthrow", "%s %s", oldName.c_str(), newName.c_str()),
                    1, 0, -1, -1);
    }
    failQuestsWhere(*this, [](const Quest& quest) { return quest.definition->covenantSplitChance > 0.0f; });
}

void Game::defectPlanet(Entity* planet)
{
    Covenant* owner = planet && planet->isPlanet() ? planet->getCovenant() : nullptr;
    auto* planetActor = dynamic_cast<Actor*>(planet);
    if (!owner || !planetActor)
        return;
    // There is a single draw. If it gives the owner itself, a covenant not run by the computer or
    // one that could have no population on this planet, the defection does not happen and no other
    // covenant is tried.
    Covenant* target =
        pickRandomCovenant(false, nullptr, false, false, false, false, nullptr, false, false, false, false);
    if (!target || target == owner || !dynamic_cast<ActorCovenant*>(target) ||
        !(planetActor->getMaxPopulationFor(target) > 0.0f))
        return;
    transferPlanet(planet, target);
    // The new owner becomes the main enemy even if planets remain, whereas the splits do this only
    // for a covenant that has lost its last one.
    owner->makeMainEnemy(target->covenantIndex);
    owner->destroyIfNoPlanets(0);
    sendMessage(MessageType::Announcement, planetMoveLine(*this, "PlanetXLeftYForZ", planet, *owner, *target), 1, 0,
                -1, -1);
    failQuestsWhere(*this, [](const Quest& quest) { return quest.definition->planetLeavesCovenantChance > 0.0f; });
}

// ---------------------------------------------------------------------------------------------
// Services of the covenants

void Game::transferShips(Sentient* newLeader, Sentient* oldLeader)
{
    if (!newLeader || !oldLeader)
        return;
    // The followers are gathered into a separate list first, because removing them from the old
    // leader while walking its own list would disturb the walk.
    std::vector<Sentient*> followers;
    oldLeader->getFollowers(followers);
    for (Sentient* follower : followers)
    {
        if (follower->shipKind != 3)
            continue;
        // The ship leaves its old leader before it joins the new one, and its home then follows to
        // the new leader's position.
        Sentient::removeFollower(follower, oldLeader);
        Sentient::addFollower(-1, follower, newLeader);
        follower->setHome(newLeader->position);
    }
}

void Game::notifyPlanetKnown(Covenant* covenant, Entity* planet)
{
    if (!covenant || !planet)
        return;
    // The walk goes by index and skips empty places, since a quest may react to the news while the
    // list is being read.
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i])
            quest->onPlanetKnown(covenant, planet);
}

void Game::notifyTechnologyKnown(Covenant* covenant, int32_t technology)
{
    if (!covenant || technology < 0)
        return;
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i])
            quest->onTechnologyKnown(covenant, technology);
}

int32_t Game::actorWorth(const Sentient* actor) const
{
    // The level's part is rounded down: 12.5 per level at level 7 gives 87. A missing GameSystem
    // entry only makes this part zero, and the equipment still counts. The sum is kept in 64 bits
    // and cut to INT32_MAX at the end, so costly equipment cannot overflow the result.
    if (!actor || !g_database)
        return 0;
    const DatabaseEntry* system = g_database->findEntry("GameSystem");
    const float perLevel = system ? system->getFloat("ValueEachPointHullLevel", 0.0f) : 0.0f;
    int64_t worth = static_cast<int64_t>(std::floor(perLevel * static_cast<float>(actor->getStat(CharacterStat::Level))));
    for (int32_t place = 0; place < 35; ++place)
        worth += itemWorth(actor->getInventoryItem(InventoryGroupIndex::Equipment, place));
    return static_cast<int32_t>(std::min<int64_t>(worth, INT32_MAX));
}

int64_t Game::itemWorth(const ItemBase* item)
{
    if (!item)
        return 0;
    // A negative cached value means it has not been worked out yet, so the cost of computing it
    // falls on the first request.
    if (item->cachedValue < 0)
        item->computeValue();
    const float value = item->getPriceFactor() * static_cast<float>(item->cachedValue);
    // Rounding up comes after the multiplication by the stack: factor 1.5, value 5 and 3 pieces
    // give 22.5 and so 23, not three times 8. Items of type 21 are multiplied by their count even
    // when it is 1 or less, while others then count as a single piece.
    const bool stacks = item->stackCount > 1 || item->itemType == 21;
    return static_cast<int64_t>(std::ceil(stacks ? value * static_cast<float>(item->stackCount) : value));
}
