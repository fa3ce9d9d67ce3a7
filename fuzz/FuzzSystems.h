// The systems that the readers of saved records and definitions need in a fuzz target: the
// database over the target's own entries, the colours, the random streams, a message pool and
// the settings built from them. Log lines are dropped.
#pragma once

#include "core/ColorSystem.h"
#include "core/Database.h"
#include "core/Log.h"
#include "core/MessagePool.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"

#include <string_view>

// The database over the target's own entries, the colours, the random streams and a message
// pool, set as the globals while it lives; log lines are dropped.
struct FuzzDatabase
{
    explicit FuzzDatabase(std::string_view entries) : random(1u)
    {
        setLogSink(dropLine);
        g_database = &database;
        g_colorSystem = &colors;
        g_randomSystem = &random;
        g_messagePool = &pool;
        database.loadSubDatabaseText("fuzz.gdb", entries, -1, DatabaseEntryType::None, -1);
    }
    ~FuzzDatabase()
    {
        if (g_messagePool == &pool)
            g_messagePool = nullptr;
        if (g_randomSystem == &random)
            g_randomSystem = nullptr;
        if (g_colorSystem == &colors)
            g_colorSystem = nullptr;
        if (g_database == &database)
            g_database = nullptr;
    }
    FuzzDatabase(const FuzzDatabase&) = delete;
    FuzzDatabase& operator=(const FuzzDatabase&) = delete;

    Database database;
    ColorSystem colors;
    RandomSystem random;
    MessagePool pool;

private:
    static void dropLine(int, const char*) {}
};

// The database and the settings built from it.
struct FuzzSystems : FuzzDatabase
{
    explicit FuzzSystems(std::string_view entries) : FuzzDatabase(entries) { GameSettings::build(); }
};

// A few hand-written item definitions for the targets that read items: a blade with a magic
// modifier, crew and a stackable cell.
inline constexpr const char* fuzzItemEntries = R"(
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
