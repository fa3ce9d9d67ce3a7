// Registration of the resource loaders of models, meshes, skeletons, animations, tags and skins
// (mdl, mds, mdm, mda, tag, skn), in that order. Called once at start-up on the main thread,
// after the resource manager exists; the loaders then run on its loader thread.
//
// A missing animation file stands in as an animation of 0 frames. A missing file of the other
// kinds gives no resource, and a holder finds its handle empty: it is never a fatal wait.
#pragma once

void registerModelLoaders();
