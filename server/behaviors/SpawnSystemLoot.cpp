// Loot: the number of drops (more with more players), one dropped item with its crew, cursed,
// kill-only, quest-starting and rare-item rules, a dying monster's loot and quest item, a chest's
// contents with its broken items and guaranteed rarity, the further pieces of a set, and the
// single-purpose drops. An item that is made but finds no place is deleted here, once; a ground
// item owns its item only once it is placed. Every draw comes from stream 0.
#include "server/behaviors/SpawnSystem.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Chest.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <climits>

namespace
{
constexpr const char* UniqueSpawnSound = "Sounds/Items/uniqueSpawn.ogg";
constexpr const char* StrandedCrewSound = "Sounds/Ship/strandedCrew.ogg";
// The range of both sounds.
constexpr float LootSoundRange = 150.0f;
// Players this near hear of stranded crew.
constexpr float StrandedCrewRange = 500.0f;
// A level-1 monster's chance counts a quarter more.
constexpr float FirstLevelChanceMult = 1.25f;
// Tries at an item of one kind, or at a chest's guaranteed rarity.
constexpr int32_t KindTries = 100;
constexpr int32_t GuaranteedRarityTries = 10;

// Gives false when there is no random system, whatever the chance, so without one even a drop with
// chance 1 does not happen.
bool lootRoll(float chance)
{
    return g_randomSystem && g_randomSystem->chance(chance);
}

// The monster level of the entity's world level; 1 outside the world's levels.
int32_t monsterLevelAt(const WorldPosition& position)
{
    const int32_t level = position.zone;
    // The zone is checked against the level count before the lookup, so a position outside the
    // world, such as zone -1, gives level 1 instead of reaching getLevelMonsterLevel.
    if (!g_worldServices || level < 0 || level >= g_worldServices->getLevelCount())
        return 1;
    return g_worldServices->getLevelMonsterLevel(level);
}
}

// ---------------------------------------------------------------------------------------------
// Counts and drops

int32_t SpawnSystem::rollDropCount(int32_t minimum, int32_t maximum, int32_t countBonusPercent)
{
    // A missing game counts as no players, which leaves the bounds as they were passed.
    const int32_t players = g_game ? g_game->countPlayers() : 0;
    if (players >= 2 && g_gameSettings && g_randomSystem)
    {
        // Each player after the first adds the same share to both bounds. With a setting of 0.5
        // and three players perExtra is 1.0, so bounds of 2 and 4 grow by 2 and 4. The bounds are
        // rounded separately, so equal bounds can end up different when the product is not whole.
        const float perExtra = g_gameSettings->extraItemsPerExtraPlayer * static_cast<float>(players - 1);
        minimum += g_randomSystem->roundRandomly(static_cast<float>(minimum) * perExtra);
        maximum += g_randomSystem->roundRandomly(static_cast<float>(maximum) * perExtra);
    }
    int32_t count = minimum;
    // Each item between the bounds gets its own roll. A bonus of 0 gives 0.5 and a bonus of 100
    // gives 1.0, so bounds of 1 and 3 without a bonus mean one certain item and two rolls at 0.5.
    // The minimum may be negative, and so may the result; dropItems then makes nothing.
    const float p = 0.5f + static_cast<float>(countBonusPercent) * 0.005f;
    for (int32_t extra = minimum; extra < maximum; ++extra)
        if (lootRoll(p))
            ++count;
    return count;
}

// One roll on chance decides whether anything drops at all; only then is the count rolled and each
// item made on its own. The list in out receives just the items placed on the ground, since
// dropOneItem returns null for those given to a container.
void SpawnSystem::dropItems(float chance, int32_t minItems, int32_t maxItems, int32_t level,
                            int32_t moneyBonusPercent, int32_t countBonusPercent, int32_t magicFind,
                            float groundChance, const WorldPosition& position, Sentient* container, Entity* dropper,
                            std::vector<ItemGround*>* out)
{
    if (g_game && g_game->isAdventureMode())
        return;
    // The level tested is the loot level passed in, so a level-1 chest gains too, while a monster
    // whose rarity lifts its loot to level 2 does not. A chance of 0.4 becomes 0.5.
    if (level == 1)
        chance *= FirstLevelChanceMult;
    if (!lootRoll(chance))
        return;
    const int32_t count = rollDropCount(minItems, maxItems, countBonusPercent);
    for (int32_t i = 0; i < count; ++i)
    {
        // A null target means the ground. With a groundChance of 0 or less the roll is skipped,
        // and so is its draw, which matters for the sequence of stream 0.
        Sentient* target = groundChance > 0.0f && lootRoll(groundChance) ? nullptr : container;
        ItemGround* ground = dropOneItem(level, position, target, moneyBonusPercent, magicFind, dropper, ItemRarity::Normal);
        if (ground && out)
            out->push_back(ground);
    }
}

// Makes the item without placing it, and the caller owns the result. Null is a normal outcome: the
// money roll, the tables or the modifiers may yield nothing.
Item* SpawnSystem::createLootItem(int32_t level, const WorldPosition& position, int32_t moneyBonusPercent,
                                  int32_t magicFind, Entity* dropper, int32_t minRarity)
{
    // Without a dropper money, technology and crew are all allowed.
    const bool allowMoney = !dropper || dropper->allowsMoney();
    const bool allowTechnology = !dropper || dropper->allowsTechnology();
    const bool allowCrew = !dropper || dropper->allowsCrew();
    const auto create = [&]() {
        return createRandomItem(level, allowMoney, moneyBonusPercent, magicFind, DefaultSpread, DefaultSpread,
                                DefaultAboveChance, DefaultSpread, nullptr, minRarity, ItemRarity::Legendary,
                                allowTechnology, false, position.zone);
    };
    Item* item = create();
    // Crew where the dropper allows none is drawn once more; twice crew is nothing.
    for (int32_t replaced = 0; item && item->crew && !allowCrew; ++replaced)
    {
        // The loop runs at most twice: the first pass replaces the crew item, the second deletes
        // the replacement if it is crew again and leaves null.
        delete item;
        item = replaced == 0 ? create() : nullptr;
    }
    // World modifiers that raise the tries make cursed items more frequent.
    float tries = g_game ? g_game->getModifiedValue(position.zone, 0.0f, ModifiedChanceType::CursedItemTries) : 0.0f;
    // The value drops by one with each redraw, so 2.5 is rolled as 2.5, 1.5, 0.5 and then -0.5. A
    // cursed item ends the loop at once, and so does a redraw that gives null, in which case the
    // earlier item is already gone.
    while (item && !item->cursed && lootRoll(tries))
    {
        delete item;
        item = create();
        tries -= 1.0f;
    }
    return item;
}

// Returns the ground item, or null in every other case, including an item successfully given to a
// container. A caller therefore cannot read null as a failure unless it passed no container.
ItemGround* SpawnSystem::dropOneItem(int32_t level, const WorldPosition& position, Sentient* container,
                                     int32_t moneyBonusPercent, int32_t magicFind, Entity* dropper, int32_t minRarity)
{
    Item* item = createLootItem(level, position, moneyBonusPercent, magicFind, dropper, minRarity);
    if (!item)
        return nullptr;
    // The cast of a null dropper is null as well, so an item reserved for kills is also refused
    // when nobody dropped it. The test follows creation, so the draws are spent either way.
    if (item->onlySpawnFromKills && !dynamic_cast<Sentient*>(dropper))
    {
        delete item;
        return nullptr;
    }
    // A vendor is not used as a container here; its item goes to the ground like one without a
    // container.
    if (container && !container->isVendor())
    {
        // Merged into a stack, the item is deleted by the container; refused, it is ours to delete.
        if (container->receiveItem(item, InventoryGroupIndex::Loot, true) == 1)
            delete item;
        return nullptr;
    }
    ItemGround* ground = ItemGround::dropItem(position, true, item, false, true, false);
    if (!ground)
    {
        delete item;
        return nullptr;
    }
    // From here on the ground item owns the item.
    if (item->startQuestOnDrop && g_game && g_database)
        if (const DatabaseEntry* quest = g_database->findEntry(item->questName, "", DatabaseEntryType::Quest))
            g_game->createRandomQuest(quest, nullptr, item->stackCount, false, false);
    if (isSpecialRarity(item->rarity))
        ground->playSound(UniqueSpawnSound, LootSoundRange, 0.0f);
    if (item->crew)
    {
        ground->playSound(StrandedCrewSound, LootSoundRange, 0.0f);
        if (g_game)
            g_game->sendMessageInRange(MessageType::Personal, makeLocKey("FoundStrandedCrew"), position,
                                       StrandedCrewRange, 0);
    }
    // The owner is taken from the dropper, not the dropper itself; without one the ground item
    // keeps the ownership it was placed with.
    if (Entity* owner = dropper ? dropper->getOwner() : nullptr)
        ground->setOwner(owner);
    // The further pieces go through dropOnGround, which does not come back here, so one set item
    // cannot start a chain of them. A set item given to a container has already returned above and
    // brings none.
    if (item->rarity == ItemRarity::Set)
        dropExtraSetItems(item, position);
    return ground;
}

// ---------------------------------------------------------------------------------------------
// Monsters

void SpawnSystem::dropLoot(Actor* monster, float groundChance, int32_t moneyBonusPercent, int32_t countBonusPercent,
                           int32_t magicFind)
{
    if (!monster)
        return;
    const MonsterArchetype* archetype = monster->monsterType ? monster->monsterType->getArchetype() : nullptr;
    // The higher of the archetype's loot rarity and the monster's own counts, so 3 and 1 give 3.
    // The clamp keeps it a valid index for both tables used below.
    const int32_t rarity =
        std::clamp(std::max(archetype ? archetype->lootRarity : 0, monster->rarity), 0, MonsterRarity::Count - 1);
    const MonsterLoot& loot = monsterLoot[static_cast<size_t>(rarity)];
    // Added in 64 bits and clamped back afterwards, so an extreme monster level cannot overflow.
    const int64_t level = int64_t(monster->getLevel()) + monsterLevelIncrease[static_cast<size_t>(rarity)];
    // The monster is both container and dropper: what does not fall to the ground goes into its
    // own loot inventory, and as a Sentient it satisfies the rule for kill-only items.
    dropItems(loot.itemChance, loot.minItems, loot.maxItems,
              static_cast<int32_t>(std::clamp<int64_t>(level, INT32_MIN, INT32_MAX)), moneyBonusPercent,
              countBonusPercent, magicFind + loot.increasedMagicChance, groundChance, monster->position, monster,
              monster, nullptr);
    // A groundChance of 0 keeps all loot in the monster and also rules out the quest item, which
    // is placed only on the ground.
    if (groundChance > 0.0f)
        dropQuestItem(monster);
}

void SpawnSystem::dropQuestItem(Actor* monster)
{
    const MonsterType* type = monster ? monster->monsterType : nullptr;
    const MonsterArchetype* archetype = type ? type->getArchetype() : nullptr;
    if (!archetype || monster->isPetrified() || monster->position.zone == -1 || !g_game)
        return;
    // The archetype's chance is rolled once per monster, before the players are searched, so more
    // players with the quest do not mean more rolls.
    if (!lootRoll(archetype->questItemDropChance))
        return;
    for (int32_t slot = 0; slot < g_game->getPlayerSlotCount(); ++slot)
    {
        Player* player = g_game->getPlayer(slot);
        if (!player || !player->needsQuestItemFrom(type))
            continue;
        // The first player with such a quest decides, and at most one item drops.
        DatabaseEntry* wanted = nullptr;
        float chance = 0.0f;
        // A definition named by the player's quest has its own second roll. When none is named,
        // the archetype's quest item drops without another roll and carries the monster type's
        // entry as its archetype.
        player->questItemFor(type, wanted, chance);
        if (wanted)
        {
            if (lootRoll(chance))
                dropItemOfDefinition(wanted, monster->position, nullptr, true);
        }
        else if (archetype->questItem)
            dropItemOfDefinition(archetype->questItem, monster->position, type->getEntry(), true);
        return;
    }
}

void SpawnSystem::dropSingleItemAt(Entity* entity, float chance)
{
    if (!entity)
        return;
    // The count bonus of 100 makes the roll for each extra item 1.0. Bounds of 1 and 1 give one
    // item for a lone player, but rollDropCount may raise them when there are more. The null
    // container and groundChance of 1 put everything on the ground.
    dropItems(chance, 1, 1, monsterLevelAt(entity->position), 0, 100, 0, 1.0f, entity->position, nullptr, entity,
              nullptr);
}

// ---------------------------------------------------------------------------------------------
// Chests

int32_t SpawnSystem::fillChest(Chest* chest, int32_t moneyBonusPercent, int32_t countBonusPercent, int32_t magicFind,
                               float breakChance)
{
    if (!chest)
        return 0;
    const float chance = chest->noLootIfTrap && chest->getTrap() ? 0.0f : chest->itemChance;
    int32_t minItems = chest->minItems;
    int32_t maxItems = chest->maxItems;
    if (breakChance > 0.0f && lootRoll(breakChance))
    {
        // A breakChance of 1 or more loses everything, and this return also skips the guaranteed
        // rarity below. A smaller one costs a single item: bounds of 2 and 4 become 1 and 3, and 0
        // and 1 become -1 and 0, which yields nothing.
        if (breakChance >= 1.0f)
        {
            if (g_game)
                g_game->sendMessage(MessageType::Announcement, "$$AllItemsInChestBroken$$", 0, 0, -1, -1);
            return 0;
        }
        if (g_game)
            g_game->sendMessage(MessageType::Announcement, "$$ItemInChestBroken$$", 0, 0, -1, -1);
        --minItems;
        --maxItems;
    }
    const int32_t level = chest->getItemLevel();
    const int32_t chestMagicFind = magicFind + chest->increasedMagicChance;
    std::vector<ItemGround*> dropped;
    dropItems(chance, minItems, maxItems, level, moneyBonusPercent, countBonusPercent, chestMagicFind, 1.0f,
              chest->position, nullptr, chest, &dropped);
    int32_t count = static_cast<int32_t>(dropped.size());
    const int32_t wanted = chest->atLeastOneOrAboveRarity;
    // The test is also true for an empty list, so a chest whose ordinary roll gave nothing still
    // gets its guaranteed item. Several tries are needed because dropOneItem gives null when
    // creation fails, the item is kill-only or no place is found; the first one placed ends the
    // loop.
    if (wanted != ItemRarity::Normal &&
        std::none_of(dropped.begin(), dropped.end(), [wanted](const ItemGround* ground) {
            return ground->getItem() && ground->getItem()->rarity >= wanted;
        }))
        for (int32_t i = 0; i < GuaranteedRarityTries; ++i)
            if (dropOneItem(level, chest->position, nullptr, moneyBonusPercent, chestMagicFind, chest, wanted))
            {
                ++count;
                break;
            }
    return count;
}

// The chest exists only to roll its contents and is deleted afterwards. It is positioned before
// fillChest, which drops everything at the chest's own position.
void SpawnSystem::openChestAt(const DatabaseEntry* chestDefinition, int32_t level, Entity* opener,
                              const WorldPosition& position)
{
    Chest* chest = createChest(-1, chestDefinition, level);
    if (chest)
    {
        chest->setPosition(position);
        chest->setDestination(position);
        fillChest(chest, opener ? opener->getStat(CharacterStat::ExtraMoney) : 0,
                  opener ? opener->getStat(CharacterStat::ItemsChance) : 0,
                  opener ? opener->getStat(CharacterStat::MagicChance) : 0, 0.0f);
    }
    delete chest;
}

// ---------------------------------------------------------------------------------------------
// Sets

int32_t SpawnSystem::countExtraSetItems(const Item* item)
{
    if (!item || !item->itemSetEntry)
        return 0;
    std::vector<std::string> members;
    item->itemSetEntry->getStringList("Item", members, true, false);
    // One member stands for the item already dropped, so a set of four brings at most three more.
    // The first failed roll stops the count: success, success, failure gives 2. An empty list
    // gives -1 and no rolls.
    const int32_t further = static_cast<int32_t>(members.size()) - 1;
    int32_t count = 0;
    while (count < further && lootRoll(extraSetItemChance))
        ++count;
    return count;
}

void SpawnSystem::dropExtraSetItems(const Item* item, const WorldPosition& position)
{
    // A count of at least 1 also proves that the item and its itemSetEntry are not null, which the
    // code below relies on.
    const int32_t count = countExtraSetItems(item);
    if (count < 1 || !g_database)
        return;
    const int32_t cap = levelAbove(item->itemLevel, minSetItemLevelSpread, maxSetItemLevelSpread);
    std::vector<std::string> members;
    item->itemSetEntry->getStringList("Item", members, true, false);
    // The item's own definition is a member too and may come again.
    std::vector<DatabaseEntry*> candidates;
    for (const std::string& name : members)
        if (DatabaseEntry* member = g_database->findEntry(name); member && member->getInt("ItemLevel") <= cap)
            candidates.push_back(member);
    std::vector<int32_t> chosen;
    if (g_randomSystem)
        g_randomSystem->pickDistinct(static_cast<int32_t>(candidates.size()), count, chosen);
    // With the definition fixed, createRandomItem skips the tables, money and technology; level 0
    // only feeds the item level and modifier rolls. A piece whose modifiers cannot be completed
    // comes back null and is left out.
    for (const int32_t index : chosen)
        if (Item* extra = createRandomItem(0, false, 0, 0, DefaultSpread, DefaultSpread, DefaultAboveChance,
                                           DefaultSpread, candidates[static_cast<size_t>(index)], ItemRarity::Normal,
                                           ItemRarity::Legendary, true, false, -1))
            dropOnGround(extra, position, false);
}

// ---------------------------------------------------------------------------------------------
// Single-purpose drops

void SpawnSystem::dropMoneyAt(int32_t bonusPercent, int32_t level, const WorldPosition& position)
{
    if (Item* money = createMoneyItem(level, bonusPercent))
        dropOnGround(money, position, true);
}

ItemGround* SpawnSystem::dropMoneyAmount(int32_t amount, const WorldPosition& position)
{
    // The amount is used exactly as given, with no roll or bonus. Both conditions are tested
    // before the item is allocated, so nothing has to be freed on this return.
    if (amount < 1 || !moneyDefinition)
        return nullptr;
    auto* money = new Item();
    money->setEntry(moneyDefinition);
    money->setStackCount(amount);
    return dropOnGround(money, position, true);
}

// Draws random items until one is accepted. A null item uses up a try like a rejected one, so
// after KindTries attempts the call may end with nothing dropped.
template <class Accepts>
void SpawnSystem::dropItemOfKind(int32_t level, int32_t magicFind, const WorldPosition& position, Accepts accepts)
{
    for (int32_t i = 0; i < KindTries; ++i)
    {
        Item* item = createRandomItem(level, false, 0, magicFind, DefaultSpread, DefaultSpread, DefaultAboveChance,
                                      DefaultSpread, nullptr, ItemRarity::Normal, ItemRarity::Legendary, true, false,
                                      -1);
        if (!item)
            continue;
        if (!accepts(*item))
        {
            delete item;
            continue;
        }
        // Read before placing, because dropOnGround deletes the item when it finds no place. An
        // accepted item ends the search even then.
        const bool special = isSpecialRarity(item->rarity);
        if (ItemGround* ground = dropOnGround(item, position, true); ground && special)
            ground->playSound(UniqueSpawnSound, LootSoundRange, 0.0f);
        return;
    }
}

void SpawnSystem::dropWeapon(int32_t level, int32_t magicFind, const WorldPosition& position)
{
    dropItemOfKind(level, magicFind, position, [](const Item& item) {
        // The range test depends on the weapon requirements lying together in the enumeration; a
        // value inserted between dagger and bow would count as a weapon.
        return item.weapon ||
               (item.itemRequirement >= ItemRequirement::WeaponDagger && item.itemRequirement <= ItemRequirement::WeaponBow);
    });
}

void SpawnSystem::dropArmor(int32_t level, int32_t magicFind, const WorldPosition& position)
{
    dropItemOfKind(level, magicFind, position, [](const Item& item) {
        // Capes are named separately because the cloth to plate range alone does not decide them.
        return (item.itemRequirement >= ItemRequirement::ArmorCloth &&
                item.itemRequirement <= ItemRequirement::ArmorPlate) ||
               item.itemRequirement == ItemRequirement::Cape;
    });
}

void SpawnSystem::dropFood(int32_t level, int32_t magicFind, const WorldPosition& position)
{
    dropItemOfKind(level, magicFind, position, [](const Item& item) { return item.itemType == ItemType::Food; });
}

Item* SpawnSystem::dropItemOfDefinition(DatabaseEntry* definition, const WorldPosition& position,
                                        DatabaseEntry* archetype, bool wideSearch)
{
    if (!definition)
        return nullptr;
    auto* item = new Item();
    item->setEntry(definition);
    // Set before validate, so that validation sees the item with its archetype in place.
    if (archetype)
        item->setArchetype(archetype);
    item->validate();
    // Quest items stay until they are taken.
    if (!ItemGround::dropItem(position, wideSearch, item, true, true, false))
    {
        delete item;
        return nullptr;
    }
    // The ground item owns it by now, so the caller may read or adjust it but must not delete it.
    return item;
}

ItemGround* SpawnSystem::dropRewardItem(int32_t minRarity, DatabaseEntry* definition, const WorldPosition& position,
                                        int32_t level)
{
    // A null definition lets the rarity choose the table, from minRarity up. A given one limits
    // the rarity to VeryRare, or to Normal if it allows no modifiers, even when minRarity is
    // higher.
    Item* item = createRandomItem(level, false, 0, 0, DefaultSpread, DefaultSpread, DefaultAboveChance, DefaultSpread,
                                  definition, minRarity, ItemRarity::Legendary, true, false, -1);
    return item ? dropOnGround(item, position, false) : nullptr;
}
