// Tokens and per-thread impersonation.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "win/security.h"
#include "win/spooler.h"
#include "win/winbase.h"

namespace {

uid_t FsUid() { return static_cast<uid_t>(syscall(SYS_setfsuid, static_cast<uid_t>(-1))); }
gid_t FsGid() { return static_cast<gid_t>(syscall(SYS_setfsgid, static_cast<gid_t>(-1))); }

std::vector<gid_t> ThreadGroups() {
    const long count = syscall(SYS_getgroups, 0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(count > 0 ? count : 0));
    if (count > 0) syscall(SYS_getgroups, count, groups.data());
    return groups;
}

std::string OwnName() {
    const passwd* entry = getpwuid(geteuid());
    return entry ? entry->pw_name : "";
}

// The user to take on: someone else than the process.
const passwd* OtherUser() {
    const passwd* nobody = getpwnam("nobody");
    return nobody && nobody->pw_uid != geteuid() ? nobody : nullptr;
}

struct FileOwner {
    bool created = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

FileOwner CreateFile(const std::string& path) {
    FileOwner owner;
    const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (fd < 0) return owner;
    close(fd);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return owner;
    owner.created = true;
    owner.uid = info.st_uid;
    owner.gid = info.st_gid;
    return owner;
}

TEST(UserTokenTest, NamesOnlyKnownUsers) {
    HANDLE token = reinterpret_cast<HANDLE>(1);
    SetLastError(0);
    EXPECT_FALSE(XpsCreateUserToken("no-such-user-xps", &token));
    EXPECT_EQ(GetLastError(), ERROR_NO_SUCH_USER);
    EXPECT_EQ(token, nullptr);
    EXPECT_FALSE(XpsCreateUserToken("", &token));
    EXPECT_FALSE(XpsCreateUserToken(nullptr, &token));
    EXPECT_FALSE(XpsCreateUserToken("root", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(ImpersonationTest, OwnUserChangesNothing) {
    HANDLE token = nullptr;
    ASSERT_TRUE(XpsCreateUserToken(OwnName().c_str(), &token));
    const auto groups = ThreadGroups();
    ASSERT_TRUE(ImpersonateLoggedOnUser(token));
    EXPECT_EQ(FsUid(), geteuid());
    EXPECT_EQ(FsGid(), getegid());
    EXPECT_EQ(ThreadGroups(), groups);
    EXPECT_TRUE(RevertToSelf());
    EXPECT_TRUE(RevertToSelf());  // not impersonating: still fine
    EXPECT_TRUE(CloseHandle(token));
}

TEST(ImpersonationTest, RefusesWhatIsNoOpenToken) {
    HANDLE closed = nullptr;
    ASSERT_TRUE(XpsCreateUserToken(OwnName().c_str(), &closed));
    ASSERT_TRUE(CloseHandle(closed));
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(closed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    const XpsSpoolerJob job{u"P", 5, u"d", u"u", 0, 0};
    HANDLE printer = nullptr;
    ASSERT_TRUE(XpsSpoolerRegisterJob(&job, nullptr, nullptr, &printer));
    for (HANDLE handle : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE, closed, printer}) {
        SetLastError(0);
        EXPECT_FALSE(ImpersonateLoggedOnUser(handle));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(FsUid(), geteuid());
    }
    EXPECT_TRUE(XpsSpoolerRemoveJob(printer, 5));
}

// Run in a child that has dropped to another user for good: taking on any
// other user (root here) must fail and leave the thread as it was.
TEST(ImpersonationTest, AnotherUserIsRefusedWithoutTheRight) {
    HANDLE root = nullptr;
    ASSERT_TRUE(XpsCreateUserToken("root", &root));
    const bool asRoot = geteuid() == 0;
    const passwd* other = OtherUser();
    if (asRoot && !other) GTEST_SKIP() << "no user 'nobody' to run the unprivileged check as";
    const uid_t dropUid = asRoot ? other->pw_uid : geteuid();
    const gid_t dropGid = asRoot ? other->pw_gid : getegid();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(dropGid) != 0 || setuid(dropUid) != 0) _exit(10);
        }
        if (geteuid() == 0) _exit(11);
        SetLastError(0);
        if (ImpersonateLoggedOnUser(root)) _exit(12);
        if (GetLastError() != ERROR_PRIVILEGE_NOT_HELD) _exit(13);
        if (FsUid() != dropUid || FsGid() != dropGid) _exit(14);
        if (!RevertToSelf()) _exit(15);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10-11: could not drop privileges, 12: impersonated root, "
                                         "13: wrong error, 14: identity changed, 15: revert failed";
    EXPECT_TRUE(CloseHandle(root));
}

class RootImpersonationTest : public testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "taking on another user needs root";
        other_ = OtherUser();
        if (!other_) GTEST_SKIP() << "no user 'nobody' to take on";
        ASSERT_TRUE(XpsCreateUserToken(other_->pw_name, &token_));
        // A folder everyone may write into, and a file only root may read.
        ASSERT_EQ(chmod(dir_.Path().c_str(), 01777), 0);
        const std::string secret = dir_.File("secret");
        const int fd = open(secret.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    void TearDown() override {
        RevertToSelf();
        if (token_) CloseHandle(token_);
    }

    xps::testing::TempDir dir_;
    const passwd* other_ = nullptr;
    HANDLE token_ = nullptr;
};

TEST_F(RootImpersonationTest, FilesAreMadeAsTheUserOnThisThreadOnly) {
    // A thread that runs already keeps the process's identity meanwhile. (One
    // started while impersonating would start with the impersonated identity:
    // Linux copies the starting thread's credentials.)
    std::mutex mutex;
    std::condition_variable changed;
    bool go = false;
    FileOwner theirs;
    std::thread other([&] {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return go; });
        theirs = CreateFile(dir_.File("as-process"));
    });

    ASSERT_TRUE(ImpersonateLoggedOnUser(token_));
    EXPECT_EQ(FsUid(), other_->pw_uid);
    EXPECT_EQ(FsGid(), other_->pw_gid);

    const FileOwner mine = CreateFile(dir_.File("as-user"));
    ASSERT_TRUE(mine.created) << errno;
    EXPECT_EQ(mine.uid, other_->pw_uid);
    EXPECT_EQ(mine.gid, other_->pw_gid);
    // The user's rights, not root's: a root-only file stays closed.
    EXPECT_LT(open(dir_.File("secret").c_str(), O_RDONLY), 0);
    EXPECT_EQ(errno, EACCES);

    {
        std::lock_guard lock(mutex);
        go = true;
    }
    changed.notify_all();
    other.join();
    ASSERT_TRUE(theirs.created);
    EXPECT_EQ(theirs.uid, 0u);

    ASSERT_TRUE(RevertToSelf());
    EXPECT_EQ(FsUid(), 0u);
    const FileOwner after = CreateFile(dir_.File("after"));
    ASSERT_TRUE(after.created);
    EXPECT_EQ(after.uid, 0u);
    const int fd = open(dir_.File("secret").c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    if (fd >= 0) close(fd);
}

TEST_F(RootImpersonationTest, GroupsAreTheUsersAndComeBack) {
    const auto own = ThreadGroups();
    std::vector<gid_t> expected(64);
    int count = static_cast<int>(expected.size());
    ASSERT_GE(getgrouplist(other_->pw_name, other_->pw_gid, expected.data(), &count), 0);
    expected.resize(static_cast<size_t>(count));
    ASSERT_TRUE(ImpersonateLoggedOnUser(token_));
    auto groups = ThreadGroups();
    std::sort(groups.begin(), groups.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(groups, expected);
    ASSERT_TRUE(RevertToSelf());
    EXPECT_EQ(ThreadGroups(), own);
}

TEST_F(RootImpersonationTest, OwnTokenWhileImpersonatingGoesBackToTheProcess) {
    HANDLE self = nullptr;
    ASSERT_TRUE(XpsCreateUserToken("root", &self));
    ASSERT_TRUE(ImpersonateLoggedOnUser(token_));
    ASSERT_EQ(FsUid(), other_->pw_uid);
    ASSERT_TRUE(ImpersonateLoggedOnUser(self));
    EXPECT_EQ(FsUid(), 0u);
    EXPECT_EQ(FsGid(), 0u);
    EXPECT_TRUE(RevertToSelf());
    EXPECT_EQ(FsUid(), 0u);
    EXPECT_TRUE(CloseHandle(self));
}

TEST_F(RootImpersonationTest, ATokenStaysUsableWhileImpersonatedAfterItIsClosed) {
    ASSERT_TRUE(ImpersonateLoggedOnUser(token_));
    ASSERT_TRUE(CloseHandle(token_));
    token_ = nullptr;
    const FileOwner made = CreateFile(dir_.File("still-user"));
    ASSERT_TRUE(made.created);
    EXPECT_EQ(made.uid, other_->pw_uid);
    EXPECT_TRUE(RevertToSelf());
    EXPECT_EQ(FsUid(), 0u);
}

}  // namespace
