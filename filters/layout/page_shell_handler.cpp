#include "filters/layout/page_copy_handlers.h"

#include <charconv>
#include <cmath>
#include <string>

#include "framework/return_if_failed.h"
#include "framework/sax_markup_parse.h"
#include "framework/xd_exception.h"

namespace xps {
namespace {

bool IsXmlSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

}  // namespace

HRESULT ParsePageLength(std::u16string_view text, double& value) {
    while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
    if (text.empty() || text.size() > 64) return E_FAIL;
    std::string narrow;
    for (char16_t c : text) {
        if (c > 0x7F) return E_FAIL;
        narrow.push_back(static_cast<char>(c));
    }
    const char* first = narrow.data();
    const char* last = first + narrow.size();
    if (*first == '+') ++first;  // XML Schema doubles may carry a plus sign
    double parsed = 0;
    const auto [end, error] = std::from_chars(first, last, parsed);
    if (error != std::errc() || end != last || !std::isfinite(parsed) || parsed <= 0) return E_FAIL;
    value = parsed;
    return S_OK;
}

PageShellHandler::PageShellHandler(IPrintWriteStream* stream, LONG orientation, bool applyOrientation)
    : CopyHandlerBase(stream, std::u16string(), false),
      orientation_(orientation),
      applyOrientation_(applyOrientation && (orientation == kShellLandscape || orientation == kShellPortrait)) {}

HRESULT PageShellHandler::startDocument() { return PutXmlDeclaration(); }

HRESULT PageShellHandler::StartPage(std::u16string_view qname, ISAXAttributes* attributes) {
    RETURN_IF_FAILED(Put(u"<"));
    RETURN_IF_FAILED(Put(qname));
    std::u16string_view widthText, heightText;
    bool hasWidth = false, hasHeight = false;
    std::vector<std::u16string> declarations;
    RETURN_IF_FAILED(ForEachAttribute(attributes, [&](std::u16string_view attribute, std::u16string_view value) {
        if (IsNamespaceDeclaration(attribute)) declarations.emplace_back(attribute);
        if (attribute == u"Width") {
            widthText = value;
            hasWidth = true;
        } else if (attribute == u"Height") {
            heightText = value;
            hasHeight = true;
        } else {
            return PutAttribute(attribute, value);
        }
        return S_OK;
    }));
    RETURN_IF_FAILED(PutReportedDeclarations(declarations, AttributeSet::All));
    // A page without a usable size has no shape to copy.
    double width = 0, height = 0;
    if (!hasWidth || !hasHeight) return E_FAIL;
    RETURN_IF_FAILED(ParsePageLength(widthText, width));
    RETURN_IF_FAILED(ParsePageLength(heightText, height));
    const bool turn = applyOrientation_ && ((width < height && orientation_ == kShellLandscape) ||
                                            (width > height && orientation_ == kShellPortrait));
    RETURN_IF_FAILED(PutAttribute(u"Height", turn ? widthText : heightText));
    RETURN_IF_FAILED(PutAttribute(u"Width", turn ? heightText : widthText));
    RETURN_IF_FAILED(Put(u">"));
    return FlushBuffer();
}

HRESULT PageShellHandler::EndPage(std::u16string_view qname) {
    RETURN_IF_FAILED(Put(u"</"));
    RETURN_IF_FAILED(Put(qname));
    RETURN_IF_FAILED(Put(u">"));
    return FlushBuffer();
}

}  // namespace xps
