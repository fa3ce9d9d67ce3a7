// The relations screen: the panels' places on the circle, the relation colours, the relation,
// treaty and trade-route lines between selected panels, and the points of the power chart over
// the recorded history.
#include "tests/ui/framework/UIFixture.h"

#include "client/game/GameClient.h"
#include "client/objects/CovenantClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "definitions/CovenantTrait.h"
#include "tests/definitions/LoadedDefinitions.h"
#include "ui/framework/UINames.h"
#include "ui/widgets/UICovenantTraitIcon.h"
#include "ui/widgets/UIList.h"
#include "ui/widgets/UIRelationsMenu.h"

#include <cmath>

using namespace ui_testing;

namespace
{
const char* const relationsData = R"(
GameSystem
{
	Type	Info
	Version	"1.042"
	TreatyColorWar	Red
	TreatyColorAlliance	Blue
	TradeRouteColorSmall	Yellow
	CovenantPowerMultHouse	2
	CovenantPowerMultPeople	1
}
RaceKorr
{
	Type	Covenant
	Name	Korr
	CrestName	Crests/korrCrest
	PortraitName	Portraits/korrPortrait
	DiplomacyTextResponseTrade	"$$KorrTrade$$"
	DiplomacyTextResponseGift	"$$KorrGift$$"
	DiplomacyTextResponseDemand	"$$KorrDemand$$"
	Music	Music/korrTheme
}
Music/korrTheme
{
	Type	Music
	Music	"Music/korr.ogg"
}
UISystem
{
	Type	Info
	RelationPicturePos	"20 40"
	RelationPortraitPos	"20 120"
	RelationNamePos	"10 200"
	RelationsCenter	"320 230"
	RelationsRadius	170
	RelationLineWidth	2
	TreatyLineWidth	3
	TradeRouteLineWidth	2
	RelationLineSpacing	4
	PowerCompareLineWidth	8
}
)";

class RelationsClient : public ClientSystem
{
public:
    int32_t getPlayerCovenantIndex() const override { return playerIndex; }
    CovenantBase* getPlayerCovenant() override { return covenant; }
    int32_t playerIndex = -1;
    CovenantBase* covenant = nullptr;
};

class UIRelationsMenuTest : public UIFixture
{
protected:
    UIRelationsMenuTest()
    {
        definitions.settings.checkVersion();
        definitions.settings.loadFromDatabase();
        g_colorSystem = &colors;
        ui->loadSettings();
        g_clientSystem = &relationsClient;
        g_gameClient = &game;
        addMenu("name RelationsMain\nsubMenu 1\n");
        addMenu("name RelationsPowerCompare\nsubMenu 1\n"
                "Widget { internalName Power0 }\nWidget { internalName Power1 }\nWidget { internalName Power2 }\n"
                "Widget { internalName Power3 }\nWidget { internalName Power4 }\n");
        // Two of the influence chart's four toggle widgets are missing.
        addMenu("name RelationsInfluenceCompare\nsubMenu 1\n"
                "Widget { internalName Influence0 }\nWidget { internalName Influence2 }\n");
        // The covenant pages, with the raid page's list of several values.
        for (const char* page : {"RelationsDiplomacy", "RelationsTradeRequest", "RelationsTradeResponse",
                                 "RelationsStatement", "RelationsTrade", "RelationsTradeItems"})
            addMenu(std::string("name ") + page + "\nsubMenu 1\n");
        addMenu("name RelationsRaid\nsubMenu 1\nList\n{\ninternalName RaidNpcList\nposition 0 0 size 100 100\n"
                "canSelectMultiple 1 infoProc raidRows\n}\n");
        commands.registerListFunction("raidRows", [this](std::vector<InfoRow>& list) {
            for (const std::string& value : raidValues)
            {
                InfoRow row;
                row.text = value;
                row.value = value;
                list.push_back(row);
            }
        });
        screen = dynamic_cast<UIRelationsMenu*>(addMenu("name Relations\n", "RelationsMenu"));
    }
    ~UIRelationsMenuTest() override
    {
        g_gameClient = nullptr;
        g_clientSystem = &client;
    }

    // Covenants 0 .. count - 2 and the player's last; each knows the player's covenant unless
    // listed as a stranger.
    void makeCovenants(int32_t count, std::initializer_list<int32_t> strangers = {})
    {
        const int32_t player = count - 1;
        for (int32_t i = 0; i < count; ++i)
        {
            std::unique_ptr<CovenantBase> covenant;
            if (i == player)
                covenant = std::make_unique<PlayerCovenantClient>();
            else
                covenant = std::make_unique<CovenantClient>();
            covenant->covenantIndex = i;
            covenant->ensureRelation(count - 1);
            bool stranger = false;
            for (int32_t s : strangers)
                stranger = stranger || s == i;
            if (!stranger)
                covenant->setTreaty(player, CovenantTreaty::Peace);
            game.covenants.push_back(std::move(covenant));
        }
        relationsClient.playerIndex = player;
        relationsClient.covenant = game.covenants.back().get();
        screen->shown = true;
        screen->show();
        screen->update(0.0f);
    }
    PlayerCovenantClient& own() { return *static_cast<PlayerCovenantClient*>(game.covenants.back().get()); }

    LoadedDefinitions definitions{relationsData};
    std::vector<std::string> raidValues;
    RelationsClient relationsClient;
    GameClient game;
    UIRelationsMenu* screen = nullptr;
};

void expectNear(const Vector2& point, float x, float y)
{
    EXPECT_NEAR(point.x, x, 0.01f);
    EXPECT_NEAR(point.y, y, 0.01f);
}

void expectColor(const Color& colour, const Color& expected)
{
    EXPECT_NEAR(colour.r, expected.r, 1e-5f);
    EXPECT_NEAR(colour.g, expected.g, 1e-5f);
    EXPECT_NEAR(colour.b, expected.b, 1e-5f);
}

Color blend(int32_t a, int32_t b, float t)
{
    const Color x = ColorSystem::getColor(a);
    const Color y = ColorSystem::getColor(b);
    return Color{x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t};
}

TEST_F(UIRelationsMenuTest, KnownCovenantsSitOnTheCircleWithThePlayersOnTop)
{
    // Covenant 1 has not met the player's covenant (3): three slots, 0 and 2 after the player's.
    makeCovenants(4, {1});
    EXPECT_EQ(screen->circleSlots, 3);
    EXPECT_EQ(screen->circleSlot(3), 0);
    EXPECT_EQ(screen->circleSlot(0), 1);
    EXPECT_EQ(screen->circleSlot(2), 2);
    // Angles -90, -210 and -330 degrees on the circle of radius 170 about (320, 230).
    expectNear(screen->circlePosition(0), 320.0f, 60.0f);
    expectNear(screen->circlePosition(1), 320.0f - 170.0f * std::sqrt(3.0f) / 2.0f, 315.0f);
    expectNear(screen->circlePosition(2), 320.0f + 170.0f * std::sqrt(3.0f) / 2.0f, 315.0f);
    // The update centres each 64 x 64 panel on its point.
    expectNear(screen->getNode(3).menu->position, 288.0f, 28.0f);
    EXPECT_FALSE(screen->isCovenantShown(1));
}

TEST_F(UIRelationsMenuTest, RelationColoursBlendBetweenThePaletteBands)
{
    const struct
    {
        float relation;
        Color expected;
    } cases[] = {
        {0.0f, ColorSystem::getColor(1)},          {20.0f, ColorSystem::getColor(1)},
        {30.0f, blend(1, 6, 0.5f)},                {45.0f, blend(6, 5, 0.5f)},
        {50.0f, ColorSystem::getColor(5)},         {60.0f, ColorSystem::getColor(143)},
        {70.0f, blend(143, 2, 0.5f)},              {80.0f, ColorSystem::getColor(2)},
        {100.0f, ColorSystem::getColor(2)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.relation);
        expectColor(UIRelationsMenu::relationColor(c.relation), c.expected);
    }
}

TEST_F(UIRelationsMenuTest, SelectedPanelsAreJoinedByRelationTreatyAndTradeRouteLines)
{
    makeCovenants(4);
    // The three have met (a treaty of Unknown would draw a line of its own colour).
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
            if (i != j)
                game.covenants[static_cast<size_t>(i)]->setTreaty(j, CovenantTreaty::Peace);
    CovenantBase& zero = *game.covenants[0];
    CovenantBase& one = *game.covenants[1];
    zero.setRelation(1, 20.0f);
    one.setRelation(0, 40.0f);
    zero.setTreaty(1, CovenantTreaty::War);
    zero.setTradeRoute(2, TradeRoute::Small);

    bool anyTreaty = false;
    std::vector<UIRelationsMenu::Line> lines = screen->relationLines(anyTreaty);
    // Six solid relation lines between the four, one dashed treaty, one dotted trade route.
    int solid = 0, treaty = 0, route = 0;
    for (const auto& line : lines)
    {
        solid += line.stipple == 0xFFFF;
        treaty += line.stipple == 0xF0F0;
        route += line.stipple == 0xCCCC;
    }
    EXPECT_EQ(solid, 6);
    EXPECT_EQ(treaty, 1);
    EXPECT_EQ(route, 1);
    EXPECT_TRUE(anyTreaty);

    // Between 0 and 1: the mean relation 30, halfway from Red to Orange; the War line in the
    // settings' colour, 4 units to the side (left of the direction from 0 to 1).
    ASSERT_GE(lines.size(), 2u);
    expectColor(lines[0].color, blend(1, 6, 0.5f));
    EXPECT_EQ(lines[0].width, 2.0f);
    const Vector2 a = screen->circlePosition(screen->circleSlot(0));
    const Vector2 b = screen->circlePosition(screen->circleSlot(1));
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    expectNear(lines[1].from, a.x - 4.0f * (b.y - a.y) / length, a.y + 4.0f * (b.x - a.x) / length);
    expectColor(lines[1].color, ColorSystem::getColor(1));
    EXPECT_EQ(lines[1].width, 3.0f);

    // A right click on covenant 2's crest deselects it: its lines go, the others stay.
    const Vector2 crest = screen->getNode(2).menu->position + Vector2(32.0f, 32.0f);
    EXPECT_TRUE(screen->handleButton(1, true, static_cast<int32_t>(crest.x), static_cast<int32_t>(crest.y)));
    EXPECT_FALSE(screen->getNode(2).selected);
    lines = screen->relationLines(anyTreaty);
    EXPECT_EQ(lines.size(), 4u);

    // Without rel_showTreaties no treaty line is drawn.
    setVar("rel_showTreaties", "0");
    screen->relationLines(anyTreaty);
    EXPECT_FALSE(anyTreaty);
}

TEST_F(UIRelationsMenuTest, ChartPointsSampleTheHistoryAndEndAtTheCurrentValue)
{
    makeCovenants(3);
    // Ten snapshots; covenant 0 has House 25 in snapshot 2; the highest House recorded is 50.
    own().history.resize(10);
    for (auto& snapshot : own().history)
        snapshot.covenants.resize(3);
    own().history[2].covenants[0][0] = 25;
    own().historyHighest[0] = 50;
    game.covenants[0]->stats.set(CovenantStat::House, 10);
    screen->menuCommand("ShowPowerCompare");
    EXPECT_EQ(screen->getCurrentSubMenu(), UIRelationsMenu::RelationsPowerCompare);

    // House alone, weighed 2: the range is 0 .. 100.
    screen->menuCommand("OnlyShowPower 0");
    std::vector<int32_t> listed;
    std::vector<UIRelationsMenu::Line> lines = screen->chartLines(true, listed);
    EXPECT_FLOAT_EQ(screen->powerMax, 100.0f);
    // The player's covenant (the last) is left out of the power chart: two lines of ten steps.
    EXPECT_EQ(listed, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(lines.size(), 20u);
    // Step 3 of 10 starts at snapshot floor(10 / 11 x 3) = 2, x = 3 / 10 x 440 + 100.
    expectNear(screen->chartPoint(0, 3, 10, true, true), 232.0f, 240.0f);
    // The last step ends at the current House of 10: 20 of 100.
    expectNear(screen->chartPoint(0, 9, 10, false, true), 540.0f, 324.0f);

    // Every component off: the range is 0 and every point lies on the bottom line.
    screen->menuCommand("TogglePower 0");
    lines = screen->chartLines(true, listed);
    for (const auto& line : lines)
    {
        EXPECT_FLOAT_EQ(line.from.y, 380.0f);
        EXPECT_FLOAT_EQ(line.to.y, 380.0f);
    }
    // An index past the components changes nothing.
    screen->menuCommand("ShowPower 7");
    EXPECT_FALSE(screen->getToggle(true, 0).enabled);

    // The influence chart's toggles colour their widgets white while counted, grey while not, and
    // the missing widgets are passed over.
    screen->menuCommand("ShowInfluenceCompare");
    screen->menuCommand("OnlyShowInfluence 2");
    EXPECT_EQ(screen->getToggle(false, 1).widget, nullptr);
    GraphicsSystem* renderer = g_graphicsSystem;
    g_graphicsSystem = nullptr; // the charts' lines need a GL context
    screen->draw();
    g_graphicsSystem = renderer;
    expectColor(screen->getToggle(false, 0).widget->color, ColorSystem::getColor(4));
    expectColor(screen->getToggle(false, 2).widget->color, ColorSystem::getColor(0));

    // Without a snapshot there are no steps, but the covenants are still listed.
    own().history.clear();
    EXPECT_TRUE(screen->chartLines(false, listed).empty());
    EXPECT_EQ(listed.size(), 3u);
}

TEST_F(UIRelationsMenuTest, TraitIconsCountOnlyTraitsWithAPicture)
{
    makeCovenants(2);
    CovenantTrait plain, militant, seers;
    plain.Name = "$$Plain$$";
    militant.Name = "$$Militant$$";
    militant.Desc = "$$MilitantDesc$$";
    militant.TextureName = "Icons/Traits/militant";
    seers.Name = "$$Seers$$";
    seers.TextureName = "Icons/Traits/seers";
    static_cast<CovenantClient&>(*game.covenants[0]).traits = {&plain, &militant, &seers};

    const struct
    {
        int32_t slot;
        const char* texture;
        const char* tooltip;
    } cases[] = {
        {0, "Icons/Traits/militant", "$$Militant$$\n$$MilitantDesc$$"},
        {1, "Icons/Traits/seers", "$$Seers$$"},
        {2, "", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.slot);
        UICovenantTraitIcon icon(c.slot);
        icon.entityType = UIEntity::EnemyCovenant;
        icon.entityIndex = 0;
        icon.update(0.0f);
        EXPECT_EQ(icon.textureName, c.texture);
        std::string out, second;
        EXPECT_EQ(icon.getHighlightText(0, 0, out, second), c.tooltip != nullptr);
        if (c.tooltip)
        {
            EXPECT_EQ(out, c.tooltip);
        }
    }
}

// The covenant pages, driven by the pages' command lines: the page a pending offer or statement
// opens, the trading flag, the trade response and its way back, the raid order and the
// arguments the commands insist on.
class UIRelationsDiplomacyTest : public UIRelationsMenuTest
{
protected:
    UIRelationsDiplomacyTest()
    {
        relationsClient.playerCovenant = std::make_unique<PlayerCovenantClient>();
        relationsClient.localPlayer = &player;
        makeCovenants(5);
        definitions.settings.buildCovenantDefinitionRegistry();
        game.covenants[1]->setDefinitionByName("RaceKorr");
        game.covenants[1]->name = "Korr Ascendancy";
    }
    ~UIRelationsDiplomacyTest() override
    {
        relationsClient.localPlayer = nullptr;
        relationsClient.playerCovenant.reset();
    }
    void offer(int32_t covenant, int32_t kind)
    {
        DiplomacyOffer pending;
        pending.offer.offerKind = kind;
        pending.offer.addItem(TradeOffer::KindMoney, 100, 0);
        relationsClient.playerCovenant->setCovenantOffer(covenant, pending);
    }
    std::vector<std::string> queued() const
    {
        std::vector<std::string> lines;
        for (const auto& command : relationsClient.getCommandQueue())
            lines.push_back(command.line);
        return lines;
    }
    void reopen()
    {
        screen->hide();
        screen->show();
    }

    PlayerClient player;
};

TEST_F(UIRelationsDiplomacyTest, APendingOfferOpensTheTradeRequestWithTheResponseItsKindAsks)
{
    struct Case
    {
        int32_t kind;
        const char* response;
    };
    const Case cases[] = {{TradeOffer::Demand, "$$KorrDemand$$"},
                          {TradeOffer::Gift, "$$KorrGift$$"},
                          {TradeOffer::Trade, "$$KorrTrade$$"},
                          {TradeOffer::CounterRequest, "$$KorrTrade$$"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        offer(1, c.kind);
        game.diplomacyResponse.clear();
        // Closed on the graph (a page stays current while the screen is away).
        screen->menuCommand("ShowRelations");
        EXPECT_FALSE(player.tradingWithCovenant);
        reopen();
        EXPECT_EQ(screen->getCurrentSubMenu(), UIRelationsMenu::RelationsTradeRequest);
        EXPECT_EQ(screen->getSelectedCovenant(), 1);
        EXPECT_EQ(game.selectedCovenant, 1);
        EXPECT_TRUE(player.tradingWithCovenant);
        EXPECT_NE(game.diplomacyResponse.find(c.response), std::string::npos) << game.diplomacyResponse;
    }
    // The crest, portrait and name of covenant 1, shown after the update.
    screen->update(0.0f);
    EXPECT_EQ(screen->getPictureWidget()->textureName, "Crests/korrCrest");
    EXPECT_EQ(screen->getPortraitWidget()->textureName, "Portraits/korrPortrait");
    EXPECT_NE(screen->getNameWidget()->text.find("Korr Ascendancy"), std::string::npos);
    EXPECT_TRUE(screen->getNameWidget()->visible);
    EXPECT_EQ(screen->getMusic(), "Music/korr.ogg");
    // Back to the graph: the trading flag goes, and so does the covenant's music.
    screen->menuCommand("ShowRelations");
    EXPECT_EQ(screen->getMusic(), "");
    EXPECT_EQ(screen->getCurrentSubMenu(), UIRelationsMenu::RelationsMain);
    EXPECT_FALSE(player.tradingWithCovenant);
    // A statement comes before an offer.
    relationsClient.playerCovenant->setCovenantStatement(2, "$$Threat$$");
    reopen();
    EXPECT_EQ(screen->getCurrentSubMenu(), UIRelationsMenu::RelationsStatement);
    EXPECT_EQ(screen->getSelectedCovenant(), 2);
}

TEST_F(UIRelationsDiplomacyTest, TheTradeResponseReturnsToThePageItCameFrom)
{
    screen->menuCommand("TradeMenu");
    screen->menuCommand("ShowTradeResponse");
    EXPECT_EQ(screen->getCurrentSubMenu(), UIRelationsMenu::RelationsTradeResponse);
    EXPECT_EQ(screen->getPreviousSubMenu(), UIRelationsMenu::RelationsTrade);
    screen->menuCommand("DoneWithTradeResponse");
    EXPECT_EQ(screen->getCurrentSubMenu(), UIRelationsMenu::RelationsTrade);

    screen->menuCommand("TradeItemsMenu");
    EXPECT_TRUE(player.tradingWithCovenant);
    screen->menuCommand("ShowTradeResponse");
    EXPECT_FALSE(player.tradingWithCovenant);
    screen->menuCommand("DoneWithTradeResponse");
    EXPECT_EQ(screen->getCurrentSubMenu(), UIRelationsMenu::RelationsTradeItems);

    // The default page in between forgets where the response came from.
    screen->menuCommand("TradeMenu");
    screen->menuCommand("ShowTradeResponse");
    screen->menuCommand("ShowDefaultRelations");
    screen->menuCommand("ShowTradeResponse");
    screen->menuCommand("DoneWithTradeResponse");
    EXPECT_EQ(screen->getCurrentSubMenu(), UIRelationsMenu::RelationsMain);
}

TEST_F(UIRelationsDiplomacyTest, StartRaidSendsTheCovenantAndTheSelectedDecimalEntities)
{
    raidValues = {"12", "x; quit", "15", "7"};
    screen->menuCommand("TalkToCovenantSortedPower"); // no argument: nothing
    screen->menuCommand("TalkToCovenantSortedPower 0 1");
    EXPECT_EQ(screen->getSelectedCovenant(), -1);
    screen->selectCovenant(2);
    screen->menuCommand("RaidMenu");
    UIList* list = screen->getRaidNpcList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount(), 4u);
    // Nothing selected: the covenant alone.
    EXPECT_EQ(screen->buildRaidLine(), "Raid 2");
    list->selectedSet = {true, true, true, false};
    screen->menuCommand("StartRaid");
    EXPECT_EQ(queued(), std::vector<std::string>{"Raid 2 12 15"});
    EXPECT_FALSE(screen->isActive());

    // No more than ten entities.
    raidValues.clear();
    for (int32_t i = 0; i < 12; ++i)
        raidValues.push_back(std::to_string(100 + i));
    list->fillRows();
    list->selectedSet.assign(12, true);
    EXPECT_EQ(screen->buildRaidLine(), "Raid 2 100 101 102 103 104 105 106 107 108 109");
}

TEST_F(UIRelationsDiplomacyTest, SelectingACovenantWithoutAMirrorLeavesTheWidgetsEmptyAndHidden)
{
    screen->selectCovenant(1);
    screen->update(0.0f);
    EXPECT_TRUE(screen->getPictureWidget()->visible);
    screen->selectCovenant(17);
    screen->update(0.0f);
    EXPECT_EQ(screen->getPictureWidget()->textureName, "");
    EXPECT_EQ(screen->getNameWidget()->text, "");
    EXPECT_FALSE(screen->getPictureWidget()->visible);
    EXPECT_FALSE(screen->getNameWidget()->visible);
    // Toggles outside the chart's components change nothing.
    screen->menuCommand("TogglePower 9");
    screen->menuCommand("ToggleInfluence 4");
    for (int32_t k = 0; k < UIRelationsMenu::PowerComponents; ++k)
        EXPECT_TRUE(screen->getToggle(true, k).enabled);
}
}
