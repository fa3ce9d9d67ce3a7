// The Entity's definition, its answers to the shared base, damage and healing, use, placement,
// sight and the small queries other rules ask of any object.
#include "server/objects/Entity.h"

#include "core/Database.h"
#include "core/DatabaseCache.h"
#include "core/EventSystem.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "definitions/Enumerations.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/render/GraphicsServices.h"
#include "net/server/ServerSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/Skill.h"
#include "server/game/Game.h"
#include "server/objects/Hazard.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The keys of an entity's definition as the data writes them, read in this order and then
// applied in the same order.
struct EntityDefinitionValues
{
    std::vector<std::string> randomModelNames;
    std::string modelName;
    std::string initDirection;
    float scale = 0.0f;
    std::string useStatusEffect;
    std::string useSoundName;
    std::string useSkill;
    bool disappearAfterUse = false;
    bool disappearOnDeath = false;
    float radius = 0.0f;
    std::string solidType;
    bool solid = false;
    std::string collisionMask;
    std::string lightColor;
    float lightFalloff = 0.0f;
    bool blocksSight = false;
    bool hidden = false;
    bool hideModel = false;
    bool holdPosition = false;
    bool dontSave = false;
    std::vector<std::string> hazards;
    bool takeNoDamage = false;
    float maxLife = 0.0f;
};

using V = EntityDefinitionValues;
const MixedKeyRow<V> entityKeys[] = {
    {"RandomModelName", &V::randomModelNames},
    {"ModelName", &V::modelName},
    {"InitDirection", &V::initDirection},
    {"Scale", &V::scale},
    {"UseStatusEffect", &V::useStatusEffect},
    {"UseSoundName", &V::useSoundName},
    {"UseSkill", &V::useSkill},
    {"DisappearAfterUse", &V::disappearAfterUse},
    {"DisappearOnDeath", &V::disappearOnDeath},
    {"Radius", &V::radius},
    {"SolidType", &V::solidType},
    {"Solid", &V::solid},
    {"CollisionMask", &V::collisionMask},
    {"LightColor", &V::lightColor},
    {"LightFalloff", &V::lightFalloff},
    {"BlocksSight", &V::blocksSight},
    {"Hidden", &V::hidden},
    {"HideModel", &V::hideModel},
    {"HoldPosition", &V::holdPosition},
    {"DontSave", &V::dontSave},
    {"Hazard", &V::hazards},
    {"TakeNoDamage", &V::takeNoDamage},
    {"MaxLife", &V::maxLife},
};

// Every object made from a definition reads these keys: read once per definition.
DatabaseCache<EntityDefinitionValues> entityDefinitions;

// The collision masks by name.
struct CollisionMaskRow
{
    const char* name;
    int32_t mask;
};
const CollisionMaskRow collisionMaskRows[] = {
    {"Normal", CollisionMask::Normal}, {"Player", CollisionMask::Player}, {"Teleport", CollisionMask::Teleport},
    {"Sight", CollisionMask::Sight},   {"Liquid", CollisionMask::Liquid}, {"Spider", CollisionMask::Spider},
    {"Ghost", CollisionMask::Ghost},
};

// The rings a near warp looks at.
constexpr int32_t WarpNearRings = 4;
// The mask of the free cells a teleport takes.
constexpr int32_t WarpMask = CollisionMask::Teleport;
// How long an object that disappears after use or on death takes to fade away.
constexpr float DisappearSeconds = 5.0f;

bool hasHealth(const Entity& entity)
{
    return entity.getMaxHealth() > 0;
}

// Dead for use and damage: it has health and less than 1 left.
bool isDeadObject(const Entity& entity)
{
    return hasHealth(entity) && entity.getHealth() < 1;
}
}

// ---------------------------------------------------------------------------------------------
// Life cycle

Entity::Entity() = default;

Entity::~Entity()
{
    releaseModel();
    detach();
    deleteAttachments();
    if (useStatusEffect)
    {
        if (g_game)
            g_game->onEntityRemoved(this);
        useStatusEffect = nullptr;
    }
}

void Entity::initFromDatabase(DatabaseEntry* newEntry)
{
    loadFromEntry(newEntry);
}

void Entity::loadFromEntry(DatabaseEntry* definition)
{
    if (!definition)
        return;
    const std::shared_ptr<const EntityDefinitionValues> read =
        entityDefinitions.get(*definition, [](const DatabaseEntry& entry, EntityDefinitionValues& values) {
            KeyTable::readRows(entry, values, entityKeys);
        });
    const EntityDefinitionValues& values = *read;

    if (!modelChosen)
    {
        if (!values.randomModelNames.empty())
        {
            const int32_t count = static_cast<int32_t>(values.randomModelNames.size());
            const int32_t pick = g_randomSystem ? g_randomSystem->randomInt(count, 0) : 0;
            setModel(values.randomModelNames[static_cast<size_t>(pick)]);
        }
        else
            setModel(values.modelName);
    }
    if (!values.initDirection.empty())
        facing = directionToAngle(directionFromName(values.initDirection));
    if (values.scale != 0.0f)
        scale = values.scale;
    useStatusEffect = nullptr;
    if (!values.useStatusEffect.empty() && g_database)
        useStatusEffect = g_database->findEntry(values.useStatusEffect);
    useSoundName = values.useSoundName;
    useSkill.reset();
    if (const SkillDefinition* skill = g_gameSettings ? g_gameSettings->findSkillDefinition(values.useSkill) : nullptr)
    {
        useSkill = std::make_unique<Skill>(skill);
        useSkill->initialise();
    }
    disappearAfterUse = values.disappearAfterUse;
    disappearOnDeath = values.disappearOnDeath;
    radius = values.radius;
    solidType = solidTypeFromName(values.solidType);
    solid = values.solid;
    setCollisionMask(values.collisionMask);
    setColorFromText(lightColor, values.lightColor);
    lightFalloff = values.lightFalloff;
    blocksSight = values.blocksSight;
    // The flag keys only ever set their flags.
    if (values.hidden)
        flags |= EntityFlags::Hidden;
    if (values.hideModel)
        flags |= EntityFlags::HideModel;
    if (values.holdPosition)
        movable = false;
    if (values.dontSave)
        dontSave = true;
    loadHazards(values.hazards);
    if (values.takeNoDamage)
        flags |= EntityFlags::TakeNoDamage;
    if (values.maxLife > 0.0f)
        postEvent(EntityEvent::FadeRemove, values.maxLife);
}

// ---------------------------------------------------------------------------------------------
// The shared base

void Entity::setPosition(const WorldPosition& newPosition)
{
    if (g_game)
        g_game->moveEntityInQuadtree(this, position, newPosition);
    position = newPosition;
}

void Entity::releaseModel()
{
    model.release();
    modelName.clear();
}

void Entity::loadModel(const std::string& path, ResourceHandle& handle)
{
    if (g_serverSystem)
        g_serverSystem->registerSoundName(path, handle);
}

void Entity::update(float seconds)
{
    // The idle start picks among the model's "idle" animations on the play stream, so on the
    // server it may not follow the loader's pace: a model still being read is waited for, and the
    // idle starts at the entity's first update in every run of one seed, however busy the machine.
    if (animation == -1 && model.isSet() && g_resourceSystem && g_resourceSystem->isLoaderRunning() &&
        !g_resourceSystem->isStopRequested())
        g_resourceSystem->getResourceIfAvailable(model);
    EntityBase::update(seconds);
    statusEffectFlags = 0;
    entityStates = 0;
    for (const std::unique_ptr<Hazard>& hazard : hazards)
        hazard->update();
}

int32_t Entity::getStat(int32_t stat) const
{
    const Covenant* covenant = getCovenant();
    return covenant ? covenant->getLifestoneStat(this, stat) : 0;
}

// ---------------------------------------------------------------------------------------------
// Health and damage

void Entity::initForLevel(int32_t levelIndex)
{
    const float minimum = getFloat("MinHealthPerLevel");
    const float maximum = getFloat("MaxHealthPerLevel");
    if (!(minimum > 0.0f && maximum > 0.0f))
        return;
    int32_t monsterLevel = 1;
    if (levelIndex >= 0 && g_worldServices)
        monsterLevel = g_worldServices->getLevelMonsterLevel(levelIndex);
    const float l = static_cast<float>(monsterLevel);
    const float drawn = g_randomSystem ? g_randomSystem->randomFloatRange(l * minimum, l * maximum, 0) : l * minimum;
    const double rounded = std::ceil(static_cast<double>(drawn));
    const double largest = std::numeric_limits<int32_t>::max();
    maxHealth = static_cast<int32_t>(std::clamp(rounded, 0.0, largest));
    health = maxHealth;
}

void Entity::applyDamage(int32_t amount, Entity* source, bool /*overTime*/, bool /*reactive*/, bool /*critical*/,
                         bool /*crushing*/, bool /*stunning*/, bool /*deepWound*/, bool damageItems,
                         bool bypassShields)
{
    lastHitKind = HitKind::None;
    if (amount < 1 || isDeadObject(*this) || (flags & EntityFlags::TakeNoDamage))
        return;
    if (!bypassShields)
    {
        const int32_t shields = getStat(CharacterStat::Shields);
        if (shields > 0)
        {
            lastHitKind = HitKind::Shields;
            setStat(CharacterStat::Shields, std::max(shields - amount, 0));
            amount = std::max(amount - shields, 0);
        }
        amount = absorbByArmorPlating(amount);
    }
    if (damageItems)
        amount = damageItemsAndCrew(amount);
    if (amount < 1)
        return;
    int32_t newHealth = std::max(getHealth() - amount, 0);
    if (lastHitKind != HitKind::Components)
        lastHitKind = HitKind::Health;
    if ((flags & EntityFlags::CannotDie) && newHealth < 1)
    {
        newHealth = getMaxHealth();
        // There is no sound device on a server: the beep of the debug build is a log line.
        logPrint(LogDeveloper, "Entity %d cannot die: its health is restored\n", entityNumber);
    }
    health = newHealth;
    if (!isDeadObject(*this))
        return;
    for (const std::unique_ptr<Hazard>& hazard : hazards)
        hazard->onDeath(source);
    if (disappearOnDeath)
        fadeRemove(DisappearSeconds);
    if (g_game)
        g_game->playDeathEffect(this, hasFancyDeath());
}

int32_t Entity::changeHealth(int32_t amount, Entity* /*source*/, bool show)
{
    if (hasHealth(*this) && getHealth() <= 0)
        return 0;
    const int64_t maximum = getMaxHealth();
    int64_t newHealth = std::max<int64_t>(static_cast<int64_t>(getHealth()) + amount, 0);
    int64_t applied = amount;
    if (newHealth > maximum)
    {
        applied = amount - (newHealth - maximum);
        newHealth = maximum;
    }
    health = static_cast<int32_t>(newHealth);
    if (show && applied > 0 && g_game && g_gameSettings)
        g_game->sendToPlayersInRange(formatString("dmg %d +%d", entityNumber, amount), position,
                                     g_gameSettings->onScreenDistance, nullptr);
    return static_cast<int32_t>(applied);
}

void Entity::onDamageType(Entity* source, int32_t /*amount*/, int32_t damageType)
{
    for (const std::unique_ptr<Hazard>& hazard : hazards)
        hazard->onDamageType(source, damageType);
}

bool Entity::canBeHurt() const
{
    return !((flags & EntityFlags::TakeNoDamage) && getMaxHealth() == 1);
}

Covenant* Entity::getCovenant() const
{
    return g_game ? g_game->getCovenant(covenantIndex) : nullptr;
}

float Entity::getHealthFraction() const
{
    if (getMaxHealth() < 1)
        return 1.0f;
    return static_cast<float>(getHealth()) / static_cast<float>(getMaxHealth());
}

int32_t Entity::getLevel() const
{
    return getStat(CharacterStat::Level);
}

// ---------------------------------------------------------------------------------------------
// Use

void Entity::use(Entity* user)
{
    if (isDeadObject(*this))
        return;
    if (useStatusEffect && user)
        user->addStatusEffect(useStatusEffect, nullptr, 1, 0);
}

void Entity::activate(Entity* user)
{
    if (const Event* removal = findPendingEvent(EntityEvent::Delete))
        if (removal->delay <= 0.0f || findPendingEvent(EntityEvent::FadeTo))
            return;
    if (useStatusEffect && user)
        user->addStatusEffect(useStatusEffect, nullptr, 1, 0);
    if (useSkill && user)
        Skill::use(nullptr, useSkill.get(), user, Skill::NormalUse, true, nullptr);
    if (disappearAfterUse)
        fadeRemove(DisappearSeconds);
    if (user && !useSoundName.empty())
        user->playSound(useSoundName, 0.0f, 0.0f);
}

void Entity::toggleUse(Entity* user)
{
    if (!useStatusEffect || !user || !entry)
        return;
    if (entry->getInt("ToggleUsableObject") != 0 || entry->getInt("DontStopUsing") != 0)
        return;
    if (Sentient* creature = dynamic_cast<Sentient*>(user))
        creature->endStatusEffect(useStatusEffect, false);
}

void Entity::playSound(const std::string& soundName, float range, float value) const
{
    if (soundName.empty() || !g_serverSystem)
        return;
    g_serverSystem->playSoundAt(soundName, entityNumber, position, range, value, false);
}

// ---------------------------------------------------------------------------------------------
// Questions of the server and the rules

void Entity::printDebugInfo() const
{
    logPrint(LogNormal, "Position %d %f %f\n", position.zone, static_cast<double>(position.x),
             static_cast<double>(position.y));
    logPrint(LogNormal, "Health %d/%d\n", getHealth(), getMaxHealth());
    if (animation >= 0)
        logPrint(LogNormal, "Anim name: %s\n", animationName.c_str());
}

bool Entity::isRelevantTo(const ServerClient* client, const Entity* viewer) const
{
    const bool sameZone = viewer && viewer->position.zone == position.zone;
    if (alwaysRelevant && (sameZone || !(g_worldServices && g_worldServices->limitsAlwaysSentToLevel())))
        return true;
    if (isAlwaysSentOnLevel() && sameZone)
        return true;
    const Entity* parent = getAttachParent();
    return parent && client && g_serverSystem && g_serverSystem->isInView(*client, *parent);
}

void Entity::getHomePosition(WorldPosition& out) const
{
    out = WorldPosition();
}

void Entity::onAddedToGame(int32_t /*argument*/)
{
    updateAttachmentParents();
}

bool Entity::isSaved() const
{
    return !dontSave && attachedTo == -1 && !modelName.empty() && entry && !isBeingRemoved();
}

int32_t Entity::getRelativeDirection(const Entity& other) const
{
    const Vector2 d = WorldPosition::difference(position, other.position);
    const float yaw = directionToAngles(Vector3{d.x, d.y, 0.0f}).yaw;
    return angleToDirection(yaw - facing);
}

int32_t Entity::getCovenantDefinitionId() const
{
    const Covenant* covenant = getCovenant();
    const DatabaseEntry* definition = covenant ? covenant->getDefinitionEntry() : nullptr;
    return definition ? definition->id() : -1;
}

// ---------------------------------------------------------------------------------------------
// Placement, sight, models

void Entity::warp(const WorldPosition& target, int32_t /*flag*/)
{
    WorldPosition destinationSpot = target;
    if (g_worldServices && g_worldServices->isLevelLoaded(target.zone))
    {
        if (g_gameSettings && g_gameSettings->useCollision)
            destinationSpot.wrapToZone();
        const WorldPosition wrapped = destinationSpot;
        const int32_t rings = g_gameSettings ? g_gameSettings->freeSpotRingLimit() : 0;
        for (int32_t ring = 0; ring <= rings && g_game; ++ring)
            if (g_game->findFreeSpotOnRing(wrapped, ring, destinationSpot, this, false, false, WarpMask))
                break;
    }
    setPosition(destinationSpot);
    setDestination(destinationSpot);
}

void Entity::warpNear(const WorldPosition& target)
{
    WorldPosition spot = target;
    if (g_game)
        g_game->findFreeSpot(target, spot, WarpNearRings, this, false, false, true, CollisionMask::Ghost);
    warp(spot, 1);
}

bool Entity::hasLineOfSight(const Entity* a, const Entity* b)
{
    if (!a)
        return false;
    if (a == b)
        return true;
    const float gridSize = g_gameSettings ? g_gameSettings->gridSize : 0.0f;
    if (EntityBase::distanceTo(a, b, true) < 2.0f * gridSize)
        return true;
    if (!b)
        return false;
    if (g_gameSettings && g_gameSettings->canAlwaysSeeInSameLevel && a->position.zone == b->position.zone)
        return true;
    if (!g_game)
        return true;
    // Walls and sight-blocking entities between them; the two ends never block themselves.
    return !g_game->isLineBlocked(b->destination, a->destination, CollisionMask::Sight, b, a, nullptr);
}

float Entity::getAnimationDuration(std::string_view name) const
{
    if (!g_graphicsServices || !model.isSet())
        return 0.0f;
    const int32_t index = g_graphicsServices->pickAnimation(model.index(), name);
    ModelAnimationFacts animation;
    if (index < 0 || !g_graphicsServices->getAnimation(model.index(), index, animation))
        return 0.0f;
    float rate = animation.framesPerSecond;
    const float frames = static_cast<float>(animation.frameCount);
    // Attacks and skills last their user's time; the animation is played at the rate that fits.
    if (animation.matchAttackSpeed || animation.matchSkillSpeed)
    {
        const int32_t stat = animation.matchAttackSpeed ? CharacterStat::AttackSpeed : CharacterStat::SkillSpeed;
        const float seconds = static_cast<float>(getStat(stat)) * 0.001f;
        rate = seconds > 0.0f ? frames / seconds : 0.0f;
    }
    return rate > 0.0f ? frames / rate : 0.0f;
}

void Entity::setCollisionMask(std::string_view name)
{
    if (name.empty())
        return;
    for (const CollisionMaskRow& row : collisionMaskRows)
    {
        if (equalsNoCase(name, row.name))
        {
            collisionMask = row.mask;
            return;
        }
    }
    logPrint(LogDeveloper, "Unknown collision mask %s", std::string(name).c_str());
}

bool Entity::isReadyToSend() const
{
    return alwaysReadyToSend || (model.isSet() && g_resourceSystem && g_resourceSystem->isLoaded(model.index()));
}

void Entity::setCreator(Entity* source, Entity* created)
{
    if (!created)
        return;
    SafeClass* root = source && source->creator ? source->creator.get() : source;
    created->creator.assign(root);
}

DatabaseEntry* Entity::findEntryOfType(std::string_view name, DatabaseEntryType type)
{
    if (name.empty() || !g_database)
        return nullptr;
    DatabaseEntry* found = g_database->findEntry(name, "", type);
    return found && found->getType() == type ? found : nullptr;
}

bool Entity::canRespawn() const
{
    return !entry || entry->getInt("DontRespawn") == 0;
}

// ---------------------------------------------------------------------------------------------
// Hazards

void Entity::loadHazards(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        addHazard(name);
}

void Entity::addHazard(const std::string& entryName)
{
    DatabaseEntry* hazardEntry = g_database && !entryName.empty() ? g_database->findEntry(entryName) : nullptr;
    if (std::unique_ptr<Hazard> hazard = Hazard::create(hazardEntry, this))
        hazards.push_back(std::move(hazard));
}

int32_t Entity::getHazardSourceStrength() const
{
    return getHazardSourceStrengthOfType(DamageType::Physical);
}

int32_t Entity::getHazardSourceStrengthOfType(int32_t damageType) const
{
    for (const std::unique_ptr<Hazard>& hazard : hazards)
    {
        if (hazard->getSourceType() != damageType)
            continue;
        const int32_t strength = static_cast<int32_t>(std::floor(hazard->getSourceStrength() + 0.5f));
        if (strength > 0)
            return strength;
    }
    return 0;
}

bool Entity::isFlammable() const
{
    return std::any_of(hazards.begin(), hazards.end(),
                       [](const std::unique_ptr<Hazard>& hazard) { return hazard->isFlammable(); });
}
