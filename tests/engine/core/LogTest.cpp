#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace {

TEST(LogTest, LinesReachListenersAsPlainTextWithoutRichTextTags) {
    struct Case {
        std::string written, heard;
    };
    const Case cases[] = {
        {"<color=purple><b>Event: ProblemInCloudData </b></color>", "Event: ProblemInCloudData"},
        {"<color=#FF0000>red</color> and <i>slanted</i> <size=20>big</size>", "red and slanted big"},
        {"<color=purple><b>Event: HomeView </color>.... Name: HomeViewClassicMode",
         "Event: HomeView .... Name: HomeViewClassicMode"},
        // Angle brackets that are no markup are the line's own text.
        {"score < 10 and > 2", "score < 10 and > 2"},
        {"<unknown> tag and <b=1> stay", "<unknown> tag and <b=1> stay"},
        {"an open <color=blue", "an open <color=blue"},
        {"", ""},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        engine::Log::warning(c.written);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].message, c.heard) << c.written;
    }
}

// Debug lines always reach the listeners (the on-screen console, the play-tester) and the terminal only
// when asked for; the other levels always print.
TEST(LogTest, DebugLinesPrintOnlyWhenVerbose) {
    const bool wasVerbose = engine::Log::verbose();
    for (const bool verbose : {false, true}) {
        engine::Log::setVerbose(verbose);
        engine::LogCapture log;
        engine::Log::setEcho(true); // the capture mutes the terminal; this test reads it
        testing::internal::CaptureStderr();
        engine::Log::debug("traced");
        engine::Log::info("said");
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed, verbose ? "debug: traced\nsaid\n" : "said\n");
        ASSERT_EQ(log.entries().size(), 2u);
        EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Debug);
        EXPECT_EQ(log.entries()[0].message, "traced");
    }
    engine::Log::setVerbose(wasVerbose);
}

} // namespace
