// Whom a player may attack, how an attack on it picks its automatic target, and what entering a
// newly made world leaves of it: empty quest slots, one clear bit per level, the new-world flag
// and the gates of the sections it knew.
#include "tests/server/player/FightFixture.h"

#include "model/KnownGateTable.h"
#include "server/covenants/ActorCovenant.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace player_testing;

namespace
{
class PlayerAttackRulesTest : public FightFixture
{
protected:
    // Two covenants of computer players, at peace; each player fights for one of them.
    void joinCovenants(Player& a, Player& b)
    {
        for (Player* p : {&a, &b})
        {
            auto* covenant = new ActorCovenant();
            game->addCovenant(covenant);
            p->covenantIndex = covenant->covenantIndex;
        }
    }
};

TEST_F(PlayerAttackRulesTest, PlayersSharingExperienceFightOnlyAtWarOrInRaids)
{
    struct Case
    {
        bool shareXp;
        bool covenants;
        int32_t treaty;
        bool attacks;
    };
    const Case cases[] = {
        {true, false, 0, false},
        {false, false, 0, true},
        {true, true, CovenantTreaty::Peace, false},
        {true, true, CovenantTreaty::War, true},
        {true, true, CovenantTreaty::Raid, true},
        {false, true, CovenantTreaty::Peace, false},
    };
    for (const Case& c : cases)
    {
        settings.shouldShareXP = c.shareXp;
        FightingPlayer* a = fighter();
        FightingPlayer* b = fighter(0, 20.0f, 10.0f);
        if (c.covenants)
        {
            joinCovenants(*a, *b);
            a->getCovenant()->setTreaty(b->covenantIndex, c.treaty);
            b->getCovenant()->setTreaty(a->covenantIndex, c.treaty);
        }
        EXPECT_EQ(a->canAttack(b), c.attacks) << c.shareXp << " " << c.covenants << " " << c.treaty;
        EXPECT_EQ(b->canAttack(a), c.attacks);
    }
}

TEST_F(PlayerAttackRulesTest, AnAttackTakesOverTheAutomaticTargetOnlyWhenItIsFreeOrFar)
{
    settings.autoTarget = true;
    settings.gridSize = 5.0f;
    FightingPlayer* p = fighter();
    Actor* near = monster(0);
    near->setPosition(at(0, 15.0f, 10.0f));
    Actor* other = monster(1);

    p->onAttackedBy(near);
    EXPECT_EQ(p->autoTarget.get(), near);
    EXPECT_FLOAT_EQ(p->reserveTimer.remaining, 0.25f);

    // A living target within two grid cells stays; the timer still running is not restarted.
    p->reserveTimer.remaining = 0.1f;
    p->onAttackedBy(other);
    EXPECT_EQ(p->autoTarget.get(), near);
    near->health = 0;
    p->onAttackedBy(other);
    EXPECT_EQ(p->autoTarget.get(), other);
    EXPECT_FLOAT_EQ(p->reserveTimer.remaining, 0.1f);

    settings.autoTarget = false;
    FightingPlayer* calm = fighter();
    calm->onAttackedBy(other);
    EXPECT_EQ(calm->autoTarget.get(), nullptr);
    EXPECT_EQ(calm->Player::chooseAutoTarget(), nullptr);
}

// Gates of a world laid out in two sections: entering another world of the same definitions
// (its levels shifted) knows the gate it knew by its place in the section again.
struct PlayerAttackRulesGateWorld : WorldServices
{
    int32_t getLevelCount() const override { return levelCount; }
    bool levelHasGate(int32_t level) const override { return gates.count(level) != 0; }
    int32_t getSectionCount() const override { return static_cast<int32_t>(startGates.size()); }
    int32_t getSectionGateLevel(int32_t section, int32_t level) const override
    {
        return level < 0 ? startGates[static_cast<size_t>(section)] : -1;
    }

    int32_t levelCount = 0;
    std::set<int32_t> gates;
    std::vector<int32_t> startGates;
};

TEST_F(PlayerAttackRulesTest, ANewWorldEmptiesTheSlotsAndCarriesSectionGates)
{
    PlayerAttackRulesGateWorld first;
    first.levelCount = 6;
    first.gates = {1, 4};
    first.startGates = {1, 4};
    PlayerAttackRulesGateWorld second;
    second.levelCount = 9;
    second.gates = {3, 7};
    second.startGates = {3, 7};
    WorldServices* saved = g_worldServices;
    g_worldServices = &first;

    FightingPlayer* p = fighter();
    p->knownGates->build();
    p->knownGatesByName->build();
    p->knownGates->setActivated(4, 0, true);
    p->questSlots[2]->level = 3;
    p->questSlots[2]->questId = 7;
    p->levelBits.assign(6, true);

    g_worldServices = &second;
    p->enterNewWorld();
    g_worldServices = saved;

    EXPECT_EQ(p->countHeldQuests(), 0);
    // One bit per level of the new world, all clear but the start level's, where the entry put it.
    std::vector<bool> bits(9, false);
    bits[static_cast<size_t>(p->position.zone)] = true;
    EXPECT_EQ(p->levelBits, bits);
    EXPECT_TRUE(p->hasFlag(PlayerFlag::TeleportStone));
    const KnownGate* known = p->knownGates->find(7, 0);
    ASSERT_NE(known, nullptr);
    EXPECT_TRUE(known->activated);
    EXPECT_FALSE(p->knownGates->find(3, 0)->activated);
}
}
