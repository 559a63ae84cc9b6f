#include "platform/qt/desktop/ProcessInfo.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace pt::qt {

namespace {

struct Stat {
    char state = 0;
    pid_t parent = 0;
    unsigned long long start = 0;
};

// The fields of /proc/PID/stat after the program's name, which may hold spaces and
// parentheses of its own: the last ')' ends it.
std::optional<Stat> ReadStat(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 1));
    Stat s;
    std::string skip;
    fields >> s.state >> s.parent;
    for (int field = 5; field < 22 && fields >> skip; ++field) {
    }
    if (!(fields >> s.start)) return std::nullopt;
    return s;
}

bool Running(const Stat& s) {
    return s.state != 'Z' && s.state != 'X' && s.state != 'x';
}

std::string FileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<ProcessMark> MarkOf(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    const std::optional<Stat> s = ReadStat(pid);
    if (!s || !Running(*s)) return std::nullopt;
    return ProcessMark{pid, s->start};
}

bool StillRuns(const ProcessMark& mark) {
    const std::optional<ProcessMark> now = MarkOf(mark.pid);
    return now && now->start == mark.start;
}

std::string ProgramOf(pid_t pid) {
    const std::string dir = "/proc/" + std::to_string(pid);
    char buf[4096];
    const ssize_t n = ::readlink((dir + "/exe").c_str(), buf, sizeof buf - 1);
    if (n > 0) {
        std::string exe(buf, static_cast<std::size_t>(n));
        constexpr std::string_view kDeleted = " (deleted)";
        if (exe.ends_with(kDeleted)) exe.resize(exe.size() - kDeleted.size());
        return FileName(exe);
    }
    std::ifstream in(dir + "/cmdline");
    std::string first;
    std::getline(in, first, '\0');
    return FileName(first);
}

bool HasVariable(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/environ");
    const std::string prefix = name + "=";
    for (std::string entry; std::getline(in, entry, '\0');) {
        if (entry.starts_with(prefix)) return true;
    }
    return false;
}

std::vector<ProcessMark> ProcessesRunning(const std::string& program, uid_t user) {
    std::vector<ProcessMark> found;
    DIR* proc = ::opendir("/proc");
    if (!proc) return found;
    while (const dirent* e = ::readdir(proc)) {
        char* end = nullptr;
        const long id = std::strtol(e->d_name, &end, 10);
        if (id <= 0 || *end) continue;
        const pid_t pid = static_cast<pid_t>(id);
        struct stat st {};
        if (::stat(("/proc/" + std::to_string(pid)).c_str(), &st) != 0 || st.st_uid != user) {
            continue;
        }
        const std::optional<ProcessMark> mark = MarkOf(pid);
        if (mark && ProgramOf(pid) == program) found.push_back(*mark);
    }
    ::closedir(proc);
    return found;
}

Peer PeerOf(int socketFd) {
    ucred cred{};
    socklen_t size = sizeof cred;
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return {};
    return {cred.pid, cred.uid};
}

}  // namespace pt::qt
