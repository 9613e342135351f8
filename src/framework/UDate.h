#pragma once
#include <chrono>
#include <string>

#include "engine/core/Fields.h"

// A date and time that serialises as its short date text ("MM/dd/yyyy", the same on every machine).
struct UDate {
    using DateTime = std::chrono::system_clock::time_point;

    DateTime dateTime{};
    std::string _dateTime;

    UDate() = default;
    UDate(DateTime value) : dateTime(value) {}
    operator DateTime() const { return Date(); }
    // The date part, at 0:00.
    DateTime Date() const { return std::chrono::floor<std::chrono::days>(dateTime); }

    // Stores the text form before writing, reads it back after reading; unparsable text gives the
    // earliest representable date.
    void onBeforeSerialize();
    void onAfterDeserialize();
    static DateTime earliest();
};

namespace engine {
template <> struct FieldTraits<UDate> {
    static bool read(const Json& j, UDate& v, ReadContext& ctx);
    static Json write(const UDate& v);
    static void remap(UDate&, const RemapTable&) {}
};
} // namespace engine
