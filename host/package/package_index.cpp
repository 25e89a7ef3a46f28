#include "host/package/package_index.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "host/model/host_error.h"
#include "host/model/package_rules.h"
#include "host/model/package_schema.h"
#include "host/model/part_name.h"
#include "host/model/utf8_bstr.h"
#include "host/package/content_types.h"
#include "host/package/font_obfuscation.h"
#include "host/package/relationships.h"
#include "host/package/xml_declaration.h"
#include "host/package/xml_scan.h"

namespace xps::host {

namespace {

constexpr std::string_view kContentTypesName = "/[Content_Types].xml";
constexpr std::string_view kPackageRelationships = "/_rels/.rels";
constexpr std::string_view kOpenXpsNamespace = "http://schemas.openxps.org/oxps/v1.0";
constexpr std::string_view kSignatureOrigin =
    "http://schemas.openxmlformats.org/package/2006/relationships/digital-signature/origin";

// "[3].piece" -> 3, last = false; "[4].last.piece" -> 4, last = true.
bool ParsePieceName(std::string_view segment, std::uint64_t& number, bool& last) {
    const std::string lower = AsciiLower(segment);
    if (lower.size() < 9 || lower[0] != '[') return false;
    const std::size_t close = lower.find(']');
    if (close == std::string::npos || close == 1 || close > 11) return false;
    number = 0;
    for (std::size_t i = 1; i < close; ++i) {
        if (lower[i] < '0' || lower[i] > '9') return false;
        number = number * 10 + static_cast<std::uint64_t>(lower[i] - '0');
    }
    if (close > 2 && lower[1] == '0') return false;  // no leading zeros
    const std::string_view rest = std::string_view(lower).substr(close + 1);
    if (rest == ".piece") {
        last = false;
        return true;
    }
    if (rest == ".last.piece") {
        last = true;
        return true;
    }
    return false;
}

struct Piece {
    std::uint64_t number;
    bool last;
    std::size_t entry;
};

}  // namespace

void PackageIndex::Refuse(const std::string& line) const { Fail(kBadPackage, Path() + ": " + line); }

std::shared_ptr<const PackageIndex> PackageIndex::Build(const std::string& path,
                                                        const PackageLimits& limits) {
    std::shared_ptr<PackageIndex> index(new PackageIndex());
    index->archive_ = ZipArchive::Open(path, limits);
    index->IndexParts(limits);
    index->ReadContentTypes();
    index->CheckPartSet();
    index->CheckRelationshipParts();
    index->ReadStructure();
    index->PlanReleases();
    // Everything the relationships say is in the structure now; a long job
    // does not keep every page's relationships for its whole run.
    index->relationships_ = {};
    return index;
}

void PackageIndex::IndexParts(const PackageLimits& limits) {
    const auto& entries = archive_->Entries();
    // Every entry is one part's or none: the lists never outgrow this, so the
    // parts' views of them stay valid.
    entryLists_.reserve(entries.size());
    parts_.Reserve(entries.size());
    // While indexing: each part's first entry, and the pieces of pieced parts.
    std::vector<std::uint32_t> firstEntry;
    std::vector<bool> piecedPart;
    std::vector<std::pair<std::size_t, std::vector<Piece>>> pieced;  // part, pieces
    std::unordered_map<std::size_t, std::size_t> piecesOf;           // part -> place in pieced

    // The item that named a part first, as the line about a second one quotes it.
    auto firstItem = [&](std::size_t part) {
        const std::string_view item = entries[firstEntry[part]].item;
        if (!piecedPart[part]) return std::string(item);
        return std::string(item.substr(0, item.rfind('/'))) + "/[n].piece";
    };

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry& entry = entries[i];
        const std::string_view item = entry.item;
        // Folder entries that zip tools add hold nothing and name no part.
        if (!item.empty() && item.back() == '/' && entry.size == 0) continue;
        const std::size_t slash = item.rfind('/');
        std::uint64_t number = 0;
        bool last = false;
        const std::string_view lastSegment = item.substr(slash == std::string_view::npos ? 0 : slash + 1);
        const bool isPiece = slash != std::string_view::npos && ParsePieceName(lastSegment, number, last);
        const std::string_view partItem = isPiece ? item.substr(0, slash) : item;
        // The content types stream is no part, and its name no part name.
        ItemNameResult name = AsciiLower(partItem) == AsciiLower(kContentTypesName.substr(1))
                                  ? ItemNameResult{std::string(kContentTypesName), {}}
                                  : PartNameFromZipItem(partItem);
        if (!name.problem.empty()) Refuse("entry \"" + std::string(item) + "\" " + name.problem);
        std::size_t place = parts_.Items().size();
        if (const IndexedPart* known = parts_.Find(name.name)) {
            place = static_cast<std::size_t>(known - parts_.Items().data());
            // The pieces of one part are one claim; anything else is a second part.
            if (!isPiece || !piecedPart[place]) {
                const bool mixed = isPiece != piecedPart[place];
                const std::string second = isPiece ? std::string(partItem) + "/[n].piece" : std::string(item);
                Refuse("part " + name.name + " appears twice (entries \"" + firstItem(place) + "\" and \"" + second +
                       "\")" + rule::Tag(mixed ? rule::kInterleavedOrWhole : rule::kEquivalentPartNames));
            }
        } else {
            IndexedPart part;
            part.name = names_.Add(name.name);
            parts_.Emplace(part);
            firstEntry.push_back(static_cast<std::uint32_t>(i));
            piecedPart.push_back(isPiece);
            if (!isPiece) {
                entryLists_.push_back(static_cast<std::uint32_t>(i));
                IndexedPart& added = parts_.Items().back();
                added.entries = std::span<const std::uint32_t>(&entryLists_.back(), 1);
                added.size = entry.size;
                continue;
            }
            piecesOf.emplace(place, pieced.size());
            pieced.emplace_back(place, std::vector<Piece>{});
        }
        if (number >= entries.size())
            Refuse("part " + name.name + " has a piece numbered " + std::to_string(number) +
                   rule::Tag(rule::kPieceSequence));
        pieced[piecesOf.at(place)].second.push_back({number, last, i});
    }

    for (auto& [place, pieces] : pieced) {
        IndexedPart& part = parts_.Items()[place];
        const std::string name(part.name);
        std::sort(pieces.begin(), pieces.end(),
                  [](const Piece& a, const Piece& b) { return a.number < b.number; });
        const std::size_t first = entryLists_.size();
        for (std::size_t n = 0; n < pieces.size(); ++n) {
            if (pieces[n].number != n)
                Refuse("part " + name + " has " + (pieces[n].number < n ? "a duplicate piece " : "no piece ") +
                       std::to_string(n) + rule::Tag(rule::kPieceSequence));
            const bool shouldBeLast = n + 1 == pieces.size();
            if (pieces[n].last != shouldBeLast)
                Refuse("part " + name + (shouldBeLast ? " has no last piece" : " has pieces after its last piece") +
                       rule::Tag(rule::kPieceSequence));
            entryLists_.push_back(static_cast<std::uint32_t>(pieces[n].entry));
            part.size += entries[pieces[n].entry].size;
        }
        part.entries = std::span<const std::uint32_t>(entryLists_.data() + first, pieces.size());
        if (part.size > limits.maxPartSize)
            Refuse("part " + name + " is larger than the part limit of " + std::to_string(limits.maxPartSize) + " bytes");
    }
}

std::string_view PackageIndex::Keep(std::string_view name) {
    if (name.empty()) return {};
    if (const IndexedPart* part = Find(name); part && part->name == name) return part->name;
    return names_.Add(name);
}

std::string_view PackageIndex::InternType(std::string_view contentType) {
    for (std::string_view type : types_)
        if (type == contentType) return type;
    return types_.emplace_back(names_.Add(contentType));
}

const IndexedPart* PackageIndex::Find(std::string_view partName) const { return parts_.Find(partName); }

Bytes PackageIndex::Read(const IndexedPart& part) const {
    Bytes out;
    out.reserve(static_cast<std::size_t>(part.size));
    for (std::size_t entry : part.entries) archive_->ReadInflated(entry, out);
    return out;
}

const IndexedPart& PackageIndex::Require(std::string_view name, const std::string& what) const {
    const IndexedPart* part = Find(name);
    if (!part) Refuse(what + " " + std::string(name) + ", which the package lacks" + rule::Tag(rule::kXpsRequiredTarget));
    return *part;
}

std::string PackageIndex::SourcePart(const XmlElement& element, const std::string& owner) const {
    const std::string* source = element.Attribute("Source");
    if (!source) Refuse(owner + ": a " + element.name + " has no Source" + rule::Tag(rule::kXpsStructure));
    ResolvedReference ref = ResolveReference(owner, *source);
    if (ref.kind != ReferenceKind::Part)
        Refuse(owner + ": " + element.name + " " + *source + " does not name a part of the package" +
               rule::Tag(rule::kXpsStructure));
    return std::move(ref.name);
}

void PackageIndex::ReadContentTypes() {
    const IndexedPart* types = Find(kContentTypesName);
    if (!types) Refuse("not an XPS package: it has no [Content_Types].xml" + rule::Tag(rule::kEveryPartTyped));
    const ContentTypeMap map = ParseContentTypes(Read(*types), Path() + ": ");
    for (IndexedPart& part : parts_.Items()) {
        if (&part == types) continue;
        part.contentType = InternType(map.TypeOf(part.name));
        if (part.contentType.empty())
            Refuse("part " + std::string(part.name) + " has no content type (no Default for its extension, no Override)" +
                   rule::Tag(rule::kEveryPartTyped));
    }
}

std::vector<Relationship> PackageIndex::RelationshipsOf(std::string_view partName) const {
    const auto it = relationships_.find(PartKey(partName));
    return it == relationships_.end() ? std::vector<Relationship>{} : it->second;
}

void PackageIndex::ReadStructure() {
    if (!Find(kPackageRelationships))
        Refuse("has no package relationships (/_rels/.rels)" + rule::Tag(rule::kXpsStartPart));
    const std::vector<Relationship> packageRels = RelationshipsOf("/");

    // The target of a relationship that must name a part of this package.
    auto target = [&](const std::string& source, const Relationship& r) {
        const ResolvedReference ref = ResolveReference(source, r.target);
        const std::string where = (source == "/" ? std::string(kPackageRelationships) : RelationshipsPartName(source));
        if (ref.kind == ReferenceKind::External)
            Refuse(where + ": relationship target " + r.target + " is not a part of the package" +
                   rule::Tag(rule::kInternalTarget));
        if (ref.kind == ReferenceKind::Invalid)
            Refuse(where + ": relationship target " + r.target + " " + ref.problem);
        return ref.name;
    };

    for (const Relationship& r : packageRels) {
        if (r.type == relationship_type::kOpenXpsFixedRepresentation)
            Fail(HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED),
                 Path() + ": an OpenXPS package, which this reader does not support");
    }
    for (const Relationship& r : packageRels) {
        if (r.external) continue;
        if (r.type == relationship_type::kFixedRepresentation) {
            if (!sequence.empty()) Refuse("has more than one start part" + rule::Tag(rule::kXpsStartPart));
            sequence = target("/", r);
        }
    }
    if (sequence.empty())
        Refuse("has no start part (no fixedrepresentation relationship in /_rels/.rels)" +
               rule::Tag(rule::kXpsStartPart));
    const IndexedPart& sequencePart = Require(sequence, "its start part is");
    RequireContentType(sequencePart, content_type::kFixedDocumentSequence, "start part");
    const Bytes sequenceXml = Read(sequencePart);
    if (const std::string problem = XmlEncodingProblem(sequenceXml); !problem.empty())
        Refuse(sequence + ": " + problem);

    // The sequence: its documents in order.
    std::vector<std::string> documentNames;
    bool sawRoot = false;
    ScanXml(sequenceXml, Path() + ": " + sequence, [&](const XmlElement& e) {
        if (e.depth == 0) {
            if (e.ns == kOpenXpsNamespace)
                Fail(HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED),
                     Path() + ": an OpenXPS package, which this reader does not support");
            if (e.name != "FixedDocumentSequence")
                Refuse(sequence + " is not a FixedDocumentSequence" + rule::Tag(rule::kXpsStartPart));
            sawRoot = true;
            return;
        }
        if (e.depth != 1 || e.name != "DocumentReference") return;
        documentNames.push_back(SourcePart(e, sequence));
    });
    if (!sawRoot) Refuse(sequence + " is empty" + rule::Tag(rule::kXpsStartPart));

    auto ticketOf = [&](const std::string& source, const std::vector<Relationship>& rels) {
        std::string ticket;
        for (const Relationship& r : rels) {
            if (r.external || r.type != relationship_type::kPrintTicket) continue;
            const std::string name = target(source, r);
            RequireContentType(
                Require(name, (source == "/" ? std::string(kPackageRelationships) : RelationshipsPartName(source)) +
                                  " names the PrintTicket"),
                content_type::kPrintTicket, "PrintTicket");
            // Two tickets for one part would leave the job to guess which holds.
            if (!ticket.empty())
                Refuse((source == "/" ? std::string(kPackageRelationships) : RelationshipsPartName(source)) +
                       " names two PrintTickets" + rule::Tag(rule::kXpsStructure));
            ticket = name;
        }
        return ticket;
    };

    sequenceTicket = ticketOf(sequence, RelationshipsOf(sequence));
    if (sequenceTicket.empty()) sequenceTicket = ticketOf("/", packageRels);

    // Package-level parts to keep: the thumbnail and links such as core
    // properties. Signatures are dropped, since a rewritten job breaks them.
    std::unordered_set<std::string> structureKeys{PartKey(sequence)};
    std::string coreProperties;
    for (const Relationship& r : packageRels) {
        if (r.type != relationship_type::kCoreProperties) continue;
        if (!coreProperties.empty())
            Refuse(std::string(kPackageRelationships) + " relates the package to core properties twice" +
                   rule::Tag(rule::kOneCoreProperties));
        coreProperties = r.external ? std::string() : ResolveReference("/", r.target).name;
        if (coreProperties.empty() || !Find(coreProperties))
            Refuse(std::string(kPackageRelationships) + ": the core properties relationship targets " + r.target +
                   ", which is no part of the package" + rule::Tag(rule::kOneCoreProperties));
        CheckCoreProperties(coreProperties);
    }
    for (const std::string& d : documentNames) structureKeys.insert(PartKey(d));
    for (const Relationship& r : packageRels) {
        if (r.external || r.type == relationship_type::kFixedRepresentation ||
            r.type == relationship_type::kPrintTicket || r.type == kSignatureOrigin)
            continue;
        const ResolvedReference ref = ResolveReference("/", r.target);
        if (ref.kind != ReferenceKind::Part || !Find(ref.name) || structureKeys.count(PartKey(ref.name)))
            continue;
        if (r.type == relationship_type::kThumbnail) {
            const std::string type = MediaType(Find(ref.name)->contentType);
            if (type != content_type::kPng && type != content_type::kJpeg)
                Refuse("thumbnail " + ref.name + " has the content type \"" + std::string(Find(ref.name)->contentType) +
                       "\"; a thumbnail is PNG or JPEG" + rule::Tag(rule::kXpsPartContentType));
            if (thumbnail.empty()) thumbnail = ref.name;
        } else {
            packageLinks.push_back({r.type, ref.name});
        }
    }

    std::vector<bool> pageSeen(parts_.Items().size());  // by the part's place
    for (const std::string& documentName : documentNames) {
        const IndexedPart& documentPart = Require(documentName, sequence + " names document");
        RequireContentType(documentPart, content_type::kFixedDocument, "document");
        const Bytes documentXml = Read(documentPart);
        if (const std::string problem = XmlEncodingProblem(documentXml); !problem.empty())
            Refuse(documentName + ": " + problem);
        IndexedDocument document;
        document.name = documentName;
        document.ticket = ticketOf(documentName, RelationshipsOf(documentName));
        ScanXml(documentXml, Path() + ": " + documentName, [&](const XmlElement& e) {
            if (e.depth == 0) {
                if (e.name != "FixedDocument")
                    Refuse(documentName + " is not a FixedDocument" + rule::Tag(rule::kXpsStructure));
                return;
            }
            if (e.depth != 1 || e.name != "PageContent") return;
            IndexedPage page;
            page.name = Keep(SourcePart(e, documentName));
            document.pages.push_back(std::move(page));
        });
        for (IndexedPage& page : document.pages) {
            const std::string pageName(page.name);
            const IndexedPart& pagePart = Require(pageName, documentName + " names page");
            RequireContentType(pagePart, content_type::kFixedPage, "page");
            // A page met again is one whose part an earlier page of the job has.
            const auto place = static_cast<std::size_t>(&pagePart - parts_.Items().data());
            if (pageSeen[place]) repeatedPages.insert(PartKey(pageName));
            pageSeen[place] = true;
            const std::vector<Relationship> rels = RelationshipsOf(pageName);
            page.ticket = Keep(ticketOf(pageName, rels));
            std::unordered_set<std::string> seen;
            for (const Relationship& r : rels) {
                if (r.external || r.type != relationship_type::kRequiredResource) continue;
                page.hasResourceRelationships = true;
                const std::string name = target(pageName, r);
                const IndexedPart& resource =
                    Require(name, RelationshipsPartName(pageName) + " names required resource");
                if (!IsResourceKind(KindOfContentType(resource.contentType)))
                    Refuse("required resource " + name + " of page " + pageName + " has the content type \"" +
                           std::string(resource.contentType) +
                           "\", which is no font, image, colour profile or dictionary" +
                           rule::Tag(rule::kXpsPartContentType));
                if (IsObfuscatedFontType(resource.contentType) && !ObfuscationKeyOf(name))
                    Refuse("font " + name + " is obfuscated but its name is not a GUID" +
                           rule::Tag(rule::kXpsPartContentType));
                if (seen.insert(PartKey(name)).second) page.resources.push_back(Keep(name));
            }
        }
        // Held for the whole job: no room left over from growing.
        document.pages.shrink_to_fit();
        documents.push_back(std::move(document));
    }
}

void PackageIndex::PlanReleases() {
    for (const IndexedDocument& document : documents)
        for (const IndexedPage& page : document.pages)
            if (!page.hasResourceRelationships) return;
    std::unordered_map<std::string, std::size_t> lastUse;
    std::size_t position = 0;
    auto use = [&](std::string_view name) {
        if (!name.empty()) lastUse[PartKey(name)] = position;
    };
    use(thumbnail);
    for (const IndexedLink& link : packageLinks) use(link.target);
    position = 1;
    use(sequenceTicket);
    for (const IndexedDocument& document : documents) {
        ++position;
        use(document.ticket);
        for (const IndexedPage& page : document.pages) {
            ++position;
            use(page.ticket);
            for (std::string_view resource : page.resources) use(resource);
        }
    }
    releaseAfter.resize(position + 1);
    for (auto& [key, last] : lastUse) releaseAfter[last].push_back(key);
}

}  // namespace xps::host
