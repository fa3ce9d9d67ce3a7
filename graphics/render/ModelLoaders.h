// Registration of the resource loaders of models, meshes, skeletons, animations, tags and skins.
// Called once at start-up on the main thread.
#pragma once

void registerModelLoaders();
