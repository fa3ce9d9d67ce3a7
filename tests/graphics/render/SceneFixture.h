// The renderer's scene over the model files: a client whose local player the test places (its
// entity, the view position and whether a game runs), so that the camera and the scene passes
// find a view; the renderer set up with its GL calls recorded.
#pragma once

#include "client/game/GameClient.h"
#include "model/EntityBase.h"
#include "net/ClientSystem.h"
#include "tests/graphics/model/ModelFixture.h"

template <class Graphics = testing_support::NeutralGraphicsSystem>
class SceneFixture : public BasicModelFixture<Graphics>
{
protected:
    // The client as far as the renderer asks: the local player's entity and where the game is
    // seen from, both only while the test says a game is shown.
    class ViewClient : public ClientSystem
    {
    public:
        EntityBase* getLocalPlayerEntity() override { return hasPlayer ? &player : nullptr; }
        WorldPosition getViewPosition() const override { return hasPlayer ? player.position : WorldPosition{}; }
        bool hasPlayer = false;
        EntityBase player;
    };

    SceneFixture() : previousClient(g_clientSystem), previousGame(g_gameClient)
    {
        g_clientSystem = &client;
        g_gameClient = &game;
        this->startRenderer();
        this->graphics->setViewport(0.0f, 0.0f, 640.0f, 480.0f, true);
        this->recorder.clear();
    }
    ~SceneFixture() override
    {
        g_clientSystem = previousClient;
        g_gameClient = previousGame;
    }

    // The local player in zone 0 at (x, y), a game running.
    void placePlayer(float x, float y)
    {
        client.hasPlayer = true;
        client.player.position = {0, x, y, true};
        game.gameRunning = true;
    }

    ViewClient client;
    GameClient game;

private:
    ClientSystem* previousClient;
    GameClient* previousGame;
};
