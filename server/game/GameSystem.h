// A GameSystem is a rules system that the Game tells about kills: the faction reputations and the
// kill statistics. Each adds itself to the Game's kill-listener list while it exists, and the Game
// calls the listeners in list order. Owned by the game rules' set-up; main thread only.
#pragma once

#include <vector>

class Entity;

class GameSystem
{
public:
    GameSystem();
    virtual ~GameSystem();
    GameSystem(const GameSystem&) = delete;
    GameSystem& operator=(const GameSystem&) = delete;

    // Something was killed; flag is false for kills the combat system reports.
    virtual void onKill(Entity* /*killer*/, Entity* /*victim*/, bool /*flag*/) {}
};

// The kill listeners in the order they were made; exists between the game rules' set-up and
// shutdown (null otherwise, and listeners made then are not listed).
extern std::vector<GameSystem*>* g_killListeners;
