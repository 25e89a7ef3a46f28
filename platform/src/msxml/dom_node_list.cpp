#include "dom_node_list.h"

#include "dom_document.h"
#include "tree_walk.h"

namespace xps::msxml {
xmlNodePtr CDomChildList::At(LONG index) {
    if (index < 0) return nullptr;
    xmlNodePtr parent = parent_.Node();
    if (!parent || !HasChildList(parent)) return nullptr;
    const unsigned long stamp = parent_.Owner().Mutations();
    xmlNodePtr node = parent->children;
    LONG position = 0;
    if (cacheValid_ && cachedStamp_ == stamp && cachedIndex_ <= index) {
        node = cachedNode_;
        position = cachedIndex_;
    }
    while (node && position < index) {
        node = node->next;
        ++position;
    }
    if (node) {
        cacheValid_ = true;
        cachedStamp_ = stamp;
        cachedIndex_ = position;
        cachedNode_ = node;
    }
    return node;
}

HRESULT CDomChildList::get_item(LONG index, IXMLDOMNode** listItem) {
    return Guarded([&] { return ReturnNode(parent_.Owner(), At(index), listItem); });
}

HRESULT CDomChildList::get_length(LONG* listLength) {
    if (!listLength) return E_POINTER;
    *listLength = 0;
    xmlNodePtr parent = parent_.Node();
    if (!parent || !HasChildList(parent)) return S_OK;
    LONG count = 0;
    for (xmlNodePtr child = parent->children; child; child = child->next) ++count;
    *listLength = count;
    return S_OK;
}

HRESULT CDomChildList::nextNode(IXMLDOMNode** nextItem) {
    return Guarded([&] {
        const HRESULT hr = ReturnNode(parent_.Owner(), At(cursor_), nextItem);
        if (hr == S_OK) ++cursor_;
        return hr;
    });
}

HRESULT CDomChildList::reset() {
    cursor_ = 0;
    return S_OK;
}

HRESULT CDomStaticList::get_item(LONG index, IXMLDOMNode** listItem) {
    if (!listItem) return E_POINTER;
    *listItem = nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= nodes_.size()) return S_FALSE;
    return nodes_[static_cast<std::size_t>(index)].CopyTo(listItem);
}

HRESULT CDomStaticList::get_length(LONG* listLength) {
    if (!listLength) return E_POINTER;
    *listLength = static_cast<LONG>(nodes_.size());
    return S_OK;
}

HRESULT CDomStaticList::nextNode(IXMLDOMNode** nextItem) {
    if (!nextItem) return E_POINTER;
    *nextItem = nullptr;
    if (cursor_ >= nodes_.size()) return S_FALSE;
    return nodes_[cursor_++].CopyTo(nextItem);
}

HRESULT CDomStaticList::reset() {
    cursor_ = 0;
    return S_OK;
}

}  // namespace xps::msxml
