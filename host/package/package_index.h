// What the reader knows of a package once it is opened: its parts (entries and
// interleaved pieces joined), their content types, and the job's structure
// from the start part down to each page's ticket and required resources.
// Everything that can make a package unusable is checked here, so a refused
// package is refused before the first part reaches a filter. Part content is
// not inflated, except the small structure parts.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/package/name_arena.h"
#include "host/package/package_limits.h"
#include "host/package/part_name_table.h"
#include "host/package/relationships.h"
#include "host/package/zip_archive.h"

namespace xps::host {

struct XmlElement;

// Held for every part of the job: names are views into the index's arena and
// content types into its few distinct types, not strings of their own.
struct IndexedPart {
    std::string_view name;
    std::string_view contentType;           // empty when the package gives none
    std::span<const std::uint32_t> entries;  // archive entries in piece order
    std::uint64_t size = 0;                 // inflated size of all of them
};

struct IndexedPage {
    std::string_view name;
    std::string_view ticket;
    std::vector<std::string_view> resources;  // required-resource targets, in order
    bool hasResourceRelationships = false;
};

struct IndexedDocument {
    std::string name;
    std::string ticket;
    std::vector<IndexedPage> pages;
};

struct IndexedLink {
    std::string relationshipType;
    std::string target;
};

class PackageIndex {
public:
    // Throws HostError with one line that names the package and the part.
    static std::shared_ptr<const PackageIndex> Build(const std::string& path, const PackageLimits& limits);

    const IndexedPart* Find(std::string_view partName) const;
    // All of a part's bytes, inflated and joined.
    Bytes Read(const IndexedPart& part) const;

    const std::string& Path() const { return archive_->Path(); }
    const ZipArchive& Archive() const { return *archive_; }

    std::string sequence;
    std::string sequenceTicket;
    std::string thumbnail;
    std::vector<IndexedLink> packageLinks;
    std::vector<IndexedDocument> documents;
    // Keys of pages that the documents name more than once.
    std::unordered_set<std::string> repeatedPages;
    // By position in the provider's order (0 the XPS document, 1 the sequence,
    // then each document and its pages): the keys of parts no later part uses,
    // so the provider can let them go. Empty when a page lists no resources,
    // since its markup may name any part.
    std::vector<std::vector<std::string>> releaseAfter;

private:
    void IndexParts(const PackageLimits& limits);
    void ReadContentTypes();
    // The OPC rules over the whole part set (package_index_rules.cpp): names
    // derived from other names, relationships parts' names and types, and
    // every relationships part read and checked once.
    void CheckPartSet();
    void CheckRelationshipParts();
    // The core properties part, when the package relates to one.
    void CheckCoreProperties(const std::string& name) const;
    // A structure part's content type is the one XPS gives its role.
    void RequireContentType(const IndexedPart& part, std::string_view type, const std::string& role) const;
    void ReadStructure();
    void PlanReleases();
    std::vector<Relationship> RelationshipsOf(std::string_view partName) const;
    const IndexedPart& Require(std::string_view name, const std::string& what) const;
    // The part a structure element's Source names, resolved against `owner`;
    // an element without one, or one naming no part, is refused.
    std::string SourcePart(const XmlElement& element, const std::string& owner) const;
    // `name` for the job's life: the part's own name when spelt the same, else a copy.
    std::string_view Keep(std::string_view name);
    std::string_view InternType(std::string_view contentType);
    [[noreturn]] void Refuse(const std::string& line) const;

    std::shared_ptr<ZipArchive> archive_;
    NameArena names_;
    std::vector<std::string_view> types_;  // the distinct content types
    std::vector<std::uint32_t> entryLists_;  // every part's entries, end to end
    PartNameTable<IndexedPart> parts_;
    // The relationships of each source that has any, by the source's key.
    std::unordered_map<std::string, std::vector<Relationship>> relationships_;
};

}  // namespace xps::host
