// A UITextInput is the text entry field of the menus: a line of text that lives in the widget's
// user variable. Every key it handles writes the whole text back into the variable, and every
// update reads the variable back, so commands that set the variable change the field at once.
// While it holds the UI system's keyboard focus it shows a blinking bar at its cursor. The file
// picker builds one for its file name. Menu keyword "TextInput"; owned by its menu; main thread.
#pragma once

#include "ui/framework/UIWidget.h"

#include <cstdint>
#include <string>

class UITextInput : public UIWidget
{
public:
    // Key codes the field reads itself.
    static constexpr int32_t KeyEscape = 1;
    static constexpr int32_t KeyBack = 14;
    static constexpr int32_t KeyTab = 15;
    static constexpr int32_t KeyEnter = 28;
    static constexpr int32_t KeyLeftControl = 29;
    static constexpr int32_t KeyV = 47;
    static constexpr int32_t KeyPadEnter = 156;
    static constexpr int32_t KeyRightControl = 157;
    static constexpr int32_t KeyHome = 199;
    static constexpr int32_t KeyLeft = 203;
    static constexpr int32_t KeyRight = 205;
    static constexpr int32_t KeyEnd = 207;
    static constexpr int32_t KeyDelete = 211;

    UITextInput();
    ~UITextInput() override;

    // ---- UIWidget operations ----
    // Reads the variable and composes the caption (the base widget draws it).
    void update(float seconds) override;
    bool takesKeyboard() const override { return true; }
    // Whether the key is consumed; Escape is not.
    bool handleKey(int32_t key, bool down) override;
    // Button 0 takes the focus; any click places the cursor at the nearest character boundary.
    void click(int32_t button, bool down, int32_t x, int32_t y) override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UITextInput>(*this); }

    // The caption of the moment: the text, with the cursor's bar while the field has the focus.
    std::string composeCaption() const;
    // Clipboard text as the field takes it: control characters (line breaks, tabs) dropped.
    static std::string cleanPastedText(const std::string& pasted);

    // ---- State ----
    std::string inputText;         // the edited text
    uint32_t cursor = 0;           // characters between the cursor and the end of the text
    bool onlyAllowNumbers = false; // only the digits 0 to 9 are typed in
    bool allowTabs = false;        // the Tab character may be typed in
    std::string enterRedirect;     // "Menu::Widget" that Enter presses
    std::string tabRedirect;       // "Menu::Widget" that Tab gives the focus to
    int32_t maxCharacters = -1;    // limit on typed characters; 0 or below is none

private:
    // The text into the bound variable (nothing while the variable is not ready).
    void writeBack() { writeUserVar(inputText); }
    // Index of the cursor counted from the start of the text.
    size_t cursorIndex() const { return inputText.size() - cursor; }
    bool isControlHeld() const;
    // Step 11 of the key handling: false when the character is refused.
    bool typeCharacter(int32_t character);
};
