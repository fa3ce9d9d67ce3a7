// What the client asks of the renderer once per main-loop turn: the overdraw measure's start, the
// shader clock's step with the client's update, the emptied light list of each update step that
// runs, whether the window can be drawn, the frame itself, and the texture names other threads
// gave back; where a world position lands on the 640 x 480 virtual screen; and what the input
// system reads to map the cursor onto the virtual screen. The renderer implements it and installs
// itself in g_rendererServices while it exists; with none installed nothing is drawn, the screen
// has no size and every position projects to (0, 0). Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/BitStream.h"
#include "core/ColorSystem.h"
#include "core/Matrix3.h"
#include "core/Matrix4.h"
#include "core/Vector2.h"
#include "core/WorldPosition3D.h"
#include "graphics/render/RenderModel.h"

// What picking and projection read of the renderer's camera: the camera mode, the zoom factor,
// the screen in pixels, the perspective camera's matrices (column-major, as GL loads them; the
// projection built for zoom 1), viewport and eye, and the flat view's tilt factor (the camera's
// distance from the point it looks at over its height above it: a world unit's height shows on the
// screen at 1 / tilt of its length).
struct CameraFacts
{
    bool perspective = false;
    float zoom = 1.0f;
    float screenWidth = 640.0f;
    float screenHeight = 480.0f;
    bool widescreenCentered = false;
    Matrix4 view;
    Matrix4 projection;
    float viewportX = 0.0f;
    float viewportY = 0.0f;
    float viewportWidth = 640.0f;
    float viewportHeight = 480.0f;
    WorldPosition3D eye;
    float tilt = 1.0f;
};

class RenderedEntity;
class ResourceHandle;

// One pass of a client entity's model for a frame: the model itself, a second pass as its shadow,
// an outline in a style, a status effect's look drawn with the effect's shader, an attachment's
// rarity glow, or a round shadow under it (common texture 5, size 32, Black at half alpha). An
// equipment attachment's passes name its place (-1: the entity's own model). The handles are the
// entity's and outlive the frame.
struct ClientDrawPass
{
    enum Kind : int32_t
    {
        Model,
        Shadow,
        Outline,
        EffectLook,
        Glow,
        CircleShadow,
        Billboard, // the over-head icon: a built-in texture facing the camera
        GroundIcon // the selection mark: the shader flat on the ground, size across, colour outlineStyle
    };
    int32_t kind = Model;
    RenderedEntity* entity = nullptr;
    const ResourceHandle* model = nullptr;
    const ResourceHandle* skin = nullptr;   // null: the model's own skin
    const ResourceHandle* shader = nullptr; // the look's or glow's shader
    WorldPosition3D position;
    Matrix3 rotation;
    float scale = 1.0f;
    float alpha = 1.0f;
    int32_t animation = -1;
    float animationTime = 0.0f;
    int32_t blendAnimation = -1;
    float blendTime = 0.0f;
    int32_t outlineStyle = 0;
    int32_t equipmentPlace = -1;
    int32_t texture = -1; // the billboard's CommonTexture
    float size = 0.0f;    // the billboard's size
    // The entity's private skin (equipment retextured its surfaces), taken over skin when set;
    // and, for a glow on the body, the one skin surface id that glows (-1: the whole model).
    const RenderSkin* skinOverride = nullptr;
    int32_t glowSurface = -1;
};

class RendererServices
{
public:
    virtual ~RendererServices() = default;

    virtual void advanceTime(float /*frameSeconds*/) {}
    // The lights of the scene are added again in every update step that is not paused.
    virtual void clearLights() {}
    virtual Vector2 projectPosition(const WorldPosition3D& /*position*/) const { return {}; }
    virtual bool isDrawable() const { return false; }
    virtual void drawFrame(float /*frameSeconds*/) {}
    virtual void flushTextureDeletions() {}
    // At the start of each received frame, before anything is drawn into it.
    virtual void beginOverdrawMeasure() {}

    // The drawn area in pixels, whether it fills the display, the top-left corner of the window's
    // client area on the desktop, and the seconds of the last frame.
    virtual int getScreenWidth() const { return 0; }
    virtual int getScreenHeight() const { return 0; }
    virtual bool isFullScreen() const { return false; }
    virtual int getClientLeft() const { return 0; }
    virtual int getClientTop() const { return 0; }
    virtual float getFrameTime() const { return 0.0f; }

    // The drawn area's size and its top-left corner on the desktop ((0, 0) in full screen) at
    // once, as the input system maps the cursor with them every frame.
    struct ScreenPlacement
    {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
    };
    virtual ScreenPlacement getScreenPlacement() const { return {}; }

    // The camera as picking and projection read it; a flat view of 640 x 480 at zoom 1 without a
    // renderer.
    virtual CameraFacts getCameraFacts() const { return {}; }
    // The camera zoom (the renderer clamps it).
    virtual void setZoom(float /*zoom*/) {}
    // A text event of a kind at a point of the virtual screen for the seconds (0: this frame).
    virtual void showTextEvent(const std::string& /*text*/, float /*x*/, float /*y*/, float /*seconds*/,
                               int32_t /*kind*/, bool /*centred*/)
    {
    }
    // The message log as the character file keeps it: its entry count, then their texts oldest
    // first. Without a renderer there is no log: none is written, and a stored one is read past (a
    // count beyond the stream's end fails it). Emptying it drops every entry.
    virtual void writeTextEventLog(BitStream& stream) const { stream.writeInt(32, 0); }
    virtual bool readTextEventLog(BitStream& stream)
    {
        const int32_t count = stream.readInt(32);
        if (count < 0 || !stream.fitsRemaining(count, 8))
        {
            stream.markFailed();
            return false;
        }
        for (int32_t i = 0; i < count && !stream.hasFailed(); ++i)
            stream.readString();
        return !stream.hasFailed();
    }
    virtual void clearTextEventLog() {}

    // ---- What the client's game and objects show and queue (the client game's steps and its
    // entities' drawing slots) ----
    // A text event added as a new one whatever its kind (the events list keeps every line).
    virtual void showNewTextEvent(const std::string& /*text*/, float /*x*/, float /*y*/, float /*seconds*/,
                                  int32_t /*kind*/, bool /*centred*/)
    {
    }
    // The centre line for 1.5 s, replacing the one shown.
    virtual void showCenterText(const std::string& /*text*/) {}
    // The camera's shake offsets, and the lighting's light level.
    virtual void setShakeOffsets(float /*x*/, float /*y*/, float /*z*/) {}
    virtual void setLightLevel(float /*level*/) {}
    // The camera starts afresh (a new character, a new world): no shake, and the view of no game
    // (zone -1 at the origin from the default offset) until the next frame places it.
    virtual void resetCamera() {}
    // A full-screen window gives the screen up before the desktop opens something over it: it
    // counts as inactive and minimised, lets the pointer go and takes the focus change. Nothing
    // for a window that is not full screen.
    virtual void giveUpScreen() {}
    // One pass of an entity's model for this frame (ClientDrawPass says which).
    virtual void queueEntitySurface(const ClientDrawPass& /*pass*/) {}
    // 2-D overlay drawing on the 640 x 480 virtual screen: a built-in texture (CommonTexture) over
    // a rectangle, a text in a built-in font (0 small, 1 default, 2 and 3 the larger ones) with its
    // top-left corner at (x, y), and the size such a text covers. Colours are ColorType indices.
    virtual void drawOverlayImage(int32_t /*commonTexture*/, float /*x*/, float /*y*/, float /*width*/,
                                  float /*height*/, int32_t /*color*/, float /*alpha*/)
    {
    }
    virtual void drawOverlayText(const std::string& /*text*/, int32_t /*font*/, float /*x*/, float /*y*/,
                                 int32_t /*color*/, float /*alpha*/)
    {
    }
    virtual Vector2 measureOverlayText(const std::string& /*text*/, int32_t /*font*/) const { return {}; }
    // The shadow mode entities are drawn with: 0 none, 1 a round shadow, 2 to 4 a model pass.
    virtual int32_t shadowModeForEntities() const { return 0; }
    // Whether the local player's own ship is drawn.
    virtual bool drawsOwnEntity() const { return true; }
    // Whether the axes of the models' bones and tags are drawn (a debugging setting), and one such
    // line from a point of the world along an offset, depth-tested, in a colour.
    virtual bool showsTagAxes() const { return false; }
    virtual void drawWorldLine(const WorldPosition3D& /*from*/, const Vector3& /*offset*/, const Color& /*color*/) {}

    // The client objects' shaders by name (a status effect's look, a covenant's crest): points
    // the handle at the shader "<name>.sdr" loaded with the DefaultShaderKind; an empty name only
    // releases it. Nothing without a renderer.
    virtual void assignShaderByName(const std::string& /*name*/, ResourceHandle& /*handle*/, int32_t /*kind*/) {}
    // A light of the client's own for this update step (the local ship's): colour, and the
    // intensity that is its reach.
    virtual void addStepLight(const WorldPosition3D& /*position*/, const Color& /*color*/, float /*intensity*/) {}
    // The client game's ambient light for this update step: a sun that lights everything alike.
    virtual void addSunLight(const Color& /*color*/) {}
    // The front end's new world: the loading image drawn once, and the mouse cursor by index.
    virtual void drawLoadingScreen() {}
    virtual void setCursor(int /*cursor*/) {}

    // ---- Equipment on the entities' models ----
    // An entity's private skin: a copy of the base skin (the model's own without one) whose
    // listed surface ids take the shaders of those names; null without a renderer or a base.
    virtual std::unique_ptr<RenderSkin> makeEntitySkin(const ResourceHandle* /*model*/,
                                                       const ResourceHandle* /*baseSkin*/,
                                                       const std::map<int32_t, std::string>& /*surfaces*/)
    {
        return nullptr;
    }
    // The glow shader of an ItemRarity (5 Set to 8 Legendary); null when rarity glows are not
    // drawn or the rarity has none.
    virtual const ResourceHandle* rarityGlowShader(int32_t /*rarity*/) const { return nullptr; }
};

// The running renderer, or null.
inline RendererServices* g_rendererServices = nullptr;
