/*
 * Sends the renderer's fixed-function OpenGL state through g_gl and drops calls that would change
 * nothing. Where a switch has parameters, as with culling, blending, the alpha test and the
 * stencil test, the parameters count in the comparison just while the switch is on. The mirror is
 * right as long as the same state is not changed by direct GL calls; after such a change an
 * unforced call may be dropped, and force is the way to bring both back together. Stencil calls
 * have an order: the function first, then the operations.
 */
#include "graphics/render/GLStateCache.h"

namespace
{
void enable(GLenum cap, bool on)
{
    if (on)
        g_gl.Enable(cap);
    else
        g_gl.Disable(cap);
}

// Array switches are client state in GL, so they need their own pair of entry points and cannot go
// through enable().
void clientArray(GLenum array, bool on)
{
    if (on)
        g_gl.EnableClientState(array);
    else
        g_gl.DisableClientState(array);
}
}

void GLStateCache::setCulling(bool enabled, GLenum face, bool force)
{
    // While culling stays off, a different face is no reason to call GL. The face is sent again at
    // each switch from off to on, so a face recorded while off cannot be missed later.
    if (!force && enabled == cullEnabled && (!enabled || face == cullFace))
        return;
    if (enabled)
    {
        g_gl.Enable(GL_CULL_FACE);
        g_gl.CullFace(face);
    }
    else
        g_gl.Disable(GL_CULL_FACE);
    cullEnabled = enabled;
    cullFace = face;
}

void GLStateCache::setDepthTest(bool on, bool force)
{
    if (!force && on == depthTest)
        return;
    enable(GL_DEPTH_TEST, on);
    depthTest = on;
}

void GLStateCache::setDepthWrite(bool on, bool force)
{
    if (!force && on == depthWrite)
        return;
    g_gl.DepthMask(on ? GL_TRUE : GL_FALSE);
    depthWrite = on;
}

void GLStateCache::setDepthFunc(GLenum func, bool force)
{
    if (!force && func == depthFunc)
        return;
    g_gl.DepthFunc(func);
    depthFunc = func;
}

void GLStateCache::setDepthRange(float nearValue, float farValue)
{
    // There is no force here. The mirror starts at 0 and 1, which are also GL's defaults, so a
    // first call with that range sends nothing.
    if (nearValue == depthNear && farValue == depthFar)
        return;
    g_gl.DepthRange(nearValue, farValue);
    depthNear = nearValue;
    depthFar = farValue;
}

void GLStateCache::setColorWrite(bool on, bool force)
{
    if (!force && on == colorWrite)
        return;
    const GLboolean mask = on ? GL_TRUE : GL_FALSE;
    g_gl.ColorMask(mask, mask, mask, mask);
    colorWrite = on;
}

void GLStateCache::setBlend(bool enabled, GLenum source, GLenum destination, bool force)
{
    // The factors matter only with blending on: going from off to off with new factors returns
    // here, while off to on passes because the enabled flags differ, and then sends both factors.
    if (!force && enabled == blendEnabled && (!enabled || (source == blendSrc && destination == blendDst)))
        return;
    if (enabled)
    {
        g_gl.Enable(GL_BLEND);
        g_gl.BlendFunc(source, destination);
    }
    else
        g_gl.Disable(GL_BLEND);
    blendEnabled = enabled;
    blendSrc = source;
    blendDst = destination;
}

void GLStateCache::setAlphaTest(bool enabled, GLenum func, float reference, bool force)
{
    if (!force && enabled == alphaTest && (!enabled || (func == alphaFunc && reference == alphaRef)))
        return;
    if (enabled)
    {
        g_gl.Enable(GL_ALPHA_TEST);
        g_gl.AlphaFunc(func, reference);
    }
    else
        g_gl.Disable(GL_ALPHA_TEST);
    alphaTest = enabled;
    alphaFunc = func;
    alphaRef = reference;
}

void GLStateCache::setWrap(GLint s, GLint t, bool force)
{
    // The axes are compared separately, so changing from repeat on both to clamp on S alone costs
    // one call.
    if (force || s != wrapS)
        g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, s);
    if (force || t != wrapT)
        g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t);
    wrapS = s;
    wrapT = t;
}

void GLStateCache::setFilters(GLint minification, GLint magnification)
{
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minification);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnification);
    minFilter = minification;
    magFilter = magnification;
}

void GLStateCache::resetTextureParameters()
{
    // Zero is not a valid wrap or filter value in GL, so the next setWrap finds both axes
    // different and sends them to the newly bound texture.
    wrapS = 0;
    wrapT = 0;
    minFilter = 0;
    magFilter = 0;
}

void GLStateCache::setStencilFunc(bool enabled, GLenum func, GLint reference, bool force)
{
    // A call dropped during the overdraw measurement leaves the mirror alone too, so it still
    // describes what GL holds.
    if (!force && (measuringOverdraw ||
                   (enabled == stencilEnabled && (!enabled || (func == stencilFunc && reference == stencilRef)))))
        return;
    if (enabled)
    {
        g_gl.Enable(GL_STENCIL_TEST);
        // The mask of all ones lets every stencil bit take part in the comparison.
        g_gl.StencilFunc(func, reference, ~0u);
    }
    else
        g_gl.Disable(GL_STENCIL_TEST);
    stencilEnabled = enabled;
    stencilFunc = func;
    stencilRef = reference;
}

void GLStateCache::setStencilOp(GLenum fail, GLenum depthFail, GLenum pass, bool force)
{
    // Unforced operations are dropped while the stencil test is off, so call setStencilFunc first.
    // The mirror keeps the old operations in that case, and a later call with the test on still
    // sees the difference.
    if (!force && (!stencilEnabled || measuringOverdraw ||
                   (fail == stencilFail && depthFail == stencilDepthFail && pass == stencilPass)))
        return;
    g_gl.StencilOp(fail, depthFail, pass);
    stencilFail = fail;
    stencilDepthFail = depthFail;
    stencilPass = pass;
}

void GLStateCache::setTexEnvModulate(bool modulate, bool combineAvailable, bool force)
{
    if (!force && modulate == texEnvModulate)
        return;
    if (modulate)
        g_gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    else if (combineAvailable)
    {
        // Colour is the incoming colour times the texture, but alpha is the incoming alpha alone.
        // With incoming alpha 0.5 and texture alpha 0.2 the result is 0.5, where plain modulation
        // would give 0.1.
        g_gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        g_gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
        g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
        g_gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
    }
    texEnvModulate = modulate;
}

void GLStateCache::setVertexArray(bool on, bool force)
{
    if (!force && on == vertexArray)
        return;
    clientArray(GL_VERTEX_ARRAY, on);
    vertexArray = on;
}

void GLStateCache::setTexCoordArray(bool on, bool force)
{
    if (!force && on == texCoordArray)
        return;
    clientArray(GL_TEXTURE_COORD_ARRAY, on);
    texCoordArray = on;
}

void GLStateCache::setColorArray(bool on, bool force)
{
    if (!force && on == colorArray)
        return;
    clientArray(GL_COLOR_ARRAY, on);
    colorArray = on;
}

void GLStateCache::setShadeModel(GLenum mode)
{
    g_gl.ShadeModel(mode);
}

void GLStateCache::setPolygonMode(GLenum face, GLenum mode)
{
    g_gl.PolygonMode(face, mode);
}

void GLStateCache::setStencilWriteMask(GLuint mask)
{
    g_gl.StencilMask(mask);
}

void GLStateCache::setClearStencil(GLint value)
{
    g_gl.ClearStencil(value);
}

void GLStateCache::setLighting(bool on)
{
    enable(GL_LIGHTING, on);
}
