// A computer covenant's adventures on a small fixture: the party it forms, one simulated battle on
// a seeded stream replayed by hand, a member that fights for real, a town attack that ends an
// adventure at the next battle, the loot of its kills and the loot share its actors ask for.
#include "core/RandomSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/objects/Item.h"
#include "tests/server/covenants/FleetFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The numbers shape the random stream that a test below replays: a quest chance of 0.5 can go
// either way, while a chest chance of 0 never succeeds but still uses up a draw.
const char* const adventureDefinitions = R"(
Korr
{
	Type			Covenant
	Name			Korr
	QuestChancePerBattle	0.5
	ChestChancePerBattle	0
	QuestXpMultMin		0.8
	QuestXpMultMax		1.2
	AlertTime		60
	AdventureTypeTime	100
	AnnounceGoodItemFinds	1
}

Widget
{
	Type			Item
}
)";

// Its battles are fought against the monster the test made.
class Adventurer : public ActorCovenant
{
public:
    // release() hands the monster to the caller and leaves next null, which the tests read as
    // proof that a battle took it. The level asked for is ignored, and a second call without a new
    // monster returns null.
    Actor* createBattleMonster(int32_t) override { return next.release(); }
    std::unique_ptr<Actor> next;
};

class ActorCovenantAdventuresTest : public testing_support::FleetFixture
{
protected:
    ActorCovenantAdventuresTest() : FleetFixture(adventureDefinitions)
    {
        korr->setDefinitionByName("Korr");
        game->addCovenant(korr);
        // Four empty places for members; they do not count as members until a record fills them.
        korr->members.resize(4);
        // Different bounds make the length of a battle pause random, so setting the timer costs a
        // draw. The two timers below have equal bounds and a fixed length.
        korr->battleTimer.minTime = 100.0f;
        korr->battleTimer.maxTime = 200.0f;
        korr->adventureTimer.minTime = korr->adventureTimer.maxTime = 1000.0f;
        korr->adventureCooldownTimer.minTime = korr->adventureCooldownTimer.maxTime = 300.0f;
    }

    // A member of the level; the first one leads.
    Recruit* join(int32_t level)
    {
        Actor* body = monster("MonsterTownsman", level, 20.0f, 20.0f);
        body->setCovenantIndex(korr->covenantIndex);
        korr->addMember(body);
        Recruit* record = korr->findMemberOfActor(body);
        // The right side is read before the new record is marked: the first member finds no leader
        // and becomes it, later ones find the first.
        record->leader = korr->getLeaderRecord() == nullptr;
        return record;
    }
    // The next battle's monster, made before the battle so that its making draws nothing then.
    void nextMonster(int32_t level)
    {
        korr->next = std::make_unique<Actor>();
        korr->next->initFromDefinition(type("MonsterBrute"), level, false);
    }

    Adventurer* korr = new Adventurer();
};
}

TEST_F(ActorCovenantAdventuresTest, ThePartyIsTheLeaderAndAtMostOneCompanionTheWeakest)
{
    Recruit* leader = join(10);
    Recruit* strong = join(8);
    Recruit* weak = join(3);
    // Whether a companion goes along is left to chance, so several seeds are tried and both
    // outcomes are accepted. What must hold for each seed is that the leader goes and the stronger
    // member stays.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u})
    {
        random.setState(0, seed);
        korr->formParty();
        EXPECT_TRUE(leader->away);
        EXPECT_FALSE(strong->away) << "never two companions";
        if (weak->away)
        {
            // Being away is not enough: the companion's actor must also have the leader's actor as
            // its leader.
            EXPECT_EQ(weak->actor.getAs<Sentient>()->getLeader(), leader->actor.getAs<Sentient>());
        }
    }
}

TEST_F(ActorCovenantAdventuresTest, OneSimulatedBattleOnASeededStream)
{
    Recruit* member = join(1);
    // Set by hand instead of through formParty(), which keeps the party's draws out of the test.
    member->away = true;
    member->levelIndex = 3; // a level nobody keeps loaded
    nextMonster(10);        // nine levels above: lost without a draw
    const int32_t xpBefore = member->getStat(CharacterStat::Xp);

    // The seed is set after the member and the monster are made, so the battle's first draw is the
    // first of the stream. replay starts from the same seed and has to draw in the same order as
    // simulateBattles().
    random.setState(0, 12345u);
    RandomSystem replay;
    replay.setState(0, 12345u);
    const bool questXp = replay.nextFloat(0) < 0.5f;
    // The multiplier is drawn only when the quest chance passes. Drawing it regardless would shift
    // the later numbers and give a wrong duration.
    if (questXp)
        replay.nextFloat(0); // its multiplier
    replay.nextFloat(0);     // the chest chance, 0
    // The pause lies between the timer's 100 and 200; a draw of 0.25 would make it 125.
    const float duration = 100.0f + replay.nextFloat(0) * 100.0f;

    korr->simulateBattles();
    EXPECT_EQ(member->lossStreak, 1);
    EXPECT_EQ(member->winStreak, 0);
    // The lost fight brings no experience of its own, so the total grows exactly when the quest
    // draw passed.
    EXPECT_EQ(member->getStat(CharacterStat::Xp) > xpBefore, questXp);
    EXPECT_TRUE(korr->battleTimer.active);
    EXPECT_FLOAT_EQ(korr->battleTimer.duration, duration) << "the stream was drawn in that order";
    EXPECT_EQ(korr->next, nullptr) << "the monster was fought";
}

TEST_F(ActorCovenantAdventuresTest, AMemberPresentInALoadedLevelFightsForReal)
{
    Recruit* member = join(10);
    member->away = true;
    member->levelIndex = 2; // loaded, and the member stands in it
    nextMonster(1);
    korr->simulateBattles();
    EXPECT_NE(korr->next, nullptr) << "no simulated fight";
    // Neither streak moves, since the outcome of a real fight is not decided here.
    EXPECT_EQ(member->winStreak + member->lossStreak, 0);
}

TEST_F(ActorCovenantAdventuresTest, ATownAttackEndsARunningAdventureAtTheNextBattle)
{
    Recruit* member = join(10);
    EXPECT_EQ(korr->chooseAdventureType(), 1);
    // No time passes in this call; it only starts the adventure and sends the member away.
    korr->runAdventures(0.0f);
    EXPECT_EQ(korr->adventureState, ActorCovenant::Adventuring);
    EXPECT_TRUE(member->away);

    auto* attack = new Quest();
    attack->questType = QuestType::TownAttack;
    game->addQuest(attack, nullptr);
    korr->runAdventures(0.0f);
    EXPECT_EQ(korr->adventureState, ActorCovenant::Adventuring) << "the adventure type is still cached";

    // Makes the next battle due at once. The 100 of AdventureTypeTime has not run down, so it is
    // the battle and not a newly chosen type that ends the adventure.
    korr->battleTimer.remaining = 0.0f;
    korr->runAdventures(0.0f);
    EXPECT_EQ(korr->adventureState, ActorCovenant::Returned);
    EXPECT_FALSE(member->away);
    EXPECT_TRUE(korr->adventureCooldownTimer.active);
}

TEST_F(ActorCovenantAdventuresTest, ItsKillsLootGoesToTheStashAndItsActorsLeaveNothingOnTheGround)
{
    Recruit* member = join(10);
    Actor* body = member->actor.getAs<Actor>();
    // Without a partner the covenant's actor leaves no share for others.
    EXPECT_EQ(body->getLootShare(nullptr), 0.0f);
    // 0 is a valid partner index here, not a sign for having none.
    korr->adventurePartner = 0;
    EXPECT_EQ(body->getLootShare(nullptr), 0.5f) << "half lies for the partner";
    Actor* stray = monster("MonsterBrute", 3, 30.0f, 30.0f);
    EXPECT_EQ(stray->getLootShare(nullptr), 0.0f) << "no player near";
}

TEST_F(ActorCovenantAdventuresTest, TheLootOfItsKillGoesToItsStashAndARareFindIsAnnounced)
{
    Player* player = connectPlayer("Anna", 2, 60.0f, 60.0f);
    Recruit* member = join(10);
    // The stash needs places before the kill, or a find that nobody wears would have nowhere to
    // go.
    korr->inventory->setGroupSize(ActorCovenant::StashGroup, 4);
    Actor* victim = monster("MonsterBrute", 3, 30.0f, 30.0f);
    InventoryBase* loot = victim->getInventory();
    loot->setGroupSize(InventoryGroupIndex::Loot, 2);
    auto* find = new Item();
    find->setEntry(entry("Widget"));
    // The rarity, together with AnnounceGoodItemFinds in the definition, is what makes the find
    // worth a message.
    find->rarity = ItemRarity::Unique;
    find->cachedValue = 100; // worth a stash place
    loot->addItem(InventoryGroupIndex::Loot, 1, find, 0, true);

    // The drop is reported directly, so the test needs no fight and the victim's loot is exactly
    // the one item placed above.
    member->actor.getAs<Actor>()->onLootDropped(victim);
    EXPECT_EQ(loot->getItem(InventoryGroupIndex::Loot, 1), nullptr);
    // Worth something, it is kept: worn by the member or in the stash.
    const bool worn = member->actor.getAs<Actor>()->getInventory()->findItem(find).place >= 0;
    // Either outcome is right, because a member may put the find on instead of storing it.
    EXPECT_TRUE(worn || korr->inventory->findItem(find).group == ActorCovenant::StashGroup);
    int32_t announced = 0;
    for (const std::string& line : linesOf(player))
        announced += line.find("CovenantFoundUniqueItem") != std::string::npos ? 1 : 0;
    // Exactly one line, so a message sent twice fails as well as one never sent.
    EXPECT_EQ(announced, 1);
}

TEST_F(ActorCovenantAdventuresTest, AJoiningPersonLeadsACovenantWithoutALeaderAndTheNextFollows)
{
    // A seed whose first draw passes the join chance and one whose first draw fails it.
    uint32_t passes = 0;
    // 0 stands for not found yet, which works because the search starts at seed 1. A later seed
    // may replace an earlier one of the same kind; either serves.
    uint32_t fails = 0;
    for (uint32_t seed = 1; (passes == 0 || fails == 0) && seed < 1000; ++seed)
    {
        RandomSystem replay;
        replay.setState(0, seed);
        (replay.nextFloat(0) < ActorCovenant::RecruitJoinChance ? passes : fails) = seed;
    }
    settings.maxRecruits = 3;
    Actor* first = monster("MonsterTownsman", 5, 20.0f, 20.0f);
    // The stream is set again before every attempt, so that the join chance is decided by the
    // first draw of the chosen seed.
    random.setState(0, fails);
    korr->tryRecruit(first, false, true);
    EXPECT_EQ(korr->countMembers(), 0);

    random.setState(0, passes);
    // The same person is asked again: a failed draw does not shut them out.
    korr->tryRecruit(first, false, true);
    EXPECT_EQ(korr->getLeader(), first);
    EXPECT_EQ(first->getCovenant(), korr);

    Actor* second = monster("MonsterTownsman", 7, 30.0f, 20.0f);
    random.setState(0, passes);
    korr->tryRecruit(second, false, true);
    EXPECT_EQ(korr->countMembers(), 2);
    EXPECT_EQ(korr->getLeader(), first) << "a stronger newcomer does not take over";
    // Checked first, because the next line dereferences the record.
    ASSERT_NE(korr->findMemberOfActor(second), nullptr);
    EXPECT_FALSE(korr->findMemberOfActor(second)->leader);
}

TEST_F(ActorCovenantAdventuresTest, AMemberAtTheLevelItsQuestLeadsToIsNotMovedOffIt)
{
    korr->adventureQuest.firstTargetLevel = 3;
    struct Case
    {
        bool followsQuest;
        int32_t from;
        bool allowed;
    };
    const Case cases[] = {
        {true, 3, false}, // at the quest's level: it stays
        {true, 2, true},  {true, -1, true}, // elsewhere or at home it may go
        {false, 3, true}, // no quest followed
    };
    for (const Case& c : cases)
    {
        korr->questAdventure = c.followsQuest;
        // Without a followed quest each level counts as elsewhere, even the quest's own target
        // level 3.
        EXPECT_EQ(korr->isAdventureQuestElsewhere(c.from), c.from != 3 || !c.followsQuest);
        // The destination is 4 in each case, so only the level the member leaves can change the
        // answer.
        EXPECT_EQ(korr->allowsRecruitMove(c.from, 4), c.allowed) << c.followsQuest << " from " << c.from;
    }
}

TEST_F(ActorCovenantAdventuresTest, OnlyAFightInItsOwnLevelKeepsTheLeaderAtHome)
{
    Recruit* leader = join(5);
    auto* body = leader->actor.getAs<Actor>();
    Actor* near = monster("MonsterBrute", 3, 25.0f, 20.0f); // in the leader's level
    Actor* far = monster("MonsterBrute", 3, 25.0f, 20.0f);
    // The same coordinates as the near enemy, but in level 3: only the level tells the two apart,
    // not the distance.
    far->setPosition(at(3, 25.0f, 20.0f));
    Actor* dead = monster("MonsterBrute", 3, 30.0f, 20.0f);
    dead->health = 0;
    struct Case
    {
        const char* what;
        Actor* target;
        int32_t type;
    };
    const Case cases[] = {
        {"no target", nullptr, 1},
        {"a living enemy beside it", near, 0},
        {"one left behind in another level", far, 1},
        {"a dead one", dead, 1},
    };
    for (const Case& c : cases)
    {
        body->setTarget(c.target);
        // The chosen type is kept while this timer runs; without the reset the first case's 1
        // would be returned for the living enemy too.
        korr->adventureTypeTimer.active = false; // chosen afresh
        EXPECT_EQ(korr->chooseAdventureType(), c.type) << c.what;
    }
}
