#include "stage/TransitionView.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/storage/Preferences.h"
#include "framework/AppModel.h"
#include "framework/Colors.h"
#include "framework/Extensions.h"
#include "framework/SmartCanvas.h"
#include "framework/UIParticleMediator.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "services/AdBannerController.h"
#include "services/AdModel.h"
#include "services/FrameRateWatchdogManager.h"

ENGINE_REGISTER_COMPONENT(TransitionView);

namespace {

// Runs the delayed load when no active overlay can: a scene without an overlay, or one whose overlay
// is hidden. It survives scene loads so that it is made once.
class TransitionLoader : public engine::Behaviour {
public:
    static TransitionLoader& get() {
        static engine::Ref<TransitionLoader> loader;
        if (!loader) {
            auto* go = engine::GameObject::create("Transition Loader");
            engine::dontDestroyOnLoad(go);
            loader = go->addComponent<TransitionLoader>();
        }
        return *loader;
    }
};

engine::Routine delayLoadSceneSequence(std::string name) {
    // Four frame ends give the saves and the covered frame time to reach the screen.
    for (int i = 0; i < 4; ++i)
        co_await engine::endOfFrame();
    engine::SceneManager::loadScene(name);
}

void startDelayedLoad(const std::string& name) {
    if (TransitionView* view = TransitionView::Instance; view && view->gameObject()->activeInHierarchy())
        view->DelayLoadScene(name);
    else
        TransitionLoader::get().startRoutine(delayLoadSceneSequence(name));
}

// One rewarded-video request: answered once, by a reward, a failure or the watchdog.
struct RewardRequest {
    bool answered = false;
    float foregroundTime = 0.0f;
};

// A video whose outcome never comes must not leave the blocker up for good. The time counts only
// while the application is in the foreground, where the video would be on screen and answering.
engine::Routine rewardWatchdog(std::shared_ptr<RewardRequest> request, uint64_t number) {
    while (!request->answered) {
        co_await engine::nextFrame();
        if (!engine::Application::isPaused())
            request->foregroundTime += engine::Time::unscaledDeltaTime();
        if (!request->answered && request->foregroundTime >= TransitionView::rewardVideoTimeout) {
            request->answered = true;
            AdModel::Instance().giveUpRewardRequest(number);
        }
    }
}

// Counts the blocker's shows and hides: a hide that ends after a later show (a video asked for while a
// new screen still uncovers itself) must not take the overlay down under that show.
int blockerChanges = 0;

float screenWidthPixels() {
    return static_cast<float>(SmartCanvas::screenWidth());
}

} // namespace

void TransitionView::awake() {
    Instance = this;
    // A link with nothing to open it tells the player so, over whatever screen is up.
    engine::Application::setUrlFailureHandler([](const std::string&) {
        if (SmartCanvas* canvas = SmartCanvas::Instance)
            engine::Templates::instantiate("link-fail", canvas->transform());
    });
    if (!canvasGroup)
        canvasGroup = getComponent<engine::CanvasGroup>();
    if (!canvasGroup)
        canvasGroup = gameObject()->addComponent<engine::CanvasGroup>();
    Extensions::Deactivate(syncIcon);
    hideBlocker(false, 0.0f);
}

// A window closed or a signal (a logout) on any screen: what the screen has not saved yet is kept.
void TransitionView::onApplicationQuit() {
    saveIfNeeded();
}

void TransitionView::LoadScene(std::string name, bool animated, std::optional<engine::Color> color) {
    if (currentSceneName != name) {
        lastSceneName = currentSceneName;
        currentSceneName = name;
    }
    StreakLatchCheck(name);
    TransitionView* view = Instance;
    if (animated && view) {
        Extensions::Activate(view->gameObject());
        if (UIParticleMediator* particles = UIParticleMediator::instance)
            particles->hideAll();
        view->showBlocker(color.value_or(view->imageColor()), view->animTimeOut, [name] {
            saveIfNeeded();
            startDelayedLoad(name);
        });
        return;
    }
    saveIfNeeded();
    startDelayedLoad(name);
}

void TransitionView::LoadLastScene(bool animated) {
    LoadScene(lastSceneName, animated, Colors::hopGray());
}

void TransitionView::JumpToDCStreak() {
    ChangeSceneSequence(AppModel::ChallengeScene(), AppModel::HomeScene());
    LoadScene(AppModel::ChallengeScene(), true);
}

void TransitionView::ChangeSceneSequence(std::string current, std::string last) {
    currentSceneName = std::move(current);
    lastSceneName = std::move(last);
}

void TransitionView::StreakLatchCheck(const std::string& name) {
    if (name == AppModel::HomeScene() || name == AppModel::ChallengeScene())
        _latchStreak = false;
}

void TransitionView::saveIfNeeded() {
    if (TransitionView* view = Instance)
        Extensions::Deactivate(view->syncIcon);
    Inventory::Instance().Save(false);
    AchieveStats::Instance().save(false);
    ProgressModel::Instance().save(false);
    // Once the progress is synced with the game services, each save point also refreshes the cloud copy.
    ProgressModel::Instance().saveToCloudIfNeeded();
    engine::Preferences::save();
    FrameRateWatchdogManager::Instance().FlushFrameRateAnalytics();
}

void TransitionView::ShowBlocker(engine::Color color, std::function<void()> onShown) {
    TransitionView* view = Instance;
    if (!view) {
        // Nothing to cover the screen with: go on at once.
        if (onShown)
            onShown();
        return;
    }
    Extensions::Activate(view->gameObject());
    view->showBlocker(color, view->animTimeIn, std::move(onShown));
}

void TransitionView::HideBlocker() {
    TransitionView* view = Instance;
    if (!view)
        return;
    Extensions::Activate(view->gameObject());
    view->hideBlocker(true, 0.3f);
}

engine::Color TransitionView::GetColor() {
    TransitionView* view = Instance;
    return view ? view->imageColor() : Colors::hopGray();
}

void TransitionView::showFlash(engine::Color color) {
    TransitionView* view = Instance;
    if (!view)
        return;
    Extensions::Activate(view->gameObject());
    view->flash(color);
}

void TransitionView::ShowRewardVideo(const std::string& placement, engine::Object* owner,
                                     RewardCallback onReward, RewardCallback onFail) {
    const float requestedAt = engine::Time::realtimeSinceStartup();
    auto request = std::make_shared<RewardRequest>();
    // The requester's callbacks are its own: once it has gone, the blocker still comes down.
    onReward = AdModel::whileOwned(owner, std::move(onReward), placement);
    onFail = AdModel::whileOwned(owner, std::move(onFail), placement);
    auto fail = [request, requestedAt, onFail] {
        request->answered = true;
        AdModel::Instance().loadRewardVideo();
        HideBlocker();
        AdBannerController::ShowBanner();
        if (onFail)
            onFail();
        if (engine::Time::realtimeSinceStartup() - requestedAt < 3.0f)
            if (SmartCanvas* canvas = SmartCanvas::Instance)
                engine::Templates::instantiate("ad-fail-fill", canvas->transform());
    };
    auto reward = [request, placement, onReward](const std::string& currency, int amount) {
        request->answered = true;
        engine::Log::info("Showed reward video with network reward: " + std::to_string(amount) + " " +
                          currency + " - giving " + placement + " reward now.");
        HideBlocker();
        AdBannerController::ShowBanner();
        if (onReward)
            onReward();
    };
    // The request itself belongs to this screen's overlay: once it has gone with its scene, an answer
    // reaches nothing of the screen, nor puts a notice over the next one.
    engine::Ref<TransitionView> overlay = Instance;
    ShowBlocker(GetColor(), [placement, reward, fail, request, overlay] {
        saveIfNeeded();
        AdBannerController::HideBanner();
        const uint64_t number = AdModel::Instance().showRewardVideo(placement, overlay.get(), reward, fail);
        if (TransitionView* view = overlay; view && view->gameObject()->activeInHierarchy())
            view->startRoutine(rewardWatchdog(request, number));
    });
}

void TransitionView::DelayLoadScene(const std::string& name) {
    startRoutine(delayLoadSceneSequence(name));
}

void TransitionView::moveToFront() {
    transform()->setAsLastSibling();
}

void TransitionView::setGroup(float alpha, bool blocking) {
    setGroupAlpha(alpha);
    if (canvasGroup)
        canvasGroup->blocksRaycasts = blocking;
}

void TransitionView::setGroupAlpha(float alpha) {
    if (canvasGroup)
        canvasGroup->alpha = alpha;
}

void TransitionView::setImageColor(engine::Color color) {
    if (image)
        image->color = color;
}

engine::Color TransitionView::imageColor() const {
    return image ? image->color : Colors::hopGray();
}

void TransitionView::startTween(engine::Routine tween, const std::function<void()>& onDone) {
    // The overlay always carries its group, so a fade always has a target; should it not, the
    // sequence still goes on.
    if (tween.valid())
        startRoutine(std::move(tween));
    else if (onDone)
        onDone();
}

void TransitionView::showBlocker(engine::Color color, float time, std::function<void()> onShown) {
    ++blockerChanges;
    moveToFront();
    setGroup(1.0f, true);
    setImageColor(color);
    if (fadeOnly) {
        transform()->setLocalPosition(engine::Vec3::zero());
        startTween(Anim::fadeIn(gameObject(), time, 0.0f, Anim::Modes::EaseInOut, onShown), onShown);
    } else {
        const engine::Vec3 start(screenWidthPixels(), 0.0f, 0.0f);
        transform()->setLocalPosition(start);
        startRoutine(Anim::localMove(transform(), start, engine::Vec3::zero(), time, 0.0f, animMode,
                                     std::move(onShown)));
    }
}

void TransitionView::hideBlocker(bool animated, float time) {
    if (!animated) {
        setGroup(0.0f, false);
        Extensions::Deactivate(gameObject());
        return;
    }
    moveToFront();
    setGroup(1.0f, true);
    engine::Ref<TransitionView> self = this;
    const int change = ++blockerChanges;
    auto done = [self, change] {
        if (!self || change != blockerChanges)
            return;
        self->setGroup(0.0f, false);
        Extensions::Deactivate(self->gameObject());
    };
    if (fadeOnly) {
        transform()->setLocalPosition(engine::Vec3::zero());
        startTween(Anim::fadeOut(gameObject(), time, 0.0f, Anim::Modes::EaseInOut, done), done);
    } else {
        startRoutine(Anim::localMove(transform(), engine::Vec3::zero(),
                                     engine::Vec3(screenWidthPixels(), 0.0f, 0.0f), time, 0.0f, animMode,
                                     done));
    }
}

void TransitionView::flash(engine::Color color) {
    moveToFront();
    setGroup(1.0f, false);
    engine::Ref<TransitionView> self = this;
    auto fadeOut = [self, color] {
        if (!self || !self->gameObject()->activeInHierarchy())
            return;
        self->startRoutine(Anim::interp(
            [self, color](float e) {
                if (self)
                    self->setImageColor(
                        Colors::alpha(color, flashMax + engine::Mathf::clamp01(e) * -flashMax));
            },
            nullptr, flashOutTime, 0.0f, flashOutMode, nullptr));
    };
    startRoutine(Anim::interp(
        [self, color](float e) {
            if (self)
                self->setImageColor(Colors::alpha(color, engine::Mathf::clamp01(e) * flashMax));
        },
        nullptr, flashInTime, 0.0f, flashInMode, fadeOut));
}

ENGINE_RESET_EACH_RUN(TransitionView) {
    TransitionView::lastSceneName = "hopHomeScene";
    TransitionView::currentSceneName = "hopHomeScene";
    TransitionView::LatchStreak(false);
}
