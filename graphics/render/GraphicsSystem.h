// The renderer: one object for the life of the program (g_graphicsSystem), made with the other
// systems at start-up. It owns the renderer's user variables and commands, the OpenGL set-up run
// once the window exists, the video restart, the GL context lock that the resource loader thread
// shares, the built-in shaders and fonts, the frame and its fixed order of passes, the view
// matrices and culling, and the GL texture names. An abstract base: the platform layer's
// WinGraphicsSystem supplies the window, the context, display modes, cursors and gamma through
// the pure operations below.
//
// Threads: everything is main-thread only except the GL context lock (acquireGLContext /
// releaseGLContext, any thread), the texture-name operations made under it (allocate, delete,
// upload) and queueTextureDeletion (any thread). Only the thread holding the lock makes GL calls.
#pragma once

#include "core/CriticalSection.h"
#include "core/Matrix3.h"
#include "core/Matrix4.h"
#include "core/Quaternion.h"
#include "core/Resource.h"
#include "core/ResourceContextLender.h"
#include "core/ResourceHandle.h"
#include "core/TimeSpan.h"
#include "core/StringUtil.h"
#include "core/UserVarRef.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "core/WorldPosition.h"
#include "core/WorldPosition3D.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/render/GLApi.h"
#include "graphics/render/GLStateCache.h"
#include "graphics/render/GraphicsServices.h"
#include "graphics/render/Plane.h"
#include "graphics/render/RenderBatch.h"
#include "graphics/render/RenderSurface.h"
#include "graphics/render/RendererServices.h"
#include "graphics/render/ShaderTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class FontResource;
class ShaderStage;
class TextureResource;
struct FontGlyph;
struct InfoRow;

// Cursors of setCursor.
constexpr int CursorWait = 7;

class BitStream;

// The kinds of text event the renderer treats in its own way; callers use other numbers freely.
namespace TextEventKind
{
enum Value : int32_t
{
    None = 0,
    Log = 4,    // the message log: kept, scrolled and saved with the character
    Pause = 6,  // the pause notice, moved aside over a full-screen menu
    Center = 8, // a centre text, on a dark box
};
}

// A text on the screen for a while: drawn fully until endTime, fading out over the second after.
struct TextEvent
{
    std::string text;
    WideString wideText; // widened, translated, escaped newlines turned into newlines
    float x = 0.0f;      // the top-left corner on the virtual screen (already moved for centring)
    float y = 0.0f;
    TimeSpan endTime;
    TimeSpan expiryTime; // endTime + 1 second
    int32_t kind = TextEventKind::None;
    bool stacked = false; // events of a kind stack upward when drawn
    bool centred = false;
    bool active = false;  // cleared when a log entry expires or is hidden
};

// Where a text sits inside its box (a widget's textAlignment): at the box's top-left corner
// (plus the text offset), centred, centred vertically at the left or right edge, or centred
// horizontally only.
enum TextOrientation : int32_t
{
    TextBottomLeft,
    TextCenter,
    TextCenterLeft,
    TextCenterRight,
    TextCenterX,
    TextOrientationCount
};
// The value names of TextOrientation, as menu files spell them.
inline constexpr const char* textOrientationNames[TextOrientationCount] = {"BottomLeft", "Center", "CenterLeft",
                                                                             "CenterRight", "CenterX"};

// The built-in textures and fonts that getCommonTexture gives out.
enum CommonTexture : int
{
    CommonWhite,
    CommonUIBlack,
    CommonSmallDefaultFont,
    CommonDefaultFont,
    CommonCircle,
    CommonShadow,
    CommonX,
    CommonPlus,
    CommonMinus,
    CommonMissingTile,
    CommonEmptyTile,
    CommonGradiantWhite,
    CommonQuestAvailable,
    CommonQuestCompleted,
    CommonBetterItem,
    CommonItemOverlayCommon,
    CommonItemOverlayRare,
    CommonItemOverlayUnique,
    CommonItemOverlayArtifact,
    CommonItemOverlayLegendary,
    CommonDontMeetRequirements,
    CommonBagOpen,
    CommonOutlineHorizontalSplitter,
    CommonTextureCount
};

// Every built-in shader the renderer assigns at set-up: the shaders of CommonTexture (the fonts
// excepted) and the ones their owners read directly.
enum class BuiltInShader : int
{
    White,
    UIBlack,
    Circle,
    Shadow,
    X,
    Plus,
    Minus,
    MissingTile,
    EmptyTile,
    GradiantWhite,
    QuestAvailable,
    QuestCompleted,
    BetterItem,
    ItemOverlayCommon,
    ItemOverlayRare,
    ItemOverlayUnique,
    ItemOverlayArtifact,
    ItemOverlayLegendary,
    DontMeetRequirements,
    BagOpen,
    OutlineHorizontalSplitter,
    ProjectedShadow,
    ProjectedShadowTransparent,
    OutlineCyan,
    OutlineGreen,
    OutlineWhite,
    OutlineOrange,
    OutlineBlue,
    OutlineRed,
    PlanetOutlineCyan,
    PlanetOutlineGreen,
    PlanetOutlineWhite,
    PlanetOutlineOrange,
    PlanetOutlineBlue,
    PlanetOutlineRed,
    StarbaseOutlineOrange,
    StarbaseOutlineRed,
    EffectGlowSet,
    EffectGlowUnique,
    EffectGlowArtifact,
    EffectGlowLegendary,
    LoadingScreen,
    Count
};

// The renderer's user variables, in registration order (registerCommands reads its table).
enum class RenderVar : int
{
    Fullscreen, BorderlessWindow, Width, Height, Freq, Mode, Fps, Bps, MaxFps, SmoothFps,
    ShowCollisionGrid, ShowSightCollisionGrid, ShowSightGrid, Flares, Emissive, Specular, Layers,
    Background, MonitorSync, Shadows, ShowSkel, ShowTags, ShowNormals, ShowTris, DrawModel,
    DrawPlayer, DrawTiles, Zoom, ZoomMin, ZoomMax, BlendedTiles, AutoBuildTextures,
    CompressedTextures, CompressionQualityLevel, FilteringQuality, TextureQuality, MaxLights,
    TextureUsage, TrisRendered, CullModels, CullTiles, Anisotropic, AnisotropicValue, GroundDetail,
    ScreenshotType, FullUseSlots, AntiAliasingSamples, BetterLighting, OverheadView, FollowView,
    PerspectiveView, Bloom, BloomDarkenPasses, BloomBlur, BloomBlurDistance, BloomIntensity,
    BloomTextureSize, DetailModels, DetailModelMovement, TopWindow, HigherResFonts, Gamma,
    ModelDetail, EffectsDetail, Fov, ViewCloseDist, ViewCloseZ, ViewFarDist, ViewFarZ,
    MaxTextEventsSaved, TextEventsTime, MeasureOverdraw, WindowPosX, WindowPosY, FirstTime,
    PostponeTextureUpload, DesktopFullscreen,
    Count
};

struct DisplayMode
{
    int32_t bits = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t frequency = 0;
};

struct AntiAliasingMode
{
    int32_t pixelFormat = 0; // the platform's handle of the multisampled format
    int32_t samples = 0;
};

// The fonts the renderer keeps loaded, in the order of its font handles: their FontType in the
// settings' font list and their nominal size. The first two are CommonTexture 2 and 3.
struct KeptFont
{
    int32_t fontType;
    int32_t size;
};
inline constexpr KeptFont keptFonts[7] = {
    {FontType::SmallDefault, 12},      {FontType::Default, 16},           {FontType::LargeDefault, 20},
    {FontType::VeryLargeDefault, 24},  {FontType::VeryLargeDefault2, 32}, {FontType::VeryLargeDefault3, 40},
    {FontType::VeryLargeDefault4, 48},
};

// One model instance to draw: what addModel and addModelSurface store in its surfaces. The
// handles are the caller's and must outlive the frame.
struct ModelDrawRequest
{
    RenderedEntity* entity = nullptr;
    const ResourceHandle* model = nullptr;
    const RenderSkin* skin = nullptr;    // null: the model's default skin
    int32_t animationIndex = 0;
    float animationFrame = 0.0f;
    WorldPosition3D position;
    Matrix3 rotation;
    float scale = 1.0f;
    bool fullBright = false;
    float alpha = 1.0f;
    bool projectedShadow = false;
    WorldPosition3D shadowSource;
    const ResourceHandle* overrideShader = nullptr; // replaces the skin's shader when set
};

// Which mesh surfaces of a model to draw: bit i of bits for surface i below count; surfaces at
// count or beyond are drawn.
struct MeshSurfaceMask
{
    int32_t count = 0;
    const uint32_t* bits = nullptr;
};

// A rectangle of the virtual screen.
struct ScreenRect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};
// Grows the rectangle to hold the point.
void extendRect(const Vector2& point, ScreenRect& rect);

// base + amplitude x sin(2 pi (s / 60 x frequency + phase + offset)), s the seconds of the
// uptime clock.
float evaluateWave(const WaveParams& wave, float offset);

// The pose of one bone of a model instance in the frame's bone pool: its position, rotation and
// the rotation's matrix, in the model's coordinates.
struct PosedBone
{
    Vector3 position;
    Quaternion rotation;
    Matrix3 matrix;
};

// Installs itself as the resource manager's context lender (registerCommands), as the client's
// g_rendererServices and as the answers about loaded models (g_graphicsServices) while it exists.
class GraphicsSystem : public ResourceContextLender, public RendererServices, public GraphicsServices
{
public:
    GraphicsSystem();
    ~GraphicsSystem() override;
    GraphicsSystem(const GraphicsSystem&) = delete;
    GraphicsSystem& operator=(const GraphicsSystem&) = delete;

    // ---- The platform's half: window, context, modes, cursors, gamma ----
    // Switches the display to a full-screen mode (the values may change to the mode taken).
    virtual bool setDisplayMode(int& width, int& height, int& frequency, bool allowFallback) = 0;
    // Makes the window and the context and takes the GL context lock once (initGL gives it back).
    virtual void openWindow() = 0;
    virtual void closeWindow() = 0;
    // Null while there is no window (and so no context).
    virtual void* getWindowHandle() const = 0;
    // Binds the context to the calling thread / unbinds it; 0 on success, else an error code.
    virtual int makeContextCurrent() = 0;
    virtual int releaseContext() = 0;
    // Tears the window and every texture down and builds them again.
    virtual void restartVideo();
    // The window gained or lost the input focus.
    virtual void handleFocusChange(bool gained) = 0;
    // In full screen the display size, in a window the remembered viewport's size.
    int getScreenWidth() const final;
    int getScreenHeight() const final;
    bool isFullScreen() const final { return fullscreen; }
    // The client area's corner as the window's last move reported it.
    int getClientLeft() const final { return windowX; }
    int getClientTop() const final { return windowY; }
    float getFrameTime() const override { return batch.frameTime; }
    ScreenPlacement getScreenPlacement() const final;
    virtual void setCursor(int cursor) = 0;
    virtual bool hasCursor(int cursor) = 0;
    virtual ResourceHandle getCursorTexture(int cursor) = 0;
    virtual void showCursor();
    virtual void hideCursor();
    virtual void swapBuffers() = 0;
    virtual void confineCursor(bool on);
    virtual int getWindowLeft() = 0;
    virtual int getWindowTop() = 0;
    // Called by the frame just before the swap.
    virtual void beforeSwap();
    // Applies monitorSync as the swap interval and sets framePacedByDisplay: true only when an
    // interval other than 0 was taken by the driver.
    virtual void applySwapInterval() = 0;
    virtual void enumerateDisplayModes() = 0;
    virtual void probeAntiAliasing() = 0;
    virtual void saveGammaRamp() = 0;
    virtual void setGamma(float gamma) = 0;
    virtual void restoreGammaRamp() = 0;
    virtual void loadCursors() = 0;
    virtual void freeCursors() = 0;

    // ---- Start-up ----
    // The locks, the resource kinds, the commands, the user variables and the option lists;
    // installs the renderer as the resource manager's context lender.
    virtual void registerCommands();
    // Opens the window and sets OpenGL up (again after a restart).
    virtual void initGL(int showMode);
    bool isInitialised() const { return initialised; }
    // The frame can be drawn: set up, with a window.
    bool isDrawable() const override;

    // ---- The GL context lock (any thread) ----
    void acquireGLContext();
    void releaseGLContext();
    int lockDepth() const { return glLockDepth.load(); }
    int32_t lockOwner() const { return glLockOwner.load(); }
    // ResourceContextLender: a waiting thread lends every level it holds.
    bool callerOwnsContext() override;
    int lendContext() override;
    void reclaimContext(int levels) override;

    // ---- Built-in shaders and fonts ----
    // The handle of a CommonTexture (0 to 22); an index outside gives null.
    ResourceHandle* getCommonTexture(int index);
    const ResourceHandle& getBuiltInShader(BuiltInShader shader) const;

    // ---- Window, viewport and display modes ----
    void setViewport(float x, float y, float width, float height, bool remember);
    void onWindowMoved(int clientX, int clientY, int windowLeft, int windowTop);
    bool findClosestDisplayMode(int& width, int& height, int& frequency) const;
    bool findDisplayModeForAspect(int aspectWidth, int aspectHeight, int& width, int& height) const;
    bool isFirstRunDefaultMode() const;
    void setHighestResolution();
    void setHighestAntiAliasingMode();
    const std::vector<DisplayMode>& getDisplayModes() const { return displayModes; }
    const std::vector<AntiAliasingMode>& getAntiAliasingModes() const { return antiAliasingModes; }

    // ---- Per frame ----
    // The settings that take effect at a frame's start (called by the frame under the lock).
    void applySettingChanges();
    // One frame.
    void drawFrame(float frameSeconds) override;
    void drawFpsOverlay();
    void drawBpsOverlay();
    bool isCollisionGridShown() const;
    bool isSightCollisionGridShown() const;
    // The frame rate the loop is held to (0 for none): maxFps when set; else none while the swap
    // interval paces the frames to the display. Without that pace menus alone need few frames
    // (menuFrameRate while no game runs), and a game whose monitorSync the driver refused keeps
    // defaultFrameRate, so that an idle game never spins through frames nobody sees.
    int frameRateCap(bool gameRunning);
    // Milliseconds the frame loop should sleep to hold that rate (0 without a cap).
    unsigned frameRateCapSleep(unsigned frameElapsedMs, bool gameRunning);
    // A menu frame costs a virtual display about 3 ms of processor time: 15 frames keep an idle
    // game at the menu well under a tenth of a core, and the menus still answer the pointer
    // within a fifteenth of a second (the pointer itself is the system's).
    static constexpr int menuFrameRate = 15;
    static constexpr int defaultFrameRate = 60;
    // Whether the swap interval holds the frames to the display's refresh.
    bool isFramePacedByDisplay() const { return framePacedByDisplay; }

    // ---- Generated textures and small helpers ----
    // Writes whiteSwipe.tga, swipeSquare.tga, whiteStar.tga and noise.tga into the user folder.
    void generateTextures();
    // The smallest power of two not below n, 1 for n up to 1.
    static int32_t nextPowerOfTwo(int32_t n);

    // ---- Option lists of the menus (rows of a label and a value appended in order) ----
    void listShadowTypes(std::vector<InfoRow>& list) const;
    void listFilteringQualityTypes(std::vector<InfoRow>& list) const;
    void listTextureQualityTypes(std::vector<InfoRow>& list) const;
    void listAvailableDisplayModes(std::vector<InfoRow>& list) const;
    void listAvailableScreenFrequencies(std::vector<InfoRow>& list) const;
    void listScreenshotTypes(std::vector<InfoRow>& list) const;
    void listGroundDetailTypes(std::vector<InfoRow>& list) const;
    void listAntiAliasingModes(std::vector<InfoRow>& list) const;

    // ---- Camera, projection and zoom ----
    // Places eye and target for the scene (the local player's ship in the view mode's offset,
    // with the shake) and sets the view; clear also clears the colour, depth and stencil buffers.
    virtual void setProjection(float scale, bool clear, bool useFixedOffset);
    // The scene's camera for the frame: its target (the view position with the shake), the eye's
    // offset of the view mode, and the eye (target + offset + shake).
    void placeSceneCamera(bool useFixedOffset, WorldPosition3D& eye, WorldPosition3D& target, Vector3& offset) const;
    // The camera as the client's picking and projection read it: the scene's, as the next frame
    // places it for the view position now.
    CameraFacts getCameraFacts() const override;
    // The camera looking from eye at target: view zone, camera position and rotation, view matrix,
    // projection (orthographic unless the perspective view is on and not forced off) and culling.
    void setModelView(const WorldPosition3D& eye, const WorldPosition3D& target, float scale, bool forceOrthographic);
    // Clamps the limits (zoomMin into 0.1..1, zoomMax into 1..3) and the zoom into them, and writes
    // the three user variables and the zoom.
    void setZoom(float value);
    Matrix3 getCameraAxes() const { return cameraRotation; }
    // (zoom - zoomMin) / (zoomMax - zoomMin): 0 at the closest view, 1 at the farthest; 1 when the
    // range is not positive.
    float getZoomFraction() const;
    // The horizontal direction to the point points away from the one to the view target.
    bool isBehindCamera(const WorldPosition3D& position) const;
    // The 640 x 480 virtual-screen point of a render position through the view and projection of
    // the last setModelView; projectPosition takes a world position.
    Vector2 projectToScreen(const Vector3& renderPosition) const;
    Vector2 projectPosition(const WorldPosition3D& position) const override;
    // The GL state 2-D drawing expects: no depth test or writes, no culling, alpha test or stencil
    // (unless overdraw is measured), colour writes on.
    void resetStateFor2D();

    // ---- View matrices and culling ----
    void buildPerspectiveMatrix(Matrix4& out, float zoomValue) const;
    void setPerspectiveProjection(float zoomValue);
    void setOverheadProjection(float zoomValue);
    void buildViewMatrix();
    // The view matrix of a camera with that rotation (rows forward, left, up) at that eye.
    static Matrix4 viewMatrixFor(const Matrix3& rotation, const Vector3& eye);
    void buildObjectMatrix(const Matrix3& rotation, Matrix4& out, const Vector3& position) const;
    void buildShadowMatrix(const Matrix3& rotation, const Vector3& position, Vector3& lightDirection,
                           const Vector3& light, Matrix4& out) const;
    void buildFrustumPlanes(bool overhead, float zoomValue);
    Vector3 toRenderPosition(const WorldPosition3D& position) const;
    bool isSphereOutside(const Vector3& centre, float radius) const;
    bool isBoxOutside(const Vector3& minimum, const Vector3& maximum) const;
    bool isTileBlockCulled(const Vector3& minimum, const Vector3& maximum) const;

    // ---- Texture names and binding ----
    int32_t allocateTextureName();
    void deleteTextureName(int32_t name);
    void queueTextureDeletion(int32_t name);
    void flushTextureDeletions() override;
    // What a destroyed texture does with its name: queued while uploads are postponed, else
    // deleted at once.
    void releaseTextureName(int32_t name);
    void bindTexture(int32_t name);
    TextureResource* getTextureResource(const ResourceHandle& handle);
    void bindShaderTexture(const ResourceHandle& handle);
    void probeAnisotropy();
    void updateAnisotropy();
    void applyAnisotropy();
    // The missing-file stand-in of the texture kinds: a 16 x 16 white square with a red cross.
    std::unique_ptr<Resource> createMissingTexture(const std::string& name);
    // Creates a GL texture from a mip chain; any thread (it takes the lock).
    int32_t uploadTexture(const uint8_t* pixels, int32_t width, int32_t height, GLenum format, int32_t mipCount,
                          int32_t kind);
    bool hasCompressedTextureUpload() const { return g_gl.CompressedTexImage2DARB != nullptr; }

    // ---- Shader textures ----
    // The first stage's texture of a shader at the clock, null for none.
    TextureResource* getShaderTexture(const ResourceHandle& shader);
    void getTextureSize(const ResourceHandle& shader, float& width, float& height);

    // ---- Texture caches ----
    // Compressed textures are wanted and the driver takes them: textures come from .ctx files.
    bool compressedTexturesInUse() const;
    // Builds the .ctx caches of the asset folder and the expansion's.
    void buildCtxCaches();
    // Finds, before the window opens, the .ctx caches the next buildMissingTextureCaches would build
    // when compressed textures are wanted: the check reads only files, so it is made while the
    // display and the GL driver are still being reached. That build uses the finding once, when
    // the driver takes compressed textures; otherwise it checks as it always does.
    void checkCtxCachesAhead();

    // ---- Render surfaces: queued in a frame, sorted by key and drawn in batches ----
    void addTiles(const Vector3& minCorner, const Vector3& maxCorner, bool fullBright, bool hasColor,
                  const Vector3& color, float colorAlpha, const ResourceHandle& shader);
    void addBlendedTile(const Vector3& minCorner, const Vector3& maxCorner, const TileBlend* blendData,
                        bool fullBright);
    void addParticle(const WorldPosition3D& position, float angle, float width, float height, const Vector3& color,
                     float vertexAlpha, float shaderTime, int32_t billboardType, const Matrix3* orientation,
                     const ResourceHandle& shader);
    void addBeam(const WorldPosition3D& start, const WorldPosition3D& end, int32_t segments, float width,
                 float noiseMin, float noiseMax, float startWidth, float endWidth, const Vector3& color,
                 float vertexAlpha, uint32_t seed, const ResourceHandle& shader);
    void addSwipe(const std::vector<SwipePoint>* points, const Vector3& color, const ResourceHandle& shader);
    // Queues the mesh surfaces of one model instance (twice each below full alpha unless
    // singlePass); returns the instance number, -1 when nothing could be queued.
    int32_t addModel(const ModelDrawRequest& request, bool singlePass, const MeshSurfaceMask* visible = nullptr);
    void addModelSurface(const ModelDrawRequest& request, int32_t meshSurface, int32_t instance, int32_t pass);
    void queueSurface(RenderSurface* surface);
    const std::vector<RenderSurface*>& getFrameSurfaces() const { return frameSurfaces; }
    const std::vector<int32_t>& getModelInstances() const { return modelInstances; }
    // Surfaces each pool holds (used or not), in the order tile, blended tile, particle, beam,
    // swipe, model.
    std::array<size_t, 6> getPoolSizes() const;
    bool isModelCulled(int32_t animationIndex, const RenderModel* model, const WorldPosition3D& position, float frame,
                       float scale, const Matrix3* rotation) const;

    // ---- Batches ----
    void beginBatch(Shader* shader);
    // Draws the open batch stage by stage; surface may be null (2-D drawing).
    void flushBatch(RenderSurface* surface, bool fullBright);
    void setBatchRotation(const Matrix3& rotation);
    // The shader clock, once per client update (held while the client is paused).
    void advanceTime(float frameSeconds) override;
    // Empties the LightingSystem's list at a client update step.
    void clearLights() override;
    RenderBatch& getBatch() { return batch; }
    // The colour mode a stage draws with now (see computeVertexColorMode).
    int32_t getStageColorMode(const ShaderStage& stage) const;

    // ---- Geometry appended to the open batch ----
    // Four corners with texture coordinates (0,1), (1,1), (1,0), (0,0) into lists already sized.
    void writeQuad(const Vector3& c0, const Vector3& c1, const Vector3& c2, const Vector3& c3, const Vector3& color,
                   float alpha, size_t firstVertex, size_t firstIndex);
    void appendQuad(const BatchVertex& q0, const BatchVertex& q1, const BatchVertex& q2, const BatchVertex& q3);
    // A triangle of virtual-screen points (their x and y), mapped to the 2-D projection.
    void appendScreenTriangle(const BatchVertex& p0, const BatchVertex& p1, const BatchVertex& p2);
    void addScreenQuad(const Vector2& topLeft, const Vector2& bottomRight, const Vector3& color, float alpha);
    void addScreenQuadUV(const Vector2& topLeft, const Vector3& color, const Vector2& bottomRight, float alpha,
                         float uMin, float vMin, float uMax, float vMax);
    // The skinned geometry of one mesh surface of a model instance (the body of
    // ModelRenderSurface::addGeometry): the instance's pose is computed once a frame into the
    // bone pool and shared by its surfaces.
    void addModelGeometry(const ModelRenderSurface& surface, bool needNormals, const Shader* shader);
    const std::vector<PosedBone>& getBonePool() const { return bonePool; }

    // ---- Model pictures of the menus (GraphicsModelPicture.cpp) ----
    // The vector from the game camera's look-at point to its eye (fixed at creation).
    Vector3 getCameraOffset() const { return defaultOffset; }
    // A model drawn inside the 2-D pass: the camera at the camera offset from the origin (zone -1,
    // the fixed overhead projection at zoom 1, one world unit a virtual pixel), the picture centred
    // on the rectangle (x, y, width, height of the virtual screen), the depth buffer cleared first,
    // the model turned to facing degrees at scale and lit at full white. Back in 2-D state after.
    // Virtual, so that a test renderer can record the pictures asked for.
    virtual void drawModelPicture(float x, float y, float width, float height, const ResourceHandle& model,
                                  float facing, float scale);

    // ---- 2-D drawing on the 640 x 480 virtual screen (x right, y down), after setOrtho2D ----
    // A virtual point in the 2-D projection (-1..1, y up); plain ignores the widescreen centring.
    Vector2 toScreen(const Vector2& point, bool plain = false) const;
    // Virtual, like drawText, so that a test renderer can record what the interface draws.
    virtual void drawImage(const ResourceHandle& shader, float x0, float y0, float x1, float y1, const Vector3& color,
                   float alpha, bool batchFlag = false, bool tile = false, bool wholeTiles = false);
    // Coordinates of the 2-D projection as they are.
    void drawRawQuad(int32_t glName, float x0, float y0, float x1, float y1, const Vector3& color, float alpha,
                     GLint wrap, float s0, float t0, float s1, float t1, GLenum blendSource, GLenum blendDestination);
    // A virtual-screen rectangle (x0, y0 its top-left corner) with a GL texture, blended by alpha:
    // (s0, t0) at its bottom-left corner and (s1, t1) at its top-right, so that a texture whose rows
    // run from the bottom up shows upright. plainConversion ignores the widescreen centring.
    void drawTextureQuad(int32_t glName, float x0, float y0, float x1, float y1, const Vector3& color, float alpha,
                         float s0, float t0, float s1, float t1, bool plainConversion);
    // stipple -1 draws a solid line, else the 16-bit pattern at factor 4.
    void drawLine(const Vector2& from, const Vector2& to, float width, const Vector3& color, int32_t stipple);
    void drawRect(const Vector2& corner, const Vector2& opposite, float width, const Vector3& color);
    void drawTexturedLine(const ResourceHandle& shader, const Vector2& from, const Vector2& to, float width,
                          const Vector3& color);
    void drawLine3D(const Vector3& color, const Vector3& from, const Vector3& to, float width);
    void drawWireCube(const WorldPosition3D& position, float halfSize, const Vector3& color);
    // The part of the rectangle a hand sweeps turning counter-clockwise from the top centre
    // through fraction x 360 degrees.
    void drawClockWipe(const ResourceHandle& shader, float x, float y, float width, float height, const Vector3& color,
                       float alpha, float fraction);
    void centreViewportOn(const Vector2& point);
    void drawModelInWidget(const Vector2& size, const ResourceHandle& model, const Vector2& position,
                           const Matrix3& rotation, float scale);
    void drawModelPreview(const ResourceHandle& model, int32_t animationIndex, float animationFrame,
                          const Matrix3& rotation, float scale);
    void loadViewMatrix();
    void addGroundQuad(const WorldPosition3D& position, const ResourceHandle& shader, float size, bool tileArgument,
                       const Vector3& tileValue);

    // ---- Text in the bitmap fonts, with translation tokens and caret codes ----
    // Virtual, like drawImage, so that a test renderer can record and measure without fonts.
    virtual void drawTextWide(const ResourceHandle& font, const WideString& text, float x, float y,
                              const Vector3& color, bool shadow, float alpha, float backgroundAlpha);
    // The size the drawing would cover; (0, 0) for an empty text or no font.
    void measureText(const std::string& text, Vector2& size, const ResourceHandle& font);
    virtual void measureTextWide(const WideString& text, Vector2& size, const ResourceHandle& font);
    // The font whose glyph images stand in for one of the four default fonts at this screen
    // height; any other font is its own.
    const ResourceHandle& getHigherResFont(const ResourceHandle& font) const;
    // The font of a FontType, -1 when it has none yet.
    const ResourceHandle& getFontOfType(int32_t fontType);

    // ---- Passes of the frame (the scene passes in GraphicsScene.cpp, the screenshot in
    // GraphicsScreenshots.cpp; the text-event bodies do nothing until their code exists) ----
    // One whole frame of the loading picture with a quick tip, presented at once.
    virtual void drawLoadingScreen();
    virtual void setOrtho2D();
    virtual void beginSurfaceFrame();
    virtual void drawBackground();
    virtual void drawLayers(bool above);
    virtual void drawTiles(float frameSeconds);
    virtual void drawSurfaceList(bool flag);
    virtual void drawBloom();
    virtual void drawCollisionGrid(bool sightGrid);
    virtual void drawSightGrid();
    virtual void drawTextEvents(bool belowMenus);
    virtual void drawOverdraw();
    // At the start of each received frame: the stencil buffer counts the fragments of every pixel
    // while r_measureOverdraw is on (not together with stencil shadows).
    void beginOverdrawMeasure() override;
    virtual void printTextureStatistics();
    // The frame's back buffer as an image file of r_screenshotType in the user folder's
    // Screenshots, under the first free name; says where (or that it could not be written).
    virtual void takeScreenshot();
    // The key bound to "VirtualTakeScreenshot" is a keyboard key pressed during this frame.
    bool isScreenshotKeyPressed() const;
    virtual void updateTextEvents();
    // A text in the middle of the screen for a moment (the text events' own line).
    virtual void addCenterText(const std::string& text);
    // Adds a text event, or without stacked reuses the first of its kind (not for kind 0); with
    // centred the point is the text's centre in the Default font.
    void addTextEvent(const std::string& text, float x, float y, float seconds, int32_t kind, bool centred,
                      bool stacked);
    void showTextEvent(const std::string& text, float x, float y, float seconds, int32_t kind, bool centred) override
    {
        addTextEvent(text, x, y, seconds, kind, centred, false);
    }
    // The client's game and entities (GraphicsClientDraw.cpp).
    void showNewTextEvent(const std::string& text, float x, float y, float seconds, int32_t kind,
                          bool centred) override;
    void showCenterText(const std::string& text) override;
    void setShakeOffsets(float x, float y, float z) override;
    void resetCamera() override;
    void giveUpScreen() override;
    void drawOverlayImage(int32_t commonTexture, float x, float y, float width, float height, int32_t color,
                          float alpha) override;
    void drawOverlayText(const std::string& text, int32_t font, float x, float y, int32_t color,
                         float alpha) override;
    Vector2 measureOverlayText(const std::string& text, int32_t font) const override;
    void queueEntitySurface(const ClientDrawPass& pass) override;
    int32_t shadowModeForEntities() const override { return getShadowMode(); }
    bool drawsOwnEntity() const override;
    bool showsTagAxes() const override;
    void drawWorldLine(const WorldPosition3D& from, const Vector3& offset, const Color& color) override;
    void assignShaderByName(const std::string& name, ResourceHandle& handle, int32_t kind) override;
    void addStepLight(const WorldPosition3D& position, const Color& color, float intensity) override;
    void addSunLight(const Color& color) override;
    // An entity's private skin: the base skin's entries with some surfaces re-pointed at other
    // shaders; and the glow shader of an ItemRarity (null for a rarity without a glow).
    std::unique_ptr<RenderSkin> makeEntitySkin(const ResourceHandle* model, const ResourceHandle* baseSkin,
                                               const std::map<int32_t, std::string>& surfaces) override;
    const ResourceHandle* rarityGlowShader(int32_t rarity) const override;
    // The first event of a kind (oldest first); null for kind 0 or none.
    TextEvent* findTextEvent(int32_t kind);
    // ui_textEventsTime (0 without the variable).
    float getTextEventTime() const;
    // The message log's commands: prevTextEvent (one entry further back), nextTextEvent (one
    // forward; at the newest it hides the oldest entry shown), resetTextEvent and hideTextEvents.
    void scrollTextEventsBack();
    void scrollTextEventsForward();
    void resetTextEventScroll() { logScroll = 0; }
    void hideTextEvents();
    // The log in the character file: its entry count (32 bits) and their texts in order. Reading
    // replaces every event; a count above ui_maxTextEventsSaved is cut to it and a short stream
    // ends the reading (false then).
    void writeTextEventLog(BitStream& stream) const override;
    bool readTextEventLog(BitStream& stream) override;
    void clearTextEventLog() override
    {
        textEvents.clear();
        logCount = 0;
        logVisible = 0;
        logScroll = 0;
    }
    const std::vector<TextEvent>& getTextEvents() const { return textEvents; }
    int32_t getLogCount() const { return logCount; }
    int32_t getLogVisible() const { return logVisible; }
    virtual void buildMissingTextureCaches();
    // Narrow text, each byte one character.
    virtual void drawText(const std::string& text, const ResourceHandle& font, float x, float y, const Vector3& color,
                          bool shadow, float alpha, float backgroundAlpha);

    // ---- State read by the other parts of the renderer and the tests ----
    UserVarRef& var(RenderVar which) { return vars[static_cast<size_t>(which)]; }
    const UserVarRef& var(RenderVar which) const { return vars[static_cast<size_t>(which)]; }
    GLStateCache& stateCache() { return *glState; }
    int32_t getFrameNumber() const { return frameNumber; }
    // How far the list of text events is scrolled back to older events (0: the newest shown).
    int32_t getTextEventScrollOffset() const { return logScroll; }
    // 0 while the model editor is open, else r_shadows clamped to 0..4.
    int32_t getShadowMode() const;
    float getZoom() const { return zoom; }
    float getAnisotropy() const { return anisotropy; }
    int32_t getBoundTexture() const { return boundTexture; }
    const Matrix4& getProjectionMatrix() const { return projectionMatrix; }
    const Matrix4& getViewMatrix() const { return viewMatrix; }
    const std::vector<Plane>& getFrustumPlanes() const { return frustumPlanes; }
    float getTileCullRadius() const { return tileCullRadius; }
    const std::string& getFpsText() const { return fpsText; }
    static const char* varName(RenderVar which);

    // ---- Small helpers of the scene ----
    // r_fullscreen flipped, then a video restart (Alt+Enter).
    void toggleFullscreen();
    float getEffectsDetail() const;
    bool isTilesShown() const;
    // The blur weight of tap k of n at intensity I: (1 - k^2 / n^2) x I / (2n + 1).
    static float bloomBlurWeight(int32_t k, int32_t n, float intensity);

    // ---- Outline, glow and shadow selectors, and the in-way test ----
    // The outline around an entity of a ColorType colour (planets and starbases have their own).
    const ResourceHandle* getOutlineShader(int32_t color, bool isPlanet, bool isStarbase) const;
    const ResourceHandle* getPlanetOutlineShader(int32_t color) const;
    // The glow around an item of an ItemRarity.
    const ResourceHandle* getEffectGlowShader(int32_t rarity) const;
    // Whether a tile object stands between the camera and the target point (the local player)
    // so that it must fade: by the model's InWayAlphaType, the facing and the screen rectangles.
    bool isModelInWay(const ResourceHandle& model, const WorldPosition& position, int32_t facing, float scale,
                      const WorldPosition& target, const ScreenRect& targetRect) const;
    // The virtual-screen rectangle of a model's animated bounds (its first animation at frame,
    // scaled by scale and its in-way size factors) at a position; false, rect untouched, when the
    // handle is not a model with a mesh.
    bool getModelScreenRect(const ResourceHandle& model, ScreenRect& rect, const WorldPosition3D& position, float frame,
                            float scale) const;

    // ---- GraphicsServices: loaded models ----
    int32_t getAnimationCount(int32_t model) const override;
    bool getAnimation(int32_t model, int32_t index, ModelAnimationFacts& out) const override;
    int32_t pickAnimation(int32_t model, std::string_view name) const override;
    int32_t findBoneOrTag(int32_t model, std::string_view name) const override;
    ModelFootprint getFootprint(int32_t model) const override;
    bool isCollisionCell(int32_t model, int32_t facing, int32_t x, int32_t y, int32_t cellsPerTile) const override;
    bool modelBlocksSight(int32_t model) const override;
    std::string getObjectType(int32_t model) const override;
    int32_t getMapShader(int32_t model) const override;
    bool usesDefaultMapShader(int32_t model) const override;
    ModelPlacementFacts getPlacementFacts(int32_t model) const override;
    int32_t getAttachPointCount(int32_t model) const override;
    bool getAttachPointTransform(int32_t model, const WorldPosition3D& position, const Matrix3& rotation,
                                 int32_t attachPoint, int32_t animation, float frame, float scale,
                                 int32_t previousAnimation, float previousFrame, WorldPosition3D& outPosition,
                                 Matrix3& outRotation) const override;
    // ---- GraphicsServices: how loaded shaders join the ground's blending ----
    std::string getBlendGroup(int32_t shader, std::string_view ownName) const override;
    bool shaderBlends(int32_t shader) const override;

    // The frame's flags and the UI's cursor state (written by the platform layer and the UI).
    bool frameSuspended = false;    // the frame draws nothing
    bool loadingScreenShown = false; // the loading screen stays until the busy cursor ends
    int32_t busyFrames = 0;
    int32_t cursorIndex = -1;       // CursorWait is the busy cursor
    bool cursorHidden = false;

    // Filled by the platform layer once the context exists.
    std::string glExtensions;
    std::string wglExtensions;
    bool multisampleSupported = false;
    bool multisampleInUse = false;
    bool antiAliasingProbed = false;
    bool gammaRampSaved = false;

    // Camera state the view code reads (the camera code sets it).
    WorldPosition viewZone;   // its zone is the one render coordinates are expressed in
    Vector3 cameraPosition;   // the eye in render coordinates
    Matrix3 cameraRotation;   // rows: forward, left, up
    Vector3 shakeOffset;      // camera shake, written every frame by the client game

    // The thread id the lock records.
    static int32_t callingThreadId();

    // The last frame's batch and GL-call counts of the surface list, for the statistics.
    int32_t getSurfacesThisFrame() const { return surfacesThisFrame; }
    int32_t getBatchesThisFrame() const { return batchesThisFrame; }

protected:
    // Picks up a change of a watched variable once (the registry records a change only when the
    // text differs, so the text tells it); the first look after registration counts as a change.
    bool takeChange(RenderVar which);
    void registerVariables();
    void registerCommandTable();
    void registerOptionLists();
    void registerResourceKinds();
    void assignBuiltInShaders();
    void requestFonts();
    void clampShadowMode();
    // The debug squares of the grid cells within reach of the view, in the second colour where
    // marked says so.
    void drawCellGrid(int32_t reach, bool (*marked)(const WorldPosition& cell, int32_t grid), int32_t grid);
    void deleteTextureNameLocked(int32_t name);

    std::unique_ptr<GLStateCache> glState; // the mirror of the GL state
    bool initialised = false;              // set at the end of initGL, cleared by a restart
    int32_t frameNumber = 0;
    int32_t nextTextureName = 1024;        // the next never-used GL texture name
    bool fullscreen = false;
    int32_t width = 800;                   // chosen at set-up
    int32_t height = 600;
    int32_t windowX = 0;
    int32_t windowY = 0;
    int32_t refreshRate = 0;
    std::vector<DisplayMode> displayModes;
    float fps = 0.0f;                      // averaged frames per second
    TimeSpan fpsTime;                      // time of the last fps update
    int32_t fpsFrames = 0;                 // frames since then
    std::array<UserVarRef, static_cast<size_t>(RenderVar::Count)> vars;
    std::array<std::string, static_cast<size_t>(RenderVar::Count)> seenText; // of the watched ones
    std::deque<int32_t> freeTextureNames;        // given back, reused last-freed first
    std::deque<int32_t> pendingTextureDeletions; // waiting for the main thread
    std::array<ResourceHandle, std::size(keptFonts)> fontHandles; // the kept fonts
    std::array<ResourceHandle, static_cast<size_t>(BuiltInShader::Count)> builtInShaders;
    std::atomic<int32_t> glLockOwner{-1};        // the thread holding the lock, -1 for none
    std::atomic<int32_t> glLockDepth{0};         // times it holds it
    int32_t showMode = -1;                       // the show command of start-up, kept for a restart
    std::unique_ptr<CriticalSection> glContextLock;
    std::unique_ptr<CriticalSection> deletionQueueLock;
    std::string fpsText;
    int32_t shadowMode = 0;                      // r_shadows clamped to 0..4
    float zoom = 1.0f;                           // the camera zoom in use
    int32_t surfacesThisFrame = 0;               // the two per-frame counters
    int32_t batchesThisFrame = 0;
    bool anisotropySupported = false;
    float maxAnisotropy = 0.0f;
    float anisotropy = 0.0f;
    std::vector<AntiAliasingMode> antiAliasingModes;
    float tileCullRadius = 0.0f;                 // culling radius of a tile
    int32_t screenshotAction = -1;               // virtual-key code of "VirtualTakeScreenshot"
    bool textureEnvCombine = false;              // ARB_texture_env_combine offered
    bool ctxCheckedAhead = false;                // checkCtxCachesAhead's finding waits for its build
    std::vector<std::string> ctxAheadAssets;     // the sources it found to build, asset folder
    std::vector<std::string> ctxAheadExpansion;  // and the expansion's
    int32_t boundTexture = -1;                   // the bind cache
    float viewportX = 0.0f;                      // the remembered viewport
    float viewportY = 0.0f;
    float viewportWidth = 800.0f;
    float viewportHeight = 600.0f;
    int32_t viewportPixelWidth = 800;            // the remembered viewport's size in whole pixels,
    int32_t viewportPixelHeight = 600;           // the screen's size in a window
    unsigned lastCapSleep = 0;                   // what frameRateCapSleep returned last time
    bool framePacedByDisplay = false;            // the driver took a swap interval other than 0
    std::array<int32_t, 3> renderTextureNames{-1, -1, -1}; // render-to-texture passes, bloom among them
    int32_t screenCopyWidth = 0;                 // the bloom's copy of the frame (renderTextureNames[0])
    int32_t screenCopyHeight = 0;
    int32_t bloomTextureSide = 0;                // the bloom texture (renderTextureNames[1])
    bool overdrawShown = false;                  // r_measureOverdraw was on at the last drawOverdraw

    // View matrices and culling.
    Matrix4 projectionMatrix;    // column-major, as GL loads it
    Matrix4 viewMatrix;
    Vector3 closeCameraOffset;
    Vector3 farCameraOffset;
    Vector3 closeDirection;
    Vector3 farDirection;
    Vector3 defaultOffset;       // eye - target of the default view
    Vector3 overheadOffset;      // ... of the overhead view
    bool orthographicView = true; // the projection of the last setModelView ...
    float projectionScale = 1.0f; // ... and its scale
    std::vector<Plane> frustumPlanes;
    void computeCameraOffsets(float closeDist, float closeZ, float farDist, float farZ);
    // The eye's offset from the target looking along a horizontal direction (dx, dy) and down by
    // z per unit: normalise(dx, dy, -z) x -distance.
    static Vector3 viewOffset(float dx, float dy, float z, float distance);
    float aspectWidening() const;

    // Render surfaces: the pools (owning, never shrinking) with their used counts, and the frame.
    template <class Surface>
    struct SurfacePool
    {
        std::vector<std::unique_ptr<Surface>> surfaces;
        size_t used = 0;
        Surface* take();
    };
    SurfacePool<TileRenderSurface> tilePool;
    SurfacePool<BlendedTileRenderSurface> blendedTilePool;
    SurfacePool<ParticleRenderSurface> particlePool;
    SurfacePool<BeamRenderSurface> beamPool;
    SurfacePool<SwipeRenderSurface> swipePool;
    SurfacePool<ModelRenderSurface> modelPool;
    std::vector<RenderSurface*> frameSurfaces; // in queue order until sorted
    std::vector<int32_t> modelInstances;       // per addModel of the frame: -1, or its first bone pose
    std::vector<PosedBone> bonePool;           // the poses of the frame's model instances
    std::vector<int32_t> collapseMap;          // scratch of the level of detail
    // The shader of a handle for an add operation: null for -1 or a handle without a shader.
    Shader* surfaceShader(const ResourceHandle& handle);
    bool needsNormals(const Shader& shader) const;

    // The batch and the stage application.
    RenderBatch batch;
    void applyDeformations();
    void applyStage(const ShaderStage& stage, size_t stageIndex, int32_t pass, bool fullBright);
    void computeStageColors(const ShaderStage& stage, int32_t colorMode, bool fullBright);
    void computeStageAlphas(const ShaderStage& stage, size_t stageIndex, int32_t colorMode, int32_t pass);
    void applyTexCoordModifiers(const ShaderStage& stage);
    void fillSphereColors(const Color* factor, bool fullBright);
    void drawBatchOverlays();

    // Text events: the list in the order added (oldest first), the log's entries in it, those still
    // active, how far the log is scrolled back (0 the newest) and when the scroll falls back.
    std::vector<TextEvent> textEvents;
    int32_t logCount = 0;
    int32_t logVisible = 0;
    int32_t logScroll = 0;
    TimeSpan scrollTimeout;
    // The oldest active log entry becomes inactive (the view keeps its place when scrolled back).
    void deactivateLogEntry(TextEvent& event);
    // The pass of the frame's text events (drawTextEvents once the UI and the client allow it).
    void drawTextEventPass(bool belowMenus);

    // Text: the line spacing of the UI, the fonts of the caret codes, and the layout shared by
    // drawing and measuring.
    struct TextRun;
    void layoutText(TextRun& run);
    void drawGlyph(TextRun& run, const FontGlyph& glyph, float width, float height, float x, float y);
    std::array<ResourceHandle, 11> typeFontHandles; // FontType fonts the renderer does not keep itself
};

extern GraphicsSystem* g_graphicsSystem;
