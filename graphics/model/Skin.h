// A Skin gives each surface of a model's mesh its shader (a skn file), and entities copy one to
// retexture their own model. Built on the loader thread (or copied by an entity on the main
// thread); read by the renderer through RenderSkin. Destroying a skin gives its shaders back.
//
// A skin file is a sequence of keys read across line ends, any case, their values on the same
// line; other words are skipped. "dir" sets a folder put in front of the shader names that
// follow; "surface id name [noHighlight]" adds an entry: the mesh surface of that id, its shader
// (with the sphere-lit default kind) and whether highlighted shaders draw on it.
#pragma once

#include "core/Resource.h"
#include "core/ResourceHandle.h"
#include "graphics/render/RenderModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SkinEntry
{
    int32_t surfaceId = 0;
    ResourceHandle shader;
    bool highlight = true;
};

class Skin : public Resource, public RenderSkin
{
public:
    // The loader of the skn extension.
    static std::unique_ptr<Skin> load(const std::string& name, const char* bytes, int32_t size);

    Skin();
    ~Skin() override;

    // The first entry of the surface id; null when none.
    const SkinEntry* findSurface(int32_t surfaceId) const;
    // RenderSkin: the shader and highlight flag of the entry of a mesh surface's id.
    bool findSurface(int32_t surfaceId, const ResourceHandle*& shader, bool& highlight) const override;
    // A new reference to the entry's shader; -1 without an entry.
    ResourceHandle getSurfaceShader(int32_t surfaceId) const;
    // Re-points the entry of the id (appending one, highlighted, when there is none) at the shader
    // of that name, or at another reference to a ready handle.
    void setSurfaceShaderByName(int32_t surfaceId, const std::string& name);
    void setSurfaceShader(int32_t surfaceId, const ResourceHandle& handle);
    // Replaces the entries by copies of other's, each with its own reference.
    void copyFrom(const Skin& other);
    const std::vector<SkinEntry>& getEntries() const { return entries; }

private:
    SkinEntry& entryFor(int32_t surfaceId);

    std::vector<SkinEntry> entries; // in file order
};
