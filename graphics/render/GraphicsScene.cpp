// The scene passes the frame runs around the surface list: the distant background of the viewed
// zone, its full-screen layers, the floor tiles with the objects standing on them, the bloom
// post-process and the debug grids; and the overdraw measure and the loading screen, which take
// the GL context lock themselves because they also run outside the frame.
#include "graphics/render/GraphicsSystem.h"

#include "client/game/GameClient.h"
#include "core/ColorSystem.h"
#include "core/LocalizationSystem.h"
#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/VectorMath.h"
#include "definitions/BackgroundDefinition.h"
#include "definitions/BackgroundElement.h"
#include "definitions/GameSettings.h"
#include "graphics/model/ModelResource.h"
#include "graphics/render/LightingSystem.h"
#include "graphics/render/TextureResource.h"
#include "model/EntityBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIServices.h"
#include "world/Level.h"
#include "world/World.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// The passes start from the client's view position and the level of its zone, and do nothing when
// there is no map. Background and tiles queue surfaces, while layers, bloom and grids draw at once
// and change projection and state, so their place in the frame matters. Object fades live in the
// level's tile instances and the bloom textures in members, so both carry over between frames. The
// overdraw measure is a pair: one call sets the stencil to count before the drawing, the other
// reads the counts after it.
const Vector3 sceneWhite{1.0f, 1.0f, 1.0f};

bool sceneGameRunning()
{
    return g_gameClient && g_gameClient->gameRunning;
}

WorldPosition viewPosition()
{
    return g_clientSystem ? g_clientSystem->getViewPosition() : WorldPosition{};
}

// The map of the level of a zone, null when the world has none for it.
LevelMap* levelMapOf(int32_t zone, Level** levelOut = nullptr)
{
    // The level is handed out even when it has no map, so callers test the returned map; a
    // non-null map proves the level is non-null too.
    Level* level = zone >= 0 && g_world ? g_world->getLevel(zone) : nullptr;
    if (levelOut)
        *levelOut = level;
    return level ? level->getMap() : nullptr;
}

// A model whose file is loaded (the tile pass never waits for one).
const ModelResource* loadedModel(const ResourceHandle& handle)
{
    if (!handle.isSet() || !g_resourceSystem || !g_resourceSystem->isLoaded(handle.index()))
        return nullptr;
    return dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(handle));
}

// Reaches count cells to each side of the view's cell, so 15 gives 31 by 31 squares and 24 gives
// 49 by 49.
constexpr int32_t collisionGridReach = 15;
constexpr int32_t sightGridReach = 24;
}

// ---------------------------------------------------------------------------------------------
// Background and layers

void GraphicsSystem::drawBackground()
{
    if (!var(RenderVar::Background).getBool())
        return;
    const WorldPosition view = viewPosition();
    const LevelMap* map = levelMapOf(view.zone);
    if (!map)
        return;
    // In perspective z is 1, which makes the zoom compensation below come out as 1 for every
    // depth.
    const float z = var(RenderVar::PerspectiveView).getBool() ? 1.0f : zoom;
    for (const std::unique_ptr<BackgroundElement>& element : map->backgrounds)
    {
        const float depth = element->getDistance();
        const float depthScale = element->getDefinition() ? element->getDefinition()->getZoomFactor() : 0.0f;
        // Parallax: a deeper picture follows the view more. A depth of 0 would put the picture at
        // infinity; it stays fixed in the world instead.
        const float follow = depth != 0.0f ? 1.0f - 1.0f / depth : 0.0f;
        WorldPosition at;
        at.zone = view.zone;
        // With a depth of 4, follow is 0.75: an element at x 10 seen from x 100 is placed at 85.
        // At depth 1 follow is 0 and the element stays where the level put it.
        at.x = element->getX() + view.x * follow;
        at.y = element->getY() + view.y * follow;
        at.wrapToZone();
        // Zoom compensation: deep pictures keep more of their size as the view zooms.
        const float d = depth == 0.0f || depthScale == 0.0f ? z : (1.0f - z) / (depthScale * depth) + z;
        // Offset and size are scaled by the same d, so a picture shrinks or grows around the
        // view's centre. With z 0.5, depth 4 and a zoom factor of 0.5, d is 0.5 / 2 + 0.5 = 0.75,
        // so the picture keeps more of its size than the 0.5 of the world.
        const Vector2 fromView = WorldPosition::difference(view, at);
        const float x = view.x + fromView.x * d;
        const float y = view.y + fromView.y * d;
        const float size = element->getSize() * d;
        const ResourceHandle shader = ResourceHandle::ofEntry(element->getTextureHandle());
        const WorldPosition3D position{view.zone, x, y, 0.0f, true};
        // For a base tile size is half the side, as the square reaches that far each way from the
        // centre. Base tiles ignore the element's rotation.
        if (element->isBaseTile())
        {
            const Vector3 centre = toRenderPosition(position);
            addTiles({centre.x - size, centre.y - size, 0.0f}, {centre.x + size, centre.y + size, 0.0f}, true, true,
                     sceneWhite, 1.0f, shader);
        }
        else
            addParticle(position, element->getRotation(), size, size, sceneWhite, 1.0f, 0.0f, 0, nullptr, shader);
    }
    // The background is drawn on its own here, and a new surface frame is begun so that what is
    // added next is collected apart from it.
    drawSurfaceList(false);
    beginSurfaceFrame();
}

// Called once for the layers behind the scene and once for those in front; each call takes only
// its own kind and draws them in index order.
void GraphicsSystem::drawLayers(bool above)
{
    if (!var(RenderVar::Layers).getBool())
        return;
    const WorldPosition view = viewPosition();
    Level* level = nullptr;
    const LevelMap* map = levelMapOf(view.zone, &level);
    if (!map)
        return;
    bool drawn = false;
    float su = 0.0f;
    float sv = 0.0f;
    for (size_t i = 0; i < map->screenLayerShaders.size(); ++i)
    {
        const int32_t layer = static_cast<int32_t>(i);
        if (level->isScreenLayerForeground(layer) != above)
            continue;
        const TextureResource* texture = getShaderTexture(map->screenLayerShaders[i]);
        if (!texture)
            continue;
        // The switch to 2-D waits for the first layer that really has a texture, so a call with
        // nothing to draw leaves projection and state alone. The scroll point is the same for all
        // layers and is worked out here once.
        if (!drawn)
        {
            setOrtho2D();
            resetStateFor2D();
            // The scroll point: the view position along the default view's horizontal direction
            // and the direction to its left.
            Vector3 forward{-defaultOffset.x, -defaultOffset.y, 0.0f};
            forward.normalize();
            Matrix3 basis;
            basis.setRow(0, forward);
            basis.setRow(1, {-forward.y, forward.x, 0.0f});
            basis.setRow(2, forward.cross(basis.row(1)));
            const Vector3 scrolled = Matrix3::transformTransposed({view.x, view.y, 0.0f}, basis);
            su = -scrolled.x;
            sv = -scrolled.y;
            drawn = true;
        }
        const float divisor = level->getScreenLayerScrollSpeed(layer);
        const float layerScale = level->getScreenLayerSize(layer);
        // The texture repeats, so whole repeats can be dropped: a scroll of 250 with a divisor of
        // 100 is 2.5 repeats and starts at 0.5. A larger divisor scrolls more slowly, and 0 pins
        // the layer to the screen.
        const float uMin = divisor != 0.0f ? fractionPart(su / divisor) : 0.0f;
        const float vMin = divisor != 0.0f ? fractionPart(sv / divisor) : 0.0f;
        // layerScale is the size of one repeat in pixels: 1280 pixels at 256 give 5 repeats
        // across. The start is added to the end as well, so scrolling does not stretch the
        // picture.
        const float uMax = layerScale != 0.0f ? static_cast<float>(getScreenWidth()) / layerScale + uMin : uMin;
        const float vMax = layerScale != 0.0f ? static_cast<float>(getScreenHeight()) / layerScale + vMin : vMin;
        drawRawQuad(texture->glName, -1.0f, -1.0f, 1.0f, 1.0f, sceneWhite, level->getScreenLayerAlpha(layer), GL_REPEAT, uMin,
                    vMin, uMax, vMax, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // The world is drawn after the lower layers, so the projection replaced by setOrtho2D is put
    // back. The upper pass leaves the 2-D projection in place.
    if (!above && drawn)
        setProjection(var(RenderVar::PerspectiveView).getBool() ? 1.0f : zoom, false, false);
}

// ---------------------------------------------------------------------------------------------
// Tiles and the objects on them

void GraphicsSystem::drawTiles(float frameSeconds)
{
    EntityBase* player = g_clientSystem ? g_clientSystem->getLocalPlayerEntity() : nullptr;
    ScreenRect playerRect;
    WorldPosition playerPosition;
    // The player's screen rectangle is worked out once and then compared with each object. Without
    // a player nothing counts as in the way, and faded objects return to full alpha.
    if (player)
    {
        playerPosition = player->position;
        getModelScreenRect(player->model, playerRect, WorldPosition3D{player->position.zone, player->position.x,
                                                                      player->position.y, 0.0f, true},
                           0.0f, player->getScale());
    }
    const WorldPosition view = viewPosition();
    Level* level = nullptr;
    // The map itself is not needed here; the call fills level, which the loop below uses without
    // further tests.
    if (!sceneGameRunning() || !levelMapOf(view.zone, &level) || !g_gameSettings)
        return;

    const float widening = aspectWidening();
    float hx = widening * g_gameSettings->tileViewHalfWidth;
    float hy = widening * g_gameSettings->tileViewHalfHeight;
    if (var(RenderVar::PerspectiveView).getBool())
    {
        // A zoom fraction of 1 makes closer 1.0 and a fraction of 0 makes it 2.5, so in
        // perspective the half sizes grow by 1.5 to 3.75 times.
        const float closer = 1.0f + 1.5f * (1.0f - getZoomFraction());
        hx *= 1.5f * closer;
        hy *= 1.5f * closer;
    }
    const float s = g_gameSettings->tileSize;
    // The tile size divides the edges below, so zero or less ends the pass.
    if (s <= 0.0f)
        return;
    const float left = viewZone.x - zoom * hx;
    const float right = viewZone.x + zoom * hx;
    const float top = viewZone.y + zoom * hy;
    const float bottom = viewZone.y - zoom * hy;
    // Tiles outside the level hold nothing; the walk keeps to the level's tiles.
    const int32_t firstColumn = std::max(floorToInt(left / s), 0);
    // Rounding up and taking one off leaves out a tile that only touches the edge: with tiles of
    // 10, a right edge at 50 gives column 4 and one at 51 gives column 5.
    const int32_t lastColumn = std::min(ceilToInt(right / s) - 1, g_gameSettings->levelTileWidth - 1);
    // Rows run from the highest y down to the lowest, so the first row comes from the top edge,
    // with the same rounding as the last column.
    const int32_t firstRow = std::min(ceilToInt(top / s) - 1, g_gameSettings->levelTileHeight - 1);
    const int32_t lastRow = std::max(floorToInt(bottom / s), 0);

    const bool blended = var(RenderVar::BlendedTiles).getBool();
    const int32_t shadows = getShadowMode();
    ResourceHandle cornerShader; // the shader of cell (0, 0), asked once
    bool cornerAsked = false;
    for (int32_t row = firstRow; row >= lastRow; --row)
    {
        for (int32_t column = firstColumn; column <= lastColumn; ++column)
        {
            const Vector3 minimum{static_cast<float>(column) * s, static_cast<float>(row) * s, 0.0f};
            const Vector3 maximum{static_cast<float>(column + 1) * s, static_cast<float>(row + 1) * s, 0.0f};
            // A blend without a shader falls through to the plain tile, just as when blending is
            // off.
            const TileBlend* blend = blended ? level->getTileBlend(column, row) : nullptr;
            if (blend && blend->shader.isSet())
                addBlendedTile(minimum, maximum, blend, false);
            else
            {
                ResourceHandle shader = level->getTileShader(column, row);
                if (!shader.isSet())
                {
                    // cornerAsked is needed beside the handle because cell (0, 0) may have no
                    // shader either; testing the handle alone would ask the level again for every
                    // empty tile.
                    if (!cornerAsked)
                        cornerShader = level->getTileShader(0, 0);
                    cornerAsked = true;
                    shader = cornerShader;
                }
                addTiles(minimum, maximum, false, false, {}, 0.0f, shader);
            }

            ResourceHandle objectModel;
            TileObjectInstance* instance = nullptr;
            level->getTileObjectInstance(column, row, objectModel, instance);
            // An object whose model is not loaded yet is left out of this frame and looked at
            // again in the next. Models with an object type are not drawn by this pass.
            const ModelResource* model = instance ? loadedModel(objectModel) : nullptr;
            if (!model || !model->objectType.empty())
                continue;
            WorldPosition3D centre{view.zone, minimum.x + s / 2.0f, minimum.y + s / 2.0f, 0.0f, true};
            const WorldPosition centre2D{view.zone, centre.x, centre.y, true};
            const bool inWay = player && isModelInWay(objectModel, centre2D, instance->facing, instance->scale,
                                                      playerPosition, playerRect);
            const float target = inWay ? model->inWayMinFade : 1.0f;
            // The whole fade takes a quarter of a second whatever its depth. With inWayMinFade 0.4
            // and frames of 0.05 seconds, the step is 0.6 * 0.05 * 4 = 0.12, so five frames lead
            // from 1.0 to 0.4.
            const float step = (1.0f - model->inWayMinFade) * frameSeconds * 4.0f;
            // The alpha is kept in the level's instance, so the fade goes on from frame to frame.
            // The min and max stop it exactly at the target; without them it would swing around
            // it.
            if (instance->alpha < target)
                instance->alpha = std::min(target, instance->alpha + step);
            else if (instance->alpha > target)
                instance->alpha = std::max(target, instance->alpha - step);

            ModelDrawRequest request;
            request.model = &objectModel;
            request.position = centre;
            // A facing outside the compass directions is drawn unrotated and never reaches
            // directionToAngle.
            const bool compass = instance->facing >= 0 && instance->facing < compassDirectionCount;
            request.rotation = Matrix3::fromYaw(compass ? directionToAngle(instance->facing) : 0.0f);
            request.scale = instance->scale;
            request.alpha = instance->alpha;
            addModel(request, false);
            // In shadow mode 4 the same request is added a second time as a projected shadow. Its
            // alpha goes back to 1, so an object faded for the player still casts a full shadow.
            // Without a lighting system the source falls back to the object's own position.
            if (shadows == 4)
            {
                request.alpha = 1.0f;
                request.projectedShadow = true;
                request.shadowSource = g_lightingSystem ? g_lightingSystem->sunPosition(centre) : centre;
                addModel(request, false);
            }
            if (g_lightingSystem)
                g_lightingSystem->addModelLight(objectModel, centre);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Bloom

float GraphicsSystem::bloomBlurWeight(int32_t k, int32_t n, float intensity)
{
    // The weights form a parabola that is highest at k 0 and reaches 0 at k = n and -n. With n 2
    // and intensity 1 they are 0, 0.15, 0.2, 0.15 and 0. n must not be 0, which drawBloom makes
    // sure of.
    const float ratio = static_cast<float>(k * k) / static_cast<float>(n * n);
    return (1.0f - ratio) * intensity / static_cast<float>(2 * n + 1);
}

// The frame buffer serves as scratch space: the finished picture is saved to a texture, a small
// darkened version is drawn over one corner and blurred there, then the saved picture is put back
// and the blur added to it. The order matters, since each capture reads what the draws before it
// left.
void GraphicsSystem::drawBloom()
{
    if (!var(RenderVar::Bloom).getBool())
        return;
    const int32_t windowWidth = getScreenWidth();
    const int32_t windowHeight = getScreenHeight();
    if (windowWidth <= 0 || windowHeight <= 0)
        return;

    // The screen copy (powers of two around the window) and the square bloom texture, made
    // zero-filled on first use and again when their sizes no longer fit.
    const int32_t copyWidth = nextPowerOfTwo(windowWidth);
    const int32_t copyHeight = nextPowerOfTwo(windowHeight);
    const int32_t asked = var(RenderVar::BloomTextureSize).getInt();
    const int32_t side = nextPowerOfTwo(asked);
    // The rounded size is written back, so the variable shows the size in use: 200 becomes 256.
    if (side != asked)
        var(RenderVar::BloomTextureSize).setString(formatString("%d", side));
    // These are references, so a name assigned below is stored in renderTextureNames for the next
    // frame. A negative name means the texture has not been made.
    int32_t& copyName = renderTextureNames[0];
    int32_t& bloomName = renderTextureNames[1];
    if (copyName < 0 || copyWidth != screenCopyWidth || copyHeight != screenCopyHeight)
    {
        if (copyName >= 0)
            deleteTextureName(copyName);
        const std::vector<uint8_t> zeros(static_cast<size_t>(copyWidth) * static_cast<size_t>(copyHeight) * 4, 0);
        copyName = uploadTexture(zeros.data(), copyWidth, copyHeight, GL_RGBA, 1, ShaderKindInterface);
        screenCopyWidth = copyWidth;
        screenCopyHeight = copyHeight;
    }
    if (bloomName < 0 || side != bloomTextureSide)
    {
        if (bloomName >= 0)
            deleteTextureName(bloomName);
        const std::vector<uint8_t> zeros(static_cast<size_t>(side) * static_cast<size_t>(side) * 4, 0);
        bloomName = uploadTexture(zeros.data(), side, side, GL_RGBA, 1, ShaderKindInterface);
        bloomTextureSide = side;
    }

    setOrtho2D();
    resetStateFor2D();
    bindTexture(copyName);
    // The window fills only the lower left part of the larger texture, so later draws must stop at
    // copyS and copyT to keep the unused rest out of the picture.
    g_gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, windowWidth, windowHeight);

    // A window 1280 wide in a texture of 2048 ends at 0.625.
    const float copyS = static_cast<float>(windowWidth) / static_cast<float>(copyWidth);
    const float copyT = static_cast<float>(windowHeight) / static_cast<float>(copyHeight);
    const auto drawWhole = [&](int32_t name, GLenum source, GLenum destination, const Vector3& color, float s0,
                               float t0, float s1, float t1) {
        drawRawQuad(name, -1.0f, -1.0f, 1.0f, 1.0f, color, 1.0f, GL_CLAMP, s0, t0, s1, t1, source, destination);
    };
    // The small viewport makes the same full quad shrink the whole picture to the bloom texture's
    // size.
    g_gl.Viewport(0, 0, side, side);
    drawWhole(copyName, GL_ONE, GL_ZERO, sceneWhite, 0.0f, 0.0f, copyS, copyT);
    // Each pass multiplies what is there by the picture again, so dark parts fall away and full
    // brightness stays. With two passes 0.5 becomes 0.125, while 1.0 remains 1.0.
    const int32_t darkenPasses = var(RenderVar::BloomDarkenPasses).getInt();
    for (int32_t pass = 0; pass < darkenPasses; ++pass)
        drawWhole(copyName, GL_DST_COLOR, GL_ZERO, sceneWhite, 0.0f, 0.0f, copyS, copyT);
    bindTexture(bloomName);
    g_gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, side, side);

    const int32_t n = var(RenderVar::BloomBlur).getInt();
    // With a blur of 0 the darkened picture is added unblurred; the test also keeps n from
    // dividing by zero in the weight.
    if (n > 0)
    {
        const float distance = var(RenderVar::BloomBlurDistance).getFloat();
        const float intensity = var(RenderVar::BloomIntensity).getFloat();
        // The blur is split into two directions, the second working on the captured result of the
        // first. That takes at most 2 * (2n + 1) quads instead of (2n + 1) squared: 18 instead of
        // 81 for n 4.
        for (const bool vertical : {true, false})
        {
            bool first = true;
            // Texture coordinates run from 0 to 1 over the whole picture, so dividing by the
            // window's size makes the distance count in window pixels.
            const float step = distance / static_cast<float>(vertical ? windowHeight : windowWidth);
            for (int32_t k = -n; k <= n; ++k)
            {
                const float weight = bloomBlurWeight(k, n, intensity);
                // Quads too faint to matter are left out; the two outermost, at k = n and -n, have
                // weight 0 and always go.
                if (weight < 0.01f)
                    continue;
                const float shift = static_cast<float>(k) * step;
                const float ds = vertical ? 0.0f : shift;
                const float dt = vertical ? shift : 0.0f;
                // The first quad drawn replaces the old contents and the others add to it. The
                // flag is cleared only after a real draw, so skipped weights do not use up the
                // replacing one.
                drawWhole(bloomName, GL_ONE, first ? GL_ZERO : GL_ONE, {weight, weight, weight}, ds, dt, 1.0f + ds,
                          1.0f + dt);
                first = false;
            }
            // The result must be captured before the other direction starts, since that one reads
            // from bloomName.
            bindTexture(bloomName);
            g_gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, side, side);
        }
    }

    // Back from the small viewport to the window's size at the rounded viewport origin, or the
    // final quads would land in the corner.
    g_gl.Viewport(static_cast<GLint>(std::floor(viewportX + 0.5f)), static_cast<GLint>(std::floor(viewportY + 0.5f)),
                  static_cast<GLsizei>(windowWidth), static_cast<GLsizei>(windowHeight));
    // The saved picture overwrites the scratch corner first; only then is the bloom added,
    // stretched from its small texture over the whole window.
    drawWhole(copyName, GL_ONE, GL_ZERO, sceneWhite, 0.0f, 0.0f, copyS, copyT);
    drawWhole(bloomName, GL_ONE, GL_ONE, sceneWhite, 0.0f, 0.0f, 1.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Debug grids

namespace
{
// The square of one grid cell: 4 units wide at height 2 around its centre.
void drawCellSquare(const Vector3& centre, const Color& color)
{
    const float positions[] = {centre.x - 2.0f, centre.y - 2.0f, 2.0f, centre.x + 2.0f, centre.y - 2.0f, 2.0f,
                               centre.x + 2.0f, centre.y + 2.0f, 2.0f, centre.x - 2.0f, centre.y - 2.0f, 2.0f,
                               centre.x + 2.0f, centre.y + 2.0f, 2.0f, centre.x - 2.0f, centre.y + 2.0f, 2.0f};
    g_gl.Color3f(color.r, color.g, color.b);
    // The array is client memory that DrawArrays reads before it returns, so a local is enough.
    // The pointer means nothing after this function, and later draws have to set their own.
    g_gl.VertexPointer(3, GL_FLOAT, 0, positions);
    g_gl.DrawArrays(GL_TRIANGLES, 0, 6);
}
}

// marked is a plain function pointer, so the lambdas passed in cannot capture anything; grid
// carries the caller's choice to them. It is asked once for each cell, (2 * reach + 1) squared
// times.
void GraphicsSystem::drawCellGrid(int32_t reach, bool (*marked)(const WorldPosition& cell, int32_t grid), int32_t grid)
{
    setProjection(var(RenderVar::PerspectiveView).getBool() ? 1.0f : zoom, false, false);
    resetStateFor2D();
    loadViewMatrix();
    glState->setBlend(false, 0, 0);
    const TextureResource* whiteTexture = getShaderTexture(getBuiltInShader(BuiltInShader::White));
    bindTexture(whiteTexture ? whiteTexture->glName : -1);
    // The colour array is off so that the colour set for each square applies, and the white
    // texture leaves that colour unchanged.
    glState->setColorArray(false);
    glState->setTexCoordArray(false);
    glState->setVertexArray(true);
    // A missing or non-positive grid size becomes 1, as both are divisors below.
    const float width = g_gameSettings && g_gameSettings->gridWidth > 0.0f ? g_gameSettings->gridWidth : 1.0f;
    const float height = g_gameSettings && g_gameSettings->gridHeight > 0.0f ? g_gameSettings->gridHeight : 1.0f;
    const Color normal = ColorSystem::getColor(0);
    const Color flagged = ColorSystem::getColor(1);
    for (int32_t dy = -reach; dy <= reach; ++dy)
        for (int32_t dx = -reach; dx <= reach; ++dx)
        {
            WorldPosition cell = viewZone;
            // The centre of the grid cell the offset lands in.
            cell.x = (std::floor(viewZone.x / width + static_cast<float>(dx)) + 0.5f) * width;
            // With a height of 4, a view at y 10 and dy 1, the sum 3.5 rounds down to 3 and the
            // centre is 3.5 * 4 = 14, the middle of the cell from 12 to 16.
            cell.y = (std::floor(viewZone.y / height + static_cast<float>(dy)) + 0.5f) * height;
            // Snapping and wrapping come before both the question and the drawing, so the square
            // shows the very cell that was asked about.
            cell.snapAndWrap();
            WorldPosition3D at{cell.zone, cell.x, cell.y, 0.0f, true};
            drawCellSquare(toRenderPosition(at), marked(cell, grid) ? flagged : normal);
        }
    glState->setDepthTest(true);
}

void GraphicsSystem::drawCollisionGrid(bool sightGrid)
{
    // The flag travels as the grid number: 1 asks what blocks sight, 0 what is solid. Without
    // world services every cell is drawn unmarked.
    drawCellGrid(
        collisionGridReach,
        [](const WorldPosition& cell, int32_t sight) {
            if (!g_worldServices)
                return false;
            return sight ? g_worldServices->blocksSightAt(cell) : g_worldServices->isSolidAt(cell);
        },
        sightGrid ? 1 : 0);
}

void GraphicsSystem::drawSightGrid()
{
    // The marked cells are the ones the player cannot see; without a game client none are marked.
    drawCellGrid(
        sightGridReach,
        [](const WorldPosition& cell, int32_t) { return g_gameClient && !g_gameClient->isCellVisible(cell); }, 0);
}

// ---------------------------------------------------------------------------------------------
// Overdraw

void GraphicsSystem::beginOverdrawMeasure()
{
    UserVarRef& measure = var(RenderVar::MeasureOverdraw);
    if (!measure.isReady(false) || !measure.getBool())
        return;
    // Stencil shadows and the overdraw count both need the stencil buffer. Setting the variable to
    // 0 also sends drawOverdraw down its switched-off path.
    if (var(RenderVar::Shadows).getInt() >= 2)
    {
        logPrint(LogNormal, "Can't do stencil shadows and measure overdraw at same time, turning off r_measureOverdraw\n");
        measure.setString("0");
        return;
    }
    acquireGLContext();
    glState->setStencilFunc(true, GL_ALWAYS, 0, true);
    // The count goes up whether the depth test fails or passes, so hidden surfaces are counted as
    // well as visible ones.
    glState->setStencilOp(GL_KEEP, GL_INCR, GL_INCR, true);
    releaseGLContext();
}

void GraphicsSystem::drawOverdraw()
{
    if (!var(RenderVar::MeasureOverdraw).getBool())
    {
        // overdrawShown remembers that the measure was on, so the stencil test is switched off
        // once after it ends and the lock is not taken in every later frame.
        if (overdrawShown)
        {
            acquireGLContext();
            glState->setStencilFunc(false, GL_ALWAYS, 0, true);
            releaseGLContext();
        }
        overdrawShown = false;
        return;
    }
    overdrawShown = true;
    const int32_t x = static_cast<int32_t>(std::floor(viewportX + 0.5f));
    const int32_t y = static_cast<int32_t>(std::floor(viewportY + 0.5f));
    int32_t width = static_cast<int32_t>(std::floor(viewportWidth + 0.5f));
    int32_t height = static_cast<int32_t>(std::floor(viewportHeight + 0.5f));
    if (fullscreen)
    {
        width = std::min(width, getScreenWidth());
        height = std::min(height, getScreenHeight());
    }
    else if (!var(RenderVar::BorderlessWindow).getBool())
    {
        width -= 2;
        height -= 2;
    }
    // Besides having nothing to read, an empty area would make the average divide by zero.
    if (width <= 0 || height <= 0)
        return;
    std::vector<uint8_t> counts(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    acquireGLContext();
    // Rows must be packed without gaps to fit counts. At OpenGL's default alignment of 4, a row of
    // 1278 bytes would take 1280 and the read would run past the end of the buffer.
    g_gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    g_gl.PixelStorei(GL_PACK_ROW_LENGTH, 0);
    g_gl.PixelStorei(GL_PACK_SKIP_ROWS, 0);
    g_gl.PixelStorei(GL_PACK_SKIP_PIXELS, 0);
    g_gl.ReadPixels(x, y, width, height, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, counts.data());
    // A double keeps the sum exact; a float stops holding every whole number above 16,777,216,
    // which a large window with a count of 9 per pixel passes.
    double sum = 0.0;
    for (const uint8_t count : counts)
        sum += count;
    // Half the pixels at 1 and half at 3 give 2.0, the average number of times a pixel was
    // covered.
    const float average = static_cast<float>(sum / static_cast<double>(counts.size()));
    if (ResourceHandle* font = getCommonTexture(CommonSmallDefaultFont))
        drawText(formatString("%.1f overdraw", static_cast<double>(average)), *font, 10.0f, 20.0f, sceneWhite, false, 1.0f,
                 0.0f);
    releaseGLContext();
}

// ---------------------------------------------------------------------------------------------
// The loading screen

void GraphicsSystem::drawLoadingScreen()
{
    const ResourceHandle& picture = getBuiltInShader(BuiltInShader::LoadingScreen);
    if (!picture.isSet() || !getWindowHandle())
        return;
    loadingScreenShown = true;
    // The lock is held from the clear until after the swap, so the whole picture is made and shown
    // within this one call.
    acquireGLContext();
    g_gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    beginSurfaceFrame();
    setOrtho2D();
    float width = 0.0f;
    float height = 0.0f;
    getTextureSize(picture, width, height);
    const float scale = g_uiServices ? g_uiServices->getLoadingScreenScale() : 1.0f;
    width *= scale;
    height *= scale;
    // Positions are in the 640 by 480 space of the 2-D pass. A picture 512 wide is centred from 64
    // to 576; one of 640 or more is fitted to the full width. Each axis is decided alone, so a
    // picture too large on one axis changes its proportions.
    const float x0 = width >= 640.0f ? 0.0f : 320.0f - width / 2.0f;
    const float x1 = width >= 640.0f ? 640.0f : 320.0f + width / 2.0f;
    const float y0 = height >= 480.0f ? 0.0f : 240.0f - height / 2.0f;
    const float y1 = height >= 480.0f ? 480.0f : 240.0f + height / 2.0f;
    const Color first = ColorSystem::getColor(0);
    drawImage(picture, x0, y0, x1, y1, {first.r, first.g, first.b}, 1.0f);

    const std::string tip = g_uiServices ? g_uiServices->getRandomQuickTip() : std::string();
    if (!tip.empty())
    {
        WideString text = narrowToWide(tip);
        if (g_localizationSystem)
            g_localizationSystem->translate(text, false);
        if (ResourceHandle* font = getCommonTexture(CommonSmallDefaultFont))
        {
            Vector2 size;
            // The text is measured after translation, since its width sets the start: 200 units
            // wide begins at 220, centred on 320.
            measureTextWide(text, size, *font);
            drawTextWide(*font, text, 320.0f - size.x / 2.0f, 440.0f, sceneWhite, false, 1.0f, 0.0f);
        }
    }
    // The queued surfaces must be drawn before the swap, or the picture would not be on the screen
    // it shows.
    drawSurfaceList(true);
    beforeSwap();
    swapBuffers();
    releaseGLContext();
}

// ---------------------------------------------------------------------------------------------
// Small helpers

void GraphicsSystem::toggleFullscreen()
{
    UserVarRef& fullscreenVar = var(RenderVar::Fullscreen);
    // The new value is stored before the restart, so the video comes up again with it.
    fullscreenVar.setString(fullscreenVar.getBool() ? "0" : "1");
    restartVideo();
}

float GraphicsSystem::getEffectsDetail() const
{
    const UserVarRef& detail = var(RenderVar::EffectsDetail);
    // Until the variable is ready the detail is 0, so early callers get the lowest amount.
    return detail.isReady(true) ? detail.getFloat() : 0.0f;
}

bool GraphicsSystem::isTilesShown() const
{
    const UserVarRef& tiles = var(RenderVar::DrawTiles);
    // Tiles count as hidden until the variable is ready.
    return tiles.isReady(true) && tiles.getBool();
}
