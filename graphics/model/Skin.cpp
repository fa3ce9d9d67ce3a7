/*
 * Turns skin text into a list of surface entries and lets callers look up or re-point their
 * shaders by surface id. Loading and setting by name both resolve the shader through
 * assignSkinShader. Lookups and edits stop at the first entry of an id, so they agree even when a
 * file lists an id twice.
 */
#include "graphics/model/Skin.h"

#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "definitions/BackgroundElement.h"
#include "graphics/model/ModelResource.h"
#include "graphics/render/ShaderTypes.h"

namespace
{
// Skins draw their surfaces sphere-lit unless a shader file says otherwise.
constexpr int32_t skinShaderKind = ShaderKindSphereLit;

void assignSkinShader(const std::string& name, ResourceHandle& handle)
{
    // The index leaves the handle for the call, which may change it, and the handle then takes
    // over the result.
    int32_t index = handle.detach();
    BackgroundElement::assignShader(name, index, skinShaderKind);
    handle.adopt(index);
}
}

std::unique_ptr<Skin> Skin::load(const std::string&, const char* bytes, int32_t size)
{
    auto skin = std::make_unique<Skin>();
    // A negative size must become 0 before the cast, which would turn -1 into a huge length.
    Tokenizer tokens = Tokenizer::overFile(bytes, size > 0 ? static_cast<size_t>(size) : 0);
    std::string dir;
    std::string key;
    while (tokens.nextToken(key, true))
    {
        if (equalsNoCase(key, "dir"))
            dir = ModelResource::directoryPrefix(tokens.readString(false));
        else if (equalsNoCase(key, "surface"))
        {
            SkinEntry entry;
            entry.surfaceId = tokens.getInt(false);
            assignSkinShader(dir + tokens.readString(false), entry.shader);
            std::string flag;
            // Without another word on the line, highlight keeps its default of true.
            if (tokens.nextToken(flag, false))
                entry.highlight = !equalsNoCase(flag, "noHighlight");
            skin->entries.push_back(std::move(entry));
        }
    }
    return skin;
}

Skin::Skin()
{
    keepsBuffer = false;
}

Skin::~Skin() = default;

const SkinEntry* Skin::findSurface(int32_t surfaceId) const
{
    for (const SkinEntry& entry : entries)
        if (entry.surfaceId == surfaceId)
            return &entry;
    return nullptr;
}

bool Skin::findSurface(int32_t surfaceId, const ResourceHandle*& shader, bool& highlight) const
{
    const SkinEntry* entry = findSurface(surfaceId);
    if (!entry)
        return false;
    // Points into the entries, so it holds only until they are changed; on a miss both outputs
    // stay untouched.
    shader = &entry->shader;
    highlight = entry->highlight;
    return true;
}

ResourceHandle Skin::getSurfaceShader(int32_t surfaceId) const
{
    const SkinEntry* entry = findSurface(surfaceId);
    return entry ? entry->shader : ResourceHandle();
}

// The reference is for immediate use: a later call that appends an entry can move the vector's
// storage.
SkinEntry& Skin::entryFor(int32_t surfaceId)
{
    for (SkinEntry& entry : entries)
        if (entry.surfaceId == surfaceId)
            return entry;
    SkinEntry& added = entries.emplace_back();
    added.surfaceId = surfaceId;
    return added;
}

void Skin::setSurfaceShaderByName(int32_t surfaceId, const std::string& name)
{
    assignSkinShader(name, entryFor(surfaceId).shader);
}

void Skin::setSurfaceShader(int32_t surfaceId, const ResourceHandle& handle)
{
    entryFor(surfaceId).shader.assign(handle);
}

void Skin::copyFrom(const Skin& other)
{
    if (&other != this)
        entries = other.entries;
}
