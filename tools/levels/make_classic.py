#!/usr/bin/env python3
"""Writes the classic mode's content: its special items (start, end, star, best-score line, the
switchers of every colour combination, the three gaps), the obstacles it adds to the obstacle
library, the culling's group and obstacle on every library obstacle it uses, its obstacle catalogue
over the library, its mode template, and one level file for every level of its four tiers.

Deterministic: every level is drawn from a random generator seeded by its tier and index, so running
the script again rewrites the same files. Run from the repository root:

    python3 tools/levels/make_classic.py
"""
import json
import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

BLUE, GOLD, PINK, PURPLE, KILL, RANDOM, RANDOM3, GREY = 1, 2, 3, 4, 5, 6, 7, 8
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


def course_start(color):
    """A course's start: the ball stands on the ground near the top of the start item, where the
    camera frames the start of a run (the room below is the margin the camera may show under it). The
    ground, of the colour, is solid where it is drawn: the ball falls back onto it until the climb
    begins."""
    return {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStart", "size": 10, "ballOffset": [0, 2.25, 0], "levelChannels": 2,
                        "titleOffset": [0, 0.9, 0], "endlessForceSwitch": RANDOM}],
        "children": [{
            "name": "ground",
            "layer": BOUNDARY_LAYER,
            "transform": {"position": [0, 2.0, 0]},
            "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/start-ground.shape.json"},
                            "color": color},
                           {"type": "BoxCollider2D", "size": [2.6, 0.1]}],
        }],
    }


def course_end(color, width):
    """A course's end: a finish line of the colour across the width, which ends the level."""
    return {
        "name": "end",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemEnd", "size": 4, "titleOffset": [0, 1.2, 0],
                        "finishLine": {"ref": "finish"}}],
        "children": [{
            "name": "finish", "id": "finish", "layer": OBSTACLE_LAYER,
            "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/finish-line.shape.json"}, "color": color},
                {"type": "BoxCollider2D", "size": [width, 0.3], "isTrigger": True},
                {"type": "TriggerEndGoal", "summaryDelayTime": 1.0},
            ],
        }],
    }


def star_item(color, order=3, scale=None, children=None):
    """The star a course collects, drawn in the colour (at a scale, with children of its look, where
    given)."""
    item = {"name": "item", "id": "item"}
    if scale:
        item["transform"] = {"scale": [scale, scale, 1]}
    item["components"] = [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/star.shape.json"},
                           "color": color, "sortingOrder": order}]
    if children:
        item["children"] = children
    return {
        "name": "star",
        "layer": OBSTACLE_LAYER,
        "components": [
            {"type": "CircleCollider2D", "radius": 0.4, "isTrigger": True},
            {"type": "Collectible", "collectType": 1, "size": 0, "item": {"ref": "item"}},
        ],
        "children": [item],
    }


def visit_objects(node, fn):
    """Calls fn on every JSON object in a document, outermost first."""
    if isinstance(node, dict):
        fn(node)
        for v in node.values():
            visit_objects(v, fn)
    elif isinstance(node, list):
        for v in node:
            visit_objects(v, fn)


def worded_tutorial(header, body, name=None, panel_y=None, ring=True):
    """The classic tutorial dialog (written by this script) with a mode's own header and body. panel_y
    (canvas units from the middle) moves the words off a ball the mode's camera holds elsewhere;
    ring=False leaves out the tap ring under them."""
    with open(os.path.join(ASSETS, "templates", "classic", "tutorial.json")) as f:
        doc = json.load(f)
    words = {"TAP TO JUMP": header, "Pass only through\nyour own colour": body}

    def swap(node):
        if node.get("text") in words:
            node["text"] = words[node["text"]]
        if node.get("name") == "Panel":
            if panel_y is not None:
                node["transform"]["anchoredPosition"][1] = panel_y
            if not ring:
                node["children"] = [c for c in node.get("children", []) if c.get("name") != "Tap Ring"]
    visit_objects(doc, swap)
    if name is not None:
        doc["name"] = name
    return doc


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
    write("templates/classic/star.json", star_item("#FFFFFF"))
    write("templates/classic/start.json", course_start("#FFFFFF"))
    write("templates/classic/end.json", course_end("#FFFFFF", 6))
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


# ---- the classic obstacle library ----

COLORS4 = [BLUE, GOLD, PINK, PURPLE]
# Soft glows behind the parts; they never collide, so any colour will do.
GLOW_COLORS = ["#4FC3F740", "#FFD54F40", "#F0629240", "#BA68C840"]


def part(name, sprite, color, position=(0, 0, 0), rotation=0, collider=None, extra=()):
    """A coloured part: drawn, a trigger the ball tests, and the colour it lets through."""
    col = collider or {"type": "PolygonCollider2D", "isTrigger": True}
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "transform": {"position": list(position), "rotation": [0, 0, rotation]},
        "components": [{"type": "SpriteRenderer", "sprite": {"asset": sprite}}, col,
                       {"type": "ColorObstacle", "colorType": color}] + list(extra),
    }


def dot(name, color, position=(0, 0, 0), extra=()):
    return part(name, "sprites/obstacle-dot.shape.json", color, position,
                collider={"type": "CircleCollider2D", "isTrigger": True, "radius": 0.16}, extra=extra)


def cycle(easy, med, hard):
    return {"cycleTimeEasy": [easy, easy], "cycleTimeMed": [med, med], "cycleTimeHard": [hard, hard]}


def ring(name, colors, spin, period):
    """Four quarter arcs round the path, one of each colour, turning."""
    return {
        "name": name,
        "id": name,
        "components": [dict({"type": "ObstacleAnimSpin", "cycleReverse": spin < 0}, **period)],
        "children": [part(f"arc {i}", "sprites/arc-quarter.shape.json", c, rotation=90 * i)
                     for i, c in enumerate(colors)],
    }


def zone_band(color):
    return {"name": "band", "transform": {"scale": [3.555555555555556, 0.5555555555555556, 1]},
            "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/rounded-square.shape.json"},
                            "color": color, "sortingOrder": -1}]}


def flip_bar():
    """A colour bar that turns over like a card while its glow breathes and shifts colour."""
    return {
        "name": "flip-bar",
        "components": [{"type": "LevelItem"}],
        "children": [
            {"name": "glow", "id": "glow", "transform": {"scale": [1.2, 1.6, 1]},
             "components": [
                 {"type": "SpriteRenderer", "sprite": {"asset": "sprites/obstacle-long-bar.shape.json"},
                  "color": "#FFFFFF40", "sortingOrder": -1},
                 dict({"type": "ObstacleAnimFreeColorCycle", "sprites": [{"ref": "glow"}], "colors": GLOW_COLORS,
                       "solidTimePercentage": 0.2, "blendTimePercentage": 0.3, "manageAlpha": False,
                       "animReflected": False, "startingOffset": 0}, **cycle(4, 3.2, 2.4)),
                 dict({"type": "ObstacleAnimScaleXYZ", "animMin": [1.0, 1.0, 1], "animMax": [1.15, 1.8, 1]},
                      **cycle(2, 1.6, 1.2)),
             ]},
            {"name": "flipper",
             "components": [dict({"type": "ObstacleAnimFlip", "animMin": [1, 1, 1], "animMax": [1, -1, 1],
                                  "initialAlpha": 1.0, "midpointAlpha": 0.35, "finalAlpha": 1.0, "midpoint": 0.5},
                                 **cycle(2, 1.6, 1.2))],
             "children": [{
                 "name": "cycler",
                 "components": [dict({"type": "ObstacleAnimColorCycle", "colors": COLORS4, "targetChildren": True,
                                      "animReflected": False, "startingOffset": 0}, **cycle(4, 3.2, 2.4))],
                 "children": [part("bar", "sprites/obstacle-long-bar.shape.json", BLUE)],
             }]},
        ],
    }


def fade_square():
    """A turning square whose sides fade out (and stop colliding) and back, round drifting motes."""
    motes = [{"name": f"mote {i}", "transform": {"position": [0.5 * (i - 1), 0.4 * (i % 2), 0],
                                                  "scale": [0.4, 0.4, 1]},
              "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/obstacle-dot.shape.json"},
                              "color": "#FFFFFF66", "sortingOrder": -1},
                             dict({"type": "ObstacleAnimRandomMove", "moveRadius": 0.45, "instantMove": False},
                                  **cycle(1.5, 1.2, 1.0))]}
             for i in range(3)]
    sides = [part(f"side {i}", "sprites/obstacle-side.shape.json", c, pos, rot)
             for i, (c, pos, rot) in enumerate([(BLUE, (0, -1.17, 0), 0), (GOLD, (1.17, 0, 0), 90),
                                                 (PINK, (0, 1.17, 0), 180), (PURPLE, (-1.17, 0, 0), 270)])]
    return {
        "name": "fade-square",
        "components": [{"type": "LevelItem"}],
        "children": [{
            "name": "frame",
            "components": [
                dict({"type": "ObstacleAnimRotate", "animMin": [0, 0, 360], "animMax": [0, 0, 0],
                      "animReflected": False, "startingOffset": 0}, **cycle(6, 5, 4)),
                dict({"type": "ObstacleAnimFade", "alphaRange": [0.2, 1.0], "colliderThreshold": 0.3,
                      "startingOffset": 0}, **cycle(5, 4.4, 3.8)),
            ],
            "children": sides,
        }, {"name": "motes", "children": motes}],
    }


def switch_ring():
    """Two rings of the four colours, one shown at a time, with sparks run on the level clock."""
    return {
        "name": "switch-ring",
        "components": [{"type": "LevelItem"}],
        "children": [
            {"name": "states",
             "components": [dict({"type": "ObstacleAnimObjectSwitch", "toggleObjects": [{"ref": "ring a"},
                                                                                        {"ref": "ring b"}],
                                  "animReflected": False, "startingOffset": 0}, **cycle(4, 3.4, 2.8))],
             "children": [ring("ring a", COLORS4, 1, cycle(4, 3.5, 3)),
                          ring("ring b", [PINK, PURPLE, BLUE, GOLD], -1, cycle(4, 3.5, 3))]},
            {"name": "sparks", "id": "sparks",
             "components": [
                 {"type": "ParticleSystem", "main": {"startSize": 0.08, "startSpeed": 0.6, "startLifetime": 1.4,
                                                     "startColor": "#FFFFFFAA"}},
                 dict({"type": "ObstacleAnimParticleManager", "managedParticleSystems": [{"ref": "sparks"}],
                       "particlesAttractedToCenter": True}, **cycle(2, 2, 2)),
             ]},
        ],
    }


def trigger_gate():
    """A bar gate that starts to slide only when the ball crosses the sensor below it. On the way the
    ball is boosted by a speed zone; past the gate the lamps and the grey beacon between them take the
    ball's colour, and at the top a flare bursts once in it."""
    lamps = [{"name": f"lamp {i}", "id": f"gateLamp{i}",
              "transform": {"position": [-1.9 + 3.8 * i, 2.4, 0], "scale": [0.3, 0.3, 1]},
              "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/star.shape.json"},
                              "color": "#FFFFFF"},
                             {"type": "SpriteRecolor", "colorType": [BLUE, PINK][i]}]}
             for i in range(2)]
    beacon = {"name": "beacon", "id": "gateBeacon",
              "transform": {"position": [0, 2.4, 0], "scale": [0.35, 0.35, 1]},
              "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/star.shape.json"},
                              "color": "#FFFFFFFF"},
                             {"type": "AnimAutoPulse", "animTime": 1.0, "animMode": 11, "looping": True,
                              "scaleMinMax": [0.9, 1.15], "colorTypeMin": GREY, "colorTypeMax": GREY,
                              "colorMin": "#FFFFFF66", "colorMax": "#FFFFFFFF", "sprites": [{"ref": "gateBeacon"}]}]}
    flare = [{"name": "flare zone", "layer": OBSTACLE_LAYER, "transform": {"position": [0, 3.1, 0]},
              "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [3.2, 0.5]},
                             {"type": "TriggerAnimate", "animObjs": [{"ref": "gateFlare"}], "adoptBallColor": True}]},
             # The pulse scales its own node evenly; the bar below it gives the flare its shape.
             {"name": "flare", "id": "gateFlare", "transform": {"position": [0, 3.1, 0]},
              "components": [{"type": "AnimAutoPulse", "animTime": 0.6, "animMode": 11, "looping": False,
                              "scaleMinMax": [1.0, 1.2], "colorTypeMin": GREY, "colorTypeMax": GREY,
                              "colorMin": "#FFFFFF00", "colorMax": "#FFFFFFA0", "sprites": [{"ref": "gateFlareBar"}]}],
              "children": [{"name": "bar", "id": "gateFlareBar", "transform": {"scale": [3.0, 0.2, 1]},
                            "components": [{"type": "SpriteRenderer",
                                            "sprite": {"asset": "sprites/rounded-square.shape.json"},
                                            "color": "#FFFFFF00", "sortingOrder": -1}]}]}]
    return {
        "name": "trigger-gate",
        "components": [{"type": "LevelItem"}],
        "children": [
            {"name": "sensor", "layer": OBSTACLE_LAYER, "transform": {"position": [0, -2.9, 0]},
             "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [4.6, 0.4]},
                            {"type": "ObstacleAnimTrigger", "obstacleTargets": [{"ref": "gateTrack"},
                                                                                 {"ref": "gateTimer"}]}]},
            {"name": "boost", "layer": OBSTACLE_LAYER, "transform": {"position": [0, -2.2, 0]},
             "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [3.2, 0.5]},
                            {"type": "TriggerSpeedBoost", "speedMultiplyer": 1.1,
                             "adjustBallPositionOnBounce": False}],
             "children": [zone_band("#35E2F260")]},
            {"name": "track", "id": "gateTrack",
             "components": [dict({"type": "ObstacleAnimMove", "animMin": [-2.5, 0, 0], "animMax": [2.5, 0, 0],
                                  "animReflected": False, "startingOffset": 0, "waitToTrigger": True},
                                 **cycle(5, 4, 3))],
             "children": [part(f"bar {i}", "sprites/obstacle-bar.shape.json", COLORS4[i % 4],
                               (-9.375 + 1.25 * i, 0, 0)) for i in range(16)]},
            # Half way through each pass of the track the lamps' frame blinks.
            {"name": "timer", "id": "gateTimer",
             "components": [dict({"type": "ObstacleAnimMultiTrigger", "waitToTrigger": True, "animReflected": False,
                                  "startingOffset": 0,
                                  "triggers": [{"obstacle": {"ref": "gateBlink"}, "offset": 0.5}]},
                                 **cycle(5, 4, 3))]},
            {"name": "frame", "id": "gateBlink", "transform": {"position": [0, 2.4, 0]},
             "components": [dict({"type": "ObstacleAnimScale", "animMin": [1, 1, 1], "animMax": [1.3, 1.3, 1],
                                  "waitToTrigger": True, "looping": False}, **cycle(0.5, 0.5, 0.5))],
             "children": [{"name": "rim", "transform": {"scale": [4.4, 0.25, 1]},
                           "components": [{"type": "SpriteRenderer",
                                           "sprite": {"asset": "sprites/rounded-square.shape.json"},
                                           "color": "#FFFFFF30", "sortingOrder": -1}]}]},
            {"name": "recolor", "layer": OBSTACLE_LAYER, "transform": {"position": [0, 1.6, 0]},
             "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [3.2, 0.5]},
                            {"type": "TriggerRecolor", "spriteRecolors": [{"ref": "gateLamp0"},
                                                                          {"ref": "gateLamp1"}],
                             "animObjs": [{"ref": "gateBeacon"}]}]},
        ] + lamps + [beacon] + flare,
    }


def burst_physical():
    """A starburst whose dots are thrown out and fall under gravity, with a burst of sparks each time."""
    dots = [dot(f"dot {i}", COLORS4[i % 4],
                extra=[{"type": "Rigidbody2D", "bodyType": 1, "gravityScale": 0}]) for i in range(8)]
    return {
        "name": "burst-physical",
        "components": [{"type": "LevelItem"}],
        "children": [{
            "name": "burst",
            "components": [dict({"type": "ObstacleAnimStarburst", "animMode": 3,
                                 "childParams": [{"radiusRange": [0.45, 1.65], "scaleRange": [1.0, 1.0],
                                                  "angleRange": [0, 45], "spinRange": [-2, 2]}],
                                 "childrenArePhysical": True, "manageChildGravity": True,
                                 "easyGravityScale": 0.15, "mediumGravityScale": 0.25, "hardGravityScale": 0.35,
                                 "fxPrefab": {"template": "fx/burst-sparks"}}, **cycle(3, 2.6, 2.2))],
            "children": dots,
        }],
    }


def follow_circle():
    """Dots running round a circle, each trailed by a follower of its colour."""
    leaders = [dot(f"dot {i}", COLORS4[i % 4]) for i in range(8)]
    for i, d in enumerate(leaders):
        d["id"] = f"leader{i}"
    followers = [dot(f"follower {i}", COLORS4[(2 * i) % 4],
                     extra=[{"type": "ObstacleTargetFollow", "targetObject": {"ref": f"leader{2 * i}"},
                             "moveType": 1, "smoothTime": 0.25}]) for i in range(4)]
    return {
        "name": "follow-circle",
        "components": [{"type": "LevelItem"}],
        "children": [{
            "name": "circle",
            "components": [dict({"type": "ObstaclePathMover", "pathType": 1, "moveScale": [1.3, 1.3],
                                 "moveScaleMax": [1.3, 1.3], "animReflected": False, "startingOffset": 0},
                                **cycle(6, 5, 4))],
            "children": leaders,
        }, {"name": "followers", "children": followers}],
    }


def spline_rail():
    """Beads running along a curve, the curve laid out in faint rail dots."""
    beads = [dot(f"bead {i}", COLORS4[i % 4]) for i in range(8)]
    return {
        "name": "spline-rail",
        "components": [{"type": "LevelItem"}],
        "children": [
            {"name": "path", "id": "path",
             "components": [{"type": "BezierSpline",
                             "points": [[-2.4, 0, 0], [-1.6, 1.2, 0], [-0.8, 1.2, 0], [0, 0, 0], [0.8, -1.2, 0],
                                        [1.6, -1.2, 0], [2.4, 0, 0]],
                             "modes": [0, 2, 0], "samplesPerCurve": 12},
                            {"type": "SplineRenderer", "spline": {"ref": "path"},
                             "spritePrefab": {"template": "obstacles/rail-dot"}, "spriteCount": 24}]},
            {"name": "beads",
             "components": [dict({"type": "ObstacleAnimBezierSpline", "spline": {"ref": "path"}, "autoFacing": True,
                                  "startingOffset": 0, "animReflected": False}, **cycle(6, 5, 4))],
             "children": beads},
        ],
    }


def grid_star():
    """The pixel ring without its centre pieces: a grey star circles inside it, to be timed past."""
    doc = json.load(open(os.path.join(ASSETS, "templates/obstacles/pixel-ring.json")))
    doc["name"] = "grid-star"
    grid = doc["children"][0]
    grid["children"] = [c for c in grid["children"] if c["name"] in ("planes", "ring")]
    grid["children"].append({
        "name": "orbit",
        "components": [dict({"type": "ObstacleAnimRotate", "animMax": [0, 0, -360], "animReflected": False,
                             "startingOffset": 0}, **cycle(6, 5, 4))],
        "children": [{"name": "star", "transform": {"position": [0.75, 0, 0]},
                      "components": [{"type": "ObstacleGridShapeSprite",
                                      "sprite": {"asset": "sprites/grid-star.shape.json"},
                                      "colorType": GREY, "alphaCutoff": 0.5, "sortingOrder": 1}]}],
    })
    return doc


def library():
    write("sprites/grid-star.shape.json", {"kind": "star", "tips": 5, "radius": 0.3, "innerRadius": 0.14,
                                          "pixelsPerUnit": 10})
    write("templates/obstacles/rail-dot.json", {
        "name": "rail-dot",
        "transform": {"scale": [0.35, 0.35, 1]},
        "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/obstacle-dot.shape.json"},
                        "color": "#FFFFFF30", "sortingOrder": -2}],
    })
    write("templates/fx/burst-sparks.json", {
        "name": "burst-sparks",
        "active": False,
        "components": [{"type": "ParticleSystem",
                        "main": {"duration": 0.2, "looping": False, "startLifetime": [0.4, 0.7],
                                 "startSpeed": [2.0, 4.0], "startSize": [0.06, 0.1], "startColor": "#FFFFFFCC",
                                 "simulationSpace": 1, "maxParticles": 32},
                        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 16}]},
                        "shape": {"shapeType": 0, "radius": 0.1},
                        "sprite": {"asset": "sprites/obstacle-dot.shape.json"}, "sortingLayer": "fx"},
                       {"type": "DisableFuse", "defaultFuse": 0.8}],
    })
    for doc in [flip_bar(), fade_square(), switch_ring(), trigger_gate(), burst_physical(), follow_circle(),
                spline_rail(), grid_star()]:
        write(f"templates/obstacles/{doc['name']}.json", doc)


# ---- culling ----

def has_collider(node):
    return any(c["type"].endswith("Collider2D") for c in node.get("components", []))


def collider_nodes(node):
    found = [node] if has_collider(node) else []
    for child in node.get("children", []):
        found += collider_nodes(child)
    return found


def prepare_culling(rel):
    """Splits a library template into its group and obstacle for the proximity culling: the child that
    holds the coloured parts becomes the group (hidden when it lies far from the ball while its item
    runs on) and its own obstacle, listing every collider below it, all of which may be on while it
    is the obstacle nearest the ball."""
    path = os.path.join(ASSETS, rel)
    doc = json.load(open(path))
    children = [c for c in doc.get("children", []) if "template" not in c]
    group = max(children, key=lambda c: len(collider_nodes(c)))
    group_id = group.setdefault("id", "cullGroup")
    colliders = collider_nodes(group)
    refs = []
    for i, node in enumerate(colliders):
        node.setdefault("id", f"cullCollider{i}")
        refs.append({"ref": node["id"]})
    comps = [c for c in group.get("components", []) if c["type"] not in ("ObstacleParent", "KClosestObstacle")]
    comps += [
        {"type": "ObstacleParent", "Obstacles": [{"ref": group_id}], "ObstacleTransforms": [{"ref": group_id}]},
        {"type": "KClosestObstacle", "colliderModel": {"colliders": refs}, "collidersToEnable": len(refs)},
    ]
    group["components"] = comps
    with open(path, "w") as f:
        json.dump(doc, f, indent=2)
        f.write("\n")


def culling():
    for template in sorted({entry[0] for entry in OBSTACLES.values()}):
        prepare_culling(f"templates/{template}.json")


def tutorial_ring():
    """The first ring a player meets: the library ring with a hint behind each arc, hidden until a
    tutorial marks the arcs that let the ball through in its present colour."""
    doc = json.load(open(os.path.join(ASSETS, "templates/obstacles/ring-4.json")))
    doc["name"] = "ring-4-tutorial"
    for node in collider_nodes(doc):
        sprite = next(c for c in node["components"] if c["type"] == "SpriteRenderer")
        hint = f"{node['id']}Hint"
        node["components"].append({"type": "TutorialObstacle", "_sprite": {"ref": hint},
                                   "_obstacle": {"ref": node["id"]}})
        node.setdefault("children", []).append({
            "name": "hint", "id": hint, "active": False, "transform": {"scale": [1.18, 1.18, 1]},
            "components": [{"type": "SpriteRenderer", "sprite": sprite["sprite"], "sortingOrder": -1}]})
    write("templates/classic/ring-4-tutorial.json", doc)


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
    "flip-bar": ("obstacles/flip-bar", 3.0, 5, 0, False, False, {}),
    "fade-square": ("obstacles/fade-square", 5.2, 6, RANDOM, True, True, {}),
    "path-circle": ("obstacles/path-circle", 5.0, 6, RANDOM, True, True, {}),
    "spline-rail": ("obstacles/spline-rail", 4.0, 7, RANDOM, False, True, {}),
    "switch-ring": ("obstacles/switch-ring", 5.0, 9, RANDOM, True, True, {}),
    "follow-circle": ("obstacles/follow-circle", 5.0, 9, RANDOM, True, True, {}),
    "trigger-gate": ("obstacles/trigger-gate", 7.0, 10, RANDOM, False, False, {}),
    "burst-physical": ("obstacles/burst-physical", 5.0, 10, RANDOM, True, False, {}),
    "grid-star": ("obstacles/grid-star", 5.0, 11, RANDOM, False, False, {}),
}


def catalogue_entry(name):
    template, size, start, forced, star, reverse, extra = OBSTACLES[name]
    item = {"size": size, "endlessAvailable": True, "endlessStartEnd": [start, -1], "endlessMediumHard": [10, 25],
            "endlessForceSwitch": forced, "endlessForceStar": star, "endlessCanReverse": reverse}
    overrides = {"": {"name": name, "LevelItem": item}}
    overrides.update(extra)
    return {"name": name, "prefab": {"template": template, "overrides": overrides}}


# The catalogue field of every classic switcher.
SWITCH_ENTRIES = {
    "entrySwitch4": "switch-4", "entrySwitch3": "switch-3", "entrySwitchBlueGold": "switch-blue-gold",
    "entrySwitchBluePink": "switch-blue-pink", "entrySwitchBluePurple": "switch-blue-purple",
    "entrySwitchGoldPurple": "switch-gold-purple", "entrySwitchPinkGold": "switch-pink-gold",
    "entrySwitchPinkPurple": "switch-pink-purple", "entrySwitchBlue": "switch-blue",
    "entrySwitchGold": "switch-gold", "entrySwitchPurple": "switch-purple", "entrySwitchPink": "switch-pink",
}
assert set(SWITCH_ENTRIES.values()) == set(SWITCHERS)


def switcher_catalogue(folder, title, collectibles, obstacles):
    """templates/catalogs/<folder>.json of a mode with every classic switcher: the folder's start, end
    and star, the classic high-score line, switchers and gaps, and the mode's collectibles and
    obstacles."""
    def special(name, of=folder):
        return {"name": name, "prefab": {"template": f"{of}/{name}"}}
    component = {"type": "ObstacleCatalog", "title": title, "entryStart": special("start"),
                 "entryEnd": special("end"), "entryHighScore": special("high-score", "classic"),
                 "entryCollectStar": special("star")}
    component.update({k: special(v, "classic") for k, v in SWITCH_ENTRIES.items()})
    component.update({
        "gaps": [special("gap-small", "classic"), special("gap", "classic"), special("gap-big", "classic")],
        "collectibles": [special(n) for n in collectibles],
        "obstacles": obstacles,
    })
    write(f"templates/catalogs/{folder}.json", {"name": f"{title} Catalog", "components": [component]})


def catalogue():
    tutorial = catalogue_entry("ring-4")
    tutorial["name"] = "ring-4-tutorial"
    tutorial["prefab"]["template"] = "classic/ring-4-tutorial"
    tutorial["prefab"]["overrides"][""]["name"] = "ring-4-tutorial"
    tutorial["prefab"]["overrides"][""]["LevelItem"]["endlessAvailable"] = False
    switcher_catalogue("classic", "Classic", ["star"], [catalogue_entry(n) for n in OBSTACLES] + [tutorial])


# ---- levels ----

# The obstacles each tier draws from; later tiers add the harder ones.
TIER_POOLS = {
    "easy": ["ring-4", "ring-4", "color-bar", "square"],
    "medium": ["ring-4", "square", "color-bar", "horizontal-bars", "starburst", "flip-bar", "fade-square",
               "path-circle", "spline-rail"],
    "hard": ["ring-4", "square", "horizontal-bars", "starburst", "cross-side", "cross-side", "fade-square",
             "spline-rail", "switch-ring", "follow-circle", "trigger-gate", "burst-physical", "grid-star"],
    "bonus": ["ring-4", "square", "starburst", "cross-side", "switch-ring", "trigger-gate", "burst-physical"],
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
    {"name": "ring-4-tutorial", "difficulty": 0},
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


# A steered course's obstacles: (library template, size, endless start, star inside, the open stretch
# across the course). Past the open stretch a kill bar runs out beyond the screen's edge. Each leaves a
# lane beside it on one side only, the sides differing from one obstacle to the next, so the ball is
# steered from lane to lane (or through the obstacle in its colour): a ball held at an edge, or at any
# one place, is lost.
SLOPE_OBSTACLES = {
    "color-bar": ("obstacles/color-bar", 2.5, 0, False, (-2.6, 1.75)),
    "ring": ("obstacles/ring-4", 5.0, 0, True, (-1.7, 2.6)),
    "horizontal-bars": ("obstacles/horizontal-bars", 2.5, 2, False, (-2.6, 2.6)),
    "square": ("obstacles/square", 5.2, 4, True, (-2.6, 1.45)),
    # The cross turns off to the left: the lane is past the tips of its arms.
    "cross-side": ("obstacles/cross", 4.5, 6, True, (-3.25, 1.2)),
}
EDGE_SPRITE = "sprites/slope-edge.shape.json"
EDGE_REACH = 8.0


def edge_bars(opening, colour):
    """The two kill bars of one obstacle's row, from the open stretch out to EDGE_REACH, in the mode's
    own colour for what kills (the kill preset's is the snow's white)."""
    bars = []
    for side, inner in zip(("left", "right"), opening):
        length = EDGE_REACH - abs(inner)
        centre = inner + length / 2 * (1 if inner > 0 else -1)
        bars.append({
            "name": f"edge {side}", "layer": OBSTACLE_LAYER,
            "transform": {"position": [round(centre, 3), 0, 0], "scale": [round(length, 3), 1, 1]},
            "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": EDGE_SPRITE}, "color": colour, "sortingOrder": 2},
                {"type": "BoxCollider2D", "size": [1, 0.4], "isTrigger": True},
                {"type": "ColorObstacle", "colorType": KILL, "manageSpriteColor": False},
            ],
        })
    return bars


def slope_entries(folder, edge_colour, openings=None, item_type=None):
    """The catalogue entries of a steered course's obstacles, each a template of the mode's folder
    with its kill bars; `openings` gives a mode's own open stretches by obstacle. With `item_type` the
    library obstacle is copied with its level item made of that class (a cruise mode's items follow the
    ball's speed only when they are its own kind of item)."""
    write(EDGE_SPRITE, {"kind": "rectangle", "width": 1, "height": 0.4})
    entries = []
    for name, (template, size, start, star, opening) in SLOPE_OBSTACLES.items():
        opening = (openings or {}).get(name, opening)
        item = {"size": size, "endlessAvailable": True, "endlessStartEnd": [start, -1],
                "endlessMediumHard": [10, 25], "endlessForceSwitch": 0, "endlessForceStar": star,
                "endlessCanReverse": True}
        rotor = {"position": [-1.55, 0, 0]} if name == "cross-side" else None
        bars = edge_bars(opening, edge_colour)
        if item_type:
            doc = retyped_item(template, item_type, item, name)
            if rotor:
                next(c for c in doc["children"] if c["name"] == "rotor")["transform"] = rotor
            doc["children"] = doc.get("children", []) + bars
        else:
            overrides = {"": {"name": name, "LevelItem": item}}
            if rotor:
                overrides["rotor"] = {"transform": rotor}
            doc = {"template": template, "name": name, "overrides": overrides, "children": bars}
        write(f"templates/{folder}/{name}.json", doc)
        entries.append({"name": name, "prefab": {"template": f"{folder}/{name}"}})
    return entries


def retyped_item(template, item_type, fields, name):
    """A copy of a library obstacle whose plain level item is of `item_type`, with these fields."""
    doc = json.load(open(os.path.join(ASSETS, f"templates/{template}.json")))
    doc["name"] = name
    root = next(c for c in doc["components"] if c["type"] == "LevelItem")
    root.update(fields)
    root["type"] = item_type
    return doc


def level_random(name, tier, index, attempt=0):
    """The generator a level is drawn from; a redrawn level (attempt 1, 2, ...) gets a seed of its own."""
    return random.Random(f"{name}-{tier}-{index}" + (f"-redraw-{attempt}" if attempt else ""))


def write_levels(mode, tiers, level_of, redraws=0, first=None):
    """One file per level of each (tier, count) from level_of(tier, index, count), but the easy tier's
    first where one is given (laid out by hand); the level lists of the mode template, by tier. A
    level equal to an earlier one of its tier (the same templates with the same parameters) is drawn
    again, up to `redraws` times, as level_of(tier, index, count, attempt); a copy left after that
    stops the recipe."""
    catalog = {}
    for tier, count in tiers:
        files = []
        seen = {}
        for i in range(count):
            doc = first if first is not None and tier == "easy" and i == 0 else level_of(tier, i, count)
            attempt = 0
            while json.dumps(doc, sort_keys=True) in seen and attempt < redraws:
                attempt += 1
                doc = level_of(tier, i, count, attempt)
            key = json.dumps(doc, sort_keys=True)
            if key in seen:
                raise SystemExit(f"{mode} {tier} level {i} is a copy of level {seen[key]} of its tier")
            seen[key] = i
            rel = f"levels/{mode}/{tier}/level-{i:03d}.json"
            write(rel, doc, compact=True)
            files.append({"asset": rel})
        catalog[tier] = files
    return catalog


def levels():
    return write_levels("classic", TIERS, level, first=FIRST_LEVEL)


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
                # Bonus stars drop into the levels once the player has come far enough.
                "starSchedule": [
                    {"levelThreshold": 20, "dropChancePct": 4, "prefab": {"template": "items/drops/bonus-star-5"}},
                    {"levelThreshold": 60, "dropChancePct": 2, "prefab": {"template": "items/drops/bonus-star-10"}},
                ],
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
    library()
    culling()
    tutorial_ring()
    catalogue()
    mode_template(levels())
