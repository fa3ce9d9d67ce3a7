// A UIVirtualKeyInput (keyword VirtualKeyInput) is the controls screen's prompt that waits for the
// next key, mouse button or game-pad button and binds it to the action its user variable names.
// The menu shows it while ShowUserVar says so; binding (or Escape) sets that variable to "0",
// which hides the prompt, and an input another action already uses pushes the warning menu. It
// holds the focus, so keys reach it before anything else. Owned by its menu; main thread only.
#pragma once

#include "ui/framework/UIWidget.h"

#include <cstdint>
#include <string>

class UserVar;

class UIVirtualKeyInput : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIVirtualKeyInput>(*this); }
    UIVirtualKeyInput();
    ~UIVirtualKeyInput() override = default;

    // ---- UIWidget operations ----
    bool handleButton(int32_t button, bool down, int32_t x, int32_t y) override;
    bool handleJoystickButton(int32_t button, bool down, bool repeat) override;
    bool handleKey(int32_t key, bool down) override;
    bool hasFocus() const override { return true; }
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;

    // The action to bind: the text of virtualKeyUserVar ("" without it).
    std::string actionName() const;
    // Binds on a device (0 keys, 1 mouse, 2 pad); pushes the warning menu when the input was taken.
    void bind(int32_t code, int32_t device);
    // Hides the prompt: showUserVar becomes "0".
    void close();

    UserVar* showUserVar = nullptr;       // shows the prompt; lives as long as the registry
    UserVar* virtualKeyUserVar = nullptr; // names the action
    std::string duplicateMenuName;        // pushed when the input is already bound elsewhere
    bool joystick = false;                // binds pad buttons instead of keys and mouse buttons
};
