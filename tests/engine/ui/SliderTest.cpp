/*
 * Drives a slider with pointer events in screen coordinates and checks its value, the anchors of
 * its fill and the place of its handle. The fixture builds the tree and records each announced
 * value, so a test can tell a change that notifies from a silent one. Positions are worked out by
 * hand from the screen's centre at (540, 960): the slider's left end lies at 540 - 250 = 290.
 */
#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/ui/Slider.h"

using namespace engine;

namespace {

// A 500-unit slider across the screen's centre: a fill area with its fill and a handle area with the
// handle, both stretched over the slider.
class SliderTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Canvas* canvas = makeCanvas();
        Image* bg = makeImage("Volume", canvas->transform(), {}, {500, 40});
        RectTransform* fillArea = stretch(makeRect("Fill Area", bg->transform(), {}, {}));
        fill = stretch(makeImage("Fill", fillArea, {}, {})->rectTransform());
        RectTransform* handleArea = stretch(makeRect("Handle Area", bg->transform(), {}, {}));
        handle = makeImage("Handle", handleArea, {}, {40, 0})->rectTransform();
        slider = bg->gameObject()->addComponent<Slider>();
        slider->fillRect = fill;
        slider->handleRect = handle;
        // Added before the silent set below, so a notification from that call would show up as an
        // extra first entry in values.
        slider->onValueChanged.addListener([this](float v) { values.push_back(v); });
        slider->setValueWithoutNotify(0.0f);
    }
    static RectTransform* stretch(RectTransform* rt) {
        rt->setAnchors(Vec2::zero(), Vec2::one());
        rt->setSizeDelta(Vec2::zero());
        return rt;
    }
    float handleX() {
        Vec3 c[4];
        handle->getWorldCorners(c);
        // Corners 0 and 2 are diagonal opposites, so their mean is the handle's centre.
        return (c[0].x + c[2].x) * 0.5f;
    }
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, APressSetsTheValueWhereItLandsAndADragFollows) {
    // At value 0 the handle covers 270 to 310, so this press lands beside it: 125 / 500 = 0.25.
    events().pointerDown(0, {290 + 125, 960});
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.25f);
    EXPECT_FLOAT_EQ(handleX(), 415.0f);
    // The slider follows at once: no drag threshold.
    events().pointerMove(0, {290 + 130, 960});
    EXPECT_FLOAT_EQ(slider->value(), 0.26f);
    events().pointerMove(0, {2000, 960});
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    events().pointerUp(0, {2000, 960});
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.26f, 1.0f}));
}

TEST_F(SliderTest, GrabbingTheHandleDoesNotMakeItJump) {
    slider->setValue(0.5f);
    events().pointerDown(0, {540 + 10, 960}); // 10 right of the handle's centre
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    // The grab's offset of 10 is kept: (600 - 10 - 290) / 500 = 0.6, where the bare pointer would
    // give 0.62.
    events().pointerMove(0, {540 + 60, 960});
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
}

TEST_F(SliderTest, ValuesStayInRangeAndWholeWhenAsked) {
    struct Case {
        float min, max;
        bool whole;
        float set, want, normalized;
    };
    const Case cases[] = {
        {0, 1, false, 2.0f, 1.0f, 1.0f},   {0, 1, false, -1.0f, 0.0f, 0.0f},
        {0, 10, true, 3.4f, 3.0f, 0.3f},   {0, 10, true, 3.5f, 4.0f, 0.4f}, // halves to even
        {-5, 5, false, 2.5f, 2.5f, 0.75f}, {0, 1, false, std::nanf(""), 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        // The range and rounding must be set first, as the new value is fitted to them; a NaN ends
        // at 0.
        slider->setValueWithoutNotify(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.want) << c.set;
        EXPECT_FLOAT_EQ(slider->normalizedValue(), c.normalized) << c.set;
    }
}

TEST_F(SliderTest, AVerticalSliderRunsFromTheBottom) {
    slider->rectTransform()->setSizeDelta({40, 500});
    slider->direction = Slider::Direction::BottomToTop;
    // Screen y grows upwards, so the bottom end is 960 - 250 = 710 and the value 400 / 500.
    events().pointerDown(0, {540, 710 + 400});
    EXPECT_FLOAT_EQ(slider->value(), 0.8f);
    EXPECT_FLOAT_EQ(fill->anchorMax().y, 0.8f);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 1.0f);
}

TEST_F(SliderTest, NotInteractableIgnoresPointers) {
    slider->setInteractable(false);
    // Were it accepted, this press at the centre would give 0.5.
    events().pointerDown(0, {540, 960});
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
}

} // namespace
