// CovenantBase is the base of the server's covenants and the client's covenant mirrors: the
// covenant's definition, the name given to it (a player covenant's chosen name) and the texts and
// colour shown for it. Owned by the game or the client mirror; main thread only.
//
// Defined in the header: the definitions library reads it and links below this one.
#pragma once

#include "core/ColorSystem.h"
#include "core/SafeClass.h"
#include "definitions/CovenantDefinition.h"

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

    const CovenantDefinition* definition = nullptr; // its kind; owned by the settings
    std::string ownName;                            // a name given to it; "" when none

private:
    std::string definitionText(const char* key) const
    {
        const DatabaseEntry* entry = definition ? definition->getEntry() : nullptr;
        return entry ? entry->getString(key) : std::string();
    }
};
