// Page markup copied into a part of another name must still name the same
// resources: the part references of an element's attributes are made
// absolute against the part they were read from.
#pragma once

#include <string>
#include <string_view>

namespace xps {

// The value of attribute `attribute` on element `element` (local names) as it
// must be written into another part: ImageSource (also both names inside
// "{ColorConvertedBitmap image profile}"), FontUri, a ResourceDictionary's
// Source and the profile of a "ContextColor" value become absolute part names
// against sourceUri. Markup extensions, references with a scheme and
// references that cannot be resolved stay as written; an empty sourceUri
// changes nothing. Out of memory throws.
std::u16string RebaseAttributeReference(std::u16string_view element, std::u16string_view attribute,
                                        std::u16string_view value, std::u16string_view sourceUri);

// Whether RebaseAttributeReference can change the value: the attribute is one
// of those, or the value a "ContextColor". Cheap; allocates nothing.
bool MayNamePart(std::u16string_view element, std::u16string_view attribute, std::u16string_view value) noexcept;

}  // namespace xps
