// The preference store's file: any bytes where the SQLite file should be open as a store (a damaged one
// is moved aside and a fresh one started), read, change and save.
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "fuzz/FuzzTarget.h"

namespace fs = std::filesystem;

namespace {
// A private temporary folder, removed when the process ends.
struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "prismhop-fuzz-XXXXXX").string();
        FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
        path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& folder() {
    static const Folder made;
    return made.path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setEcho(false);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder(), ec))
        fs::remove_all(entry.path(), ec);
    const fs::path file = folder() / "prefs.sqlite3";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        engine::PreferenceStore store(file);
        for (const char* key : {"volume", "name", "level", ""}) {
            store.getInt(key, 1);
            store.getFloat(key, 1.0f);
            store.getString(key, "x");
            store.hasKey(key);
        }
        store.setInt("level", 7);
        store.setString("name", std::string(fuzz::text(data, size).substr(0, 64)));
        const bool saved = store.save();
        if (saved) {
            engine::PreferenceStore reopened(file);
            FUZZ_CHECK(reopened.getInt("level") == 7);
        }
    }
    return 0;
}
