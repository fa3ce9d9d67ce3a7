// The user variables the front end's files read and write: the menus keep every choice in them.
// Missing variables read as "" and 0; writing creates them. Main thread only.
#pragma once

#include "core/UserVarSystem.h"

#include <string>

namespace FrontEnd
{
inline std::string variable(const std::string& name)
{
    return g_userVarSystem ? g_userVarSystem->getString(name) : std::string();
}

inline int32_t variableInt(const std::string& name)
{
    return g_userVarSystem ? g_userVarSystem->getInt(name) : 0;
}

inline void setVariable(const std::string& name, const std::string& value)
{
    if (g_userVarSystem)
        g_userVarSystem->setString(name, value);
}

// A check's failure: the localisation key the menu shows.
inline void setLastError(const char* key)
{
    setVariable("LastError", key);
}
}
