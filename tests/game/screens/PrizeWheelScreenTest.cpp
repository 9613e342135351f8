/*
 * Checks the prize wheel from its weighted draw up to the whole screen, reached from home by a tap
 * as a player would. Tests replace the random source to steer a spin, let frames run until the
 * wheel has stopped and the prize is delivered, and then compare the screen, the wheel's model and
 * the inventory. A random source is a local object whose address is handed to RandomModel, so it
 * must be taken out again before it is used past its life.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ScreenTaps.h"
#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "framework/AppModel.h"
#include "framework/Formatter.h"
#include "framework/RandomModel.h"
#include "meta/PrizeWheelModel.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/SystemTimeModel.h"
#include "screens/store/StoreDialogs.h"
#include "screens/wheel/PrizeWheelController.h"
#include "services/ScriptedRewardedVideo.h"
#include "support/EngineTest.h"

namespace {

// Every draw gives the same unit value.
class FixedDraw final : public RandomSource {
public:
    explicit FixedDraw(float value) : value(value) {}
    float draw() override { return value; }
    // The fixed value plays no part here: a whole-number draw gives the lowest choice, so it
    // always stays in range.
    int range(int min, int) override { return min; }
    RandomState getState() const override { return {}; }
    void restoreState(const RandomState&) override {}
    void setSeed(int32_t) override {}
    float value;
};

class PrizeWheelScreenTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::openPhoneScreen());
    }
    void TearDown() override {
        // Done first and for every test: one that ends early on a failed assertion may have left a
        // pointer to a source that no longer exists.
        RandomModel::setSource(nullptr);
        EngineTest::TearDown();
        engine::Graphics::close();
    }
    // Null means the wheel scene was not reached or has no wheel object, so callers assert the
    // result before using it.
    static PrizeWheelController* openWheelFromHome() {
        if (!screentaps::openFromHome("Prize Button", AppModel::PrizeWheelScene(), [] {}))
            return nullptr;
        engine::GameObject* go = engine::GameObject::find("Prize Wheel");
        return go ? go->getComponent<PrizeWheelController>() : nullptr;
    }
    // Runs the spin to its end: the wheel stopped and the prize paid.
    void runSpin(PrizeWheelController& wheel) {
        // Stopping is not the end: the way back opens again once the prize has been delivered, so
        // both are waited for. The limit of 900 frames, about 15 seconds, lets a stuck spin fail
        // its test instead of hanging it.
        for (int i = 0; i < 900 && (wheel.spinning || !wheel.goBackEnabled); ++i)
            frames(1);
    }
    static int stars() { return Inventory::Instance().getCurrency(Inventory::Currency::Stars); }
};

TEST_F(PrizeWheelScreenTest, TheDrawFollowsTheWeightsAndTheMercyRuleForcesTheBallSlot) {
    const PrizeWheelSetup wheel({{PrizeSlotType::StarEven, 10, "", 15},
                                 {PrizeSlotType::StarOdd, 25, "", 15},
                                 {PrizeSlotType::StarEven, 50, "", 10},
                                 {PrizeSlotType::RandomItem, 0, "ball", 10}});
    struct Case {
        float draw;
        int slot;
    };
    // The sum is 50: a draw of 0.3 is 15, the first value of slot 1.
    for (const Case& c : {Case{0.0f, 0}, Case{0.29f, 0}, Case{0.305f, 1}, Case{0.61f, 2}, Case{0.99f, 3}}) {
        // The slots end at 15, 30, 40 and 50. A draw of 0.29 is 14.5 and stays in slot 0, 0.305 is
        // 15.25 and falls in slot 1, 0.61 is 30.5 in slot 2, and 0.99 is 49.5 in slot 3.
        FixedDraw source(c.draw);
        RandomModel::setSource(&source);
        EXPECT_EQ(PrizeWheelController::pickWinningSlot(wheel, false), c.slot) << c.draw;
        EXPECT_EQ(PrizeWheelController::pickWinningSlot(wheel, true), 3) << "mercy";
        // The source ends with this pass of the loop, so it is taken out before that.
        RandomModel::setSource(nullptr);
    }
    // A seeded source: the shares of many draws follow the weights.
    RandomGenerator seeded(48);
    RandomModel::setSource(&seeded);
    std::vector<int> counts(4, 0);
    const int draws = 5000;
    for (int i = 0; i < draws; ++i)
        ++counts[static_cast<size_t>(PrizeWheelController::pickWinningSlot(wheel, false))];
    // Each weight over the sum of 50: 15 / 50 is 0.3 and 10 / 50 is 0.2. The fixed seed gives the
    // same draws on each run, and 0.03 is more than four times the spread expected from 5000
    // draws.
    const std::vector<float> shares = {0.3f, 0.3f, 0.2f, 0.2f};
    for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_NEAR(static_cast<float>(counts[i]) / draws, shares[i], 0.03f) << "slot " << i;
    EXPECT_EQ(PrizeWheelController::pickWinningSlot(PrizeWheelSetup(std::vector<PrizeWheelEntry>{}), false),
              -1)
        << "an empty wheel wins nothing";
}

TEST_F(PrizeWheelScreenTest, TheWheelStopsInsideTheDrawnSlotAndItsStarsArePaidAndSaved) {
    PrizeWheelController* wheel = openWheelFromHome();
    ASSERT_TRUE(wheel);
    ASSERT_TRUE(PrizeWheelModel::Instance().canSpinWheel());
    const auto& entries = PrizeWheelModel::Instance().getCurrentWheel().entries;
    ASSERT_EQ(entries.size(), 8u);
    // A draw of 0.2 wins the second slot of the production table (25 stars), 26 % across it.
    FixedDraw source(0.2f);
    const int before = stars();
    // The spin draws its slot and its stop at once; other draws of the screen stay the game's own.
    RandomModel::setSource(&source);
    wheel->spin(false);
    RandomModel::setSource(nullptr);
    EXPECT_TRUE(wheel->spinning);
    EXPECT_FALSE(wheel->goBackEnabled) << "no way back during a spin";
    for (int i = 0; i < 900 && wheel->spinning; ++i)
        frames(1);
    frames(5);
    // The prize is the slot's star count after the multiplier, so the sums below are built on this
    // value and not on the bare 25.
    const int won = Inventory::starMultiplier(entries[1].starCount);
    ASSERT_FALSE(wheel->goBackEnabled) << "the stars are still flying";
    // A newly made Inventory reads what was saved, whereas the shared instance would also show
    // stars held in memory alone.
    EXPECT_EQ(Inventory().getCurrency(Inventory::Currency::Stars), before + won)
        << "a kill during the flight keeps the prize";
    runSpin(*wheel);
    ASSERT_EQ(wheel->winningSlot, 1);
    const float angle = wheel->wheelParent->localRotation().eulerAngles().z;
    EXPECT_EQ(PrizeWheelController::slotAt(angle, 8), 1) << "the wheel stands at " << angle;
    const float width = 45.0f;
    // Eight slots are 45 degrees wide and slot 0 is centred on 0, so slot 1 runs from 22.5 to
    // 67.5. An angle of 34.2 becomes 56.7 and, less 45, 11.7 degrees into the slot, which is 26
    // percent. The second fmod brings negative angles into range.
    const float across = std::fmod(std::fmod(angle + 22.5f, 360.0f) + 360.0f, 360.0f) - width;
    // The stop keeps a tenth of the slot free at either edge, so the winner can be told at a
    // glance; half a degree is allowed for rounding.
    EXPECT_GT(across, 0.1f * width - 0.5f);
    EXPECT_LT(across, 0.9f * width + 0.5f);

    EXPECT_EQ(stars(), before + won);
    EXPECT_EQ(wheel->starBalance->text, Formatter::commaSep(before + won))
        << "the balance shows the exact sum";
    EXPECT_FALSE(PrizeWheelModel::Instance().canSpinWheel());
    EXPECT_TRUE(wheel->wheelMask->activeSelf());

    // A second tap on the wheel after the free spin does nothing.
    screentaps::tap(engine::GameObject::find("Spin Area"));
    EXPECT_FALSE(wheel->spinning);

    // A prize too small for a single flying star still pays and ends its delivery.
    wheel->starRewardDivisor = 1000;
    // Makes the wheel ready although the free spin is used up. The same draw wins the same slot,
    // so the total grows by the same amount once more.
    wheel->reset();
    RandomModel::setSource(&source);
    wheel->spin(false);
    RandomModel::setSource(nullptr);
    runSpin(*wheel);
    EXPECT_EQ(stars(), before + 2 * won);
    EXPECT_TRUE(wheel->goBackEnabled);

    screentaps::pressBack();
    EXPECT_TRUE(screentaps::waitForScene(AppModel::HomeScene()));
}

TEST_F(PrizeWheelScreenTest, AfterFortySpinsWithoutABallTheWheelGivesAPrizeBallThePlayerCanPutOn) {
    PrizeWheelController* wheel = openWheelFromHome();
    ASSERT_TRUE(wheel);
    PrizeWheelModel& model = PrizeWheelModel::Instance();
    // Spins without a ball are recorded in the model directly, up to the count at which mercy sets
    // in, instead of playing each one.
    for (int i = 0; i < model.mercyRule; ++i)
        model.gotBall(false);
    const auto available = model.getAvailableBalls();
    // With no ball left to win, the forced slot would have nothing to give and the checks below
    // would mean nothing.
    ASSERT_FALSE(available.empty());
    const int before = stars();
    // No fixed source is needed, since mercy decides the slot whatever is drawn.
    wheel->spin(false);
    runSpin(*wheel);
    ASSERT_EQ(wheel->winningSlot, model.getCurrentWheel().mercyBall);
    ASSERT_TRUE(wheel->prizeBall);
    const std::string ball = wheel->prizeBall->itemID;
    DeliveredPrizeView& view = *wheel->deliveredPrize;
    ASSERT_TRUE(view.isShown());
    EXPECT_EQ(view.label->text, "NEW BALL!");
    EXPECT_TRUE(view.firstTimeParent->activeSelf()) << "the first ball ever shows the hint";
    EXPECT_TRUE(Inventory().checkItemOwned(ball)) << "granted and saved as the view opens";
    EXPECT_EQ(stars(), before);
    EXPECT_FALSE(model.haveMercy()) << "the ball ends the run without one";

    // The view gets half a second to open before the prize is put on, and the later 70 frames let
    // it close.
    frames(30);
    view.activatePrize();
    EXPECT_EQ(CustomBallModel::Instance->getCurrentId(), ball);
    frames(70);
    EXPECT_FALSE(view.isShown());
    EXPECT_TRUE(wheel->wheelMask->activeSelf());
}

// After the free spin the wheel offers one more, for a video or for stars; each way either spins or
// says why it cannot.
TEST_F(PrizeWheelScreenTest, AnExtraSpinIsPaidByAVideoOrByStarsOrRefusedWithItsReason) {
    using Answer = ScriptedRewardedVideo::Answer;
    struct Case {
        const char* what;
        bool forVideo;
        bool videoReady;
        int stars;
        bool spins;
        const char* refusal;
    };
    const Case cases[] = {
        {"a ready video", true, true, 0, true, nullptr},
        {"no video ready", true, false, 0, false, "Oops! That didn't work.\nPlease try again later."},
        {"enough stars", false, false, 5000, true, nullptr},
        {"too few stars", false, false, 0, false, "You need more stars\n to spin again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This cycle's free spin taken, and no more.
        PrizeWheelModel::Instance().setSpun(false);
        PrizeWheelModel::Instance().setSpun(true);
        Inventory::Instance().currencyData.stars = c.stars;
        PrizeWheelController* wheel = openWheelFromHome();
        ASSERT_TRUE(wheel);
        // The clock check of a machine without network would turn the wheel off.
        if (SystemTimeModel* clock = SystemTimeModel::Instance())
            clock->goodCheck = 2;
        // Created after the wheel scene has loaded, so the load does not remove it. Each case has
        // its own, which starts its count of shows at zero.
        auto* video = engine::GameObject::create("Scripted Video")->addComponent<ScriptedRewardedVideo>();
        video->videoReady = c.videoReady;
        video->answer = Answer::Success;
        wheel->extraSpinForAd = c.forVideo;
        const int cost = PrizeWheelModel::Instance().spinCost();
        ASSERT_GT(cost, 0) << "the free spin is taken";
        // Run again so that the offer is drawn anew with the payment, video and clock set above.
        wheel->disableWheel();
        // A video offer shows only with a video to show.
        EXPECT_EQ(wheel->extraSpinParent->activeSelf(), !c.forVideo || c.videoReady);
        wheel->extraSpin();
        // A video has to be answered before the wheel turns, so the spin may start some frames
        // later. A refused spin uses up the whole wait, which shows that it does not start late.
        for (int i = 0; i < 120 && !wheel->spinning; ++i)
            frames(1);
        EXPECT_EQ(wheel->spinning, c.spins);
        EXPECT_EQ(video->shows, c.forVideo && c.videoReady ? 1 : 0);
        if (c.spins) {
            runSpin(*wheel);
            EXPECT_EQ(PrizeWheelModel::Instance().getSpinsTaken(), 2);
            if (!c.forVideo) {
                // The slot is left to chance and may pay stars or something else, so the balance
                // has a lower limit and no exact value.
                EXPECT_GE(stars(), c.stars - cost) << "the spin's price is taken, its prize paid";
            }
        } else {
            EXPECT_TRUE(wheel->purchaseFailDialog->isShown());
            EXPECT_EQ(wheel->purchaseFailDialog->label->text, c.refusal);
            EXPECT_EQ(stars(), c.stars) << "nothing is taken";
            EXPECT_EQ(PrizeWheelModel::Instance().getSpinsTaken(), 1);
        }
        engine::destroyImmediate(video->gameObject());
    }
}

// A device clock the wheel cannot trust turns the wheel off, free spin or not.
TEST_F(PrizeWheelScreenTest, WithAnUntrustedClockTheWheelIsOffAndSaysSo) {
    auto* clock = engine::GameObject::create("Clock Check");
    // The clock object is made before the trip from home and has to survive the scene change to be
    // there when the wheel starts.
    engine::dontDestroyOnLoad(clock);
    clock->addComponent<SystemTimeModel>()->goodCheck = 0;
    ASSERT_FALSE(SystemTimeModel::ValidTime());
    PrizeWheelController* wheel = openWheelFromHome();
    ASSERT_TRUE(wheel);
    // Shows that the wheel is off because of the clock and not because the free spin is used up.
    ASSERT_TRUE(PrizeWheelModel::Instance().canSpinWheel()) << "the free spin waits";
    frames(2);
    EXPECT_EQ(wheel->captionText->text, "Prize Wheel is unavailable at this time");
    EXPECT_TRUE(wheel->wheelMask->activeSelf());
    EXPECT_FALSE(wheel->spinHint->activeSelf());
    EXPECT_FALSE(wheel->extraSpinParent->activeSelf()) << "no extra spin is sold either";
    EXPECT_FALSE(wheel->clockSection->activeSelf());
}

} // namespace
