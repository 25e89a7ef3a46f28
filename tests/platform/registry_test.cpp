#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scratch_folder_environment.h"
#include "win/registry.h"

namespace {

namespace fs = std::filesystem;

const BYTE* Bytes(const char16_t* text) { return reinterpret_cast<const BYTE*>(text); }
DWORD ByteSize(const char16_t* text) {
    return static_cast<DWORD>(std::char_traits<char16_t>::length(text) * 2);
}

class RegistryTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (HKEY key : keys_) RegCloseKey(key);
    }
    HKEY Create(const char16_t* path, REGSAM access = KEY_ALL_ACCESS) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, access, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        if (key) keys_.push_back(key);
        return key;
    }
    LSTATUS Open(const char16_t* path, HKEY& key, REGSAM access = KEY_ALL_ACCESS) {
        key = nullptr;
        const LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, access, &key);
        if (key) keys_.push_back(key);
        return status;
    }
    std::string UserFolder() const { return XpsRegistryFolder(static_cast<unsigned>(geteuid())); }
    // Every file below the scratch root, so a test can see what a call left.
    std::vector<std::string> AllFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root_.Path()))
            files.push_back(fs::relative(entry.path(), root_.Path()).string());
        return files;
    }

    xps::test::ScratchFolderEnvironment root_{"XPS_REGISTRY_DIR"};
    std::vector<HKEY> keys_;
};

TEST_F(RegistryTest, StringValueRoundTripsWithCaseInsensitiveNames) {
    HKEY written = Create(u"Software\\DAVENTRI\\Print Preview\\server");
    ASSERT_NE(written, nullptr);
    const char16_t* text = u"PreviewPipe_42";
    ASSERT_EQ(RegSetValueExW(written, u"Office", 0, REG_SZ, Bytes(text), ByteSize(text)), ERROR_SUCCESS);

    HKEY read = nullptr;
    ASSERT_EQ(Open(u"software\\daventri\\PRINT PREVIEW\\Server\\", read), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueExW(read, u"OFFICE", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, ByteSize(text));

    std::vector<BYTE> small(size - 2);
    DWORD smallSize = static_cast<DWORD>(small.size());
    EXPECT_EQ(RegQueryValueExW(read, u"office", nullptr, &type, small.data(), &smallSize),
              ERROR_MORE_DATA);
    EXPECT_EQ(smallSize, size);

    std::u16string got(size / 2, u'\0');
    DWORD gotSize = size;
    ASSERT_EQ(RegQueryValueExW(read, u"office", nullptr, &type, reinterpret_cast<BYTE*>(got.data()),
                               &gotSize),
              ERROR_SUCCESS);
    EXPECT_EQ(got, text);

    ASSERT_EQ(RegDeleteValueW(read, u"Office"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(read, u"Office", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(read, u"Office"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, MissingKeysAreNotFoundWhileTheUsersRootAlwaysOpens) {
    HKEY root = nullptr;
    ASSERT_EQ(RegOpenCurrentUser(KEY_ALL_ACCESS, &root), ERROR_SUCCESS);
    keys_.push_back(root);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(root, u"Software\\Nobody", 0, KEY_ALL_ACCESS, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(root, u"x", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists(UserFolder())) << "opening makes nothing";
}

TEST_F(RegistryTest, PathsThatCouldLeaveTheTreeAreRefused) {
    HKEY base = Create(u"Software");
    ASSERT_NE(base, nullptr);
    const std::vector<std::string> before = AllFiles();
    const char16_t* paths[] = {u"..",     u"a\\..\\b", u".",     u"a/b",   u"..\\..\\etc",
                               u"\\a",    u"a\\\\",    u"a\\\\b", u"a\tb", u"/etc"};
    for (const char16_t* path : paths) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(base, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_INVALID_PARAMETER);
        EXPECT_EQ(RegOpenKeyExW(base, path, 0, KEY_ALL_ACCESS, &key), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(key, nullptr);
    }
    EXPECT_EQ(AllFiles(), before);
    // Value names are file names of their own, so any text is safe there.
    const char16_t* text = u"x";
    EXPECT_EQ(RegSetValueExW(base, u"..\\../v", 0, REG_SZ, Bytes(text), 2), ERROR_SUCCESS);
    for (const std::string& file : AllFiles()) EXPECT_EQ(file.find(".."), std::string::npos) << file;
}

TEST_F(RegistryTest, TypesAndSizesAreChecked) {
    HKEY key = Create(u"Software\\Types");
    ASSERT_NE(key, nullptr);
    const std::vector<BYTE> big(kMaxRegistryValueBytes + 1);
    const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        DWORD type;
        const BYTE* data;
        DWORD size;
        LSTATUS status;
    } cases[] = {
        {REG_DWORD, eight, 4, ERROR_SUCCESS},   {REG_DWORD, eight, 3, ERROR_INVALID_PARAMETER},
        {REG_QWORD, eight, 8, ERROR_SUCCESS},   {REG_QWORD, eight, 4, ERROR_INVALID_PARAMETER},
        {REG_SZ, eight, 6, ERROR_SUCCESS},      {REG_SZ, eight, 7, ERROR_INVALID_PARAMETER},
        {REG_BINARY, eight, 7, ERROR_SUCCESS},  {99, eight, 4, ERROR_INVALID_PARAMETER},
        {REG_BINARY, big.data(), static_cast<DWORD>(big.size()), ERROR_INVALID_PARAMETER},
        {REG_BINARY, nullptr, 4, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.size << " bytes");
        EXPECT_EQ(RegSetValueExW(key, u"v", 0, c.type, c.data, c.size), c.status);
        if (c.status != ERROR_SUCCESS) continue;
        DWORD type = 0;
        BYTE got[8] = {};
        DWORD size = sizeof(got);
        ASSERT_EQ(RegQueryValueExW(key, u"v", nullptr, &type, got, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        ASSERT_EQ(size, c.size);
        EXPECT_EQ(std::memcmp(got, c.data, c.size), 0);
    }
}

TEST_F(RegistryTest, StoredValueAgainstTheRulesReadsAsInvalid) {
    HKEY key = Create(u"Software\\Broken");
    ASSERT_NE(key, nullptr);
    const char16_t* text = u"abc";
    ASSERT_EQ(RegSetValueExW(key, u"v", 0, REG_SZ, Bytes(text), ByteSize(text)), ERROR_SUCCESS);
    // Another writer left a string of an odd size, and a value far too large.
    const std::string folder = UserFolder() + "/k_software/k_broken/";
    {
        std::ofstream odd(folder + "v_v", std::ios::binary | std::ios::trunc);
        odd.write("\x01\x00\x00\x00" "abc", 7);
        std::ofstream huge(folder + "v_huge", std::ios::binary | std::ios::trunc);
        huge.write("\x03\x00\x00\x00", 4);
        huge.seekp(kMaxRegistryValueBytes + 8);
        huge.put('x');
    }
    for (const char16_t* name : {u"v", u"huge"}) {
        DWORD size = 0;
        EXPECT_EQ(RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size), ERROR_INVALID_DATA);
    }
}

TEST_F(RegistryTest, WritesLeaveNoTemporaryFilesAndReplaceWholeValues) {
    HKEY key = Create(u"Software\\Atomic");
    ASSERT_NE(key, nullptr);
    const char16_t* longer = u"a longer value";
    const char16_t* shorter = u"short";
    ASSERT_EQ(RegSetValueExW(key, u"v", 0, REG_SZ, Bytes(longer), ByteSize(longer)), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"v", 0, REG_SZ, Bytes(shorter), ByteSize(shorter)), ERROR_SUCCESS);
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, ByteSize(shorter));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(UserFolder() + "/k_software/k_atomic"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"v_v"});
}

TEST_F(RegistryTest, AccessAskedForLimitsWhatAKeyMayDo) {
    ASSERT_NE(Create(u"Software\\Limited"), nullptr);
    HKEY readOnly = nullptr;
    ASSERT_EQ(Open(u"Software\\Limited", readOnly, KEY_QUERY_VALUE), ERROR_SUCCESS);
    const char16_t* text = u"x";
    EXPECT_EQ(RegSetValueExW(readOnly, u"v", 0, REG_SZ, Bytes(text), 2), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueW(readOnly, u"v"), ERROR_ACCESS_DENIED);
    HKEY writeOnly = nullptr;
    ASSERT_EQ(Open(u"Software\\Limited", writeOnly, KEY_SET_VALUE), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(writeOnly, u"v", 0, REG_SZ, Bytes(text), 2), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(writeOnly, u"v", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, LinkedKeyFolderIsRefused) {
    ASSERT_NE(Create(u"Software"), nullptr);
    const std::string elsewhere = root_.Path() + "/elsewhere";
    fs::create_directory(elsewhere);
    fs::create_directory_symlink(elsewhere, UserFolder() + "/k_software/k_linked");
    HKEY key = nullptr;
    EXPECT_EQ(Open(u"Software\\Linked", key), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, KeyHandlesCloseOnlyThroughRegCloseKey) {
    HKEY key = Create(u"Software\\Handles");
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(key)));
    keys_.clear();
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

}  // namespace
