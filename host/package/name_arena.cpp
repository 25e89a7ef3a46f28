#include "host/package/name_arena.h"

#include <cstring>

namespace xps::host {

std::string_view NameArena::Add(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() > left_) {
        // A name longer than a block gets a block of its own; the current
        // block's free end stays in use for the names after it.
        if (text.size() > kBlockSize / 4) {
            blocks_.push_back(std::make_unique<char[]>(text.size()));
            std::memcpy(blocks_.back().get(), text.data(), text.size());
            return {blocks_.back().get(), text.size()};
        }
        blocks_.push_back(std::make_unique<char[]>(kBlockSize));
        next_ = blocks_.back().get();
        left_ = kBlockSize;
    }
    std::memcpy(next_, text.data(), text.size());
    const std::string_view stored(next_, text.size());
    next_ += text.size();
    left_ -= text.size();
    return stored;
}

}  // namespace xps::host
