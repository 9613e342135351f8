/*
 * Declares the wheel screen's component: its scene references, its tuning values, the running
 * state of a spin, and the calls its slot and prize views make back to it. The views know it only
 * through the delegate interface, which supplies colours and icons and takes the claim and
 * activation of a prize. The angle helpers are static and keep no state, so a stop can be checked
 * without a scene. awake builds the star pool that starDelivery later draws on.
 */
#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/PrefabPool.h"
#include "meta/PrizeWheelSetup.h"
#include "playerdata/CustomBallModel.h"
#include "screens/store/StoreDialogs.h"
#include "screens/wheel/PrizeWheelViews.h"

// The prize wheel screen: the wheel of the day's prize table, a tap spins it onto a slot drawn by
// weight, and the prize is paid (stars into the balance, a prize ball through the delivered-prize
// view). After the free spin of the cycle one extra spin is offered.
class PrizeWheelController : public engine::Behaviour, public IPrizeWheelControllerDelegate {
public:
    engine::Ref<engine::Text> starBalance, captionText, hourText, minuteText, secondText;
    engine::Ref<engine::GameObject> clockSection;
    // Order matters: index i shows entry i of the prize table, and the angles assume equal slots,
    // as many as the table has entries.
    std::vector<engine::Ref<PrizeSlotView>> slots;
    engine::Ref<engine::Transform> wheelParent, hubParent, tickerParent;
    // Covers the wheel while no spin is available.
    engine::Ref<engine::GameObject> wheelMask;
    // Invites the tap while the free spin waits.
    engine::Ref<engine::GameObject> spinHint;
    engine::Ref<engine::GameObject> extraSpinParent;
    engine::Ref<engine::Text> extraSpinText, extraSpinCost;
    // Two forms of the price, one in stars and one by video; where disableWheel shows one, it
    // hides the other.
    engine::Ref<engine::GameObject> starCost, adCost;
    engine::Ref<PurchaseFailDialog> purchaseFailDialog;
    // Prefab of the flying star. It needs an AnimRewardStar component, without which no star flies
    // and the counter does not climb.
    engine::Ref<engine::GameObject> rewardStar;
    engine::Ref<engine::Transform> rewardFlyOrigin, rewardFlyDestination;
    engine::Ref<DeliveredPrizeView> deliveredPrize;
    engine::Ref<engine::Button> backButton, wheelButton;
    std::shared_ptr<engine::Sprite> exclusiveIcon, ballIcon;
    engine::Color starOddColor, starEvenColor, jackpotColor, randomItemColor, exclusiveItemColor, merchColor,
        regularTextColor, jackpotTextColor;

    bool extraSpinForAd = true;
    // Speeds are in degrees per second. From 0, an acceleration of 500 over 0.9 seconds reaches
    // 450, so the limit of 1200 matters only if these values are raised.
    float spinStart = 0.0f;
    float spinAccel = 500.0f;
    float spinAccelTime = 0.9f;
    float spinMax = 1200.0f;
    // Prize stars per flying star; starDelivery treats anything below 1 as 1.
    int starRewardDivisor = 2;
    // The time over which the launches are spread, not the length of a flight: 12 stars leave
    // 0.075 seconds apart.
    float starRewardDuration = 0.9f;
    int starMaxVisual = 50;
    // Width in degrees of the zone where a peg bends the ticker. Keep it below the 45 degrees
    // between pegs, or the ticker never gets room to fall back.
    float tickActiveAngle = 11.0f;
    float tickSwingAngle = 50.0f;
    // Centres the ticker's zone on the slot borders; it equals the offset in stopAngle and slotAt,
    // so change them together.
    float tickPosition = 22.5f;
    // Read only when the model's spin cost is 0.
    bool allowDebugSpinInSandbox = true;

    // Climbs past 360 during the slowdown and returns to a single turn when the wheel stops.
    float rotationCurrent = 0.0f;
    float rotationTarget = 0.0f;
    float rotationSpeed = 0.0f;
    float tickCurrent = 0.0f;
    bool tickLatch = false;
    // True from the accepted spin until deliverPrize; the star flight that may follow is not
    // included.
    bool spinning = false;
    engine::Vec3 wheelRotation;
    // Not owned. Set when a ball is won, and cleared by the next spin or by updateViews.
    const CustomBallModel::BallItem* prizeBall = nullptr;
    bool goBackEnabled = true;
    // The slot of the last spin, for the views and the tests.
    int winningSlot = -1;

    // Passes each scene reference and tuning value to f with its name. The running state is left
    // out, so a new setting must be added here as well to be listed.
    template <class F> static void fields(F& f) {
        f("starBalance", &PrizeWheelController::starBalance);
        f("captionText", &PrizeWheelController::captionText);
        f("hourText", &PrizeWheelController::hourText);
        f("minuteText", &PrizeWheelController::minuteText);
        f("secondText", &PrizeWheelController::secondText);
        f("clockSection", &PrizeWheelController::clockSection);
        f("slots", &PrizeWheelController::slots);
        f("wheelParent", &PrizeWheelController::wheelParent);
        f("hubParent", &PrizeWheelController::hubParent);
        f("tickerParent", &PrizeWheelController::tickerParent);
        f("wheelMask", &PrizeWheelController::wheelMask);
        f("spinHint", &PrizeWheelController::spinHint);
        f("extraSpinParent", &PrizeWheelController::extraSpinParent);
        f("extraSpinText", &PrizeWheelController::extraSpinText);
        f("extraSpinCost", &PrizeWheelController::extraSpinCost);
        f("starCost", &PrizeWheelController::starCost);
        f("adCost", &PrizeWheelController::adCost);
        f("purchaseFailDialog", &PrizeWheelController::purchaseFailDialog);
        f("rewardStar", &PrizeWheelController::rewardStar);
        f("rewardFlyOrigin", &PrizeWheelController::rewardFlyOrigin);
        f("rewardFlyDestination", &PrizeWheelController::rewardFlyDestination);
        f("deliveredPrize", &PrizeWheelController::deliveredPrize);
        f("backButton", &PrizeWheelController::backButton);
        f("wheelButton", &PrizeWheelController::wheelButton);
        f("exclusiveIcon", &PrizeWheelController::exclusiveIcon);
        f("ballIcon", &PrizeWheelController::ballIcon);
        f("starOddColor", &PrizeWheelController::starOddColor);
        f("starEvenColor", &PrizeWheelController::starEvenColor);
        f("jackpotColor", &PrizeWheelController::jackpotColor);
        f("randomItemColor", &PrizeWheelController::randomItemColor);
        f("exclusiveItemColor", &PrizeWheelController::exclusiveItemColor);
        f("merchColor", &PrizeWheelController::merchColor);
        f("regularTextColor", &PrizeWheelController::regularTextColor);
        f("jackpotTextColor", &PrizeWheelController::jackpotTextColor);
        f("extraSpinForAd", &PrizeWheelController::extraSpinForAd);
        f("spinStart", &PrizeWheelController::spinStart);
        f("spinAccel", &PrizeWheelController::spinAccel);
        f("spinAccelTime", &PrizeWheelController::spinAccelTime);
        f("spinMax", &PrizeWheelController::spinMax);
        f("starRewardDivisor", &PrizeWheelController::starRewardDivisor);
        f("starRewardDuration", &PrizeWheelController::starRewardDuration);
        f("starMaxVisual", &PrizeWheelController::starMaxVisual);
        f("tickActiveAngle", &PrizeWheelController::tickActiveAngle);
        f("tickSwingAngle", &PrizeWheelController::tickSwingAngle);
        f("tickPosition", &PrizeWheelController::tickPosition);
        f("allowDebugSpinInSandbox", &PrizeWheelController::allowDebugSpinInSandbox);
    }

    void awake() override;
    void start() override;
    void update() override;

    // Bound to the scene's controls.
    void spin(bool extra);
    // The free spin, refused when the model says it is used up.
    void spinWheel() { spin(false); }
    void extraSpin();
    void exit();
    void reset();

    // IPrizeWheelControllerDelegate
    engine::Color getFGColor(const PrizeWheelEntry& entry) const override;
    engine::Color getBGColor(const PrizeWheelEntry& entry) const override;
    std::shared_ptr<engine::Sprite> getBallIcon() const override;
    std::shared_ptr<engine::Sprite> getSlotIcon(const PrizeWheelEntry& entry) const override;
    // Called when the player confirms the prize, whereas preClaimPrize runs as soon as the prize
    // is shown.
    void claimPrize(const PrizeWheelEntry& entry) override;
    void preClaimPrize(const PrizeWheelEntry& entry) override;
    void activatePrize(const PrizeWheelEntry& entry) override;
    int highValue() const override;

    // The slot the next spin wins: the ball slot under the mercy rule, else drawn by weight.
    static int pickWinningSlot(const PrizeWheelSetup& wheel, bool mercy);
    // Where the wheel stops for the slot and a draw u in 0.1..0.9 across it, in degrees.
    static float stopAngle(int slot, int slotCount, float u);
    // The slot under the pointer when the wheel stands at the angle.
    static int slotAt(float angle, int slotCount);
    void updateViews();
    // May be called repeatedly: it redraws the offer from the current cost and video state.
    void disableWheel();

private:
    void turnWheel(float angle);
    void updateTicker(bool forceDrop);
    void setGoBack(bool enabled);
    void deliverPrize(PrizeWheelEntry entry);
    void refreshBalance();
    engine::Routine spinSequence(int slot);
    engine::Routine starDelivery(int stars);
    engine::Routine extraSpinByVideo();
    engine::Routine triggerSpin();

    // Created in awake and used by starDelivery.
    std::unique_ptr<PrefabPool> pool;
    // Seconds of frame time added up by update.
    float sceneTime = 0.0f;
};
