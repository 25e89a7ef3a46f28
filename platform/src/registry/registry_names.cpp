// Registry names to file names.
#include "registry_names.h"

#include <string_view>

#include "core/file_name_encoding.h"

namespace xps::registry {
namespace {

constexpr size_t kMaxNameLength = 255;
// A character may become three UTF-8 bytes and each byte "%XX"; a name whose file
// name would pass the file system's limit of 255 bytes is refused.
constexpr size_t kMaxFileNameBytes = 250;

bool Encode(std::u16string_view name, const char* prefix, std::string& out) {
    out = prefix;
    return xps::text::AppendEncodedFileName(out, name) && out.size() <= kMaxFileNameBytes;
}

bool IsAcceptableKeyName(std::u16string_view name) {
    if (name.empty() || name.size() > kMaxNameLength || name == u"." || name == u"..") return false;
    for (char16_t c : name)
        if (c < 0x20 || c == 0x7F || c == u'/') return false;
    return true;
}

}  // namespace

DWORD KeyPathEntries(const WCHAR* path, std::vector<std::string>& entries) {
    entries.clear();
    if (!path || !*path) return ERROR_SUCCESS;
    std::u16string_view text(path);
    // One backslash at the end names the same key.
    if (text.back() == u'\\') text.remove_suffix(1);
    if (text.empty()) return ERROR_INVALID_PARAMETER;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(u'\\', start);
        const std::u16string_view name =
            text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
        if (!IsAcceptableKeyName(name)) return ERROR_INVALID_PARAMETER;
        std::string entry;
        if (!Encode(name, "k_", entry)) return ERROR_INVALID_PARAMETER;
        entries.push_back(std::move(entry));
        if (end == std::u16string_view::npos) break;
        start = end + 1;
    }
    return ERROR_SUCCESS;
}

DWORD ValueFileName(const WCHAR* name, std::string& file) {
    const std::u16string_view text = name ? std::u16string_view(name) : std::u16string_view();
    if (text.size() > kMaxNameLength) return ERROR_INVALID_PARAMETER;
    return Encode(text, "v_", file) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

}  // namespace xps::registry
