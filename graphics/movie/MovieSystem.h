// Movie playback and the branding splashes. One object for the life of the program
// (g_movieSystem). Main thread only.
#pragma once

class MovieSystem
{
public:
    MovieSystem() = default;
    virtual ~MovieSystem() = default;

    virtual void registerCommands();
    virtual void registerBrandingVars();
    // Releases the codec libraries before deletion.
    virtual void unloadCodecs();
    // True while a movie loads, plays or fades: the frame loop must not idle then.
    virtual bool isBusy() const;
};

extern MovieSystem* g_movieSystem;
