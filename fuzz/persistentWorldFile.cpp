// Reads arbitrary bytes as a persistent world file (chars/<name>.pwl): its fallen heroes with
// their inventories, race records and quest records. A file is either read whole or refused with
// the registry left empty; a file that was read is written again, and that writing reads back to
// the same bytes; nothing reads outside the bytes and nothing leaks.
#include "core/BitStream.h"
#include "definitions/GameSettings.h"
#include "fuzz/FuzzSystems.h"
#include "server/player/PersistentWorld.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
const char* const worldEntries = R"(
GameSystem { Type Info Version "1.042" CrewHappinessStart 50 ItemCommonRandomMagicModifiers 1
             ItemUncommonRandomMagicModifiers 2 PersistentQuest Hunt PersistentQuest Gone }
Defaults { Type Item BaseOnly 1 ItemType Other ItemRequirement None ItemTimer None DurabilityTiedToStat None
           ValueMult 1 }
Blade { Base Defaults Name Blade ItemType HandPrimary ItemRequirement WeaponSword ItemLevel 4 Speed 2
        MinDamageBase 3 MaxDamageBase 5 DurabilityBase 40 }
Pod { Base Defaults Name Pod ItemType Bag Size 4 }
Cell { Base Defaults Name Cell ItemType Potion MaxStack 10 }
Ships { Type MonsterArchetype LightType Normal LootRarity Normal SpawnChance 5 }
Raider { Type MonsterType Archetype Ships Name Raider Rarity Normal }
Hunt { Type Quest QuestType KillMonsters NpcReward None ReturnNpcType None NeedNpcType None MinItemRarity Normal
       RequiresEmptySlotType None }
Drakk { Type Covenant Name Drakk }
Vell { Type Covenant Name Vell }
)";

std::vector<uint8_t> bytesOf(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSystems systems(worldEntries);
    PersistentWorld world;
    world.clear();
    BitStream in;
    in.assignBytes(data, size);
    if (!world.read(in))
    {
        // Refused: nothing of the file stays.
        if (world.getFallenHeroCount() != 0 || world.getRaceCount() != 0)
            std::abort();
        for (const PersistentQuestRecord& record : world.getQuestRecords())
            if (record.timesCreated != 0 || record.timesEscalated != 0)
                std::abort();
        return 0;
    }
    BitStream first;
    world.write(first);
    first.rewind();
    PersistentWorld again;
    again.clear();
    if (!again.read(first))
        std::abort();
    BitStream second;
    again.write(second);
    if (bytesOf(first) != bytesOf(second))
        std::abort();
    return 0;
}
