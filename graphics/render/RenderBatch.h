// The open batch: triangles that share one Shader, with everything its stages need to draw them.
// beginBatch makes a shader current and empties the lists (keeping their memory, so a frame
// allocates nothing once they have grown); the geometry builders append vertices and indices;
// flushBatch draws the lists once per stage and leaves them as they are. Owned by the
// GraphicsSystem; main thread only, inside the frame.
#pragma once

#include "core/ColorSystem.h"
#include "core/Matrix3.h"
#include "core/Vector3.h"

#include <cstdint>
#include <vector>

class RenderSurface;
class RenderedEntity;
class Shader;

struct TexCoord
{
    float u = 0.0f;
    float v = 0.0f;
};

// One vertex as the quad and triangle appenders take it.
struct BatchVertex
{
    Vector3 position;
    float u = 0.0f;
    float v = 0.0f;
    float alpha = 1.0f;
    Color color{1.0f, 1.0f, 1.0f};
};

struct RenderBatch
{
    std::vector<uint32_t> indices;            // three per triangle
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;             // only when the builder was asked for them
    std::vector<TexCoord> texCoords;
    std::vector<TexCoord> modifiedTexCoords;  // the current stage's modifiers applied
    std::vector<uint32_t> colors;             // RGBA bytes handed to GL (red in the low byte)
    std::vector<Color> savedLight;            // per-vertex light kept by an earlier stage
    std::vector<uint32_t> codeColors;         // per-vertex colours of the geometry builder
    std::vector<std::vector<uint8_t>> stageAlphas; // per stage, per vertex (blended tiles)
    float constantColor[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // when a stage draws without a colour array

    Vector3 origin;                  // of the geometry in render coordinates (zero: world geometry)
    Matrix3 rotation;                // of the geometry (a model's orientation) ...
    bool hasRotation = false;        // ... when set
    RenderedEntity* entity = nullptr; // whose model is being drawn
    float shaderTime = 0.0f;         // time of the stage texture animations
    Shader* shader = nullptr;        // set by beginBatch
    RenderSurface* surface = nullptr; // the surface being flushed

    float shaderClock = 0.0f;        // seconds, 0 to 60: texture scrolling
    float frameTime = 0.0f;          // the last frame's duration
    int32_t trianglesDrawn = 0;
    int32_t trianglePassesDrawn = 0;
};
