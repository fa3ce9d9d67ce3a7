// The client's covenant mirrors: reading the covenant records of a world state with 32 covenants
// (every pair related, treaties and routes set, traits, offered quests and known treaties)
// against a plain loop that reads the same values from the same stream into a flat array (the
// goal: "ratio" at most 1.3); and the covenant history kept for the charts, one record a game
// minute for 32 covenants: its memory after 1, 10 and 30 game days ("history_bytes") and the
// time to write it ("Time"; the goal: 10 days cost at most 11 x 1 day).
#include "bench/core/PairedTiming.h"
#include "client/game/GameClient.h"
#include "client/objects/CovenantClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/BitStream.h"
#include "core/TimeSpan.h"
#include "definitions/InfluenceTally.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
constexpr int32_t Covenants = CovenantBase::MaxCovenants;
// Taken from the mirror's class, so that writer, plain loop and mirror agree on the number of
// places; a different count would shift everything read after them.
constexpr int32_t OfferedItems = CovenantClient::OfferedItemPlaces;
constexpr int32_t KnownTreaties = 6;

void writeSpan(BitStream& out, int32_t day)
{
    // Only the day varies: day 5 becomes day 5, 3 hours, 15 minutes and half a second.
    TimeSpan(day, 3, 15, 0.5f).write(out);
}

// One covenant's record in the layout of the server's covenant writer (word mode, no baseline),
// which the covenant mirror's round-trip test holds the reader to.
void writeRecord(BitStream& out, int32_t index)
{
    // The order and widths from here to the end of the function are mirrored line by line in
    // readPlain; a field added or moved in one has to be added or moved in the other. The
    // covenant's index is not written as a field of its own, so a reader knows a record only by
    // its place in the stream.
    out.writeInt(32, -1); // no definition: the record is read without the settings
    out.writeString("Covenant " + std::to_string(index));
    out.writeInt(32, index % 4);
    out.writeFloat(10.0f + static_cast<float>(index));
    out.writeFloat(20.0f);
    out.writeBool(false);
    out.writeInt(32, -1);
    // Amounts tell covenant and source apart: covenant 3, source 2 gets 302.
    for (int32_t source = 0; source < InfluenceTally::SourceCount; ++source)
        out.writeInt(32, 100 * index + source);
    for (int32_t stat = 0; stat < 6; ++stat)
        out.writeInt(32, index + stat);
    out.writeInt(32, 1 + index % 5);
    out.writeInt(32, 400);
    out.writeInt(32, 500);
    // The count goes ahead of the entries, because the reader sizes its list from it.
    out.writeInt(32, Covenants);
    for (int32_t other = 0; other < Covenants; ++other)
    {
        // Stays within 0 to 99: covenant 5 towards covenant 4 gets (35 + 12) % 100 = 47.
        out.writeFloat(static_cast<float>((index * 7 + other * 3) % 100));
        // The treaty is 3 where the two indices add up to a multiple of 7, such as 3 and 4, and 1
        // elsewhere. The route below is 1 where their product leaves 1 on division by 6, such as 5
        // and 5 (25), and 0 elsewhere.
        out.writeInt(32, (index + other) % 7 == 0 ? 3 : 1);
        out.writeInt(32, (index * other) % 6 == 1 ? 1 : 0);
        writeSpan(out, other);
    }
    out.writeInt(32, index % 9);
    out.writeIntList({0, 1, 2});
    out.writeInt(32, 1000 + index);
    out.writeBool(index % 3 == 0);
    out.writeInt(32, -1);
    out.writeIntList({index, index + 1});
    out.writeInt(32, 3);
    out.writeInt(32, 2);
    for (int32_t place = 0; place < OfferedItems; ++place)
        out.writeInt(32, -1);
    out.writeInt(32, KnownTreaties);
    for (int32_t i = 0; i < KnownTreaties; ++i)
    {
        out.writeInt(32, i);
        // Links neighbours: 0 with 1, 1 with 2, up to 5 with 6. The remainder keeps the index
        // valid should KnownTreaties ever reach the number of covenants.
        out.writeInt(32, (i + 1) % Covenants);
        out.writeInt(32, 2);
        writeSpan(out, i);
        out.writeBool(true);
        out.writeBool(false);
    }
}

// What a covenant record holds, as the plain loop keeps it.
struct PlainRelation
{
    float relation;
    int32_t treaty;
    int32_t route;
    TimeSpan start;
};
struct PlainTreaty
{
    int32_t first, second, kind;
    TimeSpan end;
    bool active, flag;
};
// Fields stand in stream order. The objects are reused from one pass to the next, so after the
// first read the relation and treaty lists already have their size and resizing them allocates
// nothing.
struct PlainCovenant
{
    int32_t definition;
    std::string name;
    int32_t zone;
    float x, y;
    bool destroyed;
    int32_t destroyer;
    std::array<int32_t, InfluenceTally::SourceCount> influence;
    std::array<int32_t, 6> stats;
    int32_t level, lifestoneHealth, lifestoneMaxHealth;
    std::vector<PlainRelation> relations;
    int32_t questProgress;
    std::vector<int32_t> traits;
    int32_t money;
    bool raided;
    int32_t raidTarget;
    std::vector<int32_t> quests;
    int32_t planets, ships;
    std::array<int32_t, OfferedItems> offered;
    std::vector<PlainTreaty> treaties;
};

TimeSpan readSpan(BitStream& in)
{
    TimeSpan span;
    span.read(in);
    return span;
}

void readPlain(BitStream& in, PlainCovenant& c)
{
    // Has to consume exactly what writeRecord wrote, field by field; one read too many or too few
    // turns every later value, and every later record, into nonsense.
    c.definition = in.readInt(32);
    c.name = in.readString();
    c.zone = in.readInt(32);
    c.x = in.readFloat();
    c.y = in.readFloat();
    c.destroyed = in.readBool();
    c.destroyer = in.readInt(32);
    for (int32_t& amount : c.influence)
        amount = in.readInt(32);
    for (int32_t& stat : c.stats)
        stat = in.readInt(32);
    c.level = in.readInt(32);
    c.lifestoneHealth = in.readInt(32);
    c.lifestoneMaxHealth = in.readInt(32);
    // The count is used as it comes, which relies on the stream having been filled by writeRecord.
    c.relations.resize(static_cast<size_t>(in.readInt(32)));
    for (PlainRelation& relation : c.relations)
    {
        relation.relation = in.readFloat();
        relation.treaty = in.readInt(32);
        relation.route = in.readInt(32);
        relation.start = readSpan(in);
    }
    c.questProgress = in.readInt(32);
    in.readIntList(c.traits);
    c.money = in.readInt(32);
    c.raided = in.readBool();
    c.raidTarget = in.readInt(32);
    in.readIntList(c.quests);
    c.planets = in.readInt(32);
    c.ships = in.readInt(32);
    for (int32_t& id : c.offered)
        id = in.readInt(32);
    c.treaties.resize(static_cast<size_t>(in.readInt(32)));
    for (PlainTreaty& treaty : c.treaties)
    {
        treaty.first = in.readInt(32);
        treaty.second = in.readInt(32);
        treaty.kind = in.readInt(32);
        treaty.end = readSpan(in);
        treaty.active = in.readBool();
        treaty.flag = in.readBool();
    }
}

void ReadCovenantRecords(benchmark::State& state)
{
    GameClient* savedGame = g_gameClient;
    GameClient game;
    // The global client points at this local game while the mirrors read, and has to be put back
    // before the function returns, or it would point at a destroyed object.
    g_gameClient = &game;
    BitStream stream;
    for (int32_t i = 0; i < Covenants; ++i)
        writeRecord(stream, i);
    std::vector<std::unique_ptr<CovenantClient>> mirrors;
    for (int32_t i = 0; i < Covenants; ++i)
    {
        mirrors.push_back(std::make_unique<CovenantClient>());
        // Set by hand, since the record does not carry it; mirror i reads the record at place i.
        mirrors.back()->covenantIndex = i;
    }
    std::vector<PlainCovenant> plain(Covenants);

    const auto readMirrors = [&] {
        // Back to the first bit, so that each pass reads all the records again and the two readers
        // can run in any order and any number of times.
        stream.rewind();
        for (const std::unique_ptr<CovenantClient>& mirror : mirrors)
            mirror->read(stream);
    };
    const auto readLoop = [&] {
        stream.rewind();
        for (PlainCovenant& covenant : plain)
            readPlain(stream, covenant);
    };
    // Both read every bit, and the mirrors hold what the plain loop read.
    readMirrors();
    const int64_t mirrorLeft = stream.remainingBits();
    readLoop();
    // Equal remainders alone would also pass if both readers stopped early at the same place, so
    // the remainder has to be zero as well.
    if (stream.hasFailed() || stream.remainingBits() != mirrorLeft || mirrorLeft != 0)
        throw std::runtime_error("the mirrors and the plain loop read different amounts");
    for (int32_t i = 0; i < Covenants; ++i)
    {
        CovenantClient& mirror = *mirrors[static_cast<size_t>(i)];
        const PlainCovenant& expected = plain[static_cast<size_t>(i)];
        // A sample from the front, middle and later parts of the record, so that a shifted read
        // shows up. For covenant 2: money 1002, relation to covenant 31 (14 + 93) % 100 = 7,
        // quests 2 and 3.
        if (mirror.name != expected.name || mirror.money != expected.money ||
            mirror.getRelation(Covenants - 1) != expected.relations.back().relation ||
            mirror.knownTreaties.size() != expected.treaties.size() || mirror.offeredQuests != expected.quests)
            throw std::runtime_error("the mirrors and the plain loop disagree");
    }
    bench::runPaired(state, readMirrors, readLoop);
    state.counters["bytes"] = static_cast<double>(stream.size());
    g_gameClient = savedGame;
}
BENCHMARK(ReadCovenantRecords);

// The history of 32 covenants after a number of game days, recorded minute by minute as the
// client game's step records it.
struct HistoryGame
{
    // Saves the global client before the body redirects it to the member game; the destructor puts
    // it back. Two of these objects must therefore end in the reverse order of their making.
    explicit HistoryGame(int32_t days) : saved(g_gameClient)
    {
        g_gameClient = &game;
        game.levelStarted = true;
        for (int32_t i = 0; i < Covenants; ++i)
        {
            auto* covenant = dynamic_cast<CovenantClient*>(game.getCovenantClient(true, i));
            if (!covenant)
                throw std::runtime_error("no covenant mirror");
            covenant->stats.set(CovenantStat::People, 10 + i);
            covenant->stats.set(CovenantStat::House, i);
        }
        // 1440 minutes make a day, so 30 days record 43200 times.
        for (int32_t minute = 0; minute < days * 1440; ++minute)
        {
            // Minute 1500 becomes day 1, hour 25 % 24 = 1, minute 0.
            game.gameTime = TimeSpan(minute / 1440, (minute / 60) % 24, minute % 60, 0.0f);
            // Covenant 0 gets a new value every minute, running 0 to 99 and over again, so two
            // successive minutes never have the same stats; the other covenants keep theirs.
            if (auto* first = game.getCovenantClient(0))
                first->stats.set(CovenantStat::People, minute % 100);
            player.recordHistory();
        }
    }
    // The body runs before the members are destroyed, so the global no longer points at game when
    // game goes.
    ~HistoryGame() { g_gameClient = saved; }

    size_t bytes() const
    {
        // Counts capacity, not size, because the spare room a growing vector holds is memory used
        // too. Each snapshot owns a list of its own, which the loop adds.
        size_t total = player.history.capacity() * sizeof(PlayerCovenantClient::HistorySnapshot);
        for (const PlayerCovenantClient::HistorySnapshot& record : player.history)
            total += record.covenants.capacity() * sizeof(PlayerCovenantClient::HistoryRecord);
        return total;
    }

    // Declared ahead of game, so it takes the old pointer before the GameClient member is
    // constructed.
    GameClient* saved;
    GameClient game;
    PlayerCovenantClient player;
};

void SaveCovenantHistory(benchmark::State& state)
{
    // Built once, outside the timed loop, so recording the days does not count towards the time.
    const HistoryGame history(static_cast<int32_t>(state.range(0)));
    // For 10 days 14400 records are expected. Fewer would make the write look cheaper than it is
    // and spoil the comparison between day counts.
    if (static_cast<int64_t>(history.player.history.size()) != state.range(0) * 1440)
        throw std::runtime_error("one record a game minute expected");
    int64_t written = 0;
    for (auto _ : state)
    {
        // A fresh stream each time, or the output would pile up and the size would grow with the
        // iterations. Its growth is part of the measured time.
        BitStream stream;
        history.player.writeHistory(stream);
        written = stream.size();
        benchmark::DoNotOptimize(written);
    }
    state.counters["history_bytes"] = static_cast<double>(history.bytes());
    state.counters["file_bytes"] = static_cast<double>(written);
}
BENCHMARK(SaveCovenantHistory)->ArgName("days")->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);
}
