// The platform's file functions: Windows path forms, handles shared with
// CloseHandle and WriteFile, temporary files, moves that replace links and
// cross file systems, a user's environment, path pieces and the ANSI code page.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "scratch_folder_environment.h"
#include "support/temp_dir.h"
#include "win/files.h"
#include "win/winbase.h"

namespace {

using xps::testing::ListFolder;
using xps::testing::TempDir;

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

HANDLE Open(const std::string& path, DWORD access, DWORD disposition) {
    return CreateFileW(Wide(path).c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Files, WriteSeekReadThroughOneHandle) {
    TempDir dir;
    // Backslashes are folder separators.
    std::string windowsForm = dir.File("data.bin");
    for (char& c : windowsForm)
        if (c == '/') c = '\\';
    HANDLE file = Open(windowsForm, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "abcdef", 6, &written, nullptr));
    EXPECT_EQ(written, 6u);
    LARGE_INTEGER to{};
    to.QuadPart = 2;
    LARGE_INTEGER at{};
    ASSERT_TRUE(SetFilePointerEx(file, to, &at, FILE_BEGIN));
    EXPECT_EQ(at.QuadPart, 2);
    char buffer[8] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "cdef");
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 0u) << "the end of the file reads as 0 bytes";
    OVERLAPPED overlapped{};
    EXPECT_FALSE(WriteFile(file, "x", 1, &written, &overlapped));
    ASSERT_TRUE(CloseHandle(file));
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_FALSE(ReadFile(file, buffer, 1, &read, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // CREATE_NEW refuses what exists; DeleteFileW removes it.
    EXPECT_EQ(Open(dir.File("data.bin"), GENERIC_WRITE, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_TRUE(DeleteFileW(Wide(dir.File("data.bin")).c_str()));
    EXPECT_EQ(Open(dir.File("data.bin"), GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Files, PathsWithoutMeaningHereAndLinksAreRefused) {
    TempDir dir;
    Write(dir.File("target"), "kept");
    ASSERT_EQ(symlink(dir.File("target").c_str(), dir.File("link").c_str()), 0);
    struct Case {
        const char* label;
        std::u16string path;
        DWORD error;
    };
    const Case cases[] = {
        {"drive letter", u"C:\\forms\\a.zfo", ERROR_INVALID_NAME},
        {"network share", u"\\\\server\\share\\a.zfo", ERROR_INVALID_NAME},
        {"network share with slashes", u"//server/share/a.zfo", ERROR_INVALID_NAME},
        {"empty", u"", ERROR_INVALID_NAME},
        {"a link as the last piece", Wide(dir.File("link")), ERROR_CANT_ACCESS_FILE},
        {"a folder", Wide(dir.Path()), ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(CreateFileW(c.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
                  INVALID_HANDLE_VALUE)
            << c.label;
        EXPECT_EQ(GetLastError(), c.error) << c.label;
    }
    EXPECT_EQ(Read(dir.File("target")), "kept") << "the link was followed";
}

TEST(Files, TemporaryFilesAreNewAndPrivate) {
    TempDir dir;
    WCHAR name[MAX_PATH];
    const UINT first = GetTempFileNameW(Wide(dir.Path()).c_str(), u"frm", 0, name);
    ASSERT_NE(first, 0u) << GetLastError();
    const UINT second = GetTempFileNameW(Wide(dir.Path() + "/").c_str(), u"frm", 0, name);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    const std::u16string made(name);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", second);
    EXPECT_EQ(made, Wide(dir.Path() + "/frm" + digits + ".TMP"));
    struct stat info {};
    ASSERT_EQ(stat(std::string(made.begin(), made.end()).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(ListFolder(dir.Path()).size(), 2u);

    // A number of the caller's only forms the name.
    EXPECT_EQ(GetTempFileNameW(Wide(dir.Path()).c_str(), u"", 0x1A2B, name), 0x1A2Bu);
    EXPECT_EQ(std::u16string(name), Wide(dir.Path() + "/1A2B.TMP"));
    EXPECT_EQ(ListFolder(dir.Path()).size(), 2u);
    EXPECT_EQ(GetTempFileNameW(Wide(dir.File("missing")).c_str(), u"", 0, name), 0u);

    const std::string folder = std::string(std::getenv("TMPDIR") && std::getenv("TMPDIR")[0] == '/'
                                               ? std::getenv("TMPDIR")
                                               : "/tmp");
    WCHAR path[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, path);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(path[length - 1], u'/');
    EXPECT_EQ(GetTempPathW(2, path), length + 1) << "a short buffer gives the size needed";
    EXPECT_EQ(std::u16string(Wide(folder)).substr(0, 4), std::u16string(path).substr(0, 4));
}

TEST(Files, MoveReplacesOnlyWhenAskedAndNeverFollowsALink) {
    TempDir dir;
    Write(dir.File("new"), "new form");
    Write(dir.File("old"), "old form");
    Write(dir.File("elsewhere"), "not to be written");
    EXPECT_FALSE(MoveFileExW(Wide(dir.File("new")).c_str(), Wide(dir.File("old")).c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(Read(dir.File("old")), "old form");

    ASSERT_EQ(symlink(dir.File("elsewhere").c_str(), dir.File("form").c_str()), 0);
    ASSERT_TRUE(MoveFileExW(Wide(dir.File("new")).c_str(), Wide(dir.File("form")).c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    struct stat info {};
    ASSERT_EQ(lstat(dir.File("form").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the link is replaced by the file";
    EXPECT_EQ(Read(dir.File("form")), "new form");
    EXPECT_EQ(Read(dir.File("elsewhere")), "not to be written");

    // Into a folder that does not exist: nothing changes.
    EXPECT_FALSE(MoveFileExW(Wide(dir.File("old")).c_str(), Wide(dir.File("none/form")).c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED));
    EXPECT_EQ(Read(dir.File("old")), "old form");
}

// Two folders on different file systems, when this machine has them.
bool OtherFileSystem(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev != second.st_dev;
}

TEST(Files, MoveAcrossFileSystemsCopiesBesideTheTarget) {
    TempDir dir;
    char shm[] = "/dev/shm/xps-move-XXXXXX";
    if (!OtherFileSystem(dir.Path(), "/dev/shm") || !mkdtemp(shm)) GTEST_SKIP() << "no second file system";
    const std::string other = shm;
    Write(other + "/new", "new form");
    Write(dir.File("form"), "old form");
    EXPECT_FALSE(MoveFileExW(Wide(other + "/new").c_str(), Wide(dir.File("form")).c_str(),
                             MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
    ASSERT_TRUE(MoveFileExW(Wide(other + "/new").c_str(), Wide(dir.File("form")).c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(Read(dir.File("form")), "new form");
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"form"}) << "a temporary copy was left";
    EXPECT_TRUE(ListFolder(other).empty()) << "the old name stayed";
    rmdir(other.c_str());
}

TEST(Files, UserEnvironmentComesFromTheAccount) {
    const passwd* me = getpwuid(geteuid());
    ASSERT_NE(me, nullptr);
    HANDLE token = nullptr;
    ASSERT_TRUE(XpsCreateUserToken(me->pw_name, &token));
    // The process's environment plays no part.
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";
    setenv("HOME", "/somewhere/else", 1);
    setenv("USERPROFILE", "/somewhere/else", 1);
    WCHAR out[512];
    ASSERT_TRUE(ExpandEnvironmentStringsForUserW(token, u"%userprofile%\\forms\\%NoSuchName%x%", out, 512));
    EXPECT_EQ(std::u16string(out), Wide(std::string(me->pw_dir) + "\\forms\\%NoSuchName%x%"));
    ASSERT_TRUE(ExpandEnvironmentStringsForUserW(token, u"%USERNAME%%HOME%", out, 512));
    EXPECT_EQ(std::u16string(out), Wide(std::string(me->pw_name) + me->pw_dir));
    EXPECT_FALSE(ExpandEnvironmentStringsForUserW(token, u"%USERPROFILE%", out, 3));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_FALSE(ExpandEnvironmentStringsForUserW(nullptr, u"%USERPROFILE%", out, 512));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ExpandEnvironmentStringsForUserW(INVALID_HANDLE_VALUE, u"x", out, 512));
    // A private runtime folder named by this process's environment is the
    // service's, never the user's temporary folder.
    const char* savedXdg = std::getenv("XDG_RUNTIME_DIR");
    const std::string xdgBefore = savedXdg ? savedXdg : "";
    {
        xps::test::ScratchFolderEnvironment xdg{"XDG_RUNTIME_DIR"};
        ASSERT_FALSE(xdg.Path().empty());
        const std::string system = "/run/user/" + std::to_string(me->pw_uid);
        struct stat info {};
        const bool systemIsPrivate = lstat(system.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
                                     info.st_uid == me->pw_uid && (info.st_mode & 077) == 0;
        ASSERT_TRUE(ExpandEnvironmentStringsForUserW(token, u"%TMP%|%temp%", out, 512));
        EXPECT_EQ(std::u16string(out), systemIsPrivate ? Wide(system + "|" + system) : u"%TMP%|%temp%");
    }
    if (savedXdg) setenv("XDG_RUNTIME_DIR", xdgBefore.c_str(), 1);
    if (savedHome)
        setenv("HOME", home.c_str(), 1);
    else
        unsetenv("HOME");
    unsetenv("USERPROFILE");
    CloseHandle(token);
}

TEST(Files, SplitPathPieces) {
    struct Case {
        std::u16string path, drive, dir, name, ext;
    };
    const Case cases[] = {
        {u"/Resources/Fonts/A1B2.odttf", u"", u"/Resources/Fonts/", u"A1B2", u".odttf"},
        {u"C:\\forms\\letter.head.zfo", u"C:", u"\\forms\\", u"letter.head", u".zfo"},
        {u"noext", u"", u"", u"noext", u""},
        {u"/dir.d/file", u"", u"/dir.d/", u"file", u""},
    };
    for (const Case& c : cases) {
        WCHAR drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
        ASSERT_EQ(_wsplitpath_s(c.path.c_str(), drive, _MAX_DRIVE, dir, _MAX_DIR, name, _MAX_FNAME, ext, _MAX_EXT), 0);
        EXPECT_EQ(std::u16string(drive), c.drive);
        EXPECT_EQ(std::u16string(dir), c.dir);
        EXPECT_EQ(std::u16string(name), c.name);
        EXPECT_EQ(std::u16string(ext), c.ext);
    }
    WCHAR small[4];
    const std::u16string longName = u"/a/" + std::u16string(300, u'n') + u".png";
    WCHAR name[_MAX_FNAME];
    EXPECT_EQ(_wsplitpath_s(longName.c_str(), nullptr, 0, nullptr, 0, name, _MAX_FNAME, nullptr, 0), ERANGE);
    EXPECT_EQ(name[0], 0);
    EXPECT_EQ(_wsplitpath_s(u"/a.b", nullptr, 0, nullptr, 0, small, 0, nullptr, 0), EINVAL);
    EXPECT_EQ(_wsplitpath_s(nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0), EINVAL);
}

TEST(AnsiCodePage, IsWindows1252) {
    struct Case {
        const char* label;
        std::u16string text;
        std::string ansi;
        BOOL replaced;
    };
    const Case cases[] = {
        {"ascii", u"Letterhead", "Letterhead", FALSE},
        {"latin-1", u"Caf\u00e9 \u00ff", "Caf\xe9 \xff", FALSE},
        {"1252's own characters", u"\u20ac\u2013\u201c", "\x80\x96\x93", FALSE},
        {"outside the code page", u"\u65e5\u672c", "??", TRUE},
        {"a pair of surrogates is one character", u"a\U0001F600b", "a?b", TRUE},
        {"a lone surrogate", u"a\xd800", "a?", TRUE},
    };
    for (const Case& c : cases) {
        char out[16] = {};
        BOOL replaced = -1;
        const int n = WideCharToMultiByte(CP_ACP, 0, c.text.data(), static_cast<int>(c.text.size()), out,
                                          sizeof out, nullptr, &replaced);
        EXPECT_EQ(std::string(out, static_cast<std::size_t>(n > 0 ? n : 0)), c.ansi) << c.label;
        EXPECT_EQ(replaced, c.replaced) << c.label;
        if (!c.replaced) {
            WCHAR back[16] = {};
            const int m = MultiByteToWideChar(CP_ACP, 0, c.ansi.data(), static_cast<int>(c.ansi.size()), back, 16);
            EXPECT_EQ(std::u16string(back, static_cast<std::size_t>(m > 0 ? m : 0)), c.text) << c.label;
        }
    }
    char out[4] = {};
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u65e5", 1, out, 4, "*", nullptr), 1);
    EXPECT_EQ(out[0], '*');
}

}  // namespace
