// The key bindings: named actions ("virtual keys") each bound to one keyboard key or mouse button
// and, separately, to one game-pad button. The bindings come from the "VirtualKey" lines of the
// configuration files, change through the options menus and go back to user.cfg; input asks
// whether an action's key is held, the UI asks for its name. An action is addressed by its
// virtual-key code, 256 + its place in the list; codes below 256 are physical keys. One object
// (g_virtualKeySystem), made before the user-variable registry reads the configuration; main
// thread only.
#pragma once

#include "core/KeyBindingStore.h"

#include <cstdint>
#include <string>
#include <vector>

class KeyBindingInput;

// Device kinds of a binding.
enum KeyDevice
{
    KeyDeviceKeyboard = 0,
    KeyDeviceMouse = 1,
    KeyDevicePad = 2
};

class VirtualKeySystem : public KeyBindingStore
{
public:
    static constexpr int firstActionCode = 256;

    // One action and its binding.
    struct VirtualKey
    {
        std::string name;                       // the action (compared ignoring case)
        std::string keyText;                    // the bound key's name as shown and saved
        int32_t deviceKind = KeyDeviceKeyboard; // keyboard or mouse
        int32_t keyCode = -1;                   // scan code or mouse button; -1 unbound
        std::string defaultKeyText;             // key text of the first line naming the action
        int32_t defaultKeyCode = -1;            // code of the default key text, -1 when none
        int32_t defaultDeviceKind = KeyDeviceKeyboard; // device of the default key
        int32_t padButton = -1;                 // game-pad button, -1 none
    };

    // Look-ups; an action's index, or 256 + index with asCode; -1 when there is none.
    int findAction(const std::string& name, bool asCode) const;
    int findActionByPadButton(int button) const;
    // Fields of the action with this virtual-key code; the empty text, -1, 0 and -1 for a code
    // that names no action.
    std::string getKeyText(int code) const;
    // The action's name of a code; "" for none.
    std::string getActionName(int code) const;
    int getBoundKey(int code) const;
    int getDeviceKind(int code) const;
    int getPadButton(int code) const;
    std::string getPadButtonName(int code) const;
    bool isBoundTo(int code, int key, int kind) const;
    int actionCount() const { return static_cast<int>(keys.size()); }

    // Binds the action to key on device kind and rewrites user.cfg; false when the action is
    // unknown or another action already has the same binding (the binding is made either way).
    bool bindAction(const std::string& name, int key, int kind);

    // The configuration: the rest of a "VirtualKey" line, and user.cfg's binding lines.
    void parseLine(Tokenizer& tokenizer) override;
    void writeBindings(std::string& out) override;

    // Turns key texts into codes once the configuration and the key names are read.
    void resolveKeyCodes();
    // Unbinds every pad button and rewrites user.cfg.
    void clearPadButtons();
    // Every action back to its default key and device; user.cfg is rewritten once.
    void resetToDefaults();
    // "resetVirtualKeys", then the key codes of what the configuration bound.
    void registerCommands();

    void setInput(KeyBindingInput* input) { this->input = input; }
    KeyBindingInput* getInput() const { return input; }

    // The mouse buttons by name: 0 "LeftMouseButton" ... 4 "MouseButton5"; -1 and "" otherwise.
    static int mouseButtonNumber(const std::string& name);
    static std::string mouseButtonName(int button);

private:
    const VirtualKey* actionOfCode(int code) const;
    // The keyboard code of a key name in the language's key names, -1 when none.
    static int keyboardCode(const std::string& text);
    static std::string keyboardName(int code);
    static void saveConfig();

    std::vector<VirtualKey> keys;     // in order of first appearance
    KeyBindingInput* input = nullptr; // not owned; null until input installs it
};

extern VirtualKeySystem* g_virtualKeySystem;
