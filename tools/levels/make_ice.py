#!/usr/bin/env python3
"""Writes the sled mode's content: its start and finish stretches, the ice stretches between them with
their snow, pits, icicles, low overhangs to slide under, colour gates with their switchers, ice blocks
to jump on, kickers the sled flies off, speed-boost and air-jump zones; the sled ball, the obstacle
catalogue, the mode template, and one level file for every level of its tiers (20 easy, 24 medium, 24
hard).

The course runs left to right on snow at height 0; every stretch is 6 wide and leaves at the height it
starts at, so the stretches chain in levels and in endless play alike. The sled slides 5 a second and
jumps about 1.4 high and 2.7 far, twice as far with its second jump in the air: a pit 1.6 wide, an
icicle 0.5 high, or two icicles 2.4 apart are cleared by one jump; a tall icicle or a wide pit needs the
second. A kill strip under every stretch catches a sled that falls; a continue puts the sled back on
the stretch it died in, a little above its snow.

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_ice.py
"""
import copy
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import OBSTACLE_LAYER, visit_objects, worded_tutorial, write, write_levels  # noqa: E402
from make_tower import load, star  # noqa: E402
from recipe_kit import (at, endless_item, event_zone, gate_stretches, glowing, low_roof, mounds,  # noqa: E402
                        pit_strip, r2, renderer, small_switcher, walking_catalogue, walking_controller, walking_level,
                        walking_slab, walking_spike, write_jumping_ends, write_mode, write_stretches)

TIERS = [("easy", 20), ("medium", 24), ("hard", 24)]
ICE_MODE, ICE_ENDLESS = 45, 46
BACKGROUND = "#CFE8F7"
SNOW = "#F4FAFF"
ICE = "#A9DDF3"
DEEP_ICE = "#6FB7DB"
SHARD = "#3E8FC4"
WIDTH = 6.0
# The low ice roof of an overhang: from x to x, its underside over the snow. A sled sliding along passes
# under it; one that jumps under it, or is still in the air as it comes, hits it.
OVERHANG = (1.4, 4.6, 0.8)
OVERHANG_TOP = 4.0


def shape(name, doc):
    write(f"sprites/ice-{name}.shape.json", doc)


def sprites():
    shape("icicle", {"kind": "triangle", "width": 0.6, "height": 0.5})
    shape("icicle-tall", {"kind": "triangle", "width": 0.6, "height": 1.9})
    shape("gate", {"kind": "rounded-rectangle", "width": 0.3, "height": 4.0, "cornerRadius": 0.15})
    shape("glow", {"kind": "rounded-rectangle", "width": 1, "height": 1, "cornerRadius": 0.2})
    shape("mound", {"kind": "circle", "radius": 2.2})
    shape("flake", {"kind": "circle", "radius": 0.06})
    shape("block", {"kind": "rounded-rectangle", "width": 1.6, "height": 0.7, "cornerRadius": 0.08})
    shape("ramp", {"kind": "rectangle", "width": 1.4, "height": 0.3})
    shape("overhang", {"kind": "rectangle", "width": OVERHANG[1] - OVERHANG[0], "height": OVERHANG_TOP - OVERHANG[2]})
    # The sled under the ball: a deck on two runners curling up at the front.
    shape("sled", {"kind": "polygon", "vertices": [[-0.3, -0.2], [0.24, -0.2], [0.34, -0.12], [0.3, -0.1],
                                                   [0.22, -0.16], [-0.3, -0.16]]})
    shape("sled-deck", {"kind": "rounded-rectangle", "width": 0.5, "height": 0.07, "cornerRadius": 0.03})


def sprite(name, color, order=1):
    return renderer(f"ice-{name}", order, color)


def slab(kind, w, h, color, order, y=0.0):
    return walking_slab("ice", kind, w, h, color, order, y)


def ground(name, x0, x1):
    """Snow from x0 to x1 with its top at 0, ice under it; slippery, so the sled never sticks."""
    w = r2(x1 - x0)
    return {"name": name, "layer": OBSTACLE_LAYER, "transform": at((x0 + x1) / 2, -0.15),
            "components": [{"type": "BoxCollider2D", "size": [w, 0.3], "material": {"friction": 0, "bounciness": 0}}],
            "children": [slab("snow", w, 0.3, SNOW, 1), slab("ice", r2(w + 0.06), 20.0, ICE, 0, y=-10.15)]}


def ice_block(name, x, top):
    """A block of ice to jump on; its top is `top` over the snow."""
    return {"name": name, "layer": OBSTACLE_LAYER, "transform": at(x, top - 0.35), "components": [
        sprite("block", DEEP_ICE, 2),
        {"type": "BoxCollider2D", "size": [1.6, 0.7], "material": {"friction": 0, "bounciness": 0}}]}


def ramp(name, x, y, angle):
    """A slope of packed snow: the sled tilts along it."""
    return {"name": name, "layer": OBSTACLE_LAYER,
            "transform": {"position": [r2(x), r2(y), 0], "rotation": [0, 0, angle]},
            "components": [sprite("ramp", SNOW, 1),
                           {"type": "BoxCollider2D", "size": [1.2, 0.3], "material": {"friction": 0, "bounciness": 0}}]}


def icicle(name, x, tall=False, y=0.0):
    return walking_spike(name, x, "ice-icicle", SHARD, tall, y)


def zone(name, event, pos, size, value=0, glow=None):
    # The sled's zones carry no vector.
    return glowing(event_zone(name, event, pos, size, value, vector=None), sprite("glow", glow, -1))


def scenery(seed):
    """Snow drifts and falling flakes behind the course."""
    rng = random.Random(seed)
    nodes = mounds(rng, "drift", WIDTH, 0.4, sprite("mound", "#E2F1FB", -4))
    for i in range(6):
        x, y = rng.uniform(0.2, WIDTH - 0.2), rng.uniform(1.0, 8.0)
        nodes.append({"name": f"flake {i}", "transform": {"position": [r2(x), r2(y), 0.5]},
                      "components": [sprite("flake", "#FFFFFF", -3)]})
    return nodes


# ---- the stretches: (name, from which endless item on, builder(sfx) -> children) ----

def c_flat(s):
    return [ground("snow", 0, WIDTH), star(3.0, 0.5, s)]


def c_pit(s):
    return [ground("snow a", 0, 2.2), ground("snow b", 3.8, WIDTH), star(3.0, 1.5, s)]


def c_icicle(s):
    return [ground("snow", 0, WIDTH), icicle("icicle", 3.2), star(3.2, 1.6, s)]


def c_icicles(s):
    return [ground("snow", 0, WIDTH), icicle("icicle a", 2.2), icicle("icicle b", 4.6), star(4.6, 1.6, s)]


def c_bump(s):
    """A kicker of packed snow: the sled rides up it and flies off its lip."""
    return [ground("snow", 0, WIDTH), ramp("kicker", 1.7, 0.1, 20), star(3.6, 1.2, s)]


def c_block(s):
    """An ice block to jump on, icicles behind it to jump off over."""
    return [ground("snow", 0, WIDTH), ice_block("block", 2.6, 0.7), icicle("icicle a", 4.1),
            icicle("icicle b", 4.5), star(2.6, 1.3, s)]


def c_hop(s):
    """A floe over a double pit: jump on, jump off."""
    return [ground("snow a", 0, 1.8), ice_block("floe", 3.1, 0.6), ground("snow b", 4.4, WIDTH),
            star(3.1, 1.3, s)]


def ice_roof():
    """A roof of ice hanging low over the snow, shards along its underside."""
    return low_roof("ice", OVERHANG, OVERHANG_TOP, DEEP_ICE, "shard", "ice-icicle", SHARD)


def c_overhang(s):
    """The sled must not jump under the low roof."""
    return [ground("snow", 0, WIDTH)] + ice_roof() + [star((OVERHANG[0] + OVERHANG[1]) / 2, 0.4, s)]


def switch_content(kind):
    """A classic switcher on the snow under a low roof, where a course changes the sled's colour between
    stretches: the sled slides through it, and steady hops do not."""
    def build(s):
        doc = small_switcher(kind, (OVERHANG[0] + OVERHANG[1]) / 2, 0.45, s + "-sw")
        return [ground("snow", 0, WIDTH)] + ice_roof() + [doc]
    return build


def c_speed(s):
    """A push of speed carries the sled over a pit one jump would not clear."""
    return [ground("snow a", 0, 2.4),
            zone("boost", "ice-speed-boost", (1.2, 0.3), [1.2, 0.6], value=9, glow="#7CFFE640"),
            ground("snow b", 4.6, WIDTH), star(3.5, 1.6, s)]


def c_tall(s):
    """A tall icicle needs the second jump, in the air."""
    return [ground("snow", 0, WIDTH), icicle("icicle", 3.4, tall=True), star(3.4, 2.9, s)]


def c_wide(s):
    """A pit too wide for one jump; the air over it keeps a jump open."""
    return [ground("snow a", 0, 1.6), zone("air", "ice-air-jump", (3.2, 1.6), [2.6, 2.4], glow="#B3E5FF40"),
            ground("snow b", 4.9, WIDTH), star(3.2, 2.2, s)]


CONTENTS = [("flat", 0, c_flat), ("pit", 0, c_pit), ("icicle", 0, c_icicle), ("bump", 0, c_bump),
            ("icicles", 4, c_icicles), ("overhang", 4, c_overhang), ("block", 6, c_block), ("hop", 8, c_hop)] + \
    gate_stretches("ice", 8, lambda: ground("snow", 0, WIDTH), star) + \
    [("speed", 12, c_speed), ("tall", 14, c_tall), ("wide", 18, c_wide)]


def ice_item(name, start, build, endless=True):
    sfx = f"-{name}"
    children = scenery(f"ice-{name}") + build(sfx) + [pit_strip(WIDTH)]
    return {"name": name, "layer": OBSTACLE_LAYER, "components": [
        {"type": "LevelItemIce", "size": WIDTH, "platformHeight": 0, **endless_item(start, endless)}],
        "children": children}


def sled_ball():
    """The game's ball on a sled: it slides instead of rolling, and the sled tilts along its path."""
    doc = copy.deepcopy(load("templates/ball.json"))
    doc["name"] = "sled-ball"
    for comp in doc["components"]:
        # A rider does not roll: the ball keeps upright so the sled under it turns only as it is told.
        if comp["type"] == "Rigidbody2D":
            comp["freezeRotation"] = True
        if comp["type"] == "ColorBall":
            comp.update({"tapState": 10, "walkSpinBySpeed": False, "ballDirectionIndicator": {"ref": "sled"},
                         "recolorBallDirectionIndicator": False})
    doc["children"] = [{"name": "sled", "id": "sled", "components": [], "children": [
        {"name": "runners", "components": [sprite("sled", "#8C4A2F", 9)]},
        {"name": "deck", "transform": at(-0.03, -0.15), "components": [sprite("sled-deck", "#D9573B", 9)]}]}]
    return doc


def library():
    sprites()
    write_stretches("ice", ice_item, CONTENTS, switch_content)
    write_jumping_ends("ice", ground("snow", -12, 4), ground("snow", 0, 16), WIDTH,
                       wall_look=[sprite("block", DEEP_ICE, 2)])
    write("templates/ice/star.json", star(0, 0, ""))
    write("templates/ice/ball.json", sled_ball())
    write("templates/ice/tutorial.json", tutorial())


def tutorial():
    """The classic tutorial dialog with the sled's own words, dark so that it reads on the snow."""
    doc = worded_tutorial("TAP TO SLIDE", "Then tap to jump,\ntwice before landing", "ice-tutorial")
    dark = {"#FFFFFF": "#1E1E3C", "#FFFFFFCC": "#1E1E3CCC", "#FFFFFFB3": "#1E1E3CB3"}

    def darken(node):
        if node.get("type") in ("Text", "Image") and node.get("color") in dark:
            node["color"] = dark[node["color"]]
    visit_objects(doc, darken)
    return doc


def catalogue():
    walking_catalogue("ice", "Sled", [n[0] for n in CONTENTS], label="Ice", own_switchers=True)


# Per tier: the contents a stretch may hold, and the stretches of the first and last level.
TIER_RULES = {
    "easy": (["flat", "pit", "icicle", "bump", "pit", "icicle", "gate"], 8, 14),
    "medium": (["pit", "icicle", "icicles", "bump", "block", "hop", "gate", "speed"], 12, 18),
    "hard": (["icicles", "block", "hop", "gate", "speed", "tall", "wide", "pit", "bump"], 16, 24),
}


level = walking_level("ice", TIER_RULES, roof="overhang")


def mode_template(catalog):
    write_mode("ice", "Ice", walking_controller(
        "GameModeControllerIce", [ICE_MODE, ICE_ENDLESS], BACKGROUND, "ice", {
            "cameraFieldWidth": 8.0,
            "cameraOffsets": [2.2, 2.4],
            "cameraRotation": 15.0,
            "obstacleCameraBuffer": 4.0,
            "modeTutorialPrefab": {"template": "ice/tutorial"},
        }, ball={"template": "ice/ball"}), catalog, [{"template": "sounds/mode-ice", "id": "sounds"}])


if __name__ == "__main__":
    library()
    catalogue()
    mode_template(write_levels("ice", TIERS, level))
