// Names of page markup compared with the names the scanner knows. The known
// name's length is fixed at compile time, so a compare is a length test and a
// few word compares; the scanner makes several for every tag and attribute.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace xps {

template <std::size_t N>
bool IsName(std::u16string_view text, const char16_t (&name)[N]) noexcept {
    return text.size() == N - 1 && std::memcmp(text.data(), name, (N - 1) * sizeof(char16_t)) == 0;
}

}  // namespace xps
