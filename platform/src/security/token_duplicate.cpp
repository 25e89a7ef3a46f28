// DuplicateTokenEx: a second handle naming the same user, with its own lifetime.
#include <memory>

#include "user_token.h"
#include "win/security.h"
#include "win/winbase.h"

BOOL DuplicateTokenEx(HANDLE hExistingToken, DWORD /*dwDesiredAccess*/,
                      LPSECURITY_ATTRIBUTES /*lpTokenAttributes*/,
                      SECURITY_IMPERSONATION_LEVEL ImpersonationLevel, TOKEN_TYPE TokenType,
                      HANDLE* phNewToken) {
    using xps::security::UserToken;
    if (!phNewToken) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *phNewToken = nullptr;
    if (ImpersonationLevel < SecurityAnonymous || ImpersonationLevel > SecurityDelegation ||
        (TokenType != TokenPrimary && TokenType != TokenImpersonation)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto existing = LookupPlatformHandleAs<UserToken>(hExistingToken, HandleKind::Token);
    if (!existing) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    try {
        // A copy, not a share: closing either handle leaves the other usable.
        auto copy = std::make_shared<UserToken>(*existing);
        HANDLE handle = RegisterPlatformHandle(HandleKind::Token, copy, HandleClose::ByCloseHandle);
        if (!handle) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        *phNewToken = handle;
        return TRUE;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}
