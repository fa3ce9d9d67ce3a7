#!/usr/bin/env python3
"""The expected steps of PathFinderTest's fixtures, worked out from the path finder's rules.

This is a slow, literal replay of the grid search as the rules state it (an unsorted open list
pushed at its head and scanned from the head for the first lowest f, a closed list searched by
cell, node for node), in single precision like the game, over the fixture pictures of
PathFinderTest.cpp: a 32 x 32-cell level of 1-unit cells with nothing around it, the mover's cell
at the window's centre. It shares no code with the game; run it to see the steps of each fixture:

    python3 tests/world/path_reference.py
"""

import math
import struct


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


STEPS = [(0, 1), (1, 1), (1, 0), (1, -1), (0, -1), (-1, -1), (-1, 0), (-1, 1)]
SIZE, CENTRE, LEVEL = 51, 25, 32
DIAGONAL = f32(1.4142135)


class Node:
    def __init__(self, x, y):
        self.x, self.y = x, y
        self.f = self.g = self.h = 0.0
        self.parent = None
        self.children = [None] * 8


def run(picture, mover_radius=0.0, blocker_radius=0.0, target=None):
    """picture: rows top first; S mover, G goal, X a solid goal, # solid, B blocker. target: None,
    'alive' or 'dead'."""
    rows = list(reversed(picture))
    marks = {}
    for py, row in enumerate(rows):
        for px, c in enumerate(row):
            marks.setdefault(c, []).append((px, py))
    sx, sy = marks["S"][0]
    ox, oy = 16 - sx, 16 - sy  # picture cell -> level grid cell
    solid = {(px + ox, py + oy) for px, py in marks.get("#", []) + marks.get("X", [])}
    blockers = [(px + ox, py + oy) for px, py in marks.get("B", [])]
    goal = (marks.get("G") or marks["X"])[0]
    gx_grid, gy_grid = goal[0] + ox, goal[1] + oy

    def grid_of(wx, wy):
        return wx - CENTRE + 16, wy - CENTRE + 16

    state = {}
    for bx, by in blockers:  # the blockers' cells, as addBlocker marks them
        state[(bx - 16 + CENTRE, by - 16 + CENTRE)] = 2

    def dist(ax, ay, bx, by):
        dx, dy = f32(bx - ax), f32(by - ay)
        return f32(math.sqrt(f32(f32(dx * dx) + f32(dy * dy))))

    def blocked(x, y, clearance):
        if not (0 <= x < SIZE and 0 <= y < SIZE):
            return True
        s = state.get((x, y), 0)
        if s in (2, 3):
            return True
        if s == 1:
            return False
        g = grid_of(x, y)
        if not (0 <= g[0] < LEVEL and 0 <= g[1] < LEVEL):
            state[(x, y)] = 3
            return True
        if g in solid:
            state[(x, y)] = 2
            return True
        if not clearance:
            return False
        for bx, by in blockers:
            if dist(g[0], g[1], bx, by) <= f32(f32(blocker_radius + mover_radius) + 0.5):
                state[(x, y)] = 2
                return True
        k = math.floor(mover_radius)
        corner = f32(math.sqrt(f32(f32(k * k) + f32(k * k))))
        for dy in range(-k, k + 1):
            for dx in range(-k, k + 1):
                if abs(dx) == k and abs(dy) == k and not corner <= mover_radius:
                    continue
                cx, cy = x + dx, y + dy
                if not (0 <= cx < SIZE and 0 <= cy < SIZE):
                    state[(x, y)] = 3
                    return True
                o = state.get((cx, cy), 0)
                if o == 2 or (o == 0 and blocked(cx, cy, False)):
                    state[(x, y)] = 3
                    return True
        state[(x, y)] = 1
        return False

    gx, gy = gx_grid - 16 + CENTRE, gy_grid - 16 + CENTRE
    if not 0 <= gx < SIZE:
        return None
    tolerance = f32(1.0 * 1.9)
    exact = target != "alive"
    if target:
        tolerance = f32(tolerance + f32(mover_radius + 0.0))
    if exact and (blocked(gx, gy, True) or all(blocked(gx + a, gy + b, True) for a, b in STEPS)):
        exact = False

    def reaches(x, y):
        if exact:
            return (x, y) == (gx, gy)
        d = dist(x, y, gx, gy)
        if not d < tolerance:
            return False
        u, v, mx, my = abs(x - gx), abs(y - gy), (x + gx) // 2, (y + gy) // 2
        if (u, v) == (1, 2):
            return not blocked(mx, my, True) and not blocked(mx + 1, my, True)
        if (u, v) == (2, 1):
            return not blocked(mx, my, True) and not blocked(mx, my + 1, True)
        if (u, v) == (2, 2):
            return not blocked(mx, my, True)
        return True

    def h_of(x, y):
        return f32(math.sqrt(f32((gx - x) ** 2 + (gy - y) ** 2)))

    def propagate(q):
        for i, r in enumerate(q.children):
            if r is None:
                continue
            c = f32(q.g + (1.0 if i % 2 == 0 else DIAGONAL))
            if r.parent is q or r.g > c:
                r.parent = q
                r.f = f32(r.f - f32(r.g - c))
                r.g = c
                propagate(r)

    start = Node(CENTRE, CENTRE)
    start.h = start.f = h_of(CENTRE, CENTRE)
    open_list, closed = [start], []
    for _ in range(16000):
        if not open_list:
            return None
        best = open_list[0]
        for n in open_list[1:]:
            if n.f < best.f:
                best = n
        open_list.remove(best)
        closed.insert(0, best)
        node = best
        if reaches(node.x, node.y):
            steps = []
            while node.parent:
                steps.append(node.parent.children.index(node))
                node = node.parent
            return list(reversed(steps))
        neighbours = []
        for i, (ax, ay) in enumerate(STEPS):
            x, y = node.x + ax, node.y + ay
            ok = 0 <= x < SIZE and 0 <= y < SIZE and not blocked(x, y, True)
            neighbours.append((x, y) if ok else None)
        for i, cell in enumerate(neighbours):
            node.children[i] = None
            if cell is None:
                continue
            g = f32(node.g + (1.0 if i % 2 == 0 else DIAGONAL))
            if node.parent is not None and node.parent.children[i] is not node:
                g = f32(g + 0.1)
            same_open = next((n for n in open_list if (n.x, n.y) == cell), None)
            same_closed = None if same_open else next((n for n in closed if (n.x, n.y) == cell), None)
            other = same_open or same_closed
            if other:
                if other.g > g:
                    other.parent, other.g, other.f = node, g, f32(other.h + g)
                    if same_closed:
                        propagate(other)
                node.children[i] = other
                continue
            n = Node(*cell)
            n.parent, n.g, n.h = node, g, h_of(*cell)
            n.f = f32(g + n.h)
            open_list.insert(0, n)
            node.children[i] = n
    return None


FIXTURES = {
    "east": (["S....G"], {}),
    "north-east": (["...G", "....", "....", "S..."], {}),
    "around a wall": ([".....", "..#..", "S.#.G", "..#..", "..#..", "..#..", "..#.."], {}),
    "round a blocker above a wall": (["......", "S..B.G", ".####."], {}),
    "a knight's move twice": (["....G", ".....", "S...."], {}),
    "a living target": (["S.....G"], {"target": "alive"}),
    "a dead target": (["S.....G"], {"target": "dead"}),
    "a solid goal": (["S...X"], {}),
}

if __name__ == "__main__":
    for name, (picture, options) in FIXTURES.items():
        print(f"{name}: {run(picture, **options)}")
