"""Writes the scene of the developer tool it is named after (run it again after changing it)."""
import json, os
ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
import sys
sys.path.insert(0, os.path.dirname(__file__))
from ui_nodes import bar, button, dropdown, inputRow, node, rect, text  # noqa: E402

GRAVITY=["ring","bar","square","bars","starburst"]
registries=[
 {"ModeName":"Gravity","Registry":[{"name":n,"newObstacle":{"template":"optimized/gravity/"+n},"originalObstacle":{"template":"gravity/"+n}} for n in GRAVITY]},
 {"ModeName":"Classic","Registry":[{"name":n,"newObstacle":{"template":"obstacles/"+n}} for n in ["ring-4","square","cross","color-bar","starburst"]]},
]
countButtons=[("One","1","OneObstacleButton",-400),("Ten","10","TenObstacleButton",-200),("Twenty","20","TwentyObstacleButton",0),
              ("Thirty","30","ThirtyObstacleButton",200),("Sixty","60","SixtyObstacleButton",400)]
comparison=node("Comparison View", rect((0,0),(1,1),(0,0),(0,0)), [], [
   bar("Top Bar",(0,1),(1,1),(0,470),(0,0),(0.5,1)),
   text("Title","<b>OBSTACLE OPTIMISER</b>",(0,90),(0,-24),56),
   button("Registry Left","<","leftRegistryButton",(-420,-130),size=(120,84),color="#3A7BD5",font=44),
   text("Registry","",(560,50),(0,-128),40,id="registryName",amin=(0.5,1),amax=(0.5,1)),
   text("Registry Index","",(560,36),(0,-176),26,"#BBBBBB",id="registryIndex",amin=(0.5,1),amax=(0.5,1)),
   button("Registry Right",">","rightRegistryButton",(420,-130),size=(120,84),color="#3A7BD5",font=44),
   button("Obstacle Left","<","leftButton",(-420,-230),size=(120,84),color="#3A7BD5",font=44),
   text("Obstacle","",(560,50),(0,-228),40,"#F5C542",id="obstacleName",amin=(0.5,1),amax=(0.5,1)),
   text("Obstacle Index","",(560,36),(0,-276),26,"#BBBBBB",id="obstacleIndex",amin=(0.5,1),amax=(0.5,1)),
   button("Obstacle Right",">","rightButton",(420,-230),size=(120,84),color="#3A7BD5",font=44),
   text("Copies Caption","COPIES",(0,36),(0,-330),26,"#BBBBBB"),
   *[button(n,l,i,(x,-370),size=(170,80),color="#7A4FD0",outline=True) for n,l,i,x in countButtons],
   bar("Bottom Bar",(0,0),(1,0),(0,150),(0,0),(0.5,0)),
   button("Converted","CONVERTED","newObstacleToggle",(-340,-1790),size=(300,96),color="#2BAE66",font=30),
   button("Original","ORIGINAL","originalObstacleToggle",(0,-1790),size=(300,96),color="#2BAE66",font=30),
   button("Optimiser","OPTIMISER","updateSceneButton",(340,-1790),size=(300,96),color="#E8356B",font=30),
   text("Left Caption","CONVERTED",(400,40),(-270,-500),28,"#8FE3B0",amin=(0.5,1),amax=(0.5,1)),
   text("Right Caption","ORIGINAL",(400,40),(270,-500),28,"#8FE3B0",amin=(0.5,1),amax=(0.5,1)),
], id="comparisonView")
config=node("Config Panel", rect((0.5,0.5),(0.5,0.5),(1000,900),(0,-80),(0.5,0.5)),
  [{"type":"Image","color":"#24213AF4"}], [
   text("Config Title","<b>SETTINGS OF THIS OBSTACLE</b>",(0,70),(0,-30),36),
   dropdown("Grouping Row","GROUPING","groupingTypeDropDown",["All","Euclidean","X","Y","X and Y","None"],-120),
   dropdown("Search Row","SEARCH","searchTypeDropDown",["Default","Intensive"],-220),
   inputRow("Euclidean Row","DISTANCE","euclideanThresholdInput",-320),
   inputRow("X Row","X DISTANCE","xThresholdInput",-420),
   inputRow("Y Row","Y DISTANCE","yThresholdInput",-520),
   inputRow("Max Row","MOST ON","maxCollidersInput",-620,validation=1),
   button("Keep","KEEP","saveConfigButton",(-345,-750),size=(200,90),color="#2BAE66",font=30),
   button("Test","TEST","testConfigButton",(-115,-750),size=(200,90),color="#E8356B",font=30),
   button("Reset","RESET","resetConfigButton",(115,-750),size=(200,90),color="#7A4FD0",font=30),
   button("Close","CLOSE","closeConfigButton",(345,-750),size=(200,90),color="#3A7BD5",font=30),
], id="configPanel", active=False)
upgrade=node("Optimiser View", rect((0,0),(1,1),(0,0),(0,0)), [], [
   bar("Top Bar",(0,1),(1,1),(0,400),(0,0),(0.5,1)),
   text("Title","<b>COLLIDER OPTIMISER</b>",(0,90),(0,-24),56),
   text("Status","CATALOGUE: GRAVITY",(0,44),(0,-120),30,"#F5C542",id="upgradeStatus"),
   button("Generate","GENERATE","GenerateButton",(-340,-180),size=(300,90),color="#7A4FD0",font=30),
   button("Upgrade","UPGRADE","UpgradeButton",(0,-180),size=(300,90),color="#E8356B",font=30),
   {**button("Show","SHOW","ShowButton",(340,-180),size=(300,90),color="#2BAE66",font=30),"active":False},
   node("Cycle", rect((0,1),(1,1),(0,90),(0,-280),(0.5,1)), [], [
     button("Left","<","LeftButton",(-420,0),size=(120,84),color="#3A7BD5",font=44),
     text("Name","-",(560,44),(0,4),36,id="upgradeName",amin=(0.5,1),amax=(0.5,1)),
     text("Index","",(560,36),(0,-44),26,"#BBBBBB",id="upgradeIndex",amin=(0.5,1),amax=(0.5,1)),
     button("Right",">","RightButton",(420,0),size=(120,84),color="#3A7BD5",font=44)], id="cycleButtons", active=False),
   bar("Bottom Bar",(0,0),(1,0),(0,150),(0,0),(0.5,0)),
   button("Remove","REMOVE","RemoveButton",(-390,-1790),size=(230,96),color="#7A4FD0",font=30),
   button("Settings","SETTINGS","openConfigButton",(-130,-1790),size=(230,96),color="#3A7BD5",font=30),
   button("Save","SAVE","SaveButton",(130,-1790),size=(230,96),color="#2BAE66",font=30),
   button("Back","BACK","backButton",(390,-1790),size=(230,96),color="#E8356B",font=30),
   config,
], id="upgradeView", active=False)

objects=[
 {"name":"Palette","components":[{"type":"ColorModel"}]},
 {"name":"Time","components":[{"type":"TimeModelUpdater"}]},
 {"name":"Main Camera","tag":"MainCamera","transform":{"position":[0,-1.2,-22]},
  "components":[{"type":"Camera","fieldOfView":60,"backgroundColor":"#292929"}]},
 {"name":"Obstacles","id":"obstacleContainer","children":[
   {"name":"Converted","id":"newParent","transform":{"position":[-2.7,-1.2,0],"scale":[0.62,0.62,1]}},
   {"name":"Original","id":"originalParent","transform":{"position":[2.7,-1.2,0],"scale":[0.62,0.62,1]}}]},
 {"name":"Optimiser Copies","id":"spawnParent","active":False,"transform":{"position":[0,-1.2,0]}},
 {"name":"Optimisation","id":"optimisation","components":[
   {"type":"ObstacleTestingManager","Catalog":registries,
    **{i:{"ref":i} for _,_,i,_ in countButtons},
    "updateSceneButton":{"ref":"updateSceneButton"},"backButton":{"ref":"backButton"},
    "leftRegistryButton":{"ref":"leftRegistryButton"},"rightRegistryButton":{"ref":"rightRegistryButton"},
    "leftButton":{"ref":"leftButton"},"rightButton":{"ref":"rightButton"},
    "newObstacleToggle":{"ref":"newObstacleToggle"},"originalObstacleToggle":{"ref":"originalObstacleToggle"},
    "obstacleContainer":{"ref":"obstacleContainer"},"obstacleView":{"ref":"comparisonView"},"upgradeView":{"ref":"upgradeView"},
    "NewObstaclesParent":{"ref":"newParent"},"OriginalObstaclesParent":{"ref":"originalParent"},
    "ObstacleRegistryIndexText":{"ref":"registryIndex"},"ObstacleRegistryNameText":{"ref":"registryName"},
    "ObstacleIndexText":{"ref":"obstacleIndex"},"ObstacleNameText":{"ref":"obstacleName"}},
   {"type":"ObstacleUpgrader","obstacleTestingManager":{"ref":"optimisation"},"spawnParent":{"ref":"spawnParent"},
    "RegistryName":"GravityCatalog","isSavingUpgrades":True,"saveFolder":"optimized-obstacles/gravity",
    "obstacleImage":{"asset":"sprites/anchor-mark.shape.json"}},
   {"type":"ObstacleUpgradeController","obstacleTestingManager":{"ref":"optimisation"},"obstacleUpgrader":{"ref":"optimisation"},
    "catalogToGenerate":{"template":"catalogs/gravity"},"CatalogSpawnParent":{"ref":"spawnParent"},
    "configPanel":{"ref":"configPanel"},"cycleObstaclesButtons":{"ref":"cycleButtons"},
    "ObstacleIndexText":{"ref":"upgradeIndex"},"ObstacleNameText":{"ref":"upgradeName"},"statusText":{"ref":"upgradeStatus"},
    **{k:{"ref":k} for k in ["LeftButton","RightButton","RemoveButton","SaveButton","GenerateButton","UpgradeButton","ShowButton",
        "openConfigButton","closeConfigButton","saveConfigButton","testConfigButton","resetConfigButton",
        "groupingTypeDropDown","searchTypeDropDown","euclideanThresholdInput","xThresholdInput","yThresholdInput","maxCollidersInput"]}}]},
 node("Panel", rect((0,0),(1,1),(0,0),(0,0)), [{"type":"Canvas","matchWidthOrHeight":1}], [comparison, upgrade]),
]
json.dump({"objects":objects},open(os.path.join(ROOT, "assets", "scenes", "obstacle-optimizer.json"),"w"),indent=1)
