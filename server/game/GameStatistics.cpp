// What the players hear when a sector begins, the statues raised in their honour, and the
// records the end-of-game text shows: solved quests and the best of them, innocent NPCs killed,
// the toughest monster killed.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/objects/Chest.h"
#include "server/objects/WorldModifier.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

namespace
{
// The colour code that returns to the colour before the last one.
constexpr int32_t PopColor = 145;

// A key of the data, with the parameter block of one value.
std::string withParameter(const std::string& key, const std::string& value)
{
    const std::string block = makeLocParams("%s", value.c_str());
    // A key that already starts with the marker gets the block inserted into it; a bare key such
    // as "WinBonusKeepCovenantAlive" is first made into a full one.
    if (key.rfind(locTokenMarker, 0) == 0)
        return insertLocParams(key, block);
    return makeLocKeyFromParams(key, block);
}

bool announce(Game& game, const std::string& text)
{
    return game.sendMessage(MessageType::Announcement, text, 1, 0, -1, -1);
}
}

// Sends up to three kinds of announcement in a fixed order: the opening text with the name of
// level 0, the known world modifiers, then the win bonuses.
void Game::announceGameStart()
{
    const std::string opening = g_gameSettings ? g_gameSettings->randomStartGameText() : std::string();
    if (!opening.empty())
    {
        const std::string levelName =
            g_worldServices && g_worldServices->getLevelCount() > 0 ? g_worldServices->getLevelDisplayName(0) : "";
        announce(*this, withParameter(opening, levelName));
    }

    if (g_gameSettings && g_gameSettings->maxWorldModifiers > 0)
    {
        std::string known;
        for (const WorldModifier* modifier : worldModifiers)
        {
            const DatabaseEntry* entry = modifier ? modifier->getEntry() : nullptr;
            // Secret modifiers are kept out of the list, and so are those tied to a single level,
            // as only a level of -1 passes.
            if (!entry || modifier->secret || modifier->level != -1)
                continue;
            if (!known.empty())
                known += ", ";
            known += entry->getString("Name");
        }
        // Sent even when nothing is known, with a placeholder key in place of the names. Two
        // modifiers A and B give "$$KnownWorldModifiers$$: A, B".
        announce(*this, "$$KnownWorldModifiers$$: " + (known.empty() ? std::string("$$NoKnownWorldModifiers$$") : known));
    }
    announceWinBonuses();
}

// Tells the players which win bonuses are on offer. A bonus whose covenant entry is null is left
// out.
void Game::announceWinBonuses()
{
    const auto colorName = [](const DatabaseEntry* covenant) { return covenant->getString("ColorName"); };
    if (winBonusKeepAlive)
        announce(*this, withParameter("WinBonusKeepCovenantAlive", colorName(winBonusKeepAlive)));
    if (winBonusDestroy)
        announce(*this, withParameter("WinBonusDestroyCovenant", colorName(winBonusDestroy)));
    // A pair needs both covenants; with only one of them set there is nothing to announce.
    const auto announcePair = [&](const char* key, const std::array<const DatabaseEntry*, 2>& pair) {
        if (pair[0] && pair[1])
            announce(*this, makeLocKey(key, "%s %s", colorName(pair[0]).c_str(), colorName(pair[1]).c_str()));
    };
    announcePair("WinBonusBuildAlliance", winBonusAlliance);
    announcePair("WinBonusStartWar", winBonusWar);
}

// The statue is announced only if it could be created at the town centre.
void Game::raiseStatue(Player* player)
{
    if (!player)
        return;
    const WorldPosition centre = g_worldServices ? g_worldServices->getTownCenterPosition() : WorldPosition();
    if (!Chest::createStatue(player, centre))
        return;
    announce(*this, makeLocKey("StatueInXHonor", "%s", escapePeerText(player->name).c_str()));
}

// Each solved quest raises the count, but only the best one leaves its title.
void Game::recordSolvedQuest(const Quest* quest)
{
    if (!quest)
        return;
    ++questsSolvedCount;
    const int32_t bonus = quest->definition ? quest->definition->bestQuestBonus : 0;
    // A quest with bonus 5 at level 20 scores 25 and beats a plain quest of level 24.
    const int32_t score = bonus + quest->level;
    // An equal score passes, so among ties the quest solved last is the one remembered.
    if (score < bestQuestScore)
        return;
    bestQuestScore = score;
    // The title is kept as text, so the record does not depend on the quest still existing later.
    quest->buildTitle(bestQuestTitle, false, -1, false, false);
}

// An NPC can only count as an innocent killed, and any other victim can only compete for the
// toughest kill.
void Game::recordKill(const Actor* victim)
{
    if (!victim)
        return;
    if (victim->isNpc())
    {
        // Innocent means that the kill was not excused and that it costs reputation; a change of
        // zero or more does not count.
        if (!victim->isKillExcused() && victim->getKilledReputationChange() < 0.0f)
            ++innocentNpcsKilled;
        return;
    }
    const MonsterType* type = victim->monsterType;
    if (!type || !g_gameSettings)
        return;
    // Worth measured from the monster's own level alone, whoever killed it.
    const int32_t value = g_gameSettings->experienceForKill(false, victim->getLevel(), 1, type);
    // As with quests, a tie replaces the earlier record.
    if (value < toughestKillValue)
        return;
    toughestKillValue = value;
    const int32_t rarity = type->getRarity();
    // Only these two rarities index the colour table; the others are shown by their plain name.
    const bool coloured = rarity == MonsterRarity::Unique || rarity == MonsterRarity::Legend;
    toughestKillName.clear();
    if (coloured)
        toughestKillName = g_gameSettings->monsterColor[static_cast<size_t>(rarity)].code;
    toughestKillName += type->displayName;
    // Appends "^c145" after the name, so that text following it does not keep the monster's
    // colour.
    if (coloured)
        toughestKillName += formatString("%c%c%03d", '^', 'c', PopColor);
}
