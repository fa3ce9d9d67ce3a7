// The relation graph of the relations screen: the covenants' panels on a circle, the player's
// covenant at the top, and between every two selected panels a solid relation line coloured by how
// the two regard each other, a dashed treaty line on one side and a dotted trade-route line on the
// other.
#include "ui/widgets/UIRelationsMenu.h"

#include "client/game/GameClient.h"
#include "core/Database.h"
#include "core/Vector3.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsSystem.h"
#include "model/CovenantBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UINames.h"
#include "ui/framework/UISystem.h"
#include "ui/framework/UIWidget.h"
#include "ui/widgets/UICovenantTraitIcon.h"
#include "ui/widgets/UIStatBar.h"

#include <cmath>
#include <numbers>

namespace
{
// These numbers are indexes for ColorSystem::getColor. White and grey tint the crests, white also
// draws the legend, and the others are the stops of the relation colour scale.
constexpr int32_t graphColorWhite = 0;
constexpr int32_t graphColorRed = 1;
constexpr int32_t graphColorGreen = 2;
constexpr int32_t graphColorGrey = 4;
constexpr int32_t graphColorYellow = 5;
constexpr int32_t colorOrange = 6;
constexpr int32_t colorGreenRelationLike = 143;
// Sixteen-bit line patterns: 0xFFFF has every bit set and gives an unbroken line, 0xF0F0
// alternates four set and four clear bits, and 0xCCCC alternates two and two, hence the shorter
// dots.
constexpr int32_t stippleSolid = 0xFFFF;
constexpr int32_t stippleTreaty = 0xF0F0;
constexpr int32_t stippleTradeRoute = 0xCCCC;

// The relation colour bands: from relation `from` to `to`, blend colour a into colour b.
struct RelationBand
{
    float from, to;
    int32_t a, b;
};

// relationColor takes the first band whose upper end is not below the relation, so the rows must
// stay in ascending order. Each row starts at the value and colour where the row before ended,
// which keeps the scale free of jumps.
const RelationBand relationBands[] = {
    {20.0f, 40.0f, graphColorRed, colorOrange},
    {40.0f, 50.0f, colorOrange, graphColorYellow},
    {50.0f, 60.0f, graphColorYellow, colorGreenRelationLike},
    {60.0f, 80.0f, colorGreenRelationLike, graphColorGreen},
};

// One plain widget of a covenant panel, as the table below describes it.
struct PanelWidget
{
    // Tested in buildCovenantPanels while the panel is being made. A row whose setting is off gets
    // no widget at all, rather than a hidden one.
    enum Need
    {
        Always,
        UseInfluence,  // the GameSettings key UseInfluence
        ShowRank,      // the UISystem key ShowRankWidget
        UseTaxes,      // the GameSettings key UseTaxes
    };
    Need need;
    // Relative to the panel's corner, which is also the crest's. The crest covers 0 to 64 both
    // ways, so x 66 is just right of it and y -12 is above it.
    float x, y, width, height;
    int32_t textSource;      // UITextSource, None for none
    // The three strings are tested by their first character, so a row without one must hold "" and
    // not a null pointer.
    const char* text;        // a fixed text in the large font, "" for none
    const char* texture;     // "" for none
    const char* highlight;   // "" for none
    float drawOrder;
    // The two quest icons share the place at 40, 40. HasSolvedQuest shows the one and hides the
    // other, so a change to either row has to keep the pair exclusive.
    int32_t showCondition;
    int32_t hideCondition;
    bool backdrop;
    bool centred;
    bool blocksMouse;
};

// The panel's texts and icons after its crest (which is made first, as its hit area).
const PanelWidget panelWidgets[] = {
    {PanelWidget::Always, 0, -12, 64, 10, UITextSource::ColoredCovenantName, "", "", "", 0.0f, UICondition::None,
     UICondition::None, true, true, true},
    {PanelWidget::UseInfluence, 66, 0, 50, 15, UITextSource::CovenantInfluenceRank, "", "", "$$CovenantInfluenceRank$$",
     0.0f, UICondition::None, UICondition::None, true, false, true},
    {PanelWidget::ShowRank, 66, 15, 50, 15, UITextSource::CovenantPowerRank, "", "", "$$CovenantPowerRank$$", 0.0f,
     UICondition::None, UICondition::None, true, false, true},
    {PanelWidget::UseTaxes, 66, 30, 50, 15, UITextSource::CovenantTaxes, "", "", "$$CovenantTaxes$$", 0.0f,
     UICondition::None, UICondition::None, true, false, true},
    {PanelWidget::Always, 40, 40, 24, 24, UITextSource::None, "", "Textures/Icons/questCompleted.tga", "", 1.5f,
     UICondition::HasSolvedQuest, UICondition::None, false, false, false},
    {PanelWidget::Always, 40, 40, 24, 24, UITextSource::None, "", "Textures/Icons/questAvailable.tga", "", 1.5f,
     UICondition::HasQuestAvailable, UICondition::HasSolvedQuest, false, false, false},
    {PanelWidget::Always, 56, 56, 24, 24, UITextSource::None, "^c002*", "", "", 2.0f,
     UICondition::HasQuestAvailableInSystem, UICondition::HasSolvedQuest, false, false, false},
    {PanelWidget::Always, 40, 0, 24, 24, UITextSource::None, "", "Textures/Icons/betterItem.tga", "", 1.5f,
     UICondition::HasPurchaseDesire, UICondition::None, false, false, false},
    {PanelWidget::Always, 0, 0, 24, 24, UITextSource::None, "", "Textures/Icons/diplomacyRequest.tga", "", 1.5f,
     UICondition::AreIgnoringCovenant, UICondition::None, false, false, false},
    {PanelWidget::Always, 2, 4, 16, 16, UITextSource::None, "", "Textures/Icons/notMetYet.tga", "", 2.0f,
     UICondition::AreIgnoringCovenant, UICondition::None, false, false, false},
};

// drawLine takes its colour as a vector, so just the r, g and b channels are carried over.
Vector3 graphToVector(const Color& colour)
{
    return Vector3(colour.r, colour.g, colour.b);
}

// A widget of a covenant panel: placed, about that covenant, added to the panel menu.
UIWidget* addPanelWidget(UIMenu& menu, std::unique_ptr<UIWidget> widget, int32_t covenantIndex, float x, float y,
                         float width, float height)
{
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. Place,
    // covenant and parent menu are filled in before finishSetup runs, so it finds them set.
    UIWidget* raw = widget.get();
    raw->position = Vector2(x, y);
    raw->size = Vector2(width, height);
    raw->entityType = UIEntity::EnemyCovenant;
    raw->entityIndex = covenantIndex;
    raw->parentMenu = &menu;
    menu.addWidget(std::move(widget));
    raw->finishSetup();
    return raw;
}

}

// ---------------------------------------------------------------------------------------------
// The panels

void UIRelationsMenu::buildCovenantPanels()
{
    name = "CovenantRelations";
    fullScreen = true;
    // Both answers are read once and hold for every panel built below. The lifestone one decides
    // the health bar and also how far down the trait icons sit.
    const bool showRank = g_uiSystem && g_uiSystem->getSettings().showRankWidget;
    const bool lifestone = g_database && g_database->findEntry("ObjectLifestone");
    // A panel is made for each of the NodeCount places, whether or not a covenant exists there.
    // Drawing and hit tests later limit themselves to covenantCount. A node's position in the
    // array is its covenant index, and other methods rely on that.
    for (int32_t i = 0; i < NodeCount; ++i)
    {
        CovenantNode& node = nodes[static_cast<size_t>(i)];
        node.covenantIndex = i;
        // The node owns its menu, and the menu is handed the widgets. The icon, eliminatedText and
        // powerRank pointers refer to those widgets, so replacing the menu means setting all three
        // again.
        node.menu = std::make_unique<UIMenu>();
        node.menu->parent = this;
        node.menu->subMenu = true;
        node.menu->shown = true;
        UIMenu& menu = *node.menu;

        node.icon = addPanelWidget(menu, std::make_unique<UIWidget>(), i, 0, 0, 64, 64);
        // The highlight is put together from these parts in the order they are added: the
        // description, a blank line, the relation details and last the two click hints.
        node.icon->addHighlightText(UITextSource::CovenantDesc, "");
        node.icon->addHighlightText(UITextSource::Text, "\n\n");
        node.icon->addHighlightText(UITextSource::RelationWithPlayerCovenant, "");
        node.icon->addHighlightText(UITextSource::RaidingCovenant, "");
        node.icon->addHighlightText(UITextSource::ExtraCovenantInfo, "");
        node.icon->addHighlightText(UITextSource::Text, "^c008\n$$LeftClickToTalkToCovenant$$"
                                                        "\n$$RightClickToSelectDeselectCovenant$$");
        node.icon->highlightBackgroundAlpha = 1.0f;
        node.icon->highlightTextMaxWidth = 400.0f;

        // Covers the same 64 by 64 square as the crest. drawRelationGraph makes it visible just
        // for covenants that are not alive.
        node.eliminatedText = addPanelWidget(menu, std::make_unique<UIWidget>(), i, 0, 0, 64, 64);
        node.eliminatedText->addText(UITextSource::EliminatedBy, "");
        node.eliminatedText->drawOrder = 1.0f;
        node.eliminatedText->useTextBackdrop = true;
        node.eliminatedText->textAlignment = TextCenter;
        if (g_gameSettings)
            node.eliminatedText->loadFont(g_gameSettings->getFontName(2));

        for (const PanelWidget& row : panelWidgets)
        {
            // Without game settings the influence and tax rows count as switched off, just as the
            // rank row does without a UI system.
            if ((row.need == PanelWidget::UseInfluence && !(g_gameSettings && g_gameSettings->useInfluence)) ||
                (row.need == PanelWidget::ShowRank && !showRank) ||
                (row.need == PanelWidget::UseTaxes && !(g_gameSettings && g_gameSettings->useTaxes)))
                continue;
            auto widget = std::make_unique<UIWidget>();
            widget->drawOrder = row.drawOrder;
            UIWidget* made = addPanelWidget(menu, std::move(widget), i, row.x, row.y, row.width, row.height);
            if (row.textSource != UITextSource::None)
                made->addText(row.textSource, "");
            if (*row.texture)
                made->setTexture(row.texture);
            // The font comes from the game settings, so without them the fixed text is left out
            // too.
            if (*row.text && g_gameSettings)
            {
                made->text = row.text;
                made->loadFont(g_gameSettings->getFontName(FontType::LargeDefault));
            }
            if (*row.highlight)
                made->highlightText = row.highlight;
            // The tax row gets this text source in addition to the fixed highlight its table row
            // has already set.
            if (row.textSource == UITextSource::CovenantTaxes)
                made->addHighlightText(UITextSource::CovenantTaxesVerbose, "");
            made->showCondition = row.showCondition;
            made->hideCondition = row.hideCondition;
            made->useTextBackdrop = row.backdrop;
            made->textAlignment = row.centred ? TextCenter : TextBottomLeft;
            made->blocksMouse = row.blocksMouse;
            // Kept so that drawRelationGraph can hide the rank of an eliminated covenant. The row
            // may have been skipped above, so that method tests the pointer before using it.
            if (row.need == PanelWidget::ShowRank)
                node.powerRank = made;
        }

        if (lifestone)
        {
            // The bar runs from y 66 to 71, between the crest's lower edge at 64 and the trait
            // icons, which then start at 73 instead of 66.
            auto bar = std::make_unique<UIStatBar>();
            bar->setStat("Other", "CovenantHealth", "CovenantMaxHealth");
            bar->setTexture("Textures/UI/gradiant_green.tga");
            ColorSystem::getColor(graphColorGreen, bar->color);
            bar->highlightText = "$$CovenantLifestoneHealth$$\n";
            addPanelWidget(menu, std::move(bar), i, 0, 66, 64, 5);
        }
        // The trait icons under the crest (below the lifestone bar when there is one); left to
        // right they show slots 0, 2, 1 and 3.
        const float traitX[] = {7.0f, 41.0f, 24.0f, 58.0f};
        // The x values lie 17 apart, a 16 wide icon and a gap of 1, once sorted: 7, 24, 41, 58.
        // The slot number picks the entry, so slot 1 lands at 41 and slot 2 at 24.
        for (int32_t slot = 0; slot < 4; ++slot)
            addPanelWidget(menu, std::make_unique<UICovenantTraitIcon>(slot), i, traitX[slot], lifestone ? 73.0f : 66.0f,
                           16, 16);
        menu.show();
    }
}

// ---------------------------------------------------------------------------------------------
// The circle

int32_t UIRelationsMenu::circleSlot(int32_t covenantIndex) const
{
    // The player's covenant takes slot 0, which circlePosition puts at the top. Any other gets 1
    // plus the number of covenants with a lower index that know the player.
    const int32_t player = g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
    if (covenantIndex == player)
        return 0;
    int32_t slot = 1;
    // With the player at index 2, covenants 0 and 3 knowing the player and covenant 1 not,
    // covenant 0 gets slot 1 and covenant 3 gets slot 2. Covenant 1 adds nothing to the count, so
    // the numbering leaves no gap for it.
    for (int32_t i = 0; i < covenantIndex; ++i)
    {
        // The player's own index is passed over here, as its slot 0 is already accounted for.
        const CovenantBase* covenant = i != player && g_gameClient ? g_gameClient->getCovenantClient(i) : nullptr;
        if (covenant && covenant->knowsCovenant(player))
            ++slot;
    }
    return slot;
}

Vector2 UIRelationsMenu::circlePosition(int32_t slot) const
{
    // Slot 0 is at -90 degrees, where the sine is -1 and y is smallest, so it is at the top of the
    // screen. Later slots go counter-clockwise: with four slots, slot 1 is at -180 degrees (left),
    // slot 2 at -270 (bottom) and slot 3 at -360 (right).
    const Vector2 centre = g_uiSystem ? g_uiSystem->getSettings().relationsCenter : Vector2();
    const float radius = g_uiSystem ? g_uiSystem->getSettings().relationsRadius : 0.0f;
    // circleSlots can be 0, for instance without a game client, and the division below needs at
    // least 1.
    const float slots = circleSlots > 0 ? static_cast<float>(circleSlots) : 1.0f;
    const float degrees = (-360.0f / slots) * static_cast<float>(slot) - 90.0f;
    const float angle = degrees * std::numbers::pi_v<float> / 180.0f;
    return Vector2(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
}

Color UIRelationsMenu::relationColor(float relation)
{
    // Relations up to 20 are plain red and from 80 on plain green. Just the values between are
    // blended from the bands.
    if (relation <= 20.0f)
        return ColorSystem::getColor(graphColorRed);
    if (relation >= 80.0f)
        return ColorSystem::getColor(graphColorGreen);
    for (const RelationBand& band : relationBands)
        if (relation <= band.to)
        {
            const Color a = ColorSystem::getColor(band.a);
            const Color b = ColorSystem::getColor(band.b);
            // For relation 45 the band is 40 to 50 and t is 0.5, halfway from orange to yellow.
            // Exactly 40 is still taken by the first band with t 1, which gives the same orange as
            // t 0 in the next.
            const float t = (relation - band.from) / (band.to - band.from);
            return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
        }
    // The last band ends at 80, so every ordinary number has returned by now. A NaN fails all the
    // comparisons and ends here.
    return ColorSystem::getColor(graphColorGreen);
}

bool UIRelationsMenu::isCovenantShown(int32_t covenantIndex) const
{
    // A covenant is shown if it is the player's own or its treaty with the player is anything but
    // Unknown. Elimination plays no part: an eliminated covenant keeps its panel and is drawn with
    // the eliminated text.
    const int32_t player = g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
    CovenantBase* covenant = g_gameClient ? g_gameClient->getCovenantClient(covenantIndex) : nullptr;
    // The relation count is compared with the player's index first, so that getTreaty below is not
    // asked about an index beyond the covenant's relations.
    if (!covenant || player < 0 || covenant->getRelationCount() <= player)
        return false;
    return covenantIndex == player || covenant->getTreaty(player) != CovenantTreaty::Unknown;
}

bool UIRelationsMenu::isCovenantAlive(int32_t covenantIndex) const
{
    // An index without a covenant object counts as not alive, so callers need no separate null
    // test.
    const CovenantBase* covenant = g_gameClient ? g_gameClient->getCovenantClient(covenantIndex) : nullptr;
    return covenant && !covenant->eliminated;
}

UIRelationsMenu::CovenantNode* UIRelationsMenu::nodeAtPoint(int32_t x, int32_t y)
{
    // Panels are tried by rising index, so where two overlap the lower index gets the click.
    for (int32_t i = 0; i < covenantCount && i < NodeCount; ++i)
    {
        // Just existing covenants are tested for being shown. An index without an object can still
        // be hit here, and handleButton then turns it down because isCovenantAlive is false for
        // it.
        const bool exists = g_gameClient && g_gameClient->getCovenantClient(i);
        if (exists && !isCovenantShown(i))
            continue;
        CovenantNode& node = nodes[static_cast<size_t>(i)];
        if (node.icon->containsPoint(x, y))
            return &node;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The lines

std::vector<UIRelationsMenu::Line> UIRelationsMenu::relationLines(bool& anyTreaty) const
{
    std::vector<Line> lines;
    anyTreaty = false;
    if (!g_gameClient || !g_uiSystem)
        return lines;
    const UISettings& settings = g_uiSystem->getSettings();
    const int32_t player = g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
    // A variable that is not ready counts as switched off, so its kind of line is left out.
    const bool relations = showRelations.isReady(false) && showRelations.getBool();
    const bool treaties = showTreaties.isReady(false) && showTreaties.getBool();
    const bool routes = showTradeRoutes.isReady(false) && showTradeRoutes.getBool();
    const int32_t count = std::min(covenantCount, NodeCount);
    // Starting b after a visits each pair once: three covenants give 0-1, 0-2 and 1-2. Otherwise
    // each line would be drawn twice.
    for (int32_t a = 0; a < count; ++a)
    {
        if (!isCovenantShown(a))
            continue;
        for (int32_t b = a + 1; b < count; ++b)
        {
            const CovenantBase* first = g_gameClient->getCovenantClient(a);
            const CovenantBase* second = g_gameClient->getCovenantClient(b);
            // isCovenantShown(a) has already established that first is not null, so just second
            // needs the test. A pair gets lines if both panels are selected and neither covenant
            // is eliminated.
            if (!nodes[static_cast<size_t>(a)].selected || !nodes[static_cast<size_t>(b)].selected || !second ||
                first->eliminated || second->eliminated || !second->knowsCovenant(player))
                continue;
            const Vector2 from = circlePosition(circleSlot(a));
            const Vector2 to = circlePosition(circleSlot(b));
            // The direction turned by a right angle and then cut to length 1. A line from 0, 0 to
            // 100, 0 gives 0, 100 and then 0, 1, so the offset shifts a parallel line by exactly
            // relationLineSpacing. If both ends coincide the length is 0, the division is skipped
            // and the offset stays zero.
            Vector2 side(-(to.y - from.y), to.x - from.x);
            const float length = std::sqrt(side.x * side.x + side.y * side.y);
            if (length > 0.0f)
                side = Vector2(side.x / length, side.y / length);
            const Vector2 offset(side.x * settings.relationLineSpacing, side.y * settings.relationLineSpacing);

            if (relations)
                lines.push_back({from, to, settings.relationLineWidth,
                                 relationColor(g_gameClient->getShownRelation(a, b)), stippleSolid});
            // None and Peace get no line. For the others the treaty value itself is the index into
            // treatyColor, so that table has to follow the order of the treaty values.
            const int32_t treaty = g_gameClient->getRelationState(a, b);
            if (treaties && treaty != CovenantTreaty::None && treaty != CovenantTreaty::Peace && g_gameSettings)
            {
                lines.push_back({from + offset, to + offset, settings.treatyLineWidth,
                                 ColorSystem::getColor(g_gameSettings->treatyColor[static_cast<size_t>(treaty)].color),
                                 stippleTreaty});
                // Set just when a line was really added, so with treaty lines switched off it
                // stays false and the legend follows suit.
                anyTreaty = true;
            }
            // Moved by the same offset to the opposite side, so the trade line runs clear of the
            // relation line in the middle and the treaty line.
            const int32_t route = g_gameClient->getTradeRouteSize(a, b);
            if (routes && route != TradeRoute::None && g_gameSettings)
                lines.push_back({from - offset, to - offset, settings.tradeRouteLineWidth,
                                 ColorSystem::getColor(g_gameSettings->tradeRouteColor[static_cast<size_t>(route)].color),
                                 stippleTradeRoute});
        }
    }
    return lines;
}

void UIRelationsMenu::drawRelationGraph()
{
    // The drawing order is page, lines, panels, legend. The lines run between the crests' centres,
    // so the panels have to come later to cover their ends.
    if (UIMenu* main = subMenuRefs[RelationsMain].getAs<UIMenu>())
        main->draw();
    bool anyTreaty = false;
    const std::vector<Line> lines = relationLines(anyTreaty);
    if (g_graphicsSystem)
        for (const Line& line : lines)
            g_graphicsSystem->drawLine(line.from, line.to, line.width, graphToVector(line.color), line.stipple);

    for (int32_t i = 0; i < covenantCount && i < NodeCount; ++i)
    {
        if (!isCovenantShown(i))
            continue;
        CovenantNode& node = nodes[static_cast<size_t>(i)];
        const bool alive = isCovenantAlive(i);
        // An eliminated covenant is grey even if its node is still selected.
        ColorSystem::getColor(node.selected && alive ? graphColorWhite : graphColorGrey, node.icon->color);
        node.eliminatedText->setVisible(!alive);
        if (node.powerRank)
            node.powerRank->setVisible(alive);
        // UIRelationsMenu::update places these menus but does not update them, so it happens here,
        // after the visibility changes and with no time passing.
        node.menu->update(0.0f);
        node.menu->draw();
    }

    if (!g_graphicsSystem || !g_uiSystem)
        return;
    const UISettings& settings = g_uiSystem->getSettings();
    const Vector3 white = graphToVector(ColorSystem::getColor(graphColorWhite));
    // The legend's samples are 80 long and white, as they explain the pattern of a line and not
    // its colour.
    g_graphicsSystem->drawLine(Vector2(80, 96), Vector2(160, 96), settings.relationLineWidth, white, stippleSolid);
    // A missing rel_simplify is reported by its reference, and the legend is drawn.
    const bool simplified = simplify.isReady() && simplify.getBool();
    // The dashed sample is left out just when rel_simplify is on and no treaty line was drawn.
    // Covenants merely at peace do not bring it back, since Peace adds no line.
    if (!simplified || anyTreaty)
        g_graphicsSystem->drawLine(Vector2(80, 166), Vector2(160, 166), settings.treatyLineWidth, white,
                                   stippleTreaty);
}
