// The tooltip of an item as a character sees it: nothing for a viewer without stats, the short
// texts of a gamble offer and an unidentified item, a guard's card that replaces what came before,
// every bonus line of an item in its order and format, the set with the pieces the viewer wears,
// requirements in the viewer's colours and the money lines each offer shows. Expected texts are
// written out from the rules by hand.
#include "model/ItemBase.h"

#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "model/CovenantBase.h"
#include "model/StatusEffectBase.h"
#include "tests/model/InventoryFixtures.h"
#include "tests/model/ModelDatabaseFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using testing_support::TestInventory;
using testing_support::TestItem;
using testing_support::TestOwner;

// KitGone is named by SetGap but has no entry, which is what the gap case of the set test relies
// on. Entries marked BaseOnly serve as parents or as the set record, and the tests make items from
// the others. The Brute entries give a level 3 monster whose numbers can be worked out by hand for
// the guard's card.
const char* const entries = R"(
Defaults { Type Item BaseOnly 1 ItemType Other ItemRequirement None ItemTimer None DurabilityTiedToStat None
           ValueMult 1 MaxStack 1 }
EffectDefaults { Type StatusEffect BaseOnly 1 EffectType Normal StatusType Normal DamageType Physical
                 RemoveOnEvent None }
KitPair { Base EffectDefaults Forever 1 StatChangeArmor 3 }
KitAll { Base EffectDefaults Forever 1 StatChangeDefense 4 }
SetKit { Base Defaults BaseOnly 1 SetName "$$Kit$$" Item KitA Item KitB Item KitC Item KitD PartialBonusCount 2
         PartialBonusStatusEffect KitPair FullBonusStatusEffect KitAll }
SetGap { Base Defaults BaseOnly 1 SetName "$$Gap$$" Item KitA Item KitGone Item KitC }
KitA { Base Defaults Name "$$KitA$$" ItemType Ring Set SetKit }
KitB { Base Defaults Name "$$KitB$$" ItemType Ring Set SetKit }
KitC { Base Defaults Name "$$KitC$$" ItemType Ring Set SetKit }
KitD { Base Defaults Name "$$KitD$$" ItemType Ring Set SetKit }
GapPiece { Base Defaults Name "$$GapPiece$$" ItemType Ring Set SetGap }
Sword { Base Defaults Name "$$Sword$$" ItemType HandPrimary ItemRequirement WeaponSword }
Ring { Base Defaults Name "$$Ring$$" ItemType Ring }
Tonic { Base Defaults Name "$$Tonic$$" ItemType Potion }
Relic { Base Defaults Name "$$Relic$$" ItemType Relic }
Crewman { Base Defaults Name "$$Crewman$$" Crew 1 ItemLevel 1 DurabilityBase 30 }
Contract { Base Defaults Name "$$Contract$$" ItemType Guard }
Scan { Base Defaults Name "$$Scan$$" ItemType Technology BuyWithCrystals 1 }
ClassBrute { Type Class AttackPerDex 2 DefensePerDex 1.5 HealthPerVit 3 }
MonsterAttributesBrute { Type Info BaseDexterity 10 BaseVitality 20 DexterityPerLevel 1 VitalityPerLevel 2
                         BaseArmor 50 ArmorPerLevel 5 }
BruteRaiders { Type MonsterArchetype Class ClassBrute ArmorMult 1 DefenseMult 0.5 HealthMult 2 }
BruteRaider { Type MonsterType Archetype BruteRaiders Name "$$BruteRaider$$" Level 3 }
Helm { Base Defaults Name "$$Helm$$" ItemType Head }
)";

// With 100 copper to the silver and 100 silver to the gold, every price in these tests stays below
// one gold (10000 copper), so the expected texts hold silver and copper parts at most.
const char* const settings = R"(
GamblePriceMult 1.5
CopperToSilverConversion 100
SilverToGoldConversion 100
ShowItemRarities 1
ItemNormalColor White
CursedItemRequirementsMult 1.5
DifficultyMonsterLevelStartNormal 1
DifficultyArmorMultNormal 1
DifficultyDefenseMultNormal 1
DifficultyHealthMultNormal 1
CrewHappinessStart 60
InitDurabilityMin 1
InitDurabilityMax 1
)";

// The character who looks: stats, an inventory, and the answers a test chooses.
struct Viewer : TestOwner
{
    bool isHardcoreMode() const override { return hardcore; }
    bool hardcore = false;
};

// Each test gets a fresh database, viewer and inventory. The viewer points at the inventory and
// the inventory at its owner, because the description reads both the stats and the worn pieces.
class ItemDescriptionTest : public testing_support::ModelDatabaseFixture
{
protected:
    // The database is built first, since items are made from its entries. A description needs both
    // the stats flag and the inventory pointer, or it comes out empty. Level 10 is the mark the
    // requirement cases are set around: 12 is refused and 9 is met.
    void SetUp() override
    {
        build(entries, settings);
        viewer.inventory = &inventory;
        viewer.hasStats = true;
        viewer.stats.set(CharacterStat::Level, 10);
        inventory.setOwner(&viewer);
        inventory.setGroupSize(InventoryGroupIndex::Main, 40);
        inventory.setGroupSize(InventoryGroupIndex::Equipment, 35);
    }

    // Takes an item through its build steps in order: fixed seed, entry, modifiers, validation.
    // Tests change fields on the finished item, so these steps cannot overwrite what they set. The
    // caller owns the result and must release it when handing it to the inventory.
    std::unique_ptr<TestItem> make(const char* name)
    {
        auto item = std::make_unique<TestItem>();
        item->seed = 7;
        item->setEntry(entry(name));
        item->applyMagicModifiers();
        item->validate();
        return item;
    }

    // Starts from an empty string, so a result of "" means that nothing was written. The guard
    // test calls buildDescription itself because it needs text to be there beforehand.
    std::string describe(const ItemBase& item, const ItemDescriptionOptions& options = {},
                         const CovenantBase* covenant = nullptr)
    {
        std::string text;
        item.buildDescription(&viewer, covenant, options, text);
        return text;
    }

    // An empty part is found in any text, so a case that expects no line has to look for the
    // absence of a known word instead.
    static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    TestInventory inventory;
    Viewer viewer;
};

// A gamble is a vendor offer with a second flag on top, so both are set.
ItemDescriptionOptions gamble()
{
    ItemDescriptionOptions options;
    options.vendorOffer = true;
    options.gambleOffer = true;
    return options;
}
}

// The two conditions are tried one at a time. The sword has a name to show, so an empty result can
// come only from the viewer.
TEST_F(ItemDescriptionTest, AViewerWithoutStatsOrInventorySeesNothing)
{
    auto sword = make("Sword");
    viewer.hasStats = false;
    EXPECT_EQ(describe(*sword, gamble()), "");
    // The stats come back before the inventory goes, so the missing inventory alone must silence
    // the text.
    viewer.hasStats = true;
    viewer.inventory = nullptr;
    EXPECT_EQ(describe(*sword), "");
}

// Colour codes take exactly three digits after ^c, so "^c1281$$SP$$" is colour 128 followed by 1
// silver, and "^c02650$$CP$$" is colour 026 followed by 50 copper.
TEST_F(ItemDescriptionTest, AGambleOfferShowsTheBaseNameAndThePrice)
{
    auto sword = make("Sword");
    sword->baseName = "$$Sword$$";
    sword->cachedValue = 100; // a gamble costs 1.5 times that: 1 silver 50 copper
    // One copper short of the price of 150: the line opens in ^c001, and the colour is set back to
    // ^c145 before the amount.
    viewer.stats.set(CharacterStat::Money, 149);
    EXPECT_EQ(describe(*sword, gamble()), "^f007$$Sword$$^c008\n$$RightClickToGambleOn$$^c145"
                                          "^c001\n$$GamblePrice$$: ^c145^c1281$$SP$$ ^c145^c02650$$CP$$^c145");
    // Exactly the price is enough, so the comparison must include equality and the red code
    // disappears.
    viewer.stats.set(CharacterStat::Money, 150);
    EXPECT_EQ(describe(*sword, gamble()), "^f007$$Sword$$^c008\n$$RightClickToGambleOn$$^c145"
                                          "\n$$GamblePrice$$: ^c1281$$SP$$ ^c145^c02650$$CP$$^c145");
}

// The head is the same for both option sets; only the last line changes, from the instruction to
// identify to a plain statement when the item can only be viewed.
TEST_F(ItemDescriptionTest, AnUnidentifiedItemShowsItsQualityNameRarityAndWhatToDo)
{
    auto sword = make("Sword");
    sword->needToIdentify = true;
    sword->qualityName = "Fine";
    const std::string head = "^f007^c000$$Fine$$ $$Sword$$^c145\n$$Rarity$$: ^c000$$RarityNormal$$^c145"
                             "    $$Type$$: $$BasicTypeSword$$^c008";
    EXPECT_EQ(describe(*sword), head + "\n$$RightClickToIdentify$$^c145");
    ItemDescriptionOptions viewOnly;
    viewOnly.viewOnly = true;
    EXPECT_EQ(describe(*sword, viewOnly), head + "\n$$Unidentified$$^c145");
}

// One relic carries a value for nearly every kind of line, and the whole text is compared, so a
// change of order, sign, decimals or line break shows up here. The fields are set directly after
// the build, so no roll takes part in the numbers.
TEST_F(ItemDescriptionTest, EveryBonusLineInItsOrderAndFormat)
{
    auto relic = make("Relic");
    relic->cursed = true;
    // The archetype has no Name in the entries, and the expected line shows its entry name,
    // BruteRaiders. The bonus of 0.3 is written as +30.
    relic->egoEnemies = {g_gameSettings->findMonsterArchetype("BruteRaiders")};
    relic->egoEnemyBonus = 0.3f;
    relic->minHealthGain = 5;
    relic->maxHealthGain = 9;
    relic->healthGainPercent = 0.25f;
    relic->minPowerGain = 2;
    relic->maxPowerGain = 4;
    relic->lifeStealPerKill = 1.5f;
    // A highlighted attribute is wrapped in ^f001^c061 before its line and ^c145^f002 after it.
    // The other lines of the relic stay bare.
    relic->highlightItemAttributes = {ItemAttribute::LifeStealPerKill};
    // Dynamic stats have three formats here: critical hit reads as a chance of 2.5%, shield
    // regeneration as a flat +1.25, and a multiplier of 0.2 as +20%.
    relic->dynamicStatBonuses[DynamicCharacterStat::CriticalHit] = 2.5f;
    relic->dynamicStatBonuses[DynamicCharacterStat::ShieldsRegen] = 1.25f;
    relic->dynamicStatMultipliers[DynamicCharacterStat::Attack] = 0.2f;
    // Covenant multipliers are factors around 1, so 1.1 reads as +10.0%, while the item's own
    // multipliers below are offsets from 0, so 0.5 reads as +50%.
    relic->covenantMultipliers[CovenantMultiplier::Influence] = 1.1f;
    // The speed divides the average damage: (3 + 6) / 2 = 4.5, and 4.5 / 1.5 gives the 3.0 damage
    // per second.
    relic->speed = 1.5f;
    relic->damageMult = 0.5f;
    relic->minDamage[DamageType::Fire] = 3;
    relic->maxDamage[DamageType::Fire] = 6;
    relic->rangeMult = 0.25f;
    // A negative multiplier acts as a divisor: -1.0 becomes 1 / (1 + 1) = 0.5, shown as -50% and
    // not as -100%.
    relic->powerNeededMult = -1.0f;
    relic->armorMult = 0.1f;
    relic->durabilityMult = 0.2f;
    relic->useEffect = StatusEffectBase::make();
    // KitPair changes armour by 3, which gives the "+3 $$Armor$$" line, separate from the armour
    // multiplier's +10%.
    relic->useEffect->setDefinition(entry("KitPair"), 1);
    relic->onHitSkillName = "Zap";
    relic->onHitChance = 0.1f;
    relic->onHitLevel = 2;
    // 1234 copper splits into 12 silver and 34 copper; the gold part is left out because it would
    // be zero.
    relic->cachedValue = 1234;
    EXPECT_EQ(describe(*relic),
              "^f007^c000$$Relic$$^c145 $$ItemCursed$$\n$$ItemTypeRelic$$\n$$Rarity$$: ^c000$$RarityNormal$$^c145"
              "\n^g000"
              "\n$$XtoYDamage~<3@@6@@>~$$     $$Speed$$ 1.50\n3.0 $$DamagePerSecond$$" // the fire damage alone
              "\n$$ItemCursedBonus~<+50@@>~$$"
              "\n$$EgoEnemyFormat~<+30@@BruteRaiders@@>~$$"
              "\n$$RegainXtoYHealth~<5@@9@@>~$$\nRegain 25% health\n$$RegainXtoYPower~<2@@4@@$$PowerName$$@@>~$$"
              "^f001^c061\n$$LifeStealPerKillX~<1.5@@>~$$^c145^f002"
              "\n$$XChanceOfDynamicStat~<2.5%@@$$CriticalHit$$@@>~$$\n+1.25 $$ShieldsRegen$$\n+20% $$Attack$$"
              "\n+10.0% $$Influence$$"
              "\n+50% $$damage$$"
              "\n+$$XtoYDamageType~<3@@6@@$$Fire$$@@>~$$"
              "\n+25% $$Range$$\n-50% $$PowerNeeded$$\n+10% $$armor$$\n+20% $$durability$$"
              "\n+3 $$Armor$$\n"
              "\n$$OnHitProcText~<$$Zap$$@@10.0@@2@@>~$$"
              "\n$$RetailValue$$: ^c12812$$SP$$ ^c145^c02634$$CP$$^c145");
}

// The minimum is larger than the maximum on purpose, and the text must show 8 to 12. The effective
// speed is 2.0 x 0.5 = 1.00, so the average of 10 gives 10.0 per second.
TEST_F(ItemDescriptionTest, DamageIsOrderedAndTimedByTheWeaponSpeed)
{
    auto sword = make("Sword");
    sword->minDamage[DamageType::Physical] = 12;
    sword->maxDamage[DamageType::Physical] = 8;
    sword->speed = 2.0f;
    sword->weaponSpeedMult = 0.5f;
    // Highlighting the maximum damage marks the damage per second line only; the range and the
    // speed before it keep the normal colour.
    sword->highlightStats = {CharacterStat::MaxDamage};
    const std::string text = describe(*sword);
    EXPECT_TRUE(has(text, "\n$$XtoYDamage~<8@@12@@>~$$     $$Speed$$ 1.00^f001^c061\n10.0 $$DamagePerSecond$$^c145^f002"))
        << text;
}

// A percent loss is shown as the factor it works out to: -10 gives 1 / 1.1, about 0.91, so -9%,
// and -50 gives 1 / 1.5, about 0.67, so -33%. Gains are shown as they are, so +10 stays +10%.
TEST_F(ItemDescriptionTest, StatLinesColourTheirLossesAndShowPercentsAsFactors)
{
    auto ring = make("Ring");
    ring->statBonuses.set(CharacterStat::Attack, -3);
    ring->statPercentBonuses.set(CharacterStat::Attack, 10);
    ring->statPercentBonuses.set(CharacterStat::Defense, -10);
    ring->statPercentBonuses.set(CharacterStat::Block, -50);
    const std::string text = describe(*ring);
    EXPECT_TRUE(has(text, "\n^g000\n-9% $$Defense$$\n\n-33% $$Block$$\n"
                          "^c005\n-3 $$Attack$$^c145^c005\n+10% $$Attack$$\n^c145"))
        << text;
}

// The second argument is the plural ending. For one socket it is empty, but its @@ separator must
// remain so that the text still receives two arguments.
TEST_F(ItemDescriptionTest, EmptySocketsTakeThePluralEnding)
{
    auto ring = make("Ring");
    ring->emptySockets = 3;
    EXPECT_TRUE(has(describe(*ring), "\n^f001^c061$$XEmptySockets~<3@@s@@>~$$^c145^f007"));
    ring->emptySockets = 1;
    EXPECT_TRUE(has(describe(*ring), "\n^f001^c061$$XEmptySockets~<1@@@@>~$$^c145^f007"));
}

// Level 3 adds two steps to the base values: armour 50 + 2 x 5 = 60, dexterity 10 + 2 = 12 and
// vitality 20 + 2 x 2 = 24. The class turns these into attack 12 x 2 = 24, defence 12 x 1.5 = 18
// and health 24 x 3 = 72. In the price, "^c0260" is colour 026 and 0 copper.
TEST_F(ItemDescriptionTest, AGuardsCardReplacesWhatCameBefore)
{
    auto contract = make("Contract");
    contract->setArchetype(entry("BruteRaider"));
    ASSERT_NE(contract->archetype, nullptr);
    // Level 3 + start 1 - 1. Armour 60 x 1.4 (84 in single precision), attack floor(24 x 1.4),
    // defence floor(18 x 0.7), health 72 x 12.
    std::string text = "caller's text";
    contract->buildDescription(&viewer, nullptr, {}, text);
    EXPECT_EQ(text, "$$BruteRaider$$ $$Guard$$ ($$LevelAbrev$$ 3)\n$$GuardDesc$$"
                    "\n\n$$Armor$$: 84\n$$Attack$$: 33\n$$Defense$$: 12\n$$MaxHealth$$: 864\n"
                    "\n^g000\n$$RetailValue$$: ^c0260$$CP$$^c145");
}

// The line breaks follow the place in the set's list: after the first and third names, so the
// heading shares its line with the first piece. In SetGap the missing second name leaves KitA's
// break where it was.
TEST_F(ItemDescriptionTest, TheSetListsThePiecesTwoToALineInTheColoursOfWhatIsWorn)
{
    // Two worn pieces reach the partial count of 2, so that bonus takes the active colour ^c008,
    // while the full bonus needs all 4 and stays in ^c032.
    inventory.addItem(InventoryGroupIndex::Equipment, 0, make("KitA").release(), 0, true);
    inventory.addItem(InventoryGroupIndex::Equipment, 1, make("KitC").release(), 0, true);
    // A piece that is carried but not worn must not count, so KitB keeps the inactive colour
    // although the viewer owns it.
    inventory.addItem(InventoryGroupIndex::Main, 0, make("KitB").release(), 0, true);
    EXPECT_TRUE(has(describe(*make("KitB")), "^c008\n\n$$Kit$$ $$Set$$^c145: "
                                             "^c008$$KitA$$^c145, \n"
                                             "^c032$$KitB$$^c145, ^c008$$KitC$$^c145, \n"
                                             "^c032$$KitD$$^c145\n"
                                             "^c008\n$$WithXItems~<2@@>~$$:\n+3 $$Armor$$\n^c145"
                                             "^c032\n$$WithAllXItems~<4@@>~$$:\n+4 $$Defense$$\n^c145"));
    // A name without an entry writes nothing, and the others keep their line breaks.
    EXPECT_TRUE(has(describe(*make("GapPiece")), "$$Gap$$ $$Set$$^c145: ^c008$$KitA$$^c145, \n^c008$$KitC$$^c145\n"));
}

// The larger of the ego level and the level requirement is shown: 12 over 5 is above the viewer's
// 10 and turns red with a note, while 9 over 4 is met and stays plain. A requirement of 1 writes
// no line.
TEST_F(ItemDescriptionTest, RequirementsShowInTheViewersColours)
{
    struct Case
    {
        const char* item;
        int32_t egoLevel;
        int32_t levelRequirement;
        const char* line; // "" for none
    };
    const Case cases[] = {
        {"Ring", 12, 5, "^c001\n$$RequiresLevel$$ 12^c145$$LowLevelAre~<10@@>~$$"},
        {"Ring", 4, 9, "\n$$RequiresLevel$$ 9"},
        {"Ring", 1, 1, ""},
        {"Tonic", 12, 5, ""}, // cannot be used
    };
    for (const Case& c : cases)
    {
        auto item = make(c.item);
        // Set after the build, so the levels of the case replace what the entry gave.
        item->egoLevel = c.egoLevel;
        item->levelRequirement = c.levelRequirement;
        const std::string text = describe(*item);
        if (*c.line)
            EXPECT_TRUE(has(text, c.line)) << c.item << " " << c.egoLevel << ": " << text;
        else
            EXPECT_FALSE(has(text, "$$RequiresLevel$$")) << c.item << " " << c.egoLevel << ": " << text;
    }

    // A requirement kind without a text still colours nothing in red when it is not met.
    auto ring = make("Ring");
    // The item's requirement and the viewer's refusal have to name the same kind, otherwise the
    // viewer would meet it and no red code would appear.
    ring->itemRequirement = ItemRequirement::Health;
    viewer.refusedRequirement = ItemRequirement::Health;
    EXPECT_TRUE(has(describe(*ring), "\n^g000^c001^c145\n$$RetailValue$$"));
    ring->itemRequirement = ItemRequirement::WeaponBow;
    viewer.refusedRequirement = ItemRequirement::WeaponBow;
    EXPECT_TRUE(has(describe(*ring), "\n^g000^c001\n$$RequiresWeaponSkillBow$$^c145\n$$RetailValue$$"));
}

// A helm has no fixed place (its type's -1 means none, as HandEither's Hold does), so however
// much it costs and whatever is worn, its price carries no upgrade mark.
TEST_F(ItemDescriptionTest, AHelmWithAPriceIsNoUpgrade)
{
    auto helm = make("Helm");
    // 34 copper is less than one silver, so the price has a copper part only. The helm has no
    // sockets or highlighted lines, which also use ^f001, so finding that code could only mean an
    // upgrade mark.
    helm->cachedValue = 34;
    EXPECT_FALSE(helm->isUpgradeFor(&viewer));
    const std::string text = describe(*helm);
    EXPECT_TRUE(has(text, "\n$$RetailValue$$: ^c02634$$CP$$^c145")) << text;
    EXPECT_FALSE(has(text, "^f001")) << text;
}

TEST_F(ItemDescriptionTest, EachOfferShowsItsMoneyLines)
{
    // Crew always shows its pay and sell value.
    const std::string crew = describe(*make("Crewman"));
    EXPECT_TRUE(has(crew, "\n$$CrewPayCost$$: ")) << crew;
    EXPECT_TRUE(has(crew, "\n$$SellValue$$: ")) << crew;
    EXPECT_TRUE(has(crew, "\n$$RetailValue$$: ")) << crew;

    // Buy-back alone shows the repurchase price and nothing else.
    ItemDescriptionOptions buyBack;
    // The other flags keep their defaults, so the repurchase price has to push out the sell and
    // retail lines without help from a vendor flag.
    buyBack.repurchaseOffer = true;
    const std::string back = describe(*make("Ring"), buyBack);
    EXPECT_TRUE(has(back, "\n$$RepurchasePrice$$: ")) << back;
    EXPECT_FALSE(has(back, "$$SellValue$$"));
    EXPECT_FALSE(has(back, "$$RetailValue$$"));

    // Crystals at a vendor come out of the covenant's treasury, whatever the captain carries.
    auto scan = make("Scan");
    scan->setArchetype(entry("BruteRaider"));
    scan->cachedValue = 50;
    // With no tax, the price to compare with the treasury is exactly 50.
    scan->cachedTaxCost = 0;
    ItemDescriptionOptions offer;
    offer.vendorOffer = true;
    CovenantBase covenant;
    // The treasury holds just the price and the viewer nothing, so a check against the viewer's
    // own money would turn the line red.
    covenant.stats.set(CovenantStat::Money, 50);
    viewer.stats.set(CharacterStat::Money, 0);
    EXPECT_TRUE(has(describe(*scan, offer, &covenant), "\n$$RetailValue$$: 50 $$Crystals$$"));
    // Now the treasury is one short while the viewer could pay many times over, and the line must
    // turn red. "^c14550" is colour 145 followed by the price of 50.
    covenant.stats.set(CovenantStat::Money, 49);
    viewer.stats.set(CharacterStat::Money, 1000);
    EXPECT_TRUE(has(describe(*scan, offer, &covenant), "^c001\n$$RetailValue$$: ^c14550 $$Crystals$$"));
}
