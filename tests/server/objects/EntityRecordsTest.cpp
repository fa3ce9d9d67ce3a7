// The common network record and save header of an entity: golden words of both in the word form,
// the resend flags and the effect elements of the delta message, an unchanged entity's message,
// what a reader mirroring the client consumes, and which entities the world save writes.
#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "model/StatusEffectBase.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using testing_support::EntityFixture;
using Bytes = std::vector<uint8_t>;

const char* const entityRecordsDefinitions = R"(
EffectBurn
{
	Type	StatusEffect
}
EffectWard
{
	Type	StatusEffect
}
ObjectBarrel
{
	Type	Object
}
)";

// An object carrying status effects, that may refuse to turn.
class RecordEntity : public Entity
{
public:
    void getStatusEffects(std::vector<StatusEffectBase*>& out) const override
    {
        for (const std::unique_ptr<StatusEffectBase>& effect : effects)
            out.push_back(effect.get());
    }
    bool canTurn() const override { return turns; }

    std::vector<std::unique_ptr<StatusEffectBase>> effects;
    bool turns = true;
};

void appendWord(Bytes& bytes, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}
Bytes entityRecordsWords(std::initializer_list<uint32_t> list)
{
    Bytes bytes;
    for (uint32_t word : list)
        appendWord(bytes, word);
    return bytes;
}
Bytes entityRecordsBytesOf(const BitStream& stream)
{
    return stream.empty() ? Bytes{} : Bytes(stream.data(), stream.data() + stream.size());
}

class EntityRecordsTest : public EntityFixture
{
protected:
    EntityRecordsTest()
    {
        define(entityRecordsDefinitions);
        place(nullptr, 0, 1.0f, 1.0f);
        place(nullptr, 0, 2.0f, 1.0f);
        barrel = place<RecordEntity>("ObjectBarrel", 1, 2.5f, 8.0f);
        barrel->destination = at(1, 4.0f, 8.0f);
        barrel->setModel("Objects/barrel.mdl");
        barrel->flags = EntityFlags::Hidden | EntityFlags::HideModel;
        barrel->solid = true;
        barrel->covenantIndex = 2;
        barrel->lightColor = {1.0f, 0.5f, 0.0f};
        barrel->lightFalloff = 16.0f;
        barrel->lightType = 4;
        barrel->lightOffset = {0.25f, -0.5f};
        barrel->health = 30;
        barrel->maxHealth = 40;
        barrel->facing = 90.0f;
        barrel->scale = 1.5f;
        barrel->alpha = 0.75f;
        barrel->hiddenSurfaces.set(1);
        barrel->alwaysRelevant = true;
        addEffect("EffectBurn", 3, 2.1f);
        addEffect("EffectWard", 1, -1.0f);
    }

    void addEffect(const char* name, int32_t level, float secondsLeft)
    {
        auto effect = std::make_unique<StatusEffectBase>();
        effect->setDefinition(entry(name), level);
        if (secondsLeft >= 0.0f)
        {
            effect->totalTimer.active = true;
            effect->totalTimer.remaining = secondsLeft;
        }
        barrel->effects.push_back(std::move(effect));
    }

    RecordEntity* barrel = nullptr;
};

// The record of the barrel as the word form writes it (frame, then entries 1 to 34), worked out
// from the entry table; -1 is 0xFFFFFFFF, floats are their IEEE words.
Bytes expectedBarrelRecord(bool forItself)
{
    const uint32_t zone = forItself ? 0xFFFFFFFFu : 1u;
    const uint32_t x = forItself ? 0u : 0x40200000u;           // 2.5
    const uint32_t y = forItself ? 0u : 0x41000000u;           // 8
    const uint32_t destinationX = forItself ? 0u : 0x40800000u; // 4
    const uint32_t facing = forItself ? 0u : 0x42B40000u;      // 90
    return entityRecordsWords({
        2, 6,                                   // entity number, NetObjectKind Entity
        0x00050002, 0x401, 1, 2,                // definition id, flags, solid, covenant
        zone, x, y, zone, destinationX, y,      // position, destination
        0xFFFFFFFF, 0xFFFFFFFF,                 // attach parent, attach tag
        0x3F800000, 0x3F000000, 0, 0x41800000, // light red, green, blue, falloff
        4, 0x3E800000, 0xBF000000,              // light kind, offset 0.25, -0.5
        0xFFFFFFFF, 30, 40,                     // model, health, max health
        0xFFFFFFFF, 0, 0,                       // animation, loop mode, start counter
        facing, 0x3FC00000, 0x3F400000,         // facing, scale 1.5, alpha 0.75
        8, 0, 1, 0, 0, 0, 0, 0, 0,              // status flags: count and eight bools
        1,                                      // always sent
        2, 0x00050000, 3, 3, 0x00050001, 1, 0,  // effects: 2.1 s left is 3, no limit is 0
    });
}
}

TEST_F(EntityRecordsTest, TheWordFormRecordHoldsTheEntriesInTableOrder)
{
    ASSERT_EQ(entry("ObjectBarrel")->id(), 0x00050002);
    BitStream stream;
    barrel->writeNetworkRecord(stream, nullptr, nullptr);
    EXPECT_EQ(entityRecordsBytesOf(stream), expectedBarrelRecord(false));

    BitStream forItself;
    barrel->writeNetworkRecord(forItself, nullptr, barrel);
    EXPECT_EQ(entityRecordsBytesOf(forItself), expectedBarrelRecord(true)) << "its own client places it";
}

// Entries 1 to 30 are single values; entry 31 is one list element numbered by the effect count,
// holding an element of three values per effect, so the message keeps 31 entries.
TEST_F(EntityRecordsTest, TheDeltaMessageFlagsWhatIsResentUntilAcknowledged)
{
    const auto reliableFlags = [](const Entity& entity) {
        BitStream stream;
        stream.setBitPacked(true);
        stream.beginMessageWrite(nullptr, true);
        entity.writeNetworkState(stream, false, nullptr);
        const DeltaMessage* message = stream.getMessage();
        std::string flags;
        for (int32_t i = 0; i < message->entryCount(); ++i)
            flags += message->entry(i).reliable ? 'R' : '-';
        return flags;
    };
    //                                  1234567890123456789012345678901
    EXPECT_EQ(reliableFlags(*barrel), "R-RRRRRRRR--RRRRR--RRR----R--RR") << "light kind 4";
    barrel->lightType = 2;
    barrel->turns = false;
    EXPECT_EQ(reliableFlags(*barrel), "R-RRRRRRRR---------RRR---RR--RR") << "an entity that cannot turn";

    BitStream stream;
    stream.setBitPacked(true);
    stream.beginMessageWrite(nullptr, true);
    barrel->writeNetworkState(stream, false, nullptr);
    const DeltaMessage* message = stream.getMessage();
    const DeltaEntry& effects = message->entry(30);
    EXPECT_EQ(effects.kind, DeltaEntryKind::Element);
    EXPECT_EQ(effects.count, 2);
    const DeltaMessage* list = message->child(effects.valueIndex);
    ASSERT_EQ(list->childCount(), 2);
    EXPECT_EQ(list->entry(1).count, 1) << "the second effect's element";
    EXPECT_EQ(list->child(1)->entryCount(), 3);
}

// The frame, then what a reader that mirrors the client takes out, value for value, to the end.
TEST_F(EntityRecordsTest, AReaderMirroringTheClientConsumesTheWholeRecord)
{
    BitStream written;
    written.setBitPacked(true);
    barrel->writeNetworkRecord(written, nullptr, nullptr);

    BitStream stream;
    stream.setBitPacked(true);
    stream.assignBytes(written.data(), static_cast<size_t>(written.size()));
    EXPECT_EQ(stream.readInt(13), 2);
    EXPECT_EQ(stream.readUInt(4), 6u);
    stream.beginMessageRead(nullptr, true);
    EXPECT_EQ(stream.readInt(32), 0x00050002);
    EXPECT_EQ(stream.readUInt(32), 0x401u);
    EXPECT_TRUE(stream.readBool());
    EXPECT_EQ(stream.readInt(32), 2);
    WorldPosition position;
    ASSERT_TRUE(position.read(stream));
    EXPECT_EQ(position.x, 2.5f);
    ASSERT_TRUE(position.read(stream));
    EXPECT_EQ(position.x, 4.0f);
    EXPECT_EQ(stream.readInt(13), -1);
    EXPECT_EQ(stream.readInt(32), -1);
    for (const float light : {1.0f, 0.5f, 0.0f, 16.0f})
        EXPECT_EQ(stream.readFloat(), light);
    EXPECT_EQ(stream.readInt(32), 4);
    EXPECT_EQ(stream.readFloat(), 0.25f);
    EXPECT_EQ(stream.readFloat(), -0.5f);
    EXPECT_EQ(stream.readInt(32), -1);
    EXPECT_EQ(stream.readInt(32), 30);
    EXPECT_EQ(stream.readInt(32), 40);
    EXPECT_EQ(stream.readInt(32), -1);
    EXPECT_EQ(stream.readUInt(2), 0u);
    EXPECT_EQ(stream.readInt(32), 0);
    EXPECT_EQ(stream.readFloat(), 90.0f);
    EXPECT_EQ(stream.readFloat(), 1.5f);
    EXPECT_EQ(stream.readFloat(), 0.75f);
    std::vector<bool> statusFlags;
    stream.readBoolList(statusFlags, true);
    EXPECT_EQ(statusFlags, (std::vector<bool>{false, true, false, false, false, false, false, false}));
    EXPECT_TRUE(stream.readBool());
    DeltaMessage* message = stream.getMessage();
    const int32_t count = message->readBeginElement();
    ASSERT_EQ(count, 2);
    std::vector<int32_t> effects;
    for (int32_t i = 0; i < count; ++i)
    {
        EXPECT_EQ(message->readBeginElement(), i);
        for (int k = 0; k < 3; ++k)
            effects.push_back(stream.readInt(32));
        message->endChild();
    }
    message->endChild();
    EXPECT_EQ(effects, (std::vector<int32_t>{0x00050000, 3, 3, 0x00050001, 1, 0}));
    EXPECT_FALSE(stream.hasFailed());
    EXPECT_LT(stream.remainingBits(), 8) << "nothing left over but the last byte's padding";
}

// Against the message the client acknowledged, an unchanged entity costs one bit of mask. A
// changed light of light kind 4 goes out again until acknowledged; another entity's only once.
TEST_F(EntityRecordsTest, UnchangedEntitiesCostOneBitAndTorchLightsResend)
{
    RecordEntity* plain = place<RecordEntity>("ObjectBarrel", 1, 6.0f, 6.0f);
    struct Sent
    {
        std::unique_ptr<DeltaMessage> message;
        int32_t messageBits = 0;
    };
    const auto send = [](const Entity& entity, DeltaMessage* reference, int32_t sequence, int32_t acknowledged) {
        BitStream stream;
        stream.setBitPacked(true);
        stream.setMessageSequence(sequence);
        stream.setAcknowledgedSequence(acknowledged);
        entity.writeNetworkRecord(stream, reference, nullptr);
        Sent sent;
        sent.messageBits = stream.getBitCount() - 17;
        sent.message = stream.takeMessage();
        return sent;
    };
    for (Entity* entity : {static_cast<Entity*>(barrel), static_cast<Entity*>(plain)})
    {
        Sent first = send(*entity, nullptr, 1, 0);
        Sent same = send(*entity, first.message.get(), 2, 1);
        EXPECT_EQ(same.messageBits, 1);
        EXPECT_LE(same.messageBits, 16) << "at most 2 bytes";

        entity->lightColor.r = 0.25f;
        Sent changed = send(*entity, same.message.get(), 3, 2);
        EXPECT_TRUE(changed.message->isChanged(12));
        Sent unacknowledged = send(*entity, changed.message.get(), 4, 2);
        EXPECT_EQ(unacknowledged.message->isChanged(12), entity == barrel) << "light kind 4 only";
        Sent acknowledged = send(*entity, unacknowledged.message.get(), 5, 3);
        EXPECT_EQ(acknowledged.messageBits, 1);
    }
}

// The save header: position, facing, model and entry names, the entity number and covenant.
TEST_F(EntityRecordsTest, TheSaveHeaderGoldenWordsAndItsReadBack)
{
    BitStream stream;
    barrel->writeSaveHeader(stream);
    Bytes expected = entityRecordsWords({1, 0x40200000, 0x41000000, 0x42B40000});
    for (const char* text : {"Models/Objects/barrel.mdl", "ObjectBarrel"})
        expected.insert(expected.end(), text, text + std::strlen(text) + 1);
    appendWord(expected, 2);
    appendWord(expected, 2);
    ASSERT_EQ(entityRecordsBytesOf(stream), expected);

    stream.rewind();
    EntitySaveHeader header;
    ASSERT_TRUE(Entity::readSaveHeader(stream, header));
    EXPECT_EQ(header.position.zone, 1);
    EXPECT_EQ(header.position.x, 2.5f);
    EXPECT_EQ(header.position.y, 8.0f);
    EXPECT_TRUE(header.position.wraps);
    EXPECT_EQ(header.facing, 90.0f);
    EXPECT_EQ(header.modelName, "Models/Objects/barrel.mdl");
    EXPECT_EQ(header.entryName, "ObjectBarrel");
    EXPECT_EQ(header.savedId, 2);
    EXPECT_EQ(header.covenantIndex, 2);
}

// A header cut short anywhere, or with a zone below -1, fails the stream and fills nothing.
TEST_F(EntityRecordsTest, AShortOrDamagedSaveHeaderGivesNothing)
{
    BitStream full;
    barrel->writeSaveHeader(full);
    const Bytes bytes = entityRecordsBytesOf(full);
    const size_t cuts[] = {0, 3, 12, 16, 20, 42, bytes.size() - 5, bytes.size() - 1};
    for (const size_t cut : cuts)
    {
        BitStream stream;
        stream.assignBytes(bytes.data(), cut);
        EntitySaveHeader header;
        header.savedId = 77;
        EXPECT_FALSE(Entity::readSaveHeader(stream, header)) << cut;
        EXPECT_TRUE(stream.hasFailed()) << cut;
        EXPECT_EQ(header.savedId, 77) << cut;
        EXPECT_TRUE(header.modelName.empty()) << cut;
    }
    Bytes badZone = bytes;
    badZone[0] = 0xFE; // zone -2
    badZone[1] = badZone[2] = badZone[3] = 0xFF;
    BitStream stream;
    stream.assignBytes(badZone.data(), badZone.size());
    EntitySaveHeader header;
    CapturedLog log;
    EXPECT_FALSE(Entity::readSaveHeader(stream, header));
    EXPECT_TRUE(log.contains("Bad zone -2"));
}

// The world save writes an object with a model and a definition that is neither bound to a parent,
// marked DontSave, nor on its way out.
TEST_F(EntityRecordsTest, OnlyFreeStandingDefinedObjectsAreSaved)
{
    EXPECT_TRUE(barrel->isSaved());
    Entity* bare = place(nullptr, 1, 3.0f, 3.0f);
    bare->setModel("Objects/barrel.mdl");
    EXPECT_FALSE(bare->isSaved()) << "no definition";
    BitStream stream;
    bare->writeSaveHeader(stream);
    stream.rewind();
    EntitySaveHeader header;
    ASSERT_TRUE(Entity::readSaveHeader(stream, header));
    EXPECT_EQ(header.entryName, "") << "no definition saves an empty name";

    Entity* modelless = place("ObjectBarrel", 1, 3.0f, 3.0f);
    EXPECT_FALSE(modelless->isSaved()) << "no model";
    barrel->dontSave = true;
    EXPECT_FALSE(barrel->isSaved());
    barrel->dontSave = false;
    barrel->attachTo(modelless, "tag_top");
    EXPECT_FALSE(barrel->isSaved()) << "bound to a parent";
    barrel->detach();
    barrel->fadeRemove(1.0f);
    EXPECT_FALSE(barrel->isSaved()) << "being removed";
}
