#pragma once
#include <cstdio>
#include <string>

#include "engine/core/FrameProbes.h"

// Writes the frame probes' figures of every frame to a CSV file, one row a frame, so a slow frame can
// be found after the run.
class FrameProfileWriter {
public:
    FrameProfileWriter() = default;
    ~FrameProfileWriter();
    FrameProfileWriter(const FrameProfileWriter&) = delete;
    FrameProfileWriter& operator=(const FrameProfileWriter&) = delete;

    // Starts the probes and writes the header; false with a reason when the file cannot be made.
    bool open(const std::string& path, std::string& error);
    // Stops the probes; false when a row could not be written.
    bool close();
    // The row of one frame, in milliseconds:
    // frame,total_ms,physics_ms,update_ms,late_update_ms,render_ms,physics_steps
    static std::string row(const engine::FrameProbes::Frame& frame);
    static std::string header();

private:
    std::FILE* mFile = nullptr;
    bool mFailed = false;
};
