#pragma once
#include <string>

// When the account's cloud copy was saved, and what it holds.
class NimboCloudMetaData {
public:
    enum class Status { Unknown = 0, Offline = 1, Disabled = 2, NoData = 3, InvalidData = 4, ValidData = 5 };

    Status status = Status::Unknown;
    std::string saveId;
    // UTC in RFC 1123 form, "Tue, 01 Jan 2019 00:00:00 GMT".
    std::string timeStamp;
    std::string progress;

    NimboCloudMetaData() = default;
    explicit NimboCloudMetaData(Status s) : status(s) {}
};
