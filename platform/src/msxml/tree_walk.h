// Document-order walks over libxml2 trees without recursion, so that a tree
// built deep through the DOM cannot exhaust the stack.
#pragma once

#include <libxml/tree.h>

namespace xps::msxml {

// Nodes whose `children` field is a list of child nodes of their own (an entity
// reference's points into the entity declaration, which is not part of the
// tree).
inline bool HasChildList(const xmlNode* node) {
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
    case XML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
        return true;
    default:
        return false;
    }
}

// Calls enter(node) for root and every descendant in document order; a false
// answer skips that node's children. leave(node) follows each node once its
// children are done. Neither may change the tree.
template <class Enter, class Leave>
void WalkTree(xmlNodePtr root, Enter&& enter, Leave&& leave) {
    xmlNodePtr node = root;
    for (;;) {
        if (enter(node) && HasChildList(node) && node->children) {
            node = node->children;
            continue;
        }
        for (;;) {
            leave(node);
            if (node == root) return;
            if (node->next) {
                node = node->next;
                break;
            }
            node = node->parent;
        }
    }
}

template <class Enter>
void WalkTree(xmlNodePtr root, Enter&& enter) {
    WalkTree(root, enter, [](xmlNodePtr) {});
}

}  // namespace xps::msxml
