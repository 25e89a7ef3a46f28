// ExpandEnvironmentStringsForUserW from the token's user account.
#include <map>
#include <string>

#include "core/utf_text.h"
#include "security/user_accounts.h"
#include "security/user_runtime_folder.h"
#include "security/user_token.h"
#include "win/files.h"
#include "win/winbase.h"

namespace xps::files {
namespace {

std::u16string Upper(std::u16string_view text) {
    std::u16string upper(text);
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    return upper;
}

std::map<std::u16string, std::u16string> UserVariables(const security::UserToken& user) {
    std::map<std::u16string, std::u16string> variables;
    variables[u"USERNAME"] = text::ToUtf16(user.userName);
    if (const std::string home = security::AccountHomeFolder(user.uid); !home.empty()) {
        variables[u"USERPROFILE"] = text::ToUtf16(home);
        variables[u"HOME"] = text::ToUtf16(home);
    }
    // The account's folder only: this process's environment is the service's,
    // not the user's.
    if (const std::string runtime = security::UserRuntimeFolder(user.uid, security::RuntimeFolderSource::Account);
        !runtime.empty()) {
        variables[u"TMP"] = text::ToUtf16(runtime);
        variables[u"TEMP"] = text::ToUtf16(runtime);
    }
    return variables;
}

std::u16string Expand(std::u16string_view source, const std::map<std::u16string, std::u16string>& variables) {
    std::u16string result;
    std::size_t at = 0;
    while (at < source.size()) {
        const std::size_t open = source.find(u'%', at);
        if (open == std::u16string_view::npos) break;
        const std::size_t close = source.find(u'%', open + 1);
        if (close == std::u16string_view::npos) break;
        result.append(source.substr(at, open - at));
        const auto found = variables.find(Upper(source.substr(open + 1, close - open - 1)));
        if (found != variables.end() && close > open + 1) {
            result += found->second;
            at = close + 1;
        } else {
            // Unknown: kept as written; its closing sign may open the next name.
            result.append(source.substr(open, close - open));
            at = close;
        }
    }
    result.append(source.substr(at));
    return result;
}

}  // namespace
}  // namespace xps::files

BOOL ExpandEnvironmentStringsForUserW(HANDLE hToken, LPCWSTR lpSrc, LPWSTR lpDest, DWORD dwSize) {
    using namespace xps::files;
    if (!lpSrc || (!lpDest && dwSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto user = LookupPlatformHandleAs<xps::security::UserToken>(hToken, HandleKind::Token);
    if (!user) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    try {
        const std::u16string expanded = Expand(lpSrc, UserVariables(*user));
        if (!lpDest || expanded.size() + 1 > dwSize) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        expanded.copy(lpDest, expanded.size());
        lpDest[expanded.size()] = 0;
        return TRUE;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}
