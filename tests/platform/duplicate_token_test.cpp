#include <pwd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "win/security.h"
#include "win/winbase.h"

namespace {

uid_t FileSystemUser() { return static_cast<uid_t>(syscall(SYS_setfsuid, static_cast<uid_t>(-1))); }

std::string UserName(uid_t uid) {
    const passwd* entry = getpwuid(uid);
    return entry ? entry->pw_name : "";
}

TEST(DuplicateTokenTest, CopyNamesTheSameUserAndOutlivesTheOriginal) {
    // Root can take another user on, which shows whose token the copy is.
    const uid_t target = geteuid() == 0 ? 65534 : geteuid();
    const std::string name = UserName(target);
    if (name.empty()) GTEST_SKIP() << "no user database entry for uid " << target;
    HANDLE original = nullptr;
    ASSERT_TRUE(XpsCreateUserToken(name.c_str(), &original));
    HANDLE copy = nullptr;
    ASSERT_TRUE(DuplicateTokenEx(original, MAXIMUM_ALLOWED, nullptr, SecurityImpersonation,
                                 TokenPrimary, &copy));
    EXPECT_NE(copy, original);
    ASSERT_TRUE(CloseHandle(original));

    ASSERT_TRUE(ImpersonateLoggedOnUser(copy));
    EXPECT_EQ(FileSystemUser(), target);
    ASSERT_TRUE(RevertToSelf());
    EXPECT_EQ(FileSystemUser(), geteuid());
    EXPECT_TRUE(CloseHandle(copy));
    EXPECT_FALSE(CloseHandle(copy));
}

TEST(DuplicateTokenTest, RefusesBadArguments) {
    HANDLE token = nullptr;
    ASSERT_TRUE(XpsCreateUserToken(UserName(geteuid()).c_str(), &token));
    struct Case {
        HANDLE source;
        SECURITY_IMPERSONATION_LEVEL level;
        TOKEN_TYPE type;
        DWORD error;
    } cases[] = {
        {token, static_cast<SECURITY_IMPERSONATION_LEVEL>(4), TokenPrimary, ERROR_INVALID_PARAMETER},
        {token, static_cast<SECURITY_IMPERSONATION_LEVEL>(-1), TokenPrimary, ERROR_INVALID_PARAMETER},
        {token, SecurityImpersonation, static_cast<TOKEN_TYPE>(0), ERROR_INVALID_PARAMETER},
        {nullptr, SecurityImpersonation, TokenPrimary, ERROR_INVALID_HANDLE},
        {INVALID_HANDLE_VALUE, SecurityImpersonation, TokenPrimary, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        HANDLE copy = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(1));
        EXPECT_FALSE(DuplicateTokenEx(c.source, MAXIMUM_ALLOWED, nullptr, c.level, c.type, &copy));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(copy, nullptr);
    }
    EXPECT_FALSE(DuplicateTokenEx(token, MAXIMUM_ALLOWED, nullptr, SecurityImpersonation,
                                  TokenPrimary, nullptr));
    CloseHandle(token);
}

}  // namespace
