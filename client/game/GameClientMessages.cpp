// Message lines: where a "msg" line or a notice of the client's own shows (the centre line, the
// relation-change line, the events list), the filters of the events list by category, covenant
// and treaty, the sounds that go with them, the diplomacy answer of "dipRes", and the names of
// entities in the mouse-over texts. Main thread only.
#include "client/game/ClientEventCommands.h"
#include "client/game/GameClient.h"

#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/ColorSystem.h"
#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/render/RendererServices.h"
#include "graphics/sound/SoundServices.h"
#include "model/CovenantBase.h"
#include "model/DiplomacyText.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIServices.h"

#include <cstdio>

namespace
{
// MessageType values with a screen place of their own; the rest go to the events list.
constexpr int32_t CenterLine = 2;
// Shown as centre text together with the invalid-action sound; SilentCenterLine takes the same
// path without the sound.
constexpr int32_t InvalidAction = 4;
constexpr int32_t SilentCenterLine = 5;
constexpr int32_t RelationChange = 6;
// Shares the events list with the ordinary messages, but gets a colour prefix and an alert sound
// of its own.
constexpr int32_t Chat = 7;
// Text event ids: the events list adds, the others replace the line of their id.
constexpr int32_t EventsListId = 4;
constexpr int32_t RelationChangeId = 7;
constexpr int32_t CenterLineId = 8;
constexpr int32_t CategoryCount = 8;
// Filter variables are looked up for covenants 0 to 31 only; any other index, such as -1 for no
// covenant, matches no filter.
constexpr int32_t FilteredCovenants = 32;

// Indexed by the message's category and used as the end of a variable name: category 1 with the
// prefix "ui_textIgnore" reads "ui_textIgnoreAttack". Reordering the entries would attach the
// players' filters to other categories.
constexpr const char* categoryNames[CategoryCount] = {"Normal",    "Attack",       "Resource",       "Rumor",
                                                      "Colonized", "TreatyChange", "MonsterUpgrade", "AlwaysImportant"};

// A filter variable read as a bool; an unregistered one is not set.
bool filterSet(const char* prefix, const char* suffix)
{
    if (!g_userVarSystem)
        return false;
    char name[64];
    std::snprintf(name, sizeof(name), "%s%s", prefix, suffix);
    const UserVar* variable = g_userVarSystem->find(name);
    return variable && variable->getInt() != 0;
}

// Builds the variable's name from the index: covenant 5 with "ui_textImportantRace" reads
// "ui_textImportantRace5".
bool covenantFilterSet(const char* prefix, int32_t covenant)
{
    if (covenant < 0 || covenant >= FilteredCovenants)
        return false;
    char index[16];
    std::snprintf(index, sizeof(index), "%d", covenant);
    return filterSet(prefix, index);
}

bool categoryFilterSet(const char* prefix, int32_t category)
{
    // The range test must come before the table access, since onMsg replaces only categories that
    // are too high and lets negative ones through.
    return category >= 0 && category < CategoryCount && filterSet(prefix, categoryNames[category]);
}

TextEventLayout layout()
{
    return g_uiServices ? g_uiServices->getTextEventLayout() : TextEventLayout();
}

int32_t messagesIntArgument(const CommandArguments& arguments, size_t index)
{
    return index < arguments.size() ? toInt(arguments[index]) : 0;
}
}

void GameClient::playPlayerSound(int32_t sound) const
{
    // The range test guards the sounds array, so an unknown sound number plays nothing.
    if (sound < 0 || sound >= SoundCount || !g_soundServices)
        return;
    const EntityBase* player = g_clientSystem ? g_clientSystem->getLocalPlayerEntity() : nullptr;
    g_soundServices->playOwnedSound(sounds[static_cast<size_t>(sound)], player ? player->entityNumber : -1, 0, false,
                                    WorldPosition3D());
}

// Goes straight to the centre text, so neither the filters of the events list nor the game log
// apply to it.
void GameClient::addMessageLine(const std::string& text, bool silent)
{
    if (!silent)
        playPlayerSound(SoundInvalidAction);
    if (g_rendererServices)
        g_rendererServices->showCenterText(text);
}

void GameClient::onMsg(int32_t type, const std::string& text, bool log, int32_t category, int32_t covenant1,
                       int32_t covenant2)
{
    // A category beyond the table is treated as "Normal" instead of being lost to the filters.
    if (category >= CategoryCount)
        category = 0;
    showMessage(text, type, false, log, category, covenant1, covenant2);
    // A centre or relation-change line is kept in the events list as well.
    if ((type == CenterLine || type == RelationChange) && !(g_gameSettings && g_gameSettings->sendOnlyChatMessages))
        showMessage(text, 3, true, log, category, covenant1, covenant2);
}

// Types with a screen place of their own are shown and return from the switch. The rest are
// logged, checked against the filters, and only then sounded and added to the events list.
void GameClient::showMessage(const std::string& text, int32_t type, bool noSound, bool log, int32_t category,
                             int32_t covenant1, int32_t covenant2)
{
    if (openingScreen)
        return;
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    // Compares the whole text, ignoring case, and comes before the switch so that the help topic
    // appears whichever type the line has.
    if (player && (equalsNoCase(text, "$$DoorLocked$$") || equalsNoCase(text, "$$DoorStuck$$") ||
                   equalsNoCase(text, "$$ChestLocked$$")))
        player->showHelpTopic("Locks");

    const TextEventLayout places = layout();
    std::string shown = text;
    switch (type)
    {
    case InvalidAction:
        addMessageLine(text, false);
        return;
    case SilentCenterLine:
        addMessageLine(text, true);
        return;
    case CenterLine:
        if (g_rendererServices)
            g_rendererServices->showTextEvent(text, places.centerTextPosition.x, places.centerTextPosition.y, 1.0f,
                                              CenterLineId, true);
        return;
    case RelationChange:
        if (g_rendererServices)
            g_rendererServices->showTextEvent(text, places.relationChangeTextPosition.x,
                                              places.relationChangeTextPosition.y, 1.0f, RelationChangeId, true);
        return;
    case Chat:
        // Only the copy for the screen gets the colour; the log below receives the plain text.
        shown = "^c002" + text;
        break;
    default:
        break;
    }

    // Logged ahead of the filters, so a message the player ignores can still be found in the log.
    if (log && player)
        addGameLogLine(text);

    const int32_t own = g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
    // The tests against -1 matter: without a player covenant, own is -1 too, and a message naming
    // no covenant would otherwise count as the player's own.
    bool important = (covenant1 != -1 && covenant1 == own) || (covenant2 != -1 && covenant2 == own) ||
                     covenantFilterSet("ui_textImportantRace", covenant1) ||
                     covenantFilterSet("ui_textImportantRace", covenant2) ||
                     categoryFilterSet("ui_textImportant", category);
    bool showNow = false;
    if (filterSet("ui_textImportantFriends", ""))
    {
        // A pact between either named covenant and the player's is enough to save the message: the
        // first sets important, the second showNow, and both skip the ignore filters below.
        important = important || isPactTreaty(getRelationState(covenant1, own));
        showNow = isPactTreaty(getRelationState(covenant2, own));
    }
    // Importance beats ignoring. If covenant 5 is ignored but the category is marked important,
    // the message still appears. The ignore filters are read only when nothing spoke for the
    // message.
    if (!important && !showNow)
    {
        const bool ignored = covenantFilterSet("ui_textIgnoreRace", covenant1) ||
                             covenantFilterSet("ui_textIgnoreRace", covenant2) ||
                             categoryFilterSet("ui_textIgnore", category);
        const auto hostile = [&](int32_t covenant) { return isWarTreaty(getRelationState(covenant, own)); };
        const bool enemies = filterSet("ui_textIgnoreEnemies", "") && (hostile(covenant1) || hostile(covenant2));
        // Leaving here drops the sound along with the list line.
        if (ignored || enemies)
            return;
    }

    if (!noSound)
        playPlayerSound(type == Chat ? SoundChatAlert : SoundMessageAlert);
    // An events line lasts 30 seconds unless the variable is registered.
    const float lifetime = g_userVarSystem && g_userVarSystem->find("ui_textEventsTime")
                               ? g_userVarSystem->getFloat("ui_textEventsTime")
                               : 30.0f;
    if (g_rendererServices)
        g_rendererServices->showNewTextEvent(shown, places.eventsTextPosition.x, places.eventsTextPosition.y, lifetime,
                                             EventsListId, false);
}

void GameClient::addGameLogLine(const std::string& text)
{
    if (g_clientSystem && g_clientSystem->localPlayer)
        g_clientSystem->localPlayer->addLogLine(text);
}

// Resolves the response against the covenant's mood toward the player's covenant and keeps the
// text in diplomacyResponse. An unknown covenant leaves the previous response standing.
void GameClient::setDiplomacyResponse(int32_t covenantIndex, int32_t responseIndex)
{
    CovenantBase* covenant = getCovenantClient(covenantIndex);
    if (!covenant)
        return;
    const int32_t own = g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
    diplomacyResponse = diplomacyResponseText(covenant, responseIndex, covenant->getMoodName(own));
}

// Builds a monster's name, its rank, or both. NPCs get no level or rank: with withName they show
// the bare name, without it nothing beyond the colour code.
void GameClient::appendMonsterName(std::string& text, int32_t rarity, const std::string& name, bool npc,
                                   bool withName, bool withRank, int32_t level) const
{
    // This assigns rather than appends: for a rarity other than Normal, the colour code replaces
    // whatever text held. Callers must add their own content afterwards.
    if (rarity != MonsterRarity::Normal && rarity >= 0 && rarity < MonsterRarity::Count && g_gameSettings)
        text = g_gameSettings->monsterColor[static_cast<size_t>(rarity)].code;
    const bool common = rarity == MonsterRarity::Common || rarity == MonsterRarity::Uncommon;
    const bool rare = rarity == MonsterRarity::Rare || rarity == MonsterRarity::VeryRare;
    if (withName)
    {
        if (!withRank || npc)
        {
            text += name;
            return;
        }
        // Beside a name, the rare word goes in front and the common one at the end. At level 12, a
        // Rare "X" reads "$$Elite$$ X $$LevelAbrev$$ 12" and a Common one "X $$LevelAbrev$$ 12
        // $$Champion$$". Unique, Legend and Boss differ only by colour here.
        if (rare)
            text += "$$Elite$$ ";
        text += name;
        if (level > 0)
            text += formatString(" $$LevelAbrev$$ %d", level);
        if (common)
            text += " $$Champion$$";
        return;
    }
    if (!withRank || npc)
        return;
    // Without the name the rank always follows the level, as in "$$LevelAbrev$$ 12 $$Boss$$". A
    // level of 0 or less is left out together with its space.
    if (level > 0)
    {
        text += formatString("$$LevelAbrev$$ %d", level);
        if (rarity != MonsterRarity::Normal)
            text += " ";
    }
    if (common)
        text += "$$Champion$$";
    else if (rare)
        text += "$$Elite$$";
    else if (rarity == MonsterRarity::Unique)
        text += "$$Unique$$";
    else if (rarity == MonsterRarity::Legend)
        text += "$$Legend$$";
    else if (rarity == MonsterRarity::Boss)
        text += "$$Boss$$";
}

// Appends the name part, the title part or both. The name part ends with the build progress and
// the covenant in brackets; the title part adds at most one title.
void GameClient::appendNpcName(const EntityClient* entity, std::string& text, bool withName, bool withTitle) const
{
    if (!entity || !entity->getEntry())
        return;
    if (withName)
    {
        text += !entity->randomName.empty() ? entity->randomName : entity->getEntry()->getString("Name");
        // The class's player name is a fallback that applies only while text is still empty, so
        // text passed in by the caller also prevents it.
        if (text.empty() && entity->characterClass)
            text = entity->characterClass->getEntry() ? entity->characterClass->getEntry()->getString("PlayerName")
                                                      : std::string();
        if (entity->npcGhost)
            text += "$$NPCsGhost$$";
        appendBuildProgress(entity, text);
        // Reads the table directly, since getCovenantClient isn't const. The bounds test keeps an
        // entity without a valid covenant from indexing it. Colour 7 gives " ^c007(name)^c145".
        const int32_t covenantIndex = entity->getCovenantIndex();
        if (const CovenantBase* covenant = covenantIndex >= 0 && covenantIndex < getCovenantCount()
                                               ? covenants[static_cast<size_t>(covenantIndex)].get()
                                               : nullptr)
            text += formatString(" ^c%03d(%s)^c%03d", covenant->getColor(), covenant->name.c_str(), 145);
    }
    if (!withTitle)
        return;
    // A title of the entity's own wins over every title derived below, even for a ghost or a
    // OneShot.
    if (!entity->npcTitle.empty())
    {
        text += makeLocKey("NpcTitle", "%s", entity->npcTitle.c_str());
        return;
    }
    if (entity->npcGhost || entity->npcType == NpcType::OneShot)
        return;
    // The order is the priority: these flags are tested before the type, so a renegade recruit is
    // shown as a renegade and not with level and class.
    if (entity->npcRenegade)
        text += " $$TheRenegade$$";
    else if (entity->npcPrisoner)
        text += " $$ThePrisoner$$";
    else if (entity->npcRereVirare)
        text += " $$TheRereVirare$$";
    else if (entity->npcThief)
        text += " $$TheThief$$";
    else if (entity->npcType == NpcType::Recruit)
    {
        // Recruits show their level as an ordinal and their class name, which stays empty when no
        // class is set.
        const std::string className = entity->characterClass ? entity->characterClass->getDisplayName() : std::string();
        text += makeLocKey("RecruitTitle", "%d%s %s", entity->level, ordinalSuffix(entity->level).c_str(),
                           className.c_str());
    }
    else if (entity->npcType != NpcType::None && entity->npcType != NpcType::Avatar && entity->npcType > 0 &&
             entity->npcType < NpcType::Count)
    {
        const std::string typeToken = "$$NpcType" + npcTypeTable.valueName(entity->npcType) + "$$";
        // The NpcTitle wrapping is used only behind a name; alone, the type token stands bare.
        text += withName ? makeLocKey("NpcTitle", "%s", typeToken.c_str()) : typeToken;
    }
}

// Takes the progress of a "Starbase" from the model it currently shows: its place among the
// building models gives the percentage. A model outside that list adds nothing.
void GameClient::appendBuildProgress(const EntityClient* entity, std::string& text) const
{
    if (!entity || !entity->archetype || !entity->monsterType || !equalsNoCase(entity->archetype->getName(), "Starbase"))
        return;
    const std::vector<std::string>& models = entity->monsterType->buildingModelNames;
    const size_t count = models.size();
    // The model name may carry the "Models/" folder or not, so both forms are compared.
    for (size_t i = 0; i < count; ++i)
        if (equalsNoCase(entity->modelName, models[i]) ||
            equalsNoCase(entity->modelName, "Models/" + models[i]))
        {
            // Dividing by count + 1 keeps a building stage below 100%: with 3 models the stages
            // read 25%, 50% and 75%.
            const float percent = 100.0f * static_cast<float>(i + 1) / static_cast<float>(count + 1);
            text += formatString(" (%.0f%%)", static_cast<double>(percent));
            return;
        }
}

namespace ClientEventCommands
{
// The arguments are type, text, log flag, category and the two covenants. A missing number reads
// as 0, which for a covenant is a real index, so a line that concerns no covenant has to send -1.
void msg(const CommandArguments& arguments)
{
    if (g_gameClient)
        g_gameClient->onMsg(messagesIntArgument(arguments, 0), arguments.size() > 1 ? arguments[1] : std::string(),
                            messagesIntArgument(arguments, 2) != 0, messagesIntArgument(arguments, 3), messagesIntArgument(arguments, 4),
                            messagesIntArgument(arguments, 5));
}

void dipRes(const CommandArguments& arguments)
{
    // The line carries the response first and the covenant second, the reverse of the method's
    // parameters.
    if (g_gameClient)
        g_gameClient->setDiplomacyResponse(messagesIntArgument(arguments, 1), messagesIntArgument(arguments, 0));
}
}
