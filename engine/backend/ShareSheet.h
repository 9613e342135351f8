#pragma once
#include <string>
#include <vector>

namespace engine::backend {

// The platform's share sheet: a file, a subject and a text handed to the apps the player picks.
class IShareSheet {
public:
    virtual ~IShareSheet() = default;
    virtual void share(const std::string& file, const std::string& subject, const std::string& text) = 0;
};

// The desktop has no share sheet: the stand-in logs and keeps what would have been shared.
class LocalShareSheet : public IShareSheet {
public:
    struct Shared {
        std::string file, subject, text;
    };
    void share(const std::string& file, const std::string& subject, const std::string& text) override;
    const std::vector<Shared>& shared() const { return mShared; }

private:
    std::vector<Shared> mShared;
};

} // namespace engine::backend
