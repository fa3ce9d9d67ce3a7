// Loading a magic modifier reads 772 keys through the entry's key search; the settings build
// loads every modifier of the database once, so this is the cost per modifier at start-up.

#include "core/Database.h"
#include "definitions/MagicModifier.h"

#include <benchmark/benchmark.h>

namespace
{
const char* const modifierText = R"(
MagicBase
{
	Type	MagicModifier
	UseItemLevel	1
}
MagicReinforced
{
	Base	MagicBase
	StatChangeArmorBase	4
	StatChangeArmorPerLevel	1.5
	StatMultAttackSpeedBase	1.05
	DynamicStatChangeCriticalHitBase	0.02
}
)";

void loadModifier(benchmark::State& state)
{
    Database database;
    database.loadSubDatabaseText("magic.gdb", modifierText, -1, DatabaseEntryType::None, -1);
    DatabaseEntry* entry = database.findEntry("MagicReinforced");
    for (auto _ : state)
    {
        MagicModifier modifier;
        modifier.initFromDatabase(entry);
        benchmark::DoNotOptimize(modifier.getStatChange(80, 10));
    }
}
BENCHMARK(loadModifier);
}
