#!/usr/bin/env python3
"""Writes the content of the lights modes, LiteBrite (LED) and its holiday look: rings, crosses and
double rings made of pegs of light that stand on their bottom for the multipath stack, each with a
switcher on top that comes back after a while (a risky variant gives no continue point), a gate whose
zone switches the lights to their second set as the ball passes, their starts, catalogues, sounds
and music, mode templates, and one level file for every level of every tier.

Deterministic: every level is drawn from a random generator seeded by mode, tier and index. Run from
the repository root:

    python3 tools/levels/make_litebrite.py
"""
import math
import random

from make_blackwhite import start_item, write_sounds
from make_classic import BLUE, GOLD, OBSTACLE_LAYER, PINK, PURPLE, RANDOM, level_random, write, write_levels
from recipe_kit import course_size, starred_course, write_mode, write_own_catalogue

COLOURS = [BLUE, GOLD, PINK, PURPLE]
SWITCH_ROOM = 2.4
PEG_RADIUS = 0.17

MODES = {
    "litebrite": {
        "title": "LED", "controller": "GameModeControllerLiteBrite", "modes": [20, 19],
        "tiers": [("easy", 28), ("medium", 28), ("hard", 36)], "background": "#1C1C1C",
        # Neon pegs on a dark board, in colours of their own.
        "palette": ["#00E5FF", "#FFEA00", "#FF2D95", "#B388FF"],
        "peg": "circle", "rim": "#FFFFFF", "risky_rim": "#FF5252", "respawn": 4.0, "sounds": "lite-brite",
        "ground": "#5A5A5A", "star": "#FFFFFF",
    },
    "holiday": {
        "title": "HOLIDAY", "controller": "GameModeControllerHoliday", "modes": [48, 47],
        "tiers": [("easy", 24), ("medium", 24), ("hard", 34)], "background": "#4A0E17",
        # A string of festive bulbs on deep red, lit in the ball's own colours (and the player's
        # colour scheme): a bulb the ball can never match would read as a wall. The red is dark
        # enough for every play colour to stand out.
        "peg": "bulb", "rim": "#FFD700", "risky_rim": "#FF6B6B", "respawn": 5.0, "sounds": "holiday",
        "ground": "#FFFFFF", "star": "#FFD700",
        # The bulbs' title sits lower, wholly in view under the score row.
        "title_offset": 1.6,
    },
}


# ---- pieces ----

def peg_sprites():
    write("sprites/lights-peg.shape.json", {"kind": "circle", "radius": PEG_RADIUS})
    write("sprites/lights-bulb.shape.json", {"kind": "rounded-rectangle", "width": PEG_RADIUS * 1.7,
                                             "height": PEG_RADIUS * 2.4, "cornerRadius": PEG_RADIUS * 0.85})


def peg(cfg, name, colour, x, y, angle=0.0):
    sprite = "sprites/lights-peg.shape.json" if cfg["peg"] == "circle" else "sprites/lights-bulb.shape.json"
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "transform": {"position": [round(x, 4), round(y, 4), 0], "rotation": [0, 0, round(angle, 2)]},
        "components": [{"type": "SpriteRenderer", "sprite": {"asset": sprite}, "sortingOrder": 1},
                       {"type": "CircleCollider2D", "isTrigger": True, "radius": PEG_RADIUS},
                       {"type": "ColorObstacle", "colorType": colour}],
    }


def spin(period, reverse=False):
    return {"type": "ObstacleAnimSpin", "cycleReverse": reverse, "cycleTimeEasy": [period, period],
            "cycleTimeMed": [period * 0.85, period * 0.85], "cycleTimeHard": [period * 0.7, period * 0.7]}


def peg_ring(cfg, name, radius, count, period, reverse=False, offset=0):
    """A spinning ring of pegs, a quarter of it in each colour; pegs close enough that the ball cannot
    slip between them."""
    pegs = []
    for i in range(count):
        a = 2 * math.pi * i / count
        colour = COLOURS[(i * 4 // count + offset) % 4]
        pegs.append(peg(cfg, f"peg {i}", colour, radius * math.cos(a), radius * math.sin(a), math.degrees(a) - 90))
    return {"name": name, "components": [spin(period, reverse)], "children": pegs}


def peg_cross(cfg, name, arm, count, period):
    """Four arms of pegs, one colour each, turning beside the path so one arm sweeps across it."""
    pegs = []
    for k in range(4):
        a = math.pi / 2 * k
        for j in range(count):
            r = 0.45 + j * (arm - 0.45) / max(1, count - 1)
            pegs.append(peg(cfg, f"arm {k} peg {j}", COLOURS[k], r * math.cos(a), r * math.sin(a)))
    return {"name": name, "transform": {"position": [-arm * 0.62, 0, 0]}, "components": [spin(period)],
            "children": pegs}


def switcher(mode, cfg, safe):
    name = "switch" if safe else "switch-risky"
    write(f"templates/{mode}/{name}.json", {
        "template": "classic/switch-4",
        "name": name,
        "overrides": {
            "": {"Collectible": {"isSafe": safe, "respawnAfterCollect": True, "timeToRespawn": cfg["respawn"]}},
            "item/rim": {"SpriteRenderer": {"color": cfg["rim"] if safe else cfg["risky_rim"]}},
        },
    })


# Each design: (size of the lights, start level in endless, whether a star sits in the middle, builder).
def designs(cfg):
    return {
        "ring": (4.4, 0, True, lambda: [peg_ring(cfg, "ring", 1.5, 22, 4.5)]),
        "double": (5.0, 4, True, lambda: [peg_ring(cfg, "outer", 1.8, 26, 5.0),
                                          peg_ring(cfg, "inner", 1.2, 18, 4.0, True, 2)]),
        "cross": (4.2, 2, False, lambda: [peg_cross(cfg, "cross", 1.7, 5, 3.6)]),
        # The lights change to their second set as the ball passes the zone under them.
        "gate": (4.6, 6, True, lambda: [
            {"name": "set 0", "components": [{"type": "ObstacleChannelSwitch", "activeChannels": [0]}],
             "children": [peg_ring(cfg, "ring", 1.5, 22, 4.5)]},
            {"name": "set 1", "components": [{"type": "ObstacleChannelSwitch", "activeChannels": [1]}],
             "children": [peg_ring(cfg, "ring", 1.5, 22, 3.6, True, 1)]},
        ]),
    }


def obstacle(mode, cfg, name, risky, star):
    size, start, has_star, build = designs(cfg)[name]
    own = name + ("-star" if star else "") + ("-risky" if risky else "")
    body = {"name": "body", "transform": {"position": [0, round(size / 2, 3), 0]}, "children": build()}
    children = [body, {"template": f"{mode}/{'switch-risky' if risky else 'switch'}", "name": "switch",
                       "transform": {"position": [0, round(size + 0.9, 3), 0]}}]
    if star:
        children.append({"template": f"{mode}/star", "name": "star",
                         "transform": {"position": [0, round(size / 2, 3), 0]}})
    if name == "gate":
        children.append({"template": "items/mode-event", "name": "zone",
                         "transform": {"position": [0, 0.35, 0]}})
    item = {"type": "LevelItem", "size": round(size + SWITCH_ROOM, 3), "endlessAvailable": not risky,
            "endlessStartEnd": [start, -1], "endlessMediumHard": [10, 25], "endlessForceSwitch": 0,
            "endlessForceStar": False, "endlessCanReverse": True}
    return own, {"name": own, "components": [item], "children": children}


def catalogue(mode, cfg):
    switcher(mode, cfg, True)
    switcher(mode, cfg, False)
    write(f"templates/{mode}/star.json", {"template": "classic/star", "name": "star",
                                          "overrides": {"item": {"SpriteRenderer": {"color": cfg["star"]}}}})
    for name in ["end", "high-score"]:
        write(f"templates/{mode}/{name}.json", {"template": f"classic/{name}", "name": name})
    write(f"templates/{mode}/start.json", start_item(
        {"type": "LevelItemStart", "endlessForceSwitch": RANDOM, "levelChannels": 2,
         "titleOffset": [0, cfg.get("title_offset", 2.9), 0]}, cfg["ground"]))
    names = []
    for name, (size, start, has_star, build) in designs(cfg).items():
        for risky in (False, True):
            for star in ([False, True] if has_star else [False]):
                own, doc = obstacle(mode, cfg, name, risky, star)
                write(f"templates/{mode}/{own}.json", doc)
                names.append(own)

    write_own_catalogue(mode, cfg["title"], names, switch4="switch", switch3="switch")


# ---- levels ----

TIER_POOLS = {
    "easy": ["ring", "ring", "cross"],
    "medium": ["ring", "double", "cross", "gate"],
    "hard": ["ring", "double", "double", "cross", "gate", "gate"],
}
TIER_RISK = {"easy": 0.0, "medium": 0.25, "hard": 0.4}
TIER_STARS = {"easy": 0.85, "medium": 0.6, "hard": 0.45}


def level(mode, cfg, tier, index, count, attempt=0):
    rng = level_random(mode, tier, index, attempt)
    progress, obstacles, difficulty = course_size(rng, tier, index, count, {"easy": 2, "medium": 5, "hard": 7})

    def dress(i, entry):
        # The first switcher is hidden at the run start and the second is the first continue point.
        if i > 1 and rng.random() < TIER_RISK[tier]:
            entry["name"] += "-risky"

    course = starred_course(rng, tier, progress, obstacles, difficulty, TIER_POOLS[tier],
                            lambda name: designs(cfg)[name][2], TIER_STARS[tier], dress)
    return [{"name": "start"}] + course + [{"name": "end"}]


def mode_template(mode, cfg, catalog):
    controller = {
        "type": cfg["controller"],
        "supportedModes": cfg["modes"],
        "inputStyle": 0,
        "layoutStyle": 5,
        "useCullingGroupRangeChecks": False,
    }
    if "palette" in cfg:
        controller.update({"colorSchemeExempt": True, "modeColors": cfg["palette"]})
    controller.update({
        "setBackgroundColor": True,
        "backgroundColor": cfg["background"],
        "ballPrefab": {"template": "ball"},
        "startColor": RANDOM,
        "levelTitlePrefab": {"template": "hud/mode-title"},
        "obstacleCatalogPrefabs": [{"template": f"catalogs/{mode}"}],
        "starSchedule": [
            {"levelThreshold": 10, "dropChancePct": 4, "prefab": {"template": "items/drops/bonus-star-5"}}],
        "audioModel": {"ref": "sounds"},
    })
    write_mode(mode, cfg["title"].title(), controller, catalog,
               [{"template": f"sounds/mode-{cfg['sounds']}", "id": "sounds"}], level_mode=cfg["modes"][1])


if __name__ == "__main__":
    peg_sprites()
    for mode, cfg in MODES.items():
        catalogue(mode, cfg)
        write_sounds(mode, cfg["sounds"], "ModeAudioModelLiteBrite")
        mode_template(mode, cfg, write_levels(mode, cfg["tiers"],
                                              lambda tier, i, count, attempt=0:
                                              level(mode, cfg, tier, i, count, attempt), redraws=10))
