#!/usr/bin/env python3
"""Writes the Valentines mode's content: the ball that flies the way its spawn point faces, the spawn
points, the target bricks, the moving bars and the timed spawner that releases them, the aiming mark,
the ship of the secret level with its climb, secret stars and goal, the catalogue, the mode template,
and one level file for every level of its tiers (16/16/18 and one secret level).

A spawn point serves the bricks of its group. The mode hands out ball colours from one cycle (Blue,
Gold, Pink, Purple) shared by every point, visiting the points in turn; this script plays that cycle
through for each level and lines each point's bricks up along its aim nearest first in the order the
cycle will ask for them, so every shot has its target in front. The hearts of the first point, and of
more points further on, drift from side to side across their line, faster in each tier: a shot has to
be timed to meet its heart, and one that misses is lost off the side or at the ceiling above the
view. No two levels of a tier lay out the same templates in the same order. Deterministic like the
classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_valentines.py
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import (BLUE, GOLD, GREY, KILL, OBSTACLE_LAYER, PINK, PURPLE, write,  # noqa: E402
                          write_levels)
from recipe_kit import (grid_controller, grid_mode_template, level_catalog, renderer, special, sprite_asset,  # noqa: E402
                        start_hint, write_grid_catalogue)

VALENTINES_MODE = 57
CYCLE = [BLUE, GOLD, PINK, PURPLE]
BRICK_W, BRICK_H = 0.9, 0.42
SPAWN_Y = -1.6
TOP_Y = 9.4
CEILING_Y = 10.6
TIERS = [("easy", 16), ("medium", 16), ("hard", 18)]
HEART = "#FF7AA8"


def shapes():
    sprite_asset("valentines-brick", {"kind": "rounded-rectangle", "width": BRICK_W, "height": BRICK_H,
                                      "cornerRadius": 0.12})
    sprite_asset("valentines-pad", {"kind": "ring", "radius": 0.34, "innerRadius": 0.26})
    sprite_asset("valentines-aim-dot", {"kind": "circle", "radius": 0.06})
    sprite_asset("valentines-bar", {"kind": "rounded-rectangle", "width": 1.6, "height": 0.22, "cornerRadius": 0.11})
    sprite_asset("valentines-nozzle", {"kind": "rounded-rectangle", "width": 0.5, "height": 0.5, "cornerRadius": 0.1,
                                       "color": "#5A2A48"})
    sprite_asset("valentines-ship", {"kind": "polygon", "vertices": [
        [0, 0.42], [0.2, 0.1], [0.5, -0.2], [0.2, -0.12], [0, -0.3], [-0.2, -0.12], [-0.5, -0.2], [-0.2, 0.1]]})
    sprite_asset("valentines-glow", {"kind": "circle", "radius": 2.6, "color": "#FFFFFF10"})


def ball_template():
    return {
        "name": "ball",
        "id": "ball",
        "layer": 8,
        "components": [
            {"type": "Rigidbody2D", "bodyType": 0, "gravityScale": 0, "angularDrag": 0, "collisionDetection": 1,
             "freezeRotation": True, "material": {"friction": 0, "bounciness": 0}},
            {"type": "CircleCollider2D", "radius": 0.18},
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/ball.shape.json"}, "sortingOrder": 10},
            {"type": "TrailRenderer", "time": 0.3, "startWidth": 0.3, "endWidth": 0, "startColor": "#FFFFFF80",
             "endColor": "#FFFFFF00", "minVertexDistance": 0.05},
            # A shot flies straight along the ball's facing at one speed.
            {"type": "ColorBall", "mRB": {"ref": "ball"}, "mCol": {"ref": "ball"}, "sprite": {"ref": "ball"},
             "modeTrail": {"ref": "ball"}, "colorType": 6, "thrustLocalUp": True, "thrustWalkSpeed": 0,
             "thrustUpPerFrame": 400, "thrustSpeedMax": 9, "thrustSpeedMin": 9, "blockSpin": True},
        ],
    }


def start_template():
    return {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStart", "size": 0, "ballOffset": [0, SPAWN_Y, 0], "levelChannels": 1,
                        "titleOffset": [0, 3.6, 0], "endlessForceSwitch": BLUE}],
        "children": [{"name": "glow", "transform": {"position": [0, 4, 0]},
                      "components": [renderer("valentines-glow", -2, "#FFFFFF")]}],
    }


def spawn_template(name="spawn-point", ship_target=False):
    children = [
        {"name": "pad", "components": [renderer("valentines-pad", 4, "#FFFFFF90")]},
    ]
    comp = {"type": "ValentinesSpawnPoint", "size": 0}
    if ship_target:
        # Its target is the ship on its line, not a brick.
        children.append({"name": "ship-mark", "id": "mark"})
        comp["nonBrickTargets"] = [{"ref": "mark"}]
    return {"name": name, "layer": OBSTACLE_LAYER, "components": [comp], "children": children}


def brick_template():
    return {
        "name": "heart-brick",
        "layer": OBSTACLE_LAYER,
        "components": [
            {"type": "BoxCollider2D", "id": "col", "size": [BRICK_W, BRICK_H], "isTrigger": True},
            {"type": "LevelItemCollider", "parent": {"ref": "item"}, "overrideBallTriggers": True},
            {"type": "LevelItemValentinesBrick", "id": "item", "size": 0, "hitsMax": 4, "colorType": BLUE,
             "sprite": {"ref": "art"}, "colorObstacle": {"ref": "paint"}, "mCol": {"ref": "col"},
             "breakSprites": [{"asset": "sprites/valentines-brick.shape.json"}]},
        ],
        "children": [
            {"name": "art", "id": "art", "components": [renderer("valentines-brick", 2)]},
            # Holds the colour the spawn points read; it has no collider of its own.
            {"name": "paint", "components": [{"type": "ColorObstacle", "id": "paint", "colorType": BLUE,
                                              "manageSpriteColor": False}]},
        ],
    }


# Hearts that drift across their line: (name, half of the drift). Each starts on its line, drifting
# off it, so that a shot fired at once flies to where its heart has gone; a shot flies about a second
# and has to leave before its heart comes round onto the line.
DRIFTS = [("heart-drift", 1.1), ("heart-sweep", 1.8)]
DRIFT_PHASE = 0.5
TIER_PACE = {"easy": 0, "medium": 1, "hard": 2}
DRIFT_CYCLES = {"cycleTimeEasy": [2.6, 2.6], "cycleTimeMed": [2.1, 2.1], "cycleTimeHard": [1.7, 1.7]}


def drift_template(name, half):
    """A heart on a track that carries it from side to side across its point's line, and back."""
    heart = brick_template()
    heart["name"] = name
    root = heart["components"]
    track = {"name": "track",
             "components": [dict({"type": "ObstacleAnimMove", "animMin": [-half, 0, 0], "animMax": [half, 0, 0],
                                  "animReflected": True, "startingOffset": DRIFT_PHASE}, **DRIFT_CYCLES)],
             "children": [{"name": "body", "layer": OBSTACLE_LAYER, "components": root[:2]}] + heart["children"]}
    heart["components"] = root[2:]
    heart["children"] = [track]
    return heart


def bar_template():
    """A bar that crosses the screen: released by the spawner, it kills a ball of another colour. It
    stands still while the ball waits after a continue."""
    return {
        "name": "bar",
        "layer": OBSTACLE_LAYER,
        "active": False,
        "components": [{"type": "LevelItemValentines", "size": 0}],
        "children": [{
            "name": "body",
            "layer": OBSTACLE_LAYER,
            "components": [
                {"type": "Rigidbody2D", "id": "rb", "bodyType": 1, "gravityScale": 0},
                {"type": "BoxCollider2D", "size": [1.6, 0.22], "isTrigger": True},
                {"type": "SpriteRenderer", "id": "art", "sprite": {"asset": "sprites/valentines-bar.shape.json"},
                 "color": "#FFFFFF", "sortingOrder": 5},
                {"type": "ColorObstacle", "colorType": BLUE, "sprite": {"ref": "art"}},
                {"type": "ObstacleMover", "moveDir": [1, 0, 0], "moveSpeed": 2, "mRB": {"ref": "rb"}},
            ],
        }],
    }


def ceiling_template():
    """Just above the view, across it: a shot that misses its heart is lost here, as one off either
    side is at the view's edge."""
    return {
        "name": "ceiling",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItem", "size": 0}],
        "children": [{"name": "edge", "layer": OBSTACLE_LAYER, "components": [
            {"type": "BoxCollider2D", "size": [9.0, 0.6], "isTrigger": True},
            {"type": "ColorObstacle", "colorType": KILL, "manageSpriteColor": False}]}],
    }


def spawner_template(name, speed, interval, colour):
    bar = bar_template()
    bar["children"][0]["components"][4]["moveSpeed"] = speed
    write(f"templates/valentines/{name}-bar.json", bar)
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "ObstacleSpawner", "size": 0, "prefab": {"template": f"valentines/{name}-bar"},
                        "spawnSpeed": interval, "spawnColor": colour, "despawnDistance": 10}],
        "children": [{"name": "nozzle", "components": [renderer("valentines-nozzle", 6, "#FFFFFF")]}],
    }


def ship_template():
    return {
        "name": "ship",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItem", "size": 0}],
        "children": [{
            "name": "ship-zone",
            "layer": OBSTACLE_LAYER,
            "components": [
                {"type": "CircleCollider2D", "radius": 0.45, "isTrigger": True},
                {"type": "TriggerModeEvent", "eventName": "invader-ship-enter"},
                renderer("valentines-ship", 7, "#E0F0FF"),
            ],
        }],
    }


def star_template(name, count):
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "components": [
            {"type": "CircleCollider2D", "radius": 0.4, "isTrigger": True},
            {"type": "Collectible", "collectType": 1, "collectCount": count, "size": 0, "item": {"ref": "item"}},
        ],
        "children": [{"name": "item", "id": "item", "transform": {"scale": [0.6, 0.6, 1]},
                      "components": [renderer("star", 3, "#FFE082" if count == 2 else "#FFFFFF")]}],
    }


def drop_star_template():
    star = star_template("drop-star", 1)
    star["active"] = False
    star["components"][1]["autoSpawn"] = False
    star["components"].append({"type": "ObstacleTargetFollow", "moveType": 1, "smoothTime": 0.6, "maxSpeed": 9})
    return star


def replaced_star_template():
    return {"name": "star-taken", "active": False,
            "components": [renderer("star", 3, "#FFFFFF40")]}


def aim_template():
    dots = [{"name": f"dot-{i}", "transform": {"position": [0, 0.55 + 0.35 * i, 0]},
             "components": [renderer("valentines-aim-dot", 9, "#FFFFFF" + ["E0", "A0", "70", "40"][i])]}
            for i in range(4)]
    return {"name": "aim", "children": dots}


def tutorial_template():
    return {"template": "brick/tutorial"} if os.path.exists("assets/templates/brick/tutorial.json") else None


SPECIALS = ["start", "spawn-point", "spawn-point-ship", "heart-brick", "heart-drift", "heart-sweep", "ceiling", "ship",
            "secret-star", "spawner-slow", "spawner-fast", "spawner-gold", "spawner-pink"]


def templates():
    write("templates/valentines/ball.json", ball_template())
    write("templates/valentines/start.json", start_template())
    write("templates/valentines/spawn-point.json", spawn_template())
    write("templates/valentines/spawn-point-ship.json", spawn_template("spawn-point-ship", True))
    write("templates/valentines/heart-brick.json", brick_template())
    for name, half in DRIFTS:
        write(f"templates/valentines/{name}.json", drift_template(name, half))
    write("templates/valentines/ship.json", ship_template())
    write("templates/valentines/ceiling.json", ceiling_template())
    write("templates/valentines/secret-star.json", star_template("secret-star", 2))
    write("templates/valentines/star.json", star_template("star", 1))
    write("templates/valentines/drop-star.json", drop_star_template())
    write("templates/valentines/star-taken.json", replaced_star_template())
    write("templates/valentines/aim.json", aim_template())
    write("templates/valentines/spawner-slow.json", spawner_template("spawner-slow", 1.6, 2.4, 6))
    write("templates/valentines/spawner-fast.json", spawner_template("spawner-fast", 2.6, 1.6, 6))
    write("templates/valentines/spawner-gold.json", spawner_template("spawner-gold", 2.0, 2.0, GOLD))
    write("templates/valentines/spawner-pink.json", spawner_template("spawner-pink", 2.0, 2.0, PINK))


def catalogue():
    star = special("valentines", "star")
    write_grid_catalogue("valentines", "Valentines", [n for n in SPECIALS if n != "start"], star,
                         [star, special("valentines", "secret-star")], end=special("lava", "end"))


# ---- levels ----

def hand_out(groups):
    """Plays the shared colour cycle through: for each point the colours in the order it asks for them."""
    remaining = [list(g) for g in groups]
    order = [[] for _ in groups]
    pointer, current = -1, 0
    while any(remaining):
        while not remaining[current % len(groups)]:
            current += 1
        i = current % len(groups)
        for _ in range(4):
            pointer = (pointer + 1) % 4
            if CYCLE[pointer] in remaining[i]:
                break
        colour = CYCLE[pointer]
        remaining[i].remove(colour)
        order[i].append(colour)
        current += 1
    return order


def along(x, angle, dist):
    rad = math.radians(angle)
    return x - math.sin(rad) * dist, SPAWN_Y + math.cos(rad) * dist


def reach(x, angle, far, spots):
    """No spot (a heart of another point, anywhere on its drift) lies within reach of a point's line up
    to its far end."""
    rad = math.radians(angle)
    dx, dy = -math.sin(rad), math.cos(rad)
    for bx, by in spots:
        t = (bx - x) * dx + (by - SPAWN_Y) * dy
        if t < 0 or t > far + 0.6:
            continue
        if abs((bx - x) * dy - (by - SPAWN_Y) * dx) < BRICK_W * 0.5 + 0.35:
            return False
    return True


def drift_spots(bx, by, angle, half):
    """Where a heart passes on its drift across its line, at steps of a fifth of a brick."""
    rad = math.radians(angle)
    steps = max(1, int(half / (BRICK_W * 0.2)))
    return [(bx + math.cos(rad) * half * k / steps, by + math.sin(rad) * half * k / steps)
            for k in range(-steps, steps + 1)]


def drift_count(tier, index, count, npoints, rng):
    """How many of a level's points have drifting hearts: one from the start of the easy tier, most of
    them in medium, all of them in hard (as many as there is room for beside the other lines)."""
    progress = index / max(1, count - 1)
    if tier == "easy":
        return min(npoints, 1 + (progress > 0.5 and rng.random() < 0.5))
    if tier == "medium":
        return max(1, npoints - 1) if progress < 0.5 else npoints
    return npoints


def sweep_chance(tier, index, count):
    """How often a drifting line sweeps wide rather than drifts: rarely in easy, mostly in hard."""
    progress = index / max(1, count - 1)
    return {"easy": 0.0 if progress < 0.5 else 0.25, "medium": 0.3 + 0.3 * progress,
            "hard": 0.6 + 0.4 * progress}[tier]


# The entry sequences (template names in order) laid out so far, per tier.
SEQUENCES = {}


def target_level(tier, index, count, attempt=0):
    """A level whose templates in order differ from those of every earlier level of its tier, so that
    no two levels of a tier ask for the same shots with the hearts moved a little."""
    seen = SEQUENCES.setdefault(tier, set())
    for salt in range(attempt, attempt + 40):
        entries = laid_out_level(tier, index, count, salt)
        sequence = tuple(e["name"] for e in entries)
        if sequence not in seen:
            seen.add(sequence)
            return entries
    raise SystemExit(f"{tier} level {index} repeats the templates of an earlier level of its tier")


def laid_out_level(tier, index, count, attempt):
    rng = random.Random(f"valentines-{tier}-{index}" + (f"-{attempt}" if attempt else ""))
    progress = index / max(1, count - 1)
    # Drifting hearts need room beside their lines: the hard tier asks more through longer lines of
    # hearts, wider and faster drifts and more bars rather than through more points.
    npoints = {"easy": 2, "medium": 3, "hard": 3}[tier] + (1 if progress > 0.5 and rng.random() < 0.6 else 0)
    nbricks = {"easy": (1, 2), "medium": (1, 3), "hard": (2, 4)}[tier]
    palette = CYCLE[:2 + (tier != "easy") + (tier == "hard")] if index > 0 or tier != "easy" else [BLUE]
    drifting = drift_count(tier, index, count, npoints, rng)
    sweeps = sweep_chance(tier, index, count)
    halves = dict(DRIFTS)
    for attempt_layout in range(900):
        # Crowded lines leave no room to drift: give up a drifting line now and then, keeping one.
        if attempt_layout and attempt_layout % 150 == 0:
            if drifting > 1:
                drifting -= 1
            elif npoints > 2:
                npoints -= 1
        step = 6.0 / npoints
        xs = [-3.0 + step * (k + 0.5) + rng.uniform(-0.2, 0.2) * step for k in range(npoints)]
        points = []
        for x in xs:
            lean = -x * rng.uniform(2.0, 5.0) + rng.uniform(-6, 6)
            points.append((x, max(-24.0, min(24.0, lean))))
        # The first point shoots first: its hearts drift, so that the opening shot is a timed one.
        movers = {0} | set(rng.sample(range(1, npoints), k=drifting - 1))
        kinds = [("heart-sweep" if rng.random() < sweeps else "heart-drift") if i in movers else "heart-brick"
                 for i in range(npoints)]
        groups = [[rng.choice(palette) for _ in range(rng.randint(*nbricks))] for _ in points]
        order = hand_out(groups)
        bricks = []
        lines = []
        ok = True
        for i, ((x, angle), colours) in enumerate(zip(points, order)):
            first = rng.uniform(6.6, 7.6)
            dists = [first + k * (BRICK_H + 0.12) for k in range(len(colours))]
            half = halves.get(kinds[i], 0.0)
            for d in dists:
                bx, by = along(x, angle, d)
                spots = drift_spots(bx, by, angle, half) if half else [(bx, by)]
                if any(abs(sx) > 3.4 for sx, _ in spots) or by > TOP_Y:
                    ok = False
                bricks.append((i, (bx, by), spots))
            lines.append((x, angle, dists[-1]))
        if ok and all(reach(x, angle, far, [p for j, _, spots in bricks if j != i for p in spots])
                      for i, (x, angle, far) in enumerate(lines)):
            break
    else:
        raise SystemExit(f"no clear layout for {tier} {index}")
    entries = [{"name": "start", "pos": {"x": 0, "y": 0, "z": 0}, "customDiff": round(progress * 100, 1)}]
    for i, ((x, angle), colours) in enumerate(zip(points, order)):
        entries.append({"name": "spawn-point", "pos": {"x": round(x, 3), "y": SPAWN_Y, "z": 0},
                        "rot": {"x": 0, "y": 0, "z": round(angle, 2)}, "customParams": {"group": f"g{i}"}})
    k = 0
    for i, ((x, angle), colours) in enumerate(zip(points, order)):
        for c in colours:
            bx, by = bricks[k][1]
            k += 1
            entry = {"name": kinds[i], "pos": {"x": round(bx, 3), "y": round(by, 3), "z": 0},
                     "rot": {"x": 0, "y": 0, "z": round(angle, 2)}, "forceColor": c,
                     "customParams": {"group": f"g{i}"}}
            if kinds[i] != "heart-brick":
                # The drift keeps the pace of the level's tier.
                entry["difficulty"] = TIER_PACE[tier]
            entries.append(entry)
    entries.append({"name": "ceiling", "pos": {"x": 0, "y": CEILING_Y, "z": 0}})
    # The bars cross between the pads and the hearts; more and faster further on.
    bars = {"easy": 0 if index < 4 else 1, "medium": 1 + (progress > 0.4), "hard": 2 + (progress > 0.5)}[tier]
    kinds = {"easy": ["spawner-slow"], "medium": ["spawner-slow", "spawner-gold", "spawner-pink"],
             "hard": ["spawner-fast", "spawner-slow", "spawner-gold", "spawner-pink"]}[tier]
    heights = rng.sample([0.4, 1.6, 2.8, 4.0], k=bars)
    for j, y in enumerate(sorted(heights)):
        left = (j + index) % 2 == 0
        entries.append({"name": rng.choice(kinds), "pos": {"x": -4.6 if left else 4.6, "y": y, "z": 0},
                        "rot": {"x": 0, "y": 0, "z": 0 if left else 180}})
    return entries


def secret_level():
    """Two timed shots at drifting hearts, then a point whose line meets the ship: aboard, every heart
    breaks and the ship climbs past the secret stars to the goal. The two lines lean outwards, so a
    shot that misses its heart leaves by the side long before the goal."""
    entries = [{"name": "start", "pos": {"x": 0, "y": 0, "z": 0}, "customDiff": 50}]
    points = [(-1.2, 8, BLUE), (1.2, -8, GOLD)]
    for i, (x, angle, _) in enumerate(points):
        entries.append({"name": "spawn-point", "pos": {"x": x, "y": SPAWN_Y, "z": 0},
                        "rot": {"x": 0, "y": 0, "z": angle}, "customParams": {"group": f"g{i}"}})
    entries.append({"name": "spawn-point-ship", "pos": {"x": 0, "y": SPAWN_Y, "z": 0},
                    "rot": {"x": 0, "y": 0, "z": 0}, "customParams": {"group": "ship"}})
    for i, (x, angle, colour) in enumerate(points):
        bx, by = along(x, angle, 7.0)
        entries.append({"name": "heart-drift", "pos": {"x": round(bx, 3), "y": round(by, 3), "z": 0},
                        "rot": {"x": 0, "y": 0, "z": angle}, "forceColor": colour,
                        "difficulty": TIER_PACE["medium"], "customParams": {"group": f"g{i}"}})
    entries.append({"name": "ship", "pos": {"x": 0, "y": 4.5, "z": 0}})
    for k in range(5):
        entries.append({"name": "secret-star", "pos": {"x": 0, "y": 12 + 5 * k, "z": 0}})
    entries.append({"name": "end", "pos": {"x": 0, "y": 40, "z": 0}})
    return entries


def mode_template(catalog, secret):
    own = {
        "audioModel": {"ref": "sounds"},
        "aimFXPrefab": {"template": "valentines/aim"},
        "brickBreakPrefab": {"template": "fx/burst-sparks"},
        "replaceSecretLevelStars": {"template": "valentines/star-taken"},
        "starSchedule": [{"levelThreshold": 0, "dropChancePct": 10, "prefab": {"template": "valentines/drop-star"}}],
        "startHintPrefab": start_hint("TAP TO FLY", "Break the bricks of your own colour\nAny other colour costs the ball",
                                      20),
    }
    controller = grid_controller("GameModeControllerValentines", VALENTINES_MODE, 0, {"template": "valentines/ball"},
                                 "#2A0F24", "valentines", own, before_catalog={"levelContinueScoreTarget": 60})
    levels = dict(level_catalog(VALENTINES_MODE, catalog), secretLevels=secret["secret"])
    write("templates/modes/valentines-mode.json",
          grid_mode_template("Valentines", controller, levels, "sounds/mode-valentines"))

if __name__ == "__main__":
    shapes()
    templates()
    catalogue()
    levels = write_levels("valentines", TIERS, target_level, redraws=5)
    secret = write_levels("valentines", [("secret", 1)], lambda t, i, n: secret_level())
    mode_template(levels, secret)
