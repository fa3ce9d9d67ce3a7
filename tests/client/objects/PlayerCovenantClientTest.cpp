// The local player's covenant: its lifestone warnings by threshold, the alarm, the offers and
// statements of other covenants with their locks and sounds, the crew the server lists, and the
// covenant history recorded per game minute with its file.
#include "client/objects/PlayerCovenantClient.h"

#include "client/game/GameClient.h"
#include "client/objects/CovenantClient.h"
#include "client/objects/InventoryClient.h"
#include "core/BitStream.h"
#include "core/FileSystem.h"
#include "graphics/render/RendererServices.h"
#include "graphics/sound/SoundServices.h"
#include "net/ClientSystem.h"
#include "tests/client/objects/PlayerClientFixture.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Stands in for the renderer: each text event is kept in call order instead of being drawn, so a
// test can check both its wording and its placement. The final bool argument is not recorded.
class PlayerCovenantClientRecordingScreen : public RendererServices
{
public:
    void showTextEvent(const std::string& text, float x, float y, float seconds, int32_t kind, bool) override
    {
        events.push_back({text, x, y, seconds, kind});
    }
    struct Event
    {
        std::string text;
        float x, y, seconds;
        int32_t kind;
    };
    std::vector<Event> events;
};

class PlayerCovenantClientRecordingSounds : public SoundServices
{
public:
    void playAtLocalPlayer(const std::string& name) override { played.push_back(name); }
    std::vector<std::string> played;
};

class PlayerCovenantClientTest : public player_client_testing::PlayerClientFixture
{
protected:
    // The old service pointers are copied in the initialiser list, before the body overwrites the
    // globals, so that the destructor can put them back.
    PlayerCovenantClientTest() : savedScreen(g_rendererServices), savedSounds(g_soundServices)
    {
        g_rendererServices = &screen;
        g_soundServices = &sounds;
        // Creates covenants 0 to 3. The player's own is 3, which leaves 0, 1 and 2 as the other
        // covenants the tests act through.
        for (int32_t i = 0; i < 4; ++i)
            gameClient.getCovenantClient(true, i);
        own.covenantIndex = 3;
    }
    // The recorders are members and die after this body, so the globals must be restored here or
    // they would be left pointing at destroyed objects.
    ~PlayerCovenantClientTest() override
    {
        g_rendererServices = savedScreen;
        g_soundServices = savedSounds;
    }

    // The lifestone at percent of 100 after one step; the warning shown, "" for none.
    std::string lifestoneAt(int32_t percent)
    {
        // Clearing first means the returned text can only come from this step. The health of the
        // step before stays in own, so the result depends on the order in which a test calls this.
        screen.events.clear();
        own.setLifestoneMaxHealth(100);
        own.setLifestoneHealth(percent);
        own.update(0.05f);
        return screen.events.empty() ? std::string() : screen.events.back().text;
    }
    // Dereferences the lookup without a null check, so the index must be of a covenant already
    // created, 0 to 3 after the constructor.
    CovenantClient& mirror(int32_t i) { return static_cast<CovenantClient&>(*gameClient.getCovenantClient(i)); }

    RendererServices* savedScreen;
    SoundServices* savedSounds;
    PlayerCovenantClientRecordingScreen screen;
    PlayerCovenantClientRecordingSounds sounds;
    PlayerCovenantClient own;
};

TEST_F(PlayerCovenantClientTest, LifestoneWarningsFollowTheThresholdsCrossedDownward)
{
    struct Step
    {
        int32_t percent;
        const char* warning;
    };
    // The rows share one player covenant, and each is judged against the row before it. Going from
    // 70 to 20 passes more than one threshold, yet only the text of the lowest one passed is
    // shown; likewise 100 to 45 passes 75 and 50 and shows the 50 % text alone.
    const Step steps[] = {
        {80, ""},                                // from full: above every threshold
        {60, "$$LifestoneIsDamaged$$"},          // below 75 %
        {90, ""},                                // rising shows nothing
        {70, "$$LifestoneIsDamaged$$"},          // below 75 % again
        {20, "$$LifestoneInDanger$$"},           // the 50 % text is skipped
        {5, "$$LifestoneAlmostDestroyed$$"},
        {5, ""},
        {100, ""},
        {45, "$$LifestoneIsThreatened$$"},
    };
    for (const Step& step : steps)
        EXPECT_EQ(lifestoneAt(step.percent), step.warning) << step.percent;

    // The table ended at 45. Climbing to 60 is silent even though 60 is still below 75, because
    // only a downward crossing warns. The drop from 90 to 70 then crosses 75 and leaves one event
    // to inspect.
    EXPECT_EQ(lifestoneAt(60), "");
    EXPECT_EQ(lifestoneAt(90), "");
    lifestoneAt(70);
    ASSERT_EQ(screen.events.size(), 1u);
    EXPECT_EQ(screen.events[0].x, 320.0f);
    EXPECT_EQ(screen.events[0].y, 240.0f);
    EXPECT_EQ(screen.events[0].seconds, 5.0f);
    EXPECT_EQ(screen.events[0].kind, 5);

    // A maximum of 0 counts as full.
    lifestoneAt(0);
    // Health is already 0 here, so this step has 0 of 0. Counting that as full makes the later 60
    // of 100 a fall through 75, which warns. Had it counted as empty, 60 would have been a rise
    // and nothing would show.
    own.setLifestoneMaxHealth(0);
    screen.events.clear();
    own.update(0.05f);
    own.setLifestoneMaxHealth(100);
    EXPECT_EQ(lifestoneAt(60), "$$LifestoneIsDamaged$$");
}

TEST_F(PlayerCovenantClientTest, TheAlarmSoundsAgainOnlyAfterItsFiveSeconds)
{
    own.beingRaided = true;
    own.update(0.05f);
    // The first step sounded the alarm and started its five seconds; four more leave about one
    // second to run, so still only one sound is recorded.
    own.update(4.0f);
    EXPECT_EQ(sounds.played, std::vector<std::string>{"Sounds/alarm.ogg"});
    own.update(1.0f); // the timer runs out in this step, which sounds it again
    own.update(0.05f);
    EXPECT_EQ(sounds.played.size(), 2u);
    // Swaps the flags so that only raiding is set. The 6.0 step is longer than the whole timer, so
    // an alarm that was still wanted would have sounded a third time.
    own.beingRaided = false;
    own.raiding = true; // the third request only is stored
    own.update(6.0f);
    own.update(0.05f);
    EXPECT_EQ(sounds.played.size(), 2u);
}

TEST_F(PlayerCovenantClientTest, OffersAndStatementsKeepTheirLocksAndSoundOnce)
{
    DiplomacyOffer offer;
    // The item matters: an offer counts as present through its items, and one without any is
    // treated as no offer at all.
    offer.offer.addItem(TradeOffer::KindMoney, 50, 0);
    offer.response = 3;
    own.setCovenantOffer(1, offer);
    EXPECT_EQ(sounds.played, std::vector<std::string>{"Sounds/treatyRequest.snd"});
    EXPECT_EQ(own.firstCovenantWithOffer(), 1);
    EXPECT_EQ(own.getCovenantOffer(1)->response, 3);
    // An offer set aside is passed over by the search, which then finds no other and answers -1.
    own.setOfferAside(1);
    EXPECT_EQ(own.firstCovenantWithOffer(), -1);
    own.setCovenantOffer(2, offer);
    // The flag is looked at during the search, not when the offer arrives: clearing it below
    // brings offer 2 back without it being sent again.
    mirror(2).eliminated = true;
    EXPECT_EQ(own.firstCovenantWithOffer(), -1) << "a destroyed covenant's offer waits";
    mirror(2).eliminated = false;
    EXPECT_EQ(own.firstCovenantWithOffer(), 2);
    // Cleared before the empty offer so that the single sound expected further down covers three
    // calls: the empty offer, the first statement and its replacement. Only the first statement
    // may sound.
    sounds.played.clear();
    own.setCovenantOffer(2, DiplomacyOffer()); // empties silently
    EXPECT_TRUE(own.getCovenantOffer(2)->offer.getItems().empty());
    // Indices past either end give null, so callers must test the pointer before using it.
    EXPECT_EQ(own.getCovenantOffer(4), nullptr);
    EXPECT_EQ(own.getCovenantOffer(-1), nullptr);

    own.setCovenantStatement(0, "$$Threat$$");
    own.setCovenantStatement(0, "$$Warning$$"); // replacing a statement is silent
    EXPECT_EQ(sounds.played, std::vector<std::string>{"Sounds/treatyRequest.snd"});
    EXPECT_EQ(own.getCovenantStatement(0), "$$Warning$$");
    EXPECT_EQ(own.firstCovenantWithStatement(), 0);

    // Locks covenants 0 and 1. The list has no entry for covenant 2, and an index beyond its end
    // reads as unlocked.
    own.statementLocks = {true, true};
    sounds.played.clear();
    own.setCovenantOffer(1, offer);
    own.setCovenantStatement(1, "$$Leave$$");
    EXPECT_TRUE(sounds.played.empty());
    // Covenant 1 had no statement before, so the empty text shows that the locked one was refused
    // rather than stored silently.
    EXPECT_EQ(own.getCovenantStatement(1), "");
    EXPECT_TRUE(own.getCovenantOffer(1)->offer.getItems().size() == 1u) << "the earlier offer stays";
    EXPECT_TRUE(own.isStatementLocked(1));
    EXPECT_FALSE(own.isStatementLocked(2));

    // Covenant 0 still had its statement and covenant 1 its lock, so both checks below depend on
    // the reset having cleared them.
    own.reset();
    EXPECT_EQ(own.firstCovenantWithStatement(), -1);
    EXPECT_FALSE(own.isStatementLocked(1));
}

TEST_F(PlayerCovenantClientTest, TreatiesOthersHoldTowardThePlayerBecomeTheirsAndRaidedAlliesShow)
{
    // The treaty is set on the other covenant's side, toward index 3, the player's. The update is
    // what carries it into the player's own table, under the other covenant's index.
    mirror(1).setTreaty(3, CovenantTreaty::Alliance);
    mirror(2).setTreaty(3, CovenantTreaty::War);
    own.update(0.05f);
    EXPECT_EQ(own.getTreaty(1), CovenantTreaty::Alliance);
    EXPECT_EQ(own.getTreaty(2), CovenantTreaty::War);
    EXPECT_FALSE(own.isAllyRaided());
    // No update follows, so the answer comes from the other covenant's current flag combined with
    // the treaty already taken over.
    mirror(1).beingRaided = true;
    EXPECT_TRUE(own.isAllyRaided());
    mirror(2).beingRaided = true;
    mirror(1).beingRaided = false;
    EXPECT_FALSE(own.isAllyRaided()) << "at war, not allied";
}

// The covenant's block of ServerData with recruits in the slots given and one fun-stat value.
void writeBlock(BitStream& stream, const std::vector<int32_t>& slots, int32_t worldsLost)
{
    // The stream is read back purely by position, so this order and these widths must match what
    // readNetworkState reads; a field added or left out shifts everything after it.
    stream.writeString("Tolv Free Traders");
    stream.writeInt(32, 1); // home: zone, x, y
    stream.writeFloat(5.0f);
    stream.writeFloat(6.0f);
    stream.writeInt(32, 3);
    InventoryClient().writeAll(stream, false);
    // The count goes ahead of the records, and each record starts with its slot, so slots may be
    // sparse, such as 0 and 2.
    stream.writeInt(32, static_cast<int32_t>(slots.size()));
    for (int32_t slot : slots)
    {
        stream.writeInt(32, slot);
        stream.writeInt(32, 17);
        IntArray(CharacterStat::Num).writeValues(stream);
        InventoryClient().writeAll(stream, false);
        // The leading -1 is the body's entity number: these recruits are stored ones with no body
        // in the world.
        for (int32_t value : {-1, 0, 0, 0})
            stream.writeInt(32, value);
    }
    for (int32_t stat = 0; stat < CovenantFunStat::Count; ++stat)
        stream.writeInt(32, stat == CovenantFunStat::WorldsLost ? worldsLost : 0);
    for (int32_t value : {4, 100, 250})
        stream.writeInt(32, value);
    // The one true flag is what the test later reads as beingRaided.
    for (bool flag : {false, true, false, false})
        stream.writeBool(flag);
    for (int32_t value : {-1, 80, 100})
        stream.writeInt(32, value);
    stream.writeBool(false);
}

TEST_F(PlayerCovenantClientTest, RecruitsTheServerNoLongerListsGoAndASlotOutsideIsDropped)
{
    // This limit works in two ways below: slot 9 lies outside it and is dropped, while a list of
    // five recruits exceeds it and fails the whole read.
    settings.maxRecruits = 4;
    // Gives the counter a starting value of 10, so the test can tell adding the server's number
    // from overwriting with it: 10 + 3 makes 13.
    own.funStats.set(CovenantFunStat::WorldsLost, 10);
    BitStream first;
    writeBlock(first, {0, 2}, 3);
    first.rewind();
    ASSERT_TRUE(own.readNetworkState(first));
    EXPECT_EQ(local.topics, std::vector<std::string>{"YourRecruits"});
    ASSERT_NE(own.getRecruit(0), nullptr);
    // The pointer is kept to show that a recruit listed again is updated in place, not replaced by
    // a new object.
    const RecruitClient* kept = own.getRecruit(2);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(own.funStats.get(CovenantFunStat::WorldsLost), 13);
    EXPECT_TRUE(own.beingRaided);
    EXPECT_EQ(own.getLifestoneHealth(), 80);

    BitStream second;
    // Slot 0 is gone and slot 9 is out of range. The read still succeeds, so the dropped recruit's
    // record has to be consumed to keep the later fields aligned.
    writeBlock(second, {2, 9}, 0);
    second.rewind();
    ASSERT_TRUE(own.readNetworkState(second));
    EXPECT_EQ(own.getRecruit(0), nullptr) << "no longer listed";
    EXPECT_EQ(own.getRecruit(2), kept);
    EXPECT_EQ(own.getRecruit(9), nullptr);
    // The count is the one the message gave, including the dropped slot 9, so it can be higher
    // than the number of recruits held.
    EXPECT_EQ(own.recruitCount, 2);
    // The server's value is applied as a change from its previous one: 13 + (0 - 3) = 10.
    EXPECT_EQ(own.funStats.get(CovenantFunStat::WorldsLost), 10) << "a counter reset to 0 takes its last value back";
    EXPECT_EQ(local.topics.size(), 1u) << "the same count offers no topic";
    EXPECT_EQ(own.partner.entityNumber, -1);

    BitStream tooMany;
    // Every slot here is within range, so it is the count of five against a limit of four that
    // makes the read fail.
    writeBlock(tooMany, {0, 1, 2, 3, 0}, 0);
    tooMany.rewind();
    EXPECT_FALSE(own.readNetworkState(tooMany));
}

// ---------------------------------------------------------------------------------------------
// The history

class CovenantHistoryTest : public PlayerCovenantClientTest
{
protected:
    CovenantHistoryTest() : root("history")
    {
        testing_support::installTestFileSystem(root);
        gameClient.levelStarted = true;
    }
    // Uninstalls the file system while its temporary folder, a member, still exists.
    ~CovenantHistoryTest() override { FileSystem::uninstall(); }

    // Sets the game clock and asks for a record once. Whether anything is recorded depends on the
    // next due minute.
    void at(int32_t minutes, float seconds = 0.0f)
    {
        gameClient.gameTime = TimeSpan::fromMinutesSeconds(minutes, seconds);
        own.recordHistory();
    }

    testing_support::TempFolder root;
};

TEST_F(CovenantHistoryTest, SkippedMinutesAreZeroFilledAndExtremesKeptAtZero)
{
    mirror(1).stats.set(CovenantStat::House, 7);
    mirror(2).stats.set(CovenantStat::People, -3);
    at(0);
    // The record at minute 0 made minute 1 the next due time, so half a minute in adds nothing.
    at(0, 30.0f); // not yet due
    ASSERT_EQ(own.history.size(), 1u);
    at(5, 10.0f); // a jump of five minutes: four empty records and one filled
    ASSERT_EQ(own.history.size(), 6u);
    // The zero filling keeps each record's index equal to its game minute, which is why the values
    // set above are found at index 5.
    for (size_t minute = 1; minute < 5; ++minute)
        for (const auto& values : own.history[minute].covenants)
            EXPECT_EQ(values, PlayerCovenantClient::HistoryRecord{}) << minute;
    // Index 0 of a record holds House and index 2 holds People, the same indices the lowest and
    // highest arrays use.
    EXPECT_EQ(own.history[5].covenants[1][0], 7);
    EXPECT_EQ(own.history[5].covenants[2][2], -3);
    EXPECT_EQ(own.historyHighest[0], 7);
    EXPECT_EQ(own.historyLowest[0], 0) << "never below 0: the minimum stays 0";
    EXPECT_EQ(own.historyLowest[2], -3);
    EXPECT_EQ(own.nextHistoryTime.minutes, 6);

    // A covenant more than the records hold: they are dropped at the next record.
    gameClient.getCovenantClient(true, 4);
    at(6);
    // Six old records plus one would also make seven, so the size alone proves nothing. The first
    // record now having five covenants shows that the earlier ones were rebuilt, with minutes 0 to
    // 6 still all present.
    EXPECT_EQ(own.history.size(), 7u);
    EXPECT_EQ(own.history.front().covenants.size(), 5u);
}

TEST_F(CovenantHistoryTest, AHistoryFileReadsBackToTheSameRecordsUnderTheCleanedName)
{
    for (int32_t i = 0; i < 4; ++i)
        mirror(i).stats.set(CovenantStat::InfluenceWorld, 10 * (i + 1));
    at(0);
    // Changed between two records so that the minutes differ. The jump from 1 to 3 adds a zero
    // record for minute 2, which gives four records in all.
    mirror(2).stats.set(CovenantStat::Items, 44);
    at(1);
    at(3);
    ASSERT_EQ(own.history.size(), 4u);
    // The dot is dropped from the file name. Loading is given the same raw name, so both sides
    // must clean it alike to meet at one file.
    ASSERT_TRUE(own.saveHistory("J.R"));
    EXPECT_TRUE(g_fileSystem->fileExists(DirUser, "chars/JR.his"));

    PlayerCovenantClient copy;
    ASSERT_TRUE(copy.loadHistory("J.R"));
    ASSERT_EQ(copy.history.size(), own.history.size());
    for (size_t minute = 0; minute < own.history.size(); ++minute)
        EXPECT_EQ(copy.history[minute].covenants, own.history[minute].covenants) << minute;
    EXPECT_EQ(copy.historyLowest, own.historyLowest);
    EXPECT_EQ(copy.historyHighest, own.historyHighest);
    EXPECT_EQ(copy.nextHistoryTime.minutes, 4);

    // The file's own bytes: version 2, the time, nine pairs, then N 4 and C 4.
    BitStream stream;
    own.writeHistory(stream);
    stream.rewind();
    EXPECT_EQ(stream.readInt(32), 2);
    // In 32-bit values: 1 + 4 + 18 + 2 + 144 = 169, the last being four records of four covenants
    // with nine values each. At 4 bytes apiece that makes 676.
    EXPECT_EQ(stream.size(), (1 + 4 + 18 + 2 + 4 * 4 * 9) * 4);
}

TEST_F(CovenantHistoryTest, DamagedCountsLeaveTheHistoryEmpty)
{
    // Builds a history file with counts that need not agree with the values that follow, in the
    // same layout writeHistory uses; the 18 zeros are the nine pairs of extremes.
    const auto file = [](int32_t records, int32_t covenants, int32_t values) {
        BitStream stream;
        stream.writeInt(32, 2);
        TimeSpan().write(stream);
        for (int32_t i = 0; i < 18; ++i)
            stream.writeInt(32, 0);
        stream.writeInt(32, records);
        stream.writeInt(32, covenants);
        for (int32_t i = 0; i < values; ++i)
            stream.writeInt(32, 1);
        // The length is passed explicitly because the bytes contain zeros, which would otherwise
        // end the string early.
        return std::string(reinterpret_cast<const char*>(stream.data()), static_cast<size_t>(stream.size()));
    };
    // A sound file needs records x covenants x 9 values. The first case has 1 x 2 x 9 = 18; the
    // second would need 36 and has 18. The case of 33 covenants carries all its values, so only
    // the covenant limit can refuse it.
    const struct
    {
        int32_t records, covenants, values;
        bool sound;
    } cases[] = {
        {1, 2, 18, true},
        {2, 2, 18, false},          // more records than bytes
        {1, 33, 33 * 9, false},     // more covenants than a game holds
        {-1, 2, 0, false},
        {1000000, 32, 0, false},    // a count that would size a huge history
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(g_fileSystem->saveFileSafely("chars/Nova.his", file(c.records, c.covenants, c.values)));
        PlayerCovenantClient copy;
        // Records are put in beforehand so that a refused file can be seen to empty the history,
        // not merely to leave it untouched.
        copy.history.resize(3);
        EXPECT_EQ(copy.loadHistory("Nova"), c.sound) << c.records << " " << c.covenants;
        EXPECT_EQ(copy.history.size(), c.sound ? 1u : 0u);
    }
    PlayerCovenantClient missing;
    missing.history.resize(2);
    EXPECT_FALSE(missing.loadHistory("Nobody"));
    EXPECT_EQ(missing.history.size(), 2u) << "a missing file leaves the history";
}
}
