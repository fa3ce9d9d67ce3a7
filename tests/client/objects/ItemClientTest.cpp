// The client's item actions: the item services refuse what the player's money does not cover with
// their message line and otherwise send their command (a vendor's covenant raising the repair
// price), and the use of an item checks power before it sends "useItem" and plays its sound.
#include "client/objects/ItemClient.h"

#include "client/game/GameClient.h"
#include "client/objects/CovenantClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/UserVarSystem.h"
#include "graphics/sound/SoundServices.h"
#include "net/ClientSystem.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The entries follow the shared defaults because RepairKit and Hauler take TestItemDefaults as
// their Base. The numbers feed the expectations below: 1.25 turns a repair cost of 8 into 10, and
// Power 5 is the least a player needs to use the kit.
const std::string itemDefinitions = std::string(player_testing::itemDefaults) + R"(
RaceTraders
{
	Type			Covenant
	Name			Traders
	RepairCostMult		1.25
}
Trader
{
	Type			MonsterType
	Vendor			1
}
SkillQuaff
{
	Type			Skill
	Power			5
}
RepairKit
{
	Type			Item
	Base			TestItemDefaults
	ItemType		Potion
	CanBeUsed		1
	OnUseSkill		SkillQuaff
	UseSoundName		Sounds/quaff.ogg
	DropSoundName		Sounds/clink.ogg
}
Hauler
{
	Type			Item
	Base			TestItemDefaults
	Crew			1
}
)";

// Keeps the message lines in the order they arrive, so a test can compare both their text and
// their number.
class RecordingGame : public GameClient
{
public:
    void addMessageLine(const std::string& text, bool) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// The target is whatever the test stored, regardless of the argument, and null stands for nothing
// targeted. Commands pile up in the queue, so a test that runs several cases empties it between
// them.
class TargetingClient : public ClientSystem
{
public:
    EntityBase* getTargetEntity(bool) override { return target; }
    void clearCommandQueue() { commandQueue.clear(); }
    EntityBase* target = nullptr;
};

// Counts the reports of missing power, which lets a test tell a silent refusal from one the player
// is told about.
class PowerPlayer : public PlayerClient
{
public:
    void reportNotEnoughPower() override { ++powerReports; }
    int powerReports = 0;
};

// Empty names are dropped, so a request without a sound does not show up as a played one.
class ItemClientRecordingSounds : public SoundServices
{
public:
    void playAtLocalPlayer(const std::string& name) override
    {
        if (!name.empty())
            played.push_back(name);
    }
    std::vector<std::string> played;
};

class ItemClientTest : public player_testing::PlayerFixture
{
protected:
    // The globals are saved in the initializer list, before the body points them at this fixture's
    // own objects.
    ItemClientTest()
        : PlayerFixture(itemDefinitions), savedGameClient(g_gameClient), savedClientSystem(g_clientSystem),
          savedSounds(g_soundServices), savedVars(g_userVarSystem)
    {
        settings.buildCovenantDefinitionRegistry();
        settings.minSellPercentPrice = 0; // every price repairs at MinRepairCostPercent
        settings.minRepairCostPercent = 0.2f;
        g_gameClient = &gameClient;
        g_clientSystem = &clientSystem;
        g_soundServices = &sounds;
        g_userVarSystem = &vars;
        clientSystem.localPlayer = &player;
        // Covenant 0 becomes RaceTraders, and the vendor joins it through covenantIndex 0 below.
        // That link is how the 1.25 reaches the repair price when the vendor is targeted.
        gameClient.getCovenantClient(true, 0)->setDefinitionByName("RaceTraders");
        vendor.setEntry(database.findEntry("Trader"));
        vendor.covenantIndex = 0;
    }
    ~ItemClientTest() override
    {
        // Members are destroyed in reverse order of declaration, so player goes before
        // clientSystem. Clearing the pointer keeps the client from holding a destroyed player in
        // between.
        clientSystem.localPlayer = nullptr;
        g_gameClient = savedGameClient;
        g_clientSystem = savedClientSystem;
        g_soundServices = savedSounds;
        g_userVarSystem = savedVars;
    }

    // The caller owns the item. Tests that put it into an inventory pass it on with release().
    std::unique_ptr<ItemClient> make(const char* name)
    {
        auto item = std::make_unique<ItemClient>();
        item->setEntry(database.findEntry(name));
        item->validate();
        return item;
    }
    // An item whose repair costs 8: price 80 at 20 %, half its durability lost.
    std::unique_ptr<ItemClient> worn(const char* name)
    {
        // A full repair is 80 x 0.2 = 16, and with 50 of 100 durability lost half of that is due,
        // which gives 8.
        auto item = make(name);
        item->cachedValue = 80;
        item->maxDurability = 100;
        item->durability = 50;
        return item;
    }
    // Copies the command lines without emptying the queue, so within a test the result grows with
    // each command sent.
    std::vector<std::string> sent() const
    {
        std::vector<std::string> lines;
        for (const QueuedCommand& command : clientSystem.getCommandQueue())
            lines.push_back(command.line);
        return lines;
    }

    GameClient* savedGameClient;
    ClientSystem* savedClientSystem;
    SoundServices* savedSounds;
    UserVarSystem* savedVars;
    UserVarSystem vars;
    RecordingGame gameClient;
    TargetingClient clientSystem;
    PowerPlayer player;
    ItemClientRecordingSounds sounds;
    EntityClient vendor;
};

TEST_F(ItemClientTest, RepairIsPricedThroughTheVendorsCovenantAndRefusedBelowTheCost)
{
    const auto item = worn("RepairKit");
    EXPECT_EQ(item->getRepairCost(), 8);

    // Exactly one of line and command is set in each case: a refusal sends nothing, and a sent
    // command shows no message.
    struct Case
    {
        bool atVendor;
        int32_t money;
        const char* line;    // the message line, or null
        const char* command; // the command sent, or null
    };
    // Each price is tried one below and exactly at the cost, so money equal to the cost must be
    // enough.
    const Case cases[] = {
        {false, 7, "$$DontHaveEnoughMoneyToRepairItem$$", nullptr},
        {false, 8, nullptr, "repairItem 1 4"},
        {true, 9, "$$DontHaveEnoughMoneyToRepairItem$$", nullptr}, // ceil(1.25 x 8) = 10
        {true, 10, nullptr, "repairItem 1 4"},
    };
    for (const Case& c : cases)
    {
        // Both records are cleared on every pass; otherwise the lines and commands of earlier
        // cases would count against this one.
        gameClient.lines.clear();
        clientSystem.clearCommandQueue();
        clientSystem.target = c.atVendor ? &vendor : nullptr;
        player.setStat(CharacterStat::Money, c.money);
        item->repairItem(1, 4);
        // A null line turns into an empty list, so an unexpected message fails the case as well as
        // a missing one.
        EXPECT_EQ(gameClient.lines, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{})
            << c.money;
        EXPECT_EQ(sent(), c.command ? std::vector<std::string>{c.command} : std::vector<std::string>{}) << c.money;
    }
}

TEST_F(ItemClientTest, AnUndamagedItemNeedsNoRepairAndACrewMemberSaysSo)
{
    // Ample money rules out a refusal for the price. Both items come straight from make, without
    // the durability loss that worn sets, and Hauler's Crew entry selects the second text.
    player.setStat(CharacterStat::Money, 1000);
    make("RepairKit")->repairItem(1, 0);
    make("Hauler")->repairItem(1, 1);
    EXPECT_EQ(gameClient.lines,
              (std::vector<std::string>{"$$ItemDoesntNeedRepair$$", "$$ItemDoesntNeedRepairCrew$$"}));
    EXPECT_TRUE(sent().empty());
}

TEST_F(ItemClientTest, ServicesWithoutACostOrAVendorDoNothing)
{
    // The money would cover a service, so the silence that follows has to come from the service
    // itself not being available.
    player.setStat(CharacterStat::Money, 1000);
    const auto item = make("RepairKit");
    item->payCrew(1, 2);            // no crew: costs nothing
    item->enhanceItem(1, 2);        // no enhancement offered
    item->customOrder(1, 2);        // no vendor targeted
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(gameClient.lines.empty());
}

TEST_F(ItemClientTest, UsingAnItemChecksPowerThenSendsItsLineAndSound)
{
    const auto potion = make("RepairKit");
    ASSERT_NE(potion->getUseSkill(), nullptr);
    // The command carries a world position. The expected text is built from the point that screen
    // position 0, 0 maps to in the same client.
    const WorldPosition at = clientSystem.screenToWorld(0.0f, 0.0f, false);

    // One below the skill's Power of 5. useItem still returns true although nothing is sent, so
    // its result does not say that a use went out.
    player.setStat(CharacterStat::Power, 4);
    EXPECT_TRUE(potion->useItem(2, 5, true)); // repeating: no message
    EXPECT_EQ(player.powerReports, 0);
    EXPECT_TRUE(potion->useItem(2, 5, false));
    EXPECT_EQ(player.powerReports, 1);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(sounds.played.empty());

    player.setStat(CharacterStat::Power, 5);
    EXPECT_TRUE(potion->useItem(2, 5, false));
    char expected[128];
    std::snprintf(expected, sizeof expected, "useItem 2 5 -1 %d %f %f", at.zone, static_cast<double>(at.x),
                  static_cast<double>(at.y));
    EXPECT_EQ(sent(), std::vector<std::string>{expected});
    EXPECT_EQ(sounds.played, std::vector<std::string>{"Sounds/quaff.ogg"});

    // A repeat waits for the server to confirm the pending use.
    EXPECT_TRUE(potion->useItem(2, 5, true));
    // Still the one line from before: the repeated call returned true but added no second command.
    EXPECT_EQ(sent().size(), 1u);
}

// With the auto-fill option every equipped item a right click uses takes the first empty use
// slot; a flagged slot whose item left empties again, a slot the player bound stays.
TEST_F(ItemClientTest, EquippedUsableItemsFillTheUseSlots)
{
    constexpr int32_t Equipment = InventoryGroupIndex::Equipment;
    vars.setInt("ui_autoFillUseSlots", 1);
    // The group is sized before anything is placed, so that places 4, 6, 7 and 8 exist.
    player.inventory->setGroupSize(Equipment, 35);
    player.setUseSlotBinding(1, {0, Equipment, 7, -1, 0}); // the player's own binding of an empty place
    player.inventory->placeItem(4, Equipment, make("RepairKit").release(), 0, true);
    player.inventory->placeItem(6, Equipment, make("RepairKit").release(), 0, true);
    player.inventory->placeItem(8, Equipment, make("Hauler").release(), 0, true); // no right-click use
    // The second refresh must change nothing: an item that already has a slot may not take another
    // one.
    player.refreshUseSlots();
    player.refreshUseSlots();
    // The last value marks a slot the refresh filled itself. Place 4 takes slot 0, slot 1 is held
    // by the player's binding, place 6 goes on to slot 2, and Hauler in place 8 is skipped, which
    // leaves slot 3 empty.
    EXPECT_EQ(player.getUseSlotBinding(0), (UseSlotBinding{0, Equipment, 4, -1, 1}));
    EXPECT_EQ(player.getUseSlotBinding(1), (UseSlotBinding{0, Equipment, 7, -1, 0}));
    EXPECT_EQ(player.getUseSlotBinding(2), (UseSlotBinding{0, Equipment, 6, -1, 1}));
    EXPECT_EQ(player.getUseSlotBinding(3), UseSlotBinding{});

    player.inventory->deleteItemAt(Equipment, 6);
    player.refreshUseSlots();
    // Slots 1 and 2 both name an empty place now. Slot 2 carries the mark and is cleared, while
    // slot 1 does not and keeps place 7.
    EXPECT_EQ(player.getUseSlotBinding(2), UseSlotBinding{});
    EXPECT_EQ(player.getUseSlotBinding(1).second, 7);

    vars.setInt("ui_autoFillUseSlots", 0);
    player.inventory->placeItem(6, Equipment, make("RepairKit").release(), 0, true);
    player.refreshUseSlots();
    // Place 6 holds a usable item and slot 2 is free, exactly the state that was filled before, so
    // only the option makes the difference.
    EXPECT_EQ(player.getUseSlotBinding(2), UseSlotBinding{}) << "the option is off";
}

// A right click with "RightClickUsesSkill" uses the item of the named use slot where it lies; once
// the item left its place the click only selects.
TEST_F(ItemClientTest, ARightClickUsesTheItemOfItsSlot)
{
    settings.rightClickUsesSkill = true;
    // Must be the slot bound below, because the click looks up the item through that slot's group
    // 2 and place 5.
    settings.rightClickSkillSlotIndex = 3;
    // Just enough for SkillQuaff, so the power check does not stop the click.
    player.setStat(CharacterStat::Power, 5);
    player.inventory->setGroupSize(2, 8);
    player.inventory->placeItem(5, 2, make("RepairKit").release(), 0, true);
    player.setUseSlotBinding(3, {0, 2, 5, -1, 0});
    const WorldPosition at = clientSystem.screenToWorld(0.0f, 0.0f, false);
    EXPECT_TRUE(player.handleButton(1, true, 0, 0));
    char expected[128];
    std::snprintf(expected, sizeof expected, "useItem 2 5 -1 %d %f %f", at.zone, static_cast<double>(at.x),
                  static_cast<double>(at.y));
    EXPECT_EQ(sent(), std::vector<std::string>{expected});
    EXPECT_FALSE(player.rightButtonHeld[0]) << "a potion is no weapon to keep firing";

    player.inventory->deleteItemAt(2, 5);
    EXPECT_TRUE(player.handleButton(1, true, 0, 0));
    // Slot 3 still names place 5, but the place is empty. The click is reported as handled all the
    // same, and the count stays at the one command from the first click.
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(ItemClientTest, NoPlayerNoUse)
{
    clientSystem.localPlayer = nullptr;
    // Without a local player the result is false, unlike the use refused for lack of power, which
    // returns true.
    EXPECT_FALSE(make("RepairKit")->useItem(2, 5, false));
    EXPECT_TRUE(sent().empty());
}
}
