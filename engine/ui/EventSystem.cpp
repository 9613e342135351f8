/*
 * Turns raw pointer, wheel and text input into handler calls on game objects. A pointer's state
 * persists in mPointers between calls: a down, move or scroll updates its position, raycasts for
 * the topmost graphic, sends the enter and exit calls that follow, and only then runs the press,
 * drag or scroll handlers. A press must come before an up or cancel, which are ignored for a
 * pointer that is not pressed. Handlers run arbitrary code in the middle of this, so objects are
 * held in Ref and tested again after calls. Text and keys skip the raycast and go to mSelected.
 */
#include "engine/ui/EventSystem.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasBatch.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

// Seconds of unscaled time from one press to the next, not from a release to a press.
constexpr float kDoubleClickTime = 0.3f;

// A component takes an event simply by deriving from its handler interface, found by the cast; a
// disabled one counts as having no handler, so a search for a handler climbs past it.
template <class H> bool handles(Component* c) {
    return c->isActiveAndEnabled() && dynamic_cast<H*>(c) != nullptr;
}

// Runs fn on every live handler of type H on the object. A handler that throws is reported with the
// object's path and the others still run: one broken button never stops the interface.
template <class H, class Fn> bool execute(GameObject* go, const char* event, Fn&& fn) {
    // Null is accepted, so callers can pass the content of an empty Ref without testing it.
    if (!go || !go->activeInHierarchy())
        return false;
    // Collected before the first call, because a handler may add or remove components and upset a
    // loop over components() itself.
    std::vector<Ref<Component>> targets;
    for (auto& c : go->components())
        if (handles<H>(c.get()))
            targets.emplace_back(c.get());
    for (auto& r : targets) {
        Component* c = r.get();
        // An earlier handler in this loop may have destroyed or disabled this component.
        if (!c || !c->isActiveAndEnabled())
            continue;
        try {
            fn(*dynamic_cast<H*>(c));
        } catch (const std::exception& e) {
            Log::exception(go->path() + " (" + c->typeName() + ") " + event + ": " + e.what());
        } catch (...) {
            Log::exception(go->path() + " (" + c->typeName() + ") " + event + ": unknown exception");
        }
    }
    // Tells that a handler was found, not that it succeeded: one that threw still counts.
    return !targets.empty();
}

// The object itself or the nearest one above it with a live handler of type H.
template <class H> GameObject* handlerFor(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (handles<H>(c.get()))
                return t->gameObject();
    return nullptr;
}

// Sends the event to one object only, the nearest with a handler, and returns that object whatever
// its handlers did. pointerDown keeps the result as the pressed object.
template <class H, class Fn> GameObject* executeHierarchy(GameObject* go, const char* event, Fn&& fn) {
    GameObject* target = handlerFor<H>(go);
    if (target)
        execute<H>(target, event, fn);
    return target;
}

// Takes each ancestor of a, starting with a itself, and looks for it among b and its ancestors, so
// the first match is the deepest shared one. Two buttons in one panel give the panel; a button and
// its own label give the button. Null when the two share no ancestor or either is null.
GameObject* commonRoot(GameObject* a, GameObject* b) {
    if (!a || !b)
        return nullptr;
    for (Transform* ta = a->transform(); ta; ta = ta->parent())
        for (Transform* tb = b->transform(); tb; tb = tb->parent())
            if (ta == tb)
                return ta->gameObject();
    return nullptr;
}

} // namespace

EventSystem& EventSystem::current() {
    static EventSystem system;
    detail::ensureUISystem();
    return system;
}

// Creates the entry on first use. References into a std::map survive insertions and the erasing of
// other entries, so callers may hold the result while handlers bring in other pointers; it dies
// only with its own entry.
PointerEventData& EventSystem::data(int pointerId) {
    auto [it, made] = mPointers.try_emplace(pointerId);
    if (made)
        it->second.pointerId = pointerId;
    return it->second;
}

// The returned address is good only until the entry is erased, which happens when a finger is
// released or on reset.
const PointerEventData* EventSystem::pointer(int pointerId) const {
    auto it = mPointers.find(pointerId);
    return it == mPointers.end() ? nullptr : &it->second;
}

bool EventSystem::isPointerOverGameObject(int pointerId) const {
    const PointerEventData* e = pointer(pointerId);
    return e && e->pointerEnter;
}

void EventSystem::raycastAll(Vec2 screenPoint, std::vector<RaycastResult>& results) const {
    results.clear();
    // Kept between calls to reuse its memory; one per thread, so calls on different threads do not
    // share it.
    static thread_local std::vector<CanvasBatch> batches;
    CanvasBatch::collect(batches);
    // Batches and their elements are both walked from last to first, which puts the topmost hit at
    // the front, where refreshHover takes it.
    for (auto b = batches.rbegin(); b != batches.rend(); ++b) {
        for (int i = static_cast<int>(b->elements.size()) - 1; i >= 0; --i) {
            const CanvasElement& el = b->elements[static_cast<size_t>(i)];
            if (!el.graphic || !el.graphic->raycastTarget || !el.blocksRaycasts)
                continue;
            // The clip rectangle is consulted only for clipped elements, and before the virtual
            // raycast, so a part scrolled out of view cannot be hit.
            if (el.clipped && !el.clip.contains(screenPoint))
                continue;
            if (!el.graphic->raycast(screenPoint))
                continue;
            RaycastResult r;
            r.gameObject = el.graphic->gameObject();
            r.graphic = el.graphic;
            r.screenPosition = screenPoint;
            r.sortingOrder = b->sortingOrder;
            // The element's index in its batch: comparable within one batch, not between batches.
            r.depth = i;
            results.push_back(r);
        }
    }
}

std::vector<RaycastResult> EventSystem::raycastAll(Vec2 screenPoint) const {
    std::vector<RaycastResult> out;
    raycastAll(screenPoint, out);
    return out;
}

void EventSystem::refreshHover(PointerEventData& e) {
    static thread_local std::vector<RaycastResult> hits;
    raycastAll(e.position, hits);
    // With no hit the result is emptied, so an object from an earlier raycast does not linger; the
    // position is filled in either way.
    e.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    e.pointerCurrentRaycast.screenPosition = e.position;
}

// Compares the object entered before with the new target and notifies only the difference. Moving
// from button A to button B in one panel exits A and enters B, while the panel, still hovered,
// hears nothing. A null target exits everything.
void EventSystem::enterAndExit(PointerEventData& e, GameObject* target) {
    auto exitAll = [&] {
        // Innermost first: up from the entered object, then anything left over.
        std::vector<Ref<GameObject>> hovered;
        auto listed = [](const std::vector<Ref<GameObject>>& v, GameObject* go) {
            for (auto& r : v)
                if (r.get() == go)
                    return true;
            return false;
        };
        // Climbing from the entered object gives the inner to outer order; the second loop adds
        // hovered objects that are no longer on that path, for example after being moved to
        // another parent.
        for (Transform* t = e.pointerEnter ? e.pointerEnter->transform() : nullptr; t; t = t->parent())
            if (listed(e.hovered, t->gameObject()))
                hovered.emplace_back(t->gameObject());
        for (auto& h : e.hovered)
            if (h && !listed(hovered, h.get()))
                hovered.push_back(h);
        for (auto& h : hovered)
            execute<IPointerExitHandler>(h.get(), "onPointerExit",
                                         [&](IPointerExitHandler& x) { x.onPointerExit(e); });
        e.hovered.clear();
    };
    // Reached with a live target when nothing was entered before or the entered object is gone.
    // What is left in hovered is exited, and the code below then enters the target's whole chain.
    if (!target || !e.pointerEnter) {
        exitAll();
        if (!target) {
            e.pointerEnter = nullptr;
            return;
        }
    }
    if (e.pointerEnter.get() == target)
        return;
    // Exit handlers run before the target is used again and may destroy it.
    Ref<GameObject> keepTarget(target);
    // When one object contains the other, the outer one is the root: going from a button to its
    // icon exits nothing and enters the icon, and going back exits the icon and enters nothing.
    GameObject* root = commonRoot(e.pointerEnter.get(), target);
    // Leave everything from the old object up to (not including) the common ancestor.
    if (GameObject* old = e.pointerEnter.get()) {
        for (Transform* t = old->transform(); t && t->gameObject() != root; t = t->parent()) {
            Ref<GameObject> go(t->gameObject());
            execute<IPointerExitHandler>(go.get(), "onPointerExit",
                                         [&](IPointerExitHandler& x) { x.onPointerExit(e); });
            std::erase_if(e.hovered, [&](const Ref<GameObject>& h) { return !h || h == go; });
            // The exit handler destroyed the object, so its transform can no longer be used to
            // climb further.
            if (!go)
                break;
        }
    }
    if (!keepTarget) {
        e.pointerEnter = nullptr;
        return;
    }
    e.pointerEnter = keepTarget;
    // The chain is fixed before the enter handlers run, since they may move or destroy objects on
    // it.
    std::vector<Ref<GameObject>> entering;
    for (Transform* t = keepTarget->transform(); t && t->gameObject() != root; t = t->parent())
        entering.emplace_back(t->gameObject());
    for (auto& go : entering) {
        if (!go)
            continue;
        // Listed before its handler is called, so onPointerEnter already finds the object among
        // the hovered ones.
        e.hovered.push_back(go);
        execute<IPointerEnterHandler>(go.get(), "onPointerEnter",
                                      [&](IPointerEnterHandler& x) { x.onPointerEnter(e); });
    }
}

void EventSystem::pointerDown(int pointerId, Vec2 screenPoint) {
    // A press on a pointer that is still down (a missed release) ends the old press first.
    if (auto it = mPointers.find(pointerId); it != mPointers.end() && it->second.pressed)
        release(it->second, false);
    // Looked up only after the release above, which erases a finger's entry and would leave an
    // earlier reference dangling.
    PointerEventData& e = data(pointerId);
    e.reset();
    e.delta = screenPoint - e.position;
    e.position = screenPoint;
    e.pressPosition = screenPoint;
    e.pressed = true;
    e.eligibleForClick = true;
    e.dragging = false;
    // Restored for every press. While it is false, processDrag skips the distance test and the
    // next move starts the drag.
    e.useDragThreshold = true;
    refreshHover(e);
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    // A copy, so that the steps below keep working on the object that was hit even if a handler
    // changes the pointer's data.
    Ref<GameObject> over = e.pointerCurrentRaycast.gameObject;
    enterAndExit(e, over.get());

    // Pressing anything that cannot be selected ends the current selection (editing stops).
    if (handlerFor<ISelectHandler>(over.get()) != mSelected.get())
        setSelectedGameObject(nullptr);

    Ref<GameObject> pressed = executeHierarchy<IPointerDownHandler>(
        over.get(), "onPointerDown", [&](IPointerDownHandler& h) { h.onPointerDown(e); });
    // An object that takes clicks but not presses must still become the pressed one, or release
    // would have nothing to click.
    if (!pressed)
        pressed = handlerFor<IPointerClickHandler>(over.get());
    float now = Time::unscaledTime();
    // A repeat needs the same pressed object within the time limit of the previous press. Mouse
    // presses on one button at 1.0, 1.2 and 1.6 seconds count 1, 2 and 1, as the last gap is 0.4.
    if (pressed && pressed == e.lastPress && now - e.clickTime < kDoubleClickTime)
        ++e.clickCount;
    else
        e.clickCount = 1;
    e.clickTime = now;
    e.pointerPress = pressed;
    e.rawPointerPress = over;
    // Searched for separately from the press, so it may be an ancestor: pressing a button in a
    // scrolling list gives the button as pressed and the list as dragged.
    e.pointerDrag = handlerFor<IDragHandler>(over.get());
    if (e.pointerDrag)
        execute<IInitializePotentialDragHandler>(
            e.pointerDrag.get(), "onInitializePotentialDrag",
            [&](IInitializePotentialDragHandler& h) { h.onInitializePotentialDrag(e); });
}

// Runs at the end of each move. It does nothing until the pointer is pressed over something
// draggable and has gone far enough.
void EventSystem::processDrag(PointerEventData& e) {
    if (!e.pressed || !e.pointerDrag)
        return;
    if (!e.dragging) {
        float threshold = static_cast<float>(pixelDragThreshold);
        // Measured from the press, so slow movement adds up, and squared to spare a root. With a
        // threshold of 10, an offset of (6, 7) gives 85, below 100, and waits; (6, 8) gives 100
        // and starts the drag.
        if (e.useDragThreshold && (e.position - e.pressPosition).sqrMagnitude() < threshold * threshold)
            return;
        execute<IBeginDragHandler>(e.pointerDrag.get(), "onBeginDrag",
                                   [&](IBeginDragHandler& h) { h.onBeginDrag(e); });
        // Set after the call, so onBeginDrag still sees dragging as false. From here to the
        // release the threshold is not tested again.
        e.dragging = true;
    }
    // onBeginDrag may have destroyed the dragged object.
    if (!e.pointerDrag)
        return;
    // A drag taken by something other than the pressed object (a list scrolled from one of its buttons)
    // releases the press, so the button does not click.
    if (e.pointerPress && e.pointerPress != e.pointerDrag) {
        Ref<GameObject> press = e.pointerPress;
        execute<IPointerUpHandler>(press.get(), "onPointerUp",
                                   [&](IPointerUpHandler& h) { h.onPointerUp(e); });
        e.eligibleForClick = false;
        // Emptying the press makes this block run once per drag and keeps release from sending a
        // second onPointerUp.
        e.pointerPress = nullptr;
        e.rawPointerPress = nullptr;
    }
    if (e.pointerDrag)
        execute<IDragHandler>(e.pointerDrag.get(), "onDrag", [&](IDragHandler& h) { h.onDrag(e); });
}

void EventSystem::pointerMove(int pointerId, Vec2 screenPoint) {
    // Fingers exist only while they touch; the mouse is tracked while it hovers, too.
    if (pointerId != kMousePointer && !mPointers.count(pointerId))
        return;
    PointerEventData& e = data(pointerId);
    e.reset();
    e.delta = screenPoint - e.position;
    e.position = screenPoint;
    // Hover is settled before the drag step, so onDrag sees what lies under the new position.
    refreshHover(e);
    enterAndExit(e, e.pointerCurrentRaycast.gameObject.get());
    processDrag(e);
}

void EventSystem::pointerUp(int pointerId, Vec2 screenPoint) {
    auto it = mPointers.find(pointerId);
    if (it == mPointers.end() || !it->second.pressed)
        return;
    // Lifting at a point not yet reported counts as a move first, so hover and drag are up to date
    // when release picks its click or drop target.
    if (it->second.position != screenPoint)
        pointerMove(pointerId, screenPoint);
    release(it->second, true);
}

void EventSystem::pointerCancel(int pointerId) {
    auto it = mPointers.find(pointerId);
    if (it == mPointers.end() || !it->second.pressed)
        return;
    // The handlers still get onPointerUp, and onEndDrag if a drag was running, so they can restore
    // their state; no click or drop follows.
    release(it->second, false);
}

// Ends a press in a fixed order: up, then click or drop, then end of drag, then clearing the
// state. Handlers up to onEndDrag therefore still see pointerDrag and dragging as they were.
void EventSystem::release(PointerEventData& e, bool allowClick) {
    int id = e.pointerId;
    Ref<GameObject> press = e.pointerPress;
    Ref<GameObject> over = e.pointerCurrentRaycast.gameObject;
    execute<IPointerUpHandler>(press.get(), "onPointerUp", [&](IPointerUpHandler& h) { h.onPointerUp(e); });
    // A click needs the nearest click handler under the pointer now to be the pressed object
    // itself. Letting go over a button's label still clicks the button; sliding off it first does
    // not.
    GameObject* clickTarget = handlerFor<IPointerClickHandler>(over.get());
    if (allowClick && press && press.get() == clickTarget && e.eligibleForClick)
        execute<IPointerClickHandler>(press.get(), "onPointerClick",
                                      [&](IPointerClickHandler& h) { h.onPointerClick(e); });
    else if (allowClick && e.pointerDrag && e.dragging)
        executeHierarchy<IDropHandler>(over.get(), "onDrop", [&](IDropHandler& h) { h.onDrop(e); });
    e.eligibleForClick = false;
    // Remembered for the click count of the next press.
    e.lastPress = press;
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
    if (e.pointerDrag && e.dragging)
        execute<IEndDragHandler>(e.pointerDrag.get(), "onEndDrag",
                                 [&](IEndDragHandler& h) { h.onEndDrag(e); });
    e.dragging = false;
    e.pointerDrag = nullptr;
    e.pressed = false;
    if (id != kMousePointer) {
        // A lifted finger leaves whatever it was over, and is forgotten.
        enterAndExit(e, nullptr);
        // This destroys the entry that e refers to, so nothing may touch e afterwards.
        mPointers.erase(id);
    }
}

void EventSystem::scroll(Vec2 screenPoint, Vec2 delta) {
    PointerEventData& e = data(kMousePointer);
    e.reset();
    e.delta = screenPoint - e.position;
    e.position = screenPoint;
    refreshHover(e);
    enterAndExit(e, e.pointerCurrentRaycast.gameObject.get());
    // Set after the enter and exit calls and zeroed after onScroll, so that only scroll handlers
    // see the wheel movement; e.delta remains the pointer's own movement.
    e.scrollDelta = delta;
    executeHierarchy<IScrollHandler>(e.pointerCurrentRaycast.gameObject.get(), "onScroll",
                                     [&](IScrollHandler& h) { h.onScroll(e); });
    e.scrollDelta = {};
}

// The new selection is stored before onDeselect runs, so that handler already reads the new object
// as current. Selecting the current object again does nothing.
void EventSystem::setSelectedGameObject(GameObject* go) {
    if (mSelecting || mSelected.get() == go)
        return;
    // Handlers that try to change the selection from onDeselect or onSelect are ignored while this
    // is set. execute catches what they throw, so an exception does not leave it stuck.
    mSelecting = true;
    Ref<GameObject> old = mSelected;
    mSelected = go;
    execute<IDeselectHandler>(old.get(), "onDeselect", [](IDeselectHandler& h) { h.onDeselect(); });
    // onDeselect may have destroyed the new object, in which case it must not be called.
    if (mSelected && mSelected.get() == go)
        execute<ISelectHandler>(go, "onSelect", [](ISelectHandler& h) { h.onSelect(); });
    mSelecting = false;
}

bool EventSystem::textInput(const std::string& utf8) {
    bool used = false;
    // Every text handler on the selected object receives the text, even after one has used it;
    // with nothing selected the result is false.
    execute<ITextInputHandler>(mSelected.get(), "onTextInput",
                               [&](ITextInputHandler& h) { used |= h.onTextInput(utf8); });
    return used;
}

bool EventSystem::key(UIKey k) {
    bool used = false;
    execute<ITextInputHandler>(mSelected.get(), "onKey", [&](ITextInputHandler& h) { used |= h.onKey(k); });
    return used;
}

// Being selected is not enough: a handler must also ask for text at this moment.
bool EventSystem::wantsTextInput() const {
    GameObject* go = mSelected.get();
    if (!go || !go->activeInHierarchy())
        return false;
    for (auto& c : go->components())
        if (handles<ITextInputHandler>(c.get()) &&
            dynamic_cast<ITextInputHandler*>(c.get())->wantsTextInput())
            return true;
    return false;
}

void EventSystem::update() {
    if (mSelected && !mSelected->activeInHierarchy())
        setSelectedGameObject(nullptr);
    // Enter and exit handlers may add or remove pointers, so the ids are copied and each one is
    // looked up again before use.
    std::vector<int> ids;
    for (auto& [id, e] : mPointers)
        ids.push_back(id);
    for (int id : ids) {
        auto it = mPointers.find(id);
        if (it == mPointers.end())
            continue;
        PointerEventData& e = it->second;
        refreshHover(e);
        enterAndExit(e, e.pointerCurrentRaycast.gameObject.get());
    }
}

// Drops the state silently: no exit, up or deselect handlers are called. The threshold here
// repeats the default in the class and must be changed together with it.
void EventSystem::reset() {
    mPointers.clear();
    mSelected = nullptr;
    mSelecting = false;
    pixelDragThreshold = 10;
}

} // namespace engine
