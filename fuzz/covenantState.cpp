// Reads arbitrary bytes as a computer covenant's block of the world save, of a save version taken
// from the first byte (100 to 150), as the world loader does. A block is read whole or refused with
// the stream failed; a block that was read writes one that reads back and writes the same bytes.
#include "core/BitStream.h"
#include "core/Database.h"
#include "core/Log.h"
#include "definitions/GameSettings.h"
#include "fuzz/FuzzLog.h"
#include "server/covenants/ActorCovenant.h"
#include "server/game/Game.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
const char* const covenantEntries = "Korr\n{\n\tType Covenant\n\tName Korr\n}\n"
                                "Vash\n{\n\tType Covenant\n\tName Vash\n}\n";

struct CovenantScene
{
    CovenantScene()
    {
        setLogSink(quietLogSink);
        settings.maxRecruits = 3;
        g_gameSettings = &settings;
        database.loadSubDatabaseText("covenants.gdb", covenantEntries, 0, DatabaseEntryType::None, -1);
        g_database = &database;
        settings.buildCovenantDefinitionRegistry();
        game = std::make_unique<Game>();
        g_game = game.get();
    }

    GameSettings settings;
    Database database;
    std::unique_ptr<Game> game;
};

bool sameCovenantBytes(BitStream& a, BitStream& b)
{
    return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.data(), b.data(), static_cast<size_t>(a.size())) == 0);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CovenantScene scene;
    if (size < 1)
        return 0;
    const int32_t version = 100 + data[0] % 51;
    BitStream in;
    in.assignBytes(data + 1, size - 1);
    ActorCovenant covenant;
    const bool read = covenant.readState(in, version);
    if (read == in.hasFailed())
        std::abort();
    if (!read)
        return 0;
    BitStream first;
    covenant.writeState(first);
    first.rewind();
    ActorCovenant again;
    if (!again.readState(first, ActorCovenant::SaveVersion))
        std::abort();
    BitStream second;
    again.writeState(second);
    BitStream firstAgain;
    covenant.writeState(firstAgain);
    if (!sameCovenantBytes(firstAgain, second))
        std::abort();
    return 0;
}
