// The rewards of a won sector: chests by the kind of victory, the kind's own reward, the
// keep-alive bonus, the town's reaction, reputation, the covenants' records and the quests that
// end with the win. Runs once per game.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/player/PersistentWorld.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr const char* SmallChestEntry = "ChestRewardSmall";
constexpr const char* MediumChestEntry = "ChestRewardMedium";

const DatabaseEntry* findChest(const std::string& name)
{
    // An empty name is not looked up at all. The type is checked again on the result, so callers
    // get a chest entry or null.
    DatabaseEntry* entry = g_database && !name.empty() ? g_database->findEntry(name, "", DatabaseEntryType::Chest) : nullptr;
    return entry && entry->getType() == DatabaseEntryType::Chest ? entry : nullptr;
}
}

void Game::giveWinRewards()
{
    // The flag is set at the very end, so a call that stops here for lack of settings leaves the
    // rewards open for a later one.
    if (rewardsGiven || !g_gameSettings)
        return;
    const GameSettings& s = *g_gameSettings;
    const World* world = g_world;
    // The middle of the sector's level range, rounded down, plus the bonus: levels 10 to 15 with a
    // bonus of 2 give 12 + 2 = 14. Without a world the middle is taken as 1.
    const int32_t chestLevel =
        (world ? (world->getLowestMonsterLevel() + world->getHighestMonsterLevel()) / 2 : 1) + s.rewardChestLevelBonus;
    const DatabaseEntry* small = findChest(SmallChestEntry);
    const DatabaseEntry* medium = findChest(MediumChestEntry);

    std::vector<Covenant*> computers;
    for (Covenant* covenant : covenants)
        if (covenant && !covenant->eliminated && !covenant->isPlayerCovenant())
            computers.push_back(covenant);

    // The kinds are tested in order of rank and each excludes those after it, so at most one is
    // true even when several conditions hold.
    const bool military = isAlliedWithWinningCovenant();
    const bool diplomatic = !military && isAllCovenantsAllied();
    const bool economic = !military && !diplomatic && isEconomicVictory();
    const bool fear = !military && !diplomatic && !economic && isFearVictory();
    const bool legend = !military && !diplomatic && !economic && !fear && isLegendVictory();

    for (size_t index = 0; index < players.size(); ++index)
    {
        Player* player = players[index];
        if (!player)
            continue;
        const int32_t flag = world ? world->getWinPlayerFlag() : -1;
        // Offered while the player lacks the world's win flag, which is read here but not set.
        // Without a world the flag is -1, and that keeps the world pointer from being used. If the
        // entry is not found, the medium chest takes its place.
        const DatabaseEntry* worldChest =
            flag >= 0 && flag <= 82 && !player->hasFlag(flag) ? findChest(world->getFirstWinRewardChest()) : nullptr;
        const DatabaseEntry* single = worldChest ? worldChest : medium;

        std::vector<const DatabaseEntry*> chests;
        if (military || economic || legend)
            chests.push_back(single);
        else if (diplomatic || fear)
        {
            // One small chest per surviving computer covenant. With three of them fear gives four
            // chests, as the single one is added in any case, while diplomacy gives three, or four
            // with the world's chest.
            chests.assign(computers.size(), small);
            if (fear)
                chests.push_back(single);
            else if (worldChest)
                chests.push_back(worldChest);
        }
        else if (worldChest)
            chests.push_back(worldChest);
        // Stands before the check for missing chests, so the kind is recorded even if nothing can
        // be placed. If no kind holds, the earlier value stays; onSectorWon reads it after the
        // loop.
        victoryKind = military ? 39 : diplomatic ? 38 : economic ? 40 : fear ? 41 : legend ? 42 : victoryKind;

        // A missing chest entry costs the player every reward of its turn.
        if (chests.empty() || std::find(chests.begin(), chests.end(), nullptr) != chests.end())
            continue;
        for (const DatabaseEntry* chest : chests)
            placeRewardChest(player, chest, chestLevel);
        sendMessageTo(makeLocKey("RewardChestAvailable", "%d", chestLevel), MessageType::Announcement, player, 1);

        if (military && !computers.empty())
        {
            // The first surviving computer covenant in the list picks the technology, anew for
            // each player. If the item reaches neither backpack nor ground, no message is sent.
            const DatabaseEntry* technology = computers.front()->pickFavoredTechnology();
            bool inBackpack = false;
            bool dropped = false;
            player->receiveItemOfDefinition(technology, 3, chestLevel, inBackpack, dropped);
            const std::string name = technology ? technology->getString("Name") : std::string();
            if (inBackpack || dropped)
                sendMessageTo(makeLocKey(inBackpack ? "MilitaryWinReward" : "MilitaryWinRewardGround", "%s", name.c_str()),
                              MessageType::Announcement, player, 1);
        }
        else if (economic)
        {
            const double wanted = std::floor(double(s.economicWinRewardMult) * double(economicPoints));
            const int64_t money = player->getStat(CharacterStat::Money);
            // The payout stops at the money limit: with a limit of 1000, 900 in hand and 250
            // earned, the player gets 100. Someone already above the limit gets 0 and loses
            // nothing. The sum is formed in wider types and clamped before it is narrowed, and the
            // message names the amount really paid.
            const int64_t room = std::max<int64_t>(0, int64_t(s.maxMoney) - money);
            const int64_t amount = static_cast<int64_t>(std::clamp(wanted, 0.0, double(room)));
            player->setStat(CharacterStat::Money, static_cast<int32_t>(money + amount));
            sendMessageTo(makeLocKey("EconomicWinReward", "%s", formatIntWithSeparators(static_cast<int32_t>(amount)).c_str()),
                          MessageType::Announcement, player, 1);
        }
        else if (legend)
        {
            const int32_t experience = player->awardExperience(chestLevel, 8, 1.0f);
            sendMessageTo(makeLocKey("LegendWinReward", "%s", formatIntWithSeparators(experience).c_str()),
                          MessageType::Announcement, player, 1);
        }

        // The keep-alive bonus counts the covenant alive now, not at the win.
        if (!winBonusKeepAlive || !medium)
            continue;
        const auto alive = std::find_if(covenants.begin(), covenants.end(), [this](const Covenant* covenant) {
            return covenant && !covenant->eliminated && covenant->getDefinitionEntry() == winBonusKeepAlive;
        });
        if (alive == covenants.end())
            continue;
        if (!placeRewardChest(player, medium, chestLevel))
            continue;
        sendMessageTo(makeLocKey("BonusChestForKeepingCovenantAlive", "%s",
                                 winBonusKeepAlive->getString("ColorName").c_str()),
                      MessageType::Announcement, player, 1);
    }

    // From here on things happen once for the game, not per player, and also when no player
    // received a chest.
    queueNpcReactions("TownSaved",
                      makeLocParams("%s", world && world->getLevelCount() > 0 ? world->getLevelDisplayName(0).c_str() : ""),
                      0, nullptr, nullptr);
    changeReputationOfPlayers(s.townSavedReputationChange, chestLevel);

    // Surviving player covenants are recorded too, not just the computer ones.
    if (g_persistentWorld)
        for (const Covenant* covenant : covenants)
            if (covenant && !covenant->eliminated)
                g_persistentWorld->onSectorWon(*covenant, victoryKind);

    // Walks by index, as completeQuest may change the list. Quests that have failed or are already
    // completed stay as they are.
    for (size_t i = 0; i < quests.size(); ++i)
    {
        Quest* quest = quests[i];
        if (quest && quest->isValid() && quest->definition && !quest->failed && !quest->completed &&
            quest->definition->completeOnGameWin)
            completeQuest(quest->questId);
    }
    rewardsGiven = true;
}
