// ImpersonateLoggedOnUser and RevertToSelf on the calling thread's file-system
// identity.
//
// Linux keeps credentials per thread; the raw system calls change only the
// calling thread (glibc's setgroups wrapper would change every thread, so it is
// not used). Changing to another user needs CAP_SETGID and CAP_SETUID; without
// them setgroups refuses and setfsuid/setfsgid silently keep the old id, so every
// change is read back and a partial change is undone.
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>
#include <utility>
#include <vector>

#include "file_system_identity.h"
#include "user_token.h"
#include "win/security.h"
#include "win/winbase.h"

namespace xps::security {
namespace {

struct ThreadIdentity {
    uid_t fsuid = 0;
    gid_t fsgid = 0;
    std::vector<gid_t> groups;
};

bool CurrentGroups(std::vector<gid_t>& groups) {
    const long count = syscall(SYS_getgroups, 0, nullptr);
    if (count < 0) return false;
    groups.resize(static_cast<size_t>(count));
    const long got = syscall(SYS_getgroups, count, groups.data());
    if (got < 0) return false;
    groups.resize(static_cast<size_t>(got));
    return true;
}

bool SetGroups(const std::vector<gid_t>& groups) {
    return syscall(SYS_setgroups, groups.size(), groups.empty() ? nullptr : groups.data()) == 0;
}

bool SetFsGid(gid_t gid) {
    syscall(SYS_setfsgid, gid);
    return CurrentFileSystemGroup() == gid;
}

bool SetFsUid(uid_t uid) {
    syscall(SYS_setfsuid, uid);
    return CurrentFileSystemUser() == uid;
}

// Groups first and the user id last: while the file-system user is still the
// process's own, the group changes are allowed if they are allowed at all.
bool SwitchTo(const UserToken& user) {
    return SetGroups(user.groups) && SetFsGid(user.gid) && SetFsUid(user.uid);
}

// The user id first, so that the thread gets its file-system capabilities back
// before the groups are set; the groups only when they differ (setting them at
// all needs CAP_SETGID).
bool Restore(const ThreadIdentity& identity) {
    bool ok = SetFsUid(identity.fsuid);
    ok = SetFsGid(identity.fsgid) && ok;
    std::vector<gid_t> groups;
    if (!CurrentGroups(groups) || groups != identity.groups) ok = SetGroups(identity.groups) && ok;
    return ok;
}

struct ThreadState {
    bool impersonating = false;
    ThreadIdentity own;                  // the identity to revert to
    std::shared_ptr<UserToken> current;  // the user taken on, while impersonating
};

thread_local ThreadState t_state;

}  // namespace
}  // namespace xps::security

BOOL ImpersonateLoggedOnUser(HANDLE hToken) {
    using namespace xps::security;
    auto user = LookupPlatformHandleAs<UserToken>(hToken, HandleKind::Token);
    if (!user) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    try {
        ThreadState& state = t_state;
        if (!state.impersonating) {
            ThreadIdentity own;
            own.fsuid = CurrentFileSystemUser();
            own.fsgid = CurrentFileSystemGroup();
            if (!CurrentGroups(own.groups)) {
                SetLastError(ERROR_ACCESS_DENIED);
                return FALSE;
            }
            state.own = std::move(own);
        } else if (!Restore(state.own)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        std::shared_ptr<UserToken> previous = std::move(state.current);
        state.impersonating = false;

        // The process's own user: nothing to change.
        if (user->uid == geteuid()) return TRUE;

        if (SwitchTo(*user)) {
            state.current = std::move(user);
            state.impersonating = true;
            return TRUE;
        }
        // Put the thread back as it was before this call.
        Restore(state.own);
        if (previous && SwitchTo(*previous)) {
            state.current = std::move(previous);
            state.impersonating = true;
        } else if (previous) {
            Restore(state.own);
        }
        SetLastError(ERROR_PRIVILEGE_NOT_HELD);
        return FALSE;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}

BOOL RevertToSelf() {
    using namespace xps::security;
    ThreadState& state = t_state;
    if (!state.impersonating) return TRUE;
    if (!Restore(state.own)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    state.impersonating = false;
    state.current.reset();
    return TRUE;
}
