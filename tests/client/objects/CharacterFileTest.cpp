// The character file: a save and a load give the same character and the same bytes, older versions
// are read field by field from hand-built files, a newer one stops the program, the summary load
// reads the header alone, and damaged or unusable names and counts are refused.
#include "client/objects/CharacterFile.h"
#include "client/objects/PlayerCovenantClient.h"
#include "client/objects/RecruitClient.h"
#include "core/FileSystem.h"
#include "core/StringUtil.h"
#include "model/RecruitBase.h"
#include "tests/client/objects/PlayerClientFixture.h"
#include "tests/core/CapturedLog.h"
#include "tests/support/FileSystemFixture.h"
#include "tests/support/QuietPlatform.h"

#include <gtest/gtest.h>

using namespace player_client_testing;

namespace
{
// The fixture runs the save and load code against a temporary folder, so no test touches the real
// per-user files. Tests drive it in pairs: fill or a hand-built file supplies the input, then
// userFile and saved look at the same bytes from outside the code under test.
class CharacterFileTest : public PlayerClientFixture
{
protected:
    CharacterFileTest() : root("charfile")
    {
        // The file system has to be in place before a test saves, loads or asks for a directory.
        // The loop then sets one show and one ignore variable for each race to 0, so both filter
        // lists start from known values.
        testing_support::installTestFileSystem(root);
        // The message filters by race the file keeps.
        for (const char* list : {"ui_textImportantRace%d", "ui_textIgnoreRace%d"})
            for (int32_t race = 0; race < CharacterFile::RaceCount; ++race)
                vars.setInt(formatString(list, race), 0);
    }
    // A destructor's body runs before its members are destroyed, so the file system is uninstalled
    // while root still exists.
    ~CharacterFileTest() override { FileSystem::uninstall(); }

    // A character with something in every part of the file.
    void fill(RecordingPlayer& player)
    {
        // The slash cannot stay in a file name but must survive inside the file: the save goes to
        // VelRo.chr, and the load still has to return "Vel/Ro".
        player.setName("Vel/Ro");
        player.entityNumber = 5;
        player.maxHealth = 120;
        player.health = 80;
        // The formula gives each stat its own value (stat 0 holds 1, stat 1 holds 4, stat 2 holds
        // 7), so values that are swapped or shifted by one place show up in the comparison.
        for (int32_t stat = 0; stat < CharacterStat::Num; ++stat)
            player.stats.set(stat, stat * 3 + 1);
        // These four overwrite what the loop stored, so they must come after it. They are indices
        // of definitions rather than amounts, and the file keeps the class by name, so the value
        // has to be a real index, or -1 for none.
        player.stats.set(CharacterStat::Class, 1); // ClassOther
        player.stats.set(CharacterStat::SkillTree1, -1);
        player.stats.set(CharacterStat::SkillTree2, -1);
        player.stats.set(CharacterStat::Hull, -1);
        for (int32_t stat = 0; stat < CharacterFunStat::Count; ++stat)
            player.funStats.set(stat, 1000 + stat);
        player.playerFlags.set(PlayerFlag::Hardcore);
        player.playerFlags.set(PlayerFlag::Poverty);
        player.inventory->setGroupSize(InventoryGroupIndex::Main, 7);
        player.activeItemSet = 1;
        // Only slots 0 and 4 are bound, which leaves a gap between them. The round trip compares
        // the complete list, so the unbound slots in the gap have to come back as well.
        player.setUseSlotBinding(0, {0, 2, 3, -1, 1});
        player.setUseSlotBinding(4, {1, 0, 5, -1, 0});
        player.helpTopicsRead = {true, false, true};
        player.worldIdentity = {3, 77, 88};
        player.storedPositions[0] = WorldPosition{2, 5.5f, 6.5f, true};
        // This place is set so that the round trip can show it being dropped: the covenant filled
        // below has no raid target, and the load is expected to give zone -1.
        player.storedPositions[1] = WorldPosition{4, 1.0f, 1.0f, true};
        player.discoveredLevels = {true, false, true};
        player.partyRecruitIndices = {0, 2};
        player.characterId = 4242;
        player.position = WorldPosition{1, 3.0f, 4.0f, true};
        player.facing = 170.0f;
        // Both lists are keyed by database entry id. The entries must exist in the test database,
        // because a load drops kills whose id is no longer known.
        player.bestiaryKills = {{entry("MagicSwift")->id(), 4}};
        player.bestiaryKilledBy = {{entry("EffectAfterburner")->id(), 1}};
        // The second way point holds the edge values: no zone, an empty name and -1 for the last
        // number. An empty string and negative numbers must not disturb what is read after them.
        player.wayPoints = {{WorldPosition{1, 10.0f, 12.0f, true}, "Dock", 2, 7},
                            {WorldPosition{-1, 0.0f, 0.0f, true}, "", 0, -1}};
    }

    static void fillCovenant(PlayerCovenantClient& covenant)
    {
        covenant.name = "Crew";
        covenant.setLifestoneMaxHealth(90);
        covenant.setLifestoneHealth(60);
        covenant.stats.set(CovenantStat::Money, 300);
        covenant.funStats.set(1, 6);
        covenant.announcedLeader = 2;
        covenant.announcedKnownLeader = -1;
        // Texts and locks are parallel lists, one lock for each text. The first text is empty, so
        // an empty entry has to keep its place instead of moving "Hello" forward.
        covenant.statementTexts = {"", "Hello"};
        covenant.statementLocks = {false, true};
        auto recruit = std::make_unique<RecruitBase>();
        // The recruit is built by hand and is given its inventory here, so that the covenant has a
        // complete member to write.
        recruit->inventory = std::make_unique<InventoryClient>();
        recruit->stats.set(CharacterStat::Level, 3);
        covenant.recruits.push_back(std::move(recruit));
    }

    // A file of the per-user folder, by its path there.
    std::string userFile(const std::string& name) const
    {
        // The file system gives a full path while the temporary folder takes paths relative to
        // itself. The root's length plus one for the separator is cut off: with root /tmp/a and
        // directory /tmp/a/user, the name chars/X.chr becomes user/chars/X.chr.
        const std::string full = g_fileSystem->getDirectory(4) + "/" + name;
        return full.substr(root.path().size() + 1);
    }
    std::string saved(const std::string& file) const { return root.read(userFile("chars/" + file)); }

    testing_support::TempFolder root;
};

TEST_F(CharacterFileTest, ASavedCharacterLoadsTheSameAndSavesTheSameBytes)
{
    settings.maxRecruits = 4;
    fill(local);
    PlayerCovenantClient covenant;
    fillCovenant(covenant);
    ASSERT_TRUE(local.saveCharacter(&covenant));
    ASSERT_TRUE(root.exists(userFile("chars/VelRo.chr"))) << "the name cleaned of its slash";
    // The bytes are copied out now because the second save at the end goes to the same file name
    // and replaces this file.
    const std::string first = saved("VelRo.chr");

    RecordingPlayer loaded;
    PlayerCovenantClient loadedCovenant;
    // The third argument says whether the character continues in its world and so takes its stored
    // place; the fourth asks for the full character instead of the summary. The other tests switch
    // these one by one.
    ASSERT_TRUE(loaded.loadCharacter("Vel/Ro", &loadedCovenant, true, true));
    EXPECT_TRUE(loaded.isLoadedCharacter());
    EXPECT_EQ(loaded.getName(), "Vel/Ro");
    for (int32_t stat = 0; stat < CharacterStat::Num; ++stat)
        EXPECT_EQ(loaded.getStat(stat), local.getStat(stat)) << characterStatNames[stat];
    for (int32_t stat = 0; stat < CharacterFunStat::Count; ++stat)
        EXPECT_EQ(loaded.getFunStat(stat), local.getFunStat(stat));
    EXPECT_EQ(loaded.health, 80);
    EXPECT_EQ(loaded.inventory->findGroup(InventoryGroupIndex::Main)->getSize(), 7);
    EXPECT_EQ(loaded.useSlotBindings, local.useSlotBindings);
    EXPECT_EQ(loaded.worldIdentity, local.worldIdentity);
    // fill put zone 4 here, so -1 proves that the place was dropped and not merely left unset.
    EXPECT_EQ(loaded.storedPositions[1].zone, -1) << "the covenant raids nobody";
    EXPECT_TRUE(loaded.isHardcoreMode());
    EXPECT_TRUE(loaded.isPovertyMode());
    EXPECT_EQ(loaded.characterId, 4242u);
    EXPECT_EQ(loaded.wayPoints.size(), 2u);
    EXPECT_EQ(loaded.wayPoints[0].name, "Dock");
    EXPECT_EQ(loaded.wayPoints[0].extra, 7);
    EXPECT_FLOAT_EQ(loaded.facing, 170.0f);
    EXPECT_EQ(loaded.position.zone, 1) << "placed where it stood when continuing";
    EXPECT_EQ(loaded.bestiaryKills, local.bestiaryKills);
    EXPECT_EQ(loadedCovenant.recruits.size(), 1u);
    EXPECT_EQ(loadedCovenant.name, "Crew");
    EXPECT_EQ(loadedCovenant.getLifestoneHealth(), 60);
    EXPECT_EQ(loadedCovenant.stats.get(CovenantStat::Money), 300);
    EXPECT_EQ(loadedCovenant.statementTexts, covenant.statementTexts);
    EXPECT_EQ(loadedCovenant.statementLocks, covenant.statementLocks);

    // The loaded character saved again: the same bytes.
    loaded.entityNumber = 5;
    ASSERT_TRUE(loaded.saveCharacter(&loadedCovenant));
    EXPECT_EQ(saved("VelRo.chr"), first);
}

// In a game the saved party is the crew places of the members that are recruits, in party order;
// outside one (the front end's save) the places read from the file stay.
TEST_F(CharacterFileTest, TheSavedPartyIsTheCrewPlacesOfItsRecruits)
{
    // This client only sets the inherited inGame flag, which lets the test choose between the two
    // cases without starting a game.
    struct PlayingClient : ClientSystem
    {
        explicit PlayingClient(bool playing) { inGame = playing; }
    };
    PlayingClient playing(true);
    PlayingClient frontEnd(false);
    // Both clients get the same crew: places 0, 1 and 2 hold entity numbers 11, 12 and 13. The
    // only difference between the two runs is therefore the inGame flag.
    for (PlayingClient* client : {&playing, &frontEnd})
    {
        client->playerCovenant = std::make_unique<PlayerCovenantClient>();
        for (int32_t number : {11, 12, 13})
        {
            auto recruit = std::make_unique<RecruitClient>();
            recruit->entityNumber = number;
            client->playerCovenant->recruits.push_back(std::move(recruit));
        }
    }
    // The table is indexed by entity number, so it must reach past 13. Number 12 gets no entity on
    // purpose: it is in the crew but not mirrored on this client.
    gameClient.entities.resize(16);
    for (int32_t number : {7, 11, 13})
    {
        gameClient.entities[static_cast<size_t>(number)] = std::make_unique<EntityClient>();
        gameClient.entities[static_cast<size_t>(number)]->entityNumber = number;
    }
    local.partyRecruitIndices = {1};
    // Traced through: 13 is at crew place 2, 7 is skipped, 11 is at place 0 and 12 is skipped,
    // which gives {2, 0}. The order follows the party, not the crew.
    local.party = {13, 7, 11, 12}; // 7 is no recruit, 12 is not mirrored
    g_clientSystem = &frontEnd;
    local.rebuildPartyRecruitIndices();
    EXPECT_EQ(local.partyRecruitIndices, std::vector<int32_t>{1}) << "not in a game";

    g_clientSystem = &playing;
    BitStream stream;
    // No rebuild is called here: write has to refresh the list itself before storing it. The
    // stream's content does not matter to this test.
    CharacterFile::write(stream, local, playing.playerCovenant.get());
    EXPECT_EQ(local.partyRecruitIndices, (std::vector<int32_t>{2, 0}));
    // Both clients are locals of this test, so the global must point back to the fixture's client
    // before they are destroyed.
    g_clientSystem = &clientSystem;
    gameClient.entities.clear();
}

TEST_F(CharacterFileTest, ANewWorldKeepsTheCharacterButNotItsPlaceAndDropsRemovedMonsters)
{
    fill(local);
    // Together with the one from fill this makes two entries in the file; one is expected after
    // the load.
    local.bestiaryKills.emplace_back(0x7fff0000, 9); // an entry the database no longer has
    ASSERT_TRUE(local.saveCharacter(nullptr));
    RecordingPlayer loaded;
    ASSERT_TRUE(loaded.loadCharacter("Vel/Ro", nullptr, false, true));
    EXPECT_EQ(loaded.getStat(CharacterStat::Money), local.getStat(CharacterStat::Money));
    // Place 1 is what fill stored, so any other zone shows that the position in the file was
    // ignored while the stats were taken.
    EXPECT_NE(loaded.position.zone, 1) << "not continuing: the stored place is not taken";
    EXPECT_EQ(loaded.bestiaryKills.size(), 1u);
}

TEST_F(CharacterFileTest, TheSummaryLoadReadsTheHeaderAndLeavesTheRestAlone)
{
    fill(local);
    ASSERT_TRUE(local.saveCharacter(nullptr));
    RecordingPlayer summary;
    // Size 3 differs from the 7 in the file, so a summary load that went on to read the inventory
    // would be noticed.
    summary.inventory->setGroupSize(InventoryGroupIndex::Main, 3);
    ASSERT_TRUE(summary.loadCharacter("Vel/Ro", nullptr, false, false));
    EXPECT_EQ(summary.getName(), "Vel/Ro");
    EXPECT_EQ(summary.health, 80);
    EXPECT_EQ(summary.getStat(CharacterStat::Class), 1);
    EXPECT_TRUE(summary.isHardcoreMode());
    EXPECT_EQ(summary.inventory->findGroup(InventoryGroupIndex::Main)->getSize(), 3) << "untouched";
    EXPECT_TRUE(summary.useSlotBindings.empty());
    EXPECT_FALSE(summary.isLoadedCharacter()) << "a summary is not a character to play";
}

TEST_F(CharacterFileTest, NothingIsWrittenForTheFrontEndsPlayerOrANameThatCleansToNothing)
{
    // The character is complete, so the first refusal can only come from the fake flag. The flag
    // is cleared again before the name is changed, so that the second refusal comes from the name
    // alone.
    fill(local);
    local.fake = true;
    EXPECT_FALSE(local.saveCharacter(nullptr));
    local.fake = false;
    local.setName("../..");
    EXPECT_FALSE(local.saveCharacter(nullptr));
    // An empty result tells the caller that no usable file name is left; the save above relies on
    // it to refuse.
    EXPECT_EQ(CharacterFile::fileName("../.."), "");
    EXPECT_EQ(CharacterFile::fileName("a<b>:c|d?e*\"f"), "chars/abcdef.chr");
    RecordingPlayer other;
    EXPECT_FALSE(other.loadCharacter("Nobody", nullptr, false, true)) << "no file";
}

// The old files are built here by hand, field by field as each version wrote them.

// An empty quest slot in the quest record of that version.
void writeEmptyQuest(BitStream& s, int32_t version)
{
    // The record has no tags or lengths for its fields, so each write must match the reader in
    // width and order. One field too many or too few shifts everything after it, and ten of these
    // records stand in front of the gates, the character seed and the way points.
    s.writeInt(32, -1); // level
    s.writeUInt(32, 0);
    s.writeInt(32, 0);
    s.writeString(""); // no definition
    for (int32_t part = 0; part < 3; ++part)
        s.writeInt(32, 0); // start time
    s.writeFloat(0.0f);
    s.writeInt(32, -1); // quest id
    s.writeBool(false);
    s.writeInt(32, 0);
    s.writeBool(false);
    if (version >= 127)
        s.writeBool(false); // completed
    // From version 140 the record has three of these pairs, before that two. A reader that always
    // took three would run into the following fields of a 115 file.
    for (int32_t slot = 0; slot < (version >= 140 ? 3 : 2); ++slot)
    {
        s.writeUInt(32, 0);
        s.writeBool(false);
    }
    s.writeInt(32, -1);
    s.writeInt(32, -1);
    if (version >= 107)
        s.writeInt(32, -1);
    s.writeBool(false); // no monster type
    s.writeString("");
    s.writeString("");
    s.writeInt(32, 0); // no targets
    if (version >= 111)
    {
        s.writeString("");
        s.writeString("");
        s.writeUInt(32, 0);
        s.writeString("");
    }
    if (version >= 131)
        s.writeBool(false); // seen
}

// Returns the raw bytes of a save as the given version laid it out. The version number comes first
// because the reader needs it to decide which later fields exist. The way points come last, which
// the test of the damaged count depends on.
std::string buildOldFile(int32_t version)
{
    BitStream s;
    // A position is three values of four bytes, 12 bytes in all, with zone -1 for no place.
    const auto position = [&](int32_t zone, float x, float y) {
        s.writeInt(32, zone);
        s.writeFloat(x);
        s.writeFloat(y);
    };
    s.writeInt(32, version);
    s.writeString("Old");
    s.writeInt(32, 50);
    s.writeInt(32, 40);
    s.writeInt(32, 9);        // world size id
    s.writeUInt(32, 1234);    // seed
    if (version >= 148)
        s.writeUInt(32, 5678);
    position(3, 1.0f, 2.0f);  // player gate
    position(-1, 0.0f, 0.0f); // raid gate
    // Only two stats are stored, 11 and 12, so the load fills the first two places and must leave
    // the others as they were.
    s.writeInt(32, 2);        // stats: a short array
    s.writeInt(32, 11);
    s.writeInt(32, 12);
    s.writeInt(32, 0); // fun stats
    // The class is stored by name and becomes an index on loading; the three empty names after it
    // stand for nothing chosen.
    s.writeString("ClassPilot");
    s.writeString("");
    s.writeString("");
    s.writeString("");
    s.writeBoolList({false, true});
    // The inventory, like the gate tables below, is written by the program's present writer and
    // not by hand. A change to that writer changes these old files too.
    InventoryClient().writeAll(s, true);
    s.writeInt(32, 1); // active item set
    // A use slot is four numbers, followed from version 116 by a flag; for older files the load is
    // expected to leave the flag off.
    s.writeInt(32, 1); // one use slot
    for (int32_t value : {1, 2, 3, -1})
        s.writeInt(32, value);
    if (version >= 116)
        s.writeBool(true);
    // The ten quest slots have no count in front of them, so the number is a fixed part of the
    // layout.
    for (int32_t slot = 0; slot < 10; ++slot)
        writeEmptyQuest(s, version);
    s.writeBoolList({});
    KnownGateTable().write(s);
    KnownGateTable(true).write(s);
    s.writeBoolList({true});
    s.writeIntList({});
    s.writeUInt(32, 777); // character seed
    // From version 129 two filter lists follow, each with its length of 32 before the flags.
    if (version >= 129)
        for (int32_t list = 0; list < 2; ++list)
        {
            s.writeInt(32, 32);
            for (int32_t race = 0; race < 32; ++race)
                s.writeBool(false);
        }
    s.writeInt(32, 0); // message history
    position(2, 7.0f, 8.0f);
    s.writeFloat(270.0f);
    s.writeInt(32, 0); // kills
    s.writeInt(32, 0); // killed by
    if (version >= 114)
    {
        // The way point grew in steps: position only, then a name from 119, an icon from 123 and a
        // quest from 139. A missing name is read as empty and a missing quest as -1.
        s.writeInt(32, 1);
        position(2, 3.0f, 4.0f);
        if (version >= 119)
            s.writeString("Buoy");
        if (version >= 123)
            s.writeInt(32, 3);
        if (version >= 139)
            s.writeInt(32, 5);
    }
    return std::string(reinterpret_cast<const char*>(s.data()), static_cast<size_t>(s.size()));
}

TEST_F(CharacterFileTest, OlderVersionsReadEveryLaterFieldInPlace)
{
    struct Case
    {
        int32_t version;
        uint32_t secondSeed;
        bool slotFlag;
        const char* wayPointName;
        int32_t wayPointQuest;
    };
    // The versions lie between the format changes. 115 has way points but no names or slot flag,
    // 128 has both but no filter lists or way-point quest, 147 has all but the second seed, and
    // 150 has that too. A new format change needs a case on each side of it.
    const Case cases[] = {
        {115, 0, false, "", -1},
        {128, 0, true, "Buoy", -1},
        {147, 0, true, "Buoy", 5},
        {150, 5678, true, "Buoy", 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        root.write(userFile("chars/Old.chr"), buildOldFile(c.version));
        RecordingPlayer old;
        // The player is new in each round, so nothing carries over from the previous version.
        // Level lies outside the two stored stats, and 33 must still be there after the load.
        old.stats.set(CharacterStat::Level, 33); // beyond the stored two: kept
        ASSERT_TRUE(old.loadCharacter("Old", nullptr, true, true));
        EXPECT_EQ(old.worldIdentity[1], 1234);
        EXPECT_EQ(static_cast<uint32_t>(old.worldIdentity[2]), c.secondSeed);
        EXPECT_EQ(old.storedPositions[0].zone, 3);
        EXPECT_EQ(old.getStat(CharacterStat::BaseDexterity), 12);
        EXPECT_EQ(old.getStat(CharacterStat::Level), 33);
        EXPECT_EQ(old.getStat(CharacterStat::Class), 0) << "ClassPilot";
        EXPECT_TRUE(old.isPlayerFlagSet(1));
        ASSERT_EQ(old.useSlotBindings.size(), 1u);
        EXPECT_EQ(old.useSlotBindings[0].flag != 0, c.slotFlag);
        EXPECT_EQ(old.discoveredLevels, std::vector<bool>{true});
        EXPECT_EQ(old.characterId, 777u);
        EXPECT_EQ(old.position.zone, 2);
        // The file holds 270, and 270 - 360 = -90.
        EXPECT_FLOAT_EQ(old.facing, -90.0f) << "wrapped into (-180, 180]";
        ASSERT_EQ(old.wayPoints.size(), 1u);
        EXPECT_FLOAT_EQ(old.wayPoints[0].position.y, 4.0f);
        EXPECT_EQ(old.wayPoints[0].name, c.wayPointName);
        EXPECT_EQ(old.wayPoints[0].extra, c.wayPointQuest);
    }
}

TEST_F(CharacterFileTest, ADamagedCountRefusesTheFileAndLeavesNoHalfCharacter)
{
    // The count is stored with its low byte first, as 01 00 00 00. Setting the last byte to 0x40
    // makes it 0x40000001, over a billion way points, which the file cannot hold. Adding a field
    // after the way points moves this offset.
    std::string bytes = buildOldFile(150);
    // The way-point count's high byte: the count is followed by a position (12 bytes), "Buoy" and
    // its end (5), the icon and the quest (8).
    bytes[bytes.size() - 26] = 0x40;
    root.write(userFile("chars/Old.chr"), bytes);
    CapturedLog log;
    RecordingPlayer old;
    EXPECT_FALSE(old.loadCharacter("Old", nullptr, true, true));
    EXPECT_TRUE(log.contains("damaged")) << log.text();
    // The damage sits at the very end, long after the stats. 0 instead of the stored 12 shows that
    // a refused load also gives up what came before the bad count.
    EXPECT_EQ(old.getStat(CharacterStat::BaseDexterity), 0);
    EXPECT_TRUE(old.wayPoints.empty());
}

using CharacterFileDeathTest = CharacterFileTest;

// The fixture is reused under a name ending in DeathTest, which makes GoogleTest run these tests
// before the others.
TEST_F(CharacterFileDeathTest, ANewerVersionStopsTheProgramNamingTheFile)
{
    // 150 still loads in the tests above, so 151 is the first version that counts as newer. It has
    // to rise together with the file version.
    root.write(userFile("chars/Late.chr"), buildOldFile(151));
    RecordingPlayer late;
    // The statement runs in a child process, so replacing g_platform there does not affect this
    // one and nothing needs to be restored. The exit code and the error output are both checked.
    EXPECT_EXIT(
        {
            testing_support::ExitingPlatform exiting;
            g_platform = &exiting;
            late.loadCharacter("Late", nullptr, false, true);
        },
        testing::ExitedWithCode(1), "^Save game is either corrupt or from a newer version than the game: chars/Late\\.chr$");
}
}
