// The personal and shared stashes: made for a joining player, beside the jump gate it is bound to,
// moved by every binding (a free one to the level it is already bound to still announces), left
// where they stood by a World gate, and gone when it leaves; the teleport stone's one use.
#include "definitions/SettingsEnumerations.h"
#include "server/game/Game.h"
#include "server/objects/Gate.h"
#include "server/objects/Stash.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using player_testing::PlayerFixture;
using player_testing::TestPlayer;

const char* const stashDefinitions = R"(
ObjectPlayerStash { Type Object }
ObjectSharedStash { Type Object }
)";

class PlayerStashesTest : public PlayerFixture
{
protected:
    PlayerStashesTest() : PlayerFixture(stashDefinitions)
    {
        settings.usePersonalStashes = true;
        settings.playerStashOffset = Vector2(2.0f, 0.0f);
        settings.sharedStashOffset = Vector2(-2.0f, 1.0f);
        settings.jumpGateBindPriceMult = 1.0f;
    }
    Gate* gate(int32_t zone, int32_t type)
    {
        auto* made = spawn<Gate>(zone, 50.0f, 60.0f);
        made->gateType = type;
        return made;
    }
    int32_t count(Player* who, const std::string& text)
    {
        int32_t found = 0;
        for (const std::string& line : clientLines(who))
            found += line.find(text) != std::string::npos ? 1 : 0;
        return found;
    }
};

TEST_F(PlayerStashesTest, StashesStandBesideTheBoundJumpGateAndFollowEachBinding)
{
    gate(0, GateType::JumpGate);
    gate(1, GateType::World);
    TestPlayer* p = player(0, 10.0f, 10.0f);
    clientLines(p);
    p->boundLevel = 0;
    p->createStashes();
    auto* own = p->playerStash.getAs<Stash>();
    auto* shared = p->sharedStash.getAs<Stash>();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(own->getOwner(), p);
    EXPECT_TRUE(shared->isSharedStash());
    EXPECT_FLOAT_EQ(own->position.x, 52.0f);
    EXPECT_FLOAT_EQ(shared->position.x, 48.0f);
    EXPECT_FLOAT_EQ(shared->position.y, 61.0f);

    // Binding again where it is bound costs nothing, still announces and places the stashes.
    p->setStat(CharacterStat::Money, 0);
    own->setPosition(at(0, 5.0f, 5.0f));
    p->bindToJumpGate();
    EXPECT_EQ(count(p, "XBoundToJumpGateY"), 1);
    EXPECT_FLOAT_EQ(own->position.x, 52.0f);

    // A World gate's level takes the binding, but the stashes stay.
    p->setPosition(at(1, 10.0f, 10.0f));
    p->bindToJumpGate();
    EXPECT_EQ(p->boundLevel, 1);
    EXPECT_EQ(own->position.zone, 0);
    EXPECT_FLOAT_EQ(own->position.x, 52.0f);

    const int32_t number = own->entityNumber;
    p->removeStashes();
    EXPECT_EQ(p->playerStash.get(), nullptr);
    runSteps(2);
    EXPECT_EQ(game->getEntity(number), nullptr);
}

TEST_F(PlayerStashesTest, WithoutPersonalStashesNoneAreMade)
{
    settings.usePersonalStashes = false;
    TestPlayer* p = player();
    p->createStashes();
    EXPECT_EQ(p->playerStash.get(), nullptr);
    EXPECT_EQ(p->sharedStash.get(), nullptr);
}

TEST_F(PlayerStashesTest, TheTeleportStoneWorksOncePerWorld)
{
    TestPlayer* p = player(0, 10.0f, 10.0f);
    clientLines(p);
    p->setFlag(Player::TeleportStoneFlag, true);
    p->useTeleportStone();
    EXPECT_FALSE(p->hasFlag(Player::TeleportStoneFlag));
    EXPECT_EQ(count(p, "UsedTeleportStone"), 1);
    p->useTeleportStone();
    EXPECT_EQ(count(p, "UsedTeleportStone"), 1) << "nothing until the next world";
}
}
