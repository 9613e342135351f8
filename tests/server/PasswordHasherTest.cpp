#include "server/PasswordHasher.h"
#include "server/Credentials.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// The niceness of each thread of this process, from the kernel's own record of it.
std::vector<int> threadNiceness() {
    std::vector<int> out;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        // The name in parentheses may hold spaces; the fields are counted after it.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        // Fields 3 to 19 of the record: state first, niceness last.
        for (int i = 3; i <= 19 && fields >> field; ++i)
            if (i == 19)
                out.push_back(std::stoi(field));
    }
    return out;
}

} // namespace

// Hashes made and checked on the hasher's threads are the credentials' own, and callers beyond its
// threads wait their turn rather than fail.
TEST(ServerPasswordHasher, HashesAndChecksForMoreCallersThanThreads) {
    server::credentials::initialise();
    server::PasswordHasher hasher(2);
    constexpr int kCallers = 3;
    std::vector<std::string> hashes(kCallers);
    std::vector<int> right(kCallers, -1);
    std::vector<int> wrong(kCallers, -1);
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i)
        callers.emplace_back([&, i] {
            hashes[i] = hasher.hash("password " + std::to_string(i));
            right[i] = hasher.verify(hashes[i], "password " + std::to_string(i));
            wrong[i] = hasher.verify(hashes[i], "password " + std::to_string(i + 1));
        });
    for (std::thread& t : callers)
        t.join();
    for (int i = 0; i < kCallers; ++i) {
        EXPECT_TRUE(server::credentials::verifyPassword(hashes[i], "password " + std::to_string(i))) << i;
        EXPECT_EQ(right[i], 1) << i;
        EXPECT_EQ(wrong[i], 0) << i;
    }
}

// The hashing threads run below the priority of the threads that serve saves, so that sign-ins take
// only the processor time the saves leave.
TEST(ServerPasswordHasher, ItsThreadsRunAtALowerPriority) {
    server::credentials::initialise();
    const int mine = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    const auto lowered = [&] {
        const auto all = threadNiceness();
        return std::count_if(all.begin(), all.end(), [&](int nice) { return nice > mine; });
    };
    const auto before = lowered();
    server::PasswordHasher hasher(3);
    // Each thread lowers its own priority as it starts; hashing on them all makes sure they have.
    std::vector<std::thread> callers;
    for (int i = 0; i < 3; ++i)
        callers.emplace_back([&] { hasher.hash("password"); });
    for (std::thread& t : callers)
        t.join();
    for (int i = 0; i < 500 && lowered() < before + 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(lowered(), before + 3);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), mine) << "the caller keeps its own";
}
