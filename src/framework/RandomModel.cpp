/*
 * Produces the game's random numbers from a four-word shift generator. Draws go through source(),
 * which is either a replacement or the per-run generator, so scaled, seeded and whole-number draws
 * all advance one shared sequence. An extra draw anywhere therefore shifts every later result
 * until the state is restored or seeded again.
 */
#include "framework/RandomModel.h"

#include "engine/core/RunScoped.h"

void RandomGenerator::setSeed(int32_t seed) {
    // Each word from the previous one, so that nearby seeds give unrelated states.
    uint32_t s = static_cast<uint32_t>(seed);
    mState.s0 = s;
    // The added constants keep seed 0 from giving four zero words, a state the generator could
    // never leave.
    mState.s1 = s = 1812433253u * (s ^ (s >> 30)) + 1u;
    mState.s2 = s = 1812433253u * (s ^ (s >> 30)) + 2u;
    mState.s3 = 1812433253u * (s ^ (s >> 30)) + 3u;
}

uint32_t RandomGenerator::next() {
    // Must be taken before the shift below overwrites the oldest word.
    uint32_t t = mState.s0 ^ (mState.s0 << 11);
    mState.s0 = mState.s1;
    mState.s1 = mState.s2;
    mState.s2 = mState.s3;
    mState.s3 = mState.s3 ^ (mState.s3 >> 19) ^ t ^ (t >> 8);
    return mState.s3;
}

float RandomGenerator::draw() {
    // 23 bits over 2^23 - 1 reach both 0 and 1 exactly.
    return static_cast<float>(next() & 0x7FFFFFu) / 8388607.0f;
}

int RandomGenerator::range(int min, int max) {
    // Equal bounds return without a draw, and would otherwise divide by zero below.
    if (min == max)
        return min;
    const bool up = max > min;
    // Unsigned subtraction holds spans too wide for int. Reversed bounds count down: range(5, 2)
    // has span 3 and gives 5, 4 or 3.
    const uint32_t span = up ? static_cast<uint32_t>(max) - static_cast<uint32_t>(min)
                             : static_cast<uint32_t>(min) - static_cast<uint32_t>(max);
    const uint32_t r = next() % span;
    return up ? static_cast<int>(static_cast<uint32_t>(min) + r)
              : static_cast<int>(static_cast<uint32_t>(min) - r);
}

namespace {
struct RunGenerator {
    // The run seed is read at construction, so changing it later leaves an existing generator
    // alone.
    RandomGenerator gen{RandomModel::runSeed()};
};
} // namespace

RandomGenerator& RandomModel::generator() {
    static engine::RunScoped<RunGenerator> run;
    return run.get().gen;
}

float RandomModel::Value() {
    return source().draw() * scale;
}

bool RandomModel::Bool() {
    return Value() > 0.5f;
}

float RandomModel::Range(float min, float max) {
    return min + (max - min) * Value();
}

int RandomModel::Range(int min, int max) {
    // The offset is truncated before min is added, so Range(-3, 0) gives -3, -2 or -1.
    return min + static_cast<int>(Value() * static_cast<float>(max - min));
}

int RandomModel::Range(int max) {
    return static_cast<int>(Value() * static_cast<float>(max));
}

float RandomModel::SeededValue() {
    return source().draw();
}

float RandomModel::SeededRange(float min, float max) {
    return min + (max - min) * source().draw();
}

int RandomModel::SeededRange(int min, int max) {
    return min + static_cast<int>(source().draw() * static_cast<float>(max - min));
}

int RandomModel::SoloRange(int min, int max) {
    return source().range(min, max);
}

RandomState RandomModel::GetState() {
    return source().getState();
}

void RandomModel::RestoreState(const RandomState& state) {
    source().restoreState(state);
}

void RandomModel::SetSeed(int32_t seed) {
    source().setSeed(seed);
}
