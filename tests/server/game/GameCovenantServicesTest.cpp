// Services the covenant rules lean on: the slot a new race takes, the projectiles that peace
// removes, and the reward chest a player is given.
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/objects/Chest.h"
#include "server/objects/Projectile.h"
#include "tests/server/objects/ProjectileFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testing_support;

namespace
{
// The two entries differ in Type on purpose: shoot() launches ProjMissile, and the reward chest
// test passes the same entry again as one that is not a chest.
const char* const gameCovenantServicesDefinitions = R"(
ProjMissile
{
	Type			Projectile
	ProjectileType		Normal
	Speed			10
}
ChestRewardTest
{
	Type			Chest
	TrapChance		0
	BasicKeyChance		0
}
)";

class CovenantServicesTest : public ProjectileFixture
{
protected:
    // Each covenant is added to the game before its covenantIndex is read, because creatures and
    // the player are tied to a covenant by that index alone.
    CovenantServicesTest()
    {
        define(gameCovenantServicesDefinitions);
        for (int i = 0; i < 3; ++i)
        {
            auto* covenant = new ActorCovenant();
            game->addCovenant(covenant);
            computer.push_back(covenant);
        }
        own = new PlayerCovenant();
        game->addCovenant(own);
        player = connectPlayer("Ada", 2, 32.0f, 32.0f);
        player->covenantIndex = own->covenantIndex;
    }

    // A null covenant gives the index -1, which the peace test uses for a creature that belongs to
    // nobody.
    TestEntity* member(Covenant* covenant, float x)
    {
        TestEntity* made = creature(2, x, 10.0f);
        made->covenantIndex = covenant ? covenant->covenantIndex : -1;
        return made;
    }
    // The target must not be null, since its position is read for targetPoint. The result is
    // passed on unchecked, so callers test it themselves.
    Projectile* shoot(Entity* owner, Entity* target)
    {
        ProjectileLaunch record;
        record.definitionName = "ProjMissile";
        record.owner = owner;
        record.target = target;
        record.targetPoint = target->position;
        record.damage.add(DamageType::Physical, 1, 1);
        return Entity::spawnProjectile(record);
    }

    std::vector<Covenant*> computer;
    PlayerCovenant* own = nullptr;
    Player* player = nullptr;
};

TEST_F(CovenantServicesTest, ANewRacePrefersADestroyedSlotThePlayerNeverMet)
{
    EXPECT_EQ(game->findReusableCovenantSlot(), -1) << "nothing destroyed";
    computer[0]->eliminated = true;
    computer[2]->eliminated = true;
    // Peace counts as having met, so slot 0 is passed over although it comes first, and the
    // destroyed slot 2 is taken.
    own->setTreaty(computer[0]->covenantIndex, CovenantTreaty::Peace);
    EXPECT_EQ(game->findReusableCovenantSlot(), computer[2]->covenantIndex) << "the one never met";
    // War counts as met just as peace does. With no unmet slot left the choice falls back to
    // computer[0]; computer[1] still lives and is no candidate.
    own->setTreaty(computer[2]->covenantIndex, CovenantTreaty::War);
    EXPECT_EQ(game->findReusableCovenantSlot(), computer[0]->covenantIndex) << "all met: the first destroyed";
}

TEST_F(CovenantServicesTest, PeaceRemovesOnlyTheProjectilesBetweenTheTwo)
{
    TestEntity* a = member(computer[0], 10.0f);
    TestEntity* b = member(computer[1], 20.0f);
    TestEntity* c = member(computer[2], 30.0f);
    TestEntity* wild = member(nullptr, 40.0f);
    // The first two shots cover both directions between the pair. The other two have the same
    // owner as the first but a target outside the pair, so matching on the owner alone would fail.
    Projectile* aAtB = shoot(a, b);
    Projectile* bAtA = shoot(b, a);
    Projectile* aAtC = shoot(a, c);
    Projectile* aAtWild = shoot(a, wild);
    ASSERT_TRUE(aAtB && bAtA && aAtC && aAtWild);

    game->removeProjectilesBetween(computer[0], computer[1]);
    // Removal shows as a pending deletion, so the projectiles can still be inspected after the
    // call.
    EXPECT_TRUE(deletePending(aAtB));
    EXPECT_TRUE(deletePending(bAtA));
    EXPECT_FALSE(deletePending(aAtC)) << "a third covenant's";
    EXPECT_FALSE(deletePending(aAtWild)) << "at a creature of no covenant";
}

TEST_F(CovenantServicesTest, ARewardChestIsARealChestOwnedByThePlayer)
{
    Entity* placed = game->placeRewardChest(player, entry("ChestRewardTest"), 12);
    auto* chest = dynamic_cast<Chest*>(placed);
    ASSERT_NE(chest, nullptr);
    EXPECT_GE(chest->entityNumber, 0) << "in the table";
    EXPECT_EQ(chest->getEntryName(), "ChestRewardTest");
    EXPECT_EQ(chest->getOwner(), player);
    EXPECT_EQ(chest->getItemLevel(), 12);
    EXPECT_FLOAT_EQ(chest->facing, -135.0f);
    EXPECT_TRUE(chest->closed);

    // Counted after the successful placement, so a refused call that left a half-made entity
    // behind would show.
    const int32_t before = game->countEntities();
    EXPECT_EQ(game->placeRewardChest(player, entry("ProjMissile"), 12), nullptr) << "no chest entry";
    EXPECT_EQ(game->placeRewardChest(nullptr, entry("ChestRewardTest"), 12), nullptr) << "no player";
    EXPECT_EQ(game->countEntities(), before);
}
}
