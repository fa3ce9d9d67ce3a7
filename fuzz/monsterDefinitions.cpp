// Parses arbitrary bytes as a definition file and builds the monster records and magic modifiers
// from it (a missing archetype is an error line here, there being no platform to end the run),
// then runs the monster queries and the kill records over what was built, and loads the behaviour
// stack every archetype names with the data of each of its behaviours.
#include "definitions/GameSettings.h"
#include "fuzz/FuzzSystems.h"
#include "definitions/MonsterArchetype.h"
#include "server/behaviors/BehaviorStack.h"
#include "world/WorldServices.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace
{
class FuzzMonsterWorld : public WorldServices
{
public:
    int32_t worldDifficultyLevel() const override { return difficulty; }
    int32_t monsterStartLevel() const override { return startLevel; }
    int32_t difficulty = 0;
    int32_t startLevel = 0;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const FuzzDatabase systems(text);

    {
        GameSettings settings;
        g_gameSettings = &settings;
        settings.checkVersion();
        settings.buildCharacterClassRegistry();
        settings.buildAttachmentRegistry();
        settings.buildNpcChatRegistry();
        settings.loadFromDatabase();
        settings.buildMonsterRegistries();

        FuzzMonsterWorld world;
        world.difficulty = size > 0 ? data[0] % 9 : 0;
        world.startLevel = size > 1 ? data[1] : 0;
        g_worldServices = &world;

        std::vector<MonsterType*> types;
        std::vector<int32_t> kills(4, 0);
        for (int32_t flags = 0; flags < 64; flags += 2)
            settings.collectMonsterTypes(flags, types, 0, 300);
        for (const auto& type : settings.monsterTypes().records())
        {
            type->getBaseVersion();
            type->randomUniqueVersion();
            type->getAutoBuildItem(22, 0);
            settings.writeKillRecord(400, type.get(), kills, 0, type->getMaxLevel(), 3);
            settings.experienceForKillRecord(kills, 0, true);
            settings.experienceForKillRecord(kills, 0, false);
        }
        for (const auto& archetype : settings.monsterArchetypes().records())
        {
            archetype->randomTypeForLevel(10);
            archetype->skillWaitTime(0.5f);
            archetype->moraleChangeForDamage(1, -2147483647 - 1, -1);
            archetype->randomDonationStatusEffect();
            if (const DatabaseEntry* entry = archetype->getEntry())
            {
                BehaviorStack stack(archetype.get());
                stack.loadPrototype(entry->getString("BehaviorStack"));
            }
        }
        settings.countSpawnableMonsterTypes(10);
        for (const auto& modifier : settings.magicModifiers().records())
            modifier->getStatChange(80, 1000);
        g_worldServices = nullptr;
        g_gameSettings = nullptr;
    }
    return 0;
}
