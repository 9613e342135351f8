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
from make_gravity import library_part, sprite  # noqa: E402

TIERS = [("easy", 38), ("medium", 42), ("hard", 42)]
FIREWORKS_MODE, FIREWORKS_ENDLESS = 29, 30
STAR_KIND = 1
FLOATING = 5
DRAG_INPUT = 1
TAP, THRUST, DRAG = 0, 1, 2
BACKGROUND = "#0E0B26"
ACCENT = "#FFC857"
TUTORIAL_HEADERS = ["TAP LEFT OR RIGHT", "HOLD TO RISE", "DRAG TO STEER"]
SPARK_COLORS = ["#FF5E7E", "#FFC857", "#5EC8FF", "#B98CFF", "#FFFFFF"]


def star(position, name="star"):
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "transform": {"position": list(position)},
        "components": [{"type": "CircleCollider2D", "radius": 0.4, "isTrigger": True},
                       {"type": "Collectible", "collectType": STAR_KIND, "size": 0, "isSafe": True,
                        "item": {"ref": f"{name}-item"}}],
        "children": [dict(sprite("sprites/star.shape.json", "#FFFFFF", 3), name="item", id=f"{name}-item")],
    }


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
    write("templates/fireworks/star.json", star((0, 0, 0)))
    write("templates/fireworks/start.json", {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStartFireworks", "size": 6, "ballOffset": [0, 2.25, 0], "levelChannels": 2,
                        "titleOffset": [0, 0.9, 0], "endlessForceSwitch": RANDOM, "controlMode": TAP}],
        "children": [{"name": "ground", "layer": 9, "transform": {"position": [0, 2.0, 0]},
                      "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/start-ground.shape.json"},
                                      "color": ACCENT},
                                     {"type": "BoxCollider2D", "size": [2.6, 0.1]}]}],
    })
    write("templates/fireworks/end.json", {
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
    write("templates/fireworks/high-score.json", {
        "name": "high-score",
        "components": [{"type": "LevelItem", "size": 0}],
        "children": [sprite("sprites/best-line.shape.json", "#FFFFFF99", 1, name="line")],
    })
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
ITEMS = {
    "ring": ("ring-4", 5.0, True, 0),
    "bar": ("color-bar", 2.5, False, 1),
    "square": ("square", 5.2, True, 2),
    "bars": ("horizontal-bars", 2.5, False, 4),
    "fade-square": ("fade-square", 5.2, True, 5),
    "starburst": ("starburst", 5.0, True, 6),
}
# Room before and after the part, for the ball to pick its moment.
LEAD, TAIL = 0.8, 0.8


def extent(name):
    return LEAD + ITEMS[name][1] + TAIL


def item(name, with_star):
    part_name, size, star_inside, _ = ITEMS[name]
    middle = LEAD + size / 2
    part = library_part(part_name)
    part.setdefault("transform", {})["position"] = [0, middle, 0]
    children = [part]
    if with_star:
        children.append(star((0, middle if star_inside else LEAD + size + 0.4, 0)))
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemOcean", "size": extent(name), "cullingBuffer": 2}],
        "children": children,
    }


VARIANTS = {}
for _name in ITEMS:
    VARIANTS[_name] = (_name, False)
    VARIANTS[_name + "-star"] = (_name, True)


def items():
    for variant, (name, with_star) in VARIANTS.items():
        write(f"templates/fireworks/{variant}.json", item(name, with_star))


# ---- the catalogue ----

def catalogue():
    def special(name):
        return {"name": name, "prefab": {"template": f"fireworks/{name}"}}
    obstacles = []
    for variant, (name, _) in VARIANTS.items():
        entry = {"size": extent(name), "endlessAvailable": True, "endlessStartEnd": [ITEMS[name][3], -1],
                 "endlessMediumHard": [10, 25], "endlessForceSwitch": 0}
        obstacles.append({"name": variant, "prefab": {"template": f"fireworks/{variant}", "overrides": {
            "": {"name": variant, "LevelItemOcean": entry}}}})
    write("templates/catalogs/fireworks.json", {"name": "Fireworks Catalog", "components": [{
        "type": "ObstacleCatalog",
        "title": "Fireworks",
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
    write("templates/sounds/mode-fireworks.json", {
        "name": "ModeAudioModelFireworks",
        "components": [{"type": "ModeAudioModelFireworks", "tapBall": {"ref": "tapBall"},
                        "modeMusic": {"ref": "modeMusic"}}],
        "children": [source("tapBall", "tap-firework"), source("modeMusic", "music-fireworks", 0.8, True)],
    })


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
    if tier == "easy" and index == 0:
        return FIRST_LEVEL
    rng = random.Random(f"fireworks-{tier}-{index}")
    progress = index / max(1, count - 1)
    control = control_of(tier, index, rng)
    items_count = {"easy": 4, "medium": 6, "hard": 8}[tier] + int(progress * 3) + rng.randint(0, 1)
    difficulty = {"easy": 0, "medium": 0 if progress < 0.5 else 1, "hard": 1 if progress < 0.4 else 2}[tier]
    lo, hi = TIER_SPEED[tier]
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
        entry = {"name": name, "difficulty": difficulty}
        speed = round(lo + (hi - lo) * progress, 2)
        if speed != 1.0:
            entry["speed"] = speed
        entries.append(entry)
        since_switch += 1
    entries.append({"name": "end"})
    return entries


def levels():
    return write_levels("fireworks", TIERS, level)


def mode_template(catalog):
    write("templates/modes/fireworks-mode.json", {
        "name": "Fireworks Mode",
        "components": [
            {
                "type": "GameModeControllerFireworks",
                "supportedModes": [FIREWORKS_MODE, FIREWORKS_ENDLESS],
                # Every control is a touch held, moved or lifted; Tap kicks on the touch.
                "inputStyle": DRAG_INPUT,
                "useCullingGroupRangeChecks": False,
                "ballPrefab": {"template": "ball", "overrides": {"": {"ColorBall": {
                    "tapState": FLOATING, "thrustWalkSpeed": 0}}}},
                "startColor": RANDOM,
                "setBackgroundColor": True,
                "backgroundColor": BACKGROUND,
                "levelTitlePrefab": {"template": "hud/mode-title"},
                "obstacleCatalogPrefabs": [{"template": "catalogs/fireworks"}],
                "starSchedule": [{"levelThreshold": 20, "dropChancePct": 4,
                                  "prefab": {"template": "items/drops/bonus-star-5"}}],
                "fxPrefabs": [{"template": "fireworks/backdrop"}],
                "audioModel": {"ref": "sounds"},
                # The classic tutorial, its header naming the level's control.
                "modeTutorialPrefab": {"template": "classic/tutorial"},
                "tutorialHeaders": TUTORIAL_HEADERS,
                "jumpFXDefault": {"template": "fireworks/jump-fx"},
            },
            {
                "type": "ModeLevelCatalog",
                "supportedModes": [FIREWORKS_MODE],
                "easyLevels": catalog["easy"],
                "medLevels": catalog["medium"],
                "hardLevels": catalog["hard"],
            },
        ],
        "children": [{"template": "sounds/mode-fireworks", "id": "sounds"}],
    })


if __name__ == "__main__":
    specials()
    items()
    catalogue()
    write_sounds()
    mode_template(levels())
