// The player's covenant: its home base, the covenant block of the Connect upload and its block of
// every ServerData, its crew at the player's word and across a new world, and what its player
// stands for; and the recruit record's two network forms.
#include "server/covenants/PlayerCovenant.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/SettingsEnumerations.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"
#include "server/player/Player.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/player/ConnectUploadWriter.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

using connect_testing::CovenantUpload;

namespace
{
class PeacefulPlayer : public player_testing::TestPlayer
{
public:
    bool canAttack(const EntityBase* /*target*/) const override { return false; }
};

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

// The crew at the player's word and across a new world: a kick needs the player and a filled
// place; the records keep their actors' state, and the new world brings them back at the base
// with the money and influence gone.
TEST_F(PlayerCovenantTest, TheCrewLeavesAtThePlayersWordAndComesBackInANewWorld)
{
    CovenantUpload upload;
    upload.hasMembers = true;
    upload.members = {{0, -1, 5, 77}, {2, -1, 3, 88}};
    PlayerCovenant* covenant = fromUpload(upload);
    Player* leader = player();
    leader->setCovenant(covenant);
    EXPECT_EQ(covenant->getMemberCount(), 3);
    Actor* kicked = covenant->getMemberActor(2, true);
    ASSERT_NE(kicked, nullptr);
    EXPECT_EQ(covenant->getMemberActor(2, false), nullptr);
    EXPECT_EQ(covenant->getMemberActor(4, true), nullptr);

    covenant->kickOut(1, leader);
    covenant->kickOut(4, leader);
    covenant->kickOut(2, nullptr);
    EXPECT_EQ(covenant->countMembers(), 2) << "an empty place, one past the list, no player";
    const int32_t number = kicked->entityNumber;
    covenant->kickOut(2, leader);
    EXPECT_EQ(covenant->members[2], nullptr);
    EXPECT_EQ(covenant->getMemberCount(), 2);
    runSteps(1);
    EXPECT_EQ(game->getEntity(number), nullptr) << "left the world";

    Actor* kept = covenant->getMemberActor(0, true);
    ASSERT_NE(kept, nullptr);
    kept->setStat(CharacterStat::Level, 9);
    covenant->storeMemberActors();
    EXPECT_EQ(covenant->members[0]->stats.get(CharacterStat::Level), 9);

    // The old world goes; the new one has the base and the member again.
    for (int32_t n = 0; n < Game::EntityTableSize; ++n)
        if (Entity* entity = game->getEntity(n); entity && entity != leader)
            entity->postEvent(EntityEvent::Delete, 0.0f);
    runSteps(1);
    EXPECT_EQ(covenant->lifestone.get(), nullptr);
    covenant->stats.set(CovenantStat::Money, 500);
    covenant->stats.set(CovenantStat::InfluenceWorld, 70);
    covenant->rebuildForNewWorld();
    EXPECT_EQ(homeObjects(*covenant).size(), 7u) << "five base objects, the member and the player";
    Actor* back = covenant->getMemberActor(0, true);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getStat(CharacterStat::Level), 9);
    EXPECT_EQ(covenant->stats.get(CovenantStat::Money), 0);
    EXPECT_EQ(covenant->stats.get(CovenantStat::InfluenceWorld), 0);
    EXPECT_EQ(covenant->getLifestoneHealth(), covenant->getLifestoneMaxHealth());
}

// The player stands for its covenant: its level, its inventory as the stash of a deal (group low,
// place high), the items the covenant is given; and its NPC partner is mirrored while it is a
// hireable town NPC.
TEST_F(PlayerCovenantTest, ThePlayerStandsForItsCovenant)
{
    PlayerCovenant* covenant = fromUpload(CovenantUpload{});
    covenant->level = 3;
    EXPECT_EQ(covenant->getLevel(), 3);
    Player* leader = player();
    leader->setCovenant(covenant);
    leader->setStat(CharacterStat::Level, 12);
    EXPECT_EQ(covenant->getLevel(), 12);
    EXPECT_EQ(covenant->getLeader(), leader);

    // Without a bag the player has no room: a gift lands beside it.
    auto* gift = new Item();
    gift->setEntry(entry("Bag1"));
    covenant->storeItem(gift, nullptr);
    const Entity* ground = gift->ground.getAs<Entity>();
    ASSERT_NE(ground, nullptr);
    EXPECT_LT(positionDistance(ground->position, leader->position), 20.0f);

    auto* bag = new Item();
    bag->setEntry(entry("Bag1"));
    ASSERT_EQ(leader->receiveItem(bag, InventoryGroupIndex::Main, true), 0);
    const InventoryPlace at = leader->getInventory()->findItem(bag);
    const int32_t position = (at.place << 16) | at.group;
    EXPECT_EQ(covenant->getStashItem(position), bag);
    EXPECT_EQ(covenant->removeStashItem(position, nullptr), bag);
    EXPECT_EQ(covenant->getStashItem(position), nullptr);
    delete bag;

    // The partner must be one the player cannot attack (the player's attack rules decide that).
    auto* peaceful = spawn<PeacefulPlayer>(0, 14.0f, 10.0f);
    peaceful->setCovenant(covenant);
    MonsterArchetype townsfolk;
    townsfolk.npc = true;
    MonsterType kind;
    kind.archetype = &townsfolk;
    auto* npc = spawn<Actor>(0, 12.0f, 10.0f);
    npc->monsterType = &kind;
    npc->archetype = &townsfolk;
    npc->maxHealth = npc->health = 10;
    leader->actionTarget.assign(npc);
    covenant->update(0.1f);
    EXPECT_EQ(covenant->partnerRecord->actor.get(), nullptr) << "one the player may attack";
    peaceful->actionTarget.assign(npc);
    covenant->update(0.1f);
    EXPECT_EQ(covenant->partnerRecord->actor.get(), npc);
    EXPECT_EQ(npc->covenantIndex, -1) << "mirrored, not recruited";
    townsfolk.givesQuests = true;
    covenant->update(0.1f);
    EXPECT_EQ(covenant->partnerRecord->actor.get(), nullptr) << "a quest giver";
    townsfolk.npcType = NpcType::Recruit;
    covenant->update(0.1f);
    EXPECT_EQ(covenant->partnerRecord->actor.get(), npc) << "unless it is for hire";
    npc->monsterType = nullptr;
    npc->archetype = nullptr;

    // A raid begins once the player is within 300 of the raided covenant's home.
    auto* raided = new Covenant();
    game->addCovenant(raided);
    raided->lifestonePosition = peaceful->position;
    raided->lifestonePosition.x += 320.0f;
    covenant->raidTarget = raided->covenantIndex;
    covenant->update(0.1f);
    EXPECT_FALSE(covenant->raidArrived);
    raided->lifestonePosition.x -= 40.0f;
    covenant->update(0.1f);
    EXPECT_TRUE(covenant->raidArrived);
    EXPECT_EQ(covenant->getTreaty(raided->covenantIndex), CovenantTreaty::Raid) << "war, then the raid";
}

// The House is the player's own: its guard places go with a world, its relics stay; every other
// group is the covenant's.
TEST_F(PlayerCovenantTest, ItsHouseIsThePlayersAndItsGuardsGoWithAWorld)
{
    define("GuardCrude { Type Item ItemType Guard }\nRelicCrude { Type Item ItemType Relic }\n");
    PlayerCovenant* covenant = fromUpload(CovenantUpload{});
    auto inHouse = [this](Player& who, const char* name, int32_t place) {
        auto* made = new Item();
        made->setEntry(entry(name));
        who.getInventory()->placeItem(place, InventoryGroupIndex::House, made, 0, true);
        return made;
    };
    EXPECT_EQ(covenant->getInventoryItem(InventoryGroupIndex::House, 1), nullptr) << "no player";
    covenant->deleteInventoryItem(InventoryGroupIndex::House, 1);
    Player* leader = player();
    leader->setCovenant(covenant);
    const Item* guard = inHouse(*leader, "GuardCrude", 1);
    inHouse(*leader, "RelicCrude", 5);
    EXPECT_EQ(covenant->getInventoryItem(InventoryGroupIndex::House, 1), guard);
    EXPECT_EQ(covenant->getInventoryItem(InventoryGroupIndex::Stash, 0)->getEntryName(), "Bag1");
    EXPECT_EQ(covenant->getInventoryItem(InventoryGroupIndex::Stash, PlayerCovenant::StashPlaces), nullptr);
    EXPECT_EQ(covenant->getInventoryItem(InventoryGroupIndex::Stash, -1), nullptr);

    covenant->resetForNewWorld();
    EXPECT_EQ(leader->getInventory()->getItem(InventoryGroupIndex::House, 1), nullptr) << "a guard place";
    ASSERT_NE(leader->getInventory()->getItem(InventoryGroupIndex::House, 5), nullptr) << "a relic place";
    EXPECT_NE(covenant->inventory->getItem(InventoryGroupIndex::Stash, 0), nullptr) << "the stash stays";
    covenant->deleteInventoryItem(InventoryGroupIndex::Stash, 0);
    EXPECT_EQ(covenant->inventory->getItem(InventoryGroupIndex::Stash, 0), nullptr);
}

// A covenant the player's side destroys counts for every player; a count at its end stays -1.
TEST_F(PlayerCovenantTest, ACovenantItDestroysCountsForEveryPlayer)
{
    PlayerCovenant* covenant = fromUpload(CovenantUpload{});
    Player* leader = player();
    leader->setCovenant(covenant);
    Player* other = player(0, 30.0f, 10.0f);
    other->funStats.set(CharacterFunStat::CovenantsDestroyed, 2147483647);
    auto* fallen = new Covenant();
    game->addCovenant(fallen);
    game->onCovenantDestroyed(fallen, covenant, leader->position);
    EXPECT_EQ(leader->getFunStat(CharacterFunStat::CovenantsDestroyed), 1);
    EXPECT_EQ(other->getFunStat(CharacterFunStat::CovenantsDestroyed), -1);
    game->onCovenantDestroyed(fallen, nullptr, leader->position);
    EXPECT_EQ(leader->getFunStat(CharacterFunStat::CovenantsDestroyed), 1) << "monsters destroyed it";
}
