// Builds a libxml2 document from outside markup under the DOM's rules.
#pragma once

#include <libxml/tree.h>

#include "xml_push_parser.h"

namespace xps::msxml {

struct BuildOptions {
    // Whether text that is only white space stays in the tree.
    bool preserveWhiteSpace = false;
    // The markup comes from a string that is already Unicode.
    bool ignoreDeclaredEncoding = false;
};

// The new document, or null with `failure` filled.
xmlDocPtr BuildDocument(const PushParse::Reader& read, const BuildOptions& options, ParseFailure* failure);

// Removes the text nodes that hold only white space, except where xml:space
// asks for it to be kept. Only for a tree that nobody has wrapped yet.
void DropWhiteSpaceText(xmlDocPtr doc);

}  // namespace xps::msxml
