// A UIRelationsMenu is the covenant relations screen: a full-screen menu (its type
// "RelationsMenu") around sub-menus, each a menu file of its own, of which one is current. On
// RelationsMain it draws the covenants the player's covenant knows as panels on a circle, with
// relation, treaty and trade-route lines between the selected ones (UIRelationsGraph.cpp); on
// RelationsPowerCompare and RelationsInfluenceCompare it charts the covenants' power and influence
// over the recorded history (UIRelationsCharts.cpp); on the covenant sub-menus of diplomacy, trade,
// raids, quests and treaties it draws the selected covenant's crest, portrait and name over the
// sub-menu (UIRelationsDiplomacy.cpp), which also picks the sub-menu a pending statement or offer
// asks for and sends the raid order. Owned by the UISystem like every menu; it owns its panel
// menus and their widgets and the three selection widgets. Main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/UserVarRef.h"
#include "core/Vector2.h"
#include "ui/framework/UIMenu.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UIList;
class UIWidget;

class UIRelationsMenu : public UIMenu
{
public:
    static constexpr int32_t NodeCount = 32;
    static constexpr int32_t PowerComponents = 5;     // House, Influence, People, Items, Lifestone
    static constexpr int32_t InfluenceComponents = 4; // adventure, competition, world, transferred

    // The sub-menus, in this order; each may be missing.
    enum SubMenu : int32_t
    {
        RelationsMain,
        RelationsDiplomacy,
        RelationsTradeRequest,
        RelationsTradeResponse,
        RelationsStatement,
        RelationsPowerCompare,
        RelationsInfluenceCompare,
        RelationsWinProgress,
        RelationsRaid,
        RelationsTrade,
        RelationsGetQuests,
        RelationsSolveQuests,
        RelationsTradeItems,
        RelationsTreaties,
        SubMenuCount
    };

    // One covenant's panel on the circle.
    struct CovenantNode
    {
        std::unique_ptr<UIMenu> menu; // made here, not read from a file
        UIWidget* icon = nullptr;     // the crest, also the panel's hit area
        UIWidget* eliminatedText = nullptr;
        UIWidget* powerRank = nullptr; // none unless ShowRankWidget
        int32_t covenantIndex = 0;
        bool selected = false;         // lines are drawn only between selected panels
    };

    // One component of a chart with the widget that switches it.
    struct ChartToggle
    {
        UIWidget* widget = nullptr; // may be none
        int32_t component = 0;
        bool enabled = true;
    };

    // One line of the graph or a chart, in the 640 x 480 virtual screen.
    struct Line
    {
        Vector2 from;
        Vector2 to;
        float width = 0.0f;
        Color color;
        int32_t stipple = 0xFFFF;
    };

    UIRelationsMenu();
    ~UIRelationsMenu() override;

    // ---- UIMenu operations ----
    void draw() override;
    void update(float seconds) override;
    bool handleKey(int32_t key, bool down, bool repeat) override;
    bool handleButton(int32_t button, bool down, int32_t x, int32_t y) override;
    bool handleJoystickButton(int32_t button, bool down, bool repeat) override;
    bool handleScroll(int32_t direction) override;
    void onShow(bool firstShow) override;
    void onHide() override;
    bool getHighlightText(int32_t x, int32_t y, std::string& text, std::string& secondText, Vector2& zonePosition,
                          Vector2& zoneSize, float& backgroundAlpha, float& maxWidth) override;
    void menuCommand(const std::string& line) override;
    UIWidget* widgetAt(int32_t x, int32_t y, bool coversWorldOnly) override;
    std::string getMusic() const override;

    // ---- Sub-menus ----
    // Looks the sub-menus up by name (they are loaded after this screen's file) and makes the
    // chart toggles from their widgets; the sub-menus get this screen as their parent.
    void findSubMenus();
    // Hides the current sub-menu and shows this one; the trade, quest and item pages set the
    // local player's flag of trading with a covenant, every other page clears it.
    void setSubMenu(int32_t which);
    int32_t getCurrentSubMenu() const { return currentSubMenu; }
    int32_t getPreviousSubMenu() const { return previousSubMenu; }
    UIMenu* getSubMenuMenu(int32_t which) const;

    // ---- The covenant talked to (UIRelationsDiplomacy.cpp) ----
    // The crest, portrait and name of a covenant (empty and hidden without its mirror), and the
    // client's selection.
    void selectCovenant(int32_t index);
    // Opens RelationsDiplomacy about a covenant (-1 does nothing).
    void talkToCovenant(int32_t index);
    // A pending statement, else a pending offer (with the response its kind asks for), else the
    // relation graph.
    void showDefaultSubMenu();
    // "serverCommand Raid <covenant>" with the decimal values selected in RaidNpcList (at most
    // ten; others are skipped and logged), then the screen hides.
    void startRaid();
    // The raid line startRaid runs.
    std::string buildRaidLine() const;
    int32_t getSelectedCovenant() const { return selectedCovenant; }
    UIWidget* getPictureWidget() const { return pictureWidget.get(); }
    UIWidget* getPortraitWidget() const { return portraitWidget.get(); }
    UIWidget* getNameWidget() const { return nameWidget.get(); }
    UIList* getRaidNpcList() const;
    // The page is drawn as the covenant view: its own drawing, then crest, portrait and name.
    static bool isCovenantView(int32_t which);

    // ---- The relation graph (UIRelationsGraph.cpp) ----
    // The circle slot of a covenant: 0 for the player's, else 1 + the known covenants before it.
    int32_t circleSlot(int32_t covenantIndex) const;
    // The point of slot k among circleSlots, slot 0 straight above the centre.
    Vector2 circlePosition(int32_t slot) const;
    static Color relationColor(float relation);
    // A covenant whose panel shows: it knows the player's covenant (or is it).
    bool isCovenantShown(int32_t covenantIndex) const;
    bool isCovenantAlive(int32_t covenantIndex) const;
    CovenantNode* nodeAtPoint(int32_t x, int32_t y);
    // The relation, treaty and trade-route lines between the selected panels, and whether a
    // treaty line is among them.
    std::vector<Line> relationLines(bool& anyTreaty) const;
    CovenantNode& getNode(int32_t index) { return nodes[static_cast<size_t>(index)]; }

    // ---- The charts (UIRelationsCharts.cpp) ----
    void computePowerRange();
    void computeInfluenceRange();
    // One end of step j of m of covenant c's line.
    Vector2 chartPoint(int32_t covenant, int32_t step, int32_t steps, bool isStart, bool isPower) const;
    // The chart's lines, and the covenants listed beside it in order.
    std::vector<Line> chartLines(bool isPower, std::vector<int32_t>& listed);
    ChartToggle& getToggle(bool isPower, int32_t component)
    {
        return isPower ? powerToggles[static_cast<size_t>(component)] : influenceToggles[static_cast<size_t>(component)];
    }
    float powerMin = 0.0f;
    float powerMax = 0.0f;
    float influenceMin = 0.0f;
    float influenceMax = 0.0f;

    int32_t covenantCount = 0; // the client's covenants, refreshed by update
    int32_t circleSlots = 0;   // the covenants the player's covenant knows, itself included

private:
    void buildCovenantPanels();
    void buildSelectionWidgets();
    // The diplomacy commands of the sub-menus' buttons; false for a line that is none of them.
    bool diplomacyCommand(const std::string& first, const std::vector<std::string>& arguments);
    UIMenu* currentMenu() const;
    void drawRelationGraph();
    void drawChart(bool isPower);
    // A chart's value of covenant c in a snapshot, and now.
    float snapshotValue(int32_t snapshot, int32_t covenant, bool isPower) const;
    float currentValue(int32_t covenant, bool isPower) const;
    void computeRange(bool isPower);

    std::array<CovenantNode, NodeCount> nodes;
    std::vector<ChartToggle> powerToggles;     // empty without RelationsPowerCompare
    std::vector<ChartToggle> influenceToggles; // empty without RelationsInfluenceCompare
    std::array<SafePointer, SubMenuCount> subMenuRefs;
    int32_t currentSubMenu = -1;
    int32_t previousSubMenu = -1; // current when "ShowTradeResponse" ran; -1 none
    int32_t selectedCovenant = -1;
    std::unique_ptr<UIWidget> pictureWidget;  // the crest (RelationPicturePos)
    std::unique_ptr<UIWidget> portraitWidget; // the portrait (RelationPortraitPos)
    std::unique_ptr<UIWidget> nameWidget;     // the name (RelationNamePos)
    SafePointer raidNpcList;                  // the UIList "RelationsRaid::RaidNpcList"
    bool subMenusFound = false;
    UserVarRef showRelations;
    UserVarRef showTreaties;
    UserVarRef showTradeRoutes;
    UserVarRef simplify;
};
