/*
 * Turns a rain intensity into looping rain sound, lightning flicker, delayed thunder and a
 * darkening factor for the scene light. The settings are read once at construction; after that,
 * each update picks the rain loop, plays the running flash, counts down pending thunder and then
 * rolls for a new flash. Because the roll comes last, a new flash and its thunder first take
 * effect in the following update. darken only reads the flash brightness that the latest update
 * left behind.
 */
#include "client/game/ClientWeather.h"

#include "core/Database.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/WorldPosition3D.h"
#include "graphics/sound/SoundServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// The flicker's letters per second.
constexpr float FlickerStepsPerSecond = 20.0f;

void requestSound(const DatabaseEntry& entry, const char* key, ResourceHandle& handle)
{
    // Released first, so a reload with an empty name leaves no sound from the earlier settings.
    handle.release();
    const std::string name = entry.getString(key);
    if (!name.empty() && g_resourceSystem)
        g_resourceSystem->request(name, handle);
}

bool soundOn()
{
    return g_soundServices && g_soundServices->isSoundOn();
}
}

ClientWeather::ClientWeather()
{
    loadWeatherSettings();
}

void ClientWeather::loadWeatherSettings()
{
    const DatabaseEntry* entry = g_database ? g_database->findEntry("Weather") : nullptr;
    if (!entry)
        return;
    // Pairs a key with the member it fills, so one loop can read all the float settings.
    struct FloatRow
    {
        const char* key;
        float ClientWeather::*member;
    };
    static constexpr FloatRow floatRows[] = {
        {"LowestSunlightMult", &ClientWeather::lowestSunlightMult},
        {"LightRainMinIntensity", &ClientWeather::lightRainMinIntensity},
        {"MediumRainMinIntensity", &ClientWeather::mediumRainMinIntensity},
        {"HardRainMinIntensity", &ClientWeather::hardRainMinIntensity},
        {"RainSoundFadeTime", &ClientWeather::rainSoundFadeTime},
        {"LightningCheckTime", &ClientWeather::lightningCheckTime},
        {"BaseLightningChance", &ClientWeather::baseLightningChance},
        {"MaxLightningIntensity", &ClientWeather::maxLightningIntensity},
        {"MaxThunderTime", &ClientWeather::maxThunderTime},
    };
    for (const FloatRow& row : floatRows)
        this->*row.member = entry->getFloat(row.key, 0.0f);
    maxFronts = entry->getInt("MaxFronts");
    requestSound(*entry, "SoundLightRain", rainSounds[0]);
    requestSound(*entry, "SoundMediumRain", rainSounds[1]);
    requestSound(*entry, "SoundHardRain", rainSounds[2]);
    requestSound(*entry, "SoundThunder", thunderSound);
    entry->getStringList("LightningString", lightningStrings, true, false);
}

void ClientWeather::update(float seconds, float intensity, int32_t dayOfYear, bool hasPlayer, int32_t playerEntity)
{
    if (lightningTimerActive)
        lightningCheckRemaining = std::max(0.0f, lightningCheckRemaining - seconds);
    // Returning here freezes a running flash and pending thunder; they resume once a player is
    // back.
    if (!hasPlayer)
        return;

    // The rain loop by band; exactly at a threshold counts as the weaker band.
    if (intensity > hardRainMinIntensity)
        wantRainSound(rainSounds[2], dayOfYear, playerEntity);
    else if (intensity > mediumRainMinIntensity)
        wantRainSound(rainSounds[1], dayOfYear, playerEntity);
    else if (intensity > lightRainMinIntensity)
        wantRainSound(rainSounds[0], dayOfYear, playerEntity);
    else
    {
        stopRainSound(playerEntity);
        // Below the light threshold this clears the timer each step, and the check further down
        // starts a full period again, so a positive period never runs out there.
        lightningTimerActive = false;
    }

    // The flash running: one letter per twentieth of a second, "a" dark and "z" almost full.
    lightningIntensity = 0.0f;
    if (!currentLightningString.empty())
    {
        lightningTime += seconds;
        // At 0.12 seconds this gives step 2, the third letter. A letter "m" is 12 steps above "a",
        // so it yields 12/26, about 0.46, of the maximum.
        const auto step = static_cast<size_t>(std::floor(lightningTime * FlickerStepsPerSecond));
        if (step < currentLightningString.size())
            lightningIntensity =
                static_cast<float>(currentLightningString[step] - 'a') / 26.0f * maxLightningIntensity;
        else
            currentLightningString.clear();
    }

    // Thunder whose delay runs out now; its slot is free again.
    for (float& delay : thunderDelays)
    {
        // Without this skip, a free slot would play its thunder again on every step.
        if (delay < 0.0f)
            continue;
        delay -= seconds;
        if (delay < 0.0f && soundOn() && thunderSound.isSet())
            g_soundServices->playOwnedSound(thunderSound, playerEntity, 0, false, WorldPosition3D());
    }

    // The lightning check: a chance of a flash once a (varied) period.
    if (intensity > 0.0f && !lightningTimerActive)
    {
        restartLightningTimer();
        lightningTimerActive = true;
    }
    if (lightningTimerActive && lightningCheckRemaining <= 0.0f)
    {
        // A base chance of 0.5 at intensity 0.4 gives 0.2 per check.
        const float chance = baseLightningChance * intensity;
        if (chance > 0.0f && g_randomSystem && g_randomSystem->nextFloat(0) < chance)
        {
            startFlash(dayOfYear);
            // Heavier weather brings the thunder sooner: at intensity 0.75 and a maximum of 8
            // seconds it follows after 2.
            queueThunder((1.0f - intensity) * maxThunderTime, dayOfYear);
        }
        // Restarted whether or not a flash came; otherwise the check would repeat on every step.
        restartLightningTimer();
    }
}

void ClientWeather::restartLightningTimer()
{
    lightningCheckPeriod = g_randomSystem ? g_randomSystem->varyByFraction(lightningCheckTime, 0.1f) : lightningCheckTime;
    lightningCheckRemaining = lightningCheckPeriod;
}

void ClientWeather::wantRainSound(const ResourceHandle& sound, int32_t dayOfYear, int32_t owner)
{
    if (dayOfYear < StormSeasonDay)
    {
        stopRainSound(owner);
        return;
    }
    // This runs every step, so the loop already playing must be left alone or it would restart
    // constantly.
    if (sound.index() == currentRainSound.index())
        return;
    // Must come before the key changes, since the fade-out addresses the old loop by its key.
    stopRainSound(owner);
    // The keys alternate so that the old loop fades out while the new one fades in.
    rainChannelKey = rainChannelKey == -1 || rainChannelKey == SecondRainKey ? FirstRainKey : SecondRainKey;
    if (g_soundServices)
        g_soundServices->playOwnedSoundFading(sound, owner, rainChannelKey, true, rainSoundFadeTime);
    currentRainSound.assign(sound);
}

void ClientWeather::stopRainSound(int32_t owner)
{
    if (!currentRainSound.isSet())
        return;
    if (g_soundServices)
        g_soundServices->fadeOutOwnedSound(rainChannelKey, owner, rainSoundFadeTime);
    // The key is kept, so the next loop takes the other one and does not collide with this fade.
    currentRainSound.release();
}

void ClientWeather::startFlash(int32_t dayOfYear)
{
    if (dayOfYear < StormSeasonDay || lightningStrings.empty() || !g_randomSystem)
        return;
    const auto count = static_cast<int32_t>(lightningStrings.size());
    int32_t pick = static_cast<int32_t>(g_randomSystem->nextFloat(0) * static_cast<float>(count));
    // Keeps the index valid should the scaled random value reach the count.
    if (pick >= count)
        pick = count - 1;
    currentLightningString = lightningStrings[static_cast<size_t>(pick)];
    lightningTime = 0.0f;
}

void ClientWeather::queueThunder(float delay, int32_t dayOfYear)
{
    if (dayOfYear < StormSeasonDay)
        return;
    // Reusing free slots means the list grows only when more thunder is pending than ever before.
    for (float& slot : thunderDelays)
        if (slot < 0.0f)
        {
            slot = delay;
            return;
        }
    thunderDelays.push_back(delay);
}

void ClientWeather::darken(float intensity, float& red, float& green, float& blue) const
{
    if (intensity <= 0.0f)
        return;
    // With intensity 0.5 and a lowest multiplier of 0.4 the factor is 0.7; a flash of 0.5 lifts it
    // to 1.2, brighter than the unchanged light.
    const float factor = lightningIntensity + 1.0f - intensity * (1.0f - lowestSunlightMult);
    red *= factor;
    green *= factor;
    blue *= factor;
}
