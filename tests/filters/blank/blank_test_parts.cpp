#include "filters/blank/blank_test_parts.h"

namespace xps::blanktest {

std::string PageMarkup(const std::string& body) {
    return "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" "
           "xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\" Width=\"816\" Height=\"1056\" "
           "xml:lang=\"en-US\">" +
           body + "</FixedPage>";
}

std::string DrawingPage() {
    return PageMarkup("<Path Fill=\"#FF000000\" Data=\"M 96,96 L 720,96 720,960 96,960 Z\"/>");
}

std::string BlankPage() {
    return PageMarkup("<Canvas><Path Fill=\"#FFFFFFFF\" Data=\"M 96,96 L 720,96 720,960 96,960 Z\"/></Canvas>");
}

std::string DictionaryMarkup(const std::string& body) {
    return "<ResourceDictionary xmlns=\"http://schemas.microsoft.com/xps/2005/06\" "
           "xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\">" +
           body + "</ResourceDictionary>";
}

std::string DeleteBlankPaperFeature(const std::string& option) {
    return "<psf:Feature name=\"zrdm:JobZRdmDeleteBlankPaper\"><psf:Option name=\"zrdm:" + option +
           "\"/></psf:Feature>";
}

std::string SaveBlankPaperProperty(const std::string& value) {
    return "<psf:Property name=\"zrdm:ZRdmSaveBlankPaper\"><psf:Value xsi:type=\"xsd:string\">" + value +
           "</psf:Value></psf:Property>";
}

}  // namespace xps::blanktest
