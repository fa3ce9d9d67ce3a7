// Reads arbitrary bytes as the upload of a Connect: the player covenant's block, then the
// character block, as the server's connect handler reads them before it makes anything. Each
// reader answers either a sound block or a refusal with the stream failed; a refused covenant
// block stops the upload.
#include "core/BitStream.h"
#include "fuzz/FuzzSystems.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/player/Player.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
const char* const uploadEntries = R"(
GameSystem { Type Info Version "1.042" MaxRecruits 4 MaxMoney 100000 UseNewCharSkillBonuses 1 }
Pilot { Type Class Name Pilot }
Defaults { Type Item BaseOnly 1 ItemType Other ItemRequirement None ItemTimer None DurabilityTiedToStat None
           ValueMult 1 }
Cell { Base Defaults Name Cell ItemType Potion MaxStack 10 }
)";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSystems systems(uploadEntries);
    BitStream in;
    in.assignBytes(data, size);
    in.setBitPacked(true);
    PlayerCovenantUpload covenant;
    const bool covenantSound = PlayerCovenant::readConnectBlock(in, covenant);
    if (covenantSound == in.hasFailed())
        std::abort();
    if (!covenantSound)
        return 0;
    for (const auto& [slot, record] : covenant.members)
        if (slot < 0 || slot >= 4 || !record)
            std::abort();
    PlayerConnectUpload character;
    const bool characterSound = Player::readConnectBlock(in, character);
    if (characterSound == in.hasFailed())
        std::abort();
    if (characterSound)
        for (const auto& [stat, amount] : character.bonuses)
            if (stat < 0 || stat >= CharacterStat::Num || amount < -1000 || amount > 1000)
                std::abort();
    return 0;
}
