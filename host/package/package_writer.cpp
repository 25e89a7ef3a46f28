#include "host/package/package_writer.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "host/model/com_object.h"
#include "host/model/host_error.h"
#include "host/model/host_interfaces.h"
#include "host/model/package_rules.h"
#include "host/model/part_name.h"
#include "host/model/part_state.h"
#include "host/model/utf8_bstr.h"
#include "host/package/content_types.h"
#include "host/package/font_obfuscation.h"
#include "win/bstr_holder.h"

namespace xps::host {

namespace {

constexpr std::string_view kDefaultSequenceName = "/FixedDocumentSequence.fdseq";
constexpr std::uint64_t kForeignMark = 1ull << 63;
constexpr ULONG kReadChunk = 64 * 1024;

// Bytes a filter wrote are deflated at zlib's fastest level when the part asks
// for normal compression: on large page markup that takes about a quarter of
// the default level's time, for up to a quarter more bytes. The markup the
// writer makes itself (relationships, documents, content types) goes the same
// way, so that the deflating threads keep one zlib stream each. Parts copied
// from the source keep their entries as they are.
EXpsCompressionOptions WrittenPartCompression(EXpsCompressionOptions asked) {
    return asked == Compression_Normal ? Compression_Fast : asked;
}

SharedBytes BytesOf(const std::string& text) {
    return std::make_shared<const Bytes>(text.begin(), text.end());
}

std::string HexResult(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

template <class T>
std::string UriOf(T* object) {
    BstrHolder uri;
    if (FAILED(object->GetUri(&uri))) return {};
    return BstrToUtf8(uri.Get());
}

PartKind KindOfObject(IUnknown* part, PartKind hint) {
    if (QueryAs<IFixedPage>(part)) return PartKind::FixedPage;
    if (QueryAs<IPartFont>(part)) return PartKind::Font;
    if (QueryAs<IPartImage>(part)) return PartKind::Image;
    if (QueryAs<IPartThumbnail>(part)) return PartKind::Thumbnail;
    if (QueryAs<IPartColorProfile>(part)) return PartKind::ColorProfile;
    if (QueryAs<IPartResourceDictionary>(part)) return PartKind::ResourceDictionary;
    if (QueryAs<IPartPrintTicket>(part)) return PartKind::PrintTicket;
    return hint;
}

// The content type and font options of a part that is not the host's own.
std::string ForeignContentType(IUnknown* part, PartKind kind, const std::string& name,
                               EXpsFontOptions& fontOptions) {
    BstrHolder type;
    HRESULT hr = E_NOTIMPL;
    if (auto font = QueryAs<IPartFont>(part)) hr = font->GetFontProperties(&type, &fontOptions);
    else if (auto image = QueryAs<IPartImage>(part)) hr = image->GetImageProperties(&type);
    else if (auto thumbnail = QueryAs<IPartThumbnail>(part)) hr = thumbnail->GetThumbnailProperties(&type);
    std::string text = SUCCEEDED(hr) ? BstrToUtf8(type.Get()) : std::string();
    return text.empty() ? DefaultContentType(kind, name) : text;
}

Bytes ReadWhole(IPartBase* part, const std::string& name) {
    CComPtr<IPrintReadStream> stream;
    const HRESULT hr = part->GetStream(&stream);
    if (FAILED(hr) || !stream) Fail(FAILED(hr) ? hr : E_POINTER, "cannot read part " + name + " (" + HexResult(hr) + ")");
    Bytes bytes;
    for (;;) {
        const std::size_t at = bytes.size();
        bytes.resize(at + kReadChunk);
        ULONG read = 0;
        BOOL end = FALSE;
        const HRESULT rr = stream->ReadBytes(bytes.data() + at, kReadChunk, &read, &end);
        if (FAILED(rr)) Fail(rr, "cannot read part " + name + " (" + HexResult(rr) + ")");
        bytes.resize(at + (read > kReadChunk ? kReadChunk : read));
        if (end || read == 0) break;
    }
    return bytes;
}

}  // namespace

PackageWriter::Place PackageWriter::Reserve(std::string_view name) {
    if (names_.Find(name)) return kNoPlace;
    names_.Emplace(NameEntry{nameBytes_.Add(name), 0, kNoType});
    return static_cast<Place>(names_.Items().size() - 1);
}

PackageWriter::TypeIndex PackageWriter::TypeIndexOf(std::string_view contentType) {
    for (std::size_t i = 0; i < types_.size(); ++i)
        if (types_[i] == contentType) return static_cast<TypeIndex>(i);
    types_.emplace_back(contentType);
    return static_cast<TypeIndex>(types_.size() - 1);
}

PackageWriter::Written PackageWriter::WritePart(IUnknown* part, PartKind hint) {
    CComPtr<IPartBase> base = QueryAs<IPartBase>(part);
    if (!base) Fail(E_NOINTERFACE, "an object sent as a part is not a part (no IPartBase)");
    const std::string uri = UriOf(base.Get());
    const auto normalised = NormaliseRequestedName(uri);
    if (!normalised) Fail(E_INVALIDARG, "part name \"" + uri + "\" cannot be written into a package");
    const std::string& name = *normalised;

    CComPtr<IXpsHostPart> host = QueryAs<IXpsHostPart>(part);
    std::uint64_t identity = 0;
    if (host) {
        identity = host->State().Serial();
    } else {
        CComPtr<IUnknown> unknown = QueryAs<IUnknown>(part);
        identity = reinterpret_cast<std::uintptr_t>(unknown.Get()) | kForeignMark;
    }
    if (const NameEntry* known = names_.Find(name)) {
        if (known->identity == identity)
            return {known->name, static_cast<Place>(known - names_.Items().data()), false,
                    known->type < types_.size() ? types_[known->type] : std::string()};
        Fail(HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS),
             "two different parts are named " + name + " (the package can hold only one)");
    }
    // No type until the part is written.
    names_.Emplace(NameEntry{nameBytes_.Add(name), identity, kNoType});
    const auto place = static_cast<Place>(names_.Items().size() - 1);
    if (!host) foreignParts_.push_back(QueryAs<IUnknown>(part));

    const PartKind kind = host ? host->State().Kind() : KindOfObject(part, hint);
    EXpsFontOptions fontOptions = Font_Normal;
    std::string contentType;
    if (host) {
        contentType = host->State().ContentType();
        fontOptions = host->State().FontOptions();
        if (contentType.empty()) contentType = DefaultContentType(kind, name);
    } else {
        contentType = ForeignContentType(part, kind, name, fontOptions);
    }
    EXpsCompressionOptions compression = Compression_Normal;
    if (FAILED(base->GetPartCompression(&compression))) compression = Compression_Normal;

    const bool obfuscate =
        kind == PartKind::Font && (fontOptions == Font_Obfusticate || IsObfuscatedFontType(contentType));
    std::optional<ObfuscationKey> obfuscationKey;
    if (obfuscate) {
        obfuscationKey = ObfuscationKeyOf(name);
        if (!obfuscationKey)
            Fail(E_INVALIDARG, "font " + name + " is to be obfuscated, but its name is not a GUID");
        contentType = content_type::kObfuscatedFont;
    }

    const std::string item = ZipItemFromPartName(name);
    if (host) {
        const auto content = host->State().Content();
        StoredEntry stored;
        // A part no filter changed is copied as the source stores it.
        if (content->StoredCompression() == compression && content->StoredObfuscated() == obfuscate &&
            content->ReadStored(stored)) {
            zip_.AddStored(item, std::move(stored), compression);
        } else {
            const EXpsCompressionOptions level =
                content->InMemory() ? WrittenPartCompression(compression) : compression;
            SharedBytes bytes = content->Load();
            if (obfuscate) {
                Bytes copy(*bytes);
                ApplyObfuscation(copy, *obfuscationKey);
                zip_.Add(item, std::make_shared<const Bytes>(std::move(copy)), level);
            } else {
                zip_.Add(item, std::move(bytes), level);
            }
        }
        content->Written();
    } else {
        Bytes bytes = ReadWhole(base.Get(), name);
        if (obfuscate) ApplyObfuscation(bytes, *obfuscationKey);
        zip_.Add(item, std::make_shared<const Bytes>(std::move(bytes)), WrittenPartCompression(compression));
    }
    if (const std::string problem = ContentTypeProblem(contentType); !problem.empty())
        Fail(E_INVALIDARG, "part " + name + " cannot be written: its content type " + problem);
    // The writer makes every relationships part itself, from the parts' links.
    if (IsRelationshipsPartName(name) || MediaType(contentType) == content_type::kRelationships)
        Fail(E_INVALIDARG, "part " + name + " cannot be written: only the package's own relationships parts " +
                               "take that name or content type" + rule::Tag(rule::kRelationshipsPartName));
    NameEntry& entry = names_.Items()[place];
    entry.type = TypeIndexOf(contentType);
    written_.push_back(place);
    return {entry.name, place, true, std::move(contentType)};
}

void PackageWriter::WriteMarkup(Place place, const std::string& xml, std::string_view contentType) {
    NameEntry& entry = names_.Items()[place];
    zip_.Add(ZipItemFromPartName(entry.name), BytesOf(xml), WrittenPartCompression(Compression_Normal));
    entry.type = TypeIndexOf(contentType);
    written_.push_back(place);
}

void PackageWriter::WriteRelationships(std::string_view source, const std::vector<Relationship>& relationships) {
    if (relationships.empty()) return;
    const std::string name = source == "/" ? std::string("/_rels/.rels") : RelationshipsPartName(source);
    const Place place = Reserve(name);
    if (place == kNoPlace)
        Fail(HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS),
             "a part is named " + name + ", the name of the relationships of " + std::string(source));
    WriteMarkup(place, RelationshipsXml(relationships), content_type::kRelationships);
}

std::string_view PackageWriter::TicketOf(HRESULT hr, IPartPrintTicket* ticket, const std::string& what) {
    if (hr == HRESULT_FROM_WIN32(ERROR_NOT_FOUND) || (SUCCEEDED(hr) && !ticket)) return {};
    if (FAILED(hr)) Fail(hr, "cannot get the PrintTicket of " + what + " (" + HexResult(hr) + ")");
    return WritePart(ticket, PartKind::PrintTicket).name;
}

void PackageWriter::AddXpsDocument(IXpsDocument* document) {
    CComPtr<IPartThumbnail> thumbnail;
    const HRESULT hr = document->GetThumbnail(&thumbnail);
    if (SUCCEEDED(hr) && thumbnail) {
        const Written written = WritePart(thumbnail, PartKind::Thumbnail);
        if (written.fresh)
            packageRelationships_.push_back(
                {"", std::string(relationship_type::kThumbnail), std::string(written.name), false});
    } else if (FAILED(hr) && hr != HRESULT_FROM_WIN32(ERROR_NOT_FOUND)) {
        Fail(hr, "cannot get the thumbnail of the XPS document (" + HexResult(hr) + ")");
    }
    if (CComPtr<IXpsHostDocument> host = QueryAs<IXpsHostDocument>(document)) {
        for (const PackageLink& link : host->PackageLinks()) {
            if (!link.part) continue;
            const Written written = WritePart(link.part, PartKind::Generic);
            if (written.fresh)
                packageRelationships_.push_back({"", link.relationshipType, std::string(written.name), false});
        }
    }
}

void PackageWriter::AddSequence(IFixedDocumentSequence* sequence) {
    CComPtr<IUnknown> unknown = QueryAs<IUnknown>(sequence);
    const auto identity = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(unknown.Get()));
    if (sequenceIdentity_) {
        if (*sequenceIdentity_ == identity) return;
        Fail(E_UNEXPECTED, "a second FixedDocumentSequence was sent; a package holds one");
    }
    sequenceIdentity_ = identity;
    foreignParts_.push_back(unknown);  // keeps the identity unique
    const auto name = NormaliseRequestedName(UriOf(sequence));
    if (name) sequence_ = Reserve(*name);
    CComPtr<IPartPrintTicket> ticket;
    const HRESULT hr = sequence->GetPrintTicket(&ticket);
    sequenceTicket_ = TicketOf(hr, ticket, "the FixedDocumentSequence");
}

PackageWriter::Place PackageWriter::FreshDocumentName() {
    for (std::size_t n = documents_.size() + 1;; ++n) {
        const Place place = Reserve("/Documents/" + std::to_string(n) + "/FixedDocument.fdoc");
        if (place != kNoPlace) return place;
    }
}

void PackageWriter::AddDocument(IFixedDocument* document) {
    FinishDocument();
    OpenDocument open;
    // The input's name where it has one; a name already used (the same
    // document sent twice) gets a fresh one.
    const auto name = NormaliseRequestedName(UriOf(document));
    open.place = name ? Reserve(*name) : kNoPlace;
    if (open.place == kNoPlace) open.place = FreshDocumentName();
    CComPtr<IPartPrintTicket> ticket;
    const HRESULT hr = document->GetPrintTicket(&ticket);
    open.ticket = TicketOf(hr, ticket, "FixedDocument " + std::string(NameAt(open.place)));
    document_ = std::move(open);
}

void PackageWriter::AddPage(IFixedPage* page) {
    if (!document_) document_ = OpenDocument{FreshDocumentName(), {}, {}};
    const Written written = WritePart(page, PartKind::FixedPage);
    document_->pages.push_back(written.place);
    if (!written.fresh) return;  // the same page again: its part and relationships are there

    std::vector<Relationship> relationships;
    auto add = [&](std::string_view type, const std::string& target) {
        relationships.push_back({"R" + std::to_string(relationships.size()), std::string(type), target, false});
    };
    CComPtr<IPartPrintTicket> ticket;
    const HRESULT hr = page->GetPrintTicket(&ticket);
    const std::string pageName(written.name);
    const std::string ticketName(TicketOf(hr, ticket, "page " + pageName));
    if (!ticketName.empty()) add(relationship_type::kPrintTicket, ticketName);

    CComPtr<IXpsPartIterator> iterator;
    const HRESULT ir = page->GetXpsPartIterator(&iterator);
    if (FAILED(ir) || !iterator)
        Fail(FAILED(ir) ? ir : E_POINTER, "cannot list the resources of page " + pageName);
    for (iterator->Reset(); !iterator->IsDone(); iterator->Next()) {
        BstrHolder uri;
        CComPtr<IUnknown> resource;
        const HRESULT cr = iterator->Current(&uri, &resource);
        if (FAILED(cr) || !resource)
            Fail(FAILED(cr) ? cr : E_POINTER, "cannot get a resource of page " + pageName);
        // A part of another kind that the page's markup names is written, but
        // is no required resource: only fonts, images, colour profiles and
        // dictionaries are.
        const Written part = WritePart(resource, PartKind::Generic);
        if (IsResourceKind(KindOfContentType(part.contentType)))
            add(relationship_type::kRequiredResource, std::string(part.name));
    }
    WriteRelationships(pageName, relationships);
}

void PackageWriter::AddLoosePart(IUnknown* part) {
    if (QueryAs<IPartBase>(part)) WritePart(part, PartKind::Generic);
}

void PackageWriter::FinishDocument() {
    if (!document_) return;
    std::string xml = "<FixedDocument xmlns=\"" + std::string(xml_namespace::kXps) + "\">";
    std::size_t size = xml.size() + 32;
    for (Place page : document_->pages) size += NameAt(page).size() + 28;
    xml.reserve(size);
    for (Place page : document_->pages) {
        xml += "<PageContent Source=\"";
        xml += EscapeXml(NameAt(page));
        xml += "\"/>";
    }
    xml += "</FixedDocument>";
    std::vector<Place>().swap(document_->pages);  // the markup holds them now
    WriteMarkup(document_->place, xml, content_type::kFixedDocument);
    if (!document_->ticket.empty())
        WriteRelationships(NameAt(document_->place),
                           {{"R0", std::string(relationship_type::kPrintTicket), document_->ticket, false}});
    documents_.push_back(document_->place);
    document_.reset();
}

std::string PackageWriter::ContentTypesXml() const {
    // The most common type of an extension becomes its Default; parts that
    // differ from it, or have no extension, get an Override.
    std::map<std::string, std::map<std::string, std::size_t>> counts;
    std::vector<std::string> extensionOrder;
    for (Place place : written_) {
        const NameEntry& entry = names_.Items()[place];
        const std::string ext = PartExtension(entry.name);
        if (ext.empty()) continue;
        if (!counts.count(ext)) extensionOrder.push_back(ext);
        ++counts[ext][types_[entry.type]];
    }
    std::map<std::string, std::string> defaults;
    for (const auto& [ext, types] : counts) {
        const auto best = std::max_element(types.begin(), types.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        defaults[ext] = best->first;
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types xmlns=\"" +
                      std::string(xml_namespace::kContentTypes) + "\">";
    for (const std::string& ext : extensionOrder)
        xml += "<Default Extension=\"" + EscapeXml(ext) + "\" ContentType=\"" + EscapeXml(defaults[ext]) + "\"/>";
    for (Place place : written_) {
        const NameEntry& entry = names_.Items()[place];
        const std::string& type = types_[entry.type];
        const std::string ext = PartExtension(entry.name);
        if (!ext.empty() && defaults[ext] == type) continue;
        xml += "<Override PartName=\"" + EscapeXml(entry.name) + "\" ContentType=\"" + EscapeXml(type) + "\"/>";
    }
    xml += "</Types>";
    return xml;
}

void PackageWriter::Finish() {
    FinishDocument();
    if (sequence_ == kNoPlace) {
        sequence_ = Reserve(kDefaultSequenceName);
        for (int n = 2; sequence_ == kNoPlace; ++n)
            sequence_ = Reserve("/FixedDocumentSequence" + std::to_string(n) + ".fdseq");
    }
    const std::string sequenceName(NameAt(sequence_));
    std::string xml = "<FixedDocumentSequence xmlns=\"" + std::string(xml_namespace::kXps) + "\">";
    for (Place document : documents_)
        xml += "<DocumentReference Source=\"" + EscapeXml(NameAt(document)) + "\"/>";
    xml += "</FixedDocumentSequence>";
    WriteMarkup(sequence_, xml, content_type::kFixedDocumentSequence);
    if (!sequenceTicket_.empty())
        WriteRelationships(sequenceName, {{"R0", std::string(relationship_type::kPrintTicket), sequenceTicket_, false}});

    std::vector<Relationship> packageRels;
    packageRels.push_back({"R0", std::string(relationship_type::kFixedRepresentation), sequenceName, false});
    for (Relationship r : packageRelationships_) {
        r.id = "R" + std::to_string(packageRels.size());
        packageRels.push_back(std::move(r));
    }
    WriteRelationships("/", packageRels);

    // No part may be named below another ("/a.png" and "/a.png/b.png").
    for (const NameEntry& entry : names_.Items()) {
        const std::string key = PartKey(entry.name);
        for (std::size_t slash = key.find('/', 1); slash != std::string::npos; slash = key.find('/', slash + 1))
            if (names_.FindKey(std::string_view(key).substr(0, slash)))
                Fail(E_INVALIDARG, "part " + key + " cannot be written below part " + key.substr(0, slash) +
                                       rule::Tag(rule::kDerivedPartName));

    }

    const std::string typesName = "/[Content_Types].xml";
    if (Reserve(typesName) == kNoPlace) Fail(HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS), "a part is named " + typesName);
    const std::string types = ContentTypesXml();
    zip_.Add(ZipItemFromPartName(typesName), BytesOf(types), WrittenPartCompression(Compression_Normal));
    zip_.Commit();
}

}  // namespace xps::host
