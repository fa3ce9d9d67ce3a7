// What the debug console asks of the subsystems above the core, answered by the application,
// which knows them all: the console key and the typed characters from the input system, the
// client's key capture while the console is open (its keys go to the console before the UI and
// the player), the client system's start-up finished flag (the log flushes every line until
// start-up is over), the translation of printed lines, and the drawing through the renderer
// (the UIBlack background, the Default font); the rest keeps the neutral answers. Owned by the
// application from start-up to shutdown; main thread, except translate and startupFinished.
#pragma once

#include "core/DebugConsoleHost.h"

class ApplicationConsoleHost : public DebugConsoleHost
{
public:
    bool consoleKeyPressed() override;
    bool controlHeld() override;
    int keyCharacter(int key) override;
    void takeKeyCapture() override;
    void releaseKeyCapture() override;
    bool startupFinished() override;
    // Called from the loader thread too; the localisation guards what it shares.
    std::string translate(const std::string& text) override;

    void drawBackground(int x0, int y0, int x1, int y1) override;
    void drawText(int x, int y, const std::string& text) override;
    int textWidth(const std::string& text) override;
    int fontHeight() override;
};
