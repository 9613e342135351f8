#!/usr/bin/env python3
"""Writes the gravity mode's content: its start and end, its gravity items (a stretch of the winding
course each: the zone at its start that turns gravity onto it, the library obstacle guarding it,
stars and a switcher), the turning backdrop, its obstacle catalogue, its sound set, its mode template,
and one level file for every level of its tiers (24 easy, 40 medium, 44 hard).

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_gravity.py
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import OBSTACLE_LAYER, RANDOM, write, write_levels  # noqa: E402
from recipe_kit import (LIBRARY_PARTS, best_line, dressed, endless_entry, family_controller,  # noqa: E402
                        finish_end, four_forms, music, part_stretch, special, sprite, star, start_floor,
                        stretch_entry, tier_course, write_catalogue, write_family_mode, write_forms,
                        write_sound_set)

TIERS = [("easy", 24), ("medium", 40), ("hard", 44)]
GRAVITY_MODE, GRAVITY_ENDLESS = 11, 12
BALLISTIC_CUSTOM_GRAVITY = 4
BACKGROUND = "#1B1036"
ACCENT = "#B58CFF"


def zone():
    """The gravity zone across the stretch's start: down along the stretch, no drift."""
    # Narrow: the ball keeps to the line through the zones, and a wide zone would turn it early where
    # the course turns by 90 degrees.
    return {"template": "items/switch-gravity", "overrides": {
        "": {"transform": {"position": [0, 0.3, 0]}, "BoxCollider2D": {"size": [1.8, 0.5]}},
        "band": {"transform": {"scale": [2.0, 0.5555555555555556, 1]}},
        "indicator": {"transform": {"position": [0, 0, 0], "scale": [0.35, 0.35, 1], "rotation": [0, 0, 180]}}}}


# ---- special items ----

def specials():
    write("sprites/gravity-arrow.shape.json", {"kind": "triangle", "width": 0.5, "height": 0.32})
    write("templates/gravity/star.json", star((0, 0, 0)))
    write("templates/gravity/start.json", {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStartGravity", "size": 6, "ballOffset": [0, 2.25, 0], "levelChannels": 2,
                        "titleOffset": [0, 0.9, 0], "endlessForceSwitch": RANDOM,
                        "gravityDirection": [0, -1], "gravityScale": 1, "slideDirection": [1, 0], "slideSpeed": 0,
                        "disableFirstObstacleSwitchers": 1}],
        "children": [start_floor(ACCENT)],
    })
    write("templates/gravity/end.json", finish_end(ACCENT))
    write("templates/gravity/high-score.json", best_line())
    # The backdrop that turns with gravity: rings of arrows pointing down, the way the ball falls.
    rng = random.Random("gravity-backdrop")
    arrows = []
    for ring, (radius, count) in enumerate([(2.2, 8), (4.4, 14), (6.6, 20), (8.8, 26), (11.0, 32)]):
        for i in range(count):
            a = (i + 0.5 * (ring % 2)) / count * 6.283185307
            pos = (round(radius * math.cos(a), 3), round(radius * math.sin(a), 3), 0)
            alpha = ["30", "26", "22", "1E", "1A"][ring]
            arrows.append(sprite("sprites/gravity-arrow.shape.json", "#C9B3FF" + alpha, -20,
                                 round(rng.uniform(0.8, 1.3), 2), pos, f"arrow {ring}-{i}", 180))
    write("templates/gravity/backdrop.json", {"name": "backdrop", "transform": {"position": [0, 0, 1.5]},
                                              "children": arrows})


# ---- the gravity items ----

# Each item: the library part, its extent along the stretch, whether the star sits inside it, the
# earliest endless step.
ITEMS = LIBRARY_PARTS
# Room for the zone before the part, and for the switcher after it.
LEAD, TAIL = 1.0, 1.4


def stretch(name):
    return LEAD + ITEMS[name][1] + TAIL


def gravity_item(name, with_star, with_switch):
    part_name, extent, star_inside, _ = ITEMS[name]
    size = stretch(name)
    middle = LEAD + extent / 2
    return part_stretch(name, {"type": "LevelItemGravity", "size": size, "cullingBuffer": 2}, part_name, middle,
                        star_y=(middle if star_inside else LEAD + extent + 0.5) if with_star else None,
                        switch_y=size - 0.55 if with_switch else None, before=[zone()])


VARIANTS = four_forms(ITEMS)


# ---- the catalogue ----

def catalogue():
    obstacles = [endless_entry("gravity", variant, "LevelItemGravity", stretch(name), ITEMS[name][3], with_switch)
                 for variant, (name, with_star, with_switch) in VARIANTS.items()]
    write_catalogue("gravity", "Gravity", obstacles, [special("gravity", "star")])


# ---- sounds ----

def write_sounds():
    write_sound_set("templates/sounds/mode-gravity.json", "ModeAudioModelGravity",
                    [("tapBall", "tap-gravity"), music("music-gravity")])


# ---- levels ----

TIER_POOLS = {
    "easy": ["ring", "ring", "bar", "square"],
    "medium": ["ring", "bar", "square", "bars"],
    "hard": ["ring", "square", "bars", "starburst", "bar"],
}
TIER_SPEED = {"easy": (1.0, 1.0), "medium": (1.0, 1.15), "hard": (1.1, 1.3)}
TIER_SWITCH = {"easy": 0.35, "medium": 0.45, "hard": 0.55}
TIER_STAR = {"easy": 0.8, "medium": 0.6, "hard": 0.45}
# How far the course may turn from straight up, and by how much at a time, per tier.
TIER_TURNS = {"easy": (45, [45]), "medium": (90, [45]), "hard": (90, [45, 90])}

# The first level: up, a turn to the left, back up, a turn to the right, up to the finish.
FIRST_LEVEL = [
    {"name": "start"},
    {"name": "ring-star", "difficulty": 0},
    {"name": "bar-switch", "difficulty": 0, "rot": {"x": 0, "y": 0, "z": 45}},
    {"name": "ring-star", "difficulty": 0, "rot": {"x": 0, "y": 0, "z": 45}},
    {"name": "square-star-switch", "difficulty": 0},
    {"name": "ring-star", "difficulty": 0, "rot": {"x": 0, "y": 0, "z": -45}},
    {"name": "bar-star", "difficulty": 0},
    {"name": "end"},
]


def level(tier, index, count):
    rng = random.Random(f"gravity-{tier}-{index}")
    progress, stretches, difficulty = tier_course(rng, tier, index, count, {"easy": 4, "medium": 6, "hard": 8})
    limit, steps = TIER_TURNS[tier]
    heading = 0
    entries = [{"name": "start"}]
    for i in range(stretches):
        name = dressed(rng, rng.choice(TIER_POOLS[tier]), TIER_STAR[tier], TIER_SWITCH[tier])
        # The first stretch goes straight up from the start; the last comes back upright for the finish.
        if 0 < i < stretches - 1 and rng.random() < 0.55:
            turn = rng.choice(steps) * rng.choice([-1, 1])
            # Sliding bars right after the first stretch turn no more than 45: a quarter turn lays them
            # back across the start, onto the resting ball.
            if i == 1 and name.startswith("bars"):
                turn = max(-45, min(45, turn))
            if abs(heading + turn) > limit:
                turn = -turn
            if abs(heading + turn) <= limit:
                heading += turn
        elif i == stretches - 1:
            heading = 0
        entries.append(stretch_entry(name, difficulty, TIER_SPEED[tier], progress, heading))
    entries.append({"name": "end"})
    return entries


def levels():
    return write_levels("gravity", TIERS, level, first=FIRST_LEVEL)


def mode_template(catalog):
    # The tap pushes the ball against whichever way gravity points.
    write_family_mode("gravity", "Gravity", GRAVITY_MODE, catalog, family_controller(
        "GameModeControllerGravity", [GRAVITY_MODE, GRAVITY_ENDLESS], 0,
        {"tapState": BALLISTIC_CUSTOM_GRAVITY, "rayAlignSpeedMax": 12}, BACKGROUND, "gravity", "classic/tutorial",
        fx="gravity/backdrop"))


if __name__ == "__main__":
    specials()
    write_forms("gravity", VARIANTS, gravity_item)
    catalogue()
    write_sounds()
    mode_template(levels())
