// The Player: a new player's state, its tick (time played, the near-death bonus, a dead player's
// tick), reported positions, actions and targets, the automatic attack with its pause drawn from
// stream 0, the inventory groups it keeps elsewhere, its item timers and the personal gates that
// go with it.
#include "core/RandomSystem.h"
#include "model/KnownGateTable.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Sentient.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace player_testing;
using testing_support::TestEntity;

class PlayerTest : public PlayerFixture
{
};

TEST_F(PlayerTest, ANewPlayer)
{
    TestPlayer* pilot = player();
    EXPECT_EQ(pilot->playerFlags.size(), 83u);
    EXPECT_TRUE(pilot->playerFlags.none());
    EXPECT_FALSE(pilot->hasFlag(-1));
    EXPECT_FALSE(pilot->hasFlag(83));
    pilot->setFlag(83, true);
    EXPECT_TRUE(pilot->playerFlags.none()) << "no bit beyond 82";

    ASSERT_EQ(pilot->funStats.size(), 44);
    for (int32_t stat = 0; stat < 44; ++stat)
    {
        const bool unset = stat == 8 || stat == 12 || stat == 14;
        EXPECT_EQ(pilot->getFunStat(stat), unset ? -1 : 0) << stat;
    }
    for (const std::unique_ptr<Quest>& slot : pilot->questSlots)
    {
        ASSERT_NE(slot, nullptr);
        EXPECT_TRUE(slot->isLinkedCopy);
        EXPECT_FALSE(slot->isValid());
    }
    EXPECT_EQ(pilot->itemTimers.size(), 8u);
    for (const RandomTimer& timer : pilot->itemTimers)
    {
        EXPECT_FALSE(timer.active);
        EXPECT_EQ(timer.duration + timer.remaining + timer.minTime + timer.maxTime, 0.0f);
    }
    EXPECT_EQ(pilot->petStance, 1);
    EXPECT_EQ(pilot->boundLevel, -1);
    EXPECT_EQ(pilot->watcherLevel, -1);
    EXPECT_EQ(pilot->collisionMask, CollisionMask::Player);
    EXPECT_FLOAT_EQ(pilot->baseLightIntensity, 10.0f);

    // Class 0 with its starting attributes and its size; full health.
    ASSERT_NE(pilot->getCharacterClass(), nullptr);
    EXPECT_EQ(pilot->getCharacterClass()->getEntryName(), "ClassPilot");
    for (int32_t attribute = 0; attribute < 6; ++attribute)
        EXPECT_EQ(pilot->getStat(CharacterStat::BaseStrength + attribute), 11 + attribute);
    EXPECT_FLOAT_EQ(pilot->getSizeScale(), 1.5f);
    Player fresh;
    EXPECT_GT(fresh.maxHealth, 0);
    EXPECT_EQ(fresh.health, fresh.maxHealth);

    // The inventory groups, and the loot groups kept elsewhere.
    const Inventory& items = pilot->getItems();
    const std::pair<int32_t, int32_t> sizes[] = {{InventoryGroupIndex::Main, 12}, {InventoryGroupIndex::Equipment, 35},
                                                 {InventoryGroupIndex::Stash, 8}, {InventoryGroupIndex::House, 8},
                                                 {InventoryGroupIndex::Bookshelf, 4}, {InventoryGroupIndex::Backup, 2},
                                                 {InventoryGroupIndex::Crafting, 9}, {28, 8}};
    for (const auto& [group, size] : sizes)
        EXPECT_EQ(items.getGroupSize(group), size) << group;
    for (int32_t group = 0; group < InventoryBase::GroupCount; ++group)
        EXPECT_EQ(items.isRedirected(group), group >= 15 && group <= 23) << group;
}

// The time played rolls over into a day only above a whole day; the day count saturates at -1.
TEST_F(PlayerTest, TimePlayedRollsOverIntoDays)
{
    struct Case
    {
        int32_t milliseconds;
        int32_t days;
        float seconds;
        int32_t expectedMilliseconds;
        int32_t expectedDays;
    };
    const Case cases[] = {
        {86399990, 0, 0.02f, 10, 1},
        {86399980, 4, 0.02f, 86400000, 4},
        {0, 0, 0.05f, 50, 0},
        {86399990, INT_MAX, 0.02f, 10, -1},
    };
    TestPlayer* pilot = player();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.milliseconds) + " + " + std::to_string(c.seconds));
        pilot->funStats.set(CharacterFunStat::TimePlayedMilliSeconds, c.milliseconds);
        pilot->funStats.set(CharacterFunStat::TimePlayedDays, c.days);
        pilot->update(c.seconds);
        EXPECT_EQ(pilot->getFunStat(CharacterFunStat::TimePlayedMilliSeconds), c.expectedMilliseconds);
        EXPECT_EQ(pilot->getFunStat(CharacterFunStat::TimePlayedDays), c.expectedDays);
    }
}

// The near-death bonus needs the health first down to at most the minimum, then above the
// maximum; once per dip. A dead player's time runs on, but it shows its death and gets no bonus.
TEST_F(PlayerTest, NearDeathBonusOncePerDipAndADeadPlayersTick)
{
    settings.bonusNearDeathScore = 250;
    settings.bonusNearDeathMinHealth = 25;
    settings.bonusNearDeathMaxHealth = 25;
    TestPlayer* pilot = player();
    const int32_t healths[] = {100, 20, 25, 30, 30, 40, 10, 26};
    std::vector<std::string> bonuses;
    for (int32_t health : healths)
    {
        pilot->health = health;
        pilot->update(0.05f);
    }
    EXPECT_EQ(pilot->log, (std::vector<std::string>{"bonus BonusNearDeath 250", "bonus BonusNearDeath 250"}));

    pilot->log.clear();
    pilot->health = 20;
    pilot->update(0.05f);
    pilot->health = 0;
    const int32_t played = pilot->getFunStat(CharacterFunStat::TimePlayedMilliSeconds);
    pilot->update(0.05f);
    pilot->health = 0;
    pilot->update(0.05f);
    EXPECT_EQ(pilot->getFunStat(CharacterFunStat::TimePlayedMilliSeconds), played + 100);
    EXPECT_NE(pilot->flags & EntityFlags::HideModel, 0u);
    EXPECT_EQ(pilot->lifeState, 1) << "dying asked for; no model, so it never finishes";
    EXPECT_TRUE(pilot->log.empty()) << "no bonus for the dead";
}

TEST_F(PlayerTest, XpMultiplierOfTheChallengeModes)
{
    TestPlayer* pilot = player();
    struct Case
    {
        bool unlucky;
        bool poverty;
        float multiplier;
    };
    const Case cases[] = {{false, false, 1.0f}, {true, false, 1.05f}, {false, true, 1.05f}, {true, true, 1.1f}};
    for (const Case& c : cases)
    {
        pilot->setFlag(PlayerFlag::Unlucky, c.unlucky);
        pilot->setFlag(PlayerFlag::Poverty, c.poverty);
        EXPECT_FLOAT_EQ(pilot->getXpMultiplier(), c.multiplier) << c.unlucky << c.poverty;
    }
}

// A reported position within 0.01 in x and y is no move; a real one moves the player and lets go
// of its automatic target.
TEST_F(PlayerTest, AReportWithinAHundredthChangesNothing)
{
    TestPlayer* pilot = player(0, 10.0f, 10.0f);
    TestEntity* enemy = spawn<TestEntity>(0, 20.0f, 10.0f);
    enemy->maxHealth = enemy->health = 10;
    pilot->nextAutoTarget = enemy;
    pilot->update(0.0f);
    ASSERT_EQ(pilot->autoTarget.get(), enemy);

    pilot->setPosition(at(0, 10.005f, 9.995f));
    EXPECT_FLOAT_EQ(pilot->position.x, 10.0f);
    EXPECT_EQ(pilot->autoTarget.get(), enemy);

    pilot->setPosition(at(0, 10.02f, 10.0f));
    EXPECT_FLOAT_EQ(pilot->position.x, 10.02f);
    EXPECT_EQ(pilot->autoTarget.get(), nullptr);
}

// The action and its target: numbers above 3999 are none, action 31 picks a covenant by index,
// the typed copies follow, and targets are told when a player takes and leaves them.
TEST_F(PlayerTest, ActionsAndTheirTargets)
{
    for (int32_t i = 0; i < 6; ++i)
        game->addCovenant(new ActorCovenant());
    TestPlayer* pilot = player();
    auto* used = spawn<UsedEntity>(0, 12.0f, 10.0f);
    // Standing and breakable: a player may attack it, so it hears when it is targeted.
    used->maxHealth = used->health = 10;
    TestEntity* creature = spawn<TestEntity>(0, 14.0f, 10.0f);
    const auto number = [](const Entity* e) { return static_cast<uint32_t>(e->entityNumber); };

    pilot->setAction(PlayerAction::Attack, number(creature));
    EXPECT_EQ(pilot->actionTarget.get(), creature);
    EXPECT_EQ(pilot->currentTarget.get(), creature);
    EXPECT_EQ(pilot->actionTargetSentient.get(), creature);
    EXPECT_EQ(pilot->actionTargetActor.get(), nullptr);
    pilot->setAction(PlayerAction::Attack, 4000);
    EXPECT_EQ(pilot->actionTarget.get(), nullptr) << "4000 is no entity number";
    EXPECT_EQ(pilot->currentTarget.get(), nullptr);
    EXPECT_EQ(pilot->actionTargetSentient.get(), nullptr);

    pilot->setAction(PlayerAction::CovenantStash, 5);
    EXPECT_EQ(pilot->actionCovenantIndex, 5);
    EXPECT_EQ(pilot->getActionCovenant(), game->getCovenant(5));
    EXPECT_EQ(pilot->actionTarget.get(), nullptr);
    pilot->setAction(PlayerAction::CovenantStash, 40);
    EXPECT_EQ(pilot->actionCovenantIndex, -1) << "no such covenant";
    pilot->setAction(PlayerAction::CovenantStash, 0xFFFFFFFFu);
    EXPECT_EQ(pilot->actionCovenantIndex, -1);

    pilot->setAction(PlayerAction::UseEntity, number(used));
    pilot->setAction(PlayerAction::UseEntity, number(used));
    pilot->setAction(PlayerAction::Attack, number(used));
    pilot->setAction(PlayerAction::ActivateEntity, number(used));
    pilot->setAction(PlayerAction::Attack, number(creature));
    EXPECT_EQ(used->log, (std::vector<std::string>{"targeted", "use", "toggleUse", "activate", "untargeted"}));
}

// Automatic attack: in reach and with the attack timer run out, the attack starts and the timer
// restarts with AttackSpeed / 1000 seconds times a factor drawn from [0.95, 1.05) on stream 0.
TEST_F(PlayerTest, AutoAttackPausesByTheAttackSpeedDrawnFromStreamZero)
{
    settings.autoAttack = true;
    TestPlayer* pilot = player(0, 10.0f, 10.0f);
    TestEntity* enemy = spawn<TestEntity>(0, 11.5f, 10.0f);
    enemy->maxHealth = enemy->health = 10;
    pilot->setAction(PlayerAction::AutoAttack, static_cast<uint32_t>(enemy->entityNumber));
    pilot->setStat(CharacterStat::AttackSpeed, 1500);
    const Event* attack = Sentient::eventType(CreatureEvent::Attack);

    // The draw replayed: two steps of the stream, the high halves joined, scaled by 2^-31.
    constexpr uint32_t state = 12345u;
    const uint32_t first = state * 724605u + 1977310u;
    const uint32_t second = first * 724605u + 1977310u;
    const uint32_t bits = ((first >> 16) | (second & 0xFFFF0000u)) & 0x7FFFFFFFu;
    const float draw = static_cast<float>(bits) / 2147483648.0f;
    const float pause = 1.5f * (0.95f + draw * (1.05f - 0.95f));
    random.setState(0, state);

    pilot->update(0.05f);
    EXPECT_NE(game->findDelayedEvent(attack, pilot), nullptr);
    EXPECT_TRUE(pilot->reserveTimer.active);
    EXPECT_FLOAT_EQ(pilot->reserveTimer.duration, pause);
    EXPECT_FLOAT_EQ(pilot->reserveTimer.remaining, pause);
    EXPECT_EQ(random.getState(0), second) << "one draw";

    // While the timer runs nothing more is drawn or started.
    game->cancelDelayedEvent(attack, pilot);
    pilot->update(0.05f);
    EXPECT_EQ(game->findDelayedEvent(attack, pilot), nullptr);
    EXPECT_EQ(random.getState(0), second);

    // Out of reach (two grid cells, radii subtracted) nothing happens even with the timer out.
    pilot->reserveTimer.remaining = 0.0f;
    enemy->position.x = 12.0f;
    pilot->update(0.05f);
    EXPECT_EQ(game->findDelayedEvent(attack, pilot), nullptr);
    // Nor with the setting off.
    enemy->position.x = 11.0f;
    settings.autoAttack = false;
    pilot->update(0.05f);
    EXPECT_EQ(game->findDelayedEvent(attack, pilot), nullptr);
    settings.autoAttack = true;
    pilot->update(0.05f);
    EXPECT_NE(game->findDelayedEvent(attack, pilot), nullptr);
}

// The loot window and its bags show what the action aims at, the trade partner's goods or an
// open stash; other groups are the player's own.
TEST_F(PlayerTest, LootGroupsFollowTheAction)
{
    TestPlayer* pilot = player();
    TestEntity* wreck = spawn<TestEntity>(0, 12.0f, 10.0f);
    Inventory& items = pilot->getItems();

    pilot->setAction(PlayerAction::CovenantStash, 3);
    EXPECT_EQ(items.getGroup(InventoryGroupIndex::Loot), nullptr) << "no covenant picked";
    pilot->setAction(PlayerAction::Loot, 4000);
    EXPECT_EQ(items.getGroup(InventoryGroupIndex::Loot), nullptr) << "nothing and no stash to loot";
    pilot->setAction(PlayerAction::Loot, static_cast<uint32_t>(wreck->entityNumber));
    EXPECT_EQ(items.getGroup(InventoryGroupIndex::Loot), wreck->getItems().getGroup(InventoryGroupIndex::Loot));
    pilot->setAction(PlayerAction::InspectEquipment, static_cast<uint32_t>(wreck->entityNumber));
    EXPECT_EQ(items.getGroup(InventoryGroupIndex::Loot), wreck->getItems().getGroup(InventoryGroupIndex::Equipment));
    pilot->setAction(PlayerAction::Attack, static_cast<uint32_t>(wreck->entityNumber));
    EXPECT_EQ(items.getGroup(InventoryGroupIndex::Loot), nullptr);

    // With a trade partner the bags 16..23 are the partner's bags 2..9.
    TestPlayer* partner = player(0, 20.0f, 10.0f);
    EXPECT_EQ(items.getGroup(InventoryGroupIndex::LootBag1), nullptr);
    pilot->tradePartner = partner;
    EXPECT_EQ(items.getGroup(InventoryGroupIndex::LootBag1), partner->getItems().getGroup(InventoryGroupIndex::Bag1));
    EXPECT_EQ(items.getGroup(InventoryGroupIndex::LootBag8),
              partner->getItems().getGroup(InventoryGroupIndex::StashBag3));
    // Looking at each other's loot windows does not send them round in circles.
    partner->setAction(PlayerAction::Loot, static_cast<uint32_t>(pilot->entityNumber));
    pilot->setAction(PlayerAction::Loot, static_cast<uint32_t>(partner->entityNumber));
    EXPECT_NE(items.getGroup(InventoryGroupIndex::Loot), nullptr);
    EXPECT_EQ(items.getGroup(InventoryGroupIndex::Bag1), items.InventoryBase::getGroup(InventoryGroupIndex::Bag1));
}

// Kind 0 is always ready; a started timer is not until its time is out; its client hears of it.
TEST_F(PlayerTest, ItemTimers)
{
    TestPlayer* pilot = player();
    clientLines(pilot);
    EXPECT_TRUE(pilot->isItemTimerReady(ItemTimer::None));
    pilot->startItemTimer(ItemTimer::None, 5.0f);
    EXPECT_TRUE(pilot->isItemTimerReady(ItemTimer::None));
    pilot->startItemTimer(ItemTimer::Food, 5.0f);
    EXPECT_FALSE(pilot->isItemTimerReady(ItemTimer::Food));
    EXPECT_TRUE(pilot->isItemTimerReady(ItemTimer::Drink));
    EXPECT_EQ(clientLines(pilot), (std::vector<std::string>{"itemTimer 3 5.0"}));
    pilot->update(2.0f);
    EXPECT_FLOAT_EQ(pilot->getItemTimerLeft(ItemTimer::Food), 3.0f) << "counted down with the entity's timers";
    pilot->itemTimers[ItemTimer::Food].remaining = 0.0f;
    EXPECT_TRUE(pilot->isItemTimerReady(ItemTimer::Food)) << "exactly 0 left is ready";
    EXPECT_TRUE(pilot->isItemTimerReady(ItemTimer::Count));
}

// A player that goes takes its four personal gate objects with it.
TEST_F(PlayerTest, DestroyingAPlayerRemovesItsPersonalGates)
{
    TestPlayer* pilot = player();
    std::vector<Entity*> gateObjects;
    for (PlayerGateSlot& slot : pilot->gates)
        for (SafePointer* end : {&slot.first, &slot.second})
        {
            gateObjects.push_back(spawn<Entity>(1, 5.0f, 5.0f + static_cast<float>(gateObjects.size())));
            end->assign(gateObjects.back());
        }
    game->removeEntity(pilot);
    delete pilot;
    for (Entity* gate : gateObjects)
        EXPECT_NE(game->findDelayedEvent(Entity::deleteEvent(), gate), nullptr);
}
