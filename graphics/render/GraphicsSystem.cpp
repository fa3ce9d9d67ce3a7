/*
 * Runs the renderer's life: it binds the user variables, commands and resource loaders, opens the
 * window with its OpenGL context, and applies changed settings frame by frame. registerCommands
 * comes first, because it creates the context lock and binds the variables that initGL then reads.
 * Those variables are the shared source of settings: some commands only write to them, and
 * applySettingChanges notices later edits by comparing texts. OpenGL work is done under
 * acquireGLContext and releaseGLContext, a counted lock that also hands the context from thread to
 * thread. restartVideo closes the window and goes through initGL again.
 */
#include "graphics/render/GraphicsSystem.h"

#include "core/CommandSystem.h"
#include "core/EnumTable.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/SystemInfo.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeySystem.h"
#include "core/input/InputSystem.h"
#include "definitions/GameSettings.h"
#include "graphics/render/FontResource.h"
#include "graphics/render/LightingSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "graphics/render/TextureCtx.h"
#include "graphics/render/TextureResource.h"
#include "graphics/render/TextureRtx.h"
#include "graphics/render/TgaWriter.h"
#include "tools/EditorServices.h"
#include "ui/widgets/MapServices.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <thread>

// The constructor leaves this pointer alone, so whoever creates the system sets it; the destructor
// clears it only when it points to the object being destroyed.
GraphicsSystem* g_graphicsSystem = nullptr;

// Text alignment of the text widgets, as menu files name it.
EnumTable textOrientationTable;

namespace
{
// A registered variable: its name and its default text, in registration order.
struct RenderVarRow
{
    RenderVar id;
    const char* name;
    const char* defaultText;
};

// Every value is kept as text, numbers and switches alike. The rows double as an array indexed by
// RenderVar: varName looks a name up by position, so a new variable needs its row at the same
// place as its enumerator, or the static_assert below stops the build.
constexpr RenderVarRow renderVarRows[] = {
    {RenderVar::Fullscreen, "r_fullscreen", "0"},
    {RenderVar::BorderlessWindow, "r_borderlessWindow", "0"},
    {RenderVar::Width, "r_width", "800"},
    {RenderVar::Height, "r_height", "600"},
    {RenderVar::Freq, "r_freq", "0"},
    {RenderVar::Mode, "r_mode", "-1"},
    {RenderVar::Fps, "fps", "0"},
    {RenderVar::Bps, "bps", "0"},
    {RenderVar::MaxFps, "maxFps", "0"},
    {RenderVar::SmoothFps, "smoothFps", "0.0"},
    {RenderVar::ShowCollisionGrid, "showCollisionGrid", "0"},
    {RenderVar::ShowSightCollisionGrid, "showSightCollisionGrid", "0"},
    {RenderVar::ShowSightGrid, "showSightGrid", "0"},
    {RenderVar::Flares, "r_flares", "1"},
    {RenderVar::Emissive, "r_emissive", "1"},
    {RenderVar::Specular, "r_specular", "1"},
    {RenderVar::Layers, "r_layers", "1"},
    {RenderVar::Background, "r_background", "1"},
    {RenderVar::MonitorSync, "monitorSync", "1"},
    {RenderVar::Shadows, "r_shadows", "1"},
    {RenderVar::ShowSkel, "showSkel", "0"},
    {RenderVar::ShowTags, "showTags", "0"},
    {RenderVar::ShowNormals, "showNormals", "0"},
    {RenderVar::ShowTris, "showTris", "0"},
    {RenderVar::DrawModel, "drawModel", "1"},
    {RenderVar::DrawPlayer, "drawPlayer", "1"},
    {RenderVar::DrawTiles, "r_drawTiles", "1"},
    {RenderVar::Zoom, "zoom", "1.0"},
    {RenderVar::ZoomMin, "zoomMin", "0.6"},
    {RenderVar::ZoomMax, "zoomMax", "1.4"},
    {RenderVar::BlendedTiles, "blendedTiles", "1"},
    {RenderVar::AutoBuildTextures, "autoBuildTextures", "1"},
    {RenderVar::CompressedTextures, "compressedTextures", "1"},
    {RenderVar::CompressionQualityLevel, "compressionQualityLevel", "1"},
    {RenderVar::FilteringQuality, "filteringQuality", "1"},
    {RenderVar::TextureQuality, "textureQuality", "0"},
    {RenderVar::MaxLights, "r_maxLights", "16"},
    {RenderVar::TextureUsage, "r_textureUsage", "0"},
    {RenderVar::TrisRendered, "r_trisRendered", "0"},
    {RenderVar::CullModels, "r_CullModels", "1"},
    {RenderVar::CullTiles, "r_CullTiles", "1"},
    {RenderVar::Anisotropic, "r_anisotropic", "0"},
    {RenderVar::AnisotropicValue, "r_anisotropicValue", "0"},
    {RenderVar::GroundDetail, "r_groundDetail", "2"},
    {RenderVar::ScreenshotType, "r_screenshotType", "0"},
    {RenderVar::FullUseSlots, "fullUseSlots", "0"},
    {RenderVar::AntiAliasingSamples, "r_antiAliasingSamples", "0"},
    {RenderVar::BetterLighting, "r_betterLighting", "0"},
    {RenderVar::OverheadView, "r_overheadView", "0"},
    {RenderVar::FollowView, "r_followView", "0"},
    {RenderVar::PerspectiveView, "r_perspectiveView", "0"},
    {RenderVar::Bloom, "r_bloom", "0"},
    {RenderVar::BloomDarkenPasses, "r_bloomDarkenPasses", "1"},
    {RenderVar::BloomBlur, "r_bloomBlur", "2"},
    {RenderVar::BloomBlurDistance, "r_bloomBlurDistance", "1.0"},
    {RenderVar::BloomIntensity, "r_bloomIntensity", "1.4"},
    {RenderVar::BloomTextureSize, "r_bloomTextureSize", "256"},
    {RenderVar::DetailModels, "r_detailModels", "1"},
    {RenderVar::DetailModelMovement, "r_detailModelMovement", "1"},
    {RenderVar::TopWindow, "r_topWindow", "1"},
    {RenderVar::HigherResFonts, "r_higherResFonts", "1"},
    {RenderVar::Gamma, "r_gamma", "1.0"},
    {RenderVar::ModelDetail, "r_modelDetail", "1.0"},
    {RenderVar::EffectsDetail, "r_effectsDetail", "1.0"},
    {RenderVar::Fov, "r_fov", "60.0"},
    {RenderVar::ViewCloseDist, "r_viewCloseDist", "400.0"},
    {RenderVar::ViewCloseZ, "r_viewCloseZ", "0.7"},
    {RenderVar::ViewFarDist, "r_viewFarDist", "700.0"},
    {RenderVar::ViewFarZ, "r_viewFarZ", "1.4"},
    {RenderVar::MaxTextEventsSaved, "ui_maxTextEventsSaved", "100"},
    {RenderVar::TextEventsTime, "ui_textEventsTime", "30.0"},
    {RenderVar::MeasureOverdraw, "r_measureOverdraw", "0"},
    {RenderVar::WindowPosX, "r_windowPosX", "0"},
    {RenderVar::WindowPosY, "r_windowPosY", "0"},
    {RenderVar::FirstTime, "r_firstTime", "1"},
    {RenderVar::PostponeTextureUpload, "r_postponeTextureUpload", "0"},
    {RenderVar::DesktopFullscreen, "r_desktopFullscreen", "0"},
};

// Evaluated at compile time. The sizes are compared first, so a row missing at the end is caught
// even when all the others are in order. Then each id must equal its index: the third row has to
// hold the enumerator with value 2.
constexpr bool rowsFollowTheEnumeration()
{
    if (std::size(renderVarRows) != static_cast<size_t>(RenderVar::Count))
        return false;
    for (size_t i = 0; i < std::size(renderVarRows); ++i)
        if (static_cast<size_t>(renderVarRows[i].id) != i)
            return false;
    return true;
}
static_assert(rowsFollowTheEnumeration(), "one row per RenderVar, in the enumeration's order");

// The text of a watched variable before the renderer first looked at it.
const std::string notSeenYet = std::string(1, '\0') + "not seen";

// A built-in shader: the GameSystem key whose text names it (or the name itself) and the texture
// kind its default shader is made with.
struct BuiltInShaderRow
{
    BuiltInShader id;
    const char* settingKey; // null: literal is the shader's name
    const char* literal;
    int32_t kind;
};

constexpr BuiltInShaderRow builtInShaderRows[] = {
    {BuiltInShader::White, "TextureNameWhite", nullptr, ShaderKindInterface},
    {BuiltInShader::UIBlack, "TextureNameUIBlack", nullptr, ShaderKindInterface},
    {BuiltInShader::Circle, "TextureNameCircle", nullptr, ShaderKindInterface},
    {BuiltInShader::Shadow, "TextureNameShadow", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::X, "TextureNameX", nullptr, ShaderKindInterface},
    {BuiltInShader::Plus, "TextureNamePlus", nullptr, ShaderKindInterface},
    {BuiltInShader::Minus, "TextureNameMinus", nullptr, ShaderKindInterface},
    {BuiltInShader::MissingTile, "TextureNameMissingTile", nullptr, ShaderKindInterface},
    {BuiltInShader::EmptyTile, "TextureNameEmptyTile", nullptr, ShaderKindVertexColored},
    {BuiltInShader::GradiantWhite, "TextureNameGradiantWhite", nullptr, ShaderKindInterface},
    {BuiltInShader::QuestAvailable, "TextureNameQuestAvailable", nullptr, ShaderKindInterface},
    {BuiltInShader::QuestCompleted, "TextureNameQuestCompleted", nullptr, ShaderKindInterface},
    {BuiltInShader::BetterItem, "TextureNameBetterItem", nullptr, ShaderKindInterface},
    {BuiltInShader::ItemOverlayCommon, "TextureNameItemOverlayCommon", nullptr, ShaderKindInterface},
    {BuiltInShader::ItemOverlayRare, "TextureNameItemOverlayRare", nullptr, ShaderKindInterface},
    {BuiltInShader::ItemOverlayUnique, "TextureNameItemOverlayUnique", nullptr, ShaderKindInterface},
    {BuiltInShader::ItemOverlayArtifact, "TextureNameItemOverlayArtifact", nullptr, ShaderKindInterface},
    {BuiltInShader::ItemOverlayLegendary, "TextureNameItemOverlayLegendary", nullptr, ShaderKindInterface},
    {BuiltInShader::DontMeetRequirements, "TextureNameDontMeetRequirements", nullptr, ShaderKindInterface},
    {BuiltInShader::BagOpen, "TextureNameBagOpen", nullptr, ShaderKindInterface},
    {BuiltInShader::OutlineHorizontalSplitter, "TextureNameOutlineHorizontalSplitter", nullptr, ShaderKindInterface},
    {BuiltInShader::ProjectedShadow, "TextureNameProjectedShadow", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::ProjectedShadowTransparent, nullptr, "ProjectedShadowTransparent", ShaderKindAlphaBlended},
    {BuiltInShader::OutlineCyan, "TextureNameOutlineCyan", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::OutlineGreen, "TextureNameOutlineGreen", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::OutlineWhite, "TextureNameOutlineWhite", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::OutlineOrange, "TextureNameOutlineOrange", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::OutlineBlue, "TextureNameOutlineBlue", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::OutlineRed, "TextureNameOutlineRed", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::PlanetOutlineCyan, "TextureNamePlanetOutlineCyan", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::PlanetOutlineGreen, "TextureNamePlanetOutlineGreen", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::PlanetOutlineWhite, "TextureNamePlanetOutlineWhite", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::PlanetOutlineOrange, "TextureNamePlanetOutlineOrange", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::PlanetOutlineBlue, "TextureNamePlanetOutlineBlue", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::PlanetOutlineRed, "TextureNamePlanetOutlineRed", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::StarbaseOutlineOrange, "TextureNameStarbaseOutlineOrange", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::StarbaseOutlineRed, "TextureNameStarbaseOutlineRed", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::EffectGlowSet, "TextureNameEffectGlowSet", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::EffectGlowUnique, "TextureNameEffectGlowUnique", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::EffectGlowArtifact, "TextureNameEffectGlowArtifact", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::EffectGlowLegendary, "TextureNameEffectGlowLegendary", nullptr, ShaderKindAlphaBlended},
    {BuiltInShader::LoadingScreen, "TextureNameLoadingScreen", nullptr, ShaderKindInterface},
};
// Checks the number of rows only. assignBuiltInShaders stores by id, so the order is free, but a
// repeated id would leave some other slot unassigned.
static_assert(std::size(builtInShaderRows) == static_cast<size_t>(BuiltInShader::Count));

// CommonTexture index to built-in shader; the two fonts are the font handles instead.
constexpr BuiltInShader commonTextureShaders[CommonTextureCount] = {
    BuiltInShader::White,          BuiltInShader::UIBlack,           BuiltInShader::Count,
    BuiltInShader::Count,          BuiltInShader::Circle,            BuiltInShader::Shadow,
    BuiltInShader::X,              BuiltInShader::Plus,              BuiltInShader::Minus,
    BuiltInShader::MissingTile,    BuiltInShader::EmptyTile,         BuiltInShader::GradiantWhite,
    BuiltInShader::QuestAvailable, BuiltInShader::QuestCompleted,    BuiltInShader::BetterItem,
    BuiltInShader::ItemOverlayCommon, BuiltInShader::ItemOverlayRare, BuiltInShader::ItemOverlayUnique,
    BuiltInShader::ItemOverlayArtifact, BuiltInShader::ItemOverlayLegendary, BuiltInShader::DontMeetRequirements,
    BuiltInShader::BagOpen,        BuiltInShader::OutlineHorizontalSplitter,
};


// The textures of generateTextures: grey values g in 0..1 by row and column.
struct GeneratedTexture
{
    const char* name;
    int32_t size;
    // Called once per pixel, with row and column from 0 to size minus 1. The result must stay
    // within 0..1, since generateTextures multiplies it by 255 and casts it to a byte.
    float (*grey)(int row, int column);
};

float clampUnit(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

// Apart from the noise, each texture is a fixed function of the pixel's position. Without a random
// system the noise becomes a flat grey of 0.5, which is written as 128.
const GeneratedTexture generatedTextures[] = {
    {"whiteSwipe.tga", 64,
     [](int row, int column) {
         // A diagonal ramp that is pushed down by 0.3 in total and cut off at 0. Pixels whose row
         // and column add up to 37 or less are black; the far corner (63, 63) reaches 0.5 + 0.5 -
         // 0.3 = 0.7.
         return std::max(0.0f, 0.5f * static_cast<float>(column) / 63.0f - 0.15f + 0.5f * static_cast<float>(row) / 63.0f -
                                   0.15f);
     }},
    {"swipeSquare.tga", 64, [](int row, int) { return static_cast<float>(row) / 63.0f; }},
    {"whiteStar.tga", 16,
     [](int row, int column) {
         // h and m fall by 0.1 per pixel of distance from row 8 and column 8. Their product fades
         // faster along the diagonals than along the axes, which gives the points of the star: the
         // centre is 1, row 8 column 0 is 1 * 1 * 0.2 = 0.2, and the corner (0, 0) is only 0.2 *
         // 0.2 * 0.2 = 0.008.
         const float h = 1.0f - 0.1f * static_cast<float>(std::abs(row - 8));
         const float m = 1.0f - 0.1f * static_cast<float>(std::abs(column - 8));
         return clampUnit(std::max(h, m) * h * m);
     }},
    {"noise.tga", 64, [](int, int) { return 0.5f + 0.5f * (g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f); }},
};
}

// ---------------------------------------------------------------------------------------------
// Construction

GraphicsSystem::GraphicsSystem() : glState(std::make_unique<GLStateCache>())
{
    // No setting has been looked at yet, so the first takeChange of each ready variable reports a
    // change, and applySettingChanges thereby applies every setting it watches once at the start.
    seenText.fill(notSeenYet);
    textOrientationTable.init("TextOrientation", TextOrientationCount);
    for (int index = 0; index < TextOrientationCount; ++index)
        textOrientationTable.setValueName(index, textOrientationNames[index]);
    // The same four numbers as the defaults of r_viewCloseDist, r_viewCloseZ, r_viewFarDist and
    // r_viewFarZ in the table above, given here as plain values because the variables are not
    // bound yet. Change both places together.
    computeCameraOffsets(400.0f, 0.7f, 700.0f, 1.4f);
    // Both offsets use the same diagonal: 0.70710677 is one over the square root of two, so the
    // first two arguments form a vector of length 1. Only the third argument tells the views
    // apart, 1 here and 100 for the overhead one.
    defaultOffset = viewOffset(-0.70710677f, 0.70710677f, 1.0f, 1000.0f);
    overheadOffset = viewOffset(-0.70710677f, 0.70710677f, 100.0f, 1000.0f);
    // Other code can reach the renderer through these pointers from now on, well before initGL has
    // opened a window; isDrawable tells the two stages apart.
    g_rendererServices = this;
    g_graphicsServices = this;
}

// The resource system loses its context lender first, so that it no longer calls back into an
// object that is going away. The global pointers are cleared only if they still name this object;
// a second system that has taken them over keeps them.
GraphicsSystem::~GraphicsSystem()
{
    if (g_resourceSystem)
        g_resourceSystem->setContextLender(nullptr);
    for (ResourceHandle& handle : builtInShaders)
        handle.release();
    for (ResourceHandle& handle : fontHandles)
        handle.release();
    if (g_rendererServices == this)
        g_rendererServices = nullptr;
    if (g_graphicsServices == this)
        g_graphicsServices = nullptr;
    if (g_graphicsSystem == this)
        g_graphicsSystem = nullptr;
}

// The argument must be a real variable: RenderVar::Count equals the number of rows and would read
// past the last one.
const char* GraphicsSystem::varName(RenderVar which)
{
    return renderVarRows[static_cast<size_t>(which)].name;
}

// callerOwnsContext compares this number with glLockOwner, where -1 stands for no holder. The mask
// in the fallback drops the sign bit, so a hash can never come out as -1.
int32_t GraphicsSystem::callingThreadId()
{
    if (g_platform)
        return static_cast<int32_t>(g_platform->currentThreadId());
    // Without a platform (tools, tests) any stable per-thread number will do; -1 stays free.
    return static_cast<int32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()) & 0x7FFFFFFF);
}

// Reports a change once: the new text is stored as seen, so the next call answers false until the
// text differs again. Texts are compared, not values, so going from "1" to "1.0" counts as a
// change. A variable that is not ready yet leaves the seen text alone, and its first value is
// still reported later.
bool GraphicsSystem::takeChange(RenderVar which)
{
    const UserVarRef& ref = var(which);
    if (!ref.isReady(false))
        return false;
    std::string& seen = seenText[static_cast<size_t>(which)];
    std::string now = ref.getString();
    if (now == seen)
        return false;
    seen = std::move(now);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Registration

void GraphicsSystem::registerCommands()
{
    // The locks are made once. A repeated call keeps the existing ones, which another thread may
    // be holding.
    if (!glContextLock)
        glContextLock = CriticalSection::create();
    if (!deletionQueueLock)
        deletionQueueLock = CriticalSection::create();
    registerResourceKinds();
    registerCommandTable();
    registerVariables();
    registerOptionLists();
    if (g_virtualKeySystem)
        screenshotAction = g_virtualKeySystem->findAction("VirtualTakeScreenshot", true);
    // From here on the resource system can borrow the context from this object; the destructor
    // takes the permission back.
    if (g_resourceSystem)
        g_resourceSystem->setContextLender(this);
}

// The three texture kinds share one registration and differ only in loader and fallback extension:
// rtx and ctx name tga as theirs, while tga has none. Fonts bring their own substitute, since a
// missing texture cannot stand in for a font.
void GraphicsSystem::registerResourceKinds()
{
    if (!g_resourceSystem)
        return;
    // The manager hands each loader its own read buffer; the texture loaders change it in place.
    using TextureLoader = std::unique_ptr<Resource> (*)(const std::string&, char*, int32_t, int32_t);
    auto missing = [this](const std::string& name) { return createMissingTexture(name); };
    struct KindRow
    {
        const char* extension;
        const char* fallback;
        TextureLoader load;
    };
    for (const KindRow& row : {KindRow{"tga", "", &loadTgaTexture}, KindRow{"rtx", "tga", &loadRtxTexture},
                               KindRow{"ctx", "tga", &loadCtxTexture}})
    {
        // Copied out of the row because the registered lambda outlives the loop; a captured
        // reference to the row would dangle.
        const TextureLoader load = row.load;
        g_resourceSystem->registerExtension(
            [load](const std::string& name, const char* bytes, int32_t size, int32_t kind) {
                return load(name, const_cast<char*>(bytes), size, kind);
            },
            missing, row.extension, MemoryGraphics, true, row.fallback, true);
    }
    g_resourceSystem->registerExtension(
        [](const std::string& name, const char* bytes, int32_t size, int32_t) {
            return FontResource::loadFont(name, bytes, size);
        },
        &FontResource::createFallbackFont, "fnt", MemoryGraphics, true, "", true);
}

// Ties command names to actions without parameters, so arguments given with a command are ignored.
// The actions capture this object and run much later, when the command is given.
void GraphicsSystem::registerCommandTable()
{
    if (!g_commandSystem)
        return;
    // No command here has a server flag or a peer handler: what a server sends never restarts or
    // rebuilds anything on a client.
    struct CommandRow
    {
        const char* name;
        const char* help;
        std::function<void()> action;
    };
    const CommandRow rows[] = {
        {"generateTextures", "Generates a bunch of general textures", [this] { generateTextures(); }},
        {"generateCompressionSingleColorTables", "Generates some tables the texture compressor uses",
         [] { printSingleColorTables(); }},
        {"vidRestart", "Restarts the graphics system", [this] { restartVideo(); }},
        {"buildRtxs", "Builds all of the rtx files",
         [] {
             buildRtxFiles(DirAssets);
             buildRtxFiles(DirExpansionAssets);
         }},
        {"buildCtxs", "Builds all of the ctx files", [this] { buildCtxCaches(); }},
        {"buildTgas", "Builds all of the tga files", [] { buildTgaFiles(); }},
        {"reloadTextures", "Reloads the texture files",
         [this] {
             // The caches are brought up to date before the reload, so that the reload reads the
             // new ctx files and not the old ones.
             buildCtxCaches();
             if (g_resourceSystem)
                 g_resourceSystem->reloadExtension("ctx", false, -1);
         }},
        {"nextTextEvent", "Goes to the next text event", [this] { scrollTextEventsForward(); }},
        {"resetTextEvent", "Resets the text events", [this] { resetTextEventScroll(); }},
        {"hideTextEvents", "Hides all of text events", [this] { hideTextEvents(); }},
        {"prevTextEvent", "Goes to the prev text event", [this] { scrollTextEventsBack(); }},
        {"setHighestAntiAliasingMode", "Sets the highest anti-aliasing mode available",
         [this] { setHighestAntiAliasingMode(); }},
        {"setHighestResolution", "Sets the highest resolution available", [this] { setHighestResolution(); }},
    };
    for (const CommandRow& row : rows)
    {
        // A copy for the lambda to own: rows is a local array and is gone by the time the command
        // runs.
        std::function<void()> action = row.action;
        g_commandSystem->registerCommand([action](const CommandArguments&) { action(); }, "", row.name, "", row.help);
    }
}

// Fills vars by id, the same index that seenText uses. Until this has run, or without a user
// variable system, the references are unbound, which is why takeChange and frameRateCap ask
// isReady before they read.
void GraphicsSystem::registerVariables()
{
    if (!g_userVarSystem)
        return;
    for (const RenderVarRow& row : renderVarRows)
        vars[static_cast<size_t>(row.id)] = UserVarRef(g_userVarSystem->findOrCreate(row.name, row.defaultText, true));
}

// The listers share one signature, so the table can hold member pointers, and a lambda supplies
// the object. A list is filled each time it is asked for, so display modes that initGL finds later
// still show up in it.
void GraphicsSystem::registerOptionLists()
{
    if (!g_commandSystem)
        return;
    using Lister = void (GraphicsSystem::*)(std::vector<InfoRow>&) const;
    struct ListRow
    {
        const char* name;
        Lister lister;
    };
    const ListRow rows[] = {
        {"getShadowTypes", &GraphicsSystem::listShadowTypes},
        {"getFilteringQualityTypes", &GraphicsSystem::listFilteringQualityTypes},
        {"getTextureQualityTypes", &GraphicsSystem::listTextureQualityTypes},
        {"getAvailableDisplayModes", &GraphicsSystem::listAvailableDisplayModes},
        {"getAvailableScreenFrequencies", &GraphicsSystem::listAvailableScreenFrequencies},
        {"getScreenshotTypes", &GraphicsSystem::listScreenshotTypes},
        {"getGroundDetailTypes", &GraphicsSystem::listGroundDetailTypes},
        {"getAntiAliasingModes", &GraphicsSystem::listAntiAliasingModes},
    };
    for (const ListRow& row : rows)
    {
        const Lister lister = row.lister;
        g_commandSystem->registerListFunction(row.name,
                                              [this, lister](std::vector<InfoRow>& list) { (this->*lister)(list); });
    }
}

// ---------------------------------------------------------------------------------------------
// OpenGL set-up and restart

void GraphicsSystem::initGL(int newShowMode)
{
    // Kept for restartVideo, which opens the new window with the same show mode.
    showMode = newShowMode;
    // The caches' check needs nothing the display brings, so it runs while the display and the
    // driver are still being reached (the display modes below wait for them).
    if (var(RenderVar::AutoBuildTextures).getBool())
        checkCtxCachesAhead();
    // Has to come before r_mode is looked at, because that value is an index into displayModes.
    enumerateDisplayModes();
    probeAntiAliasing();

    // r_mode is a one-time choice counted from 1: the value 3 selects displayModes[2]. Its size is
    // copied to r_width and r_height and r_mode goes back to -1, so later starts use the stored
    // size even if the list has changed its order. A value outside the list, such as 0 or the
    // default -1, leads straight to the stored size.
    const int mode = var(RenderVar::Mode).isReady(false) ? var(RenderVar::Mode).getInt() : -1;
    if (mode >= 1 && mode <= static_cast<int>(displayModes.size()))
    {
        width = displayModes[static_cast<size_t>(mode - 1)].width;
        height = displayModes[static_cast<size_t>(mode - 1)].height;
        var(RenderVar::Mode).setString("-1");
        var(RenderVar::Width).setString(formatString("%d", width));
        var(RenderVar::Height).setString(formatString("%d", height));
    }
    else
    {
        width = var(RenderVar::Width).getInt();
        height = var(RenderVar::Height).getInt();
    }
    refreshRate = var(RenderVar::Freq).getInt();
    windowX = var(RenderVar::WindowPosX).getInt();
    windowY = var(RenderVar::WindowPosY).getInt();

    openWindow(); // the context is current and the lock held once from here
    if (!hasCompressedTextureUpload())
        logPrint(LogWarning, "Compressed textures not supported\n");
    // OpenGL has multisampling switched on by default, so it is turned off explicitly when the
    // driver supports it but this window does not use it. Without support neither call is made, as
    // the enumerant would be an error.
    if (multisampleInUse)
        g_gl.Enable(GL_MULTISAMPLE);
    else if (multisampleSupported)
        g_gl.Disable(GL_MULTISAMPLE);
    textureEnvCombine = glExtensions.find("ARB_texture_env_combine") != std::string::npos;

    g_gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Clearing and swapping twice blanks both buffers of a double-buffered window, so that no
    // leftover memory flashes up before the first real frame.
    for (int pass = 0; pass < 2; ++pass)
    {
        g_gl.DrawBuffer(GL_BACK);
        g_gl.Clear(GL_COLOR_BUFFER_BIT);
        swapBuffers();
    }
    g_gl.Flush();
    applySwapInterval();

    g_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    g_gl.ClearDepth(1.0);
    g_gl.CullFace(GL_BACK);
    g_gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    g_gl.Enable(GL_TEXTURE_2D);
    // Texture parameters belong to the texture object bound at the moment, so these two calls do
    // not carry over to textures created later.
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // From here through the mirror, forced, so that mirror and GL agree.
    GLStateCache& state = *glState;
    // After restartVideo the context is new, but glState is still the same object with the old
    // window's values in it. Without forcing, a setter could take a state for already set and
    // leave the new context at its default.
    state.setTexEnvModulate(true, textureEnvCombine, true);
    state.setShadeModel(GL_SMOOTH);
    state.setDepthFunc(GL_LEQUAL, true);
    state.setPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    state.setDepthWrite(true, true);
    state.setDepthTest(true, true);
    state.setColorWrite(true, true);
    state.setAlphaTest(false, 0, 0.0f, true);
    state.setCulling(false, 0, true);
    state.setBlend(false, 0, 0, true);
    state.setWrap(GL_REPEAT, GL_REPEAT, true);
    state.setFilters(GL_NEAREST, GL_NEAREST);
    state.setStencilFunc(false, GL_ALWAYS, 0, true);
    state.setStencilOp(GL_KEEP, GL_KEEP, GL_KEEP, true);
    state.setStencilWriteMask(~0u);
    state.setClearStencil(0);
    state.setVertexArray(false, true);
    state.setTexCoordArray(false, true);
    state.setColorArray(false, true);
    state.setLighting(false);

    // The ramp is saved before setGamma alters it, so that restoreGammaRamp has the unaltered one
    // to put back.
    saveGammaRamp();
    setGamma(var(RenderVar::Gamma).getFloat());
    releaseGLContext(); // the hold the window's creation took

    // Finishes what the early check at the top began. It comes before the fonts and shaders are
    // requested, so that the caches are there when textures are first asked for.
    if (var(RenderVar::AutoBuildTextures).getBool())
        buildMissingTextureCaches();
    requestFonts();
    assignBuiltInShaders();

    if (g_lightingSystem)
        g_lightingSystem->setMaxLights(var(RenderVar::MaxLights).getInt());
    clampShadowMode();
    // Half the diagonal of a square tile plus a tenth: a tile size of 2 gives 1.1 times the square
    // root of 2, about 1.56. A circle of that radius around the tile's centre covers all four
    // corners with some margin. Without game settings the radius is 0.
    const float tileSize = g_gameSettings ? g_gameSettings->tileSize : 0.0f;
    tileCullRadius = 1.1f * Vector3{tileSize / 2.0f, tileSize / 2.0f, 0.0f}.length();

    loadCursors();
    // Set only after the built-ins are assigned and the cursors loaded, since isDrawable may
    // answer true from here on. Clearing r_firstTime next ends the first run, after which
    // isFirstRunDefaultMode answers false.
    initialised = true;
    var(RenderVar::FirstTime).setString("0");
    logPrint(LogNormal, "Graphics system initialized\n");
}

// Both tests are needed: a window can be open while the set-up is still unfinished, and a system
// that is set up can be without a window.
bool GraphicsSystem::isDrawable() const
{
    return initialised && getWindowHandle() != nullptr;
}

// Handle and kept font share an index. getCommonTexture counts on this order: index 0 is the small
// default font and index 1 the default font.
void GraphicsSystem::requestFonts()
{
    if (!g_resourceSystem || !g_gameSettings)
        return;
    for (size_t i = 0; i < fontHandles.size(); ++i)
        g_resourceSystem->request(g_gameSettings->getFontName(keptFonts[i].fontType), fontHandles[i], 0);
}

// A setting key wins over the literal name. Without game settings a keyed name is empty, and the
// shader is still assigned under it, so that every slot but the loading screen's has been
// requested.
void GraphicsSystem::assignBuiltInShaders()
{
    for (const BuiltInShaderRow& row : builtInShaderRows)
    {
        std::string name = row.literal ? row.literal : std::string();
        if (row.settingKey)
            name = g_gameSettings ? g_gameSettings->getSettingText(row.settingKey) : std::string();
        // The loading screen is optional; every other built-in is assigned, missing or not.
        if (row.id == BuiltInShader::LoadingScreen && name.empty())
            continue;
        assignShader(name, builtInShaders[static_cast<size_t>(row.id)], row.kind);
    }
}

// The model editor switches shadows off only for as long as it is open; shadowMode itself is
// untouched and counts again once the editor closes.
int32_t GraphicsSystem::getShadowMode() const
{
    return g_modelEditorServices && g_modelEditorServices->isOpen() ? 0 : shadowMode;
}

// Maps any r_shadows value onto 0..4: -2 gives 0, 3 stays 3, and both 4 and 9 give 4.
void GraphicsSystem::clampShadowMode()
{
    const int value = var(RenderVar::Shadows).getInt();
    shadowMode = value < 1 ? 0 : (value > 3 ? 4 : value);
}

// Makes settings take effect that only initGL reads, such as the r_width and r_height written by
// setHighestResolution.
void GraphicsSystem::restartVideo()
{
    busyFrames = 0;
    cursorIndex = CursorWait;
    setCursor(CursorWait);

    // One hold spans the reload, the closing of the old window and the new set-up, so that no
    // other thread gets at the context while it is being replaced. The holds taken inside initGL
    // nest in this one.
    acquireGLContext();
    if (g_resourceSystem)
        for (const char* extension : {"tga", "rtx", "ctx"})
            g_resourceSystem->reloadExtension(extension, false, -1);
    initialised = false;
    // The ramp must be put back before initGL runs, because initGL saves the current ramp again
    // and would otherwise keep the altered one as the original.
    restoreGammaRamp();
    closeWindow();
    initGL(showMode);
    // Texture names from the old context mean nothing in the new one, so the slots go back to -1.
    renderTextureNames.fill(-1);
    releaseGLContext();

    if (g_inputSystem)
        g_inputSystem->restart();
    // The map services upload their own textures, and the new context does not hold those until
    // they are sent again.
    if (g_worldMapServices)
        g_worldMapServices->reuploadTextures();
    if (g_miniMapServices)
        g_miniMapServices->reuploadTexture();
    if (g_shaderSystem)
    {
        g_shaderSystem->reloadDefinitions();
        g_shaderSystem->reloadShaderResources();
    }
}

// Does nothing in windowed mode, where there is no screen to give up. The activity flags are set
// before handleFocusChange and the input system are called, so both find the window marked
// inactive if they ask.
void GraphicsSystem::giveUpScreen()
{
    if (!fullscreen)
        return;
    // As when the focus goes elsewhere: the game counts as in the background, the pointer is let
    // go and the window steps aside (a full-screen window minimises) until it gets the focus back.
    if (g_systemInfo)
    {
        g_systemInfo->setWindowActive(false);
        g_systemInfo->setWindowMinimised(true);
    }
    confineCursor(false);
    handleFocusChange(false);
    if (g_inputSystem)
        g_inputSystem->onFocusChange();
}

// ---------------------------------------------------------------------------------------------
// The GL context lock

void GraphicsSystem::acquireGLContext()
{
    // One thread may acquire several times, as when restartVideo holds the context across initGL,
    // so the lock has to let its holder in again. It is taken before the depth is read; otherwise
    // two threads could both find 0 and both try to make the context current.
    if (glContextLock)
        glContextLock->lock();
    // Only the outermost acquire makes the context current; nested ones just raise the count.
    if (glLockDepth.load() == 0)
        makeContextCurrent();
    glLockOwner = callingThreadId();
    ++glLockDepth;
}

// Each call undoes one acquireGLContext of the same thread. At the last level the context is let
// go before the lock opens, because OpenGL allows a context to be current in one thread only and
// the next holder claims it at once. A release with nothing held returns early, so the lock is not
// unlocked once too often.
void GraphicsSystem::releaseGLContext()
{
    if (glLockDepth.load() <= 0)
        return;
    if (--glLockDepth == 0)
    {
        glLockOwner = -1;
        releaseContext();
    }
    if (glContextLock)
        glContextLock->unlock();
}

// Reads depth and owner without taking the lock, so a thread can ask without waiting for the
// current holder.
bool GraphicsSystem::callerOwnsContext()
{
    return glLockDepth.load() > 0 && glLockOwner.load() == callingThreadId();
}

// Gives up the holding thread's whole hold, however deeply nested, so that another thread can use
// the context. With a depth of 2 it releases twice and returns 2; with nothing held it returns 0.
int GraphicsSystem::lendContext()
{
    const int levels = glLockDepth.load();
    for (int i = 0; i < levels; ++i)
        releaseGLContext();
    return levels;
}

// Takes the number that lendContext returned and restores the same nesting, so that the releases
// still to come in the outer calls match up. It waits while another thread has the context.
void GraphicsSystem::reclaimContext(int levels)
{
    for (int i = 0; i < levels; ++i)
        acquireGLContext();
}

// ---------------------------------------------------------------------------------------------
// Built-ins, window and display modes

ResourceHandle* GraphicsSystem::getCommonTexture(int index)
{
    if (index < 0 || index >= CommonTextureCount)
        return nullptr;
    // The fonts have to be answered before the table is used: in their places it holds
    // BuiltInShader::Count, which is no shader and would index past the real ones.
    if (index == CommonSmallDefaultFont)
        return &fontHandles[0];
    if (index == CommonDefaultFont)
        return &fontHandles[1];
    return &builtInShaders[static_cast<size_t>(commonTextureShaders[index])];
}

const ResourceHandle& GraphicsSystem::getBuiltInShader(BuiltInShader shader) const
{
    return builtInShaders[static_cast<size_t>(shader)];
}

// In full screen the size is that of the chosen display mode. In a window it follows the last
// remembered viewport, rounded to whole pixels.
int GraphicsSystem::getScreenWidth() const
{
    return fullscreen ? width : viewportPixelWidth;
}

int GraphicsSystem::getScreenHeight() const
{
    return fullscreen ? height : viewportPixelHeight;
}

// A full-screen window starts at the corner of the screen, so its stored windowed position is
// replaced by 0, 0.
RendererServices::ScreenPlacement GraphicsSystem::getScreenPlacement() const
{
    return {getScreenWidth(), getScreenHeight(), fullscreen ? 0 : windowX, fullscreen ? 0 : windowY};
}

void GraphicsSystem::showCursor()
{
    cursorHidden = false;
}

void GraphicsSystem::hideCursor()
{
    cursorHidden = true;
}

void GraphicsSystem::confineCursor(bool) {}
void GraphicsSystem::beforeSwap() {}

// With remember set, the viewport also becomes the screen size reported in windowed mode. Without
// it only OpenGL's viewport changes, which suits a temporary one.
void GraphicsSystem::setViewport(float x, float y, float viewWidth, float viewHeight, bool remember)
{
    if (remember)
    {
        viewportX = x;
        viewportY = y;
        viewportWidth = viewWidth;
        viewportHeight = viewHeight;
        // Rounded once here: the screen's size is asked every frame.
        viewportPixelWidth = static_cast<int32_t>(std::floor(viewWidth + 0.5f));
        viewportPixelHeight = static_cast<int32_t>(std::floor(viewHeight + 0.5f));
    }
    // Before the window exists there is no context to call, but a remembered viewport has already
    // been stored above and counts.
    if (!getWindowHandle())
        return;
    // The window's events arrive outside the frame; the call still goes through the lock.
    acquireGLContext();
    // Adding 0.5 before floor rounds to the nearest pixel, so 799.6 becomes 800, where a plain
    // cast would cut it to 799.
    g_gl.Viewport(static_cast<GLint>(std::floor(x + 0.5f)), static_cast<GLint>(std::floor(y + 0.5f)),
                  static_cast<GLsizei>(std::floor(viewWidth + 0.5f)), static_cast<GLsizei>(std::floor(viewHeight + 0.5f)));
    releaseGLContext();
}

// Two positions are kept: the client area's in windowX and windowY for getScreenPlacement, and the
// outer frame's in the variables, from which initGL places the next window. Full screen changes
// neither, so the windowed position survives it.
void GraphicsSystem::onWindowMoved(int clientX, int clientY, int windowLeft, int windowTop)
{
    if (fullscreen)
        return;
    windowX = clientX;
    windowY = clientY;
    // A minimised window reports this position; the last real one is kept.
    constexpr int minimisedPosition = -32000;
    if (windowLeft == minimisedPosition || windowTop == minimisedPosition)
        return;
    var(RenderVar::WindowPosX).setString(formatString("%d", windowLeft));
    var(RenderVar::WindowPosY).setString(formatString("%d", windowTop));
}

// Measures closeness as the straight-line distance between sizes. For a request of 1000 by 700,
// the mode 1024 by 768 is about 72 away and 800 by 600 about 224, so the first wins; a tie keeps
// the earlier mode. All three arguments are both input and output, and they stay unchanged when
// the call returns false.
bool GraphicsSystem::findClosestDisplayMode(int& requestedWidth, int& requestedHeight, int& frequency) const
{
    const DisplayMode* best = nullptr;
    float bestDistance = 0.0f;
    for (const DisplayMode& mode : displayModes)
    {
        if (mode.bits < 24)
            continue;
        const float dx = static_cast<float>(mode.width - requestedWidth);
        const float dy = static_cast<float>(mode.height - requestedHeight);
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (!best || distance < bestDistance)
        {
            best = &mode;
            bestDistance = distance;
        }
    }
    if (!best)
        return false;
    const int chosenWidth = best->width;
    const int chosenHeight = best->height;
    // A frequency of 0 or less states no wish and is left as it is. Otherwise it is moved to the
    // nearest rate listed for the chosen size: a wish for 70 with 60 and 75 on offer becomes 75.
    if (frequency > 0)
    {
        const DisplayMode* nearest = nullptr;
        for (const DisplayMode& mode : displayModes)
        {
            if (mode.width != chosenWidth || mode.height != chosenHeight)
                continue;
            if (!nearest || std::abs(frequency - mode.frequency) < std::abs(frequency - nearest->frequency))
                nearest = &mode;
        }
        if (nearest)
            frequency = nearest->frequency;
    }
    requestedWidth = chosenWidth;
    requestedHeight = chosenHeight;
    return true;
}

// Finds the narrowest mode of at least 1024 pixels whose ratio lies within 0.05 of the wanted one.
// For 16 by 9, about 1.778, the mode 1366 by 768 passes at 1.779, while 1280 by 800 at 1.6 does
// not. The tolerance is there because real sizes seldom hit a ratio exactly. The results are
// written only on success.
bool GraphicsSystem::findDisplayModeForAspect(int aspectWidth, int aspectHeight, int& foundWidth,
                                              int& foundHeight) const
{
    if (aspectWidth < 1 || aspectHeight < 1)
        return false;
    const float aspect = static_cast<float>(aspectWidth) / static_cast<float>(aspectHeight);
    const DisplayMode* best = nullptr;
    for (const DisplayMode& mode : displayModes)
    {
        if (mode.bits < 24 || mode.width < 1024 || mode.height <= 0)
            continue;
        const float modeAspect = static_cast<float>(mode.width) / static_cast<float>(mode.height);
        if (std::fabs(modeAspect - aspect) > 0.05f)
            continue;
        if (!best || mode.width < best->width)
            best = &mode;
    }
    if (!best)
        return false;
    foundWidth = best->width;
    foundHeight = best->height;
    return true;
}

// Every condition has to hold, so a user who has changed any of these values is not taken for a
// first run. It must be asked before initGL finishes, which clears r_firstTime.
bool GraphicsSystem::isFirstRunDefaultMode() const
{
    return var(RenderVar::FirstTime).getBool() && var(RenderVar::Fullscreen).getBool() &&
           var(RenderVar::Width).getInt() == 1024 && var(RenderVar::Height).getInt() == 768 &&
           var(RenderVar::Freq).getInt() == 0;
}

// Width decides and height only breaks ties: 2560 by 1080 beats 1920 by 1200, which beats 1920 by
// 1080. Only the variables are written; the window keeps its size until initGL runs again.
void GraphicsSystem::setHighestResolution()
{
    const DisplayMode* best = nullptr;
    for (const DisplayMode& mode : displayModes)
        if (!best || mode.width > best->width || (mode.width == best->width && mode.height > best->height))
            best = &mode;
    if (!best)
        return;
    var(RenderVar::Width).setString(formatString("%d", best->width));
    var(RenderVar::Height).setString(formatString("%d", best->height));
}

// With no modes found the result is 0 samples, which is also the variable's default.
void GraphicsSystem::setHighestAntiAliasingMode()
{
    int32_t samples = 0;
    for (const AntiAliasingMode& mode : antiAliasingModes)
        samples = std::max(samples, mode.samples);
    var(RenderVar::AntiAliasingSamples).setString(formatString("%d", samples));
}

// ---------------------------------------------------------------------------------------------
// Per frame

void GraphicsSystem::applySettingChanges()
{
    // Belongs at the start of a frame, once per frame: the counters are zeroed here and add up
    // until the next call, so a second call would lose part of the count.
    ++frameNumber;
    surfacesThisFrame = 0;
    batchesThisFrame = 0;
    // The statistics line reports one frame's triangles.
    batch.trianglesDrawn = 0;
    batch.trianglePassesDrawn = 0;
    glState->setMeasuringOverdraw(var(RenderVar::MeasureOverdraw).getBool());
    if (takeChange(RenderVar::MonitorSync))
        applySwapInterval();
    if (takeChange(RenderVar::MaxLights) && g_lightingSystem)
        g_lightingSystem->setMaxLights(var(RenderVar::MaxLights).getInt());
    if (takeChange(RenderVar::Shadows))
        clampShadowMode();
    if (takeChange(RenderVar::Zoom))
        zoom = var(RenderVar::Zoom).getFloat();
    // Both flags are taken, so that a change of each is acted on once.
    const bool anisotropicChanged = takeChange(RenderVar::Anisotropic);
    const bool valueChanged = takeChange(RenderVar::AnisotropicValue);
    if (anisotropicChanged || valueChanged)
        applyAnisotropy();
    // Existing ground was built for the old detail level, so the world's levels and the level
    // editor's ground are both built anew. This also happens on the first frame, when the setting
    // counts as unseen.
    if (takeChange(RenderVar::GroundDetail))
    {
        if (g_worldServices)
            g_worldServices->rebuildLevelGrounds();
        if (g_levelEditorServices)
            g_levelEditorServices->rebuildGround();
    }
    if (takeChange(RenderVar::Gamma))
        setGamma(var(RenderVar::Gamma).getFloat());
    updateTextEvents();
}

// Returns frames per second, with 0 for no cap. A positive maxFps beats everything else; next, a
// display that already paces the frames needs no cap. Menus get their own rate, so that they do
// not keep the machine busy for nothing. A running game gets the default rate when vsync is wanted
// but does not pace the frames.
int GraphicsSystem::frameRateCap(bool gameRunning)
{
    const UserVarRef& cap = var(RenderVar::MaxFps);
    const int framesPerSecond = cap.isReady(false) ? cap.getInt() : 0;
    if (framesPerSecond > 0)
        return framesPerSecond;
    if (framePacedByDisplay)
        return 0;
    if (!gameRunning)
        return menuFrameRate;
    // Without vsync by the user's choice a game runs as fast as it can, as maxFps 0 says.
    const UserVarRef& sync = var(RenderVar::MonitorSync);
    return sync.isReady(false) && sync.getInt() != 0 ? defaultFrameRate : 0;
}

// Returns the milliseconds to sleep, which the caller must really sleep, because the next call
// subtracts them from the frame's length. At a cap of 50 a frame's share is 20 ms: if the last
// frame took 20 ms with 12 of them asleep, the work was 8 ms and the answer is 12 again. Without
// the subtraction the sleep would be taken for work and the cap would waver.
unsigned GraphicsSystem::frameRateCapSleep(unsigned frameElapsedMs, bool gameRunning)
{
    const int framesPerSecond = frameRateCap(gameRunning);
    if (framesPerSecond <= 0)
        return 0;
    // The last frame's length already includes the sleep asked for then.
    const float share = 1000.0f / static_cast<float>(framesPerSecond);
    const float worked = static_cast<float>(frameElapsedMs) - static_cast<float>(lastCapSleep);
    if (share < worked)
    {
        // The frame overran its share, so no sleep is asked for, and the next frame must not have
        // one subtracted.
        lastCapSleep = 0;
        return 0;
    }
    lastCapSleep = static_cast<unsigned>(share - worked);
    return lastCapSleep;
}

// ---------------------------------------------------------------------------------------------
// Generated textures and helpers

void GraphicsSystem::generateTextures()
{
    // Writes each texture to the user directory as three bytes per pixel, 12288 bytes of pixels
    // for a size of 64. The three channels are equal, so their order in the file does not matter.
    for (const GeneratedTexture& texture : generatedTextures)
    {
        std::vector<uint8_t> pixels;
        pixels.reserve(static_cast<size_t>(texture.size * texture.size * 3));
        for (int row = 0; row < texture.size; ++row)
            for (int column = 0; column < texture.size; ++column)
            {
                // Rounds to the nearest step: a grey of 0.5 gives 127.5, plus 0.5 is 128.
                const uint8_t value = static_cast<uint8_t>(std::floor(255.0f * texture.grey(row, column) + 0.5f));
                pixels.insert(pixels.end(), {value, value, value});
            }
        writeTga(texture.size, 3, pixels.data(), texture.size, texture.name, DirUser);
    }
}

// The smallest power of two that is not below n: 5 gives 8, 8 stays 8, and 0 or a negative number
// gives 1.
int32_t GraphicsSystem::nextPowerOfTwo(int32_t n)
{
    int32_t power = 1;
    // Past 2^30 the next power does not fit; the largest one stands for it.
    while (power < n && power < (1 << 30))
        power <<= 1;
    return power;
}

