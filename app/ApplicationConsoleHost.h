// What the debug console asks of the subsystems above the core, answered by the application,
// which knows them all: for now the client system's start-up finished flag (the log flushes every
// line until start-up is over) and the translation of printed lines; the rest keeps the neutral
// answers until input, sound, the UI and the renderer answer for themselves. Owned by the
// application from start-up to shutdown; main thread, except translate and startupFinished.
#pragma once

#include "core/DebugConsoleHost.h"

class ApplicationConsoleHost : public DebugConsoleHost
{
public:
    bool startupFinished() override;
    // Called from the loader thread too; the localisation guards what it shares.
    std::string translate(const std::string& text) override;
};
