// The local player's quest announcements: completion or failure once (failure winning when both
// arrive together, obsolescence told apart), the leadership text, progress lines as the count
// moves, and a town-NPC quest that waits for the town's NPC list.
#include "client/objects/QuestClient.h"

#include "client/game/GameClient.h"
#include "graphics/render/RendererServices.h"
#include "graphics/sound/SoundServices.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The first two quests differ in type only by the Leadership entry, so a different completion text
// must come from it. The third is of a type that needs a town NPC.
const char* const questDefinitions = R"(
QuestClearSector
{
	Type			Quest
	QuestType		ClearLevel
	TitleText		QuestClearSectorTitle
}
QuestLeadFleet
{
	Type			Quest
	QuestType		ClearLevel
	TitleText		QuestLeadFleetTitle
	Leadership		1
}
QuestRescueHostage
{
	Type			Quest
	QuestType		Kidnapping
	TitleText		QuestRescueHostageTitle
}
)";

class QuestClientRecordingScreen : public RendererServices
{
public:
    // The placement is checked on every call, so a text shown at another position, duration or
    // kind fails whichever test caused it; only the wording is left for the tests to compare.
    void showTextEvent(const std::string& text, float x, float y, float seconds, int32_t kind, bool) override
    {
        EXPECT_EQ(x, 320.0f);
        EXPECT_EQ(y, 200.0f);
        EXPECT_EQ(seconds, 5.0f);
        EXPECT_EQ(kind, 1);
        texts.push_back(text);
    }
    std::vector<std::string> texts;
};

class CountingSounds : public SoundServices
{
public:
    // Counts the calls and ignores the name, so the tests prove how often a sound plays but not
    // which one.
    void playAtLocalPlayer(const std::string&) override { ++played; }
    int played = 0;
};

class QuestClientTest : public player_testing::PlayerFixture
{
protected:
    QuestClientTest()
        : PlayerFixture(questDefinitions), savedGameClient(g_gameClient), savedScreen(g_rendererServices),
          savedSounds(g_soundServices)
    {
        // The base class has already been constructed from the definitions above, so the registry
        // can be built from them here, before a test initialises a quest.
        settings.buildQuestDefinitionRegistry();
        g_gameClient = &gameClient;
        g_rendererServices = &screen;
        g_soundServices = &sounds;
    }
    ~QuestClientTest() override
    {
        g_gameClient = savedGameClient;
        g_rendererServices = savedScreen;
        g_soundServices = savedSounds;
    }

    // An ordinary helper, not the framework's SetUp hook, so each test must call it. A failed
    // ASSERT returns from this helper only, and the test itself carries on.
    void setUp(QuestClient& quest, const char* entry)
    {
        ASSERT_TRUE(quest.initialize(TimeSpan(), 3, 4242, database.findEntry(entry), 0));
        quest.rollFromSeed(false);
        quest.start(false, nullptr, nullptr, 0, 0);
    }
    static bool endsWith(const std::string& text, const std::string& end)
    {
        // The size comparison must come first: sizes are unsigned, and subtracting a longer ending
        // would wrap round to a huge position.
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    GameClient* savedGameClient;
    RendererServices* savedScreen;
    SoundServices* savedSounds;
    GameClient gameClient;
    QuestClientRecordingScreen screen;
    CountingSounds sounds;
};

TEST_F(QuestClientTest, CompletionIsAnnouncedOnceWithItsSound)
{
    QuestClient quest;
    setUp(quest, "QuestClearSector");
    quest.updateAnnouncements();
    EXPECT_TRUE(screen.texts.empty()) << "a freshly set-up quest shows no progress";
    quest.completed = true;
    quest.updateAnnouncements();
    // The second call finds the quest already announced, so neither the text nor the sound is
    // repeated.
    quest.updateAnnouncements();
    EXPECT_EQ(screen.texts, std::vector<std::string>{"$$AnnounceQuestCompleted$$"});
    EXPECT_EQ(sounds.played, 1);

    QuestClient lead;
    setUp(lead, "QuestLeadFleet");
    lead.completed = true;
    lead.updateAnnouncements();
    EXPECT_EQ(screen.texts.back(), "$$AnnounceLeadershipQuestCompleted$$");
}

TEST_F(QuestClientTest, FailureWinsOverCompletionAndObsolescenceIsToldApart)
{
    QuestClient quest;
    setUp(quest, "QuestClearSector");
    // Both flags are set before the first update, as when they arrive in one message. A single
    // text then proves that completion is not announced as well.
    quest.completed = true;
    quest.failed = true;
    quest.updateAnnouncements();
    ASSERT_EQ(screen.texts.size(), 1u);
    EXPECT_TRUE(endsWith(screen.texts[0], " $$AnnounceQuestFailed$$")) << screen.texts[0];
    EXPECT_GT(screen.texts[0].size(), std::string(" $$AnnounceQuestFailed$$").size()) << "the title comes first";

    QuestClient obsolete;
    setUp(obsolete, "QuestClearSector");
    obsolete.failed = true;
    obsolete.obsolete = true;
    obsolete.updateAnnouncements();
    EXPECT_TRUE(endsWith(screen.texts.back(), " $$AnnounceQuestObsolete$$")) << screen.texts.back();
    // One sound for each of the two quests: failure and obsolescence are each announced with a
    // sound.
    EXPECT_EQ(sounds.played, 2);

    // Reset (the quest cleared) announces again.
    obsolete.clear();
    // Both markers must be reset, or a quest later set up in the same object would stay silent or
    // compare its count with the old quest's.
    EXPECT_FALSE(obsolete.announced);
    EXPECT_EQ(obsolete.shownProgress, -1);
}

TEST_F(QuestClientTest, ProgressLinesFollowTheCountUntilCompletion)
{
    QuestClient quest;
    setUp(quest, "QuestClearSector");
    quest.requiredCount = 5;
    quest.progress = 2;
    quest.updateAnnouncements();
    // The count is still 2, equal to the progress last shown, so no second line appears; the move
    // to 3 below brings the next one.
    quest.updateAnnouncements();
    EXPECT_EQ(screen.texts.size(), 1u);
    EXPECT_EQ(quest.shownProgress, 2);
    quest.progress = 3;
    quest.updateAnnouncements();
    EXPECT_EQ(screen.texts.size(), 2u);
}

TEST_F(QuestClientTest, ATownNpcQuestWaitsForTheTownsNpcs)
{
    QuestClient quest;
    setUp(quest, "QuestRescueHostage");
    // The index of -1 means no NPC has been found yet. While that lasts even a completed quest is
    // held back, and the next update tries again.
    ASSERT_EQ(quest.townNpcIndex, -1);
    quest.completed = true;
    quest.updateAnnouncements();
    EXPECT_TRUE(screen.texts.empty());

    // The type and the name of one NPC share an index across these two lists, so they are filled
    // together. The quest then takes index 0 and the delayed completion is announced, not lost.
    gameClient.townNpcTypes = {4};
    gameClient.townNpcNames = {"Ada Venn"};
    quest.updateAnnouncements();
    EXPECT_EQ(quest.townNpcIndex, 0);
    EXPECT_EQ(screen.texts, std::vector<std::string>{"$$AnnounceQuestCompleted$$"});
}
}
