// The frame loop's clock: the timer readings at the start of this and the previous frame, the
// milliseconds between them and the capped frame time handed to every per-frame update.
// Owned by the application spine; main thread only.
#pragma once

#include <cstdint>

class FrameClock
{
public:
    // Both readings start at the same value, so the first frame measures from start-up's end.
    void start(uint32_t reading);
    // Takes this frame's reading; wrapValue is the largest value the timer counts to.
    void advance(uint32_t reading, uint32_t wrapValue);

    uint32_t elapsedMs() const { return elapsed; }
    float frameTime() const { return seconds; }

    // Milliseconds from previous to current on a counter that runs 0..wrapValue and starts over.
    static uint32_t elapsedBetween(uint32_t previous, uint32_t current, uint32_t wrapValue);
    // Seconds of a frame, never more than one: a stall never turns into one huge step.
    static float frameTimeOf(uint32_t elapsedMs);

private:
    uint32_t previousReading = 0; // timer at the start of the previous frame
    uint32_t currentReading = 0;  // timer at the start of this frame
    uint32_t elapsed = 0;         // frameElapsedMs
    float seconds = 0.0f;         // the capped frame time
};

// How long the frame loop sleeps after a frame, in milliseconds.
struct FrameSleepInputs
{
    bool multiplayerServerRunning = false; // a server with an open multiplayer socket
    bool movieBusy = false;                // the movie player loads, plays or fades
    bool windowActive = true;              // the window has the focus and is not minimised
    uint32_t frameRateCapMs = 0;           // what the frame-rate cap asks for
};

// 100 ms while nobody needs speed (an inactive window, no multiplayer server, no movie);
// otherwise what the frame-rate cap asks.
uint32_t frameSleepMs(const FrameSleepInputs& inputs);
