// How an item slot paints itself each frame: the icon through the plain widget drawing, then a
// fixed stack of overlays (cooldown, requirements, numbers, condition, sockets, component size,
// identification, quest need, better item, boarding, outlines, rarity) recomputed from the
// client's mirror, and where a dragged item may go.
#include "ui/widgets/UIItemSlot.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/LocalizationText.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsSystem.h"
#include "model/EntityBase.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"
#include "model/SkillBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UISystem.h"

namespace
{

// The fixed colours of the component sizes.
Vector3 componentColor(int32_t type)
{
    // Types other than Heavy and Medium all get the green of Light, so the caller must already
    // know that it has a component. drawOutline checks with isComponent, or with
    // componentTypeOfSlot giving something other than Other.
    switch (type)
    {
    case ItemType::Heavy: return {0.929f, 0.337f, 0.188f};
    case ItemType::Medium: return {0.969f, 0.914f, 0.0f};
    default: return {0.0f, 0.969f, 0.22f};
    }
}

// The item type of a component place's size (ItemSlotType Heavy, Medium, Light), Other for none.
int32_t componentTypeOfSlot(int32_t slotType)
{
    // Other means "not a component place" here; drawOutline branches on it to choose between the
    // coloured outline and the equipment highlight.
    switch (slotType)
    {
    case ItemSlotType::Heavy: return ItemType::Heavy;
    case ItemSlotType::Medium: return ItemType::Medium;
    case ItemSlotType::Light: return ItemType::Light;
    default: return ItemType::Other;
    }
}

bool isComponent(int32_t itemType)
{
    return itemType == ItemType::Heavy || itemType == ItemType::Medium || itemType == ItemType::Light;
}

// One rectangle of the slot and the drawing over it.
struct SlotRect
{
    // The top left and bottom right corners on the screen, not a position and a size;
    // drawClockWipe takes a size, so its caller subtracts the two.
    Vector2 at;
    Vector2 end;

    void image(const ResourceHandle& texture, const Vector3& colour, float alpha) const
    {
        // An unset texture draws nothing, so a setting without a texture just leaves its overlay
        // out and callers need no check.
        if (texture.isSet())
            g_graphicsSystem->drawImage(texture, at.x, at.y, end.x, end.y, colour, alpha, false, false, false);
    }
    // The quarters split at the middle: for a slot from (100, 200) to (140, 240), bottomLeft is
    // (100, 220) to (120, 240) and bottomRight is (120, 220) to (140, 240).
    SlotRect bottomLeft() const { return {{at.x, (at.y + end.y) / 2.0f}, {(at.x + end.x) / 2.0f, end.y}}; }
    SlotRect bottomRight() const { return {{(at.x + end.x) / 2.0f, (at.y + end.y) / 2.0f}, end}; }
    SlotRect grown(float by) const { return {{at.x - by, at.y - by}, {end.x + by, end.y + by}}; }
};

// Needs g_graphicsSystem; draw() returns early without it, before any of the drawing steps run.
const ResourceHandle& commonTexture(int index)
{
    return *g_graphicsSystem->getCommonTexture(index);
}
}

void UIItemSlot::draw()
{
    if (!isShown(false) || !g_graphicsSystem)
        return;
    const ItemBase* item = getItem();
    // Only a place with an item is replaced by text; an empty titleOnly slot is drawn like any
    // other.
    if (titleOnly && item)
    {
        drawTitle(*item);
        return;
    }
    // The two ways of being hidden end differently. A hidden gamble stops after the plain slot,
    // while a slot hidden by relations still goes on to drawOverlays with visible false, which
    // leaves out the requirements mark and the better item mark.
    const bool hiddenGamble = isHiddenGamble();
    const bool visible = isVisibleByRelations() && !hiddenGamble;
    if (visible)
        UIWidget::draw();
    else
    {
        // The plain slot stands in for the item for as long as the slot stays hidden.
        const std::string icon = textureName;
        // The swap lasts for this one drawing. The item's icon name has to be saved before it and
        // put back after it, because getCompareText hands textureName out as the item's icon.
        setTexture(emptyTexture);
        UIWidget::draw();
        setTexture(icon);
        if (hiddenGamble)
            return;
    }
    drawOverlays(item, visible);
}

void UIItemSlot::drawTitle(const ItemBase& item)
{
    const Vector2 at = getScreenPosition(false);
    drawText(at, titleName, color, useTextBackdrop, textBackgroundAlpha);
    drawText({at.x, at.y + 10.0f}, makeLocKey("TechLevelFormat", "%d", item.itemLevel), color, useTextBackdrop,
             textBackgroundAlpha);
    std::string name;
    item.getDisplayName(name, true, true);
    drawText({at.x, at.y + 20.0f}, name, color, useTextBackdrop, textBackgroundAlpha);
}

// Paints in a fixed order, each step over the ones before it, so moving a step changes what covers
// what. It also runs for an empty place, hence the repeated tests of item.
void UIItemSlot::drawOverlays(const ItemBase* item, bool visible)
{
    const Vector2 at = getScreenPosition(false);
    const SlotRect slot{at, at + getScaledSize()};
    const Vector3 whiteColor = slotPaletteColor(SlotColor::White);
    PlayerClient* player = localPlayerClient();

    if (item)
    {
        // The first matching source wins: a running installation, then the item's timer, then its
        // skill's cooldown. With 15 of 60 seconds of installing left the fraction is 0.25. An item
        // with a timer length never shows its skill's cooldown, even after the timer has run out.
        // The tests for times above zero also keep the divisions valid.
        float fraction;
        if (item->installing && item->installTimeLeft > 0.0f && item->installTime > 0.0f)
            fraction = item->installTimeLeft / item->installTime;
        else if (item->itemTimerTime > 0.0f)
            fraction = player ? player->getItemTimerLeft(item->itemTimer) / item->itemTimerTime : 0.0f;
        else
            fraction = item->getSkillCooldownFraction();
        if (fraction > 0.0f)
            g_graphicsSystem->drawClockWipe(blackTexture, slot.at.x, slot.at.y, slot.end.x - slot.at.x,
                                            slot.end.y - slot.at.y, slotPaletteColor(SlotColor::Black), 0.75f, fraction);
    }
    // The cooldown wipe can be drawn without a player; the steps below ask the player and cannot.
    if (!player)
        return;
    // The requirements mark and the power tint exclude each other. The mark is for a visible item
    // the character cannot use; otherwise the slot is tinted when the use skill costs more Power
    // than the player has now: a cost of 40 tints at 30 Power but not at 40. A slot in full
    // display gets the tint only while drawn as the dragged copy.
    if (!visible || !item || item->canBeUsedBy(localCharacter(), true))
    {
        const SkillBase* skill = item ? item->getUseSkill() : nullptr;
        if (skill && skill->definition && (!fullDisplay || drawingAsDragged) &&
            skillPowerCost(*skill->definition, skill->getLevel(), item) > player->getStat(CharacterStat::Power))
            slot.image(whiteTexture, slotPaletteColor(SlotColor::LightRed), 0.25f);
    }
    else if (item->isEquipmentType() || item->isUsable() || item->fitsIntoSocket)
        slot.bottomLeft().image(commonTexture(CommonDontMeetRequirements), whiteColor, 1.0f);

    if (item && item->itemType == ItemType::Bag && player->isBagMenuOpen(inventoryGroup, inventoryPlace))
        slot.image(commonTexture(CommonBagOpen), whiteColor, 1.0f);

    if (item)
    {
        drawNumbers(*item);
        // Broken is tested first, so an item shows at most one of the two condition marks; the
        // crew marks below work the same way, with leaving before unhappy.
        if (item->isBroken())
            slot.image(settingTextures[BrokenItem], whiteColor, 0.6f);
        else if (item->isBadlyDamaged())
            slot.image(settingTextures[AlmostBrokenItem], whiteColor, 0.6f);
        if (item->isCrewLeaving())
            slot.image(settingTextures[CrewLeft], whiteColor, 1.0f);
        else if (item->isCrewUnhappy())
            slot.image(settingTextures[UnhappyCrew], whiteColor, 1.0f);
    }
    // Drawn for empty places too, one unit beyond the slot on each side. It covers the numbers,
    // condition and crew marks drawn before it, while the marks that follow lie on top of it.
    if (foregroundTexture.isSet())
        slot.grown(1.0f).image(foregroundTexture, whiteColor, 1.0f);
    if (item)
    {
        if (item->emptySockets >= 1)
            slot.image(settingTextures[Socket], whiteColor, 1.0f);
        if (item->itemType == ItemType::Heavy)
            slot.image(settingTextures[HeavySlot], whiteColor, 1.0f);
        else if (item->itemType == ItemType::Medium)
            slot.image(settingTextures[MediumSlot], whiteColor, 1.0f);
        else if (item->itemType == ItemType::Light)
            slot.image(settingTextures[LightSlot], whiteColor, 1.0f);
        // Loot also serves stashes and chests, so the target has to be a vendor as well. Such an
        // offer gets no unidentified mark.
        const bool vendorGamble = inventoryGroup == InventoryGroupIndex::Loot && isGambling() &&
                                  entityFlag(g_clientSystem->getTargetEntity(false), "Vendor");
        if (item->needsIdentify() && !item->isIdentified() && !vendorGamble)
            slot.image(settingTextures[UnidentifiedItem], whiteColor, 1.0f);
        // The quest mark and the better item mark share the bottom right quarter, so only one is
        // drawn and the quest mark wins. Items in Main and Equipment are never marked as better.
        if (g_gameClient && g_gameClient->isItemNeededByQuest(item))
            slot.bottomRight().image(commonTexture(CommonQuestCompleted), whiteColor, 1.0f);
        else if (inventoryGroup != InventoryGroupIndex::Main && inventoryGroup != InventoryGroupIndex::Equipment &&
                 item->isIdentified() && visible && !isGambling() &&
                 player->isBetterThanEquipped(item, g_uiSystem && g_uiSystem->compareItemPriceForBetterThan()))
            slot.bottomRight().image(commonTexture(CommonBetterItem), whiteColor, 1.0f);
        if (item->isBoarding())
            slot.image(settingTextures[Boarding], whiteColor, 1.0f);
    }
    // Called without an item as well, because an empty place can still show where the dragged item
    // may go.
    drawOutline(item);
    if (item)
    {
        // Indexed by the rarity's value, with -1 for no overlay. The entries must keep the order
        // of ItemRarity. If Count grows without an entry being added here, the new element is 0
        // rather than -1 and would draw common texture 0.
        static constexpr int overlays[ItemRarity::Count] = {
            -1, CommonItemOverlayCommon, CommonItemOverlayCommon, CommonItemOverlayRare, CommonItemOverlayRare, -1,
            CommonItemOverlayUnique, CommonItemOverlayArtifact, CommonItemOverlayLegendary};
        if (item->rarity >= 0 && item->rarity < ItemRarity::Count && overlays[item->rarity] != -1)
            slot.image(commonTexture(overlays[item->rarity]), whiteColor, 1.0f);
    }
}

void UIItemSlot::drawNumbers(const ItemBase& item)
{
    const Vector2 at = getScreenPosition(false);
    const Vector2 end = at + getScaledSize();
    // A single item shows no count, even when its kind can stack.
    if (item.maxStack > 1 && item.stackCount > 1)
    {
        const ResourceHandle& digits = commonTexture(CommonDefaultFont);
        if (isFontLoaded(digits))
        {
            const std::string count = formatString("%d", item.stackCount);
            Vector2 measured;
            g_graphicsSystem->measureText(count, measured, digits);
            // Right-aligned, one unit inside the right edge and reaching two units below the slot:
            // with its corner at (140, 240) and a text of 12 by 10, the count starts at (127,
            // 232).
            drawShadowedText(count, digits, end.x - 1.0f - measured.x, end.y + 2.0f - measured.y);
        }
    }
    const InventoryBase* inventory = localPlayerInventory();
    const bool bagPlace = inventoryGroup == InventoryGroupIndex::Main || inventoryGroup == InventoryGroupIndex::Loot;
    if (inventory && bagPlace && getSlotType() == ItemSlotType::Bag && item.itemType == ItemType::Bag &&
        isFontLoaded(font))
    {
        // The tests above admit only the bag places of Main and Loot, which getBagGroup can map.
        // The bag in Main place 1 holds group 3; with 3 items in 8 places it reads "3/8".
        const int32_t bagGroup = getBagGroup();
        const std::string fill =
            formatString("%d/%d", inventory->countItems(bagGroup), inventory->getGroupSize(bagGroup));
        Vector2 measured;
        g_graphicsSystem->measureText(fill, measured, font);
        // Centred by averaging the edges less the text's width: between 100 and 140, a text 20
        // wide starts at 110.
        drawShadowedText(fill, font, (at.x + end.x - measured.x) / 2.0f, end.y - measured.y);
    }
    if (item.isIdentified() && item.techVersion >= 1 && item.showTechVersionOnIcon)
    {
        const ResourceHandle& small = commonTexture(CommonSmallDefaultFont);
        if (isFontLoaded(small))
        {
            const std::string numeral = romanNumeral(item.techVersion);
            Vector2 measured;
            g_graphicsSystem->measureText(numeral, measured, small);
            drawShadowedText(numeral, small, (at.x + end.x - measured.x) / 2.0f, (at.y + end.y - measured.y) / 2.0f);
        }
    }
}

// The coarse test of whether this slot reacts to the dragged item at all. Whether the move would
// be accepted is left to canAcceptItem, which drawEquipHighlight asks afterwards.
bool UIItemSlot::canHeldItemGoHere(const ItemBase* held) const
{
    if (!held || !fullDisplay || drawingAsDragged)
        return false;
    const int32_t slotType = getSlotType();
    bool takesDrops = inventoryGroup == InventoryGroupIndex::Main || inventoryGroup == InventoryGroupIndex::Equipment ||
                      inventoryGroup == InventoryGroupIndex::House || inventoryGroup == InventoryGroupIndex::Bookshelf;
    // Loot is shared by several kinds of owner, so the slot's type decides here and not the group.
    // Outside Equipment getSlotType gives itemSlotType, so both names read the same value in this
    // test.
    if (inventoryGroup == InventoryGroupIndex::Loot)
        takesDrops = itemSlotType == ItemSlotType::Bag || itemSlotType == ItemSlotType::Chest ||
                     slotType == ItemSlotType::HandPrimary || slotType == ItemSlotType::HandSecondary ||
                     slotType == ItemSlotType::Hands || slotType == ItemSlotType::Feet || slotType == ItemSlotType::Legs;
    if (!takesDrops || !held->fitsCategory(slotType))
        return false;
    // Only equipment places depend on the character's class; a character without one is not
    // restricted.
    if (inventoryGroup != InventoryGroupIndex::Equipment)
        return true;
    const EntityBase* character = localCharacter();
    const CharacterClass* characterClass = character ? character->getCharacterClass() : nullptr;
    return !characterClass || characterClass->canEquipInSlot(inventoryPlace, held);
}

void UIItemSlot::drawEquipHighlight(const ItemBase* held)
{
    // A forcedItemSlot of -1 leaves the place open; an item forced to place 7 highlights place 7
    // and no other.
    if (!canHeldItemGoHere(held) || (held->forcedItemSlot != -1 && held->forcedItemSlot != inventoryPlace))
        return;
    const Vector2 at = getScreenPosition(false);
    const SlotRect slot{at, at + getScaledSize()};
    // The place is of the right kind by now, so a refusal by canAcceptItem shows as the bad
    // highlight instead of none.
    slot.image(settingTextures[canAcceptItem(*this, held) ? EquipmentSlotHighlight : EquipmentSlotHighlightBad],
               slotPaletteColor(SlotColor::White), 1.0f);
}

// Three displays in order of precedence: component outlines on a filled slot, then the hints for a
// drag, then the rarity outline. Each of the first two returns, so they never mix.
void UIItemSlot::drawOutline(const ItemBase* item)
{
    // A drag that starts from another kind of slot fails the cast and counts as no drag here.
    const auto* heldSlot = dynamic_cast<UIItemSlot*>(draggedSlot());
    const ItemBase* held = heldSlot ? heldSlot->getItem() : nullptr;
    const Vector2 at = getScreenPosition(false);
    const SlotRect slot{at, at + getScaledSize()};
    const ResourceHandle& outline = settingTextures[ItemOutline];
    const bool blinkOn = isBlinkOn(0.5f);
    if (g_uiSystem && g_uiSystem->componentOutlines && item)
    {
        // The outline is steady, and blinks only while the dragged item could go into this slot.
        if (isComponent(item->itemType) && (!held || !canHeldItemGoHere(held) || blinkOn))
            slot.image(outline, componentColor(item->itemType), 1.0f);
        return;
    }
    if (held)
    {
        // A component place blinks in the colour of its own size, not the dragged item's; other
        // places blink with the equipment highlight.
        const int32_t component = componentTypeOfSlot(getSlotType());
        if (component != ItemType::Other)
        {
            if (blinkOn && canHeldItemGoHere(held))
                slot.image(outline, componentColor(component), 1.0f);
        }
        else if (blinkOn)
            drawEquipHighlight(held);
        return;
    }
    if (!item || !g_uiSystem || !g_uiSystem->rarityOutlines || !g_gameSettings)
        return;
    if (inventoryGroup == InventoryGroupIndex::Loot && isGambling() &&
        entityFlag(g_clientSystem->getTargetEntity(false), "Vendor"))
        return;
    // The range test must come before the cast, which would turn a negative rarity into a huge
    // index.
    if (item->rarity >= 0 && item->rarity < ItemRarity::Count)
        slot.image(outline, slotPaletteColor(g_gameSettings->itemColor[static_cast<size_t>(item->rarity)].color), 1.0f);
}
