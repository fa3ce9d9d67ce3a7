// Score bonuses and killing sprees on a controlled game clock, and the records, unlocks and score
// multipliers of a sector's end.
#include "tests/server/player/FightFixture.h"

#include "core/LocalizationText.h"

#include <gtest/gtest.h>

#include <string>

using namespace player_testing;

namespace
{
// Checks what a player earns from bonuses and killing sprees, and what the end of a sector does to
// its records and score. The constructor sets a general spree of 3 kills in 30 seconds worth 100,
// and single tests change the settings before they act. killAt moves the game clock and reports a
// kill, after which the player's log shows which bonus was paid. The sector tests set scores,
// deaths and monsters first, then call onGameWon or onGameLost and read the counters.
class PlayerBonusesTest : public FightFixture
{
protected:
    PlayerBonusesTest()
    {
        settings.bonusKillingSpreeScore = 100;
        settings.bonusKillingSpreeTime = 30.0f;
        settings.bonusKillingSpreeCount = 3;
    }

    // A kill of the monster kind at the game time in seconds.
    void killAt(FightingPlayer& p, int32_t type, float seconds)
    {
        // The clock is set to an absolute time, not moved on by an amount, so the calls for one
        // player should come in rising order of seconds.
        game->clock = TimeSpan(0, 0, 0, 0.0f).addSeconds(seconds);
        p.checkKillSprees(monster(type));
    }
};

TEST_F(PlayerBonusesTest, ABonusIsShownScoredSharedAndCounted)
{
    FightingPlayer* p = fighter();
    FightingPlayer* other = fighter(0, 50.0f, 50.0f);
    settings.shouldShareScore = true;
    // The qualified name runs Player's own awardBonus, whatever a derived class overrides. The
    // text it sends has the score grouped by thousands, followed by the name given first.
    p->Player::awardBonus("Rat", "BonusMassacre", 1234567);
    const std::string expected = "dmg " + std::to_string(p->entityNumber) + " " +
                                 makeLocKey("BonusMassacre", "%s %s", "1,234,567", "Rat");
    EXPECT_EQ(countLines(p, expected), 1);
    EXPECT_EQ(p->getStat(CharacterStat::Score), 1234567);
    // Sharing gives the other player the full sum, not a part of it.
    EXPECT_EQ(other->getStat(CharacterStat::Score), 1234567);
    EXPECT_EQ(p->getFunStat(CharacterFunStat::BonusScores), 1);

    // Nothing at all below 1.
    p->Player::awardBonus("", "BonusMassacre", 0);
    EXPECT_EQ(p->getFunStat(CharacterFunStat::BonusScores), 1);
    // Both checks still see only the award from above: a score of 0 adds neither to the counter
    // nor to the lines sent.
    EXPECT_EQ(countLines(p, "dmg "), 1);
}

TEST_F(PlayerBonusesTest, AKillingSpreeCountsKillsInsideItsWindowAndStartsAgain)
{
    FightingPlayer* p = fighter();
    killAt(*p, 0, 0.0f);
    killAt(*p, 1, 10.0f);
    killAt(*p, 0, 41.0f); // the first two are older than 30 seconds by now
    EXPECT_EQ(countLog(*p, "bonus BonusKillingSpree 100"), 0);
    // At 41 seconds the kills at 0 and 10 are 41 and 31 seconds old and drop out, leaving one. The
    // kills at 50 and 60 make three within 19 seconds, and the mix of kinds does not matter to
    // this spree.
    killAt(*p, 1, 50.0f);
    killAt(*p, 0, 60.0f);
    EXPECT_EQ(countLog(*p, "bonus BonusKillingSpree 100"), 1);
    // The next kill starts from zero.
    killAt(*p, 0, 61.0f);
    killAt(*p, 0, 62.0f);
    // Had the paid kills been kept, those at 41, 50 and 60 would still lie inside the window and
    // the kill at 61 would have paid again.
    EXPECT_EQ(countLog(*p, "bonus BonusKillingSpree 100"), 1);
    killAt(*p, 0, 63.0f);
    EXPECT_EQ(countLog(*p, "bonus BonusKillingSpree 100"), 2);
}

TEST_F(PlayerBonusesTest, ASpecificSpreeCountsFromTheOldestKillOfTheSameKind)
{
    // Turns the general spree off, so that the log can hold nothing but the specific one.
    settings.bonusKillingSpreeScore = 0;
    settings.bonusSpecificKillingSpreeScore = 50;
    settings.bonusSpecificKillingSpreeTime = 30.0f;
    settings.bonusSpecificKillingSpreeCount = 3;
    FightingPlayer* p = fighter();
    killAt(*p, 0, 0.0f);
    killAt(*p, 0, 1.0f);
    killAt(*p, 1, 2.0f); // a bat: the rats before it no longer count
    killAt(*p, 0, 3.0f);
    killAt(*p, 0, 4.0f);
    // All kills lie within 30 seconds. Without the break by the other kind, the rat at 3 seconds
    // would have been the third and paid already; counting restarts there, and the rat at 5
    // completes it.
    EXPECT_EQ(p->log.size(), 0u);
    killAt(*p, 0, 5.0f);
    EXPECT_EQ(countLog(*p, "bonus BonusSpecificKillingSpree 50"), 1);
    // The spree starts again from nothing.
    EXPECT_EQ(p->spreeTrackers[Player::SpecificKillingSpree].size(), 0u);
}

TEST_F(PlayerBonusesTest, CourageReplacesTheSpreeOnlyWhileItPays)
{
    struct Case
    {
        int32_t courageScore;
        int32_t health;
        const char* expected;
    };
    // The threshold is 25: health 10 earns the courage bonus and health 40 the ordinary one. With
    // a courage score of 0, low health must not swallow the ordinary bonus.
    const Case cases[] = {
        {70, 10, "bonus BonusCourageSpree 70"},
        {70, 40, "bonus BonusKillingSpree 100"},
        {0, 10, "bonus BonusKillingSpree 100"},
    };
    for (const Case& c : cases)
    {
        settings.bonusCourageSpreeScore = c.courageScore;
        settings.bonusCourageSpreeHealth = 25;
        // A new player for each case starts with an empty log and empty trackers, which matters
        // because the clock goes back to 0 as well.
        FightingPlayer* p = fighter();
        p->health = c.health;
        for (float t : {0.0f, 1.0f, 2.0f})
            killAt(*p, 0, t);
        // One line only: the courage bonus comes instead of the spree bonus, not on top of it.
        ASSERT_EQ(p->log.size(), 1u) << c.expected;
        EXPECT_EQ(p->log[0], c.expected);
    }
}

TEST_F(PlayerBonusesTest, AnEntityWithoutAKeyRecordsNothing)
{
    FightingPlayer* p = fighter();
    EXPECT_FALSE(p->updateSpree(nullptr, TimeSpan(), 30.0f, 1, false, Player::KillingSpree));
    EXPECT_TRUE(p->spreeTrackers[Player::KillingSpree].empty());
    p->checkKillSprees(spawn<Actor>(0, 5.0f, 5.0f)); // a monster of no type
    // The general spree is switched on here, so the empty tracker is due to the missing type.
    EXPECT_TRUE(p->spreeTrackers[Player::KillingSpree].empty());
}

TEST_F(PlayerBonusesTest, TheSectorEndCountsTheWinAndMultipliesTheScore)
{
    // The list is indexed by the number of deaths: none gives 1.0, one gives 0.5.
    settings.deathScoreMultList = {1.0f, 0.5f};
    settings.killAllMonstersScoreMult = 2.0f;
    FightingPlayer* p = fighter();
    FightingPlayer* ally = fighter(0, 40.0f, 40.0f);
    game->victoryKind = CharacterFunStat::GamesWonFear;
    game->unlocks = {"UnlockA"};
    // One living monster is enough to withhold the multiplier of 2; with it the first player would
    // end near 1001 instead of 500.
    monster(0);

    p->setStat(CharacterStat::Score, 1001);
    p->funStats.set(CharacterFunStat::Deaths, 1);
    ally->setStat(CharacterStat::Score, 1001);
    ally->funStats.set(CharacterFunStat::Deaths, 5); // more deaths than the list holds
    ally->funStats.set(CharacterFunStat::DestroyedByMonsters, 4);
    p->onGameWon(true);
    ally->onGameWon(false);

    // A full win adds to the general counter and to the one for the kind of victory; a partial win
    // has a counter of its own.
    EXPECT_EQ(p->getFunStat(CharacterFunStat::GamesWon), 1);
    EXPECT_EQ(p->getFunStat(CharacterFunStat::GamesWonFear), 1);
    EXPECT_EQ(ally->getFunStat(CharacterFunStat::GamesPartiallyWon), 1);
    EXPECT_EQ(countLines(p, "unlock UnlockA"), 1);
    EXPECT_EQ(countLines(ally, "unlock UnlockA"), 1);
    EXPECT_EQ(p->getStat(CharacterStat::Score), 500);     // floor(1001 x 0.5)
    EXPECT_EQ(ally->getStat(CharacterStat::Score), 1001); // beyond the list: unchanged
    // A monster lives on; the raid counter keeps its count either way.
    EXPECT_FALSE(ally->killedAllMonsters);
    EXPECT_EQ(ally->getFunStat(CharacterFunStat::DestroyedByMonsters), 4);
}

TEST_F(PlayerBonusesTest, NoMonsterLeftMultipliesTheScoreAndKeepsItsOwnRecord)
{
    settings.killAllMonstersScoreMult = 1.5f;
    FightingPlayer* p = fighter();
    p->funStats.set(CharacterFunStat::DestroyedByMonsters, 2);
    p->setStat(CharacterStat::Score, 101);
    p->onGameWon(true);
    EXPECT_TRUE(p->killedAllMonsters);
    // 101 x 1.5 = 151.5, and the fraction is dropped.
    EXPECT_EQ(p->getStat(CharacterStat::Score), 151);
    EXPECT_EQ(p->getFunStat(CharacterFunStat::DestroyedByMonsters), 2);
}

TEST_F(PlayerBonusesTest, ALostSectorCountsAndEndsAnHonourableLife)
{
    FightingPlayer* p = fighter();
    FightingPlayer* honourable = fighter(0, 30.0f, 30.0f);
    honourable->setFlag(PlayerFlag::HonourableDeath, true);
    p->onGameLost();
    honourable->onGameLost();
    EXPECT_EQ(p->getFunStat(CharacterFunStat::GamesLost), 1);
    // A loss alone leaves health untouched; only the flag turns it into a death.
    EXPECT_EQ(p->health, 100);
    EXPECT_EQ(honourable->health, 0);
}

TEST_F(PlayerBonusesTest, ADoomsdayWeaponIsCounted)
{
    FightingPlayer* p = fighter();
    settings.fearChangeDoomsdayWeaponUsed = 2.0f;
    Item bomb;
    bomb.canBeUsed = true;
    bomb.weapon = true;
    Item sword;
    sword.canBeUsed = true;
    sword.weapon = true;
    sword.mustBeEquippedToUse = true;
    // Both are usable weapons, but the sword must be equipped to be used and so does not count.
    // Fear rises by 2 once; counting both would give 4.
    p->recordItemStatistics(&bomb);
    p->recordItemStatistics(&sword);
    EXPECT_EQ(p->getFunStat(CharacterFunStat::DoomsdayWeaponsUsed), 1);
    EXPECT_FLOAT_EQ(game->fearPoints, 2.0f);
}
}
