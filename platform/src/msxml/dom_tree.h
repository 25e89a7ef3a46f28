// Edits of libxml2 trees under the DOM's lifetime rules: nodes are unlinked
// and linked by hand (libxml2's own helpers merge and free text nodes, which
// a wrapper may still hold), a detached subtree is made self-contained in its
// namespaces, and it is freed only when no wrapper is left in it.
#pragma once

#include <string_view>

#include <libxml/tree.h>

namespace xps::msxml {

class CDomDocument;

xmlNodePtr TreeRoot(xmlNodePtr node) noexcept;
bool IsAncestorOrSelf(const xmlNode* ancestor, const xmlNode* node) noexcept;

// Whether any node, attribute or namespace declaration in the subtree has a
// wrapper; the root's own wrapper is not counted when `ignoreRoot`.
bool SubtreeHasWrapper(xmlNodePtr root, bool ignoreRoot = false) noexcept;

// Takes a child or an attribute out of its parent; it becomes a detached
// subtree of the document. Namespaces it used from above are replaced by
// copies the document owns.
void DetachSubtree(CDomDocument& owner, xmlNodePtr node);
// Detaches and frees the node at once unless something wraps it.
void DiscardSubtree(CDomDocument& owner, xmlNodePtr node);
void DiscardChildren(CDomDocument& owner, xmlNodePtr parent);

// Links a detached subtree as a child of `parent`, before `before` (null: at
// the end).
void LinkChild(CDomDocument& owner, xmlNodePtr parent, xmlNodePtr child, xmlNodePtr before);
// Links a detached attribute to `element` before `before` (null: at the end).
void LinkAttribute(CDomDocument& owner, xmlNodePtr element, xmlAttrPtr attribute, xmlAttrPtr before);

// Replaces the children of an attribute by one text node.
void SetAttributeText(CDomDocument& owner, xmlAttrPtr attribute, std::string_view value);

// A copy of `source` (with its descendants when `deep`; an element's
// attributes always) in `target`'s tree `doc`, registered as detached.
xmlNodePtr CloneSubtree(CDomDocument& target, xmlDocPtr doc, xmlNodePtr source, bool deep);

// Whether MoveSubtree can take the element: attached to its tree, nothing in
// it wrapped, and holding only what the deep copy keeps as it is (elements,
// text, CDATA, comments, processing instructions; attributes of text that are
// no IDs).
bool CanMoveSubtree(xmlNodePtr element) noexcept;
// Moves such an element out of `source`'s tree to the end of `parent`'s
// children in `target`'s tree, leaving the tree as CloneSubtree and LinkChild
// would have: names and text that the source's dictionary holds are made
// anew for the target, namespaces declared above the element become the
// target's own.
void MoveSubtree(CDomDocument& source, CDomDocument& target, xmlNodePtr parent, xmlNodePtr element);

}  // namespace xps::msxml
