// The bundled definitions for the shared model's benchmarks: every .gdb file of Assets/Database,
// the settings built from them, and the colour, random and message-pool systems the model uses.
// Made once for the whole benchmark program, whichever benchmark asks first, so that every
// benchmark sees one set of globals. Main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/Database.h"
#include "core/Log.h"
#include "core/MessagePool.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "model/StatusEffectBase.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace bench_support
{
class BundledDatabase
{
public:
    BundledDatabase() : random(1u)
    {
        setLogSink(&BundledDatabase::quietSink);
        SkillDefinition::setStatusEffectMaker(&StatusEffectBase::make);
        for (const auto& file : std::filesystem::directory_iterator(std::string(TE_SOURCE_DIR) + "/Assets/Database"))
        {
            if (file.path().extension() != ".gdb")
                continue;
            std::ifstream in(file.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            database.loadSubDatabaseText(file.path().filename().string(), text.str(), -1, DatabaseEntryType::None, -1);
        }
        g_database = &database;
        g_randomSystem = &random;
        g_colorSystem = &colors;
        g_messagePool = &pool;
        GameSettings::build();
        setLogSink(nullptr);
    }

    DatabaseEntry* entry(const char* name) { return database.findEntry(name); }

    Database database;
    RandomSystem random;
    ColorSystem colors;
    MessagePool pool;

private:
    static void quietSink(int, const char*) {}
};

inline BundledDatabase& bundledDatabase()
{
    static BundledDatabase bundled;
    return bundled;
}
}
