// A computer covenant's adventures: between raids its leader, sometimes with one companion, goes
// out to the levels of the sector. Nobody watches them there, so every few minutes a simulated
// battle against a monster of the level decides whether they win experience, loot and now and
// then a chest. Town attacks and sieges announced as quests call the members home instead.
#include "server/covenants/ActorCovenant.h"

#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/CombatSystem.h"
#include "server/game/Game.h"
#include "server/objects/Chest.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"
#include "world/World.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr const char* TeleportEffect = "Models/Effects/teleport.mdl";
constexpr float TeleportEffectSeconds = 5.0f;
// The rarities whose finds a covenant announces: Set, Unique, Artifact and Legendary.
constexpr int32_t FirstAnnouncedRarity = ItemRarity::Set;

// Gives null both for a missing record and for a record whose actor does not resolve to a
// Sentient, so callers need only one check before touching the body.
Sentient* bodyOf(const Recruit* member)
{
    return member ? member->actor.getAs<Sentient>() : nullptr;
}

void showTeleport(const WorldPosition& where)
{
    // A negative zone means the position lies in no level, so there is nowhere to show the effect.
    if (g_game && where.zone >= 0)
        g_game->spawnTemporaryModel(TeleportEffect, where, TeleportEffectSeconds, nullptr);
}

// A member that currently has a target: a living one in its own level. A target left behind in
// another level (a recruit that came home from town, a member teleported home from its adventure)
// is no fight that keeps the covenant at home: nothing there would ever clear it.
bool isFightingNow(const Sentient& member)
{
    // A target whose maximum health is 0 still counts as a fight; only one that has health and has
    // lost it all is treated as dead.
    const Entity* target = member.getTarget();
    return target && target->position.zone == member.position.zone &&
           !(target->getMaxHealth() > 0 && target->getHealth() <= 0);
}

// Town attacks, sieges and the cooldown: every member is at the starting level and the party
// forms there.
void gatherAtHome(ActorCovenant& covenant, int32_t state)
{
    covenant.adventureState = state;
    for (const auto& member : covenant.members)
        if (member)
            covenant.setMemberLevel(*member, 0);
    // The levels must be set before this call. formParty keeps any level of 0 or more and only
    // picks a new one for a negative level, so the leader is teleported within level 0 instead of
    // being sent out.
    covenant.formParty();
}
}

void ActorCovenant::teleportWithEffect(Sentient* actor, const WorldPosition& target)
{
    // A target in no level is refused as a whole: the actor stays where it is and no effect is
    // shown.
    if (!actor || target.zone < 0)
        return;
    // The effect is shown twice, so this call has to read the position before the warp changes it;
    // the second call then marks the arrival.
    showTeleport(actor->position);
    actor->warp(target, 0);
    showTeleport(actor->position);
}

// ---------------------------------------------------------------------------------------------
// Member levels

void ActorCovenant::setMemberLevel(Recruit& member, int32_t levelIndex)
{
    // The covenant index is written first, so that the record already names its owner when
    // setAdventureLevel runs.
    member.covenantIndex = covenantIndex;
    member.setAdventureLevel(levelIndex);
}

void ActorCovenant::assignMemberLevel(Recruit& member)
{
    // A level of about its own monster level; none fits: it stays at home.
    member.covenantIndex = covenantIndex;
    // Clearing the level first means a search that finds nothing leaves -1, which formParty and
    // followAdventureQuest read as "no level assigned yet".
    member.levelIndex = -1;
    member.moveToLevelNear(0);
}

void ActorCovenant::onRecruitAdventureLevel(int32_t level, Sentient* member)
{
    flagVisited(level, member);
}

// Marks a level as visited and rewards the first visit only. The list grows on demand: index 5 on
// a shorter list resizes it to 6 entries, with the new ones unvisited.
void ActorCovenant::flagVisited(int32_t levelIndex, Sentient* actor)
{
    if (levelIndex < 0)
        return;
    if (static_cast<size_t>(levelIndex) >= visitedZones.size())
        visitedZones.resize(static_cast<size_t>(levelIndex) + 1, false);
    if (visitedZones[static_cast<size_t>(levelIndex)])
        return;
    // The flag is set before the reward and regardless of it, so a first visit without an actor
    // uses up the discovery experience for that level. Level 0 is marked but gives none.
    visitedZones[static_cast<size_t>(levelIndex)] = true;
    if (levelIndex != 0 && actor && g_worldServices)
        actor->awardExperience(g_worldServices->getLevelMonsterLevel(levelIndex), ExperienceKind::LevelDiscovery, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// The machine

int32_t ActorCovenant::chooseAdventureType()
{
    // Until the timer runs out the previous answer is returned unchanged, so a quest or raid that
    // starts in between is noticed only at the next choice. simulateBattles therefore checks for a
    // town attack itself.
    if (adventureTypeTimer.active && adventureTypeTimer.remaining > 0.0f)
        return adventureType;
    const CovenantDefinition* d = getDefinition();
    const float base = d ? d->AdventureTypeTime * (isOnAlert() ? d->AlertAdventureTypeTimeMult : 1.0f) : 0.0f;
    // The interval varies by a tenth either way, so a base of 100 gives 90 to 110. Without a
    // definition the base is 0.
    adventureTypeTimer.minTime = 0.9f * base;
    adventureTypeTimer.maxTime = 1.1f * base;
    adventureTypeTimer.start();

    const Sentient* leader = getLeader();
    // The order sets the priority: a raid beats a town attack, which beats a siege, which beats
    // adventuring. The results are 0 for none of these activities, 1 for an adventure, 2 for a
    // town attack and 3 for a siege.
    if (isRaiding() || isBeingRaided(-1))
        adventureType = 0;
    else if (g_game && g_game->isQuestTypeActive(QuestType::TownAttack))
        adventureType = 2;
    else if (g_game && g_game->isQuestTypeActive(QuestType::Siege))
        adventureType = 3;
    else
    {
        adventureType = 1;
        for (const auto& member : members)
        {
            const Sentient* body = bodyOf(member.get());
            // Any member's fight keeps the covenant from adventuring, except the leader's own
            // while a partner covenant is set.
            if (body && (body != leader || adventurePartner < 0) && isFightingNow(*body))
            {
                adventureType = 0;
                break;
            }
        }
    }
    return adventureType;
}

// Advances the state machine by one step. An adventure runs Idle, Adventuring, Returned, Cooldown
// and back to Idle; town attack and siege are entered from Idle, Returned or Cooldown and end in
// Returned. A running adventure interrupted by a town attack thus first ends, and a later step
// gathers the members. While a raid target is set, nothing here moves, timers included.
void ActorCovenant::runAdventures(float /*dt*/)
{
    if (raidTarget >= 0)
        return;
    const int32_t type = chooseAdventureType();
    // endAdventure gives members that were away a new level, but the loop then clears the level of
    // every member, so that the next party picks afresh instead of staying on level 0.
    const auto endAndComeHome = [&] {
        endAdventure(true);
        for (const auto& member : members)
            if (member)
                member->levelIndex = -1;
    };
    switch (adventureState)
    {
    case Idle:
    case Returned:
        // Back home, the next adventure waits for the cooldown.
        if (type == 1 && adventureState == Idle)
            startAdventure();
        else if (type == 1)
            startCooldown();
        else if (type == 2)
            goToTownAttack();
        else if (type == 3)
            goToSiege();
        break;
    case TownAttack:
        if (type != 2)
            endAndComeHome();
        break;
    case Siege:
        if (type != 3)
            endAndComeHome();
        break;
    case Adventuring:
        // The end of the adventure is tested before the battle, so when both timers have expired
        // no last round is fought. Following the quest comes last and runs only on steps without a
        // battle.
        if (type != 1 || adventureTimer.isExpired())
            endAdventure(true);
        else if (battleTimer.isExpired())
            simulateBattles();
        else if (questAdventure)
            followAdventureQuest();
        break;
    case Cooldown:
        if (type == 2)
            goToTownAttack();
        else if (type == 3)
            goToSiege();
        else if (adventureCooldownTimer.isExpired())
            adventureState = Idle;
        break;
    case SharedAdventure:
        if (type != 1)
            stopAdventuringWith(this);
        break;
    default:
        adventureState = Idle;
        break;
    }
}

void ActorCovenant::followAdventureQuest()
{
    if (!adventureQuest.isOpen())
        return;
    // A quest that leads to no level of the world sends nobody anywhere.
    const int32_t level = adventureQuest.getFirstTargetLevel();
    if (level < 0)
        return;
    const int32_t monsterLevel = g_worldServices ? g_worldServices->getLevelMonsterLevel(level) : 1;
    for (const auto& member : members)
    {
        if (!member || !member->away)
            continue;
        if (member->levelIndex < 0)
            assignMemberLevel(*member);
        const int32_t own = member->levelIndex;
        // Members already there or in a level with weaker monsters than the quest's stay put. With
        // a quest level of 10, a member in a level of 8 remains and one in a level of 12 is moved.
        // The first test also stops a leader who has arrived from being teleported again on each
        // step.
        if (own == level || (g_worldServices ? g_worldServices->getLevelMonsterLevel(own) : 1) < monsterLevel)
            continue;
        setMemberLevel(*member, level);
        if (member->leader && g_worldServices)
            teleportWithEffect(bodyOf(member.get()), g_worldServices->randomPositionInLevel(level));
    }
}

void ActorCovenant::startAdventure()
{
    // Both timers must run before the state becomes Adventuring, because that state ends on one
    // and fights on the other.
    battleTimer.start();
    adventureTimer.start();
    adventureCooldownTimer.active = false;
    adventureState = Adventuring;
    formParty();
}

void ActorCovenant::goToTownAttack()
{
    gatherAtHome(*this, TownAttack);
}

void ActorCovenant::goToSiege()
{
    gatherAtHome(*this, Siege);
}

void ActorCovenant::startCooldown()
{
    gatherAtHome(*this, Cooldown);
    if (const Actor* npc = g_game ? g_game->pickRandomTownNpc() : nullptr; npc && g_game->isAvailableTownNpc(npc))
    {
        adventureTarget = npc->position;
        adventureTargetSet = true;
    }
    // endAdventure has normally started this timer already; starting it again here would lengthen
    // the wait.
    if (!adventureCooldownTimer.active)
        adventureCooldownTimer.start();
}

// Ends any kind of outing and leaves the state at Returned. With resetLevels the members that were
// away are given a new level for next time; without it they keep the one they had. Members without
// a body are skipped entirely, including their away flag.
void ActorCovenant::endAdventure(bool resetLevels)
{
    adventureCooldownTimer.start();
    battleTimer.active = false;
    adventureTimer.active = false;
    adventureState = Returned;
    adventureTargetSet = false;
    for (const auto& member : members)
    {
        Sentient* body = bodyOf(member.get());
        if (!body)
            continue;
        if (member->away)
        {
            teleportWithEffect(body, lifestonePosition);
            member->away = false;
            if (resetLevels)
                assignMemberLevel(*member);
        }
        // Done for every member with a body, away or not, so no follower link outlives the party.
        body->setLeader(nullptr);
    }
}

// Builds a new party from scratch: all away flags and leader links are cleared, the leader is sent
// to its level, and at most one companion joins. Without a leader record the covenant is left with
// nobody away.
void ActorCovenant::formParty()
{
    std::vector<Recruit*> records;
    for (const auto& member : members)
        if (member)
            records.push_back(member.get());
    const auto n = static_cast<int32_t>(records.size());
    if (n == 0)
        return;
    const float draw = g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
    // Draws a party size from 1 to n. With 4 members a draw of 0.1 gives 1 and the leader goes
    // alone, while 0.3 gives 2 and a companion is sought. Larger sizes still bring just one
    // companion, so the leader goes alone about once in n times. The min keeps a draw of exactly 1
    // within range.
    const int32_t k = std::min(static_cast<int32_t>(draw * static_cast<float>(n)) + 1, n);
    for (Recruit* member : records)
    {
        member->away = false;
        if (Sentient* body = bodyOf(member))
            body->setLeader(nullptr);
    }
    Recruit* leader = getLeaderRecord();
    if (!leader)
        return;
    leader->away = true;
    if (leader->levelIndex < 0)
        assignMemberLevel(*leader);
    if (leader->levelIndex >= 0 && g_worldServices)
        teleportWithEffect(bodyOf(leader), g_worldServices->randomPositionInLevel(leader->levelIndex));
    if (k < 2)
        return;
    // The weakest member goes along: the lowest level, then the least experience.
    Recruit* companion = nullptr;
    for (Recruit* member : records)
    {
        // The leader was marked away above, so this test also keeps it from being chosen as its
        // own companion.
        if (member->away || !bodyOf(member))
            continue;
        if (!companion || member->getLevel() < companion->getLevel() ||
            (member->getLevel() == companion->getLevel() &&
             member->getStat(CharacterStat::Xp) < companion->getStat(CharacterStat::Xp)))
            companion = member;
    }
    if (!companion)
        return;
    companion->away = true;
    // The companion takes over the leader's level even if that is still negative, so both records
    // agree.
    setMemberLevel(*companion, leader->levelIndex);
    if (Sentient* body = bodyOf(companion); body && bodyOf(leader))
        Sentient::addFollower(-1, body, bodyOf(leader));
}

// ---------------------------------------------------------------------------------------------
// Simulated battles

void ActorCovenant::simulateBattles()
{
    // Asked directly because the adventure type may still be an older answer. The levels are kept,
    // and the return skips restarting the battle timer that endAdventure has just switched off.
    if (g_game && g_game->isQuestTypeActive(QuestType::TownAttack))
    {
        endAdventure(false);
        return;
    }
    const CovenantDefinition* d = getDefinition();
    for (const auto& member : members)
    {
        Sentient* body = bodyOf(member.get());
        if (!member || !member->away || !body)
            continue;
        const int32_t level = member->levelIndex;
        // A member in a level the players keep loaded fights for real.
        if (level >= 1 && g_worldServices && g_worldServices->isLevelLoaded(level) && body->position.zone == level)
            continue;
        // False means the opponent joined the covenant, which ends this member's turn. A lost
        // fight, or one that could not be held, returns true and still allows the quest and chest
        // rolls below.
        if (!simulateFight(member.get()) || !d || !g_randomSystem || !g_worldServices)
            continue;
        const int32_t monsterLevel = g_worldServices->getLevelMonsterLevel(level);
        if (g_randomSystem->nextFloat(0) < d->QuestChancePerBattle)
            body->awardExperience(monsterLevel, ExperienceKind::Quest,
                                  g_randomSystem->randomFloatRange(d->QuestXpMultMin, d->QuestXpMultMax, 0));
        if (g_randomSystem->nextFloat(0) < d->ChestChancePerBattle && g_spawnSystem)
        {
            // The chance roll above has already granted a chest, so a cell roll of 0 is raised to
            // 1.
            const int32_t chests = g_world ? std::max(1, g_world->rollChestsForCell(level, 0, 1.0f)) : 1;
            for (int32_t i = 0; i < chests; ++i)
            {
                // Each chest lives for one pass of the loop, so lootChest has to finish with it
                // before returning.
                std::unique_ptr<Chest> chest(g_spawnSystem->createChest(level, nullptr, 0));
                if (!chest)
                    break;
                if (g_gameSettings)
                    chest->setItemLevel(std::min(chest->getItemLevel(), g_gameSettings->maxItemLevel));
                lootChest(level, body, chest.get());
            }
        }
    }
    // Restarted once after all members have had their turn; an expired timer left alone would
    // bring a new round on the next step.
    battleTimer.start();
}

bool ActorCovenant::simulateFight(Recruit* member)
{
    Sentient* body = bodyOf(member);
    if (!member || !body || !g_combatSystem)
        return true;
    // The monster is deleted on leaving the function unless it is released, which happens only
    // when it has become a member.
    std::unique_ptr<Actor> monster(createBattleMonster(member->levelIndex));
    if (!monster)
        return true;
    // Only a person may be talked into joining: beasts and ships are fought.
    if (monster->isNpc())
        tryRecruit(monster.get(), false, false);
    if (findMemberOfActor(monster.get()))
    {
        // It joined the covenant, which keeps it.
        monster.release();
        return false;
    }
    if (g_combatSystem->resolveRecruitFight(member, monster.get()))
    {
        // The kill is credited to the covenant's leader, even when the companion fought it.
        if (Sentient* leader = getLeader())
            leader->onKill(monster.get(), false, nullptr);
        if (!monster->isCovenantGuard())
        {
            // Place and killer are filled in before dropLoot, so that the drop is made where the
            // winner stands and in the winner's name.
            monster->position = body->position;
            monster->recordedKiller.assign(body);
            monster->dropLoot(false, true, 0);
        }
    }
    return true;
}

// The caller owns the result. Null, as when there is no spawn system, makes simulateFight skip the
// fight.
Actor* ActorCovenant::createBattleMonster(int32_t levelIndex)
{
    return g_spawnSystem ? g_spawnSystem->spawnRandomMonster(levelIndex, getFactor(CovenantMultiplier::Recruiting),
                                                             false, 0, MonsterRarity::Count - 1)
                         : nullptr;
}

void ActorCovenant::lootChest(int32_t levelIndex, Sentient* actor, Chest* chest)
{
    if (!actor || !chest || !g_spawnSystem || !g_randomSystem)
        return;
    // A trapped chest yields experience instead of items, and its item chance is not rolled.
    if (chest->getTrap())
    {
        actor->awardExperience(g_worldServices ? g_worldServices->getLevelMonsterLevel(levelIndex) : 1, ExperienceKind::SecretDiscovery, 1.0f);
        return;
    }
    // A chest that needs a key stays shut.
    const float chance = !chest->requiresKey.empty() ? 0.0f : chest->itemChance;
    // The draw must be below the chance: at 0.4 a draw of 0.39 opens the chest and 0.4 does not. A
    // chance of 0 therefore fails for any draw.
    if (!(g_randomSystem->nextFloat(0) < chance))
        return;
    const int32_t count =
        g_spawnSystem->rollDropCount(chest->minItems, chest->maxItems, actor->getStat(CharacterStat::ItemsChance));
    // The finds go through the finder's loot group, from which the covenant takes them.
    for (int32_t i = 0; i < count; ++i)
        g_spawnSystem->dropOneItem(chest->getItemLevel(), actor->position, actor,
                                   chest->extraMoney + actor->getStat(CharacterStat::ExtraMoney),
                                   chest->increasedMagicChance + actor->getStat(CharacterStat::MagicChance), chest, 0);
    collectLoot(actor);
}

void ActorCovenant::lootMonster(Actor* monster)
{
    collectLoot(monster);
}

// Moves the items of the holder's loot group into the covenant's store. It serves both a member
// after a chest and a monster; a holder without an inventory is ignored, as are places that hold
// no Item.
void ActorCovenant::collectLoot(Sentient* holder)
{
    InventoryBase* items = holder ? holder->getInventory() : nullptr;
    if (!items)
        return;
    const int32_t size = items->getGroupSize(InventoryGroupIndex::Loot);
    for (int32_t place = 0; place < size; ++place)
    {
        auto* item = dynamic_cast<Item*>(items->getItem(InventoryGroupIndex::Loot, place));
        if (!item)
            continue;
        announceItemFind(item);
        // The item leaves the holder before it is stored, so it is not listed in both places at
        // once.
        items->removeItem(place, InventoryGroupIndex::Loot);
        storeItem(item);
    }
}

void ActorCovenant::announceItemFind(const Item* item)
{
    const CovenantDefinition* d = getDefinition();
    // The rarity has to lie between Set and Legendary inclusive; anything ranked above Legendary
    // stays unannounced too.
    if (!item || !d || !d->AnnounceGoodItemFinds || item->rarity < FirstAnnouncedRarity ||
        item->rarity > ItemRarity::Legendary || !g_game)
        return;
    std::string name;
    std::string covenant;
    item->getDisplayName(name, false, false);
    g_game->getCovenantName(covenant, covenantIndex);
    g_game->sendMessage(MessageType::Announcement,
                        makeLocKey("CovenantFoundUniqueItem", "%s %s", escapePeerText(covenant).c_str(),
                                   escapePeerText(name).c_str()),
                        1, 0, -1, -1);
}

// ---------------------------------------------------------------------------------------------
// Shared adventures, teleports and the alert

void ActorCovenant::startAdventuringWith(Covenant* other)
{
    // Any outing of its own is closed first. This leaves the state at Returned, so the shared
    // state has to be set afterwards.
    endAdventure(true);
    adventureState = SharedAdventure;
    if (other && other != this)
        adventurePartner = other->covenantIndex;
}

void ActorCovenant::stopAdventuringWith(Covenant* other)
{
    if (adventureState != SharedAdventure)
        return;
    endAdventure(false);
    // Passing the covenant itself means it is the one ending the adventure, so its partner is told
    // as well. The partner may call back here, but endAdventure has already changed this state, so
    // that call returns at the first check and the exchange stops.
    if (other == this && g_game)
        if (Covenant* partner = g_game->getCovenant(adventurePartner); partner && partner != this)
            partner->stopAdventuringWith(partner);
    adventurePartner = -1;
}

void ActorCovenant::teleportLeader(Actor* actor)
{
    const Recruit* leader = getLeaderRecord();
    // Works only for the leader's own body during an adventure, and moves it to another random
    // place in the level it is standing in.
    if (!actor || !leader || bodyOf(leader) != actor || adventureState != Adventuring || !g_worldServices)
        return;
    teleportWithEffect(actor, g_worldServices->randomPositionInLevel(actor->position.zone));
}

void ActorCovenant::raiseAlert()
{
    Covenant::raiseAlert();
    const CovenantDefinition* d = getDefinition();
    // The alert ends AlertTime seconds from now, so raising it again replaces the earlier end.
    // Without a definition or a game the old end time stays.
    if (d && g_game)
        alertUntil = g_game->clock.addSeconds(d->AlertTime);
}

// Also true when no quest adventure is running, since then no level is tied to a quest.
bool ActorCovenant::isAdventureQuestElsewhere(int32_t levelIndex) const
{
    return !questAdventure || adventureQuest.getFirstTargetLevel() != levelIndex;
}

// A negative level has to be let through first: a quest without a target level may also give a
// negative number, and the two would match and hold an unplaced member in place.
bool ActorCovenant::allowsRecruitMove(int32_t from, int32_t /*to*/) const
{
    // A member at the level its adventure quest leads to stays there.
    return from < 0 || isAdventureQuestElsewhere(from);
}
