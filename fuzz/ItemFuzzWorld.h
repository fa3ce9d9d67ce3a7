// The systems that the save records of items and of objects holding items need in a fuzz target:
// the database over a few hand-written item definitions (a blade with a magic modifier, crew, a
// stackable cell) and whatever entries the target adds, the colours, the random streams and the
// settings built from them. Log lines are dropped.
#pragma once

#include "core/ColorSystem.h"
#include "core/Database.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"

#include <string>

struct ItemFuzzWorld
{
    explicit ItemFuzzWorld(const char* extraEntries) : random(1u)
    {
        setLogSink(dropLine);
        g_database = &database;
        g_colorSystem = &colors;
        g_randomSystem = &random;
        const std::string text = std::string(itemEntries) + extraEntries;
        database.loadSubDatabaseText("fuzz.gdb", text.c_str(), -1, DatabaseEntryType::None, -1);
        GameSettings::build();
    }

    Database database;
    ColorSystem colors;
    RandomSystem random;

private:
    static void dropLine(int, const char*) {}

    static constexpr const char* itemEntries = R"(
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
)";
};
