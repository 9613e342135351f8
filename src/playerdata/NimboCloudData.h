#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "playerdata/DataDictionarySerializer.h"
#include "playerdata/Inventory.h"
#include "playerdata/NimboCloudMetaData.h"
#include "playerdata/ProgressSaveData.h"

// The balances and owned items of the account's cloud copy.
class InventoryNimboSaveData {
public:
    std::optional<Inventory::CurrencyData> inventoryData;
    std::optional<std::vector<std::string>> items;

    void copyFrom(const Inventory::CurrencyData& currency, const std::vector<std::string>& owned);
    void copyTo(Inventory::CurrencyData& currency, std::vector<std::string>& owned) const;
    // Stars: the larger of the two with maxStarMerge, else their sum; coins and gems add up; a cloud
    // item this device lacks is appended.
    void mergeTo(Inventory::CurrencyData& currency, std::vector<std::string>& owned, bool maxStarMerge) const;
};

// The account cloud document: the whole local progress as one JSON text. It is read by its fixed
// layout only, with limits on size and counts, so a damaged or hostile document is refused whole
// instead of being merged in part.
class NimboCloudData {
public:
    static constexpr int CurrentVersion = 1;
    // Larger texts are refused unread; the server refuses them too.
    static constexpr std::size_t kMaxTextBytes = std::size_t{1} << 20;
    static constexpr std::size_t kMaxEntries = 20000;
    static constexpr std::size_t kMaxKeyBytes = 256;

    int version = CurrentVersion;
    std::optional<NimboCloudMetaData> metaData;
    std::optional<Tavora::ProgressSaveCommonData> progressCommonData;
    // "mode." + mode name to the mode's record.
    std::map<std::string, Tavora::ProgressSaveData> progressData;
    std::optional<Tavora::DataDictionarySerializer<float>> achieveRaw;
    std::optional<Tavora::DataDictionarySerializer<bool>> achieveBool;
    std::optional<InventoryNimboSaveData> inventoryData;
    std::string summaryString;

    // The JSON form: members in their fixed order, absent ones left out, no indentation.
    static std::string Save(const NimboCloudData& document);
    // None when the text is not a document of this layout (or breaks a limit); the reason in error.
    static std::optional<NimboCloudData> Load(const std::string& text, std::string* error = nullptr);

    // Debug dump: the version and the records of the classic modes.
    void Dumb() const;

    void AddProgressData(const std::string& key, const Tavora::ProgressSaveData& record);
    // Null, with a warning, when there is none.
    const Tavora::ProgressSaveData* GetProgressData(const std::string& key) const;
    // The metadata; made with status ValidData and the given save id when there is none.
    NimboCloudMetaData& GetMetadata(const std::string& saveId = {});
};
