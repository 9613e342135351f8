#!/usr/bin/env python3
"""Writes the defender mode's content: its special items (start, end), the ball's and the enemies'
shots, the enemy waves, its obstacle catalogue, its mode template, and one level file for every level
of its tiers (20 easy, 20 medium, 20 hard).

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_defender.py
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import BLUE, GOLD, OBSTACLE_LAYER, PINK, PURPLE, RANDOM, write, write_levels  # noqa: E402

TIERS = [("easy", 20), ("medium", 20), ("hard", 20)]
DEFENDER_MODE, DEFENDER_ENDLESS = 77, 78
KILL = 5
BALL_LAYER = 14
COLORS = [BLUE, GOLD, PINK, PURPLE]


def shot(name, radius, enemy):
    components = [
        {"type": "SpriteRenderer", "sprite": {"asset": f"sprites/defender-{name}.shape.json"}, "sortingOrder": 4},
        {"type": "CircleCollider2D", "radius": radius, "isTrigger": True},
        {"type": "Rigidbody2D", "bodyType": 1, "gravityScale": 0},
        {"type": "ColorProjectile", "isEnemyProjectile": enemy},
        # Out of sight by then at either speed: back to the pool.
        {"type": "DisableFuse", "defaultFuse": 2.5},
    ]
    if enemy:
        components.append({"type": "ColorObstacle", "colorType": BLUE, "manageSpriteColor": False})
    return {"name": name, "layer": OBSTACLE_LAYER if enemy else BALL_LAYER, "components": components}


def enemy(name, x, color, hits, fire=None, face=False, boss=False, scale=1.0):
    """One enemy of a wave: a hexagon in its colour that the ball's shots wear down; touching it ends the
    ball whatever its colour."""
    node = {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "transform": {"position": [x, 0, 0], "scale": [scale, scale, 1]},
        "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/hexagon.shape.json"}, "sortingOrder": 2},
            {"type": "CircleCollider2D", "radius": 0.45, "isTrigger": True},
            {"type": "ColorObstacle", "colorType": KILL, "manageSpriteColor": False},
            {"type": "LevelItemEnemy", "size": 0, "hitsMax": hits, "colorType": color, "shouldFacePlayer": face,
             "spriteFacingDirection": 90, "isBossEnemy": boss, "shouldFire": fire is not None,
             "bullets": [fire] if fire else []},
        ],
    }
    return node


def schedule(rate, speed, tracking=False):
    return {"bulletPrefab": {"template": "defender/enemy-bullet"}, "bulletType": 1, "bulletSpeed": speed,
            "bulletFireRateRange": list(rate), "bulletStartOffset": [0, -0.5, 0],
            "bulletStartDirection": [0, -1, 0], "trackingFire": tracking, "trackingFireMaxAngle": 40}


# Waves: (x positions, hits, whether they shoot, whether they aim)
WAVES = {
    "wave-1": ([0.0], 2, None, False),
    "wave-2": ([-1.2, 1.2], 2, None, False),
    "wave-3": ([-1.8, 0.0, 1.8], 2, None, False),
    "shooter-1": ([0.0], 3, (1.6, 2.4), False),
    "shooter-2": ([-1.4, 1.4], 3, (1.8, 2.8), False),
    "aimer-1": ([0.0], 3, (1.4, 2.2), True),
    "aimer-3": ([-1.8, 0.0, 1.8], 3, (2.0, 3.0), True),
}
WAVE_SIZE = 3.0


def wave_template(name):
    xs, hits, rate, aim = WAVES[name]
    children = []
    for i, x in enumerate(xs):
        fire = schedule(rate, 4.0, aim) if rate else None
        children.append(enemy(f"enemy {i}", x, RANDOM, hits, fire, face=aim))
    return {"name": name, "components": [{"type": "LevelItem", "size": WAVE_SIZE}], "children": children}


def specials():
    write("sprites/defender-ball-bullet.shape.json", {"kind": "circle", "radius": 0.12})
    write("sprites/defender-enemy-bullet.shape.json", {"kind": "circle", "radius": 0.16})
    write("templates/defender/ball-bullet.json", shot("ball-bullet", 0.14, False))
    write("templates/defender/enemy-bullet.json", shot("enemy-bullet", 0.18, True))
    write("templates/defender/star.json", {
        "name": "star",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "CircleCollider2D", "radius": 0.45, "isTrigger": True},
                       {"type": "Collectible", "collectType": 1, "size": 0, "collectCount": 1,
                        "item": {"ref": "item"}}],
        "children": [{"name": "item", "id": "item", "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/star.shape.json"}, "color": "#FFFFFF",
             "sortingOrder": 3}]}],
    })
    write("templates/defender/start.json", {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStart", "size": 6, "ballOffset": [0, 0.5, 0], "levelChannels": 1,
                        "titleOffset": [0, 2.4, 0], "endlessForceSwitch": RANDOM}],
    })
    write("templates/defender/end.json", {
        "name": "end",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemEnd", "size": 4, "titleOffset": [0, 1.2, 0],
                        "finishLine": {"ref": "finish"}}],
        "children": [{
            "name": "finish", "id": "finish", "layer": OBSTACLE_LAYER,
            "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/finish-line.shape.json"},
                 "color": "#7FE0FF"},
                {"type": "BoxCollider2D", "size": [9, 0.3], "isTrigger": True},
                {"type": "TriggerEndGoal", "summaryDelayTime": 1.0},
            ],
        }],
    })
    for name in WAVES:
        write(f"templates/defender/{name}.json", wave_template(name))


ENDLESS = {"wave-1": (0, 10), "wave-2": (0, 10), "wave-3": (5, 20), "shooter-1": (3, 15), "shooter-2": (10, 25),
           "aimer-1": (15, 30), "aimer-3": (25, 40)}


def catalogue():
    def special(name, folder="defender"):
        return {"name": name, "prefab": {"template": f"{folder}/{name}"}}

    def wave_entry(name):
        start, medium = ENDLESS[name]
        return {"name": name, "prefab": {"template": f"defender/{name}", "overrides": {"": {
            "name": name,
            "LevelItem": {"size": WAVE_SIZE, "endlessAvailable": True, "endlessStartEnd": [start, -1],
                          "endlessMediumHard": [medium, medium + 15], "endlessForceSwitch": 0,
                          "endlessForceStar": False, "endlessCanReverse": False}}}}}
    component = {
        "type": "ObstacleCatalog",
        "title": "Defender",
        "entryStart": special("start"),
        "entryEnd": special("end"),
        "entryHighScore": special("high-score", "classic"),
        "entryCollectStar": special("star"),
        "entrySwitch4": special("switch-4", "classic"),
        "entrySwitch3": special("switch-3", "classic"),
        "gaps": [special("gap-small", "classic"), special("gap", "classic"), special("gap-big", "classic")],
        "collectibles": [special("star")],
        "obstacles": [wave_entry(n) for n in WAVES],
    }
    write("templates/catalogs/defender.json", {"name": "Defender Catalog", "components": [component]})


TIER_POOLS = {
    "easy": ["wave-1", "wave-1", "wave-2", "wave-3", "shooter-1"],
    "medium": ["wave-2", "wave-3", "shooter-1", "shooter-2", "aimer-1"],
    "hard": ["wave-3", "shooter-2", "aimer-1", "aimer-3", "aimer-3"],
}


def level(tier, index, count):
    rng = random.Random(f"defender-{tier}-{index}")
    progress = index / max(1, count - 1)
    waves = {"easy": 3, "medium": 5, "hard": 7}[tier] + int(progress * 3) + rng.randint(0, 1)
    entries = [{"name": "start"}]
    for i in range(waves):
        if i > 0 and rng.random() < 0.3:
            entries.append({"name": "switch-4"})
        if rng.random() < 0.5:
            entries.append({"name": "star"})
        entries.append({"name": rng.choice(TIER_POOLS[tier])})
    entries.append({"name": "end"})
    return entries


def levels():
    return write_levels("defender", TIERS, level)


def mode_template(catalog):
    write("templates/modes/defender-mode.json", {
        "name": "Defender Mode",
        "components": [
            {
                "type": "GameModeControllerDefender",
                "supportedModes": [DEFENDER_MODE, DEFENDER_ENDLESS],
                "inputStyle": 1,
                "layoutStyle": 0,
                "useCullingGroupRangeChecks": False,
                "ballPrefab": {"template": "ball"},
                "startColor": RANDOM,
                "setBackgroundColor": True,
                "backgroundColor": "#0B1026",
                "levelTitlePrefab": {"template": "hud/mode-title"},
                "obstacleCatalogPrefabs": [{"template": "catalogs/defender"}],
                "cameraFieldHeight": 12,
                "cameraOffsets": [0, 3],
                "obstacleCameraBuffer": 4,
                "ballSpeedBase": 3,
                "endlessMaxSpeed": 5,
                "mainFiringSettings": {"bulletPrefab": {"template": "defender/ball-bullet"}, "bulletType": 1,
                                       "bulletSpeed": 12, "bulletFireRateRange": [0.22, 0.22],
                                       "bulletStartOffset": [0, 0.4, 0], "bulletStartDirection": [0, 1, 0]},
                "fallingStarPrefab": {"template": "defender/star"},
            },
            {
                "type": "ModeLevelCatalog",
                "supportedModes": [DEFENDER_MODE],
                "easyLevels": catalog["easy"],
                "medLevels": catalog["medium"],
                "hardLevels": catalog["hard"],
            },
        ],
        "children": [{"template": "sounds/mode-defender", "id": "sounds"}],
    })


if __name__ == "__main__":
    specials()
    catalogue()
    mode_template(levels())
