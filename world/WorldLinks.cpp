// How levels are joined: grid neighbours with their shared borders (open with one opening, closed,
// or without a wall), the one opening between two areas, the star lanes that make the sector one
// connected graph of gates, and the links between a level and the dungeon below it. The draws
// here come from stream 1 during World::generate, in the order written.
#include "world/World.h"

#include "core/RandomSystem.h"
#include "core/Vector2.h"
#include "definitions/GameSettings.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/LevelDirections.h"
#include "world/Section.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr int32_t linksGenerationStream = 1;
// Link kinds of the lanes.
constexpr int32_t laneKind = 2;
// This kind marks the random extra lanes and those that join separate groups; lanes to near
// systems and dungeon links use laneKind.
constexpr int32_t wormholeKind = 3;

float linksNextFloat()
{
    return g_randomSystem ? g_randomSystem->nextFloat(linksGenerationStream) : 0.0f;
}

int32_t randomInt(int32_t n)
{
    return g_randomSystem ? g_randomSystem->randomInt(n, linksGenerationStream) : 0;
}

float mapDistance(const Level& level, float x, float y)
{
    return Vector2{level.mapX - x, level.mapY - y}.length();
}

// Every level of b's group joins a's group.
void mergeGroups(LaneGroups& groups, int32_t a, int32_t b)
{
    const int32_t into = groups.groupOfLevel[static_cast<size_t>(a)];
    const int32_t from = groups.groupOfLevel[static_cast<size_t>(b)];
    // Merging a group with itself would append to the list being walked and lower the count for
    // nothing, so an existing connection stops here.
    if (into == from)
        return;
    std::vector<int32_t>& target = groups.groups[static_cast<size_t>(into)];
    std::vector<int32_t>& source = groups.groups[static_cast<size_t>(from)];
    for (int32_t member : source)
    {
        groups.groupOfLevel[static_cast<size_t>(member)] = into;
        target.push_back(member);
    }
    // The emptied list keeps its place, since a group's number is its index. linkStarLanes steps
    // over empty lists and relies on groupCount being the number of lists that still have members.
    source.clear();
    --groups.groupCount;
}
}

// ---------------------------------------------------------------------------------------------
// Grid neighbours and borders

void World::connectLevels(Level* a, Level* b, int32_t type)
{
    // Grid lookups for cells without a level may pass null here, so callers need not test the
    // neighbour first.
    if (!a || !b)
        return;
    const int32_t direction = LevelDirections::between(a->gridColumn, a->gridRow, b->gridColumn, b->gridRow);
    if (direction == LevelDirections::none)
        return;
    const int32_t sideA = LevelDirections::toSide(direction);
    const int32_t sideB = LevelDirections::oppositeSide(sideA);
    // Both ends are always set together, which keeps the neighbour relation symmetric. A direction
    // without a side gets this link but no border.
    a->setNeighbor(direction, b);
    b->setNeighbor(LevelDirections::opposite(direction), a);
    if (sideA == LevelDirections::noSide)
        return;

    int32_t kind = Level::borderNoWall;
    // Levels of one area never get a wall between them, whatever type was asked for.
    if (a->area != b->area && type != Level::borderNoWall)
    {
        if (type == Level::borderUndecided)
        {
            a->setBorderKind(sideA, Level::borderUndecided);
            b->setBorderKind(sideB, Level::borderUndecided);
            // The pair is searched in both orders, so a border visited from either level is
            // recorded once. A duplicate would give that border a double chance in
            // openAreaBorders.
            for (const auto& [first, second] : borderPairs)
                if ((first == a && second == b) || (first == b && second == a))
                    return;
            borderPairs.emplace_back(a, b);
            return;
        }
        if (type == Level::borderOpen)
        {
            a->setBorderKind(sideA, Level::borderOpen);
            b->setBorderKind(sideB, Level::borderOpen);
            // The first level's openings sit in the middle of its side, without a draw.
            const int32_t across = g_gameSettings ? g_gameSettings->blocksAcross : 0;
            // Both sides get the same number so the openings meet. With 8 blocks across the draw
            // is randomInt(6); results 0 to 5 give blocks 1 to 6 and leave out the two end blocks.
            const int32_t opening = a->index == 0 ? 3 : 1 + randomInt(across - 2);
            a->setBorderOpening(sideA, opening);
            b->setBorderOpening(sideB, opening);
            if (a->area && b->area)
            {
                // Recording the connection on both areas is what makes openAreaBorders pass over
                // the remaining borders between them.
                a->area->addConnectedArea(b->area);
                b->area->addConnectedArea(a->area);
            }
            return;
        }
        kind = Level::borderClosed;
    }
    a->setBorderKind(sideA, kind);
    b->setBorderKind(sideB, kind);
}

void World::connectNeighborLevels()
{
    const int32_t width = getGridWidth();
    for (int32_t row = 0; row < getGridRowCount(); ++row)
    {
        const int32_t leftFree = rowLeftFreeColumn(row);
        const int32_t rightFree = rowRightFreeColumn(row);
        // The free column is the one just outside the row's range, so 3 on the left starts at
        // column 4. The value -2 means there is no such column and the range runs to the edge of
        // the grid.
        const int32_t first = leftFree == -2 ? 0 : leftFree + 1;
        const int32_t last = rightFree == -2 ? width - 1 : rightFree - 1;
        for (int32_t column = first; column <= last; ++column)
        {
            Level* level = getGridLevel(column, row);
            if (!level)
                continue;
            // Only the same row and the next one are visited, because connectLevels sets both ends
            // and the row before has already made its links. Pairs within a row come up twice,
            // which the duplicate check absorbs.
            for (const auto& [dx, dy] : {std::pair{-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}})
                connectLevels(level, getGridLevel(column + dx, row + dy), Level::borderUndecided);
        }
    }
    // Levels two straight steps apart through a common neighbour, until a pass joins nothing.
    for (bool changed = true; changed;)
    {
        changed = false;
        for (size_t i = 0; i < levels.size(); ++i)
            changed = levels[i]->linkDiagonalNeighbors(*this) || changed;
    }
}

void World::openAreaBorders()
{
    for (size_t p = 0; p < borderPairs.size(); ++p)
    {
        AreaDefinition* a = borderPairs[p].first->area;
        AreaDefinition* b = borderPairs[p].second->area;
        // One opening per pair of areas: once a border between them has been opened they count as
        // connected, and their other pairs are skipped here.
        if (!a || !b || a->isConnectedTo(b) || b->isConnectedTo(a))
            continue;
        // Two areas of different sections are joined only when both are marked startOrEnd. Their
        // skipped borders stay undecided.
        if ((a->section != b->section && !a->startOrEnd) || (b->section != a->section && !b->startOrEnd))
            continue;
        std::vector<std::pair<Level*, Level*>> between;
        for (const auto& pair : borderPairs)
        {
            const AreaDefinition* first = pair.first->area;
            const AreaDefinition* second = pair.second->area;
            if ((first == a && second == b) || (first == b && second == a))
                between.push_back(pair);
        }
        const int32_t opened = randomInt(static_cast<int32_t>(between.size()));
        // All borders are closed first and the chosen one is then opened over that. With 5 borders
        // and a draw of 2, the third ends up open. In the reverse order the closing pass would
        // shut it again.
        for (const auto& [first, second] : between)
            connectLevels(first, second, Level::borderClosed);
        if (opened >= 0 && opened < static_cast<int32_t>(between.size()))
            connectLevels(between[static_cast<size_t>(opened)].first, between[static_cast<size_t>(opened)].second,
                          Level::borderOpen);
    }
}

// ---------------------------------------------------------------------------------------------
// Star lanes

void World::linkStarLanes()
{
    const int32_t count = getLevelCount();
    LaneGroups groups;
    // Each level starts as a group of its own, numbered by its index, so n levels begin with n
    // groups.
    groups.groupOfLevel.resize(static_cast<size_t>(count));
    groups.groups.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        groups.groupOfLevel[static_cast<size_t>(i)] = i;
        groups.groups[static_cast<size_t>(i)].push_back(i);
    }
    groups.groupCount = count;

    for (int32_t q = 0; q < count; ++q)
    {
        Level* level = levels[static_cast<size_t>(q)].get();
        // The nearest system can be null, for instance in a world of one level; linkSystems then
        // does nothing. The two chance draws below are still made.
        Level* nearest = nearestSystem(level->mapX, level->mapY, level, nullptr);
        linkSystems(level, nearest, &groups, laneKind);
        if (linksNextFloat() < extraShortStarLaneChance)
            linkSystems(level, nearestSystem(level->mapX, level->mapY, level, nearest), &groups, laneKind);
        // The random pick may be the level itself or one it already links to. linkSystems refuses
        // both, so a successful roll does not promise an extra lane.
        if (linksNextFloat() < extraRandomStarLaneChance)
            linkSystems(level, getLevel(randomInt(count)), &groups, wormholeKind);
    }

    // Joins until one group is left, visiting the groups in turn.
    for (int32_t cursor = 0; groups.groupCount >= 2;)
    {
        // At least two groups have members while the loop runs, so this search ends.
        while (groups.groups[static_cast<size_t>(cursor)].empty())
            cursor = (cursor + 1) % count;
        const std::vector<int32_t>& members = groups.groups[static_cast<size_t>(cursor)];
        const int32_t pick = randomInt(static_cast<int32_t>(members.size()));
        Level* member = getLevel(members[static_cast<size_t>(pick)]);
        // The target is always in another group, so each completed pass lowers the group count by
        // one: 5 groups need 4 passes.
        Level* target = member ? nearestSystemInOtherGroup(*member, groups) : nullptr;
        if (!target)
            break;
        // Two levels linked already (a dungeon below its system) are one group: merging them is
        // what ends the loop.
        if (!linkSystems(member, target, &groups, wormholeKind))
            mergeGroups(groups, member->index, target->index);
        // Moving on after each join lets the groups grow in turn instead of one group absorbing
        // the others one by one.
        cursor = (cursor + 1) % count;
    }
}

WorldPosition World::laneGatePosition(const Level& from, const Vector2& direction)
{
    // The gate lies at 85 to 95 percent of the out-of-level distance from the centre, so 85 to 95
    // units for a distance of 100. That holds only for a direction of length 1.
    const float fraction = g_randomSystem ? g_randomSystem->randomFloatRange(0.85f, 0.95f, linksGenerationStream) : 0.0f;
    const float distance = g_gameSettings ? g_gameSettings->outOfLevelDistance : 0.0f;
    const Vector2 offset = direction * fraction * distance;
    WorldPosition centre;
    centre.zone = from.index;
    centre.x = g_gameSettings ? g_gameSettings->levelCenterX : 0.0f;
    centre.y = g_gameSettings ? g_gameSettings->levelCenterY : 0.0f;
    centre.wraps = true;
    WorldPosition gate = WorldPosition::offsetCopy(centre, offset);
    gate.snapAndWrap();
    return gate;
}

bool World::linkSystems(Level* a, Level* b, LaneGroups* groups, int32_t kind)
{
    // A false result means nothing was changed, neither links nor groups. linkStarLanes depends on
    // this to know that it has to merge the groups itself.
    if (!a || !b || a == b || a->hasLinkTo(b->index))
        return false;
    // Both counts are read before either link is added, because each end is given the other's
    // count from before. If a has 2 links and b has none, a's new link gets 0 and b's gets 2.
    const int32_t linksOfA = a->getLinkCount();
    const int32_t linksOfB = b->getLinkCount();
    // The gates stand 45 degrees off the straight line between the systems.
    Vector2 direction{b->mapX - a->mapX, b->mapY - a->mapY};
    direction.normalize();
    direction.rotate(45.0f);
    direction.normalize();
    // The gate in a is drawn first, then the one in b. The reversed direction puts b's gate on the
    // side facing back along the lane.
    const WorldPosition gateInA = laneGatePosition(*a, direction);
    const WorldPosition gateInB = laneGatePosition(*b, direction * -1.0f);
    a->addLink(gateInA, b->index, linksOfB, false, kind);
    b->addLink(gateInB, a->index, linksOfA, false, kind);
    if (groups)
        mergeGroups(*groups, a->index, b->index);
    return true;
}

Level* World::nearestSystem(float x, float y, const Level* self, const Level* excluded) const
{
    Level* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& level : levels)
    {
        // Secret levels are never offered as a nearest system. The result is null when nothing
        // else remains, and of equally distant systems the earlier in the list wins.
        if (level.get() == self || level.get() == excluded || (level->area && level->area->secretLevel))
            continue;
        const float distance = mapDistance(*level, x, y);
        if (!best || distance < bestDistance)
        {
            best = level.get();
            bestDistance = distance;
        }
    }
    return best;
}

void World::listSystemsNearestFirst(float x, float y, std::vector<int32_t>& out) const
{
    std::vector<std::pair<float, int32_t>> byDistance;
    for (const auto& level : levels)
        if (!(level->area && level->area->secretLevel))
            byDistance.emplace_back(mapDistance(*level, x, y), level->index);
    // The stable sort keeps systems at equal distance in level order, so the list is the same on
    // each call.
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    out.clear();
    for (const auto& [distance, index] : byDistance)
        out.push_back(index);
}

Level* World::nearestSystemInOtherGroup(const Level& from, const LaneGroups& groups) const
{
    const int32_t own = groups.groupOfLevel[static_cast<size_t>(from.index)];
    Level* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& level : levels)
    {
        // Secret levels are not skipped here, unlike in nearestSystem, so they too can be joined
        // to the rest.
        if (level.get() == &from || groups.groupOfLevel[static_cast<size_t>(level->index)] == own)
            continue;
        const float distance = mapDistance(*level, from.mapX, from.mapY);
        if (!best || distance < bestDistance)
        {
            best = level.get();
            bestDistance = distance;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------------------------
// Dungeon links

Level* World::addDungeonLevel(Level* parent, Section* section, std::unique_ptr<Level> child)
{
    // Ownership passes to the world's level list here; from now on only the returned pointer is
    // used. Without a parent the level is still added, but unlinked.
    Level* placed = appendLevel(std::move(child));
    if (!placed || !parent)
        return placed;
    // As in linkSystems, both counts are taken before the first addLink, since each link is given
    // the other level's earlier count.
    const int32_t linksOfParent = parent->getLinkCount();
    const int32_t linksOfChild = placed->getLinkCount();
    const WorldPosition down = parent->getDownGatePosition();
    parent->addLink(down, placed->index, linksOfChild, true, laneKind);
    const WorldPosition up = placed->getUpGatePosition();
    placed->addLink(up, parent->index, linksOfParent, false, laneKind);
    placed->isDungeon = true;
    placed->parent = parent;
    // The section is extended last, when the new level already has its links, its dungeon mark and
    // its parent.
    if (section)
        section->extendFromLevel(*placed);
    return placed;
}
