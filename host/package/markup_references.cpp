#include "host/package/markup_references.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstring>
#include <memory>
#include <sstream>

#include "host/model/host_error.h"
#include "host/package/xml_parse_setup.h"

namespace xps::host {

namespace {

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

void AddImageSource(std::string_view v, std::vector<std::string>& out) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    if (v.empty()) return;
    if (v.front() != '{') {
        out.emplace_back(v);
        return;
    }
    // "{ColorConvertedBitmap image profile}"; other markup extensions
    // ("{StaticResource key}") name resources, not parts.
    const std::size_t close = v.find('}');
    const auto words = Words(v.substr(1, close == std::string_view::npos ? v.npos : close - 1));
    if (words.size() == 3 && words[0] == "ColorConvertedBitmap") {
        out.push_back(words[1]);
        out.push_back(words[2]);
    }
}

void AddContextColor(std::string_view value, std::vector<std::string>& out) {
    const auto words = Words(value);
    if (words.size() >= 2 && words[0] == "ContextColor") out.push_back(words[1]);
}

// A name the scan looks for. libxml2 interns every element and attribute name
// in the parse's dictionary, so one that is there compares by address.
struct Name {
    std::string_view text;
    const xmlChar* interned = nullptr;

    void Intern(xmlDictPtr dictionary) {
        if (dictionary)
            interned = xmlDictLookup(dictionary, reinterpret_cast<const xmlChar*>(text.data()),
                                     static_cast<int>(text.size()));
    }
    bool Is(const xmlChar* name) const {
        return interned ? name == interned : std::string_view(reinterpret_cast<const char*>(name)) == text;
    }
};

// One SAX pass: libxml2 builds no tree and hands over each start tag's
// attributes in place, so only the few that can name a part become strings.
struct ReferenceScan {
    std::vector<std::string> references;
    FirstXmlError firstError;
    bool sawDtd = false;
    Name glyphs{"Glyphs"};
    Name fontUri{"FontUri"};
    Name imageSource{"ImageSource"};
    Name resourceDictionary{"ResourceDictionary"};
    Name source{"Source"};

    void Intern(xmlDictPtr dictionary) {
        for (Name* name : {&glyphs, &fontUri, &imageSource, &resourceDictionary, &source}) name->Intern(dictionary);
    }

    static void OnStartElement(void* data, const xmlChar* localName, const xmlChar*, const xmlChar*, int, const xmlChar**,
                               int attributeCount, int, const xmlChar** attributes) {
        auto& self = *static_cast<ReferenceScan*>(static_cast<xmlParserCtxtPtr>(data)->_private);
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar** a = attributes + 5 * i;
            if (a[1]) continue;  // a prefixed attribute (xml:lang, x:Key) names no part
            const std::string_view value(reinterpret_cast<const char*>(a[3]), static_cast<std::size_t>(a[4] - a[3]));
            if (self.fontUri.Is(a[0]) && self.glyphs.Is(localName)) {
                self.references.emplace_back(value);
            } else if (self.imageSource.Is(a[0])) {
                AddImageSource(value, self.references);
            } else if (self.source.Is(a[0]) && self.resourceDictionary.Is(localName)) {
                self.references.emplace_back(value);
            } else if (const std::size_t at = value.find("ContextColor"); at != std::string_view::npos) {
                AddContextColor(value.substr(at), self.references);
            }
        }
    }

    static void OnDoctype(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
        auto* context = static_cast<xmlParserCtxtPtr>(data);
        static_cast<ReferenceScan*>(context->_private)->sawDtd = true;
        xmlStopParser(context);
    }

    static void OnError(void* data, xmlErrorPtr error) {
        auto* context = static_cast<xmlParserCtxtPtr>(data);
        auto& self = *static_cast<ReferenceScan*>(context->_private);
        if (!self.sawDtd) self.firstError.Keep(error);
    }
};

}  // namespace

std::vector<std::string> MarkupReferences(const Bytes& markup, const std::string& partName) {
    CheckMarkupSize(markup, partName);
    InitialiseXmlParser();

    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> context(
        xmlCreateMemoryParserCtxt(reinterpret_cast<const char*>(markup.data()), static_cast<int>(markup.size())),
        xmlFreeParserCtxt);
    if (!context) Fail(E_OUTOFMEMORY, partName + ": cannot start the XML parser");
    // Entities resolve to text (with no DTD only the predefined ones and
    // character references exist), so a value reads as a tree would give it.
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOENT);
    xmlSAXHandler& sax = *context->sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = &ReferenceScan::OnStartElement;
    sax.internalSubset = &ReferenceScan::OnDoctype;
    sax.serror = &ReferenceScan::OnError;
    ReferenceScan scan;
    scan.Intern(context->dict);
    context->_private = &scan;
    context->userData = context.get();
    xmlParseDocument(context.get());
    if (scan.sawDtd) FailDtd(partName);
    if (!context->wellFormed || !scan.firstError.text.empty()) FailMalformed(partName, scan.firstError);
    return std::move(scan.references);
}

}  // namespace xps::host
