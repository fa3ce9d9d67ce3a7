// The bag windows: the container's size picks the template whose widgets the window copies.
#include "ui/framework/UIBagMenu.h"

#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "definitions/Enumerations.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIItemSlot.h"

#include <cstdlib>

// Keeps a window's widgets matched to the size of the container it displays. Parsing fills two
// parallel lists, sizes and template names, besides the group. onShow and update then measure the
// container and pass its size to applyTemplate, and they close the window when there is nothing to
// show. A template brings slots of its own, so setGroup runs again after each copy to point them
// at this window's group.
UIBagMenu::~UIBagMenu() = default;

void UIBagMenu::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "group"))
    {
        setGroup(inventoryGroupIndexFromName(tokenizer.readString(false)));
        return;
    }
    if (equalsNoCase(key, "bagTemplate"))
    {
        // Both lists grow together, so equal indexes belong to one line. The size has to be read
        // before the name, the order in which they are written.
        bagSizes.push_back(std::atoi(tokenizer.readString(false).c_str()));
        templateNames.push_back(tokenizer.readString(false));
        return;
    }
    UIMenu::parseParm(key, tokenizer);
}

void UIBagMenu::setGroup(int32_t value)
{
    group = value;
    for (const auto& widget : widgets)
        if (auto* slot = dynamic_cast<UIItemSlot*>(widget.get()))
        {
            slot->inventoryGroup = value;
            slot->itemSlotType = ItemSlotType::General;
        }
}

int32_t UIBagMenu::getBagSize() const
{
    const InventoryBase* inventory = localPlayerInventory();
    if (!inventory)
        return 0;
    int32_t holding = InventoryGroupIndex::Main;
    int32_t place = 0;
    if (group >= InventoryGroupIndex::Bag1 && group <= InventoryGroupIndex::Bag4)
        place = group - InventoryGroupIndex::Bag1;
    else if (group >= InventoryGroupIndex::LootBag1 && group <= InventoryGroupIndex::LootBag8)
    {
        holding = InventoryGroupIndex::Loot;
        place = group - InventoryGroupIndex::LootBag1;
    }
    // Checked before getItem, so a place beyond the group's size is never asked for. LootBag3, for
    // example, asks for place 2 of the Loot group.
    if (place >= inventory->getGroupSize(holding))
        return 0;
    const ItemBase* container = inventory->getItem(holding, place);
    return container ? container->size : 0;
}

std::string UIBagMenu::getTemplateName(int32_t bagSize) const
{
    for (size_t i = 0; i < bagSizes.size() && i < templateNames.size(); ++i)
        if (bagSizes[i] == bagSize)
            return templateNames[i];
    return std::string();
}

void UIBagMenu::applyTemplate(int32_t bagSize)
{
    const std::string name = getTemplateName(bagSize);
    if (name == currentTemplate)
        return;
    // Stored before the lookup: a name that finds no menu then compares equal on the next update,
    // which saves a search on every frame.
    currentTemplate = name;
    const UIMenu* source = g_uiSystem && !name.empty() ? g_uiSystem->findMenu(name) : nullptr;
    if (!source || source == this)
        return;
    copyWidgetsFrom(source);
    size = source->getSize();
    setGroup(group);
}

void UIBagMenu::onShow(bool firstShow)
{
    UIMenu::onShow(firstShow);
    const int32_t bagSize = getBagSize();
    applyTemplate(bagSize);
    if (!g_uiSystem)
        return;
    // Closed however it was opened (on the stack or shown directly).
    if (bagSize < 1)
        close();
    else
        g_uiSystem->addBagMenu(this);
}

void UIBagMenu::onHide()
{
    UIMenu::onHide();
    if (g_uiSystem)
        g_uiSystem->removeBagMenu(this);
}

void UIBagMenu::update(float seconds)
{
    UIMenu::update(seconds);
    if (!isActive())
        return;
    const int32_t bagSize = getBagSize();
    if (bagSize == 0)
    {
        close();
        return;
    }
    // Cheap to call on each update, since an unchanged template name returns at once. Places count
    // from 0, so a container of size 8 shows slots 0 to 7 and hides place 8 and up.
    applyTemplate(bagSize);
    for (const auto& widget : widgets)
        if (auto* slot = dynamic_cast<UIItemSlot*>(widget.get()))
            slot->setVisible(slot->inventoryPlace < bagSize);
}
