// A solved quest pays out to the player who solved it: money (and the giver covenant's payment),
// score, reputation, one kind of item reward, the quest's own item reward, the giver's reactions,
// fear and legend, relations between the quest's NPCs, a new town NPC, a town defence, a statue,
// teleport stones, an outfitted town and experience.
#include "server/quests/Quest.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "server/objects/Chest.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace
{
// The reward chest faces south-west; its effect model shows for half a minute.
constexpr float RewardsChestFacing = -135.0f;
constexpr float ChestEffectSeconds = 30.0f;
// The town defence stands this far beyond the player, plus up to as much again.
constexpr float DefenseDistance = 100.0f;
// A personal gift lies this far ahead of the player.
constexpr float GiftDistance = 100.0f;
// The eight basic armour pieces an outfitted town receives: cloth or leather, then the place.
constexpr std::array<const char*, 8> OutfitItems = {"ChestCloth1",  "GreavesCloth1",  "GlovesCloth1",
                                                    "BootsCloth1",  "ChestLeather1", "GreavesLeather1",
                                                    "GlovesLeather1", "BootsLeather1"};

float rewardsDraw()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 1.0f;
}

int32_t pick(int32_t n)
{
    return g_randomSystem && n > 0 ? std::clamp(g_randomSystem->randomInt(n, 0), 0, n - 1) : 0;
}

void tellAll(Game& g, int32_t messageType, const std::string& text)
{
    g.sendMessage(messageType, text, 1, 0, -1, -1);
}
}

void Quest::giveRewards(Player* player)
{
    Game* g = game();
    const GameSettings* s = g_gameSettings;
    if (!player || !g || !definition || !s)
        return;
    const QuestDefinition& d = *definition;
    Entity* primary = primaryEntity.getAs<Entity>();
    Entity* secondary = secondaryEntity.getAs<Entity>();

    // 1. Money, and the giver's covenant pays it.
    const int32_t money = getMoneyReward(true);
    if (money != 0)
    {
        g->awardMoney(money);
        if (Covenant* giver = s->covenantsPayForQuests && primary ? primary->getCovenant() : nullptr)
            giver->spendMoney(nullptr, money, -s->maxMoney);
    }
    // 2-3. Score and reputation.
    const int32_t score = d.scorePerCount * requiredCount + d.scoreBase;
    if (score >= 1)
    {
        player->setStat(CharacterStat::Score, player->getStat(CharacterStat::Score) + score);
        g->shareScore(player, score);
    }
    g->changeReputationOfPlayers(d.reputationChangeSuccess, level);

    // 4. One item reward, the first that applies.
    if (d.sellItem)
    {
        if (auto* vendor = dynamic_cast<Vendor*>(player->getNpcPartner()); vendor && sellItem)
            vendor->stockNewItem(sellItem, -1, false);
    }
    else if (d.armorReward || d.weaponReward)
        giveEquipmentReward(player, d.classSkewChance);
    else if (d.chestReward && g_spawnSystem)
    {
        if (Entity* chest = g_spawnSystem->createChest(-1, d.chestReward, level))
        {
            WorldPosition spot = player->position;
            if (g_worldServices && g_worldServices->isLevelLoaded(spot.zone))
                g->findFreeSpot(player->position, spot, s->levelTileWidth, chest, false, false, true, 0);
            chest->setPosition(spot);
            chest->setDestination(spot);
            chest->facing = RewardsChestFacing;
            if (g->addEntity(chest, 0, true) >= 0)
                tellAll(*g, MessageType::Personal, "$$QuestChestReward$$");
            else
                delete chest;
            if (!d.effectModelName.empty())
                g->spawnTemporaryModel(d.effectModelName, spot, ChestEffectSeconds, nullptr);
        }
    }

    // 5. The quest's own item, once per player.
    if (d.itemReward && !isSolvedByPlayer(player))
    {
        Item* item = g_spawnSystem ? g_spawnSystem->createRandomItem(level, false, 0, 0, SpawnSystem::DefaultSpread,
                                                                    SpawnSystem::DefaultSpread,
                                                                    SpawnSystem::DefaultAboveChance, 0, d.itemReward,
                                                                    d.minItemRarity, INT_MAX, false, false, -1)
                                   : nullptr;
        const bool dropped = item && ItemGround::dropItem(player->position, false, item, false, false, false);
        if (item && !dropped)
            delete item;
        g->sendMessageTo(dropped ? "$$QuestItemReward$$" : "$$QuestItemRewardNone$$", MessageType::Personal, player, 1);
    }

    // 6. A monster's faction thinks better (or worse) of the player's; a truce is announced.
    if (questType == QuestType::MonsterQuest && g_factionSystem)
        if (const auto* monster = dynamic_cast<const Sentient*>(getPrimaryEntity()))
        {
            const int32_t before = g_factionSystem->getAttitude(monster, player);
            g_factionSystem->changeReputationClamped(monster->getFactionIndex(), player->getFactionIndex(),
                                                     d.reputationChange);
            const int32_t after = g_factionSystem->getAttitude(monster, player);
            const auto hostile = [](int32_t attitude) { return attitude == Attitude::Hate || attitude == Attitude::Dislike; };
            if (hostile(before) && !hostile(after))
                tellAll(*g, MessageType::Personal,
                        makeLocKey("QuestMonsterQuestTruce", "%s",
                                   g_factionSystem->getFactionName(monster->getFactionIndex()).c_str()));
        }
    // 7. The covenants' reactions.
    applyCovenantReactions(player);

    // 8. Fear and legend.
    g->fearPoints += d.fearReward;
    g->legendPoints += d.legendReward;

    // 9. A personal gift from the giver.
    if (d.relationReward > 0.0f && rewardsDraw() < s->personalGiftChanceFromRewardedQuest && primary)
        Chest::createPersonalGift(primary, player,
                                  WorldPosition::offsetCopy(player->position, Vector2::fromAngle(player->facing) * GiftDistance),
                                  true);

    // 10. The NPCs' covenants' relations to each other.
    Covenant* primaryCovenant = primary ? primary->getCovenant() : nullptr;
    Covenant* secondaryCovenant = secondary ? secondary->getCovenant() : nullptr;
    if (primaryCovenant && secondaryCovenant)
    {
        if (d.relationChange2ndNpcOf1stNpc != 0.0f)
            secondaryCovenant->changeRelationBy(primaryCovenant->covenantIndex, d.relationChange2ndNpcOf1stNpc,
                                                d.relationChange2ndNpcOf1stNpc > 0.0f, nullptr, 0);
        if (d.relationChange1stNpcOf2ndNpc != 0.0f)
            primaryCovenant->changeRelationBy(secondaryCovenant->covenantIndex, d.relationChange1stNpcOf2ndNpc,
                                              d.relationChange1stNpcOf2ndNpc > 0.0f, nullptr, 0);
    }

    // 11. A new town NPC.
    if (d.npcReward != 0)
        if (const int32_t slot = g->findFreeTownNpcSlot(d.npcReward); slot != -1)
            if (Actor* npc = g->createTownNpc(d.npcReward, slot, nullptr))
            {
                g->assignTownSlot(slot, npc);
                const std::string town = g_worldServices ? g_worldServices->getLevelDisplayName(0) : std::string();
                tellAll(*g, MessageType::Personal,
                        makeLocKey("QuestNewNpcAnnouncement", "%s %s", npc->getDisplayName(false).c_str(), town.c_str()));
            }

    // 12. A town defence beyond the player, seen from the town centre.
    if (!d.townDefenseReward.empty() && g_spawnSystem)
    {
        const WorldPosition centre = g_worldServices ? g_worldServices->getTownCenterPosition() : WorldPosition();
        Vector2 direction{player->position.x - centre.x, player->position.y - centre.y};
        const float length = direction.length();
        direction = length > 0.0f ? direction * (1.0f / length) : Vector2{0.0f, 0.0f};
        const WorldPosition spot =
            WorldPosition::offsetCopy(player->position, direction * (DefenseDistance + DefenseDistance * rewardsDraw()));
        std::string name;
        if (const MonsterType* type = g_gameSettings->findMonsterType(d.townDefenseReward))
        {
            if (Actor* guard = g_spawnSystem->spawnMonster(type, spot, level, 0, 0))
                name = guard->getDisplayName(false);
        }
        else if (Entity* object = g_spawnSystem->spawnObject(d.townDefenseReward, spot, true))
            name = object->getEntry() ? object->getEntry()->getString("Name") : std::string();
        tellAll(*g, MessageType::Announcement, makeLocKey("DefenseAddedToTown", "%s", name.c_str()));
    }

    // 13-14. A statue; teleport stones for everybody.
    if (d.townRewardChance > 0.0f && rewardsDraw() < d.townRewardChance)
        g->raiseStatue(player);
    if (d.teleportStoneReward)
    {
        std::vector<Player*> players;
        g->collectPlayers(players);
        for (Player* each : players)
        {
            each->setFlag(Player::TeleportStoneFlag, true);
            g->getPlayerRecord(*each).hasTeleportStone = true;
        }
    }

    // 15. The town is outfitted with basic armour at the lower of the quest's and the lowest
    // player's level.
    if (d.outfitTown >= 1 && g_spawnSystem)
    {
        std::vector<Player*> players;
        g->collectPlayers(players);
        int32_t itemLevel = level;
        for (const Player* each : players)
            itemLevel = std::min(itemLevel, each->getStat(CharacterStat::Level));
        for (int32_t n = 0; n < d.outfitTown; ++n)
        {
            const int32_t grade = std::clamp(g_spawnSystem->rollItemGrade(0, 1, 4), 1, 4);
            const int32_t material = pick(2);
            const int32_t place = pick(4);
            const DatabaseEntry* base = g_database ? g_database->findEntry(OutfitItems[size_t(material * 4 + place)]) : nullptr;
            if (Item* item = base ? g_spawnSystem->createItem(base, itemLevel, grade) : nullptr)
                g->donateItem(item, true);
        }
        tellAll(*g, MessageType::Announcement, makeLocKey("TownOutfitted", "%d", d.outfitTown));
    }

    // 16. Experience, for a follower too.
    const float fraction = static_cast<float>(xpReward) / 100.0f;
    player->awardExperience(level, 2, fraction);
    g->shareExperience(player, level, 2, fraction);
    if (auto* follower = dynamic_cast<Sentient*>(player->getFirstFollower()); follower && follower->isAlive())
    {
        const int32_t gain = follower->awardExperience(level, 2, fraction);
        if (gain >= 1)
            g->sendToPlayersInRange(formatString("dmg %d +%s$$xp$$", follower->entityNumber,
                                                 formatIntWithSeparators(gain).c_str()),
                                    follower->position, s->onScreenDistance, nullptr);
    }

    // 17. An optional quest pleases the NPC who gave it.
    if (d.optional && questType != QuestType::Debt)
        if (auto* partner = dynamic_cast<Actor*>(player->getNpcPartner()); partner && !partner->generatedName.empty())
        {
            partner->changeHappiness(static_cast<float>(d.reputationChangeSuccess) * s->reputationToHappinessMult);
            partner->changeMoney(money);
        }

    // 18. The evidence is in: the crime between the wronged (primary) and the culprit (secondary).
    if (d.crime)
        if (Entity* wronged = getPrimaryEntity(), *culprit = getSecondaryEntity(); wronged && culprit)
            g->reportCrime(d.crime, wronged, culprit);

    // 19. The freighter's covenant has its crew back.
    if (d.rescuedFreighter)
        if (const Entity* giver = getPrimaryEntity())
            if (Covenant* covenant = giver->getCovenant())
                covenant->onFreighterRescued();
}
