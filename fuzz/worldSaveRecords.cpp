// The Game's records in a world file, read from outside bytes as the world loader does: level
// records one after another, then the world-modifier record. A record is read whole or the stream
// fails; the block sets keep the level geometry, every respawn lies on a level of the world, every
// modifier names an entry and a level of the world, and nothing reads outside the bytes.
#include "core/BitStream.h"
#include "core/Database.h"
#include "core/Log.h"
#include "core/SmallHelpers.h"
#include "definitions/GameSettings.h"
#include "fuzz/FuzzLog.h"
#include "server/game/Game.h"
#include "server/objects/WorldModifier.h"
#include "world/WorldServices.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// Four levels, 4 x 4 blocks each.
class FourLevels : public WorldServices
{
public:
    int32_t getLevelCount() const override { return 4; }
};

const char* const modifiers = "ModA\n{\n\tType WorldModifier\n\tModifiedNumberMultMoney 1\n}\n"
                              "ModB\n{\n\tType WorldModifier\n\tFoodPriceMult 2\n}\n";

struct WorldSaveScene
{
    WorldSaveScene()
    {
        setLogSink(quietLogSink);
        settings.blocksAcross = 4;
        settings.blocksDown = 4;
        g_gameSettings = &settings;
        g_worldServices = &world;
        database.loadSubDatabaseText("modifiers.gdb", modifiers, 0, DatabaseEntryType::None, -1);
        g_database = &database;
        game = std::make_unique<Game>();
        g_game = game.get();
    }

    GameSettings settings;
    FourLevels world;
    Database database;
    std::unique_ptr<Game> game;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static WorldSaveScene scene;
    BitStream stream;
    stream.assignBytes(data, size);
    for (int step = 0; step < 4 && !stream.hasFailed(); ++step)
    {
        LevelRecord record;
        const bool read = scene.game->readLevelRecord(record, stream);
        if (read == stream.hasFailed() || record.populated.size() != 16 || record.everPopulated.size() != 16 ||
            record.protectedBlocks.size() != 16)
            std::abort();
        for (const RespawnRecord& respawn : record.respawns)
            if (respawn.position.zone < 0 || respawn.position.zone >= 4)
                std::abort();
    }
    std::vector<WorldModifier*> list;
    const bool read = WorldModifier::read(list, stream, size > 0 ? 100 + data[0] : 150);
    if (read == stream.hasFailed())
        std::abort();
    for (const WorldModifier* modifier : list)
        if (!modifier->getEntry() || modifier->level < -1 || modifier->level >= 4)
            std::abort();
    deleteAllPointers(list);
    return 0;
}
