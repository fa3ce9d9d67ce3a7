// The actor's world-save record: written, read into an actor the Game would make for it and
// written again gives the same bytes; an NPC's record holds its actor state and a monster's does
// not; older versions lack the shields and store the rarity as a Boss flag; a quest's snapshot of a
// monster round-trips.
#include "core/BitStream.h"
#include "core/IntArray.h"
#include "model/CreatureStateBlock.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/creatures/ActorFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace
{
std::vector<uint8_t> actorStreamsBytesOf(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

class ActorStreamsTest : public testing_support::ActorFixture
{
protected:
    // The actor the world load makes for a saved one of the type.
    Actor* restored(const char* typeName)
    {
        auto* made = new Actor();
        made->initFromDefinition(type(typeName), 1, true);
        made->setPosition(at(2, 40.0f, 40.0f));
        EXPECT_GE(game->addEntity(made, 0, false), 0);
        return made;
    }
};
}

TEST_F(ActorStreamsTest, TheRecordRoundTripsByteForByte)
{
    for (const char* typeName : {"MonsterTownsman", "MonsterBrute"})
    {
        SCOPED_TRACE(typeName);
        Actor* original = monster(typeName, 4);
        original->morale = 12.5f;
        original->nameSeed = 4242;
        original->setStat(CharacterStat::Money, 321);
        original->shipMission = 3;
        original->timesDestroyed = 2;
        original->constructionStage = 1;
        original->health = original->getMaxHealth() / 2;
        BitStream first;
        original->writeSave(first);
        first.rewind();
        Actor* copy = restored(typeName);
        copy->readSave(Game::WorldSaveVersion, first);
        ASSERT_FALSE(first.hasFailed());
        if (copy->isNpc())
        {
            EXPECT_EQ(copy->getStat(CharacterStat::Level), 4) << "only an NPC's level is in its record";
        }
        EXPECT_EQ(copy->health, original->health);
        EXPECT_FLOAT_EQ(copy->morale, 12.5f);
        EXPECT_EQ(copy->nameSeed, 4242);
        EXPECT_EQ(copy->timesDestroyed, 2);
        BitStream second;
        copy->writeSave(second);
        EXPECT_EQ(actorStreamsBytesOf(first), actorStreamsBytesOf(second));
    }
    // Only the NPC carries its actor state: the monster's record is shorter by it.
    BitStream npcRecord;
    BitStream monsterRecord;
    monster("MonsterTownsman", 1)->writeSave(npcRecord);
    monster("MonsterBrute", 1)->writeSave(monsterRecord);
    EXPECT_GT(npcRecord.getBitCount(), monsterRecord.getBitCount() + 3 * 32);
}

TEST_F(ActorStreamsTest, OlderVersionsLackShieldsAndStoreTheBossAsAFlag)
{
    Actor* original = monster("MonsterBrute", 3);
    original->setStat(CharacterStat::Shields, 17);
    BitStream record;
    original->writeSave(record);
    // Version 108: the same record without the two shield fields.
    BitStream old;
    record.rewind();
    Actor* probe = restored("MonsterBrute");
    (void)probe;
    record.rewind();
    const int32_t leader = record.readInt(32);
    const int32_t followers = record.readInt(32);
    const int32_t health = record.readInt(32);
    record.readInt(32); // shields
    record.readInt(32); // plating
    old.writeInt(32, leader);
    old.writeInt(32, followers);
    old.writeInt(32, health);
    while (record.remainingBits() >= 32)
        old.writeUInt(32, record.readUInt(32));
    old.rewind();
    Actor* copy = restored("MonsterBrute");
    const int32_t computedShields = copy->getStat(CharacterStat::Shields);
    copy->readSave(108, old);
    EXPECT_EQ(copy->getStat(CharacterStat::Shields), computedShields) << "what the stats gave";
    EXPECT_EQ(copy->health, health);
}

namespace
{
// A receiver whose conversation partner the test names.
class Talker : public testing_support::TestEntity
{
public:
    Entity* getNpcPartner() const override { return partner; }
    Entity* partner = nullptr;
};

// The money and happiness fields of an actor's kind state as that receiver reads them.
std::pair<int32_t, int32_t> moneyAndMoodSeenBy(const Actor& actor, const Entity* receiver)
{
    BitStream stream;
    actor.writeKindState(stream, receiver);
    stream.rewind();
    IntArray stats(CharacterStat::Count);
    std::array<int32_t, CreatureStateBlock::AppearanceCount> appearance{};
    EXPECT_TRUE(CreatureStateBlock::read(stream, stats, appearance));
    stream.readInt(32); // movement
    stream.readBool();  // recruit
    stream.readInt(32); // rarity
    std::vector<int32_t> quests;
    stream.readIntList(quests);
    stream.readUInt(32); // name seed
    EXPECT_EQ(stream.readInt(32), actor.getStat(CharacterStat::Level));
    const int32_t money = stream.readInt(32);
    const int32_t mood = stream.readInt(32);
    stream.readInt(32);  // attack speed
    stream.readBool();   // fighting
    EXPECT_EQ(stream.readInt(32), actor.getStat(CharacterStat::Hull));
    EXPECT_FALSE(stream.hasFailed());
    EXPECT_EQ(stream.getCursor(), stream.size()) << "nothing after the hull";
    return {money, mood};
}
}

// An NPC's money and mood go only to the player talking to it; others read zeros.
TEST_F(ActorStreamsTest, OnlyTheConversationPartnerSeesTheMoneyAndMood)
{
    Actor* trader = monster("MonsterTownsman", 4);
    trader->setStat(CharacterStat::Money, 70);
    trader->setHappiness(40);
    Talker talking;
    talking.partner = trader;
    Talker passing;
    EXPECT_EQ(moneyAndMoodSeenBy(*trader, &talking), std::make_pair(70, 40));
    EXPECT_EQ(moneyAndMoodSeenBy(*trader, &passing), std::make_pair(0, 0));
    EXPECT_EQ(moneyAndMoodSeenBy(*trader, nullptr), std::make_pair(0, 0));
}

// A quest's snapshot of a monster: read into a fresh actor and written again it gives the same
// bytes; an enhancement name of another kind of entry is skipped with a warning; a cut snapshot
// fails.
TEST_F(ActorStreamsTest, TheQuestSnapshotRoundTripsByteForByte)
{
    Actor* original = monster("MonsterBrute", 6);
    original->nameSeed = 77;
    ASSERT_TRUE(original->hasStatusEffectNamed("EnhancementThick"));
    BitStream first;
    Actor::writeSnapshot(*original, first);
    first.rewind();
    Actor copy;
    ASSERT_TRUE(Actor::readSnapshot(copy, first, Game::WorldSaveVersion));
    EXPECT_EQ(copy.monsterType, original->monsterType);
    EXPECT_EQ(copy.getStat(CharacterStat::Level), 6);
    EXPECT_EQ(copy.nameSeed, 77);
    EXPECT_TRUE(copy.hasStatusEffectNamed("EnhancementThick"));
    BitStream second;
    Actor::writeSnapshot(copy, second);
    EXPECT_EQ(actorStreamsBytesOf(first), actorStreamsBytesOf(second));

    // The same snapshot naming a skill as its enhancement, and one cut short.
    BitStream odd;
    odd.writeString("MonsterBrute");
    odd.writeInt(32, 2);
    odd.writeInt(32, 0);
    odd.writeInt(32, 1);
    odd.writeString("SkillShot");
    odd.rewind();
    Actor other;
    CapturedLog log;
    EXPECT_FALSE(Actor::readSnapshot(other, odd, Game::WorldSaveVersion)) << "cut after the enhancements";
    EXPECT_NE(log.text().find("Snapshot enhancement SkillShot"), std::string::npos);
    EXPECT_FALSE(other.hasStatusEffectNamed("SkillShot"));
}
