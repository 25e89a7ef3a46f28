#include "host/package/xml_scan.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <memory>

#include "host/model/host_error.h"
#include "host/package/xml_parse_setup.h"

namespace xps::host {

namespace {

void OnReaderError(void* arg, xmlErrorPtr error) { static_cast<FirstXmlError*>(arg)->Keep(error); }

std::string Text(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

}  // namespace

const std::string* XmlElement::Attribute(std::string_view localName) const {
    for (const auto& [key, value] : attributes)
        if (key == localName) return &value;
    return nullptr;
}

void ScanXml(const Bytes& xml, const std::string& partName,
             const std::function<void(const XmlElement&)>& onElement) {
    InitialiseXmlParser();
    CheckMarkupSize(xml, partName);
    std::unique_ptr<xmlTextReader, void (*)(xmlTextReaderPtr)> reader(
        xmlReaderForMemory(reinterpret_cast<const char*>(xml.data()), static_cast<int>(xml.size()),
                           nullptr, nullptr, XML_PARSE_NONET),
        xmlFreeTextReader);
    if (!reader) Fail(E_OUTOFMEMORY, partName + ": cannot start the XML reader");
    FirstXmlError error;
    xmlTextReaderSetStructuredErrorHandler(reader.get(), OnReaderError, &error);
    int rc = 0;
    while ((rc = xmlTextReaderRead(reader.get())) == 1) {
        const int type = xmlTextReaderNodeType(reader.get());
        if (type == XML_READER_TYPE_DOCUMENT_TYPE) FailDtd(partName);
        if (type != XML_READER_TYPE_ELEMENT) continue;
        XmlElement element;
        element.name = Text(xmlTextReaderConstLocalName(reader.get()));
        element.ns = Text(xmlTextReaderConstNamespaceUri(reader.get()));
        element.depth = xmlTextReaderDepth(reader.get());
        if (xmlTextReaderHasAttributes(reader.get()) == 1) {
            while (xmlTextReaderMoveToNextAttribute(reader.get()) == 1) {
                if (xmlTextReaderIsNamespaceDecl(reader.get()) == 1) continue;
                if (const xmlChar* ns = xmlTextReaderConstNamespaceUri(reader.get())) {
                    element.qualified.push_back({Text(ns), Text(xmlTextReaderConstLocalName(reader.get())),
                                                 Text(xmlTextReaderConstValue(reader.get()))});
                    continue;
                }
                element.attributes.emplace_back(Text(xmlTextReaderConstLocalName(reader.get())),
                                                Text(xmlTextReaderConstValue(reader.get())));
            }
            xmlTextReaderMoveToElement(reader.get());
        }
        onElement(element);
    }
    if (rc != 0 || !error.text.empty()) FailMalformed(partName, error);
}

}  // namespace xps::host
