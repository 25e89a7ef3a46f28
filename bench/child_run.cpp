#include "child_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace xps::bench {

namespace {

// The starter beside the running benchmark (child_peak.cpp).
std::string Starter() {
    return (std::filesystem::canonical("/proc/self/exe").parent_path() / "bench_child_peak").string();
}

}  // namespace

ChildRun RunChild(const std::vector<std::string>& argv) {
    std::vector<std::string> copy;
    copy.push_back(Starter());
    copy.insert(copy.end(), argv.begin(), argv.end());
    std::vector<char*> args;
    for (auto& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    int report[2];
    if (pipe(report) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) {
        close(report[0]);
        close(report[1]);
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        dup2(report[1], 1);
        close(report[0]);
        close(report[1]);
        execv(args[0], args.data());
        _exit(127);
    }
    close(report[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(report[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) throw std::runtime_error("waitpid failed");
    ChildRun run;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(text.c_str(), "%d %lf %ld", &run.exitCode, &run.seconds, &run.peakKilobytes) != 3)
        throw std::runtime_error("cannot start " + argv.at(0) + " through " + copy[0]);
    return run;
}

}  // namespace xps::bench
