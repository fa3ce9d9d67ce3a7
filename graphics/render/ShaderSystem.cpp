/*
 * Turns the shader files into definitions and builds Shader resources from them on request.
 * loadAll makes the lock, registers the "sdr" callbacks and then parses the files. assignShader
 * and requestBlendedTileShader turn a name or a component list into a resource request, and
 * getShader takes the object out of the handle. The definitions and the running shader number are
 * shared with the loader thread under one lock. A reload replaces the definitions first and
 * rebuilds the shaders from them second.
 */
#include "graphics/render/ShaderSystem.h"

#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/NumericUtil.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "definitions/BackgroundElement.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/Shader.h"

ShaderSystem* g_shaderSystem = nullptr;

EnumTable colorGenTable;
EnumTable alphaGenTable;
EnumTable uvModTable;
EnumTable deformVertsTypeTable;
EnumTable sortTypeTable;

namespace
{
constexpr const char* shaderFolder = "Shaders";

// The position of a name in values becomes its number, so each list has to follow its enum class
// in ShaderTypes.h entry by entry. Opaque is sixth in both and gets 5.
struct EnumRows
{
    EnumTable* table;
    const char* name;
    std::initializer_list<const char*> values;
    int32_t defaultValue;
};

// Background pictures keep a bare table index; the assignment works on a handle of its own and
// leaves exactly one reference behind for the index.
void assignShaderToIndex(const std::string& name, int32_t& index, int32_t kind)
{
    if (!g_resourceSystem)
        return;
    ResourceHandle handle;
    if (!name.empty())
    {
        assignShader(name, handle, kind);
        g_resourceSystem->addReference(handle.index());
    }
    // The new reference is taken before the old one is dropped, so giving a picture the shader it
    // already has cannot bring the count to zero in between.
    g_resourceSystem->release(index);
    index = handle.index();
}
}

void fillShaderEnumerations()
{
    const EnumRows tables[] = {
        {&colorGenTable,
         "ColorGen",
         {"Identity", "Vertex", "VertexAndConstant", "Constant", "Origin", "OriginAndConstant", "Wave",
          "WaveAndLineOfSight", "CodeGenerated", "SameAsPreviousStage", "EntityLight", "Saved", "SavedAndConstant",
          "Sphere", "SphereAndConstant", "SphereAndEntityLight", "VertexAndNormal", "Planet", "PlanetAndConstant"},
         0},
        {&alphaGenTable, "AlphaGen", {"Identity", "Constant", "Wave", "CodeGenerated", "StageGenerated", "Specular"}, 0},
        {&uvModTable, "UVMod", {"None", "Scroll", "Scale", "Offset", "Rotate", "Flip"}, 0},
        {&deformVertsTypeTable, "DeformVertsType", {"None", "Offset", "Wave", "Wind", "MinZ"}, 0},
        {&sortTypeTable,
         "SortType",
         {"First", "OpaqueBackground", "TransparentBackground", "OpaqueBackground2", "TransparentBackground2",
          "Opaque", "ShadowSetup", "Shadow", "Transparent", "AdvancedTransparent", "Additive"},
         static_cast<int32_t>(SortType::Opaque)},
    };
    for (const EnumRows& rows : tables)
    {
        rows.table->init(rows.name, static_cast<int>(rows.values.size()));
        int index = 0;
        for (const char* value : rows.values)
            rows.table->setValueName(index++, value);
        rows.table->setDefaultValue(rows.defaultValue);
    }
}

// Two questions settle the mode: whether the colour varies per vertex, and whether alpha must be
// passed. Identity colour with Wave alpha gives 3; Vertex with Identity alpha gives 0, or 1 once
// forcedAlpha is set.
int32_t computeVertexColorMode(ColorGen colorGen, AlphaGen alphaGen, bool forcedAlpha)
{
    bool perVertexColor = false;
    switch (colorGen)
    {
    case ColorGen::Vertex:
    case ColorGen::VertexAndConstant:
    case ColorGen::CodeGenerated:
    case ColorGen::Saved:
    case ColorGen::SavedAndConstant:
    case ColorGen::VertexAndNormal:
    case ColorGen::Planet:
    case ColorGen::PlanetAndConstant:
        perVertexColor = true;
        break;
    case ColorGen::Sphere:
    case ColorGen::SphereAndConstant:
    case ColorGen::SphereAndEntityLight:
        // Lit spheres colour each vertex only with the better lighting.
        perVertexColor = g_graphicsSystem && g_graphicsSystem->var(RenderVar::BetterLighting).isReady(false) &&
                         g_graphicsSystem->var(RenderVar::BetterLighting).getBool();
        break;
    default:
        break;
    }
    bool needsAlpha = alphaGen == AlphaGen::Constant || alphaGen == AlphaGen::Wave;
    // These three force vertex colours even where the colour itself is constant: Identity with
    // Specular gives 1.
    if (alphaGen == AlphaGen::CodeGenerated || alphaGen == AlphaGen::StageGenerated || alphaGen == AlphaGen::Specular)
    {
        needsAlpha = true;
        perVertexColor = true;
    }
    if (forcedAlpha || needsAlpha)
        return perVertexColor ? 1 : 3;
    return perVertexColor ? 0 : 2;
}

ShaderSystem::ShaderSystem()
{
    fillShaderEnumerations();
}

ShaderSystem::~ShaderSystem()
{
    BackgroundElement::setShaderAssigner(nullptr);
    if (g_shaderSystem == this)
        g_shaderSystem = nullptr;
}

void ShaderSystem::loadAll()
{
    // The lock has to exist before the kind is registered, because createShader takes it on the
    // loader thread. A second call keeps the lock it finds.
    if (!shaderLock)
        shaderLock = CriticalSection::create();
    if (g_resourceSystem)
        g_resourceSystem->registerExtension(
            [](const std::string& name, const char*, int32_t, int32_t kind) { return createShader(name, kind); },
            nullptr, "sdr", MemoryGraphics, false, "", false,
            [](const std::string& name, int32_t kind) { return findPendingComponent(name, kind); });
    // A server may not make a client re-read its files: the command stays local.
    if (g_commandSystem)
        g_commandSystem->registerCommand([this](const CommandArguments&) { reloadShaders(); }, "", "reloadShaders",
                                         "", "Reloads the shader files");
    loadShaderFiles();
    BackgroundElement::setShaderAssigner(&assignShaderToIndex);
}

// Appends without clearing, so reloadDefinitions empties the list first; old entries left in front
// would win in findDefinition. Two files of 3 and 2 definitions take the numbers 0 to 2 and 3 to
// 4, and takeShaderNumber goes on from 5.
void ShaderSystem::loadShaderFiles()
{
    std::vector<std::string> files;
    if (g_fileSystem)
        g_fileSystem->listFiles(shaderFolder, "sdr", files, DirAssets, false, false, false, false);
    nextShaderNumber = 0;
    for (const std::string& file : files)
    {
        std::string bytes;
        if (!g_fileSystem->readWholeFile(formatString("%s/%s", shaderFolder, file.c_str()), DirAssets, bytes))
            continue;
        auto parsed = parseShaderText(bytes.data(), bytes.size(), nextShaderNumber);
        nextShaderNumber += static_cast<int32_t>(parsed.size());
        for (auto& definition : parsed)
            definitions.push_back(std::move(definition));
    }
}

// Clearing destroys the definitions, so a pointer got from findDefinition ends here. The lock
// keeps the loader thread from building a shader out of a half-filled list.
void ShaderSystem::reloadDefinitions()
{
    CriticalSectionLock hold(shaderLock.get());
    definitions.clear();
    loadShaderFiles();
}

void ShaderSystem::reloadShaderResources()
{
    if (!g_resourceSystem)
        return;
    // Composite shaders copy their components' stages, so they are rebuilt after them.
    g_resourceSystem->reloadExtension("sdr", true, 0);
    g_resourceSystem->waitForQueue();
    g_resourceSystem->reloadExtension("sdr", true, 1);
}

// The lock is let go between the two halves: the second waits for the loader, whose createShader
// needs the same lock, and holding it across the wait would deadlock.
void ShaderSystem::reloadShaders()
{
    reloadDefinitions();
    reloadShaderResources();
}

const ShaderDefinition* ShaderSystem::findDefinition(const std::string& name) const
{
    for (const auto& definition : definitions)
        if (equalsNoCase(definition->name, name))
            return definition.get();
    return nullptr;
}

// A definition textures\Walls\brick is listed as brick.tga for the folder textures/walls. The
// folder argument is compared as given, so it needs forward slashes and none at the end; an empty
// one picks the names without a folder.
void ShaderSystem::listShadersInFolder(const std::string& folder, std::vector<std::string>& names) const
{
    for (const auto& definition : definitions)
    {
        std::string name = definition->name;
        replaceChar(name, '\\', '/');
        const size_t slash = name.rfind('/');
        const std::string folderPart = slash == std::string::npos ? std::string() : name.substr(0, slash);
        if (equalsNoCase(folderPart, folder))
            names.push_back(name.substr(slash == std::string::npos ? 0 : slash + 1) + ".tga");
    }
}

// The shader is returned even when build reports failure; it then takes the next free number.
// Building and numbering share one hold of the lock, so reloadDefinitions cannot come between
// them.
std::unique_ptr<Resource> ShaderSystem::createShader(const std::string& name, int32_t kind)
{
    auto shader = std::make_unique<Shader>();
    CriticalSection* lock = g_shaderSystem ? g_shaderSystem->getLock() : nullptr;
    CriticalSectionLock hold(lock);
    if (!shader->build(name, kind) && g_shaderSystem)
        shader->shaderNumber = g_shaderSystem->takeShaderNumber();
    return shader;
}

// For "BT 12 40.sdr" the first token, BT, is skipped, then 12 and 40 are checked in turn; if 12 is
// loaded and 40 is not, 40 is returned.
int32_t ShaderSystem::findPendingComponent(const std::string& name, int32_t kind)
{
    if (kind != ShaderKindBlendedTile || !g_resourceSystem)
        return -1;
    const std::string base = stripExtension(name);
    Tokenizer tokenizer(base);
    std::string token;
    tokenizer.nextToken(token, true);
    while (tokenizer.nextToken(token, true))
    {
        const int32_t component = toInt(token);
        if (component == -1)
            return -1;
        if (!g_resourceSystem->isLoaded(component))
            return component;
    }
    return -1;
}

void assignShader(const std::string& name, ResourceHandle& handle, int32_t kind)
{
    if (name.empty())
    {
        handle.release();
        return;
    }
    if (g_resourceSystem)
        g_resourceSystem->request(stripExtension(name) + ".sdr", handle, kind);
}

// The name itself carries the component list: handles 12 and 40 give "BT 12 40.sdr", which
// findPendingComponent takes apart again. The order counts, so 40 and 12 ask for a different
// shader.
void requestBlendedTileShader(const std::vector<ResourceHandle>& components, ResourceHandle& handle)
{
    std::string name = "BT";
    for (const ResourceHandle& component : components)
        appendFormat(name, " %d", component.index());
    name += ".sdr";
    if (g_resourceSystem)
        g_resourceSystem->request(name, handle, ShaderKindBlendedTile);
}

Shader* getShader(const ResourceHandle& handle)
{
    if (!handle.isSet() || !g_resourceSystem)
        return nullptr;
    return dynamic_cast<Shader*>(g_resourceSystem->getResource(handle));
}
