// The client game's side of the weather: the intensity of the local player's level, scaled by the
// world state's weather value, drives the rain loop, the lightning and the darkening of the scene
// light; the renderer reads the wind and the darkened light from here. Main thread only.
#include "client/game/GameClient.h"

#include "client/objects/PlayerClient.h"
#include "graphics/effects/EffectServices.h"
#include "net/ClientSystem.h"
#include "world/World.h"

namespace
{
const PlayerClient* weatherLocalPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}
}

float GameClient::getWeatherIntensity() const
{
    const PlayerClient* player = weatherLocalPlayer();
    if (!player || !g_world)
        return 0.0f;
    const int32_t level = player->position.zone;
    if (level < 0 || level >= g_world->getLevelCount())
        return 0.0f;
    return g_world->getLevelWeatherIntensityMult(level);
}

float GameClient::getEffectiveWeatherIntensity() const
{
    return getWeatherIntensity() * weather.worldWeatherScale;
}

void GameClient::getWind(float& x, float& y, float& gust) const
{
    x = weather.weatherDirectionX;
    y = weather.weatherDirectionY;
    gust = 0.0f;
}

void GameClient::updateWeather(float seconds)
{
    // The world state's three weather values: the scale, then the wind's direction.
    weather.worldWeatherScale = weatherValues[0];
    weather.weatherDirectionX = weatherValues[1];
    weather.weatherDirectionY = weatherValues[2];
    const PlayerClient* player = weatherLocalPlayer();
    weather.update(seconds, getEffectiveWeatherIntensity(), dayOfYear, player != nullptr,
                   player ? player->entityNumber : -1);
}

void GameClient::darkenLightByWeather(float& red, float& green, float& blue) const
{
    weather.darken(getEffectiveWeatherIntensity(), red, green, blue);
}

void GameClient::attachWeatherEffects()
{
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (!player || !g_effectServices || weather.maxFronts <= 0)
        return;
    // The effects' own start request: a file name, no tag, full strength.
    for (const char* effect : {"rain.eff", "snow.eff"})
        g_effectServices->handleAnimationEvent(player, "startEffect", {effect, "", "1"});
}
