#!/usr/bin/env python3
"""Writes the deep-ocean mode's content: its start at the surface and its finish on the sea floor, its
ocean stretches (a library obstacle each, with stars and a switcher below it), the submarine, the
dark sight overlay and the bubbles, its obstacle catalogue, its sound set, its mode template, and one
level file for every level of its tiers (34 easy, 34 medium, 34 hard), hanging downward.

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_deepocean.py
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import OBSTACLE_LAYER, RANDOM, write, write_levels  # noqa: E402
from recipe_kit import (LIBRARY_PARTS, dressed, endless_entry, family_controller, finish_end,  # noqa: E402
                        four_forms, music, part_stretch, special, sprite, star, stretch_entry,
                        tier_course, write_catalogue, write_family_mode, write_forms, write_sound_set)

TIERS = [("easy", 34), ("medium", 34), ("hard", 34)]
DEEP_MODE, DEEP_ENDLESS = 61, 62
BACKGROUND = "#0370B0"
HULL = "#FFD54F"
SEA = "#0A3D62"

# Each stretch: the library part, its height, whether the star sits inside it, the earliest endless step.
ITEMS = LIBRARY_PARTS
# Room above the part, where the ball comes in, and below it for the switcher.
LEAD, TAIL = 1.2, 1.4


def stretch(name):
    return LEAD + ITEMS[name][1] + TAIL


def ocean_item(name, with_star, with_switch):
    """A stretch hangs from its top: the layout puts its pivot at the bottom, the ball comes down to it."""
    part_name, extent, star_inside, _ = ITEMS[name]
    size = stretch(name)
    middle = TAIL + extent / 2
    return part_stretch(name, {"type": "LevelItemOcean", "size": size, "cullingBuffer": 2, "isSafe": with_switch},
                        part_name, middle,
                        star_y=(middle if star_inside else size - LEAD / 2) if with_star else None,
                        switch_y=0.55 if with_switch else None)


VARIANTS = four_forms(ITEMS)


def specials():
    write("sprites/deepocean-sight.shape.json", {"kind": "ring", "radius": 2.0, "innerRadius": 1.0})
    write("sprites/deepocean-hull.shape.json", {"kind": "rounded-rectangle", "width": 0.9, "height": 0.46,
                                                "cornerRadius": 0.23})
    write("sprites/deepocean-tower.shape.json", {"kind": "rounded-rectangle", "width": 0.3, "height": 0.22,
                                                 "cornerRadius": 0.08})
    write("sprites/deepocean-blade.shape.json", {"kind": "rounded-rectangle", "width": 0.08, "height": 0.3,
                                                 "cornerRadius": 0.04})
    write("sprites/deepocean-porthole.shape.json", {"kind": "ring", "radius": 0.25, "innerRadius": 0.19})
    write("sprites/deepocean-surface.shape.json", {"kind": "rectangle", "width": 12, "height": 0.16})
    write("sprites/deepocean-bubble.shape.json", {"kind": "ring", "radius": 0.5, "innerRadius": 0.36})
    write("sprites/deepocean-rock.shape.json", {"kind": "rounded-rectangle", "width": 1.6, "height": 0.7,
                                                "cornerRadius": 0.3})
    write("templates/deepocean/star.json", star((0, 0, 0)))
    write("templates/deepocean/start.json", {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStartDeepOcean", "size": 6, "ballOffset": [0, 4.5, 0], "levelChannels": 2,
                        "titleOffset": [0, -3.2, 0], "endlessForceSwitch": RANDOM}],
        "children": [sprite("sprites/deepocean-surface.shape.json", "#BFE9FF80", 1, position=(0, 5.6, 0),
                            name="surface")],
    })
    floor = [sprite("sprites/deepocean-rock.shape.json", "#1E2E3A", 2, s, (x, 0.6, 0), f"rock {i}")
             for i, (x, s) in enumerate([(-2.4, 1.3), (-0.9, 0.9), (0.8, 1.1), (2.5, 1.4)])]
    write("templates/deepocean/end.json", finish_end(HULL, title_y=1.9, finish_y=3.6, width=12, extra=floor))
    write("templates/deepocean/bubbles.json", {
        "name": "bubbles",
        "active": False,
        "components": [
            {"type": "ParticleSystem",
             "main": {"duration": 0.3, "looping": False, "startLifetime": [0.6, 1.1], "startSpeed": [0.8, 1.6],
                      "startSize": [0.08, 0.18], "startColor": "#DDF4FFCC", "simulationSpace": 1,
                      "gravityModifier": -0.05, "maxParticles": 24},
             "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 6}]},
             "shape": {"shapeType": 0, "radius": 0.12},
             "sprite": {"asset": "sprites/deepocean-bubble.shape.json"},
             "sortingLayer": "fx"},
            {"type": "FollowTrackedObject"},
            {"type": "DisableFuse", "defaultFuse": 1.2},
        ],
    })


def submarine():
    """Drawn around the ball: the hull takes the ball's colour, the propeller turns faster in a dive."""
    blade = [dict(sprite("sprites/deepocean-blade.shape.json", "#E0E0E0", 11, rotation=a), name=f"blade {a}")
             for a in (0, 90)]
    return {
        "name": "submarine", "id": "submarine",
        "children": [
            {"name": "hull", "id": "hull",
             "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/deepocean-hull.shape.json"},
                             "color": HULL, "sortingOrder": 9},
                            {"type": "SpriteRecolor", "sprite": {"ref": "hull"}, "manageAlpha": False}]},
            {"name": "tower", "id": "tower", "transform": {"position": [0.08, 0.28, 0]},
             "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/deepocean-tower.shape.json"},
                             "color": HULL, "sortingOrder": 9},
                            {"type": "SpriteRecolor", "sprite": {"ref": "tower"}, "manageAlpha": False}]},
            # The ball shows through a porthole in the hull.
            dict(sprite("sprites/deepocean-porthole.shape.json", "#FFFFFF", 11), name="porthole"),
            {"name": "propeller", "id": "propeller", "transform": {"position": [-0.52, 0, 0]},
             "components": [{"type": "Animator", "controller": {"defaultState": "Spin", "states": [{
                 "name": "Spin", "speedParameter": "PropSpeed",
                 "clip": {"length": 1.0, "loop": True, "tracks": [
                     {"path": "", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 0, 360]]]}]}}]}}],
             "children": blade},
        ],
    }


def overlay():
    """The dark sea around the sight hole, drawn over the course; its scale is the sight radius."""
    return {"name": "sight", "id": "sight", "transform": {"position": [0, 0, -0.5], "scale": [30, 30, 1]},
            "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/deepocean-sight.shape.json"},
                            "color": "#00101E99", "sortingOrder": 8}]}


def catalogue():
    obstacles = [endless_entry("deepocean", variant, "LevelItemOcean", stretch(name), ITEMS[name][3], with_switch)
                 for variant, (name, with_star, with_switch) in VARIANTS.items()]
    write_catalogue("deepocean", "DeepOcean", obstacles, [special("deepocean", "star")],
                    high_score=special("classic", "high-score"))


def write_sounds():
    write_sound_set("templates/sounds/mode-deepocean.json", "ModeAudioModel", [music("music-deepocean")])


TIER_POOLS = {
    "easy": ["ring", "ring", "bar", "square"],
    "medium": ["ring", "bar", "square", "bars"],
    "hard": ["ring", "square", "bars", "starburst", "bar"],
}
TIER_SPEED = {"easy": (1.0, 1.0), "medium": (1.0, 1.15), "hard": (1.1, 1.3)}
TIER_SWITCH = {"easy": 0.35, "medium": 0.45, "hard": 0.5}
# Stars keep the sight open: the deeper tiers give fewer.
TIER_STAR = {"easy": 0.85, "medium": 0.65, "hard": 0.5}


# The first level: two switchers on the way down, a star in every stretch to keep the sight open.
FIRST_LEVEL = [
    {"name": "start"},
    {"name": "ring-star", "difficulty": 0},
    {"name": "bar-star-switch", "difficulty": 0},
    {"name": "ring-star", "difficulty": 0},
    {"name": "square-star-switch", "difficulty": 0},
    {"name": "bar-star", "difficulty": 0},
    {"name": "end"},
]


def level(tier, index, count):
    rng = random.Random(f"deepocean-{tier}-{index}")
    progress, stretches, difficulty = tier_course(rng, tier, index, count, {"easy": 4, "medium": 6, "hard": 8})
    entries = [{"name": "start"}]
    for i in range(stretches):
        # The ball starts in its own colour: no switcher in the first stretch.
        name = dressed(rng, rng.choice(TIER_POOLS[tier]), TIER_STAR[tier], TIER_SWITCH[tier], may_switch=i > 0)
        entries.append(stretch_entry(name, difficulty, TIER_SPEED[tier], progress))
    entries.append({"name": "end"})
    return entries


def mode_template(catalog):
    # Holding dives: thrust pushes down to 4 a second; let go and the sea lifts the ball slowly back up.
    ball = {"reverseThrustDirection": True, "thrustUpPerFrame": 14, "thrustSpeedMin": -4, "thrustSpeedMax": 1.0,
            "thrustWalkSpeed": 0, "gravityUp": 0.3, "gravityDown": 0.3}
    write_family_mode("deepocean", "DeepOcean", DEEP_MODE, catalog, family_controller(
        "GameModeControllerDeepOcean", [DEEP_MODE, DEEP_ENDLESS], 1, ball, BACKGROUND, "deepocean",
        "deepocean/tutorial",
        jumpFXDefault={"template": "deepocean/bubbles"},
        updateBubbleColors=False,
        bubblesFrequency=6,
        bubbleOffset=[0, 0.3],
        backgroundOverlay={"ref": "sight"},
        submarine={"ref": "submarine"},
        updateSubColor=True,
        propAnimator={"ref": "propeller"}), [overlay(), submarine()])


if __name__ == "__main__":
    specials()
    write_forms("deepocean", VARIANTS, ocean_item)
    catalogue()
    write_sounds()
    mode_template(write_levels("deepocean", TIERS, level, first=FIRST_LEVEL))
