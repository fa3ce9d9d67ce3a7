// The armour or weapon a solved quest hands out: random items of the quest's level are made until
// one of the kind passes, leaning towards what the player can wear, and the player receives it
// (into the backpack when alone in the game, else on the ground beside it).
#include "server/quests/Quest.h"

#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/QuestDefinition.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/player/Player.h"

namespace
{
// The highest grade a reward item may roll.
constexpr int32_t MaxRewardGrade = 8;

bool isArmorReward(const Item& item)
{
    const int32_t r = item.itemRequirement;
    return (r >= ItemRequirement::ArmorCloth && r <= ItemRequirement::ArmorPlate) || r == ItemRequirement::Shield ||
           r == ItemRequirement::Cape;
}

bool isWeaponReward(const Item& item)
{
    const int32_t r = item.itemRequirement;
    if (r >= ItemRequirement::WeaponDagger && r <= ItemRequirement::WeaponBow)
        return true;
    // Any "Weapon" key makes it one, whatever it says.
    const DatabaseEntry* entry = item.getEntry();
    return entry && entry->findValue("Weapon") != nullptr;
}

void tellNoReward(Game& g, const Player& player, const QuestDefinition& d)
{
    if (!d.itemRewardSecret)
        g.sendMessageTo(makeLocKey("QuestItemRewardNone"), MessageType::Personal, &player, 1);
}
}

Item* Quest::generateRewardItem(Player* player, float classSkewChance) const
{
    if (!definition || !g_spawnSystem)
        return nullptr;
    const QuestDefinition& d = *definition;
    const auto makeOne = [&]() {
        return g_spawnSystem->createRandomItem(level, false, 0, d.magicChance, d.minSpread, d.maxSpread,
                                               d.aboveLevelChance, d.aboveLevelSpread, nullptr, d.minItemRarity,
                                               MaxRewardGrade, true, false, -1);
    };
    const auto tryAll = [&](float skew) -> Item* {
        for (int32_t attempt = 0; attempt < d.maxItemGenerationTries; ++attempt)
        {
            Item* item = makeOne();
            if (!item)
                continue;
            if ((d.armorReward && !isArmorReward(*item)) || (d.weaponReward && !isWeaponReward(*item)))
            {
                delete item;
                continue;
            }
            if (!player || Player::isSuitableArmor(player, item))
                return item;
            if (skew > 0.0f && g_randomSystem && g_randomSystem->nextFloat(0) < skew)
            {
                delete item;
                continue;
            }
            return item;
        }
        return nullptr;
    };
    if (Item* item = tryAll(classSkewChance))
        return item;
    // The class skew found nothing the player can wear: the first item of the kind will do.
    if (!player || classSkewChance <= 0.0f)
        return nullptr;
    return tryAll(0.0f);
}

bool Quest::giveEquipmentReward(Player* player, float classSkewChance)
{
    Game* g = game();
    if (!g || !player || !definition)
        return false;
    Item* item = generateRewardItem(player, classSkewChance);
    if (!item)
    {
        tellNoReward(*g, *player, *definition);
        return false;
    }
    item->identified = true;
    // Taken now: an item whose stack merges into the backpack is deleted by the hand-over.
    std::string name;
    item->getDisplayName(name, true, true);
    const char* key = "QuestSpecificItemRewardDirect";
    if (g->countPlayers() != 1 || player->receiveItem(item, 2, true) == 1)
    {
        if (!ItemGround::dropItem(player->position, false, item, false, false, false))
        {
            delete item;
            tellNoReward(*g, *player, *definition);
            return false;
        }
        key = "QuestSpecificItemReward";
    }
    g->sendMessageTo(makeLocKey(key, "%s", name.c_str()), MessageType::Personal, player, 1);
    return true;
}
