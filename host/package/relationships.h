// Relationship parts: the links from a part (or the package) to others.
#pragma once

#include <string>
#include <vector>

#include "host/model/part_content.h"

namespace xps::host {

struct Relationship {
    std::string id;
    std::string type;
    std::string target;  // as written
    bool external = false;
};

// Parses a relationships part; malformed markup throws HostError naming it.
std::vector<Relationship> ParseRelationships(const Bytes& xml, const std::string& partName);

// Writes a relationships part whose targets are part names.
std::string RelationshipsXml(const std::vector<Relationship>& relationships);

// XML text and attribute escaping for the markup the writer builds.
std::string EscapeXml(std::string_view text);

}  // namespace xps::host
