// What the interface asks of the local player's quest slots, its relations to the covenants, its
// known gates, its title line and the worth of what it carries. Pure readings of the player and
// the client game's mirrors. Main thread only.
#include "client/objects/PlayerClient.h"

#include "client/game/GameClient.h"
#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"
#include "definitions/Hull.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "model/CovenantBase.h"
#include "model/ItemBase.h"
#include "model/QuestBase.h"
#include "net/ClientSystem.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// These are values of getTreaty that the queries below test for: isAtWarWith accepts 3 or 4,
// hasAllyInLevel accepts 7 or 8. A value in between, such as 5, counts as neither war nor
// alliance.
constexpr int32_t QuestsWar = 3;
constexpr int32_t QuestsRaid = 4;
constexpr int32_t MutualProtectionPact = 7;
constexpr int32_t Alliance = 8;
// hasAllyInLevel uses a covenant index as a bit position in an int32_t mask, so 31 is the highest
// index that has a bit.
constexpr int32_t LastCovenant = 31;

// Gives -1 without a client system, which otherCovenant turns into "no such covenant".
int32_t ownCovenant()
{
    return g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
}

// A covenant of the game other than the player's, not destroyed, that keeps a relation record
// for the player's covenant; null otherwise.
CovenantBase* otherCovenant(int32_t index)
{
    // The player's own index is checked for range before it reaches ensureRelation, so a player
    // without a covenant (-1) has neither enemies nor allies here.
    const int32_t own = ownCovenant();
    if (!g_gameClient || index < 0 || index == own || own < 0 || own > LastCovenant)
        return nullptr;
    // The relation is confirmed here, so callers may call getTreaty with the player's covenant on
    // a non-null result without further tests.
    CovenantBase* covenant = g_gameClient->getCovenantClient(index);
    if (!covenant || covenant->eliminated || !covenant->ensureRelation(own))
        return nullptr;
    return covenant;
}

// The title suffixes by the player flag that earns them, the highest first.
struct TitleSuffix
{
    int32_t bit;
    const char* key;
};
// The order is part of the rule: getTitleText stops at the first flag that is set, so a player
// with bits 5 and 7 gets the suffix of bit 7.
constexpr TitleSuffix titleSuffixes[] = {
    {8, "RuzUvizarLegend"},
    {7, "RuzUvizarElite"},
    {6, "RuzUvizarChampion"},
    {5, "RuzUvizarFree"},
};
}

// This is the test to make before touching a slot. It covers the index range and the three forms
// of an empty slot: no object, a questId of -1, or no definition. The other slot queries
// dereference the quest and its definition relying on it.
bool PlayerClient::isQuestSlotActive(int32_t slot) const
{
    if (slot < 0 || slot >= QuestSlotCount)
        return false;
    const QuestBase* quest = quests[static_cast<size_t>(slot)].get();
    return quest && quest->questId != -1 && quest->definition;
}

// An empty slot and an index out of range both give -1, the same value that marks an empty slot's
// questId.
int32_t PlayerClient::getQuestSlotKey(int32_t slot) const
{
    return isQuestSlotActive(slot) ? quests[static_cast<size_t>(slot)]->questId : -1;
}

int32_t PlayerClient::countActiveQuests() const
{
    int32_t count = 0;
    for (int32_t slot = 0; slot < QuestSlotCount; ++slot)
        count += isQuestSlotActive(slot) ? 1 : 0;
    return count;
}

// A quest that is marked both completed and failed does not count, so the failed mark wins.
bool PlayerClient::hasQuestToTurnIn() const
{
    for (int32_t slot = 0; slot < QuestSlotCount; ++slot)
        if (isQuestSlotActive(slot) && quests[static_cast<size_t>(slot)]->completed &&
            !quests[static_cast<size_t>(slot)]->failed)
            return true;
    return false;
}

// Quests without autoGiveToPlayer leave the mark off however long they stay unseen. The mark goes
// out once getQuestSlotDescription has set seen on the quests concerned.
bool PlayerClient::hasUnreadQuest() const
{
    for (int32_t slot = 0; slot < QuestSlotCount; ++slot)
        if (isQuestSlotActive(slot) && quests[static_cast<size_t>(slot)]->definition->autoGiveToPlayer &&
            !quests[static_cast<size_t>(slot)]->seen)
            return true;
    return false;
}

bool PlayerClient::hasQuestInLevel(int32_t level, bool skipWarGivers) const
{
    for (int32_t slot = 0; slot < QuestSlotCount; ++slot)
    {
        if (!isQuestSlotActive(slot))
            continue;
        const QuestBase* quest = quests[static_cast<size_t>(slot)].get();
        // A quest from a covenant at war with the player is passed over when skipWarGivers is set,
        // but the search goes on, so another quest for the same level can still give true. The
        // relation is looked up after the level matches.
        if (quest->involvesLevel(level) && !(skipWarGivers && isAtWarWith(quest->covenantIndex)))
            return true;
    }
    return false;
}

// The player's own covenant, an eliminated one and an index that finds no covenant all count as
// not at war, because otherCovenant gives null for them.
bool PlayerClient::isAtWarWith(int32_t covenantIndex) const
{
    CovenantBase* covenant = otherCovenant(covenantIndex);
    if (!covenant)
        return false;
    const int32_t treaty = covenant->getTreaty(ownCovenant());
    return treaty == QuestsWar || treaty == QuestsRaid;
}

bool PlayerClient::hasAllyInLevel(int32_t level) const
{
    // The mask table is indexed by level, so the range is checked before the read; a level without
    // a mask has no allies.
    if (!g_gameClient || level < 0 || static_cast<size_t>(level) >= g_gameClient->levelCovenantMasks.size())
        return false;
    const int32_t present = g_gameClient->levelCovenantMasks[static_cast<size_t>(level)];
    // The second bound keeps the shift below within the mask's 32 bits even when the game has more
    // covenants than that.
    for (int32_t index = 0; index < g_gameClient->getCovenantCount() && index <= LastCovenant; ++index)
    {
        // Bit n of the mask stands for covenant n: a mask of 33 (32 + 1) means covenants 0 and 5
        // are present. The player's own covenant may have its bit set too, but otherCovenant drops
        // it.
        CovenantBase* covenant = otherCovenant(index);
        if (!covenant || (present & (1 << index)) == 0)
            continue;
        const int32_t treaty = covenant->getTreaty(ownCovenant());
        if (treaty == MutualProtectionPact || treaty == Alliance)
            return true;
    }
    return false;
}

namespace
{
// An active slot quest of the type whose target is the entity's definition in the entity's level.
bool aimsAt(const PlayerClient& player, const EntityClient* entity, int32_t questType)
{
    // Without this test an entity that has no monster type would match a quest that has none
    // either.
    if (!entity || !entity->monsterType)
        return false;
    for (int32_t slot = 0; slot < PlayerClient::QuestSlotCount; ++slot)
    {
        if (!player.isQuestSlotActive(slot))
            continue;
        const QuestBase* quest = player.quests[static_cast<size_t>(slot)].get();
        // Quests already completed or failed no longer point at their target, so the entity stops
        // being offered for them.
        if (quest->failed || quest->completed || quest->questType != questType || quest->monsterType != entity->monsterType)
            continue;
        // The quest's first target level is compared with the entity's zone. The same monster type
        // in another level does not match, and the search goes on with the next slot.
        if (quest->getFirstTargetLevel() == entity->position.zone)
            return true;
    }
    return false;
}
}

bool PlayerClient::hasDeliveryQuestFor(const EntityClient* entity) const
{
    return aimsAt(*this, entity, QuestType::Delivery);
}

bool PlayerClient::hasColonizeQuestFor(const EntityClient* entity) const
{
    return aimsAt(*this, entity, QuestType::Colonize);
}

int32_t PlayerClient::getKnownGateCount() const
{
    const KnownGateTable* gates = getKnownGates();
    return gates ? gates->size() : 0;
}

// Rows are appended to what the caller passes in, which is not cleared first. Without a gate table
// nothing is added.
void PlayerClient::fillGateQuestList(std::vector<std::pair<std::string, std::string>>& rows) const
{
    const KnownGateTable* gates = getKnownGates();
    if (!gates)
        return;
    for (int32_t i = 0; i < gates->size(); ++i)
    {
        const int32_t level = gates->entry(i).levelIndex;
        std::string label;
        // The player's own quest takes precedence over one the game merely knows of in that level.
        // Both prefixes end in a space because the level name is joined straight on.
        if (hasQuestInLevel(level, false))
            label = "$$QuestTitlePlayerInQuestLevel$$ ";
        else if (g_gameClient && g_gameClient->hasQuestInLevel(level))
            label = "$$QuestTitlePlayerInQuestLevelDontHave$$ ";
        if (g_worldServices)
            label += g_worldServices->getLevelDisplayName(level);
        // The second value is the gate's position in the table, not its level index, so whoever
        // handles the chosen row has to look the level up through the table again.
        rows.emplace_back(label, formatString("%d", i));
    }
}

std::string PlayerClient::getRankName() const
{
    // The tests run from the highest rank down, so the first match decides: level 100 is
    // Grandmaster, 99 is still Master, 49 is Expert and 9 is Apprentice.
    const int32_t level = getStat(CharacterStat::Level);
    if (level > 99)
        return "$$Grandmaster$$";
    if (level >= 50)
        return "$$Master$$";
    if (level >= 25)
        return "$$Expert$$";
    if (level >= 10)
        return "$$Amateur$$";
    return "$$Apprentice$$";
}

std::string PlayerClient::getTitleText() const
{
    const CharacterClass* characterClassDefinition = getCharacterClass();
    const std::string className =
        characterClassDefinition ? characterClassDefinition->getDisplayName(this, skillTree1, skillTree2) : std::string();
    const Hull* hull = getHull();
    const std::string hullName = hull ? hull->getName() : std::string();
    // The arguments must keep the order of the format: level, rank, class, hull. A missing class
    // or hull goes in as an empty string, so the number of arguments stays the same.
    std::string text = makeLocKey("PlayerTitle", "%d %s %s %s", getStat(CharacterStat::Level), getRankName().c_str(),
                                  className.c_str(), hullName.c_str());
    for (const TitleSuffix& suffix : titleSuffixes)
    {
        if (!isPlayerFlagSet(suffix.bit))
            continue;
        // A mark without its text in this language adds nothing.
        if (g_localizationSystem && g_localizationSystem->hasKey(suffix.key))
            text += std::string(" ($$") + suffix.key + "$$)";
        // The search ends at the highest flag set even when its text is missing. With bits 8 and 7
        // set and no text for bit 8, the title gets no suffix instead of falling back to bit 7.
        break;
    }
    return text;
}

std::string PlayerClient::getNameAndTitle() const
{
    return formatString("%s %s", getName().c_str(), getTitleText().c_str());
}

int32_t PlayerClient::getGroupWorth(int32_t group) const
{
    if (!inventory || group < 0 || group >= InventoryGroupIndex::Count)
        return 0;
    // The sum is kept in 64 bits so that a group of costly stacks cannot wrap around before it is
    // capped at INT32_MAX on return.
    int64_t worth = 0;
    for (int32_t place = 0; place < inventory->getGroupSize(group); ++place)
    {
        const ItemBase* item = inventory->getItem(group, place);
        if (!item)
            continue;
        // A negative cachedValue means the value has not been worked out yet, so computeValue has
        // to run before the price below reads it.
        if (item->cachedValue < 0)
            item->computeValue();
        // Items that do not stack count as one whatever their stackCount says; QuestStart items
        // use stackCount even with a maxStack of 1.
        const bool counted = item->maxStack > 1 || item->itemType == ItemType::QuestStart;
        const double count = counted ? static_cast<double>(item->stackCount) : 1.0;
        // Rounding up happens once for the whole stack, not per piece: a value of 7 at factor 0.5
        // and a count of 3 gives 10.5, so 11, where rounding each piece would give 12.
        worth += static_cast<int64_t>(
            std::ceil(static_cast<double>(item->getPriceFactor()) * static_cast<double>(item->cachedValue) * count));
    }
    return static_cast<int32_t>(std::min<int64_t>(worth, INT32_MAX));
}

int32_t PlayerClient::getTotalWorth() const
{
    int64_t worth = 0;
    // A group number at or past InventoryGroupIndex::Count adds 0, since getGroupWorth checks the
    // range itself. Each group arrives already capped, and the 64-bit sum is capped once more.
    for (int32_t group = 0; group <= 14; ++group)
        worth += getGroupWorth(group);
    return static_cast<int32_t>(std::min<int64_t>(worth, INT32_MAX));
}

// The slot's texts are the game's texts of the quest it holds.
std::string PlayerClient::getQuestSlotTitle(int32_t slot) const
{
    if (!isQuestSlotActive(slot) || !g_gameClient)
        return std::string();
    return g_gameClient->getQuestTitle(getQuestSlotKey(slot), false);
}

// Not const, because asking for the text changes the quest: it is marked as seen even when there
// is no game client to supply a text. Call it when the description is really shown, or
// hasUnreadQuest loses its mark early.
std::string PlayerClient::getQuestSlotDescription(int32_t slot)
{
    if (!isQuestSlotActive(slot))
        return std::string();
    // Reading the description is what the unread-quest mark waits for.
    quests[static_cast<size_t>(slot)]->seen = true;
    return g_gameClient ? g_gameClient->getQuestDescription(getQuestSlotKey(slot)) : std::string();
}
