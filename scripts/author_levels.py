#!/usr/bin/env python3
"""Writes the authored levels into content/levels/ from the short table below.

The committed level files are the data; this script is only the designer's
notebook. Edit the table, run it, then check the result with the solver:

    scripts/author_levels.py && build/release/app/brawnix levels check

A castle is a list of floors from the top down, as the level file lists them;
a floor is a string of up to three souls, left to right. "#" in front of a
floor locks its door.

    C12   commander of power 12          B40   boss of power 40
    W2x   weapon, x2                      W5+   weapon, +5
    S2x   shield, x2                      S4+   shield, +4
    T3-   trap, -3                        T2/   trap, /2
    K     key                             $     chest           G   girl

Quests: 1 kill all, 2 find all chests, 3 kill the boss, 4 save the girl,
5 seduce girls, 6 bonus level. "offer" is the power of the weapon offered
before play (it costs an ad, so every level must be winnable without it).

Template ids are picked here in turn so that levels do not all look alike:
commanders and bosses 1-6, weapons 1-7, traps 0-2, shields 0-2. The template
catalogue and the shop's weapon list must hold at least that many of each.
"""
import json
import os
import sys

LEVELS = [
    # 1-2: one castle, a few weaker enemies: learn the drag.
    dict(player=5, quest=1, castles=[["C3", "C2"]]),
    dict(player=6, quest=1, castles=[["C4", "C2 C1", "C3"]]),
    # 3: beat the weak ones first and grow.
    dict(player=5, quest=1, castles=[["C8", "C3", "C2"]]),
    # 4-5: weapons and shields.
    dict(player=4, quest=1, castles=[["C10", "W2x", "C3"]]),
    dict(player=5, quest=1, castles=[["C16", "S6+ C4", "C3", "C2"]]),
    # 6: a trap takes power away: step in when strong enough.
    dict(player=8, quest=1, castles=[["C12", "T6-", "C5", "C3"]]),
    # 7: a locked floor and its key.
    dict(player=6, quest=1, castles=[["#C22", "W2x", "K C4", "C3 C2"]]),
    # 8: find all chests; a guard stands in front of one.
    dict(player=6, quest=2, castles=[["C10 $", "T4- $", "C5 $", "C3"]]),
    # 9: two castles; the first is handed over once it is empty.
    dict(player=5, quest=1, castles=[["C4", "C2"], ["C26", "W2x", "C3"]]),
    # 10: save the girl.
    dict(player=7, quest=4, castles=[["#G", "C14 K", "C6 T3-", "S4+"]]),
    # 11: the first boss, fought when the camera reaches his castle.
    dict(player=5, quest=3, castles=[["C6", "W2x", "C4", "T3-"], ["B22"]]),
    # 12 on: the catalogue also re-rolls these, so margins stay honest.
    dict(player=6, quest=1, offer=10, castles=[["C11", "C6", "C3"], ["C34", "S2x", "C8", "T4-"]]),
    dict(player=4, quest=6, castles=[["$ $", "C6 $", "C3"], ["$ $ $", "C14", "T5- $"]]),
    dict(player=6, quest=5, castles=[["G", "C12 G", "C6", "W3+"], ["G G", "C36", "C9 G"]]),
    dict(player=8, quest=1, castles=[["#C18", "K", "C8", "S5+"], ["C90", "W2x", "C12"]]),
    dict(player=7, quest=2, castles=[["C14 $", "W2x", "C6", "K"], ["#$", "C40 $", "T8- C11"]]),
    dict(player=8, quest=1, castles=[["C9", "T2/", "C3"], ["C30", "W2x", "C7", "C3"]]),
    dict(player=6, quest=3, offer=15, castles=[["C6", "S2x", "C5"], ["C22", "T6-", "W2x"], ["B100"]]),
    dict(player=5, quest=1, castles=[["C4", "C12", "C4", "C3"], ["C80", "S2x", "C16", "T5-"]]),
    dict(player=5, quest=3, castles=[["C7 C9", "W2x", "C4"], ["C44", "T7-", "S2x C12"], ["B175"]]),
    dict(player=6, quest=5, castles=[["G", "C6 G", "W2x", "C5"], ["G", "C45 G", "T8-", "C16 G"]]),
    dict(player=9, quest=4, castles=[["C9", "T5-", "C6", "W2x"], ["#G", "C50", "C40 K"]]),
    dict(player=8, quest=6, castles=[["$ $ $", "C12 $", "C6"], ["$ $", "T6- $", "C35 $", "C14"]]),
    dict(player=6, quest=1, offer=12, castles=[["C9", "W2x", "C5", "T3-"], ["C60", "C13", "S6+", "C9"]]),
    dict(player=9, quest=3, castles=[["C18", "K", "#W2x", "C10"], ["C67", "C25", "T9-", "S5+"], ["B110"]]),
    dict(player=7, quest=5, castles=[["G", "C13 G", "C7", "S2x"], ["C45 G", "T9-", "C20"], ["G G", "C250 G", "W2x", "C60"]]),
    dict(player=7, quest=1, castles=[["#C46", "W2x", "C12 K", "C6"], ["C250", "W2x", "#C30", "K C15"]]),
    dict(player=5, quest=1, offer=20, castles=[["C9", "C6", "C2", "W2x"], ["C24", "T10-", "C20"], ["C220", "S2x", "C40"]]),
    dict(player=6, quest=2, castles=[["C12 $", "T4-", "C7", "S3+"], ["#$", "C30", "K C16"], ["C70 $", "W2x", "C25"]]),
    dict(player=7, quest=1, castles=[["C20", "C11", "W2x", "C6"], ["C77", "C30", "T12-", "S2x"], ["C780", "C60", "W2x"]]),
    dict(player=5, quest=4, offer=15, castles=[["C8", "S2x", "C4"], ["C55", "T6-", "C16 C10"], ["#G", "C117", "C30 K"]]),
    dict(player=8, quest=6, castles=[["$ $", "C8 $", "C7", "T2-"], ["$ $ $", "C30 $", "T8- $", "C15"]]),
    dict(player=5, quest=3, castles=[["C9 C6", "W2x", "C4"], ["C60", "T8-", "C25", "S2x"], ["#C240", "C100", "K W2x"], ["B1000"]]),
    dict(player=6, quest=2, castles=[["C13 $", "C11", "W2x", "C6"], ["#$", "K C52", "T10-", "C18"], ["C275 $", "S2x", "C70"]]),
    dict(player=8, quest=1, castles=[["#C38", "K C10", "C6", "W2x"], ["#C96", "K C35", "T10-", "S2x"], ["B340"]]),
    dict(player=5, quest=3, offer=25, castles=[["C12 C4", "W2x", "C2"], ["C50", "C17", "T7-", "S2x"], ["C160", "C60", "W2x"], ["B700"]]),
    dict(player=6, quest=5, castles=[["G", "C9 G", "C8", "W2x"], ["C78 G", "T12-", "C30", "S2x"], ["G G", "C459 G", "C105", "W2x"]]),
    dict(player=9, quest=1, castles=[["C24", "C10", "T5-", "C8"], ["#C90", "K", "C35", "W2x"], ["C600", "S2x", "C80", "T20-"]]),
    dict(player=7, quest=1, castles=[["C20", "C9", "S3+", "C8"], ["C90", "T15-", "C40", "W2x"], ["C700", "C140", "#S2x", "K"]]),
    dict(player=8, quest=4, offer=20, castles=[["C22", "W2x", "C5", "T4-"], ["C72", "C28", "S2x"], ["#G", "C287 K", "T30-", "C90"]]),
    dict(player=8, quest=1, offer=30, castles=[["C24", "C12", "T5-", "C6"], ["#C84", "C60", "K", "W2x"], ["C500", "T50-", "S2x", "C200"], ["C4000", "C900", "W2x"]]),
    dict(player=7, quest=6, castles=[["$ $ $", "C11 $", "C5", "T3-"], ["$ $", "C30 $", "T8- $", "C15"], ["$ $ $", "C100 $", "W2x"]]),
    dict(player=6, quest=3, castles=[["C12 C6", "W2x", "C6"], ["#C110", "K C45", "T10-", "S2x"], ["C450", "C180", "W2x", "T30-"], ["B1200"]]),
    dict(player=6, quest=2, castles=[["C22 $", "C10", "W2x", "C6"], ["#$", "K C70", "T12-", "C30"], ["#C450 $", "K C200", "S2x", "T40-"]]),
    dict(player=9, quest=3, castles=[["C30", "C18", "S2x", "C10"], ["#C140", "K C70", "T20-"], ["C600", "C250", "W2x", "T60-"], ["B1500"]]),
    dict(player=5, quest=4, castles=[["C10 C4", "W2x", "C5"], ["C80", "C30", "T8-", "S2x"], ["C450", "C130", "W2x"], ["#G", "C1200", "K C500"]]),
    dict(player=8, quest=1, offer=40, castles=[["C24", "C13", "T4-", "C7"], ["C150", "C70", "S2x"], ["#C840", "K C330", "T50-", "W2x"], ["C6000", "C1300", "W2x"]]),
    dict(player=7, quest=5, castles=[["G", "C21 G", "C12", "S2x"], ["C94 G", "T15-", "C31", "W2x"], ["C400 G", "C180", "T40-"], ["G G", "C1800 G", "C800", "W2x"]]),
    dict(player=9, quest=2, castles=[["C28 $", "C18", "W2x", "C10"], ["#$", "K C110", "T20-", "C50"], ["C450 $", "C220", "S2x"], ["#C3000 $", "K C1000", "W2x", "T100-"]]),
    dict(player=7, quest=3, offer=50, castles=[["C20", "C11", "T6-", "C5"], ["#C120", "K C55", "S2x"], ["C720", "C260", "T40-", "W2x"], ["C2600", "C1200", "W2x"], ["B7000"]]),
]

MONSTERS = 6
WEAPONS = 7  # weapon ids 1..7; 0 is never drawn by the generator either
TRAPS = 3
SHIELDS = 3


class Ids:
    """Template ids in turn, one counter per kind, starting where the level number says."""

    def __init__(self, level):
        self.level = level
        self.used = {}

    def next(self, count, base):
        n = self.used.get((count, base), self.level)
        self.used[(count, base)] = n + 1
        return base + n % count


def cell(token, ids):
    kind, rest = token[0], token[1:]
    if kind == "K":
        return "Key"
    if kind == "$":
        return "Chest"
    if kind == "G":
        return "Girl"
    if kind in "CB":
        name = "Commander" if kind == "C" else "Boss"
        return f"{name}-{ids.next(MONSTERS, 1)}-{int(rest)}"
    op = {"x": "Multiplication", "+": "Summation", "-": "Subtraction", "/": "Division"}[rest[-1]]
    value = int(rest[:-1])
    if kind == "W":
        text = f"Weapon-{ids.next(WEAPONS, 1)}-{value}"
    elif kind == "S":
        text = f"Shield-{ids.next(SHIELDS, 0)}-{value}"
    elif kind == "T":
        text = f"Trap-{ids.next(TRAPS, 0)}-{value}"
    else:
        raise ValueError(f"unknown soul {token!r}")
    return text if op == "Multiplication" else f"{text}-{op}"


def floor_cells(floor, ids):
    souls = [cell(t, ids) for t in floor.split()]
    if len(souls) > 3:
        raise ValueError(f"a floor holds three souls at most: {floor!r}")
    # One soul stands in the middle slot, two on the left and middle.
    if len(souls) == 1:
        return ["", souls[0], ""]
    return souls + [""] * (3 - len(souls))


def castle_json(floors, ids):
    rows, locked = [], []
    for i, floor in enumerate(floors):
        if floor.startswith("#"):
            locked.append(len(floors) - 1 - i)  # doorLockeds count from the ground
            floor = floor[1:]
        rows.append(floor_cells(floor, ids))
    lines = ",\n".join("      " + ", ".join(json.dumps(c) for c in row) for row in rows)
    text = '    {"data": [\n' + lines + "\n    ]"
    if locked:
        text += ', "doorLockeds": ' + json.dumps(sorted(locked))
    return text + "}"


def check_rules(number, level):
    """House rules the solver does not enforce, each for a reason the game has."""
    castles = level["castles"]
    souls = lambda c: [t for f in c for t in f.lstrip("#").split()]
    for i, castle in enumerate(castles):
        where = f"level {number}, castle {i}"
        # Tall castles would leave the camera's view, where no drop can reach.
        assert len(castle) <= 4, f"{where}: more than four floors"
        bosses = [t for t in souls(castle) if t[0] == "B"]
        if bosses:
            # The first castle gets no camera arrival, so its boss is never fought; a
            # boss fight hides the drag for good, so nothing may stand beside him
            # or wait in a castle behind his.
            assert i > 0, f"{where}: a boss in the first castle is never fought"
            assert souls(castle) == bosses[:1], f"{where}: a boss castle holds the boss alone"
            assert i == len(castles) - 1, f"{where}: a boss castle must be the last"
            # A chest opened last in the castle before checks the quest twice, and the
            # second check would hand the boss castle over before the camera arrives.
            assert "$" not in souls(castles[i - 1]), f"{where}: a chest just before the boss"


def level_json(number, level):
    check_rules(number, level)
    ids = Ids(number)
    castles = ",\n".join(castle_json(c, ids) for c in level["castles"])
    return (
        '{\n  "Castles": [\n' + castles + "\n  ],\n"
        f'  "PlayerStat": {level["player"]},\n'
        f'  "WeaponStat": {level.get("offer", 0)},\n'
        f'  "Quest": {level["quest"]}\n}}\n'
    )


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "levels")
    out = sys.argv[1] if len(sys.argv) > 1 else root
    os.makedirs(out, exist_ok=True)
    names = []
    for number, level in enumerate(LEVELS, 1):
        name = f"{number:03d}.json"
        with open(os.path.join(out, name), "w") as f:
            f.write(level_json(number, level))
        names.append(name)
    with open(os.path.join(out, "index.json"), "w") as f:
        f.write('{\n  "levels": [\n' + ",\n".join(f'    "{n}"' for n in names) + "\n  ]\n}\n")
    print(f"{len(names)} levels written to {os.path.normpath(out)}")


if __name__ == "__main__":
    main()
