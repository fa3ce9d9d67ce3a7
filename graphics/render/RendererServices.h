// What the client asks of the renderer once per main-loop turn: the overdraw measure's start, the
// shader clock's step with the client's update, whether the window can be drawn, the frame itself,
// and the texture names other threads gave back. The renderer implements it and
// installs itself in g_rendererServices while it exists; with none installed nothing is drawn.
// Main thread only.
#pragma once

class RendererServices
{
public:
    virtual ~RendererServices() = default;

    virtual void advanceTime(float /*frameSeconds*/) {}
    virtual bool isDrawable() const { return false; }
    virtual void drawFrame(float /*frameSeconds*/) {}
    virtual void flushTextureDeletions() {}
    // At the start of each received frame, before anything is drawn into it.
    virtual void beginOverdrawMeasure() {}
};

// The running renderer, or null.
inline RendererServices* g_rendererServices = nullptr;
