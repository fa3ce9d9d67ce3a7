// The sector view (the explored levels of one depth as 256-unit squares with their icons) and the
// galaxy view (every known level as a disc at its galaxy position), drawn in place of the scene.
#include "ui/widgets/WorldMap.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/ColorSystem.h"
#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "core/ResourceSystem.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "model/CovenantBase.h"
#include "graphics/render/GLApi.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "graphics/render/TextureResource.h"
#include "net/ClientSystem.h"
#include "tools/EditorServices.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIScrollBar.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float squareSide = 256.0f;
// Icons nearer the pointer than this (virtual pixels) are hovered.
constexpr float viewHoverDistance = 10.0f;
// Map icons and level images are clamped and not mipmapped.
constexpr int32_t viewIconTextureKind = 6;
constexpr int32_t backgroundTextureKind = 7;
// The scroll bars' rows per level of the grid (1536 / 16), and the rows a bar shows at once.
constexpr int32_t scrollRowsPerLevel = 1536;
constexpr int32_t scrollPage = 60;
// The built-in texture of the key's markers.
constexpr int32_t keyMarkerTexture = 6;
// The palette entry (ColorType) of the names of levels that hold the player's quests.
constexpr int32_t paletteQuestLevel = 2;

float levelWidth()
{
    // Falls back to 1 when there are no settings or the width is not positive, because map
    // positions are divided by it.
    return g_gameSettings && g_gameSettings->levelWidth > 0.0f ? g_gameSettings->levelWidth : 1.0f;
}

float levelHeight()
{
    return g_gameSettings && g_gameSettings->levelHeight > 0.0f ? g_gameSettings->levelHeight : 1.0f;
}

float pointerX()
{
    // Without a UI system the pointer is put far outside the 640 by 480 screen, so that no icon is
    // near enough to be hovered.
    return g_uiSystem ? static_cast<float>(g_uiSystem->mouseX()) : -1000.0f;
}

float pointerY()
{
    return g_uiSystem ? static_cast<float>(g_uiSystem->mouseY()) : -1000.0f;
}

WorldPosition viewPosition()
{
    // Outside a running game, without a player or while the level editor is active, a default
    // position is returned instead of the player's.
    if (!g_gameClient || !g_gameClient->gameRunning || !g_clientSystem || !g_clientSystem->localPlayer ||
        (g_levelEditorServices && g_levelEditorServices->isActive()))
        return {};
    return g_clientSystem->localPlayer->getPosition();
}

PlayerClient* viewLocalPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

// A bar's value held between 0 and its last page.
void setScrollValue(UIScrollBar* bar, int32_t value)
{
    // The inner max keeps the upper bound from going negative when a bar has fewer rows than it
    // shows, since std::clamp needs its bounds in order. With 192 rows and 60 visible the value
    // ends at 132.
    if (bar)
        bar->scrollPosition = std::clamp(value, 0, std::max(0, bar->rowCount - bar->visibleRows));
}

// The level's display name coloured by the covenants present there.
std::string colouredLevelName(int32_t level)
{
    const std::string name = g_world ? g_world->getLevelDisplayName(level) : std::string();
    return g_gameClient ? g_gameClient->colorByCovenants(name, level) : name;
}

// The quests of a level, after the text that introduces them: ":\n" and the list, indented.
std::string questsInLevel(int32_t level)
{
    return ":\n" + (g_gameClient ? g_gameClient->getQuestsInLevelText(level, "  ") : std::string());
}
}

// ---------------------------------------------------------------------------------------------
// Geometry

Vector2 WorldMap::mapPosition(int32_t level, const Vector2& point, bool centred) const
{
    // The point is placed without scrolling first and then moved by the offsets of the active
    // view. recentreScrollBars calls the unscrolled step directly, as it is working out those very
    // offsets.
    Vector2 q = unscrolledMapPosition(level, point, centred);
    const int32_t v = galaxy ? galaxyOffsetV : sectorOffsetV;
    const int32_t h = galaxy ? galaxyOffsetH : sectorOffsetH;
    // The two bars move the map along its diagonals, not along x and y. A vertical offset of 10
    // adds 40 to x and takes 40 from y; a horizontal offset of 10 takes 40 from both.
    q.x += 4.0f * static_cast<float>(v - h);
    q.y += -4.0f * static_cast<float>(h + v);
    return q;
}

Vector2 WorldMap::unscrolledMapPosition(int32_t level, const Vector2& point, bool centred) const
{
    int32_t column = 0;
    int32_t row = 0;
    // Off the grid, column and row stay 0, so the level lands on the home square. isLevelOnScreen
    // then admits only the shown level, which keeps others from being drawn over it.
    if (!offGrid && level >= 0 && g_world)
    {
        const LevelGridPosition cell = g_world->getLevelGridPosition(level);
        column = cell.column - homeColumn;
        row = cell.row - homeRow;
    }
    const WorldPosition view = viewPosition();
    // mapToScreen subtracts the view position again, so it cancels out: with no scrolling the home
    // square is in the middle of the screen wherever the player stands.
    Vector2 q{squareSide * static_cast<float>(column) + view.x, squareSide * static_cast<float>(row) + view.y};
    // Without centring, the point is measured from the square's lower left corner. With it, the
    // point (0, 0) falls on the middle of the square, which is how drawNames places level names.
    if (!centred)
    {
        q.x -= squareSide / 2.0f;
        q.y -= squareSide / 2.0f;
    }
    // Level units are scaled to the square: in a level 100 units wide, x = 25 lies 64 map units
    // from the left edge.
    q.x += squareSide * point.x / levelWidth();
    q.y += squareSide * point.y / levelHeight();
    return q;
}

Vector2 WorldMap::mapToScreen(const Vector2& mapPoint) const
{
    const WorldPosition view = viewPosition();
    // The virtual screen is 640 by 480 with its middle at (320, 240). Its y runs down while the
    // map's runs up, hence the minus. The zoom is map units per pixel, so at zoom 2 a square is
    // 128 pixels wide.
    return {320.0f + (mapPoint.x - view.x) / sectorZoom, 240.0f - (mapPoint.y - view.y) / sectorZoom};
}

// Undoes mapToScreen and then mapPosition, scroll offsets included. The result is expressed in the
// shown level even if the pointer is over a neighbour's square, so the coordinates can lie outside
// that level's size.
WorldPosition WorldMap::screenToWorld(float x, float y) const
{
    const WorldPosition view = viewPosition();
    const Vector2 mapPoint{view.x + (x - 320.0f) * sectorZoom, view.y - (y - 240.0f) * sectorZoom};
    const int32_t shown = getShownLevel();
    const Vector2 corner = mapPosition(shown, {0.0f, 0.0f}, false);
    return {shown, (mapPoint.x - corner.x) * levelWidth() / squareSide,
            (mapPoint.y - corner.y) * levelHeight() / squareSide, true};
}

// Tells whether the level belongs to the picture, not whether it lies within the screen's edges.
// It reads offGrid, which drawSector sets each frame before drawing.
bool WorldMap::isLevelOnScreen(int32_t level) const
{
    const int32_t shown = getShownLevel();
    if (offGrid)
        return level == shown;
    if (!g_world)
        return false;
    const LevelGridPosition cell = g_world->getLevelGridPosition(level);
    // A negative column or row means that the level has no place on the grid.
    return cell.depth == g_world->getLevelGridPosition(shown).depth && cell.column >= 0 && cell.row >= 0;
}

Vector2 WorldMap::galaxyPosition(int32_t level) const
{
    const Level* found = g_world ? g_world->getLevel(level) : nullptr;
    const float size = g_world ? g_world->getGalaxyWidth() : 0.0f;
    // An unknown level, or a world without a galaxy width, gives (0, 0), which is a screen corner
    // and not a recognisable error value.
    if (!found || size <= 0.0f)
        return {0.0f, 0.0f};
    // A galaxy coordinate equal to the galaxy's width lies 200 pixels from the middle at zoom 1.
    // With a width of 1000, mapX 500 gives 100 + 320 = 420 before scrolling. The scroll offsets
    // count 4 pixels per step whatever the zoom.
    return {found->mapX * 200.0f / size / galaxyZoom + 320.0f - 4.0f * static_cast<float>(galaxyOffsetH),
            -found->mapY * 200.0f / size / galaxyZoom + 240.0f + 4.0f * static_cast<float>(galaxyOffsetV)};
}

bool WorldMap::isLevelKnownInGalaxy(int32_t level) const
{
    const Level* found = g_world ? g_world->getLevel(level) : nullptr;
    // A secret area hides the level even after it has been explored, which is why this comes
    // before the other tests.
    if (!found || (found->area && found->area->secretLevel))
        return false;
    if (isLevelKnown(level))
        return true;
    const PlayerClient* player = viewLocalPlayer();
    // An unexplored level also appears if the player has a quest or an activated gate there, or if
    // allies are present.
    return (player && (player->hasQuestInLevel(level, true) || player->hasActivatedGate(level))) ||
           (g_gameClient && g_gameClient->hasAlliedPresence(level));
}

std::string WorldMap::galaxyLevelText(int32_t level) const
{
    const PlayerClient* player = viewLocalPlayer();
    const std::string name = colouredLevelName(level);
    const std::string info = (player ? player->getLevelInfoText(level) : std::string()) + name;
    std::string text;
    if (isTeleportChoice())
    {
        const int32_t price = g_gameClient ? g_gameClient->jumpPrice(level) : 0;
        std::string priceText = formatIntWithSeparators(price);
        // A price above the player's money is put in colour 001 and the text then returns to
        // colour 145. Having exactly the price counts as enough.
        if (player && player->getStat(CharacterStat::Money) < price)
            priceText = "^c001" + priceText + "^c145";
        // While a destination is chosen there are three outcomes: the jump is possible and its
        // price is shown, the gate is activated but cannot be jumped to, or it is not activated
        // yet.
        if (g_gameClient && g_gameClient->isLevelShownOnMap(level))
            text = makeLocKey("JumpGateToXForY", "%s %s", info.c_str(), priceText.c_str());
        else if (player && player->hasActivatedGate(level))
            text = makeLocKey("JumpGateCantJumpToX", "%s", info.c_str());
        else
            text = makeLocKey("JumpGateCantJumpToXNotActivated", "%s", info.c_str());
    }
    else
        text = info + "\n" + makeLocKey("WorldMapStarDesc", "%s", name.c_str());
    // The hint is added before the quest list, so it stays next to the gate's description.
    if (g_gameClient)
        g_gameClient->appendJumpGateActivationHint(level, text);
    return text + "\n\n$$AvailableQuestsIn$$ " + name + questsInLevel(level);
}

// ---------------------------------------------------------------------------------------------
// Scrolling

void WorldMap::updateScrollOffsets()
{
    // A bar in the middle of its range means no offset, and the two directions count opposite
    // ways. With a range of 192, position 0 gives +96 for a vertical bar and -96 for a horizontal
    // one. A missing bar leaves its offset as it was.
    if (scrollBars[0])
        sectorOffsetV = verticalRange / 2 - scrollBars[0]->scrollPosition;
    if (scrollBars[1])
        sectorOffsetH = scrollBars[1]->scrollPosition - horizontalRange / 2;
    if (scrollBars[2])
        galaxyOffsetV = verticalRange / 2 - scrollBars[2]->scrollPosition;
    if (scrollBars[3])
        galaxyOffsetH = scrollBars[3]->scrollPosition - horizontalRange / 2;
}

void WorldMap::updateScrollRanges()
{
    if (!g_world)
        return;
    const PlayerClient* player = viewLocalPlayer();
    const int32_t depth = g_world->getLevelGridPosition(getShownLevel()).depth;
    // The extent is counted from the home cell and starts at 0, so levels at smaller columns or
    // rows than home do not enlarge the range.
    int32_t maxColumn = 0;
    int32_t maxRow = 0;
    for (int32_t level = 0; level < g_world->getLevelCount(); ++level)
    {
        const LevelGridPosition cell = g_world->getLevelGridPosition(level);
        if (cell.depth != depth)
            continue;
        // Levels with an activated gate or a quest count as well, so the view can be scrolled to
        // them before they are explored.
        if (isLevelKnown(level) || (player && (player->hasActivatedGate(level) || player->hasQuestInLevel(level, false))))
        {
            maxColumn = std::max(maxColumn, cell.column - homeColumn);
            maxRow = std::max(maxRow, cell.row - homeRow);
        }
    }
    // Each row or column adds 1536 / 16 = 96 scroll rows: a level two columns and one row from
    // home gives (1 + 2 + 2) * 96 = 480.
    const int32_t range = ((maxRow + maxColumn + 2) * scrollRowsPerLevel) / 16;
    // The bars are touched only when the range changes. The sector and galaxy bars share one
    // range, so both are updated together.
    if (range != verticalRange)
    {
        verticalRange = range;
        for (UIScrollBar* bar : {scrollBars[0], scrollBars[2]})
            if (bar)
                bar->setRange(range, scrollPage);
    }
    if (range != horizontalRange)
    {
        horizontalRange = range;
        for (UIScrollBar* bar : {scrollBars[1], scrollBars[3]})
            if (bar)
                bar->setRange(range, scrollPage);
    }
}

void WorldMap::recentreScrollBars()
{
    const WorldPosition view = viewPosition();
    // Where the player's map point lies with no scroll offset, and the offset that moves it under
    // the camera (the inverse of applying the offset in mapPosition).
    const Vector2 at = unscrolledMapPosition(getShownLevel(), {view.x, view.y}, false);
    // mapPosition shifts x by 4 * (v - h) and y by -4 * (h + v), so the shift that cancels the
    // distance needs dX = h - v and dY = h + v.
    const float dX = (at.x - view.x) / 4.0f;
    const float dY = (at.y - view.y) / 4.0f;
    // Solving the pair gives h = (dX + dY) / 2 and v = h - dX: for dX = 6 and dY = 10, h is 8 and
    // v is 2. Rounding down to whole steps can leave the player slightly off the middle.
    const auto h = static_cast<int32_t>(std::floor((dX + dY) / 2.0f));
    const auto v = static_cast<int32_t>(std::floor(static_cast<float>(h) - dX));
    // Turns the offsets into bar positions, the reverse of updateScrollOffsets. The ranges must be
    // up to date by now, because setScrollValue holds the position within the bar's rows.
    setScrollValue(scrollBars[0], verticalRange / 2 - v);
    setScrollValue(scrollBars[1], h + horizontalRange / 2);
    // The galaxy bars simply go to the middle, which is offset 0, if the bar's last page reaches
    // that far.
    setScrollValue(scrollBars[2], verticalRange / 2);
    setScrollValue(scrollBars[3], horizontalRange / 2);
    // Read back from the bars, so a position that was cut off at an end also gives the offset that
    // is really in use.
    updateScrollOffsets();
}

bool WorldMap::getHighlight(std::string& text, std::string& secondText, Vector2& zonePosition, Vector2& zoneSize,
                            float& backgroundAlpha, int32_t& flag) const
{
    // An icon hovered in the last drawn frame takes precedence over the menu's own items;
    // secondText is left as the caller passed it.
    if (!hoveredText.empty())
    {
        text = hoveredText;
        zoneSize = hoveredSize;
        zonePosition = hoveredCorner;
        backgroundAlpha = 1.0f;
        flag = 0;
        return true;
    }
    // The menu call needs somewhere to put this width, but it is not handed on to the caller.
    float maxWidth = 0.0f;
    return menu && g_uiSystem &&
           menu->getHighlightText(g_uiSystem->mouseX(), g_uiSystem->mouseY(), text, secondText, zonePosition, zoneSize,
                                  backgroundAlpha, maxWidth);
}

// ---------------------------------------------------------------------------------------------
// Textures

void WorldMap::loadTextures()
{
    // Runs on each draw, with slot 0 serving as the mark that the work is done. If the circle
    // could not be set, the next frame tries again.
    if (!g_graphicsSystem || kindTextures[0].isSet())
        return;
    kindTextures[0] = g_graphicsSystem->getBuiltInShader(BuiltInShader::Circle);
    kindTextures[1] = g_graphicsSystem->getBuiltInShader(BuiltInShader::Plus);
    kindTextures[2] = g_graphicsSystem->getBuiltInShader(BuiltInShader::X);
    // Slots 0 to 2 hold the built-in shapes, so the named icons start at slot 3. textureOfKind and
    // addGateIcons use these slot numbers directly, so the order of the names must not change.
    for (size_t i = 0; i < std::size(mapIconTextureNames); ++i)
        assignShader(mapIconTextureNames[i], kindTextures[3 + i], viewIconTextureKind);
    assignShader("Textures/Backgrounds/starfield01.tga", starfield, backgroundTextureKind);
    // The conditional yields a temporary string, which binding to a const reference keeps alive
    // until the function ends.
    const std::string& keyFontName = g_uiSystem ? g_uiSystem->getSettings().worldMapKeyFontName : std::string();
    // Without a named font keyFont stays unset and drawKey uses the small default font.
    if (!keyFontName.empty() && g_resourceSystem)
        g_resourceSystem->request(keyFontName, keyFont);
}

// Never returns null: kinds without a picture of their own, such as entities, gates and
// connections, get the circle. The handle itself may still be unset.
const ResourceHandle* WorldMap::textureOfKind(int32_t kind) const
{
    switch (kind)
    {
    case MapBlipCovenant: return &kindTextures[1];
    case MapBlipStairsUp: return &kindTextures[3];
    case MapBlipStairsDown: return &kindTextures[4];
    case MapBlipStarLane: return &kindTextures[5];
    case MapBlipWormhole: return &kindTextures[6];
    case MapBlipWayPoint: return &kindTextures[7];
    default: return &kindTextures[0];
    }
}

// Brings the images of the levels in the picture up to date on the graphics card and returns how
// many were sent.
int32_t WorldMap::uploadLevelImages()
{
    int32_t sent = 0;
    if (!g_graphicsSystem)
        return sent;
    for (size_t level = 0; level < explored.size(); ++level)
    {
        ExploredLevel* record = explored[level].get();
        // Levels outside the picture are passed over but keep their imageChanged mark, so they are
        // sent once they come into it.
        if (!record || record->image.empty() || !isLevelOnScreen(static_cast<int32_t>(level)))
            continue;
        // The first upload creates the texture; later changes are written into the same one, so
        // the name in the record stays valid.
        if (record->texture == -1)
        {
            record->texture = g_graphicsSystem->uploadTexture(record->image.data(), mapSide, mapSide, GL_RGBA, 1,
                                                              viewIconTextureKind);
            record->imageChanged = false;
            ++sent;
        }
        else if (record->imageChanged)
        {
            // Only what exploration changed is sent again.
            g_graphicsSystem->bindTexture(record->texture);
            g_gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, mapSide, mapSide, GL_RGBA, GL_UNSIGNED_BYTE,
                               record->image.data());
            record->imageChanged = false;
            ++sent;
        }
    }
    return sent;
}

// Frees the textures but keeps the images in memory. With the name at -1, uploadLevelImages
// creates a level's texture again when it is next in the picture.
void WorldMap::releaseTextures()
{
    for (const std::unique_ptr<ExploredLevel>& record : explored)
        if (record && record->texture != -1)
        {
            if (g_graphicsSystem)
                g_graphicsSystem->releaseTextureName(record->texture);
            record->texture = -1;
            record->imageChanged = true;
        }
}

void WorldMap::reuploadTextures()
{
    // The old names died with the context: the next frame creates them again.
    for (const std::unique_ptr<ExploredLevel>& record : explored)
        if (record)
        {
            record->texture = -1;
            record->imageChanged = true;
        }
}

// ---------------------------------------------------------------------------------------------
// Drawing

void WorldMap::draw()
{
    // The drawing methods below use the graphics system without testing it again, so this check
    // covers them.
    if (!g_graphicsSystem)
        return;
    loadTextures();
    if (isGalaxyView())
        drawGalaxy();
    else
        drawSector();
}

// Picks the icon nearest the pointer and prepares its text and zone for getHighlight, and its
// index for handleButton. It must follow buildIcons, as the index refers to the list just built.
void WorldMap::updateHover(float pointerX, float pointerY)
{
    hoveredIcon = -1;
    hoveredText.clear();
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < icons.size(); ++i)
    {
        if (!isLevelOnScreen(icons[i].position.zone))
            continue;
        const Vector2 screen = mapToScreen(
            mapPosition(icons[i].position.zone, {icons[i].position.x, icons[i].position.y}, false));
        const float distance = std::hypot(screen.x - pointerX, screen.y - pointerY);
        // The strict comparison lets the earlier icon win when two lie at the same distance.
        if (distance < best)
        {
            best = distance;
            hoveredIcon = static_cast<int32_t>(i);
        }
    }
    // The nearest icon may still be far away, so it is dropped from 10 pixels on; the text is
    // already empty at this point.
    if (hoveredIcon == -1 || best >= viewHoverDistance)
    {
        hoveredIcon = -1;
        return;
    }
    MapBlip& icon = icons[static_cast<size_t>(hoveredIcon)];
    // Enlarges the hovered icon in the list itself. This lasts for one frame only, because
    // buildIcons starts again with the normal sizes.
    icon.size *= 2.0f;
    hoveredText = icon.text;
    if ((icon.kind == MapBlipStarLane || icon.kind == MapBlipWormhole) && g_world && g_world->getLevel(icon.index))
    {
        // A link shows the level behind it with the quests there.
        const std::string name = g_world->getLevelDisplayName(icon.index);
        hoveredText += "\n" + makeLocKey("WorldMapStarDesc", "%s", name.c_str()) + "\n\n$$AvailableQuestsIn$$ " +
                       questMarkedLevelName(icon.index) + questsInLevel(icon.index);
    }
    hoveredSize = {icon.size, icon.size};
    const Vector2 screen = mapToScreen(mapPosition(icon.position.zone, {icon.position.x, icon.position.y}, false));
    hoveredCorner = {screen.x - icon.size / 2.0f, screen.y - icon.size / 2.0f};
}

void WorldMap::drawIcon(const MapBlip& icon)
{
    if (!isLevelOnScreen(icon.position.zone))
        return;
    const Vector2 centre = mapToScreen(mapPosition(icon.position.zone, {icon.position.x, icon.position.y}, false));
    // The size is half the icon's side at zoom 1: size 8 at zoom 2 gives a half side of 4, so 8
    // pixels across.
    const float half = icon.size / sectorZoom;
    // The blip's own texture comes before the picture of its kind.
    const ResourceHandle& shader = icon.texture.isSet() ? icon.texture : *textureOfKind(icon.kind);
    const TextureResource* texture = shader.isSet() ? g_graphicsSystem->getShaderTexture(shader) : nullptr;
    g_graphicsSystem->drawTextureQuad(texture ? texture->glName : -1, centre.x - half, centre.y - half,
                                      centre.x + half, centre.y + half, icon.color, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f,
                                      false);
}

void WorldMap::drawSector()
{
    // The half and the division bring a byte value into the range from 0 to 1: 127 becomes 127.5 /
    // 255 = 0.5.
    const float grey = ((g_gameSettings ? g_gameSettings->outOfLevelMapColor : 0) + 0.5f) / 255.0f;
    g_gl.ClearColor(grey, grey, grey, 1.0f);
    g_gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The clear colour is lasting GL state. It goes back to black because drawGalaxy clears
    // without choosing a colour.
    g_gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    if (g_world)
    {
        // Level 0 is the origin of the map's grid; mapPosition and updateScrollRanges count
        // columns and rows from its cell.
        const LevelGridPosition home = g_world->getLevelGridPosition(0);
        homeColumn = home.column;
        homeRow = home.row;
        homeDepth = home.depth;
    }
    if (!g_clientSystem || !g_clientSystem->localPlayer)
        return;
    const int32_t shown = getShownLevel();
    const LevelGridPosition cell = g_world ? g_world->getLevelGridPosition(shown) : LevelGridPosition{};
    // Must be settled before anything below asks for a map position or whether a level is in the
    // picture, since both depend on it.
    offGrid = !g_world || shown < 0 || cell.column < 0 || cell.row < 0;
    if (!offGrid)
        updateScrollRanges();
    // Comes after the ranges, because recentring limits the bar positions by their row counts.
    if (recentre)
        recentreScrollBars();
    g_graphicsSystem->setOrtho2D();
    g_graphicsSystem->resetStateFor2D();

    // The level squares, each 257 units wide so that no seam shows between neighbours.
    uploadLevelImages();
    for (size_t level = 0; level < explored.size(); ++level)
    {
        const ExploredLevel* record = explored[level].get();
        if (!record || record->texture == -1 || !isLevelOnScreen(static_cast<int32_t>(level)))
            continue;
        const Vector2 corner = mapPosition(static_cast<int32_t>(level), {0.0f, 0.0f}, false);
        const Vector2 a = mapToScreen(corner);
        const Vector2 b = mapToScreen({corner.x + squareSide + 1.0f, corner.y + squareSide + 1.0f});
        // Image row 0 is the level's south edge: at the bottom of the square.
        g_graphicsSystem->drawTextureQuad(record->texture, a.x, b.y, b.x, a.y, {1.0f, 1.0f, 1.0f}, 1.0f, 0.0f, 1.0f,
                                          1.0f, 0.0f, false);
    }

    // Icons are built before hovering is worked out, and hovering comes before drawing, so the
    // enlarged icon shows in the same frame. Names and the key are drawn first and lie beneath the
    // icons.
    buildIcons();
    updateHover(pointerX(), pointerY());
    drawNames();
    drawKey();
    // Two passes over the same list put the onTop icons above the rest while keeping the list's
    // order within each pass.
    for (const bool onTop : {false, true})
        for (const MapBlip& icon : icons)
            if (icon.onTop == onTop)
                drawIcon(icon);
    // Cleared only after a complete draw, so a request made while there is no local player stays
    // pending.
    recentre = false;
}

void WorldMap::drawNames()
{
    const Vector3 white{1.0f, 1.0f, 1.0f};
    const ResourceHandle* levelFont = g_graphicsSystem->getCommonTexture(CommonDefaultFont);
    const PlayerClient* player = viewLocalPlayer();
    const Color questColor = ColorSystem::getColor(paletteQuestLevel);
    // Level names and icon names have separate switches; turning this one off does not affect the
    // icon names below.
    if (g_world && levelFont && showZoneNames.isReady(false) && showZoneNames.getBool())
        for (int32_t level = 0; level < g_world->getLevelCount(); ++level)
        {
            // Levels of the player's quests in green.
            const bool quest = player && player->hasQuestInLevel(level, false);
            // A level with one of the player's quests is named even if it is unexplored.
            if ((!quest && !isLevelKnown(level)) || !isLevelOnScreen(level))
                continue;
            const std::string text = g_world->getLevelDisplayName(level);
            Vector2 size;
            g_graphicsSystem->measureText(text, size, *levelFont);
            const Vector2 at = mapToScreen(mapPosition(level, {0.0f, 0.0f}, true));
            g_graphicsSystem->drawText(text, *levelFont, at.x - size.x / 2.0f,
                                       at.y - size.y / 2.0f - (offGrid ? 70.0f : 0.0f),
                                       quest ? Vector3{questColor.r, questColor.g, questColor.b} : white, false, 1.0f,
                                       0.0f);
        }
    const ResourceHandle* iconFont = g_graphicsSystem->getCommonTexture(CommonSmallDefaultFont);
    if (!iconFont || !showStoredNames.isReady(false) || !showStoredNames.getBool())
        return;
    for (const MapBlip& icon : icons)
    {
        const bool named = icon.kind == MapBlipGate || icon.kind == MapBlipStairsUp ||
                           icon.kind == MapBlipStairsDown || icon.kind == MapBlipStoredObject ||
                           icon.kind == MapBlipStarLane || icon.kind == MapBlipWormhole;
        if (!named || !isLevelOnScreen(icon.position.zone))
            continue;
        Vector2 size;
        g_graphicsSystem->measureText(icon.text, size, *iconFont);
        // The text is centred over the icon's point and ends a quarter of its height, divided by
        // the zoom, above it.
        const Vector2 at =
            mapToScreen(mapPosition(icon.position.zone, {icon.position.x, icon.position.y}, false));
        g_graphicsSystem->drawText(icon.text, *iconFont, at.x - size.x / 2.0f,
                                   at.y - size.y - size.y * 0.25f / sectorZoom, white, false, 1.0f, 0.0f);
    }
}

void WorldMap::drawGalaxy()
{
    const float size = g_world ? g_world->getGalaxyWidth() : 0.0f;
    if (!g_clientSystem || !g_clientSystem->localPlayer || size <= 0.0f)
        return;
    g_gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    g_graphicsSystem->setOrtho2D();
    g_graphicsSystem->resetStateFor2D();
    // The sector's icons must go, because handleButton reads this list in both views. At most the
    // one hovered level is put back below.
    icons.clear();
    hoveredText.clear();
    hoveredIcon = -1;

    const int32_t view = g_clientSystem->localPlayer->getPosition().zone;
    const float mouseX = pointerX();
    const float mouseY = pointerY();
    int32_t nearest = -1;
    float best = std::numeric_limits<float>::max();
    for (int32_t level = 0; level < g_world->getLevelCount(); ++level)
    {
        // The level the player is in cannot be a destination, so it is not hoverable while one is
        // being chosen.
        if (!isLevelKnownInGalaxy(level) || (isTeleportChoice() && level == view))
            continue;
        const Vector2 at = galaxyPosition(level);
        const float distance = std::hypot(at.x - mouseX, at.y - mouseY);
        if (distance < best)
        {
            best = distance;
            nearest = level;
        }
    }
    // The hovered level becomes a single gate icon whose index is the level number. That lets
    // handleButton treat it like any other icon, both for opening its sector view and for choosing
    // a destination.
    if (nearest != -1 && best < viewHoverDistance)
    {
        MapBlip blip;
        blip.kind = MapBlipGate;
        blip.index = nearest;
        icons.push_back(blip);
        hoveredIcon = 0;
        hoveredSize = {48.0f, 48.0f};
        const Vector2 at = galaxyPosition(nearest);
        hoveredCorner = {at.x - 24.0f, at.y - 24.0f};
        hoveredText = galaxyLevelText(nearest);
    }

    const TextureResource* background = starfield.isSet() ? g_graphicsSystem->getShaderTexture(starfield) : nullptr;
    g_graphicsSystem->drawTextureQuad(background ? background->glName : -1, 0.0f, 0.0f, 640.0f, 480.0f,
                                      {1.0f, 1.0f, 1.0f}, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, false);
    for (int32_t level = 0; level < g_world->getLevelCount(); ++level)
    {
        const Level* found = g_world->getLevel(level);
        // Stricter than the discs: lines join explored levels only, while a disc may also stand
        // for a level known through a quest, gate or ally.
        if (!isLevelKnown(level) || (found->area && found->area->secretLevel))
            continue;
        // A link is drawn from its lower-numbered end, so levels 3 and 7 linked to each other get
        // one line, drawn while level 3 is handled.
        for (const LevelLink& link : found->links)
            if (link.target > level && isLevelKnown(link.target))
            {
                const Color color = ColorSystem::getColor(link.kind == 3 ? 95 : 53);
                g_graphicsSystem->drawLine(galaxyPosition(level), galaxyPosition(link.target), 1.5f,
                                           {color.r, color.g, color.b}, 0xffff);
            }
    }
    const bool blinkOff = !isBlinkOn(0.5f);
    const bool names = showStoredNames.isReady(false) && showStoredNames.getBool();
    const ResourceHandle* font = g_graphicsSystem->getCommonTexture(CommonSmallDefaultFont);
    const PlayerClient* player = viewLocalPlayer();
    for (int32_t level = 0; level < g_world->getLevelCount(); ++level)
    {
        if (!isLevelKnownInGalaxy(level))
            continue;
        const Level* found = g_world->getLevel(level);
        // Half the side of the disc, so the default is 48 pixels across, the same as the hover
        // zone.
        float s = 24.0f;
        const ResourceHandle* disc = &kindTextures[0];
        if (found->star)
        {
            // The reference leads into the texture cache and not to a temporary, so the pointer
            // taken from it stays usable after this statement.
            if (const ResourceHandle& blip = blipTextureOf(found->star); blip.isSet())
                disc = &blip;
            // The entry gives the full side, hence the half: 64 becomes 32 to each side. It
            // applies even if the star has no texture and the circle is drawn.
            s = found->star->getFloat("BlipTextureSize", 0.0f) * 0.5f;
        }
        // The player's own level blinks.
        const float alpha = level == view && blinkOff ? 0.5f : 1.0f;
        // nearest is set even when the pointer is far from it; hoveredIcon being 0 confirms that
        // it was close enough.
        if (level == nearest && hoveredIcon == 0)
            s *= 1.5f;
        const TextureResource* texture = disc->isSet() ? g_graphicsSystem->getShaderTexture(*disc) : nullptr;
        const Vector2 at = galaxyPosition(level);
        g_graphicsSystem->drawTextureQuad(texture ? texture->glName : -1, at.x - s, at.y - s, at.x + s, at.y + s,
                                          {1.0f, 1.0f, 1.0f}, alpha, 0.0f, 0.0f, 1.0f, 1.0f, false);
        // While a destination is chosen, only levels that can be jumped to are labelled.
        if (!names || !font || (isTeleportChoice() && !(g_gameClient && g_gameClient->isLevelShownOnMap(level))))
            continue;
        const std::string label = (player ? player->getLevelInfoText(level) : std::string()) + colouredLevelName(level);
        Vector2 size;
        g_graphicsSystem->measureText(label, size, *font);
        g_graphicsSystem->drawText(label, *font, at.x - size.x / 2.0f, at.y + s, {1.0f, 1.0f, 1.0f}, false, 1.0f, 0.0f);
    }
    drawKey();
}

// Lists the covenants with their colours, in both views. The player's own covenant decides which
// others appear, so without one the list stays empty.
void WorldMap::drawKey()
{
    if (!g_gameClient || !g_uiSystem || !g_graphicsSystem)
        return;
    const UISettings& settings = g_uiSystem->getSettings();
    // The small default font stands in until the configured font is set; if neither is there, only
    // the markers are drawn.
    const ResourceHandle* font = keyFont.isSet() ? &keyFont : g_graphicsSystem->getCommonTexture(CommonSmallDefaultFont);
    const ResourceHandle* marker = g_graphicsSystem->getCommonTexture(keyMarkerTexture);
    CovenantBase* own = g_gameClient->getLastCovenantClient();
    // The player's covenant, the last, is listed only when it counts as a covenant of its own.
    int32_t count = g_gameClient->getCovenantCount();
    if (!isGameSettingSet("PlayerCovenantAFullCovenant"))
        --count;
    Vector2 pen = settings.worldMapKeyPosition;
    const float side = settings.worldMapKeyMarkerSize;
    for (int32_t index = 0; index < count; ++index)
    {
        CovenantBase* covenant = g_gameClient->getCovenantClient(index);
        // Shows the player's covenant and those it knows, leaving out missing and eliminated ones.
        if (!covenant || covenant->eliminated || (covenant != own && !(own && own->knowsCovenant(index))))
            continue;
        const Color color = ColorSystem::getColor(covenant->getColor());
        if (marker)
            g_graphicsSystem->drawImage(*marker, pen.x, pen.y, pen.x + side, pen.y + side, {color.r, color.g, color.b},
                                        1.0f);
        std::string name;
        g_gameClient->getCovenantName(name, index);
        if (font)
            g_graphicsSystem->drawText(name, *font, pen.x + std::max(side, settings.worldMapKeyTextOffset), pen.y,
                                       {1.0f, 1.0f, 1.0f}, false, 1.0f, 0.0f);
        // Moved only for covenants that are listed, so the skipped ones leave no gaps.
        pen.y += settings.worldMapKeyLineSpace;
    }
}
