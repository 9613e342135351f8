#!/usr/bin/env python3
"""Writes the WorldCup mode's content: its node marker and node pick-up, its kicking items (a stretch
of the pitch each: the defenders guarding it, the spot the ball is kicked to, stars), the kick-off,
the goal at the end (some with a soccer ball to kick in), the aim and preview lines, the kick effects,
the boost pads and teleporters some stretches hold, the tutorial, its obstacle catalogue, its sound set, its mode template, and one level file for every
level of its tiers (24 easy, 24 medium, 22 hard).

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_worldcup.py
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import BLUE, GOLD, OBSTACLE_LAYER, PINK, PURPLE, RANDOM, worded_tutorial, write, write_levels  # noqa: E402
from recipe_kit import aim_line, aimed_node, library_part, music, write_forms, write_sound_set  # noqa: E402

TIERS = [("easy", 24), ("medium", 24), ("hard", 22)]
WORLDCUP_MODE = 25
NODE_KIND, STAR_KIND = 19, 1
PHYSICAL_LAYER = 19
TAP_HOLD, DRAG = 0, 1
# From one spot to the next: a quick tap rolls the ball a little further than this.
STRETCH = 3.5
BACKGROUND = "#14754A"
LINE = "#FFFFFFCC"
TURF = "#FFFFFF0D"
COLORS4 = [BLUE, GOLD, PINK, PURPLE]


def sprite(path, color, order, scale=1.0, position=(0, 0, 0), name="look", scale_xy=None):
    sx, sy = scale_xy or (scale, scale)
    return {
        "name": name,
        "transform": {"position": list(position), "scale": [sx, sy, 1]},
        "components": [{"type": "SpriteRenderer", "sprite": {"asset": path}, "color": color, "sortingOrder": order}],
    }


def part(name, shape, color, position=(0, 0, 0), collider=None, rotation=0):
    """A coloured part: drawn, a trigger the ball tests, and the colour it lets through."""
    col = collider or {"type": "PolygonCollider2D", "isTrigger": True}
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "transform": {"position": list(position), "rotation": [0, 0, rotation]},
        "components": [{"type": "SpriteRenderer", "sprite": {"asset": shape}}, col,
                       {"type": "ColorObstacle", "colorType": color}],
    }


def cycle(easy, med, hard):
    return {"cycleTimeEasy": [easy, easy], "cycleTimeMed": [med, med], "cycleTimeHard": [hard, hard]}


def star(position, name="star"):
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "transform": {"position": list(position)},
        "components": [{"type": "CircleCollider2D", "radius": 0.35, "isTrigger": True},
                       {"type": "Collectible", "collectType": STAR_KIND, "size": 0, "item": {"ref": f"{name}-item"}}],
        "children": [dict(sprite("sprites/star.shape.json", "#FFFFFF", 3, 0.85), name="item", id=f"{name}-item")],
    }


def turf(height, name="turf"):
    """The pitch's mown stripes: two bands of a slightly lighter green."""
    band = height / 2
    return {"name": name, "children": [
        sprite("sprites/worldcup-band.shape.json", TURF, -5, position=(0, band * 0.5, 0), name="band",
               scale_xy=(1.0, band)),
    ]}


# ---- special items ----

def specials():
    write("sprites/worldcup-spot.shape.json", {"kind": "ring", "radius": 0.36, "innerRadius": 0.29})
    write("sprites/worldcup-spot-dot.shape.json", {"kind": "circle", "radius": 0.08})
    write("sprites/worldcup-centre.shape.json", {"kind": "ring", "radius": 1.25, "innerRadius": 1.2})
    write("sprites/worldcup-band.shape.json", {"kind": "rectangle", "width": 8.0, "height": 1.0})
    write("sprites/worldcup-line.shape.json", {"kind": "rectangle", "width": 8.0, "height": 0.06})
    write("sprites/worldcup-post.shape.json", {"kind": "rounded-rectangle", "width": 0.14, "height": 1.0,
                                               "cornerRadius": 0.07})
    write("sprites/worldcup-bar.shape.json", {"kind": "rounded-rectangle", "width": 2.9, "height": 0.14,
                                              "cornerRadius": 0.07})
    write("sprites/worldcup-net.shape.json", {"kind": "rectangle", "width": 0.03, "height": 0.8})
    write("sprites/worldcup-defender.shape.json", {"kind": "circle", "radius": 0.3})
    write("sprites/worldcup-block.shape.json", {"kind": "rounded-rectangle", "width": 0.86, "height": 0.34,
                                                "cornerRadius": 0.1})
    write("sprites/worldcup-soccer.shape.json", {"kind": "circle", "radius": 0.24})
    write("sprites/worldcup-patch.shape.json", {"kind": "polygon", "sides": 5, "radius": 0.1, "rotation": 0})
    write("sprites/worldcup-flash.shape.json", {"kind": "star", "tips": 6, "radius": 0.45, "innerRadius": 0.16})
    write("sprites/worldcup-pad.shape.json", {"kind": "rounded-rectangle", "width": 1.5, "height": 0.5,
                                              "cornerRadius": 0.2})
    write("sprites/worldcup-chevron.shape.json", {"kind": "polygon", "sides": 3, "radius": 0.16, "rotation": 0})
    write("sprites/worldcup-portal.shape.json", {"kind": "ring", "radius": 0.42, "innerRadius": 0.3})
    # The marker the item puts on its spot: a white ring with a dot, drawn under the ball.
    write("templates/worldcup/node-marker.json", {
        "name": "node-marker",
        "children": [sprite("sprites/worldcup-spot.shape.json", LINE, 1, name="ring"),
                     sprite("sprites/worldcup-spot-dot.shape.json", LINE, 1, name="dot")],
    })
    # The spot's pick-up: invisible, worth nothing, it stops the ball and tells the mode.
    write("templates/worldcup/node.json", aimed_node(0.4, NODE_KIND))
    write("templates/worldcup/star.json", star((0, 0, 0)))
    # The start: the pitch's own end line under the ball; the ball waits on the kick-off spot above it.
    write("templates/worldcup/start.json", {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStartWorldCup", "size": 2, "ballOffset": [0, 2, 0], "levelChannels": 2,
                        "titleOffset": [0, 0.8, 0], "endlessForceSwitch": RANDOM, "controlMode": TAP_HOLD}],
        "children": [turf(2), sprite("sprites/worldcup-line.shape.json", LINE, -4, position=(0, 0.4, 0),
                                     name="end-line")],
    })
    # The kick-off: the spot the ball starts on, which counts as reached.
    write("templates/worldcup/kickoff.json", {
        "name": "kickoff",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemWorldCup", "size": 1.5, "targetNode": {"ref": "target"},
                        "targetNodePrefab": {"template": "worldcup/node-marker"}}],
        "children": [turf(1.5),
                     sprite("sprites/worldcup-centre.shape.json", "#FFFFFF55", -4, name="centre-circle"),
                     sprite("sprites/worldcup-line.shape.json", "#FFFFFF55", -4, name="halfway"),
                     {"name": "node", "id": "target", "children": [{"template": "worldcup/node"}]}],
    })
    write("templates/worldcup/end.json", end_item(False))
    write("templates/worldcup/end-ball.json", end_item(True))
    write("templates/worldcup/high-score.json", {
        "name": "high-score",
        "components": [{"type": "LevelItem", "size": 0}],
        "children": [sprite("sprites/best-line.shape.json", "#FFFFFF99", 1, name="line")],
    })
    # The aim: a line from the ball along the kick, fading out; the preview shows where a soccer
    # ball in the way would be pushed.
    write("templates/worldcup/aim-line.json", aim_line(10, 0.22, [[0.9, 0], [0.6, 0.5], [0, 1]]))
    write("templates/worldcup/ball-aim-line.json", {
        "name": "ball-aim-line",
        "components": [{"type": "LineRenderer", "positions": [[0, 0, 0]] * 2, "startWidth": 0.06,
                        "endWidth": 0.02, "startColor": "#FFFFFFAA", "endColor": "#FFFFFF00", "sortingOrder": 0}],
    })
    # The kick: a short burst of turf behind the ball; hitting a soccer ball flashes between the two.
    write("templates/worldcup/kick-fx.json", {
        "name": "kick-fx", "active": False,
        "components": [{"type": "ParticleSystem",
                        "main": {"duration": 0.2, "looping": False, "startLifetime": [0.25, 0.45],
                                 "startSpeed": [1.0, 2.5], "startSize": [0.05, 0.1], "startColor": "#B8F5C8",
                                 "simulationSpace": 1, "maxParticles": 24},
                        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 14}]},
                        "shape": {"shapeType": 0, "radius": 0.1},
                        "sprite": {"asset": "sprites/worldcup-spot-dot.shape.json"}, "sortingLayer": "fx"},
                       {"type": "DisableFuse", "defaultFuse": 0.6}],
    })
    write("templates/worldcup/kick-ball-fx.json", {
        "name": "kick-ball-fx", "active": False,
        "components": [{"type": "DisableFuse", "defaultFuse": 0.25}],
        "children": [sprite("sprites/worldcup-flash.shape.json", "#FFF6B0", 6, name="flash")],
    })
    tutorial()


def soccer_ball(position):
    return {
        "name": "soccer-ball",
        "layer": PHYSICAL_LAYER,
        "transform": {"position": list(position)},
        "components": [
            {"type": "Rigidbody2D", "bodyType": 0, "gravityScale": 0, "drag": 0.9, "angularDrag": 2.0, "mass": 0.6},
            {"type": "CircleCollider2D", "radius": 0.24, "material": {"friction": 0.2, "bounciness": 0.5}},
            {"type": "PhysicalObstacle", "hitTorque": [20, 120], "torqueForce": [1, 10]},
        ],
        "children": [sprite("sprites/worldcup-soccer.shape.json", "#F5F5F5", 3, name="ball"),
                     sprite("sprites/worldcup-patch.shape.json", "#1B1B1B", 4, name="patch"),
                     sprite("sprites/worldcup-patch.shape.json", "#1B1B1B", 4, 0.6, (0.14, 0.1, 0), "patch2"),
                     sprite("sprites/worldcup-patch.shape.json", "#1B1B1B", 4, 0.6, (-0.13, -0.11, 0), "patch3")],
    }


def end_item(with_ball):
    """The goal: its mouth is the finish line; the ball, or a soccer ball it kicks, scores there."""
    mouth = 3.2
    net = [sprite("sprites/worldcup-net.shape.json", "#FFFFFF40", -3, position=(x / 4, mouth + 0.45, 0),
                  name=f"net {i}") for i, x in enumerate(range(-5, 6))]
    children = [
        turf(5),
        sprite("sprites/worldcup-line.shape.json", LINE, -4, position=(0, mouth, 0), name="goal-line"),
        {"name": "finish", "id": "finish", "layer": OBSTACLE_LAYER,
         "transform": {"position": [0, mouth + 0.35, 0]},
         "components": [{"type": "BoxCollider2D", "size": [2.7, 0.6], "isTrigger": True},
                        {"type": "TriggerScoreGoal", "triggerPlayerBall": True, "triggerPhysicalObstacle": True}]},
        sprite("sprites/worldcup-post.shape.json", "#FFFFFF", 2, position=(-1.42, mouth + 0.45, 0), name="post-left",
               scale_xy=(1, 0.9)),
        sprite("sprites/worldcup-post.shape.json", "#FFFFFF", 2, position=(1.42, mouth + 0.45, 0), name="post-right",
               scale_xy=(1, 0.9)),
        sprite("sprites/worldcup-bar.shape.json", "#FFFFFF", 2, position=(0, mouth + 0.9, 0), name="crossbar"),
    ] + net
    if with_ball:
        # On the soccer ball's way to the goal: a kick that carries it through takes the star.
        goal_star = star((0, 2.5, 0), "goal-star")
        goal_star["components"][1] = {"type": "Collectible", "collectType": STAR_KIND, "size": 0,
                                      "allowPhysicalObstacleCollects": True, "item": {"ref": "goal-star-item"}}
        children.append(goal_star)
        children.append(soccer_ball((0, 1.6, 0)))
    return {
        "name": "end-ball" if with_ball else "end",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemEnd", "size": 5, "titleOffset": [0, 4.5, 0],
                        "finishLine": {"ref": "finish"}}],
        "children": children,
    }


def tutorial():
    write("templates/worldcup/tutorial.json", worded_tutorial(
        "HOLD TO KICK", "Let go when the arrow points\nat the next spot", "WorldCup Tutorial"))


# ---- the kicking items ----

def defenders(spacing, travel, period, colors):
    """Two defenders stepping across the way together; the gap between them lets the ball through."""
    return {"name": "defenders", "components": [dict({"type": "ObstacleAnimMove", "animMin": [-travel, 0, 0],
                                                      "animMax": [travel, 0, 0], "animReflected": True,
                                                      "startingOffset": 0}, **period)],
            "children": [part(f"defender {i}", "sprites/worldcup-defender.shape.json", c, (x, 0, 0),
                              {"type": "CircleCollider2D", "isTrigger": True, "radius": 0.3})
                         for i, (c, x) in enumerate(zip(colors, (-spacing / 2, spacing / 2)))]}


def wall(period):
    """A wall of four: the ball gets through the player of its own colour, or round the end."""
    return {"name": "wall", "components": [dict({"type": "ObstacleAnimMove", "animMin": [-1.2, 0, 0],
                                                 "animMax": [1.2, 0, 0], "animReflected": True,
                                                 "startingOffset": 0}, **period)],
            "children": [part(f"block {i}", "sprites/worldcup-block.shape.json", c, (-1.35 + 0.9 * i, 0, 0))
                         for i, c in enumerate(COLORS4)]}


def scaled(doc, factor, position):
    doc.setdefault("transform", {})["position"] = list(position)
    doc["transform"]["scale"] = [factor, factor, 1]
    return doc


# The long stretches: a boost pad carries the ball further than a quick kick rolls, and a teleporter
# skips the wall between, so that a quick kick through it still arrives.
LONG = {"boost": 6.0, "teleport": 5.0, "teleport-right": 5.0}
PORTAL_COLOR, BOOST_COLOR = "#C77DFFCC", "#FFD23FCC"


def facing(dx, dy):
    """The turn about the view axis that points an object's up axis along (dx, dy), in degrees."""
    return round(-math.degrees(math.atan2(dx, dy)), 3)


def boost_item(name, with_star):
    """A pad just past the spot speeds the ball on through the defenders to a spot far up the pitch."""
    pad = {"name": "pad", "layer": OBSTACLE_LAYER, "transform": {"position": [0, 1.2, 0]},
           "components": [{"type": "BoxCollider2D", "size": [1.5, 0.5], "isTrigger": True},
                          {"type": "TriggerBoostPower"}],
           "children": [sprite("sprites/worldcup-pad.shape.json", BOOST_COLOR, 0, name="plate"),
                        sprite("sprites/worldcup-chevron.shape.json", "#7A4E00", 1, position=(0, 0.02, 0),
                               name="arrow")]}
    children = [turf(LONG[name]),
                {"name": "obstacles", "id": "obstacles", "transform": {"position": [0, 3.6, 0]},
                 "children": [defenders(1.6, 1.3, cycle(2.6, 2.2, 1.8), [GOLD, PURPLE])]},
                pad,
                {"name": "node", "id": "target", "transform": {"position": [0, LONG[name], 0]},
                 "children": [{"template": "worldcup/node"}]}]
    if with_star:
        children.append(star((0, 4.9, 0)))
    return long_item(name, children)


def teleport_item(name, with_star):
    """A wall across the way; a portal to one side puts the ball beyond it, facing the next spot."""
    side = 1 if name.endswith("right") else -1
    length = LONG[name]
    exit_at = (1.0 * side, 3.6)
    portal = {"name": "portal", "layer": OBSTACLE_LAYER, "transform": {"position": [1.0 * side, 0.9, 0]},
              "components": [{"type": "CircleCollider2D", "radius": 0.4, "isTrigger": True},
                             {"type": "TriggerTeleport", "exitTransform": {"ref": "exit"},
                              "forceExitDirection": True}],
              "children": [sprite("sprites/worldcup-portal.shape.json", PORTAL_COLOR, 0, name="ring")]}
    exit_ring = {"name": "exit", "id": "exit",
                 "transform": {"position": [exit_at[0], exit_at[1], 0],
                               "rotation": [0, 0, facing(-exit_at[0], length - exit_at[1])]},
                 "children": [sprite("sprites/worldcup-portal.shape.json", PORTAL_COLOR, 0, 0.8, name="ring")]}
    children = [turf(length),
                {"name": "obstacles", "id": "obstacles", "transform": {"position": [0, 2.25, 0]},
                 "children": [wall(cycle(4.0, 3.4, 2.8))]},
                portal, exit_ring,
                {"name": "node", "id": "target", "transform": {"position": [0, length, 0]},
                 "children": [{"template": "worldcup/node"}]}]
    if with_star:
        children.append(star((exit_at[0] / 2, (exit_at[1] + length) / 2, 0)))
    return long_item(name, children)


def long_item(name, children):
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemWorldCup", "size": LONG[name], "obstacleParents": [{"ref": "obstacles"}],
                        "targetNode": {"ref": "target"}, "targetNodePrefab": {"template": "worldcup/node-marker"}}],
        "children": children,
    }


LONG_ITEMS = {"boost": boost_item, "teleport": teleport_item, "teleport-right": teleport_item}


# Each item: how its guard is made, where the spot stands across, the earliest tier it comes in.
ITEMS = {
    "pass": (lambda: defenders(2.0, 1.0, cycle(3.0, 2.6, 2.2), [BLUE, PINK]), 0.0),
    "pass-left": (lambda: defenders(2.0, 1.0, cycle(3.4, 2.8, 2.4), [GOLD, PURPLE]), -0.8),
    "pass-right": (lambda: defenders(2.0, 1.0, cycle(3.4, 2.8, 2.4), [PURPLE, BLUE]), 0.8),
    "press": (lambda: defenders(1.6, 1.3, cycle(2.6, 2.2, 1.8), [PINK, GOLD]), 0.0),
    "wall": (lambda: wall(cycle(4.0, 3.4, 2.8)), 0.0),
    "bar": (lambda: scaled(library_part("color-bar"), 0.8, (0, 0, 0)), 0.0),
    "ring": (lambda: scaled(library_part("ring-4"), 0.6, (1.45, 0, 0)), 0.0),
    "ring-left": (lambda: scaled(library_part("ring-4"), 0.6, (-1.45, 0, 0)), 0.0),
    "cross": (lambda: scaled(library_part("cross"), 0.7, (-1.3, 0, 0)), 0.0),
}


def kick_item(name, with_star):
    if name in LONG_ITEMS:
        return LONG_ITEMS[name](name, with_star)
    guard, side = ITEMS[name]
    children = [turf(STRETCH),
                {"name": "obstacles", "id": "obstacles", "transform": {"position": [0, STRETCH / 2, 0]},
                 "children": [guard()]},
                {"name": "node", "id": "target", "transform": {"position": [side, STRETCH, 0]},
                 "children": [{"template": "worldcup/node"}]}]
    if with_star:
        children.append(star((side * 0.75, STRETCH * 0.75, 0)))
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemWorldCup", "size": STRETCH, "obstacleParents": [{"ref": "obstacles"}],
                        "targetNode": {"ref": "target"}, "targetNodePrefab": {"template": "worldcup/node-marker"}}],
        "children": children,
    }


def variants():
    out = {}
    for name in list(ITEMS) + list(LONG_ITEMS):
        out[name] = (name, False)
        out[name + "-star"] = (name, True)
    return out


VARIANTS = variants()


# ---- the catalogue ----

def catalogue():
    def special(name, size=None):
        entry = {"name": name, "prefab": {"template": f"worldcup/{name}"}}
        return entry
    obstacles = [special("kickoff"), special("end-ball")]
    for variant, (name, _) in VARIANTS.items():
        size = LONG.get(name, STRETCH)
        obstacles.append({"name": variant, "prefab": {"template": f"worldcup/{variant}", "overrides": {
            "": {"name": variant, "LevelItemWorldCup": {"size": size, "endlessForceSwitch": RANDOM}}}}})
    write("templates/catalogs/worldcup.json", {"name": "WorldCup Catalog", "components": [{
        "type": "ObstacleCatalog",
        "title": "WorldCup",
        "entryStart": special("start"),
        "entryEnd": special("end"),
        "entryHighScore": special("high-score"),
        "entryCollectStar": special("star"),
        "entrySwitch4": {"name": "switch-4", "prefab": {"template": "classic/switch-4"}},
        "collectibles": [special("star"), special("node")],
        "obstacles": obstacles,
    }]})


# ---- sounds ----

def write_sounds():
    write_sound_set("templates/sounds/mode-world-cup.json", "ModeAudioModelWorldCup", [
        ("tapBall", "kick-ball"), ("hitNode", "hit-node"), ("scoreGoal", "score-goal"),
        ("ballHitSpeedupTrigger", "speedup"), ("ballTeleported", "teleport"), music("music-worldcup")])


# ---- levels ----

TIER_POOLS = {
    "easy": ["pass", "pass-left", "pass-right", "ring", "ring-left"],
    "medium": ["pass", "pass-left", "pass-right", "press", "ring", "ring-left", "wall", "cross", "boost", "teleport"],
    "hard": ["press", "pass-left", "pass-right", "wall", "bar", "ring", "ring-left", "cross", "boost", "teleport",
             "teleport-right"],
}
TIER_STAR = {"easy": 0.8, "medium": 0.6, "hard": 0.45}
# How often a level plays with the drag scheme: the aim follows the finger, every kick at full power.
TIER_DRAG = {"easy": 0.0, "medium": 0.25, "hard": 0.35}
TIER_BALL = {"easy": 0.2, "medium": 0.4, "hard": 0.5}

# The first level: a ring beside the way, defenders to pass, another ring, then the goal.
FIRST_LEVEL = [
    {"name": "start"},
    {"name": "kickoff"},
    {"name": "ring-star", "difficulty": 0},
    {"name": "pass-star", "difficulty": 0},
    {"name": "ring-left-star", "difficulty": 0},
    {"name": "end"},
]


def level(tier, index, count):
    rng = random.Random(f"worldcup-{tier}-{index}")
    progress = index / max(1, count - 1)
    stretches = {"easy": 3, "medium": 4, "hard": 6}[tier] + int(progress * 3) + rng.randint(0, 1)
    difficulty = {"easy": 0, "medium": 0 if progress < 0.5 else 1, "hard": 1 if progress < 0.4 else 2}[tier]
    start = {"name": "start"}
    if rng.random() < TIER_DRAG[tier]:
        start["customParams"] = {"control": str(DRAG)}
    entries = [start, {"name": "kickoff"}]
    last = None
    for _ in range(stretches):
        name = rng.choice([n for n in TIER_POOLS[tier] if n != last])
        last = name
        if rng.random() < TIER_STAR[tier]:
            name += "-star"
        entry = {"name": name, "difficulty": difficulty}
        speed = round(1.0 + 0.25 * progress * {"easy": 0.4, "medium": 0.8, "hard": 1.2}[tier], 2)
        if speed != 1.0:
            entry["speed"] = speed
        entries.append(entry)
    entries.append({"name": "end-ball" if rng.random() < TIER_BALL[tier] else "end"})
    return entries


def levels():
    return write_levels("worldcup", TIERS, level, first=FIRST_LEVEL)


def mode_template(catalog):
    write("templates/modes/worldcup-mode.json", {
        "name": "WorldCup Mode",
        "components": [
            {
                "type": "GameModeControllerWorldCup",
                "supportedModes": [WORLDCUP_MODE],
                # Both schemes read the finger's press, movement and release.
                "inputStyle": 1,
                "useCullingGroupRangeChecks": False,
                "ballPrefab": {"template": "ball"},
                "startColor": RANDOM,
                "setBackgroundColor": True,
                "backgroundColor": BACKGROUND,
                "levelTitlePrefab": {"template": "hud/mode-title"},
                "showTitleStart": False,
                "obstacleCatalogPrefabs": [{"template": "catalogs/worldcup"}],
                "starSchedule": [{"levelThreshold": 20, "dropChancePct": 4,
                                  "prefab": {"template": "items/drops/bonus-star-5"}}],
                "audioModel": {"ref": "sounds"},
                "modeTutorialPrefab": {"template": "worldcup/tutorial"},
                "aimLinePrefab": {"template": "worldcup/aim-line"},
                "ballAimLinePrefab": {"template": "worldcup/ball-aim-line"},
                "jumpFXDefault": {"template": "worldcup/kick-fx"},
                "kickBallFXDefault": {"template": "worldcup/kick-ball-fx"},
                "cameraFieldWidth": 6,
                # The line shows the swing's direction from the start and grows with the power.
                "aimFXMinMax": [1.0, 3.0],
            },
            {
                "type": "ModeLevelCatalog",
                "supportedModes": [WORLDCUP_MODE],
                "easyLevels": catalog["easy"],
                "medLevels": catalog["medium"],
                "hardLevels": catalog["hard"],
            },
        ],
        "children": [{"template": "sounds/mode-world-cup", "id": "sounds"}],
    })


if __name__ == "__main__":
    specials()
    write_forms("worldcup", VARIANTS, kick_item)
    catalogue()
    write_sounds()
    mode_template(levels())
