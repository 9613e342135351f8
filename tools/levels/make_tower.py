#!/usr/bin/env python3
"""Writes the tower mode's content: its start room, storeys and finish room, their walls, kill blocks,
colour doors with their switchers, low roofs to walk under, stars, and the speed, air-jump and gravity
zones; the obstacle catalogue, the mode template, and one level file for every level of its tiers (24
easy, 32 medium, 44 hard and one secret level).

A storey is one room 8 wide and 4 high; the ball starts in the first one. The ball lands at one side and walks to the exit at the other,
where a teleport zone moves it into the next storey: rooms that exit right ("-r") and left ("-l")
alternate, so the ball zig-zags up the tower. The ball jumps about 1.4 high and 2.7 far, so a kill
block 0.5 high with 1.2 of floor either side, and a door whose switcher hangs in reach of the jump,
can always be passed.

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_tower.py
"""
import copy
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import BLUE, OBSTACLE_LAYER, write, write_levels  # noqa: E402
from recipe_kit import (CLASSIC_GAPS, COLOR_NAMES, COLORS, at, colour_switcher, course_kinds, event_zone,  # noqa: E402
                        found_star, kill_box, r2, sliding, start_hint, walking_catalogue, walking_controller,
                        walking_star, with_roof, write_mode)
# The sled's recipe reads the classic templates through this module.
from recipe_kit import load  # noqa: E402,F401

TIERS = [("easy", 24), ("medium", 32), ("hard", 44), ("secret", 1)]
TOWER_MODE, TOWER_ENDLESS = 31, 32
BACKGROUND = "#1C2030"
STONE = "#4A5068"
FLOOR = "#8C93AE"
KILL_COLOR = "#E8505B"
WIDTH, HEIGHT = 8.0, 4.0
LAND_X = 3.5  # the landing side's distance from the middle
EXIT_X = 3.55  # the exit zone's distance from the middle
# A low room's roof: its half width about the middle and its underside over the floor. A ball walking
# along passes under it; one that jumps under it, or is still in the air as it comes, hits it.
ROOF_HALF, ROOF_LOW = 1.2, 0.8
ROOF_TOP = HEIGHT - 0.6


def sprite(name, shape):
    write(f"sprites/tower-{name}.shape.json", shape)
    return {"asset": f"sprites/tower-{name}.shape.json"}


def sprites():
    sprite("floor", {"kind": "rectangle", "width": WIDTH + 0.8, "height": 0.4})
    sprite("wall", {"kind": "rectangle", "width": 0.4, "height": HEIGHT + 0.4})
    sprite("back", {"kind": "rectangle", "width": WIDTH, "height": HEIGHT})
    sprite("window", {"kind": "rounded-rectangle", "width": 0.7, "height": 1.1, "cornerRadius": 0.35})
    sprite("block", {"kind": "rounded-rectangle", "width": 0.6, "height": 0.5, "cornerRadius": 0.08})
    sprite("block-tall", {"kind": "rounded-rectangle", "width": 0.6, "height": 1.9, "cornerRadius": 0.08})
    sprite("door", {"kind": "rounded-rectangle", "width": 0.3, "height": HEIGHT, "cornerRadius": 0.15})
    sprite("pad", {"kind": "rounded-rectangle", "width": 1.2, "height": 0.12, "cornerRadius": 0.06})
    sprite("foundation", {"kind": "rectangle", "width": WIDTH + 0.8, "height": 12})
    sprite("glow", {"kind": "rounded-rectangle", "width": 0.6, "height": HEIGHT, "cornerRadius": 0.3})
    sprite("roof", {"kind": "rectangle", "width": 2 * ROOF_HALF, "height": ROOF_TOP - ROOF_LOW})


def solid(name, size, pos, shape, color, bounce=0.0, order=1):
    """A surface the walking ball stands on or turns at (a bouncy one turns it)."""
    col = {"type": "BoxCollider2D", "size": size}
    if bounce > 0:
        col["material"] = {"friction": 0, "bounciness": bounce}
    return {"name": name, "layer": OBSTACLE_LAYER, "transform": at(*pos), "components": [
        {"type": "SpriteRenderer", "sprite": {"asset": f"sprites/tower-{shape}.shape.json"}, "color": color,
         "sortingOrder": order}, col]}


def zone(name, event, pos, size, value=0, vector=(0, 0, 0), glow=None):
    node = event_zone(name, event, pos, size, value, vector)
    if glow:
        node["children"] = [{"name": "glow", "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/tower-glow.shape.json"}, "color": glow,
             "sortingOrder": -1}]}]
    return node


def kill_block(name, x, tall=False, move=None):
    shape, h = ("block-tall", 1.9) if tall else ("block", 0.5)
    node = kill_box(name, f"sprites/tower-{shape}.shape.json", KILL_COLOR, (x, h / 2), [0.6, h])
    return sliding(node, move, (4, 3.4, 2.8)) if move else node


def door(name, x, color):
    """A full-height door of one colour: only a ball of that colour walks through."""
    return {"name": name, "layer": OBSTACLE_LAYER, "transform": at(x, HEIGHT / 2), "components": [
        {"type": "SpriteRenderer", "sprite": {"asset": "sprites/tower-door.shape.json"}, "sortingOrder": 3},
        {"type": "BoxCollider2D", "size": [0.3, HEIGHT], "isTrigger": True},
        {"type": "ColorObstacle", "colorType": color}]}


def switcher(color, x, y, sfx):
    doc = colour_switcher(color, x, y, sfx)
    doc["transform"]["scale"] = [0.8, 0.8, 1]
    return doc


# Stars of the storeys being built: 2 for the secret level's, which count as the mode's cookies.
STAR_COUNT = [1]


def star(x, y, sfx):
    return walking_star(x, y, sfx, STAR_COUNT[0], 0.35, 0.5)


def frame(exit_right, with_exit=True):
    """Back wall, floor and side walls; the exit zone on the far side."""
    side = 1 if exit_right else -1
    return [
        {"name": "back", "transform": at(0, HEIGHT / 2), "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/tower-back.shape.json"}, "color": "#262B3F",
             "sortingOrder": -3}]},
        {"name": "window", "transform": at(-side * 1.6, 2.6), "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/tower-window.shape.json"}, "color": "#3B4262",
             "sortingOrder": -2}]},
    ] + room_shell(side, FLOOR, STONE, "#FFD86A66", with_exit)


def end_room(walls):
    """The last room: its walls and a finish line across it, a little past the middle."""
    return {
        "name": "end", "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemEnd", "size": HEIGHT, "titleOffset": [0, 2.6, 0],
                        "finishLine": {"ref": "finish"}}],
        "children": walls + [
            {"name": "finish", "id": "finish", "layer": OBSTACLE_LAYER, "transform": at(1.2, HEIGHT / 2),
             "components": [
                 {"type": "SpriteRenderer", "sprite": {"asset": "sprites/finish-line.shape.json"}, "color": "#FFE7A0",
                  "sortingOrder": 2},
                 {"type": "BoxCollider2D", "size": [0.6, HEIGHT], "isTrigger": True},
                 {"type": "TriggerEndGoal", "summaryDelayTime": 1.0}]}]}


def room_shell(side, floor, stone, glow, with_exit=True):
    """A room's floor and side walls, and the glowing exit zone on the far side where it has one."""
    nodes = [
        solid("floor", [WIDTH + 0.8, 0.4], (0, -0.2), "floor", floor),
        solid("wall left", [0.4, HEIGHT + 0.4], (-(WIDTH / 2 + 0.2), HEIGHT / 2 - 0.2), "wall", stone, 0.4),
        solid("wall right", [0.4, HEIGHT + 0.4], (WIDTH / 2 + 0.2, HEIGHT / 2 - 0.2), "wall", stone, 0.4),
    ]
    if with_exit:
        nodes.append(zone("exit", "tower-teleport-next", (side * EXIT_X, HEIGHT / 2), [0.5, HEIGHT], glow=glow))
    return nodes


# ---- storey contents: (name, from which endless item on, builder(exit_right, sfx) -> children) ----
# Positions are written for a room walked left to right and mirrored for the other direction.

def c_plain(s):
    return [star(0, 0.5, s)]


def c_block(s):
    return [kill_block("block", 0.4), star(0.4, 1.3, s)]


def c_blocks(s):
    return [kill_block("block a", -1.0), kill_block("block b", 1.9), star(-1.0, 1.3, s)]


def c_glide(s):
    return [kill_block("block", 0.3, move=0.9), star(-1.6, 0.5, s)]


def door_content(color):
    def build(s):
        return [switcher(color, -1.2, 1.1, s + "-sw"), door("door", 1.2, color), star(2.3, 0.5, s)]
    return build


def c_low(s):
    """A roof hanging low in the middle of the room: the ball must walk under it without jumping."""
    return [kill_box("roof", "sprites/tower-roof.shape.json", KILL_COLOR, (0, (ROOF_LOW + ROOF_TOP) / 2),
                     [2 * ROOF_HALF, ROOF_TOP - ROOF_LOW]),
        star(0, 0.45, s)]


def c_speed(s):
    return [zone("boost", "tower-speed-boost", (-2.3, 0.2), [0.8, 0.4], value=9, glow="#7CFFB230"),
            kill_block("block", 1.6), star(1.6, 1.3, s)]


def c_air(s):
    """The tall block needs two jumps: the zone before it allows the one in the air."""
    return [zone("air", "tower-air-jump", (-0.4, 1.5), [3.0, 3.0], glow="#8AD8FF20"),
            kill_block("block", 0.8, tall=True), star(0.8, 2.6, s)]


def c_flip(s):
    """The ball walks the ceiling over the blocks, and the room's exit brings it down again."""
    return [zone("flip", "tower-gravity-flip", (-2.4, 0.8), [0.5, 1.6], value=1, glow="#C99CFF30"),
            solid("ceiling", [WIDTH, 0.3], (0, HEIGHT - 0.55), "floor", STONE),
            kill_block("block a", -0.6), kill_block("block b", 1.4), star(0.4, HEIGHT - 1.0, s)]


CONTENTS = [("plain", 0, c_plain), ("block", 0, c_block), ("blocks", 4, c_blocks), ("glide", 8, c_glide),
            ("low", 4, c_low)] + \
    [(f"door-{COLOR_NAMES[c]}", 6, door_content(c)) for c in COLORS] + \
    [("speed", 12, c_speed), ("air", 16, c_air), ("flip", 24, c_flip)]


def mirrored(node):
    node = copy.deepcopy(node)
    pos = node.get("transform", {}).get("position")
    if pos:
        pos[0] = r2(-pos[0])
    for c in node.get("components", []):
        if c.get("type") == "ObstacleAnimMove":
            c["animMin"], c["animMax"] = [-c["animMax"][0]] + c["animMax"][1:], [-c["animMin"][0]] + c["animMin"][1:]
    node["children"] = [mirrored(ch) for ch in node.get("children", [])] if "children" in node else None
    if node["children"] is None:
        del node["children"]
    return node


def storey(name, start, build, exit_right, secret=False):
    sfx = f"-{name}"
    STAR_COUNT[0] = 2 if secret else 1
    content = build(sfx)
    STAR_COUNT[0] = 1
    if not exit_right:
        content = [mirrored(n) for n in content]
    side = -1 if exit_right else 1
    # The endless climb starts where the ball does, at the left: its first storey exits right.
    first = start if exit_right else max(start, 1)
    return {"name": name, "layer": OBSTACLE_LAYER, "components": [
        {"type": "LevelItemTower", "size": HEIGHT, "ballStartPosition": [side * LAND_X, 0.25, 0],
         "ballHeightTransferLimit": 2.4, "reverseBallDirection": name.startswith("door") and exit_right,
         "endlessAvailable": not secret, "endlessStartEnd": [first, -1], "endlessMediumHard": [first + 10, first + 25],
         "endlessForceSwitch": 0, "endlessForceStar": False, "endlessCanReverse": False}],
        "children": frame(exit_right) + content}


def storey_names():
    secret = secret_storeys()
    for name, start, build in CONTENTS:
        for exit_right in (True, False):
            yield f"{name}-{'r' if exit_right else 'l'}", start, build, exit_right, False
            if f"{name}-{'r' if exit_right else 'l'}-secret" in secret:
                yield f"{name}-{'r' if exit_right else 'l'}-secret", start, build, exit_right, True


def secret_storeys():
    """The storeys the secret level walks through, the one place a player meets secret storeys (endless
    play draws none): the library holds those and no others."""
    return {e["name"] for e in level("secret", 0, 1) if e["name"].endswith("-secret")}


def library():
    sprites()
    for name, start, build, exit_right, secret in storey_names():
        write(f"templates/tower/{name}.json", storey(name, start, build, exit_right, secret))
    # The start is a marker at the foot of the first storey, which the ball starts in.
    write("templates/tower/start.json", {
        "name": "start", "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStart", "size": 0, "ballOffset": [-LAND_X, 0.25, 0],
                        "levelChannels": 1, "titleOffset": [0, 2.6, 0], "endlessForceSwitch": BLUE}],
        "children": [{"name": "foundation", "transform": at(0, -6.4), "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/tower-foundation.shape.json"}, "color": "#3A4058",
             "sortingOrder": -3}]}]})
    write("templates/tower/end.json", end_room(frame(True, with_exit=False)))
    write("templates/tower/star.json", star(0, 0, ""))
    write("templates/tower/star-found.json", found_star(0.5))


def catalogue():
    walking_catalogue("tower", "Tower", [n[0] for n in storey_names()],
                      gaps=CLASSIC_GAPS)


# Per tier: the contents a storey may hold, and the storeys of the first and last level.
TIER_RULES = {
    "easy": (["plain", "block", "block", "blocks", "door"], 6, 10),
    "medium": (["block", "blocks", "glide", "door", "door", "speed"], 9, 14),
    "hard": (["blocks", "glide", "door", "door", "speed", "air", "flip"], 12, 18),
    "secret": (["blocks", "glide", "door", "speed", "air", "flip"], 14, 14),
}


def level(tier, index, count):
    rng = random.Random(f"tower-{tier}-{index}")
    # The first storey of the easy tier is an empty room to learn the walk in.
    kinds = course_kinds(rng, TIER_RULES, tier, index, count, "plain", "door", colored_runs=True)
    # A ball the flip leaves on the ceiling comes into the next room high: no low room there. The first
    # level's rooms are short enough for steady jumping to clear: it has its low room too.
    kinds = with_roof("tower", tier, index, kinds, "low", not_after=("flip",), first_level=True)
    secret = "-secret" if tier == "secret" else ""
    # The first storey is walked to the right, and the next ones turn in turn.
    return [{"name": "start"}] + [{"name": f"{kind}-{'l' if i % 2 else 'r'}{secret}"}
                                  for i, kind in enumerate(kinds)] + [{"name": "end"}]


def mode_template(catalog):
    write_mode("tower", "Tower", walking_controller("GameModeControllerTower", [TOWER_MODE, TOWER_ENDLESS],
                                                            BACKGROUND, "tower", {
        "cameraFieldWidth": 9.0,
        "replaceSecretLevelStars": {"template": "tower/star-found"},
        "prefabsToWarmup": [{"template": "tower/star-found"}],
        "startHintPrefab": start_hint("TAP TO WALK, TAP TO JUMP",
                                      "The first tap sets the ball walking\nBouncy walls turn it round", -660),
    }), catalog, [{"template": "sounds/mode-tower", "id": "sounds"}])


if __name__ == "__main__":
    library()
    catalogue()
    mode_template(write_levels("tower", TIERS, level))
