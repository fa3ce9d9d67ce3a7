/*
 * Keeps the list of named actions, each with one keyboard or mouse binding, a separate pad button
 * and a default. An action's code is its list index plus firstActionCode, and the getters turn it
 * back through actionOfCode. Configuration lines store key names; resolveKeyCodes later turns
 * those into device codes, so it has to run after parsing. bindAction, clearPadButtons and
 * resetToDefaults change bindings and request a save.
 */
#include "core/VirtualKeySystem.h"

#include "core/CommandSystem.h"
#include "core/ConfigValue.h"
#include "core/KeyBindingInput.h"
#include "core/LocalizationSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"

VirtualKeySystem* g_virtualKeySystem = nullptr;

namespace
{
// Mouse buttons by number.
const char* const mouseButtonNames[] = {"LeftMouseButton", "RightMouseButton", "MouseButton3", "MouseButton4",
                                        "MouseButton5"};
}

// The number is the position in the table, so "MouseButton3" is number 2. Bindings are written by
// name, and resolveKeyCodes clears a name it cannot match, so renaming an entry would lose
// existing bindings to it.
int VirtualKeySystem::mouseButtonNumber(const std::string& name)
{
    for (int button = 0; button < static_cast<int>(std::size(mouseButtonNames)); ++button)
        if (equalsNoCase(name, mouseButtonNames[button]))
            return button;
    return -1;
}

std::string VirtualKeySystem::mouseButtonName(int button)
{
    if (button < 0 || button >= static_cast<int>(std::size(mouseButtonNames)))
        return std::string();
    return mouseButtonNames[button];
}

int VirtualKeySystem::keyboardCode(const std::string& text)
{
    // Without the localization system no key name can be resolved, and every text counts as
    // unknown.
    return g_localizationSystem ? g_localizationSystem->findKeyCode(text, false) : -1;
}

std::string VirtualKeySystem::keyboardName(int code)
{
    return g_localizationSystem ? g_localizationSystem->keyName(code) : std::string();
}

void VirtualKeySystem::saveConfig()
{
    if (g_userVarSystem)
        g_userVarSystem->saveUserConfig();
}

// ---------------------------------------------------------------------------------------------
// Look-ups

int VirtualKeySystem::findAction(const std::string& name, bool asCode) const
{
    // The index form serves the list itself and the code form outside callers; a missing name
    // gives -1 in both. parseLine adds a name only after this search misses, so differently cased
    // spellings share one action.
    for (size_t i = 0; i < keys.size(); ++i)
        if (equalsNoCase(keys[i].name, name))
            return static_cast<int>(i) + (asCode ? firstActionCode : 0);
    return -1;
}

int VirtualKeySystem::findActionByPadButton(int button) const
{
    // The result is in code form, and the earliest action in the list wins when several share a
    // button.
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].padButton == button)
            return static_cast<int>(i) + firstActionCode;
    return -1;
}

std::string VirtualKeySystem::getActionName(int code) const
{
    const VirtualKey* action = actionOfCode(code);
    return action ? action->name : std::string();
}

const VirtualKeySystem::VirtualKey* VirtualKeySystem::actionOfCode(int code) const
{
    // The pointer refers into the vector, and parseLine may append and move its elements, so it
    // must not be kept across parsing. An unknown code gives null, which each getter turns into
    // its own fallback value.
    const int index = code - firstActionCode;
    if (code < firstActionCode || index >= static_cast<int>(keys.size()))
        return nullptr;
    return &keys[static_cast<size_t>(index)];
}

std::string VirtualKeySystem::getKeyText(int code) const
{
    const VirtualKey* key = actionOfCode(code);
    return key ? key->keyText : std::string();
}

int VirtualKeySystem::getBoundKey(int code) const
{
    const VirtualKey* key = actionOfCode(code);
    return key ? key->keyCode : -1;
}

int VirtualKeySystem::getDeviceKind(int code) const
{
    const VirtualKey* key = actionOfCode(code);
    return key ? key->deviceKind : 0;
}

int VirtualKeySystem::getPadButton(int code) const
{
    const VirtualKey* key = actionOfCode(code);
    return key ? key->padButton : -1;
}

std::string VirtualKeySystem::getPadButtonName(int code) const
{
    return input ? input->padButtonName(getPadButton(code)) : std::string();
}

bool VirtualKeySystem::isBoundTo(int code, int key, int kind) const
{
    const VirtualKey* action = actionOfCode(code);
    if (!action)
        return false;
    // The pad button exists beside the keyboard or mouse binding, so the device kind is not
    // consulted for it. Keyboard codes and mouse numbers share one field, which is why the other
    // case must compare the kind as well.
    if (kind == KeyDevicePad)
        return action->padButton == key;
    return action->keyCode == key && action->deviceKind == kind;
}

// ---------------------------------------------------------------------------------------------
// Changes

bool VirtualKeySystem::bindAction(const std::string& name, int key, int kind)
{
    // The result is true only when no other action has the same input. On such a clash it is
    // false, yet a binding that was stored stays stored and saved, and the other action keeps its
    // own. An unknown name gives false with nothing changed.
    const int index = findAction(name, false);
    if (index < 0)
        return false;
    VirtualKey& action = keys[static_cast<size_t>(index)];

    if (kind == KeyDevicePad)
    {
        action.padButton = key;
        saveConfig();
    }
    else
    {
        const std::string text = kind == KeyDeviceKeyboard ? keyboardName(key) : mouseButtonName(key);
        // The name is what the configuration keeps and what resolveKeyCodes reads back, so an
        // input without a name is not stored.
        if (!text.empty())
        {
            action.keyText = text;
            action.deviceKind = kind;
            action.keyCode = key;
            saveConfig();
            if (key <= 255 && input)
                input->clearKeyPressed(key);
        }
    }

    for (size_t i = 0; i < keys.size(); ++i)
    {
        // The action just bound would otherwise match itself and be reported as a clash.
        if (static_cast<int>(i) == index)
            continue;
        const VirtualKey& other = keys[i];
        const bool same = kind == KeyDevicePad ? other.padButton == key
                                               : other.keyCode == key && other.deviceKind == kind;
        if (same)
            return false;
    }
    return true;
}

// Expects the tokenizer to stand at the action name, followed by the key text, the pad button and
// any further words. The key code is left alone here; resolveKeyCodes fills it in from the text.
void VirtualKeySystem::parseLine(Tokenizer& tokenizer)
{
    std::string name;
    if (!UserVarSystemBase::nextWordOnLine(tokenizer, name) || name.empty())
        return;
    const WideString wideText = tokenizer.readWideString();
    std::string keyText =
        g_localizationSystem ? g_localizationSystem->toCodePage(wideText) : wideToNarrow(wideText);
    // A line without a pad number leaves the action with no pad button, even if an earlier line
    // gave it one.
    int padButton = -1;
    if (!tokenizer.readInt(false, padButton))
        padButton = -1;
    // Decoding has to come before the look-up below, or an encoded name would be added as a second
    // action.
    if (skipRestOfConfigLine(tokenizer))
    {
        name = decodeConfigToken(name);
        keyText = decodeConfigToken(keyText);
    }

    int index = findAction(name, false);
    if (index < 0)
    {
        VirtualKey added;
        added.name = name;
        keys.push_back(added);
        index = static_cast<int>(keys.size()) - 1;
    }
    VirtualKey& action = keys[static_cast<size_t>(index)];
    action.keyText = keyText;
    // The first line with a key text fixes the default, and later lines change just the current
    // binding. After "W" and then "UP" for one action, the current text is "UP" and the default
    // stays "W", so the defaults must be parsed first.
    if (action.defaultKeyText.empty())
        action.defaultKeyText = keyText;
    action.padButton = padButton;
}

void VirtualKeySystem::writeBindings(std::string& out)
{
    // Uses the key text rather than the code, in the order the actions were first added.
    for (const VirtualKey& key : keys)
        out += configBindingLine(key.name, key.keyText, key.padButton);
}

void VirtualKeySystem::resolveKeyCodes()
{
    // The localization system must exist by now: without it every keyboard name resolves to -1 and
    // its text is cleared below.
    for (VirtualKey& key : keys)
    {
        key.keyCode = keyboardCode(key.keyText);
        key.deviceKind = KeyDeviceKeyboard;
        // Keyboard names are tried first, then mouse names: "LeftMouseButton" gives -1 as a key
        // and 0 as a button.
        if (key.keyCode == -1)
        {
            key.keyCode = mouseButtonNumber(key.keyText);
            key.deviceKind = KeyDeviceMouse;
        }
        // A text known to neither device is dropped, so writeBindings then writes the action with
        // an empty key text.
        if (key.keyCode == -1)
            key.keyText.clear();

        // A default on a mouse button is kept as one, so that a reset can return to it.
        if (!key.defaultKeyText.empty())
        {
            key.defaultKeyCode = keyboardCode(key.defaultKeyText);
            key.defaultDeviceKind = KeyDeviceKeyboard;
            if (key.defaultKeyCode == -1)
            {
                key.defaultKeyCode = mouseButtonNumber(key.defaultKeyText);
                key.defaultDeviceKind = key.defaultKeyCode == -1 ? KeyDeviceKeyboard : KeyDeviceMouse;
            }
        }
    }
}

void VirtualKeySystem::clearPadButtons()
{
    // Keyboard and mouse bindings stay as they are; one save covers the whole list.
    for (VirtualKey& key : keys)
        key.padButton = -1;
    saveConfig();
}

void VirtualKeySystem::resetToDefaults()
{
    for (VirtualKey& key : keys)
    {
        // Code and kind must both match, since a mouse number can equal a keyboard code. Pad
        // buttons are not part of the reset.
        if (key.keyCode == key.defaultKeyCode && key.deviceKind == key.defaultDeviceKind)
            continue;
        key.keyCode = key.defaultKeyCode;
        key.deviceKind = key.defaultDeviceKind;
        // The text is rebuilt from the default code so that it agrees with the code when the
        // bindings are written.
        key.keyText = key.defaultDeviceKind == KeyDeviceMouse ? mouseButtonName(key.defaultKeyCode)
                                                               : keyboardName(key.defaultKeyCode);
    }
    saveConfig();
}

void VirtualKeySystem::registerCommands()
{
    // The command captures this object, which must therefore outlive any call of the command.
    if (g_commandSystem)
        g_commandSystem->registerCommand([this](const CommandArguments&) { resetToDefaults(); }, "",
                                         "resetVirtualKeys", "", "Resets the virtual keys back to their defaults");
    // Runs even without a command system, so the bindings must have been parsed before this method
    // is called.
    resolveKeyCodes();
}
