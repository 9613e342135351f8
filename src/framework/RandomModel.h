#pragma once
#include <cstdint>

// The saveable state of the game's generator: four 32-bit words.
struct RandomState {
    uint32_t s0 = 0;
    uint32_t s1 = 0;
    uint32_t s2 = 0;
    uint32_t s3 = 0;
    bool operator==(const RandomState&) const = default;
};

// What RandomModel draws from. The game's own generator is RandomGenerator; tests put a scripted
// source in its place.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform over 0 to 1, both ends possible.
    virtual float draw() = 0;
    // The generator's own integer range: min included, max excluded (min when they are equal).
    virtual int range(int min, int max) = 0;
    virtual RandomState getState() const = 0;
    virtual void restoreState(const RandomState& state) = 0;
    virtual void setSeed(int32_t seed) = 0;
};

// Xorshift128: the same seed gives the same sequence on every machine.
class RandomGenerator final : public RandomSource {
public:
    explicit RandomGenerator(int32_t seed = 0) { setSeed(seed); }

    uint32_t next();
    float draw() override;
    int range(int min, int max) override;
    RandomState getState() const override { return mState; }
    void restoreState(const RandomState& state) override { mState = state; }
    void setSeed(int32_t seed) override;

private:
    RandomState mState;
};

// The game's single source of random numbers. Unseeded draws are scaled by 0.999999, so unit
// values never reach 1 and integer ranges never yield their upper bound; the seeded draws, used for
// sequences that must repeat after SetSeed, are unscaled and can.
class RandomModel {
public:
    static constexpr float scale = 0.999999f;

    static float Value();
    static bool Bool();
    static float Range(float min, float max);
    static int Range(int min, int max);
    static int Range(int max);

    static float SeededValue();
    static float SeededRange(float min, float max);
    // Gives max itself for a draw of exactly 1.
    static int SeededRange(int min, int max);

    // The generator's own integer range (min included, max excluded).
    static int SoloRange(int min, int max);

    static RandomState GetState();
    static void RestoreState(const RandomState& state);
    static void SetSeed(int32_t seed);

    // The process-wide generator. Each run of the engine starts it afresh from the run seed, so that
    // one input script always plays the same game.
    static RandomGenerator& generator();
    // The seed each later run starts from: 0 unless changed (an interactive game draws one from the
    // machine).
    static void setRunSeed(int32_t seed) { sRunSeed = seed; }
    static int32_t runSeed() { return sRunSeed; }
    // Replaces the source of every draw (tests); nullptr returns to the process-wide generator.
    static void setSource(RandomSource* source) { sSource = source; }
    static RandomSource& source() { return sSource ? *sSource : generator(); }

private:
    static inline RandomSource* sSource = nullptr;
    static inline int32_t sRunSeed = 0;
};
