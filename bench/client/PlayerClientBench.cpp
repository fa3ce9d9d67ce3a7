// The local player's two hot paths: its own block of every server message, read and applied, and
// the character file built for a save, each timed beside its baseline in the same run.
// - Reading: the baseline is a plain loop reading as many 32-bit values from the same stream form as
//   the block holds (every value of the block but its two strings), the least any reader of the
//   block does.
// - Saving: a character whose 37 inventory groups are full of bundled items; the baseline writes
//   the very bytes of the file as plain words (checked to give the same bytes).
#include "bench/client/FullHold.h"
#include "bench/core/PairedTiming.h"
#include "bench/model/BundledDatabase.h"
#include "client/objects/CharacterFile.h"
#include "client/objects/ItemClient.h"
#include "client/objects/PlayerClient.h"
#include "core/BitStream.h"
#include "model/PlayerServerRecord.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace
{
// A block as the server writes it for a character with a sheet, skills, fun stats, followers and
// levels; the inventory empty and the quest slots free, as on most messages of a quiet moment.
std::vector<uint8_t> playerBlock(bool bitPacked, int32_t& values)
{
    InventoryClient items;
    std::array<QuestClient, PlayerServerRecord::QuestSlots> quests;
    KnownGateTable gates;
    PlayerServerRecord record;
    record.entityNumber = 12;
    record.name = "Vel";
    for (size_t i = 0; i < record.sheet.size(); ++i)
        record.sheet[i] = static_cast<int32_t>(i * 7);
    for (size_t i = 0; i < record.skills.size(); ++i)
        record.skills[i] = static_cast<int32_t>(i % 5);
    for (size_t i = 0; i < record.funStats.size(); ++i)
        record.funStats[i] = static_cast<int32_t>(i * 13);
    record.party = {40, 41};
    record.discoveredLevels.assign(40, true);
    record.playerFlags.assign(83, false);
    record.inventory = &items;
    for (size_t slot = 0; slot < quests.size(); ++slot)
        record.quests[slot] = &quests[slot];
    record.knownGates = &gates;
    // The count of values: what the word form holds beside the two strings ("" and "Vel").
    BitStream words;
    record.write(words);
    values = (words.size() - 1 - 4) / 4;
    BitStream out;
    out.setBitPacked(bitPacked);
    record.write(out);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

void ReadPlayerBlock(benchmark::State& state)
{
    bench_support::bundledDatabase();
    const bool bitPacked = state.range(0) != 0;
    int32_t values = 0;
    const std::vector<uint8_t> block = playerBlock(bitPacked, values);
    BitStream plainBytes;
    plainBytes.setBitPacked(bitPacked);
    for (int32_t i = 0; i < values; ++i)
        plainBytes.writeInt(32, i * 7);
    const std::vector<uint8_t> plain(plainBytes.data(), plainBytes.data() + plainBytes.size());

    PlayerClient player;
    player.fake = true; // nothing to guard, nothing to record
    BitStream stream;
    BitStream baseline;
    int64_t sum = 0;
    bench::runPaired(
        state,
        [&] {
            stream.assignBytes(block.data(), block.size());
            stream.setBitPacked(bitPacked);
            if (!player.readPlayerData(stream))
                throw std::runtime_error("the block did not read");
            benchmark::DoNotOptimize(player.stats);
        },
        [&] {
            baseline.assignBytes(plain.data(), plain.size());
            baseline.setBitPacked(bitPacked);
            for (int32_t i = 0; i < values; ++i)
                sum += baseline.readInt(32);
            benchmark::DoNotOptimize(sum);
        },
        8);
    state.counters["values"] = values;
}
BENCHMARK(ReadPlayerBlock)->ArgName("bitPacked")->Arg(0)->Arg(1);

// A character carrying a full hold: every one of the 37 groups sized and filled.
void fillCharacter(PlayerClient& player)
{
    player.setName("Vel");
    player.entityNumber = 1;
    for (int32_t stat = 0; stat < CharacterStat::Num; ++stat)
        player.stats.set(stat, stat);
    bench_support::fillHold(player);
    player.wayPoints.assign(10, PlayerClient::WayPoint{WorldPosition{1, 2.0f, 3.0f, true}, "Dock", 1, -1});
}

void SaveFullCharacter(benchmark::State& state)
{
    PlayerClient player;
    fillCharacter(player);
    BitStream reference;
    CharacterFile::write(reference, player, nullptr);
    const std::vector<uint8_t> bytes(reference.data(), reference.data() + reference.size());
    const size_t words = bytes.size() / 4;

    const auto plainWrite = [&](BitStream& out) {
        out.reset();
        for (size_t i = 0; i < words; ++i)
        {
            uint32_t word = 0;
            std::memcpy(&word, bytes.data() + 4 * i, 4);
            out.writeUInt(32, word);
        }
        for (size_t i = 4 * words; i < bytes.size(); ++i)
            out.writeChar(static_cast<int8_t>(bytes[i]));
    };
    BitStream check;
    plainWrite(check);
    if (check.size() != reference.size() || std::memcmp(check.data(), reference.data(), bytes.size()) != 0)
        throw std::runtime_error("the baseline writes other bytes");

    BitStream ours;
    BitStream baseline;
    bench::runPaired(
        state,
        [&] {
            ours.reset();
            CharacterFile::write(ours, player, nullptr);
            benchmark::DoNotOptimize(ours.data());
        },
        [&] {
            plainWrite(baseline);
            benchmark::DoNotOptimize(baseline.data());
        });
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(SaveFullCharacter);
}
