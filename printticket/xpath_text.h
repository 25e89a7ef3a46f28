// XPath expressions over tickets. Names come from tickets and filters, so they
// enter an expression only as quoted string literals.
#pragma once

#include <string>
#include <string_view>

#include "win/types.h"

namespace xps {

// A string literal that XPath reads back as exactly `text`: "text" normally,
// 'text' when it holds a double quote, concat(...) when it holds both quotes.
std::u16string XPathLiteral(std::u16string_view text);

// The predicate [@name = literal].
std::u16string NamePredicate(std::u16string_view name);

// Builds one lookup path step by step. Every appender fails with E_FAIL when
// the framework prefix (with its colon) is empty.
class XPathBuilder {
public:
    explicit XPathBuilder(std::u16string_view frameworkPrefix);

    // //psf:Feature[@name = "name"] and likewise for the other three.
    HRESULT SelectFeature(std::u16string_view name);
    HRESULT SelectProperty(std::u16string_view name);
    HRESULT SelectScoredProperty(std::u16string_view name);
    HRESULT SelectParameterInit(std::u16string_view name);
    // P becomes P/psf:Option | P/psf:ScoredProperty[@name = "<D>OptionName"]/psf:Value
    // with D the Devmode prefix: the option of a feature, or the value of the
    // scored property that carries the choice of a valued feature.
    HRESULT SelectOptionOrOptionName(std::u16string_view devmodePrefix);

    const std::u16string& Path() const { return path_; }

private:
    HRESULT AppendNamedStep(std::u16string_view element, std::u16string_view name);

    std::u16string path_;
    std::u16string frameworkPrefix_;
};

}  // namespace xps
