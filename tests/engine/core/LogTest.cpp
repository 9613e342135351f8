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

} // namespace
