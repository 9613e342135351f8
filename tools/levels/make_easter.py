#!/usr/bin/env python3
"""Writes the run mode's content: its start and finish stretches, the run items between them with their
ground, pits, spikes, colour gates with their switchers, hovering egg blocks that break when the ball
jumps into them from below and free a star, low roofs to walk under, speed, air-jump and gravity-flip
zones; the obstacle catalogue, the mode template, and one level file for every level of its tiers (24
easy, 32 medium, 44 hard and one secret level).

The course runs left to right on ground at height 0; every run item is 6 wide and leaves at the
height it starts at, so the stretches chain in levels and in endless play alike. The ball walks 5 a
second and jumps about 1.4 high and 2.7 far, twice as far with its second jump in the air: a pit 1.6
wide, a spike 0.5 high, or two spikes 2.4 apart are cleared by one jump; a tall spike or a wide pit
needs the second. A kill strip under every stretch catches a ball that falls.

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_easter.py
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import GOLD, OBSTACLE_LAYER, worded_tutorial, write, write_levels  # noqa: E402
from make_tower import star  # noqa: E402
from recipe_kit import (at, endless_item, event_zone, gate_stretches, glowing, low_roof, mounds,  # noqa: E402
                        pit_strip, r2, renderer, small_switcher, special, walking_catalogue, walking_controller,
                        walking_level, walking_slab, walking_spike, write_jumping_ends, write_mode, write_stretches)

TIERS = [("easy", 24), ("medium", 32), ("hard", 44), ("secret", 1)]
EASTER_MODE, EASTER_ENDLESS = 65, 66
BACKGROUND = "#BFE6F2"
GRASS = "#7CCB6A"
SOIL = "#A77B5A"
SPIKE = "#E8505B"
WIDTH = 6.0
# The low roof of an overhang: from x to x, its underside over the ground. A ball walking along passes
# under it; one that jumps under it, or is still in the air as it comes, hits it.
OVERHANG = (1.4, 4.6, 0.75)
OVERHANG_TOP = 4.0
BLOCK_Y = 1.8  # a block's middle: its underside at 1.5, in reach of one jump


def shape(name, doc):
    write(f"sprites/easter-{name}.shape.json", doc)


def sprites():
    shape("spike", {"kind": "triangle", "width": 0.6, "height": 0.5})
    shape("spike-tall", {"kind": "triangle", "width": 0.6, "height": 1.9})
    shape("block", {"kind": "rounded-rectangle", "width": 0.6, "height": 0.6, "cornerRadius": 0.1})
    shape("block-cracked", {"kind": "rounded-rectangle", "width": 0.56, "height": 0.56, "cornerRadius": 0.2})
    shape("block-stone", {"kind": "rounded-rectangle", "width": 0.6, "height": 0.6, "cornerRadius": 0.04})
    shape("shell", {"kind": "polygon", "vertices": [[-0.3, -0.3], [0.3, -0.3], [0.3, -0.05], [0.18, 0.08],
                                                   [0.06, -0.04], [-0.06, 0.1], [-0.18, -0.02], [-0.3, 0.08]]})
    shape("gate", {"kind": "rounded-rectangle", "width": 0.3, "height": 4.0, "cornerRadius": 0.15})
    shape("glow", {"kind": "rounded-rectangle", "width": 1, "height": 1, "cornerRadius": 0.2})
    shape("hill", {"kind": "circle", "radius": 2.2})
    shape("overhang", {"kind": "rectangle", "width": OVERHANG[1] - OVERHANG[0], "height": OVERHANG_TOP - OVERHANG[2]})


def sprite(name, color, order=1):
    return renderer(f"easter-{name}", order, color)


def slab(kind, w, h, color, order, y=0.0):
    return walking_slab("easter", kind, w, h, color, order, y)


def surface(name, x0, x1, top, color, with_soil):
    """A slab from x0 to x1 with its top at `top`; slippery, so the ball never sticks to a side."""
    w = r2(x1 - x0)
    node = {"name": name, "layer": OBSTACLE_LAYER, "transform": at((x0 + x1) / 2, top - 0.15),
            "components": [{"type": "BoxCollider2D", "size": [w, 0.3], "material": {"friction": 0, "bounciness": 0}}],
            "children": [slab("grass", w, 0.3, color, 1)]}
    if with_soil:
        node["children"].append(slab("soil", w, 8.0, SOIL, 0, y=-4.15))
    return node


def ground(name, x0, x1):
    return surface(name, x0, x1, 0.0, GRASS, True)


def ledge(name, x0, x1, y):
    return surface(name, x0, x1, y, GRASS, False)


def ceiling(name, x0, x1, y):
    return surface(name, x0, x1, y + 0.3, "#8E7CC3", False)


def spike(name, x, tall=False, y=0.0, down=False):
    return walking_spike(name, x, "easter-spike", SPIKE, tall, y, down)


def zone(name, event, pos, size, value=0, glow=None):
    return glowing(event_zone(name, event, pos, size, value), sprite("glow", glow, -1))


def block(name, x, sfx, hits=1, prize=True, unbreakable=False, y=BLOCK_Y):
    """An egg block: the ball breaks it by jumping into its underside; a prize star flies out."""
    bid = f"{name}{sfx}"
    comp = {"type": "LevelItemPlatformerBlock", "size": 0.6, "sprite": {"ref": f"body-{bid}"},
            "hitsMax": hits, "isUnbreakable": unbreakable, "unhideWhenBroken": {"ref": f"shell-{bid}"},
            "endlessForceSwitch": 0 if unbreakable else GOLD}
    if hits > 1:
        comp["breakSprites"] = [{"asset": "sprites/easter-block.shape.json"},
                                {"asset": "sprites/easter-block-cracked.shape.json"}]
    children = [
        {"name": "body", "id": f"body-{bid}", "layer": OBSTACLE_LAYER, "components": [
            sprite("block-stone" if unbreakable else "block", "#9A9AA8" if unbreakable else "#FFFFFF", 4),
            {"type": "BoxCollider2D", "size": [0.6, 0.6], "material": {"friction": 0, "bounciness": 0}},
            {"type": "LevelItemCollider"}]},
        {"name": "shell", "id": f"shell-{bid}", "active": False, "transform": at(0, -0.15),
         "components": [sprite("shell", "#FFF4D6", 2)]},
    ]
    if prize and not unbreakable:
        prize_star = star(0, 0, f"-{bid}")
        prize_star["id"] = f"prize-{bid}"
        prize_star["children"][0]["components"][0]["sortingOrder"] = 3
        children.append(prize_star)
        comp["collectOnHit"] = {"ref": f"prize-{bid}"}
        comp["collectDelay"] = 0.15
    return {"name": name, "layer": OBSTACLE_LAYER, "transform": at(x, y), "components": [comp],
            "children": children}


EGG_COLORS = ["#F7A8C4", "#A8D8F7", "#FFE08A", "#C9B3F2", "#B8EBC0"]


def scenery(sfx, seed):
    """Hills and clouds behind the course, and painted eggs in the grass."""
    rng = random.Random(seed)
    nodes = mounds(rng, "hill", WIDTH, 0.45, sprite("hill", "#A8DDA0", -4))
    for i in range(rng.choice([1, 2])):
        x, y = rng.uniform(0.5, WIDTH - 0.5), rng.uniform(5.0, 8.5)
        nodes.append({"name": f"cloud {i}", "transform": {"position": [r2(x), r2(y), 0.5],
                                                           "scale": [r2(rng.uniform(0.5, 0.8)), 0.22, 1]},
                      "components": [sprite("hill", "#F4FBFF", -5)]})
    return nodes


def eggs(xs, seed):
    rng = random.Random(seed)
    return [{"name": f"egg {i}", "transform": {"position": [r2(x), 0.17, 0], "scale": [0.38, 0.38, 1]},
             "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/egg.shape.json"},
                             "color": rng.choice(EGG_COLORS), "sortingOrder": 2}]} for i, x in enumerate(xs)]


# ---- the run items: (name, from which endless item on, builder(sfx) -> children) ----

def c_flat(s):
    return [ground("ground", 0, WIDTH), star(3.0, 0.5, s)] + eggs([0.8, 4.9], s)


def c_pit(s):
    return [ground("ground a", 0, 2.2), ground("ground b", 3.8, WIDTH), star(3.0, 1.5, s)]


def c_spike(s):
    return [ground("ground", 0, WIDTH), spike("spike", 3.2), star(3.2, 1.6, s)] + eggs([5.4], s)


def c_spikes(s):
    return [ground("ground", 0, WIDTH), spike("spike a", 2.2), spike("spike b", 4.6), star(4.6, 1.6, s)]


def c_blocks(s):
    return [ground("ground", 0, WIDTH), block("block a", 2.4, s, prize=False), block("block b", 3.0, s),
            block("block c", 3.6, s, prize=False)] + eggs([0.7, 5.2], s)


def c_stones(s):
    """Two blocks that take two hits, either side of one that never breaks."""
    return [ground("ground", 0, WIDTH), block("block a", 2.2, s, hits=2), block("stone", 3.0, s, unbreakable=True),
            block("block b", 3.8, s, hits=2, prize=False), spike("spike", 5.2)]


def c_hop(s):
    """A ledge over a double pit: jump on, jump off."""
    return [ground("ground a", 0, 1.8), ledge("ledge", 2.5, 3.7, 0.6), ground("ground b", 4.4, WIDTH),
            star(3.1, 1.3, s)]


STEP = 0.9  # a step's rise: one jump clears it


def c_step_up(s):
    """The ground rises by a step; the run goes on at the new height."""
    return [ground("ground a", 0, 3.0), surface("ground b", 3.0, WIDTH, STEP, GRASS, True), star(3.6, STEP + 1.2, s)]


def c_step_down(s):
    """The ground drops by a step; the run goes on at the new height."""
    return [ground("ground a", 0, 3.0), surface("ground b", 3.0, WIDTH, -STEP, GRASS, True), star(3.6, 0.8, s)]


def switch_content(kind):
    """A classic switcher over flat ground, where a course changes the ball's colour between stretches."""
    def build(s):
        return [ground("ground", 0, WIDTH), small_switcher(kind, 3.0, 0.45, s + "-sw")] + eggs([0.9, 5.1], s)
    return build


def c_speed(s):
    return [ground("ground a", 0, 2.4), zone("boost", "easter-speed-boost", (1.2, 0.3), [1.2, 0.6], value=9,
                                             glow="#7CFFB240"),
            ground("ground b", 4.6, WIDTH), star(3.5, 1.6, s)]


def c_tall(s):
    """A tall spike needs the second jump, in the air."""
    return [ground("ground", 0, WIDTH), spike("spike", 3.4, tall=True), star(3.4, 2.9, s)]


def c_wide(s):
    """A pit too wide for one jump."""
    return [ground("ground a", 0, 1.6), ground("ground b", 4.9, WIDTH), star(3.2, 2.2, s)]


def c_overhang(s):
    """A roof hanging low over the ground, spikes along its underside: the ball must not jump under it."""
    roof = low_roof("easter", OVERHANG, OVERHANG_TOP, "#8E7CC3", "spike", "easter-spike", SPIKE)
    return [ground("ground", 0, WIDTH)] + roof + [star((OVERHANG[0] + OVERHANG[1]) / 2, 0.4, s)]


def c_flip(s):
    """The ball walks the ceiling over the spikes, and the second zone brings it down again."""
    return [ground("ground", 0, WIDTH), ceiling("ceiling", 0.8, 5.4, 3.2),
            zone("flip up", "easter-gravity-flip", (0.9, 0.8), [0.4, 1.6], glow="#C99CFF40"),
            spike("spike a", 2.4), spike("spike b", 3.4), spike("spike c", 4.4),
            zone("flip down", "easter-gravity-flip", (5.1, 2.4), [0.4, 1.6], glow="#C99CFF40"),
            star(3.4, 2.7, s)]


CONTENTS = [("flat", 0, c_flat), ("pit", 0, c_pit), ("spike", 0, c_spike), ("blocks", 0, c_blocks),
            ("spikes", 4, c_spikes), ("overhang", 4, c_overhang), ("hop", 6, c_hop)] + \
    gate_stretches("easter", 8, lambda: ground("ground", 0, WIDTH), star) + \
    [("stones", 10, c_stones), ("speed", 12, c_speed), ("tall", 14, c_tall), ("wide", 18, c_wide),
     ("flip", 24, c_flip), ("step-up", 6, c_step_up), ("step-down", 6, c_step_down)]
# Endless play starts the next piece at a piece's exit height; level files give it in their offsets.
EXIT_HEIGHTS = {"step-up": STEP, "step-down": -STEP}


def run_item(name, start, build, endless=True):
    sfx = f"-{name}"
    children = scenery(sfx, f"easter-{name}") + build(sfx) + [pit_strip(WIDTH),
                                                                {"name": "spawn", "id": f"spawn{sfx}",
                                                                 "transform": at(0.6, 0.3)}]
    return {"name": name, "layer": OBSTACLE_LAYER, "components": [
        {"type": "LevelItemEaster", "size": WIDTH, "exitHeight": EXIT_HEIGHTS.get(name, 0), "spawnPoint": {"ref": f"spawn{sfx}"},
         "canSpawnStandardGravity": True, "canSpawnReverseGravity": False, "bottomExit": False,
         **endless_item(start, endless)}],
        "children": children}


def library():
    sprites()
    write_stretches("easter", run_item, CONTENTS, switch_content)
    # The rest stretch the endless gap schedule puts between the others.
    write("templates/easter/rest.json", run_item("rest", 0, c_flat, endless=False))
    write_jumping_ends("easter", ground("ground", -6, 4), ground("ground", 0, 16), WIDTH)
    write("templates/easter/star.json", star(0, 0, ""))
    write("templates/easter/tutorial.json", tutorial())


def tutorial():
    """The classic tutorial dialog with the run's own words."""
    return worded_tutorial("TAP TO JUMP", "Tap again in the air\nto jump twice", "easter-tutorial")


def catalogue():
    walking_catalogue("easter", "Run", [n[0] for n in CONTENTS], gaps=[special("easter", "rest")], label="Easter",
                      own_switchers=True)


# Per tier: the contents a stretch may hold, and the stretches of the first and last level.
TIER_RULES = {
    "easy": (["flat", "pit", "spike", "blocks", "pit", "spike", "gate"], 8, 14),
    "medium": (["pit", "spike", "spikes", "blocks", "hop", "gate", "stones", "speed"], 12, 18),
    "hard": (["spikes", "hop", "gate", "stones", "speed", "tall", "wide", "flip", "pit"], 16, 24),
    "secret": (["spikes", "hop", "gate", "stones", "tall", "wide", "flip", "blocks"], 26, 26),
}


# A ball the flip brings down falls from the ceiling as the next stretch begins: no roof there.
level = walking_level("easter", TIER_RULES, roof="overhang", not_after=("flip",))


def mode_template(catalog):
    write_mode("easter", "Easter", walking_controller(
        "GameModeControllerEaster", [EASTER_MODE, EASTER_ENDLESS], BACKGROUND, "easter", {
            "cameraFieldWidth": 9.0,
            "cameraOffsets": [2.5, 2.0],
            "cameraObstacleBuffer": 4.0,
            "boundingBoxMinMax": [1.2, 3.0],
            "maxNaturalFallHeight": 6.0,
            "blockBreakPrefab": {"template": "fx/burst-sparks"},
            "modeTutorialPrefab": {"template": "easter/tutorial"},
            "endlessGapsSchedule": [
                {"obstacleItemModulus": 6, "prefabs": [{"template": "easter/rest"}], "repeats": 1000},
            ],
        }), catalog, [{"template": "sounds/mode-platformer", "id": "sounds"}])


if __name__ == "__main__":
    library()
    catalogue()
    mode_template(write_levels("easter", TIERS, level))
