#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// A window run (not headless) with a stand-in link handler first on the PATH that exits at once.
class OpenUrlTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Application::init({.headless = false});
        const auto handler = dataDir() / "xdg-open";
        std::ofstream(handler) << "#!/bin/sh\nexit 0\n";
        std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        mOldPath = path ? path : "";
        setenv("PATH", (dataDir().string() + ":" + mOldPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", mOldPath.c_str(), 1);
        EngineTest::TearDown();
    }

private:
    std::string mOldPath;
};

TEST_F(OpenUrlTest, AnOpenedLinkLeavesNoZombie) {
    ASSERT_TRUE(Application::openUrl("https://example.org/help"));
    // Wait for the handler to exit without collecting it: from here it is a zombie until reaped.
    siginfo_t info{};
    ASSERT_EQ(waitid(P_ALL, 0, &info, WEXITED | WNOWAIT), 0);
    const pid_t handler = info.si_pid;
    frames(1);
    errno = 0;
    EXPECT_EQ(waitpid(handler, nullptr, WNOHANG), -1) << "the frame collected the handler";
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
