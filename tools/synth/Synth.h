#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The sound synthesiser behind the game's effects and music loops: recipes of tones, noise and
// envelopes (tools/synth/sounds.json) rendered to 16-bit mono WAV files in assets/sounds/.
namespace synth {

struct Sound {
    std::string name;
    int sampleRate = 22050;
    bool loop = false;
    std::vector<int16_t> samples;
};

// Renders every sound of a recipe document. Problems are added to `errors` with the sound's name;
// a sound with a problem is left out.
std::vector<Sound> render(const nlohmann::json& document, std::vector<std::string>& errors);

// The sound as a WAV file (PCM, 16-bit, mono).
std::string wavBytes(const Sound& sound);

// Frequency of a note name ("A4" is 440 Hz, "C#5", "Bb3"); 0 for a name that is not a note.
double noteFrequency(const std::string& name);

} // namespace synth
