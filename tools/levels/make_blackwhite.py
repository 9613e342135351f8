#!/usr/bin/env python3
"""Writes the content of the black-and-white mode (BEE): its items (library obstacles in Blue and
Gold only, standing on their bottom for the multipath stack, each with a Blue-Gold switcher on top
and, in a variant, a star in its middle), its start with the tutorial finger, its catalogue, its ball
with a rim that shows on either background, its sounds and music, its mode template, and one level
file for every level of every tier.

Deterministic: every level is drawn from a random generator seeded by tier and index. Run from the
repository root:

    python3 tools/levels/make_blackwhite.py
"""
import copy
import json
import os
import random

from make_classic import ASSETS, BLUE, GOLD, OBSTACLES, BLUE_GOLD, level_random, write, write_levels
from recipe_kit import course_size, starred_course, write_mode

OBSTACLE_LAYER = 15
BOUNDARY_LAYER = 9
# Room above an obstacle for its switcher.
SWITCH_ROOM = 2.6

MODE = "blackwhite"
TIERS = [("easy", 38), ("medium", 46), ("hard", 58)]
# Blue is the dark colour and Gold the light one; the background always shows the ball's.
PALETTE = ["#161616", "#FCC226", "#161616", "#FCC226"]
BACKGROUND = "#161616"
# The library obstacles the mode draws from, each of which offers both colours as it turns.
MODE_OBSTACLES = ["ring-4", "square", "horizontal-bars", "starburst"]


def library_doc(name):
    with open(os.path.join(ASSETS, "templates", "obstacles", f"{name}.json")) as f:
        return json.load(f)


def two_colours(node, mapping):
    """Every part's colour folded onto the two play colours."""
    for comp in node.get("components", []):
        if comp.get("type") == "ColorObstacle" and comp.get("colorType") in mapping:
            comp["colorType"] = mapping[comp["colorType"]]
    for child in node.get("children", []):
        two_colours(child, mapping)


def bottom_item(name, library, item, size, mapping, extra_children=()):
    """The library obstacle's parts lifted by half its size, so that the item stands on its bottom,
    under a root of the given item component."""
    doc = library_doc(library)
    body = {"name": "body", "transform": {"position": [0, round(size / 2, 3), 0]},
            "children": copy.deepcopy(doc.get("children", []))}
    for key in ("components",):
        for comp in doc.get(key, []):
            if comp.get("type") != "LevelItem":
                body.setdefault("components", []).append(comp)
    if mapping:
        two_colours(body, mapping)
    return {"name": name, "components": [item], "children": [body] + list(extra_children)}


def start_item(component, ground_colour, extra_children=()):
    """A start that stands on its bottom: the ball on the ground near its top, the title under it."""
    item = {"size": 7, "ballOffset": [0, 4.25, 0], "levelChannels": 1, "titleOffset": [0, 2.9, 0]}
    item.update(component)
    return {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [item],
        "children": [
            {"name": "ground", "layer": BOUNDARY_LAYER, "transform": {"position": [0, 4.0, 0]},
             "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/start-ground.shape.json"},
                             "color": ground_colour},
                            {"type": "BoxCollider2D", "size": [2.6, 0.1]}]},
        ] + list(extra_children),
    }


def write_sounds(mode, file_stem, audio_type):
    """The mode's sound set: tap-<mode>, star-<mode> and its looping music-<mode>."""
    def source(name, clip, volume=1.0):
        return {"name": name, "id": name,
                "components": [{"type": "AudioSource", "clip": {"asset": f"sounds/{clip}.wav"}, "volume": volume}]}
    music = source("modeMusic", f"music-{mode}", 0.8)
    music["components"][0]["loop"] = True
    write(f"templates/sounds/mode-{file_stem}.json", {
        "name": audio_type,
        "components": [{"type": audio_type, "tapBall": {"ref": "tapBall"},
                        "collectStar": {"ref": "collectStar"}, "modeMusic": {"ref": "modeMusic"}}],
        "children": [source("tapBall", f"tap-{mode}"), source("collectStar", f"star-{mode}"), music],
    })


def specials():
    write(f"templates/{MODE}/switch.json", {
        "template": "classic/switch-blue-gold", "name": "switch",
        "overrides": {"": {"Collectible": {"isSafe": True}}},
    })
    write(f"templates/{MODE}/star.json", {"template": "classic/star", "name": "star"})
    write(f"templates/{MODE}/end.json", {"template": "classic/end", "name": "end"})
    write(f"templates/{MODE}/high-score.json", {"template": "classic/high-score", "name": "high-score"})
    write("sprites/blackwhite-finger.shape.json", {"kind": "rounded-rectangle", "width": 0.34, "height": 0.7,
                                                   "cornerRadius": 0.17})
    write(f"templates/{MODE}/start.json", start_item(
        {"type": "LevelItemStartBlackWhite", "endlessForceSwitch": BLUE_GOLD, "hideFirstSwitcher": True,
         "startFinger": {"ref": "finger"}},
        "#808080",
        [{"name": "finger", "id": "finger", "transform": {"position": [0, 1.3, 0]},
          "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/blackwhite-finger.shape.json"},
                          "color": "#FCC226", "sortingOrder": 4}]}]))
    write(f"templates/{MODE}/ball.json", {
        "template": "ball", "name": "ball",
        "children": [{"name": "rim", "transform": {"scale": [1.3, 1.3, 1]},
                      "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/ball.shape.json"},
                                      "color": "#8A8A8A", "sortingOrder": 9}]}],
    })


def obstacle(name, with_star):
    template, size, start, forced, star, reverse, extra = OBSTACLES[name]
    own = f"{name}-star" if with_star else name
    item = {"type": "LevelItemBlackWhite", "size": round(size + SWITCH_ROOM, 3), "flipColorsBySpawnLocation": True,
            "endlessAvailable": True, "endlessStartEnd": [start, -1], "endlessMediumHard": [10, 25],
            "endlessForceSwitch": 0, "endlessForceStar": False, "endlessCanReverse": reverse}
    children = [{"template": f"{MODE}/switch", "name": "switch",
                 "transform": {"position": [0, round(size + 1.0, 3), 0]}}]
    if with_star:
        children.append({"template": f"{MODE}/star", "name": "star",
                         "transform": {"position": [0, round(size / 2, 3), 0]}})
    return own, bottom_item(own, template.split("/")[1], item, size, {3: BLUE, 4: GOLD}, children)


def catalogue():
    names = []
    for name in MODE_OBSTACLES:
        for with_star in (False, True):
            if with_star and not OBSTACLES[name][4]:
                continue
            own, doc = obstacle(name, with_star)
            write(f"templates/{MODE}/{own}.json", doc)
            names.append(own)

    def special(name):
        return {"name": name, "prefab": {"template": f"{MODE}/{name}"}}
    write(f"templates/catalogs/{MODE}.json", {
        "name": "BlackWhite Catalog",
        "components": [{
            "type": "ObstacleCatalog",
            "title": "Bee",
            "entryStart": special("start"),
            "entryEnd": special("end"),
            "entryHighScore": special("high-score"),
            "entryCollectStar": special("star"),
            "entrySwitch4": special("switch"),
            "entrySwitch3": special("switch"),
            "collectibles": [special("star")],
            "obstacles": [special(n) for n in names],
        }],
    })
    return names


# ---- levels ----

TIER_POOLS = {
    "easy": ["ring-4", "ring-4", "square"],
    "medium": ["ring-4", "square", "horizontal-bars", "starburst"],
    "hard": ["ring-4", "square", "horizontal-bars", "starburst", "starburst"],
}
# Fewer stars between switchers as the tiers go on.
TIER_STARS = {"easy": 0.8, "medium": 0.55, "hard": 0.4}
# Items that keep the colouring of the one before, so two in a row look alike.
TIER_HOLD = {"easy": 0.0, "medium": 0.15, "hard": 0.25}


def level(tier, index, count, attempt=0):
    rng = level_random(MODE, tier, index, attempt)
    progress, obstacles, difficulty = course_size(rng, tier, index, count, {"easy": 3, "medium": 5, "hard": 7})

    def dress(i, entry):
        if i > 0 and rng.random() < TIER_HOLD[tier]:
            entry["customParams"] = {"advanceOdd": "0"}
        # The path leans a little from side to side in the later tiers.
        if tier != "easy" and rng.random() < 0.3:
            entry["pos"] = {"x": round(rng.uniform(-0.6, 0.6), 2), "y": 0, "z": 0}

    course = starred_course(rng, tier, progress, obstacles, difficulty, TIER_POOLS[tier],
                            lambda name: OBSTACLES[name][4], TIER_STARS[tier], dress)
    # An easy course of mostly squares is passed by a steady rhythm of taps: it is drawn again.
    squares = sum(1 for entry in course if entry["name"].startswith("square"))
    if tier == "easy" and squares * 2 > len(course) and attempt < 500:
        return level(tier, index, count, attempt + 50)
    return [{"name": "start"}] + course + [{"name": "end"}]


# ---- sounds and the mode template ----

def mode_template(catalog):
    write_mode(MODE, "BlackWhite", {
        "type": "GameModeControllerBlackWhite",
        "supportedModes": [34, 33],
        "inputStyle": 0,
        "layoutStyle": 5,
        "useCullingGroupRangeChecks": False,
        "colorSchemeExempt": True,
        "modeColors": PALETTE,
        "setBackgroundColor": True,
        "backgroundColor": BACKGROUND,
        "ballPrefab": {"template": f"{MODE}/ball"},
        "startColor": BLUE_GOLD,
        "levelTitlePrefab": {"template": "hud/mode-title"},
        "obstacleCatalogPrefabs": [{"template": f"catalogs/{MODE}"}],
        "starSchedule": [
            {"levelThreshold": 10, "dropChancePct": 4, "prefab": {"template": "items/drops/bonus-star-5"}}],
        "audioModel": {"ref": "sounds"},
        "endlessStartColor": GOLD,
    }, catalog, [{"template": "sounds/mode-black-white", "id": "sounds"}], level_mode=33)


if __name__ == "__main__":
    specials()
    catalogue()
    write_sounds(MODE, "black-white", "ModeAudioModelClassic")
    mode_template(write_levels(MODE, TIERS, level, redraws=10))
