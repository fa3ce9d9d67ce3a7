// A CovenantTrait is a modifier a covenant can carry: name, description and icon for the screens,
// an optional status effect, one multiplier per CovenantMultiplier factor and an optional trait it
// conflicts with. Built from a "CovenantTrait" entry and owned by the settings object's registry;
// read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"
#include "definitions/SettingsEnumerations.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CovenantTrait : public SimpleData
{
public:
    CovenantTrait();
    ~CovenantTrait() override;
    // Reads "Name", "Desc", "TextureName", "StatusEffect", "CovMult" + each factor name and
    // "ConflictingTrait"; a factor without its key stays 1.0.
    void initFromDatabase(DatabaseEntry* entry) override;

    // True when the trait's ConflictingTrait is the entry of one of the listed traits. Only the
    // given trait's own conflict counts, not those of the listed ones.
    static bool conflictsWithAny(const std::vector<const CovenantTrait*>& traits, const CovenantTrait& trait);

    // The multiplier of one CovenantMultiplier factor; 1.0 outside 0..31.
    float getMultiplier(int32_t factor) const;

    // Its place in the covenant trait registry; -1 until the registry gives it one.
    int32_t getIndex() const { return index; }
    void setIndex(int32_t value) { index = value; }

    std::string Name;                          // tooltip title
    std::string Desc;                          // tooltip text under the title, when not empty
    std::string TextureName;                   // the icon's picture
    const DatabaseEntry* StatusEffect = nullptr; // applied to the covenant's members; may be null
    std::array<float, CovenantMultiplier::Count> multipliers; // by CovenantMultiplier value
    const DatabaseEntry* ConflictingTrait = nullptr; // a trait that may not be held with this one

private:
    int32_t index = -1; // place in the covenant trait registry
};

// The name of a CovenantMultiplier value ("" outside 0..31); asToken gives its translation token.
std::string covenantMultiplierName(int32_t value, bool asToken);
