// The folders a changer run by the tests uses, in a temporary folder of the test's own.
#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace pt::test {

// Makes config/Paneltrove (its settings naming `pics` as the source folder), data, home,
// an empty pics and a private runtime folder under `root`.
inline void MakeChangerSandbox(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    for (const char* d : {"config/Paneltrove", "data", "home", "pics", "runtime"}) {
        fs::create_directories(root / d);
    }
    fs::permissions(root / "runtime", fs::perms::owner_all);
    std::ofstream(root / "config/Paneltrove/Paneltrove.ini")
        << "[FileListConf]\nSourceDir=" << (root / "pics").string() << "\n";
}

// Waits for a started process to end: its exit status, or -1 when it did not exit (a
// signal) or had not ended after `seconds` (it is then killed: a message box nobody can
// close, say), or when `pid` is 0 (it never started).
inline int WaitForExit(pid_t pid, int seconds) {
    if (pid == 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace pt::test
