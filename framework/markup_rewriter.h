// The base of the SAX handlers that write the markup they read again, element
// by element: each element reaches the subclass by its qualified name, the
// namespace declarations a reader reports only as prefix mappings wait for the
// next start tag, and an element with nothing inside closes as "/>".
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/markup_writer.h"
#include "framework/sax_markup_parse.h"

namespace xps {

class MarkupRewriter : public MarkupWriter {
public:
    // Each COM method catches what its element's work throws, once.
    HRESULT startDocument() override;
    HRESULT startPrefixMapping(const WCHAR* pwchPrefix, int cchPrefix, const WCHAR* pwchUri,
                               int cchUri) override;
    HRESULT startElement(const WCHAR* pwchNamespaceUri, int cchNamespaceUri,
                         const WCHAR* pwchLocalName, int cchLocalName, const WCHAR* pwchQName,
                         int cchQName, ISAXAttributes* pAttributes) override;
    HRESULT endElement(const WCHAR* pwchNamespaceUri, int cchNamespaceUri,
                       const WCHAR* pwchLocalName, int cchLocalName, const WCHAR* pwchQName,
                       int cchQName) override;

protected:
    using MarkupWriter::MarkupWriter;

    virtual HRESULT StartElement(std::u16string_view name, ISAXAttributes* attributes) = 0;
    virtual HRESULT EndElement(std::u16string_view name) = 0;
    // Writes markup to wherever the subclass writes.
    virtual HRESULT Write(std::u16string_view markup) = 0;

    // " name="value"" with the value escaped; a failure is thrown.
    static void AppendAttribute(std::u16string& tag, std::u16string_view name, std::u16string_view value);
    // The declarations waiting for this start tag that its attributes (listed
    // in declared) do not make, each once; then none waits.
    void AppendPendingDeclarations(std::u16string& tag, std::vector<std::u16string>& declared);
    void DropPendingDeclarations() noexcept { pendingDeclarations_.clear(); }
    bool HasPendingDeclarations() const noexcept { return !pendingDeclarations_.empty(); }
    // "/>" when name is the element whose start tag is still open, else its
    // end tag.
    HRESULT CloseElement(std::u16string_view name);

    std::u16string elementName_;
    bool startTagOpen_ = false;

private:
    std::vector<std::pair<std::u16string, std::u16string>> pendingDeclarations_;
    // The end tag being written, kept so that its storage serves every element.
    std::u16string endTag_;
};

}  // namespace xps
