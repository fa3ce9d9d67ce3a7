// Parses arbitrary bytes as a definition file and builds the covenant definitions, covenant traits,
// personalities, activities and crimes from it, then runs every draw, chance line, element read,
// pick and computed value over what was built, with kinds and indexes inside and outside their
// ranges.
#include "core/Database.h"
#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/InfluenceTally.h"
#include "fuzz/FuzzLog.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace
{
// Calls the covenant's operations and drops their results, so a run only shows that each call
// returns. The caller passes kind from -128 to 127 and x from -256 to 254, which puts negative and
// oversized values through the same calls as ordinary ones.
void exerciseCovenant(const CovenantDefinition& covenant, int32_t kind, float x)
{
// The list macro expands this once per draw it names; only the operation is used, as a call
// without arguments, and the key names are dropped.
#define TE_FUZZ_DRAW(operation, minKey, maxKey) covenant.operation();
    TE_COVENANT_RANGE_DRAWS(TE_FUZZ_DRAW)
#undef TE_FUZZ_DRAW
    covenant.drawSignedTreatyRelationChange(kind);
    covenant.drawTradeRouteStartRelationChange(kind);
    // These members share one signature, so a single loop over member pointers can call them all
    // with the same x.
    for (float (CovenantDefinition::*line)(float) const :
         {&CovenantDefinition::demandChance, &CovenantDefinition::tradeChance, &CovenantDefinition::giftChance,
          &CovenantDefinition::influenceRumorChance, &CovenantDefinition::positiveRumorChance,
          &CovenantDefinition::negativeRumorChance, &CovenantDefinition::propagandaChance,
          &CovenantDefinition::espionageChance, &CovenantDefinition::sabotageChance})
        (covenant.*line)(x);
    covenant.cancelledTreatyRelationChange(kind);
    covenant.cancelledTradeRouteRelationChange(kind);
    covenant.relationForTradeRoute(kind);
    covenant.agreementBreakTreatyMult(kind, (kind & 1) != 0);
    covenant.getTraitName(kind);
    covenant.relationForDefensiveTreaty(kind);
    covenant.startingRelationWith(kind);
    // The two low bits of kind set the flags independently: 2 passes false and true, 3 passes true
    // twice.
    covenant.offerChance(kind, kind, (kind & 1) != 0, (kind & 2) != 0);
    covenant.startingMoney(kind);
    covenant.minComparisonInfluence(kind);
    covenant.relationForAdventure(kind, -kind);
    covenant.moodName(x);
    covenant.hasAttribute({"Aquatic", sumChars("Aquatic"), false});
    // The planet types come from the covenant's own list, so this does nothing when the list is
    // empty.
    for (const PlanetType* type : covenant.PlanetBonusPlanetType)
    {
        covenant.planetBonusMaxPopulationMult(type);
        covenant.planetBonusFoodProduced(type);
    }
    covenant.starbaseCost(kind, (kind & 1) != 0);
    covenant.pickImprovementQuestName();
    covenant.pickMilitaryStarbase();
    covenant.pickLeadershipQuestName();
}
}

// Database and random system are published through globals before the settings are built, and
// outlive them. Each global is cleared before its object goes out of scope, so none dangles into
// the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setLogSink(quietLogSink);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Database database;
    RandomSystem random(1u);
    g_database = &database;
    g_randomSystem = &random;
    database.loadSubDatabaseText("fuzz.gdb", text, -1, DatabaseEntryType::None, -1);
    // The signed cast makes negative kinds reachable: byte 0xFF gives -1, 0x80 gives -128. Missing
    // bytes give zero.
    const int32_t kind = size > 0 ? static_cast<int8_t>(data[0]) : 0;
    const float x = size > 1 ? static_cast<float>(static_cast<int8_t>(data[1])) * 2.0f : 0.0f;
    {
        GameSettings settings;
        g_gameSettings = &settings;
        settings.checkVersion();
        settings.buildNpcChatRegistry();
        settings.loadFromDatabase();
        settings.buildMonsterRegistries();
        settings.buildCovenantDefinitionRegistry();
        settings.buildCovenantTraitRegistry();

        for (const auto& covenant : settings.covenantDefinitions().records())
            exerciseCovenant(*covenant, kind, x);
        // Each trait is tested against those before it and added afterwards, so it never meets
        // itself and the first meets an empty list.
        std::vector<const CovenantTrait*> held;
        for (const auto& trait : settings.covenantTraits().records())
        {
            CovenantTrait::conflictsWithAny(held, *trait);
            trait->getMultiplier(kind);
            held.push_back(trait.get());
        }
        for (const auto& personality : settings.personalities().records())
        {
            // Starts again at 0.5 for each personality.
            float chance = 0.5f;
            for (const auto& activity : settings.activities().records())
                personality->applyActivityChanceMult(activity->getEntry(), chance);
            personality->isIncompatibleWith(personality.get());
        }
        for (const auto& activity : settings.activities().records())
        {
            activity->acceptsMoney(kind, kind * 1000);
            activity->drawContinueTime();
            activity->drawMoneyChangeMult();
            activity->pickQuestName();
        }
        InfluenceTally tally;
        tally.addAdventure(x, 3.5f);
        tally.addWorld(x * x, 100.0f);
        // The mask keeps the first argument within 0 to 3 even for a negative kind (-1 gives 3),
        // and the product stays within 12,800,000 either way, well inside int32_t.
        tally.addCapped(kind & 3, kind * 100000);
        InfluenceTally other;
        other.addFromDestroyedCovenant(tally, x);
        g_gameSettings = nullptr;
    }
    g_randomSystem = nullptr;
    g_database = nullptr;
    return 0;
}
