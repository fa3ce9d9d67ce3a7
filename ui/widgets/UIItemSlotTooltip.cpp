// The item slot's tooltip: the context its item's description is built in, the timer and quest
// lines after it, the comparison with what the player wears, the empty place's name, and the
// comparison panel's icons.
#include "ui/widgets/UIItemSlot.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/ColorSystem.h"
#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "definitions/CharacterClass.h"
#include "model/EntityBase.h"
#include "model/InventoryBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UISystem.h"

#include <cmath>

namespace
{
// Colour numbers for makeColorCode. Text opened with red or warning is closed with pop, so that
// what follows is not coloured too.
constexpr int32_t red = 1;
constexpr int32_t warning = 5;
constexpr int32_t pop = 145;
// The answer of findComparedEquipPlace that getCompareText takes as "nothing to compare with".
constexpr int32_t noEquipPlace = 34;

bool tooltipIsVendor(const EntityBase* entity)
{
    return entityFlag(entity, "Vendor");
}

bool showSimpleTips()
{
    return g_uiSystem && g_uiSystem->showSimpleTips();
}

bool itemMode(ItemMode mode)
{
    return g_gameClient && g_gameClient->isItemMode(mode);
}

// The plural ending of n where the language adds one (English without a language loaded).
std::string pluralParameter(int32_t n)
{
    // The empty string still fills the "%s" of the CantUseForXSeconds text, so the caller passes
    // its arguments the same way for each language.
    if (g_localizationSystem && !g_localizationSystem->addsPluralEnding())
        return std::string();
    return pluralSuffix(n);
}
}

bool UIItemSlot::isTomeOnBookshelf() const
{
    const ItemBase* item = getItem();
    const InventoryBase* inventory = localPlayerInventory();
    // A tome's forcedItemSlot serves as its place on the shelf, and 0 counts as having none. The
    // lookup below asks only whether something stands there, not whether it is the same tome.
    if (!item || item->itemType != ItemType::Tome || item->forcedItemSlot == 0 || !inventory)
        return false;
    return inventory->getItem(InventoryGroupIndex::Bookshelf, item->forcedItemSlot) != nullptr;
}

// Settles the cases that must not describe the item first, then the empty place, and then builds
// the description with its timer and quest lines. The comparison goes into extra, which is
// appended to and never cleared here.
bool UIItemSlot::getHighlightText(int32_t x, int32_t y, std::string& text, std::string& extra)
{
    PlayerClient* player = localPlayerClient();
    const EntityBase* playerEntity = localCharacter();
    if (!player || !playerEntity)
        return false;
    // Comes before any look at the item, so a classified slot gives the same text whether it is
    // filled or empty.
    if (!isVisibleByRelations())
    {
        text = makeColorCode(warning) + "$$ComponentStatusClassified$$" + makeColorCode(pop);
        return true;
    }
    if (titleOnly || isHiddenGamble())
        return false;
    const EntityBase* partner = targetOrHovered();
    const bool atVendor = tooltipIsVendor(partner);
    const ItemBase* item = getItem();
    text.clear();
    if (!item)
    {
        if (inventoryGroup == InventoryGroupIndex::Loot && atVendor)
        {
            UIWidget::getHighlightText(x, y, text, extra);
            return false;
        }
        // Only an equipment place can have a record of the character's class; its restriction text
        // then replaces the general name of the slot type.
        const CharacterClass* characterClass = playerEntity->getCharacterClass();
        const DatabaseEntry* record = inventoryGroup == InventoryGroupIndex::Equipment && characterClass
                                          ? characterClass->raceSlotType(inventoryPlace)
                                          : nullptr;
        // The record's name is a token itself ("$$ItemPsiAmplifier$$"): its key names the text.
        if (record)
            text = "$$" + stripLocMarkers(record->getString("Name")) + "Restriction$$";
        else if (getSlotType() == ItemSlotType::General && !showSimpleTips())
            return false;
        else if (inventoryGroup != InventoryGroupIndex::Loot)
            text = "$$" + enumValueText(getSlotType(), itemSlotTypeNames, false) + "ItemSlot$$";
        return true;
    }

    // The description, in the slot's context.
    ItemDescriptionOptions options;
    // vendorOffer is for the vendor's own stock, while tradingWithVendor below is also set for the
    // player's items during the visit. Both need atVendor, since Loot can be a chest as well.
    options.vendorOffer = inventoryGroup == InventoryGroupIndex::Loot && atVendor;
    options.gambleOffer = isGambling();
    options.repurchaseOffer = repurchaseSlot;
    options.tradingWithVendor = atVendor;
    options.tomeOnBookshelf = isTomeOnBookshelf();
    options.noLootOrUse = covenantTechSlot || isForeignOwner();
    options.showHints = showSimpleTips();
    // Can only be true with a game client, which is why the quest lines further down use
    // g_gameClient without testing it again.
    options.highlightName = g_gameClient && g_gameClient->isItemNeededByQuest(item);
    options.sellAtPrice = g_gameClient && g_gameClient->isNeededItemTarget(item, partner);
    options.showReducePowerLoadCost = itemMode(ItemMode::ReducePowerLoad);
    options.showIncreaseDurabilityCost = itemMode(ItemMode::IncreaseDurability);
    options.showCustomOrderCost = itemMode(ItemMode::CustomOrder);
    options.showEnhanceCost = itemMode(ItemMode::Enhance);
    item->buildDescription(playerEntity, g_gameClient ? g_gameClient->getLastCovenantClient() : nullptr, options, text);

    // An unidentified item brings up none of these help topics.
    if (item->isIdentified())
    {
        if (item->getStatBonus(CharacterStat::ItemsChance) > 0 || item->getStatBonus(CharacterStat::MagicChance) > 0)
            player->showHelpTopic("FindCombatPercents");
        if (item->ego)
            player->showHelpTopic("EgoItems");
        if (item->getBool("Fragile"))
            player->showHelpTopic("FragileItems");
    }
    if (item->itemTimerTime > 0.0f)
    {
        // Rounded up, so the line stays until the timer is really over: 12.4 seconds left reads
        // 13, and 0.2 reads 1. At zero only the pair of colour codes is added, which shows no
        // text.
        const auto left = static_cast<int32_t>(std::ceil(player->getItemTimerLeft(item->itemTimer)));
        text += makeColorCode(red);
        if (left >= 1)
            text += "\n" + makeLocKey("CantUseForXSeconds", "%d %s", left, pluralParameter(left).c_str());
        text += makeColorCode(pop);
    }
    if (options.highlightName)
    {
        text += "\n\n";
        g_gameClient->appendNeededItemText(item, "XPlanetInYNeedsItem", localPlayerEntity()->position.zone, text);
    }
    appendComparisonText(extra);
    std::string own;
    std::string ownExtra;
    // The plain widget's texts are collected apart and then appended, so they follow the item's
    // description and comparison instead of mixing with them.
    UIWidget::getHighlightText(x, y, own, ownExtra);
    text += own;
    extra += ownExtra;
    return true;
}

void UIItemSlot::appendComparisonText(std::string& extra) const
{
    // What the player wears is not compared with itself, and items in House get no comparison
    // either.
    if (inventoryGroup == InventoryGroupIndex::Equipment || inventoryGroup == InventoryGroupIndex::House)
        return;
    const PlayerClient* player = localPlayerClient();
    const EntityBase* playerEntity = localCharacter();
    if (!player || !playerEntity)
        return;
    player->getItemComparisonText(getItem(), playerEntity, repurchaseSlot, tooltipIsVendor(targetOrHovered()), false, extra);
}

bool UIItemSlot::getCompareText(int32_t, int32_t, std::string& ownIcon, std::string& equippedIcon)
{
    const PlayerClient* player = localPlayerClient();
    const ItemBase* item = getItem();
    if (!player || !item)
        return false;
    // Returns true with both names untouched, so a classified item's icon is not given out.
    if (!isVisibleByRelations())
        return true;
    ownIcon = textureName;
    const int32_t place = player->findComparedEquipPlace(item);
    // equippedIcon stays as the caller passed it when there is no place to compare with or no
    // widget shows that place. The icon comes from the equipment slot's widget, not from the
    // equipped item.
    if (place != noEquipPlace && g_uiSystem)
        if (const UIWidget* equipped = g_uiSystem->findEquipmentSlotWidget(place))
            equippedIcon = equipped->textureName;
    return true;
}
