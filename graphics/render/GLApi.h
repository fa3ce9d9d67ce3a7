// The OpenGL entry points the renderer calls, gathered in one table (g_gl): every GL call of the
// program goes through it. The platform layer fills it from the driver once a context exists
// (loadGLApi); tests swap in a table of their own to record the calls. Until it is filled each
// entry is a stub that does nothing and answers 0, so code that runs without a window stays safe.
// The extension entries are null when the driver lacks them; callers test them. Filled and
// swapped on the main thread; called by whichever thread holds the GL context lock.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

// X(return type, name without "gl", parameter list, argument list): the core entry points.
// A new one needs one line here; the table, the stubs and the loader follow from it.
#define TE_GL_FUNCTIONS(X)                                                                                   \
    X(void, Enable, (GLenum cap), (cap))                                                                     \
    X(void, Disable, (GLenum cap), (cap))                                                                    \
    X(void, Clear, (GLbitfield mask), (mask))                                                                \
    X(void, ClearColor, (GLclampf r, GLclampf g, GLclampf b, GLclampf a), (r, g, b, a))                      \
    X(void, ClearDepth, (GLclampd depth), (depth))                                                           \
    X(void, ClearStencil, (GLint value), (value))                                                            \
    X(void, DrawBuffer, (GLenum mode), (mode))                                                               \
    X(void, ReadBuffer, (GLenum mode), (mode))                                                               \
    X(void, Flush, (), ())                                                                                   \
    X(void, Finish, (), ())                                                                                  \
    X(void, PixelStorei, (GLenum name, GLint value), (name, value))                                          \
    X(void, CullFace, (GLenum mode), (mode))                                                                 \
    X(void, Color3f, (GLfloat r, GLfloat g, GLfloat b), (r, g, b))                                           \
    X(void, Color4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                             \
    X(void, TexParameteri, (GLenum target, GLenum name, GLint value), (target, name, value))                 \
    X(void, TexParameterf, (GLenum target, GLenum name, GLfloat value), (target, name, value))               \
    X(void, TexEnvi, (GLenum target, GLenum name, GLint value), (target, name, value))                       \
    X(void, ShadeModel, (GLenum mode), (mode))                                                               \
    X(void, DepthFunc, (GLenum func), (func))                                                                \
    X(void, DepthMask, (GLboolean on), (on))                                                                 \
    X(void, DepthRange, (GLclampd nearValue, GLclampd farValue), (nearValue, farValue))                      \
    X(void, PolygonMode, (GLenum face, GLenum mode), (face, mode))                                           \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                   \
    X(void, AlphaFunc, (GLenum func, GLclampf reference), (func, reference))                                 \
    X(void, BlendFunc, (GLenum source, GLenum destination), (source, destination))                           \
    X(void, StencilFunc, (GLenum func, GLint reference, GLuint mask), (func, reference, mask))               \
    X(void, StencilOp, (GLenum fail, GLenum depthFail, GLenum pass), (fail, depthFail, pass))                \
    X(void, StencilMask, (GLuint mask), (mask))                                                              \
    X(void, EnableClientState, (GLenum array), (array))                                                      \
    X(void, DisableClientState, (GLenum array), (array))                                                     \
    X(const GLubyte*, GetString, (GLenum name), (name))                                                      \
    X(GLenum, GetError, (), ())                                                                              \
    X(void, GetFloatv, (GLenum name, GLfloat* values), (name, values))                                       \
    X(void, GetIntegerv, (GLenum name, GLint* values), (name, values))                                       \
    X(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))              \
    X(void, MatrixMode, (GLenum mode), (mode))                                                               \
    X(void, LoadIdentity, (), ())                                                                            \
    X(void, LoadMatrixf, (const GLfloat* matrix), (matrix))                                                  \
    X(void, Ortho, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearValue,        \
                    GLdouble farValue),                                                                      \
      (left, right, bottom, top, nearValue, farValue))                                                       \
    X(void, BindTexture, (GLenum target, GLuint name), (target, name))                                       \
    X(void, DeleteTextures, (GLsizei count, const GLuint* names), (count, names))                            \
    X(void, TexImage2D, (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,    \
                         GLint border, GLenum format, GLenum type, const void* pixels),                      \
      (target, level, internalFormat, width, height, border, format, type, pixels))                         \
    X(void, TexSubImage2D, (GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width,         \
                            GLsizei height, GLenum format, GLenum type, const void* pixels),                 \
      (target, level, xOffset, yOffset, width, height, format, type, pixels))                                \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,        \
                         void* pixels),                                                                      \
      (x, y, width, height, format, type, pixels))                                                           \
    X(void, CopyTexSubImage2D, (GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y,   \
                                GLsizei width, GLsizei height),                                              \
      (target, level, xOffset, yOffset, x, y, width, height))                                                \
    X(void, VertexPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                   \
      (size, type, stride, pointer))                                                                         \
    X(void, TexCoordPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                 \
      (size, type, stride, pointer))                                                                         \
    X(void, ColorPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                    \
      (size, type, stride, pointer))                                                                         \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),                    \
      (mode, count, type, indices))                                                                          \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                     \
    X(void, LineWidth, (GLfloat width), (width))                                                             \
    X(void, LineStipple, (GLint factor, GLushort pattern), (factor, pattern))

// X(return type, name, parameter list, argument list, extension string that offers it): entry
// points of extensions, null when the driver lacks the extension.
#define TE_GL_EXTENSIONS(X)                                                                                  \
    X(void, CompressedTexImage2DARB, (GLenum target, GLint level, GLenum internalFormat, GLsizei width,      \
                                      GLsizei height, GLint border, GLsizei size, const void* data),         \
      (target, level, internalFormat, width, height, border, size, data), "GL_ARB_texture_compression")     \
    X(void, LockArraysEXT, (GLint first, GLsizei count), (first, count), "GL_EXT_compiled_vertex_array")     \
    X(void, UnlockArraysEXT, (), (), "GL_EXT_compiled_vertex_array")

struct GLApi
{
#define TE_GL_MEMBER(type, name, parameters, arguments) type(*name) parameters = nullptr;
#define TE_GL_EXTENSION_MEMBER(type, name, parameters, arguments, extension) type(*name) parameters = nullptr;
    TE_GL_FUNCTIONS(TE_GL_MEMBER)
    TE_GL_EXTENSIONS(TE_GL_EXTENSION_MEMBER)
#undef TE_GL_EXTENSION_MEMBER
#undef TE_GL_MEMBER
};

// The table every GL call goes through.
extern GLApi g_gl;

// A table whose core entries do nothing (answering 0 and the empty text) and whose extensions are
// null: what g_gl holds before a driver is loaded.
GLApi makeStubGLApi();

// Looks every entry up by its "gl" name. A core entry the driver does not give keeps its stub;
// an extension entry is set only when its extension string occurs in extensions (both of a pair
// of array-lock functions, or neither). Returns the filled table.
using GLProcLookup = void* (*)(const char* name);
GLApi loadGLApi(GLProcLookup lookup, const char* extensions);
