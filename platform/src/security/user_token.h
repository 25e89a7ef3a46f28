// What a token handle names: one user of the system's user database.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace xps::security {

struct UserToken {
    std::string userName;
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;  // supplementary groups, the primary one included
};

}  // namespace xps::security
