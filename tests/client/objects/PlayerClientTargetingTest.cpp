// Target cycling and use hints: the enemy walk goes up (or down) from the target and wraps to the
// lowest (highest) candidate, a candidate is a living, unhidden monster that answers an attack
// within the distances asked; recruits are walked slot by slot from the target's; the nearest
// enemy wins by centre distance; and a use hint takes a free place, fades in and out and frees it.
#include "client/objects/PlayerClient.h"

#include "client/objects/PlayerCovenantClient.h"
#include "client/objects/RecruitClient.h"
#include "core/Database.h"
#include "definitions/GameSettings.h"
#include "tests/client/game/ClientGameFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace client_game_testing;

// A mirror that answers an interaction code of the test's choosing.
class Mirror : public EntityClient
{
public:
    // Both flags are ignored, so `code` alone decides the answer. The default 2 counts as an
    // attack in the enemy walk; the tests set 4 or 0 to be passed over.
    int32_t getInteractionType(bool, bool) const override { return code; }
    bool isFriendly() const override { return friendly; }
    int32_t code = 2;
    bool friendly = false;
};

// Puts its own database and settings behind the two globals for the length of a test and restores
// the saved pointers afterwards. The player, client and entity table come from the base fixture.
class PlayerClientTargetingTest : public ClientGameFixture
{
protected:
    PlayerClientTargetingTest() : savedDatabase(g_database), savedSettings(g_gameSettings)
    {
        g_database = &database;
        // One entry per type the searches tell apart. `monster()` looks these names up, so a new
        // kind of mirror needs its entry here first.
        EXPECT_TRUE(database.loadSubDatabaseText("targets.gdb", "Raider { Type MonsterType }\nBolt { Type Projectile }\n"
                                                                 "Crate { Type Object }\n",
                                                 -1, DatabaseEntryType::None, -1));
        // Two grid cells make 64 units, the reach that the near-only cases probe with gaps of 63
        // and 64.
        settings.gridSize = 32.0f;
        settings.maxRecruits = 4;
        // Fade speeds are alpha per second: a hint needs 0.5 s to fade in and 0.25 s to fade out.
        settings.useHintFadeInSpeed = 2.0f;
        settings.useHintFadeOutSpeed = 4.0f;
        // The number of offsets is the number of hint places, so two hints fit at once.
        settings.useHintOffset = {{30.0f, -20.0f}, {30.0f, 10.0f}};
        g_gameSettings = &settings;
        player.position = {0, 100.0f, 100.0f};
    }
    ~PlayerClientTargetingTest() override
    {
        // The client is not a member of this class and outlives its database and settings, so the
        // covenant goes first, while both globals still point at live objects.
        client.playerCovenant.reset();
        g_database = savedDatabase;
        g_gameSettings = savedSettings;
    }

    // A living monster mirror at a number, `gap` units east of the player.
    Mirror* monster(int32_t number, float gap = 10.0f, const char* type = "Raider")
    {
        // The entity table owns the mirror; the returned pointer is good only until that slot is
        // reset.
        auto* made = addEntity<Mirror>(number);
        made->setEntryByName(type);
        made->maxHealth = 10;
        made->health = 10;
        made->inanimate = false;
        made->position = {0, 100.0f + gap, 100.0f};
        return made;
    }
    int32_t targetNumber() const { return player.getTargetNumber(); }

    Database* savedDatabase;
    GameSettings* savedSettings;
    Database database;
    GameSettings settings;
};

TEST_F(PlayerClientTargetingTest, NextAndPreviousEnemyWalkFromTheTargetAndWrap)
{
    // Created out of order and all at the same spot, so neither creation order nor distance can
    // explain the walk 5, 9, 20: only the entity number can.
    for (int32_t number : {20, 5, 9})
        monster(number);
    std::vector<int32_t> walked;
    for (int i = 0; i < 4; ++i)
    {
        player.selectNextEnemy(true, 0.0f, false);
        walked.push_back(targetNumber());
    }
    EXPECT_EQ(walked, (std::vector<int32_t>{5, 9, 20, 5}));
    EXPECT_EQ(player.cancels, (std::vector<bool>{true, true, true, true})) << "the action ends";

    walked.clear();
    for (int i = 0; i < 3; ++i)
    {
        player.selectPrevEnemy(false, 500.0f, true);
        walked.push_back(targetNumber());
    }
    // The walk down starts from 5, where the first loop ended, so its first step already wraps to
    // 20.
    EXPECT_EQ(walked, (std::vector<int32_t>{20, 9, 5}));
}

TEST_F(PlayerClientTargetingTest, TheOnlyCandidateAlreadyTargetedStaysWithoutANewTarget)
{
    monster(12);
    player.selectNextEnemy(true, 0.0f, false);
    player.selectNextEnemy(true, 0.0f, false);
    player.selectPrevEnemy(true, 0.0f, false);
    // `targets` holds one entry for three calls: finding only the current target again sets
    // nothing.
    EXPECT_EQ(player.targets.size(), 1u);
    EXPECT_EQ(targetNumber(), 12);
}

TEST_F(PlayerClientTargetingTest, OnlyLivingVisibleAttackableMonstersWithinReachAreCandidates)
{
    struct Case
    {
        const char* what;
        bool nearOnly;
        float maximumDistance;
        bool taken;
        void (*change)(Mirror&);
    };
    // Each row after the first changes one thing on a mirror that would be accepted, or moves it
    // to a limit. The near reach excludes its limit (164 - 100 = 64 fails), the maximum distance
    // includes it (600 - 100 = 500 passes), and a maximum of 0 without near-only sets no limit.
    const Case cases[] = {
        {"a monster", true, 0.0f, true, [](Mirror&) {}},
        {"hidden", true, 0.0f, false, [](Mirror& m) { m.flags |= EntityFlags::Hidden; }},
        {"dead", true, 0.0f, false, [](Mirror& m) { m.health = 0; }},
        {"no health", true, 0.0f, false, [](Mirror& m) { m.maxHealth = 0; }},
        {"not an attack", true, 0.0f, false, [](Mirror& m) { m.code = 4; }},
        {"not a monster", true, 0.0f, false, [](Mirror& m) { m.setEntryByName("Crate"); }},
        {"a gap of 63", true, 0.0f, true, [](Mirror& m) { m.position.x = 163.0f; }},
        {"a gap of two grid cells", true, 0.0f, false, [](Mirror& m) { m.position.x = 164.0f; }},
        {"500 away", false, 500.0f, true, [](Mirror& m) { m.position.x = 600.0f; }},
        {"beyond 500", false, 500.0f, false, [](Mirror& m) { m.position.x = 601.0f; }},
        {"any distance", false, 0.0f, true, [](Mirror& m) { m.position.x = 3000.0f; }},
    };
    for (const Case& c : cases)
    {
        Mirror* candidate = monster(30);
        c.change(*candidate);
        // Without this a 30 left from the previous row would make a refused candidate look taken.
        player.target = nullptr;
        player.selectNextEnemy(c.nearOnly, c.maximumDistance, false);
        EXPECT_EQ(targetNumber() == 30, c.taken) << c.what;
        game.entities[30].reset();
    }
}

TEST_F(PlayerClientTargetingTest, RecruitsAreWalkedSlotBySlotFromTheTargetsSlot)
{
    client.playerCovenant = std::make_unique<PlayerCovenantClient>();
    PlayerCovenantClient& covenant = *client.playerCovenant;
    covenant.recruits.resize(4);
    const int32_t bodies[] = {40, -1, 42, 43}; // slot 1 is empty
    for (int32_t slot : {0, 2, 3})
    {
        auto recruit = std::make_unique<RecruitClient>();
        recruit->entityNumber = bodies[slot];
        covenant.recruits[static_cast<size_t>(slot)] = std::move(recruit);
        addEntity(bodies[slot]);
    }
    // The recruit's record stays in slot 3, so the walk must check for the body and not just for a
    // filled slot.
    game.entities[43].reset(); // slot 3's body is out of sight

    EXPECT_FALSE(player.selectNextRecruit()) << "no target";
    EXPECT_TRUE(player.selectFirstRecruit(false));
    EXPECT_EQ(targetNumber(), 40);
    EXPECT_TRUE(player.selectNextRecruit());
    EXPECT_EQ(targetNumber(), 42);
    EXPECT_TRUE(player.selectNextRecruit());
    EXPECT_EQ(targetNumber(), 40) << "slot 3 is skipped, then the walk wraps";
    // Backwards from slot 0 the walk wraps to slot 3, skips it for its missing body and lands on
    // slot 2.
    EXPECT_TRUE(player.selectPrevRecruit());
    EXPECT_EQ(targetNumber(), 42);
    EXPECT_EQ(player.cancels.back(), false) << "the action goes on";

    // With `true` only party members count: 42 is chosen although 40 sits in an earlier slot.
    player.party = {42};
    EXPECT_TRUE(player.selectFirstRecruit(true));
    EXPECT_EQ(targetNumber(), 42);
    player.party.clear();
    // A waiting skill is set so the failed search can be seen to clear it together with the
    // target.
    player.pendingSkill = {1, 2};
    EXPECT_FALSE(player.selectFirstRecruit(true));
    EXPECT_EQ(player.getTarget(), nullptr);
    EXPECT_EQ(player.pendingSkill, (std::array<int32_t, 2>{-1, -1}));
}

TEST_F(PlayerClientTargetingTest, TheNearestEnemyAndAllyAreFound)
{
    monster(50, 30.0f);
    monster(51, 20.0f);
    monster(52, 20.0f); // a tie keeps the lower number
    monster(53, 5.0f)->code = 0;
    // This mirror and the next two are nearer than 51, and each fails one condition: the
    // interaction code, being inanimate, or the monster type.
    monster(54, 2.0f)->inanimate = true;
    monster(55, 1.0f, "Bolt");
    EXPECT_EQ(player.findNearestEnemy()->entityNumber, 51);
    EXPECT_EQ(player.findNearestProjectile()->entityNumber, 55);

    // Added after the nearest-enemy check, since their default gap of 10 would beat 51. The ally
    // walk passes over 50 to 55, which are not friendly.
    Mirror* friendA = monster(60);
    Mirror* friendB = monster(61);
    friendA->friendly = friendB->friendly = true;
    player.selectNextAlly();
    EXPECT_EQ(targetNumber(), 60);
    player.selectNextAlly();
    EXPECT_EQ(targetNumber(), 61);
    player.selectNextAlly();
    EXPECT_EQ(targetNumber(), 60);
}

TEST_F(PlayerClientTargetingTest, UseHintsTakeAFreePlaceFadeInAndOutAndFreeIt)
{
    setVar("ui_showUseHints", "1");
    SafeClass first, second, third;
    player.addUseHint(&first);
    player.addUseHint(&second);
    player.addUseHint(&third); // two places: nothing for the third
    ASSERT_EQ(player.useHints.size(), 2u);
    EXPECT_EQ(player.useHints[0].widget.get(), &first);
    EXPECT_EQ(player.useHints[1].widget.get(), &second);
    EXPECT_FLOAT_EQ(player.useHints[1].offsetY, 10.0f);

    player.updateUseHints(0.25f);
    EXPECT_FLOAT_EQ(player.useHints[0].alpha, 0.5f);
    // 0.5 + 0.5 * 2 would be 1.5, so alpha stops at 1 and the same step turns the hint to fading
    // out.
    player.updateUseHints(0.5f);
    EXPECT_FLOAT_EQ(player.useHints[0].alpha, 1.0f) << "held at full";
    EXPECT_FALSE(player.useHints[0].fadingIn);
    // 1 - 0.125 * 4 = 0.5.
    player.updateUseHints(0.125f);
    EXPECT_FLOAT_EQ(player.useHints[0].alpha, 0.5f);
    player.removeUseHint(&second);
    // 0.25 * 4 takes off a full 1.0, more than the 0.5 left, so the first place is freed without a
    // remove call.
    player.updateUseHints(0.25f);
    EXPECT_EQ(player.useHints[0].widget.get(), nullptr) << "faded out and free";
    EXPECT_EQ(player.useHints[1].widget.get(), nullptr);

    setVar("ui_showUseHints", "0");
    // Both places are free here, so only the switched-off variable can keep the hint out.
    player.addUseHint(&third);
    EXPECT_EQ(player.useHints[0].widget.get(), nullptr) << "hints are off";
}
}
