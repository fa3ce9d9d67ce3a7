// The item slot's contents, its acceptance rules, its clicks and the item commands it queues.
#include "ui/widgets/UIItemSlot.h"

#include "client/game/GameClient.h"
#include "client/objects/ItemClient.h"
#include "client/objects/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/Database.h"
#include "core/Log.h"
#include "core/ResourceSystem.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/input/InputSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/Hull.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "model/CovenantBase.h"
#include "model/EntityBase.h"
#include "model/InventoryBase.h"
#include "model/SkillBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"

#include <cmath>

// Presents one inventory place as a menu widget: a group and a place name the item, and getItem
// looks it up anew on each request, so the slot keeps no item pointer. Clicks go first to an
// active item mode, then become a pick-up, a drop, a trade or a use. The acceptance tests choose
// between a message to the player and a command line for the server; moves, trades and drops are
// not carried out here. A drag is shared through the UI system, which names the source slot. The
// frame update compares the item's entry with the one last shown and repaints on a change.
static_assert(CharacterStat::Money == 98 && CharacterStat::Power == 82 && CharacterStat::SkillPointsLeft == 96);

namespace
{
// The "GameSystem" keys of the slot's textures, in SettingTexture order.
constexpr const char* settingTextureKeys[UIItemSlot::SettingTextureCount] = {
    "TextureNameEquipmentSlotHighlight", "TextureNameEquipmentSlotHighlightBad", "TextureNameItemOutline",
    "TextureNameUnidentifiedItem", "TextureNameAlmostBrokenItem", "TextureNameBrokenItem",
    "TextureNameUnhappyCrew", "TextureNameCrewLeft", "TextureNameBoarding", "TextureNameSocket",
    "TextureNameHeavySlot", "TextureNameMediumSlot", "TextureNameLightSlot"};

// Groups 37 and place -1 in a command: any free place.
constexpr int32_t anyGroup = InventoryGroupIndex::Count;

// Treaties under which a covenant shows its stock (CovenantTreaty).
constexpr int32_t nonAggressionPact = 6;
constexpr int32_t mutualProtectionPact = 7;
constexpr int32_t alliance = 8;

// Places of a vendor that never count as gambling.
bool isUngambledVendorPlace(int32_t place)
{
    return place == 22 || place == 23;
}

bool isVendor(const EntityBase* entity)
{
    return entityFlag(entity, "Vendor");
}

bool isStash(const EntityBase* entity)
{
    return entityFlag(entity, "Stash");
}

// The entity belongs to the local player's covenant.
bool isOwnCovenant(const EntityBase* entity)
{
    const EntityBase* player = localPlayerEntity();
    return entity && player && entity->getCovenantIndex() == player->getCovenantIndex();
}

bool isBoardingOrNoDrop(const ItemBase& item)
{
    return item.isBoarding() || item.noDrop;
}

bool shiftHeld()
{
    return g_inputSystem && (g_inputSystem->isKeyDown(42, false) || g_inputSystem->isKeyDown(54, false));
}

// The largest place a group can have: the equipment places, else what any container opens.
int32_t largestGroupSize(int32_t group)
{
    // This is only the upper bound for parseParm; the group's real size may be smaller at run time
    // and is left to the inventory when getItem asks.
    return group == InventoryGroupIndex::Equipment ? EquipedLocation::Count : InventoryBase::MaxGroupSize;
}

bool isNumber(const std::string& token)
{
    // One leading sign is skipped, so "-1" and "+5" are numbers. A lone "-" leaves no digits and
    // an empty token has none, so both fail the length test below.
    size_t start = !token.empty() && (token[0] == '-' || token[0] == '+') ? 1 : 0;
    if (start >= token.size())
        return false;
    for (size_t i = start; i < token.size(); ++i)
        if (token[i] < '0' || token[i] > '9')
            return false;
    return true;
}

ItemClient* asClientItem(ItemBase* item)
{
    // The cast gives null both for a null item and for an item of another class, so callers need a
    // single test.
    return dynamic_cast<ItemClient*>(item);
}
}

// ---------------------------------------------------------------------------------------------
// Construction and the menu file

UIItemSlot::UIItemSlot()
{
    // Each global system is tested before use, so a slot can be built without them; it then lacks
    // the font or textures they would have supplied.
    canClick = true;
    highlightBackgroundAlpha = 0.9f;
    highlightTextMaxWidth = 300.0f;
    defaultColor = ColorSystem::getColor(0);
    if (g_gameSettings)
        loadFont(g_gameSettings->getFontName(2));
    if (g_graphicsSystem)
    {
        whiteTexture = *g_graphicsSystem->getCommonTexture(CommonWhite);
        blackTexture = *g_graphicsSystem->getCommonTexture(CommonUIBlack);
    }
    // The key table and settingTextures share one index, so a new texture needs its enum value and
    // its key at the same position.
    if (g_gameSettings)
        for (int32_t i = 0; i < SettingTextureCount; ++i)
            assignShader(g_gameSettings->getSettingText(settingTextureKeys[i]), settingTextures[static_cast<size_t>(i)],
                         SlotTextureKind);
}

UIItemSlot::~UIItemSlot() = default;

// Reads one key of the menu file. Handled keys return false, even when their value is rejected; a
// key unknown here goes to the base widget, whose answer is passed on.
bool UIItemSlot::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "inventorySlot"))
    {
        const std::string groupName = tokenizer.readString(false);
        const std::string placeText = tokenizer.readString(false);
        const int32_t group = inventoryGroupIndexFromName(groupName);
        // The place may be written as a number or as the name of an equipment location. A numeric
        // -1 passes the range test below and means a slot without a place, for which getItem
        // returns null.
        int32_t place = isNumber(placeText) ? toInt(placeText) : equipedLocationFromName(placeText);
        // The numbers index the inventory's groups: a slot outside them shows nothing.
        if (group < 0 || group >= InventoryBase::GroupCount || place < -1 || place >= largestGroupSize(group))
        {
            // The line is kept rather than reported at once; finishSetup writes the warning with
            // the menu's path. The slot falls back to place -1, so later code never indexes the
            // inventory with the rejected numbers.
            badSlotLine = tokenizer.lineNumber();
            inventoryGroup = 0;
            inventoryPlace = -1;
            return false;
        }
        inventoryGroup = group;
        inventoryPlace = place;
        return false;
    }
    struct FlagKey
    {
        const char* key;
        bool UIItemSlot::*field;
    };
    // Each row ties a key to the member it sets, and any nonzero number means true. A new on/off
    // setting needs only a row here.
    static const FlagKey flagKeys[] = {
        {"vendorSlot", &UIItemSlot::vendorSlot},         {"repurchaseSlot", &UIItemSlot::repurchaseSlot},
        {"onlyDrop", &UIItemSlot::onlyDrop},             {"hideIfEmpty", &UIItemSlot::hideIfEmpty},
        {"canMove", &UIItemSlot::canMove},               {"useDataFromHull", &UIItemSlot::useDataFromHull},
        {"checkRelations", &UIItemSlot::checkRelations}, {"covenantTechSlot", &UIItemSlot::covenantTechSlot},
        {"titleOnly", &UIItemSlot::titleOnly},
    };
    for (const FlagKey& row : flagKeys)
        if (equalsNoCase(key, row.key))
        {
            this->*row.field = tokenizer.getInt(false) != 0;
            return false;
        }
    if (equalsNoCase(key, "itemSlotType"))
        itemSlotType = itemSlotTypeFromName(tokenizer.readString(false));
    else if (equalsNoCase(key, "texture"))
    {
        emptyTexture = tokenizer.readString(false);
        setTexture(emptyTexture);
    }
    else if (equalsNoCase(key, "foregroundTexture"))
        assignShader(tokenizer.readString(false), foregroundTexture, SlotTextureKind);
    else if (equalsNoCase(key, "color"))
    {
        setColorFromText(color, tokenizer.readString(false));
        // refreshIcon tints the slot with its item's colour, so the menu's colour is kept apart to
        // be restored when the slot empties.
        defaultColor = color;
    }
    else if (equalsNoCase(key, "titleName"))
        titleName = tokenizer.readString(false);
    else
        return UIWidget::parseParm(key, tokenizer);
    return false;
}

void UIItemSlot::finishSetup()
{
    // Zero means that no bad slot was met while parsing.
    if (badSlotLine != 0)
        logPrint(LogWarning, "%s line %d: bad inventory group or place; the item slot stays empty\n",
                 parentMenu ? parentMenu->filePath.c_str() : "menu", badSlotLine);
    if (!hideIfEmpty)
        setTexture("Textures/black.tga");
}

// ---------------------------------------------------------------------------------------------
// Contents

ItemBase* UIItemSlot::getItem() const
{
    EntityBase* player = localPlayerEntity();
    // The result is null for a slot without a place, without a local player, without an inventory,
    // or when the place holds nothing that is an ItemClient. Callers must handle null on every
    // call, since the contents can change between calls.
    if (inventoryPlace == -1 || !player)
        return nullptr;
    InventoryBase* inventory = localPlayerInventory();
    int32_t group = inventoryGroup;
    if (covenantTechSlot)
    {
        // A covenant slot reads the Loot group of the player's own covenant inventory, whatever
        // group the menu named; only the place is taken from the slot.
        CovenantBase* covenant = g_gameClient ? g_gameClient->getCovenantClient(player->getCovenantIndex()) : nullptr;
        inventory = covenant ? covenant->inventory.get() : nullptr;
        group = InventoryGroupIndex::Loot;
    }
    else if (group >= InventoryGroupIndex::LootBag1 && group <= InventoryGroupIndex::LootBag8)
    {
        // The bags of the stash the player looks into.
        const PlayerClient* client = localPlayerClient();
        const EntityBase* partner = client ? client->getInteractionEntity(false) : nullptr;
        // The loot bag groups hold something only while the player interacts with a stash; with
        // any other partner, or none, the slot reads as empty.
        if (!isStash(partner))
            return nullptr;
        // A constant shift maps each loot bag to its counterpart and keeps their order: for a
        // player stash, LootBag3 is read from the group 9 below it. Player and shared stashes lie
        // in the player's own inventory, other stashes in a separate one. Only the local group
        // changes, so commands still send the slot's own group.
        if (entityFlag(partner, "PlayerStash"))
            group -= 9;
        else if (partner->isSharedStash())
            group += 13;
        else
        {
            inventory = g_clientSystem->getOtherStashInventory();
            group -= 9;
        }
    }
    return inventory ? asClientItem(inventory->getItem(group, inventoryPlace)) : nullptr;
}

int32_t UIItemSlot::getSlotType() const
{
    // An equipment slot takes its type from its place, so the itemSlotType read from the menu
    // counts only in other groups.
    if (inventoryGroup == InventoryGroupIndex::Equipment)
        return slotTypeOfEquipedLocation(inventoryPlace);
    return itemSlotType;
}

int32_t UIItemSlot::getBagGroup() const
{
    // The bag lying at place n opens the nth group after the first bag: place 2 of Main gives Bag1
    // + 2. Other groups hold no openable bags, and -1 says so; callers must not use that as a
    // group index.
    if (inventoryGroup == InventoryGroupIndex::Main)
        return inventoryPlace + InventoryGroupIndex::Bag1;
    if (inventoryGroup == InventoryGroupIndex::Loot)
        return inventoryPlace + InventoryGroupIndex::LootBag1;
    return -1;
}

void UIItemSlot::setSlotContents(int32_t group, int32_t place)
{
    // Group and place must be set before getItem is called, because it reads them. The entry is
    // remembered so that validateContents can later tell whether the same kind of item still lies
    // here.
    inventoryGroup = group;
    inventoryPlace = place;
    const ItemBase* item = getItem();
    boundEntry = item ? item->getEntry() : nullptr;
}

void UIItemSlot::clearSlotContents()
{
    // The bound entry stays, so getContentId still answers and validateContents with search set
    // can find the item's place again.
    inventoryGroup = InventoryGroupIndex::Main;
    inventoryPlace = -1;
}

int32_t UIItemSlot::getContentId() const
{
    return boundEntry ? boundEntry->id() : -1;
}

void UIItemSlot::bindContentId(int32_t id)
{
    // An id of -1, which getContentId gives for an unbound slot, leaves the present binding alone.
    // Group and place are not touched; validateContents with search set finds them.
    if (id != -1 && g_database)
        boundEntry = g_database->getEntryById(id);
}

bool UIItemSlot::validateContents(bool search)
{
    // Entries are compared, not items, so another item of the same kind counts as valid. An empty
    // slot is never valid, even when nothing is bound.
    const ItemBase* item = getItem();
    if (item && item->getEntry() == boundEntry)
        return true;
    const InventoryBase* inventory = localPlayerInventory();
    if (!search || !inventory || !boundEntry)
        return false;
    // The item, or another of its kind, moved: the slot follows it through the player's own groups.
    for (int32_t group = InventoryGroupIndex::Main; group <= InventoryGroupIndex::Bag4; ++group)
        for (int32_t place = 0; place < inventory->getGroupSize(group); ++place)
        {
            // The first match in group and then place order wins, and the slot itself is moved
            // there. Groups Main to Bag4 must stay consecutive for this loop; equipment, loot and
            // stash groups are not searched.
            const ItemBase* found = inventory->getItem(group, place);
            if (found && found->getEntry() == boundEntry)
            {
                inventoryGroup = group;
                inventoryPlace = place;
                return true;
            }
        }
    return false;
}

bool UIItemSlot::canUse() const
{
    const ItemBase* item = getItem();
    return item && item->isWeaponBasicType();
}

bool UIItemSlot::isStackable() const
{
    // This asks the bound entry, not the item lying here, so it still answers when the place has
    // run empty.
    return boundEntry && boundEntry->getInt("MaxStack") > 1;
}

std::string UIItemSlot::getIdentifierText() const
{
    const ItemBase* item = getItem();
    return item ? item->name : std::string();
}

bool UIItemSlot::acceptDrop(UIWidget* target)
{
    if (!target || target->entityType != UIEntity::PartyMember)
        return false;
    // The drag ends only when the use was queued; on a refusal the item stays on the pointer and
    // the caller gets false.
    if (!applyHeld(target->resolveEntity()))
        return false;
    releaseDragged();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The trade's tests

bool UIItemSlot::isGambling() const
{
    // Either the entity is itself a Gambler, or it is a vendor while the client is in gambling
    // mode. The two exempt places are tested first and are never gambling, whatever the entity.
    const EntityBase* entity = targetOrHovered();
    if (!entity || isUngambledVendorPlace(inventoryPlace))
        return false;
    return entityFlag(entity, "Gambler") ||
           (isVendor(entity) && g_gameClient && g_gameClient->isItemMode(ItemMode::Gambling));
}

bool UIItemSlot::isForeignOwner() const
{
    const EntityBase* entity = targetOrHovered();
    if (!entity)
        return false;
    // An entity found among the player slots counts as foreign before covenants are compared. For
    // others a covenant index of -1 means no covenant and is not foreign, while any covenant is
    // foreign when there is no local player.
    if (g_clientSystem && g_clientSystem->findPlayerSlot(entity) != -1)
        return true;
    const EntityBase* player = localPlayerEntity();
    return entity->getCovenantIndex() != -1 && (!player || entity->getCovenantIndex() != player->getCovenantIndex());
}

bool UIItemSlot::canAfford() const
{
    const ItemBase* item = getItem();
    const PlayerClient* player = localPlayerClient();
    if (!item || !player)
        return false;
    // The price has three forms: the gamble price, the repurchase price or the full value.
    // Repurchase takes a fraction that itself depends on the value and rounds down: at a fraction
    // of 0.25, a value of 101 costs 25.
    const int32_t value = item->getPrice(false);
    int32_t price;
    if (isGambling())
        price = item->getGamblePrice();
    else if (repurchaseSlot && g_gameSettings)
        price = floorToInt(static_cast<float>(value) * g_gameSettings->sellPercent(value));
    else
        price = value;
    // Items bought with crystals are paid from the covenant's money, not the player's, so a player
    // without a covenant cannot afford them at any price.
    if (item->buyWithCrystals)
    {
        const EntityBase* entity = localPlayerEntity();
        CovenantBase* covenant =
            entity && g_gameClient ? g_gameClient->getCovenantClient(entity->getCovenantIndex()) : nullptr;
        return covenant && covenant->stats.get(CovenantStat::Money) >= price;
    }
    return player->getStat(CharacterStat::Money) >= price;
}

bool UIItemSlot::isVisibleByRelations() const
{
    // The rules apply only to filled loot slots that ask for them; everything else is visible.
    // Passing this test also guarantees the item that the last line dereferences.
    if (!checkRelations || inventoryGroup != InventoryGroupIndex::Loot || !getItem())
        return true;
    const EntityBase* entity = targetOrHovered();
    const EntityBase* player = localPlayerEntity();
    CovenantBase* covenant =
        entity && g_gameClient ? g_gameClient->getCovenantClient(entity->getCovenantIndex()) : nullptr;
    if (!covenant || !player)
        return false;
    const int32_t treaty = covenant->getTreaty(player->getCovenantIndex());
    if (treaty != nonAggressionPact && treaty != mutualProtectionPact && treaty != alliance)
        return false;
    // The weakest of the three accepted treaties still hides weapons; the other two show the whole
    // stock.
    return !(treaty == nonAggressionPact && getItem()->isWeaponBasicType());
}

bool UIItemSlot::isHiddenGamble() const
{
    const ItemBase* item = getItem();
    // These are the vendor goods without modifiers, which leftClick and buyItem also refuse while
    // gambling.
    return item && isGambling() && inventoryGroup == InventoryGroupIndex::Loot && isVendor(targetOrHovered()) &&
           !item->modifiersAllowed;
}

// ---------------------------------------------------------------------------------------------
// Acceptance rules

bool UIItemSlot::fitsSlotType(const ItemBase* item, const UIItemSlot& slot)
{
    // An empty hand or empty place fits every slot, which lets a move onto a free place pass the
    // same checks as a swap.
    return !item || item->fitsCategory(slot.getSlotType());
}

bool UIItemSlot::canAcceptItem(const UIItemSlot& slot, const ItemBase* item)
{
    EntityBase* target = targetOrHovered();
    // The owner whose rules apply is normally the local character, but for the loot slots of an
    // Npc it is that Npc. Without an owner even a null item is refused; with one, null is
    // accepted.
    EntityBase* owner = localCharacter();
    if (slot.inventoryGroup == InventoryGroupIndex::Loot && entityFlag(target, "Npc"))
        owner = target;
    if (!owner)
        return false;
    if (!item)
        return true;
    return ItemBase::canPlaceItem(owner, slot.inventoryPlace, item, slot.getSlotType(), slot.inventoryGroup, target);
}

bool UIItemSlot::notIntoOwnBag(const UIItemSlot& a, const UIItemSlot& b)
{
    // False when slot a holds the bag whose contents slot b belongs to: with a at place 2 of Main
    // and b in group Bag1 + 2, the bag would land inside itself. A move swaps two items, so
    // moveHeldHere asks in both directions.
    if (a.inventoryGroup != InventoryGroupIndex::Main && a.inventoryGroup != InventoryGroupIndex::Loot)
        return true;
    return a.getBagGroup() != b.inventoryGroup;
}

bool UIItemSlot::mustStayInInventory(const ItemBase* item, const UIItemSlot& destination)
{
    // Without a player the answer is the strict one. Otherwise only boarding and no-drop items are
    // bound, and they may move freely between Main and Bag4.
    if (!localPlayerEntity())
        return true;
    if (!item || !isBoardingOrNoDrop(*item))
        return false;
    return destination.inventoryGroup < InventoryGroupIndex::Main || destination.inventoryGroup > InventoryGroupIndex::Bag4;
}

namespace
{
// A bag slot (group Main or Loot) whose bag's group holds items.
bool isBagWithItems(const UIItemSlot& slot)
{
    if (slot.getSlotType() != ItemSlotType::Bag)
        return false;
    // This test keeps getBagGroup from answering -1, so countItems is always given a real bag
    // group.
    if (slot.inventoryGroup != InventoryGroupIndex::Main && slot.inventoryGroup != InventoryGroupIndex::Loot)
        return false;
    const InventoryBase* inventory = localPlayerInventory();
    return inventory && inventory->countItems(slot.getBagGroup()) > 0;
}
}

bool UIItemSlot::canPickUp(const UIItemSlot& slot)
{
    if (!localPlayerEntity())
        return false;
    // A filled bag may not be lifted, wherever it lies. leftClick also asks this before a drop, so
    // bagHasRoomFor is what lets an item be dropped onto such a bag.
    if (isBagWithItems(slot))
        return false;
    if (slot.inventoryGroup != InventoryGroupIndex::Loot)
        return true;
    const EntityBase* entity = targetOrHovered();
    return isVendor(entity) || isStash(entity) || isOwnCovenant(entity);
}

bool UIItemSlot::bagHasRoomFor(const UIItemSlot& slot, const UIItemSlot* held)
{
    const InventoryBase* inventory = localPlayerInventory();
    if (!held || !inventory || slot.getSlotType() != ItemSlotType::Bag)
        return false;
    const int32_t bagGroup = slot.getBagGroup();
    if (bagGroup == -1)
        return false;
    // A full bag still accepts an item that comes from inside it, as that needs no extra place:
    // with 8 of 8 places taken the count test fails, but the group test succeeds.
    return inventory->countItems(bagGroup) < inventory->getGroupSize(bagGroup) || held->inventoryGroup == bagGroup;
}

// ---------------------------------------------------------------------------------------------
// Clicks

void UIItemSlot::click(int32_t button, bool down, int32_t, int32_t)
{
    // Only the press counts. With eitherButtonToUseItem set, the left button acts like the right
    // one, so leftClick with its dragging and item modes is not reached from here.
    if (!down)
        return;
    const bool eitherButton = g_gameSettings && g_gameSettings->eitherButtonToUseItem;
    if (button == 0 && !eitherButton)
        leftClick();
    else if (button == 1 || button == 0)
        rightClick();
}

bool UIItemSlot::runItemMode()
{
    if (!g_gameClient)
        return false;
    struct ModeRow
    {
        ItemMode mode;
        void (ItemClient::*send)(int32_t, int32_t) const;
        bool endsAfterClick;
    };
    static const ModeRow modes[] = {
        {ItemMode::Repair, &ItemClient::repairItem, true},
        {ItemMode::PayCrew, &ItemClient::payCrew, true},
        {ItemMode::ReducePowerLoad, &ItemClient::reducePowerLoad, false},
        {ItemMode::Enhance, &ItemClient::enhanceItem, false},
        {ItemMode::IncreaseDurability, &ItemClient::increaseDurability, false},
        {ItemMode::CustomOrder, &ItemClient::customOrder, false},
    };
    // The first active mode in table order takes the click, even on an empty slot where nothing is
    // sent. Repair and PayCrew switch off after that one click; the others stay on for further
    // items.
    for (const ModeRow& row : modes)
        if (g_gameClient->isItemMode(row.mode))
        {
            if (const ItemClient* item = asClientItem(getItem()))
                (item->*row.send)(inventoryGroup, inventoryPlace);
            if (row.endsAfterClick)
                g_gameClient->setItemMode(row.mode, false);
            return true;
        }
    return false;
}

void UIItemSlot::leftClick()
{
    // The order of tests matters: an item mode outranks everything, then goods hidden while
    // gambling are refused, then shift splits, and only then is dragging considered. A slot with
    // canMove off can therefore still be repaired or split.
    auto* held = dynamic_cast<UIItemSlot*>(draggedSlot());
    if (runItemMode())
        return;
    const ItemBase* item = getItem();
    if (vendorSlot && isGambling() && item && !item->modifiersAllowed)
        return;
    if (shiftHeld() && !vendorSlot)
    {
        queueServerLine(formatString("splitItem %d %d", inventoryGroup, inventoryPlace));
        return;
    }
    if (!canMove)
        return;
    if (canPickUp(*this) || bagHasRoomFor(*this, held))
    {
        if (!held)
        {
            if (!onlyDrop && item)
            {
                // Picking up only records this slot as the dragged widget. The item stays in its
                // place, and no command is sent until it is dropped somewhere.
                g_uiSystem->draggedWidget = this;
                if (g_gameClient)
                    g_gameClient->playSettingSound("SoundNameItemPickup");
            }
            return;
        }
        // Crossing the border between a vendor slot and an own slot is a trade, run on the held
        // slot because that one names the source. Two slots of the same kind make a plain move.
        if (vendorSlot && !held->vendorSlot)
            held->sellItem(inventoryGroup, inventoryPlace);
        else if (held->vendorSlot && !vendorSlot)
            held->buyItem(inventoryGroup, inventoryPlace);
        else
            moveHeldHere(*held);
        // The drag ends whether or not the command was refused, and the sound plays in both cases.
        // The local pointer to the held slot is still needed after the release to find its item.
        releaseDragged();
        if (const ItemClient* heldItem = asClientItem(held->getItem()))
            heldItem->playDropSound();
        return;
    }
    // The click was refused, and the first matching reason is told: foreign property, then a held
    // item that cannot go here, then a filled bag.
    const EntityBase* entity = targetOrHovered();
    if (inventoryGroup == InventoryGroupIndex::Loot && entity && !isVendor(entity) && !isStash(entity) &&
        !isOwnCovenant(entity))
        slotMessage("$$CantTouchOtherCovenantItems$$");
    else if (held)
        slotMessage("$$BagIsFull$$");
    else if (getSlotType() == ItemSlotType::Bag)
        slotMessage("$$CantPickupBagsWithItems$$");
    else
        slotMessage("$$CantTakeThisItem$$");
}

void UIItemSlot::moveHeldHere(UIItemSlot& held)
{
    const ItemBase* heldItem = held.getItem();
    const ItemBase* here = getItem();
    const std::string move =
        formatString("moveItem %d %d %d %d", held.inventoryGroup, held.inventoryPlace, inventoryGroup, inventoryPlace);
    // A move is a swap, so what lies here must fit the held slot and the held item must fit this
    // one. For a free place the first half is asked with null.
    if (canAcceptItem(held, here) && canAcceptItem(*this, heldItem))
    {
        if (!notIntoOwnBag(*this, held) || !notIntoOwnBag(held, *this))
            slotMessage("$$CantMoveItemHere$$");
        else if (mustStayInInventory(here, held) || mustStayInInventory(heldItem, *this))
            slotMessage("$$ItemMustStayInInventory$$");
        else
            queueServerLine(move);
        return;
    }
    // Socketing the held item into the one lying here.
    if (heldItem && here && heldItem->fitsIntoSocket)
    {
        queueServerLine(move);
        return;
    }
    refuseMove(held, heldItem, here);
}

void UIItemSlot::refuseMove(const UIItemSlot& held, const ItemBase* heldItem, const ItemBase* here) const
{
    // Builds the message around the type's name: a type text of Bag gives "$$SlotCanOnlyHold$$
    // $$BagOnlyHold$$!".
    const auto onlyHolds = [](const UIItemSlot& slot) {
        return "$$SlotCanOnlyHold$$ $$" + enumValueText(slot.getSlotType(), itemSlotTypeNames, false) + "OnlyHold$$!";
    };
    // This does not decide anything; it looks for the reason of a refusal already made. The slot
    // types come first, and when no case matches the player gets no message.
    if (!fitsSlotType(heldItem, *this))
        slotMessage(onlyHolds(*this));
    else if (!fitsSlotType(here, held))
        slotMessage(onlyHolds(held));
    else if ((inventoryGroup == InventoryGroupIndex::Equipment && heldItem && !heldItem->isIdentified()) ||
             (held.inventoryGroup == InventoryGroupIndex::Equipment && here && !here->isIdentified()))
        slotMessage("$$CantInstallUnidentifiedItem$$");
    else if ((here && here->isBoarding()) || (heldItem && heldItem->isBoarding()))
        slotMessage("$$CantMoveBoardingItem$$");
}

void UIItemSlot::rightClick()
{
    if (vendorSlot)
    {
        // The purchase names no destination: from group 2, place 5 the line reads "buyItem 2 5 37
        // -1".
        buyItem(anyGroup, -1);
        return;
    }
    if (getSlotType() == ItemSlotType::Bag)
    {
        // The bag's place picks the menu: place 0 of Main opens bag0, place 0 of Loot opens
        // stashBag0. Bags in other groups open nothing, but the click is still used up.
        const char* menu = inventoryGroup == InventoryGroupIndex::Main   ? "pushPopMenu bag%d"
                           : inventoryGroup == InventoryGroupIndex::Loot ? "pushPopMenu stashBag%d"
                                                                         : nullptr;
        if (menu && g_commandSystem)
            g_commandSystem->executeLocal(formatString(menu, inventoryPlace), true);
        return;
    }
    useContents(0);
}

bool UIItemSlot::useContents(int32_t argument)
{
    // Kinds of use are tried in order and the first match wins. The result is not plain success:
    // false may mean nothing was used, but a used item that is not a weapon also gives false,
    // through canUse.
    ItemClient* item = asClientItem(getItem());
    if (!item)
        return false;
    if (item->itemType == ItemType::Tome)
    {
        if (inventoryGroup == InventoryGroupIndex::Loot && isVendor(targetOrHovered()))
            return false;
        if (g_uiSystem)
            g_uiSystem->showStory(item->textFile, "Story");
    }
    else if (item->canBeThrown && g_gameClient)
    {
        // Nothing is sent yet. The mode and the source slot are stored in the game client for the
        // throw to be completed later; filling below works the same way.
        g_gameClient->throwItemMode = true;
        g_gameClient->throwGroup = inventoryGroup;
        g_gameClient->throwPlace = inventoryPlace;
    }
    else if (item->canBeFilled && g_gameClient)
    {
        g_gameClient->fillItemMode = true;
        g_gameClient->fillGroup = inventoryGroup;
        g_gameClient->fillPlace = inventoryPlace;
    }
    else if (item->hasRightClickAction())
    {
        // This relies on the enum order: Stash and every group after it count as storage, where
        // using an item makes no equip sound.
        const bool inStorage = inventoryGroup >= InventoryGroupIndex::Stash;
        if (!inStorage && !item->needsIdentify() && item->canEquipFromBag())
            item->playDropSound();
        if (!item->useFromSlot(inventoryGroup, inventoryPlace, argument))
            return false;
    }
    return canUse();
}

// ---------------------------------------------------------------------------------------------
// Commands

void UIItemSlot::buyItem(int32_t group, int32_t place)
{
    if (!vendorSlot)
        return;
    const ItemBase* item = getItem();
    if (isGambling() && item && !item->modifiersAllowed)
        return;
    // An empty slot also fails canAfford, so the message is given only when there is an item.
    if (!canAfford())
    {
        if (item)
            slotMessage("$$CantAffordItem$$");
        return;
    }
    const bool gamble = g_gameClient && g_gameClient->isItemMode(ItemMode::Gambling);
    queueServerLine(formatString(gamble ? "gambleItem %d %d %d %d" : "buyItem %d %d %d %d", inventoryGroup, inventoryPlace,
                       group, place));
}

void UIItemSlot::sellItem(int32_t group, int32_t place)
{
    // Runs on the slot that holds the goods; the arguments name the vendor's place. A wrong
    // partner, a closed trade menu or the vendor's own stock ends it silently, while an unsellable
    // item gets a message.
    const ItemBase* item = getItem();
    const EntityBase* entity = targetOrHovered();
    const bool guardVendor = entityFlag(entity, "GuardVendor");
    if (!item || !(isVendor(entity) || guardVendor))
        return;
    const UIMenu* buySell = g_uiSystem ? g_uiSystem->findMenu("Buy-sell") : nullptr;
    if (!buySell || !buySell->isShown())
        return;
    // The vendor's own stock.
    if (inventoryGroup == InventoryGroupIndex::Loot)
        return;
    if (isBoardingOrNoDrop(*item))
        slotMessage("$$CantSellItem$$");
    else if (isBagWithItems(*this))
        slotMessage("$$CantSellBagsWithItems$$");
    else if (item->hasArchetype() && !guardVendor)
        slotMessage("$$CanOnlySellGuardsToGuardVendor$$");
    else if (!item->hasArchetype() && guardVendor)
        slotMessage("$$CanOnlySellItemsToVendor$$");
    else
        queueServerLine(formatString("sellItem %d %d %d %d", inventoryGroup, inventoryPlace, group, place));
}

void UIItemSlot::sendDropItem()
{
    // Makes no checks of its own; dropHere tests for boarding and no-drop items before calling it.
    queueServerLine(formatString("dropItem %d %d", inventoryGroup, inventoryPlace));
}

bool UIItemSlot::applyHeld(EntityBase* entity)
{
    const ItemBase* item = getItem();
    // True means the command was queued. A null entity is refused here, so callers may pass the
    // result of a failed pick directly.
    if (!item || !item->canForceUse || !entity || !g_clientSystem || !g_clientSystem->acceptsForceUse(entity))
        return false;
    queueServerLine(formatString("forceUse %d %d %d", entity->entityNumber, inventoryGroup, inventoryPlace));
    return true;
}

void UIItemSlot::dropHere()
{
    const ItemBase* item = getItem();
    if (!item)
        return;
    releaseDragged();
    // Using the item on the entity under the pointer comes before dropping it, so even an item
    // that may not be dropped can be used this way.
    if (applyHeld(g_clientSystem ? g_clientSystem->pickEntityAtPointer() : nullptr))
        return;
    if (!isBoardingOrNoDrop(*item))
        sendDropItem();
    else
        slotMessage("$$CantDropItem$$");
}

// ---------------------------------------------------------------------------------------------
// The frame

void UIItemSlot::update(float seconds)
{
    UIWidget::update(seconds);
    if (inventoryPlace == -1)
        return;
    const ItemBase* item = getItem();
    // The comparison is by entry, so the picture is rebuilt only when the kind of item changes,
    // including to or from empty.
    if ((item ? item->getEntry() : nullptr) != shownEntry)
        refreshIcon();
    trackReady();
    applyHullData();
}

void UIItemSlot::trackReady()
{
    const ItemBase* item = getItem();
    PlayerClient* player = localPlayerClient();
    if (!inUseSlot || !item || !player || !item->getBool("ShowSkillHint"))
        return;
    // An item with a timer of its own is judged by that timer, any other by its skill's cooldown.
    // Both count down to 0, which means ready.
    const float remaining =
        item->itemTimerTime > 0.0f ? player->getItemTimerLeft(item->itemTimer) : item->getSkillCooldownFraction();
    const SkillBase* skill = item->getUseSkill();
    if (skill && skillPowerCost(*skill->definition, skill->getLevel(), item) > player->getStat(CharacterStat::Power))
    {
        // Too little power counts as not ready, so the hint comes again once the power suffices.
        wasReady = false;
        return;
    }
    // The hint is given only on the change to ready. With remaining at 0.4, then 0, then 0, the
    // second frame adds it and the third does not, because wasReady is then set.
    if (remaining <= 0.0f && !wasReady)
        player->addUseHint(this);
    wasReady = remaining <= 0.0f;
}

void UIItemSlot::applyHullData()
{
    if (!useDataFromHull)
        return;
    const bool equipment = inventoryGroup == InventoryGroupIndex::Equipment;
    if (!equipment && inventoryGroup != InventoryGroupIndex::Loot)
        return;
    // The player's own hull and class are its character's (the ship's table entry carries neither).
    EntityBase* entity = equipment ? localCharacter() : (g_clientSystem ? g_clientSystem->getTargetEntity(false) : nullptr);
    const Hull* hull = entity && g_clientSystem ? g_clientSystem->getHullOf(entity) : nullptr;
    if (!hull)
        return;
    // Loot slots are always shown and only take their position. An equipment slot must exist on
    // the hull and be allowed by the class; in no-life mode a slot whose record is marked Crew is
    // hidden too.
    bool shown = !equipment || hull->hasEquipSlot(inventoryPlace);
    if (equipment && shown)
    {
        const CharacterClass* characterClass = entity->getCharacterClass();
        shown = !characterClass || characterClass->canEquipInSlot(inventoryPlace, nullptr);
        if (shown && characterClass && entity->isNoLifeMode())
            if (const DatabaseEntry* record = characterClass->raceSlotType(inventoryPlace))
                shown = !record->getBool("Crew");
    }
    setVisible(shown);
    position = hull->getSlotPosition(inventoryGroup, inventoryPlace);
}

std::string UIItemSlot::iconNameFor(const ItemBase& item) const
{
    const bool gambleOffer = inventoryGroup == InventoryGroupIndex::Loot && isVendor(g_clientSystem ? g_clientSystem->getTargetEntity(false) : nullptr) &&
                             isGambling();
    // A gamble offer of rarity Set or above shows its base item's picture instead of its own.
    // Without a base, or when the base has no texture name, the item's own texture is used.
    if (gambleOffer && item.rarity >= ItemRarity::Set)
        if (const DatabaseEntry* base = ItemBase::findBaseDefinition(item.getEntry(), item.rarity, false))
        {
            std::string name = base->getString("TextureName");
            if (!name.empty())
                return name;
        }
    return item.textureName;
}

void UIItemSlot::refreshIcon()
{
    // The contents have changed, so a drag begun from this slot would now carry a different item;
    // it is ended first.
    if (g_uiSystem && g_uiSystem->draggedWidget.get() == this)
        releaseDragged();
    const ItemBase* item = getItem();
    if (item)
    {
        shownEntry = item->getEntry();
        setTexture(iconNameFor(*item));
        color = item->color;
        return;
    }
    if (!emptyTexture.empty())
        setTexture(emptyTexture);
    else if (hideIfEmpty)
        clearTexture();
    else
        setTexture("Textures/black.tga");
    color = defaultColor;
    // Null is also what update compares with for an empty slot, so the slot is not repainted again
    // every frame.
    shownEntry = nullptr;
}
