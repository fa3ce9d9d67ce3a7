#include "world/PathFinder.h"

PathFinder* g_pathFinder = nullptr;
