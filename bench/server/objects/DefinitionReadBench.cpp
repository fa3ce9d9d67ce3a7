// Objects made from their definitions outside a Game: 1,000 ground traps (each with the trap it
// carries) and 1,000 chests from a few entries with a Base chain, as quests and the spawn system
// make them. readAgain 0 reads each definition once and copies it; readAgain 1 marks the database
// changed before every object, so every object reads its keys from the entry again, as each did
// before the definitions were kept (the baseline: the same objects, the same values). Both ways
// are checked to give the same values.
#include "core/ColorSystem.h"
#include "core/Database.h"
#include "core/DatabaseCache.h"
#include "core/RandomSystem.h"
#include "server/objects/Chest.h"
#include "server/objects/Trap.h"
#include "server/objects/TrapGround.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int ObjectCount = 1000;

const char* const definitions = R"(
TrapBase { Type Trap TriggerChance 0.8 TriggerSound "Sounds/click.ogg" DisarmSound "Sounds/disarm.ogg" TrapPrint "TrapSprung" ShortDelayMin 0.1 ShortDelayMax 0.4 LongDelayMin 1 LongDelayMax 3 LongDelayChance 0.2 DudChance 0.1 CanBeDisarmed 1 ModelName "Models/plate.mdl" Radius 8 }
TrapSpikes { Base TrapBase ThinkTime 0.5 TriggerDistance 12 Alpha 0.6 MaxTouchTime 0.5 }
TrapDarts { Base TrapBase ThinkTime 0.25 TriggerDistance 20 Alpha 0.4 AlarmChance 0.5 AlarmRange 300 }
ChestBase { Type Chest ItemChance 0.9 TrapChance 0.2 MinItems 1 MaxItems 3 OpenTime 2 TimedAction OpeningChest ModelName "Models/chest.mdl" Radius 10 Solid 1 Trap TrapSpikes }
ChestFallen { Base ChestBase ExtraMoney 40 XpReward 150 AtLeastOneOrAboveRarity Rare }
ChestCrate { Base ChestBase CanAttack 1 MinHealth 3 MaxHealth 5 ChanceToStartBroken 0.1 }
)";

class Definitions
{
public:
    Definitions() : random(11)
    {
        g_randomSystem = &random;
        g_colorSystem = &colors;
        database.loadSubDatabaseText("bench.gdb", definitions, 5, DatabaseEntryType::None, -1);
        g_database = &database;
        traps = {database.findEntry("TrapSpikes"), database.findEntry("TrapDarts")};
        chests = {database.findEntry("ChestFallen"), database.findEntry("ChestCrate")};
    }
    ~Definitions()
    {
        g_database = nullptr;
        g_colorSystem = nullptr;
        g_randomSystem = nullptr;
    }

    // Makes the objects; returns a sum of what they read, the same however they read it.
    double makeObjects(bool readAgain)
    {
        double sum = 0.0;
        for (int i = 0; i < ObjectCount; ++i)
        {
            if (readAgain)
                advanceDatabaseContentsStamp();
            auto ground = std::make_unique<TrapGround>();
            ground->setEntry(traps[static_cast<size_t>(i) % traps.size()]);
            ground->createTrap();
            sum += ground->triggerDistance + ground->radius + ground->getTrap()->triggerChance +
                   ground->getTrap()->alarmRange;
            if (readAgain)
                advanceDatabaseContentsStamp();
            auto chest = std::make_unique<Chest>();
            chest->setEntry(chests[static_cast<size_t>(i) % chests.size()]);
            sum += chest->itemChance + chest->extraMoney + chest->maxLevelHealth + chest->timedAction +
                   (chest->trapEntry ? 1 : 0) + (chest->canAttack ? 1 : 0);
        }
        return sum;
    }

    RandomSystem random;
    ColorSystem colors;
    Database database;
    std::vector<DatabaseEntry*> traps;
    std::vector<DatabaseEntry*> chests;
};

void objectsFromDefinitions(benchmark::State& state)
{
    Definitions scene;
    const bool readAgain = state.range(0) == 1;
    // Both ways give the same values.
    if (scene.makeObjects(true) != scene.makeObjects(false))
    {
        state.SkipWithError("objects read again differ from those made from kept definitions");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.makeObjects(readAgain));
    state.SetItemsProcessed(state.iterations() * ObjectCount * 2);
}
BENCHMARK(objectsFromDefinitions)->ArgName("readAgain")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}
