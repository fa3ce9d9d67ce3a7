// The content checks behind the developer commands "test_check*": each walks part of the game's
// data and loads every asset it names (effects, textures, models with their skeletons, meshes,
// animations, skins and the sounds and effects their animation events use, area files, and the
// asset names of database entries). They judge nothing themselves: the resource manager and each
// asset's loader report what is missing or broken, and the walk goes on. The client game registers
// the commands and hands them here through its hook. Main thread only.
#pragma once

#include "core/CommandRecord.h"
#include "core/ResourceHandle.h"

#include <cstdint>
#include <string>
#include <vector>

class ContentChecks
{
public:
    // The checks in the order of the client's command rows (test_checkEffects first).
    enum Check : int32_t
    {
        Effects,
        Textures,
        Items,
        StatusEffects,
        Monsters,
        Projectiles,
        Models,
        Database,
        Areas,
        All,
        CheckCount
    };

    // The command of a check with its arguments (only the database check reads any).
    static void run(int32_t check, const CommandArguments& arguments);

    // The walks. Effects are kept loaded in the client game's precached handles.
    static void checkEffects();
    static void checkTextures();
    static void checkItems();
    static void checkStatusEffects();
    static void checkMonsters();
    static void checkProjectiles();
    static void checkModels();
    // Entries start..end of the database (clamped); hasEnd false walks to the last entry.
    static void checkDatabase(int32_t start, bool hasEnd, int32_t end);
    static void checkAreas();
    static void checkAll();

    // The per-asset checks; each does nothing for an empty name, and every handle it takes is
    // released when it returns.
    static void checkTexture(const std::string& name);
    static void checkShader(const ResourceHandle& shader);
    static void checkModel(const std::string& name);
    static void checkSkin(const std::string& name);
    static void checkSound(const std::string& name);
    static void checkEffect(const std::string& name);
    static void checkFile(const std::string& name);
    // Whether a name has an extension: text after the last "." that follows the last "/".
    static bool hasExtension(const std::string& name);
};
