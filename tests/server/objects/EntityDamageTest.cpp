// Damage, healing and death of an object, and what using it does: a table of damage cases on an
// entity with Shields, a table of heals, the death that fades an object and shows its death
// effect, and the use, activation and release of an object's status effect.
#include "core/EventSystem.h"
#include "core/StringUtil.h"
#include "server/creatures/Sentient.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using testing_support::EntityFixture;

// A ship with a Shields stat, an armour plating and items that may take a share of a hit, and a
// record of the status effects it is given and loses.
class ShieldedEntity : public Player
{
public:
    int32_t getStat(int32_t stat) const override { return stat == CharacterStat::Shields ? shields : 0; }
    void setStat(int32_t stat, int32_t value) override
    {
        if (stat == CharacterStat::Shields)
            shields = value;
    }
    int32_t absorbByArmorPlating(int32_t amount) override
    {
        const int32_t taken = std::min(amount, plating);
        plating -= taken;
        if (taken > 0)
            lastHitKind = HitKind::ArmorPlating;
        return amount - taken;
    }
    int32_t damageItemsAndCrew(int32_t amount) override
    {
        if (!itemsTakeHalf)
            return amount;
        lastHitKind = HitKind::Components;
        return amount / 2;
    }
    void addStatusEffect(DatabaseEntry* effect, Entity* source, int32_t level, int32_t flag) override
    {
        given.push_back({effect, source, level, flag});
    }
    void endStatusEffect(const DatabaseEntry* definition, bool all) override { ended.push_back({definition, all}); }
    bool isNpcPartner(const Entity* other) const override { return other == partner; }

    struct Given
    {
        DatabaseEntry* effect;
        Entity* source;
        int32_t level;
        int32_t flag;
    };
    int32_t shields = 0;
    int32_t plating = 0;
    bool itemsTakeHalf = false;
    std::vector<Given> given;
    std::vector<std::pair<const DatabaseEntry*, bool>> ended;
    const Entity* partner = nullptr;
};

const char* const entityDamageDefinitions = R"(
EffectWarmth
{
	Type		StatusEffect
}
ObjectBrazier
{
	Type		Object
	UseStatusEffect	EffectWarmth
	UseSoundName	"Sounds/warm.ogg"
	DisappearAfterUse	1
}
ObjectLever
{
	Type		Object
	UseStatusEffect	EffectWarmth
	ToggleUsableObject	1
}
ObjectCrystal
{
	Type		Object
	DisappearOnDeath	1
	DeathEffect	"Effects/shatter.mdl"
}
)";

class EntityDamageTest : public EntityFixture
{
protected:
    EntityDamageTest() { define(entityDamageDefinitions); }

    ShieldedEntity* target(int32_t health, int32_t maxHealth)
    {
        auto* made = place<ShieldedEntity>(nullptr, 0, 10.0f, 10.0f);
        made->health = health;
        made->maxHealth = maxHealth;
        return made;
    }
};
}

TEST_F(EntityDamageTest, DamageReachesShieldsThenPlatingThenHealth)
{
    struct Case
    {
        const char* what;
        int32_t health, shields, plating;
        uint32_t flags;
        int32_t amount;
        bool itemsTakeHalf, bypassShields;
        int32_t expectHealth, expectShields, expectKind;
    };
    const Case cases[] = {
        {"shields take 10 of 25", 100, 10, 0, 0, 25, false, false, 85, 0, HitKind::Health},
        {"shields take all 25", 100, 30, 0, 0, 25, false, false, 100, 5, HitKind::Shields},
        {"plating takes 5 of the rest", 100, 10, 5, 0, 25, false, false, 90, 0, HitKind::Health},
        {"bypassing shields and plating", 100, 10, 5, 0, 25, false, true, 75, 10, HitKind::Health},
        {"items take half and keep their kind", 100, 0, 0, 0, 20, true, false, 90, 0, HitKind::Components},
        {"no damage", 100, 10, 0, 0, 0, false, false, 100, 10, HitKind::None},
        {"a dead target", 0, 10, 0, 0, 25, false, false, 0, 10, HitKind::None},
        {"takes no damage", 100, 10, 0, EntityFlags::TakeNoDamage, 25, false, false, 100, 10, HitKind::None},
        {"health never below 0", 10, 0, 0, 0, 25, false, false, 0, 0, HitKind::Health},
        {"cannot die", 5, 0, 0, EntityFlags::CannotDie, 10, false, false, 100, 0, HitKind::Health},
    };
    for (const Case& c : cases)
    {
        ShieldedEntity* hit = target(c.health, 100);
        hit->shields = c.shields;
        hit->plating = c.plating;
        hit->flags = c.flags;
        hit->itemsTakeHalf = c.itemsTakeHalf;
        hit->lastHitKind = 99;
        hit->applyDamage(c.amount, nullptr, false, false, false, false, false, false, c.itemsTakeHalf,
                         c.bypassShields);
        EXPECT_EQ(hit->health, c.expectHealth) << c.what;
        EXPECT_EQ(hit->shields, c.expectShields) << c.what;
        EXPECT_EQ(hit->lastHitKind, c.expectKind) << c.what;
    }
}

// The beep of a debug build has no device on a server: a developer-level line says it instead.
TEST_F(EntityDamageTest, ACannotDieEntityReportsOnTheDeveloperLine)
{
    ShieldedEntity* hit = target(5, 100);
    hit->flags = EntityFlags::CannotDie;
    CapturedLog log;
    hit->applyDamage(10, nullptr, false, false, false, false, false, false, false, false);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogDeveloper);
}

// Heals stop at the maximum; the players within OnScreenDistance (20) hear the requested amount.
TEST_F(EntityDamageTest, HealingIsCappedAndShownWithTheRequestedAmount)
{
    Player* near = connectPlayer("near", 0, 15.0f, 10.0f);
    Player* far = connectPlayer("far", 0, 40.0f, 10.0f);
    struct Case
    {
        int32_t health, maxHealth, amount;
        int32_t expectApplied, expectHealth;
        bool expectLine;
    };
    const Case cases[] = {
        {90, 100, 50, 10, 100, true}, {100, 100, 5, 0, 100, false}, {0, 100, 10, 0, 0, false},
        {50, 100, -70, -70, 0, false}, {20, 100, 30, 30, 50, true},
    };
    for (const Case& c : cases)
    {
        ShieldedEntity* healed = target(c.health, c.maxHealth);
        server.findClientOfPlayer(near)->commands.clear();
        EXPECT_EQ(healed->changeHealth(c.amount, nullptr, true), c.expectApplied) << c.health << " " << c.amount;
        EXPECT_EQ(healed->health, c.expectHealth) << c.health << " " << c.amount;
        const std::vector<std::string> expected =
            c.expectLine ? std::vector<std::string>{formatString("dmg %d +%d", healed->entityNumber, c.amount)}
                         : std::vector<std::string>{};
        EXPECT_EQ(linesOf(near), expected) << c.health << " " << c.amount;
    }
    EXPECT_TRUE(linesOf(far).empty()) << "beyond OnScreenDistance";
}

// A killed object with "DisappearOnDeath" fades away over five seconds and shows its death effect
// for five seconds where it stood; a fancy death of an entry with only "DeathEffect" shows nothing.
TEST_F(EntityDamageTest, DeathFadesTheObjectAndShowsItsDeathEffect)
{
    connectPlayer("watcher", 0, 12.0f, 10.0f);
    Entity* crystal = place("ObjectCrystal", 0, 10.0f, 10.0f);
    crystal->maxHealth = 20;
    crystal->health = 20;
    const int32_t before = game->countEntities();
    crystal->applyDamage(25, nullptr, false, false, false, false, false, false, false, false);
    EXPECT_EQ(crystal->health, 0);
    EXPECT_TRUE(crystal->isBeingRemoved());
    EXPECT_FALSE(crystal->solid);
    ASSERT_EQ(game->countEntities(), before + 1);
    Entity* effect = game->getEntity(game->countEntities() - 1);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->modelName, "Models/Effects/shatter.mdl");
    EXPECT_EQ(effect->position.x, 10.0f);
    EXPECT_TRUE(effect->flags & EntityFlags::HideModel);
    EXPECT_FALSE(effect->solid);
    EXPECT_TRUE(game->hasDeathEffect(crystal));

    const int32_t crystalNumber = crystal->entityNumber;
    const int32_t effectNumber = effect->entityNumber;
    runSteps(101); // five seconds and one step
    EXPECT_EQ(game->getEntity(crystalNumber), nullptr);
    EXPECT_EQ(game->getEntity(effectNumber), nullptr);

    class FancyCrystal : public Entity
    {
    public:
        bool hasFancyDeath() const override { return true; }
    };
    FancyCrystal* fancy = place<FancyCrystal>("ObjectCrystal", 0, 10.0f, 10.0f);
    fancy->maxHealth = 1;
    fancy->health = 1;
    const int32_t count = game->countEntities();
    fancy->applyDamage(1, nullptr, false, false, false, false, false, false, false, false);
    EXPECT_EQ(game->countEntities(), count) << "no FancyDeathEffect, no model";
}

// A temporary model needs a player within 1000 to be worth showing.
TEST_F(EntityDamageTest, TemporaryModelsShowOnlyNearAPlayer)
{
    EXPECT_EQ(game->spawnTemporaryModel("Effects/flash.mdl", at(0, 5.0f, 5.0f), 1.0f, nullptr), nullptr)
        << "no player in the game";
    Player* player = connectPlayer("p", 1, 60.0f, 5.0f);
    EXPECT_EQ(game->spawnTemporaryModel("Effects/flash.mdl", at(2, 5.0f, 5.0f), 1.0f, nullptr), nullptr)
        << "level 2 lies far from every other level";
    Entity* shown = game->spawnTemporaryModel("Effects/flash.mdl", at(0, 5.0f, 5.0f), 1.0f, player);
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(shown->facing, 0.0f, 1e-4f) << "turned east, towards the player on the level to the east";
    EXPECT_TRUE(shown->flags & EntityFlags::HideModel);
    EXPECT_FALSE(shown->solid);
    const int32_t number = shown->entityNumber;
    runSteps(19);
    EXPECT_EQ(game->getEntity(number), shown);
    runSteps(2);
    EXPECT_EQ(game->getEntity(number), nullptr) << "deleted after its second";
}

// Activation gives the use effect (level 1, no source), plays the use sound for the user alone and
// fades a disappearing object away; a second click while it fades gives nothing more.
TEST_F(EntityDamageTest, ActivationGivesItsUseOnceAndPlaysTheSoundForTheUser)
{
    Player* other = connectPlayer("other", 0, 11.0f, 10.0f);
    ShieldedEntity* user = place<ShieldedEntity>(nullptr, 0, 10.0f, 10.0f);
    auto* client = new ServerClient();
    client->player = user;
    server.addClient(client);
    Entity* brazier = place("ObjectBrazier", 0, 10.0f, 11.0f);

    brazier->activate(user);
    brazier->activate(user);
    ASSERT_EQ(user->given.size(), 1u);
    EXPECT_EQ(user->given[0].effect, entry("EffectWarmth"));
    EXPECT_EQ(user->given[0].source, nullptr);
    EXPECT_EQ(user->given[0].level, 1);
    EXPECT_FALSE(user->given[0].flag);
    EXPECT_TRUE(brazier->isBeingRemoved());
    ASSERT_EQ(client->soundEvents.size(), 1u);
    EXPECT_EQ(client->soundEvents[0].name, "Sounds/warm.ogg");
    EXPECT_EQ(client->soundEvents[0].owner, user->entityNumber);
    EXPECT_TRUE(server.findClientOfPlayer(other)->soundEvents.empty()) << "range 0: only the user hears it";

    // use gives the effect again; a dead object gives nothing.
    brazier->use(user);
    EXPECT_EQ(user->given.size(), 2u);
    brazier->maxHealth = 10;
    brazier->health = 0;
    brazier->use(user);
    EXPECT_EQ(user->given.size(), 2u);
}

// Stopping use takes the effect off again, unless the object is a toggle; an object that goes
// releases the creatures of its level that it partnered.
TEST_F(EntityDamageTest, StoppingUseAndRemovalTakeTheEffectOff)
{
    ShieldedEntity* user = place<ShieldedEntity>(nullptr, 0, 10.0f, 10.0f);
    ShieldedEntity* elsewhere = place<ShieldedEntity>(nullptr, 2, 10.0f, 10.0f);
    Entity* brazier = place("ObjectBrazier", 0, 12.0f, 10.0f);
    Entity* lever = place("ObjectLever", 0, 14.0f, 10.0f);

    lever->toggleUse(user);
    EXPECT_TRUE(user->ended.empty()) << "a toggle stays on";
    brazier->toggleUse(user);
    ASSERT_EQ(user->ended.size(), 1u);
    EXPECT_EQ(user->ended[0].first, entry("EffectWarmth"));
    EXPECT_FALSE(user->ended[0].second);

    user->partner = brazier;
    elsewhere->partner = brazier;
    game->removeEntity(brazier);
    delete brazier;
    EXPECT_EQ(user->ended.size(), 2u);
    EXPECT_TRUE(elsewhere->ended.empty()) << "on another level";
}
