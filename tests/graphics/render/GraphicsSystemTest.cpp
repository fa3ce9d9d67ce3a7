#include "graphics/render/GraphicsSystem.h"

#include <gtest/gtest.h>
