#include "filters/layout/poster_composer.h"

#include <cmath>
#include <optional>

#include "filters/layout/buffered_copies.h"
#include "filters/layout/page_part_builder.h"
#include "filters/layout/resource_copier.h"
#include "framework/write_stream_closer.h"
#include "framework/return_if_failed.h"
#include "framework/unique_part_name.h"
#include "framework/xd_exception.h"

namespace xps {
namespace {

constexpr std::size_t kTilesCopiedAhead = 4;

}  // namespace

LONG PosterTilesPerSide(LONG type) {
    switch (type) {
    case kNin1TypePoster22: return 2;
    case kNin1TypePoster33: return 3;
    case kNin1TypePoster44: return 4;
    default: return 1;
    }
}

PosterComposer::PosterComposer(const PageComposer& placedPage, const Nin1Settings& nin1, ResourceCopier* copier,
                               LONG printQuality)
    : PageComposer(placedPage.GetPageSize(), placedPage.GetRect(), placedPage.GetPage()),
      copier_(copier),
      nin1_(nin1),
      printQuality_(printQuality),
      tilesPerSide_(PosterTilesPerSide(nin1.type)) {
    if (!copier_) ThrowHResult(E_POINTER);
    SetCorners(placedPage.Corners());
    AddBits(placedPage.GetBits());
    PageTicketInfo info;
    ThrowIfFailed(placedPage.GetInfo(info));
    SetInfo(info);
    AffineTransform placement;
    ThrowIfFailed(placedPage.GetTransform(&placement));
    if (placement.status != kTransformValid) ThrowHResult(E_FAIL);
    const std::size_t count = static_cast<std::size_t>(tilesPerSide_) * static_cast<std::size_t>(tilesPerSide_);
    tiles_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto tile = std::make_unique<PlacedPage>(GetPageSize(), GetRect(), GetPage());
        tile->SetCorners(Corners());
        ThrowIfFailed(tile->AppendTransform(&placement.matrix));
        tiles_.push_back(std::move(tile));
    }
}

std::u16string PosterComposer::MarginLine(const PageRect& rect, LONG printQuality) {
    const double d = DotsToPageUnits(2, printQuality);
    const double x = rect.x + d;
    const double y = rect.y + d;
    const double right = x + rect.width - 2 * d;
    const double bottom = y + rect.height - 2 * d;
    return u"<Path Stroke=\"#000000\" StrokeThickness=\"" + NumberText(0.16) + u"\" StrokeDashArray=\"" +
           NumberText(DotsToPageUnits(15, printQuality)) + u" " + NumberText(DotsToPageUnits(30, printQuality)) +
           u"\" Data=\"M " + NumberText(x) + u"," + NumberText(y) + u" L " + NumberText(right) + u"," +
           NumberText(y) + u" L " + NumberText(right) + u"," + NumberText(bottom) + u" L " + NumberText(x) + u"," +
           NumberText(bottom) + u" z\"/>";
}

HRESULT PosterComposer::WritePage(IXpsDocumentConsumer* consumer) {
    if (!consumer) return E_POINTER;
    IFixedPage* input = GetPage();
    if (!input) return E_FAIL;
    const std::size_t n = static_cast<std::size_t>(tilesPerSide_);
    // A short tile list would print part of the poster as if it were whole.
    if (tiles_.size() != n * n) return E_FAIL;
    AffineTransform shift;
    RETURN_IF_FAILED(GetTransform(&shift));
    if (shift.status != kTransformValid) return E_FAIL;
    const PageSize size = GetPageSize();
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) return E_INVALIDARG;
    const PageRect rect = GetRect();

    // The markup work catches what the text buffers throw; each tile's
    // ticket step catches on its own.
    PageTicketInfo info;
    std::u16string marginLine;
    const HRESULT prepared = CallNoThrow([&]() -> HRESULT {
        RETURN_IF_FAILED(GetInfo(info));
        if (nin1_.posterMarginLine) marginLine = MarginLine(rect, printQuality_);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                PlacedPage& tile = *tiles_[i * n + j];
                RETURN_IF_FAILED(tile.ScaleAtOrigin(static_cast<double>(n)));
                RETURN_IF_FAILED(tile.Translate(-static_cast<double>(j) * rect.width,
                                                -static_cast<double>(i) * rect.height));
                RETURN_IF_FAILED(tile.AppendTransform(&shift.matrix));
                tile.AppendMarkup(marginLine);
                tile.AddBits(GetBits());
                tile.SetInfo(info);
            }
        }
        return S_OK;
    });
    RETURN_IF_FAILED(prepared);

    // Every tile is a whole copy of the input page: with a cell pool a few are
    // copied ahead, so that no more than those are held at once.
    std::optional<BufferedCopies> copies;
    std::size_t queued = 0;
    const auto queueNext = [&] {
        if (!copies || queued == tiles_.size()) return;
        copies->Queue([tile = tiles_[queued].get(), input](IPrintWriteStream* buffer) {
            return tile->CopyInto(input, buffer);
        });
        ++queued;
    };
    RETURN_IF_FAILED(CallNoThrow([&] {
        if (!CellPool()) return S_OK;
        copies.emplace(*CellPool());
        for (std::size_t k = 0; k < kTilesCopiedAhead; ++k) queueNext();
        return S_OK;
    }));
    PagePartBuilder builder(consumer);
    for (const auto& tile : tiles_) {
        CComPtr<IFixedPage> page;
        const HRESULT written = CallNoThrow([&]() -> HRESULT {
            std::u16string name;
            RETURN_IF_FAILED(MakeLayoutPartName(kPartKindFixedPage, name));
            CComPtr<IPrintWriteStream> stream;
            RETURN_IF_FAILED(builder.CreatePagePart(name.c_str(), &page, &stream));
            {
                const WriteStreamCloser closer(stream);
                if (copies) {
                    CComPtr<MarkupBufferStream> buffer;
                    RETURN_IF_FAILED(copies->TakeNext(buffer));
                    queueNext();
                    RETURN_IF_FAILED(buffer->WriteTo(stream));
                } else {
                    RETURN_IF_FAILED(tile->CopyInto(input, stream));
                }
            }
            tile->SetPage(page);
            return copier_->CopyPageResources(input, page);
        });
        RETURN_IF_FAILED(written);
        RETURN_IF_FAILED(tile->ApplyDuplexFrontSide(input, page, consumer));
        RETURN_IF_FAILED(consumer->SendFixedPage(page));
    }
    return S_OK;
}

}  // namespace xps
