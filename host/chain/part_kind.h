// The kinds of part that travel between stages, and their names for messages.
#pragma once

#include <string>

#include "win/filterpipeline.h"

namespace xps::chain {

enum class PartKind { Unknown, XpsDocument, FixedDocumentSequence, FixedDocument, FixedPage };

// By the interfaces the part answers, in the order the part loop tests them.
PartKind ClassifyPart(IUnknown* part);

// The part's name ("/Documents/1/Pages/1.fpage"), "the XPS document", or empty
// when the part does not say.
std::string DescribePart(IUnknown* part);

}  // namespace xps::chain
