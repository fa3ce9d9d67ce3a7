// ActorCovenant's technology: research toward one target at a time, technologies learned from
// research or items, the covenant level they raise, the current technology of each research base
// and how it equips, upgrades and repairs the covenant's ships.
#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/Hull.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"

#include <algorithm>
#include <cmath>

namespace
{
// A null definition counts as level 0, so callers can compare levels without testing for null
// first: a covenant without any beam technology compares with beam at 0.
int32_t itemLevelOf(const DatabaseEntry* definition)
{
    return definition ? definition->getInt("ItemLevel") : 0;
}

// An entry counts as derived from itself, so a base is also matched by its own entry. Null on
// either side gives false, which lets the loops over researchTechs run across its null places
// without a test of their own.
bool derivesFrom(const DatabaseEntry* definition, const DatabaseEntry* base)
{
    return definition && base && (definition == base || definition->inheritsFrom(base));
}

DatabaseEntry* researchFindEntry(const std::string& name)
{
    // An empty name gives null without a lookup. levelUp leaves empty names behind in
    // researchedTechs, and the loops over that list depend on this to pass over them.
    return g_database && !name.empty() ? g_database->findEntry(name) : nullptr;
}

// The definition of an item of the base made for the level; the item itself is thrown away.
const DatabaseEntry* definitionOfNewItem(const DatabaseEntry* base, int32_t level)
{
    // Null comes back when the spawn system or the base is null, or when no item could be made, so
    // callers must accept null.
    if (!g_spawnSystem || !base)
        return nullptr;
    Item* item = g_spawnSystem->createItem(const_cast<DatabaseEntry*>(base), level, ItemRarity::Normal);
    // The definition has to be read before the item is deleted. What leaves the function is the
    // pointer to the database entry, not anything owned by the item.
    const DatabaseEntry* definition = item ? item->getEntry() : nullptr;
    delete item;
    return definition;
}

// The lowest unresearched item of the base above the level, with its price; none: null.
const DatabaseEntry* nextUnresearched(const ActorCovenant& covenant, const DatabaseEntry* base, int32_t& price)
{
    // On this way out the price keeps the value it came in with, which is why both callers set it
    // to 0 beforehand.
    if (!g_spawnSystem || !base)
        return nullptr;
    // Only names still in researchedTechs are excluded. Technologies at or below the covenant's
    // level were emptied out by levelUp, but they need no exclusion because the search starts at
    // level + 1.
    std::vector<const DatabaseEntry*> excluded;
    for (const std::string& name : covenant.researchedTechs)
        if (const DatabaseEntry* entry = researchFindEntry(name))
            excluded.push_back(entry);
    Item* item = g_spawnSystem->createNextItem(const_cast<DatabaseEntry*>(base), covenant.level + 1, excluded);
    const DatabaseEntry* definition = item ? item->getEntry() : nullptr;
    // The price belongs to the made item and not to its definition, so it must be taken before the
    // delete.
    price = item ? item->getPrice(true) : 0;
    delete item;
    return definition;
}

// The row number links this table to the bases and current arrays of upgradeFleetEquipment. The
// weapon rows have to stay first and WeaponBaseCount must follow their number, because that
// function matches rows below it by another rule than the rest.
const char* const upgradeBases[] = {"BaseWeaponBeam", "BaseWeaponBallistics", "BaseWeaponMissile", "BaseEngine",
                                    "BasePowerPlant", "BaseArmor",            "BaseShield",        "BaseComputer",
                                    "BaseStructure",  "BaseJammer"};
constexpr int32_t WeaponBaseCount = 3; // the first rows test the definition's own Base only
} // namespace

// ---- Current technology

const DatabaseEntry* ActorCovenant::bestKnownTech(const DatabaseEntry* base) const
{
    const DatabaseEntry* best = nullptr;
    for (const std::string& name : researchedTechs)
    {
        const DatabaseEntry* tech = researchFindEntry(name);
        // The comparison is strict, so of two technologies at the same level the one earlier in
        // the list stays.
        if (derivesFrom(tech, base) && (!best || itemLevelOf(tech) > itemLevelOf(best)))
            best = tech;
    }
    if (best)
        return best;
    // With nothing learnt for the base, a covenant still has ordinary equipment of its own level.
    // This holds only for a base that stands itself in researchTechs; for another one the answer
    // is null.
    if (std::find(researchTechs.begin(), researchTechs.end(), base) != researchTechs.end())
        return definitionOfNewItem(base, level);
    return nullptr;
}

// Fills the cache with one place per research base in the same order, null where the base has no
// technology. It is const because the questions that fill the cache on first use are const too. An
// empty cache means "not worked out yet": loadResearchBases and clearResearchedTechs empty it for
// that reason.
void ActorCovenant::rebuildCurrentTech() const
{
    currentTech.clear();
    for (const DatabaseEntry* base : researchTechs)
        currentTech.push_back(bestKnownTech(base));
}

// Searches the cached technologies rather than the learnt names, so technologies whose names
// levelUp has emptied are still found. The first match in the order of the research bases wins,
// even if a later place holds a higher level.
const DatabaseEntry* ActorCovenant::getCurrentTech(const DatabaseEntry* base)
{
    if (currentTech.empty())
        rebuildCurrentTech();
    for (const DatabaseEntry* tech : currentTech)
        if (derivesFrom(tech, base))
            return tech;
    return nullptr;
}

const DatabaseEntry* ActorCovenant::getCurrentTech(const std::string& baseName)
{
    return getCurrentTech(researchFindEntry(baseName));
}

// The place is the same as in researchTechs. Null can mean a place out of range or a base without
// a technology, and the caller cannot tell the two apart.
const DatabaseEntry* ActorCovenant::getResearchTech(int32_t place) const
{
    if (currentTech.empty())
        rebuildCurrentTech();
    return place >= 0 && place < static_cast<int32_t>(currentTech.size()) ? currentTech[static_cast<size_t>(place)]
                                                                          : nullptr;
}

// If a definition derives from several research bases, the first in the definition's order is
// taken, so that order decides which place an item belongs to.
const DatabaseEntry* ActorCovenant::researchBaseOf(const DatabaseEntry* definition) const
{
    for (const DatabaseEntry* base : researchTechs)
        if (derivesFrom(definition, base))
            return base;
    return nullptr;
}

void ActorCovenant::updateCurrentTech(const DatabaseEntry* definition)
{
    const DatabaseEntry* base = researchBaseOf(definition);
    if (!base)
        return;
    // This call may fill the cache from researchedTechs, which can already hold the new
    // technology. In that case old is at the same level and the next test ends the method with
    // nothing to replace.
    const DatabaseEntry* old = getCurrentTech(base);
    // The cache moves only upwards: a technology at the same or a lower level does not displace
    // the present one. A base with a null place stays null as well.
    if (!old || itemLevelOf(old) >= itemLevelOf(definition))
        return;
    // The replacement goes by value over the entire cache, so if two research bases share the same
    // old technology both places change together.
    std::replace(currentTech.begin(), currentTech.end(), old, definition);
}

// Picks the weapon base with the highest current technology and draws among equals. With beam 5,
// ballistics 5 and missile 3 the top is 5, so beam and ballistics get half the chance each. A
// covenant with no weapon technology has three zeros, which is a draw between all three.
std::string ActorCovenant::preferredWeaponBase()
{
    const int32_t beam = itemLevelOf(getCurrentTech("BaseWeaponBeam"));
    const int32_t ballistics = itemLevelOf(getCurrentTech("BaseWeaponBallistics"));
    const int32_t missile = itemLevelOf(getCurrentTech("BaseWeaponMissile"));
    const int32_t top = std::max({beam, ballistics, missile});
    const bool b = beam == top;
    const bool c = ballistics == top;
    const bool m = missile == top;
    // Without a random system each draw fails, so a tie falls to the last name of its line:
    // missile if it takes part, otherwise ballistics.
    auto draw = [](float p) { return g_randomSystem && g_randomSystem->chance(p, 0); };
    // The tie of three must be tested first, since the tests for two would be true for it as well.
    // The second draw splits what the first leaves: 0.67 times 0.5 is about 0.335, so the three
    // chances are nearly equal.
    if (b && c && m)
        return draw(0.33f) ? "BaseWeaponBeam" : draw(0.5f) ? "BaseWeaponBallistics" : "BaseWeaponMissile";
    if (b && m)
        return draw(0.5f) ? "BaseWeaponBeam" : "BaseWeaponMissile";
    if (c && m)
        return draw(0.5f) ? "BaseWeaponBallistics" : "BaseWeaponMissile";
    if (b && c)
        return draw(0.5f) ? "BaseWeaponBeam" : "BaseWeaponBallistics";
    return b ? "BaseWeaponBeam" : c ? "BaseWeaponBallistics" : "BaseWeaponMissile";
}

// Fits the ship with current technology by the default items named in the hull's entry. The hull
// says which kind of item belongs in a place and the covenant's research says which one is used,
// so the same hull comes out stronger as the covenant learns.
void ActorCovenant::equipShipFromHull(const Hull* hull, Actor* ship)
{
    if (!hull || !hull->getEntry() || !ship || !g_gameSettings)
        return;
    const CovenantDefinition* d = getDefinition();
    // Every attribute at the settings' maximum while equipping, so that any item fits.
    std::array<int32_t, 6> saved{};
    for (int32_t i = 0; i < 6; ++i)
    {
        // The base value is saved before both it and the stat six places further on are raised.
        // Only the six base values are restored from this array at the end.
        saved[static_cast<size_t>(i)] = ship->getStat(CharacterStat::BaseStrength + i);
        const int32_t top = g_gameSettings->maxBaseAttribute[static_cast<size_t>(i)];
        ship->setStat(CharacterStat::BaseStrength + i, top);
        ship->setStat(CharacterStat::BaseStrength + 6 + i, top);
    }
    // The passes go through the heavy places first, then medium, then light. equipNewItem is told
    // the technology but not the place, so the order of these calls is all that this method fixes.
    for (const int32_t category : {ItemSlotType::Heavy, ItemSlotType::Medium, ItemSlotType::Light})
        for (int32_t place = 0; place < EquipedLocation::Count; ++place)
        {
            if (slotTypeOfEquipedLocation(place) != category || !hull->hasEquipSlot(place))
                continue;
            std::string name = hull->getEntry()->getString(std::string("DefaultItem") + equipedLocationNames[place]);
            if (name.empty())
                continue;
            if (name == "BaseWeapon")
                name = preferredWeaponBase();
            else if (name == "BaseCrew" && d && d->Crew)
                name = d->Crew->name();
            if (const DatabaseEntry* tech = getCurrentTech(researchFindEntry(name)))
                ship->equipNewItem(tech);
        }
    // The ship's own attributes go back before updateStats, so that its stats are not worked out
    // from the raised base values.
    for (int32_t i = 0; i < 6; ++i)
        ship->setStat(CharacterStat::BaseStrength + i, saved[static_cast<size_t>(i)]);
    ship->updateStats(false);
}

// Repairs the planet's followers with its first consumable and pays in the planet's minerals. A
// planet that is null or no Vendor gives a null vendor in the cast and ends the method at the
// first test.
void ActorCovenant::repairFleet(Actor* planet)
{
    auto* vendor = dynamic_cast<Vendor*>(planet);
    const ItemBase* repair = vendor ? vendor->firstConsumable() : nullptr;
    if (!repair || !repair->getEntry() || !g_gameSettings || g_gameSettings->raceShipCreditsCostMult <= 0.0f)
        return;
    // Turns the price in credits into minerals, rounded up. With a mineral multiplier of 2, a
    // price of 100 and a credit multiplier of 50 this is 2 * 100 / 50 = 4 minerals. The test above
    // keeps the divisor above zero.
    const auto cost = static_cast<int32_t>(std::ceil(g_gameSettings->raceShipMineralCostMult *
                                                     static_cast<float>(repair->getPrice(true)) /
                                                     g_gameSettings->raceShipCreditsCostMult));
    std::vector<Sentient*> followers;
    planet->getFollowers(followers);
    for (Sentient* ship : followers)
    {
        // The cost is the same for all ships, so once the planet cannot pay for one it cannot pay
        // for those after it, and the loop may end here.
        if (planet->getStat(CharacterStat::Minerals) < cost)
            return;
        const bool damaged = ship->health < ship->maxHealth ||
                             ship->getStat(CharacterStat::ArmorPlating) < ship->getStat(CharacterStat::MaxArmorPlating);
        // Ships that are whole or under attack are passed over before anything is paid, so they
        // use up no minerals.
        if (!damaged || ship->isUnderAttack(false, false, true, 300.0f, false))
            continue;
        planet->setStat(CharacterStat::Minerals, std::max(0, planet->getStat(CharacterStat::Minerals) - cost));
        const std::string effect = repair->getEntry()->getString("StatusEffect");
        ship->addStatusEffectByName(effect, ship, repair->itemLevel, 0);
    }
}

// Exchanges followers' equipment for the current technology of the same base where that is of a
// higher level, one place at a time, as long as the planet's minerals last. Ships earlier in the
// follower list are served first.
void ActorCovenant::upgradeFleetEquipment(Actor* planet)
{
    if (!planet || !g_gameSettings || g_gameSettings->raceShipCreditsCostMult <= 0.0f || !g_spawnSystem)
        return;
    // Bases and current technologies are looked up once, since they are the same for every ship
    // and do not change in the loops below.
    std::array<const DatabaseEntry*, std::size(upgradeBases)> bases{};
    std::array<const DatabaseEntry*, std::size(upgradeBases)> current{};
    for (size_t i = 0; i < bases.size(); ++i)
    {
        bases[i] = researchFindEntry(upgradeBases[i]);
        current[i] = getCurrentTech(bases[i]);
    }
    std::vector<Sentient*> followers;
    planet->getFollowers(followers);
    for (Sentient* ship : followers)
    {
        if (ship->isStarbase() || !ship->getInventory())
            continue;
        bool changed = false;
        for (int32_t place = 0; place < EquipedLocation::Count; ++place)
        {
            ItemBase* item = ship->getInventoryItem(InventoryGroupIndex::Equipment, place);
            const DatabaseEntry* definition = item ? item->getEntry() : nullptr;
            if (!definition)
                continue;
            // Stays at -1 when the item belongs to none of the bases, and the item is then left as
            // it is.
            int32_t row = -1;
            for (size_t i = 0; i < bases.size() && row < 0; ++i)
            {
                const bool own = static_cast<int32_t>(i) < WeaponBaseCount ? definition->base() == bases[i]
                                                                           : derivesFrom(definition, bases[i]);
                // The null test on the base matters for the weapon rows: a definition without a
                // base would otherwise equal a base that was not found.
                if (bases[i] && own)
                    row = static_cast<int32_t>(i);
            }
            const DatabaseEntry* better = row >= 0 ? current[static_cast<size_t>(row)] : nullptr;
            // Equal levels are left alone, so a ship already at the covenant's technology costs
            // nothing when the method runs again.
            if (!better || itemLevelOf(better) <= itemLevelOf(definition))
                continue;
            // The new item has to exist before its cost is known, because the price is asked of
            // the item after its modifiers are applied. Until addItem takes it, this loop owns it
            // and must delete it on the way out.
            auto* fresh = new Item();
            fresh->setEntry(const_cast<DatabaseEntry*>(better));
            fresh->applyMagicModifiers();
            fresh->validate();
            const auto cost = static_cast<int32_t>(std::ceil(g_gameSettings->raceShipMineralCostMult *
                                                             static_cast<float>(fresh->getPrice(true)) /
                                                             g_gameSettings->raceShipCreditsCostMult));
            if (planet->getStat(CharacterStat::Minerals) < cost)
            {
                delete fresh;
                // Prices differ between items, so a piece that is too dear does not end the
                // search: a cheaper one further on may still be paid for. repairFleet, with its
                // single price, stops instead.
                continue;
            }
            planet->setStat(CharacterStat::Minerals, std::max(0, planet->getStat(CharacterStat::Minerals) - cost));
            // The old item leaves the place before the new one enters it. From here on the item
            // pointer must not be used.
            ship->getInventory()->deleteItemAt(InventoryGroupIndex::Equipment, place);
            ship->getInventory()->addItem(InventoryGroupIndex::Equipment, place, fresh, 0, true);
            // The stats are worked out once after all places, not after each exchange, and not at
            // all for a ship that kept its equipment.
            changed = true;
        }
        if (changed)
            ship->updateStats(false);
    }
}

// ---- Research

void ActorCovenant::loadResearchBases()
{
    researchTechs.clear();
    // The cache runs parallel to researchTechs. If it were kept, getCurrentTech and
    // getResearchTech would go on answering for the former bases.
    currentTech.clear();
    if (const CovenantDefinition* d = getDefinition())
        for (const std::string& name : d->ResearchTechName)
            researchTechs.push_back(researchFindEntry(name)); // null kept: the priorities run parallel
}

// Compares by name in the list as it stands. A technology whose name levelUp has emptied counts as
// not researched, so wantsTechItem also tests the level to refuse it.
bool ActorCovenant::isResearched(const DatabaseEntry* definition) const
{
    return definition && std::find(researchedTechs.begin(), researchedTechs.end(), definition->name()) !=
                             researchedTechs.end();
}

// Looks for the next unresearched technology of each base and takes the one with the lowest score,
// item level divided by priority. Level 4 at priority 2 scores 2 and beats level 3 at priority 1,
// which scores 3. Equal scores keep the earlier base. At the highest level the method leaves
// before touching the present target.
void ActorCovenant::chooseResearchTarget()
{
    const CovenantDefinition* d = getDefinition();
    if (!d || !g_gameSettings || level == g_gameSettings->maxLevel)
        return;
    researchScore = 0.0f;
    researchTarget = nullptr;
    for (size_t i = 0; i < researchTechs.size(); ++i)
    {
        const float priority = i < d->ResearchTechPriorityMult.size() ? d->ResearchTechPriorityMult[i] : 0.0f;
        // A base whose priority is zero, or that has no priority in the list, is not researched.
        // The test also keeps the division below from dividing by zero.
        if (priority <= 0.0f)
            continue;
        int32_t price = 0;
        const DatabaseEntry* candidate = nextUnresearched(*this, researchTechs[i], price);
        if (!candidate)
            continue;
        // A technology whose knowledge a player holds (a technology quest) comes before any other.
        const float score = g_game && g_game->isTechnologyQuestHeld(candidate)
                                ? 0.0f
                                : static_cast<float>(itemLevelOf(candidate)) / priority;
        if (!researchTarget || score < researchScore)
        {
            researchTarget = candidate;
            // The cost is fixed when the target is chosen and kept beside it: a price of 250 at a
            // multiplier of 0.5 gives 125 points. updateResearch and takeTechItem both rely on
            // this value belonging to researchTarget.
            researchCost = static_cast<int32_t>(std::ceil(static_cast<float>(price) * g_gameSettings->researchCreditsToTechMult));
            researchScore = score;
        }
    }
}

// Chooses on demand, so it is enough for others to set researchTarget to null to have a new one
// picked. When nothing can be researched, the search is made again at each call.
const DatabaseEntry* ActorCovenant::getResearchTarget()
{
    if (!researchTarget)
        chooseResearchTarget();
    return researchTarget;
}

// Turns money above a cap into technology points, then tries for the target once the points cover
// its cost. The target is fetched first, because researchCost is only set together with it.
void ActorCovenant::updateResearch(float /*dt*/)
{
    const CovenantDefinition* d = getDefinition();
    if (!d || !g_gameSettings || !g_randomSystem)
        return;
    // The cap on money holds with or without a target: a covenant at the highest level, or one
    // with nothing left to research, otherwise piles up money without end and buys fleets with it.
    const bool researching = getResearchTarget() != nullptr;
    if (g_gameSettings->techWorthMult > 0.0f)
    {
        // The same drops per level that giveStartingPossessions uses for the starting money, here
        // multiplied by TooMuchMoneyMult. With 2 per level, a base of 10, level 5 and an average
        // of 100, perLevel is 20 and the sum 2000; a multiplier of 1.5 makes the cap 3000.
        const float perLevel = d->StartMoneyDropsPerLevel * static_cast<float>(level) + d->StartMoneyDropsBase;
        const auto cap = static_cast<int64_t>(std::ceil(
            d->TooMuchMoneyMult * std::floor(g_gameSettings->averageMoneyForLevel(level) * perLevel)));
        // The money is the leader's unless crystals are gold (none without a leader). A covenant
        // without a leader keeps its money in its own purse, which also pays its ships: the cap
        // lies below the price of an escort, so it does not hold there.
        Sentient* leader = g_gameSettings->useCrystalsAsGold ? nullptr : getLeader();
        const int64_t money = g_gameSettings->useCrystalsAsGold ? stats.get(CovenantStat::Money)
                              : leader                          ? leader->getStat(CharacterStat::Money)
                                                                : 0;
        // A cap of zero or less means no cap here, not that all money is taken.
        if (cap > 0 && money > cap)
        {
            // With a cap of 3000, money of 3500 leaves a surplus of 500, worth about 50 points at
            // a techWorthMult of 10. If leader is null at this point, crystals are gold: otherwise
            // the money would have been read as 0 and could not exceed the cap.
            const int64_t surplus = money - cap;
            // Without a target (at the highest level) the points pile up: they stop at the
            // stat's largest value instead of wrapping round to a negative one.
            stats.addClamped(CovenantStat::Technology,
                             g_randomSystem->roundRandomly(static_cast<float>(surplus) / g_gameSettings->techWorthMult),
                             -1);
            // The surplus leaves the money it was read from.
            if (leader)
                leader->setStat(CharacterStat::Money, static_cast<int32_t>(cap));
            else
                stats.set(CovenantStat::Money, static_cast<int32_t>(std::max<int64_t>(0, money - surplus)));
        }
    }
    if (!researching || stats.get(CovenantStat::Technology) < researchCost)
        return;
    // Success spends the cost inside takeTechItem. Failure takes part of it, rounded up, and keeps
    // the target: a cost of 80 at a loss multiplier of 0.25 loses 20 points, and the next try
    // comes as soon as the points cover 80 again.
    if (g_randomSystem->chance(g_gameSettings->researchSuccessChance, 0))
        takeTechItem(researchTarget);
    else
        stats.set(CovenantStat::Technology,
                  std::max(0, stats.get(CovenantStat::Technology) -
                                  static_cast<int32_t>(std::ceil(static_cast<float>(researchCost) *
                                                                 g_gameSettings->researchFailureLossMult))));
}

// Accepts a technology strictly above the covenant's level whose name is not in the list yet. An
// eliminated covenant takes none.
bool ActorCovenant::wantsTechItem(const DatabaseEntry* technology) const
{
    if (eliminated || !technology || !technology->getBool("CanBeUsedForTech"))
        return false;
    return level < itemLevelOf(technology) && !isResearched(technology);
}

// Learns a technology from research or from an item by the same steps. It returns false with
// nothing changed if the covenant does not want it.
bool ActorCovenant::takeTechItem(const DatabaseEntry* technology)
{
    if (!wantsTechItem(technology))
        return false;
    // An item of the very technology being researched also ends that research and spends its
    // points, as far as there are any. The cost must be deducted before another target is chosen,
    // since that overwrites researchCost. Setting researchTarget to null does not disturb
    // technology, which is a separate copy of the pointer.
    if (technology == researchTarget)
    {
        stats.set(CovenantStat::Technology, std::max(0, stats.get(CovenantStat::Technology) - researchCost));
        researchTarget = nullptr;
    }
    // Reuses a place emptied by levelUp, so the list does not grow with each technology learnt
    // over a long game.
    auto empty = std::find(researchedTechs.begin(), researchedTechs.end(), std::string());
    if (empty != researchedTechs.end())
        *empty = technology->name();
    else
        researchedTechs.push_back(technology->name());
    ++activity.researched;
    // At level 4, with the next unresearched technologies at 5 and 6, the covenant stays. Once the
    // one at 5 is learnt and that base goes on at 7, it rises to 5 and is then held by the one at
    // 6. The loop below needs the settings, as their highest level is what bounds it.
    if (canLevelUp())
        levelUp(false);
    // A covenant that learnt ahead also takes at once every further level it has learnt all of:
    // one level a technology left it below what it knew, with nothing left to research and so
    // never to rise again.
    while (g_gameSettings && level < g_gameSettings->maxLevel && canLevelUp())
        levelUp(false);
    if (g_game)
        g_game->notifyTechnologyKnown(this, technology->id());
    // Comes after the levelling, which may already have emptied the technology's name in the list.
    // For that reason the definition is passed on directly.
    updateCurrentTech(technology);
    return true;
}

// Draws among the names still held, so technologies emptied by levelUp do not come up. Null if
// none is left.
const DatabaseEntry* ActorCovenant::pickRandomTechItem() const
{
    std::vector<const DatabaseEntry*> known;
    for (const std::string& name : researchedTechs)
        if (const DatabaseEntry* entry = researchFindEntry(name))
            known.push_back(entry);
    if (known.empty() || !g_randomSystem)
        return nullptr;
    return known[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(known.size()), 0))];
}

// Gives a definition and not an item, in spite of the name. Half the time it is a technology the
// covenant has learnt; otherwise, or when none is held, one made at the covenant's level from a
// random research base. A null base drawn from the list gives null.
const DatabaseEntry* ActorCovenant::createItemFromDefinition() const
{
    if (!g_randomSystem)
        return nullptr;
    const bool fromKnown = g_randomSystem->randomFloat(1.0f, 0) < 0.5f;
    if (fromKnown)
        if (const DatabaseEntry* known = pickRandomTechItem())
            return known;
    if (researchTechs.empty())
        return nullptr;
    const DatabaseEntry* base =
        researchTechs[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(researchTechs.size()), 0))];
    return definitionOfNewItem(base, level);
}

int32_t ActorCovenant::clearResearchedTechs()
{
    stats.set(CovenantStat::Technology, 0);
    // Counted before the list is cleared, and without the emptied places, so the result is the
    // number of technologies still ahead of the level.
    const auto count = static_cast<int32_t>(
        std::count_if(researchedTechs.begin(), researchedTechs.end(), [](const std::string& n) { return !n.empty(); }));
    researchedTechs.clear();
    // With the cache emptied, the next question rebuilds it from no learnt names, and the covenant
    // falls back to equipment of its bare level.
    currentTech.clear();
    return count;
}

// The covenant may rise when no base still has an unresearched technology at the next level or
// below. A base with nothing left does not stand in the way, nor does a null base, so a covenant
// without any research bases may rise as well.
bool ActorCovenant::canLevelUp() const
{
    if (g_gameSettings && level >= g_gameSettings->maxLevel)
        return false;
    for (const DatabaseEntry* base : researchTechs)
    {
        int32_t price = 0;
        const DatabaseEntry* next = nextUnresearched(*this, base, price);
        if (next && itemLevelOf(next) <= level + 1)
            return false;
    }
    return true;
}

// Raises the level by one without asking canLevelUp; only the highest level stops it, so the
// caller must have made that test if it matters.
void ActorCovenant::levelUp(bool silent)
{
    const int32_t newLevel = level + 1;
    if (g_gameSettings && newLevel > g_gameSettings->maxLevel)
        return;
    level = newLevel;
    if (!silent && g_game)
        g_game->announceCovenantNews(this, nullptr, nullptr,
                                     makeLocKey("CovenantLevelUp", "%s %d", getName().c_str(), newLevel), 0);
    // Names at or below the new level are emptied in place: going from 4 to 5 drops those of
    // levels up to 5 and keeps one of 6. The list keeps its length, and takeTechItem fills the
    // gaps.
    for (std::string& name : researchedTechs)
        if (const DatabaseEntry* tech = researchFindEntry(name); tech && itemLevelOf(tech) <= newLevel)
            name.clear();
    // The current technology keeps what was learnt: a dropped place no longer counts as research
    // to come, but the ships are still equipped with it.
}

// Adds up how far the learnt technologies lie above the covenant's level. At level 5 with
// technologies of 6 and 8 this is 1 + 3 = 4.
int32_t ActorCovenant::researchedLevelSum() const
{
    int32_t sum = 0;
    for (const std::string& name : researchedTechs)
        if (const DatabaseEntry* tech = researchFindEntry(name))
            sum += itemLevelOf(tech) - level;
    return sum;
}

// Counts every research base at the covenant's level plus what has been learnt beyond it. Ten
// bases at level 5 with a sum of 4 give 10 * (50 + 4) = 540.
void ActorCovenant::recountLifeStoneFallback()
{
    stats.set(CovenantStat::LifeStone,
              10 * (static_cast<int32_t>(researchTechs.size()) * level + researchedLevelSum()));
}
