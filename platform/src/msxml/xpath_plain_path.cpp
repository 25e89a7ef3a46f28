#include "xpath_plain_path.h"

#include <cstring>
#include <optional>
#include <string>

namespace xps::msxml {
namespace {

// A name test: the local name and, for a prefixed name, the bound URI.
struct NameTest {
    std::string local;
    std::optional<std::string> uri;  // none: the name is in no namespace
};

// [@a = 'text'], or with a length [substring(@a, 1, length) = 'text'].
struct Predicate {
    NameTest attribute;
    std::optional<std::size_t> length;
    std::string text;
};

struct Step {
    NameTest element;
    std::vector<Predicate> predicates;
    bool belowAnyAncestor = false;  // after "//": below the step before at any depth
};

enum class Anchor { kAnywhere, kDocument, kContext };

struct PlainPath {
    Anchor anchor = Anchor::kContext;
    std::vector<Step> steps;
    bool onlyChildSteps = true;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// A recursive-descent reader of the shapes above; any other text fails it.
class PlainPathParser {
public:
    PlainPathParser(std::string_view text, const std::vector<SelectionNamespace>& namespaces)
        : text_(text), namespaces_(namespaces) {}

    bool Parse(std::vector<PlainPath>& paths) {
        do {
            PlainPath path;
            if (!ParsePath(path)) return false;
            paths.push_back(std::move(path));
        } while (Take('|'));
        SkipSpace();
        if (at_ != text_.size()) return false;
        // Paths from the context node are answered step by step, only alone
        // and only through children; the others by one walk of the document.
        for (const PlainPath& path : paths)
            if (path.anchor == Anchor::kContext && (paths.size() > 1 || !path.onlyChildSteps)) return false;
        return true;
    }

private:
    void SkipSpace() {
        while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
    }
    bool Peek(char c) {
        SkipSpace();
        return at_ < text_.size() && text_[at_] == c;
    }
    bool Take(char c) {
        if (!Peek(c)) return false;
        ++at_;
        return true;
    }
    bool TakeWord(std::string_view word) {
        SkipSpace();
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    bool ParsePath(PlainPath& path) {
        if (Take('/')) {
            path.anchor = Anchor::kDocument;
            if (at_ < text_.size() && text_[at_] == '/') {
                ++at_;
                path.anchor = Anchor::kAnywhere;
            }
        }
        bool belowAnyAncestor = false;
        do {
            Step step;
            if (!ParseStep(step)) return false;
            step.belowAnyAncestor = belowAnyAncestor;
            path.steps.push_back(std::move(step));
            belowAnyAncestor = Peek('/') && at_ + 1 < text_.size() && text_[at_ + 1] == '/';
            if (belowAnyAncestor) {
                ++at_;
                path.onlyChildSteps = false;
            }
        } while (Take('/'));
        return true;
    }

    bool ParseNcName(std::string& name) {
        if (at_ >= text_.size() || !IsNameStart(text_[at_])) return false;
        const std::size_t start = at_;
        while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
        name.assign(text_.substr(start, at_ - start));
        return true;
    }

    // A QName without white space inside it, its prefix bound to a URI.
    bool ParseNameTest(NameTest& test) {
        SkipSpace();
        std::string first;
        if (!ParseNcName(first)) return false;
        if (at_ < text_.size() && text_[at_] == ':') {
            ++at_;
            if (!ParseNcName(test.local)) return false;
            // libxml2 binds "xml" itself, ahead of the registered prefixes.
            if (first == "xml") return false;
            for (const SelectionNamespace& ns : namespaces_)
                if (ns.prefix == first) test.uri = ns.uri;
            return test.uri.has_value();
        }
        test.local = std::move(first);
        return true;
    }

    bool ParseStep(Step& step) {
        if (!ParseNameTest(step.element)) return false;
        // A name followed by "(" is a function or a node type, "::" an axis.
        if (Peek('(') || Peek(':')) return false;
        while (Take('[')) {
            Predicate predicate;
            if (!ParsePredicate(predicate) || !Take(']')) return false;
            step.predicates.push_back(std::move(predicate));
        }
        return true;
    }

    // No white space after "@".
    bool ParseAttribute(NameTest& attribute) {
        return Take('@') && at_ < text_.size() && !IsSpace(text_[at_]) && ParseNameTest(attribute);
    }

    bool ParseWholeNumber(std::size_t& number) {
        SkipSpace();
        const std::size_t start = at_;
        number = 0;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            if (at_ - start >= 9) return false;  // far past any name
            number = number * 10 + static_cast<std::size_t>(text_[at_] - '0');
            ++at_;
        }
        // A fraction or an exponent would need rounding: not these shapes.
        return at_ > start && !Peek('.');
    }

    bool ParseLiteral(std::string& literal) {
        SkipSpace();
        if (at_ >= text_.size() || (text_[at_] != '\'' && text_[at_] != '"')) return false;
        const char quote = text_[at_++];
        const std::size_t end = text_.find(quote, at_);
        if (end == std::string_view::npos) return false;
        literal.assign(text_.substr(at_, end - at_));
        at_ = end + 1;
        return true;
    }

    bool ParsePredicate(Predicate& predicate) {
        if (Peek('@')) return ParseAttribute(predicate.attribute) && Take('=') && ParseLiteral(predicate.text);
        std::size_t start = 0, length = 0;
        if (!TakeWord("substring") || !Take('(') || !ParseAttribute(predicate.attribute) || !Take(',') ||
            !ParseWholeNumber(start) || start != 1 || !Take(',') || !ParseWholeNumber(length) || !Take(')'))
            return false;
        predicate.length = length;
        return Take('=') && ParseLiteral(predicate.text);
    }

    std::string_view text_;
    const std::vector<SelectionNamespace>& namespaces_;
    std::size_t at_ = 0;
};

// A walk that meets a node it does not model gives the question back to libxml2.
struct Unsupported {};

bool IsWalkedType(xmlElementType type) {
    return type == XML_ELEMENT_NODE || type == XML_TEXT_NODE || type == XML_CDATA_SECTION_NODE ||
           type == XML_COMMENT_NODE || type == XML_PI_NODE;
}

// Names hold no NUL, and a URI counts up to its first NUL, as libxml2 reads
// the registered one; most names differ in their first bytes.
bool Equal(const xmlChar* text, const std::string& expected) {
    return text && std::strcmp(reinterpret_cast<const char*>(text), expected.c_str()) == 0;
}

// An unprefixed test takes an element in no namespace, and an attribute in no
// namespace or in one without a prefix (libxml2's rule).
bool NameMatches(const xmlChar* name, const xmlNs* ns, const NameTest& test, bool attribute) {
    if (!Equal(name, test.local)) return false;
    if (!test.uri) return ns == nullptr || (attribute && ns->prefix == nullptr);
    return ns && Equal(ns->href, *test.uri);
}

// The attribute's string value. A value made of one text node is not copied.
std::string_view AttributeValue(const xmlAttr* attribute, std::string& joined) {
    const xmlNode* child = attribute->children;
    if (!child) return {};
    if (!child->next && child->type == XML_TEXT_NODE)
        return child->content ? std::string_view(reinterpret_cast<const char*>(child->content)) : std::string_view();
    joined.clear();
    for (; child; child = child->next) {
        if (child->type != XML_TEXT_NODE) throw Unsupported{};
        if (child->content) joined += reinterpret_cast<const char*>(child->content);
    }
    return joined;
}

// The first `count` characters of UTF-8 text (all of it when shorter).
std::string_view LeadingCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size() && seen < count; ++seen) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return text.substr(0, at);
}

bool PredicateHolds(const xmlNode* element, const Predicate& predicate) {
    const xmlAttr* found = nullptr;
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        if (NameMatches(attribute->name, attribute->ns, predicate.attribute, true)) {
            found = attribute;
            break;
        }
    }
    std::string joined;
    if (!predicate.length) {
        // A node set against a string: no attribute, no match.
        return found && AttributeValue(found, joined) == predicate.text;
    }
    // substring() reads the string value of the attribute, "" when there is none.
    const std::string_view value = found ? AttributeValue(found, joined) : std::string_view();
    return LeadingCharacters(value, *predicate.length) == predicate.text;
}

bool StepMatches(const xmlNode* node, const Step& step) {
    if (node->type != XML_ELEMENT_NODE || !NameMatches(node->name, node->ns, step.element, false)) return false;
    for (const Predicate& predicate : step.predicates)
        if (!PredicateHolds(node, predicate)) return false;
    return true;
}

// Whether the node matches step i with its ancestors matching the steps
// before it: the parent after "/", some ancestor after "//" (each one tried).
bool MatchesUpwards(const xmlNode* node, const PlainPath& path, std::size_t i) {
    if (!StepMatches(node, path.steps[i])) return false;
    const xmlNode* parent = node->parent;
    if (i == 0) return path.anchor == Anchor::kAnywhere || (parent && parent->type == XML_DOCUMENT_NODE);
    if (!path.steps[i].belowAnyAncestor) return parent && MatchesUpwards(parent, path, i - 1);
    for (const xmlNode* above = parent; above; above = above->parent)
        if (MatchesUpwards(above, path, i - 1)) return true;
    return false;
}

bool EndsPath(const xmlNode* node, const PlainPath& path) {
    return MatchesUpwards(node, path, path.steps.size() - 1);
}

void WalkAnywhere(xmlDocPtr document, const std::vector<PlainPath>& paths, bool firstOnly,
                  std::vector<xmlNodePtr>& nodes) {
    xmlNodePtr node = document->children;
    while (node) {
        if (!IsWalkedType(node->type)) throw Unsupported{};
        if (node->type == XML_ELEMENT_NODE) {
            for (const PlainPath& path : paths) {
                if (EndsPath(node, path)) {
                    nodes.push_back(node);
                    if (firstOnly) return;
                    break;
                }
            }
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        while (node && !node->next) {
            node = node->parent;
            if (node == reinterpret_cast<xmlNodePtr>(document)) return;
        }
        if (node) node = node->next;
    }
}

// Child steps from one node: each step's nodes share a depth, so none holds
// another and their children follow in document order.
void WalkChildren(xmlNodePtr from, const PlainPath& path, bool firstOnly, std::vector<xmlNodePtr>& nodes) {
    std::vector<xmlNodePtr> current{from}, next;
    for (std::size_t i = 0; i < path.steps.size(); ++i) {
        next.clear();
        const bool last = i + 1 == path.steps.size();
        for (xmlNodePtr parent : current) {
            for (xmlNodePtr child = parent->children; child; child = child->next) {
                if (!IsWalkedType(child->type)) throw Unsupported{};
                if (!StepMatches(child, path.steps[i])) continue;
                next.push_back(child);
                if (last && firstOnly) break;
            }
            if (last && firstOnly && !next.empty()) break;
        }
        current.swap(next);
        if (current.empty()) break;
    }
    nodes = std::move(current);
}

}  // namespace

bool EvaluatePlainPath(xmlNodePtr context, std::string_view expression,
                       const std::vector<SelectionNamespace>& namespaces, bool firstOnly,
                       std::vector<xmlNodePtr>* nodes) {
    nodes->clear();
    // libxml2 reads the expression as a C string, up to a NUL.
    if (!context || !context->doc || expression.find('\0') != std::string_view::npos) return false;
    std::vector<PlainPath> paths;
    if (!PlainPathParser(expression, namespaces).Parse(paths)) return false;
    try {
        const PlainPath& first = paths.front();
        if (paths.size() > 1 || first.anchor == Anchor::kAnywhere || !first.onlyChildSteps) {
            WalkAnywhere(context->doc, paths, firstOnly, *nodes);
            return true;
        }
        xmlNodePtr from = first.anchor == Anchor::kDocument ? reinterpret_cast<xmlNodePtr>(context->doc) : context;
        if (from->type != XML_ELEMENT_NODE && from->type != XML_DOCUMENT_NODE) return false;
        WalkChildren(from, first, firstOnly, *nodes);
        return true;
    } catch (const Unsupported&) {
        nodes->clear();
        return false;
    }
}

}  // namespace xps::msxml
