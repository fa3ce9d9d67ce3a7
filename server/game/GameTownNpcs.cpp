// The town's NPC slots: which slots can hold an NPC, which NPC holds each, the town NPCs that
// quests and town life ask for, and the making of a slot's NPC from the monster types of its
// NpcType when a world starts (and later, when the town gets a replacement).
#include "server/game/Game.h"

#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/SettingsEnumerations.h"
#include "server/creatures/Vendor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// Rings searched around a slot's place for a spot the NPC may stand on.
constexpr int32_t TownNpcPlacementRings = 4;
// The status effect every town NPC carries.
constexpr const char* TownNpcEffect = "EnhancementTownNpc";

// Living and dead are not opposites: a null NPC, or one whose maximum health is 0, is neither.
// Choose the test by how such an NPC should count.
bool npcsIsLiving(const Actor* npc)
{
    return npc && npc->getMaxHealth() > 0 && npc->getHealth() > 0;
}

bool isDeadNpc(const Actor* npc)
{
    return npc && npc->getMaxHealth() >= 1 && npc->getHealth() <= 0;
}

// createTownNpc uses this to keep a second NPC of such a type out of the world.
bool isUniqueType(const MonsterType& type)
{
    return type.rarity == MonsterRarity::Unique || type.rarity == MonsterRarity::Legend;
}

// The monster level of the World's first level; 1 without levels.
int32_t firstLevelMonsterLevel()
{
    if (!g_worldServices || g_worldServices->getLevelCount() <= 0)
        return 1;
    return g_worldServices->getLevelMonsterLevel(0);
}

// A uniform pick of stream 0 among the candidates (a draw landing on the count counts as the last).
Actor* pickUniform(const std::vector<Actor*>& candidates)
{
    if (candidates.empty())
        return nullptr;
    const int32_t count = static_cast<int32_t>(candidates.size());
    // Without a random system the first candidate is taken.
    const int32_t pick = g_randomSystem ? g_randomSystem->randomInt(count, 0) : 0;
    return candidates[static_cast<size_t>(std::clamp(pick, 0, count - 1))];
}
}

// ---------------------------------------------------------------------------------------------
// Slots

int32_t Game::getTownNpcSlotType(int32_t slot) const
{
    // None for a slot out of range lets callers compare types without testing the slot first.
    if (slot < 0 || slot >= getTownNpcCount())
        return NpcType::None;
    return tunables.npcTypes[static_cast<size_t>(slot)];
}

bool Game::isSlotUsable(int32_t slot) const
{
    if (slot < 0 || slot >= getTownNpcCount() || !g_worldServices)
        return false;
    const WorldPosition place = g_worldServices->getNpcPosition(slot);
    // A zone of -1 or a negative coordinate means that the map has no place for this slot.
    if (place.zone == -1 || place.x < 0.0f || place.y < 0.0f)
        return false;
    // A slot past the end of the list counts as needing no house.
    const bool needsHouse = static_cast<size_t>(slot) < tunables.npcNeedsHouse.size() &&
                            tunables.npcNeedsHouse[static_cast<size_t>(slot)] != 0;
    return !needsHouse || g_worldServices->isHouseBlockAt(place);
}

bool Game::isNpcTypeOffered(int32_t npcType) const
{
    // A slot counts here whether or not an NPC holds it; findFreeTownNpcSlot is the one that looks
    // at the holder.
    for (int32_t slot = 0; slot < getTownNpcCount(); ++slot)
        if (getTownNpcSlotType(slot) == npcType && isSlotUsable(slot))
            return true;
    return false;
}

int32_t Game::findTownNpcSlot(int32_t npcType) const
{
    // The lowest slot of the type, whether usable or not. Callers have to handle -1 or pass it to
    // a method that does, as getTownNpcOfType does with getTownNpc.
    for (int32_t slot = 0; slot < getTownNpcCount(); ++slot)
        if (getTownNpcSlotType(slot) == npcType)
            return slot;
    return -1;
}

int32_t Game::findFreeTownNpcSlot(int32_t npcType) const
{
    for (int32_t slot = 0; slot < getTownNpcCount(); ++slot)
    {
        if (getTownNpcSlotType(slot) != npcType || !isSlotUsable(slot))
            continue;
        const Actor* npc = getTownNpc(slot);
        // A dead holder leaves its slot free for a replacement. One with a maximum health of 0
        // does not count as dead and keeps it.
        if (!npc || isDeadNpc(npc))
            return slot;
    }
    return -1;
}

int32_t Game::findSlotOfNpc(const Entity* npc) const
{
    // Without this test a null NPC would match the first empty slot.
    if (!npc)
        return -1;
    for (size_t slot = 0; slot < townNpcs.size(); ++slot)
        if (townNpcs[slot].get() == npc)
            return static_cast<int32_t>(slot);
    return -1;
}

Actor* Game::getTownNpc(int32_t slot) const
{
    // The bound is the table's own size and not the slot count, because the table is only brought
    // to full size when a slot is first filled.
    if (slot < 0 || static_cast<size_t>(slot) >= townNpcs.size())
        return nullptr;
    // Null also when the slot's reference no longer leads to an Actor, so a caller cannot tell
    // that from an empty slot.
    return townNpcs[static_cast<size_t>(slot)].getAs<Actor>();
}

void Game::assignTownSlot(int32_t slot, Actor* npc)
{
    if (!npc || slot < 0 || slot >= getTownNpcCount())
        return;
    if (townNpcs.size() < static_cast<size_t>(getTownNpcCount()))
        townNpcs.resize(static_cast<size_t>(getTownNpcCount()));
    // One NPC, one slot: the one it leaves stands empty unless another moves in.
    forgetTownNpc(npc);
    // The store has to follow forgetTownNpc, which clears the lowest slot holding the NPC. For a
    // move from slot 5 to slot 2, storing first would clear slot 2 and leave the NPC in 5. A
    // former holder of this slot is left without one until the caller gives it another.
    townNpcs[static_cast<size_t>(slot)] = npc;
    if (g_worldServices)
        npc->setHome(g_worldServices->getNpcPosition(slot));
}

Actor* Game::getTownNpcOfType(int32_t npcType) const
{
    return getTownNpc(findTownNpcSlot(npcType));
}

void Game::forgetTownNpc(const Entity* npc)
{
    const int32_t slot = findSlotOfNpc(npc);
    // Only the slot lets go of the NPC; the entity itself is not removed.
    if (slot >= 0)
        townNpcs[static_cast<size_t>(slot)] = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Town NPCs the rules ask for

int32_t Game::countLivingTownNpcs() const
{
    int32_t living = 0;
    for (int32_t slot = 0; slot < getTownNpcCount(); ++slot)
        living += npcsIsLiving(getTownNpc(slot)) ? 1 : 0;
    return living;
}

Actor* Game::pickRandomTownNpc() const
{
    std::vector<Actor*> candidates;
    for (int32_t slot = 0; slot < getTownNpcCount(); ++slot)
        if (Actor* npc = getTownNpc(slot); npcsIsLiving(npc))
            candidates.push_back(npc);
    return pickUniform(candidates);
}

bool Game::isAvailableTownNpc(const Actor* npc) const
{
    // An NPC with a maximum health of 0 passes this test, so pickRandomTownNpcOfType asks for a
    // living one as well.
    if (!npc || isDeadNpc(npc))
        return false;
    // An NPC at the centre of a kidnapping or petrify quest is not to be handed out for something
    // else.
    return !findQuestForNpc(npc, QuestType::Kidnapping, 0) && !findQuestForNpc(npc, QuestType::Petrify, 0);
}

Actor* Game::pickRandomTownNpcOfType(int32_t npcType) const
{
    std::vector<Actor*> candidates;
    for (int32_t slot = 0; slot < getTownNpcCount(); ++slot)
    {
        Actor* npc = getTownNpc(slot);
        if (npcsIsLiving(npc) && npc->getNpcType() == npcType && isAvailableTownNpc(npc))
            candidates.push_back(npc);
    }
    return pickUniform(candidates);
}

Actor* Game::findTownNpcByName(int32_t nameIndex, bool male) const
{
    for (int32_t slot = 0; slot < getTownNpcCount(); ++slot)
    {
        Actor* npc = getTownNpc(slot);
        // The name index is compared together with the sex, and NPCs with a trade of their own are
        // passed over.
        if (npc && npc->isMale() == male && npc->nameIndex == nameIndex && npc->getNpcType() == NpcType::Normal)
            return npc;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Making a slot's NPC

float Game::getTownNpcFacing(int32_t slot, const WorldPosition& position) const
{
    if (!g_worldServices)
        return directionToAngle(0);
    // When the world asks for it, the NPC looks from where it stands towards the town centre, and
    // the slot's own direction is ignored. The position should therefore be the final one, after
    // any search for a free spot.
    if (g_worldServices->facesNpcsTowardsTownCenter())
        return normalizeAngle180(
            WorldPosition::difference(position, g_worldServices->getTownCenterPosition()).angleDegrees());
    return directionToAngle(g_worldServices->getNpcDirection(slot));
}

Actor* Game::createTownNpc(int32_t npcType, int32_t slot, const MonsterType* definition)
{
    // The NPC made here enters the entity table but not the town's slots; spawnTownNpc does that.
    // Null comes back without settings, without a fitting type or when the entity table refuses
    // the NPC.
    if (!g_gameSettings)
        return nullptr;
    // 1-2. Without a definition, one of the type's monster types the town may have now.
    int32_t highestReputation = 0;
    // The best reputation level among the players decides, so one well-known player opens a type
    // for the whole game. Without players it stays 0.
    for (const Player* player : players)
        if (player)
            highestReputation = std::max(highestReputation, player->getStat(CharacterStat::ReputationLevel));
    const int32_t monsterLevel = firstLevelMonsterLevel();
    if (!definition)
    {
        const int32_t difficulty = g_worldServices ? g_worldServices->worldDifficultyLevel() : 0;
        std::vector<const MonsterType*> candidates;
        float total = 0.0f;
        for (const auto& type : g_gameSettings->monsterTypes().records())
        {
            const MonsterArchetype* archetype = type->getArchetype();
            // A difficulty level of -1 suits every world; another value has to equal the world's
            // own.
            if (!archetype || !archetype->npc || archetype->npcType != npcType || type->minLevel > monsterLevel ||
                type->minReputationLevel > highestReputation ||
                (type->difficultyLevel != -1 && type->difficultyLevel != difficulty))
                continue;
            // A unique or legendary type that already has an entity in the world is skipped, so
            // its chance does not enter the total either.
            if (isUniqueType(*type) && findEntityByDefinition(type->getEntry(), -1))
                continue;
            candidates.push_back(type.get());
            total += type->getSpawnChance();
        }
        if (candidates.empty())
            return nullptr;
        // The first candidate stands if the sums never pass the draw, as when all chances are 0. A
        // single candidate is taken without a draw, so the random stream does not move for it.
        definition = candidates.front();
        if (candidates.size() > 1)
        {
            // With chances 1, 2 and 1 the total is 4; a random 0.5 gives a draw of 2, the sums run
            // 1 and then 3, and the second candidate is taken.
            const float draw = (g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f) * total;
            float sum = 0.0f;
            for (const MonsterType* candidate : candidates)
            {
                sum += candidate->getSpawnChance();
                if (sum > draw)
                {
                    definition = candidate;
                    break;
                }
            }
        }
    }

    // 3. The NPC of the type.
    Actor* npc = definition->vendor ? new Vendor() : new Actor();
    npc->setEntry(definition->getEntry());
    npc->initFromDefinition(definition, monsterLevel, false);

    // 4. Its place: a free spot near the slot's place on a built map, else the place itself.
    WorldPosition place = g_worldServices ? g_worldServices->getNpcPosition(slot) : WorldPosition();
    // Free spots are searched for only on a loaded level. Elsewhere the NPC gets the slot's place
    // as it is.
    if (g_worldServices && place.zone >= 0 && place.zone < g_worldServices->getLevelCount() &&
        g_worldServices->isLevelLoaded(place.zone))
    {
        if (g_gameSettings->useCollision)
            place.wrapToZone();
        // The rings go outwards from 0 to 4 and the first success ends the search, so the NPC
        // stands as near its place as it can. If all fail, it is placed nonetheless.
        for (int32_t ring = 0; ring <= TownNpcPlacementRings; ++ring)
            if (findFreeSpotOnRing(place, ring, place, npc, false, false, 0))
                break;
    }
    npc->setPosition(place);
    // The destination equals the position, so the new NPC has nowhere to walk to.
    npc->setDestination(place);

    // 5-7. Facing, the town's effect, full health and its purse.
    npc->facing = getTownNpcFacing(slot, place);
    npc->addStatusEffectByName(TownNpcEffect, npc, 1, 0);
    // Health is filled after the effect is added, so that it matches the maximum with the effect
    // in force.
    npc->health = npc->getMaxHealth();
    const float money = getModifiedValue(-1, static_cast<float>(g_gameSettings->rollMoneyForLevel(monsterLevel)),
                                         ModifiedChanceType::NpcMoney);
    // The clamp comes before the cast because a float outside the range of int32_t, which ends at
    // 2,147,483,647, has no defined result.
    npc->setStat(CharacterStat::Money, static_cast<int32_t>(std::clamp(std::floor(money), -2.0e9f, 2.0e9f)));

    // 8. Into the table.
    if (addEntity(npc, 0, true) < 0)
    {
        // A refused NPC belongs to nobody else, so it is deleted here.
        delete npc;
        return nullptr;
    }
    return npc;
}

Actor* Game::spawnTownNpc(int32_t slot, const MonsterType* definition)
{
    if (slot < 0 || slot >= getTownNpcCount())
        return nullptr;
    Actor* npc = createTownNpc(getTownNpcSlotType(slot), slot, definition);
    if (townNpcs.size() < static_cast<size_t>(getTownNpcCount()))
        townNpcs.resize(static_cast<size_t>(getTownNpcCount()));
    // The result is stored even when it is null, so a failed creation empties the slot, and a
    // former holder loses it either way.
    townNpcs[static_cast<size_t>(slot)] = npc;
    if (npc)
    {
        int minimum = 0;
        int average = 0;
        int maximum = 0;
        // Only the maximum is used: the NPC starts at the first level's monster level and is then
        // raised towards the strongest player.
        getPlayerLevelRange(minimum, average, maximum, nullptr);
        npc->raiseLevelTo(maximum);
    }
    return npc;
}

void Game::populateTownNpcSlots()
{
    for (int32_t slot = 0; slot < getTownNpcCount(); ++slot)
    {
        // A slot past the end of the list has chance 0 and is skipped before the draw, so it uses
        // no random number.
        const float chance = static_cast<size_t>(slot) < tunables.npcChances.size()
                                 ? tunables.npcChances[static_cast<size_t>(slot)]
                                 : 0.0f;
        if (!(chance > 0.0f))
            continue;
        // The draw comes before the tests of the slot, so a slot that turns out unusable still
        // uses up its number. Without a random system the draw is 1, and even a chance of 1
        // creates nothing.
        const float draw = g_randomSystem ? g_randomSystem->nextFloat(0) : 1.0f;
        if (draw < chance && isSlotUsable(slot) && !isWorldModifierTarget(getTownNpcSlotType(slot)))
            spawnTownNpc(slot, nullptr);
    }
}

void Game::placeTutorIfMissing()
{
    // A guide that still exists is kept, so calling this again changes nothing.
    if (tutorialGuide.get())
        return;
    const int32_t slot = findTownNpcSlot(NpcType::Tutor);
    const WorldPosition place = g_worldServices ? g_worldServices->getNpcPosition(slot) : WorldPosition();
    const Player* first = getPlayer(0);
    // No guide is placed when the town has no Tutor slot, when the map has no place for it, or
    // when the first player has finished the tutorial.
    if (slot < 0 || place.zone == -1 || (first && first->hasFlag(Player::TutorialEndedFlag)))
        return;
    // A Tutor the town already has becomes the guide.
    if (Actor* present = getTownNpc(slot); npcsIsLiving(present) && !present->isBeingRemoved())
    {
        tutorialGuide = present;
        return;
    }
    // The slot is empty here, or its holder is not living or is being removed, and the new Tutor
    // takes it over. If none can be made, the guide stays unset and a later call tries again.
    if (Actor* tutor = spawnTownNpc(slot, nullptr))
        tutorialGuide = tutor;
}
