// Names kept for a whole job, packed end to end in large blocks: a part name
// costs its bytes and no allocation of its own. Views into the arena stay
// valid for its life.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace xps::host {

class NameArena {
public:
    NameArena() = default;
    NameArena(const NameArena&) = delete;
    NameArena& operator=(const NameArena&) = delete;

    std::string_view Add(std::string_view text);

private:
    static constexpr std::size_t kBlockSize = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t left_ = 0;  // free bytes at the end of the last block
    char* next_ = nullptr;
};

}  // namespace xps::host
