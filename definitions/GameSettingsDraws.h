// Free helpers of the settings' random draws (the draws themselves are GameSettings members,
// defined in GameSettingsDraws.cpp). Each draw is one float of random stream 0; main thread only.
#pragma once

#include <cstdint>

// A weighted pick among five weights: index 0 to 4, 0 when nothing is chosen. One draw.
int32_t pickWeightedIndex5(const float weights[5]);
