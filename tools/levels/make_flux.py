#!/usr/bin/env python3
"""Writes the flux mode's content: its wound obstacles (the library's parts under a flux item: wheels
that a sideways drag turns, a full turn per three quarters of the screen width, and bars whose motion a
drag steps forward or backward), each with its own safe switcher on top, its start, end and tutorial,
its catalogue, its sounds and mode template, and one level file for each of its five easy levels.

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_flux.py
"""
import copy
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import ASSETS, worded_tutorial, write, write_levels  # noqa: E402
from make_control import (climb_obstacle, pose_parts, write_climb_catalogue, write_climb_ends,  # noqa: E402
                          write_climb_mode, write_climb_obstacles, write_climb_sounds)

TIERS = [("easy", 5)]
FLUX_MODE, FLUX_ENDLESS = 79, 80
# Room below an obstacle for a drag or two before the ball reaches it.
LEAD_ROOM = 2.2
BACKGROUND = "#10243A"

# name: (library template, animated part, height of the parts, scale, how the drag drives it, seconds
# per cycle, star inside, endless start). "turn": the part is wound by the drag's angle; "step": its
# animation is stepped. A step cycle of 1.2 s moves a bar on by one colour for a quarter-width drag
# (15 steps of 0.02 s).
OBSTACLES = {
    "wheel": ("obstacles/ring-4", "spinner", 3.2, 1.5, "turn", 0, True, 0),
    "square-wheel": ("obstacles/square", "frame", 2.6, 1.75, "turn", 0, True, 2),
    "color-bar": ("obstacles/color-bar", "cycler", 0.8, 1.0, "step", 1.2, False, 0),
    "slide-bars": ("obstacles/horizontal-bars", "track", 1.0, 1.0, "step", 3.0, False, 4),
    "cross-side": ("obstacles/cross", "rotor", 3.6, 1.0, "turn", 0, True, 6),
}
ANIMS = ("ObstacleAnimSpin", "ObstacleAnimRotate")


def library_parts(template, part, drive, cycle):
    """The library obstacle's parts: a wound part loses its own turning and becomes a smooth-rotation
    item; a stepped part keeps its animation, retimed."""
    doc = json.load(open(os.path.join(ASSETS, "templates", template + ".json")))
    children = copy.deepcopy(doc.get("children", []))
    for child in children:
        if child.get("name") != part:
            continue
        comps = child.get("components", [])
        if drive == "turn":
            comps[:] = [c for c in comps if c.get("type") not in ANIMS]
            comps.insert(0, {"type": "LevelItemSmoothRotation", "size": 0})
        else:
            for comp in comps:
                if "cycleTimeEasy" in comp:
                    for key in ("cycleTimeEasy", "cycleTimeMed", "cycleTimeHard"):
                        comp[key] = [cycle, cycle]
    return children


def obstacle(name, star):
    template, part, height, scale, drive, cycle, _, _ = OBSTACLES[name]
    parts_height = height * scale
    parts = library_parts(template, part, drive, cycle)
    pose_parts(parts, name, "wheel", part, part)
    return climb_obstacle(name, {"type": "LevelItemFlux", "_isRotation": drive == "turn"}, parts, parts_height,
                          scale, star, LEAD_ROOM)


def tutorial_template():
    return worded_tutorial("DRAG TO WIND", "Drag sideways to turn\nthe way open", "Flux Tutorial")


def specials():
    write_climb_ends("flux", "LevelItemStart", "#BFE8FF")
    write("templates/flux/tutorial.json", tutorial_template())
    return write_climb_obstacles("flux", OBSTACLES, lambda name: OBSTACLES[name][6], obstacle)


def catalogue(sizes):
    write_climb_catalogue("flux", "Flux", "LevelItemFlux", sizes, lambda name: OBSTACLES[name][7])


# The first level a player meets: one bar that a drag steps on by a colour, then a wheel to wind.
FIRST_LEVEL = [
    {"name": "start"},
    {"name": "color-bar"},
    {"name": "wheel-star"},
    {"name": "end"},
]
POOL = ["wheel", "wheel", "color-bar", "color-bar", "square-wheel", "slide-bars", "cross-side"]


def level(tier, index, count):
    if index == 0:
        return FIRST_LEVEL
    rng = random.Random(f"flux-{tier}-{index}")
    obstacles = 2 + index + rng.randint(0, 1)
    entries = [{"name": "start"}]
    for _ in range(obstacles):
        name = rng.choice(POOL)
        if OBSTACLES[name][6] and rng.random() < 0.7:
            name += "-star"
        entry = {"name": name}
        # Bars that do not start at rest on a whole colour from the third level on.
        if OBSTACLES[name.replace("-star", "")][4] == "step" and index >= 2 and rng.random() < 0.5:
            entry["customParams"] = {"startFrame": str(rng.choice([9, 18, 27]))}
        entries.append(entry)
    entries.append({"name": "end"})
    return entries


def write_sounds():
    write_climb_sounds("flux", 0.6, "music-flux")


def mode_template(catalog):
    write_climb_mode("flux", "Flux", "GameModeControllerFlux", [FLUX_MODE, FLUX_ENDLESS], 1, BACKGROUND, catalog,
                     {"modeTutorialPrefab": {"template": "flux/tutorial"}, "ballSpeed": 2.5, "framesPerTap": 15})


if __name__ == "__main__":
    sizes = specials()
    catalogue(sizes)
    write_sounds()
    mode_template(write_levels("flux", TIERS, level))
