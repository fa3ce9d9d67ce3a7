// The player's life cycle and records, the answers it gives the Entity and the Sentient, the
// inventory groups it keeps elsewhere, its item timers and its quest slots.
#include "server/player/Player.h"

#include "core/EventSystem.h"
#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/Hull.h"
#include "model/KnownGateTable.h"
#include "model/PlayerInventoryLayout.h"
#include "server/covenants/FactionSystem.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/StatusEffect.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/objects/Stash.h"
#include "server/objects/Trap.h"
#include "server/quests/Quest.h"

#include <algorithm>
#include <limits>

namespace
{
// Records that start at -1: the strongest and weakest monsters no one has met yet.
constexpr int32_t unsetFunStats[] = {CharacterFunStat::StrongestMonsterDefeated,
                                     CharacterFunStat::StrongestMonsterKilledBy,
                                     CharacterFunStat::WeakestMonsterKilledBy};

// defineEvents registers these names one by one, so a further event type needs only its name added
// here.
const char* const playerEventNames[] = {"ThrowItem", "EscapePodRescue"};

// True only strictly between None and Count. The item timer methods call this before they index
// itemTimers, which has Count entries.
bool isTimer(int32_t timer)
{
    return timer > ItemTimer::None && timer < ItemTimer::Count;
}

// A group of another object's inventory as that object keeps it, never through its own
// redirections: two players looking into each other's loot must not ask each other in turn.
InventoryGroup* ownGroupOf(InventoryBase* inventory, int32_t index)
{
    // The qualified name calls InventoryBase's own version directly, whatever override the
    // inventory's class has; a plain getGroup call could come back to getItemGroup.
    return inventory ? inventory->InventoryBase::getGroup(index) : nullptr;
}
}

// ---------------------------------------------------------------------------------------------
// Life cycle

Player::Player()
    : knownGates(std::make_unique<KnownGateTable>(false)), knownGatesByName(std::make_unique<KnownGateTable>(true))
{
    const GameSettings* settings = g_gameSettings;
    if (settings)
    {
        baseLightIntensity = settings->playerBaseLightIntensity;
        baseLightColor = settings->playerLightColor;
    }
    // Rules without any class (a bare test database) leave the player without one.
    if (settings && settings->getCharacterClass(0))
    {
        setCharacterClass(0, true);
        setClassBaseAttributes();
    }
    // Recomputed, not refilled: a refill would roll the crew's happiness on the decision stream.
    updateStats(false);
    // The stats were updated without a refill, so full health is set by hand, and only now that
    // maxHealth is settled.
    health = maxHealth;

    Inventory& items = getItems();
    PlayerInventoryLayout::sizeGroups(items, settings);
    // These groups hold nothing of the player's own: getItemGroup answers for them from the
    // action's target or the trade partner. The loop relies on Loot to LootBag8 being consecutive
    // indices.
    for (int32_t group = InventoryGroupIndex::Loot; group <= InventoryGroupIndex::LootBag8; ++group)
        items.setRedirected(group, true);

    addStatusEffectByName("StatusEffectBasicRegen", this, 1, 0);
    for (int32_t stat : unsetFunStats)
        funStats.set(stat, -1);
    // Every slot gets its Quest here, before reset() and the slot scans, which use the pointers
    // without a null check. An empty slot is a cleared Quest, not a null pointer.
    for (std::unique_ptr<Quest>& slot : questSlots)
    {
        slot = std::make_unique<Quest>();
        slot->isLinkedCopy = true;
    }
    // The list holds addresses of members of this object, so the timers must stay where they are
    // for as long as the player lives.
    for (RandomTimer& timer : itemTimers)
        timers.push_back(&timer);
    timers.push_back(&staminaDelay);
    collisionMask = CollisionMask::Player;
    // Comes last because it clears the gate tables and the quests, which must already exist.
    reset();
}

Player::~Player()
{
    // The personal gates and the quests go while the player still knows them.
    for (PlayerGateSlot& slot : gates)
        for (SafePointer* gate : {&slot.first, &slot.second})
        {
            // The gate is asked to delete itself through an event with no delay. This loop must
            // run before reset(), which drops the gate pointers and would leave nothing to post
            // to.
            if (Entity* entity = gate->getAs<Entity>())
                entity->postEvent(EntityEvent::Delete, 0.0f);
            gate->assign(nullptr);
        }
    // Only a held quest that is still open is abandoned, and this too must precede reset(), which
    // clears the slots.
    for (std::unique_ptr<Quest>& slot : questSlots)
        if (slot && slot->questId != -1 && slot->isOpen() && slot->isValid())
            slot->abandon();
    reset();
    forgetClient();
}

void Player::defineEvents()
{
    if (!g_eventSystem)
        return;
    for (const char* name : playerEventNames)
        g_eventSystem->defineEvent(name);
}

// Statistics counters, flags and item timers are not touched here, so they outlast a change of
// world. Callers need the gate tables and all ten Quest objects in place.
void Player::reset()
{
    npcFightInt = 0;
    for (PlayerGateSlot& slot : gates)
    {
        slot.first.assign(nullptr);
        slot.second.assign(nullptr);
        slot.position = WorldPosition();
        slot.position.zone = -1;
    }
    watcherLevel = -1;
    // Clears the record but keeps the object, so the slot pointer stays usable.
    for (std::unique_ptr<Quest>& slot : questSlots)
        slot->clear();
    for (SafePointer* target : {&currentTarget, &actionTarget, &actionTargetSentient, &actionTargetActor,
                                &actionTargetStash})
        target->assign(nullptr);
    actionCovenantIndex = -1;
    knownGates->clear();
    knownGatesByName->clear();
    warpPending = false;
    lowestRecentHealth = 0;
    moving = false;
    winConfirmed = false;
    chatNpcs.clear();
    tradeSequence = 0;
    // The confirmed state number starts at -1 while the current one starts at 0, so a fresh trade
    // never looks confirmed.
    tradeState = -1;
    for (SafePointer* other : {&tradeRequestTo, &tradeRequestFrom, &tradePartner})
        other->assign(nullptr);
    speed = 0.0f;
    boundLevel = -1;
}

// ---------------------------------------------------------------------------------------------
// Records

void Player::addFunStat(int32_t stat, int32_t amount)
{
    if (stat < 0 || stat >= funStats.size())
        return;
    // Added in 64 bits so that an overflow can be seen before it is stored: 2147483647 plus 1
    // gives 2147483648, which is above the 32-bit maximum, and the counter becomes -1.
    const int64_t sum = int64_t{funStats.get(stat)} + amount;
    const bool overflows =
        sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min();
    funStats.set(stat, overflows ? -1 : static_cast<int32_t>(sum));
}

void Player::keepLargestFunStat(int32_t stat, int32_t value)
{
    // A record that starts at -1 accepts even 0 as its first value. An equal value changes
    // nothing, and an index outside the counters is ignored.
    if (stat >= 0 && stat < funStats.size() && value > funStats.get(stat))
        funStats.set(stat, value);
}

void Player::reportDamageDealt(int32_t total)
{
    // Blows dealt while the debug damage flag is set stay out of the record.
    if (!(flags & EntityFlags::DebugDamage))
        keepLargestFunStat(CharacterFunStat::MaxDamageDealtAtOnce, total);
}

void Player::recordHealing(int32_t amount)
{
    keepLargestFunStat(CharacterFunStat::MaxHealthHealed, amount);
}

void Player::onTrapDisarmed(Trap* trap)
{
    if (!trap)
        return;
    keepLargestFunStat(CharacterFunStat::BestTrapDisarmed, trap->ownerLevel());
    awardExperience(trap->ownerLevel(), ExperienceKind::DisarmedTrap, 1.0f);
}

void Player::setCovenant(PlayerCovenant* side)
{
    // Index -1 stands for no covenant, and isTargetingFriendlyNpc tests for it.
    covenantIndex = side ? side->covenantIndex : -1;
    if (side)
        side->player.assign(this);
}

PlayerCovenant* Player::getPlayerCovenant() const
{
    // Null both when the player has no covenant and when its covenant is of another kind.
    return dynamic_cast<PlayerCovenant*>(getCovenant());
}

Covenant* Player::getActionCovenant() const
{
    return g_game ? g_game->getCovenant(actionCovenantIndex) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The creature's answers

float Player::getKillUpgradeChance() const
{
    return g_gameSettings ? g_gameSettings->monsterKillPlayerUpgradeChance : 0.0f;
}

float Player::getSizeScale() const
{
    const CharacterClass* characterClass = getCharacterClass();
    // A class without "Scale" is of the ordinary size.
    const float classScale = characterClass ? characterClass->getValues().scale : 0.0f;
    float scale = classScale > 0.0f ? classScale : 1.0f;
    // The two scales multiply: a class of 1.2 in a hull of 1.5 gives 1.8. A hull scale of 0 or
    // less is skipped, so the result stays above 0.
    if (const Hull* own = getHull(); own && own->getScale() > 0.0f)
        scale *= own->getScale();
    return scale;
}

float Player::getXpShareFactor() const
{
    const int32_t players = g_game ? g_game->countPlayers() : 0;
    // Four players get 0.25 each. The test for more than one player also keeps a count of 0 out of
    // the division.
    if (g_gameSettings && g_gameSettings->shouldSplitXP && players > 1)
        return 1.0f / static_cast<float>(players);
    return 1.0f;
}

float Player::getXpMultiplier() const
{
    // The bonuses add up rather than multiply: both modes together give 1.10.
    float multiplier = isUnluckyMode() ? 1.05f : 1.0f;
    if (isPovertyMode())
        multiplier += 0.05f;
    return multiplier;
}

int32_t Player::awardExperience(int32_t sourceLevel, int32_t kind, float amount)
{
    // Only a source strictly below the player's level is halved: at level 20, a source of level 19
    // turns 1.0 into 0.5, while one of level 20 keeps 1.0.
    if (hasFlag(PlayerFlag::Ego) && sourceLevel < getStat(CharacterStat::Level))
        amount *= 0.5f;
    return Sentient::awardExperience(sourceLevel, kind, amount);
}

Entity* Player::getTarget() const
{
    // An entity without health (an object) counts as alive.
    const auto alive = [](const Entity* entity) { return entity && !entity->isDead(); };
    if (Entity* current = currentTarget.getAs<Entity>(); alive(current))
        return current;
    // Under any other action the automatic target is ignored, even if one is still set.
    if (actionCode == PlayerAction::AutoAttack)
        if (Entity* automatic = autoTarget.getAs<Entity>(); alive(automatic))
            return automatic;
    return nullptr;
}

bool Player::isTargetingFriendlyNpc() const
{
    const Actor* actor = actionTargetActor.getAs<Actor>();
    // Without the test for -1, a player and an NPC that both lack a covenant would count as being
    // on the same side.
    const int32_t own = getCovenantIndex();
    return actor && actor->isNpc() && own != -1 && actor->getCovenantIndex() == own;
}

bool Player::isAlly(const Entity* other) const
{
    return dynamic_cast<const Player*>(other) || Sentient::isAlly(other);
}

bool Player::isAtPeaceWith(const Entity* other) const
{
    // A player without a covenant is at peace with no one, not even with NPCs that like it.
    Covenant* own = getCovenant();
    if (!other || !own)
        return false;
    const int32_t otherIndex = other->getCovenantIndex();
    if (otherIndex != -1)
    {
        // Indices from MaxCovenants up have no treaty to look up and count as peaceful, so they
        // must be caught before getTreaty. An eliminated covenant is at peace with everyone who
        // has a covenant.
        if (otherIndex >= CovenantBase::MaxCovenants || own->eliminated || otherIndex == own->covenantIndex)
            return true;
        const int32_t treaty = own->getTreaty(otherIndex);
        // Any treaty other than War and Raid is peace.
        return treaty != CovenantTreaty::War && treaty != CovenantTreaty::Raid;
    }
    // Reached only by entities without a covenant. Among them only NPCs can be at peace, and an
    // attitude of exactly Dislike is not enough.
    const auto* actor = dynamic_cast<const Actor*>(other);
    return actor && actor->isNpc() && g_factionSystem &&
           g_factionSystem->getAttitude(actor, this) > Attitude::Dislike;
}

void Player::getHomePosition(WorldPosition& out) const
{
    out = usePosition;
    // Set on the caller's copy; usePosition itself stays as it was.
    out.wraps = true;
}

void Player::changeStamina(int32_t amount)
{
    Sentient::changeStamina(amount);
    // A gain, or a change of 0, leaves a running pause alone.
    if (amount >= 0)
        return;
    const CharacterClass* characterClass = getCharacterClass();
    const float delay = characterClass ? characterClass->getValues().staminaPauseTime : 0.0f;
    // Equal bounds give the random timer a fixed length. Each spending starts the full pause
    // again: with a pause of 2 seconds, spending 1.5 seconds into it means waiting another 2.
    staminaDelay.minTime = staminaDelay.maxTime = delay;
    staminaDelay.duration = staminaDelay.remaining = delay;
    staminaDelay.active = true;
}

// ---------------------------------------------------------------------------------------------
// Inventory groups kept elsewhere

InventoryGroup* Player::getItemGroup(int32_t index)
{
    // The stash itself picks which of its groups stands for the index, so the loot window and its
    // bags share this.
    const auto stashGroup = [this, index]() -> InventoryGroup* {
        const Stash* stash = actionTargetStash.getAs<Stash>();
        return stash ? stash->mapLootGroup(this, index) : nullptr;
    };
    if (index == InventoryGroupIndex::Loot)
    {
        Sentient* sentient = actionTargetSentient.getAs<Sentient>();
        switch (actionCode)
        {
        case PlayerAction::Loot:
            // A Sentient target wins; the stash answers only when there is none.
            return sentient ? ownGroupOf(sentient->getInventory(), InventoryGroupIndex::Loot) : stashGroup();
        case PlayerAction::InspectEquipment:
            // The other creature's equipment appears under the Loot index, so callers must not
            // take the index asked for as the group they get.
            return sentient ? ownGroupOf(sentient->getInventory(), InventoryGroupIndex::Equipment) : nullptr;
        case PlayerAction::CovenantHouse:
        {
            const Entity* target = actionTarget.getAs<Entity>();
            Covenant* owner = target ? target->getCovenant() : nullptr;
            return owner ? ownGroupOf(owner->inventory.get(), InventoryGroupIndex::House) : nullptr;
        }
        case PlayerAction::VendorTrade:
        case PlayerAction::VendorTradeAlternate:
        case PlayerAction::VendorTradeThird:
        {
            Vendor* vendor = actionTarget.getAs<Vendor>();
            if (!vendor)
                return nullptr;
            // Opened for the first time, the vendor lays out its stock for this player.
            vendor->prepareForCustomer(this);
            // Asking for this group is therefore not a pure read: it can change the vendor's
            // stock.
            return ownGroupOf(vendor->getInventory(), InventoryGroupIndex::Loot);
        }
        case PlayerAction::CovenantStash:
        {
            // The covenant comes from actionCovenantIndex, not from the action's target as in the
            // CovenantHouse case.
            Covenant* picked = getActionCovenant();
            return picked ? ownGroupOf(picked->inventory.get(), InventoryGroupIndex::Stash) : nullptr;
        }
        default:
            return nullptr;
        }
    }
    if (index >= InventoryGroupIndex::LootBag1 && index <= InventoryGroupIndex::LootBag8)
    {
        // A trade partner comes before any stash. The offset maps LootBag1 to the partner's Bag1
        // and LootBag3 to its Bag3, which needs both runs of bags numbered in the same order.
        if (Player* partner = getTradePartner())
            return ownGroupOf(partner->getInventory(), index - (InventoryGroupIndex::LootBag1 - InventoryGroupIndex::Bag1));
        return actionCode == PlayerAction::Loot ? stashGroup() : nullptr;
    }
    return ownGroupOf(getInventory(), index);
}

// ---------------------------------------------------------------------------------------------
// Item timers

bool Player::isItemTimerReady(int32_t timer) const
{
    // A kind without a timer counts as ready, so such items are never held back.
    if (!isTimer(timer))
        return true;
    const RandomTimer& own = itemTimers[static_cast<size_t>(timer)];
    return !own.active || own.remaining <= 0.0f;
}

void Player::startItemTimer(int32_t timer, float seconds)
{
    if (!isTimer(timer))
        return;
    RandomTimer& own = itemTimers[static_cast<size_t>(timer)];
    // A timer that is still running is overwritten, not extended.
    own.duration = own.remaining = seconds;
    own.active = true;
    // The client gets tenths of a second, so 12.34 is sent as 12.3; the server's timer keeps the
    // exact value.
    sendCommand(formatString("itemTimer %d %.1f", timer, static_cast<double>(seconds)));
}

float Player::getItemTimerLeft(int32_t timer) const
{
    if (!isTimer(timer))
        return 0.0f;
    const RandomTimer& own = itemTimers[static_cast<size_t>(timer)];
    // Clamped so that a timer that ran past its end reports 0 rather than a negative time.
    return own.active ? std::max(own.remaining, 0.0f) : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Quest slots

bool Player::hasQuestAtLevelFromCovenant(const Covenant* covenant, int32_t level) const
{
    return std::any_of(questSlots.begin(), questSlots.end(), [covenant, level](const std::unique_ptr<Quest>& slot) {
        return slot->isValid() && !slot->failed && !slot->completed && slot->involvesLevel(level) &&
               slot->isFromCovenant(covenant);
    });
}

bool Player::hasTechnologyKnowledgeQuest(const DatabaseEntry* technology) const
{
    // A null technology would otherwise match a knowledge quest whose questItem is null.
    if (!technology)
        return false;
    return std::any_of(questSlots.begin(), questSlots.end(), [technology](const std::unique_ptr<Quest>& slot) {
        // Failed and completed quests count here, unlike in hasQuestAtLevelFromCovenant.
        return slot->isValid() && slot->questType == QuestType::TechnologyKnowledge &&
               slot->questItem == technology;
    });
}

// ---------------------------------------------------------------------------------------------
// NPCs it chats with

void Player::setChatNpc(bool chatting, Entity* npc)
{
    if (!npc)
        return;
    if (chatting)
    {
        // Keeps each NPC in the list once, however often the chat is opened.
        if (!isChattingWith(npc))
            chatNpcs.emplace_back(npc);
        return;
    }
    // Also sweeps out entries whose NPC no longer exists, which the SafePointer reports as null.
    std::erase_if(chatNpcs, [npc](const SafePointer& known) { return known.get() == npc || !known.get(); });
    // Forgotten whichever NPC's chat ends, even one that was not in the list.
    lastNpcChat.clear();
}

bool Player::isChattingWith(const Entity* npc) const
{
    // The null test matters because an entry for a vanished NPC yields null and would match a null
    // argument.
    return npc && std::any_of(chatNpcs.begin(), chatNpcs.end(),
                              [npc](const SafePointer& known) { return known.get() == npc; });
}
