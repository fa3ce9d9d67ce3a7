// What the renderer's frame asks of the user interface: its drawing layers and whether a menu
// covers the whole screen. The UI system implements it and installs itself in g_uiServices while
// it exists; with none installed, or for a question the UI leaves unanswered, nothing is drawn
// and no menu covers the screen. Main thread only, inside the frame.
#pragma once

class UIServices
{
public:
    virtual ~UIServices() = default;

    // The 2-D layers, in the order the frame calls them.
    virtual void drawHelpBottom(float /*frameSeconds*/) {}
    virtual void drawMenus(float /*frameSeconds*/) {}
    virtual void drawHelpTop(float /*frameSeconds*/) {}
    // The dragged widget, else the cursor.
    virtual void drawCursor() {}

    // A shown menu covers the whole screen: the 3-D scene is not drawn behind it.
    virtual bool isAnyFullScreenMenuShown() const { return false; }
};

// The running UI, or null.
inline UIServices* g_uiServices = nullptr;
