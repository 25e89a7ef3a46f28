// A program run as a child process for a whole-job benchmark, with its output
// sent to /dev/null. It is started through bench_child_peak, a small program
// of its own, so that its peak memory is its own and not the benchmark's.
#pragma once

#include <string>
#include <vector>

namespace xps::bench {

struct ChildRun {
    int exitCode = -1;  // -1 when it did not exit normally
    long peakKilobytes = 0;
    double seconds = 0;  // wall time from its start to its exit

    double PeakMegabytes() const { return static_cast<double>(peakKilobytes) / 1024.0; }
};

// argv[0] is the program's path. Throws std::runtime_error when it cannot run.
ChildRun RunChild(const std::vector<std::string>& argv);

}  // namespace xps::bench
