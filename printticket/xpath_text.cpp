#include "printticket/xpath_text.h"

#include "printticket/schema_element.h"

namespace xps {

std::u16string XPathLiteral(std::u16string_view text) {
    const bool hasDouble = text.find(u'"') != std::u16string_view::npos;
    const bool hasSingle = text.find(u'\'') != std::u16string_view::npos;
    std::u16string literal;
    if (!hasDouble || !hasSingle) {
        const char16_t quote = hasDouble ? u'\'' : u'"';
        literal.reserve(text.size() + 2);
        literal.push_back(quote);
        literal.append(text);
        literal.push_back(quote);
        return literal;
    }
    // Both quotes: double-quoted runs between the double quotes, each of
    // those as '"': a"b's gives concat("a", '"', "b's").
    literal = u"concat(";
    std::size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        const std::size_t quote = text.find(u'"', start);
        const std::size_t end = quote == std::u16string_view::npos ? text.size() : quote;
        if (end > start) {
            if (!first) literal.append(u", ");
            literal.push_back(u'"');
            literal.append(text.substr(start, end - start));
            literal.push_back(u'"');
            first = false;
        }
        if (quote == std::u16string_view::npos) break;
        if (!first) literal.append(u", ");
        literal.append(u"'\"'");
        first = false;
        start = quote + 1;
    }
    literal.push_back(u')');
    return literal;
}

std::u16string NamePredicate(std::u16string_view name) {
    std::u16string predicate = u"[@name = ";
    predicate += XPathLiteral(name);
    predicate += u']';
    return predicate;
}

XPathBuilder::XPathBuilder(std::u16string_view frameworkPrefix) : frameworkPrefix_(frameworkPrefix) {}

HRESULT XPathBuilder::AppendNamedStep(std::u16string_view element, std::u16string_view name) {
    if (frameworkPrefix_.empty()) return E_FAIL;
    path_ += u"//";
    path_ += frameworkPrefix_;
    path_ += element;
    path_ += NamePredicate(name);
    return S_OK;
}

HRESULT XPathBuilder::SelectFeature(std::u16string_view name) {
    return AppendNamedStep(kFeatureElement, name);
}

HRESULT XPathBuilder::SelectProperty(std::u16string_view name) {
    return AppendNamedStep(kPropertyElement, name);
}

HRESULT XPathBuilder::SelectScoredProperty(std::u16string_view name) {
    return AppendNamedStep(kScoredPropertyElement, name);
}

HRESULT XPathBuilder::SelectParameterInit(std::u16string_view name) {
    return AppendNamedStep(kParameterInitElement, name);
}

HRESULT XPathBuilder::SelectOptionOrOptionName(std::u16string_view devmodePrefix) {
    if (frameworkPrefix_.empty()) return E_FAIL;
    std::u16string optionName(devmodePrefix);
    optionName += u"OptionName";
    std::u16string path = path_;
    path += u'/';
    path += frameworkPrefix_;
    path += kOptionElement;
    path += u" | ";
    path += path_;
    path += u'/';
    path += frameworkPrefix_;
    path += kScoredPropertyElement;
    path += NamePredicate(optionName);
    path += u'/';
    path += frameworkPrefix_;
    path += kValueElement;
    path_ = std::move(path);
    return S_OK;
}

}  // namespace xps
