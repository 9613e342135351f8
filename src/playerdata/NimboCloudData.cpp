/*
 * Converts a cloud save between its objects and JSON text, and moves inventories into and out of
 * that save. Save writes the parts that are set. Load reads them back through small helpers that
 * check type and size and throw Refused at the first break, which Load turns into an empty result
 * with a reason. A named member that is absent or null is passed over and keeps its default, while
 * one of the wrong type refuses the whole document. Balances and item ids are separately optional,
 * and the inventory methods handle each half by itself.
 */
#include "playerdata/NimboCloudData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"

using Json = nlohmann::ordered_json;

namespace {

// A layout break found while reading; Load turns it into a refusal.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Treats a null value like a missing key, so callers have one case to handle. The pointer leads
// into the parsed document and is valid only as long as that document lives.
const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Returns its argument, so a check can wrap the value right where it is used; the text names the
// place in the refusal. The entry count is tested before the keys are walked.
const Json& objectOf(const Json& value, const std::string& what) {
    if (!value.is_object())
        throw Refused(what + " is not an object");
    if (value.size() > NimboCloudData::kMaxEntries)
        throw Refused(what + " has too many entries");
    // The length is in bytes of UTF-8, so a key with accented letters reaches the limit with fewer
    // characters.
    for (const auto& [key, _] : value.items())
        if (key.size() > NimboCloudData::kMaxKeyBytes)
            throw Refused(what + " has a key that is too long");
    return value;
}

// The type is tested before get because the library would otherwise throw its own exception, which
// Load does not catch.
std::string textOf(const Json& value, const std::string& what) {
    if (!value.is_string())
        throw Refused(what + " is not a text");
    return value.get<std::string>();
}

// A number written with a fraction is refused even when it is whole, such as 3.0. The value is
// read in 64 bits so that 3000000000 is seen as out of range instead of being cut down to 32 bits.
int32_t intOf(const Json& value, const std::string& what) {
    if (!value.is_number_integer())
        throw Refused(what + " is not an integer");
    const int64_t v = value.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw Refused(what + " is out of range");
    return static_cast<int32_t>(v);
}

// Whole numbers are accepted as well, so 2 reads as 2.0. The range is tested as a double because
// converting a value such as 1e39 to float would be undefined.
float floatOf(const Json& value, const std::string& what) {
    if (!value.is_number())
        throw Refused(what + " is not a number");
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        throw Refused(what + " is out of range");
    return static_cast<float>(v);
}

// One bad value refuses the whole map; the key is added to the name so that the reason points at
// the entry.
std::map<std::string, int32_t> intMap(const Json& value, const std::string& what) {
    std::map<std::string, int32_t> out;
    for (const auto& [key, v] : objectOf(value, what).items())
        out[key] = intOf(v, what + "." + key);
    return out;
}

// An unset dictionary becomes {} and an empty one becomes {"dataDic":{}}; readDictionary keeps the
// two apart when reading.
template <class T> Json dictionary(const Tavora::DataDictionarySerializer<T>& d) {
    Json out = Json::object();
    if (d.dataDic) {
        Json dic = Json::object();
        for (const auto& [key, value] : *d.dataDic)
            dic[key] = value;
        out["dataDic"] = std::move(dic);
    }
    return out;
}

template <class T>
Tavora::DataDictionarySerializer<T> readDictionary(const Json& value, const std::string& what) {
    Tavora::DataDictionarySerializer<T> out;
    const Json* dic = member(objectOf(value, what), "dataDic");
    if (!dic)
        return out;
    // Created before the loop, so an empty object gives an empty map and not an unset one.
    out.dataDic.emplace();
    for (const auto& [key, v] : objectOf(*dic, what + ".dataDic").items()) {
        // Decided at compile time for each T. Flags must be JSON true or false; 0 and 1 are
        // refused, while the float side takes any number in range.
        if constexpr (std::is_same_v<T, bool>) {
            if (!v.is_boolean())
                throw Refused(what + "." + key + " is not true or false");
            (*out.dataDic)[key] = v.template get<bool>();
        } else {
            (*out.dataDic)[key] = floatOf(v, what + "." + key);
        }
    }
    return out;
}

} // namespace

// Afterwards both halves are set, even when the owned list is empty, so a later copyTo replaces
// the balances.
void InventoryNimboSaveData::copyFrom(const Inventory::CurrencyData& currency,
                                      const std::vector<std::string>& owned) {
    if (!inventoryData)
        inventoryData.emplace();
    inventoryData->stars = currency.stars;
    inventoryData->coins = currency.coins;
    inventoryData->gems = currency.gems;
    items = owned;
}

// Balances are replaced but ids are appended without comparing them with those in owned, so start
// from an empty list to get an exact copy. A half that is unset leaves its target untouched.
void InventoryNimboSaveData::copyTo(Inventory::CurrencyData& currency,
                                    std::vector<std::string>& owned) const {
    if (inventoryData) {
        currency.stars = inventoryData->stars;
        currency.coins = inventoryData->coins;
        currency.gems = inventoryData->gems;
    }
    if (items)
        owned.insert(owned.end(), items->begin(), items->end());
}

// With 40 stars held and 25 in the record, maxStarMerge keeps 40 and the other case gives 65.
// Coins and gems are added on each call, so one record should be merged only once; ids can be
// merged again without repeating.
void InventoryNimboSaveData::mergeTo(Inventory::CurrencyData& currency, std::vector<std::string>& owned,
                                     bool maxStarMerge) const {
    if (inventoryData) {
        engine::Log::info("stars: " + std::to_string(currency.stars) + " => " +
                          std::to_string(currency.stars + inventoryData->stars));
        currency.stars = maxStarMerge ? std::max(currency.stars, inventoryData->stars)
                                      : currency.stars + inventoryData->stars;
        currency.coins += inventoryData->coins;
        currency.gems += inventoryData->gems;
    }
    if (items)
        for (const std::string& id : *items)
            if (std::find(owned.begin(), owned.end(), id) == owned.end()) {
                engine::Log::info("merging item: " + id);
                owned.push_back(id);
            }
}

// The ordered JSON type keeps members in the order they are set here, and the maps are walked in
// key order, so equal data gives equal text. Optional parts that are unset are left out entirely.
std::string NimboCloudData::Save(const NimboCloudData& d) {
    Json out = Json::object();
    out["version"] = d.version;
    if (d.metaData)
        out["metaData"] = Json{{"status", static_cast<int>(d.metaData->status)},
                               {"saveId", d.metaData->saveId},
                               {"timeStamp", d.metaData->timeStamp},
                               {"progress", d.metaData->progress}};
    if (d.progressCommonData) {
        Json data = Json::object();
        for (const auto& [key, value] : d.progressCommonData->data)
            data[key] = value;
        // The library reads a braced list made up of pairs that begin with a text as an object, so
        // this yields {"data": {...}} and not an array.
        out["progressCommonData"] = Json{{"data", std::move(data)}};
    }
    // Written as an empty object each time; Load checks its form but takes nothing from it.
    out["chunks"] = Json::object();
    Json modes = Json::object();
    for (const auto& [key, record] : d.progressData) {
        Json data = Json::object();
        for (const auto& [k, v] : record.data)
            data[k] = v;
        Json markers = Json::object();
        for (const auto& [k, v] : record.markers)
            markers[k] = v;
        modes[key] = Json{{"data", std::move(data)}, {"markers", std::move(markers)}};
    }
    out["progressData"] = std::move(modes);
    if (d.achieveRaw)
        out["achieveRaw"] = dictionary(*d.achieveRaw);
    if (d.achieveBool)
        out["achieveBool"] = dictionary(*d.achieveBool);
    if (d.inventoryData) {
        Json inventory = Json::object();
        if (d.inventoryData->inventoryData) {
            const auto& c = *d.inventoryData->inventoryData;
            inventory["inventoryData"] = Json{{"stars", c.stars}, {"coins", c.coins}, {"gems", c.gems}};
        }
        // An unset list leaves the key out and an empty list writes [], a difference Load
        // preserves.
        if (d.inventoryData->items)
            inventory["items"] = *d.inventoryData->items;
        out["inventoryData"] = std::move(inventory);
    }
    out["summaryString"] = d.summaryString;
    // Texts must be valid UTF-8, since dump throws on other bytes by default.
    return out.dump();
}

std::optional<NimboCloudData> NimboCloudData::Load(const std::string& text, std::string* error) {
    // Shared exit for every refusal. The reason is written only when the caller passed a place for
    // it, and error is left unchanged on success.
    auto refuse = [error](const std::string& why) -> std::optional<NimboCloudData> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Tested before parsing, so an oversized text costs no parsing work or memory.
    if (text.size() > kMaxTextBytes)
        return refuse("the document is too large");
    // The last two arguments mean no callback and no exceptions: malformed text comes back as a
    // discarded value, tested next.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return refuse("the text is not a JSON object");
    // Reading fills a local object, so a break halfway through discards everything read so far.
    // Only Refused is caught; other exceptions, such as a failed allocation, pass through to the
    // caller.
    try {
        NimboCloudData d;
        if (const Json* v = member(root, "version"))
            d.version = intOf(*v, "version");
        if (const Json* meta = member(root, "metaData")) {
            // Called for its check alone; the members are read from the same value below.
            objectOf(*meta, "metaData");
            NimboCloudMetaData m;
            if (const Json* s = member(*meta, "status")) {
                const int status = intOf(*s, "metaData.status");
                // An unknown status is kept as a number ToString calls strange, not refused.
                m.status = static_cast<NimboCloudMetaData::Status>(status);
            }
            if (const Json* s = member(*meta, "saveId"))
                m.saveId = textOf(*s, "metaData.saveId");
            if (const Json* s = member(*meta, "timeStamp"))
                m.timeStamp = textOf(*s, "metaData.timeStamp");
            if (const Json* s = member(*meta, "progress"))
                m.progress = textOf(*s, "metaData.progress");
            d.metaData = m;
        }
        if (const Json* common = member(root, "progressCommonData")) {
            Tavora::ProgressSaveCommonData c;
            if (const Json* data = member(objectOf(*common, "progressCommonData"), "data"))
                for (const auto& [key, value] : objectOf(*data, "progressCommonData.data").items())
                    c.data[key] = textOf(value, "progressCommonData.data." + key);
            d.progressCommonData = std::move(c);
        }
        if (const Json* chunks = member(root, "chunks"))
            objectOf(*chunks, "chunks");
        if (const Json* modes = member(root, "progressData")) {
            for (const auto& [key, record] : objectOf(*modes, "progressData").items()) {
                // A null record is skipped like an absent mode, while a null inside its "data" or
                // "markers" is refused by intOf.
                if (record.is_null())
                    continue;
                Tavora::ProgressSaveData r;
                objectOf(record, key);
                if (const Json* data = member(record, "data"))
                    r.data = intMap(*data, key + ".data");
                if (const Json* markers = member(record, "markers"))
                    r.markers = intMap(*markers, key + ".markers");
                d.progressData[key] = std::move(r);
            }
        }
        if (const Json* raw = member(root, "achieveRaw"))
            d.achieveRaw = readDictionary<float>(*raw, "achieveRaw");
        if (const Json* flags = member(root, "achieveBool"))
            d.achieveBool = readDictionary<bool>(*flags, "achieveBool");
        if (const Json* inventory = member(root, "inventoryData")) {
            InventoryNimboSaveData inv;
            objectOf(*inventory, "inventoryData");
            // The outer "inventoryData" wraps both halves and the inner one holds the balances. A
            // balance missing from the inner object keeps the default of CurrencyData.
            if (const Json* c = member(*inventory, "inventoryData")) {
                objectOf(*c, "inventoryData.inventoryData");
                Inventory::CurrencyData currency;
                if (const Json* v = member(*c, "stars"))
                    currency.stars = intOf(*v, "stars");
                if (const Json* v = member(*c, "coins"))
                    currency.coins = intOf(*v, "coins");
                if (const Json* v = member(*c, "gems"))
                    currency.gems = intOf(*v, "gems");
                inv.inventoryData = currency;
            }
            if (const Json* items = member(*inventory, "items")) {
                // objectOf limits objects only, so the list needs its own entry limit here.
                if (!items->is_array() || items->size() > kMaxEntries)
                    throw Refused("inventoryData.items is not a list of ids");
                inv.items.emplace();
                for (const Json& id : *items) {
                    std::string text = textOf(id, "an item id");
                    // Ids are array values and not keys, so objectOf has not measured them; they
                    // are held to the same length as keys.
                    if (text.size() > kMaxKeyBytes)
                        throw Refused("an item id is too long");
                    inv.items->push_back(std::move(text));
                }
            }
            d.inventoryData = std::move(inv);
        }
        if (const Json* summary = member(root, "summaryString"))
            d.summaryString = textOf(*summary, "summaryString");
        return d;
    } catch (const Refused& e) {
        return refuse(e.what());
    }
}

// A record already stored under the key is replaced, not merged.
void NimboCloudData::AddProgressData(const std::string& key, const Tavora::ProgressSaveData& record) {
    progressData[key] = record;
}

// Callers must handle null, which is returned with a warning for an unknown key. The pointer leads
// into the map, so a later AddProgressData for the same key changes what it shows.
const Tavora::ProgressSaveData* NimboCloudData::GetProgressData(const std::string& key) const {
    const auto it = progressData.find(key);
    if (it == progressData.end()) {
        engine::Log::warning("Progress Data not found for key " + key);
        return nullptr;
    }
    return &it->second;
}

// The saveId counts only when the metadata is created here; existing metadata comes back with the
// id it already has. The reference is to the stored object, so changes through it end up in the
// next Save.
NimboCloudMetaData& NimboCloudData::GetMetadata(const std::string& saveId) {
    if (!metaData) {
        metaData.emplace(NimboCloudMetaData::Status::ValidData);
        metaData->saveId = saveId;
    }
    return *metaData;
}

void NimboCloudData::Dumb() const {
    engine::Log::info("csd version " + std::to_string(version));
    engine::Log::info("chunks found:");
    for (const auto& [key, record] : progressData) {
        // A prefix test, so a key such as "mode.ClassicEndless" is logged as well as
        // "mode.Classic".
        if (!key.starts_with("mode.Classic"))
            continue;
        // A fresh model for each record, so that values from one mode cannot show up in the dump
        // of the next.
        ProgressModel::ModeData mode;
        record.copyTo(mode);
        engine::Log::info(" - " + key);
        mode.dump();
    }
}
