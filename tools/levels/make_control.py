#!/usr/bin/env python3
"""Writes the control mode's content: its clockwork obstacles (the library's parts under a control item,
which animates only for the steps the player's taps grant, each with its own switcher on top), its
start and end, its catalogue, its sounds and mode template, and one level file for every level of its
tiers (38 easy, 38 medium, 46 hard).

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_control.py
"""
import copy
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import ASSETS, OBSTACLE_LAYER, RANDOM, level_random, write, write_levels  # noqa: E402
from recipe_kit import (course_size, level_catalog, music, special, start_hint, starred_course,  # noqa: E402
                        write_catalogue, write_sound_set)

TIERS = [("easy", 38), ("medium", 38), ("hard", 46)]
CONTROL_MODE, CONTROL_ENDLESS = 37, 38
# Room above an obstacle for its switcher, and below it for a tap or two before the ball reaches it.
SWITCH_ROOM = 1.4
LEAD_ROOM = 2.0
BACKGROUND = "#3A1E08"

# name: (library template, height of the parts, scale, seconds per turn of the clockwork, star inside,
# endless start). A turn of 2.4 s makes one tap (30 steps of 0.02 s) move a ring or a square on by one colour.
OBSTACLES = {
    "ring": ("obstacles/ring-4", 3.2, 1.5, 2.4, True, 0),
    "square": ("obstacles/square", 2.6, 1.75, 2.4, True, 2),
    "color-bar": ("obstacles/color-bar", 0.8, 1.0, 2.4, False, 0),
    "horizontal-bars": ("obstacles/horizontal-bars", 1.0, 1.0, 4.0, False, 4),
    "cross-side": ("obstacles/cross", 3.6, 1.0, 2.4, True, 6),
}


def library_parts(template, turn):
    """The library obstacle's parts, its clockwork set to one turn in `turn` seconds at every tier."""
    doc = json.load(open(os.path.join(ASSETS, "templates", template + ".json")))
    children = copy.deepcopy(doc.get("children", []))

    def retime(node):
        for comp in node.get("components", []):
            if "cycleTimeEasy" in comp:
                for key in ("cycleTimeEasy", "cycleTimeMed", "cycleTimeHard"):
                    comp[key] = [turn, turn]
        for child in node.get("children", []):
            retime(child)
    for child in children:
        retime(child)
    return children


def obstacle(name, star):
    template, height, scale, turn, _, _ = OBSTACLES[name]
    parts_height = height * scale
    parts = library_parts(template, turn)
    pose_parts(parts, name, "ring", "spinner", "rotor")
    return climb_obstacle(name, {"type": "LevelItemControl"}, parts, parts_height, scale, star, LEAD_ROOM)


# ---- what the tick-driven climbs (control and flux) share ----

def climb_obstacle(name, item, parts, parts_height, scale, star, lead_room):
    """An obstacle of a climb: the library's parts with room below for the input that runs them, a star
    among them where asked, and a safe switcher of its own on top. The item is the mode's component."""
    size = round(lead_room + parts_height + SWITCH_ROOM + 0.3, 3)
    middle = round(lead_room + parts_height / 2, 3)
    body = {"name": "body", "transform": {"position": [0, middle, 0], "scale": [scale, scale, 1]}, "children": parts}
    children = [body]
    if star:
        children.append({"template": "classic/star", "name": "star", "transform": {"position": [0, middle, 0]}})
    children.append({"template": "classic/switch-4", "name": "switch",
                     "transform": {"position": [0, round(size - SWITCH_ROOM / 2 - 0.1, 3), 0]},
                     "overrides": {"": {"Collectible": {"isSafe": True}}}})
    component = {"type": item["type"], "size": size}
    component.update({k: v for k, v in item.items() if k != "type"})
    return size, {"name": name, "layer": OBSTACLE_LAYER, "components": [component], "children": children}


def pose_parts(parts, name, wheel, spinner, rotor):
    """The wheel rests with a whole arc, not the seam between two, toward the ball; the cross turns
    beside the path, so that one arm at a time sweeps across it."""
    for child in parts:
        if name == wheel and child["name"] == spinner:
            child.setdefault("transform", {})["rotation"] = [0, 0, 45]
        if name == "cross-side" and child["name"] == rotor:
            child.setdefault("transform", {})["position"] = [-1.55, 0, 0]


# The start title stands just above the ball, low enough to fit whole under the top of the view.
def write_climb_ends(folder, start_type, color, title_height=1.7):
    write(f"templates/{folder}/start.json", {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": start_type, "size": 8, "ballOffset": [0, 1.45, 0], "levelChannels": 1,
                        "titleOffset": [0, title_height, 0], "endlessForceSwitch": RANDOM}],
        "children": [{
            "name": "ground", "layer": 9, "transform": {"position": [0, 1.2, 0]},
            "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/start-ground.shape.json"},
                            "color": color},
                           {"type": "BoxCollider2D", "size": [2.6, 0.1]}],
        }],
    })
    write(f"templates/{folder}/end.json", {
        "name": "end",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemEnd", "size": 4, "titleOffset": [0, 2.4, 0],
                        "finishLine": {"ref": "finish"}}],
        "children": [{
            "name": "finish", "id": "finish", "layer": OBSTACLE_LAYER, "transform": {"position": [0, 1.0, 0]},
            "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/finish-line.shape.json"},
                 "color": color},
                {"type": "BoxCollider2D", "size": [6, 0.3], "isTrigger": True},
                {"type": "TriggerEndGoal", "summaryDelayTime": 1.0},
            ],
        }],
    })


def write_climb_obstacles(folder, obstacles, star_inside, obstacle_of):
    """Each obstacle, and with a star those that have room for one inside; their sizes by name."""
    sizes = {}
    for name in obstacles:
        for star in (False, True):
            if star and not star_inside(name):
                continue
            own = f"{name}-star" if star else name
            size, doc = obstacle_of(name, star)
            doc["name"] = own
            write(f"templates/{folder}/{own}.json", doc)
            sizes[own] = size
    return sizes


def write_climb_catalogue(folder, title, item_type, sizes, endless_start):
    def entry(own):
        start = endless_start(own.replace("-star", ""))
        item = {"size": sizes[own], "endlessAvailable": True, "endlessStartEnd": [start, -1],
                "endlessMediumHard": [10, 25], "endlessForceSwitch": 0, "endlessForceStar": False,
                "endlessCanReverse": False}
        return {"name": own, "prefab": {"template": f"{folder}/{own}",
                                        "overrides": {"": {"name": own, item_type: item}}}}
    write_catalogue(folder, title, [entry(n) for n in sizes], [special("classic", "star")],
                    high_score=special("classic", "high-score"), switch3=True)


def write_climb_sounds(folder, tap_volume, music_clip):
    write_sound_set(f"templates/sounds/mode-{folder}.json", "ModeAudioModelClassic",
                    [("tapBall", "tap-control", tap_volume), ("collectStar", "collect-star"), music(music_clip)])


def write_climb_mode(folder, title, controller, modes, input_style, background, catalog, own):
    """The climb's mode template: the plain ball cruising through the stacked obstacles; `own` holds the
    mode's own settings."""
    write(f"templates/modes/{folder}-mode.json", {
        "name": f"{title} Mode",
        "components": [
            dict({
                "type": controller,
                "supportedModes": list(modes),
                "inputStyle": input_style,
                "layoutStyle": 5,
                "useCullingGroupRangeChecks": False,
                "setBackgroundColor": True,
                "backgroundColor": background,
                "ballPrefab": {"template": "ball"},
                "startColor": RANDOM,
                "levelTitlePrefab": {"template": "hud/mode-title"},
                "obstacleCatalogPrefabs": [{"template": f"catalogs/{folder}"}],
                "audioModel": {"ref": "sounds"},
            }, **own),
            level_catalog(modes[0], catalog),
        ],
        "children": [{"template": f"sounds/mode-{folder}", "id": "sounds"}],
    })


def specials():
    # The clock's title stands low enough to be wholly in view under the score row.
    write_climb_ends("control", "LevelItemStartControl", "#FFE0B2")
    return write_climb_obstacles("control", OBSTACLES, lambda name: OBSTACLES[name][4], obstacle)


def catalogue(sizes):
    write_climb_catalogue("control", "Control", "LevelItemControl", sizes, lambda name: OBSTACLES[name][5])


TIER_POOLS = {
    "easy": ["ring", "ring", "color-bar", "color-bar", "horizontal-bars"],
    "medium": ["ring", "square", "color-bar", "horizontal-bars", "cross-side"],
    "hard": ["ring", "square", "square", "horizontal-bars", "cross-side", "cross-side"],
}
# Fewer stars as the tiers go on.
TIER_STARS = {"easy": 0.8, "medium": 0.55, "hard": 0.4}

# The first level a player meets: two bars that one tap moves on by a colour, then a ring.
FIRST_LEVEL = [
    {"name": "start"},
    {"name": "color-bar", "difficulty": 0},
    {"name": "color-bar", "difficulty": 0},
    {"name": "ring-star", "difficulty": 0},
    {"name": "end"},
]


def level(tier, index, count, attempt=0):
    if tier == "easy" and index == 0:
        return FIRST_LEVEL
    rng = level_random("control", tier, index, attempt)
    progress, obstacles, difficulty = course_size(rng, tier, index, count, {"easy": 3, "medium": 5, "hard": 7})

    def dress(_, entry):
        # Clockwork that does not start at rest on a whole colour: later tiers start between ticks.
        if tier != "easy" and rng.random() < 0.3 + 0.4 * progress:
            entry["customParams"] = {"startFrame": str(rng.choice([9, 18, 27, 45]))}

    entries = [{"name": "start"}] + starred_course(rng, tier, progress, obstacles, difficulty, TIER_POOLS[tier],
                                                   lambda name: OBSTACLES[name][4], TIER_STARS[tier], dress)
    # One kind of clockwork all the way repeats one rhythm, which steady taps can keep; such a level is
    # drawn again.
    if len({e["name"].removesuffix("-star") for e in entries[1:]}) < 2:
        return level(tier, index, count, attempt + 1)
    entries.append({"name": "end"})
    return entries


def write_sounds():
    write_climb_sounds("control", 1.0, "music-control")


def mode_template(catalog):
    write_climb_mode("control", "Control", "GameModeControllerControl", [CONTROL_MODE, CONTROL_ENDLESS], 0, BACKGROUND,
                     catalog, {"ballSpeed": 2.5, "framesPerTap": 30,
                               "startHintPrefab": start_hint(
                                   "TAP TO TURN THE CLOCK",
                                   "The first tap sends the ball up;\neach tap runs the obstacles on", 0)})


if __name__ == "__main__":
    sizes = specials()
    catalogue(sizes)
    write_sounds()
    mode_template(write_levels("control", TIERS, level, redraws=10))
