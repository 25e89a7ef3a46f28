// A fresh folder for the tests of one suite, named in an environment variable
// (the pipes' runtime folder, the registry's root) and removed afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace xps::test {

class ScratchFolderEnvironment {
public:
    explicit ScratchFolderEnvironment(const char* variable) : variable_(variable) {
        char pattern[] = "/tmp/xps-scratch-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made) path_ = made;
        if (!path_.empty()) setenv(variable_, path_.c_str(), 1);
    }
    ~ScratchFolderEnvironment() {
        unsetenv(variable_);
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolderEnvironment(const ScratchFolderEnvironment&) = delete;
    ScratchFolderEnvironment& operator=(const ScratchFolderEnvironment&) = delete;

    const std::string& Path() const { return path_; }

private:
    const char* variable_;
    std::string path_;
};

}  // namespace xps::test
