// A UIFilePicker lets the player choose a file or a folder below a base folder, or an entry of a
// named list function, and writes the choice into its user variable. It lists the current
// folder's sub-folders, then its files of the listed extensions, in a scrolling column; a double
// click or its "Ok" opens a folder, "Back" goes up, and a successful choice writes the result,
// runs the success command and hides the menu. Its companion widgets (an optional file-name label
// and text input, "Back", "Cancel", "Ok" and a scroll bar) are made in finishSetup and belong to
// its menu; they talk back through the console command "widgetCommand". Menu keyword
// "FilePicker"; owned by its menu; main thread only.
#pragma once

#include "core/ResourceHandle.h"
#include "core/SafePointer.h"
#include "core/TimeSpan.h"
#include "core/UserVarRef.h"
#include "ui/framework/UIWidget.h"

#include <cstdint>
#include <string>
#include <vector>

// One row of the picker.
struct PickerEntry
{
    std::string name;       // what is shown, and the file or folder name
    std::string identifier; // a list function row's value
    bool isDirectory = false;
};

class UIFilePicker : public UIWidget
{
public:
    static constexpr float RowHeight = 15.0f;
    // Without a list function the first line shows the path and the rows start below it.
    static constexpr float PathLineOffset = 30.0f;

    UIFilePicker();
    ~UIFilePicker() override;

    // ---- UIWidget operations ----
    void draw() override;
    // Drops the selection once the typed name no longer is the selected entry's.
    void update(float seconds) override;
    // Left presses select, a second one on the same entry within the double-click time opens a
    // folder or takes a file.
    void click(int32_t button, bool down, int32_t x, int32_t y) override;
    // Refills the entries (the selection stays).
    void onShow(bool firstShow) override;
    void finishSetup() override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;
    // "widgetCommand back|cancel|ok" from the companions; any other line goes to the menu.
    void widgetCommand(const std::string& line) override;
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIFilePicker>(*this); }

    // ---- Browsing ----
    // The entries of the list function, else of the current folder: folders, then files.
    void fillEntries();
    void enterFolder(const std::string& folder);
    void goUp();
    // Back to the base folder with nothing selected.
    void reset();
    // The entry under a screen y, -1 for none (only y counts).
    int32_t entryAt(int32_t y) const;
    // The path the choice stands for: the sub-folder path, "/" and the name ("" for no file).
    std::string chosenPath() const;
    // A typed name with a listed extension, or a selected file.
    bool isAcceptable() const;
    float topOffset() const { return infoProc.empty() ? PathLineOffset : 0.0f; }
    int32_t visibleRows() const;
    int32_t firstVisibleRow() const;

    // ---- State ----
    std::string baseDirectory;          // where browsing starts
    std::string currentSubdirectory;    // "" or "/a/b" below the base folder
    std::vector<std::string> extensions; // listed file extensions, without the dot
    ResourceHandle backgroundTexture;   // the black drawn under the whole widget
    std::vector<PickerEntry> entries;
    int32_t selectedEntry = -1;
    TimeSpan lastClickTime;
    SafePointer cancelWidget;           // the companions, owned by the menu
    SafePointer okWidget;
    SafePointer backWidget;
    SafePointer textInput;              // a UITextInput (with textBox)
    SafePointer scrollBar;              // a UIScrollBar
    bool pickingFile = true;            // the result is a file path; else the current sub-folder
    std::string successCommand;         // run after a successful choice
    std::string infoProc;               // a list function whose rows replace the folder listing
    bool textBox = false;               // a typed name is the choice
    UserVarRef tempUserVar;             // the variable the text input edits
    bool useIdentifier = false;         // the result uses the row's value rather than its name

private:
    // The typed name (tempUserVar's text; "" when unbound or not ready).
    std::string typedName() const;
    // The result into the user variable, the success command, reset and the menu hidden.
    void finishChoice();
    void setOkCaption(const std::string& caption);
    // A companion button at (x, y) running "widgetCommand <menu>::<picker> <word>".
    UIWidget* addCompanionButton(float x, float y, const std::string& caption, const std::string& word);
};
