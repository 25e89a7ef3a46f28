// The registry side of a preview for a client-side rendering printer: the
// preview application writes the name of a pipe of its choosing into the job
// user's registry, and the filter takes it from there (and deletes it, so a
// name is used once).
#pragma once

#include <string>

#include "win/types.h"

namespace xps::preview {

inline constexpr DWORD kRegistryRetryMilliseconds = 100;
inline constexpr int kRegistryRetries = 150;  // after the first try: 15 s in all
// A pipe name is at most 256 characters; with its terminator that is the most
// a value may hold.
inline constexpr DWORD kMaxRendezvousValueBytes = 257 * 2;

// Waits for the key and then for the value, each tried once and up to
// kRegistryRetries more times kRegistryRetryMilliseconds apart (the stop event,
// when set, ends the wait), reads the value as a string and deletes it. The
// value must be a REG_SZ of an even size up to kMaxRendezvousValueBytes with
// text before its first terminator. Runs as the calling thread's user. E_FAIL
// on every failure.
HRESULT TakeRendezvousPipeName(const std::u16string& keyPath, const std::u16string& valueName,
                               HANDLE stopEvent, std::u16string& pipeName);

}  // namespace xps::preview
