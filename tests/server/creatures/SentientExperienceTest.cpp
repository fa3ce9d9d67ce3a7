// Experience, debt, level-ups and reputation against values worked out from the rules. The
// fixture's tables: XpNeeded 100, 200, 400, 800 ... for levels 1, 2, 3, 4 (x 2 from level 3 on);
// ReputationPointsNeeded 50, 100, 200, 400 for levels 0 to 3; the level-difference factors are 1.
#include "tests/server/creatures/CreatureFixture.h"
#include "world/Level.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using testing_support::Creature;
using testing_support::CreatureFixture;

class SentientExperienceTest : public CreatureFixture
{
protected:
    // A player with a client at the entity number, its stats computed at Level 1.
    Player* pilot(int32_t number)
    {
        fillSlotsBefore(number);
        Player* made = connectPlayer("Pilot", 2, 20.0f, 20.0f);
        EXPECT_EQ(made->entityNumber, number);
        made->updateStats(false);
        return made;
    }
};

TEST_F(SentientExperienceTest, HalfOfAnAwardPaysTheDebtOff)
{
    struct Case
    {
        int32_t debt;
        int32_t award;
        int32_t debtLeft;
        int32_t counted;
    };
    const Case cases[] = {{7, 3, 4, 2}, {7, 20, 0, 17}, {10, 4, 6, 2}, {10, 14, 0, 9}, {0, 5, 0, 5}, {3, 3, 0, 2}};
    for (const Case& c : cases)
    {
        Creature* who = creature(nullptr);
        who->setStat(CharacterStat::XpDebt, c.debt);
        EXPECT_EQ(who->payXpDebt(c.award), c.counted) << c.debt << " " << c.award;
        EXPECT_EQ(who->getStat(CharacterStat::XpDebt), c.debtLeft) << c.debt << " " << c.award;
    }

    // A death adds ceil(0.25 x 400) = 100, capped at XpNeeded; the soul stone takes some back.
    Creature* who = creature("ClassTest");
    setAttributes(*who);
    who->updateStats(false);
    game->loadSettings(); // XpDebtPerDeath 0.25
    who->setStat(CharacterStat::XpDebt, 350);
    EXPECT_EQ(who->addXpDebt(), 50);
    EXPECT_EQ(who->getStat(CharacterStat::XpDebt), 400);
    who->reduceXpDebt(450);
    EXPECT_EQ(who->getStat(CharacterStat::XpDebt), 0);
}

TEST_F(SentientExperienceTest, AnAwardIsScaledByItsKindAndTellsTheClient)
{
    settings.secretDiscoveryXpMult = 2.0f;
    Player* player = pilot(42);
    EXPECT_EQ(player->awardExperience(1, ExperienceKind::Kill, 9.875f), 987);
    const std::vector<std::string> lines = linesOf(player);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "dmg 42 ^f006+987$$xp$$") << "after the three level-ups' messages";
    EXPECT_EQ(player->getStat(CharacterStat::Level), 4) << "987 = 100 + 200 + 400 + 287";
    EXPECT_EQ(player->getStat(CharacterStat::Xp), 287);

    struct Case
    {
        int32_t kind;
        float amount;
        int32_t granted;
    };
    const Case cases[] = {{ExperienceKind::SecretDiscovery, 0.5f, 100}, {ExperienceKind::Quest, 0.5f, 50},
                          {ExperienceKind::Research, 0.5f, 50}, {42, 0.5f, 50}, {ExperienceKind::Kill, 0.004f, 0}};
    for (const Case& c : cases)
    {
        server.findClientOfPlayer(player)->commands.clear();
        EXPECT_EQ(player->awardExperience(1, c.kind, c.amount), c.granted) << c.kind;
        EXPECT_EQ(linesOf(player).size(), c.granted > 0 ? 1u : 0u) << "nothing said of nothing";
    }
}

TEST_F(SentientExperienceTest, ALevelUpRaisesFiveAttributesAndRefillsTheLiving)
{
    Creature* c = creature("ClassTest");
    setAttributes(*c);
    c->updateStats(true);
    c->health = 10;
    c->setStat(CharacterStat::Power, 1);
    ASSERT_TRUE(c->levelUp(false));
    // +2 Strength, +1 Dexterity, +3 Vitality, +0 Intelligence, +1 Spirit; Captain stays.
    const int32_t bases[] = {16, 11, 16, 7, 10, 8};
    for (int32_t a = 0; a < 6; ++a)
        EXPECT_EQ(c->getStat(CharacterStat::BaseStrength + a), bases[a]) << a;
    EXPECT_EQ(c->getStat(CharacterStat::Level), 4);
    EXPECT_EQ(c->getStat(CharacterStat::XpNeeded), 800);
    EXPECT_EQ(c->health, 6 * 16 + 12 * 4) << "refilled to the new maximum";
    EXPECT_EQ(c->getStat(CharacterStat::Power), 1) << "the class does not refill power";

    // A dead creature is not refilled; a cap in the settings stops an attribute.
    settings.maxBaseAttribute[CharacterStat::BaseVitality] = 17;
    c->health = 0;
    ASSERT_TRUE(c->levelUp(false));
    EXPECT_EQ(c->health, 0);
    EXPECT_EQ(c->getStat(CharacterStat::BaseVitality), 17);
}

TEST_F(SentientExperienceTest, AtTheLevelCapExperienceStopsShortOfTheNextLevel)
{
    Creature* c = creature("ClassTest");
    c->setStat(CharacterStat::Level, Sentient::LevelCap);
    c->updateStats(false);
    const int32_t needed = c->getStat(CharacterStat::XpNeeded);
    ASSERT_GT(needed, 1);
    c->setStat(CharacterStat::Xp, needed - 10);
    c->awardExperience(Sentient::LevelCap, ExperienceKind::Kill, 0.25f);
    EXPECT_EQ(c->getStat(CharacterStat::Xp), needed - 1);
    EXPECT_EQ(c->getStat(CharacterStat::Level), Sentient::LevelCap);
    EXPECT_FALSE(c->levelUp(false));
    EXPECT_EQ(c->getStat(CharacterStat::Level), Sentient::LevelCap);
}

// The first entry into a level awards one discovery for the level's monster level, like a cleared
// level: with the level-difference factors at 1 that is 100, one level, never 100 times the
// monster level; a level is discovered once, and level 0 (the start) gives nothing.
TEST_F(SentientExperienceTest, TheFirstEntryIntoALevelAwardsOneDiscovery)
{
    World sector;
    for (int32_t monsterLevel : {1, 11})
        sector.appendLevel(std::make_unique<Level>())->monsterLevel = monsterLevel;
    World* const savedWorld = g_world;
    g_world = &sector;
    settings.levelDiscoveryXpMult = 1.0f;
    Player* player = pilot(42);
    player->levelBits.assign(2, false);

    player->discoverLevel(0);
    EXPECT_EQ(player->getStat(CharacterStat::Xp), 0);
    player->discoverLevel(1);
    EXPECT_TRUE(player->hasVisitedLevel(1));
    EXPECT_EQ(player->getStat(CharacterStat::Level), 2) << "100 is level 1's whole need";
    EXPECT_EQ(player->getStat(CharacterStat::Xp), 0);
    settings.levelDiscoveryXpMult = 3.0f;
    player->discoverLevel(1);
    EXPECT_EQ(player->getStat(CharacterStat::Level), 2) << "no second award";
    g_world = savedWorld;
}

// A creature whose tables ask for no experience (its stats never computed) takes the award and
// stays at its level instead of looping.
TEST_F(SentientExperienceTest, ATableAskingForNothingGivesNoLevels)
{
    Creature* c = creature(nullptr);
    ASSERT_EQ(c->getStat(CharacterStat::XpNeeded), 0);
    EXPECT_EQ(c->awardExperience(1, ExperienceKind::Kill, 0.5f), 50);
    EXPECT_EQ(c->getStat(CharacterStat::Xp), 50);
    EXPECT_EQ(c->getStat(CharacterStat::Level), 1);
}

TEST_F(SentientExperienceTest, TheCovenantRecordsItsMembersExperience)
{
    Creature* c = creature("ClassTest");
    auto* side = new testing_support::LoggingCovenant(c->log);
    game->addCovenant(side);
    c->covenantIndex = side->covenantIndex;
    c->updateStats(false);
    c->awardExperience(4, ExperienceKind::PickLock, 0.5f);
    EXPECT_EQ(c->log, std::vector<std::string>{"influence 4 5 0"}) << "PickLockXpMult 0: nothing granted";
}

// Reputation levels: 50, 100, 200 and 400 points for levels 0 to 3, of which 3 is the last.
TEST_F(SentientExperienceTest, ReputationRisesThroughLevelsAndFallsBackWhenAllowed)
{
    Creature* c = creature("ClassTest");
    c->updateStats(false);
    EXPECT_EQ(c->awardReputation(170, 1), 170);
    EXPECT_EQ(c->getStat(CharacterStat::ReputationLevel), 2) << "170 - 50 - 100";
    EXPECT_EQ(c->getStat(CharacterStat::ReputationPoints), 20);
    EXPECT_EQ(c->getStat(CharacterStat::ReputationPointsNeeded), 200);

    c->awardReputation(1000, 1);
    EXPECT_EQ(c->getStat(CharacterStat::ReputationLevel), 3);
    EXPECT_EQ(c->getStat(CharacterStat::ReputationPoints), 20) << "1020 - 200, then 400 at a time on the last level";
    c->awardReputation(1000, 1);
    EXPECT_EQ(c->getStat(CharacterStat::ReputationPoints), 399) << "the last level keeps it below its need";

    settings.canLoseReputationLevel = true;
    EXPECT_EQ(c->loseReputation(500, 1), 500);
    EXPECT_EQ(c->getStat(CharacterStat::ReputationLevel), 2) << "399 - 500 + 200";
    EXPECT_EQ(c->getStat(CharacterStat::ReputationPoints), 99);
    settings.canLoseReputationLevel = false;
    c->loseReputation(500, 1);
    EXPECT_EQ(c->getStat(CharacterStat::ReputationLevel), 2);
    EXPECT_EQ(c->getStat(CharacterStat::ReputationPoints), 0);
}
} // namespace
