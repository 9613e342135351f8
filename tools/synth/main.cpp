// prismhop_synth: renders the sound recipes into WAV files.
//   prismhop_synth <recipes.json> <output folder>          writes every sound as <name>.wav
//   prismhop_synth <recipes.json> <output folder> --check  only reports files that differ
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Synth.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--check")) {
        std::fprintf(stderr, "usage: %s <recipes.json> <output folder> [--check]\n", argv[0]);
        return 2;
    }
    const bool check = argc == 4;
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    // With exceptions turned off, malformed JSON comes back as a discarded value, so the check
    // below replaces a try block.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        std::fprintf(stderr, "%s: not valid JSON\n", argv[1]);
        return 1;
    }
    std::vector<std::string> errors;
    // Recipe errors do not stop the run: the sounds that did render are still written or compared,
    // and the exit status reports the failure at the end.
    auto sounds = synth::render(doc, errors);
    for (const auto& e : errors)
        std::fprintf(stderr, "%s: %s\n", argv[1], e.c_str());

    namespace fs = std::filesystem;
    const fs::path out = argv[2];
    std::error_code ec;
    fs::create_directories(out, ec);
    int differing = 0;
    for (const auto& sound : sounds) {
        const std::string bytes = synth::wavBytes(sound);
        const fs::path file = out / (sound.name + ".wav");
        if (check) {
            // A missing file reads as an empty string, which never equals WAV bytes with their
            // header, so it counts as differing.
            std::ifstream old(file, std::ios::binary);
            std::stringstream ss;
            ss << old.rdbuf();
            if (ss.str() != bytes) {
                std::printf("differs: %s\n", file.c_str());
                ++differing;
            }
            continue;
        }
        // Writing beside the target and renaming afterwards keeps a half-written WAV from
        // replacing the previous one.
        const fs::path tmp = file.string() + ".tmp";
        {
            // The enclosing block destroys the stream, which flushes and closes the file before
            // the rename.
            std::ofstream f(tmp, std::ios::binary);
            f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!f) {
                std::fprintf(stderr, "cannot write %s\n", tmp.c_str());
                return 1;
            }
        }
        fs::rename(tmp, file, ec);
        if (ec) {
            std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), ec.message().c_str());
            return 1;
        }
        // The cast avoids integer division: 11025 samples at 22050 Hz print as 0.50 s, not 0.
        std::printf("%s (%.2f s)\n", file.c_str(),
                    static_cast<double>(sound.samples.size()) / sound.sampleRate);
    }
    // In check mode, one differing file is enough for status 1; bad usage returned 2 earlier.
    return errors.empty() && differing == 0 ? 0 : 1;
}
