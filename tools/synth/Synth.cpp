/*
 * Turns a JSON recipe into mono 16-bit sounds and packs a sound as WAV bytes. For each named
 * sound, render has the recipe read into voices, with the notes of its parts unrolled into one
 * voice per pitch, then settles the sound's length and adds the voices into a buffer of doubles
 * that is scaled and clamped at the end. Problems are thrown while a sound is read and caught per
 * sound, so one bad recipe does not stop the others. Noise is seeded from the sound's name and the
 * voice's place, so the same recipe gives the same samples.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace synth {

using Json = nlohmann::json;

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Bounds the mix buffer: at the highest accepted rate, 96000, it comes to 2,880,000 samples.
constexpr double kMaxSeconds = 30.0;

// A recipe problem; the sound it belongs to is left out.
struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// One tone with its envelope, times in seconds. The initial values are what a recipe gets for the
// fields it leaves out.
struct Voice {
    Wave wave = Wave::Sine;
    double freq = 440.0;
    double to = 0.0; // sweep target; 0 for none
    double start = 0.0;
    // Zero means not given: a part then takes it from the note's beats, and a voice listed on its
    // own runs to the end of the sound.
    double length = 0.0;
    double gain = 0.5;
    double attack = 0.005;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.02;
    double duty = 0.5;
    double vibratoRate = 0.0;
    double vibratoDepth = 0.0; // semitones
    double cutoff = 0.0;       // one-pole low-pass, Hz; 0 for none
};

// The fallback serves only a missing key. A key that is present with another type, null included,
// is an error.
double number(const Json& j, const char* key, double fallback) {
    if (!j.contains(key))
        return fallback;
    const Json& v = j[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        throw RecipeError(std::string("\"") + key + "\" expects a number");
    return v.get<double>();
}

// A frequency as Hz or as a note name.
double frequency(const Json& j, const char* key, double fallback) {
    if (!j.contains(key))
        return fallback;
    const Json& v = j[key];
    // An unknown note name comes back as 0, so the check below refuses it together with zero and
    // negative numbers.
    double f = v.is_string() ? noteFrequency(v.get<std::string>()) : number(j, key, fallback);
    if (!(f > 0.0))
        throw RecipeError(std::string("\"") + key + "\" expects a positive frequency or a note name");
    return f;
}

// Fields missing from the object keep what v came in with.
Voice readVoice(const Json& j, Voice v = {}) {
    if (!j.is_object())
        throw RecipeError("a voice expects an object");
    static const char* known[] = {"wave",  "freq",    "to",      "start", "length",  "gain",  "attack",
                                  "decay", "sustain", "release", "duty",  "vibrato", "cutoff"};
    // Unknown fields are refused, so a misspelt one is reported instead of silently doing nothing.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }))
            throw RecipeError("unknown voice field \"" + it.key() + "\"");
    if (j.contains("wave")) {
        // A wave that is not a string becomes empty and ends in the unknown wave error.
        const std::string w = j["wave"].is_string() ? j["wave"].get<std::string>() : "";
        if (w == "sine")
            v.wave = Wave::Sine;
        else if (w == "square")
            v.wave = Wave::Square;
        else if (w == "triangle")
            v.wave = Wave::Triangle;
        else if (w == "saw")
            v.wave = Wave::Saw;
        else if (w == "noise")
            v.wave = Wave::Noise;
        else
            throw RecipeError("unknown wave \"" + w + "\"");
    }
    v.freq = frequency(j, "freq", v.freq);
    // A sweep target that is given must be positive, so writing 0 is an error; leaving it out is
    // how to have no sweep.
    v.to = j.contains("to") ? frequency(j, "to", 0.0) : v.to;
    v.start = number(j, "start", v.start);
    v.length = number(j, "length", v.length);
    v.gain = number(j, "gain", v.gain);
    v.attack = number(j, "attack", v.attack);
    v.decay = number(j, "decay", v.decay);
    // A decay without a sustain level dies away: a struck sound.
    v.sustain = number(j, "sustain", j.contains("decay") && !j.contains("sustain") ? 0.0 : v.sustain);
    v.release = number(j, "release", v.release);
    v.duty = number(j, "duty", v.duty);
    v.cutoff = number(j, "cutoff", v.cutoff);
    if (j.contains("vibrato")) {
        const Json& vib = j["vibrato"];
        if (!vib.is_array() || vib.size() != 2 || !vib[0].is_number() || !vib[1].is_number())
            throw RecipeError("\"vibrato\" expects [rate Hz, depth semitones]");
        v.vibratoRate = vib[0].get<double>();
        v.vibratoDepth = vib[1].get<double>();
    }
    // Gain and sustain are not bounded here; renderSound clamps the finished mix.
    if (v.start < 0 || v.length < 0 || v.attack < 0 || v.decay < 0 || v.release < 0 || v.cutoff < 0)
        throw RecipeError("times and the cutoff must not be negative");
    // At 0 or 1 the square wave would stay at one level and make no tone.
    if (v.duty <= 0 || v.duty >= 1)
        throw RecipeError("\"duty\" expects a value between 0 and 1");
    return v;
}

// Loudness at t seconds into the voice. With attack 0.1, decay 0.2, sustain 0.5, release 0.1 and
// length 1, it is 0.5 at t = 0.05, 0.75 at 0.2 and 0.25 at 0.95. A zero attack or decay skips its
// branch, so nothing is divided by zero.
double envelope(const Voice& v, double t) {
    double e;
    if (t < v.attack)
        e = t / v.attack;
    else if (t < v.attack + v.decay)
        e = 1.0 - (1.0 - v.sustain) * (t - v.attack) / v.decay;
    else
        e = v.sustain;
    // The release lies inside the length, not after it, and multiplies the level reached so far,
    // so a voice too short for its attack still fades out. One shorter than its release starts
    // below full level: 0.01 s with a release of 0.02 s starts with a factor of one half.
    if (v.release > 0 && t > v.length - v.release)
        e *= std::max(0.0, (v.length - t) / v.release);
    return e;
}

// An FNV-1a hash of the name, with the index mixed in so that two noise voices of one sound
// differ. Renaming a sound or reordering its voices therefore changes its noise.
uint32_t seedOf(const std::string& name, size_t index) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    h = (h ^ static_cast<uint32_t>(index)) * 16777619u;
    // Zero must not get out: the shifts and xors in renderVoice would keep it at zero for ever.
    return h ? h : 1u;
}

// Adds one voice into the mix; a looping sound wraps what runs past its end to its start. A voice that
// fills a whole loop is run through once before it is written, so its filter and phase are settled
// where the loop joins.
void renderVoice(const Voice& v, std::vector<double>& mix, int rate, bool loop, uint32_t seed) {
    const int64_t begin = std::llround(v.start * rate);
    const int64_t count = std::llround(v.length * rate);
    const int64_t size = static_cast<int64_t>(mix.size());
    const int passes = loop && begin == 0 && count == size ? 2 : 1;
    // Phase and filter state live outside the passes, which is what lets the second pass carry on
    // from the first.
    double phase = 0.0;
    double filtered = 0.0;
    // The share of the gap to the input that the filter closes per sample: about 0.248 for 1000 Hz
    // at a rate of 22050. At 1 the input passes unchanged.
    const double alpha = v.cutoff > 0 ? 1.0 - std::exp(-kTwoPi * v.cutoff / rate) : 1.0;
    uint32_t rng = seed;
    for (int pass = 0; pass < passes; ++pass) {
        const bool write = pass == passes - 1;
        for (int64_t i = 0; i < count; ++i) {
            int64_t at = begin + i;
            if (at >= size) {
                if (!loop)
                    break;
                at %= size;
            }
            const double t = static_cast<double>(i) / rate;
            // The sweep moves by equal ratios, not equal steps in Hz: from 220 to 880 it passes
            // 440 halfway.
            double f = v.to > 0 ? v.freq * std::pow(v.to / v.freq, t / v.length) : v.freq;
            if (v.vibratoDepth != 0)
                f *= std::pow(2.0, v.vibratoDepth * std::sin(kTwoPi * v.vibratoRate * t) / 12.0);
            double s;
            switch (v.wave) {
            case Wave::Sine:
                s = std::sin(kTwoPi * phase);
                break;
            case Wave::Square:
                s = phase < v.duty ? 1.0 : -1.0;
                break;
            case Wave::Triangle:
                // Starts at its peak: 1 at phase 0, down to -1 at 0.5 and back up.
                s = 4.0 * std::abs(phase - 0.5) - 1.0;
                break;
            case Wave::Saw:
                s = 2.0 * phase - 1.0;
                break;
            case Wave::Noise:
            default:
                // A new random value for each sample, scaled to the range -1 to 1, so the voice's
                // frequency has no effect on noise.
                rng ^= rng << 13;
                rng ^= rng >> 17;
                rng ^= rng << 5;
                s = static_cast<double>(rng) / 2147483647.5 - 1.0;
                break;
            }
            // The phase is summed step by step, so a sweep or vibrato bends the pitch without a
            // jump in the wave. Dropping the whole part keeps it from 0 up to 1, as the wave
            // shapes above expect.
            phase += f / rate;
            phase -= std::floor(phase);
            filtered += alpha * (s - filtered);
            // Gain and envelope come after the filter, so the filter cannot smear the fade at the
            // end.
            if (write)
                mix[static_cast<size_t>(at)] += filtered * v.gain * envelope(v, t);
        }
    }
}

// "C4+E4/2 -/1 x/0.5": notes (joined by +) or a rest (-) or the voice's own pitch (x), then beats.
struct Note {
    // Empty for a rest, several for a chord, and -1 for the voice's own pitch.
    std::vector<double> freqs;
    double beats = 1.0;
};

std::vector<Note> parseNotes(const std::string& text) {
    std::vector<Note> out;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        Note n;
        auto slash = token.find('/');
        // Without a slash this takes the whole token. In C4+E4/2 the pitches are C4+E4, and the 2
        // beats hold for the whole chord.
        std::string pitches = token.substr(0, slash);
        if (slash != std::string::npos) {
            try {
                n.beats = std::stod(token.substr(slash + 1));
            } catch (const std::exception&) {
                throw RecipeError("bad beat count in \"" + token + "\"");
            }
            // Put this way round the test also refuses NaN, which stod accepts as a number.
            if (!(n.beats > 0))
                throw RecipeError("bad beat count in \"" + token + "\"");
        }
        if (pitches != "-") {
            std::stringstream ps(pitches);
            std::string p;
            while (std::getline(ps, p, '+')) {
                // The -1 for x has to differ from the 0 that noteFrequency gives for a name it
                // does not know.
                double f = p == "x" ? -1.0 : noteFrequency(p);
                if (f == 0.0)
                    throw RecipeError("\"" + p + "\" is not a note");
                n.freqs.push_back(f);
            }
        }
        out.push_back(n);
    }
    return out;
}

Sound renderSound(const std::string& name, const Json& j, int rate) {
    if (!j.is_object())
        throw RecipeError("a sound expects an object");
    static const char* known[] = {"length", "loop", "tempo", "beats", "gain", "voices", "parts"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }))
            throw RecipeError("unknown sound field \"" + it.key() + "\"");
    Sound sound;
    sound.name = name;
    sound.sampleRate = rate;
    // A loop value of the wrong type throws here and is reported by render like a recipe error.
    sound.loop = j.value("loop", false);
    const double tempo = number(j, "tempo", 120.0);
    if (!(tempo > 0))
        throw RecipeError("\"tempo\" must be positive");
    // Seconds per beat: 0.5 at the default tempo of 120.
    const double beat = 60.0 / tempo;

    std::vector<Voice> voices;
    if (j.contains("voices")) {
        if (!j["voices"].is_array())
            throw RecipeError("\"voices\" expects a list");
        for (const Json& vj : j["voices"])
            voices.push_back(readVoice(vj));
    }
    if (j.contains("parts")) {
        if (!j["parts"].is_array())
            throw RecipeError("\"parts\" expects a list");
        for (const Json& pj : j["parts"]) {
            if (!pj.is_object() || !pj.contains("voice") || !pj.contains("notes") || !pj["notes"].is_string())
                throw RecipeError("a part expects {\"voice\": {...}, \"notes\": \"C4/1 ...\"}");
            const Voice base = readVoice(pj["voice"]);
            // The share of a note's beats that sounds. At tempo 120 and gate 0.9 a two-beat note
            // lasts 0.9 s, and the next one starts after 1 s.
            const double gate = number(pj, "gate", 0.9);
            // A part's start is in beats, whereas a voice's own is in seconds.
            double at = number(pj, "start", 0.0) * beat;
            for (const Note& n : parseNotes(pj["notes"].get<std::string>())) {
                for (double f : n.freqs) {
                    Voice v = base;
                    if (f > 0) {
                        // A sweep keeps its interval when the voice is played at another pitch.
                        if (v.to > 0)
                            v.to *= f / v.freq;
                        // Set only after the sweep target, which needs the old pitch: a voice from
                        // 440 to 880 played at 220 sweeps to 440.
                        v.freq = f;
                    }
                    v.start = at;
                    // A length given in the voice holds for all its notes, whatever their beats.
                    if (v.length <= 0)
                        v.length = n.beats * beat * gate;
                    voices.push_back(v);
                }
                // Moves on once per token, after all notes of a chord; for a rest this is all that
                // happens.
                at += n.beats * beat;
            }
        }
    }
    // Parts made of rests alone leave no voices and end here too.
    if (voices.empty())
        throw RecipeError("a sound needs voices or parts");

    // A given length comes before beats, and beats before the end of the latest voice. In that
    // last case a voice without a length counts only by its start.
    double length = 0.0;
    if (j.contains("length"))
        length = number(j, "length", 0.0);
    else if (j.contains("beats"))
        length = number(j, "beats", 0.0) * beat;
    else
        for (const Voice& v : voices)
            length = std::max(length, v.start + v.length);
    if (!(length > 0) || length > kMaxSeconds)
        throw RecipeError("a sound must last between 0 and 30 seconds");
    for (Voice& v : voices) {
        // A voice that starts at or past the end gets a length of zero or less, and renderVoice
        // then adds nothing for it.
        if (v.length <= 0)
            v.length = length - v.start;
        // A sound cut shorter than its voices ends them with their release, not with a click.
        if (!sound.loop)
            v.length = std::min(v.length, length - v.start);
    }

    std::vector<double> mix(static_cast<size_t>(std::llround(length * rate)), 0.0);
    for (size_t i = 0; i < voices.size(); ++i)
        renderVoice(voices[i], mix, rate, sound.loop, seedOf(name, i));
    const double gain = number(j, "gain", 1.0);
    sound.samples.reserve(mix.size());
    for (double s : mix) {
        // The gain is applied before clamping, so it can bring a loud mix back into range: voices
        // that add up to 1.6 come out at 0.8 with a gain of 0.5, but are cut to 1 without it.
        double v = std::clamp(s * gain, -1.0, 1.0);
        sound.samples.push_back(static_cast<int16_t>(std::lround(v * 32767.0)));
    }
    return sound;
}

} // namespace

// Gives 0 for anything that is not a note, which both callers test for. A4 is 12 * 5 + 9 = 69 and
// so 440 Hz; C4 is 60, about 261.6 Hz.
double noteFrequency(const std::string& name) {
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        return 0.0;
    int semitone = semitones[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        // May go below 0 without harm: Cb4 becomes 59, the same as B3.
        --semitone;
        ++i;
    }
    // Exactly one digit must be left, so C# and C10 are refused; the length is tested first, which
    // keeps the index inside the name.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8')
        return 0.0;
    const int octave = name[i] - '0';
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Errors are added to the caller's list, and the sounds that did render are still returned. A
// fault in the document itself returns none.
std::vector<Sound> render(const Json& document, std::vector<std::string>& errors) {
    std::vector<Sound> out;
    if (!document.is_object() || !document.contains("sounds") || !document["sounds"].is_object()) {
        errors.push_back("the recipe document needs {\"sounds\": {...}}");
        return out;
    }
    int rate = 22050;
    if (document.contains("sampleRate")) {
        const Json& r = document["sampleRate"];
        if (!r.is_number_integer() || r.get<int>() < 8000 || r.get<int>() > 96000) {
            errors.push_back("\"sampleRate\" expects a whole number from 8000 to 96000");
            return out;
        }
        rate = r.get<int>();
    }
    // nlohmann::json keeps object keys sorted, so the sounds come out by name and not in the order
    // written.
    for (auto it = document["sounds"].begin(); it != document["sounds"].end(); ++it) {
        try {
            out.push_back(renderSound(it.key(), it.value(), rate));
        } catch (const std::exception& e) { // recipe errors and values of the wrong JSON type
            errors.push_back(it.key() + ": " + e.what());
        }
    }
    return out;
}

// A 44-byte header, then the samples. Bytes are written one by one, lowest first, so the result
// does not depend on the machine's byte order.
std::string wavBytes(const Sound& sound) {
    auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [](std::string& s, uint16_t v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>(v >> 8));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    std::string out = "RIFF";
    // The size of all that follows this field: 4 for WAVE, 24 for the format chunk and 8 for the
    // data chunk's head, plus the samples. One second at 22050 has 44100 data bytes, which gives
    // 44136.
    u32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    u32(out, 16);
    u16(out, 1); // PCM
    u16(out, 1); // mono
    u32(out, static_cast<uint32_t>(sound.sampleRate));
    // Bytes per second, then bytes per sample frame and bits per sample; all three follow from
    // mono 16-bit and must change together.
    u32(out, static_cast<uint32_t>(sound.sampleRate * 2));
    u16(out, 2);
    u16(out, 16);
    out += "data";
    u32(out, dataBytes);
    for (int16_t s : sound.samples)
        u16(out, static_cast<uint16_t>(s));
    return out;
}

} // namespace synth
