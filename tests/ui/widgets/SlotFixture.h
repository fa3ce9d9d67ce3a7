// The slots over the UI fixture with a stand-in client: a local player entity (the ship's entry in
// the entity table, which holds no inventory, as in a game), a player mirror with settable stats
// whose own client inventory holds hand-made items, a target entity whose
// definition flags (Vendor, Stash ...) come from a small database, a client game that records its
// HUD messages and a sound service that records what it plays. The commands for the server land
// in the client's outgoing list. Each test gets its own.
#pragma once

#include "client/game/GameClient.h"
#include "client/objects/InventoryClient.h"
#include "client/objects/PlayerClient.h"
#include "core/Database.h"
#include "graphics/sound/SoundServices.h"
#include "tests/model/InventoryFixtures.h"
#include "tests/ui/framework/UIFixture.h"
#include "ui/widgets/UIItemSlot.h"

#include <map>
#include <string>
#include <vector>

namespace ui_testing
{
class SlotClient : public ClientSystem
{
public:
    EntityBase* getLocalPlayerEntity() override { return player; }
    EntityBase* getTargetEntity(bool) override { return target; }
    EntityBase* pickEntityAtPointer() override { return target; }
    bool acceptsForceUse(const EntityBase*) const override { return true; }

    EntityBase* player = nullptr;
    EntityBase* target = nullptr;
};

class SlotPlayer : public PlayerClient
{
public:
    int32_t getStat(int32_t stat) const override
    {
        const auto found = stats.find(stat);
        return found == stats.end() ? 0 : found->second;
    }
    EntityBase* getInteractionEntity(bool) const override { return partner; }
    SkillListBase* getSkillList() const override { return skills; }
    bool canUseSkill(const SkillBase*) const override { return true; }
    void useSkillAtCursor(int32_t tree, int32_t place) override { used.push_back({tree, place}); }

    std::map<int32_t, int32_t> stats;
    EntityBase* partner = nullptr;
    SkillListBase* skills = nullptr;
    std::vector<std::pair<int32_t, int32_t>> used;
};

class MessageGame : public GameClient
{
public:
    void addMessageLine(const std::string& text, bool) override { messages.push_back(text); }
    void raisePreviewSkill(int32_t tree, int32_t place) override { previewRaises.push_back({tree, place}); }
    std::vector<std::string> messages;
    std::vector<std::pair<int32_t, int32_t>> previewRaises;
};

class SoundLog : public SoundServices
{
public:
    void playAtLocalPlayer(const std::string& name) override { played.push_back(name); }
    std::vector<std::string> played;
};

// Public, so that the table cases of a test can set the scene up.
class SlotFixture : public UIFixture
{
public:
    SlotFixture()
    {
        g_clientSystem = &slotClient;
        slotClient.player = &owner;
        owner.covenantIndex = 0;
        slotClient.localPlayer = &player;
        // A character's sheet starts at level 1, which items of level 1 ask for.
        player.PlayerClient::stats.set(CharacterStat::Level, 1);
        g_gameClient = &game;
        GameClient::registerCommandSet();
        g_soundServices = &sounds;
        // The flags of the entities the player meets.
        EXPECT_TRUE(database.loadSubDatabaseText("entities.gdb",
                                                 "Vendor { Type Actor Vendor 1 }\n"
                                                 "Gambler { Type Actor Gambler 1 }\n"
                                                 "GuardVendor { Type Actor GuardVendor 1 }\n"
                                                 "PlayerStash { Type Object Stash 1 PlayerStash 1 }\n"
                                                 "OtherStash { Type Object Stash 1 }\n"
                                                 "Stranger { Type Actor }\n",
                                                 -1, DatabaseEntryType::None, -1));
        inventory.setGroupSize(InventoryGroupIndex::Main, 4);
        inventory.setGroupSize(InventoryGroupIndex::Equipment, EquipedLocation::Count);
        inventory.setGroupSize(InventoryGroupIndex::Loot, 30);
        inventory.setGroupSize(InventoryGroupIndex::Stash, 20);
    }
    ~SlotFixture() override
    {
        g_soundServices = nullptr;
        g_gameClient = nullptr;
    }

    // An item of a type laid into a place.
    ItemClient* put(int32_t group, int32_t place, int32_t itemType, int32_t stack = 1, int32_t maxStack = 1)
    {
        auto* item = new ItemClient;
        item->itemType = itemType;
        item->maxStack = maxStack;
        item->stackCount = stack;
        item->identified = true;
        item->dropSoundName = "Sounds/drop.wav";
        item->textureName = "Items/test";
        return lay(group, place, item);
    }
    // A bag of that many places in a container place (Main by default), opening its group.
    ItemClient* putBag(int32_t place, int32_t places, int32_t group = InventoryGroupIndex::Main)
    {
        auto* bag = new ItemClient;
        bag->itemType = ItemType::Bag;
        bag->size = places;
        bag->identified = true;
        return lay(group, place, bag);
    }
    // The inventory takes the item, or the test fails (and the item is deleted).
    ItemClient* lay(int32_t group, int32_t place, ItemClient* item)
    {
        inventory.addItem(group, place, item, 0, true);
        inventory.resizeContainerGroups();
        if (inventory.getItem(group, place) != item)
        {
            ADD_FAILURE() << "no place " << place << " in group " << group;
            delete item;
            return nullptr;
        }
        return item;
    }
    // The menu's item slot of a place.
    UIItemSlot* slotOf(UIMenu* menu, int32_t group, int32_t place)
    {
        for (size_t i = 0; i < menu->widgetCount(); ++i)
            if (auto* slot = dynamic_cast<UIItemSlot*>(menu->getWidget(i)); slot && slot->isSlotForPlace(group, place))
                return slot;
        return nullptr;
    }
    // The target entity as one of the database's kinds ("" for none).
    void target(const std::string& kind)
    {
        if (kind.empty())
        {
            slotClient.target = nullptr;
            return;
        }
        targetEntity.setEntry(database.findEntry(kind));
        slotClient.target = &targetEntity;
    }
    // A shown menu of slots (widget blocks) and its first widget as an item slot.
    UIMenu* slotMenu(const std::string& name, const std::string& widgets)
    {
        UIMenu* menu = addMenu("name " + name + "\n" + widgets);
        ui->setMenuVisible(name, true);
        return menu;
    }
    UIItemSlot* itemSlot(UIMenu* menu, size_t index) { return dynamic_cast<UIItemSlot*>(menu->getWidget(index)); }
    // The lines queued for the server, in order.
    std::vector<std::string> queued() const
    {
        std::vector<std::string> lines;
        for (const QueuedCommand& command : slotClient.getCommandQueue())
            lines.push_back(command.line);
        return lines;
    }
    void clearQueued() { slotClient.dropAcknowledgedCommands(INT32_MAX); }

    SlotClient slotClient;
    testing_support::TestOwner owner;
    testing_support::TestOwner targetEntity;
    SlotPlayer player;
    // The player's own inventory (a test that makes another player its local one hands it on).
    InventoryClient& inventory = *player.inventory;
    MessageGame game;
    SoundLog sounds;
    Database database;
};
}
