#!/usr/bin/env python3
"""Writes the flux mode's content: its wound obstacles (the library's parts under a flux item: wheels
that a sideways drag turns, a full turn per three quarters of the screen width, and bars whose motion a
drag steps forward or backward), each with its own safe switcher on top, its start, end and tutorial,
its catalogue, its sounds and mode template, and one level file for each of its five easy levels.

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_flux.py
"""
import copy
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import ASSETS, OBSTACLE_LAYER, RANDOM, worded_tutorial, write, write_levels  # noqa: E402

TIERS = [("easy", 5)]
FLUX_MODE, FLUX_ENDLESS = 79, 80
SWITCH_ROOM = 1.4
LEAD_ROOM = 2.2
BACKGROUND = "#10243A"

# name: (library template, animated part, height of the parts, scale, how the drag drives it, seconds
# per cycle, star inside, endless start). "turn": the part is wound by the drag's angle; "step": its
# animation is stepped. A step cycle of 1.2 s moves a bar on by one colour for a quarter-width drag
# (15 steps of 0.02 s).
OBSTACLES = {
    "wheel": ("obstacles/ring-4", "spinner", 3.2, 1.5, "turn", 0, True, 0),
    "square-wheel": ("obstacles/square", "frame", 2.6, 1.75, "turn", 0, True, 2),
    "color-bar": ("obstacles/color-bar", "cycler", 0.8, 1.0, "step", 1.2, False, 0),
    "slide-bars": ("obstacles/horizontal-bars", "track", 1.0, 1.0, "step", 3.0, False, 4),
    "cross-side": ("obstacles/cross", "rotor", 3.6, 1.0, "turn", 0, True, 6),
}
ANIMS = ("ObstacleAnimSpin", "ObstacleAnimRotate")


def library_parts(template, part, drive, cycle):
    """The library obstacle's parts: a wound part loses its own turning and becomes a smooth-rotation
    item; a stepped part keeps its animation, retimed."""
    doc = json.load(open(os.path.join(ASSETS, "templates", template + ".json")))
    children = copy.deepcopy(doc.get("children", []))
    for child in children:
        if child.get("name") != part:
            continue
        comps = child.get("components", [])
        if drive == "turn":
            comps[:] = [c for c in comps if c.get("type") not in ANIMS]
            comps.insert(0, {"type": "LevelItemSmoothRotation", "size": 0})
        else:
            for comp in comps:
                if "cycleTimeEasy" in comp:
                    for key in ("cycleTimeEasy", "cycleTimeMed", "cycleTimeHard"):
                        comp[key] = [cycle, cycle]
    return children


def obstacle(name, star):
    template, part, height, scale, drive, cycle, _, _ = OBSTACLES[name]
    parts_height = height * scale
    size = round(LEAD_ROOM + parts_height + SWITCH_ROOM + 0.3, 3)
    parts = library_parts(template, part, drive, cycle)
    for child in parts:
        if name == "wheel" and child["name"] == part:
            # At rest a whole arc, not the seam between two, faces the ball.
            child.setdefault("transform", {})["rotation"] = [0, 0, 45]
        if name == "cross-side" and child["name"] == part:
            # The cross turns beside the path, so that one arm at a time sweeps across it.
            child.setdefault("transform", {})["position"] = [-1.55, 0, 0]
    body = {"name": "body", "transform": {"position": [0, round(LEAD_ROOM + parts_height / 2, 3), 0],
                                          "scale": [scale, scale, 1]}, "children": parts}
    children = [body]
    if star:
        children.append({"template": "classic/star", "name": "star",
                         "transform": {"position": [0, round(LEAD_ROOM + parts_height / 2, 3), 0]}})
    children.append({"template": "classic/switch-4", "name": "switch",
                     "transform": {"position": [0, round(size - SWITCH_ROOM / 2 - 0.1, 3), 0]},
                     "overrides": {"": {"Collectible": {"isSafe": True}}}})
    item = {"type": "LevelItemFlux", "size": size, "_isRotation": drive == "turn"}
    return size, {"name": name, "layer": OBSTACLE_LAYER, "components": [item], "children": children}


def tutorial_template():
    return worded_tutorial("DRAG TO WIND", "Drag sideways to turn\nthe way open", "Flux Tutorial")


def specials():
    write("templates/flux/start.json", {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStart", "size": 8, "ballOffset": [0, 1.45, 0], "levelChannels": 1,
                        "titleOffset": [0, 4.0, 0], "endlessForceSwitch": RANDOM}],
        "children": [{
            "name": "ground", "layer": 9, "transform": {"position": [0, 1.2, 0]},
            "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/start-ground.shape.json"},
                            "color": "#BFE8FF"},
                           {"type": "BoxCollider2D", "size": [2.6, 0.1]}],
        }],
    })
    write("templates/flux/end.json", {
        "name": "end",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemEnd", "size": 4, "titleOffset": [0, 2.4, 0],
                        "finishLine": {"ref": "finish"}}],
        "children": [{
            "name": "finish", "id": "finish", "layer": OBSTACLE_LAYER, "transform": {"position": [0, 1.0, 0]},
            "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/finish-line.shape.json"},
                 "color": "#BFE8FF"},
                {"type": "BoxCollider2D", "size": [6, 0.3], "isTrigger": True},
                {"type": "TriggerEndGoal", "summaryDelayTime": 1.0},
            ],
        }],
    })
    write("templates/flux/tutorial.json", tutorial_template())
    sizes = {}
    for name in OBSTACLES:
        for star in (False, True):
            if star and not OBSTACLES[name][6]:
                continue
            own = f"{name}-star" if star else name
            size, doc = obstacle(name, star)
            doc["name"] = own
            write(f"templates/flux/{own}.json", doc)
            sizes[own] = size
    return sizes


def catalogue(sizes):
    def special(name, folder="flux"):
        return {"name": name, "prefab": {"template": f"{folder}/{name}"}}

    def entry(own):
        base = own.replace("-star", "")
        start = OBSTACLES[base][7]
        item = {"size": sizes[own], "endlessAvailable": True, "endlessStartEnd": [start, -1],
                "endlessMediumHard": [10, 25], "endlessForceSwitch": 0, "endlessForceStar": False,
                "endlessCanReverse": False}
        return {"name": own, "prefab": {"template": f"flux/{own}",
                                        "overrides": {"": {"name": own, "LevelItemFlux": item}}}}
    write("templates/catalogs/flux.json", {
        "name": "Flux Catalog",
        "components": [{
            "type": "ObstacleCatalog",
            "title": "Flux",
            "entryStart": special("start"),
            "entryEnd": special("end"),
            "entryHighScore": special("high-score", "classic"),
            "entryCollectStar": special("star", "classic"),
            "entrySwitch4": special("switch-4", "classic"),
            "entrySwitch3": special("switch-3", "classic"),
            "collectibles": [special("star", "classic")],
            "obstacles": [entry(n) for n in sizes],
        }],
    })


# The first level a player meets: one bar that a drag steps on by a colour, then a wheel to wind.
FIRST_LEVEL = [
    {"name": "start"},
    {"name": "color-bar"},
    {"name": "wheel-star"},
    {"name": "end"},
]
POOL = ["wheel", "wheel", "color-bar", "color-bar", "square-wheel", "slide-bars", "cross-side"]


def level(tier, index, count):
    if index == 0:
        return FIRST_LEVEL
    rng = random.Random(f"flux-{tier}-{index}")
    obstacles = 2 + index + rng.randint(0, 1)
    entries = [{"name": "start"}]
    for _ in range(obstacles):
        name = rng.choice(POOL)
        if OBSTACLES[name][6] and rng.random() < 0.7:
            name += "-star"
        entry = {"name": name}
        # Bars that do not start at rest on a whole colour from the third level on.
        if OBSTACLES[name.replace("-star", "")][4] == "step" and index >= 2 and rng.random() < 0.5:
            entry["customParams"] = {"startFrame": str(rng.choice([9, 18, 27]))}
        entries.append(entry)
    entries.append({"name": "end"})
    return entries


def write_sounds():
    def source(name, clip, volume=1.0):
        return {"name": name, "id": name,
                "components": [{"type": "AudioSource", "clip": {"asset": f"sounds/{clip}.wav"}, "volume": volume}]}
    music = source("modeMusic", "music-flux", 0.8)
    music["components"][0]["loop"] = True
    write("templates/sounds/mode-flux.json", {
        "name": "ModeAudioModelClassic",
        "components": [{"type": "ModeAudioModelClassic", "tapBall": {"ref": "tapBall"},
                        "collectStar": {"ref": "collectStar"}, "modeMusic": {"ref": "modeMusic"}}],
        "children": [source("tapBall", "tap-control", 0.6), source("collectStar", "collect-star"), music],
    })


def mode_template(catalog):
    write("templates/modes/flux-mode.json", {
        "name": "Flux Mode",
        "components": [
            {
                "type": "GameModeControllerFlux",
                "supportedModes": [FLUX_MODE, FLUX_ENDLESS],
                "inputStyle": 1,
                "layoutStyle": 5,
                "useCullingGroupRangeChecks": False,
                "setBackgroundColor": True,
                "backgroundColor": BACKGROUND,
                "ballPrefab": {"template": "ball"},
                "startColor": RANDOM,
                "levelTitlePrefab": {"template": "hud/mode-title"},
                "obstacleCatalogPrefabs": [{"template": "catalogs/flux"}],
                "audioModel": {"ref": "sounds"},
                "modeTutorialPrefab": {"template": "flux/tutorial"},
                "ballSpeed": 2.5,
                "framesPerTap": 15,
            },
            {
                "type": "ModeLevelCatalog",
                "supportedModes": [FLUX_MODE],
                "easyLevels": catalog["easy"],
                "medLevels": [],
                "hardLevels": [],
            },
        ],
        "children": [{"template": "sounds/mode-flux", "id": "sounds"}],
    })


if __name__ == "__main__":
    sizes = specials()
    catalogue(sizes)
    write_sounds()
    mode_template(write_levels("flux", TIERS, level))
