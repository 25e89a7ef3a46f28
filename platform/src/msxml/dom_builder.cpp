#include "dom_builder.h"

#include <cstring>
#include <vector>

#include <libxml/SAX2.h>

#include "tree_walk.h"
#include "xml_limits.h"

namespace xps::msxml {
namespace {

void StartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                  int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                  const xmlChar** attributes) {
    if (!PushParse::From(context).EnterElement(attributeCount, attributes)) return;
    xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                          defaultedCount, attributes);
}

void EndElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri) {
    PushParse& parse = PushParse::From(context);
    if (parse.Stopped()) return;
    parse.LeaveElement();
    xmlSAX2EndElementNs(context, localName, prefix, uri);
}

bool IsWhiteSpaceOnly(const xmlChar* text) {
    if (!text) return true;
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
    return true;
}

// When white space is dropped: the element's last child, once complete (an
// element starts after it or its parent ends), goes at once if it is white
// space that no xml:space="preserve" keeps, so that its memory serves the
// nodes that follow. DropWhiteSpaceText takes what this leaves.
void DropCompletedWhiteSpace(void* context) {
    xmlNodePtr parent = static_cast<xmlParserCtxtPtr>(context)->node;
    if (!parent || parent->type != XML_ELEMENT_NODE) return;
    xmlNodePtr last = parent->last;
    if (!last || last->type != XML_TEXT_NODE || !IsWhiteSpaceOnly(last->content)) return;
    // The parser appends to a last text child by lengths it keeps: no text
    // node may become the last child in its place.
    if (last->prev && last->prev->type == XML_TEXT_NODE) return;
    if (xmlNodeGetSpacePreserve(parent) == 1) return;
    xmlUnlinkNode(last);
    xmlFreeNode(last);
}

void StartElementDroppingWhiteSpace(void* context, const xmlChar* localName, const xmlChar* prefix,
                                    const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                                    int attributeCount, int defaultedCount, const xmlChar** attributes) {
    if (!PushParse::From(context).EnterElement(attributeCount, attributes)) return;
    DropCompletedWhiteSpace(context);
    xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                          defaultedCount, attributes);
}

void EndElementDroppingWhiteSpace(void* context, const xmlChar* localName, const xmlChar* prefix,
                                  const xmlChar* uri) {
    PushParse& parse = PushParse::From(context);
    if (parse.Stopped()) return;
    parse.LeaveElement();
    DropCompletedWhiteSpace(context);
    xmlSAX2EndElementNs(context, localName, prefix, uri);
}

}  // namespace

void DropWhiteSpaceText(xmlDocPtr doc) {
    std::vector<xmlNodePtr> blanks;
    std::vector<bool> preserve{false};
    WalkTree(
        reinterpret_cast<xmlNodePtr>(doc),
        [&](xmlNodePtr node) {
            if (node->type == XML_ELEMENT_NODE) {
                bool keep = preserve.back();
                if (xmlChar* space = xmlGetNsProp(node, BAD_CAST "space", XML_XML_NAMESPACE)) {
                    if (xmlStrEqual(space, BAD_CAST "preserve")) keep = true;
                    else if (xmlStrEqual(space, BAD_CAST "default")) keep = false;
                    xmlFree(space);
                }
                preserve.push_back(keep);
                return true;
            }
            if (node->type == XML_TEXT_NODE && !preserve.back() && IsWhiteSpaceOnly(node->content))
                blanks.push_back(node);
            return node->type == XML_DOCUMENT_NODE;
        },
        [&](xmlNodePtr node) {
            if (node->type == XML_ELEMENT_NODE) preserve.pop_back();
        });
    for (xmlNodePtr node : blanks) {
        xmlUnlinkNode(node);
        xmlFreeNode(node);
    }
}

xmlDocPtr BuildDocument(const PushParse::Reader& read, const BuildOptions& options, ParseFailure* failure) {
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    xmlSAXVersion(&sax, 2);
    sax.startElementNs = options.preserveWhiteSpace ? &StartElement : &StartElementDroppingWhiteSpace;
    sax.endElementNs = options.preserveWhiteSpace ? &EndElement : &EndElementDroppingWhiteSpace;

    PushParse::Options parseOptions;
    parseOptions.ignoreDeclaredEncoding = options.ignoreDeclaredEncoding;
    parseOptions.maxTotalBytes = kMaxDocumentBytes;
    PushParse parse(sax, nullptr, parseOptions);
    if (FAILED(parse.Run(read))) {
        *failure = parse.Failure();
        return nullptr;
    }
    xmlDocPtr doc = parse.TakeDocument();
    if (!doc || !xmlDocGetRootElement(doc)) {
        if (doc) xmlFreeDoc(doc);
        failure->code = E_FAIL;
        failure->reason = "The document has no root element.";
        return nullptr;
    }
    if (!options.preserveWhiteSpace) DropWhiteSpaceText(doc);
    return doc;
}

}  // namespace xps::msxml
