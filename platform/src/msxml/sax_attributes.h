// ISAXAttributes for one start tag. The reader refills one object for every
// start tag. Names come converted (the reader converts each name once per
// parse); a value is converted to UTF-16 only when a handler asks for it, so
// it can be asked for only while the start tag is being handled. Strings
// handed out stay valid until the next start tag.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "com_support.h"
#include "win/msxml6.h"

namespace xps::msxml {

class CSaxAttributes final : public ComObject<ISAXAttributes> {
public:
    CSaxAttributes() = default;

    void Clear() {
        count_ = 0;
        sealed_ = false;
    }
    // One attribute: its names (which must stay valid until the next Clear)
    // and its UTF-8 value (which must stay valid until Seal).
    void Add(std::u16string_view uri, std::u16string_view localName, std::u16string_view qualifiedName,
             std::string_view value) {
        // Slots are kept from tag to tag and filled in place. Both vectors
        // grow before any value of the tag is converted, so converting one
        // never moves another.
        if (count_ == entries_.size()) {
            entries_.emplace_back();
            values_.emplace_back();
        }
        Entry& entry = entries_[count_++];
        entry.uri = uri;
        entry.localName = localName;
        entry.qualifiedName = qualifiedName;
        entry.value = value;
        entry.converted = false;
    }
    // The start tag has been handled: its values can no longer be read.
    void Seal() { sealed_ = true; }

    HRESULT getLength(int* pnLength) override;
    HRESULT getURI(int nIndex, const WCHAR** ppwchUri, int* pcchUri) override;
    HRESULT getLocalName(int nIndex, const WCHAR** ppwchLocalName, int* pcchLocalName) override;
    HRESULT getQName(int nIndex, const WCHAR** ppwchQName, int* pcchQName) override;
    HRESULT getName(int nIndex, const WCHAR** ppwchUri, int* pcchUri, const WCHAR** ppwchLocalName,
                    int* pcchLocalName, const WCHAR** ppwchQName, int* pcchQName) override;
    HRESULT getIndexFromName(const WCHAR* pwchUri, int cchUri, const WCHAR* pwchLocalName, int cchLocalName,
                             int* pnIndex) override;
    HRESULT getIndexFromQName(const WCHAR* pwchQName, int cchQName, int* pnIndex) override;
    HRESULT getType(int nIndex, const WCHAR** ppwchType, int* pcchType) override;
    HRESULT getTypeFromName(const WCHAR* pwchUri, int cchUri, const WCHAR* pwchLocalName, int cchLocalName,
                            const WCHAR** ppwchType, int* pcchType) override;
    HRESULT getTypeFromQName(const WCHAR* pwchQName, int cchQName, const WCHAR** ppwchType,
                             int* pcchType) override;
    HRESULT getValue(int nIndex, const WCHAR** ppwchValue, int* pcchValue) override;
    HRESULT getValueFromName(const WCHAR* pwchUri, int cchUri, const WCHAR* pwchLocalName, int cchLocalName,
                             const WCHAR** ppwchValue, int* pcchValue) override;
    HRESULT getValueFromQName(const WCHAR* pwchQName, int cchQName, const WCHAR** ppwchValue,
                              int* pcchValue) override;

private:
    ~CSaxAttributes() override = default;

    struct Entry {
        std::u16string_view uri;
        std::u16string_view localName;
        std::u16string_view qualifiedName;
        std::string_view value;  // UTF-8 until converted
        bool converted = false;
    };

    static HRESULT Give(std::u16string_view text, const WCHAR** out, int* length) {
        if (!out || !length) return E_POINTER;
        // Never null, also when empty; the length is what counts.
        *out = text.empty() ? u"" : text.data();
        *length = static_cast<int>(text.size());
        return S_OK;
    }
    bool Valid(int index) const {
        return !sealed_ && index >= 0 && static_cast<std::size_t>(index) < count_;
    }
    int FindByName(std::u16string_view uri, std::u16string_view localName) const;
    int FindByQName(std::u16string_view qualifiedName) const;

    std::vector<Entry> entries_;  // the first count_ are this tag's
    std::size_t count_ = 0;
    // values_[i] holds entry i's value once converted; the strings are reused
    // from tag to tag and never move while a tag is handled.
    std::vector<std::u16string> values_;
    bool sealed_ = false;
};

}  // namespace xps::msxml
