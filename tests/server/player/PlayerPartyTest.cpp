// Recruits and the party: the covenant's member limit, the loner challenge, the party limit
// (none when negative), invitations by member place and the party sent home.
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

class PlayerPartyTest : public PlayerFixture
{
protected:
    PlayerPartyTest()
    {
        settings.maxRecruits = 3;
        p = player(0, 10.0f, 10.0f);
        side = new PlayerCovenant();
        game->addCovenant(side);
        p->setCovenant(side);
        clientLines(p);
    }
    Actor* npc(float x) { return spawn<Actor>(0, x, 20.0f); }
    // The party limit the "recruit" command reads from the loaded tunables.
    void limit(int32_t adventure) { const_cast<GameTunables&>(game->getTunables()).maxAdventureGroupSize = adventure; }
    std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        for (const std::string& line : clientLines(p))
            if (line.rfind("msg ", 0) == 0)
                out.push_back(line.substr(7, line.find('"', 7) - 7));
        return out;
    }
    int32_t followers() const
    {
        std::vector<Sentient*> present;
        p->getFollowers(present);
        return static_cast<int32_t>(present.size());
    }

    TestPlayer* p = nullptr;
    PlayerCovenant* side = nullptr;
};

TEST_F(PlayerPartyTest, RecruitingIsRefusedWithOneMessageAndNothingElse)
{
    limit(1);
    Actor* first = npc(20.0f);
    p->recruit(first, true);
    EXPECT_EQ(side->countMembers(), 1);
    EXPECT_EQ(first->getLeader(), p);
    EXPECT_TRUE(messages().empty());

    // The party is full: the second is not even recruited.
    Actor* second = npc(30.0f);
    p->recruit(second, true);
    EXPECT_EQ(side->countMembers(), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{"$$AlreadyHaveMaxPartySize$$"});

    // One that follows another leader cannot join either.
    limit(-1);
    Actor* follower = npc(40.0f);
    Actor* chief = npc(50.0f);
    Sentient::addFollower(-1, follower, chief);
    p->recruit(follower, true);
    EXPECT_EQ(side->countMembers(), 1);
    EXPECT_EQ(messages().back(), "$$AlreadyHaveMaxPartySize$$");

    // Without joining, up to MaxRecruits; then the covenant is full.
    p->recruit(second, false);
    p->recruit(npc(60.0f), false);
    EXPECT_EQ(side->countMembers(), 3);
    p->recruit(npc(70.0f), false);
    EXPECT_EQ(side->countMembers(), 3);
    EXPECT_EQ(messages().back(), "$$AlreadyHaveMaxCovenantRecruits$$");
}

TEST_F(PlayerPartyTest, ALonerHearsOnlyTheWarning)
{
    p->setFlag(PlayerFlag::Loner, true);
    settings.maxRecruits = 0;
    p->recruit(npc(20.0f), true);
    EXPECT_EQ(side->countMembers(), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"$$LonerChallengeWarning$$"});
}

TEST_F(PlayerPartyTest, InvitationsFollowTheLimitAndDisbandingSendsEveryoneHome)
{
    limit(-1);
    for (int32_t i = 0; i < 3; ++i)
        p->recruit(npc(20.0f + 10.0f * static_cast<float>(i)), false);
    ASSERT_EQ(side->countMembers(), 3);
    // With no limit every member comes; an empty place or one outside the list does nothing.
    for (int32_t place : {0, 1, 2, 5, -1})
        p->inviteRecruit(-1, place);
    EXPECT_EQ(followers(), 3);
    EXPECT_TRUE(messages().empty());

    p->disbandParty();
    EXPECT_EQ(followers(), 0);
    for (int32_t place = 0; place < 3; ++place)
        EXPECT_EQ(side->getMemberActor(place, true)->getLeader(), nullptr);

    p->inviteRecruit(1, 0);
    p->inviteRecruit(1, 1);
    EXPECT_EQ(followers(), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{"$$AlreadyHaveMaxPartySize$$"});

    // Without a covenant the followers stay with the player.
    p->setCovenant(nullptr);
    p->disbandParty();
    EXPECT_EQ(followers(), 1);
}
}
