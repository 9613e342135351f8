#!/usr/bin/env python3
"""Writes the paper mode's content: its special items (start, end and star drawn in ink), its own
obstacle (a fan of paper strips), the paper sheets that loop behind the play, its obstacle catalogue
over the obstacle library, its mode template, and one level file for every level of its tiers (19
easy and 7 hard, a mode of the debug table).

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_paper.py
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import (BLUE, GOLD, OBSTACLE_LAYER, OBSTACLES, PINK, PURPLE, RANDOM,  # noqa: E402
                          catalogue_entry, course_end, course_start, star_item, switcher_catalogue, write, write_levels)
from recipe_kit import mode_controller, switched_course  # noqa: E402

TIERS = [("easy", 19), ("hard", 7)]
PAPER_MODE, PAPER_ENDLESS = 23, 24
INK = "#F3EBD8"
# The sheets: construction paper in three close tones, each as tall as given.
SHEETS = [("sheet-a", "#2F3656", 10.0), ("sheet-b", "#343B5E", 12.0), ("sheet-c", "#2B3150", 8.0)]
SHEET_WIDTH = 7.0
SHEET_DROP = 6.0


def specials():
    write("sprites/paper-line.shape.json", {"kind": "rectangle", "width": SHEET_WIDTH - 0.6, "height": 0.025})
    write("sprites/paper-margin.shape.json", {"kind": "rectangle", "width": 0.03, "height": 1.0})
    write("sprites/paper-strip.shape.json", {"kind": "rounded-rectangle", "width": 1.7, "height": 0.34,
                                             "cornerRadius": 0.04})
    for name, color, height in SHEETS:
        write(f"sprites/paper-{name}.shape.json", {"kind": "rectangle", "width": SHEET_WIDTH, "height": height})
    write("templates/paper/star.json", star_item("#FFD66B"))
    write("templates/paper/start.json", course_start(INK))
    write("templates/paper/end.json", course_end(INK, 6))
    paper_fan()


def paper_fan():
    """Eight paper strips fanned round a pin, two of each colour, turning: the strips overlap, so the
    ball passes only through its own colour."""
    colors = [BLUE, GOLD, PINK, PURPLE]
    strips = []
    for i in range(8):
        angle = i * 45
        strips.append({
            "name": f"strip {i}",
            "transform": {"rotation": [0, 0, angle]},
            "children": [{
                "name": "paper",
                "layer": OBSTACLE_LAYER,
                "transform": {"position": [1.0, 0, 0]},
                "components": [
                    {"type": "SpriteRenderer", "sprite": {"asset": "sprites/paper-strip.shape.json"}},
                    {"type": "BoxCollider2D", "size": [1.7, 0.34], "isTrigger": True},
                    {"type": "ColorObstacle", "colorType": colors[i // 2]},
                ],
            }],
        })
    write("templates/paper/paper-fan.json", {
        "name": "paper-fan",
        "components": [{"type": "LevelItem"}],
        # The hub sits to the side, so that the climb crosses the strips' outer ends one at a time; through
        # the hub every colour meets the ball at once.
        "children": [{
            "name": "spinner",
            "transform": {"position": [-1.2, 0, 0]},
            "components": [{"type": "ObstacleAnimSpin", "cycleTimeEasy": [4.5, 4.5], "cycleTimeMed": [3.8, 3.8],
                            "cycleTimeHard": [3.2, 3.2]}],
            "children": strips,
        }],
    })


def sheet(name, color, height, rng):
    """A sheet whose origin is its bottom edge: ruled lines, a margin, and a few specks of the paper."""
    children = [{
        "name": "paper",
        "transform": {"position": [0, height / 2, 0]},
        "components": [{"type": "SpriteRenderer", "sprite": {"asset": f"sprites/paper-{name}.shape.json"},
                        "color": color, "sortingOrder": -30}],
    }]
    y = 0.6
    while y < height - 0.3:
        children.append({
            "name": f"line {len(children)}",
            "transform": {"position": [0, round(y, 3), 0]},
            "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/paper-line.shape.json"},
                            "color": "#FFFFFF1C", "sortingOrder": -29}],
        })
        y += 0.8
    children.append({
        "name": "margin",
        "transform": {"position": [-2.2, height / 2, 0], "scale": [1, height, 1]},
        "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/paper-margin.shape.json"},
                        "color": "#FF8A8A40", "sortingOrder": -29}],
    })
    # The edge where this sheet meets the next, a little lighter.
    children.append({
        "name": "edge",
        "transform": {"position": [0, height - 0.02, 0], "scale": [1, 1.6, 1]},
        "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/paper-line.shape.json"},
                        "color": "#FFFFFF30", "sortingOrder": -28}],
    })
    for i in range(6):
        children.append({
            "name": f"speck {i}",
            "transform": {"position": [round(rng.uniform(-3.2, 3.2), 3), round(rng.uniform(0.2, height - 0.2), 3), 0],
                          "scale": [0.3, 0.3, 1]},
            "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/obstacle-dot.shape.json"},
                            "color": "#FFFFFF12", "sortingOrder": -29}],
        })
    # Drawn a little below the sheet's place, so that the chain laid from the start also covers the
    # view under the start; a sheet still leaves the view before the chain re-lays it.
    for child in children:
        child["transform"]["position"][1] = round(child["transform"]["position"][1] - SHEET_DROP, 3)
    return {"name": name, "id": name, "children": children}


# ---- the catalogue ----

PAPER_OBSTACLES = ["ring-4", "color-bar", "square", "horizontal-bars", "starburst", "cross-side"]
PAPER_FAN = {"name": "paper-fan", "prefab": {"template": "paper/paper-fan", "overrides": {"": {
    "name": "paper-fan",
    "LevelItem": {"size": 6.0, "endlessAvailable": True, "endlessStartEnd": [1, -1], "endlessMediumHard": [10, 25],
                  "endlessForceSwitch": RANDOM, "endlessForceStar": True, "endlessCanReverse": False}}}}}


def catalogue():
    switcher_catalogue("paper", "Paper", ["star"], [catalogue_entry(n) for n in PAPER_OBSTACLES] + [PAPER_FAN])


# ---- levels ----

TIER_POOLS = {
    "easy": ["ring-4", "paper-fan", "color-bar", "square", "paper-fan"],
    "hard": ["paper-fan", "square", "horizontal-bars", "starburst", "cross-side"],
}
TIER_SWITCHERS = {
    "easy": ["switch-4"],
    "hard": ["switch-4", "switch-3", "switch-blue-gold", "switch-pink-purple"],
}
STAR_INSIDE = {name: OBSTACLES[name][4] for name in PAPER_OBSTACLES}
STAR_INSIDE["paper-fan"] = True


def level(tier, index, count):
    rng = random.Random(f"paper-{tier}-{index}")
    progress = index / max(1, count - 1)
    obstacles = {"easy": 3, "hard": 8}[tier] + int(progress * 3) + rng.randint(0, 1)
    difficulty = 0 if tier == "easy" else (1 if progress < 0.5 else 2)
    course = switched_course(rng, tier, progress, obstacles, difficulty, TIER_POOLS[tier], 0.5,
                             lambda _: rng.choice(TIER_SWITCHERS[tier]), lambda name: STAR_INSIDE[name], 0.65)
    return [{"name": "start"}] + course + [{"name": "end"}]


def levels():
    return write_levels("paper", TIERS, level)


def mode_template(catalog):
    rng = random.Random("paper-sheets")
    write("templates/modes/paper-mode.json", {
        "name": "Paper Mode",
        "components": [
            mode_controller("GameModeControllerPaper", [PAPER_MODE, PAPER_ENDLESS], "#262B45", "paper", {
                "activeBackgrounds": [{"ref": name} for name, _, _ in SHEETS],
                "backgroundSizes": [height for _, _, height in SHEETS],
                "backgroundBuffer": 5,
                "pauseBtnSprite": {"asset": "sprites/ui/pause-paper.shape.json"},
            }, start_color=RANDOM),
            {
                "type": "ModeLevelCatalog",
                "supportedModes": [PAPER_MODE],
                "easyLevels": catalog["easy"],
                "hardLevels": catalog["hard"],
            },
        ],
        "children": [{"template": "sounds/mode-paper", "id": "sounds"}]
        + [sheet(name, color, height, rng) for name, color, height in SHEETS],
    })


if __name__ == "__main__":
    specials()
    catalogue()
    mode_template(levels())
