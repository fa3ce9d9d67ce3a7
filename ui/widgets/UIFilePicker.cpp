// The file picker: its companions, the listing of the current folder (or of a list function),
// selecting and double clicking, the companions' commands and the drawing of the rows.
#include "ui/widgets/UIFilePicker.h"

#include "client/game/GameClient.h"
#include "core/ColorSystem.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/StringUtil.h"
#include "core/TimerSystem.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIScrollBar.h"
#include "ui/widgets/UITextInput.h"

#include <algorithm>

namespace
{
// Palette colours of the rows.
constexpr int32_t colorWhite = 0;
constexpr int32_t colorRed = 1;
constexpr int32_t colorGreen = 2;
constexpr int32_t colorYellow = 5;

Vector3 paletteVector(int32_t index)
{
    const Color colour = ColorSystem::getColor(index);
    return {colour.r, colour.g, colour.b};
}

// Without a timer system the time is a zero span, the same value that marks "no earlier click".
TimeSpan now()
{
    return g_timerSystem ? g_timerSystem->runningTime() : TimeSpan();
}

bool systemReady()
{
    return g_userVarSystem && g_userVarSystem->isSetUp();
}

// A typed name that could reach outside the base folder.
bool leavesBaseFolder(const std::string& name)
{
    // Two dots are refused anywhere, so a name like "a..b.txt" is turned down as well; a slash is
    // refused only at the start, so "sub/a.txt" passes this test.
    return name.find("..") != std::string::npos || (!name.empty() && name[0] == '/') ||
           name.find('\\') != std::string::npos;
}
}

UIFilePicker::UIFilePicker()
{
    canClick = true;
    // The companion buttons address their commands to this name, so it has to be settled before
    // finishSetup builds those commands.
    internalName = "FilePicker";
    if (g_graphicsSystem)
        if (const ResourceHandle* black = g_graphicsSystem->getCommonTexture(CommonUIBlack))
            backgroundTexture = *black;
}

UIFilePicker::~UIFilePicker() = default;

bool UIFilePicker::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "baseDirectory"))
        baseDirectory = tokenizer.readString(false);
    else if (equalsNoCase(key, "addExtension"))
        extensions.push_back(tokenizer.readString(false));
    else if (equalsNoCase(key, "pickingFile"))
        pickingFile = tokenizer.getBool();
    else if (equalsNoCase(key, "successCommand"))
        successCommand = tokenizer.readString(false);
    else if (equalsNoCase(key, "tempUserVar"))
    {
        const std::string variable = tokenizer.readString(false);
        // The variable is created if it does not exist yet. Without a variable system the
        // reference is empty, which is why later uses test get() first.
        tempUserVar = UserVarRef(g_userVarSystem ? g_userVarSystem->findOrCreate(variable, "", true) : nullptr);
    }
    else if (equalsNoCase(key, "textBox"))
        textBox = tokenizer.getBool();
    else if (equalsNoCase(key, "infoProc"))
        infoProc = tokenizer.readString(false);
    else if (equalsNoCase(key, "useIdentifier"))
        useIdentifier = true;
    else
        return UIWidget::parseParm(key, tokenizer);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Companions

UIWidget* UIFilePicker::addCompanionButton(float x, float y, const std::string& caption, const std::string& word)
{
    auto made = std::make_unique<UIWidget>();
    // Kept because the unique pointer is moved into the menu below; from then on the menu owns the
    // button and this pointer only refers to it.
    UIWidget* button = made.get();
    button->position = {x, y};
    button->size = {50.0f, RowHeight};
    button->setText(caption);
    // With a menu named "load" and the word "ok" the line is "widgetCommand load::FilePicker ok";
    // the word is what widgetCommand acts on.
    button->commands.push_back("widgetCommand " + parentMenu->name + "::" + internalName + " " + word);
    button->canClick = true;
    button->drawOrder = drawOrder + 1.0f;
    button->hoverColor = ColorSystem::getColor(colorGreen);
    button->hasHoverColor = true;
    if (g_gameSettings)
        button->setClickSound(g_gameSettings->getSettingText("SoundNameUISelect"));
    button->mergedFrom = mergedFrom;
    button->parentMenu = parentMenu;
    parentMenu->addWidget(std::move(made));
    // Called last, when the button has its menu and all its settings.
    button->finishSetup();
    return button;
}

void UIFilePicker::finishSetup()
{
    if (!parentMenu)
        return;
    const Vector2 extent = getScaledSize();
    const float x0 = position.x + 10.0f;
    // The buttons stand in the bottom row of the picker. With a text box, y0 moves up one row for
    // the label and the field and is then moved back for the buttons.
    float y0 = position.y + extent.y - RowHeight;
    if (textBox)
    {
        y0 -= RowHeight;
        auto label = std::make_unique<UIWidget>();
        label->position = {x0, y0};
        label->size = {50.0f, RowHeight};
        label->setText("$$FileName$$:");
        label->drawOrder = drawOrder + 1.0f;
        label->mergedFrom = mergedFrom;
        label->parentMenu = parentMenu;
        parentMenu->addWidget(std::move(label));

        auto input = std::make_unique<UITextInput>();
        UITextInput* field = input.get();
        field->position = {x0 + 70.0f, y0};
        field->size = {50.0f, 20.0f};
        field->drawOrder = drawOrder + 1.0f;
        // The field edits the same variable that click writes and typedName reads; that shared
        // variable is the link between the rows and the typed name.
        if (tempUserVar.get() && systemReady())
            field->bindUserVar(tempUserVar.getName(), "");
        field->mergedFrom = mergedFrom;
        field->parentMenu = parentMenu;
        parentMenu->addWidget(std::move(input));
        textInput = field;
        y0 += RowHeight;
    }
    // A list function has no folders to climb out of, so there is no Back button. The other two
    // keep their places, 70 units apart.
    if (infoProc.empty())
        backWidget = addCompanionButton(x0, y0, "$$Back$$", "back");
    cancelWidget = addCompanionButton(x0 + 70.0f, y0, "$$Cancel$$", "cancel");
    okWidget = addCompanionButton(x0 + 140.0f, y0, "$$Ok$$", "ok");

    // The callback holds extent, a local, by reference, so it can be used only while finishSetup
    // is running.
    scrollBar = UIScrollBar::addFor(*this, [&](UIScrollBar& bar) {
        bar.position = {position.x + extent.x - UIScrollBar::Thickness, position.y};
        bar.size = {UIScrollBar::Thickness, extent.y};
    });
}

// ---------------------------------------------------------------------------------------------
// Browsing

void UIFilePicker::fillEntries()
{
    entries.clear();
    if (!infoProc.empty())
    {
        std::vector<InfoRow> rows;
        if (g_commandSystem)
            g_commandSystem->fillList(rows, infoProc);
        // Rows of a list function count as files, with the text as the shown name and the value as
        // the identifier that useIdentifier puts into the path.
        for (const InfoRow& row : rows)
            entries.push_back({row.text, row.value, false});
    }
    else if (g_fileSystem)
    {
        const std::string path = baseDirectory + currentSubdirectory;
        std::vector<std::string> folders;
        g_fileSystem->listDirectories(path, folders, DirAssets, false);
        // A trailing slash is cut off, because enterFolder and chosenPath put in the separators
        // themselves.
        for (std::string& folder : folders)
            if (!folder.empty() && folder.back() == '/')
                folder.pop_back();
        std::sort(folders.begin(), folders.end());
        // Folders are sorted and added on their own before the files, so they always stand at the
        // top of the list.
        for (const std::string& folder : folders)
            if (!folder.empty())
                entries.push_back({folder, folder, true});

        std::vector<std::string> files;
        // The files of all the extensions are gathered first and sorted together, so they are not
        // grouped by extension. Without any extension no files are listed.
        for (const std::string& extension : extensions)
            g_fileSystem->listFiles(path, extension, files, DirAssets, false, false, false, false);
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
            entries.push_back({file, file, false});
    }
    // Each refill can change the number of rows, and the bar needs it to scroll over the right
    // range.
    if (auto* bar = scrollBar.getAs<UIScrollBar>())
        bar->setRange(static_cast<int32_t>(entries.size()), visibleRows());
}

void UIFilePicker::onShow(bool firstShow)
{
    UIWidget::onShow(firstShow);
    // Listing again on each show picks up new files, and also the return to the base folder that
    // reset leaves for the next show.
    fillEntries();
}

void UIFilePicker::setOkCaption(const std::string& caption)
{
    if (auto* ok = okWidget.getAs<UIWidget>())
        ok->setText(caption);
}

void UIFilePicker::enterFolder(const std::string& folder)
{
    // Each level begins with a slash: entering "a" from the base folder gives "/a", and then "b"
    // gives "/a/b".
    if (currentSubdirectory.empty() || currentSubdirectory.back() != '/')
        currentSubdirectory += "/";
    // The callers pass a name that lives inside entries, so folder must be used before fillEntries
    // clears that vector; after that the reference is dead.
    currentSubdirectory += folder;
    fillEntries();
    // The index belonged to the old listing and would point at an unrelated row in the new one.
    selectedEntry = -1;
    lastClickTime = TimeSpan();
    setOkCaption("Ok");
}

void UIFilePicker::goUp()
{
    size_t slash = currentSubdirectory.rfind('/');
    // A slash at the end is dropped first, or cutting at the last slash would remove just that
    // slash and stay in the same folder.
    if (slash != std::string::npos && slash + 1 == currentSubdirectory.size())
    {
        currentSubdirectory.pop_back();
        slash = currentSubdirectory.rfind('/');
    }
    // "/a/b" becomes "/a", and "/a" becomes the empty text of the base folder. In the base folder
    // there is no slash, so Back does nothing but list it again.
    if (slash != std::string::npos)
        currentSubdirectory.erase(slash);
    fillEntries();
    selectedEntry = -1;
    lastClickTime = TimeSpan();
}

void UIFilePicker::reset()
{
    selectedEntry = -1;
    lastClickTime = TimeSpan();
    // The entries are not refilled here, since both callers hide the menu next and onShow lists
    // the base folder.
    currentSubdirectory.clear();
}

int32_t UIFilePicker::visibleRows() const
{
    // The cast drops a partly visible last row, which is then neither drawn nor clickable.
    return static_cast<int32_t>((getScaledSize().y - topOffset() - PathLineOffset) / RowHeight);
}

int32_t UIFilePicker::firstVisibleRow() const
{
    const auto* bar = scrollBar.getAs<UIScrollBar>();
    return bar ? bar->scrollPosition : 0;
}

int32_t UIFilePicker::entryAt(int32_t y) const
{
    const float top = getScreenPosition(false).y + topOffset();
    const auto pointY = static_cast<float>(y);
    // Tested before the division, because the cast rounds toward zero: a point slightly above the
    // first row would give -0.4 and count as row 0.
    if (pointY < top)
        return -1;
    auto row = static_cast<int32_t>((pointY - top) / RowHeight);
    if (row >= visibleRows() || entries.empty())
        return -1;
    // Changes from a row on the screen to an index into entries: the third visible row, 2, with
    // the bar at 5 is entry 7.
    row += firstVisibleRow();
    return row < static_cast<int32_t>(entries.size()) ? row : -1;
}

std::string UIFilePicker::typedName() const
{
    return tempUserVar.get() && tempUserVar.isReady(false) ? tempUserVar.getString() : std::string();
}

std::string UIFilePicker::chosenPath() const
{
    // A selected folder does not count, so without a text box chosenPath is empty for it.
    const bool fileSelected = selectedEntry >= 0 && selectedEntry < static_cast<int32_t>(entries.size()) &&
                              !entries[static_cast<size_t>(selectedEntry)].isDirectory;
    if (!textBox && !fileSelected)
        return std::string();
    // In the folder "/a" the file "x.txt" gives "/a/x.txt", and in the base folder plain "x.txt".
    // The base directory itself is not part of the result.
    std::string path = currentSubdirectory;
    if (!currentSubdirectory.empty())
        path += "/";
    // With a text box the typed name decides, even when a row is selected.
    if (textBox)
        path += typedName();
    else
    {
        const PickerEntry& entry = entries[static_cast<size_t>(selectedEntry)];
        path += useIdentifier ? entry.identifier : entry.name;
    }
    return path;
}

bool UIFilePicker::isAcceptable() const
{
    if (textBox)
    {
        // A typed name stays inside the base folder: the success command gets no way out of it.
        const std::string name = typedName();
        const size_t slash = name.rfind('/');
        // The extension starts at the first dot after the last slash: "sub/map.v2.txt" has the
        // extension "v2.txt", which must be listed in just that form, in any case.
        const size_t dot = name.find('.', slash == std::string::npos ? 0 : slash);
        if (!name.empty() && !leavesBaseFolder(name) && dot != std::string::npos)
        {
            const std::string extension = name.substr(dot + 1);
            for (const std::string& listed : extensions)
                if (equalsNoCase(extension, listed))
                    return true;
        }
    }
    // Without a text box this is the whole test: a file row, not a folder, has to be selected.
    return selectedEntry >= 0 && selectedEntry < static_cast<int32_t>(entries.size()) &&
           !entries[static_cast<size_t>(selectedEntry)].isDirectory;
}

void UIFilePicker::finishChoice()
{
    // Written before the success command, which may read the variable. When folders are picked,
    // the value is the folder now open and not a selected row.
    if (userVar.get() && systemReady())
        writeUserVar(pickingFile ? chosenPath() : currentSubdirectory);
    if (!successCommand.empty())
        widgetCommand(successCommand);
    // Must come after the path was written, since chosenPath is made from the selection and folder
    // cleared here.
    reset();
    widgetCommand("menuCommand hide");
}

// ---------------------------------------------------------------------------------------------
// Input and commands

void UIFilePicker::click(int32_t button, bool down, int32_t /*x*/, int32_t y)
{
    if (button != 0 || !down)
        return;
    const int32_t hit = entryAt(y);
    const TimeSpan clickTime = now();
    // The second click has to hit the row that is already selected; two quick clicks on different
    // rows only move the selection.
    if (hit != -1 && hit == selectedEntry && g_uiSystem && g_uiSystem->isDoubleClick(clickTime, lastClickTime))
    {
        const PickerEntry& entry = entries[static_cast<size_t>(hit)];
        if (entry.isDirectory)
        {
            enterFolder(entry.name);
            // Leaves at once, because enterFolder refilled entries and the reference entry no
            // longer points to anything valid.
            return;
        }
        if (pickingFile)
        {
            finishChoice();
            return;
        }
    }
    // A click that misses the rows stores -1 and so clears the selection.
    selectedEntry = hit;
    lastClickTime = clickTime;
    if (hit == -1)
        return;
    const PickerEntry& entry = entries[static_cast<size_t>(hit)];
    // The name goes into the typed variable at once; otherwise update would find the two different
    // in the next frame and drop the selection.
    if (textBox && tempUserVar.get() && systemReady())
        tempUserVar.setString(entry.name);
    if (entry.isDirectory)
        setOkCaption("Open");
}

void UIFilePicker::widgetCommand(const std::string& line)
{
    Tokenizer words(line);
    std::string first;
    // Any other command goes to the base class. That includes the picker's own "menuCommand hide"
    // and its success command, unless that one begins with "widgetCommand" too.
    if (!words.nextToken(first, false) || first != "widgetCommand")
    {
        UIWidget::widgetCommand(line);
        return;
    }
    std::string word;
    words.nextToken(word, false);
    if (word == "back")
        goUp();
    else if (word == "cancel")
    {
        reset();
        // Cancel hides the menu without writing the variable or running the success command.
        widgetCommand("menuCommand hide");
    }
    else if (word == "ok")
    {
        if (pickingFile && !isAcceptable())
        {
            if (g_gameClient)
                g_gameClient->addMessageLine("$$NothingSelected$$", false);
            return;
        }
        // When folders are picked, ok opens a selected folder first. enterFolder clears the
        // selection, so the next ok without a new selection takes the folder now open.
        if (selectedEntry >= 0 && selectedEntry < static_cast<int32_t>(entries.size()) &&
            entries[static_cast<size_t>(selectedEntry)].isDirectory)
        {
            enterFolder(entries[static_cast<size_t>(selectedEntry)].name);
            return;
        }
        finishChoice();
    }
}

// ---------------------------------------------------------------------------------------------
// Frame

void UIFilePicker::update(float seconds)
{
    UIWidget::update(seconds);
    // Once the user types something other than the selected name, the row is no longer the choice,
    // so the highlight goes and a later click on it counts as a first click.
    if (textBox && selectedEntry >= 0 && selectedEntry < static_cast<int32_t>(entries.size()) &&
        typedName() != entries[static_cast<size_t>(selectedEntry)].name)
    {
        selectedEntry = -1;
        lastClickTime = TimeSpan();
    }
}

void UIFilePicker::draw()
{
    if (!isShown(false) || !g_graphicsSystem)
        return;
    const Vector2 at = getScreenPosition(false);
    const Vector2 extent = getScaledSize();
    g_graphicsSystem->drawImage(backgroundTexture, at.x, at.y, at.x + extent.x, at.y + extent.y,
                                paletteVector(colorWhite), 1.0f, false, false, false);
    // The path line is left out for a list function, whose rows do not come from a folder.
    if (infoProc.empty())
        g_graphicsSystem->drawText(baseDirectory + currentSubdirectory, font, at.x, at.y, paletteVector(colorWhite),
                                   false, 1.0f, 0.0f);
    const int32_t first = firstVisibleRow();
    // Limited by both the space and the list; with no entries it is -1, so the loop draws nothing.
    const int32_t last = std::min(first + visibleRows() - 1, static_cast<int32_t>(entries.size()) - 1);
    // entryAt looks at the height only, so containsPoint is needed to keep a pointer beside the
    // picker from lighting up a row.
    const int32_t hovered = g_inputSystem && containsPoint(g_inputSystem->getMouseX(), g_inputSystem->getMouseY())
                                ? entryAt(g_inputSystem->getMouseY())
                                : -1;
    for (int32_t k = first; k <= last; ++k)
    {
        const PickerEntry& entry = entries[static_cast<size_t>(k)];
        // The kind of entry gives the starting colour, hovering overrides it, and being selected
        // overrides both.
        int32_t colour = entry.isDirectory ? colorYellow : colorWhite;
        if (k == selectedEntry)
            colour = colorRed;
        else if (k == hovered)
            colour = colorGreen;
        // The row is placed by its distance from the first visible one, with the same offset and
        // row height that entryAt divides by, so a click hits the row that is seen.
        g_graphicsSystem->drawText(entry.name, font, at.x, at.y + topOffset() + RowHeight * static_cast<float>(k - first),
                                   paletteVector(colour), false, 1.0f, 0.0f);
    }
}
