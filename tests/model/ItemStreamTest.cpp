// The item record: round trips in every form, old saves, the trailing modifiers, the rebuild
// decision, and records that must be refused without ending the program.
#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "tests/core/CapturedLog.h"
#include "tests/model/ItemSamples.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using testing_support::TestItem;

constexpr int32_t ItemStreamCurrentVersion = 200;

// One form of the record: saves (by name, word form), the network in words, packed bits, or
// inside a delta message.
struct Form
{
    const char* name;
    bool byName;
    bool bitPacked;
    bool message;
};
constexpr Form forms[] = {
    {"save", true, false, false},
    {"wire words", false, false, false},
    {"wire bits", false, true, false},
    {"delta message", false, true, true},
};

std::vector<uint8_t> writeRecord(const ItemBase& item, const Form& form, int32_t* bits = nullptr)
{
    BitStream out;
    out.setBitPacked(form.bitPacked);
    if (form.message)
        out.beginMessageWrite(nullptr, true);
    item.write(out, form.byName);
    if (form.message)
    {
        out.setMessageMode(false);
        out.getMessage()->writeEntries();
    }
    if (bits)
        *bits = out.getBitCount();
    return out.empty() ? std::vector<uint8_t>() : std::vector<uint8_t>(out.data(), out.data() + out.size());
}

bool readRecord(const std::vector<uint8_t>& bytes, ItemBase& item, const Form& form, int32_t version = ItemStreamCurrentVersion)
{
    BitStream in;
    in.setBitPacked(form.bitPacked);
    in.assignBytes(bytes.data(), bytes.size());
    if (form.message)
        in.beginMessageRead(nullptr, true);
    const bool read = item.read(in, form.byName, version, false);
    return read && !in.hasFailed();
}

void expectSameInstance(const ItemBase& a, const ItemBase& b)
{
    EXPECT_EQ(a.getEntry(), b.getEntry());
    EXPECT_EQ(a.seed, b.seed);
    ASSERT_EQ(a.magicModifiers.size(), b.magicModifiers.size());
    for (size_t i = 0; i < a.magicModifiers.size(); ++i)
    {
        EXPECT_EQ(a.magicModifiers[i].entry, b.magicModifiers[i].entry) << i;
        EXPECT_EQ(a.magicModifiers[i].value, b.magicModifiers[i].value) << i;
    }
    EXPECT_EQ(a.statBonuses.get(CharacterStat::Attack), b.statBonuses.get(CharacterStat::Attack));
    EXPECT_EQ(a.statBonuses.get(CharacterStat::Armor), b.statBonuses.get(CharacterStat::Armor));
    EXPECT_EQ(a.armor, b.armor);
    EXPECT_EQ(a.defense, b.defense);
    EXPECT_EQ(a.powerLoad, b.powerLoad);
    EXPECT_EQ(a.minDamage[DamageType::Physical], b.minDamage[DamageType::Physical]);
    EXPECT_EQ(a.maxDamage[DamageType::Physical], b.maxDamage[DamageType::Physical]);
    EXPECT_EQ(a.stackCount, b.stackCount);
    EXPECT_EQ(a.archetypeEntry, b.archetypeEntry);
    EXPECT_EQ(a.archetype, b.archetype);
    EXPECT_EQ(a.durability, b.durability);
    EXPECT_EQ(a.maxDurability, b.maxDurability);
    EXPECT_EQ(a.permanentlyBroken, b.permanentlyBroken);
    EXPECT_EQ(a.crewHappiness, b.crewHappiness);
    EXPECT_EQ(a.egoLevel, b.egoLevel);
    EXPECT_EQ(a.rarity, b.rarity);
}

class ItemStreamTest : public testing_support::ItemSampleFixture
{
protected:
    // A weapon carrying two rolled modifiers and running state in every field of the record.
    std::unique_ptr<TestItem> worn()
    {
        auto item = makeItem("Blade", 4242, {"Sharp", "Sturdy"});
        item->setStackCount(3);
        item->durability = 17;
        item->permanentlyBroken = true;
        item->crewHappiness = 42.5f;
        item->egoLevel = 7;
        item->setArchetype(entry("Raider"));
        item->identified = true;
        return item;
    }
};
}

TEST_F(ItemStreamTest, EveryFormBringsTheSameItemBack)
{
    auto source = worn();
    ASSERT_EQ(source->rarity, ItemRarity::Uncommon) << "two rolled modifiers";
    ASSERT_NE(source->archetype, nullptr);
    for (const Form& form : forms)
    {
        SCOPED_TRACE(form.name);
        TestItem target;
        ASSERT_TRUE(readRecord(writeRecord(*source, form), target, form));
        expectSameInstance(*source, target);
        EXPECT_EQ(target.validations, 1) << "built once from its definition";
        EXPECT_TRUE(target.identified);
    }
}

TEST_F(ItemStreamTest, APackedWireRecordHasItsFieldsAndNothingMore)
{
    auto item = makeItem("Plating", 1234);
    const int32_t id = entry("Plating")->id();
    // Fourteen 32-bit numbers take the short form (a flag and 16 bits) when they fit, as the
    // definition id may not; identified and broken are one bit each.
    const int32_t idBits = id >= -32768 && id < 32768 ? 17 : 33;
    const int32_t expected = idBits + 13 * 17 + 2;
    int32_t bits = 0;
    writeRecord(*item, forms[2], &bits);
    EXPECT_EQ(bits, expected);
    // With expansion data the boarding state follows on the network, not in saves.
    withExpansion();
    writeRecord(*item, forms[2], &bits);
    EXPECT_EQ(bits, expected + 1);
    item->boarding = true;
    TestItem target;
    ASSERT_TRUE(readRecord(writeRecord(*item, forms[2]), target, forms[2]));
    EXPECT_TRUE(target.boarding);
    TestItem saved;
    ASSERT_TRUE(readRecord(writeRecord(*item, forms[0]), saved, forms[0]));
    EXPECT_FALSE(saved.boarding);
}

TEST_F(ItemStreamTest, OldSavesLackThePowerLoadAndTheHappiness)
{
    // A record as the versions before 106 and before 115 wrote it.
    auto write = [&](bool withHappiness) {
        BitStream out;
        out.writeString("Plating");
        out.writeUInt(32, 77);
        out.writeBool(false);
        out.writeInt(32, 1);
        out.writeString("Loaded");
        out.writeFloat(0.5f);
        for (int32_t value : {9, 3, 0, 0, 1})
            out.writeInt(32, value); // armour, defence, damage, stack
        out.writeString("");
        out.writeInt(32, 20);
        out.writeInt(32, 50);
        out.writeBool(false);
        if (withHappiness)
            out.writeFloat(33.0f);
        out.writeInt(32, 0);
        return std::vector<uint8_t>(out.data(), out.data() + out.size());
    };
    struct Case
    {
        int32_t version;
        float happiness;
    };
    for (const Case& c : {Case{105, 60.0f}, Case{114, 33.0f}})
    {
        SCOPED_TRACE(c.version);
        TestItem item;
        ASSERT_TRUE(readRecord(write(c.version >= 106), item, forms[0], c.version));
        EXPECT_EQ(item.crewHappiness, c.happiness);
        // Loaded's 8 PowerLoad at the roll 0.5: 6 + floor(5 x 0.5) in the band 6 to 10.
        EXPECT_EQ(item.statBonuses.get(CharacterStat::PowerLoad), 8);
        EXPECT_EQ(item.powerLoad, 8) << "the power load of old saves is the bonus";
        EXPECT_EQ(item.armor, 9);
        EXPECT_EQ(item.durability, 20);
    }
}

TEST_F(ItemStreamTest, TheRecordCarriesOnlyTheRolledModifiers)
{
    // The definition's own modifier comes back with the definition; one rolled modifier makes the
    // item Common, whose setting carries one.
    auto heirloom = makeItem("Heirloom", 99, {"Sturdy"});
    ASSERT_EQ(heirloom->magicModifiers.size(), 2u);
    ASSERT_EQ(heirloom->rarity, ItemRarity::Common);
    for (const Form& form : {forms[0], forms[2]})
    {
        SCOPED_TRACE(form.name);
        const std::vector<uint8_t> bytes = writeRecord(*heirloom, form);
        BitStream in;
        in.setBitPacked(form.bitPacked);
        in.assignBytes(bytes.data(), bytes.size());
        ItemRecord record;
        ASSERT_TRUE(record.read(in, form.byName, ItemStreamCurrentVersion));
        ASSERT_EQ(record.modifiers.size(), 1u);
        EXPECT_EQ(record.modifiers[0].entry, entry("Sturdy"));
        TestItem copy;
        ASSERT_TRUE(readRecord(bytes, copy, form));
        expectSameInstance(*heirloom, copy);
    }

    // A negative setting compares as a huge count: every modifier goes out.
    g_gameSettings->itemRandomMagicModifiers[ItemRarity::Common] = -1;
    BitStream all;
    heirloom->write(all, false);
    all.rewind();
    ItemRecord record;
    ASSERT_TRUE(record.read(all, false, ItemStreamCurrentVersion));
    EXPECT_EQ(record.modifiers.size(), 2u);
}

// A modifier added after the roll (a socket, a chip) can take an item past its rarity's count;
// every modifier beyond the definition's own still goes out, so none is lost on the way.
TEST_F(ItemStreamTest, ModifiersAddedPastTheRarityCountAreKept)
{
    auto heirloom = makeItem("Heirloom", 99, {"Sturdy"});
    ASSERT_TRUE(heirloom->addMagicModifier(entry("Sharp"), 0.5f, true));
    heirloom->applyMagicModifiers();
    heirloom->rarity = ItemRarity::Common; // its setting carries one rolled modifier
    ASSERT_EQ(heirloom->magicModifiers.size(), 3u);
    for (const Form& form : forms)
    {
        SCOPED_TRACE(form.name);
        TestItem copy;
        ASSERT_TRUE(readRecord(writeRecord(*heirloom, form), copy, form));
        ASSERT_EQ(copy.magicModifiers.size(), 3u);
        EXPECT_EQ(copy.magicModifiers[1].entry, entry("Sturdy"));
        EXPECT_EQ(copy.magicModifiers[2].entry, entry("Sharp"));
    }
}

TEST_F(ItemStreamTest, TheNetworkSendsTheEffectiveIdentification)
{
    struct Case
    {
        int32_t rarity;
        bool identified;
        bool alwaysIdentified;
        bool needToIdentify;
        bool onTheWire;
    };
    const Case cases[] = {
        {ItemRarity::Normal, false, false, false, true},
        {ItemRarity::Normal, false, false, true, false},
        {ItemRarity::Uncommon, false, false, false, false},
        {ItemRarity::Uncommon, false, true, true, true},
        {ItemRarity::Rare, true, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.rarity << c.identified << c.alwaysIdentified << c.needToIdentify);
        auto item = makeItem("Plating", 5);
        item->rarity = c.rarity;
        item->identified = c.identified;
        item->alwaysIdentified = c.alwaysIdentified;
        item->needToIdentify = c.needToIdentify;
        for (const Form& form : {forms[0], forms[1]})
        {
            BitStream out;
            item->write(out, form.byName);
            out.rewind();
            ItemRecord record;
            ASSERT_TRUE(record.read(out, form.byName, ItemStreamCurrentVersion));
            EXPECT_EQ(record.identified, form.byName ? c.identified : c.onTheWire) << form.name;
        }
    }
}

TEST_F(ItemStreamTest, AnItemIsRebuiltOnlyWhenItsShapeChanged)
{
    auto source = worn();
    TestItem mirror;
    ASSERT_TRUE(readRecord(writeRecord(*source, forms[1]), mirror, forms[1]));
    ASSERT_EQ(mirror.validations, 1);

    // The same record again, then one that differs only in running state: no rebuild.
    ASSERT_TRUE(readRecord(writeRecord(*source, forms[1]), mirror, forms[1]));
    source->durability = 3;
    source->setStackCount(2);
    source->crewHappiness = 12.0f;
    ASSERT_TRUE(readRecord(writeRecord(*source, forms[1]), mirror, forms[1]));
    EXPECT_EQ(mirror.validations, 1);
    EXPECT_EQ(mirror.durability, 3);
    EXPECT_EQ(mirror.stackCount, 2);
    EXPECT_EQ(mirror.crewHappiness, 12.0f);

    // A new armour roll, another seed or another modifier value shapes the item anew.
    source->armor += 1;
    ASSERT_TRUE(readRecord(writeRecord(*source, forms[1]), mirror, forms[1]));
    EXPECT_EQ(mirror.validations, 2);
    source->magicModifiers.back().value = 0.25f;
    ASSERT_TRUE(readRecord(writeRecord(*source, forms[1]), mirror, forms[1]));
    EXPECT_EQ(mirror.validations, 3);
    EXPECT_EQ(mirror.magicModifiers.back().value, 0.25f);
    // Forced, it is rebuilt whatever the record says.
    BitStream again;
    source->write(again, false);
    again.rewind();
    ASSERT_TRUE(mirror.read(again, false, ItemStreamCurrentVersion, true));
    EXPECT_EQ(mirror.validations, 4);

    // The definition's own modifier is not in the record and does not count against it.
    std::unique_ptr<TestItem> heirlooms[] = {makeItem("Heirloom", 21), makeItem("Heirloom", 22, {"Sturdy"})};
    for (const auto& heirloom : heirlooms)
    {
        TestItem copy;
        ASSERT_TRUE(readRecord(writeRecord(*heirloom, forms[1]), copy, forms[1]));
        ASSERT_TRUE(readRecord(writeRecord(*heirloom, forms[1]), copy, forms[1]));
        EXPECT_EQ(copy.validations, 1) << heirloom->magicModifiers.size();
    }
}

TEST_F(ItemStreamTest, RolledNumbersComeBackAsTheyWere)
{
    // A saved item without maximum durability comes back at the full maximum its definition gives.
    auto plating = makeItem("Plating", 8);
    plating->maxDurability = 0;
    plating->durability = 0;
    TestItem restored;
    ASSERT_TRUE(readRecord(writeRecord(*plating, forms[0]), restored, forms[0]));
    EXPECT_EQ(restored.maxDurability, 50);
    EXPECT_EQ(restored.durability, 50);
    // On the network the record's numbers stand.
    TestItem mirrored;
    ASSERT_TRUE(readRecord(writeRecord(*plating, forms[1]), mirrored, forms[1]));
    EXPECT_EQ(mirrored.maxDurability, 0);

    // A minimum damage rolled above the maximum is kept, not sorted.
    auto blade = makeItem("Blade", 3);
    blade->minDamage[DamageType::Physical] = 9;
    blade->maxDamage[DamageType::Physical] = 4;
    TestItem copy;
    ASSERT_TRUE(readRecord(writeRecord(*blade, forms[2]), copy, forms[2]));
    EXPECT_EQ(copy.minDamage[DamageType::Physical], 9);
    EXPECT_EQ(copy.maxDamage[DamageType::Physical], 4);
}

TEST_F(ItemStreamTest, CopyTakesTheInstanceStateThroughOneRecord)
{
    auto source = worn();
    TestItem target;
    target.copyFrom(*source);
    expectSameInstance(*source, target);
    EXPECT_EQ(target.validations, 1);
}

TEST_F(ItemStreamTest, ARecordOfNoKnownItemIsRefusedAndTheItemLeftAlone)
{
    auto blade = makeItem("Blade", 11);
    const std::vector<uint8_t> good = writeRecord(*blade, forms[1]);
    // The definition id is the first word of the record.
    auto withDefinition = [&](int32_t id) {
        std::vector<uint8_t> bytes = good;
        for (int b = 0; b < 4; ++b)
            bytes[static_cast<size_t>(b)] = static_cast<uint8_t>(static_cast<uint32_t>(id) >> (8 * b));
        return bytes;
    };
    for (int32_t id : {-1, 987654, entry("Warrior")->id()})
    {
        SCOPED_TRACE(id);
        CapturedLog log;
        auto target = makeItem("Plating", 2);
        EXPECT_FALSE(readRecord(withDefinition(id), *target, forms[1]));
        EXPECT_EQ(target->getEntry(), entry("Plating"));
        EXPECT_EQ(target->validations, 0);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogError);
        EXPECT_EQ(log.lines()[0].text, "Bad item, erroring out now to prevent character corruption later!\n");
    }

    // A save that names an item that no longer exists.
    std::vector<uint8_t> save = writeRecord(*blade, forms[0]);
    ASSERT_EQ(save[1], 'l');
    save[1] = 'x'; // "Bxade"
    TestItem target;
    {
        CapturedLog log;
        EXPECT_FALSE(readRecord(save, target, forms[0]));
        EXPECT_TRUE(log.contains("Bad item"));
    }

    // A short record, and a modifier count no item can hold.
    TestItem other;
    std::vector<uint8_t> shortRecord(good.begin(), good.begin() + 12);
    EXPECT_FALSE(readRecord(shortRecord, other, forms[1]));
    std::vector<uint8_t> manyModifiers = good;
    manyModifiers[12] = 65; // the modifier count follows the id, seed and identified words
    EXPECT_FALSE(readRecord(manyModifiers, other, forms[1]));
    EXPECT_EQ(other.getEntry(), nullptr);
}
