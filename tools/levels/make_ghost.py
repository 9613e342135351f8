#!/usr/bin/env python3
"""Writes the ghost mode's content: its start piece (the line mode's pieces of track carry the rest),
the two ghosts and the ghost stars, the graves and lanterns standing beside the track, its catalogue,
its tutorials, its mode template and one level file for every level of its three tiers.

Deterministic: every level is drawn from a generator seeded by its tier and index. Run from the
repository root after make_line.py:

    python3 tools/levels/make_ghost.py
"""
import math
import random

from make_classic import OBSTACLE_LAYER, RANDOM, worded_tutorial, write, write_levels
from recipe_kit import music, sprite, track_controller, write_mode, write_sound_set
from make_line import (BALL_START, CURVES, END_LENGTH, KILL, OBSTACLES, START_DOT_SPACING, SWITCHES, TRACK_TUTORIAL,
                       TURN, path, piece_path, straight)

TIERS = [("easy", 20), ("medium", 20), ("hard", 20)]
GHOST_MODE, GHOST_ENDLESS = 71, 72
ONE_TIME_COLLECT, STAR = 28, 1
BACKGROUND = "#221B33"

# The runner dashes while the ball is near and dawdles when it is far, and turns back to tease.
RUNNER = {"useDynamicMovementSpeed": True, "delay": 1.0, "speed": 1.5, "startOffset": -3.0, "continueDelay": 1.0,
          "continueOffset": -3.0, "smoothSpeedRange": [1.0, 3.2], "boundingRangeStartMax": [3.0, 1.0]}
CHASER = {"useDynamicMovementSpeed": False, "delay": 1.0, "speed": 1.0, "startOffset": 3.0, "continueDelay": 1.5,
          "continueOffset": 3.0, "smoothSpeedRange": [1.0, 1.0], "boundingRangeStartMax": [0.0, 0.0]}


def eyes(radius):
    out = []
    for side in (-1, 1):
        out.append({"name": "eye", "transform": {"position": [side * radius * 0.38, radius * 0.2, 0]},
                    "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/ghost-eye.shape.json"},
                                    "color": "#1A1426", "sortingOrder": 8}]})
    return out


def sprites():
    write("sprites/ghost-runner.shape.json", {"kind": "circle", "radius": 0.24})
    write("sprites/ghost-chaser.shape.json", {"kind": "circle", "radius": 0.5})
    write("sprites/ghost-eye.shape.json", {"kind": "circle", "radius": 0.05})
    write("sprites/ghost-grave.shape.json", {"kind": "rounded-rectangle", "width": 0.72, "height": 0.95,
                                             "cornerRadius": 0.36})
    write("sprites/ghost-mound.shape.json", {"kind": "rounded-rectangle", "width": 1.2, "height": 0.2,
                                             "cornerRadius": 0.1})
    write("sprites/ghost-wisp.shape.json", {"kind": "circle", "radius": 0.13})
    write("sprites/ghost-post.shape.json", {"kind": "rectangle", "width": 0.07, "height": 1.4})
    write("sprites/ghost-lamp.shape.json", {"kind": "rounded-rectangle", "width": 0.24, "height": 0.32,
                                            "cornerRadius": 0.06})
    write("sprites/ghost-glow.shape.json", {"kind": "circle", "radius": 0.5})


def runner():
    return {"name": "runner", "id": "runner", "layer": OBSTACLE_LAYER, "active": False,
            "components": [
                {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": True},
                {"type": "Collectible", "collectType": ONE_TIME_COLLECT, "size": 0, "item": {"ref": "runnerBody"},
                 "autoSpawn": False},
            ],
            "children": [{"name": "body", "id": "runnerBody",
                          "components": [{"type": "SpriteRenderer",
                                          "sprite": {"asset": "sprites/ghost-runner.shape.json"},
                                          "color": "#EDE6FF00", "sortingOrder": 7}],
                          "children": eyes(0.24)}]}


def chaser():
    return {"name": "chaser", "id": "chaser", "layer": OBSTACLE_LAYER, "active": False,
            "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/ghost-chaser.shape.json"},
                 "color": "#C9C2DC00", "sortingOrder": 6},
                {"type": "CircleCollider2D", "radius": 0.42, "isTrigger": True},
                # Its touch kills whatever the ball's colour.
                {"type": "ColorObstacle", "colorType": KILL, "manageSpriteColor": False},
            ],
            "children": eyes(0.5)}


def star(name, color, count):
    # No collider: the star is won by catching its runner, never by touching the star itself.
    return {"name": name, "id": name, "layer": OBSTACLE_LAYER, "active": False,
            "components": [
                {"type": "Collectible", "collectType": STAR, "size": 0, "collectCount": count,
                 "item": {"ref": name + "Item"}, "autoSpawn": False},
                {"type": "ObstacleTargetFollow", "moveType": 1, "smoothTime": 0.12, "resetToTargetPos": True,
                 "trackingOffset": [0, 0.75, 0]},
            ],
            # The pick-up part stays empty: the star goes on trailing the ball after it counted.
            "children": [{"name": "item", "id": name + "Item"},
                         {"name": "look", "transform": {"scale": [0.6, 0.6, 1]},
                          "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/star.shape.json"},
                                          "color": color, "sortingOrder": 9}]}]}


def start_piece():
    item = {"type": "LevelItemStartGhost", "linePrefab": {"template": "line/dot"},
            "distancePerDot": START_DOT_SPACING, "spline": {"ref": "path"}, "lineStartDistance": BALL_START,
            "titleOffset": [0, 0.7, 0], "levelChannels": 2, "endlessForceSwitch": RANDOM,
            "littleGhostRunner": RUNNER, "bigGhostChaser": CHASER}
    write("templates/ghost/start.json", {"name": "start", "layer": OBSTACLE_LAYER, "components": [item],
                                         "children": [path(straight(END_LENGTH))]})


# ---- the graveyard beside the track ----

# Scenery, not play: no collider, no colour, never picked for endless play. Each stands where the
# level file puts it (the line layout chains only the track) and bobs its wisp or glow while in view.
SCENERY = ["grave", "lantern"]
STONE, WISP, LAMP = "#3B3252", "#B9A8FF", "#FFC857"
# Where the game's layout lays the start piece, heading up; the rest of the track chains on from it.
TRACK_START = -3.0


def floating(name, at, rise, seconds, offset, halo, light, halo_scale):
    """A light with a halo bobbing up and down from its resting point (the move sets the part's
    whole local position)."""
    move = {"type": "ObstacleAnimMove", "animMin": [at[0], at[1], 0], "animMax": [at[0], at[1] + rise, 0],
            "animReflected": True, "startingOffset": offset, "cycleTimeEasy": [seconds, seconds],
            "cycleTimeMed": [seconds, seconds], "cycleTimeHard": [seconds, seconds]}
    return {"name": name, "transform": {"position": [at[0], at[1], 0]}, "components": [move],
            "children": [sprite("sprites/ghost-glow.shape.json", halo, -6, halo_scale), light]}


def scenery():
    wisp = floating("wisp", (0.2, 1.05), 0.3, 2.6, 0, WISP + "1C",
                    sprite("sprites/ghost-wisp.shape.json", WISP + "88", -5), 0.7)
    write("templates/ghost/grave.json", {
        "name": "grave", "layer": OBSTACLE_LAYER, "components": [{"type": "LevelItemGhost", "size": 2.0}],
        "children": [sprite("sprites/ghost-mound.shape.json", STONE, -8, position=(0, -0.45, 0), name="mound"),
                     sprite("sprites/ghost-grave.shape.json", STONE, -7, name="stone"),
                     sprite("sprites/ghost-post.shape.json", "#2A2340", -6, (4.0, 0.12), (0, 0.12, 0), "mark"),
                     sprite("sprites/ghost-post.shape.json", "#2A2340", -6, (1.0, 0.28), (0, 0.12, 0), "mark"),
                     wisp]})
    glow = floating("glow", (0.3, 0.42), 0.06, 1.8, 0.5, LAMP + "26",
                    sprite("sprites/ghost-lamp.shape.json", LAMP + "CC", -5), 1.1)
    write("templates/ghost/lantern.json", {
        "name": "lantern", "layer": OBSTACLE_LAYER, "components": [{"type": "LevelItemGhost", "size": 2.0}],
        "children": [sprite("sprites/ghost-post.shape.json", STONE, -7, position=(0, -0.2, 0), name="post"),
                     sprite("sprites/ghost-post.shape.json", STONE, -7, (1.0, 0.25), (0.17, 0.62, 0), "arm",
                            rotation=90),
                     glow]})


def bezier(points, t):
    u = 1 - t
    w = [u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t]
    return sum(w[i] * points[i][0] for i in range(4)), sum(w[i] * points[i][1] for i in range(4))


def place_scenery(entries, rng):
    """The entries with graves and lanterns beside their straight stretches, clear of every part of the
    track; the track's own order is kept."""
    out, samples, spots = [], [], []
    x, y, heading = 0.0, TRACK_START, 0.0
    for entry in entries:
        out.append(entry)
        if entry["name"] == "end":
            continue
        points = straight(END_LENGTH) if entry["name"] == "start" else piece_path(entry["name"][6:])
        a = math.radians(heading)
        c, s = math.cos(a), math.sin(a)
        world = [(x + c * px - s * py, y + s * px + c * py) for px, py in (bezier(points, i / 12) for i in range(13))]
        samples += world
        if entry["name"] in ("track-switch-4", "track-switch-3", "track-straight"):
            spots.append((len(out), world[6], heading))
        x, y = world[-1]
        end_dir = (points[3][0] - points[2][0], points[3][1] - points[2][1])
        heading += math.degrees(math.atan2(-end_dir[0], end_dir[1]))
    placed = 0
    for index, (mx, my), h in reversed(spots):
        # On a slanted stretch the view looks ahead along the slant: the side it turns from has room.
        side = rng.choice([-1, 1]) if h == 0 else (-1 if h > 0 else 1)
        a = math.radians(h)
        offset = rng.uniform(1.7, 2.1)
        px, py = mx + side * offset * math.cos(a), my + side * offset * math.sin(a)
        if min(math.hypot(px - qx, py - qy) for qx, qy in samples) < 1.5:
            continue
        out.insert(index, {"name": SCENERY[placed % 2], "pos": {"x": round(px, 3), "y": round(py, 3), "z": 0}})
        placed += 1
    return out


def catalogue():
    def special(name, template=None):
        return {"name": name, "prefab": {"template": template or f"line/{name}"}}
    tracks = [special(f"track-{n}") for n in list(CURVES) + list(SWITCHES) + list(OBSTACLES)]
    tracks += [special(n, f"ghost/{n}") for n in SCENERY]
    write("templates/catalogs/ghost.json", {
        "name": "Ghost Catalog",
        "components": [{
            "type": "ObstacleCatalog", "title": "Ghost",
            "entryStart": special("start", "ghost/start"), "entryEnd": special("end"),
            "entryCollectStar": special("star", "classic/star"), "entrySwitch4": special("track-switch-4"),
            "entrySwitch3": special("track-switch-3"), "collectibles": [special("star", "classic/star")],
            "obstacles": tracks,
        }],
    })


def tutorials():
    for name, title, body in [("tutorial", "CATCH THE GHOST", "Tap to run after it\nand win its star"),
                              ("chaser-tutorial", "RUN!", "Once caught, a big ghost\ncomes after you")]:
        write(f"templates/ghost/{name}.json", worded_tutorial(title, body, "Ghost " + name, **TRACK_TUTORIAL))


TIER_POOLS = {"easy": ["ring", "bar", "ring"], "medium": ["ring", "square", "bar", "bars"],
              "hard": ["ring", "square", "bars", "starburst", "cross"]}
TIER_CURVES = {"easy": ["straight", "left-45", "right-45"],
               "medium": ["left-45", "right-45", "left-90", "right-90"],
               "hard": ["left-45", "right-45", "left-90", "right-90"]}


def level(tier, index, count):
    rng = random.Random(f"ghost-{tier}-{index}")
    progress = index / max(1, count - 1)
    obstacles = {"easy": 2, "medium": 4, "hard": 6}[tier] + int(progress * 2) + rng.randint(0, 1)
    difficulty = {"easy": 0, "medium": 0 if progress < 0.5 else 1, "hard": 1 if progress < 0.4 else 2}[tier]
    # The big ghost grows quicker through the tiers, and the runner harder to catch.
    chaser = {"easy": 0.9, "medium": 1.1, "hard": 1.3}[tier] + round(0.2 * progress, 2)
    dash = {"easy": 3.0, "medium": 3.4, "hard": 3.8}[tier]
    params = {"chaserSpeed": f"{chaser:.2f}", "runnerSmoothSpeedRangeOverrideY": f"{dash:.2f}"}
    entries = [{"name": "start", "customParams": params}, {"name": "track-straight"},
               {"name": "track-" + rng.choice(list(CURVES)[1:3])}]
    heading = TURN[entries[-1]["name"][6:]]
    for i in range(obstacles):
        entries.append({"name": "track-switch-4" if tier == "easy" or rng.random() < 0.6 else "track-switch-3"})
        entries.append({"name": "track-" + rng.choice(TIER_POOLS[tier]), "difficulty": difficulty})
        options = [c for c in TIER_CURVES[tier] if abs(heading + TURN[c]) <= 90]
        bend = rng.choice(options)
        heading += TURN[bend]
        entries.append({"name": "track-" + bend})
    entries.append({"name": "end"})
    return place_scenery(entries, random.Random(f"ghost-scenery-{tier}-{index}"))


def levels():
    return write_levels("ghost", TIERS, level)


def mode_template(catalog):
    write_mode("ghost", "Ghost", track_controller("GameModeControllerGhost", [GHOST_MODE, GHOST_ENDLESS], BACKGROUND,
                                                  "ghost", {
        "modeTutorialPrefab": {"template": "ghost/tutorial"},
        "chaserTutorialPrefab": {"template": "ghost/chaser-tutorial"},
        "runnerGhost": {"ref": "runner"},
        "chaserGhost": {"ref": "chaser"},
        "starEasy": {"ref": "starEasy"},
        "starMedium": {"ref": "starMedium"},
        "starHard": {"ref": "starHard"},
        "starReplacer": {"ref": "starReplacer"},
        "starUnicorn": {"ref": "starUnicorn"},
        "ghostRunnerDefaultSettings": RUNNER,
        "ghostChaserDefaultSettings": CHASER,
    }), catalog, [
        {"template": "sounds/mode-ghost", "id": "sounds"}, runner(), chaser(),
        star("starEasy", "#FFFFFF", 3), star("starMedium", "#FFFFFF", 5), star("starHard", "#FFFFFF", 8),
        star("starReplacer", "#8E86A6", 1), star("starUnicorn", "#FF7AD9", 10),
    ])


def sounds():
    write_sound_set("templates/sounds/mode-ghost.json", "ModeAudioModelClassic",
                    [("tapBall", "tap-ghost"), ("collectStar", "star-ghost"), music("music-ghost")])


if __name__ == "__main__":
    sprites()
    start_piece()
    scenery()
    catalogue()
    tutorials()
    sounds()
    mode_template(levels())
