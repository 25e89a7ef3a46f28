// ISAXAttributes for one start tag. The reader refills one object for every
// start tag; its strings stay valid until the next one.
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

    void Clear();
    // UTF-8 parts of one attribute, stored as UTF-16.
    void Add(std::string_view uri, std::string_view localName, std::string_view qualifiedName,
             std::string_view value);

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

    struct Span {
        std::size_t offset;
        std::size_t length;
    };
    struct Entry {
        Span uri;
        Span localName;
        Span qualifiedName;
        Span value;
    };

    Span Store(std::string_view utf8);
    std::u16string_view Text(Span span) const { return std::u16string_view(text_).substr(span.offset, span.length); }
    HRESULT Give(Span span, const WCHAR** text, int* length) const;
    bool Valid(int index) const { return index >= 0 && static_cast<std::size_t>(index) < entries_.size(); }
    int FindByName(std::u16string_view uri, std::u16string_view localName) const;
    int FindByQName(std::u16string_view qualifiedName) const;

    std::u16string text_;
    std::vector<Entry> entries_;
};

}  // namespace xps::msxml
