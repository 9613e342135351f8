/*
 * Turns preset numbers into colours and picks presets for switchers. Default colours are read once
 * from the palette document or taken from the built-in list; awake completes the component's own
 * list, keeps an unshuffled copy and publishes the component as the instance. From then on the
 * static colour lookups go through that instance, while randomize re-orders the play slots of
 * activeColors and leaves the presets themselves alone. Names, masks and member lists need no
 * instance, but the name and mask tables must follow the order of the enum.
 */
#include "framework/ColorModel.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Document.h"
#include "engine/core/Log.h"
#include "framework/Colors.h"
#include "framework/Extensions.h"
#include "framework/RandomModel.h"

ENGINE_REGISTER_COMPONENT(ColorModel);

using Preset = ColorModel::Preset;

namespace {

constexpr const char* kPaletteDocument = "data/palette.json";
constexpr int kPlaySlots = 4;

// Indexed by preset number, so an entry moved here would change what both enumFromName and
// enumName report.
constexpr std::array<const char*, 15> kPresetNames = {
    "None",
    "Blue",
    "Gold",
    "Pink",
    "Purple",
    "Kill",
    "Random",
    "Random3",
    "Grey",
    "RandomBlueGold",
    "RandomBluePink",
    "RandomBluePurple",
    "RandomGoldPurple",
    "RandomPinkGold",
    "RandomPinkPurple",
};

// One mask per preset number. A multi-colour preset is the OR of its members: RandomBluePurple at
// index 11 holds 1 | 8 = 9.
constexpr std::array<int, 15> kMasks = {0, 1, 2, 4, 8, 32, 15, 14, 16, 3, 5, 9, 10, 6, 12};

bool sameColor(engine::Color a, engine::Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    // The distance is squared, so the limit is about 0.00001 in colour space. One 8-bit step in a
    // single channel (1/255, squared about 0.000015) already counts as a difference.
    return dr * dr + dg * dg + db * db + da * da < 9.9999994e-11f;
}

engine::Color fixedPlayColor(Preset type, bool inverted) {
    switch (type) {
    case Preset::Blue:
        return inverted ? Colors::hopYellow() : Colors::hopBlue();
    case Preset::Gold:
        return inverted ? Colors::hopBlue() : Colors::hopYellow();
    case Preset::Pink:
        return inverted ? Colors::hopPurple() : Colors::hopPink();
    case Preset::Purple:
        return inverted ? Colors::hopPink() : Colors::hopPurple();
    default:
        return Colors::white();
    }
}

// Candidates a switcher preset offers, in the order of the draw.
void appendCandidates(Preset entry, std::vector<Preset>& out) {
    switch (entry) {
    case Preset::Blue:
    case Preset::Gold:
    case Preset::Pink:
    case Preset::Purple:
        out.push_back(entry);
        break;
    case Preset::Random:
        out.insert(out.end(), {Preset::Blue, Preset::Gold, Preset::Purple, Preset::Pink});
        break;
    case Preset::Random3:
        out.insert(out.end(), {Preset::Gold, Preset::Purple, Preset::Pink});
        break;
    case Preset::RandomBlueGold:
        out.insert(out.end(), {Preset::Blue, Preset::Gold});
        break;
    case Preset::RandomBluePink:
        out.insert(out.end(), {Preset::Blue, Preset::Pink});
        break;
    case Preset::RandomBluePurple:
        out.insert(out.end(), {Preset::Blue, Preset::Purple});
        break;
    case Preset::RandomGoldPurple:
        out.insert(out.end(), {Preset::Gold, Preset::Purple});
        break;
    case Preset::RandomPinkGold:
        out.insert(out.end(), {Preset::Pink, Preset::Gold});
        break;
    case Preset::RandomPinkPurple:
        out.insert(out.end(), {Preset::Pink, Preset::Purple});
        break;
    // None, Kill and Grey offer nothing, which can leave the list empty; pickCandidate then keeps
    // the ball's colour.
    default:
        break;
    }
}

void removeFirst(std::vector<Preset>& list, Preset value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        list.erase(it);
}

ColorModel* livePalette() {
    return ColorModel::instance.get();
}

struct PaletteDefaults {
    std::vector<engine::Color> activeColors;
    engine::Color greyColor;
};

// Nine slots in preset order, so slot 8 is Grey; the slots of None, Kill, Random and Random3 are
// white.
PaletteDefaults builtInPalette() {
    const engine::Color white = Colors::white();
    return {{white, Colors::hopBlue(), Colors::hopYellow(), Colors::hopPink(), Colors::hopPurple(), white,
             white, white, Colors::hopGrayLt()},
            Colors::hopGrayLt()};
}

const PaletteDefaults& paletteDefaults() {
    // The lambda runs on the first call only, so the document is read once and later callers share
    // the result.
    static const PaletteDefaults defaults = [] {
        PaletteDefaults d = builtInPalette();
        auto text = engine::Assets::readText(kPaletteDocument);
        if (!text)
            return d;
        auto fail = [&](const std::string& why) {
            std::string message = "ColorModel: ";
            message.append(kPaletteDocument).append(": ").append(why).append("; using the built-in palette");
            engine::Log::error(message);
            // Starts again from the built-in palette instead of returning d, so a bad greyColor
            // also drops activeColors that had parsed well.
            return builtInPalette();
        };
        auto j = engine::parseDocument(*text, kPaletteDocument);
        if (j.is_discarded() || !j.is_object())
            return fail("not a JSON object");
        auto readColor = [](const nlohmann::json& v, engine::Color& out) {
            return v.is_string() && engine::Color::parseHex(v.get<std::string>(), out);
        };
        // A missing key is no error: that part keeps its built-in value.
        if (auto it = j.find("activeColors"); it != j.end()) {
            if (!it->is_array() || it->size() <= kPlaySlots)
                return fail("activeColors needs slots 0 to 4");
            std::vector<engine::Color> colors(it->size());
            for (size_t i = 0; i < it->size(); ++i)
                if (!readColor((*it)[i], colors[i]))
                    return fail("activeColors[" + std::to_string(i) + "] is no colour");
            d.activeColors = std::move(colors);
        }
        if (auto it = j.find("greyColor"); it != j.end() && !readColor(*it, d.greyColor))
            return fail("greyColor is no colour");
        return d;
    }();
    return defaults;
}

} // namespace

const std::vector<engine::Color>& ColorModel::defaultActiveColors() {
    return paletteDefaults().activeColors;
}

engine::Color ColorModel::defaultGreyColor() {
    return paletteDefaults().greyColor;
}

// Needs the exact name, case included; when nothing matches, out keeps its old value.
bool enumFromName(std::string_view name, ColorModel::Preset& out) {
    for (size_t i = 0; i < kPresetNames.size(); ++i)
        if (name == kPresetNames[i]) {
            out = static_cast<Preset>(i);
            return true;
        }
    return false;
}

const char* enumName(ColorModel::Preset preset) {
    // A negative value turns into a huge size_t, so the one upper check covers both ends.
    const auto i = static_cast<size_t>(preset);
    return i < kPresetNames.size() ? kPresetNames[i] : "?";
}

void ColorModel::awake() {
    if (activeColors.size() <= kPlaySlots) {
        engine::Log::error("ColorModel on " + gameObject()->path() +
                           ": activeColors needs slots 0 to 4; the missing slots take the designed colours");
        const auto& defaults = defaultActiveColors();
        // A list of three entries gets slots 3 and 4 here, so the code that indexes slots 1 to 4
        // can rely on them after awake.
        for (size_t i = activeColors.size(); i <= kPlaySlots; ++i)
            activeColors.push_back(defaults[i]);
    }
    randomColorsAllowed = std::clamp(randomColorsAllowed, 0, kPlaySlots);
    instance = this;
    randomColors.clear();
    randomColors.reserve(12);
    // Copied after the missing slots are filled and before this method's caller can re-order
    // anything, so both lists have the same length.
    unscrambledColors = activeColors;
    buildColorMemberDict();
}

engine::Color ColorModel::_getColor(int which, bool inverted) const {
    // A slot inside activeColors comes first, so greyColor answers for Grey (8) only while the
    // list has eight entries or fewer. Other numbers past the end give transparent white.
    if (which >= 0 && which < static_cast<int>(activeColors.size())) {
        if (inverted && which >= 1 && which <= 4) {
            // Blue and Gold swap, Pink and Purple swap.
            static constexpr int partner[] = {0, 2, 1, 4, 3};
            // Inverted Pink (3) reads partner[3] = 4, the slot of Purple. The swap is by slot, so
            // it follows any re-ordering of the palette.
            return activeColors[static_cast<size_t>(partner[which])];
        }
        return activeColors[static_cast<size_t>(which)];
    }
    if (which == static_cast<int>(Preset::Grey))
        return greyColor;
    return Colors::white(0.0f);
}

engine::Color ColorModel::_getColor(const std::vector<Preset>& types, bool inverted) const {
    int which;
    // The index is good only because Range leaves out its upper bound; for the same reason
    // Range(1, 5) below stands for the presets 1 to 4.
    if (types.size() >= 2)
        which = static_cast<int>(
            types[static_cast<size_t>(RandomModel::Range(0, static_cast<int>(types.size())))]);
    else if (types.size() == 1)
        which = static_cast<int>(types[0]);
    else
        which = RandomModel::Range(1, 5);
    return _getColor(which, inverted);
}

void ColorModel::setColors(const std::vector<engine::Color>& colors) {
    // The input has no entry for None, so colors[0] goes to slot 1. Both lists are written, which
    // undoes an earlier re-ordering of these slots; a shorter input leaves the later slots as they
    // were.
    const size_t n = std::min<size_t>(colors.size(), kPlaySlots);
    for (size_t i = 0; i < n; ++i) {
        if (i + 1 < activeColors.size())
            activeColors[i + 1] = colors[i];
        if (i + 1 < unscrambledColors.size())
            unscrambledColors[i + 1] = colors[i];
    }
    if (colors.size() > kPlaySlots)
        greyColor = colors[kPlaySlots];
}

void ColorModel::randomize() {
    if (activeColors.size() <= 2)
        return;
    const engine::Color first = activeColors[1];
    const engine::Color second = activeColors[2];
    // Each draw lowers the counter and the loop goes on while it is above 1, so 9 allows eight
    // draws and 1 allows a single one.
    int counter = forceFirstColorSwap ? 9 : 1;
    do {
        switch (randomStyle) {
        case RandomStyle::Shuffle:
            randomizeShuffle();
            break;
        case RandomStyle::Cycle:
            randomizeCycle();
            break;
        default:
            return;
        }
        // Compared with the colours from before the first draw, since each further draw starts
        // from the result of the last. A change in either slot is enough to stop.
        if (!sameColor(activeColors[1], first) || !sameColor(activeColors[2], second))
            return;
        --counter;
    } while (counter > 1);
}

void ColorModel::randomizeShuffle() {
    // Slot 0 never takes part: with five slots and randomColorsAllowed at 2, only slots 1 and 2
    // are shuffled. The list must not be empty, because size() - 1 would wrap round.
    const size_t n =
        std::min<size_t>(static_cast<size_t>(std::max(randomColorsAllowed, 0)), activeColors.size() - 1);
    std::vector<engine::Color> list(activeColors.begin() + 1,
                                    activeColors.begin() + 1 + static_cast<long>(n));
    Extensions::ShuffleList(list);
    std::copy(list.begin(), list.end(), activeColors.begin() + 1);
}

void ColorModel::randomizeCycle() {
    const int n = static_cast<int>(
        std::min<size_t>(static_cast<size_t>(std::max(randomColorsAllowed, 0)), activeColors.size() - 1));
    // With no slot taking part, the modulo below would divide by zero.
    if (n < 1)
        return;
    // Rotates from a copy, because writing in place would overwrite colours still to be read. With
    // n = 4 and r = 1, slot 1 gets the old slot 2 and slot 4 gets the old slot 1.
    std::vector<engine::Color> t(activeColors.begin() + 1, activeColors.begin() + 1 + n);
    const int r = RandomModel::Range(1, n);
    for (int i = 0; i < n; ++i)
        activeColors[static_cast<size_t>(i + 1)] = t[static_cast<size_t>((r + i) % n)];
}

void ColorModel::enableRandomColors(int newRandomSet) {
    newRandomSet = std::clamp(newRandomSet, 0, kPlaySlots);
    // An unchanged count, compared after clamping, causes no new draw, so repeated calls keep the
    // present order.
    if (newRandomSet == randomColorsAllowed)
        return;
    randomColorsAllowed = newRandomSet;
    // Draws from the current order, not the designed one: going from 4 to 3 leaves slot 4 with
    // whatever colour it last received.
    randomize();
}

Preset ColorModel::getRandomType(const std::vector<Preset>& fromColors, const std::vector<Preset>* nextColors,
                                 Preset ballColor) {
    // The member list is cleared and refilled for each pick, so its contents last only until the
    // next call.
    randomColors.clear();
    for (Preset entry : fromColors)
        appendCandidates(entry, randomColors);
    return pickCandidate(nextColors, ballColor);
}

Preset ColorModel::getRandomType(Preset startColor, const std::vector<Preset>* nextColors, Preset ballColor) {
    randomColors.clear();
    // None and Kill count as Random here, whereas in the list overload they add no candidates.
    if (startColor == Preset::None || startColor == Preset::Kill)
        appendCandidates(Preset::Random, randomColors);
    else
        appendCandidates(startColor, randomColors);
    return pickCandidate(nextColors, ballColor);
}

// The ball's colour goes first, so the size check that follows counts real alternatives. For
// Random with a Blue ball and Gold next, Purple and Pink remain. For RandomBlueGold with the same
// ball and next switcher, Gold is the last candidate and stays.
Preset ColorModel::pickCandidate(const std::vector<Preset>* nextColors, Preset ballColor) {
    removeFirst(randomColors, ballColor);
    if (nextColors && nextColors->size() == 1 && !isMultiColor((*nextColors)[0]) && randomColors.size() > 1)
        removeFirst(randomColors, (*nextColors)[0]);
    // Happens when a switcher offers only the colour the ball already has, such as Blue for a Blue
    // ball.
    if (randomColors.empty())
        return ballColor;
    Extensions::ShuffleList(randomColors);
    return randomColors.front();
}

// Without a palette a bare number gives transparent white, while the Preset overload falls back to
// the fixed play colours and the list overload to opaque white.
engine::Color ColorModel::GetColor(int which, bool inverted) {
    if (auto* p = livePalette())
        return p->_getColor(which, inverted);
    return Colors::white(0.0f);
}

engine::Color ColorModel::getColor(Preset type, bool inverted) {
    if (auto* p = livePalette())
        return p->_getColor(type, inverted);
    return fixedPlayColor(type, inverted);
}

engine::Color ColorModel::getColor(const std::vector<Preset>& types, bool inverted) {
    if (auto* p = livePalette())
        return p->_getColor(types, inverted);
    return Colors::white();
}

// Reads the copy made in awake, so the answer stays the same through randomize and changes only
// when the designed colours do.
engine::Color ColorModel::getUnscrambledColor(Preset type) {
    if (auto* p = livePalette()) {
        const int i = static_cast<int>(type);
        if (i >= 0 && i < static_cast<int>(p->unscrambledColors.size()))
            return p->unscrambledColors[static_cast<size_t>(i)];
        if (type == Preset::Grey)
            return p->greyColor;
        return Colors::white(0.0f);
    }
    return fixedPlayColor(type, false);
}

Preset ColorModel::random() {
    return static_cast<Preset>(RandomModel::Range(1, 5));
}
// Numbers 2 to 4, which are Gold, Pink and Purple: the play colours without Blue.
Preset ColorModel::random3() {
    return static_cast<Preset>(RandomModel::Range(2, 5));
}
Preset ColorModel::randomBlueGold() {
    return RandomModel::Bool() ? Preset::Blue : Preset::Gold;
}
Preset ColorModel::randomBluePink() {
    return RandomModel::Bool() ? Preset::Blue : Preset::Pink;
}
Preset ColorModel::randomBluePurple() {
    return RandomModel::Bool() ? Preset::Blue : Preset::Purple;
}
Preset ColorModel::randomGoldPurple() {
    return RandomModel::Bool() ? Preset::Gold : Preset::Purple;
}
Preset ColorModel::randomPinkGold() {
    return RandomModel::Bool() ? Preset::Pink : Preset::Gold;
}
Preset ColorModel::randomPinkPurple() {
    return RandomModel::Bool() ? Preset::Pink : Preset::Purple;
}

// Keys are assigned, not appended, so building again gives the same lists. Members stand in preset
// order, which getColorCycleFromPreset turns into its cycle order: RandomPinkGold starts with
// Gold.
void ColorModel::buildColorMemberDict() {
    colorMemberDict[Preset::Random] = {Preset::Blue, Preset::Gold, Preset::Pink, Preset::Purple};
    colorMemberDict[Preset::Random3] = {Preset::Gold, Preset::Pink, Preset::Purple};
    colorMemberDict[Preset::RandomBlueGold] = {Preset::Blue, Preset::Gold};
    colorMemberDict[Preset::RandomBluePink] = {Preset::Blue, Preset::Pink};
    colorMemberDict[Preset::RandomBluePurple] = {Preset::Blue, Preset::Purple};
    colorMemberDict[Preset::RandomGoldPurple] = {Preset::Gold, Preset::Purple};
    colorMemberDict[Preset::RandomPinkGold] = {Preset::Gold, Preset::Pink};
    colorMemberDict[Preset::RandomPinkPurple] = {Preset::Pink, Preset::Purple};
}

Preset ColorModel::getRandomColorFromPreset(Preset preset) {
    // Static callers may come before any palette has run awake, so the table is built on demand.
    if (colorMemberDict.empty())
        buildColorMemberDict();
    auto it = colorMemberDict.find(preset);
    // Single colours, None, Kill and Grey have no entry and come back unchanged.
    if (it == colorMemberDict.end() || it->second.empty())
        return preset;
    return Extensions::Choice(it->second);
}

Preset ColorModel::getColorCycleFromPreset(Preset preset, int num) {
    if (colorMemberDict.empty())
        buildColorMemberDict();
    auto it = colorMemberDict.find(preset);
    if (it == colorMemberDict.end() || it->second.empty())
        return preset;
    const int count = static_cast<int>(it->second.size());
    // The second modulo brings negative steps into range: for Random with num = -1, -1 % 4 is -1,
    // plus 4 is 3, which is Purple. With num = 5 the index is 1, Gold.
    return it->second[static_cast<size_t>(((num % count) + count) % count)];
}

int ColorModel::getColorMask(Preset preset) {
    const int i = static_cast<int>(preset);
    return i >= 0 && i < static_cast<int>(kMasks.size()) ? kMasks[static_cast<size_t>(i)] : 0;
}

bool ColorModel::presetContainsColor(Preset preset, Preset color) {
    const int c = getColorMask(color);
    // Every bit of color must be present, so a multi-colour argument asks for all its members.
    // RandomBluePurple (9) contains Purple, as 9 & 8 = 8, but not Pink, as 9 & 4 = 0. A color with
    // mask 0, such as None, is contained in every preset.
    return (getColorMask(preset) & c) == c;
}

bool ColorModel::isMultiColor(Preset preset) {
    const int i = static_cast<int>(preset);
    // The gap at 8 is Grey, which is a single colour.
    return i == 6 || i == 7 || (i >= 9 && i <= 14);
}

Preset ColorModel::constructPresetFromColors(const std::vector<Preset>& colors) {
    int sum = 0;
    for (Preset c : colors) {
        const int i = static_cast<int>(c);
        if (i < 1 || i > 4)
            return Preset::None;
        // OR instead of addition lets duplicates fold together: Blue, Pink, Blue gives 1 | 4 | 1 =
        // 5, RandomBluePink.
        sum |= getColorMask(c);
    }
    switch (sum) {
    case 1:
        return Preset::Blue;
    case 2:
        return Preset::Gold;
    case 3:
        return Preset::RandomBlueGold;
    case 4:
        return Preset::Pink;
    case 5:
        return Preset::RandomBluePink;
    case 6:
        return Preset::RandomPinkGold;
    case 8:
        return Preset::Purple;
    case 9:
        return Preset::RandomBluePurple;
    case 10:
        return Preset::RandomGoldPurple;
    case 12:
        return Preset::RandomPinkPurple;
    case 14:
        return Preset::Random3;
    case 15:
        return Preset::Random;
    // Reached by an empty list (0) and by the three-colour sets that include Blue (7, 11 and 13),
    // which have no preset.
    default:
        return Preset::None;
    }
}
