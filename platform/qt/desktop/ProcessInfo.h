// What /proc and the kernel tell of another process of the session: its start, its
// program, its parent, and who is at the other end of a local socket.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace pt::qt {

// A process as one run can name it to a later one: the id alone may be taken by another
// process once this one has ended, the id with the start time may not.
struct ProcessMark {
    pid_t pid = 0;
    unsigned long long start = 0;  // clock ticks after boot (/proc/PID/stat, field 22)
};

// The mark of a running process (a zombie counts as ended), or nothing.
std::optional<ProcessMark> MarkOf(pid_t pid);

// True when the process that `mark` names still runs: the same id, the same start.
bool StillRuns(const ProcessMark& mark);

// The file name of the program that the process runs: /proc/PID/exe where it can be
// read (" (deleted)" dropped), else the first word of its command line; empty when the
// process is gone.
std::string ProgramOf(pid_t pid);

// True when the process's environment has the variable (/proc/PID/environ).
bool HasVariable(pid_t pid, const std::string& name);

// The running processes of the user that run the program (ProgramOf).
std::vector<ProcessMark> ProcessesRunning(const std::string& program, uid_t user);

struct Peer {
    pid_t pid = 0;
    uid_t user = 0;
};

// The process at the other end of a connected local socket (SO_PEERCRED); pid 0 when it
// cannot be told.
Peer PeerOf(int socketFd);

}  // namespace pt::qt
