// The item slot's tooltip by slot kind and item state (the token texts exact), the context the
// description gets, the timer and quest lines, the comparison and its icons, the help topics it
// offers, and the help widget's label switch and text box.
#include "tests/ui/widgets/SlotFixture.h"

#include "definitions/CharacterClass.h"
#include "tests/definitions/LoadedDefinitions.h"
#include "ui/widgets/UIHelp.h"

using namespace ui_testing;

namespace
{
// Stands in for the local player: the timer, the compared place and the comparison text come from
// plain fields and flags a test can set, and the help topics a slot offers are collected for it to
// read back.
class TooltipPlayer : public SlotPlayer
{
public:
    float getItemTimerLeft(int32_t) const override { return timerLeft; }
    // Appends a word for each flag that arrives set, so the expected text reveals what the slot
    // passed for repurchase and vendor.
    void getItemComparisonText(const ItemBase*, const EntityBase*, bool repurchase, bool atVendor, bool,
                               std::string& out) const override
    {
        out += std::string("$$CurrentlyEquipped$$") + (repurchase ? " repurchase" : "") + (atVendor ? " vendor" : "");
    }
    int32_t findComparedEquipPlace(const ItemBase*) const override { return comparedPlace; }
    void showHelpTopic(const std::string& topic, bool) override { topics.push_back(topic); }

    float timerLeft = 0.0f;
    // In the compare icon test, 34 leads to an empty second icon. Setting it to 1 names the worn
    // item's place.
    int32_t comparedPlace = 34;
    std::vector<std::string> topics;
};

class QuestGame : public MessageGame
{
public:
    bool isItemNeededByQuest(const ItemBase*) const override { return needed; }
    // Echoes the token and zone it receives, so a test can check both the slot's choice of token
    // and the zone it took from the player's entity.
    void appendNeededItemText(const ItemBase*, const std::string& token, int32_t zone, std::string& text) const override
    {
        text += "$$" + token + "$$ zone " + std::to_string(zone);
    }
    bool needed = false;
};

// The local player's entity with a character class.
class ClassOwner : public testing_support::TestOwner
{
public:
    const CharacterClass* getCharacterClass() const override { return characterClass; }
    const CharacterClass* characterClass = nullptr;
};

class UIItemSlotTooltipTest : public SlotFixture
{
protected:
    // The swap hands the inventory the fixture's player held to tooltipPlayer, which becomes the
    // local player, and leaves each of the two with one inventory. Zone 7 is what the quest line
    // is expected to show.
    UIItemSlotTooltipTest()
    {
        slotClient.localPlayer = &tooltipPlayer;
        std::swap(tooltipPlayer.inventory, player.inventory);
        tooltipPlayer.PlayerClient::stats.set(CharacterStat::Level, 1);
        g_gameClient = &questGame;
        owner.hasStats = true;
        owner.position.zone = 7;
    }
    // The global points at a member of this fixture. The destructor body runs before members are
    // destroyed, so the pointer is cleared while questGame still exists.
    ~UIItemSlotTooltipTest() override { g_gameClient = nullptr; }

    // One slot of these keys in a shown menu.
    UIItemSlot* slot(const std::string& keys)
    {
        // The counter gives each menu its own name (Tips1, Tips2 and so on), so one test can build
        // several slots.
        UIMenu* menu = slotMenu("Tips" + std::to_string(++menus), "ItemSlot { " + keys + " }");
        return itemSlot(menu, 0);
    }
    // The tooltip's answer and text.
    std::pair<bool, std::string> tip(UIItemSlot* slot, std::string* extra = nullptr)
    {
        std::string text, second;
        const bool shown = slot->getHighlightText(0, 0, text, second);
        // The second text is handed over even when the slot answers false, so a string reused
        // between calls holds the latest call's result.
        if (extra)
            *extra = second;
        return {shown, text};
    }
    static bool endsWith(const std::string& text, const std::string& end)
    {
        // The size test must come first: with a shorter text the unsigned subtraction would wrap
        // round, and compare would throw for a start beyond the end.
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    TooltipPlayer tooltipPlayer;
    QuestGame questGame;
    int menus = 0;
};

TEST_F(UIItemSlotTooltipTest, EmptyPlacesNameTheirSlotType)
{
    struct Case
    {
        const char* keys;
        const char* target;
        bool simpleTips;
        bool shown;
        const char* text;
    };
    // The places are empty, so the text comes from the slot's type alone. An explicit itemSlotType
    // decides for a Stash place, while Equipment places bring their own type. Loot with simple
    // tips answers true with an empty text, which is why answer and text are checked separately.
    const Case cases[] = {
        {"inventorySlot Stash 0 itemSlotType Head", "", false, true, "$$HeadItemSlot$$"},
        {"inventorySlot Equipment 1", "", false, true, "$$HeavyItemSlot$$"},
        {"inventorySlot Equipment Shield", "", false, true, "$$MediumItemSlot$$"},
        {"inventorySlot Stash 1", "", false, false, ""}, // General without simple tips
        {"inventorySlot Stash 1", "", true, true, "$$GeneralItemSlot$$"},
        {"inventorySlot Loot 2", "", false, false, ""}, // General too
        {"inventorySlot Loot 2", "", true, true, ""},
        {"inventorySlot Loot 2", "Vendor", false, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keys);
        target(c.target);
        // Set for each row, both ways, so no row inherits the value of the one before it.
        setVar("ui_showSimpleTips", c.simpleTips ? "1" : "0");
        const auto [shown, text] = tip(slot(c.keys));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(text, c.text);
    }
    // No local player, no tooltip.
    slotClient.localPlayer = nullptr;
    // These are the first row's keys, which gave a tooltip while there was a player.
    EXPECT_FALSE(tip(slot("inventorySlot Stash 0 itemSlotType Head")).first);
}

// A place of the class's own names the class's restriction by its record's name.
TEST_F(UIItemSlotTooltipTest, AClassPlaceNamesItsRestriction)
{
    // The class assigns place 33 the type Amp. The expected text is that record's name with
    // "Restriction" put before the closing $$, so $$ItemPsiAmplifier$$ becomes
    // $$ItemPsiAmplifierRestriction$$. Place 32 is not the class's and keeps its ordinary type
    // text.
    LoadedDefinitions definitions("Amp\n{\n\tType Item\n\tName \"$$ItemPsiAmplifier$$\"\n}\n"
                                  "Mystic\n{\n\tType Class\n\tRaceSpecificEquipSlotIndex 33\n"
                                  "\tRaceSpecificEquipSlotAvailable 1\n\tRaceSpecificEquipSlotType Amp\n}\n");
    definitions.buildCharacterRegistries();
    ClassOwner mystic;
    mystic.inventory = &inventory;
    mystic.hasStats = true;
    mystic.characterClass = definitions.settings.findCharacterClass("Mystic");
    ASSERT_NE(mystic.characterClass, nullptr);
    slotClient.player = &mystic;
    EXPECT_EQ(tip(slot("inventorySlot Equipment 33")).second, "$$ItemPsiAmplifierRestriction$$");
    EXPECT_EQ(tip(slot("inventorySlot Equipment 32")).second, "$$LightItemSlot$$");
    // mystic is a local object, so the client must point at the fixture's owner again before it
    // goes out of scope.
    slotClient.player = &owner;
}

TEST_F(UIItemSlotTooltipTest, ItemStatesAddTheirLines)
{
    setVar("ui_showSimpleTips", "0");
    ItemClient* item = put(InventoryGroupIndex::Stash, 0, ItemType::Other);
    item->itemTimer = 2;
    item->itemTimerTime = 10.0f;
    UIItemSlot* shown = slot("inventorySlot Stash 0");

    // 2.3 s left: rounded up to 3, with the plural ending.
    tooltipPlayer.timerLeft = 2.3f;
    auto [answer, text] = tip(shown);
    EXPECT_TRUE(answer);
    EXPECT_TRUE(endsWith(text, "^c001\n$$CantUseForXSeconds~<3@@s@@>~$$^c145")) << text;
    tooltipPlayer.timerLeft = 0.7f;
    // 0.7 s rounds up to 1, and the singular leaves nothing between the @@ marks, where 3 had an
    // s.
    EXPECT_TRUE(endsWith(tip(shown).second, "^c001\n$$CantUseForXSeconds~<1@@@@>~$$^c145")) << tip(shown).second;
    // An expired timer leaves only the two codes.
    tooltipPlayer.timerLeft = 0.0f;
    EXPECT_TRUE(endsWith(tip(shown).second, "^c001^c145")) << tip(shown).second;

    // Needed by a quest: the quest's line for the player's zone.
    item->itemTimerTime = 0.0f;
    questGame.needed = true;
    EXPECT_TRUE(endsWith(tip(shown).second, "\n\n$$XPlanetInYNeedsItem$$ zone 7")) << tip(shown).second;

    // The comparison goes into the second text, never for the Equipment group.
    std::string extra;
    tip(shown, &extra);
    EXPECT_EQ(extra, "$$CurrentlyEquipped$$");
    target("Vendor");
    // The first flag follows the slot's repurchaseSlot key and the second the Vendor target; the
    // call before had neither.
    tip(slot("inventorySlot Stash 0 repurchaseSlot 1"), &extra);
    EXPECT_EQ(extra, "$$CurrentlyEquipped$$ repurchase vendor");
    // The place is filled, so the empty second text is due to the group and not to a missing item.
    put(InventoryGroupIndex::Equipment, 1, ItemType::Other);
    tip(slot("inventorySlot Equipment 1"), &extra);
    EXPECT_EQ(extra, "");

    // A title-only slot has none.
    EXPECT_FALSE(tip(slot("inventorySlot Stash 0 titleOnly 1")).first);
}

// A covenant's technology the player may not see: only the classified line.
TEST_F(UIItemSlotTooltipTest, ClassifiedStockShowsOneLine)
{
    put(InventoryGroupIndex::Loot, 3, ItemType::Other);
    target("Stranger");
    const auto [shown, text] = tip(slot("inventorySlot Loot 3 checkRelations 1"));
    EXPECT_TRUE(shown);
    // Compared whole, so any name or description beside the classified line would fail.
    EXPECT_EQ(text, "^c005$$ComponentStatusClassified$$^c145");
}

TEST_F(UIItemSlotTooltipTest, TheDescriptionKnowsTheSlotsContext)
{
    setVar("ui_showSimpleTips", "1");
    put(InventoryGroupIndex::Loot, 3, ItemType::Other);
    target("Vendor");
    EXPECT_NE(tip(slot("inventorySlot Loot 3")).second.find("$$PressSpaceOrRightClickToBuy$$"), std::string::npos);
    target("");
    EXPECT_EQ(tip(slot("inventorySlot Loot 3")).second.find("$$PressSpaceOrRightClickToBuy$$"), std::string::npos);

    // A tome whose shelf place is taken.
    inventory.setGroupSize(InventoryGroupIndex::Bookshelf, 6);
    ItemClient* tome = put(InventoryGroupIndex::Stash, 2, ItemType::Tome);
    // The tome names shelf place 4 as its own. While that place is empty the text says the tome is
    // missing from the shelf.
    tome->forcedItemSlot = 4;
    UIItemSlot* shown = slot("inventorySlot Stash 2");
    EXPECT_NE(tip(shown).second.find("$$DontHaveThisTomeOnOurBookshelf$$"), std::string::npos);
    // Filling place 4 with another tome object changes the answer of the same slot widget, so the
    // shelf is looked up at each call.
    put(InventoryGroupIndex::Bookshelf, 4, ItemType::Tome);
    EXPECT_TRUE(shown->isTomeOnBookshelf());
    EXPECT_NE(tip(shown).second.find("$$AlreadyHaveThisTomeOnOurBookshelf$$"), std::string::npos);
}

TEST_F(UIItemSlotTooltipTest, IdentifiedItemsOfferTheirHelpTopics)
{
    ItemClient* item = put(InventoryGroupIndex::Stash, 0, ItemType::Other);
    item->statBonuses.set(CharacterStat::MagicChance, 5);
    item->ego = true;
    tip(slot("inventorySlot Stash 0"));
    // The magic chance bonus brings the first topic and the ego flag the second; comparing vectors
    // also fixes their order.
    EXPECT_EQ(tooltipPlayer.topics, (std::vector<std::string>{"FindCombatPercents", "EgoItems"}));
    tooltipPlayer.topics.clear();
    // The bonus and the ego flag stay set, so the missing topics are due to the item being
    // unidentified.
    item->identified = false;
    item->needToIdentify = true;
    tip(slot("inventorySlot Stash 0"));
    EXPECT_TRUE(tooltipPlayer.topics.empty());
}

TEST_F(UIItemSlotTooltipTest, CompareIconsNameTheEquippedPlacesTexture)
{
    put(InventoryGroupIndex::Stash, 0, ItemType::Other);
    ItemClient* worn = put(InventoryGroupIndex::Equipment, 1, ItemType::Other);
    worn->textureName = "Items/worn";
    UIItemSlot* equipped = slot("inventorySlot Equipment 1");
    // Both slots refresh their icons before the comparison, which reports texture names: the
    // slot's own first, then that of the slot showing the compared place.
    equipped->refreshIcon();
    UIItemSlot* shown = slot("inventorySlot Stash 0");
    shown->refreshIcon();
    std::string own, other;
    EXPECT_TRUE(shown->getCompareText(0, 0, own, other));
    EXPECT_EQ(own, "Items/test");
    EXPECT_EQ(other, "");
    tooltipPlayer.comparedPlace = 1;
    EXPECT_TRUE(shown->getCompareText(0, 0, own, other));
    EXPECT_EQ(other, "Items/worn");
    EXPECT_EQ(ui->findEquipmentSlotWidget(1), equipped);
    EXPECT_FALSE(slot("inventorySlot Stash 5")->getCompareText(0, 0, own, other));
}

TEST_F(UIItemSlotTooltipTest, ItemLabelsFollowTheToggleOrTheKeys)
{
    UIMenu* menu = addMenu("name HelpBottom\nHelp { }\n");
    auto* help = dynamic_cast<UIHelp*>(menu->getWidget(0));
    ASSERT_NE(help, nullptr);
    // The label check reads showItemsHelp through this pointer, so the test sets it by hand and
    // later switches that field off and on.
    ui->helpBottomWidget = help;
    setVar("ui_useShowItemsToggle", "1");
    EXPECT_TRUE(ui->areItemLabelsShown()) << "toggled on at first";
    EXPECT_TRUE(run("toggleShowItems"));
    EXPECT_FALSE(ui->areItemLabelsShown());
    EXPECT_TRUE(run("toggleShowItems"));
    EXPECT_TRUE(ui->areItemLabelsShown());
    // A full-screen menu hides the labels although the toggle is on.
    addMenu("name Cover\nfullScreen 1\n");
    ui->setMenuVisible("Cover", true);
    EXPECT_FALSE(ui->areItemLabelsShown());
    ui->setMenuVisible("Cover", false);
    help->showItemsHelp = false;
    EXPECT_FALSE(ui->areItemLabelsShown());
    help->showItemsHelp = true;
    // Without the toggle the held keys decide (none bound here).
    setVar("ui_useShowItemsToggle", "0");
    EXPECT_FALSE(ui->areItemLabelsShown());
    ui->helpBottomWidget = nullptr;
    EXPECT_FALSE(ui->areItemLabelsShown());

    // A width of 0 gives a box of 2000 by 2000. A width of 300 is taken as it is, and "one two"
    // still fits on one line.
    help->prepareTextBox("one two", 0.0f);
    EXPECT_EQ(help->textBox.size, (Vector2{2000.0f, 2000.0f}));
    help->prepareTextBox("one two", 300.0f);
    EXPECT_EQ(help->textBox.size.x, 300.0f);
    EXPECT_EQ(help->textBox.lines.size(), 1u);
}
}
