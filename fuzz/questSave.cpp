// A master quest's save record read from outside bytes, at any save version the game reads, on
// the bundled database: victim counts and quest-entity lists the bytes cannot hold fail the
// record, names that name nothing leave the quest empty, and nothing reads outside the bytes. An
// input opening with byte 0 after its version byte is a record of its own; any other input
// patches (4-byte offset, byte) the record of one of the bundled world's quests, cut short at the
// last patch when that byte is odd.
#include "bench/server/game/BundledGameStart.h"
#include "core/BitStream.h"
#include "fuzz/FuzzPatches.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
std::vector<std::vector<uint8_t>> makeReferenceRecords()
{
    bench_support::bundledGameStart();
    g_randomSystem->setState(0, 20240611u);
    g_game->reset();
    g_game->createWorld(5, 3, 1, 0, 0, "World");
    std::vector<std::vector<uint8_t>> records;
    for (int32_t id = 0; id < g_game->getQuestListSize(); ++id)
        if (const Quest* quest = g_game->getQuest(id))
        {
            BitStream stream;
            quest->writeSave(stream);
            records.emplace_back(stream.data(), stream.data() + stream.size());
        }
    if (records.empty())
        records.emplace_back(1, uint8_t{0});
    return records;
}

std::vector<uint8_t> recordOf(const std::vector<std::vector<uint8_t>>& references, const uint8_t* data, size_t size)
{
    if (data[1] == 0)
        return std::vector<uint8_t>(data + 2, data + size);
    return fuzz_support::patchedCopy(references[data[1] % references.size()], data + 2, size - 2, data[1]);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<std::vector<uint8_t>> references = makeReferenceRecords();
    if (size < 2)
        return 0;
    const int32_t version = 100 + data[0] % (Game::WorldSaveVersion - 99);
    const std::vector<uint8_t> record = recordOf(references, data, size);
    BitStream stream;
    stream.assignBytes(record.data(), record.size());
    Quest quest;
    if (quest.readSave(stream, version))
    {
        // A record that was read is whole: it writes again.
        BitStream again;
        quest.writeSave(again);
    }
    quest.cleanUp();
    return 0;
}
