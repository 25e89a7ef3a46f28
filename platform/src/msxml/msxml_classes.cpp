// Registers the XML classes with the platform's class registry when the
// library loads.
#include "dom_document.h"
#include "sax_reader.h"

namespace xps::msxml {
namespace {

const bool registered = [] {
    RegisterPlatformClass(CLSID_DOMDocument60, &CDomDocument::Create);
    RegisterPlatformClass(CLSID_SAXXMLReader60, &CSaxReader::Create);
    return true;
}();

}  // namespace
}  // namespace xps::msxml
