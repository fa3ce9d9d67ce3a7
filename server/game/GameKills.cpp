// What follows from a kill: reputation, fear and legend, lost freighters, cleared levels, war
// quests, witnesses and respawns; and monsters that grow stronger by killing.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/NewUndeadMark.h"
#include "server/objects/Chest.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

namespace
{
// The facing of a level's bonus chest.
constexpr float BonusChestFacing = -135.0f;
// No planet of the freighter's covenant within this distance: nobody came to its help.
constexpr float FreighterHelpRange = 500.0f;
// Experience kind and factor of clearing a level.
constexpr int32_t LevelClearedExperienceKind = 7;
// The rescue quests of a lost freighter, each taken with its chance when the ones before were not.
struct RescueRow
{
    const char* name;
    float chance;
};
// The rising chances even out, because a row is rolled only after the rows before it failed: 0.2,
// then 0.8 * 0.25 = 0.2, then 0.6 * 0.33 = 0.198, then 0.402 * 0.5 = 0.201, which leaves about
// 0.201 for LastRescueQuest. Changing one chance, or the order, shifts the share of the rows after
// it.
constexpr RescueRow rescueRows[] = {
    {"QuestRescueContainment", 0.2f},
    {"QuestRescueEngine", 0.25f},
    {"QuestRescueLifeSupport", 0.33f},
    {"QuestRescuePowerPlant", 0.5f},
};
constexpr const char* LastRescueQuest = "QuestRescueDisabled";

bool isFreighter(int32_t shipKind)
{
    return shipKind == 2 || shipKind == 5;
}

// Both freighter kinds, 2 and 5, are civilian as well, so a killed freighter takes the civilian
// legend change.
bool isCivilian(int32_t shipKind)
{
    return shipKind == 2 || (shipKind >= 5 && shipKind <= 9);
}

// Without a random system each roll fails, so whatever hangs on a chance here simply does not
// happen.
bool killsRoll(float chance)
{
    return g_randomSystem && g_randomSystem->chance(chance, 0);
}

// A null actor or one without a monster type counts as Normal, so callers can compare the result
// or use it as an index without a test of their own.
int32_t rarityOf(const Actor* actor)
{
    return actor && actor->monsterType ? actor->monsterType->getRarity() : MonsterRarity::Normal;
}

const DatabaseEntry* questEntry(const char* name)
{
    return g_database ? g_database->findEntry(name, "", DatabaseEntryType::Quest) : nullptr;
}
}

// Works through the consequences in order and leaves early. A covenant member's death ends after
// reputation, fear, legend, the freighter events and the quests' notice; only a victim without
// covenant goes on to the kill record, level clearing, war quests, witnesses and respawn. The
// killer may be null, which counts as not being on the players' side.
void Game::onActorKilled(Actor* victim, Entity* killer)
{
    const GameSettings* s = g_gameSettings;
    if (!victim || !s)
        return;
    tellThreatKilledNearby(victim, killer);
    // The change is cut to a whole number before the test, so one between -1 and 1 leaves the
    // reputation alone.
    if (!victim->isKillExcused())
        if (const auto change = static_cast<int32_t>(victim->getKilledReputationChange()); change != 0)
            changeReputationOfPlayers(change, victim->getStat(CharacterStat::Level));

    Covenant* covenant = victim->getCovenant();
    const DatabaseEntry* covenantEntry = covenant ? covenant->getDefinitionEntry() : nullptr;
    const bool byPlayerSide = killer && isPlayerSide(killer);
    if (byPlayerSide)
    {
        if (covenant)
        {
            // Fear changes for any covenant member, but legend needs the covenant's definition
            // entry, and an entry without the key adds 0.
            fearPoints += s->fearChangeCovenantMemberKilled;
            if (covenantEntry)
                legendPoints += covenantEntry->getFloat(
                    isCivilian(victim->shipKind) ? "LegendChangeCovenantMemberKilledCivilian"
                                                 : "LegendChangeCovenantMemberKilled",
                    0.0f);
        }
        else
        {
            // The rarity is used directly as an index, so both settings tables need an element for
            // each rarity a monster type can have.
            const auto rarity = static_cast<size_t>(rarityOf(victim));
            fearPoints += s->fearChangeMonsterKilled[rarity];
            legendPoints += s->legendChangeMonsterKilled[rarity];
        }
    }

    // A freighter counts as lost only when the players' side did not kill it and its own covenant
    // has no planet in range. The rescue is rolled after the derelict roll failed, so with chances
    // of 0.5 and 0.5 a rescue quest comes up in 0.25 of the cases.
    if (covenant && isFreighter(victim->shipKind) && !byPlayerSide &&
        !hasPlanetNear(victim->position, covenant, FreighterHelpRange))
    {
        if (killsRoll(s->freighterDestroyedDerelictChance))
        {
            // Once the derelict roll succeeded the rescue is out, even if there is nothing to
            // spawn the wreck with.
            if (g_spawnSystem && covenantEntry)
                g_spawnSystem->spawnObject(covenantEntry->getString("DerelictNameFreighter"), victim->position, false);
        }
        else if (killsRoll(s->freighterDestroyedRescueChance))
        {
            // Stands unless one of the rows wins its roll.
            const char* name = LastRescueQuest;
            for (const RescueRow& row : rescueRows)
                if (killsRoll(row.chance))
                {
                    name = row.name;
                    break;
                }
            bool eventRan = false;
            if (const DatabaseEntry* entry = questEntry(name))
                createQuestFromDefinition(entry, victim, nullptr, 0, false, eventRan);
        }
    }

    // The list size is read anew on each turn and empty slots are skipped, so the walk copes with
    // quests that come or go while they are told.
    if (byPlayerSide && covenant)
        for (int32_t id = 0; id < getQuestListSize(); ++id)
            if (Quest* quest = getQuest(id); quest && quest->isOpen())
                quest->onCovenantMemberKilled(victim);
    if (covenant)
        return;

    recordKill(victim);

    const int32_t level = victim->position.zone;
    // The flag makes clearing a level a one-time event. Inanimate victims and NPCs do not set off
    // the check, though a later monster kill on the level can.
    if (!isLevelFlagged(level) && !victim->isInanimate() && !victim->isNpc() && isLevelCleared(level))
    {
        // Experience is awarded through the player in slot 0, and the message goes to all players
        // only if that award was above 0. The level is flagged either way; with slot 0 empty it
        // stays unflagged and a later kill can try again.
        if (Player* first = getPlayer(0))
        {
            const int32_t monsterLevel = g_worldServices ? g_worldServices->getLevelMonsterLevel(level) : 1;
            if (first->awardExperience(monsterLevel, LevelClearedExperienceKind, 1.0f) > 0)
            {
                const std::string name = g_worldServices ? g_worldServices->getLevelDisplayName(level) : std::string();
                for (Player* player : players)
                    if (player)
                        sendToClientOf(player, buildMessageLine(MessageType::Personal,
                                                                makeLocKey("LevelCleared", "%s", name.c_str()), 1, 0,
                                                                -1, -1));
            }
            flagLevel(level);
        }
    }

    bool eventRan = false;
    // The two wars exclude each other: a kill by the players' side may start one against a town, a
    // kill by another actor one between victim and killer. A null killer fails the cast and starts
    // neither.
    if (byPlayerSide)
    {
        if (killsRoll(s->monsterKilledWarOnTownChance))
            if (const DatabaseEntry* entry = questEntry("BaseQuestWarAgainstTown"))
                createQuestFromDefinition(entry, victim, nullptr, 0, false, eventRan);
    }
    else if (dynamic_cast<Actor*>(killer) && killsRoll(s->monsterKilledMonsterWarChance))
    {
        if (const DatabaseEntry* entry = questEntry("BaseQuestWar"))
            createQuestFromDefinition(entry, victim, killer, 0, false, eventRan);
    }

    {
        // The braces end the lease of the shared list before the respawn part begins.
        auto witnesses = entityLists.lease();
        findEntities(victim, s->maxDistanceThreateningMonster,
                     EntityQueryFlags::NotSource | EntityQueryFlags::Alive | EntityQueryFlags::Enemies,
                     victim->position, false, witnesses.list());
        for (Entity* witness : witnesses.list())
            witness->onKillWitnessed(victim, killer);
    }

    if (victim->specialMonster || victim->respawnBlocked || !victim->respawns)
        return;
    // The respawn is queued for the victim's home, not for the place where it died. Zone -1 means
    // there is no home to return to, and level 0 is left out when it is the town.
    WorldPosition home;
    victim->getHomePosition(home);
    if (home.zone == -1 || (home.zone == 0 && s->townIsFirstLevel))
        return;
    // Adventure mode decides first; who made the kill matters only outside it.
    const float delay = adventureMode  ? s->monsterRespawnTimeFakeGame
                        : byPlayerSide ? s->monsterRespawnTimePlayerKilled
                                       : s->monsterRespawnTime;
    // Counting it as a kill raises the level's pendingKills, which updateLevelRespawns turns into
    // a shorter wait for the whole level.
    queueRespawn(home, delay, true);
}

// The killer does not change itself: a stronger monster from the same entry is spawned in its
// place and the killer is deleted. Any failed condition before that leaves it as it was.
void Game::upgradeMonsterAfterKill(Entity* victim, Actor* killer)
{
    const GameSettings* s = g_gameSettings;
    if (!victim || !killer || !s)
        return;
    const bool sentient = dynamic_cast<Sentient*>(victim) != nullptr;
    const int32_t rarity = rarityOf(killer);
    // Relies on the rarities being ordered. From Unique upward there is no upgrade, only a notice
    // to the open quests; below this block the rarity is under Unique.
    if (rarity >= MonsterRarity::Unique)
    {
        if (sentient)
            for (int32_t id = 0; id < getQuestListSize(); ++id)
                if (Quest* quest = getQuest(id); quest && quest->isOpen())
                    quest->onMonsterKilledSomething(killer);
        return;
    }
    float chance = 0.0f;
    if (const Actor* actor = dynamic_cast<const Actor*>(victim))
        chance = actor->isInanimate() ? 0.0f
                 : actor->isNpc()     ? s->monsterKillNpcUpgradeChance
                                      : s->monsterKillMonsterUpgradeChance;
    else if (dynamic_cast<const Player*>(victim))
        chance = s->monsterKillPlayerUpgradeChance;
    if (!sentient || killer->isPet() || killer->isNpc() || killer->isPetrified() || killer->isInanimate() ||
        killer->specialMonster || !killer->monsterType)
        return;
    // The entry's factor scales the chance, so 0.1 with a factor of 2 gives 0.2. An entry without
    // the key gives 0 and thereby opts its monsters out.
    const float mult = killer->monsterType->getEntry() ? killer->monsterType->getEntry()->getFloat("UpgradeChanceMult", 0.0f)
                                                       : 0.0f;
    if (!killsRoll(chance * mult) || NewUndeadMark::isBorneBy(*killer) || killer->getLeader())
        return;

    // Bounds handed to the spawn, by the killer's present rarity: 1 to 2 for Normal, 3 to 4 up to
    // Uncommon, 5 to 6 above that. The value 5 also marks the top band for the check after the
    // spawn.
    int32_t lowest = 5;
    int32_t highest = 6;
    if (rarity == MonsterRarity::Normal)
    {
        lowest = 1;
        highest = 2;
    }
    else if (rarity <= MonsterRarity::Uncommon)
    {
        lowest = 3;
        highest = 4;
    }
    Actor* upgraded = g_spawnSystem ? g_spawnSystem->spawnMonsterByEntry(killer->position, killer->monsterType->getEntry(),
                                                                   killer->getStat(CharacterStat::Level), lowest,
                                                                   highest)
                                    : nullptr;
    if (!upgraded)
        return;
    // In the top band only a Unique or Legend counts as an upgrade. Anything else is taken out of
    // the game before it is deleted, and the killer lives on unchanged.
    if (lowest == 5 && rarityOf(upgraded) != MonsterRarity::Unique && rarityOf(upgraded) != MonsterRarity::Legend)
    {
        removeEntity(upgraded);
        delete upgraded;
        return;
    }
    // The new monster takes over place, course and facing, and is made visible and awake, since it
    // stands in for one that was already active.
    upgraded->setPosition(killer->position);
    upgraded->setDestination(killer->destination);
    upgraded->facing = normalizeAngle180(killer->facing);
    upgraded->flags &= ~static_cast<uint32_t>(EntityFlags::Hidden);
    if (upgraded->isPetrified())
        upgraded->clearPetrification();

    const std::string killerName = getDisplayNameInLine(killer, true);
    const std::string victimName = getDisplayNameInLine(victim, true);
    // The text follows the killer's old rarity; only the last form also names the new monster.
    std::string text;
    if (rarity == MonsterRarity::Normal)
        text = makeLocKey("NormalMonsterUpgrade", "%s %s", killerName.c_str(), victimName.c_str());
    else if (rarity <= MonsterRarity::Uncommon)
        text = makeLocKey("ChampionMonsterUpgrade", "%s %s", killerName.c_str(), victimName.c_str());
    else
        text = makeLocKey("EliteMonsterUpgrade", "%s %s %s", killerName.c_str(), victimName.c_str(),
                          getDisplayNameInLine(upgraded, true).c_str());
    sendMessageInRange(MessageType::Announcement, text, killer->position, s->levelWidth, 6);
    // Comes last because the killer's name, position and facing are still read above.
    killer->postEvent(EntityEvent::Delete, 0.0f);
}

// Puts at most one bonus chest on a level. Each early return leaves bonusChestPlaced unset, so a
// later call may try again.
void Game::placeBonusChest(int32_t level)
{
    // A negative level turns into a huge index here, which is harmless because level <= 0 is
    // tested before the index is used.
    const auto index = static_cast<size_t>(level);
    if (level <= 0 || index >= bonusChestPlaced.size() || index >= bonusChestTaken.size() || bonusChestTaken[index] ||
        bonusChestPlaced[index])
        return;
    if (!g_worldServices || !g_gameSettings || !g_spawnSystem || level >= g_worldServices->getLevelCount() ||
        g_worldServices->isSecretLevel(level))
        return;
    const GameSettings& s = *g_gameSettings;
    // The deepest threshold is tested first. With a good depth of 10 and a great depth of 20,
    // depth 25 gets the great chest and 15 the good one; at 5 the choice falls between decent, for
    // an added secret level, and normal.
    const int32_t depth = g_worldServices->getLevelGridPosition(level).depth;
    const std::string& name = depth >= s.bonusChestGreatDepth                ? s.bonusChestGreatName
                              : depth >= s.bonusChestGoodDepth               ? s.bonusChestGoodName
                              : g_worldServices->isAddedSecretLevel(level) ? s.bonusChestDecentName
                                                                             : s.bonusChestNormalName;
    if (name.empty())
        return;
    const DatabaseEntry* entry = Entity::findEntryOfType(name, DatabaseEntryType::Chest);
    auto* chest = entry ? g_spawnSystem->createChest(level, entry, 0) : nullptr;
    if (!chest)
        return;
    WorldPosition spot = g_worldServices->randomPositionInLevel(level);
    // On a loaded level the rings are searched outward, so the free spot nearest to the random one
    // wins; if no ring has one, the random spot stays.
    if (g_worldServices->isLevelLoaded(level))
    {
        if (s.useCollision)
            spot.wrapToZone();
        WorldPosition free;
        for (int32_t ring = 0; ring <= s.blockTileWidth; ++ring)
            if (findFreeSpotOnRing(spot, ring, free, chest, false, false, 0))
            {
                spot = free;
                break;
            }
    }
    chest->setPosition(spot);
    chest->setDestination(spot);
    chest->facing = BonusChestFacing;
    chest->bonusChest = true;
    chest->notifyGameWhenOpened = true;
    // A negative result means the table did not take the chest, so it still belongs to this method
    // and must be deleted here.
    if (addEntity(chest, 0, true) < 0)
    {
        delete chest;
        return;
    }
    bonusChestPlaced[index] = true;
}

void Game::tellThreatKilledNearby(Entity* killed, Entity* killer)
{
    // A distance of 0 or less switches the notice off.
    if (!killed || !g_gameSettings || g_gameSettings->maxDistanceThreateningMonster <= 0.0f)
        return;
    std::vector<Entity*> near;
    findEntitiesInRadius(killed->position, g_gameSettings->maxDistanceThreateningMonster, false, near);
    for (Entity* entity : near)
        if (entity != killed && entity->getCovenant())
            entity->onThreatKilledNearby(killed, killer);
}
