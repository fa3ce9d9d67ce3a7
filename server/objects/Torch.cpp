// A torch's light, flicker, weather, switching and breaking.
#include "server/objects/Torch.h"

#include "core/BitStream.h"
#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/Enumerations.h"
#include "definitions/KeyTable.h"
#include "net/server/ServerSystem.h"
#include "server/game/Game.h"
#include "server/objects/Chest.h"

namespace
{
// Holds the definition while the key table fills it through member pointers. A new key needs a
// field here, a row in the table and a copy in loadFromEntry().
struct TorchValues
{
    Color lightColor;
    float lightFalloff = 0.0f;
    float flickerTime = 0.0f;
    float flickerIntensity = 0.0f;
    float flickerMaxDistance = 0.0f;
    float flickerOutChance = 0.0f;
    float maxWind = 0.0f;
    float maxRain = 0.0f;
    float weatherTime = 0.0f;
    bool effectedByFire = false;
    bool effectedByIce = false;
    float startOffChance = 0.0f;
    bool breakable = false;
    std::string breakLikeChest;
};

const MixedKeyRow<TorchValues> torchKeys[] = {
    {"LightColor", &TorchValues::lightColor},
    {"LightFalloff", &TorchValues::lightFalloff},
    {"FlickerTime", &TorchValues::flickerTime},
    {"FlickerIntensity", &TorchValues::flickerIntensity},
    {"FlickerMaxDistance", &TorchValues::flickerMaxDistance},
    {"FlickerOutChance", &TorchValues::flickerOutChance},
    {"MaxWind", &TorchValues::maxWind},
    {"MaxRain", &TorchValues::maxRain},
    {"WeatherTime", &TorchValues::weatherTime},
    {"EffectedByFire", &TorchValues::effectedByFire},
    {"EffectedByIce", &TorchValues::effectedByIce},
    {"StartOffChance", &TorchValues::startOffChance},
    {"Breakable", &TorchValues::breakable},
    {"BreakLikeChest", &TorchValues::breakLikeChest},
};

// Clients of remote players would each see their own flicker: a game open to them keeps the
// light steady.
bool isOpenToRemotePlayers()
{
    return g_serverSystem && g_serverSystem->isRemoteAllowed();
}

// Without a random system the draw is 1, so a "draw < chance" test fails for chances up to 1 and
// nothing goes out by luck.
float drawFloat()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 1.0f;
}
}

Torch::Torch()
{
    maxHealth = 1;
    health = 1;
    // The entity keeps pointers to this object's own members, so a torch must stay at its address
    // while it is registered.
    timers.push_back(&flickerTimer);
    timers.push_back(&weatherTimer);
}

void Torch::loadFromEntry(DatabaseEntry* definition)
{
    if (!definition)
        return;
    Entity::loadFromEntry(definition);
    TorchValues values;
    KeyTable::readRows(*definition, values, torchKeys);
    torchColor = values.lightColor;
    falloff = values.lightFalloff;
    flickerTime = values.flickerTime;
    flickerIntensity = values.flickerIntensity;
    flickerMaxDistance = values.flickerMaxDistance;
    flickerOutChance = values.flickerOutChance;
    maxWind = values.maxWind;
    maxRain = values.maxRain;
    weatherTime = values.weatherTime;
    effectedByFire = values.effectedByFire;
    effectedByIce = values.effectedByIce;
    startOffChance = values.startOffChance;
    breakable = values.breakable;
    breakLikeChest = values.breakLikeChest;
    refreshLight();
}

void Torch::refreshLight()
{
    // An unlit torch shows a falloff of 0 but keeps its colour. The flicker varies the defined
    // falloff, not the last one shown, so repeated flickers do not drift.
    float shown = 0.0f;
    if (lit)
        shown = flickerIntensity > 0.0f && !isOpenToRemotePlayers() && g_randomSystem
                    ? g_randomSystem->varyByFraction(falloff, flickerIntensity)
                    : falloff;
    lightColor = torchColor;
    lightFalloff = shown;
    if (flickerMaxDistance > 0.0f && lit && !isOpenToRemotePlayers() && g_randomSystem)
    {
        // The offset is drawn afresh instead of added to the last one, so the light stays within
        // flickerMaxDistance: with 4 and a draw of 0.5 it sits 2 units away.
        const Vector2 direction = g_randomSystem->randomUnitVector2(0);
        lightOffset = direction * (flickerMaxDistance * g_randomSystem->nextFloat(0));
    }
}

void Torch::setLit(bool on)
{
    lit = on;
    refreshLight();
}

void Torch::restart(RandomTimer& timer, float seconds)
{
    timer.active = true;
    // Equal minimum and maximum leave the timer no random spread.
    timer.minTime = seconds;
    timer.maxTime = seconds;
    timer.duration = seconds;
    timer.remaining = seconds;
}

void Torch::update(float seconds)
{
    Entity::update(seconds);
    // The animation is chosen from the flag on each update, so setLit() and readSave() need not
    // touch it.
    playAnimation(lit ? LitAnimation : UnlitAnimation, AnimationPriority, 1, false);

    // A timer that was never started counts as due, so the first update flickers at once.
    if ((flickerIntensity > 0.0f || flickerOutChance > 0.0f) && (!flickerTimer.active || flickerTimer.isExpired()))
    {
        refreshLight();
        // The chance is rolled once per flicker, not per update: 0.01 with a flickerTime of 0.5
        // seconds puts the torch out after about 50 seconds on average.
        if (flickerOutChance > 0.0f && drawFloat() < flickerOutChance)
            setLit(false);
        restart(flickerTimer, flickerTime);
    }

    // A weatherTime of 0 turns the checks off even when wind or rain limits are set.
    if ((maxWind > 0.0f || maxRain > 0.0f) && weatherTime > 0.0f &&
        (!weatherTimer.active || weatherTimer.isExpired()))
    {
        float rain = 0.0f;
        Vector2 wind;
        if (g_game && g_game->weather)
            g_game->weather->sampleAt(position, rain, wind);
        // With maxRain 0.6, rain of 0.8 counts as 0.4 in this period and leaves the torch burning.
        if (g_game && g_game->day < DryDays)
            rain *= 0.5f;
        // Each limit is tested only when above 0; otherwise a limit of 0 would be met by calm, dry
        // weather.
        if ((maxRain > 0.0f && rain >= maxRain) || (maxWind > 0.0f && wind.length() >= maxWind))
            setLit(false);
        restart(weatherTimer, weatherTime);
    }
}

void Torch::initForLevel(int32_t /*levelIndex*/)
{
    if (startOffChance > 0.0f && drawFloat() < startOffChance)
        setLit(false);
}

void Torch::applyDamage(int32_t amount, Entity* source, bool overTime, bool reactive, bool critical, bool crushing,
                        bool stunning, bool deepWound, bool damageItems, bool bypassShields)
{
    // A torch that is not breakable skips the damage, so a blow does not lower its health towards
    // the break below.
    if (breakable)
        Entity::applyDamage(amount, source, overTime, reactive, critical, crushing, stunning, deepWound, damageItems,
                            bypassShields);
    // Once broken it is on its way out: further blows before its removal leave no second chest.
    if (getMaxHealth() < 1 || getHealth() > 0 || breakLikeChest.empty() || isBeingRemoved())
        return;
    // The chest takes its place and facing from the torch, so it is made first. The removal is
    // posted as an event because this method is still running on the torch.
    breakIntoChest(source);
    postEvent(EntityEvent::Delete, 0.0f);
}

void Torch::breakIntoChest(Entity* breaker)
{
    // When the name finds no chest definition, no chest appears, but applyDamage() still removes
    // the torch.
    DatabaseEntry* definition = Entity::findEntryOfType(breakLikeChest, DatabaseEntryType::Chest);
    if (!definition || !g_game)
        return;
    auto* chest = new Chest();
    chest->setEntry(definition);
    chest->facing = normalizeAngle180(facing);
    chest->setPosition(position);
    chest->setDestination(position);
    chest->setItemLevel(chest->levelNumber());
    chest->initForLevel(position.zone);
    // A negative result means the game did not take the chest, so it is still owned here. Its
    // events are cancelled before the delete, or one could reach a freed object.
    if (g_game->addEntity(chest, 0, false) < 0)
    {
        g_game->cancelEventsFor(chest);
        delete chest;
        return;
    }
    // Broken as it appears: its loot, trap and breaking animation come at once.
    chest->health = 0;
    chest->onAttackedBy(breaker);
}

void Torch::onDamageType(Entity* source, int32_t /*amount*/, int32_t damageType)
{
    // An amount of 0 is not negative, so fire and cold take effect whatever amount this slot was
    // given.
    onDamage(source, 0, damageType);
}

void Torch::onDamage(Entity* source, int32_t amount, int32_t damageType)
{
    // This calls the Entity's version by name; the torch's own override would call straight back
    // here without end.
    Entity::onDamageType(source, amount, damageType);
    if (amount < 0)
        return;
    if (damageType == DamageType::Fire && effectedByFire)
        setLit(true);
    else if (damageType == DamageType::Cold && effectedByIce)
        setLit(false);
}

void Torch::activate(Entity* /*user*/)
{
    setLit(!lit);
}

void Torch::onWindBlast(float power)
{
    // A blast equal to the limit is enough: power 5 puts out a torch with maxWind 5.
    if (maxWind > 0.0f && !(maxWind > power))
        setLit(false);
}

void Torch::writeSave(BitStream& stream) const
{
    stream.writeBool(lit);
}

void Torch::readSave(int32_t /*version*/, BitStream& stream)
{
    lit = stream.readBool();
    // Only the flag is saved. loadFromEntry() refreshes the light too, so the light comes out
    // right whichever of the two runs last.
    refreshLight();
}
