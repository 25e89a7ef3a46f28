// A fresh folder for one test, removed with everything in it at the end.
#pragma once

#include <string>
#include <vector>

namespace xps::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The names in a folder (hidden ones too), sorted; "." and ".." left out.
std::vector<std::string> ListFolder(const std::string& folder);

}  // namespace xps::testing
