// New parts of the layout's output: blank pages, page shells shaped like an
// input page, copies of input pages and empty page PrintTickets, each created
// through the consumer under the name the caller gives and written and closed
// here; the caller sends them. What the text buffers throw passes to the
// caller (a composer's WritePage catches it); a part's stream is closed
// either way.
#pragma once

#include <string>

#include "win/filterpipeline.h"
#include "win/msxml6.h"

namespace xps {


class PagePartBuilder {
public:
    // consumer: counted. None: CXDException(E_POINTER).
    explicit PagePartBuilder(IXpsDocumentConsumer* consumer);
    virtual ~PagePartBuilder();
    PagePartBuilder(const PagePartBuilder&) = delete;
    PagePartBuilder& operator=(const PagePartBuilder&) = delete;

    // Common checks: an empty part name: E_INVALIDARG; a missing out slot:
    // E_POINTER. The composite operations stop at their first failure; a failed
    // ticket attach still hands the new page out.

    // The FixedPage element of source only (its content dropped), turned to
    // orientation (0 landscape, 1 portrait) when applyOrientation is set. A
    // size that is not a positive finite number fails the parse with E_FAIL.
    HRESULT CreatePageShell(LONG orientation, IFixedPage* source, const WCHAR* name, IFixedPage** page,
                            bool applyOrientation);
    HRESULT CreateOrientedPageShell(LONG orientation, IFixedPage* source, const WCHAR* name, IFixedPage** page);
    HRESULT CreatePageShellAsIs(IFixedPage* source, const WCHAR* name, IFixedPage** page);
    // A new FixedPage part and its write stream, left open for the caller to
    // write the whole page into and close.
    HRESULT CreatePagePart(const WCHAR* name, IFixedPage** page, IPrintWriteStream** stream);
    // An empty FixedPage of that size. A size that is not a finite number:
    // E_INVALIDARG.
    HRESULT CreateBlankPage(double width, double height, const WCHAR* name, IFixedPage** page);
    HRESULT CreateBlankPageWithTicket(double width, double height, const WCHAR* name, IFixedPage** page,
                                      const WCHAR* ticketName);
    HRESULT CreateOrientedPageShellWithTicket(LONG orientation, IFixedPage* source, const WCHAR* name,
                                              IFixedPage** page, const WCHAR* ticketName);
    HRESULT CreatePageShellWithTicket(IFixedPage* source, const WCHAR* name, IFixedPage** page,
                                      const WCHAR* ticketName);
    HRESULT AttachPageTicket(IFixedPage* page, const WCHAR* ticketName);
    // source's bytes copied as they are, then its resources onto the copy.
    HRESULT CopyPagePart(IFixedPage* source, const WCHAR* name, IFixedPage** page);
    // An empty page PrintTicket part. No out slot: nothing is made (S_OK).
    HRESULT CreatePageTicketPart(const WCHAR* name, IPartPrintTicket** ticket);
    // CreatePageTicketPart, set as the page's PrintTicket.
    HRESULT AttachNewPageTicket(const WCHAR* ticketName, IFixedPage* page);

private:
    HRESULT NewPart(const WCHAR* name, REFIID iid, void** part, IPrintWriteStream** stream);
    IXpsDocumentConsumer* consumer_;
};

// The empty page PrintTicket: root psf:PrintTicket, version "1", the psf, xsi,
// xsd, psk, zrdm and zr declarations, no content.
std::u16string EmptyPageTicketXml();
// The same as a new DOM.
HRESULT LoadEmptyPageTicket(IXMLDOMDocument2** ticket);

// text as UTF-8 into stream; a failed allocation throws.
HRESULT WriteMarkupText(IPrintWriteStream* stream, const std::u16string& text);

// The blank FixedPage template with that size.
std::u16string BlankPageXml(double width, double height);

// Block size of CopyPagePart.
inline constexpr ULONG kPageCopyBlockSize = 65536;

}  // namespace xps
