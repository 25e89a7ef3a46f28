// The SAX handler that reads a fixed page, or a resource dictionary part, and
// decides whether anything in it can leave a mark on paper. Each element is
// judged from its own attributes and from the elements around it; keyed
// resources are judged the same way and remembered, so that a reference to one
// counts as drawing exactly when the resource would.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "filters/blank/resource_scope.h"
#include "framework/markup_writer.h"
#include "win/filter_results.h"

namespace xps {

class CPageScanner final : public MarkupWriter {
public:
    // Page mode: reads the page named pageUri. blankTarget is set to 0 once an
    // element outside every keyed resource draws, and the handler then
    // answers kPageDrawsStop. Throws CXDException: E_POINTER without a scope,
    // dictionaries or target.
    static CPageScanner* CreateForPage(std::u16string pageUri, ResourceScopeStack* scope,
                                       DocumentDictionaryMap* dictionaries, LONG* blankTarget);
    // Dictionary mode: reads a resource dictionary part and stores its keys in
    // dictionaries under dictionaryUri when its ResourceDictionary ends.
    static CPageScanner* CreateForDictionary(std::u16string partUri, std::u16string dictionaryUri,
                                             DocumentDictionaryMap* dictionaries,
                                             LONG* blankTarget);

    HRESULT startElement(const WCHAR* pwchNamespaceUri, int cchNamespaceUri,
                         const WCHAR* pwchLocalName, int cchLocalName, const WCHAR* pwchQName,
                         int cchQName, ISAXAttributes* pAttributes) override;
    HRESULT endElement(const WCHAR* pwchNamespaceUri, int cchNamespaceUri,
                       const WCHAR* pwchLocalName, int cchLocalName, const WCHAR* pwchQName,
                       int cchQName) override;

private:
    // The elements whose names change what the scanner tracks.
    enum class ElementRole : unsigned char {
        kOther,
        kFixedPage,
        kCanvas,
        kOpacityMask,  // Canvas.OpacityMask, Path.OpacityMask, Glyphs.OpacityMask
        kGradientBrush,
        kGradientStop,
        kResourceDictionary,
    };
    static ElementRole RoleOfElement(std::u16string_view name) noexcept;


    CPageScanner(bool dictionaryMode, std::u16string partUri, std::u16string dictionaryUri,
                 ResourceScopeStack* scope, DocumentDictionaryMap* dictionaries, LONG* blankTarget);
    ~CPageScanner() override = default;

    HRESULT StartElement(std::u16string_view name, ISAXAttributes* attributes);
    // Judges the element just started from its attributes; name is valid
    // only while its start tag is handled.
    HRESULT CheckElementAttributes(std::u16string_view name, ElementRole role, ISAXAttributes* attributes,
                                   int count);
    HRESULT EndElement(std::u16string_view name);
    LONG LookupResourceKey(std::u16string_view key) const;
    void OpenSourceDictionary(std::u16string_view source);
    HRESULT StoreResourceKey();
    HRESULT CloseDictionary();

    LONG* const blankTarget_;
    const bool dictionaryMode_;
    const std::u16string partUri_;

    // Opacity: the last element whose Opacity attribute was seen, and whether
    // that attribute made it (and what lies inside it) invisible.
    std::u16string opacityElement_;
    bool opacitySeen_ = false;
    bool opacityZero_ = true;
    // Open Canvas.OpacityMask, Path.OpacityMask and Glyphs.OpacityMask elements.
    LONG opacityMaskDepth_ = 0;
    // The stops of the gradient brush being read: whether every one so far
    // is white, and whether every one is fully transparent.
    bool gradientAllWhite_ = true;
    bool gradientAllTransparent_ = true;

    // Depth of the open element (1 for the root), and of the FixedPage and
    // its canvases, which scope resource dictionaries.
    LONG elementDepth_ = 0;
    LONG canvasDepth_ = 0;
    // Element depths of the open ResourceDictionary and of the keyed resource
    // inside it; 0 when none is open.
    LONG dictionaryDepth_ = 0;
    LONG keyedDepth_ = 0;
    std::u16string resourceKey_;
    bool keyInvisible_ = true;

    // Page mode: the dictionaries in scope, and the one being read from the
    // page's own markup.
    ResourceScopeStack* const scope_;
    std::unique_ptr<DictionaryRecord> currentRecord_;

    // Dictionary mode: the part's keys as they are read.
    DocumentDictionaryMap* const documentDictionaries_;
    std::unique_ptr<KeyVisibilityMap> partKeys_;
    const std::u16string dictionaryUri_;
};

}  // namespace xps
