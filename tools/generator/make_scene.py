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
    ("Rebound", 4, "rebound"), ("Star", 6, "star"), ("LED", 7, "litebrite"), ("Goal", 9, "worldcup"),
    ("Magma", 10, "lava"), ("Fireworks", 11, "fireworks"), ("Track", 14, "line"), ("Clock", 15, "control"),
    ("Escape", 16, "escape"), ("Halloween", 17, "halloween"), ("Sled", 19, "ice"), ("Holiday", 20, "holiday"),
    ("Block2", 21, "brick2"), ("FlipFlop", 22, "updown"), ("Invader", 23, "defender"), ("Lucky", 24, "lucky"),
    ("DeepOcean", 25, "deepocean"), ("Freedom", 26, "freedom"), ("Dungeon", 28, "dungeon"),
    ("Firefly", 29, "firefly"), ("Ghost", 30, "ghost"), ("MiniGolf", 31, "minigolf"), ("Ski", 32, "ski"),
]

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
            "startSimilarityScoreThreshold": 0.55,
            "endSimilarityScoreThreshold": 0.75,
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
        "bUsingSwitchers": True,
        "obstacleSpawnRotations": [[0, 0, r] for r in (0, 45, 90, 135, 180, 225, 270, 315)],
    }


def main():
    modes = [m for m in (mode_record(*entry) for entry in MODES) if m]
    scene = {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -12]},
         "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": "#292929"}]},
        {"name": "Generator", "id": "generator",
         "components": [{"type": "ModeRegistry", "Modes": modes},
                        {"type": "Generator", "ModeRegistry": {"ref": "generator"}}]},
        # The box the generator measures of an obstacle, outlined over it.
        {"template": "obstacles/cross", "name": "AABB test", "transform": {"position": [0, 0, 0]},
         "components": [{"type": "AABBTest"},
                        {"type": "LineRenderer", "widthMultiplier": 0.06, "sortingOrder": 50}]},
    ]}
    with open(os.path.join(ASSETS, "scenes", "generator.json"), "w") as f:
        json.dump(scene, f, indent=2)
        f.write("\n")
    print("generator scene: %d modes" % len(modes))


if __name__ == "__main__":
    main()
