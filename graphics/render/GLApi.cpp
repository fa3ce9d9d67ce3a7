#include "graphics/render/GLApi.h"

#include <cstring>
#include <type_traits>

GLApi g_gl = makeStubGLApi();

namespace
{
// The stubs: each answers the zero of its return type. GetString answers the empty text, so
// extension searches find nothing before a driver is loaded.
template <class Result>
struct Stub;

template <class Result, class... Parameters>
struct Stub<Result(Parameters...)>
{
    static Result call(Parameters...)
    {
        if constexpr (std::is_same_v<Result, const GLubyte*>)
            return reinterpret_cast<const GLubyte*>("");
        else if constexpr (!std::is_void_v<Result>)
            return Result{};
    }
};

bool offers(const char* extensions, const char* name)
{
    return extensions && std::strstr(extensions, name) != nullptr;
}
}

GLApi makeStubGLApi()
{
    GLApi api;
#define TE_GL_STUB(type, name, parameters, arguments) api.name = &Stub<type parameters>::call;
    TE_GL_FUNCTIONS(TE_GL_STUB)
#undef TE_GL_STUB
    return api;
}

GLApi loadGLApi(GLProcLookup lookup, const char* extensions)
{
    GLApi api = makeStubGLApi();
    if (!lookup)
        return api;
#define TE_GL_LOAD(type, name, parameters, arguments)                                                      \
    if (void* found = lookup("gl" #name))                                                                  \
        api.name = reinterpret_cast<type(*) parameters>(found);
    TE_GL_FUNCTIONS(TE_GL_LOAD)
#undef TE_GL_LOAD
#define TE_GL_LOAD_EXTENSION(type, name, parameters, arguments, extension)                                 \
    if (offers(extensions, extension))                                                                     \
        api.name = reinterpret_cast<type(*) parameters>(lookup("gl" #name));
    TE_GL_EXTENSIONS(TE_GL_LOAD_EXTENSION)
#undef TE_GL_LOAD_EXTENSION
    // Locking arrays without unlocking them (or the reverse) would leave the arrays locked.
    if (!api.LockArraysEXT || !api.UnlockArraysEXT)
    {
        api.LockArraysEXT = nullptr;
        api.UnlockArraysEXT = nullptr;
    }
    return api;
}
