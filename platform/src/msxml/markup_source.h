// Where a parse reads its markup: text in memory, or the stream that a
// VARIANT argument holds. Shared by the DOM's load and the SAX reader.
#pragma once

#include <string>

#include "xml_push_parser.h"
#include "win/oleauto.h"
#include "win/stream.h"

namespace xps::msxml {

// Reads markup from its start; markup must outlive the reader.
PushParse::Reader TextReader(const std::string& markup);

// The stream that source holds (VT_UNKNOWN or VT_DISPATCH answering IStream or
// ISequentialStream); null when it holds none.
CComPtr<ISequentialStream> StreamOf(const VARIANT& source);

// Reads the stream until it gives no more bytes; stream must outlive the reader.
PushParse::Reader StreamReader(ISequentialStream* stream);

}  // namespace xps::msxml
