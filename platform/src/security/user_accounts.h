// Accounts of the system's user database, read with the re-entrant calls.
#pragma once

#include <pwd.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

namespace xps::security {

// `lookup` is getpwnam_r or getpwuid_r, `key` the name or id it takes; the
// text buffer grows as the call asks (up to 1 MiB). The entry found (its
// strings in `buffer`), or null.
template <typename Key>
const passwd* ReadAccount(int (*lookup)(Key, passwd*, char*, std::size_t, passwd**), Key key, passwd& entry,
                          std::vector<char>& buffer) {
    buffer.resize(4096);
    for (;;) {
        passwd* found = nullptr;
        const int error = lookup(key, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return error == 0 ? found : nullptr;
    }
}

// The home folder of the account of `uid` as the database gives it, when it
// is an absolute path; else empty.
std::string AccountHomeFolder(uid_t uid);

}  // namespace xps::security
