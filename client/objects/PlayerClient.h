// The client's mirror of the local player as the application spine sees it. Owned by the client
// system while a game runs; main thread only.
#pragma once

class PlayerClient
{
public:
    PlayerClient() = default;
    virtual ~PlayerClient() = default;

    // The character was loaded from a file rather than made in the front end.
    virtual bool isLoadedCharacter() const { return loadedCharacter; }

protected:
    bool loadedCharacter = false; // came from a character file
};
