// A player's donation to a town NPC: the price by the NPC's level, paid from the player to the NPC,
// refused when the player cannot afford it, and nothing at all for the dead or for monsters.
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "tests/server/creatures/ActorFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class PlayerDonationTest : public testing_support::ActorFixture
{
protected:
    PlayerDonationTest()
    {
        // The average money of level 1 is 10; a donation is twice that.
        settings.minMoneyBase = 8.0f;
        settings.maxMoneyBase = 12.0f;
        settings.moneyChance = 1.0f;
        settings.donationMult = 2.0f;
    }

    bool wasRefused(const Player* player) const
    {
        for (const std::string& line : linesOf(player))
            if (line.find("$$CantAffordDonation$$") != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(PlayerDonationTest, TheNpcGetsWhatThePlayerPaysUntilItCannotAfford)
{
    ASSERT_EQ(settings.donationAmount(1), 20);
    Actor* npc = monster("MonsterTownsman", 1);
    ASSERT_TRUE(npc->isNpc());
    Player* donor = connectPlayer("Donor", 2, 12.0f, 10.0f);
    donor->setStat(CharacterStat::Money, 25);
    const int32_t npcMoney = npc->getStat(CharacterStat::Money);

    donor->donateToNpc(npc);
    EXPECT_EQ(donor->getStat(CharacterStat::Money), 5);
    EXPECT_EQ(npc->getStat(CharacterStat::Money), npcMoney + 20);
    EXPECT_FALSE(wasRefused(donor));

    donor->donateToNpc(npc);
    EXPECT_EQ(donor->getStat(CharacterStat::Money), 5) << "five credits do not pay for twenty";
    EXPECT_EQ(npc->getStat(CharacterStat::Money), npcMoney + 20);
    EXPECT_TRUE(wasRefused(donor));
}

TEST_F(PlayerDonationTest, NoneGoesToTheDeadOrToMonsters)
{
    Actor* dead = monster("MonsterTownsman", 1);
    dead->maxHealth = 10;
    dead->health = 0;
    Actor* brute = monster("MonsterBrute", 1, 14.0f, 10.0f);
    ASSERT_FALSE(brute->isNpc());
    Player* donor = connectPlayer("Donor", 2, 12.0f, 10.0f);
    donor->setStat(CharacterStat::Money, 100);
    for (Actor* npc : {dead, brute, static_cast<Actor*>(nullptr)})
    {
        donor->donateToNpc(npc);
        EXPECT_EQ(donor->getStat(CharacterStat::Money), 100);
    }
    EXPECT_FALSE(wasRefused(donor));
}
}
