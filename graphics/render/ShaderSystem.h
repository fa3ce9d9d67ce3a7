// The shader library: every ShaderDefinition of the shader files (Shaders/*.sdr), parsed at
// start-up and kept for the run, and the "sdr" resource kind through which drawables get their
// Shader (assignShader). One object for the life of the program (g_shaderSystem), made with the
// other systems. The definitions are parsed on the main thread and read by the resource loader
// thread while it builds a shader; both hold the shader lock, which also guards the numbering.
#pragma once

#include "core/CriticalSection.h"
#include "core/Resource.h"
#include "core/ResourceHandle.h"
#include "graphics/render/ShaderDefinition.h"

#include <memory>
#include <string>
#include <vector>

class Shader;

class ShaderSystem
{
public:
    // Fills the five shader enumerations.
    ShaderSystem();
    virtual ~ShaderSystem();
    ShaderSystem(const ShaderSystem&) = delete;
    ShaderSystem& operator=(const ShaderSystem&) = delete;

    // Start-up: the lock, the "sdr" kind, "reloadShaders", the shader files, and the shader
    // assignment the background pictures use.
    virtual void loadAll();
    // Parses every shader file of the folder Shaders in listing order, numbering from 0.
    void loadShaderFiles();
    // "reloadShaders": the files again, then every loaded shader rebuilt, plain ones first.
    void reloadShaders();
    // The two halves: the definitions re-read under the lock; the shader resources rebuilt, the
    // composite ones once the plain ones are done.
    void reloadDefinitions();
    void reloadShaderResources();

    // The first definition of that name (any case), null for none. The caller holds the lock.
    const ShaderDefinition* findDefinition(const std::string& name) const;
    // A number for a shader made without a definition. The caller holds the lock.
    int32_t takeShaderNumber() { return nextShaderNumber++; }
    CriticalSection* getLock() const { return shaderLock.get(); }
    size_t definitionCount() const { return definitions.size(); }
    // Appends, for every definition whose folder is folder (any case), its name without the
    // folder and with ".tga". Main thread; reads without the lock.
    void listShadersInFolder(const std::string& folder, std::vector<std::string>& names) const;

    // The loader's callbacks of the "sdr" kind.
    static std::unique_ptr<Resource> createShader(const std::string& name, int32_t kind);
    // The component of a blended-tile name that must load first, -1 when none.
    static int32_t findPendingComponent(const std::string& name, int32_t kind);

private:
    std::vector<std::unique_ptr<ShaderDefinition>> definitions; // in load order
    int32_t nextShaderNumber = 0;
    std::unique_ptr<CriticalSection> shaderLock; // made by loadAll
};

extern ShaderSystem* g_shaderSystem;

// Points handle at the shader "<name without extension>.sdr", requested with kind as its load
// parameter (an existing shader of that name is shared whatever kind it was made with). An empty
// name only releases the handle.
void assignShader(const std::string& name, ResourceHandle& handle, int32_t kind);
// The shader of a blended tile: "BT" and " %d" per component handle, kind BlendedTile.
void requestBlendedTileShader(const std::vector<ResourceHandle>& components, ResourceHandle& handle);
// The shader of a handle, waiting while it loads; null for -1.
Shader* getShader(const ResourceHandle& handle);
