#!/usr/bin/env python3
"""Writes the brick modes' content: the start item with the field's walls and the kill zone below the
paddle, the bricks (plain, tough, shielded, bomb, wall), the paddle, the power-ups and the falling
star, the glow of a brick that holds a power-up, the catalogues, the two mode templates (Brick and
Brick2), and one level file for every level of their tiers (Brick 24/36/40, Brick2 20/20/20); and the
reduced Ricochet mode with its one hard level, its paddle on its own mode template.

Every item of a brick level stands where its level entry puts it. Deterministic like the classic
script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_brick.py
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import BLUE, GOLD, GREY, OBSTACLE_LAYER, PINK, PURPLE, write, write_levels  # noqa: E402
from recipe_kit import (grid_controller, grid_mode_template, level_catalog, renderer, special, sprite_asset,  # noqa: E402
                        start_hint, write_grid_catalogue)

BRICK_MODE, BRICK2_MODE, RICOCHET_MODE = 7, 51, 49
KILL = 5
PADDLE_LAYER = 17
COLORS = [BLUE, GOLD, PINK, PURPLE]

# The field: walls just inside the 8 units the camera frames, bricks on a grid below the top wall.
FIELD_HALF = 4.0
TOP_WALL_Y = 9.2
COLUMNS = 8
COLUMN_STEP = 0.95
ROW_STEP = 0.45
FIRST_ROW_Y = 4.3
BRICK_W, BRICK_H = 0.88, 0.38

# Power-up kinds as the collectible numbers them, with the look of their capsule.
POWERUPS = {
    "grow": (5, "#66BB6A", "arrow-wide"),
    "shrink": (6, "#EF5350", "arrow-narrow"),
    "fast": (7, "#FF7043", "chevron"),
    "slow": (8, "#42A5F5", "bar"),
    "multiball": (9, "#FFFFFF", "dots"),
    "shooter": (10, "#90A4AE", "bar"),
    "spike": (11, "#FFEB3B", "spike"),
    "switch": (12, "#AB47BC", "dots"),
    "magnet": (13, "#B0BEC5", "bar"),
    "reset": (15, "#E0E0E0", "ring"),
    "rocket": (14, "#FF5252", "chevron"),
    "tavora": (21, "#80DEEA", "ring"),
    "bomb": (22, "#424242", "dots"),
    "laser-vertical": (23, "#E040FB", "bar-vertical"),
    "laser-horizontal": (24, "#E040FB", "bar"),
    "laser-cross": (25, "#E040FB", "cross"),
}
# The kinds only the full brick modes have.
BRICK_ONLY = ("rocket", "tavora", "bomb", "laser-vertical", "laser-horizontal", "laser-cross")


def shapes():
    sprite_asset("brick-tile", {"kind": "rounded-rectangle", "width": BRICK_W, "height": BRICK_H,
                                "cornerRadius": 0.08})
    # The crack images darken the brick a step per hit; the renderer tints them with its colour.
    for i, grey in enumerate(["#D8D8D8", "#B0B0B0", "#888888"], start=1):
        sprite_asset(f"brick-tile-hit-{i}", {"kind": "rounded-rectangle", "width": BRICK_W - 0.04 * i,
                                             "height": BRICK_H - 0.03 * i, "cornerRadius": 0.07, "color": grey})
    sprite_asset("brick-shield", {"kind": "rounded-rectangle", "width": BRICK_W + 0.08, "height": BRICK_H + 0.08,
                                  "cornerRadius": 0.12, "color": "#FFFFFF80"})
    sprite_asset("brick-bomb-mark", {"kind": "circle", "radius": 0.1, "color": "#202020"})
    sprite_asset("brick-glow", {"kind": "rounded-rectangle", "width": BRICK_W + 0.2, "height": BRICK_H + 0.2,
                                "cornerRadius": 0.16, "color": "#FFFFFF60"})
    sprite_asset("brick-wall", {"kind": "rectangle", "width": 1, "height": 1, "color": "#3A4A66"})
    sprite_asset("paddle-half-left", {"kind": "polygon", "vertices": [[-1, -0.15], [0, -0.15], [0, 0.15], [-1, 0.15]]})
    sprite_asset("paddle-half-right", {"kind": "polygon", "vertices": [[0, -0.15], [1, -0.15], [1, 0.15], [0, 0.15]]})
    sprite_asset("powerup-capsule", {"kind": "rounded-rectangle", "width": 0.7, "height": 0.32, "cornerRadius": 0.16})
    sprite_asset("powerup-arrow-wide", {"kind": "polygon", "vertices": [[-0.22, 0], [-0.1, 0.09], [-0.1, -0.09]],
                                        "color": "#202020"})
    sprite_asset("powerup-arrow-narrow", {"kind": "triangle", "width": 0.16, "height": 0.14, "rotation": 180,
                                          "color": "#202020"})
    sprite_asset("powerup-chevron", {"kind": "triangle", "width": 0.18, "height": 0.14, "color": "#202020"})
    sprite_asset("powerup-bar", {"kind": "rectangle", "width": 0.3, "height": 0.06, "color": "#202020"})
    sprite_asset("powerup-dots", {"kind": "circle", "radius": 0.06, "color": "#202020"})
    sprite_asset("powerup-spike", {"kind": "star", "tips": 6, "radius": 0.12, "innerRadius": 0.06,
                                   "color": "#202020"})
    sprite_asset("powerup-ring", {"kind": "ring", "radius": 0.09, "innerRadius": 0.05, "color": "#202020"})
    sprite_asset("powerup-bar-vertical", {"kind": "rectangle", "width": 0.06, "height": 0.22, "color": "#202020"})
    sprite_asset("powerup-cross", {"kind": "polygon", "color": "#202020", "vertices": [
        [-0.03, 0.11], [0.03, 0.11], [0.03, 0.03], [0.15, 0.03], [0.15, -0.03], [0.03, -0.03], [0.03, -0.11],
        [-0.03, -0.11], [-0.03, -0.03], [-0.15, -0.03], [-0.15, 0.03], [-0.03, 0.03]]})
    sprite_asset("rocket-body", {"kind": "triangle", "width": 0.26, "height": 0.46})
    sprite_asset("blast-circle", {"kind": "circle", "radius": 1.0, "color": "#FFFFFF"})
    sprite_asset("blast-beam", {"kind": "rectangle", "width": 1, "height": 1, "color": "#FFFFFF"})
    sprite_asset("revive-ring", {"kind": "ring", "radius": 0.3, "innerRadius": 0.22, "color": "#FFFFFF"})
    sprite_asset("spike-ball", {"kind": "star", "tips": 8, "radius": 0.3, "innerRadius": 0.17})


def wall(name, x, y, w, h):
    """A field wall: a brick that never breaks, so the sliding ball reflects off it."""
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "transform": {"position": [x, y, 0]},
        "components": [
            # The sliding ball's sweep does the reflecting; a solid body would wedge it in corners.
            {"type": "BoxCollider2D", "size": [w, h], "isTrigger": True},
            # Its touch wakes a revive ball, which crosses the field inert.
            {"type": "TavoraBallCollider", "parent": {"ref": f"{name}-item"}},
            {"type": "LevelItemBrick", "id": f"{name}-item", "size": 0, "isBoundary": True, "hitsMax": 1,
             "colorType": GREY, "sprite": {"ref": f"{name}-art"}},
        ],
        "children": [{"name": "art", "id": f"{name}-art", "transform": {"scale": [w, h, 1]},
                      "components": [renderer("brick-wall", 1, "#3A4A66")]}],
    }


def start_template(start_colour=BLUE):
    field_h = TOP_WALL_Y + 3.4
    return {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStartBrick", "size": 0, "ballOffset": [0, -1.05, 0],
                        "paddleOffset": [0, -1.4, 0], "levelChannels": 1, "titleOffset": [0, -2.4, 0],
                        "endlessForceSwitch": start_colour}],
        "children": [
            wall("wall-left", -FIELD_HALF - 0.1, TOP_WALL_Y - field_h / 2 + 0.1, 0.2, field_h),
            wall("wall-right", FIELD_HALF + 0.1, TOP_WALL_Y - field_h / 2 + 0.1, 0.2, field_h),
            wall("wall-top", 0, TOP_WALL_Y + 0.1, FIELD_HALF * 2 + 0.4, 0.2),
            {
                "name": "kill-zone",
                "layer": OBSTACLE_LAYER,
                "transform": {"position": [0, -3.3, 0]},
                "components": [{"type": "BoxCollider2D", "size": [12, 0.4], "isTrigger": True},
                               {"type": "ColorObstacle", "colorType": KILL, "manageSpriteColor": False}],
            },
        ],
    }


def brick_template(name, hits, shielded=False, bomb=False, internal=False):
    children = [{"name": "art", "id": "art", "components": [renderer("brick-tile", 2)]}]
    comp = {"type": "LevelItemBrick", "id": "item", "size": 0, "hitsMax": hits, "colorType": BLUE,
            "sprite": {"ref": "art"},
            "breakSprites": [{"asset": "sprites/brick-tile.shape.json"}] +
                            [{"asset": f"sprites/brick-tile-hit-{i}.shape.json"} for i in range(1, min(hits, 4))],
            "isShieldedBrick": shielded, "isBombBrick": bomb, "isInternalBoundary": internal}
    if shielded:
        children.append({"name": "shield", "id": "shield", "components": [renderer("brick-shield", 3)]})
        comp["shield"] = {"ref": "shield"}
    if bomb:
        # The mark pulses slowly; a lit bomb's flashes fast until it blows.
        mark = dict(renderer("brick-bomb-mark", 3, "#202020"), id="markArt")
        flash = {"type": "AnimAutoColorCycle", "id": "flash", "sprites": [{"ref": "markArt"}],
                 "colors": ["#202020", "#FF5722"], "solidTime": 0.3, "blendTime": 0.6}
        children.append({"name": "mark", "components": [mark, flash]})
        comp["colorCycler"] = {"ref": "flash"}
    # The collider sits on a child naming the brick: a rocket takes only such colliders for targets.
    children.insert(0, {"name": "collider", "layer": OBSTACLE_LAYER,
                        "components": [{"type": "BoxCollider2D", "size": [BRICK_W, BRICK_H], "isTrigger": True},
                                       {"type": "LevelItemCollider", "parent": {"ref": "item"}}]})
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "components": [comp],
        "children": children,
    }


def inner_wall_template():
    node = wall("inner-wall", 0, 0, BRICK_W, BRICK_H)
    node["name"] = "inner-wall"
    node.pop("transform")
    return node


def paddle_template(left, right):
    return {
        "name": "paddle",
        "layer": PADDLE_LAYER,
        "components": [
            {"type": "Rigidbody2D", "bodyType": 1, "gravityScale": 0},
            {"type": "CapsuleCollider2D", "id": "cap", "size": [2, 0.3], "direction": 1, "isTrigger": True},
            {"type": "ColorPaddle", "colorL": left, "colorR": right, "spriteL": {"ref": "left"},
             "spriteR": {"ref": "right"}, "colCapFull": {"ref": "cap"}, "currentWidth": 2,
             "widthAnimTimeMax": 0.4},
        ],
        "children": [
            {"name": "left", "components": [dict(renderer("paddle-half-left", 4), id="left", drawMode=1,
                                                 size=[1, 0.3])]},
            {"name": "right", "components": [dict(renderer("paddle-half-right", 4), id="right", drawMode=1,
                                                  size=[1, 0.3])]},
        ],
    }


def falling(name, kind, component, children):
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "active": False,
        "components": [
            {"type": "Rigidbody2D", "bodyType": 0, "gravityScale": 0},
            {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": True},
            {"type": component, "collectType": kind, "collectMode": 1, "size": 0, "autoSpawn": False,
             "item": {"ref": "item"}},
            # Missed: gone below the field by then.
            {"type": "DisableFuse", "defaultFuse": 6},
        ],
        "children": [{"name": "item", "id": "item", "children": children}],
    }


def powerup_template(name, kind, colour, icon):
    return falling(f"powerup-{name}", kind, "CollectiblePowerup", [
        {"name": "capsule", "components": [renderer("powerup-capsule", 5, colour)]},
        {"name": "icon", "components": [renderer(f"powerup-{icon}", 6, "#FFFFFF")]},
    ])


def specials(folder, left, right):
    write(f"templates/{folder}/start.json", start_template())
    write(f"templates/{folder}/brick-1.json", brick_template("brick-1", 1))
    write(f"templates/{folder}/brick-2.json", brick_template("brick-2", 2))
    write(f"templates/{folder}/brick-4.json", brick_template("brick-4", 4))
    write(f"templates/{folder}/brick-shield.json", brick_template("brick-shield", 2, shielded=True))
    write(f"templates/{folder}/brick-bomb.json", brick_template("brick-bomb", 1, bomb=True))
    write(f"templates/{folder}/inner-wall.json", inner_wall_template())
    write(f"templates/{folder}/paddle.json", paddle_template(left, right))


def blast_body(name, components, children):
    """A pooled blast: a body with the blast's damage, back in its pool after a few seconds. The body is
    dynamic without gravity: a kinematic one would never touch the bricks, which stand on none."""
    return {
        "name": name,
        "layer": 19,
        "active": False,
        "components": [{"type": "Rigidbody2D", "id": "rb", "bodyType": 0, "gravityScale": 0},
                       {"type": "ObstacleDamageModel", "id": "dmg", "forceKill": True, "damage": 1},
                       {"type": "DisableFuse", "defaultFuse": 3}] + components,
        "children": children,
    }


def blast_templates():
    write("templates/brick/rocket.json", blast_body("rocket", [
        {"type": "ColorRocket", "targetType": 0, "motionStyle": 0, "moveSpeedMinMax": [3, 9], "moveSpeedTime": 1,
         "trackSpeedSide": 6, "rocketParent": {"ref": "flight"},
         "explosionParent": {"ref": "blast"}, "explosionRadius": 1.3, "fuseTimeLength": 5},
    ], [
        {"name": "flight", "id": "flight",
         "components": [{"type": "CircleCollider2D", "radius": 0.15, "isTrigger": True},
                        renderer("rocket-body", 8, "#FF5252")]},
        {"name": "blast", "id": "blast", "active": False, "transform": {"scale": [1.3, 1.3, 1]},
         "components": [{"type": "CircleCollider2D", "radius": 1.0, "isTrigger": True},
                        renderer("blast-circle", 8, "#FF8A6580")]},
    ]))
    write("templates/brick/bomb.json", blast_body("bomb", [
        {"type": "ColorBomb", "mRB": {"ref": "rb"}, "damageModel": {"ref": "dmg"}, "explodeRadius": 1.6, "explosionSpeed": 0.16, "explosionDelay": 0.1},
    ], [{"name": "blast", "transform": {"scale": [1.6, 1.6, 1]},
         "components": [renderer("blast-circle", 8, "#FFB74D60")]}]))
    for name, vertical, horizontal in (("laser-vertical", True, False), ("laser-horizontal", False, True),
                                       ("laser-cross", True, True)):
        beams = []
        if vertical:
            beams.append({"name": "beam-v", "transform": {"scale": [0.25, 16, 1]},
                          "components": [renderer("blast-beam", 8, "#E040FB80")]})
        if horizontal:
            beams.append({"name": "beam-h", "transform": {"scale": [16, 0.25, 1]},
                          "components": [renderer("blast-beam", 8, "#E040FB80")]})
        write(f"templates/brick/{name}.json", blast_body(name, [
            {"type": "ColorLaser", "mRB": {"ref": "rb"}, "damageModel": {"ref": "dmg"}, "verticalExplosion": vertical, "horizontalExplosion": horizontal,
             "laserSpeed": 1.6, "laserDelay": 0.05},
        ], beams))
    for name, colour in (("glow-rocket", "#FF525280"), ("glow-bomb", "#FFB74D80")):
        write(f"templates/brick/{name}.json", {"name": name, "active": False,
                                               "components": [renderer("brick-glow", 1, colour)]})
    write("templates/brick/revive-ring.json", {"name": "revive-ring", "active": False,
                                               "components": [renderer("revive-ring", 7, "#80DEEA80")]})
    # The full brick modes' ball: a revive ball when the power-up asks for one.
    write("templates/brick/ball.json", {"template": "ball", "name": "ball",
                                        "components": [{"type": "TavoraBall"}]})


def shared_templates():
    blast_templates()
    for name, (kind, colour, icon) in POWERUPS.items():
        write(f"templates/brick/powerup-{name}.json", powerup_template(name, kind, colour, icon))
    write("templates/brick/star.json", falling("star", 1, "Collectible", [
        {"name": "star", "components": [renderer("star", 5, "#FFFFFF")]}]))
    write("templates/brick/glow.json", {"name": "glow", "active": False,
                                        "components": [renderer("brick-glow", 1, "#FFFFFF")]})
    write("templates/brick/spike.json", {"name": "spike", "active": False,
                                         "components": [renderer("spike-ball", 7, "#FFFFFF")]})


BRICKS = ["brick-1", "brick-2", "brick-4", "brick-shield", "brick-bomb", "inner-wall"]


def catalogue(folder, title, bricks=None):
    star = special("brick", "star")
    write_grid_catalogue(folder, title, bricks or BRICKS, star, [star])


# ---- levels ----

def pattern_cells(rng, rows, shape):
    """The grid cells (row, column) a pattern fills; row 0 is the lowest."""
    cells = []
    mid = (COLUMNS - 1) / 2
    for r in range(rows):
        for c in range(COLUMNS):
            d = abs(c - mid)
            keep = {
                "wall": True,
                "pyramid": d <= (rows - r) * 0.75 + 0.5,
                "vee": d >= r * 0.6 - 0.5,
                "checker": (r + c) % 2 == 0,
                "columns": c % 3 != 2,
                "diamond": d + abs(r - (rows - 1) / 2) <= max(rows, COLUMNS) / 2.2,
                "stripes": r % 2 == 0,
                "holes": rng.random() > 0.22,
            }[shape]
            if keep:
                cells.append((r, c))
    return cells


SHAPES = {
    "easy": ["wall", "pyramid", "stripes", "columns", "vee"],
    "medium": ["wall", "pyramid", "checker", "columns", "diamond", "holes", "vee"],
    "hard": ["wall", "checker", "diamond", "holes", "columns", "pyramid", "vee", "stripes"],
}


MIN_BRICKS = {"easy": 6, "medium": 24, "hard": 34}
# Medium levels stay below the hard tier's least, so that the last medium levels are never busier than
# the first hard ones.
BRICK_MAX_BRICKS = {"medium": MIN_BRICKS["hard"]}


def brick_level(palette, tier, index, count, seed, max_bricks=None):
    rng = random.Random(f"{seed}-{tier}-{index}")
    progress = index / max(1, count - 1)
    base_rows = {"easy": 3, "medium": 5, "hard": 6}[tier]
    rows = min(10, base_rows + int(progress * 3) + rng.randint(0, 1))
    shape = rng.choice(SHAPES[tier])
    cells = pattern_cells(rng, rows, shape)
    # An open pattern gets more rows, then gives way to a full wall, until the level holds at least its
    # tier's share of bricks: a harder level is never the sparser one.
    while len(cells) < MIN_BRICKS[tier] and rows < 10:
        rows += 1
        cells = pattern_cells(rng, rows, shape)
    if len(cells) < MIN_BRICKS[tier]:
        cells = pattern_cells(rng, rows, "wall")
    most = (max_bricks or {}).get(tier)
    while most is not None and len(cells) > most and rows > 1:
        rows -= 1
        cells = pattern_cells(rng, rows, shape)
    difficulty = round(min(100, ({"easy": 0, "medium": 35, "hard": 65}[tier] + progress * 35)), 1)
    colour_rule = rng.choice(["rows", "columns", "random", "halves"])
    tough = {"easy": 0.1 + 0.2 * progress, "medium": 0.35 + 0.2 * progress, "hard": 0.5 + 0.3 * progress}[tier]
    shields = {"easy": 0.0, "medium": 0.05 * progress, "hard": 0.06 + 0.08 * progress}[tier]
    bombs = {"easy": 0.0, "medium": 0.04, "hard": 0.06}[tier]
    walls = {"easy": 0.0, "medium": 0.0, "hard": 0.05 * progress}[tier]
    entries = [{"name": "start", "pos": {"x": 0, "y": 0, "z": 0}, "customDiff": difficulty}]
    forced = rng.sample(range(len(cells)), k=min(len(cells), 1 + rng.randint(0, 2)))
    kinds = [5, 7, 8, 9, 11, 12, 15, 14, 21, 22, 23, 24, 25] if tier != "easy" else [5, 9, 8]
    for i, (r, c) in enumerate(cells):
        x = round((c - (COLUMNS - 1) / 2) * COLUMN_STEP, 3)
        y = round(FIRST_ROW_Y + r * ROW_STEP, 3)
        colour = {
            "rows": palette[r % len(palette)],
            "columns": palette[(c // 2) % len(palette)],
            "random": rng.choice(palette),
            "halves": palette[0] if c < COLUMNS // 2 else palette[1 % len(palette)],
        }[colour_rule]
        roll = rng.random()
        # Inner walls only above the lowest two rows, so the paddle's side always stays open.
        if r >= 2 and roll < walls and i not in forced:
            entries.append({"name": "inner-wall", "pos": {"x": x, "y": y, "z": 0}})
            continue
        roll = rng.random()
        if roll < shields:
            name = "brick-shield"
        elif roll < shields + bombs:
            name = "brick-bomb"
        elif roll < shields + bombs + tough:
            name = "brick-4" if tier == "hard" and rng.random() < 0.5 else "brick-2"
        else:
            name = "brick-1"
        entry = {"name": name, "pos": {"x": x, "y": y, "z": 0}, "forceColor": colour}
        if i in forced:
            entry["forcePowerup"] = True
            entry["powerupArray"] = {"x": rng.choice(kinds) + 1, "y": 0, "z": 0, "w": 0}
        entries.append(entry)
    arm_breakers(rng, entries)
    return entries


def carry(entry, power):
    entry["forcePowerup"] = True
    entry["powerupArray"] = {"x": POWERUPS[power][0] + 1, "y": 0, "z": 0, "w": 0}


def arm_breakers(rng, entries):
    """A bomb brick goes off with its bomb's blast. Every row with shielded bricks holds a plain brick
    whose horizontal laser takes the row's shields, so no shield waits for a lucky spike drop; a row of
    shields only has one of them made plain for it."""
    bricks = [e for e in entries if e["name"].startswith("brick-")]
    for entry in bricks:
        if entry["name"] == "brick-bomb":
            carry(entry, "bomb")
    for y in sorted({e["pos"]["y"] for e in bricks if e["name"] == "brick-shield"}):
        row = [e for e in bricks if e["pos"]["y"] == y]
        plain = [e for e in row if e["name"] not in ("brick-shield", "brick-bomb")]
        if not plain:
            shield = rng.choice([e for e in row if e["name"] == "brick-shield"])
            shield["name"] = "brick-2"
            plain = [shield]
        carry(rng.choice(plain), "laser-horizontal")


TIERS_BRICK = [("easy", 24), ("medium", 36), ("hard", 40)]
TIERS_BRICK2 = [("easy", 20), ("medium", 20), ("hard", 20)]


PADDLE_HINT = start_hint("DRAG THE PADDLE", "The first drag launches the ball\nBreak every brick", 540)


def mode_template(file, title, controller, mode, folder, catalog, background, music, ricochet=False, hint=None):
    own = {
        "audioModel": {"ref": "sounds"},
        "ballSpeedupSteps": [2, 4],
        "paddleWidth": 2,
        "paddleWidthGrow": [2.6, 3.2],
        "paddleWidthShrink": [1.5, 1.1],
        "randomPowerups": [5, 6, 7, 8, 9, 11, 12, 15, 14, 21, 22, 23, 24, 25],
        "randomWeights": [3, 1, 1, 2, 3, 1, 1, 1, 2, 1, 2, 1, 1, 1],
        **{"powerupPrefab" + "".join(w.capitalize() for w in name.split("-")):
           {"template": f"brick/powerup-{name}"} for name in POWERUPS},
        "rocketPrefab": {"template": "brick/rocket"},
        "bombPrefab": {"template": "brick/bomb"},
        "laserCrossPrefab": {"template": "brick/laser-cross"},
        "laserHorizontalPrefab": {"template": "brick/laser-horizontal"},
        "laserVerticalPrefab": {"template": "brick/laser-vertical"},
        "brickContainsRocketPrefab": {"template": "brick/glow-rocket"},
        "brickContainsBombPrefab": {"template": "brick/glow-bomb"},
        "tavoraEffectPrefab": {"template": "brick/revive-ring"},
        "spikeBallPrefab": {"template": "brick/spike"},
        "brickContainsPowerupPrefab": {"template": "brick/glow"},
        "brickBreakPrefab": {"template": "fx/burst-sparks"},
        "powerupLostPrefab": {"template": "fx/star-poof"},
        "starSchedule": [{"levelThreshold": 0, "dropChancePct": 12, "prefab": {"template": "brick/star"}}],
    }
    template = grid_mode_template(
        title, grid_controller(controller, mode, 1, {"template": "brick/ball"}, background, folder, own,
                               {"paddlePrefab": {"template": f"{folder}/paddle"}}),
        level_catalog(mode, catalog), music)
    if hint:
        template["components"][0]["startHintPrefab"] = hint
    if ricochet:
        # This mode drags a paddle it neither makes nor moves: its own child, standing where the
        # start item's paddle offset would put it.
        ctrl = template["components"][0]
        ctrl.pop("paddlePrefab")
        ctrl["ballPrefab"] = {"template": "ball"}
        for key in ("paddleWidthGrow", "paddleWidthShrink", "randomPowerups", "randomWeights",
                    "powerupPrefabGrow", "powerupPrefabShrink", "bombPrefab", "laserCrossPrefab",
                    "laserHorizontalPrefab", "laserVerticalPrefab", "brickContainsBombPrefab", "tavoraEffectPrefab"):
            ctrl.pop(key)
        for name in BRICK_ONLY:
            if name != "rocket":
                ctrl.pop("powerupPrefab" + "".join(w.capitalize() for w in name.split("-")))
        ctrl["activePaddle"] = {"ref": "paddle"}
        ctrl["powerupChance"] = [4, 14]
        # A brick that holds a power-up of no named kind draws one from this table.
        ctrl["randomPowerups"] = [7, 8, 9, 11, 12, 14]
        ctrl["randomWeights"] = [2, 2, 3, 2, 1, 2]
        paddle = paddle_template(GOLD, PURPLE)
        paddle["id"] = "paddle"
        paddle["transform"] = {"position": [0, -1.4, 0]}
        template["children"].append(paddle)
    write(f"templates/modes/{file}.json", template)


RICOCHET_BRICKS = ["brick-1", "brick-2", "brick-4", "inner-wall"]


def ricochet_specials():
    # The ball starts in a colour of the paddle it meets first.
    write("templates/ricochet/start.json", start_template(GOLD))
    write("templates/ricochet/brick-1.json", brick_template("brick-1", 1))
    write("templates/ricochet/brick-2.json", brick_template("brick-2", 2))
    write("templates/ricochet/brick-4.json", brick_template("brick-4", 4))
    write("templates/ricochet/inner-wall.json", inner_wall_template())
    catalogue("ricochet", "Ricochet", RICOCHET_BRICKS)


def ricochet_level(tier, index, count):
    """The one hard level: no shields and no bomb bricks (neither works in this mode), tough bricks in
    two colours around a spine of inner walls the ball ricochets off."""
    rng = random.Random(f"ricochet-{tier}-{index}")
    palette = [GOLD, PURPLE]
    entries = [{"name": "start", "pos": {"x": 0, "y": 0, "z": 0}, "customDiff": 70}]
    rows = 7
    forced = {(1, 1), (1, 6), (4, 3)}
    kinds = [7, 8, 9, 11, 12, 14, 15]
    for r in range(rows):
        for c in range(COLUMNS):
            x = round((c - (COLUMNS - 1) / 2) * COLUMN_STEP, 3)
            y = round(FIRST_ROW_Y + r * ROW_STEP, 3)
            # Inner walls in the middle rows, away from the lowest two, so the paddle side stays open.
            if r in (3, 5) and c in (0, 7) or r == 4 and c in (2, 5):
                entries.append({"name": "inner-wall", "pos": {"x": x, "y": y, "z": 0}})
                continue
            name = "brick-4" if r >= 5 and rng.random() < 0.4 else "brick-2" if rng.random() < 0.5 else "brick-1"
            entry = {"name": name, "pos": {"x": x, "y": y, "z": 0}, "forceColor": palette[(r + c // 4) % 2]}
            if (r, c) in forced:
                entry["forcePowerup"] = True
                entry["powerupArray"] = {"x": rng.choice(kinds) + 1, "y": 0, "z": 0, "w": 0}
            entries.append(entry)
    return entries


if __name__ == "__main__":
    shapes()
    shared_templates()
    specials("brick", BLUE, GOLD)
    specials("brick2", PINK, PURPLE)
    catalogue("brick", "Brick")
    catalogue("brick2", "Brick2")
    brick_levels = write_levels("brick", TIERS_BRICK,
                                lambda t, i, n: brick_level([BLUE, GOLD, BLUE, GOLD, PINK, PURPLE][:2 + (t != "easy") * 2
                                                                                                   + (t == "hard") * 2],
                                                            t, i, n, "brick", BRICK_MAX_BRICKS))
    brick2_levels = write_levels("brick2", TIERS_BRICK2,
                                 lambda t, i, n: brick_level([PINK, PURPLE] + ([BLUE, GOLD] if t == "hard" else []),
                                                             t, i, n, "brick2", BRICK_MAX_BRICKS))
    mode_template("brick-mode", "Brick", "GameModeControllerBrick", BRICK_MODE, "brick", brick_levels, "#101828",
                  "sounds/mode-brick", hint=PADDLE_HINT)
    ricochet_specials()
    ricochet_levels = write_levels("ricochet", [("hard", 1)], ricochet_level)
    mode_template("ricochet-mode", "Ricochet", "GameModeControllerRicochet", RICOCHET_MODE, "ricochet",
                  {"easy": [], "medium": [], "hard": ricochet_levels["hard"]}, "#0C2226", "sounds/mode-brick",
                  ricochet=True)
    mode_template("brick2-mode", "Brick2", "GameModeControllerBrick2", BRICK2_MODE, "brick2", brick2_levels,
                  "#1E1030", "sounds/mode-brick", hint=PADDLE_HINT)
