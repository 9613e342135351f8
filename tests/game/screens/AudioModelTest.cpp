/*
 * Covers sound settings, playback and the panel that edits them. The settings are static values
 * loaded from stored preferences; playback reads them to decide whether a source sounds and how
 * loud, by multiplying the volume set on the source with a curve of the player's volume. Music
 * adds one shared active track that can fade, pause, resume or be muted for a while by adverts.
 * The panel tests reuse the same fixture and change the settings through the panel's switches and
 * sliders.
 */
#include <gtest/gtest.h>

#include "audio/AudioModel.h"
#include "audio/AudioPanel.h"
#include "audio/MasterAudioModel.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/GameplayEvents.h"
#include "services/RemoteConfigData.h"
#include "support/EngineTest.h"

namespace {

using engine::AudioSource;
using engine::Preferences;

// Gives each test a fresh sound set on one object, with the settings loaded and no active music.
// Sources made by makeSource are its children.
class AudioModelTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioModel::loadSettings();
        AudioModel::activeMusic = nullptr;
        go = engine::GameObject::create("sounds");
        model = go->addComponent<AudioModel>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The settings outlive the engine; the next test starts from the defaults again.
        AudioModel::hapticEnabled = AudioModel::musicEnabled = AudioModel::audioEnabled = true;
        AudioModel::musicVolume = 0.7f;
        AudioModel::audioVolume = 0.9f;
    }
    // The volume given here stands for the designer's volume, which playback scales by the
    // player's setting.
    AudioSource* makeSource(const char* clip = "sounds/block-bounce.wav", float volume = 1.0f) {
        auto* child = engine::GameObject::create(clip, go->transform());
        auto* src = child->addComponent<AudioSource>();
        src->clip = engine::Assets::load<engine::AudioClip>(clip);
        src->volume = volume;
        return src;
    }
    engine::GameObject* go = nullptr;
    AudioModel* model = nullptr;
};

TEST_F(AudioModelTest, EffectiveVolumeCurve) {
    struct Case {
        float p, expected;
    };
    // The expected values lie on 1 - sqrt(1 - p*p): for 0.5 that is 1 - sqrt(0.75) = 0.13397. The
    // curve stays low for most of the slider and rises steeply near the top. Input above 1 gives
    // 1.
    const Case cases[] = {{0.0f, 0.0f},     {0.5f, 0.13397f}, {0.7f, 0.28585f},
                          {0.9f, 0.56411f}, {1.0f, 1.0f},     {1.5f, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(AudioModel::EffectiveVolume(c.p), c.expected, 1e-4f) << c.p;
}

TEST_F(AudioModelTest, LoadsStoredSettingsWithDefaultsAndClampedVolumes) {
    EXPECT_TRUE(AudioModel::hapticEnabled);
    EXPECT_TRUE(AudioModel::audioEnabled);
    EXPECT_TRUE(AudioModel::musicEnabled);
    EXPECT_FLOAT_EQ(AudioModel::audioVolume, 0.9f);
    EXPECT_FLOAT_EQ(AudioModel::musicVolume, 0.7f);

    engine::LogCapture log;
    // The bad values below are meant to be logged; the capture still receives the entries while
    // echo is off.
    engine::Log::setEcho(false);
    // Volumes are stored as whole percentages, so 150 is clamped to 1.0 and -5 to 0.0.
    Preferences::setInt("MusicVolume", 150);
    Preferences::setInt("AudioVolume", -5);
    Preferences::setInt("MusicEnabled", 0);
    // A switch is on for a number other than 0, not just for 1.
    Preferences::setInt("Setting-haptic", 7);
    Preferences::setString("AudioEnabled", "yes");
    AudioModel::loadSettings();
    engine::Log::setEcho(true);
    EXPECT_FLOAT_EQ(AudioModel::musicVolume, 1.0f);
    EXPECT_FLOAT_EQ(AudioModel::audioVolume, 0.0f);
    EXPECT_FALSE(AudioModel::musicEnabled);
    EXPECT_TRUE(AudioModel::hapticEnabled);
    EXPECT_TRUE(AudioModel::audioEnabled) << "a text where a number belongs reads as the default";
    // Exactly one entry per bad value: the two volumes out of range and the switch holding text.
    EXPECT_EQ(log.countContaining("MusicVolume"), 1);
    EXPECT_EQ(log.countContaining("AudioVolume"), 1);
    EXPECT_EQ(log.countContaining("AudioEnabled"), 1);
}

TEST_F(AudioModelTest, SwitchesAndVolumesAreStoredRoundedHalfToEven) {
    // 12.5 percent lies between 12 and 13 and goes to the even 12; below, 37.5 goes to 38. The
    // pair tells this rounding apart from rounding halves up, which would store 13, and from
    // cutting off, which would store 37.
    AudioModel::setVolumeAudio(0.125f);
    EXPECT_EQ(Preferences::getInt("AudioVolume"), 12);
    AudioModel::setVolumeMusic(0.375f);
    EXPECT_EQ(Preferences::getInt("MusicVolume"), 38);
    AudioModel::setVolumeMusic(3.0f);
    EXPECT_FLOAT_EQ(AudioModel::musicVolume, 1.0f);
    AudioModel::enableAudio(false);
    AudioModel::enableHaptic(false);
    // The second argument marks a temporary change; false stores the choice.
    AudioModel::enableMusic(false, false);
    // The fallback of -1 shows that a 0 was really written, since a missing entry would read as
    // -1.
    EXPECT_EQ(Preferences::getInt("AudioEnabled", -1), 0);
    EXPECT_EQ(Preferences::getInt("Setting-haptic", -1), 0);
    EXPECT_EQ(Preferences::getInt("MusicEnabled", -1), 0);
}

TEST_F(AudioModelTest, TheSoundSettingsSurviveARestart) {
    AudioModel::setVolumeAudio(0.4f);
    AudioModel::setVolumeMusic(0.25f);
    AudioModel::enableHaptic(false);
    AudioModel::enableMusic(false, true); // an advert's temporary silence is not kept
    // Writes the preferences out before the shutdown, so the new start has something to load.
    Preferences::save();
    engine::Application::shutdown();
    engine::Application::init({});
    // The static values outlive the engine and still hold the old settings, with the music off.
    // Music reading as on afterwards shows that it came from the store.
    AudioModel::loadSettings();
    EXPECT_FLOAT_EQ(AudioModel::audioVolume, 0.4f);
    EXPECT_FLOAT_EQ(AudioModel::musicVolume, 0.25f);
    EXPECT_FALSE(AudioModel::hapticEnabled);
    EXPECT_TRUE(AudioModel::musicEnabled);
}

TEST_F(AudioModelTest, HapticsFollowTheirSwitch) {
    engine::LogCapture log;
    AudioModel::TriggerImpact(AudioModel::Impact::Heavy);
    AudioModel::enableHaptic(false);
    AudioModel::TriggerImpact(AudioModel::Impact::Medium);
    int impacts = 0;
    // The second impact came after the switch went off, so a single entry is expected from the two
    // calls.
    for (const auto& e : log.entries())
        impacts += e.message.find("Haptics:") != std::string::npos;
    EXPECT_EQ(impacts, 1);
}

TEST_F(AudioModelTest, PlaysOnlyAudibleSoundsAtTheirScaledDesignerVolume) {
    auto* src = makeSource("sounds/block-bounce.wav", 0.5f);
    ASSERT_NE(src->clip, nullptr);
    ASSERT_TRUE(model->Play(src));
    EXPECT_TRUE(src->isPlaying());
    // 0.5 times the curve at 0.9 is 0.5 * 0.56411, about 0.28206.
    EXPECT_FLOAT_EQ(src->volume, 0.5f * AudioModel::EffectiveVolume(0.9f));
    // The source now carries the scaled volume. Scaling that again would give about 0.159, so the
    // set has to remember the original 0.5.
    model->Play(src);
    EXPECT_FLOAT_EQ(src->volume, 0.5f * AudioModel::EffectiveVolume(0.9f))
        << "the base is kept, not compounded";

    src->stop();
    // Written to the static directly, so the stored preference is not involved. The switch and a
    // zero volume are tried separately, as either one must stop the sound.
    AudioModel::audioEnabled = false;
    EXPECT_FALSE(model->Play(src));
    AudioModel::audioEnabled = true;
    AudioModel::audioVolume = 0.0f;
    EXPECT_FALSE(model->Play(src));
    EXPECT_FALSE(src->isPlaying());
    // Null and empty arguments are refused with false, also with an index that points past
    // nothing.
    EXPECT_FALSE(model->Play(nullptr));
    EXPECT_FALSE(model->Play({}));
    EXPECT_FALSE(model->Play({}, 2, 0.0f));
}

TEST_F(AudioModelTest, ArraysClampTheirIndexAndDelayedSoundsEndWithTheirSet) {
    auto* a = makeSource();
    auto* b = makeSource("sounds/tap-ball.wav");
    // Index 9 in a list of two becomes the last entry, b; the -3 further down becomes the first,
    // a.
    EXPECT_TRUE(model->Play({a, b}, 9, 0.0f));
    EXPECT_TRUE(b->isPlaying());
    EXPECT_FALSE(a->isPlaying());

    EXPECT_TRUE(model->PlayDelayed({a, b}, -3, 0.2f));
    // Six frames are 0.1 s, before the 0.2 s delay; with the ten after it, 16 frames are 0.27 s,
    // after it.
    frames(6);
    EXPECT_FALSE(a->isPlaying());
    frames(10);
    EXPECT_TRUE(a->isPlaying());

    a->stop();
    auto* other = engine::GameObject::create("other set");
    auto* otherSet = other->addComponent<AudioModel>();
    // The timer belongs to this second set while the source belongs to the first. Switching the
    // second set off must cancel the sound even though the source itself stays active.
    EXPECT_TRUE(otherSet->PlayDelayed(a, 0.2f));
    other->setActive(false);
    frames(30);
    EXPECT_FALSE(a->isPlaying()) << "the timer ended with its set's object";
}

TEST_F(AudioModelTest, LoopsFollowTheSoundSwitch) {
    auto* loop = makeSource("sounds/power-loop.wav");
    loop->loop = true;
    EXPECT_FALSE(model->StopLoop(loop, false)) << "not playing";
    // The flag asks for a fade, so the volume is 0 right after the call and reaches the curve
    // value within 40 frames.
    EXPECT_TRUE(model->PlayLoop(loop, true));
    EXPECT_FALSE(model->PlayLoop(loop, true)) << "already playing";
    EXPECT_FLOAT_EQ(loop->volume, 0.0f) << "an animated loop fades in from silence";
    frames(40);
    EXPECT_NEAR(loop->volume, AudioModel::EffectiveVolume(0.9f), 1e-5f);
    // The factor is applied to the curve value and not to the current volume: 0.56411 * 0.5 is
    // about 0.28206.
    EXPECT_TRUE(model->SetLoopVolume(loop, 0.5f));
    EXPECT_NEAR(loop->volume, AudioModel::EffectiveVolume(0.9f) * 0.5f, 1e-5f);
    EXPECT_TRUE(model->StopLoop(loop, true));
    EXPECT_TRUE(loop->isPlaying()) << "fading out";
    frames(40);
    EXPECT_FALSE(loop->isPlaying());
    AudioModel::audioEnabled = false;
    // With sound off the call reports false, yet it still brings the volume down to 0.
    EXPECT_FALSE(model->SetLoopVolume(loop, 1.0f));
    EXPECT_FLOAT_EQ(loop->volume, 0.0f);
    EXPECT_FALSE(model->PlayLoop(loop, false));
}

// Walks one set through the life of the music. The two flags of PlayMusic are the fade and the
// force that restarts a track already playing.
TEST_F(AudioModelTest, MusicStateSequence) {
    auto* first = makeSource("sounds/music-main.wav", 0.8f);
    auto* second = makeSource("sounds/music-paper.wav");
    EXPECT_FALSE(model->StopMusic(false)) << "no music yet";
    EXPECT_FALSE(model->PauseMusic(false));
    EXPECT_FALSE(model->ResumeMusic(false));

    EXPECT_TRUE(model->PlayMusic(first, false, false));
    EXPECT_TRUE(model->ownsActiveMusic);
    EXPECT_EQ(AudioModel::activeMusic.get(), first);
    // 0.8 * 0.28585, about 0.22868: music uses the same curve, but with its own volume setting.
    EXPECT_FLOAT_EQ(first->volume, 0.8f * AudioModel::EffectiveVolume(0.7f));
    frames(30);
    // The position shows what a repeated call does: unchanged when it is refused, smaller when it
    // is forced to start over.
    const float played = first->time();
    EXPECT_FALSE(model->PlayMusic(first, false, false)) << "already the music";
    EXPECT_FLOAT_EQ(first->time(), played);
    EXPECT_TRUE(model->PlayMusic(first, false, true)) << "forced";
    EXPECT_LT(first->time(), played) << "restarted";

    EXPECT_TRUE(model->PlayMusic(second, true, false));
    // The active track changes as soon as the call is made, while the old one is still audible and
    // fading.
    EXPECT_EQ(AudioModel::activeMusic.get(), second);
    EXPECT_TRUE(first->isPlaying()) << "the old track fades out";
    frames(40);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_NEAR(second->volume, AudioModel::EffectiveVolume(0.7f), 1e-5f)
        << "the fade ends at the curve value";

    EXPECT_TRUE(model->PauseMusic(true));
    frames(40);
    EXPECT_TRUE(second->isPaused());
    EXPECT_TRUE(model->ResumeMusic(false));
    EXPECT_TRUE(second->isPlaying());
    EXPECT_TRUE(model->StopMusic(false));
    EXPECT_FALSE(second->isPlaying());
    // Keeping the track after a stop leaves something to start when the music is wanted again.
    EXPECT_EQ(AudioModel::activeMusic.get(), second) << "a stopped track stays the music";
}

TEST_F(AudioModelTest, AResumeCancelsAPauseStillFadingOut) {
    auto* music = makeSource("sounds/music-main.wav");
    model->PlayMusic(music, false, false);
    // The waits run from the same frame to just before, at and just after half a second, so the
    // resume meets the pause at different points of its fade. A pause that finished late would
    // leave the music silent at the end of a round.
    for (int framesBetween : {0, 10, 29, 30, 31}) {
        model->PauseMusic(true);
        frames(framesBetween);
        model->ResumeMusic(true);
        // A full second lets both fades settle, so the next round starts from music at its normal
        // volume.
        frames(60);
        EXPECT_TRUE(music->isPlaying()) << framesBetween;
        EXPECT_NEAR(music->volume, AudioModel::EffectiveVolume(0.7f), 1e-5f) << framesBetween;
    }
}

TEST_F(AudioModelTest, SilencedMusicStillBecomesTheTrack) {
    auto* music = makeSource("sounds/music-main.wav");
    AudioModel::enableMusic(false, false);
    // False means nothing sounds, but the track is recorded all the same, which is what lets the
    // switch start it below.
    EXPECT_FALSE(model->PlayMusic(music, false, false));
    EXPECT_EQ(AudioModel::activeMusic.get(), music);
    EXPECT_FALSE(music->isPlaying());
    AudioModel::enableMusic(true, false);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioModelTest, TheButtonTapNeedsAMasterSoundSet) {
    // With no sound set in existence, both calls must simply do nothing.
    MasterAudioModel::playButtonTap();
    MasterAudioModel::playCollection();
    auto* master = go->addComponent<MasterAudioModel>();
    master->buttonTap = makeSource("sounds/button-tap.wav");
    master->collection = makeSource("sounds/collection.wav");
    // A later set does not replace the first as the shared instance.
    go->addComponent<MasterAudioModel>();
    EXPECT_EQ(MasterAudioModel::instance.get(), master) << "the first one made";
    MasterAudioModel::playButtonTap();
    MasterAudioModel::playCollection();
    EXPECT_TRUE(master->buttonTap->isPlaying());
    EXPECT_TRUE(master->collection->isPlaying());
}

TEST_F(AudioModelTest, AdvertsMuteTheMusicWithoutTouchingTheStoredSwitch) {
    auto* master = go->addComponent<MasterAudioModel>();
    master->music = makeSource("sounds/music-main.wav");
    master->PlayMusic(master->music.get(), false, false);
    // Stored explicitly, so the check after the advert compares against a known 1.
    Preferences::setInt("MusicEnabled", 1);

    // An advert changes the live switch and pauses the track but leaves the stored value alone, so
    // closing the game during an advert would not lose the player's choice.
    GameplayEvents::OnRewardedShow.raise();
    EXPECT_FALSE(AudioModel::musicEnabled);
    EXPECT_TRUE(master->music->isPaused());
    EXPECT_EQ(Preferences::getInt("MusicEnabled"), 1);
    GameplayEvents::OnRewardedHidden.raise();
    EXPECT_TRUE(AudioModel::musicEnabled);
    EXPECT_TRUE(master->music->isPlaying());

    // Now the player has turned the music off. The end of an advert has to restore the value from
    // before it, not simply switch the music on.
    AudioModel::enableMusic(false, false);
    GameplayEvents::OnInterstitialShow.raise();
    GameplayEvents::OnInterstitialHidden.raise();
    EXPECT_FALSE(AudioModel::musicEnabled) << "the player's own choice comes back";

    // The live value is set straight to true next, so a listener still attached would be seen
    // turning it off.
    go->setActive(false);
    AudioModel::musicEnabled = true;
    GameplayEvents::OnRewardedShow.raise();
    EXPECT_TRUE(AudioModel::musicEnabled) << "an inactive set no longer listens";
}

TEST_F(AudioModelTest, TheTrackIsTheRemotelyChosenClip) {
    auto* master = go->addComponent<MasterAudioModel>();
    master->music = makeSource("sounds/music-main.wav");
    master->_musicClips = {engine::Assets::load<engine::AudioClip>("sounds/music-main.wav"),
                           engine::Assets::load<engine::AudioClip>("sounds/music-paper.wav")};
    // Numbers outside the list are clamped to it: -4 and 0 choose the first clip, 1 and 9 the
    // second.
    for (int track : {-4, 0, 1, 9}) {
        RemoteConfigData::Instance().musicTrack = track;
        master->UpdateTrack();
        EXPECT_EQ(master->music->clip, master->_musicClips[track >= 1 ? 1 : 0]) << track;
    }
}

TEST_F(AudioModelTest, PanelInitShowsTheSwitchesAndHides) {
    Preferences::setInt("MusicEnabled", 0);
    AudioModel::loadSettings();
    auto* panelObject = engine::GameObject::create("panel");
    auto* musicOn = engine::GameObject::create("music on", panelObject->transform());
    auto* musicOff = engine::GameObject::create("music off", panelObject->transform());
    // Both icons start in the state opposite to the stored setting, so init has to change the two
    // of them to pass.
    musicOff->setActive(false);
    auto* panel = panelObject->addComponent<AudioPanel>();
    panel->musicOnParents = {musicOn};
    panel->musicOffParents = {musicOff};
    panel->init(nullptr, true);
    EXPECT_FALSE(musicOn->activeSelf());
    EXPECT_TRUE(musicOff->activeSelf());
    EXPECT_FALSE(panelObject->activeSelf());
}

} // namespace

namespace {

// Adds a panel on top of the sound set. The reset of the static settings is inherited, which
// matters because these tests flip them through the panel.
class AudioPanelTest : public AudioModelTest {
protected:
    void SetUp() override {
        AudioModelTest::SetUp();
        // The panel's taps go through the shared sound set, so it needs a tap source before a
        // button is used.
        auto* master = go->addComponent<MasterAudioModel>();
        tap = makeSource("sounds/button-tap.wav");
        master->buttonTap = tap;
        panelObject = engine::GameObject::create("panel");
        window = engine::GameObject::create("window", panelObject->transform());
        window->addComponent<engine::CanvasGroup>();
        panel = panelObject->addComponent<AudioPanel>();
        panel->panelWindow = window;
        auto* sliderObject = engine::GameObject::create("music slider", panelObject->transform());
        panel->musicSlider = sliderObject->addComponent<engine::Slider>();
        panel->musicLabel = sliderObject->addComponent<engine::Text>();
        // Runs after the window, slider and label are linked and leaves the panel hidden, which is
        // where the tests start.
        panel->init(nullptr, true);
    }
    // Taps heard: each restarts the tap source.
    int taps() {
        // Stopping the source rearms the check for the next step. The result is 0 or 1, so two
        // taps between calls would count as one.
        const int n = tap->isPlaying() ? 1 : 0;
        tap->stop();
        return n;
    }
    engine::AudioSource* tap = nullptr;
    engine::GameObject* panelObject = nullptr;
    engine::GameObject* window = nullptr;
    AudioPanel* panel = nullptr;
};

TEST_F(AudioPanelTest, TheSettingsButtonOpensAndThenClosesThePanel) {
    panel->show();
    EXPECT_TRUE(panelObject->activeSelf());
    EXPECT_EQ(taps(), 1);
    frames(30);
    EXPECT_FLOAT_EQ(window->getComponent<engine::CanvasGroup>()->alpha, 1.0f);
    // The same call closes a panel that is open; it plays the tap again and fades out before the
    // object goes inactive.
    panel->show();
    EXPECT_EQ(taps(), 1);
    EXPECT_TRUE(panelObject->activeSelf()) << "fading out";
    frames(30);
    EXPECT_FALSE(panelObject->activeSelf());

    // The fade runs on the window's group, so without a window there is nothing to wait for in
    // either direction.
    panel->panelWindow = nullptr;
    panel->show();
    EXPECT_TRUE(panelObject->activeSelf());
    panel->hide();
    EXPECT_FALSE(panelObject->activeSelf()) << "without a window the panel closes at once";
}

TEST_F(AudioPanelTest, VolumeLabelsRoundHalfToEven) {
    // 0.705 is 70.5 percent and shows the even 70, while 0.715 is 71.5 and shows 72. The slider
    // keeps the unrounded value.
    for (auto [volume, shown] : {std::pair{0.705f, "70"}, {0.715f, "72"}, {0.0f, "0"}, {1.0f, "100"}}) {
        panel->setVolumeMusic(volume);
        EXPECT_EQ(panel->musicLabel->text, shown) << volume;
        EXPECT_FLOAT_EQ(panel->musicSlider->value(), volume);
    }
}

TEST_F(AudioPanelTest, SwitchesFlipTheSettingsAndOnlyVibrationOnBuzzes) {
    panel->toggleMusic();
    EXPECT_FALSE(AudioModel::musicEnabled);
    EXPECT_EQ(Preferences::getInt("MusicEnabled", -1), 0);
    panel->toggleAudio();
    EXPECT_FALSE(AudioModel::audioEnabled);
    // Starts after the music and sound switches were flipped, so the counts below concern the
    // vibration switch alone.
    engine::LogCapture log;
    // Clears the log after counting, so a call reports just the buzzes since the one before.
    auto buzzes = [&] {
        int n = 0;
        for (const auto& e : log.entries())
            n += e.message.find("Haptics:") != std::string::npos;
        log.clear();
        return n;
    };
    // Switching vibration off must be silent. The buzz on the second flip lets the player feel
    // that it is back on.
    panel->toggleHaptic();
    EXPECT_FALSE(AudioModel::hapticEnabled);
    EXPECT_EQ(buzzes(), 0);
    panel->toggleHaptic();
    EXPECT_EQ(buzzes(), 1);
}

} // namespace
