#!/usr/bin/env python3
"""Writes the ski mode's content: its start at the top of the slope and its finish at the bottom, its
snow tiles with pines at the sides, the endless switcher schedule, its catalogue over the library's
obstacles, its sounds and mode template, and one level file for every level of its tiers (26 easy,
26 medium, 30 hard), stacked downward.

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_ski.py
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import OBSTACLE_LAYER, RANDOM, slope_entries, write, write_levels  # noqa: E402
from recipe_kit import (CLASSIC_GAPS, mode_controller, music, slope_level, special, start_hint,  # noqa: E402
                        write_catalogue, write_mode, write_sound_set)

TIERS = [("easy", 26), ("medium", 26), ("hard", 30)]
SKI_MODE, SKI_ENDLESS = 75, 76
BACKGROUND = "#DDEBF5"
TILE_HEIGHT = 10.0
# The ball's cruise down the slope, in units per second: the mode's base and every level's own.
CRUISE_SPEED = 4
SNOW_LAYER = 10



def specials():
    write("templates/ski/start.json", {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStartVerticalConstantMotion", "size": 6, "ballOffset": [0, 0.2, 0],
                        "levelChannels": 1, "ballSpeed": CRUISE_SPEED,
                        "titleOffset": [0, -2.2, 0], "endlessForceSwitch": RANDOM}],
        "children": [{
            "name": "ledge", "layer": 9, "transform": {"position": [0, -0.05, 0]},
            "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/start-ground.shape.json"},
                            "color": "#7A94A8"}],
        }],
    })
    write("templates/ski/end.json", {
        "name": "end",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemEnd", "size": 4, "titleOffset": [0, -1.6, 0],
                        "finishLine": {"ref": "finish"}}],
        "children": [{
            "name": "finish", "id": "finish", "layer": OBSTACLE_LAYER,
            "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/finish-line.shape.json"},
                 "color": "#2E4A62"},
                {"type": "BoxCollider2D", "size": [12, 0.3], "isTrigger": True},
                {"type": "TriggerEndGoal", "summaryDelayTime": 1.0},
            ],
        }],
    })


def snow():
    """The snow tiles: pines down both sides of the slope, recycled below the view."""
    write("sprites/ski-pine.shape.json", {"kind": "triangle", "vertices": [[-0.7, -1.0], [0.7, -1.0], [0, 1.3]]})
    write("sprites/ski-mound.shape.json", {"kind": "rounded-rectangle", "width": 2.4, "height": 0.5,
                                           "cornerRadius": 0.25})
    tiles, items = [], []
    for i in range(3):
        rng = random.Random(f"ski-snow-{i}")
        children = []
        for j in range(5):
            y = -1.0 - j * 2.0 + rng.uniform(-0.4, 0.4)
            for side in (-1, 1):
                x = side * rng.uniform(3.1, 3.8)
                s = rng.uniform(0.8, 1.2)
                children.append({"name": f"pine {j} {side}", "transform": {"position": [x, y, 0], "scale": [s, s, 1]},
                                 "components": [{"type": "SpriteRenderer",
                                                 "sprite": {"asset": "sprites/ski-pine.shape.json"},
                                                 "color": "#2F6B4F", "sortingOrder": 6}]})
        for j in range(2):
            children.append({"name": f"mound {j}",
                             "transform": {"position": [rng.uniform(-1.5, 1.5), -2.5 - j * 5.0, 0]},
                             "components": [{"type": "SpriteRenderer",
                                             "sprite": {"asset": "sprites/ski-mound.shape.json"},
                                             "color": "#FFFFFF90", "sortingOrder": -6}]})
        tiles.append({"name": f"snow {i}", "id": f"snow{i}", "layer": SNOW_LAYER, "children": children})
        items.append({"gameObject": {"ref": f"snow{i}"}, "manageXPos": False, "size": [0, TILE_HEIGHT]})
    return tiles, items


def catalogue():
    write_catalogue("ski", "Ski", slope_entries("ski", "#2E4A62", SKI_OPENINGS, "LevelItemVerticalConstantMotion"), [special("classic", "star")],
                    high_score=special("classic", "high-score"), switch3=True, gaps=CLASSIC_GAPS[:2])


# A ski turns slowly at speed: the ring and the square leave a lane on both sides, and only the bar
# (lane on the left) and the cross (lane on the right) pick the side.
SKI_OPENINGS = {"ring": (-2.6, 2.6), "square": (-2.6, 2.6)}

def level(tier, index, count):
    rng = random.Random(f"ski-{tier}-{index}")
    # Each level gives its cruise speed; the slopes keep the mode's own. No switcher comes by itself
    # down the slope: the level places each one.
    return slope_level(rng, tier, index, count,
                       [{"name": "start", "customParams": {"ballSpeed": str(CRUISE_SPEED)}}, {"name": "gap"}], 0.5)


def write_sounds():
    write_sound_set("templates/sounds/mode-ski.json", "ModeAudioModel", [music("music-ski")])


def mode_template(catalog):
    tiles, snows = snow()
    write_mode("ski", "Ski", mode_controller(
        "GameModeControllerSki", [SKI_MODE, SKI_ENDLESS], BACKGROUND, "ski", {
            "cameraFieldHeight": 12,
            "cameraOffsets": [0, -3],
            "obstacleCameraBuffer": 4,
            "ballSpeedBase": CRUISE_SPEED,
            "endlessMaxSpeed": 6,
            # Top speed twice and acceleration a quarter of the cruise speed: 8 and 1 at the start.
            "ballSpeedMaxBase": 2,
            "ballAccelerationRateBase": 0.25,
            "activeSnows": snows,
            "foregroundBuffer": 5,
            "switcherItemModulusRange": [2, 4],
            "endlessSwitcherSchedule": [{"obstacleStarModulus": 0, "obstacleItemModulus": 0, "repeats": 100000,
                                         "prefabs": [{"template": "classic/switch-4"},
                                                     {"template": "classic/switch-3"}]}],
            "startHintPrefab": start_hint("DRAG TO STEER",
                                          "The first drag starts the run\nPass only through your own colour", -160),
        }, input_style=1, layout_style=17, start_color=RANDOM),
        catalog, [{"template": "sounds/mode-ski", "id": "sounds"}] + tiles)


if __name__ == "__main__":
    specials()
    catalogue()
    write_sounds()
    mode_template(write_levels("ski", TIERS, level))
