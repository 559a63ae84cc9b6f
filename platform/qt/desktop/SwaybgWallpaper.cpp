#include "platform/qt/desktop/SwaybgWallpaper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/qt/desktop/SwayWallpaper.h"
#include "shared/SystemNames.h"
#include "shared/TemporaryFiles.h"

namespace pt::qt {

namespace {

namespace fs = std::filesystem;

// The program's full path from PATH, or empty text.
std::string FindOnPath(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        return ::access(program.c_str(), X_OK) == 0 ? program : std::string();
    }
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + program;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

struct Started {
    pid_t pid = -1;
    std::string problem;
};

// Starts the program in a session of its own: standard descriptors on /dev/null, every
// other one closed, signals as a new program has them. A failed exec comes back through
// a pipe that the exec closes.
Started StartDetached(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return {-1, std::strerror(errno)};
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return {-1, std::strerror(error)};
    }
    if (pid == 0) {
        ::setsid();
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig : {SIGPIPE, SIGCHLD, SIGHUP, SIGINT, SIGTERM, SIGQUIT}) ::signal(sig, SIG_DFL);
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
        if (report[1] > 3) ::close_range(3, static_cast<unsigned>(report[1]) - 1, 0);
        ::close_range(static_cast<unsigned>(report[1]) + 1, ~0U, 0);
        ::execv(raw[0], raw.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t n = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int error = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    if (n > 0) {
        ::waitpid(pid, nullptr, 0);
        return {-1, std::strerror(error)};
    }
    return {pid, {}};
}

// Empty text while the child keeps running for `settle`; else how it ended.
std::string EndedWithin(pid_t pid, std::chrono::milliseconds settle) {
    const auto deadline = std::chrono::steady_clock::now() + settle;
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            if (WIFEXITED(status)) return "終了コード " + std::to_string(WEXITSTATUS(status));
            return "シグナル " + std::to_string(WTERMSIG(status));
        }
        if (std::chrono::steady_clock::now() >= deadline) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::optional<ProcessMark> ReadRecord(const fs::path& record) {
    const int fd = ::open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    char buf[128];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    if (n <= 0) return std::nullopt;
    return ParseBackgroundRecord(std::string(buf, static_cast<std::size_t>(n)));
}

// Writes the record as a new file beside it, then renames it over; empty text or why not.
std::string WriteRecord(const fs::path& record, const ProcessMark& mark) {
    const std::string text = BackgroundRecord(mark);
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const fs::path temporary = record.parent_path() / TemporaryFileName(TemporaryNumber());
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return std::strerror(errno);
        const bool written =
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        const int error = errno;
        if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), record.c_str()) != 0) {
            const std::string problem = std::strerror(written ? errno : error);
            ::unlink(temporary.c_str());
            return problem;
        }
        return {};
    }
    return std::strerror(EEXIST);
}

// Ends the process that `mark` names when it is still that process and runs `program`;
// checked through a descriptor of the process itself, so that an id taken over in the
// meantime is not signalled.
void EndIfStill(const ProcessMark& mark, const std::string& program) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, mark.pid, 0));
    if (pidfd < 0) return;
    if (StillRuns(mark) && ProgramOf(mark.pid) == program) {
        ::syscall(SYS_pidfd_send_signal, pidfd, SIGTERM, nullptr, 0);
    }
    ::close(pidfd);
}

}  // namespace

std::vector<std::string> SwaybgArguments(const std::string& file, Placement placement) {
    return {"-i", file, "-m", SwayMode(placement), "-c", "#000000"};
}

std::string BackgroundRecord(const ProcessMark& mark) {
    return std::to_string(mark.pid) + " " + std::to_string(mark.start) + "\n";
}

std::optional<ProcessMark> ParseBackgroundRecord(const std::string& text) {
    std::istringstream in(text);
    long long pid = 0;
    unsigned long long start = 0;
    std::string rest;
    if (!(in >> pid >> start) || (in >> rest) || pid <= 1 || pid > 0x7FFFFFFF) {
        return std::nullopt;
    }
    return ProcessMark{static_cast<pid_t>(pid), start};
}

SetterAnswer SwaybgWallpaper::Set(const std::string& file, Placement placement) {
    const std::string program = FindOnPath(program_);
    if (program.empty()) {
        return {false, compositor_ + " の壁紙には " + program_ +
                           " が必要です。パッケージ swaybg をインストールしてください "
                           "(sudo apt install swaybg)。"};
    }
    const fs::path record = fs::path(file).parent_path() / kBackgroundFileName;
    const std::optional<ProcessMark> earlier = ReadRecord(record);

    const Started started = StartDetached(program, SwaybgArguments(file, placement));
    if (started.pid < 0) return {false, program_ + " を起動できません (" + started.problem + ")。"};
    if (const std::string ended = EndedWithin(started.pid, settle_); !ended.empty()) {
        return {false, program_ + " がすぐに終了しました (" + ended + ")。"};
    }
    const std::optional<ProcessMark> mark = MarkOf(started.pid);
    const std::string problem =
        mark ? WriteRecord(record, *mark) : std::string(std::strerror(ESRCH));
    if (!problem.empty()) {
        // A client the next run could not find would stay for good: not this one.
        ::kill(started.pid, SIGTERM);
        ::waitpid(started.pid, nullptr, 0);
        return {false, "背景のクライアントの記録 " + record.string() + " を書けません (" + problem +
                           ")。"};
    }
    if (earlier && earlier->pid != started.pid && earlier->pid != ::getpid()) {
        EndIfStill(*earlier, fs::path(program).filename().string());
    }
    return {true, {}};
}

}  // namespace pt::qt
