#include "xml_serializer.h"

#include <string_view>
#include <vector>

#include "node_names.h"
#include "tree_walk.h"
#include "xmlchar_utf16.h"

namespace xps::msxml {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

struct Binding {
    std::string prefix;  // empty: the default namespace
    std::string uri;
};

// The prefixes in scope at the current point of the output.
class Scope {
public:
    const Binding* Find(std::string_view prefix) const {
        for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it)
            if (it->prefix == prefix) return &*it;
        return nullptr;
    }
    bool BoundSince(std::size_t mark, std::string_view prefix) const {
        for (std::size_t i = mark; i < bindings_.size(); ++i)
            if (bindings_[i].prefix == prefix) return true;
        return false;
    }
    void Bind(std::string prefix, std::string uri) { bindings_.push_back({std::move(prefix), std::move(uri)}); }
    std::size_t Mark() const { return bindings_.size(); }
    void Restore(std::size_t mark) { bindings_.resize(mark); }
    const Binding& At(std::size_t i) const { return bindings_[i]; }

    // A prefix bound nowhere in scope, for a namespace whose own prefix is
    // already taken on this element.
    std::string FreshPrefix() const {
        for (int n = 0;; ++n) {
            std::string candidate = "ns" + std::to_string(n);
            if (!Find(candidate)) return candidate;
        }
    }

private:
    std::vector<Binding> bindings_;
};

void AppendDeclaration(std::string& out, std::string_view prefix, std::string_view uri) {
    out += prefix.empty() ? " xmlns" : " xmlns:";
    out += prefix;
    out += "=\"";
    AppendEscapedAttribute(out, uri);
    out += '"';
}

void AppendAttributeValue(std::string& out, const xmlAttr* attribute) {
    for (const xmlNode* child = attribute->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE) {
            AppendEscapedAttribute(out, View(child->content));
        } else if (child->type == XML_ENTITY_REF_NODE) {
            out += '&';
            out += View(child->name);
            out += ';';
        }
    }
}

class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    void Write(const xmlNode* root) {
        WalkTree(
            const_cast<xmlNodePtr>(root), [&](xmlNodePtr node) { return Enter(node); },
            [&](xmlNodePtr node) { Leave(node); });
    }

private:
    struct Open {
        std::string name;
        std::size_t mark;
        bool hasChildren;
    };

    // Makes `uri` the namespace of `prefix` at this element, declaring it
    // when the output does not have it in scope yet; answers the prefix used.
    std::string Ensure(std::string prefix, std::string_view uri, std::size_t mark, bool forAttribute) {
        if (prefix == "xml") return prefix;
        if (!prefix.empty() || !forAttribute) {
            const Binding* bound = scope_.Find(prefix);
            if (bound && bound->uri == uri) return prefix;
            if (!scope_.BoundSince(mark, prefix)) {
                scope_.Bind(prefix, std::string(uri));
                return prefix;
            }
        }
        // Taken on this element by another namespace (or an attribute
        // without a prefix): a new prefix.
        std::string fresh = scope_.FreshPrefix();
        scope_.Bind(fresh, std::string(uri));
        return fresh;
    }

    bool Enter(const xmlNode* node) {
        switch (node->type) {
        case XML_ELEMENT_NODE:
            StartElement(node);
            return true;
        case XML_TEXT_NODE:
            AppendEscapedText(out_, View(node->content));
            return false;
        case XML_CDATA_SECTION_NODE: {
            out_ += "<![CDATA[";
            std::string_view text = View(node->content);
            // "]]>" cannot stand inside a section; it is split over two.
            for (std::size_t end; (end = text.find("]]>")) != std::string_view::npos;) {
                out_ += text.substr(0, end + 2);
                out_ += "]]><![CDATA[";
                text.remove_prefix(end + 2);
            }
            out_ += text;
            out_ += "]]>";
            return false;
        }
        case XML_COMMENT_NODE:
            out_ += "<!--";
            out_ += View(node->content);
            out_ += "-->";
            return false;
        case XML_PI_NODE:
            out_ += "<?";
            out_ += View(node->name);
            if (node->content && *node->content) {
                out_ += ' ';
                out_ += View(node->content);
            }
            out_ += "?>";
            return false;
        case XML_ENTITY_REF_NODE:
            out_ += '&';
            out_ += View(node->name);
            out_ += ';';
            return false;
        case XML_ATTRIBUTE_NODE: {
            const auto* attribute = reinterpret_cast<const xmlAttr*>(node);
            out_ += QualifiedName(node);
            out_ += "=\"";
            AppendAttributeValue(out_, attribute);
            out_ += '"';
            return false;
        }
        default:
            return false;
        }
    }

    void StartElement(const xmlNode* element) {
        const std::size_t mark = scope_.Mark();
        for (const xmlNs* d = element->nsDef; d; d = d->next) {
            if (d->prefix && xmlStrEqual(d->prefix, BAD_CAST "xml")) continue;
            scope_.Bind(std::string(View(d->prefix)), std::string(View(d->href)));
        }
        std::string name;
        if (element->ns && element->ns->href && *element->ns->href) {
            std::string prefix = Ensure(std::string(View(element->ns->prefix)), View(element->ns->href), mark, false);
            name = prefix.empty() ? std::string(View(element->name)) : prefix + ":" + std::string(View(element->name));
        } else {
            name = std::string(View(element->name));
            // In no namespace: undo an inherited default namespace.
            const Binding* fallback = scope_.Find("");
            if (name.find(':') == std::string::npos && fallback && !fallback->uri.empty() &&
                !scope_.BoundSince(mark, ""))
                scope_.Bind("", "");
        }
        // Declarations that the attributes' prefixes need come first, so the
        // attributes are gathered apart (in storage kept for the whole walk).
        std::string& attributes = attributes_;
        attributes.clear();
        for (const xmlAttr* a = element->properties; a; a = a->next) {
            attributes += ' ';
            if (a->ns && a->ns->href && *a->ns->href) {
                const std::string prefix = Ensure(std::string(View(a->ns->prefix)), View(a->ns->href), mark, true);
                attributes += prefix;
                attributes += ':';
            }
            attributes += View(a->name);
            attributes += "=\"";
            AppendAttributeValue(attributes, a);
            attributes += '"';
        }
        out_ += '<';
        out_ += name;
        for (std::size_t i = mark; i < scope_.Mark(); ++i) AppendDeclaration(out_, scope_.At(i).prefix, scope_.At(i).uri);
        out_ += attributes;
        const bool hasChildren = element->children != nullptr;
        out_ += hasChildren ? ">" : "/>";
        open_.push_back({std::move(name), mark, hasChildren});
    }

    void Leave(const xmlNode* node) {
        if (node->type != XML_ELEMENT_NODE) return;
        Open& open = open_.back();
        if (open.hasChildren) {
            out_ += "</";
            out_ += open.name;
            out_ += '>';
        }
        scope_.Restore(open.mark);
        open_.pop_back();
    }

    std::string& out_;
    Scope scope_;
    std::vector<Open> open_;
    std::string attributes_;
};

}  // namespace

void AppendEscapedText(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // A bare carriage return would become a line feed when read back.
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
}

void AppendEscapedAttribute(std::string& out, std::string_view value) {
    for (char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // Attribute value normalisation would turn these into spaces.
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
}

std::string SerializeNode(const xmlNode* node, XmlDeclaration declaration) {
    std::string out;
    if (node->type == XML_DOCUMENT_NODE) {
        // An empty document has no markup at all, not even a declaration.
        if (!node->children) return out;
        out += declaration == XmlDeclaration::Utf8 ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                                   : "<?xml version=\"1.0\"?>";
        out += kLineBreak;
        for (const xmlNode* child = node->children; child; child = child->next) {
            if (child->type == XML_DTD_NODE) continue;
            Writer(out).Write(child);
            out += kLineBreak;
        }
        return out;
    }
    Writer(out).Write(node);
    return out;
}

std::string SerializeDeclaration(const xmlNs* declaration) {
    std::string out = DeclarationName(declaration);
    out += "=\"";
    AppendEscapedAttribute(out, View(declaration->href));
    out += '"';
    return out;
}

}  // namespace xps::msxml
