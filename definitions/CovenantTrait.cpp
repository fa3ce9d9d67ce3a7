/*
 * Fills a trait from its database entry and answers questions about it afterwards. The constructor
 * sets the multipliers to a neutral 1.0 and initFromDatabase overwrites just those the entry has
 * keys for, so loading relies on the constructor's fill. Links to other entries are looked up once
 * through g_database during loading; conflictsWithAny then compares the stored pointers and needs
 * no further name lookup.
 */
#include "definitions/CovenantTrait.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "definitions/KeyTable.h"

namespace
{
#define TE_NAME_TEXT(name) #name,
constexpr const char* multiplierNames[CovenantMultiplier::Count] = {TE_COVENANT_MULTIPLIERS(TE_NAME_TEXT)};
#undef TE_NAME_TEXT
}

std::string covenantMultiplierName(int32_t value, bool asToken)
{
    return enumValueTextOf(value, multiplierNames, CovenantMultiplier::Count, asToken);
}

CovenantTrait::CovenantTrait()
{
    multipliers.fill(1.0f);
}

CovenantTrait::~CovenantTrait() = default;

void CovenantTrait::initFromDatabase(DatabaseEntry* source)
{
    // A null source leaves the fields as they were, multipliers included.
    if (!source)
        return;
    const DatabaseEntry& entry = *source;
    KeyTable::readText(entry, "Name", Name);
    KeyTable::readText(entry, "Desc", Desc);
    KeyTable::readText(entry, "TextureName", TextureName);
    StatusEffect = g_database ? g_database->findEntry(entry.getString("StatusEffect")) : nullptr;
    for (int32_t i = 0; i < CovenantMultiplier::Count; ++i)
    {
        // A key present with an empty value sets 0; only an absent key keeps the neutral 1.0.
        const std::string& key = KeyTable::composedKeys("CovMult", multiplierNames, CovenantMultiplier::Count)[static_cast<size_t>(i)];
        if (entry.findValue(key))
            multipliers[i] = entry.getFloat(key, 0.0f);
    }
    ConflictingTrait = g_database ? g_database->findEntry(entry.getString("ConflictingTrait"), "",
                                                          DatabaseEntryType::CovenantTrait)
                                  : nullptr;
}

bool CovenantTrait::conflictsWithAny(const std::vector<const CovenantTrait*>& traits, const CovenantTrait& trait)
{
    // Without this check, a listed trait whose own entry is null would equal the null
    // ConflictingTrait and count as a conflict.
    if (!trait.ConflictingTrait)
        return false;
    for (const CovenantTrait* held : traits)
        if (held && held->getEntry() == trait.ConflictingTrait)
            return true;
    return false;
}

float CovenantTrait::getMultiplier(int32_t factor) const
{
    return factor >= 0 && factor < CovenantMultiplier::Count ? multipliers[factor] : 1.0f;
}
