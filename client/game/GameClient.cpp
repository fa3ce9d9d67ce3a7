#include "client/game/GameClient.h"

#include "core/CommandSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "graphics/sound/SoundServices.h"
#include "ui/framework/UIServices.h"

GameClient* g_gameClient = nullptr;

namespace
{
// The item modes' commands, in ItemMode order.
struct ItemModeCommand
{
    const char* name;
    const char* help;
};
constexpr ItemModeCommand itemModeCommands[] = {
    {"RepairItemMode", "Turns the repair item mode on or off"},
    {"PayCrewMode", "Turns the pay crew mode on or off"},
    {"GamblingMode", "Turns the gambling mode on or off"},
    {"ReduceItemPowerLoadMode", "Turns the reduce item power load mode on or off"},
    {"EnhanceItemMode", "Turns the enhance item mode on or off"},
    {"IncreaseItemDurabilityMode", "Turns the increase item durability mode on or off"},
    {"CustomOrderMode", "Turns the custom order mode on or off"},
};
static_assert(std::size(itemModeCommands) == static_cast<size_t>(ItemMode::Count));
}

void GameClient::registerCommands()
{
    if (!g_gameClient)
        g_gameClient = new GameClient();
    if (!g_commandSystem)
        return;
    for (size_t i = 0; i < std::size(itemModeCommands); ++i)
    {
        const auto mode = static_cast<ItemMode>(i);
        g_commandSystem->registerCommand(
            [mode](const CommandArguments& arguments) {
                if (g_gameClient)
                    g_gameClient->setItemMode(mode, !arguments.empty() && toInt(arguments[0]) != 0);
            },
            "d", itemModeCommands[i].name, "onOrOff", itemModeCommands[i].help, true);
    }
}

void GameClient::setItemMode(ItemMode mode, bool on)
{
    itemModes[static_cast<size_t>(mode)] = on;
    if (on && g_uiServices)
        g_uiServices->endDrag();
}

void GameClient::playSettingSound(const char* key) const
{
    if (g_soundServices && g_gameSettings)
        g_soundServices->playAtLocalPlayer(g_gameSettings->getSettingText(key));
}

void GameClient::shutdown()
{
    delete g_gameClient;
    g_gameClient = nullptr;
}

void GameClient::addMessageLine(const std::string&, bool) {}

DeltaMessage* GameClient::getBaseline(int32_t)
{
    return nullptr;
}

std::string& GameClient::getCovenantName(std::string& text, int32_t)
{
    text.clear();
    return text;
}

// The server applies world modifiers; the client's ambient objects are the server's.
void GameClient::applyWorldModifiers(const DatabaseEntry*, int32_t, float&) {}

float GameClient::getLeaderStrengthRatio(int32_t)
{
    return 1.0f;
}

void GameClient::loadSettings() {}
