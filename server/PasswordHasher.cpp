#include "server/PasswordHasher.h"

#include "server/Credentials.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>

namespace server {

namespace {

// Niceness of the hashing threads: a thread at 10 gets about a tenth of the share of one at 0 while
// both want the processor, and all it can have while the workers are idle.
constexpr int kHashingNiceness = 10;

} // namespace

PasswordHasher::PasswordHasher(int threads) {
    for (int i = 0; i < std::max(1, threads); ++i)
        mThreads.emplace_back([this] { serve(); });
}

PasswordHasher::~PasswordHasher() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mClosing = true;
    }
    mWanted.notify_all();
    for (std::thread& thread : mThreads)
        thread.join();
}

std::string PasswordHasher::hash(const std::string& password) {
    std::string out;
    run([&] { out = credentials::hashPassword(password); });
    return out;
}

bool PasswordHasher::verify(const std::string& hash, const std::string& password) {
    bool out = false;
    run([&] { out = credentials::verifyPassword(hash, password); });
    return out;
}

void PasswordHasher::run(const std::function<void()>& job) {
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    std::exception_ptr error;
    const std::function<void()> task = [&] {
        try {
            job();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(doneMutex);
        done = true;
        doneSignal.notify_one();
    };
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mJobs.push_back(&task);
    }
    mWanted.notify_one();
    std::unique_lock<std::mutex> lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
    if (error)
        std::rethrow_exception(error);
}

void PasswordHasher::serve() {
    // On Linux the niceness is the calling thread's own; the workers keep theirs.
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kHashingNiceness) != 0) {
        static std::atomic<bool> told{false};
        if (!told.exchange(true))
            std::clog << "prismhop-server: password hashing runs at the workers' priority: "
                      << std::strerror(errno) << '\n';
    }
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        mWanted.wait(lock, [this] { return mClosing || !mJobs.empty(); });
        if (mJobs.empty())
            return;
        const std::function<void()>* job = mJobs.front();
        mJobs.erase(mJobs.begin());
        lock.unlock();
        (*job)();
        lock.lock();
    }
}

} // namespace server
