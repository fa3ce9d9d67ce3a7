// The set-up of a new quest: its level from the world's monster levels, its names drawn from the
// quest stream, the duplicate test, the relation and war conditions, and a restore that keeps
// every choice the save holds.
#include "core/RandomSystem.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testing_support;

namespace
{
const char* const entries =
    "QuestTen\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tDefaultLevel 10\n\tDuplicatesAllowed 1\n}\n"
    "QuestTop\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tDefaultLevel 10\n\tAlwaysMaxLevel 1\n"
    "\tDuplicatesAllowed 1\n}\n"
    "QuestNamed\n{\n\tType Quest\n\tQuestType RescueNpc\n\tNeedRandomNpcName 1\n\tNeedRandomNpcGender 1\n\tEntitiesAlreadySpawned 1\n"
    "\tDefaultLevel 10\n\tStartSuccess 4\n}\n"
    "QuestFriends\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tMaxRelation 99\n\tDuplicatesAllowed 1\n}\n"
    "QuestAnyone\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tMaxRelation 100.5\n\tDuplicatesAllowed 1\n}\n"
    "QuestWary\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tMinRelation 60\n\tMaxRelation 100\n"
    "\tDuplicatesAllowed 1\n}\n"
    "QuestSomeNpc\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tPickRandomNpc 1\n\tDuplicatesAllowed 1\n}\n"
    "QuestUnique\n{\n\tType Quest\n\tQuestType ScoutLocation\n}\n";

// The quest stream replayed by hand: state x 724605 + 1977310 (mod 2^32), two steps per float.
uint32_t step(uint32_t state)
{
    return state * 724605u + 1977310u;
}

class QuestPopulateTest : public QuestFixture
{
protected:
    QuestPopulateTest() { setUpGame(entries, 1); }

    std::unique_ptr<Quest> make(const char* entryName)
    {
        auto quest = std::make_unique<Quest>();
        EXPECT_TRUE(quest->initialize(game->clock, 1, 5, entry(entryName), 0)) << entryName;
        return quest;
    }
};

TEST_F(QuestPopulateTest, TheLevelComesFromTheWorldsMonsterLevels)
{
    struct Case
    {
        const char* entryName;
        int32_t lowest;
        int32_t level;
    };
    const Case cases[] = {{"QuestTen", 1, 10}, {"QuestTen", 3, 13}, {"QuestTop", 3, 50}};
    for (const Case& c : cases)
    {
        questWorld.lowestLevel = c.lowest;
        auto quest = make(c.entryName);
        quest->begin(nullptr, nullptr, nullptr, 0);
        EXPECT_FALSE(quest->aborted) << c.entryName;
        EXPECT_EQ(quest->level, c.level) << c.entryName << " lowest " << c.lowest;
    }
}

// The two names of a rescue and the first one's gender, drawn in that order from stream 3.
TEST_F(QuestPopulateTest, NamesAndGenderAreDrawnFromTheQuestStream)
{
    const uint32_t start = 12345u;
    const uint32_t first = step(start);
    const uint32_t second = step(first);
    const uint32_t a = step(second);
    const uint32_t b = step(a);
    const float gender = static_cast<float>(((a >> 16) | (b & 0xFFFF0000u)) & 0x7FFFFFFFu) / 2147483648.0f;

    auto quest = make("QuestNamed");
    random.setState(3, start);
    quest->begin(nullptr, nullptr, nullptr, 0);
    ASSERT_FALSE(quest->aborted);
    EXPECT_EQ(quest->nameSeeds[0], first);
    EXPECT_EQ(quest->nameSeeds[1], second);
    EXPECT_EQ(quest->nameIsMale[0], gender < 0.5f);
    EXPECT_EQ(quest->level, 10);
    EXPECT_EQ(quest->success, 4);

    // A restore keeps level, names and success points.
    quest->level = 7;
    random.setState(3, 999u);
    quest->populate(true, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(quest->level, 7);
    EXPECT_EQ(quest->nameSeeds[0], first);
    EXPECT_EQ(quest->nameSeeds[1], second);
    EXPECT_EQ(quest->success, 4);
}

TEST_F(QuestPopulateTest, TheRelationIsTestedOnlyInsideItsBounds)
{
    auto* giver = new Covenant();
    auto* other = new Covenant();
    game->addCovenant(giver);
    game->addCovenant(other);
    auto* npc = spawn<Actor>(1, 20.0f, 20.0f);
    npc->covenantIndex = giver->covenantIndex;
    auto* target = spawn<Actor>(1, 30.0f, 20.0f);
    target->covenantIndex = other->covenantIndex;
    struct Case
    {
        const char* entryName;
        float relation;
        bool aborted;
    };
    const Case cases[] = {{"QuestFriends", 100.0f, true},
                          {"QuestFriends", 99.0f, false},
                          {"QuestAnyone", 100.0f, false},
                          {"QuestWary", 50.0f, true},
                          {"QuestWary", 60.0f, false}};
    for (const Case& c : cases)
    {
        giver->setRelation(other->covenantIndex, c.relation);
        auto quest = make(c.entryName);
        quest->primaryEntity.assign(npc);
        quest->secondaryEntity.assign(target);
        quest->begin(nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(quest->aborted, c.aborted) << c.entryName << " at " << c.relation;
    }
}

TEST_F(QuestPopulateTest, SetUpFailsWithoutATownNpcOrAsADuplicate)
{
    auto lonely = make("QuestSomeNpc");
    lonely->begin(nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(lonely->aborted);

    // The Game's creation discards a quest whose set-up failed: the second of a kind is no quest.
    EXPECT_NE(game->createRandomQuest(entry("QuestUnique"), nullptr, 1, false, false), nullptr);
    EXPECT_EQ(game->createRandomQuest(entry("QuestUnique"), nullptr, 1, false, false), nullptr);
    EXPECT_EQ(countQuests("QuestUnique"), 1);
}
}
