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
from make_classic import (BLUE, GOLD, GREY, OBSTACLE_LAYER, PINK, PURPLE, RANDOM, course_end,  # noqa: E402
                          worded_tutorial, write, write_levels)
from recipe_kit import CLASSIC_GAPS, write_catalogue  # noqa: E402

TIERS = [("easy", 20), ("medium", 20), ("hard", 20)]
# The power-ups a wave drops (shield, fire speed, multishot, laser, rocket, multi-rocket), their weights
# in every level, and the hard levels' own, which favour the weapons that clear a wave at once.
DROPPED_POWERUPS = [5, 7, 9, 11, 14, 29]
POWERUP_WEIGHTS = [2, 2, 3, 2, 2, 1]
HARD_POWERUP_WEIGHTS = [1, 1, 3, 2, 3, 2]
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


def enemy(name, x, color, hits, fire=None, face=False, boss=False, scale=1.0, y=0.0):
    """One enemy of a wave: a hexagon in its colour that the ball's shots wear down; touching it ends the
    ball whatever its colour."""
    node = {
        "name": name,
        "id": name.replace(" ", "-"),
        "layer": OBSTACLE_LAYER,
        "transform": {"position": [x, y, 0], "scale": [scale, scale, 1]},
        "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/hexagon.shape.json"}, "sortingOrder": 2},
            {"type": "CircleCollider2D", "radius": 0.45, "isTrigger": True},
            {"type": "ColorObstacle", "colorType": KILL, "manageSpriteColor": False},
            {"type": "LevelItemEnemy", "size": 0, "hitsMax": hits, "colorType": color, "shouldFacePlayer": face,
             "spriteFacingDirection": 90, "isBossEnemy": boss, "shouldFire": fire is not None,
             "bullets": [fire] if fire else []},
            # Names the enemy to what touches its collider (rockets burst on it).
            {"type": "LevelItemCollider"},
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
# Ambushes: enemies that hold their fire until the ball crosses the line below them, when their warning
# rings light up.
AMBUSHES = {
    "ambush-2": ([-1.5, 1.5], 3, (1.0, 1.6), False),
    "ambush-3": ([-1.8, 0.0, 1.8], 3, (1.2, 1.9), True),
}
AMBUSH_LINE = -3.5
# Walls: a row of armoured grey blocks across the whole field, beyond the screen's edges, with one
# opening off the middle: the ball is steered to it, since nothing breaks them, not even a laser or
# a rocket. (columns left out, of x = 0.85 * column)
WALLS = {"wall-left": (-3, -2), "wall-right": (2, 3)}
WALL_COLUMNS = range(-6, 7)


def container(name, size, children, colors=False):
    """A group of enemies that the mode freezes until the first drag and shows while in range. In endless
    play the next group stands right above it: the groups are short, no overlap is left to them."""
    targets = [{"ref": c["id"]} for c in children if "LevelItemEnemy" in [k["type"] for k in c.get("components", [])]]
    return {"name": name, "components": [{"type": "LevelItemDefender", "size": size, "allTargets": targets,
                                          "overrideEnemyColors": colors, "maximumEndlessOverlap": 0}], "children": children}


def wave_template(name):
    xs, hits, rate, aim = WAVES[name]
    children = []
    for i, x in enumerate(xs):
        fire = schedule(rate, 4.0, aim) if rate else None
        children.append(enemy(f"enemy {i}", x, RANDOM, hits, fire, face=aim))
    return container(name, WAVE_SIZE, children)


def ambush_template(name):
    xs, hits, rate, aim = AMBUSHES[name]
    children = []
    for i, x in enumerate(xs):
        node = enemy(f"enemy {i}", x, RANDOM, hits, schedule(rate, 4.0, aim), face=aim)
        warn_id = f"warn-{i}"
        node["children"] = [{"name": "warning", "id": warn_id, "active": False, "transform": {"scale": [1.5, 1.5, 1]},
                             "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/fx-ring.shape.json"},
                                             "color": "#FF5A5AB0", "sortingOrder": 1}]}]
        lie = node["components"][3]
        lie["waitForTrigger"] = True
        lie["unhideWhenTriggered"] = [{"ref": warn_id}]
        children.append(node)
    line = {"name": "ambush line", "layer": OBSTACLE_LAYER, "transform": {"position": [0, AMBUSH_LINE, 0]},
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [9, 0.4]},
                           {"type": "ObstacleAnimTrigger",
                            "triggeredDelegateTargets": [{"ref": c["id"]} for c in children]}]}
    return container(name, WAVE_SIZE, children + [line])


def wall_template(name):
    gap = WALLS[name]
    children = [enemy(f"enemy {i}", round(0.85 * c, 3), GREY, 1)
                for i, c in enumerate(c for c in WALL_COLUMNS if c not in gap)]
    for block in children:
        block["components"][3]["isInvincibleEnemyObject"] = True
    return container(name, WAVE_SIZE, children)


BOSS_SIZE = 8.0


def boss_template():
    """A big enemy that stops the cruise in front of it until it is destroyed, with two escorts linked to
    it that go down with it."""
    stop = {"template": "items/mode-event", "overrides": {"": {
        "name": "boss stop", "transform": {"position": [0, 0.5, 0], "scale": [3, 1, 1]},
        "TriggerModeEvent": {"eventName": "defender-speed-stop", "eventValue": 0, "disableOnUse": True}}}}
    boss = enemy("boss", 0.0, RANDOM, 14, schedule((0.9, 1.4), 4.5, True), face=True, boss=True, scale=2.2,
                 y=6.0)
    boss["components"][1]["radius"] = 0.5
    # What is left of it once destroyed.
    boss["children"] = [{"name": "wreck", "id": "wreck", "active": False, "transform": {"scale": [1.2, 1.2, 1]},
                         "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/fx-ring.shape.json"},
                                         "color": "#8A93B880", "sortingOrder": 1}]}]
    boss["components"][3]["unhideWhenBroken"] = {"ref": "wreck"}
    escorts = [enemy(f"escort {i}", x, RANDOM, 3, schedule((1.6, 2.4), 4.0), y=5.0) for i, x in
               enumerate([-2.4, 2.4])]
    boss["components"][3]["linkedObjects"] = [{"ref": e["id"]} for e in escorts]
    return container("boss", BOSS_SIZE, [stop, boss] + escorts)


POWERUPS = {
    # kind: (name, sprite colour)
    5: ("shield", "#7FE0FF"),
    7: ("fire-speed", "#FFB347"),
    9: ("multishot", "#B8FF6A"),
    11: ("laser", "#FF6AD5"),
    14: ("rocket", "#FF8A3D"),
    29: ("multi-rocket", "#FFD23D"),
}


def rocket_template():
    """A homing rocket: it chases the nearest enemy ahead of the ball and bursts on it (or when its fuse
    runs out), killing every enemy in the blast."""
    return {
        "name": "rocket",
        "layer": BALL_LAYER,
        "components": [
            {"type": "Rigidbody2D", "bodyType": 1, "gravityScale": 0},
            {"type": "ObstacleDamageModel", "forceKill": True, "damage": 4},
            {"type": "ColorRocket", "motionStyle": 1, "targetType": 1, "moveSpeedMinMax": [5, 10],
             "turnSpeed": 0.12, "accelerationRate": 10, "enemyCheckRadius": 9, "trackTargetsAheadOfTarget": True,
             "fuseTimeLength": 2.5, "explosionStyle": 0, "explosionRadius": 1.5, "explosionDisableDelay": 0.5,
             "rocketParent": {"ref": "rocket-body"}, "explosionParent": {"ref": "rocket-blast"}},
        ],
        "children": [
            {"name": "body", "id": "rocket-body", "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/defender-rocket.shape.json"},
                 "color": "#FF8A3D", "sortingOrder": 4},
                {"type": "CircleCollider2D", "radius": 0.2, "isTrigger": True}]},
            {"name": "blast", "id": "rocket-blast", "active": False, "components": [
                {"type": "CircleCollider2D", "radius": 1.5, "isTrigger": True}],
             "children": [{"name": "glow", "transform": {"scale": [3, 3, 1]}, "components": [
                 {"type": "SpriteRenderer", "sprite": {"asset": "sprites/fx-disc.shape.json"},
                  "color": "#FFB35A90", "sortingOrder": 5}]}]},
        ],
    }


LASER_LENGTH = 14.0


def laser_template():
    """The laser power-up's beam: it stands over the ball for a moment and kills every enemy it
    touches."""
    return {
        "name": "laser-beam",
        "layer": BALL_LAYER,
        "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/defender-laser.shape.json"},
             "color": "#FF6AD5C0", "sortingOrder": 4},
            {"type": "BoxCollider2D", "size": [0.4, LASER_LENGTH], "isTrigger": True},
            {"type": "Rigidbody2D", "bodyType": 1, "gravityScale": 0},
            {"type": "ObstacleDamageModel", "forceKill": True, "damage": 4},
            {"type": "DisableFuse", "defaultFuse": 1.0},
        ],
    }


def rocket_shot(x, y):
    return {"bulletPrefab": {"template": "defender/rocket"}, "bulletType": 1, "bulletSpeed": 0,
            "bulletFireRateRange": [0.15, 0.15], "bulletStartOffset": [x, y, 0]}


def powerup_template(kind):
    name, color = POWERUPS[kind]
    return {
        "name": f"powerup-{name}",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "CircleCollider2D", "radius": 0.4, "isTrigger": True},
                       {"type": "CollectiblePowerup", "collectType": kind, "size": 0, "collectCount": 0,
                        "item": {"ref": "item"}}],
        "children": [{"name": "item", "id": "item", "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": f"sprites/defender-powerup-{name}.shape.json"},
             "color": color, "sortingOrder": 3}]}],
    }


def powerup_item(kind):
    """An endless stretch holding one power-up, placed by the mode's power-up countdown."""
    name, _ = POWERUPS[kind]
    return {"name": f"powerup-item-{name}", "components": [{"type": "LevelItemDefender", "size": 2.0,
                                                                      "maximumEndlessOverlap": 0}],
            "children": [{"template": f"defender/powerup-{name}", "overrides": {"": {
                "transform": {"position": [0, 1.0, 0]}}}}]}


def shield_template():
    """Three pieces around the ball; each takes one hit."""
    pieces = []
    for i, (x, y) in enumerate([(-0.55, 0.35), (0.0, 0.65), (0.55, 0.35)]):
        pieces.append({"name": f"piece {i}", "layer": BALL_LAYER, "transform": {"position": [x, y, 0]},
                       "components": [
                           {"type": "SpriteRenderer", "sprite": {"asset": "sprites/defender-shield.shape.json"},
                            "color": "#7FE0FFC0", "sortingOrder": 5},
                           {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": True},
                           {"type": "BallObstacleShield"}]})
    return {"name": "shield", "components": [{"type": "ObstacleTargetFollow", "moveType": 0}],
            "children": pieces}


def tutorial_template():
    # Under the ship, which the camera holds below the middle.
    return worded_tutorial("DRAG TO STEER", "Tap to start, then hold to fire;\nyour colour hits hardest",
                           "Defender Tutorial", panel_y=-600)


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
        "components": [{"type": "LevelItemStartDefender", "size": 9, "ballOffset": [0, 0.5, 0], "levelChannels": 1,
                        "titleOffset": [0, 2.4, 0], "endlessForceSwitch": RANDOM}],
    })
    write("templates/defender/end.json", course_end("#7FE0FF", 9))
    for name in WAVES:
        write(f"templates/defender/{name}.json", wave_template(name))
    write("sprites/defender-rocket.shape.json", {"kind": "rounded-rectangle", "width": 0.18, "height": 0.5,
                                                  "cornerRadius": 0.09})
    write("sprites/defender-laser.shape.json", {"kind": "rounded-rectangle", "width": 0.3,
                                                 "height": LASER_LENGTH, "cornerRadius": 0.15})
    write("templates/defender/rocket.json", rocket_template())
    write("templates/defender/laser-beam.json", laser_template())
    for name in AMBUSHES:
        write(f"templates/defender/{name}.json", ambush_template(name))
    for name in WALLS:
        write(f"templates/defender/{name}.json", wall_template(name))
    write("templates/defender/boss.json", boss_template())
    write("sprites/defender-shield.shape.json", {"kind": "circle", "radius": 0.3})
    write("templates/defender/shield.json", shield_template())
    for kind, (name, _) in POWERUPS.items():
        write(f"sprites/defender-powerup-{name}.shape.json", {"kind": "circle", "radius": 0.3})
        write(f"templates/defender/powerup-{name}.json", powerup_template(kind))
        write(f"templates/defender/powerup-item-{name}.json", powerup_item(kind))
    write("templates/defender/tutorial.json", tutorial_template())


ENDLESS = {"wave-1": (0, 10), "wave-2": (0, 10), "wave-3": (5, 20), "shooter-1": (3, 15), "shooter-2": (10, 25),
           "aimer-1": (15, 30), "aimer-3": (25, 40), "ambush-2": (12, 28), "ambush-3": (22, 38),
           "wall-left": (6, 20), "wall-right": (6, 20)}


def catalogue():
    def special(name, folder="defender"):
        return {"name": name, "prefab": {"template": f"{folder}/{name}"}}

    def wave_entry(name):
        start, medium = ENDLESS[name]
        return {"name": name, "prefab": {"template": f"defender/{name}", "overrides": {"": {
            "name": name,
            "LevelItemDefender": {"size": WAVE_SIZE, "endlessAvailable": True, "endlessStartEnd": [start, -1],
                          "endlessMediumHard": [medium, medium + 15], "endlessForceSwitch": 0,
                          "endlessForceStar": False, "endlessCanReverse": False}}}}}
    # The boss and the power-up stretches come only by level files and the endless countdowns.
    obstacles = ([wave_entry(n) for n in list(WAVES) + list(AMBUSHES) + list(WALLS)] + [special("boss")] +
                 [special(f"powerup-item-{name}") for name, _ in POWERUPS.values()])
    write_catalogue("defender", "Defender", obstacles, [special("star")], high_score=special("high-score", "classic"),
                    switch3=True, gaps=CLASSIC_GAPS)


TIER_POOLS = {
    "easy": ["wave-1", "wave-1", "wave-2", "wave-3", "shooter-1"],
    "medium": ["wave-2", "wave-3", "shooter-1", "shooter-2", "aimer-1", "ambush-2"],
    "hard": ["wave-3", "shooter-2", "aimer-1", "aimer-3", "aimer-3", "ambush-2", "ambush-3"],
}


def powerup_override(kinds, weights):
    params = {"overpups": "1", "numpups": str(len(kinds)), "numwgts": str(len(weights))}
    for i, kind in enumerate(kinds):
        params[f"pup{i}"] = str(kind)
    for i, weight in enumerate(weights):
        params[f"wgt{i}"] = str(weight)
    return params


def level(tier, index, count):
    rng = random.Random(f"defender-{tier}-{index}")
    progress = index / max(1, count - 1)
    waves = {"easy": 3, "medium": 5, "hard": 7}[tier] + int(progress * 3) + rng.randint(0, 1)
    entries = [{"name": "start"}]
    # A hard level gives its own weights with the kinds.
    if tier == "hard":
        entries[0]["customParams"] = powerup_override(DROPPED_POWERUPS, HARD_POWERUP_WEIGHTS)
    for i in range(waves):
        if i > 0 and rng.random() < 0.3:
            entries.append({"name": "switch-4"})
        if rng.random() < 0.5:
            entries.append({"name": "star"})
        entries.append({"name": rng.choice(TIER_POOLS[tier])})
    # Every level holds a wall opening on each side (more further on), after its first wave, so no one
    # place of the ball, and no steady firing from the middle, gets it through.
    place = random.Random(f"defender-walls-{tier}-{index}")
    pairs = 1 + (tier != "easy" or progress > 0.5) + (tier == "hard" and progress > 0.5)
    walls = ["wall-left", "wall-right"] * pairs
    place.shuffle(walls)
    first = next(i for i, e in enumerate(entries) if e["name"] in TIER_POOLS[tier])
    for wall in walls:
        entries.insert(place.randint(first + 1, len(entries)), {"name": wall})
    # From the medium tier on, a boss holds the cruise before the finish.
    if tier != "easy" and (index % 2 == 1 or tier == "hard"):
        entries.append({"name": "boss"})
    entries.append({"name": "end"})
    return entries


def levels():
    return write_levels("defender", TIERS, level)


def side_shot(x, angle):
    """A multishot extra: leaves the ball beside the main shot, turned outward."""
    import math
    a = math.radians(angle)
    return {"bulletPrefab": {"template": "defender/ball-bullet"}, "bulletType": 1, "bulletSpeed": 12,
            "bulletFireRateRange": [0.22, 0.22], "bulletStartOffset": [x, 0.3, 0],
            "bulletStartDirection": [round(-math.sin(a), 4), round(math.cos(a), 4), 0]}


def endless_row(template):
    return {"obstacleStarModulus": 0, "obstacleItemModulus": 0, "prefabs": [{"template": template}],
            "repeats": 1000}


def starfield():
    """Rows of faint stars behind the play: the field follows the camera and its rows drift down through
    the view, slower while a boss holds the cruise."""
    rng = random.Random("defender-starfield")
    rows = []
    for i in range(12):
        stars = []
        for _ in range(3):
            size = rng.choice([0.6, 0.8, 1.0, 1.4])
            stars.append({"name": "star", "transform": {
                "position": [round(rng.uniform(-3.8, 3.8), 2), round(rng.uniform(-0.7, 0.7), 2), 0],
                "scale": [size, size, 1]}, "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/launch-backdrop-dot.shape.json"},
                 "color": "#DDE6FF" + rng.choice(["66", "99", "CC"]), "sortingOrder": -60}]})
        rows.append({"name": f"row {i}", "children": stars})
    drift = {"name": "drift", "id": "starfield-drift", "components": [{
        "type": "ObstaclePathMover", "pathType": 9, "moveScale": [0, -9], "moveScaleMax": [0, -9],
        "radiusCycleEasy": [0, 0], "radiusCycleMed": [0, 0], "radiusCycleHard": [0, 0], "animReflected": False,
        "startingOffset": 0, "waitToTrigger": True, "cycleTimeEasy": [7, 7], "cycleTimeMed": [7, 7],
        "cycleTimeHard": [7, 7]}], "children": rows}
    return {"name": "starfield", "id": "starfield", "components": [
        {"type": "ObstacleTargetFollow", "moveType": 3, "resetToTargetPos": True, "enabledOnAwake": False}],
        "children": [drift]}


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
                "audioModel": {"ref": "sounds"},
                "modeTutorialPrefab": {"template": "defender/tutorial"},
                "overrideFiringTimerOnTap": True,
                "multiShotSettings": [
                    {"multiShotPowerupsNeededToActivate": 1, "bulletSettings": [
                        side_shot(-0.3, 12), side_shot(0.3, -12)]},
                    {"multiShotPowerupsNeededToActivate": 2, "bulletSettings": [
                        side_shot(-0.5, 24), side_shot(0.5, -24)]},
                ],
                "shieldPrefab": {"template": "defender/shield"},
                "shieldPowerupPrefab": {"template": "defender/powerup-shield"},
                "multishotPowerupPrefab": {"template": "defender/powerup-multishot"},
                "fireSpeedPowerupPrefab": {"template": "defender/powerup-fire-speed"},
                "laserPowerupPrefab": {"template": "defender/powerup-laser"},
                "laserSettings": {"bulletPrefab": {"template": "defender/laser-beam"}, "bulletType": 2,
                                  "bulletSpeed": 0, "bulletFireRateRange": [1, 1], "shouldParentUnderSpawner": True,
                                  "bulletStartOffset": [0, LASER_LENGTH / 2 + 0.3, 0]},
                "rocketPowerupPrefab": {"template": "defender/powerup-rocket"},
                "rocketPrefab": {"template": "defender/rocket"},
                "rocketStartOffset": [0, 0.6, 0],
                "multiRocketPowerupPrefab": {"template": "defender/powerup-multi-rocket"},
                "multiRocketSettings": {"multiShotPowerupsNeededToActivate": 1, "bulletSettings": [
                    rocket_shot(-0.5, 0.5), rocket_shot(0.0, 0.7), rocket_shot(0.5, 0.5)]},
                "fireSpeedIncreaseSteps": [1.5, 2.0],
                "randomPowerups": DROPPED_POWERUPS,
                "randomWeights": POWERUP_WEIGHTS,
                "powerupChance": [4, 18],
                # The drop chance eases in over the run's progress (key time, value, in and out tangents).
                "powerupChanceRamp": [[0, 0, 0, 0], [1, 1, 2, 0]],
                "switcherEndlessSchedule": [endless_row("classic/switch-4")],
                "switcherItemModulusRange": [4, 7],
                "bossesEndlessSchedule": [endless_row("defender/boss")],
                "bossItemModulusRange": [14, 20],
                "powerupsEndlessSchedule": [endless_row(f"defender/powerup-item-{name}")
                                            for name, _ in POWERUPS.values()],
                "powerupItemModulusRange": [6, 10],
                "starfieldFollow": {"ref": "starfield"},
                "starfieldPathMover": {"ref": "starfield-drift"},
            },
            {
                "type": "ModeLevelCatalog",
                "supportedModes": [DEFENDER_MODE],
                "easyLevels": catalog["easy"],
                "medLevels": catalog["medium"],
                "hardLevels": catalog["hard"],
            },
        ],
        "children": [{"template": "sounds/mode-defender", "id": "sounds"}, starfield()],
    })


if __name__ == "__main__":
    specials()
    catalogue()
    mode_template(levels())
