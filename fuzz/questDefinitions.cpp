// Parses arbitrary bytes as a definition file and builds the quest definitions from it, then
// follows their chains and makes the settings' weighted quest, event and variant picks.
#include "core/Database.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "fuzz/FuzzLog.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setLogSink(quietLogSink);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Database database;
    database.loadSubDatabaseText("quests.gdb", text, -1, DatabaseEntryType::Quest, -1);
    RandomSystem random(static_cast<uint32_t>(size));
    g_database = &database;
    g_randomSystem = &random;
    {
        GameSettings settings;
        g_gameSettings = &settings;
        settings.buildPlanetTypeRegistry();
        settings.buildQuestDefinitionRegistry();
        settings.checkQuestChains();
        for (int i = 0; i < 4; ++i)
        {
            settings.pickRandomQuestEntry({}, {}, 0.0f);
            settings.pickRandomEventEntry({nullptr}, {1.0f, 2.0f}, 1.0f);
            if (const QuestDefinition* quest = settings.questDefinitions().get(i))
                settings.pickQuestVariant(quest->getEntry(), i * 3);
        }
        g_gameSettings = nullptr;
    }
    g_randomSystem = nullptr;
    g_database = nullptr;
    setLogSink(nullptr);
    return 0;
}
