// The sector's world modifiers as the Game keeps them: values of the rules passed through them,
// and modifiers put into effect, added and removed by name.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/SmallHelpers.h"
#include "server/objects/WorldModifier.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace
{
// Holds the world modifiers in force and lets the rules consult them. Rule values and ambient
// object chances pass through the modifiers in list order, while yes-or-no questions are answered
// by scanning their fields. Names are resolved to database entries by the helper here. Adding
// activates a modifier before it joins the list, and removal deactivates it before it is deleted.
DatabaseEntry* findModifierEntry(const std::string& name)
{
    DatabaseEntry* entry = g_database ? g_database->findEntry(name, "", DatabaseEntryType::WorldModifier) : nullptr;
    return entry && entry->getType() == DatabaseEntryType::WorldModifier ? entry : nullptr;
}
}

float Game::getModifiedValue(int32_t level, float value, int32_t kind) const
{
    // The value is changed in place, so each modifier works on the result of those before it; an
    // empty list returns it as passed.
    for (const WorldModifier* modifier : worldModifiers)
        modifier->modifyValue(kind, level, value);
    return value;
}

void Game::applyWorldModifiers(const DatabaseEntry* ambientObject, int32_t level, float& chance)
{
    for (const WorldModifier* modifier : worldModifiers)
        modifier->modifyAmbientObjectChance(ambientObject, level, chance);
}

void Game::activateWorldModifiers()
{
    for (const WorldModifier* modifier : worldModifiers)
        modifier->activate(*this);
}

bool Game::canAddWorldModifier(const std::string& name) const
{
    const bool hasLevel = g_worldServices && g_worldServices->getLevelCount() > 0;
    // With no levels the check falls back to level 1 instead of asking for level 0.
    const int32_t playerLevel = hasLevel ? g_worldServices->getLevelMonsterLevel(0) : 1;
    return WorldModifier::canAddByName(name, playerLevel, worldModifiers);
}

WorldModifier* Game::addWorldModifier(const std::string& name)
{
    WorldModifier* modifier = WorldModifier::create(findModifierEntry(name));
    if (!modifier)
        return nullptr;
    modifier->activate(*this);
    worldModifiers.push_back(modifier);
    return modifier;
}

void Game::removeWorldModifier(const std::string& name)
{
    const DatabaseEntry* entry = findModifierEntry(name);
    if (!entry)
        return;
    // Matches by entry and stops at the first hit, so a second modifier of the same entry stays in
    // force.
    const auto found = std::find_if(worldModifiers.begin(), worldModifiers.end(),
                                    [entry](const WorldModifier* modifier) { return modifier->getEntry() == entry; });
    if (found == worldModifiers.end())
        return;
    (*found)->deactivate(*this);
    eraseAndDelete(worldModifiers, found - worldModifiers.begin());
}

bool Game::isWorldModifierTarget(int32_t npcType) const
{
    for (const WorldModifier* modifier : worldModifiers)
        if (std::find(modifier->bannedNpcTypes.begin(), modifier->bannedNpcTypes.end(), npcType) !=
            modifier->bannedNpcTypes.end())
            return true;
    return false;
}

bool Game::allowsHighStressQuests() const
{
    // One preventing modifier is enough to refuse; an empty list allows.
    return std::none_of(worldModifiers.begin(), worldModifiers.end(),
                        [](const WorldModifier* modifier) { return modifier->preventsHighStressQuests; });
}
