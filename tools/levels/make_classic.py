#!/usr/bin/env python3
"""Writes the classic mode's content: its special items (start, end, star, best-score line, the
switchers of every colour combination, the three gaps), its obstacle catalogue over the obstacle
library, its mode template, and one level file for every level of its four tiers.

Deterministic: every level is drawn from a random generator seeded by its tier and index, so running
the script again rewrites the same files. Run from the repository root:

    python3 tools/levels/make_classic.py
"""
import json
import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

BLUE, GOLD, PINK, PURPLE, RANDOM, RANDOM3 = 1, 2, 3, 4, 6, 7
BLUE_GOLD, BLUE_PINK, BLUE_PURPLE, GOLD_PURPLE, PINK_GOLD, PINK_PURPLE = 9, 10, 11, 12, 13, 14
OBSTACLE_LAYER = 15
BOUNDARY_LAYER = 9
TIERS = [("easy", 56), ("medium", 64), ("hard", 52), ("bonus", 10)]


def write(rel, doc, compact=False):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if compact:
            f.write("[\n" + ",\n".join("  " + json.dumps(e) for e in doc) + "\n]\n")
        else:
            json.dump(doc, f, indent=2)
            f.write("\n")


# ---- special items ----

# The switcher: a disc cut into one slice per colour it offers, each slice painted by the palette.
SWITCHERS = {
    "switch-4": [BLUE, GOLD, PINK, PURPLE],
    "switch-3": [GOLD, PINK, PURPLE],
    "switch-blue-gold": [BLUE, GOLD],
    "switch-blue-pink": [BLUE, PINK],
    "switch-blue-purple": [BLUE, PURPLE],
    "switch-gold-purple": [GOLD, PURPLE],
    "switch-pink-gold": [PINK, GOLD],
    "switch-pink-purple": [PINK, PURPLE],
    "switch-blue": [BLUE],
    "switch-gold": [GOLD],
    "switch-purple": [PURPLE],
    "switch-pink": [PINK],
}
SWITCH_RADIUS = 0.3
SWITCH_SIZE = 1.6


def slice_sprite(count):
    name = f"sprites/switcher-slice-{count}.shape.json"
    if count == 1:
        shape = {"kind": "circle", "radius": SWITCH_RADIUS}
    else:
        shape = {"kind": "arc", "radius": SWITCH_RADIUS, "innerRadius": 0, "startAngle": 0,
                 "endAngle": 360 / count}
    write(name, shape)
    return name


def switcher(name, colors):
    sprite = slice_sprite(len(colors))
    step = 360 / len(colors)
    slices = []
    for i, c in enumerate(colors):
        slices.append({
            "name": f"slice {i}",
            # Start at the top and go round counter-clockwise, as the colours are listed.
            "transform": {"rotation": [0, 0, 45 + i * step if len(colors) == 4 else 90 + i * step]},
            "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": sprite}, "sortingOrder": 2},
                {"type": "ColorObstacle", "colorType": c},
            ],
        })
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "components": [
            {"type": "CircleCollider2D", "radius": SWITCH_RADIUS, "isTrigger": True},
            {"type": "Collectible", "collectType": 0, "size": SWITCH_SIZE, "item": {"ref": "item"},
             "colorTypes": colors},
        ],
        "children": [{
            "name": "item",
            "id": "item",
            "children": [{
                "name": "rim",
                "transform": {"scale": [1.0, 1.0, 1]},
                "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/switcher-rim.shape.json"},
                                "color": "#FFFFFF", "sortingOrder": 1}],
            }] + slices,
        }],
    }


def specials():
    write("sprites/switcher-rim.shape.json", {"kind": "circle", "radius": SWITCH_RADIUS + 0.05})
    write("sprites/finish-line.shape.json", {"kind": "rounded-rectangle", "width": 4.6, "height": 0.14,
                                             "cornerRadius": 0.07})
    write("sprites/start-ground.shape.json", {"kind": "rounded-rectangle", "width": 2.6, "height": 0.1,
                                              "cornerRadius": 0.05})
    write("sprites/best-line.shape.json", {"kind": "rounded-rectangle", "width": 4.6, "height": 0.05,
                                           "cornerRadius": 0.025})
    for name, colors in SWITCHERS.items():
        write(f"templates/classic/{name}.json", switcher(name, colors))
    write("templates/classic/star.json", {
        "name": "star",
        "layer": OBSTACLE_LAYER,
        "components": [
            {"type": "CircleCollider2D", "radius": 0.4, "isTrigger": True},
            {"type": "Collectible", "collectType": 1, "size": 0, "item": {"ref": "item"}},
        ],
        "children": [{
            "name": "item", "id": "item",
            "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/star.shape.json"},
                            "color": "#FFFFFF", "sortingOrder": 3}],
        }],
    })
    write("templates/classic/start.json", {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        # The ball stands on the ground near the top of the start item, where the camera frames the
        # start of a run; the room below is the margin the camera may show under it.
        "components": [{"type": "LevelItemStart", "size": 10, "ballOffset": [0, 2.25, 0], "levelChannels": 2,
                        "titleOffset": [0, 0.9, 0], "endlessForceSwitch": RANDOM}],
        # The ground is solid where it is drawn: the ball falls back onto it until the climb begins.
        "children": [{
            "name": "ground",
            "layer": BOUNDARY_LAYER,
            "transform": {"position": [0, 2.0, 0]},
            "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/start-ground.shape.json"},
                            "color": "#FFFFFF"},
                           {"type": "BoxCollider2D", "size": [2.6, 0.1]}],
        }],
    })
    write("templates/classic/end.json", {
        "name": "end",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemEnd", "size": 4, "titleOffset": [0, 1.2, 0],
                        "finishLine": {"ref": "finish"}}],
        "children": [{
            "name": "finish", "id": "finish", "layer": OBSTACLE_LAYER,
            "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/finish-line.shape.json"},
                 "color": "#FFFFFF"},
                {"type": "BoxCollider2D", "size": [6, 0.3], "isTrigger": True},
                {"type": "TriggerEndGoal", "summaryDelayTime": 1.0},
            ],
        }],
    })
    write("templates/classic/high-score.json", {
        "name": "high-score",
        "components": [{"type": "LevelItem", "size": 1}],
        "children": [{
            "name": "line",
            "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/best-line.shape.json"},
                            "color": "#FFFFFF99"}],
        }],
    })
    for name, size in [("gap-small", 1), ("gap", 2), ("gap-big", 3)]:
        write(f"templates/classic/{name}.json", {"name": name, "components": [{"type": "LevelItem", "size": size}]})


# ---- the catalogue ----

# name: (library template, size, endless start, forced colour, star inside, reversible, extra overrides)
OBSTACLES = {
    "ring-4": ("obstacles/ring-4", 5.0, 0, 0, True, True, {}),
    "ring-4-mix": ("obstacles/ring-4", 5.0, 0, RANDOM, True, True, {}),
    "color-bar": ("obstacles/color-bar", 2.5, 1, 0, False, False, {}),
    "square": ("obstacles/square", 5.2, 2, RANDOM, True, True, {}),
    "square-3": ("obstacles/square", 5.2, 3, RANDOM3, True, True, {}),
    "ring-4-blue": ("obstacles/ring-4", 5.0, 3, BLUE, True, True, {}),
    "ring-4-gold": ("obstacles/ring-4", 5.0, 3, GOLD, True, True, {}),
    "ring-4-pink": ("obstacles/ring-4", 5.0, 3, PINK, True, True, {}),
    "ring-4-purple": ("obstacles/ring-4", 5.0, 3, PURPLE, True, True, {}),
    "horizontal-bars": ("obstacles/horizontal-bars", 2.5, 4, RANDOM, False, True, {}),
    "starburst": ("obstacles/starburst", 5.0, 6, RANDOM, True, False, {}),
    # The cross turns beside the path, so that one arm at a time sweeps across it.
    "cross-side": ("obstacles/cross", 4.5, 8, RANDOM, True, True,
                   {"rotor": {"transform": {"position": [-1.55, 0, 0]}}}),
}


def catalogue_entry(name):
    template, size, start, forced, star, reverse, extra = OBSTACLES[name]
    item = {"size": size, "endlessAvailable": True, "endlessStartEnd": [start, -1], "endlessMediumHard": [10, 25],
            "endlessForceSwitch": forced, "endlessForceStar": star, "endlessCanReverse": reverse}
    overrides = {"": {"name": name, "LevelItem": item}}
    overrides.update(extra)
    return {"name": name, "prefab": {"template": template, "overrides": overrides}}


def catalogue():
    def special(name):
        return {"name": name, "prefab": {"template": f"classic/{name}"}}
    doc = {
        "name": "Classic Catalog",
        "components": [{
            "type": "ObstacleCatalog",
            "title": "Classic",
            "entryStart": special("start"),
            "entryEnd": special("end"),
            "entryHighScore": special("high-score"),
            "entryCollectStar": special("star"),
            "entrySwitch4": special("switch-4"),
            "entrySwitch3": special("switch-3"),
            "entrySwitchBlueGold": special("switch-blue-gold"),
            "entrySwitchBluePink": special("switch-blue-pink"),
            "entrySwitchBluePurple": special("switch-blue-purple"),
            "entrySwitchGoldPurple": special("switch-gold-purple"),
            "entrySwitchPinkGold": special("switch-pink-gold"),
            "entrySwitchPinkPurple": special("switch-pink-purple"),
            "entrySwitchBlue": special("switch-blue"),
            "entrySwitchGold": special("switch-gold"),
            "entrySwitchPurple": special("switch-purple"),
            "entrySwitchPink": special("switch-pink"),
            "gaps": [special("gap-small"), special("gap"), special("gap-big")],
            "collectibles": [special("star")],
            "obstacles": [catalogue_entry(n) for n in OBSTACLES],
        }],
    }
    write("templates/catalogs/classic.json", doc)


# ---- levels ----

# The obstacles each tier draws from; later tiers add the harder ones.
TIER_POOLS = {
    "easy": ["ring-4", "ring-4", "color-bar", "square"],
    "medium": ["ring-4", "square", "color-bar", "horizontal-bars", "starburst"],
    "hard": ["ring-4", "square", "horizontal-bars", "starburst", "cross-side", "cross-side"],
    "bonus": ["ring-4", "square", "starburst", "cross-side"],
}
# Switchers each tier may use between obstacles (every obstacle holds all four colours, so any
# switcher leaves the ball a colour it can pass with).
TIER_SWITCHERS = {
    "easy": ["switch-4"],
    "medium": ["switch-4", "switch-4", "switch-3", "switch-blue-gold", "switch-pink-purple"],
    "hard": ["switch-4", "switch-3", "switch-blue-pink", "switch-gold-purple", "switch-pink-gold",
             "switch-blue-purple"],
    "bonus": ["switch-4"],
}


# The first level a player meets is laid out by hand: two rings and a bar, a switcher after each,
# and a star in each gap, enough for a continue to be offered before its end.
FIRST_LEVEL = [
    {"name": "start"},
    {"name": "star"},
    {"name": "ring-4", "difficulty": 0},
    {"name": "switch-4"},
    {"name": "star"},
    {"name": "ring-4", "difficulty": 0},
    {"name": "switch-4"},
    {"name": "star"},
    {"name": "color-bar", "difficulty": 0},
    {"name": "switch-4"},
    {"name": "star"},
    {"name": "ring-4", "difficulty": 0},
    {"name": "end"},
]


def level(tier, index, count):
    if tier == "easy" and index == 0:
        return FIRST_LEVEL
    rng = random.Random(f"classic-{tier}-{index}")
    progress = index / max(1, count - 1)
    base = {"easy": 3, "medium": 6, "hard": 9, "bonus": 8}[tier]
    obstacles = base + int(progress * 3) + rng.randint(0, 1)
    pool = TIER_POOLS[tier]
    # Difficulty within a tier rises with the level index.
    if tier == "easy":
        difficulty = 0
    elif tier == "medium":
        difficulty = 0 if progress < 0.4 else 1
    elif tier == "hard":
        difficulty = 1 if progress < 0.3 else 2
    else:
        difficulty = 1
    entries = [{"name": "start"}]
    since_switch = 0
    for i in range(obstacles):
        name = rng.choice(pool)
        star_inside = OBSTACLES[name][4]
        if i > 0 and (since_switch >= 2 or rng.random() < 0.5):
            entries.append({"name": rng.choice(TIER_SWITCHERS[tier])})
            since_switch = 0
        if star_inside and (tier == "bonus" or rng.random() < 0.6):
            entries.append({"name": "star"})
        entry = {"name": name, "difficulty": difficulty}
        speed = 1.0 + (0.25 * progress if tier in ("hard", "bonus") else 0.0)
        if speed != 1.0:
            entry["speed"] = round(speed, 2)
        entries.append(entry)
        since_switch += 1
    entries.append({"name": "end"})
    return entries


def levels():
    catalog = {}
    for tier, count in TIERS:
        files = []
        for i in range(count):
            rel = f"levels/classic/{tier}/level-{i:03d}.json"
            write(rel, level(tier, i, count), compact=True)
            files.append({"asset": rel})
        catalog[tier] = files
    return catalog


def mode_template(catalog):
    write("templates/modes/classic-mode.json", {
        "name": "Classic Mode",
        "components": [
            {
                "type": "GameModeControllerClassic",
                "supportedModes": [0, 1],
                "inputStyle": 0,
                "layoutStyle": 0,
                "useCullingGroupRangeChecks": False,
                "ballPrefab": {"template": "ball"},
                "startColor": RANDOM,
                "levelTitlePrefab": {"template": "hud/mode-title"},
                "obstacleCatalogPrefabs": [{"template": "catalogs/classic"}],
                "audioModel": {"ref": "sounds"},
                "modeTutorialPrefab": {"template": "classic/tutorial"},
            },
            {
                "type": "ModeLevelCatalog",
                "supportedModes": [1],
                "easyLevels": catalog["easy"],
                "medLevels": catalog["medium"],
                "hardLevels": catalog["hard"],
                "bonusLevels": catalog["bonus"],
            },
        ],
        "children": [{"template": "sounds/mode-classic", "id": "sounds"}],
    })


if __name__ == "__main__":
    specials()
    catalogue()
    mode_template(levels())
