// An actor's record of a world file read from outside bytes, at any save version the game reads:
// counts the bytes cannot hold fail the stream, names of personalities, hulls and effects that
// name nothing are passed over, and nothing reads outside the bytes.
#include "core/BitStream.h"
#include "core/Database.h"
#include "core/EventSystem.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <cstdint>
#include <memory>

namespace
{
void quietSink(int, const char*)
{
}

class OneLevel : public WorldServices
{
public:
    int32_t getLevelCount() const override { return 1; }
};

struct Scene
{
    Scene() : random(1u)
    {
        setLogSink(&quietSink);
        g_gameSettings = &settings;
        g_worldServices = &world;
        g_randomSystem = &random;
        g_eventSystem = &events;
        database.loadSubDatabaseText("effects.gdb", "Ward\n{\n\tType StatusEffect\n\tSave 1\n}\n", 0,
                                     DatabaseEntryType::None, -1);
        g_database = &database;
        game = std::make_unique<Game>();
        g_game = game.get();
    }

    GameSettings settings;
    OneLevel world;
    RandomSystem random;
    EventSystem events;
    Database database;
    std::unique_ptr<Game> game;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scene scene;
    if (size < 1)
        return 0;
    const int32_t version = 100 + data[0] % (Game::WorldSaveVersion - 99);
    BitStream stream;
    stream.assignBytes(data + 1, size - 1);
    Actor actor;
    actor.readSave(version, stream);
    return 0;
}
