"""Writes the scene of the developer tool it is named after (run it again after changing it)."""
import json, os
ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
def rect(amin, amax, size, pos, pivot=None):
    t={"anchorMin":amin,"anchorMax":amax,"sizeDelta":size,"anchoredPosition":pos}
    if pivot: t["pivot"]=pivot
    return t
def text(name, txt, size, pos, font, color="#FFFFFF", id=None, amin=(0,1), amax=(1,1), pivot=(0.5,1)):
    c={"type":"Text","text":txt,"fontSize":font,"alignment":4,"color":color,"raycastTarget":False}
    if id: c["id"]=id
    return {"name":name,"transformType":"RectTransform","transform":rect(list(amin),list(amax),size,pos,list(pivot)),"components":[c],"children":[]}
def button(name,label,id,pos,size=(300,96),color="#E8356B",amin=(0.5,0),amax=(0.5,0),font=36):
    return {"name":name,"transformType":"RectTransform","transform":rect(list(amin),list(amax),list(size),list(pos),[0.5,0]),
      "components":[{"type":"Image","color":color,"sprite":{"asset":"sprites/ui/button-pill.shape.json"},"imageType":1},{"type":"Button","id":id}],
      "children":[{"name":"Label","transformType":"RectTransform","transform":rect([0,0],[1,1],[0,0],[0,0]),
        "components":[{"type":"Text","text":label,"fontSize":font,"alignment":4,"color":"#FFFFFF","raycastTarget":False}],"children":[]}]}
def item(name, template, size=None):
    o={"template":template,"name":name}
    if size is not None:
        o["overrides"]={"":{"name":name,"LevelItem":{"size":size}}}
    return o
objects=[
 {"name":"Palette","components":[{"type":"ColorModel"}]},
 {"name":"Time","components":[{"type":"TimeModelUpdater"}]},
 {"name":"Main Camera","tag":"MainCamera","id":"camera","transform":{"position":[0,0,-18]},
  "components":[{"type":"Camera","fieldOfView":60,"backgroundColor":"#292929"}]},
 {"name":"Level","id":"level","components":[
   {"type":"LevelEditorOrganizer","layoutStyle":0,"catalogs":[{"template":"catalogs/classic"}]},
   {"type":"LevelEditorController","targetMode":1}],
  "children":[item("start","classic/start"),item("star","classic/star"),item("ring-4","obstacles/ring-4",5.0),
              item("switch-4","classic/switch-4"),item("end","classic/end")]},
 {"name":"Editor Panel","transformType":"RectTransform","transform":rect([0,0],[1,1],[0,0],[0,0]),
  "components":[{"type":"Canvas","matchWidthOrHeight":1},
   {"type":"LevelEditorPanel","organizer":{"ref":"level"},"controller":{"ref":"level"},"cameraRig":{"ref":"camera"},
    "templateText":{"ref":"templateText"},"statusText":{"ref":"statusText"},"fileText":{"ref":"fileText"},
    "prevTemplateButton":{"ref":"prevTemplateButton"},"nextTemplateButton":{"ref":"nextTemplateButton"},
    "addButton":{"ref":"addButton"},"removeButton":{"ref":"removeButton"},"clearButton":{"ref":"clearButton"},
    "saveButton":{"ref":"saveButton"},"saveNewButton":{"ref":"saveNewButton"}}],
  "children":[
   {"name":"Top Bar","transformType":"RectTransform","transform":rect([0,1],[1,1],[0,250],[0,0],[0.5,1]),
    "components":[{"type":"Image","color":"#1B1B1BE0","raycastTarget":False}],"children":[]},
   text("Title","<b>LEVEL EDITOR</b>",[0,100],[0,-30],60),
   text("Status","",[0,60],[0,-130],36,"#F5C542",id="statusText"),
   text("File","",[0,50],[0,-185],28,"#BBBBBB",id="fileText"),
   {"name":"Bottom Bar","transformType":"RectTransform","transform":rect([0,0],[1,0],[0,420],[0,0],[0.5,0]),
    "components":[{"type":"Image","color":"#1B1B1BE0","raycastTarget":False}],"children":[]},
   text("Template Caption","NEXT ITEM",[0,40],[0,390],28,"#BBBBBB",amin=(0,0),amax=(1,0),pivot=(0.5,1)),
   text("Template","",[560,90],[0,340],48,id="templateText",amin=(0.5,0),amax=(0.5,0),pivot=(0.5,1)),
   button("Previous","<","prevTemplateButton",[-380,250],size=(140,96),color="#3A7BD5",font=48),
   button("Next",">","nextTemplateButton",[380,250],size=(140,96),color="#3A7BD5",font=48),
   button("Add","ADD","addButton",[-255,140],size=(230,96)),
   button("Remove","REMOVE","removeButton",[0,140],size=(230,96),color="#7A4FD0"),
   button("Clear","CLEAR","clearButton",[255,140],size=(230,96),color="#7A4FD0"),
   button("Save","SAVE","saveButton",[-170,30],size=(320,96),color="#2BAE66"),
   button("Save New","SAVE AS NEW","saveNewButton",[170,30],size=(320,96),color="#2BAE66",font=32),
  ]},
]
json.dump({"objects":objects},open(os.path.join(ROOT, "assets", "scenes", "level-editor.json"),"w"),indent=1)
