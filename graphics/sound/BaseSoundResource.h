// The base of the sound resources that stand in for a missing file: a failed one plays nothing.
// Built on the loader thread, read on the main thread.
#pragma once

#include "core/Resource.h"

class BaseSoundResource : public Resource
{
public:
    bool failed = false; // set on the stand-in for a missing file
};
