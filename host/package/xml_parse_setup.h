// What the package's markup parses share: libxml2 made ready once, the size
// it can take, and the lines that say why markup was refused.
#pragma once

#include <libxml/xmlerror.h>

#include <string>

#include "host/model/part_content.h"

namespace xps::host {

// libxml2's parser, made ready once for the process.
void InitialiseXmlParser();

// Markup beyond what libxml2 takes in one buffer fails, naming the part.
void CheckMarkupSize(const Bytes& markup, const std::string& partName);

// The first error of a parse, as "line N: message"; warnings are passed over.
struct FirstXmlError {
    std::string text;
    void Keep(const xmlError* error);
};

[[noreturn]] void FailDtd(const std::string& partName);
// `firstError` empty: the parser said no more than that it failed.
[[noreturn]] void FailMalformed(const std::string& partName, const FirstXmlError& firstError);

}  // namespace xps::host
