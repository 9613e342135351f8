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
    DateTime Date() const;

    // Stores the text form before writing, reads it back after reading; text that is no date, or a date
    // outside the clock's range, gives the earliest representable date (and false).
    void onBeforeSerialize();
    bool onAfterDeserialize();
    // The first whole day the clock can hold.
    static DateTime earliest();
};

namespace engine {
template <> struct FieldTraits<UDate> {
    static bool read(const Json& j, UDate& v, ReadContext& ctx);
    static Json write(const UDate& v);
    static void remap(UDate&, const RemapTable&) {}
};
} // namespace engine
