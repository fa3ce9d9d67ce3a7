// An actor's record of a world file read from outside bytes, at any save version the game reads:
// counts the bytes cannot hold fail the stream, names of personalities, hulls and effects that
// name nothing are passed over, and nothing reads outside the bytes.
#include "core/BitStream.h"
#include "fuzz/FuzzGameScene.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzGameScene scene("Ward\n{\n\tType StatusEffect\n\tSave 1\n}\n");
    if (size < 1)
        return 0;
    const int32_t version = 100 + data[0] % (Game::WorldSaveVersion - 99);
    BitStream stream;
    stream.assignBytes(data + 1, size - 1);
    Actor actor;
    actor.readSave(version, stream);
    return 0;
}
