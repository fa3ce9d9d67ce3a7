// How widgets draw: a texture or a text, the text's place and colour, bold text, the glow's pulse
// and the hot-key label.
#include "tests/ui/framework/UIFixture.h"

#include "core/LocalizationSystem.h"

#include <cmath>

using ui_testing::UIFixture;

class UIDrawTest : public UIFixture
{
protected:
    UIDrawTest() : menu(addMenu("name M"))
    {
        ui->setMenuVisible("M", true);
        graphics->registerCommands();
    }

    // A widget read from its keys, with a loaded font (the stand-in of a missing font file).
    UIWidget* widget(const std::string& keys, const std::string& keyword = "Widget")
    {
        const std::string block = "{ " + keys + " }";
        Tokenizer tokenizer(block);
        std::unique_ptr<UIWidget> made = UISystem::createWidget(keyword);
        made->parseBlock(tokenizer);
        made->loadFont("test");
        while (g_resourceSystem->loadNext())
        {
        }
        UIWidget* added = made.get();
        added->parentMenu = menu;
        menu->addWidget(std::move(made));
        return added;
    }

    UIMenu* menu;
};

// A widget with a texture and a text draws only its text; one with only a texture draws it over
// its rectangle, moved by the menu.
TEST_F(UIDrawTest, TextTakesThePlaceOfTheTexture)
{
    menu->position = {100, 50};
    widget("texture Textures/Interface/white text Hello position 10 10 size 40 20");
    ui->drawMenus(0.0f);
    ASSERT_EQ(graphics->texts.size(), 1u);
    EXPECT_EQ(graphics->texts[0].text, "Hello");
    EXPECT_TRUE(graphics->images.empty());

    graphics->clearRecord();
    widget("texture Textures/Interface/white position 10 10 size 40 20 color Red alpha 0.5");
    ui->drawMenus(0.0f);
    ASSERT_EQ(graphics->images.size(), 1u);
    const auto& image = graphics->images[0];
    EXPECT_EQ(image.x0, 110.0f);
    EXPECT_EQ(image.y0, 60.0f);
    EXPECT_EQ(image.x1, 150.0f);
    EXPECT_EQ(image.y1, 80.0f);
    EXPECT_EQ(image.color.x, 1.0f);
    EXPECT_EQ(image.color.y, 0.0f);
    EXPECT_EQ(image.alpha, 0.5f);
}

// Aligned texts sit inside the widget's scaled size: Center ignores the text offset, BottomLeft
// uses it, CenterX uses only its y; without a size the text starts at the offset.
TEST_F(UIDrawTest, TextPlacementFollowsTheAlignment)
{
    struct Case
    {
        const char* alignment;
        const char* size;
        Vector2 expected;
    };
    // Widget at (10, 20) of size (100, 40), text 30 x 10, offset (5, 5).
    const Case cases[] = {
        {"BottomLeft", "100 40", {15, 25}},
        {"Center", "100 40", {45, 35}},
        {"CenterLeft", "100 40", {10, 35}},
        {"CenterRight", "100 40", {80, 35}},
        {"CenterX", "100 40", {45, 25}},
        {"Center", "0 0", {15, 25}},
    };
    for (const Case& c : cases)
    {
        UIWidget* w = widget(std::string("position 10 20 textOffset 5 5 textAlignment ") + c.alignment + "\nsize " +
                             c.size);
        EXPECT_EQ(w->getTextPosition({10, 20}, {30, 10}), c.expected) << c.alignment << " " << c.size;
    }
}

// The text's colour: TextColor over everything in the base draw; the hover colour while hovered;
// the selected colour (palette colour 1 when none is set) while selected. The caption ignores
// TextColor. Bold text is drawn twice at the same place.
TEST_F(UIDrawTest, TextColoursFollowTheWidgetsState)
{
    UIWidget* w = widget("text Hi position 0 0 size 50 20 canClick 1 selectable 1 TextColor Green\n"
                         "hoverColor Blue textBold 1");
    pointAt(10, 10);
    ui->update(0.0f);
    ASSERT_EQ(ui->hoveredWidget.get(), w);
    graphics->clearRecord();
    w->draw();
    ASSERT_EQ(graphics->texts.size(), 2u);
    EXPECT_EQ(graphics->texts[0].color.y, 1.0f) << "TextColor wins";
    EXPECT_EQ(graphics->texts[1].x, graphics->texts[0].x);

    graphics->clearRecord();
    w->drawCaption(w->getScreenPosition(false));
    EXPECT_EQ(graphics->texts[0].color.z, 1.0f) << "the caption shows the hover colour";

    w->textColor = 0;
    w->selected = true;
    pointAt(300, 300);
    ui->update(0.0f);
    graphics->clearRecord();
    w->draw();
    EXPECT_EQ(graphics->texts[0].color.x, 1.0f) << "palette colour 1 is red";
    EXPECT_EQ(graphics->texts[0].color.y, 0.0f);
}

// The glow pulses as sin 2t, dark for half of its period of pi seconds.
TEST_F(UIDrawTest, GlowPulses)
{
    EXPECT_EQ(UIWidget::glowAlpha(0.0f), 0.0f);
    EXPECT_NEAR(UIWidget::glowAlpha(static_cast<float>(M_PI / 4.0)), 1.0f, 1e-6f);
    EXPECT_EQ(UIWidget::glowAlpha(static_cast<float>(3.0 * M_PI / 4.0)), 0.0f);
}

// A hot-key label shows the key's name at the widget's corner; on a slot only names of at most
// two characters fit. Without a hot key the hot-key text is empty.
TEST_F(UIDrawTest, HotKeyLabelsFitTheirWidget)
{
    LocalizationSystem localization;
    g_localizationSystem = &localization;
    const std::string keyNames = "59 F1 \"\" \"\"\n68 F10 \"\" \"\"\n";
    root.write("Game/Assets/Loc/English/keyNames.loc", keyNames);
    root.write("Game/Assets/Loc/English/layout.loc", "AddRankEndings 0\n");
    localization.setUp();

    UIWidget* slotF1 = widget("texture Textures/Interface/white position 0 0 size 32 32 showHotKey 1 hotKey F1",
                              "UseSlot");
    UIWidget* slotF10 = widget("texture Textures/Interface/white position 40 0 size 32 32 showHotKey 1 hotKey F10",
                               "UseSlot");
    UIWidget* wide = widget("texture Textures/Interface/white position 80 0 size 32 32 showHotKey 1 hotKey F10");
    EXPECT_EQ(slotF1->hotKey, 59);
    EXPECT_EQ(slotF10->hotKey, 68);
    graphics->clearRecord();
    slotF1->drawHotKey();
    slotF10->drawHotKey();
    wide->drawHotKey();
    ASSERT_EQ(graphics->texts.size(), 2u);
    EXPECT_EQ(graphics->texts[0].text, "F1");
    EXPECT_EQ(graphics->texts[0].x, 2.0f);
    EXPECT_EQ(graphics->texts[1].text, "F10");
    EXPECT_EQ(graphics->texts[1].x, 82.0f);
    EXPECT_EQ(wide->buildHotKeyText(""), "^c008$$PressHotKey~<F10@@>~$$^c145");
    EXPECT_EQ(wide->buildHotKeyText("jump"), "^c008$$PressHotKeyAction~<F10@@jump@@>~$$^c145");
    EXPECT_EQ(widget("")->buildHotKeyText("jump"), "");
    g_localizationSystem = nullptr;
}

// The widget's conditions are asked as the frame draws: the glow pulses over the texture while
// its condition holds, the blink hides a widget of intensity 0 in the dark half-second, and the
// selected condition takes the selected colour.
TEST_F(UIDrawTest, ConditionsGlowBlinkAndSelect)
{
    UIWidget* glowing =
        widget("texture Textures/Interface/white\nposition 0 0\nsize 40 20\nglowCondition UserVarSet\nuserVar alarm");
    timer.advance(785); // a quarter of the glow's period: near full strength
    ui->drawMenus(0.0f);
    EXPECT_EQ(graphics->images.size(), 1u) << "the condition does not hold";
    setVar("alarm", "1");
    graphics->clearRecord();
    ui->drawMenus(0.0f);
    ASSERT_EQ(graphics->images.size(), 2u);
    EXPECT_NEAR(graphics->images[1].alpha, 1.0f, 1e-3f);

    menu->takeWidget(glowing);
    UIWidget* blinking =
        widget("texture Textures/Interface/white\nsize 40 20\nblinkCondition UserVarSet\nblinkIntensity 0\nuserVar alarm");
    size_t drawn = 0;
    for (int half = 0; half < 2; ++half)
    {
        graphics->clearRecord();
        ui->drawMenus(0.0f);
        drawn += graphics->images.size();
        timer.advance(500);
    }
    EXPECT_EQ(drawn, 1u) << "shown in one half-second of the blink only";

    menu->takeWidget(blinking);
    widget("text Hello\nsize 40 20\nselectedCondition UserVarSet\nuserVar alarm");
    graphics->clearRecord();
    ui->drawMenus(0.0f);
    ASSERT_EQ(graphics->texts.size(), 1u);
    EXPECT_EQ(graphics->texts[0].color.y, 0.0f) << "palette colour 1, red";
    setVar("alarm", "0");
    graphics->clearRecord();
    ui->drawMenus(0.0f);
    ASSERT_EQ(graphics->texts.size(), 1u);
    EXPECT_EQ(graphics->texts[0].color.y, 1.0f);
}
