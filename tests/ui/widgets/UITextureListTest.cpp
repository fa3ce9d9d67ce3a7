// The texture and model list: the names a folder lists (sources, their caches and the folder's
// shaders, in byte order), the rows under a point, clicks and hovering into the variables, and
// the rebuild when the folder variable changes.
#include "tests/ui/framework/UIFixture.h"

#include "ui/widgets/UIScrollBar.h"
#include "ui/widgets/UITextureList.h"

using namespace ui_testing;

namespace
{
class UITextureListTest : public UIFixture
{
protected:
    UITextureListTest()
    {
        root.write("Game/Assets/Textures/Lists/rock.tga", "");
        root.write("Game/Assets/Textures/Lists/rock.ctx", "");
        root.write("Game/Assets/Textures/Lists/Sand.tga", "");
        root.write("Game/Assets/Textures/Lists/notes.txt", "");
        root.write("Game/Assets/Textures/Other/ice.tga", "");
        root.write("Game/Assets/Shaders/lists.sdr",
                   "Textures/Lists/glow\n{\n\t{\n\t\ttexture Textures/Lists/rock.tga\n\t}\n}\n"
                   "Textures\\Lists\\Deep\\pulse\n{\n\t{\n\t\ttexture Textures/Lists/rock.tga\n\t}\n}\n");
        shaders->reloadDefinitions();
        for (int i = 0; i < 40; ++i)
            root.write("Game/Assets/Textures/Many/tile" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".tga", "");
    }

    // A shown list at (100, 50), 64 wide and 150 high, with elements 32 x 32 (rows 36 apart), over
    // the folder the variable tl_folder names.
    UITextureList* makeList(const std::string& keys, const std::string& folder)
    {
        setVar("tl_folder", folder);
        UIMenu* menu = addMenu("name Lists\nTextureList\n{\nposition 100 50 size 64 150 elementSize 32 32\n"
                               "userVar tl_folder \"\"\n" + keys + "\n}\n");
        ui->setMenuVisible("Lists", true);
        return dynamic_cast<UITextureList*>(menu->getWidget(0));
    }
    std::vector<std::string> fileNames(const UITextureList& list)
    {
        std::vector<std::string> out;
        for (const UITextureList::Entry& entry : list.entries)
            out.push_back(entry.fileName);
        return out;
    }
};
}

// A source and its cache are one texture; a shader of the folder counts, one of a sub-folder
// (backslashes read as slashes) does not; a trailing slash of the folder text is dropped.
TEST_F(UITextureListTest, ListsTheFoldersTexturesAndShadersInByteOrder)
{
    UITextureList* list = makeList("", "/Lists/");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->folder, "Textures/Lists");
    EXPECT_EQ(fileNames(*list), (std::vector<std::string>{"Sand.tga", "glow.tga", "rock.tga"}));
    EXPECT_EQ(list->entries[0].handle.getName(), "Textures/Lists/Sand.sdr");
    EXPECT_EQ(UITextureList::listNames("Textures/Lists/Deep", false), (std::vector<std::string>{"pulse.tga"}));

    // The variable changed: the next update lists the other folder.
    setVar("tl_folder", "/Other");
    list->update(0.0f);
    EXPECT_EQ(fileNames(*list), (std::vector<std::string>{"ice.tga"}));
    setVar("tl_folder", "/Missing");
    list->update(0.0f);
    EXPECT_TRUE(list->entries.empty());
    EXPECT_EQ(list->lastRow(), -1);
    EXPECT_EQ(list->rowAt(60.0f), -1);
}

// Rows lie element height + 4 apart and only y picks one; the scroll position moves them.
TEST_F(UITextureListTest, RowsUnderThePointerFollowTheScrollPosition)
{
    UITextureList* list = makeList("", "/Many");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->entries.size(), 40u);
    EXPECT_EQ(list->visibleRows(), 4); // 150 / 36
    auto* bar = list->scrollBar.getAs<UIScrollBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->rowCount, 40);
    EXPECT_EQ(bar->visibleRows, 4);
    EXPECT_EQ(list->rowAt(49.0f), -1);
    EXPECT_EQ(list->rowAt(50.0f), 0);
    EXPECT_EQ(list->rowAt(130.0f), 2); // 80 below the top
    EXPECT_EQ(list->rowAt(50.0f + 36.0f * 4.0f), -1) << "beyond the last visible row";
    bar->scrollPosition = 30;
    EXPECT_EQ(list->rowAt(130.0f), 32);
    bar->scrollPosition = 37;
    EXPECT_EQ(list->lastRow(), 39);
    EXPECT_EQ(list->rowAt(50.0f + 36.0f * 3.0f), -1) << "past the last entry";

    list->elementHeight = 0.0f;
    EXPECT_EQ(list->visibleRows(), 0);
    EXPECT_EQ(list->rowAt(60.0f), -1);
}

// Left clicks write the texture variable, right clicks the alternative one (nothing when it is
// not bound); hovering writes the highlight variable, which keeps its value off the rows.
TEST_F(UITextureListTest, ClicksAndHoveringWriteTheirVariables)
{
    UITextureList* list = makeList("textureUserVar tl_pick highlightUserVar tl_hover", "/Lists");
    ASSERT_NE(list, nullptr);
    clickAt(110, 50 + 36 + 10);
    EXPECT_EQ(userVars->getString("tl_pick"), "Textures/Lists/glow.sdr");
    pointAt(110, 60);
    ui->handleButton(1, true, 110, 60);
    EXPECT_EQ(userVars->getString("tl_pick"), "Textures/Lists/glow.sdr") << "no alternative variable";

    list->textureVarAlt = UserVarRef(userVars->findOrCreate("tl_alt", "", true));
    ui->handleButton(1, true, 110, 60);
    ui->handleButton(1, false, 110, 60);
    EXPECT_EQ(userVars->getString("tl_alt"), "Textures/Lists/Sand.sdr");

    pointAt(110, 50 + 72 + 5);
    list->update(0.0f);
    EXPECT_EQ(userVars->getString("tl_hover"), "Textures/Lists/rock.sdr");
    pointAt(110, 50 + 36 * 3 + 5); // inside the widget, below the last entry
    list->update(0.0f);
    pointAt(300, 60);               // outside it
    list->update(0.0f);
    EXPECT_EQ(userVars->getString("tl_hover"), "Textures/Lists/rock.sdr");
}

TEST_F(UITextureListTest, MenuKeysAreRead)
{
    UITextureList* list = makeList("textureUserVarAlt tl_alt2 useModels 1 autoScaleModelSize 20", "");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->useModels);
    EXPECT_FLOAT_EQ(list->autoScaleModelSize, 20.0f);
    EXPECT_FLOAT_EQ(list->elementWidth, 32.0f);
    EXPECT_NE(userVars->find("tl_alt2"), nullptr) << "made with the empty text";
    EXPECT_EQ(list->folder, "Models");
    EXPECT_TRUE(list->canClick);
}
