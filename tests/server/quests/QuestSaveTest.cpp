// The quest save record: round trips byte-exact for every saved shape, the victims and quest
// entities that lost their entity, a town attack's health fraction, files of older versions, and
// damaged counts that fail the record instead of reading garbage.
#include "core/BitStream.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
const char* const questSaveEntries =
    "QuestPlain\n{\n\tType Quest\n\tQuestType ClearLevel\n}\n"
    "QuestPlague\n{\n\tType Quest\n\tQuestType Plague\n}\n"
    "QuestTownAttack\n{\n\tType Quest\n\tQuestType TownAttack\n}\n"
    "QuestRecruit\n{\n\tType Quest\n\tQuestType Recruit\n}\n";

std::vector<uint8_t> questSaveBytesOf(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

// Copies a record of the current version into the form an older version wrote, field by field
// in the record's own order (a quest without monster type, items, targets or parent): the shared
// part drops the completed flag before 127, the seen flag before 131 and the third name before
// 140; the server part drops targetKilled before 112 and the event timer before 117.
BitStream downgrade(BitStream& in, int32_t version, int32_t questType)
{
    BitStream out;
    auto copyInt = [&] { out.writeInt(32, in.readInt(32)); };
    auto copyUInt = [&] { out.writeUInt(32, in.readUInt(32)); };
    auto copyFloat = [&] { out.writeFloat(in.readFloat()); };
    auto copyBool = [&](bool keep = true) {
        const bool value = in.readBool();
        if (keep)
            out.writeBool(value);
    };
    auto copyString = [&] { out.writeString(in.readString()); };
    copyInt();    // level
    copyUInt();   // seed
    copyInt();    // progress
    copyString(); // definition
    copyInt(), copyInt(), copyInt(), copyFloat(); // start time
    copyInt();    // id
    copyBool();   // failed
    copyInt();    // reason
    copyBool();   // obsolete
    copyBool(version >= 127);
    for (int slot = 0; slot < 3; ++slot)
    {
        const uint32_t seed = in.readUInt(32);
        const bool male = in.readBool();
        if (slot < 2 || version >= 140)
            out.writeUInt(32, seed), out.writeBool(male);
    }
    copyInt(), copyInt(), copyInt(); // origin level, covenants
    copyBool();                      // no monster type
    copyString(), copyString();      // items
    copyInt();                       // no targets
    copyString(), copyString(), copyUInt(), copyString(); // parent
    copyBool(version >= 131);
    copyInt();   // success
    copyFloat(); // effectMult
    if (questType == QuestType::Plague)
    {
        const int32_t count = in.readInt(32);
        out.writeInt(32, count);
        for (int32_t i = 0; i < 2 * count; ++i)
            copyInt();
    }
    copyBool(), copyBool(), copyBool(); // parent, spawn pending, question
    copyInt();                          // group state
    copyBool();                         // hidden
    copyBool(version >= 112);           // targetKilled
    copyInt(), copyFloat();             // waves
    for (int i = 0; i < 5; ++i)
        copyInt();
    for (int32_t id = 0; id != -1;)
        out.writeInt(32, id = in.readInt(32));
    for (int i = 0; i < 5; ++i)
    {
        const float value = i == 0 ? (in.readBool() ? 1.0f : 0.0f) : in.readFloat();
        if (version >= 117)
            i == 0 ? out.writeBool(value != 0.0f) : out.writeFloat(value);
    }
    EXPECT_FALSE(in.hasFailed());
    return out;
}

class QuestSaveTest : public QuestFixture
{
protected:
    QuestSaveTest() { setUpGame(questSaveEntries, 1); }

    // A living actor the world file would store, found again by its number as after a load.
    Actor* savedActor(float x)
    {
        auto* actor = spawn<Actor>(1, x, 20.0f);
        actor->maxHealth = 10;
        actor->health = 10;
        actor->modelName = "Models/npc";
        actor->setEntry(entry("QuestPlain"));
        actor->savedId = actor->entityNumber;
        return actor;
    }

    static std::vector<uint8_t> save(const Quest& quest)
    {
        BitStream stream;
        quest.writeSave(stream);
        return questSaveBytesOf(stream);
    }

    // The record read into a fresh master at the version; null when it was refused.
    std::unique_ptr<Quest> load(const std::vector<uint8_t>& bytes, int32_t version = 150)
    {
        BitStream stream;
        stream.assignBytes(bytes.data(), bytes.size());
        auto quest = std::make_unique<Quest>();
        if (!quest->readSave(stream, version))
            return nullptr;
        return quest;
    }
};

TEST_F(QuestSaveTest, EverySavedShapeRoundTripsByteExact)
{
    Actor* a = savedActor(20.0f);
    Actor* b = savedActor(24.0f);

    Quest* plain = addQuest("QuestPlain", a, b);
    plain->success = 3;
    plain->effectMult = 1.5f;
    plain->isHidden = true;
    plain->targetKilled = true;
    plain->groupState = 2;
    plain->wavesLeft = 1;
    plain->waveTimer = 42.5f;
    plain->addQuestEntity(b);
    plain->eventTimer.active = true;
    plain->eventTimer.minTime = 10.0f;
    plain->eventTimer.maxTime = 20.0f;
    plain->eventTimer.duration = 15.0f;
    plain->eventTimer.remaining = 7.25f;

    Quest* plague = addQuest("QuestPlague", a);
    plague->victims.push_back({SafePointer(a), -1, a->savedId});
    plague->victims.push_back({SafePointer(b), -1, b->savedId});

    Quest* attack = addQuest("QuestTownAttack", a);
    attack->townAttackPosition.zone = 2;
    attack->townAttackPosition.x = 12.5f;
    attack->townAttackPosition.y = 30.0f;

    for (Quest* quest : {plain, plague, attack})
    {
        const std::vector<uint8_t> bytes = save(*quest);
        std::unique_ptr<Quest> back = load(bytes);
        ASSERT_NE(back, nullptr) << quest->getDefinitionEntry()->name();
        back->resolveVictims();
        EXPECT_EQ(save(*back), bytes) << quest->getDefinitionEntry()->name();
    }
    std::unique_ptr<Quest> back = load(save(*plain));
    EXPECT_EQ(back->primaryEntity.getAs<Entity>(), a);
    EXPECT_EQ(back->findQuestEntity(b), 0);
    EXPECT_FLOAT_EQ(back->eventTimer.remaining, 7.25f);
}

// Half health writes 0.5, which the reader takes as the attack's health multiplier; a Plague
// victim that lost its entity is left out of the count; null places of the entity list and a
// failed Recruit quest write nothing of their own.
TEST_F(QuestSaveTest, LostEntitiesAndTheHealthFractionAreWrittenAsTheyStand)
{
    Actor* primary = savedActor(20.0f);
    primary->health = 5;
    Quest* attack = addQuest("QuestTownAttack", primary);
    std::unique_ptr<Quest> back = load(save(*attack));
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->townAttackHealthMult, 0.5f);
    EXPECT_TRUE(back->townAttackPosition.wraps);

    Actor* kept1 = savedActor(22.0f);
    Actor* kept2 = savedActor(24.0f);
    Quest* plague = addQuest("QuestPlague");
    plague->victims.push_back({SafePointer(kept1), -1, kept1->savedId});
    plague->victims.push_back({SafePointer(), -1, 77});
    plague->victims.push_back({SafePointer(kept2), 3, 4});
    back = load(save(*plague));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->victims.size(), 2u);
    EXPECT_EQ(back->victims[0].key, kept1->savedId);
    EXPECT_EQ(back->victims[1].covenantIndex, 3);
    EXPECT_EQ(back->victims[1].key, 4);
    EXPECT_TRUE(back->victimsNeedResolving);

    Quest* empty = addQuest("QuestPlain");
    const std::vector<uint8_t> without = save(*empty);
    empty->questEntities.resize(3);
    EXPECT_EQ(save(*empty), without);

    // A failed Recruit quest goes straight from the shared record to its success.
    Quest* recruit = addQuest("QuestRecruit");
    recruit->failed = true;
    recruit->success = 7;
    const std::vector<uint8_t> bytes = save(*recruit);
    BitStream stream;
    stream.assignBytes(bytes.data(), bytes.size());
    Quest shared;
    shared.QuestBase::read(stream, false, true, 150);
    EXPECT_EQ(stream.readInt(32), 7);
}

TEST_F(QuestSaveTest, OlderFilesLoadWithoutTheFieldsTheyLack)
{
    Quest* quest = addQuest("QuestPlain");
    quest->targetKilled = true;
    quest->eventTimer.active = true;
    quest->eventTimer.remaining = 9.0f;
    quest->wavesLeft = 2;
    struct Case
    {
        int32_t version;
        bool targetKilled;
        bool timer;
    };
    for (const Case c : {Case{111, false, false}, Case{116, true, false}, Case{150, true, true}})
    {
        const std::vector<uint8_t> bytes = save(*quest);
        BitStream current;
        current.assignBytes(bytes.data(), bytes.size());
        BitStream old = downgrade(current, c.version, QuestType::ClearLevel);
        std::unique_ptr<Quest> back = load(questSaveBytesOf(old), c.version);
        ASSERT_NE(back, nullptr) << c.version;
        EXPECT_EQ(back->targetKilled, c.targetKilled) << c.version;
        EXPECT_EQ(back->eventTimer.active, c.timer) << c.version;
        EXPECT_EQ(back->wavesLeft, 2) << c.version;
    }
}

// Counts larger than the bits left, or entity lists that never end, fail the record.
TEST_F(QuestSaveTest, DamagedCountsFailTheRecord)
{
    Quest* plague = addQuest("QuestPlague");
    BitStream stream;
    plague->write(stream, true);
    stream.writeInt(32, 0);
    stream.writeFloat(1.0f);
    stream.writeInt(32, 1000000); // victims far beyond what is left
    EXPECT_EQ(load(questSaveBytesOf(stream)), nullptr);

    Quest* plain = addQuest("QuestPlain");
    BitStream endless;
    plain->write(endless, true);
    endless.writeInt(32, 0);
    endless.writeFloat(1.0f);
    for (int i = 0; i < 3; ++i)
        endless.writeBool(false);
    endless.writeInt(32, 0);
    for (int i = 0; i < 3; ++i)
        endless.writeBool(false);
    endless.writeInt(32, 0);
    endless.writeFloat(0.0f);
    for (int i = 0; i < 4005; ++i)
        endless.writeInt(32, 5);
    EXPECT_EQ(load(questSaveBytesOf(endless)), nullptr);
}
}
