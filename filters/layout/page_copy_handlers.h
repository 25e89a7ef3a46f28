// The SAX content handlers that write an input FixedPage back out, changed
// only where the imposition needs it:
// - PageCopyHandler: the whole page into a page part of another size, its
//   content wrapped in the composer's placement canvas;
// - CellCopyHandler: the page as one cell of a composed page, the FixedPage
//   turned into the placement canvas;
// - PageShellHandler: only the FixedPage element, optionally turned to an
//   orientation.
// The FixedPage is the root element in the XPS namespace (any prefix); a root
// of another name fails the parse with E_FAIL. Every attribute value written
// is escaped; part references are made absolute against the source part.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "filters/layout/placement_markup_source.h"
#include "framework/markup_writer.h"
#include "framework/return_if_failed.h"

namespace xps {

inline constexpr const WCHAR* kXpsNamespaceUri = u"http://schemas.microsoft.com/xps/2005/06";

// What the copy handlers share: the output stream, the element events (the
// root must be the XPS FixedPage; below it the content is copied element by
// element, or dropped), the open start tag, the depth and the declarations a
// reader reported only as prefix mappings. Each SAX event is one guarded
// operation; the writing below it returns results and throws only for memory.
class CopyHandlerBase : public MarkupWriter {
public:
    HRESULT startPrefixMapping(const WCHAR* pwchPrefix, int cchPrefix, const WCHAR* pwchUri,
                               int cchUri) override;
    HRESULT startElement(const WCHAR* pwchNamespaceUri, int cchNamespaceUri, const WCHAR* pwchLocalName,
                         int cchLocalName, const WCHAR* pwchQName, int cchQName,
                         ISAXAttributes* pAttributes) override;
    HRESULT endElement(const WCHAR* pwchNamespaceUri, int cchNamespaceUri, const WCHAR* pwchLocalName,
                       int cchLocalName, const WCHAR* pwchQName, int cchQName) override;

protected:
    // stream: counted. sourceUri: the part the markup is read from ("" for none:
    // references stay as written). copiesContent false drops everything below
    // the root.
    CopyHandlerBase(IPrintWriteStream* stream, std::u16string sourceUri, bool copiesContent = true);
    ~CopyHandlerBase() override;

    // The root FixedPage's start and end tags (qname: its qualified name).
    virtual HRESULT StartPage(std::u16string_view qname, ISAXAttributes* attributes) = 0;
    virtual HRESULT EndPage(std::u16string_view qname) = 0;

    // Writes text as it is; PutXmlDeclaration the part's XML declaration.
    HRESULT Put(std::u16string_view text) noexcept { return WriteText(text, stream_); }
    HRESULT PutXmlDeclaration() noexcept;
    // ` name="value"`, the value escaped.
    HRESULT PutAttribute(std::u16string_view name, std::u16string_view value) noexcept;
    enum class AttributeSet { All, PrefixedDeclarations };
    // The element's attributes (or only its "xmlns:" declarations), escaped,
    // references rebased; then the reported declarations that the attributes
    // lacked. Clears the reported ones.
    HRESULT PutAttributes(std::u16string_view element, ISAXAttributes* attributes, AttributeSet which);
    // The declarations a reader reported only as prefix mappings and that are
    // not in written; clears the reported ones.
    HRESULT PutReportedDeclarations(std::vector<std::u16string>& written, AttributeSet which);

    static bool IsXpsElement(const WCHAR* uri, int cchUri, const WCHAR* local, int cchLocal,
                             std::u16string_view name);
    // Calls visit(qualified name, value) for each attribute, the texts valid
    // during the event; no attributes: no call. The first failure ends it.
    template <class Visit>
    static HRESULT ForEachAttribute(ISAXAttributes* attributes, Visit&& visit) {
        int count = 0;
        if (attributes) RETURN_IF_FAILED(attributes->getLength(&count));
        for (int i = 0; i < count; ++i) {
            std::u16string_view name, value;
            RETURN_IF_FAILED(AttributeAt(attributes, i, name, value));
            RETURN_IF_FAILED(visit(name, value));
        }
        return S_OK;
    }

    IPrintWriteStream* stream_ = nullptr;
    bool tagOpen_ = false;  // the last start tag written still lacks its ">"
    int depth_ = 0;         // elements open around the next one

private:
    // An element below the root: "<name" and its attributes, the tag left open.
    HRESULT StartContent(const WCHAR* uri, int cchUri, const WCHAR* local, int cchLocal, const WCHAR* qname,
                         int cchQName, ISAXAttributes* attributes);
    // Its end: "/>" while its start tag is open, else "</name>".
    HRESULT EndContent(const WCHAR* uri, int cchUri, const WCHAR* local, int cchLocal, const WCHAR* qname,
                       int cchQName);
    static HRESULT AttributeAt(ISAXAttributes* attributes, int index, std::u16string_view& name,
                               std::u16string_view& value);
    // The qualified name with "FixedPage.Resources" turned into
    // "Canvas.Resources" for the page's resources (a child of the root).
    HRESULT PutCopiedName(const WCHAR* uri, int cchUri, const WCHAR* local, int cchLocal, const WCHAR* qname,
                          int cchQName);

    std::u16string sourceUri_;
    bool copiesContent_;
    std::vector<std::pair<std::u16string, std::u16string>> reportedDeclarations_;
};

class PageCopyHandler final : public CopyHandlerBase {
public:
    // No composer: E_POINTER (thrown as CXDException).
    PageCopyHandler(IPrintWriteStream* stream, PlacementMarkupSource* composer, std::u16string sourceUri);

    HRESULT startDocument() override;

private:
    HRESULT StartPage(std::u16string_view qname, ISAXAttributes* attributes) override;
    HRESULT EndPage(std::u16string_view qname) override;
    // The composer's canvas markup under the page's own prefix, so that the
    // canvas of a prefixed FixedPage is in the XPS namespace too.
    std::u16string UnderPagePrefix(std::u16string text) const;
    PlacementMarkupSource* composer_;
    std::u16string pagePrefix_;  // "p:" or empty
};

class CellCopyHandler final : public CopyHandlerBase {
public:
    // No composer: E_POINTER (thrown as CXDException).
    CellCopyHandler(IPrintWriteStream* stream, PlacementMarkupSource* composer, std::u16string sourceUri);

private:
    HRESULT StartPage(std::u16string_view qname, ISAXAttributes* attributes) override;
    HRESULT EndPage(std::u16string_view qname) override;
    PlacementMarkupSource* composer_;
};

// Orientations a shell can be turned to.
inline constexpr LONG kShellLandscape = 0;
inline constexpr LONG kShellPortrait = 1;
inline constexpr LONG kShellUnchanged = 2;

class PageShellHandler final : public CopyHandlerBase {
public:
    // applyOrientation only for an orientation of 0 or 1.
    PageShellHandler(IPrintWriteStream* stream, LONG orientation, bool applyOrientation);

    HRESULT startDocument() override;

private:
    HRESULT StartPage(std::u16string_view qname, ISAXAttributes* attributes) override;
    HRESULT EndPage(std::u16string_view qname) override;
    LONG orientation_;
    bool applyOrientation_;
};

// The text escaped for an attribute value. Out of memory throws.
std::u16string EscapedAttributeValue(std::u16string_view value);

// The size text of a FixedPage as a number: finite and greater than 0, else
// E_FAIL (so no "nan" or negative size reaches a transform).
HRESULT ParsePageLength(std::u16string_view text, double& value);

}  // namespace xps
