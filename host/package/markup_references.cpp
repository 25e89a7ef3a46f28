#include "host/package/markup_references.h"

#include <sstream>

#include "host/package/xml_scan.h"

namespace xps::host {

namespace {

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

void AddImageSource(const std::string& value, std::vector<std::string>& out) {
    std::string_view v(value);
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    if (v.empty()) return;
    if (v.front() != '{') {
        out.emplace_back(v);
        return;
    }
    // "{ColorConvertedBitmap image profile}"; other markup extensions
    // ("{StaticResource key}") name resources, not parts.
    const std::size_t close = v.find('}');
    const auto words = Words(v.substr(1, close == std::string_view::npos ? v.npos : close - 1));
    if (words.size() == 3 && words[0] == "ColorConvertedBitmap") {
        out.push_back(words[1]);
        out.push_back(words[2]);
    }
}

void AddContextColor(const std::string& value, std::vector<std::string>& out) {
    const auto words = Words(value);
    if (words.size() >= 2 && words[0] == "ContextColor") out.push_back(words[1]);
}

}  // namespace

std::vector<std::string> MarkupReferences(const Bytes& markup, const std::string& partName) {
    std::vector<std::string> out;
    ScanXml(markup, partName, [&](const XmlElement& e) {
        for (const auto& [name, value] : e.attributes) {
            if (name == "FontUri" && e.name == "Glyphs") {
                out.push_back(value);
            } else if (name == "ImageSource") {
                AddImageSource(value, out);
            } else if (name == "Source" && e.name == "ResourceDictionary") {
                out.push_back(value);
            } else if (const std::size_t at = value.find("ContextColor"); at != std::string::npos) {
                AddContextColor(value.substr(at), out);
            }
        }
    });
    return out;
}

}  // namespace xps::host
