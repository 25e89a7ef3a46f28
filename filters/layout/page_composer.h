// The base of every composer of an output page: its size, printable
// rectangle, the transform from input-page to output-page coordinates, the
// clip polygon, the input page it draws, the ticket rewrite bits and the page
// ticket info, with the markup of the placement canvas and the writing of the
// output page's PrintTicket.
#pragma once

#include <string>
#include <vector>

#include "filters/layout/layout_settings.h"
#include "filters/layout/page_geometry.h"
#include "filters/layout/placement_markup_source.h"
#include "filters/layout/ticket_changes.h"
#include "win/filterpipeline.h"
#include "win/msxml6.h"

namespace xps {

class PageComposer;
class ResourceCopier;
class TaskPool;

// One item of a composed page's content: markup the composer made itself, or
// a cell (an input page copied as one Canvas, then its resources).
struct ContentItem {
    std::u16string markup;
    PageComposer* cell = nullptr;
};

inline constexpr LONG kTransformValid = 0;
inline constexpr LONG kTransformFailed = 2;

struct AffineTransform {
    Matrix matrix;
    LONG status = kTransformValid;
};

// Orientation flags of RotateForOrientation.
inline constexpr LONG kTurnQuarterClockwise = 0;       // 90 degrees
inline constexpr LONG kTurnQuarterAnticlockwise = 1;   // 270 degrees

class PageComposer : public PlacementMarkupSource {
public:
    // page: the input page (counted), or null for a page that is made later.
    PageComposer(PageSize pageSize, PageRect rect, IFixedPage* page);
    virtual ~PageComposer();
    PageComposer(const PageComposer&) = delete;
    PageComposer& operator=(const PageComposer&) = delete;

    // Transform. Every operation that makes an element of the transform
    // non-finite sets the status to failed and gives E_FAIL; later ones then
    // fail too, so no "nan" reaches the markup.
    HRESULT GetTransform(AffineTransform* out) const;
    // transform = transform followed by m. No matrix: E_FAIL.
    HRESULT AppendTransform(const Matrix* m);
    HRESULT Translate(double dx, double dy);
    HRESULT ScaleAt(double factor, PagePoint centre);
    // ScaleAt about the origin of the printable rectangle.
    HRESULT ScaleAtOrigin(double factor);
    HRESULT Rotate180();
    // Turns the page a quarter for flag 0, three quarters for flag 1, keeping
    // the content on the page; swaps the page's width and height and maps the
    // printable rectangle with the content. Other flags: E_INVALIDARG.
    virtual HRESULT RotateForOrientation(LONG flag);
    HRESULT RotateAboutCentre(double degrees);

    // Clip. inContentSpace false: the rectangle is in output-page coordinates
    // and is mapped back through the transform (E_FAIL when it has no inverse).
    HRESULT SetClip(const PageRect* rect, bool inContentSpace);
    HRESULT GetClipBounds(PageRect* out) const;
    void SetCorners(const PageRect& rect);
    const ClipCorners& Corners() const { return corners_; }
    void SetCorners(const ClipCorners& corners) { corners_ = corners; }
    HRESULT ClipToRect();
    // Narrows the clip, as seen on the output page, to rect.
    HRESULT IntersectClip(const PageRect& rect);

    void SetRect(const PageRect& rect) { rect_ = rect; }
    const PageRect& GetRect() const { return rect_; }
    const PageSize& GetPageSize() const { return pageSize_; }
    void SetPageSize(const PageSize& size) { pageSize_ = size; }

    // PlacementMarkupSource, numbers with six decimals. A number that is not
    // finite: E_INVALIDARG from the Format methods (the copy then keeps the
    // input value), thrown by WritePlacedCanvas.
    HRESULT FormatWidth(std::u16string& text) override;
    HRESULT FormatHeight(std::u16string& text) override;
    HRESULT FormatRect(std::u16string& text) override;
    HRESULT WritePlacedCanvas(std::u16string& text, bool clipToRect) override;
    HRESULT CloseCanvasMarkup(std::u16string& text) override;
    HRESULT GetExtraMarkup(std::u16string& text) override;
    void AppendMarkup(std::u16string_view markup) { extraMarkup_ += markup; }

    // Writes the output page and sends it. Any failure is returned and the page
    // is then not sent. WritePage and ApplyDuplexFrontSide catch what the
    // text buffers and ticket readers throw; the other members let it pass.
    virtual HRESULT WritePage(IXpsDocumentConsumer* consumer) = 0;
    // Whether the output page takes no more input pages: here, a page is set.
    virtual bool IsFull() const { return page_ != nullptr; }
    // This composer's content as items in page order: here the input page as
    // one cell; a composed page adds its canvas, its cells' items and its
    // borders. The geometry of every cell is settled here, so that the cells
    // can then be copied in any order, on any thread. No input page: E_FAIL.
    virtual HRESULT AppendContent(std::vector<ContentItem>& items, bool clipToRect);
    // AppendContent written into stream, each cell's resources put onto
    // outputPage after its markup, the cells copied on the cell pool.
    HRESULT WriteContent(IPrintWriteStream* stream, IFixedPage* outputPage, ResourceCopier* copier,
                         bool clipToRect);
    // The input page's markup as one cell Canvas into stream. It reads only
    // this composer and its input page, and changes neither.
    HRESULT CopyCellMarkup(IPrintWriteStream* stream);
    // The cells of the pages this composer writes (a poster's tiles) are
    // copied on pool, at once; without one, in turn on the calling thread. The
    // pool stays the caller's.
    void SetCellPool(TaskPool* pool) { cellPool_ = pool; }

    void SetPage(IFixedPage* page);
    IFixedPage* GetPage() const { return page_; }
    TicketChanges GetBits() const { return bits_; }
    void AddBits(TicketChanges bits) { bits_ |= bits; }
    void SetInfo(const PageTicketInfo& info) { info_ = info; }
    virtual HRESULT GetInfo(PageTicketInfo& info) const;

    // The output page's PrintTicket: ApplyDuplexFrontSide(page, page, consumer).
    HRESULT WriteTicketFor(IFixedPage* page, IXpsDocumentConsumer* consumer);
    // The source page's ticket (or, without one, an empty page ticket) with the
    // rewrite bits applied, as one new ticket part set on outputPage. A source
    // without a ticket and no bits: nothing is written.
    HRESULT ApplyDuplexFrontSide(IFixedPage* source, IFixedPage* outputPage, IXpsDocumentConsumer* consumer);
    // A new ticket part under name holding the DOM, set on outputPage.
    HRESULT AttachTicket(IXMLDOMDocument2* ticket, const WCHAR* name, IFixedPage* outputPage,
                         IXpsDocumentConsumer* consumer);

protected:
    // A new page of size, set as this composer's page, holding a FixedPage of
    // that size around WriteContent (clipped to the printable rectangle). Its
    // stream is closed whatever happens.
    HRESULT WriteSheetPage(IXpsDocumentConsumer* consumer, const PageSize& size, ResourceCopier* copier,
                           CComPtr<IFixedPage>& page);
    // The input page's name, for rebasing its references ("" when it has none).
    std::u16string SourceUri() const;
    TaskPool* CellPool() const { return cellPool_; }

private:
    HRESULT ApplyBits(IXMLDOMDocument2* ticket, const PageTicketInfo& info) const;
    HRESULT CheckTransform();

    AffineTransform transform_;
    PageSize pageSize_;
    PageRect rect_;
    ClipCorners corners_;
    IFixedPage* page_ = nullptr;
    std::u16string extraMarkup_;
    TicketChanges bits_ = 0;
    PageTicketInfo info_;
    TaskPool* cellPool_ = nullptr;
};

// Six digits after the decimal point, '.' under any locale. A value that is
// not finite throws CXDException(E_INVALIDARG).
std::u16string NumberText(double value);

// A unique name "ZRLayout_<kind>_…" of the framework's part names; a failed
// allocation throws.
HRESULT MakeLayoutPartName(int kind, std::u16string& name);

// The part's name; "" when it has none.
std::u16string PartUri(IPartBase* part);

// Runs the handler over the page's markup, from the start of its stream.
HRESULT ParsePageMarkup(IFixedPage* page, ISAXContentHandler* handler);

}  // namespace xps
