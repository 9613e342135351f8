#include "framework/UDate.h"

#include <cstdio>
#include <nlohmann/json.hpp>

using namespace std::chrono;

UDate::DateTime UDate::earliest() {
    return sys_days{year{1} / January / 1};
}

void UDate::onBeforeSerialize() {
    const year_month_day ymd{floor<days>(dateTime)};
    char text[16];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()));
    _dateTime = text;
}

void UDate::onAfterDeserialize() {
    unsigned m = 0, d = 0;
    int y = 0;
    char tail = 0;
    if (std::sscanf(_dateTime.c_str(), "%u/%u/%d%c", &m, &d, &y, &tail) == 3) {
        const year_month_day parsed{year{y}, month{m}, day{d}};
        if (parsed.ok() && y >= 1) {
            dateTime = sys_days{parsed};
            return;
        }
    }
    dateTime = earliest();
}

namespace engine {

bool FieldTraits<UDate>::read(const Json& j, UDate& v, ReadContext& ctx) {
    if (!j.is_string()) {
        ctx.error("expects a date text");
        return false;
    }
    v._dateTime = j.get<std::string>();
    v.onAfterDeserialize();
    return true;
}

Json FieldTraits<UDate>::write(const UDate& v) {
    UDate copy = v;
    copy.onBeforeSerialize();
    return copy._dateTime;
}

} // namespace engine
