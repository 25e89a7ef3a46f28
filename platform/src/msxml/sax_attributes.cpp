/*
 * Answers a handler's questions about the attributes of the current start tag, by index, by
 * namespace and local name, or by qualified name. The lookups by name first resolve an index and
 * then share the code of the indexed calls. Names are handed out as they were added, while
 * getValue converts a value on first request and keeps the result. Once the tag is sealed, the
 * length reads as zero and lookups fail.
 */
#include "sax_attributes.h"

#include "xmlchar_utf16.h"

namespace xps::msxml {
namespace {

// A literal lasts as long as the program, so the type pointer handed out never expires.
constexpr std::u16string_view kCdata = u"CDATA";

// A (pointer, length) argument as a view; null with a positive length is
// invalid.
bool ArgumentText(const WCHAR* text, int length, std::u16string_view* out) {
    // Rejecting a negative length here matters because the cast to size_t would turn it into an
    // enormous one.
    if (length < 0 || (!text && length > 0)) return false;
    *out = length ? std::u16string_view(text, static_cast<std::size_t>(length)) : std::u16string_view();
    return true;
}

HRESULT GiveType(const WCHAR** type, int* length) {
    if (!type || !length) return E_POINTER;
    *type = kCdata.data();
    *length = static_cast<int>(kCdata.size());
    return S_OK;
}

}  // namespace

int CSaxAttributes::FindByName(std::u16string_view uri, std::u16string_view localName) const {
    // After Seal the entries are still in the vector, so the flag has to be tested before they are
    // searched.
    if (sealed_) return -1;
    // The loop stops at count_, not at the vector's size, because slots beyond it still hold
    // attributes of an earlier, longer tag.
    for (std::size_t i = 0; i < count_; ++i)
        if (entries_[i].uri == uri && entries_[i].localName == localName) return static_cast<int>(i);
    return -1;
}

int CSaxAttributes::FindByQName(std::u16string_view qualifiedName) const {
    if (sealed_) return -1;
    for (std::size_t i = 0; i < count_; ++i)
        if (entries_[i].qualifiedName == qualifiedName) return static_cast<int>(i);
    return -1;
}

HRESULT CSaxAttributes::getLength(int* pnLength) {
    if (!pnLength) return E_POINTER;
    *pnLength = sealed_ ? 0 : static_cast<int>(count_);
    return S_OK;
}

HRESULT CSaxAttributes::getURI(int nIndex, const WCHAR** ppwchUri, int* pcchUri) {
    // Valid covers negative, too large and sealed alike, so the index is known to be in range
    // before the cast to an unsigned type.
    if (!Valid(nIndex)) return E_INVALIDARG;
    return Give(entries_[static_cast<std::size_t>(nIndex)].uri, ppwchUri, pcchUri);
}

HRESULT CSaxAttributes::getLocalName(int nIndex, const WCHAR** ppwchLocalName, int* pcchLocalName) {
    if (!Valid(nIndex)) return E_INVALIDARG;
    return Give(entries_[static_cast<std::size_t>(nIndex)].localName, ppwchLocalName, pcchLocalName);
}

HRESULT CSaxAttributes::getQName(int nIndex, const WCHAR** ppwchQName, int* pcchQName) {
    if (!Valid(nIndex)) return E_INVALIDARG;
    return Give(entries_[static_cast<std::size_t>(nIndex)].qualifiedName, ppwchQName, pcchQName);
}

HRESULT CSaxAttributes::getName(int nIndex, const WCHAR** ppwchUri, int* pcchUri, const WCHAR** ppwchLocalName,
                                int* pcchLocalName, const WCHAR** ppwchQName, int* pcchQName) {
    if (!Valid(nIndex)) return E_INVALIDARG;
    const Entry& entry = entries_[static_cast<std::size_t>(nIndex)];
    // The parts are given in turn and the first failure ends the call, so a null pointer for the
    // qualified name returns E_POINTER after the URI and local name have been written.
    if (HRESULT hr = Give(entry.uri, ppwchUri, pcchUri); FAILED(hr)) return hr;
    if (HRESULT hr = Give(entry.localName, ppwchLocalName, pcchLocalName); FAILED(hr)) return hr;
    return Give(entry.qualifiedName, ppwchQName, pcchQName);
}

HRESULT CSaxAttributes::getIndexFromName(const WCHAR* pwchUri, int cchUri, const WCHAR* pwchLocalName,
                                         int cchLocalName, int* pnIndex) {
    if (!pnIndex) return E_POINTER;
    *pnIndex = -1;
    std::u16string_view uri;
    std::u16string_view localName;
    if (!ArgumentText(pwchUri, cchUri, &uri) || !ArgumentText(pwchLocalName, cchLocalName, &localName))
        return E_INVALIDARG;
    *pnIndex = FindByName(uri, localName);
    // A name that is not present gives the same E_INVALIDARG as a malformed argument; the index is
    // -1 in both cases.
    return *pnIndex < 0 ? E_INVALIDARG : S_OK;
}

HRESULT CSaxAttributes::getIndexFromQName(const WCHAR* pwchQName, int cchQName, int* pnIndex) {
    if (!pnIndex) return E_POINTER;
    *pnIndex = -1;
    std::u16string_view qualifiedName;
    if (!ArgumentText(pwchQName, cchQName, &qualifiedName)) return E_INVALIDARG;
    *pnIndex = FindByQName(qualifiedName);
    return *pnIndex < 0 ? E_INVALIDARG : S_OK;
}

HRESULT CSaxAttributes::getType(int nIndex, const WCHAR** ppwchType, int* pcchType) {
    if (!Valid(nIndex)) return E_INVALIDARG;
    // The type does not depend on the entry: a valid index always reports CDATA.
    return GiveType(ppwchType, pcchType);
}

HRESULT CSaxAttributes::getTypeFromName(const WCHAR* pwchUri, int cchUri, const WCHAR* pwchLocalName,
                                        int cchLocalName, const WCHAR** ppwchType, int* pcchType) {
    int index = -1;
    // The index serves only to prove that the attribute exists, since the type is the same for all
    // of them.
    if (HRESULT hr = getIndexFromName(pwchUri, cchUri, pwchLocalName, cchLocalName, &index); FAILED(hr)) return hr;
    return GiveType(ppwchType, pcchType);
}

HRESULT CSaxAttributes::getTypeFromQName(const WCHAR* pwchQName, int cchQName, const WCHAR** ppwchType,
                                         int* pcchType) {
    int index = -1;
    if (HRESULT hr = getIndexFromQName(pwchQName, cchQName, &index); FAILED(hr)) return hr;
    return GiveType(ppwchType, pcchType);
}

HRESULT CSaxAttributes::getValue(int nIndex, const WCHAR** ppwchValue, int* pcchValue) {
    if (!Valid(nIndex)) return E_INVALIDARG;
    // Checked before the conversion, so a call with nowhere to put the result does no work.
    if (!ppwchValue || !pcchValue) return E_POINTER;
    const auto index = static_cast<std::size_t>(nIndex);
    Entry& entry = entries_[index];
    std::u16string& value = values_[index];
    if (!entry.converted) {
        // Most values are ASCII: widened in place, the rest (from the first
        // other byte on) decoded. The string keeps its room from tag to tag.
        const std::string_view utf8 = entry.value;
        // UTF-16 never needs more units than UTF-8 has bytes, so this size is enough for the
        // widening loop to write by index.
        value.resize(utf8.size());
        std::size_t ascii = 0;
        for (; ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80; ++ascii)
            value[ascii] = static_cast<char16_t>(utf8[ascii]);
        if (ascii < utf8.size()) {
            // Cuts off the unfilled tail, because AppendUtf16 adds at the end. For "café", 5 bytes
            // in UTF-8, the string is sized to 5, the loop stops at 3, and appending the last
            // letter makes 4 units.
            value.resize(ascii);
            AppendUtf16(value, utf8.substr(ascii));
        }
        // Later requests for this attribute skip the conversion and return the same pointer until
        // the slot is refilled.
        entry.converted = true;
    }
    return Give(value, ppwchValue, pcchValue);
}

HRESULT CSaxAttributes::getValueFromName(const WCHAR* pwchUri, int cchUri, const WCHAR* pwchLocalName,
                                         int cchLocalName, const WCHAR** ppwchValue, int* pcchValue) {
    int index = -1;
    if (HRESULT hr = getIndexFromName(pwchUri, cchUri, pwchLocalName, cchLocalName, &index); FAILED(hr)) return hr;
    // The index has just been found, so getValue repeats the range test but cannot fail on it.
    return getValue(index, ppwchValue, pcchValue);
}

HRESULT CSaxAttributes::getValueFromQName(const WCHAR* pwchQName, int cchQName, const WCHAR** ppwchValue,
                                          int* pcchValue) {
    int index = -1;
    if (HRESULT hr = getIndexFromQName(pwchQName, cchQName, &index); FAILED(hr)) return hr;
    return getValue(index, ppwchValue, pcchValue);
}

}  // namespace xps::msxml
