// The elements of a merge's base ticket by the lookup paths that would select
// them, built once per merge and kept up to date as the merge removes and
// adds elements. A lookup then costs one table search instead of an XPath
// search over the whole, growing base: the merge stays linear in the size of
// the two tickets.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "printticket/schema_element.h"
#include "win/msxml6.h"

namespace xps {

class TicketNodeIndex {
public:
    // Appends the step of an element of a kind with a name to a path, as the
    // lookups build their paths (TicketPathWalker::AppendPathStep).
    using StepAppender =
        std::function<HRESULT(std::u16string_view name, SchemaElementKind kind, std::u16string& path)>;

    explicit TicketNodeIndex(StepAppender appendStep) : appendStep_(std::move(appendStep)) {}

    // Indexes root (under rootPath) and every Print Schema element below it.
    HRESULT Build(IXMLDOMNode* root, const std::u16string& rootPath);

    // The first element in document order that path selects, as an XPath
    // selection of that path would answer; null when none.
    HRESULT Find(const std::u16string& path, IXMLDOMNode** node);

    // Before node (and what it holds) leaves the document.
    HRESULT Forget(IXMLDOMNode* node);
    // After child (and what it holds) was added under parent.
    HRESULT Learn(IXMLDOMNode* parent, IXMLDOMNode* child);

private:
    // The paths that select an element, each held once as a key of byPath_
    // (a key stays while some element is selected by it).
    using PathList = std::vector<const std::u16string*>;
    struct Entry {
        CComPtr<IXMLDOMNode> node;
        PathList paths;
    };

    HRESULT Add(IXMLDOMNode* node, const PathList& parentPaths, bool inOrder);
    HRESULT PathsOf(IXMLDOMNode* node, SchemaElementKind kind, const PathList& parentPaths,
                    std::vector<std::u16string>& paths) const;
    // Adds the element to the path's selection; *key is the path as byPath_ holds it.
    HRESULT Insert(std::u16string path, IUnknown* identity, bool inOrder, const std::u16string** key);

    StepAppender appendStep_;
    std::unordered_map<IUnknown*, Entry> entries_;
    // Path -> the elements it selects, in document order.
    std::unordered_map<std::u16string, std::vector<IUnknown*>> byPath_;
};

}  // namespace xps
