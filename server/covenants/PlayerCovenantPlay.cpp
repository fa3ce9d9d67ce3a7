// The player's side at play: its tick (a raid's arrival, the mirror of the player's NPC partner),
// what it answers for its player (level, money holder, stash, the items it is given), its crew
// (kicked out, sent home, kept across a new world) and where its player arrives at its base.
#include "server/covenants/PlayerCovenant.h"

#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/SettingsEnumerations.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cstdint>

namespace
{
// A raid begins when the player comes this close to the raided covenant's home.
constexpr float RaidArrivalDistance = 300.0f;
constexpr float WarSoundRange = 100.0f;
constexpr int32_t HomeSpotRings = 5;

// A position of 0x00030002 gives group 2 here and place 3 from playHigh16.
int32_t playLow16(int32_t position)
{
    return position & 0xFFFF;
}
// The shift is done on the unsigned value so that a negative position brings no sign bits down
// with it: -1 gives 65535, not -1.
int32_t playHigh16(int32_t position)
{
    return static_cast<int32_t>((static_cast<uint32_t>(position) >> 16) & 0xFFFFu);
}

// A town NPC the player has with it that the side counts as its partner: one of no covenant,
// alive, not a foe, and none of those the quests rescue, deliver to or escort; one that gives
// quests only when it is for hire.
bool isPartnerNpc(const Player& player, const Actor* npc)
{
    if (!npc || npc->covenantIndex != -1 || npc->isDead() || !npc->isNpc() || player.canAttack(npc))
        return false;
    const MonsterArchetype* archetype = npc->archetype;
    // Without an archetype there are no quest flags to test, so the checks above are enough to
    // accept the NPC.
    if (!archetype)
        return true;
    if (archetype->canBeRescued || archetype->canReceiveDelivery || archetype->canBeEscorted)
        return false;
    return !archetype->givesQuests || archetype->npcType == NpcType::Recruit;
}
}

// Resolves the stored reference on each call. The result is null when the side has no player at
// the moment, and callers here test for that.
Player* PlayerCovenant::getPlayer() const
{
    return player.getAs<Player>();
}

// The player's own level stat wins. The stored level serves only while there is no player to ask.
int32_t PlayerCovenant::getLevel() const
{
    const Player* leader = getPlayer();
    return leader ? leader->getStat(CharacterStat::Level) : level;
}

Sentient* PlayerCovenant::getLeader() const
{
    return getPlayer();
}

void PlayerCovenant::update(float dt)
{
    Covenant::update(dt);
    Player* leader = getPlayer();
    // raidTarget alone means a raid is marked. raidArrived stays false until the player first
    // comes within the distance, so the war and the raid start once and not on each tick spent
    // near the lifestone.
    if (raidTarget != -1 && !raidArrived && leader && g_game)
    {
        const Covenant* target = g_game->getCovenant(raidTarget);
        if (target && positionDistance(target->lifestonePosition, leader->position) < RaidArrivalDistance)
        {
            g_game->setCovenantRelation(covenantIndex, raidTarget, CovenantTreaty::War, true, nullptr);
            g_game->startRaid(covenantIndex, raidTarget);
            raidArrived = true;
        }
    }
    // The mirror is emptied on each tick and filled again only if the present partner still passes
    // the test, so an NPC that died, left or turned hostile drops out by itself. The true argument
    // makes attachNpc stop after linking. Otherwise the NPC would take the record's covenant
    // index, while isPartnerNpc accepts only an index of -1.
    partnerRecord->attachNpc(nullptr, true);
    if (leader)
        if (auto* partner = dynamic_cast<Actor*>(leader->getNpcPartner()); isPartnerNpc(*leader, partner))
            partnerRecord->attachNpc(partner, true);
    updateAutoOffers(dt);
}

// ---------------------------------------------------------------------------------------------
// Counting and items

void PlayerCovenant::recountPeople()
{
    // The base count has to run first, because the leader's share is added to the People value it
    // leaves behind.
    Covenant::recountPeople();
    if (const Player* leader = getPlayer())
    {
        const double people = stats.get(CovenantStat::People) +
                              memberPeople(leader->getStat(CharacterStat::Level), leader->getStat(CharacterStat::Xp),
                                           leader->getStat(CharacterStat::XpNeeded));
        // The sum is held as a double and capped at the largest int32_t, because converting a
        // larger double to that type is undefined.
        stats.set(CovenantStat::People, static_cast<int32_t>(std::min(people, 2147483647.0)));
    }
}

void PlayerCovenant::recountItems()
{
    Covenant::recountItems();
    if (const Player* leader = getPlayer())
    {
        const int64_t items = stats.get(CovenantStat::Items) + equipmentWorth(leader, nullptr);
        // Capped before narrowing, so a very rich player shows INT32_MAX instead of a wrapped,
        // negative worth.
        stats.set(CovenantStat::Items, static_cast<int32_t>(std::min<int64_t>(items, INT32_MAX)));
    }
}

// The stash of a trade is the player's own inventory: the group in the low half of the position,
// the place in the high half.
Item* PlayerCovenant::getStashItem(int32_t position) const
{
    const Player* leader = getPlayer();
    return leader ? dynamic_cast<Item*>(leader->getInventoryItem(playLow16(position), playHigh16(position))) : nullptr;
}

// Takes the item out of the inventory and hands it to the caller, who must store or delete it. A
// given owner goes before the side's own player. An entry that is not an Item stays where it is,
// and null is returned.
Item* PlayerCovenant::removeStashItem(int32_t position, Player* owner)
{
    Player* from = owner ? owner : getPlayer();
    InventoryBase* items = from ? from->getInventory() : nullptr;
    if (!items)
        return nullptr;
    auto* item = dynamic_cast<Item*>(items->getItem(playLow16(position), playHigh16(position)));
    if (item)
        items->removeItem(playHigh16(position), playLow16(position));
    return item;
}

// Takes over the item: on return it has been received, lies on the ground or has been deleted, so
// the caller must not use its pointer again without knowing which.
void PlayerCovenant::storeItem(Item* item, Player* owner)
{
    Player* to = owner ? owner : getPlayer();
    if (!item)
        return;
    // With nobody to receive it the item would have no owner left, so it ends here.
    if (!to)
    {
        delete item;
        return;
    }
    const WorldPosition at = to->position;
    // A result of 1 from receiveItem leaves the item to this method, which tries the ground at the
    // player's position. It is deleted only when that fails too.
    if (to->receiveItem(item, 2, true) == 1 && !ItemGround::dropItem(at, false, item, false, false, false))
        delete item;
}

void PlayerCovenant::onWarDeclared(Covenant* /*attacker*/, bool /*isAttacker*/)
{
    if (g_game)
        g_game->playSoundForAllPlayers("Sounds/declaredWar.snd", WarSoundRange, 1.0f);
}

// Each player the Game lists gets the credit, whichever covenant fell and whoever brought it down.
// Without a Game the list stays empty and nothing is counted.
void PlayerCovenant::onCovenantDestroyed(Covenant* /*destroyed*/)
{
    std::vector<Player*> everyone;
    if (g_game)
        g_game->collectPlayers(everyone);
    for (Player* each : everyone)
        if (each)
            each->addFunStat(CharacterFunStat::CovenantsDestroyed, 1);
}

// Two inventories answer here: the House group is read from the player's own inventory, the other
// groups from the covenant's. The same split is kept in deleteInventoryItem, and the two must stay
// in step.
ItemBase* PlayerCovenant::getInventoryItem(int32_t group, int32_t place) const
{
    if (group == InventoryGroupIndex::House)
    {
        const Player* leader = getPlayer();
        const InventoryBase* items = leader ? leader->getInventory() : nullptr;
        return items ? items->getItem(group, place) : nullptr;
    }
    if (!inventory || place < 0 || place >= inventory->getGroupSize(group))
        return nullptr;
    return inventory->getItem(group, place);
}

// An empty or out-of-range place is passed over, so a caller may run through a whole range of
// places without looking first.
void PlayerCovenant::deleteInventoryItem(int32_t group, int32_t place)
{
    InventoryBase* items = inventory.get();
    if (group == InventoryGroupIndex::House)
    {
        const Player* leader = getPlayer();
        items = leader ? leader->getInventory() : nullptr;
    }
    if (items && place >= 0 && place < items->getGroupSize(group) && items->getItem(group, place))
        items->deleteItemAt(group, place);
}

// ---------------------------------------------------------------------------------------------
// The crew

Actor* PlayerCovenant::getMemberActor(int32_t index, bool allow) const
{
    // A place in the list can be null, since kickOut empties it without closing the gap.
    if (!allow || index < 0 || index >= static_cast<int32_t>(members.size()) || !members[static_cast<size_t>(index)])
        return nullptr;
    return members[static_cast<size_t>(index)]->actor.getAs<Actor>();
}

void PlayerCovenant::kickOut(int32_t index, Player* by)
{
    if (!by || index < 0 || index >= static_cast<int32_t>(members.size()) || !members[static_cast<size_t>(index)])
        return;
    std::unique_ptr<Recruit>& record = members[static_cast<size_t>(index)];
    if (Actor* npc = record->actor.getAs<Actor>())
    {
        // The equipment is dropped while the actor is still there and before withdrawNpc copies
        // its items into the record.
        npc->dropAllEquipment();
        Sentient::removeFollower(npc, by);
        // withdrawNpc posts the actor's deletion and clears the link, so the record's destructor
        // then finds no actor and posts no second one.
        if (Recruit* found = findMemberOfActor(npc))
            found->withdrawNpc();
    }
    // Only the record goes, not its place in the list. Member indexes are used in commands, and
    // erasing the entry would shift those behind it: after kicking out 1, member 2 is still 2.
    record.reset();
}

void PlayerCovenant::sendMemberHome(Actor* npc)
{
    if (!npc || !findMemberOfActor(npc))
        return;
    const WorldPosition home = positionNearLifestone(npc);
    npc->warp(home, 1);
    // Home is read back from the actor after the warp instead of reusing the spot that was asked
    // for.
    npc->setHome(npc->position);
}

// Falls back in steps: a free spot by the lifestone, then the Game's start position, then a
// default position.
WorldPosition PlayerCovenant::positionNearLifestone(const Entity* entity) const
{
    if (const Entity* stone = lifestone.getAs<Entity>())
        return findSpotNear(stone->position, entity);
    if (g_game)
        return g_game->getStartPosition();
    return WorldPosition();
}

// Unlike the lifestone search this has no substitute place: zone -1 tells the caller that there is
// no gate.
WorldPosition PlayerCovenant::positionNearCovenantGate(const Entity* entity) const
{
    if (const Entity* gate = covenantGate.getAs<Entity>())
        return findSpotNear(gate->position, entity);
    WorldPosition none;
    none.zone = -1;
    return none;
}

WorldPosition PlayerCovenant::findSpotNear(const WorldPosition& centre, const Entity* entity) const
{
    WorldPosition spot = centre;
    // A failed search may have written to spot, so it is set back. The centre itself is the answer
    // when no free place is found or there is no Game.
    if (g_game && !g_game->findFreeSpot(centre, spot, HomeSpotRings, entity, false, false, false, 0))
        spot = centre;
    return spot;
}

// ---------------------------------------------------------------------------------------------
// A new world

void PlayerCovenant::storeMemberActors()
{
    // A record without an actor keeps what it stored last, because storeFromNpc ignores null.
    // rebuildForNewWorld later makes the actors from these records.
    for (const auto& record : members)
        if (record)
            record->storeFromNpc(record->actor.getAs<Actor>());
}

// The home base must stand before the crew is placed, since positionNearLifestone looks for the
// new stone.
void PlayerCovenant::rebuildForNewWorld()
{
    reset();
    removeHomeBase();
    createHomeBase();
    for (const auto& record : members)
        if (record)
        {
            // Set before createNpc, which passes this index on to the actor through attachNpc.
            record->covenantIndex = covenantIndex;
            Actor* npc = record->createNpc(this, true);
            // placeNpc deletes the actor if the Game refuses it, so npc must not be used after
            // this call.
            record->placeNpc(positionNearLifestone(npc));
        }
    resetForNewWorld();
}

void PlayerCovenant::resetForNewWorld()
{
    stats.set(CovenantStat::Money, 0);
    for (int32_t stat : {CovenantStat::InfluenceAdventure, CovenantStat::InfluenceCompetition,
                         CovenantStat::InfluenceWorld, CovenantStat::InfluenceTransferred})
        stats.set(stat, 0);
    updateLifestoneStats();
    recount();
    // Filled up only after updateLifestoneStats and the recount, so that the maximum read here is
    // the one that holds after them.
    setLifestoneHealth(getLifestoneMaxHealth());
    // For the House group this clears places in the player's own inventory, not in the covenant's.
    for (int32_t place = 0; place < GuardPlaces; ++place)
        deleteInventoryItem(InventoryGroupIndex::House, place);
    removeAllGuards();
}
