// The client game when the server announces a new world: the mirrors go as between games, the
// camera starts afresh, the per-covenant message filters (which name the old world's covenants)
// are cleared while the player's other filters stay, and the menus make way for the game's.
#include "client/game/GameClient.h"

#include "tests/client/game/ClientGameFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace client_game_testing;

class CameraRenderer : public RecordingRenderer
{
public:
    void resetCamera() override { ++cameraResets; }
    int32_t cameraResets = 0;
};

class GameClientNewWorldTest : public ClientGameFixture
{
protected:
    GameClientNewWorldTest() { g_rendererServices = &cameraRenderer; }
    CameraRenderer cameraRenderer;
};

TEST_F(GameClientNewWorldTest, ANewWorldClearsTheCovenantFiltersAndResetsTheCamera)
{
    for (const char* name :
         {"ui_textImportantRace0", "ui_textImportantRace31", "ui_textIgnoreRace5", "ui_textIgnoreRace31"})
        setVar(name, "1");
    setVar("ui_textImportantFriends", "1");
    setVar("ui_textIgnoreEnemies", "1");
    setVar("ui_textIgnoreNormal", "0");
    addEntity(12);
    addEntity(GameClient::mirroredEntityCount + 3); // a local entity of the client's own

    game.resetForNewWorld();

    for (int32_t covenant = 0; covenant < 32; ++covenant)
    {
        EXPECT_EQ(vars.getString("ui_textImportantRace" + std::to_string(covenant)), "0") << covenant;
        EXPECT_EQ(vars.getString("ui_textIgnoreRace" + std::to_string(covenant)), "0") << covenant;
    }
    EXPECT_EQ(vars.getString("ui_textImportantFriends"), "1");
    EXPECT_EQ(vars.getString("ui_textIgnoreEnemies"), "1");
    EXPECT_EQ(vars.getString("ui_textIgnoreNormal"), "0");
    EXPECT_EQ(cameraRenderer.cameraResets, 1);
    EXPECT_EQ(ui.menusClosed, 1);
    EXPECT_EQ(game.getEntityClient(12), nullptr);
    EXPECT_NE(game.entities[GameClient::mirroredEntityCount + 3], nullptr);
}

// Between games (the session's own end) the camera and the filters are left as they are.
TEST_F(GameClientNewWorldTest, AResetBetweenGamesKeepsTheFiltersAndTheCamera)
{
    setVar("ui_textIgnoreRace7", "1");
    game.reset();
    EXPECT_EQ(vars.getString("ui_textIgnoreRace7"), "1");
    EXPECT_EQ(cameraRenderer.cameraResets, 0);
}
}
