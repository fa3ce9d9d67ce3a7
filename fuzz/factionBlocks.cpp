// The faction block and the NPC reputation block of a world file read from outside bytes: counts
// the bytes cannot hold fail the stream, factions the database lacks are dropped, and a faction
// block that was read is written, read and written again to the same bytes. Records reach only
// actors; nothing reads outside the bytes.
#include "core/BitStream.h"
#include "core/Database.h"
#include "core/Log.h"
#include "definitions/GameSettings.h"
#include "fuzz/FuzzLog.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
const char* const factionEntries = "FactionSystem\n{\n\tType Info\n\tMaxHateReputation 20\n}\n"
                            "Raiders\n{\n\tType Faction\n\tReputationWith Miners\n\tReputationMiners 10\n}\n"
                            "Miners\n{\n\tType Faction\n}\n";

struct FactionScene
{
    FactionScene()
    {
        setLogSink(quietLogSink);
        g_gameSettings = &settings;
        g_worldServices = &world;
        database.loadSubDatabaseText("factions.gdb", factionEntries, 0, DatabaseEntryType::None, -1);
        g_database = &database;
        game = std::make_unique<Game>();
        g_game = game.get();
    }

    GameSettings settings;
    WorldServices world;
    Database database;
    std::unique_ptr<Game> game;
};

bool sameFactionBytes(const BitStream& a, const BitStream& b)
{
    return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.data(), b.data(), static_cast<size_t>(a.size())) == 0);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FactionScene scene;
    if (size < 1)
        return 0;
    BitStream in;
    in.assignBytes(data + 1, size - 1);
    FactionSystem factions;
    if (data[0] % 2 == 1)
    {
        const bool read = factions.readNpcReputations(in);
        if (read == in.hasFailed())
            std::abort();
        return 0;
    }
    const bool read = factions.readSave(in);
    if (read == in.hasFailed())
        std::abort();
    if (factions.getFactionCount() != 2)
        std::abort();
    if (!read)
        return 0;
    BitStream first;
    factions.writeSave(first);
    first.rewind();
    FactionSystem again;
    if (!again.readSave(first))
        std::abort();
    BitStream second;
    again.writeSave(second);
    BitStream firstAgain;
    factions.writeSave(firstAgain);
    if (!sameFactionBytes(firstAgain, second))
        std::abort();
    return 0;
}
