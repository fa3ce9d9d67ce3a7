// A UIBagMenu is an inventory bag window (menu type "BagMenu"): it shows one container of the
// local player's inventory, one of the four bags of the Main group or one of the eight loot bags,
// and takes its widgets from the template menu whose bagTemplate line names the container's size,
// copying them whenever the size changes. It closes itself when its container is empty or gone,
// and stands on the UI system's side stack of bag windows while shown. Item slots beyond the
// container's size are hidden, so one template may serve several sizes. Owned by the UISystem
// like every menu; main thread.
#pragma once

#include "ui/framework/UIMenu.h"

#include <cstdint>
#include <string>
#include <vector>

class UIBagMenu : public UIMenu
{
public:
    ~UIBagMenu() override;

    void update(float seconds) override;
    void onShow(bool firstShow) override;
    void onHide() override;
    // "group" (an InventoryGroupIndex name) and "bagTemplate" (a size and a template menu's name).
    void parseParm(const std::string& key, Tokenizer& tokenizer) override;

    // The group the window shows; every item slot of the window shows that group, as a General
    // place.
    void setGroup(int32_t value);
    // The Size of the container holding the group: Bag1 to Bag4 are places 0 to 3 of the Main
    // group, LootBag1 to LootBag8 places 0 to 7 of the Loot group, any other group place 0 of
    // Main. 0 without a local player or when the place is outside its group or empty.
    int32_t getBagSize() const;
    // The template of the first bagTemplate line of that size; "" for none.
    std::string getTemplateName(int32_t bagSize) const;
    // Takes the widgets and the size of the template of a size, unless it is the template the
    // window already holds. A name that names no loaded menu keeps the widgets (and is not tried
    // again until the size changes).
    void applyTemplate(int32_t bagSize);

    int32_t group = 0; // InventoryGroupIndex
    std::vector<int32_t> bagSizes;
    std::vector<std::string> templateNames;
    std::string currentTemplate;
};
