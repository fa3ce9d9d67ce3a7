// The baselines and the world state message: seventeen records in kind order, kind 15 without a
// message, the world's baseline sampled at level 0 (0, 0), and the message's items in order with
// the expansion values on both ends of the same flag.
#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "definitions/CovenantDefinition.h"
#include "model/NetObjectKind.h"
#include "server/covenants/ActorCovenant.h"
#include "server/player/PersistentWorld.h"
#include "server/quests/Quest.h"
#include "tests/server/game/TownFixture.h"
#include "tests/support/QuietPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// The message read back in the word form, as the client reads it.
struct ReadWorld
{
    int32_t days = 0, hours = 0, minutes = 0;
    float seconds = 0.0f;
    int32_t difficulty = 0;
    bool won = false, lost = false, defeat = false;
    float countdown = 0.0f;
    int32_t keepAlive = 0, destroy = 0;
    // Filled only with expansion data, by six values in two groups of two numbers and a flag; the
    // flags are kept as 0 or 1.
    std::vector<int32_t> bonusPairs;
    int32_t victory = 0, defeatKind = 0;
    int32_t covenants = 0;
    float timeOfDay = 0.0f;
    int32_t day = 0;
    std::vector<std::pair<int32_t, std::string>> npcs;
    std::vector<bool> questPresent;
    float prices[3] = {};
    float weather[3] = {};
    std::vector<std::pair<int32_t, int32_t>> modifiers;
    std::vector<int32_t> owners;
    bool allyWon = false, awaiting = false;
    float lighting[2] = {};
    float progress[3] = {};
    std::string persistentWorld;
};

// Skips one covenant's network state: definition, name, home, eliminated, eliminator, influence,
// six power stats, level and lifestone, the relation records, quest offer, traits, money, raid
// flag and target, its quests, holdings, ten research entries and the kind's empty element.
void skipCovenant(BitStream& s)
{
    // The way past a covenant is to read each field in the order it was written. A field added to
    // the writer has to be added here, or all that follows the covenant is read from the wrong
    // place.
    s.readInt(32);
    s.readString();
    s.readInt(32);
    s.readFloat();
    s.readFloat();
    s.readBool();
    // One value for the eliminator, four for the influence, six power stats and three for level
    // and lifestone: 14 in a row.
    for (int i = 0; i < 1 + 4 + 6 + 3; ++i)
        s.readInt(32);
    const int32_t records = s.readInt(32);
    for (int i = 0; i < records; ++i)
    {
        s.readFloat();
        for (int k = 0; k < 5; ++k)
            s.readInt(32);
        s.readFloat();
    }
    s.readInt(32);
    std::vector<int32_t> list;
    s.readIntList(list);
    s.readInt(32);
    s.readBool();
    s.readInt(32);
    s.readIntList(list);
    for (int i = 0; i < 2 + 10; ++i)
        s.readInt(32);
    EXPECT_EQ(s.readInt(32), 0) << "the kind's empty element";
}

// Reads the items in the order they are written. The reader does not learn from the stream whether
// expansion values are in it, so expansion must match what the platform reported when the message
// was written.
ReadWorld readWorld(BitStream& s, bool expansion)
{
    ReadWorld w;
    w.days = s.readInt(32);
    w.hours = s.readInt(32);
    w.minutes = s.readInt(32);
    w.seconds = s.readFloat();
    w.difficulty = s.readInt(32);
    w.won = s.readBool();
    w.lost = s.readBool();
    w.defeat = s.readBool();
    w.countdown = s.readFloat();
    w.keepAlive = s.readInt(32);
    w.destroy = s.readInt(32);
    if (expansion)
        for (int i = 0; i < 6; ++i)
            w.bonusPairs.push_back(i == 2 || i == 5 ? s.readBool() : s.readInt(32));
    w.victory = s.readInt(32);
    w.defeatKind = s.readInt(32);
    w.covenants = s.readInt(32);
    for (int i = 0; i < w.covenants; ++i)
    {
        EXPECT_TRUE(s.readBool()) << "a covenant's present flag";
        skipCovenant(s);
    }
    w.timeOfDay = s.readFloat();
    w.day = s.readInt(32);
    const int32_t npcs = s.readInt(32);
    for (int i = 0; i < npcs; ++i)
    {
        const int32_t type = s.readInt(32);
        w.npcs.push_back({type, s.readString()});
    }
    const int32_t quests = s.readInt(32);
    for (int i = 0; i < quests; ++i)
    {
        // An empty quest slot is a lone false; only a true is followed by the quest's own state.
        w.questPresent.push_back(s.readBool());
        if (w.questPresent.back())
        {
            // Quest::read knows the layout of a quest's state, so a throwaway Quest moves the
            // stream past it.
            Quest scratch;
            scratch.read(s, false, false, 0);
            EXPECT_FALSE(s.hasFailed());
        }
    }
    for (float& price : w.prices)
        price = s.readFloat();
    for (float& value : w.weather)
        value = s.readFloat();
    const int32_t modifiers = s.readInt(32);
    for (int i = 0; i < modifiers; ++i)
    {
        const int32_t id = s.readInt(32);
        w.modifiers.push_back({id, s.readInt(32)});
    }
    const int32_t levels = s.readInt(32);
    for (int i = 0; i < levels; ++i)
        w.owners.push_back(s.readInt(32));
    w.allyWon = s.readBool();
    w.awaiting = s.readBool();
    w.lighting[0] = s.readFloat();
    w.lighting[1] = s.readFloat();
    for (float& value : w.progress)
        value = s.readFloat();
    if (expansion)
        w.persistentWorld = s.readString();
    return w;
}

class GameWorldStateTest : public TownFixture
{
protected:
    // platform is a member and goes with the fixture, so g_platform is set back before it is
    // destroyed.
    ~GameWorldStateTest() override { g_platform = savedPlatform; }

    // Level 0 rains at its south-west corner.
    void rainAtOrigin(float intensity)
    {
        // The limits are applied before the front is added. The intensity of 2.5 and the wind of 1
        // and -2 lie within the 9 allowed for a front, and the baseline test expects them back
        // unchanged.
        WeatherSettings rain;
        rain.maxFronts = 1;
        rain.maxFrontIntensity = 9.0f;
        rain.maxTotalIntensity = -1.0f;
        rain.maxFrontWindSpeed = 9.0f;
        rain.maxTotalWindSpeed = -1.0f;
        game->weather->applySettings(rain);
        auto front = std::make_unique<WeatherFront>();
        front->position = at(0, 0.0f, 0.0f);
        front->intensity = intensity;
        front->wind = {1.0f, -2.0f};
        front->innerRadius = 5.0f;
        front->outerRadius = 10.0f;
        front->main = RandomTimer{true, 100.0f, 100.0f, 100.0f, 100.0f};
        // A failed ASSERT_TRUE returns from this helper only, and the calling test goes on. The
        // front is moved into the weather, so it cannot be used after this.
        ASSERT_TRUE(game->weather->addFront(std::move(front)));
    }

    PlatformSystem* savedPlatform = g_platform;
    QuietPlatform platform;
};
}

TEST_F(GameWorldStateTest, SeventeenBaselinesInKindOrderAndNoneForKindFifteen)
{
    // The baselines are built from the game as it stands, so the rain has to be there first.
    rainAtOrigin(2.5f);
    game->buildBaselines();
    for (int32_t kind = 0; kind < NetObjectKind::Count; ++kind)
    {
        const BitStream* record = game->getBaselineRecord(kind);
        ASSERT_NE(record, nullptr) << kind;
        EXPECT_TRUE(record->isBitPacked()) << kind;
        if (kind == NetObjectKind::Unused)
        {
            // Kind 15 has a record but no message: the record stays empty, so the kind after it
            // keeps its number.
            EXPECT_EQ(game->getBaseline(kind), nullptr);
            EXPECT_TRUE(record->empty());
        }
        else
            EXPECT_NE(game->getBaseline(kind), nullptr) << kind;
    }
    EXPECT_EQ(game->getBaselineRecord(NetObjectKind::Count), nullptr);

    // The world's baseline has no viewer: its weather is level 0's at (0, 0). Without expansion
    // data its top entries are the 13 values of items 1 to 6, the covenant list, the time of day,
    // the town NPC and quest lists and the prices: the weather follows at 21.
    const DeltaMessage* world = game->getBaseline(NetObjectKind::World);
    ASSERT_NE(world, nullptr);
    ASSERT_GT(world->entryCount(), 23);
    EXPECT_EQ(world->entry(13).kind, DeltaEntryKind::Element);
    // Counting from 0, the 13 values take 0 to 12, the covenants 13, time of day and day 14 and
    // 15, the NPCs 16, the quests 17 and the prices 18 to 20. The weather then has its intensity
    // at 21 and its wind at 22 and 23.
    EXPECT_EQ(world->entry(21).scalar.f, 2.5f);
    EXPECT_EQ(world->entry(22).scalar.f, 1.0f);
    EXPECT_EQ(world->entry(23).scalar.f, -2.0f);

    // The join response carries each record's bit count and bits.
    BitStream join;
    // Set before anything is written, since the records are copied bit by bit and need not end on
    // a whole byte.
    join.setBitPacked(true);
    game->writeBaselines(join);
    join.rewind();
    for (int32_t kind = 0; kind < NetObjectKind::Count; ++kind)
    {
        const BitStream* record = game->getBaselineRecord(kind);
        const int32_t bits = join.readInt(32);
        ASSERT_EQ(bits, record->getBitCount()) << kind;
        // Compares up to eight bits at a time, as the last byte may be only partly used: 21 bits
        // are read as 8, 8 and 5, and the mask (1 << 5) - 1 = 31 then leaves the unused bits of
        // that byte out. The empty record of kind 15 has nothing to compare.
        for (int32_t bit = 0; bit < bits; bit += 8)
        {
            const int32_t width = std::min(8, bits - bit);
            const uint32_t expected = record->data()[bit / 8] & ((1u << width) - 1u);
            ASSERT_EQ(join.readBits(width, false), expected) << kind << " bit " << bit;
        }
    }
    EXPECT_FALSE(join.hasFailed());
    // The read position in bits equals the length, so nothing is written after the last record.
    EXPECT_EQ(join.getCursor() * 8 + join.getBitOffset(), join.getBitCount());
}

TEST_F(GameWorldStateTest, TheItemsComeInOrderWithTheExpansionValuesOnlyWithExpansionData)
{
    loadTown();
    townNpc(0, "NpcSteward")->name = "Hal";
    // Slot 2 is emptied but still counted, which gives the three entries: Hal, the trader without
    // a name, and the empty one.
    town->setTownNpc(2, nullptr);
    TownNpc* unnamed = townNpc(1, "NpcTrader");
    unnamed->name.clear();
    auto* quest = new Quest();
    game->addQuest(quest, nullptr);
    game->addQuest(new Quest(), nullptr);
    // Removing the first of two quests leaves its slot empty and the second where it was, hence
    // false and true in questPresent.
    game->removeQuest(0);
    game->addCovenant(new ActorCovenant());
    game->clock = TimeSpan(2, 3, 4, 5.5f);
    game->day = 120;
    // 13.25, like the 5.5 seconds above, has an exact binary form, so it survives as a float and
    // can be compared for equality.
    game->hours = 13.25;
    game->priceFactors = {1.5f, 2.0f, 0.5f};
    game->winAwaitingConfirmation = true;
    PersistentWorld registry;
    // A persistent world is chosen only with the expansion data.
    platform.setExpansionPresent(true);
    g_platform = &platform;
    registry.select("Northreach");
    PersistentWorld* savedRegistry = g_persistentWorld;
    g_persistentWorld = &registry;

    for (const bool expansion : {false, true})
    {
        platform.setExpansionPresent(expansion);
        g_platform = &platform;
        // Left without bit packing, so this is the word form that readWorld expects.
        BitStream words;
        game->writeWorldState(words, nullptr);
        words.rewind();
        const ReadWorld w = readWorld(words, expansion);
        EXPECT_FALSE(words.hasFailed());
        // Ties both sides together: a value written but not read, or read but not written, leaves
        // the cursor somewhere other than the end.
        EXPECT_EQ(words.getCursor(), words.size()) << "the reader ends where the writer did";
        EXPECT_EQ(w.days, 2);
        EXPECT_EQ(w.minutes, 4);
        EXPECT_EQ(w.seconds, 5.5f);
        EXPECT_EQ(w.keepAlive, -1);
        EXPECT_EQ(w.bonusPairs.size(), expansion ? 6u : 0u);
        EXPECT_EQ(w.covenants, 1);
        EXPECT_EQ(w.timeOfDay, 13.25f);
        EXPECT_EQ(w.day, 120);
        ASSERT_EQ(w.npcs.size(), 3u);
        EXPECT_EQ(w.npcs[0].second, "Hal");
        EXPECT_EQ(w.npcs[2], (std::pair<int32_t, std::string>{0, ""})) << "an empty slot";
        EXPECT_EQ(w.questPresent, (std::vector<bool>{false, true})) << "an empty quest slot keeps its place";
        EXPECT_EQ(w.prices[1], 2.0f);
        EXPECT_EQ(w.owners, std::vector<int32_t>(4, 0)) << "one mask per level, nobody owns a planet";
        EXPECT_TRUE(w.awaiting);
        EXPECT_EQ(w.lighting[0], 1.0f);
        // The selection stays in the registry in both rounds; without expansion data the name is
        // not in the message, and the empty string is ReadWorld's untouched default.
        EXPECT_EQ(w.persistentWorld, expansion ? "Northreach" : "") << "the selected persistent world";
    }
    g_persistentWorld = savedRegistry;
}
