/*
 * Opens a dropdown by tapping it and checks the list it builds, how a choice or a tap elsewhere
 * closes that list, and how the value reacts to changed options. The fixture assembles the face,
 * caption and list template by hand, then records each reported value in chosen. Opening creates a
 * separate "Dropdown List" object from the template, which the tests find by name and reach
 * through screen points. Raycasts confirm that it lies above other canvases.
 */
#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/ui/Dropdown.h"

using namespace engine;

namespace {

// A 400 x 80 dropdown at the screen's centre whose list template hangs below it: a content strip with
// one 60-unit item (a toggle with a label).
class DropdownTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        canvas = makeCanvas();
        Image* face = makeImage("Mode", canvas->transform(), {}, {400, 80});
        caption = makeRect("Label", face->transform(), {}, {380, 70})->gameObject()->addComponent<Text>();

        RectTransform* tmpl = makeImage("Template", face->transform(), {}, {})->rectTransform();
        // The template is anchored to the face's bottom edge with its pivot at its own top, so it
        // hangs down from y = 920, which is 960 less half of the face's 80.
        tmpl->setAnchors({0, 0}, {1, 0});
        tmpl->setPivot({0.5f, 1});
        tmpl->setSizeDelta({0, 600});
        tmpl->setAnchoredPosition({0, 0});
        RectTransform* content = makeRect("Content", tmpl, {}, {});
        content->setAnchors({0, 1}, {1, 1});
        content->setPivot({0.5f, 1});
        content->setSizeDelta({0, 60});
        content->setAnchoredPosition({0, 0});
        Image* item = makeImage("Item", content, {}, {});
        item->rectTransform()->setAnchors({0, 1}, {1, 1});
        item->rectTransform()->setSizeDelta({0, 60});
        // The item's pivot is at its middle, so -30 puts the top of a 60-unit item level with the
        // top of the content.
        item->rectTransform()->setAnchoredPosition({0, -30});
        item->gameObject()->addComponent<Toggle>();
        Text* itemLabel =
            makeRect("Item Label", item->transform(), {}, {300, 50})->gameObject()->addComponent<Text>();

        dropdown = face->gameObject()->addComponent<Dropdown>();
        dropdown->listTemplate = tmpl;
        dropdown->captionText = caption;
        dropdown->itemText = itemLabel;
        dropdown->addOptions({"Easy", "Medium", "Hard"});
        dropdown->onValueChanged.addListener([this](int v) { chosen.push_back(v); });
        frames(1);
    }
    // Screen point of the list's n-th item: the list hangs from the face's bottom (920).
    static Vec2 item(int n) { return {540, 920 - 30 - 60.0f * static_cast<float>(n)}; }
    GameObject* list() { return GameObject::find("Dropdown List"); }

    Canvas* canvas = nullptr;
    Dropdown* dropdown = nullptr;
    Text* caption = nullptr;
    std::vector<int> chosen;
};

TEST_F(DropdownTest, ATapOpensAListOfTheOptionsAndChoosingOneClosesIt) {
    EXPECT_EQ(caption->text, "Easy");
    EXPECT_FALSE(dropdown->listTemplate->gameObject()->activeSelf());
    tap({540, 960});
    ASSERT_TRUE(dropdown->isExpanded());
    ASSERT_NE(list(), nullptr);
    auto hits = events().raycastAll(item(2));
    ASSERT_FALSE(hits.empty());
    // The label is the frontmost hit because it is a child of the item. The path also fixes how
    // items are named, by index and option text.
    EXPECT_EQ(hits.front().gameObject->path(), "Canvas/Mode/Dropdown List/Content/Item 2: Hard/Item Label");
    std::vector<std::string> shown;
    for (Text* t : list()->getComponentsInChildren<Text>())
        shown.push_back(t->text);
    EXPECT_EQ(shown, (std::vector<std::string>{"Easy", "Medium", "Hard"}));
    auto* first = list()->transform()->find("Content/Item 0: Easy")->gameObject()->getComponent<Toggle>();
    EXPECT_TRUE(first->isOn);

    tap(item(2));
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(caption->text, "Hard");
    EXPECT_EQ(chosen, std::vector<int>{2});
    // The dropdown counts as closed right after the tap, but its list and blocker are looked for
    // only after another frame.
    frames(1);
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(GameObject::find("Blocker"), nullptr);
}

TEST_F(DropdownTest, ChoosingTheCurrentOptionClosesTheListWithoutAChange) {
    tap({540, 960});
    tap(item(0));
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_TRUE(chosen.empty());
}

TEST_F(DropdownTest, ATapBesideTheListClosesIt) {
    tap({540, 960});
    ASSERT_TRUE(dropdown->isExpanded());
    // Another panel over the dropdown's canvas does not get the tap: the list and its blocker are on top.
    Canvas* over = makeCanvas("Over", 100);
    // The cover fills the screen at sorting order 100, so the list has to sort above that to stay
    // reachable.
    makeImage("Cover", over->transform(), {}, {1080, 1920});
    EXPECT_EQ(events().raycastAll(item(1)).front().gameObject->transform()->parent()->gameObject()->name(),
              "Item 1: Medium");
    // The list spans x from 340 to 740 below y = 920, so this point misses it and the tap closes
    // it without a choice.
    tap({100, 1800});
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->value(), 0);
}

TEST_F(DropdownTest, OptionsCanBeReplacedAndTheValueStaysInRange) {
    // With three options 7 is clamped to 2, and listeners receive the clamped value.
    dropdown->setValue(7);
    EXPECT_EQ(dropdown->value(), 2);
    dropdown->clearOptions();
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(caption->text, "");
    dropdown->addOptions({"Blue", "Gold"});
    dropdown->setValueWithoutNotify(1);
    EXPECT_EQ(caption->text, "Gold");
    // Neither emptying the options nor the silent setter added an entry, so the clamped 2 stays
    // alone.
    EXPECT_EQ(chosen, std::vector<int>{2});
}

TEST_F(DropdownTest, ABrokenTemplateIsReportedOnceAndNothingOpens) {
    dropdown->listTemplate = nullptr;
    LogCapture log;
    Log::setEcho(false);
    tap({540, 960});
    // The second tap shows that a repeated attempt adds no further report.
    tap({540, 960});
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(log.countContaining("list template"), 1);
}

} // namespace
