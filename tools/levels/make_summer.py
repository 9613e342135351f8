#!/usr/bin/env python3
"""Writes the summer mode's content: its start and end, its stretches of underwater course (a library
obstacle each, with stars and a switcher, and the zones that make the mode: currents that push the
ball while it is inside, gravity zones that turn gravity and set a drift, camera zones that turn the
camera onto a leaning stretch), the tunnel of endless play, the backdrop that turns with gravity, the kick effect, the tutorial,
its obstacle catalogue, its sound set, its mode template, and one level file for every level of its
tiers (38 easy, 50 medium, 34 hard).

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_summer.py
"""
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import ASSETS, OBSTACLE_LAYER, RANDOM, worded_tutorial, write, write_levels  # noqa: E402
from recipe_kit import (FOUR_FORMS, LIBRARY_PARTS, best_line, dressed, endless_entry,  # noqa: E402
                        family_controller, finish_end, music, part_stretch, special, sprite, star,
                        start_floor, stretch_entry, tier_course, write_catalogue, write_family_mode,
                        write_forms, write_sound_set)

TIERS = [("easy", 38), ("medium", 50), ("hard", 34)]
SUMMER_MODE, SUMMER_ENDLESS = 21, 22
FLOATING = 5
KILL = 5
BACKGROUND = "#0B4F77"
ACCENT = "#7FF2E0"
SAND = "#F2D59B"
# The band sprite is 0.9 units across at scale 1.
BAND = 0.9
WIDTH = 6.0


# ---- the zones ----

def gravity_zone(y, gravity, scale, slide, speed, name):
    """A gravity zone across the way: gravity and drift from here on, until the next zone."""
    pointing = 0 if gravity[1] > 0 else 180
    return {"template": "items/switch-gravity", "overrides": {
        "": {"name": name, "transform": {"position": [0, y, 0]}, "BoxCollider2D": {"size": [WIDTH, 0.5]},
             "TriggerSwitchGravity": {"gravityDirection": list(gravity), "gravityScale": scale,
                                      "slideDirection": list(slide), "slideSpeed": speed}},
        "band": {"transform": {"scale": [WIDTH / BAND, 0.5 / BAND, 1]}},
        "indicator": {"transform": {"position": [0, 0, 0], "scale": [0.35, 0.35, 1], "rotation": [0, 0, pointing]}}}}


def current_zone(y0, y1, side, speed):
    """A current over part of the stretch that pushes the ball sideways while it is inside."""
    height = y1 - y0
    arrows = [sprite("sprites/summer-arrow.shape.json", "#BFF8FF50", -2, 1.0, (x, y0 + height * f - (y0 + y1) / 2, 0),
                     f"arrow {i}", -90 * side)
              for i, (x, f) in enumerate([(-1.6, 0.2), (0.0, 0.5), (1.6, 0.8), (-0.8, 0.75), (0.8, 0.25)])]
    with open(os.path.join(ASSETS, "templates", "items", "switch-current.json")) as f:
        doc = json.load(f)
    doc["name"] = "current"
    doc["transform"] = {"position": [0, (y0 + y1) / 2, 0]}
    for c in doc["components"]:
        if c["type"] == "BoxCollider2D":
            c["size"] = [WIDTH, height]
        elif c["type"] == "TriggerSwitchCurrent":
            c.update({"slideDirection": [side, 0], "slideSpeed": speed, "disableOnExit": True})
    band = doc["children"][0]
    band["transform"] = {"scale": [WIDTH / BAND, height / BAND, 1]}
    band["components"][0].update({"color": "#5FE3D022", "sortingOrder": -3})
    doc["children"] += arrows
    return doc


def camera_zone(y):
    """Turns the camera onto the stretch: along its own up."""
    return {"template": "items/camera-tracking", "overrides": {
        "": {"name": "camera", "transform": {"position": [0, y, 0]}, "BoxCollider2D": {"size": [WIDTH, 0.5]},
             "TriggerCameraTracking": {"trackingDirection": [0, 1]}},
        "band": {"SpriteRenderer": {"color": "#FFFFFF00"}}}}


# ---- special items ----

def tutorial():
    write("templates/summer/tutorial.json", worded_tutorial(
        "TAP LEFT OR RIGHT", "The ball swims up and to\nthe side you tap", "Summer Tutorial"))


def specials():
    write("sprites/summer-arrow.shape.json", {"kind": "triangle", "width": 0.4, "height": 0.3})
    write("templates/summer/star.json", star((0, 0, 0)))
    write("templates/summer/start.json", {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStartSummer", "size": 6, "ballOffset": [0, 2.25, 0], "levelChannels": 2,
                        "titleOffset": [0, 0.9, 0], "endlessForceSwitch": RANDOM,
                        "cameraDirection": [0, 1], "cameraOffset": [0, 3],
                        "gravityDirection": [0, -1], "gravityScale": 1, "slideDirection": [1, 0], "slideSpeed": 0}],
        "children": [start_floor(SAND, "sand")],
    })
    write("templates/summer/end.json", finish_end(ACCENT))
    write("templates/summer/high-score.json", best_line())
    # The water around the ball: bubbles rising and light shafts from above; it turns with gravity, so
    # "up" is always where the bubbles go.
    rng = random.Random("summer-backdrop")
    children = []
    for i in range(7):
        x = round(-4.5 + i * 1.5 + rng.uniform(-0.3, 0.3), 2)
        children.append(sprite("sprites/rounded-square.shape.json", "#BFF8FF0C", -22, (rng.uniform(0.6, 1.2), 26),
                               (x, 2, 0), f"shaft {i}", round(rng.uniform(-8, 8), 1)))
    for i in range(60):
        pos = (round(rng.uniform(-6, 6), 2), round(rng.uniform(-10, 10), 2), 0)
        alpha = rng.choice(["18", "22", "2C", "36"])
        children.append(sprite("sprites/circle.shape.json", "#DFFBFF" + alpha, -20,
                               round(rng.uniform(0.06, 0.22), 2), pos, f"bubble {i}"))
    write("templates/summer/backdrop.json", {"name": "backdrop", "transform": {"position": [0, 0, 1.5]},
                                             "children": children})
    # The kick: a puff of bubbles behind the ball.
    write("templates/summer/kick-fx.json", {
        "name": "kick-fx", "active": False,
        "components": [{"type": "ParticleSystem",
                        "main": {"duration": 0.2, "looping": False, "startLifetime": [0.35, 0.6],
                                 "startSpeed": [0.6, 1.6], "startSize": [0.06, 0.14], "startColor": "#DFFBFF",
                                 "simulationSpace": 1, "maxParticles": 24},
                        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 10}]},
                        "shape": {"shapeType": 0, "radius": 0.15},
                        "sprite": {"asset": "sprites/circle.shape.json"}, "sortingLayer": "fx"},
                       {"type": "DisableFuse", "defaultFuse": 0.7}],
    })
    tutorial()


# ---- the stretches ----

# Each part: the library obstacle, its extent along the stretch, whether the star sits inside it, the
# earliest endless step.
PARTS = LIBRARY_PARTS
# Room before the part (for a zone), and for the switcher after it.
LEAD, TAIL = 1.0, 1.4

# What a stretch adds to its part:
#   plain: nothing;  current-l / current-r: a current across the part;
#   drift-l / drift-r: a gravity zone before the part that sets a drift, and one after it that calms it;
#   float: a zone turning gravity up (the ball rises by itself, a kick holds it back), one after turning it back;
#   turn: a camera zone and a gravity zone before the part, turning camera and gravity onto the stretch.
KINDS = ["plain", "current-l", "current-r", "drift-l", "drift-r", "float", "turn"]
# Where endless play may bring a kind: the currents run in the caves right after a tunnel, the drifts
# and the upturned gravity only well out in open water; the rest anywhere.
KIND_FLAGS = {"current-l": {"requiresWalls": True}, "current-r": {"requiresWalls": True},
              "drift-l": {"requiresOpenOcean": True}, "drift-r": {"requiresOpenOcean": True},
              "float": {"requiresOpenOcean": True}}
CURRENT_SPEED = 1.6
DRIFT_SPEED = 0.9
FLOAT_SCALE = 0.45


def stretch(part):
    return LEAD + PARTS[part][1] + TAIL


def summer_item(part, kind, with_star, with_switch):
    part_name, extent, star_inside, _ = PARTS[part]
    size = stretch(part)
    middle = LEAD + extent / 2
    children = []
    down, calm = (0, -1), (1, 0)
    if kind.startswith("current"):
        children.append(current_zone(LEAD * 0.5, LEAD + extent, -1 if kind.endswith("l") else 1, CURRENT_SPEED))
    elif kind.startswith("drift"):
        side = (-1, 0) if kind.endswith("l") else (1, 0)
        children.append(gravity_zone(0.4, down, 1, side, DRIFT_SPEED, "drift"))
        children.append(gravity_zone(size - 0.2, down, 1, calm, 0, "calm"))
    elif kind == "float":
        children.append(gravity_zone(0.4, (0, 1), FLOAT_SCALE, calm, 0, "float"))
        children.append(gravity_zone(size - 0.2, down, 1, calm, 0, "sink"))
    elif kind == "turn":
        children.append(camera_zone(0.15))
        children.append(gravity_zone(0.45, down, 1, calm, 0, "turn"))
    return part_stretch(f"{kind}-{part}",
                        dict({"type": "LevelItemOcean", "size": size, "cullingBuffer": 2}, **KIND_FLAGS.get(kind, {})),
                        part_name, middle, after=children,
                        star_y=(middle if star_inside else LEAD + extent + 0.5) if with_star else None,
                        switch_y=size - 0.75 if with_switch else None)


def variants():
    out = {}
    for kind in KINDS:
        for part in PARTS:
            for suffix, with_star, with_switch in FOUR_FORMS:
                out[f"{kind}-{part}{suffix}"] = (part, kind, with_star, with_switch)
    return out


VARIANTS = variants()


# ---- the endless tunnel ----

TUNNEL_SIZE = 9.0


def tunnel():
    """A cave the course passes through in endless play: rock walls closing in to a narrow throat and
    opening again, with a star in the throat. The rock kills whatever colour the ball has."""
    rocks = []
    steps = 12
    for i in range(steps + 1):
        y = 0.5 + i * (TUNNEL_SIZE - 1.0) / steps
        f = 1.0 - abs(i - steps / 2) / (steps / 2)
        half_gap = round(2.7 - 1.3 * f, 3)
        for side in (-1, 1):
            x = side * (half_gap + 0.6)
            rocks.append({
                "name": f"rock {i}{'l' if side < 0 else 'r'}",
                "layer": OBSTACLE_LAYER,
                "transform": {"position": [round(x, 3), round(y, 3), 0], "rotation": [0, 0, 45]},
                "components": [
                    {"type": "SpriteRenderer", "sprite": {"asset": "sprites/rounded-square.shape.json"},
                     "color": "#2E6B7A" if i % 2 else "#285F6D", "sortingOrder": 2},
                    {"type": "BoxCollider2D", "size": [0.9, 0.9], "isTrigger": True},
                    {"type": "ColorObstacle", "colorType": KILL, "manageSpriteColor": False},
                ],
                "children": [sprite("sprites/circle.shape.json", "#7FF2E030", 3, 0.25, (0.2, 0.2, 0), "glint")],
            })
    write("templates/summer/tunnel.json", {
        "name": "tunnel",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemOcean", "size": TUNNEL_SIZE, "cullingBuffer": 2}],
        "children": rocks + [star((0, TUNNEL_SIZE / 2, 0))],
    })


# ---- the catalogue ----

# Endless play goes straight up: no leaning stretches there.
ENDLESS_KIND_STEP = {"plain": 0, "current-l": 2, "current-r": 2, "drift-l": 5, "drift-r": 5, "float": 8}


def catalogue():
    obstacles = [endless_entry("summer", variant, "LevelItemOcean", stretch(part),
                               max(PARTS[part][3], ENDLESS_KIND_STEP.get(kind, 0)), with_switch,
                               available=kind in ENDLESS_KIND_STEP)
                 for variant, (part, kind, with_star, with_switch) in VARIANTS.items()]
    write_catalogue("summer", "Summer", obstacles, [special("summer", "star")])


# ---- sounds ----

def write_sounds():
    write_sound_set("templates/sounds/mode-summer.json", "ModeAudioModelSummer",
                    [("tapBall", "tap-summer"), ("powerupCollectJelly", "powerup-jelly"),
                     ("powerupCollectSubmarine", "powerup-submarine"), music("music-summer")])


# ---- levels ----

TIER_PARTS = {
    "easy": ["ring", "ring", "bar", "square"],
    "medium": ["ring", "bar", "square", "bars"],
    "hard": ["ring", "square", "bars", "starburst", "bar"],
}
# The weight of each kind per tier, as the tier goes on (first half, second half).
TIER_KINDS = {
    "easy": ({"plain": 6, "current-l": 1, "current-r": 1},
             {"plain": 5, "current-l": 1, "current-r": 1, "drift-l": 1, "drift-r": 1}),
    "medium": ({"plain": 4, "current-l": 1, "current-r": 1, "drift-l": 1, "drift-r": 1, "float": 1},
               {"plain": 3, "current-l": 1, "current-r": 1, "drift-l": 1, "drift-r": 1, "float": 1, "turn": 2}),
    "hard": ({"plain": 3, "current-l": 1, "current-r": 1, "drift-l": 1, "drift-r": 1, "float": 2, "turn": 2},
             {"plain": 2, "current-l": 1, "current-r": 1, "drift-l": 1, "drift-r": 1, "float": 2, "turn": 3}),
}
TIER_SPEED = {"easy": (1.0, 1.0), "medium": (1.0, 1.15), "hard": (1.1, 1.3)}
TIER_SWITCH = {"easy": 0.35, "medium": 0.45, "hard": 0.55}
TIER_STAR = {"easy": 0.8, "medium": 0.6, "hard": 0.45}
TIER_LEAN = {"medium": 20, "hard": 30}

# The first level: straight up through bars and a ring, a current to the right over a bar, and a
# switcher before the finish.
FIRST_LEVEL = [
    {"name": "start"},
    {"name": "plain-bar-star", "difficulty": 0},
    {"name": "plain-ring-star", "difficulty": 0},
    {"name": "current-r-bar-star", "difficulty": 0},
    {"name": "plain-bar-star-switch", "difficulty": 0},
    {"name": "end"},
]


def level(tier, index, count):
    rng = random.Random(f"summer-{tier}-{index}")
    progress, stretches, difficulty = tier_course(rng, tier, index, count, {"easy": 4, "medium": 6, "hard": 7})
    weights = TIER_KINDS[tier][0 if progress < 0.5 else 1]
    kinds, kind_weights = list(weights), list(weights.values())
    entries = [{"name": "start"}]
    lean = 0
    for i in range(stretches):
        last = i == stretches - 1
        kind = rng.choices(kinds, kind_weights)[0] if i > 0 else "plain"
        # A leaning stretch is turned back upright by the next one, so the course stays in one column;
        # the first and last stretches stay upright.
        if lean:
            kind, rot = "turn", 0
        elif kind == "turn":
            rot = 0 if last else TIER_LEAN[tier] * rng.choice([-1, 1])
        else:
            rot = 0
        lean = rot
        name = dressed(rng, f"{kind}-{rng.choice(TIER_PARTS[tier])}", TIER_STAR[tier], TIER_SWITCH[tier])
        entries.append(stretch_entry(name, difficulty, TIER_SPEED[tier], progress, rot))
    if lean:
        entries.append({"name": f"turn-{rng.choice(TIER_PARTS[tier])}-star", "difficulty": difficulty})
    entries.append({"name": "end"})
    return entries


def levels():
    return write_levels("summer", TIERS, level, first=FIRST_LEVEL)


def mode_template(catalog):
    # The ball swims: it sinks slowly and a kick sends it up and to one side. A kick carries the ball
    # about one unit aside: the view is under six units wide and its sides kill, so the larger built-in
    # side kick reaches an edge in three kicks.
    write_family_mode("summer", "Summer", SUMMER_MODE, catalog, family_controller(
        "GameModeControllerSummer", [SUMMER_MODE, SUMMER_ENDLESS], 0, {"tapState": FLOATING}, BACKGROUND, "summer",
        "summer/tutorial", fx="summer/backdrop",
        jumpFXDefault={"template": "summer/kick-fx"},
        ballDefaultJumpUpSideDecay=[8, 6, 0.1667],
        ballHorizJumpUpSideDecay=[8, 6, 0.1667],
        endlessTunnelPrefab={"template": "summer/tunnel"},
        endlessTunnelDistance=[40, 60],
        endlessTunnelSafeRange=[3, 30, 33],
        endlessStartSafeRange=[3, 30, 33]))


if __name__ == "__main__":
    specials()
    write_forms("summer", VARIANTS, summer_item)
    tunnel()
    catalogue()
    write_sounds()
    mode_template(levels())
