// Reads arbitrary bytes as an inventory block, the item records inside it included, in every form
// a block arrives in: a save (names, word form), the network (ids, word form and packed bits) and a
// delta message. A block is either read whole or refused with the stream failed; a block that was
// read is written again and must read back; nothing reads outside the bytes and nothing leaks.
#include "core/BitStream.h"
#include "definitions/GameSettings.h"
#include "fuzz/FuzzSystems.h"
#include "model/EntityBase.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
const char* const inventoryEntries = R"(
GameSystem { Type Info Version "1.042" CrewHappinessStart 50 ItemCommonRandomMagicModifiers 1
             ItemUncommonRandomMagicModifiers 2 InventoryTempSlot 56 }
Defaults { Type Item BaseOnly 1 ItemType Other ItemRequirement None ItemTimer None DurabilityTiedToStat None
           ValueMult 1 }
ModBase { Type MagicModifier BaseOnly 1 MagicRequirement None ItemTypeRequirement Other RequirementsMult 1 }
Sharp { Base ModBase Prefix 1 Name Sharp StatChangeAttackBase 10 }
Sturdy { Base ModBase Name Sturdy StatChangeArmorBase 5 AllowDuplicates 1 }
Blade { Base Defaults Name Blade ItemType HandPrimary ItemRequirement WeaponSword ItemLevel 4 Speed 2
        MinDamageBase 3 MaxDamageBase 5 DurabilityBase 40 RandomHalfSpread 0.25 MagicModifier Sharp }
Pod { Base Defaults Name Pod ItemType Bag Size 4 }
Cell { Base Defaults Name Cell ItemType Potion MaxStack 10 }
)";

struct FuzzOwner : EntityBase
{
};

class FuzzInventory : public InventoryBase
{
public:
    void setOwner(EntityBase* newOwner) override { owner = newOwner; }
    EntityBase* getOwner() const override { return owner; }
    ItemBase* createItem() override { return new ItemBase; }
    GameBase* getGame() const override { return nullptr; }

    EntityBase* owner = nullptr;
};


struct InventoryForm
{
    bool byName;
    bool bitPacked;
    bool message;
};

void readInventoryForm(const uint8_t* data, size_t size, const InventoryForm& form)
{
    FuzzOwner owner;
    FuzzInventory inventory;
    inventory.setOwner(&owner);
    inventory.setLootShowsForeignItems(data[0] & 1);
    BitStream in;
    in.setBitPacked(form.bitPacked);
    in.assignBytes(data + 1, size - 1);
    if (form.message)
        in.beginMessageRead(nullptr, true);
    const bool acceptAll = (data[0] & 2) != 0;
    const bool sound = inventory.readAll(in, acceptAll, form.byName, static_cast<int8_t>(data[0]) + 100);
    if (form.message)
        in.setMessageMode(false);
    if (sound == in.hasFailed())
        std::abort();
    if (!sound)
        return;

    // What was read writes a block that reads back whole.
    BitStream out;
    out.setBitPacked(form.bitPacked);
    inventory.writeAll(out, form.byName);
    out.rewind();
    FuzzInventory again;
    again.setOwner(&owner);
    if (!again.readAll(out, true, form.byName, 200))
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSystems world(inventoryEntries);
    if (size < 1)
        return 0;
    for (const InventoryForm& form : {InventoryForm{true, false, false}, InventoryForm{false, false, false},
                                      InventoryForm{false, true, false}, InventoryForm{false, true, true}})
        readInventoryForm(data, size, form);
    return 0;
}
