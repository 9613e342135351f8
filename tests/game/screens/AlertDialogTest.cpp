/*
 * Drives dialogs frame by frame through opening, closing, keyboard handling and button locking.
 * Most tests build a dialog in code with makeDialog, call show, let time pass with frames(n) and
 * then read the fade, the scale, the recorded clicks and exitResult. The counts matter: a frame is
 * a sixtieth of a second, so 12 frames are 0.2 s, and a check placed a few frames off would land
 * on the other side of a delay. The last tests leave the hand-built dialogs and open the real
 * templates and the gallery scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "framework/AlertDialog.h"
#include "screens/ConfirmDialog.h"
#include "support/EngineTest.h"

namespace {

using engine::Input;
using engine::KeyCode;

// Builds dialogs without templates, so a test can reach the parts directly. The button listeners
// capture this fixture and write to clicks, which lets one list show which of several dialogs
// reacted.
class AlertDialogTest : public testsupport::EngineTest {
protected:
    // A dialog object with its group, a scaled panel and two buttons, hidden as designers leave it.
    template <class D = AlertDialog> D* makeDialog(const char* name, AlertDialog* parent = nullptr) {
        // The object stays active while its parts are added and wired, and is switched off last,
        // so show is what first turns on a finished dialog.
        auto* go = engine::GameObject::create(name);
        go->addComponent<engine::CanvasGroup>();
        auto* panel = engine::GameObject::create("panel", go->transform());
        auto* dialog = go->addComponent<D>();
        dialog->dialogTransform = panel->transform();
        dialog->parentDialog = parent;
        for (const char* b : {"ok", "cancel"}) {
            auto* button = engine::GameObject::create(b, panel->transform())->addComponent<engine::Button>();
            // The listener copies two pointers, not the text, so name has to outlive the dialog;
            // string literals do. A press of ok on a dialog named "parent" is recorded as
            // "parent.ok".
            button->onClick.addListener([this, name, b] { clicks.push_back(std::string(name) + "." + b); });
        }
        go->setActive(false);
        return dialog;
    }
    // The search starts at the panel and its result is used unchecked, so the name must be "ok" or
    // "cancel", as makeDialog created them.
    engine::Button* button(AlertDialog* d, const char* name) {
        return d->dialogTransform->find(name)->gameObject()->getComponent<engine::Button>();
    }
    float alpha(AlertDialog* d) { return d->canvasGroup->alpha; }
    float scale(AlertDialog* d) { return d->dialogTransform->localScale().x; }
    // The key is down for one frame and up for another, so a following call counts as a new press
    // and not as a held key.
    void pressEscape() {
        Input::keyDown(KeyCode::Escape);
        frames(1);
        Input::keyUp(KeyCode::Escape);
        frames(1);
    }

    std::vector<std::string> clicks;
};

TEST_F(AlertDialogTest, OpensWithAFadeAndScaleAndClosesTheSameWayBack) {
    auto* d = makeDialog("dialog");
    int closes = 0;
    d->show(true, [&] { ++closes; });
    EXPECT_TRUE(d->gameObject()->activeSelf());
    EXPECT_TRUE(d->isShown());
    // The result is set to Cancel on opening, so a dialog that closes without an OK reads as
    // cancelled.
    EXPECT_EQ(d->exitResult, AlertDialog::AlertDialogResult::Cancel);
    frames(6);
    EXPECT_GT(alpha(d), 0.0f);
    EXPECT_LT(alpha(d), 1.0f);
    EXPECT_GT(scale(d), 0.9f);
    EXPECT_LT(scale(d), 1.0f);
    frames(12);
    EXPECT_FLOAT_EQ(alpha(d), 1.0f);
    EXPECT_FLOAT_EQ(scale(d), 1.0f);

    d->exitOK();
    EXPECT_EQ(closes, 1) << "the close action runs at once";
    EXPECT_EQ(d->exitResult, AlertDialog::AlertDialogResult::OK);
    frames(6);
    EXPECT_TRUE(d->gameObject()->activeSelf()) << "still fading out";
    EXPECT_LT(alpha(d), 1.0f);
    EXPECT_LT(scale(d), 1.0f);
    frames(12);
    EXPECT_FALSE(d->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(scale(d), 1.0f) << "the scale is reset for the next opening";

    d->show(false);
    EXPECT_FLOAT_EQ(alpha(d), 1.0f) << "an unanimated opening shows at once";
    // The earlier exitOK is still the one close counted: opening again runs no close action.
    EXPECT_EQ(closes, 1);
}

TEST_F(AlertDialogTest, ASecondShowOnlyReplacesTheCloseAction) {
    auto* d = makeDialog("dialog");
    std::vector<int> closed;
    d->show(true, [&] { closed.push_back(1); });
    frames(6);
    // Kept as a lower limit: a fade that started over would fall below this value.
    const float midway = alpha(d);
    // Set by hand so that the next show has something to reset; otherwise Cancel would still stand
    // from the first show and prove nothing.
    d->exitResult = AlertDialog::AlertDialogResult::OK;
    d->show(true, [&] { closed.push_back(2); });
    EXPECT_EQ(d->exitResult, AlertDialog::AlertDialogResult::Cancel);
    EXPECT_GE(alpha(d), midway) << "the animation does not restart";
    d->hide(false);
    // The first action is dropped, not run, when the second takes its place.
    EXPECT_EQ(closed, (std::vector<int>{2}));
    EXPECT_FALSE(d->gameObject()->activeSelf());
}

TEST_F(AlertDialogTest, ReopeningWhileClosingKeepsItOpen) {
    auto* d = makeDialog("dialog");
    d->show(true);
    frames(20);
    d->hide(true);
    frames(5);
    d->show(true);
    // Half a second is longer than the closing animation that was five frames in. Had the second
    // show left it running, its end would have switched the object off by now.
    frames(30);
    EXPECT_TRUE(d->gameObject()->activeSelf());
    EXPECT_TRUE(d->isShown());
    EXPECT_FLOAT_EQ(alpha(d), 1.0f);
    EXPECT_FLOAT_EQ(scale(d), 1.0f);
}

TEST_F(AlertDialogTest, HidingAClosedDialog) {
    auto* d = makeDialog("dialog");
    int closes = 0;
    // Installs the close action without opening the dialog, so the count can reveal a hide that
    // wrongly runs it.
    d->SetOnCloseEvent([&] { ++closes; });
    d->hide(true);
    EXPECT_EQ(closes, 0) << "an animated hide of a closed dialog changes nothing";
    // Switched on directly, without show. An unanimated hide of an active object still runs the
    // close action and switches the object off.
    d->gameObject()->setActive(true);
    d->hide(false);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(d->gameObject()->activeSelf());
}

TEST_F(AlertDialogTest, ButtonsAreInertAfterOpeningAndOnlyTheDialogsOwnComeBack) {
    auto* d = makeDialog("dialog");
    button(d, "cancel")->interactable = false; // switched off by the dialog's owner
    d->show(true);
    // The button its owner switched off is collected as well; being in the list does not mean it
    // will be enabled later.
    EXPECT_EQ(d->buttons.size(), 2u);
    frames(20);
    button(d, "ok")->press();
    EXPECT_TRUE(clicks.empty()) << "a tap within 0.4 s has no effect";
    // Twenty frames were 0.33 s, still inside the 0.4 s delay. These six bring it to 26 frames, or
    // 0.43 s, so the same press now counts.
    frames(6);
    button(d, "ok")->press();
    button(d, "cancel")->press();
    EXPECT_EQ(clicks, (std::vector<std::string>{"dialog.ok"}));
    EXPECT_FALSE(button(d, "cancel")->interactable) << "the owner's choice stands";
}

TEST_F(AlertDialogTest, ButtonsComeBackAlsoAfterAQuickCloseAndReopen) {
    auto* d = makeDialog("dialog");
    d->show(false);
    frames(5);
    d->hide(false); // its routines end with its object, before the buttons were given back
    // The buttons are still disabled from the first show, five frames earlier. The second show
    // must not take that for the owner's choice, or they would stay off for good.
    d->show(false);
    frames(30);
    EXPECT_TRUE(button(d, "ok")->interactable);
    EXPECT_TRUE(button(d, "cancel")->interactable);
}

TEST_F(AlertDialogTest, AShowDuringTheHideKeepsTheButtonsInertForTheWholeDelay) {
    auto* d = makeDialog("dialog");
    d->show(true);
    frames(12);
    d->hide(true);
    frames(3);
    d->show(true);
    frames(12); // 0.45 s after the first show, 0.2 s after the second
    EXPECT_FALSE(button(d, "ok")->interactable) << "not given back on the first show's clock";
    // Now 26 frames, 0.43 s, after the second show, so the delay counted from that show has run
    // out.
    frames(14);
    EXPECT_TRUE(button(d, "ok")->interactable);
    EXPECT_TRUE(button(d, "cancel")->interactable);
}

TEST_F(AlertDialogTest, TheBackKeyHeldWhileOpeningDoesNotCloseIt) {
    auto* d = makeDialog("dialog");
    // Pressed before the dialog opens and held through the next ten frames. Neither holding the
    // key nor letting it go may close the dialog; that takes a press begun afterwards.
    Input::keyDown(KeyCode::Escape);
    frames(1);
    d->show(false); // opened by the very press
    frames(10);
    EXPECT_TRUE(d->isShown());
    Input::keyUp(KeyCode::Escape);
    frames(2);
    EXPECT_TRUE(d->isShown());
    engine::LogCapture log;
    pressEscape();
    EXPECT_FALSE(d->isShown());
    EXPECT_EQ(d->exitResult, AlertDialog::AlertDialogResult::Cancel);
    // The whole message is compared, including the object's name, and the capture began just
    // before the press, so the earlier held key cannot supply the entry.
    bool logged = false;
    for (const auto& e : log.entries())
        logged |= e.message == "alertDialog dialog saw escape, canEscape True";
    EXPECT_TRUE(logged);
}

TEST_F(AlertDialogTest, AForbiddenBackKeyNeedsANewPressOnceAllowed) {
    auto* d = makeDialog("dialog");
    d->show(false);
    d->disableEscape();
    frames(2);
    // This press is lost, not stored: the dialog stays open after enableEscape until the key is
    // pressed again.
    pressEscape();
    EXPECT_TRUE(d->isShown());
    d->enableEscape();
    frames(1);
    EXPECT_FALSE(d->canEscape) << "allowed only after two frame ends";
    frames(1);
    EXPECT_TRUE(d->canEscape);
    pressEscape();
    EXPECT_FALSE(d->isShown());
}

TEST_F(AlertDialogTest, AChildTakesTheBackKeyUntilTwoFramesAfterItCloses) {
    auto* parent = makeDialog("parent");
    auto* child = makeDialog("child", parent);
    parent->show(false);
    frames(2);
    child->show(false);
    // No frame has run since the child opened, so the parent must lose the back key within show
    // itself.
    EXPECT_FALSE(parent->canEscape);
    frames(2);
    Input::keyDown(KeyCode::Escape);
    frames(1);
    EXPECT_FALSE(child->isShown());
    EXPECT_TRUE(parent->isShown()) << "the press reaches only the child";
    Input::keyUp(KeyCode::Escape);
    // Pressed again in the next frame: the parent still refuses.
    Input::keyDown(KeyCode::Escape);
    // The first frame after the one that closed the child; the frame below is the second, after
    // which the parent's canEscape is true again. Without this wait, quick presses would close
    // both dialogs.
    frames(1);
    Input::keyUp(KeyCode::Escape);
    frames(1);
    EXPECT_TRUE(parent->isShown());
    EXPECT_TRUE(parent->canEscape);
    pressEscape();
    EXPECT_FALSE(parent->isShown());
}

// Return and Space press the default button once the buttons are live; the only button is the default
// when none is named; a covered dialog and one being typed into leave the keys alone.
TEST_F(AlertDialogTest, ReturnAndSpacePressTheDefaultButtonOfTheTopDialog) {
    // Does for a given key what pressEscape does for Escape: a full press and release over two
    // frames.
    auto press = [this](KeyCode key) {
        Input::keyDown(key);
        frames(1);
        Input::keyUp(key);
        frames(1);
    };
    auto* parent = makeDialog("parent");
    parent->show(false);
    press(KeyCode::Return);
    EXPECT_TRUE(clicks.empty()) << "two buttons, none named, and still inert";
    // Waits out the 0.4 s button delay, so the next press can fail just for want of a default
    // button.
    frames(30);
    press(KeyCode::Return);
    EXPECT_TRUE(clicks.empty()) << "two buttons and none named";
    parent->defaultButton = button(parent, "cancel");
    press(KeyCode::Space);
    EXPECT_EQ(clicks, (std::vector<std::string>{"parent.cancel"}));

    auto* child = makeDialog("child", parent);
    // Hidden before the child opens, which leaves ok as its single usable button and so its
    // default.
    button(child, "cancel")->gameObject()->setActive(false);
    child->show(false);
    frames(30);
    clicks.clear();
    press(KeyCode::Return);
    EXPECT_EQ(clicks, (std::vector<std::string>{"child.ok"})) << "the child's only button, not the parent's";

    // The field sits inside the child's panel, so the child is the dialog being typed into.
    auto* field =
        engine::GameObject::create("field", child->dialogTransform.get())->addComponent<engine::InputField>();
    field->activateInputField();
    frames(1);
    clicks.clear();
    press(KeyCode::Space);
    EXPECT_TRUE(clicks.empty()) << "a space typed into a field";
    field->deactivateInputField();
    child->hide(false);
    // Pressed straight after the child closes, with no frames between. The parent's buttons have
    // been live for long, so its named default answers at once.
    press(KeyCode::Return);
    EXPECT_EQ(clicks, (std::vector<std::string>{"parent.cancel"}));
}

TEST_F(AlertDialogTest, ConfirmRunsTheCloseActionFirstAndOnlyOnOK) {
    auto* d = makeDialog<ConfirmDialog>("confirm");
    std::vector<std::string> order;
    // Opens with both actions recording into order, so the list shows which ran and in what
    // sequence. No frames run between the rounds, so a round starts from whatever state the last
    // exit left.
    auto open = [&] {
        d->show(
            false, "Reset progress?", "All your levels will be locked again.",
            [&] { order.push_back("close"); }, [&] { order.push_back("ok"); });
    };
    open();
    d->exitOK();
    EXPECT_EQ(order, (std::vector<std::string>{"close", "ok"}));
    order.clear();
    open();
    // Passing the animated flag picks the plain closing path. It closes the dialog without running
    // the OK action, unlike the call without arguments above.
    d->exitOK(false);
    EXPECT_EQ(order, (std::vector<std::string>{"close"})) << "exitOK(animated) confirms nothing";
    order.clear();
    open();
    d->exitCancel();
    EXPECT_EQ(order, (std::vector<std::string>{"close"}));
    EXPECT_EQ(d->exitResult, AlertDialog::AlertDialogResult::Cancel);
}

TEST_F(AlertDialogTest, ADialogMayGoForGoodWhenHidden) {
    auto* d = makeDialog("dialog");
    d->destroyOnHide = true;
    // Reads as empty once the object is destroyed, so the test can ask about it without touching
    // d, which is no longer valid by then.
    engine::Ref<engine::GameObject> object(d->gameObject());
    d->show(false);
    d->exitCancel();
    frames(30);
    EXPECT_FALSE(object);
}

TEST_F(AlertDialogTest, TheBannerChoosesTheLayout) {
    auto* d = makeDialog("dialog");
    d->standardBannerParent = engine::GameObject::create("standard", d->transform());
    d->topBannerParent = engine::GameObject::create("top", d->transform());
    // One call sets both layout objects, and the test switches there and back, so a call that
    // changed just one of them would fail.
    d->accomodateTopBanner(true);
    EXPECT_FALSE(d->standardBannerParent->activeSelf());
    EXPECT_TRUE(d->topBannerParent->activeSelf());
    d->accomodateTopBanner(false);
    EXPECT_TRUE(d->standardBannerParent->activeSelf());
    EXPECT_FALSE(d->topBannerParent->activeSelf());
}

} // namespace

namespace {

class DialogTemplateTest : public testsupport::EngineTest {};

// Opens the shipped templates and presses their own OK button, which tests the links stored in
// them: texts, panel path, button and result.
TEST_F(DialogTemplateTest, TheDialogTemplatesAreWiredToTheirDialogs) {
    engine::LogCapture log;
    for (const char* name : {"dialogs/confirm-dialog", "dialogs/inform-dialog"}) {
        auto* go = engine::Templates::instantiate(name);
        ASSERT_NE(go, nullptr) << name;
        // Found by the base type, which fits both templates; the cast below then tells which one
        // it is.
        auto* dialog = go->getComponent<InformDialog>();
        ASSERT_NE(dialog, nullptr) << name;
        EXPECT_FALSE(go->activeSelf()) << "dialogs wait hidden until shown";
        int oks = 0;
        // The confirm dialog takes a close action and an OK action, the inform dialog a single
        // one. The counter goes last in either call, so one expectation serves both.
        if (auto* confirm = dynamic_cast<ConfirmDialog*>(dialog))
            confirm->show(true, "Header", "Body", nullptr, [&] { ++oks; });
        else
            dialog->show(true, "Header", "Body", [&] { ++oks; });
        EXPECT_EQ(dialog->_headerText->text, "Header") << name;
        EXPECT_EQ(dialog->_bodyText->text, "Body") << name;
        // Half a second outlasts the 0.4 s in which a press has no effect.
        frames(30);
        go->transform()->find("Panel/OK Button")->gameObject()->getComponent<engine::Button>()->press();
        EXPECT_EQ(dialog->exitResult, AlertDialog::AlertDialogResult::OK) << name;
        EXPECT_EQ(oks, 1) << name;
        frames(30);
        EXPECT_FALSE(go->activeSelf()) << name;
    }
    // The capture spans both rounds, so a warning from either template fails here.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST_F(DialogTemplateTest, TheGallerySceneOpensItsDialog) {
    engine::LogCapture log;
    engine::SceneManager::loadScene("dialog-gallery");
    // The test does not call show: the scene has to open its dialog by itself within these frames.
    frames(30);
    auto* dialog = engine::findObjectOfType<ConfirmDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isShown());
    EXPECT_EQ(dialog->_headerText->text, "Reset progress?");
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

} // namespace
