/*
 * Checks how creatures act on one another: leading and following, sharing experience, counting
 * attackers, stealing, using things and telling enemies from allies. Most tests place creatures in
 * zone 2 through one helper, link them with addFollower or addAttacker, and then ask one of them a
 * question. Group membership is kept on both sides, as a follower's leader and a leader's list of
 * followers, and the answers about allies, enemies and combat depend on it. Where several refusals
 * are tested, they come before the call that succeeds, so that an untouched state proves them.
 */
#include "tests/server/creatures/StatusEffectFixture.h"

#include "server/player/Player.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::Creature;
using testing_support::StatusEffectFixture;
using testing_support::Usable;

class SentientGroupsTest : public StatusEffectFixture
{
protected:
    // An animate creature with health at a place of zone 2.
    Creature* member(const char* name, float x = 10.0f, float y = 10.0f)
    {
        Creature* made = holder(name);
        made->position.x = x;
        made->position.y = y;
        // Attackers that are not animate are passed over by the attack checks, so a member without
        // this flag would not count there.
        made->animate = true;
        return made;
    }
};

// Every member of a group of n shares 1/n + (1 - 1/n) / 2 of the experience; one who leaves keeps
// its factor until it joins another group, the rest are recomputed.
TEST_F(SentientGroupsTest, GroupMembersShareByTheGroupsSize)
{
    // Indexed by n - 1. For n = 3 the formula gives 1/3 + (2/3) / 2 = 2/3, and for n = 5 it gives
    // 0.2 + 0.8 / 2 = 0.6.
    const float shares[] = {1.0f, 0.75f, 2.0f / 3.0f, 0.625f, 0.6f};
    Creature* head = member("Head");
    EXPECT_EQ(head->groupShareFactor, 1.0f);
    std::vector<Creature*> members{head};
    for (int32_t n = 2; n <= 5; ++n)
    {
        Creature* follower = member("Follower");
        Sentient::addFollower(-1, follower, head);
        members.push_back(follower);
        for (Creature* each : members)
            EXPECT_FLOAT_EQ(each->groupShareFactor, shares[n - 1]) << n << " members";
    }
    // Index 2 is the second follower, taken from the middle of the group. The four who stay go
    // back to 0.25 + 0.75 / 2 = 0.625.
    Creature* leaver = members[2];
    Sentient::removeFollower(leaver, head);
    EXPECT_EQ(leaver->getLeader(), nullptr);
    EXPECT_FLOAT_EQ(leaver->groupShareFactor, 0.6f);
    for (Creature* each : members)
        if (each != leaver)
        {
            EXPECT_FLOAT_EQ(each->groupShareFactor, 0.625f);
        }
}

TEST_F(SentientGroupsTest, AGroupHasOneLevelOfLeadersAndFollowers)
{
    Creature* head = member("Head");
    Creature* a = member("A");
    Creature* b = member("B");
    Creature* c = member("C");
    // The first argument is the most followers the leader may have: 0 refuses everyone, and -1
    // sets no limit.
    EXPECT_FALSE(Sentient::canAddFollower(0, a, head)) << "limit 0";
    EXPECT_FALSE(Sentient::canAddFollower(-1, head, head)) << "itself";
    EXPECT_FALSE(Sentient::canAddFollower(-1, nullptr, head));
    Sentient::addFollower(1, a, head);
    EXPECT_EQ(a->getLeader(), head);
    EXPECT_EQ(head->getFirstFollower(), a);
    EXPECT_FALSE(Sentient::canAddFollower(1, b, head)) << "limit 1 reached";
    EXPECT_TRUE(Sentient::canAddFollower(-1, b, head)) << "no limit";
    EXPECT_FALSE(Sentient::canAddFollower(-1, c, a)) << "a follower takes no followers";
    EXPECT_FALSE(Sentient::canAddFollower(-1, head, c)) << "a leader does not follow";
    EXPECT_FALSE(Sentient::canAddFollower(-1, a, c)) << "a follower already has a leader";
    EXPECT_FALSE(Sentient::canAddFollower(-1, head, a)) << "its own leader";

    // setLeader changes only the follower's side of the new link. Joining a group completely takes
    // addFollower, which also enters the follower in the leader's list.
    a->setLeader(b);
    EXPECT_EQ(head->getFirstFollower(), nullptr) << "setLeader leaves the old leader";
    EXPECT_EQ(b->getFirstFollower(), nullptr) << "and does not join the new one's list";
    Sentient::addFollower(-1, c, head);
    // Clears both sides: the follower loses its leader and the list becomes empty.
    head->removeAllFollowers();
    EXPECT_EQ(c->getLeader(), nullptr);
    EXPECT_EQ(head->getFirstFollower(), nullptr);
}

TEST_F(SentientGroupsTest, AFollowerCollectsItsGroupWithinRange)
{
    // The three stand on one line at x 10, 20 and 60. Measured from Near, the head is 10 away and
    // Far 40, so a range of 15 takes in the head alone.
    Creature* head = member("Head", 10.0f, 10.0f);
    Creature* near = member("Near", 20.0f, 10.0f);
    Creature* far = member("Far", 60.0f, 10.0f);
    for (Creature* follower : {near, far})
        Sentient::addFollower(-1, follower, head);
    std::vector<Sentient*> found;
    head->collectGroupInRange(found, 15.0f);
    EXPECT_TRUE(found.empty()) << "a leader collects nothing";
    near->collectGroupInRange(found, 15.0f);
    // The asking follower comes first in its own collection, ahead of its leader.
    EXPECT_EQ(found, (std::vector<Sentient*>{near, head}));
    std::vector<Sentient*> group;
    far->collectGroup(group);
    // Without a range the whole group is collected, the leader first and then the followers in the
    // order they joined, whoever asks.
    EXPECT_EQ(group, (std::vector<Sentient*>{head, near, far}));
    EXPECT_TRUE(far->isInGroupOf(near));
    EXPECT_TRUE(head->isAlly(near));
    EXPECT_TRUE(near->isAlly(head));
    // Leader and follower are allies in both directions, but sharing a leader is not enough.
    EXPECT_FALSE(near->isAlly(far)) << "fellow followers without a covenant";
}

// The attacker tests in their order: alive, animate, in range, seen, mobile, and whom it targets.
TEST_F(SentientGroupsTest, AttackersCountByWhatTheyAreAndWhomTheyTarget)
{
    Creature* h = holder("Victim");
    h->animate = true;
    Creature* friendOf = member("Friend");
    Sentient::addFollower(-1, friendOf, h);
    Creature* stranger = member("Stranger");
    struct Case
    {
        const char* what;
        // An offset along x: 50 lies within the range of 300 asked for below, and 350 lies beyond
        // it.
        float x;
        bool alive, animate, mobile, blinded;
        Creature* target;
        bool attacked, inCombat, targetingMe, mobileOnly;
    };
    // The last four columns answer the four calls in the loop. The first accepts any target but
    // needs sight and range; the second needs range and a target in the victim's group; the third
    // needs the victim itself as target; the fourth needs only a mobile attacker.
    const Case cases[] = {
        {"close, at the victim", 50.0f, true, true, true, false, h, true, true, true, true},
        {"close, at its follower", 50.0f, true, true, false, false, friendOf, true, true, false, false},
        {"close, at a stranger", 50.0f, true, true, true, false, stranger, true, false, false, true},
        {"too far", 350.0f, true, true, true, false, h, false, false, true, true},
        {"dead", 50.0f, false, true, true, false, h, false, false, false, false},
        {"inanimate", 50.0f, true, false, true, false, h, false, false, false, false},
        {"blind", 50.0f, true, true, true, true, h, false, true, true, true},
    };
    // Loaded once before the loop, since give refers to the effect by its name.
    ASSERT_TRUE(database.loadSubDatabaseText(
        "blind.gdb", "Blind { Base EffectDefaults GroupName Blind CantSee 1 Forever 1 }", 8, DatabaseEntryType::None, -1));
    for (const Case& c : cases)
    {
        Creature* attacker = member("Attacker", 10.0f + c.x, 10.0f);
        attacker->health = c.alive ? 20 : 0;
        attacker->animate = c.animate;
        attacker->mobile = c.mobile;
        attacker->target = c.target;
        if (c.blinded)
            give(*attacker, "Blind", nullptr);
        // Removes the entry of the previous row's attacker, so the count below covers this row
        // alone.
        h->attackers.clear();
        h->addAttacker(attacker);
        h->addAttacker(attacker);
        EXPECT_EQ(h->getAttackers().size(), 1u) << "once";
        // The qualified call runs Sentient's own version, even where a derived class overrides it.
        EXPECT_EQ(h->Sentient::isUnderAttack(false, false, true, 300.0f, false), c.attacked) << c.what;
        EXPECT_EQ(h->Sentient::isUnderAttack(false, true, false, 300.0f, false), c.inCombat) << c.what;
        // A range of 0 means no limit, which is why the attacker 350 away still counts here and in
        // the next call.
        EXPECT_EQ(h->Sentient::isUnderAttack(true, false, false, 0.0f, false), c.targetingMe) << c.what;
        EXPECT_EQ(h->Sentient::isUnderAttack(false, false, false, 0.0f, true), c.mobileOnly) << c.what;
        game->deleteEntity(attacker, true);
    }
    // With no condition set, any living attacker would count. The last one was deleted without
    // removeAttacker, and its entry must not answer for it.
    EXPECT_FALSE(h->Sentient::isUnderAttack(false, false, false, 0.0f, false)) << "the attacker is gone";
}

TEST_F(SentientGroupsTest, TheNearestAttackerIsOneThatCanBeSeenAndFought)
{
    Creature* h = member("Victim");
    Creature* near = member("Near", 20.0f);
    Creature* nearer = member("Nearer", 15.0f);
    // The closest of the three, so choosing another shows that the hidden flag outweighs distance.
    Creature* hidden = member("Hidden", 11.0f);
    hidden->flags |= EntityFlags::Hidden;
    for (Creature* attacker : {near, nearer, hidden})
        h->addAttacker(attacker);
    EXPECT_EQ(h->nearestAttacker(), nearer);
    ASSERT_TRUE(database.loadSubDatabaseText("ward.gdb", "Ward { Base EffectDefaults GroupName Ward DamageBreaks 1 Forever 1 }",
                                             8, DatabaseEntryType::None, -1));
    give(*nearer, "Ward", nullptr);
    EXPECT_EQ(h->nearestAttacker(), near) << "one that breaks its effect by being hit is passed over";
    // The other two are still on the list, one warded and one hidden, so the answer is null
    // although attackers remain.
    h->removeAttacker(near);
    EXPECT_EQ(h->nearestAttacker(), nullptr);
}

// Another zone leaves the attackers behind; a jump within the zone keeps them.
TEST_F(SentientGroupsTest, AWarpToAnotherZoneForgetsTheAttackers)
{
    Creature* h = member("Traveller");
    Creature* attacker = member("Attacker", 20.0f);
    h->addAttacker(attacker);
    // The jump within zone 2 has to come first, because the one to zone 1 empties the list it is
    // checked on.
    h->warp(at(2, 30.0f, 30.0f), 1);
    EXPECT_EQ(h->getAttackers().size(), 1u);
    h->warp(at(1, 30.0f, 30.0f), 1);
    EXPECT_TRUE(h->getAttackers().empty());
}

TEST_F(SentientGroupsTest, BeingAttackedIsToldToTheGroupAndTheEffects)
{
    ASSERT_TRUE(database.loadSubDatabaseText(
        "alert.gdb", "Alert { Base EffectDefaults GroupName Alert AttackedBreaks 1 Forever 1 }", 8,
        DatabaseEntryType::None, -1));
    Creature* h = member("Victim");
    StatusEffect* alert = give(*h, "Alert", nullptr);
    // The attacker is the victim itself, which must not break an effect that ends on being
    // attacked.
    h->onAttackedBy(h);
    EXPECT_FALSE(alert->ended) << "by itself: nothing";
    h->onAttackedBy(member("Attacker"));
    EXPECT_TRUE(alert->ended);
}

TEST_F(SentientGroupsTest, StealingTakesWhatTheVictimHas)
{
    Creature* thief = member("Thief");
    Player* victim = connectPlayer("Victim", 2, 12.0f, 10.0f);
    // A victim without money gives a plain failure: no money moves and no message is sent.
    EXPECT_FALSE(thief->stealGold(victim, 30)) << "nothing to take";
    EXPECT_FALSE(thief->stealGold(nullptr, 30));
    EXPECT_EQ(thief->getStat(CharacterStat::Money), 0);
    EXPECT_TRUE(linesOf(victim).empty());

    victim->setStat(CharacterStat::Money, 20);
    // 30 are asked for but only 20 are there. The theft takes those 20 and still counts as a
    // success.
    EXPECT_TRUE(thief->stealGold(victim, 30));
    EXPECT_EQ(victim->getStat(CharacterStat::Money), 0);
    EXPECT_EQ(thief->getStat(CharacterStat::Money), 20);
    const std::vector<std::string> lines = linesOf(victim);
    // An assertion rather than an expectation, since the next lines index the first entry.
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // The text between prefix and ending is left open.
    EXPECT_EQ(lines[0].rfind("msg 2 \"$$GoldStolen~<", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("\" 0 0 -1 -1"), std::string::npos) << lines[0];
}

// The index comes from a player's command: out of range, a dead user or another zone reach
// nothing.
TEST_F(SentientGroupsTest, AnEntityIsActivatedOnlyByALivingUserBesideIt)
{
    auto* lever = spawn<Usable>(2, 14.0f, 10.0f);
    Creature* user = member("User");
    Creature* elsewhere = member("Elsewhere");
    // Differs from the user only in its zone, as the next creature differs only in its health, so
    // each refusal has a single cause.
    elsewhere->position.zone = 1;
    Creature* dead = member("Dead");
    dead->health = 0;
    // One index below the table, one just past its end, and one that is not the lever's.
    for (const int32_t index : {-1, Game::EntityTableSize, lever->entityNumber + 100})
        Sentient::activateEntityByIndex(index, user);
    Sentient::activateEntityByIndex(lever->entityNumber, elsewhere);
    Sentient::activateEntityByIndex(lever->entityNumber, dead);
    Sentient::activateEntityByIndex(lever->entityNumber, nullptr);
    EXPECT_TRUE(lever->users.empty());
    Sentient::activateEntityByIndex(lever->entityNumber, user);
    EXPECT_EQ(lever->users, std::vector<Entity*>{user});
}

TEST_F(SentientGroupsTest, APlayerCannotDropWhatIsInItsLoot)
{
    // A player's Loot is the loot of the body it loots.
    Player* player = connectPlayer("Player", 2, 12.0f, 10.0f);
    Creature* body = member("Body");
    body->getItems().setGroupSize(InventoryGroupIndex::Loot, 4);
    auto* item = new Item();
    body->getItems().placeItem(0, InventoryGroupIndex::Loot, item, 0, true);
    // The action and its targets make the player's Loot group stand for the body's. Without them
    // the slot would not show the item.
    player->actionCode = PlayerAction::Loot;
    player->actionTarget = body;
    player->actionTargetSentient = body;
    // Makes sure the item is visible through the player first; otherwise the refused drop would
    // prove nothing.
    ASSERT_EQ(player->getItems().getGroup(InventoryGroupIndex::Loot)->getItem(0), item);
    player->dropItem(player, InventoryGroupIndex::Loot, 0, nullptr);
    // The item must still lie in the body's own slot, and the player is told once why.
    EXPECT_EQ(body->getItems().getItemAt(InventoryGroupIndex::Loot, 0), item);
    EXPECT_EQ(linesOf(player), std::vector<std::string>{"msg 4 \"$$CantDropItem$$\" 1 0 -1 -1"});
}

TEST_F(SentientGroupsTest, EnemiesAreWhatItMayAttackButNotItsAlliesNorItself)
{
    Creature* h = member("Self");
    Creature* other = member("Other");
    Creature* shell = member("Shell");
    shell->maxHealth = 0;
    EXPECT_TRUE(h->isEnemy(other));
    EXPECT_FALSE(h->isEnemy(h));
    EXPECT_FALSE(h->isEnemy(nullptr));
    EXPECT_FALSE(h->isEnemy(shell)) << "nothing to hurt";
    // The same creature was an enemy a moment ago; becoming a follower makes it an ally, and that
    // alone changes the answer.
    Sentient::addFollower(-1, other, h);
    EXPECT_FALSE(h->isEnemy(other));
}
} // namespace
