// The shared stash file and the game log of the local player: the stash round-trips byte for byte
// and is left alone while "UseSharedStash" is off; log lines are cleaned and time-stamped, and a
// save appends the pending lines once to the character's log of this world.
#include "client/objects/SharedStashFile.h"

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/GameLogFile.h"
#include "client/objects/InventoryClient.h"
#include "client/objects/PlayerClient.h"
#include "core/BitStream.h"
#include "core/FileSystem.h"
#include "net/ClientSystem.h"
#include "tests/server/player/PlayerFixture.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Plating names TestItemDefaults as its base without defining it, so the shared item defaults have
// to be put in front of this text.
const std::string stashItems = std::string(player_testing::itemDefaults) + R"(
Plating
{
	Type			Item
	Base			TestItemDefaults
	BaseValue		75
}
)";

// Gives each test its own client game, client system and local player, with the file system rooted
// in a temporary folder. The globals are pointed at these members for the life of the fixture, and
// the old pointers come back at the end.
class ClientFilesFixture : public player_testing::PlayerFixture
{
protected:
    ClientFilesFixture()
        : PlayerFixture(stashItems), root("stash"), savedGameClient(g_gameClient), savedClientSystem(g_clientSystem)
    {
        testing_support::installTestFileSystem(root);
        g_gameClient = &gameClient;
        g_clientSystem = &clientSystem;
        clientSystem.localPlayer = &local;
        settings.useSharedStash = true;
        // The entity list must reach past index 5 before that slot is filled; entityNumber 5 then
        // ties the local player to this entity, which the character sheet test relies on for
        // health.
        gameClient.entities.resize(8);
        gameClient.entities[5] = std::make_unique<EntityClient>();
        local.entityNumber = 5;
        local.setName("Nova");
    }
    ~ClientFilesFixture() override
    {
        // The destructor's body runs before the members are destroyed, so the globals let go of
        // local, clientSystem and gameClient while these still exist, and the file system is
        // uninstalled before its folder goes.
        clientSystem.localPlayer = nullptr;
        g_gameClient = savedGameClient;
        g_clientSystem = savedClientSystem;
        FileSystem::uninstall();
    }

    // Turns a name in the user directory into the path relative to the temporary folder that
    // root.read() and root.exists() are given. With root "/tmp/x" and user directory
    // "/tmp/x/user", "a.txt" becomes "/tmp/x/user/a.txt", and cutting 6 + 1 characters leaves
    // "user/a.txt". The user directory must lie below the root.
    std::string userFile(const std::string& name) const
    {
        const std::string full = g_fileSystem->getDirectory(DirUser) + "/" + name;
        return full.substr(root.path().size() + 1);
    }
    // Puts a new Plating into one place of a group. The group is sized to 6 first, so place has to
    // be 0 to 5, and the item gets its entry before it is validated.
    void stow(PlayerClient& player, int32_t group, int32_t place)
    {
        player.inventory->setGroupSize(group, 6);
        auto* item = new ItemClient();
        item->setEntry(database.findEntry("Plating"));
        item->validate();
        player.inventory->placeItem(place, group, item, 0, true);
    }

    testing_support::TempFolder root;
    GameClient* savedGameClient;
    ClientSystem* savedClientSystem;
    GameClient gameClient;
    ClientSystem clientSystem;
    PlayerClient local;
};

class SharedStashFileTest : public ClientFilesFixture
{
};

TEST_F(SharedStashFileTest, TheStashRoundTripsByteForByte)
{
    stow(local, SharedStashGroup::Container, 2);
    stow(local, SharedStashGroup::FirstBag + 1, 0);
    // save() refuses a stash that was not read in this session, so the flag stands in for a load
    // here.
    gameClient.sharedStashLoaded = true;
    ASSERT_TRUE(SharedStashFile::save(local));
    const std::string first = root.read(userFile(SharedStashFile::Path));
    ASSERT_FALSE(first.empty());

    PlayerClient other;
    // Cleared so that the check after the load shows that load() itself sets the flag.
    gameClient.sharedStashLoaded = false;
    ASSERT_TRUE(SharedStashFile::load(other));
    EXPECT_TRUE(gameClient.sharedStashLoaded);
    ASSERT_NE(other.inventory->getItem(SharedStashGroup::Container, 2), nullptr);
    EXPECT_NE(other.inventory->getItem(SharedStashGroup::FirstBag + 1, 0), nullptr);
    // Writing the loaded inventory again must give the file's exact bytes, which catches a lost
    // place or field that the two item checks would miss.
    BitStream again;
    SharedStashFile::write(again, *other.inventory);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.data()), static_cast<size_t>(again.size())), first);
}

TEST_F(SharedStashFileTest, AStashNeverReadIsNeverWrittenAndOffMeansUntouched)
{
    stow(local, SharedStashGroup::Container, 0);
    gameClient.sharedStashLoaded = false;
    EXPECT_FALSE(SharedStashFile::save(local)) << "not read this session";
    EXPECT_FALSE(root.exists(userFile(SharedStashFile::Path)));

    // A missing file is an empty stash: read, so the next save writes it.
    EXPECT_FALSE(SharedStashFile::load(local));
    // A missing file makes load() return false but still counts as read; with the setting off,
    // further down, the same false result leaves the flag unset.
    EXPECT_TRUE(gameClient.sharedStashLoaded);
    EXPECT_NE(local.inventory->getItem(SharedStashGroup::Container, 0), nullptr) << "the groups stay";
    EXPECT_TRUE(SharedStashFile::save(local));

    settings.useSharedStash = false;
    gameClient.sharedStashLoaded = false;
    EXPECT_FALSE(SharedStashFile::load(local));
    EXPECT_FALSE(gameClient.sharedStashLoaded);
    EXPECT_FALSE(SharedStashFile::save(local));

    // The setting and the flag both allow a save again, so the refusal can come only from the fake
    // player.
    local.fake = true;
    settings.useSharedStash = true;
    gameClient.sharedStashLoaded = true;
    EXPECT_FALSE(SharedStashFile::save(local)) << "the front end's player";
}

// ---------------------------------------------------------------------------------------------
// The game log

class GameLogFileTest : public ClientFilesFixture
{
};

TEST_F(GameLogFileTest, LinesAreCleanedAndTimeStamped)
{
    // Seconds are cut, not rounded (7.9 gives 07), and days are folded into the hours: 5 days and
    // 2 hours give 5 * 24 + 2 = 122. A text that is empty once its codes are removed gives no
    // line, not a bare time stamp.
    const struct
    {
        const char* text;
        TimeSpan clock;
        const char* line;
    } cases[] = {
        {"Docked at Vesta", TimeSpan(0, 0, 3, 7.9f), "00:03:07 - Docked at Vesta\n"},
        {"^c001Hull breach^c145\n", TimeSpan(5, 2, 0, 0.0f), "122:00:00 - Hull breach\n"},
        {"^c001^f002", TimeSpan(), ""},
        {"", TimeSpan(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameLogFile::prepareLine(c.text, c.clock), c.line) << c.text;
    // The colon and the full stop are dropped from the names while the space stays. 4000000000 is
    // above the largest signed 32-bit value, 2147483647, so the number must be printed as
    // unsigned.
    EXPECT_EQ(GameLogFile::fileName("No:va", "Vesta. Prime", 4000000000u), "chars/Logs/Nova-Vesta Prime-4000000000.txt");
}

TEST_F(GameLogFileTest, TwoSavesAppendEachLineOnce)
{
    gameClient.gameTime = TimeSpan(0, 1, 2, 3.0f);
    local.addLogLine("First contact");
    // Only a colour code, so nothing is left after cleaning and nothing is queued.
    local.addLogLine("^c001");
    ASSERT_EQ(local.pendingLogLines.size(), 1u);
    ASSERT_TRUE(local.saveGameLog());
    // Nothing is pending now: the save still succeeds, and the comparison below shows that it did
    // not write the first line again.
    ASSERT_TRUE(local.saveGameLog());
    local.addLogLine("Second");
    ASSERT_TRUE(local.saveGameLog());
    const std::string log = root.read(userFile(GameLogFile::fileName("Nova", "", 0)));
    EXPECT_EQ(log, "01:02:03 - First contact\n01:02:03 - Second\n");
    EXPECT_TRUE(local.pendingLogLines.empty());

    // A fake player still collects lines, but its save is refused and leaves them pending.
    local.fake = true;
    local.addLogLine("Not kept");
    EXPECT_FALSE(local.saveGameLog());
    EXPECT_EQ(local.pendingLogLines.size(), 1u);
}

TEST_F(GameLogFileTest, TheCharacterSheetIsOneLogLine)
{
    local.characterClass = 0;
    // Health is read from the entity in the local player's slot, whereas the attack and resistance
    // values are set on the player.
    gameClient.entities[5]->maxHealth = 10;
    gameClient.entities[5]->health = 7;
    local.setStat(CharacterStat::Attack, 12);
    local.setStat(CharacterStat::ResistanceMagic, 3);
    local.logCharacterSheet();
    ASSERT_EQ(local.pendingLogLines.size(), 1u);
    const std::string& sheet = local.pendingLogLines[0];
    // Each part is searched for on its own, so the order of the parts is not checked. The line
    // breaks inside a part do matter: the skills heading must follow the magic resistance after
    // exactly one blank line.
    for (const char* part : {" - $$CharacterExport$$\n\nNova\n\n", "$$Health$$: 7 / 10\n", "$$Attack$$: 12\n",
                             "$$ResistanceMagic$$: 3\n\n$$Skills$$", "$$GamesLost$$: 0\n"})
        EXPECT_NE(sheet.find(part), std::string::npos) << part << "\n" << sheet;
    // This resistance was never set here and must be left out, while the lost games are listed
    // even at 0.
    EXPECT_EQ(sheet.find("ResistancePhysical"), std::string::npos);

    gameClient.entities[5].reset();
    local.logCharacterSheet();
    // The one line is still the sheet logged before the entity was removed.
    EXPECT_EQ(local.pendingLogLines.size(), 1u) << "no entity, no sheet";
}
}
