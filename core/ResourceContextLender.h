// What the resource manager asks of the graphics system while a thread waits for a resource: the
// loader thread creates textures inside the OpenGL context, so a waiting thread that holds the
// context lends it for the wait and takes it back afterwards. The graphics system implements it
// and installs it on the resource manager, which does not own it. Any thread may call it.
#pragma once

class ResourceContextLender
{
public:
    virtual ~ResourceContextLender() = default;

    // True when the calling thread owns the graphics context.
    virtual bool callerOwnsContext() = 0;
    // Gives the context up entirely, however many times the caller took it (one level kept back
    // would still block the loader), and returns that number.
    virtual int lendContext() = 0;
    // Takes the context back as many times as lendContext returned.
    virtual void reclaimContext(int levels) = 0;
};
