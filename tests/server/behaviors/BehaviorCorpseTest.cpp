// The behaviours of the dead on the monsters' small world: an eater that grows meal by meal and
// stops at its limit, a corpse blasted away, the raiser that never raises a unique, a spawner
// hemmed in on all sides, and prayer only for those who know the prayer.
#include "server/behaviors/BehaviorCorpse.h"

#include "core/VectorMath.h"
#include "tests/server/creatures/ActorFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using testing_support::ActorFixture;

// Every wait is 0, so a behaviour can act in the very tick a test drives it. ArchetypeMeal adds
// only CanBeEaten to the brute's archetype, which leaves plain MonsterBrute corpses inedible. The
// two ShowSurface lines form a list read one per meal: 3 for the first, 5 for the second. The two
// raisers differ only in whether StatusEffect names a status effect or a monster enhancement.
const char* const corpseDefinitions = R"(
StatusEffectFed		{ Type StatusEffect Duration 100 }
StatusEffectRaised	{ Type StatusEffect Duration 100 }
EnhancementRisen	{ Type MonsterEnhancement }
ArchetypeMeal		{ Type MonsterArchetype Base ArchetypeBrute CanBeEaten 1 }
MonsterMeal		{ Type MonsterType Archetype ArchetypeMeal Name "$$MonsterMeal$$" MinLevel 1 MaxLevel 20 }
BehaviorDataEater	{ Type BehaviorData MaxRange 40 SenseTime 0 MaxCorpsesToEat 2 ShowSurface 3 ShowSurface 5
			  HealthRegen 0.2 StatusEffect StatusEffectFed CanMove 0 }
BehaviorDataPray	{ Type BehaviorData MinPrayTime 0 MaxPrayTime 0 }
BehaviorDataRaiser	{ Type BehaviorData MaxRange 40 RaiseEntity MonsterBrute RaiseTime 0 StatusEffect StatusEffectRaised }
BehaviorDataRaiserMarks	{ Type BehaviorData MaxRange 40 RaiseEntity MonsterBrute RaiseTime 0 StatusEffect EnhancementRisen }
)";

class BehaviorCorpseTest : public ActorFixture
{
protected:
    BehaviorCorpseTest() : ActorFixture(corpseDefinitions) {}
    void SetUp() override
    {
        // Bodies do not block each other here; only the spawner test turns collision back on,
        // because there the blocking is the point.
        settings.useCollision = false;
        owner = monster("MonsterBrute", 1, 30.0f, 30.0f);
    }
    // Puts a body on the owner's own row, so its distance is x - 30: 34 is 4 away, 44 is 14.
    // Health and life state are written directly instead of killing the monster, so nothing that a
    // real death would trigger takes part in the test.
    Actor* corpse(const char* type, float x)
    {
        Actor* made = monster(type, 1, x, 30.0f);
        made->health = 0;
        made->lifeState = ActorLifeState::Dead;
        return made;
    }

    Actor* owner = nullptr;
};

TEST_F(BehaviorCorpseTest, AnEaterGrowsMealByMealAndStopsAtItsLimit)
{
    BehaviorEatCorpse eater;
    eater.loadData(*entry("BehaviorDataEater"));
    eater.owner = owner;
    // Both surfaces start hidden so that each meal's reveal shows separately: the first clears 3
    // and must leave 5 alone.
    owner->hiddenSurfaces.set(3);
    owner->hiddenSurfaces.set(5);
    Actor* first = corpse("MonsterMeal", 34.0f);
    Actor* second = corpse("MonsterMeal", 44.0f);
    // At distance 1 it would win over the meal at 4 if the search went by distance alone.
    corpse("MonsterBrute", 31.0f); // nearer, but not edible

    ASSERT_TRUE(eater.wantsToStart()) << "a sense time of 0 lets it look at once";
    eater.start();
    EXPECT_EQ(eater.getCorpse(), first);
    EXPECT_EQ(eater.getPhase(), BehaviorEatCorpse::Eating) << "no walk and no animation: it eats at once";
    eater.update(0.1f);
    EXPECT_FALSE(owner->hiddenSurfaces.test(3));
    EXPECT_TRUE(owner->hiddenSurfaces.test(5));
    EXPECT_EQ(first->lifeState, ActorLifeState::Removed);
    EXPECT_FALSE(eater.wantsToContinue());

    ASSERT_TRUE(eater.wantsToStart());
    eater.start();
    EXPECT_EQ(eater.getCorpse(), second);
    eater.update(0.1f);
    EXPECT_FALSE(owner->hiddenSurfaces.test(5));
    EXPECT_EQ(eater.getCorpsesEaten(), 2);
    // Taking the highest level lets the check hold whether the second meal replaces the first
    // effect or adds another beside it.
    int32_t fedLevel = 0;
    for (const auto& effect : owner->getStatusEffectList())
        if (effect->getEntry() == entry("StatusEffectFed"))
            fedLevel = std::max(fedLevel, effect->getLevel());
    EXPECT_EQ(fedLevel, 2) << "the second meal's effect at level 2";

    // Edible and only 6 away, so the refusal can come only from the count of 2 having reached
    // MaxCorpsesToEat.
    corpse("MonsterMeal", 36.0f);
    EXPECT_FALSE(eater.wantsToStart()) << "two corpses are its life's share";
}

TEST_F(BehaviorCorpseTest, AMealHealsItsShareOfMaximumHealthRoundedDown)
{
    struct Case
    {
        float regen;
        int32_t maxHealth;
        int32_t healed;
    };
    // 0.2 x 75 is exactly 15, while 0.25 x 90 is 22.5 and must give 22, which tells rounding down
    // from rounding up.
    for (const Case& c : {Case{0.2f, 75, 15}, Case{0.25f, 90, 22}})
    {
        BehaviorEatCorpse eater;
        eater.owner = owner;
        eater.maxRange = 40.0f;
        eater.maxCorpsesToEat = 5;
        eater.healthRegen = c.regen;
        owner->maxHealth = c.maxHealth;
        // Starting from 1 leaves room for the whole meal (16 of 75, 23 of 90), so the cap at
        // maximum health cannot hide a wrong share.
        owner->health = 1;
        corpse("MonsterMeal", 34.0f);
        // No wantsToStart comes first: start looks for the corpse itself.
        eater.start();
        eater.update(0.1f);
        EXPECT_EQ(owner->health, 1 + c.healed) << c.regen << " of " << c.maxHealth;
    }
}

TEST_F(BehaviorCorpseTest, ADestroyedCorpseGoesAndALivingActorIsLeftAlone)
{
    BehaviorDestroyCorpse blaster;
    blaster.owner = owner;
    blaster.maxRange = 40.0f;
    // Nearer than the corpse placed later, and alone at first, so the empty search shows that life
    // state decides and not range.
    Actor* living = monster("MonsterBrute", 1, 33.0f, 30.0f);
    EXPECT_EQ(blaster.findCorpse(), nullptr);
    Actor* dead = corpse("MonsterBrute", 36.0f);
    ASSERT_TRUE(blaster.wantsToStart());
    blaster.start();
    // The corpse is gone after start alone; unlike the eater, the blaster needs no update.
    EXPECT_EQ(dead->lifeState, ActorLifeState::Removed);
    EXPECT_EQ(living->lifeState, ActorLifeState::Alive);
    EXPECT_FALSE(blaster.wantsToContinue());
}

TEST_F(BehaviorCorpseTest, TheRaiserRaisesItsKindButNeverAUnique)
{
    BehaviorRaiseDead raiser;
    raiser.loadData(*entry("BehaviorDataRaiser"));
    raiser.owner = owner;
    Actor* king = corpse("MonsterBrute", 33.0f);
    // The unique lies at 3 and the fellow at 8. Searching before the fellow exists shows that the
    // king is refused outright, not merely ranked behind another corpse.
    king->rarity = MonsterRarity::Unique;
    EXPECT_EQ(raiser.findTarget(), nullptr);
    Actor* fellow = corpse("MonsterBrute", 38.0f);
    EXPECT_EQ(raiser.findTarget(), fellow);
    raiser.start();
    // No animation plays in the test, so its end is flagged by hand; the update that follows does
    // the raising.
    owner->animationFinished = true;
    raiser.update(0.1f);
    EXPECT_EQ(fellow->health, fellow->maxHealth);
    EXPECT_TRUE(fellow->hasStatusEffectNamed("StatusEffectRaised"));
    EXPECT_TRUE(raiser.finished);
    EXPECT_LT(king->health, 1);
}

TEST_F(BehaviorCorpseTest, TheRaisedCarryTheRaisersMarkWhetherEffectOrEnhancement)
{
    // An enhancement named as the mark was refused with a warning, and the risen went unmarked.
    for (const char* data : {"BehaviorDataRaiser", "BehaviorDataRaiserMarks"})
    {
        BehaviorRaiseDead raiser;
        raiser.loadData(*entry(data));
        raiser.owner = owner;
        // On the second pass the fellow raised in the first still stands at this spot, alive, so
        // the search must pass it by and find the new corpse.
        Actor* fellow = corpse("MonsterBrute", 38.0f);
        ASSERT_EQ(raiser.findTarget(), fellow) << data;
        raiser.start();
        owner->animationFinished = true;
        raiser.update(0.1f);
        EXPECT_EQ(fellow->health, fellow->maxHealth) << data;
        // The enhancement is looked up by name just like a status effect. Wrapping data in
        // std::string compares the text, not the pointers.
        EXPECT_TRUE(fellow->hasStatusEffectNamed(std::string(data) == "BehaviorDataRaiser" ? "StatusEffectRaised"
                                                                                           : "EnhancementRisen"))
            << data;
    }
}

TEST_F(BehaviorCorpseTest, ASpawnerHemmedInOnEverySideMakesNothing)
{
    settings.useCollision = true;
    BehaviorSpawner spawnerBehavior;
    spawnerBehavior.owner = owner;
    spawnerBehavior.spawnEntity = entry("MonsterBrute");
    owner->radius = 0.5f;
    // One solid brute for each of the eight directions around the owner, so that no neighbouring
    // place is left for a spawn.
    for (int32_t direction = 0; direction < 8; ++direction)
    {
        const Vector2 step = directionToTileOffset(direction);
        Actor* wall = monster("MonsterBrute", 1, 30.0f + step.x, 30.0f + step.y);
        wall->solid = true;
        wall->radius = 0.5f;
    }
    // Counted after the walls are placed, so any difference could only be something the spawner
    // made.
    const int32_t before = game->countEntities();
    spawnerBehavior.start();
    EXPECT_EQ(game->countEntities(), before);
}

TEST_F(BehaviorCorpseTest, PrayerNeedsThePrayerSkill)
{
    BehaviorPray pray;
    pray.loadData(*entry("BehaviorDataPray"));
    pray.owner = owner;
    // With power at 0 of 50 and no waiting time there is every reason to pray; what holds the
    // owner back is that it was never given the skill.
    owner->setStat(CharacterStat::MaxPower, 50);
    owner->setStat(CharacterStat::Power, 0);
    EXPECT_FALSE(pray.wantsToStart());
}
}
