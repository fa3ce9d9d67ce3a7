// Where the covenants stand and what follows from it (a level's name striped in the colours of the
// known covenants present, the lists of other known covenants), and the quest log's searches: the
// server looks for the item a quest needs or the enemy it hunts and answers with a message line or
// a way point. A level's mask has a bit for each of the 32 covenants a game may hold, and every
// walk covers all of them. Main thread only.
#include "client/game/ClientDealCommands.h"
#include "client/game/GameClient.h"

#include <algorithm>
#include <bit>

#include "client/objects/PlayerClient.h"
#include "core/ColorSystem.h"
#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/CommandSystem.h"
#include "core/StringUtil.h"
#include "client/objects/EntityClient.h"
#include "definitions/GameSettings.h"
#include "model/CovenantBase.h"
#include "model/ItemBase.h"
#include "model/EntityBase.h"
#include "model/QuestBase.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "graphics/render/RendererServices.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIServices.h"
#include "world/World.h"

namespace
{
// A new tip replaces the one still on screen.
constexpr int32_t QuickTipEvent = 4;

int32_t tipsPlayerCovenantIndex()
{
    return g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
}

// The quest index of the valid quest in a quest slot; -1 for a slot outside 0..9 or without one.
int32_t slotQuest(const CommandArguments& arguments)
{
    const PlayerClient* player = ClientDealCommands::localPlayer();
    const int32_t slot = ClientDealCommands::intArgument(arguments, 0);
    if (!player || slot < 0 || slot >= PlayerClient::QuestSlotCount)
        return -1;
    const QuestBase* quest = player->quests[static_cast<size_t>(slot)].get();
    return quest && quest->isValid() ? quest->questId : -1;
}
}

bool GameClient::isCovenantAtLevel(int32_t level, int32_t covenant) const
{
    if (level < 0 || level >= static_cast<int32_t>(levelCovenantMasks.size()) || covenant < 0 ||
        covenant >= getCovenantCount() || covenant >= CovenantBase::MaxCovenants)
        return false;
    return (static_cast<uint32_t>(levelCovenantMasks[static_cast<size_t>(level)]) >> covenant & 1u) != 0;
}

int32_t GameClient::countCovenantsAtLevel(int32_t level, bool knownOnly)
{
    if (level < 0 || level >= static_cast<int32_t>(levelCovenantMasks.size()))
        return 0;
    const uint32_t mask = static_cast<uint32_t>(levelCovenantMasks[static_cast<size_t>(level)]);
    const int32_t player = tipsPlayerCovenantIndex();
    int32_t count = 0;
    for (int32_t i = 0; i < CovenantBase::MaxCovenants; ++i)
    {
        if ((mask >> i & 1u) == 0)
            continue;
        const CovenantBase* covenant = getCovenantClient(i);
        if (!knownOnly || (covenant && covenant->knowsCovenant(player)))
            ++count;
    }
    return count;
}

std::string GameClient::colorByCovenants(const std::string& text, int32_t level)
{
    const int32_t known = countCovenantsAtLevel(level, true);
    if (text.empty() || known < 1)
        return text;
    const uint32_t mask = static_cast<uint32_t>(levelCovenantMasks[static_cast<size_t>(level)]);
    const int32_t player = tipsPlayerCovenantIndex();
    const size_t stripe = std::max<size_t>(1, text.size() / static_cast<size_t>(known));
    std::string out;
    int32_t next = 0;
    for (size_t at = 0; at < text.size(); at += stripe)
    {
        // The next known covenant present; the characters left once every one had its stripe keep
        // the default colour.
        int32_t color = static_cast<int32_t>(ColorType::Pop);
        for (; next < CovenantBase::MaxCovenants; ++next)
        {
            const CovenantBase* covenant = getCovenantClient(next);
            if ((mask >> next & 1u) != 0 && covenant && covenant->knowsCovenant(player))
            {
                color = covenant->getColor();
                ++next;
                break;
            }
        }
        out += makeColorCode(color) + text.substr(at, stripe) + makeColorCode(static_cast<int32_t>(ColorType::Pop));
    }
    return out;
}

void GameClient::listOtherKnownCovenants(std::vector<InfoRow>& list, int32_t excluded)
{
    const int32_t player = tipsPlayerCovenantIndex();
    if (excluded == -1 || !ClientDealCommands::localPlayer())
        return;
    for (int32_t i = 0; i < getCovenantCount(); ++i)
    {
        const CovenantBase* covenant = getCovenantClient(i);
        if (i == excluded || i == player || !covenant || covenant->eliminated || !covenant->knowsCovenant(player) ||
            !covenant->knowsCovenant(excluded))
            continue;
        InfoRow row;
        getCovenantName(row.text, i);
        row.value = formatString("%d", i);
        list.push_back(std::move(row));
    }
}

// ---------------------------------------------------------------------------------------------
// NeededItem quests: the item a quest asks for, where it is delivered, and the tooltip's lines.

bool GameClient::asksForItem(const QuestBase& quest, const ItemBase* item) const
{
    if (!quest.isValid() || !quest.isNeededItem(item))
        return false;
    const int32_t own = tipsPlayerCovenantIndex();
    const CovenantBase* giver = quest.covenantIndex >= 0 && quest.covenantIndex < getCovenantCount()
                                    ? covenants[static_cast<size_t>(quest.covenantIndex)].get()
                                    : nullptr;
    return !giver || own == -1 || giver->knowsCovenant(own);
}

bool GameClient::isItemNeededByQuest(const ItemBase* item) const
{
    return std::any_of(quests.begin(), quests.end(), [&](const std::unique_ptr<QuestBase>& quest) {
        return quest && asksForItem(*quest, item);
    });
}

bool GameClient::isNeededItemTarget(const ItemBase* item, const EntityBase* entity) const
{
    const auto* mirror = dynamic_cast<const EntityClient*>(entity);
    if (!item || !mirror)
        return false;
    return std::any_of(quests.begin(), quests.end(), [&](const std::unique_ptr<QuestBase>& quest) {
        return quest && quest->isValid() && quest->isNeededItem(item) &&
               mirror->position.zone == quest->getFirstTargetLevel() && mirror->nameSeed == quest->nameSeeds[0];
    });
}

void GameClient::appendNeededItemText(const ItemBase* item, const std::string& token, int32_t zone,
                                      std::string& text) const
{
    for (const std::unique_ptr<QuestBase>& quest : quests)
    {
        if (!quest || !asksForItem(*quest, item))
            continue;
        if (quest->getFirstTargetLevel() == zone)
            text += "$$QuestTitlePlayerInQuestLevel$$";
        std::string levelName;
        quest->formatLevelName(levelName, false, false, false);
        text += makeLocKey(token, "%s %s", quest->getGeneratedName(0).c_str(), levelName.c_str()) + "\n";
    }
}

namespace ClientDealCommands
{
void nextQuickTip(const CommandArguments&)
{
    const std::string tip = g_uiServices ? g_uiServices->getNextQuickTip() : std::string();
    if (tip.empty() || !g_gameClient || g_gameClient->openingScreen)
        return;
    PlayerClient* player = localPlayer();
    for (const char* lock : {"$$DoorLocked$$", "$$DoorStuck$$", "$$ChestLocked$$"})
        if (player && equalsNoCase(tip, lock))
            player->showHelpTopic("Locks", false);
    // A tip is a Normal message of no covenant.
    const auto isSet = [](const char* name) { return g_userVarSystem && g_userVarSystem->getBool(name); };
    if (!isSet("ui_textImportantNormal") && isSet("ui_textIgnoreNormal"))
        return;
    const UserVar* time = g_userVarSystem ? g_userVarSystem->find("ui_textEventsTime") : nullptr;
    const TextEventLayout layout = g_uiServices->getTextEventLayout();
    if (g_rendererServices)
        g_rendererServices->showTextEvent(tip, layout.eventsTextPosition.x, layout.eventsTextPosition.y,
                                          time ? time->getFloat() : 30.0f, QuickTipEvent, false);
}

void registerCovenantListFunctions(CommandSystem& commands)
{
    commands.registerListFunction("getOtherKnownCovenantsFromRace", [](std::vector<InfoRow>& list) {
        if (g_gameClient)
            g_gameClient->listOtherKnownCovenants(list, g_gameClient->selectedCovenant);
    });
    commands.registerListFunction("getOtherKnownCovenantsFromPlanet", [](std::vector<InfoRow>& list) {
        EntityBase* target = g_clientSystem ? g_clientSystem->getTargetEntity(false) : nullptr;
        if (g_gameClient)
            g_gameClient->listOtherKnownCovenants(list, target ? target->getCovenantIndex() : -1);
    });
}

void clientSearchForItem(const CommandArguments& arguments)
{
    if (const int32_t quest = slotQuest(arguments); quest != -1)
        queue(formatString("SearchForItem %d", quest));
}

// The server answers with a way point at the enemy: a level whose way points are all used gets
// none, so the search is not asked for.
void clientSearchForEnemy(const CommandArguments& arguments)
{
    const int32_t index = slotQuest(arguments);
    const QuestBase* quest = index != -1 && g_gameClient ? g_gameClient->getQuest(index) : nullptr;
    PlayerClient* player = localPlayer();
    if (!quest || !player)
        return;
    if (quest->firstTargetLevel == -1)
        quest->resolveTargetLevels();
    if (player->findWaypointSlot(quest->firstTargetLevel) == -1)
    {
        g_gameClient->addMessageLine("$$MaxWayPoints$$", false);
        return;
    }
    queue(formatString("SearchForEnemy %d", index));
}
}
