#include "graphics/render/ModelLoaders.h"

void registerModelLoaders() {}
