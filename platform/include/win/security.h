// Users' tokens and impersonation.
//
// A token names a user (user id, primary group, supplementary groups). A thread
// that impersonates a token does its file-system work as that user: its own
// file-system user and group ids and its groups change, the rest of the process
// keeps its identity. Impersonation fails closed: when the process may not take
// another user's identity, ImpersonateLoggedOnUser fails and the thread's
// identity is left as it was, so the work that needed it must not run.
// A thread started while its starter impersonates starts with the starter's
// file-system identity (Linux copies it) but is not impersonating as far as
// RevertToSelf knows: start threads before impersonating, or revert first.
#pragma once

#include "win/handles.h"

using PSECURITY_DESCRIPTOR = void*;

// Accepted where the platform's objects are made. A descriptor is not read: pipes
// and events decide their access on their own (see win/pipes.h); handles are
// never inherited, since nothing here starts child processes with them.
struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    PSECURITY_DESCRIPTOR lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

enum SECURITY_IMPERSONATION_LEVEL : INT {
    SecurityAnonymous = 0,
    SecurityIdentification = 1,
    SecurityImpersonation = 2,
    SecurityDelegation = 3,
};

enum TOKEN_TYPE : INT {
    TokenPrimary = 1,
    TokenImpersonation = 2,
};

inline constexpr DWORD MAXIMUM_ALLOWED = 0x02000000;

extern "C" {
// Switches the calling thread to the token's user. A token of the process's own
// user always succeeds and changes nothing. Another user needs the right to
// change identities (the process runs as root or holds the capabilities to set
// user and group ids); without it: FALSE with ERROR_PRIVILEGE_NOT_HELD. A handle
// that is not an open token: FALSE with ERROR_INVALID_HANDLE.
XPS_PLATFORM_API BOOL ImpersonateLoggedOnUser(HANDLE hToken);

// Gives the calling thread the process's identity back. TRUE also when the
// thread was not impersonating.
XPS_PLATFORM_API BOOL RevertToSelf();

// A new token handle naming the same user as hExistingToken, closed with
// CloseHandle. Every access mask and both token types are accepted (a token here
// carries no rights of its own); a level outside SecurityAnonymous..SecurityDelegation
// or a type that is neither: FALSE with ERROR_INVALID_PARAMETER; a handle that is
// not an open token: FALSE with ERROR_INVALID_HANDLE.
XPS_PLATFORM_API BOOL DuplicateTokenEx(HANDLE hExistingToken, DWORD dwDesiredAccess,
                                       LPSECURITY_ATTRIBUTES lpTokenAttributes,
                                       SECURITY_IMPERSONATION_LEVEL ImpersonationLevel,
                                       TOKEN_TYPE TokenType, HANDLE* phNewToken);
}

// The host's side: a new token for the named user (from the user database),
// closed with CloseHandle. An unknown user: FALSE with ERROR_NO_SUCH_USER.
XPS_PLATFORM_API BOOL XpsCreateUserToken(const char* userName, HANDLE* token);

inline constexpr DWORD ERROR_NO_SUCH_USER = 1317;
