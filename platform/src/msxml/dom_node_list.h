// IXMLDOMNodeList: the live list of a node's children, and the fixed list of
// a selection's result.
#pragma once

#include <vector>

#include "dom_node.h"

namespace xps::msxml {

// Follows the children as they change. Positions are cached while the
// document is unchanged, so walking the list by index stays linear.
class CDomChildList final : public ComObject<IXMLDOMNodeList> {
public:
    explicit CDomChildList(DomNodeObject& parent) : parent_(parent), holder_(parent.NodeInterface()) {}

    HRESULT get_item(LONG index, IXMLDOMNode** listItem) override;
    HRESULT get_length(LONG* listLength) override;
    HRESULT nextNode(IXMLDOMNode** nextItem) override;
    HRESULT reset() override;

private:
    ~CDomChildList() override = default;
    xmlNodePtr At(LONG index);

    DomNodeObject& parent_;
    CComPtr<IXMLDOMNode> holder_;  // keeps the parent alive
    LONG cursor_ = 0;
    unsigned long cachedStamp_ = 0;
    bool cacheValid_ = false;
    LONG cachedIndex_ = 0;
    xmlNodePtr cachedNode_ = nullptr;
};

// A snapshot: later changes of the tree do not change it.
class CDomStaticList final : public ComObject<IXMLDOMNodeList> {
public:
    explicit CDomStaticList(std::vector<CComPtr<IXMLDOMNode>> nodes) : nodes_(std::move(nodes)) {}

    HRESULT get_item(LONG index, IXMLDOMNode** listItem) override;
    HRESULT get_length(LONG* listLength) override;
    HRESULT nextNode(IXMLDOMNode** nextItem) override;
    HRESULT reset() override;

private:
    ~CDomStaticList() override = default;

    std::vector<CComPtr<IXMLDOMNode>> nodes_;
    std::size_t cursor_ = 0;
};

}  // namespace xps::msxml
