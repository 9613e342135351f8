#!/usr/bin/env python3
"""Writes the content of the freedom family, Freedom and Halloween: their switchers that come back
after a while, their obstacles (the library's, each with its own switcher on top, since the stack has
no room between items), their catalogues, their mode templates with sounds and music, Halloween's
background objects, and one level file for every level of every tier.

Deterministic: every level is drawn from a random generator seeded by mode, tier and index. Run from
the repository root:

    python3 tools/levels/make_freedom.py
"""
import random

from make_classic import OBSTACLES, level_random, write, write_levels
from recipe_kit import (course_size, music, obstacle_entry, star_drop_controller, write_mode, write_own_catalogue,
                        write_sound_set)

OBSTACLE_LAYER = 15
SKY_LAYER = 10

# The library obstacles the family draws from; each holds every colour, so any switcher fits.
FAMILY_OBSTACLES = ["ring-4", "color-bar", "square", "horizontal-bars", "starburst", "cross-side"]
# Room above an obstacle for its switcher.
SWITCH_ROOM = 1.2


def mode_colour(rgb):
    return "#" + "".join(f"{round(c * 255):02X}" for c in rgb)


MODES = {
    "freedom": {
        "title": "Freedom", "controller": "GameModeControllerFreedom", "modes": [64, 63],
        "tiers": [("easy", 34), ("medium", 34), ("hard", 34)],
        "background": (0.16, 0.27, 0.85), "rim": "#FFFFFF", "risky_rim": "#FF6B6B",
        "respawn": 4.0, "star_colour": "#FFFFFF",
    },
    "halloween": {
        "title": "Halloween", "controller": "GameModeControllerHalloween", "modes": [42, 41],
        "tiers": [("easy", 54), ("medium", 54), ("hard", 54)],
        "background": (0.11, 0.58, 0.0), "rim": "#FFB347", "risky_rim": "#2B0F3A",
        "respawn": 5.0, "star_colour": "#FFD23F",
    },
}


# ---- special items ----

def switcher(mode, cfg, name, base, safe):
    rim = cfg["rim"] if safe else cfg["risky_rim"]
    return {
        "template": f"classic/{base}",
        "name": name,
        "overrides": {
            "": {"Collectible": {"isSafe": safe, "respawnAfterCollect": True, "timeToRespawn": cfg["respawn"]}},
            "item/rim": {"SpriteRenderer": {"color": rim}},
        },
    }


def specials(mode, cfg):
    for base in ["switch-4", "switch-3"]:
        write(f"templates/{mode}/{base}.json", switcher(mode, cfg, base, base, True))
    # Only the four-colour switcher comes in a risky form: it is the one the obstacles carry.
    write(f"templates/{mode}/switch-4-risky.json", switcher(mode, cfg, "switch-4-risky", "switch-4", False))
    for name in ["start", "end", "high-score"]:
        write(f"templates/{mode}/{name}.json", {"template": f"classic/{name}", "name": name})
    write(f"templates/{mode}/star.json", {
        "template": "classic/star", "name": "star",
        "overrides": {"item": {"SpriteRenderer": {"color": cfg["star_colour"]}}},
    })
    if mode != "freedom":
        return
    # The freedom endless schedule's reward: a row of three stars across the path.
    write(f"templates/{mode}/star-row.json", {
        "name": "star-row",
        "components": [{"type": "LevelItem", "size": 1.5}],
        "children": [{"template": f"{mode}/star", "name": f"star {i}", "transform": {"position": [x, 0, 0]}}
                     for i, x in enumerate([-1.0, 0.0, 1.0])],
    })


def obstacle(mode, name, risky):
    template, size, start, forced, star, reverse, extra = OBSTACLES[name]
    full = size + SWITCH_ROOM
    item = {"size": full, "endlessAvailable": not risky, "endlessStartEnd": [start, -1],
            "endlessMediumHard": [10, 25], "endlessForceSwitch": 0, "endlessForceStar": star,
            "endlessCanReverse": reverse}
    own = f"{name}-risky" if risky else name
    overrides = {"": {"name": own, "LevelItem": item}}
    overrides.update(extra)
    switch = "switch-4-risky" if risky else "switch-4"
    return own, {
        "template": template, "name": own, "overrides": overrides,
        "children": [{"template": f"{mode}/{switch}", "name": "switch",
                      "transform": {"position": [0, round(size / 2 + 0.15, 3), 0]}}],
    }


def catalogue(mode, cfg):
    names = []
    for name in FAMILY_OBSTACLES:
        for risky in (False, True):
            own, doc = obstacle(mode, name, risky)
            write(f"templates/{mode}/{own}.json", doc)
            names.append(own)

    write_own_catalogue(mode, cfg["title"], names)


# ---- levels ----

TIER_POOLS = {
    "easy": ["ring-4", "ring-4", "color-bar", "square"],
    "medium": ["ring-4", "square", "color-bar", "horizontal-bars", "starburst"],
    "hard": ["ring-4", "square", "horizontal-bars", "starburst", "cross-side", "cross-side"],
}
# The share of obstacles whose switcher gives no continue point.
TIER_RISK = {"easy": 0.0, "medium": 0.25, "hard": 0.45}
# Fewer stars between switchers as the tiers go on.
TIER_STARS = {"easy": 0.9, "medium": 0.6, "hard": 0.45}


def level(mode, tier, index, count, attempt=0):
    rng = level_random(mode, tier, index, attempt)
    progress, obstacles, difficulty = course_size(rng, tier, index, count, {"easy": 3, "medium": 6, "hard": 9})
    entries = [{"name": "start"}]
    for i in range(obstacles):
        name = rng.choice(TIER_POOLS[tier])
        # The first switcher is hidden at the run start; the second is the first continue point, so
        # it is always a safe one.
        if i > 1 and rng.random() < TIER_RISK[tier]:
            name += "-risky"
        if OBSTACLES[name.replace("-risky", "")][4] and rng.random() < TIER_STARS[tier]:
            entries.append({"name": "star"})
        entries.append(obstacle_entry(name, difficulty, tier, progress, 0.25))
    entries.append({"name": "end"})
    return entries


def levels(mode, cfg):
    return write_levels(mode, cfg["tiers"], lambda tier, i, count, attempt=0: level(mode, tier, i, count, attempt),
                        redraws=10)


# ---- sounds, background objects, the mode template ----

def write_sounds(mode):
    """The mode's sound set: tap-<mode>, star-<mode> and its looping music-<mode>."""
    write_sound_set(f"templates/sounds/mode-{mode}.json", "ModeAudioModelClassic", [
        ("tapBall", f"tap-{mode}"), ("collectStar", f"star-{mode}"), music(f"music-{mode}")])


def halloween_sky():
    shapes = {
        "pumpkin": {"kind": "circle", "radius": 0.45},
        "ghost": {"kind": "rounded-rectangle", "width": 0.8, "height": 1.0, "cornerRadius": 0.4},
        "moon": {"kind": "circle", "radius": 0.5},
    }
    colours = {"pumpkin": "#FF7A1AC0", "ghost": "#FFFFFF70", "moon": "#FFE9A870"}
    prefabs = []
    for name, shape in shapes.items():
        write(f"sprites/halloween-{name}.shape.json", shape)
        write(f"templates/halloween/sky-{name}.json", {
            "name": f"sky-{name}",
            "layer": SKY_LAYER,
            "components": [
                {"type": "Rigidbody2D", "gravityScale": 0.2, "angularDrag": 0.05},
                {"type": "SpriteRenderer", "sprite": {"asset": f"sprites/halloween-{name}.shape.json"},
                 "color": colours[name], "sortingOrder": -5},
                {"type": "BackgroundProjectile", "useObjectSpinRange": True, "spinRange": [-40, 40],
                 "disableOnReset": False},
            ],
        })
        prefabs.append({"template": f"halloween/sky-{name}"})
    return {"name": "sky", "id": "sky",
            "components": [{"type": "ProjectileSpawner", "prefabs": prefabs, "gravityRange": [0.1, 0.3],
                            "firingTime": [2, 4]}]}


def mode_template(mode, cfg, catalog):
    controller = star_drop_controller(cfg["controller"], cfg["modes"], mode_colour(cfg["background"]), mode, {},
                                      layout_style=9)
    children = [{"template": f"sounds/mode-{mode}", "id": "sounds"}]
    if mode == "freedom":
        controller["endlessStarSchedule"] = [
            {"starModulus": 10, "prefab": {"template": "freedom/star-row"}, "repeats": 1000}]
    else:
        controller["useBackgroundObjectSpawner"] = True
        controller["backgroundObjectSpawner"] = {"ref": "sky"}
        children.append(halloween_sky())
    write_mode(mode, cfg["title"], controller, catalog, children, level_mode=cfg["modes"][1])


if __name__ == "__main__":
    for mode, cfg in MODES.items():
        specials(mode, cfg)
        catalogue(mode, cfg)
        write_sounds(mode)
        mode_template(mode, cfg, levels(mode, cfg))
