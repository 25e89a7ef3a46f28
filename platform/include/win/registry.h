// The per-user registry: keys and values of the calling thread's user.
//
// A user's registry is a tree of folders in that user's configuration folder:
// $XPS_REGISTRY_DIR/<uid> when that variable names an absolute path, else
// ~/.config/xps-registry of the user's home. HKEY_CURRENT_USER and
// RegOpenCurrentUser name the tree of the calling thread's file-system user (the
// user it impersonates, if any), and all file work runs as that user.
//
// Key and value names compare without regard to the case of ASCII letters. A
// key path is names separated by "\" (one "\" at its end is ignored); an empty
// name, ".", "..", or a name holding "/" or a control character is refused with
// ERROR_INVALID_PARAMETER, as is a name longer than 255 characters. Each value is written to a new file
// and renamed into place, so a reader sees the old value or the new one, never a
// part. Values are at most kMaxRegistryValueBytes; string types have an even
// size, REG_DWORD 4 bytes and REG_QWORD 8; a stored value that breaks these
// rules reads as ERROR_INVALID_DATA. The functions return the error code (they
// do not set the last error).
#pragma once

#include <string>

#include "win/security.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;

inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u));

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_READ = 0x00020019;
inline constexpr REGSAM KEY_WRITE = 0x00020006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

inline constexpr DWORD kMaxRegistryValueBytes = 1024 * 1024;

extern "C" {
// The root key of the calling thread's user, closed with RegCloseKey.
XPS_PLATFORM_API LSTATUS RegOpenCurrentUser(REGSAM samDesired, PHKEY phkResult);

// A key below hKey; a missing key: ERROR_FILE_NOT_FOUND. A null or empty path
// opens hKey itself again.
XPS_PLATFORM_API LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions,
                                       REGSAM samDesired, PHKEY phkResult);

// Opens the key, making it and the keys above it when they are missing.
XPS_PLATFORM_API LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved,
                                         LPWSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                                         LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                                         PHKEY phkResult, DWORD* lpdwDisposition);

// The value's type and bytes. No data buffer: the size only. A buffer smaller
// than the value: ERROR_MORE_DATA with *lpcbData set to the size needed. A
// missing value: ERROR_FILE_NOT_FOUND. Needs KEY_QUERY_VALUE.
XPS_PLATFORM_API LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD* lpReserved,
                                          DWORD* lpType, BYTE* lpData, DWORD* lpcbData);

// Needs KEY_SET_VALUE. A size or type against the rules above: ERROR_INVALID_PARAMETER.
XPS_PLATFORM_API LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved,
                                        DWORD dwType, const BYTE* lpData, DWORD cbData);

// Needs KEY_SET_VALUE. A missing value: ERROR_FILE_NOT_FOUND.
XPS_PLATFORM_API LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);

XPS_PLATFORM_API LSTATUS RegCloseKey(HKEY hKey);
}

// The folder that holds the registry of a user (see above); empty when the
// user has no home folder.
XPS_PLATFORM_API std::string XpsRegistryFolder(unsigned int uid);
