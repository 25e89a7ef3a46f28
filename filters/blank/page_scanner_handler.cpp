#include "filters/blank/page_scanner_handler.h"

#include "filters/blank/markup_names.h"
#include "filters/blank/visibility_rules.h"
#include "framework/resolve_part_uri.h"
#include "framework/sax_markup_parse.h"
#include "framework/xd_exception.h"

namespace xps {
namespace {

constexpr std::u16string_view kKeyNamespace = u"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key";

// An x:Key attribute, also when the producer bound its namespace to another
// prefix. Its local name is the end of its qualified name, so only a name
// ending in "Key" is asked for its namespace.
bool IsKeyAttribute(ISAXAttributes& attributes, int index, std::u16string_view qualifiedName) {
    if (IsName(qualifiedName, u"x:Key")) return true;
    if (!qualifiedName.ends_with(u"Key")) return false;
    const WCHAR* uriText = nullptr;
    const WCHAR* localText = nullptr;
    int uriLength = 0, localLength = 0;
    return SUCCEEDED(attributes.getURI(index, &uriText, &uriLength)) &&
           SUCCEEDED(attributes.getLocalName(index, &localText, &localLength)) &&
           IsName(SaxText(localText, localLength), u"Key") && SaxText(uriText, uriLength) == kKeyNamespace;
}

// What one element's attributes say about it.
struct ElementVerdict {
    bool colourTested = false;
    bool colourInvisible = true;
    bool textTested = false;
    bool textBlank = true;
    bool referenceTested = false;
    bool referenceInvisible = true;
    bool image = false;

    // Opacity 0 (on the element or around it) and blank text draw nothing,
    // whatever paints them. Otherwise any one paint that draws is enough; text
    // with no paint judged draws (its fill is not known here).
    bool IsVisible(bool zeroOpacity) const {
        if (zeroOpacity) return false;
        if (textTested && textBlank) return false;
        if (colourTested && !colourInvisible) return true;
        if (referenceTested && !referenceInvisible) return true;
        if (image) return true;
        return textTested && !colourTested && !referenceTested;
    }
};

}  // namespace

CPageScanner* CPageScanner::CreateForPage(std::u16string pageUri, ResourceScopeStack* scope,
                                          DocumentDictionaryMap* dictionaries, LONG* blankTarget) {
    if (!scope) ThrowHResult(E_POINTER);
    return new CPageScanner(false, std::move(pageUri), {}, scope, dictionaries, blankTarget);
}

CPageScanner* CPageScanner::CreateForDictionary(std::u16string partUri, std::u16string dictionaryUri,
                                                DocumentDictionaryMap* dictionaries,
                                                LONG* blankTarget) {
    return new CPageScanner(true, std::move(partUri), std::move(dictionaryUri), nullptr,
                            dictionaries, blankTarget);
}

CPageScanner::CPageScanner(bool dictionaryMode, std::u16string partUri,
                           std::u16string dictionaryUri, ResourceScopeStack* scope,
                           DocumentDictionaryMap* dictionaries, LONG* blankTarget)
    : MarkupWriter(false),  // the scanner writes nothing: no 64 KB buffer
      blankTarget_(blankTarget),
      dictionaryMode_(dictionaryMode),
      partUri_(std::move(partUri)),
      scope_(scope),
      documentDictionaries_(dictionaries),
      dictionaryUri_(std::move(dictionaryUri)) {
    if (!dictionaries || !blankTarget) ThrowHResult(E_POINTER);
}

HRESULT CPageScanner::startElement(const WCHAR*, int, const WCHAR*, int, const WCHAR* pwchQName,
                                   int cchQName, ISAXAttributes* pAttributes) {
    return CallNoThrow([&] { return StartElement(SaxText(pwchQName, cchQName), pAttributes); });
}

HRESULT CPageScanner::endElement(const WCHAR*, int, const WCHAR*, int, const WCHAR* pwchQName,
                                 int cchQName) {
    return CallNoThrow([&] { return EndElement(SaxText(pwchQName, cchQName)); });
}

CPageScanner::ElementRole CPageScanner::RoleOfElement(std::u16string_view name) noexcept {
    // By length first: every start and end tag is classified.
    switch (name.size()) {
    case 6:
        if (IsName(name, u"Canvas")) return ElementRole::kCanvas;
        break;
    case 9:
        if (IsName(name, u"FixedPage")) return ElementRole::kFixedPage;
        break;
    case 12:
        if (IsName(name, u"GradientStop")) return ElementRole::kGradientStop;
        break;
    case 16:
        if (IsName(name, u"Path.OpacityMask")) return ElementRole::kOpacityMask;
        break;
    case 18:
        if (IsName(name, u"Canvas.OpacityMask") || IsName(name, u"Glyphs.OpacityMask"))
            return ElementRole::kOpacityMask;
        if (IsName(name, u"ResourceDictionary")) return ElementRole::kResourceDictionary;
        break;
    case 19:
        if (IsName(name, u"LinearGradientBrush") || IsName(name, u"RadialGradientBrush"))
            return ElementRole::kGradientBrush;
        break;
    default:
        break;
    }
    return ElementRole::kOther;
}

HRESULT CPageScanner::StartElement(std::u16string_view name, ISAXAttributes* attributes) {
    const ElementRole role = RoleOfElement(name);
    ++elementDepth_;
    switch (role) {
    case ElementRole::kFixedPage:
        canvasDepth_ = 1;
        break;
    case ElementRole::kCanvas:
        ++canvasDepth_;
        break;
    case ElementRole::kOpacityMask:
        ++opacityMaskDepth_;
        break;
    case ElementRole::kGradientBrush:
        gradientAllWhite_ = true;
        gradientAllTransparent_ = true;
        break;
    default:
        break;
    }

    // A page is decided by its first drawing element; a dictionary part is
    // read to its end so that every key is judged.
    if (!dictionaryMode_ && *blankTarget_ == 0) return kPageDrawsStop;

    // A dictionary inside a keyed resource belongs to that resource: its
    // content is judged as part of it.
    if (role == ElementRole::kResourceDictionary && dictionaryDepth_ == 0 && keyedDepth_ == 0)
        dictionaryDepth_ = elementDepth_;

    int count = 0;
    if (!attributes || FAILED(attributes->getLength(&count)) || count < 0) count = 0;
    return CheckElementAttributes(name, role, attributes, count);
}

HRESULT CPageScanner::CheckElementAttributes(std::u16string_view name, ElementRole role,
                                             ISAXAttributes* attributes, int count) {
    if (!attributes) return S_OK;
    ElementVerdict verdict;
    const bool inOpacityMask = opacityMaskDepth_ > 0;

    for (int i = 0; i < count; ++i) {
        const WCHAR* qnameText = nullptr;
        int qnameLength = 0;
        if (FAILED(attributes->getQName(i, &qnameText, &qnameLength))) continue;
        const std::u16string_view attribute = SaxText(qnameText, qnameLength);
        const AttributeRole attributeRole = RoleOfAttribute(attribute);

        // Any image draws, also one written as a markup extension
        // ("{ColorConvertedBitmap …}").
        if (attributeRole == AttributeRole::kImage) {
            verdict.image = true;
            continue;
        }
        // A geometry or transform says nothing about paint, whatever it names;
        // an opacity mask only takes paint away. Their values (path data, the
        // bulk of a page) are not read.
        if (attributeRole == AttributeRole::kGeometry || attributeRole == AttributeRole::kOpacityMask) continue;

        const WCHAR* valueText = nullptr;
        int valueLength = 0;
        if (FAILED(attributes->getValue(i, &valueText, &valueLength))) continue;
        const std::u16string_view value = SaxText(valueText, valueLength);

        if (!value.empty() && value.front() == u'{') {
            std::u16string_view key;
            if (ParseStaticResourceReference(value, key)) {
                verdict.referenceTested = true;
                if (LookupResourceKey(key) == kKeyVisible) verdict.referenceInvisible = false;
            } else if (IsPaintRole(attributeRole)) {
                // Paint given in a form the scanner does not read: it draws.
                verdict.referenceTested = true;
                verdict.referenceInvisible = false;
            }
            continue;
        }

        switch (attributeRole) {
        case AttributeRole::kOpacity: {
            opacityElement_.assign(name);
            opacitySeen_ = true;
            BOOL zero = FALSE;
            // An empty value is no opacity the scanner can read: it does not
            // hide the element.
            if (!value.empty() && FAILED(IsZeroOpacityElement(name, attribute, value, &zero))) zero = FALSE;
            opacityZero_ = zero != FALSE;
            break;
        }
        case AttributeRole::kColor:
            // Colours inside an opacity mask never make an element visible.
            if (inOpacityMask) break;
            if (role == ElementRole::kGradientStop && IsName(attribute, u"Color")) {
                // A stop is judged with the stops before it in its gradient.
                bool white = false;
                bool transparent = false;
                ReadGradientStopColor(value, &white, &transparent);
                gradientAllWhite_ = gradientAllWhite_ && white;
                gradientAllTransparent_ = gradientAllTransparent_ && transparent;
                verdict.colourTested = true;
                verdict.colourInvisible = gradientAllWhite_ || gradientAllTransparent_;
                break;
            }
            if (!verdict.colourTested || verdict.colourInvisible) {
                BOOL invisible = FALSE;
                IsInvisibleColorAttribute(name, attribute, value, &invisible);
                verdict.colourTested = true;
                verdict.colourInvisible = invisible != FALSE;
            }
            break;
        case AttributeRole::kUnicodeString: {
            // An empty UnicodeString leaves the glyphs to their Indices: no
            // text test.
            if (value.empty()) break;
            BOOL blank = FALSE;
            if (FAILED(IsBlankUnicodeString(name, attribute, value, &blank))) blank = FALSE;
            verdict.textTested = true;
            verdict.textBlank = blank != FALSE;
            break;
        }
        case AttributeRole::kSource:
            if (!dictionaryMode_ && role == ElementRole::kResourceDictionary && keyedDepth_ == 0)
                OpenSourceDictionary(value);
            break;
        default:
            if (IsKeyAttribute(*attributes, i, attribute) && dictionaryDepth_ > 0 && keyedDepth_ == 0) {
                keyedDepth_ = elementDepth_;
                resourceKey_.assign(value);
                keyInvisible_ = true;
            }
            break;
        }
    }

    const bool zeroOpacity = opacitySeen_ && opacityZero_;
    if (verdict.IsVisible(zeroOpacity)) {
        if (keyedDepth_ > 0) {
            keyInvisible_ = false;
        } else {
            *blankTarget_ = 0;
            if (!dictionaryMode_) return kPageDrawsStop;
        }
    }
    return S_OK;
}

void CPageScanner::OpenSourceDictionary(std::u16string_view source) {
    // The element names its dictionary by Source: it is no dictionary written
    // in the page.
    if (dictionaryDepth_ == elementDepth_) dictionaryDepth_ = 0;
    std::u16string resolved;
    const KeyVisibilityMap* keys = nullptr;
    // A Source that cannot be resolved names a dictionary of unknown content.
    if (SUCCEEDED(ResolvePartUri(partUri_, source, resolved)))
        keys = documentDictionaries_->FindDictionary(resolved);
    scope_->PushDictionary(DictionaryRecord::Shared(keys, std::move(resolved)), canvasDepth_);
}

LONG CPageScanner::LookupResourceKey(std::u16string_view key) const {
    // A resource may use the resources written before it in its own
    // dictionary.
    const KeyVisibilityMap* own = dictionaryMode_ ? partKeys_.get()
                                  : currentRecord_ ? currentRecord_->Keys()
                                                   : nullptr;
    if (own) {
        const auto found = own->find(key);
        if (found != own->end()) return found->second;
    }
    if (dictionaryMode_) return kKeyVisible;
    return scope_->LookupResourceKey(key);
}

HRESULT CPageScanner::EndElement(std::u16string_view name) {
    HRESULT hr = S_OK;
    if (opacitySeen_ && name == opacityElement_) {
        opacitySeen_ = false;
        opacityZero_ = true;
    }
    if (keyedDepth_ > 0 && keyedDepth_ == elementDepth_) hr = StoreResourceKey();
    if (SUCCEEDED(hr) && dictionaryDepth_ > 0 && dictionaryDepth_ == elementDepth_)
        hr = CloseDictionary();
    const ElementRole role = RoleOfElement(name);
    if (role == ElementRole::kCanvas || role == ElementRole::kFixedPage) {
        --canvasDepth_;
        if (scope_) scope_->PopDictionaries(canvasDepth_);
    }
    if (role == ElementRole::kOpacityMask && opacityMaskDepth_ > 0) --opacityMaskDepth_;
    if (elementDepth_ > 0) --elementDepth_;
    return hr;
}

HRESULT CPageScanner::StoreResourceKey() {
    keyedDepth_ = 0;
    const LONG value = keyInvisible_ ? kKeyInvisible : kKeyVisible;
    if (dictionaryMode_) {
        if (!partKeys_) partKeys_ = std::make_unique<KeyVisibilityMap>();
        AddResourceKey(*partKeys_, resourceKey_, value);
    } else {
        if (!currentRecord_) currentRecord_ = DictionaryRecord::Owned();
        AddResourceKey(*currentRecord_->OwnedKeys(), resourceKey_, value);
    }
    resourceKey_.clear();
    return S_OK;
}

HRESULT CPageScanner::CloseDictionary() {
    dictionaryDepth_ = 0;
    // A dictionary without keyed resources is an empty dictionary, not a
    // failure.
    if (dictionaryMode_) {
        if (!partKeys_) partKeys_ = std::make_unique<KeyVisibilityMap>();
        return documentDictionaries_->AddDictionary(dictionaryUri_, std::move(partKeys_));
    }
    if (!currentRecord_) currentRecord_ = DictionaryRecord::Owned();
    scope_->PushDictionary(std::move(currentRecord_), canvasDepth_);
    return S_OK;
}

}  // namespace xps
