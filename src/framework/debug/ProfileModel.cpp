#include "framework/debug/ProfileModel.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"

ProfileModel::ProfileModel() {
    mStartAt = mLastSnap = mStopAt = now();
}

ProfileModel& ProfileModel::Instance() {
    static engine::RunScoped<ProfileModel> model;
    return model.get();
}

double ProfileModel::now() const {
    if (mClock)
        return mClock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void ProfileModel::setClock(std::function<double()> clock) {
    ProfileModel& p = Instance();
    p.mClock = std::move(clock);
    p.mStartAt = p.mLastSnap = p.mStopAt = p.now();
}

void ProfileModel::Snap(std::string_view label) {
    ProfileModel& p = Instance();
    const double t = p.now();
    auto it = p.mTotals.find(label);
    if (it == p.mTotals.end())
        it = p.mTotals.emplace(std::string(label), 0.0).first;
    it->second += t - p.mLastSnap;
    p.mLastSnap = t;
}

void ProfileModel::Start() {
    ProfileModel& p = Instance();
    p.mTotals.clear();
    p.mStartAt = p.mLastSnap = p.mStopAt = p.now();
}

void ProfileModel::Stop(std::string_view label, bool output) {
    Snap(label);
    ProfileModel& p = Instance();
    p.mStopAt = p.mLastSnap;
    if (output)
        engine::Log::info(p.report());
}

std::string ProfileModel::report() const {
    char line[160];
    std::snprintf(line, sizeof line, "Profile: %.3f ms", passTime() * 1000.0);
    std::string out = line;
    for (const auto& [label, seconds] : mTotals) {
        std::snprintf(line, sizeof line, "\n  %s: %.3f ms", label.c_str(), seconds * 1000.0);
        out += line;
    }
    return out;
}
