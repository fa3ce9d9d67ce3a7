/*
 * Draws the minimap each frame and answers clicks on it. registerVars must run first: it binds the
 * user variables, assigns the icons, fills the pixel buffer and creates the texture. draw then
 * stamps the mask into the stencil buffer, repaints and uploads the picture if it is out of date,
 * draws it through the mask, and builds, hit-tests and draws the blips under the same stencil
 * test. The blip list and hovered index it leaves behind are what handleButton reads between
 * frames.
 */
#include "ui/widgets/MiniMap.h"

#include "client/objects/PlayerClient.h"
#include "core/UserVarSystem.h"
#include "graphics/render/GLApi.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "net/ClientSystem.h"
#include "ui/framework/UISystem.h"

#include <algorithm>
#include <iterator>

MiniMap* g_miniMap = nullptr;

namespace
{
// Icons and the picture are clamped and not reduced by the texture-detail setting.
constexpr int32_t iconTextureKind = 6;
// Must equal MapBlipWayPoint, the kind addWayPointBlips gives its blips, or handleButton would not
// recognise them.
constexpr int32_t wayPointKind = 13;
constexpr int32_t rightButton = 1;
// The value the mask writes into the stencil buffer where the picture shows.
constexpr GLint maskStencil = 2;

constexpr const char* maskName = "MiniMapMask";
constexpr const char* questSignNames[] = {"Textures/UI/mapQuestAvailable.tga", "Textures/UI/mapQuestCompleted.tga"};

bool userBool(const char* name)
{
    return g_userVarSystem && g_userVarSystem->getBool(name);
}
}

MiniMap::MiniMap()
{
    g_miniMapServices = this;
}

MiniMap::~MiniMap()
{
    // Another object may have installed itself since; its pointer is left alone.
    if (g_miniMapServices == this)
        g_miniMapServices = nullptr;
    if (texture != -1 && g_graphicsSystem)
        g_graphicsSystem->releaseTextureName(texture);
}

void MiniMap::registerVars()
{
    if (g_userVarSystem)
    {
        miniMapOn = UserVarRef(g_userVarSystem->findOrCreate("miniMapOn", "1", true));
        miniMapZoom = UserVarRef(g_userVarSystem->findOrCreate("miniMapZoom", "16", true));
        miniMapAlpha = UserVarRef(g_userVarSystem->findOrCreate("miniMapAlpha", "0.5", true));
        miniMapSize = UserVarRef(g_userVarSystem->findOrCreate("miniMapSize", "128.0", true));
        miniMapLocation = UserVarRef(g_userVarSystem->findOrCreate("miniMapLocation", "1", true));
    }
    assignShader(maskName, handles[0], iconTextureKind);
    // The places follow the list order: mask at 0, shared icons from 1, quest signs after them.
    // blipTexture reads the signs at 7 and 8, so the shared list must hold six names.
    for (size_t i = 0; i < std::size(mapIconTextureNames); ++i)
        assignShader(mapIconTextureNames[i], handles[1 + i], iconTextureKind);
    for (size_t i = 0; i < std::size(questSignNames); ++i)
        assignShader(questSignNames[i], handles[1 + std::size(mapIconTextureNames) + i], iconTextureKind);
    // 128 x 128 x 4 = 65536 bytes, opaque white until the first repaint. reuploadTexture does
    // nothing while the buffer is empty, so this comes before it.
    pixels.assign(static_cast<size_t>(pictureSide * pictureSide * 4), 255);
    clearTileCache();
    reuploadTexture();
}

void MiniMap::reuploadTexture()
{
    if (!g_graphicsSystem || pixels.empty())
        return;
    // After a video restart the old name died with its context.
    texture = g_graphicsSystem->uploadTexture(pixels.data(), pictureSide, pictureSide, GL_RGBA, 1, iconTextureKind);
}

bool MiniMap::isShown() const
{
    return userBool("drawUI") && userBool("miniMapOn");
}

Vector2 MiniMap::maskCentre() const
{
    Vector2 centre = g_uiSystem ? g_uiSystem->getSettings().miniMapMaskCenter : Vector2{};
    if (g_uiSystem && g_graphicsSystem && g_uiSystem->isWidescreenCentered() && g_graphicsSystem->getScreenHeight() > 0)
    {
        // Widens the distance from the middle, x = 320, by how much wider than 4:3 the screen is.
        // At 1920 x 1080 the factor is 1.333, so a centre at 560 moves to 640; y stays.
        const float aspect = static_cast<float>(g_graphicsSystem->getScreenWidth()) /
                             static_cast<float>(g_graphicsSystem->getScreenHeight());
        centre.x = aspect / 1.3333334f * (centre.x - 320.0f) + 320.0f;
    }
    return centre;
}

void MiniMap::draw()
{
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (!g_clientSystem || !g_clientSystem->isInGame() || !g_graphicsSystem || !isShown() || !player ||
        g_clientSystem->getViewPosition().zone == -1)
    {
        // Nothing drawn leaves nothing to point at.
        tooltip.clear();
        hoveredBlip = -1;
        return;
    }
    const WorldPosition view = g_clientSystem->getViewPosition();
    GraphicsSystem& graphics = *g_graphicsSystem;
    hoveredBlip = -1;
    graphics.setOrtho2D();
    graphics.resetStateFor2D();
    const Vector2 centre = maskCentre();
    const Vector2 maskSize = g_uiSystem ? g_uiSystem->getSettings().miniMapMaskSize : Vector2{};
    // The mask's shader writes the stencil value the picture is then drawn through.
    graphics.drawImage(handles[0], centre.x - maskSize.x / 2.0f, centre.y - maskSize.y / 2.0f,
                       centre.x + maskSize.x / 2.0f, centre.y + maskSize.y / 2.0f, {1.0f, 1.0f, 1.0f}, 1.0f);
    // Kept before lastZoom is overwritten, so a changed graphics zoom forces a repaint even within
    // the same tile.
    const float previousZoom = lastZoom;
    lastZoom = graphics.getZoom();
    // The mask's state (its alpha test, no colour writes) ends with it.
    graphics.resetStateFor2D();
    if (!userBool("r_measureOverdraw"))
        graphics.stateCache().setStencilFunc(true, GL_EQUAL, maskStencil);
    if (!valid || hasViewTileChanged(view) || lastZoom != previousZoom)
    {
        // Also sets the size and tile counts used below, so the first draw, with valid still
        // false, has to pass through here.
        refreshTiles(view);
        graphics.bindTexture(texture);
        // Overwrites the texels of whichever texture is bound, hence the bind before it.
        g_gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pictureSide, pictureSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        graphics.bindTexture(-1);
    }
    graphics.bindTexture(texture);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The picture on the virtual screen, the view's tile at the mask's centre (the window starts
    // one tile before the middle); picture row 0, the window's last tile row, at the top.
    const float alpha = miniMapAlpha.isReady(false) ? miniMapAlpha.getFloat() : 0.0f;
    // With size 128 and 32 tiles across, a tile is 4 units, so the quad starts 68 left of and 60
    // above the mask's centre.
    const float tile = size / static_cast<float>(std::max(tilesAcross, 1));
    const float x0 = centre.x - size * 0.5f - tile;
    const float y0 = centre.y - size * 0.5f + tile;
    graphics.drawTextureQuad(texture, x0, y0, x0 + size, y0 + size, {1.0f, 1.0f, 1.0f}, alpha, 0.0f, 1.0f, 1.0f, 0.0f,
                             false);
    // The blips show through the same mask.
    buildBlips(view);
    // Has to run between building and drawing, because it enlarges the hovered blip in the list.
    if (g_uiSystem)
        findHoveredBlip({static_cast<float>(g_uiSystem->mouseX()), static_cast<float>(g_uiSystem->mouseY())}, view);
    drawBlips(view);
    // Ends the stencil test, which would otherwise cut whatever is drawn next.
    graphics.stateCache().setStencilFunc(false, GL_ALWAYS, 0);
}

bool MiniMap::handleButton(int32_t button, bool pressed, int32_t, int32_t)
{
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    // The index dates from the last draw, so it is checked against the list before use.
    if (!isShown() || !pressed || button != rightButton || !player || hoveredBlip < 0 ||
        hoveredBlip >= static_cast<int32_t>(blips.size()) || blips[static_cast<size_t>(hoveredBlip)].kind != wayPointKind)
        return false;
    // The anchor is the way point's real place; the blip's position may have been pulled in to the
    // edge.
    player->removeWayPointAt(blips[static_cast<size_t>(hoveredBlip)].anchor);
    return true;
}
