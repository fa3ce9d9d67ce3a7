// Stamina, hunger and power overload on a controlled clock: the per-tick rules of the ship's
// endurance, called one tick at a time.
#include "server/creatures/StatusEffect.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
using player_testing::PlayerFixture;
using player_testing::TestPlayer;

// livePenalties looks for this effect by name, so the two spellings must agree.
const char* const enduranceDefinitions = R"(
StatusEffectOverloadPenalty
{
	Type			StatusEffect
	EffectType		Normal
	StatusType		Normal
	DamageType		Physical
	RemoveOnEvent		None
	Forever			1
}
)";

// The tests set the stats and call the update methods themselves, without running game steps, so
// each expected number can be worked out by hand.
class PlayerStaminaTest : public PlayerFixture
{
protected:
    PlayerStaminaTest() : PlayerFixture(enduranceDefinitions)
    {
        settings.useStamina = true;
        // Each started 20 % of load above capacity is one penalty, up to the maximum below.
        settings.powerOverloadPenaltyPercent = 0.2f;
        settings.powerOverloadMaxPenalties = 5;
        // At 4 a second, hunger passes this limit in the third second, with 12.
        settings.maxHunger = 10;
        settings.hungerPerSecond = 4.0f;
    }

    // A player whose client hears from the start (lines before a client exists are dropped).
    TestPlayer* player(int32_t zone = 0, float x = 10.0f, float y = 10.0f)
    {
        TestPlayer* made = PlayerFixture::player(zone, x, y);
        clientLines(made);
        return made;
    }
    // Counts exact, whole lines. The tests here do not clear the log, so the counts are running
    // totals.
    static int32_t countLogged(const TestPlayer& who, const std::string& line)
    {
        return static_cast<int32_t>(std::count(who.log.begin(), who.log.end(), line));
    }
    static int32_t livePenalties(const Player& who)
    {
        // An ended effect may still be in the list, so it is passed over; otherwise penalties
        // already taken back would count.
        int32_t live = 0;
        for (const std::unique_ptr<StatusEffect>& effect : who.getStatusEffectList())
            live += !effect->ended && effect->getEntry() && effect->getEntry()->name() == "StatusEffectOverloadPenalty";
        return live;
    }
};

TEST_F(PlayerStaminaTest, OverloadAddsOnePenaltyPerStepAndTakesThemAllBack)
{
    struct Case
    {
        int32_t load;
        int32_t capacity;
        int32_t maxPenalties;
        int32_t expected;
    };
    // ceil((150 / 100 - 1) / 0.2) = 3; capped at 2; at or under capacity none; capacity 0
    // keeps what there is.
    const Case cases[] = {
        {150, 100, 5, 3}, {150, 100, 2, 2}, {100, 100, 5, 0}, {90, 100, 5, 0}, {400, 100, 5, 5},
    };
    // In the last case, 400 on 100 is 300 % over, which makes about 15 steps, and the maximum cuts
    // them to 5.
    for (const Case& c : cases)
    {
        // A new ship for each case, so that no penalties carry over from the one before.
        auto* ship = spawn<Player>(0, 10.0f, 10.0f);
        settings.powerOverloadMaxPenalties = c.maxPenalties;
        ship->setStat(CharacterStat::MaxPowerLoad, c.capacity);
        ship->setStat(CharacterStat::PowerLoad, c.load);
        // One call brings the number of penalties to its target: the first case goes from 0 to 3
        // here.
        ship->updateOverloadPenalty();
        EXPECT_EQ(livePenalties(*ship), c.expected) << c.load << "/" << c.capacity;
        // The effects' stat pass recomputes both stats: the test sets them again.
        ship->setStat(CharacterStat::MaxPowerLoad, c.capacity);
        // Half the capacity is well under the limit, so a single call must end all the penalties.
        ship->setStat(CharacterStat::PowerLoad, c.capacity / 2);
        ship->updateOverloadPenalty();
        EXPECT_EQ(livePenalties(*ship), 0) << "back under capacity";
    }
    auto* ship = spawn<Player>(0, 10.0f, 10.0f);
    settings.powerOverloadMaxPenalties = 5;
    ship->setStat(CharacterStat::MaxPowerLoad, 100);
    ship->setStat(CharacterStat::PowerLoad, 150);
    ship->updateOverloadPenalty();
    // A capacity of 0 gives no ratio to work with. The load is set again as well, since adding the
    // penalties recomputed both stats.
    ship->setStat(CharacterStat::MaxPowerLoad, 0);
    ship->setStat(CharacterStat::PowerLoad, 150);
    ship->updateOverloadPenalty();
    EXPECT_EQ(livePenalties(*ship), 3) << "no capacity: the penalties stay";
}

TEST_F(PlayerStaminaTest, StaminaAtZeroIsPenalisedEveryTickAndRegeneratesOnlyAfterThePause)
{
    TestPlayer* p = player();
    ASSERT_NE(p->getCharacterClass(), nullptr);
    p->setStat(CharacterStat::MaxStamina, 50);
    // A spend starts the class's 2-second pause; ticks of 0.5 s regenerate 4 x 0.5 = 2 after it.
    p->changeStamina(-1);
    // The spend of 1 was only there to start the pause; stamina is put at 0 directly.
    p->setStat(CharacterStat::Stamina, 0);
    for (int tick = 0; tick < 3; ++tick)
    {
        // updateStamina is called on its own here, so the test runs the pause down itself. Three
        // ticks leave 2 - 1.5 = 0.5 s.
        p->staminaDelay.remaining -= 0.5f;
        p->updateStamina(0.5f);
    }
    EXPECT_EQ(countLogged(*p, "add StatusEffectNoStamina 1"), 3) << "every tick at 0";
    EXPECT_EQ(p->getStat(CharacterStat::Stamina), 0) << "still within the pause";
    // The fourth tick brings the pause to exactly 0, which counts as over. Stamina is still 0 when
    // the tick begins, so the same tick adds a penalty and then regenerates 2.
    p->staminaDelay.remaining -= 0.5f;
    p->updateStamina(0.5f);
    EXPECT_EQ(countLogged(*p, "add StatusEffectNoStamina 1"), 4);
    EXPECT_EQ(p->getStat(CharacterStat::Stamina), 2) << "2 seconds after the spend";
    // This tick begins with 2 stamina, so it adds no penalty and only regenerates: 2 + 2 = 4.
    p->updateStamina(0.5f);
    EXPECT_EQ(countLogged(*p, "add StatusEffectNoStamina 1"), 4);
    EXPECT_EQ(p->getStat(CharacterStat::Stamina), 4);
}

TEST_F(PlayerStaminaTest, AStarvingPlayerIsToldOnceAndPenalisedEveryTick)
{
    TestPlayer* p = player();
    // Without the flag a whole second adds nothing, so the count below starts from 0.
    p->updateHunger(1.0f);
    EXPECT_EQ(p->getStat(CharacterStat::Hunger), 0) << "only in hunger mode";
    p->setFlag(PlayerFlag::Hunger, true);
    // The first two ticks stay under the limit of 10; the third, fourth and fifth are over it and
    // add one penalty each.
    for (int tick = 0; tick < 5; ++tick)
        p->updateHunger(1.0f); // 4, 8, 12, 16, 20
    int32_t told = 0;
    for (const std::string& line : clientLines(p))
        told += line.find("$$PlayerStarving$$") != std::string::npos ? 1 : 0;
    // The message comes once although three ticks were spent starving.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(countLogged(*p, "add StatusEffectStarving 1"), 3);
}
}
