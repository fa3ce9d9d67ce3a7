// The status-effect icons: ten of twelve effects, hidden icons that take no place and missing
// textures that keep theirs, the squares of the widget's height, the blink window of long effects,
// only enhancements with enhancementsOnly, the hidden entity, and the tooltip of each place.
#include "tests/ui/widgets/SlotFixture.h"

#include "model/StatusEffectBase.h"
#include "tests/definitions/LoadedDefinitions.h"
#include "ui/widgets/UIStatusEffectIcons.h"

#include <memory>

using namespace ui_testing;

namespace
{
const char* const effectData = R"(
Effect { Type StatusEffect BaseOnly 1 EffectType Normal StatusType Normal DamageType Physical RemoveOnEvent None }
Plain { Base Effect Name "$$Plain$$" TextureName Textures/UI/panel }
Hidden { Base Effect Name "$$Hidden$$" TextureName Textures/UI/panel HideIcon 1 }
Bare { Base Effect Name "$$Bare$$" }
Long { Base Effect Name "$$Long$$" TextureName Textures/UI/button TotalTime 60 }
Short { Base Effect Name "$$Short$$" TextureName Textures/UI/button TotalTime 20 }
Endless { Base Effect Name "$$Endless$$" TextureName Textures/UI/button TotalTime 60 Forever 1 }
Spiked { Type MonsterEnhancement EffectType Normal StatusType Normal DamageType Physical RemoveOnEvent None Name "$$Spiked$$" TextureName Textures/UI/button }
)";

class EffectEntity : public EntityBase
{
public:
    void getStatusEffects(std::vector<StatusEffectBase*>& out) const override
    {
        for (const auto& effect : effects)
            out.push_back(effect.get());
    }
    std::vector<std::unique_ptr<StatusEffectBase>> effects;
};

class UIStatusEffectIconsTest : public UIFixture
{
protected:
    UIStatusEffectIconsTest()
    {
        g_colorSystem = &colors;
        slotClient.player = &entity;
        g_clientSystem = &slotClient;
    }
    ~UIStatusEffectIconsTest() override { g_clientSystem = &client; }

    UIStatusEffectIcons* make(const std::string& keys)
    {
        const std::string name = "Icons" + std::to_string(++menus);
        UIMenu* menu = addMenu("name " + name + "\nStatusEffectIcons\n{\nposition 100 50 size 200 20 " + keys + "\n}\n");
        ui->setMenuVisible(name, true);
        return dynamic_cast<UIStatusEffectIcons*>(menu->getWidget(0));
    }
    StatusEffectBase& add(const char* name, float timeLeft = 0.0f)
    {
        auto effect = std::make_unique<StatusEffectBase>();
        effect->setDefinition(definitions.entry(name), 1);
        if (timeLeft > 0.0f)
        {
            effect->totalTimer.active = true;
            effect->totalTimer.remaining = timeLeft;
        }
        entity.effects.push_back(std::move(effect));
        return *entity.effects.back();
    }
    std::vector<float> drawnLeftEdges()
    {
        graphics->clearRecord();
        widget->draw();
        std::vector<float> edges;
        for (const auto& image : graphics->images)
            edges.push_back(image.x0);
        return edges;
    }
    std::string tooltipAt(int32_t x, int32_t y)
    {
        std::string out, second;
        return widget->getHighlightText(x, y, out, second) ? out : "(none)";
    }

    LoadedDefinitions definitions{effectData};
    SlotClient slotClient;
    EffectEntity entity;
    UIStatusEffectIcons* widget = nullptr;
    int menus = 0;
};

TEST_F(UIStatusEffectIconsTest, TenOfTwelveEffectsShowAsSquaresOfTheWidgetsHeight)
{
    widget = make("iconSize 5 5 iconOffset 40 3");
    ASSERT_NE(widget, nullptr);
    EXPECT_FLOAT_EQ(widget->iconSize.x, 20.0f);
    EXPECT_FLOAT_EQ(widget->iconOffset.x, 22.0f);
    EXPECT_FLOAT_EQ(widget->iconOffset.y, 0.0f);
    for (int i = 0; i < 12; ++i)
        add("Plain");
    const std::vector<float> edges = drawnLeftEdges();
    ASSERT_EQ(edges.size(), 10u);
    for (size_t i = 0; i < edges.size(); ++i)
        EXPECT_FLOAT_EQ(edges[i], 100.0f + 22.0f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(graphics->images[0].x1 - graphics->images[0].x0, 20.0f);

    // An entity that hides its effects shows none.
    entity.flags |= 0x800;
    EXPECT_TRUE(drawnLeftEdges().empty());
    EXPECT_EQ(widget->iconCount, 0);
}

TEST_F(UIStatusEffectIconsTest, HiddenIconsTakeNoPlaceAndMissingTexturesKeepTheirs)
{
    widget = make("");
    add("Plain");
    add("Hidden");
    add("Bare");
    add("Plain");
    // Plain at 0, Hidden skipped, Bare in place 1 without an image, Plain in place 2.
    EXPECT_EQ(drawnLeftEdges(), (std::vector<float>{100.0f, 144.0f}));
    // The tooltip over the empty place still names its effect; beyond the last place nothing.
    EXPECT_EQ(tooltipAt(130, 60).substr(0, 9), "$$Bare$$\n");
    EXPECT_EQ(tooltipAt(100, 50).substr(0, 10), "$$Plain$$\n");
    EXPECT_EQ(tooltipAt(170, 60), "(none)");
}

TEST_F(UIStatusEffectIconsTest, OnlyLongEffectsBlinkInTheirLastFiveSeconds)
{
    widget = make("");
    add("Long", 4.0f);
    add("Short", 4.0f);
    add("Endless", 4.0f);
    add("Long", 6.0f);
    // Find a moment in the dark half of the half-second blink: only the 60-second effect with 4
    // seconds left is gone then.
    bool sawDark = false;
    for (int step = 0; step < 10 && !sawDark; ++step)
    {
        timer.advance(50);
        if (!isBlinkOn(0.5f))
        {
            sawDark = true;
            EXPECT_EQ(drawnLeftEdges(), (std::vector<float>{122.0f, 144.0f, 166.0f}));
        }
        else
            EXPECT_EQ(drawnLeftEdges().size(), 4u);
    }
    EXPECT_TRUE(sawDark);
}

TEST_F(UIStatusEffectIconsTest, EnhancementsOnlyAmongTheFirstTenEffects)
{
    widget = make("enhancementsOnly 1");
    add("Plain");
    add("Spiked");
    for (int i = 0; i < 8; ++i)
        add("Plain");
    add("Spiked"); // the eleventh effect: not looked at
    EXPECT_EQ(drawnLeftEdges(), (std::vector<float>{100.0f}));
    EXPECT_EQ(widget->iconCount, 1);
    EXPECT_EQ(tooltipAt(105, 55).substr(0, 11), "$$Spiked$$\n");
}
}
