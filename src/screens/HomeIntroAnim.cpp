/*
 * Plays the opening animation while the home scene loads in the background, then lets that scene
 * take over. start() launches two routines that run side by side and meet in isAnimDone:
 * introSequence() sets it at its end, and loadRoutine() polls it every frame before it allows the
 * scene to activate. introSequence() starts the spin, the ball's hops and the glow as further
 * routines and paces them with its own waits. A missing image, transform or sound drops its own
 * part without stalling the rest.
 */
#include "screens/HomeIntroAnim.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "framework/Colors.h"
#include "playerdata/GameModeModel.h"

ENGINE_REGISTER_COMPONENT(HomeIntroAnim);

namespace {

// t is not clamped, so the caller has to keep it within 0 to 1.
engine::Color lerp(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Changes the shared AppModel state before it returns the scene name, so the mode starts at Easy,
// level 0. The state changes even when the caller drops the name, as loadRoutine() does.
std::string startMode(AppModel::Mode mode) {
    AppModel::ActiveMode(mode);
    AppModel::ActiveDifficulty = GameModeModelTypes::LevelDifficulty::Easy;
    AppModel::ActiveLevel = 0;
    AppModel::ActiveDisplayLevel = 0;
    return AppModel::GameSceneForMode(mode);
}

} // namespace

void HomeIntroAnim::start() {
    isAnimDone = false;
    // maxHeight scales the ball's heights, so it is measured before introSequence() can start a
    // hop. Without a RectTransform the value it already had stays.
    if (overlayBG)
        if (auto* rect = dynamic_cast<engine::RectTransform*>(overlayBG->transform()))
            maxHeight = rect->rect().height;
    // With the flag already true, loadRoutine() skips its waiting loop and releases the scene at
    // once.
    if (skipIntro)
        isAnimDone = true;
    else
        startRoutine(introSequence());
    startRoutine(loadRoutine());
}

std::string HomeIntroAnim::LoadToEndless(AppModel::Mode mode) {
    return startMode(mode);
}

std::string HomeIntroAnim::LoadToChallenge(AppModel::Mode mode) {
    return startMode(mode);
}

std::string HomeIntroAnim::selectFtueScene() {
    return startMode(AppModel::Mode::ClassicEndless);
}

engine::Routine HomeIntroAnim::loadRoutine() {
    startMode(AppModel::Mode::ClassicEndless);
    mLoad = engine::SceneManager::loadSceneAsync(AppModel::HomeScene());
    if (!mLoad) {
        engine::Log::error("The home scene " + AppModel::HomeScene() + " cannot be loaded");
        co_return;
    }
    // Holds the scene back; otherwise a quick load could replace this one in the middle of the
    // intro.
    mLoad->allowSceneActivation = false;
    while (!isAnimDone)
        co_await engine::nextFrame();
    mLoad->allowSceneActivation = true;
}

void HomeIntroAnim::play(engine::AudioSource* source) {
    if (audioModel && source)
        audioModel->Play(source);
}

void HomeIntroAnim::setAlpha(engine::Image* image, float alpha) {
    if (!image)
        return;
    engine::Color c = image->color;
    c.a = alpha;
    image->color = c;
}

engine::Routine HomeIntroAnim::introSequence() {
    for (auto* o : {overlayBG.get(), overlayFG.get(), overlayFGGlow.get()})
        if (o)
            o->setActive(true);
    if (gleamOverlay)
        gleamOverlay->gameObject()->setActive(false);
    setAlpha(overlayGlow.get(), 0.0f);
    setAlpha(ball3.get(), 0.0f);
    setAlpha(ball2.get(), 0.0f);
    co_await engine::wait(showTimeFG);

    if (circleParent)
        startRoutine(Anim::spin(circleParent.get(), animSpinAngle, 0.0f, animSpinTime, 0.0f, animSpinMode));
    // Not awaited: by default the flash comes 0.5 s into a bounce of 1 s, so the ball is still
    // hopping.
    startRoutine(bounceToCenter(bounceInTime));
    co_await engine::wait(animSpinDelay);

    if (ball1)
        ball1->color = engine::Color::white();
    setAlpha(ball2.get(), 1.0f);
    setAlpha(ball3.get(), 1.0f);
    // The conditional guards the read of introFlash; play() then ignores the null.
    play(audioModel ? audioModel->introFlash.get() : nullptr);
    startRoutine(Anim::interp(
        [this](float t) {
            const float q = Anim::getPct(t, 2.0f, Anim::Modes::Sine);
            // The square makes the glow start slowly, and the factor 1.1 makes it reach full white
            // a little early: q = 0.5 gives 0.275, and from about q = 0.954 the clamp holds f at
            // 1.
            const float f = std::clamp(1.1f * q * q, 0.0f, 1.0f);
            const engine::Color white = engine::Color::white();
            if (circleB)
                circleB->color = lerp(Colors::hopBlue(), white, f);
            if (circleF)
                circleF->color = lerp(Colors::hopPink(), white, f);
            if (circleG)
                circleG->color = lerp(Colors::hopYellow(), white, f);
            if (circleP)
                circleP->color = lerp(Colors::hopPurple(), white, f);
            if (overlayGlow)
                overlayGlow->color = engine::Color{1.0f, 1.0f, 1.0f, f};
        },
        {}, fadeInTimeGlow));
    co_await engine::wait(fadeInTimeGlowDelay);

    if (gleamOverlay) {
        play(audioModel ? audioModel->introGleam.get() : nullptr);
        gleamOverlay->gameObject()->setActive(true);
        // The flag lives in this coroutine's frame, which the loop below keeps in place until the
        // callback has written to it.
        bool gleamDone = false;
        startRoutine(Anim::localMove(gleamOverlay.get(), gleamStart, gleamEnd, gleamTime, 0.0f, gleamMode,
                                     [flag = &gleamDone] { *flag = true; }));
        while (!gleamDone)
            co_await engine::nextFrame();
    }

    if (overlayFG)
        if (engine::Routine fade =
                Anim::fadeOut(overlayFG.get(), fadeToBlackTime, 0.0f, Anim::Modes::EaseInOut);
            fade.valid())
            startRoutine(std::move(fade));
    co_await engine::nextFrame();
    isAnimDone = true;
}

engine::Routine HomeIntroAnim::bounceToCenter(float totalTime) {
    const float hop = totalTime / 3.0f;
    // All three sounds are scheduled up front, one per hop: a total of 1 s puts them at 0, 0.33
    // and 0.67 s.
    if (audioModel && audioModel->introBall) {
        audioModel->Play(audioModel->introBall.get());
        audioModel->PlayDelayed(audioModel->introBall.get(), hop);
        audioModel->PlayDelayed(audioModel->introBall.get(), 2.0f * hop);
    }
    co_await bounceBall(ballPos1, hop);
    co_await bounceBall(ballPos2, hop);
    co_await bounceBall(ballPos3, hop);
}

// Here x, y and z are three heights, not a position: start, peak and landing, as fractions of
// maxHeight. With a maxHeight of 1000, ballPos1 rises from -500 to -250 in the first 60% of the
// hop and falls to -300 in the rest. A hopTime of 0 leaves the ball where it is.
engine::Routine HomeIntroAnim::bounceBall(engine::Vec3 controlPos, float hopTime) {
    if (!ball1)
        co_return;
    engine::Transform* t = ball1->transform();
    float time = 0.0f;
    while (time < hopTime) {
        time += engine::Time::deltaTime();
        // The last frame usually overshoots hopTime; the cap makes the ball land exactly on z.
        const float p = std::min(1.0f, hopTime > 0.0f ? time / hopTime : 1.0f);
        float height;
        if (p < 0.6f) {
            const float e = Anim::getPct(p, 0.6f, Anim::Modes::EaseOut);
            height = (controlPos.x + (controlPos.y - controlPos.x) * e) * maxHeight;
        } else {
            const float e = Anim::getPct(p - 0.6f, 0.4f, Anim::Modes::EaseIn);
            height = (controlPos.y + (controlPos.z - controlPos.y) * e) * maxHeight;
        }
        engine::Vec3 pos = t->localPosition();
        pos.y = height;
        t->setLocalPosition(pos);
        // No extra frame is requested after the landing, which would add a pause between hops.
        if (time < hopTime)
            co_await engine::nextFrame();
    }
}

ENGINE_RESET_EACH_RUN(HomeIntroAnim) {
    HomeIntroAnim::skipIntro = false;
}
