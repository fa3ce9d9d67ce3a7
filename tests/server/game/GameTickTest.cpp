// The server's frame: nothing while player slot 0 is empty, the order of the steps, the calendar,
// taxes once per period across worlds, the victory hold with its confirmation, and the defeat
// countdown.
#include "server/covenants/ActorCovenant.h"
#include "tests/server/game/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using testing_support::GameFixture;
using testing_support::TestEntity;

// A Game whose later rules the test answers, recording the steps it is asked to run.
class TickGame : public Game
{
public:
    // This override and the other step overrides replace the real rule with a record of its name,
    // so a test can compare the order in which update calls them without any rule acting on the
    // world.
    void spawnAmbientProjectiles() override { steps.push_back("projectiles"); }
    void updateQuests(float) override { steps.push_back("quests"); }
    void updateNpcReactionLines(float) override { steps.push_back("reactions"); }
    void updateWeather(float) override { steps.push_back("weather"); }
    // The answer comes from a flag the test sets, so a victory can start and break between frames
    // without building a world that meets a real condition.
    bool checkVictory(bool) override
    {
        steps.push_back("victory");
        return victory;
    }
    void announceSectorWin() override { ++announcements; }
    void winGame(bool) override
    {
        ++wins;
        // This override replaces Game's own winGame, so it has to set the inherited gameOver flag
        // itself as well as count the call.
        gameOver = true;
    }
    bool checkDefeat() override
    {
        steps.push_back("defeat");
        // A marker that has to come back through loseGame as lostWith. It is written on each
        // check, even while defeat is false, so the flag alone decides whether a loss follows.
        lossKind = 39;
        return defeat;
    }
    void loseGame(int32_t kind) override { lostWith = kind; }
    void checkBanishment(BanishmentRecord& record, bool) override
    {
        steps.push_back("banishment");
        // Marking the record finished at its first check lets the same frame take it off the list.
        record.finished = true;
    }
    void updateNpcFights() override { steps.push_back("fights"); }
    void updateItemSearches() override { steps.push_back("searches"); }

    std::vector<std::string> steps;
    bool victory = false;
    bool defeat = false;
    int announcements = 0;
    int wins = 0;
    // Stays -1 until loseGame is called, so it can't be mistaken for the marker 39.
    int32_t lostWith = -1;
};

// An entity counting its updates, when it asks for them.
class CountingEntity : public TestEntity
{
public:
    bool needsUpdate() const override { return wants; }
    void update(float) override { ++updates; }
    bool wants = true;
    int updates = 0;
};

// Counts updates and tax payments instead of carrying them out, so a test sees when the game asks
// for upkeep without any covenant needing money. The tests create these with new, pass them to
// addCovenant and never delete them.
class TaxedCovenant : public ActorCovenant
{
public:
    void update(float) override { ++updates; }
    void payUpkeep() override { ++taxes; }
    int updates = 0;
    int taxes = 0;
};

class GameTickTest : public GameFixture
{
protected:
    // Swaps the fixture's plain Game for a TickGame before the test body runs. The global g_game
    // and the fixture's game must both point to the new object, as the old one is gone and code
    // may reach the game through either.
    GameTickTest()
    {
        delete g_game;
        tick = new TickGame();
        g_game = tick;
        game = tick;
        settings.realToWorldTimeFactor = 3600.0f;
        // Ten seconds is longer than the nine one-second frames of the tax test, so a second
        // payment there would be a mistake in the timer and not a new period.
        settings.taxPeriod = 10.0f;
        settings.townIsFirstLevel = true;
    }

    // The same object as game, kept under its derived type so tests can reach the recorded steps
    // and the answer flags.
    TickGame* tick = nullptr;
};

TEST_F(GameTickTest, NothingHappensWhilePlayerSlotZeroIsEmpty)
{
    // Ann joins first and takes slot 0. Once she is removed Bob is still connected, so the test
    // shows that the frame depends on slot 0 and not on whether anybody is playing.
    Player* first = connectPlayer("Ann", 0, 1.0f, 1.0f);
    connectPlayer("Bob", 0, 2.0f, 2.0f);
    auto* counted = spawn<CountingEntity>(0, 5.0f, 5.0f);
    game->removePlayer(first);
    tick->update(1.0f);
    // The frame time is stored before the early exit; the clock, calendar, entities, steps and tax
    // timer all stay as they were.
    EXPECT_EQ(game->lastFrameTime, 1.0f);
    EXPECT_EQ(game->clock.seconds, 0.0f);
    EXPECT_EQ(game->hours, 0.0);
    EXPECT_EQ(counted->updates, 0);
    EXPECT_TRUE(tick->steps.empty());
    EXPECT_FALSE(game->timers[GameTimer::Tax].active);
}

TEST_F(GameTickTest, OneFrameRunsItsStepsInOrder)
{
    connectPlayer("Ann", 2, 1.0f, 1.0f);
    auto* counted = spawn<CountingEntity>(0, 5.0f, 5.0f);
    auto* idle = spawn<CountingEntity>(0, 6.0f, 6.0f);
    idle->wants = false;
    auto* covenant = new TaxedCovenant();
    game->addCovenant(covenant);
    // Two records give two "banishment" steps. Both finish in this frame, so taking the first off
    // the list must not make the loop skip the second.
    game->banishments.push_back({});
    game->banishments.push_back({});
    tick->update(0.5f);
    EXPECT_EQ(tick->steps, (std::vector<std::string>{"projectiles", "quests", "reactions", "weather", "victory",
                                                     "defeat", "banishment", "banishment", "fights", "searches"}));
    EXPECT_EQ(counted->updates, 1);
    EXPECT_EQ(idle->updates, 0);
    EXPECT_EQ(covenant->updates, 1);
    EXPECT_TRUE(game->banishments.empty()) << "finished cases leave the list";
    EXPECT_FLOAT_EQ(game->clock.seconds, 0.5f);
    EXPECT_TRUE(game->randomQuestsBegun) << "the player is away from the town";
    ASSERT_NE(game->getLevelRecord(2), nullptr);
    EXPECT_FLOAT_EQ(game->getLevelRecord(2)->lastVisit.seconds, 0.0f) << "stamped before the clock moved";
}

// RealToWorldTimeFactor 3600: an hour of world time per second.
TEST_F(GameTickTest, TheCalendarKeeps24HoursAnd360Days)
{
    struct Case
    {
        int32_t day;
        double hours;
        float dt;
        int32_t expectedDay;
        double expectedHours;
    };
    // The day changes only when the sum is above 24: 23.0 + 1.0 stays at 24.0, while 23.5 + 1.0 =
    // 24.5 becomes 0.5 on the next day. Day 359 is followed by 0. The hours and steps are exact
    // binary fractions, so the sums carry no rounding error.
    const Case cases[] = {
        {0, 5.0, 1.0f, 0, 6.0},      // one hour a frame
        {10, 23.0, 1.0f, 10, 24.0},  // exactly 24 stays
        {10, 23.5, 1.0f, 11, 0.5},   // past it: the next day
        {359, 23.5, 1.0f, 0, 0.5},   // the year ends
        {3, 2.0, 0.25f, 3, 2.25},
    };
    connectPlayer("Ann", 0, 1.0f, 1.0f);
    for (const Case& c : cases)
    {
        // Day and hours are set directly before each frame, so the cases don't depend on one
        // another although they share one game.
        game->day = c.day;
        game->hours = c.hours;
        tick->update(c.dt);
        EXPECT_EQ(game->day, c.expectedDay) << c.day << " " << c.hours;
        EXPECT_DOUBLE_EQ(game->hours, c.expectedHours) << c.day << " " << c.hours;
    }
}

// The first update after start-up pays at once; the period then runs on, through a reset.
TEST_F(GameTickTest, TaxesArePaidOncePerPeriodAcrossWorlds)
{
    connectPlayer("Ann", 0, 1.0f, 1.0f);
    auto* covenant = new TaxedCovenant();
    game->addCovenant(covenant);
    tick->update(1.0f);
    EXPECT_EQ(covenant->taxes, 1);
    // The first frame paid and started a period of 10 seconds; these eight frames leave 2 of them.
    for (int i = 0; i < 8; ++i)
        tick->update(1.0f);
    EXPECT_EQ(covenant->taxes, 1);

    // The player must be connected again, because a frame does nothing while slot 0 is empty. The
    // 2 seconds left outlive the reset: 1.5 leaves 0.5, and the next frame of 0.5 brings the
    // payment.
    game->reset();
    connectPlayer("Ann", 0, 1.0f, 1.0f);
    auto* next = new TaxedCovenant();
    game->addCovenant(next);
    tick->update(1.5f);
    EXPECT_EQ(next->taxes, 0) << "the new world continues the running period: 0.5 seconds left";
    tick->update(0.5f);
    EXPECT_EQ(next->taxes, 1);
}

// A victory that holds 2.9 seconds and breaks keeps its hold time; 0.1 more completes the three
// seconds; with ConfirmWin the sector then awaits the players' confirmation.
TEST_F(GameTickTest, AVictoryHoldsThreeSecondsAndAwaitsConfirmation)
{
    settings.confirmWin = true;
    Player* ann = connectPlayer("Ann", 0, 1.0f, 1.0f);
    tick->victory = true;
    tick->update(2.9f);
    EXPECT_FLOAT_EQ(game->victoryHoldTime, 2.9f);
    tick->victory = false;
    tick->update(1.0f);
    EXPECT_FLOAT_EQ(game->victoryHoldTime, 2.9f) << "kept when the condition breaks";
    tick->victory = true;
    // 2.9 + 0.1 reaches 3.0, but the frame that completes the hold does not act on it yet. The
    // next frame announces the win, gives the rewards and starts waiting.
    tick->update(0.1f);
    EXPECT_FLOAT_EQ(game->victoryHoldTime, 3.0f);
    EXPECT_FALSE(game->winAwaitingConfirmation);

    tick->update(0.1f);
    EXPECT_TRUE(game->winAwaitingConfirmation);
    EXPECT_TRUE(game->rewardsGiven);
    EXPECT_EQ(tick->announcements, 1);
    tick->update(0.1f);
    EXPECT_EQ(tick->announcements, 1) << "announced once";
    EXPECT_EQ(tick->wins, 0) << "not won before the confirmation";

    // Ann is the one player connected, so her confirmation is enough. The next frame calls winGame
    // once and ends the waiting state.
    ann->winConfirmed = true;
    tick->update(0.1f);
    EXPECT_EQ(tick->wins, 1);
    EXPECT_TRUE(game->winConfirmed);
    EXPECT_FALSE(game->winAwaitingConfirmation);
}

TEST_F(GameTickTest, TheConfirmationTimerConfirmsForSilentPlayers)
{
    connectPlayer("Ann", 0, 1.0f, 1.0f);
    // Starts directly in the waiting state, without a three-second hold. The victory flag stays
    // false throughout, so the confirmation goes on even though the condition isn't met in these
    // frames.
    game->winAwaitingConfirmation = true;
    RandomTimer& timer = game->timers[GameTimer::WinConfirmation];
    timer.active = true;
    // Two frames of 0.25 use up exactly 0.5, with no rounding. Ann never confirms, so the win in
    // the second frame comes from the timer.
    timer.remaining = 0.5f;
    tick->update(0.25f);
    EXPECT_EQ(tick->wins, 0);
    tick->update(0.25f);
    EXPECT_EQ(tick->wins, 1);
    EXPECT_FALSE(timer.active);
}

// The loss countdown runs while the defeat holds, pauses when it breaks and is never refilled.
TEST_F(GameTickTest, TheDefeatCountdownIsNotRefilled)
{
    connectPlayer("Ann", 0, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(game->lossCountdown, 30.0f) << "LoseTime at reset";
    tick->defeat = true;
    // Two frames of one second take the countdown from 30 to 28. It then stands at 28 while the
    // defeat is broken, and goes on from there when it returns.
    tick->update(1.0f);
    tick->update(1.0f);
    EXPECT_TRUE(game->defeatHolds);
    EXPECT_FLOAT_EQ(game->lossCountdown, 28.0f);
    tick->defeat = false;
    tick->update(1.0f);
    EXPECT_FALSE(game->defeatHolds);
    EXPECT_FLOAT_EQ(game->lossCountdown, 28.0f);
    tick->defeat = true;
    // The frame is longer than the 28 seconds left: the countdown stops at 0 instead of going to
    // -0.5, and the loss is declared in the same frame with the kind that checkDefeat stored.
    tick->update(28.5f);
    EXPECT_FLOAT_EQ(game->lossCountdown, 0.0f);
    EXPECT_EQ(tick->lostWith, 39);
}
}
