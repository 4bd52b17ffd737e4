#!/usr/bin/env python3
"""Puts the scripted player's rows of the shipped levels together.

    tools/levelreport.py ROW_DIR TABLE_FILE

Each test of shippedlevels_tests leaves one row file in ROW_DIR, named so
that the rows sort in the order of play (the adventure, then the retro run).
This writes them as one table to TABLE_FILE and prints it: per level the
game time the player needed, its deaths and attempts, and whether it won.
A chapter's levels should rise in time and deaths; the chapter averages at
the end of each run show the curve at a glance. It fails only when there is
no row at all: each level's own test fails for a level that is not won.
"""

import os
import sys

COLUMNS = ["run", "no.", "chapter", "level", "title", "kind", "seconds", "deaths", "attempts", "result",
           "zoogs"]


def read_rows(folder):
    rows = []
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not name.endswith(".row"):
            continue
        with open(os.path.join(folder, name)) as f:
            for line in f.read().splitlines():
                fields = line.split("\t")
                if len(fields) != len(COLUMNS):
                    print("levelreport: %s: %d fields, not %d" % (name, len(fields), len(COLUMNS)),
                          file=sys.stderr)
                    continue
                fields[3] = fields[3].replace("res/levels/", "").replace(".xml", "")
                rows.append(fields)
    return rows


def table(rows):
    widths = [max(len(COLUMNS[i]), *(len(r[i]) for r in rows)) for i in range(len(COLUMNS))]
    numeric = {1, 6, 7, 8, 10}

    def line(fields):
        return "  ".join(f.rjust(widths[i]) if i in numeric else f.ljust(widths[i])
                         for i, f in enumerate(fields)).rstrip()

    out = [line(COLUMNS), "  ".join("-" * w for w in widths)]
    out += [line(r) for r in rows]
    # Chapter by chapter, in the order of play: the mean game time and the
    # deaths of its normal levels.
    out.append("")
    out.append("chapters (normal levels): mean seconds, deaths, most seconds")
    seen = []
    for r in rows:
        if (r[0], r[2]) not in seen:
            seen.append((r[0], r[2]))
    for run, chapter in seen:
        level_rows = [r for r in rows if r[0] == run and r[2] == chapter and r[5] == "normal"]
        if not level_rows:
            continue
        times = [float(r[6]) for r in level_rows]
        deaths = sum(int(r[7]) for r in level_rows)
        out.append("  %-9s %-12s %6.1f  %3d  %6.1f" % (run, chapter, sum(times) / len(times), deaths, max(times)))
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    rows = read_rows(sys.argv[1])
    if not rows:
        print("levelreport: no level was played (no rows in %s)" % sys.argv[1], file=sys.stderr)
        return 1
    text = table(rows)
    with open(sys.argv[2], "w") as f:
        f.write(text)
    print(text, end="")
    print("written to %s" % sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
