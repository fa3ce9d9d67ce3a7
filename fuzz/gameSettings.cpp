// Builds the settings from arbitrary bytes parsed as the definition files: the version check,
// the quality variants, every tunable and the registries must neither crash nor hang on any
// content. The bytes follow a valid "GameSystem" header so the build goes past the version check.
#include "core/Database.h"
#include "core/Log.h"
#include "definitions/GameSettings.h"
#include "fuzz/FuzzLog.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setLogSink(quietLogSink);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Database database;
    g_database = &database;
    const std::string text = "GameSystem\n{\nVersion \"1.042\"\n" + std::string(bytes) + "\n}\n";
    database.loadSubDatabaseText("gameSystem.gdb", text, 0, DatabaseEntryType::Info, -1);
    database.loadSubDatabaseText("more.gdb", bytes, 1, DatabaseEntryType::Item, 2);
    GameSettings::build();
    delete g_gameSettings;
    g_gameSettings = nullptr;
    g_database = nullptr;
    return 0;
}
