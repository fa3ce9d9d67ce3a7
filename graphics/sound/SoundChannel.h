// A SoundChannel is one record of the sound system's fixed table: a playing sound mapped to a
// driver voice, with its volume, pitch, distances, owner, fades and the limits of the bank it came
// from. Records 0 and 1 carry the two music tracks, sounds use records 2 and above. Owned by the
// sound system; main thread only.
#pragma once

#include "core/ResourceHandle.h"
#include "core/TimeSpan.h"
#include "core/WorldPosition3D.h"

#include <cstdint>

// What a channel plays (SoundChannel::kind). Mono effects, streams and dialog sound in place;
// music takes the two voices kept for it, everything else the rest.
enum SoundKind : int32_t
{
    SoundKindMono = 0,
    SoundKindStereo = 1,
    SoundKindStream = 2, // a music file played as an effect
    SoundKindDialog = 3,
    SoundKindMusic = 4
};

// Owner keys (SoundChannel::key) with a meaning of their own.
constexpr int32_t SoundKeyBackground = -2; // a level's ambience: takes the background volume
constexpr int32_t SoundKeyDialog = -3;     // a stream started with it plays as dialog

struct SoundChannel
{
    int32_t index = 0;            // own place in the table
    int32_t voice = -1;           // driver voice in use
    int32_t driverId = -1;        // what the driver's start gave
    uint32_t soundBuffer = 0;     // driver buffer (kinds 0 and 1)
    int32_t stream = 0;           // driver stream (kinds 2 to 4)
    ResourceHandle resource;      // the sound it plays (a bank's picked member)
    int32_t startHandle = -1;     // the handle number it was started with: a bank's own for a bank
    bool active = false;
    float minDistance = 64.0f;
    float maxDistance = 10000.0f;
    float volume = 1.0f;          // before the kind's factor
    int32_t frequency = 0;        // sample rate, passed with the pitch
    float pitch = 1.0f;
    int32_t owner = -1;           // entity id of the owner, -1 for none
    int32_t key = -1;             // the owner's slot for the sound (SoundKeyBackground ...)
    int32_t kind = SoundKindMono; // SoundKind
    bool looping = false;
    bool playDuringPause = false;
    WorldPosition3D position;     // where it sounds; no zone means at the listener
    bool fadingOutToStop = false;
    bool fadingIn = false;
    bool fadingTo = false;        // a fade down to fadeTarget
    TimeSpan fadeStamp;           // time of the last fade step
    float fadeRate = 0.0f;        // volume change per second
    float fadeTarget = 1.0f;
    float sideOffset = 0.0f;      // the +-2 sidestep of s_moveOffListener, 0 until drawn
    int32_t maxCount = 0;         // the bank's limits, 0 for none
    int32_t maxCountStartedAtOnce = 0;
    TimeSpan startTime;           // running time when it started

    bool isFading() const { return fadingOutToStop || fadingIn || fadingTo; }
};
