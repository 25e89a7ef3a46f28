#include "filters/layout/page_copy_handlers.h"

#include "framework/return_if_failed.h"
#include "framework/sax_markup_parse.h"
#include "framework/xd_exception.h"

namespace xps {

PageCopyHandler::PageCopyHandler(IPrintWriteStream* stream, PlacementMarkupSource* composer,
                                 std::u16string sourceUri)
    : CopyHandlerBase(stream, std::move(sourceUri)), composer_(composer) {
    if (!composer_) ThrowHResult(E_POINTER);
}

HRESULT PageCopyHandler::startDocument() { return PutXmlDeclaration(); }

std::u16string PageCopyHandler::UnderPagePrefix(std::u16string text) const {
    if (pagePrefix_.empty()) return text;
    for (std::u16string_view tag : {std::u16string_view(u"<Canvas"), std::u16string_view(u"</Canvas")}) {
        for (std::size_t at = text.find(tag); at != std::u16string::npos; at = text.find(tag, at + tag.size())) {
            const std::size_t end = at + tag.size();
            if (end < text.size() && text[end] != u' ' && text[end] != u'>' && text[end] != u'/') continue;
            text.insert(at + tag.size() - 6, pagePrefix_);
            at += pagePrefix_.size();
        }
    }
    return text;
}

HRESULT PageCopyHandler::StartPage(std::u16string_view qname, ISAXAttributes* attributes) {
    const std::size_t colon = qname.find(u':');
    pagePrefix_ = colon == std::u16string_view::npos ? u"" : qname.substr(0, colon + 1);
    std::u16string width, height, rect;
    if (FAILED(composer_->FormatWidth(width))) width.clear();
    if (FAILED(composer_->FormatHeight(height))) height.clear();
    if (FAILED(composer_->FormatRect(rect))) rect.clear();

    RETURN_IF_FAILED(Put(u"<"));
    RETURN_IF_FAILED(Put(qname));
    // The size and box attributes are replaced in place; the rest, and the
    // declarations, go through as they are.
    std::vector<std::u16string> declarations;
    bool boxWritten = false;
    RETURN_IF_FAILED(ForEachAttribute(attributes, [&](std::u16string_view attribute, std::u16string_view text) {
        if (IsNamespaceDeclaration(attribute)) declarations.emplace_back(attribute);
        if (attribute == u"Width" && !width.empty()) {
            text = width;
        } else if (attribute == u"Height" && !height.empty()) {
            text = height;
        } else if (attribute == u"ContentBox" && !rect.empty()) {
            text = rect;
            boxWritten = true;
        }
        return PutAttribute(attribute, text);
    }));
    // Declarations a reader reported only as prefix mappings.
    RETURN_IF_FAILED(PutReportedDeclarations(declarations, AttributeSet::All));
    if (!boxWritten && !rect.empty()) RETURN_IF_FAILED(PutAttribute(u"ContentBox", rect));
    std::u16string canvas;
    RETURN_IF_FAILED(composer_->WritePlacedCanvas(canvas, true));
    tagOpen_ = true;  // the placement canvas's start tag stays open
    return Put(UnderPagePrefix(std::move(canvas)));
}

HRESULT PageCopyHandler::EndPage(std::u16string_view qname) {
    // The placement canvas had no children when its tag is still open.
    if (tagOpen_) RETURN_IF_FAILED(Put(u">"));
    std::u16string piece;
    RETURN_IF_FAILED(composer_->CloseCanvasMarkup(piece));
    RETURN_IF_FAILED(Put(UnderPagePrefix(std::move(piece))));
    piece.clear();
    if (SUCCEEDED(composer_->GetExtraMarkup(piece))) RETURN_IF_FAILED(Put(piece));
    RETURN_IF_FAILED(Put(u"</"));
    RETURN_IF_FAILED(Put(qname));
    return Put(u">");
}

}  // namespace xps
