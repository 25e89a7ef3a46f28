// A scope in which LC_NUMERIC has a comma as its decimal point, for checking
// that number formatting ignores the process locale. Uses an installed German
// locale or, failing that, builds one with localedef into the build folder.
#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace xps_test {

class CommaDecimalLocale {
public:
    CommaDecimalLocale() {
        if (const char* current = std::setlocale(LC_NUMERIC, nullptr)) previous_ = current;
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "C.UTF-8"})
            if (TrySet(name)) return;
        if (BuildLocale() && TrySet(kBuiltName)) return;
        Restore();
    }
    ~CommaDecimalLocale() { Restore(); }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool Active() const { return active_; }

private:
    static constexpr const char* kBuiltName = "de_DE.UTF-8";

    bool TrySet(const char* name) {
        if (!std::setlocale(LC_NUMERIC, name)) return false;
        const std::lconv* conventions = std::localeconv();
        active_ = conventions && conventions->decimal_point &&
                  std::string(conventions->decimal_point) == ",";
        if (!active_) Restore();
        return active_;
    }

    void Restore() {
        std::setlocale(LC_NUMERIC, previous_.c_str());
        active_ = false;
    }

    // Builds de_DE.UTF-8 once per build folder; parallel test processes each
    // build into their own folder and the first rename wins.
    static bool BuildLocale() {
        namespace fs = std::filesystem;
        const char* binaryDir = std::getenv("XPS_BINARY_DIR");
#ifdef XPS_BINARY_DIR
        if (!binaryDir) binaryDir = XPS_BINARY_DIR;
#endif
        std::error_code error;
        const fs::path base = binaryDir ? fs::path(binaryDir) : fs::temp_directory_path(error);
        const fs::path root = base / "test-locales";
        const fs::path target = root / kBuiltName;
        if (!fs::exists(target / "LC_NUMERIC", error)) {
            fs::create_directories(root, error);
            const fs::path scratch = root / ("build-" + std::to_string(::getpid()));
            const std::string command = "localedef -i de_DE -f UTF-8 '" + scratch.string() +
                                        "' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0 || !fs::exists(scratch / "LC_NUMERIC", error)) {
                fs::remove_all(scratch, error);
                return false;
            }
            fs::rename(scratch, target, error);
            if (error) fs::remove_all(scratch, error);
        }
        ::setenv("LOCPATH", root.c_str(), 1);
        return fs::exists(target / "LC_NUMERIC", error);
    }

    std::string previous_ = "C";
    bool active_ = false;
};

}  // namespace xps_test
