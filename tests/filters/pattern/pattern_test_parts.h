// Parts for the pattern filter tests, made as the host's own part objects:
// pages with markup and resources, dictionaries, images, PrintTickets; and the
// text of markup as it is read back.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "win/filterpipeline.h"

namespace xps::patterntest {

inline constexpr const char* kXpsNamespace = "http://schemas.microsoft.com/xps/2005/06";
inline constexpr const char* kKeyNamespace = "http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key";

// A FixedPage with the XPS and key namespaces declared, around body.
std::string PageMarkup(const std::string& body);
// A ResourceDictionary part with the same declarations, around body.
std::string DictionaryMarkup(const std::string& body);
// A tiled image brush filling a square path.
std::string ImageBrushPath(const std::string& imageSource, const std::string& tileMode,
                           const std::string& viewport);

CComPtr<IFixedPage> NewPage(const std::string& name, const std::string& markup);
CComPtr<IPartResourceDictionary> NewDictionary(const std::string& name, const std::string& markup);
CComPtr<IPartImage> NewImage(const std::string& name, const std::string& contentType, const std::string& bytes);
CComPtr<IPartPrintTicket> NewTicket(const std::string& name, const std::string& xml);
CComPtr<IXpsDocument> NewXpsDocument();
CComPtr<IFixedDocumentSequence> NewSequence(CComPtr<IPartPrintTicket> ticket);
CComPtr<IFixedDocument> NewDocument(const std::string& name);

// Attaches a resource to the page; throws when the page refuses it.
void Attach(IFixedPage* page, IUnknown* resource);

// Everything the part's read stream gives, and its name.
std::string ReadPart(IPartBase* part);
std::string PartName(IPartBase* part);
// The page's resources as "name" lines, in the order the iterator lists them.
std::string ResourceNames(IFixedPage* page);

// A PrintTicket with the framework and Devmode namespaces, body inside the root.
std::string TicketXml(const std::string& body);
// The print-quality pattern feature with an option.
std::string PatternFeature(const std::string& option);

// The name of a table case, for the test names.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

// Whether name is a new dictionary's name in folder (ending in "/"):
// "ZRPattern_RD_<time>_<tick count>_<counter>.xml".
bool IsPatternDictionaryName(const std::string& name, const std::string& folder);

// UTF-8 and UTF-16 for ASCII test texts.
std::u16string Wide(const std::string& text);
std::string Narrow(const std::u16string& text);

}  // namespace xps::patterntest
