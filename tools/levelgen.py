#!/usr/bin/env python3
"""Writes the chapters' level files from their compact text sources.

    tools/levelgen.py            writes every level of data/levels/*.txt
    tools/levelgen.py --check    fails when a written level differs from its source

A source file holds the levels of one chapter, each drawn as a maze:

    level garden/level01 "First Steps" time=120
    +-+-+-+
    |@ . g|
    + +-+ +
    |. . G|
    +-+-+-+
    A = warpHole id=1 emergeDir=E
    end

A level line may also say type=bonus: a bonus level, played against its
time limit, whose cages may hold bombs and extra lives.

Cells sit at the odd columns of the odd lines; between two cells of a line
stands its vertical edge, below a cell (on the even lines) its horizontal
edge. Edges: ' ' open, '|' or '-' wall, '>' '<' one-way east or west, 'v' '^'
one-way south or north, 's' hidden secret wall, 'x' closed. Cells: '.' floor,
'@' the player spawner, 'g' 'b' 'p' 'y' cages and 'G' 'B' 'P' 'Y' homes of
green, blue, purple and yellow, '#' a filled cell, 'Z' zapper, 'F' freeze,
'I' fall-in, 'S' auto-sort, '1' to '4' a zoog of each kind (simple,
armoured, cloaked, fire), and in bonus levels only '*' a bomb's cage and '!'
an extra life's cage; any other character is named by a legend line.
The board is centred in the play area and the chapter's decorations are set
around and between the walls, the same on every run.

The level checker of the game (and the shipped-data test) load what this
writes through the game's own readers; this script only refuses a level that
could not be won: a cage or home that the hero cannot reach from its spawner,
a cell it could reach but not leave again, a cage colour without a home, a
warp hole without its partner, a bomb or an extra life outside a bonus level.
"""

import os
import random
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCES = os.path.join(ROOT, "data", "levels")
OUT = os.path.join(ROOT, "data", "res", "levels")

CELL = 40
# The play area left of the HUD: 12 x 10 cells of 40 pixels inside a 6-pixel rim.
AREA_W, AREA_H, RIM = 480, 400, 6

# Monster type names of the monster manifest, by the digit that draws them.
MONSTERS = {"1": "SimpleZoog", "2": "ArmorZoog", "3": "CloakZoog", "4": "FireZoog"}
COLORS = {"g": "Green", "b": "Blue", "p": "Purple", "y": "Yellow"}
PICKUPS = {"Z": "zoogZapper", "F": "freezePickup", "I": "fallIn", "S": "autoSort"}
# Cages of the bonus levels' bombs and extra lives, by their sign: the cage type.
SPECIALS = {"*": "1", "!": "2"}
DIRS = {"N": 0, "E": 1, "S": 2, "W": 3}
STEP = {0: (0, -1), 1: (1, 0), 2: (0, 1), 3: (-1, 0)}

# Edge characters to stored edge types, per direction of the edge.
V_EDGES = {" ": 1, "|": 0, ">": 2, "<": 3, "s": 4, "x": 6}
H_EDGES = {" ": 1, "-": 0, "v": 2, "^": 3, "s": 4, "x": 6}

# Decorations of each chapter: (name, weight); the chapter is the first part of the level's path.
DECOS = {
    "garden": [("flowerDeco", 3), ("bushDeco", 2), ("stoneDeco", 2), ("mushroomDeco", 1)],
    "ruins": [("rubbleDeco", 3), ("pillarDeco", 2), ("urnDeco", 1), ("mossDeco", 2)],
    "caves": [("stalagmiteDeco", 3), ("pebblesDeco", 3), ("crystalDeco", 2), ("lanternDeco", 1)],
    "castle": [("strawDeco", 3), ("barrelDeco", 2), ("shieldDeco", 1), ("bannerDeco", 1)],
}


class LevelError(Exception):
    pass


class Level:
    def __init__(self, path, name, attrs, rows, legend, where):
        self.path, self.name, self.attrs, self.where = path, name, attrs, where
        self.legend = legend
        self.parse(rows)

    def fail(self, text):
        raise LevelError("%s (%s): %s" % (self.where, self.path, text))

    def parse(self, lines):
        if len(lines) < 3 or len(lines) % 2 == 0:
            self.fail("the maze needs an odd number of lines, at least three")
        width = len(lines[0])
        for n, line in enumerate(lines):
            if len(line) != width:
                self.fail("maze line %d is %d characters wide, not %d" % (n + 1, len(line), width))
        if width < 3 or width % 2 == 0:
            self.fail("the maze lines need an odd width")
        for n in range(0, len(lines), 2):
            for x in range(0, width, 2):
                if lines[n][x] != "+":
                    self.fail("maze line %d has %r where a corner '+' belongs" % (n + 1, lines[n][x]))
        self.cols, self.rows = (width - 1) // 2, (len(lines) - 1) // 2
        if self.cols > AREA_W // CELL or self.rows > AREA_H // CELL:
            self.fail("%d x %d cells do not fit the play area" % (self.cols, self.rows))
        self.cells = {}
        self.vedge = {}
        self.hedge = {}
        for r in range(self.rows):
            line = lines[2 * r + 1]
            for c in range(self.cols):
                self.cells[(c, r)] = line[2 * c + 1]
                if c + 1 < self.cols:
                    ch = line[2 * c + 2]
                    if ch not in V_EDGES:
                        self.fail("unknown vertical edge %r right of %d,%d" % (ch, c, r))
                    self.vedge[(c, r)] = V_EDGES[ch]
            if r + 1 < self.rows:
                below = lines[2 * r + 2]
                for c in range(self.cols):
                    ch = below[2 * c + 1]
                    if ch not in H_EDGES:
                        self.fail("unknown horizontal edge %r below %d,%d" % (ch, c, r))
                    self.hedge[(c, r)] = H_EDGES[ch]
        # A filled cell is walled in on every side.
        for (c, r), ch in self.cells.items():
            if ch == "#":
                for key, table in (((c, r), self.vedge), ((c - 1, r), self.vedge),
                                   ((c, r), self.hedge), ((c, r - 1), self.hedge)):
                    if key in table:
                        table[key] = 0
        self.objects = []
        for r in range(self.rows):
            for c in range(self.cols):
                obj = self.object_at(self.cells[(c, r)], c, r)
                if obj:
                    self.objects.append(obj)

    def object_at(self, ch, c, r):
        cell = "%d,%d" % (c, r)
        if ch in ". #":
            return None
        if ch == "@":
            return ("playerSpawner", [("cellLoc", cell)])
        if ch in COLORS:
            return ("cageSpawner", [("cellLoc", cell), ("color", COLORS[ch])])
        if ch in SPECIALS:
            if self.attrs.get("type") != "bonus":
                self.fail("a bomb or extra life at %s outside a bonus level" % cell)
            return ("cageSpawner", [("cellLoc", cell), ("type", SPECIALS[ch])])
        if ch.lower() in COLORS and ch.isupper():
            return ("mimbleHome", [("cellLoc", cell), ("color", COLORS[ch.lower()])])
        if ch in PICKUPS:
            return (PICKUPS[ch], [("cellLoc", cell)])
        if ch in MONSTERS:
            return ("monsterSpawner", [("cellLoc", cell), ("type", MONSTERS[ch])])
        if ch in self.legend:
            element, attrs = self.legend[ch]
            return (element, [("cellLoc", cell)] + attrs)
        self.fail("no meaning for %r at %s" % (ch, cell))

    # -- the rules a level must keep to be won

    def edge_type(self, a, b):
        """The edge between two 4-neighbours as crossed from a to b."""
        (ax, ay), (bx, by) = a, b
        if not (0 <= bx < self.cols and 0 <= by < self.rows):
            return 0
        if by == ay + 1:
            return self.hedge.get(a, 1)
        if bx == ax + 1:
            return self.vedge.get(a, 1)
        swap = {2: 3, 3: 2}
        if by == ay - 1:
            t = self.hedge.get(b, 1)
        else:
            t = self.vedge.get(b, 1)
        return swap.get(t, t)

    def check(self):
        if self.attrs.get("type", "normal") not in ("normal", "bonus"):
            self.fail("type=%s: a level is normal or bonus" % self.attrs["type"])
        kinds = [o[0] for o in self.objects]
        if kinds.count("playerSpawner") != 1:
            self.fail("needs exactly one player spawner")
        holes = {}
        for element, attrs in self.objects:
            a = dict(attrs)
            if element == "warpHole":
                holes.setdefault(a.get("id", "0"), []).append(a)
        for hid, pair in holes.items():
            if len(pair) != 2:
                self.fail("warp hole id %s has %d holes, not a pair" % (hid, len(pair)))
        hole_at = {}
        for hid, pair in holes.items():
            for i, a in enumerate(pair):
                other = pair[1 - i]
                ox, oy = map(int, other["cellLoc"].split(","))
                dx, dy = STEP[int(other.get("emergeDir", "0")) % 4]
                out = (ox + dx, oy + dy)
                if not (0 <= out[0] < self.cols and 0 <= out[1] < self.rows):
                    self.fail("warp hole %s leads out of the maze" % hid)
                if self.edge_type((ox, oy), out) not in (1, 2):
                    self.fail("warp hole %s leads through a wall" % hid)
                hole_at[tuple(map(int, a["cellLoc"].split(",")))] = out
        for out in hole_at.values():
            if out in hole_at:
                self.fail("a warp hole leads straight into another")

        def moves(cell):
            c, r = cell
            for d in range(4):
                dx, dy = STEP[d]
                nxt = (c + dx, r + dy)
                if self.edge_type(cell, nxt) in (1, 2, 4, 5):
                    yield hole_at.get(nxt, nxt)

        spawn = next(tuple(map(int, dict(a)["cellLoc"].split(","))) for e, a in self.objects
                     if e == "playerSpawner")
        seen, todo = {spawn}, [spawn]
        while todo:
            for nxt in moves(todo.pop()):
                if nxt not in seen:
                    seen.add(nxt)
                    todo.append(nxt)
        for element, attrs in self.objects:
            cell = tuple(map(int, dict(attrs)["cellLoc"].split(",")))
            if element in ("cageSpawner", "mimbleHome") or element in PICKUPS.values():
                if cell not in seen:
                    self.fail("%s at %d,%d cannot be reached" % (element, cell[0], cell[1]))
        # Whatever the hero can reach, it can leave again: no trap.
        back = {spawn}
        grew = True
        while grew:
            grew = False
            for cell in seen - back:
                if any(n in back for n in moves(cell)):
                    back.add(cell)
                    grew = True
        trapped = sorted(seen - back)
        if trapped:
            self.fail("the hero can get stuck at %d,%d" % trapped[0])
        homes = {dict(a)["color"] for e, a in self.objects if e == "mimbleHome"}
        for e, a in self.objects:
            if e == "cageSpawner" and "color" in dict(a) and dict(a)["color"] not in homes:
                self.fail("no home for the %s cage" % dict(a)["color"])
        if not any(e == "cageSpawner" and "color" in dict(a) for e, a in self.objects):
            self.fail("no mimble to rescue")

    # -- writing

    def xml(self):
        ox = RIM + (AREA_W - self.cols * CELL) // 2
        oy = RIM + (AREA_H - self.rows * CELL) // 2
        rnd = random.Random(self.path)
        out = ["<!-- %s: written by tools/levelgen.py from data/levels; edit the source, not this file. -->"
               % self.name,
               "<level name=%s type=%s time='%s'>" % (quote(self.name), quote(self.attrs.get("type", "normal")),
                                                      self.attrs.get("time", "180"))]
        out.append("  <maze gridSize='%d,%d' cellSize='%d' gridOffset='%d,%d'>" % (self.cols, self.rows, CELL, ox, oy))
        for c in range(self.cols):
            for r in range(self.rows):
                roll = rnd.random()
                tile = 1 if roll < 0.12 else 2 if roll < 0.18 else 0
                if tile:
                    out.append("    <floor cell='%d,%d' tile='%d'/>" % (c, r, tile))
        for c in range(self.cols):
            for r in range(self.rows):
                if self.hedge.get((c, r), 1) != 1:
                    out.append("    <edge dir='h' edgeIndex='%d,%d' edgeType='%d'/>" % (c, r, self.hedge[(c, r)]))
                if self.vedge.get((c, r), 1) != 1:
                    out.append("    <edge dir='v' edgeIndex='%d,%d' edgeType='%d'/>" % (c, r, self.vedge[(c, r)]))
        out.append("  </maze>")
        out.append("  <objectList>")
        order = ["playerSpawner", "mimbleHome", "cageSpawner", "warpHole"]
        objs = sorted(self.objects, key=lambda o: order.index(o[0]) if o[0] in order else len(order))
        for element, attrs in objs:
            out.append("    <%s %s/>" % (element, " ".join("%s=%s" % (k, quote(v)) for k, v in attrs)))
        out.append("  </objectList>")
        decos = self.decos(rnd, ox, oy)
        if decos:
            out.append("  <decoList>")
            for name, x, y in decos:
                out.append("    <deco decoName='%s' pos='%d,%d'/>" % (name, x, y))
            out.append("  </decoList>")
        out.append("</level>")
        return "\n".join(out) + "\n"

    def decos(self, rnd, ox, oy):
        chapter = self.path.split("/")[0]
        names = [n for n, w in DECOS.get(chapter, []) for _ in range(w)]
        if not names:
            return []
        width, height = self.cols * CELL + 2 * ox, self.rows * CELL + 2 * oy
        found = []
        # Around the board where it is smaller than the play area.
        spots = []
        for x in range(18, width - 17, 36):
            for y in range(18, height - 17, 36):
                # Clear of the outer walls, and whole on the board's picture.
                inside = ox - 24 < x < ox + self.cols * CELL + 24 and oy - 24 < y < oy + self.rows * CELL + 24
                if not inside:
                    spots.append((x, y))
        rnd.shuffle(spots)
        for x, y in spots[: len(spots) // 5]:
            found.append((rnd.choice(names), x + rnd.randint(-4, 4), y + rnd.randint(-4, 4)))
        # A few small ones in the corners of empty cells.
        empty = [cell for cell, ch in sorted(self.cells.items()) if ch == "."]
        rnd.shuffle(empty)
        for c, r in empty[: max(1, len(empty) // 12)]:
            name = rnd.choice([n for n in names if n in ("flowerDeco", "stoneDeco", "mossDeco", "rubbleDeco",
                                                         "pebblesDeco", "strawDeco")]
                              or names)
            found.append((name, ox + c * CELL + rnd.choice((9, 31)), oy + r * CELL + rnd.choice((9, 31))))
        return found


def quote(text):
    return "'" + text.replace("&", "&amp;").replace("'", "&apos;").replace("<", "&lt;") + "'"


def parse_legend(line, where):
    m = re.match(r"^(\S)\s*=\s*(\w+)((?:\s+\w+=\S+)*)\s*$", line)
    if not m:
        raise LevelError("%s: bad legend line %r" % (where, line))
    attrs = []
    for pair in m.group(3).split():
        k, v = pair.split("=", 1)
        if k == "emergeDir" and v in DIRS:
            v = str(DIRS[v])
        attrs.append((k, v))
    return m.group(1), (m.group(2), attrs)


def read_source(path):
    levels = []
    with open(path) as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        line = lines[i].rstrip()
        i += 1
        if not line or line.startswith(";"):
            continue
        m = re.match(r'^level\s+(\S+)\s+"([^"]+)"((?:\s+\w+=\S+)*)$', line)
        if not m:
            raise LevelError("%s:%d: expected a level line" % (path, i))
        where = "%s:%d" % (os.path.relpath(path, ROOT), i)
        attrs = dict(p.split("=", 1) for p in m.group(3).split())
        maze, legend = [], {}
        while i < len(lines) and lines[i].rstrip() != "end":
            text = lines[i].rstrip()
            i += 1
            if text.startswith("+") or text.startswith("|"):
                maze.append(text)
            elif text and not text.startswith(";"):
                key, value = parse_legend(text, "%s:%d" % (path, i))
                legend[key] = value
        i += 1
        levels.append(Level(m.group(1), m.group(2), attrs, maze, legend, where))
    return levels


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    try:
        for name in sorted(os.listdir(SOURCES)):
            if not name.endswith(".txt"):
                continue
            for level in read_source(os.path.join(SOURCES, name)):
                level.check()
                target = os.path.join(OUT, level.path + ".xml")
                text = level.xml()
                old = open(target).read() if os.path.exists(target) else None
                if old == text:
                    continue
                if check:
                    stale.append(target)
                else:
                    os.makedirs(os.path.dirname(target), exist_ok=True)
                    with open(target, "w") as f:
                        f.write(text)
                    print("wrote", os.path.relpath(target, ROOT))
    except LevelError as e:
        print("levelgen: %s" % e, file=sys.stderr)
        return 1
    if stale:
        print("levelgen: out of date: %s" % ", ".join(os.path.relpath(s, ROOT) for s in stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
