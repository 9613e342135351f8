#pragma once
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"

// The colour palette: how each play colour looks in this game (re-ordered at the start of every
// game), which colour a switcher gives the ball, and the members of the multi-colour presets.
// Rules compare presets only; the palette decides only how a preset looks. The static lookups work
// with fixed colours when no palette exists.
class ColorModel : public engine::Behaviour {
public:
    enum class Preset : int32_t {
        None = 0,
        Blue = 1,
        Gold = 2,
        Pink = 3,
        Purple = 4,
        Kill = 5,
        Random = 6,
        Random3 = 7,
        Grey = 8,
        RandomBlueGold = 9,
        RandomBluePink = 10,
        RandomBluePurple = 11,
        RandomGoldPurple = 12,
        RandomPinkGold = 13,
        RandomPinkPurple = 14,
    };
    enum class RandomStyle : int32_t { Shuffle = 0, Cycle = 1 };

    // The palette created last; none when it has been destroyed.
    static inline engine::Ref<ColorModel> instance;

    // Colours by preset number; slots 1 to 4 are what Blue, Gold, Pink and Purple show now.
    std::vector<engine::Color> activeColors = defaultActiveColors();
    engine::Color greyColor = defaultGreyColor();
    RandomStyle randomStyle = RandomStyle::Shuffle;
    // Draw again (up to 8 times in all) while slots 1 and 2 both keep their colours.
    bool forceFirstColorSwap = true;
    // Play-colour slots from slot 1 that take part in randomize; at most 4.
    int randomColorsAllowed = 4;
    // activeColors as designed, before any re-ordering.
    std::vector<engine::Color> unscrambledColors;
    // Candidate list reused by every switcher pick.
    std::vector<Preset> randomColors;

    template <class F> static void fields(F& f) {
        f("activeColors", &ColorModel::activeColors);
        f("greyColor", &ColorModel::greyColor);
        f("randomStyle", &ColorModel::randomStyle);
        f("forceFirstColorSwap", &ColorModel::forceFirstColorSwap);
        f("randomColorsAllowed", &ColorModel::randomColorsAllowed);
    }

    void awake() override;

    engine::Color _getColor(int which, bool inverted) const;
    engine::Color _getColor(Preset type, bool inverted) const {
        return _getColor(static_cast<int>(type), inverted);
    }
    // The colour of one entry drawn at random (a random play colour for an empty list).
    engine::Color _getColor(const std::vector<Preset>& types, bool inverted) const;

    // Replaces the play colours (and with five or more colours the grey) as designed.
    void setColors(const std::vector<engine::Color>& colors);
    void randomize();
    void randomizeShuffle();
    void randomizeCycle();
    void enableRandomColors(int newRandomSet);

    // The colour a switcher gives the ball: one of the switcher's colours other than the ball's,
    // avoiding the next switcher's single colour when that still leaves a choice.
    Preset getRandomType(const std::vector<Preset>& fromColors, const std::vector<Preset>* nextColors,
                         Preset ballColor);
    Preset getRandomType(Preset startColor, const std::vector<Preset>* nextColors, Preset ballColor);

    // Static lookups, through the palette when there is one.
    static engine::Color GetColor(int which, bool inverted = false);
    static engine::Color getColor(Preset type, bool inverted = false);
    static engine::Color getColor(const std::vector<Preset>& types, bool inverted = false);
    static engine::Color getUnscrambledColor(Preset type);

    static Preset random();
    static Preset random3();
    static Preset randomBlueGold();
    static Preset randomBluePink();
    static Preset randomBluePurple();
    static Preset randomGoldPurple();
    static Preset randomPinkGold();
    static Preset randomPinkPurple();

    static Preset getRandomColorFromPreset(Preset preset);
    static Preset getColorCycleFromPreset(Preset preset, int num);
    // Member play colours (Blue 1, Gold 2, Pink 4, Purple 8) plus the Grey 16 and Kill 32 markers.
    static int getColorMask(Preset preset);
    static bool presetContainsColor(Preset preset, Preset color);
    static Preset constructPresetFromColors(const std::vector<Preset>& colors);
    static bool isMultiColor(Preset preset);

    static inline std::map<Preset, std::vector<Preset>> colorMemberDict;
    static void buildColorMemberDict();

    // The designed colours of "data/palette.json" (built-in colours where it is missing or bad).
    static const std::vector<engine::Color>& defaultActiveColors();
    static engine::Color defaultGreyColor();

private:
    Preset pickCandidate(const std::vector<Preset>* nextColors, Preset ballColor);
};

bool enumFromName(std::string_view name, ColorModel::Preset& out);
// The enumerator's name ("RandomBlueGold"); "?" for a value without one.
const char* enumName(ColorModel::Preset preset);
