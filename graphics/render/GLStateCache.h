// A mirror of the OpenGL state the renderer changes: each setter compares with the mirror and
// calls GL only on a change (unless forced), then updates the mirror. One per GraphicsSystem,
// owned by it; used by whichever thread holds the GL context lock. A real texture bind resets the
// wrap and filter entries (resetTextureParameters), as a newly bound texture has its own.
#pragma once

#include "graphics/render/GLApi.h"

class GLStateCache
{
public:
    // Culling, depth and colour writes.
    void setCulling(bool enabled, GLenum face, bool force = false);
    void setDepthTest(bool on, bool force = false);
    void setDepthWrite(bool on, bool force = false);
    void setDepthFunc(GLenum func, bool force = false);
    // Sent when either value differs.
    void setDepthRange(float nearValue, float farValue);
    void setColorWrite(bool on, bool force = false);

    // Blending and the alpha test.
    void setBlend(bool enabled, GLenum source, GLenum destination, bool force = false);
    void setAlphaTest(bool enabled, GLenum func, float reference, bool force = false);

    // The bound texture's parameters. Filters are always sent: a bind elsewhere may have changed
    // them behind the mirror's back.
    void setWrap(GLint wrapS, GLint wrapT, bool force = false);
    void setFilters(GLint minFilter, GLint magFilter);
    void resetTextureParameters();

    // Stencil. While overdraw is measured the stencil buffer belongs to the measurement and
    // nothing is sent unless forced.
    void setStencilFunc(bool enabled, GLenum func, GLint reference, bool force = false);
    void setStencilOp(GLenum fail, GLenum depthFail, GLenum pass, bool force = false);
    void setMeasuringOverdraw(bool on) { measuringOverdraw = on; }

    // The texture environment: modulate, or (with the combine extension) the texture's colour
    // over the previous stage's alpha.
    void setTexEnvModulate(bool modulate, bool combineAvailable, bool force = false);

    // Client arrays.
    void setVertexArray(bool on, bool force = false);
    void setTexCoordArray(bool on, bool force = false);
    void setColorArray(bool on, bool force = false);

    // State the mirror does not hold: always sent.
    void setShadeModel(GLenum mode);
    void setPolygonMode(GLenum face, GLenum mode);
    void setStencilWriteMask(GLuint mask);
    void setClearStencil(GLint value);
    void setLighting(bool on);

    // The mirror, for the batch code and the tests.
    bool cullEnabled = false;
    GLenum cullFace = 0;
    bool depthTest = false;
    bool depthWrite = false;
    GLenum depthFunc = 0;
    float depthNear = 0.0f;
    float depthFar = 1.0f;
    bool colorWrite = true;
    bool blendEnabled = false;
    GLenum blendSrc = 0;
    GLenum blendDst = 0;
    GLint wrapS = 0;
    GLint wrapT = 0;
    GLint minFilter = 0;
    GLint magFilter = 0;
    bool alphaTest = false;
    GLenum alphaFunc = 0;
    float alphaRef = 0.0f;
    bool stencilEnabled = false;
    GLenum stencilFunc = GL_ALWAYS;
    GLint stencilRef = 0;
    GLenum stencilFail = GL_KEEP;
    GLenum stencilDepthFail = GL_KEEP;
    GLenum stencilPass = GL_KEEP;
    bool texEnvModulate = true;
    bool vertexArray = false;
    bool texCoordArray = false;
    bool colorArray = false;

private:
    bool measuringOverdraw = false; // r_measureOverdraw, kept up to date by the renderer
};
