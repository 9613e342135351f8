/*
 * Turns the engine's frame probes on for as long as a file is open and appends a row from their
 * listener callback. open writes the header and then installs the listener; close undoes both, and
 * the destructor calls it. A failed write is remembered in mFailed, which stops further rows and
 * makes close return false.
 */
#include "tools/debug/FrameProfileWriter.h"

#include <cerrno>
#include <cstring>

FrameProfileWriter::~FrameProfileWriter() {
    close();
}

std::string FrameProfileWriter::header() {
    std::string text = "frame,total_ms";
    for (int p = 0; p < engine::FrameProbes::PhaseCount; ++p)
        text += "," +
                std::string(engine::FrameProbes::phaseName(static_cast<engine::FrameProbes::Phase>(p))) +
                "_ms";
    return text + ",physics_steps";
}

std::string FrameProfileWriter::row(const engine::FrameProbes::Frame& frame) {
    char cell[48];
    std::snprintf(cell, sizeof cell, "%llu,%.4f", static_cast<unsigned long long>(frame.index),
                  frame.total * 1000.0);
    std::string text = cell;
    // Cells follow the order of frame.phases, which must match the phase order header() walks, or
    // values land under the wrong names.
    for (double seconds : frame.phases) {
        std::snprintf(cell, sizeof cell, ",%.4f", seconds * 1000.0);
        text += cell;
    }
    return text + "," + std::to_string(frame.physicsSteps);
}

bool FrameProfileWriter::open(const std::string& path, std::string& error) {
    // Ends a profile still running, so reopening does not overwrite its handle.
    close();
    mFile = std::fopen(path.c_str(), "w");
    if (!mFile) {
        error = "the profile " + path + " could not be written: " + std::strerror(errno);
        return false;
    }
    mFailed = std::fprintf(mFile, "%s\n", header().c_str()) < 0;
    engine::FrameProbes::setFrameListener([this](const engine::FrameProbes::Frame& frame) {
        if (!mFailed && mFile)
            mFailed = std::fprintf(mFile, "%s\n", row(frame).c_str()) < 0;
    });
    engine::FrameProbes::setEnabled(true);
    return true;
}

bool FrameProfileWriter::close() {
    if (!mFile)
        return true;
    engine::FrameProbes::setEnabled(false);
    // The listener captures this, so it must be gone before the object is.
    engine::FrameProbes::setFrameListener(nullptr);
    const bool ok = !mFailed && std::fclose(mFile) == 0;
    mFile = nullptr;
    return ok;
}
