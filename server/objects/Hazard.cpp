// A hazard's reactions: spawns on death, delete and damage, the chance to spawn beside its
// carrier, its death quake and its spread.
#include "server/objects/Hazard.h"

#include "core/DatabaseEntry.h"
#include "core/EventSystem.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/Enumerations.h"
#include "definitions/KeyTable.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"

namespace
{
// Receives the entry's keys before they are copied into the hazard. Its initial values apply to
// missing keys, so a hazard reacts to nothing its entry does not mention.
struct HazardValues
{
    std::string onDeathSpawn;
    std::string onDeathSpawnEffect;
    bool spawnInvisible = false;
    bool triggerSpawn = false;
    float spawnFadeIn = 0.0f;
    float spawnScaleIn = 0.0f;
    std::string onDeleteSpawn;
    float onDeathEarthquake = 0.0f;
    std::vector<int32_t> responseTypes;
    std::vector<int32_t> responseDestroy;
    std::vector<std::string> responseSpawn;
    float fadeTime = 0.0f;
    // Kept as text so that loadFromEntry can tell a missing key from a name it must look up.
    std::string sourceType;
    float sourceStrength = 0.0f;
    float spawnOtherChance = 0.0f;
    std::string spawnOtherName;
    bool flammable = false;
};

// The damage response types are turned from names into DamageType values while being read; the
// destroy and spawn lists beside them are read as plain numbers and names. A new key also needs
// its copy in loadFromEntry.
const MixedKeyRow<HazardValues> hazardKeys[] = {
    {"OnDeathSpawn", &HazardValues::onDeathSpawn},
    {"OnDeathSpawnEffect", &HazardValues::onDeathSpawnEffect},
    {"SpawnInvisible", &HazardValues::spawnInvisible},
    {"TriggerSpawn", &HazardValues::triggerSpawn},
    {"SpawnFadeIn", &HazardValues::spawnFadeIn},
    {"SpawnScaleIn", &HazardValues::spawnScaleIn},
    {"OnDeleteSpawn", &HazardValues::onDeleteSpawn},
    {"OnDeathEarthquake", &HazardValues::onDeathEarthquake},
    {"DamageResponseType", EnumListField<HazardValues>{&HazardValues::responseTypes, &damageTypeFromName}},
    {"DamageResponseDestroy", &HazardValues::responseDestroy},
    {"DamageResponseSpawn", &HazardValues::responseSpawn},
    {"FadeTime", &HazardValues::fadeTime},
    {"SourceType", &HazardValues::sourceType},
    {"SourceStrength", &HazardValues::sourceStrength},
    {"SpawnOtherChance", &HazardValues::spawnOtherChance},
    {"SpawnOtherName", &HazardValues::spawnOtherName},
    {"Flammable", &HazardValues::flammable},
};

// Trigger names given to objects a hazard triggers are "hazard" and a number below this.
constexpr int32_t TriggerNameNumbers = 1000;
}

std::unique_ptr<Hazard> Hazard::create(DatabaseEntry* definition, Entity* carrier)
{
    if (!definition)
        return nullptr;
    // The order matters: the responses must be loaded before they are counted, and both the entry
    // and the carrier must be set before trySpread, which gives up without either.
    auto hazard = std::make_unique<Hazard>();
    hazard->setEntry(definition);
    hazard->loadFromEntry(definition);
    hazard->carrier.assign(carrier);
    if (carrier && hazard->countDamageResponses() > 0 && carrier->getMaxHealth() == 0)
    {
        carrier->maxHealth = 1;
        carrier->health = std::min(carrier->health, 1);
        carrier->health = carrier->maxHealth;
    }
    hazard->trySpread();
    return hazard;
}

// Overwrites every member that has a key, so loading another entry leaves nothing of the previous
// one. The carrier is not touched, and a null definition changes nothing.
void Hazard::loadFromEntry(DatabaseEntry* definition)
{
    if (!definition)
        return;
    HazardValues values;
    KeyTable::readRows(*definition, values, hazardKeys);
    onDeathSpawn = values.onDeathSpawn;
    onDeathSpawnEffect = values.onDeathSpawnEffect;
    spawnInvisible = values.spawnInvisible;
    triggerSpawn = values.triggerSpawn;
    spawnFadeIn = values.spawnFadeIn;
    spawnScaleIn = values.spawnScaleIn;
    onDeleteSpawn = values.onDeleteSpawn;
    onDeathEarthquake = values.onDeathEarthquake;
    responseTypes = std::move(values.responseTypes);
    responseDestroy = std::move(values.responseDestroy);
    responseSpawn = std::move(values.responseSpawn);
    fadeTime = values.fadeTime;
    // A missing source type is the default, not an unknown name.
    sourceType = values.sourceType.empty() ? DamageType::Physical : damageTypeFromName(values.sourceType);
    sourceStrength = values.sourceStrength;
    spawnOtherChance = values.spawnOtherChance;
    spawnOtherName = values.spawnOtherName;
    flammable = values.flammable;
}

Entity* Hazard::getCarrier() const
{
    return carrier.getAs<Entity>();
}

// The chance is rolled once per call and not scaled by elapsed time, so the spawn rate follows the
// carrier's tick rate. A chance of zero or less returns before a random number is drawn.
void Hazard::update()
{
    Entity* owner = getCarrier();
    if (!owner || !(spawnOtherChance > 0.0f) || !g_randomSystem)
        return;
    if (spawnOtherChance > g_randomSystem->nextFloat(0) && g_spawnSystem)
        g_spawnSystem->spawnObject(spawnOtherName, owner->position, true);
}

void Hazard::onDeath(Entity* source)
{
    Entity* owner = getCarrier();
    if (!owner)
        return;
    // Spawning comes first and needs no Game; the effect and the quake follow only if the carrier
    // is still there.
    spawn(onDeathSpawn, source);
    // The spawn may have ended the carrier's world; read its place afresh.
    owner = getCarrier();
    if (!owner || !g_game)
        return;
    if (!onDeathSpawnEffect.empty())
        g_game->spawnTemporaryModel(onDeathSpawnEffect, owner->position, DeathEffectSeconds, nullptr);
    if (onDeathEarthquake > 0.0f)
        g_game->earthquake(owner->position, onDeathEarthquake);
}

// A type listed more than once answers once per listing. With types 2, 5, 2, destroy values 1 and
// spawns "a", "b", damage of type 2 fades the carrier and spawns "a" at index 0, then does nothing
// at index 2.
void Hazard::onDamageType(Entity* source, int32_t damageType)
{
    // The three lists are parallel; an index that a shorter list lacks counts as no destroy and
    // no spawn, so nothing reads past the end of either.
    for (size_t i = 0; i < responseTypes.size(); ++i)
    {
        if (responseTypes[i] != damageType)
            continue;
        const bool destroy = i < responseDestroy.size() && responseDestroy[i] != 0;
        // The carrier is looked up again in each round, because an earlier response's spawn may
        // have ended it.
        if (Entity* owner = getCarrier(); destroy && owner)
            owner->fadeRemove(fadeTime);
        if (i < responseSpawn.size())
            spawn(responseSpawn[i], source);
    }
}

void Hazard::onDelete()
{
    // No source is passed, so the object spawned on deletion is credited to nobody.
    if (hasCarrier())
        spawn(onDeleteSpawn, nullptr);
}

void Hazard::spawn(const std::string& name, Entity* source)
{
    Entity* owner = getCarrier();
    if (name.empty() || !owner || !g_spawnSystem)
        return;
    Entity* made = g_spawnSystem->spawnObject(name, owner->position, false);
    if (!made)
        return;
    // Transparency is set before the fade-in below, so the fade starts from the state this leaves.
    if (spawnInvisible)
        made->alpha = 0.0f;
    if (triggerSpawn && made->canBeTriggered())
    {
        // Without the random system the name is "hazard0". Numbers can repeat, so a trigger name
        // does not identify one object.
        const int32_t number = g_randomSystem ? g_randomSystem->randomInt(TriggerNameNumbers, 0) : 0;
        const std::string triggerName = formatString("hazard%d", number);
        made->setTriggerName(triggerName);
        made->onTrigger(source, triggerName);
    }
    if (spawnFadeIn > 0.0f)
        made->fadeIn(spawnFadeIn);
    if (spawnScaleIn > 0.0f)
        made->scaleIn(spawnScaleIn);
    // The creator is set after the trigger has run, which is why onTrigger is handed the source
    // directly.
    if (source)
        Entity::setCreator(source, made);
}

// create calls this once for a new hazard, and each further call rolls afresh. The spread values
// are read through the entry at that moment, hence the check for it.
void Hazard::trySpread()
{
    Entity* owner = getCarrier();
    if (!entry || !owner || owner->isSecondarySpawn || !g_randomSystem)
        return;
    if (!g_randomSystem->chance(getFloat("SpreadChance"), 0) || !g_eventSystem)
        return;
    // The event goes to the carrier, not to the hazard. Its handler must read the three floats in
    // the order written: fade-in, scale-in, move time. "SpreadTime" is not in the payload; it is
    // the delay before the event arrives.
    std::unique_ptr<Event> spread = g_eventSystem->createEvent(Entity::eventType(EntityEvent::Spread));
    if (!spread)
        return;
    spread->payload.writeFloat(getFloat("SpreadFadeIn"));
    spread->payload.writeFloat(getFloat("SpreadScaleIn"));
    spread->payload.writeFloat(getFloat("SpreadMoveTime"));
    owner->postEvent(std::move(spread), getFloat("SpreadTime"));
}
