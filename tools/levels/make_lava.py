#!/usr/bin/env python3
"""Writes the lava mode's content: its special items (start with the lava's creep speed, end, safe
star), its platforms, crumbling bricks, embers and spinners, the eruption zones, the lava body and
its rocks, its obstacle catalogue, its mode template, and one level file for every level of its tiers
(24 easy, 24 medium, 32 hard).

The levels are free arrangements: every entry carries its own position. The ball bounces by itself
about 1.4 units high, so a path of platforms at most 1.2 apart in height and 1.6 apart sideways is
always within reach.

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_lava.py
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import BLUE, GOLD, OBSTACLE_LAYER, PINK, PURPLE, worded_tutorial, write, write_levels  # noqa: E402
from recipe_kit import CLASSIC_GAPS, special, write_catalogue  # noqa: E402

TIERS = [("easy", 24), ("medium", 24), ("hard", 32)]
LAVA_MODE, LAVA_ENDLESS = 27, 28
KILL = 5
COLORS = [BLUE, GOLD, PINK, PURPLE]
BACKGROUND = "#2A1410"
ROCK = "#3B2A26"
LAVA = "#FF5A1F"
PAD = "#E8D9C8"
PAD_WIDTH = 1.3
STEP = 1.1  # height between platforms of a path
REACH = 1.5  # widest sideways step between two platforms
HALF_WIDTH = 1.8  # platforms stay this close to the middle


def sprite(name, shape):
    write(f"sprites/lava-{name}.shape.json", shape)
    return {"asset": f"sprites/lava-{name}.shape.json"}


def pad(name, width, color=PAD, order=2):
    """The surface the ball lands on: a thin trigger the bounce test sees as part of a level item."""
    return {
        "name": name, "layer": OBSTACLE_LAYER,
        "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": f"sprites/lava-pad-{width}.shape.json"}, "color": color,
             "sortingOrder": order},
            {"type": "BoxCollider2D", "size": [width, 0.18], "isTrigger": True},
            {"type": "LevelItemCollider"},
        ],
    }


def pad_sprite(width):
    sprite(f"pad-{width}", {"kind": "rounded-rectangle", "width": width, "height": 0.18, "cornerRadius": 0.09})


def item(name, children, extra=None):
    return {"name": name, "components": [dict({"type": "LevelItem", "size": 0}, **(extra or {}))],
            "children": children}


def glider(sfx):
    """A platform gliding from side to side."""
    return item("platform-glide", [{"name": "track", "components": [
        {"type": "ObstacleAnimMove", "animMin": [-0.9, 0, 0], "animMax": [0.9, 0, 0], "animReflected": True,
         "cycleTimeEasy": [5, 5], "cycleTimeMed": [4, 4], "cycleTimeHard": [3.2, 3.2]}],
        "children": [pad("pad", PAD_WIDTH, "#F2C38B")]}])


def brick(sfx):
    """A brick crumbles after its third landing, whatever the ball's colour."""
    return {
        "name": "brick", "layer": OBSTACLE_LAYER,
        "components": [
            {"type": "LevelItemBrick", "size": 0, "hitsMax": 3, "sprite": {"ref": f"face{sfx}"},
             "sprites": [{"ref": f"crack{sfx}"}], "colorType": BLUE},
            {"type": "BoxCollider2D", "size": [PAD_WIDTH, 0.3], "isTrigger": True},
            {"type": "LevelItemCollider"},
        ],
        "children": [
            {"name": "face", "id": f"face{sfx}", "transform": {"scale": [0.9, 0.35, 1]}, "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/brick.shape.json"}, "color": "#B5653A",
                 "sortingOrder": 2}]},
            {"name": "crack", "id": f"crack{sfx}", "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/lava-crack.shape.json"}, "color": "#5A2A14",
                 "sortingOrder": 3}]},
        ],
    }


def ember(sfx):
    """An ember that drifts across the path: it burns whatever the ball's colour."""
    return item("ember", [{"name": "track", "components": [
        {"type": "ObstacleAnimMove", "animMin": [-2.0, 0, 0], "animMax": [2.0, 0, 0], "animReflected": True,
         "cycleTimeEasy": [6, 6], "cycleTimeMed": [5, 5], "cycleTimeHard": [4, 4]}],
        "children": [{"name": "ember", "layer": OBSTACLE_LAYER, "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/lava-ember.shape.json"}, "color": LAVA,
             "sortingOrder": 4},
            {"type": "CircleCollider2D", "radius": 0.16, "isTrigger": True},
            {"type": "ColorObstacle", "colorType": KILL, "manageSpriteColor": False}]}]}])


def spinner(sfx):
    """A spinning arm of four colours: the ball passes the part of its own colour."""
    arms = [{"name": f"arm {i}", "layer": OBSTACLE_LAYER, "transform": {"rotation": [0, 0, 90 * i]},
             "children": [{"name": "bar", "layer": OBSTACLE_LAYER, "transform": {"position": [0.55, 0, 0]},
                           "components": [
                               {"type": "SpriteRenderer", "sprite": {"asset": "sprites/obstacle-bar.shape.json"},
                                "sortingOrder": 2},
                               {"type": "PolygonCollider2D", "isTrigger": True},
                               {"type": "ColorObstacle", "colorType": c}]}]} for i, c in enumerate(COLORS)]
    return item("spinner", [{"name": "hub", "transform": {"scale": [0.7, 0.7, 1]}, "components": [
        {"type": "ObstacleAnimSpin", "cycleTimeEasy": [5, 5], "cycleTimeMed": [4, 4], "cycleTimeHard": [3, 3]}],
        "children": arms}])


PART_BUILDERS = {
    "platform": lambda sfx: item("platform", [pad("pad", PAD_WIDTH)]),
    "platform-small": lambda sfx: item("platform-small", [pad("pad", 1.0)]),
    "platform-glide": glider,
    "brick": brick,
    "ember": ember,
    "spinner": spinner,
}


ERUPTIONS = {"eruption": ("eruption", 1, [0, 0, 0]), "eruption-rocks": ("eruptionScreen", 0, [3.5, 0.6, 0]),
             "eruption-side": ("eruptionScreen", 1, [1, 0, 2])}


def eruption_zone(name):
    event, value, vector = ERUPTIONS[name]
    return {
        "name": name, "layer": OBSTACLE_LAYER,
        "components": [
            {"type": "LevelItem", "size": 0},
            {"type": "BoxCollider2D", "size": [6, 0.4], "isTrigger": True},
            {"type": "TriggerModeEvent", "eventName": event, "eventValue": value, "eventVector": vector,
             "disableOnUse": True}],
        "children": [{"name": "band", "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/lava-glow.shape.json"}, "color": "#FF7A2A30",
             "sortingOrder": -1}]}],
    }


# A star on the path is the continue point once taken.
LAVA_STAR = {
    "name": "star", "layer": OBSTACLE_LAYER,
    "components": [{"type": "CircleCollider2D", "radius": 0.4, "isTrigger": True},
                   {"type": "Collectible", "collectType": 1, "size": 0, "isSafe": True, "item": {"ref": "item"}}],
    "children": [{"name": "item", "id": "item", "transform": {"scale": [0.55, 0.55, 1]}, "components": [
        {"type": "SpriteRenderer", "sprite": {"asset": "sprites/star.shape.json"}, "color": "#FFFFFF",
         "sortingOrder": 3}]}],
}


def specials():
    for w in (PAD_WIDTH, 1.0, 2.6, 4.6):
        pad_sprite(w)
    sprite("glow", {"kind": "rounded-rectangle", "width": 12, "height": 0.5, "cornerRadius": 0.25})
    sprite("body", {"kind": "rectangle", "width": 12, "height": 30})
    sprite("rock", {"kind": "circle", "radius": 0.22})
    sprite("ember", {"kind": "circle", "radius": 0.16})
    sprite("crack", {"kind": "rounded-rectangle", "width": 1.1, "height": 0.08, "cornerRadius": 0.04})
    write("templates/lava/start.json", {
        "name": "start", "layer": OBSTACLE_LAYER,
        # The title's name stands 4.4 above its anchor: over the pad it would stand above the view, and
        # the ledges fill the view above the ball, so it stands in the clear space between the pad and
        # the lava.
        "components": [{"type": "LevelItemStartLava", "size": 0.55, "ballOffset": [0, 0.3, 0], "levelChannels": 1,
                        "titleOffset": [0, -5.2, 0], "endlessForceSwitch": BLUE, "lavaCreepSpeed": 0.3}],
        "children": [pad("ground", 2.6)],
    })
    write("templates/lava/end.json", {
        "name": "end", "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemEnd", "size": 2, "titleOffset": [0, 1.6, 0], "finishLine": {"ref": "finish"}}],
        "children": [
            pad("ground", 4.6, "#FFE7A0"),
            {"name": "finish", "id": "finish", "layer": OBSTACLE_LAYER,
             "transform": {"position": [0, 0.5, 0]},
             "components": [
                 {"type": "SpriteRenderer", "sprite": {"asset": "sprites/finish-line.shape.json"}, "color": "#FFE7A0"},
                 {"type": "BoxCollider2D", "size": [9, 0.6], "isTrigger": True},
                 {"type": "TriggerEndGoal", "summaryDelayTime": 1.0}]},
        ],
    })
    write("templates/lava/star.json", LAVA_STAR)
    for name, build in PART_BUILDERS.items():
        write(f"templates/lava/{name}.json", build(""))
    for name in ERUPTIONS:
        write(f"templates/lava/{name}.json", eruption_zone(name))
    write("templates/lava/rock.json", {
        "name": "rock", "layer": OBSTACLE_LAYER,
        "components": [
            {"type": "Rigidbody2D", "gravityScale": 1, "angularDrag": 0.05},
            {"type": "CircleCollider2D", "radius": 0.22, "isTrigger": True},
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/lava-rock.shape.json"}, "color": "#FF8A3A",
             "sortingOrder": 5},
            {"type": "ColorObstacle", "colorType": KILL, "manageSpriteColor": False},
            {"type": "Projectile", "useAutoRotation": True, "disableOnReset": True},
            # Fired from beyond an edge, a rock flies through the view and goes back to its spawner
            # once it has left it, so that an eruption's rocks do not keep falling for the whole run.
            {"type": "DisableOffscreen", "mustShowFirst": True},
        ],
    })


# The endless climb is stacked from chunks of three rows each; every chunk starts and ends near the
# middle, so that any chunk follows any other.
CHUNK_ROWS = 3
CHUNK_SIZE = CHUNK_ROWS * STEP
# (chunk count, from which endless item on, what the chunk may hold)
CHUNK_KINDS = [(4, 0, ()), (3, 8, ("brick", "platform-glide")), (3, 20, ("brick", "platform-small", "ember")),
               (3, 35, ("platform-glide", "ember", "spinner", "eruption-rocks"))]


def placed(doc, x, y):
    doc = dict(doc)
    doc["transform"] = {"position": [r2(x), r2(y), 0]}
    return doc


def chunk(index, start, extras):
    rng = random.Random(f"lava-chunk-{index}")
    children = []
    x = 0.0
    for row in range(CHUNK_ROWS):
        y = STEP * (row + 0.5)
        last = row == CHUNK_ROWS - 1
        x = rng.uniform(-0.5, 0.5) if last or row == 0 else max(-1.4, min(1.4, x + rng.uniform(-1.2, 1.2)))
        kind = "platform"
        pads = [e for e in extras if e.startswith("platform") or e == "brick"]
        if pads and row == 1:
            kind = rng.choice(pads)
        sfx = f"{index}-{row}"
        children.append(placed(PART_BUILDERS[kind](sfx), x, y))
        if row == 1 and "ember" in extras and rng.random() < 0.6:
            children.append(placed(ember(sfx), 0, y + STEP * 0.55))
        elif row == 1 and "spinner" in extras:
            children.append(placed(spinner(sfx), -1.9 if x > 0 else 1.9, y + 0.5))
    if "eruption-rocks" in extras:
        children.append(placed(eruption_zone("eruption-rocks"), 0, STEP * 1.8))
    children.append(placed(LAVA_STAR, x, STEP * (CHUNK_ROWS - 0.5) + 0.7))
    return {"name": f"chunk-{index}", "components": [
        {"type": "LevelItem", "size": r2(CHUNK_SIZE), "endlessAvailable": True, "endlessStartEnd": [start, -1],
         "endlessMediumHard": [start + 10, start + 25], "endlessForceSwitch": 0, "endlessForceStar": False,
         "endlessCanReverse": False}], "children": children}


def chunk_names():
    names, index = [], 0
    for count, start, extras in CHUNK_KINDS:
        for _ in range(count):
            names.append((f"chunk-{index}", index, start, extras))
            index += 1
    return names


def write_chunks():
    for name, index, start, extras in chunk_names():
        write(f"templates/lava/{name}.json", chunk(index, start, extras))


PARTS = ["platform", "platform-small", "platform-glide", "brick", "ember", "spinner", "eruption",
         "eruption-rocks", "eruption-side"]


def catalogue():
    obstacles = [special("lava", n) for n in PARTS] + [special("lava", n[0]) for n in chunk_names()]
    write_catalogue("lava", "Lava", obstacles, [special("lava", "star")], high_score=special("classic", "high-score"),
                    switch3=True, gaps=CLASSIC_GAPS)


# Per tier: (rows, chance of a brick, of a small or gliding platform, of an ember, of a spinner,
# of an eruption, lava creep speed)
TIER_RULES = {
    "easy": (14, 0.10, 0.10, 0.00, 0.00, 0.10, 0.25),
    "medium": (20, 0.20, 0.25, 0.12, 0.08, 0.15, 0.35),
    "hard": (26, 0.25, 0.35, 0.18, 0.14, 0.20, 0.45),
}


def r2(v):
    return round(v, 2)


def at(x, y):
    return {"x": r2(x), "y": r2(y), "z": 0}


def level(tier, index, count):
    rng = random.Random(f"lava-{tier}-{index}")
    rows, brick, hardpad, ember, spinner, eruption, creep = TIER_RULES[tier]
    progress = index / max(1, count - 1)
    rows += int(progress * 6)
    creep = r2(creep + progress * 0.1)
    entries = [{"name": "start", "pos": at(0, 0), "customParams": {"creepSpeed": str(creep)}}]
    x, y = 0.0, 0.0
    for row in range(rows):
        y += STEP
        # The first rows stay near the middle, so the opening bounces land.
        reach = 0.4 if row < 2 else REACH
        x = max(-HALF_WIDTH, min(HALF_WIDTH, x + rng.uniform(-reach, reach)))
        kind = "platform"
        roll = rng.random()
        if row >= 2 and roll < brick:
            kind = "brick"
        elif row >= 2 and roll < brick + hardpad:
            kind = rng.choice(["platform-small", "platform-glide"])
        entries.append({"name": kind, "pos": at(x, y)})
        if row >= 3 and rng.random() < ember:
            entries.append({"name": "ember", "pos": at(0, y + STEP * 0.55)})
        elif row >= 3 and rng.random() < spinner:
            side = -1.9 if x > 0 else 1.9
            entries.append({"name": "spinner", "pos": at(side, y + 0.5)})
        if rng.random() < 0.3:
            entries.append({"name": "star", "pos": at(x, y + 0.7)})
        if row >= 4 and rng.random() < eruption:
            entries.append({"name": rng.choice(["eruption", "eruption-rocks", "eruption-side"]),
                            "pos": at(0, y + 0.3)})
    entries.append({"name": "end", "pos": at(0, y + STEP)})
    return entries


def levels():
    return write_levels("lava", TIERS, level)


def mode_template(catalog):
    write("templates/modes/lava-mode.json", {
        "name": "Lava Mode",
        "components": [
            {
                "type": "GameModeControllerLava",
                "supportedModes": [LAVA_MODE, LAVA_ENDLESS],
                "inputStyle": 1,
                "layoutStyle": 0,
                "useCullingGroupRangeChecks": False,
                # Every jump of the ball is a bounce.
                "ballPrefab": {"template": "ball", "overrides": {"": {"ColorBall": {"tapState": 7}}}},
                "startColor": BLUE,
                "setBackgroundColor": True,
                "backgroundColor": BACKGROUND,
                "levelTitlePrefab": {"template": "hud/mode-title"},
                "obstacleCatalogPrefabs": [{"template": "catalogs/lava"}],
                "audioModel": {"ref": "sounds"},
                "lavaParent": {"ref": "lava"},
                "lavaStartOffset": [0, -3.0, 0],
                "lavaRockSpawner": {"ref": "rocks"},
                "brickBreakPrefab": {"template": "fx/burst-sparks"},
                "modeTutorialPrefab": {"template": "lava/tutorial"},
            },
            {
                "type": "ModeLevelCatalog",
                "supportedModes": [LAVA_MODE],
                "easyLevels": catalog["easy"],
                "medLevels": catalog["medium"],
                "hardLevels": catalog["hard"],
            },
        ],
        "children": [
            {"template": "sounds/mode-lava", "id": "sounds"},
            # The lava's surface is the object's origin; the body hangs below it.
            {"name": "lava", "id": "lava", "layer": OBSTACLE_LAYER, "transform": {"position": [0, -3.0, 0]},
             "components": [
                 {"type": "BoxCollider2D", "size": [12, 30], "offset": [0, -15.1], "isTrigger": True},
                 {"type": "ColorObstacle", "colorType": KILL, "manageSpriteColor": False}],
             "children": [
                 {"name": "body", "transform": {"position": [0, -15, 0]}, "components": [
                     {"type": "SpriteRenderer", "sprite": {"asset": "sprites/lava-body.shape.json"}, "color": LAVA,
                      "sortingOrder": 8}]},
                 {"name": "glow", "components": [
                     {"type": "SpriteRenderer", "sprite": {"asset": "sprites/lava-glow.shape.json"}, "color": "#FFC04A",
                      "sortingOrder": 9}]}]},
            {"name": "rocks", "id": "rocks", "components": [
                {"type": "ProjectileSpawner", "prefabs": [{"template": "lava/rock"}], "gravityRange": [0.3, 0.5]}]},
        ],
    })


def tutorial():
    write("templates/lava/tutorial.json", worded_tutorial(
        "DRAG TO STEER", "The ball bounces by itself.\nOutrun the rising lava", "Lava Tutorial"))


if __name__ == "__main__":
    specials()
    write_chunks()
    tutorial()
    catalogue()
    mode_template(levels())
