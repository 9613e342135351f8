"""What the mode recipes share: the four forms of a stretch, the catalogue and its endless entries, the
mode's sound set, and how a tier's generated level grows and dresses its stretches. A recipe keeps
only what its mode makes its own.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_classic import BLUE, RANDOM, write  # noqa: E402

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
                    gaps=None, label=None):
    """templates/catalogs/<name>.json: the start, finish line, high-score line and star of the mode's
    folder (another folder's where given), the classic four-way (and three-way) switcher, and the
    stretches; gaps where the mode's layout draws them. It is called "<label> Catalog", the title's by
    default."""
    folder = folder or name
    entries = {
        "type": "ObstacleCatalog",
        "title": title,
        "entryStart": special(folder, "start"),
        "entryEnd": special(folder, end),
        "entryHighScore": high_score or special(folder, "high-score"),
        "entryCollectStar": collectibles[0],
        "entrySwitch4": special("classic", "switch-4"),
    }
    if switch3:
        entries["entrySwitch3"] = special("classic", "switch-3")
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
    more through the tier, and one at random) and their difficulty."""
    progress = index / max(1, count - 1)
    stretches = base[tier] + int(progress * 3) + rng.randint(0, 1)
    difficulty = {"easy": 0, "medium": 0 if progress < 0.5 else 1, "hard": 1 if progress < 0.4 else 2}[tier]
    return progress, stretches, difficulty


def dressed(rng, name, star_chance, switch_chance, may_switch=True):
    """The stretch's form: a star at the given chance, then a switcher where it may have one."""
    if rng.random() < star_chance:
        name += "-star"
    if may_switch and rng.random() < switch_chance:
        name += "-switch"
    return name


def stretch_entry(name, difficulty, speed_range, progress):
    """A level's entry for a stretch, its speed growing through the tier within the range."""
    lo, hi = speed_range
    entry = {"name": name, "difficulty": difficulty}
    speed = round(lo + (hi - lo) * progress, 2)
    if speed != 1.0:
        entry["speed"] = speed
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
