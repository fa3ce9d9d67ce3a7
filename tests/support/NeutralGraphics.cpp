/*
 * Plays the platform's part for a renderer that has no window. Opening puts a do-nothing GL table
 * in g_gl when no recorder is active, then runs the renderer's own start-up queries through it;
 * closing puts plain stubs back. Swaps, gamma and context steps become notes in the active
 * recorder, in the order they happen, and are dropped when there is none.
 */
#include "tests/support/NeutralGraphics.h"

#include "core/StringUtil.h"
#include "tests/support/GLRecorder.h"

namespace testing_support
{
namespace
{
// Without a recorder the neutral window stands for a capable driver that draws nothing: every
// entry point, the extensions included, does nothing.
GLApi capableStubs()
{
    // Set on top of the stub table, so these three extension pointers can be called whatever that
    // table holds for them.
    GLApi api = makeStubGLApi();
    api.CompressedTexImage2DARB = [](GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*) {};
    api.LockArraysEXT = [](GLint, GLsizei) {};
    api.UnlockArraysEXT = [] {};
    return api;
}

void note(const std::string& text)
{
    if (GLRecorder* recorder = GLRecorder::active())
        recorder->note(text);
}
}

bool NeutralGraphicsSystem::setDisplayMode(int&, int&, int&, bool)
{
    return true;
}

void NeutralGraphicsSystem::openWindow()
{
    fullscreen = var(RenderVar::Fullscreen).getBool();
    open = true;
    ++windowsOpened;
    note("OpenWindow");
    // An active recorder keeps its own table in g_gl. This must come before GetString, which
    // already goes through g_gl.
    if (!GLRecorder::active())
        g_gl = capableStubs();
    acquireGLContext();
    const GLubyte* extensions = g_gl.GetString(GL_EXTENSIONS);
    // GetString may give null, and the empty text takes its place.
    glExtensions = extensions ? reinterpret_cast<const char*>(extensions) : "";
    probeAnisotropy();
    setViewport(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), true);
}

void NeutralGraphicsSystem::closeWindow()
{
    // A close without an open window leaves no note, but still resets g_gl.
    if (open)
        note("CloseWindow");
    open = false;
    if (!GLRecorder::active())
        g_gl = makeStubGLApi();
}

void* NeutralGraphicsSystem::getWindowHandle() const
{
    return open ? const_cast<NeutralGraphicsSystem*>(this) : nullptr;
}

int NeutralGraphicsSystem::makeContextCurrent()
{
    if (noteContextBinds)
        note("MakeCurrent");
    return 0;
}

int NeutralGraphicsSystem::releaseContext()
{
    if (noteContextBinds)
        note("ReleaseCurrent");
    return 0;
}

void NeutralGraphicsSystem::swapBuffers()
{
    note("SwapBuffers");
}

void NeutralGraphicsSystem::applySwapInterval()
{
    note(formatString("SwapInterval(%d)", var(RenderVar::MonitorSync).getInt()));
    // As a display that takes the interval: the frames are paced unless a test says otherwise.
    framePacedByDisplay = var(RenderVar::MonitorSync).getInt() != 0 && !refuseSwapInterval;
}

void NeutralGraphicsSystem::enumerateDisplayModes()
{
    // A list already filled is kept, so later changes to modesToReport show up after displayModes
    // is cleared.
    if (displayModes.empty())
        displayModes = modesToReport;
}

void NeutralGraphicsSystem::probeAntiAliasing()
{
    antiAliasingModes = antiAliasingToReport;
    multisampleSupported = !antiAliasingModes.empty();
    antiAliasingProbed = true;
}

void NeutralGraphicsSystem::saveGammaRamp()
{
    note("SaveGammaRamp");
    gammaRampSaved = true;
}

void NeutralGraphicsSystem::setGamma(float gamma)
{
    note(formatString("SetGamma(%g)", static_cast<double>(gamma)));
}

void NeutralGraphicsSystem::restoreGammaRamp()
{
    note("RestoreGammaRamp");
}

void useNeutralGraphics()
{
    useGraphics<NeutralGraphicsSystem>();
}
}
