#!/usr/bin/env python3
"""Writes the mini-golf mode's content: its tee and its node pick-up, its course items (a stretch each:
straight shots past an obstacle, banks off a boost pad, jumps through a teleporter), the hole with its
end line, the aim arrow, the lawn tiles behind the course, its obstacle catalogue, its sound set, its
mode template, and one level file for every level of its tiers (34 easy, 34 medium, 34 hard).

Deterministic like the classic script, whose helpers it uses (and the launch script's parts). Run from
the repository root:

    python3 tools/levels/make_minigolf.py
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import OBSTACLE_LAYER, RANDOM, write, write_levels  # noqa: E402
from make_launch import BONUS_LOOKS, STAR_SCHEDULE, aimed_level, aimed_sounds, sprite, star, switcher  # noqa: E402
from recipe_kit import (GUARDED_STRETCHES, aimed_controller, aimed_node, endless_entry, four_forms,  # noqa: E402
                        guarded_way, particles, special, write_catalogue, write_mode, write_sound_set)

TIERS = [("easy", 34), ("medium", 34), ("hard", 34)]
MINIGOLF_MODE, MINIGOLF_ENDLESS = 73, 74
# Node to node along a stretch.
STRETCH = 7.0
# The ball's speed along its facing while it thrusts.
SHOT_SPEED = 9.0
BACKGROUND = "#134A34"
ACCENT = "#B8F28B"
SAND = "#E8D9A0"
WATER = "#3C8DDB"
# Where a bank's pad stands, and where a teleporter's exit.
PAD = (2.6, STRETCH / 2)
EXIT = (2.4, 3.8)


def facing(dx, dy):
    """The turn about the view axis that points an object's up axis along (dx, dy), in degrees."""
    return round(-math.degrees(math.atan2(dx, dy)), 3)


# ---- special items ----

def specials():
    write("sprites/minigolf-tee.shape.json", {"kind": "ring", "radius": 0.45, "innerRadius": 0.34})
    write("sprites/minigolf-arrow.shape.json", {"kind": "triangle", "vertices": [[-0.22, 0], [0.22, 0], [0, 0.36]]})
    write("sprites/minigolf-hole.shape.json", {"kind": "circle", "radius": 0.36})
    write("sprites/minigolf-green.shape.json", {"kind": "circle", "radius": 2.2})
    write("sprites/minigolf-pole.shape.json", {"kind": "rectangle", "width": 0.06, "height": 1.7})
    write("sprites/minigolf-flag.shape.json", {"kind": "triangle", "vertices": [[0, 0], [0, 0.5], [0.7, 0.25]]})
    write("sprites/minigolf-pad.shape.json", {"kind": "polygon", "sides": 6, "radius": 0.5, "rotation": 30})
    write("sprites/minigolf-pond.shape.json", {"kind": "polygon", "vertices": [
        [0, 1.1], [0.8, 0.9], [1.2, 0.2], [1.0, -0.6], [0.3, -1.0], [-0.6, -0.9], [-1.2, -0.3], [-1.0, 0.6]]})
    write("sprites/minigolf-tuft.shape.json", {"kind": "triangle", "vertices": [[-0.16, 0], [0.16, 0], [0, 0.3]]})
    write("sprites/minigolf-daisy.shape.json", {"kind": "star", "tips": 6, "radius": 0.14, "innerRadius": 0.07})
    # The tee the item puts on its node: a ring the ball sits in.
    write("templates/minigolf/tee.json", {
        "name": "tee",
        "children": [sprite("sprites/minigolf-tee.shape.json", ACCENT, 1, name="ring")],
    })
    # The node pick-up: invisible and worth nothing; it tells the mode the ball has arrived.
    write("templates/minigolf/node.json", aimed_node(0.35))
    write("templates/minigolf/start.json", {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStartMiniGolf", "size": 3, "ballOffset": [0, 3, 0], "levelChannels": 2,
                        "titleOffset": [0, 1.4, 0], "endlessForceSwitch": RANDOM, "startingNode": {"ref": "tee"}}],
        "children": [{"name": "tee", "id": "tee", "transform": {"position": [0, 3, 0]},
                      "children": [sprite("sprites/minigolf-tee.shape.json", ACCENT, 1, 1.2, name="ring")]}],
    })
    # The hole on its green; a ball that misses it rolls over the end line behind.
    write("templates/minigolf/hole.json", {
        "name": "hole",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemEndMiniGolf", "size": 6, "titleOffset": [0, 6.9, 0],
                        "targetNode": {"ref": "cup"}, "finishLine": {"ref": "cup"}, "holeCol": {"ref": "cup"},
                        "endlineCols": [{"ref": "endline"}]}],
        "children": [
            sprite("sprites/minigolf-green.shape.json", "#2E8B57", -2, 1.0, (0, 4, 0), name="green"),
            {"name": "cup", "id": "cup", "layer": OBSTACLE_LAYER, "transform": {"position": [0, 4, 0]},
             "components": [{"type": "CircleCollider2D", "radius": 0.3, "isTrigger": True},
                            {"type": "TriggerModeEvent", "eventName": "mini-golf-end-score"}],
             "children": [sprite("sprites/minigolf-hole.shape.json", "#06140E", -1, name="hole"),
                          sprite("sprites/minigolf-pole.shape.json", "#F4F4F4", 2, 1.0, (0.3, 0.85, 0), name="pole"),
                          sprite("sprites/minigolf-flag.shape.json", "#FF4D6D", 2, 1.0, (0.33, 1.2, 0), name="flag")]},
            {"name": "endline", "id": "endline", "layer": OBSTACLE_LAYER, "transform": {"position": [0, 5.8, 0]},
             "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/finish-line.shape.json"},
                             "color": ACCENT + "88"},
                            {"type": "BoxCollider2D", "size": [6, 0.3], "isTrigger": True},
                            {"type": "TriggerModeEvent", "eventName": "mini-golf-end-no-score"}]},
        ],
    })
    # The aim: an arrow ahead of the seated ball, with a few sparks in the ball's colour.
    write("templates/minigolf/aim-arrow.json", {
        "name": "aim-arrow",
        "components": [particles([0.4, 0.6], [0.6, 1.2], [0.06, 0.12], "#FFFFFF", False, 24, 18, 0.1,
                                 "sprites/launch-aim-spark.shape.json")],
        "children": [sprite("sprites/minigolf-arrow.shape.json", "#FFFFFFDD", 4, 1.0, (0, 0.75, 0), name="arrow"),
                     sprite("sprites/minigolf-arrow.shape.json", "#FFFFFF77", 4, 0.8, (0, 1.2, 0), name="arrow-2")],
    })


def lawn():
    """Nine lawn tiles of tufts and daisies, which the mode keeps under the view."""
    rng = random.Random("minigolf-lawn")
    spots = [(round(rng.uniform(-9.5, 9.5), 2), round(rng.uniform(-9.5, 9.5), 2), rng.random()) for _ in range(40)]
    tiles, refs = [], []
    for k in range(9):
        children = []
        for n, (x, y, kind) in enumerate(spots):
            if kind < 0.8:
                children.append(sprite("sprites/minigolf-tuft.shape.json", "#1B5C40", -60, 1.0, (x, y, 0),
                                       name=f"tuft-{n}"))
            else:
                children.append(sprite("sprites/minigolf-daisy.shape.json", "#E9F5DB99", -60, 1.0, (x, y, 0),
                                       name=f"daisy-{n}"))
        tiles.append({"name": f"lawn-{k}", "id": f"lawn-{k}", "children": children})
        refs.append({"gameObject": {"ref": f"lawn-{k}"}})
    return tiles, refs


# ---- the course items ----

# Banks and jumps: which side, the earliest endless step.
BANKS = {"bank": (1, 0), "bank-left": (-1, 2)}
JUMPS = {"teleport": (-1, 3), "teleport-right": (1, 5)}


def node_children():
    return [{"name": "node", "id": "target", "transform": {"position": [0, STRETCH, 0]},
             "children": [{"template": "minigolf/node"}]}]


def item_doc(name, children, with_switch, extra=None):
    if with_switch:
        children.append(switcher())
    launch = {"type": "LevelItemLaunch", "size": STRETCH, "obstacleParent": {"ref": "obstacles"},
              "targetNode": {"ref": "target"}, "targetNodePrefab": {"template": "minigolf/tee"},
              "useEndlessSwitchColor": with_switch}
    launch.update(extra or {})
    return {"name": name, "layer": OBSTACLE_LAYER, "components": [launch], "children": children}


def straight_item(name, with_star, with_switch):
    obstacles, star_at = guarded_way(name, STRETCH)
    children = [obstacles] + node_children()
    if with_star:
        children.append(star(star_at))
    return item_doc(name, children, with_switch)


def bank_item(name, with_star, with_switch):
    """The straight way is a bunker; a boost pad to the side turns the ball on toward the node."""
    side = BANKS[name][0]
    pad = {"name": "pad", "id": "pad", "layer": OBSTACLE_LAYER,
           "transform": {"position": [PAD[0] * side, PAD[1], 0]},
           "components": [{"type": "CircleCollider2D", "radius": 0.3, "isTrigger": True},
                          {"type": "TriggerForcedBounce", "bounceAxis": 0, "bounceSpeed": SHOT_SPEED,
                           "useSpeedExplicit": True, "adjustBallPositionOnBounce": True, "maxMoveAmount": 1.0}],
           "children": [sprite("sprites/minigolf-pad.shape.json", "#FFC845", 0, 1.0, name="plate"),
                        sprite("sprites/minigolf-arrow.shape.json", "#7A4E00", 1, 1.0, (0, -0.1, 0), name="arrow")]}
    children = [{"name": "obstacles", "id": "obstacles", "transform": {"position": [0, STRETCH / 2, 0]},
                 "children": [sprite("sprites/minigolf-pond.shape.json", SAND, -3, 1.1, name="bunker")]},
                pad] + node_children()
    if with_star:
        children.append(star((PAD[0] * side / 2, PAD[1] / 2, 0)))
    return item_doc(name, children, with_switch, {"reflectorNodes": [{"ref": "pad"}]})


def jump_item(name, with_star, with_switch):
    """A pond across the way: a portal in front of it puts the ball beyond, facing the node."""
    side = JUMPS[name][0]
    ex, ey = EXIT[0] * side, EXIT[1]
    portal = {"name": "portal", "layer": OBSTACLE_LAYER, "transform": {"position": [0, 1.9, 0]},
              "components": [{"type": "CircleCollider2D", "radius": 0.35, "isTrigger": True},
                             {"type": "TriggerTeleport", "exitTransform": {"ref": "exit"}, "forceExitDirection": True}],
              "children": [sprite("sprites/minigolf-tee.shape.json", "#C77DFF", 0, 1.2, name="ring"),
                           sprite("sprites/minigolf-hole.shape.json", "#5A189A", -1, 0.9, name="core")]}
    exit_node = {"name": "exit", "id": "exit",
                 "transform": {"position": [ex, ey, 0], "rotation": [0, 0, facing(-ex, STRETCH - ey)]},
                 "children": [sprite("sprites/minigolf-tee.shape.json", "#C77DFF", 0, 1.0, name="ring")]}
    children = [{"name": "obstacles", "id": "obstacles", "transform": {"position": [0, 3.1, 0]},
                 "children": [sprite("sprites/minigolf-pond.shape.json", WATER, -3, 1.0, (-side * 0.2, 0, 0),
                                     name="pond")]},
                portal, exit_node] + node_children()
    if with_star:
        children.append(star(((ex + 0) / 2, (ey + STRETCH) / 2, 0)))
    return item_doc(name, children, with_switch)


KINDS = {}
for _n in GUARDED_STRETCHES:
    KINDS[_n] = (straight_item, GUARDED_STRETCHES[_n][3])
for _n in BANKS:
    KINDS[_n] = (bank_item, BANKS[_n][1])
for _n in JUMPS:
    KINDS[_n] = (jump_item, JUMPS[_n][1])


VARIANTS = four_forms(KINDS)


def items():
    for variant, (name, with_star, with_switch) in VARIANTS.items():
        doc = KINDS[name][0](name, with_star, with_switch)
        doc["name"] = variant
        write(f"templates/minigolf/{variant}.json", doc)


# ---- the catalogue ----

def catalogue():
    obstacles = [endless_entry("minigolf", variant, "LevelItemLaunch", STRETCH, KINDS[name][1], with_switch)
                 for variant, (name, _, with_switch) in VARIANTS.items()]
    write_catalogue("minigolf", "MiniGolf", obstacles, [special("launch", "star"), special("minigolf", "node")],
                    end="hole", high_score=special("launch", "high-score"))


# ---- sounds ----

def write_sounds():
    write_sound_set("templates/sounds/mode-mini-golf.json", "ModeAudioModelMiniGolf",
                    aimed_sounds("tap-minigolf", "music-minigolf",
                                 [("ballHitSpeedupTrigger", "speedup"), ("ballTeleported", "teleport")]))


# ---- levels ----

TIER_POOLS = {
    "easy": ["ring", "ring-left", "bar", "bar", "bank", "bank-left"],
    "medium": ["ring", "ring-left", "bar", "bars", "cross", "bank", "bank-left", "teleport"],
    "hard": ["ring", "ring-left", "bars", "cross", "cross-right", "bank", "bank-left", "teleport",
             "teleport-right"],
}
# Stretches that guard nothing.
HARMLESS = {"bank", "bank-left", "teleport", "teleport-right"}

# The first level shows each thing once: a straight shot, a bank, a jump, the ring with a switcher,
# and a last ring before the hole, so that three shots ask for timing.
FIRST_LEVEL = [
    {"name": "start"},
    {"name": "bar-star", "difficulty": 0, "rot": {"x": 0, "y": 0, "z": 10}},
    {"name": "bank-star", "difficulty": 0, "rot": {"x": 0, "y": 0, "z": -8}},
    {"name": "ring-left-star-switch", "difficulty": 0, "rot": {"x": 0, "y": 0, "z": -12}},
    {"name": "teleport-star", "difficulty": 0, "rot": {"x": 0, "y": 0, "z": 6}},
    {"name": "ring-star", "difficulty": 0, "rot": {"x": 0, "y": 0, "z": -6}},
    {"name": "hole"},
]


# The stretches drawn so far for the level being written.
DRAWN = []


def pick(rng, tier, i, last):
    """A guard never follows itself, so that a rhythm of taps that passes one does not pass the next,
    and a bank or a jump comes only after three guards in a row: no level is putted through blind."""
    if i == 0:
        DRAWN.clear()
    guarded = len(DRAWN) >= 3 and not (set(DRAWN[-3:]) & HARMLESS)
    pool = [n for n in TIER_POOLS[tier] if n != last and (guarded or n not in HARMLESS)]
    DRAWN.append(rng.choice(pool))
    return DRAWN[-1]


# A stretch more than the launch mode's in the easy and medium tiers: a putt never waits for a gap it
# cannot see coming, so it takes more guards in a row to ask for timing.
level = aimed_level("minigolf", FIRST_LEVEL, "hole", pick, {"easy": 4, "medium": 6, "hard": 7})


def levels():
    return write_levels("minigolf", TIERS, level)


def mode_template(catalog):
    tiles, tile_refs = lawn()
    teleports = [{"template": f"minigolf/teleport{side}{star_}"} for side in ("", "-right")
                 for star_ in ("", "-star")]
    # The ball rolls along its facing at one steady speed, whichever way it faces.
    ball = {"template": "ball", "overrides": {"": {"ColorBall": {
        "thrustLocalUp": True, "thrustWalkSpeed": 0, "thrustSpeedMax": SHOT_SPEED,
        "thrustSpeedMin": SHOT_SPEED, "thrustUpPerFrame": 2000},
        # It faces where it rolls: nothing may spin it.
        "Rigidbody2D": {"freezeRotation": True}}}}
    write_mode("minigolf", "MiniGolf", aimed_controller(
        "GameModeControllerMiniGolf", [MINIGOLF_MODE, MINIGOLF_ENDLESS], ball, BACKGROUND, "minigolf", STAR_SCHEDULE, {
            "modeTutorialPrefab": {"template": "classic/tutorial", "overrides": {
                "Panel/Header": {"Text": {"text": "TAP TO PUTT"}},
                "Panel/Body": {"Text": {"text": "The ball rolls the way\nthe arrow points"}}}},
            "aimFXPrefab": {"template": "minigolf/aim-arrow"},
            **BONUS_LOOKS,
            "activeBackgrounds": tile_refs,
            # Endless courses bring a jump every fifth stretch.
            "endlessHoleSchedule": [{"obstacleStarModulus": 0, "obstacleItemModulus": 5,
                                     "prefabs": teleports, "repeats": 100000}],
        }), catalog, [{"template": "sounds/mode-mini-golf", "id": "sounds"}] + tiles)


if __name__ == "__main__":
    specials()
    items()
    catalogue()
    write_sounds()
    mode_template(levels())
