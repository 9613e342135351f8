/*
 * Converts between key codes and their lower-case names in both directions. Special keys come from
 * one table that both directions search, while letters, digits and function keys are computed as
 * offsets from the first code of their run. That arithmetic needs A to Z, Alpha0 to Alpha9 and F1
 * to F12 to be consecutive in KeyCode.
 */
#include "engine/input/KeyCode.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {
struct Named {
    KeyCode key;
    const char* name;
};
// Names have to be lower case here, because the lookup lowers its input before comparing.
constexpr Named kNames[] = {
    {KeyCode::Escape, "escape"},
    {KeyCode::Return, "return"},
    {KeyCode::Space, "space"},
    {KeyCode::Backspace, "backspace"},
    {KeyCode::Tab, "tab"},
    {KeyCode::Delete, "delete"},
    {KeyCode::LeftArrow, "left"},
    {KeyCode::RightArrow, "right"},
    {KeyCode::UpArrow, "up"},
    {KeyCode::DownArrow, "down"},
    {KeyCode::Home, "home"},
    {KeyCode::End, "end"},
    {KeyCode::PageUp, "pageup"},
    {KeyCode::PageDown, "pagedown"},
    {KeyCode::LeftShift, "leftshift"},
    {KeyCode::RightShift, "rightshift"},
    {KeyCode::LeftControl, "leftcontrol"},
    {KeyCode::RightControl, "rightcontrol"},
    {KeyCode::LeftAlt, "leftalt"},
    {KeyCode::RightAlt, "rightalt"},
};
} // namespace

KeyCode keyCodeFromName(const std::string& raw) {
    std::string name = raw;
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // These aliases are only read, never written: keyCodeName answers "escape" and "return".
    if (name == "back" || name == "esc")
        return KeyCode::Escape;
    if (name == "enter")
        return KeyCode::Return;
    for (const auto& n : kNames)
        if (name == n.name)
            return n.key;
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'a'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    // "f1" to "f12"; longer digit runs would not even fit an int.
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // Needs a second character, so "f" alone has already been taken as the letter. "f12" gives F1
    // + 11, while "f0" and "f13" fail the range check and end as None.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' &&
        std::all_of(name.begin() + 1, name.end(), isDigit)) {
        int n = std::stoi(name.substr(1));
        if (n >= 1 && n <= 12)
            return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    }
    return KeyCode::None;
}

std::string keyCodeName(KeyCode key) {
    for (const auto& n : kNames)
        if (n.key == key)
            return n.name;
    int k = static_cast<int>(key);
    if (k >= static_cast<int>(KeyCode::A) && k <= static_cast<int>(KeyCode::Z))
        return std::string(1, static_cast<char>('a' + k - static_cast<int>(KeyCode::A)));
    if (k >= static_cast<int>(KeyCode::Alpha0) && k <= static_cast<int>(KeyCode::Alpha9))
        return std::string(1, static_cast<char>('0' + k - static_cast<int>(KeyCode::Alpha0)));
    if (k >= static_cast<int>(KeyCode::F1) && k <= static_cast<int>(KeyCode::F12))
        return "f" + std::to_string(k - static_cast<int>(KeyCode::F1) + 1);
    // Also the answer for codes that have no name. Reading "none" back gives KeyCode::None, as
    // nothing matches it.
    return "none";
}

} // namespace engine
