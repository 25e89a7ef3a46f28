#include "printticket/ticket_root_scan.h"

#include <cctype>
#include <string>

#include "printticket/private_namespaces.h"
#include "printticket/schema_element.h"
#include "printticket/schema_namespaces.h"

namespace xps {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool SameAscii(std::string_view text, std::u16string_view ascii) {
    if (text.size() != ascii.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) != ascii[i]) return false;
    return true;
}

// Reads the markup from its start; every step that meets what it does not
// expect gives up, so that only plain text is judged.
class StartTagScan {
public:
    explicit StartTagScan(std::string_view markup) : text_(markup) {}

    bool Run() {
        if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
        if (text_.starts_with("<?xml") && text_.size() > 5 && IsSpace(text_[5]) && !SkipDeclaration()) return false;
        // Comments, processing instructions and white space may come before the root.
        for (;;) {
            SkipSpace();
            if (text_.starts_with("<!--")) {
                if (!SkipPast("-->")) return false;
            } else if (text_.starts_with("<?")) {
                if (!SkipPast("?>")) return false;
            } else if (text_.starts_with("<") && text_.size() > 1 && text_[1] != '!') {
                text_.remove_prefix(1);
                return JudgeRoot();
            } else {
                return false;
            }
        }
    }

private:
    // The declaration must name UTF-8, or no encoding at all.
    bool SkipDeclaration() {
        const auto end = text_.find("?>");
        if (end == std::string_view::npos) return false;
        const std::string_view declaration = text_.substr(0, end);
        if (const auto at = declaration.find("encoding"); at != std::string_view::npos) {
            const auto quote = declaration.find_first_of("\"'", at);
            if (quote == std::string_view::npos) return false;
            const auto close = declaration.find(declaration[quote], quote + 1);
            if (close == std::string_view::npos) return false;
            std::string name(declaration.substr(quote + 1, close - quote - 1));
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name != "utf-8") return false;
        }
        text_.remove_prefix(end + 2);
        return true;
    }

    bool SkipPast(std::string_view end) {
        const auto at = text_.find(end);
        if (at == std::string_view::npos) return false;
        text_.remove_prefix(at + end.size());
        return true;
    }

    void SkipSpace() {
        while (!text_.empty() && IsSpace(text_.front())) text_.remove_prefix(1);
    }

    std::string_view TakeName() {
        std::size_t n = 0;
        while (n < text_.size() && !IsSpace(text_[n]) && text_[n] != '=' && text_[n] != '/' && text_[n] != '>') ++n;
        const std::string_view name = text_.substr(0, n);
        text_.remove_prefix(n);
        return name;
    }

    bool JudgeRoot() {
        const std::string_view name = TakeName();
        const auto colon = name.find(':');
        if (colon == std::string_view::npos || colon == 0) return false;
        const std::string_view prefix = name.substr(0, colon);
        if (!SameAscii(name.substr(colon + 1), kPrintTicketElement)) return false;
        if (SameAscii(prefix, kVelmoraPrefixName) || SameAscii(prefix, kDevmodePrefixName)) return false;
        for (;;) {
            SkipSpace();
            if (text_.empty() || text_.front() == '/' || text_.front() == '>') return false;  // prefix not bound here
            const std::string_view attribute = TakeName();
            SkipSpace();
            if (!text_.starts_with("=")) return false;
            text_.remove_prefix(1);
            SkipSpace();
            if (text_.empty() || (text_.front() != '"' && text_.front() != '\'')) return false;
            const auto close = text_.find(text_.front(), 1);
            if (close == std::string_view::npos) return false;
            const std::string_view value = text_.substr(1, close - 1);
            text_.remove_prefix(close + 1);
            if (attribute.starts_with("xmlns:") && attribute.substr(6) == prefix) {
                // A reference could spell the URI another way: not judged.
                if (value.find('&') != std::string_view::npos) return false;
                return SameAscii(value, kPrintSchemaFrameworkUri);
            }
        }
    }

    std::string_view text_;
};

}  // namespace

bool HasFrameworkTicketRoot(std::string_view markup) { return StartTagScan(markup).Run(); }

}  // namespace xps
