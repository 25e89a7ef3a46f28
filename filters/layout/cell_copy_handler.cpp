#include "filters/layout/page_copy_handlers.h"

#include "framework/return_if_failed.h"
#include "framework/xd_exception.h"

namespace xps {

CellCopyHandler::CellCopyHandler(IPrintWriteStream* stream, PlacementMarkupSource* composer,
                                 std::u16string sourceUri)
    : CopyHandlerBase(stream, std::move(sourceUri)), composer_(composer) {
    if (!composer_) ThrowHResult(E_POINTER);
}

HRESULT CellCopyHandler::StartPage(std::u16string_view, ISAXAttributes* attributes) {
    // The page becomes the placement canvas: of its attributes only the
    // prefixed namespace declarations stay, for its children.
    std::u16string canvas;
    RETURN_IF_FAILED(composer_->WritePlacedCanvas(canvas, false));
    RETURN_IF_FAILED(Put(canvas));
    RETURN_IF_FAILED(PutAttributes(u"FixedPage", attributes, AttributeSet::PrefixedDeclarations));
    tagOpen_ = false;
    return Put(u">");
}

HRESULT CellCopyHandler::EndPage(std::u16string_view) {
    // Left open: the composer's next item begins with ">".
    return Put(u"</Canvas");
}

}  // namespace xps
