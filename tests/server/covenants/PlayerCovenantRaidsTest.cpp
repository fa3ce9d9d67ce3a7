// The player's raids and shared adventures: a raid started with or without raiders, its arrival
// within 300 of the target's home, its end with the player's raid records, and the adventures a
// raid rules out.
#include "core/CommandRecord.h"
#include "definitions/SettingsEnumerations.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/game/GameTunables.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using player_testing::PlayerFixture;
using player_testing::TestPlayer;

// A computer side whose leader is an actor of the test.
class PlayerCovenantRaidsLedCovenant : public Covenant
{
public:
    // Null until a test assigns chief, so by default this side has no leader to bring along.
    Sentient* getLeader() const override { return chief.getAs<Sentient>(); }
    // Keeps only the partner's index, with null stored as -1, so a test can see whether the
    // player's side passed the start or the stop on to its partner.
    void startAdventuringWith(Covenant* other) override { adventurePartner = other ? other->covenantIndex : -1; }
    void stopAdventuringWith(Covenant*) override { adventurePartner = -1; }
    SafePointer chief;
};

// One player with three recruits at home faces a target whose home is far away; each test drives
// the raid through startRaid or by setting the raid fields directly.
class PlayerCovenantRaidsTest : public PlayerFixture
{
protected:
    PlayerCovenantRaidsTest()
    {
        // Four places for three recruits: places 0 to 2 are filled and place 3 stays empty for the
        // tests of skipped places.
        settings.maxRecruits = 4;
        // The tunables are handed out as const, hence the cast. Two is less than the three
        // recruits, so a list of all of them overfills the party.
        const_cast<GameTunables&>(game->getTunables()).maxRaidGroupSize = 2;
        own = new PlayerCovenant();
        game->addCovenant(own);
        target = new PlayerCovenantRaidsLedCovenant();
        game->addCovenant(target);
        target->lifestonePosition = at(0, 1000.0f, 1000.0f);
        p = player(0, 10.0f, 10.0f);
        p->setCovenant(own);
        for (int32_t i = 0; i < 3; ++i)
            p->recruit(spawn<Actor>(0, 40.0f + 10.0f * static_cast<float>(i), 40.0f), false);
        clientLines(p);
    }
    // The arguments go as text: the target's covenant index first, then the places of the members
    // to take.
    CommandArguments raid(std::initializer_list<int32_t> values)
    {
        CommandArguments out;
        for (const int32_t value : values)
            out.push_back(std::to_string(value));
        return out;
    }
    int32_t followers() const
    {
        std::vector<Sentient*> present;
        p->getFollowers(present);
        return static_cast<int32_t>(present.size());
    }
    std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        // The text starts at character 7, after "msg ", a one-digit number, a space and the
        // opening quote: msg 3 "$$A$$" gives $$A$$. A number of two digits would shift the cut.
        for (const std::string& line : clientLines(p))
            if (line.rfind("msg ", 0) == 0)
                out.push_back(line.substr(7, line.find('"', 7) - 7));
        // Emptied so that the next call returns only what was sent after this one.
        server.findClientOfPlayer(p)->commands.clear();
        return out;
    }

    PlayerCovenant* own = nullptr;
    PlayerCovenantRaidsLedCovenant* target = nullptr;
    TestPlayer* p = nullptr;
};

TEST_F(PlayerCovenantRaidsTest, ARaidWithOnlyTheTargetStartsWithAnEmptyPartyAndBadTargetsDoNothing)
{
    for (const int32_t bad : {-1, 7, 99})
    {
        p->startRaid(raid({bad}));
        EXPECT_EQ(own->raidTarget, -1) << bad;
    }
    // A follower is needed beforehand, or the count of 0 at the end would not show that the start
    // of the raid sends the party home.
    p->inviteRecruit(-1, 0);
    p->startRaid(raid({target->covenantIndex}));
    EXPECT_EQ(own->raidTarget, target->covenantIndex);
    // The player still stands at (10, 10), about 1400 from the target's home.
    EXPECT_FALSE(own->raidHasArrived());
    EXPECT_EQ(followers(), 0) << "the party went home first";
}

TEST_F(PlayerCovenantRaidsTest, ListedRaidersJoinUpToTheRaidPartySizeAndEmptyPlacesAreSkipped)
{
    // Places 3 and 9 are empty or outside; the third listed member finds the party full.
    p->startRaid(raid({target->covenantIndex, 3, 0, 9, 1, 2}));
    EXPECT_EQ(followers(), 2);
    // Exactly one message: member 2 is refused after 0 and 1 fill the party, while places 3 and 9
    // are passed over silently.
    EXPECT_EQ(messages(), std::vector<std::string>{"$$AlreadyHaveMaxPartySize$$"});
    EXPECT_EQ(own->getMemberActor(0, true)->getLeader(), p);
    EXPECT_EQ(own->getMemberActor(2, true)->getLeader(), nullptr);
}

TEST_F(PlayerCovenantRaidsTest, TheRaidArrivesWithin300OfTheTargetsHomeAndItsStopCountsTheRecords)
{
    p->startRaid(raid({target->covenantIndex, 0}));
    // The x matches the home's, so the distance is the difference in y alone: 301 here and 299
    // below.
    p->setPosition(at(0, 1000.0f, 1301.0f));
    own->update(0.05f);
    EXPECT_FALSE(own->raidHasArrived()) << "301 away";
    p->setPosition(at(0, 1000.0f, 1299.0f));
    // The arrival is noticed in update, not by the move itself.
    own->update(0.05f);
    EXPECT_TRUE(own->raidHasArrived());
    EXPECT_EQ(own->getTreaty(target->covenantIndex), CovenantTreaty::Raid);
    EXPECT_TRUE(own->isRaidEnemy(own->getMemberActor(0, true)));
    EXPECT_FALSE(own->isRaidEnemy(own->getMemberActor(1, true))) << "not in the party";
    int32_t standing = 0;
    int32_t down = 0;
    own->countRaidForces(standing, down);
    // The sum is checked because only the raider's being counted matters here, not whether it is
    // standing or down.
    EXPECT_EQ(standing + down, 1);

    // Must be set before stopRaid, which counts the raid as won only for an eliminated target.
    target->eliminated = true;
    own->stopRaid(p);
    EXPECT_EQ(p->getFunStat(CharacterFunStat::RaidsOffensiveTotal), 1);
    EXPECT_EQ(p->getFunStat(CharacterFunStat::RaidsOffensiveWon), 1);
    EXPECT_EQ(own->raidTarget, -1);
    EXPECT_EQ(followers(), 0);

    // A raid stopped on a target still standing is counted but not won.
    target->eliminated = false;
    p->startRaid(raid({target->covenantIndex}));
    own->stopRaid(p);
    EXPECT_EQ(p->getFunStat(CharacterFunStat::RaidsOffensiveTotal), 2);
    EXPECT_EQ(p->getFunStat(CharacterFunStat::RaidsOffensiveWon), 1);
}

TEST_F(PlayerCovenantRaidsTest, AnAdventureBringsThePartnersLeaderUnlessARaidRuns)
{
    auto* chief = spawn<Actor>(0, 60.0f, 60.0f);
    target->chief.assign(chief);
    own->stopAdventuringWith(own);
    EXPECT_TRUE(messages().empty()) << "no partner: nothing";

    // The raid is set up by hand, without startRaid, so no party or arrival is involved in the
    // refusal.
    own->raidTarget = target->covenantIndex;
    own->ensureRelation(target->covenantIndex);
    own->setTreaty(target->covenantIndex, CovenantTreaty::Raid);
    own->startAdventuringWith(target);
    EXPECT_EQ(messages(), std::vector<std::string>{"$$CantAdventureTogetherDuringRaids$$"});
    EXPECT_EQ(own->adventurePartner, -1);

    // Both the raid target and the treaty are taken back. War is left in place, which shows that
    // it does not rule out an adventure as a raid does.
    own->raidTarget = -1;
    own->setTreaty(target->covenantIndex, CovenantTreaty::War);
    own->startAdventuringWith(target);
    EXPECT_EQ(own->adventurePartner, target->covenantIndex);
    EXPECT_EQ(target->adventurePartner, own->covenantIndex);
    EXPECT_EQ(chief->getLeader(), p);
    const std::vector<std::string> told = messages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("$$AdventuringWithX~<", 0), 0u);

    // The argument is the player's own side, yet the target's partner is cleared too: the one to
    // notify comes from the stored adventurePartner.
    own->stopAdventuringWith(own);
    EXPECT_EQ(own->adventurePartner, -1);
    EXPECT_EQ(target->adventurePartner, -1);
}
}
