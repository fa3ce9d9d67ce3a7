// The special effects of skills on the monsters' small world: summons under their caps (the weakest
// replaced, or kept with DontReplaceSpawns, or no cap at all), a body raised in place of the
// weakest servant, pushes and pulls by distance, a player's teleport held to its reach and a free
// spot, and a boarding started, refused, failed and ended when its ship is gone.
#include "server/creatures/Skill.h"

#include "tests/support/QuietPlatform.h"
#include "definitions/SkillDefinition.h"
#include "model/StatusEffectBase.h"
#include "server/player/Player.h"
#include "tests/server/creatures/ActorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using testing_support::ActorFixture;

// SkillSummonKeep and SkillSummonFree each change one property of SkillSummon, so the three can
// share one table of cases. The sign of TeleportAway gives the direction: -10 draws the victim
// nearer, 10 drives it off. MonsterShip is a brute that can be boarded, and
// StatusEffectBoardEnemyTolv is the one effect here that counts as a boarder.
const char* const effectDefinitions = R"(
StatusEffectServant	{ Type StatusEffect Duration 100 }
StatusEffectBoardEnemyTolv { Type StatusEffect Boarder 1 Duration 100 }
Tolv			{ Type Covenant Name "$$Tolv$$" }
ArchetypeShip		{ Type MonsterArchetype Base ArchetypeBrute CanBeBoarded 1 }
MonsterShip		{ Type MonsterType Archetype ArchetypeShip Name "$$MonsterShip$$" MinLevel 1 MaxLevel 20 }
SkillSummon		{ Base Defaults MonsterType MonsterBrute MonstersToSpawn 2 MonsterMaxCount 3 MonsterAddAsFollower 1 }
SkillSummonKeep		{ Base SkillSummon DontReplaceSpawns 1 }
SkillSummonFree		{ Base SkillSummon MonsterMaxCount 0 }
SkillRaise		{ Base Defaults NeedsDeadBody 1 MonsterResurrect 1 MonsterMaxCount 1 MonsterAddAsFollower 1
			  MonsterStatusEffect StatusEffectServant }
SkillPull		{ Base Defaults TeleportAway -10 }
SkillPush		{ Base Defaults TeleportAway 10 }
SkillJump		{ Base Defaults Teleport 1 MaxRange 10 Self 1 }
SkillBoard		{ Base Defaults BoardEnemy 1 NeedsEnemy 1 }
)";

// A player whose client named an aim position.
class AimingPlayer : public Player
{
public:
    void getAimPosition(WorldPosition& out) const override { out = aim; }
    WorldPosition aim;
};

class SkillEffectsTest : public ActorFixture
{
protected:
    // The maker is set inside the base's argument, so it is in place before ActorFixture receives
    // the definitions.
    SkillEffectsTest() : ActorFixture((SkillDefinition::setStatusEffectMaker(&StatusEffectBase::make), effectDefinitions))
    {
        settings.buildSkillRegistry();
    }
    // BoardingTest points g_platform at the platform member, which dies with this fixture. The old
    // pointer is put back in the destructor's body, before the members are destroyed, so the
    // global never refers to a dead object.
    ~SkillEffectsTest() override { g_platform = savedPlatform; }

    // fixedLevel gives the skill a level without any skill stat on its owner, so the monsters and
    // players here need not have learned it.
    std::unique_ptr<Skill> skillOf(const char* name, Entity* owner)
    {
        auto skill = std::make_unique<Skill>(g_gameSettings->findSkillDefinition(name));
        skill->fixedLevel = 1;
        skill->setOwner(owner);
        return skill;
    }

    // The user's followers of the monster type, living or on their way.
    static std::vector<Actor*> summonsOf(const Sentient* user, const char* typeName)
    {
        std::vector<Sentient*> followers;
        user->getFollowers(followers);
        std::vector<Actor*> out;
        // Followers that are no Actor or have no monster type are passed over, so the name is only
        // read where there is one. Summons waiting for deletion are still followers and are
        // counted too.
        for (Sentient* follower : followers)
            if (auto* actor = dynamic_cast<Actor*>(follower); actor && actor->monsterType &&
                                                              actor->monsterType->getEntry()->name() == typeName)
                out.push_back(actor);
        return out;
    }
    // A creature that has to make room is not removed on the spot: a delayed event is queued for
    // it. The tests do not advance time after the skill, so they look for the pending event
    // instead of a missing creature.
    bool deleting(const Entity* entity) const { return game->findDelayedEvent(Entity::deleteEvent(), entity); }

    // Places the player in zone 2 and ties it to a client registered with the server, whose lines
    // sawLine later searches.
    AimingPlayer* connectAimer(float x, float y)
    {
        auto* player = spawn<AimingPlayer>(2, x, y);
        player->maxHealth = player->health = 10;
        auto* client = new ServerClient();
        client->name = "Aimer";
        client->player = player;
        server.addClient(client);
        return player;
    }
    // Looks for the token anywhere in a line. The lines pile up over a test, so a token proves
    // something about a step only if no earlier step could have sent it.
    bool sawLine(const Player* player, const char* token) const
    {
        const std::vector<std::string> lines = linesOf(player);
        return std::any_of(lines.begin(), lines.end(),
                           [token](const std::string& line) { return line.find(token) != std::string::npos; });
    }

    // Read while the fixture is being built, after the base's constructor and before SetUp can
    // install another platform, so it holds the pointer the destructor must put back.
    PlatformSystem* savedPlatform = g_platform;
    testing_support::QuietPlatform platform;
};

TEST_F(SkillEffectsTest, SummonsRespectTheirCapByReplacingTheWeakestOrByMakingFewer)
{
    // Cap 3, two living summons (the weak one first), two to make.
    struct Case
    {
        const char* skill;
        int32_t made;
        bool weakestGoes;
    };
    // With cap 3, two living and two wanted, the total would be one too many. SkillSummon makes
    // both and sends the weakest away: 2 + 2 - 1 = 3. SkillSummonKeep only fills the room left, 3
    // - 2 = 1. A MonsterMaxCount of 0 means no cap, so SkillSummonFree makes both and nobody goes.
    for (const Case& c : {Case{"SkillSummon", 2, true}, Case{"SkillSummonKeep", 1, false},
                          Case{"SkillSummonFree", 2, false}})
    {
        // Each case has its own user, so the followers of an earlier case do not count towards
        // this one's cap.
        Actor* user = monster("MonsterSleeper", 1, 30.0f, 30.0f);
        Actor* strong = monster("MonsterBrute", 1, 20.0f, 30.0f);
        Actor* weak = monster("MonsterBrute", 1, 40.0f, 30.0f);
        // Both brutes are of the same type and level; the health of 1 alone makes this one the
        // weakest.
        weak->health = 1;
        Sentient::addFollower(-1, strong, user);
        Sentient::addFollower(-1, weak, user);
        auto skill = skillOf(c.skill, user);
        EXPECT_TRUE(skill->summonMonsters(user, nullptr)) << c.skill;
        // The weak brute still counts here even when it has to go, because its deletion is only
        // pending. The sum is therefore the two old ones plus those made, in all three cases.
        EXPECT_EQ(summonsOf(user, "MonsterBrute").size(), 2u + static_cast<size_t>(c.made)) << c.skill;
        EXPECT_EQ(deleting(weak), c.weakestGoes) << c.skill;
        EXPECT_FALSE(deleting(strong)) << c.skill;
    }
}

TEST_F(SkillEffectsTest, AFullCapWithDontReplaceSpawnsMakesNothing)
{
    Actor* user = monster("MonsterSleeper", 1, 30.0f, 30.0f);
    for (int32_t i = 0; i < 3; ++i)
        Sentient::addFollower(-1, monster("MonsterBrute", 1, 10.0f + 10.0f * static_cast<float>(i), 20.0f), user);
    auto skill = skillOf("SkillSummonKeep", user);
    // Three followers leave 3 - 3 = 0 places, and DontReplaceSpawns forbids freeing one. When
    // nothing can be made, the result is false, unlike the partial summon above, which still
    // returns true.
    EXPECT_FALSE(skill->summonMonsters(user, nullptr));
    EXPECT_EQ(summonsOf(user, "MonsterBrute").size(), 3u);
}

TEST_F(SkillEffectsTest, ABodyRisesInPlaceOfTheWeakestServantAndServesTheRaiser)
{
    Actor* user = monster("MonsterSleeper", 1, 30.0f, 30.0f);
    Actor* servant = monster("MonsterBrute", 1, 20.0f, 30.0f);
    // The servant carries the effect that SkillRaise names as its MonsterStatusEffect and also
    // follows the user. It thus takes the single place that MonsterMaxCount 1 allows.
    servant->addStatusEffectByName("StatusEffectServant", user, 1, 0);
    Sentient::addFollower(-1, servant, user);
    Actor* body = monster("MonsterBrute", 1, 40.0f, 30.0f);
    // Health and life state are set together, so the creature is a dead body by both measures
    // before it is raised.
    body->health = 0;
    body->lifeState = ActorLifeState::Dead;
    auto skill = skillOf("SkillRaise", user);
    skill->raiseDead(body, user);
    EXPECT_TRUE(deleting(servant)) << "the cap of one is full: the only servant makes room";
    // A raised body comes back with full health, carries the servant's effect and follows the
    // raiser, so it now stands where the old servant stood. The cleared firstLife tells it from a
    // creature that never died.
    EXPECT_EQ(body->health, body->maxHealth);
    EXPECT_TRUE(body->hasStatusEffectNamed("StatusEffectServant"));
    EXPECT_EQ(body->getLeader(), user);
    EXPECT_FALSE(body->firstLife);
}

TEST_F(SkillEffectsTest, PushesAndPullsMoveTheVictimByItsDistance)
{
    // Without collision, and in a zone of 64 by 64 that holds every end point, the distance alone
    // decides where a victim lands.
    settings.useCollision = false;
    setZoneGeometry(64.0f, 64.0f, false);
    struct Case
    {
        const char* skill;
        float distance;
        float expected; // from the user afterwards
    };
    // A pull of 10 brings 20 down to 10. From 8 it would carry the victim past the user, so it
    // stops at 5. From 4, already nearer than that, the victim stays where it is and is not moved
    // out to 5. A push has no such stop: 8 + 10 = 18.
    for (const Case& c : {Case{"SkillPull", 4.0f, 4.0f}, Case{"SkillPull", 8.0f, 5.0f}, Case{"SkillPull", 20.0f, 10.0f},
                          Case{"SkillPush", 8.0f, 18.0f}})
    {
        Actor* user = monster("MonsterSleeper", 1, 10.0f, 30.0f);
        Actor* victim = monster("MonsterBrute", 1, 10.0f + c.distance, 30.0f);
        auto skill = skillOf(c.skill, user);
        EXPECT_TRUE(skill->teleportVictim(victim, user));
        EXPECT_NEAR(victim->position.x - user->position.x, c.expected, 1e-4f) << c.skill << " " << c.distance;
        EXPECT_FLOAT_EQ(victim->position.y, 30.0f);
    }
}

TEST_F(SkillEffectsTest, APlayersTeleportIsHeldToItsReachAndRefusedBeyondTheNeighbours)
{
    settings.useCollision = false;
    setZoneGeometry(64.0f, 64.0f, false);
    AimingPlayer* player = connectAimer(10.0f, 30.0f);
    auto skill = skillOf("SkillJump", player);
    // The aim is 30 away along x and MaxRange is 10, so the jump is shortened, not refused: 10 +
    // 10 = 20.
    player->aim = at(2, 40.0f, 30.0f); // three times MaxRange away
    EXPECT_TRUE(skill->teleportVictim(player, player));
    EXPECT_NEAR(player->position.x, 20.0f, 1e-4f) << "MaxRange from where it stood";
    EXPECT_EQ(player->position.zone, 2);

    // A zone that is no neighbour is refused outright, where a distant aim in the same zone was
    // shortened. Zone and x must still be those of the first jump, which shows that a refused
    // teleport moves nothing.
    player->aim = at(3, 10.0f, 30.0f); // zone 3 is no neighbour of zone 2
    EXPECT_FALSE(skill->teleportVictim(player, player));
    EXPECT_EQ(player->position.zone, 2);
    EXPECT_NEAR(player->position.x, 20.0f, 1e-4f);
    EXPECT_TRUE(sawLine(player, "$$OutOfRange$$"));
}

TEST_F(SkillEffectsTest, ATeleportIntoATakenSpotLandsOnAFreeOneNearIt)
{
    // The aim below is exactly 10 away, the skill's MaxRange, so the reach does not shorten the
    // jump and only the blocker can shift the landing.
    AimingPlayer* player = connectAimer(11.0f, 31.0f);
    player->radius = 0.5f;
    Actor* blocker = monster("MonsterBrute", 1, 21.0f, 31.0f);
    blocker->solid = true;
    blocker->radius = 0.5f;
    auto skill = skillOf("SkillJump", player);
    player->aim = at(2, 21.0f, 31.0f);
    // Checks that the spot is really taken. If it were free, the jump would land on the aim itself
    // and the test would say nothing about the search for another place.
    ASSERT_FALSE(game->isSpotFree(player->aim, player, 0, false));
    EXPECT_TRUE(skill->teleportVictim(player, player));
    EXPECT_TRUE(game->isSpotFree(player->position, player, 0, false));
    EXPECT_LE(positionDistance(player->position, blocker->position), 20.0f) << "near the aim";
    EXPECT_GT(positionDistance(player->position, blocker->position), 0.5f);
}

// Runs the boarding from a common start in which every condition is met, so each test has to
// change just the one it is about.
class BoardingTest : public SkillEffectsTest
{
protected:
    void SetUp() override
    {
        settings.useDurability = true;
        // Equal lower and upper bounds take the chance out of the damage: a failed boarding wears
        // away exactly 0.25 x 20 = 5 durability.
        settings.boardingFailMinDamagePercent = 0.25f;
        settings.boardingFailMaxDamagePercent = 0.25f;
        platform.setExpansionPresent(true);
        // The platform is installed before any boarding starts, because startBoarding depends on
        // whether the expansion is present. The base fixture's destructor restores the former one.
        g_platform = &platform;
        captain = connectAimer(10.0f, 30.0f);
        ship = monster("MonsterShip", 2, 20.0f, 30.0f);
        crew = std::make_unique<Item>();
        crew->covenantEntry = entry("Tolv");
        crew->maxDurability = crew->durability = 20;
        // The skill has a fixed level of 1 and the ship is level 2, so a level of 3 during the
        // boarding can only come from the crew.
        crew->itemLevel = 3;
        skill = skillOf("SkillBoard", captain);
    }
    // Frees the crew ahead of the skill, which lives until the fixture is destroyed. By member
    // order alone the skill would go first.
    void TearDown() override { crew.reset(); }

    AimingPlayer* captain = nullptr;
    Actor* ship = nullptr;
    std::unique_ptr<Item> crew;
    std::unique_ptr<Skill> skill;
};

TEST_F(BoardingTest, ShieldsRefuseTheBoardersAndALoweredShieldLetsThemAboard)
{
    ship->setStat(CharacterStat::Shields, 5);
    // startBoarding returns nothing, so the outcome is read from isBoarding and from the line sent
    // to the captain.
    skill->startBoarding(ship, captain, crew.get());
    EXPECT_FALSE(skill->isBoarding());
    EXPECT_TRUE(sawLine(captain, "$$BoardingShields$$"));

    ship->setStat(CharacterStat::Shields, 0);
    skill->startBoarding(ship, captain, crew.get());
    ASSERT_TRUE(skill->isBoarding());
    EXPECT_EQ(skill->boardedShip.getAs<Actor>(), ship);
    // boardingKey is the source under which the boarders' effect sits on the ship. The skill can
    // find its own boarders by it, and the next test removes them by it.
    EXPECT_TRUE(ship->hasStatusEffectFromSource(skill->boardingKey));
    EXPECT_EQ(ship->countBoarderEffects(), 1);
    EXPECT_EQ(skill->getLevel(), 3) << "the crew's item level";

    // Shields bar the way in both directions. The boarding goes on when the captain tries to
    // leave, and the refusal has a text of its own, so it cannot be mistaken for the line from the
    // first attempt.
    ship->setStat(CharacterStat::Shields, 5);
    skill->stopBoarding(captain, false);
    EXPECT_TRUE(skill->isBoarding()) << "no leaving while the shields are up";
    EXPECT_TRUE(sawLine(captain, "$$UnboardingShields$$"));
}

TEST_F(BoardingTest, WithoutTheExpansionNobodyBoards)
{
    // Everything else stays as SetUp left it, a state in which the test below boards at once, so
    // the missing expansion is the only thing that stops this boarding.
    platform.setExpansionPresent(false);
    skill->startBoarding(ship, captain, crew.get());
    EXPECT_FALSE(skill->isBoarding());
}

TEST_F(BoardingTest, TheBoardersLostOrTheShipGoneWearTheCrewAndEndTheBoarding)
{
    skill->startBoarding(ship, captain, crew.get());
    ASSERT_TRUE(skill->isBoarding());
    // Removing the effect does not end the boarding by itself; updateBoarding finds the boarders
    // gone, wears the crew and ends it.
    ship->endStatusEffectsFromSource(skill->boardingKey);
    skill->updateBoarding(crew.get());
    EXPECT_FALSE(skill->isBoarding());
    EXPECT_EQ(crew->durability, 15) << "a quarter of 20 worn away";

    // The ship is deleted while the boarding goes on: the skill's weak reference reads none.
    skill->startBoarding(ship, captain, crew.get());
    ASSERT_TRUE(skill->isBoarding());
    // The entity is gone after this call, so the raw ship pointer must not be used again; the test
    // goes on through boardedShip alone.
    game->deleteEntity(ship, true);
    EXPECT_EQ(skill->boardedShip.getAs<Actor>(), nullptr);
    skill->updateBoarding(crew.get());
    EXPECT_FALSE(skill->isBoarding());
    // The loss is again 5, a quarter of the full durability of 20. A quarter of the 15 that were
    // left would have been 3.75.
    EXPECT_EQ(crew->durability, 10);
}
}
