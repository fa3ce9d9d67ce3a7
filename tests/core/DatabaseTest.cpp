/*
 * Loads small entry files, first from text and later from folders, into a Database and checks what
 * look-ups return through types, bases, overriders and additions. DatabaseTest collects error
 * lines in logged and clears the platform pointer, and its load, entry and strings helpers carry
 * most of the tests. DatabaseLoadTest adds a temporary folder tree with a file system over it. An
 * entry's id is its file's index times 65536 plus its place in that file, and many expected
 * numbers follow from this. Searches by name remember the last hit, so the order of calls matters
 * in some tests.
 */
#include "core/Database.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "tests/support/FileSystemFixture.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>

using testing_support::TempFolder;

namespace
{
// The log sink is a plain function with no state of its own, so its lines go into this file-wide
// list, which the fixture's constructor empties for each test.
std::vector<std::string> logged;

// Lines of other levels are dropped, so an empty list means that no error was logged, not that
// nothing was.
void captureLog(int level, const char* text)
{
    if (level == LogError)
        logged.push_back(text);
}

// The whole line has to match, including its closing newline.
bool wasLogged(const std::string& line)
{
    return std::find(logged.begin(), logged.end(), line) != logged.end();
}

class DatabaseTest : public ::testing::Test
{
protected:
    // Without a platform a fatal error is an error line and a failed load, not the end of the
    // test program.
    DatabaseTest() : platform(g_platform)
    {
        g_platform = nullptr;
        logged.clear();
        setLogSink(captureLog);
    }
    ~DatabaseTest() override
    {
        // The sink and the platform pointer are global, so both are put back for the tests that
        // follow.
        setLogSink(nullptr);
        g_platform = platform;
    }

    // An index of -1 lets the database pick one, and a link of -1 leaves the file without a place
    // for entries made at run time. A failed ASSERT_TRUE leaves only this helper; the calling test
    // goes on.
    void load(const char* fileName, const char* text, int32_t index = -1, int32_t link = -1,
              DatabaseEntryType type = DatabaseEntryType::None)
    {
        ASSERT_TRUE(database.loadSubDatabaseText(fileName, text, index, type, link));
    }
    DatabaseEntry& entry(const char* name)
    {
        // A missing entry is reported as a failure and replaced by none, so the test can go on
        // without a null reference.
        DatabaseEntry* found = database.findEntry(name);
        EXPECT_NE(found, nullptr) << name;
        return found ? *found : none;
    }
    std::vector<std::string> strings(const char* name, const char* key, bool stop = false)
    {
        // The left-over value proves that passing true empties the list first; otherwise it would
        // turn up in every comparison. With stop set, the walk along the bases ends after the
        // first level that gave values.
        std::vector<std::string> out{"left over"};
        entry(name).getStringList(key, out, true, stop);
        return out;
    }

    PlatformSystem* platform;
    // This has to stand before none: members are built in the order of their declaration, and none
    // refers to the database.
    Database database;
    DatabaseEntry none{database, ""}; // stands in for an entry that was not found
};

using Strings = std::vector<std::string>;

TEST_F(DatabaseTest, ReadsEntriesAndTheirValues)
{
    load("items.gdb", R"(
// A comment before the first entry.
Sword
{
    Type        Item
    Damage      12abc
    Weight      ""
    Name        "Long sword"
    Tag         first
    tag         second
    base        "not a base"
}
Dagger { Base Sword Damage 4 }
)");
    ASSERT_EQ(database.entryCount(), 2);
    DatabaseEntry& sword = entry("SWORD");
    EXPECT_EQ(sword.getType(), DatabaseEntryType::Item);
    // A number is read from the front of the value, so 12abc gives 12. An empty value counts like
    // a missing one for getFloat, and the caller's default comes back.
    EXPECT_EQ(sword.getInt("damage"), 12);
    EXPECT_EQ(sword.getFloat("Weight", 2.5f), 2.5f);
    EXPECT_EQ(sword.getFloat("Missing", 1.5f), 1.5f);
    EXPECT_EQ(sword.getString("Name"), "Long sword");
    // Keys ignore case, so Tag and tag are the same key. A single look-up answers with the first
    // pair, the list with both in file order.
    EXPECT_EQ(sword.getString("TAG"), "first");
    EXPECT_EQ(strings("Sword", "tag"), (Strings{"first", "second"}));
    // Only the exact spelling "Base" sets the base; other spellings are plain pairs.
    EXPECT_EQ(sword.base(), nullptr);
    EXPECT_EQ(sword.getString("Base"), "not a base");
    // Type sets the entry's type and is not kept as a pair, so asking for it as text gives
    // nothing.
    EXPECT_EQ(sword.getString("Type"), "");

    DatabaseEntry& dagger = entry("dagger");
    EXPECT_EQ(dagger.base(), &sword);
    EXPECT_EQ(dagger.getInt("Damage"), 4);
    // Dagger has no Name, so the search goes on in its base Sword. The type is inherited the same
    // way, while Damage is answered by Dagger's own 4.
    EXPECT_EQ(dagger.getString("Name"), "Long sword");
    EXPECT_EQ(dagger.getType(), DatabaseEntryType::Item);
    EXPECT_TRUE(dagger.inheritsFrom(&sword));
    // An entry does not count as its own ancestor.
    EXPECT_FALSE(sword.inheritsFrom(&sword));
    // Dagger is the second entry of the file at index 0, so its id is 0 * 65536 + 1.
    EXPECT_EQ(dagger.id(), 1);
    EXPECT_TRUE(logged.empty());
}

TEST_F(DatabaseTest, DataErrorsAreReportedAndContained)
{
    load("broken.gdb", R"(
Early
{
    Base    Later
    Good    1
    Lonely
    After   2
    Type    Nonsense
}
Later
{
    Value 3
}
)");
    DatabaseEntry& early = entry("Early");
    // A base must already be declared when it is named. Later stands further down, so Early gets
    // no base but keeps its other pairs.
    EXPECT_EQ(early.base(), nullptr);
    EXPECT_EQ(early.getInt("Good"), 1);
    // Lonely ends its line without a value. The reader does not take the next word, After, as that
    // value, so the pair After 2 survives.
    EXPECT_EQ(early.getInt("After"), 2);
    EXPECT_EQ(early.findValue("Lonely"), nullptr);
    EXPECT_EQ(early.getType(), DatabaseEntryType::None);
    EXPECT_EQ(database.entryCount(), 2);
    EXPECT_EQ(entry("Later").getInt("Value"), 3);
    EXPECT_TRUE(wasLogged("Couldn't find base Later referenced in Early\n"));
    EXPECT_TRUE(wasLogged("Key Lonely of entry Early in broken.gdb has no value\n"));
    EXPECT_TRUE(wasLogged("Unknown DatabaseEntryType name Nonsense\n"));
}

// Overriders replace values, additions come first, and the base chain adds the rest.
TEST_F(DatabaseTest, OverridesAndAdditionsShapeTheLists)
{
    load("base.gdb", R"(
Root { K root }
Y { Base Root K y1 K y2 Single y }
Z { Base Y }
Quiet { Base Root }
)");
    load("mods.gdb", R"(
X overrides Y
{
    K x
    Single x
}
A addsTo Y { K a Single a }
Silent overrides Quiet { Other 1 }
)");
    // The overrider's x replaces everything else the list would hold: Y's own y1 and y2, the a
    // added by A, and Root's value.
    EXPECT_EQ(strings("Y", "K"), (Strings{"x"}));
    // Z has no K of its own, so the walk goes on to Y and meets the overrider there.
    EXPECT_EQ(strings("Z", "K"), (Strings{"x"}));
    EXPECT_EQ(entry("Y").getString("Single"), "x");
    EXPECT_EQ(entry("Z").getString("Single"), "x");
    // An overrider without the key lets the level's own values and additions through.
    EXPECT_EQ(strings("Y", "Missing"), Strings{});
    EXPECT_EQ(strings("Quiet", "K"), (Strings{"root"}));
    EXPECT_EQ(strings("Y", "K", true), (Strings{"x"}));

    load("more.gdb", "Plain { Base Root K p1 K p2 }\nPlus addsTo Plain { K plus }\n");
    // The addition comes first, then Plain's own p1 and p2, then the base's root. With stop set,
    // root is left out.
    EXPECT_EQ(strings("Plain", "K"), (Strings{"plus", "p1", "p2", "root"}));
    EXPECT_EQ(strings("Plain", "K", true), (Strings{"plus", "p1", "p2"}));
    // A single look-up passes over additions: the list above begins with plus, yet getString
    // answers p1.
    EXPECT_EQ(entry("Plain").getString("K"), "p1");
}

// The typed lists stop at a level with overriders once any value is there; the text list only
// when the overriders themselves gave some.
TEST_F(DatabaseTest, TypedListsStopAtAnOverriddenLevel)
{
    load("levels.gdb", R"(
Root { N 1 }
Mid { Base Root N 2 }
Silent overrides Root { Other 1 }
Top { Base Mid N 3 }
)");
    std::vector<int32_t> numbers;
    entry("Top").getIntList("N", numbers, true, false);
    // Top gives 3 and Mid gives 2. Root has an overrider, Silent, and values are already
    // collected, so the typed walk ends before Root's 1. Silent has no N itself, so the text list
    // below goes on to 1.
    EXPECT_EQ(numbers, (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(strings("Top", "N"), (Strings{"3", "2", "1"}));
    std::vector<float> floats;
    entry("Root").getFloatList("N", floats, true, false);
    // Asked of Root directly, the list is still empty at the overridden level, so Root's own 1 is
    // taken.
    EXPECT_EQ(floats, (std::vector<float>{1.0f}));
    std::vector<bool> flags;
    entry("Mid").getBoolList("N", flags, true, false);
    // Mid's 2 reads as true. There is one element and not two, because this walk ends before Root
    // as well.
    EXPECT_EQ(flags, (std::vector<bool>{true}));
}

TEST_F(DatabaseTest, IdsResolveToTheirEntries)
{
    load("first.gdb", "A { }\nB { }\n", 0);
    load("third.gdb", "C { }\n", 2);
    // C is the first entry of the file at index 2, so its id is 2 * 65536 + 0 = 131072. Index 1
    // stays an empty slot.
    EXPECT_EQ(entry("C").id(), 2 * 65536);
    EXPECT_EQ(database.getEntryById(1), &entry("B"));
    EXPECT_EQ(database.getEntryById(2 * 65536), &entry("C"));
    EXPECT_EQ(database.getEntryById(-1), nullptr);
    EXPECT_EQ(database.indexFromId(-1), -1);
    EXPECT_EQ(database.indexFromId(1 * 65536), -1);  // empty slot
    EXPECT_EQ(database.indexFromId(9 * 65536), -1);  // beyond the table
    EXPECT_EQ(database.indexFromId(2), -1);          // beyond the entries of its file
    EXPECT_EQ(database.indexFromId(2 * 65536 + 1), -1);

    // A second file with a taken index shares it; its entries still resolve by id.
    load("again.gdb", "D { }\nE { }\n", 0);
    EXPECT_TRUE(wasLogged("SubDatabase again.gdb has a duplicate index 0! (first.gdb has it already)\n"));
    // A and B hold places 0 and 1 of index 0, so D gets 2 and E gets 3. Ids given out earlier do
    // not move.
    EXPECT_EQ(entry("E").id(), 3);
    EXPECT_EQ(database.getEntryById(3), &entry("E"));
    EXPECT_EQ(database.getEntryById(0), &entry("A"));
}

TEST_F(DatabaseTest, IndexOutOfRangeIsFatal)
{
    // Although -1 asks for a free index, -7 is refused just like 10000. Neither load leaves an
    // entry behind.
    EXPECT_FALSE(database.loadSubDatabaseText("big.gdb", "A { }", 10000, DatabaseEntryType::None, -1));
    EXPECT_FALSE(database.loadSubDatabaseText("neg.gdb", "A { }", -7, DatabaseEntryType::None, -1));
    EXPECT_EQ(database.entryCount(), 0);
    EXPECT_TRUE(wasLogged("SubDatabase big.gdb index 10000 out of range!\n"));
}

// With equal names the hint and the previous hit choose which one is found.
TEST_F(DatabaseTest, FindEntryStartsWhereTheLastHitLies)
{
    load("items.gdb", "Twin { Where items }\nOnly { }\n", 0, -1, DatabaseEntryType::Item);
    load("monsters.gdb", "Twin { Where monsters }\nBeast { }\n", 1, -1, DatabaseEntryType::Actor);
    EXPECT_EQ(database.findEntry("twin")->getString("Where"), "items");
    // Called for its side effect: the hit on Beast lies in monsters.gdb, so the next search for
    // Twin starts in that file.
    database.findEntry("Beast");
    EXPECT_EQ(database.findEntry("Twin")->getString("Where"), "monsters");
    // The type hint outweighs the last hit, which still lies in monsters.gdb.
    EXPECT_EQ(database.findEntry("Twin", "", DatabaseEntryType::Item)->getString("Where"), "items");
    // The second argument is put in front of the name, so T and win search for Twin.
    EXPECT_EQ(database.findEntry("win", "T", DatabaseEntryType::Actor)->getString("Where"),
              "monsters");
    const DatabaseEntryId before = database.lastFoundId();
    // Failed searches leave the last hit alone, so a miss does not change which Twin is found
    // next.
    EXPECT_EQ(database.findEntry("Nobody"), nullptr);
    EXPECT_EQ(database.findEntry(""), nullptr);
    EXPECT_EQ(database.lastFoundId(), before);
    // Only has no Where, but finding it moves the last hit back to items.gdb. That is why Twin
    // answers items on the next line; swapped, the two calls would give another result.
    EXPECT_EQ(database.getEntryValue("Only", "Where"), "");
    EXPECT_EQ(database.getEntryValue("Twin", "Where"), "items");
}

TEST_F(DatabaseTest, EntriesOfATypeSkipBaseOnly)
{
    load("t.gdb", R"(
Template { Type Item BaseOnly 1 }
Info { Type Info }
First { Base Template }
Second { Type Item }
)");
    // Template is passed over because of BaseOnly. First inherits the type Item from it but not
    // that mark, so it is the first one found.
    EXPECT_EQ(database.findFirstEntryOfType(DatabaseEntryType::Item), &entry("First"));
    EXPECT_EQ(database.findNextEntryOfType(&entry("First")), &entry("Second"));
    // Both the last entry and a null start give null, so a loop over the entries of a type comes
    // to an end.
    EXPECT_EQ(database.findNextEntryOfType(&entry("Second")), nullptr);
    EXPECT_EQ(database.findNextEntryOfType(nullptr), nullptr);
    EXPECT_EQ(database.findFirstEntryOfType(DatabaseEntryType::Quest), nullptr);
}

TEST_F(DatabaseTest, EntriesMadeAtRunTimeGoToTheLinkedFile)
{
    load("items.gdb", "Sword { Type Item }\n", 0, 5);
    load("armour.gdb", "Shield { Type Item }\n", 1, 6);
    load("plain.gdb", "Stone { }\n", 2);
    // Made alternately in two linked files, each keeps the id it was given.
    DatabaseEntry* a = database.createEntry("Sword-Legendary", &entry("Sword"));
    // The model decides where the new entry goes: Shield's file links to index 6, Sword's to index
    // 5.
    DatabaseEntry* b = database.createEntry("Shield-Legendary", &entry("Shield"));
    DatabaseEntry* c = database.createEntry("Sword-Legendary2", &entry("Sword"));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->id(), 5 * 65536);
    EXPECT_EQ(b->id(), 6 * 65536);
    // Places are counted for each file, so Shield-Legendary, made in between, does not disturb
    // this one: 5 * 65536 + 1 = 327681.
    EXPECT_EQ(c->id(), 5 * 65536 + 1);
    for (DatabaseEntry* made : {a, b, c})
    {
        EXPECT_TRUE(made->madeAtRunTime());
        EXPECT_EQ(database.getEntryById(made->id()), made);
    }
    a->setKeyValue("Base", "Sword");
    EXPECT_EQ(a->getType(), DatabaseEntryType::Item);
    // An entry made at run time belongs to the family of the file that links to its index.
    EXPECT_TRUE(database.sameSubDatabaseFamily(a, &entry("Sword")));
    EXPECT_FALSE(database.sameSubDatabaseFamily(a, &entry("Shield")));
    EXPECT_EQ(a->familyRoot(false), &entry("Sword"));
    // A model whose file has no link, or no model at all, leaves no place for the entry, so null
    // comes back.
    EXPECT_EQ(database.createEntry("Stone-Legendary", &entry("Stone")), nullptr);
    EXPECT_EQ(database.createEntry("Orphan", nullptr), nullptr);
}

// Declarations that would let a walk run in circles are refused; nothing recurses without end.
TEST_F(DatabaseTest, CyclesAreRefused)
{
    load("c.gdb", R"(
Self overrides Self { K self }
Y { K y }
X overrides Y { Base Y K x }
W addsTo W { K w }
)");
    // X names Y both as its base and as the entry it overrides, which would lead from Y to X and
    // back. The override is refused; had it been kept, Y would answer x.
    EXPECT_EQ(strings("Y", "K"), (Strings{"y"}));
    EXPECT_EQ(entry("X").getString("K"), "x");
    // W is not its own addition either, so its value is listed once.
    EXPECT_EQ(strings("W", "K"), (Strings{"w"}));
    EXPECT_TRUE(entry("Self").overriders().empty());
    EXPECT_TRUE(wasLogged("Entry X in c.gdb can't override or add to Y: it would make a cycle\n"));

    load("links.gdb", "Model { }\n", 3, 4);
    DatabaseEntry* made = database.createEntry("Made", &entry("Model"));
    ASSERT_NE(made, nullptr);
    // A base set at run time passes the same test: an entry that names itself gets no base, and
    // the search for its type ends with None.
    made->setKeyValue("Base", "Made");
    EXPECT_EQ(made->base(), nullptr);
    EXPECT_EQ(made->getType(), DatabaseEntryType::None);
}

TEST_F(DatabaseTest, TopAncestorAndFamilyRoot)
{
    load("f.gdb", R"(
Top { TightGroupIndex 1 }
Middle { Base Top TightGroupIndex 2 }
Leaf { Base Middle TightGroupIndex 2 }
Other { }
)");
    DatabaseEntry& leaf = entry("Leaf");
    // Leaf and Middle both lead up to Top, whereas Other has no base and shares no ancestor with
    // them.
    EXPECT_TRUE(leaf.sameTopAncestor(nullptr, &entry("Middle")));
    EXPECT_FALSE(leaf.sameTopAncestor(nullptr, &entry("Other")));
    EXPECT_FALSE(leaf.sameTopAncestor(nullptr, nullptr));
    EXPECT_TRUE(leaf.sameTopAncestor(&entry("Top"), &entry("Middle")));
    EXPECT_EQ(leaf.familyRoot(false), &entry("Top"));
    // With true, the climb stays among entries of equal TightGroupIndex: Leaf and Middle have 2
    // and Top has 1, so it ends at Middle. With false it goes on to Top.
    EXPECT_EQ(leaf.familyRoot(true), &entry("Middle"));
}

// ---------------------------------------------------------------------------------------------
// Loading through the file system

class DatabaseLoadTest : public DatabaseTest
{
protected:
    DatabaseLoadTest() : root("db"), files(testing_support::installTestFileSystem(root)) {}
    // The destructor body runs before the members are destroyed, so the file system is uninstalled
    // while root still exists.
    ~DatabaseLoadTest() override { FileSystem::uninstall(); }

    // This must stay ahead of files, whose initializer sets up a file system over root.
    TempFolder root;
    testing_support::TestFileSystem& files;
};

TEST_F(DatabaseLoadTest, IndexFileThenTheRestOfTheFolder)
{
    // A line gives the file name, type, index and link, so items.gdb has type Item, index 3 and
    // link 7. The other two lines give only a name.
    root.write("Game/Assets/Database/database.dbl",
               "// numbered files\nnamed.gdb\nitems.gdb Item 3 7\nshared.gdb\n");
    root.write("Game/Assets/Database/shared.gdb", "Sharing { }\n");
    root.write("Game/Assets/Database/named.gdb", "Named { }\n");
    root.write("Game/Assets/Database/items.gdb", "Sword { Type Item }\n");
    root.write("Game/Assets/Database/ITEMS.gdb", "Upper { }\n");
    root.write("Game/Assets/Database/zz.gdb", "Last { Which disk }\n");
    root.write("Game/Expansions/Exp1/Assets/Database/zz.gdb", "Last { Which expansion }\n");
    root.write("Game/Expansions/Exp1/Assets/Database/databaseExp1.dbl", "exp.gdb Quest 20\n");
    root.write("Game/Expansions/Exp1/Assets/Database/exp.gdb", "Quest1 { }\n");
    files.expansion = true;

    ASSERT_TRUE(database.load());
    // A type left out is looked up as an empty name and reported. An index left out counts as 0
    // and not as a free one, so named.gdb and shared.gdb collide there, and Sharing gets place 1
    // behind Named.
    EXPECT_TRUE(wasLogged("Unknown DatabaseEntryType name \n"));
    EXPECT_EQ(database.findEntry("Named")->id(), 0);
    EXPECT_TRUE(wasLogged("SubDatabase shared.gdb has a duplicate index 0! (named.gdb has it already)\n"));
    EXPECT_EQ(database.getEntryById(1), database.findEntry("Sharing"));
    EXPECT_EQ(database.findEntry("Sword")->id(), 3 * 65536);
    // Loading a file with link 7 also fills slot 7, which carries the name of the file it belongs
    // to.
    EXPECT_EQ(database.subDatabase(7)->fileName, "items.gdb");
    EXPECT_EQ(database.findEntry("Quest1")->id(), 20 * 65536);
    // The folder adds what the index files did not name: ITEMS.gdb (another spelling) and zz.gdb
    // once, from the expansion's folder.
    EXPECT_EQ(database.findEntry("Upper")->id(), 21 * 65536);
    EXPECT_EQ(database.findEntry("Last")->id(), 22 * 65536);
    EXPECT_EQ(database.findEntry("Last")->getString("Which"), "expansion");
    // Named, Sharing, Sword, Quest1, Upper and Last make six; the other copy of zz.gdb adds
    // nothing.
    EXPECT_EQ(database.entryCount(), 6);
}

TEST_F(DatabaseLoadTest, MissingIndexFileIsFatal)
{
    // An empty folder tree does not load as an empty database, because the index file is required.
    EXPECT_FALSE(database.load());
    EXPECT_TRUE(wasLogged("Couldn't find Database/database.dbl!\n"));
}

TEST_F(DatabaseLoadTest, BundledDatabaseCarriesTheVersion)
{
    // The file system installed by the constructor is removed before another takes its place. The
    // new one reads the real data from the source tree, while its other two folders lie under the
    // temporary root.
    FileSystem::uninstall();
    WinFileSystem::Folders folders{testing_support::sourceDir(), root.path() + "/Local",
                                   root.path() + "/Shared"};
    FileSystem::install(std::make_unique<WinFileSystem>(folders), "Assets");
    ASSERT_TRUE(database.load());
    // The message after the check is evaluated only on failure, when there is a line to show;
    // front() on an empty vector would be undefined.
    EXPECT_TRUE(logged.empty()) << logged.front();
    const DatabaseEntry* settings = database.findEntry("GameSystem");
    ASSERT_NE(settings, nullptr);
    // This compares with the data in the source tree, so a new version there has to be entered
    // here too.
    EXPECT_EQ(settings->getString("Version"), "1.042");
}
}

// Entries that override each other and share a base, level upon level: every look-up through the
// top visits each entry once. (Walked level by level, 30 levels take 2^30 visits per look-up.)
TEST_F(DatabaseTest, OverridingLevelsAreWalkedOnce)
{
    std::string text = "Level0\n{\n Key 0\n}\nPatch0 overrides Level0\n{\n}\n";
    for (int level = 1; level <= 30; ++level)
    {
        const std::string n = std::to_string(level);
        const std::string below = std::to_string(level - 1);
        // Level and Patch both have the level below as their base, so two ways lead down from each
        // level. Tag exists only at level 15, once in each of the two.
        text += "Level" + n + "\n{\n Base Level" + below + "\n Own" + n + " " + n + "\n";
        text += level == 15 ? " Tag own\n}\n" : "}\n";
        text += "Patch" + n + " overrides Level" + n + "\n{\n Base Level" + below + "\n";
        text += level == 15 ? " Tag patched\n}\n" : "}\n";
    }
    load("levels.gdb", text.c_str());
    const DatabaseEntry& top = entry("Level30");
    // Key stands only in Level0, so this search goes down all 30 levels, and the one for Missing
    // has to exhaust them.
    EXPECT_EQ(top.getString("Key"), "0");
    EXPECT_EQ(top.getString("Missing"), "");
    EXPECT_EQ(top.getInt("Own1"), 1);
    EXPECT_EQ(top.getInt("Own30"), 30);
    EXPECT_EQ(top.getString("Tag"), "patched"); // Patch15 answers before Level15 itself
    // Level0 can be reached by many ways, yet its value is listed once, because an entry already
    // visited adds nothing more.
    EXPECT_EQ(strings("Level30", "Key"), (Strings{"0"}));
    EXPECT_EQ(strings("Level30", "Tag"), (Strings{"patched"}));
    // The walk passes 25 levels that have no Own5 before it reaches Level5, so stop does not
    // confine the search to the entry asked.
    EXPECT_EQ(strings("Level30", "Own5", true), (Strings{"5"}));
    EXPECT_EQ(strings("Level30", "Missing"), Strings{});
    std::vector<int32_t> numbers{7};
    top.getIntList("Own29", numbers, true, false);
    EXPECT_EQ(numbers, (std::vector<int32_t>{29}));
    // Overriding a level while sharing its base is not a cycle, so none of the declarations was
    // refused.
    EXPECT_TRUE(logged.empty());
}

// Pairs set one at a time (as entries made at run time get theirs) are found like loaded ones,
// repeated keys in the order they were set, whatever the spelling of the key asked for.
TEST_F(DatabaseTest, ValuesSetOneByOneKeepTheirOrder)
{
    // Built directly and not through createEntry, so it needs neither a model nor a linked file.
    DatabaseEntry made(database, "Made");
    for (int i = 0; i < 100; ++i)
    {
        // Keys go in from Key99 down to Key0, against the order of their numbers, so Key0 gets 99
        // and Key99 gets 0.
        made.setKeyValue("Key" + std::to_string(99 - i), std::to_string(i));
        if (i % 10 == 0)
            made.setKeyValue(i % 20 == 0 ? "Tag" : "TAG", std::to_string(i));
    }
    // The 100 numbered keys and ten tags, set at i = 0, 10 and so on to 90, make 110: a repeated
    // key adds a pair instead of replacing one.
    EXPECT_EQ(made.valueCount(), 110);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(made.getInt("key" + std::to_string(i)), 99 - i) << i;
    std::vector<std::string> tags;
    made.getStringList("tag", tags, true, false);
    // Tag and TAG were set in turn, and the list keeps that order instead of grouping the values
    // by spelling.
    EXPECT_EQ(tags, (Strings{"0", "10", "20", "30", "40", "50", "60", "70", "80", "90"}));
    const DatabaseKeyValue* first = made.findValue("tAg");
    ASSERT_NE(first, nullptr);
    // The pair keeps the spelling it was set with, whatever spelling the search used.
    EXPECT_STREQ(first->key, "Tag");
    EXPECT_STREQ(first->value, "0");
}
