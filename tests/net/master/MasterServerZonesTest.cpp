// The master server's zones: the list from the configuration, zones.cfg written from a login
// answer and read back, refusals of lists that the file could not hold, and the zone choice rules.
#include "core/BitStream.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/UserVarSystem.h"
#include "net/master/MasterServerClient.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
// The using-declaration makes sessionZone reachable from the tests, so a case can set the zone a
// session belongs to directly instead of going through a login.
class TestMaster : public MasterServerClient
{
public:
    using MasterServerClient::sessionZone;
};

// zoneBlock writes the two fields in this order, and the tests fill rows by position, so swapping
// them would turn names into hosts.
struct ZoneRow
{
    std::string name;
    std::string host;
};

// Builds the block that saveZoneList reads: a true flag, the version and the zone count in 32 bits
// each, then a name and a host per zone. The count comes from the vector, so an empty list gives a
// well-formed block with count 0. The rewind lets the reader start at the flag.
BitStream zoneBlock(int32_t version, const std::vector<ZoneRow>& zones)
{
    BitStream body;
    body.setBitPacked(true);
    body.writeBool(true);
    body.writeInt(32, version);
    body.writeInt(32, static_cast<int32_t>(zones.size()));
    for (const ZoneRow& zone : zones)
    {
        body.writeString(zone.name);
        body.writeString(zone.host);
    }
    body.rewind();
    return body;
}

class MasterServerZonesTest : public ::testing::Test
{
protected:
    // The file system has to be installed over the temporary folder before startVariables runs,
    // because that loads the configuration files through it.
    MasterServerZonesTest() : root("zones"), files(testing_support::installTestFileSystem(root))
    {
        startVariables();
        g_commandSystem = &commands;
    }
    // The globals are cleared here, before the members they point to are destroyed.
    ~MasterServerZonesTest() override
    {
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
        FileSystem::uninstall();
    }
    // A new variable registry that reads the configuration files, as a new start does.
    void startVariables()
    {
        // On a second call this assignment destroys the former registry, so the global has to be
        // pointed at the new one right after it.
        vars = std::make_unique<UserVarSystem>();
        g_userVarSystem = vars.get();
        vars->loadConfigFiles();
        vars->setSetUp(true);
    }
    // A missing file reads as an empty string, which lets a test check that nothing was written.
    std::string zoneFile() const
    {
        std::ifstream file(g_fileSystem->fullPath("zones.cfg", DirUser));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Members are built in this order and destroyed in reverse: files needs root, so root stays
    // first.
    testing_support::TempFolder root;
    testing_support::TestFileSystem& files;
    std::unique_ptr<UserVarSystem> vars;
    CommandSystem commands;
};
}

TEST_F(MasterServerZonesTest, WithoutZonesCfgTheListIsTheDefaultZone)
{
    vars->setString("MasterServerHost", "master.example");
    TestMaster master;
    master.registerCommands();
    EXPECT_EQ(master.getZoneListVersion(), 0);
    EXPECT_EQ(master.getZoneNames(), std::vector<std::string>{"Zone_Default"});
    EXPECT_EQ(master.getZoneHosts(), std::vector<std::string>{"master.example"});
    EXPECT_EQ(master.getCurrentZoneName(), "Zone_None");
    std::vector<InfoRow> rows;
    commands.fillList(rows, "getAvailableZones");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "$$Zone_Default$$");
    EXPECT_EQ(rows[0].value, "0");
}

TEST_F(MasterServerZonesTest, ALoginAnswerRewritesZonesCfgWhichReadsBackAsTheSameList)
{
    TestMaster master;
    master.registerCommands();
    // The second zone carries quotes in its name and capitals in its host, so the round trip
    // covers escaping and letter case.
    BitStream block = zoneBlock(5, {{"Zone_Europe", "eu.master.example"},
                                    {"Zone_\"Quoted\"", "EU.MASTER.example"},
                                    {"Zone_America", "us.master.example"}});
    ASSERT_TRUE(master.saveZoneList(block));
    EXPECT_EQ(zoneFile(), "zoneListVersion 5\n"
                          "zonesNum 3\n"
                          "zone0Name \"Zone_Europe\"\n"
                          "zone0ServerName \"eu.master.example\"\n"
                          "zone1Name \"Zone_\\\"Quoted\\\"\"\n"
                          "zone1ServerName \"EU.MASTER.example\"\n"
                          "zone2Name \"Zone_America\"\n"
                          "zone2ServerName \"us.master.example\"\n");

    // A line of any other variable slipped into the file is not taken at the next start.
    {
        // Append mode keeps the eight saved lines. The added line has the same form as they do, so
        // only its variable name can get it refused.
        std::ofstream file(g_fileSystem->fullPath("zones.cfg", DirUser), std::ios::app);
        file << "MasterServerPublicKey \"ABC\"\n";
    }
    startVariables();
    EXPECT_EQ(vars->getString("MasterServerPublicKey"), "");
    TestMaster next;
    next.registerCommands();
    EXPECT_EQ(next.getZoneListVersion(), 5);
    EXPECT_EQ(next.getZoneNames(), master.getZoneNames());
    EXPECT_EQ(next.getZoneHosts(), master.getZoneHosts());
}

TEST_F(MasterServerZonesTest, ListsTheFileCouldNotHoldAreRefused)
{
    TestMaster master;
    master.registerCommands();
    std::vector<ZoneRow> tooMany(MasterServerClient::MaxZones + 1, ZoneRow{"Zone_X", "x.example"});
    // In turn: a line break in a name, which would start a line for another variable; a host
    // ending in a backslash, which would escape its closing quote; one zone too many; and no
    // zones. The first case puts a good row before the bad one, so taking rows one by one would
    // show.
    const std::vector<std::vector<ZoneRow>> refused = {
        {{"Zone_A", "a.example"}, {"Zone_B\nMasterServerPublicKey \"X\"", "b.example"}},
        {{"Zone_A", "a.example\\"}},
        tooMany,
        {},
    };
    for (const std::vector<ZoneRow>& zones : refused)
    {
        BitStream block = zoneBlock(9, zones);
        EXPECT_FALSE(master.saveZoneList(block));
        // A refusal leaves the former list whole.
        EXPECT_EQ(master.getZoneNames(), std::vector<std::string>{"Zone_Default"});
    }
    EXPECT_EQ(zoneFile(), "");
}

TEST_F(MasterServerZonesTest, TheZoneChoiceIsKeptInRangeAndAnotherHostNeedsANewLogin)
{
    TestMaster master;
    master.registerCommands();
    BitStream block = zoneBlock(2, {{"Zone_A", "one.example"}, {"Zone_B", "ONE.Example"}, {"Zone_C", "two.example"}});
    ASSERT_TRUE(master.saveZoneList(block));

    // With three zones the valid choices are 0 to 2. The choice 7 falls back to 0, not to the
    // nearest zone 2, and the variable itself is rewritten.
    vars->setString("zone", "7");
    master.sessionZone = 0;
    EXPECT_FALSE(master.isZoneChanged());
    EXPECT_EQ(vars->getString("zone"), "0");
    EXPECT_EQ(master.getCurrentZoneName(), "Zone_A");

    // The zone index of the session, the value given to the zone variable, and the two expected
    // answers.
    struct Case
    {
        int32_t session;
        const char* chosen;
        bool changed;
        bool relogin;
    };
    const Case cases[] = {
        {0, "1", true, false}, // the same host in other letters: a zone change
        {0, "2", true, true},  // another host: out and in again
        {-1, "0", true, true}, // no session zone yet
        {2, "2", false, false},
    };
    for (const Case& c : cases)
    {
        // Both sides are set anew in each round, so no case depends on the one before.
        master.sessionZone = c.session;
        vars->setString("zone", c.chosen);
        EXPECT_EQ(master.isZoneChanged(), c.changed) << c.session << " " << c.chosen;
        EXPECT_EQ(master.needsRelogin(), c.relogin) << c.session << " " << c.chosen;
    }
}
