// The stat bar and the stat widget: the bar's fill and corners (plain, vertical, reversed, full,
// none), its tooltip with the free power load and a regeneration line; the widget's place along its
// line (clamped or wrapping), the hidden value, and the safe stop of a widget without a multiplier.
#include "tests/ui/widgets/SlotFixture.h"

#include "core/LocalizationText.h"
#include "tests/definitions/LoadedDefinitions.h"
#include "tests/support/DecimalCommaLocale.h"
#include "ui/widgets/UIStatBar.h"
#include "ui/widgets/UIStatWidget.h"

using namespace ui_testing;

namespace
{
// The definitions the fixture loads before its tests. Only Pilot's 0.25 enters the expected
// numbers: the power load tooltip multiplies it by the points of load still free.
const char* const barData = R"(
GameSystem
{
	Type	Info
	Version	"1.042"
}
Pilot { Type Class Name "$$Pilot$$" PowerRegenFromUnusedPowerLoad 0.25 }
)";

// Answers the class query with a settable index, so the widgets can find the Pilot definition and
// its regeneration factor; -1 stands until the fixture's constructor assigns the real index.
class BarClient : public SlotClient
{
public:
    int32_t getLocalPlayerClass() const override { return playerClass; }
    int32_t playerClass = -1;
};

class UIStatBarTest : public UIFixture
{
protected:
    // The class registry has to exist before findCharacterClass("Pilot") is dereferenced, so the
    // definitions are prepared first. The globals then point at members of this fixture, which are
    // already constructed when this body runs.
    UIStatBarTest()
    {
        definitions.settings.checkVersion();
        definitions.settings.buildCharacterClassRegistry();
        definitions.settings.loadFromDatabase();
        g_colorSystem = &colors;
        barClient.localPlayer = &player;
        barClient.playerClass = definitions.settings.findCharacterClass("Pilot")->getIndex();
        g_clientSystem = &barClient;
    }
    // Derived members are destroyed before the UIFixture base, so the global goes back to the
    // base's client here, while barClient still exists.
    ~UIStatBarTest() override { g_clientSystem = &client; }

    // The counter gives every widget a menu name of its own, so a test can build several in a
    // loop. The cast yields null when the keyword made another widget type, which is why callers
    // assert on the result.
    template <typename Widget>
    Widget* make(const char* keyword, const std::string& keys)
    {
        const std::string name = "Bars" + std::to_string(++menus);
        UIMenu* menu = addMenu("name " + name + "\n" + keyword + "\n{\n" + keys + "\n}\n");
        ui->setMenuVisible(name, true);
        return dynamic_cast<Widget*>(menu->getWidget(0));
    }
    UIStatBar* bar(const std::string& keys)
    {
        // The bar spans x 100 to 300 and y 50 to 60; the expected corners below derive from this.
        return make<UIStatBar>("StatBar", "position 100 50 size 200 10 entityType PlayerClient " + keys);
    }
    std::string tooltip(UIWidget* widget)
    {
        std::string out, second;
        // A refused tooltip fails the test but does not stop it; the caller then compares whatever
        // was left in out.
        EXPECT_TRUE(widget->getHighlightText(0, 0, out, second));
        return out;
    }

    LoadedDefinitions definitions{barData};
    BarClient barClient;
    SlotPlayer player;
    int menus = 0;
};

TEST_F(UIStatBarTest, TheBarFillsByTheValueAgainstItsMaximumFromEitherEdge)
{
    struct Case
    {
        const char* keys;
        int32_t value, maximum;
        bool drawn;
        float x0, y0, x1, y1;
    };
    // The share is value / maximum: 30 / 40 fills 0.75 of the 200 units, so x ends at 250, or 0.75
    // of the 10 units when vertical, so y ends at 57.5. Reversed starts from the far corner (300,
    // 60) and runs back, 300 - 150 = 150, which leaves x0 greater than x1.
    const Case cases[] = {
        {"", 30, 40, true, 100, 50, 250, 60},
        {"", 50, 40, true, 100, 50, 300, 60}, // beyond the maximum: full length
        {"", 30, 0, false, 0, 0, 0, 0},       // no maximum: nothing
        {"vertical 1", 30, 40, true, 100, 50, 300, 57.5f},
        {"reversed 1", 30, 40, true, 300, 60, 150, 50},
        {"vertical 1 reversed 1", 10, 40, true, 300, 60, 100, 57.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.keys) + " " + std::to_string(c.value) + "/" + std::to_string(c.maximum));
        UIStatBar* widget = bar(std::string("stat Normal Power MaxPower ") + c.keys);
        ASSERT_NE(widget, nullptr);
        player.stats[CharacterStat::Power] = c.value;
        player.stats[CharacterStat::MaxPower] = c.maximum;
        graphics->clearRecord();
        widget->draw();
        // A fatal check, because images[0] is read below and must exist.
        ASSERT_EQ(graphics->images.size(), c.drawn ? 1u : 0u);
        if (!c.drawn)
            continue;
        const RecordingGraphics::Image& image = graphics->images[0];
        EXPECT_FLOAT_EQ(image.x0, c.x0);
        EXPECT_FLOAT_EQ(image.y0, c.y0);
        EXPECT_FLOAT_EQ(image.x1, c.x1);
        EXPECT_FLOAT_EQ(image.y1, c.y1);
    }
}

TEST_F(UIStatBarTest, ThePowerLoadTooltipWarnsAsTheLoadNearsAndPassesItsMaximum)
{
    // Holds a decimal-comma locale for the whole test, so a number formatted through the locale
    // would show "0,50" and fail.
    testing_support::DecimalCommaLocale comma;
    struct Case
    {
        int32_t load, maximum;
        const char* warning;
        const char* regeneration; // 0.25 a free point
    };
    // The colour code is ^c and three digits, and the free or exceeding points follow directly:
    // "^c00215" is colour 002, then 15. Colour 005 starts once the load exceeds 0.9 of the
    // maximum: 38 is above 36. Regeneration is the free points times 0.25, so 15 gives 3.75, and
    // an exceeded maximum gives 0.00 instead of a negative number.
    const Case cases[] = {
        {38, 40, " (^c0052 $$PowerLoadAvailable$$^c145)", "0.50"},
        {95, 100, " (^c0055 $$PowerLoadAvailable$$^c145)", "1.25"},
        {85, 100, " (^c00215 $$PowerLoadAvailable$$^c145)", "3.75"},
        {90, 100, " (^c00210 $$PowerLoadAvailable$$^c145)", "2.50"}, // 0.9 x m is not below v
        {105, 100, " (^c0015 $$PowerLoadOver$$^c145)", "0.00"},
    };
    UIStatBar* widget = bar("stat Normal PowerLoad MaxPowerLoad");
    ASSERT_NE(widget, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.load);
        player.stats[CharacterStat::PowerLoad] = c.load;
        player.stats[CharacterStat::MaxPowerLoad] = c.maximum;
        EXPECT_EQ(tooltip(widget), std::to_string(c.load) + " / " + std::to_string(c.maximum) + c.warning + "\n\n" +
                                       makeLocKey("PowerRegenFromUnusedPowerLoad", "%s", c.regeneration));
    }

    // The power bar tells its regeneration, after the widget's own text.
    UIStatBar* power = bar("stat Normal Power MaxPower conversionType Float highlightText \"$$Power$$\"");
    // Both stats count hundredths: 1250 reads 12.5 under the Float conversion, and 275 reads 2.75
    // per second.
    player.stats[CharacterStat::Power] = 1250;
    player.stats[CharacterStat::TempPowerRegen] = 275;
    EXPECT_EQ(tooltip(power), "$$Power$$12.5\n\n" + makeLocKey("RegeneratesPowerPerSecond", "%s", "2.75"));
}

TEST_F(UIStatBarTest, TheStatWidgetMovesAlongItsLineAndHidesAtItsValue)
{
    const std::string line = "size 10 10 entityType PlayerClient stat Normal Movement \"\" statControlsPosition 1 "
                             "startPosition 100 200 endPosition 300 200 statMultiplier 100 ";
    struct Case
    {
        const char* keys;
        int32_t value;
        float x;
    };
    // The share of the line is the stat divided by statMultiplier. At 250 it is 2.5, held at 1 or
    // wrapped to 0.5; at -50 it is -0.5, so x = 100 - 100 - 5 = -5, since only the upper end is
    // clamped.
    const Case cases[] = {
        {"", 50, 195},              // halfway, centred: 200 - 5
        {"", 250, 295},             // past the end: held there
        {"statWraps 1", 250, 195},  // wrapping: the fraction, halfway
        {"", -50, -5},              // a negative share stays
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.keys) + std::to_string(c.value));
        UIStatWidget* widget = make<UIStatWidget>("StatWidget", line + c.keys);
        ASSERT_NE(widget, nullptr);
        player.stats[CharacterStat::Movement] = c.value;
        widget->update(0.0f);
        EXPECT_FLOAT_EQ(widget->position.x, c.x);
        // Centring shifts x by half the width, while y stays on the line itself.
        EXPECT_FLOAT_EQ(widget->position.y, 200.0f);
    }

    // dontDrawValue 0: gone while the stat is 0; its text never holds the stat.
    UIStatWidget* marker =
        make<UIStatWidget>("StatWidget", "size 10 10 texture Textures/UI/panel entityType PlayerClient stat Normal Movement \"\" "
                                         "dontDrawValue 0");
    player.stats[CharacterStat::Movement] = 0;
    graphics->clearRecord();
    marker->draw();
    EXPECT_TRUE(graphics->images.empty());
    player.stats[CharacterStat::Movement] = 3;
    // The record is not cleared again: the first draw left it empty, so a single image must come
    // from this one.
    marker->draw();
    EXPECT_EQ(graphics->images.size(), 1u);
    EXPECT_TRUE(marker->text.empty());
}

TEST_F(UIStatBarTest, AStatWidgetWithoutMultiplierStaysAtItsStartAndSaysSoOnce)
{
    // Created before the widget, so complaints from its loading would also be caught and break the
    // exact comparison at the end.
    CapturedLog log;
    UIStatWidget* widget = make<UIStatWidget>(
        "StatWidget", "internalName Needle size 10 10 entityType PlayerClient stat Normal Movement \"\" "
                      "statControlsPosition 1 startPosition 100 200 endPosition 300 200");
    ASSERT_NE(widget, nullptr);
    player.stats[CharacterStat::Movement] = 70;
    widget->update(0.0f);
    // The second update would repeat the complaint if it were not limited to one per widget.
    widget->update(0.0f);
    // The start at 100 less half the width of 10; the stat of 70 has no influence.
    EXPECT_FLOAT_EQ(widget->position.x, 95.0f);
    EXPECT_FLOAT_EQ(widget->position.y, 200.0f);
    EXPECT_EQ(log.complaints(),
              "Stat widget Needle of menu " + widget->getMenuName() + " moves with its stat but has no statMultiplier\n");
}
}
