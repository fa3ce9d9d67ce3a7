// The world's answer for the players' known-gate tables: the gate level of each area along a
// section's chain (which levels have gates is a level query).
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/Section.h"
#include "world/World.h"

int32_t World::getSectionGateLevel(int32_t section, int32_t level) const
{
    if (section < 0 || section >= static_cast<int32_t>(sections.size()))
        return -1;
    const Section* owner = sections[static_cast<size_t>(section)].get();
    const AreaDefinition* area = nullptr;
    if (level < 0)
        area = owner->startArea ? owner->startArea : (owner->areas.empty() ? nullptr : owner->areas.front());
    else if (const Level* found = getLevel(level))
        area = found->area;
    if (!area || area->section != owner)
        return -1;
    for (const Level* candidate : area->levels)
        if (candidate && candidate->hasGate)
            return candidate->index;
    return -1;
}
