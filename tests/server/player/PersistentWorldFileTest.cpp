// The persistent world's file: a byte-exact round trip, the older versions without race and quest
// sections or unlock fields, damaged counts refused whole, and a newer file never loaded nor
// written over.
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "tests/server/player/PersistentWorldFixture.h"

#include <algorithm>

using namespace persistent_testing;

namespace
{
// Checks how a persistent world becomes bytes and comes back, and what happens when those bytes
// are old, damaged or too new. A file runs version, fallen heroes, races, quests, with 150 as the
// version written today. fillRacesAndQuests puts values into a registry and writeExpectedTail
// writes the same values out by hand, so both must change together with the format. Some tests
// pass such streams straight to read; others go through chooseWorld, save and load with files
// under chars/.
class PersistentWorldFileTest : public PersistentWorldFixture
{
protected:
    // Two race records (the second with a relation towards the first) and the quest counters.
    void fillRacesAndQuests(OpenWorld& target)
    {
        // Record 0 stays at its defaults, while record 1 gets values that differ from field to
        // field, so two swapped fields of one type change the bytes. The fractions are exact in
        // binary, which lets the tests compare floats with plain equality. The quests are not
        // resized: the target must already hold its two quest records.
        target.races.resize(2);
        target.races[1].relations = {-2.5f, 0.0f};
        target.races[1].appearances = 4;
        target.races[1].winPoints = 1.5f;
        target.races[1].eliminations = 2;
        target.races[1].unrest = 3;
        target.races[1].unlockPoints = -4.25f;
        target.races[1].undecided = false;
        target.races[1].unlocked = true;
        target.quests[1].timesCreated = 6;
        target.quests[1].timesEscalated = 9;
    }
};

// The word-form encoding of the race and quest sections of fillRacesAndQuests, written field by
// field from the table of the format; unlock fields only when asked.
void writeExpectedTail(BitStream& out, bool unlockFields)
{
    // Each list is a 32-bit count followed by its records. A race record holds the relation count,
    // the relations, appearances, win points, eliminations and unrest, then the unlock fields if
    // the version has them.
    out.writeInt(32, 2);
    // The untouched first record: no relations, the defaults.
    out.writeInt(32, 0);
    out.writeInt(32, 0);
    out.writeFloat(0.0f);
    out.writeInt(32, 0);
    out.writeInt(32, 0);
    if (unlockFields)
    {
        // Unlock points, undecided and unlocked, in that order; a new race starts undecided and
        // not unlocked.
        out.writeFloat(0.0f);
        out.writeBool(true);
        out.writeBool(false);
    }
    out.writeInt(32, 2);
    out.writeFloat(-2.5f);
    out.writeFloat(0.0f);
    out.writeInt(32, 4);
    out.writeFloat(1.5f);
    out.writeInt(32, 2);
    out.writeInt(32, 3);
    if (unlockFields)
    {
        out.writeFloat(-4.25f);
        out.writeBool(false);
        out.writeBool(true);
    }
    // A quest is stored as its entry name, then the times created and the times escalated. The
    // name ties the record to a quest on reading, so it has to match the database entry exactly.
    out.writeInt(32, 2);
    out.writeString("QuestInfestation");
    out.writeInt(32, 0);
    out.writeInt(32, 0);
    out.writeString("QuestPlague");
    out.writeInt(32, 6);
    out.writeInt(32, 9);
}
}

TEST_F(PersistentWorldFileTest, TheFileIsWrittenFieldByFieldAndReadsBackToTheSameBytes)
{
    // The bundled quest list names the infestation first.
    ASSERT_EQ(world.quests.size(), 2u);
    // fillRacesAndQuests fills quests[1] by index and the expected bytes name QuestPlague second,
    // so another order would make the comparison below meaningless.
    ASSERT_EQ(world.quests[1].entry, g_database->findEntry("QuestPlague"));
    fillRacesAndQuests(world);
    BitStream written;
    world.write(written);
    BitStream expected;
    // The head of a file without heroes: the version, then a character count of 0, with the race
    // count following directly.
    expected.writeInt(32, 150);
    expected.writeInt(32, 0);
    writeExpectedTail(expected, true);
    EXPECT_EQ(bytesOf(written), bytesOf(expected));

    // With a hero, its rare item and its killer, read back and written again.
    const MonsterType* killer = g_gameSettings->findMonsterType("MonsterTraderCaptain");
    ASSERT_NE(killer, nullptr);
    Player* hero = hardcorePlayer("Brannoc", {item("ItemEnvoysCompass")});
    ASSERT_NE(hero, nullptr);
    hero->setStat(CharacterStat::Money, 420);
    hero->setStat(CharacterStat::Level, 12);
    world.addFallenHero(hero, nullptr);
    // The death was added without a killer, so the type is set on the stored record to have its
    // name written and looked up again.
    world.characters[0]->killerType = killer;
    BitStream full;
    world.write(full);
    OpenWorld reader;
    // Reading goes on from the cursor, which has to return to the version word first.
    full.rewind();
    ASSERT_TRUE(reader.read(full));
    // The reader must use up exactly what the writer produced; a field read twice or skipped would
    // leave the cursor elsewhere.
    EXPECT_EQ(full.getCursor(), full.size());
    ASSERT_EQ(reader.getFallenHeroCount(), 1);
    const PersistentCharacter& back = *reader.getFallenHero(0);
    EXPECT_EQ(back.name, "Brannoc");
    EXPECT_EQ(back.money, 420);
    EXPECT_EQ(back.level, 12);
    EXPECT_EQ(back.killerType, killer);
    EXPECT_TRUE(back.hasItems());
    ASSERT_EQ(reader.races.size(), 2u);
    EXPECT_EQ(reader.races[1].relations, (std::vector<float>{-2.5f, 0.0f}));
    EXPECT_TRUE(reader.races[1].unlocked);
    EXPECT_EQ(reader.quests[1].timesEscalated, 9);
    BitStream again;
    reader.write(again);
    // Equal bytes also cover the fields that have no check of their own above, such as the
    // contents of the inventory.
    EXPECT_EQ(bytesOf(again), bytesOf(full));
}

TEST_F(PersistentWorldFileTest, OlderVersionsLackTheRaceAndQuestSectionsOrTheUnlockFields)
{
    // 136: the characters alone (one without items), nothing after them.
    BitStream v136;
    // In this layout a hero is a name, three numbers of which the third is the area level, an
    // inventory block and the name of the killer's type.
    v136.writeInt(32, 136);
    v136.writeInt(32, 1);
    v136.writeString("Old");
    v136.writeInt(32, 5);
    v136.writeInt(32, 7);
    v136.writeInt(32, 3);
    v136.writeInt(32, 0); // an inventory block of no groups
    v136.writeString("NoSuchMonster");
    v136.rewind();
    // The stream ends after the hero, so success here shows that version 136 does not look for a
    // race count.
    ASSERT_TRUE(world.read(v136));
    ASSERT_EQ(world.getFallenHeroCount(), 1);
    EXPECT_EQ(world.getFallenHero(0)->areaLevel, 3);
    EXPECT_EQ(world.getFallenHero(0)->killerType, nullptr) << "an unknown monster type is dropped";
    EXPECT_TRUE(world.races.empty());
    EXPECT_EQ(world.quests.size(), 2u) << "the records of the settings, at zero";
    EXPECT_EQ(world.quests[1].timesCreated, 0);

    // 137 to 149: race records without the unlock fields, which keep their defaults; a stored
    // quest no entry has any more is dropped.
    for (const int32_t version : {137, 149})
    {
        BitStream older;
        older.writeInt(32, version);
        older.writeInt(32, 0);
        BitStream tail;
        writeExpectedTail(tail, false);
        std::vector<uint8_t> bytes = bytesOf(older);
        const std::vector<uint8_t> rest = bytesOf(tail);
        // The last record ends in two 4-byte counters, and 12 bytes before them hold the 11
        // letters of the name and one more byte. Going back 12 + 8 = 20 bytes from the end
        // therefore lands on the Q. The quest count stays 2, so the renamed record is still read
        // but finds no entry.
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        // One more quest record, renamed from the plague's to a name of no entry.
        bytes[bytes.size() - (12 + 8)] = 'X'; // "QuestPlague" becomes "XuestPlague"
        BitStream in;
        in.assignBytes(bytes.data(), bytes.size());
        SCOPED_TRACE(version);
        // An unknown quest name does not make the file fail; only that record is lost, and its 9
        // escalations with it.
        ASSERT_TRUE(world.read(in));
        ASSERT_EQ(world.races.size(), 2u);
        EXPECT_EQ(world.races[1].appearances, 4);
        EXPECT_EQ(world.races[1].unrest, 3);
        EXPECT_EQ(world.races[1].unlockPoints, 0.0f);
        EXPECT_TRUE(world.races[1].undecided);
        EXPECT_FALSE(world.races[1].unlocked);
        EXPECT_EQ(world.quests[1].timesEscalated, 0) << "the renamed record matched nothing";
    }
}

TEST_F(PersistentWorldFileTest, AFileWhoseCountsOverrunItsBytesIsRefusedWhole)
{
    // Builds a file from plain 32-bit words: version, character count, race count and so on, as
    // far as each case goes.
    const auto words = [](std::initializer_list<int32_t> values) {
        BitStream out;
        for (const int32_t value : values)
            out.writeInt(32, value);
        return bytesOf(out);
    };
    // Counts must be checked against both a ceiling and the bytes left. In the relation case 200
    // floats need 800 bytes while 7 words, 28 bytes, remain. The cut-off race has no relations and
    // two more words, so it ends before its eliminations.
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"an empty file", {}},
        {"a character count beyond the ceiling", words({150, 10001})},
        {"characters the bytes cannot hold", words({150, 3, 0, 0, 0})},
        {"a negative character count", words({150, -1})},
        {"a race count beyond the ceiling", words({150, 0, 257})},
        {"a relation count beyond the bytes", words({150, 0, 1, 200, 0, 0, 0, 0, 0, 0, 0})},
        {"a quest count beyond the ceiling", words({150, 0, 0, 4097})},
        {"a cut-off race record", words({150, 0, 1, 0, 0, 0})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The registry is filled before each read, so the checks below show that a refused file
        // clears old races and counters instead of leaving them or a half-read mixture.
        world.races.resize(3);
        world.quests[0].timesCreated = 5;
        BitStream in;
        in.assignBytes(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(world.read(in));
        // Damage and a newer version are told apart: these files fail without being taken for
        // newer ones.
        EXPECT_FALSE(world.lastReadWasNewer());
        EXPECT_EQ(world.getFallenHeroCount(), 0);
        EXPECT_TRUE(world.races.empty());
        EXPECT_EQ(world.quests[0].timesCreated, 0);
    }
}

TEST_F(PersistentWorldFileTest, ASavedWorldLoadsBackAndANewerFileIsNeitherLoadedNorWrittenOver)
{
    world.chooseWorld("Kaelith");
    fillRacesAndQuests(world);
    Player* hero = hardcorePlayer("Ivo", {item("ItemVoidWalkerHull")});
    ASSERT_NE(hero, nullptr);
    world.recordDeath(hero, nullptr);
    world.save();
    ASSERT_TRUE(app.userFileExists("chars/Kaelith.pwl"));
    // A second registry does the loading, so what it holds can only have come from the file.
    OpenWorld reader;
    reader.chooseWorld("Kaelith");
    reader.load();
    EXPECT_EQ(reader.getFallenHeroCount(), 1);
    EXPECT_EQ(reader.races.size(), 2u);
    EXPECT_EQ(reader.quests[1].timesCreated, 6);

    BitStream newer;
    // One version above the current one, with an otherwise plausible empty body, so the version
    // number alone has to cause the refusal.
    newer.writeInt(32, 151);
    newer.writeInt(32, 0);
    const std::string stored = textOf(newer);
    app.writeUserFile("chars/Futura.pwl", stored);
    OpenWorld other;
    other.chooseWorld("Futura");
    other.load();
    EXPECT_TRUE(other.lastReadWasNewer());
    EXPECT_EQ(other.getFallenHeroCount(), 0);
    const std::vector<std::string> problems = app.problemLines();
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const std::string& line) {
        return line.find("from a newer version than the game") != std::string::npos &&
               line.find("chars/Futura.pwl") != std::string::npos;
    }));
    // The registry now has something new to store under the name of the refused file, which makes
    // the save a real attempt to overwrite it.
    other.recordDeath(hardcorePlayer("Ivo", {item("ItemVoidWalkerHull")}), nullptr);
    other.save();
    EXPECT_EQ(app.readUserFile("chars/Futura.pwl"), stored) << "the newer file is kept as it was";
}

TEST_F(PersistentWorldFileTest, ANewGameChoosesItsWorldAndTheProgramsRegistryWritesAndReadsItsFile)
{
    g_userVarSystem->setString("PersistentWorldName", "Caldera");
    // The fixture already started an adventure, so the game is reset before a new one picks up the
    // world name from the variable set above.
    g_game->reset();
    g_game->startAdventure(AdventureParams());
    ASSERT_NE(g_persistentWorld, nullptr);
    EXPECT_EQ(g_persistentWorld->getName(), "Caldera");
    EXPECT_EQ(g_userVarSystem->getString("LastPersistentWorldName"), "Caldera");
    Player* hero = hardcorePlayer("Ysolde", {item("ItemStarforgeCannon")});
    ASSERT_NE(hero, nullptr);
    g_persistentWorld->recordDeath(hero, nullptr);
    g_persistentWorld->save();
    ASSERT_TRUE(app.userFileExists("chars/Caldera.pwl"));
    // The hero is still in memory at this point. A count of 1 afterwards shows that load replaces
    // the records; adding to them would give 2.
    g_persistentWorld->load();
    EXPECT_EQ(g_persistentWorld->getFallenHeroCount(), 1);
    EXPECT_EQ(g_persistentWorld->getFallenHeroName(0), "Ysolde");
    for (const std::string& line : app.problemLines())
        EXPECT_EQ(line.find("pwl"), std::string::npos) << line;
}
