/*
 * Builds small WAV files in memory, writes them below an asset root of its own and loads them back
 * through Assets, checking format, length, sample values and the log lines for files that cannot
 * be read. It then follows a clip into an AudioSource built from a JSON template and plays it. The
 * fixture swaps the asset root before each test and puts the old one back afterwards, so a test
 * writes a file first and loads it by the same relative path. Playback moves on through calls to
 * Application::frame.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// A PCM WAV file: `bits` per sample, `frames` frames of a ramp.
std::string wav(int channels, int rate, int bits, int frames) {
    std::string data;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            // The ramp stays within -100 to 99, so adding 128 gives 28 to 227 for unsigned 8-bit,
            // and multiplying by 300 gives -30000 to 29700, inside 16 bits.
            int v = (f * 37 + c * 11) % 200 - 100;
            if (bits == 8)
                data.push_back(static_cast<char>(v + 128));
            else {
                int16_t s = static_cast<int16_t>(v * 300);
                data.append(reinterpret_cast<const char*>(&s), 2);
            }
        }
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the fmt chunk and 8 of the
    // data header make 36, plus the samples.
    std::string out = "RIFF" + u32(static_cast<uint32_t>(36 + data.size())) + "WAVE";
    out += "fmt " + u32(16) + u16(1) + u16(static_cast<uint16_t>(channels)) +
           u32(static_cast<uint32_t>(rate)) + u32(static_cast<uint32_t>(rate * block)) + u16(block) +
           u16(static_cast<uint16_t>(bits));
    out += "data" + u32(static_cast<uint32_t>(data.size())) + data;
    return out;
}

class AudioClipTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Read before setRoot replaces it, so that TearDown has the earlier root to put back.
        mOldRoot = Assets::root();
        mRoot = dataDir() / "assets";
        std::filesystem::create_directories(mRoot / "sounds");
        Assets::setRoot(mRoot.string());
    }
    void TearDown() override {
        Assets::setRoot(mOldRoot);
        EngineTest::TearDown();
    }
    void write(const std::string& path, const std::string& bytes) {
        // The stream is a temporary that closes at the end of the statement, so a load on the next
        // line finds all the bytes. Binary mode keeps newline bytes in the samples from being
        // translated.
        std::ofstream(mRoot / path, std::ios::binary) << bytes;
    }
    std::filesystem::path mRoot;
    std::string mOldRoot;
};

TEST_F(AudioClipTest, WavFilesDecodeToSixteenBitSamples) {
    // Length counts frames, not samples: 11025 / 22050 is 0.5 s, and 2205 / 11025 is 0.2 s
    // although the stereo file holds 4410 samples.
    write("sounds/mono16.wav", wav(1, 22050, 16, 11025));
    write("sounds/stereo8.wav", wav(2, 11025, 8, 2205));
    struct Case {
        const char* path;
        int channels;
        int rate;
        float length;
    };
    const Case cases[] = {
        {"sounds/mono16.wav", 1, 22050, 0.5f},
        {"sounds/stereo8.wav", 2, 11025, 0.2f},
    };
    for (const Case& c : cases) {
        auto clip = Assets::load<AudioClip>(c.path);
        ASSERT_TRUE(clip) << c.path;
        EXPECT_EQ(clip->channels(), c.channels) << c.path;
        EXPECT_EQ(clip->frequency(), c.rate) << c.path;
        EXPECT_NEAR(clip->length(), c.length, 1e-5f) << c.path;
        EXPECT_EQ(clip->name(), c.path);
    }
    auto eight = Assets::load<AudioClip>("sounds/stereo8.wav");
    // The first frame of the ramp: -100 and -89 as unsigned 8-bit, widened to 16 bits (through floats).
    EXPECT_NEAR(eight->samples()[0], -100 * 256, 2);
    // Channels are interleaved, so index 1 is the second channel of frame 0: 0 * 37 + 1 * 11 - 100
    // = -89, about -22784 once widened.
    EXPECT_NEAR(eight->samples()[1], -89 * 256, 2);
}

TEST_F(AudioClipTest, BrokenAndMissingFilesAreReportedOnceAndLeaveSourcesSilent) {
    std::string good = wav(1, 22050, 16, 100);
    // Thirty bytes end inside the fmt chunk: 12 of RIFF header, 8 of chunk header and 10 of its 16
    // bytes.
    write("sounds/truncated.wav", good.substr(0, 30));
    write("sounds/music.ogg", "OggS\0\x02 and then some Vorbis pages");
    write("sounds/odd.wav", wav(1, 22050, 12, 100));
    LogCapture log;
    // Three rounds against an expected count of 1 show that a repeated failure does not log again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Assets::load<AudioClip>("sounds/truncated.wav"));
        EXPECT_FALSE(Assets::load<AudioClip>("sounds/music.ogg"));
        EXPECT_FALSE(Assets::load<AudioClip>("sounds/odd.wav"));
        EXPECT_FALSE(Assets::load<AudioClip>("sounds/missing.wav"));
    }
    EXPECT_EQ(log.countContaining("sounds/truncated.wav: unreadable WAV"), 1);
    EXPECT_EQ(log.countContaining("sounds/music.ogg: not a WAV file"), 1);
    EXPECT_EQ(log.countContaining("sounds/odd.wav: unreadable WAV"), 1);
    EXPECT_EQ(log.countContaining("asset missing or unreadable: sounds/missing.wav"), 1);

    GameObject* t = Templates::fromJson(Json::parse(R"({"name": "s", "components": [
        {"type": "AudioSource", "clip": {"asset": "sounds/missing.wav"}, "volume": 0.5, "loop": true}]})"),
                                        "s.json");
    auto* s = instantiate(t)->getComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->volume, 0.5f);
    EXPECT_TRUE(s->loop);
    s->play();
    Application::frame(0.1f);
    EXPECT_FALSE(s->isPlaying()) << "a source without its clip is silent";
}

TEST_F(AudioClipTest, SourcesReadTheirClipFromTemplates) {
    write("sounds/tap.wav", wav(1, 22050, 16, 2205));
    GameObject* t = Templates::fromJson(Json::parse(R"({"name": "s", "components": [
        {"type": "AudioSource", "clip": "sounds/tap.wav", "pitch": 2}]})"),
                                        "s.json");
    auto* s = instantiate(t)->getComponent<AudioSource>();
    ASSERT_TRUE(s->clip);
    s->play();
    // At pitch 2 a 0.04 s frame moves 0.08 s into the clip; the second would reach 0.16 s, past
    // the 0.1 s end.
    Application::frame(0.04f);
    EXPECT_NEAR(s->time(), 0.08f, 1e-4f);
    Application::frame(0.04f);
    EXPECT_FALSE(s->isPlaying()) << "0.1 s at double speed is over after 0.05 s";
}

} // namespace
