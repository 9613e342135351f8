#!/usr/bin/env python3
"""Writes the star mode's content: its special items (start, end, the level star with its taken
look, the secret level's stars with their found look, the endless big star), its own obstacle (a
ring of stars), the star field behind the play, its obstacle catalogue over the obstacle library,
its mode template, and one level file for every level of its tiers (34 easy, 34 medium, 34 hard and
the secret level).

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_star.py
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import (BLUE, GOLD, OBSTACLE_LAYER, OBSTACLES, PINK, PURPLE, RANDOM, RANDOM3,  # noqa: E402
                          catalogue_entry, course_end, course_start, switcher_catalogue, write, write_levels)
from recipe_kit import switched_course, tier_course  # noqa: E402

TIERS = [("easy", 34), ("medium", 34), ("hard", 34), ("secret", 1)]
STAR_MODE, STAR_ENDLESS = 17, 18
# The progress flag a level's own star earns.
LEVEL_FLAG_STAR = 4


def sprite(path, color, order, scale=1.0, position=(0, 0, 0)):
    return {
        "name": "look",
        "transform": {"position": list(position), "scale": [scale, scale, 1]},
        "components": [{"type": "SpriteRenderer", "sprite": {"asset": path}, "color": color,
                        "sortingOrder": order}],
    }


def star_item(name, count, color, scale, flag=0, taken=None, radius=0.4):
    collectible = {"type": "Collectible", "collectType": 1, "size": 0, "collectCount": count,
                   "item": {"ref": "item"}}
    if flag:
        collectible["levelFlag"] = flag
    if taken:
        collectible["replaceIfCollected"] = {"template": taken}
    look = sprite("sprites/star.shape.json", color, 3, scale)
    look.update({"name": "item", "id": "item"})
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "CircleCollider2D", "radius": radius, "isTrigger": True}, collectible],
        "children": [look],
    }


def taken_look(name, color, scale):
    return {
        "name": name, "active": False,
        "transform": {"scale": [scale, scale, 1]},
        "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/star.shape.json"}, "color": color,
                        "sortingOrder": 3}],
        "children": [dict(sprite("sprites/star-halo.shape.json", color + "99", 3), name="halo")],
    }


def specials():
    write("sprites/star-halo.shape.json", {"kind": "ring", "radius": 0.62, "innerRadius": 0.54})
    write("sprites/star-field-dot.shape.json", {"kind": "circle", "radius": 0.03})
    write("sprites/star-field-spark.shape.json", {"kind": "star", "tips": 4, "radius": 0.09, "innerRadius": 0.025})
    # The plain star of the mode, its level star (worth the level's flag) and the secret level's stars.
    write("templates/star/star.json", star_item("star", 1, "#FFFFFF", 1.0))
    write("templates/star/level-star.json",
          star_item("level-star", 1, "#FFE066", 1.35, LEVEL_FLAG_STAR, "star/level-star-taken", 0.5))
    write("templates/star/secret-star.json", star_item("secret-star", 2, "#B98CFF", 1.2, radius=0.45))
    # The looks shown in place of a star already earned: the star faint (the override fades the
    # first sprite), with a ring round it.
    write("templates/star/level-star-taken.json", taken_look("level-star-taken", "#FFE066", 1.35))
    write("templates/star/secret-star-found.json", taken_look("secret-star-found", "#B98CFF", 1.2))
    # Endless play drops a big star every few stars; up to the best score it comes as taken.
    big = star_item("big-star", 5, "#FFD23F", 1.7, taken="star/big-star-taken", radius=0.55)
    write("templates/star/big-star.json", big)
    write("templates/star/big-star-taken.json", {
        "name": "big-star-taken",
        "components": [{"type": "LevelItem", "size": 0}],
        "children": [sprite("sprites/star.shape.json", "#FFD23F40", 3, 1.7),
                     dict(sprite("sprites/star-halo.shape.json", "#FFD23F80", 3, 1.7), name="halo")],
    })
    write("templates/star/start.json", course_start("#FFE066"))
    write("templates/star/end.json", course_end("#FFE066", 6))
    # The title of a star level carries the star indicators that the mode hides.
    write("templates/star/mode-title.json", {
        "template": "hud/mode-title",
        "children": [{"name": "Canvas", "children": [
            dict(sprite("sprites/star.shape.json", "#FFE066", 5, 0.5, (-0.4, -0.9, 0)), name="stars-active"),
            dict(sprite("sprites/star-halo.shape.json", "#FFE066", 5, 0.5, (0.4, -0.9, 0)),
                 name="stars-collected"),
        ]}],
    })
    star_ring()
    star_field()


def star_ring():
    """A spinning ring of twelve stars, three of each colour side by side, close enough that the ball
    cannot slip between them."""
    radius, count = 2.0, 12
    colors = [BLUE, GOLD, PINK, PURPLE]
    parts = []
    for i in range(count):
        angle = 2 * math.pi * i / count
        parts.append({
            "name": f"star {i}",
            "layer": OBSTACLE_LAYER,
            "transform": {"position": [round(radius * math.cos(angle), 4), round(radius * math.sin(angle), 4), 0],
                          "rotation": [0, 0, round(math.degrees(angle) - 90, 2)], "scale": [0.9, 0.9, 1]},
            "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/star.shape.json"}},
                {"type": "CircleCollider2D", "radius": 0.5, "isTrigger": True},
                {"type": "ColorObstacle", "colorType": colors[i * 4 // count]},
            ],
        })
    write("templates/star/star-ring.json", {
        "name": "star-ring",
        "components": [{"type": "LevelItem"}],
        "children": [{
            "name": "spinner",
            "components": [{"type": "ObstacleAnimSpin", "cycleTimeEasy": [5, 5], "cycleTimeMed": [4.2, 4.2],
                            "cycleTimeHard": [3.5, 3.5]}],
            "children": parts,
        }],
    })


def star_field():
    """The night behind the play: faint dots and a few sparks, spread over more than a screen, drawn
    behind everything and carried along by the camera."""
    rng = random.Random("star-field")
    children = []
    for i in range(90):
        spark = i % 7 == 0
        alpha = rng.randint(0x40, 0xC0) if not spark else 0xE0
        children.append({
            "name": f"{'spark' if spark else 'dot'} {i}",
            "transform": {"position": [round(rng.uniform(-4.2, 4.2), 3), round(rng.uniform(-9.0, 13.0), 3), 0],
                          "scale": [s := round(rng.uniform(0.7, 1.6), 2), s, 1]},
            "components": [{"type": "SpriteRenderer",
                            "sprite": {"asset": f"sprites/star-field-{'spark' if spark else 'dot'}.shape.json"},
                            "color": f"#FFF6D5{alpha:02X}", "sortingOrder": -20}],
        })
    write("templates/star/star-field.json", {
        "name": "star-field",
        # In front of the camera, a little behind the play, so that it fills the view.
        "transform": {"position": [0, 0, 1.5]},
        "children": children,
    })


# ---- the catalogue ----

# The star mode's obstacles: its own ring and the library's, with the classic settings.
STAR_OBSTACLES = ["ring-4", "ring-4-mix", "color-bar", "square", "square-3", "horizontal-bars", "starburst",
                  "cross-side"]
STAR_RING = {"name": "star-ring", "prefab": {"template": "star/star-ring", "overrides": {"": {
    "name": "star-ring",
    "LevelItem": {"size": 5.0, "endlessAvailable": True, "endlessStartEnd": [2, -1], "endlessMediumHard": [10, 25],
                  "endlessForceSwitch": RANDOM, "endlessForceStar": True, "endlessCanReverse": True}}}}}


def catalogue():
    switcher_catalogue("star", "Star", ["star", "level-star", "secret-star", "big-star"],
                       [catalogue_entry(n) for n in STAR_OBSTACLES] + [STAR_RING])


# ---- levels ----

TIER_POOLS = {
    "easy": ["ring-4", "star-ring", "color-bar", "square"],
    "medium": ["ring-4", "star-ring", "square", "horizontal-bars", "starburst", "ring-4-mix"],
    "hard": ["star-ring", "square-3", "horizontal-bars", "starburst", "cross-side", "cross-side"],
    "secret": ["star-ring", "ring-4", "starburst", "square"],
}
TIER_SWITCHERS = {
    "easy": ["switch-4"],
    "medium": ["switch-4", "switch-4", "switch-3", "switch-blue-gold"],
    "hard": ["switch-4", "switch-3", "switch-pink-purple", "switch-gold-purple", "switch-blue-pink"],
    "secret": ["switch-4"],
}
# How many obstacles a tier's levels start from.
TIER_BASES = {"easy": 3, "medium": 5, "hard": 8, "secret": 8}
STAR_INSIDE = {name: OBSTACLES[name][4] for name in STAR_OBSTACLES}
STAR_INSIDE["star-ring"] = True
# Obstacles whose colours are only three of the four: a switcher before them must leave one of those.
THREE_COLOURS = {"square-3"}


# The first level a player meets is laid out by hand: a ring, the ring of stars, and a bar, a
# switcher after each, the level's own star in the middle.
FIRST_LEVEL = [
    {"name": "start"},
    {"name": "star"},
    {"name": "ring-4", "difficulty": 0},
    {"name": "switch-4"},
    {"name": "level-star"},
    {"name": "star-ring", "difficulty": 0},
    {"name": "switch-4"},
    {"name": "star"},
    {"name": "color-bar", "difficulty": 0},
    {"name": "end"},
]


def level(tier, index, count):
    rng = random.Random(f"star-{tier}-{index}")
    progress, obstacles, difficulty = tier_course(rng, tier, index, count, TIER_BASES)
    # The level's own star waits in one of the obstacles of the second half.
    flagged = rng.randint(obstacles // 2, obstacles - 1)

    def switcher(name):
        options = TIER_SWITCHERS[tier]
        if name in THREE_COLOURS:
            options = [s for s in options if s != "switch-4"] or ["switch-3"]
        return rng.choice(options)

    def own_star(i):
        if tier == "secret":
            return "secret-star"
        return "level-star" if i == flagged else None

    course = switched_course(rng, tier, progress, obstacles, difficulty, TIER_POOLS[tier], 0.45, switcher,
                             lambda name: STAR_INSIDE[name], 0.7, own_star=own_star,
                             switch_after=2 if tier != "hard" else 3, hard_speed_step=0.3)
    return [{"name": "start"}] + course + [{"name": "end"}]


def levels():
    return write_levels("star", TIERS, level, first=FIRST_LEVEL)


def mode_template(catalog):
    write("templates/modes/star-mode.json", {
        "name": "Star Mode",
        "components": [
            {
                "type": "GameModeControllerStar",
                "supportedModes": [STAR_MODE, STAR_ENDLESS],
                "inputStyle": 0,
                "layoutStyle": 0,
                "useCullingGroupRangeChecks": False,
                "ballPrefab": {"template": "ball"},
                "startColor": RANDOM,
                "setBackgroundColor": True,
                "backgroundColor": "#141A33",
                "levelTitlePrefab": {"template": "star/mode-title"},
                "obstacleCatalogPrefabs": [{"template": "catalogs/star"}],
                "starSchedule": [{"levelThreshold": 20, "dropChancePct": 4,
                                  "prefab": {"template": "items/drops/bonus-star-5"}}],
                "audioModel": {"ref": "sounds"},
                "starBackground": {"template": "star/star-field"},
                "replaceSecretLevelStars": {"template": "star/secret-star-found"},
                "prefabsToWarmup": [{"template": "star/level-star-taken"}, {"template": "star/secret-star-found"}],
                "endlessStarSchedule": [{"starModulus": 10, "prefab": {"template": "star/big-star"}, "repeats": 100}],
            },
            {
                "type": "ModeLevelCatalog",
                "supportedModes": [STAR_MODE],
                "easyLevels": catalog["easy"],
                "medLevels": catalog["medium"],
                "hardLevels": catalog["hard"],
                "secretLevels": catalog["secret"],
            },
        ],
        "children": [{"template": "sounds/mode-star", "id": "sounds"}],
    })


if __name__ == "__main__":
    specials()
    catalogue()
    mode_template(levels())
