// The grid path finder of the levels. Movers ask it for a walking path: an A* search over a
// window of 51 x 51 grid cells around the mover, eight directions, with obstacles from the
// levels' collision, from solid entities near the mover and from the mover's own size. The
// World's route questions ask it for the levels to travel through: a uniform-cost search over
// the levels' links, where passing through a level costs the way between its entry and exit.
// Both searches share one fixed pool of nodes, so a search allocates nothing.
// One object for the life of a session, made at start-up and deleted first at shutdown; reached
// through g_pathFinder. Main thread only, one search at a time.
#pragma once

#include "core/Vector2.h"
#include "core/WorldPosition.h"

#include <array>
#include <cstdint>
#include <vector>

class EntityBase;

// Compass steps of a path, (cell x, cell y) each: 0 north, then clockwise (1 north-east, 2 east
// ... 7 north-west). Not the NeighborDirection numbering of the levels (0 north-west).
inline constexpr int32_t pathStepOffsets[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1},
                                                  {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

// A found path as the caller keeps it: [0] the number of entries n, [1] the index of the next entry
// to follow (0 when written), [2 .. n + 1] the entries, first step first. Grid paths hold compass
// steps, level routes the levels after the start, the goal last.
constexpr int32_t maxPathEntries = 250;
using PathBuffer = std::array<int32_t, 2 + maxPathEntries>;

// The window of a grid search: 51 x 51 cells around the mover's destination, cell (25, 25) at
// its centre.
constexpr int32_t pathWindowSize = 51;
constexpr int32_t pathWindowCentre = 25;

enum class PathCellState : int32_t
{
    Untested = 0,
    Free = 1,
    Blocked = 2,     // solid ground or an obstacle entity
    Unreachable = 3, // outside the loaded levels, or too close to an obstacle for the mover
};

// One search node, taken from the finder's pool.
struct PathNode
{
    float f = 0.0f; // g + h, the open list's key
    float g = 0.0f; // cost from the start
    float h = 0.0f; // estimate to the goal (0 in level routes)
    int32_t cellX = 0;
    int32_t cellY = 0;
    int32_t level = -1;
    PathNode* parent = nullptr;             // best predecessor; null for the start
    std::array<PathNode*, 8> children{};    // successors by compass step or link index
    PathNode* next = nullptr;               // in the free, open or closed list
    bool closed = false;                    // in the closed list rather than the open one
    int32_t slot = 0;                       // its window cell (x + 51 y) or its level
};

// The cells of one grid search with what is known of them, the mover and the obstacles near it.
class PathWindow
{
public:
    // Marks an obstacle entity's cell blocked and keeps it for the clearance tests. The mover's
    // entity search reports each solid entity near it here.
    void addBlocker(const EntityBase* entity);
    // Whether the mover cannot stand in cell (x, y); clearance also keeps it away from obstacles
    // and walls by its radius. Results are kept in the cell's state for the rest of the search.
    bool isBlocked(int32_t x, int32_t y, uint32_t solidMask, bool clearance);
    // The world position of a cell, carried into the neighbouring level past an edge.
    WorldPosition cellPosition(int32_t x, int32_t y) const;
    PathCellState getCellState(int32_t x, int32_t y) const;
    // Empties the window around a mover.
    void reset(const EntityBase* newMover, const WorldPosition& newCentre);

    const EntityBase* getMover() const { return mover; }
    const std::vector<const EntityBase*>& getBlockers() const { return blockers; }

private:
    static bool inside(int32_t x, int32_t y)
    {
        return x >= 0 && y >= 0 && x < pathWindowSize && y < pathWindowSize;
    }
    std::array<PathCellState, pathWindowSize * pathWindowSize> cells{}; // x + y * 51
    const EntityBase* mover = nullptr;
    float moverRadius = 0.0f;
    std::vector<const EntityBase*> blockers;
    // A blocker that can reach into the window, where it stands from the centre, and how far
    // from it (with room to spare) a cell must lie to be out of its reach.
    struct NearBlocker
    {
        const EntityBase* entity;
        Vector2 offset;
        float bound;
    };
    std::vector<NearBlocker> nearBlockers;
    WorldPosition centre; // the world position of cell (25, 25)
};

class PathFinder
{
public:
    static constexpr int32_t nodePoolSize = pathWindowSize * pathWindowSize;
    static constexpr int32_t maxIterations = 16000;
    // The box around the mover in which solid entities block its path (half width, half height).
    static constexpr float blockerHalfWidth = 320.0f;
    static constexpr float blockerHalfHeight = 240.0f;
    // A mover with this bit in its flags goes through everything.
    static constexpr uint32_t ignoresObstaclesFlag = 0x80;

    // The pool is made once here; a smaller pool than one node a window cell may run dry, which
    // fails the search.
    explicit PathFinder(int32_t poolSize = nodePoolSize);
    PathFinder(const PathFinder&) = delete;
    PathFinder& operator=(const PathFinder&) = delete;
    virtual ~PathFinder() = default;

    // A walking path for the mover from start to goal. With a living target the mover only has to
    // come within its reach (1.9 cells plus both radii); a dead target, or none, must be reached
    // exactly unless its cell is walled in. True when the goal was reached, with the compass steps
    // in path (when given); a path of more than maxPathEntries steps fails. closest (when given)
    // gets the nearest place to the goal the search came to, zone -1 when none, also on failure.
    // A goal more than 25 cells away east or west fails at once.
    virtual bool findPath(const EntityBase* mover, const WorldPosition& start, const WorldPosition& goal,
                  const EntityBase* target, uint32_t solidMask, PathBuffer* path, WorldPosition* closest);
    // The cheapest way through the levels' links (the first eight of each level) from from's level
    // to to's, in walking distance inside the levels passed; path gets the levels after the start.
    bool findLevelRoute(const WorldPosition& from, const WorldPosition& to, PathBuffer* path);

    // For tests and statistics: the last grid search's window and the node pops of the last search.
    const PathWindow& getWindow() const { return window; }
    int32_t getIterationCount() const { return iterations; }

private:
    // The grid goal test of a popped cell; also records the closest cell when asked.
    bool reachesGoal(int32_t x, int32_t y, uint32_t solidMask);
    bool runSearch(uint32_t solidMask, PathBuffer* path);
    PathNode* takeNode();
    void releaseNodes();
    // The open list: lowest f first; on equal f the node pushed last.
    struct OpenEntry
    {
        float f;
        uint32_t pushOrder; // later pushes first among equal f
        int32_t slot;       // the node's
    };
    void pushOpen(PathNode* node);
    PathNode* popOpen();
    void openKeyChanged(PathNode* node);
    static bool heapBefore(const OpenEntry& a, const OpenEntry& b);
    void placeInHeap(int32_t index, const OpenEntry& entry);
    void siftUp(int32_t index);
    void siftDown(int32_t index);
    // A node's cost dropped: its successors follow.
    void propagate(PathNode* node, int32_t depth);
    // The cost of going from node (through its level) on to the level `next`.
    float levelStepCost(const PathNode* node, int32_t next) const;
    float stepCost(const PathNode* node, int32_t slot) const;
    bool writePath(const PathNode* goalNode, PathBuffer* path) const;

    std::vector<PathNode> pool;
    PathNode* freeList = nullptr;
    std::vector<OpenEntry> openHeap;
    PathNode* closedList = nullptr;
    uint32_t pushCount = 0;
    int32_t iterations = 0;
    PathWindow window;
    // The node of each window cell, or of each level, while a search runs, and its place in the
    // open heap (-1 when it is not there). Kept by slot rather than in the nodes, so the heap's
    // work stays in two small arrays.
    std::vector<PathNode*> slotNodes;
    std::vector<int32_t> slotHeapIndex;
    WorldPosition startPosition;
    WorldPosition goalPosition;
    WorldPosition closestPosition;
    float closestDistance = -1.0f;
    bool wantClosest = false;
    float tolerance = 0.0f;
    bool exactGoal = false;
    bool levelRoute = false;
    int32_t goalX = 0;
    int32_t goalY = 0;
    int32_t goalLevel = -1;
    int32_t routeLevels = 0; // levels of the world a level route runs in
};

extern PathFinder* g_pathFinder;
