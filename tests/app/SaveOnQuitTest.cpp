// The world of a running game is saved when the program quits, under the local player's name,
// and "start" for that loaded character resumes it. The old file stays as ".bak" until the new
// one is complete; a world without a local player is not saved. The character's map is saved
// beside it and read back with the character; a new game knows its home level (its area is
// mapped from the start).
#include "core/BitStream.h"
#include "core/FileSystem.h"
#include "core/UserVarSystem.h"
#include "net/ClientSystem.h"
#include "net/server/ServerClient.h"
#include "net/server/ServerSystem.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"
#include "ui/widgets/WorldMap.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The character the player picks in the front end. "start" drops the opening screen's mirror and
// makes the local player's from the character's files, under this name.
void pickCharacter(const std::string& characterName)
{
    g_userVarSystem->setString("PlayerName", characterName);
}

// The local client's Player on the server, as the join of this process's client makes it.
Player* joinLocally(const std::string& name)
{
    auto* player = new Player();
    player->maxHealth = 10;
    player->health = 10;
    EXPECT_GE(g_game->addEntity(player, 0, false), 0);
    auto* client = new ServerClient();
    client->name = name;
    client->player = player;
    client->address.family = NetFamilyLocal;
    g_serverSystem->addClient(client);
    return player;
}

std::vector<uint8_t> currentSave()
{
    BitStream stream;
    g_game->writeWorldSave(stream);
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

std::vector<uint8_t> saveOnQuitBytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The temporaries of a user file that its writers left: name.<process>-<count>.tmp.
std::vector<std::string> saveOnQuitTemporariesOf(const testing_support::AppHarness& app, const std::string& name)
{
    const std::filesystem::path path(app.userDir() + "/" + name);
    const std::string base = path.filename().string() + ".";
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error))
    {
        const std::string entryName = entry.path().filename().string();
        if (entryName.size() > base.size() + 4 && entryName.compare(0, base.size(), base) == 0 &&
            entryName.compare(entryName.size() - 4, 4, ".tmp") == 0)
            found.push_back(path.parent_path().filename().string() + "/" + entryName);
    }
    return found;
}

// Stands in a kill after the new file is written, before it replaces the old one.
bool stopBeforeReplace(SafeSaveStep step)
{
    return step == SafeSaveStep::Replace;
}

// Every warning and error of the run, but those the saves that were stopped must give.
void expectNoProblems(const testing_support::AppHarness& app, const std::vector<std::string>& expected = {})
{
    for (const std::string& line : app.problemLines())
        if (std::none_of(expected.begin(), expected.end(),
                         [&](const std::string& text) { return line.find(text) != std::string::npos; }))
            ADD_FAILURE() << line;
}

const char* const WorldFile = "chars/Ada.wld";
const char* const MapFile = "chars/Ada.map";
// The saved map of two levels of 64 x 64 tiles without gates or objects: version, world size id
// and two seeds; per level the flag, its index, the pixels, the jump gate (level, x, y) and the two
// counts; the closing flag.
constexpr size_t TwoLevelMapBytes = 4 * 4 + 2 * (4 + 4 + 64 * 64 * 4 + 3 * 4 + 4 + 4) + 4;

// A new game for Ada, played a few frames and quit: the world file it saved ("" when it failed),
// and its map file.
std::string saveNewWorld(std::string* map = nullptr)
{
    testing_support::AppHarness app;
    if (!app.start())
        return "";
    pickCharacter("Ada");
    // The world the player picks in the front end (the opening screen's world is the last one named).
    g_userVarSystem->setString("WorldName", "World");
    app.execute("start both 0 0");
    EXPECT_EQ(g_world->getName(), "World");
    EXPECT_TRUE(g_game->worldCreated);
    EXPECT_TRUE(g_worldMap->isLevelKnown(0)) << "the home level is mapped from the start";
    EXPECT_FLOAT_EQ(g_worldMap->exploredFraction(0, 32, 32, true), 1.0f);
    // A level seen on the way, which the resumed game can only know from the saved map.
    g_worldMap->getExploredLevel(1, true);
    joinLocally("Ada");
    app.runFrames(3);
    app.quit();
    EXPECT_TRUE(app.userFileExists(WorldFile));
    EXPECT_EQ(app.readUserFile(MapFile).size(), TwoLevelMapBytes);
    if (map)
        *map = app.readUserFile(MapFile);
    EXPECT_FALSE(app.userFileExists("chars/Ada.wld.bak")) << "dropped once the new file is in place";
    EXPECT_EQ(saveOnQuitTemporariesOf(app, "chars/Ada.wld"), std::vector<std::string>());
    expectNoProblems(app);
    return app.userFileExists(WorldFile) ? app.readUserFile(WorldFile) : "";
}
}

TEST(SaveOnQuitTest, ANewGameIsSavedOnQuitAndResumedForTheLoadedCharacter)
{
    std::string map;
    const std::string saved = saveNewWorld(&map);
    ASSERT_GE(saved.size(), 4u);
    EXPECT_EQ(static_cast<uint8_t>(saved[0]), 150) << "the version opens the file";

    testing_support::AppHarness app;
    app.writeUserFile(WorldFile, saved);
    app.writeUserFile(MapFile, map);
    ASSERT_TRUE(app.start());
    pickCharacter("Ada");
    app.execute("start both 1 0");
    ASSERT_TRUE(g_game->worldCreated) << "the saved world is resumed";
    EXPECT_TRUE(g_game->worldRunning);
    EXPECT_TRUE(g_worldMap->isLevelKnown(1)) << "the character's map is read back";
    // The same world: its version, name, difficulty and both seeds open the file.
    constexpr size_t IdentityBytes = 4 + 6 + 4 + 4 + 4;
    const std::vector<uint8_t> resumed = currentSave();
    const std::vector<uint8_t> original = saveOnQuitBytesOf(saved);
    ASSERT_GE(resumed.size(), IdentityBytes);
    EXPECT_TRUE(std::equal(resumed.begin(), resumed.begin() + IdentityBytes, original.begin()));

    // Killed before the new file replaces the old: the old one is still there, as the backup.
    joinLocally("Ada");
    const std::vector<uint8_t> atQuit = currentSave();
    app.execute("quit");
    g_fileSystem->setSaveInterruption(&stopBeforeReplace);
    app.quit();
    EXPECT_FALSE(app.userFileExists(WorldFile));
    ASSERT_TRUE(app.userFileExists("chars/Ada.wld.bak"));
    EXPECT_TRUE(app.readUserFile("chars/Ada.wld.bak") == saved);
    const std::vector<std::string> temporaries = saveOnQuitTemporariesOf(app, "chars/Ada.wld");
    ASSERT_EQ(temporaries.size(), 1u);
    EXPECT_TRUE(saveOnQuitBytesOf(app.readUserFile(temporaries[0])) == atQuit) << "the new file was complete";
    // The map and the covenant's files, saved first, were stopped as well.
    expectNoProblems(app, {"Failed to save the world chars/Ada.wld", "chars/Ada.map not saved correctly",
                           "chars/global.cov not saved correctly", "chars/Ada.his not saved correctly",
                           "Could not save the global statistics chars/global.sts"});
}

// A save cut between its renames leaves the world as chars/Ada.wld.bak: the next start resumes it
// from there and says so.
TEST(SaveOnQuitTest, AWorldLeftAsItsBackupIsResumedWithALogLine)
{
    const std::string saved = saveNewWorld();
    ASSERT_FALSE(saved.empty());
    testing_support::AppHarness app;
    app.writeUserFile("chars/Ada.wld.bak", saved);
    ASSERT_TRUE(app.start());
    pickCharacter("Ada");
    app.execute("start both 1 0");
    EXPECT_TRUE(g_game->worldCreated) << "the saved world is resumed";
    const std::vector<std::string> problems = app.problemLines();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("chars/Ada.wld was missing: read chars/Ada.wld.bak instead\n"), std::string::npos)
        << problems[0];
    app.quit();
}

TEST(SaveOnQuitTest, AWorldWithoutALocalPlayerIsNotSaved)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    pickCharacter("Ada");
    app.execute("start both 0 0");
    ASSERT_TRUE(g_game->worldCreated);
    app.quit();
    EXPECT_FALSE(app.userFileExists(WorldFile));
    EXPECT_EQ(saveOnQuitTemporariesOf(app, "chars/Ada.wld"), std::vector<std::string>());
    expectNoProblems(app);
}

// "disconnect" saves the world before the server's sessions end: ending them ends the Game, which
// would leave nothing to save.
TEST(SaveOnQuitTest, DisconnectSavesTheWorldBeforeEndingTheSessions)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    pickCharacter("Ada");
    g_userVarSystem->setString("WorldName", "World");
    app.execute("start both 0 0");
    ASSERT_TRUE(g_game->worldCreated);
    joinLocally("Ada");
    app.runFrames(2);
    app.execute("disconnect");
    EXPECT_TRUE(app.userFileExists(WorldFile));
    app.quit();
    expectNoProblems(app);
}
