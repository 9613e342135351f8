#!/usr/bin/env python3
"""Writes the Escape mode's content: its rings (six sixty-degree parts around a rotating wheel: one
open part the ball drops through, grey parts it sticks to, coloured parts it passes only in its own
colour), its start and end, its catalogue, its mode template with sounds and music, and one level
file for every level of its three tiers.

Deterministic: every level is drawn from a random generator seeded by tier and index. Run from the
repository root:

    python3 tools/levels/make_escape.py
"""
import random

from make_classic import OBSTACLE_LAYER, level_random, write, write_levels
from recipe_kit import star_drop_controller, start_hint, write_mode

TIERS = [("easy", 30), ("medium", 30), ("hard", 30)]
BACKGROUND = "#00A8A8"  # the mode table's colour
GREY = "#5B6770"
RANDOM3 = 7
INSIDE, OUTSIDE, NOT_RELEVANT = 0, 1, 2
RING_RADIUS = 1.6
RING_WIDTH = 0.3
CYCLE = 3.5

# The rings, part by part counter-clockwise from the right: None open, "g" grey, 2..4 the colours.
# The part across from the opening is grey, and so is the one the ring turns under a ball while it
# falls through (close to a part's width), so a ball that drops in lands where it may wait. In a level
# every ring turns from the same start, so a ball that leaves a ring through its opening at the bottom
# lands on the top of the next one at those same two parts when both turn the same way (their
# openings come round together). A reversed ring stands its parts turned by REVERSED_LEAD, so that a
# ball coming out of a forward ring falls into its opening, and a ball coming out of it falls into a
# forward ring's opening or lands by it, on grey: on a forward ring only the part that comes round
# before the opening is coloured. So the colours stand on
# the part that comes round just before the opening, where the waiting ball meets it on its way there
# (a hop lasts a little longer than one part takes to pass, so a coloured part can always be hopped
# over, and the ball comes down into the opening), or just after it, where a hop that comes down late
# meets it. A reversed ring brings the parts after the across one round, a forward one those before.
RINGS = {
    "ring-a": ([None, 2, "g", "g", "g", "g"], OUTSIDE, False),
    "ring-b": ([None, "g", "g", "g", "g", 3], INSIDE, True),
    "ring-c": ([None, 4, "g", "g", "g", 2], OUTSIDE, True),
    "ring-d": ([None, 3, "g", "g", "g", "g"], INSIDE, False),
}
REVERSED_LEAD = -45


def part(index, kind, lead):
    node = {
        "name": f"part {index}",
        "id": f"part{index}",
        "layer": OBSTACLE_LAYER,
        "transform": {"rotation": [0, 0, 60 * index + lead]},
        "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/escape-part.shape.json"}},
                       {"type": "PolygonCollider2D", "isTrigger": True}],
    }
    if kind == "g":
        # The ball's wall test sticks to what carries this; the ball never dies on grey.
        node["components"][0]["color"] = GREY
        node["components"].append({"type": "LevelItemCollider"})
    else:
        node["components"].append({"type": "ColorObstacle", "colorType": kind})
    return node


def ring(name, parts, kind, reverse):
    lead = REVERSED_LEAD if reverse else 0
    children = [part(i, k, lead) for i, k in enumerate(parts) if k is not None]
    spin = {"type": "ObstacleAnimSpin", "cycleReverse": reverse,
            "cycleTimeEasy": [CYCLE, CYCLE], "cycleTimeMed": [CYCLE, CYCLE], "cycleTimeHard": [CYCLE, CYCLE]}
    write(f"templates/escape/{name}.json", {
        "name": name,
        "components": [{"type": "LevelItemEscape", "kind": kind}],
        "children": [
            {"name": "hub", "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/escape-hub.shape.json"},
                 "color": "#FFFFFF22", "sortingOrder": -1}]},
            {"name": "spinner",
             # Only the parts near the ball keep their colliders on.
             "components": [spin, {"type": "KClosestObstacle",
                                   "colliderModel": {"colliders": [{"ref": c["id"]} for c in children]},
                                   "collidersToEnable": len(children)}],
             "children": children},
        ],
    })


def specials():
    write("sprites/escape-part.shape.json", {"kind": "arc", "radius": RING_RADIUS,
                                             "innerRadius": RING_RADIUS - RING_WIDTH,
                                             "startAngle": 0, "endAngle": 60})
    write("sprites/escape-hub.shape.json", {"kind": "circle", "radius": 0.12})
    for name, (parts, kind, reverse) in RINGS.items():
        ring(name, parts, kind, reverse)
    # No ground: the ball waits in the air until the first tap lets it fall. The view frames the way
    # down, the ball near its top, so the title stands below the ball and its tutorial, above the
    # first ring.
    write("templates/escape/start.json", {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStart", "size": 6, "ballOffset": [0, 0.5, 0], "levelChannels": 2,
                        "titleOffset": [0, -6.9, 0], "endlessForceSwitch": RANDOM3}],
    })
    for name in ["end", "high-score", "gap-small", "gap", "gap-big", "switch-3", "star"]:
        write(f"templates/escape/{name}.json", {"template": f"classic/{name}", "name": name})


def catalogue_entry(name, start):
    _, kind, reverse = RINGS[name]
    item = {"size": 4.4, "endlessAvailable": True, "endlessStartEnd": [start, -1], "endlessMediumHard": [8, 20],
            "endlessForceSwitch": RANDOM3, "endlessForceStar": True, "endlessCanReverse": False}
    return {"name": name, "prefab": {"template": f"escape/{name}",
                                     "overrides": {"": {"name": name, "LevelItemEscape": item}}}}


def catalogue():
    def special(name):
        return {"name": name, "prefab": {"template": f"escape/{name}"}}
    write("templates/catalogs/escape.json", {
        "name": "Escape Catalog",
        "components": [{
            "type": "ObstacleCatalog",
            "title": "Escape",
            "entryStart": special("start"),
            "entryEnd": special("end"),
            "entryHighScore": special("high-score"),
            "entryCollectStar": special("star"),
            "entrySwitch4": special("switch-3"),
            "entrySwitch3": special("switch-3"),
            "gaps": [special("gap-small"), special("gap"), special("gap-big")],
            "collectibles": [special("star")],
            "obstacles": [catalogue_entry(n, i * 2) for i, n in enumerate(RINGS)],
        }],
    })


def write_sounds():
    def source(name, clip, volume=1.0, loop=False):
        node = {"name": name, "id": name,
                "components": [{"type": "AudioSource", "clip": {"asset": f"sounds/{clip}.wav"}, "volume": volume}]}
        if loop:
            node["components"][0]["loop"] = True
        return node
    write("templates/sounds/mode-escape.json", {
        "name": "ModeAudioModelClassic",
        "components": [{"type": "ModeAudioModelClassic", "tapBall": {"ref": "tapBall"},
                        "collectStar": {"ref": "collectStar"}, "modeMusic": {"ref": "modeMusic"}}],
        "children": [source("tapBall", "tap-escape"), source("collectStar", "collect-star"),
                     source("modeMusic", "music-escape", 0.8, True)],
    })


TIER_RINGS = {"easy": (4, 6), "medium": (5, 8), "hard": (8, 12)}
TIER_POOLS = {
    "easy": ["ring-a", "ring-a", "ring-b"],
    "medium": ["ring-a", "ring-b", "ring-c"],
    "hard": ["ring-a", "ring-b", "ring-c", "ring-d"],
}
TIER_STARS = {"easy": 0.8, "medium": 0.6, "hard": 0.4}
TIER_GAPS = {"easy": "gap-big", "medium": "gap", "hard": "gap-small"}


def level(tier, index, count, attempt=0):
    rng = level_random("escape", tier, index, attempt)
    progress = index / max(1, count - 1)
    low, high = TIER_RINGS[tier]
    rings = low + round(progress * (high - low)) + rng.randint(0, 1)
    entries = [{"name": "start"}]
    since_switch = 0
    for i in range(rings):
        # The first levels keep to the gentlest ring.
        name = rng.choice(TIER_POOLS[tier]) if tier != "easy" or index >= 3 else "ring-a"
        if i > 0:
            entries.append({"name": TIER_GAPS[tier]})
            # Fewer switchers further in: the ball keeps its colour through more rings.
            if since_switch >= 3 or rng.random() < 0.7 - 0.4 * progress:
                entries.append({"name": "switch-3"})
                since_switch = 0
        if rng.random() < TIER_STARS[tier]:
            entries.append({"name": "star"})
        entry = {"name": name}
        if tier == "hard" and progress > 0.5:
            entry["speed"] = round(1.0 + 0.2 * (progress - 0.5), 2)
        entries.append(entry)
        since_switch += 1
    entries.append({"name": "gap"})
    entries.append({"name": "end"})
    return entries


def mode_template(catalog):
    write_mode("escape", "Escape", star_drop_controller("GameModeControllerEscape", [39, 40], BACKGROUND, "escape", {
        "cameraMoveThreshold": 0.5,
        "cameraMoveSmoothTime": 0.1,
        "cameraAngSmoothTime": 0.5,
        "rotateOutsideObstacle": 107.5,
        "rotateInsideObstacle": 215,
        "cycleTime": CYCLE,
        "startHintPrefab": start_hint(
            "TAP TO JUMP OFF THE WALL", "The ball clings to the grey walls\nPass only through your own colour", 160),
    }, start_color=RANDOM3, layout_style=8), catalog, [{"template": "sounds/mode-escape", "id": "sounds"}])


if __name__ == "__main__":
    specials()
    catalogue()
    write_sounds()
    mode_template(write_levels("escape", TIERS, level, redraws=10))
