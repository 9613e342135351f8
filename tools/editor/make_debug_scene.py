"""Writes the scene of the developer tool it is named after (run it again after changing it)."""
import json, os
import sys
ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.dirname(__file__))
from ui_nodes import bar, button, node, rect, text  # noqa: E402

objects = [
    {"name": "Palette", "components": [{"type": "ColorModel"}]},
    {"name": "Time", "components": [{"type": "TimeModelUpdater"}]},
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0.6, -24]},
     "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": "#292929"}]},
    {"template": "obstacles/ring-4", "name": "ring-4", "transform": {"position": [0, 6.0, 0]}},
    {"template": "obstacles/square", "name": "square", "transform": {"position": [0, 0.0, 0]}},
    {"template": "obstacles/cross", "name": "cross", "transform": {"position": [0, -6.0, 0]}},
    {"template": "ball", "name": "ball", "id": "debugBall", "transform": {"position": [0, 10, 0]},
     "overrides": {"": {"ColorBall": {"gravityDown": 0.25}}}},
    {"name": "Drops", "components": [{"type": "ObstacleGalleryController", "ball": {"ref": "debugBall"},
                                      "dropFrom": [0, 10.2, 0], "floorY": -10.6}]},
    {"name": "Proximity Debug", "components": [{"type": "ObstacleDebugController",
        "closestObstaclePrefab": {"template": "debug/closest-obstacle-marker"},
        "closestColliderPrefab": {"template": "debug/closest-collider-marker"}}]},
    node("Panel", rect((0, 0), (1, 1), (0, 0), (0, 0)), [
        {"type": "Canvas", "matchWidthOrHeight": 1},
        {"type": "ObstacleDebugSceneUI", "speedTestButtonText": {"ref": "speedTestLabel"},
         "debugButtonText": {"ref": "debugLabel"}, "speedTestButton": {"ref": "speedTestButton"},
         "debugButton": {"ref": "debugButton"}, "homeButton": {"ref": "homeButton"}}], [
        bar("Top Bar", (0, 1), (1, 1), (0, 230), (0, 0), (0.5, 1)),
        text("Title", "<b>PROXIMITY DEBUG</b>", (0, 90), (0, -24), 56),
        text("Hint", "The ring marks the obstacle nearest the ball, the red dots its colliders that are on.",
             (-80, 90), (0, -120), 28, "#BBBBBB"),
        bar("Bottom Bar", (0, 0), (1, 0), (0, 230), (0, 0), (0.5, 0)),
        text("Speed Caption", "HIDE FAR GROUPS", (400, 40), (-340, -1700), 24, "#BBBBBB", amin=(0.5, 1),
             amax=(0.5, 1)),
        button("Speed Test", "", "speedTestButton", (-340, -1750), size=(300, 96), color="#7A4FD0",
               labelId="speedTestLabel"),
        button("Debug", "MARKERS OFF", "debugButton", (0, -1750), size=(300, 96), color="#E8356B", font=30,
               labelId="debugLabel"),
        button("Home", "HOME", "homeButton", (340, -1750), size=(300, 96), color="#3A7BD5"),
    ]),
]
with open(os.path.join(ROOT, "assets", "scenes", "obstacle-debug.json"), "w") as f:
    json.dump({"objects": objects}, f, indent=1)
