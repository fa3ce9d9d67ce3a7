// Levels and reputation levels: the points a level brings, a reward item from the class's list,
// the level-up sound and effect, and the message that tells the player what it got.
#include "server/player/Player.h"

#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"

namespace
{
constexpr const char* LevelUpSound = "Sounds/levelUp.ogg";
constexpr float LevelUpSoundRange = 100.0f;
constexpr const char* LevelUpTag = "origin";
constexpr float LevelUpEffectSeconds = 2.0f;
// Limits each of the two search loops in reputationLevelUp separately, so a search that finds
// nothing still ends.
constexpr int32_t RewardTries = 100;
constexpr int32_t LevelsHighestGrade = 8;
constexpr int32_t ReputationLowestGrade = 5;

// A random item entry of the class's "LevelReward" list; none when it lists no item.
const DatabaseEntry* pickLevelReward(const CharacterClass& characterClass)
{
    const DatabaseEntry* classEntry = characterClass.getEntry();
    if (!classEntry)
        return nullptr;
    std::vector<DatabaseEntry*> listed;
    classEntry->getEntryList("LevelReward", listed);
    // Null entries and entries of another type are filtered out before the draw, so the draw
    // cannot land on one. An item listed twice stays in twice.
    std::vector<const DatabaseEntry*> usable;
    for (const DatabaseEntry* reward : listed)
        if (reward && reward->getType() == DatabaseEntryType::Item)
            usable.push_back(reward);
    if (usable.empty() || !g_randomSystem)
        return nullptr;
    return usable[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(usable.size()), 0))];
}

std::string levelsDisplayNameOf(const ItemBase& item)
{
    std::string name;
    item.getDisplayName(name, true, true);
    return name;
}
}

// Adds a raise for each full step of levels to the base amount, using whole-number division. With
// a step of 5, a raise of 2 and a base of 3, level 17 gives 17 / 5 = 3 steps, so 3 * 2 + 3 = 9
// points. A step below 1 would divide by zero or count backwards, so the base alone is returned.
int32_t Player::levelUpSkillPoints(int32_t level)
{
    const GameSettings& s = currentSettings();
    if (s.levelsBetweenSkillPointRaises < 1)
        return s.baseSkillPointsPerLevel;
    return level / s.levelsBetweenSkillPointRaises * s.skillPointRaise + s.baseSkillPointsPerLevel;
}

// At the level cap it returns false before anything has changed. Otherwise the base class does its
// part first, then come the points, the reward and the message.
bool Player::levelUp(bool quiet)
{
    if (getStat(CharacterStat::Level) >= LevelCap)
        return false;
    // The bonus skill is announced before the base class's level-up, while the stat still holds
    // the level being left.
    announceBonusSkill(CharacterStat::Level);
    Sentient::levelUp(quiet);
    const GameSettings& s = currentSettings();
    // The level is read after the base class's level-up, and the same number feeds the skill
    // points, the reward and the message.
    const int32_t level = getStat(CharacterStat::Level);
    stats.addClamped(CharacterStat::AttributePointsLeft, s.attributePointsPerLevel, -1);
    const int32_t skillPoints = levelUpSkillPoints(level);
    stats.addClamped(CharacterStat::SkillPointsLeft, skillPoints, -1);

    GrantResult reward = GrantResult::None;
    std::string rewardName;
    // A class that lists no rewards gives none: the plain level is announced.
    if (const CharacterClass* own = getCharacterClass())
        if (const DatabaseEntry* picked = pickLevelReward(*own))
        {
            const GrantedItem granted = giveRandomItem(const_cast<DatabaseEntry*>(picked), 2, level);
            rewardName = granted.name;
            // Received wins over dropped. If neither happened the result is None, and the message
            // below falls back to the plain one without the item's name.
            reward = granted.received  ? GrantResult::Inventory
                     : granted.dropped ? GrantResult::Ground
                                       : GrantResult::None;
        }

    playSound(LevelUpSound, LevelUpSoundRange, 0.0f);
    Entity::createTimedAttachment(s.modelNameLevelUp, LevelUpTag, this, LevelUpEffectSeconds);
    std::string text;
    // The arguments must match the format in number and order: level, attribute points, skill
    // points, and for a reward also its name.
    if (reward == GrantResult::None)
        text = makeLocKey("NowLevelX", "%d %d %d", level, s.attributePointsPerLevel, skillPoints);
    else
        text = makeLocKey(reward == GrantResult::Inventory ? "NowLevelXReward" : "NowLevelXRewardGround",
                          "%d %d %d %s", level, s.attributePointsPerLevel, skillPoints, rewardName.c_str());
    showMessage(text, MessageType::Personal);
    return true;
}

void Player::reputationLevelUp()
{
    SpawnSystem* spawner = g_spawnSystem;
    const GameSettings& s = currentSettings();
    const int32_t level = getStat(CharacterStat::Level);
    // Both loops below share this roll, so they draw at the same level and grade limits and differ
    // only in what they accept. It uses the spawner without a check, which is why each loop tests
    // the pointer first.
    const auto roll = [spawner, level]() {
        return spawner->createRandomItem(level, false, 0, 0, -1, -1, 0.0f, 0, nullptr, ReputationLowestGrade,
                                         LevelsHighestGrade, true, false, -1);
    };
    Item* item = nullptr;
    // Up to 100 rolls look for armor that suits the player. A roll that gives nothing uses up a
    // try, and an unsuitable item is deleted before the next roll so that none is left behind.
    for (int32_t tries = 0; spawner && !item && tries < RewardTries; ++tries)
    {
        item = roll();
        if (item && !isSuitableArmor(this, item))
        {
            delete item;
            item = nullptr;
        }
    }
    // Runs only if the first search came up empty, and then takes the first item of any kind.
    // Without a spawner neither loop runs and the plain message follows.
    for (int32_t tries = 0; spawner && !item && tries < RewardTries; ++tries)
        item = roll();

    const int32_t reputation = getStat(CharacterStat::ReputationLevel);
    if (!item)
    {
        showMessage(makeLocKey("NowReputationLevelX", "%d", reputation), MessageType::Announcement);
    }
    else
    {
        item->identified = true;
        // The name is taken now because stacking may delete the item, and after identifying, so
        // that it is the name of the identified item.
        const std::string name = levelsDisplayNameOf(*item);
        Inventory& items = getItems();
        bool placed = false;
        if (acceptsItem(item))
        {
            // Merging into a stack is tried first. The item object is then deleted and its pointer
            // cleared, which also keeps the last attempt below from touching it.
            if (items.stackIntoBackpack(item, InventoryGroupIndex::Bag1))
            {
                delete item;
                item = nullptr;
                placed = true;
            }
            else if (item->getEntry())
                placed = items.addToFreePlace(0, 0, InventoryGroupIndex::Bag1, item, 0) == 0;
            // The last attempt, for an item that found no free place before or has no entry and so
            // skipped that step. A result of 0 means it was placed.
            if (!placed && item)
                placed = items.addToBackpack(item, InventoryGroupIndex::Bag2, 0, 0, 0) == 0;
        }
        if (placed)
        {
            onEquipmentChanged();
            showMessage(makeLocKey("NowReputationLevelXReward", "%d %s", reputation, name.c_str()),
                        MessageType::Announcement);
        }
        else
        {
            // Reached when the player does not accept the item or no place was found. A failed
            // drop leaves the item owned by this method, so it is deleted.
            if (!ItemGround::dropItem(position, false, item, false, true, false))
                delete item;
            showMessage(makeLocKey("NowReputationLevelXRewardGround", "%d %s", reputation, name.c_str()),
                        MessageType::Announcement);
        }
    }
    playSound(LevelUpSound, LevelUpSoundRange, 0.0f);
    Entity::createTimedAttachment(s.modelNameLevelUp, LevelUpTag, this, LevelUpEffectSeconds);
}
