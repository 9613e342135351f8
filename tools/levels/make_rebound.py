#!/usr/bin/env python3
"""Writes the Rebound duel's content: the start item with the side walls and both goals, the far end
with the opponent's serve point, both paddles (the opponent's with its steering), the goal rows of the
head-up display, the respawn ring, the tutorials, the bricks and floating power-ups of the field, the
end prize, the catalogue, the mode template and one level file for every level of its tiers
(24/36/40).

A duel level is its goal slots (the win colours, the same list for both sides), the opponent's skill
range and the bricks standing between the paddles. Deterministic like the classic script, whose
helpers it uses, and the brick script, whose bricks and paddle it shares. Run from the repository root:

    python3 tools/levels/make_rebound.py
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import BLUE, GOLD, GREY, OBSTACLE_LAYER, PINK, PURPLE, RANDOM, worded_tutorial, write, write_levels  # noqa: E402
from make_brick import POWERUPS, brick_template, inner_wall_template, paddle_template  # noqa: E402
from recipe_kit import (grid_controller, grid_mode_template, level_catalog, renderer, special, sprite_asset,  # noqa: E402
                        write_grid_catalogue)

REBOUND_MODE = 9
FIELD_HALF = 4.0
PLAYER_Y = -1.4
AI_Y = 8.4
# The goals lie just past each paddle line: the player scores at the top, the opponent at the bottom.
GOAL_TOP_Y, GOAL_BOTTOM_Y = 9.6, -2.6
ROW_PLAYER_Y, ROW_AI_Y = -3.05, 10.05
MAX_SLOTS = 5
KINDS = {name: kind for name, (kind, _, _) in POWERUPS.items()}
DUEL_POWERUPS = ["grow", "shrink", "fast", "slow", "multiball", "shooter", "spike", "switch", "magnet", "reset",
                 "rocket"]
END_PRIZE = 16


def shapes():
    half = [[0, 0]] + [[-math.sin(math.pi * i / 12) * 0.4, math.cos(math.pi * i / 12) * 0.4] for i in range(13)]
    sprite_asset("rebound-half-left", {"kind": "polygon", "vertices": [[round(x, 4), round(y, 4)] for x, y in half]})
    sprite_asset("rebound-half-right", {"kind": "polygon",
                                        "vertices": [[round(-x, 4), round(y, 4)] for x, y in half]})
    sprite_asset("rebound-goal-line", {"kind": "rectangle", "width": 1, "height": 1, "color": "#FFFFFF"})
    sprite_asset("rebound-ring", {"kind": "ring", "radius": 0.42, "innerRadius": 0.34, "color": "#FFFFFF"})
    sprite_asset("rebound-prize", {"kind": "star", "tips": 5, "radius": 0.34, "innerRadius": 0.16})
    sprite_asset("rebound-mid-dash", {"kind": "rectangle", "width": 0.4, "height": 0.05, "color": "#FFFFFF"})


def side_wall(name, x):
    height = GOAL_TOP_Y - GOAL_BOTTOM_Y + 2.0
    y = (GOAL_TOP_Y + GOAL_BOTTOM_Y) / 2
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "transform": {"position": [x, y, 0]},
        "components": [
            {"type": "BoxCollider2D", "size": [0.2, height], "isTrigger": True},
            {"type": "LevelItemCollider", "parent": {"ref": f"{name}-item"}},
            {"type": "LevelItemBrick", "id": f"{name}-item", "size": 0, "isBoundary": True, "hitsMax": 1,
             "colorType": GREY, "sprite": {"ref": f"{name}-art"}},
        ],
        "children": [{"name": "art", "id": f"{name}-art", "transform": {"scale": [0.2, height, 1]},
                      "components": [renderer("brick-wall", 1, "#3A3F66")]}],
    }


def goal(name, y, player, colour):
    """A goal mouth across the field; its line shows whose it is."""
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "transform": {"position": [0, y, 0]},
        "components": [{"type": "BoxCollider2D", "size": [FIELD_HALF * 2 + 0.4, 0.5], "isTrigger": True},
                       {"type": "TriggerScoreGoal", "triggerPlayerBall": player, "triggerAIBall": not player}],
        "children": [{"name": "line", "transform": {"position": [0, -0.25 if player else 0.25, 0],
                                                    "scale": [FIELD_HALF * 2, 0.06, 1]},
                      "components": [renderer("rebound-goal-line", 0, colour)]}],
    }


def start_template():
    dashes = [{"name": f"mid {i}", "transform": {"position": [-3.5 + i, (PLAYER_Y + AI_Y) / 2, 0]},
               "components": [renderer("rebound-mid-dash", -1, "#FFFFFF22")]} for i in range(8)]
    return {
        "name": "start",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStartRebound", "size": 0, "ballOffset": [0, PLAYER_Y + 0.45, 0],
                        "paddleOffset": [0, PLAYER_Y, 0], "levelChannels": 1, "titleOffset": [0, 1.2, 0],
                        "endlessForceSwitch": BLUE, "paddleDifficultyRange": [0, 0.3],
                        "colorTypesToWin": [RANDOM, RANDOM, RANDOM]}],
        "children": [side_wall("wall-left", -FIELD_HALF - 0.1), side_wall("wall-right", FIELD_HALF + 0.1),
                     goal("goal-player", GOAL_TOP_Y, True, "#4FC3F7"),
                     goal("goal-opponent", GOAL_BOTTOM_Y, False, "#EC407A")] + dashes,
    }


def end_template():
    return {
        "name": "end",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemEndRebound", "size": 0, "paddleOffset": [0, AI_Y, 0],
                        "ballOffset": [0, AI_Y - 0.45, 0], "titleOffset": [0, AI_Y - 1.5, 0]}],
    }


def ai_paddle_template():
    node = paddle_template(PURPLE, PINK)
    node["name"] = "paddle-ai"
    for comp in node["components"]:
        if comp["type"] == "ColorPaddle":
            # It meets balls on their way up and sends them down.
            comp["bounceDirOnly"] = 1
    node["components"].append({
        "type": "ColorPaddleAI", "trackingTimeEasy": [0.16, 0.4], "trackingTimeHard": [0.08, 0.25],
        "trackingSpeedEasy": [6, 2], "trackingSpeedHard": [11, 4], "difficultyCycleTime": 10,
        "framesToPredictEasyHard": [15, 5], "framesToTrackBallEasyHard": [5, 3],
        "sideOffsetEasyHardStart": [1.2, 0.9, 0.25], "predictionBlendEasyHard": [50, 90],
        "predictionSteps": 3})
    return node


def floating_powerup(name, kind, colour, icon):
    """A power-up hanging where its brick broke until a ball flies through it."""
    return {
        "name": f"powerup-{name}",
        "layer": OBSTACLE_LAYER,
        "active": False,
        "components": [
            {"type": "Rigidbody2D", "bodyType": 0, "gravityScale": 0},
            {"type": "CircleCollider2D", "radius": 0.35, "isTrigger": True},
            {"type": "CollectiblePowerup", "collectType": kind, "collectMode": 0, "size": 0, "autoSpawn": False,
             "item": {"ref": "item"}},
        ],
        "children": [{"name": "item", "id": "item", "children": [
            {"name": "capsule", "components": [renderer("powerup-capsule", 5, colour)]},
            {"name": "icon", "components": [renderer(f"powerup-{icon}", 6, "#FFFFFF")]},
        ]}],
    }


def prize_template():
    return {
        "name": "prize",
        "layer": OBSTACLE_LAYER,
        "components": [
            {"type": "Rigidbody2D", "bodyType": 0, "gravityScale": 0},
            {"type": "CircleCollider2D", "radius": 0.35, "isTrigger": True},
            {"type": "Collectible", "collectType": END_PRIZE, "collectMode": 0, "size": 0, "item": {"ref": "item"}},
        ],
        "children": [{"name": "item", "id": "item", "children": [
            {"name": "star", "components": [renderer("rebound-prize", 6, "#FFD54F")]},
            {"name": "ring", "components": [renderer("rebound-ring", 5, "#FFD54F80")]}]}],
    }


# The goal rows are drawn on the game's canvas, in its units (1080 x 1920 for a phone held upright);
# the display places each row where the camera shows its world point, the template only where the
# rows stand without one.
TARGET_SIZE, TARGET_STEP, ROW_INSET = 64, 140, 110


def ui_rect(anchor, position, size):
    return {"anchorMin": anchor, "anchorMax": anchor, "anchoredPosition": position, "sizeDelta": size}


def ui_image(sprite, colour, **extra):
    # Sliced, a shape is drawn without its raster's margin and rasterised for the size it is drawn at.
    return dict({"type": "Image", "sprite": {"asset": f"sprites/{sprite}.shape.json"}, "imageType": 1,
                 "color": colour, "raycastTarget": False}, **extra)


def target(name, k):
    half = TARGET_SIZE // 2

    def side(which, x):
        return {"name": which, "transformType": "RectTransform",
                "transform": ui_rect([0.5, 0.5], [x, 0], [half, TARGET_SIZE]),
                "components": [ui_image(f"rebound-half-{which}", "#FFFFFF", id=f"{name}-{which[0]}")]}
    return {"name": name, "id": name, "transformType": "RectTransform",
            "transform": ui_rect([0.5, 0.5], [(k - 2) * TARGET_STEP, 0], [TARGET_SIZE, TARGET_SIZE]),
            "children": [side("left", -half // 2), side("right", half // 2)]}


def goal_sparks():
    # Sizes and speeds in canvas units; they move with the flash that holds them.
    write("templates/rebound/goal-sparks.json", {
        "name": "goal-sparks",
        "components": [
            {"type": "ParticleSystem",
             "main": {"duration": 0.2, "looping": False, "startLifetime": [0.35, 0.6], "startSpeed": [180, 360],
                      "startSize": [10, 16], "startColor": "#FFFFFFCC", "simulationSpace": 0, "maxParticles": 32},
             "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 16}]},
             "shape": {"shapeType": 0, "radius": 12},
             "sprite": {"asset": "sprites/obstacle-dot.shape.json"}},
            {"type": "ParticleSystemRecolor"}]})


def goal_display():
    def row(prefix, anchor_y, y):
        return {"name": f"{prefix}-row", "id": f"{prefix}-row", "transformType": "RectTransform",
                "transform": ui_rect([0.5, anchor_y], [0, y], [TARGET_STEP * MAX_SLOTS, TARGET_SIZE + 16]),
                "children": [target(f"{prefix}-{k}", k) for k in range(MAX_SLOTS)]}

    def flash(name, size, colour, fuse):
        return {"name": name, "id": name, "active": False, "transformType": "RectTransform",
                "transform": ui_rect([0.5, 0.5], [0, 0], [size, size]),
                "components": [ui_image("rebound-ring", colour), {"type": "DisableFuse", "defaultFuse": fuse}],
                "children": [{"template": "rebound/goal-sparks", "active": True}]}

    def refs(prefix, part=None):
        return [{"ref": f"{prefix}-{k}" + (f"-{part}" if part else "")} for k in range(MAX_SLOTS)]
    goal_sparks()
    write("templates/rebound/goal-display.json", {
        "name": "Rebound Goals",
        "transformType": "RectTransform",
        "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": [{
            "type": "GameTimerViewRebound",
            "scoreTargetPlayer": refs("player"), "scoreTargetPlayerLeft": refs("player", "l"),
            "scoreTargetPlayerRight": refs("player", "r"),
            "scoreTargetAI": refs("ai"), "scoreTargetAILeft": refs("ai", "l"), "scoreTargetAIRight": refs("ai", "r"),
            "ballScaleHit": 1, "ballScaleMiss": 0.6, "ballAlphaMiss": 0.45,
            "scoreHighlightHit": {"ref": "hit"}, "scoreHighlightMiss": {"ref": "miss"},
            "scoreParentPlayer": {"ref": "player-row"}, "scoreParentAI": {"ref": "ai-row"},
            "worldPosPlayer": [0, ROW_PLAYER_Y, 0], "worldPosAI": [0, ROW_AI_Y, 0]}],
        "children": [row("player", 0, ROW_INSET), row("ai", 1, -ROW_INSET),
                     flash("hit", 96, "#FFFFFF", 0.6), flash("miss", 72, "#FFFFFF80", 0.4)],
    })


def tutorial(file, header, body):
    write(f"templates/rebound/{file}.json", worded_tutorial(header, body, f"Rebound {file.capitalize()} Tutorial"))


def ball_echo():
    """A few copies of the serving ball drifting off the serve point; the mode gives them the ball's skin."""
    return {"name": "ball-echo", "components": [
        {"type": "ParticleSystem",
         "main": {"duration": 0.2, "looping": False, "startLifetime": [0.5, 0.8], "startSpeed": [0.6, 1.2],
                  "startSize": [0.18, 0.26], "startColor": "#FFFFFF99", "simulationSpace": 1,
                  "maxParticles": 8},
         "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 6}]},
         "shape": {"shapeType": 0, "radius": 0.05},
         "sprite": {"asset": "sprites/ball.shape.json"},
         "sortingLayer": "fx"},
        {"type": "ParticleSystemMaterialUpdate"}]}


def specials():
    write("templates/rebound/start.json", start_template())
    write("templates/rebound/end.json", end_template())
    write("templates/rebound/paddle.json", paddle_template(BLUE, GOLD))
    write("templates/rebound/paddle-ai.json", ai_paddle_template())
    write("templates/rebound/prize.json", prize_template())
    write("templates/rebound/respawn.json", {
        "name": "respawn", "active": False,
        "components": [{"type": "DisableFuse", "defaultFuse": 1.0}],
        "children": [{"name": "ring", "components": [renderer("rebound-ring", 7, "#FFFFFF")]},
                     {"template": "fx/burst-sparks", "active": True},
                     ball_echo()]})
    for name in DUEL_POWERUPS:
        kind, colour, icon = POWERUPS[name]
        write(f"templates/rebound/powerup-{name}.json", floating_powerup(name, kind, colour, icon))
    write("templates/rebound/brick-1.json", brick_template("brick-1", 1))
    write("templates/rebound/brick-2.json", brick_template("brick-2", 2))
    write("templates/rebound/brick-4.json", brick_template("brick-4", 4))
    write("templates/rebound/inner-wall.json", inner_wall_template())
    goal_display()
    # templates/rebound/tutorial.json is kept by hand: its panel keeps to the playfield's shape, which
    # the classic dialog this writes from does not know.
    tutorial("scoring-tutorial", "MATCH THE GOALS",
             "Each goal takes its own colour\nHit with that half of the paddle")


BRICKS = ["brick-1", "brick-2", "brick-4", "inner-wall"]


def catalogue():
    star = special("brick", "star")
    write_grid_catalogue("rebound", "Rebound", BRICKS, star, [star, special("rebound", "prize")],
                         end=special("rebound", "end"), switches=False)


# ---- levels ----

# Three goals at the least: a short duel is a coin toss, whoever plays. The opponent is strong enough
# that a paddle left in the middle loses, and grows stronger through the tiers.
SLOTS = {"easy": (3, 4), "medium": (3, 5), "hard": (4, 5)}
SKILL = {"easy": ((0.15, 0.4), (0.3, 0.6)), "medium": ((0.4, 0.6), (0.6, 0.8)), "hard": ((0.5, 0.8), (0.7, 1.0))}


def win_colours(rng, tier, progress):
    lo, hi = SLOTS[tier]
    n = min(MAX_SLOTS, lo + round(progress * (hi - lo)) + (1 if rng.random() < 0.25 else 0))
    # Coloured slots ask for a hit with that half of the paddle; both paddles have the same two halves,
    # so either side can fill every slot.
    coloured = {"easy": 0.15 * progress, "medium": 0.25 + 0.2 * progress, "hard": 0.4 + 0.2 * progress}[tier]
    cols = [rng.choice([BLUE, GOLD]) if rng.random() < coloured else RANDOM for _ in range(n)]
    if all(c != RANDOM for c in cols):
        cols[rng.randrange(n)] = RANDOM
    return cols


def brick_field(rng, tier, progress):
    """Bricks in the middle band, mirrored left to right so neither side of the field is favoured."""
    rows = {"easy": 1, "medium": 2, "hard": 3}[tier] + (1 if progress > 0.5 else 0)
    shape = rng.choice(["bar", "gaps", "ends", "checker", "middle"])
    tough = {"easy": 0.1, "medium": 0.3, "hard": 0.45}[tier] + 0.2 * progress
    entries, forced = [], 0
    mid = (AI_Y + PLAYER_Y) / 2
    for r in range(rows):
        y = round(mid + (r - (rows - 1) / 2) * 0.9, 3)
        for c in range(4):
            keep = {"bar": True, "gaps": c != 1, "ends": c >= 2, "checker": (r + c) % 2 == 0, "middle": c <= 1}[shape]
            if not keep:
                continue
            roll = rng.random()
            name = ("brick-4" if tier == "hard" and rng.random() < 0.4 else "brick-2") if roll < tough else "brick-1"
            colour = rng.choice([BLUE, GOLD, PINK, PURPLE])
            power = None
            if forced < 1 + (tier != "easy") and rng.random() < 0.2:
                forced += 1
                # No extra balls (multiball, switch, spike): a brick that sends more up at the
                # opponent wins goals for whoever happened to hit it.
                power = rng.choice(["grow", "shrink", "slow", "fast", "rocket"])
            for side in (-1, 1):
                x = round(side * (0.475 + c * 0.95), 3)
                entry = {"name": name, "pos": {"x": x, "y": y, "z": 0}, "forceColor": colour}
                if power:
                    entry["forcePowerup"] = True
                    entry["powerupArray"] = {"x": KINDS[power] + 1, "y": 0, "z": 0, "w": 0}
                entries.append(entry)
    if tier == "hard" and rng.random() < 0.3 * progress:
        for side in (-1, 1):
            entries.append({"name": "inner-wall", "pos": {"x": side * 2.85, "y": round(mid + 2.2, 3), "z": 0}})
    return entries


def level(tier, index, count):
    rng = random.Random(f"rebound-{tier}-{index}")
    progress = index / max(1, count - 1)
    (a0, a1), (b0, b1) = SKILL[tier]
    lo = round(a0 + (a1 - a0) * progress, 3)
    hi = round(b0 + (b1 - b0) * progress, 3)
    cols = win_colours(rng, tier, progress)
    params = {"overpups": "1", "numcolors": str(len(cols)), "difmin": str(lo), "difmax": str(hi)}
    params.update({f"col{i}": str(c) for i, c in enumerate(cols)})
    difficulty = round(min(100, {"easy": 0, "medium": 35, "hard": 65}[tier] + progress * 35), 1)
    entries = [{"name": "start", "pos": {"x": 0, "y": 0, "z": 0}, "customDiff": difficulty, "customParams": params}]
    # Every level has bricks to play round between the paddles, the first ones too.
    entries += brick_field(rng, tier, progress)
    entries.append({"name": "end", "pos": {"x": 0, "y": 0, "z": 0}})
    return entries


TIERS = [("easy", 24), ("medium", 36), ("hard", 40)]


def mode_template(catalog):
    prefab = {"powerupPrefab" + "".join(w.capitalize() for w in name.split("-")): {"template": f"rebound/powerup-{name}"}
              for name in DUEL_POWERUPS}
    own = {
        "reboundAudio": {"ref": "sounds"},
        "customUIPrefab": {"template": "rebound/goal-display"},
        "modeTutorialPrefab": {"template": "rebound/tutorial"},
        "scoringTutorialPrefab": {"template": "rebound/scoring-tutorial"},
        "ballRespawnPrefab": {"template": "rebound/respawn"},
        "winColors": [RANDOM, RANDOM, RANDOM],
        # The opponent's paddle has the player's two colours, so that it can fill a coloured slot too.
        "colorAIOpposite": False,
        "ballSpeedMinMax": [7, 9],
        "ballSpeedupTime": 3,
        "ballSpeedupSpeed": 5,
        "paddleWidth": 2,
        "paddleWidthGrow": [2.6, 3.2],
        "paddleWidthShrink": [1.5, 1.1],
        # A random drop never brings a burst of balls (multiball, switch), which would win goals for
        # whoever broke the brick.
        "randomPowerups": [5, 5, 6, 7, 8, 11, 14, 15],
        **prefab,
        "rocketPrefab": {"template": "brick/rocket"},
        "spikeBallPrefab": {"template": "brick/spike"},
        "brickContainsPowerupPrefab": {"template": "brick/glow"},
        "brickContainsRocketPrefab": {"template": "brick/glow-rocket"},
        "brickBreakPrefab": {"template": "fx/burst-sparks"},
        "powerupLostPrefab": {"template": "fx/star-poof"},
        "dropFallSpeed": 0,
        "starSchedule": [{"levelThreshold": 0, "dropChancePct": 12, "prefab": {"template": "brick/star"}}],
    }
    paddles = {"paddlePrefab": {"template": "rebound/paddle"}, "paddleAIPrefab": {"template": "rebound/paddle-ai"}}
    write("templates/modes/rebound-mode.json", grid_mode_template(
        "Rebound", grid_controller("GameModeControllerRebound", REBOUND_MODE, 1, {"template": "ball"}, "#141033",
                                   "rebound", own, paddles),
        level_catalog(REBOUND_MODE, catalog), "sounds/mode-rebound"))

if __name__ == "__main__":
    shapes()
    specials()
    catalogue()
    mode_template(write_levels("rebound", TIERS, level))
