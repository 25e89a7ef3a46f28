// IXMLDOMParseError: what the last load of a document reported.
#pragma once

#include "com_support.h"
#include "win/msxml6.h"
#include "xml_push_parser.h"

namespace xps::msxml {

class CDomParseError final : public ComObject<IXMLDOMParseError> {
public:
    // errorCode 0 and empty texts for a load that succeeded.
    explicit CDomParseError(ParseFailure failure) : failure_(std::move(failure)) {}

    HRESULT get_errorCode(LONG* errorCode) override;
    HRESULT get_url(BSTR* urlString) override;
    HRESULT get_reason(BSTR* reasonString) override;
    HRESULT get_srcText(BSTR* sourceString) override;
    HRESULT get_line(LONG* lineNumber) override;
    HRESULT get_linepos(LONG* linePosition) override;
    HRESULT get_filepos(LONG* filePosition) override;

private:
    ~CDomParseError() override = default;

    ParseFailure failure_;
};

}  // namespace xps::msxml
