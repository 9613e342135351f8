"""Builders of the UI nodes of the developer tools' scenes, as the scene documents spell them."""


def rect(amin, amax, size, pos, pivot=None):
    t={"anchorMin":list(amin),"anchorMax":list(amax),"sizeDelta":list(size),"anchoredPosition":list(pos)}
    if pivot: t["pivot"]=list(pivot)
    return t
def node(name, transform, components=(), children=(), id=None, active=None):
    o={"name":name,"transformType":"RectTransform","transform":transform,"components":list(components),"children":list(children)}
    if id: o["id"]=id
    if active is not None: o["active"]=active
    return o
def text(name, txt, size, pos, font, color="#FFFFFF", id=None, amin=(0,1), amax=(1,1), pivot=(0.5,1), align=4):
    c={"type":"Text","text":txt,"fontSize":font,"alignment":align,"color":color,"raycastTarget":False}
    o=node(name, rect(amin,amax,size,pos,pivot), [c])
    if id: o["id"]=id
    return o
def button(name,label,id,pos,size=(300,96),color="#E8356B",amin=(0.5,1),amax=(0.5,1),font=34,outline=False,labelId=None):
    comps=[{"type":"Image","color":color,"sprite":{"asset":"sprites/ui/button-pill.shape.json"},"imageType":1},{"type":"Button","id":id}]
    if outline: comps.append({"type":"Outline","effectColor":"#FFFFFF","effectDistance":[6,-6]})
    lab=text("Label",label,(0,0),(0,0),font,amin=(0,0),amax=(1,1),pivot=None)
    if labelId: lab["id"]=labelId
    return node(name, rect(amin,amax,size,pos,(0.5,1)), comps, [lab])
def bar(name, amin, amax, size, pos, pivot, color="#1B1B1BE8"):
    return node(name, rect(amin,amax,size,pos,pivot), [{"type":"Image","color":color,"raycastTarget":False}])
def dropdown(rowName, caption, id, options, y):
    return node(rowName, rect((0.5,1),(0.5,1),(900,80),(0,y),(0.5,1)), [], [
      text("Caption",caption,(0,0),(0,0),32,"#B8B4D8",amin=(0,0),amax=(0.4,1),pivot=None,align=3),
      node("Control", rect((0.42,0),(1,1),(0,0),(0,0)), [
        {"type":"Image","color":"#3A3656","sprite":{"asset":"sprites/ui/button-pill.shape.json"},"imageType":1},
        {"type":"Dropdown","id":id,"template":{"ref":id+"Template"},"captionText":{"ref":id+"Caption"},"itemText":{"ref":id+"Item"},
         "options":[{"text":o} for o in options]}], [
        {**text("Label","",(-30,0),(0,0),32,amin=(0,0),amax=(1,1),pivot=None),"id":id+"Caption"},
        node("Template", rect((0,0),(1,0),(0,60*len(options)),(0,0),(0.5,1)), [{"type":"Image","color":"#2A2640"}], [
          node("Content", rect((0,1),(1,1),(0,60),(0,0),(0.5,1)), [], [
            node("Item", rect((0,1),(1,1),(0,60),(0,-30)), [{"type":"Image","color":"#3A3656"},{"type":"Toggle"}], [
              {**text("Item Label","",(-20,0),(0,0),30,amin=(0,0),amax=(1,1),pivot=None),"id":id+"Item"}])])], id=id+"Template", active=False)])])
def inputRow(rowName, caption, id, y, validation=3):
    return node(rowName, rect((0.5,1),(0.5,1),(900,80),(0,y),(0.5,1)), [], [
      text("Caption",caption,(0,0),(0,0),32,"#B8B4D8",amin=(0,0),amax=(0.4,1),pivot=None,align=3),
      node("Control", rect((0.42,0),(1,1),(0,0),(0,0)), [
        {"type":"Image","color":"#3A3656","sprite":{"asset":"sprites/ui/button-pill.shape.json"},"imageType":1},
        {"type":"InputField","id":id,"textComponent":{"ref":id+"Text"},"placeholder":{"ref":id+"Hint"},"characterValidation":validation,"characterLimit":6}], [
        {**text("Text","",(-30,0),(0,0),34,amin=(0,0),amax=(1,1),pivot=None),"id":id+"Text"},
        {**text("Placeholder","-",(-30,0),(0,0),30,"#8C88A8",amin=(0,0),amax=(1,1),pivot=None),"id":id+"Hint"}])])

