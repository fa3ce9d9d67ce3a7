// A LevelSoundBankResource (lsb) gives a level its sound: a looping base sound (the ambience) and
// random sounds played now and then somewhere around the listener. The loader of "lsb" reads its
// text file on the loader thread; a missing file gives none, and the level stays quiet. The client
// game runs the bank of the level shown once a frame (update) and switches the base sound when it
// changes; the timers are main-thread state.
//
// File: keys read across line ends, each with its values on the same line, any case; other words
// are skipped:
//     randomSound <file> <delay> <interval> <chance> <minDistance> <maxDistance>   (repeats)
//     baseSound <file>
#pragma once

#include "core/Resource.h"
#include "core/ResourceHandle.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One random sound of a level bank: every interval seconds it may play (chance), and after playing
// it waits at least delay seconds.
struct RandomSound
{
    ResourceHandle sound;
    float delay = 0.0f;
    float interval = 0.0f;
    float chance = 0.0f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    bool delayRunning = false;
    float delayLeft = 0.0f;
    bool intervalRunning = false;
    float intervalLeft = 0.0f;
};

class LevelSoundBankResource : public Resource
{
public:
    // The loader functions registered for "lsb"; read is the file's reader alone.
    static std::unique_ptr<Resource> load(const std::string& name, const char* bytes, int32_t size, int32_t parameter);
    static std::unique_ptr<Resource> onMissing(const std::string& name);
    void read(std::string_view text);

    // Counts the random sounds' timers down and plays those due, around the client's view.
    void update(float seconds);
    // The base sound at the listener, looping under the background key of the local player,
    // fading in over 5 seconds; stopping fades that channel out over 5 seconds.
    void startBaseSound();
    static void stopBaseSound();

    std::vector<RandomSound> randomSounds; // file order
    std::string baseSoundName;
    ResourceHandle baseSound;
};
