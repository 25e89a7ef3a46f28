#include "host/package/xml_parse_setup.h"

#include <libxml/parser.h>

#include <climits>
#include <mutex>

#include "host/model/host_error.h"
#include "host/model/package_rules.h"

namespace xps::host {

void InitialiseXmlParser() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

void CheckMarkupSize(const Bytes& markup, const std::string& partName) {
    if (markup.size() > static_cast<std::size_t>(INT_MAX)) Fail(kBadPackage, partName + ": markup too large");
}

void FirstXmlError::Keep(const xmlError* error) {
    if (!error || error->level < XML_ERR_ERROR || !text.empty()) return;
    std::string message = error->message ? error->message : "malformed XML";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    text = "line " + std::to_string(error->line) + ": " + message;
}

void FailDtd(const std::string& partName) {
    Fail(kBadPackage, partName + ": holds a DTD, which XPS markup may not" + rule::Tag(rule::kXmlDtd));
}

void FailMalformed(const std::string& partName, const FirstXmlError& firstError) {
    Fail(kBadPackage, partName + ": malformed XML (" +
                          (firstError.text.empty() ? std::string("parse error") : firstError.text) + ")");
}

}  // namespace xps::host
