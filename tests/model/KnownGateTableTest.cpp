// Known-gate tables over two small worlds laid out alike: two sections whose northward chains hold
// 2 and 1 gate levels, at other level indices in each world. Level and section tables are built,
// looked up, merged, and carried through the character file's form and the network's form,
// damaged records included.
#include "model/KnownGateTable.h"

#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "core/MessagePool.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace
{
// A world given as its gates, its sections' areas and the levels north of each level.
struct GateWorld : WorldServices
{
    int32_t getLevelCount() const override { return levelCount; }
    int32_t worldDifficultyLevel() const override { return difficulty; }
    bool levelHasGate(int32_t level) const override { return gates.count(level) != 0; }
    int32_t getSectionCount() const override { return static_cast<int32_t>(startGates.size()); }
    int32_t getNeighborLevel(int32_t level, int32_t direction) const override
    {
        const auto found = north.find(level);
        return direction == 1 && found != north.end() ? found->second : -1;
    }
    int32_t getSectionGateLevel(int32_t section, int32_t level) const override
    {
        if (level < 0)
            return startGates[static_cast<size_t>(section)];
        const auto found = areaGate.find(level);
        return found != areaGate.end() && sectionOf.at(level) == section ? found->second : -1;
    }

    int32_t levelCount = 0;
    int32_t difficulty = 0;
    std::set<int32_t> gates;
    std::vector<int32_t> startGates;       // per section: the gate level of its first area
    std::map<int32_t, int32_t> areaGate;   // level -> the gate level of its area
    std::map<int32_t, int32_t> sectionOf;  // level -> its section
    std::map<int32_t, int32_t> north;      // level -> the level north of it
};

// Section 0: its first area's gate level, then the area north of it with its own gate, then an
// area of section 1, where the chain stops. Section 1: one gate level with nothing north of it.
// `shift` moves every level index, as another world of the same definitions would.
GateWorld twoSections(int32_t shift)
{
    GateWorld world;
    world.levelCount = 12 + shift;
    world.difficulty = 2;
    const int32_t a = 1 + shift;
    const int32_t b = 5 + shift;
    const int32_t c = 8 + shift;
    const int32_t d = 10 + shift;
    world.gates = {a, b, d};
    world.startGates = {a, d};
    world.areaGate = {{4 + shift, b}, {c, d}};
    world.sectionOf = {{4 + shift, 0}, {c, 1}};
    world.north = {{a, 4 + shift}, {b, c}};
    return world;
}

class KnownGateTableTest : public ::testing::Test
{
protected:
    KnownGateTableTest() : savedWorld(g_worldServices), savedPool(g_messagePool)
    {
        g_worldServices = &first;
        g_messagePool = &pool;
    }
    ~KnownGateTableTest() override
    {
        g_worldServices = savedWorld;
        g_messagePool = savedPool;
    }

    static std::vector<bool> flags(const KnownGateTable& table)
    {
        std::vector<bool> out;
        for (int32_t i = 0; i < table.size(); ++i)
            out.push_back(table.entry(i).activated);
        return out;
    }

    GateWorld first = twoSections(0);
    GateWorld second = twoSections(2);
    MessagePool pool;

private:
    WorldServices* savedWorld;
    MessagePool* savedPool;
};

TEST_F(KnownGateTableTest, ALevelTableHoldsEachGateAtTheWorldsDifficulty)
{
    first.gates = {3, 7};
    KnownGateTable table;
    table.build();
    ASSERT_EQ(table.size(), 2);
    EXPECT_TRUE(table.isBuilt());
    EXPECT_EQ(table.entry(0).levelIndex, 3);
    EXPECT_EQ(table.entry(1).levelIndex, 7);
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(table.entry(i).difficulty, 2);
        EXPECT_EQ(table.entry(i).ordinal, -1);
        EXPECT_FALSE(table.entry(i).activated);
    }
    EXPECT_EQ(table.find(7, 2), &table.entry(1));
    EXPECT_EQ(table.find(7, 0), nullptr);

    table.setActivated(7, 2, true);
    EXPECT_TRUE(table.entry(1).activated);
    table.setActivated(9, 4, true);
    ASSERT_EQ(table.size(), 3) << "an unknown pair is appended";
    EXPECT_EQ(table.entry(2).levelIndex, 9);
    EXPECT_EQ(table.entry(2).difficulty, 4);

    g_worldServices = nullptr;
    table.build();
    EXPECT_EQ(table.size(), 0);
    EXPECT_FALSE(table.isBuilt());
}

TEST_F(KnownGateTableTest, ASectionTableHoldsEightEntriesPerGateAlongEachChain)
{
    KnownGateTable table(true);
    table.build();
    ASSERT_EQ(table.size(), 24);
    const int32_t gateOf[3] = {1, 5, 10};
    for (int32_t i = 0; i < 24; ++i)
    {
        EXPECT_EQ(table.entry(i).ordinal, i);
        EXPECT_EQ(table.entry(i).difficulty, i % 8);
        EXPECT_EQ(table.entry(i).levelIndex, gateOf[i / 8]) << i;
    }
    EXPECT_EQ(table.findByOrdinal(19, 3), &table.entry(19));
    EXPECT_EQ(table.findByOrdinal(19, 4), nullptr);
    table.setActivatedByOrdinal(30, 1, true);
    ASSERT_EQ(table.size(), 25);
    EXPECT_EQ(table.entry(24).levelIndex, -1);

    // A first area without a gate level ends its chain before it starts.
    first.startGates[0] = -1;
    table.build();
    EXPECT_EQ(table.size(), 8);
    EXPECT_EQ(table.entry(0).levelIndex, 10);
    EXPECT_EQ(table.entry(0).ordinal, 0);
}

// An area that several rectangles share has one gate: north of it may lie that same area again,
// and the chain must not climb for ever.
TEST_F(KnownGateTableTest, AChainEndsAtAGateItHasPassed)
{
    first.north[5] = 4; // north of the second gate lies its own area again
    KnownGateTable table(true);
    table.build();
    ASSERT_EQ(table.size(), 24);
    EXPECT_EQ(table.entry(8).levelIndex, 5);
    EXPECT_EQ(table.entry(16).levelIndex, 10) << "the next section's chain";
}

TEST_F(KnownGateTableTest, MergingCopiesMatchingFlagsAndAddsNothing)
{
    KnownGateTable sections(true);
    sections.build();
    sections.setActivatedByOrdinal(9, 1, true);
    sections.setActivatedByOrdinal(40, 0, true); // matches nothing elsewhere

    g_worldServices = &second;
    KnownGateTable target(true);
    target.mergeFrom(sections);
    ASSERT_EQ(target.size(), 24) << "built first, nothing added";
    EXPECT_TRUE(target.entry(9).activated) << "by position: another world's gate";
    EXPECT_EQ(target.entry(9).levelIndex, 7);

    KnownGateTable levels;
    levels.setActivated(7, 1, true);
    levels.setActivated(1, 1, true); // no gate of the second world
    KnownGateTable byLevel(true);
    byLevel.build();
    byLevel.mergeFrom(levels);
    EXPECT_EQ(byLevel.size(), 24);
    EXPECT_TRUE(byLevel.entry(9).activated) << "level 7 at difficulty 1";
    const std::vector<bool> merged = flags(byLevel);
    EXPECT_EQ(std::count(merged.begin(), merged.end(), true), 1);
}

TEST_F(KnownGateTableTest, TheFileFormIsCountThenLevelDifficultyAndFlag)
{
    first.gates = {3, 7};
    KnownGateTable table;
    table.build();
    table.setActivated(7, 2, true);
    BitStream out;
    table.write(out);
    out.rewind();
    std::vector<int32_t> words;
    for (int32_t i = 0; i < 7; ++i)
        words.push_back(i > 0 && i % 3 == 0 ? out.readBool() : out.readInt(32));
    EXPECT_EQ(words, (std::vector<int32_t>{2, 3, 2, 0, 7, 2, 1}));
    EXPECT_EQ(out.remainingBits(), 0);
}

TEST_F(KnownGateTableTest, AFileReadRestoresFlagsHereAndByPositionInAnotherWorld)
{
    KnownGateTable saved(true);
    saved.build();
    for (int32_t i : {0, 9, 17, 23})
        saved.setActivatedByOrdinal(i, i % 8, true);
    BitStream out;
    saved.write(out);

    for (GateWorld* world : {&first, &second})
    {
        g_worldServices = world;
        KnownGateTable loaded(true);
        out.rewind();
        ASSERT_TRUE(loaded.read(out));
        EXPECT_EQ(flags(loaded), flags(saved));
        EXPECT_EQ(loaded.entry(17).levelIndex, world == &first ? 10 : 12);
    }

    // A level table matches by level: a gate the world no longer has stays as an extra entry.
    g_worldServices = &first;
    KnownGateTable levels;
    levels.setActivated(5, 2, true);
    levels.setActivated(6, 2, true);
    BitStream levelBytes;
    levels.write(levelBytes);
    KnownGateTable loaded;
    levelBytes.rewind();
    ASSERT_TRUE(loaded.read(levelBytes));
    ASSERT_EQ(loaded.size(), 4);
    EXPECT_EQ(flags(loaded), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(loaded.entry(3).levelIndex, 6);
}

TEST_F(KnownGateTableTest, DamagedFileRecordsAreRefusedAndChangeNothing)
{
    KnownGateTable saved(true);
    saved.build();
    saved.setActivatedByOrdinal(3, 3, true);
    BitStream good;
    saved.write(good);

    struct Case
    {
        const char* what;
        std::vector<int32_t> words; // replaces the leading words; a shorter size cuts the record
        int32_t size;
    };
    const Case cases[] = {
        {"a negative count", {-1}, good.size()},
        {"a count beyond any world", {KnownGateTable::MaxEntries + 1}, good.size()},
        {"a count the bytes cannot hold", {25}, good.size()},
        {"a record cut short", {}, good.size() - 4},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes(good.data(), good.data() + c.size);
        for (size_t w = 0; w < c.words.size(); ++w)
            for (int32_t b = 0; b < 4; ++b)
                bytes[w * 4 + static_cast<size_t>(b)] = static_cast<uint8_t>(static_cast<uint32_t>(c.words[w]) >> (8 * b));
        BitStream in;
        in.assignBytes(bytes.data(), bytes.size());
        KnownGateTable table(true);
        EXPECT_FALSE(table.read(in)) << c.what;
        EXPECT_TRUE(in.hasFailed()) << c.what;
        EXPECT_EQ(table.size(), 24) << c.what;
        EXPECT_EQ(flags(table), std::vector<bool>(24, false)) << c.what;
    }
}

TEST_F(KnownGateTableTest, TheNetworkCarriesOnlyTheFlags)
{
    KnownGateTable server(true);
    server.build();
    server.setActivatedByOrdinal(2, 2, true);
    server.setActivatedByOrdinal(20, 4, true);

    // The plain form: one bit per entry, no count; the client builds the same table.
    BitStream packed;
    packed.setBitPacked(true);
    server.writeActivated(packed);
    EXPECT_EQ(packed.getBitCount(), 24);
    packed.rewind();
    KnownGateTable client(true);
    ASSERT_TRUE(client.readActivated(packed));
    EXPECT_EQ(flags(client), flags(server));

    BitStream cut;
    cut.setBitPacked(true);
    cut.assignBytes(packed.data(), 2);
    KnownGateTable late(true);
    EXPECT_FALSE(late.readActivated(cut));
    EXPECT_EQ(flags(late), std::vector<bool>(24, false)) << "a short stream applies nothing";

    // In a delta message the element carries the count; flags beyond the reader's table are read
    // and dropped, so a client with a smaller table stays in step.
    server.setActivatedByOrdinal(30, 0, true); // a 25th entry
    BitStream out;
    out.setBitPacked(true);
    out.beginMessageWrite(nullptr, true);
    server.writeActivated(out);
    out.writeInt(32, 77);
    out.setMessageMode(false);
    out.getMessage()->writeEntries();

    BitStream in;
    in.setBitPacked(true);
    in.assignBytes(out.data(), static_cast<size_t>(out.size()));
    in.beginMessageRead(nullptr, true);
    KnownGateTable mirror(true);
    ASSERT_TRUE(mirror.readActivated(in));
    EXPECT_EQ(in.readInt(32), 77);
    in.setMessageMode(false);
    EXPECT_FALSE(in.hasFailed());
    std::vector<bool> expected = flags(server);
    expected.pop_back();
    EXPECT_EQ(flags(mirror), expected);
}
}
