/*
 * Resolves font paths to files and opens them through SDL_ttf, one handle per pixel size. loadFont
 * is registered with Assets and answers a missing or unreadable font with a placeholder, which is
 * simply a Font with no file name. Handles open on first request and belong to their Font, which
 * closes them. Bold faces are made on demand, from a neighbouring file or by emboldening the same
 * one.
 */
#include "engine/render/Font.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu";

bool ttfReady() {
    // SDL_ttf is started on the first call and the outcome is kept, so a failed start is logged
    // once and not tried again.
    static bool ready = [] {
        if (TTF_Init() != 0) {
            Log::error(std::string("fonts: SDL_ttf does not start: ") + TTF_GetError());
            return false;
        }
        return true;
    }();
    return ready;
}

// A trial opening at an arbitrary size, closed at once; it only shows that the file can be read as
// a font.
bool opens(const std::string& file) {
    if (!ttfReady())
        return false;
    TTF_Font* f = TTF_OpenFont(file.c_str(), 16);
    if (!f)
        return false;
    TTF_CloseFont(f);
    return true;
}

std::shared_ptr<Asset> loadFont(const std::string& path) {
    std::string file;
    if (Assets::exists(path)) {
        file = Assets::fullPath(path);
    } else {
        // A DejaVu face named by its file name, with or without folder and extension.
        fs::path p(path);
        if (p.filename().string().find("DejaVu") == 0) {
            // The stem drops folder and extension, so "fonts/DejaVuSans-Bold.ttf" and
            // "DejaVuSans-Bold" both lead to DejaVuSans-Bold.ttf in the system folder.
            fs::path candidate = fs::path(kSystemFonts) / p.stem();
            candidate += ".ttf";
            if (fs::is_regular_file(candidate))
                file = candidate.string();
        }
    }
    if (file.empty()) {
        Log::error("font " + path + ": no such font; text in it draws as placeholder boxes");
        return Font::placeholder();
    }
    auto font = Font::fromFile(file);
    if (font->isPlaceholder())
        Log::error("font " + path + ": not a readable font; text in it draws as placeholder boxes");
    return font;
}

// Runs during static initialisation, so the loader is registered before main starts.
const bool registered = [] {
    Assets::registerLoader(typeid(Font), loadFont);
    return true;
}();

} // namespace

Font::~Font() {
    // Fonts held by static caches may outlive SDL_ttf at exit.
    if (TTF_WasInit())
        for (auto& [size, f] : mSizes)
            if (f)
                TTF_CloseFont(static_cast<TTF_Font*>(f));
}

std::shared_ptr<Font> Font::fromFile(const std::string& filePath) {
    auto f = std::make_shared<Font>();
    if (opens(filePath))
        f->mFile = filePath;
    f->setPath(filePath);
    return f;
}

std::shared_ptr<Font> Font::defaultFont() {
    static std::shared_ptr<Font> font = [] {
        auto f = std::dynamic_pointer_cast<Font>(loadFont("DejaVuSans-Bold"));
        // Replaces the full file path set by fromFile with the short name.
        f->setPath("DejaVuSans-Bold");
        return f;
    }();
    return font;
}

std::shared_ptr<Font> Font::placeholder() {
    return std::make_shared<Font>();
}

// The returned handle stays owned by this Font and must not be closed by the caller. Sizes are
// clamped before the lookup, so 2000 shares the handle of 1024.
void* Font::handle(int pixelSize) const {
    if (mFile.empty() || !ttfReady())
        return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 1024);
    auto it = mSizes.find(pixelSize);
    if (it != mSizes.end())
        return it->second;
    // SDL_ttf sizes are points at 72 dpi, which makes them pixels.
    TTF_Font* f = TTF_OpenFont(mFile.c_str(), pixelSize);
    if (f && mEmbolden)
        TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    // A failed opening is stored as null too, so it is not repeated on each call; the destructor
    // skips such entries.
    mSizes[pixelSize] = f;
    return f;
}

std::shared_ptr<Font> Font::boldFace() const {
    if (mBold || isPlaceholder())
        return mBold;
    fs::path p(mFile);
    std::string stem = p.stem().string();
    if (!mEmbolden && stem.find("-Bold") == std::string::npos) {
        fs::path bold = p.parent_path() / (stem + "-Bold" + p.extension().string());
        if (fs::is_regular_file(bold)) {
            auto f = fromFile(bold.string());
            if (!f->isPlaceholder())
                return mBold = f;
        }
    }
    // A separate Font with its own handles, because the bold style is set on the TTF_Font itself
    // and would otherwise change the regular face. Its cacheKey differs as well, which keeps the
    // two apart in the text cache.
    auto f = std::make_shared<Font>();
    f->mFile = mFile;
    f->mEmbolden = true;
    f->setPath(path() + " (bold)");
    return mBold = f;
}

} // namespace engine
