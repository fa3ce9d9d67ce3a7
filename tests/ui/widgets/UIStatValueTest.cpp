// The stat value: its keys, the conversions of a value to text (under a decimal-comma locale),
// value and second value with the divider, the state colours and their order, the attribute
// states against the class and the settings' maximum, kinds read from the covenant mirror, and the
// cost of buying an attribute point back.
#include "tests/ui/widgets/SlotFixture.h"

#include "client/objects/PlayerCovenantClient.h"
#include "core/LocalizationText.h"
#include "tests/definitions/LoadedDefinitions.h"
#include "tests/support/DecimalCommaLocale.h"
#include "model/MoneyText.h"
#include "ui/widgets/UIStatValue.h"

using namespace ui_testing;

namespace
{
const char* const statData = R"(
GameSystem
{
	Type	Info
	Version	"1.042"
	MaxBaseStrength	20
	MaxBaseVitality	30
	AttributeBuyBackValueEachPoint	50
	ArmorReasonablePerLevel	10
	ArmorMaxPercent	0.75
}
Pilot
{
	Type	Class
	Name	"$$Pilot$$"
	BaseStrength	10
	BaseVitality	8
	PowerName	"$$Energy$$"
	DamageMultPerStr	1
	DefensePerDex	2
	AttackPerDex	1.5
	HealthPerVit	3
	HealthRegenPerVit	2
	StaminaPerVit	0.5
	PowerPerInt	2
	PowerRegenPerInt	0.05
	ResistancePerSpr	0.25
	PowerPerSpr	1
}
)";

class StatClient : public SlotClient
{
public:
    int32_t getLocalPlayerClass() const override { return playerClass; }
    CovenantBase* getPlayerCovenant() override { return covenant; }
    int32_t playerClass = -1;
    CovenantBase* covenant = nullptr;
};

class StatPlayer : public SlotPlayer
{
public:
    int32_t getFunStat(int32_t stat) const override { return stat == CharacterFunStat::Kills ? kills : 0; }
    int32_t kills = 0;
};

class UIStatValueTest : public UIFixture
{
protected:
    UIStatValueTest()
    {
        definitions.settings.checkVersion();
        definitions.settings.buildCharacterClassRegistry();
        definitions.settings.loadFromDatabase();
        g_colorSystem = &colors;
        statClient.localPlayer = &player;
        g_clientSystem = &statClient;
    }
    ~UIStatValueTest() override { g_clientSystem = &client; }

    // A stat value of these keys in a menu of its own.
    UIStatValue* make(const std::string& keys)
    {
        UIMenu* menu = addMenu("name Stats" + std::to_string(++menus) + "\nStatValue\n{\n" + keys + "\n}\n");
        return dynamic_cast<UIStatValue*>(menu->getWidget(0));
    }
    void playerHasClass() { statClient.playerClass = definitions.settings.findCharacterClass("Pilot")->getIndex(); }
    // The tooltip of a widget of these keys.
    std::string tooltip(const std::string& keys)
    {
        std::string out, second;
        return make(keys)->getHighlightText(0, 0, out, second) ? out : "(none)";
    }

    LoadedDefinitions definitions{statData};
    StatClient statClient;
    StatPlayer player;
    testing_support::TestOwner entity; // the player's ship, for tooltips of its class
    int menus = 0;
};

TEST_F(UIStatValueTest, ConversionsTurnTheValueIntoTextWithPointsInAnyLocale)
{
    testing_support::DecimalCommaLocale comma;
    struct Case
    {
        const char* conversion;
        int32_t value, maximum;
        const char* text;
    };
    const Case cases[] = {
        {"Float", 12345, 0, "123.5"},
        {"Float2", 12345, 0, "123.45"},
        {"LargeFloat", 1234567, 0, "12,345.7"},
        {"Percent", 37, 120, "31%"},
        {"Percent", 37, 0, "0%"},
        {"FloatPercent", 1250, 0, "12.50%"},
        {"SimplePlusAndPercent", 7, 0, "+7%"},
        {"SimplePlusAndPercent", -5, 0, "-5%"},
        {"Level", 12, 0, "$$LevelAbrev$$ 12"},
        {"LargeNumber", 1234567, 0, "1,234,567"},
        {"CovenantMoney", 40, 0, "40 $$Crystals$$"},
        {"None", 1234, 0, "1,234"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.conversion);
        // Movement and Level stand for the value and its maximum.
        UIStatValue* widget = make(std::string("entityType PlayerClient stat Normal Movement Level conversionType ") +
                                   c.conversion);
        ASSERT_NE(widget, nullptr);
        player.stats[CharacterStat::Movement] = c.value;
        player.stats[CharacterStat::Level] = c.maximum;
        if (std::string(c.conversion) == "None")
            widget->secondStat = -1;
        EXPECT_EQ(widget->buildValueText(false, false), c.text);
    }
}

TEST_F(UIStatValueTest, KeysChooseTheStatItsSecondValueAndName)
{
    UIStatValue* pair = make("entityType PlayerClient stat Normal Power MaxPower divider \"of\"");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->kind, StatType::Normal);
    EXPECT_EQ(pair->stat, CharacterStat::Power);
    EXPECT_EQ(pair->secondStat, CharacterStat::MaxPower);
    player.stats[CharacterStat::Power] = 1500;
    player.stats[CharacterStat::MaxPower] = 2000;
    EXPECT_EQ(pair->buildValueText(false, false), "1,500 of 2,000");

    // An empty third word leaves no second stat.
    UIStatValue* alone = make("entityType PlayerClient stat Normal Power \"\"");
    EXPECT_EQ(alone->secondStat, -1);
    EXPECT_EQ(alone->buildValueText(false, false), "1,500");

    // The name in the widget, the number when forced (the tooltip).
    player.stats[CharacterStat::Strength] = 14;
    UIStatValue* named = make("entityType PlayerClient stat Normal Strength \"\" showName 1");
    EXPECT_EQ(named->buildValueText(false, true), "$$Strength$$");
    EXPECT_EQ(named->buildValueText(true, false), "14");
    named->draw();
    EXPECT_EQ(named->text, "$$Strength$$");
    UIStatValue* hidden = make("entityType PlayerClient stat Normal Strength \"\" showStat 0");
    hidden->draw();
    EXPECT_EQ(hidden->text, "");

    // Fun stats of the player, and kind Other of a server-side entity beyond the handled indexes.
    player.kills = 321;
    EXPECT_EQ(make("entityType PlayerClient stat Fun Kills \"\"")->getValue(0), 321);
    EXPECT_EQ(make("stat Other EquipmentWorth \"\"")->getValue(0), 0);
}

TEST_F(UIStatValueTest, StateColoursOpenTheTextAndPopAtItsEnd)
{
    playerHasClass();
    // Orange (6) when maxed: the value reaches the second value.
    UIStatValue* maxed = make("entityType PlayerClient stat Normal Power MaxPower divider / maxedColor Orange");
    player.stats[CharacterStat::Power] = 40;
    player.stats[CharacterStat::MaxPower] = 40;
    EXPECT_EQ(maxed->buildValueText(false, true), "^c00640 / 40^c145");
    EXPECT_EQ(maxed->buildValueText(true, true), "^c00640 / 40 (maxed)^c145");
    // White (0) is unset; the widget's TextColor wins over every state.
    EXPECT_EQ(make("entityType PlayerClient stat Normal Power MaxPower divider / maxedColor White")->buildValueText(false, true),
              "40 / 40");
    UIStatValue* fixed = make("entityType PlayerClient stat Normal Power MaxPower divider / maxedColor Orange TextColor Blue");
    EXPECT_EQ(fixed->buildValueText(false, true), makeColorCode(fixed->textColor) + "40 / 40^c145");

    // Strength 14 on a base of 12: increased; 11: decreased; the base at the settings' 20: maxed.
    UIStatValue* strength = make("entityType PlayerClient stat Normal Strength \"\" maxedColor Orange "
                                 "increasedColor Green decreasedColor Red");
    player.stats[CharacterStat::BaseStrength] = 12;
    player.stats[CharacterStat::Strength] = 14;
    EXPECT_EQ(strength->buildValueText(false, true), "^c00214^c145");
    player.stats[CharacterStat::Strength] = 11;
    EXPECT_EQ(strength->buildValueText(false, true), "^c00111^c145");
    player.stats[CharacterStat::Strength] = 12;
    EXPECT_EQ(strength->buildValueText(false, true), "12");
    EXPECT_EQ(strength->buildBaseText(), "12");
    player.stats[CharacterStat::BaseStrength] = 20;
    player.stats[CharacterStat::Strength] = 20;
    EXPECT_TRUE(strength->isAtMaximum());
    EXPECT_EQ(strength->buildValueText(false, true), "^c00620^c145");
    EXPECT_EQ(strength->buildBaseText(), "^c00620 (maxed)^c145");
}

TEST_F(UIStatValueTest, AnAttributeMayBeLoweredOnlyToTheClassBaseAndTheCostIsShown)
{
    UIStatValue* strength = make("entityType PlayerClient stat Normal Strength \"\"");
    player.stats[CharacterStat::BaseStrength] = 14;
    // Without a class nothing can change and there is no cost.
    EXPECT_FALSE(strength->canChange());
    EXPECT_EQ(strength->textFromSource(UITextSource::DecreaseAttributeMoney, -1, ""), "");

    playerHasClass();
    EXPECT_FALSE(strength->canChange());
    player.stats[CharacterStat::BaseStrength] = 10;
    EXPECT_TRUE(strength->canChange());

    // 50 a point over the class's 10: four points cost 200, in green when the player has 200.
    player.stats[CharacterStat::BaseStrength] = 14;
    player.stats[CharacterStat::Money] = 200;
    const std::string affordable = strength->textFromSource(UITextSource::DecreaseAttributeMoney, -1, "");
    EXPECT_EQ(affordable, "$$CostToDecrease$$:^c002\n  $$Money$$: " + formatMoney(200, false) + "^c145");
    player.stats[CharacterStat::Money] = 199;
    EXPECT_EQ(strength->textFromSource(UITextSource::DecreaseAttributeMoney, -1, "").substr(19, 5), "^c001");
    EXPECT_FALSE(make("entityType PlayerClient stat Normal Power \"\"")->canChange());
}

TEST_F(UIStatValueTest, CovenantKindsReadTheCovenantMirrors)
{
    PlayerCovenantClient own;
    own.stats.set(CovenantStat::People, 77);
    own.funStats.set(CovenantFunStat::WorldsLost, 3);
    statClient.covenant = &own;
    EXPECT_EQ(make("entityType PlayerClient stat PlayerCovenant People \"\"")->getValue(0), 77);
    EXPECT_EQ(make("entityType PlayerClient stat CovenantFun WorldsLost \"\"")->getValue(0), 3);
    // The life stone of the widget's covenant, for a covenant subject.
    own.setLifestoneHealth(250);
    EXPECT_EQ(make("entityType PlayerCovenant stat Other CovenantHealth \"\"")->getValue(0), 250);
}

TEST_F(UIStatValueTest, AttributeTooltipsListTheGainsAtThisPointAndTheNext)
{
    playerHasClass();
    statClient.player = &entity;
    player.stats[CharacterStat::BaseVitality] = 12;
    player.stats[CharacterStat::Vitality] = 12;
    // Health floor(3 x 12) = 36, regeneration 2 x 12 / 100, stamina 12 x 0.5; then at 13 points.
    EXPECT_EQ(tooltip("entityType PlayerClient stat Normal Vitality \"\""),
              "$$Vitality$$\n$$VitalityDesc$$\n\n$$BaseAmount$$: 12\n$$CurrentAmount$$: 12\n"
              "  +36 $$Health$$\n  +0.240 $$HealthRegen$$\n  +6.0 $$Stamina$$\n"
              "\n$$StatAt$$ 13 $$Vitality$$:\n"
              "  +39 $$Health$$\n  +0.260 $$HealthRegen$$\n  +6.5 $$Stamina$$\n");

    // The other attributes' lines at 10 and at 11 points (a factor of 0 writes no line).
    struct Case
    {
        const char* stat;
        const char* atTen;
        const char* atEleven;
    };
    const Case cases[] = {
        {"Strength", "  +10.0% $$Damage$$\n", "  +11.0% $$Damage$$\n"},
        {"Dexterity", "  +20 $$Defense$$\n  +15 $$Attack$$\n", "  +22 $$Defense$$\n  +16 $$Attack$$\n"},
        {"Intelligence", "  +20 $$Energy$$\n  +0.50 $$Energy$$ $$RegenEverySecond$$\n",
         "  +22 $$Energy$$\n  +0.55 $$Energy$$ $$RegenEverySecond$$\n"},
        {"Spirit", "  +2.50 $$ToElementalResistances$$\n  +10 $$Energy$$\n",
         "  +2.75 $$ToElementalResistances$$\n  +11 $$Energy$$\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stat);
        player.stats[characterStatFromName(c.stat)] = 10;
        const std::string text = tooltip(std::string("entityType PlayerClient stat Normal ") + c.stat + " \"\"");
        const std::string expected = std::string("$$CurrentAmount$$: 10\n") + c.atTen + "\n$$StatAt$$ 11 $$" +
                                     c.stat + "$$:\n" + c.atEleven;
        EXPECT_NE(text.find(expected), std::string::npos) << text;
    }

    // A title given as highlightText replaces the name and description, and is repeated at the end.
    const std::string titled = tooltip("entityType PlayerClient stat Normal Vitality \"\" highlightText \"Hull\"");
    EXPECT_EQ(titled.substr(0, 20), "Hull\n\n$$BaseAmount$$");
    EXPECT_EQ(titled.substr(titled.size() - 5), "\nHull");
}

TEST_F(UIStatValueTest, StatTooltipsNeedThePlayerAndForAttributesTheEntitysClass)
{
    player.stats[CharacterStat::Vitality] = 12;
    // No entity: no class, so no tooltip for kind Normal.
    EXPECT_EQ(tooltip("entityType PlayerClient stat Normal Vitality \"\""), "(none)");
    // Other kinds need only the player: the name and the value as drawn.
    player.kills = 5;
    EXPECT_EQ(tooltip("entityType PlayerClient stat Fun Kills \"\""), "$$Kills$$\n5");

    // A redirect to a widget with a tooltip shows that one unchanged.
    addMenu("name Target\nStatValue\n{\ninternalName Kills\nentityType PlayerClient stat Fun Kills \"\"\n"
            "highlightText \"Shown\"\n}\n");
    EXPECT_EQ(tooltip("stat Fun Deaths \"\" highlightRedirect \"Target::Kills\""), "$$Kills$$\n5Shown");

    statClient.localPlayer = nullptr;
    EXPECT_EQ(tooltip("entityType PlayerClient stat Fun Kills \"\""), "(none)");
}

TEST_F(UIStatValueTest, CombatTooltipsMeasureTheValueAgainstAMonsterOfThePlayersLevel)
{
    playerHasClass();
    statClient.player = &entity;
    player.stats[CharacterStat::Level] = 5;
    // Armour 50 against the reasonable 10 x 5: half the damage absorbed.
    player.stats[CharacterStat::Armor] = 50;
    EXPECT_EQ(tooltip("entityType PlayerClient stat Normal Armor \"\""),
              "$$Armor$$\n\n$$CurrentAmount$$: 50\n" + makeLocKey("AbsorbXDamageFromLevelYMonster", "%s %d", "50%", 5));

    // Only the avoidances of at least 1, Parry alone with one line break before it.
    player.stats[CharacterStat::Parry] = 5;
    const std::string defense = tooltip("entityType PlayerClient stat Normal Defense \"\"");
    EXPECT_EQ(defense.substr(defense.size() - 15), "$$\n$$Parry$$: 5") << defense;
    EXPECT_EQ(defense.find("$$Block$$"), std::string::npos);

    // The regeneration line of the player's power, in hundredths per second.
    player.stats[CharacterStat::TempPowerRegen] = 125;
    const std::string power = tooltip("entityType PlayerClient stat Normal Power \"\"");
    EXPECT_EQ(power, "$$Energy$$\n0\n\n" + makeLocKey("RegeneratesPowerPerSecond", "%s", "1.25"));

    // The Captain tooltip without a hull: zeros, and no next hull.
    player.stats[CharacterStat::Captain] = 3;
    const std::string captain = tooltip("entityType PlayerClient stat Normal Captain \"\"");
    EXPECT_NE(captain.find("  $$BaseStructure$$: 0\n"), std::string::npos);
    EXPECT_EQ(captain.substr(captain.size() - 14), "$$NoNextHull$$");
}
}
