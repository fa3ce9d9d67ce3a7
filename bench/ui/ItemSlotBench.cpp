// The item slots' drawing through the whole game's real window (see GameInProcess.h): a menu of
// 120 full slots (60 of the stash and 60 of a bag of the hold) against one of 60 of them, and one
// full slot (icon, stack number, rarity overlay, outline and the cooldown sweep) against a plain
// widget with the same icon, each pair timed in turn in one loop; the drawing waits for the GL
// driver at the end of each timed draw, so that the rasterising counts too.
#include "bench/core/PairedTiming.h"
#include "bench/ui/GameInProcess.h"
#include "client/objects/InventoryClient.h"
#include "core/Database.h"
#include "core/Tokenizer.h"
#include "graphics/render/GLApi.h"
#include "model/EntityBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIItemSlot.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// A local player with a hold the slots draw from; the game owns and deletes it as its client.
class BenchOwner : public EntityBase
{
public:
    InventoryBase* getInventory() const override { return inventory; }
    InventoryBase* inventory = nullptr;
};

class BenchClient : public ClientSystem
{
public:
    BenchClient()
    {
        owner.inventory = &inventory;
        inventory.setOwner(&owner);
    }
    EntityBase* getLocalPlayerEntity() override { return &owner; }

    BenchOwner owner;
    InventoryClient inventory;
};

// A stack of 12 legendary rations being installed: every overlay the benchmark names.
void fill(InventoryClient& inventory, int32_t group, int32_t place)
{
    auto* item = new ItemClient;
    item->setEntry(g_database->findEntry("ItemRations"));
    item->identified = true;
    item->setStackCount(12);
    item->rarity = ItemRarity::Legendary;
    item->installing = true;
    item->installTime = 4.0f;
    item->installTimeLeft = 1.0f;
    inventory.addItem(group, place, item, 0, true);
}

std::string slotMenu(const std::string& name, int32_t perGroup)
{
    std::string text = "name " + name + "\n";
    for (int32_t i = 0; i < perGroup; ++i)
        for (const char* group : {"Stash", "Bag1"})
            text += "ItemSlot { inventorySlot " + std::string(group) + " " + std::to_string(i) + " position " +
                    std::to_string(10 + (i % 15) * 34) + " " + std::to_string((group[0] == 'S' ? 10 : 250) + (i / 15) * 34) +
                    " size 32 32 }\n";
    return text;
}

// The game with 60 items in the stash and 60 in a bag of 60 places, and the two slot menus shown.
class SlotScene
{
public:
    SlotScene() : client(new BenchClient)
    {
        g_clientSystem = client;
        game = std::make_unique<bench::GameInProcess>();
        InventoryClient& inventory = client->inventory;
        inventory.setGroupSize(InventoryGroupIndex::Main, 4);
        inventory.setGroupSize(InventoryGroupIndex::Stash, 60);
        auto* bag = new ItemClient;
        bag->setEntry(g_database->findEntry("ItemCargoPod"));
        bag->size = 60;
        inventory.addItem(InventoryGroupIndex::Main, 0, bag, 0, true);
        inventory.resizeContainerGroups();
        for (int32_t place = 0; place < 60; ++place)
        {
            fill(inventory, InventoryGroupIndex::Stash, place);
            fill(inventory, InventoryGroupIndex::Bag1, place);
        }
        g_uiSystem->loadMenuText("UI/Slots120.mnu", slotMenu("Slots120", 60), false);
        g_uiSystem->loadMenuText("UI/Slots60.mnu", slotMenu("Slots60", 30), false);
        g_uiSystem->loadMenuText("UI/OneSlot.mnu",
                                 "name OneSlot\nItemSlot { inventorySlot Stash 0 position 10 10 size 32 32 }\n"
                                 "Widget { texture Items/rations position 60 10 size 32 32 }\n",
                                 false);
        g_uiSystem->rarityOutlines = true;
        for (const char* name : {"Slots120", "Slots60", "OneSlot"})
            g_uiSystem->setMenuVisible(name, true);
        bench::GameInProcess::settle();
    }

    UIMenu* menu(const char* name) const { return g_uiSystem->findMenu(name); }
    bool ready() const
    {
        UIMenu* large = menu("Slots120");
        return large && large->widgetCount() == 120 && client->inventory.countItems(InventoryGroupIndex::Bag1) == 60;
    }

private:
    BenchClient* client;
    std::unique_ptr<bench::GameInProcess> game;
};

void drawAndWait(UIWidget& widget)
{
    widget.draw();
    g_gl.Finish();
}

void drawAndWait(UIMenu& menu)
{
    menu.draw();
    g_gl.Finish();
}

void BM_SlotMenu120Against60(benchmark::State& state)
{
    SlotScene scene;
    if (!scene.ready())
    {
        state.SkipWithError("the slot menus were not made");
        return;
    }
    g_uiSystem->update(0.016f);
    UIMenu& large = *scene.menu("Slots120");
    UIMenu& small = *scene.menu("Slots60");
    bench::runPaired(state, [&] { drawAndWait(large); }, [&] { drawAndWait(small); });
}
BENCHMARK(BM_SlotMenu120Against60)->Iterations(300)->UseRealTime();

void BM_FullSlotAgainstPlainWidget(benchmark::State& state)
{
    SlotScene scene;
    UIMenu* one = scene.menu("OneSlot");
    if (!scene.ready() || !one || one->widgetCount() != 2)
    {
        state.SkipWithError("the slot menu was not made");
        return;
    }
    g_uiSystem->update(0.016f);
    UIWidget* slot = nullptr;
    UIWidget* plain = nullptr;
    for (size_t i = 0; i < 2; ++i)
        (dynamic_cast<UIItemSlot*>(one->getWidget(i)) ? slot : plain) = one->getWidget(i);
    bench::runPaired(state, [&] { drawAndWait(*slot); }, [&] { drawAndWait(*plain); });
}
BENCHMARK(BM_FullSlotAgainstPlainWidget)->Iterations(2000)->UseRealTime();
}
