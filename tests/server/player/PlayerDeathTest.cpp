// A player's death and what follows: the escape pod that saves the ship, the death's records and
// penalties, and resurrection in every challenge mode, from a table of modes that die and come
// back in turn.
#include "tests/server/player/FightFixture.h"

#include "core/LocalizationText.h"
#include "server/covenants/ActorCovenant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace player_testing;

namespace
{
// A server that other machines can join.
class PlayerDeathOpenServer : public ServerSystem
{
public:
    // The resurrection test puts this server in place of the fixture's own for its networked mode.
    PlayerDeathOpenServer() { remoteAllowed = true; }
};

// The tests let a player die through kill(), then look at its stats, its records and the lines
// queued for its client, and most go on to call resurrect(). The penalties are set once in the
// constructor, and tests switch the modes by settings and player flags.
class PlayerDeathTest : public FightFixture
{
protected:
    PlayerDeathTest()
    {
        DatabaseEntry* system = entry("GameSystem");
        system->setKeyValue("XpDebtPerDeath", "0.1");
        system->setKeyValue("SoulStoneXpReduction", "0.5");
        // The base fixture loaded the settings before these two keys were written, so they take
        // effect through this second load.
        game->loadSettings();
        settings.resurrectHealthPercent = 0.55f;
        settings.bonusNoLivesLeftScore = 80;
        settings.semiHardcorePenalty = 2;
    }

    // The player loses its last health to the killer.
    static void kill(Player& p, Entity* killer)
    {
        // Death is called directly and no blow is dealt, so what a real hit would have counted
        // beforehand, such as the death itself, a test has to set on its own.
        p.health = 0;
        p.die(killer);
    }

    Item* pod(Player& p, int32_t place)
    {
        // A pod works while it has durability left; a test that wants a broken one sets it to 0
        // afterwards.
        Item* item = give(p, "ItemPod", InventoryGroupIndex::Equipment, place);
        item->maxDurability = 10;
        item->durability = 10;
        return item;
    }
};

TEST_F(PlayerDeathTest, TheFirstWorkingPodSavesTheShip)
{
    settings.useEscapePods = true;
    settings.escapePodRescueTime = 30.0f;
    FightingPlayer* p = fighter();
    // The broken pod lies at an earlier place than the working one, so the search has to pass over
    // it and go on to place 9.
    Item* broken = pod(*p, 3);
    broken->durability = 0;
    pod(*p, 9);
    p->funStats.set(CharacterFunStat::Deaths, 1); // the kill counted it already
    kill(*p, monster(0));
    EXPECT_TRUE(p->isInEscapePod());
    EXPECT_EQ(p->health, p->maxHealth);
    EXPECT_EQ(p->modelName, "Models/escapePod.mdl");
    // The escape takes back the death set to 1 above, since a ship saved by its pod has not died.
    EXPECT_EQ(p->getFunStat(CharacterFunStat::Deaths), 0);
    EXPECT_EQ(p->getStat(CharacterStat::XpDebt), 0);
    EXPECT_NE(game->findDelayedEvent(g_eventSystem->findEvent("EscapePodRescue"), p), nullptr);
    EXPECT_EQ(countLines(p, "msg 3 \"$$EscapePodLaunched"), 1);

    // A second entry without force does nothing more.
    p->enterEscapePod(false);
    EXPECT_EQ(countLines(p, "msg 3 \"$$EscapePodLaunched"), 1);

    // The rescue brings the ship back.
    runSteps(static_cast<int>(31.0f / Entity::EventStep));
    // The steps cover 31 seconds, one more than the rescue time of 30, so the delayed event has
    // surely run.
    EXPECT_FALSE(p->isInEscapePod());
    EXPECT_EQ(p->getFunStat(CharacterFunStat::EscapePodSuccess), 1);
    // The rescued ship gets the resurrection share and not a full hull: of 100 health, 55.
    EXPECT_EQ(p->health, p->maxHealth * 55 / 100);
}

TEST_F(PlayerDeathTest, WithoutEscapePodsThePodStaysUnused)
{
    settings.useEscapePods = false;
    FightingPlayer* p = fighter();
    pod(*p, 0);
    kill(*p, monster(0));
    EXPECT_FALSE(p->isInEscapePod());
    EXPECT_TRUE(p->isDead());
}

TEST_F(PlayerDeathTest, ADeathBooksDebtRecordsAndTheKillersLine)
{
    FightingPlayer* p = fighter();
    p->setStat(CharacterStat::XpNeeded, 1000);
    Actor* rat = monster(0, 4);
    rat->setEntry(entry("MonsterRat"));
    kill(*p, rat);
    EXPECT_EQ(p->getStat(CharacterStat::XpDebt), 100); // ceiling(0.1 x 1000)
    const int32_t ratId = entry("MonsterRat")->id();
    EXPECT_EQ(p->getFunStat(CharacterFunStat::StrongestMonsterKilledBy), ratId);
    // A first killer is both the strongest and the weakest so far, so one death fills both
    // records.
    EXPECT_EQ(p->getFunStat(CharacterFunStat::WeakestMonsterKilledBy), ratId);
    EXPECT_EQ(countLines(p, "death " + std::to_string(ratId)), 1);
    // The list must not be empty before back() is called on it, so this check ends the test.
    ASSERT_FALSE(p->music.empty());
    EXPECT_EQ(p->music.back(), Player::MusicRise::Killed);
}

TEST_F(PlayerDeathTest, AnotherCovenantsShipWinsABattleNotALife)
{
    settings.playerCovenantAFullCovenant = true;
    FightingPlayer* p = fighter();
    p->setStat(CharacterStat::XpNeeded, 1000);
    Actor* ship = monster(1);
    auto* rival = new ActorCovenant();
    // The covenant's index is read after it has joined the Game, so that the ship carries the
    // index it has there.
    game->addCovenant(rival);
    ship->covenantIndex = rival->covenantIndex;
    kill(*p, ship);
    EXPECT_EQ(p->getStat(CharacterStat::XpDebt), 0);

    settings.playerCovenantAFullCovenant = false;
    // The same ship kills again with the setting off. A second player is used so that its debt
    // starts from nothing: 0 here means no debt was booked, 100 is a tenth of 1000.
    FightingPlayer* other = fighter(0, 30.0f, 30.0f);
    other->setStat(CharacterStat::XpNeeded, 1000);
    kill(*other, ship);
    EXPECT_EQ(other->getStat(CharacterStat::XpDebt), 100);
}

// Each mode dies and is resurrected in turn; the lives, vitality and health after each
// resurrection, and whether it came back at all.
TEST_F(PlayerDeathTest, ResurrectionFollowsTheModesRules)
{
    struct Step
    {
        bool alive;
        int32_t lives;
        int32_t vitality;
    };
    struct Mode
    {
        const char* name;
        bool limitedLives;
        bool remote;
        int32_t flag;
        int32_t lives;
        std::vector<Step> steps;
    };
    // A flag of -1 means no challenge flag. Two limited lives go 2, 1, 0, and the third death
    // finds none to spend; on a networked server the one life is not spent. Semi-hardcore takes 2
    // vitality each time: 3 becomes 1, then the next death would pass below zero, so it stops at 0
    // and the player stays dead. Hardcore refuses at once and leaves vitality at 3.
    const Mode modes[] = {
        {"normal", false, false, -1, 0, {{true, 0, 3}, {true, 0, 3}}},
        {"limited lives", true, false, -1, 2, {{true, 1, 3}, {true, 0, 3}, {false, 0, 3}}},
        {"limited lives, networked", true, true, -1, 1, {{true, 1, 3}, {true, 1, 3}}},
        {"semi-hardcore", false, false, PlayerFlag::SemiHardcore, 0, {{true, 0, 1}, {false, 0, 0}}},
        {"hardcore", false, false, PlayerFlag::Hardcore, 0, {{false, 0, 3}}},
    };
    for (const Mode& mode : modes)
    {
        settings.limitedLives = mode.limitedLives;
        PlayerDeathOpenServer open;
        if (mode.remote)
            g_serverSystem = &open;
        FightingPlayer* p = fighter();
        if (mode.flag >= 0)
            p->setFlag(mode.flag, true);
        p->setStat(CharacterStat::Lives, mode.lives);
        p->setStat(CharacterStat::BaseVitality, 3);
        // One player goes through all steps of its mode, so each step starts from the lives and
        // vitality the last one left. A step that stays dead is the last of its list.
        for (size_t i = 0; i < mode.steps.size(); ++i)
        {
            const Step& step = mode.steps[i];
            kill(*p, nullptr);
            // Read before resurrect(), which can lower the maximum by taking vitality, while the
            // share is counted from the old hull.
            const int32_t maxHealth = p->maxHealth; // the hull it died with
            p->resurrect();
            EXPECT_EQ(!p->isDead(), step.alive) << mode.name << " " << i;
            EXPECT_EQ(p->getStat(CharacterStat::Lives), step.lives) << mode.name << " " << i;
            EXPECT_EQ(p->getStat(CharacterStat::BaseVitality), step.vitality) << mode.name << " " << i;
            if (step.alive)
            {
                // Truncated; a hull that lost vitality holds no more than its new maximum.
                EXPECT_EQ(p->health, std::min(maxHealth * 55 / 100, p->maxHealth)) << mode.name << " " << i;
            }
        }
        // The open server ends with this pass of the loop, so the pointer must go back to the
        // fixture's server first. The checks in the loop are EXPECTs for the same reason: a failed
        // ASSERT would return before this line.
        g_serverSystem = &server;
    }
}

TEST_F(PlayerDeathTest, LimitedLivesAreTold)
{
    settings.limitedLives = true;
    FightingPlayer* p = fighter();
    p->setStat(CharacterStat::Lives, 2);
    kill(*p, nullptr);
    p->resurrect();
    // From 2 lives the first return leaves 1, which has a line of its own; the second leaves 0,
    // told by the general line with its number and joined by the bonus of 80.
    EXPECT_EQ(countLines(p, "msg 2 \"$$OneLifeLeft$$\""), 1);
    kill(*p, nullptr);
    p->resurrect();
    EXPECT_EQ(countLines(p, "msg 2 \"" + makeLocKey("XLivesLeft", "%d", 0) + "\""), 1);
    EXPECT_EQ(countLog(*p, "bonus BonusNoLivesLeft 80"), 1);
    EXPECT_EQ(countLines(p, "msg 3 \"$$PlayerResurrected"), 2);
}

TEST_F(PlayerDeathTest, SemiHardcoreWarnsWhenTheNextDeathIsTheLast)
{
    FightingPlayer* p = fighter();
    p->setFlag(PlayerFlag::SemiHardcore, true);
    p->setStat(CharacterStat::BaseVitality, 3);
    kill(*p, nullptr);
    p->resurrect();
    // The penalty of 2 leaves 1 of 3 vitality, less than another death would take, so the warning
    // comes with this first return.
    EXPECT_EQ(countLines(p, "msg 3 \"$$SemiHardcoreWarning"), 1);
}

TEST_F(PlayerDeathTest, TheLivingAreNotResurrected)
{
    FightingPlayer* p = fighter();
    p->health = 40;
    p->resurrect();
    // A resurrection would have set the share of the hull, so an unchanged 40 shows that the call
    // did nothing.
    EXPECT_EQ(p->health, 40);
    EXPECT_EQ(countLines(p, "msg 3 \"$$PlayerResurrected"), 0);
}

TEST_F(PlayerDeathTest, ACrewMemberStealsThePodOfTheLastBagFirst)
{
    FightingPlayer* p = fighter();
    p->setFlag(PlayerFlag::SemiHardcore, true);
    // Gives the bag places 0 to 3, so that the pod at place 2 has somewhere to lie.
    p->getItems().setGroupSize(InventoryGroupIndex::Bag4, 4);
    pod(*p, 0);
    give(*p, "ItemPod", InventoryGroupIndex::Bag4, 2);
    Item crew;
    p->onCrewEscaped(&crew);
    EXPECT_EQ(p->getItems().getItem(InventoryGroupIndex::Bag4, 2), nullptr);
    EXPECT_NE(p->getItems().getItem(InventoryGroupIndex::Equipment, 0), nullptr);
    EXPECT_EQ(countLines(p, "msg 3 \"$$CrewLeftStoleEscapePod"), 1);

    // Not in the hardest modes: the crew leaves alone.
    p->setFlag(PlayerFlag::SemiHardcore, false);
    // The equipped pod is still there to be taken, so it is the cleared flag that keeps it in its
    // place.
    p->onCrewEscaped(&crew);
    EXPECT_NE(p->getItems().getItem(InventoryGroupIndex::Equipment, 0), nullptr);
}
}
