// A computer covenant's people: its leader and weakest member, the recruit attempt, better guards
// bought from the town's guard vendor, its traits, and its members and guards when it falls.
#include "server/covenants/ActorCovenant.h"

#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/CovenantTrait.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Ship missions that keep a ship busy: scout, colonise, the freighters, cruise liner, diplomat
// and guard transfer.
constexpr int32_t CommittedMissions[] = {1, 2, 5, 6, 7, 8, 9, 11};
constexpr int32_t NpcTypeVendorGuard = 9;

// Level first, then experience.
bool isWeaker(const Sentient& a, const Sentient& b)
{
    const int32_t levelA = a.getStat(CharacterStat::Level);
    const int32_t levelB = b.getStat(CharacterStat::Level);
    // Equal level and experience make neither one weaker, so weakestMember keeps the earlier
    // member and an equal candidate does not count as stronger.
    return levelA < levelB || (levelA == levelB && a.getStat(CharacterStat::Xp) < b.getStat(CharacterStat::Xp));
}
}

// ---- Leader and members

Recruit* ActorCovenant::getLeaderRecord() const
{
    for (const auto& member : members)
        if (member && member->leader)
            return member.get();
    return nullptr;
}

// Null has two causes: no member is marked as leader, or the marked record has no Sentient behind
// it at present. Code that needs to know whether a leader is named has to ask getLeaderRecord.
Sentient* ActorCovenant::getLeader() const
{
    const Recruit* record = getLeaderRecord();
    return record ? record->actor.getAs<Sentient>() : nullptr;
}

// The purse is the covenant's own Money stat. Amounts of zero or less are ignored, so this can't
// be used to take money away.
void ActorCovenant::gainMoneyKeptWithoutLeader(int32_t amount, int32_t cap)
{
    if (amount <= 0)
        return;
    if (!keepsMoneyInPurse())
        gainMoney(amount, cap);
    else
        stats.addClamped(CovenantStat::Money, amount, cap);
}

// The one place that decides where money goes, asked anew by the gain, read and spend methods so
// that they agree. The purse serves when settings are absent, when crystals stand in for gold, or
// when the leader has no body.
bool ActorCovenant::keepsMoneyInPurse() const
{
    return !g_gameSettings || g_gameSettings->useCrystalsAsGold || !getLeader();
}

int32_t ActorCovenant::getMoneyKeptWithoutLeader() const
{
    return keepsMoneyInPurse() ? stats.get(CovenantStat::Money) : getMoney();
}

void ActorCovenant::spendMoneyKeptWithoutLeader(int32_t amount, int32_t floor)
{
    if (amount <= 0)
        return;
    if (!keepsMoneyInPurse())
    {
        spendMoney(nullptr, amount, floor);
        return;
    }
    // Subtracts in 64 bits, as the 32-bit difference could overflow, then limits the result before
    // narrowing it. A purse of 100 charged 150 with a floor of 0 ends at 0 and no failure is
    // reported, so the caller must check first that the covenant can pay.
    const int64_t left = static_cast<int64_t>(stats.get(CovenantStat::Money)) - amount;
    stats.set(CovenantStat::Money, static_cast<int32_t>(std::max<int64_t>({left, floor, std::numeric_limits<int32_t>::min()})));
}

// Returns an index into members, or -1 when nobody but the leader has a body. Because the leader
// is passed over, tryRecruit never pushes the leader out to make room.
int32_t ActorCovenant::weakestMember() const
{
    int32_t weakest = -1;
    const Sentient* weakestBody = nullptr;
    for (size_t place = 0; place < members.size(); ++place)
    {
        const Recruit* member = members[place].get();
        const Sentient* body = member && !member->leader ? member->actor.getAs<Sentient>() : nullptr;
        if (body && (!weakestBody || isWeaker(*body, *weakestBody)))
        {
            weakest = static_cast<int32_t>(place);
            weakestBody = body;
        }
    }
    return weakest;
}

// False when there is no one to compare with, so a covenant without a replaceable member turns the
// candidate down.
bool ActorCovenant::isStrongerThanWeakest(const Sentient* actor) const
{
    const int32_t place = weakestMember();
    const Sentient* weakest = place >= 0 ? members[static_cast<size_t>(place)]->actor.getAs<Sentient>() : nullptr;
    return actor && weakest && isWeaker(*weakest, *actor);
}

bool ActorCovenant::isActorCommitted(const Actor* member) const
{
    if (!member)
        return false;
    if (std::find(std::begin(CommittedMissions), std::end(CommittedMissions), member->shipMission) !=
        std::end(CommittedMissions))
        return true;
    // A raid, made or suffered, ties up everyone, whichever actor was asked about; the away mark
    // below concerns this member alone.
    if (raidTarget >= 0 || isBeingRaided(-1))
        return true;
    const Recruit* record = findMemberOfActor(member);
    return record && record->away;
}

// 0 stands for no offer. The flag set in tryRecruit, a quest type and a definition all have to be
// present before the id is given out.
int32_t ActorCovenant::getQuestOfferId() const
{
    return questAdventure && adventureQuest.questType != 0 && adventureQuest.definition ? adventureQuest.questId : 0;
}

void ActorCovenant::tryRecruit(Entity* candidate, bool fromQuest, bool placed)
{
    auto* actor = dynamic_cast<Actor*>(candidate);
    // Zero health means dead only if the actor has a maximum; one whose maximum is still 0 is let
    // through.
    if (!actor || (actor->maxHealth > 0 && actor->health <= 0) || !g_game || !g_gameSettings)
        return;
    const auto joins = [] { return RecruitJoinChance > 0.0f && g_randomSystem && g_randomSystem->chance(RecruitJoinChance, 0); };
    if (fromQuest)
    {
        // The roll is made once per quest candidate and its outcome kept in questAdventure. Later
        // calls with the same actor reuse it; without this, repeated calls would keep rolling
        // until the actor joined.
        if (recruitCandidate.get() != actor)
        {
            recruitCandidate.assign(actor);
            questAdventure = true;
            if (!joins() || (!canRecruit() && !isStrongerThanWeakest(actor)))
                questAdventure = false;
        }
        if (!questAdventure || !adventureQuest.isOpen())
            return;
    }
    else if (!joins())
        return;

    // At the limit a newcomer gets in only by replacing a weaker member. When that fails, a quest
    // candidate also loses the quest flag, while a wandering one leaves it as it was.
    if (countMembers() >= g_gameSettings->maxRecruits)
    {
        const int32_t weakest = weakestMember();
        if (weakest < 0 || !isStrongerThanWeakest(actor))
        {
            questAdventure = fromQuest ? false : questAdventure;
            return;
        }
        removeMember(weakest);
    }
    if (!placed && g_game->addEntity(actor, -1, true) == -1)
        return;
    actor->setCovenantIndex(covenantIndex);
    // A refused add still counts as success if the actor already has a record here, so only a real
    // failure stops the joining.
    if (addMember(actor) < 0 && !findMemberOfActor(actor))
        return;
    // Nothing else names a computer covenant's leader: its first member leads it, so that a
    // covenant starts adventuring and trading through its leader once someone has joined.
    if (!getLeaderRecord())
        if (Recruit* record = findMemberOfActor(actor))
            record->leader = true;
    // A quest's recruit joining is the quest rules' news to tell; a wandering one is announced.
    if (fromQuest)
        g_game->onQuestRecruitJoined(adventureQuest.questId, actor);
    else if (g_gameSettings && !g_gameSettings->sendOnlyChatMessages)
    {
        const int32_t level = actor->getStat(CharacterStat::Level);
        const std::string name = g_game->getDisplayName(actor, false, false);
        const CharacterClass* kind = actor->getCharacterClass();
        const std::string className = kind ? kind->getDisplayName() : std::string();
        g_game->sendMessage(MessageType::Announcement,
                            makeLocKey("RecruitedWanderingRecruit", "%s %s %d %s %s", getName().c_str(), name.c_str(),
                                       level, ordinalSuffix(level).c_str(), className.c_str()),
                            1, 0, -1, -1);
    }
    // Position and home are set to the same spot, so the recruit starts out at home whether it
    // came from a quest, from the wild or was already placed.
    const WorldPosition home = homeSpotFor(actor);
    actor->setPosition(home);
    actor->setHome(home);
}

// ---- Guards

bool ActorCovenant::isGuardUpgrade(int64_t oldValue, int64_t newValue, int64_t sale, int64_t money, int64_t upkeepRoom,
                                   int64_t newUpkeep, float minBoost, float ignoreMinBoostMult)
{
    // Equal worth passes, but the sale and the money together must cover the price and the upkeep
    // must fit. The next test refuses small steps: with a sale of 100, a minimum boost of 1.5 and
    // a multiplier of 10, a guard worth 120 falls short of 150 and is bought only with at least
    // 1200 in money.
    if (newValue < oldValue || sale + money < newValue || upkeepRoom < newUpkeep)
        return false;
    // A small step up only for a covenant rich enough not to care.
    return !(static_cast<float>(newValue) < static_cast<float>(sale) * minBoost &&
             ignoreMinBoostMult * static_cast<float>(newValue) > static_cast<float>(money));
}

void ActorCovenant::changeGuards()
{
    if (guardChangeTimer.active && !guardChangeTimer.isExpired())
        return;
    // Restarted before the checks, so an attempt that comes to nothing also waits out the full
    // interval.
    guardChangeTimer.start();
    const CovenantDefinition* d = getDefinition();
    const GameSettings* settings = g_gameSettings;
    if (!d || !settings || !g_game || getTradeIncome() < 0)
        return;
    auto* vendor = dynamic_cast<Vendor*>(g_game->getTownNpcOfType(NpcTypeVendorGuard));
    const Sentient* leader = getLeader();
    if (!vendor || vendor->health <= 0 || !leader)
        return;
    // The new guard item belongs to this method until addItem takes it, so the refusal below has
    // to delete it.
    Item* fresh = vendor->createMonsterItem(leader->getStat(CharacterStat::Level));
    if (!fresh)
        return;
    const int32_t place = cheapestGuardPlace();
    ItemBase* old = inventory->getItem(InventoryGroupIndex::House, place);
    const int64_t o = Game::itemWorth(old);
    const int64_t value = Game::itemWorth(fresh);
    // What the old guard brings: a worth of 800 at a settings share of 0.25 and a SellPercent of
    // 0.5 gives 100.
    const int64_t sale =
        static_cast<int64_t>(std::floor(settings->sellPercent(static_cast<int32_t>(o)) * static_cast<float>(o) * d->SellPercent));
    const int64_t money = stats.get(CovenantStat::Money);
    const int32_t oldUpkeep = old ? old->getCrystalCostPerTaxPeriod() : 0;
    // The old guard's upkeep ends with it and so counts as room: an upkeep of 5 and an income of 3
    // allow a new one costing up to 8.
    if (!isGuardUpgrade(o, value, sale, money, oldUpkeep + getTradeIncome(), fresh->getCrystalCostPerTaxPeriod(),
                        d->MinGuardBoost, d->IgnoreMinGuardBoostMult))
    {
        delete fresh;
        return;
    }
    if (old)
    {
        // The sale has to be credited before the price is taken, because the purchase may depend
        // on it. With 50 in the purse, a sale of 100 and a price of 120, this order leaves 30; the
        // other would stop at the floor of 0 and end at 100.
        stats.add(CovenantStat::Money, static_cast<int32_t>(sale));
        removeGuard(place);
        inventory->deleteItemAt(InventoryGroupIndex::House, place);
    }
    stats.subtractClamped(CovenantStat::Money, static_cast<int32_t>(value), 0);
    inventory->addItem(InventoryGroupIndex::House, place, fresh, 0, true);
    // Spawned only once its item lies in the house place, which by then has lost both the old
    // guard and the old item.
    spawnGuard(fresh, place);
    updateLifestoneStats();
}

// ---- Traits

void ActorCovenant::chooseTraits()
{
    traits.clear();
    const CovenantDefinition* d = getDefinition();
    if (!d || !g_gameSettings)
        return;
    // Traits named by the definition go in first, without a conflict check and even beyond
    // NumTraits; the draw only fills what is left. The list holds pointers to the settings'
    // records, not copies.
    for (const std::string& name : d->Trait)
        if (const CovenantTrait* trait = g_gameSettings->findCovenantTrait(name))
            traits.push_back(trait);
    const auto& all = g_gameSettings->covenantTraits().records();
    const int32_t count = static_cast<int32_t>(all.size());
    // Draws stop once every trait has been tried: there may be fewer that fit than it wants.
    std::vector<bool> tried(all.size(), false);
    int32_t untried = count;
    while (static_cast<int32_t>(traits.size()) < d->NumTraits && untried > 0 && g_randomSystem)
    {
        const int32_t pick = g_randomSystem->randomInt(count, 0);
        // Only a first draw lowers the count; drawing the same trait again just costs another
        // turn. A trait refused for a conflict stays refused, since the list only grows.
        if (!tried[static_cast<size_t>(pick)])
        {
            tried[static_cast<size_t>(pick)] = true;
            --untried;
        }
        const CovenantTrait* trait = all[static_cast<size_t>(pick)].get();
        if (std::find(traits.begin(), traits.end(), trait) == traits.end() && !CovenantTrait::conflictsWithAny(traits, *trait))
            traits.push_back(trait);
    }
}

// ---- When it falls

void ActorCovenant::killMembers()
{
    // Only sets health to 0: the records, the guards' items and their places are left as they are.
    // removeMembers takes the bodies away.
    for (const auto& member : members)
        if (Actor* actor = member ? member->actor.getAs<Actor>() : nullptr)
            actor->health = 0;
    for (int32_t place = 0; place < GuardPlaces; ++place)
        if (Actor* guard = guardAt(place))
            guard->health = 0;
}

void ActorCovenant::removeMembers()
{
    for (const auto& member : members)
        if (Actor* actor = member ? member->actor.getAs<Actor>() : nullptr)
            actor->fadeRemove(5.0f);
    for (int32_t place = 0; place < GuardPlaces; ++place)
    {
        // The guard goes before the item it came from, the same order as in changeGuards. Places
        // run from 0 to GuardPlaces - 1, and the items are deleted along with the guards.
        removeGuard(place);
        inventory->deleteItemAt(InventoryGroupIndex::House, place);
    }
}

// ---- The adventure quest's copies

void ActorCovenant::dropCopiesOfQuest(int32_t questId)
{
    if (!g_game || questId < 0)
        return;
    // Each computer covenant holds its own copy of the quest, so every one with this id is
    // cleared; covenants of other kinds fail the cast and are skipped.
    for (Covenant* covenant : g_game->getCovenants())
        if (auto* computer = dynamic_cast<ActorCovenant*>(covenant); computer && computer->adventureQuest.questId == questId)
            computer->adventureQuest.clear();
}
