#!/usr/bin/env python3
"""Writes the bundled area files, Assets/Levels/*.ara, in the level editor's own text form.

Blocks are 8 x 8 tiles (the settings' BlockTileWidth and BlockTileHeight). Every area has the
connection names levelEdgeClosed, levelBottleneck, closed, door and wall. Open space (Normal
generator) uses edge and corner blocks along the closed level border, a bottleneck block for each
side's opening and open interior blocks. Caves and the derelict station (grown from a start cell)
add a passage connection of their own: a passage side fits only a passage (or a door or wall),
and a closed side only a closed one, so every block the generator adds is reached through the
passages; one block for each combination of passage and closed sides means something always fits.
No block places objects yet. Run from the top of the repository:

    python3 tools/content/make_area_files.py
"""

import os

TILES = 8
EDGE, NECK, CLOSED, DOOR, WALL, PASS = range(6)
CONNECTIONS = ["levelEdgeClosed", "levelBottleneck", "closed", "door", "wall"]
TOP, LEFT, RIGHT, BOTTOM = range(4)


def noise(x, y, salt):
    """A small deterministic hash in 0..99, so that the ground looks varied but never changes."""
    value = (x * 73856093) ^ (y * 19349663) ^ (salt * 83492791)
    value = (value ^ (value >> 13)) * 1274126177
    return (value ^ (value >> 16)) % 100


def is_way(side):
    """Sides a ship passes through: doors, passages and the openings to a neighbouring level."""
    return side in (DOOR, PASS, NECK)


def open_edges(sides):
    """Bit i is set for every side that can be passed."""
    return sum(1 << i for i, side in enumerate(sides) if is_way(side))


def space_tiles(sides, salt, textures):
    """Open space: the deep base with dust and glow patches; border rows use the edge texture."""
    deep, dust, glow, rim = textures
    rows = []
    for row in range(TILES):  # stored from the top
        line = []
        for column in range(TILES):
            on_rim = ((sides[TOP] in (EDGE, NECK) and row == 0)
                      or (sides[BOTTOM] in (EDGE, NECK) and row == TILES - 1)
                      or (sides[LEFT] in (EDGE, NECK) and column == 0)
                      or (sides[RIGHT] in (EDGE, NECK) and column == TILES - 1))
            roll = noise(column, row, salt)
            if on_rim:
                line.append(rim)
            elif roll < 12:
                line.append(glow)
            elif roll < 40:
                line.append(dust)
            else:
                line.append(deep)
        rows.append(line)
    return rows


def passage_tiles(sides, salt, textures):
    """A cave or corridor block: a floor in the middle, two tiles wide towards every way out."""
    floor, rock, accent = textures
    rows = [[rock] * TILES for _ in range(TILES)]
    middle = (3, 4)
    solid = not any(is_way(side) for side in sides)
    if not solid:
        for row in middle:
            for column in middle:
                rows[row][column] = floor
    for side, (rows_range, columns_range) in {
        TOP: (range(0, 3), middle),
        BOTTOM: (range(5, TILES), middle),
        LEFT: (middle, range(0, 3)),
        RIGHT: (middle, range(5, TILES)),
    }.items():
        if is_way(sides[side]):
            for row in rows_range:
                for column in columns_range:
                    rows[row][column] = floor
    for row in range(TILES):
        for column in range(TILES):
            if rows[row][column] == floor and noise(column, row, salt) < 10:
                rows[row][column] = accent
    return rows


def block_text(name, weight, sides, rows, max_use=0, special=False):
    """One block in the writer's format: header, brace, the grid rows, the connection picture."""
    top, left, right, bottom = sides
    text = "block %s %.6f %d %d 0 0 %d 0\n{\n" % (name, weight, open_edges(sides), max_use, 1 if special else 0)
    for line in rows:
        text += "".join("%d " % tile for tile in line) + "\n"
    text += "\t%d\n%d\t\t%d\n\t%d\n}\n" % (top, left, right, bottom)
    return text


def area_text(textures, connections, blocks):
    text = "%d\n" % len(textures) + "".join(name + "\n" for name in textures) + "\n"
    text += "%d\n" % len(connections) + "".join(name + "\n" for name in connections) + "\n"
    text += "0\n\n"
    for block in blocks:
        text += block + "\n"
    return text


# Open space, as (name, weight, top, left, right, bottom).
SPACE_BLOCKS = [
    ("open", 4.0, DOOR, DOOR, DOOR, DOOR),
    ("drift", 2.0, DOOR, WALL, DOOR, WALL),
    ("rockFace", 1.0, WALL, WALL, WALL, WALL),
    ("cluster", 0.5, CLOSED, CLOSED, CLOSED, CLOSED),
    ("edgeBottom", 1.0, DOOR, DOOR, DOOR, EDGE),
    ("edgeTop", 1.0, EDGE, DOOR, DOOR, DOOR),
    ("edgeLeft", 1.0, DOOR, EDGE, DOOR, DOOR),
    ("edgeRight", 1.0, DOOR, DOOR, EDGE, DOOR),
    ("cornerBottomLeft", 1.0, DOOR, EDGE, DOOR, EDGE),
    ("cornerBottomRight", 1.0, DOOR, DOOR, EDGE, EDGE),
    ("cornerTopLeft", 1.0, EDGE, EDGE, DOOR, DOOR),
    ("cornerTopRight", 1.0, EDGE, DOOR, EDGE, DOOR),
    ("gateBottom", 1.0, DOOR, DOOR, DOOR, NECK),
    ("gateTop", 1.0, NECK, DOOR, DOOR, DOOR),
    ("gateLeft", 1.0, DOOR, NECK, DOOR, DOOR),
    ("gateRight", 1.0, DOOR, DOOR, NECK, DOOR),
]

# Passages, as (name, weight, top, left, right, bottom): every combination of passage and closed
# sides, the solid block last among them, then the mouths towards a neighbouring level.
PASSAGE_BLOCKS = [
    ("cross", 3.0, PASS, PASS, PASS, PASS),
    ("teeNoTop", 2.0, CLOSED, PASS, PASS, PASS),
    ("teeNoLeft", 2.0, PASS, CLOSED, PASS, PASS),
    ("teeNoRight", 2.0, PASS, PASS, CLOSED, PASS),
    ("teeNoBottom", 2.0, PASS, PASS, PASS, CLOSED),
    ("shaft", 2.0, PASS, CLOSED, CLOSED, PASS),
    ("tunnel", 2.0, CLOSED, PASS, PASS, CLOSED),
    ("bendTopLeft", 1.5, PASS, PASS, CLOSED, CLOSED),
    ("bendTopRight", 1.5, PASS, CLOSED, PASS, CLOSED),
    ("bendBottomLeft", 1.5, CLOSED, PASS, CLOSED, PASS),
    ("bendBottomRight", 1.5, CLOSED, CLOSED, PASS, PASS),
    ("endTop", 0.5, PASS, CLOSED, CLOSED, CLOSED),
    ("endLeft", 0.5, CLOSED, PASS, CLOSED, CLOSED),
    ("endRight", 0.5, CLOSED, CLOSED, PASS, CLOSED),
    ("endBottom", 0.5, CLOSED, CLOSED, CLOSED, PASS),
    ("solid", 0.2, CLOSED, CLOSED, CLOSED, CLOSED),
    ("mouthBottom", 1.0, PASS, PASS, PASS, NECK),
    ("mouthTop", 1.0, NECK, PASS, PASS, PASS),
    ("mouthLeft", 1.0, PASS, NECK, PASS, PASS),
    ("mouthRight", 1.0, PASS, PASS, NECK, PASS),
]

# Each area: file, textures, the name of its passages (none in open space), block list, the tile
# painter, a salt for its ground and the block weights that differ from the list's.
AREAS = [
    ("StarSystem", ["Levels/Textures/spaceDeep.tga", "Levels/Textures/spaceDust.tga",
                    "Levels/Textures/spaceGlow.tga", "Levels/Textures/spaceRim.tga"], None, SPACE_BLOCKS, space_tiles, 1,
     {}),
    ("AsteroidBelt", ["Levels/Textures/beltDark.tga", "Levels/Textures/beltGravel.tga",
                      "Levels/Textures/beltOre.tga", "Levels/Textures/beltRim.tga"], None, SPACE_BLOCKS, space_tiles, 2,
     {"rockFace": 3.0, "cluster": 2.0, "open": 2.0}),
    ("Nebula", ["Levels/Textures/nebulaDeep.tga", "Levels/Textures/nebulaVeil.tga",
                "Levels/Textures/nebulaBloom.tga", "Levels/Textures/nebulaRim.tga"], None, SPACE_BLOCKS, space_tiles, 3,
     {"drift": 4.0, "cluster": 0.25}),
    ("IceCaverns", ["Levels/Textures/iceFloor.tga", "Levels/Textures/iceRock.tga",
                    "Levels/Textures/iceCrystal.tga"], "tunnel", PASSAGE_BLOCKS, passage_tiles, 4, {}),
    ("DerelictStation", ["Levels/Textures/deckPlating.tga", "Levels/Textures/hullPlate.tga",
                         "Levels/Textures/deckGrate.tga"], "corridor", PASSAGE_BLOCKS, passage_tiles, 5,
     {"cross": 2.0, "tunnel": 3.0, "shaft": 3.0, "endTop": 1.0, "endBottom": 1.0}),
]

# Blocks that hold a special room (the spawn system's "SpecialRoom" groups), at most once a level.
SPECIAL_ROOMS = {"DerelictStation": {"cross"}}


def main():
    folder = os.path.join("Assets", "Levels")
    os.makedirs(folder, exist_ok=True)
    for name, textures, passage, blocks, painter, salt, weights in AREAS:
        texts = []
        for index, (block, weight, top, left, right, bottom) in enumerate(blocks):
            weight = weights.get(block, weight)
            sides = (top, left, right, bottom)
            special = block in SPECIAL_ROOMS.get(name, set())
            texts.append(block_text(block, weight, sides, painter(sides, salt * 31 + index, range(len(textures))),
                                    1 if special else 0, special))
        with open(os.path.join(folder, name + ".ara"), "w", newline="\n") as out:
            out.write(area_text(textures, CONNECTIONS + ([passage] if passage else []), texts))


if __name__ == "__main__":
    main()
