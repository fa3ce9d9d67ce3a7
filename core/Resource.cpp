/*
 * Fallbacks shared by the resource kinds: a printInfo message, and a name looked up through the
 * manager.
 */
#include "core/Resource.h"

#include "core/Log.h"
#include "core/ResourceSystem.h"

void Resource::printInfo()
{
    logPrint(LogNormal, "This type doesn't support printInfo yet (ask a programmer if really needed)");
}

std::string Resource::getName() const
{
    return g_resourceSystem ? g_resourceSystem->getName(index) : std::string();
}
