// XpsCreateUserToken: a token from the user database.
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "security/user_accounts.h"
#include "user_token.h"
#include "win/security.h"
#include "win/winbase.h"

namespace xps::security {
namespace {

bool FindUser(const char* name, UserToken& token) {
    passwd entry{};
    std::vector<char> buffer;
    const passwd* found = ReadAccount(getpwnam_r, name, entry, buffer);
    if (!found) return false;
    token.userName = found->pw_name;
    token.uid = found->pw_uid;
    token.gid = found->pw_gid;
    return true;
}

// The user's groups; getgrouplist names how many it needs when the list is short.
bool FindGroups(UserToken& token) {
    int count = 32;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::vector<gid_t> groups(static_cast<size_t>(count));
        int wanted = count;
        if (getgrouplist(token.userName.c_str(), token.gid, groups.data(), &wanted) >= 0) {
            groups.resize(static_cast<size_t>(wanted));
            token.groups = std::move(groups);
            return true;
        }
        if (wanted <= count || wanted > 65536) return false;
        count = wanted;
    }
    return false;
}

}  // namespace
}  // namespace xps::security

BOOL XpsCreateUserToken(const char* userName, HANDLE* token) {
    using xps::security::UserToken;
    if (!token) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *token = nullptr;
    if (!userName || !*userName) {
        SetLastError(ERROR_NO_SUCH_USER);
        return FALSE;
    }
    try {
        auto user = std::make_shared<UserToken>();
        if (!xps::security::FindUser(userName, *user)) {
            SetLastError(ERROR_NO_SUCH_USER);
            return FALSE;
        }
        if (!xps::security::FindGroups(*user)) {
            SetLastError(ERROR_NO_SUCH_USER);
            return FALSE;
        }
        HANDLE handle = RegisterPlatformHandle(HandleKind::Token, user, HandleClose::ByCloseHandle);
        if (!handle) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        *token = handle;
        return TRUE;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}
