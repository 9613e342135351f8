/*
 * Keeps one profile per engine run, which the static calls reach through Instance(). Start clears
 * the pass, each snap charges the time since mLastSnap to its label, and Stop stamps the end that
 * passTime() and passFrames() measure to. A report therefore needs a Stop first: printed in
 * mid-pass, it uses the end stamps of an earlier one.
 */
#include "framework/debug/ProfileModel.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/Formatter.h"

namespace {

int64_t frameNow() {
    return static_cast<int64_t>(engine::Time::frameCount());
}

} // namespace

ProfileModel::ProfileModel() {
    mStartAt = mLastSnap = mStopAt = now();
    mFrameStart = frameNow();
}

ProfileModel& ProfileModel::Instance() {
    static engine::RunScoped<ProfileModel> model;
    return model.get();
}

double ProfileModel::now() const {
    if (mClock)
        return mClock();
    using namespace std::chrono;
    // steady_clock does not step back when the system time is changed, so the difference between
    // two readings cannot go negative.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void ProfileModel::setClock(std::function<double()> clock) {
    ProfileModel& p = Instance();
    p.mClock = std::move(clock);
    // The new clock may count from another zero point, so all stamps are taken again from it;
    // totals already gathered stay.
    p.mStartAt = p.mLastSnap = p.mStopAt = p.now();
}

void ProfileModel::start(bool reset) {
    // Without reset the old totals remain and the new pass adds to them.
    if (reset) {
        mTotals.clear();
        mOrder.clear();
    }
    mStartAt = mLastSnap = now();
    mFrameStart = frameNow();
}

void ProfileModel::snap(std::string_view label) {
    const double t = now();
    auto it = mTotals.find(label);
    if (it == mTotals.end()) {
        it = mTotals.emplace(std::string(label), 0.0).first;
        // A label enters mOrder only together with its map entry, so it is listed once and
        // ToString can look it up without a check.
        mOrder.emplace_back(label);
    }
    it->second += t - mLastSnap;
    mLastSnap = t;
}

void ProfileModel::stop(std::string_view label, bool output) {
    if (!label.empty())
        snap(label);
    stop();
    if (output)
        print(false, 4);
}

void ProfileModel::stop() {
    mStopAt = now();
    mFrameStop = frameNow();
}

void ProfileModel::print(bool ms, int places) {
    engine::Log::info(ToString(ms, places));
}

std::string ProfileModel::ToString(bool ms, int places) {
    const double factor = ms ? 1000.0 : 1.0;
    const int64_t frames = passFrames();
    mText.clear();
    mText += "Total Frames: " + Formatter::commaSep(static_cast<int>(frames)) + "\n";
    mText += "Total Time: ";
    if (ms)
        mText += "(ms) ";
    mText += Formatter::commaSep(static_cast<float>(passTime() * factor), places) + "\n";
    char average[64];
    for (const std::string& label : mOrder) {
        const double total = mTotals.find(label)->second;
        // The average ignores ms: 0.3 s over 60 frames gives 0.3 * 1000 / 60 = 5.0000. A frame
        // count of zero or less gives 0 instead of a division.
        std::snprintf(average, sizeof average, "%.4f",
                      frames > 0 ? total * 1000.0 / static_cast<double>(frames) : 0.0);
        mText += "\t " + label + ": " + Formatter::commaSep(static_cast<float>(total * factor), places) +
                 " |\tFrame Average: " + average + "\n";
    }
    return mText;
}

void ProfileModel::Snap(std::string_view label) {
    Instance().snap(label);
}

void ProfileModel::Start() {
    Instance().start(true);
}

void ProfileModel::Stop(std::string_view label, bool output) {
    Instance().stop(label, output);
}

void ProfileModel::Stop() {
    Instance().stop();
}

void ProfileModel::Print(bool ms, int places) {
    Instance().print(ms, places);
}
