// Whole jobs through xpspipe: N-page packages (text in a shared embedded font,
// paths, an image, a shared resource dictionary) streamed through a chain of
// two pass-through test filters, beside a plain copy of the same file as the
// floor. Each job runs as a child process, so its peak memory is its own.
//
// Counters: pages/s and MB/s of input; peak_MB is the largest resident set
// of one child.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/chain_fixtures.h"
#include "support/package_spec.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string BinFolder() {
    return fs::canonical("/proc/self/exe").parent_path().string();
}

struct Workspace {
    xps::testing::TempDir dir;
    std::string config;
    std::map<int, std::string> packages;  // pages -> path

    Workspace() {
        config = dir.File("pipeline.xml");
        xps::chaintest::WriteConfig(config, {{&xps::testfilters::kPass, "first"},
                                             {&xps::testfilters::kPass, "second"}});
    }

    const std::string& Package(int pages) {
        auto& path = packages[pages];
        if (path.empty()) {
            path = dir.File("job-" + std::to_string(pages) + ".xps");
            xps::testing::WritePackage(xps::testing::PackageSpec::WithPages(1, pages), path);
        }
        return path;
    }
};

Workspace& Shared() {
    static Workspace workspace;
    return workspace;
}

struct ChildRun {
    int exitCode = -1;
    long peakKilobytes = 0;
};

// Runs the program with its output sent to /dev/null and reports its peak
// resident set.
ChildRun RunChild(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    std::vector<std::string> copy = argv;
    for (auto& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
    ChildRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKilobytes = usage.ru_maxrss;
    return run;
}

void Report(benchmark::State& state, int pages, const std::string& input, long peakKilobytes) {
    const double bytes = static_cast<double>(fs::file_size(input));
    state.counters["pages/s"] =
        benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"] =
        benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = benchmark::Counter(static_cast<double>(peakKilobytes) / 1024.0);
    state.counters["input_MB"] = benchmark::Counter(bytes / 1e6);
}

void Pipeline(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    auto& workspace = Shared();
    std::string input;
    try {
        input = workspace.Package(pages);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const std::string output = workspace.dir.File("out.xps");
    const std::string xpspipe = BinFolder() + "/xpspipe";
    long peak = 0;
    for (auto _ : state) {
        const ChildRun run = RunChild({xpspipe, "run", "--config", workspace.config, input, output});
        if (run.exitCode != 0) {
            state.SkipWithError("xpspipe failed");
            return;
        }
        peak = std::max(peak, run.peakKilobytes);
    }
    Report(state, pages, input, peak);
}

void PlainCopy(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    auto& workspace = Shared();
    std::string input;
    try {
        input = workspace.Package(pages);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const std::string output = workspace.dir.File("copy.xps");
    long peak = 0;
    for (auto _ : state) {
        const ChildRun run = RunChild({"/bin/cp", input, output});
        if (run.exitCode != 0) {
            state.SkipWithError("cp failed");
            return;
        }
        peak = std::max(peak, run.peakKilobytes);
    }
    Report(state, pages, input, peak);
}

BENCHMARK(Pipeline)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainCopy)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
