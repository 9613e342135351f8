#!/usr/bin/env python3
"""Writes the up-down mode's content: its start and finish stretches, the course pieces with their
floors, ceilings, pits, kill blocks, colour gates with their switchers, stars and the speed, gravity-flip
and float zones; the obstacle catalogue, the mode template, and one level file for every level of its
tiers (24 easy, 24 medium, 32 hard and one secret level).

The course runs to the right between a floor (top at -FACE) and a ceiling (bottom at +FACE). The ball
walks at WALK units a second and never jumps: a tap flips gravity, and the ball crosses from one
surface to the other in about CROSS units of its walk. So every pit, kill block and gate leaves at
least that much room after the surface the ball has to leave, and each piece starts with a stretch
where both surfaces are whole: the spawn point stands there, in the middle.

Deterministic like the classic script, whose helpers it uses. Run from the repository root:

    python3 tools/levels/make_updown.py
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import BLUE, OBSTACLE_LAYER, worded_tutorial, write, write_levels  # noqa: E402
from recipe_kit import (COLOR_NAMES, COLORS, KILL, WALKING_SWITCHERS, at, classic_switcher, colour_switcher,  # noqa: E402
                        course_kinds, event_zone, found_star, kill_box, r2, sliding, walking_catalogue,
                        walking_controller, walking_star, write_mode)

TIERS = [("easy", 24), ("medium", 24), ("hard", 32), ("secret", 1)]
UPDOWN_MODE, UPDOWN_ENDLESS = 53, 54
BACKGROUND = "#143833"
SURFACE = "#7FD6C2"
SURFACE_EDGE = "#4FA593"
BACK = "#1B4740"
KILL_COLOR = "#F0566A"
FACE = 1.6  # the surfaces' distance from the middle of the course
THICK = 0.4
WALK = 4.0
CROSS = 1.7
HEIGHT = 2 * FACE
# The mode title's number stands 3.5 above its anchor and its name 4.4: both over the ceiling.
TITLE_Y = -1.0
BALL_X = 1.6  # the ball's start along the start item
CAMERA_LEAD = 1.6  # how far the camera's middle runs ahead of the ball


def sprite(name, shape):
    write(f"sprites/updown-{name}.shape.json", shape)


def sprites():
    sprite("block", {"kind": "rounded-rectangle", "width": 0.5, "height": 0.5, "cornerRadius": 0.08})
    sprite("gate", {"kind": "rounded-rectangle", "width": 0.3, "height": HEIGHT, "cornerRadius": 0.15})
    sprite("band", {"kind": "rounded-rectangle", "width": 0.6, "height": 1.0, "cornerRadius": 0.3})
    sprite("arrow", {"kind": "triangle", "vertices": [[-0.3, -0.2], [0.3, -0.2], [0, 0.3]]})
    sprite("unit", {"kind": "rectangle", "width": 1.0, "height": 1.0})


def surface(name, x0, x1, top):
    """A stretch of floor (top False) or ceiling (top True) from x0 to x1, in the item's frame."""
    w = x1 - x0
    y = (FACE + THICK / 2) * (1 if top else -1)
    edge_y = (FACE + 0.04) * (1 if top else -1)
    return {"name": name, "layer": OBSTACLE_LAYER, "transform": at((x0 + x1) / 2, y), "components": [
        {"type": "SpriteRenderer", "sprite": {"asset": "sprites/updown-unit.shape.json"}, "color": SURFACE,
         "sortingOrder": 1},
        {"type": "BoxCollider2D", "size": [1.0, 1.0]}],
        "children": [{"name": "edge", "transform": {"position": [0, r2(edge_y - y), 0], "scale": [1, 0.2, 1]},
                      "components": [{"type": "SpriteRenderer",
                                      "sprite": {"asset": "sprites/updown-unit.shape.json"},
                                      "color": SURFACE_EDGE, "sortingOrder": 2}]}],
        "scale": [r2(w), THICK]}


def fix_scale(node):
    """Surfaces carry their size as the transform's scale (their sprite and collider are one unit)."""
    s = node.pop("scale", None)
    if s:
        node["transform"]["scale"] = [s[0], s[1], 1]
        # The edge keeps its own height whatever the surface's thickness.
        for ch in node.get("children", []):
            ch["transform"]["scale"] = [1, r2(0.08 / s[1]), 1]
            ch["transform"]["position"][1] = r2(ch["transform"]["position"][1] / s[1])
    return node


def surfaces(width, floor_gaps=(), ceiling_gaps=()):
    """Floor and ceiling over [0, width], broken by the given (from, to) gaps."""
    nodes = []
    for top, gaps in ((False, floor_gaps), (True, ceiling_gaps)):
        x = 0.0
        for i, (g0, g1) in enumerate(sorted(gaps) + [(width, width)]):
            if g0 > x:
                nodes.append(fix_scale(surface(f"{'ceiling' if top else 'floor'} {i}", x, g0, top)))
            x = g1
    return nodes


def backdrop(width):
    return {"name": "back", "transform": {"position": [r2(width / 2), 0, 0.5], "scale": [r2(width), HEIGHT, 1]},
            "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/updown-unit.shape.json"},
                            "color": BACK, "sortingOrder": -3}]}


def falls(width):
    """Out of sight beyond floor and ceiling, across the piece: a ball that leaves through a gap dies."""
    return [{"name": f"fall {side}", "layer": OBSTACLE_LAYER,
             "transform": at(width / 2, sign * (FACE + THICK + 1.6)), "components": [
                 {"type": "BoxCollider2D", "size": [r2(width), 0.6], "isTrigger": True},
                 {"type": "ColorObstacle", "colorType": KILL, "manageSpriteColor": False}]}
            for side, sign in (("low", -1), ("high", 1))]


def kill_block(name, x, top, move=None):
    y = (FACE - 0.25) * (1 if top else -1)
    node = kill_box(name, "sprites/updown-block.shape.json", KILL_COLOR, (x, y), [0.5, 0.5])
    return sliding(node, move, (3, 2.6, 2.2)) if move else node


def gate(name, x, color):
    """A bar from floor to ceiling of one colour: only a ball of that colour walks through."""
    return {"name": name, "layer": OBSTACLE_LAYER, "transform": at(x, 0), "components": [
        {"type": "SpriteRenderer", "sprite": {"asset": "sprites/updown-gate.shape.json"}, "sortingOrder": 3},
        {"type": "BoxCollider2D", "size": [0.3, HEIGHT], "isTrigger": True},
        {"type": "ColorObstacle", "colorType": color}]}


def zone(name, event, x, y, size, value=0, vector=(0, 0, 0), glow=None):
    node = event_zone(name, event, (x, y), size, value, vector)
    if glow:
        node["children"] = [{"name": "glow", "transform": {"scale": [r2(size[0] / 0.6), r2(size[1]), 1]},
                             "components": [{"type": "SpriteRenderer",
                                             "sprite": {"asset": "sprites/updown-band.shape.json"},
                                             "color": glow, "sortingOrder": -1}]}]
    return node


def switcher(color, x, y, sfx):
    return piece_switcher(colour_switcher(color, x, y, sfx), sfx)


def piece_switcher(doc, sfx):
    doc["name"] = f"switch {sfx}"
    # The item's own scale stays 1: a mirrored item sets its collectibles' heights to its own.
    for ch in doc.get("children", []):
        if ch.get("name") == "item":
            ch.setdefault("transform", {})["scale"] = [0.7, 0.7, 1]
    return doc


STAR_COUNT = [1]


def star(x, y, sfx):
    return walking_star(x, y, sfx, STAR_COUNT[0], 0.3, 0.45)


LOW, HIGH = -(FACE - 0.3), FACE - 0.3  # a star or switcher in reach of a ball on the floor / ceiling


# ---- course pieces: (name, from which endless item on, width, builder(sfx) -> (children, gravities, exit)) --
# gravities: which gravity a ball resting at the spawn point may start with (standard = floor, reverse =
# ceiling); exit: the surface the piece is left by ("floor", "ceiling" or None for either).

def p_open(s):
    return surfaces(6), (True, True), None, [star(3.0, LOW, s)]


def p_pit_floor(s):
    return surfaces(6, floor_gaps=[(2.6, 4.6)]), (False, True), None, [star(3.6, HIGH, s)]


def p_pit_ceiling(s):
    return surfaces(6, ceiling_gaps=[(2.6, 4.6)]), (True, False), None, [star(3.6, LOW, s)]


def p_blocks_floor(s):
    return surfaces(6), (False, True), None, [
        kill_block("block a", 2.8, False), kill_block("block b", 3.3, False), star(3.05, HIGH, s)]


def p_blocks_ceiling(s):
    return surfaces(6), (True, False), None, [
        kill_block("block a", 2.8, True), kill_block("block b", 3.3, True), star(3.05, LOW, s)]


def p_zigzag(s):
    """A pit in the floor and, after room for one flip, one in the ceiling."""
    return surfaces(9, floor_gaps=[(2.6, 4.0)], ceiling_gaps=[(6.4, 7.8)]), (False, True), "floor", [
        star(3.3, HIGH, s), star(7.1, LOW, s + "b")]


def p_glide(s):
    """A kill block sliding along the floor: the ball passes it on the ceiling or between its turns."""
    return surfaces(7), (True, True), None, [kill_block("block", 3.6, False, move=1.2), star(3.6, HIGH, s)]


def p_glide_both(s):
    return surfaces(9), (True, True), None, [
        kill_block("block low", 3.2, False, move=0.9), kill_block("block high", 6.4, True, move=0.9),
        star(3.2, HIGH, s), star(6.4, LOW, s + "b")]


def gate_piece(color):
    def build(s):
        # One switcher on each surface, so the ball takes the colour whichever side it walks.
        return surfaces(7), (True, True), None, [
            switcher(color, 2.0, LOW, s + "-lo"), switcher(color, 2.0, HIGH, s + "-hi"),
            gate("gate", 4.4, color), star(5.6, LOW, s)]
    return build


def switch_piece(kind):
    """Whole floor and ceiling with a classic switcher on each, where a course changes the ball's colour
    between pieces: a switcher alone would leave a hole in both surfaces."""
    def build(s):
        return surfaces(6), (True, True), None, [
            piece_switcher(classic_switcher(kind, 3.0, LOW, s + "-lo"), s + "-lo"),
            piece_switcher(classic_switcher(kind, 3.0, HIGH, s + "-hi"), s + "-hi")]
    return build


def p_float(s):
    """Floor and ceiling both break off: a zone before the gap lets the ball glide across weightless,
    straight on when it stands on a surface as it enters (a second at WALK reaches past the gap)."""
    return surfaces(8, floor_gaps=[(3.4, 5.4)], ceiling_gaps=[(3.4, 5.4)]), (True, True), None, [
        zone("float", "updown-disable-gravity", 2.4, 0, [0.4, HEIGHT], vector=(1.0, 0, 0), glow="#B8F2FF30"),
        star(4.3, LOW, s), star(4.3, HIGH, s + "b")]


def p_boost(s):
    """A speed pad, then a long pit in the floor that the boosted ball crosses on the ceiling."""
    return surfaces(9, floor_gaps=[(3.4, 7.0)]), (False, True), None, [
        zone("boost", "updown-speed-boost", 2.0, 0, [0.4, HEIGHT], value=7, glow="#7CFFB230"),
        star(5.2, HIGH, s)]


def p_flip_low(s):
    """A zone on the floor half flips a ball walking the floor up over the pit that follows."""
    return surfaces(8, floor_gaps=[(4.2, 6.2)]), (True, True), None, [
        zone("flip", "updown-gravity-flip", 2.4, -FACE / 2, [0.4, FACE], glow="#C99CFF40"),
        star(5.2, HIGH, s)]


def p_flip_high(s):
    """A zone on the ceiling half drops the ball to the floor; the pit after it needs a flip back up."""
    return surfaces(10, floor_gaps=[(7.2, 8.6)]), (True, True), None, [
        zone("flip", "updown-gravity-flip", 2.4, FACE / 2, [0.4, FACE], glow="#C99CFF40"),
        star(7.9, HIGH, s)]


PIECES = [("open", 0, p_open), ("pit-floor", 0, p_pit_floor), ("pit-ceiling", 0, p_pit_ceiling),
          ("blocks-floor", 2, p_blocks_floor), ("blocks-ceiling", 2, p_blocks_ceiling),
          ("zigzag", 6, p_zigzag), ("glide", 8, p_glide), ("float", 10, p_float), ("boost", 12, p_boost),
          ("flip-low", 14, p_flip_low), ("flip-high", 18, p_flip_high), ("glide-both", 22, p_glide_both)] + \
    [(f"gate-{COLOR_NAMES[c]}", 4, gate_piece(c)) for c in COLORS]


def piece(name, start, build, secret=False, endless=True):
    sfx = f"-{name}"
    STAR_COUNT[0] = 2 if secret else 1
    solids, (standard, reverse), exit_side, content = build(sfx)
    STAR_COUNT[0] = 1
    width = max(n["transform"]["position"][0] + n["transform"]["scale"][0] / 2 for n in solids)
    return {"name": name, "layer": OBSTACLE_LAYER, "components": [
        {"type": "LevelItemUpDown", "size": r2(width), "obstacleHeight": HEIGHT, "spawnPoint": {"ref": "spawn"},
         "canSpawnStandardGravity": standard, "canSpawnReverseGravity": reverse,
         "bottomExit": exit_side == "floor",
         "endlessAvailable": endless and not secret, "endlessStartEnd": [start, -1],
         "endlessMediumHard": [start + 8, start + 20], "endlessForceSwitch": 0, "endlessForceStar": False,
         "endlessCanReverse": False}],
        "children": [backdrop(width)] + solids + content + falls(width) + [
            {"name": "spawn", "id": "spawn", "transform": at(0.8, 0)}]}


def piece_names():
    secret = secret_pieces()
    for name, start, build in PIECES:
        yield name, start, build, False
        if f"{name}-secret" in secret:
            yield f"{name}-secret", start, build, True


def secret_pieces():
    """The pieces the secret level walks through, the one place a player meets secret pieces (endless
    play draws none): the library holds those and no others."""
    return {e["name"] for e in level("secret", 0, 1) if e["name"].endswith("-secret")}


def library():
    sprites()
    for name, start, build, secret in piece_names():
        write(f"templates/updown/{name}.json", piece(name, start, build, secret))
    for kind in WALKING_SWITCHERS:
        write(f"templates/updown/{kind}.json", piece(kind, 0, switch_piece(kind), endless=False))
    write("templates/updown/start.json", {
        "name": "start", "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStartLeftPivot", "size": 4, "ballOffset": [BALL_X, 0, 0],
                        # The start title stands across the middle of the first view.
                        "levelChannels": 1, "titleOffset": [BALL_X + CAMERA_LEAD, TITLE_Y, 0], "endlessForceSwitch": BLUE}],
        "children": [backdrop(4)] + surfaces(4) + [
            {"name": "arrow", "transform": {"position": [2.6, 0, 0], "rotation": [0, 0, -90]}, "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/updown-arrow.shape.json"},
                 "color": "#FFFFFF30", "sortingOrder": -1}]}]})
    write("templates/updown/end.json", {
        "name": "end", "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemEndHorizontal", "size": 10, "titleOffset": [3.0, TITLE_Y, 0],
                        "finishLine": {"ref": "finish"}}],
        "children": [backdrop(10)] + surfaces(10) + [
            {"name": "finish", "id": "finish", "layer": OBSTACLE_LAYER, "transform": at(1.5, 0),
             "components": [
                 {"type": "SpriteRenderer", "sprite": {"asset": "sprites/updown-gate.shape.json"},
                  "color": "#FFE7A0", "sortingOrder": 2},
                 {"type": "BoxCollider2D", "size": [0.6, HEIGHT], "isTrigger": True},
                 {"type": "TriggerEndGoal", "summaryDelayTime": 1.0}]},
            # The ball comes to a stop against the far wall while it tumbles.
            {"name": "wall", "layer": OBSTACLE_LAYER, "transform": {"position": [9.8, 0, 0],
                                                                     "scale": [0.4, HEIGHT + 0.8, 1]},
             "components": [
                 {"type": "SpriteRenderer", "sprite": {"asset": "sprites/updown-unit.shape.json"},
                  "color": SURFACE, "sortingOrder": 1},
                 {"type": "BoxCollider2D", "size": [1.0, 1.0]}]}]})
    write("templates/updown/star.json", star(0, 0, ""))
    write("templates/updown/star-found.json", found_star(0.45))


def tutorial():
    """The classic tap hint, saying what a tap does here, below the course."""
    doc = worded_tutorial("TAP TO FLIP", "Walk the floor or the ceiling,\nthrough your own colour", "UpDown Tutorial")
    doc["children"][0]["transform"]["anchoredPosition"] = [0, -560]
    write("templates/updown/tutorial.json", doc)


def catalogue():
    walking_catalogue("updown", "UpDown", [n[0] for n in piece_names()], own_switchers=True)


# Per tier: the pieces a level draws from, and the pieces of its first and last level.
TIER_RULES = {
    "easy": (["open", "pit-floor", "pit-ceiling", "pit-floor", "pit-ceiling", "blocks-floor", "blocks-ceiling",
              "gate"], 6, 10),
    "medium": (["pit-floor", "pit-ceiling", "blocks-floor", "blocks-ceiling", "zigzag", "gate", "glide", "float"],
               9, 13),
    "hard": (["zigzag", "gate", "glide", "float", "boost", "flip-low", "flip-high", "glide-both", "blocks-floor",
              "pit-ceiling"], 12, 18),
    "secret": (["zigzag", "gate", "glide", "float", "boost", "flip-low", "flip-high", "glide-both"], 14, 14),
}


def level(tier, index, count):
    rng = random.Random(f"updown-{tier}-{index}")
    # The first piece of the easy tier is an open stretch to learn the flip in.
    kinds = course_kinds(rng, TIER_RULES, tier, index, count, "open", "gate", colored_runs=True, until_new=True)
    secret = "-secret" if tier == "secret" else ""
    entries = [{"name": "start"}] + [{"name": kind + secret} for kind in kinds]
    other_side(entries)
    entries.append({"name": "end"})
    return entries


def other_side(entries):
    """A level whose pits and blocks all lie on one side would be walked through on the other after a
    single flip: its last one moves across. (A level with other pieces has them to play.)"""
    pieces = [e["name"] for e in entries[1:] if e["name"] != "open" and not e["name"].startswith("gate-")]
    if not all("-floor" in p or "-ceiling" in p for p in pieces):
        return
    for side, other in (("-floor", "-ceiling"), ("-ceiling", "-floor")):
        if any(other in e["name"] for e in entries):
            continue
        sided = [e for e in entries if side in e["name"]]
        if sided:
            sided[-1]["name"] = sided[-1]["name"].replace(side, other)
            return


def mode_template(catalog):
    # The ball walks; taps flip its gravity.
    ball = {"template": "ball", "overrides": {"": {"ColorBall": {"tapState": 10, "walkSpeed": WALK}}}}
    write_mode("updown", "UpDown", walking_controller(
        "GameModeControllerUpDown", [UPDOWN_MODE, UPDOWN_ENDLESS], BACKGROUND, "updown", {
            "modeTutorialPrefab": {"template": "updown/tutorial"},
            "cameraFitWidth": 7.0,
            "cameraOffsets": [CAMERA_LEAD, 0],
            "cameraMoveThreshold": 0.0,
            "cameraMoveSmoothTime": 0.15,
            "obstacleCameraBuffer": 4.0,
            "replaceSecretLevelStars": {"template": "updown/star-found"},
            "prefabsToWarmup": [{"template": "updown/star-found"}],
        }, ball=ball), catalog, [{"template": "sounds/mode-updown", "id": "sounds"}])


if __name__ == "__main__":
    library()
    tutorial()
    catalogue()
    mode_template(write_levels("updown", TIERS, level))
