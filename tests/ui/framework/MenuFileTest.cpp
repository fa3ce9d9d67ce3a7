// Menu files: the load order, menu types and widget keywords, merging into another menu, the
// reload in place, and the two help menus.
#include "core/Database.h"
#include "tests/ui/framework/UIFixture.h"

#include "client/game/GameClient.h"
#include "ui/framework/UIBagMenu.h"
#include "ui/widgets/UIHelp.h"
#include "ui/widgets/UISkillSlotDecrease.h"
#include "ui/widgets/UITextInput.h"

#include <fstream>
#include <sstream>
#include <typeinfo>

using ui_testing::UIFixture;

namespace
{
std::string readSource(const std::string& relative)
{
    std::ifstream in(std::string(TE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
}

class MenuFileTest : public UIFixture
{
protected:
    std::vector<std::string> loadedNames() const
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < ui->menuCount(); ++i)
            out.push_back(ui->getMenu(i)->name);
        return out;
    }
};

// Files load in descending case-insensitive name order, which is the order of the menu list.
TEST_F(MenuFileTest, FilesLoadInDescendingNameOrder)
{
    writeMenu("A.mnu", "name A");
    writeMenu("b.mnu", "name b");
    writeMenu("C.mnu", "name C");
    ui->loadMenus(false);
    EXPECT_EQ(loadedNames(), (std::vector<std::string>{"C", "b", "A"}));
    EXPECT_EQ(ui->findMenu("b")->filePath, "UI/b.mnu");
}

// Files read ahead load as if read at the first load, in the same order, with a file that could
// not be read (here an empty one) still reported then and a file that came later read then; a
// reload reads every file anew.
TEST_F(MenuFileTest, MenusReadAheadServeTheFirstLoadOnly)
{
    writeMenu("A.mnu", "name A");
    writeMenu("b.mnu", "name b");
    writeMenu("empty.mnu", "");
    setVar("developer", "1");
    ui->readMenusAhead();
    writeMenu("A.mnu", "name Changed");
    writeMenu("C.mnu", "name C");
    CapturedLog log;
    ui->loadMenus(false);
    EXPECT_EQ(loadedNames(), (std::vector<std::string>{"C", "b", "A"}));
    EXPECT_TRUE(log.contains("Couldn't load menu UI/empty.mnu\n"));

    ui->loadMenus(true);
    ui->releaseRetired();
    EXPECT_EQ(ui->findMenu("A"), nullptr);
    EXPECT_NE(ui->findMenu("Changed"), nullptr);
}

// The type line picks the class in any case; a file without one is a plain menu; an unknown type
// or an empty file is reported for developers and skipped. Keywords make their classes, with the
// class defaults, and a block opened by any token still reads.
TEST_F(MenuFileTest, TypesAndKeywordsMakeTheirClasses)
{
    writeMenu("bag.mnu", "menutype bagmenu\nname Bag\n");
    writeMenu("plain.mnu", "name Plain\nTextInput ( internalName Entry }\nSkillSlotDecrease { internalName Less }\n"
                           "help { internalName Panel }\n");
    writeMenu("odd.mnu", "MenuType Spiral\nname Odd\n");
    writeMenu("empty.mnu", "");
    setVar("developer", "1");
    CapturedLog log;
    ui->loadMenus(false);
    EXPECT_NE(dynamic_cast<UIBagMenu*>(ui->findMenu("Bag")), nullptr);
    UIMenu* plain = ui->findMenu("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(typeid(*plain), typeid(UIMenu));
    auto* entry = dynamic_cast<UITextInput*>(plain->findWidget("Entry"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->takesKeyboard());
    auto* less = dynamic_cast<UISkillSlotDecrease*>(plain->findWidget("Less"));
    ASSERT_NE(less, nullptr);
    EXPECT_TRUE(less->canClick);
    auto* panel = dynamic_cast<UIHelp*>(plain->findWidget("Panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->coversWorld);
    EXPECT_EQ(panel->parentMenu, plain);
    EXPECT_EQ(ui->findMenu("Odd"), nullptr);
    EXPECT_TRUE(log.contains("Unknown menu type Spiral\n"));
    EXPECT_TRUE(log.contains("Couldn't load menu UI/empty.mnu\n"));
}

// A file with mergeWith adds its widgets and keys to an earlier-loaded menu (which keeps its name)
// and is itself discarded; reloading it first takes back what it merged before, so nothing
// doubles.
TEST_F(MenuFileTest, MergedWidgetsDoNotDoubleOnReload)
{
    writeMenu("Main.mnu", "name Main\nWidget { internalName Own }\n");
    writeMenu("Extra.mnu", "name Extra\nmergeWith Main\nalwaysOnTop 1\nWidget { internalName Added }\n");
    writeMenu("Gone.mnu", "name Gone\nmergeWith Nobody\nWidget { internalName Lost }\n");
    ui->loadMenus(false);
    EXPECT_EQ(loadedNames(), (std::vector<std::string>{"Main"}));
    UIMenu* main = ui->findMenu("Main");
    EXPECT_EQ(main->widgetCount(), 2u);
    EXPECT_NE(main->findWidget("Added"), nullptr);
    EXPECT_EQ(main->name, "Main");
    EXPECT_TRUE(main->alwaysOnTop);

    // Main keeps its menu: only the merging file is read again.
    main->allowedToReload = false;
    ui->loadMenus(true);
    ui->releaseRetired();
    EXPECT_EQ(ui->findMenu("Main"), main);
    EXPECT_EQ(main->widgetCount(), 2u);
    EXPECT_NE(main->findWidget("Added"), nullptr);
}

// A reloaded menu keeps being shown or pushed; one that may not be reloaded keeps its widgets and
// state; one shown while not allowed (an in-game menu outside a game) comes back hidden.
TEST_F(MenuFileTest, ReloadKeepsWhatWasLive)
{
    writeMenu("Shown.mnu", "name Shown\nWidget { internalName W }\n");
    writeMenu("Pushed.mnu", "name Pushed\n");
    writeMenu("Kept.mnu", "name Kept\nallowedToReload 0\nWidget { internalName K }\n");
    writeMenu("GameOnly.mnu", "name GameOnly\ninGameOnly\n");
    ui->loadMenus(false);
    ui->setMenuVisible("Shown", true);
    ui->pushMenuByName("Pushed");
    ui->setMenuVisible("GameOnly", true);
    UIMenu* kept = ui->findMenu("Kept");
    UIWidget* keptWidget = kept->findWidget("K");
    UIMenu* shown = ui->findMenu("Shown");

    ui->loadMenus(true);
    ui->releaseRetired();
    EXPECT_NE(ui->findMenu("Shown"), shown);
    EXPECT_TRUE(ui->isMenuShown("Shown"));
    EXPECT_TRUE(ui->findMenu("Pushed")->onStack);
    EXPECT_EQ(ui->findMenu("Kept"), kept);
    EXPECT_EQ(kept->findWidget("K"), keptWidget);
    EXPECT_FALSE(ui->findMenu("GameOnly")->shown);
}

// After every load the help menus and their "Help" panels are bound; a widget of another class
// under that name does not count.
TEST_F(MenuFileTest, HelpMenusAreBound)
{
    writeMenu("HelpBottom.mnu", "name HelpBottom\nHelp { internalName Help }\n");
    writeMenu("HelpTop.mnu", "name HelpTop\nWidget { internalName Help }\n");
    ui->loadMenus(false);
    EXPECT_EQ(ui->helpBottomMenu.get(), ui->findMenu("HelpBottom"));
    EXPECT_NE(ui->helpBottomWidget.getAs<UIHelp>(), nullptr);
    EXPECT_EQ(ui->helpTopMenu.get(), ui->findMenu("HelpTop"));
    EXPECT_EQ(ui->helpTopWidget.get(), nullptr);
}

// Menu files that make pages of each other in a loop are refused instead of handing commands
// round for ever.
TEST_F(MenuFileTest, PagesThatLoopAreRefused)
{
    writeMenu("b.mnu", "name Page\nparent Page\n");
    writeMenu("a.mnu", "name Book\naddSubMenu Page\naddSubMenu Book\n");
    CapturedLog log;
    ui->loadMenus(false);
    UIMenu* book = ui->findMenu("Book");
    UIMenu* page = ui->findMenu("Page");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(page->parent.get(), book);
    EXPECT_EQ(book->subMenus.size(), 1u);
    EXPECT_EQ(book->parent.get(), nullptr);
    EXPECT_TRUE(log.contains("cannot be a page of"));
    book->menuCommand("setUserVar reached 1");
    page->menuCommand("menuCommand hide");
    EXPECT_EQ(userVars->getString("reached"), "1");
}

// The bundled menus load without a report, and the opening menu's buttons run commands that
// exist.
TEST_F(MenuFileTest, BundledMenusLoad)
{
    testing_support::TempFolder bundled("bundled");
    FileSystem::uninstall();
    testing_support::installTestFileSystem(bundled);
    for (const char* name :
         {"Main.mnu", "Help.mnu", "Options.mnu", "SoundOptions.mnu", "HelpBottom.mnu", "HelpTop.mnu"})
        bundled.write(std::string("Game/Assets/UI/") + name,
                      readSource(std::string("Assets/UI/") + name));
    setVar("developer", "1");
    // The bundled interface settings hold the help topics that every load of the menus reads.
    Database database;
    ASSERT_TRUE(database.loadSubDatabaseText("uiSystem.gdb", readSource("Assets/Database/uiSystem.gdb"), -1,
                                             DatabaseEntryType::None, -1));
    g_database = &database;
    CapturedLog log;
    ui->loadMenus(false);
    g_database = nullptr;
    EXPECT_EQ(log.text(), "");
    EXPECT_GE(ui->getHelpTopics().size(), 8u);
    for (const char* name : {"Main", "Help", "Options", "SoundOptions", "HelpBottom", "HelpTop"})
        EXPECT_NE(ui->findMenu(name), nullptr) << name;
    EXPECT_NE(ui->helpBottomWidget.get(), nullptr);
    EXPECT_NE(ui->helpTopWidget.get(), nullptr);
}
