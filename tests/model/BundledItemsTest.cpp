// The bundled items and status effects build without a single complaint, every text they show has
// English, and two items built from one entry and one seed come out the same, as the server's item
// and the client's mirror must.
#include "core/BitStream.h"
#include "core/Database.h"
#include "core/LocalizationSystem.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "model/ItemBase.h"
#include "model/StatusEffectBase.h"

#include "tests/core/CapturedLog.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Follows the database's first/next walk for one type and leaves out base-only entries, so the
// tests build only entries that can stand on their own. The vector holds plain pointers and owns
// none of them; they are good only while the database is loaded.
std::vector<DatabaseEntry*> entriesOfType(DatabaseEntryType type)
{
    std::vector<DatabaseEntry*> found;
    for (DatabaseEntry* entry = g_database->findFirstEntryOfType(type); entry;
         entry = g_database->findNextEntryOfType(entry))
        if (!entry->baseOnly())
            found.push_back(entry);
    return found;
}

// The seed is stored before setEntry and applyMagicModifiers run, so both can draw on it. Set any
// later, it could not shape what they had already built, and two items with equal seeds might
// differ.
std::unique_ptr<ItemBase> buildItem(DatabaseEntry* entry, int32_t seed)
{
    auto item = std::make_unique<ItemBase>();
    item->seed = seed;
    item->setEntry(entry);
    item->applyMagicModifiers();
    return item;
}

// The texts an item shows, as tokens of the translation.
std::vector<std::string> shownTexts(const ItemBase& item)
{
    std::vector<std::string> texts = {item.name, item.description, item.baseName, item.prefixName, item.suffixName};
    // The quality name is a bare key, so it is wrapped in $$ here to become a token. An empty one
    // is skipped, because it would turn into $$$$ with no key between the marks.
    if (!item.qualityName.empty())
        texts.push_back("$$" + item.qualityName + "$$");
    // Each of the three effects is optional, so a null pointer is passed over.
    for (const StatusEffectBase* effect :
         {item.useEffect.get(), item.partialBonusEffect.get(), item.fullBonusEffect.get()})
        if (effect)
        {
            texts.push_back(effect->name);
            texts.push_back(effect->desc);
        }
    if (item.itemSetEntry)
        texts.push_back(item.itemSetEntry->getString("SetName"));
    return texts;
}

// Compares field by field, so a failure shows which value drifted. Numbers must be exactly equal,
// with no tolerance. An ASSERT in here leaves only this helper; the calling test goes on with its
// next item.
void expectSameItem(const ItemBase& a, const ItemBase& b, const std::string& what)
{
    // Different counts end the helper at once, since the loop below indexes both lists by the
    // length of the first.
    ASSERT_EQ(a.magicModifiers.size(), b.magicModifiers.size()) << what;
    for (size_t i = 0; i < a.magicModifiers.size(); ++i)
    {
        EXPECT_EQ(a.magicModifiers[i].entry, b.magicModifiers[i].entry) << what;
        EXPECT_EQ(a.magicModifiers[i].value, b.magicModifiers[i].value) << what;
    }
    for (int32_t s = 0; s < ItemBase::StatCount; ++s)
    {
        EXPECT_EQ(a.statBonuses.get(s), b.statBonuses.get(s)) << what << " stat " << s;
        EXPECT_EQ(a.statPercentBonuses.get(s), b.statPercentBonuses.get(s)) << what << " stat " << s;
    }
    EXPECT_EQ(a.dynamicStatBonuses, b.dynamicStatBonuses) << what;
    EXPECT_EQ(a.dynamicStatMultipliers, b.dynamicStatMultipliers) << what;
    EXPECT_EQ(a.covenantMultipliers, b.covenantMultipliers) << what;
    EXPECT_EQ(a.minDamage, b.minDamage) << what;
    EXPECT_EQ(a.maxDamage, b.maxDamage) << what;
    EXPECT_EQ(a.statRequirements, b.statRequirements) << what;
    EXPECT_EQ(a.levelRequirement, b.levelRequirement) << what;
    EXPECT_EQ(a.rarity, b.rarity) << what;
    EXPECT_EQ(a.getArmor(), b.getArmor()) << what;
    EXPECT_EQ(a.getDefense(), b.getDefense()) << what;
    EXPECT_EQ(a.getDamagePerSecond(false), b.getDamagePerSecond(false)) << what;
    EXPECT_EQ(a.onHitSkillName, b.onHitSkillName) << what;
    EXPECT_EQ(a.onHitChance, b.onHitChance) << what;
    EXPECT_EQ(a.onHitLevel, b.onHitLevel) << what;
    EXPECT_EQ(a.baseValue, b.baseValue) << what;
    EXPECT_EQ(a.prefixName, b.prefixName) << what;
    EXPECT_EQ(a.suffixName, b.suffixName) << what;
}
}

TEST(BundledItemsTest, EveryItemAndEffectBuildsQuietlyAndShowsEnglish)
{
    testing_support::AppHarness app;
    // The database, the settings and the localization are reached through globals, so the test
    // ends here if the app did not start.
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);

    const std::vector<DatabaseEntry*> items = entriesOfType(DatabaseEntryType::Item);
    const std::vector<DatabaseEntry*> effects = entriesOfType(DatabaseEntryType::StatusEffect);
    // A floor on the list, because an empty one would let every loop below pass without checking
    // anything.
    EXPECT_GE(items.size(), 30u);
    int32_t variants = 0;
    int32_t withModifiers = 0;
    {
        // The capture lives in this block only, so it covers building, validating and translating,
        // and nothing from the mirror loop further down.
        CapturedLog log;
        for (DatabaseEntry* entry : items)
        {
            variants += entry->madeAtRunTime() ? 1 : 0;
            std::unique_ptr<ItemBase> item = buildItem(entry, 4242);
            // The call has no result to test here; a complaint would show up in the captured log,
            // which is compared at the end of the block.
            item->validate();
            withModifiers += item->magicModifiers.empty() ? 0 : 1;
            // Every modifier the definition lists is admitted.
            std::vector<std::string> listed;
            entry->getStringList("MagicModifier", listed, true, false);
            EXPECT_EQ(item->magicModifiers.size(), listed.size()) << entry->name();
            // A $$ that survives translation is a token that found no text.
            for (const std::string& text : shownTexts(*item))
                EXPECT_EQ(g_localizationSystem->translateLine(text).find("$$"), std::string::npos)
                    << entry->name() << ": " << text;
        }
        // Effects are only built, at a low and a higher level; the empty log below is their whole
        // check.
        for (DatabaseEntry* entry : effects)
            for (int32_t level : {1, 5})
            {
                StatusEffectBase effect;
                effect.setDefinition(entry, level);
            }
        EXPECT_EQ(log.text(), "");
    }
    EXPECT_GE(variants, 5) << "quality variants and the legendary twin";
    EXPECT_GE(withModifiers, 10);

    // The server's item and the client's mirror: one entry and one seed give one item.
    for (DatabaseEntry* entry : items)
    {
        std::unique_ptr<ItemBase> server = buildItem(entry, 917);
        // Moving the shared stream between the two builds gives the comparison its force: an item
        // that drew from stream 6 as it stands, and not from its own seed, could come out
        // different the second time.
        g_randomSystem->nextFloat(6); // the client's stream 6 is elsewhere
        std::unique_ptr<ItemBase> client = buildItem(entry, 917);
        expectSameItem(*server, *client, entry->name());
    }

    // The set pieces carry their bonuses and the set's full bonus is an aura.
    std::unique_ptr<ItemBase> hull = buildItem(g_database->findEntry("ItemVoidWalkerHull"), 5);
    EXPECT_EQ(hull->rarity, ItemRarity::Set);
    EXPECT_EQ(hull->setItemCount, 3);
    // Both pointers are asserted before the next line follows them.
    ASSERT_NE(hull->fullBonusEffect, nullptr);
    ASSERT_NE(hull->fullBonusEffect->auraEffect, nullptr);
    EXPECT_EQ(hull->fullBonusEffect->auraEffect->getEntry(), g_database->findEntry("EffectVoidWalkerInspired"));
    EXPECT_EQ(hull->baseName, "$$ItemHullPlatingMk2$$");
    app.quit();
}

// The economy of the bundled items: every item that can be bought is worth something and nothing
// is priced out of reach; vendors pay less than they ask; guard contracts cost what a ship of their
// level is worth; and every bundled item survives its save and network records.
TEST(BundledItemsTest, PricesAreSensibleAndRecordsRoundTrip)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);
    for (DatabaseEntry* entry : entriesOfType(DatabaseEntryType::Item))
    {
        std::unique_ptr<ItemBase> item = buildItem(entry, 4242);
        item->validate();
        const int32_t price = item->getPrice(false);
        // An item must have a price unless it never drops or can be neither bought nor sold. One
        // flag alone does not excuse it: noBuy without noSell is still checked.
        if (!item->noDrop && !(item->noBuy && item->noSell))
        {
            EXPECT_GT(price, 0) << entry->name();
        }
        EXPECT_LT(price, 50000) << entry->name();
        // Equal is allowed, so an item priced 0 that sells for 0 passes.
        EXPECT_LE(item->getSellValue(), price) << entry->name();

        // Both forms of the record are tried, each with a fresh stream and a fresh copy, so
        // neither can lean on what the other left behind.
        for (bool byName : {true, false})
        {
            BitStream stream;
            item->write(stream, byName);
            // Writing leaves the stream at the end of the record; without the rewind the read
            // would not start at its first bit.
            stream.rewind();
            ItemBase copy;
            ASSERT_TRUE(copy.read(stream, byName, 200, false)) << entry->name();
            expectSameItem(*item, copy, entry->name());
            // expectSameItem does not look at the price, so it is compared separately.
            EXPECT_EQ(copy.getPrice(false), price) << entry->name();
        }
    }

    for (const char* type : {"MonsterPirateRaider", "MonsterScoutDrone", "MonsterPirateDreadnought"})
    {
        // The guard item is reached in three steps, from monster to archetype to guard item, and
        // each pointer is asserted before the next step uses it.
        DatabaseEntry* monster = g_database->findEntry(type);
        ASSERT_NE(monster, nullptr) << type;
        const MonsterArchetype* archetype = g_gameSettings->findMonsterArchetype(monster->getString("Archetype"));
        ASSERT_NE(archetype, nullptr) << type;
        ASSERT_NE(archetype->guardItem, nullptr) << type;
        std::unique_ptr<ItemBase> guard = buildItem(archetype->guardItem, 7);
        EXPECT_EQ(guard->itemType, ItemType::Guard) << type;
        // Set before any price is read, so the costs below are those of a contract for this
        // monster and not of the bare guard item.
        guard->setArchetype(monster);
        EXPECT_GT(guard->getPrice(false), 100) << type;
        EXPECT_LT(guard->getPrice(false), 50000) << type;
        EXPECT_GT(guard->getCrystalCostPerTaxPeriod(), 0) << type;
    }
    app.quit();
}
