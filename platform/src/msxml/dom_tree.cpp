#include "dom_tree.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "com_support.h"
#include "dom_document.h"
#include "tree_walk.h"

namespace xps::msxml {
namespace {

bool HasWrapper(const void* privateField) { return privateField != nullptr; }

// Whether `ns` is declared on `holder` or one of its ancestors up to `top`.
bool DeclaredWithin(const xmlNode* top, const xmlNode* holder, const xmlNs* ns) {
    for (const xmlNode* x = holder; x; x = x->parent) {
        if (x->type == XML_ELEMENT_NODE) {
            for (const xmlNs* d = x->nsDef; d; d = d->next)
                if (d == ns) return true;
        }
        if (x == top) break;
    }
    return false;
}

// Points every namespace that the subtree uses from outside itself at a copy
// the document owns, so the subtree no longer depends on its old ancestors.
void LocalizeNamespaces(CDomDocument& owner, xmlNodePtr subtree) {
    std::unordered_map<xmlNsPtr, xmlNsPtr> copies;
    auto fix = [&](const xmlNode* holder, xmlNsPtr& ns) {
        if (!ns || owner.IsDocumentNamespace(ns) || ns == subtree->doc->oldNs) return;
        if (DeclaredWithin(subtree, holder, ns)) return;
        xmlNsPtr& copy = copies[ns];
        if (!copy) copy = owner.SharedNodeNamespace(ns->href, ns->prefix);
        ns = copy;
    };
    WalkTree(subtree, [&](xmlNodePtr node) {
        if (node->type == XML_ELEMENT_NODE) {
            fix(node, node->ns);
            for (xmlAttrPtr a = node->properties; a; a = a->next) fix(node, a->ns);
            return true;
        }
        if (node->type == XML_ATTRIBUTE_NODE) {
            fix(node, node->ns);
            return false;
        }
        return false;
    });
}

struct NodeDeleter {
    void operator()(xmlNodePtr node) const { xmlFreeNode(node); }
};
using OwnedNode = std::unique_ptr<xmlNode, NodeDeleter>;

void AppendChildRaw(xmlNodePtr parent, xmlNodePtr child) {
    child->parent = parent;
    child->next = nullptr;
    child->prev = parent->last;
    if (parent->last) parent->last->next = child;
    else parent->children = child;
    parent->last = child;
}

// Copies of a source subtree's namespace declarations and of the namespaces
// it uses from outside. Most subtrees use a few namespaces, kept in a list;
// a table takes over for more.
class NamespaceMap {
public:
    NamespaceMap(CDomDocument& target, xmlDocPtr doc) : target_(target), doc_(doc) {}

    void CopyDeclarations(const xmlNode* source, xmlNodePtr copy) {
        xmlNsPtr* tail = &copy->nsDef;
        for (xmlNsPtr d = source->nsDef; d; d = d->next) {
            xmlNsPtr c = Required(xmlNewNs(nullptr, d->href, d->prefix));
            *tail = c;
            tail = &c->next;
            Slot(d) = c;
        }
    }

    xmlNsPtr Map(xmlNsPtr ns) {
        if (!ns) return nullptr;
        xmlNsPtr& mapped = Slot(ns);
        if (mapped) return mapped;
        if (ns->prefix && xmlStrEqual(ns->prefix, BAD_CAST "xml"))
            mapped = Required(xmlSearchNs(doc_, reinterpret_cast<xmlNodePtr>(doc_), ns->prefix));
        else
            mapped = target_.SharedNodeNamespace(ns->href, ns->prefix);
        return mapped;
    }

private:
    static constexpr std::size_t kListed = 16;

    // The copy of a source namespace, null until it is made.
    xmlNsPtr& Slot(xmlNsPtr source) {
        if (!table_.empty()) return table_[source];
        for (auto& [from, to] : list_)
            if (from == source) return to;
        if (list_.size() < kListed) return list_.emplace_back(source, nullptr).second;
        for (const auto& [from, to] : list_) table_.emplace(from, to);
        list_.clear();
        return table_[source];
    }

    CDomDocument& target_;
    xmlDocPtr doc_;
    std::vector<std::pair<xmlNsPtr, xmlNsPtr>> list_;
    std::unordered_map<xmlNsPtr, xmlNsPtr> table_;
};

xmlAttrPtr CopyAttribute(xmlDocPtr doc, const xmlAttr* source, NamespaceMap& namespaces) {
    xmlAttrPtr copy = Required(xmlNewDocProp(doc, source->name, nullptr));
    OwnedNode guard(reinterpret_cast<xmlNodePtr>(copy));
    copy->ns = namespaces.Map(source->ns);
    for (const xmlNode* child = source->children; child; child = child->next) {
        xmlNodePtr text = nullptr;
        if (child->type == XML_TEXT_NODE) text = Required(xmlNewDocText(doc, child->content));
        else if (child->type == XML_ENTITY_REF_NODE) text = Required(xmlNewReference(doc, child->name));
        if (text) AppendChildRaw(reinterpret_cast<xmlNodePtr>(copy), text);
    }
    guard.release();
    return copy;
}

// One node without its children; null for a kind the DOM does not copy.
xmlNodePtr CopyOne(xmlDocPtr doc, const xmlNode* source, NamespaceMap& namespaces) {
    switch (source->type) {
    case XML_ELEMENT_NODE: {
        OwnedNode copy(Required(xmlNewDocNode(doc, nullptr, source->name, nullptr)));
        namespaces.CopyDeclarations(source, copy.get());
        copy->ns = namespaces.Map(source->ns);
        xmlAttrPtr* tail = &copy->properties;
        xmlAttrPtr previous = nullptr;
        for (const xmlAttr* a = source->properties; a; a = a->next) {
            xmlAttrPtr c = CopyAttribute(doc, a, namespaces);
            c->parent = copy.get();
            c->prev = previous;
            *tail = c;
            tail = &c->next;
            previous = c;
        }
        return copy.release();
    }
    case XML_ATTRIBUTE_NODE:
        return reinterpret_cast<xmlNodePtr>(
            CopyAttribute(doc, reinterpret_cast<const xmlAttr*>(source), namespaces));
    case XML_TEXT_NODE:
        return Required(xmlNewDocText(doc, source->content));
    case XML_CDATA_SECTION_NODE:
        return Required(xmlNewCDataBlock(doc, source->content, xmlStrlen(source->content)));
    case XML_COMMENT_NODE:
        return Required(xmlNewDocComment(doc, source->content));
    case XML_PI_NODE:
        return Required(xmlNewDocPI(doc, source->name, source->content));
    case XML_ENTITY_REF_NODE:
        return Required(xmlNewReference(doc, source->name));
    default:
        return nullptr;
    }
}

}  // namespace

xmlNodePtr TreeRoot(xmlNodePtr node) noexcept {
    while (node->parent) node = node->parent;
    return node;
}

bool IsAncestorOrSelf(const xmlNode* ancestor, const xmlNode* node) noexcept {
    for (; node; node = node->parent)
        if (node == ancestor) return true;
    return false;
}

bool SubtreeHasWrapper(xmlNodePtr root, bool ignoreRoot) noexcept {
    bool found = false;
    WalkTree(root, [&](xmlNodePtr node) {
        if (found) return false;
        if (HasWrapper(node->_private) && !(ignoreRoot && node == root)) {
            found = true;
            return false;
        }
        if (node->type == XML_ELEMENT_NODE) {
            for (xmlNsPtr d = node->nsDef; d; d = d->next)
                if (HasWrapper(d->_private)) found = true;
            for (xmlAttrPtr a = node->properties; a && !found; a = a->next) {
                if (HasWrapper(a->_private)) found = true;
                for (xmlNodePtr t = a->children; t && !found; t = t->next)
                    if (HasWrapper(t->_private)) found = true;
            }
        }
        return !found;
    });
    return found;
}

void DetachSubtree(CDomDocument& owner, xmlNodePtr node) {
    if (!node->parent) return;
    xmlNodePtr oldRoot = TreeRoot(node);
    LocalizeNamespaces(owner, node);
    owner.AddDetachedRoot(node);
    xmlUnlinkNode(node);
    owner.Touch();
    // The node may have been what kept a detached tree alive.
    if (oldRoot->type != XML_DOCUMENT_NODE) owner.CollectIfUnwrapped(oldRoot);
}

void DiscardSubtree(CDomDocument& owner, xmlNodePtr node) {
    DetachSubtree(owner, node);
    owner.CollectIfUnwrapped(node);
}

void DiscardChildren(CDomDocument& owner, xmlNodePtr parent) {
    while (parent->children) DiscardSubtree(owner, parent->children);
}

void LinkChild(CDomDocument& owner, xmlNodePtr parent, xmlNodePtr child, xmlNodePtr before) {
    owner.RemoveDetachedRoot(child);
    child->parent = parent;
    if (before) {
        child->next = before;
        child->prev = before->prev;
        if (before->prev) before->prev->next = child;
        else parent->children = child;
        before->prev = child;
    } else {
        AppendChildRaw(parent, child);
    }
    owner.Touch();
}

void LinkAttribute(CDomDocument& owner, xmlNodePtr element, xmlAttrPtr attribute, xmlAttrPtr before) {
    owner.RemoveDetachedRoot(reinterpret_cast<xmlNodePtr>(attribute));
    attribute->parent = element;
    attribute->next = before;
    if (before) {
        attribute->prev = before->prev;
        if (before->prev) before->prev->next = attribute;
        else element->properties = attribute;
        before->prev = attribute;
    } else {
        attribute->prev = nullptr;
        if (!element->properties) {
            element->properties = attribute;
        } else {
            xmlAttrPtr last = element->properties;
            while (last->next) last = last->next;
            last->next = attribute;
            attribute->prev = last;
        }
    }
    owner.Touch();
}

void SetAttributeText(CDomDocument& owner, xmlAttrPtr attribute, std::string_view value) {
    auto* node = reinterpret_cast<xmlNodePtr>(attribute);
    DiscardChildren(owner, node);
    if (!value.empty()) {
        xmlNodePtr text = Required(
            xmlNewDocTextLen(attribute->doc, reinterpret_cast<const xmlChar*>(value.data()),
                             static_cast<int>(value.size())));
        AppendChildRaw(node, text);
    }
    owner.Touch();
}

xmlNodePtr CloneSubtree(CDomDocument& target, xmlDocPtr doc, xmlNodePtr source, bool deep) {
    NamespaceMap namespaces(target, doc);
    OwnedNode root;
    std::vector<xmlNodePtr> parents;
    WalkTree(
        source,
        [&](xmlNodePtr node) {
            xmlNodePtr copy = CopyOne(doc, node, namespaces);
            if (!copy) return false;
            if (!root) root.reset(copy);
            else AppendChildRaw(parents.back(), copy);
            const bool descend = deep && node->type == XML_ELEMENT_NODE;
            if (descend) parents.push_back(copy);
            return descend;
        },
        [&](xmlNodePtr node) {
            if (deep && node->type == XML_ELEMENT_NODE) parents.pop_back();
        });
    if (!root) throw PlatformError(E_INVALIDARG);
    target.AddDetachedRoot(root.get());
    return root.release();
}

namespace {

bool MovableKind(const xmlNode* node) {
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool CanMoveSubtree(xmlNodePtr element) noexcept {
    if (element->type != XML_ELEMENT_NODE || !element->parent || TreeRoot(element)->type != XML_DOCUMENT_NODE ||
        SubtreeHasWrapper(element))
        return false;
    bool movable = true;
    WalkTree(element, [&](xmlNodePtr node) {
        if (!movable) return false;
        if (!MovableKind(node)) {
            movable = false;
            return false;
        }
        if (node->type != XML_ELEMENT_NODE) return false;
        for (xmlAttrPtr a = node->properties; a && movable; a = a->next) {
            // An ID stays registered with its own document.
            if (a->atype == XML_ATTRIBUTE_ID) movable = false;
            for (xmlNodePtr t = a->children; t && movable; t = t->next)
                if (t->type != XML_TEXT_NODE) movable = false;
        }
        return movable;
    });
    return movable;
}

void MoveSubtree(CDomDocument& source, CDomDocument& target, xmlNodePtr parent, xmlNodePtr element) {
    xmlDictPtr fromDict = element->doc->dict;
    xmlDocPtr to = target.Xml();
    // Everything that needs memory is made first, so that a failure leaves
    // both trees as they were.
    std::vector<std::pair<const xmlChar**, const xmlChar*>> names;
    std::vector<std::pair<xmlChar**, xmlChar*>> texts;
    std::vector<std::pair<xmlNsPtr*, xmlNsPtr>> spaces;
    std::vector<xmlNodePtr> nodes;
    auto dropTexts = [&] {
        for (auto& text : texts) xmlFree(text.second);
        if (!to->dict)
            for (auto& name : names) xmlFree(const_cast<xmlChar*>(name.second));
    };
    try {
        auto renameIfShared = [&](const xmlChar*& name) {
            if (!name || !fromDict || !xmlDictOwns(fromDict, name)) return;
            const xmlChar* made = to->dict ? xmlDictLookup(to->dict, name, -1) : xmlStrdup(name);
            names.emplace_back(&name, Required(made));
        };
        auto copyIfShared = [&](xmlChar*& text) {
            if (!text || !fromDict || !xmlDictOwns(fromDict, text)) return;
            texts.emplace_back(&text, Required(xmlStrdup(text)));
        };
        auto remap = [&](const xmlNode* holder, xmlNsPtr& ns) {
            if (!ns || DeclaredWithin(element, holder, ns)) return;
            xmlNsPtr mapped = ns->prefix && xmlStrEqual(ns->prefix, BAD_CAST "xml")
                                  ? Required(xmlSearchNs(to, reinterpret_cast<xmlNodePtr>(to), ns->prefix))
                                  : target.SharedNodeNamespace(ns->href, ns->prefix);
            spaces.emplace_back(&ns, mapped);
        };
        WalkTree(element, [&](xmlNodePtr node) {
            nodes.push_back(node);
            renameIfShared(node->name);
            if (node->type != XML_ELEMENT_NODE) {
                copyIfShared(node->content);
                return false;
            }
            remap(node, node->ns);
            for (xmlAttrPtr a = node->properties; a; a = a->next) {
                nodes.push_back(reinterpret_cast<xmlNodePtr>(a));
                renameIfShared(a->name);
                remap(node, a->ns);
                for (xmlNodePtr t = a->children; t; t = t->next) {
                    nodes.push_back(t);
                    copyIfShared(t->content);
                }
            }
            return true;
        });
    } catch (...) {
        dropTexts();
        throw;
    }
    for (auto& [slot, name] : names) *slot = name;
    for (auto& [slot, text] : texts) *slot = text;
    for (auto& [slot, ns] : spaces) *slot = ns;
    for (xmlNodePtr node : nodes) node->doc = to;
    xmlUnlinkNode(element);
    source.Touch();
    LinkChild(target, parent, element, nullptr);
}

}  // namespace xps::msxml
