// Markup for the save-blank-paper tests: small pages that draw or do not,
// resource dictionaries, and the two ticket settings of blank-page removal.
#pragma once

#include <string>

namespace xps::blanktest {

// A FixedPage around body.
std::string PageMarkup(const std::string& body);
// A page drawing one black rectangle, and one that draws nothing.
std::string DrawingPage();
std::string BlankPage();
// A ResourceDictionary part around body.
std::string DictionaryMarkup(const std::string& body);

// The delete-blank-paper feature with an option, and the save-blank-paper
// property with a value, for a ticket's body.
std::string DeleteBlankPaperFeature(const std::string& option);
std::string SaveBlankPaperProperty(const std::string& value);

}  // namespace xps::blanktest
