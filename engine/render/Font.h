#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Assets.h"

namespace engine {

// A TrueType font, opened once per pixel size. Loaded as an asset by path: a font file in the assets
// ("fonts/title.ttf"), or the name of a DejaVu face installed with the system ("fonts/DejaVuSans-Bold.ttf"
// or "DejaVuSans-Bold"). A font that cannot be read is logged once and draws magenta boxes in place of
// its text (isPlaceholder).
class Font : public Asset {
public:
    ~Font() override;
    // DejaVu Sans Bold, the game's interface face.
    static std::shared_ptr<Font> defaultFont();
    static std::shared_ptr<Font> placeholder();
    // Opens a font file directly (tests, tools); a placeholder when it cannot be read.
    static std::shared_ptr<Font> fromFile(const std::string& filePath);

    bool isPlaceholder() const { return mFile.empty(); }
    const std::string& file() const { return mFile; }
    // The bold face for bold runs of rich text: the family's "-Bold" file beside this one, else this
    // face drawn emboldened (a face that is bold already is drawn heavier).
    std::shared_ptr<Font> boldFace() const;
    // Names the face and its style, for caches of drawn text.
    std::string cacheKey() const { return mEmbolden ? mFile + "#bold" : mFile; }
    // The TTF_Font at a pixel size (engine use); null for a placeholder.
    void* handle(int pixelSize) const;

private:
    std::string mFile;
    bool mEmbolden = false;
    mutable std::map<int, void*> mSizes;
    mutable std::shared_ptr<Font> mBold;
};

} // namespace engine
