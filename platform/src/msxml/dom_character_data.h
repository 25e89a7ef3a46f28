// Text and CDATA section nodes, and the node kinds that have no interface of
// their own here (comments, processing instructions).
#pragma once

#include "dom_node.h"

namespace xps::msxml {

class CDomText final : public DomTreeNode<IXMLDOMText> {
public:
    using DomTreeNode::DomTreeNode;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT get_data(BSTR* data) override;
    HRESULT put_data(BSTR data) override;
    HRESULT get_length(LONG* dataLength) override;
};

class CDomOtherNode final : public DomTreeNode<IXMLDOMNode> {
public:
    using DomTreeNode::DomTreeNode;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
};

}  // namespace xps::msxml
