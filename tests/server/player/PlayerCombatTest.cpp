// The player's combat hooks: the bonuses a hit taken or dealt earns at its thresholds, the screen
// shake of a heavy or special blow, the pain sound a living player makes, the records of a kill,
// and the "kill" line, music and sprees of a kill through the "SuccessfulKill" event.
#include "tests/server/player/FightFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace player_testing;

namespace
{
class PlayerCombatTest : public FightFixture
{
protected:
    PlayerCombatTest()
    {
        settings.bonusBigPainScore = 250;
        settings.bonusBigPainDamage = 5;
        settings.bonusFirstBloodScore = 100;
        settings.specialHitScreenShakeStrength = 2.0f;
        settings.specialHitScreenShakeTime = 0.5f;
        settings.specialHitDamagePercent = 0.25f;
    }
};

TEST_F(PlayerCombatTest, BigPainNeedsMoreThanItsDamage)
{
    FightingPlayer* p = fighter();
    p->onDamaged(5, nullptr, false, false, false, false, false, false);
    EXPECT_EQ(countLog(*p, "bonus BonusBigPain 250"), 0);
    p->onDamaged(6, nullptr, false, false, false, false, false, false);
    EXPECT_EQ(countLog(*p, "bonus BonusBigPain 250"), 1);
    EXPECT_EQ(p->getFunStat(CharacterFunStat::MaxDamageTaken), 6);
    EXPECT_EQ(p->getFunStat(CharacterFunStat::TotalDamageTaken), 11);
}

TEST_F(PlayerCombatTest, FirstBloodOnlyBeforeAnyDamageEitherWay)
{
    struct Case
    {
        const char* name;
        bool hitFirst;
        bool dealtBefore;
        int32_t expected;
    };
    const Case cases[] = {
        {"fresh", false, false, 1},
        {"was hit first", true, false, 0},
        {"dealt before", false, true, 0},
    };
    for (const Case& c : cases)
    {
        FightingPlayer* p = fighter();
        FightingPlayer* victim = fighter(0, 12.0f, 10.0f);
        if (c.hitFirst)
            p->onDamaged(1, victim, false, false, false, false, false, false);
        if (c.dealtBefore)
            p->funStats.set(CharacterFunStat::MaxDamageDealt, 3);
        p->onDealtDamage(4, victim, true, false, false, false, false);
        EXPECT_EQ(countLog(*p, "bonus BonusFirstBlood 100"), c.expected) << c.name;
    }
}

// The share of the hull a blow takes is compared as a fraction with the setting.
TEST_F(PlayerCombatTest, HeavyOrSpecialBlowsShakeTheScreen)
{
    struct Case
    {
        int32_t amount;
        bool overTime;
        bool critical;
        float percent;
        bool shakes;
    };
    const Case cases[] = {
        {50, false, false, 0.25f, true},  // half the hull against a quarter
        {20, false, false, 0.25f, false},
        {25, false, false, 0.25f, true},  // exactly the share
        {1, false, true, 0.25f, true},    // any critical hit
        {0, false, true, 0.25f, false},   // that did nothing
        {50, true, false, 0.25f, false},  // damage over time never shakes
        {99, false, false, 1.0f, false},
        {100, false, false, 1.0f, true},
    };
    for (const Case& c : cases)
    {
        settings.specialHitDamagePercent = c.percent;
        FightingPlayer* p = fighter();
        p->onDamaged(c.amount, nullptr, c.overTime, false, c.critical, false, false, false);
        EXPECT_EQ(countLines(p, "shake 2.0 0.5"), c.shakes ? 1 : 0) << c.amount << " " << c.percent;
    }
}

TEST_F(PlayerCombatTest, OnlyTheLivingCryOutInPain)
{
    FightingPlayer* p = fighter();
    p->setCharacterClass(settings.findCharacterClass("ClassFighter")->getIndex(), true);
    const auto pains = [this, p]() {
        int32_t count = 0;
        for (const auto& sound : server.findClientOfPlayer(p)->soundEvents)
            count += sound.name == "Sounds/Player/pain.ogg" ? 1 : 0;
        return count;
    };
    p->onDamaged(10, nullptr, false, false, false, false, false, false);
    EXPECT_EQ(pains(), 1);
    p->health = 0;
    p->onDamaged(10, nullptr, false, false, false, false, false, false);
    EXPECT_EQ(pains(), 1);
}

TEST_F(PlayerCombatTest, AKillWithoutAnEntrySendsNoLineButCountsForMusicAndSprees)
{
    settings.bonusKillingSpreeScore = 100;
    settings.bonusKillingSpreeCount = 5;
    settings.bonusMassacreScore = 100;
    settings.bonusMassacreCount = 5;
    FightingPlayer* p = fighter();
    Actor* rat = monster(0);
    deliverKill(*p, p, rat);
    EXPECT_EQ(countLines(p, "kill "), 0);
    ASSERT_EQ(p->music.size(), 1u);
    EXPECT_EQ(p->music[0], Player::MusicRise::Kill);
    EXPECT_EQ(p->spreeTrackers[Player::KillingSpree].size(), 1u);
    EXPECT_EQ(p->spreeTrackers[Player::Massacre].size(), 1u);

    // One with an entry names it.
    Actor* named = monster(1);
    named->setEntry(entry("MonsterBat"));
    deliverKill(*p, p, named);
    EXPECT_EQ(countLines(p, "kill " + std::to_string(entry("MonsterBat")->id())), 1);
}

TEST_F(PlayerCombatTest, AKillKeepsTheStrongestMonsterDefeated)
{
    FightingPlayer* p = fighter();
    p->setStat(CharacterStat::Level, 3);
    deliverKill(*p, p, monster(0, 4));
    const int32_t ratId = entry("MonsterRat")->id();
    EXPECT_EQ(p->getFunStat(CharacterFunStat::StrongestMonsterDefeated), ratId);
    // Level 4, rarity 0, the player's level 3 from bit 16.
    EXPECT_EQ(p->getFunStat(CharacterFunStat::StrongestMonsterDefeatedInfo), 4 | 3 << 16);
    EXPECT_EQ(p->getFunStat(CharacterFunStat::ToughestBattleWon), ratId);

    // A weaker kill leaves the record.
    deliverKill(*p, p, monster(1, 2));
    EXPECT_EQ(p->getFunStat(CharacterFunStat::StrongestMonsterDefeated), ratId);
    deliverKill(*p, p, monster(1, 9));
    EXPECT_EQ(p->getFunStat(CharacterFunStat::StrongestMonsterDefeated), entry("MonsterBat")->id());
}
}

namespace
{
// An entity that records how hard it was jostled.
class JostledEntity : public Entity
{
public:
    void jostle(float strength) override { strengths.push_back(strength); }
    std::vector<float> strengths;
};
}

// A hit taken while opening something shakes it: by the share of the hull, halved when the shields
// took the blow, doubled when it reached the hull; nothing without a pending use.
TEST_F(PlayerCombatTest, AHitWhileOpeningSomethingJostlesIt)
{
    FightingPlayer* p = fighter();
    p->maxHealth = 100;
    p->health = 100;
    auto* chest = spawn<JostledEntity>(0, 12.0f, 10.0f);
    p->actionTarget.assign(chest);
    p->onDamaged(20, nullptr, false, false, false, false, false, false);
    EXPECT_TRUE(chest->strengths.empty()) << "no use is pending";

    p->startUsingEntity(0, 5.0f, chest);
    const std::pair<int32_t, float> cases[] = {
        {HitKind::Shields, 0.1f}, {HitKind::Health, 0.4f}, {HitKind::Components, 0.4f}, {HitKind::None, 0.2f}};
    for (const auto& [kind, strength] : cases)
    {
        chest->strengths.clear();
        p->lastHitKind = kind;
        p->onDamaged(20, nullptr, true, false, false, false, false, false);
        ASSERT_EQ(chest->strengths.size(), 1u) << kind;
        EXPECT_FLOAT_EQ(chest->strengths[0], strength) << kind;
    }
}
