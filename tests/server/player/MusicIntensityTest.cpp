// The combat music model: the update's choice with its margin and floor, the volume and the
// shared normalisation with their different orders of tests, and the entries the bundled
// monsters' music makes through the player's combat hooks.
#include "core/BitStream.h"
#include "core/Database.h"
#include "core/NumericUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/player/MusicIntensity.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BundledPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// One entry of a case table. The tables fill it by position, so the order of the fields is part of
// every case: {10, 0, 5, 0} is intensity 10 without decay, a margin of 5 and no floor.
struct MusicIntensityRow
{
    float intensity;
    float decrease;
    float margin;
    float floor;
};

// A model of entries written by the test, in row order, with the current entry given.
void fill(MusicIntensity& model, std::initializer_list<MusicIntensityRow> rows)
{
    for (const MusicIntensityRow& row : rows)
    {
        auto entry = std::make_unique<MusicIntensityEntry>();
        entry->intensity = row.intensity;
        entry->decreasePerSecond = row.decrease;
        entry->switchMargin = row.margin;
        entry->volumeFloor = row.floor;
        // Far above the intensities in the rows, so that no case can turn on the cap.
        entry->maximum = 100.0f;
        model.add(std::move(entry));
    }
}

float volumeOf(float floor, float ceiling, float intensity)
{
    // The volume is asked of the current entry, so one has to be current first. An update of 0
    // seconds chooses the only entry at intensity 1, even where its floor is 5, and decays
    // nothing. The wanted intensity is then written past the const view, with no second update
    // that could choose again or change it.
    MusicIntensity model;
    auto entry = std::make_unique<MusicIntensityEntry>();
    entry->volumeFloor = floor;
    entry->volumeCeiling = ceiling;
    entry->intensity = 1.0f; // chosen by the first update, then set
    // The entry has been moved into the model by now, so its maximum is set through what add()
    // hands back.
    model.add(std::move(entry))->maximum = 100.0f;
    model.update(0.0f);
    const_cast<MusicIntensityEntry*>(model.getCurrent())->intensity = intensity;
    return model.getVolume();
}
}

TEST(MusicIntensityTest, TheUpdatePicksTheStrictLeaderAndSwitchesOnlyPastTheMarginOrBelowTheFloor)
{
    // The margin is strict: against a current 10 with margin 5 a rival needs more than 10 + 5, so
    // 15 loses and 15.5 wins. Below the floor the margin no longer protects: a current 3 under its
    // floor of 4 loses to 3.5 despite a margin of 50. The last row differs from the fifth in that
    // its entry was already current: decay past 0 keeps an entry from being chosen, but does not
    // unseat one that has no rival.
    const struct
    {
        const char* what;
        std::initializer_list<MusicIntensityRow> rows;
        // -1 skips that first update, so the case begins with no current entry.
        int32_t currentBefore; // made current by a first update with nothing decaying
        float seconds;
        int32_t currentAfter;
    } cases[] = {
        {"none above 0", {{0, 1, 0, 0}, {0, 1, 0, 0}}, -1, 1.0f, -1},
        {"the first of a tie", {{6, 0, 0, 0}, {6, 0, 0, 0}}, -1, 1.0f, 0},
        {"a later strict leader", {{5, 0, 0, 0}, {7, 0, 0, 0}}, -1, 1.0f, 1},
        {"decayed to exactly 0 still chosen", {{2, 2, 0, 0}}, -1, 1.0f, 0},
        {"decayed below 0 never chosen", {{2, 3, 0, 0}}, -1, 1.0f, -1},
        {"current 10 margin 5 keeps against 15", {{10, 0, 5, 0}, {15, 0, 0, 0}}, 0, 1.0f, 0},
        {"current 10 margin 5 gives way to 15.5", {{10, 0, 5, 0}, {15.5f, 0, 0, 0}}, 0, 1.0f, 1},
        {"below its floor current gives way to any", {{3, 0, 50, 4}, {3.5f, 0, 0, 0}}, 0, 1.0f, 1},
        {"current alone at 0 stays", {{1, 1, 0, 0}}, 0, 2.0f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MusicIntensity model;
        fill(model, c.rows);
        if (c.currentBefore >= 0)
        {
            // Make the entry current first: only it holds intensity during that update.
            std::vector<float> kept;
            for (const auto& entry : model.getEntries())
                kept.push_back(entry->intensity);
            // The rivals have to be silenced, or the wrong entry would become current: with 10
            // against 15 the first update would choose the 15, and the margin of the 10 would
            // never be tried.
            for (size_t i = 0; i < kept.size(); ++i)
                if (static_cast<int32_t>(i) != c.currentBefore)
                    model.getEntries()[i]->intensity = 0.0f;
            // No time passes, so an entry that decays still has its full intensity for the update
            // under test.
            model.update(0.0f);
            ASSERT_EQ(model.getCurrentIndex(), c.currentBefore);
            // Restoring the intensities leaves the choice alone. The current entry now faces its
            // rivals for the first time in the update below.
            for (size_t i = 0; i < kept.size(); ++i)
                model.getEntries()[i]->intensity = kept[i];
        }
        model.update(c.seconds);
        EXPECT_EQ(model.getCurrentIndex(), c.currentAfter);
    }
}

TEST(MusicIntensityTest, TheVolumeAndTheNormalisationTestTheirCasesInDifferentOrders)
{
    // Between floor and ceiling the volume is linear: (6 - 2) / (10 - 2) = 0.5, and 25 is held at
    // 1. An intensity at the floor is silent even where the ceiling is the same (5, 5, 5), but
    // above the floor a ceiling of 3 counts as reached, so (5, 3, 6) is full volume.
    const struct
    {
        float floor, ceiling, intensity, volume;
    } volumes[] = {
        {2, 10, 6, 0.5f}, {2, 10, 2, 0.0f}, {2, 10, 10, 1.0f}, {2, 10, 25, 1.0f}, {5, 3, 6, 1.0f}, {5, 5, 5, 0.0f},
    };
    for (const auto& v : volumes)
        EXPECT_FLOAT_EQ(volumeOf(v.floor, v.ceiling, v.intensity), v.volume)
            << v.floor << " " << v.ceiling << " " << v.intensity;
    // The same (5, 3, 6) gives 0 here, because a range that is empty or reversed yields 0 whatever
    // the value, as (4, 4, 9) does too. Replacing one function with the other would therefore
    // change results.
    const struct
    {
        float low, high, value, result;
    } norms[] = {
        {5, 3, 6, 0.0f}, {2, 10, 6, 0.5f}, {2, 10, 2, 0.0f}, {2, 10, 12, 1.0f}, {4, 4, 9, 0.0f},
    };
    for (const auto& n : norms)
        EXPECT_FLOAT_EQ(normaliseBetween(n.low, n.high, n.value), n.result) << n.low << " " << n.high << " " << n.value;
    EXPECT_EQ(MusicIntensity().getVolume(), 0.0f) << "no current entry";
}

TEST(MusicIntensityTest, IntensityNeverPassesTheMaximum)
{
    MusicIntensityEntry entry;
    entry.maximum = 12.0f;
    // Two raises of 10 would make 20; the second is cut off at 12.
    entry.raise(10.0f);
    entry.raise(10.0f);
    EXPECT_EQ(entry.intensity, 12.0f);
    MusicIntensityEntry silent;
    silent.raise(5.0f);
    EXPECT_EQ(silent.intensity, 0.0f) << "a maximum of 0 keeps it at 0";
}

TEST(MusicIntensityTest, BundledMonstersRaiseTheirMusicThroughThePlayersHooks)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    Player* player = testing_support::playerAtTheFirstPlanet(1000);
    ASSERT_NE(player, nullptr);
    const DatabaseEntry* pirateMusic = g_database->findEntry("MusicPirateBattle");
    ASSERT_NE(pirateMusic, nullptr);
    EXPECT_EQ(pirateMusic->getType(), DatabaseEntryType::Music);
    // Every key read with the mult applied to the amounts, from the bundled values.
    MusicIntensityEntry loaded;
    loaded.load(pirateMusic);
    EXPECT_FLOAT_EQ(loaded.mult, pirateMusic->getFloat("IntensityMult", 0.0f));
    EXPECT_FLOAT_EQ(loaded.painAmount, pirateMusic->getFloat("PainIntensity", 0.0f) * loaded.mult);
    // The ceiling is a level the intensity is measured against, not an amount added to it, so the
    // mult leaves it alone.
    EXPECT_FLOAT_EQ(loaded.volumeCeiling, pirateMusic->getFloat("MaxVolumeIntensity", 0.0f));

    // Gives null for an unknown type as well, so the single assertion after the four calls covers
    // a missing definition and a failed spawn alike.
    const auto spawn = [player](const char* type) {
        const MonsterType* monster = g_gameSettings->findMonsterType(type);
        return monster ? g_spawnSystem->spawnMonster(monster, player->position, -1, MonsterRarity::Normal,
                                                     MonsterRarity::Normal)
                       : nullptr;
    };
    Entity* raider = spawn("MonsterPirateRaider");
    Entity* corsair = spawn("MonsterPirateCorsair");
    Entity* larva = spawn("MonsterVoidLarva");
    Entity* trader = spawn("MonsterTraderCaptain");
    ASSERT_TRUE(raider && corsair && larva && trader);

    // Raider and corsair share one music, so both hooks feed the same entry. The sums are compared
    // before any update of the player, since decay would lower them.
    player->onMissed(raider, 0);
    player->onAttackMissed(corsair, 0);
    player->onMissed(trader, 0); // no music: nothing
    ASSERT_EQ(player->musicIntensity.getEntries().size(), 1u) << "one music, one entry";
    const MusicIntensityEntry& pirates = *player->musicIntensity.getEntries()[0];
    EXPECT_EQ(pirates.music, pirateMusic);
    EXPECT_FLOAT_EQ(pirates.intensity, pirates.missedAmount + pirates.missAmount);
    player->onSkillUsedOn(larva, nullptr);
    // Entries stand in the order their music was first raised, so the larva's comes second.
    ASSERT_EQ(player->musicIntensity.getEntries().size(), 2u);
    const MusicIntensityEntry& swarm = *player->musicIntensity.getEntries()[1];
    EXPECT_FLOAT_EQ(swarm.intensity, swarm.enemySkillAmount);

    // The first update makes the leader current; the client hears its id and volume.
    player->update(0.05f);
    // Which of the two leads depends on the bundled amounts, so the test names no winner and only
    // ties the id to the current entry's own music.
    const MusicIntensityEntry* current = player->musicIntensity.getCurrent();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(player->musicIntensity.getCurrentMusicId(), current->music->id());
}
