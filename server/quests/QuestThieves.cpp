// Thieves, robbers and ship losses: a Thief quest's thief robs shops, vanishes, turns up at
// another shop and finally gets away; robbers take money from their surroundings; a planet loses
// a ship. The event step decides by chance when each happens.
#include "server/quests/Quest.h"

#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "model/MoneyText.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "world/WorldServices.h"

#include <cmath>
#include <vector>

namespace
{
// Whether the vendor has anything a thief can carry off: an item in a random stock place.
bool hasStealableStock(const Vendor& vendor)
{
    // A stock place of another kind, or a random place that is empty, does not count. The first
    // hit ends the search.
    for (int32_t place = 0; place < Vendor::StockPlaces; ++place)
        if (vendor.getPlaceKind(place) == VendorPlaceKind::RandomStock && vendor.stockItem(place))
            return true;
    return false;
}
}

// A slot qualifies when it holds a vendor who is alive, is not caught up in a Kidnapping or
// Petrify quest and has random stock left. placeThief asks this for each town slot in turn.
bool Quest::pickThiefSlot(int32_t slot) const
{
    const Game* g = game();
    const auto* vendor = g ? dynamic_cast<const Vendor*>(g->getTownNpc(slot)) : nullptr;
    // A vendor whose maximum health is 0 or less has no health to lose and passes whatever its
    // health says. One with a maximum of 50 needs at least 1 point left.
    if (!vendor || !(vendor->getMaxHealth() <= 0 || vendor->getHealth() >= 1))
        return false;
    if (g->findQuestForNpc(vendor, QuestType::Kidnapping, -1) || g->findQuestForNpc(vendor, QuestType::Petrify, -1))
        return false;
    return hasStealableStock(*vendor);
}

// Returns true when the thief has got away and thiefWins has closed the quest, so the caller must
// not go on working with it. False covers both a thief who now stands at a shop and one who stays
// hidden.
bool Quest::placeThief(bool giveUp)
{
    Game* g = game();
    Entity* thief = primaryEntity.getAs<Entity>();
    if (!g || !thief || !g_randomSystem)
        return false;
    std::vector<int32_t> candidates;
    for (int32_t slot = 0; slot < g->getTownNpcCount(); ++slot)
        if (pickThiefSlot(slot))
            candidates.push_back(slot);
    if (candidates.empty())
    {
        if (!giveUp)
        {
            // No shop has anything to take, but the thief does not give up yet. The quest stays
            // open with the thief hidden, so a later call can look again.
            thiefHidden = true;
            return false;
        }
        thiefWins();
        return true;
    }
    const int32_t n = static_cast<int32_t>(candidates.size());
    // With 4 candidates a draw of 0.6 gives 2.4 and so index 2. The clamp below catches a product
    // that comes out as n itself, which would read past the end of the list.
    int32_t index = static_cast<int32_t>(std::floor(g_randomSystem->nextFloat(0) * static_cast<float>(n)));
    if (index >= n)
        index = n - 1;
    // thiefSteals reads this index to find its vendor, so it must name the shop at which the thief
    // is standing.
    townNpcIndex = candidates[static_cast<size_t>(index)];
    const WorldPosition position =
        g_worldServices ? g_worldServices->getNpcPosition(townNpcIndex) : WorldPosition();
    thief->warp(position, 1);
    // The thief turns to the shopkeeper only where the settings permit an instant turn. The test
    // against the thief itself keeps it from facing its own position.
    if (const Actor* npc = g->getTownNpc(townNpcIndex);
        npc && npc != thief && g_gameSettings && g_gameSettings->canEverChangeDirectionInstantly)
        thief->faceTowards(npc->position, false);
    thiefHidden = false;
    return false;
}

// Robs the vendor at townNpcIndex, the shop chosen by placeThief. The slot is looked up again and
// must still hold a vendor, otherwise nothing is stolen.
void Quest::thiefSteals()
{
    Game* g = game();
    auto* vendor = g ? dynamic_cast<Vendor*>(g->getTownNpc(townNpcIndex)) : nullptr;
    if (!primaryEntity.getAs<Entity>() || !vendor || !definition || !g_randomSystem)
        return;
    // This is the number of attempts. The message, the running total and the vendor's mood all
    // follow the number of items really taken.
    const int32_t n = g_randomSystem->randomIntRange(definition->minItemsStolen, definition->maxItemsStolen);
    // The goods go as the vendor's sell-off takes them: each attempt removes one item.
    int32_t value = 0;
    const int32_t taken = vendor->sellOffRandomStock(n, value);
    // An empty haul or one without value passes in silence: no message, no count and no change of
    // mood.
    if (taken < 1 || value < 1)
        return;
    announce(makeLocKey("QuestThiefItemsStolen", "%d %s %s %s", taken, pluralEnding(taken).c_str(),
                        formatMoney(value, false).c_str(), g->getDisplayName(vendor, false, true).c_str()));
    // The total runs over all thefts of this quest, and thiefWins reports it at the end.
    success += taken;
    // The change applies per item: a setting of -2 with 3 items taken gives -6.
    vendor->changeHappiness(definition->specificHappinessChange * static_cast<float>(taken));
}

void Quest::thiefDisappears()
{
    Game* g = game();
    Entity* thief = primaryEntity.getAs<Entity>();
    if (!thief || !g || !definition)
        return;
    // The effect has to come before the move, because it is shown at the place the thief is
    // leaving.
    g->spawnTemporaryModel(definition->effectModelName, thief->position, 5.0f, nullptr);
    // The thief is not deleted but parked at the default position. primaryEntity still refers to
    // it, so placeThief can warp the same thief to the next shop.
    thief->setPosition(WorldPosition());
    announce(makeLocKey("QuestThiefDisappeared"));
    thiefHidden = true;
}

void Quest::thiefWins()
{
    Game* g = game();
    fail(false, 0);
    // The reason is set after the call to fail, so it stands whatever fail itself stores.
    failReason = EnemyObjective;
    removeQuestNpcs(false);
    announce(makeLocKey("QuestThiefWins", "%d %s", success, pluralEnding(success).c_str()));
    if (g)
    {
        // The number is copied first because the calls below can drop this quest, after which its
        // own fields could no longer be read.
        const int32_t id = questId;
        g->closeQuestForPlayers(id);
        g->removeQuestIfUnheld(id);
    }
}

void Quest::robNearby()
{
    Game* g = game();
    if (!g)
        return;
    // One call makes at most one robbery, not one per robber: the first victim with something to
    // take ends the whole search through the returns below.
    for (const SafePointer& place : questEntities)
    {
        auto* robber = place.getAs<Actor>();
        if (!robber)
            continue;
        std::vector<Entity*> found;
        g->findEntities(robber, 100.0f, EntityQueryFlags::Alive | EntityQueryFlags::Enemies, robber->position, false,
                        found);
        for (Entity* entity : found)
        {
            auto* victim = dynamic_cast<Actor*>(entity);
            // Creatures without a generated name are passed over, and so are entities that are not
            // actors.
            if (!victim || victim->generatedName.empty())
                continue;
            // Money the victim carries is taken whole. This comes before the planet case, so a
            // planet with money of its own loses that and its covenant is spared.
            if (const int32_t money = victim->getStat(CharacterStat::Money); money > 0)
            {
                robber->setStat(CharacterStat::Money, robber->getStat(CharacterStat::Money) + money);
                victim->setStat(CharacterStat::Money, 0);
                return;
            }
            Covenant* covenant = victim->isPlanet() ? victim->getCovenant() : nullptr;
            if (!covenant)
                continue;
            // The population goes in as thousands: 2500 inhabitants count as 2.5.
            const float production =
                victim->getMoneyProduction(static_cast<float>(victim->getStat(CharacterStat::Population)) / 1000.0f, true);
            int32_t amount = static_cast<int32_t>(std::ceil(production));
            // The robber cannot take more than the covenant owns: a production of 12.3 is rounded
            // up to 13, but with 5 in the treasury the amount is 5.
            amount = std::min(amount, covenant->stats.get(CovenantStat::Money));
            if (amount != 0)
            {
                robber->setStat(CharacterStat::Money, robber->getStat(CharacterStat::Money) + amount);
                // The qualified name calls the CovenantBase version directly, past any override in
                // a derived class.
                covenant->CovenantBase::addMoney(-amount);
            }
            return;
        }
    }
}

void Quest::destroyPlanetShip(Entity* planet)
{
    Game* g = game();
    auto* owner = dynamic_cast<Sentient*>(planet);
    if (!g || !owner || !planet->isPlanet() || !g_randomSystem)
        return;
    std::vector<Sentient*> followers;
    owner->getFollowers(followers);
    if (followers.empty())
        return;
    // There is a single draw. If it falls on a follower that is itself a planet, no ship is lost
    // this time and no other is drawn.
    Sentient* ship = followers[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(followers.size())))];
    if (!ship || ship->isPlanet())
        return;
    // The loss consists of setting the health to 0; the ship is not taken out of the world here.
    ship->health = 0;
    if (const std::string& text = definition->texts[QuestText::EventText]; !text.empty())
        announce(makeLocKey(text, "%s %s", g->getDisplayName(planet, false, true).c_str(),
                            g->getDisplayName(ship, false, true).c_str()));
}
