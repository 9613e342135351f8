#!/usr/bin/env python3
"""Writes the dungeon mode's content: its start room, storeys and finish room with their torches, the
keys, the treasure chests and what shows in place of a key or chest already taken, the darkness
overlay, the obstacle catalogue, the mode template with its endless key and chest schedules, and one
level file for every level of its tiers (24 easy, 24 medium, 32 hard).

The dungeon is the tower's walk run downward: a storey is one room 8 wide and 4 high, and the exit
at the far side moves the ball into the room below. Rooms that exit right ("-r") and left ("-l")
alternate. Every level holds one key, at jump height; every fourth level of a tier holds a chest on
the floor of a later storey, which a key of that level or of the three before it opens. A locked chest
is no wall: it stands as low as a kill block, so the ball jumps over it.

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_dungeon.py
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import BLUE, OBSTACLE_LAYER, write, write_levels  # noqa: E402
from recipe_kit import (CLASSIC_GAPS, COLOR_NAMES, COLORS, at, course_kinds, start_hint,  # noqa: E402
                        walking_catalogue, walking_controller, with_roof, write_mode)
from make_tower import (HEIGHT, KILL_COLOR, LAND_X, WIDTH, c_air, c_block,  # noqa: E402
                        c_blocks, c_flip, c_glide, c_low, c_plain, c_speed, door_content, end_room, mirrored,
                        room_shell)

TIERS = [("easy", 24), ("medium", 24), ("hard", 32)]
DUNGEON_MODE, DUNGEON_ENDLESS = 67, 68
BACKGROUND = "#07060B"
STONE = "#3B3446"
FLOOR = "#6C6178"
BACK = "#1A1622"
KEY_COLOR = "#FFCF4A"
CHEST_WOOD = "#8A5A32"
CHEST_BAND = "#E0B04A"
CHEST_LEVEL_EVERY = 4
assert KILL_COLOR


def sprite(name, shape):
    write(f"sprites/dungeon-{name}.shape.json", shape)


def sprites():
    sprite("brick", {"kind": "rounded-rectangle", "width": 0.9, "height": 0.38, "cornerRadius": 0.05})
    sprite("torch", {"kind": "rectangle", "width": 0.12, "height": 0.5})
    sprite("flame", {"kind": "polygon", "vertices": [[0, 0.3], [-0.12, 0], [0, -0.1], [0.12, 0]]})
    sprite("torch-glow", {"kind": "circle", "radius": 0.6})
    sprite("key-bow", {"kind": "ring", "radius": 0.17, "innerRadius": 0.08})
    sprite("key-shaft", {"kind": "rectangle", "width": 0.42, "height": 0.08})
    sprite("key-tooth", {"kind": "rectangle", "width": 0.07, "height": 0.14})
    sprite("chest-box", {"kind": "rounded-rectangle", "width": 0.8, "height": 0.42, "cornerRadius": 0.06})
    sprite("chest-lid", {"kind": "rounded-rectangle", "width": 0.84, "height": 0.24, "cornerRadius": 0.1})
    sprite("chest-band", {"kind": "rectangle", "width": 0.1, "height": 0.62})
    sprite("chest-lock", {"kind": "rounded-rectangle", "width": 0.16, "height": 0.2, "cornerRadius": 0.04})
    sprite("chest-glow", {"kind": "circle", "radius": 0.7})


def spr(name, color, order, pos=(0, 0), scale=None, sid=None, active=True):
    node = {"name": name, "transform": at(*pos), "components": [
        {"type": "SpriteRenderer", "sprite": {"asset": f"sprites/dungeon-{name.split(' ')[0]}.shape.json"},
         "color": color, "sortingOrder": order}]}
    if scale:
        node["transform"]["scale"] = [scale, scale, 1]
    if sid:
        node["id"] = sid
    if not active:
        node["active"] = False
    return node


def torch(x, sfx, i):
    tid = f"light{i}{sfx}"
    return {"name": f"torch {i}", "id": tid, "transform": at(x, 2.5), "children": [
        spr("torch-glow", "#FFA04A1C", -2),
        spr("torch", "#5B4330", -1, (0, -0.2)),
        spr("flame", "#FFB347", -1, (0, 0.08))]}


def frame(exit_right, sfx, with_exit=True):
    """Back wall with its bricks and torches, floor and side walls; the exit zone on the far side."""
    side = 1 if exit_right else -1
    return [
        {"name": "back", "transform": at(0, HEIGHT / 2), "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/tower-back.shape.json"}, "color": BACK,
             "sortingOrder": -3}]},
        spr("brick a", "#241E2E", -2, (-2.2, 1.2)), spr("brick b", "#241E2E", -2, (1.4, 0.7)),
        spr("brick c", "#241E2E", -2, (2.6, 3.1)), spr("brick d", "#241E2E", -2, (-0.6, 3.3)),
        torch(-side * 1.6, sfx, 0), torch(side * 1.9, sfx, 1),
    ] + room_shell(side, FLOOR, STONE, "#7FD6FF55", with_exit)


def key_item(x, y, sfx, found=False):
    """A key, worth two stars; the found one only shows where it was."""
    look = [spr("key-bow", KEY_COLOR, 4, (-0.2, 0)), spr("key-shaft", KEY_COLOR, 4, (0.08, 0)),
            spr("key-tooth a", KEY_COLOR, 4, (0.22, -0.09)), spr("key-tooth b", KEY_COLOR, 4, (0.12, -0.09))]
    if found:
        for n in look:
            n["components"][0]["color"] = "#FFCF4A40"
        return {"name": "key-found", "layer": OBSTACLE_LAYER, "components": [], "children": [
            {"name": "item", "children": look}]}
    return {"name": "key", "layer": OBSTACLE_LAYER, "transform": at(x, y), "components": [
        {"type": "CircleCollider2D", "radius": 0.38, "isTrigger": True},
        {"type": "Collectible", "collectType": 26, "size": 0, "collectCount": 2, "item": {"ref": f"key{sfx}"}}],
        "children": [{"name": "item", "id": f"key{sfx}", "children": look}]}


def chest_look(found=False):
    wood, band = (CHEST_WOOD, CHEST_BAND) if not found else ("#8A5A3240", "#E0B04A40")
    return [spr("chest-box", wood, 4, (0, -0.08)), spr("chest-lid", wood, 5, (0, 0.2)),
            spr("chest-band a", band, 6, (-0.22, 0.02)), spr("chest-band b", band, 6, (0.22, 0.02))]


def chest_item(x, sfx):
    """The chest on the floor. Locked, it blocks like a low wall and its prize is off; the ball touching
    an unlocked chest opens it, and the prize of five stars is paid once the lid is up."""
    body = f"chest{sfx}"
    children = chest_look() + [
        spr("chest-lock", "#3A2A1A", 7, (0, 0.05), sid=f"lock{sfx}"),
        spr("chest-glow", "#FFE9A055", 3, (0, 0.3), sid=f"glow{sfx}", active=False),
        {"name": "block", "id": f"block{sfx}", "layer": OBSTACLE_LAYER, "components": [
            {"type": "BoxCollider2D", "size": [0.8, 0.6], "material": {"friction": 0, "bounciness": 0.4}}]}]
    return {"name": "chest", "layer": OBSTACLE_LAYER, "transform": at(x, 0.3), "components": [
        {"type": "CircleCollider2D", "radius": 0.12, "isTrigger": True},
        {"type": "Collectible", "collectType": 27, "size": 0, "collectCount": 5, "item": {"ref": body}}],
        "children": [{"name": "body", "id": body, "layer": OBSTACLE_LAYER, "components": [
            {"type": "BoxCollider2D", "size": [1.2, 0.7], "isTrigger": True},
            {"type": "Animator", "controller": "anim/chest.json"},
            {"type": "TreasureChest", "blockingCol": {"ref": f"block{sfx}"}, "collectAnim": {"ref": body},
             "collectAnimName": "Open", "activeIfAvailable": [{"ref": f"glow{sfx}"}],
             "activeIfUnavailable": [{"ref": f"lock{sfx}"}]}],
            "children": children}]}


def c_key(s):
    return [kill_free_key(s)]


def kill_free_key(s):
    return key_item(0.4, 1.3, s)


def c_key_block(s):
    from make_tower import kill_block
    return [kill_block("block", -0.6), key_item(-0.6, 1.4, s)]


def c_chest(s):
    from make_tower import star
    return [chest_item(0.3, s), star(-1.9, 0.5, s)]


# (name, from which endless item on, builder) as in the tower, plus the dungeon's own rooms.
CONTENTS = [("plain", 0, c_plain), ("block", 0, c_block), ("blocks", 4, c_blocks), ("glide", 8, c_glide),
            ("low", 4, c_low)] + \
    [(f"door-{COLOR_NAMES[c]}", 6, door_content(c)) for c in COLORS] + \
    [("speed", 12, c_speed), ("air", 16, c_air), ("flip", 24, c_flip)]
# Keys and chests come to endless play through their own schedules, never as plain storeys.
SPECIAL = [("key", c_key), ("key-block", c_key_block), ("chest", c_chest)]


def storey(name, start, build, exit_right, endless=True):
    sfx = f"-{name}"
    content = build(sfx)
    if not exit_right:
        content = [mirrored(n) for n in content]
    side = -1 if exit_right else 1
    first = start if exit_right else max(start, 1)
    children = frame(exit_right, sfx) + content
    return {"name": name, "layer": OBSTACLE_LAYER, "components": [
        {"type": "LevelItemTower", "size": HEIGHT, "ballStartPosition": [side * LAND_X, 0.25, 0],
         "ballHeightTransferLimit": 2.4, "reverseBallDirection": name.startswith("door") and exit_right,
         "lights": [{"ref": f"light0{sfx}"}, {"ref": f"light1{sfx}"}],
         "endlessAvailable": endless, "endlessStartEnd": [first, -1], "endlessMediumHard": [first + 10, first + 25],
         "endlessForceSwitch": 0, "endlessForceStar": False, "endlessCanReverse": False}],
        "children": children}


def storey_names():
    for name, start, build in CONTENTS:
        for exit_right in (True, False):
            yield f"{name}-{'r' if exit_right else 'l'}", start, build, exit_right, True
    for name, build in SPECIAL:
        for exit_right in (True, False):
            yield f"{name}-{'r' if exit_right else 'l'}", 0, build, exit_right, False


def library():
    sprites()
    for name, start, build, exit_right, endless in storey_names():
        write(f"templates/dungeon/{name}.json", storey(name, start, build, exit_right, endless))
    # The start marks the top of the first storey, which hangs below it; the ball starts on its floor.
    write("templates/dungeon/start.json", {
        "name": "start", "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStart", "size": 0, "ballOffset": [-LAND_X, 0.25 - HEIGHT, 0],
                        "levelChannels": 1, "titleOffset": [0, -1.4, 0], "endlessForceSwitch": BLUE}],
        "children": [{"name": "surface", "transform": at(0, 0.2), "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/tower-floor.shape.json"}, "color": "#4C6B3A",
             "sortingOrder": -3}]}]})
    write("templates/dungeon/end.json", end_room(frame(True, "-end", with_exit=False)))
    from make_tower import star
    write("templates/dungeon/star.json", star(0, 0, ""))
    write("templates/dungeon/key-found.json", key_item(0, 0, "", found=True))
    write("templates/dungeon/chest-found.json", {
        "name": "chest-found", "layer": OBSTACLE_LAYER, "components": [],
        "children": [{"name": "item", "children": chest_look(found=True)}]})
    # The darkness over the play, which the mode keeps on the ball: its scale is the light's size.
    write("templates/dungeon/darkness.json", {
        "name": "darkness", "transform": {"scale": [30, 30, 1]}, "components": [
            {"type": "DungeonDarkness", "color": "#000000", "sortingOrder": 40, "lightRadius": 0.35,
             "softness": 0.25}]})


def catalogue():
    walking_catalogue("dungeon", "Dungeon", [n[0] for n in storey_names()], gaps=CLASSIC_GAPS)


# Per tier: the contents a storey may hold, and the storeys of the first and last level.
TIER_RULES = {
    "easy": (["plain", "block", "block", "blocks", "door"], 6, 10),
    "medium": (["block", "blocks", "glide", "door", "door", "speed"], 8, 13),
    "hard": (["blocks", "glide", "door", "door", "speed", "air", "flip"], 10, 16),
}


def level(tier, index, count):
    rng = random.Random(f"dungeon-{tier}-{index}")
    names = course_kinds(rng, TIER_RULES, tier, index, count, "plain", "door", colored_runs=True)
    storeys = len(names)
    # One key a level, in the first half; a chest every fourth level, in the second.
    key_at = rng.randrange(1, max(2, storeys // 2))
    names[key_at] = "key-block" if tier != "easy" and rng.random() < 0.5 else "key"
    if index % CHEST_LEVEL_EVERY == CHEST_LEVEL_EVERY - 1:
        names[rng.randrange(storeys // 2 + 1, storeys)] = "chest"
    # A ball the flip leaves on the ceiling comes into the next room high: no low room there.
    names = with_roof("dungeon", tier, index, names, "low", not_after=("flip",))
    entries = [{"name": "start"}]
    entries += [{"name": f"{kind}-{'l' if i % 2 else 'r'}"} for i, kind in enumerate(names)]
    entries.append({"name": "end"})
    return entries


def schedule(names, items):
    return [{"obstacleStarModulus": 0, "obstacleItemModulus": items, "repeats": 100000,
             "prefabs": [{"template": f"dungeon/{n}"} for n in names]}]


def mode_template(catalog):
    write_mode("dungeon", "Dungeon", walking_controller(
        "GameModeControllerDungeon", [DUNGEON_MODE, DUNGEON_ENDLESS], BACKGROUND, "dungeon", {
            "cameraFieldWidth": 9.0,
            "backgroundOverlay": {"ref": "darkness"},
            # Darker than the built-in values, so the light circle is what the player sees by.
            "darknessPercentageStartEnd": [0.9, 0.6],
            "darknessAlphaScaleRate": 0.005,
            "replaceKey": {"template": "dungeon/key-found"},
            "replaceChest": {"template": "dungeon/chest-found"},
            "prefabsToWarmup": [{"template": "dungeon/key-found"}, {"template": "dungeon/chest-found"}],
            "endlessKeySchedule": schedule(["key-r", "key-l", "key-block-r", "key-block-l"], 7),
            "endlessChestSchedule": schedule(["chest-r", "chest-l"], 5),
            "startHintPrefab": start_hint("TAP TO WALK, TAP TO JUMP",
                                          "The first tap sets the ball walking\nStars make your light grow", -340),
        }), catalog, [{"template": "sounds/mode-tower", "id": "sounds"},
                      {"template": "dungeon/darkness", "id": "darkness"}])


if __name__ == "__main__":
    library()
    catalogue()
    mode_template(write_levels("dungeon", TIERS, level))
