/*
 * Guards access to a variable behind one readiness test. Each accessor calls isReady first and
 * touches the pointer only when it passes; otherwise it logs an error and yields an empty string,
 * zero or false, and setString does nothing.
 */
#include "core/UserVarRef.h"

#include "core/Log.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"

bool UserVarRef::isReady(bool report) const
{
    if (variable && g_userVarSystem && g_userVarSystem->isSetUp())
        return true;
    if (!report)
        return false;
    // The registry's own log method is preferred; logPrint serves while no registry exists.
    if (g_userVarSystem)
        g_userVarSystem->logError("Trying to reference a userVar before it has been set up!\n");
    else
        logPrint(LogError, "Trying to reference a userVar before it has been set up!\n");
    return false;
}

std::string UserVarRef::getString() const
{
    return isReady() ? variable->getString() : std::string();
}

int UserVarRef::getInt() const
{
    return isReady() ? variable->getInt() : 0;
}

float UserVarRef::getFloat() const
{
    return isReady() ? variable->getFloat() : 0.0f;
}

bool UserVarRef::getBool() const
{
    return isReady() && variable->getBool();
}

std::string UserVarRef::getName() const
{
    return isReady() ? variable->getName() : std::string();
}

void UserVarRef::setString(const std::string& text) const
{
    if (isReady())
        variable->setString(text);
}
