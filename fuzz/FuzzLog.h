// The log sink of the fuzz targets: every line is dropped, as a run over millions of inputs would
// spend its time writing them. One sink for every target, which the seed runs compile together.
#pragma once

#include "core/Log.h"

inline void quietLogSink(int, const char*) {}
