// The global statistics store: its file (round trip, older versions, damage), the records' keys,
// the best-record comparisons and filters, the totals and the flag matches.
#include "client/game/GlobalStatistics.h"

#include "core/FileSystem.h"
#include "tests/definitions/DefinitionDatabaseFixture.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Runs the statistics store against a file in a temporary folder and checks both the bytes it
// writes and the answers it gives. Tests either lay out a file by hand with FileBytes and load it,
// or fill the fixture's store through its own calls and then save or query it. Tests that filter
// or name classes must first build these definitions, because class indexes and entries are looked
// up in them. ClassAcePilot is based on ClassPilot while ClassTrader stands alone, so a pilot
// filter has one class to accept through its base and one to reject.
const char* const classDefinitions = R"(
ClassPilot
{
	Type			Class
	Name			"$$ClassPilot$$"
	PlayerClass		1
}

ClassAcePilot
{
	Type			Class
	Base			ClassPilot
	Name			"$$ClassAcePilot$$"
	PlayerClass		1
}

ClassTrader
{
	Type			Class
	Name			"$$ClassTrader$$"
	PlayerClass		1
}
)";

// The word form of the file, written by hand: little-endian words and 0-ended strings.
struct FileBytes
{
    // Copies the four bytes as they lie in memory, so the little-endian layout depends on the host
    // being little-endian. Returning the object lets a whole file be chained in field order.
    FileBytes& word(int32_t value)
    {
        char bytes[4];
        std::memcpy(bytes, &value, 4);
        text.append(bytes, 4);
        return *this;
    }
    // An empty string still adds one byte, its ending 0, so the fields after it keep their places.
    FileBytes& string(const std::string& value)
    {
        text += value;
        text += '\0';
        return *this;
    }
    // An array of count values, value i at index i (the given ones), zero elsewhere.
    FileBytes& array(int32_t count, const std::vector<std::pair<int32_t, int32_t>>& values)
    {
        // The count goes before the values: array(3, {{1, 7}}) writes the words 3, 0, 7, 0, which
        // is 16 bytes.
        word(count);
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t value = 0;
            // The scan runs to the end, so the last pair given for an index wins. A pair whose
            // index is not below count is never written.
            for (const auto& [index, v] : values)
                if (index == i)
                    value = v;
            word(value);
        }
        return *this;
    }
    std::string text;
};

class GlobalStatisticsTest : public testing_support::DefinitionDatabaseFixture
{
protected:
    // The folder is a member and so exists before this body runs, which lets the file system be
    // installed on it before the test starts.
    GlobalStatisticsTest() : root("globalstats") { testing_support::installTestFileSystem(root); }
    // The body of a destructor runs before the members are destroyed, so the file system is gone
    // before its folder is.
    ~GlobalStatisticsTest() override { FileSystem::uninstall(); }

    std::string savedBytes()
    {
        std::string bytes;
        // A fatal ASSERT cannot be used in a function that returns a value. After a failed read
        // the test therefore goes on and compares whatever bytes hold.
        EXPECT_TRUE(g_fileSystem->readWholeFile(GlobalStatistics::FileName, DirUser, bytes));
        return bytes;
    }
    void writeFile(const std::string& bytes)
    {
        // A failure here leaves only this helper; the calling test still runs on to its load.
        ASSERT_TRUE(g_fileSystem->saveFileSafely(GlobalStatistics::FileName, bytes));
    }
    // A record with a Level, Xp and class (-1: the stats' default 0).
    StatisticsRecord& character(const std::string& name, int32_t level, int32_t xp, int32_t classIndex = 0)
    {
        // The covenant is fixed, so a second call with the same name changes the existing record
        // instead of adding one. The returned reference lets callers set flags or other statistics
        // on it directly.
        StatisticsRecord& record = store.findOrAddRecord(name, "Rim");
        record.stats.set(CharacterStat::Level, level);
        record.stats.set(CharacterStat::Xp, xp);
        record.stats.set(CharacterStat::Class, classIndex);
        return record;
    }
    // Needs the definitions built first, since the index comes from the game settings.
    int32_t classIndex(const char* name) { return g_gameSettings->getClassIndexByName(name); }

    testing_support::TempFolder root;
    GlobalStatistics store;
};

TEST_F(GlobalStatisticsTest, TwoCharactersGamesReadBackByteExact)
{
    IntArray stats(CharacterStat::Num);
    IntArray funStats(CharacterFunStat::Count);
    stats.set(CharacterStat::Level, 12);
    funStats.set(CharacterFunStat::Kills, 40);
    store.setCharacterState("Ann", "Rim Traders", stats, funStats, {true, false, true});
    store.setCharacterFunStat("Ann", "Rim Traders", CharacterFunStat::Deaths, 3);
    store.setCharacterBest("Ann", "Rim Traders", StatOtherIndex::EquipmentWorth, 5000);
    stats.set(CharacterStat::Level, 30);
    // The second record covers an empty covenant name and a flag list much longer than the first
    // one's.
    store.setCharacterState("Bo", "", stats, funStats, std::vector<bool>(83, false));
    store.setCharacterBest("Bo", "", StatOtherIndex::Dps, 1234);
    store.addUnlockName("VeteranCaptain");
    ASSERT_TRUE(store.save());
    const std::string first = savedBytes();

    GlobalStatistics loaded;
    loaded.load();
    ASSERT_EQ(loaded.records.size(), 2u);
    EXPECT_EQ(loaded.records[0]->name, "Ann");
    EXPECT_EQ(loaded.records[0]->covenantName, "Rim Traders");
    EXPECT_EQ(loaded.records[0]->funStats.get(CharacterFunStat::Deaths), 3);
    EXPECT_EQ(loaded.records[0]->otherStats.get(StatOtherIndex::EquipmentWorth), 5000);
    EXPECT_EQ(loaded.records[0]->playerFlags, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(loaded.records[1]->stats.get(CharacterStat::Level), 30);
    EXPECT_EQ(loaded.unlockNames, std::vector<std::string>{"VeteranCaptain"});
    ASSERT_TRUE(loaded.save());
    // Comparing the bytes also covers what is not checked field by field, such as Bo's 83 flags
    // and his Dps of 1234: a value lost in loading would make the second save differ.
    EXPECT_EQ(savedBytes(), first);
}

TEST_F(GlobalStatisticsTest, Version127FileLoadsWithoutUnlockNamesAndSavesAsCurrentVersion)
{
    FileBytes file;
    file.word(127).word(1).string("Ann").string("Rim");
    file.array(CharacterStat::Num, {{CharacterStat::Level, 30}});
    file.array(CharacterFunStat::Count, {{CharacterFunStat::Kills, 7}});
    file.array(StatOtherIndex::Count, {{StatOtherIndex::InventoryWorth, 99}});
    // Two flags follow, each a full word: the first set, the second clear. The file ends here,
    // with no word for an unlock-name list.
    file.word(2).word(1).word(0);
    writeFile(file.text);

    store.load();
    ASSERT_EQ(store.records.size(), 1u);
    const StatisticsRecord& record = *store.records[0];
    EXPECT_EQ(record.name, "Ann");
    EXPECT_EQ(record.covenantName, "Rim");
    EXPECT_EQ(record.stats.get(CharacterStat::Level), 30);
    EXPECT_EQ(record.funStats.get(CharacterFunStat::Kills), 7);
    EXPECT_EQ(record.otherStats.get(StatOtherIndex::InventoryWorth), 99);
    EXPECT_EQ(record.playerFlags, (std::vector<bool>{true, false}));
    EXPECT_TRUE(store.unlockNames.empty());

    ASSERT_TRUE(store.save());
    const std::string saved = savedBytes();
    FileBytes expected;
    expected.word(GlobalStatistics::Version);
    EXPECT_EQ(saved.substr(0, 4), expected.text);
    // The only growth is one word, so the rest of the record takes as much room as it did in the
    // older file.
    EXPECT_EQ(saved.size(), file.text.size() + 4);
    EXPECT_EQ(saved.substr(saved.size() - 4), std::string(4, '\0')); // the empty unlock-name list
}

TEST_F(GlobalStatisticsTest, SurplusStoredValuesAreSkippedAndTheRecordStaysInStep)
{
    FileBytes file;
    file.word(150).word(1).string("Ann").string("Rim");
    // The two surplus words are 0 and 555. A reader that stopped after Num values would take that
    // 0 as the count of the next array, and the Kills and unlock-name checks below would fail.
    file.array(CharacterStat::Num + 2, {{CharacterStat::Level, 30}, {CharacterStat::Num + 1, 555}});
    file.array(CharacterFunStat::Count, {{CharacterFunStat::Kills, 7}});
    file.array(StatOtherIndex::Count, {});
    file.word(0).word(1).string("Survivor");
    writeFile(file.text);

    store.load();
    ASSERT_EQ(store.records.size(), 1u);
    EXPECT_EQ(store.records[0]->stats.size(), CharacterStat::Num);
    EXPECT_EQ(store.records[0]->stats.get(CharacterStat::Level), 30);
    EXPECT_EQ(store.records[0]->funStats.get(CharacterFunStat::Kills), 7);
    EXPECT_EQ(store.unlockNames, std::vector<std::string>{"Survivor"});
}

TEST_F(GlobalStatisticsTest, DamagedFilesKeepOnlyTheRecordsReadWhole)
{
    // The last word is the flag count, 0. A case below cuts off those four bytes to put another
    // count in their place.
    FileBytes whole;
    whole.string("Ann").string("Rim").array(CharacterStat::Num, {}).array(CharacterFunStat::Count, {});
    whole.array(StatOtherIndex::Count, {}).word(0);
    struct Case
    {
        const char* what;
        std::string bytes;
        size_t records;
    };
    // In the cut record, the names and the first count take 4 + 4 + 4 = 12 of the 40 bytes, which
    // leaves room for seven more words. In the flag case everything before the count is sound, yet
    // the record is still dropped.
    const Case cases[] = {
        {"count beyond the bytes", FileBytes().word(150).word(1000000).text, 0},
        {"negative count", FileBytes().word(150).word(-1).text, 0},
        {"second record cut short", FileBytes().word(150).word(2).text + whole.text + whole.text.substr(0, 40), 1},
        {"flag count beyond the bytes", FileBytes().word(150).word(1).text + whole.text.substr(0, whole.text.size() - 4) +
                                            FileBytes().word(1 << 28).text, 0},
        {"empty file", "", 0},
    };
    for (const Case& c : cases)
    {
        writeFile(c.bytes);
        // A fresh store for each case keeps records of an earlier case out of the count.
        GlobalStatistics loaded;
        loaded.load();
        EXPECT_EQ(loaded.records.size(), c.records) << c.what;
    }
}

TEST_F(GlobalStatisticsTest, RecordsAreKeyedByExactNameAndCovenant)
{
    StatisticsRecord& first = store.findOrAddRecord("Ann", "Rim");
    store.findOrAddRecord("Ann", "Deep");
    store.findOrAddRecord("ann", "Rim");
    store.findOrAddRecord("Ann", "rim");
    // Compares addresses, so the record must also have stayed in place while three others were
    // added.
    EXPECT_EQ(&store.findOrAddRecord("Ann", "Rim"), &first);
    EXPECT_EQ(store.records.size(), 4u);
    // A new record copies the given arrays; the other values are zero and the flags empty.
    IntArray stats(CharacterStat::Num);
    stats.set(CharacterStat::Money, 77);
    const StatisticsRecord& made = store.findOrAddRecord("Cy", "", &stats, nullptr);
    EXPECT_EQ(made.stats.get(CharacterStat::Money), 77);
    EXPECT_TRUE(made.playerFlags.empty());
    EXPECT_EQ(made.otherStats.size(), StatOtherIndex::Count);
}

TEST_F(GlobalStatisticsTest, BestRecordComparisons)
{
    build("");
    std::string text;
    // Starts at -1 so that the 0 expected below proves the call wrote it.
    int32_t value = -1;
    // In these calls the first argument picks the array: 5 goes with CharacterStat, 6 with
    // CharacterFunStat and 7 with StatOtherIndex.
    store.getBestRecordText(5, CharacterStat::Level, nullptr, nullptr, text, value);
    EXPECT_EQ(text, "-");
    EXPECT_EQ(value, 0);

    character("Ann", 30, 900);
    character("Bo", 30, 1000);
    character("Cy", 30, 1000); // a tie keeps the earlier record
    character("Di", 29, 5000);
    store.getBestRecordText(5, CharacterStat::Level, nullptr, nullptr, text, value);
    // Three records share level 30, so Xp decides: 1000 beats Ann's 900. Di's 5000 Xp does not
    // count, as her level is only 29.
    EXPECT_EQ(text.substr(0, 2), "Bo");
    EXPECT_EQ(value, 30);

    // Time played: days first, then milliseconds.
    store.records[0]->funStats.set(CharacterFunStat::TimePlayedDays, 2);
    store.records[0]->funStats.set(CharacterFunStat::TimePlayedMilliSeconds, 10);
    store.records[2]->funStats.set(CharacterFunStat::TimePlayedDays, 2);
    store.records[2]->funStats.set(CharacterFunStat::TimePlayedMilliSeconds, 20);
    store.records[3]->funStats.set(CharacterFunStat::TimePlayedMilliSeconds, 80000000);
    store.getBestRecordText(6, CharacterFunStat::TimePlayedMilliSeconds, nullptr, nullptr, text, value);
    // Di's 80000000 ms lose because she has no full days. Ann and Cy both have two days, so 20 ms
    // beats 10.
    EXPECT_EQ(text.substr(0, 2), "Cy");
    // Only the millisecond part is returned; the two days are not in the value.
    EXPECT_EQ(value, 20);

    // Any other statistic: the strictly higher value, of the kind's array.
    store.records[3]->otherStats.set(StatOtherIndex::Dps, 500);
    store.getBestRecordText(7, StatOtherIndex::Dps, nullptr, nullptr, text, value);
    EXPECT_EQ(text.substr(0, 2), "Di");
    EXPECT_EQ(value, 500);
    // The weakest monster that killed a character: no monster recorded never wins.
    store.getBestRecordText(6, CharacterFunStat::WeakestMonsterKilledBy, nullptr, nullptr, text, value);
    // No record has a monster here, so none displaces the first one. The result is Ann, not the
    // "-" of an empty store.
    EXPECT_EQ(text.substr(0, 3), "Ann");
}

TEST_F(GlobalStatisticsTest, BestRecordFiltersAndText)
{
    build(classDefinitions);
    // Ann has the highest level, so Bo can win below only if the class filter really removes her.
    character("Ann", 40, 0, classIndex("ClassTrader"));
    character("Bo", 20, 0, classIndex("ClassAcePilot")).playerFlags = {false, true};
    character("Cy", 10, 0, classIndex("ClassPilot")).playerFlags = {true, true};
    std::string text;
    int32_t value = 0;
    const DatabaseEntry* pilot = entry("ClassPilot");

    // A class based on the filter's class passes; a flag beyond a record's list fails it.
    store.getBestRecordText(5, CharacterStat::Level, pilot, nullptr, text, value);
    // The text names the record's own class, not the class of the filter.
    EXPECT_EQ(text, "Bo ($$ClassAcePilot$$)");
    EXPECT_EQ(value, 20);
    const std::vector<int32_t> flagZero{0};
    store.getBestRecordText(5, CharacterStat::Level, pilot, &flagZero, text, value);
    // Bo's flag 0 is stored but false, so Cy wins in spite of the lower level.
    EXPECT_EQ(text, "Cy ($$ClassPilot$$)");
    const std::vector<int32_t> flagTwo{2};
    store.getBestRecordText(5, CharacterStat::Level, nullptr, &flagTwo, text, value);
    EXPECT_EQ(text, "-");

    // Covenants of their own name the holder's.
    g_gameSettings->usingCovenants = true;
    g_gameSettings->playersShareCovenant = false;
    store.getBestRecordText(5, CharacterStat::Level, nullptr, nullptr, text, value);
    EXPECT_EQ(text, "Ann ($$ClassTrader$$ $$JournalFrom$$ Rim)");
    // A record whose class does not exist shows its name alone.
    store.records[0]->stats.set(CharacterStat::Class, 500);
    g_gameSettings->usingCovenants = false;
    store.getBestRecordText(5, CharacterStat::Level, nullptr, nullptr, text, value);
    EXPECT_EQ(text, "Ann");
}

TEST_F(GlobalStatisticsTest, TotalsAndFlagMatches)
{
    build(classDefinitions);
    EXPECT_EQ(store.sumStat(CharacterFunStat::Kills, 6), 0);
    character("Ann", 1, 0, classIndex("ClassTrader")).funStats.set(CharacterFunStat::Kills, INT_MAX - 5);
    character("Bo", 1, 0, classIndex("ClassAcePilot")).funStats.set(CharacterFunStat::Kills, 10);
    store.records[1]->playerFlags = {false, true};
    // INT_MAX - 5 plus 10 would pass the largest int by 5; the total stops at INT_MAX instead of
    // wrapping to a negative number.
    EXPECT_EQ(store.sumStat(CharacterFunStat::Kills, 6), INT_MAX);
    EXPECT_EQ(store.sumStat(CharacterFunStat::Kills, 9), INT_MAX);
    EXPECT_EQ(store.sumStat(CharacterStat::Level, 8), 2);
    EXPECT_EQ(store.sumStat(StatOtherIndex::Dps, 7), 0);

    EXPECT_TRUE(store.anyRecordMatches({1}, nullptr));
    EXPECT_TRUE(store.anyRecordMatches({1}, entry("ClassPilot")));
    // Flag and class must be met by the same record: Bo has flag 1 but is no trader, and Ann is a
    // trader without flags.
    EXPECT_FALSE(store.anyRecordMatches({1}, entry("ClassTrader")));
    EXPECT_FALSE(store.anyRecordMatches({0}, nullptr));
    EXPECT_FALSE(store.anyRecordMatches({5}, nullptr));
    // An empty flag list asks for nothing, so the class alone decides.
    EXPECT_TRUE(store.anyRecordMatches({}, entry("ClassTrader")));
    // Even with no conditions at all, there must be a record to match.
    EXPECT_FALSE(GlobalStatistics().anyRecordMatches({}, nullptr));
}

TEST_F(GlobalStatisticsTest, UnlockNamesAreUniqueAndMatchedWithoutCase)
{
    store.addUnlockName("Survivor");
    store.addUnlockName("Survivor");
    EXPECT_EQ(store.unlockNames.size(), 1u);
    // Unlike the names of records, where "Ann" and "ann" are two keys, unlock names are found in
    // any case.
    EXPECT_TRUE(store.hasUnlockName("SURVIVOR"));
    EXPECT_FALSE(store.hasUnlockName("Veteran"));
}
}
