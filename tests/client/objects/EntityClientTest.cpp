// A client entity reads the update the server's entity writes: each kind part round trips from
// the server's writer into the mirror's fields, and the common part's status effects and
// follow the server from update to update.
#include "client/objects/EntityClient.h"
#include "core/BitStream.h"
#include "model/NetObjectKind.h"
#include "server/objects/Chest.h"
#include "server/objects/Door.h"
#include "server/objects/ItemGround.h"
#include "server/objects/Projectile.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

namespace
{
// The round trips place one entity of each of these four definitions. Crate's 2.5 and 1.5 are the
// numbers the chest case expects back in the mirror's iconHeight and selectRadius, so a change
// here has to be made there too.
const char* const kindDefinitions = R"(
Crate
{
	Type			Chest
	IconHeight		2.5
	SelectRadius		1.5
}
Hatch
{
	Type			Door
}
Coins
{
	Type			Money
}
Bolt
{
	Type			Projectile
}
)";

// There are two ways to feed a mirror here. roundTrip lets the server's own writers fill the
// stream, so writer and reader are checked against each other. writeCommon spells the common part
// out by hand, which lets a test choose the effect list without building a server entity.
class EntityClientTest : public player_testing::PlayerFixture
{
protected:
    EntityClientTest() : PlayerFixture(kindDefinitions) {}

    // The server entity's update in the word form, read by the mirror.
    bool roundTrip(const Entity& entity, EntityClient& mirror)
    {
        BitStream stream;
        // The common part is written before the kind part, and the mirror below reads them in that
        // same order from the one stream.
        entity.writeNetworkState(stream, false, viewer);
        entity.writeKindState(stream, viewer);
        stream.rewind();
        // The kind part is read only if the common part was read, so a failure in the first leaves
        // bits over and also trips the next expectation.
        const bool read = mirror.readNetworkState(stream) && mirror.readKindState(entity.getKind(), stream);
        // Both reads can return true while the reader takes less than the writer wrote; the
        // leftover count catches that.
        EXPECT_EQ(stream.remainingBits(), 0) << "the whole update was read";
        return read;
    }

    // A common part in the word form with an animation and status effects (definition, level,
    // seconds left each), as the server's entity writes it.
    static void writeCommon(BitStream& stream, int32_t animation, int32_t serial,
                            const std::vector<std::array<int32_t, 3>>& effects)
    {
        // These writes must keep the order in which readNetworkState takes the fields. A field
        // added to the server's common part needs a write at the same place here.
        stream.writeInt(32, -1);
        stream.writeUInt(32, 0);
        stream.writeBool(true);
        stream.writeInt(32, -1);
        for (int i = 0; i < 2; ++i)
        {
            stream.writeInt(32, 0);
            stream.writeFloat(1.0f);
            stream.writeFloat(2.0f);
        }
        stream.writeInt(13, -1);
        stream.writeInt(32, -1);
        for (int i = 0; i < 4; ++i)
            stream.writeFloat(0.0f);
        stream.writeInt(32, 0);
        stream.writeFloat(0.0f);
        stream.writeFloat(0.0f);
        stream.writeInt(32, -1); // model
        stream.writeInt(32, 10);
        stream.writeInt(32, 10);
        stream.writeInt(32, animation);
        stream.writeUInt(2, 1);
        stream.writeInt(32, serial);
        stream.writeFloat(0.0f);
        stream.writeFloat(1.0f);
        stream.writeFloat(1.0f);
        stream.writeBoolList({});
        stream.writeBool(false);
        // The count is the last value written when the list is empty, which the damaged list test
        // relies on to swap in another count.
        stream.writeInt(32, static_cast<int32_t>(effects.size()));
        for (const auto& effect : effects)
            for (int32_t value : effect)
                stream.writeInt(32, value);
    }

    // Passed to both server writers by roundTrip, so a test has to set it before its first round
    // trip. The status effect test leaves it null because its streams are written by hand.
    player_testing::TestPlayer* viewer = nullptr;
};

TEST_F(EntityClientTest, EachKindPartRoundTripsFromTheServersWriter)
{
    viewer = player();
    {
        SCOPED_TRACE("a locked chest");
        Chest* chest = place<Chest>("Crate", 0, 12.0f, 10.0f);
        // With this name set the mirror reads as locked; the door further down is given none and
        // reads as unlocked.
        chest->setTriggerName("CrateKey");
        EntityClient mirror;
        ASSERT_TRUE(roundTrip(*chest, mirror));
        EXPECT_EQ(mirror.getEntry(), entry("Crate"));
        EXPECT_TRUE(mirror.locked);
        // The expected chance is worked out from the viewer's own LockPicking, the same player the
        // update was written for, not from a fixed number.
        EXPECT_FLOAT_EQ(mirror.lockPickChance, settings.lockPickChance(0, viewer->getStat(CharacterStat::LockPicking)));
        EXPECT_EQ(mirror.trapDefinitionId, -1);
        EXPECT_TRUE(mirror.isLockable());
        EXPECT_FLOAT_EQ(mirror.iconHeight, 2.5f);
        EXPECT_FLOAT_EQ(mirror.selectRadius, 1.5f);
    }
    {
        SCOPED_TRACE("an open door");
        Door* door = place<Door>("Hatch", 0, 14.0f, 10.0f);
        EntityClient mirror;
        ASSERT_TRUE(roundTrip(*door, mirror));
        EXPECT_FALSE(mirror.locked);
        EXPECT_FLOAT_EQ(mirror.lockPickChance, 1.0f);
        // Being lockable does not follow from being locked: this door reads as unlocked and still
        // answers true.
        EXPECT_TRUE(mirror.isLockable());
    }
    {
        SCOPED_TRACE("a pile of money");
        ItemGround* pile = place<ItemGround>("Coins", 0, 16.0f, 10.0f);
        Item coins;
        coins.setEntry(entry("Coins"));
        coins.stackCount = 250;
        pile->showItem(&coins);
        EntityClient mirror;
        // EXPECT and not ASSERT, because a failed ASSERT would leave the test before the pile is
        // cleared at the end of the block.
        EXPECT_TRUE(roundTrip(*pile, mirror));
        EXPECT_EQ(mirror.moneyAmount, 250);
        EXPECT_TRUE(mirror.isItemEntity());
        // coins lives only in this block, so the pile is made to show nothing before the item is
        // destroyed.
        pile->showItem(nullptr);
    }
    {
        SCOPED_TRACE("a projectile");
        Projectile* bolt = place<Projectile>("Bolt", 0, 18.0f, 10.0f);
        EntityClient mirror;
        ASSERT_TRUE(roundTrip(*bolt, mirror));
        EXPECT_FALSE(mirror.beam);
        EXPECT_EQ(mirror.beamTarget.sourceEntity, -1);
        EXPECT_EQ(mirror.beamTarget.targetTag, -1);
    }
}

// An effect the next list names again keeps its record; one it leaves out goes.
TEST_F(EntityClientTest, StatusEffectsFollowTheServersList)
{
    EntityClient mirror;
    BitStream first;
    writeCommon(first, -1, 0, {{{7, 1, 30}}, {{8, 2, 0}}});
    first.rewind();
    ASSERT_TRUE(mirror.readNetworkState(first));
    ASSERT_EQ(mirror.statusEffects.size(), 2u);

    BitStream second;
    // Effect 7 is left out and effect 8 comes back with level 3 instead of 2, so one record must
    // remain and carry the new level.
    writeCommon(second, -1, 0, {{{8, 3, 0}}});
    second.rewind();
    ASSERT_TRUE(mirror.readNetworkState(second));
    ASSERT_EQ(mirror.statusEffects.size(), 1u);
    EXPECT_EQ(mirror.statusEffects[0].definitionId, 8);
    EXPECT_EQ(mirror.statusEffects[0].level, 3);

    // A list longer than the stream holds is damage.
    BitStream damaged;
    writeCommon(damaged, -1, 0, {});
    damaged.rewind();
    BitStream cut;
    // Dropping the last four bytes removes the effect count of 0, and the 200 written next takes
    // its place. The list then claims 200 records with no data behind them.
    cut.assignBytes(damaged.data(), static_cast<size_t>(damaged.size() - 4));
    cut.writeInt(32, 200);
    cut.rewind();
    EXPECT_FALSE(mirror.readNetworkState(cut));
    EXPECT_TRUE(cut.hasFailed());
}
}
