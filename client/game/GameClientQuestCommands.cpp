// The quest, character and war commands of the quest and character screens, the quest lists of
// the NPC and covenant screens, the victory menus that the server's flags open and the skill-level
// arithmetic for developers. Quests are named on the wire by their quest index as a number: what
// a menu left in a user variable is read as one, so no text of the menu reaches the server's
// line. Main thread only.
#include "client/game/ClientDealCommands.h"
#include "client/game/GameClient.h"

#include "client/objects/CovenantClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/Log.h"
#include "core/PeerText.h"
#include "core/StringUtil.h"
#include "definitions/QuestDefinition.h"
#include "model/QuestBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIServices.h"

#include <cctype>

namespace
{
// The sounds table's attribute-increase sound.
constexpr int32_t SoundAttributeIncrease = 12;

// The quest index of a quest slot that holds a quest with a level and a definition; -1 otherwise.
int32_t slotQuestId(const PlayerClient& player, int32_t slot)
{
    if (slot < 0 || slot >= PlayerClient::QuestSlotCount)
        return -1;
    const QuestBase* quest = player.quests[static_cast<size_t>(slot)].get();
    return quest && quest->level != -1 && quest->definition ? quest->questId : -1;
}

// An attribute's name as one argument of the server's line: a plain name as it is, anything else
// quoted and escaped so that it cannot split the line.
std::string attributeArgument(const std::string& name)
{
    bool plain = !name.empty();
    for (const char c : name)
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    return plain ? name : "\"" + escapePeerText(name) + "\"";
}

void attributeCommand(const char* head, const CommandArguments& arguments)
{
    if (arguments.empty())
        return;
    ClientDealCommands::queue(std::string(head) + " " + attributeArgument(arguments[0]));
    if (g_gameClient)
        g_gameClient->playPlayerSound(SoundAttributeIncrease);
}

bool questCommandsIsOpen(const QuestBase& quest)
{
    return !quest.failed && !quest.completed && quest.definition && !quest.definition->stayHidden;
}

void questRow(std::vector<InfoRow>& list, const QuestBase& quest, int32_t index, bool withPosition)
{
    InfoRow row;
    const PlayerClient* player = ClientDealCommands::localPlayer();
    const int32_t level = withPosition && player ? player->position.zone : -1;
    quest.buildTitle(row.text, true, level, true, true);
    row.value = formatString("%d", index);
    list.push_back(std::move(row));
}

// Quests an entity or covenant offers: the open ones the player does not hold, or the completed
// ones.
void listOfferedQuests(std::vector<InfoRow>& list, const std::vector<int32_t>& offered, bool completed)
{
    const PlayerClient* player = ClientDealCommands::localPlayer();
    if (!player || !g_gameClient)
        return;
    for (const int32_t index : offered)
    {
        const QuestBase* quest = g_gameClient->getQuest(index);
        if (!quest || !quest->definition)
            continue;
        if (completed)
        {
            if (quest->completed && !quest->failed && !quest->definition->stayHidden)
                questRow(list, *quest, index, false);
        }
        else if (!player->findQuest(index) && questCommandsIsOpen(*quest))
            questRow(list, *quest, index, true);
    }
}

const std::vector<int32_t>* targetQuests()
{
    auto* entity = dynamic_cast<EntityClient*>(g_clientSystem ? g_clientSystem->getTargetEntity(false) : nullptr);
    return entity ? &entity->questIndices : nullptr;
}

const std::vector<int32_t>* selectedCovenantQuests()
{
    auto* covenant = g_gameClient ? dynamic_cast<CovenantClient*>(g_gameClient->getSelectedCovenantClient()) : nullptr;
    return covenant ? &covenant->offeredQuests : nullptr;
}
}

void GameClient::setAlliedVictoryShown(bool show)
{
    if (alliedVictoryShown == show)
        return;
    alliedVictoryShown = show;
    if (show)
        saveRunningGame(false);
    ClientDealCommands::runLine(show ? "showMenu AlliedVictory" : "hideMenu AlliedVictory", true);
}

void GameClient::setConfirmWinShown(bool show)
{
    if (confirmWinShown == show)
        return;
    confirmWinShown = show;
    ClientDealCommands::runLine(show ? "showMenu ConfirmWin" : "hideMenu ConfirmWin", true);
    if (show)
        playPlayerSound(SoundWonGame);
}

namespace ClientDealCommands
{
void reloadCollision(const CommandArguments&)
{
    if (g_gameClient)
        g_gameClient->reloadCollision();
}

void calculateSkillLevel(const CommandArguments& arguments)
{
    int32_t level = 0;
    int64_t cost = intArgument(arguments, 0);
    int64_t points = intArgument(arguments, 1);
    // A cost below 1 would never use the points up: such a cost buys no level.
    while (cost > 0 && points >= cost)
    {
        points -= cost;
        ++level;
        ++cost;
    }
    logPrint(LogNormal, "Skill level = %d\n", level);
}

// A quest list whose row is not chosen leaves "SelectedQuest" empty: nothing is sent then, rather
// than the quest numbered 0, which the player never chose.
void queueForSelectedQuest(const char* command)
{
    if (!textVariable("SelectedQuest").empty())
        queue(formatString("%s %d", command, intVariable("SelectedQuest")));
}

void clientAcceptQuest(const CommandArguments&) { queueForSelectedQuest("acceptQuest"); }
void clientSolveQuest(const CommandArguments&) { queueForSelectedQuest("solveQuest"); }
void clientSkipQuest(const CommandArguments&) { queueForSelectedQuest("skipQuest"); }
void clientDeclineQuest(const CommandArguments&) { queue(formatString("declineQuest %d", intVariable("QuestToDecline"))); }

void clientSolvePlayerQuest(const CommandArguments&)
{
    const PlayerClient* player = localPlayer();
    if (!player)
        return;
    const int32_t id = slotQuestId(*player, intVariable("SelectedActiveQuest"));
    if (id != -1)
        queue(formatString("solveQuest %d", id));
}

void startDeclineQuest(const CommandArguments&)
{
    const PlayerClient* player = localPlayer();
    if (!player)
        return;
    const int32_t slot = intVariable("QuestToDecline");
    const QuestBase* quest = player->findQuest(slotQuestId(*player, slot));
    if (!quest)
        return;
    if (quest->failed || quest->obsolete)
        queue(formatString("declineQuest %d", slot));
    else if (g_uiServices)
        g_uiServices->pushMenuByName("DeclineQuestConfirm");
}

void clientSkipPlayerQuest(const CommandArguments&)
{
    const PlayerClient* player = localPlayer();
    if (player)
        queue(formatString("skipQuest %d", slotQuestId(*player, intVariable("QuestToSkip"))));
}

void clientIncrementAttribute(const CommandArguments& arguments) { attributeCommand("IncAtrb", arguments); }
void clientDecrementAttribute(const CommandArguments& arguments) { attributeCommand("DecAtrb", arguments); }

void war(const CommandArguments&)
{
    if (g_gameClient)
        queue(formatString("declareWar %d", g_gameClient->selectedCovenant));
}

void switchItemSetClient(const CommandArguments&)
{
    PlayerClient* player = localPlayer();
    if (!player)
        return;
    player->switchItemSet();
    queue("switchItemSet");
}

void prevItemComparison(const CommandArguments&)
{
    if (PlayerClient* player = localPlayer())
        player->stepComparisonSubject(-1);
}

void nextItemComparison(const CommandArguments&)
{
    if (PlayerClient* player = localPlayer())
        player->stepComparisonSubject(1);
}

void registerQuestListFunctions(CommandSystem& commands)
{
    using List = std::vector<InfoRow>;
    commands.registerListFunction("getAvailableQuests", [](List& list) {
        if (const std::vector<int32_t>* quests = targetQuests())
            listOfferedQuests(list, *quests, false);
    });
    commands.registerListFunction("getCompletedQuests", [](List& list) {
        if (const std::vector<int32_t>* quests = targetQuests())
            listOfferedQuests(list, *quests, true);
    });
    commands.registerListFunction("getAvailableCovenantQuests", [](List& list) {
        if (const std::vector<int32_t>* quests = selectedCovenantQuests())
            listOfferedQuests(list, *quests, false);
    });
    commands.registerListFunction("getCompletedCovenantQuests", [](List& list) {
        if (const std::vector<int32_t>* quests = selectedCovenantQuests())
            listOfferedQuests(list, *quests, true);
    });
    commands.registerListFunction("getAvailableLeadershipQuests", [](List& list) {
        const PlayerClient* player = localPlayer();
        if (!player || !g_gameClient)
            return;
        for (int32_t index = 0; index < g_gameClient->getQuestCount(); ++index)
        {
            const QuestBase* quest = g_gameClient->getQuest(index);
            if (quest && quest->definition && !player->findQuest(index) && !quest->failed &&
                !quest->definition->stayHidden && quest->definition->leadership)
                questRow(list, *quest, index, true);
        }
    });
}
}
