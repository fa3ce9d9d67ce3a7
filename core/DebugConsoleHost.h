// What the debug console needs of the subsystems that sit above the core: the input's key state,
// characters and clipboard, the client's key capture and start-up flag, the localisation, the
// debug beep, the console scroll bar, and drawing with font metrics. Each operation has a neutral
// default (no key pressed, no character, no sound, nothing drawn), so the console works headless;
// the owning subsystems derive from it and install the result on the debug system, which does
// not own it. Main thread, except translate and startupFinished, which print may call from the
// resource loader thread.
#pragma once

#include <string>

class DebugConsoleHost
{
public:
    virtual ~DebugConsoleHost() = default;

    // Input: whether the console key (scan code 41) went down this frame, whether either Control
    // key is held, the character a key types (0 for none) and the clipboard's text.
    virtual bool consoleKeyPressed() { return false; }
    virtual bool controlHeld() { return false; }
    virtual int keyCharacter(int key) { (void)key; return 0; }
    virtual std::string clipboardText();

    // The client's key capture while the console is open, and its start-up finished flag (the
    // log flushes every line until start-up has finished).
    virtual void takeKeyCapture() {}
    virtual void releaseKeyCapture() {}
    virtual bool startupFinished() { return false; }

    // Expands the localisation tokens of a printed line.
    virtual std::string translate(const std::string& text) { return text; }

    // The debug beep: requested when the console starts, released at exit, played on demand.
    virtual void requestDebugBeep() {}
    virtual void releaseDebugBeep() {}
    virtual void playDebugBeep() {}

    // The console's scroll bar widget: its range and position, and the first look at mouse events
    // (true when it consumed the event).
    virtual void updateScrollBar(int lineCount, int visibleRows, int position)
    {
        (void)lineCount;
        (void)visibleRows;
        (void)position;
    }
    virtual bool scrollBarMouse(int button, bool down, int x, int y)
    {
        (void)button;
        (void)down;
        (void)x;
        (void)y;
        return false;
    }

    // Drawing in 640 x 480 virtual coordinates: the console background quad, a text in the
    // console font, the width of a text and the height of a row, and the cursor's blink phase.
    virtual void drawBackground(int x0, int y0, int x1, int y1) { (void)x0; (void)y0; (void)x1; (void)y1; }
    virtual void drawText(int x, int y, const std::string& text) { (void)x; (void)y; (void)text; }
    virtual int textWidth(const std::string& text) { return 8 * static_cast<int>(text.size()); }
    virtual int fontHeight() { return 16; }
    virtual bool blinkOn() { return true; }
};
