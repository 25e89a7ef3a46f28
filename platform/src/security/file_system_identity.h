// The calling thread's file-system identity: the user and group its file work
// runs as (those it impersonates, while it impersonates).
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace xps::security {

// An id of all ones changes nothing and makes the calls report the current id.
inline uid_t CurrentFileSystemUser() {
    return static_cast<uid_t>(syscall(SYS_setfsuid, static_cast<uid_t>(-1)));
}
inline gid_t CurrentFileSystemGroup() {
    return static_cast<gid_t>(syscall(SYS_setfsgid, static_cast<gid_t>(-1)));
}

}  // namespace xps::security
