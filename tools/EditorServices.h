// What the renderer asks of the in-game editors: the level editor's per-frame work and whether
// it replaces the 3-D scene, the model editor's drawing, and the level editor's own level, which
// rebuilds its ground when the ground detail changes. Each editor implements its part and
// installs itself while it exists; with none installed both editors count as closed. Main thread.
#pragma once

class LevelEditorServices
{
public:
    virtual ~LevelEditorServices() = default;

    // Active: the 3-D scene is replaced by a cleared background.
    virtual bool isActive() const { return false; }
    // The editor's work of each frame.
    virtual void update() {}
    // The edited level rebuilds its ground geometry.
    virtual void rebuildGround() {}
    // The editor's own key and button handling; true when it took the event.
    virtual bool handleKey(int /*key*/, bool /*down*/) { return false; }
    virtual bool handleButton(int /*button*/, bool /*down*/, int /*x*/, int /*y*/) { return false; }
};

class ModelEditorServices
{
public:
    virtual ~ModelEditorServices() = default;

    virtual bool isOpen() const { return false; }
    // Draws the edited model (nothing while the editor is closed).
    virtual void render() {}
    // The editor's work of each frame, from the client's update.
    virtual void update(float /*seconds*/) {}
    // Finds its menu's widgets again, after the menus were (re)loaded.
    virtual void bindWidgets() {}
};

// The running editors, or null.
inline LevelEditorServices* g_levelEditorServices = nullptr;
inline ModelEditorServices* g_modelEditorServices = nullptr;
