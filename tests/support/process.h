// Running the Debian tools the tests use (mutool, gs) without a shell.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace xps::testing {

// The path of an executable found on PATH.
std::optional<std::string> FindOnPath(const std::string& program);

struct ProgramRun {
    int exitCode = -1;   // -1 when it could not start or was killed
    std::string output;  // stdout and stderr together
};

// Runs argv[0] (a path) with its arguments and waits for it.
ProgramRun RunProgram(const std::vector<std::string>& argv);

}  // namespace xps::testing
