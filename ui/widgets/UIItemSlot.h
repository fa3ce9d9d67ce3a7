// A UIItemSlot shows one place of one inventory group of the local player (or of the entity the
// player interacts with: a vendor's stock, a stash, a chest, the player's covenant) and turns the
// player's clicks and drags into the item commands for the server ("moveItem", "splitItem",
// "dropItem", "buyItem", "gambleItem", "sellItem", "forceUse" and the item modes' commands). It
// never changes an inventory: it shows whatever the client's mirror holds, noticing a changed item
// at its next update. A menu file declares it with its group and place (bad numbers are refused
// when read: the slot stays empty). The drawing of its overlays is UIItemSlotDraw.cpp. Owned by
// its menu; main thread only.
#pragma once

#include "core/DatabaseEntry.h"
#include "core/ResourceHandle.h"
#include "ui/widgets/UISlotBase.h"

#include <array>
#include <cstdint>
#include <string>

class InventoryBase;
class ItemBase;
class PlayerClient;

class UIItemSlot : public UISlotBase
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIItemSlot>(*this); }
    // The textures named by the "GameSystem" settings, in the order the constructor loads them.
    enum SettingTexture : int32_t
    {
        EquipmentSlotHighlight, EquipmentSlotHighlightBad, ItemOutline, UnidentifiedItem, AlmostBrokenItem,
        BrokenItem, UnhappyCrew, CrewLeft, Boarding, Socket, HeavySlot, MediumSlot, LightSlot,
        SettingTextureCount
    };

    UIItemSlot();
    ~UIItemSlot() override;

    // ---- UIWidget operations ----
    void draw() override;
    void update(float seconds) override;
    void click(int32_t button, bool down, int32_t x, int32_t y) override;
    void finishSetup() override;
    void dropHere() override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;
    std::string getIdentifierText() const override;
    bool acceptDrop(UIWidget* target) override;
    // The tooltip: the item's description in the slot's context with its timer and quest lines
    // (the comparison with what the player wears goes into extra), or the empty place's name.
    // UIItemSlotTooltip.cpp.
    bool getHighlightText(int32_t x, int32_t y, std::string& text, std::string& extra) override;
    // The texture names of the comparison panel's two icons: this item's and the compared
    // equipped item's.
    bool getCompareText(int32_t x, int32_t y, std::string& ownIcon, std::string& equippedIcon) override;
    void appendComparisonText(std::string& extra) const;

    // ---- UISlotBase operations ----
    SlotContents getSlotContents() const override { return {0, inventoryGroup, inventoryPlace}; }
    void setSlotContents(int32_t group, int32_t place) override;
    void clearSlotContents() override;
    int32_t getContentId() const override;
    void bindContentId(int32_t id) override;
    bool validateContents(bool search) override;
    bool applyHeld(EntityBase* entity) override;
    bool useContents(int32_t argument) override;
    bool canUse() const override;
    bool isStackable() const override;

    // ---- Queries of the slot ----
    // Whether this slot shows group and place.
    bool isSlotForPlace(int32_t group, int32_t place) const { return group == inventoryGroup && place == inventoryPlace; }
    // The item the slot shows, null for none.
    ItemBase* getItem() const;
    // The slot type: the equipment place's size in the Equipment group, else itemSlotType.
    int32_t getSlotType() const;
    // The group whose contents the bag in this place holds (Main p: p + 2, Loot p: p + 16), -1.
    int32_t getBagGroup() const;
    bool isGambling() const;
    bool isForeignOwner() const;
    bool canAfford() const;
    bool isVisibleByRelations() const;
    // A gamble offer of an item that may not be gambled: drawn as the plain slot.
    bool isHiddenGamble() const;
    // A tome whose shelf place on the player's bookshelf is taken.
    bool isTomeOnBookshelf() const;

    // ---- Commands (also the UI commands "sellHighlightedItem" and "clearSlot") ----
    // Called on the vendor's slot: buy (or gamble) its item into the destination.
    void buyItem(int32_t group, int32_t place);
    // Called on the slot of the player's item: sell it to the vendor into the destination.
    void sellItem(int32_t group, int32_t place);
    // Drops the item on the ground.
    void sendDropItem();

    // ---- The acceptance rules of items and slots ----
    static bool fitsSlotType(const ItemBase* item, const UIItemSlot& slot);
    static bool canAcceptItem(const UIItemSlot& slot, const ItemBase* item);
    // False when a is a bag place whose bag holds b's group: a bag never goes into itself.
    static bool notIntoOwnBag(const UIItemSlot& a, const UIItemSlot& b);
    // Boarding and "NoDrop" items stay in the player's own groups 0 to 5.
    static bool mustStayInInventory(const ItemBase* item, const UIItemSlot& destination);
    static bool canPickUp(const UIItemSlot& slot);
    static bool bagHasRoomFor(const UIItemSlot& slot, const UIItemSlot* held);
    // The icon texture of an item in this slot (a gamble offer shows a plainer base item's).
    std::string iconNameFor(const ItemBase& item) const;
    // Refreshes the icon from the item there (and lets go of a drag of this slot).
    void refreshIcon();

    // ---- Fields ----
    int32_t inventoryGroup = 15;   // InventoryGroupIndex; Loot
    int32_t inventoryPlace = -1;   // -1: no place, nothing shown
    int32_t itemSlotType = 19;     // ItemSlotType; General
    bool vendorSlot = false;
    bool repurchaseSlot = false;
    ResourceHandle whiteTexture;
    ResourceHandle blackTexture;
    std::array<ResourceHandle, SettingTextureCount> settingTextures;
    ResourceHandle foregroundTexture;
    DatabaseEntry* boundEntry = nullptr; // the item definition the slot is bound to
    DatabaseEntry* shownEntry = nullptr; // the definition whose icon the slot last took
    bool onlyDrop = false;
    std::string emptyTexture;
    Color defaultColor;
    bool hideIfEmpty = true;
    bool canMove = true;
    bool useDataFromHull = false;
    bool checkRelations = false;
    bool covenantTechSlot = false;
    bool titleOnly = false;
    std::string titleName;
    // A bad "inventorySlot" line: its line in the menu file, reported once the menu is known.
    int32_t badSlotLine = 0;

private:
    // The steps of the left click.
    void leftClick();
    bool runItemMode();
    void moveHeldHere(UIItemSlot& held);
    void refuseMove(const UIItemSlot& held, const ItemBase* heldItem, const ItemBase* here) const;
    void rightClick();
    void trackReady();
    void applyHullData();
    // Drawing steps (UIItemSlotDraw.cpp).
    void drawTitle(const ItemBase& item);
    void drawOverlays(const ItemBase* item, bool visible);
    void drawNumbers(const ItemBase& item);
    void drawOutline(const ItemBase* item);
    bool canHeldItemGoHere(const ItemBase* held) const;
    void drawEquipHighlight(const ItemBase* held);
};
