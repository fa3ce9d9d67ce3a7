// The quest record: a server quest and the client's copy agree after a round trip in every form,
// a second read changes nothing, old saves lack their later rows, a changed target list re-rolls,
// the monster reference's two forms, and records that must be refused without changing the quest.
#include "tests/model/QuestFixtures.h"

#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using quest_testing::TestQuest;

constexpr int32_t QuestStreamCurrentVersion = 200;

const char* const questStreamQuests = R"(
QDefaults { Type Quest BaseOnly 1 NpcReward None ReturnNpcType None NeedNpcType None MinItemRarity Normal
            RequiresEmptySlotType None XpMinRewardPerMonster 10 XpMaxRewardPerMonster 20
            MoneyRewardMinMultiplier 1 MoneyRewardMaxMultiplier 2 CostMinMultiplier 3 CostMaxMultiplier 5 }
Rescue { Base QDefaults QuestType RescueNpc MinTime 60 MaxTime 120 TextList A TextList B }
Pack { Base QDefaults QuestType KillMonsterGroup }
Hunt { Base QDefaults QuestType KillMonsters Count 4 }
Drakk { Type Covenant Name "Drakk Empire" }
)";

struct QuestStreamForm
{
    const char* name;
    bool isSave;
    bool bitPacked;
    bool message;
};
constexpr QuestStreamForm questStreamForms[] = {
    {"save", true, false, false},
    {"wire words", false, false, false},
    {"wire bits", false, true, false},
    {"delta message", false, true, true},
};

std::vector<uint8_t> questStreamWriteRecord(const QuestBase& quest, const QuestStreamForm& form)
{
    BitStream out;
    out.setBitPacked(form.bitPacked);
    if (form.message)
        out.beginMessageWrite(nullptr, true);
    quest.write(out, form.isSave);
    if (form.message)
    {
        out.setMessageMode(false);
        out.getMessage()->writeEntries();
    }
    return out.empty() ? std::vector<uint8_t>() : std::vector<uint8_t>(out.data(), out.data() + out.size());
}

// Reads a record; the re-roll answer goes to rerolled. False when the stream failed.
bool questStreamReadRecord(const std::vector<uint8_t>& bytes, QuestBase& quest, const QuestStreamForm& form, bool* rerolled = nullptr,
                int32_t version = QuestStreamCurrentVersion)
{
    BitStream in;
    in.setBitPacked(form.bitPacked);
    in.assignBytes(bytes.data(), bytes.size());
    if (form.message)
        in.beginMessageRead(nullptr, true);
    const bool result = quest.read(in, true, form.isSave, form.isSave ? version : 0);
    if (rerolled)
        *rerolled = result;
    return !in.hasFailed();
}

// The fields a client's copy must share with the server's quest after a read.
void expectSameQuest(const QuestBase& a, const QuestBase& b, bool isSave)
{
    EXPECT_EQ(a.definition, b.definition);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.questType, b.questType);
    EXPECT_EQ(a.questId, b.questId);
    EXPECT_EQ(a.progress, b.progress);
    EXPECT_EQ(a.startTime.days, b.startTime.days);
    EXPECT_EQ(a.startTime.seconds, b.startTime.seconds);
    EXPECT_EQ(a.failed, b.failed);
    EXPECT_EQ(a.failReason, b.failReason);
    EXPECT_EQ(a.obsolete, b.obsolete);
    EXPECT_EQ(a.completed, b.completed);
    EXPECT_EQ(a.nameSeeds, b.nameSeeds);
    EXPECT_EQ(a.nameIsMale, b.nameIsMale);
    EXPECT_EQ(a.originLevel, b.originLevel);
    EXPECT_EQ(a.covenantIndex, b.covenantIndex);
    EXPECT_EQ(a.secondCovenantIndex, b.secondCovenantIndex);
    EXPECT_EQ(a.monsterType, b.monsterType);
    EXPECT_EQ(a.questItem, b.questItem);
    EXPECT_EQ(a.sellItem, b.sellItem);
    EXPECT_EQ(a.parentDefinition, b.parentDefinition);
    EXPECT_EQ(a.parentSubjectEntry, b.parentSubjectEntry);
    EXPECT_EQ(a.parentSubjectNameSeed, b.parentSubjectNameSeed);
    EXPECT_EQ(a.parentSubjectCovenant, b.parentSubjectCovenant);
    EXPECT_EQ(b.waveFlag, isSave ? false : a.waveFlag);
    EXPECT_EQ(b.seen, isSave ? a.seen : false);
    // Rolled again on the reading side from the same seed.
    EXPECT_EQ(a.requiredCount, b.requiredCount);
    EXPECT_EQ(a.xpReward, b.xpReward);
    EXPECT_EQ(a.moneyReward, b.moneyReward);
    EXPECT_EQ(a.cost, b.cost);
    EXPECT_EQ(a.textIndex, b.textIndex);
    EXPECT_EQ(a.deadline.minutes, b.deadline.minutes);
    EXPECT_EQ(a.deadline.seconds, b.deadline.seconds);
    ASSERT_EQ(a.targets.size(), b.targets.size());
    for (size_t i = 0; i < a.targets.size(); ++i)
    {
        EXPECT_EQ(a.targets[i].monsterType, b.targets[i].monsterType) << i;
        EXPECT_EQ(a.targets[i].killed, b.targets[i].killed) << i;
        EXPECT_EQ(a.targets[i].required, b.targets[i].required) << i;
        EXPECT_EQ(a.targets[i].rarity, b.targets[i].rarity) << i;
    }
}

// The rows of a save record up to the second covenant, written as a save of that version did.
void writeSaveHead(BitStream& out, int32_t version, const char* definition, int32_t progress, bool completed,
                   uint32_t thirdSeed)
{
    out.writeInt(32, 4);       // level
    out.writeUInt(32, 321u);   // seed
    out.writeInt(32, progress);
    out.writeString(definition);
    TimeSpan(1, 2, 3, 4.5f).write(out);
    out.writeInt(32, 8);       // quest id
    out.writeBool(false);      // failed
    out.writeInt(32, 0);       // fail reason
    out.writeBool(false);      // obsolete
    if (version >= 127)
        out.writeBool(completed);
    out.writeUInt(32, 11u);
    out.writeBool(true);
    out.writeUInt(32, 12u);
    out.writeBool(false);
    if (version >= 140)
    {
        out.writeUInt(32, thirdSeed);
        out.writeBool(true);
    }
    out.writeInt(32, 2);       // origin level
    out.writeInt(32, 1);       // covenant
    if (version >= 107)
        out.writeInt(32, 3);   // second covenant
}

// The rest of such a record: no monster, no items, no targets, then the later rows.
void writeSaveTail(BitStream& out, int32_t version)
{
    out.writeBool(false); // no monster type
    out.writeString("");  // quest item
    out.writeString("");  // sell item
    out.writeInt(32, 0);  // targets
    if (version >= 111)
    {
        out.writeString("");
        out.writeString("");
        out.writeUInt(32, 0u);
        out.writeString("");
    }
    if (version >= 131)
        out.writeBool(true); // seen
}

class QuestStreamTest : public quest_testing::QuestFixture
{
protected:
    void SetUp() override { buildQuests(questStreamQuests); }

    // A server quest with running state in every row of the record.
    void makeServerQuest(TestQuest& quest)
    {
        quest.onStart = [this](TestQuest& q, bool restoring, const QuestBase*) {
            if (!restoring)
                q.monsterType = monster("Raider");
        };
        create(quest, "Rescue", 6, 0xDEADBEEFu, TimeSpan(3, 4, 5, 6.25f));
        quest.questId = 17;
        quest.progress = 0;
        quest.failReason = 0;
        quest.setNameSeed(0, 100000u);
        quest.setNameSeed(1, 7u);
        quest.setNameSeed(2, 70000u);
        quest.nameIsMale = {true, false, true};
        quest.setOriginLevel(2);
        quest.covenantIndex = 1;
        quest.secondCovenantIndex = 4;
        quest.questItem = entry("Crate");
        quest.sellItem = entry("Relic");
        quest.targets = {QuestTarget{2, 0, monster("Redbeard"), 0}, QuestTarget{0, 0, monster("Skiff"), 0}};
        quest.waveFlag = true;
        quest.parentDefinition = g_gameSettings->findQuestDefinitionByEntry(entry("Hunt"));
        quest.parentSubjectEntry = entry("Raider");
        quest.parentSubjectNameSeed = 99u;
        quest.parentSubjectCovenant = g_gameSettings->findCovenantDefinitionByEntry(entry("Drakk"));
        quest.seen = true;
        // The server's set-up rolls again over its own targets, as a client will.
        quest.targets[0].rarity = MonsterRarity::Unique;
        quest.setupFromDefinition(false);
    }
};
}

TEST_F(QuestStreamTest, EveryFormGivesTheClientTheServersQuest)
{
    TestQuest server;
    makeServerQuest(server);
    ASSERT_NE(server.parentSubjectCovenant, nullptr);
    for (const QuestStreamForm& form : questStreamForms)
    {
        SCOPED_TRACE(form.name);
        const std::vector<uint8_t> bytes = questStreamWriteRecord(server, form);
        TestQuest client;
        client.game = &game;
        bool rerolled = false;
        ASSERT_TRUE(questStreamReadRecord(bytes, client, form, &rerolled));
        EXPECT_TRUE(rerolled);
        EXPECT_EQ(client.starts, 1);
        EXPECT_TRUE(client.lastRestoring);
        expectSameQuest(server, client, form.isSave);

        // The same record again re-rolls nothing and changes nothing.
        client.xpReward = -5; // a marker that only a re-roll would replace
        ASSERT_TRUE(questStreamReadRecord(bytes, client, form, &rerolled));
        EXPECT_FALSE(rerolled);
        EXPECT_EQ(client.starts, 1);
        EXPECT_EQ(client.xpReward, -5);
    }
}

TEST_F(QuestStreamTest, OldSavesLackTheirLaterRows)
{
    const QuestStreamForm save = questStreamForms[0];
    struct Case
    {
        int32_t version;
        int32_t progress;
        bool completedRow;  // what the completed row says, where there is one
        bool completed;     // what the quest holds afterwards
        uint32_t thirdSeed; // afterwards; 5 is what the quest held before the read
        int32_t secondCovenant;
        bool seen;
    };
    const Case cases[] = {
        {106, 0, false, false, 5u, -1, false},
        {126, 4, false, true, 5u, 3, false},   // completed by the recount: 4 of Hunt's 4
        {126, 1, false, false, 5u, 3, false},
        {139, 1, true, true, 5u, 3, true},     // two name seeds; the third keeps its value
        {140, 1, true, true, 77u, 3, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        BitStream out;
        writeSaveHead(out, c.version, "Hunt", c.progress, c.completedRow, 77u);
        writeSaveTail(out, c.version);
        const std::vector<uint8_t> bytes(out.data(), out.data() + out.size());

        // The quest holds this set-up already, at progress 0: only the new progress is news.
        TestQuest quest;
        quest.game = &game;
        quest.createWithParent(4, 321u, TimeSpan(1, 2, 3, 4.5f), entry("Hunt"), nullptr);
        ASSERT_EQ(quest.requiredCount, 4);
        quest.setNameSeed(2, 5u);
        bool rerolled = true;
        ASSERT_TRUE(questStreamReadRecord(bytes, quest, save, &rerolled, c.version));
        EXPECT_FALSE(rerolled);
        EXPECT_EQ(quest.progress, c.progress);
        EXPECT_EQ(quest.completed, c.completed);
        EXPECT_EQ(quest.nameSeeds[0], 11u);
        EXPECT_EQ(quest.nameSeeds[2], c.thirdSeed);
        EXPECT_EQ(quest.secondCovenantIndex, c.secondCovenant);
        EXPECT_EQ(quest.seen, c.seen);
        EXPECT_EQ(quest.questId, 8);

        // A quest that did not hold it yet takes the whole record and rolls.
        TestQuest fresh;
        fresh.game = &game;
        ASSERT_TRUE(questStreamReadRecord(bytes, fresh, save, &rerolled, c.version));
        EXPECT_TRUE(rerolled);
        EXPECT_EQ(fresh.requiredCount, 4);
        EXPECT_EQ(fresh.startTime.minutes, 3);
        EXPECT_EQ(fresh.progress, c.progress);
    }
}

TEST_F(QuestStreamTest, AChangedTargetListRerollsTheQuest)
{
    TestQuest server;
    create(server, "Pack", 3, 55u);
    server.targets = {QuestTarget{0, 0, monster("Raider"), 0}};
    TestQuest client;
    client.game = &game;
    ASSERT_TRUE(questStreamReadRecord(questStreamWriteRecord(server, questStreamForms[2]), client, questStreamForms[2]));
    ASSERT_EQ(client.targets.size(), 1u);
    EXPECT_EQ(client.targets[0].required, 1);

    // Same level, seed and definition; one more target.
    server.targets.push_back(QuestTarget{0, 0, monster("Redbeard"), 0});
    bool rerolled = false;
    ASSERT_TRUE(questStreamReadRecord(questStreamWriteRecord(server, questStreamForms[2]), client, questStreamForms[2], &rerolled));
    EXPECT_TRUE(rerolled);
    ASSERT_EQ(client.targets.size(), 2u);
    EXPECT_EQ(client.targets[1].required, 1);
    EXPECT_EQ(client.targets[1].rarity, MonsterRarity::Unique) << "taken from the monster type";
    EXPECT_EQ(client.targets[0].rarity, MonsterRarity::Normal);
    EXPECT_EQ(client.starts, 2);
}

TEST_F(QuestStreamTest, NoMonsterIsMinusOneOnTheWireAndAbsentInSaves)
{
    TestQuest quest;
    create(quest, "Hunt", 3, 55u);
    ASSERT_EQ(quest.monsterType, nullptr);
    for (const QuestStreamForm& form : {questStreamForms[0], questStreamForms[1]})
    {
        SCOPED_TRACE(form.name);
        const std::vector<uint8_t> bytes = questStreamWriteRecord(quest, form);
        BitStream in;
        in.assignBytes(bytes.data(), bytes.size());
        // Skip the rows before the monster: level, seed, progress, definition, the start time,
        // id, failed, reason, obsolete, completed, three name seeds with genders, three levels.
        in.readInt(32);
        in.readUInt(32);
        in.readInt(32);
        if (form.isSave)
            EXPECT_EQ(in.readString(), "Hunt");
        else
            EXPECT_EQ(in.readInt(32), entry("Hunt")->id());
        TimeSpan time;
        ASSERT_TRUE(time.read(in));
        for (int32_t i = 0; i < 14; ++i)
            in.readInt(32); // every row here takes one word in the word form
        if (form.isSave)
        {
            EXPECT_FALSE(in.readBool()) << "present flag";
            EXPECT_EQ(in.readString(), "") << "the quest item follows at once";
        }
        else
            EXPECT_EQ(in.readInt(32), -1);
        EXPECT_FALSE(in.hasFailed());
    }
}

TEST_F(QuestStreamTest, DamagedRecordsChangeNothing)
{
    TestQuest server;
    makeServerQuest(server);
    const std::vector<uint8_t> good = questStreamWriteRecord(server, questStreamForms[1]);

    auto withTargetCount = [&](int32_t count) {
        BitStream out;
        writeSaveHead(out, QuestStreamCurrentVersion, "Hunt", 0, false, 0u);
        out.writeBool(false);
        out.writeString("");
        out.writeString("");
        out.writeInt(32, count);
        return std::vector<uint8_t>(out.data(), out.data() + out.size());
    };
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        QuestStreamForm form;
    };
    const Case cases[] = {
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), questStreamForms[1]},
        {"empty", {}, questStreamForms[1]},
        {"negative target count", withTargetCount(-1), questStreamForms[0]},
        {"target count past the limit", withTargetCount(QuestBase::MaxTargets + 1), questStreamForms[0]},
        {"huge target count", withTargetCount(0x7FFFFFFF), questStreamForms[0]},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestQuest client;
        client.game = &game;
        ASSERT_TRUE(questStreamReadRecord(questStreamWriteRecord(server, questStreamForms[1]), client, questStreamForms[1]));
        EXPECT_FALSE(questStreamReadRecord(c.bytes, client, c.form));
        expectSameQuest(server, client, false);
        EXPECT_EQ(client.starts, 1);
    }

    // A definition that names no quest leaves an empty quest, as an unknown id does.
    BitStream out;
    writeSaveHead(out, QuestStreamCurrentVersion, "Raider", 0, false, 0u);
    writeSaveTail(out, QuestStreamCurrentVersion);
    TestQuest unknown;
    unknown.game = &game;
    ASSERT_TRUE(questStreamReadRecord(std::vector<uint8_t>(out.data(), out.data() + out.size()), unknown, questStreamForms[0]));
    EXPECT_FALSE(unknown.isValid());
    EXPECT_EQ(unknown.level, 4);
}
