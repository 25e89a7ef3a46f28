#include "printticket/schema_node_view.h"

#include <algorithm>
#include <limits>
#include <new>

#include "printticket/schema_namespaces.h"
#include "win/winbase.h"

namespace xps {

namespace {

// Compares UTF-8 with one of the schema's constants, which are ASCII.
bool SameAsciiText(std::string_view text, std::u16string_view ascii) {
    return text.size() == ascii.size() &&
           std::equal(text.begin(), text.end(), ascii.begin(),
                      [](char a, char16_t b) { return static_cast<unsigned char>(a) == b; });
}

SchemaElementKind KindOfLocalName(std::string_view localName) {
    // The seven names differ in length: one comparison at most.
    SchemaElementKind kind = SchemaElementKind::Other;
    switch (localName.size()) {
        case 5: kind = SchemaElementKind::Value; break;
        case 6: kind = SchemaElementKind::Option; break;
        case 7: kind = SchemaElementKind::Feature; break;
        case 8: kind = SchemaElementKind::Property; break;
        case 12: kind = SchemaElementKind::ParameterRef; break;
        case 13: kind = SchemaElementKind::ParameterInit; break;
        case 14: kind = SchemaElementKind::ScoredProperty; break;
        default: return kind;
    }
    return SameAsciiText(localName, SchemaElementName(kind)) ? kind : SchemaElementKind::Other;
}

bool IsFrameworkUri(std::string_view uri) {
    static const std::string frameworkUri = Utf8Of(kPrintSchemaFrameworkUri);
    return uri == frameworkUri;
}

}  // namespace

SchemaElementKind SchemaElementKindOf(dom::NodeHandle node) {
    dom::ElementNames names;
    return dom::ReadElementNames(node, names) ? KindOfLocalName(names.localName) : SchemaElementKind::Other;
}

SchemaElementKind FrameworkElementKindOf(dom::NodeHandle node, dom::ElementNames* names) {
    dom::ElementNames own;
    dom::ElementNames& read = names ? *names : own;
    if (!dom::ReadElementNames(node, read) || !IsFrameworkUri(read.namespaceUri))
        return SchemaElementKind::Other;
    return KindOfLocalName(read.localName);
}

HRESULT ReadNameAttribute(dom::NodeHandle element, std::string& scratch, std::string_view& name) {
    const HRESULT hr = dom::ReadAttributeValue(element, "name", scratch, &name);
    if (hr != S_OK) name = {};
    return FAILED(hr) ? hr : S_OK;
}

std::string Utf8Of(std::u16string_view text) {
    std::string utf8;
    if (text.empty()) return utf8;
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 3)) throw std::bad_alloc();
    const int chars = static_cast<int>(text.size());
    utf8.resize(static_cast<std::size_t>(chars) * 3);
    const int written = WideCharToMultiByte(CP_UTF8, 0, text.data(), chars, utf8.data(),
                                            static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return utf8;
}

}  // namespace xps
