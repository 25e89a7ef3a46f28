// Writes the parts the last stage sends into a new package, as they come:
// each part once, the fixed document markup from the order of the pages, each
// page's relationships from its resources and ticket, and at the end the
// sequence, the package relationships and the content types. Not thread-safe;
// the sink's consumer serialises the calls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/model/package_schema.h"
#include "host/package/name_arena.h"
#include "host/package/part_name_table.h"
#include "host/package/relationships.h"
#include "host/package/zip_writer.h"
#include "win/filterpipeline.h"

namespace xps::host {

class PackageWriter {
public:
    explicit PackageWriter(const std::string& outputPath) : zip_(outputPath) {}

    // Each throws HostError with one line naming the part.
    void AddXpsDocument(IXpsDocument* document);
    void AddSequence(IFixedDocumentSequence* sequence);
    void AddDocument(IFixedDocument* document);
    void AddPage(IFixedPage* page);
    void AddLoosePart(IUnknown* part);

    // Writes what is left and renames the package to its output path.
    void Finish();
    void Abort() noexcept { zip_.Abort(); }

private:
    // A name's place in names_.
    using Place = std::uint32_t;
    static constexpr Place kNoPlace = ~Place{0};

    struct Written {
        std::string_view name;  // in names_
        Place place = kNoPlace;
        bool fresh = false;
        std::string contentType;
    };
    struct OpenDocument {
        Place place = kNoPlace;
        std::string ticket;
        std::vector<Place> pages;
    };

    Written WritePart(IUnknown* part, PartKind hint);
    void WriteMarkup(Place place, const std::string& xml, std::string_view contentType);
    void WriteRelationships(std::string_view source, const std::vector<Relationship>& relationships);
    // Claims a name for generated markup; kNoPlace when a part already has it.
    Place Reserve(std::string_view name);
    std::string_view NameAt(Place place) const { return names_.Items()[place].name; }
    std::string_view TicketOf(HRESULT hr, IPartPrintTicket* ticket, const std::string& what);
    void FinishDocument();
    Place FreshDocumentName();
    std::string ContentTypesXml() const;

    // A content type by its place in types_: a job has a handful of them and
    // many parts of each.
    using TypeIndex = std::uint32_t;
    static constexpr TypeIndex kNoType = ~TypeIndex{0};
    TypeIndex TypeIndexOf(std::string_view contentType);

    // One for each name of the package, held to the end: kept small.
    struct NameEntry {
        std::string_view name;       // in nameBytes_
        std::uint64_t identity = 0;  // of the object written under the name (0: generated markup)
        TypeIndex type = kNoType;    // set once written
    };

    ZipWriter zip_;
    NameArena nameBytes_;
    PartNameTable<NameEntry> names_;
    std::vector<CComPtr<IUnknown>> foreignParts_;  // kept so that their addresses stay unique
    std::vector<std::string> types_;
    std::vector<Place> written_;  // the names written, in order (for the content types)
    std::vector<Relationship> packageRelationships_;
    std::optional<std::uint64_t> sequenceIdentity_;
    Place sequence_ = kNoPlace;
    std::string sequenceTicket_;
    std::optional<OpenDocument> document_;
    std::vector<Place> documents_;
};

}  // namespace xps::host
