// Where an item may go and who may use it: the slot-type table, the placement test of a place,
// identification, right clicks, the use test with its challenge modes, display names and the
// comparisons for equipping.
#include "core/LocalizationText.h"
#include "tests/model/ItemSamples.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using testing_support::TestInventory;
using testing_support::TestItem;
using testing_support::TestOwner;

// Each test builds items from the sample definitions, changes one or two fields on them and asks
// the item a question, so a wrong answer points at the field just changed. Google Test makes a new
// fixture object for every test, so the owner starts each one without stats or an inventory. A
// test that puts items into equipment calls giveStats first, because the use test refuses a server
// item to an entity without stats, and it attaches its own inventory where the rule looks into
// one.
class ItemRulesTest : public testing_support::ItemSampleFixture
{
protected:
    // A bare item of a type; its definition does not matter to the rule under test.
    std::unique_ptr<TestItem> ofType(int32_t type)
    {
        // The type is overwritten after construction, so everything else keeps the values of the
        // Plating sample. Do not use this helper for a rule that reads the definition.
        auto item = makeItem("Plating", 1);
        item->itemType = type;
        return item;
    }

    // An owner with stats at the level and strength given, and an inventory to look into.
    void giveStats(int32_t level, int32_t strength)
    {
        // The flag has to go with the values: while it is off, the use test answers without
        // reaching the level and attribute checks.
        owner.hasStats = true;
        owner.stats.set(CharacterStat::Level, level);
        owner.stats.set(CharacterStat::Strength, strength);
    }

    TestOwner owner;
};
}

TEST_F(ItemRulesTest, SlotTypesTakeTheirItemTypes)
{
    struct Case
    {
        int32_t itemType;
        int32_t slotType;
        bool fits;
    };
    // Hand items are the uneven part. HandEither fits both hands, HandBoth goes by the primary
    // slot alone, and HandPrimary is refused in the secondary slot. The last two rows check that
    // None and the unlisted number 99 refuse an item instead of letting it through by default.
    const Case cases[] = {
        {ItemType::HandEither, ItemSlotType::HandPrimary, true},
        {ItemType::HandEither, ItemSlotType::HandSecondary, true},
        {ItemType::HandBoth, ItemSlotType::HandPrimary, true},
        {ItemType::HandBoth, ItemSlotType::HandSecondary, false},
        {ItemType::HandPrimary, ItemSlotType::HandSecondary, false},
        {ItemType::Jewelry, ItemSlotType::Jewelry, true},
        {ItemType::Ring, ItemSlotType::Jewelry, false},
        {ItemType::Ranged, ItemSlotType::Ranged, true},
        {ItemType::Tome, ItemSlotType::Tome, true},
        {ItemType::Guard, ItemSlotType::Guard, true},
        {ItemType::Relic, ItemSlotType::Relic, true},
        {ItemType::Bag, ItemSlotType::Bag, true},
        {ItemType::Heavy, ItemSlotType::Heavy, true},
        {ItemType::Heavy, ItemSlotType::Medium, false},
        {ItemType::Light, ItemSlotType::Light, true},
        {ItemType::Other, ItemSlotType::General, true},
        {ItemType::Bag, ItemSlotType::Key, false},
        {ItemType::Potion, ItemSlotType::Powerup, false},
        {ItemType::Heavy, ItemSlotType::None, false},
        {ItemType::Heavy, 99, false},
    };
    // The item and slot numbers in the message identify the failing row, since all rows share this
    // one assertion.
    for (const Case& c : cases)
        EXPECT_EQ(ofType(c.itemType)->fitsCategory(c.slotType), c.fits) << c.itemType << " in " << c.slotType;
}

TEST_F(ItemRulesTest, PlacesOfAGroupTestTheirSlotType)
{
    // Equipment places also run the use test, so the owner needs stats good enough that the rows
    // below fail on slot type alone.
    giveStats(10, 10);
    TestInventory inventory;
    owner.inventory = &inventory;
    struct Case
    {
        int32_t itemType;
        int32_t group;
        int32_t place;
        bool placed;
    };
    // Rows in pairs mark the borders: Light fits equipment place 33 but not 34, and a bag fits
    // Main place 39 but not 47. Place -1 is no free pass, as Head is accepted there and Heavy
    // refused. Main place 0 takes a bag but no armour, while Bag3 and House take ordinary items.
    const Case cases[] = {
        {ItemType::Heavy, InventoryGroupIndex::Equipment, 5, true},
        {ItemType::Heavy, InventoryGroupIndex::Equipment, 15, false},
        {ItemType::Medium, InventoryGroupIndex::Equipment, 31, true},
        {ItemType::Light, InventoryGroupIndex::Equipment, 33, true},
        {ItemType::Light, InventoryGroupIndex::Equipment, 34, false},
        {ItemType::Head, InventoryGroupIndex::Equipment, -1, true},
        {ItemType::Heavy, InventoryGroupIndex::Equipment, -1, false},
        {ItemType::Bag, InventoryGroupIndex::Main, 0, true},
        {ItemType::Heavy, InventoryGroupIndex::Main, 0, false},
        {ItemType::Bag, InventoryGroupIndex::Main, 56, false}, // the temporary place
        {ItemType::Bag, InventoryGroupIndex::Main, 48, false}, // a key place
        {ItemType::Bag, InventoryGroupIndex::Main, 47, false}, // a powerup place
        {ItemType::Bag, InventoryGroupIndex::Main, 39, true},
        {ItemType::Heavy, InventoryGroupIndex::Bag3, 0, true},
        {ItemType::Other, InventoryGroupIndex::House, 7, true},
    };
    // The temporary item lives until the end of the whole expression, so the raw pointer from
    // get() stays valid during the call.
    for (const Case& c : cases)
        EXPECT_EQ(ItemBase::canPlaceItemAt(&owner, c.group, c.place, ofType(c.itemType).get()), c.placed)
            << c.itemType << " at " << c.group << "/" << c.place;

    // An entity's own refusals come first, then the use test outside general places.
    auto heavy = ofType(ItemType::Heavy);
    // The first row of the table accepted this same type at this same place, so the refusal set
    // here is the one thing that can turn the answer to false.
    owner.refusedSlotType = ItemSlotType::Heavy;
    EXPECT_FALSE(ItemBase::canPlaceItemAt(&owner, InventoryGroupIndex::Equipment, 5, heavy.get()));
    // A slot type of -1 matches none, which lifts the refusal. The next false then comes from the
    // level, 20 required against the owner's 10.
    owner.refusedSlotType = -1;
    heavy->levelRequirement = 20;
    EXPECT_FALSE(ItemBase::canPlaceItemAt(&owner, InventoryGroupIndex::Equipment, 5, heavy.get()));
    EXPECT_TRUE(ItemBase::canPlaceItemAt(&owner, InventoryGroupIndex::Bag1, 0, heavy.get()));
    // The level is put back first so that boarding alone is tested. Unlike a level that is too
    // high, it keeps the item out of a bag place as well.
    heavy->levelRequirement = 1;
    heavy->boarding = true;
    EXPECT_FALSE(ItemBase::canPlaceItemAt(&owner, InventoryGroupIndex::Bag1, 0, heavy.get()));
    // Cleared because the same item is dropped on a bag at the end of the test.
    heavy->boarding = false;

    // A bag the entity cannot use may still go into the loot window of a shared stash.
    auto pod = makeItem("Pod", 2);
    // Level 20 is above the owner's 10, so the bag fails the use test. This time the slot type is
    // passed in directly instead of being found from group and place. Marking the container as a
    // shared stash changes the answer for the Loot group, but the Stash group of the same
    // container still refuses.
    pod->levelRequirement = 20;
    TestOwner stash;
    EXPECT_FALSE(ItemBase::canPlaceItem(&owner, 0, pod.get(), ItemSlotType::Bag, InventoryGroupIndex::Loot, &stash));
    stash.sharedStash = true;
    EXPECT_TRUE(ItemBase::canPlaceItem(&owner, 0, pod.get(), ItemSlotType::Bag, InventoryGroupIndex::Loot, &stash));
    EXPECT_FALSE(ItemBase::canPlaceItem(&owner, 0, pod.get(), ItemSlotType::Bag, InventoryGroupIndex::Stash, &stash));

    // Any item dropped on a bag lying in a container place, while the bag has room.
    inventory.setGroupSize(InventoryGroupIndex::Main, 4);
    // Main place 0 refused armour in the table above; place 1 accepts it because a bag now lies
    // there. The contents of that bag are the group Bag2, so the loop below fills places 0 to 3 of
    // Bag2 to use up its room.
    inventory.addItem(InventoryGroupIndex::Main, 1, makeItem("Pod", 3).release(), 0, false);
    EXPECT_TRUE(ItemBase::canPlaceItemAt(&owner, InventoryGroupIndex::Main, 1, heavy.get()));
    for (int32_t place = 0; place < 4; ++place)
        inventory.addItem(InventoryGroupIndex::Bag2, place, makeItem("Plating", 4 + place).release(), 0, true);
    EXPECT_FALSE(ItemBase::canPlaceItemAt(&owner, InventoryGroupIndex::Main, 1, heavy.get())) << "the bag is full";
}

TEST_F(ItemRulesTest, MagicItemsHideTheirPropertiesUntilIdentified)
{
    struct Case
    {
        int32_t rarity;
        int32_t prefixes;
        bool needToIdentify;
        bool identified;
        bool alwaysIdentified;
        bool isIdentified;
        bool needsIdentify;
    };
    giveStats(10, 10);
    // The two answers are not opposites. An Uncommon item without prefixes is neither identified
    // nor in need of it, because there is nothing to reveal. One prefix makes it need identifying,
    // and the identified flag settles that. In the last row alwaysIdentified wins over
    // needToIdentify.
    const Case cases[] = {
        {ItemRarity::Normal, 0, false, false, false, true, false},
        {ItemRarity::Normal, 0, true, false, false, false, true},
        {ItemRarity::Uncommon, 0, false, false, false, false, false},
        {ItemRarity::Uncommon, 1, false, false, false, false, true},
        {ItemRarity::Uncommon, 1, false, true, false, true, false},
        {ItemRarity::Rare, 1, true, false, true, true, false},
    };
    for (const Case& c : cases)
    {
        // The assertions in the loop are shared by all rows, so the trace names the row that
        // failed.
        SCOPED_TRACE(::testing::Message() << c.rarity << " " << c.prefixes << c.needToIdentify << c.identified);
        auto item = ofType(ItemType::Heavy);
        item->rarity = c.rarity;
        item->prefixCount = c.prefixes;
        item->needToIdentify = c.needToIdentify;
        item->identified = c.identified;
        item->alwaysIdentified = c.alwaysIdentified;
        EXPECT_EQ(item->isIdentified(), c.isIdentified);
        EXPECT_EQ(item->needsIdentify(), c.needsIdentify);
        // An unidentified magic item stays out of the equipment but may go into a bag.
        const bool hidden = c.needsIdentify && !c.isIdentified;
        // What blocks equipping is the need to identify, not the missing identification. The
        // Uncommon row without prefixes is unidentified and can still be equipped.
        EXPECT_EQ(ItemBase::canPlaceItemAt(&owner, InventoryGroupIndex::Equipment, 2, item.get()), !hidden);
        EXPECT_TRUE(ItemBase::canPlaceItemAt(&owner, InventoryGroupIndex::Bag2, 2, item.get()));
    }
}

TEST_F(ItemRulesTest, ARightClickActsOnLootUnknownEquipmentOrUsableItems)
{
    auto potion = makeItem("Cell", 1);
    // With canBeUsed off and the item in an ordinary bag, no reason for a right click is left,
    // which gives the base case for the changes that follow.
    potion->canBeUsed = false;
    potion->groupIndex = InventoryGroupIndex::Bag1;
    EXPECT_FALSE(potion->hasRightClickAction());
    potion->canBeUsed = true;
    EXPECT_TRUE(potion->hasRightClickAction());

    auto blade = makeItem("Blade", 2);
    blade->groupIndex = InventoryGroupIndex::Bag1;
    EXPECT_TRUE(blade->hasRightClickAction()) << "equips from the bag";
    // The same weapon that equips from Bag1 has no action in Main, so the group it lies in decides
    // and not its type alone.
    blade->groupIndex = InventoryGroupIndex::Main;
    EXPECT_FALSE(blade->hasRightClickAction());
    blade->groupIndex = SharedStashGroup::FirstBag;
    EXPECT_TRUE(blade->hasRightClickAction());

    // Switched off again so that lying in a lootable group is the only thing that can give the
    // item an action.
    potion->canBeUsed = false;
    // The loop needs one element type for the braced list, so the constants from both sets of
    // groups are cast to int32_t.
    for (int32_t group : {int32_t(InventoryGroupIndex::Loot), int32_t(InventoryGroupIndex::Stash), int32_t(SharedStashGroup::Container)})
    {
        potion->groupIndex = group;
        EXPECT_TRUE(potion->isLootable()) << group;
        EXPECT_TRUE(potion->hasRightClickAction()) << group;
    }
    potion->groupIndex = InventoryGroupIndex::Crafting;
    EXPECT_FALSE(potion->isLootable());
    // Loot gave this item an action a moment ago; useOnPickup takes it away even there.
    potion->groupIndex = InventoryGroupIndex::Loot;
    potion->useOnPickup = true;
    EXPECT_FALSE(potion->hasRightClickAction());

    auto pod = makeItem("Pod", 3);
    for (int32_t group : {0, 6, 15, 28})
    {
        pod->groupIndex = group;
        EXPECT_TRUE(pod->isOpenableBag()) << group;
    }
    // Being a bag is not enough to be opened: the group must be one that holds bags, and a bag
    // lying inside Bag1 does not qualify.
    pod->groupIndex = InventoryGroupIndex::Bag1;
    EXPECT_FALSE(pod->isOpenableBag());
}

TEST_F(ItemRulesTest, TheUseTestGoesModesKindClassThenLevelAndAttributes)
{
    auto blade = makeItem("Blade", 1);
    EXPECT_FALSE(blade->canBeUsedBy(nullptr, false));
    // Without stats a client item may be used, a server item not.
    EXPECT_FALSE(blade->canBeUsedBy(&owner, false));
    // An item on the client side gets the benefit of the doubt when stats are absent. The flag is
    // set back below so that the later checks run as on the server.
    blade->server = false;
    EXPECT_TRUE(blade->canBeUsedBy(&owner, false));
    blade->server = true;

    giveStats(5, 4);
    EXPECT_TRUE(blade->canBeUsedBy(&owner, false));
    struct Case
    {
        const char* what;
        std::function<void(TestItem&, TestOwner&)> change;
        bool usable;
        bool usableWhenIdentifying;
    };
    // Every row changes a Blade and an entity of level 5 and Strength 4. The first result is the
    // plain use test, the second the test made while identifying; they differ only in the last
    // row.
    const Case cases[] = {
        {"cursed mode refuses items that are not cursed", [](TestItem&, TestOwner& o) { o.cursedMode = true; }, false, false},
        {"a cursed item in cursed mode",
         [](TestItem& i, TestOwner& o) {
             o.cursedMode = true;
             i.cursed = true;
         },
         true, true},
        {"prima donna refuses below Set", [](TestItem&, TestOwner& o) { o.primaDonnaMode = true; }, false, false},
        {"prima donna takes a key", [](TestItem& i, TestOwner& o) {
             o.primaDonnaMode = true;
             // Having any key name makes the item a key, and that exempts it from the rarity limit
             // of this mode.
             i.keyNames = {"Red"};
         },
         true, true},
        {"no life refuses crew", [](TestItem& i, TestOwner& o) {
             o.noLifeMode = true;
             i.crew = true;
         },
         false, false},
        {"no life takes drones", [](TestItem& i, TestOwner& o) {
             o.noLifeMode = true;
             i.crew = true;
             // The drone flag outweighs the crew flag, which stays set and would be refused by
             // itself.
             i.drone = true;
         },
         true, true},
        {"a requirement kind the entity lacks", [](TestItem&, TestOwner& o) { o.refusedRequirement = ItemRequirement::WeaponSword; },
         false, false},
        {"level too low", [](TestItem& i, TestOwner&) { i.levelRequirement = 6; }, false, false},
        {"level ignored", [](TestItem& i, TestOwner&) {
             // Level 6 is one above the entity's 5, the smallest gap that fails, so the flag alone
             // accounts for the pass.
             i.levelRequirement = 6;
             i.ignoreLevelRequirement = true;
         },
         true, true},
        {"the ego level is never ignored", [](TestItem& i, TestOwner&) {
             i.ignoreLevelRequirement = true;
             // The ego level is checked apart from the ordinary one: 6 against 5 refuses although
             // the ignore flag is set.
             i.egoLevel = 6;
         },
         false, false},
        // Lowering Strength by 5 needs 6 of it, above its own requirement of 2.
        {"an attribute the item lowers", [](TestItem& i, TestOwner&) {
             // Strength 4 would meet the stated 2. The bonus of -5 raises the need to 6, so the
             // entity falls short.
             i.statRequirements[0] = 2;
             i.statBonuses.set(CharacterStat::Strength, -5);
         },
         false, false},
        {"level too low, but still to be identified", [](TestItem& i, TestOwner&) {
             i.levelRequirement = 6;
             i.needToIdentify = true;
         },
         false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new item and a new entity for each row keep modes and flags from carrying over into
        // the next one.
        auto item = makeItem("Blade", 1);
        TestOwner entity;
        entity.hasStats = true;
        entity.stats.set(CharacterStat::Level, 5);
        entity.stats.set(CharacterStat::Strength, 4);
        c.change(*item, entity);
        EXPECT_EQ(item->canBeUsedBy(&entity, false), c.usable);
        EXPECT_EQ(item->canBeUsedBy(&entity, true), c.usableWhenIdentifying);
    }
    EXPECT_EQ(blade->getStatRequirement(0), 0);
    // The need is the loss plus one, so that at least 1 point remains: 6 - 5 = 1. It applies even
    // though the item had no requirement of its own, as the 0 above shows.
    blade->statBonuses.set(CharacterStat::Strength, -5);
    EXPECT_EQ(blade->getStatRequirement(0), 6);
}

TEST_F(ItemRulesTest, DisplayNamesShowQualityAffixesVersionAndModes)
{
    struct Case
    {
        const char* what;
        std::function<void(TestItem&)> change;
        std::string name;
    };
    // Expected names are unresolved text keys between $$ marks, so the test does not depend on a
    // language. The affix words depend on rarity: Common shows both and Rare drops both. The last
    // row relies on the ego setting being off, which is why the test turns it on only at the end.
    const Case cases[] = {
        {"plain", [](TestItem&) {}, "$$Blade$$"},
        {"common with both words", [](TestItem& i) {
             i.rarity = ItemRarity::Common;
             i.prefixName = "$$Sharp$$";
             i.suffixName = "$$Sturdy$$";
         },
         "$$Sharp$$ $$Blade$$ $$Sturdy$$"},
        {"rare with both words shows neither", [](TestItem& i) {
             i.rarity = ItemRarity::Rare;
             i.prefixName = "$$Sharp$$";
             i.suffixName = "$$Sturdy$$";
         },
         "$$Blade$$"},
        {"a quality word", [](TestItem& i) { i.qualityName = "Worn"; }, "$$Worn$$ $$Blade$$"},
        {"a hidden quality word", [](TestItem& i) {
             i.qualityName = "Worn";
             i.hideQuality = true;
         },
         "$$Blade$$"},
        {"tech version 3", [](TestItem& i) { i.techVersion = 3; }, "$$Blade$$ III"},
        {"cursed", [](TestItem& i) { i.cursed = true; }, "$$Blade$$ $$ItemCursed$$"},
        {"ego without the setting", [](TestItem& i) { i.ego = true; }, "$$Blade$$"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto item = makeItem("Blade", 1);
        c.change(*item);
        // Text already in the buffer must not show up in the result, so the method has to replace
        // its contents and not append to them.
        std::string text = "left over";
        EXPECT_EQ(item->getDisplayName(text, true, false), c.name);
        // With the second argument false, every row gives the bare name, whatever affix, quality,
        // version or mode was set.
        EXPECT_EQ(item->getDisplayName(text, false, false), "$$Blade$$");
    }

    // Three name-giving modifiers leave the item its plain name.
    auto named = makeItem("Blade", 1, {"Sharp", "Sturdy", "Loaded"});
    // Common is a rarity that shows affix words, as the table proved, so the number of modifiers
    // is what suppresses them here.
    named->rarity = ItemRarity::Common;
    std::string text;
    EXPECT_EQ(named->getDisplayName(text, true, false), "$$Blade$$");
    auto common = makeItem("Blade", 1, {"Sharp"});
    EXPECT_EQ(common->getDisplayName(text, true, false), "$$Sharp$$ $$Blade$$");
    // Coloured: the rarity's colour code first, the normal colour after the name.
    const std::string code = g_gameSettings->itemNameColorCode(ItemType::HandPrimary, entry("Blade"), ItemRarity::Common);
    // The expected code is read from the settings, so the test keeps passing when the colours are
    // changed there.
    EXPECT_EQ(common->getDisplayName(text, true, true), code + "$$Sharp$$ $$Blade$$^c145");

    // Technology goes by the creature it carries.
    auto data = makeItem("Plating", 1);
    data->itemType = ItemType::Technology;
    // The name is now built from this entry and the item's own Plating is left out.
    data->archetypeEntry = entry("Raider");
    EXPECT_EQ(data->getDisplayName(text, true, false), makeLocKey("XTechnology", "%s", ""));

    // The type goes back to Heavy because Technology would take the creature's name instead. The
    // archetype entry is still set but no longer matters.
    g_gameSettings->displayEgoText = true;
    data->itemType = ItemType::Heavy;
    data->ego = true;
    EXPECT_EQ(data->getDisplayName(text, true, false), "$$Plating$$ $$ItemEgo$$");
}

TEST_F(ItemRulesTest, EquippingPrefersHighlightsDamageThenLevel)
{
    auto a = makeItem("Plating", 1);
    auto b = makeItem("Plating", 2);
    // Nothing to compare with counts as an improvement, as for an empty place.
    EXPECT_TRUE(a->isBetterThan(nullptr, false));
    // Neither highlights nor damage: the higher level wins, then the lower power load.
    a->itemLevel = 3;
    b->itemLevel = 2;
    EXPECT_TRUE(a->isBetterThan(b.get(), false));
    EXPECT_FALSE(b->isBetterThan(a.get(), false));
    // Equal levels pass the decision on to the power load, where 2 beats 5.
    b->itemLevel = 3;
    a->powerLoad = 2;
    b->powerLoad = 5;
    EXPECT_TRUE(a->isBetterThan(b.get(), false));
    EXPECT_FALSE(b->isBetterThan(a.get(), false));
    // By price only the price tells.
    EXPECT_FALSE(a->isBetterThan(b.get(), true));
    // Before prices were set, a was not better by price in spite of its lower power load. Now 10
    // against 5 decides.
    a->cachedValue = 10;
    b->cachedValue = 5;
    EXPECT_TRUE(a->isBetterThan(b.get(), true));

    // A highlighted stat decides, and a highlight list stops the level rule.
    a->highlightStats = {CharacterStat::Armor};
    b->statBonuses.set(CharacterStat::Armor, 4);
    a->statBonuses.set(CharacterStat::Armor, 5);
    EXPECT_TRUE(a->isBetterThan(b.get(), false));
    // Armor is now 4 on both sides. The lower power load of a would have won above, but with a
    // highlight list the comparison ends in a tie, and a tie is not better.
    a->statBonuses.set(CharacterStat::Armor, 4);
    EXPECT_FALSE(a->isBetterThan(b.get(), false));

    // Weapons by damage per second.
    auto fast = makeItem("Blade", 1);
    auto slow = makeItem("Blade", 2);
    // Both are the same Blade, so only the speed differs. The lower value means more damage per
    // second, so 1.0 beats 4.0.
    slow->speed = 4.0f;
    fast->speed = 1.0f;
    EXPECT_TRUE(fast->isBetterThan(slow.get(), false));
    EXPECT_FALSE(slow->isBetterThan(fast.get(), false));

    // Crew by the sum of their highlighted stats.
    a->crew = true;
    // Armor alone is still tied at 4. Adding Attack gives a 4 + 1 = 5 against 4, so the sum
    // decides.
    a->highlightStats = {CharacterStat::Armor, CharacterStat::Attack};
    a->statBonuses.set(CharacterStat::Attack, 1);
    EXPECT_TRUE(a->isBetterThan(b.get(), false));
}

TEST_F(ItemRulesTest, ExclusiveGroupsAndUpgradesLookAtTheEquipment)
{
    TestInventory inventory;
    owner.inventory = &inventory;
    // The group is sized before the item is put in at place 4; 35 places cover numbers 0 to 34.
    inventory.setGroupSize(InventoryGroupIndex::Equipment, 35);
    auto worn = makeItem("Plating", 1);
    worn->exclusiveItemGroup = 3;
    inventory.addItem(InventoryGroupIndex::Equipment, 4, worn.release(), 0, true);
    auto second = makeItem("Plating", 2);
    second->exclusiveItemGroup = 3;
    // The shared group number 3 makes the two items exclude each other. Asking about Bag1, or
    // without an inventory, finds no duplicate.
    EXPECT_TRUE(second->isDuplicateEquipped(InventoryGroupIndex::Equipment, &inventory));
    EXPECT_FALSE(second->isDuplicateEquipped(InventoryGroupIndex::Bag1, &inventory));
    EXPECT_FALSE(second->isDuplicateEquipped(InventoryGroupIndex::Equipment, nullptr));
    // Both items are still Plating, so this shows that the group number is compared and not the
    // definition.
    second->exclusiveItemGroup = 2;
    EXPECT_FALSE(second->isDuplicateEquipped(InventoryGroupIndex::Equipment, &inventory));

    // Only types up to Ranged with a place of their own, and with a price: no type has one, the
    // -1 of every type but HandEither meaning no place as much as HandEither's Hold does.
    auto sword = makeItem("Blade", 1);
    // A price is set so that a missing one cannot be the reason for the refusals in the loop.
    sword->cachedValue = 10;
    for (int32_t type = ItemType::Head; type < ItemType::Count; ++type)
    {
        sword->itemType = type;
        EXPECT_FALSE(sword->isUpgradeFor(&owner)) << "item type " << type;
    }
}

TEST_F(ItemRulesTest, SmallQuestions)
{
    // Each value is cut to its low 16 bits, 0x12345 to 0x2345 and 0xFFFF1 to 0xFFF1, and the first
    // goes into the upper half.
    EXPECT_EQ(packShortPair(0x12345, 0xFFFF1), 0x2345FFF1);
    int32_t low = 0;
    int32_t high = 0;
    // The low half comes out first, the reverse of the packing order. 0xFFF1 has its top bit set
    // and must still come back as a positive number, without sign extension.
    unpackShortPair(0x2345FFF1, low, high);
    EXPECT_EQ(low, 0xFFF1);
    EXPECT_EQ(high, 0x2345);

    auto blade = makeItem("Blade", 1);
    EXPECT_EQ(blade->getBasicTypeText(), "$$BasicTypeSword$$");
    // Without a requirement kind the text falls back to the item's own basic type name.
    blade->itemRequirement = ItemRequirement::None;
    blade->basicTypeName = "$$Gadget$$";
    EXPECT_EQ(blade->getBasicTypeText(), "$$Gadget$$");

    // The name is written in mixed case so that opening "reddoor" proves the comparison ignores
    // case.
    blade->keyNames = {"RedDoor"};
    EXPECT_TRUE(blade->isKey());
    EXPECT_TRUE(blade->opensLock("reddoor"));
    EXPECT_FALSE(blade->opensLock("BlueDoor"));

    // Armor is listed twice on purpose: each listing adds its own pair of start codes, and later
    // its own pair of end codes. Attack is not listed, so its end call adds nothing. These methods
    // append to the text, unlike getDisplayName.
    blade->highlightStats = {CharacterStat::Armor, CharacterStat::Armor};
    std::string text;
    blade->appendHighlightStart(CharacterStat::Armor, text, true, false);
    blade->appendHighlightEnd(CharacterStat::Attack, text, true, false);
    EXPECT_EQ(text, "^f001^c061^f001^c061");
    blade->appendHighlightEnd(CharacterStat::Armor, text, true, false);
    EXPECT_EQ(text, "^f001^c061^f001^c061^c145^f002^c145^f002");

    // 30 seconds on the ground, times the rarity's factor, unless the item says otherwise.
    g_gameSettings->baseItemTimeOnGround = 30.0f;
    g_gameSettings->itemTimeOnGroundMult[ItemRarity::Rare] = 2.5f;
    blade->rarity = ItemRarity::Rare;
    EXPECT_EQ(blade->getTimeOnGround(), 75.0f);
    // A time set on the item replaces the whole calculation. The factor is not applied to it, so
    // the result is 5 and not 12.5.
    blade->timeOnGround = 5.0f;
    EXPECT_EQ(blade->getTimeOnGround(), 5.0f);

    auto cells = makeItem("Cell", 1);
    EXPECT_FALSE(cells->isStacked());
    // A stack begins at two; a single cell does not count as one.
    cells->setStackCount(2);
    EXPECT_TRUE(cells->isStacked());
    EXPECT_TRUE(cells->isManuallyUsable());
    cells->useOnPickup = true;
    EXPECT_FALSE(cells->isManuallyUsable());
    cells->noDrop = true;
    EXPECT_TRUE(cells->isUndroppable());
    // Group 36 counts as a shared stash bag. Group 28 does not, although a bag lying there can be
    // opened.
    cells->groupIndex = 36;
    EXPECT_TRUE(cells->isInSharedStashBag());
    cells->groupIndex = 28;
    EXPECT_FALSE(cells->isInSharedStashBag());
}
