// The text of an attribute's value.
#pragma once

#include <string>

#include <libxml/tree.h>

namespace xps::msxml {

std::string AttributeValue(const xmlAttr* attribute);

}  // namespace xps::msxml
