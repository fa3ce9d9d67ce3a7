// The relations screen's covenant pages: the selected covenant's crest, portrait and name, the
// page a pending statement or offer asks for, the commands of the pages' buttons, the raid order,
// the tooltips of the covenant view and the covenant's music.
#include "ui/widgets/UIRelationsMenu.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/Log.h"
#include "core/StringUtil.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "model/CovenantBase.h"
#include "model/EntityBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UISystem.h"
#include "ui/framework/UIWidget.h"
#include "ui/widgets/UIList.h"

#include <cstdlib>

namespace
{
// The server's raid order takes a covenant and up to this many entity numbers.
constexpr size_t maxRaidEntities = 10;

// The pages the screen draws as the covenant view and asks the crest and portrait for tooltips.
constexpr int32_t covenantViewPages[] = {
    UIRelationsMenu::RelationsDiplomacy, UIRelationsMenu::RelationsTradeRequest,
    UIRelationsMenu::RelationsTradeResponse, UIRelationsMenu::RelationsStatement, UIRelationsMenu::RelationsRaid,
    UIRelationsMenu::RelationsTrade,     UIRelationsMenu::RelationsGetQuests,   UIRelationsMenu::RelationsSolveQuests,
    UIRelationsMenu::RelationsTradeItems, UIRelationsMenu::RelationsTreaties};

// Accepts an optional minus followed by digits alone; an empty text, a lone "-" and "12 7" all
// fail. That way one list value stays one word of the raid line.
bool isDecimalInteger(const std::string& text)
{
    size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (start >= text.size())
        return false;
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

PlayerCovenantClient* diplomacyPlayerCovenant()
{
    return g_clientSystem ? g_clientSystem->playerCovenant.get() : nullptr;
}

// A negative index gives null, so the "no covenant" value -1 can be passed straight in.
CovenantBase* covenantAt(int32_t index)
{
    return g_gameClient && index >= 0 ? g_gameClient->getCovenantClient(index) : nullptr;
}
}

// The main page and the two comparison charts are not in the list, so the crest and portrait give
// no tooltips there.
bool UIRelationsMenu::isCovenantView(int32_t which)
{
    for (int32_t page : covenantViewPages)
        if (page == which)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// The selection widgets

void UIRelationsMenu::buildSelectionWidgets()
{
    // Default settings stand in when there is no UI system, so the three widgets are built in any
    // case.
    UISettings none;
    const UISettings& settings = g_uiSystem ? g_uiSystem->getSettings() : none;
    // Each row holds a reference to the owning member itself, so the loop's make_unique fills the
    // menu's own pointers.
    const struct
    {
        std::unique_ptr<UIWidget>& widget;
        Vector2 position;
        Vector2 size;
    } rows[] = {
        {pictureWidget, settings.relationPicturePos, {64.0f, 64.0f}},
        {portraitWidget, settings.relationPortraitPos, {64.0f, 64.0f}},
        {nameWidget, settings.relationNamePos, {100.0f, 20.0f}},
    };
    for (const auto& row : rows)
    {
        row.widget = std::make_unique<UIWidget>();
        UIWidget& widget = *row.widget;
        widget.position = row.position;
        widget.size = row.size;
        widget.parentMenu = this;
        // Hidden until selectCovenant has a covenant to show.
        widget.visible = false;
        // The row is recognised by the address of its member. The name gets an alignment and no
        // tooltip; what follows is for the crest and portrait.
        if (&row.widget == &nameWidget)
        {
            widget.textAlignment = 1;
            continue;
        }
        // The tooltip describes a covenant through entityType and entityIndex; the index comes
        // later, from selectCovenant. The text parts are added in reading order, with a blank line
        // after the description.
        widget.entityType = UIEntity::EnemyCovenant;
        widget.highlightBackgroundAlpha = 1.0f;
        widget.highlightTextMaxWidth = 400.0f;
        widget.addHighlightText(UITextSource::CovenantDesc, "");
        widget.addHighlightText(UITextSource::Text, "\n\n");
        widget.addHighlightText(UITextSource::RelationWithPlayerCovenant, "");
        widget.addHighlightText(UITextSource::RaidingCovenant, "");
        widget.addHighlightText(UITextSource::ExtraCovenantInfo, "");
    }
}

// Makes one covenant the subject of the page and fills crest, portrait and name from it. The
// widgets are used without a null check, so buildSelectionWidgets must have run. An index of -1,
// or one without a covenant, clears all three.
void UIRelationsMenu::selectCovenant(int32_t index)
{
    selectedCovenant = index;
    const CovenantBase* covenant = covenantAt(index);
    const CovenantDefinition* definition = covenant ? covenant->getDefinition() : nullptr;
    // Without the covenant (or its definition) the three stay empty and hidden.
    if (definition)
    {
        pictureWidget->setTexture(definition->CrestName);
        portraitWidget->setTexture(definition->PortraitName);
    }
    else
    {
        pictureWidget->clearTexture();
        portraitWidget->clearTexture();
    }
    // Set even when there is no covenant, so that a tooltip cannot keep referring to the previous
    // one.
    pictureWidget->entityIndex = index;
    portraitWidget->entityIndex = index;
    std::string name;
    if (covenant)
    {
        g_gameClient->getCovenantName(name, index);
        unescapeNewlines(name);
    }
    nameWidget->text = name;
    // Visibility follows the covenant alone: one without a definition still shows its name, with
    // the two pictures left empty.
    for (UIWidget* widget : {nameWidget.get(), pictureWidget.get(), portraitWidget.get()})
        widget->setVisible(covenant != nullptr);
    // Told only about a real change. When UpdateDiplomacyCovenant brings the client's own
    // selection here, the numbers already match and the client is not called back.
    if (g_gameClient && g_gameClient->selectedCovenant != index)
        // The client tells the local player, whose bestiary learns of the covenant.
        g_gameClient->setSelectedCovenant(index);
}

// Opens the diplomacy page for a covenant. An index of -1, such as a target that belongs to none,
// leaves the screen as it is. The stored response is dropped so that an answer from an earlier
// talk does not carry over.
void UIRelationsMenu::talkToCovenant(int32_t index)
{
    if (index == -1)
        return;
    selectedCovenant = index;
    setSubMenu(RelationsDiplomacy);
    if (g_gameClient)
        g_gameClient->diplomacyResponse.clear();
}

// Picks the page by urgency: a waiting statement first, then a waiting offer, then the main page.
// With both pending, the statement is shown, and the offer gets its turn on a later call once no
// statement is left. The covenant is selected before the page is switched, so the crest and name
// are already right when it opens.
void UIRelationsMenu::showDefaultSubMenu()
{
    // Forgets the page to return to, so a following DoneWithTradeResponse comes back to this
    // choice.
    previousSubMenu = -1;
    PlayerCovenantClient* covenant = diplomacyPlayerCovenant();
    if (!covenant)
    {
        setSubMenu(RelationsMain);
        return;
    }
    if (const int32_t speaker = covenant->firstCovenantWithStatement(); speaker != -1)
    {
        selectCovenant(speaker);
        setSubMenu(RelationsStatement);
        return;
    }
    const int32_t offerer = covenant->firstCovenantWithOffer();
    if (offerer == -1)
    {
        setSubMenu(RelationsMain);
        return;
    }
    selectCovenant(offerer);
    if (const DiplomacyOffer* offer = covenant->getCovenantOffer(offerer); offer && g_gameClient)
    {
        // Trade is the starting assumption; only a demand or a gift replaces it. Should the offer
        // not be found, the page still opens, but without a new response being set.
        int32_t response = CovenantResponse::Trade;
        if (offer->offer.offerKind == TradeOffer::Demand)
            response = CovenantResponse::Demand;
        else if (offer->offer.offerKind == TradeOffer::Gift)
            response = CovenantResponse::Gift;
        g_gameClient->setDiplomacyResponse(offerer, response);
    }
    setSubMenu(RelationsTradeRequest);
}

// ---------------------------------------------------------------------------------------------
// The raid order

std::string UIRelationsMenu::buildRaidLine() const
{
    // Starts with the covenant and appends the selected entities. For covenant 4 and the values
    // "12", "", "x" and "57" the line becomes "Raid 4 12 57". Without a list, the covenant stands
    // alone.
    std::string line = formatString("Raid %d", selectedCovenant);
    const UIList* list = getRaidNpcList();
    if (!list)
        return line;
    std::vector<std::string> values;
    list->getSelectedValues(values);
    size_t added = 0;
    for (const std::string& value : values)
    {
        if (value.empty())
            continue;
        // Only accepted values count towards the limit, so an unusable one takes no place.
        // Whatever is left out is logged, and the order still goes ahead with the rest.
        if (!isDecimalInteger(value) || added == maxRaidEntities)
        {
            logPrint(LogWarning, "Raid order: entity \"%s\" is left out\n", value.c_str());
            continue;
        }
        line += " " + value;
        ++added;
    }
    return line;
}

void UIRelationsMenu::startRaid()
{
    // Straight to the server's queue, as the console's serverCommand would send it: the word Raid,
    // the covenant and the entities, single blanks between them.
    if (g_clientSystem)
        g_clientSystem->queueServerCommand(buildRaidLine());
    // The order is queued whether or not the screen is open; only an open one has to be closed.
    if (isActive())
    {
        hide();
        shown = false;
        // Looked up again after hiding, since the widget under the mouse may have belonged to this
        // menu.
        if (g_uiSystem)
            g_uiSystem->hoveredWidget = g_uiSystem->widgetUnderMouse(false);
    }
}

// ---------------------------------------------------------------------------------------------
// The pages' commands

bool UIRelationsMenu::diplomacyCommand(const std::string& first, const std::vector<std::string>& arguments)
{
    // Runs a button's command and answers true for each name it knows, even when nothing could be
    // done, for instance without a target. False means the name is not one of these. Names are
    // compared with case.
    if (first == "ShowDefaultRelations" || first == "DoneWithCovenantStatement")
        showDefaultSubMenu();
    else if (first == "ShowTradeResponse")
    {
        // Saved before the switch, because setSubMenu is about to change the page;
        // DoneWithTradeResponse reads it to find the way back.
        previousSubMenu = currentSubMenu;
        setSubMenu(RelationsTradeResponse);
    }
    else if (first == "DoneWithTradeResponse")
    {
        // Only the two trading pages are returned to, and only if their menu exists. A response
        // opened from the trade page leads back to it, while one opened from the statement page
        // ends in showDefaultSubMenu.
        if (getSubMenuMenu(RelationsTrade) && previousSubMenu == RelationsTrade)
            setSubMenu(RelationsTrade);
        else if (getSubMenuMenu(RelationsTradeItems) && previousSubMenu == RelationsTradeItems)
            setSubMenu(RelationsTradeItems);
        else
            showDefaultSubMenu();
    }
    else if (first == "StartRaid")
        startRaid();
    else if (first == "TalkToCovenant")
    {
        if (EntityBase* target = g_clientSystem ? g_clientSystem->getTargetEntity(true) : nullptr)
            talkToCovenant(target->getCovenantIndex());
    }
    else if (first == "TalkToCovenantSortedPower")
    {
        // The argument is a position in the client's list, which getListedCovenant turns into a
        // covenant index; any other number of arguments is ignored.
        if (arguments.size() == 1 && g_gameClient)
            talkToCovenant(g_gameClient->getListedCovenant(std::atoi(arguments[0].c_str())));
    }
    else if (first == "UpdateDiplomacyCovenant")
        selectCovenant(g_gameClient ? g_gameClient->selectedCovenant : -1);
    else
        return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Tooltips and music

bool UIRelationsMenu::getHighlightText(int32_t x, int32_t y, std::string& text, std::string& secondText,
                                       Vector2& zonePosition, Vector2& zoneSize, float& backgroundAlpha,
                                       float& maxWidth)
{
    // Looks for the tooltip from the most specific source to the most general: crest or portrait,
    // then the page, then this menu. Each path returns true, so the result does not tell whether a
    // text was found.
    if (!isActive())
        return true;
    UIMenu* current = currentMenu();
    if (current && isCovenantView(currentSubMenu))
    {
        // The first hit wins, so the crest goes before the portrait where they overlap.
        UIWidget* chosen = nullptr;
        for (UIWidget* widget : {pictureWidget.get(), portraitWidget.get()})
            if (!chosen && widget->isShown(false) && widget->containsPoint(x, y))
                chosen = widget;
        if (chosen)
        {
            // Zone, opacity and width are copied only along with a text. Even without one the
            // search ends here, so nothing behind the picture answers in its place.
            if (chosen->getHighlightText(x, y, text, secondText))
            {
                zonePosition = chosen->getScreenPosition(false);
                zoneSize = chosen->getScaledSize();
                backgroundAlpha = chosen->highlightBackgroundAlpha;
                maxWidth = chosen->highlightTextMaxWidth;
            }
            return true;
        }
    }
    // On the main page, only nodes of covenants known to the player's covenant are asked, and the
    // first answer ends the search. Both limits matter: there may be fewer covenants than nodes,
    // or more.
    if (currentSubMenu == RelationsMain)
    {
        const CovenantBase* own = g_clientSystem ? g_clientSystem->getPlayerCovenant() : nullptr;
        for (int32_t i = 0; i < NodeCount && i < covenantCount; ++i)
        {
            if (!covenantAt(i) || !own || !own->knowsCovenant(i))
                continue;
            if (nodes[static_cast<size_t>(i)].menu->getHighlightText(x, y, text, secondText, zonePosition, zoneSize,
                                                                     backgroundAlpha, maxWidth))
                return true;
        }
        return true;
    }
    if (current &&
        current->getHighlightText(x, y, text, secondText, zonePosition, zoneSize, backgroundAlpha, maxWidth))
        return true;
    // Last resort, reached when the current page gave no answer; its result is dropped because
    // this method answers true regardless.
    UIMenu::getHighlightText(x, y, text, secondText, zonePosition, zoneSize, backgroundAlpha, maxWidth);
    return true;
}

std::string UIRelationsMenu::getMusic() const
{
    // The main page and the charts concern no single covenant, so they name no music even while
    // one is selected.
    if (!currentMenu() || currentSubMenu == RelationsMain || currentSubMenu == RelationsPowerCompare ||
        currentSubMenu == RelationsInfluenceCompare)
        return std::string();
    const CovenantBase* covenant = covenantAt(selectedCovenant);
    if (!covenant || !g_database)
        return std::string();
    // This is the name of a database entry, not the music itself; the entry's "Music" value is
    // what gets returned. An empty name or a missing entry gives an empty string.
    const std::string musicName = covenant->getMusic();
    if (musicName.empty())
        return std::string();
    const DatabaseEntry* entry = g_database->findEntry(musicName, "", DatabaseEntryType::Music);
    return entry ? entry->getString("Music") : std::string();
}
