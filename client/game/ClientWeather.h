// The weather as the local player hears and sees it: a rain loop in three strengths that
// cross-fades under two alternating keys, lightning flashes that flicker by a letter pattern,
// thunder a little after each flash, and the darkening of the light under heavy weather. The
// server decides how hard it rains; the client game owns one of these (GameClient::weather), feeds
// it the intensity each step and asks it to darken the scene light. Main thread only.
#pragma once

#include "core/ResourceHandle.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ClientWeather
{
public:
    // Reads the "Weather" entry's client keys and requests its sounds.
    ClientWeather();
    ClientWeather(const ClientWeather&) = delete;
    ClientWeather& operator=(const ClientWeather&) = delete;

    // Without a "Weather" entry every value keeps its neutral start: no thresholds, no sounds and
    // no flicker patterns.
    void loadWeatherSettings();

    // One step at the effective intensity (the level's times the world's) on a day of the year;
    // the local player's entity number owns the sounds, and without a local player (hasPlayer
    // false) only the lightning countdown runs.
    void update(float seconds, float intensity, int32_t dayOfYear, bool hasPlayer, int32_t playerEntity);
    // The light multiplied by the flash plus the darkening at the intensity; unchanged at 0.
    void darken(float intensity, float& red, float& green, float& blue) const;

    // Settings ("Weather").
    float lowestSunlightMult = 0.0f;
    std::array<ResourceHandle, 3> rainSounds; // light, medium, hard
    ResourceHandle thunderSound;
    float lightRainMinIntensity = 0.0f;
    float mediumRainMinIntensity = 0.0f;
    float hardRainMinIntensity = 0.0f;
    float rainSoundFadeTime = 0.0f;
    float lightningCheckTime = 0.0f;
    float baseLightningChance = 0.0f;
    float maxLightningIntensity = 0.0f;
    std::vector<std::string> lightningStrings; // flicker patterns, a letter per twentieth of a second
    float maxThunderTime = 0.0f;
    int32_t maxFronts = 0;

    // From the world state: the world's scale of the intensity and the wind's direction.
    float worldWeatherScale = 0.0f;
    float weatherDirectionX = 0.0f;
    float weatherDirectionY = 0.0f;

    // State.
    ResourceHandle currentRainSound;  // the loop playing, none when quiet
    int32_t rainChannelKey = -1;      // 132 or 133 once a loop played
    bool lightningTimerActive = false;
    float lightningCheckPeriod = 0.0f;
    float lightningCheckRemaining = 0.0f;
    std::string currentLightningString; // empty while no flash runs
    float lightningTime = 0.0f;
    float lightningIntensity = 0.0f;
    std::vector<float> thunderDelays; // a negative entry is free

    static constexpr int32_t FirstRainKey = 132;
    static constexpr int32_t SecondRainKey = 133;
    // Flashes, thunder and rain sounds wait for the storm season; the darkening does not.
    static constexpr int32_t StormSeasonDay = 90;

private:
    void wantRainSound(const ResourceHandle& sound, int32_t dayOfYear, int32_t owner);
    void stopRainSound(int32_t owner);
    void startFlash(int32_t dayOfYear);
    void queueThunder(float delay, int32_t dayOfYear);
    void restartLightningTimer();
};
