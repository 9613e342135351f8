#!/usr/bin/env python3
"""Writes the lucky mode's content: its start and finish, the clover leaf (one a level, in three places
across the climb), the full clover with its four leaf pieces, the faded forms shown for pieces already
won, the two tutorials, the endless leaf schedule, its catalogue over the library's obstacles, its
sounds and mode template, and one level file for every level of its tiers (38 easy, 38 medium, 46 hard).
Every fourth level of a tier brings a full clover before the finish.

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_lucky.py
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import (OBSTACLE_LAYER, RANDOM, course_end, slope_entries, worded_tutorial, write,  # noqa: E402
                          write_levels)
from recipe_kit import mode_controller, music, slope_level, write_mode, write_sound_set  # noqa: E402

TIERS = [("easy", 38), ("medium", 38), ("hard", 46)]
LUCKY_MODE, LUCKY_ENDLESS = 59, 60
BACKGROUND = "#0A522E"
LEAF_GREEN = "#5BE07A"
CLOVER_GREEN = "#3FCB64"
KEY_PIECE, UNLOCKABLE = 26, 27
# Where the leaf waits across the climb.
LEAVES = {"leaf-left": -1.6, "leaf": 0.0, "leaf-right": 1.6}
LEAF_SIZE, CLOVER_SIZE = 2.5, 3.5



def leaf_outline():
    """A heart, tip down: round lobes at either side of the top, counter-clockwise from the tip."""
    import math
    points = [(0.0, -0.3)]
    for cx, first, last in ((0.13, -40, 180), (-0.13, 0, 220)):
        for k in range(9):
            a = math.radians(first + (last - first) * k / 8)
            points.append((cx + 0.15 * math.cos(a), 0.08 + 0.15 * math.sin(a)))
    return [[round(x, 4), round(y, 4)] for x, y in points]


LEAF_OUTLINE = leaf_outline()


def leaf_sprite(name, position, angle, color, scale=1.0):
    return {"name": name, "transform": {"position": position, "rotation": [0, 0, angle], "scale": [scale, scale, 1]},
            "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/lucky-leaf.shape.json"},
                            "color": color, "sortingOrder": 3}]}


def stem(color):
    return {"name": "stem", "transform": {"position": [0.08, -0.42, 0], "rotation": [0, 0, -20]},
            "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/lucky-stem.shape.json"},
                            "color": color, "sortingOrder": 2}]}


# The four pieces of a clover: up, right, down, left of its middle.
PIECES = [([0, 0.3, 0], 0), ([0.3, 0, 0], -90), ([0, -0.3, 0], 180), ([-0.3, 0, 0], 90)]


def leaf_item(name, x):
    """A level stretch holding one clover leaf; it counts as a star and is remembered for the level."""
    collectible = {
        "name": "clover leaf", "layer": OBSTACLE_LAYER, "transform": {"position": [x, 0, 0]},
        "components": [{"type": "CircleCollider2D", "radius": 0.45, "isTrigger": True},
                       {"type": "Collectible", "collectType": KEY_PIECE, "size": 0, "collectCount": 1,
                        "isSafe": True, "item": {"ref": "item"}}],
        "children": [{"name": "item", "id": "item", "children": [
            stem(LEAF_GREEN), leaf_sprite("leaf", [0, 0.05, 0], 0, LEAF_GREEN, 1.4)]}],
    }
    return {"name": name, "components": [{"type": "LevelItemLucky", "size": LEAF_SIZE}], "children": [collectible]}


def full_clover():
    """Four leaf pieces; each shows once the leaf of its level was taken, and the clover can be taken
    only when all four show. Until then a faint outline stands in for it."""
    pieces = [leaf_sprite(f"piece {i}", pos, angle, CLOVER_GREEN) for i, (pos, angle) in enumerate(PIECES)]
    for i, p in enumerate(pieces):
        p["id"] = f"piece{i}"
    outline = {"name": "outline", "id": "outline", "children": [
        leaf_sprite(f"outline {i}", pos, angle, "#FFFFFF30") for i, (pos, angle) in enumerate(PIECES)]}
    collectible = {
        "name": "full clover", "layer": OBSTACLE_LAYER,
        "components": [{"type": "CircleCollider2D", "radius": 0.7, "isTrigger": True},
                       {"type": "Collectible", "collectType": UNLOCKABLE, "size": 0, "collectCount": 3,
                        "item": {"ref": "item"}}],
        "children": [{"name": "item", "id": "item",
                      "components": [{"type": "UnlockableCollectible",
                                      "spritePieces": [{"ref": f"piece{i}"} for i in range(4)],
                                      "activeIfUnavailable": [{"ref": "outline"}]}],
                      "children": [outline, stem(CLOVER_GREEN)] + pieces}],
    }
    return {"name": "full-clover", "components": [{"type": "LevelItemLucky", "size": CLOVER_SIZE}],
            "children": [collectible]}


def taken(name, children):
    """What stands in for a piece already won on this level: faded, and nothing to pick up."""
    return {"name": name, "layer": OBSTACLE_LAYER, "children": children}


def tutorial(title, text):
    # Under the ball, which the course's camera holds just below the middle.
    return worded_tutorial(title, text, panel_y=-560)


def specials():
    # A leaf: two round lobes meeting at the clover's middle, a heart with its tip inward.
    write("sprites/lucky-leaf.shape.json", {"kind": "polygon", "vertices": LEAF_OUTLINE})
    write("sprites/lucky-stem.shape.json", {"kind": "rounded-rectangle", "width": 0.08, "height": 0.5,
                                            "cornerRadius": 0.04})
    write("templates/lucky/start.json", {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStartLucky", "size": 9, "ballOffset": [0, 0.5, 0], "levelChannels": 1,
                        "titleOffset": [0, 2.4, 0], "endlessForceSwitch": RANDOM, "ballSpeed": 4}],
    })
    write("templates/lucky/end.json", course_end(LEAF_GREEN, 9))
    for name, x in LEAVES.items():
        write(f"templates/lucky/{name}.json", leaf_item(name, x))
    write("templates/lucky/full-clover.json", full_clover())
    write("templates/lucky/leaf-taken.json", taken("leaf taken", [
        stem("#FFFFFF40"), leaf_sprite("leaf", [0, 0.05, 0], 0, "#FFFFFF40", 1.4)]))
    write("templates/lucky/clover-taken.json", taken("clover taken", [stem("#FFFFFF40")] + [
        leaf_sprite(f"piece {i}", pos, angle, "#FFFFFF40") for i, (pos, angle) in enumerate(PIECES)]))
    mode = tutorial("DRAG TO STEER", "Pass through your colour;\npick the clover leaves")
    mode["name"] = "Lucky Tutorial"
    write("templates/lucky/tutorial.json", mode)
    clover = tutorial("FOUR LEAVES", "Every fourth level's clover\nshows the leaves you took")
    clover["name"] = "Lucky Clover Tutorial"
    write("templates/lucky/clover-tutorial.json", clover)


def catalogue():
    def special(name, folder="lucky"):
        return {"name": name, "prefab": {"template": f"{folder}/{name}"}}

    def safe_switch(name):
        # A switcher is where a continue starts again.
        return {"name": name, "prefab": {"template": f"classic/{name}",
                                          "overrides": {"": {"Collectible": {"isSafe": True}}}}}

    write("templates/catalogs/lucky.json", {
        "name": "Lucky Catalog",
        "components": [{
            "type": "ObstacleCatalog",
            "title": "Lucky",
            "entryStart": special("start"),
            "entryEnd": special("end"),
            "entryHighScore": special("high-score", "classic"),
            "entryCollectStar": special("star", "classic"),
            "entrySwitch4": safe_switch("switch-4"),
            "entrySwitch3": safe_switch("switch-3"),
            "gaps": [special("gap-small", "classic"), special("gap", "classic")],
            "collectibles": [special("star", "classic")],
            # The leaves and the full clover come only by level files and the endless schedule.
            "obstacles": slope_entries("lucky", "#E0475B") + [special(n) for n in LEAVES] + [special("full-clover")],
        }],
    })


def level(tier, index, count):
    rng = random.Random(f"lucky-{tier}-{index}")

    def leaf(obstacles):
        leaf_at = rng.randint(1, obstacles - 1)
        return lambda i: [{"name": rng.choice(list(LEAVES))}] if i == leaf_at else []
    # The fourth level of every four: the full clover of the last four leaves, before the finish.
    return slope_level(rng, tier, index, count, [{"name": "start"}, {"name": "gap"}], 0.4, own=leaf,
                       tail=[{"name": "full-clover"}] if index % 4 == 3 else [])


def write_sounds():
    write_sound_set("templates/sounds/mode-lucky.json", "ModeAudioModel", [music("music-lucky")])


def leaf_row(modulus):
    return {"obstacleStarModulus": 1, "obstacleItemModulus": modulus, "repeats": 100000,
            "prefabs": [{"template": f"lucky/{name}"} for name in LEAVES]}


def mode_template(catalog):
    write_mode("lucky", "Lucky", mode_controller(
        "GameModeControllerLucky", [LUCKY_MODE, LUCKY_ENDLESS], BACKGROUND, "lucky", {
            "modeTutorialPrefab": {"template": "lucky/tutorial"},
            "cloverTutorialPrefab": {"template": "lucky/clover-tutorial"},
            "replaceLuckyClover": {"template": "lucky/leaf-taken"},
            "replaceFullClover": {"template": "lucky/clover-taken"},
            "fullClover": {"template": "lucky/full-clover"},
            # A leaf on every fifth item once a star came since the last; the composer brings a full clover after every fourth leaf.
            "endlessCloverSchedule": [leaf_row(5)],
            "cameraFieldHeight": 12,
            "cameraOffsets": [0, 3],
            "obstacleCameraBuffer": 4,
            "ballSpeedBase": 4,
            "endlessMaxSpeed": 6,
        }, input_style=1, start_color=RANDOM), catalog, [{"template": "sounds/mode-lucky", "id": "sounds"}])


if __name__ == "__main__":
    specials()
    catalogue()
    write_sounds()
    mode_template(write_levels("lucky", TIERS, level))
