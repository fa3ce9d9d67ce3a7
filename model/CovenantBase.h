// CovenantBase is the base of the server's covenants and the client's covenant mirrors: the
// covenant's definition, the name given to it (a player covenant's chosen name) and the texts and
// colour shown for it. Owned by the game or the client mirror; main thread only.
//
// Defined in the header: the definitions library reads it and links below this one.
#pragma once

#include "core/ColorSystem.h"
#include "core/SafeClass.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/SettingsEnumerations.h"

#include <cstdint>
#include <string>

class CovenantBase : public SafeClass
{
public:
    ~CovenantBase() override = default;

    // The ColorType index of the covenant: its definition's "Color"; None (146) without one.
    int32_t getColor() const
    {
        return colorTypeFromName(definitionText("Color"));
    }
    // The "Name" of the covenant's definition; "" without a definition.
    std::string getDefinitionName() const { return definitionText("Name"); }
    // The definition's "ShortName" when it has one, else the own name, else the definition's name.
    std::string getShortName() const
    {
        std::string shortName = definitionText("ShortName");
        if (!shortName.empty())
            return shortName;
        return ownName.empty() ? getDefinitionName() : ownName;
    }

    // Standing and relations, answered by the covenant classes; neutral here: no power, a computer
    // covenant, no treaty with anyone (Unknown, Peace beyond the 32 covenant indices) and contact
    // only with itself.
    virtual float getPower() const { return 0.0f; }
    virtual bool isPlayerCovenant() const { return false; }
    virtual int32_t getTreaty(int32_t otherIndex) const
    {
        return otherIndex > 31 ? CovenantTreaty::Peace : CovenantTreaty::Unknown;
    }
    virtual bool knowsCovenant(int32_t otherIndex) const { return otherIndex == index; }

    const CovenantDefinition* definition = nullptr; // its kind; owned by the settings
    std::string ownName;                            // a name given to it; "" when none
    int32_t index = -1;                             // place in the game's covenant list, 0..31
    bool eliminated = false;                        // destroyed; kept in the list so indices stay

private:
    std::string definitionText(const char* key) const
    {
        const DatabaseEntry* entry = definition ? definition->getEntry() : nullptr;
        return entry ? entry->getString(key) : std::string();
    }
};
