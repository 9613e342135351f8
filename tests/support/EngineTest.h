#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace testsupport {

// A fresh headless engine per test, with a private temporary data folder.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        mDataDir = fs::temp_directory_path() /
                   ("prismhop-test-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(mDataDir);
        fs::create_directories(mDataDir);
        setenv("PRISMHOP_DATA_DIR", mDataDir.c_str(), 1);
        engine::Application::init({});
    }
    void TearDown() override {
        engine::Application::shutdown();
        std::filesystem::remove_all(mDataDir);
    }
    // Runs frames of 1/60 s.
    void frames(int n) { engine::Application::runFrames(n); }
    const std::filesystem::path& dataDir() const { return mDataDir; }

private:
    std::filesystem::path mDataDir;
};

inline std::string fixturePath(const std::string& rel) { return std::string(PRISMHOP_TEST_FIXTURES) + "/" + rel; }

} // namespace testsupport
