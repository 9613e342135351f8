#!/usr/bin/env python3
"""Writes the launch mode's content: its node marker and node pick-up, its launch items (a stretch of
the course each: the guarding obstacle, the node the ball is sent to, stars and a switcher), its start
and end, the bonus phase's looks, the aim line and spark, its obstacle catalogue, its sound set, its
mode template, and one level file for every level of its tiers (28 easy, 36 medium, 28 hard).

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_launch.py
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import BLUE, GOLD, OBSTACLE_LAYER, PINK, PURPLE, RANDOM, write, write_levels  # noqa: E402
from recipe_kit import (GUARDED_STRETCHES, aim_line, aimed_controller, aimed_node, dressed,  # noqa: E402
                        endless_entry, four_forms, guarded_way, music, particles, special, stretch_entry,
                        switcher, tier_course, tilted, write_catalogue, write_forms, write_mode, write_sound_set)

TIERS = [("easy", 28), ("medium", 36), ("hard", 28)]
LAUNCH_MODE, LAUNCH_ENDLESS = 5, 6
STAR_KIND, SWITCH_KIND = 1, 0
# Ball to node along an item.
STRETCH = 7.0
BACKGROUND = "#10243F"
ACCENT = "#7FE3FF"


def sprite(path, color, order, scale=1.0, position=(0, 0, 0), name="look"):
    return {
        "name": name,
        "transform": {"position": list(position), "scale": [scale, scale, 1]},
        "components": [{"type": "SpriteRenderer", "sprite": {"asset": path}, "color": color, "sortingOrder": order}],
    }


def star(position, name="star"):
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "transform": {"position": list(position)},
        "components": [{"type": "CircleCollider2D", "radius": 0.4, "isTrigger": True},
                       {"type": "Collectible", "collectType": STAR_KIND, "size": 0, "item": {"ref": f"{name}-item"}}],
        "children": [dict(sprite("sprites/star.shape.json", "#FFFFFF", 3), name="item", id=f"{name}-item")],
    }


# ---- special items ----

def specials():
    write("sprites/launch-node.shape.json", {"kind": "ring", "radius": 0.42, "innerRadius": 0.32})
    write("sprites/launch-node-dot.shape.json", {"kind": "circle", "radius": 0.12})
    write("sprites/launch-aim-spark.shape.json", {"kind": "star", "tips": 4, "radius": 0.2, "innerRadius": 0.06})
    write("sprites/launch-bonus-star.shape.json", {"kind": "star", "tips": 5, "radius": 0.42, "innerRadius": 0.2})
    # The marker the item puts on its node: a ring with a dot, drawn behind the ball.
    write("templates/launch/node-marker.json", {
        "name": "node-marker",
        "children": [sprite("sprites/launch-node.shape.json", ACCENT, 1, name="ring"),
                     sprite("sprites/launch-node-dot.shape.json", ACCENT + "AA", 1, name="dot")],
    })
    # The node pick-up: invisible, worth nothing, it only tells the mode the ball has arrived.
    write("templates/launch/node.json", aimed_node(0.3))
    write("templates/launch/star.json", star((0, 0, 0)))
    write("templates/launch/start.json", {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStart", "size": 3, "ballOffset": [0, 3, 0], "levelChannels": 2,
                        "titleOffset": [0, -0.6, 0], "endlessForceSwitch": RANDOM}],
        "children": [dict(sprite("sprites/launch-node.shape.json", ACCENT, 1, 1.3, (0, 3, 0)), name="pad")],
    })
    # The end: the last shot flies through the finish line to the top of the item.
    write("templates/launch/end.json", {
        "name": "end",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemEnd", "size": 5, "titleOffset": [0, 3.4, 0], "finishLine": {"ref": "finish"}}],
        "children": [{
            "name": "finish", "id": "finish", "layer": OBSTACLE_LAYER,
            "transform": {"position": [0, 2.5, 0]},
            "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/finish-line.shape.json"}, "color": ACCENT},
                {"type": "BoxCollider2D", "size": [6, 0.3], "isTrigger": True},
                {"type": "TriggerEndGoal", "summaryDelayTime": 1.0},
            ],
        }],
    })
    write("templates/launch/high-score.json", {
        "name": "high-score",
        "components": [{"type": "LevelItem", "size": 0}],
        "children": [sprite("sprites/best-line.shape.json", "#FFFFFF99", 1, name="line")],
    })
    # The bonus phase: gold stars, the trigger star with a halo, a glow over the screen.
    write("templates/launch/bonus-star.json", {
        "name": "bonus-star", "active": False,
        "children": [sprite("sprites/launch-bonus-star.shape.json", "#FFD23F", 4, 1.1, name="star")],
    })
    write("templates/launch/bonus-trigger-star.json", {
        "name": "bonus-trigger-star", "active": False,
        "components": [{"type": "ObstacleAnimSpin", "cycleTimeEasy": [2, 2], "cycleTimeMed": [2, 2],
                        "cycleTimeHard": [2, 2]}],
        "children": [sprite("sprites/star-halo.shape.json", "#FF8CE6", 3, 1.3, name="halo"),
                     sprite("sprites/launch-bonus-star.shape.json", "#FF8CE6", 4, 1.0, name="star")],
    })
    write("templates/launch/bonus-fx.json", {
        "name": "bonus-fx",
        "transform": {"position": [0, 0, 2]},
        "components": [particles([1.0, 1.6], [1.0, 2.5], [0.08, 0.16], "#FFD23FCC", True, 96, 40, 3.0,
                                 "sprites/launch-aim-spark.shape.json")],
    })
    # The aim: a line that grows from the ball to the next node and a spark that runs along it.
    write("templates/launch/aim-line.json", aim_line(12, 0.09, [[0.8, 0], [0.5, 0.6], [0, 1]]))
    write("templates/launch/aim-spark.json", {
        "name": "aim-spark",
        "components": [particles([0.25, 0.4], [0.1, 0.4], [0.08, 0.14], "#FFFFFF", True, 48, 50, 0.05,
                                 "sprites/launch-aim-spark.shape.json")],
        "children": [sprite("sprites/launch-aim-spark.shape.json", "#FFFFFFDD", 4, 1.0, name="head")],
    })


# ---- the launch items ----

# Each item: a guarded stretch ending at its node.
def launch_item(name, with_star, with_switch):
    obstacles, star_at = guarded_way(name, STRETCH)
    children = [obstacles,
                {"name": "node", "id": "target", "transform": {"position": [0, STRETCH, 0]},
                 "children": [{"template": "launch/node"}]}]
    if with_star:
        children.append(star(star_at))
    if with_switch:
        children.append(switcher())
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemLaunch", "size": STRETCH, "obstacleParent": {"ref": "obstacles"},
                        "targetNode": {"ref": "target"}, "targetNodePrefab": {"template": "launch/node-marker"},
                        "useEndlessSwitchColor": with_switch}],
        "children": children,
    }


VARIANTS = four_forms(GUARDED_STRETCHES)


# ---- the catalogue ----

def catalogue():
    obstacles = [endless_entry("launch", variant, "LevelItemLaunch", STRETCH, GUARDED_STRETCHES[name][3], with_switch)
                 for variant, (name, _, with_switch) in VARIANTS.items()]
    write_catalogue("launch", "Launch", obstacles, [special("launch", "star"), special("launch", "node")])


# ---- sounds ----

def aimed_sounds(tap_clip, music_clip, own=()):
    """The aimed modes' sound set: the tap, the bonus phase's sounds, the mode's own, then the music."""
    return ([("tapBall", tap_clip), ("tapBallInBonus", "bonus-tap"), ("bonusTrigger", "bonus-trigger"),
             ("bonusModeStar", "bonus-star")] + list(own) +
            [("bonusModeMusic", "music-bonus", 0.8, True), music(music_clip)])


# The bonus phase's looks, which the mini-golf mode shares.
BONUS_LOOKS = {
    "bonusModeFXPrefab": {"template": "launch/bonus-fx"},
    "bonusModeStarCollectPrefab": {"template": "launch/bonus-star"},
    "bonusModeTriggerStarPrefab": {"template": "launch/bonus-trigger-star"},
}
# Bonus stars drop from the twentieth level on.
STAR_SCHEDULE = [{"levelThreshold": 20, "dropChancePct": 4, "prefab": {"template": "items/drops/bonus-star-5"}}]


def write_sounds():
    write_sound_set("templates/sounds/mode-launch.json", "ModeAudioModelLaunch",
                    aimed_sounds("tap-launch", "music-launch"))


# ---- levels ----

TIER_POOLS = {
    "easy": ["ring", "ring-left", "bar", "bar"],
    "medium": ["ring", "ring-left", "bar", "bars", "cross"],
    "hard": ["ring", "ring-left", "bars", "cross", "cross-right", "bar"],
}
TIER_SPEED = {"easy": (1.0, 1.0), "medium": (1.0, 1.15), "hard": (1.1, 1.35)}
# How often a stretch brings a switcher, and how often a star.
TIER_SWITCH = {"easy": 0.3, "medium": 0.4, "hard": 0.5}
TIER_STAR = {"easy": 0.8, "medium": 0.65, "hard": 0.5}
# A level's stretches before those its place in the tier adds.
AIMED_STRETCHES = {"easy": 3, "medium": 5, "hard": 7}

# The first level: a bar, a ring and the sliding bars, each with a star, the ring with a switcher.
FIRST_LEVEL = [
    {"name": "start"},
    {"name": "bar-star", "difficulty": 0, "rot": {"x": 0, "y": 0, "z": 10}},
    {"name": "ring-left-star-switch", "difficulty": 0, "rot": {"x": 0, "y": 0, "z": -12}},
    {"name": "bars-star", "difficulty": 0, "rot": {"x": 0, "y": 0, "z": 8}},
    {"name": "end"},
]


def aimed_level(mode, first_level, finish, pick, base_stretches=AIMED_STRETCHES):
    """The level writer of an aimed mode: the tier's first level as given, the rest drawn stretch by
    stretch, pick(rng, tier, i, last) naming each from the one before, the first never switching."""
    def level(tier, index, count):
        if tier == "easy" and index == 0:
            return first_level
        rng = random.Random(f"{mode}-{tier}-{index}")
        progress, stretches, difficulty = tier_course(rng, tier, index, count, base_stretches)
        entries = [{"name": "start"}]
        last = None
        for i in range(stretches):
            last = pick(rng, tier, i, last)
            name = dressed(rng, last, TIER_STAR[tier], TIER_SWITCH[tier], i > 0)
            entries.append(tilted(rng, stretch_entry(name, difficulty, TIER_SPEED[tier], progress)))
        entries.append({"name": finish})
        return entries
    return level


level = aimed_level("launch", FIRST_LEVEL, "end", lambda rng, tier, i, last: rng.choice(TIER_POOLS[tier]))


def levels():
    return write_levels("launch", TIERS, level)


def mode_template(catalog):
    # A quick, sure flight from node to node.
    ball = {"template": "ball", "overrides": {"": {"ColorBall": {
        "moveToSpeed": 15, "moveToAccelerationTime": 0.35, "moveToSafeDist": 1.5}}}}
    write_mode("launch", "Launch", aimed_controller(
        "GameModeControllerLaunch", [LAUNCH_MODE, LAUNCH_ENDLESS], ball, BACKGROUND, "launch", STAR_SCHEDULE, {
            "modeTutorialPrefab": {"template": "launch/tutorial"},
            "aimLinePrefab": {"template": "launch/aim-line"},
            "aimFXPrefabs": [{"template": "launch/aim-spark"}],
            "useAimLine": True,
            **BONUS_LOOKS,
        }), catalog, [{"template": "sounds/mode-launch", "id": "sounds"}])


if __name__ == "__main__":
    specials()
    write_forms("launch", VARIANTS, launch_item)
    catalogue()
    write_sounds()
    mode_template(levels())
