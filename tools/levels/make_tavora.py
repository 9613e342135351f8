#!/usr/bin/env python3
"""Writes the Tavora mode's content: its start item (which says how many fireballs fill the power
bar), the fireball the mode's spawner throws, the power-up's glow and the pick-up flash, the power bar
of its head-up display, its catalogue over the obstacle library, its mode template with sounds and
music, and one level file for every level of its three tiers.

Deterministic: every level is drawn from a random generator seeded by tier and index. Run from the
repository root:

    python3 tools/levels/make_tavora.py
"""
import json
import os
import random

from make_classic import (ASSETS, BOUNDARY_LAYER, COLORS4, OBSTACLE_LAYER, RANDOM, catalogue_entry, cycle, write,
                          write_levels)
from recipe_kit import course_size, music, star_drop_controller, switched_course, write_mode, write_sound_set

TIERS = [("easy", 34), ("medium", 38), ("hard", 46)]
BACKGROUND = "#9E1717"  # the mode table's colour
FIRE = "#FF8A1E"
FIRE_CORE = "#FFE27A"
BAR_FRAME = "#00000055"


def specials():
    write("sprites/tavora-fireball.shape.json", {"kind": "circle", "radius": 0.32})
    write("sprites/tavora-glow.shape.json", {"kind": "circle", "radius": 0.5})
    write("templates/tavora/start.json", {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStartTavora", "size": 10, "ballOffset": [0, 2.25, 0], "levelChannels": 2,
                        "titleOffset": [0, 0.9, 0], "endlessForceSwitch": RANDOM, "fireballsToTavora": 3}],
        "children": [{
            "name": "ground",
            "layer": BOUNDARY_LAYER,
            "transform": {"position": [0, 2.0, 0]},
            "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/start-ground.shape.json"},
                            "color": FIRE_CORE},
                           {"type": "BoxCollider2D", "size": [2.6, 0.1]}],
        }],
    })
    for name in ["end", "high-score", "gap-small", "gap", "gap-big", "switch-4", "switch-3"]:
        write(f"templates/tavora/{name}.json", {"template": f"classic/{name}", "name": name})
    write("templates/tavora/star.json", {
        "template": "classic/star", "name": "star",
        "overrides": {"item": {"SpriteRenderer": {"color": FIRE_CORE}}},
    })
    # Thrown by the spawner: a falling body whose touch reports to the spawner.
    write("templates/tavora/fireball.json", {
        "name": "fireball",
        "layer": OBSTACLE_LAYER,
        "components": [
            {"type": "Rigidbody2D", "gravityScale": 1.0, "angularDrag": 0.05},
            {"type": "CircleCollider2D", "radius": 0.45, "isTrigger": True},
            {"type": "CollectibleTrigger"},
        ],
        "children": [
            {"name": "glow", "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/tavora-glow.shape.json"},
                 "color": "#FF8A1E55", "sortingOrder": 6},
                {"type": "ObstacleAnimScale", "animMin": [0.8, 0.8, 1], "animMax": [1.15, 1.15, 1],
                 "animReflected": True, "cycleTimeEasy": [0.4, 0.4], "cycleTimeMed": [0.4, 0.4],
                 "cycleTimeHard": [0.4, 0.4]}]},
            {"name": "core", "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/tavora-fireball.shape.json"},
                 "color": FIRE, "sortingOrder": 7}]},
            {"name": "heart", "transform": {"scale": [0.5, 0.5, 1]}, "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/tavora-fireball.shape.json"},
                 "color": FIRE_CORE, "sortingOrder": 8}]},
        ],
    })
    # The pick-up flash: the star poof in the fireball's colours.
    with open(os.path.join(ASSETS, "templates/fx/star-poof.json")) as f:
        burst = json.load(f)
    burst["name"] = "Fireball Burst"
    burst["components"][0]["main"]["startColor"] = FIRE
    burst["components"][0]["emission"]["bursts"][0]["count"] = 10
    write("templates/tavora/fireball-burst.json", burst)
    # Worn by the carried ball while the power-up runs.
    write("templates/tavora/power-glow.json", {
        "name": "power-glow",
        "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/tavora-glow.shape.json"}, "color": "#FFB347AA",
             "sortingOrder": 9},
            {"type": "ObstacleAnimScale", "animMin": [1.2, 1.2, 1], "animMax": [1.6, 1.6, 1], "animReflected": True,
             "cycleTimeEasy": [0.25, 0.25], "cycleTimeMed": [0.25, 0.25], "cycleTimeHard": [0.25, 0.25]},
        ],
        "children": [{"name": "core", "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/tavora-fireball.shape.json"}, "color": FIRE,
             "sortingOrder": 10}]}],
    })


def rect(name, anchor_min, anchor_max, size, pos=(0, 0), pivot=None, components=(), children=(), ident=None,
         active=True):
    node = {"name": name, "transformType": "RectTransform",
            "transform": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "sizeDelta": list(size),
                          "anchoredPosition": list(pos)},
            "components": list(components), "children": list(children)}
    if pivot:
        node["transform"]["pivot"] = list(pivot)
    if ident:
        node["id"] = ident
    if not active:
        node["active"] = False
    return node


def image(color, ident=None, sprite="sprites/ui/dot.shape.json"):
    comp = {"type": "Image", "color": color, "raycastTarget": False}
    if sprite:
        comp["sprite"] = {"asset": sprite}
    if ident:
        comp["id"] = ident
    return comp


def power_bar():
    """The head-up power bar at the left edge: a frame, the slider filling from its bottom, the pips
    between steps, the riding icon, the flash and the active marker."""
    h1, h2 = 260.0, 400.0
    slider = rect("Slider", (0, 0), (1, 0), (-24, 0), pivot=(0.5, 0), components=[image(FIRE, "slider", None)])
    pips = [rect(f"Pip {i}", (0.5, 0.5), (0.5, 0.5), (70, 8), components=[image("#FFFFFFAA", None, None)],
                 ident=f"pip{i}", active=False) for i in (1, 2)]
    inner = rect("Inner", (0, 0), (1, 1), (0, -24), children=[slider] + pips)
    icon = rect("Icon", (0.5, 0), (0.5, 0), (64, 64), components=[image(FIRE_CORE)], ident="icon")
    flash = rect("Flash", (0, 0), (1, 1), (30, 30), components=[
        image("#FFFFFF00", "flash", None),
        {"type": "AnimAutoPulse", "autoplay": False, "looping": False, "animTime": 0.35,
         "colorMin": "#FFFFFF00", "colorMax": "#FFFFFFAA", "scaleMinMax": [1, 1.08],
         "graphics": [{"ref": "flash"}], "id": "pulse"}])
    marker = rect("Active", (0.5, 1), (0.5, 1), (120, 120), pos=(0, 70),
                  components=[image("#FFD54FCC", "active")], active=False)
    frame = rect("Frame", (0, 0.5), (0, 0.5), (100, h1), pos=(80, -80),
                 components=[image(BAR_FRAME, None, "sprites/ui/tavora-frame.shape.json")],
                 children=[inner, flash, icon, marker], ident="frame")
    write("sprites/ui/tavora-frame.shape.json", {"kind": "rounded-rectangle", "width": 1, "height": 2.6,
                                                 "cornerRadius": 0.5})
    write("templates/hud/tavora-power.json", {
        "name": "Tavora Power",
        "transformType": "RectTransform",
        "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "anchoredPosition": [0, 0]},
        "components": [{
            "type": "GameTimerViewTavora",
            "pip1": {"ref": "pip1"}, "pip2": {"ref": "pip2"},
            "powerSlider": {"ref": "slider"}, "tavoraActive": {"ref": "active"},
            "collectFlash": {"ref": "flash"}, "collectFlashPulse": {"ref": "pulse"},
            "sliderIcon": {"ref": "icon"}, "outerParent": {"ref": "frame"},
            "stepWidth": [100, 110, 150], "stepHeight": [h1, h2, 150],
            "sliderHeightMax_1Ball": h1 - 24, "iconPosMin_1Ball": [0, -(h1 / 2) + 12, 0],
            "sliderHeightMax_2Ball": h2 - 24, "iconPosMin_2Ball": [0, -(h2 / 2) + 12, 0],
            "sliderHeightMax": h1 - 24, "iconPosMin": [0, -(h1 / 2) + 12, 0], "iconPosMax": [0, h1 / 2 - 12, 0],
        }],
        "children": [frame],
    })


OBSTACLES = ["ring-4", "color-bar", "square", "horizontal-bars", "starburst", "cross-side"]


def ember_bars():
    """The mode's own obstacle: a row of ember bars drifting the other way to the classic bars. Each bar
    is a plain colour trigger that keeps its colour and tests the ball without a kill colour."""
    def bar(i):
        return {"name": f"ember {i}", "layer": OBSTACLE_LAYER, "transform": {"position": [-9.375 + 1.25 * i, 0, 0]},
                "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/obstacle-bar.shape.json"}},
                               {"type": "PolygonCollider2D", "isTrigger": True},
                               {"type": "TavoraObstacle", "colorType": COLORS4[i % 4]}]}
    write("templates/tavora/ember-bars.json", {
        "name": "ember-bars",
        "components": [{"type": "LevelItem"}],
        "children": [{"name": "track", "components": [
            dict({"type": "ObstacleAnimMove", "animMin": [2.5, 0, 0], "animMax": [-2.5, 0, 0], "animReflected": False,
                  "startingOffset": 0}, **cycle(5, 4, 3))],
            "children": [bar(i) for i in range(16)]}],
    })


# Met in endless play only, once the run is under way.
EMBER_BARS = {"name": "ember-bars", "prefab": {"template": "tavora/ember-bars", "overrides": {"": {
    "name": "ember-bars", "LevelItem": {
        "size": 2.5, "endlessAvailable": True, "endlessStartEnd": [5, -1], "endlessMediumHard": [10, 25],
        "endlessForceSwitch": RANDOM, "endlessForceStar": False, "endlessCanReverse": True}}}}}


def catalogue():
    def special(name):
        return {"name": name, "prefab": {"template": f"tavora/{name}"}}
    write("templates/catalogs/tavora.json", {
        "name": "Tavora Catalog",
        "components": [{
            "type": "ObstacleCatalog",
            "title": "Tavora",
            "entryStart": special("start"),
            "entryEnd": special("end"),
            "entryHighScore": special("high-score"),
            "entryCollectStar": special("star"),
            "entrySwitch4": special("switch-4"),
            "entrySwitch3": special("switch-3"),
            "gaps": [special("gap-small"), special("gap"), special("gap-big")],
            "collectibles": [special("star")],
            "obstacles": [catalogue_entry(n) for n in OBSTACLES] + [EMBER_BARS],
        }],
    })


def write_sounds():
    write_sound_set("templates/sounds/mode-tavora.json", "ModeAudioModelTavora", [
        ("tapBall", "tap-tavora"), ("fireballCollect", "fireball-collect"), ("tavoraStart", "power-start"),
        ("tavoraEnd", "power-end"), ("fireballShoot", "fireball-shoot"), ("tavoraLoop", "power-loop", 0.7, True),
        music("music-tavora")])


TIER_POOLS = {
    "easy": ["ring-4", "ring-4", "color-bar", "square"],
    "medium": ["ring-4", "square", "color-bar", "horizontal-bars", "starburst"],
    "hard": ["ring-4", "square", "horizontal-bars", "starburst", "cross-side", "cross-side"],
}
TIER_STARS = {"easy": 0.8, "medium": 0.6, "hard": 0.4}
STAR_INSIDE = {"ring-4", "square", "starburst", "cross-side"}
# Fireballs that fill the bar: one in the first levels, two later on.
TIER_FIREBALLS = {"easy": (1, 0.5), "medium": (1, 0.2), "hard": (2, 0.0)}


def level(tier, index, count):
    rng = random.Random(f"tavora-{tier}-{index}")
    progress, obstacles, difficulty = course_size(rng, tier, index, count, {"easy": 4, "medium": 7, "hard": 10})
    first, until = TIER_FIREBALLS[tier]
    fireballs = first if progress < until else 2
    course = switched_course(rng, tier, progress, obstacles, difficulty, TIER_POOLS[tier], 0.5,
                             lambda _: "switch-4" if tier != "hard" or rng.random() < 0.6 else "switch-3",
                             lambda name: name in STAR_INSIDE, TIER_STARS[tier])
    return [{"name": "start", "customParams": {"fireballs": str(fireballs)}}] + course + [{"name": "end"}]


def mode_template(catalog):
    write_mode("tavora", "Tavora", star_drop_controller("GameModeControllerTavora", [3, 4], BACKGROUND, "tavora", {
        "fireballsToTavora": 1,
        "customUIPrefab": {"template": "hud/tavora-power"},
        "tavoraEffectPrefab": {"template": "tavora/power-glow"},
        "fireballCollectPrefab": {"template": "tavora/fireball-burst"},
        "fireballSpawner": {"ref": "spawner"},
        "modeTutorialPrefab": {"template": "classic/tutorial"},
    }), catalog, [
        {"template": "sounds/mode-tavora", "id": "sounds"},
        {"name": "fireball spawner", "id": "spawner",
         "components": [{"type": "BallisticSpawner", "collectType": 2, "size": 0, "autoSpawn": False,
                         "prefab": {"template": "tavora/fireball"}}]},
    ])


if __name__ == "__main__":
    specials()
    ember_bars()
    power_bar()
    catalogue()
    write_sounds()
    mode_template(write_levels("tavora", TIERS, level))
