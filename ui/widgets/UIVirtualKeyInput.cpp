// The key-binding prompt: which inputs it takes on a keyboard entry and on a pad entry, binding,
// the duplicate warning and closing.
#include "ui/widgets/UIVirtualKeyInput.h"

#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeySystem.h"
#include "ui/framework/UISystem.h"

namespace
{
// Scan codes of the keys the prompt treats apart.
constexpr int32_t keyEscape = 1;
constexpr int32_t keyBackspace = 14;
constexpr int32_t keyConsole = 41;
constexpr int32_t keyDelete = 211;

// The variable is made with an empty text when nothing has defined it yet, so the order in which
// menus and variables are set up does not matter. Null without a registry.
UserVar* findOrMake(const std::string& name)
{
    return g_userVarSystem ? g_userVarSystem->findOrCreate(name, "", true) : nullptr;
}
}

UIVirtualKeyInput::UIVirtualKeyInput()
{
    canClick = true;
}

bool UIVirtualKeyInput::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "ShowUserVar"))
        showUserVar = findOrMake(tokenizer.readString(false));
    else if (equalsNoCase(key, "VirtualKeyUserVar"))
        virtualKeyUserVar = findOrMake(tokenizer.readString(false));
    else if (equalsNoCase(key, "DuplicateMenuName"))
        duplicateMenuName = tokenizer.readString(false);
    else if (equalsNoCase(key, "Joystick"))
        joystick = tokenizer.getBool();
    else
        return UIWidget::parseParm(key, tokenizer);
    return false;
}

std::string UIVirtualKeyInput::actionName() const
{
    return virtualKeyUserVar ? virtualKeyUserVar->getString() : std::string();
}

void UIVirtualKeyInput::close()
{
    // Only the variable changes here; the prompt disappears because the menu's condition reads it.
    if (showUserVar && g_userVarSystem && g_userVarSystem->isSetUp())
        showUserVar->setString("0");
}

void UIVirtualKeyInput::bind(int32_t code, int32_t device)
{
    // An action that does not exist is no duplicate.
    const std::string action = actionName();
    // The action is looked up without creating it. A false result from bindAction() for an
    // existing action means that the input is taken, and only then does the code below open the
    // warning.
    if (!g_virtualKeySystem || g_virtualKeySystem->findAction(action, false) < 0 ||
        g_virtualKeySystem->bindAction(action, code, device))
        return;
    if (!duplicateMenuName.empty() && g_uiSystem)
        if (UIMenu* warning = g_uiSystem->findMenu(duplicateMenuName))
            g_uiSystem->pushMenu(warning);
}

bool UIVirtualKeyInput::handleKey(int32_t key, bool down)
{
    // Releases and the console key are passed on, so the console key cannot be bound here.
    if (!down || key == keyConsole)
        return false;
    // Tested before any binding, so Escape leaves the old binding alone on both kinds of entry and
    // can never be bound itself.
    if (key == keyEscape)
    {
        close();
        return true;
    }
    // A keyboard entry takes every other key, Backspace and Delete included; those two clear a
    // binding only on a pad entry.
    if (!joystick)
    {
        bind(key, KeyDeviceKeyboard);
        close();
        return true;
    }
    if (key == keyBackspace || key == keyDelete)
    {
        // Code -1 takes the pad button away from the action.
        if (g_virtualKeySystem)
            g_virtualKeySystem->bindAction(actionName(), -1, KeyDevicePad);
        close();
        return true;
    }
    return false;
}

bool UIVirtualKeyInput::handleButton(int32_t button, bool down, int32_t /*x*/, int32_t /*y*/)
{
    // A mouse button counts only for a keyboard entry and only while the prompt is visible;
    // otherwise the click is left to others.
    if (joystick || !down || !isShown(false))
        return false;
    bind(button, KeyDeviceMouse);
    close();
    return true;
}

bool UIVirtualKeyInput::handleJoystickButton(int32_t button, bool down, bool /*repeat*/)
{
    // The counterpart of handleButton(): pad buttons count only on a pad entry.
    if (!joystick || !down || !isShown(false))
        return false;
    bind(button, KeyDevicePad);
    close();
    return true;
}
