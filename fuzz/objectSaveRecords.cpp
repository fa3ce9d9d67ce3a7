// Reads arbitrary bytes as the save record of a chest (its stored items, key and name), a door
// (state, key, sticking, special room) or a ground trap (its trigger name), as the world loader
// does after the object's header; the first byte chooses the object and the file version. A record
// is either read whole or refused with the stream failed; one that was read is written again and
// reads back to the same bytes; nothing reads outside the bytes and nothing leaks.
#include "core/BitStream.h"
#include "core/ColorSystem.h"
#include "core/Database.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "server/objects/Chest.h"
#include "server/objects/Door.h"
#include "server/objects/TrapGround.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
void quietSink(int, const char*)
{
}

const char* const definitions = R"(
GameSystem { Type Info Version "1.042" CrewHappinessStart 50 ItemCommonRandomMagicModifiers 1
             ItemUncommonRandomMagicModifiers 2 }
Defaults { Type Item BaseOnly 1 ItemType Other ItemRequirement None ItemTimer None DurabilityTiedToStat None
           ValueMult 1 ModifiersAllowed 1 }
ModBase { Type MagicModifier BaseOnly 1 MagicRequirement None ItemTypeRequirement Other RequirementsMult 1 }
Sharp { Base ModBase Prefix 1 Name Sharp StatChangeAttackBase 10 }
Socket { Base ModBase Name Socket AddsSocket 1 AllowDuplicates 1 }
Blade { Base Defaults Name Blade ItemType HandPrimary ItemRequirement WeaponSword ItemLevel 4 Speed 2
        MinDamageBase 3 MaxDamageBase 5 DurabilityBase 40 RandomHalfSpread 0.25 MagicModifier Sharp }
Crew { Base Defaults Name Crew Crew 1 DurabilityBase 20 }
Cell { Base Defaults Name Cell ItemType Potion MaxStack 10 }
VaultRoom { Type SpecialRoom }
)";

struct World
{
    World() : random(1u)
    {
        setLogSink(quietSink);
        g_database = &database;
        g_colorSystem = &colors;
        g_randomSystem = &random;
        database.loadSubDatabaseText("fuzz.gdb", definitions, -1, DatabaseEntryType::None, -1);
        GameSettings::build();
    }
    Database database;
    ColorSystem colors;
    RandomSystem random;
};
}

namespace
{
// Reads the record into a new object of the kind; a read record must write, read and write
// again to the same bytes.
template <class Object>
void roundTrip(int32_t version, const uint8_t* data, size_t size)
{
    BitStream stream;
    stream.assignBytes(data, size);
    auto object = std::make_unique<Object>();
    object->readSave(version, stream);
    if (stream.hasFailed())
        return;
    BitStream written;
    object->writeSave(written);
    written.rewind();
    auto again = std::make_unique<Object>();
    again->readSave(150, written);
    if (written.hasFailed())
        std::abort();
    BitStream rewritten;
    again->writeSave(rewritten);
    if (rewritten.size() != written.size() ||
        (written.size() > 0 && std::memcmp(rewritten.data(), written.data(), static_cast<size_t>(written.size())) != 0))
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    if (size < 1)
        return 0;
    const int32_t version = data[0] & 1 ? 150 : 100;
    switch ((data[0] >> 1) % 3)
    {
    case 0:
        roundTrip<Chest>(version, data + 1, size - 1);
        break;
    case 1:
        roundTrip<Door>(version, data + 1, size - 1);
        break;
    default:
        roundTrip<TrapGround>(version, data + 1, size - 1);
        break;
    }
    return 0;
}
