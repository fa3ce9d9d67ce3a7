// Pause, the client files and the mail link: when the game stands still, what loading and saving
// a character's files does in which order, and how a mail body travels.
#include "client/game/GameClient.h"
#include "client/game/GlobalStatistics.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/UserVarSystem.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "net/client/WebLinks.h"
#include "graphics/render/RendererServices.h"
#include "tests/net/client/ClientFixture.h"
#include "tests/support/QuietPlatform.h"

#include <map>
#include <vector>

using namespace client_testing;

namespace
{
// The list that the recording fakes below share. The fixture points it at its own notes while a
// test runs and sets it back to null afterwards, so several objects write into one list and the
// order of calls across them can be compared.
std::vector<std::string>* journal = nullptr;

void note(const std::string& line)
{
    // With no fixture active the line is dropped. That covers calls made while the fixture's
    // members are being destroyed, because its destructor clears the pointer first.
    if (journal)
        journal->push_back(line);
}

// A character whose file loads when asked to, and which records what is done to it.
class RecordingPlayer : public PlayerClient
{
public:
    explicit RecordingPlayer(bool loads, bool semiHardcore) : loads(loads)
    {
        if (semiHardcore)
            playerFlags.set(PlayerFlag::SemiHardcore);
    }
    // The attempt is noted before its outcome is decided, so a failed load shows up in the journal
    // too. On success the character is set up under the given name instead of being read from a
    // file; on failure nothing here touches the object, and any name it ends up with comes from
    // the caller.
    bool loadCharacter(const std::string& characterName, PlayerCovenantClient*, bool resume, bool) override
    {
        note("load " + characterName + (resume ? " resume" : ""));
        if (loads)
            setUpNewCharacter(characterName);
        return loads;
    }
    bool saveCharacter(PlayerCovenantClient* covenant) override
    {
        // The text tells whether a covenant was passed along, so a save that forgot it would fail
        // the comparison of the journal.
        note(covenant ? "character with covenant" : "character");
        return true;
    }
    bool exportCharacterText() override
    {
        note("export");
        return true;
    }
    bool saveGameLog() override
    {
        note("log");
        return true;
    }
    // A stat that was never set reads as 0 and the lookup adds no entry.
    int32_t getStat(int32_t stat) const override { return stats.count(stat) ? stats.at(stat) : 0; }
    void setStat(int32_t stat, int32_t value) override { stats[stat] = value; }
    void addFunStat(int32_t stat, int32_t amount) override { funStats[stat] += amount; }
    bool loads;
    // 4200 is the debt the penalty cases expect: a charged penalty shows as XpDebt equal to this
    // value.
    std::map<int32_t, int32_t> stats{{CharacterStat::XpNeeded, 4200}};
    // Tests check this for being empty, and even an amount of 0 would leave an entry, so empty
    // means addFunStat was not called at all.
    std::map<int32_t, int32_t> funStats;
};

class RecordingCovenant : public PlayerCovenantClient
{
public:
    bool saveGlobalInventory() override
    {
        note("global inventory");
        return true;
    }
    bool saveHistory(const std::string& characterName) override
    {
        note("history " + characterName);
        return true;
    }
};

class RecordingGameClient : public GameClient
{
public:
    bool saveSharedStash() override
    {
        note("stash");
        return true;
    }
};

class RecordingStatistics : public GlobalStatistics
{
public:
    bool save() override
    {
        note("statistics");
        return true;
    }
};

class FilesClient : public TestClient
{
public:
    using ClientSystem::roster;
    // The two flags are read at the moment the player is made, so a test has to set them before it
    // calls loadClientFiles.
    std::unique_ptr<PlayerClient> makePlayerClient() const override
    {
        return std::make_unique<RecordingPlayer>(characterLoads, semiHardcore);
    }
    std::unique_ptr<PlayerCovenantClient> makePlayerCovenant() const override
    {
        return std::make_unique<RecordingCovenant>();
    }
    bool characterLoads = false;
    bool semiHardcore = false;
};

// The renderer's camera resets and screen give-ups, in the journal with the pages opened.
class JournalRenderer : public RendererServices
{
public:
    bool isFullScreen() const override { return fullScreen; }
    void resetCamera() override { note("camera reset"); }
    void giveUpScreen() override { note("screen given up"); }
    bool fullScreen = false;
};

class JournalPlatform : public testing_support::QuietPlatform
{
public:
    bool copyToClipboard(void*, const std::string&, bool) override { return true; }
    void pasteFromClipboard(void*, std::string&) override {}
    bool openUrl(const std::string& address) override
    {
        note("open " + address);
        return true;
    }
};

// Puts recording versions of the client's global collaborators in place for one test. Its own
// FilesClient stands in for the base fixture's client as g_clientSystem.
class ClientFilesTest : public ClientFixture
{
protected:
    // The globals can take these addresses because the members are already constructed when the
    // body runs. The two names set at the end are the ones the load and save tests expect to find
    // in the journal and on the loaded objects.
    ClientFilesTest() : savedRenderer(g_rendererServices)
    {
        g_rendererServices = &renderer;
        journal = &notes;
        g_gameSettings = &settings;
        g_gameClient = &gameClient;
        g_globalStatistics = &statistics;
        g_clientSystem = &files;
        files.registerCommands();
        settings.usingCovenants = true;
        settings.persistentCharacters = true;
        vars.setString("PlayerName", "Rhea");
        vars.setString("CovenantName", "Dawn");
    }
    // Runs before the members are destroyed, so no global is left pointing at one of them. The
    // client system goes back to the base fixture's client, which still exists until the base
    // destructor has run.
    ~ClientFilesTest() override
    {
        g_clientSystem = &client;
        g_globalStatistics = nullptr;
        g_gameClient = nullptr;
        g_gameSettings = nullptr;
        g_rendererServices = savedRenderer;
        journal = nullptr;
    }
    // Usable only after loadClientFiles has set localPlayer. The cast holds because
    // makePlayerClient creates nothing but RecordingPlayer.
    RecordingPlayer& player() { return *static_cast<RecordingPlayer*>(files.localPlayer); }

    RendererServices* savedRenderer;
    JournalRenderer renderer;
    std::vector<std::string> notes;
    GameSettings settings;
    RecordingGameClient gameClient;
    RecordingStatistics statistics;
    // Declared last and so destroyed first, while the settings, the notes and the other fakes
    // still exist.
    FilesClient files;
};
}

TEST_F(ClientFilesTest, PauseFollowsTheRulesOfSharedGamesBackgroundGamesAndTheVariables)
{
    struct Case
    {
        const char* what;
        bool inGame, twoPlayers, background;
        const char *paused, *pausedAuto;
        bool expected;
    };
    // The two background rows are a pair: there "paused" alone does not stop the game, while
    // "pausedAuto" alone does. In the shared game even both together do not.
    const Case cases[] = {
        {"out of a game", false, false, false, "1", "1", false},
        {"paused alone", true, false, false, "1", "0", true},
        {"paused in a shared game", true, true, false, "1", "1", false},
        {"paused in the background game", true, false, true, "1", "0", false},
        {"auto-paused in the background game", true, false, true, "0", "1", true},
        {"running", true, false, false, "0", "0", false},
    };
    vars.setString("pauseWhenInactive", "0");
    for (const Case& c : cases)
    {
        files.inGame = c.inGame;
        // True in every row, so the flag alone must not count as a shared game; the rows differ by
        // the client's state and the second roster entry.
        files.multiplayer = true;
        files.state = c.twoPlayers ? ClientPlaying : ClientIdle;
        files.roster.entities = c.twoPlayers ? std::vector<int32_t>{4, 9} : std::vector<int32_t>{4};
        gameClient.backgroundGame = c.background;
        vars.setString("paused", c.paused);
        vars.setString("pausedAuto", c.pausedAuto);
        EXPECT_EQ(files.isPaused(), c.expected) << c.what;
    }
}

TEST_F(ClientFilesTest, ACharacterThatDoesNotLoadIsANewOneWithTheChosenNamesAndNoPenalty)
{
    // The same variable and the same non-resuming load as in the penalty test below. Only the
    // failed character load differs, and it must keep the abandoned count and the debt away.
    vars.setString("WorldAvailableToLoad", "1");
    ASSERT_TRUE(files.loadClientFiles(false));
    EXPECT_EQ(notes, (std::vector<std::string>{"load Rhea", "camera reset"}));
    EXPECT_EQ(player().getName(), "Rhea");
    EXPECT_FALSE(player().isLoadedCharacter());
    ASSERT_NE(files.playerCovenant, nullptr);
    EXPECT_EQ(files.playerCovenant->name, "Dawn");
    EXPECT_TRUE(player().funStats.empty());
    EXPECT_EQ(player().getStat(CharacterStat::XpDebt), 0);
}

TEST_F(ClientFilesTest, GivingUpASavedWorldCountsAndChargesThePenaltyByTheRules)
{
    vars.setString("WorldAvailableToLoad", "1");
    struct Case
    {
        bool semiHardcore;
        bool penaltySetting;
        int32_t debt;
    };
    // Either the setting or a semi-hardcore character is enough for the debt; with neither, the
    // game is still counted as abandoned but costs nothing.
    for (const Case& c : {Case{false, false, 0}, Case{false, true, 4200}, Case{true, false, 4200}})
    {
        files.characterLoads = true;
        files.semiHardcore = c.semiHardcore;
        settings.abandonXpPenalty = c.penaltySetting;
        ASSERT_TRUE(files.loadClientFiles(false));
        // Stays 1 on each pass instead of climbing to 3, since every load starts with a fresh
        // player.
        EXPECT_EQ(player().funStats[CharacterFunStat::GamesAbandoned], 1);
        EXPECT_EQ(player().getStat(CharacterStat::XpDebt), c.debt) << c.semiHardcore << c.penaltySetting;
    }
    // Resuming the saved world abandons nothing.
    ASSERT_TRUE(files.loadClientFiles(true));
    // The semi-hardcore flag is still on from the last case, so a resume treated as giving up
    // would leave an entry here.
    EXPECT_TRUE(player().funStats.empty());
}

TEST_F(ClientFilesTest, SavingWritesTheFilesInTheirOrderAndSetsTheResumeCharacter)
{
    files.characterLoads = true;
    ASSERT_TRUE(files.loadClientFiles(false));
    // Drops the notes of the load, which was needed to have a character and a covenant to save.
    notes.clear();
    settings.saveGlobalStats = true;
    files.saveClientFiles(true);
    EXPECT_EQ(notes, (std::vector<std::string>{"global inventory", "history Rhea", "character with covenant", "stash",
                                              "export", "log", "statistics"}));
    EXPECT_EQ(vars.getString("resumeGameChar"), "Rhea");

    // Nothing is saved from the background game.
    notes.clear();
    gameClient.backgroundGame = true;
    files.saveClientFiles(false);
    EXPECT_TRUE(notes.empty());
}

TEST(WebLinksTest, MailBodiesAndWebAddressesAreWrittenSafely)
{
    // A bare & would end the body and start another field of the link, so it becomes %26, and the
    // line break becomes %0a. Spaces stay as they are.
    EXPECT_EQ(buildMailToAddress("crew@example.org", "Log", "Ships & crew\nall well", false),
              "mailto:crew@example.org?subject=Log&body=Ships %26 crew%0aall well");
    // With neither subject nor body, not even the question mark is added.
    EXPECT_EQ(buildMailToAddress("crew@example.org", "", "", false), "mailto:crew@example.org");
    // The last argument alone selects the notice: the body here has four characters and is
    // replaced all the same.
    EXPECT_EQ(buildMailToAddress("a@b.c", "S", "long", true),
              "mailto:a@b.c?subject=S&body=The message body was too big, so I had to use the copy and paste method.  "
              "Please hit ctrl-V to paste the message into the email.");
    struct Case
    {
        const char* address;
        bool opened;
        const char* full;
    };
    const Case cases[] = {
        {"www.example.org/news", true, "http://www.example.org/news"},
        {"https://example.org", true, "https://example.org"},
        {"HTTP://example.org", true, "HTTP://example.org"},
        {"mailto:crew@example.org", true, "mailto:crew@example.org"},
        {"file:///etc/passwd", false, ""},
        {"javascript:alert(1)", false, ""},
        {"example.org:8080/x", true, "http://example.org:8080/x"},
    };
    for (const Case& c : cases)
    {
        std::string full;
        EXPECT_EQ(buildWebAddress(c.address, full), c.opened) << c.address;
        if (c.opened)
        {
            EXPECT_EQ(full, c.full) << c.address;
        }
    }
}

// A page opened from a full-screen game: the screen is given up first; from a window it is not.
TEST_F(ClientFilesTest, AFullScreenGameGivesTheScreenUpBeforeAPageOpens)
{
    // Writes to the same journal as the renderer, which is what lets the test see that the screen
    // is given up before the page opens and not after.
    JournalPlatform platform;
    PlatformSystem* savedPlatform = g_platform;
    g_platform = &platform;
    ASSERT_TRUE(openWebPage("example.org"));
    renderer.fullScreen = true;
    ASSERT_TRUE(openWebPage("https://example.org/news"));
    g_platform = savedPlatform;
    EXPECT_EQ(notes, (std::vector<std::string>{"open http://example.org", "screen given up",
                                               "open https://example.org/news"}));
}
