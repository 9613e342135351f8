#!/usr/bin/env python3
"""Writes the launch mode's content: its node marker and node pick-up, its launch items (a stretch of
the course each: the guarding obstacle, the node the ball is sent to, stars and a switcher), its start
and end, the bonus phase's looks, the aim line and spark, its obstacle catalogue, its sound set, its
mode template, and one level file for every level of its tiers (28 easy, 36 medium, 28 hard).

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_launch.py
"""
import copy
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import ASSETS, BLUE, GOLD, OBSTACLE_LAYER, PINK, PURPLE, RANDOM, write, write_levels  # noqa: E402

TIERS = [("easy", 28), ("medium", 36), ("hard", 28)]
LAUNCH_MODE, LAUNCH_ENDLESS = 5, 6
NODE_KIND, STAR_KIND, SWITCH_KIND = 3, 1, 0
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


def library_part(name):
    """The moving part of a library obstacle, without its level item."""
    with open(os.path.join(ASSETS, "templates", "obstacles", f"{name}.json")) as f:
        doc = json.load(f)
    part = copy.deepcopy(doc["children"][0])
    # The mode tests no range: the culling parts, which switch colliders back on, stay out.
    part["components"] = [c for c in part["components"] if c["type"] not in ("ObstacleParent", "KClosestObstacle")]
    return part


def star(position, name="star"):
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "transform": {"position": list(position)},
        "components": [{"type": "CircleCollider2D", "radius": 0.4, "isTrigger": True},
                       {"type": "Collectible", "collectType": STAR_KIND, "size": 0, "item": {"ref": f"{name}-item"}}],
        "children": [dict(sprite("sprites/star.shape.json", "#FFFFFF", 3), name="item", id=f"{name}-item")],
    }


def switcher():
    with open(os.path.join(ASSETS, "templates", "classic", "switch-4.json")) as f:
        doc = json.load(f)
    doc["components"][1]["size"] = 0
    doc["name"] = "switch"
    # The ids inside the copy name its own item.
    doc["components"][1]["item"] = {"ref": "switch-item"}
    doc["children"][0]["id"] = "switch-item"
    return doc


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
    write("templates/launch/node.json", {
        "name": "node",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "CircleCollider2D", "radius": 0.3, "isTrigger": True},
                       {"type": "Collectible", "collectType": NODE_KIND, "size": 0, "collectCount": 0,
                        "allowBonusUpgrade": False, "item": {"ref": "node-item"}}],
        "children": [{"name": "item", "id": "node-item"}],
    })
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
        "components": [{"type": "ParticleSystem",
                        "main": {"duration": 1.0, "looping": True, "startLifetime": [1.0, 1.6],
                                 "startSpeed": [1.0, 2.5], "startSize": [0.08, 0.16], "startColor": "#FFD23FCC",
                                 "simulationSpace": 1, "maxParticles": 96},
                        "emission": {"rateOverTime": 40},
                        "shape": {"shapeType": 0, "radius": 3.0},
                        "sprite": {"asset": "sprites/launch-aim-spark.shape.json"}, "sortingLayer": "fx"}],
    })
    # The aim: a line that grows from the ball to the next node and a spark that runs along it.
    write("templates/launch/aim-line.json", {
        "name": "aim-line",
        "components": [{"type": "LineRenderer", "positions": [[0, 0, 0]] * 12, "startWidth": 0.09,
                        "endWidth": 0.03, "useColorGradient": True, "sortingOrder": 0,
                        "colorGradient": {"colorKeys": [["#FFFFFF", 0], ["#FFFFFF", 1]],
                                          "alphaKeys": [[0.8, 0], [0.5, 0.6], [0, 1]]}}],
    })
    write("templates/launch/aim-spark.json", {
        "name": "aim-spark",
        "components": [{"type": "ParticleSystem",
                        "main": {"duration": 1.0, "looping": True, "startLifetime": [0.25, 0.4],
                                 "startSpeed": [0.1, 0.4], "startSize": [0.08, 0.14], "startColor": "#FFFFFF",
                                 "simulationSpace": 1, "maxParticles": 48},
                        "emission": {"rateOverTime": 50},
                        "shape": {"shapeType": 0, "radius": 0.05},
                        "sprite": {"asset": "sprites/launch-aim-spark.shape.json"}, "sortingLayer": "fx"}],
        "children": [sprite("sprites/launch-aim-spark.shape.json", "#FFFFFFDD", 4, 1.0, name="head")],
    })


# ---- the launch items ----

# Each item: the library part guarding the stretch, where it stands along it, whether a star sits in
# its middle, the earliest endless step, the forced colour.
ITEMS = {
    # A ring turning beside the path, which crosses only the outside of one arc at a time.
    "ring": ("ring-4", 1.7, True, 0),
    "ring-left": ("ring-4", -1.7, True, 1),
    "bar": ("color-bar", 0.0, False, 1),
    "bars": ("horizontal-bars", 0.0, False, 4),
    "cross": ("cross", -1.55, True, 6),
    "cross-right": ("cross", 1.55, True, 8),
}


def launch_item(name, with_star, with_switch):
    part_name, side, star_inside, _ = ITEMS[name]
    part = library_part(part_name)
    part.setdefault("transform", {})["position"] = [side, 0, 0]
    children = [{"name": "obstacles", "id": "obstacles", "transform": {"position": [0, STRETCH / 2, 0]},
                 "children": [part]},
                {"name": "node", "id": "target", "transform": {"position": [0, STRETCH, 0]},
                 "children": [{"template": "launch/node"}]}]
    if with_star:
        children.append(star((0, STRETCH / 2 if star_inside else STRETCH * 0.72, 0)))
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


def variants():
    """Every item in four forms: plain, with a star, with a switcher at its start, with both."""
    out = {}
    for name in ITEMS:
        for suffix, with_star, with_switch in [("", False, False), ("-star", True, False),
                                               ("-switch", False, True), ("-star-switch", True, True)]:
            out[name + suffix] = (name, with_star, with_switch)
    return out


VARIANTS = variants()


def items():
    for variant, (name, with_star, with_switch) in VARIANTS.items():
        write(f"templates/launch/{variant}.json", launch_item(name, with_star, with_switch))


# ---- the catalogue ----

def catalogue():
    def special(name):
        return {"name": name, "prefab": {"template": f"launch/{name}"}}
    obstacles = []
    for variant, (name, with_star, with_switch) in VARIANTS.items():
        start = ITEMS[name][3]
        item = {"size": STRETCH, "endlessAvailable": True, "endlessStartEnd": [start, -1],
                "endlessMediumHard": [10, 25], "endlessForceSwitch": RANDOM if with_switch else 0}
        obstacles.append({"name": variant, "prefab": {"template": f"launch/{variant}", "overrides": {
            "": {"name": variant, "LevelItemLaunch": item}}}})
    write("templates/catalogs/launch.json", {"name": "Launch Catalog", "components": [{
        "type": "ObstacleCatalog",
        "title": "Launch",
        "entryStart": special("start"),
        "entryEnd": special("end"),
        "entryHighScore": special("high-score"),
        "entryCollectStar": special("star"),
        "entrySwitch4": {"name": "switch-4", "prefab": {"template": "classic/switch-4"}},
        "collectibles": [special("star"), special("node")],
        "obstacles": obstacles,
    }]})


# ---- sounds ----

def write_sounds():
    def source(name, clip, volume=1.0, loop=False):
        node = {"name": name, "id": name,
                "components": [{"type": "AudioSource", "clip": {"asset": f"sounds/{clip}.wav"}, "volume": volume}]}
        if loop:
            node["components"][0]["loop"] = True
        return node
    clips = {"tapBall": "tap-launch", "tapBallInBonus": "bonus-tap", "bonusTrigger": "bonus-trigger",
             "bonusModeStar": "bonus-star"}
    children = [source(k, v) for k, v in clips.items()]
    children.append(source("bonusModeMusic", "music-bonus", 0.8, True))
    children.append(source("modeMusic", "music-launch", 0.8, True))
    refs = {k: {"ref": k} for k in list(clips) + ["bonusModeMusic", "modeMusic"]}
    write("templates/sounds/mode-launch.json", {
        "name": "ModeAudioModelLaunch",
        "components": [dict({"type": "ModeAudioModelLaunch"}, **refs)],
        "children": children,
    })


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

# The first level: a bar, a ring and the sliding bars, each with a star, the ring with a switcher.
FIRST_LEVEL = [
    {"name": "start"},
    {"name": "bar-star", "difficulty": 0, "rot": {"x": 0, "y": 0, "z": 10}},
    {"name": "ring-left-star-switch", "difficulty": 0, "rot": {"x": 0, "y": 0, "z": -12}},
    {"name": "bars-star", "difficulty": 0, "rot": {"x": 0, "y": 0, "z": 8}},
    {"name": "end"},
]


def level(tier, index, count):
    if tier == "easy" and index == 0:
        return FIRST_LEVEL
    rng = random.Random(f"launch-{tier}-{index}")
    progress = index / max(1, count - 1)
    stretches = {"easy": 3, "medium": 5, "hard": 7}[tier] + int(progress * 3) + rng.randint(0, 1)
    difficulty = {"easy": 0, "medium": 0 if progress < 0.5 else 1, "hard": 1 if progress < 0.4 else 2}[tier]
    lo, hi = TIER_SPEED[tier]
    entries = [{"name": "start"}]
    for i in range(stretches):
        name = rng.choice(TIER_POOLS[tier])
        if rng.random() < TIER_STAR[tier]:
            name += "-star"
        if i > 0 and rng.random() < TIER_SWITCH[tier]:
            name += "-switch"
        entry = {"name": name, "difficulty": difficulty}
        speed = round(lo + (hi - lo) * progress, 2)
        if speed != 1.0:
            entry["speed"] = speed
        # Some stretches keep a tilt of their own; the rest are tilted at random when built.
        if rng.random() < 0.35:
            entry["rot"] = {"x": 0, "y": 0, "z": rng.choice([-25, -15, 15, 25])}
        entries.append(entry)
    entries.append({"name": "end"})
    return entries


def levels():
    return write_levels("launch", TIERS, level)


def mode_template(catalog):
    write("templates/modes/launch-mode.json", {
        "name": "Launch Mode",
        "components": [
            {
                "type": "GameModeControllerLaunch",
                "supportedModes": [LAUNCH_MODE, LAUNCH_ENDLESS],
                "inputStyle": 0,
                "useCullingGroupRangeChecks": False,
                # A quick, sure flight from node to node.
                "ballPrefab": {"template": "ball", "overrides": {"": {"ColorBall": {
                    "moveToSpeed": 15, "moveToAccelerationTime": 0.35, "moveToSafeDist": 1.5}}}},
                "startColor": RANDOM,
                "setBackgroundColor": True,
                "backgroundColor": BACKGROUND,
                "levelTitlePrefab": {"template": "hud/mode-title"},
                # The course leaves no room under the resting ball: the level's title waits at the end.
                "showTitleStart": False,
                "obstacleCatalogPrefabs": [{"template": "catalogs/launch"}],
                "starSchedule": [{"levelThreshold": 20, "dropChancePct": 4,
                                  "prefab": {"template": "items/drops/bonus-star-5"}}],
                "audioModel": {"ref": "sounds"},
                "modeTutorialPrefab": {"template": "launch/tutorial"},
                "aimLinePrefab": {"template": "launch/aim-line"},
                "aimFXPrefabs": [{"template": "launch/aim-spark"}],
                "useAimLine": True,
                "bonusModeFXPrefab": {"template": "launch/bonus-fx"},
                "bonusModeStarCollectPrefab": {"template": "launch/bonus-star"},
                "bonusModeTriggerStarPrefab": {"template": "launch/bonus-trigger-star"},
            },
            {
                "type": "ModeLevelCatalog",
                "supportedModes": [LAUNCH_MODE],
                "easyLevels": catalog["easy"],
                "medLevels": catalog["medium"],
                "hardLevels": catalog["hard"],
            },
        ],
        "children": [{"template": "sounds/mode-launch", "id": "sounds"}],
    })


if __name__ == "__main__":
    specials()
    items()
    catalogue()
    write_sounds()
    mode_template(levels())
