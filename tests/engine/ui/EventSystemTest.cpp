/*
 * Drives the UI event system with simulated pointers and checks which objects receive which
 * events, and in what order. Most tests build images on a canvas, attach a Recorder that appends
 * to the fixture's journal, feed pointer calls to events() and compare the journal with an exact
 * list, so an extra event fails as surely as a lost one. The later fixture goes one layer further
 * out: it posts touches and keys to Input in pixels of the drawing target and runs frames, because
 * the input module forwards them while frames run.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "UITest.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"

using namespace engine;

namespace {

// Writes every pointer event it receives into a shared journal, as "name:event".
class Recorder : public Behaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
public:
    // Not owned. It has to be set before the first event arrives, since note() dereferences it
    // without a check; the fixture's record() does this right after adding the component.
    std::vector<std::string>* journal = nullptr;
    bool throwOnClick = false;
    void note(const char* what) { journal->push_back(gameObject()->name() + ":" + what); }
    void onPointerEnter(PointerEventData&) override { note("enter"); }
    void onPointerExit(PointerEventData&) override { note("exit"); }
    void onPointerDown(PointerEventData&) override { note("down"); }
    void onPointerUp(PointerEventData&) override { note("up"); }
    void onPointerClick(PointerEventData&) override {
        note("click");
        // The event is noted before the throw, so the journal still shows that the handler was
        // reached.
        if (throwOnClick)
            throw std::runtime_error("broken handler");
    }
};

// Takes drags, like a scroll view around buttons.
class DragRecorder : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    // Entries go into the same vector as a Recorder's, which lets one list show how drag and
    // pointer events interleave. They carry no object name.
    std::vector<std::string>* journal = nullptr;
    void onBeginDrag(PointerEventData&) override { journal->push_back("begin-drag"); }
    void onDrag(PointerEventData&) override { journal->push_back("drag"); }
    void onEndDrag(PointerEventData&) override { journal->push_back("end-drag"); }
};

class Scoreboard : public Behaviour {
public:
    int points = 0;
    std::string lastName;
    void addPoints(int n) { points += n; }
    void rename(const std::string& s) { lastName = s; }
};
// The document test refers to this type and its two actions by these names as strings, so renaming
// the class or a method means changing the JSON there as well.
ENGINE_REGISTER_COMPONENT(Scoreboard);
ENGINE_REGISTER_UI_ACTION(Scoreboard, addPoints);
ENGINE_REGISTER_UI_ACTION(Scoreboard, rename);

class EventSystemTest : public uitest::UITest {
protected:
    std::vector<std::string> journal;

    // Attaches a Recorder to the object that owns the given component and points it at the
    // fixture's journal. The recorder is returned so that a test can switch on throwOnClick.
    Recorder* record(Component* c) {
        auto* r = c->gameObject()->addComponent<Recorder>();
        r->journal = &journal;
        return r;
    }
    // Keeps the order raycastAll gives, which is what the sorting test compares.
    std::vector<std::string> hitNames(Vec2 p) {
        std::vector<std::string> names;
        for (auto& r : events().raycastAll(p))
            names.push_back(r.gameObject->name());
        return names;
    }
    static constexpr Vec2 kCentre{540, 960};
};

// Canvas order decides first, then the hierarchy within a canvas: a later sibling lies over an
// earlier one with its children, and a child lies over its parent. So Front beats BackChild, which
// beats Back.
TEST_F(EventSystemTest, RaycastsListHitsTopmostFirst) {
    Canvas* low = makeCanvas("Low", 0);
    Canvas* high = makeCanvas("High", 1);
    Image* back = makeImage("Back", low->transform(), {}, {400, 400});
    makeImage("BackChild", back->transform(), {}, {100, 100});
    makeImage("Front", low->transform(), {}, {200, 200});
    Image* overlay = makeImage("Overlay", high->transform(), {}, {50, 50});
    // A popup canvas inside the high canvas that sorts itself below everything.
    GameObject* under = GameObject::create("UnderCanvas", overlay->transform());
    auto* underCanvas = under->addComponent<Canvas>();
    underCanvas->overrideSorting = true;
    // Without the override this canvas would sort with High, its ancestor. With it, -1 puts it
    // below Low's 0, so Under comes last although it hangs below Overlay.
    underCanvas->sortingOrder = -1;
    makeImage("Under", under->transform(), {}, {1000, 1000});

    EXPECT_EQ(hitNames(kCentre),
              (std::vector<std::string>{"Overlay", "Front", "BackChild", "Back", "Under"}));
    // At 150 from the centre, Back (half width 200) and Under (500) still cover the point, while
    // Front (100), BackChild (50) and Overlay (25) do not. Under begins at x = 540 - 500 = 40, so
    // the point at 5, 5 below misses everything.
    EXPECT_EQ(hitNames(kCentre + Vec2{150, 0}), (std::vector<std::string>{"Back", "Under"}));
    EXPECT_TRUE(hitNames({5, 5}).empty());
}

// Each case is hit once before it is spoiled, so the empty result afterwards can only come from
// the change made by spoil and not from a badly placed image.
TEST_F(EventSystemTest, RaycastsSkipWhatCannotTakePointers) {
    Canvas* canvas = makeCanvas();
    struct Case {
        const char* name;
        std::function<void(Image*)> spoil;
    };
    const Case cases[] = {
        {"not a raycast target", [](Image* i) { i->raycastTarget = false; }},
        {"disabled", [](Image* i) { i->setEnabled(false); }},
        {"inactive", [](Image* i) { i->gameObject()->setActive(false); }},
        {"group lets pointers through",
         [](Image* i) { i->gameObject()->addComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"parent group lets pointers through",
         [](Image* i) {
             // The group sits on the holder, not on the image, so the setting has to be inherited
             // down the hierarchy to take effect.
             i->transform()->parent()->gameObject()->addComponent<CanvasGroup>()->blocksRaycasts = false;
         }},
        {"under a disabled canvas",
         [](Image* i) { i->transform()->parent()->gameObject()->addComponent<Canvas>()->setEnabled(false); }},
        {"clipped by a mask",
         [](Image* i) {
             auto* mask = i->transform()->parent()->gameObject()->addComponent<RectMask2D>();
             // The mask shrinks the holder to 10 units, reaching 5 to either side of its centre.
             // The image spans 75 to 125 from that centre, so the tested point lies inside the
             // image but outside the mask.
             mask->rectTransform()->setSizeDelta({10, 10});
         }},
    };
    for (const Case& c : cases) {
        RectTransform* holder = makeRect("Holder", canvas->transform(), {}, {300, 300});
        Image* img = makeImage(c.name, holder, {100, 0}, {50, 50});
        EXPECT_EQ(hitNames(kCentre + Vec2{100, 0}), std::vector<std::string>{c.name});
        c.spoil(img);
        EXPECT_TRUE(hitNames(kCentre + Vec2{100, 0}).empty()) << c.name;
        // Several cases change the holder itself, so it is removed at once and the next case
        // starts with a fresh one.
        destroyImmediate(holder->gameObject());
    }
    // A group that ignores its parents takes pointers again below one that lets them through.
    RectTransform* holder = makeRect("Holder", canvas->transform(), {}, {300, 300});
    holder->gameObject()->addComponent<CanvasGroup>()->blocksRaycasts = false;
    Image* img = makeImage("Island", holder, {}, {50, 50});
    img->gameObject()->addComponent<CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_EQ(hitNames(kCentre), std::vector<std::string>{"Island"});
}

// Called without an argument, isPointerOverGameObject answers for the mouse; with an id it answers
// for that finger. The two are tracked apart, so fingers going down or up leave the mouse's answer
// alone.
TEST_F(EventSystemTest, TellsWhetherTheMouseOrAFingerIsOverTheInterface) {
    Canvas* canvas = makeCanvas();
    makeImage("Panel", canvas->transform(), {}, {200, 200});

    events().pointerMove(EventSystem::kMousePointer, {10, 10});
    EXPECT_FALSE(events().isPointerOverGameObject());
    events().pointerMove(EventSystem::kMousePointer, kCentre);
    EXPECT_TRUE(events().isPointerOverGameObject());

    events().pointerDown(0, kCentre);
    events().pointerDown(1, {10, 10});
    EXPECT_TRUE(events().isPointerOverGameObject(0));
    EXPECT_FALSE(events().isPointerOverGameObject(1));
    events().pointerMove(1, kCentre);
    EXPECT_TRUE(events().isPointerOverGameObject(1));
    events().pointerUp(0, kCentre);
    // A lifted finger is over nothing; the mouse stays where it was.
    EXPECT_FALSE(events().isPointerOverGameObject(0));
    // The entry for a finger goes away with its release, so callers of pointer() must expect null
    // for an id that is not down.
    EXPECT_EQ(events().pointer(0), nullptr);
    EXPECT_TRUE(events().isPointerOverGameObject());
}

TEST_F(EventSystemTest, APanelOpeningUnderAStillPointerCountsByTheNextFrame) {
    Canvas* canvas = makeCanvas();
    Image* panel = makeImage("Panel", canvas->transform(), {}, {200, 200});
    panel->gameObject()->setActive(false);
    events().pointerMove(EventSystem::kMousePointer, kCentre);
    EXPECT_FALSE(events().isPointerOverGameObject());
    panel->gameObject()->setActive(true);
    // No pointer call follows the activation, so the frame itself has to look again at what lies
    // under the mouse.
    frames(1);
    EXPECT_TRUE(events().isPointerOverGameObject());
}

// Entering an element also enters its ancestors, child first, and leaving works in the same order.
// An ancestor shared by the old and the new element gets neither event, which is why Panel stays
// silent while the pointer goes from Left to Right.
TEST_F(EventSystemTest, EnterAndExitFollowTheHierarchy) {
    Canvas* canvas = makeCanvas();
    Image* panel = makeImage("Panel", canvas->transform(), {}, {400, 200});
    Image* left = makeImage("Left", panel->transform(), {-100, 0}, {100, 100});
    Image* right = makeImage("Right", panel->transform(), {100, 0}, {100, 100});
    for (Component* c :
         {static_cast<Component*>(panel), static_cast<Component*>(left), static_cast<Component*>(right)})
        record(c);

    events().pointerMove(EventSystem::kMousePointer, kCentre + Vec2{-100, 0});
    EXPECT_EQ(journal, (std::vector<std::string>{"Left:enter", "Panel:enter"}));
    journal.clear();
    events().pointerMove(EventSystem::kMousePointer, kCentre + Vec2{100, 0});
    EXPECT_EQ(journal, (std::vector<std::string>{"Left:exit", "Right:enter"}));
    journal.clear();
    events().pointerMove(EventSystem::kMousePointer, {5, 5});
    EXPECT_EQ(journal, (std::vector<std::string>{"Right:exit", "Panel:exit"}));
}

TEST_F(EventSystemTest, AClickNeedsThePressAndReleaseOnTheSameElement) {
    Canvas* canvas = makeCanvas();
    Image* a = makeImage("A", canvas->transform(), {-200, 0}, {100, 100});
    Image* b = makeImage("B", canvas->transform(), {200, 0}, {100, 100});
    record(a);
    record(b);
    const Vec2 pa = kCentre + Vec2{-200, 0}, pb = kCentre + Vec2{200, 0};
    struct Case {
        const char* name;
        Vec2 down, up;
        std::vector<std::string> want;
    };
    // A release first moves the pointer to its final place and then ends the press. For "released
    // elsewhere" that gives A:exit and B:enter, then A:up, because the pressed element gets the up
    // wherever the finger is, and no click. B:exit follows since a lifted finger is over nothing.
    // In "pressed outside" A was never pressed, so it gets neither up nor click.
    const Case cases[] = {
        {"tap", pa, pa, {"A:enter", "A:down", "A:up", "A:click", "A:exit"}},
        {"moved a little", pa, pa + Vec2{20, 20}, {"A:enter", "A:down", "A:up", "A:click", "A:exit"}},
        {"released elsewhere", pa, pb, {"A:enter", "A:down", "A:exit", "B:enter", "A:up", "B:exit"}},
        {"pressed outside", {5, 5}, pa, {"A:enter", "A:exit"}},
    };
    for (const Case& c : cases) {
        journal.clear();
        // The same finger id serves every case, so a press left over from one case would show up
        // in the journal of the next.
        events().pointerDown(3, c.down);
        events().pointerUp(3, c.up);
        EXPECT_EQ(journal, c.want) << c.name;
    }
}

// The press goes to Item, which has no drag handler, and the drag goes to the nearest ancestor
// that takes one, List. Until the threshold is passed, the two do not disturb each other.
TEST_F(EventSystemTest, ADragTakenByAParentCancelsTheClickBeyondTheThreshold) {
    Canvas* canvas = makeCanvas();
    Image* list = makeImage("List", canvas->transform(), {}, {600, 600});
    auto* drag = list->gameObject()->addComponent<DragRecorder>();
    drag->journal = &journal;
    Image* item = makeImage("Item", list->transform(), {}, {200, 100});
    record(item);
    events().pixelDragThreshold = 30;

    // Within the threshold the press is still a tap.
    events().pointerDown(0, kCentre);
    // A move of 29 stays under the threshold of 30, so DragRecorder hears nothing and the click
    // survives.
    events().pointerMove(0, kCentre + Vec2{0, 29});
    events().pointerUp(0, kCentre + Vec2{0, 29});
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Item:enter", "Item:down", "Item:up", "Item:click", "Item:exit"}));

    journal.clear();
    events().pointerDown(0, kCentre);
    // At 31 the drag starts: List gets begin-drag, Item is released early with an up, and the
    // first drag follows in the same move. The move to 40 adds the second drag, and the release
    // gives end-drag without a click. Item reaches 50 from its centre, so the finger is still over
    // it and its exit comes last.
    events().pointerMove(0, kCentre + Vec2{0, 31});
    events().pointerMove(0, kCentre + Vec2{0, 40});
    events().pointerUp(0, kCentre + Vec2{0, 40});
    EXPECT_EQ(journal, (std::vector<std::string>{"Item:enter", "Item:down", "begin-drag", "Item:up", "drag",
                                                 "drag", "end-drag", "Item:exit"}));
}

// Two handlers fail on one tap: the Recorder and the button's first listener. Each exception is
// caught and logged by itself, so the count is 2 and the second listener still runs.
TEST_F(EventSystemTest, AThrowingClickHandlerIsLoggedAndTheRestGoesOn) {
    Canvas* canvas = makeCanvas();
    Image* img = makeImage("Play", canvas->transform(), {}, {200, 200});
    record(img)->throwOnClick = true;
    auto* button = img->gameObject()->addComponent<Button>();
    int clicks = 0;
    button->onClick.addListener([] { throw std::runtime_error("listener failed"); });
    button->onClick.addListener([&] { ++clicks; });

    LogCapture log;
    Log::setEcho(false);
    tap(kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log.count(LogLevel::Exception), 2);
    EXPECT_EQ(log.countContaining("broken handler"), 1);
    // The message for the listener names the object's path and the component, so the failing
    // button can be found from the log.
    EXPECT_EQ(log.countContaining("Canvas/Play (Button)"), 1);
    frames(2);
    // A second tap shows that the exceptions left no half-finished press behind.
    tap(kCentre);
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, DocumentBindingsCallActionsByName) {
    // The ids are local to the document: "board" names a component and "add" a game object, and
    // the bindings refer to them by ref. The arguments cover a number, a string and a boolean, and
    // one binding names a method that does not exist.
    Json doc = Json::parse(R"({
        "name": "Canvas", "transformType": "RectTransform",
        "components": [{"type": "Canvas"}, {"type": "Scoreboard", "id": "board"}],
        "children": [
          {"name": "Add", "id": "add", "transformType": "RectTransform",
           "transform": {"sizeDelta": [100, 100], "anchoredPosition": [-200, 0]},
           "components": [{"type": "Image"}, {"type": "Button", "onClick": [
              {"target": {"ref": "board"}, "method": "addPoints", "argument": 5},
              {"target": {"ref": "board"}, "method": "rename", "argument": "tapped"},
              {"target": {"ref": "add"}, "method": "setActive", "argument": false}]}]},
          {"name": "Broken", "transformType": "RectTransform",
           "transform": {"sizeDelta": [100, 100], "anchoredPosition": [200, 0]},
           "components": [{"type": "Image"}, {"type": "Button", "onClick": [
              {"target": {"ref": "board"}, "method": "noSuchAction"}]}]}
        ]})");
    GameObject* tmpl = Templates::fromJson(doc, "templates/score-panel.json");
    GameObject* panel = instantiate(tmpl);
    auto* board = panel->getComponent<Scoreboard>();

    // The point is the centre of Add, whose three bindings run on this one click. The last of them
    // switches off the button's own object while its click is still being handled.
    tap(kCentre + Vec2{-200, 0});
    EXPECT_EQ(board->points, 5);
    EXPECT_EQ(board->lastName, "tapped");
    // The binding targets the copy, not the template.
    EXPECT_FALSE(panel->transform()->find("Add")->gameObject()->activeSelf());
    EXPECT_TRUE(tmpl->transform()->find("Add")->gameObject()->activeSelf());

    LogCapture log;
    Log::setEcho(false);
    tap(kCentre + Vec2{200, 0});
    tap(kCentre + Vec2{200, 0});
    // Two taps leave one message: an unknown action is reported once and not on every click.
    EXPECT_EQ(log.countContaining("noSuchAction"), 1);
}

} // namespace

namespace {

// The event system fed by the input module from the drawing target (540 x 960 headless).
class EventSystemInputTest : public uitest::UITest {
protected:
    // The screen size is cleared after the base SetUp, so a size set there does not stay in force,
    // and before the canvas is made. The canvas then follows the drawing target.
    void SetUp() override {
        UITest::SetUp();
        Canvas::clearScreenSize();
        canvas = makeCanvas();
    }
    Canvas* canvas = nullptr;
};

TEST_F(EventSystemInputTest, TouchesFromTheInputModuleClickButtons) {
    // 200 x 100 canvas units at the centre: 100 x 50 pixels on the half-size target.
    Image* face = makeImage("Play", canvas->transform(), {}, {200, 100});
    auto* button = face->gameObject()->addComponent<Button>();
    int clicks = 0;
    button->onClick.addListener([&] { ++clicks; });
    // Input takes pixels, and the centre is 270, 480. The button reaches 50 pixels to either side,
    // so 45 hits it and 55 below misses. Down and up are both posted before a frame runs, and the
    // click must still come out.
    Input::pointerDown(7, {270 + 45, 480});
    Input::pointerUp(7, {270 + 45, 480});
    frames(2);
    EXPECT_EQ(clicks, 1);
    Input::pointerDown(7, {270 + 55, 480});
    Input::pointerUp(7, {270 + 55, 480});
    frames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemInputTest, PlayAsksTheInterfaceWhetherAPointIsOnIt) {
    makeImage("Panel", canvas->transform(), {}, {200, 100});
    frames(1);
    EXPECT_TRUE(Input::isPointerOverUI({270, 480}));
    EXPECT_FALSE(Input::isPointerOverUI({10, 10}));
    // A held finger over the panel is over the interface in the frames it is down.
    Input::pointerDown(1, {270, 480});
    frames(1);
    EXPECT_TRUE(Input::isPointerOverUI());
    // getTouch takes an index, while the event system wants a finger id, so the id is read from
    // the touch and not assumed to equal the 1 passed to Input.
    EXPECT_TRUE(events().isPointerOverGameObject(Input::getTouch(0).fingerId));
    Input::pointerUp(1, {270, 480});
    // The release has to be worked off before the same id is pressed again somewhere else.
    frames(2);
    Input::pointerDown(1, {10, 10});
    frames(1);
    EXPECT_FALSE(events().isPointerOverGameObject());
    EXPECT_FALSE(events().isPointerOverGameObject(Input::getTouch(0).fingerId));
}

TEST_F(EventSystemInputTest, KeysReachTheFieldBeingEdited) {
    Image* box = makeImage("Name", canvas->transform(), {}, {400, 100});
    auto* field = box->gameObject()->addComponent<InputField>();
    // No label or placeholder is attached in this test, so the field has to edit its text without
    // them.
    field->setTextWithoutNotify("abc");
    Input::pointerDown(1, {270, 480});
    Input::pointerUp(1, {270, 480});
    frames(2);
    // Stops the test here on failure, since without focus the keys below have no field to reach.
    ASSERT_TRUE(field->isFocused());
    Input::keyDown(KeyCode::Backspace);
    Input::keyUp(KeyCode::Backspace);
    frames(2);
    // Backspace took the c, so the caret stood behind the last character when editing began.
    EXPECT_EQ(field->text(), "ab");
    Input::keyDown(KeyCode::Return);
    frames(1);
    EXPECT_FALSE(field->isFocused());
}

} // namespace
