// The spawn system's world objects: the factory that turns an entry and a model into the object
// its "ObjectType" names, objects spawned by name, their additional spawns, spawn groups, the
// population of one level block (tile objects, then a special room or the block's monsters,
// chests, ground traps and ambient objects), the test that keeps spawns away from the start,
// gates and planets, and random chests and traps. Every draw is on stream 0; a missing entry,
// model, type or place makes that one object not appear, quietly.
#include "server/behaviors/SpawnSystem.h"

#include "core/Database.h"
#include "core/FileSystem.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/render/GraphicsServices.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Chest.h"
#include "server/objects/Door.h"
#include "server/objects/Gate.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/objects/Secret.h"
#include "server/objects/Torch.h"
#include "server/objects/TrapGround.h"
#include "server/objects/Trigger.h"
#include "server/quests/Quest.h"
#include "world/Level.h"
#include "world/World.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
// An Item object finds the chest that may collect it within this distance.
constexpr float ItemChestSearchRadius = 300.0f;

float objectsDraw()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
}

// Both ends are included, which is why callers pass size - 1 for an index. Without a random system
// the low end is returned.
int32_t uniformInt(int32_t low, int32_t high)
{
    return g_randomSystem ? g_randomSystem->randomIntRange(low, high, 0) : low;
}

Level* objectsWorldLevel(int32_t levelIndex)
{
    return g_world && levelIndex >= 0 ? g_world->getLevel(levelIndex) : nullptr;
}

// Without services or with a negative index the monster level is 1, so level-dependent objects can
// still be made.
int32_t objectsMonsterLevelOf(int32_t levelIndex)
{
    return g_worldServices && levelIndex >= 0 ? g_worldServices->getLevelMonsterLevel(levelIndex) : 1;
}

bool levelBuilt(int32_t levelIndex)
{
    return g_worldServices && levelIndex >= 0 && g_worldServices->isLevelLoaded(levelIndex);
}

// The facing of a compass direction 0..7 drawn uniformly.
float randomCompassFacing()
{
    // The draw is cut into eight equal parts: 0.6 gives 4.8 and so direction 4. The limit of 7
    // catches a draw of exactly 1.
    const int32_t k = std::min(static_cast<int32_t>(8.0f * objectsDraw()), 7);
    return directionToAngle(k);
}

// The first free spot on rings 0..rings around the position (snapped with collision), else the
// position itself.
WorldPosition objectsFreeSpotNear(const WorldPosition& position, const Entity* entity, int32_t rings)
{
    const GameSettings* settings = g_gameSettings;
    WorldPosition start = position;
    if (settings && settings->useCollision)
        start.snapAndWrap();
    if (!g_game)
        return start;
    // Rings are tried from the inside out, so the result lies on the nearest ring with room. A
    // limit of 0 tests the spot itself and nothing around it.
    for (int32_t ring = 0; ring <= rings; ++ring)
    {
        WorldPosition spot;
        if (g_game->findFreeSpotOnRing(start, ring, spot, entity, false, false, 0))
            return spot;
    }
    return start;
}

// Removes and deletes what a respawn must not bring back; true when it went.
bool dropUnrespawnable(Entity* entity, bool respawning)
{
    // Does nothing on a first population. After true the pointer is dead, so the caller must drop
    // it at once. The entity leaves the game before it is deleted so that the game does not keep a
    // pointer to freed memory.
    if (!entity || !respawning || entity->canRespawn() || !g_game)
        return false;
    g_game->removeEntity(entity);
    delete entity;
    return true;
}

// Equal-length int lists of a spawn group.
std::vector<int32_t> intList(const DatabaseEntry& entry, const char* key)
{
    std::vector<int32_t> values;
    entry.getIntList(key, values, true, false);
    return values;
}

std::vector<std::string> stringList(const DatabaseEntry& entry, const char* key)
{
    std::vector<std::string> values;
    entry.getStringList(key, values, true, false);
    return values;
}

// "x y", missing numbers 0.
Vector2 parseOffset(const std::string& text)
{
    std::istringstream in(text);
    Vector2 offset{};
    in >> offset.x;
    // A failed first number leaves the stream failed, so y is not read and stays 0. "12 -5" gives
    // (12, -5) and "12" gives (12, 0).
    if (in)
        in >> offset.y;
    // A number that is not finite would carry over into the position of the spawned object, so it
    // is replaced by 0.
    if (!std::isfinite(offset.x))
        offset.x = 0.0f;
    if (!std::isfinite(offset.y))
        offset.y = 0.0f;
    return offset;
}

// A chest of a living covenant, or of none.
bool chestCovenantAlive(const Chest& chest)
{
    if (!chest.covenantEntry || !g_game)
        return true;
    // Covenants are matched by their definition entry. A chest whose covenant is eliminated, or
    // not among the game's covenants, counts as not alive, and populateLevelBlock takes it out
    // again.
    for (const Covenant* covenant : g_game->getCovenants())
        if (covenant && covenant->getDefinitionEntry() == chest.covenantEntry && !covenant->eliminated)
            return true;
    return false;
}
}

// ---------------------------------------------------------------------------------------------
// The factory

Entity* SpawnSystem::newObjectOfKind(int32_t kind)
{
    // Item and Monster have no case because createObject sends them to their own functions first.
    // Any kind without a case gives null, and createObject then makes nothing. The caller owns the
    // new object.
    switch (kind)
    {
    case ObjectType::Normal:
    case ObjectType::SimpleAnimating:
        return new Entity();
    case ObjectType::Door:
        return new Door();
    case ObjectType::Torch:
        return new Torch();
    case ObjectType::Secret:
        return new Secret();
    case ObjectType::Chest:
        return new Chest();
    case ObjectType::Trap:
        return new TrapGround();
    case ObjectType::Gate:
        return new Gate();
    case ObjectType::Trigger:
        return new Trigger();
    default:
        return nullptr;
    }
}

// Goes from name to entry, from entry to model file, and hands both to createObjectFromModel. Null
// at any of these steps means that nothing was spawned.
Entity* SpawnSystem::spawnObject(const std::string& name, const WorldPosition& position, bool findFreeSpot)
{
    const DatabaseEntry* entry = g_database && !name.empty() ? g_database->findEntry(name) : nullptr;
    if (!entry)
        return nullptr;
    const std::vector<std::string> models = stringList(*entry, "RandomModelName");
    std::string model;
    // A list of random models takes precedence over "ModelName". With three models the index is
    // drawn from 0 to 2.
    if (!models.empty())
        model = models[static_cast<size_t>(uniformInt(0, static_cast<int32_t>(models.size()) - 1))];
    else
        model = entry->getString("ModelName");
    if (model.empty())
        return nullptr;
    // Drawn after the model and after the early returns, so a name without a model spends no
    // facing draw. Moving it would shift the later results of the shared stream.
    const float facing = randomCompassFacing();
    // The name goes along so that createObject uses this very entry and does not derive one from
    // the model.
    return createObjectFromModel(FileSystem::prependDirectory("Models", model), position, facing, name, false,
                                 findFreeSpot);
}

Entity* SpawnSystem::createObjectFromModel(const std::string& modelFile, const WorldPosition& position, float facing,
                                          const std::string& name, bool restored, bool findFreeSpot)
{
    // A model file that is not there would only make the loader complain later.
    if (!g_resourceSystem || modelFile.empty() || (g_fileSystem && !g_fileSystem->fileExists(DirAssets, modelFile)))
        return nullptr;
    ResourceHandle model;
    g_resourceSystem->request(modelFile, model);
    Entity* made = createObject(position, model, facing, name, restored, findFreeSpot);
    // createObject reads the model's index and file name from the handle, so the handle may be
    // released only after it has returned.
    model.release();
    return made;
}

Entity* SpawnSystem::createObjectAtTile(int32_t levelIndex, int32_t column, int32_t row, const ResourceHandle& model,
                                        float facing)
{
    const GameSettings* settings = g_gameSettings;
    if (!settings)
        return nullptr;
    WorldPosition position;
    position.zone = levelIndex;
    // The object stands one grid size in from the tile's corner: column 3 with tiles of 60 and a
    // grid of 20 gives x = 3 * 60 + 20 = 200.
    position.x = static_cast<float>(column) * settings->tileSize + settings->getGridSize();
    position.y = static_cast<float>(row) * settings->tileSize + settings->getGridSize();
    // The empty name makes createObject look the entry up by the model's object type, and no free
    // spot is searched, so the object stays where the tile puts it.
    return createObject(position, model, facing, std::string(), false, false);
}

Entity* SpawnSystem::createObject(const WorldPosition& position, const ResourceHandle& model, float facing,
                                  const std::string& name, bool restored, bool findFreeSpot)
{
    if (!model.isSet() || !g_database || !g_game)
        return nullptr;
    // A given name wins; otherwise the object type recorded for the model names the entry. Scenery
    // models without one end here with null.
    const std::string entryName = name.empty() ? graphicsServices().getObjectType(model.index()) : name;
    DatabaseEntry* entry = entryName.empty() ? nullptr : g_database->findEntry(entryName);
    if (!entry)
        return nullptr;
    // An entry without the key is scenery; asking the table would only complain about "".
    const std::string typeName = entry->getString("ObjectType");
    const int32_t kind = typeName.empty() ? ObjectType::Normal : objectTypeTable.findValue(typeName);
    const std::string modelFile = g_resourceSystem ? g_resourceSystem->getName(model.index()) : std::string();
    // Items and monsters leave before the common path, since they are created and placed by their
    // own rules. The free spot flag does not reach them.
    if (kind == ObjectType::Item)
        return createItemObject(entry, position, facing, restored);
    if (kind == ObjectType::Monster)
        return createMonsterObject(entry, position, facing, modelFile, restored);
    // An entry marked "Secret" is not made at all where the monster level is below secretMinLevel,
    // so callers must expect null for a door.
    if (kind == ObjectType::Door && entry->getInt("Secret") != 0 && objectsMonsterLevelOf(position.zone) < secretMinLevel)
        return nullptr;
    Entity* object = newObjectOfKind(kind);
    if (!object)
        return nullptr;
    // The entry is set first because the steps that follow set the object up from it.
    object->setEntry(entry);
    if (kind != ObjectType::Gate)
        object->setModel(stripModelsFolder(modelFile));
    switch (kind)
    {
    case ObjectType::Chest:
        // The item level is set before initForLevel runs further down, in the same order as in
        // createChest.
        static_cast<Chest*>(object)->setItemLevel(objectsMonsterLevelOf(position.zone));
        break;
    case ObjectType::Trap:
        // The level has to be in place before createTrap builds the trap; the createTrap method of
        // this class keeps the same order.
        object->setLevel(objectsMonsterLevelOf(position.zone));
        static_cast<TrapGround*>(object)->createTrap();
        break;
    case ObjectType::Gate:
    {
        auto* gate = static_cast<Gate*>(object);
        // The keys are tested in order, so "TeleportStart" wins over "TeleportEnd", and both win
        // over the offset. An entry with just an offset of 1 becomes a TeleporterLevelOffset, and
        // one with none of the three a SimpleDown.
        gate->gateType = entry->getInt("TeleportStart") != 0          ? GateType::TeleporterStart
                         : entry->getInt("TeleportEnd") != 0          ? GateType::TeleporterEnd
                         : entry->getInt("TeleportLevelOffset") >= 1  ? GateType::TeleporterLevelOffset
                                                                       : GateType::SimpleDown;
        break;
    }
    default:
        break;
    }
    // Gates and traps are left out of this setup; a trap has already been built by createTrap
    // above.
    if (kind != ObjectType::Gate && kind != ObjectType::Trap)
        object->initForLevel(position.zone);
    const GameSettings* settings = g_gameSettings;
    WorldPosition place = position;
    // The search needs a loaded level. On others the object takes the position it was given.
    if (findFreeSpot && levelBuilt(position.zone))
        place = objectsFreeSpotNear(position, object, settings ? settings->freeSpotRingLimit() : 0);
    object->setPosition(place);
    object->setDestination(place);
    // A new chest keeps the facing it already has and ignores the argument; a restored one gets
    // its saved facing back.
    if (kind != ObjectType::Chest || restored)
        object->facing = normalizeAngle180(facing);
    // A new object that the game does not take is deleted and null returned. A restored one is
    // kept and returned to its loader even then.
    if (g_game->addEntity(object, restored ? 1 : 0, false) < 0 && !restored)
    {
        delete object;
        return nullptr;
    }
    // Has to wait until the chest has its place, as it gathers what lies around it. Together with
    // the chest search in createItemObject this lets chest and items be created in either order.
    if (kind == ObjectType::Chest)
        static_cast<Chest*>(object)->collectNearbyItems();
    return object;
}

std::string SpawnSystem::stripModelsFolder(const std::string& modelFile)
{
    // setModel puts the "Models" folder in front again.
    constexpr std::string_view folder = "Models/";
    // The comparison ignores case: "models/a/b" becomes "a/b". The name must be longer than the
    // folder, so "Models/" alone comes back unchanged and the result is not empty.
    if (modelFile.size() > folder.size() && equalsNoCase(std::string_view(modelFile).substr(0, folder.size()), folder))
        return modelFile.substr(folder.size());
    return modelFile;
}

Entity* SpawnSystem::createItemObject(DatabaseEntry* entry, const WorldPosition& position, float facing,
                                      bool restored)
{
    // g_game is used without a test because createObject has already checked it; any other caller
    // would have to do the same.
    auto* chest = dynamic_cast<Chest*>(
        g_game->findNearestEntity(EntityQueryFlags::Chests, nullptr, position, ItemChestSearchRadius));
    auto* item = new Item();
    item->setEntry(entry);
    // The modifiers go on before the magic ones are applied and the item is validated. If they
    // cannot be applied, the item is dropped as a whole.
    if (!applyRandomModifiers(item, item->rarity, entry->getInt("ItemLevel")))
    {
        delete item;
        return nullptr;
    }
    item->applyMagicModifiers();
    item->validate();
    // Null is not a failure here: the chest has taken the item, so there is no object on the
    // ground to return.
    if (chest && chest->collectItem(item, position))
        return nullptr;
    // Only a fresh item that stays on the ground starts its quest. A restored one is excluded, or
    // loading would create the quest a second time.
    if (!restored && item->startQuestOnDrop && g_database)
        if (const DatabaseEntry* quest = g_database->findEntry(item->questName, "", DatabaseEntryType::Quest))
            g_game->createRandomQuest(quest, nullptr, item->stackCount, false, false);
    ItemGround* ground = ItemGround::dropItem(position, true, item, false, false, restored);
    if (!ground)
        return nullptr;
    ground->facing = normalizeAngle180(facing);
    return ground;
}

Entity* SpawnSystem::createMonsterObject(DatabaseEntry* entry, const WorldPosition& position, float facing,
                                         const std::string& modelFile, bool restored)
{
    // The monster type is found by the name of the entry, so the two have to match.
    const MonsterType* type = g_gameSettings ? g_gameSettings->findMonsterType(entry->name()) : nullptr;
    if (!type)
        return nullptr;
    int32_t level = monsterLevelFor(type, position.zone);
    // A restored NPC is created at level 1, whatever monster level its place has.
    if (restored && type->getArchetype() && type->getArchetype()->npc)
        level = 1;
    // The rarity comes straight from the type, without a roll. The -1 means that no level is
    // named, so a planet takes its enhancements from the general table.
    Actor* creature = createMonster(type, type->getRarity(), level, false, false, restored, -1);
    if (!creature)
        return nullptr;
    // Replaces the model set up from the type by the one this object was asked for, so it has to
    // come after createMonster.
    creature->setModel(stripModelsFolder(modelFile));
    if (!placeMonster(position, creature, type, restored))
    {
        // A restored creature is handed back even when it could not be placed; a new one is
        // deleted.
        if (restored)
            return creature;
        delete creature;
        return nullptr;
    }
    creature->facing = normalizeAngle180(facing);
    return creature;
}

// ---------------------------------------------------------------------------------------------
// Companions and groups

void SpawnSystem::addAdditionalSpawns(Entity* entity)
{
    // Null is allowed and does nothing, which lets populateLevelBlock pass on the result of a
    // failed spawn unchecked.
    const DatabaseEntry* d = entity ? entity->getEntry() : nullptr;
    if (!d)
        return;
    const float chance = d->getFloat("AddAdditionalChance", 0.0f);
    // A chance of 1 or more is refused because the loop below would never end. The extras follow
    // until the first failed draw: at 0.5 that is one on average, at 0.75 three.
    if (chance > 0.0f && chance < 1.0f)
    {
        std::string name = d->getString("AddAdditionalObject");
        // Without a named object the entity's own kind is repeated, which makes clusters of the
        // same thing.
        if (name.empty())
            name = d->name();
        const float low = d->getFloat("AddAdditionalMinDistance", 0.0f);
        const float high = d->getFloat("AddAdditionalMaxDistance", 0.0f);
        // Drawn once and shared by the extras, which therefore lie on one circle and differ in
        // direction. With 100 and 300 a draw of 0.25 gives 150.
        const float distance = low + objectsDraw() * (high - low);
        while (chance > objectsDraw())
        {
            const Vector2 direction = g_randomSystem ? g_randomSystem->randomUnitVector2(0) : Vector2{};
            WorldPosition spot = WorldPosition::offsetCopy(entity->position, direction * distance);
            spot.wrapToZone();
            // The extras come from spawnObject, which does not call this function again, so they
            // bring no extras of their own and the spawning cannot cascade.
            if (Entity* made = spawnObject(name, spot, true))
                made->isSecondarySpawn = true;
        }
    }
    const std::vector<std::string> names = stringList(*d, "AdditionalSpawn");
    const std::vector<std::string> offsets = stringList(*d, "AdditionalSpawnOffset");
    // The two lists belong together index by index. With different lengths no offset could be
    // assigned for sure, so none of the fixed companions appear.
    if (names.empty() || names.size() != offsets.size())
        return;
    for (size_t i = 0; i < names.size(); ++i)
        if (Entity* made = spawnObject(names[i], WorldPosition::offsetCopy(entity->position, parseOffset(offsets[i])),
                                       true))
            made->isSecondarySpawn = true;
}

WorldPosition SpawnSystem::randomPositionInBlock(const WorldPosition& origin, bool keepMargin)
{
    const GameSettings* settings = g_gameSettings;
    WorldPosition position = origin;
    if (!settings)
        return position;
    // The margin is one tile on either side. With a block 600 wide and tiles of 60, x lies between
    // 60 and 540 from the origin; without the margin between 0 and 600.
    const float margin = keepMargin ? settings->tileSize : 0.0f;
    const float width = static_cast<float>(settings->blockTileWidth) * settings->tileSize;
    const float height = static_cast<float>(settings->blockTileHeight) * settings->tileSize;
    position.x = origin.x + margin + objectsDraw() * (width - 2.0f * margin);
    position.y = origin.y + margin + objectsDraw() * (height - 2.0f * margin);
    // Snapping follows the draw, so the final point can lie slightly off the drawn one.
    if (settings->useCollision)
        position.snapAndWrap();
    return position;
}

void SpawnSystem::spawnGroup(const DatabaseEntry& group, const WorldPosition& origin, int32_t level)
{
    const std::vector<int32_t> minCounts = intList(group, "SpawnMinCount");
    const std::vector<int32_t> maxCounts = intList(group, "SpawnMaxCount");
    const std::vector<std::string> types = stringList(group, "SpawnType");
    // The three lists are read in parallel. If their lengths differ the objects are left out, but
    // money, monsters and quests still follow. A drawn count of zero or less spawns nothing.
    if (minCounts.size() == maxCounts.size() && minCounts.size() == types.size())
        for (size_t i = 0; i < types.size(); ++i)
            for (int32_t n = uniformInt(minCounts[i], maxCounts[i]); n > 0; --n)
                spawnObject(types[i], randomPositionInBlock(origin, true), true);

    // The level sets the worth of the money, and no margin is kept, so it may lie right at the
    // edge of the block.
    for (int32_t n = uniformInt(group.getInt("MoneyDropsMin"), group.getInt("MoneyDropsMax")); n > 0; --n)
        if (Item* money = createMoneyItem(level, group.getInt("MoneyDropsExtra")))
            dropOnGround(money, randomPositionInBlock(origin, false), true);

    const int32_t monsters = uniformInt(group.getInt("MonstersMin"), group.getInt("MonstersMax"));
    if (monsters >= 1)
    {
        // The named rarity is the start of the climb in rollMonsterRarity, so a type without a
        // rarity of its own does not come out lower than this roll's start.
        const int32_t start = monsterRarityFromName(group.getString("MonstersRarity"));
        const MonsterType* type = nullptr;
        if (objectsWorldLevel(origin.zone) && g_world)
        {
            // One type is picked for the whole group, so its monsters are of one kind, though
            // their rarities are rolled one by one.
            type = g_world->pickMonsterTypeForLevel(origin.zone, level);
        }
        for (int32_t i = 0; i < monsters; ++i)
        {
            // Drawn before the type is tested, so the same number of position draws is spent
            // whether or not a type was found.
            const WorldPosition position = randomPositionInBlock(origin, false);
            if (!type)
                continue;
            const int32_t creatureLevel = monsterLevelFor(type, position.zone);
            const int32_t rarity = type->getRarity() != MonsterRarity::Normal
                                       ? type->getRarity()
                                       : rollMonsterRarity(start, position.zone, type, MonsterRarity::Boss);
            Actor* creature = createMonster(type, rarity, creatureLevel, false, false, false, position.zone);
            // A monster that cannot be placed is deleted and the group goes on with the next one.
            if (creature && !placeMonster(position, creature, type, false))
                delete creature;
        }
    }

    const std::vector<int32_t> questMin = intList(group, "QuestMinCount");
    const std::vector<int32_t> questMax = intList(group, "QuestMaxCount");
    const std::vector<std::string> quests = stringList(group, "QuestType");
    // The same rule of equal lengths as for the objects, checked last because nothing but the
    // quests depends on it.
    if (questMin.size() != questMax.size() || questMin.size() != quests.size() || !g_game || !g_database)
        return;
    for (size_t i = 0; i < quests.size(); ++i)
        for (int32_t n = uniformInt(questMin[i], questMax[i]); n > 0; --n)
        {
            const DatabaseEntry* entry = g_database->findEntry(quests[i], "", DatabaseEntryType::Quest);
            Quest* quest = entry ? g_game->createRandomQuest(entry, nullptr, level, false, false) : nullptr;
            if (Entity* primary = quest ? quest->getPrimaryEntity() : nullptr)
            {
                // The quest has already put its main entity somewhere, so it is moved into this
                // block afterwards.
                primary->warpNear(randomPositionInBlock(origin, false));
                if (auto* actor = dynamic_cast<Actor*>(primary))
                    actor->setHome(actor->position);
            }
        }
}

// ---------------------------------------------------------------------------------------------
// Where spawns may go

bool SpawnSystem::isSpawnAllowedAt(const WorldPosition& position)
{
    const GameSettings* settings = g_gameSettings;
    if (!settings || !g_game)
        return false;
    // The start area is guarded only on level 0, and a distance of zero or less turns the test
    // off. A spot at exactly the distance is allowed.
    if (position.zone == 0 && settings->safeZoneDistance > 0.0f &&
        WorldPosition::difference(position, g_game->getStartPosition()).length() < settings->safeZoneDistance)
        return false;
    // As with the planets below, a distance of zero turns the rule off and saves the search.
    if (minSpawnDistFromGates > 0.0f && g_game->isNearGate(position, minSpawnDistFromGates))
        return false;
    if (minSpawnDistFromPlanets > 0.0f && g_game->isNearPlanet(position, minSpawnDistFromPlanets))
        return false;
    return !settings->isOutOfLevel(position);
}

WorldPosition SpawnSystem::blockOrigin(int32_t levelIndex, int32_t blockIndex)
{
    WorldPosition origin;
    origin.zone = levelIndex;
    const GameSettings* settings = g_gameSettings;
    // Without blocks across, the division below would be by zero; the corner of the level is
    // returned.
    if (!settings || settings->blocksAcross <= 0)
        return origin;
    // Blocks are numbered row by row: with 8 across, block 19 is column 3 (19 % 8) and row 2 (19 /
    // 8).
    origin.x = static_cast<float>(blockIndex % settings->blocksAcross) * settings->blockWidth;
    origin.y = static_cast<float>(blockIndex / settings->blocksAcross) * settings->blockHeight;
    return origin;
}

bool SpawnSystem::isBlockCentreSpawnable(int32_t blockIndex, int32_t levelIndex)
{
    // The centre stands for the whole block, so a block can pass while one of its edges lies
    // inside a guarded distance.
    return g_worldServices && isSpawnAllowedAt(g_worldServices->blockCellCenter(blockIndex, levelIndex));
}

WorldPosition SpawnSystem::randomSpawnPosition(int32_t levelIndex)
{
    WorldPosition position;
    // Ten tries, then the last position is returned even if it is not allowed. A caller that needs
    // an allowed spot has to test the result itself.
    for (int32_t attempt = 0; attempt < 10; ++attempt)
    {
        Level* level = objectsWorldLevel(levelIndex);
        position = level ? level->randomPosition() : WorldPosition();
        if (isSpawnAllowedAt(position))
            break;
    }
    return position;
}

// ---------------------------------------------------------------------------------------------
// Level blocks

bool SpawnSystem::populateLevelBlock(int32_t levelIndex, int32_t blockIndex, bool monsterCountFlag, bool respawning)
{
    // False means that the block could not be handled: no players, no such block, or a level that
    // is not loaded. True means it is done, even when nothing was spawned.
    const GameSettings* settings = g_gameSettings;
    if (!g_game || !g_game->hasPlayers() || !settings || settings->blocksAcross <= 0)
        return false;
    const int32_t column = blockIndex % settings->blocksAcross;
    const int32_t row = blockIndex / settings->blocksAcross;
    Level* level = objectsWorldLevel(levelIndex);
    // The row is compared with blocksDown because an index past the end still gives a valid
    // column.
    if (!level || blockIndex < 0 || row >= settings->blocksDown || !level->isCellInUsedArea(column, row))
        return false;
    if (!g_world || !g_world->isLevelLoaded(levelIndex))
        return false;
    // An empty cell has nothing to fill and counts as done.
    if (level->isCellEmpty(column, row))
        return true;

    const float monsterMult = g_game->getModifiedValue(levelIndex, 1.0f, ModifiedChanceType::Monsters);
    const float chestMult = g_game->getModifiedValue(levelIndex, 1.0f, ModifiedChanceType::Chests);
    const float trapMult = g_game->getModifiedValue(levelIndex, 1.0f, ModifiedChanceType::GroundTraps);
    const float objectMult = g_game->getModifiedValue(levelIndex, 1.0f, ModifiedChanceType::Objects);
    // The counts are rolled before anything is spawned, and also for special rooms and blocks near
    // the start where they go unused. Moving them would change the results of the spawns that
    // follow.
    const int32_t monsters = g_world->rollMonstersForCell(levelIndex, blockIndex, monsterCountFlag, monsterMult);
    const int32_t chests = g_world->rollChestsForCell(levelIndex, blockIndex, chestMult);
    const int32_t traps = g_world->rollTrapsForBlock(levelIndex, trapMult);
    const int32_t objects = g_world->rollObjectsForBlock(levelIndex, objectMult);
    const DatabaseEntry* room = nullptr;
    // A room is drawn only for special cells. If the draw gives none, the block is filled like an
    // ordinary one.
    if (g_world->isSpecialRoomCell(levelIndex, blockIndex))
        room = drawSpecialRoom(level->monsterLevel);

    const WorldPosition origin = blockOrigin(levelIndex, blockIndex);

    // One handle serves all tiles of the block and is released once after the loop.
    ResourceHandle model;
    for (int32_t y = 0; y < settings->blockTileHeight; ++y)
        for (int32_t x = 0; x < settings->blockTileWidth; ++x)
        {
            // The position in the block becomes one on the level: column 2 with 10 tiles per block
            // and x = 3 is tile 23.
            const int32_t tileX = column * settings->blockTileWidth + x;
            const int32_t tileY = row * settings->blockTileHeight + y;
            int32_t direction = 0;
            level->getTileObject(tileX, tileY, model, direction);
            if (!model.isSet() || graphicsServices().getObjectType(model.index()).empty())
                continue;
            Entity* object = createObjectAtTile(levelIndex, tileX, tileY, model,
                                                directionToAngle(direction >= 0 && direction < 8 ? direction : 0));
            // On a respawn the tile's object is first created and then taken away if it may not
            // come back. The rest of the loop body is skipped because the pointer is dead.
            if (dropUnrespawnable(object, respawning))
                continue;
            // Doors standing in a special room's block are told which room they belong to, which
            // is why the room is drawn before the tiles are walked.
            if (auto* door = dynamic_cast<Door*>(object); door && room)
                Door::setSpecialRoom(door, const_cast<DatabaseEntry*>(room));
        }
    model.release();

    if (room)
    {
        // The room's group takes the place of the ordinary filling. It comes before the test of
        // the block's centre, so the distances to start, gates and planets do not hold a room
        // back.
        spawnGroup(*room, origin, level->monsterLevel);
        g_game->setLevelCellBit(levelIndex, blockIndex);
        return true;
    }
    // The tile objects are already there at this point; the test holds back just the random
    // filling.
    if (!isBlockCentreSpawnable(blockIndex, levelIndex))
        return true;
    // Ends each random spawn: what must not return on a respawn is deleted and its pointer
    // cleared, so that no companions are added to a freed object.
    const auto finish = [this, respawning](Entity* made) {
        if (dropUnrespawnable(made, respawning))
            made = nullptr;
        addAdditionalSpawns(made);
    };
    for (int32_t i = 0; i < monsters; ++i)
        finish(spawnRandomMonsterAt(randomPositionInBlock(origin, false), MonsterRarity::Boss, MonsterRarity::Normal));
    for (int32_t i = 0; i < chests; ++i)
    {
        Chest* chest = spawnRandomChest(randomPositionInBlock(origin, false));
        // Such a chest leaves the game before it is deleted, and the pointer is cleared so that
        // finish sees a failed spawn.
        if (chest && !chestCovenantAlive(*chest))
        {
            g_game->removeEntity(chest);
            delete chest;
            chest = nullptr;
        }
        finish(chest);
    }
    // The -1 lets spawnRandomTrap take the monster level of the place.
    for (int32_t i = 0; i < traps; ++i)
        finish(spawnRandomTrap(-1, randomPositionInBlock(origin, false)));
    for (int32_t i = 0; i < objects; ++i)
    {
        const DatabaseEntry* ambient = level->pickObject();
        // The spot is drawn even if no ambient object was picked, so the number of position draws
        // does not depend on the pick.
        const WorldPosition spot = randomPositionInBlock(origin, false);
        finish(ambient ? spawnObject(ambient->name(), spot, true) : nullptr);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Chests and traps

int32_t SpawnSystem::rollChestLevel(int32_t levelIndex)
{
    // Chests are rolled around the monster level with the same spread and limits as the traps in
    // createTrap, at Common rarity.
    return rollItemLevel(objectsMonsterLevelOf(levelIndex), minItemDropLevelSpread, maxItemDropLevelSpread, ItemRarity::Common,
                         itemDropAboveBaseLevel, maxItemDropLevelAboveBase, false);
}

Chest* SpawnSystem::createChest(int32_t levelIndex, const DatabaseEntry* definition, int32_t level)
{
    // A given definition wins; otherwise the level picks one. Either way it must be of the Chest
    // type, or no chest is made.
    if (!definition && g_world)
        definition = g_world->randomChestForLevel(levelIndex);
    if (!definition || definition->getType() != DatabaseEntryType::Chest)
        return nullptr;
    // 0 stands for "roll it", so a chest of level 0 cannot be asked for. The result is capped at
    // MaxItemLevel below, rolled or given.
    if (level == 0)
        level = rollChestLevel(levelIndex);
    auto* chest = new Chest();
    chest->setEntry(const_cast<DatabaseEntry*>(definition));
    chest->setItemLevel(std::min(level, Chest::MaxItemLevel));
    // Runs after the item level is set, in the order createObject also keeps. The chest is not in
    // the game yet and belongs to the caller.
    chest->initForLevel(levelIndex);
    return chest;
}

// Takes over the object: on false it has been deleted, and the caller must not touch it again.
bool SpawnSystem::placeInBlock(Entity* object, const WorldPosition& position)
{
    const GameSettings* settings = g_gameSettings;
    // The search goes out to one block's width in grid cells, less far than placeMonster looks for
    // an actor. On a level that is not loaded the position is taken as it is.
    const WorldPosition place =
        levelBuilt(position.zone) ? objectsFreeSpotNear(position, object, settings ? settings->blockGridWidth : 0) : position;
    object->setPosition(place);
    object->setDestination(place);
    if (g_game && g_game->addEntity(object, 0, false) >= 0)
        return true;
    delete object;
    return false;
}

Chest* SpawnSystem::spawnRandomChest(const WorldPosition& position)
{
    if (!g_world || !objectsWorldLevel(position.zone))
        return nullptr;
    DatabaseEntry* definition = g_world->randomChestForLevel(position.zone);
    Chest* chest = definition ? createChest(position.zone, definition, 0) : nullptr;
    // placeInBlock has already deleted a chest it could not place, so null is returned and the old
    // pointer is not used again.
    return chest && placeInBlock(chest, position) ? chest : nullptr;
}

TrapGround* SpawnSystem::createTrap(int32_t levelIndex, int32_t level)
{
    Level* found = objectsWorldLevel(levelIndex);
    DatabaseEntry* definition = found ? found->pickTrap() : nullptr;
    // A trap whose entry names no model is refused before anything is created.
    if (!definition || definition->getString("ModelName").empty())
        return nullptr;
    auto* trap = new TrapGround();
    trap->setEntry(definition);
    // Set before createTrap for the same reason as in createObject. The level passed in is the
    // middle of the roll, not the final value.
    trap->setLevel(rollItemLevel(level, minItemDropLevelSpread, maxItemDropLevelSpread, ItemRarity::Common,
                                 itemDropAboveBaseLevel, maxItemDropLevelAboveBase, false));
    trap->createTrap();
    return trap;
}

TrapGround* SpawnSystem::spawnRandomTrap(int32_t level, const WorldPosition& position)
{
    // -1 stands for the monster level of the position's level; createTrap itself does not know
    // this shorthand.
    if (level == -1)
        level = objectsMonsterLevelOf(position.zone);
    TrapGround* trap = createTrap(position.zone, level);
    return trap && placeInBlock(trap, position) ? trap : nullptr;
}
