// One program run as a child of the benchmark, measured: its wall time from start to end,
// its peak memory (which counts that of the benchmark at the start: keep it small) and how
// it ended.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace pt::bench {

struct ChildRun {
    double seconds;
    double peakMb;
    int status;  // the exit code, or minus the signal that ended it
};

// Runs `argv` (argv[0] a path, or a name looked up on PATH), with the environment `env`
// when given (else this process's), its standard output thrown away when asked.
inline ChildRun RunChild(const std::vector<std::string>& argv,
                         const std::vector<std::string>* env = nullptr,
                         bool discardOutput = false) {
    std::vector<char*> args, vars;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (env) {
        for (const std::string& e : *env) vars.push_back(const_cast<char*>(e.c_str()));
        vars.push_back(nullptr);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (discardOutput) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned =
        posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env ? vars.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        std::fprintf(stderr, "cannot wait for %s\n", args[0]);
        std::exit(1);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return {seconds, static_cast<double>(usage.ru_maxrss) / 1024.0, code};
}

// RunChild for a run that must succeed: any other end stops the benchmark, naming the run.
inline ChildRun RunChildOrStop(const std::vector<std::string>& argv,
                               const std::vector<std::string>* env = nullptr,
                               bool discardOutput = false) {
    const ChildRun run = RunChild(argv, env, discardOutput);
    if (run.status != 0) {
        std::string line;
        for (const std::string& a : argv) line += (line.empty() ? "" : " ") + a;
        std::fprintf(stderr, "failed (status %d): %s\n", run.status, line.c_str());
        std::exit(1);
    }
    return run;
}

}  // namespace pt::bench
