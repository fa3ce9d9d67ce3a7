// Story texts: which text name the story widgets read and which window opens, for the story
// commands; an empty name changes nothing and a menu name is one argument whatever it holds.
#include "client/objects/EntityClient.h"
#include "core/Database.h"
#include "tests/ui/framework/UIFixture.h"
#include "world/WorldServices.h"

namespace
{
using ui_testing::UIFixture;

class HistoryWorld : public WorldServices
{
public:
    std::string getHistoryTextName() const override { return "Texts/worldHistory.txt"; }
};

class StoryEntity : public EntityClient
{
public:
    std::string getHistoryText() const override { return history; }
    std::string history;
};

class TargetClient : public ClientSystem
{
public:
    EntityBase* getTargetEntity(bool) override { return target; }
    EntityBase* target = nullptr;
};

class UIStoryTest : public UIFixture
{
protected:
    UIStoryTest()
    {
        addMenu("name Story");
        addMenu("name StoryCharacter");
        addMenu("name \"Two Words\"");
        g_clientSystem = &targets;
    }
    ~UIStoryTest() override
    {
        g_clientSystem = &client;
        g_worldServices = nullptr;
    }

    TargetClient targets;
};

TEST_F(UIStoryTest, ShowStory)
{
    ui->showStory("", "Story");
    EXPECT_EQ(ui->storyText, "");
    EXPECT_FALSE(ui->isMenuShown("Story"));
    ui->showStory("Texts/Tomes/driftLog.txt", "Story");
    EXPECT_EQ(ui->currentTextFile(), "Texts/Tomes/driftLog.txt");
    EXPECT_TRUE(ui->isMenuShown("Story"));
    // A menu name with a blank is pushed whole.
    ui->showStory("Texts/a.txt", "Two Words");
    EXPECT_TRUE(ui->isMenuShown("Two Words"));
    // No menu name: the text changes, no window opens.
    ui->showStory("Texts/b.txt", "");
    EXPECT_EQ(ui->storyText, "Texts/b.txt");
    EXPECT_EQ(ui->stackContents().size(), 2u);
}

TEST_F(UIStoryTest, WorldHistoryToggles)
{
    ASSERT_TRUE(run("toggleWorldHistory")); // no world: nothing
    EXPECT_FALSE(ui->isMenuShown("Story"));
    HistoryWorld world;
    g_worldServices = &world;
    ASSERT_TRUE(run("toggleWorldHistory"));
    EXPECT_TRUE(ui->isMenuShown("Story"));
    ASSERT_TRUE(run("toggleWorldHistory"));
    EXPECT_FALSE(ui->isMenuShown("Story"));
    EXPECT_EQ(ui->storyText, "Texts/worldHistory.txt");
}

// showHistory reads the targeted entity's history when no widget names one; showRescueText sets
// the entity's rescue text without a window.
TEST_F(UIStoryTest, EntityTexts)
{
    Database database;
    ASSERT_TRUE(database.loadSubDatabaseText(
        "story.gdb", "Wreck\n{\n Type Object\n RescueTextFile \"Texts/Rescue/wreck.txt\"\n}\n", -1,
        DatabaseEntryType::None, -1));
    StoryEntity wreck;
    wreck.setEntry(database.findEntry("Wreck"));
    targets.target = &wreck;
    ASSERT_TRUE(run("showHistory"));
    EXPECT_FALSE(ui->isMenuShown("Story"));
    wreck.history = "Texts/wreckHistory.txt";
    ASSERT_TRUE(run("showHistory"));
    EXPECT_TRUE(ui->isMenuShown("Story"));
    EXPECT_EQ(ui->storyText, "Texts/wreckHistory.txt");
    ui->popMenuByName("Story");

    ASSERT_TRUE(run("showRescueText"));
    EXPECT_EQ(ui->storyText, "Texts/Rescue/wreck.txt");
    EXPECT_TRUE(ui->stackContents().empty());
}
}
