// The bundled content as a new user starts it: every entry and name seed file that the data names
// exists, start-up makes the item quality variants, and nothing logs a warning or an error. The
// translation tokens of the data are checked by TranslationCoverageTest.
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/LocalizationSystem.h"
#include "core/NameGenerator.h"
#include "core/NameModel.h"
#include "core/Tokenizer.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Names that the bundled settings give to entries which later parts of the game bring. Until
// their files exist these, and only these, may name nothing.
const std::set<std::string> awaitedEntries = {
};

// Keys whose values name entries even where none of their bundled values resolves yet. Every other
// key that names entries is found from the data: a key one of whose values is an entry's name in
// the same file (one spelling may name entries in one kind of definition and enumeration values
// in another, as "QuestType" does in world modifiers and quests).
const std::set<std::string> entryKeys = {
    "FillSource",           "FillTarget",           "EarthquakeWeaknessHazardName",
    "BonusChestNormalName", "BonusChestDecentName", "BonusChestGoodName",
    "BonusChestGreatName",  "PlanetChestName",      "PlanetChestRequiredStatusEffect",
    "StatusEffectAtFriendlyPlanet", "LowHealthStatusEffectName", "PersistentQuest",
};

// Keys whose values are value names of an enumeration, even where one spells an entry's name too
// ("Money" is an entry type, a covenant stat and the entry of every money item).
const std::set<std::string> enumerationKeys = {"Type", "CovenantStat"};

// One key and value of a bundled definition file, with where it stands.
struct Pair
{
    std::string where; // file and line
    std::string entry;
    std::string key;
    std::string value;
};

// Every key and value inside the entries of the bundled definition files, read with the game's
// own tokenizer.
std::vector<Pair> bundledPairs()
{
    namespace fs = std::filesystem;
    std::vector<Pair> pairs;
    for (const auto& file : fs::directory_iterator(fs::path(testing_support::sourceDir()) / "Assets" / "Database"))
    {
        if (file.path().extension() != ".gdb")
            continue;
        std::ifstream in(file.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::istringstream lines(bytes.str());
        std::string entry;
        bool inside = false;
        int number = 0;
        for (std::string line; std::getline(lines, line);)
        {
            ++number;
            Tokenizer tokenizer = Tokenizer::overFile(line.data(), line.size());
            std::string first;
            if (!tokenizer.nextToken(first, false))
                continue;
            if (first == "{" || first == "}")
            {
                inside = first == "{";
                continue;
            }
            if (!inside)
            {
                entry = first;
                continue;
            }
            std::string value;
            tokenizer.nextToken(value, false);
            pairs.push_back({file.path().filename().string() + ":" + std::to_string(number), entry, first, value});
        }
    }
    return pairs;
}

bool bundledContentIsNumber(const std::string& text)
{
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}
}

TEST(BundledContentTest, EveryNameTheDataUsesIsDefined)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    app.runFrames(5);
    const std::vector<Pair> pairs = bundledPairs();
    ASSERT_GT(pairs.size(), 3000u);

    const auto fileOf = [](const Pair& pair) { return pair.where.substr(0, pair.where.find(':')); };
    std::set<std::pair<std::string, std::string>> keys; // file and key
    for (const Pair& pair : pairs)
        if (pair.key != "Base" && !enumerationKeys.count(pair.key) && !bundledContentIsNumber(pair.value) &&
            g_database->findEntry(pair.value))
            keys.insert({fileOf(pair), pair.key});
    EXPECT_GT(keys.size(), 50u) << "the keys that name entries are found in the data";

    std::set<std::string> awaitedUsed;
    for (const Pair& pair : pairs)
    {
        if ((!entryKeys.count(pair.key) && !keys.count({fileOf(pair), pair.key})) || pair.value.empty() ||
            bundledContentIsNumber(pair.value))
            continue;
        const bool defined = g_database->findEntry(pair.value) != nullptr;
        if (awaitedEntries.count(pair.value))
        {
            awaitedUsed.insert(pair.value);
            EXPECT_FALSE(defined) << pair.value << " is defined now: take it off the awaited names";
            continue;
        }
        EXPECT_TRUE(defined) << pair.where << ": " << pair.entry << " " << pair.key << " " << pair.value
                             << " names no entry";
    }
    EXPECT_EQ(awaitedUsed, awaitedEntries) << "an awaited name that the data does not use";

    size_t seedFiles = 0;
    for (const Pair& pair : pairs)
    {
        if (pair.key != "RandomNameFile")
            continue;
        ++seedFiles;
        EXPECT_TRUE(g_nameGenerator->getModel(pair.value).hasSamples())
            << pair.where << ": no name seed file " << pair.value;
    }
    EXPECT_EQ(seedFiles, 34u)
        << "nine of the races and classes, fifteen of the quest NPCs, ten of the front end's classes";

    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

// Start-up makes the quality variants and legendary twins of the bundled items in the linked
// sub-database of items.gdb, with the levels worked out from each item's ItemLevel.
TEST(BundledContentTest, StartUpMakesTheItemQualityVariants)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    struct Made
    {
        const char* name;
        const char* base;
        const char* quality; // "" for a legendary twin
        int level;
    };
    const Made made[] = {
        {"ItemPulseLaser-Salvaged", "ItemPulseLaser", "Salvaged", 1},
        {"ItemPulseLaser-Worn", "ItemPulseLaser", "Worn", 2},
        {"ItemPulseLaser-Tuned", "ItemPulseLaser", "Tuned", 4},
        {"ItemPulseLaser-Masterwork", "ItemPulseLaser", "Masterwork", 5},
        {"ItemDeflectorShield-Worn", "ItemDeflectorShield", "Worn", 4},
        {"ItemDeflectorShield-Tuned", "ItemDeflectorShield", "Tuned", 6},
        {"ItemIonThruster-Salvaged", "ItemIonThruster", "Salvaged", 1}, // 1 - 2, held at 1
        {"ItemIonThruster-Masterwork", "ItemIonThruster", "Masterwork", 3},
        {"ItemStarCompass-Legendary", "ItemStarCompass", "", 12},
    };
    const int linkedIndex = 2; // items.gdb's link in database.dbl
    for (const Made& expected : made)
    {
        DatabaseEntry* entry = g_database->findEntry(expected.name);
        ASSERT_NE(entry, nullptr) << expected.name;
        EXPECT_TRUE(entry->madeAtRunTime()) << expected.name;
        EXPECT_EQ(entry->base(), g_database->findEntry(expected.base)) << expected.name;
        EXPECT_EQ(entry->getType(), DatabaseEntryType::Item) << expected.name;
        EXPECT_EQ(entry->id() >> 16, linkedIndex) << expected.name;
        EXPECT_EQ(g_database->getEntryById(entry->id()), entry) << expected.name;
        EXPECT_EQ(entry->getInt("ItemLevel"), expected.level) << expected.name;
        EXPECT_EQ(entry->getString("QualityName"), expected.quality) << expected.name;
        if (*expected.quality)
        {
            EXPECT_TRUE(g_localizationSystem->hasKey(expected.quality)) << expected.quality;
        }
    }
    const DatabaseEntry* twin = g_database->findEntry("ItemStarCompass-Legendary");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->getInt("Artifact"), 0);
    EXPECT_EQ(twin->getInt("Legendary"), 1);
    EXPECT_EQ(g_database->findEntry("ItemStarCompass-Tuned"), nullptr) << "an artifact gets no quality variants";

    int items = 0;
    int madeAtRunTime = 0;
    for (DatabaseEntry* item = g_database->findFirstEntryOfType(DatabaseEntryType::Item); item;
         item = g_database->findNextEntryOfType(item))
    {
        ++items;
        madeAtRunTime += item->madeAtRunTime() ? 1 : 0;
    }
    EXPECT_EQ(items, 245) << "with the beacons of five covenants, the technology item, two tomes, a flare, a hull "
                             "patch, a sealed crate, a socketed lens, the three relics, the vendors' sixteen "
                             "consumables, the stash's bag, a new captain's patch kit and beam, the twelve "
                             "starter weapons, the boarding marines, the fighter bay and the covenants' thirteen "
                             "technology steps and seventy-three later ones up to the highest level, an escape "
                             "pod, a soul stone and a fragment of alloy";
    EXPECT_EQ(madeAtRunTime, 46) << "the later engines and platings have their qualities too";
    app.quit();
}
