#include "server/objects/Weather.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "model/DamageList.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/CombatSystem.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/objects/Projectile.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
using S = WeatherSettings;
using Row = MixedKeyRow<WeatherSettings>;

const Row settingRows[] = {
    {"MinFrontStartTime", &S::minFrontStartTime},
    {"MaxFrontStartTime", &S::maxFrontStartTime},
    {"MaxFronts", &S::maxFronts},
    {"FrontChance", &S::frontChance},
    {"MinFrontIntensity", &S::minFrontIntensity},
    {"MaxFrontIntensity", &S::maxFrontIntensity},
    {"MaxTotalIntensity", &S::maxTotalIntensity},
    {"MaxFrontWindSpeed", &S::maxFrontWindSpeed},
    {"MaxTotalWindSpeed", &S::maxTotalWindSpeed},
    {"MinFrontFadeUpTime", &S::minFrontFadeUpTime},
    {"MaxFrontFadeUpTime", &S::maxFrontFadeUpTime},
    {"MinFrontTime", &S::minFrontTime},
    {"MaxFrontTime", &S::maxFrontTime},
    {"MinFrontFadeDownTime", &S::minFrontFadeDownTime},
    {"MaxFrontFadeDownTime", &S::maxFrontFadeDownTime},
    {"MinIntensityChange", &S::minIntensityChange},
    {"MaxIntensityChange", &S::maxIntensityChange},
    {"MinWindVelocityChange", &S::minWindVelocityChange},
    {"MaxWindVelocityChange", &S::maxWindVelocityChange},
    {"RandomChangeTime", &S::randomChangeTime},
    {"MinFrontSpeed", &S::minFrontSpeed},
    {"MaxFrontSpeed", &S::maxFrontSpeed},
    {"MinFrontMinDistance", &S::minFrontMinDistance},
    {"MaxFrontMinDistance", &S::maxFrontMinDistance},
    {"MinFrontMaxDistance", &S::minFrontMaxDistance},
    {"MaxFrontMaxDistance", &S::maxFrontMaxDistance},
    {"BaseRealLightningChance", &S::baseRealLightningChance},
    {"LightningDamageMinPerLevel", &S::lightningDamageMinPerLevel},
    {"LightningDamageMaxPerLevel", &S::lightningDamageMaxPerLevel},
    {"BaseTornadoChance", &S::baseTornadoChance},
    {"TornadoTryTime", &S::tornadoTryTime},
    {"TornadoTime", &S::tornadoTime},
    {"BasePuddleChance", &S::basePuddleChance},
};

// Bytes of one stored front in the word form: four timers of five words, six floats, a
// position of three words and four floats.
constexpr int64_t StoredFrontBits = (4 * 5 + 6 + 3 + 4) * 32;
// The most front slots a "Weather" entry may ask for.
constexpr int32_t MaxFrontSlots = 256;
// Timers whose interval is drawn within this fraction of their setting.
constexpr float IntervalSpread = 0.1f;

float draw()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
}

float uniform(float low, float high)
{
    return low + draw() * (high - low);
}

// A direction drawn as (2 x draw - 1, 2 x draw - 1), normalised.
Vector2 drawDirection()
{
    Vector2 direction;
    direction.x = 2.0f * draw() - 1.0f;
    direction.y = 2.0f * draw() - 1.0f;
    direction.normalize();
    return direction;
}

void capLength(Vector2& vector, float cap)
{
    const float length = vector.length();
    if (length > cap && length > 0.0f)
        vector = vector * (cap / length);
}

// A timer that runs exactly its time, without a draw.
void startFixed(RandomTimer& timer, float seconds)
{
    timer.active = true;
    timer.minTime = seconds;
    timer.maxTime = seconds;
    timer.duration = seconds;
    timer.remaining = seconds;
}

void startSpread(RandomTimer& timer, float interval)
{
    timer.minTime = interval * (1.0f - IntervalSpread);
    timer.maxTime = interval * (1.0f + IntervalSpread);
    timer.start();
}

float levelWidth()
{
    return g_gameSettings ? g_gameSettings->levelWidth : 0.0f;
}

float levelHeight()
{
    return g_gameSettings ? g_gameSettings->levelHeight : 0.0f;
}

int32_t currentDay()
{
    return g_game ? g_game->day : 0;
}

bool isHouseBlock(const WorldPosition& position)
{
    return g_worldServices && g_worldServices->isHouseBlockAt(position);
}

Entity* addPlainEntity(Entity* entity)
{
    if (!g_game || g_game->addEntity(entity, 0, true) < 0)
    {
        delete entity;
        return nullptr;
    }
    return entity;
}
}

void WeatherSettings::read()
{
    *this = WeatherSettings();
    const DatabaseEntry* entry = g_database ? g_database->findEntry("Weather") : nullptr;
    if (!entry)
        return;
    KeyTable::readRows(*entry, *this, settingRows);
    maxFronts = std::clamp(maxFronts, 0, MaxFrontSlots);
}

float WeatherFront::phase() const
{
    if (fadeUp.active && fadeUp.remaining > 0.0f && fadeUpTime > 0.0f)
        return 1.0f - fadeUp.remaining / fadeUpTime;
    if (fadeDown.active && fadeDownTime > 0.0f)
        return fadeDown.remaining / fadeDownTime;
    if (main.isExpired())
        return 0.0f;
    return 1.0f;
}

bool WeatherFront::isOver() const
{
    return intensity <= 0.0f || fadeDown.isExpired() || (main.isExpired() && fadeDownTime <= 0.0f);
}

// ---------------------------------------------------------------------------------------------

Weather::Weather()
{
    loadSettings();
}

Weather::~Weather() = default;

void Weather::loadSettings()
{
    WeatherSettings read;
    read.read();
    applySettings(read);
}

void Weather::applySettings(const WeatherSettings& newSettings)
{
    settings = newSettings;
    settings.maxFronts = std::clamp(settings.maxFronts, 0, MaxFrontSlots);
    slots.resize(static_cast<size_t>(settings.maxFronts));
    frontCount = static_cast<int32_t>(std::count_if(slots.begin(), slots.end(), [](const auto& s) { return s != nullptr; }));
}

void Weather::clear()
{
    for (auto& slot : slots)
        slot.reset();
    if (frontCount != 0)
        ++frontChanges;
    frontCount = 0;
    startTimer = RandomTimer();
}

const WeatherFront* Weather::getFront(int32_t slot) const
{
    return slot >= 0 && slot < getSlotCount() ? slots[static_cast<size_t>(slot)].get() : nullptr;
}

WeatherFront* Weather::getFront(int32_t slot)
{
    return slot >= 0 && slot < getSlotCount() ? slots[static_cast<size_t>(slot)].get() : nullptr;
}

bool Weather::addFront(std::unique_ptr<WeatherFront> front)
{
    if (!front || frontCount >= settings.maxFronts)
        return false;
    for (auto& slot : slots)
    {
        if (slot)
            continue;
        slot = std::move(front);
        ++frontCount;
        ++frontChanges;
        return true;
    }
    return false;
}

void Weather::update(float dt)
{
    if (!startTimer.active)
    {
        startTimer.minTime = settings.minFrontStartTime;
        startTimer.maxTime = settings.maxFrontStartTime;
        startTimer.start();
    }
    startTimer.update(dt);
    if (startTimer.isExpired())
    {
        tryNewFront(chooseStartPosition());
        startTimer.start();
    }
    for (auto& slot : slots)
    {
        if (!slot)
            continue;
        updateFront(*slot, dt);
        if (slot->isOver())
        {
            slot.reset();
            --frontCount;
            ++frontChanges;
        }
    }
}

WorldPosition Weather::chooseStartPosition() const
{
    std::vector<int32_t> levels;
    const int32_t levelCount = g_worldServices ? g_worldServices->getLevelCount() : 0;
    for (int32_t level = 0; level < levelCount; ++level)
        if (g_worldServices->getLevelWeatherIntensityMult(level) > 0.0f)
            levels.push_back(level);
    WorldPosition position;
    if (levels.empty())
        return position;
    const int32_t count = static_cast<int32_t>(levels.size());
    const int32_t pick = std::min(static_cast<int32_t>(draw() * static_cast<float>(count)), count - 1);
    position.zone = levels[static_cast<size_t>(pick)];
    position.x = draw() * levelWidth();
    position.y = draw() * levelHeight();
    position.wraps = true;
    return position;
}

bool Weather::rollChance(float chance, const WorldPosition& position, int32_t modifierKind) const
{
    if (g_game && modifierKind >= 0)
        chance = g_game->getModifiedValue(position.zone, chance, modifierKind);
    return chance > 0.0f && chance > draw();
}

void Weather::tryNewFront(const WorldPosition& position)
{
    if (!rollChance(settings.frontChance, position, ModifiedChanceType::WeatherFront))
        return;
    if (frontCount >= settings.maxFronts ||
        std::none_of(slots.begin(), slots.end(), [](const auto& slot) { return !slot; }))
        return;
    auto front = std::make_unique<WeatherFront>();
    front->intensity = uniform(settings.minFrontIntensity, settings.maxFrontIntensity);
    const float windSpeed = draw() * settings.maxFrontWindSpeed;
    front->wind = drawDirection() * windSpeed;
    front->position = position;
    const float driftSpeed = uniform(settings.minFrontSpeed, settings.maxFrontSpeed);
    front->velocity = drawDirection() * driftSpeed;
    front->innerRadius = uniform(settings.minFrontMinDistance, settings.maxFrontMinDistance) * levelWidth();
    front->outerRadius = uniform(settings.minFrontMaxDistance, settings.maxFrontMaxDistance) * levelWidth();
    front->fadeUpTime = uniform(settings.minFrontFadeUpTime, settings.maxFrontFadeUpTime);
    front->mainTime = uniform(settings.minFrontTime, settings.maxFrontTime);
    front->fadeDownTime = uniform(settings.minFrontFadeDownTime, settings.maxFrontFadeDownTime);
    // The fade-up runs inside the main time, not before it.
    startFixed(front->fadeUp, front->fadeUpTime);
    startFixed(front->main, front->mainTime);
    startSpread(front->change, settings.randomChangeTime);
    startSpread(front->tornado, settings.tornadoTryTime);
    addFront(std::move(front));
}

void Weather::updateFront(WeatherFront& front, float dt)
{
    RandomTimer* const timers[] = {&front.fadeUp, &front.main, &front.fadeDown, &front.change, &front.tornado};
    updateRandomTimers(timers, dt);
    if (front.main.isExpired() && front.fadeDownTime > 0.0f && !front.fadeDown.active)
        startFixed(front.fadeDown, front.fadeDownTime);

    if (!front.change.active)
        startSpread(front.change, settings.randomChangeTime);
    else if (front.change.isExpired())
    {
        // No lower bound: a front whose intensity falls to 0 dies.
        front.intensity += uniform(settings.minIntensityChange, settings.maxIntensityChange);
        front.intensity = std::min(front.intensity, settings.maxFrontIntensity);
        front.wind.x += uniform(settings.minWindVelocityChange, settings.maxWindVelocityChange);
        front.wind.y += uniform(settings.minWindVelocityChange, settings.maxWindVelocityChange);
        capLength(front.wind, settings.maxFrontWindSpeed);
        front.change.start();
    }

    const WorldPosition candidate = WorldPosition::offsetCopy(front.position, front.velocity * dt);
    if (candidate.zone < 0)
        turnFront(front); // the edge of the world
    else
        front.position = candidate;

    tryLightning(front);
    if (!front.tornado.active)
        startSpread(front.tornado, settings.tornadoTryTime);
    else if (front.tornado.isExpired())
    {
        tryTornado(front);
        front.tornado.start();
    }
    tryPuddle(front);
}

void Weather::turnFront(WeatherFront& front) const
{
    const float speed = front.velocity.length();
    front.velocity = drawDirection() * speed;
}

WorldPosition Weather::randomPointNear(const WeatherFront& front) const
{
    const float radius = front.innerRadius;
    WorldPosition point = front.position;
    point.x += uniform(-radius, radius);
    point.y += uniform(-radius, radius);
    if (point.zone >= 0)
        point.clampToZone();
    return point;
}

void Weather::sampleAt(const WorldPosition& position, float& intensity, Vector2& wind) const
{
    intensity = 0.0f;
    wind = Vector2{};
    for (const auto& slot : slots)
    {
        if (!slot)
            continue;
        const WeatherFront& front = *slot;
        const float distance = WorldPosition::difference(front.position, position).length();
        float share = 0.0f;
        if (distance < front.innerRadius)
            share = front.phase();
        else if (distance < front.outerRadius)
            share = front.phase() *
                    (1.0f - (distance - front.innerRadius) / (front.outerRadius - front.innerRadius));
        else
            continue;
        intensity += share * front.intensity;
        wind = wind + front.wind * share;
    }
    const float maxIntensity =
        settings.maxTotalIntensity < 0.0f ? settings.maxFrontIntensity : settings.maxTotalIntensity;
    intensity = std::min(intensity, maxIntensity);
    capLength(wind, settings.maxTotalWindSpeed < 0.0f ? settings.maxFrontWindSpeed : settings.maxTotalWindSpeed);
}

void Weather::writeViewerState(BitStream& stream, const Entity* viewer) const
{
    WorldPosition at;
    if (viewer)
        at = viewer->position;
    else
        at.zone = 0;
    float intensity = 0.0f;
    Vector2 wind;
    sampleAt(at, intensity, wind);
    stream.writeFloat(intensity);
    stream.writeFloat(wind.x);
    stream.writeFloat(wind.y);
}

// ---------------------------------------------------------------------------------------------
// What fronts do

void Weather::tryLightning(const WeatherFront& front)
{
    if (currentDay() < StormSeasonDay || !g_game)
        return;
    if (!rollChance(settings.baseRealLightningChance * front.intensity, front.position, ModifiedChanceType::Lightning))
        return;
    WorldPosition source = randomPointNear(front);
    WorldPosition strike = source;
    strike.x += uniform(-LightningSpread, LightningSpread);
    strike.y += uniform(-LightningSpread, LightningSpread);
    if (source.zone < 0 || strike.zone < 0)
        return;
    strike.clampToZone();
    const Player* nearest = g_game->findNearestPlayer(strike, false);
    if (!nearest || WorldPosition::difference(nearest->position, strike).length() > LightningPlayerRange ||
        isHouseBlock(strike))
        return;

    auto* sourceEntity = new Entity();
    sourceEntity->setModel("Models/Effects/lightningSource.mdl");
    sourceEntity->setPosition(source);
    sourceEntity->setDestination(source);
    sourceEntity->scale = 15.0f;
    sourceEntity->flags |= EntityFlags::HideModel;
    sourceEntity->solid = false;
    if (!addPlainEntity(sourceEntity))
        return;
    sourceEntity->postEvent(EntityEvent::Delete, 1.0f);

    auto* destination = new Entity();
    destination->setModel("Models/Effects/lightningDest.mdl");
    destination->setPosition(strike);
    destination->setDestination(strike);
    destination->flags |= EntityFlags::HideModel;
    destination->setLight(Color{1.0f, 1.0f, 1.0f}, 120.0f);
    destination->solid = false;
    if (!addPlainEntity(destination))
        return;
    destination->postEvent(EntityEvent::Delete, 1.0f);

    g_game->spawnTemporaryModel("Models/Effects/lightningBoltExplosionWeather.mdl", strike, 5.0f, nullptr);
    launchProjectile("ProjWeatherLightningBolt", sourceEntity, destination, strike, nullptr, 0.0f);

    std::vector<Entity*> nearby;
    g_game->findEntitiesInRadius(strike, LightningHearRange, false, nearby);
    for (Entity* entity : nearby)
        entity->onLightningNear(strike);

    const int32_t lowest = g_worldServices ? g_worldServices->getLowestMonsterLevel() : 1;
    const float perLevel = uniform(settings.lightningDamageMinPerLevel, settings.lightningDamageMaxPerLevel);
    const int32_t damage = static_cast<int32_t>(std::floor(perLevel * static_cast<float>(lowest)));
    if (damage > 0 && g_combatSystem)
        g_combatSystem->areaDamage(damage, destination, strike, LightningDamageRange, LightningDamageType, true);
}

void Weather::tryTornado(const WeatherFront& front)
{
    if (currentDay() < StormSeasonDay || !g_game)
        return;
    if (!rollChance(settings.baseTornadoChance * front.intensity, front.position, ModifiedChanceType::Tornado))
        return;
    const WorldPosition spot = randomPointNear(front);
    if (spot.zone < 0 || isHouseBlock(spot) || !g_game->getPlayer(0))
        return;
    const MonsterType* type = g_gameSettings ? g_gameSettings->findMonsterType("MonsterTornado") : nullptr;
    if (!type)
        return;
    auto* tornado = new Actor();
    const int32_t level = g_worldServices ? g_worldServices->getLevelMonsterLevel(spot.zone) : 1;
    tornado->initFromDefinition(type, level, false);
    WorldPosition place = spot;
    const int32_t rings = g_gameSettings ? g_gameSettings->levelGridWidth : 0;
    g_game->findFreeSpot(spot, place, rings, tornado, false, true, true, CollisionMask::Normal);
    tornado->setPosition(place);
    tornado->setDestination(place);
    if (!addPlainEntity(tornado))
        return;
    tornado->postEvent(EntityEvent::Delete, settings.tornadoTime);
    tornado->dontSave = true;
    DamageList damage;
    tornado->addDamageBonuses(nullptr, nullptr, damage);
    if (!launchProjectile("ProjTornadoNatural", tornado, nullptr, spot, &damage, settings.tornadoTime))
    {
        g_game->removeEntity(tornado);
        delete tornado;
        return;
    }
    g_game->sendMessage(MessageType::Announcement, makeLocKey("TornadoWarning"), 1, 0, -1, -1);
}

void Weather::tryPuddle(const WeatherFront& front)
{
    if (!rollChance(settings.basePuddleChance * front.intensity, front.position, -1))
        return;
    WorldPosition spot = front.position;
    spot.x += uniform(-front.innerRadius, front.innerRadius);
    spot.y += uniform(-front.innerRadius, front.innerRadius);
    spot.wrapToZone();
    if (spot.zone < 0)
        return;
    spot.clampToZone();
    if (isHouseBlock(spot) || !g_spawnSystem || !g_game)
        return;
    Entity* puddle = g_spawnSystem->spawnObject(currentDay() < StormSeasonDay ? "TrapIce" : "TrapWater", spot, true);
    if (puddle && WorldPosition::difference(puddle->position, spot).length() > PuddleRange)
    {
        g_game->removeEntity(puddle);
        delete puddle;
    }
}

Entity* Weather::launchProjectile(const std::string& definition, Entity* owner, Entity* target,
                                  const WorldPosition& point, const DamageList* damage, float lifetime)
{
    ProjectileLaunch launch;
    launch.definitionName = definition;
    if (damage)
        launch.damage.assign(*damage);
    launch.owner = owner;
    launch.target = target;
    launch.targetPoint = point;
    launch.level = 1;
    Projectile* projectile = Entity::spawnProjectile(launch);
    if (projectile && lifetime > 0.0f)
        projectile->setLifeTime(lifetime);
    return projectile;
}

void Weather::blowOutTorches(const WorldPosition& position, float radius, float strength)
{
    if (!g_game)
        return;
    std::vector<Entity*> nearby;
    g_game->findEntitiesInRadius(position, radius, false, nearby);
    for (Entity* entity : nearby)
        entity->blowOut(strength);
}

// ---------------------------------------------------------------------------------------------
// The save record

namespace
{
void writeFront(const WeatherFront& front, BitStream& stream)
{
    front.fadeUp.write(stream);
    front.main.write(stream);
    front.fadeDown.write(stream);
    front.change.write(stream);
    stream.writeFloat(front.intensity);
    stream.writeFloat(front.wind.x);
    stream.writeFloat(front.wind.y);
    stream.writeFloat(front.fadeUpTime);
    stream.writeFloat(front.mainTime);
    stream.writeFloat(front.fadeDownTime);
    stream.writeInt(32, front.position.zone);
    stream.writeFloat(front.position.x);
    stream.writeFloat(front.position.y);
    stream.writeFloat(front.innerRadius);
    stream.writeFloat(front.outerRadius);
    stream.writeFloat(front.velocity.x);
    stream.writeFloat(front.velocity.y);
}

void readFront(WeatherFront& front, BitStream& stream)
{
    front.fadeUp.read(stream);
    front.main.read(stream);
    front.fadeDown.read(stream);
    front.change.read(stream);
    front.intensity = stream.readFloat();
    front.wind.x = stream.readFloat();
    front.wind.y = stream.readFloat();
    front.fadeUpTime = stream.readFloat();
    front.mainTime = stream.readFloat();
    front.fadeDownTime = stream.readFloat();
    front.position.zone = stream.readInt(32);
    front.position.x = stream.readFloat();
    front.position.y = stream.readFloat();
    front.position.wraps = true;
    front.innerRadius = stream.readFloat();
    front.outerRadius = stream.readFloat();
    front.velocity.x = stream.readFloat();
    front.velocity.y = stream.readFloat();
}
}

void Weather::writeFronts(BitStream& stream) const
{
    stream.writeInt(32, frontCount);
    for (const auto& slot : slots)
        if (slot)
            writeFront(*slot, stream);
}

bool Weather::readFronts(BitStream& stream)
{
    const int32_t count = stream.readInt(32);
    if (stream.hasFailed() || count < 0 || !stream.fitsRemaining(count, stream.isBitPacked() ? 1 : StoredFrontBits))
    {
        stream.markFailed();
        return false;
    }
    std::vector<std::unique_ptr<WeatherFront>> read;
    for (int32_t i = 0; i < count; ++i)
    {
        auto front = std::make_unique<WeatherFront>();
        readFront(*front, stream);
        if (stream.hasFailed())
            return false;
        // Fronts beyond the slots are read and dropped.
        if (static_cast<int32_t>(read.size()) < getSlotCount())
            read.push_back(std::move(front));
    }
    clear();
    frontCount = static_cast<int32_t>(read.size());
    for (size_t i = 0; i < read.size(); ++i)
        slots[i] = std::move(read[i]);
    ++frontChanges;
    return true;
}
