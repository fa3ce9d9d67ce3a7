// What a quest puts into the world and keeps track of: its list of entities (a freed place is
// reused, so an index stays valid while its entity lives), quest monsters, the items that wait
// for a player to arrive on the target level, and the covenant solve, when a computer covenant
// and not a player reaches the quest's goal.
#include "server/quests/Quest.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <cmath>

// ---------------------------------------------------------------------------------------------
// The entity list

void Quest::addQuestEntity(Entity* entity)
{
    if (!entity)
        return;
    // The counter goes up whether the entity takes a freed place or a new one. Nothing here looks
    // for an entity that is already listed, so adding one twice fills two places and counts it
    // twice.
    ++questEntityCount;
    for (SafePointer& place : questEntities)
        if (!place)
        {
            place.assign(entity);
            return;
        }
    questEntities.emplace_back(entity);
}

int32_t Quest::findQuestEntity(const Entity* entity) const
{
    // Without this test a null argument would match the first freed place, whose pointer is null
    // too, and return its index as if something had been found.
    if (!entity)
        return -1;
    for (size_t i = 0; i < questEntities.size(); ++i)
        if (questEntities[i].get() == entity)
            return static_cast<int32_t>(i);
    return -1;
}

bool Quest::removeQuestEntity(const Entity* entity)
{
    const int32_t index = findQuestEntity(entity);
    if (index < 0)
        return false;
    // Clearing the place instead of erasing it keeps the later ones where they are: with A, B and
    // C at 0, 1 and 2, removing B leaves C at 2, and the next entity added goes to 1.
    questEntities[static_cast<size_t>(index)].assign(nullptr);
    --questEntityCount;
    return true;
}

void Quest::recountQuestEntities()
{
    questEntityCount = 0;
    for (const SafePointer& place : questEntities)
        if (place)
            ++questEntityCount;
}

void Quest::removeQuestEntities()
{
    for (SafePointer& place : questEntities)
    {
        if (Entity* entity = place.getAs<Entity>())
            entity->postEvent(EntityEvent::Delete, 0.0f);
        place.assign(nullptr);
    }
    questEntityCount = 0;
}

// A null actor is accepted because adoptQuestEntity passes the result of a cast, which is null for
// anything that isn't an Actor. The flag can only switch fancyDeath on; passing false leaves it as
// it was.
void Quest::prepareQuestMonster(Actor* actor, bool always)
{
    if (!actor)
        return;
    // A quest's monster stays where the quest put it: it never respawns, is not stone and shows.
    actor->setSpecialMonster(true);
    if (always)
        actor->fancyDeath = true;
}

void Quest::adoptQuestEntity(Entity* entity)
{
    if (!entity)
        return;
    prepareQuestMonster(dynamic_cast<Actor*>(entity), false);
    addQuestEntity(entity);
}

// ---------------------------------------------------------------------------------------------
// Items waiting for a player

void Quest::spawnPendingQuestItems()
{
    if (!spawnPending || !definition || !g_worldServices)
        return;
    const int32_t level = getFirstTargetLevel();
    // The level must exist and be loaded before a position in it is asked for. Leaving here keeps
    // spawnPending set, so the items can still be placed by a later call.
    if (level < 0 || level >= g_worldServices->getLevelCount() || !g_worldServices->isLevelLoaded(level))
        return;
    if (questType != QuestType::LevelQuestItem && questType != QuestType::PoisonedSupply)
        return;
    int32_t n = requiredCount;
    const float low = definition->spawnExtrasMinPercent;
    const float high = definition->spawnExtrasMaxPercent;
    if (low > 0.0f || high > 0.0f)
    {
        const float r = low + (high - low) * (g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f);
        // Rounded up, so a positive extra share adds at least one item. With requiredCount 4,
        // limits 0.25 and 0.5 and a draw of 0.5, r is 0.375 and 1.375 * 4 = 5.5 gives 6 items.
        n = static_cast<int32_t>(std::ceil((1.0f + r) * static_cast<float>(requiredCount)));
    }
    int32_t placed = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const WorldPosition position = g_worldServices->randomPositionInLevel(level);
        DatabaseEntry* itemEntry = const_cast<DatabaseEntry*>(questItem);
        Item* item = itemEntry && g_spawnSystem ? g_spawnSystem->dropItemOfDefinition(itemEntry, position, nullptr, true)
                                                : nullptr;
        Entity* ground = item ? item->ground.getAs<Entity>() : nullptr;
        if (!ground)
            continue;
        addQuestEntity(ground);
        ++placed;
    }
    // Measured against the required number, not n: with 4 required and 6 tried, two drops may
    // fail. With fewer than 4 placed the flag stays set and the next call tries a full batch
    // again.
    if (placed >= requiredCount)
        spawnPending = false;
}

void Quest::spawnGuard()
{
    if (guardSlot == -1 || !g_worldServices)
        return;
    const int32_t level = getFirstTargetLevel();
    if (level < 0 || level >= g_worldServices->getLevelCount() || !g_worldServices->isLevelLoaded(level))
        return;
    if (Game* g = game())
        g->populateBlock(level, guardSlot, true, true);
    // Marks the guard as dealt with, so a second load of the level doesn't populate the block
    // again. The returns above leave the slot alone, and the guard still waits for its level.
    guardSlot = -1;
}

void Quest::onTargetLevelLoaded()
{
    Game* g = game();
    if (!g || !isValid())
        return;
    if (!spawnPending)
        spawnGuard();
    else
    {
        std::vector<Player*> players;
        g->collectPlayers(players);
        for (const Player* player : players)
            if (player && player->findQuestSlot(questId) >= 0)
            {
                spawnPendingQuestItems();
                break;
            }
    }
    if (questType != QuestType::Meeting)
        return;
    Entity* primary = primaryEntity.getAs<Entity>();
    Entity* second = secondaryEntity.getAs<Entity>();
    const Entity* third = thirdEntity.getAs<Entity>();
    const auto alive = [](const Entity* e) { return e && e->getMaxHealth() > 0 && e->getHealth() > 0; };
    if (!primary || !alive(second) || !alive(third))
        return;
    const auto tile = [](const WorldPosition& p) {
        // floor and not a plain cast, which would cut towards zero: -0.5 and 0.5 would then share
        // tile 0, while floor gives -1 and 0.
        return std::pair<int32_t, int32_t>(static_cast<int32_t>(std::floor(p.x)), static_cast<int32_t>(std::floor(p.y)));
    };
    // One warp may land on another tile, so it is repeated until both share one, ten times at
    // most; after that the last position stands. Home moves along with each warp, since it would
    // otherwise still name the old place.
    for (int32_t attempt = 0; attempt < 10 && tile(second->position) != tile(primary->position); ++attempt)
    {
        second->warpNear(primary->position);
        if (auto* actor = dynamic_cast<Actor*>(second))
            actor->home = second->position;
    }
}

// ---------------------------------------------------------------------------------------------
// Covenant solves

void Quest::announce(const std::string& text) const
{
    if (!g_game)
        return;
    const Entity* primary = getPrimaryEntity();
    g_game->sendCovenantMessage(primary ? primary->getCovenant() : nullptr, MessageType::CovenantKnownNews, text, 0);
}

bool Quest::checkCovenantKill(Entity* killer)
{
    return killer && covenantSolve(killer, killer->getCovenant());
}

void Quest::solveByCovenant(Actor* actor, Covenant* covenant)
{
    covenantSolve(actor, covenant);
}

bool Quest::covenantSolve(Entity* solver, Covenant* solverCovenant)
{
    Game* g = game();
    if (!g || !solverCovenant || !definition || definition->leadership || !isValid())
        return false;
    const Covenant* players = g->getFirstPlayerCovenant();
    // A solve by the players' own covenant or by its adventure partner isn't a rival's solve, so
    // the quest stays open for the players.
    if (!players || solverCovenant == players || solverCovenant->adventurePartner == players->covenantIndex)
        return false;

    // 1. The text.
    std::string solverName;
    g->getCovenantName(solverName, solverCovenant->covenantIndex);
    const MonsterType* monster = getMonsterType(0);
    const std::string monsterName = monster ? monster->displayName : std::string();
    std::string text;
    switch (questType)
    {
    case QuestType::Renegade:
    case QuestType::RenegadeAttack:
        text = makeLocKey("QuestCovKillRenegade", "%s %s %s", solverName.c_str(), getGeneratedName(0).c_str(),
                          definition->npcTypeName.c_str());
        break;
    case QuestType::Thief: text = makeLocKey("QuestCovKillThief", "%s", solverName.c_str()); break;
    case QuestType::MonsterScout:
        text = makeLocKey("QuestCovKillMonsterScout", "%s %s", solverName.c_str(), monsterName.c_str());
        break;
    case QuestType::MonsterHunter:
    {
        const std::string& killed = definition->texts[QuestText::KilledText];
        std::string giverName;
        if (covenantIndex != -1)
            g->getCovenantName(giverName, covenantIndex);
        // A definition's own killed text supplies the key with Cov appended, so a text named Slain
        // looks up SlainCov; an empty one falls back to the general key. The giver's name stays
        // empty when the quest has no covenant index.
        text = makeLocKey(killed.empty() ? std::string("QuestCovKillMonsterHunter") : killed + "Cov", "%s %s %s",
                          solverName.c_str(), monsterName.c_str(), giverName.c_str());
        break;
    }
    case QuestType::NeededItem:
    {
        const std::string itemName = definition->defaultItem ? definition->defaultItem->getString("Name") : "";
        text = makeLocKey("QuestCovLocatedNeededItem", "%s %s", getGeneratedName(0).c_str(), itemName.c_str());
        break;
    }
    default:
    {
        std::string name;
        formatMonsterName(1, false, name, true, true, 0);
        text = makeLocKey("QuestCovKillMonster", "%s %s", solverName.c_str(), name.c_str());
        break;
    }
    }

    // 2-4.
    if (g->isQuestHeld(questId))
        announce(text);
    if (dynamic_cast<Sentient*>(solver))
        solver->awardExperience(level, 2, 1.0f);
    payCovenantSolver(solverCovenant);

    // 5. The quest fails for the players, without its on-fail quests; it may be deleted.
    fail(false, 1);
    // Set before the quest is failed for the players, since that call may delete it. From there on
    // no member is touched, and the result is a constant.
    failReason = CovenantSolved;
    g->failQuestForPlayers(*this, false);
    return true;
}
