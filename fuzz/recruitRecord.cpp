// Reads arbitrary bytes as a recruit's save record: definition, stats, inventory block, monster
// enhancements, name index and skills, all by name. A record is either read whole or refused with
// the stream failed; a record that was read writes one that reads back the same.
#include "core/BitStream.h"
#include "definitions/GameSettings.h"
#include "fuzz/FuzzSystems.h"
#include "model/ItemBase.h"
#include "model/RecruitBase.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
const char* const recruitEntries = R"(
GameSystem { Type Info Version "1.042" CrewHappinessStart 50 InventoryTempSlot 56 }
Defaults { Type Item BaseOnly 1 ItemType Other ItemRequirement None ItemTimer None DurabilityTiedToStat None
           ValueMult 1 }
Cell { Base Defaults Name Cell ItemType Potion MaxStack 10 }
Pod { Base Defaults Name Pod ItemType Bag Size 4 }
Gunner { Type Info }
Volley { Type Info }
Tough { Type Info }
)";

class FuzzRecruitInventory : public InventoryBase
{
public:
    void setOwner(EntityBase* newOwner) override { owner = newOwner; }
    EntityBase* getOwner() const override { return owner; }
    ItemBase* createItem() override { return new ItemBase; }
    GameBase* getGame() const override { return nullptr; }

    EntityBase* owner = nullptr;
};

std::unique_ptr<RecruitBase> makeRecruit()
{
    auto recruit = std::make_unique<RecruitBase>();
    recruit->inventory = std::make_unique<FuzzRecruitInventory>();
    return recruit;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSystems systems(recruitEntries);
    BitStream in;
    in.assignBytes(data, size);
    auto recruit = makeRecruit();
    const bool sound = recruit->read(200, in);
    if (sound == in.hasFailed())
        std::abort();
    if (!sound)
        return 0;
    BitStream out;
    recruit->write(out);
    out.rewind();
    auto again = makeRecruit();
    if (!again->read(200, out) || again->skills != recruit->skills || again->enhancements != recruit->enhancements ||
        again->definitionId != recruit->definitionId || again->nameIndex != recruit->nameIndex)
        std::abort();
    return 0;
}
