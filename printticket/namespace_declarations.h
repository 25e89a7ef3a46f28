// The namespace declarations of a ticket's root element, and planned prefix
// renames, for the namespace normalisation.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "win/msxml6.h"

namespace xps {

struct NamespaceDeclaration {
    std::u16string name;  // the attribute name, always "xmlns:" + prefix
    std::u16string uri;
};

// Declarations in document order. Lookups answer kTicketNodeFound with the
// index or kTicketNodeNotFound; comparisons are exact.
class NamespaceDeclarationList {
public:
    void Clear() { entries_.clear(); }
    void Append(std::u16string name, std::u16string uri);
    std::size_t Count() const { return entries_.size(); }
    NamespaceDeclaration& At(std::size_t index) { return entries_.at(index); }
    const NamespaceDeclaration& At(std::size_t index) const { return entries_.at(index); }

private:
    std::vector<NamespaceDeclaration> entries_;
};

HRESULT FindDeclarationByName(const NamespaceDeclarationList& list, std::u16string_view name,
                              std::size_t& index);
HRESULT FindDeclarationByUri(const NamespaceDeclarationList& list, std::u16string_view uri,
                             std::size_t& index);

struct PrefixRename {
    std::u16string oldName;  // "xmlns:" form
    std::u16string newName;  // "xmlns:" form
    std::u16string uri;
};

using PrefixRenameList = std::vector<PrefixRename>;

// Clears the list and appends every "xmlns:" attribute of the element in
// order (a default "xmlns" declaration is left out).
HRESULT CollectNamespaceDeclarations(NamespaceDeclarationList& list, IXMLDOMElement* element);

// "xmlns:p" gives "p:"; any other name: E_FAIL.
HRESULT DeclarationToPrefix(std::u16string_view declarationName, std::u16string& prefix);

}  // namespace xps
