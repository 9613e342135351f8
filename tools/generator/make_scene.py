#!/usr/bin/env python3
"""Writes assets/scenes/generator.json: the level generator's scene, whose mode registry lists every
mode the generator works on with its designer settings (obstacle catalogues, level-file marks,
similarity thresholds, difficulty influences and the weights of the obstacle features)."""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

# The generator's mode names and the game's mode templates they read.
MODES = [
    ("Classic", 0, "classic"), ("Tavora", 1, "tavora"), ("Launch", 2, "launch"), ("Block", 3, "brick"),
    ("Rebound", 4, "rebound"), ("Compass", 5, "gravity"), ("Star", 6, "star"), ("LED", 7, "litebrite"),
    ("Ocean", 8, "summer"), ("Goal", 9, "worldcup"), ("Magma", 10, "lava"), ("Fireworks", 11, "fireworks"),
    ("Castle", 12, "tower"), ("Bee", 13, "blackwhite"), ("Track", 14, "line"), ("Clock", 15, "control"),
    ("Escape", 16, "escape"), ("Halloween", 17, "halloween"), ("Kite", 18, "autumn"), ("Sled", 19, "ice"),
    ("Holiday", 20, "holiday"), ("Block2", 21, "brick2"), ("FlipFlop", 22, "updown"),
    ("Invader", 23, "valentines"), ("Lucky", 24, "lucky"), ("DeepOcean", 25, "deepocean"),
    ("Freedom", 26, "freedom"), ("Run", 27, "easter"), ("Dungeon", 28, "dungeon"), ("Firefly", 29, "firefly"),
    ("Ghost", 30, "ghost"), ("MiniGolf", 31, "minigolf"), ("Ski", 32, "ski"), ("Galaxy", 33, "defender"),
]

# Modes whose levels are laid out by position (the grid layouts): the generator stacks obstacles and
# has no placement step, so it does not offer them.
PLACED_BY_POSITION = {"brick", "brick2", "rebound", "lava", "valentines"}
# Modes whose generated levels would not be fit to play, so the generator does not offer them: Ski
# and Escape have two easy obstacles, and every easy level drawn from them stays as alike a shipped
# one as the shipped ones are to each other; steady taps win the easiest generated level of Line,
# Lucky, Ghost and Defender, and nothing in the generator keeps such a level out yet; MiniGolf's
# first generated level is won by steady taps without switchers between its obstacles, and with
# them the search finds no shot that sinks it.
UNFIT = {"ski", "escape", "line", "lucky", "ghost", "defender", "minigolf"}

# Modes with only two or three easy obstacles, whose shipped easy levels are already two-thirds to
# five-sixths alike one another: a fresh easy level cannot stay further from them than that. They
# start where the others end and still refuse a copy; Bee starts at 0.8, its fresh three-obstacle
# easy levels coming to 0.78 of a shipped one.
SIMILARITY = {"Tavora": (0.75, 0.85), "Star": (0.75, 0.85), "Bee": (0.8, 0.85), "Clock": (0.75, 0.85),
              "Kite": (0.75, 0.85), "Firefly": (0.75, 0.85)}

FEATURES = 54


def feature_weights():
    """The starting weights of the 54 feature slots: coloured, moving parts weigh most, then the uses
    in harder tiers (uses in easy levels make an obstacle easier), its size, its kinds of motion and
    the shapes its name tells."""
    w = [0.0] * FEATURES
    w[0] = 0.5                         # a three-colour forced switch
    for s, v in ((1, 1.0), (2, 0.8), (3, 0.6), (4, 0.2), (5, 0.7), (6, 0.5), (7, 0.3), (8, 0.05), (9, 0.2)):
        w[s] = v
    w[10] = -0.3                       # a star of its own
    w[11], w[12], w[13] = -0.6, 0.4, 1.0
    w[14], w[15] = 0.4, 0.4
    for s in range(16, 37):
        w[s] = 0.5
    for s in range(37, 50):
        w[s] = 0.25
    return w


def catalogs_of(template):
    for c in template["components"]:
        if "obstacleCatalogPrefabs" in c:
            return [e for e in c["obstacleCatalogPrefabs"]]
    return []


# Walking modes whose generated obstacles alone a steady rhythm of hops passes: their generated
# levels put the catalogue's switcher stretch between obstacles, though their shipped levels hold
# none (the sled's has its switcher under a low roof, which a hopping sled hits).
SWITCHED_ANYWAY = {"ice", "easter"}


def shipped_levels_switch(folder):
    """Whether the mode's shipped levels put colour switchers of their own between their obstacles
    ("switch-4", "collect-switch-4" ...): generated ones then do so too. Modes whose obstacles carry
    their switchers ("bar-switch") or that hold none get no switcher entries."""
    if folder in SWITCHED_ANYWAY:
        return True
    for tier in ("easy", "medium", "hard"):
        directory = os.path.join(ASSETS, "levels", folder, tier)
        for file in sorted(os.listdir(directory)) if os.path.isdir(directory) else []:
            with open(os.path.join(directory, file)) as f:
                if any((entry.get("name") or "").startswith(("switch", "collect-switch")) for entry in json.load(f)):
                    return True
    return False


def mode_record(name, value, folder):
    path = os.path.join(ASSETS, "templates", "modes", folder + "-mode.json")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        template = json.load(f)
    catalogs = catalogs_of(template)
    if not catalogs or not any(c["type"] == "ModeLevelCatalog" for c in template["components"]):
        return None
    return {
        "name": name,
        "modeName": value,
        "modePrefab": {"template": "modes/" + folder + "-mode"},
        "catalogs": catalogs,
        "modeConfig": {
            "levelReadFilenameSignatures": ["easy", "medium", "hard"],
            "levelWriteFilenameSignatures": ["gen-easy", "gen-medium", "gen-hard", "gen-expert", "gen-insane",
                                             "gen-imaginary"],
            "startSimilarityScoreThreshold": SIMILARITY.get(name, (0.55, 0.75))[0],
            "endSimilarityScoreThreshold": SIMILARITY.get(name, (0.55, 0.75))[1],
            "minLevelDifficultyInfluence": 0.1,
            "maxLevelDifficultyInfluence": 0.2,
            "minObstacleDifficultyInfluence": 0.1,
        },
        "obstacleDifficultyConfig": {
            "featureWeights": feature_weights(),
            # The last four slots are kept for later features.
            "isWeightActivated": [s < 50 for s in range(FEATURES)],
        },
        "LevelReadDirectories": ["assets/levels/" + folder + "/easy", "assets/levels/" + folder + "/medium",
                                 "assets/levels/" + folder + "/hard"],
        "levelWriteDirectory": "assets/levels/" + folder + "/generated",
        "bUsingSwitchers": shipped_levels_switch(folder),
        # Only the compass mode turns its obstacles: the headings its courses take, in order, so that a
        # step of the walk turns the course by one notch.
        "obstacleSpawnRotations": [[0, 0, r] for r in ((-90, -45, 0, 45, 90) if name == "Compass" else
                                                       (0, 45, 90, 135, 180, 225, 270, 315))],
    }


PILL = {"asset": "sprites/ui/button-pill.shape.json"}


def rect(name, anchor_min, anchor_max, size, pos, components=(), children=(), pivot=None, obj_id=None,
         active=True):
    t = {"anchorMin": anchor_min, "anchorMax": anchor_max, "sizeDelta": size, "anchoredPosition": pos}
    if pivot:
        t["pivot"] = pivot
    o = {"name": name, "transformType": "RectTransform", "transform": t, "components": list(components),
         "children": list(children)}
    if obj_id:
        o["id"] = obj_id
    if not active:
        o["active"] = False
    return o


def text(value, size=40, align=4, color="#FFFFFF"):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color,
            "raycastTarget": False}


def label(name, value, size=40, align=4):
    return rect(name, [0, 0], [1, 1], [0, 0], [0, 0], [text(value, size, align)])


def dropdown(key):
    caption = key + "Caption"
    item_label = key + "ItemLabel"
    template = rect("Template", [0, 0], [1, 0], [0, 480], [0, 0],
                    [{"type": "Image", "color": "#2A2640"}],
                    [rect("Content", [0, 1], [1, 1], [0, 60], [0, 0], [], [
                        rect("Item", [0, 1], [1, 1], [0, 60], [0, -30],
                             [{"type": "Image", "color": "#3A3656"}, {"type": "Toggle"}],
                             [rect("Item Label", [0, 0], [1, 1], [-20, 0], [0, 0],
                                   [text("", 34)], obj_id=item_label)])],
                        pivot=[0.5, 1])],
                    pivot=[0.5, 1], obj_id=key + "Template", active=False)
    return [{"type": "Image", "color": "#3A3656", "sprite": PILL, "imageType": 1},
            {"type": "Dropdown", "id": key, "template": {"ref": key + "Template"},
             "captionText": {"ref": caption}, "itemText": {"ref": item_label}}], \
           [rect("Label", [0, 0], [1, 1], [-30, 0], [0, 0], [text("", 36)], obj_id=caption), template]


def slider(key, low, high, value):
    return [{"type": "Image", "color": "#3A3656", "sprite": PILL, "imageType": 1},
            {"type": "Slider", "id": key, "minValue": low, "maxValue": high, "value": value,
             "fillRect": {"ref": key + "Fill"}, "handleRect": {"ref": key + "Handle"}}], [
        rect("Fill Area", [0, 0], [1, 1], [-40, -24], [0, 0], [], [
            rect("Fill", [0, 0], [0, 1], [0, 0], [0, 0],
                 [{"type": "Image", "color": "#36E1F2", "sprite": PILL, "imageType": 1, "raycastTarget": False}],
                 obj_id=key + "Fill")]),
        rect("Handle Area", [0, 0], [1, 1], [-60, 0], [0, 0], [], [
            rect("Handle", [0, 0], [0, 1], [60, 0], [0, 0],
                 [{"type": "Image", "color": "#FFFFFF", "sprite": {"asset": "sprites/circle.shape.json"},
                   "raycastTarget": False}], obj_id=key + "Handle")])]


def input_field(key):
    return [{"type": "Image", "color": "#3A3656", "sprite": PILL, "imageType": 1},
            {"type": "InputField", "id": key, "textComponent": {"ref": key + "Text"},
             "placeholder": {"ref": key + "Hint"}, "characterValidation": 1, "characterLimit": 4}], [
        rect("Text", [0, 0], [1, 1], [-30, 0], [0, 0], [text("", 36)], obj_id=key + "Text"),
        rect("Placeholder", [0, 0], [1, 1], [-30, 0], [0, 0], [text("levels per tier", 32, 4, "#8C88A8")],
             obj_id=key + "Hint")]


def panel():
    rows = [
        ("MODE", "gameModeDropdown", dropdown), ("FROM", "startDifficultyDropdown", dropdown),
        ("TO", "endDifficultyDropdown", dropdown), ("EASING", "difficultyEasingDropdown", dropdown),
        ("SAMPLING", "dataSamplingDropdown", dropdown), ("LEVELS", "levelCountInputField", input_field),
        ("START OFFSET", "startDifficultySlider", lambda k: slider(k, 0, 1, 0)),
        ("END OFFSET", "endDifficultySlider", lambda k: slider(k, 0, 2, 0)),
        ("NERFING", "lowerDifficultyNerfingSlider", lambda k: slider(k, 0, 1, 0)),
        ("BUFFING", "higherDifficultyBuffingSlider", lambda k: slider(k, 0, 1, 0)),
    ]
    children = [rect("Title", [0, 1], [1, 1], [0, 120], [0, -40], [text("<b>LEVEL GENERATOR</b>", 64)],
                     pivot=[0.5, 1])]
    y = -180
    # Lower rows first, so that an open list hangs over the rows below it.
    row_objects = []
    for caption, key, make in rows:
        components, parts = make(key)
        row_objects.append(rect(caption.title() + " Row", [0.5, 1], [0.5, 1], [960, 80], [0, y], [], [
            rect("Caption", [0, 0], [0.36, 1], [0, 0], [0, 0], [text(caption, 34, 3, "#B8B4D8")]),
            rect("Control", [0.38, 0], [1, 1], [0, 0], [0, 0], components, parts)], pivot=[0.5, 1]))
        y -= 96
    children += reversed(row_objects)
    buttons = [("START", "startButton", True), ("GENERATE", "generateButton", False),
               ("TRAIN", "trainButton", False), ("SOLVE", "solveButton", False),
               ("RANDOM ALL", "updateAllFeaturesButton", True), ("RANDOM ONE", "updateSingleFeatureButton", True),
               ("RANDOM SET", "updateSetOfFeaturesButton", True), ("MANUAL", "manullyUpdateFeaturesButton", True),
               ("STEP ALL", "updateAllFeaturesOneAtATimeButton", True), ("CROSS OVER", "crossOverButton", True),
               ("RESET", "resetButton", True)]
    y -= 20
    for i, (caption, key, shown) in enumerate(buttons):
        col, row = i % 3, i // 3
        colour = "#E8356B" if key in ("startButton", "generateButton") else "#4B4570"
        children.append(rect(caption.title(), [0.5, 1], [0.5, 1], [300, 84], [-320 + 320 * col, y - 100 * row],
                             [{"type": "Image", "color": colour, "sprite": PILL, "imageType": 1},
                              {"type": "Button", "id": key}], [label("Label", caption, 34)],
                             pivot=[0.5, 1], active=shown))
    refs = {key: {"ref": key} for _, key, _ in rows}
    refs.update({key: {"ref": key} for _, key, _ in buttons})
    return rect("Generator Panel", [0, 0], [1, 1], [0, 0], [0, 0],
                [{"type": "Canvas", "matchWidthOrHeight": 1}, dict({"type": "UIController"}, **refs)], children)


def kept_weights(path):
    """The weights the generator wrote back into the scene for each mode (by mode value), so that a
    rebuilt scene keeps what a weight search found."""
    try:
        with open(path) as f:
            scene = json.load(f)
    except (OSError, ValueError):
        return {}
    kept = {}
    for obj in scene.get("objects", []):
        for comp in obj.get("components", []):
            if comp.get("type") == "ModeRegistry":
                for mode in comp.get("Modes", []):
                    weights = mode.get("obstacleDifficultyConfig", {}).get("featureWeights")
                    if isinstance(weights, list) and len(weights) == FEATURES:
                        kept[mode.get("modeName")] = weights
    return kept


def main():
    scene_path = os.path.join(ASSETS, "scenes", "generator.json")
    kept = kept_weights(scene_path)
    modes = [m for m in (mode_record(*entry) for entry in MODES if entry[2] not in PLACED_BY_POSITION | UNFIT) if m]
    for m in modes:
        if m["modeName"] in kept:
            m["obstacleDifficultyConfig"]["featureWeights"] = kept[m["modeName"]]
    scene = {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -12]},
         "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": "#292929"}]},
        {"name": "Generator", "id": "generator",
         "components": [{"type": "ModeRegistry", "Modes": modes, "sceneFile": "scenes/generator.json"},
                        {"type": "Generator", "ModeRegistry": {"ref": "generator"}}]},
        # The learning data's front end: by default it computes the scaling rubric and reads the
        # feature vectors, centroids and clusters prepared beside the generator.
        {"name": "Data PreProcessing",
         "components": [{"type": "DataPreProcessingManager", "gameMode": 0,
                         "ModeRegistry": {"ref": "generator"}}]},
        # The box the generator measures of an obstacle, outlined over it.
        {"template": "obstacles/cross", "name": "AABB test", "transform": {"position": [0, -5.6, 0], "scale": [0.75, 0.75, 1]},
         "components": [{"type": "AABBTest"},
                        {"type": "LineRenderer", "widthMultiplier": 0.06, "sortingOrder": 50}]},
        panel(),
    ]}
    with open(scene_path, "w") as f:
        json.dump(scene, f, indent=2)
        f.write("\n")
    print("generator scene: %d modes" % len(modes))


if __name__ == "__main__":
    main()
