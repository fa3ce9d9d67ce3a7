/*
 * Turns the GL function lists into recording functions and swaps a table of them into g_gl while a
 * recorder lives. A call made through g_gl passes its name and arguments to record, which finds
 * the recorder through current() and stores the line with append. One mutex guards the lines and
 * the lock subject, so the calling threads and the test can use them together.
 */
#include "tests/support/GLRecorder.h"

#include "graphics/render/GraphicsSystem.h"

namespace testing_support
{
namespace
{
// The table holds plain function pointers, which carry no object, so they reach their recorder
// through this pointer; it is null while none lives.
GLRecorder*& current()
{
    static GLRecorder* recorder = nullptr;
    return recorder;
}

// The list supplies arguments with its own parentheses, so "std::make_tuple arguments" expands to
// a call. The tuple's type then selects the branch in record.
#define TE_GL_RECORD(type, name, parameters, arguments)                                                    \
    type record##name parameters                                                                           \
    {                                                                                                      \
        return GLRecorder::record<type>(#name, std::make_tuple arguments);                                 \
    }
#define TE_GL_RECORD_EXTENSION(type, name, parameters, arguments, extension)                               \
    TE_GL_RECORD(type, name, parameters, arguments)
TE_GL_FUNCTIONS(TE_GL_RECORD)
TE_GL_EXTENSIONS(TE_GL_RECORD_EXTENSION)
#undef TE_GL_RECORD_EXTENSION
#undef TE_GL_RECORD
}

GLRecorder::GLRecorder(bool withExtensions) : previous(g_gl)
{
    current() = this;
    GLApi api;
#define TE_GL_SET(type, name, parameters, arguments) api.name = &record##name;
#define TE_GL_SET_EXTENSION(type, name, parameters, arguments, extension)                                  \
    api.name = withExtensions ? &record##name : nullptr;
    TE_GL_FUNCTIONS(TE_GL_SET)
    TE_GL_EXTENSIONS(TE_GL_SET_EXTENSION)
#undef TE_GL_SET_EXTENSION
#undef TE_GL_SET
    g_gl = api;
}

GLRecorder::~GLRecorder()
{
    g_gl = previous;
    current() = nullptr;
}

void GLRecorder::dropExtensions()
{
// Only g_gl changes; previous keeps its entries for the destructor to put back.
#define TE_GL_DROP(type, name, parameters, arguments, extension) g_gl.name = nullptr;
    TE_GL_EXTENSIONS(TE_GL_DROP)
#undef TE_GL_DROP
}

GLRecorder* GLRecorder::active()
{
    return current();
}

void GLRecorder::append(std::string text)
{
    std::lock_guard<std::mutex> hold(mutex);
    // Runs on the thread that made the GL call, so callingThreadId() names the caller. The text is
    // copied here before the next statement moves it away.
    if (lockSubject &&
        !(lockSubject->lockDepth() > 0 && lockSubject->lockOwner() == GraphicsSystem::callingThreadId()))
        unlocked.push_back(text);
    lines.push_back(std::move(text));
}

std::vector<std::string> GLRecorder::calls() const
{
    std::lock_guard<std::mutex> hold(mutex);
    return lines;
}

void GLRecorder::clear()
{
    std::lock_guard<std::mutex> hold(mutex);
    lines.clear();
    unlocked.clear();
}

// Bypasses append, so a note is never listed as an unlocked call.
void GLRecorder::note(const std::string& text)
{
    std::lock_guard<std::mutex> hold(mutex);
    lines.push_back(text);
}

size_t GLRecorder::count(const std::string& line) const
{
    std::lock_guard<std::mutex> hold(mutex);
    size_t found = 0;
    for (const std::string& each : lines)
        found += each == line ? 1 : 0;
    return found;
}

int GLRecorder::find(const std::string& line, size_t from) const
{
    std::lock_guard<std::mutex> hold(mutex);
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i] == line)
            return static_cast<int>(i);
    return -1;
}

std::vector<uint8_t> GLRecorder::lastUpload() const
{
    std::lock_guard<std::mutex> hold(mutex);
    return uploaded;
}

void GLRecorder::checkLocksOf(const GraphicsSystem* graphics)
{
    std::lock_guard<std::mutex> hold(mutex);
    lockSubject = graphics;
}

std::vector<std::string> GLRecorder::unlockedCalls() const
{
    std::lock_guard<std::mutex> hold(mutex);
    return unlocked;
}
}
