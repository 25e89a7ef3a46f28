// A preview record stream written value by value, as the tests expect or
// feed it. The codes are written as literals by the tests, so a wrong code on
// either side of the pipe shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace xps::previewtest {

class StreamBuilder {
public:
    StreamBuilder& Value(DWORD value) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<BYTE>(value >> (8 * i)));
        return *this;
    }
    // The byte count, then the UTF-16LE text.
    StreamBuilder& Text(std::u16string_view text) {
        Value(static_cast<DWORD>(text.size() * 2));
        for (char16_t c : text) {
            bytes_.push_back(static_cast<BYTE>(c & 0xFF));
            bytes_.push_back(static_cast<BYTE>(c >> 8));
        }
        return *this;
    }
    StreamBuilder& Block(const std::string& content) {
        Value(static_cast<DWORD>(content.size()));
        bytes_.insert(bytes_.end(), content.begin(), content.end());
        return *this;
    }
    // Compression, the stream start, one block (the part is small), the end.
    StreamBuilder& Stream(DWORD compression, const std::string& content) {
        return Value(compression).Value(0x1000000B).Block(content).Value(0x10000016);
    }
    StreamBuilder& Append(const StreamBuilder& other) {
        bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end());
        return *this;
    }
    const std::vector<BYTE>& Bytes() const { return bytes_; }

private:
    std::vector<BYTE> bytes_;
};

}  // namespace xps::previewtest
