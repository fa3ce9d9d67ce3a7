/*
 * Loads the game's assets in bulk, so that a missing or broken one comes to light without playing.
 * A check number picks a walk over files on disk or database entries, and the walk hands each name
 * to a per-asset check, which requests the resource and follows its references: a model to its
 * animations, events and skin, a shader to its textures. Loading is the whole test: results are
 * mostly dropped, and a failed load only ends that branch. Handles are local, so the checks keep
 * nothing themselves, except that effects are stored with the game client.
 */
#include "tools/ContentChecks.h"

#include "client/game/GameClient.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "graphics/model/AnimationResource.h"
#include "graphics/model/ModelAnimation.h"
#include "graphics/model/ModelResource.h"
#include "graphics/model/Skin.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/Shader.h"
#include "graphics/render/ShaderSystem.h"
#include "world/AreaResource.h"

#include <algorithm>

namespace
{
// Shader kind of the checked textures: the extension is replaced by "sdr".
constexpr int32_t checkedShaderKind = 6;

// Requests a name and takes what it loads as T; a failed load (nothing standing in for a missing
// file) is null here, not the end of the program. The handle keeps it until it goes.
template <typename T>
T* take(const std::string& name, ResourceHandle& handle)
{
    // Without a resource system the handle stays as it was, and callers see the same null as for a
    // failed load.
    if (!g_resourceSystem)
        return nullptr;
    g_resourceSystem->request(name, handle);
    // Null also when the resource is of another type than T, so callers need just one test. The
    // pointer may be used only while the handle lives.
    return dynamic_cast<T*>(g_resourceSystem->getResourceIfAvailable(handle));
}

// For handles that are already assigned, such as a model's mesh or skin; nothing is requested by
// name here.
template <typename T>
T* take(const ResourceHandle& handle)
{
    return g_resourceSystem ? dynamic_cast<T*>(g_resourceSystem->getResourceIfAvailable(handle)) : nullptr;
}

// Every file of the extensions under a folder of a kind, in the order asked.
std::vector<std::string> listAll(const std::string& folder, std::initializer_list<const char*> extensions, int kind,
                                 bool recursive, bool withPath)
{
    std::vector<std::string> names;
    if (!g_fileSystem)
        return names;
    // Each call adds to the same list, so all files of the first extension come before those of
    // the second.
    for (const char* extension : extensions)
        g_fileSystem->listFiles(folder, extension, names, kind, recursive, withPath, withPath, false);
    return names;
}

// The animation-event keywords whose first argument names a sound or an effect.
constexpr const char* soundKeywords[] = {"sound", "loopSound"};
// Stop events are listed beside the start events because their first argument names an effect as
// well.
constexpr const char* effectKeywords[] = {"startSwipe",      "stopSwipe",       "startAttachedSwipe",
                                          "stopAttachedSwipe", "startClientModelSwipe", "stopClientModelSwipe",
                                          "spawnEffect",     "startEffect",     "stopEffect",
                                          "startBeam",       "stopBeam"};

// Keywords are compared without regard to case, and an event with another name is ignored. A
// "sound" event with "hit.wav" requests that file under Sounds, while an argument without an
// extension is passed over by the check it reaches.
void checkEvent(const AnimationEvent& event)
{
    // front() on an empty vector is undefined, so events without arguments must leave here.
    if (event.parameters.empty())
        return;
    const std::string& argument = event.parameters.front();
    for (const char* keyword : soundKeywords)
        if (equalsNoCase(event.name, keyword))
            ContentChecks::checkSound(argument);
    for (const char* keyword : effectKeywords)
        if (equalsNoCase(event.name, keyword))
            ContentChecks::checkEffect(argument);
}

// One database walk: the entries of a type (base-only entries skipped) and one key's check.
void walkType(DatabaseEntryType type, const char* key, void (*check)(const std::string&))
{
    // Lets the walks run without a loaded database; they then check nothing.
    if (!g_database)
        return;
    for (DatabaseEntry* entry = g_database->findFirstEntryOfType(type); entry;
         entry = g_database->findNextEntryOfType(entry))
        if (!entry->baseOnly())
            check(entry->getString(key));
}

// The keys test_checkDatabase reads, by check.
constexpr const char* modelKeys[] = {"ModelName", "UseModelName", "EffectModelName", "DeathEffect", "EffectName",
                                     "Explosion"};
// Each entry is asked for all of these keys, whatever its type; the checks return at once on an
// empty name.
constexpr const char* textureKeys[] = {"TextureName",          "Texture",
                                       "BlipTexture",          "ScreenLayerTexture",
                                       "SkinTextureNameMale",  "SkinTextureNameFemale",
                                       "SkinTextureNamePriest", "SkinTextureNameWarrior",
                                       "SkinTextureNameRogue", "SkinTextureNameMage"};
// These values go to checkFile, which requests them as written, whereas checkSound puts the Sounds
// folder in front.
constexpr const char* fileKeys[] = {"DropSoundName", "SoundName", "TrapSound", "OnSightSound",
                                    "IdleSound",     "PainSound", "Music",     "SoundFileName"};
}

// The dot must come after the last slash and have something behind it. "hit.wav" passes; "a.b/hit"
// fails because its dot belongs to the folder, and "hit." fails because nothing follows. Only the
// forward slash counts as a separator.
bool ContentChecks::hasExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < name.size();
}

// ---------------------------------------------------------------------------------------------
// Per-asset checks

void ContentChecks::checkTexture(const std::string& name)
{
    if (name.empty())
        return;
    ResourceHandle shader;
    // The texture is reached through a shader, as checkShader then asks for the textures of its
    // stages.
    assignShader(name, shader, checkedShaderKind);
    checkShader(shader);
}

void ContentChecks::checkShader(const ResourceHandle& handle)
{
    const Shader* shader = take<Shader>(handle);
    // A shader that did not load, or has no stages, has no textures to ask for.
    if (!shader || shader->stages.empty())
        return;
    for (const auto& stage : shader->stages)
        if (stage && g_graphicsSystem)
            g_graphicsSystem->getTextureResource(stage->getTextureAt(false, 0.0f));
}

void ContentChecks::checkModel(const std::string& name)
{
    if (name.empty())
        return;
    ResourceHandle handle;
    const ModelResource* model = take<ModelResource>(FileSystem::prependDirectory("Models", name), handle);
    if (!model)
        return;
    // The results are not needed; taking the base type Resource accepts whatever kind the handle
    // holds.
    take<Resource>(model->skeleton);
    take<Resource>(model->mesh);
    for (int32_t i = 0; i < model->animationCount; ++i)
    {
        const ModelAnimation* animation = model->getAnimation(i);
        if (!animation)
            continue;
        if (animation->skeletal)
            take<AnimationResource>(animation->animation);
        const int32_t frames = animation->getFrameCount();
        // Events are found by frame number, so the loop runs from one before the first frame to
        // one past the last: with 10 frames it asks for -1 to 10. The inner loop continues from
        // the event last found, so several events on one frame are all checked, and a negative
        // index ends it.
        for (int32_t frame = -1; frame <= frames; ++frame)
            for (int32_t event = animation->findEvent(-1, ModelAnimation::QueryFrame, frame); event >= 0;
                 event = animation->findEvent(event, ModelAnimation::QueryFrame, frame))
                checkEvent(*animation->clientEvents[static_cast<size_t>(event)]);
    }
    // Skin entries without a shader are left out, as there is no texture to look up.
    if (const Skin* skin = take<Skin>(model->skin))
        for (const SkinEntry& entry : skin->getEntries())
            if (g_graphicsSystem && entry.shader.isSet())
                g_graphicsSystem->getShaderTexture(entry.shader);
}

// The name is requested as it stands, with no folder put in front, unlike models, sounds and
// effects.
void ContentChecks::checkSkin(const std::string& name)
{
    if (name.empty())
        return;
    ResourceHandle handle;
    if (const Skin* skin = take<Skin>(name, handle))
        for (const SkinEntry& entry : skin->getEntries())
            checkShader(entry.shader);
}

// A name without an extension is not treated as a file and is skipped without a request;
// checkEffect and checkFile do the same.
void ContentChecks::checkSound(const std::string& name)
{
    if (name.empty() || !hasExtension(name))
        return;
    ResourceHandle handle;
    take<Resource>(FileSystem::prependDirectory("Sounds", name), handle);
}

void ContentChecks::checkEffect(const std::string& name)
{
    if (name.empty() || !hasExtension(name))
        return;
    ResourceHandle handle;
    take<Resource>(FileSystem::prependDirectory("Effects", name), handle);
}

void ContentChecks::checkFile(const std::string& name)
{
    if (name.empty() || !hasExtension(name))
        return;
    ResourceHandle handle;
    take<Resource>(name, handle);
}

// ---------------------------------------------------------------------------------------------
// The walks

void ContentChecks::checkEffects()
{
    if (!g_resourceSystem)
        return;
    // The names come without their path and from the top folder only, which is why "Effects/" is
    // added to each request.
    for (const std::string& name : listAll("Effects", {"eff", "bem", "swp"}, DirAssets, false, false))
    {
        ResourceHandle handle;
        g_resourceSystem->request("Effects/" + name, handle);
        // Each effect stays loaded once, however often the check runs.
        if (g_gameClient)
        {
            std::vector<ResourceHandle>& kept = g_gameClient->precachedResources;
            // Handles are compared by resource index, so a second run finds every effect already
            // kept and adds none. Without a game client the handle simply goes at the end of each
            // round.
            if (std::none_of(kept.begin(), kept.end(), [&](const ResourceHandle& h) { return h.index() == handle.index(); }))
                kept.push_back(handle);
        }
    }
}

void ContentChecks::checkTextures()
{
    // Both folders are searched with their subfolders, since textures may lie next to the models
    // that use them.
    for (const char* folder : {"Textures", "Models"})
        for (const std::string& path : listAll(folder, {"tga", "ctx"}, DirAssets, true, true))
            checkTexture(FileSystem::prependDirectory(folder, path));
}

void ContentChecks::checkItems()
{
    walkType(DatabaseEntryType::Item, "TextureName", &checkTexture);
}

void ContentChecks::checkStatusEffects()
{
    walkType(DatabaseEntryType::StatusEffect, "TextureName", &checkTexture);
}

// The model name is read from the archetype and the skin name from the monster type, so two walks
// are needed.
void ContentChecks::checkMonsters()
{
    walkType(DatabaseEntryType::MonsterArchetype, "ModelName", &checkModel);
    walkType(DatabaseEntryType::MonsterType, "SkinName", &checkSkin);
}

void ContentChecks::checkProjectiles()
{
    walkType(DatabaseEntryType::Projectile, "ModelName", &checkModel);
}

void ContentChecks::checkModels()
{
    std::vector<std::string> paths = listAll("", {"mdl"}, DirAssets, true, true);
    // The expansion's files are a separate kind and are listed only when it is present; its paths
    // follow the base ones.
    if (g_fileSystem && g_fileSystem->expansionPresent())
    {
        const std::vector<std::string> more = listAll("", {"mdl"}, DirExpansionAssets, true, true);
        paths.insert(paths.end(), more.begin(), more.end());
    }
    for (const std::string& path : paths)
        checkModel(path);
}

// Checks the entries from start to end, both included. With 10 entries, start 4 and no end it
// covers 4 to 9; an end of 50 is cut to 9, and an end below start checks nothing and reports 0.
void ContentChecks::checkDatabase(int32_t start, bool hasEnd, int32_t end)
{
    // Without a database the count is 0, so every start is out of range and the loop, which uses
    // g_database unguarded, is not reached.
    const int32_t entries = g_database ? g_database->entryCount() : 0;
    // A negative start counts from the first entry.
    start = std::max(start, 0);
    // The value of end means something only together with hasEnd.
    if (!hasEnd)
        end = entries - 1;
    if (start >= entries)
    {
        logPrint(LogNormal, "Start index out of range\n");
        return;
    }
    end = std::min(end, entries - 1);
    for (int32_t index = start; index <= end; ++index)
    {
        const DatabaseEntry* entry = g_database->entryAt(index);
        if (!entry)
            continue;
        for (const char* key : modelKeys)
            checkModel(entry->getString(key));
        // This key holds a list of names, so it is read apart from the single-valued model keys.
        std::vector<std::string> randomModels;
        entry->getStringList("RandomModelName", randomModels, true, false);
        for (const std::string& name : randomModels)
            checkModel(name);
        for (const char* key : textureKeys)
            checkTexture(entry->getString(key));
        checkSkin(entry->getString("SkinName"));
        for (const char* key : fileKeys)
            checkFile(entry->getString(key));
    }
    // Both ends count, so 3 to 5 is 3 entries. The number is that of the indices covered,
    // including those where entryAt gave null.
    logPrint(LogNormal, "Checked %d of %d entries\n", end >= start ? end - start + 1 : 0, entries);
}

void ContentChecks::checkAreas()
{
    std::vector<std::string> paths = listAll("", {"ara"}, DirAssets, true, true);
    if (g_fileSystem && g_fileSystem->expansionPresent())
    {
        const std::vector<std::string> more = listAll("", {"ara"}, DirExpansionAssets, true, true);
        paths.insert(paths.end(), more.begin(), more.end());
    }
    for (const std::string& path : paths)
    {
        ResourceHandle handle;
        // The handle lives for the whole round and keeps the area loaded while its textures and
        // objects are read.
        const AreaResource* area = take<AreaResource>(path, handle);
        if (!area)
            continue;
        for (const AreaTexture& texture : area->getTextures())
            checkTexture(texture.name);
        for (const AreaObject& object : area->getObjects())
            checkModel(object.name);
    }
}

// The walks overlap: an item's texture is checked by checkItems and again by checkDatabase, which
// here covers all entries because hasEnd is false.
void ContentChecks::checkAll()
{
    checkEffects();
    checkTextures();
    checkItems();
    checkStatusEffects();
    checkMonsters();
    checkProjectiles();
    checkModels();
    checkDatabase(0, false, 0);
    checkAreas();
}

// Only the database check reads the arguments: none means all entries, one gives the start, two
// give start and end. A number without a case does nothing.
void ContentChecks::run(int32_t check, const CommandArguments& arguments)
{
    switch (check)
    {
    case Effects: checkEffects(); break;
    case Textures: checkTextures(); break;
    case Items: checkItems(); break;
    case StatusEffects: checkStatusEffects(); break;
    case Monsters: checkMonsters(); break;
    case Projectiles: checkProjectiles(); break;
    case Models: checkModels(); break;
    case Database:
        checkDatabase(arguments.empty() ? 0 : toInt(arguments[0]), arguments.size() > 1,
                      arguments.size() > 1 ? toInt(arguments[1]) : 0);
        break;
    case Areas: checkAreas(); break;
    case All: checkAll(); break;
    default: break;
    }
}
