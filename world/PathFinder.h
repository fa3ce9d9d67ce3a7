// The grid path finder of the levels. One object for the life of a session, made at start-up
// and deleted first at shutdown; reached through g_pathFinder. Main thread only.
#pragma once

class PathFinder
{
public:
    PathFinder() = default;
    virtual ~PathFinder() = default;
};

extern PathFinder* g_pathFinder;
