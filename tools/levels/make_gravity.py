#!/usr/bin/env python3
"""Writes the gravity mode's content: its start and end, its gravity items (a stretch of the winding
course each: the zone at its start that turns gravity onto it, the library obstacle guarding it,
stars and a switcher), the turning backdrop, its obstacle catalogue, its sound set, its mode template,
and one level file for every level of its tiers (24 easy, 40 medium, 44 hard).

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_gravity.py
"""
import copy
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import ASSETS, OBSTACLE_LAYER, RANDOM, write, write_levels  # noqa: E402

TIERS = [("easy", 24), ("medium", 40), ("hard", 44)]
GRAVITY_MODE, GRAVITY_ENDLESS = 11, 12
STAR_KIND = 1
BALLISTIC_CUSTOM_GRAVITY = 4
BACKGROUND = "#1B1036"
ACCENT = "#B58CFF"


def sprite(path, color, order, scale=1.0, position=(0, 0, 0), name="look", rotation=0):
    return {
        "name": name,
        "transform": {"position": list(position), "scale": [scale, scale, 1], "rotation": [0, 0, rotation]},
        "components": [{"type": "SpriteRenderer", "sprite": {"asset": path}, "color": color, "sortingOrder": order}],
    }


def library_part(name):
    """The moving part of a library obstacle, without its level item."""
    with open(os.path.join(ASSETS, "templates", "obstacles", f"{name}.json")) as f:
        doc = json.load(f)
    part = copy.deepcopy(doc["children"][0])
    # Range follows the camera's distance here: the culling parts, which switch colliders back on, stay out.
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


def switcher(position):
    with open(os.path.join(ASSETS, "templates", "classic", "switch-4.json")) as f:
        doc = json.load(f)
    doc["components"][1]["size"] = 0
    doc["name"] = "switch"
    doc["components"][1]["item"] = {"ref": "switch-item"}
    doc["children"][0]["id"] = "switch-item"
    doc["transform"] = {"position": list(position)}
    return doc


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
        "children": [{"name": "ground", "layer": 9, "transform": {"position": [0, 2.0, 0]},
                      "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/start-ground.shape.json"},
                                      "color": ACCENT},
                                     {"type": "BoxCollider2D", "size": [2.6, 0.1]}]}],
    })
    write("templates/gravity/end.json", {
        "name": "end",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemEnd", "size": 5, "titleOffset": [0, 3.4, 0], "finishLine": {"ref": "finish"}}],
        "children": [{
            "name": "finish", "id": "finish", "layer": OBSTACLE_LAYER,
            "transform": {"position": [0, 1.5, 0]},
            "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/finish-line.shape.json"}, "color": ACCENT},
                {"type": "BoxCollider2D", "size": [6, 0.3], "isTrigger": True},
                {"type": "TriggerEndGoal", "summaryDelayTime": 1.0},
            ],
        }],
    })
    write("templates/gravity/high-score.json", {
        "name": "high-score",
        "components": [{"type": "LevelItem", "size": 0}],
        "children": [sprite("sprites/best-line.shape.json", "#FFFFFF99", 1, name="line")],
    })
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
ITEMS = {
    "ring": ("ring-4", 5.0, True, 0),
    "bar": ("color-bar", 2.5, False, 1),
    "square": ("square", 5.2, True, 2),
    "bars": ("horizontal-bars", 2.5, False, 4),
    "starburst": ("starburst", 5.0, True, 6),
}
# Room for the zone before the part, and for the switcher after it.
LEAD, TAIL = 1.0, 1.4


def stretch(name):
    return LEAD + ITEMS[name][1] + TAIL


def gravity_item(name, with_star, with_switch):
    part_name, extent, star_inside, _ = ITEMS[name]
    size = stretch(name)
    middle = LEAD + extent / 2
    part = library_part(part_name)
    part.setdefault("transform", {})["position"] = [0, middle, 0]
    children = [zone(), part]
    if with_star:
        children.append(star((0, middle if star_inside else LEAD + extent + 0.5, 0)))
    if with_switch:
        children.append(switcher((0, size - 0.55, 0)))
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemGravity", "size": size, "cullingBuffer": 2}],
        "children": children,
    }


def variants(items=ITEMS):
    """Each item plain, with a star, with a switcher, and with both."""
    out = {}
    for name in items:
        for suffix, with_star, with_switch in [("", False, False), ("-star", True, False),
                                               ("-switch", False, True), ("-star-switch", True, True)]:
            out[name + suffix] = (name, with_star, with_switch)
    return out


VARIANTS = variants()


def items():
    for variant, (name, with_star, with_switch) in VARIANTS.items():
        write(f"templates/gravity/{variant}.json", gravity_item(name, with_star, with_switch))


# ---- the catalogue ----

def catalogue():
    def special(name):
        return {"name": name, "prefab": {"template": f"gravity/{name}"}}
    obstacles = []
    for variant, (name, with_star, with_switch) in VARIANTS.items():
        item = {"size": stretch(name), "endlessAvailable": True, "endlessStartEnd": [ITEMS[name][3], -1],
                "endlessMediumHard": [10, 25], "endlessForceSwitch": RANDOM if with_switch else 0}
        obstacles.append({"name": variant, "prefab": {"template": f"gravity/{variant}", "overrides": {
            "": {"name": variant, "LevelItemGravity": item}}}})
    write("templates/catalogs/gravity.json", {"name": "Gravity Catalog", "components": [{
        "type": "ObstacleCatalog",
        "title": "Gravity",
        "entryStart": special("start"),
        "entryEnd": special("end"),
        "entryHighScore": special("high-score"),
        "entryCollectStar": special("star"),
        "entrySwitch4": {"name": "switch-4", "prefab": {"template": "classic/switch-4"}},
        "collectibles": [special("star")],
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
    write("templates/sounds/mode-gravity.json", {
        "name": "ModeAudioModelGravity",
        "components": [{"type": "ModeAudioModelGravity", "tapBall": {"ref": "tapBall"},
                        "modeMusic": {"ref": "modeMusic"}}],
        "children": [source("tapBall", "tap-gravity"), source("modeMusic", "music-gravity", 0.8, True)],
    })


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
    if tier == "easy" and index == 0:
        return FIRST_LEVEL
    rng = random.Random(f"gravity-{tier}-{index}")
    progress = index / max(1, count - 1)
    stretches = {"easy": 4, "medium": 6, "hard": 8}[tier] + int(progress * 3) + rng.randint(0, 1)
    difficulty = {"easy": 0, "medium": 0 if progress < 0.5 else 1, "hard": 1 if progress < 0.4 else 2}[tier]
    lo, hi = TIER_SPEED[tier]
    limit, steps = TIER_TURNS[tier]
    heading = 0
    entries = [{"name": "start"}]
    for i in range(stretches):
        name = rng.choice(TIER_POOLS[tier])
        if rng.random() < TIER_STAR[tier]:
            name += "-star"
        if rng.random() < TIER_SWITCH[tier]:
            name += "-switch"
        # The first stretch goes straight up from the start; the last comes back upright for the finish.
        if 0 < i < stretches - 1 and rng.random() < 0.55:
            turn = rng.choice(steps) * rng.choice([-1, 1])
            if abs(heading + turn) > limit:
                turn = -turn
            if abs(heading + turn) <= limit:
                heading += turn
        elif i == stretches - 1:
            heading = 0
        entry = {"name": name, "difficulty": difficulty}
        speed = round(lo + (hi - lo) * progress, 2)
        if speed != 1.0:
            entry["speed"] = speed
        if heading:
            entry["rot"] = {"x": 0, "y": 0, "z": heading}
        entries.append(entry)
    entries.append({"name": "end"})
    return entries


def levels():
    return write_levels("gravity", TIERS, level)


def mode_template(catalog):
    write("templates/modes/gravity-mode.json", {
        "name": "Gravity Mode",
        "components": [
            {
                "type": "GameModeControllerGravity",
                "supportedModes": [GRAVITY_MODE, GRAVITY_ENDLESS],
                "inputStyle": 0,
                "useCullingGroupRangeChecks": False,
                # The tap pushes the ball against whichever way gravity points.
                "ballPrefab": {"template": "ball", "overrides": {"": {"ColorBall": {
                    "tapState": BALLISTIC_CUSTOM_GRAVITY, "rayAlignSpeedMax": 12}}}},
                "startColor": RANDOM,
                "setBackgroundColor": True,
                "backgroundColor": BACKGROUND,
                "levelTitlePrefab": {"template": "hud/mode-title"},
                "obstacleCatalogPrefabs": [{"template": "catalogs/gravity"}],
                "starSchedule": [{"levelThreshold": 20, "dropChancePct": 4,
                                  "prefab": {"template": "items/drops/bonus-star-5"}}],
                "fxPrefabs": [{"template": "gravity/backdrop"}],
                "audioModel": {"ref": "sounds"},
                "modeTutorialPrefab": {"template": "classic/tutorial"},
            },
            {
                "type": "ModeLevelCatalog",
                "supportedModes": [GRAVITY_MODE],
                "easyLevels": catalog["easy"],
                "medLevels": catalog["medium"],
                "hardLevels": catalog["hard"],
            },
        ],
        "children": [{"template": "sounds/mode-gravity", "id": "sounds"}],
    })


if __name__ == "__main__":
    specials()
    items()
    catalogue()
    write_sounds()
    mode_template(levels())
