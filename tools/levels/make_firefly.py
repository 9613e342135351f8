#!/usr/bin/env python3
"""Writes the firefly mode's content: its fireflies (stars with a pulsing light), its switchers (safe,
each with a light), its catalogue over the obstacle library, the darkness overlay, the forest tiles
that are stacked behind and in front of the climb, its mode template with sounds and music, and one
level file for every level of its three tiers.

Deterministic: every level is drawn from a random generator seeded by tier and index. Run from the
repository root:

    python3 tools/levels/make_firefly.py
"""
import random

from make_classic import SWITCHERS, catalogue_entry, star_item, switcher, write, write_levels
from recipe_kit import course_size, obstacle_entry, star_drop_controller, write_mode
from make_freedom import write_sounds

TIERS = [("easy", 34), ("medium", 34), ("hard", 34)]
BACKGROUND = "#121212"  # the mode table's colour
GLOW = "#FFE98A40"
TILE_HEIGHT = 20


def light(name, scale=1.0):
    """A soft light that pulses between the scales the mode sets."""
    return {
        "name": name,
        "transform": {"scale": [scale, scale, 1]},
        "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/firefly-glow.shape.json"}, "color": GLOW,
             "sortingOrder": 6},
            {"type": "SpriteLightSource"},
            {"type": "ObstacleAnimScale", "animMin": [1, 1, 1], "animMax": [2, 2, 2], "animReflected": True,
             "cycleTimeEasy": [1.6, 1.6], "cycleTimeMed": [1.4, 1.4], "cycleTimeHard": [1.2, 1.2]},
        ],
    }


def specials():
    write("sprites/firefly-glow.shape.json", {"kind": "circle", "radius": 0.45})
    # The lights sit in the shown part, so that they go out with it when it is taken.
    write("templates/firefly/star.json", star_item("#FFF27A", order=7, scale=0.6, children=[light("glow", 1.6)]))
    for name in ["switch-4", "switch-3"]:
        doc = switcher(name, SWITCHERS[name])
        doc["components"][1]["isSafe"] = True
        doc["children"][0]["children"].append(light("glow", 0.8))
        write(f"templates/firefly/{name}.json", doc)
    for name in ["start", "end", "high-score", "gap-small", "gap", "gap-big"]:
        write(f"templates/firefly/{name}.json", {"template": f"classic/{name}", "name": name})


def forest():
    """The overlay and the two tile chains, as children of the mode template."""
    # Drawn small and scaled up: the dark covers the view without a texture of its size.
    write("sprites/firefly-dark.shape.json", {"kind": "rectangle", "width": 1, "height": 1})
    write("sprites/firefly-tree.shape.json", {"kind": "triangle", "vertices": [[-1.2, -2], [1.2, -2], [0, 2.6]]})
    write("sprites/firefly-trunk.shape.json", {"kind": "rounded-rectangle", "width": 0.35, "height": TILE_HEIGHT,
                                                "cornerRadius": 0.3})
    overlay = {
        "name": "darkness", "id": "darkness", "active": False,
        "transform": {"scale": [8, 13, 1]},
        "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/firefly-dark.shape.json"}, "color": "#000000A8",
             "sortingOrder": 5},
            {"type": "ObstacleTargetFollow", "moveType": 3},
        ],
    }
    backgrounds, tiles = [], []
    for i in range(3):
        rng = random.Random(f"firefly-background-{i}")
        trees = []
        for t in range(7):
            x = rng.uniform(-3.2, 3.2)
            # A tile's origin is its bottom edge.
            y = rng.uniform(0, TILE_HEIGHT)
            s = rng.uniform(0.8, 1.6)
            trees.append({"name": f"tree {t}", "transform": {"position": [round(x, 2), round(y, 2), 1],
                                                             "scale": [round(s, 2), round(s, 2), 1]},
                          "components": [{"type": "SpriteRenderer",
                                          "sprite": {"asset": "sprites/firefly-tree.shape.json"},
                                          "color": "#16301F", "sortingOrder": -10}]})
        tiles.append({"name": f"background {i}", "id": f"background{i}", "children": trees})
        backgrounds.append({"gameObject": {"ref": f"background{i}"}, "manageXPos": False, "size": [10, TILE_HEIGHT]})
    foregrounds = []
    for i in range(2):
        trunks = [{"name": f"trunk {side}", "transform": {"position": [x, TILE_HEIGHT / 2, -1]},
                   "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/firefly-trunk.shape.json"},
                                   "color": "#0B1A10", "sortingOrder": 8}]}
                  for side, x in (("left", -1.4), ("right", 1.4))]
        tiles.append({"name": f"foreground {i}", "id": f"foreground{i}", "children": trunks})
        foregrounds.append({"gameObject": {"ref": f"foreground{i}"}, "manageXPos": True, "size": [10, TILE_HEIGHT]})
    return [overlay] + tiles, backgrounds, foregrounds


OBSTACLES = ["ring-4", "ring-4-mix", "color-bar", "square", "horizontal-bars", "starburst", "cross-side"]


def catalogue():
    def special(name):
        return {"name": name, "prefab": {"template": f"firefly/{name}"}}
    write("templates/catalogs/firefly.json", {
        "name": "Firefly Catalog",
        "components": [{
            "type": "ObstacleCatalog",
            "title": "Firefly",
            "entryStart": special("start"),
            "entryEnd": special("end"),
            "entryHighScore": special("high-score"),
            "entryCollectStar": special("star"),
            "entrySwitch4": special("switch-4"),
            "entrySwitch3": special("switch-3"),
            "gaps": [special("gap-small"), special("gap"), special("gap-big")],
            "collectibles": [special("star")],
            "obstacles": [catalogue_entry(n) for n in OBSTACLES],
        }],
    })


TIER_POOLS = {
    "easy": ["ring-4", "ring-4", "color-bar", "square"],
    "medium": ["ring-4", "ring-4-mix", "square", "color-bar", "horizontal-bars", "starburst"],
    "hard": ["ring-4-mix", "square", "horizontal-bars", "starburst", "cross-side", "cross-side"],
}
# Fewer fireflies between switchers as the tiers go on.
TIER_STARS = {"easy": 0.9, "medium": 0.6, "hard": 0.4}
STAR_INSIDE = {"ring-4", "ring-4-mix", "square", "starburst", "cross-side"}


def level(tier, index, count):
    rng = random.Random(f"firefly-{tier}-{index}")
    progress, obstacles, difficulty = course_size(rng, tier, index, count, {"easy": 3, "medium": 6, "hard": 9})
    entries = [{"name": "start"}]
    for i in range(obstacles):
        # The first switcher is hidden at the start, so every level opens with two.
        if i < 2 or rng.random() < 0.6:
            entries.append({"name": "switch-4" if tier != "hard" or rng.random() < 0.5 else "switch-3"})
        name = rng.choice(TIER_POOLS[tier])
        if name in STAR_INSIDE and rng.random() < TIER_STARS[tier]:
            entries.append({"name": "star"})
        entries.append(obstacle_entry(name, difficulty, tier, progress, 0.25))
    entries.append({"name": "end"})
    return entries


def mode_template(catalog):
    children, backgrounds, foregrounds = forest()
    controller = star_drop_controller("GameModeControllerFirefly", [70, 69], BACKGROUND, "firefly", {
        "backgroundOverlay": {"ref": "darkness"},
        "activeBackgrounds": backgrounds,
        "foregroundItems": foregrounds,
    })
    write_mode("firefly", "Firefly", controller, catalog,
               [{"template": "sounds/mode-firefly", "id": "sounds"}] + children, level_mode=69)


if __name__ == "__main__":
    specials()
    catalogue()
    write_sounds("firefly")
    mode_template(write_levels("firefly", TIERS, level))
