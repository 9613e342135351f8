"""What the mode recipes share: the four forms of a stretch, the catalogue and its endless entries, the
mode's sound set, and how a tier's generated level grows and dresses its stretches. A recipe keeps
only what its mode makes its own.
"""
import copy
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import ASSETS, BLUE, GOLD, OBSTACLE_LAYER, PINK, PURPLE, RANDOM, SLOPE_OBSTACLES, write  # noqa: E402

# Each stretch plain, with a star, with a switcher at its start, and with both.
FOUR_FORMS = [("", False, False), ("-star", True, False), ("-switch", False, True), ("-star-switch", True, True)]


def four_forms(names):
    """Every named stretch in the four forms: variant name -> (name, with_star, with_switch)."""
    out = {}
    for name in names:
        for suffix, with_star, with_switch in FOUR_FORMS:
            out[name + suffix] = (name, with_star, with_switch)
    return out


# ---- catalogues ----

def special(folder, name):
    """A catalogue entry for a template of the folder, under its own name."""
    return {"name": name, "prefab": {"template": f"{folder}/{name}"}}


def endless_entry(folder, variant, item_type, size, start, with_switch, available=True):
    """A catalogue entry for a stretch that endless play draws from the given step on; a stretch with
    a switcher forces a random colour."""
    item = {"size": size, "endlessAvailable": available, "endlessStartEnd": [start, -1],
            "endlessMediumHard": [10, 25], "endlessForceSwitch": RANDOM if with_switch else 0}
    return {"name": variant, "prefab": {"template": f"{folder}/{variant}", "overrides": {
        "": {"name": variant, item_type: item}}}}


def write_catalogue(name, title, obstacles, collectibles, folder=None, end="end", high_score=None, switch3=False,
                    gaps=None, label=None, switch_folder="classic"):
    """templates/catalogs/<name>.json: the start, finish line, high-score line and star of the mode's
    folder (another folder's where given), the four-way (and three-way) switcher of switch_folder (the
    classic ones by default), and the stretches; gaps where the mode's layout draws them. It is called
    "<label> Catalog", the title's by default."""
    folder = folder or name
    entries = {
        "type": "ObstacleCatalog",
        "title": title,
        "entryStart": special(folder, "start"),
        "entryEnd": special(folder, end),
        "entryHighScore": high_score or special(folder, "high-score"),
        "entryCollectStar": collectibles[0],
        "entrySwitch4": special(switch_folder, "switch-4"),
    }
    if switch3:
        entries["entrySwitch3"] = special(switch_folder, "switch-3")
    if gaps is not None:
        entries["gaps"] = gaps
    write(f"templates/catalogs/{name}.json", {"name": f"{label or title} Catalog", "components": [dict(
        entries, collectibles=collectibles, obstacles=obstacles)]})


# ---- sounds ----

def sound_source(name, clip, volume=1.0, loop=False):
    node = {"name": name, "id": name,
            "components": [{"type": "AudioSource", "clip": {"asset": f"sounds/{clip}.wav"}, "volume": volume}]}
    if loop:
        node["components"][0]["loop"] = True
    return node


def music(clip):
    """The mode's own looping track, as a sound set lists it."""
    return ("modeMusic", clip, 0.8, True)


def write_sound_set(rel, audio_type, sounds):
    """A sound set: each (field, clip[, volume[, loop]]) is a source of the set and the field of its
    audio model that names it, in the order given."""
    sources = [sound_source(*s) for s in sounds]
    refs = {s[0]: {"ref": s[0]} for s in sounds}
    write(rel, {
        "name": audio_type,
        "components": [dict({"type": audio_type}, **refs)],
        "children": sources,
    })


# ---- generated levels ----

def tier_course(rng, tier, index, count, base):
    """How far through its tier a level is, how many stretches it has (the tier's base, up to three
    more through the tier, and one at random) and their difficulty (1 throughout the secret tier)."""
    progress = index / max(1, count - 1)
    stretches = base[tier] + int(progress * 3) + rng.randint(0, 1)
    difficulty = {"easy": 0, "medium": 0 if progress < 0.5 else 1, "hard": 1 if progress < 0.4 else 2,
                  "secret": 1}[tier]
    return progress, stretches, difficulty


def dressed(rng, name, star_chance, switch_chance, may_switch=True):
    """The stretch's form: a star at the given chance, then a switcher where it may have one."""
    if rng.random() < star_chance:
        name += "-star"
    if may_switch and rng.random() < switch_chance:
        name += "-switch"
    return name


def stretch_entry(name, difficulty, speed_range, progress, turn=0):
    """A level's entry for a stretch, its speed growing through the tier within the range, turned by
    `turn` degrees where it is not upright."""
    lo, hi = speed_range
    entry = {"name": name, "difficulty": difficulty}
    speed = round(lo + (hi - lo) * progress, 2)
    if speed != 1.0:
        entry["speed"] = speed
    if turn:
        entry["rot"] = {"x": 0, "y": 0, "z": turn}
    return entry


def tilted(rng, entry, chance=0.35, angles=(-25, -15, 15, 25)):
    """Some stretches keep a tilt of their own; the rest are tilted at random when built."""
    if rng.random() < chance:
        entry["rot"] = {"x": 0, "y": 0, "z": rng.choice(angles)}
    return entry


# ---- looks ----

def particles(lifetime, speed, size, color, world_space, max_particles, rate, radius, sprite):
    """A looping particle system on the effects layer, sprites sent out from a circle of the radius."""
    return {"type": "ParticleSystem",
            "main": {"duration": 1.0, "looping": True, "startLifetime": lifetime, "startSpeed": speed,
                     "startSize": size, "startColor": color, "simulationSpace": 1 if world_space else 0,
                     "maxParticles": max_particles},
            "emission": {"rateOverTime": rate},
            "shape": {"shapeType": 0, "radius": radius},
            "sprite": {"asset": sprite}, "sortingLayer": "fx"}


def level_catalog(mode, catalog):
    """The mode template's list of level files by tier, as write_levels gives them; a tier the mode
    has no levels of is empty."""
    return {
        "type": "ModeLevelCatalog",
        "supportedModes": [mode],
        "easyLevels": catalog.get("easy", []),
        "medLevels": catalog.get("medium", []),
        "hardLevels": catalog.get("hard", []),
    }


def start_hint(header, body, y):
    """A mode's start hint (hud/start-hint): the control named in the header, a line on the rule below,
    the panel `y` units of the interface from the screen's middle, clear of the mode's title."""
    return {"template": "hud/start-hint", "overrides": {
        "Panel": {"transform": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [940, 260],
                                "anchoredPosition": [0, y]}},
        "Panel/Header": {"Text": {"text": header}},
        "Panel/Body": {"Text": {"text": body}},
    }}


# ---- the gravity and ocean stretches ----

STAR_KIND = 1


def sprite(path, color, order, scale=1.0, position=(0, 0, 0), name="look", rotation=0):
    """A sprite child; the scale is one number or (x, y)."""
    sx, sy = (scale, scale) if not isinstance(scale, tuple) else scale
    return {
        "name": name,
        "transform": {"position": list(position), "scale": [sx, sy, 1], "rotation": [0, 0, rotation]},
        "components": [{"type": "SpriteRenderer", "sprite": {"asset": path}, "color": color, "sortingOrder": order}],
    }


def library_part(name):
    """The moving part of a library obstacle, without its level item."""
    with open(os.path.join(ASSETS, "templates", "obstacles", f"{name}.json")) as f:
        doc = json.load(f)
    part = copy.deepcopy(doc["children"][0])
    # Range follows the camera's distance here: the culling parts, which switch colliders back on, stay out.
    part["components"] = [c for c in part["components"] if c["type"] not in ("ObstacleParent", "KClosestObstacle")]
    return part


def star(position, name="star", safe=False):
    """A star a stretch carries; a safe one is where a continue may come back."""
    collectible = {"type": "Collectible", "collectType": STAR_KIND, "size": 0}
    if safe:
        collectible["isSafe"] = True
    collectible["item"] = {"ref": f"{name}-item"}
    return {
        "name": name,
        "layer": OBSTACLE_LAYER,
        "transform": {"position": list(position)},
        "components": [{"type": "CircleCollider2D", "radius": 0.4, "isTrigger": True}, collectible],
        "children": [dict(sprite("sprites/star.shape.json", "#FFFFFF", 3), name="item", id=f"{name}-item")],
    }


def switcher(position=None):
    """The classic four-way switcher, sized to sit inside a stretch (at the position, when given)."""
    with open(os.path.join(ASSETS, "templates", "classic", "switch-4.json")) as f:
        doc = json.load(f)
    doc["components"][1]["size"] = 0
    doc["name"] = "switch"
    doc["components"][1]["item"] = {"ref": "switch-item"}
    doc["children"][0]["id"] = "switch-item"
    if position is not None:
        doc["transform"] = {"position": list(position)}
    return doc


def part_stretch(name, component, part_name, middle, star_y=None, switch_y=None, before=(), after=(),
                 safe_star=False):
    """A stretch built around a library part: the part at `middle` along it, between the mode's own
    children before and after it, then a star and a switcher where their places are given."""
    part = library_part(part_name)
    part.setdefault("transform", {})["position"] = [0, middle, 0]
    children = list(before) + [part] + list(after)
    if star_y is not None:
        children.append(star((0, star_y, 0), safe=safe_star))
    if switch_y is not None:
        children.append(switcher((0, switch_y, 0)))
    return {"name": name, "layer": OBSTACLE_LAYER, "components": [component], "children": children}


def write_forms(folder, variants, build):
    """templates/<folder>/<variant>.json for each variant, built from its form."""
    for variant, form in variants.items():
        write(f"templates/{folder}/{variant}.json", build(*form))


# The library obstacles the stretches are built around: the part, its extent along the stretch,
# whether a star sits inside it, the earliest endless step.
LIBRARY_PARTS = {
    "ring": ("ring-4", 5.0, True, 0),
    "bar": ("color-bar", 2.5, False, 1),
    "square": ("square", 5.2, True, 2),
    "bars": ("horizontal-bars", 2.5, False, 4),
    "starburst": ("starburst", 5.0, True, 6),
}


def start_floor(color, name="ground"):
    """The start item's floor, under the resting ball."""
    return {"name": name, "layer": 9, "transform": {"position": [0, 2.0, 0]},
            "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/start-ground.shape.json"},
                            "color": color},
                           {"type": "BoxCollider2D", "size": [2.6, 0.1]}]}


def finish_end(color, title_y=3.4, finish_y=1.5, width=6, extra=()):
    """The end item: a finish line across the course that ends the level, and any extra children."""
    return {
        "name": "end",
        "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemEnd", "size": 5, "titleOffset": [0, title_y, 0],
                        "finishLine": {"ref": "finish"}}],
        "children": [{
            "name": "finish", "id": "finish", "layer": OBSTACLE_LAYER,
            "transform": {"position": [0, finish_y, 0]},
            "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/finish-line.shape.json"}, "color": color},
                {"type": "BoxCollider2D", "size": [width, 0.3], "isTrigger": True},
                {"type": "TriggerEndGoal", "summaryDelayTime": 1.0},
            ],
        }] + list(extra),
    }


def best_line():
    """The high-score line endless play draws across the course."""
    return {
        "name": "high-score",
        "components": [{"type": "LevelItem", "size": 0}],
        "children": [sprite("sprites/best-line.shape.json", "#FFFFFF99", 1, name="line")],
    }


def family_controller(controller, modes, input_style, ball, background, folder, tutorial, fx=None, **own):
    """The controller of a gravity or ocean mode's template: a mode controller (no layout style) with
    the ball's own settings, any colour to start, the bonus star from level 20, the effects and the
    tutorial, then the mode's own fields in the order given."""
    extra = {"starSchedule": [{"levelThreshold": 20, "dropChancePct": 4,
                               "prefab": {"template": "items/drops/bonus-star-5"}}]}
    if fx:
        extra["fxPrefabs"] = [{"template": fx}]
    fields = {"modeTutorialPrefab": {"template": tutorial}, **own}
    return mode_controller(controller, modes, background, folder, fields,
                           ball={"template": "ball", "overrides": {"": {"ColorBall": ball}}},
                           input_style=input_style, layout_style=None, start_color=RANDOM, before_sounds=extra)


def write_family_mode(folder, title, mode, catalog, controller, extra_children=()):
    """templates/modes/<folder>-mode.json: the controller, the level files by tier and the sound set."""
    write(f"templates/modes/{folder}-mode.json", {
        "name": f"{title} Mode",
        "components": [controller, level_catalog(mode, catalog)],
        "children": [{"template": f"sounds/mode-{folder}", "id": "sounds"}] + list(extra_children),
    })


# ---- the brick-grid modes ----

def sprite_asset(name, shape):
    """A drawn shape the game renders as a sprite: sprites/<name>.shape.json."""
    write(f"sprites/{name}.shape.json", shape)
    return {"asset": f"sprites/{name}.shape.json"}


def renderer(asset, order, color="#FFFFFF", **extra):
    """A sprite renderer of a drawn shape at a sorting order."""
    comp = {"type": "SpriteRenderer", "sprite": {"asset": f"sprites/{asset}.shape.json"}, "color": color,
            "sortingOrder": order}
    comp.update(extra)
    return comp


def write_grid_catalogue(folder, title, obstacles, star, collectibles, end=None, switches=True):
    """templates/catalogs/<folder>.json for a brick-grid mode: the start and the obstacles of the
    folder, its star and collectibles, the end where the levels close with one, and the classic
    switchers where they may stand in the field."""
    component = {"type": "ObstacleCatalog", "title": title, "entryStart": special(folder, "start")}
    if end:
        component["entryEnd"] = end
    component["entryCollectStar"] = star
    if switches:
        component["entrySwitch4"] = special("classic", "switch-4")
        component["entrySwitch3"] = special("classic", "switch-3")
    component["collectibles"] = collectibles
    component["obstacles"] = [special(folder, name) for name in obstacles]
    write(f"templates/catalogs/{folder}.json", {"name": f"{title} Catalog", "components": [component]})


def grid_controller(controller, mode, input_style, ball, background, folder, fields, prefabs=None,
                    before_catalog=None):
    """A brick-grid mode's controller: every item where its level puts it, the ball and the mode's
    own prefabs, the background, the level title without an end title, the catalogue of the folder,
    then the mode's own fields in order."""
    return {"type": controller, "supportedModes": [mode], "inputStyle": input_style, "layoutStyle": 0,
            "useCullingGroupRangeChecks": False, "ballPrefab": ball, **(prefabs or {}),
            "startColor": BLUE, "setBackgroundColor": True, "backgroundColor": background,
            "levelTitlePrefab": {"template": "hud/mode-title"}, "showTitleEnd": False, **(before_catalog or {}),
            "obstacleCatalogPrefabs": [{"template": f"catalogs/{folder}"}], **fields}


def grid_mode_template(title, controller, levels, sounds):
    """A brick-grid mode's template: its controller, its level files (a ModeLevelCatalog component)
    and its sound set as the child the controller refers to."""
    return {"name": f"{title} Mode", "components": [controller, levels],
            "children": [{"template": sounds, "id": "sounds"}]}


# ---- mode templates ----

def mode_controller(controller, modes, background, folder, fields, ball=None, input_style=0, layout_style=0,
                    start_color=BLUE, before_sounds=None):
    """A mode's controller: every item where its level puts it (no layout style at all where it is
    None), the ball (the plain one by default), the background, the level title, the catalogue of the
    folder, any fields that stand before the sound set, the sound set, then the mode's own fields in
    order."""
    c = {"type": controller, "supportedModes": modes, "inputStyle": input_style}
    if layout_style is not None:
        c["layoutStyle"] = layout_style
    c.update({"useCullingGroupRangeChecks": False, "ballPrefab": ball or {"template": "ball"},
              "startColor": start_color, "setBackgroundColor": True, "backgroundColor": background,
              "levelTitlePrefab": {"template": "hud/mode-title"},
              "obstacleCatalogPrefabs": [{"template": f"catalogs/{folder}"}], **(before_sounds or {}),
              "audioModel": {"ref": "sounds"}})
    c.update(fields)
    return c


def write_mode(folder, title, controller, catalog, children, level_mode=None):
    """templates/modes/<folder>-mode.json: the controller, the level files by tier (the secret one
    where the mode has it) of its first mode or the one given, and the children the controller
    refers to."""
    levels = level_catalog(level_mode or controller["supportedModes"][0], catalog)
    if "secret" in catalog:
        levels["secretLevels"] = catalog["secret"]
    write(f"templates/modes/{folder}-mode.json", {"name": f"{title} Mode", "components": [controller, levels],
                                                  "children": children})


# ---- the walking modes (Tower, Dungeon, UpDown, Easter, the sled) ----

KILL = 5
COLORS = [BLUE, GOLD, PINK, PURPLE]
COLOR_NAMES = {BLUE: "blue", GOLD: "gold", PINK: "pink", PURPLE: "purple"}
# Taps while walking are walking jumps.
WALKING_BALL = {"template": "ball", "overrides": {"": {"ColorBall": {"tapState": 10}}}}
CLASSIC_GAPS = [special("classic", "gap-small"), special("classic", "gap"), special("classic", "gap-big")]


def r2(v):
    return round(v, 2)


def at(x, y):
    return {"position": [r2(x), r2(y), 0]}


def load(rel):
    """A template or other JSON asset as the recipes wrote it."""
    with open(os.path.join(ASSETS, rel)) as f:
        return json.load(f)


def rename_ids(node, sfx):
    """Ids and refs made unique within one stretch."""
    if isinstance(node, dict):
        for k, v in list(node.items()):
            if k in ("id", "ref") and isinstance(v, str):
                node[k] = f"{v}{sfx}"
            else:
                rename_ids(v, sfx)
    elif isinstance(node, list):
        for v in node:
            rename_ids(v, sfx)
    return node


def classic_switcher(name, x, y, sfx):
    """A classic switcher ("switch-4", "switch-blue" ...), placed in a stretch, its ids made the
    stretch's own."""
    doc = rename_ids(copy.deepcopy(load(f"templates/classic/{name}.json")), sfx)
    doc["transform"] = at(x, y)
    return doc


def colour_switcher(color, x, y, sfx):
    """The classic switcher to one colour, placed in a stretch, its ids made the stretch's own."""
    return classic_switcher(f"switch-{COLOR_NAMES[color]}", x, y, sfx)


def walking_star(x, y, sfx, count, radius, scale):
    """A star of a walking course, worth `count` (the secret level's count as the mode's cookies)."""
    return {"name": "star", "layer": OBSTACLE_LAYER, "transform": at(x, y), "components": [
        {"type": "CircleCollider2D", "radius": radius, "isTrigger": True},
        {"type": "Collectible", "collectType": 1, "size": 0, "collectCount": count, "item": {"ref": f"item{sfx}"}}],
        "children": [{"name": "item", "id": f"item{sfx}", "transform": {"scale": [scale, scale, 1]}, "components": [
            {"type": "SpriteRenderer", "sprite": {"asset": "sprites/star.shape.json"}, "color": "#FFFFFF",
             "sortingOrder": 4}]}]}


def found_star(scale):
    """What stands in a secret level's star once it was found: the star, faded."""
    return {"name": "star-found", "layer": OBSTACLE_LAYER, "components": [],
            "children": [{"name": "item", "transform": {"scale": [scale, scale, 1]}, "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": "sprites/star.shape.json"}, "color": "#FFFFFF40",
                 "sortingOrder": 4}]}]}


def kill_box(name, asset, color, pos, size):
    """A block of the kill colour: touching it ends the run whatever the ball's colour."""
    return {"name": name, "layer": OBSTACLE_LAYER, "transform": at(*pos), "components": [
        {"type": "SpriteRenderer", "sprite": {"asset": asset}, "color": color, "sortingOrder": 3},
        {"type": "BoxCollider2D", "size": size, "isTrigger": True},
        {"type": "ColorObstacle", "colorType": KILL, "manageSpriteColor": False}]}


def sliding(node, move, cycles):
    """The node on a track that slides it `move` either way and back, in the tiers' cycle times
    (easy, medium, hard)."""
    easy, medium, hard = cycles
    return {"name": f"{node['name']} track", "components": [
        {"type": "ObstacleAnimMove", "animMin": [-move, 0, 0], "animMax": [move, 0, 0], "animReflected": True,
         "cycleTimeEasy": [easy, easy], "cycleTimeMed": [medium, medium], "cycleTimeHard": [hard, hard]}],
        "children": [node]}


def event_zone(name, event, pos, size, value=0, vector=(0, 0, 0)):
    """A trigger that tells the mode `event` (with its value, and its vector unless that is None) as
    the ball enters it."""
    trigger = {"type": "TriggerModeEvent", "eventName": event, "eventValue": value}
    if vector is not None:
        trigger["eventVector"] = list(vector)
    return {"name": name, "layer": OBSTACLE_LAYER, "transform": at(*pos), "components": [
        {"type": "BoxCollider2D", "size": size, "isTrigger": True}, trigger]}


# The switcher stretches of a walking course that has its own: the classic four-way and three-way
# switchers standing on a stretch of ground.
WALKING_SWITCHERS = ("switch-4", "switch-3")


def walking_catalogue(folder, title, names, gaps=None, label=None, own_switchers=False):
    """The catalogue of a walking course: its own start, end and star, the classic high-score line,
    the classic switchers (or, with own_switchers, the folder's WALKING_SWITCHERS stretches: a classic
    switcher alone leaves a gap in the ground the ball falls through), and the course's stretches by
    name."""
    write_catalogue(folder, title, [special(folder, n) for n in names], [special(folder, "star")],
                    high_score=special("classic", "high-score"), switch3=True, gaps=gaps, label=label,
                    switch_folder=folder if own_switchers else "classic")


def course_kinds(rng, tier_rules, tier, index, count, first, colored, colored_runs=False, until_new=False):
    """The contents of a level's stretches: per tier the contents a stretch may hold and the stretches
    of its first and last level. The easy tier starts on `first` to learn on; a content drawn twice
    running is drawn again (once, or until it differs; a `colored` one may run where colored_runs),
    and a `colored` content takes one of the colours as "<colored>-<colour>"."""
    kinds, lo, hi = tier_rules[tier]
    progress = index / max(1, count - 1)
    out = []
    previous = None
    for i in range(lo + int(round(progress * (hi - lo)))):
        kind = first if tier == "easy" and i == 0 else rng.choice(kinds)
        while kind == previous and (kind != colored or not colored_runs):
            kind = rng.choice(kinds)
            if not until_new:
                break
        previous = kind
        if kind == colored:
            kind = f"{colored}-{COLOR_NAMES[rng.choice(COLORS)]}"
        out.append(kind)
    return out


def with_roof(mode, tier, index, kinds, roof, not_after=(), first_level=False):
    """The contents with one `roof` stretch among them, under which a jump loses, so that steady
    jumping never finishes: in every level after the first (and the first where first_level), placed
    by a draw of its own (the rest of the course as without it), never first nor straight after a
    content of `not_after`."""
    if tier == "easy" and index == 0 and not first_level:
        return kinds
    places = [i for i in range(1, len(kinds)) if kinds[i - 1] not in not_after]
    kinds = list(kinds)
    kinds.insert(random.Random(f"{mode}-{tier}-{index}-{roof}").choice(places), roof)
    return kinds


def walking_level(mode, tier_rules, roof=None, not_after=()):
    """The level writer of a jumping course (Easter, the sled): the easy tier starts on a flat stretch
    and a gate takes one of the colours; a `roof` stretch as with_roof places it."""
    def level(tier, index, count):
        rng = random.Random(f"{mode}-{tier}-{index}")
        kinds = course_kinds(rng, tier_rules, tier, index, count, "flat", "gate")
        if roof:
            kinds = with_roof(mode, tier, index, kinds, roof, not_after)
        return [{"name": "start"}] + [{"name": k} for k in kinds] + [{"name": "end"}]
    return level


def walking_controller(controller, modes, background, folder, fields, ball=WALKING_BALL):
    """A walking mode's controller: taps, once the first has started the walk, are jumps."""
    return mode_controller(controller, modes, background, folder, fields, ball=ball)


# The jumping courses (Easter, the sled) run left to right in stretches of one width, each with a kill
# strip under it; their pieces differ only in look.

def walking_slab(prefix, kind, w, h, color, order, y=0.0):
    """A sprite of its own width: colliders keep their size whatever the object's scale."""
    name = f"{prefix}-{kind}-{w:g}"
    write(f"sprites/{name}.shape.json", {"kind": "rectangle", "width": w, "height": h})
    return {"name": kind, "transform": at(0, y), "components": [renderer(name, order, color)]}


def mounds(rng, name, width, height, look):
    """Two low mounds behind a stretch `width` wide (hills, snow drifts), placed and sized by rng."""
    nodes = []
    for i in range(2):
        x = rng.uniform(0.5, width - 0.5)
        nodes.append({"name": f"{name} {i}", "transform": {"position": [r2(x), -0.2, 0.5],
                                                           "scale": [r2(rng.uniform(0.8, 1.3)), height, 1]},
                      "components": [look]})
    return nodes


def pit_strip(width):
    """Catches a ball that falls into a pit of a stretch `width` wide."""
    return {"name": "pit", "layer": OBSTACLE_LAYER, "transform": at(width / 2, -3.0), "components": [
        {"type": "BoxCollider2D", "size": [width + 0.2, 1.0], "isTrigger": True},
        {"type": "ColorObstacle", "colorType": KILL, "manageSpriteColor": False}]}


def walking_spike(name, x, asset, color, tall=False, y=0.0, down=False):
    """A spike standing at x (hanging where down): 0.5 high, cleared by one jump, or tall ("<asset>-tall",
    1.9 high) and needing the second."""
    h = 1.9 if tall else 0.5
    # The box covers the body of the triangle, not its thin tip: a tall spike's reaches 1.47, just over
    # one jump, and a small one's 0.39.
    box, off = ([0.3, 1.45], -0.2) if tall else ([0.4, 0.38], -0.05)
    node = {"name": name, "layer": OBSTACLE_LAYER, "transform": at(x, y - h / 2 if down else y + h / 2),
            "components": [renderer(f"{asset}-tall" if tall else asset, 3, color),
                           {"type": "BoxCollider2D", "size": box, "offset": [0, off], "isTrigger": True},
                           {"type": "ColorObstacle", "colorType": KILL, "manageSpriteColor": False}]}
    if down:
        node["transform"]["scale"] = [1, -1, 1]
    return node


def colour_gate(prefix, name, x, color):
    """Only a ball of the gate's colour passes through."""
    return {"name": name, "layer": OBSTACLE_LAYER, "transform": at(x, 2.0), "components": [
        {"type": "SpriteRenderer", "sprite": {"asset": f"sprites/{prefix}-gate.shape.json"}, "sortingOrder": 3},
        {"type": "BoxCollider2D", "size": [0.3, 4.0], "isTrigger": True},
        {"type": "ColorObstacle", "colorType": color}]}


def glowing(zone, look):
    """A trigger zone drawn as a glow over its box; `look` is the glow's sprite renderer."""
    size = zone["components"][0]["size"]
    zone["children"] = [{"name": "glow", "transform": {"scale": [size[0], size[1], 1]}, "components": [look]}]
    return zone


def low_roof(prefix, overhang, top, color, spike_name, spike_asset, spike_color):
    """A roof hanging low over the ground from x to x, its underside at `low` (overhang = (x0, x1, low)):
    a ball walking along passes under it; one that jumps under it, or is still in the air as it comes,
    hits it. Spikes along its underside are for the look: the roof's box is what the ball meets."""
    x0, x1, low = overhang
    roof = {"name": "roof", "layer": OBSTACLE_LAYER, "transform": at((x0 + x1) / 2, (low + top) / 2),
            "components": [renderer(f"{prefix}-overhang", 2, color),
                           {"type": "BoxCollider2D", "size": [r2(x1 - x0), r2(top - low)], "isTrigger": True},
                           {"type": "ColorObstacle", "colorType": KILL, "manageSpriteColor": False}]}
    spikes = [{"name": f"{spike_name} {i}", "transform": {"position": [r2(x0 + 0.3 + 0.65 * i), r2(low - 0.1), 0],
                                                          "rotation": [0, 0, 180], "scale": [0.6, 0.5, 1]},
               "components": [renderer(spike_asset, 3, spike_color)]} for i in range(5)]
    return [roof] + spikes


def small_switcher(name, x, y, sfx):
    """A classic switcher at four fifths of its size, standing in a stretch."""
    doc = classic_switcher(name, x, y, sfx)
    doc["transform"]["scale"] = [0.8, 0.8, 1]
    return doc


def gate_stretches(prefix, start, floor, star):
    """A jumping course's gate stretches, one a colour ("gate-blue" ...), drawn from endless item `start`
    on: on the ground floor() gives, the switcher to the gate's colour, the gate, and a star past it."""
    def content(color):
        def build(s):
            return [floor(), small_switcher(f"switch-{COLOR_NAMES[color]}", 1.6, 0.45, s + "-sw"),
                    colour_gate(prefix, "gate", 4.2, color), star(5.2, 0.5, s)]
        return build
    return [(f"gate-{COLOR_NAMES[c]}", start, content(c)) for c in COLORS]


def write_stretches(folder, item, contents, switch_content):
    """templates/<folder>/<name>.json for every (name, endless start, builder) of a jumping course, as
    item(name, start, builder) makes it, and its WALKING_SWITCHERS stretches, which endless play never
    draws."""
    for name, start, build in contents:
        write(f"templates/{folder}/{name}.json", item(name, start, build))
    for kind in WALKING_SWITCHERS:
        write(f"templates/{folder}/{kind}.json", item(kind, 0, switch_content(kind), endless=False))


def endless_item(start, endless=True):
    """A stretch's endless fields: drawn from endless item `start` on, medium and hard 10 and 25 later."""
    return {"endlessAvailable": endless, "endlessStartEnd": [start, -1], "endlessMediumHard": [start + 10, start + 25],
            "endlessForceSwitch": 0, "endlessForceStar": False}


def write_jumping_ends(folder, start_ground, end_ground, width, wall_look=()):
    """The start a jumping course's ball stands on and the end whose finish line it crosses, each on its
    ground node, with a wall past the line that stops the ball."""
    write(f"templates/{folder}/start.json", {
        "name": "start", "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemStartLeftPivot", "size": 4, "ballOffset": [1.0, 0.26, 0],
                        "levelChannels": 1, "titleOffset": [2.2, 3.2, 0], "endlessForceSwitch": BLUE}],
        "children": [start_ground, pit_strip(width)]})
    write(f"templates/{folder}/end.json", {
        "name": "end", "layer": OBSTACLE_LAYER,
        "components": [{"type": "LevelItemEndHorizontal", "size": 10, "titleOffset": [3.5, 3.2, 0],
                        "finishLine": {"ref": "finish"}}],
        "children": [end_ground,
                     {"name": "wall", "layer": OBSTACLE_LAYER, "transform": at(15.6, 1.5), "components": [
                         *wall_look, {"type": "BoxCollider2D", "size": [0.4, 3.0],
                                      "material": {"friction": 0, "bounciness": 0.4}}]},
                     {"name": "finish", "id": "finish", "layer": OBSTACLE_LAYER, "transform": at(1.5, 2.0),
                      "components": [
                          {"type": "SpriteRenderer", "sprite": {"asset": "sprites/finish-line.shape.json"},
                           "color": "#FFE7A0", "sortingOrder": 2},
                          {"type": "BoxCollider2D", "size": [0.6, 4.0], "isTrigger": True},
                          {"type": "TriggerEndGoal", "summaryDelayTime": 1.0}]}]})


# ---- the slope modes (Lucky, Ski) ----

SLOPE_TIER_POOLS = {
    "easy": ["color-bar", "color-bar", "ring", "horizontal-bars"],
    "medium": ["color-bar", "ring", "horizontal-bars", "square"],
    "hard": ["ring", "horizontal-bars", "square", "cross-side", "cross-side"],
}
SLOPE_TIER_STARS = {"easy": 0.8, "medium": 0.55, "hard": 0.4}


def slope_level(rng, tier, index, count, head, switch_chance, own=None, tail=()):
    """A slope level: the head entries, then obstacles of the tier's pool, more through the tier, the
    hard tier's faster; a classic switcher the level places (after the second obstacle since the last
    at the latest), a star before an obstacle that holds one; the tail, a small gap and the end.
    own(obstacles) gives the mode's own entries before the i-th obstacle, as a function of i."""
    progress, obstacles, difficulty = course_size(rng, tier, index, count, {"easy": 4, "medium": 6, "hard": 8})
    course = switched_course(rng, tier, progress, obstacles, difficulty, SLOPE_TIER_POOLS[tier], switch_chance,
                             lambda _: "switch-4", lambda name: SLOPE_OBSTACLES[name][3], SLOPE_TIER_STARS[tier],
                             own_before=own(obstacles) if own else None)
    return list(head) + course + list(tail) + [{"name": "gap-small"}, {"name": "end"}]


# ---- the track modes (Line, Ghost) ----

# The same ball, walking the track instead of flying: a tap sets its speed along it.
TRACK_BALL = {"template": "ball", "overrides": {"": {"ColorBall": {"tapState": 11}}}}


def track_controller(controller, modes, background, folder, fields):
    """A track mode's controller: the walking ball on the track, from a colour at random, then the
    mode's own fields in order."""
    return {"type": controller, "supportedModes": modes, "inputStyle": 0, "startColor": RANDOM,
            "setBackgroundColor": True, "backgroundColor": background, "ballPrefab": TRACK_BALL,
            "levelTitlePrefab": {"template": "hud/mode-title"},
            "obstacleCatalogPrefabs": [{"template": f"catalogs/{folder}"}], "audioModel": {"ref": "sounds"},
            **fields}


# ---- modes with a folder of their own (Freedom, Lite Brite) ----

def write_own_catalogue(folder, title, names, switch4="switch-4", switch3="switch-3"):
    """templates/catalogs/<folder>.json where every entry is a template of the mode's own folder: its
    start, end, high-score line, star and switchers, and the named obstacles."""
    component = {"type": "ObstacleCatalog", "title": title}
    for field, name in (("entryStart", "start"), ("entryEnd", "end"), ("entryHighScore", "high-score"),
                        ("entryCollectStar", "star"), ("entrySwitch4", switch4), ("entrySwitch3", switch3)):
        component[field] = special(folder, name)
    component["collectibles"] = [special(folder, "star")]
    component["obstacles"] = [special(folder, n) for n in names]
    write(f"templates/catalogs/{folder}.json", {"name": f"{title} Catalog", "components": [component]})


# ---- obstacle courses ----

def obstacle_entry(name, difficulty, tier, progress, hard_speed_step, dress=None):
    """A level's entry for an obstacle, dress(entry) giving it the mode's own parameters; the hard
    tier's grow faster through it by the step."""
    entry = {"name": name, "difficulty": difficulty}
    if dress:
        dress(entry)
    if tier == "hard":
        entry["speed"] = round(1.0 + hard_speed_step * progress, 2)
    return entry


def course_size(rng, tier, index, count, base):
    """How far through its tier a level is, how many obstacles it has (the tier's base, up to three
    more through the tier, and one at random) and their difficulty, which rises within a tier."""
    progress = index / max(1, count - 1)
    obstacles = base[tier] + int(progress * 3) + rng.randint(0, 1)
    difficulty = {"easy": 0, "medium": 0 if progress < 0.4 else 1, "hard": 1 if progress < 0.3 else 2}[tier]
    return progress, obstacles, difficulty


def starred_course(rng, tier, progress, obstacles, difficulty, pool, star_inside, star_chance, dress=None,
                   hard_speed_step=0.2):
    """A level's obstacles drawn from the pool, one that holds a star in its starred form ("<name>-star")
    at the chance, the hard tier's faster through it by the step. dress(i, entry) gives the i-th entry
    the mode's own parameters."""
    entries = []
    for i in range(obstacles):
        name = rng.choice(pool)
        if star_inside(name) and rng.random() < star_chance:
            name += "-star"
        own = (lambda entry, i=i: dress(i, entry)) if dress else None
        entries.append(obstacle_entry(name, difficulty, tier, progress, hard_speed_step, own))
    return entries


# ---- the bonus-star modes (Firefly, Tavora, Escape) ----

def star_drop_controller(controller, modes, background, folder, fields, start_color=RANDOM, layout_style=0):
    """A controller whose levels drop a five-star bonus now and then from the tenth on: the plain ball,
    the background, the level title, the catalogue of the folder and the sound set, then the mode's
    own fields in order."""
    return {"type": controller, "supportedModes": modes, "inputStyle": 0, "layoutStyle": layout_style,
            "useCullingGroupRangeChecks": False, "setBackgroundColor": True, "backgroundColor": background,
            "ballPrefab": {"template": "ball"}, "startColor": start_color,
            "levelTitlePrefab": {"template": "hud/mode-title"},
            "obstacleCatalogPrefabs": [{"template": f"catalogs/{folder}"}],
            "starSchedule": [
                {"levelThreshold": 10, "dropChancePct": 4, "prefab": {"template": "items/drops/bonus-star-5"}}],
            "audioModel": {"ref": "sounds"}, **fields}


# ---- the aimed-shot modes (Launch, MiniGolf, WorldCup) ----

AIM_NODE_KIND = 3


def aimed_node(radius, kind=AIM_NODE_KIND):
    """The node a shot flies to: collected on arrival, worth nothing by itself."""
    return {"name": "node", "layer": OBSTACLE_LAYER,
            "components": [{"type": "CircleCollider2D", "radius": radius, "isTrigger": True},
                           {"type": "Collectible", "collectType": kind, "size": 0, "collectCount": 0,
                            "allowBonusUpgrade": False, "item": {"ref": "node-item"}}],
            "children": [{"name": "item", "id": "node-item"}]}


# The straight stretches of launch and mini-golf: the library part guarding the way, where it stands
# across the path, whether a star sits in its middle, the earliest endless step.
GUARDED_STRETCHES = {
    # A ring turning beside the path, which crosses only the outside of one arc at a time.
    "ring": ("ring-4", 1.7, True, 0),
    "ring-left": ("ring-4", -1.7, True, 1),
    "bar": ("color-bar", 0.0, False, 1),
    "bars": ("horizontal-bars", 0.0, False, 4),
    "cross": ("cross", -1.55, True, 6),
    "cross-right": ("cross", 1.55, True, 8),
}


def guarded_way(name, stretch):
    """A straight stretch's obstacles, its guard halfway along, and where its star goes: inside the
    guard, or past a guard that has no middle to fly through."""
    part_name, side, star_inside, _ = GUARDED_STRETCHES[name]
    part = library_part(part_name)
    part.setdefault("transform", {})["position"] = [side, 0, 0]
    obstacles = {"name": "obstacles", "id": "obstacles", "transform": {"position": [0, stretch / 2, 0]},
                 "children": [part]}
    return obstacles, (0, stretch / 2 if star_inside else stretch * 0.72, 0)


def aim_line(points, start_width, alpha_keys):
    """The aim: a white line of `points` from the ball, narrowing to its end and fading by the
    alpha keys."""
    return {
        "name": "aim-line",
        "components": [{"type": "LineRenderer", "positions": [[0, 0, 0]] * points, "startWidth": start_width,
                        "endWidth": 0.03, "useColorGradient": True, "sortingOrder": 0,
                        "colorGradient": {"colorKeys": [["#FFFFFF", 0], ["#FFFFFF", 1]],
                                          "alphaKeys": alpha_keys}}],
    }


def aimed_controller(controller, modes, ball, background, folder, star_schedule, fields):
    """An aimed-shot mode's controller: the mode's ball, the background, the level title only at the
    end (the start leaves no room for it under the resting ball), the catalogue of the folder, the
    bonus stars and the sound set, then the mode's own fields in order."""
    return {"type": controller, "supportedModes": modes, "inputStyle": 0, "useCullingGroupRangeChecks": False,
            "ballPrefab": ball, "startColor": RANDOM, "setBackgroundColor": True, "backgroundColor": background,
            "levelTitlePrefab": {"template": "hud/mode-title"}, "showTitleStart": False,
            "obstacleCatalogPrefabs": [{"template": f"catalogs/{folder}"}], "starSchedule": star_schedule,
            "audioModel": {"ref": "sounds"}, **fields}


def switched_course(rng, tier, progress, obstacles, difficulty, pool, switch_chance, switcher, star_inside,
                    star_chance, own_before=None, own_star=None, switch_after=2, hard_speed_step=0.25):
    """A level's obstacles drawn from the pool, the hard tier's faster through it by the step; a
    switcher the level places (switcher(name) names it for the obstacle it stands before) at the
    chance, and after `switch_after` obstacles since the last at the latest; a star at its chance
    before an obstacle that holds one, unless own_star(i) names the star the i-th obstacle holds for
    sure. own_before(i) gives the mode's own entries before the i-th obstacle."""
    entries = []
    since_switch = 0
    for i in range(obstacles):
        if own_before:
            entries += own_before(i)
        name = rng.choice(pool)
        if i > 0 and (since_switch >= switch_after or rng.random() < switch_chance):
            entries.append({"name": switcher(name)})
            since_switch = 0
        if star_inside(name):
            kind = own_star(i) if own_star else None
            if kind:
                entries.append({"name": kind})
            elif rng.random() < star_chance:
                entries.append({"name": "star"})
        entries.append(obstacle_entry(name, difficulty, tier, progress, hard_speed_step))
        since_switch += 1
    return entries
