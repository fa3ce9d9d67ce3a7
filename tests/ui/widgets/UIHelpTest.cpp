// The help panel: where a box goes for a target near each edge of the screen, a tall text
// widening, the pop-up's delay, labels of items lying on one spot pushed apart (and one pushed off
// the top staying there), and a click on a label acting on that label's entity.
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "tests/ui/framework/UIFixture.h"
#include "ui/widgets/UIHelp.h"

namespace
{
using ui_testing::UIFixture;

// A thing on the ground with a fixed name.
class GroundThing : public EntityClient
{
public:
    explicit GroundThing(std::string name) : name(std::move(name)) {}
    std::string getTooltipText(bool, bool, bool, bool) const override { return name; }
    std::string name;
};

// The labels of the test's things, all at one screen point.
class LabelHelp : public UIHelp
{
public:
    void collectLabelEntities(std::vector<EntityClient*>& out) const override { out = things; }
    Vector2 labelPoint(const EntityClient&) const override { return point; }
    void actOnEntity(PlayerClient&, EntityClient& entity) override { clicked.push_back(&entity); }
    std::vector<EntityClient*> things;
    std::vector<EntityClient*> clicked;
    Vector2 point{300.0f, 300.0f};
};


class UIHelpTest : public UIFixture
{
protected:
    UIHelpTest() { graphics->measures = true; }
};

TEST_F(UIHelpTest, ABoxGoesAboveBelowOrBesideItsTargetInsideTheScreen)
{
    UIHelp help;
    help.basePosition = {600.0f, 10.0f};
    const struct
    {
        const char* what;
        Vector2 text, target, targetSize;
        bool keepOnScreen;
        Vector2 expected;
    } cases[] = {
        {"above", {100, 40}, {300, 200}, {32, 32}, true, {250, 131}},
        {"at the top: below", {100, 40}, {300, 30}, {32, 32}, true, {250, 91}},
        {"at the top, not kept on screen: above all the same", {100, 40}, {300, 30}, {32, 32}, false, {250, -39}},
        {"too tall for above and below: left of it, centred at 240", {100, 400}, {300, 50}, {32, 32}, true, {175, 40}},
        {"too tall, at the left edge: right of it", {100, 400}, {50, 50}, {32, 32}, true, {107, 40}},
        {"at the right edge: pulled in to 635", {100, 40}, {630, 300}, {32, 32}, true, {530, 231}},
        {"at the left edge: pushed out to 5", {100, 40}, {10, 300}, {32, 32}, true, {10, 231}},
        {"no target: the base position, pulled in", {100, 40}, {0, 0}, {0, 0}, true, {525, 10}},
    };
    for (const auto& c : cases)
    {
        const Vector2 at = help.placeBox(c.text, c.target, c.targetSize, false, c.keepOnScreen);
        EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.what;
    }
}

TEST_F(UIHelpTest, ATextTallerThanTheScreenWidensByQuartersUpTo640)
{
    UIHelp help;
    // 5 units a character, 12 a line: n words take 25 n - 5 units. 700 words are 44 lines (528
    // high) at 400 and 35 at 500; 1000 words are 63 lines at 400, 50 at 500 and 40 (480, not
    // above it) at 625; 3000 words are still 120 lines at 640.
    const struct
    {
        int words;
        float width;
    } cases[] = {{100, 400.0f}, {700, 500.0f}, {1000, 625.0f}, {3000, 640.0f}};
    for (const auto& c : cases)
    {
        std::string text;
        for (int i = 0; i < c.words; ++i)
            text += "word ";
        UIHelp::BoxSet set;
        set.text = text;
        set.maxWidth = 400.0f;
        EXPECT_TRUE(help.drawBoxSet(set));
        EXPECT_FLOAT_EQ(help.textBox.size.x, c.width) << c.words;
    }
}

TEST_F(UIHelpTest, ThePopupWaitsTheDelayAfterItsTextChanges)
{
    UIMenu* menu = addMenu("name HelpTop\nHelp\n{\ninternalName Help\nshowItemsHelp 0\n}\nWidget\n{\nposition 300 200\n"
                           "size 32 32\nhighlightText Hello\n}\n");
    ui->setMenuVisible("HelpTop", true);
    auto* help = dynamic_cast<UIHelp*>(menu->findWidget("Help"));
    ASSERT_NE(help, nullptr);
    setVar("ui_toolTipDelay", "0.5");
    pointAt(310, 210);
    const auto framed = [&] {
        graphics->clearRecord();
        help->draw();
        return !graphics->images.empty();
    };
    EXPECT_FALSE(framed()) << "a new text waits";
    help->update(0.3f);
    EXPECT_FALSE(framed());
    help->update(0.3f);
    EXPECT_TRUE(framed());
    help->update(0.3f);
    EXPECT_TRUE(framed()) << "the same text does not wait again";
}

TEST_F(UIHelpTest, LabelsOnOneSpotAreStackedAndAClickActsOnItsThing)
{
    LabelHelp help;
    setVar("ui_useShowItemsToggle", "1");
    help.showItems = true;
    GroundThing first("Sword"), second("Shield"), third("Helm");
    help.things = {&first, &second, &third};
    help.layoutLabels(false);
    const auto& labels = help.getLabels();
    ASSERT_EQ(labels.size(), 3U);
    // Boxes 40 x 22 (text 30 x 12 less or more: each name plus the margins of 5), the first above
    // its target at 300 - 22 - 24; the second goes up (a tie goes up), the third down (shorter).
    const float height = labels[0].bottomRight.y - labels[0].topLeft.y;
    EXPECT_FLOAT_EQ(labels[0].topLeft.y, 300.0f - height - 24.0f);
    EXPECT_FLOAT_EQ(labels[1].bottomRight.y, labels[0].topLeft.y - 1.0f);
    EXPECT_FLOAT_EQ(labels[2].topLeft.y, labels[0].bottomRight.y + 1.0f);
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_TRUE(labels[i].bottomRight.y < labels[j].topLeft.y || labels[j].bottomRight.y < labels[i].topLeft.y);

    PlayerClient player;
    client.localPlayer = &player;
    const Vector2 middle = (labels[1].topLeft + labels[1].bottomRight) * 0.5f;
    EXPECT_FALSE(help.handleButton(1, true, static_cast<int32_t>(middle.x), static_cast<int32_t>(middle.y)))
        << "only the left button";
    EXPECT_TRUE(help.handleButton(0, true, static_cast<int32_t>(middle.x), static_cast<int32_t>(middle.y)));
    EXPECT_FALSE(help.handleButton(0, true, 5, 5)) << "no label there";
    ASSERT_EQ(help.clicked.size(), 1U);
    EXPECT_EQ(help.clicked[0], &second);
    client.localPlayer = nullptr;

    // A label pushed off the top of the screen stays there.
    help.point = {300.0f, 10.0f};
    help.layoutLabels(false);
    ASSERT_EQ(help.getLabels().size(), 3U);
    EXPECT_LT(help.getLabels()[1].bottomRight.y, help.getLabels()[0].topLeft.y);
}
}
