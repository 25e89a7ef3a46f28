#include "security/user_accounts.h"

namespace xps::security {

std::string AccountHomeFolder(uid_t uid) {
    passwd entry{};
    std::vector<char> buffer;
    const passwd* found = ReadAccount(getpwuid_r, uid, entry, buffer);
    if (!found || !found->pw_dir || found->pw_dir[0] != '/') return {};
    return found->pw_dir;
}

}  // namespace xps::security
