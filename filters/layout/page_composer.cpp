#include "filters/layout/page_composer.h"

#include <algorithm>
#include <cmath>

#include "filters/layout/layout_ticket_writers.h"
#include "filters/layout/page_copy_handlers.h"
#include "filters/layout/page_part_builder.h"
#include "filters/layout/resource_copier.h"
#include "filters/layout/sheet_content.h"
#include "framework/markup_writer.h"
#include "framework/return_if_failed.h"
#include "framework/sax_markup_parse.h"
#include "framework/stream_writers.h"
#include "framework/unique_part_name.h"
#include "framework/write_stream_closer.h"
#include "framework/xd_exception.h"
#include "printticket/ticket_documents.h"
#include "win/bstr_holder.h"
#include "win/filter_results.h"

namespace xps {

std::u16string NumberText(double value) {
    BstrHolder text;
    *&text = FormatNumber(value);
    if (text.IsNull()) ThrowHResult(E_OUTOFMEMORY);
    return std::u16string(BstrView(text.Get()));
}

HRESULT MakeLayoutPartName(int kind, std::u16string& name) {
    BstrHolder made;
    RETURN_IF_FAILED(MakeUniquePartName(u"Layout", kind, &made));
    name.assign(BstrView(made.Get()));
    return S_OK;
}

HRESULT ParsePageMarkup(IFixedPage* page, ISAXContentHandler* handler) {
    if (!page || !handler) return E_POINTER;
    CComPtr<IPrintReadStream> stream;
    RETURN_IF_FAILED(page->GetStream(&stream));
    if (!stream) return E_FAIL;
    ULONGLONG position = 0;
    RETURN_IF_FAILED(stream->Seek(0, SEEK_SET, &position));
    return ParseStreamWithHandler(handler, stream);
}

PageComposer::PageComposer(PageSize pageSize, PageRect rect, IFixedPage* page)
    : pageSize_(pageSize), rect_(rect), corners_(CornersOf(rect)), page_(page) {
    if (page_) page_->AddRef();
}

PageComposer::~PageComposer() {
    if (page_) page_->Release();
}

void PageComposer::SetPage(IFixedPage* page) {
    if (page) page->AddRef();
    if (page_) page_->Release();
    page_ = page;
}

std::u16string PartUri(IPartBase* part) {
    if (!part) return {};
    BstrHolder uri;
    if (FAILED(part->GetUri(&uri))) return {};
    return std::u16string(BstrView(uri.Get()));
}

std::u16string PageComposer::SourceUri() const { return PartUri(page_); }

HRESULT PageComposer::CheckTransform() {
    if (!transform_.matrix.IsFinite()) transform_.status = kTransformFailed;
    return transform_.status == kTransformValid ? S_OK : E_FAIL;
}

HRESULT PageComposer::GetTransform(AffineTransform* out) const {
    if (!out) return E_POINTER;
    *out = transform_;
    return S_OK;
}

HRESULT PageComposer::AppendTransform(const Matrix* m) {
    if (!m || transform_.status != kTransformValid) return E_FAIL;
    transform_.matrix = Multiply(transform_.matrix, *m);
    return CheckTransform();
}

HRESULT PageComposer::Translate(double dx, double dy) {
    if (transform_.status != kTransformValid) return E_FAIL;
    transform_.matrix.offsetX += dx;
    transform_.matrix.offsetY += dy;
    return CheckTransform();
}

HRESULT PageComposer::ScaleAt(double factor, PagePoint centre) {
    const Matrix scaling = ScalingMatrix(factor, centre);
    return AppendTransform(&scaling);
}

HRESULT PageComposer::ScaleAtOrigin(double factor) { return ScaleAt(factor, {rect_.x, rect_.y}); }

HRESULT PageComposer::Rotate180() { return RotateAboutCentre(180); }

HRESULT PageComposer::RotateAboutCentre(double degrees) {
    const double cx = pageSize_.width / 2;
    const double cy = pageSize_.height / 2;
    const Matrix turn =
        Multiply(Multiply(TranslationMatrix(-cx, -cy), RotationMatrix(degrees)), TranslationMatrix(cx, cy));
    return AppendTransform(&turn);
}

HRESULT PageComposer::RotateForOrientation(LONG flag) {
    if (flag != kTurnQuarterClockwise && flag != kTurnQuarterAnticlockwise) return E_INVALIDARG;
    const double cx = pageSize_.width / 2;
    const double cy = pageSize_.height / 2;
    const double c = (pageSize_.width - pageSize_.height) / 2;
    const Matrix turn =
        Multiply(Multiply(Multiply(TranslationMatrix(-cx, -cy),
                                   RotationMatrix(flag == kTurnQuarterClockwise ? 90 : 270)),
                          TranslationMatrix(cx, cy)),
                 TranslationMatrix(-c, c));
    RETURN_IF_FAILED(AppendTransform(&turn));
    // The printable rectangle turns with the content: with unequal margins a
    // plain swap of x and y would put it beside the content.
    ClipCorners rectCorners = CornersOf(rect_);
    for (PagePoint& corner : rectCorners) corner = MapPoint(turn, corner);
    rect_ = BoundsOf(rectCorners);
    std::swap(pageSize_.width, pageSize_.height);
    return S_OK;
}

void PageComposer::SetCorners(const PageRect& rect) { corners_ = CornersOf(rect); }

HRESULT PageComposer::SetClip(const PageRect* rect, bool inContentSpace) {
    if (!rect) return E_FAIL;
    ClipCorners corners = CornersOf(*rect);
    if (!inContentSpace) {
        Matrix inverse;
        if (transform_.status != kTransformValid || !Invert(transform_.matrix, inverse)) return E_FAIL;
        for (PagePoint& corner : corners) corner = MapPoint(inverse, corner);
    }
    corners_ = corners;
    return S_OK;
}

HRESULT PageComposer::GetClipBounds(PageRect* out) const {
    if (!out) return E_POINTER;
    *out = BoundsOf(corners_);
    return S_OK;
}

HRESULT PageComposer::ClipToRect() { return IntersectClip(rect_); }

HRESULT PageComposer::IntersectClip(const PageRect& rect) {
    Matrix inverse;
    if (transform_.status != kTransformValid || !Invert(transform_.matrix, inverse)) return E_FAIL;
    ClipCorners mapped = corners_;
    for (PagePoint& corner : mapped) corner = MapPoint(transform_.matrix, corner);
    const PageRect bounds = BoundsOf(mapped);
    const double left = std::max(bounds.x, rect.x);
    const double top = std::max(bounds.y, rect.y);
    const double right = std::min(bounds.x + bounds.width, rect.x + rect.width);
    const double bottom = std::min(bounds.y + bounds.height, rect.y + rect.height);
    ClipCorners result = CornersOf({left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)});
    for (PagePoint& corner : result) corner = MapPoint(inverse, corner);
    corners_ = result;
    return S_OK;
}

// The page copy keeps the input value of a number that has no text, so a
// number that is not finite is refused here, by the result.
HRESULT PageComposer::FormatWidth(std::u16string& text) {
    if (!std::isfinite(pageSize_.width)) return E_INVALIDARG;
    text = NumberText(pageSize_.width);
    return S_OK;
}

HRESULT PageComposer::FormatHeight(std::u16string& text) {
    if (!std::isfinite(pageSize_.height)) return E_INVALIDARG;
    text = NumberText(pageSize_.height);
    return S_OK;
}

HRESULT PageComposer::FormatRect(std::u16string& text) {
    for (double value : {rect_.x, rect_.y, rect_.width, rect_.height})
        if (!std::isfinite(value)) return E_INVALIDARG;
    text = NumberText(rect_.x) + u"," + NumberText(rect_.y) + u"," + NumberText(rect_.width) + u"," +
           NumberText(rect_.height);
    return S_OK;
}

HRESULT PageComposer::WritePlacedCanvas(std::u16string& text, bool clipToRect) {
    if (transform_.status != kTransformValid) return E_FAIL;
    if (clipToRect) RETURN_IF_FAILED(ClipToRect());
    const Matrix& m = transform_.matrix;
    std::u16string canvas = u"><Canvas";
    if (!m.IsIdentity()) {
        canvas += u" RenderTransform=\"" + NumberText(m.m11) + u"," + NumberText(m.m12) + u"," +
                  NumberText(m.m21) + u"," + NumberText(m.m22) + u"," + NumberText(m.offsetX) + u"," +
                  NumberText(m.offsetY) + u"\"";
    }
    canvas += u" Clip=\"M ";
    for (std::size_t i = 0; i < corners_.size(); ++i) {
        if (i > 0) canvas += u" L ";
        canvas += NumberText(corners_[i].x) + u"," + NumberText(corners_[i].y);
    }
    canvas += u" z\"";
    text = std::move(canvas);
    return S_OK;
}

HRESULT PageComposer::CloseCanvasMarkup(std::u16string& text) {
    text = u"</Canvas>\n";
    return S_OK;
}

HRESULT PageComposer::GetExtraMarkup(std::u16string& text) {
    text = extraMarkup_;
    return S_OK;
}

HRESULT PageComposer::GetInfo(PageTicketInfo& info) const {
    info = info_;
    return S_OK;
}

HRESULT PageComposer::AppendContent(std::vector<ContentItem>& items, bool) {
    if (!page_) return E_FAIL;
    items.push_back({{}, this});
    return S_OK;
}

HRESULT PageComposer::CopyCellMarkup(IPrintWriteStream* stream) {
    if (!stream) return E_POINTER;
    if (!page_) return E_FAIL;
    CComPtr<ISAXContentHandler> handler;
    handler.Attach(new CellCopyHandler(stream, this, SourceUri()));
    return ParsePageMarkup(page_, handler);
}

HRESULT PageComposer::WriteContent(IPrintWriteStream* stream, IFixedPage* outputPage, ResourceCopier* copier,
                                   bool clipToRect) {
    if (!stream || !outputPage || !copier) return E_POINTER;
    std::vector<ContentItem> items;
    RETURN_IF_FAILED(AppendContent(items, clipToRect));
    return WriteContentItems(items, stream, outputPage, copier, cellPool_);
}

HRESULT PageComposer::WriteSheetPage(IXpsDocumentConsumer* consumer, const PageSize& size, ResourceCopier* copier,
                                     CComPtr<IFixedPage>& page) {
    // A size without text fails here, before the part is made.
    const std::u16string start = u"<?xml version=\"1.0\" encoding=\"utf-8\"?><FixedPage Width=\"" +
                                 NumberText(size.width) + u"\" Height=\"" + NumberText(size.height) +
                                 u"\" xmlns=\"http://schemas.microsoft.com/xps/2005/06\" xml:lang=\"und\"";
    std::u16string name;
    RETURN_IF_FAILED(MakeLayoutPartName(kPartKindFixedPage, name));
    PagePartBuilder builder(consumer);
    CComPtr<IPrintWriteStream> stream;
    RETURN_IF_FAILED(builder.CreatePagePart(name.c_str(), &page, &stream));
    const WriteStreamCloser closer(stream);
    SetPage(page);
    RETURN_IF_FAILED(WriteMarkupText(stream, start));
    RETURN_IF_FAILED(WriteContent(stream, page, copier, true));
    return WriteMarkupText(stream, u"></FixedPage>");
}

HRESULT PageComposer::WriteTicketFor(IFixedPage* page, IXpsDocumentConsumer* consumer) {
    return ApplyDuplexFrontSide(page, page, consumer);
}

HRESULT PageComposer::ApplyDuplexFrontSide(IFixedPage* source, IFixedPage* outputPage,
                                           IXpsDocumentConsumer* consumer) {
    if (!source || !outputPage || !consumer) return E_POINTER;
    // Every composer's WritePage calls this after its markup: what the ticket
    // reader and builder throw ends here.
    return CallNoThrow([&]() -> HRESULT {
        CComPtr<IPartPrintTicket> sourceTicket;
        const HRESULT found = source->GetPrintTicket(&sourceTicket);
        if (FAILED(found) && found != kNotFound) return found;
        if (found == kNotFound) sourceTicket = nullptr;
        if (!sourceTicket && bits_ == 0) return S_OK;

        BstrHolder name;
        RETURN_IF_FAILED(MakeUniquePartNameWithExtension(u"Layout", kPartKindPrintTicket, u"xml", &name));
        CComPtr<IXMLDOMDocument2> ticket;
        if (sourceTicket) {
            RETURN_IF_FAILED(LoadTicketPartDocument(sourceTicket, &ticket));
        } else {
            // The empty page ticket is built in memory: the one part written
            // below is the page's only ticket part under that name.
            RETURN_IF_FAILED(LoadEmptyPageTicket(&ticket));
        }
        PageTicketInfo info;
        RETURN_IF_FAILED(GetInfo(info));
        RETURN_IF_FAILED(ApplyBits(ticket, info));
        return AttachTicket(ticket, name.Get(), outputPage, consumer);
    });
}

HRESULT PageComposer::ApplyBits(IXMLDOMDocument2* ticket, const PageTicketInfo& info) const {
    PrintTicketReader reader(ticket);
    TicketNodeBuilder builder(reader);
    if (bits_ & kChangeOrientation) {
        RETURN_IF_FAILED(WritePageOrientation(builder, info.portrait));
        RETURN_IF_FAILED(WritePaperOrientation(builder, info.portrait));
    }
    if (bits_ & kChangeMediaSize) RETURN_IF_FAILED(WritePageMediaSize(builder, info.mediaSize));
    if (bits_ & kChangeMediaType) RETURN_IF_FAILED(WriteMediaType(builder, info.mediaType));
    if (bits_ & kChangeInputBin) RETURN_IF_FAILED(WriteInputBin(builder, info.inputTray));
    if (bits_ & kChangeOutputBin) RETURN_IF_FAILED(WriteOutputBin(builder, info.outputTray));
    if (bits_ & kChangeInsertedBlank) RETURN_IF_FAILED(WriteInsertPageType(builder, kInsertBlankPage));
    if (bits_ & kChangeOutputPaperSize) RETURN_IF_FAILED(WriteOutputPaperSize(builder, &info.outputPaper));
    if (bits_ & kChangeOneSided) {
        RETURN_IF_FAILED(WritePageDuplex(builder, 0));
        RETURN_IF_FAILED(WriteDuplexType(builder, kDuplexSimplex));
    }
    if (bits_ & kChangeDropDuplex) {
        RETURN_IF_FAILED(builder.RemoveFeaturesOfKind(kKeywordsNamespaceKind, u"PageDuplex"));
        RETURN_IF_FAILED(builder.RemoveFeaturesOfKind(kVelmoraNamespaceKind, u"PageDuplex"));
        RETURN_IF_FAILED(builder.RemoveFeaturesOfKind(kDevmodeNamespaceKind, u"PageZRdmDuplexType"));
    }
    return S_OK;
}

HRESULT PageComposer::AttachTicket(IXMLDOMDocument2* ticket, const WCHAR* name, IFixedPage* outputPage,
                                   IXpsDocumentConsumer* consumer) {
    if (!ticket || !outputPage || !consumer) return E_POINTER;
    if (!name || !*name) return E_INVALIDARG;
    CComPtr<IPartPrintTicket> part;
    CComPtr<IPrintWriteStream> stream;
    RETURN_IF_FAILED(consumer->GetNewEmptyPart(name, IID_IPartPrintTicket, reinterpret_cast<void**>(&part),
                                               &stream));
    if (!part || !stream) return E_FAIL;
    const HRESULT written = WriteTicketXml(ticket, stream);
    stream->Close();
    RETURN_IF_FAILED(written);
    return outputPage->SetPrintTicket(part);
}

}  // namespace xps
