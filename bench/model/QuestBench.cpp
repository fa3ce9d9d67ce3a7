// Quests over the bundled definitions: the quest record that goes to every client with each
// quest change and into every save (written, read back as the client's unchanged copy, read by a
// client that must roll the quest again), a quest's creation with its seed roll and set-up, and
// the texts the quest log builds each time it is shown (title, description, thanks).
#include "bench/model/BundledDatabase.h"
#include "core/BitStream.h"
#include "core/FileSystem.h"
#include "core/NameGenerator.h"
#include "model/GameBase.h"
#include "model/QuestBase.h"
#include "platform/win/WinFileSystem.h"
#include "world/WorldServices.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
struct BenchGame : GameBase
{
    DeltaMessage* getBaseline(int32_t) override { return nullptr; }
    std::string& getCovenantName(std::string& text, int32_t index) override
    {
        text = index == 0 ? "$$CovenantKorrathName$$" : "$$CovenantVashariName$$";
        return text;
    }
    void applyWorldModifiers(const DatabaseEntry*, int32_t, float&) override {}
    float getLeaderStrengthRatio(int32_t) override { return 1.2f; }
    void loadSettings() override {}
    int32_t getDifficulty() const override { return 1; }
};

// Ten levels in a row, every third below the one before it.
struct BenchWorld : WorldServices
{
    bool isGenerated() const override { return true; }
    int32_t getLevelCount() const override { return 10; }
    std::string getLevelDisplayName(int32_t level) const override { return "Level" + std::to_string(level); }
    bool isDungeonLevel(int32_t level) const override { return level % 3 == 2; }
    int32_t getRootLevel(int32_t level) const override { return level - 1; }
    int32_t jumpDistance(int32_t from, int32_t to) const override { return to > from ? to - from : from - to; }
    int32_t pickLevelForMonsterLevel(int32_t wanted, float, bool, int32_t, int32_t) const override
    {
        return wanted >= 0 && wanted < 10 ? wanted : -1;
    }
};

class BenchQuest : public QuestBase
{
public:
    GameBase* getGame() const override { return game; }
    int32_t getTownNpcCount() const override { return 2; }
    void getTownNpcName(std::string& text, int32_t index) const override { text = index == 0 ? "Orla" : "Bram"; }
    int32_t getTownNpcType(int32_t index) const override { return index == 0 ? 2 : 13; }
    void start(bool restoring, const QuestBase*, EntityBase*, int32_t, int32_t) override
    {
        if (restoring)
            return;
        monsterType = g_gameSettings->findMonsterType("MonsterPirateDreadnought");
        setNameSeed(0, seed * 3u + 1u);
        setNameSeed(1, seed * 3u + 2u);
        nameIsMale[0] = true;
        covenantIndex = 0;
        secondCovenantIndex = 1;
        setOriginLevel(1);
        questItem = g_database->findEntry("ItemNavigationBeacon");
    }

    GameBase* game = nullptr;
};

// The bundled database with a world, a game and the name generator over the bundled names.
struct QuestBench
{
    QuestBench()
    {
        bench_support::bundledDatabase();
        WinFileSystem::Folders folders{TE_SOURCE_DIR, "/tmp/te_bench_local", "/nonexistent"};
        FileSystem::install(std::make_unique<WinFileSystem>(folders), "Assets");
        g_nameGenerator = &names;
        g_worldServices = &world;
    }

    std::unique_ptr<BenchQuest> make(const char* definition, uint32_t seed)
    {
        auto quest = std::make_unique<BenchQuest>();
        quest->game = &game;
        quest->createWithParent(5, seed, TimeSpan(0, 3, 0, 0.0f), g_database->findEntry(definition), nullptr);
        return quest;
    }

    NameGenerator names;
    BenchWorld world;
    BenchGame game;
};

QuestBench& bench()
{
    static QuestBench instance;
    return instance;
}

// One record written: saves by name in words, the network by number in packed bits.
void writeQuestRecord(benchmark::State& state, bool isSave)
{
    auto quest = bench().make("QuestRescueNpc", 77u);
    BitStream out;
    out.setBitPacked(!isSave);
    for (auto _ : state)
    {
        out.clear();
        quest->write(out, isSave);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = out.size();
}
BENCHMARK_CAPTURE(writeQuestRecord, save, true);
BENCHMARK_CAPTURE(writeQuestRecord, network, false);

// One record read: by a client copy that holds the quest already (nothing rolled again), and by a
// new client copy that must roll the whole quest from its seed.
void readQuestRecord(benchmark::State& state, bool fresh)
{
    auto server = bench().make("QuestRescueNpc", 77u);
    BitStream out;
    out.setBitPacked(true);
    server->write(out, false);
    std::vector<uint8_t> bytes(out.data(), out.data() + out.size());
    BenchQuest client;
    client.game = &bench().game;
    BitStream in;
    in.setBitPacked(true);
    for (auto _ : state)
    {
        if (fresh)
            client.clear();
        in.assignBytes(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(client.read(in, true, false, 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(readQuestRecord, unchanged, false);
BENCHMARK_CAPTURE(readQuestRecord, rolledAgain, true);

// A quest created as the Game creates one: initialise, roll, start, set up.
void createQuest(benchmark::State& state, const char* definition)
{
    uint32_t seed = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench().make(definition, seed++)->requiredCount);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(createQuest, killMonsters, "QuestKillMonsters");
BENCHMARK_CAPTURE(createQuest, rescue, "QuestRescueNpc");

// The quest log's texts of one quest, names cached after the first build as they are in play.
void buildQuestTexts(benchmark::State& state, const char* definition, int32_t which)
{
    auto quest = bench().make(definition, 5u);
    std::string text;
    for (auto _ : state)
    {
        if (which == 0)
            quest->buildTitle(text, false, 3, true, true);
        else if (which == 1)
            quest->buildDescription(text, 4, TimeSpan(0, 3, 1, 0.0f));
        else
            quest->buildThanksText(text, 4);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["chars"] = static_cast<double>(text.size());
}
BENCHMARK_CAPTURE(buildQuestTexts, bossTitle, "QuestBoss", 0);
BENCHMARK_CAPTURE(buildQuestTexts, bossDescription, "QuestBoss", 1);
BENCHMARK_CAPTURE(buildQuestTexts, rescueDescription, "QuestRescueNpc", 1);
BENCHMARK_CAPTURE(buildQuestTexts, rescueThanks, "QuestRescueNpc", 2);
}
