// Bag windows: the template chosen by the container's size, item slots hidden beyond it, the
// window closing when its container goes; and widget cloning, which keeps each widget's class.
#include "client/objects/PlayerClient.h"
#include "tests/model/InventoryFixtures.h"
#include "tests/ui/framework/UIFixture.h"
#include "ui/framework/UIBagMenu.h"
#include "ui/widgets/UIItemSlot.h"
#include "ui/widgets/UIWidgetClasses.h"

#include <algorithm>
#include <typeinfo>

namespace
{
using ui_testing::UIFixture;

// The local player's ship in the entity table. As in a game, it carries no inventory: the player's
// own record (its PlayerClient) holds it, containers in the first places of Main.
class BagClient : public ClientSystem
{
public:
    EntityBase* getLocalPlayerEntity() override { return &ship; }
    testing_support::TestOwner ship;
};

// Item slots of places 0 to n - 1 of some group, in a template menu of a size.
std::string slotTemplate(const char* name, int32_t places, const char* size)
{
    std::string text = std::string("name ") + name + "\nsize " + size + "\n";
    for (int32_t place = 0; place < places; ++place)
        text += "ItemSlot\n{\n inventorySlot Main " + std::to_string(place) + "\n position " +
                std::to_string(place * 20) + " 0\n size 20 20\n}\n";
    return text;
}

class UIBagMenuTest : public UIFixture
{
protected:
    UIBagMenuTest()
    {
        inventory.setGroupSize(InventoryGroupIndex::Main, 4);
        bags.localPlayer = &player;
        g_clientSystem = &bags;
        addMenu(slotTemplate("bagSmall", 8, "160 20"));
        addMenu(slotTemplate("bagMedium", 16, "320 20") +
                "Button\n{\n internalName Sort\n position 0 30\n size 20 20\n canClick 1\n"
                " addCommand \"setUserVar sorted 1\"\n}\n");
        bag = static_cast<UIBagMenu*>(
            addMenu("name bag0\ngroup Bag1\nbagTemplate 8 bagSmall\nbagTemplate 12 bagMedium\n"
                    "bagTemplate 12 bagSmall\nbagTemplate 10 missingTemplate\n",
                    "BagMenu"));
    }
    ~UIBagMenuTest() override
    {
        ui.reset();
        g_clientSystem = &client;
        holdContainer(0);
    }
    // A container of a size in place 0 of Main, replacing the one there.
    void holdContainer(int32_t places)
    {
        ItemBase* old = inventory.getItem(InventoryGroupIndex::Main, 0);
        inventory.removeItem(0, InventoryGroupIndex::Main);
        delete old;
        if (places == 0)
            return;
        auto* container = new testing_support::TestItem;
        container->size = places;
        inventory.placeItem(0, InventoryGroupIndex::Main, container, 0, true);
    }
    std::vector<int32_t> shownPlaces() const
    {
        std::vector<int32_t> places;
        for (size_t i = 0; i < bag->widgetCount(); ++i)
            if (auto* slot = dynamic_cast<UIItemSlot*>(bag->getWidget(i)); slot && slot->visible)
                places.push_back(slot->inventoryPlace);
        std::sort(places.begin(), places.end());
        return places;
    }

    PlayerClient player;
    InventoryBase& inventory = *player.inventory;
    BagClient bags;
    UIBagMenu* bag = nullptr;
};

TEST_F(UIBagMenuTest, TemplateFollowsTheContainerSize)
{
    EXPECT_EQ(bag->group, InventoryGroupIndex::Bag1);
    EXPECT_EQ(bag->getTemplateName(12), "bagMedium"); // the first line of a size wins
    holdContainer(12);
    EXPECT_EQ(bag->getBagSize(), 12);

    ui->pushMenu(bag);
    ui->update(0.0f);
    EXPECT_TRUE(bag->isActive());
    EXPECT_EQ(bag->currentTemplate, "bagMedium");
    EXPECT_EQ(bag->getSize(), (Vector2{320.0f, 20.0f}));
    ASSERT_EQ(bag->widgetCount(), 17u);
    std::vector<int32_t> expected;
    for (int32_t place = 0; place < 12; ++place)
        expected.push_back(place);
    EXPECT_EQ(shownPlaces(), expected);
    // The copies, in the template's order, show the window's group; the template's slots are
    // untouched.
    UIMenu* medium = ui->findMenu("bagMedium");
    for (size_t i = 0; i < bag->widgetCount(); ++i)
        EXPECT_EQ(bag->getWidget(i)->position, medium->getWidget(i)->position);
    auto* copied = dynamic_cast<UIItemSlot*>(bag->getWidget(16));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->inventoryGroup, InventoryGroupIndex::Bag1);
    EXPECT_EQ(copied->itemSlotType, ItemSlotType::General);
    EXPECT_EQ(copied->parentMenu, bag);
    auto* original = dynamic_cast<UIItemSlot*>(medium->getWidget(16));
    EXPECT_EQ(original->inventoryGroup, InventoryGroupIndex::Main);
    EXPECT_NE(original, copied);

    // The cloned button is still a button and still runs its command.
    UIWidget* sort = bag->findWidget("Sort");
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(typeid(*sort), typeid(UIButton));
    const Vector2 at = sort->getScreenPosition(false);
    clickAt(static_cast<int32_t>(at.x) + 5, static_cast<int32_t>(at.y) + 5);
    EXPECT_EQ(userVars->getString("sorted"), "1");

    // No template of size 10: the widgets stay.
    holdContainer(10);
    ui->update(0.0f);
    EXPECT_EQ(bag->currentTemplate, "missingTemplate");
    EXPECT_EQ(bag->widgetCount(), 17u);
    EXPECT_EQ(shownPlaces().size(), 10u);

    // Size 8 swaps to the small template and size.
    holdContainer(8);
    ui->update(0.0f);
    EXPECT_EQ(bag->currentTemplate, "bagSmall");
    EXPECT_EQ(bag->widgetCount(), 8u);
    EXPECT_EQ(bag->getSize(), (Vector2{160.0f, 20.0f}));

    // The container goes: the window closes.
    holdContainer(0);
    ui->update(0.0f);
    EXPECT_FALSE(bag->isActive());
}

// An empty place closes the window as it is shown; a shown one stands on the side stack.
TEST_F(UIBagMenuTest, ShowingWithoutAContainerCloses)
{
    ui->pushMenu(bag);
    EXPECT_FALSE(bag->isActive());
    holdContainer(8);
    ui->pushMenu(bag);
    EXPECT_TRUE(bag->isActive());
    EXPECT_EQ(bag->widgetCount(), 8u);
}

// Every widget class clones as itself, with its own references to the same resources; a clone of
// null is null and a widget without resources adds none.
TEST_F(UIBagMenuTest, CloningKeepsTheClass)
{
    const char* keywords[] = {"Widget", "UseSlot", "ItemSlot", "Help", "StatBar", "StatusEffectIcons", "StatWidget",
                              "StatValue", "TextInput", "List", "ListButton", "SkillSlot", "SkillSlotRecruit",
                              "SkillSlotIncrease", "SkillSlotDecrease", "DropDownMenu", "DropDownBox",
                              "TextureList", "FilePicker", "ScrollBar", "Text", "CheckBox", "Slider",
                              "VirtualKeyInput", "ModelWidget", "Button", "Outline", "Arrow"};
    for (const char* keyword : keywords)
    {
        std::unique_ptr<UIWidget> widget = UISystem::createWidget(keyword);
        ASSERT_NE(widget, nullptr) << keyword;
        widget->internalName = keyword;
        widget->commands = {"setUserVar clicked 1"};
        std::unique_ptr<UIWidget> copy = cloneWidget(widget.get());
        ASSERT_NE(copy, nullptr) << keyword;
        EXPECT_EQ(typeid(*copy), typeid(*widget)) << keyword;
        EXPECT_EQ(copy->internalName, keyword);
        EXPECT_EQ(copy->commands, widget->commands);
    }
    EXPECT_EQ(cloneWidget(nullptr), nullptr);

    UIWidget textured;
    textured.setTexture("Textures/Interface/white");
    ASSERT_TRUE(textured.texture.isSet());
    const int32_t before = resources->referenceCount(textured.texture.index());
    {
        std::unique_ptr<UIWidget> copy = cloneWidget(&textured);
        EXPECT_EQ(copy->texture.index(), textured.texture.index());
        EXPECT_EQ(resources->referenceCount(textured.texture.index()), before + 1);
        EXPECT_FALSE(copy->hoverTexture.isSet());
    }
    EXPECT_EQ(resources->referenceCount(textured.texture.index()), before);
}
}
