// The client game's voice and music: a spoken text is voiced by its translation key from
// "DialogSoundSystem" on the speaker's voice key, the last voice stopped first; the music follows
// the menus, the theme, the server's override and the level, cross-fading on a change of track,
// keeping a track whose name differs only in case, and fading out when nothing is wanted; the
// service modes and the powerup command.
#include "client/game/GameClient.h"

#include "core/Database.h"
#include "core/ResourceSystem.h"
#include "tests/client/game/ClientGameFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace client_game_testing;

const char* const servicesEntries = R"(
DialogSoundSystem
{
	Type			Info
	Greeting		"Sounds/greeting.ogg"
	Hello			"Sounds/hello.ogg"
	Plain			"Sounds/plain.ogg"
}
MusicBattle
{
	Type			Music
	Music			"Music/battle.ogg"
}
)";

// Sound and music calls as text: "voice <file> <owner>", "stop <owner>", "play <file> <volume>",
// "keep <volume>", "fadeOut".
class AmbienceRecorder : public SoundServices
{
public:
    bool isSoundOn() const override { return on; }
    void playOwnedSound(const ResourceHandle& sound, int32_t owner, int32_t key, bool, const WorldPosition3D&) override
    {
        EXPECT_EQ(key, GameClient::VoiceKey);
        calls.push_back("voice " + sound.getName() + " " + std::to_string(owner));
    }
    void stopOwnedSound(int32_t key, int32_t owner) override
    {
        EXPECT_EQ(key, GameClient::VoiceKey);
        calls.push_back("stop " + std::to_string(owner));
    }
    float getMusicVolumeSetting() const override { return musicVolume; }
    void playMusic(const ResourceHandle& music, float fade, float volume) override
    {
        EXPECT_FLOAT_EQ(fade, 2.0f);
        calls.push_back("play " + music.getName() + " " + std::to_string(volume).substr(0, 4));
    }
    void fadeMusicTo(float fade, float volume) override
    {
        EXPECT_FLOAT_EQ(fade, 2.0f);
        calls.push_back("keep " + std::to_string(volume).substr(0, 4));
    }
    void fadeOutMusic(float fade) override
    {
        EXPECT_FLOAT_EQ(fade, 2.0f);
        calls.push_back("fadeOut");
    }
    std::vector<std::string> calls;
    bool on = true;
    float musicVolume = 1.0f;
};

class MenuMusic : public RecordingUI
{
public:
    std::string getShownMenuMusic() const override { return music; }
    std::string music;
};

// The real voice rather than the fixture's recorder.
class SpeakingGame : public TestGame
{
public:
    void speakText(const std::string& text) override { GameClient::speakText(text); }
};

class GameClientServicesTest : public ClientGameFixture
{
protected:
    GameClientServicesTest() : savedDatabase(g_database), savedResources(g_resourceSystem)
    {
        g_database = &database;
        EXPECT_TRUE(database.loadSubDatabaseText("services.gdb", servicesEntries, -1, DatabaseEntryType::None, -1));
        resources = std::make_unique<ResourceSystem>();
        g_resourceSystem = resources.get();
        // Tracks load without files; a ".wav" track is missing with nothing standing in.
        resources->registerExtension(
            [](const std::string&, const char*, int32_t, int32_t) { return std::make_unique<Resource>(); }, nullptr,
            "ogg", MemoryGeneral, false, "", false);
        resources->registerExtension(nullptr, nullptr, "wav", MemoryGeneral, true, "", false);
        g_soundServices = &ambience;
        g_uiServices = &menus;
        g_gameClient = &speaking;
        speaking.musicFadeTime = 2.0f;
        speaking.themeMusicName = "Music/theme.ogg";
    }
    ~GameClientServicesTest() override
    {
        speaking.currentMusic.release();
        resources.reset();
        g_resourceSystem = savedResources;
        g_database = savedDatabase;
    }

    Database* savedDatabase;
    ResourceSystem* savedResources;
    Database database;
    std::unique_ptr<ResourceSystem> resources;
    AmbienceRecorder ambience;
    MenuMusic menus;
    SpeakingGame speaking;

    // One frame: the loader gets what was requested so far, then the music is chosen.
    void frame()
    {
        while (resources->loadNext())
        {
        }
        speaking.updateMusic();
    }
};

TEST_F(GameClientServicesTest, ATextIsVoicedByItsKeyOnTheSpeakersVoiceKey)
{
    struct Case
    {
        const char* text;
        const char* file; // "" when nothing is voiced
    };
    const Case cases[] = {
        {"$$Greeting~Vel~3~$$", "Sounds/greeting.ogg"}, // a token with parameters: its key
        {"$$Hello$$", "Sounds/hello.ogg"},                // a token without: its key
        {"Plain", "Sounds/plain.ogg"},                    // no token: the whole text
        {"$$Unknown$$", ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        ambience.calls.clear();
        speaking.npcChatSoundOwner = -1;
        speaking.speakText(c.text);
        const std::vector<std::string> expected =
            *c.file ? std::vector<std::string>{std::string("voice ") + c.file + " 7"} : std::vector<std::string>{};
        EXPECT_EQ(ambience.calls, expected) << c.text;
        EXPECT_EQ(speaking.npcChatSoundOwner, *c.file ? PlayerEntity : -1) << c.text;
    }
}

TEST_F(GameClientServicesTest, TheTargetSpeaksAndANewVoiceStopsTheLastOne)
{
    EntityClient* npc = addEntity(31);
    player.target = npc;
    speaking.speakText("$$Hello$$");
    speaking.speakText("$$Greeting$$");
    ASSERT_TRUE(commands.executeLocal("stopNpcChatSound", true));
    EXPECT_EQ(ambience.calls, (std::vector<std::string>{"voice Sounds/hello.ogg 31", "stop 31",
                                                        "voice Sounds/greeting.ogg 31", "stop 31"}));
    EXPECT_EQ(speaking.npcChatSoundOwner, -1);
    ambience.calls.clear();
    ASSERT_TRUE(commands.executeLocal("stopNpcChatSound", true));
    EXPECT_TRUE(ambience.calls.empty()) << "no voice to stop";
}

// A new track starts in the frame after its load settled (the first frame only requests it).
TEST_F(GameClientServicesTest, TheMusicFollowsMenusThemeOverrideAndFadesOut)
{
    client.inGame = false;
    frame();
    frame();
    frame();
    menus.music = "Music/Menu.ogg";
    frame();
    menus.music = "music/menu.OGG"; // the same track in another case: it plays on
    frame();
    frame();
    menus.music.clear();
    client.inGame = true;
    speaking.setMusicOverride(database.findEntry("MusicBattle")->id(), 0.5f);
    frame();
    frame();
    speaking.setMusicOverride(987654, 0.8f); // no such entry: no override, and no level music here
    frame();
    frame();
    EXPECT_EQ(ambience.calls, (std::vector<std::string>{"play Music/theme.ogg 1.00", "keep 1.00",
                                                        "play Music/Menu.ogg 1.00", "keep 1.00",
                                                        "play Music/battle.ogg 0.50", "fadeOut"}));
    EXPECT_TRUE(speaking.musicOverrideName.empty());
}

// The frame never waits for a track: it stays silent while the load is queued, starts once it
// settled with the volume wanted by then, and never starts when it failed or was left.
TEST_F(GameClientServicesTest, ATrackStartsOnlyOnceItsLoadSettled)
{
    client.inGame = false;
    speaking.updateMusic();
    speaking.updateMusic();
    EXPECT_TRUE(ambience.calls.empty()) << "still queued: nothing plays and nothing waits";
    EXPECT_TRUE(speaking.musicStartPending);
    frame();
    EXPECT_EQ(ambience.calls, (std::vector<std::string>{"play Music/theme.ogg 1.00"}));

    ambience.calls.clear();
    menus.music = "Music/missing.wav";
    frame();
    frame();
    frame();
    EXPECT_EQ(ambience.calls, (std::vector<std::string>{"keep 1.00"}))
        << "a track that failed to load never plays (the one before keeps playing)";
    EXPECT_FALSE(speaking.musicStartPending);
    ambience.calls.clear();

    menus.music = "Music/later.ogg";
    speaking.updateMusic();
    menus.music.clear();
    ambience.musicVolume = 0.0f;
    frame();
    frame();
    EXPECT_EQ(ambience.calls, (std::vector<std::string>{"fadeOut"})) << "left before it settled: never started";
}

TEST_F(GameClientServicesTest, WithTheMusicVolumeAtZeroTheTrackFadesOutAndWithoutSoundNothingRuns)
{
    client.inGame = false;
    frame();
    frame();
    ambience.musicVolume = 0.0f;
    frame();
    frame();
    ambience.on = false;
    ambience.musicVolume = 1.0f;
    frame();
    EXPECT_EQ(ambience.calls, (std::vector<std::string>{"play Music/theme.ogg 1.00", "fadeOut"}));
}

TEST_F(GameClientServicesTest, AServiceModeOnEndsTheDragAndTheResetClearsThemAll)
{
    ASSERT_TRUE(commands.executeLocal("RepairItemMode 1", true));
    ASSERT_TRUE(commands.executeLocal("GamblingMode 1", true));
    EXPECT_TRUE(speaking.isItemMode(ItemMode::Repair));
    ASSERT_TRUE(commands.executeLocal("RepairItemMode 0", true));
    EXPECT_FALSE(speaking.isItemMode(ItemMode::Repair));
    EXPECT_TRUE(speaking.isItemMode(ItemMode::Gambling));
    speaking.reset();
    EXPECT_FALSE(speaking.isItemMode(ItemMode::Gambling));
    EXPECT_TRUE(commands.executeLocal("useCurrentPowerup", true)) << "nothing to use: nothing happens";
}
}

namespace
{
TEST_F(GameClientServicesTest, ALevelWithoutOfferedQuestsSaysSo)
{
    EXPECT_FALSE(speaking.hasQuestInLevel(3));
    EXPECT_EQ(speaking.getQuestsInLevelText(3, "  "), "  $$NoQuestsAvailableInLevel$$");
    client.localPlayer = nullptr;
    EXPECT_EQ(speaking.getQuestsInLevelText(3, "  "), "") << "no local player";
    client.localPlayer = &player;
}
}
