/*
 * Stands in for the random source while an object of this class is alive: the constructor installs
 * it in RandomModel, draws come off the front of a queue, and the destructor sets the source to
 * null, not to an earlier one.
 */
#pragma once
#include <deque>
#include <stdexcept>
#include <vector>

#include "framework/RandomModel.h"

// A random source that hands out the draws a test scripts, and counts how many were taken.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<float> draws = {}) : mDraws(draws.begin(), draws.end()) {
        RandomModel::setSource(this);
    }
    ~ScriptedRandom() override { RandomModel::setSource(nullptr); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    void push(std::vector<float> draws) { mDraws.insert(mDraws.end(), draws.begin(), draws.end()); }
    int taken() const { return mTaken; }
    size_t left() const { return mDraws.size(); }

    float draw() override {
        if (mDraws.empty())
            throw std::logic_error("the test scripted too few random draws");
        ++mTaken;
        float d = mDraws.front();
        mDraws.pop_front();
        return d;
    }
    int range(int min, int max) override {
        if (max <= min)
            return min;
        // Rounds over max - min - 1 steps, so max stays out: for 0 to 10 a draw of 0.5 gives 5 and
        // a draw of 1 gives 9. This takes one scripted draw, where an empty range takes none.
        return min + static_cast<int>(draw() * static_cast<float>(max - min - 1) + 0.5f);
    }
    RandomState getState() const override { return {static_cast<uint32_t>(mTaken), 0, 0, 0}; }
    void restoreState(const RandomState&) override {}
    void setSeed(int32_t) override {}

private:
    std::deque<float> mDraws;
    int mTaken = 0;
};
