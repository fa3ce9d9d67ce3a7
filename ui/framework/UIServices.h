// What the renderer's frame asks of the user interface: its drawing layers, whether a menu covers
// the whole screen, and the two settings of the 2-D layout. The UI system implements it and
// installs itself in g_uiServices while it exists; with none installed, or for a question the UI
// leaves unanswered, nothing is drawn, no menu covers the screen, the layout is not centred and
// lines follow each other without space. Main thread only, inside the frame.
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

    // The layout of the 640 x 480 screen: kept in a centred 4:3 area on a wide display, and the
    // space between the lines of a text.
    virtual bool isWidescreenCentered() const { return false; }
    virtual float getSpaceBetweenTextLines() const { return 0.0f; }
};

// The running UI, or null.
inline UIServices* g_uiServices = nullptr;
