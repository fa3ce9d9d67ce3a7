// Timed actions: delayed events aimed at the creature, announced to its client, each start ending
// what ran except a pending rumour, a pending use of the same skill, and an uninterruptible use.
#include "tests/server/creatures/CreatureFixture.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::Creature;
using testing_support::CreatureFixture;
using testing_support::Usable;

// Gives each test a connected player with two skills of its class. Time passes for pending actions
// only through game->updateDelayedEvents, so a test decides exactly when an action falls due.
class SentientTimedActionsTest : public CreatureFixture
{
protected:
    SentientTimedActionsTest()
    {
        // Must come before the player connects: it makes 7 the next entity number, which the
        // expected "timer 7" lines rely on.
        fillSlotsBefore(7);
        player = connectPlayer("Pilot", 2, 20.0f, 20.0f);
        player->setCharacterClass(classIndex("ClassGunner"), true);
        // The skill list is rebuilt in the tick after a class change, so the skills can be looked
        // up only after this update; a tick of 0 lets no time pass.
        player->update(0.0f);
        shot = player->getSkills().findSkill(0, 0);
        burst = player->getSkills().findSkill(0, 1);
    }

    std::vector<std::string> take()
    {
        // Copied before the clear, so each call returns just the lines sent since the last one.
        std::vector<std::string> lines = linesOf(player);
        server.findClientOfPlayer(player)->commands.clear();
        return lines;
    }
    const Event* pending(CreatureEvent type) const
    {
        return game->findDelayedEvent(Sentient::eventType(type), player);
    }

    Player* player = nullptr;
    // Both skills belong to the player's list and are good only until that list is rebuilt.
    Skill* shot = nullptr;
    Skill* burst = nullptr;
};

TEST_F(SentientTimedActionsTest, ASkillUseIsAnnouncedAndStoppingItClearsTheTimer)
{
    ASSERT_EQ(player->entityNumber, 7);
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(player->startSkillUse(shot, 1.5f, nullptr, true, 0, true));
    EXPECT_EQ(take(), std::vector<std::string>{"timer 7 1.500000 1"});
    EXPECT_TRUE(player->isUsingSkill(shot));
    // Null asks whether a skill is in use at all, whichever it is.
    EXPECT_TRUE(player->isUsingSkill(nullptr));
    EXPECT_FALSE(player->isUsingSkill(burst));
    player->stopUsingSkill();
    EXPECT_EQ(take(), std::vector<std::string>{"timer 7 0.000000 0"});
    EXPECT_EQ(pending(CreatureEvent::UseSkill), nullptr);

    player->cancelTimedAction();
    player->stopUsingSkill();
    EXPECT_TRUE(take().empty()) << "nothing pending: nothing said";
}

TEST_F(SentientTimedActionsTest, TheSameSkillIsNotStartedAgainWhileAnotherReplacesIt)
{
    ASSERT_TRUE(player->startSkillUse(shot, 2.0f, nullptr, false, 0, true));
    // Half a second brings the delay from 2.0 to 1.5. A refused start must leave it there, where a
    // restart would show 2.0 again.
    game->updateDelayedEvents(0.5f);
    EXPECT_FALSE(player->startSkillUse(shot, 2.0f, nullptr, false, 0, true));
    EXPECT_FALSE(player->startSkillUse(nullptr, 2.0f, nullptr, false, 0, true));
    ASSERT_NE(pending(CreatureEvent::UseSkill), nullptr);
    EXPECT_FLOAT_EQ(pending(CreatureEvent::UseSkill)->delay, 1.5f) << "left as it was";

    EXPECT_TRUE(player->startSkillUse(burst, 2.0f, nullptr, false, 0, true));
    EXPECT_TRUE(player->isUsingSkill(burst));
    EXPECT_FALSE(player->isUsingSkill(shot));
    // The replacement runs its own full 2.0 seconds and does not take over the 1.5 that were left.
    EXPECT_FLOAT_EQ(pending(CreatureEvent::UseSkill)->delay, 2.0f);
}

TEST_F(SentientTimedActionsTest, WhatACancellationEndsAndWhatRunsOn)
{
    struct Case
    {
        const char* what;
        CreatureEvent type;
        // Whether the event is still pending after both calls that stop actions, and whether the
        // client is then told that its timer is 0. An action can end without a line, as sabotage
        // does.
        bool survives;
        bool announces;
    };
    const Case cases[] = {
        {"an uninterruptible skill use", CreatureEvent::UseSkillUninteruptible, true, false},
        {"a rumour", CreatureEvent::Rumor, true, false},
        {"sabotage", CreatureEvent::Sabotage, false, false},
        {"espionage", CreatureEvent::Espionage, false, false},
        {"a gate in the making", CreatureEvent::CreateGate, false, false},
        {"an entity use", CreatureEvent::UseEntity, false, true},
        {"an identification", CreatureEvent::IdentifyItem, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.type == CreatureEvent::UseSkillUninteruptible)
            player->startSkillUse(shot, 2.0f, nullptr, false, 0, false);
        else
            game->postDelayedEvent(events.createEvent(Sentient::eventType(c.type)), player, 2.0f);
        // Drops what the start itself may have announced, so that the check below sees only lines
        // caused by stopping.
        take();
        player->stopUsingSkill();
        player->cancelTimedAction();
        EXPECT_EQ(pending(c.type) != nullptr, c.survives);
        EXPECT_EQ(take(), c.announces ? std::vector<std::string>{"timer 7 0.000000 0"} : std::vector<std::string>{});
        // Events that survive would otherwise still be pending in the next case.
        game->clearDelayedEvents();
    }

    // A timed action of a kind already pending is not started again; another replaces it.
    player->startTimedAction(Sentient::eventType(CreatureEvent::Resurrect), 3.0f, TimedAction::Resurrecting);
    // Refused, so the delay stays 3.0 and no line goes out. The gate then replaces the
    // resurrection without a "0.000000 0" line in between, which is why just two lines are
    // expected at the end.
    player->startTimedAction(Sentient::eventType(CreatureEvent::Resurrect), 9.0f, TimedAction::Resurrecting);
    EXPECT_FLOAT_EQ(pending(CreatureEvent::Resurrect)->delay, 3.0f);
    player->startTimedAction(Sentient::eventType(CreatureEvent::CreateGate), 4.0f, TimedAction::CreatingGate);
    EXPECT_EQ(pending(CreatureEvent::Resurrect), nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"timer 7 3.000000 8", "timer 7 4.000000 7"}));
}

// A pending use names its skill by owner, place and the list's rebuild: a rebuild of the list
// (a change of class) makes it name no skill, and the use then does nothing.
TEST_F(SentientTimedActionsTest, APendingUseOfASkillDeletedMeanwhileNamesNone)
{
    Event handle;
    Sentient::writeSkillHandle(handle, burst);
    // Writing leaves the payload at its end and reading moves it on, so each read of the handle
    // needs a rewind first.
    handle.payload.rewind();
    EXPECT_EQ(Sentient::readSkillHandle(handle), burst);

    // Going to another class and back rebuilds the list twice and fills the same place again.
    // Owner and place still match, so only the rebuild count can tell the old skill from the new
    // one. The old pointer must not be used from here on.
    player->setCharacterClass(classIndex("ClassTest"), true);
    player->update(0.0f);
    player->setCharacterClass(classIndex("ClassGunner"), true);
    player->update(0.0f);
    EXPECT_NE(player->getSkills().findSkill(0, 1), nullptr) << "a new skill at the same place";
    handle.payload.rewind();
    EXPECT_EQ(Sentient::readSkillHandle(handle), nullptr);
}

TEST_F(SentientTimedActionsTest, TheHandlersFinishIdentifyingAndUsingWhenDue)
{
    Creature* holder = creature(nullptr, "Holder");
    Item* riddle = equip(*holder, 4);
    riddle->name = "Riddle";
    // The two actions run on different creatures, as a second start on the same one would end the
    // first. Both are due after 1.0: nothing has happened at 0.5, and both are done at 1.1.
    holder->startIdentify(riddle, 1.0f);
    auto* box = spawn<Usable>(2, 11.0f, 10.0f);
    player->startUsingEntity(TimedAction::OpeningChest, 1.0f, box);
    EXPECT_EQ(player->usedEntity.get(), box);
    game->updateDelayedEvents(0.5f);
    EXPECT_FALSE(riddle->identified);
    game->updateDelayedEvents(0.6f);
    EXPECT_TRUE(riddle->identified);
    EXPECT_EQ(holder->log, std::vector<std::string>{"found Riddle"});
    EXPECT_EQ(box->users, std::vector<Entity*>{player});
    // Finishing the use also lets go of the entity, so the player no longer counts as using it.
    EXPECT_EQ(player->usedEntity.get(), nullptr);

    // An attack lands at the end of the animation (none here: at once), unless the target hides.
    holder->target = box;
    holder->playAttackAnimation();
    game->updateDelayedEvents(0.1f);
    EXPECT_EQ(holder->log.back(), "attack 0");
    // The earlier attack has already landed, so finding none pending shows that a hidden target
    // keeps a new one from being posted.
    box->flags |= EntityFlags::Hidden;
    holder->playAttackAnimation();
    EXPECT_EQ(game->findDelayedEvent(Sentient::eventType(CreatureEvent::Attack), holder), nullptr);
}
} // namespace
