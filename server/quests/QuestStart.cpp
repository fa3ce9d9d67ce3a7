// Before a quest exists it must pass the start conditions of its definition; before a player takes
// it into a slot it must pass the acceptance rules, and some quests cost something to take (a bet,
// or an equipment slot the quest fills with its own item).
#include "server/quests/Quest.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// References deeper than this end the minimum-level walk: well-formed data has no cycles, and a
// cycle must not hang the start test.
constexpr int32_t MaxMinLevelDepth = 16;

// Gives null for an empty name, without a database, and for an entry of another type, so
// minLevelOf can pass in a field that may be unset and let the null end its walk.
const DatabaseEntry* questEntryNamed(const std::string& name)
{
    if (name.empty() || !g_database)
        return nullptr;
    const DatabaseEntry* entry = g_database->findEntry(name, "", DatabaseEntryType::Quest);
    return entry && entry->getType() == DatabaseEntryType::Quest ? entry : nullptr;
}

// The result is the highest of the entry's own MinLevel and the levels of the two quests it refers
// to, each found by the same walk. With an own level of 5 and references that come to 12 and 8,
// the result is 12.
int32_t minLevelOf(const DatabaseEntry* entry, int32_t depth)
{
    // The first call has depth 0, so entries down to depth 16 are read and one at depth 17 counts
    // as 0. A missing reference also counts as 0 and so never lowers the maximum.
    if (!entry || depth > MaxMinLevelDepth)
        return 0;
    const int32_t own = entry->getInt("MinLevel");
    int32_t from = minLevelOf(questEntryNamed(entry->getString("GetMinLevelFrom")), depth + 1);
    if (const DatabaseEntry* all = questEntryNamed(entry->getString("StartQuestOnAllPlanets")))
        from = std::max(from, minLevelOf(all, depth + 1));
    return std::max(own, from);
}

// Only sends the text; the caller still has to return false itself. The message type varies: the
// acceptance rules use Refusal, the missing bet money uses Personal.
void refuse(Player* player, const std::string& text, int32_t messageType)
{
    if (g_game)
        g_game->sendMessageTo(text, messageType, player, 1);
}

// The Game clock in whole and fractional seconds.
double clockSeconds(const TimeSpan& clock)
{
    // Days and hours are turned into minutes first. A clock of 1 day, 2 hours, 3 minutes and 4
    // seconds gives 1440 + 120 + 3 = 1563 minutes, and so 93784 seconds.
    const double minutes = (double(clock.days) * 1440.0 + double(clock.hours) * 60.0 + double(clock.minutes));
    return minutes * 60.0 + double(clock.seconds);
}
}

int32_t Quest::getQuestMinLevel(const DatabaseEntry* entry)
{
    return minLevelOf(entry, 0);
}

// The first condition that fails ends the test, and a quest that fails none may start. Conditions
// on players look for one who breaks them, so with an empty player list they pass.
bool Quest::canStart() const
{
    Game* g = game();
    if (!definition || !g)
        return false;
    const QuestDefinition& d = *definition;
    std::vector<Player*> players;
    g->collectPlayers(players);

    // 1. A won sector offers only events and optional quests.
    if (!d.eventOnly && !d.optional && g->checkVictory(false))
        return false;
    // 2-3.
    if (level < getQuestMinLevel(getDefinitionEntry()))
        return false;
    // Without world services the difficulty counts as 0, so a quest that requires another
    // difficulty does not start then.
    const int32_t difficulty = g_worldServices ? g_worldServices->worldDifficultyLevel() : 0;
    if (d.requiredDifficulty != QuestDefinition::AnyDifficulty && d.requiredDifficulty != difficulty)
        return false;
    // 4-5.
    if (d.minReputationLevel > 0 && !players.empty() &&
        players.front()->getStat(CharacterStat::ReputationLevel) < d.minReputationLevel)
        return false;
    // The comparison is strict: a clock standing exactly at the minimum time already passes.
    if (d.minGameTime > 0.0f && clockSeconds(g->clock) < double(d.minGameTime))
        return false;
    // 6-8.
    if (d.hasWorldLevel && getFirstTargetLevel() == -1)
        return false;
    if (d.hasDestWorldLevel && getSecondTargetLevel() == -1)
        return false;
    if (d.aboveGroundOnly && g_worldServices && g_worldServices->isDungeonLevel(getFirstTargetLevel()))
        return false;
    if (d.requiresUnexploredLevel)
    {
        // One player whose bit for the target level is set is enough to refuse. The range checks
        // come before the bit is read, so a target of -1 or one beyond a player's bits counts as
        // unexplored.
        const int32_t target = getFirstTargetLevel();
        for (const Player* player : players)
            if (target >= 0 && static_cast<size_t>(target) < player->levelBits.size() &&
                player->levelBits[static_cast<size_t>(target)])
                return false;
    }
    // 9. The starting quests of a new world are made while the players stand in town.
    if (d.noPlayerInTown && !g->initialQuestsPending &&
        std::any_of(players.begin(), players.end(), [](const Player* p) { return p->position.zone == 0; }))
        return false;
    // 10-11.
    if (d.needNpcType != 0)
    {
        const Actor* npc = g->pickRandomTownNpcOfType(d.needNpcType);
        if (!npc || npc->isDead())
            return false;
    }
    // The NPC to return to may be in town already or still find a free slot there; only when both
    // fail is the quest refused. OneShot is exempt from the test.
    if (d.returnNpcType != 0 && d.returnNpcType != NpcType::OneShot && !g->pickRandomTownNpcOfType(d.returnNpcType) &&
        g->findFreeTownNpcSlot(d.returnNpcType) == -1)
        return false;
    // 12.
    if (d.alwaysHigherLevel && std::any_of(players.begin(), players.end(), [this](const Player* p) {
            // Equality refuses too: a level 10 quest needs every player at level 9 or lower.
            return p->getStat(CharacterStat::Level) >= level;
        }))
        return false;
    // 13-15.
    if (d.npcReward != 0 && g->findFreeTownNpcSlot(d.npcReward) == -1)
        return false;
    if (!d.worldModifier.empty() && !g->canAddWorldModifier(d.worldModifier))
        return false;
    if (d.highStress && !g->allowsHighStressQuests())
        return false;
    return true;
}

// The base class fills in the quest first, because the count below needs requiredCount and the
// entities. A restored quest skips the count, so members lost since it began do not abort it.
void Quest::setupFromDefinition(bool restoring)
{
    QuestBase::setupFromDefinition(restoring);
    if (restoring || questType != QuestType::KillCovenantMember || !definition)
        return;
    const Entity* secondary = secondaryEntity.getAs<Entity>();
    const Covenant* covenant = secondary ? secondary->getCovenant() : nullptr;
    if (!covenant)
    {
        aborted = true;
        return;
    }
    // Its members in the world: starbases for a starbase quest, else every member not a planet.
    int32_t have = 0;
    const bool starbases = definition->starbase;
    // The whole entity table is scanned, since the count goes by covenant and not by place. Empty
    // numbers and entities that are not Sentient fail the cast and are passed over.
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
    {
        const auto* member = g_game ? dynamic_cast<const Sentient*>(g_game->getEntity(number)) : nullptr;
        if (member && member->getCovenant() == covenant &&
            (starbases ? member->isStarbase() : !member->isPlanet()))
            ++have;
    }
    // The goal must be reachable from the start: with 5 required and 4 members found the quest is
    // aborted, with exactly 5 it stands.
    if (have < requiredCount)
        aborted = true;
}

// Only tests and tells the player why it refused; nothing is paid or placed here. That is done by
// applyAcceptCosts, which looks for the free slot again.
bool Quest::checkAcceptRules(Player* player) const
{
    if (!player || !definition)
        return false;
    const QuestDefinition& d = *definition;
    if (d.canOnlyAcceptInPerson)
    {
        const Entity* partner = player->getNpcPartner();
        if (!partner || partner != getPrimaryEntity())
        {
            refuse(player, "$$CanOnlyAcceptInPerson$$", MessageType::Refusal);
            return false;
        }
    }
    if (d.requiresEmptySlotType != ItemSlotType::None && player->findFreeEquipPlace(d.requiresEmptySlotType) == -1)
    {
        // The clamp keeps the index inside the table of slot names, whatever number the definition
        // holds.
        const int32_t type = std::clamp(d.requiresEmptySlotType, 0, ItemSlotType::Count - 1);
        refuse(player, makeLocKey("MustHaveFreeSlotX", "$$%s$$", itemSlotTypeNames[type]), MessageType::Refusal);
        return false;
    }
    if (d.playerCanOnlyDoOneAtATime && player->hasQuestOfDefinition(getDefinitionEntry()))
    {
        refuse(player, "$$OnlyOneQuestAtATime$$", MessageType::Refusal);
        return false;
    }
    return true;
}

// Takes the bet first and then fills the equipment slot. On false the player's money is as it was
// before, because each failure after the payment goes through the refund.
bool Quest::applyAcceptCosts(Player* player)
{
    if (!player || !definition)
        return false;
    const QuestDefinition& d = *definition;
    int32_t bet = 0;
    if (d.betNoDeath)
    {
        // The bet is half the money reward, rounded down: a reward of 75 costs 37. A player who
        // owns exactly the bet can still pay it.
        bet = static_cast<int32_t>(std::floor(0.5 * double(getMoneyReward(true))));
        const int32_t money = player->getStat(CharacterStat::Money);
        if (money < bet)
        {
            refuse(player, "$$NotEnoughMoneyForBet$$", MessageType::Personal);
            return false;
        }
        player->setStat(CharacterStat::Money, money - bet);
    }
    if (d.requiresEmptySlotType == ItemSlotType::None)
        return true;
    // The bet goes back when the quest cannot be taken after all: the player pays nothing for a
    // quest it never got.
    auto refund = [player, bet]() {
        // Adds to the money the player has now and does not write back the amount read earlier.
        if (bet > 0)
            player->setStat(CharacterStat::Money, player->getStat(CharacterStat::Money) + bet);
        return false;
    };
    // The place is found before the item is made, so a player without a free slot leaves no
    // created item behind.
    const int32_t place = player->findFreeEquipPlace(d.requiresEmptySlotType);
    if (place == -1)
        return refund();
    Item* item = g_spawnSystem && d.defaultItem ? g_spawnSystem->createItem(d.defaultItem, level, 0) : nullptr;
    if (!item)
        return refund();
    player->getItems().addItem(InventoryGroupIndex::Equipment, place, item, 1, false);
    item->repairFully(player);
    return true;
}
