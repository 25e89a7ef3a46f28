// What the start tag of a ticket's root says, read from the markup's text
// without parsing it.
#pragma once

#include <string_view>

namespace xps {

// Whether the markup (which the caller knows parses) is rooted in a Print
// Schema ticket: a PrintTicket element under a prefix that is not one of the
// private ones, which the root itself binds to the framework namespace. Only
// what the root's start tag spells out plainly counts: markup in another
// encoding than UTF-8, a binding written with references, or a text that
// ends before the root's start tag does gives false.
bool HasFrameworkTicketRoot(std::string_view markup);

}  // namespace xps
