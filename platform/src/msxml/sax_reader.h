// The SAXXMLReader60 class: an ISAXXMLReader that streams markup through
// libxml2's push parser into a content handler.
#pragma once

#include "com_support.h"
#include "win/msxml6.h"

namespace xps::msxml {

class CSaxReader final : public ComObject<ISAXXMLReader> {
public:
    static HRESULT Create(REFIID riid, void** ppv);
    CSaxReader() = default;

    // "namespaces" and "namespace-prefixes" (also by their SAX2 feature URIs).
    // With namespaces off, names come without namespace URI and local name and
    // no prefix mappings are reported; with namespace-prefixes on (the
    // default), namespace declarations are attributes too.
    HRESULT getFeature(const WCHAR* pwchName, VARIANT_BOOL* pvfValue) override;
    HRESULT putFeature(const WCHAR* pwchName, VARIANT_BOOL vfValue) override;
    HRESULT getProperty(const WCHAR* pwchName, VARIANT* pvarValue) override;
    HRESULT putProperty(const WCHAR* pwchName, VARIANT varValue) override;
    HRESULT getContentHandler(ISAXContentHandler** ppHandler) override;
    HRESULT putContentHandler(ISAXContentHandler* pHandler) override;
    HRESULT getErrorHandler(ISAXErrorHandler** ppHandler) override;
    HRESULT putErrorHandler(ISAXErrorHandler* pHandler) override;
    HRESULT parse(VARIANT varInput) override;
    // Not offered: markup is only read from streams and strings.
    HRESULT parseURL(const WCHAR* pwchUrl) override;

private:
    ~CSaxReader() override = default;
    bool* FeatureSlot(const WCHAR* name);

    CComPtr<ISAXContentHandler> content_;
    CComPtr<ISAXErrorHandler> errors_;
    bool namespaces_ = true;
    bool namespacePrefixes_ = true;
    bool parsing_ = false;
};

}  // namespace xps::msxml
