// The player's covenant: its home base, the covenant block of the Connect upload and its block of
// every ServerData; and the recruit record's two network forms.
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/objects/Inventory.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/player/ConnectUploadWriter.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

using connect_testing::CovenantUpload;

namespace
{
const char* const homeDefinitions = R"(
ObjectLifestone
{
	Type			Object
}

ObjectGateCovenant
{
	Type			Object
}

ObjectCovenantStash
{
	Type			Object
}

ObjectBookshelf
{
	Type			Object
}

ObjectPlayerStash
{
	Type			Object
}

Bag1
{
	Type			Item
	ItemType		Bag
}
)";
}

class PlayerCovenantTest : public player_testing::PlayerFixture
{
protected:
    PlayerCovenantTest()
    {
        define(homeDefinitions);
        settings.maxRecruits = 4;
        settings.startTileX = 20;
        settings.startTileY = 30;
    }

    // A covenant in the Game, filled from the block.
    PlayerCovenant* fromUpload(const CovenantUpload& upload)
    {
        BitStream stream;
        stream.setBitPacked(true);
        connect_testing::writeCovenantBlock(stream, upload);
        stream.rewind();
        PlayerCovenantUpload read;
        EXPECT_TRUE(PlayerCovenant::readConnectBlock(stream, read));
        EXPECT_LT(stream.remainingBits(), 8);
        auto* covenant = new PlayerCovenant();
        game->addCovenant(covenant);
        covenant->applyConnectData(read);
        return covenant;
    }

    // The names of the home base's objects in the Game, in table order.
    std::vector<std::string> homeObjects(const PlayerCovenant& covenant) const
    {
        std::vector<std::string> names;
        for (int32_t number = 0; number < Game::EntityTableSize; ++number)
            if (const Entity* entity = game->getEntity(number); entity && entity->getCovenantIndex() == covenant.covenantIndex)
                names.push_back(entity->getEntryName());
        return names;
    }
};

TEST_F(PlayerCovenantTest, AnUploadWithoutInventoryOrMembersGetsABagAndUnknownLifestoneValues)
{
    PlayerCovenant* covenant = fromUpload(CovenantUpload{});
    EXPECT_EQ(covenant->name, "Crew");
    const ItemBase* bag = covenant->inventory->getItem(InventoryGroupIndex::Stash, 0);
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->getEntryName(), "Bag1");
    EXPECT_EQ(covenant->countMembers(), 0);
    EXPECT_EQ(covenant->members.size(), 4u);
    EXPECT_EQ(covenant->getLifestoneHealth(), -1);
    EXPECT_EQ(covenant->getLifestoneMaxHealth(), -1);
    // The home base around the start tile (20, 30), tiles of 2 units.
    EXPECT_EQ(homeObjects(*covenant), (std::vector<std::string>{"ObjectCovenantStash", "ObjectBookshelf",
                                                                "ObjectPlayerStash", "ObjectLifestone",
                                                                "ObjectGateCovenant"}));
    const Entity* lifestone = covenant->lifestone.getAs<Entity>();
    ASSERT_NE(lifestone, nullptr);
    EXPECT_FLOAT_EQ(lifestone->position.x, 40.0f);
    EXPECT_FLOAT_EQ(lifestone->position.y, 60.0f);
    EXPECT_FLOAT_EQ(covenant->getGatePosition().x, 46.0f);
}

TEST_F(PlayerCovenantTest, WithPersonalStashesTheHomeBaseHasNoPlayerStash)
{
    settings.usePersonalStashes = true;
    PlayerCovenant* covenant = fromUpload(CovenantUpload{});
    EXPECT_EQ(homeObjects(*covenant),
              (std::vector<std::string>{"ObjectCovenantStash", "ObjectBookshelf", "ObjectLifestone", "ObjectGateCovenant"}));
}

TEST_F(PlayerCovenantTest, MembersGoToTheirPlacesAndTheLifestoneIsCappedAtItsMaximum)
{
    CovenantUpload upload;
    upload.hasMembers = true;
    upload.members = {{2, -1, 5, 77}, {0, -1, 3, 88}};
    upload.lifestoneHealth = 50;
    upload.lifestoneMaxHealth = 40;
    PlayerCovenant* covenant = fromUpload(upload);
    ASSERT_NE(covenant->members[2], nullptr);
    ASSERT_NE(covenant->members[0], nullptr);
    EXPECT_EQ(covenant->members[1], nullptr);
    EXPECT_EQ(covenant->members[2]->getLevel(), 5);
    EXPECT_EQ(covenant->members[2]->covenantIndex, covenant->covenantIndex);
    EXPECT_NE(covenant->members[2]->actor.get(), nullptr) << "brought into the world";
    EXPECT_EQ(covenant->stats.get(CovenantStat::Money), 300);
    EXPECT_EQ(covenant->getLifestoneMaxHealth(), 40);
    EXPECT_EQ(covenant->getLifestoneHealth(), 40);
}

TEST_F(PlayerCovenantTest, TheServerDataBlockFollowsItsLayout)
{
    CovenantUpload upload;
    upload.hasMembers = true;
    upload.members = {{3, -1, 2, 9}};
    PlayerCovenant* covenant = fromUpload(upload);
    covenant->members[3]->actor = nullptr; // stored away: the record's own form
    BitStream stream;
    stream.setBitPacked(true);
    covenant->writeServerData(stream);
    stream.rewind();

    EXPECT_EQ(stream.readString(), "Crew");
    WorldPosition home;
    home.read(stream);
    EXPECT_EQ(home.zone, covenant->lifestonePosition.zone);
    EXPECT_FLOAT_EQ(home.x, 40.0f);
    EXPECT_EQ(stream.readInt(32), covenant->covenantIndex);
    Inventory inventory;
    ASSERT_TRUE(inventory.readAll(stream, true, false, 0));
    EXPECT_EQ(stream.readInt(32), 1); // members
    EXPECT_EQ(stream.readInt(32), 3); // its place
    EXPECT_EQ(stream.readInt(32), -1); // definition
    IntArray stats(CharacterStat::Num);
    stats.readValues(stream);
    EXPECT_EQ(stats.get(CharacterStat::Level), 2);
    ASSERT_TRUE(Inventory().readAll(stream, true, false, 0));
    for (int32_t none : {-1, 0, 0, 0}) // no entity, enhancements, seed or skills while stored away
        EXPECT_EQ(stream.readInt(32), none);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(stream.readInt(32), 0) << "reserved";
    EXPECT_EQ(stream.readInt(32), covenant->stats.get(CovenantStat::MaxNPCs));
    EXPECT_EQ(stream.readInt(32), covenant->stats.get(CovenantStat::MaxLifeStone));
    EXPECT_EQ(stream.readInt(32), 300);
    EXPECT_FALSE(stream.readBool()); // eliminated
    EXPECT_FALSE(stream.readBool()); // being raided
    EXPECT_FALSE(stream.readBool()); // alert
    EXPECT_FALSE(stream.readBool()); // has a raid target
    EXPECT_EQ(stream.readInt(32), -1); // written all the same
    EXPECT_EQ(stream.readInt(32), covenant->getLifestoneHealth());
    EXPECT_EQ(stream.readInt(32), covenant->getLifestoneMaxHealth());
    EXPECT_FALSE(stream.readBool()); // no partner, so no partner record
    EXPECT_FALSE(stream.hasFailed());
    EXPECT_LT(stream.remainingBits(), 8);
}

TEST_F(PlayerCovenantTest, UploadsTheRulesDoNotAllowAreRefusedWithALine)
{
    struct Case
    {
        const char* what;
        std::vector<connect_testing::MemberUpload> members;
    };
    const Case cases[] = {
        {"a place past the last", {{4}}},
        {"a negative place", {{-1}}},
        {"a place given twice", {{1}, {1}}},
        {"more members than places", {{0}, {1}, {2}, {3}, {0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CovenantUpload upload;
        upload.hasMembers = true;
        upload.members = c.members;
        BitStream stream;
        stream.setBitPacked(true);
        connect_testing::writeCovenantBlock(stream, upload);
        stream.rewind();
        CapturedLog log;
        PlayerCovenantUpload read;
        EXPECT_FALSE(PlayerCovenant::readConnectBlock(stream, read));
        EXPECT_NE(log.text().find("Connect: "), std::string::npos);
    }
}
