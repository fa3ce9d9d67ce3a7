// The recruit record: the save form field by field, a round trip with an inventory, references
// that no longer resolve (written as empty names, read back as -1 with the rest intact) and
// damaged counts.
#include "model/RecruitBase.h"

#include "core/BitStream.h"
#include "tests/model/ItemSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using testing_support::TestInventory;

constexpr int32_t SaveVersion = 200;

class RecruitBaseTest : public testing_support::ItemSampleFixture
{
protected:
    // A recruit with an inventory of its side, as the derived classes make it.
    static std::unique_ptr<RecruitBase> makeRecruit()
    {
        auto recruit = std::make_unique<RecruitBase>();
        recruit->inventory = std::make_unique<TestInventory>();
        return recruit;
    }
    int32_t id(const char* name) { return entry(name)->id(); }
};

TEST_F(RecruitBaseTest, AFreshRecruitWritesEmptyFieldsInOrder)
{
    auto recruit = makeRecruit();
    BitStream out;
    recruit->write(out);

    BitStream expected;
    expected.writeString(""); // no definition
    expected.writeInt(32, 158);
    for (int32_t stat = 0; stat < 158; ++stat)
        expected.writeInt(32, 0);
    recruit->inventory->writeAll(expected, true);
    expected.writeUInt(32, 0); // enhancements
    expected.writeUInt(32, 0); // name index
    expected.writeUInt(32, 0); // skills
    ASSERT_EQ(out.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(out.data(), out.data() + out.size()),
              std::vector<uint8_t>(expected.data(), expected.data() + expected.size()));
}

TEST_F(RecruitBaseTest, ARecordReadsBackWholeAndAMissingSkillStaysMissing)
{
    auto recruit = makeRecruit();
    recruit->definitionId = id("Raider");
    recruit->stats.set(CharacterStat::BaseStrength, 17);
    recruit->stats.set(CharacterStat::ItemDps, -3);
    recruit->enhancements = {id("Sturdy")};
    recruit->skills = {id("Sharp"), -1, id("Loaded"), 0x7FFF0000};
    recruit->nameIndex = 70000;
    recruit->inventory->setGroupSize(InventoryGroupIndex::Main, 4);
    recruit->inventory->addItem(InventoryGroupIndex::Main, 2, makeItem("Blade", 99).release(), 0, false);

    BitStream out;
    recruit->write(out);
    out.rewind();
    auto copy = makeRecruit();
    copy->skills = {5, 5, 5, 5, 5, 5};
    ASSERT_TRUE(copy->read(SaveVersion, out));
    EXPECT_EQ(copy->definitionId, id("Raider"));
    EXPECT_EQ(copy->stats.get(CharacterStat::BaseStrength), 17);
    EXPECT_EQ(copy->stats.get(CharacterStat::ItemDps), -3);
    EXPECT_EQ(copy->enhancements, std::vector<int32_t>{id("Sturdy")});
    EXPECT_EQ(copy->skills, (std::vector<int32_t>{id("Sharp"), -1, id("Loaded"), -1}))
        << "-1 and an id that names no entry are written as empty names";
    EXPECT_EQ(copy->nameIndex, 70000u);
    const ItemBase* blade = copy->inventory->getItem(InventoryGroupIndex::Main, 2);
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->getEntry(), entry("Blade"));
    EXPECT_EQ(blade->seed, 99u);
    EXPECT_EQ(out.remainingBits(), 0);

    EXPECT_EQ(copy->getSkillCount(), 4);
    EXPECT_EQ(copy->getSkill(2), id("Loaded"));
    EXPECT_EQ(copy->getSkill(-1), -1);
    EXPECT_EQ(copy->getSkill(4), -1);
}

// A save read against a database that lost some entries: those references become -1 and the
// record's other fields are read as they were written.
TEST_F(RecruitBaseTest, NamesThatNoLongerResolveReadAsNone)
{
    auto recruit = makeRecruit();
    recruit->definitionId = id("Raider");
    recruit->stats.set(CharacterStat::BaseStrength, 9);
    recruit->enhancements = {id("Sturdy"), id("Loaded")};
    recruit->skills = {id("Sharp"), id("Loaded")};
    recruit->nameIndex = 3;
    BitStream out;
    recruit->write(out);

    Database later;
    ASSERT_TRUE(later.loadSubDatabaseText("later.gdb", "Filler { Type Info }\nLoaded { Type Info }\n", -1,
                                          DatabaseEntryType::None, -1));
    g_database = &later;
    auto copy = makeRecruit();
    out.rewind();
    ASSERT_TRUE(copy->read(SaveVersion, out));
    const int32_t loaded = later.findEntry("Loaded")->id();
    EXPECT_EQ(copy->definitionId, -1);
    EXPECT_EQ(copy->enhancements, (std::vector<int32_t>{-1, loaded}));
    EXPECT_EQ(copy->skills, (std::vector<int32_t>{-1, loaded}));
    EXPECT_EQ(copy->stats.get(CharacterStat::BaseStrength), 9);
    EXPECT_EQ(copy->nameIndex, 3u);
    g_database = &database;
}

TEST_F(RecruitBaseTest, DamagedCountsRejectTheRecord)
{
    auto recruit = makeRecruit();
    recruit->skills = {id("Sharp")};
    BitStream good;
    recruit->write(good);
    const std::vector<uint8_t> bytes(good.data(), good.data() + good.size());
    // The word of the skill count: after the name ("Sharp" and its zero byte) at the very end.
    const size_t skillCount = bytes.size() - 6 - 4;
    const size_t enhancementCount = skillCount - 8;

    struct Case
    {
        const char* what;
        size_t at;
        uint32_t value;
        size_t cut; // bytes dropped from the end
    };
    const Case cases[] = {
        {"enhancements beyond the cap", enhancementCount, RecruitBase::MaxEnhancements + 1, 0},
        {"more enhancements than bytes", enhancementCount, 40, 0},
        {"more skills than bytes", skillCount, 7, 0},
        {"a huge skill count", skillCount, 0xFFFFFFFFu, 0},
        {"a name cut short", skillCount, 1, 3},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> damaged(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(c.cut));
        if (c.cut == 0)
            for (int32_t b = 0; b < 4; ++b)
                damaged[c.at + static_cast<size_t>(b)] = static_cast<uint8_t>(c.value >> (8 * b));
        BitStream in;
        in.assignBytes(damaged.data(), damaged.size());
        auto copy = makeRecruit();
        EXPECT_FALSE(copy->read(SaveVersion, in)) << c.what;
        EXPECT_TRUE(in.hasFailed()) << c.what;
    }

    // Without an inventory of its own the block is still read past.
    RecruitBase bare;
    BitStream in;
    in.assignBytes(bytes.data(), bytes.size());
    ASSERT_TRUE(bare.read(SaveVersion, in));
    EXPECT_EQ(bare.skills, std::vector<int32_t>{id("Sharp")});
}
}
