// 2-D drawing on the 640 x 480 virtual screen, and the quad and triangle builders that 2-D
// drawing and text append to the open batch.
#include "graphics/render/GraphicsSystem.h"

#include "core/ResourceSystem.h"
#include "graphics/render/RenderModel.h"
#include "graphics/render/Shader.h"
#include "graphics/render/ShaderSystem.h"
#include "graphics/render/TextureResource.h"
#include "ui/framework/UIServices.h"

#include <cmath>

namespace
{
// The shader of a handle when it is loaded; 2-D drawing never waits for one.
Shader* loadedShader(const ResourceHandle& handle)
{
    if (!handle.isSet() || !g_resourceSystem || !g_resourceSystem->isLoaded(handle.index()))
        return nullptr;
    // The cast gives null when the handle names a resource of another type, so callers need just
    // the one null test.
    return dynamic_cast<Shader*>(g_resourceSystem->getResource(handle));
}

// Null covers every reason not to draw: an unset handle, a resource not loaded yet, another type,
// or a model without skeleton, mesh or surfaces.
const RenderModel* graphics2DLoadedModel(const ResourceHandle& handle)
{
    if (!handle.isSet() || !g_resourceSystem || !g_resourceSystem->isLoaded(handle.index()))
        return nullptr;
    const auto* model = dynamic_cast<const RenderModel*>(g_resourceSystem->getResource(handle));
    return model && model->hasSkeletonAndMesh() && model->meshSurfaceCount() > 0 ? model : nullptr;
}

void sendColor(const Vector3& color, float alpha)
{
    // Color3f sets alpha to 1 in GL, so an alpha above 1 is treated as opaque.
    if (alpha >= 1.0f)
        g_gl.Color3f(color.x, color.y, color.z);
    else
        g_gl.Color4f(color.x, color.y, color.z, alpha);
}
}

// The rectangle must already be ordered, left up to right and top up to bottom, because a point
// moves at most one edge on each axis. Start it on a real first point, not on inverted extremes.
// With left 10 and right 20, a point at x 25 moves right to 25 and leaves left alone.
void extendRect(const Vector2& point, ScreenRect& rect)
{
    if (point.x < rect.left)
        rect.left = point.x;
    else if (point.x > rect.right)
        rect.right = point.x;
    if (point.y < rect.top)
        rect.top = point.y;
    else if (point.y > rect.bottom)
        rect.bottom = point.y;
}

// ---------------------------------------------------------------------------------------------
// Quads and triangles of the open batch

void GraphicsSystem::writeQuad(const Vector3& c0, const Vector3& c1, const Vector3& c2, const Vector3& c3,
                               const Vector3& color, float alpha, size_t firstVertex, size_t firstIndex)
{
    // Writes into slots that must exist already: four vertices from firstVertex and six indices
    // from firstIndex, so the caller resizes the batch lists first. Corners go round the quad from
    // the top left: top right, bottom right, bottom left.
    const size_t v = firstVertex;
    batch.positions[v] = c0;
    batch.positions[v + 1] = c1;
    batch.positions[v + 2] = c2;
    batch.positions[v + 3] = c3;
    // The top corners get v 1 and the bottom ones v 0, since texture rows run upwards while the
    // virtual screen's y runs down.
    batch.texCoords[v] = {0.0f, 1.0f};
    batch.texCoords[v + 1] = {1.0f, 1.0f};
    batch.texCoords[v + 2] = {1.0f, 0.0f};
    batch.texCoords[v + 3] = {0.0f, 0.0f};
    const uint32_t first = static_cast<uint32_t>(v);
    // Two triangles share the diagonal from corner 0 to corner 2 and have the same winding, so
    // culling treats both alike. For firstVertex 4 the indices are 4, 6, 5 and 4, 7, 6.
    const uint32_t pattern[6] = {first, first + 2, first + 1, first, first + 3, first + 2};
    std::copy(std::begin(pattern), std::end(pattern), batch.indices.begin() + static_cast<std::ptrdiff_t>(firstIndex));
    const uint32_t packed = packColorRGBA({color.x, color.y, color.z}, alpha);
    std::fill(batch.codeColors.begin() + static_cast<std::ptrdiff_t>(v),
              batch.codeColors.begin() + static_cast<std::ptrdiff_t>(v + 4), packed);
}

// Grows the batch lists itself and takes colour, alpha and texture coordinates per corner.
// Positions are stored as given, so convert them with toScreen beforehand. The corner order is the
// one writeQuad uses.
void GraphicsSystem::appendQuad(const BatchVertex& q0, const BatchVertex& q1, const BatchVertex& q2,
                                const BatchVertex& q3)
{
    // The count is taken before the vertices go in, so the indices point at these four whatever
    // the batch held already.
    const uint32_t first = static_cast<uint32_t>(batch.positions.size());
    for (const BatchVertex* q : {&q0, &q1, &q2, &q3})
    {
        batch.positions.push_back(q->position);
        batch.texCoords.push_back({q->u, q->v});
        batch.codeColors.push_back(packColorRGBA(q->color, q->alpha));
    }
    for (const uint32_t index : {first, first + 2, first + 1, first, first + 3, first + 2})
        batch.indices.push_back(index);
}

// Unlike appendQuad, this takes positions in virtual screen units and converts them here; passing
// converted points would convert them twice. The winding follows the order of the arguments.
void GraphicsSystem::appendScreenTriangle(const BatchVertex& p0, const BatchVertex& p1, const BatchVertex& p2)
{
    const uint32_t first = static_cast<uint32_t>(batch.positions.size());
    for (const BatchVertex* p : {&p0, &p1, &p2})
    {
        const Vector2 at = toScreen({p->position.x, p->position.y});
        batch.positions.push_back({at.x, at.y, 0.0f});
        batch.texCoords.push_back({p->u, p->v});
        batch.codeColors.push_back(packColorRGBA(p->color, p->alpha));
    }
    for (const uint32_t index : {first, first + 1, first + 2})
        batch.indices.push_back(index);
}

void GraphicsSystem::addScreenQuad(const Vector2& topLeft, const Vector2& bottomRight, const Vector3& color,
                                   float alpha)
{
    // The old sizes are where the new quad begins. All four lists must grow before writeQuad runs,
    // as it assigns by index and does not extend them.
    const size_t firstVertex = batch.positions.size();
    const size_t firstIndex = batch.indices.size();
    batch.positions.resize(firstVertex + 4);
    batch.texCoords.resize(firstVertex + 4);
    batch.codeColors.resize(firstVertex + 4);
    batch.indices.resize(firstIndex + 6);
    const Vector2 a = toScreen(topLeft);
    const Vector2 b = toScreen(bottomRight);
    writeQuad({a.x, a.y, 0.0f}, {b.x, a.y, 0.0f}, {b.x, b.y, 0.0f}, {a.x, b.y, 0.0f}, color, alpha, firstVertex,
              firstIndex);
}

void GraphicsSystem::addScreenQuadUV(const Vector2& topLeft, const Vector3& color, const Vector2& bottomRight,
                                     float alpha, float uMin, float vMin, float uMax, float vMax)
{
    const Vector2 a = toScreen(topLeft);
    const Vector2 b = toScreen(bottomRight);
    const Color tint{color.x, color.y, color.z};
    // vMax goes to the top corners and vMin to the bottom ones, matching the direction writeQuad
    // uses. With 0 and 1 for the limits both functions give the same mapping.
    appendQuad({{a.x, a.y, 0.0f}, uMin, vMax, alpha, tint}, {{b.x, a.y, 0.0f}, uMax, vMax, alpha, tint},
               {{b.x, b.y, 0.0f}, uMax, vMin, alpha, tint}, {{a.x, b.y, 0.0f}, uMin, vMin, alpha, tint});
}

// ---------------------------------------------------------------------------------------------
// The virtual screen

Vector2 GraphicsSystem::toScreen(const Vector2& point, bool plain) const
{
    // The middle of the virtual screen, (320, 240), becomes (0, 0), and y changes sign so that it
    // points up. With the plain divisor, x 0 becomes -1 and x 640 becomes 1; y 0 becomes 1 and y
    // 480 becomes -1.
    float divisor = 320.0f;
    const int screenHeight = getScreenHeight();
    // Centred widescreen keeps the 4:3 shape in the middle of a wider screen. At 1920 x 1080 the
    // divisor is 1.778 * 240 = 426.7, so x 0 lands at -0.75 and x 640 at 0.75. At 4:3 the divisor
    // comes to 320, the plain value. The height test prevents a division by zero.
    if (!plain && g_uiServices && g_uiServices->isWidescreenCentered() && screenHeight > 0)
        divisor = static_cast<float>(getScreenWidth()) / static_cast<float>(screenHeight) * 240.0f;
    return {(point.x - 320.0f) / divisor, (240.0f - point.y) / 240.0f};
}

void GraphicsSystem::drawImage(const ResourceHandle& shaderHandle, float x0, float y0, float x1, float y1,
                               const Vector3& color, float alpha, bool batchFlag, bool tile, bool wholeTiles)
{
    Shader* shader = loadedShader(shaderHandle);
    if (!shader)
        return;
    // beginBatch empties the lists, so geometry collected earlier must have been flushed before an
    // image is drawn.
    beginBatch(shader);
    if (!tile && !wholeTiles)
        addScreenQuad({x0, y0}, {x1, y1}, color, alpha);
    else
    {
        // The sizes start at 0 so that, if no size is filled in, the ratios below fall back to one
        // repeat instead of dividing by zero.
        float textureWidth = 0.0f;
        float textureHeight = 0.0f;
        getTextureSize(shaderHandle, textureWidth, textureHeight);
        const float rectWidth = x1 - x0;
        const float rectHeight = y1 - y0;
        // One texture pixel covers one virtual unit: 300 units over a 128-pixel texture give 2.34
        // repeats, the last one cut off. A rectangle with no width, or with its corners swapped,
        // gets 1.
        float uRepeat = rectWidth > 0.0f && textureWidth > 0.0f ? rectWidth / textureWidth : 1.0f;
        float vRepeat = rectHeight > 0.0f && textureHeight > 0.0f ? rectHeight / textureHeight : 1.0f;
        if (wholeTiles)
        {
            // Rounding down leaves no cut tile: 2.34 becomes 2, and each copy is stretched to 150
            // units. The lower limit of 1 keeps a rectangle smaller than the texture from getting
            // 0 repeats, which would smear a single texel over it.
            uRepeat = std::max(1.0f, std::floor(uRepeat));
            vRepeat = std::max(1.0f, std::floor(vRepeat));
        }
        addScreenQuadUV({x0, y0}, color, {x1, y1}, alpha, 0.0f, 0.0f, uRepeat, vRepeat);
    }
    // batchFlag arrives as flushBatch's fullBright argument.
    flushBatch(nullptr, batchFlag);
}

void GraphicsSystem::drawRawQuad(int32_t glName, float x0, float y0, float x1, float y1, const Vector3& color,
                                 float alpha, GLint wrap, float s0, float t0, float s1, float t1, GLenum blendSource,
                                 GLenum blendDestination)
{
    // Draws at once, outside the batch, with corners already in drawing coordinates; (x0, y0)
    // takes (s0, t0) and (x1, y1) takes (s1, t1). Depth, culling and colour writes stay as the
    // last drawer left them.
    GLStateCache& state = *glState;
    state.setBlend(true, blendSource, blendDestination);
    bindTexture(glName);
    // Wrapping belongs to the bound texture, so this has to follow the bind; before it, the
    // setting would go to the previous texture.
    state.setWrap(wrap, wrap);
    const float positions[] = {x0, y1, 0, x1, y1, 0, x1, y0, 0, x0, y1, 0, x1, y0, 0, x0, y0, 0};
    const float texCoords[] = {s0, t1, s1, t1, s1, t0, s0, t1, s1, t0, s0, t0};
    sendColor(color, alpha);
    // With the colour array still on, GL would read colours from an earlier pointer and ignore the
    // single colour just sent.
    state.setColorArray(false);
    state.setVertexArray(true);
    state.setTexCoordArray(true);
    g_gl.VertexPointer(3, GL_FLOAT, 0, positions);
    g_gl.TexCoordPointer(2, GL_FLOAT, 0, texCoords);
    // GL reads the local arrays during this call, so they need to live no longer than the
    // function.
    g_gl.DrawArrays(GL_TRIANGLES, 0, 6);
}

void GraphicsSystem::drawTextureQuad(int32_t glName, float x0, float y0, float x1, float y1, const Vector3& color,
                                     float alpha, float s0, float t0, float s1, float t1, bool plainConversion)
{
    // The bottom-left corner first: (s0, t0) lands there, as texture rows run from the bottom up.
    const Vector2 a = toScreen({x0, y1}, plainConversion);
    // The pair is bottom left and top right, so y1 belongs to the first corner and y0 to this one.
    // A rectangle from (0, 0) to (64, 48) with plain conversion gives a = (-1, 0.8) and b = (-0.8,
    // 1).
    const Vector2 b = toScreen({x1, y0}, plainConversion);
    drawRawQuad(glName, a.x, a.y, b.x, b.y, color, alpha, GL_CLAMP, s0, t0, s1, t1, GL_SRC_ALPHA,
                GL_ONE_MINUS_SRC_ALPHA);
}

void GraphicsSystem::drawLine(const Vector2& from, const Vector2& to, float lineWidth, const Vector3& color,
                              int32_t stipple)
{
    const Vector2 a = toScreen(from);
    const Vector2 b = toScreen(to);
    GLStateCache& state = *glState;
    // The texture coordinate array is off for lines, so the whole line samples one point. Binding
    // the White shader's texture keeps whatever image was bound last from tinting it.
    const TextureResource* whiteTexture = getShaderTexture(getBuiltInShader(BuiltInShader::White));
    bindTexture(whiteTexture ? whiteTexture->glName : -1);
    state.setWrap(GL_REPEAT, GL_REPEAT);
    state.setPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    g_gl.LineWidth(lineWidth);
    // A stipple of -1 means a solid line. For other values the low 16 bits are the pattern, and
    // each bit covers 4 pixels.
    if (stipple != -1)
    {
        g_gl.Enable(GL_LINE_STIPPLE);
        g_gl.LineStipple(4, static_cast<GLushort>(stipple));
    }
    const float positions[] = {a.x, a.y, 0.0f, b.x, b.y, 0.0f};
    g_gl.Color3f(color.x, color.y, color.z);
    state.setColorArray(false);
    state.setTexCoordArray(false);
    state.setVertexArray(true);
    g_gl.VertexPointer(3, GL_FLOAT, 0, positions);
    g_gl.DrawArrays(GL_LINES, 0, 2);
    if (stipple != -1)
        g_gl.Disable(GL_LINE_STIPPLE);
    // The polygon mode is not mirrored, so no later setter would notice that it is still GL_LINE;
    // without this the next quads would come out as outlines.
    state.setPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void GraphicsSystem::drawRect(const Vector2& corner, const Vector2& opposite, float lineWidth, const Vector3& color)
{
    // The other two corners mix the coordinates of the given ones, so any two opposite corners
    // will do. The four lines run round the outline, each starting where the last ended.
    const Vector2 topRight{opposite.x, corner.y};
    const Vector2 bottomLeft{corner.x, opposite.y};
    drawLine(corner, topRight, lineWidth, color, -1);
    drawLine(topRight, opposite, lineWidth, color, -1);
    drawLine(opposite, bottomLeft, lineWidth, color, -1);
    drawLine(bottomLeft, corner, lineWidth, color, -1);
}

void GraphicsSystem::drawTexturedLine(const ResourceHandle& shaderHandle, const Vector2& from, const Vector2& to,
                                      float lineWidth, const Vector3& color)
{
    Shader* shader = loadedShader(shaderHandle);
    if (!shader)
        return;
    Vector2 direction = to - from;
    direction.normalize();
    // The offset is at right angles to the line and is applied to both sides, so the strip is
    // twice lineWidth across: from (100, 100) to (200, 100) with width 2 it covers y 98 to 102. It
    // is worked out in virtual units, before toScreen, because x and y are scaled differently
    // there.
    const Vector2 side = Vector2{-direction.y, direction.x} * lineWidth;
    beginBatch(shader);
    const size_t firstVertex = batch.positions.size();
    const size_t firstIndex = batch.indices.size();
    batch.positions.resize(firstVertex + 4);
    batch.texCoords.resize(firstVertex + 4);
    batch.codeColors.resize(firstVertex + 4);
    batch.indices.resize(firstIndex + 6);
    // The order is the one writeQuad expects, so u runs from 0 at from to 1 at to and the image
    // stretches once along the line.
    const Vector2 corners[4] = {toScreen(from - side), toScreen(to - side), toScreen(to + side), toScreen(from + side)};
    writeQuad({corners[0].x, corners[0].y, 0.0f}, {corners[1].x, corners[1].y, 0.0f}, {corners[2].x, corners[2].y, 0.0f},
              {corners[3].x, corners[3].y, 0.0f}, color, 1.0f, firstVertex, firstIndex);
    flushBatch(nullptr, false);
}

void GraphicsSystem::drawLine3D(const Vector3& color, const Vector3& from, const Vector3& to, float lineWidth)
{
    // The end points go to GL unconverted, so they are in the space of the matrices loaded at the
    // time: render space for drawWireCube, the batch's own space for drawBatchOverlays.
    GLStateCache& state = *glState;
    const TextureResource* whiteTexture = getShaderTexture(getBuiltInShader(BuiltInShader::White));
    bindTexture(whiteTexture ? whiteTexture->glName : -1);
    state.setPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    g_gl.LineWidth(lineWidth);
    const float positions[] = {from.x, from.y, from.z, to.x, to.y, to.z};
    g_gl.Color3f(color.x, color.y, color.z);
    state.setColorArray(false);
    state.setTexCoordArray(false);
    state.setVertexArray(true);
    g_gl.VertexPointer(3, GL_FLOAT, 0, positions);
    g_gl.DrawArrays(GL_LINES, 0, 2);
    state.setPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// Corners are numbered by three bits, for x, y and z, where a set bit means the positive side:
// corner 5 (binary 101) is +x, -y, +z. Each edge is drawn from the end whose bit is clear, so
// corner 0 starts three edges, corner 5 just the one to 7, and the total is 12 rather than 24.
void GraphicsSystem::drawWireCube(const WorldPosition3D& position, float halfSize, const Vector3& color)
{
    const Vector3 centre = toRenderPosition(position);
    auto corner = [&](int index) {
        return Vector3{centre.x + (index & 1 ? halfSize : -halfSize), centre.y + (index & 2 ? halfSize : -halfSize),
                       centre.z + (index & 4 ? halfSize : -halfSize)};
    };
    // Corners differing in one bit share an edge.
    for (int a = 0; a < 8; ++a)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(a & bit))
                drawLine3D(color, corner(a), corner(a | bit), 1.0f);
}

void GraphicsSystem::drawClockWipe(const ResourceHandle& shaderHandle, float x, float y, float rectWidth,
                                   float rectHeight, const Vector3& color, float alpha, float fraction)
{
    Shader* shader = loadedShader(shaderHandle);
    if (!shader)
        return;
    // Uncovers the rectangle anticlockwise from the middle of its top edge, as a fan of up to five
    // triangles round the centre. The top left half edge takes the first eighth of fraction, the
    // left, bottom and right edges a quarter each, and the top right half edge the last eighth.
    const Color tint{color.x, color.y, color.z};
    auto corner = [&](float px, float py) {
        // Texture coordinates follow from the place in the rectangle, so the image stays still
        // while its edge sweeps. The width and height must not be 0.
        BatchVertex vertex{{px, py, 0.0f}, (px - x) / rectWidth, (py - y) / rectHeight, alpha, tint};
        return vertex;
    };
    const BatchVertex centre{{x + rectWidth / 2.0f, y + rectHeight / 2.0f, 0.0f}, 0.5f, 0.5f, alpha, tint};
    const float f = fraction;
    beginBatch(shader);
    // v is how much of this edge is uncovered. At fraction 0.25 it is capped at 1 here, the left
    // edge gets 4 * 0.125 = 0.5, and the later edges come out negative and are skipped: a quarter
    // turn.
    float v = std::min(1.0f, 8.0f * f);
    if (v > 0.0f)
        appendScreenTriangle(centre, corner(x + rectWidth / 2.0f * (1.0f - v), y), corner(x + rectWidth / 2.0f, y));
    v = std::min(1.0f, 4.0f * (f - 0.125f));
    if (v > 0.0f)
        appendScreenTriangle(centre, corner(x, y + rectHeight * v), corner(x, y));
    v = std::min(1.0f, 4.0f * (f - 0.375f));
    if (v > 0.0f)
        appendScreenTriangle(centre, corner(x + rectWidth * v, y + rectHeight), corner(x, y + rectHeight));
    v = std::min(1.0f, 4.0f * (f - 0.625f));
    if (v > 0.0f)
        appendScreenTriangle(centre, corner(x + rectWidth, y + rectHeight * (1.0f - v)),
                             corner(x + rectWidth, y + rectHeight));
    // There is no cap on the last piece: it reaches 1 exactly at fraction 1, so fraction must not
    // go above that.
    v = 8.0f * (f - 0.875f);
    if (v > 0.0f)
        appendScreenTriangle(centre, corner(x + rectWidth / 2.0f + rectWidth / 2.0f * (1.0f - v), y),
                             corner(x + rectWidth, y));
    flushBatch(nullptr, false);
}

void GraphicsSystem::centreViewportOn(const Vector2& point)
{
    const float screenWidth = static_cast<float>(getScreenWidth());
    const float screenHeight = static_cast<float>(getScreenHeight());
    if (screenWidth <= 0.0f || screenHeight <= 0.0f)
        return;
    // Both coordinates use the horizontal factor, as the widget layout does.
    const float factor = screenWidth / 640.0f;
    // Shifts the viewport without resizing it. On a full 1920 x 1080 viewport the factor is 3: x
    // 320 gives 960 - 960 = 0, no shift, and x 480 moves it 480 pixels right. The y term is turned
    // round because GL counts viewport rows from the bottom.
    const float x = viewportX + viewportWidth / screenWidth * (factor * point.x - screenWidth / 2.0f);
    const float y = viewportY + viewportHeight / screenHeight * (screenHeight / 2.0f - factor * point.y);
    setViewport(x, y, viewportWidth, viewportHeight, false);
}

void GraphicsSystem::drawModelInWidget(const Vector2& size, const ResourceHandle& model, const Vector2& position,
                                       const Matrix3& rotation, float scale)
{
    // Tested before anything changes, so a model still loading leaves the viewport, depth buffer
    // and matrices as they were.
    if (!graphics2DLoadedModel(model))
        return;
    centreViewportOn(position + size * 0.5f);
    g_gl.Clear(GL_DEPTH_BUFFER_BIT);
    glState->setDepthTest(true);
    glState->setDepthWrite(true);
    glState->setDepthRange(0.0f, 1.0f);
    drawModelPreview(model, 0, 0.0f, rotation, scale);
    // The viewport members must still hold the values from before centreViewportOn, as they are
    // the source for putting it back. The 2-D projection follows, so widgets drawn next land in
    // the right place.
    setViewport(viewportX, viewportY, viewportWidth, viewportHeight, false);
    setOrtho2D();
}

void GraphicsSystem::drawModelPreview(const ResourceHandle& model, int32_t animationIndex, float animationFrame,
                                      const Matrix3& rotation, float scale)
{
    if (!graphics2DLoadedModel(model))
        return;
    // The order matters: a fresh surface list, then the model's surfaces added to it, then the
    // list drawn.
    beginSurfaceFrame();
    ModelDrawRequest request;
    // The request holds a pointer to the caller's handle, which therefore has to stay alive until
    // the list is drawn below.
    request.model = &model;
    request.animationIndex = animationIndex;
    request.animationFrame = animationFrame;
    // Just the zone is filled in, from the current view; the coordinates keep the request's
    // defaults.
    request.position.zone = viewZone.zone;
    request.rotation = rotation;
    request.scale = scale;
    addModel(request, false);
    drawSurfaceList(true);
}

void GraphicsSystem::loadViewMatrix()
{
    // Leaves the modelview matrix selected, so code that changes the projection next must select
    // it itself.
    g_gl.MatrixMode(GL_MODELVIEW);
    g_gl.LoadMatrixf(viewMatrix.m.data());
}

void GraphicsSystem::addGroundQuad(const WorldPosition3D& position, const ResourceHandle& shader, float size,
                                   bool tileArgument, const Vector3& tileValue)
{
    const Vector3 centre = toRenderPosition(position);
    const float half = size / 2.0f;
    // Size is the full side length, so 10 reaches 5 each way from the centre. Both corners are
    // raised by 1, which keeps the quad from fighting in the depth buffer with ground at the
    // position's own height.
    const Vector3 minimum{centre.x - half, centre.y - half, centre.z + 1.0f};
    const Vector3 maximum{centre.x + half, centre.y + half, centre.z + 1.0f};
    addTiles(minimum, maximum, false, tileArgument, tileValue, 1.0f, shader);
}
