// Test support for the renderer: a GL entry-point table that records every call as text
// ("Enable(0xBE2)") instead of calling a driver, with configurable answers to the queries, and a
// check that every call comes from the thread holding the renderer's GL context lock. Installed
// into g_gl while it lives (the previous table comes back afterwards). One recorder at a time;
// calls may come from any thread.
#pragma once

#include "graphics/render/GLApi.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

class GraphicsSystem;

namespace testing_support
{
// The text of one argument: unsigned values (enums, names, masks) in hex, signed ones and floats
// in decimal, pointers as "ptr" or "null".
template <class T>
std::string glArgumentText(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return value ? "ptr" : "null";
    else if constexpr (std::is_floating_point_v<T>)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
        return buffer;
    }
    else if constexpr (std::is_same_v<T, GLboolean>)
        return std::to_string(static_cast<unsigned>(value));
    else if constexpr (std::is_unsigned_v<T>)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "0x%X", static_cast<unsigned>(value));
        return buffer;
    }
    else
        return std::to_string(static_cast<long long>(value));
}

// "Name(a, b)" as the recorder writes it; tests build their expectations with it.
template <class... Arguments>
std::string glCall(const char* name, Arguments... arguments)
{
    std::string text = std::string(name) + "(";
    bool first = true;
    ((text += (first ? "" : ", ") + glArgumentText(arguments), first = false), ...);
    return text + ")";
}

class GLRecorder
{
public:
    // withExtensions: the compressed-upload and array-lock entries are present.
    explicit GLRecorder(bool withExtensions = true);
    ~GLRecorder();
    GLRecorder(const GLRecorder&) = delete;
    GLRecorder& operator=(const GLRecorder&) = delete;

    // The record so far, and parts of it.
    std::vector<std::string> calls() const;
    void clear();
    // Adds a line of the test's own (a pass that makes no GL call, a platform step).
    void note(const std::string& text);
    size_t count(const std::string& line) const;
    // Position of the first line equal to line at or after from; -1 when none.
    int find(const std::string& line, size_t from = 0) const;

    // The driver lacks the compressed-upload and array-lock extensions from now on.
    void dropExtensions();

    // Every call made while the calling thread did not hold this renderer's GL context lock, as
    // the recorder saw it (null stops checking).
    void checkLocksOf(const GraphicsSystem* graphics);
    std::vector<std::string> unlockedCalls() const;

    // Answers to the queries.
    std::string extensions = "GL_ARB_texture_compression GL_EXT_compiled_vertex_array "
                             "GL_EXT_texture_filter_anisotropic ARB_texture_env_combine";
    float maxAnisotropy = 16.0f;
    // The bytes of the last unsigned-byte RGB or RGBA upload.
    std::vector<uint8_t> lastUpload() const;

    // The recording entry points call this.
    template <class Result, class Tuple>
    static Result record(const char* name, const Tuple& arguments);

    static GLRecorder* active();

private:
    void append(std::string text);

    mutable std::mutex mutex;
    std::vector<std::string> lines;    // every call and note, in order
    std::vector<std::string> unlocked; // calls made without the lock
    std::vector<uint8_t> uploaded;     // the last upload's bytes
    const GraphicsSystem* lockSubject = nullptr;
    GLApi previous;                    // g_gl before the recorder
};

template <class Result, class Tuple>
Result GLRecorder::record(const char* name, const Tuple& arguments)
{
    GLRecorder* recorder = active();
    std::string text = std::string(name) + "(";
    if constexpr (std::is_same_v<Tuple, std::tuple<GLsizei, const GLuint*>>)
    {
        // Texture deletions list the names themselves.
        text += glArgumentText(std::get<0>(arguments)) + ", [";
        for (GLsizei i = 0; i < std::get<0>(arguments); ++i)
            text += (i ? " " : "") + std::to_string(std::get<1>(arguments)[i]);
        text += "]";
    }
    else
    {
        bool first = true;
        std::apply([&](auto... values) { ((text += (first ? "" : ", ") + glArgumentText(values), first = false), ...); },
                   arguments);
    }
    text += ")";
    if (recorder)
        recorder->append(text);
    if constexpr (std::tuple_size_v<Tuple> == 9)
    {
        // TexImage2D and TexSubImage2D: keep the level's or the part's bytes.
        const bool part = std::string_view(name) == "TexSubImage2D";
        const GLsizei width = part ? std::get<4>(arguments) : std::get<3>(arguments);
        const GLsizei height = part ? std::get<5>(arguments) : std::get<4>(arguments);
        const GLenum format = std::get<6>(arguments);
        const GLenum type = std::get<7>(arguments);
        const void* pixels = std::get<8>(arguments);
        if (recorder && pixels && type == GL_UNSIGNED_BYTE && (format == GL_RGB || format == GL_RGBA))
        {
            const size_t bytes = static_cast<size_t>(width * height * (format == GL_RGBA ? 4 : 3));
            const auto* first = static_cast<const uint8_t*>(pixels);
            std::lock_guard<std::mutex> hold(recorder->mutex);
            recorder->uploaded.assign(first, first + bytes);
        }
    }
    if constexpr (std::is_same_v<Tuple, std::tuple<GLenum, GLfloat*>>)
    {
        if (recorder && std::get<0>(arguments) == GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT && std::get<1>(arguments))
            *std::get<1>(arguments) = recorder->maxAnisotropy;
    }
    if constexpr (std::is_same_v<Result, const GLubyte*>)
    {
        static thread_local std::string answer;
        answer = recorder && std::get<0>(arguments) == GL_EXTENSIONS ? recorder->extensions : std::string();
        return reinterpret_cast<const GLubyte*>(answer.c_str());
    }
    else if constexpr (!std::is_void_v<Result>)
        return Result{};
}
}
