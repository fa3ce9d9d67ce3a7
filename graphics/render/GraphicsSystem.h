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
#include "core/Resource.h"
#include "core/ResourceContextLender.h"
#include "core/ResourceHandle.h"
#include "core/TimeSpan.h"
#include "core/UserVarRef.h"
#include "core/Vector3.h"
#include "core/WorldPosition.h"
#include "core/WorldPosition3D.h"
#include "graphics/render/GLApi.h"
#include "graphics/render/GLStateCache.h"
#include "graphics/render/Plane.h"
#include "graphics/render/RendererServices.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class TextureResource;

// Cursors of setCursor.
constexpr int CursorWait = 7;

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

// Installs itself as the resource manager's context lender (registerCommands) and as the client's
// g_rendererServices while it exists.
class GraphicsSystem : public ResourceContextLender, public RendererServices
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
    virtual int getScreenWidth() const;
    virtual int getScreenHeight() const;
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
    // Applies monitorSync as the swap interval.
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
    // Milliseconds the frame loop should sleep to hold maxFps (0 without a cap).
    unsigned frameRateCapSleep(unsigned frameElapsedMs);

    // ---- Generated textures and small helpers ----
    // Writes whiteSwipe.tga, swipeSquare.tga, whiteStar.tga and noise.tga into the user folder.
    void generateTextures();
    // The smallest power of two not below n, 1 for n up to 1.
    static int32_t nextPowerOfTwo(int32_t n);

    // ---- Option lists of the menus (label, value pairs appended in order) ----
    void listShadowTypes(std::vector<std::string>& list) const;
    void listFilteringQualityTypes(std::vector<std::string>& list) const;
    void listTextureQualityTypes(std::vector<std::string>& list) const;
    void listAvailableDisplayModes(std::vector<std::string>& list) const;
    void listAvailableScreenFrequencies(std::vector<std::string>& list) const;
    void listScreenshotTypes(std::vector<std::string>& list) const;
    void listGroundDetailTypes(std::vector<std::string>& list) const;
    void listAntiAliasingModes(std::vector<std::string>& list) const;

    // ---- View matrices and culling ----
    void buildPerspectiveMatrix(Matrix4& out, float zoomValue);
    void setPerspectiveProjection(float zoomValue);
    void setOverheadProjection(float zoomValue);
    void buildViewMatrix();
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

    // ---- Passes of the frame whose bodies belong to the camera, scene, surface, 2-D, text,
    // screenshot and texture-statistics code; each does nothing until that code exists, except
    // setProjection and setOrtho2D, which load their projections ----
    virtual void drawLoadingScreen();
    virtual void setProjection(float scale, bool clear, bool useFixedOffset);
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
    virtual void printTextureStatistics();
    virtual void takeScreenshot();
    virtual void updateTextEvents();
    virtual void buildMissingTextureCaches();
    virtual void drawText(const std::string& text, const ResourceHandle& font, float x, float y, const Vector3& color,
                          bool shadow, float alpha, float backgroundAlpha);

    // ---- State read by the other parts of the renderer and the tests ----
    UserVarRef& var(RenderVar which) { return vars[static_cast<size_t>(which)]; }
    const UserVarRef& var(RenderVar which) const { return vars[static_cast<size_t>(which)]; }
    GLStateCache& stateCache() { return *glState; }
    int32_t getFrameNumber() const { return frameNumber; }
    int32_t getShadowMode() const { return shadowMode; }
    float getZoom() const { return zoom; }
    float getAnisotropy() const { return anisotropy; }
    int32_t getBoundTexture() const { return boundTexture; }
    const Matrix4& getProjectionMatrix() const { return projectionMatrix; }
    const Matrix4& getViewMatrix() const { return viewMatrix; }
    const std::vector<Plane>& getFrustumPlanes() const { return frustumPlanes; }
    float getTileCullRadius() const { return tileCullRadius; }
    const std::string& getFpsText() const { return fpsText; }
    static const char* varName(RenderVar which);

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

    // The thread id the lock records.
    static int32_t callingThreadId();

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
    std::array<ResourceHandle, 7> fontHandles;   // SmallDefault, Default, LargeDefault, VeryLarge 1-4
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
    int32_t boundTexture = -1;                   // the bind cache
    float viewportX = 0.0f;                      // the remembered viewport
    float viewportY = 0.0f;
    float viewportWidth = 800.0f;
    float viewportHeight = 600.0f;
    unsigned lastCapSleep = 0;                   // what frameRateCapSleep returned last time
    std::array<int32_t, 3> renderTextureNames{-1, -1, -1}; // render-to-texture passes, bloom among them

    // View matrices and culling.
    Matrix4 projectionMatrix;    // column-major, as GL loads it
    Matrix4 viewMatrix;
    Vector3 closeCameraOffset;
    Vector3 farCameraOffset;
    Vector3 closeDirection;
    Vector3 farDirection;
    std::vector<Plane> frustumPlanes;
    void computeCameraOffsets(float closeDist, float closeZ, float farDist, float farZ);
    float aspectWidening() const;
};

extern GraphicsSystem* g_graphicsSystem;
