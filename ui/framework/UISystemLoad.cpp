// Menu files: the menu-type and widget-keyword factories, the load in descending name order, the
// merging of one file into another menu, the reload in place, and the binding of the help menus.
#include "ui/framework/UISystem.h"

#include "client/objects/PlayerClient.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "net/ClientSystem.h"
#include "tools/EditorServices.h"
#include "ui/framework/UIBagMenu.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UIWidget.h"
#include "ui/widgets/MapServices.h"
#include "ui/widgets/UIWidgetClasses.h"

#include <algorithm>

namespace
{
struct MenuTypeRow
{
    const char* type;
    std::unique_ptr<UIMenu> (*make)();
};

template <class Menu>
std::unique_ptr<UIMenu> makeMenu()
{
    return std::make_unique<Menu>();
}

const MenuTypeRow menuTypes[] = {
    {"Menu", &makeMenu<UIMenu>},
    {"RelationsMenu", &makeMenu<UIRelationsMenu>},
    {"BagMenu", &makeMenu<UIBagMenu>},
};

struct WidgetKeywordRow
{
    const char* keyword;
    std::unique_ptr<UIWidget> (*make)();
};

template <class Widget>
std::unique_ptr<UIWidget> makeWidget()
{
    return std::make_unique<Widget>();
}

const WidgetKeywordRow widgetKeywords[] = {
    {"Widget", &makeWidget<UIWidget>},
    {"UseSlot", &makeWidget<UIUseSlot>},
    {"ItemSlot", &makeWidget<UIItemSlot>},
    {"Help", &makeWidget<UIHelp>},
    {"StatBar", &makeWidget<UIStatBar>},
    {"StatusEffectIcons", &makeWidget<UIStatusEffectIcons>},
    {"StatWidget", &makeWidget<UIStatWidget>},
    {"StatValue", &makeWidget<UIStatValue>},
    {"TextInput", &makeWidget<UITextInput>},
    {"List", &makeWidget<UIList>},
    {"ListButton", &makeWidget<UIListButton>},
    {"SkillSlot", &makeWidget<UISkillSlot>},
    {"SkillSlotRecruit", &makeWidget<UISkillSlotRecruit>},
    {"SkillSlotIncrease", &makeWidget<UISkillSlotIncrease>},
    {"SkillSlotDecrease", &makeWidget<UISkillSlotDecrease>},
    {"DropDownMenu", &makeWidget<UIDropDownMenu>},
    {"DropDownBox", &makeWidget<UIDropDownBox>},
    {"TextureList", &makeWidget<UITextureList>},
    {"FilePicker", &makeWidget<UIFilePicker>},
    {"ScrollBar", &makeWidget<UIScrollBar>},
    {"Text", &makeWidget<UIText>},
    {"CheckBox", &makeWidget<UICheckBox>},
    {"Slider", &makeWidget<UISlider>},
    {"VirtualKeyInput", &makeWidget<UIVirtualKeyInput>},
    {"ModelWidget", &makeWidget<UIModelWidget>},
    {"Button", &makeWidget<UIButton>},
    {"Outline", &makeWidget<UIOutline>},
    {"Arrow", &makeWidget<UIArrow>},
};

// The menu type of a file's text: the token after a first token "MenuType", else "Menu".
std::string menuTypeOf(Tokenizer tokenizer)
{
    std::string first;
    if (tokenizer.nextToken(first, true) && equalsNoCase(first, "MenuType"))
        return tokenizer.readString(true);
    return "Menu";
}
}

std::unique_ptr<UIMenu> UISystem::createMenu(const std::string& type)
{
    for (const MenuTypeRow& row : menuTypes)
        if (equalsNoCase(type, row.type))
            return row.make();
    return nullptr;
}

std::unique_ptr<UIWidget> UISystem::createWidget(const std::string& keyword)
{
    for (const WidgetKeywordRow& row : widgetKeywords)
        if (equalsNoCase(keyword, row.keyword))
            return row.make();
    return nullptr;
}

namespace
{
// The menu files (names within UI/) in their loading order: ascending without regard to case
// (compareNoCase orders its second argument against its first), then turned round, so that later
// names load first.
std::vector<std::string> menuFileNames()
{
    std::vector<std::string> names;
    if (g_fileSystem)
        g_fileSystem->listFiles("UI", "mnu", names, DirAssets, false, false, false, false);
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return compareNoCase(b, a) < 0; });
    std::reverse(names.begin(), names.end());
    return names;
}
}

void UISystem::loadMenus(bool reload)
{
    // A menu's show commands could reach this again while its own file is read.
    if (loading)
    {
        logPrint(LogDeveloper, "Menus are already loading\n");
        return;
    }
    UIDispatchScope scope(*this);
    loading = true;
    std::vector<std::string> stackNames;
    if (reload)
    {
        bagMenus.clear();
        while (!menuStack.empty())
        {
            const UIMenu* top = menuStack.back().getAs<UIMenu>();
            stackNames.push_back(top ? top->name : std::string());
            popTopMenu();
        }
    }

    // Bytes read ahead serve the first load only; a reload reads the files as they are now.
    std::map<std::string, std::string> readAhead = std::move(menusReadAhead);
    menusReadAhead.clear();
    if (reload)
        readAhead.clear();
    for (const std::string& fileName : menuFileNames())
    {
        auto ahead = readAhead.find(fileName);
        if (ahead != readAhead.end())
            loadMenuText("UI/" + fileName, ahead->second, reload);
        else
            loadMenuFile(fileName, reload);
    }

    bindHelpMenus();
    loadHelpTopics();
    // The sector map keeps its menu and scroll bars; the local player's use hints showed the old
    // menus' slots. Then the stack is rebuilt, bottom first, with the new menus.
    if (g_worldMapServices)
        g_worldMapServices->findWidgets();
    // The model editor keeps its menu and the widgets it drives.
    if (g_modelEditorServices)
        g_modelEditorServices->bindWidgets();
    if (g_clientSystem && g_clientSystem->localPlayer)
        g_clientSystem->localPlayer->clearUseHints();
    for (auto name = stackNames.rbegin(); name != stackNames.rend(); ++name)
        pushMenu(findMenu(*name));
    loading = false;
}

void UISystem::readMenusAhead()
{
    menusReadAhead.clear();
    if (!g_fileSystem)
        return;
    // Only what loadMenuFile would parse: a file that cannot be read is left to it, and its report.
    for (const std::string& fileName : menuFileNames())
    {
        std::string bytes;
        if (g_fileSystem->readWholeFile("UI/" + fileName, DirAssets, bytes) && !bytes.empty())
            menusReadAhead.emplace(fileName, std::move(bytes));
    }
}

void UISystem::loadMenuFile(const std::string& fileName, bool reload)
{
    const std::string path = "UI/" + fileName;
    UIMenu* old = reload ? findMenuByFile(path) : nullptr;
    if (old && !old->allowedToReload)
        return;
    std::string bytes;
    if (!g_fileSystem || !g_fileSystem->readWholeFile(path, DirAssets, bytes) || bytes.empty())
    {
        logPrint(LogDeveloper, "Couldn't load menu %s\n", path.c_str());
        return;
    }
    loadMenuText(path, bytes, reload);
}

void UISystem::loadMenuText(const std::string& path, const std::string& bytes, bool reload)
{
    UIMenu* old = reload ? findMenuByFile(path) : nullptr;
    if (old && !old->allowedToReload)
        return;
    Tokenizer tokenizer = Tokenizer::overFile(bytes.data(), bytes.size());
    const std::string type = menuTypeOf(tokenizer);
    std::unique_ptr<UIMenu> made = createMenu(type);
    if (!made)
    {
        logPrint(LogDeveloper, "Unknown menu type %s\n", type.c_str());
        return;
    }
    if (old)
    {
        const bool wasActive = old->isActive();
        if (wasActive != made->shown)
        {
            if (wasActive)
                made->show();
            else
                made->hide();
            made->shown = wasActive;
            refreshHoveredWidget();
        }
        retireMenu(old);
    }
    UIMenu* menu = addMenu(std::move(made));
    menu->filePath = path;
    menu->parseBody(tokenizer);
    menu->collectSubMenuTabs();
    if (menu->mergeWith.empty())
        return;
    if (UIMenu* target = findMenu(menu->mergeWith); target && target != menu)
    {
        // What this file merged before goes first, so that a reload does not add it twice.
        retireWidgets(target->takeWidgetsMergedFrom(path));
        Tokenizer again = Tokenizer::overFile(bytes.data(), bytes.size());
        target->parseBody(again, path);
    }
    retireMenu(menu);
}

void UISystem::bindHelpMenus()
{
    helpBottomMenu = findMenu("HelpBottom");
    helpTopMenu = findMenu("HelpTop");
    const auto* bottom = helpBottomMenu.getAs<UIMenu>();
    const auto* top = helpTopMenu.getAs<UIMenu>();
    helpBottomWidget = bottom ? dynamic_cast<UIHelp*>(bottom->findWidget("Help")) : nullptr;
    helpTopWidget = top ? dynamic_cast<UIHelp*>(top->findWidget("Help")) : nullptr;
}
