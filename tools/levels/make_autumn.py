#!/usr/bin/env python3
"""Writes the kite mode's content: its sideways obstacles (the library's parts turned to face a ball that
flies from left to right, each with its own safe switcher after it and a hedge along the ground that
kills), its start, end and tutorial, the backdrop tiles and the wind, its catalogue, its sounds and
mode template, and one level file for each of its 24/24/24 levels.

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_autumn.py
"""
import copy
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import ASSETS, OBSTACLE_LAYER, RANDOM, worded_tutorial, write, write_levels  # noqa: E402
from recipe_kit import music, write_catalogue, write_sound_set  # noqa: E402

TIERS = [("easy", 24), ("medium", 24), ("hard", 24)]
AUTUMN_MODE, AUTUMN_ENDLESS = 43, 44
KILL = 5
LEAD_ROOM = 1.6
SWITCH_ROOM = 1.6
GROUND_Y = -4.4
CEILING_Y = 5.4
BACKGROUND = "#F2A65A"
HEDGE = "#5A2A12"
TILE_WIDTH = 20.0

# The kite cannot wait: it meets each obstacle when its speed says, and picks only the height it
# crosses at. So every obstacle shows more than one colour down its height at any moment (a single
# turning bar or square side would leave it no choice). A ring is crossed without a stop, so it turns
# about half a turn while the kite is inside: its colour on the far side is then the one it came in by.
# name: (library template, animated part, width of the parts, scale, turn of the parts, offset of the
# parts from the flight line, seconds per cycle by tier, star inside, endless start, reach of the parts
# from their centre where trunks close the way around them (0: none), stretch along the parts).
OBSTACLES = {
    "ring": ("obstacles/ring-4", "spinner", 3.2, 1.15, 0, (0, 0), (2.2, 2.0, 1.8), True, 0, 1.75, 1),
    "bars": ("obstacles/horizontal-bars", "track", 1.0, 1.0, 90, (0, 0), (6.0, 5.0, 4.2), False, 4, 0, 1),
    "cross": ("obstacles/cross", "rotor", 3.6, 1.0, 0, (0, 1.55), (4.0, 3.4, 2.8), True, 6, 1.6, 1),
    "low-cross": ("obstacles/cross", "rotor", 3.6, 1.0, 0, (0, -1.55), (4.0, 3.4, 2.8), True, 8, 1.6, 1),
}
CYCLE_KEYS = ("cycleTimeEasy", "cycleTimeMed", "cycleTimeHard")


def library_parts(template, part, cycles):
    doc = json.load(open(os.path.join(ASSETS, "templates", template + ".json")))
    children = copy.deepcopy(doc.get("children", []))
    for child in children:
        if child.get("name") != part:
            continue
        for comp in child.get("components", []):
            if "cycleTimeEasy" in comp:
                for key, cycle in zip(CYCLE_KEYS, cycles):
                    comp[key] = [cycle, cycle]
    return children


def hedge(width, y=GROUND_Y, name="hedge"):
    """The ground under an item (and the branches over it): a hedge of the kill colour the whole width
    of the item, so that the flight keeps to the band between them."""
    return {"name": name, "layer": OBSTACLE_LAYER,
            "transform": {"position": [round(width / 2, 3), y, 0], "scale": [round(width + 0.3, 3), 1, 1]},
            "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/autumn-hedge.shape.json"}, "color": HEDGE,
                 "sortingOrder": 2},
                {"type": "PolygonCollider2D", "isTrigger": True},
                {"type": "ColorObstacle", "colorType": KILL, "manageSpriteColor": False},
            ]}


def trunk(x, y0, y1, name):
    """A trunk or hanging branch from y0 to y1 that closes the way around an obstacle."""
    return {"name": name, "layer": OBSTACLE_LAYER,
            "transform": {"position": [x, round((y0 + y1) / 2, 3), 0], "scale": [1, round(abs(y1 - y0), 3), 1]},
            "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/autumn-trunk.shape.json"}, "color": HEDGE,
                 "sortingOrder": 2},
                {"type": "PolygonCollider2D", "isTrigger": True},
                {"type": "ColorObstacle", "colorType": KILL, "manageSpriteColor": False},
            ]}


def edges(size):
    return [hedge(size), hedge(size, CEILING_Y, "branches")]


def obstacle(name, star):
    template, part, width, scale, turn, offset, cycles, _, _, _, stretch = OBSTACLES[name]
    parts_width = width * scale
    size = round(LEAD_ROOM + parts_width + SWITCH_ROOM, 3)
    centre = round(LEAD_ROOM + parts_width / 2, 3)
    parts = library_parts(template, part, cycles)
    for child in parts:
        if child["name"] == part and offset != (0, 0):
            child.setdefault("transform", {})["position"] = [offset[0], offset[1], 0]
    body = {"name": "body", "transform": {"position": [centre, 0, 0], "scale": [scale * stretch, scale, 1],
                                          "rotation": [0, 0, turn]}, "children": parts}
    children = [body] + edges(size)
    # Ring and square are flown through, never around: a trunk below and a branch above close the way.
    reach = OBSTACLES[name][9]
    if reach:
        low, high = offset[1] - reach, offset[1] + reach
        children.append(trunk(centre, GROUND_Y, low, "trunk"))
        children.append(trunk(centre, high, CEILING_Y, "bough"))
    if star:
        children.append({"template": "classic/star", "name": "star", "transform": {"position": [centre, 0, 0]}})
    children.append({"template": "classic/switch-4", "name": "switch",
                     "transform": {"position": [round(size - SWITCH_ROOM / 2, 3), 0, 0]},
                     "overrides": {"": {"Collectible": {"isSafe": True}}}})
    item = {"type": "LevelItemAutumn", "size": size}
    return size, {"name": name, "layer": OBSTACLE_LAYER, "components": [item], "children": children}


def tutorial_template():
    return worded_tutorial("HOLD TO FLY", "Hold to rise, let go to sink:\nkeep off the hedge", "Autumn Tutorial")


def shapes():
    write("sprites/autumn-trunk.shape.json",
          {"kind": "rounded-rectangle", "width": 0.5, "height": 1.0, "cornerRadius": 0.04})
    write("sprites/autumn-hedge.shape.json",
          {"kind": "rounded-rectangle", "width": 1.0, "height": 0.6, "cornerRadius": 0.04})
    # A tile's hills, centred on where the tile is placed and flat where tiles meet, so that they join
    # and the first tile, placed at 0, is behind the start.
    rng = random.Random("autumn-hills")
    for layer, (base, rise) in {"far": (-2.2, 1.6), "near": (-3.6, 1.1)}.items():
        points = [[-TILE_WIDTH / 2, -8.0]]
        steps = 16
        for i in range(steps + 1):
            x = TILE_WIDTH * i / steps - TILE_WIDTH / 2
            y = base if i in (0, steps) else base + rise * rng.random()
            points.append([round(x, 3), round(y, 3)])
        points.append([TILE_WIDTH / 2, -8.0])
        write(f"sprites/autumn-hills-{layer}.shape.json", {"kind": "polygon", "vertices": points})


def backdrop_tile(index):
    far, near = "#D9804A", "#B4542A"
    return {"name": f"backdrop {index}", "id": f"backdrop{index}", "transform": {"position": [0, 0, 3]},
            "children": [
                {"name": "far hills", "components": [
                    {"type": "SpriteRenderer", "sprite": {"asset": "sprites/autumn-hills-far.shape.json"},
                     "color": far, "sortingOrder": -30}]},
                {"name": "near hills", "components": [
                    {"type": "SpriteRenderer", "sprite": {"asset": "sprites/autumn-hills-near.shape.json"},
                     "color": near, "sortingOrder": -29}]},
            ]}


def wind_template():
    """Leaves blown past the kite while it climbs; the mode fades their colour in and out."""
    return {"name": "wind", "children": [{
        "name": "leaves",
        "transform": {"position": [4.5, 0, 1]},
        "components": [{
            "type": "ParticleSystem",
            "main": {"duration": 2.0, "looping": True, "startLifetime": [1.6, 2.4], "startSpeed": [3.0, 5.0],
                     "startSize": [0.12, 0.22],
                     "startColor": {"mode": "twoColors", "colorMin": "#D9622B", "colorMax": "#F2B33D"},
                     "gravityModifier": 0.1, "simulationSpace": 1, "maxParticles": 60},
            "emission": {"rateOverTime": 14},
            "shape": {"shapeType": 5, "radius": 5.0, "rotation": [0, 0, 90]},
            "colorOverLifetime": {"enabled": True, "color": {"mode": "gradient", "gradient": {
                "colorKeys": [{"color": "#FFFFFF", "time": 0}, {"color": "#FFFFFF", "time": 1}],
                "alphaKeys": [{"alpha": 0, "time": 0}, {"alpha": 0, "time": 1}]}}},
            "sprite": {"asset": "sprites/lucky-leaf.shape.json"},
            "useAutoRandomSeed": False,
            "randomSeed": 1148,
        }],
    }]}


def specials():
    start_size = 4.0
    write("templates/autumn/start.json", {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStartLeftPivot", "size": start_size, "ballOffset": [1.2, 0, 0],
                        "levelChannels": 1, "titleOffset": [2.0, -1.0, 0], "endlessForceSwitch": RANDOM}],
        "children": edges(start_size),
    })
    end_size = 5.0
    write("templates/autumn/end.json", {
        "name": "end",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemEndHorizontal", "size": end_size, "titleOffset": [2.5, -1.0, 0],
                        "finishLine": {"ref": "finish"}}],
        "children": [{
            "name": "finish", "id": "finish", "layer": OBSTACLE_LAYER,
            "transform": {"position": [1.0, 0, 0], "rotation": [0, 0, 90], "scale": [2.4, 1.4, 1]},
            "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/finish-line.shape.json"},
                 "color": "#FFF6E0"},
                {"type": "BoxCollider2D", "size": [6, 0.3], "isTrigger": True},
                {"type": "TriggerEndGoal", "summaryDelayTime": 1.0},
            ],
        }] + edges(end_size),
    })
    write("templates/autumn/tutorial.json", tutorial_template())
    write("templates/autumn/wind.json", wind_template())
    sizes = {}
    for name in OBSTACLES:
        for star in (False, True):
            if star and not OBSTACLES[name][7]:
                continue
            own = f"{name}-star" if star else name
            size, doc = obstacle(name, star)
            doc["name"] = own
            write(f"templates/autumn/{own}.json", doc)
            sizes[own] = size
    return sizes


def catalogue(sizes):
    def special(name, folder="autumn"):
        return {"name": name, "prefab": {"template": f"{folder}/{name}"}}

    def entry(own):
        base = own.replace("-star", "")
        start = OBSTACLES[base][8]
        item = {"size": sizes[own], "endlessAvailable": True, "endlessStartEnd": [start, -1],
                "endlessMediumHard": [10, 25], "endlessForceSwitch": 0, "endlessForceStar": False,
                "endlessCanReverse": False}
        return {"name": own, "prefab": {"template": f"autumn/{own}",
                                        "overrides": {"": {"name": own, "LevelItemAutumn": item}}}}
    write_catalogue("autumn", "Autumn", [entry(n) for n in sizes], [special("star", "classic")],
                    high_score=special("high-score", "classic"), switch3=True)


# The first level a player meets: a column of bars to pick a height in, then a ring to fly through.
FIRST_LEVEL = [
    {"name": "start"},
    {"name": "bars"},
    {"name": "ring-star"},
    {"name": "end"},
]
POOLS = {
    "easy": ["ring", "bars", "bars", "cross"],
    "medium": ["ring", "cross", "low-cross", "bars"],
    "hard": ["ring", "cross", "low-cross", "bars", "bars"],
}
COUNTS = {"easy": (2, 5), "medium": (4, 7), "hard": (6, 9)}
STAR_CHANCE = {"easy": 0.7, "medium": 0.5, "hard": 0.35}


SEEN = {}


def level(tier, index, count):
    """A tier's levels never repeat a sequence: a draw already taken is drawn again."""
    seen = SEEN.setdefault(tier, set())
    if tier == "easy" and index == 0:
        seen.add(tuple(e["name"] for e in FIRST_LEVEL))
        return FIRST_LEVEL
    attempt = 0
    while True:
        entries = draw_level(tier, index, count, attempt)
        key = tuple(e["name"] for e in entries)
        if key not in seen:
            seen.add(key)
            return entries
        attempt += 1


def draw_level(tier, index, count, attempt):
    rng = random.Random(f"autumn-{tier}-{index}-{attempt}" if attempt else f"autumn-{tier}-{index}")
    low, high = COUNTS[tier]
    # The count climbs through the tier, with a little give either way.
    obstacles = low + (high - low) * index // max(count - 1, 1) + rng.randint(0, 1)
    entries = [{"name": "start"}]
    previous = None
    for _ in range(obstacles):
        name = rng.choice([n for n in POOLS[tier] if n != previous] or POOLS[tier])
        previous = name
        if OBSTACLES[name][7] and rng.random() < STAR_CHANCE[tier]:
            name += "-star"
        entries.append({"name": name})
    entries.append({"name": "end"})
    return entries


def write_sounds():
    write_sound_set("templates/sounds/mode-autumn.json", "ModeAudioModelClassic", [
        ("tapBall", "tap-autumn", 0.5), ("collectStar", "collect-star"), music("music-autumn")])


def mode_template(catalog):
    tiles = 2
    write("templates/modes/autumn-mode.json", {
        "name": "Autumn Mode",
        "components": [
            {
                "type": "GameModeControllerAutumn",
                "supportedModes": [AUTUMN_MODE, AUTUMN_ENDLESS],
                "inputStyle": 1,
                "useCullingGroupRangeChecks": False,
                "setBackgroundColor": True,
                "backgroundColor": BACKGROUND,
                "ballPrefab": {"template": "ball", "overrides": {"": {"ColorBall": {
                    "thrustWalkSpeed": 3.2, "thrustUpPerFrame": 16.0, "thrustSpeedMax": 4.2,
                    "thrustSpeedMin": -4.2, "gravityUp": 1.5, "gravityDown": 1.5}}}},
                "startColor": RANDOM,
                "levelTitlePrefab": {"template": "hud/mode-title"},
                "obstacleCatalogPrefabs": [{"template": "catalogs/autumn"}],
                "fxPrefabs": [{"template": "autumn/wind"}],
                "audioModel": {"ref": "sounds"},
                "modeTutorialPrefab": {"template": "autumn/tutorial"},
                "cameraFieldWidth": 7.0,
                "cameraOffsets": [2.2, 0.6],
                "obstacleCameraBuffer": 3.0,
                "activeBackgrounds": [{"ref": f"backdrop{i}"} for i in range(tiles)],
                "backgroundSizes": [TILE_WIDTH] * tiles,
            },
            {
                "type": "ModeLevelCatalog",
                "supportedModes": [AUTUMN_MODE],
                "easyLevels": catalog["easy"],
                "medLevels": catalog["medium"],
                "hardLevels": catalog["hard"],
            },
        ],
        "children": [{"template": "sounds/mode-autumn", "id": "sounds"}] + [backdrop_tile(i) for i in range(tiles)],
    })


if __name__ == "__main__":
    shapes()
    sizes = specials()
    catalogue(sizes)
    write_sounds()
    mode_template(write_levels("autumn", TIERS, level))
