// What the client asks of the movie player once per main-loop turn and for each key or button
// press: its frame step (it draws and swaps its own frames), whether it has taken the screen, and
// whether a press skips what it shows. The movie system implements it and installs itself in
// g_movieServices while it exists; with none installed nothing plays. Main thread only.
#pragma once

class MovieServices
{
public:
    virtual ~MovieServices() = default;

    // Every frame, before anything else is drawn.
    virtual void update(float /*seconds*/) {}
    // A movie or the branding splash runs: the client draws nothing else and the loop never sleeps.
    virtual bool isActive() const { return false; }
    // A key or button event; true when the press skipped a movie or the splashes.
    virtual bool handleSkipKey(bool /*pressed*/) { return false; }
};

// The running movie system, or null.
inline MovieServices* g_movieServices = nullptr;
