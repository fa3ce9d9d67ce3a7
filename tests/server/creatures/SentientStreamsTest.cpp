#include "tests/server/creatures/StatusEffectFixture.h"

#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "model/CreatureStateBlock.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::Creature;
using testing_support::StatusEffectFixture;

// The ints of a stream from its start, until the count is read or the stream fails.
std::vector<int32_t> readInts(BitStream& stream, size_t count)
{
    std::vector<int32_t> values;
    stream.rewind();
    while (values.size() < count && !stream.hasFailed())
        values.push_back(stream.readInt(32));
    return values;
}

class SentientStreamsTest : public StatusEffectFixture
{
protected:
    // A creature at that entity number, known by it as its saved id too.
    Creature* numbered(int32_t number, const char* name)
    {
        fillSlotsBefore(number);
        Creature* made = creature(nullptr, name);
        EXPECT_EQ(made->entityNumber, number);
        made->savedId = number;
        return made;
    }
};

// Leader 17 and followers 5, a destroyed one and 9 give 17, 3, 5, -1, 9; read back, the leader
// and the followers come back by saved id, the destroyed one as an empty entry.
TEST_F(SentientStreamsTest, TheGroupBlockNamesLeaderAndFollowersByEntity)
{
    Creature* five = numbered(5, "Five");
    Creature* gone = numbered(6, "Gone");
    Creature* nine = numbered(9, "Nine");
    Creature* head = numbered(17, "Head");
    Creature* member = numbered(20, "Member");
    member->leader = head;
    // A follower restored before its own record names its leader: it leaves no trace on going.
    for (Creature* follower : {five, gone, nine})
        member->followers.emplace_back(follower);
    game->deleteEntity(gone, true);

    BitStream stream;
    stream.setBitPacked(true);
    member->writeSave(stream);
    EXPECT_EQ(readInts(stream, 5), (std::vector<int32_t>{17, 3, 5, -1, 9}));

    Creature* copy = creature(nullptr, "Copy");
    stream.rewind();
    copy->readSave(Game::WorldSaveVersion, stream);
    EXPECT_FALSE(stream.hasFailed());
    EXPECT_EQ(copy->getLeader(), head);
    ASSERT_EQ(copy->followers.size(), 3u);
    EXPECT_EQ(copy->followers[0].get(), five);
    EXPECT_EQ(copy->followers[1].get(), nullptr);
    EXPECT_EQ(copy->followers[2].get(), nine);
    EXPECT_EQ(head->followerIndex(copy), -1) << "the leader's list comes from its own save";

    // Alone: -1 and 0, read back as nobody.
    BitStream alone;
    copy = creature(nullptr, "Alone");
    copy->writeSave(alone);
    EXPECT_EQ(readInts(alone, 2), (std::vector<int32_t>{-1, 0}));
    Creature* reader = creature(nullptr, "Reader");
    alone.rewind();
    reader->readSave(Game::WorldSaveVersion, alone);
    EXPECT_EQ(reader->getLeader(), nullptr);
    EXPECT_TRUE(reader->followers.empty());
}

// Counts the stream cannot hold reject the record before anything is added.
TEST_F(SentientStreamsTest, ADamagedBlockAddsNothing)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> ints;
    };
    const Case groups[] = {
        {"followers past the end", {-1, 4, 1, 2}},
        {"a negative count", {-1, -2}},
        {"cut short", {-1}},
    };
    for (const Case& c : groups)
    {
        BitStream stream;
        for (const int32_t value : c.ints)
            stream.writeInt(32, value);
        stream.rewind();
        Creature* reader = creature(nullptr, "Reader");
        reader->readSave(Game::WorldSaveVersion, stream);
        EXPECT_TRUE(stream.hasFailed()) << c.what;
        EXPECT_TRUE(reader->followers.empty()) << c.what;
    }

    BitStream effects;
    effects.writeInt(32, 3);
    effects.writeString("Saved");
    effects.writeInt(32, 1);
    effects.rewind();
    Creature* reader = creature(nullptr, "Reader");
    reader->readSavedStatusEffects(effects);
    EXPECT_TRUE(effects.hasFailed());
    EXPECT_TRUE(reader->statusEffects.empty()) << "three named, one held";

    // A level below 1 comes back as level 1.
    BitStream lowLevel;
    lowLevel.writeInt(32, 1);
    lowLevel.writeString("Saved");
    lowLevel.writeInt(32, -5);
    lowLevel.rewind();
    reader->readSavedStatusEffects(lowLevel);
    ASSERT_EQ(reader->statusEffects.size(), 1u);
    EXPECT_EQ(reader->statusEffects[0]->getLevel(), 1);
}

// Only "Save" effects are written, as name and level; reading lays them on again through the
// stacking rules, with their whole duration.
TEST_F(SentientStreamsTest, SavedEffectsComeBackAtTheirLevelsWithFullTime)
{
    Creature* h = holder();
    give(*h, "Saved", h, 3);
    give(*h, "StackNormal", h);
    h->updateStatusEffects(5.0f);

    BitStream stream;
    h->writeSavedStatusEffects(stream);
    stream.rewind();
    EXPECT_EQ(stream.readInt(32), 1);
    EXPECT_EQ(stream.readString(), "Saved");
    EXPECT_EQ(stream.readInt(32), 3);

    Creature* copy = holder("Copy");
    stream.rewind();
    copy->readSavedStatusEffects(stream);
    EXPECT_FALSE(stream.hasFailed());
    ASSERT_EQ(copy->statusEffects.size(), 1u);
    const StatusEffect& saved = *copy->statusEffects[0];
    EXPECT_EQ(saved.getEntry(), entry("Saved"));
    EXPECT_EQ(saved.getLevel(), 3);
    EXPECT_FLOAT_EQ(saved.getTimeLeft(), 30.0f);
    EXPECT_EQ(saved.getInflicter(), copy);
}

// The creature block: ten -1 entries, then power, shields and plating with their maxima, read
// by the client's side entry for entry, on the wire and as entries of a delta message.
TEST_F(SentientStreamsTest, TheCreatureBlockIsReadAsItIsWritten)
{
    Creature* h = holder();
    const int32_t values[] = {12, 40, 7, 30, 25, 60};
    const int32_t stats[] = {CharacterStat::Power,        CharacterStat::MaxPower,       CharacterStat::Shields,
                             CharacterStat::MaxShields,   CharacterStat::ArmorPlating,   CharacterStat::MaxArmorPlating};
    for (size_t i = 0; i < 6; ++i)
        h->setStat(stats[i], values[i]);

    BitStream wire;
    wire.setBitPacked(true);
    h->writeKindState(wire, nullptr);
    std::vector<int32_t> expected(10, -1);
    expected.insert(expected.end(), std::begin(values), std::end(values));
    EXPECT_EQ(readInts(wire, CreatureStateBlock::EntryCount), expected);

    for (const bool message : {false, true})
    {
        BitStream out;
        out.setBitPacked(true);
        if (message)
            out.beginMessageWrite(nullptr, true);
        h->writeKindState(out, nullptr);
        if (message)
        {
            out.setMessageMode(false);
            out.getMessage()->writeEntries();
        }
        BitStream in;
        in.setBitPacked(true);
        in.assignBytes(out.data(), static_cast<size_t>(out.size()));
        if (message)
            in.beginMessageRead(nullptr, true);
        IntArray mirror(CharacterStat::Num);
        std::array<int32_t, CreatureStateBlock::AppearanceCount> appearance{};
        ASSERT_TRUE(CreatureStateBlock::read(in, mirror, appearance)) << message;
        for (const int32_t place : appearance)
            EXPECT_EQ(place, -1);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(mirror.get(stats[i]), values[i]) << characterStatNames[stats[i]];
    }

    BitStream cut;
    cut.writeInt(32, -1);
    cut.rewind();
    IntArray mirror(CharacterStat::Num);
    std::array<int32_t, CreatureStateBlock::AppearanceCount> appearance{};
    EXPECT_FALSE(CreatureStateBlock::read(cut, mirror, appearance));
}
} // namespace
