#!/usr/bin/env python3
"""Writes the fireworks mode's content: its start (which picks the level's control: Tap, Thrust or
Drag), end, best-score line and star, the night-sky backdrop and the kick's spark effect, its items
(ocean stretches, a library obstacle each with room around it, some holding a star), its obstacle catalogue, its mode
template, and one level file for every level of its tiers (38 easy, 42 medium, 42 hard).

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_fireworks.py
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import ASSETS, OBSTACLE_LAYER, RANDOM, write, write_levels  # noqa: E402
from recipe_kit import (LIBRARY_PARTS, best_line, endless_entry, family_controller, finish_end,  # noqa: E402
                        music, part_stretch, special, sprite, star, start_floor, stretch_entry,
                        tier_course, write_catalogue, write_family_mode, write_forms, write_sound_set)

TIERS = [("easy", 38), ("medium", 42), ("hard", 42)]
FIREWORKS_MODE, FIREWORKS_ENDLESS = 29, 30
FLOATING = 5
DRAG_INPUT = 1
TAP, THRUST, DRAG = 0, 1, 2
BACKGROUND = "#0E0B26"
ACCENT = "#FFC857"
TUTORIAL_HEADERS = ["TAP LEFT OR RIGHT", "HOLD TO RISE", "DRAG TO STEER"]
SPARK_COLORS = ["#FF5E7E", "#FFC857", "#5EC8FF", "#B98CFF", "#FFFFFF"]


# ---- special items ----

def burst(rng, centre, radius, count, color, name):
    """A still firework in the sky: rays of dots around a centre."""
    dots = []
    for i in range(count):
        a = i / count * 2 * math.pi
        for step, r in enumerate((radius * 0.45, radius * 0.75, radius)):
            pos = (round(centre[0] + r * math.cos(a), 3), round(centre[1] + r * math.sin(a), 3), 0)
            alpha = ["38", "2C", "20"][step]
            dots.append(sprite("sprites/obstacle-dot.shape.json", color + alpha, -20,
                               round(rng.uniform(0.5, 0.8) * (1.0 - 0.2 * step), 2), pos, f"{name} {i}-{step}"))
    return dots


def specials():
    write("templates/fireworks/star.json", star((0, 0, 0), safe=True))
    write("templates/fireworks/start.json", {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStartFireworks", "size": 6, "ballOffset": [0, 2.25, 0], "levelChannels": 2,
                        "titleOffset": [0, 0.9, 0], "endlessForceSwitch": RANDOM, "controlMode": TAP}],
        "children": [start_floor(ACCENT)],
    })
    write("templates/fireworks/end.json", finish_end(ACCENT))
    write("templates/fireworks/high-score.json", best_line())
    # The kick's sparks: a short gold burst left behind the ball, turned to where the kick sends it.
    with open(os.path.join(ASSETS, "templates", "fx", "burst-sparks.json")) as f:
        sparks = json.load(f)
    sparks["name"] = "jump-fx"
    sparks["transform"] = {"position": [0, -0.3, 0]}
    system = sparks["components"][0]
    system["main"].update({"startColor": ACCENT + "DD", "startSpeed": [1.0, 2.5]})
    system["emission"]["bursts"] = [{"time": 0, "count": 10}]
    write("templates/fireworks/jump-fx.json", sparks)
    # The night sky: faint still fireworks and scattered stars, moving with the camera.
    rng = random.Random("fireworks-backdrop")
    children = []
    for i, (x, y, r) in enumerate([(-2.6, 5.5, 1.6), (2.4, 2.2, 1.2), (-1.8, -1.5, 1.0), (2.8, -4.8, 1.5),
                                   (-3.0, -7.0, 1.1), (0.4, 8.2, 1.3)]):
        children += burst(rng, (x, y), r, rng.choice([10, 12, 14]), SPARK_COLORS[i % 4], f"burst {i}")
    for i in range(60):
        pos = (round(rng.uniform(-4.2, 4.2), 2), round(rng.uniform(-9.5, 9.5), 2), 0)
        children.append(sprite("sprites/obstacle-dot.shape.json", "#FFFFFF" + rng.choice(["22", "33", "44"]), -21,
                               round(rng.uniform(0.2, 0.45), 2), pos, f"sky star {i}"))
    write("templates/fireworks/backdrop.json", {"name": "backdrop", "transform": {"position": [0, 0, 1.5]},
                                                "children": children})


# ---- the items ----

# Each item: the library part, its extent along the course, whether a star fits inside it, the
# earliest endless step.
ITEMS = dict({k: v for k, v in LIBRARY_PARTS.items() if k != "starburst"},
             **{"fade-square": ("fade-square", 5.2, True, 5), "starburst": LIBRARY_PARTS["starburst"]})
# Room before and after the part, for the ball to pick its moment.
LEAD, TAIL = 0.8, 0.8


def extent(name):
    return LEAD + ITEMS[name][1] + TAIL


def item(name, with_star):
    part_name, size, star_inside, _ = ITEMS[name]
    middle = LEAD + size / 2
    return part_stretch(name, {"type": "LevelItemOcean", "size": extent(name), "cullingBuffer": 2}, part_name,
                        middle, star_y=(middle if star_inside else LEAD + size + 0.4) if with_star else None,
                        safe_star=True)


VARIANTS = {}
for _name in ITEMS:
    VARIANTS[_name] = (_name, False)
    VARIANTS[_name + "-star"] = (_name, True)


# ---- the catalogue ----

def catalogue():
    # The switchers stand between the stretches, as entries of their own.
    obstacles = [endless_entry("fireworks", variant, "LevelItemOcean", extent(name), ITEMS[name][3], False)
                 for variant, (name, _) in VARIANTS.items()]
    write_catalogue("fireworks", "Fireworks", obstacles, [special("fireworks", "star")])


# ---- sounds ----

def write_sounds():
    write_sound_set("templates/sounds/mode-fireworks.json", "ModeAudioModelFireworks",
                    [("tapBall", "tap-firework"), music("music-fireworks")])


# ---- levels ----

# What each control can be asked to pass: Thrust only rises and sinks straight up, so it meets parts
# that open and close on its line; Drag rises at a steady pace, so it meets parts it can steer to the
# right colour of; Tap kicks both ways and meets them all.
CONTROL_POOLS = {
    TAP: {"easy": ["ring", "ring", "bar", "square"],
          "medium": ["ring", "bar", "square", "bars", "fade-square"],
          "hard": ["ring", "square", "bars", "starburst", "fade-square"]},
    THRUST: {"easy": ["ring", "ring", "square"],
             "medium": ["ring", "square", "fade-square"],
             "hard": ["ring", "square", "starburst", "fade-square"]},
    DRAG: {"easy": ["bar"], "medium": ["bar", "bar", "bars"], "hard": ["bar", "bars"]},
}
TIER_STAR = {"easy": 0.7, "medium": 0.55, "hard": 0.4}
TIER_SWITCH = {"easy": 0.35, "medium": 0.45, "hard": 0.55}
TIER_SPEED = {"easy": (1.0, 1.0), "medium": (1.0, 1.15), "hard": (1.1, 1.3)}
# The controls by level: the first three levels show one each, later levels draw them.
CONTROL_WEIGHTS = {"easy": [0.5, 0.25, 0.25], "medium": [0.4, 0.3, 0.3], "hard": [0.34, 0.33, 0.33]}

FIRST_LEVEL = [
    {"name": "start", "customParams": {"control": str(TAP)}},
    {"name": "ring-star", "difficulty": 0},
    {"name": "switch-4"},
    {"name": "bar-star", "difficulty": 0},
    {"name": "ring-star", "difficulty": 0},
    {"name": "switch-4"},
    {"name": "square-star", "difficulty": 0},
    {"name": "end"},
]


def control_of(tier, index, rng):
    if tier == "easy" and index < 3:
        return [TAP, THRUST, DRAG][index]
    return rng.choices([TAP, THRUST, DRAG], CONTROL_WEIGHTS[tier])[0]


def level(tier, index, count):
    rng = random.Random(f"fireworks-{tier}-{index}")
    control = control_of(tier, index, rng)
    progress, items_count, difficulty = tier_course(rng, tier, index, count, {"easy": 4, "medium": 6, "hard": 8})
    start = {"name": "start", "customParams": {"control": str(control)}}
    # The Drag control's rise follows the start item's difficulty.
    if control == DRAG and difficulty:
        start["difficulty"] = difficulty
    entries = [start]
    since_switch = 0
    for i in range(items_count):
        name = rng.choice(CONTROL_POOLS[control][tier])
        if rng.random() < TIER_STAR[tier]:
            name += "-star"
        if i > 0 and (since_switch >= 3 or rng.random() < TIER_SWITCH[tier]):
            entries.append({"name": "switch-4"})
            since_switch = 0
        entries.append(stretch_entry(name, difficulty, TIER_SPEED[tier], progress))
        since_switch += 1
    entries.append({"name": "end"})
    return entries


def levels():
    return write_levels("fireworks", TIERS, level, first=FIRST_LEVEL)


def mode_template(catalog):
    # Every control is a touch held, moved or lifted; Tap kicks on the touch. The tutorial is the
    # classic one, its header naming the level's control.
    write_family_mode("fireworks", "Fireworks", FIREWORKS_MODE, catalog, family_controller(
        "GameModeControllerFireworks", [FIREWORKS_MODE, FIREWORKS_ENDLESS], DRAG_INPUT,
        {"tapState": FLOATING, "thrustWalkSpeed": 0}, BACKGROUND, "fireworks", "classic/tutorial",
        fx="fireworks/backdrop",
        tutorialHeaders=TUTORIAL_HEADERS,
        jumpFXDefault={"template": "fireworks/jump-fx"}))


if __name__ == "__main__":
    specials()
    write_forms("fireworks", VARIANTS, item)
    catalogue()
    write_sounds()
    mode_template(levels())
