#!/usr/bin/env python3
"""Writes the line mode's content: its pieces of track (the start and end pieces, plain straights and
curves, switcher pieces and pieces that carry an obstacle of the library), the dot and the chaser,
its catalogue, its tutorial, its mode template and one level file for every level of its three tiers.

A level is a chain of pieces: the line layout turns each piece to continue where the one before it
ended, so the recipe only picks the order. Deterministic: every level is drawn from a generator seeded
by its tier and index. Run from the repository root:

    python3 tools/levels/make_line.py
"""
import copy
import json
import math
import os
import random

from make_classic import ASSETS, BLUE, GOLD, OBSTACLE_LAYER, PINK, PURPLE, RANDOM, worded_tutorial, write, write_levels
from recipe_kit import course_size, music, track_controller, write_mode, write_sound_set

TIERS = [("easy", 24), ("medium", 32), ("hard", 44)]
LINE_MODE, LINE_ENDLESS = 35, 36
KILL = 5
DOT_SPACING = 0.6
START_DOT_SPACING = 0.8
BALL_START = 2.0
BACKGROUND = "#1B2A3A"


def straight(length):
    return [[0, 0, 0], [0, round(length / 3, 4), 0], [0, round(2 * length / 3, 4), 0], [0, length, 0]]


def arc(radius, degrees, left):
    """A circular arc as one cubic curve, starting at the origin heading up."""
    t = math.radians(degrees)
    k = 4.0 / 3.0 * math.tan(t / 4.0) * radius
    side = -1.0 if left else 1.0
    end = [side * (radius - radius * math.cos(t)), radius * math.sin(t)]
    tangent = [side * math.sin(t), math.cos(t)]
    p2 = [end[0] - k * tangent[0], end[1] - k * tangent[1]]
    pts = [[0, 0], [0, k], p2, end]
    return [[round(p[0], 4), round(p[1], 4), 0] for p in pts]


def path(points):
    # Sampled finely: the layout reads a piece's heading at its end from the last two samples.
    return {"name": "path", "id": "path",
            "components": [{"type": "BezierSpline", "points": points, "samplesPerCurve": 60}]}


def track_line():
    # The track itself, dim under the gliding dots (opaque, so its joints do not show); the item lays it along its path.
    return {"name": "line", "layer": OBSTACLE_LAYER,
            "components": [{"type": "LineRenderer", "useWorldSpace": False, "startWidth": 0.05, "endWidth": 0.05,
                            "startColor": "#4B5B70", "endColor": "#4B5B70", "sortingOrder": -1}]}


def strip_culling(node):
    # The proximity culling is the classic modes' own; a track piece keeps every part live.
    node["components"] = [c for c in node.get("components", [])
                          if c["type"] not in ("ObstacleParent", "KClosestObstacle")]
    if not node["components"]:
        del node["components"]
    if node.get("id", "").startswith("cull"):
        del node["id"]
    for kid in node.get("children", []):
        strip_culling(kid)


def library_body(template, position, extra):
    """The parts of a library obstacle without its own item component: the piece is the item."""
    with open(os.path.join(ASSETS, "templates", template + ".json")) as f:
        doc = json.load(f)
    parts = copy.deepcopy(doc.get("children", []))
    for part in parts:
        strip_culling(part)
        if part.get("name") in extra:
            part.setdefault("transform", {}).update(extra[part["name"]])
    return {"name": "obstacle", "transform": {"position": position}, "children": parts}


def child(template, position):
    return {"template": template, "transform": {"position": position}}


# ---- the parts every piece shares ----

def dot():
    write("templates/line/dot.json", {
        "name": "dot",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/line-dot.shape.json"},
                        "color": "#FFFFFF99", "sortingOrder": 0}],
    })
    write("sprites/line-dot.shape.json", {"kind": "circle", "radius": 0.07})
    write("sprites/line-chaser.shape.json", {"kind": "star", "tips": 4, "radius": 0.42, "innerRadius": 0.14})


def chaser():
    # The chaser's touch kills whatever the ball's colour.
    write("templates/line/chaser.json", {
        "name": "chaser",
        "layer": OBSTACLE_LAYER,
        "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/line-chaser.shape.json"},
             "color": "#E8E8F0", "sortingOrder": 6},
            {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": True},
            {"type": "ColorObstacle", "colorType": KILL, "manageSpriteColor": False},
        ],
    })


def piece(name, points, children=(), item=None, kind="LevelItemLine"):
    length_hint = {"type": kind, "linePrefab": {"template": "line/dot"}, "distancePerDot": DOT_SPACING,
                   "spline": {"ref": "path"}}
    length_hint.update(item or {})
    write(f"templates/line/{name}.json", {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "components": [length_hint],
        "children": [path(points), track_line()] + list(children),
    })


def specials():
    dot()
    chaser()
    start_item = {"type": "LevelItemStartLine", "linePrefab": {"template": "line/dot"},
                  "distancePerDot": START_DOT_SPACING, "spline": {"ref": "path"},
                  "lineStartDistance": BALL_START, "titleOffset": [0, 0.7, 0], "levelChannels": 2,
                  "endlessForceSwitch": RANDOM, "chaserDelay": 1.0, "chaserSpeed": 1.0,
                  "chaserStartOffset": 2.0, "chaserContinueDelay": 1.5, "chaserContinueOffset": 3.0}
    write("templates/line/start.json", {
        "name": "start", "layer": OBSTACLE_LAYER, "components": [start_item],
        "children": [path(straight(END_LENGTH)), track_line()],
    })
    write("templates/line/end.json", {
        "name": "end", "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemEndLine", "linePrefab": {"template": "line/dot"},
                        "distancePerDot": DOT_SPACING, "spline": {"ref": "path"},
                        "titleOffset": [0, 3.6, 0], "finishLine": {"ref": "finish"}}],
        "children": [path(straight(END_LENGTH)), track_line(), {
            "name": "finish", "id": "finish", "layer": OBSTACLE_LAYER,
            "transform": {"position": [0, 2.0, 0]},
            "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/finish-line.shape.json"},
                 "color": "#FFFFFF"},
                {"type": "BoxCollider2D", "size": [6, 0.3], "isTrigger": True},
                {"type": "TriggerEndGoal", "summaryDelayTime": 1.0},
            ]}],
    })


# ---- pieces of track ----

# name: (points, children builder)
CURVES = {
    "straight": straight(4.0),
    "left-45": arc(4.0, 45, True),
    "right-45": arc(4.0, 45, False),
    "left-90": arc(3.5, 90, True),
    "right-90": arc(3.5, 90, False),
}
TURN = {"straight": 0, "left-45": 45, "right-45": -45, "left-90": 90, "right-90": -90}

SWITCHES = {"switch-4": "classic/switch-4", "switch-3": "classic/switch-3",
            "switch-blue-gold": "classic/switch-blue-gold", "switch-pink-purple": "classic/switch-pink-purple"}

# name: (library template, piece length, star inside, forced colour, parts moved aside)
OBSTACLES = {
    "ring": ("obstacles/ring-4", 7.0, True, 0, {}),
    "square": ("obstacles/square", 7.0, True, RANDOM, {}),
    "bar": ("obstacles/color-bar", 4.0, False, 0, {}),
    "bars": ("obstacles/horizontal-bars", 4.0, False, RANDOM, {}),
    "starburst": ("obstacles/starburst", 7.0, True, RANDOM, {}),
    "cross": ("obstacles/cross", 6.0, True, RANDOM, {"rotor": {"position": [-1.55, 0, 0]}}),
}


def endless(start, forced, star):
    return {"endlessAvailable": True, "endlessStartEnd": [start, -1], "endlessMediumHard": [10, 25],
            "endlessForceSwitch": forced, "endlessForceStar": star}


SWITCH_LENGTH = 3.0
# The start and end pieces' straight run.
END_LENGTH = 6.0


def piece_path(kind):
    """The spline points of a track piece: a curve, a switcher or an obstacle by its kind."""
    if kind in CURVES:
        return CURVES[kind]
    return straight(OBSTACLES[kind][1] if kind in OBSTACLES else SWITCH_LENGTH)


def pieces():
    for name, pts in CURVES.items():
        piece(f"track-{name}", pts, item=endless(0, 0, False) if name != "straight" else None)
    for name, template in SWITCHES.items():
        piece(f"track-{name}", piece_path(name), [child(template, [0, SWITCH_LENGTH / 2, 0])])
    for i, (name, (template, length, star, forced, aside)) in enumerate(OBSTACLES.items()):
        mid = [0, length / 2, 0]
        parts = [library_body(template, mid, aside)]
        if star:
            parts.append(child("classic/star", mid))
        piece(f"track-{name}", piece_path(name), parts, item=endless(i, forced, star))


def catalogue():
    def special(name, template=None):
        return {"name": name, "prefab": {"template": template or f"line/{name}"}}
    tracks = [special(f"track-{n}") for n in CURVES] + [special(f"track-{n}") for n in SWITCHES]
    tracks += [special(f"track-{n}") for n in OBSTACLES]
    write("templates/catalogs/line.json", {
        "name": "Line Catalog",
        "components": [{
            "type": "ObstacleCatalog",
            "title": "Line",
            "entryStart": special("start"),
            "entryEnd": special("end"),
            "entryCollectStar": special("star", "classic/star"),
            "entrySwitch4": special("track-switch-4"),
            "entrySwitch3": special("track-switch-3"),
            "collectibles": [special("star", "classic/star")],
            "obstacles": tracks,
        }],
    })


# The track's camera holds the ball higher than the classic camera does: the tutorial's words stand
# under it, without the tap ring, which would stand on the chaser coming up behind.
TRACK_TUTORIAL = {"panel_y": -500, "ring": False}


def tutorial():
    write("templates/line/tutorial.json", worded_tutorial(
        "TAP TO RUN", "Keep ahead of the\nstar behind you", "Line Tutorial", **TRACK_TUTORIAL))


# ---- levels ----

TIER_POOLS = {
    "easy": ["ring", "ring", "bar", "square"],
    "medium": ["ring", "square", "bar", "bars", "starburst"],
    "hard": ["ring", "square", "bars", "starburst", "cross", "cross"],
}
TIER_SWITCHES = {
    "easy": ["switch-4"],
    "medium": ["switch-4", "switch-4", "switch-3"],
    "hard": ["switch-4", "switch-3", "switch-3"],
}
TIER_CURVES = {
    "easy": ["straight", "left-45", "right-45"],
    "medium": ["straight", "left-45", "right-45", "left-90", "right-90"],
    "hard": ["left-45", "right-45", "left-90", "right-90"],
}


def curve(rng, tier, heading):
    """A bend that keeps the track from turning back on itself: the heading stays within 90 degrees
    of straight up."""
    options = [c for c in TIER_CURVES[tier] if abs(heading + TURN[c]) <= 90]
    return rng.choice(options)


def level(tier, index, count):
    rng = random.Random(f"line-{tier}-{index}")
    progress, obstacles, difficulty = course_size(rng, tier, index, count, {"easy": 3, "medium": 5, "hard": 7})
    # The chaser grows faster through the tiers; a level gives its own through the start entry.
    chase = {"easy": 0.8, "medium": 1.0, "hard": 1.2}[tier] + round(0.3 * progress, 2)
    start = {"name": "start", "customParams": {"chaserSpeed": f"{chase:.2f}"}}
    entries = [start, {"name": "track-straight"}]
    heading = 0
    for i in range(obstacles):
        if i == 0 or rng.random() < 0.7:
            entries.append({"name": "track-" + rng.choice(TIER_SWITCHES[tier])})
        entry = {"name": "track-" + rng.choice(TIER_POOLS[tier]), "difficulty": difficulty}
        if tier == "hard" and progress > 0.5:
            entry["speed"] = round(1.0 + 0.25 * progress, 2)
        entries.append(entry)
        if rng.random() < 0.6 + 0.3 * progress:
            bend = curve(rng, tier, heading)
            heading += TURN[bend]
            entries.append({"name": "track-" + bend})
    entries.append({"name": "end"})
    return entries


def levels():
    return write_levels("line", TIERS, level)


def mode_template(catalog):
    write_mode("line", "Line", track_controller("GameModeControllerLine", [LINE_MODE, LINE_ENDLESS], BACKGROUND,
                                                "line", {
        "modeTutorialPrefab": {"template": "line/tutorial"},
        "chaserPrefab": {"template": "line/chaser"},
    }), catalog, [{"template": "sounds/mode-line", "id": "sounds"}])


def sounds():
    write_sound_set("templates/sounds/mode-line.json", "ModeAudioModelClassic",
                    [("tapBall", "tap-line"), ("collectStar", "star-line"), music("music-line")])


if __name__ == "__main__":
    specials()
    pieces()
    catalogue()
    tutorial()
    sounds()
    mode_template(levels())
