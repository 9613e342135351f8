#pragma once
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/TempFolder.h"

namespace testsupport {

// The backend server program, started on a free loopback port with the given database (a SQLite file
// or a PostgreSQL URL). Its log goes to a file the test can read. Stopped on destruction; kill()
// ends it at once, as a crash would.
class BackendServerProcess {
public:
    // options: more command-line options, after the database and the port.
    BackendServerProcess(std::string executable, std::string database, std::filesystem::path log,
                         std::vector<std::string> options = {})
        : mExecutable(std::move(executable)), mDatabase(std::move(database)), mLog(std::move(log)),
          mOptions(std::move(options)) {
        start();
    }
    ~BackendServerProcess() { stop(SIGTERM); }
    BackendServerProcess(const BackendServerProcess&) = delete;
    BackendServerProcess& operator=(const BackendServerProcess&) = delete;

    int port() const { return mPort; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(mPort); }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", mPort);
        c.set_read_timeout(30, 0);
        return c;
    }
    void kill() { stop(SIGKILL); }
    // Ends it cleanly (the database closed) and returns its exit status.
    int terminate() { return stop(SIGTERM); }
    void restart() {
        stop(SIGTERM);
        start();
    }
    std::string log() const {
        std::ifstream in(mLog);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    void start() {
        int out[2];
        if (pipe(out) != 0)
            throw std::runtime_error("pipe failed");
        mPid = fork();
        if (mPid == 0) {
            dup2(out[1], STDOUT_FILENO);
            FILE* log = std::fopen(mLog.c_str(), "a");
            if (log)
                dup2(fileno(log), STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<const char*> argv{mExecutable.c_str(), "--database", mDatabase.c_str(), "--port", "0",
                                          "--threads",         "8"};
            for (const std::string& option : mOptions)
                argv.push_back(option.c_str());
            argv.push_back(nullptr);
            execv(argv[0], const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        close(out[1]);
        // The first line says where it listens; end of file means it failed to start.
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        const size_t colon = line.rfind(':');
        if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
            stop(SIGKILL);
            throw std::runtime_error("the server did not start: " + log());
        }
        mPort = std::stoi(line.substr(colon + 1));
    }
    int stop(int signal) {
        if (mPid <= 0)
            return 0;
        ::kill(mPid, signal);
        int status = 0;
        waitpid(mPid, &status, 0);
        mPid = -1;
        return status;
    }

    std::string mExecutable;
    std::string mDatabase;
    std::filesystem::path mLog;
    std::vector<std::string> mOptions;
    pid_t mPid = -1;
    int mPort = 0;
};

} // namespace testsupport
