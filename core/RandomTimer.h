// A countdown whose length is drawn at random between a minimum and a maximum (from random
// stream 0). A value inside its owner, stored with it; main thread only.
#pragma once

#include <cstdint>
#include <span>

class BitStream;

class RandomTimer
{
public:
    // Draws a new duration in [minTime, maxTime] and starts counting down.
    void start();
    // Counts down by dt seconds while active, never below 0.
    void update(float dt);
    bool isExpired() const { return active && remaining <= 0.0f; }

    // Stored as active, then minTime, maxTime, duration and remaining; read mirrors write.
    void write(BitStream& stream) const;
    void read(BitStream& stream);

    bool active = false;   // counting down
    float minTime = 0.0f;  // shortest duration, seconds
    float maxTime = 0.0f;  // longest duration, seconds
    float duration = 0.0f; // the drawn duration
    float remaining = 0.0f; // seconds left
};

// Counts every timer of a list down by dt (null entries are skipped).
void updateRandomTimers(std::span<RandomTimer* const> timers, float dt);
