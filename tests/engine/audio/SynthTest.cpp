/*
 * Checks the sound synthesiser against the WAV assets and against its own rules. Recipes come as
 * JSON, synth::render turns them into named 16-bit sample buffers and collects an error for what
 * it cannot make, and the tests compare the buffers with the loaded clips or scan them for level,
 * clicks and loop seams. Recipes and WAV files have to change together: a sound without its file,
 * a file without a recipe, or samples that differ all fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "Synth.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

nlohmann::json recipes() {
    std::ifstream in(PRISMHOP_SYNTH_RECIPES);
    // With exceptions switched off, a file that is absent or malformed gives a discarded value,
    // which the caller tests with is_discarded.
    return nlohmann::json::parse(in, nullptr, false);
}

class SynthTest : public testsupport::EngineTest {};

TEST_F(SynthTest, CommittedSoundsAreWhatTheRecipesMake) {
    auto doc = recipes();
    ASSERT_FALSE(doc.is_discarded());
    std::vector<std::string> errors;
    auto sounds = synth::render(doc, errors);
    // GoogleTest evaluates the message only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Guards the loop below, which would pass without checking anything if no sounds were made.
    ASSERT_GT(sounds.size(), 40u);
    std::set<std::string> made;
    for (const auto& sound : sounds) {
        const std::string path = "sounds/" + sound.name + ".wav";
        made.insert(path);
        auto clip = Assets::load<AudioClip>(path);
        ASSERT_TRUE(clip) << path << " is missing: run `cmake --build build -t sounds`";
        EXPECT_EQ(clip->channels(), 1) << path;
        EXPECT_EQ(clip->frequency(), sound.sampleRate) << path;
        // Must stop the test on a mismatch, since the loop below indexes both buffers by the same
        // i.
        ASSERT_EQ(clip->samples().size(), sound.samples.size()) << path << " differs from its recipe";
        // Counts the samples that are off by more than 1, which leaves room for rounding and gives
        // one failure per sound instead of thousands.
        int off = 0;
        for (size_t i = 0; i < sound.samples.size(); ++i)
            off += std::abs(clip->samples()[i] - sound.samples[i]) > 1;
        EXPECT_EQ(off, 0) << path << " differs from its recipe";
    }
    for (const auto& path : Assets::list("sounds", ".wav"))
        EXPECT_TRUE(made.count(path)) << path << " has no recipe";
}

TEST_F(SynthTest, SoundsStayInRangeAndLoopsJoinWithoutAGap) {
    std::vector<std::string> errors;
    for (const auto& sound : synth::render(recipes(), errors)) {
        ASSERT_FALSE(sound.samples.empty()) << sound.name;
        int peak = 0;
        // Widened to int, where -32768 becomes 32768 and so fails the clipping check below.
        for (int16_t s : sound.samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000) << sound.name << " is nearly silent";
        EXPECT_LT(peak, 32767) << sound.name << " clips";
        // A loop's last sample leads into its first as neighbouring samples do.
        if (sound.loop) {
            // The jump from the last sample to the first may be as large as the largest step
            // inside the sound: with a largest step of 900, a seam of 900 passes and 901 fails.
            int seam = std::abs(sound.samples.back() - sound.samples.front());
            int largestStep = 0;
            for (size_t i = 1; i < sound.samples.size(); ++i)
                largestStep = std::max(largestStep, std::abs(sound.samples[i] - sound.samples[i - 1]));
            EXPECT_LE(seam, largestStep) << sound.name;
        } else {
            EXPECT_LT(std::abs(sound.samples.back()), 1000) << sound.name << " ends with a click";
        }
    }
}

TEST_F(SynthTest, NotesVoicesAndBadRecipes) {
    struct Note {
        const char* name;
        double hz;
    };
    // Equal temperament from A4: C4 lies nine semitones below, 440 * 2^(-9/12) = 261.6256. A name
    // that is not accepted gives 0, be it for its letter, a lacking octave, an octave too high or
    // an unknown accidental.
    const Note notes[] = {{"A4", 440.0},     {"C4", 261.6256}, {"C#5", 554.3653},
                          {"Bb3", 233.0819}, {"G0", 24.4997},  {"H4", 0.0},
                          {"A", 0.0},        {"A9", 0.0},      {"Cx4", 0.0}};
    for (const Note& n : notes)
        EXPECT_NEAR(synth::noteFrequency(n.name), n.hz, 1e-3) << n.name;

    // Two good recipes and six bad ones, each bad in its own way. One bad note is enough to drop a
    // whole sound, as badNote shows with a valid A4 before it.
    auto doc = nlohmann::json::parse(R"({"sounds": {
        "good": {"voices": [{"wave": "sine", "freq": "A4", "length": 0.1, "decay": 0.1}]},
        "wrap": {"loop": true, "beats": 4, "parts": [{"voice": {"wave": "sine", "gain": 0.5, "length": 1},
                  "notes": "-/3 A4/1"}]},
        "badWave": {"voices": [{"wave": "organ"}]},
        "badNote": {"parts": [{"voice": {}, "notes": "A4/1 Q2/1"}]},
        "badTime": {"voices": [{"start": -1, "length": 0.1}]},
        "badType": {"loop": "yes", "voices": [{"length": 0.1}]},
        "empty": {"length": 1},
        "endless": {"length": 100, "voices": [{}]}}})");
    std::vector<std::string> errors;
    auto sounds = synth::render(doc, errors);
    ASSERT_EQ(sounds.size(), 2u) << "bad sounds are left out, the good ones made";
    EXPECT_EQ(errors.size(), 6u);
    for (const auto& e : errors)
        EXPECT_NE(e.find(':'), std::string::npos) << "names its sound: " << e;
    EXPECT_EQ(sounds[0].name, "good");
    EXPECT_EQ(sounds[0].samples.size(), 2205u);
    // The last beat's note lasts two beats: its second half sounds at the start of the loop.
    const auto& wrap = sounds[1].samples;
    // Four beats fill 2.0 s, so the note starts after three beats at 1.5 s, runs for 1 s and
    // spills 0.5 s over the end. The first 5000 samples lie inside that spill; without the wrap
    // they would be the rest, and silent.
    EXPECT_EQ(wrap.size(), 44100u);
    int startPeak = 0;
    for (size_t i = 0; i < 5000; ++i)
        startPeak = std::max(startPeak, std::abs(static_cast<int>(wrap[i])));
    EXPECT_GT(startPeak, 10000);

    std::string bytes = synth::wavBytes(sounds[0]);
    std::string error;
    auto clip = AudioClip::fromWav(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->length(), 0.1f, 1e-6f);
    // Samples stay 16-bit all the way through the WAV bytes, so this comparison is exact.
    EXPECT_EQ(clip->samples(), sounds[0].samples);
}

} // namespace
