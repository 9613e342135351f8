/*
 * Runs the prize wheel screen from the free spin to the paid prize and the offer of an extra spin.
 * The spin method draws the winning slot first; spinSequence then turns the wheel to an angle
 * inside that slot and hands the entry to deliverPrize, which opens the delivered-prize view or
 * starts starDelivery. Meanwhile update polls the model and the clock, and disableWheel decides
 * how the extra spin is offered. The spinning flag ties these paths together, and prizeBall has to
 * be set before the delivered-prize view opens, because that view asks for its icon and has it
 * granted.
 */
#include "screens/wheel/PrizeWheelController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/MasterAudioModel.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UIActions.h"
#include "framework/AppModel.h"
#include "framework/Extensions.h"
#include "framework/Formatter.h"
#include "framework/RandomModel.h"
#include "meta/PrizeWheelModel.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SystemTimeModel.h"
#include "screens/AnimRewardStar.h"
#include "services/AdModel.h"
#include "stage/TransitionView.h"

ENGINE_REGISTER_COMPONENT(PrizeWheelController);
ENGINE_REGISTER_UI_ACTION(PrizeWheelController, spinWheel);
ENGINE_REGISTER_UI_ACTION(PrizeWheelController, extraSpin);
ENGINE_REGISTER_UI_ACTION(PrizeWheelController, exit);
ENGINE_REGISTER_UI_ACTION(PrizeWheelController, reset);

namespace {

// Accepts null, so a reference left unset in the scene simply has no effect.
void setActive(engine::GameObject* go, bool active) {
    if (go)
        go->setActive(active);
}

bool isStarSlot(const PrizeWheelEntry& entry) {
    return entry.slotType == PrizeSlotType::StarOdd || entry.slotType == PrizeSlotType::StarEven;
}

constexpr int kWarmStars = 10;
// Four whole turns added to the slowdown, so the wheel travels at least that far after
// accelerating, however near the target already is.
constexpr float kFullTurns = 1440.0f;
// Frames for which the ticker is forced to fall back after the wheel stops; its angle halves in
// each, so ten frames leave about a thousandth of it.
constexpr int kReleaseFrames = 10;

// Pads to two characters for the clock: 5 gives "05" and 42 gives "42". Callers pass values from 0
// to 59.
std::string twoDigits(long long value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

} // namespace

// Pooled stars hang under this object's parent, or under the object itself when it sits at the
// root.
void PrizeWheelController::awake() {
    engine::Transform* parent = gameObject()->transform()->parent();
    pool = std::make_unique<PrefabPool>(parent ? parent->gameObject() : gameObject());
    if (rewardStar)
        pool->warmup(rewardStar.get(), kWarmStars);
    goBackEnabled = true;
}

void PrizeWheelController::start() {
    wheelRotation = {};
    setGoBack(true);
    TransitionView::HideBlocker();
    updateViews();
    if (deliveredPrize)
        deliveredPrize->hide();
    if (purchaseFailDialog)
        purchaseFailDialog->hide(false);
    if (PrizeWheelModel::Instance().canSpinWheel() && SystemTimeModel::ValidTime())
        setActive(wheelMask.get(), false);
    else
        disableWheel();
    // A video is requested even while the free spin still waits, because disableWheel shows the
    // video offer only when one is ready.
    AdModel::Instance().loadRewardVideo();
}

void PrizeWheelController::update() {
    // This sum of frame times is the clock that spinSequence measures its acceleration phase
    // against.
    sceneTime += engine::Time::deltaTime();
    if (engine::Input::backPressed() && goBackEnabled)
        exit();
    PrizeWheelModel& model = PrizeWheelModel::Instance();
    setActive(spinHint.get(), SystemTimeModel::ValidTime() && model.canSpinWheel() && !spinning);
    if (!SystemTimeModel::ValidTime()) {
        if (captionText)
            captionText->text = "Prize Wheel is unavailable at this time";
        setActive(clockSection.get(), false);
        setActive(wheelMask.get(), true);
    } else if (model.canSpinWheel()) {
        if (captionText)
            captionText->text =
                "Come back every " + std::to_string(model.resetHours) + " hours to win prizes!";
        setActive(clockSection.get(), false);
        // A free spin is marked as spent only on delivery, so this branch can also run in the
        // middle of one; the mask is then left alone.
        if (!spinning)
            setActive(wheelMask.get(), false);
    } else {
        setActive(clockSection.get(), true);
        if (captionText)
            captionText->text = "More prizes ready in";
        // The remaining time is treated as seconds and held at zero, so an overdue reset shows no
        // negative clock. For example, 3725 is shown as 1, 02 and 05.
        const long long left = std::max<long long>(0, model.getTimeToGo().count());
        if (hourText)
            hourText->text = std::to_string(left / 3600);
        if (minuteText)
            minuteText->text = twoDigits(left / 60 % 60);
        if (secondText)
            secondText->text = twoDigits(left % 60);
    }
    // A rewarded video that became ready while the offer waited for one.
    if (extraSpinForAd && wheelMask && wheelMask->activeSelf() && !spinning && !model.canSpinWheel() &&
        model.spinCost() > 0 && extraSpinParent && !extraSpinParent->activeSelf() &&
        AdModel::Instance().rewardVideoReady())
        disableWheel();
}

void PrizeWheelController::refreshBalance() {
    if (starBalance)
        starBalance->text =
            Formatter::commaSep(Inventory::Instance().getCurrency(Inventory::Currency::Stars));
}

// Lays the current prize table onto the slot views. If the two counts differ, a warning is logged
// and only the indexes that both sides have are filled.
void PrizeWheelController::updateViews() {
    refreshBalance();
    prizeBall = nullptr;
    const auto& entries = PrizeWheelModel::Instance().getCurrentWheel().entries;
    if (entries.size() != slots.size())
        engine::Log::warning("prize model doesn't have the same number of slots as prize controller!");
    if (slots.empty())
        return;
    const float step = 360.0f / static_cast<float>(slots.size());
    // Slot i is drawn at minus i steps, so turning the wheel forward by i steps brings it upright.
    // With eight slots, slot 3 is drawn at -135, and stopAngle gives 135 for its middle.
    for (size_t i = 0; i < slots.size() && i < entries.size(); ++i)
        if (slots[i])
            slots[i]->show(this, entries[i], -static_cast<float>(i) * step);
}

engine::Color PrizeWheelController::getBGColor(const PrizeWheelEntry& entry) const {
    // The star count outranks the slot type: 101 stars take the jackpot colour, while 100 still
    // take the colour of their type. getFGColor uses the same limit, so change both together or
    // text and background will not match.
    if (entry.starCount > 100)
        return jackpotColor;
    switch (entry.slotType) {
    case PrizeSlotType::StarOdd:
        return starOddColor;
    case PrizeSlotType::StarEven:
        return starEvenColor;
    case PrizeSlotType::RandomItem:
        return randomItemColor;
    case PrizeSlotType::ExclusiveItem:
        return exclusiveItemColor;
    default:
        return merchColor;
    }
}

engine::Color PrizeWheelController::getFGColor(const PrizeWheelEntry& entry) const {
    return entry.starCount > 100 ? jackpotTextColor : regularTextColor;
}

std::shared_ptr<engine::Sprite> PrizeWheelController::getBallIcon() const {
    // Before a ball is drawn, the generic icon stands for the prize; after the draw, the ball's
    // own sprite does.
    return prizeBall ? prizeBall->sprite : ballIcon;
}

std::shared_ptr<engine::Sprite> PrizeWheelController::getSlotIcon(const PrizeWheelEntry& entry) const {
    return entry.slotType == PrizeSlotType::ExclusiveItem ? exclusiveIcon : ballIcon;
}

int PrizeWheelController::highValue() const {
    return PrizeWheelModel::Instance().getCurrentWheel().highValue;
}

// Called by the delivered-prize view as it opens, so the ball belongs to the player before any
// button is tapped. It relies on deliverPrize having set prizeBall.
void PrizeWheelController::preClaimPrize(const PrizeWheelEntry& entry) {
    if (entry.slotType == PrizeSlotType::RandomItem && prizeBall) {
        engine::Log::info("Granting ball " + prizeBall->itemID);
        Inventory::Instance().grantItem(*prizeBall);
    }
    // Exclusive prizes are shown but not granted: no table holds one.
}

void PrizeWheelController::claimPrize(const PrizeWheelEntry& entry) {
    if (entry.slotType == PrizeSlotType::Merchandise)
        engine::Application::openUrl(AppModel::MerchUrl());
    // The free spin is used up by now, so the mask returns and the extra spin is offered if one is
    // available.
    disableWheel();
}

// The delivered-prize view calls this after claimPrize. It needs prizeBall to be still set, since
// the entry itself does not say which ball was drawn.
void PrizeWheelController::activatePrize(const PrizeWheelEntry& entry) {
    if (entry.slotType == PrizeSlotType::RandomItem && prizeBall && CustomBallModel::Instance)
        CustomBallModel::Instance->activateItem(prizeBall->itemID);
    else
        engine::Log::warning("activatePrize not supported for PrizeSlotType " +
                             std::to_string(static_cast<int>(entry.slotType)));
}

int PrizeWheelController::pickWinningSlot(const PrizeWheelSetup& wheel, bool mercy) {
    if (wheel.entries.empty())
        return -1;
    // The mercy slot overrides the weights altogether; -1 means that the table has none, and the
    // normal draw goes ahead.
    if (mercy && wheel.mercyBall != -1)
        return wheel.mercyBall;
    float sum = 0.0f;
    for (const PrizeWheelEntry& entry : wheel.entries)
        sum += entry.weight;
    // Walks the table, subtracting weights until the draw falls inside one. With weights 5, 3 and
    // 2, a draw of 6 passes the first slot, leaves 1, and lands in the second.
    float r = RandomModel::Range(0.0f, sum);
    for (size_t i = 0; i < wheel.entries.size(); ++i) {
        if (r < wheel.entries[i].weight)
            return static_cast<int>(i);
        r -= wheel.entries[i].weight;
    }
    // Reached when the draw equals the whole sum or rounding leaves a remainder: with weights 5, 3
    // and 2, a draw of 10 falls inside none of them.
    engine::Log::warning("weight remaining " + std::to_string(r) +
                         ", that's not ideal -- returning last slot");
    return static_cast<int>(wheel.entries.size()) - 1;
}

float PrizeWheelController::stopAngle(int slot, int slotCount, float u) {
    if (slotCount <= 0)
        return 0.0f;
    // Slot borders lie 22.5 degrees before the multiples of the slot width. With eight slots, slot
    // 3 at u 0.5 gives 45 * 3.5 - 22.5 = 135, and slot 0 at u 0.1 gives -18, so the result can be
    // negative.
    return 360.0f / static_cast<float>(slotCount) * (static_cast<float>(slot) + u) - 22.5f;
}

int PrizeWheelController::slotAt(float angle, int slotCount) {
    if (slotCount <= 0)
        return -1;
    const float width = 360.0f / static_cast<float>(slotCount);
    // Undoes the offset of stopAngle and wraps into 0..360, negative angles included. With eight
    // slots, 135 becomes 157.5, which is 3.5 widths and so slot 3; -18 becomes 4.5 and so slot 0.
    const float a = std::fmod(std::fmod(angle + 22.5f, 360.0f) + 360.0f, 360.0f);
    return std::min(slotCount - 1, static_cast<int>(a / width));
}

// Wheel and hub turn together about z; x and y come from wheelRotation, which start sets to zero.
void PrizeWheelController::turnWheel(float angle) {
    for (engine::Transform* t : {wheelParent.get(), hubParent.get()})
        if (t)
            t->setLocalEulerAngles({wheelRotation.x, wheelRotation.y, angle});
}

void PrizeWheelController::updateTicker(bool forceDrop) {
    // Finds how far the wheel is through the zone where a peg pushes the ticker. Pegs are 45
    // degrees apart, which suits eight slots. With the default settings, a rotation of 20 gives
    // 48, so 3 degrees into the zone, and the ticker leans 3 * 50 / 11, about 13.6 degrees.
    const float a = std::fmod(tickPosition + rotationCurrent + tickActiveAngle / 2.0f, 45.0f);
    if (a > 0.0f && a < tickActiveAngle && !forceDrop && tickActiveAngle > 0.0f) {
        tickLatch = true;
        tickCurrent = -a * tickSwingAngle / tickActiveAngle;
    } else {
        // The latch makes the tap sound once per peg, at the moment the ticker slips off, and not
        // on each frame of the fall.
        if (tickLatch)
            MasterAudioModel::playButtonTap();
        tickLatch = false;
        tickCurrent /= 2.0f;
    }
    if (tickerParent)
        tickerParent->setLocalEulerAngles({0, 0, tickCurrent});
}

// Covers both ways out: the on-screen button here and the back key, which update checks against
// the flag.
void PrizeWheelController::setGoBack(bool enabled) {
    goBackEnabled = enabled;
    if (backButton)
        backButton->setInteractable(enabled);
}

void PrizeWheelController::spin(bool extra) {
    prizeBall = nullptr;
    PrizeWheelModel& model = PrizeWheelModel::Instance();
    // An extra spin skips the free-spin test because it has been paid for or earned already, but
    // no spin may start while another is running.
    if (spinning || (!extra && !model.canSpinWheel()))
        return;
    const PrizeWheelSetup& wheel = model.getCurrentWheel();
    // The prize is settled before the wheel moves; the animation only leads to it.
    const int slot = pickWinningSlot(wheel, model.haveMercy());
    if (slot < 0)
        return;
    // Set before the routine starts, so a second tap is refused from here on.
    spinning = true;
    winningSlot = slot;
    float current = wheelParent ? wheelParent->localRotation().eulerAngles().z : 0.0f;
    // Brings the starting angle into 0..360, so that -30 becomes 330 and the distance worked out
    // in spinSequence stays within one turn.
    rotationCurrent = std::fmod(std::fmod(current, 360.0f) + 360.0f, 360.0f);
    turnWheel(rotationCurrent);
    // Drawing within 0.1..0.9 of the slot keeps the pointer off the borders, by at least 4.5
    // degrees with eight slots.
    rotationTarget = stopAngle(slot, static_cast<int>(wheel.entries.size()), RandomModel::Range(0.1f, 0.9f));
    startRoutine(spinSequence(slot));
}

engine::Routine PrizeWheelController::spinSequence(int slot) {
    setGoBack(false);
    if (wheelButton)
        wheelButton->setInteractable(false);
    rotationSpeed = spinStart;
    const float accelEnd = sceneTime + spinAccelTime;
    while (sceneTime < accelEnd) {
        co_await engine::nextFrame();
        const float dt = engine::Time::deltaTime();
        turnWheel(rotationCurrent);
        rotationSpeed = std::min(spinMax, rotationSpeed + spinAccel * dt);
        rotationCurrent += rotationSpeed * dt;
        if (rotationCurrent > 360.0f)
            rotationCurrent -= 360.0f;
        updateTicker(false);
    }
    // The forward distance to the target, less than one turn. The added turns keep the sum
    // positive for a target below zero: from 300 to -18 gives 762, hence 42 degrees, and with the
    // four full turns the wheel ends at 1782, the same position as -18.
    const float b = std::fmod(rotationTarget + 360.0f - rotationCurrent + 720.0f, 360.0f);
    const float a0 = rotationCurrent;
    const float a1 = a0 + b + kFullTurns;
    // A wheel that never picked up speed still comes to rest, over a second per turn.
    const float speed = rotationSpeed > 1.0f ? rotationSpeed : 360.0f;
    // A quadratic slowdown starts at twice its average speed, so this duration makes it begin at
    // the speed already reached, without a jerk. For example, 1482 degrees at 450 per second take
    // about 6.6 seconds.
    const float duration = 2.0f * (b + kFullTurns) / speed;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        co_await engine::nextFrame();
        elapsed += engine::Time::deltaTime();
        const float e = 1.0f - elapsed / duration;
        // Runs from a0 when e is 1 to a1 when e is 0. The cap keeps a very long last frame from
        // throwing the wheel back beyond its start.
        rotationCurrent = a1 + (a0 - a1) * std::min(e * e, 1.0f);
        turnWheel(rotationCurrent);
        updateTicker(false);
    }
    // Drops the full turns and whatever the last frame overshot, so the wheel rests exactly on the
    // target.
    rotationCurrent = rotationTarget;
    turnWheel(rotationCurrent);
    updateTicker(false);
    // The wheel may stop with a peg still pushing the ticker, as at -18 degrees with the default
    // settings; without the forced drop it would stay bent.
    for (int i = 0; i < kReleaseFrames; ++i) {
        co_await engine::nextFrame();
        updateTicker(true);
    }
    const auto& entries = PrizeWheelModel::Instance().getCurrentWheel().entries;
    if (slot >= 0 && slot < static_cast<int>(entries.size()))
        deliverPrize(entries[static_cast<size_t>(slot)]);
}

// Takes the entry by value because a ball slot may be swapped below for its replacement prize.
void PrizeWheelController::deliverPrize(PrizeWheelEntry entry) {
    AchieveStats::Instance().increment(AchieveStatsKey::SpinPrizeWheel, 1);
    PrizeWheelModel& model = PrizeWheelModel::Instance();
    model.setSpun(true);
    // This and the non-star count below judge the slot that was drawn, before any replacement is
    // chosen.
    model.gotBall(entry.isBall());
    spinning = false;
    if (wheelButton)
        wheelButton->setInteractable(true);
    if (!isStarSlot(entry))
        AchieveStats::Instance().increment(AchieveStatsKey::WinNonStarPrize, 1);
    if (entry.slotType == PrizeSlotType::RandomItem) {
        const auto balls = model.getAvailableBalls();
        // With no ball left to win, the replacement entry goes on through the code below like any
        // other prize.
        if (balls.empty()) {
            entry = model.getBallReplacement();
        } else {
            // Has to come before show, which fetches the ball's icon and has the ball granted
            // through preClaimPrize.
            prizeBall = Extensions::Choice(balls);
            if (deliveredPrize)
                deliveredPrize->show(this, entry);
            setGoBack(true);
            return;
        }
    }
    if (isStarSlot(entry)) {
        startRoutine(starDelivery(Inventory::starMultiplier(entry.starCount)));
    } else {
        if (deliveredPrize)
            deliveredPrize->show(this, entry);
        setGoBack(true);
    }
}

engine::Routine PrizeWheelController::starDelivery(int stars) {
    // Paid and saved before any star flies, so that leaving the screen or a kill during the flight
    // loses nothing.
    const int shownStart = Inventory::Instance().getCurrency(Inventory::Currency::Stars);
    Inventory::Instance().earn(Inventory::Currency::Stars, stars);
    Inventory::Instance().Save(false);
    AchieveStats::Instance().save(false);
    ProgressModel::Instance().save(false);

    const int divisor = std::max(1, starRewardDivisor);
    // One star flies per divisor of prize stars, up to the maximum. With a divisor of 2 and a
    // maximum of 50, 25 stars send 12 and 200 send 50, while 1 sends none.
    const int visual = std::min(starMaxVisual, stars / divisor);
    co_await engine::nextFrame();
    co_await engine::nextFrame();
    // A prize too small for one flying star is paid all the same, and its delivery ends here.
    if (visual > 0 && rewardStar) {
        const float spacing = starRewardDuration / static_cast<float>(visual);
        // Whole-number division may leave the counter short: 25 stars over 12 flights add 2 each,
        // 24 in all. The closing refreshBalance shows the true total.
        const int step = stars / visual;
        auto landed = std::make_shared<bool>(false);
        int shown = shownStart;
        for (int k = 1; k <= visual; ++k) {
            shown += step;
            engine::GameObject* star = pool->getInstance(rewardStar.get());
            auto* anim = star ? star->getComponent<AnimRewardStar>() : nullptr;
            const bool last = k == visual;
            if (anim) {
                engine::Ref<engine::Text> text = starBalance;
                anim->fly(true, rewardFlyOrigin.get(), rewardFlyDestination.get(),
                          [text, shown, last, landed] {
                              if (text)
                                  text->text = Formatter::commaSep(shown);
                              if (last)
                                  *landed = true;
                          });
            } else if (last) {
                *landed = true;
            }
            co_await engine::wait(spacing);
        }
        // The awaited predicate holds a plain pointer: this compiler releases captured handles of
        // awaited temporaries twice; `landed` keeps the flag alive.
        const bool* hasLanded = landed.get();
        co_await engine::until([hasLanded] { return *hasLanded; });
        co_await engine::nextFrame();
    }
    setGoBack(true);
    disableWheel();
    refreshBalance();
}

// Masks the wheel and redraws the extra-spin offer by its cost: negative means no offer, zero a
// debug spin where allowed, and a positive cost a real offer.
void PrizeWheelController::disableWheel() {
    setActive(wheelMask.get(), true);
    const int cost = PrizeWheelModel::Instance().spinCost();
    if (cost < 0) {
        setActive(extraSpinParent.get(), false);
    } else if (cost == 0) {
        if (allowDebugSpinInSandbox) {
            setActive(extraSpinParent.get(), true);
            if (extraSpinText)
                extraSpinText->text = "DEBUG SPIN";
            if (extraSpinCost)
                extraSpinCost->text = "0";
            setActive(starCost.get(), true);
            setActive(adCost.get(), false);
        } else {
            setActive(extraSpinParent.get(), false);
        }
    } else {
        if (extraSpinText)
            extraSpinText->text = "EXTRA SPIN";
        if (extraSpinCost)
            extraSpinCost->text = std::to_string(cost);
        if (!extraSpinForAd) {
            setActive(starCost.get(), true);
            setActive(adCost.get(), false);
        } else if (AdModel::Instance().rewardVideoReady()) {
            setActive(extraSpinParent.get(), true);
            setActive(adCost.get(), true);
            setActive(starCost.get(), false);
        } else {
            // With no video ready the offer stays hidden and one is requested unless it is already
            // loading; update calls this method again once it is ready.
            setActive(extraSpinParent.get(), false);
            if (!AdModel::Instance().isRewardedVideoLoading())
                AdModel::Instance().loadRewardVideo();
        }
    }
}

void PrizeWheelController::extraSpin() {
    MasterAudioModel::playButtonTap();
    // Hidden at once, so a second tap cannot start the offer twice. The failure paths that call
    // disableWheel bring it back when it still applies.
    setActive(extraSpinParent.get(), false);
    PrizeWheelModel& model = PrizeWheelModel::Instance();
    // Only a positive cost is paid by video; a cost of zero goes on to the star purchase below.
    if (extraSpinForAd && model.spinCost() > 0) {
        startRoutine(extraSpinByVideo());
        return;
    }
    const int cost = model.spinCost();
    if (cost < 0)
        return;
    if (Inventory::Instance().getCurrency(Inventory::Currency::Stars) < cost) {
        if (purchaseFailDialog)
            purchaseFailDialog->showFailedPrizeWheel(PurchaseFailDialog::FailReason::StarFail);
        disableWheel();
        return;
    }
    const Inventory::InventoryItem item("prizeWheelExtraSpin", cost);
    if (Inventory::Instance().buyItem(item, Inventory::Currency::Stars, "convenience", false))
        startRoutine(triggerSpin());
}

engine::Routine PrizeWheelController::extraSpinByVideo() {
    co_await engine::wait(0.3);
    auto failed = [this] {
        if (purchaseFailDialog)
            purchaseFailDialog->showFailedPrizeWheel(PurchaseFailDialog::FailReason::NoAdReady);
        disableWheel();
    };
    if (!AdModel::Instance().rewardVideoReady()) {
        failed();
        co_return;
    }
    // The video can answer after the player has left the wheel: the wheel owns the callbacks.
    TransitionView::ShowRewardVideo(
        "ExtraSpin", this,
        [this] {
            // The next video is requested straight away, since this one has been used.
            AdModel::Instance().loadRewardVideo();
            startRoutine(triggerSpin());
        },
        failed);
}

engine::Routine PrizeWheelController::triggerSpin() {
    co_await engine::wait(0.5);
    // update leaves the mask alone while the free spin is used up, so it has to be lifted here for
    // an extra spin.
    setActive(wheelMask.get(), false);
    spin(true);
    // Shows the balance after the price has been taken, before any winnings are added.
    refreshBalance();
}

void PrizeWheelController::exit() {
    MasterAudioModel::playButtonTap();
    TransitionView::LoadScene(AppModel::HomeScene(), true);
}

// Clears the mark of the spent spin, so the wheel can be used again without waiting for the
// countdown.
void PrizeWheelController::reset() {
    PrizeWheelModel::Instance().setSpun(false);
    setActive(wheelMask.get(), false);
}
