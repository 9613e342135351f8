#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server {

// Password hashes (argon2id, slow on purpose: a tenth of a second of a core and 64 MB each) run on
// a few threads of their own at a lower priority than the workers, so that sign-ins take only the
// processor time that saves and the other routes leave. The caller waits for its hash.
class PasswordHasher {
public:
    // threads: at least 1.
    explicit PasswordHasher(int threads);
    ~PasswordHasher();
    PasswordHasher(const PasswordHasher&) = delete;
    PasswordHasher& operator=(const PasswordHasher&) = delete;

    int threads() const { return static_cast<int>(mThreads.size()); }
    std::string hash(const std::string& password);
    bool verify(const std::string& hash, const std::string& password);

private:
    // Runs job on one of the threads and returns once it is done.
    void run(const std::function<void()>& job);
    void serve();

    std::mutex mMutex;
    std::condition_variable mWanted;
    std::vector<const std::function<void()>*> mJobs;
    bool mClosing = false;
    std::vector<std::thread> mThreads;
};

} // namespace server
