#include "printticket/ticket_node_index.h"

#include <algorithm>

#include "framework/return_if_failed.h"
#include "framework/xd_exception.h"
#include "printticket/dom_helpers.h"
#include "printticket/schema_namespaces.h"
#include "win/bstr_holder.h"

namespace xps {

namespace {

IUnknown* IdentityOf(IXMLDOMNode* node) {
    IUnknown* identity = nullptr;
    if (FAILED(node->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity)
        return nullptr;
    // The node's own reference (held by the index) keeps it alive.
    identity->Release();
    return identity;
}

// XPath steps name Print Schema elements by their namespace, not their prefix.
bool InFrameworkNamespace(IXMLDOMNode* node) {
    BstrHolder uri;
    return SUCCEEDED(node->get_namespaceURI(&uri)) && uri.View() == kPrintSchemaFrameworkUri;
}

// The element and its ancestors, outermost first.
HRESULT AncestryOf(IXMLDOMNode* node, std::vector<IUnknown*>& chain, std::vector<CComPtr<IXMLDOMNode>>& held) {
    CComPtr<IXMLDOMNode> current(node);
    while (current) {
        chain.push_back(IdentityOf(current));
        held.push_back(current);
        CComPtr<IXMLDOMNode> parent;
        const HRESULT hr = current->get_parentNode(&parent);
        RETURN_IF_FAILED(hr);
        current = parent;
    }
    std::reverse(chain.begin(), chain.end());
    std::reverse(held.begin(), held.end());
    return S_OK;
}

// Whether a comes before b in document order; only asked when one path
// selects more than one element (a ticket that repeats a name).
HRESULT Precedes(IXMLDOMNode* a, IXMLDOMNode* b, bool& before) {
    std::vector<IUnknown*> chainA, chainB;
    std::vector<CComPtr<IXMLDOMNode>> heldA, heldB;
    HRESULT hr = AncestryOf(a, chainA, heldA);
    if (SUCCEEDED(hr)) hr = AncestryOf(b, chainB, heldB);
    RETURN_IF_FAILED(hr);
    std::size_t i = 0;
    while (i < chainA.size() && i < chainB.size() && chainA[i] == chainB[i]) ++i;
    // An ancestor comes before what it holds.
    if (i == chainA.size() || i == chainB.size()) {
        before = i == chainA.size();
        return S_OK;
    }
    CComPtr<IXMLDOMNode> sibling = heldA[i];
    while (sibling) {
        if (IdentityOf(sibling) == chainB[i]) {
            before = true;
            return S_OK;
        }
        CComPtr<IXMLDOMNode> next;
        hr = sibling->get_nextSibling(&next);
        RETURN_IF_FAILED(hr);
        sibling = next;
    }
    before = false;
    return S_OK;
}

}  // namespace

HRESULT TicketNodeIndex::Build(IXMLDOMNode* root, const std::u16string& rootPath) {
    if (!root) return E_POINTER;
    return CallNoThrow([&]() -> HRESULT {
        entries_.clear();
        byPath_.clear();
        IUnknown* identity = IdentityOf(root);
        if (!identity) return E_NOINTERFACE;
        Entry& entry = entries_[identity];
        entry.node = root;
        const std::u16string* key = nullptr;
        HRESULT hr = Insert(rootPath, identity, true, &key);
        RETURN_IF_FAILED(hr);
        entry.paths.push_back(key);
        const PathList rootPaths = entry.paths;
        std::vector<CComPtr<IXMLDOMNode>> children;
        hr = ReadChildNodes(root, children);
        RETURN_IF_FAILED(hr);
        for (IXMLDOMNode* child : children) {
            hr = Add(child, rootPaths, true);
            RETURN_IF_FAILED(hr);
        }
        return S_OK;
    });
}

HRESULT TicketNodeIndex::PathsOf(IXMLDOMNode* node, SchemaElementKind kind,
                                 const PathList& parentPaths, std::vector<std::u16string>& paths) const {
    std::u16string name;
    if (kind != SchemaElementKind::Value) {
        const HRESULT hr = GetAttributeText(node, kNameAttribute, name);
        RETURN_IF_FAILED(hr);
    }
    // Options and ParameterRefs are also looked up without a name.
    const bool alsoUnnamed = kind == SchemaElementKind::Option || kind == SchemaElementKind::ParameterRef;
    for (const std::u16string* parent : parentPaths) {
        for (int form = 0; form < (alsoUnnamed ? 2 : 1); ++form) {
            std::u16string path = *parent;
            // An element that no lookup could name (a Feature without a
            // name) is selected by no path.
            if (appendStep_(form == 0 ? std::u16string_view(name) : std::u16string_view{}, kind, path) != S_OK)
                continue;
            if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
        }
    }
    return S_OK;
}

HRESULT TicketNodeIndex::Insert(std::u16string path, IUnknown* identity, bool inOrder,
                                const std::u16string** key) {
    auto slot = byPath_.try_emplace(std::move(path)).first;
    *key = &slot->first;
    std::vector<IUnknown*>& selected = slot->second;
    if (inOrder || selected.empty()) {
        selected.push_back(identity);
        return S_OK;
    }
    // A later addition: it goes before the first element it precedes. The
    // list is in document order, so one that follows the last goes last
    // (as a merge's copies mostly do) without walking the list.
    IXMLDOMNode* node = entries_.at(identity).node;
    bool beforeLast = false;
    RETURN_IF_FAILED(Precedes(node, entries_.at(selected.back()).node, beforeLast));
    if (!beforeLast) {
        selected.push_back(identity);
        return S_OK;
    }
    auto at = selected.begin();
    for (; at != selected.end(); ++at) {
        bool before = false;
        const HRESULT hr = Precedes(node, entries_.at(*at).node, before);
        RETURN_IF_FAILED(hr);
        if (before) break;
    }
    selected.insert(at, identity);
    return S_OK;
}

HRESULT TicketNodeIndex::Add(IXMLDOMNode* node, const PathList& parentPaths, bool inOrder) {
    const SchemaElementKind kind = GetSchemaElementKind(node);
    // No step leads through anything else.
    if (kind == SchemaElementKind::Other || !InFrameworkNamespace(node)) return S_OK;
    std::vector<std::u16string> paths;
    HRESULT hr = PathsOf(node, kind, parentPaths, paths);
    RETURN_IF_FAILED(hr);
    IUnknown* identity = IdentityOf(node);
    if (!identity) return E_NOINTERFACE;
    if (entries_.count(identity)) return S_OK;
    Entry& entry = entries_[identity];
    entry.node = node;
    entry.paths.reserve(paths.size());
    for (std::u16string& path : paths) {
        const std::u16string* key = nullptr;
        hr = Insert(std::move(path), identity, inOrder, &key);
        RETURN_IF_FAILED(hr);
        entry.paths.push_back(key);
    }
    const PathList ownPaths = entry.paths;
    std::vector<CComPtr<IXMLDOMNode>> children;
    hr = ReadChildNodes(node, children);
    RETURN_IF_FAILED(hr);
    for (IXMLDOMNode* child : children) {
        hr = Add(child, ownPaths, inOrder);
        RETURN_IF_FAILED(hr);
    }
    return S_OK;
}

HRESULT TicketNodeIndex::Find(const std::u16string& path, IXMLDOMNode** node) {
    if (!node) return E_POINTER;
    *node = nullptr;
    const auto found = byPath_.find(path);
    if (found == byPath_.end() || found->second.empty()) return S_OK;
    IXMLDOMNode* first = entries_.at(found->second.front()).node;
    first->AddRef();
    *node = first;
    return S_OK;
}

HRESULT TicketNodeIndex::Forget(IXMLDOMNode* node) {
    if (!node) return E_POINTER;
    return CallNoThrow([&]() -> HRESULT {
        IUnknown* identity = IdentityOf(node);
        const auto entry = entries_.find(identity);
        if (entry == entries_.end()) return S_OK;
        std::vector<CComPtr<IXMLDOMNode>> children;
        HRESULT hr = ReadChildNodes(node, children);
        RETURN_IF_FAILED(hr);
        for (IXMLDOMNode* child : children) {
            hr = Forget(child);
            RETURN_IF_FAILED(hr);
        }
        for (const std::u16string* path : entry->second.paths) {
            const auto selected = byPath_.find(*path);
            if (selected == byPath_.end()) continue;
            std::erase(selected->second, identity);
            if (selected->second.empty()) byPath_.erase(selected);
        }
        entries_.erase(entry);
        return S_OK;
    });
}

HRESULT TicketNodeIndex::Learn(IXMLDOMNode* parent, IXMLDOMNode* child) {
    if (!parent || !child) return E_POINTER;
    return CallNoThrow([&]() -> HRESULT {
        const auto entry = entries_.find(IdentityOf(parent));
        // Under an element no path selects, nothing is selected either.
        if (entry == entries_.end()) return S_OK;
        const PathList parentPaths = entry->second.paths;
        return Add(child, parentPaths, false);
    });
}

}  // namespace xps
